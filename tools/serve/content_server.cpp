#include "serve/content_server.h"

#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/text.h"
#include "platform/io/file.h"

namespace tarvex::serve {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr std::int64_t kPieceBytes = 65536;
// A stalled answer keeps its thread, and so does a connection kept alive: enough for a client's download agents.
constexpr std::size_t kThreads = 16;
constexpr std::size_t kKeepAliveThreads = 64;
constexpr std::size_t kKeepAliveRequests = 100000;
constexpr int kKeepAliveSeconds = 2;

// The part of a file or of a route's text that one answer carries.
struct Body {
  std::shared_ptr<Stream> source;
  std::int64_t first = 0;
  std::int64_t length = 0;
};

Request ToRequest(const httplib::Request& raw, std::string body) {
  Request request{raw.method, raw.path, {}, raw.target, {}, std::move(body)};
  if (const std::size_t mark = raw.target.find('?'); mark != raw.target.npos)
    request.query = raw.target.substr(mark + 1);
  for (const auto& [name, value] : raw.headers) request.headers[ToLower(name)] = value;
  return request;
}

// Narrows a whole body to the requested range, where -1 is an open end.
void ApplyRange(httplib::Range range, Body& body, httplib::Response& response) {
  const std::int64_t total = body.length;
  const bool is_suffix = range.first < 0;
  const std::int64_t first = is_suffix ? std::max<std::int64_t>(0, total - range.second) : range.first;
  const std::int64_t last = is_suffix || range.second < 0 ? total - 1 : std::min<std::int64_t>(range.second, total - 1);
  const bool fits = first <= last;
  const std::string span = fits ? std::to_string(first) + "-" + std::to_string(last) : "*";
  response.status = fits ? 206 : 416;
  response.set_header("Content-Range", "bytes " + span + "/" + std::to_string(total));
  body.first = first;
  body.length = fits ? last - first + 1 : 0;
}

}  // namespace

std::string Request::Header(const std::string& name) const {
  const auto found = headers.find(ToLower(name));
  return found == headers.end() ? std::string() : found->second;
}

struct ContentServer::State {
  // What was in force when a request arrived.
  struct Plan {
    Fault fault;
    Handler route;
    int faultEra = 0;
  };

  Plan Admit(const Request& request) {
    const std::lock_guard lock(mutex);
    if (listener) {
      listener(request);
    } else {
      log.push_back(request);
    }
    Plan plan{.faultEra = faultEra};
    if (const auto route = routes.find(request.path); route != routes.end()) plan.route = route->second;
    for (Fault& fault : faults) {
      if (fault.times == 0 || !Contains(request.target, fault.match)) continue;
      if (fault.times > 0) --fault.times;
      plan.fault = fault;
      break;
    }
    return plan;
  }

  std::shared_ptr<Stream> OpenFile(const Request& request) const {
    const std::string_view name = Trim(request.path, "/");
    if (root.empty() || !IsContainedPath(name) || !FileExists(root / name)) return nullptr;
    return std::make_shared<File>(root / name, FileMode::Read);
  }

  void Answer(const httplib::Request& raw, std::string posted, httplib::Response& response) {
    // Left in place, the library would cut ranges out of error pages and faults too.
    const httplib::Ranges ranges = std::exchange(const_cast<httplib::Request&>(raw).ranges, {});
    const Request request = ToRequest(raw, std::move(posted));
    const Plan plan = Admit(request);

    Reply reply;
    Body body;
    if (plan.fault.status != 0) {
      reply = {plan.fault.status, "Injected fault"};
    } else if (plan.route) {
      reply = plan.route(request);
    } else if (request.method == "POST") {
      // A client's reports, such as the used-asset lists: kept in the log, and nothing to answer.
      reply = {204, ""};
    } else if (body.source = OpenFile(request); !body.source) {
      reply = {404, "Not found"};
    }
    if (!body.source) body.source = std::make_shared<MemoryStream>(ToBytes(reply.body));
    body.length = body.source->Length();
    response.status = reply.status;
    if (reply.status == 200 && ranges.size() == 1 && !plan.fault.ignoreRange) ApplyRange(ranges[0], body, response);

    const auto type = reply.headers.extract("Content-Type");
    for (const auto& [name, value] : reply.headers) response.set_header(name, value);
    if (plan.fault.endless) {
      return response.set_chunked_content_provider(
          type ? type.mapped() : "application/octet-stream",
          [this, body](std::size_t sent, httplib::DataSink& sink) { return SendEndlessly(body, sent, sink); });
    }
    if (body.length == 0) return;
    response.set_content_provider(static_cast<std::size_t>(body.length),
                                  type ? type.mapped() : "application/octet-stream",
                                  [this, body, plan](std::size_t sent, std::size_t, httplib::DataSink& sink) {
                                    return SendPiece(body, plan, static_cast<std::int64_t>(sent), sink);
                                  });
  }

  // False ends the connection.
  bool SendPiece(const Body& body, const Plan& plan, std::int64_t sent, httplib::DataSink& sink) {
    const Fault& fault = plan.fault;
    if (sent == fault.dropAfter) return false;
    if (sent == fault.stallAfter && !Stall(plan.faultEra, sink)) return false;

    std::int64_t count = std::min(kPieceBytes, body.length - sent);
    for (const auto& stop : {fault.stallAfter, fault.dropAfter}) {
      if (stop > sent) count = std::min(count, *stop - sent);
    }
    if (fault.bytesPerSecond > 0) {
      count = std::min(count, fault.bytesPerSecond / 100 + 1);
      std::this_thread::sleep_for(std::chrono::microseconds(count * 1'000'000 / fault.bytesPerSecond));
    }

    std::array<std::uint8_t, kPieceBytes> buffer;
    const std::span piece(buffer.data(), static_cast<std::size_t>(count));
    body.source->SetPosition(body.first + sent);
    if (body.source->Read(piece) != piece.size()) return false;
    if (fault.corrupt && sent + count == body.length) piece.back() ^= 0xFF;
    return sink.write(AsText(piece).data(), piece.size());
  }

