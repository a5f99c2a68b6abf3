/*
 * Writes tagged lines to the engine log and keeps one table of tag colours, shared by all callers
 * through GetInstance.
 */
#include "script_host/debug_log.h"

#include <fmt/core.h>

#include "platform/core/clock.h"
#include "platform/core/random.h"

namespace tarvex::host {
namespace {

// try_emplace keeps a colour that the caller has already chosen for "Info".
void AddInfoTag(Log::TagColors& colors) { colors.try_emplace("Info", "#FFFFFF"); }

}  // namespace

Log& Log::GetInstance() {
  static Log instance;
  return instance;
}

void Log::Initialize(std::optional<Options> options) {
  m_Options = options ? std::move(options) : Options();
  AddInfoTag(m_Colors);
  isInited = true;
}

// Replaces the whole table, so a tag with a random colour that is absent from the new one gets
// another at its next line.
void Log::SetLogs(TagColors colors) {
  AddInfoTag(colors);
  GetInstance().m_Colors = std::move(colors);
}

std::string Log::RandomColor() { return ColorTo(Random::Range(0, 255), Random::Range(0, 255), Random::Range(0, 255)); }

std::string Log::ColorTo(int r, int g, int b) {
  // 255, 128, 0 gives "#FF8000". The width is a minimum, so a part outside 0 to 255 would make the
  // text longer.
  return fmt::format("#{:02X}{:02X}{:02X}", static_cast<unsigned>(r), static_cast<unsigned>(g),
                     static_cast<unsigned>(b));
}

void Log::Write(LogType level, std::string_view value, std::string_view type) {
  if (!useLog) return;
  TagColors& colors = GetInstance().m_Colors;
  if (!colors.contains(type)) colors.emplace(type, RandomColor());
  EngineLog::Write(level, fmt::format("[{}]  [{}]  {}", type, Clock::LocalNow().ToString("HH:mm:ss:fff"), value));
}

}  // namespace tarvex::host
