/*
 * Collects Lua scripts from a development server and from pushing connections in one table,
 * remoteLuaFile, and hands it to the LuaManager through RemoteOver. Downloads run as routines: one
 * fetches the list, then one per path fetches a file. Pushes arrive on socket threads: Accept
 * lists a RemoteClient, whose reads fill its own queue until it reports itself to Dispose.
 * OnUpdate then takes the ended clients on the main thread, merges their files and closes them.
 * m_clientsLock guards the map of clients, m_disposeLock the queue of ended ones.
 */
#include "script_services/devtools/remote_controller.h"

#include <algorithm>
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
// Ended connections count too, until OnUpdate takes them out of the map.
constexpr std::size_t kMaxConnections = 8;
constexpr std::string_view kScriptFolder = "Lua";

// "Assets/Lua/game/main.lua" gives "game/main": what follows the first folder named "Lua", less the last 4
// characters. A path without such a folder is cut from 4 characters after its last "Lua", or from character 3 when it
// has none. None where the two ends cross.
std::optional<std::string> PushedKey(std::string_view path) {
  std::size_t begin = 3;
  // The added "/" lets a path that begins with "Lua/" match too, and makes the position found that
  // of the "L" in the path itself. In the example above that is 7, so the key begins at 7 + 3 + 1
  // = 11.
  if (const std::size_t folder = ("/" + std::string(path)).find("/Lua/"); folder != std::string::npos) {
    begin = folder + kScriptFolder.size() + 1;
  } else if (const std::size_t found = path.rfind(kScriptFolder); found != path.npos) {
    begin = found + 4;
  }
  // The size is tested first, since the unsigned subtraction would wrap for shorter paths. Where
  // the two ends meet, the key is empty.
  if (path.size() < 4 || path.size() - 4 < begin) return std::nullopt;
  return std::string(path.substr(begin, path.size() - 4 - begin));
}

// "http://10.0.0.5:8080/lua/" gives "10.0.0.5"; "http://[::1]/" gives "::1".
std::string_view HostOf(std::string_view url) {
  if (const std::size_t scheme = url.find("://"); scheme != url.npos) url.remove_prefix(scheme + 3);
  // The path is cut off before the search for "@" and ":", so that those characters in a path or
  // query do not count.
  url = url.substr(0, url.find_first_of("/?#"));
  if (const std::size_t login = url.rfind('@'); login != url.npos) url.remove_prefix(login + 1);
  if (url.starts_with('[')) return url.substr(1, url.find(']') - 1);
  return url.substr(0, url.find(':'));
}

