/*
 * Collects log lines from any thread and draws them, with an input row, over the top half of the
 * screen. OnCreate subscribes OnLine; OnUpdate adds or removes the View and passes the typed line
 * to Execute; the View's OnGui calls back into Draw. The mutex guards only the list of lines.
 */
#include "platform/middleware/log_console.h"

#include <fmt/core.h>

#include "platform/graphics/gui/gui.h"
#include "platform/graphics/resources/texture.h"
#include "platform/graphics/screen.h"
#include "platform/input/input.h"

namespace tarvex {
namespace {

constexpr std::size_t kKeptLines = 60;
constexpr std::size_t kLongestLine = 300;
constexpr float kRowHeight = 20;

Color ColorOf(LogType type) {
  return type == LogType::Error     ? Color{1, 0.45f, 0.4f}
         : type == LogType::Warning ? Color{1, 0.85f, 0.4f}
                                    : Color::White();
}

}  // namespace

class LogConsole::View final : public Component {
  void OnGui() override { GetSceneObject().GetComponent<LogConsole>()->Draw(); }
};

void LogConsole::OnCreate() {
  GetSceneObject().KeepAcrossScenes();
  // Not bound through a handle, which only the main thread may test.
  m_Listener = [this](LogType type, std::string_view text) { OnLine(type, text); };
  EngineLog::AddListener(m_Listener);
}

void LogConsole::OnDestroy() {
  // The listener captures `this`, so it must not outlive the console.
  EngineLog::RemoveListener(m_Listener);
  tarvex::Destroy(m_View);
}

void LogConsole::OnLine(LogType type, std::string_view text) {
  const std::lock_guard lock(m_Mutex);
  if (m_Lines.size() == kKeptLines) m_Lines.pop_front();
  // Text without a line break makes find return npos, the largest value, so min then picks the
  // length limit.
  m_Lines.emplace_back(type, text.substr(0, std::min(text.find('\n'), kLongestLine)));
}

void LogConsole::OnUpdate() {
  const bool four_fingers = Input::TouchCount() == 4 && Input::GetTouch(3).phase == TouchPhase::Began;
  if (Input::GetKeyDown(KeyCode::F12) || four_fingers) {
    m_View ? m_View->DestroyImmediate() : void(m_View = GetSceneObject().AddComponent<View>());
  }
  if (m_View && Input::GetKeyDown(KeyCode::Return)) Execute(std::exchange(m_Input, {}));
}

void LogConsole::Execute(std::string_view line) {
  std::vector<std::string> words = Split(line, ' ');
  std::erase(words, "");
  if (words.empty()) return;
  const auto command = m_Commands.find(words.front());
  if (command == m_Commands.end()) return EngineLog::Warning(fmt::format("There is no command \"{}\".", words.front()));
  command->second({words.begin() + 1, words.end()});
}

void LogConsole::Draw() {
  const Rect area{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()) / 2};
  Gui::BeginGroup(area, {.background = Texture2D::Grey()});
  float y = area.height - kRowHeight;
  Gui::TextField({0, y, area.width, kRowHeight}, m_Input);
  // Copied under the lock and drawn without it, since a line logged while drawing would enter
  // OnLine and take the same mutex.
  const auto lines = [this] {
    const std::lock_guard lock(m_Mutex);
    return m_Lines;
  }();
  // Newest first, upwards from the input row. On a screen 400 high the input sits at 180 and the
  // labels run from 160 to 0, nine in all.
  for (auto line = lines.rbegin(); line != lines.rend() && y > 0; ++line) {
    Gui::Label({4, y -= kRowHeight, area.width, kRowHeight}, line->second, {.textColor = ColorOf(line->first)});
  }
  Gui::EndGroup();
}

}  // namespace tarvex
