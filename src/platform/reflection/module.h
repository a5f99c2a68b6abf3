#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/core/bytes.h"
#include "platform/reflection/class_info.h"

// Hot-update code: native shared objects that are loaded from bytes and describe their types. A module stays for the
// rest of the process. To write one, see module_entry.h. Main thread only.
namespace tarvex {

class ModuleError : public Error {
 public:
  using Error::Error;
};

class Module {
 public:
  enum class Case { Exact, Ignore };

  const std::string& Name() const { return m_Name; }

  // One of this module's classes, by its full or its short name. Find answers null for a miss; Get throws ModuleError.
  // SceneObject::AddComponent and GetComponent take the answer, and ClassInfo::Call calls its methods.
  const ClassInfo* FindClass(std::string_view name, Case match = Case::Exact) const;
  const ClassInfo& GetClass(std::string_view name, Case match = Case::Exact) const;

 private:
  friend class Modules;

  std::string m_Name;
  std::size_t m_Fingerprint = 0;
};

class Modules {
 public:
  // Runs the code in `bytes`, so the caller must have verified them. The same bytes again answer the same module.
  // Throws ModuleError, naming `source`, for bytes that are no whole shared object of this machine, another interface
  // version, a missing symbol, or a name that is taken.
  static const Module& Load(ByteView bytes, std::string_view source);

  // In load order.
  static const std::deque<Module>& All();
  // Find answers null for a miss; Get throws ModuleError.
  static const Module* Find(std::string_view name);
  static const Module& Get(std::string_view name);

  // Native code needs no metadata for its generic code, so this only answers 0, or 1 when there are no bytes.
  static int RegisterMetadata(ByteView bytes) { return bytes.empty() ? 1 : 0; }
};

// The first static method of that name; null when there is none. Call it with FunctionInfo::Call.
const FunctionInfo* FindStaticMethod(const ClassInfo& type, std::string_view name);

}  // namespace tarvex
