#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace tarvex::framework {

// A service of the framework. A module class also has a constant kTypeName, its full dotted name.
class FrameworkModule {
 public:
  virtual ~FrameworkModule() = default;

  // Higher priorities are updated earlier and shut down later.
  virtual int Priority() const { return 0; }
  virtual void Update(float elapse_seconds, float real_elapse_seconds) = 0;
  // Work that need not wait for the next frame, done while the loop waits for it. Answers whether anything moved on,
  // which may give the other modules more to do.
  virtual bool UpdateBetweenFrames() { return false; }
  virtual void Shutdown() = 0;
};

// The registry of modules. Main thread only. A holder may keep a module past Shutdown; it is then inert.
class FrameworkEntry {
 public:
  // The module of class T, created on first request. An interface "IName" stands for the known class "Name".
  template <class T>
  static std::shared_ptr<T> GetModule() {
    if constexpr (!std::is_abstract_v<T>) RegisterModule<T>();
    return std::dynamic_pointer_cast<T>(GetModule(T::kTypeName, std::is_abstract_v<T>));
  }
  // The module of exactly class T if it exists; creates nothing.
  template <class T>
  static std::shared_ptr<T> FindModule() {
    return std::static_pointer_cast<T>(FindModule(typeid(T)));
  }
  // Makes the class known by its name, so that its interface finds it.
  template <class T>
  static void RegisterModule() {
    RegisterModule(T::kTypeName, typeid(T), []() -> std::shared_ptr<FrameworkModule> { return std::make_shared<T>(); });
  }

  // Creating a module from inside a module's update ends the walk with an error.
  static void Update(float elapse_seconds, float real_elapse_seconds);
  // Runs the modules' work between frames, in the order of Update, until nothing moves on any more.
  static void UpdateBetweenFrames();
  // Shuts the modules down from last to first, empties the reference pool and drops the log helper.
  static void Shutdown();

 private:
  using Factory = std::shared_ptr<FrameworkModule> (*)();

  static void RegisterModule(std::string_view name, const std::type_info& type, Factory factory);
  static std::shared_ptr<FrameworkModule> GetModule(std::string_view name, bool is_interface);
  static std::shared_ptr<FrameworkModule> FindModule(const std::type_info& type);
};

}  // namespace tarvex::framework
