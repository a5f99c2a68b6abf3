/*
 * Runs the HTTP client against servers on loopback and local files, covering whole answers,
 * streamed ones, limits, aborts, ranges, compression and connection reuse. The fixture's server
 * answers from routes or from files under its root, spoils answers through injected faults and
 * logs what it was asked. Requests are finished by running frames until they are done, and chunk
 * handlers and completions are delivered in those frames. A BodyWriter is different: it is fed on
 * the fetching thread, without waiting for a frame. The last tests turn to the content server
 * itself.
 */
#include "platform/io/http.h"

#include <fmt/core.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>

#include "platform/core/routine.h"
#include "platform/io/compression.h"
#include "platform/io/crypto.h"
#include "platform/io/file.h"
#include "serve/content_server.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

class Http : public ::testing::Test {
 protected:
  // A request must not be done when it is handed over. Even one that fails at once, such as an
  // empty address, reports that only in a later frame.
  static HttpResponse Finish(const std::shared_ptr<WebRequest>& request) {
    EXPECT_FALSE(request->IsDone());
    EXPECT_TRUE(RunUntil([&] { return request->IsDone(); }));
    return request->Response();
  }
  static HttpResponse Fetch(HttpRequest request) { return Finish(WebRequest::Send(std::move(request))); }
  HttpRequest Get(const std::string& path, HttpFields headers = {}) const {
    return {.url = server.Url(path), .headers = std::move(headers)};
  }

  // Declared before the server whose root lies in it, so the folder is made first and removed
  // last.
  TempDir dir;
  serve::ContentServer server{dir / "root"};
};

TEST_F(Http, GetsPostsAndFollowsRedirects) {
  server.Route("/old", [](const serve::Request&) { return serve::Reply{302, "moved", {{"Location", "/new?x=1"}}}; });
  // Echoes the method, the body and the content type, so the tests can read from the answer what
  // was really sent. After the redirect that is "GET " with no body.
  server.Route("/new", [](const serve::Request& request) {
    return serve::Reply{200, request.method + " " + request.body, {{"X-Type", request.Header("content-type")}}};
  });
  EXPECT_EQ(Fetch(Get("/old")).Text(), "GET ");
  EXPECT_THAT(server.Targets(), ElementsAre("/old", "/new?x=1"));

  // A space becomes %20, the & inside a value %26, and é its two UTF-8 bytes. The header is found
  // below whatever its case.
  const HttpResponse posted = Fetch(HttpRequest::PostForm(server.Url("/new"), {{"a b", "1&2"}, {"c", "é"}}));
  EXPECT_EQ(posted.Text(), "POST a%20b=1%262&c=%C3%A9");
  EXPECT_EQ(posted.Header("x-type"), kFormContentType);
  EXPECT_EQ(Fetch(HttpRequest::Post(server.Url("/new"), {}, "text/plain")).Text(), "POST ");
  // A plus decodes to a space, while the invalid %zz and the cut-off %4 stay as they are.
  EXPECT_EQ(UrlDecode("a+b%26%zz%4"), "a b&%zz%4");
}

TEST_F(Http, TellsFailuresApart) {
  // Keeps a proxy named in the environment from answering in place of the loopback server.
  setenv("no_proxy", "*", 1);
  const HttpResponse missing = Fetch(Get("/missing"));
  EXPECT_TRUE(missing.IsHttpError());
  EXPECT_EQ(missing.error, "HTTP/1.1 404 Not Found");

  WriteAllText(dir / "root/slow", "0123456789");
  // Faults are used up in the order given, one request each: the first fetch hangs after three of
  // ten bytes until its 0.5 seconds run out, the second loses its connection there.
  server.Inject({.times = 1, .stallAfter = 3});
  server.Inject({.times = 1, .dropAfter = 3});
  EXPECT_EQ(Fetch(HttpRequest::Get(server.Url("/slow"), 0.5)).failure, HttpFailure::TimedOut);
  EXPECT_EQ(Fetch(Get("/slow")).failure, HttpFailure::Network);

  // This server is gone by the end of the statement, so nothing listens on its port any more.
  const std::string closed = serve::ContentServer().Url("/");
  // Cutting four characters removes "http", which leaves the same address under the ftp scheme.
  for (const std::string& url : {closed, std::string(), "ftp" + server.Url("/slow").substr(4)}) {
    EXPECT_EQ(Fetch(HttpRequest::Get(url)).failure, HttpFailure::Network) << url;
  }
  // The resolver refuses a name with an empty label without asking a server.
  EXPECT_EQ(Fetch(HttpRequest::Get("http://no..host/")).error, "Cannot resolve destination host");
  server.ClearLog();
  // A line break in a value would start a second header. The request has to fail before anything
  // is sent, which the empty log shows.
  EXPECT_TRUE(Fetch(Get("/slow", {{"A", "b\r\nInjected: c"}})).IsNetworkError());
  EXPECT_EQ(server.Count(), 0);
}