  bool SendEndlessly(const Body& body, std::size_t sent, httplib::DataSink& sink) {
    if (const std::lock_guard lock(mutex); stopping) return false;
    std::array<std::uint8_t, kPieceBytes> buffer{};
    std::size_t count = buffer.size();
    if (std::cmp_less(sent, body.length)) {
      count =
          static_cast<std::size_t>(std::min<std::int64_t>(kPieceBytes, body.length - static_cast<std::int64_t>(sent)));
      body.source->SetPosition(static_cast<std::int64_t>(sent));
      if (body.source->Read(std::span(buffer.data(), count)) != count) return false;
    }
    return sink.write(AsText(std::span(buffer.data(), count)).data(), count);
  }

  // True when the answer is to go on.
  bool Stall(int era, httplib::DataSink& sink) {
    std::unique_lock lock(mutex);
    while (era == faultEra && !stopping) {
      if (!sink.is_writable()) return false;
      changed.wait_for(lock, std::chrono::milliseconds(20));
    }
    return !stopping;
  }

  std::filesystem::path root;
  int port = 0;
  httplib::Server server;
  std::thread thread;

  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, Handler> routes;
  std::vector<Fault> faults;
  std::vector<Request> log;
  std::function<void(const Request&)> listener;
  int faultEra = 0;
  bool stopping = false;
};

ContentServer::ContentServer(std::filesystem::path root, int port, bool keep_alive)
    : m_State(std::make_unique<State>()) {
  State& state = *m_State;
  httplib::Server& server = state.server;
  state.root = std::move(root);
  server.new_task_queue = [keep_alive] { return new httplib::ThreadPool(keep_alive ? kKeepAliveThreads : kThreads); };
  // The library cannot stop while an idle connection is kept alive, so it stops only after the connection's time-out.
  server.set_keep_alive_max_count(keep_alive ? kKeepAliveRequests : 1);
  if (keep_alive) server.set_keep_alive_timeout(kKeepAliveSeconds);
  server.set_write_timeout(60);
  server.set_tcp_nodelay(true);
  server.Get(".*",
             [&state](const httplib::Request& raw, httplib::Response& response) { state.Answer(raw, {}, response); });
  server.Post(".*",
              [&state](const httplib::Request& raw, httplib::Response& response, const httplib::ContentReader& read) {
                std::string posted;
                read([&](const char* data, std::size_t length) {
                  posted.append(data, length);
                  return true;
                });
                state.Answer(raw, std::move(posted), response);
              });

  // The library's own options would let two servers share a port, and its backlog of 5 delays bursts by a second.
  const auto listening = std::make_shared<int>();
  server.set_socket_options([listening](int socket) {
    const int on = 1;
    ::setsockopt(*listening = socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  });
  state.port = port == 0 ? server.bind_to_any_port(kLoopback) : server.bind_to_port(kLoopback, port) ? port : -1;
  // The library closes the socket after a failed bind, which leaves errno as the bind set it.
  if (state.port < 0) {
    throw std::runtime_error("Could not listen on port " + std::to_string(port) + ": " + std::strerror(errno) + ".");
  }
  ::listen(*listening, SOMAXCONN);

  state.thread = std::thread([&server] { server.listen_after_bind(); });
  // A stop that comes before this is lost.
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

ContentServer::~ContentServer() {
  {
    const std::lock_guard lock(m_State->mutex);
    m_State->stopping = true;
  }
  m_State->changed.notify_all();
  m_State->server.stop();
  m_State->thread.join();
}

int ContentServer::Port() const { return m_State->port; }

std::string ContentServer::Url(const std::string& path) const {
  return std::string("http://") + kLoopback + ":" + std::to_string(Port()) + path;
}

void ContentServer::Route(const std::string& path, Handler handler) {
  const std::lock_guard lock(m_State->mutex);
  m_State->routes[path] = std::move(handler);
}

void ContentServer::Route(const std::string& path, std::string body, int status) {
  Route(path, [reply = Reply{status, std::move(body)}](const Request&) { return reply; });
}

void ContentServer::Inject(Fault fault) {
  const std::lock_guard lock(m_State->mutex);
  m_State->faults.push_back(std::move(fault));
}

void ContentServer::ClearFaults() {
  const std::lock_guard lock(m_State->mutex);
  m_State->faults.clear();
  ++m_State->faultEra;
  m_State->changed.notify_all();
}

std::vector<Request> ContentServer::Requests() const {
  const std::lock_guard lock(m_State->mutex);
  return m_State->log;
}

std::vector<std::string> ContentServer::Targets(const std::string& match) const {
  const std::lock_guard lock(m_State->mutex);
  std::vector<std::string> targets;
  for (const Request& request : m_State->log) {
    if (Contains(request.target, match)) targets.push_back(request.target);
  }
  return targets;
}

int ContentServer::Count(const std::string& match) const { return static_cast<int>(Targets(match).size()); }

void ContentServer::ClearLog() {
  const std::lock_guard lock(m_State->mutex);
  m_State->log.clear();
}

void ContentServer::LogTo(std::function<void(const Request&)> listener) {
  const std::lock_guard lock(m_State->mutex);
  m_State->listener = std::move(listener);
}

}  // namespace tarvex::serve
