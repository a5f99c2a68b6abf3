/*
 * Drives the web request component and the download agent helper against a content server that
 * runs inside the test. The helper fixture records what the helper's events deliver: chunks,
 * reported lengths, and endings, whether completion or error. A test subscribes, starts a
 * download, runs frames until an ending is recorded, and then compares the record with the file's
 * known content and with the headers the server saw. The same checks run with bytes handed to
 * listeners and with bytes sent into a writer.
 */
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/download_component.h"
#include "resource_runtime/components/web_request_component.h"
#include "resource_runtime/config/resource_settings.h"
#include "resource_runtime/fixture/resource_fixture.h"

namespace tarvex::runtime {
namespace {

using namespace tarvex::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(WebRequestComponent, SendsEachKindOfRequestAndReportsItWithItsTag) {
  serve::ContentServer server;
  // The reply joins method and body, so one string shows both which verb was sent and how the body
  // was encoded.
  server.Route("/echo", [](const serve::Request& request) { return serve::Reply{200, request.method + request.body}; });
  ResourceFixture::CreateComponents();
  WebRequestComponent& web = *ResourceV2Entry::WebRequest();
  std::map<int, std::string> answers;
  web.OnWebRequest.Add([&](const WebRequestComponent::TaskPtr& task) {
    // Answers are keyed by the tag, as they may come in another order than the requests. An error
    // text would stand before the bytes and spoil the exact matches below.
    answers[task->UserData().As<int>()] = task->ErrorMsg + std::string(AsText(task->Bytes));
  });

  // The length is given because the second byte is zero: without it the string would end after one
  // byte.
  const std::string binary("\xff\0\xfe", 3);
  web.AddWebRequest(server.Url("/echo"), 1);
  web.AddWebRequest(server.Url("/echo"), ToBytes(binary), 2);
  web.AddWebRequest(server.Url("/echo"), HttpFields{{"a", "b&c"}}, 3);
  web.AddWebRequest(server.Url("/missing"), 4);
  ASSERT_TRUE(RunUntil([&] { return answers.size() == 4; }));
  EXPECT_EQ(answers[1], "GET");
  EXPECT_EQ(answers[2], "POST" + binary);
  // The ampersand inside the value must arrive escaped, or the form would read as two fields.
  EXPECT_EQ(answers[3], "POSTa=b%26c");
  EXPECT_THAT(answers[4], HasSubstr("404"));
}

// Keeps what it is given, as the agent's cache file would.
class Collector final : public BodyWriter {
 public:
  void Write(int, ByteView bytes) override {
    const std::lock_guard lock(mutex);
    text += AsText(bytes);
  }
  std::mutex mutex;
  std::string text;
};

class DownloadHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResourceFixture::CreateComponents();
    // The digits run 0, 1, 2 and on, up to 22221, which makes exactly 100,000 bytes. Unlike a
    // repeated letter, they betray a range that starts at the wrong offset.
    for (int i = 0; content.size() < 100'000; ++i) content += std::to_string(i);
    WriteTestFile(folder / "file", content);
  }
  void Subscribe() {
    helper.DownloadAgentHelperUpdateBytes.Add([this](ByteView chunk) {
      // With chunks of at most 16 KiB, the 80,000 bytes from offset 20,000 need five calls or
      // more.
      EXPECT_LE(chunk.size(), 16384u);
      received += AsText(chunk);
    });
    helper.DownloadAgentHelperWritten.Add([this](std::int64_t length) { written += length; });
    // Completions and errors share one list, so a second ending of either kind shows up as an
    // extra element.
    helper.DownloadAgentHelperComplete.Add([this](int length) { ends.push_back(std::to_string(length)); });
    helper.DownloadAgentHelperError.Add([this](const std::string& error) { ends.push_back(error); });
  }
  // With `writer`, the next download goes into it.
  void Download(const std::string& path, int from, std::optional<int> to = {}) {
    received.clear();
    ends.clear();
    written = 0;
    // The pointer a test sets merely switches this mode on. A new collector replaces it here, so
    // no text is left over from the download before.
    if (writer) {
      writer = std::make_shared<Collector>();
      helper.WriteInto(writer);
    }
    if (to) return helper.Download(server.Url(path), from, *to);
    from > 0 ? helper.Download(server.Url(path), from) : helper.Download(server.Url(path));
  }
  // What has come, whichever way.
  std::string Received() const {
    // In writer mode the listeners get lengths alone, and their sum must equal what the writer
    // holds. The text is read without the collector's lock, so call this after Finish.
    if (!writer) return received;
    EXPECT_EQ(written, std::ssize(writer->text));
    return writer->text;
  }
  void Finish() {
    // The comma operator polls the helper in every pass before looking for an ending. The further
    // Update below gives a repeated ending its chance to appear.
    EXPECT_TRUE(RunUntil([this] { return helper.Update(), !ends.empty(); }));
    helper.Update();
  }

