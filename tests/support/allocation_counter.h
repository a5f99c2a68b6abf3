#pragma once

// Counts what support/count_allocations.h sees; one source of the test program must include that.
namespace tarvex::testing {

inline thread_local int g_Allocations = 0;

// How often `function` calls operator new on this thread.
template <class Function>
int CountAllocations(Function function) {
  const int before = g_Allocations;
  function();
  return g_Allocations - before;
}

}  // namespace tarvex::testing
