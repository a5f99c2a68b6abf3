#pragma once

#include <memory>
#include <string>

#include "platform/core/frame_loop.h"
#include "platform/scene/scene_object.h"

namespace tarvex::host {

// The base of a plain class T with one instance, made on first use. Main thread only. The hooks are called only by
// whoever owns the instance.
template <class T>
class Singleton {
 public:
  struct Options {};

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;
  virtual ~Singleton() = default;

  static std::shared_ptr<T> GetInstance() {
    if (!Stored()) {
      Stored() = std::make_shared<T>();
      FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] { Stored() = nullptr; });
    }
    return Stored();
  }
  // Null rather than making one.
  static T* ExistingInstance() { return Stored().get(); }

  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDrawGizmos() {}
  virtual void OnGui() {}
  virtual void Initialize(const Options& = {}) {}
  // The next GetInstance makes a new instance. This one ends with its last holder.
  virtual void Dispose() {
    if (Stored().get() == this) Stored() = nullptr;
  }

 protected:
  Singleton() = default;

 private:
  static std::shared_ptr<T>& Stored() {
    static std::shared_ptr<T> p_instance;
    return p_instance;
  }
};

// The base of a component T with one instance. Main thread only.
template <class T>
class SingletonComponent : public Component {
 public:
  struct Options {};

  // Without a live instance, adds one to `object`, or else to a new scene object named "[" + `object_name` + "]".
  static Ref<T> GetInstance(const std::string& object_name, Ref<SceneObject> object = {}) {
    if (!Stored()) {
      if (!object) object = SceneObject::Create("[" + object_name + "]");
      // Stored first, so that the creation callback already finds the instance.
      const Ref<T> instance = Stored() = New<T>();
      object->Attach(instance);
    }
    return Stored();
  }

  virtual void Initialize(const Options& = {}) {}
  // Forgets the instance and destroys its scene object.
  virtual void Dispose() {
    Stored() = nullptr;
    GetSceneObject().Destroy();
  }

 private:
  static Ref<T>& Stored() {
    static Ref<T> p_instance;
    return p_instance;
  }
};

}  // namespace tarvex::host