TEST_F(Http, GivesUpOnASilentServer) {
  server.Route("/silent", "body");
  // Holds back even the first byte, so one second without progress must be enough to end the
  // request.
  server.Inject({.stallAfter = 0});
  EXPECT_EQ(Fetch({.url = server.Url("/silent"), .stallSeconds = 1}).failure, HttpFailure::TimedOut);
}

// A hostile server must not grow the client without bound: an answer past the limit fails as soon as it passes it.
TEST_F(Http, CutsOffAWholeAnswerPastItsLimit) {
  server.Route("/endless", "start");
  server.Inject({.match = "/endless", .endless = true});
  // A gigabyte of zeros packs into a small answer, so the limit has to count inflated bytes, not
  // those received.
  server.Route("/bomb", [bomb = std::string(AsText(GzipOfZeros(kMiB << 10)))](const serve::Request&) {
    return serve::Reply{200, bomb, {{"Content-Encoding", "gzip"}}};
  });
  WriteAllText(dir / "root/ten", "0123456789");
  const std::string too_long = fmt::format("The answer is longer than the limit of {} bytes", kDefaultMaxBodyBytes);
  for (const std::string path : {"/endless", "/bomb"}) {
    const HttpResponse response = Fetch(Get(path));
    EXPECT_TRUE(response.IsNetworkError()) << path;
    EXPECT_EQ(response.error, too_long) << path;
    EXPECT_TRUE(response.body.empty()) << path;
  }
  RecordProperty("peak_resident_mib", std::to_string(PeakResidentBytes() / kMiB));
  // Measured after both answers, so buffering either of them far past the limit would show here.
  EXPECT_LT(PeakResidentBytes(), kResidentBound);

  HttpRequest exact = Get("/ten");
  // The limit itself is still allowed: ten bytes pass at 10 and fail at 9. Zero does not mean an
  // empty body but lets the answer through.
  exact.maxBodyBytes = 10;
  EXPECT_EQ(Fetch(exact).Text(), "0123456789");
  exact.maxBodyBytes = 9;
  EXPECT_EQ(Fetch(exact).error, "The answer is longer than the limit of 9 bytes");
  exact.maxBodyBytes = 0;
  EXPECT_TRUE(Fetch(exact).Succeeded());
  // The device's own files are not answers of a server.
  EXPECT_TRUE(Fetch({.url = "file://" + dir / "root/ten", .maxBodyBytes = 1}).Succeeded());
}

TEST_F(Http, StreamsInBoundedStepsAndHoldsTheServerBack) {
  const Bytes content = SecureRandomBytes(12 << 20);
  WriteAllBytes(dir / "root/big", content);
  for (const std::string& url : {server.Url("/big"), "file://" + dir / "root/big"}) {
    Bytes received;
    // The handler captures the variable that this very statement sets. That works because no chunk
    // is delivered before Stream has returned.
    std::shared_ptr<WebRequest> request = WebRequest::Stream(HttpRequest::Get(url), [&](ByteView chunk) {
      received.insert(received.end(), chunk.begin(), chunk.end());
      EXPECT_LE(chunk.size(), WebRequest::kMaxChunk);
      EXPECT_EQ(request->Response().status, 200);
      // The count already includes the chunk being handed over.
      EXPECT_EQ(request->DownloadedBytes(), std::ssize(received));
    });
    // A long frame, in which loopback could deliver everything.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    StepFrames();
    // Of the 12 MiB at most 2 may arrive in this step, however much time the network had; the rest
    // has to wait.
    EXPECT_LE(received.size(), 2u << 20);
    EXPECT_TRUE(Finish(request).Succeeded());
    EXPECT_TRUE(received == content);
  }
}

