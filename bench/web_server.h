#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarvex::bench {

// nginx serving a folder on a free loopback port, from construction to destruction, with its configuration, logs and
// temporary files in a folder of its own. It keeps connections alive, as a content server in front of a game does,
// and answers a POST, such as a client's report, with 204. Throws when it cannot start.
class WebServer {
 public:
  explicit WebServer(const std::filesystem::path& root);
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;
  ~WebServer();

  // "http://127.0.0.1:port".
  std::string Url() const;
  // The targets of the GET requests answered since the last ClearLog, in the order they were answered.
  std::vector<std::string> Targets() const;
  void ClearLog();

 private:
  bool Start(const std::filesystem::path& root);
  void Stop();

  std::filesystem::path m_Folder;
  int m_Port = 0;
  int m_Pid = 0;
};

}  // namespace tarvex::bench
