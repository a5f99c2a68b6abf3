/*
 * Counts allocations by replacing the global operator new. The array and throwing forms end in the
 * nothrow one, the single place that raises the calling thread's counter, so a request counts
 * once. The deletes only free; the count never falls, and callers compare two readings.
 */
#include "bench/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace tarvex::bench {
namespace {

thread_local std::int64_t g_Allocations = 0;

}  // namespace

std::int64_t AllocationsOnThisThread() { return g_Allocations; }

}  // namespace tarvex::bench

[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++tarvex::bench::g_Allocations;
  // malloc may answer null for zero bytes, which would look like exhausted memory.
  return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (void* memory = operator new(size, std::nothrow)) return memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
