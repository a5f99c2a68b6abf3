#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/lua/lua_state.h"
#include "script_host/singleton.h"

namespace tarvex::host {

// Hosts the one main Lua state of the process. Main thread only. Errors of scripts reach the caller as ScriptError.
class LuaManager : public Singleton<LuaManager> {
 public:
  // The native core of a Lua debugger, which the loader leaves to Lua's own search.
  static constexpr std::string_view kDebuggerModule = "debugger.core";
  using ScriptFiles = std::map<std::string, Bytes>;

  ~LuaManager() override;

  // Creates the state with its output handlers, the four built-in modules and the loader. An earlier state is closed.
  void Initialize(const Options& options = {}) override;
  // Requires the main module, then calls `act` when it is given.
  void Start(std::string_view main, const Action& act = {});
  // Raised by Start before it requires the main module.
  static Event<LuaState&>& Starting();
  void Update() override;
  void Dispose() override;

  // A folder to search outside bundle mode. False when it is already listed.
  bool AddSearchPath(std::string_view path, bool front = false);
  // Keeps the files that the development tools pushed. The loader does not read them.
  void SetRemoteLuaFiles(ScriptFiles files);
  const ScriptFiles& RemoteLuaFiles() const { return m_RemoteLuaFiles; }
  // The state's error handler.
  static void Error(std::string_view value, std::string_view type);

  // These act on the instance, and all but IsLuaStarted create it.
  // Null before Initialize and after Dispose.
  // Every script event comes through here, so the usual case copies no shared pointer and makes no call.
  static const std::shared_ptr<LuaState>& mainState() {
    const LuaManager* instance = ExistingInstance();
    return instance ? instance->m_State : GetInstance()->m_State;
  }
  static bool isLuaBundle() { return GetInstance()->abMode; }
  static bool IsInRemote() { return false; }
  static bool IsSetRemoteFiles() { return GetInstance()->m_IsSetRemoteFiles; }
  static bool IsLuaStarted();
  static void DoString(std::string_view code);
  // Does nothing when the table or the function is missing.
  static void DoTableFunction(const std::string& table_name, const std::string& function_name,
                              std::string_view lua_folder, const std::vector<std::string>& modifys,
                              std::string_view lua_version);
  static LuaTable GetTable(std::string_view full_path);
  // Reads a script file by a relative path with its extension, which becomes the path that was tried.
  static std::optional<Bytes> ReadByteFiles(std::string& file_path);
  static void AttachProfiler() {}
  static void DetachProfiler() {}

  // Script files come from the virtual file system.
  bool abMode = false;
  // These three are only stored.
  std::string luaPath;
  bool luaDebuggerAutoLaunch = false;
  int luaDebuggerPort = 0;

 private:
  static std::optional<Bytes> LoadModule(std::string& name);
  std::optional<std::string> FindFile(std::string name) const;
  void CloseState();

  std::shared_ptr<LuaState> m_State;
  std::vector<std::string> m_SearchPaths;
  ScriptFiles m_RemoteLuaFiles;
  bool m_IsLuaStarted = false;
  bool m_IsSetRemoteFiles = false;
};

}  // namespace tarvex::host