// A writer takes the body on the fetching thread as it arrives, so that none of it waits for a frame.
TEST_F(Http, StreamsIntoAWriterWithoutWaitingForFrames) {
  class Collector final : public BodyWriter {
   public:
    // Throwing is how a writer refuses bytes: the request then fails with the exception's text as
    // its error.
    void Write(int status, ByteView bytes) override {
      if (MainThread::IsCurrent()) onMainThread = true;
      if (failure) throw IoError(failure);
      statuses.insert(status);
      received.insert(received.end(), bytes.begin(), bytes.end());
      // Grows last, after the bytes are stored. The test polls this atomic from another thread,
      // and once it sees the full length it may also read the plain members.
      length += std::ssize(bytes);
    }
    std::atomic<std::int64_t> length = 0;
    const char* failure = nullptr;
    bool onMainThread = false;
    std::set<int> statuses;
    Bytes received;
  };
  const Bytes content = SecureRandomBytes(12 << 20);
  WriteAllBytes(dir / "root/big", content);
  server.Route("/gone", "a page", 404);
  for (const std::string& url : {server.Url("/big"), "file://" + dir / "root/big"}) {
    SCOPED_TRACE(url);
    const auto writer = std::make_shared<Collector>();
    std::int64_t told = 0;
    // Taken at completion, to show that all progress had been reported by then and none came
    // after.
    std::int64_t told_when_done = -1;
    const auto request = WebRequest::Stream(
        HttpRequest::Get(url), writer, [&](std::int64_t count) { told += count; },
        [&](WebRequest&) { told_when_done = told; });
    if (!url.starts_with("file:")) {
      // No frame runs meanwhile.
      for (int i = 0; i < 2000 * kSlowdown && writer->length < std::ssize(content); ++i) {
        // Up to 2000 turns of 10 ms, so 20 seconds times kSlowdown, before the length check fails.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_EQ(writer->length, std::ssize(content));
      EXPECT_FALSE(writer->onMainThread);
    }
    // Although all bytes may have arrived, the request is not done until a frame has run.
    EXPECT_TRUE(Finish(request).Succeeded());
    EXPECT_TRUE(writer->received == content);
    EXPECT_EQ(told_when_done, std::ssize(content));
    EXPECT_EQ(request->DownloadedBytes(), std::ssize(content));
    EXPECT_THAT(writer->statuses, ElementsAre(200));
  }

  const auto writer = std::make_shared<Collector>();
  std::int64_t told = 0;
  const auto count = [&](std::int64_t bytes) { told += bytes; };
  // The page that comes with a 404 is not content: the writer gets none of it, and only the status
  // tells.
  EXPECT_EQ(Finish(WebRequest::Stream(Get("/gone"), writer, count)).status, 404);
  EXPECT_TRUE(writer->received.empty());
  writer->failure = "Disk full";
  for (const std::string& url : {server.Url("/big"), "file://" + dir / "root/big"}) {
    const HttpResponse response = Finish(WebRequest::Stream(HttpRequest::Get(url), writer, count));
    EXPECT_TRUE(response.IsNetworkError());
    EXPECT_EQ(response.error, "Disk full");
  }
  // Shared by the 404 and both failed writes: bytes that no writer has taken are not reported as
  // progress.
  EXPECT_EQ(told, 0);
}

TEST_F(Http, NoHandlerRunsAfterAnAbortAndNoChunkForAnErrorStatus) {
  WriteAllBytes(dir / "root/big", Bytes(1 << 20));
  int chunks = 0;
  int completions = 0;
  const auto count_completion = [&](WebRequest&) { ++completions; };
  // The handler aborts its own request at the first chunk. The request still ends, as Aborted, but
  // neither another chunk nor the completion follows.
  std::shared_ptr<WebRequest> request = WebRequest::Stream(
      Get("/big"), [&](ByteView) { ++chunks, request->Abort(); }, count_completion);
  EXPECT_EQ(Finish(request).failure, HttpFailure::Aborted);
  EXPECT_EQ(Finish(WebRequest::Stream(Get("/missing"), [&](ByteView) { ++chunks; })).status, 404);
  // One chunk came before the abort and none from the 404.
  EXPECT_EQ(chunks, 1);
  EXPECT_EQ(completions, 0);

  // An exception from a handler fails the request with its text, and unlike an abort it still runs
  // the completion.
  const auto fail = [](ByteView) { throw IoError("Disk full"); };
  EXPECT_EQ(Finish(WebRequest::Stream(Get("/big"), fail, count_completion)).error, "Disk full");
  EXPECT_EQ(completions, 1);
}

TEST_F(Http, ServerAndLocalAddressesAgreeOnRanges) {
  // The name holds a literal %41. The server's address escapes the percent sign as %25 and must be
  // decoded just once, or the name would become "a A.txt"; the two local addresses carry the name
  // as it is.
  WriteAllText(dir / "root/a %41.txt", "0123456789");
  ZipWriter package;
  package.Add("assets/a.txt", ToBytes("0123456789"));
  package.Save(dir / "app.zip");
  for (const std::string& url : {server.Url("/a %2541.txt"), "file:///" + dir / "root/a %41.txt",
                                 "jar:file://" + dir / "app.zip!/assets/a.txt"}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(Fetch({.url = url}).Text(), "0123456789");
    // Offsets start at zero and both ends count: 7- gives "789" of the ten bytes, 1-2 gives "12",
    // and 10- starts just past the end, hence 416.
    const HttpResponse rest = Fetch({.url = url, .headers = {{"Range", "bytes=7-"}}});
    EXPECT_EQ(rest.status, 206);
    EXPECT_EQ(rest.Text(), "789");
    EXPECT_EQ(SendBlocking({.url = url, .headers = {{"Range", "bytes=1-2"}}}).Text(), "12");
    EXPECT_EQ(Fetch({.url = url, .headers = {{"Range", "bytes=10-"}}}).status, 416);
    EXPECT_NE(Fetch({.url = url + "x"}).error, "");
  }
}

TEST_F(Http, InflatesOnlyWhatIsMarkedAndOnlyWhenAsked) {
  const Bytes packed = Gzip(AsBytes("plain"));
  // Served without a Content-Encoding, so it must arrive packed even when the caller asks for
  // gzip.
  WriteAllBytes(dir / "root/stored.gz", packed);
  server.Route("/marked", [&](const serve::Request&) {
    return serve::Reply{200, std::string(AsText(packed)), {{"Content-Encoding", "gzip"}}};
  });
  EXPECT_EQ(Fetch(Get("/marked")).Text(), "plain");
  // The client does not offer gzip by itself; it inflated the answer because of the header on it.
  EXPECT_EQ(server.Requests().back().Header("Accept-Encoding"), "");
  EXPECT_EQ(Fetch({.url = server.Url("/marked"), .decodeContent = false}).body, packed);
  EXPECT_EQ(Fetch(Get("/stored.gz", {{"Accept-Encoding", "gzip"}})).body, packed);
}

// Takes the address by value, since the coroutine goes on after the caller's temporaries are gone.
// The string behind the pointer has to outlive the routine.
Routine Await(std::string url, std::string* text) {
  const auto request = WebRequest::Send(HttpRequest::Get(url));
  co_await request;
  *text = request->Response().Text();
}

TEST_F(Http, CanBeAwaitedAndLeftRunningAtShutdown) {
  server.Route("/hello", "world");
  server.Route("/never", "x");
  server.Inject({.match = "never", .stallAfter = 0});
  // Nobody keeps or finishes this request. It is still waiting for its first byte when the test
  // ends, and tearing down must cope with that.
  WebRequest::Send(Get("/never"));
  std::string text;
  RoutineHandle::Start(Await(server.Url("/hello"), &text));
  EXPECT_TRUE(RunUntil([&] { return text == "world"; }));
}

// A server that keeps every connection open and answers each request on it, counting the connections it accepted.
class KeptAliveServer {
 public:
  KeptAliveServer() {
    m_Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system choose a free one, which getsockname then reads back.
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t length = sizeof(address);
    if (bind(m_Listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_Listener, 16) != 0 ||
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("Cannot listen.");
    }
    m_Port = ntohs(address.sin_port);
    // Started last, because the thread uses the listener as soon as it runs.
    m_Thread = std::thread([this] { Serve(); });
  }
  // The thread must have ended before the listener is closed, as it polls that socket until it
  // sees the flag.
  ~KeptAliveServer() {
    m_Stopping = true;
    m_Thread.join();
    close(m_Listener);
  }
  std::string Url() const { return fmt::format("http://127.0.0.1:{}/kept", m_Port); }
  int Accepted() const { return m_Accepted; }

 private:
  void Serve() {
    // Both lists share their indices: entry 0 is the listener with an unused string, and each
    // connection keeps its unfinished request text at its own index. They must grow and shrink
    // together.
    std::vector<pollfd> sockets{{m_Listener, POLLIN, 0}};
    std::vector<std::string> pending(1);
    while (!m_Stopping) {
      // Waking every 20 ms bounds how long the destructor waits for the stop flag to be seen.
      if (poll(sockets.data(), sockets.size(), 20) <= 0) continue;
      // Runs backwards so that erasing an entry moves only those already visited. The listener
      // comes last, and a connection it adds is not looked at until poll has filled in its events.
      for (std::size_t i = sockets.size(); i-- > 0;) {
        if (!(sockets[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (i == 0) {
          sockets.push_back({accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC), POLLIN, 0});
          pending.emplace_back();
          ++m_Accepted;
          continue;
        }
        char buffer[4096];
        const ssize_t got = read(sockets[i].fd, buffer, sizeof(buffer));
        if (got <= 0) {
          close(sockets[i].fd);
          sockets.erase(sockets.begin() + static_cast<std::ptrdiff_t>(i));
          pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
        pending[i].append(buffer, static_cast<std::size_t>(got));
        // One read may bring part of a request or several. Each blank line ends one, as these
        // requests have no body, and what follows it is kept for the next round.
        for (std::size_t end; (end = pending[i].find("\r\n\r\n")) != std::string::npos;) {
          pending[i].erase(0, end + 4);
          constexpr std::string_view kAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
          if (write(sockets[i].fd, kAnswer.data(), kAnswer.size()) != std::ssize(kAnswer)) break;
        }
      }
    }
    // Starts at 1 because the destructor closes the listener.
    for (std::size_t i = 1; i < sockets.size(); ++i) close(sockets[i].fd);
  }

  int m_Listener = -1;
  int m_Port = 0;
  std::atomic<int> m_Accepted = 0;
  std::atomic<bool> m_Stopping = false;
  std::thread m_Thread;
};

// Transfers one after another to a server that keeps its connections open share one connection.
TEST_F(Http, ReusesAConnectionTheServerKeepsOpen) {
  const KeptAliveServer kept;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Fetch(HttpRequest::Get(kept.Url())).Text(), "ok");
  EXPECT_EQ(kept.Accepted(), 1);
}

// Asked to, the tools' content server answers request after request on one connection; otherwise it closes each.
TEST_F(Http, TheServerKeepsAConnectionAliveWhenAsked) {
  WriteAllText(dir / "root/file", "ab");
  for (const bool keep_alive : {false, true}) {
    const serve::ContentServer content(dir / "root", 0, keep_alive);
    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address{.sin_family = AF_INET,
                              .sin_port = htons(static_cast<std::uint16_t>(content.Port())),
                              .sin_addr = {htonl(INADDR_LOOPBACK)},
                              .sin_zero = {}};
    ASSERT_EQ(connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    int answers = 0;
    for (int i = 0; i < 2; ++i) {
      constexpr std::string_view kRequest = "GET /file HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
      // The server may have closed the connection after its first answer. Without MSG_NOSIGNAL,
      // sending would then raise SIGPIPE and end the whole test program.
      if (send(connection, kRequest.data(), kRequest.size(), MSG_NOSIGNAL) != std::ssize(kRequest)) break;
      std::string answer;
      char buffer[4096];
      // Reads until the two-byte body follows the blank line. A closed connection ends the loop
      // with an incomplete answer, which leaves the count at one.
      for (ssize_t got; !answer.ends_with("\r\n\r\nab") && (got = read(connection, buffer, sizeof(buffer))) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(got));
      }
      if (!answer.ends_with("\r\n\r\nab")) break;
      ++answers;
    }
    close(connection);
    EXPECT_EQ(answers, keep_alive ? 2 : 1);
  }
}

TEST_F(Http, TheServerStaysInItsFolderAndInjectsFaultsInOrder) {
  WriteAllText(dir / "secret", "secret");
  WriteAllText(dir / "root/file", "ab");
  // Decodes to "../secret", a file that does exist above the root, so the 404 is a refusal and not
  // a plain miss.
  EXPECT_EQ(Fetch(Get("/%2e%2e%2fsecret")).status, 404);
  // A port that is taken says so.
  EXPECT_THAT([&] { serve::ContentServer taken({}, server.Port()); },
              ThrowsMessage<std::runtime_error>(HasSubstr("Address already in use")));

  server.Inject({.match = "file", .times = 1, .status = 500});
  // The second fetch asks from byte 1 but gets both bytes, the last one with its bits flipped.
  // With both faults used up, the third is answered normally.
  server.Inject({.match = "file", .times = 1, .corrupt = true, .ignoreRange = true, .bytesPerSecond = 50});
  EXPECT_EQ(Fetch(Get("/file")).status, 500);
  EXPECT_THAT(Fetch(Get("/file", {{"Range", "bytes=1-"}})).body, ElementsAre('a', 'b' ^ 0xFF));
  EXPECT_EQ(Fetch(Get("/file")).Text(), "ab");
}

}  // namespace
}  // namespace tarvex::testing
