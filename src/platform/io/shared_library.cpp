#include "platform/io/shared_library.h"

#include <dlfcn.h>
#include <elf.h>
#include <fmt/core.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "platform/io/file.h"

namespace tarvex {
namespace {

bool Holds(ByteView bytes, std::uint64_t offset, std::uint64_t size) {
  return offset <= bytes.size() && size <= bytes.size() - offset;
}

// The system's loader maps what the headers promise, and the process dies when it touches a part that is not there.
bool IsWholeObjectFile(ByteView bytes) {
  ElfW(Ehdr) file;
  ElfW(Phdr) segment;
  if (bytes.size() < sizeof file) return false;
  std::memcpy(&file, bytes.data(), sizeof file);
  if (std::memcmp(file.e_ident, ELFMAG, SELFMAG) != 0 || !Holds(bytes, file.e_phoff, file.e_phnum * sizeof segment) ||
      !Holds(bytes, file.e_shoff, std::uint64_t{file.e_shnum} * file.e_shentsize)) {
    return false;
  }
  for (std::size_t i = 0; i < file.e_phnum; ++i) {
    std::memcpy(&segment, bytes.data() + file.e_phoff + i * sizeof segment, sizeof segment);
    if (!Holds(bytes, segment.p_offset, segment.p_filesz)) return false;
  }
  return true;
}

}  // namespace

SharedLibrary SharedLibrary::Open(const std::string& file) {
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw IoError(dlerror());
  return SharedLibrary(handle);
}

SharedLibrary SharedLibrary::FromBytes(ByteView bytes) {
  if (!IsWholeObjectFile(bytes)) throw IoError("The bytes are not a whole shared object.");
  const int descriptor = memfd_create("tarvex-module", MFD_CLOEXEC);
  if (descriptor < 0) throw IoError(fmt::format("Cannot make a file in memory: {}", std::strerror(errno)));
  // The loader knows a library by its path, so the descriptor of a loaded one stays open and is never used again.
  try {
    const std::string path = fmt::format("/proc/self/fd/{}", descriptor);
    File(path, FileMode::ReadWrite).Write(bytes);
    return Open(path);
  } catch (...) {
    close(descriptor);
    throw;
  }
}

SharedLibrary SharedLibrary::OpenBesideProgram(const std::string& file) {
  return Open(std::filesystem::read_symlink("/proc/self/exe").parent_path() / file);
}

SharedLibrary SharedLibrary::Program() { return SharedLibrary(RTLD_DEFAULT); }

void* SharedLibrary::Address(const char* name) const { return dlsym(m_Handle, name); }

}  // namespace tarvex
