#pragma once

// What a test program that replaces operator new (count_allocations.h, in one of its sources) counts with. Any source
// of the program may include this.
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
