#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/io/socket.h"
#include "platform/scene/component.h"
#include "script_host/lua/lua_manager.h"
#include "script_services/devtools/push_reader.h"

namespace tarvex::services::devtools {

// Lets developers replace the game's Lua files on a device without a new build, only in a build whose app
// configuration sets isRemoteScript. Once the resource layer is ready it fetches a list of files, and then each file,
// from the development web server, and listens for a desktop tool that pushes files over TCP; only loopback and the
// hosts of pushHosts may push. Each complete batch is handed to the Lua host as one table of module keys
// ("Assets/Lua/game/main.lua" is "game/main") and contents; a key keeps its first content. Error pages are neither
// lists nor files.
//
// The listener and each connection receive on threads of their own; everything else, the table included, is on the
// main thread. Destruction closes every connection and the listener and joins their threads.
//
// A push is, in 32-bit little-endian integers: a count N of files (-1 and -2 ask for logs, and end the connection),
// then N times: content length, path length, the UTF-8 path and the content. The device sends nothing back. A length
// below 0 or above 16 MiB (4 KiB for a path) ends the connection; so does a close. Either way the files that came whole
// are kept and one cut short is dropped. At most 8 connections are open at once.
class RemoteController final : public Component {
 public:
  static constexpr int kDefaultPort = 59880;
  static constexpr int kBacklog = 10;
  static constexpr double kListTimeoutSeconds = 30;

  class RemoteClient;

  static void Describe(TypeRegistry& types);

  RemoteController();
  ~RemoteController() override;

  // Once the resource component is initialised: starts the list download and the listener. Until then, and after it
  // has succeeded or failed, it does nothing.
  void Initialize();
  // Starts the list download again.
  void DownRemoteFile();
  // Hands the table to the Lua host.
  void RemoteOver();

  bool Initialized() const { return m_initialized; }
  bool IsError() const { return m_isError; }
  // The port that the listener took; 0 without one.
  int ListenPort() const;
  const host::LuaManager::ScriptFiles& RemoteLuaFile() const { return remoteLuaFile; }
  // The files that the list "pathList.txt" names, one path on each line, in its order. Empty lines are passed over;
  // a path that would name a place outside the script folders is logged and left out.
  static std::vector<std::string> ListedPaths(std::string_view body);

  // Ends with "/"; the app configuration's remoteIP at creation.
  std::string serverURL;
  // Where the listener is bound: every local address unless the scene data names one; port 0 takes any free one.
  std::string listenAddress = "0.0.0.0";
  int listenPort = kDefaultPort;
  // Who may push besides loopback: addresses or host names with commas between them; empty means the host of
  // serverURL. The app configuration's remoteScriptHosts at creation.
  std::string pushHosts;

 private:
  friend class RemoteClient;

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  void StartListening();
  void Accept(std::unique_ptr<TcpSocket> socket);
  // From a receiving thread.
  void Dispose(RemoteClient& client);
  void MergePushed(RemoteClient& client);
  void CloseAll();

  Routine DownloadList(int list);
  Routine DownloadFile(int list, std::string path);
  void OnFileDone(int list);

  std::unique_ptr<TcpListener> m_listenSocket;
  int totalNums = 0;
  std::mutex m_clientsLock;
  // By the peer's address. The listener's thread adds; only the main thread removes, and so closes.
  std::map<std::string, std::unique_ptr<RemoteClient>> dictRemoteClient;
  std::mutex m_disposeLock;
  // Connections whose reading has ended; they stay in dictRemoteClient until the main thread has taken their files.
  std::deque<RemoteClient*> q_disposeClient;
  host::LuaManager::ScriptFiles remoteLuaFile;
  bool m_initialized = false;
  bool m_isError = false;

  // Loopback aside, the peers that may push; fixed before the listener starts.
  std::vector<IpAddress> m_allowedPeers;
  // The list download under way: its number, and how many of its files were started and have ended.
  int m_list = 0;
  int m_filesStarted = 0;
  int m_filesEnded = 0;
};

}  // namespace tarvex::services::devtools