// Loopback may always push; so may the hosts of the setting, or else the development web server's.
std::vector<IpAddress> AllowedPushers(std::string_view hosts, std::string_view server_url) {
  std::vector<std::string> names;
  for (const std::string& host : Split(hosts, ',')) {
    if (const std::string_view name = Trim(host); !name.empty()) names.emplace_back(name);
  }
  if (names.empty() && !HostOf(server_url).empty()) names.emplace_back(HostOf(server_url));
  std::vector<IpAddress> addresses;
  for (const std::string& name : names) {
    if (const std::optional<IpAddress> address = IpAddress::Parse(name)) {
      addresses.push_back(*address);
      continue;
    }
    try {
      // One name may stand for several addresses, and each of them is allowed.
      std::ranges::copy(ResolveHost(name), std::back_inserter(addresses));
    } catch (const std::exception& error) {
      EngineLog::Warning(Format("RemoteFile could not resolve \"{0}\": {1}", name, error.what()));
    }
  }
  return addresses;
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
  // m_key is declared before m_reader, so it is set when the reader copies its name from it; `key`
  // itself has been moved from by then. The callback runs on the socket's thread, hence the lock.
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

  // Kept apart from the constructor, so that Accept can list the client before its first read.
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
    // However reading ends, the files that came whole are handed on; a file cut short is dropped.
    if (error || count == 0 || !m_reader.Consume(std::span(m_buffer).first(count))) {
      // Only queues this client. Destroying it here would make the socket's thread wait for
      // itself.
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

// The constructor and destructor are defined here because the map of clients needs the complete
// RemoteClient.
RemoteController::RemoteController() = default;
RemoteController::~RemoteController() { CloseAll(); }

void RemoteController::OnCreate() {
  try {
    serverURL = runtime::S_AppConfig::Instance()->remoteIP;
    pushHosts = runtime::S_AppConfig::Instance()->remoteScriptHosts;
  } catch (const std::exception& error) {
    EngineLog::Error(Format("RemoteController has no development server: {0}", error.what()));
  }
}

// Called by OnUpdate each frame until m_initialized or m_isError is set. While the resources are
// not ready it sets neither and so tries again; with remote scripts turned off it sets m_isError,
// so the warning comes once.
void RemoteController::Initialize() {
  if (m_initialized || m_isError) return;
  if (!runtime::S_AppConfig::AllowsRemoteScripts()) {
    EngineLog::Warning("RemoteController is off: the app configuration does not set isRemoteScript.");
    m_isError = true;
    return;
  }
  const Ref<runtime::ResourceComponent>& resource = runtime::ResourceV2Entry::Resource();
  if (!resource || !resource->Initializated()) return;
  // Runs once through this path, because StartListening sets one of the two flags whether it
  // succeeds or fails. A failure to listen does not stop the download.
  DownRemoteFile();
  StartListening();
}

void RemoteController::StartListening() {
  try {
    const std::optional<IpAddress> address = IpAddress::Parse(listenAddress);
    if (!address) throw SocketError(Format("\"{0}\" is not an IP address.", listenAddress), 0);
    // Must be filled before the listener exists: from then on Accept may read it on another
    // thread, without a lock.
    m_allowedPeers = AllowedPushers(pushHosts, serverURL);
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

// Each early return destroys `socket` and thereby drops the connection.
void RemoteController::Accept(std::unique_ptr<TcpSocket> socket) {
  try {
    const IpEndPoint peer = socket->Peer();
    if (!peer.address.IsLoopback() && std::ranges::find(m_allowedPeers, peer.address) == m_allowedPeers.end()) {
      EngineLog::Warning(Format("RemoteFile refused a connection from {0}.", peer.ToString()));
      return;
    }
    EngineLog::Info("RemoteFileSend connected!");
    std::string key = peer.ToString();
    RemoteClient* client = nullptr;
    {
      const std::lock_guard lock(m_clientsLock);
      if (dictRemoteClient.size() >= kMaxConnections) {
        EngineLog::Warning(
            Format("RemoteFile refused a connection from {0}: {1} are open.", peer.ToString(), kMaxConnections));
        return;
      }
      // A peer's address and port may still be listed for a connection that has ended but was not
      // yet taken. The new one then gets "#1" after its key, or "#2" if that is listed as well.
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

// Called on a socket's thread. It does not take m_clientsLock, which Accept holds while it starts
// the client. The pointer stays valid because clients are destroyed only by OnUpdate and CloseAll.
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
      // A log request is simply closed. A connection that ended before sending a count has this
      // type as well, and adds nothing.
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
      // A key already in the table, from a download or an earlier push, keeps its content.
      remoteLuaFile.try_emplace(*key, std::move(file->m_content));
    }
  }
}

void RemoteController::RemoteOver() { host::LuaManager::GetInstance()->SetRemoteLuaFiles(remoteLuaFile); }

// The new number makes older lists stale: their routines compare it after waiting and no longer
// report.
void RemoteController::DownRemoteFile() { StartRoutine(DownloadList(++m_list)); }

Routine RemoteController::DownloadList(int list) {
  const std::shared_ptr<WebRequest> request =
      WebRequest::Send(HttpRequest::Get(serverURL + "pathList.txt", kListTimeoutSeconds));
  // Also runs when the routine is destroyed while it still waits, so the request does not outlive
  // it.
  const ScopeExit abort([&request] { request->Abort(); });
  co_await request;
  if (list != m_list) co_return;
  const HttpResponse& response = request->Response();
  if (response.IsNetworkError()) {
    EngineLog::Error("Download Error:" + response.error);
    // Each outcome of the current list ends in RemoteOver, failures included, so the scripts
    // pushed so far are handed over even without a server.
    RemoteOver();
    co_return;
  }
  // An error page is no list.
  if (!response.Succeeded()) {
    EngineLog::Error(Format("Download Error:HTTP {0}", response.status));
    RemoteOver();
    co_return;
  }
  const std::string body = response.Text();
  // Counts line ends, not files: "a\nb" gives 1 here but two paths below. The end of the download
  // is judged by m_filesStarted.
  totalNums = static_cast<int>(std::ranges::count(body, '\n'));
  EngineLog::Info(Format("文件列表下载成功    nums: {0}    {1}", totalNums, body));
  const std::vector<std::string> paths = ListedPaths(body);
  // Both counters are set before the first routine starts, since OnFileDone compares them as soon
  // as a file ends.
  m_filesStarted = static_cast<int>(paths.size());
  m_filesEnded = 0;
  // With no file to end, OnFileDone would never run and the table would not be handed over.
  if (m_filesStarted == 0) {
    RemoteOver();
    co_return;
  }
  for (const std::string& path : paths) StartRoutine(DownloadFile(list, path));
}

std::vector<std::string> RemoteController::ListedPaths(std::string_view body) {
  std::vector<std::string> paths;
  for (std::string& line : Split(body, '\n')) {
    // Drops the empty text that a final line end leaves. Refused paths are dropped before they are
    // counted, so nothing waits for them.
    if (!line.empty() && !Refuses(line)) paths.push_back(std::move(line));
  }
  return paths;
}

// `path` is taken by value because the routine outlives the list of paths in DownloadList.
Routine RemoteController::DownloadFile(int list, std::string path) {
  // The server keeps the files in one flat folder: "game/main.lua" is asked for as
  // "game_main.lua".
  const std::string name = ReplaceAll(path, "/", "_");
  const std::shared_ptr<WebRequest> request = WebRequest::Send(HttpRequest::Get(serverURL + UrlEncode(name)));
  const ScopeExit abort([&request] { request->Abort(); });
  co_await request;
  const HttpResponse& response = request->Response();
  // An error page is no script.
  if (!response.Succeeded()) {
    const std::string reason = response.IsHttpError() ? Format("HTTP {0}", response.status) : response.error;
    EngineLog::Error(Format("Down File Error:{0}    {1}", name, reason));
    OnFileDone(list);
    co_return;
  }
  // "game/main.lua" gives "game/main"; a path without a dot is the key as it stands. Unlike
  // PushedKey, this does not look for a "Lua" folder.
  const std::string key = path.substr(0, path.rfind('.'));
  EngineLog::Info(Format("文件下载成功 :     {0}    {1}", path, key));
  remoteLuaFile.try_emplace(key, response.body);
  OnFileDone(list);
}

// The table is handed over once, when every file that the list started has ended, whether it came or failed.
void RemoteController::OnFileDone(int list) {
  // A file of an older list must not count towards the current one, which would then be handed
  // over too early.
  if (list != m_list) return;
  if (++m_filesEnded == m_filesStarted) RemoteOver();
}

// Asks the listener itself, not the listenPort setting; 0 while nothing listens.
int RemoteController::ListenPort() const { return m_listenSocket ? m_listenSocket->Port() : 0; }

void RemoteController::OnDestroy() { CloseAll(); }

void RemoteController::CloseAll() {
  // The listener first, so that no connection comes in while the others close.
  m_listenSocket.reset();
  std::map<std::string, std::unique_ptr<RemoteClient>> clients;
  {
    const std::lock_guard lock(m_clientsLock);
    // Taken out under the lock but destroyed after it is released, as each destructor waits for a
    // thread.
    clients.swap(dictRemoteClient);
  }
  // Comes before the queue is cleared and without m_disposeLock held. A closing client may still
  // call Dispose, which needs that lock; once all threads are joined, the pointers left in the
  // queue can be thrown away.
  clients.clear();
  const std::lock_guard lock(m_disposeLock);
  q_disposeClient.clear();
}

// "listenPort" and "ListenPort" differ only in case: the first is the setting, the second the port
// in use.
void RemoteController::Describe(TypeRegistry& types) {
  types.Enum<RemoteType>("RemoteFile.RemoteType", {{"SendLuaFile", RemoteType::SendLuaFile},
                                                   {"PullClientCurLog", RemoteType::PullClientCurLog},
                                                   {"PullClientLastLog", RemoteType::PullClientLastLog}});
  types.Class<RemoteController, Component>("RemoteFile.RemoteController")
      .Field("serverURL", &RemoteController::serverURL)
      .Field("listenAddress", &RemoteController::listenAddress)
      .Field("listenPort", &RemoteController::listenPort)
      .Field("pushHosts", &RemoteController::pushHosts)
      .Property("Initialized", &RemoteController::Initialized)
      .Property("IsError", &RemoteController::IsError)
      .Property("ListenPort", &RemoteController::ListenPort)
      .Method("Initialize", &RemoteController::Initialize)
      .Method("DownRemoteFile", &RemoteController::DownRemoteFile)
      .Method("RemoteOver", &RemoteController::RemoteOver);
}

}  // namespace tarvex::services::devtools
