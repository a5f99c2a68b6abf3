#pragma once

#include <fmt/core.h>

#include <utility>

#include "platform/core/engine_log.h"

namespace tarvex {

// The build's verbose-log switch, which scripts read as LuaHelper.IsOpenLog. Off unless the compiler is given
// -DTARVEX_VERBOSE_LOG.
#ifdef TARVEX_VERBOSE_LOG
inline constexpr bool kIsOpenLog = true;
#else
inline constexpr bool kIsOpenLog = false;
#endif

// Writes an info line only in a verbose build.
template <class... Args>
void Verbose(fmt::format_string<Args...> format, Args&&... args) {
  if (kIsOpenLog) EngineLog::Info(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace tarvex
