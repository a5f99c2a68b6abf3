#pragma once

#include <cstdint>

// tarvex-bench replaces the program's operator new to count what each thread allocates through it. Lua and the GL
// driver allocate through malloc, so the count is that of C++ code: ours and the C++ libraries that we call.
namespace tarvex::bench {

// Calls of operator new on this thread so far.
std::int64_t AllocationsOnThisThread();

}  // namespace tarvex::bench
