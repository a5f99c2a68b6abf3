#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_log.h"
#include "platform/core/text.h"
#include "platform/scene/scene_object.h"

namespace tarvex {

// The on-screen console: the latest lines of the engine log, and a line for commands. F12 or a four-finger touch opens
// and closes it. It keeps its scene object across scene loads.
class LogConsole final : public Component {
 public:
  using Command = Callback<void(const std::vector<std::string>& args)>;

  void AddCommand(std::string name, Command command) { m_Commands[std::move(name)] = std::move(command); }
  // The first word names the command; an unknown one logs a warning.
  void Execute(std::string_view line);

 private:
  class View;

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void OnLine(LogType type, std::string_view text);
  void Draw();

  // Any thread may log.
  std::mutex m_Mutex;
  std::deque<std::pair<LogType, std::string>> m_Lines;
  EngineLog::Listener m_Listener;
  TextMap<Command> m_Commands;
  std::string m_Input;
  // Exists only while the console is open, so that a closed one costs no GUI pass.
  Ref<Component> m_View;
};

}  // namespace tarvex
