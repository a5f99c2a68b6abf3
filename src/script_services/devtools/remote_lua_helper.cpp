#include "script_services/devtools/remote_lua_helper.h"

#include <mutex>
#include <vector>

#include "platform/core/engine_log.h"
#include "platform/core/shared_state.h"
#include "platform/core/text.h"
#include "platform/io/file.h"
#include "platform/reflection/describe.h"
#include "resource_runtime/config/app_config.h"
#include "script_host/lua/lua_manager.h"

namespace tarvex::services::devtools {
namespace {

constexpr int kSpareRequests = 3;
constexpr double kFileTimeoutSeconds = 5;
constexpr std::string_view kExtension = ".lua";

struct State {
  // The table may be read by a loader on another thread while the list arrives.
  std::mutex mutex;
  std::map<std::string, std::optional<Bytes>> files;
  bool inited = false;
  // Taken at Init, so that a fetch on another thread reads no configuration.
  std::string fileUrl;
  std::string branch;
  // Main thread only.
  std::vector<std::unique_ptr<RemoteLuaHelper::WebRequestRetry>> spares;
  std::unique_ptr<RemoteLuaHelper::WebRequestRetry> current;
  // Attempts that have ended; kept, because the next one starts from the completion of the one before.
  std::vector<std::unique_ptr<RemoteLuaHelper::WebRequestRetry>> used;
  bool started = false;
};

State& GetState() {
  static State state;
  // A start after a shut-down fetches its own list: this one's files and attempts go with it.
  detail::OncePerStart(state.started, [] {
    FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] {
      state.inited = false;
      state.files.clear();
      state.fileUrl.clear();
      state.branch.clear();
      state.spares.clear();
      state.current.reset();
      state.used.clear();
    });
  });
  return state;
}

void SendNext() {
  State& state = GetState();
  state.used.push_back(std::move(state.current));
  state.current = std::move(state.spares.front());
  state.spares.erase(state.spares.begin());
  state.current->SendWebRequest();
}

void OnListCompleted(WebRequest& request) {
  const HttpResponse& response = request.Response();
  State& state = GetState();
  if (!response.Succeeded()) {
    EngineLog::Error("isNetworkError:" + response.error);
    if (!state.spares.empty()) SendNext();
    return;
  }
  host::LuaManager::ScriptFiles handed;
  {
    const std::lock_guard lock(state.mutex);
    for (std::string& name : RemoteLuaHelper::ListedFiles(response.Text())) state.files.try_emplace(std::move(name));
    for (const auto& [name, bytes] : state.files) handed.emplace(name, bytes.value_or(Bytes{}));
  }
  host::LuaManager::GetInstance()->SetRemoteLuaFiles(std::move(handed));
}

}  // namespace

std::vector<std::string> RemoteLuaHelper::ListedFiles(std::string_view body) {
  std::vector<std::string> names;
  for (std::string& name : Split(body, ',')) {
    if (name.empty()) continue;
    // The host may load these as scripts, so none may name a place outside the script folders.
    if (!IsContainedPath(name)) {
      EngineLog::Warning("RemoteLuaHelper refused the file name \"" + name + "\".");
      continue;
    }
    names.push_back(std::move(name));
  }
  return names;
}

void RemoteLuaHelper::WebRequestRetry::SendWebRequest() { m_Sent = WebRequest::Send(m_Request, m_OnCompleted); }

void RemoteLuaHelper::WebRequestRetry::Dispose() {
  if (m_Sent) m_Sent->Abort();
  m_Sent = nullptr;
}

void RemoteLuaHelper::Init() {
  State& state = GetState();
  if (state.inited) return;
  if (!runtime::S_AppConfig::AllowsRemoteScripts()) {
    EngineLog::Warning("RemoteLuaHelper is off: the app configuration does not set isRemoteScript.");
    return;
  }
  state.inited = true;
  {
    const std::lock_guard lock(state.mutex);
    state.files.clear();
  }
  try {
    const std::shared_ptr<runtime::VersionInfo> version = runtime::S_VersionInfo::Instance();
    if (!version) throw Error("There is no version information yet.");
    const std::string server = version->webServerUrl;
    const std::string branch = UrlEncode(runtime::S_AppConfig::Instance()->branchName);
    {
      const std::lock_guard lock(state.mutex);
      state.fileUrl = server + "/DownloadRemoteLua?luaFileName=";
      state.branch = branch;
    }
    const std::string list_url = server + "/GetRemoteLuasByBranchName?branchName=" + branch;
    for (int i = 0; i < kSpareRequests; ++i) {
      state.spares.push_back(std::make_unique<WebRequestRetry>(HttpRequest::Get(list_url), &OnListCompleted));
    }
    state.current = std::make_unique<WebRequestRetry>(HttpRequest::Get(list_url), &OnListCompleted);
    state.current->SendWebRequest();
  } catch (const std::exception& error) {
    EngineLog::Error(std::string("Exception") + error.what());
    if (state.current) state.current->Dispose();
  }
}

bool RemoteLuaHelper::Inited() { return GetState().inited; }

std::optional<Bytes> RemoteLuaHelper::GetLuaBytes(std::string luaFileName) {
  if (!luaFileName.ends_with(kExtension)) luaFileName += kExtension;
  State& state = GetState();
  std::string url;
  {
    const std::lock_guard lock(state.mutex);
    const auto found = state.files.find(luaFileName);
    if (found == state.files.end()) return std::nullopt;
    if (found->second) return found->second;
    url = state.fileUrl + UrlEncode(luaFileName) + "&branchName=" + state.branch;
  }
  // Without the lock: other files stay readable while this one is on its way.
  const HttpResponse response = SendBlocking(HttpRequest::Get(url, kFileTimeoutSeconds));
  if (!response.Succeeded()) {
    EngineLog::Error(response.error);
    return std::nullopt;
  }
  {
    const std::lock_guard lock(state.mutex);
    if (const auto found = state.files.find(luaFileName); found != state.files.end()) found->second = response.body;
  }
  EngineLog::Info("remoteLuaFile++++++++++++    " + luaFileName);
  return response.body;
}

std::map<std::string, std::optional<Bytes>> RemoteLuaHelper::RemoteLuaFile() {
  State& state = GetState();
  const std::lock_guard lock(state.mutex);
  return state.files;
}

void RemoteLuaHelper::Describe(TypeRegistry& types) {
  types.Class<RemoteLuaHelper>("RemoteLuaHelper")
      .StaticProperty("Inited", &Inited)
      .StaticMethod("Init", &Init)
      .StaticMethod("GetLuaBytes", &GetLuaBytes);
}

}  // namespace tarvex::services::devtools