  TempDir folder;
  serve::ContentServer server{folder.Path()};
  EngineWebRequestDownloadAgentHelper helper;
  std::string content, received;
  std::vector<std::string> ends;
  std::shared_ptr<Collector> writer;
  std::int64_t written = 0;
};

TEST_F(DownloadHelperTest, DeliversTheRangeWhetherOrNotTheServerHonoursIt) {
  Subscribe();
  ResourceSettings::SetDownloadRequestHeaderGzip(true);
  for (const bool into_writer : {false, true}) {
    if (into_writer) writer = std::make_shared<Collector>();
    for (const bool ignore_range : {false, true}) {
      SCOPED_TRACE(fmt::format("into a writer: {}, range ignored: {}", into_writer, ignore_range));
      // Two faults, because both downloads of this round must meet a server that ignores the
      // range. The helper then has to drop the bytes it did not ask for.
      server.Inject({.times = ignore_range ? 2 : 0, .ignoreRange = true});
      Download("/file", 20'000);
      Finish();
      EXPECT_TRUE(Received() == content.substr(20'000));
      EXPECT_EQ(received.empty(), into_writer);
      EXPECT_THAT(ends, ElementsAre(std::to_string(content.size() - 20'000)));
      EXPECT_EQ(server.Requests().back().Header("Range"), "bytes=20000-");
      EXPECT_EQ(server.Requests().back().Header("Accept-Encoding"), "gzip");

      // Both bounds are inclusive: 5 to 9 is five bytes, and the content begins with 0123456789.
      Download("/file", 5, 9);
      Finish();
      EXPECT_EQ(Received(), "56789");
    }
  }
}

TEST_F(DownloadHelperTest, NeedsListenersAndGivesNoBytesOfAnErrorPage) {
  // Nothing has subscribed yet, and the call itself must throw instead of starting a download.
  EXPECT_THROW(helper.Download(server.Url("/file")), framework::FrameworkException);
  Subscribe();
  server.Route("/gone", "a page", 404);
  for (const bool into_writer : {false, true}) {
    if (into_writer) writer = std::make_shared<Collector>();
    Download("/gone", 0);
    Finish();
    EXPECT_EQ(Received(), "");
    EXPECT_THAT(ends, ElementsAre(HasSubstr("404")));
  }
}

// The agent must hear of the end in the frame whose bytes complete the file, before the download manager's update, and
// not only when it next polls its helper.
TEST_F(DownloadHelperTest, ReportsTheEndWithoutBeingPolled) {
  Subscribe();
  std::size_t received_when_ended = 0;
  helper.DownloadAgentHelperComplete.Add([&](int) { received_when_ended = received.size(); });
  server.Route("/gone", "a page", 404);
  for (const std::string path : {"/file", "/gone"}) {
    received.clear();
    ends.clear();
    helper.Download(server.Url(path));
    // Unlike Finish, this wait does not call Update, so the ending has to come from the helper
    // itself. The single Update afterwards must not report it again.
    ASSERT_TRUE(RunUntil([this] { return !ends.empty(); }));
    EXPECT_EQ(ends.size(), 1u);
    helper.Update();
    EXPECT_EQ(ends.size(), 1u);
    if (path == "/file") {
      EXPECT_EQ(ends[0], std::to_string(content.size()));
      EXPECT_EQ(received_when_ended, content.size());
    } else {
      EXPECT_THAT(ends[0], HasSubstr("404"));
    }
  }
}

}  // namespace
}  // namespace tarvex::runtime
