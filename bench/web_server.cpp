/*
 * Runs nginx as a child process on a loopback port and reads its access log to tell what was
 * requested. Construction makes a temporary folder, then tries to start nginx, each time on a
 * newly chosen port, until one attempt accepts connections. The process id is the shared state:
 * nonzero means there is a child to signal and reap, and zero makes stopping a no-op. The log
 * format in the configuration and the parsing of the targets depend on each other.
 */
#include "bench/web_server.h"

#include <arpa/inet.h>
#include <fmt/core.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/core/error.h"
#include "platform/io/file.h"

extern char** environ;

namespace tarvex::bench {
namespace {

constexpr int kStartAttempts = 3;
// For each attempt, so three that time out take about a minute.
constexpr auto kStartLimit = std::chrono::seconds(20);

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// One that nobody listens on now; another program may still take it before nginx does, which Start notices.
int FreePort() {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  // Binding to port 0 lets the system choose, and getsockname writes the chosen port back into
  // `address`.
  const bool bound = socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  // Closed before the port is returned, so that nginx can bind to it.
  if (socket >= 0) ::close(socket);
  if (!bound) throw Error("Cannot find a free port for the web server.");
  return ntohs(address.sin_port);
}

bool Accepts(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(port);
  const bool connected =
      socket >= 0 && ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (socket >= 0) ::close(socket);
  return connected;
}

std::string Configuration(const std::filesystem::path& folder, const std::filesystem::path& root, int port) {
  // Run by root, nginx would hand its workers to an account that cannot read the temporary folder.
  const std::string user = ::geteuid() == 0 ? "user root;\n" : "";
  // "daemon off" keeps nginx in the process that was spawned; otherwise that one would fork and
  // exit, and Start would take the exit for a failure. Targets relies on the "requests" log
  // format. Doubled braces are literal, while {0} to {3} are the user line, the folder, the port
  // and the root.
  return fmt::format(R"({0}daemon off;
worker_processes auto;
pid {1}/nginx.pid;
error_log {1}/error.log warn;
events {{ worker_connections 4096; }}
http {{
  default_type application/octet-stream;
  log_format requests '$request_method $request_uri';
  access_log {1}/access.log requests;
  sendfile on;
  tcp_nopush on;
  tcp_nodelay on;
  keepalive_requests 1000000;
  keepalive_timeout 60s;
  client_body_temp_path {1}/body;
  proxy_temp_path {1}/proxy;
  fastcgi_temp_path {1}/fastcgi;
  uwsgi_temp_path {1}/uwsgi;
  scgi_temp_path {1}/scgi;
  server {{
    listen 127.0.0.1:{2};
    root {3};
    location / {{
      if ($request_method = POST) {{ return 204; }}
    }}
  }}
}}
)",
                     user, folder.string(), port, root.string());
}

}  // namespace

WebServer::WebServer(const std::filesystem::path& root) {
  // An array, not a pointer to a literal, as mkdtemp writes the final name into it.
  char pattern[] = "/tmp/tarvex-nginx-XXXXXX";
  if (!::mkdtemp(pattern)) throw Error("Cannot make a folder for the web server.");
  m_Folder = pattern;
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    if (Start(root)) return;
  }
  // Read before the folder goes. The removal is done here because a constructor that throws gets
  // no destructor call.
  const std::optional<Bytes> log = TryReadAllBytes(m_Folder / "error.log");
  const std::string text = log ? std::string(AsText(*log)) : std::string();
  std::filesystem::remove_all(m_Folder);
  throw Error("nginx did not start:\n" + text);
}

WebServer::~WebServer() {
  Stop();
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_Folder, ignored);
}

bool WebServer::Start(const std::filesystem::path& root) {
  m_Port = FreePort();
  WriteAllText(m_Folder / "nginx.conf", Configuration(m_Folder, std::filesystem::absolute(root), m_Port));
  WriteAllText(m_Folder / "access.log", "");
  std::vector<std::string> words{"nginx",
                                 "-p",
                                 m_Folder.string(),
                                 "-e",
                                 (m_Folder / "error.log").string(),
                                 "-c",
                                 (m_Folder / "nginx.conf").string()};
  // These pointers lead into `words`, which must stay unchanged until the spawn has returned.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    throw Error("Cannot start nginx: is it installed?");
  }
  m_Pid = pid;
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // The child has exited and is now reaped, so its id is cleared: the system may give it to
    // another process, which Stop must not signal.
    if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
      m_Pid = 0;
      return false;
    }
    if (Accepts(m_Port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Still running but not answering; it is ended before the next attempt overwrites its
  // configuration.
  Stop();
  return false;
}

void WebServer::Stop() {
  if (m_Pid == 0) return;
  ::kill(m_Pid, SIGTERM);
  int status = 0;
  // Waits until nginx is gone, so the destructor does not remove the folder under it. A signal can
  // interrupt the wait, which is then repeated.
  while (::waitpid(m_Pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_Pid = 0;
}

std::string WebServer::Url() const { return fmt::format("http://127.0.0.1:{}", m_Port); }

std::vector<std::string> WebServer::Targets() const {
  std::vector<std::string> targets;
  std::ifstream log(m_Folder / "access.log");
  for (std::string line; std::getline(log, line);) {
    // "GET /res/a" gives "/res/a"; lines of other methods, such as POST, are skipped.
    if (line.starts_with("GET ")) targets.push_back(line.substr(4));
  }
  return targets;
}

// nginx appends, so the next request goes to the start of the emptied file.
void WebServer::ClearLog() { std::filesystem::resize_file(m_Folder / "access.log", 0); }

}  // namespace tarvex::bench
