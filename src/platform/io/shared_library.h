#pragma once

#include <string>

#include "platform/core/bytes.h"

namespace tarvex {

// A native shared object. It stays loaded for the rest of the process, so its addresses never dangle.
class SharedLibrary {
 public:
  // A path, or a file name for the system's search. Both throw IoError with the system's reason.
  static SharedLibrary Open(const std::string& file);
  static SharedLibrary FromBytes(ByteView bytes);
  // As Open, but a relative path starts at the program's folder.
  static SharedLibrary OpenBesideProgram(const std::string& file);
  // The program itself and the libraries that it was started with.
  static SharedLibrary Program();

  // Null when the library has no such function.
  template <class Function = void()>
  Function* Find(const char* name) const {
    return reinterpret_cast<Function*>(Address(name));
  }

 private:
  explicit SharedLibrary(void* handle) : m_Handle(handle) {}
  void* Address(const char* name) const;

  void* m_Handle;
};

}  // namespace tarvex
