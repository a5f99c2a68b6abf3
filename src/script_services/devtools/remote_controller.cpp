#include "script_services/devtools/remote_controller.h"

#include <array>
#include <optional>
#include <span>

#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/io/file.h"
#include "platform/io/http.h"
#include "platform/io/socket.h"
#include "platform/reflection/describe.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/config/app_config.h"

namespace tarvex::services::devtools {
namespace {

constexpr std::size_t kReadSize = 4096;
constexpr std::string_view kScriptFolder = "Lua";

// "Assets/Lua/game/main.lua" gives "game/main": from 4 characters after the last "Lua" up to the last 4 characters.
// A path without "Lua" is cut from character 3. None where the two ends cross.
std::optional<std::string> PushedKey(std::string_view path) {
  const std::size_t found = path.rfind(kScriptFolder);
  const std::ptrdiff_t begin = found == path.npos ? 3 : static_cast<std::ptrdiff_t>(found) + 4;
  const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(path.size()) - 4;
  if (end < begin) return std::nullopt;
  return std::string(path.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

// Pushed and listed paths come from the network and name scripts that may replace the game's own.
bool Refuses(std::string_view path) {
  if (IsContainedPath(path)) return false;
  EngineLog::Warning(
      Format("RemoteFile refused the path \"{0}\".", ReplaceAll(path, std::string_view("\0", 1), "\\0")));
  return true;
}

}  // namespace

// One accepted connection. Its socket's thread reads the push; the files wait in the queue for the main thread.
class RemoteController::RemoteClient {
 public:
  RemoteClient(RemoteController& owner, std::unique_ptr<TcpSocket> socket, std::string key)
      : e_remoteCtrl(owner),
        m_clientSocket(std::move(socket)),
        m_key(std::move(key)),
        m_reader(m_key, [this](FileRecvInfo file) {
          const std::lock_guard lock(m_fileLock);
          fileQueue.push_back(std::move(file));
        }) {}
  RemoteClient(const RemoteClient&) = delete;
  // The socket goes first: closing it joins the thread that reads into the members below.
  ~RemoteClient() { m_clientSocket.reset(); }

  void Start() {
    m_clientSocket->Receive(m_buffer,
                            [this](std::error_code error, std::size_t count) { return OnRead(error, count); });
  }

  const std::string& Key() const { return m_key; }
  // Read on the main thread only after the connection was queued as ended.
  RemoteType Type() const { return m_reader.Type(); }

  std::optional<FileRecvInfo> TakeFile() {
    const std::lock_guard lock(m_fileLock);
    if (fileQueue.empty()) return std::nullopt;
    FileRecvInfo file = std::move(fileQueue.front());
    fileQueue.pop_front();
    return file;
  }

 private:
  std::span<std::uint8_t> OnRead(std::error_code error, std::size_t count) {
    // A failed read loses the connection's files; a close by the peer ends it like the last file.
    if (error) return {};
    if (count == 0 || !m_reader.Consume(std::span(m_buffer).first(count))) {
      e_remoteCtrl.Dispose(*this);
      return {};
    }
    return m_buffer;
  }

  RemoteController& e_remoteCtrl;
  std::unique_ptr<TcpSocket> m_clientSocket;
  std::string m_key;
  std::mutex m_fileLock;
  std::deque<FileRecvInfo> fileQueue;

  // The reader, on the socket's thread.
  std::array<std::uint8_t, kReadSize> m_buffer{};
  PushReader m_reader;
};

RemoteController::RemoteController() = default;
RemoteController::~RemoteController() { CloseAll(); }

void RemoteController::OnCreate() {
  try {
    serverURL = runtime::S_AppConfig::Instance()->remoteIP;
  } catch (const std::exception& error) {
    EngineLog::Error(Format("RemoteController has no development server: {0}", error.what()));
  }
}

void RemoteController::Initialize() {
  if (m_initialized || m_isError) return;
  if (!Application::Settings().isDevelopmentBuild) {
    EngineLog::Warning("RemoteController works only in development builds.");
    m_isError = true;
    return;
  }
  const Ref<runtime::ResourceComponent>& resource = runtime::ResourceV2Entry::Resource();
  if (!resource || !resource->Initializated()) return;
  DownRemoteFile();
  StartListening();
}

void RemoteController::StartListening() {
  try {
    const std::optional<IpAddress> address = IpAddress::Parse(listenAddress);
    if (!address) throw SocketError(Format("\"{0}\" is not an IP address.", listenAddress), 0);
    m_listenSocket =
        std::make_unique<TcpListener>(IpEndPoint{*address, listenPort}, kBacklog,
                                      [this](std::unique_ptr<TcpSocket> socket) { Accept(std::move(socket)); });
  } catch (const std::exception& error) {
    EngineLog::Error(std::string("socket异常：") + error.what());
    m_isError = true;
    return;
  }
  EngineLog::Info("RemoteFileController wait for a connection...");
  m_initialized = true;
}

void RemoteController::Accept(std::unique_ptr<TcpSocket> socket) {
  try {
    EngineLog::Info("RemoteFileSend connected!");
    std::string key = socket->Peer().ToString();
    RemoteClient* client = nullptr;
    {
      const std::lock_guard lock(m_clientsLock);
      for (int again = 1; dictRemoteClient.contains(key); ++again)
        key = Format("{0}#{1}", socket->Peer().ToString(), again);
      auto made = std::make_unique<RemoteClient>(*this, std::move(socket), key);
      client = made.get();
      dictRemoteClient.emplace(key, std::move(made));
      // Started under the lock, so that the main thread cannot take an ended connection before it is listed.
      client->Start();
    }
    EngineLog::Info("RemoteFileController wait for a connection...");
  } catch (const std::exception& error) {
    EngineLog::Warning(error.what());
  }
}

void RemoteController::Dispose(RemoteClient& client) {
  const std::lock_guard lock(m_disposeLock);
  q_disposeClient.push_back(&client);
}

void RemoteController::OnUpdate() {
  if (!m_initialized && !m_isError) Initialize();
  while (true) {
    RemoteClient* ended = nullptr;
    {
      const std::lock_guard lock(m_disposeLock);
      if (q_disposeClient.empty()) break;
      ended = q_disposeClient.front();
      q_disposeClient.pop_front();
    }
    // The connection is closed here, on the main thread, which joins its thread.
    std::unique_ptr<RemoteClient> owned;
    {
      const std::lock_guard lock(m_clientsLock);
      const auto found = dictRemoteClient.find(ended->Key());
      if (found == dictRemoteClient.end()) continue;
      owned = std::move(found->second);
      dictRemoteClient.erase(found);
    }
    try {
      if (owned->Type() == RemoteType::SendLuaFile) {
        MergePushed(*owned);
        RemoteOver();
      }
    } catch (const std::exception& error) {
      EngineLog::Error(Format("RemoteFile: {0}: {1}", owned->Key(), error.what()));
    }
  }
}

void RemoteController::MergePushed(RemoteClient& client) {
  while (std::optional<FileRecvInfo> file = client.TakeFile()) {
    if (Refuses(file->m_path)) continue;
    if (const std::optional<std::string> key = PushedKey(file->m_path)) {
      remoteLuaFile.try_emplace(*key, std::move(file->m_content));
    }
  }
}

void RemoteController::RemoteOver() { host::LuaManager::GetInstance()->SetRemoteLuaFiles(remoteLuaFile); }

void RemoteController::DownRemoteFile() { StartRoutine(DownloadList(++m_list)); }

Routine RemoteController::DownloadList(int list) {
  const std::shared_ptr<WebRequest> request =
      WebRequest::Send(HttpRequest::Get(serverURL + "pathList.txt", kListTimeoutSeconds));
  const ScopeExit abort([&request] { request->Abort(); });
  co_await request;
  if (list != m_list) co_return;
  const HttpResponse& response = request->Response();
  if (response.IsNetworkError()) {
    EngineLog::Error("Download Error:" + response.error);
    RemoteOver();
    co_return;
  }
  const std::string body = response.Text();
  if (Contains(body, "404")) {
    RemoteOver();
    co_return;
  }
  const std::vector<std::string> lines = Split(body, '\n');
  totalNums = static_cast<int>(lines.size()) - 1;
  EngineLog::Info(Format("文件列表下载成功    nums: {0}    {1}", totalNums, body));
  m_filesStarted =
      static_cast<int>(std::ranges::count_if(lines, [](const std::string& line) { return !line.empty(); }));
  m_filesEnded = 0;
  m_filesAdded = 0;
  if (totalNums <= 0 || m_filesStarted == 0) {
    RemoteOver();
    co_return;
  }
  for (const std::string& line : lines) {
    if (!line.empty()) StartRoutine(DownloadFile(list, line));
  }
}

Routine RemoteController::DownloadFile(int list, std::string path) {
  if (Refuses(path)) {
    OnFileDone(list, false);
    co_return;
  }
  const std::string name = ReplaceAll(path, "/", "_");
  const std::shared_ptr<WebRequest> request = WebRequest::Send(HttpRequest::Get(serverURL + UrlEncode(name)));
  const ScopeExit abort([&request] { request->Abort(); });
  co_await request;
  const HttpResponse& response = request->Response();
  // An error status is no failure here: its body is the file.
  if (response.IsNetworkError()) {
    EngineLog::Error(Format("Down File Error:{0}    {1}", name, response.error));
    OnFileDone(list, false);
    co_return;
  }
  const std::string key = path.substr(0, path.rfind('.'));
  EngineLog::Info(Format("文件下载成功 :     {0}    {1}", path, key));
  remoteLuaFile.try_emplace(key, response.body);
  OnFileDone(list, true);
}

// The table is handed over once as many files as the list counts line ends are in, and again, when that did not
// happen or a last unterminated line came later, once every listed file has ended: a failed file does not hold the
// others back.
void RemoteController::OnFileDone(int list, bool added) {
  if (list != m_list) return;
  ++m_filesEnded;
  if (added) ++m_filesAdded;
  const bool counted = added && m_filesAdded == totalNums;
  const bool all_ended = m_filesEnded == m_filesStarted;
  if (counted || (all_ended && m_filesAdded != totalNums)) RemoteOver();
}

int RemoteController::ListenPort() const { return m_listenSocket ? m_listenSocket->Port() : 0; }

void RemoteController::OnDestroy() { CloseAll(); }

void RemoteController::CloseAll() {
  // The listener first, so that no connection comes in while the others close.
  m_listenSocket.reset();
  std::map<std::string, std::unique_ptr<RemoteClient>> clients;
  {
    const std::lock_guard lock(m_clientsLock);
    clients.swap(dictRemoteClient);
  }
  clients.clear();
  const std::lock_guard lock(m_disposeLock);
  q_disposeClient.clear();
}

void RemoteController::Describe(TypeRegistry& types) {
  types.Enum<RemoteType>("RemoteFile.RemoteType", {{"SendLuaFile", RemoteType::SendLuaFile},
                                                   {"PullClientCurLog", RemoteType::PullClientCurLog},
                                                   {"PullClientLastLog", RemoteType::PullClientLastLog}});
  types.Class<RemoteController, Component>("RemoteFile.RemoteController")
      .Field("serverURL", &RemoteController::serverURL)
      .Field("listenAddress", &RemoteController::listenAddress)
      .Field("listenPort", &RemoteController::listenPort)
      .Property("Initialized", &RemoteController::Initialized)
      .Property("IsError", &RemoteController::IsError)
      .Property("ListenPort", &RemoteController::ListenPort)
      .Method("Initialize", &RemoteController::Initialize)
      .Method("DownRemoteFile", &RemoteController::DownRemoteFile)
      .Method("RemoteOver", &RemoteController::RemoteOver);
}

}  // namespace tarvex::services::devtools
