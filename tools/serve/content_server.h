#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvex::serve {

struct Request {
  // The name's case does not matter; empty when the header is absent.
  std::string Header(const std::string& name) const;

  std::string method;
  // "/a/b.dat", "t=1", and both as they were sent: "/a/b.dat?t=1".
  std::string path;
  std::string query;
  std::string target;
  // By lower-case name.
  std::map<std::string, std::string> headers;
  std::string body;
};

struct Reply {
  int status = 200;
  std::string body;
  std::map<std::string, std::string> headers;
};

// Something that goes wrong with the answers to matching requests. The kinds can be combined.
struct Fault {
  // Requests whose target contains this text; empty for all.
  std::string match;
  // How many requests it hits; below 0, all.
  int times = -1;

  // Answers with this status instead.
  int status = 0;
  // Changes the body's last byte.
  bool corrupt = false;
  // Answers a range request with 200 and the whole body.
  bool ignoreRange = false;
  // After so many bytes of the body: falls silent until ClearFaults, or drops the connection.
  std::optional<std::int64_t> stallAfter;
  std::optional<std::int64_t> dropAfter;
  // Above 0, throttles.
  std::int64_t bytesPerSecond = 0;
  // Gives no length, and after the body sends zero bytes until the client goes away.
  bool endless = false;
};

// Serves a folder over HTTP on loopback, with ranges, from construction to destruction. A POST that no route answers is
// a client's report: it is logged and answered 204. Any thread may call.
class ContentServer {
 public:
  // Runs on a server thread.
  using Handler = std::function<Reply(const Request&)>;

  // An empty `root` serves routes only; port 0 is any free one. Throws std::runtime_error when the port is taken.
  // Without `keep_alive` each answer closes its connection; with it a connection that has been idle for two seconds
  // is closed, and destruction waits for that.
  explicit ContentServer(std::filesystem::path root = {}, int port = 0, bool keep_alive = false);
  ~ContentServer();

  int Port() const;
  // "http://127.0.0.1:port" followed by `path`, which starts with a slash or is empty.
  std::string Url(const std::string& path = {}) const;

  // Answers GET and POST for exactly this path, before any file and in place of an earlier route.
  void Route(const std::string& path, Handler handler);
  void Route(const std::string& path, std::string body, int status = 200);
  // The earliest matching fault that is not used up applies.
  void Inject(Fault fault);
  void ClearFaults();

  // The log, in order of arrival. Targets and Count take the requests whose target contains `match`.
  std::vector<Request> Requests() const;
  std::vector<std::string> Targets(const std::string& match = {}) const;
  int Count(const std::string& match = {}) const;
  void ClearLog();
  // Sends requests to `listener`, on server threads, instead of keeping them.
  void LogTo(std::function<void(const Request&)> listener);

 private:
  struct State;
  std::unique_ptr<State> m_State;
};

}  // namespace tarvex::serve
