/*
 * Lets scripts fetch a world list and notices from a local HTTP server, and checks the JSON
 * handling, the callbacks and the server clock behind them. The fixture starts a server, a Lua
 * state and one provider; a test sets the server's answer, runs a request from Lua and steps
 * frames until its callback has fired. The answer stays in Lua globals, where the assertions read
 * it. The clock tests need none of this and move simulated time instead.
 */
#include <fmt/core.h>

#include <cstdlib>
#include <ctime>

#include "platform/reflection/type_registry.h"
#include "script_host/register_types.h"
#include "script_host/session/global_data_mgr.h"
#include "script_host/session/routine_provider.h"
#include "serve/content_server.h"
#include "support/script.h"
#include "support/support.h"

namespace tarvex::host {
namespace {

using namespace tarvex::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The id is inserted as raw JSON text, so a test can pass a number, a quoted string or something
// invalid.
std::string World(std::string_view id) {
  return fmt::format(R"({{"worldId": {}, "worldName": "North", "worldStatus": 2, "host": "10.0.0.1", "port": 9000,
                         "newStatus": true, "suggestStatus": false}})",
                     id);
}

std::string Answer(std::string_view token, std::string_view worlds) {
  return fmt::format(R"({{"status": 0, "authInfo": {{"token": {}}}, "worldList": [{}]}})", token, worlds);
}

class Session : public ::testing::Test {
 protected:
  // Runs a request of the script, whose callback is `done`, and leaves the answer in `result`.
  void Fetch(std::string_view call) {
    script.Set("url", server.Url("/list"));
    // `done` is local to this chunk, so the call has to be part of the same chunk. Tests pass
    // Lua's `error` as the callback that must not fire, which would raise if it did.
    script.Run(
        fmt::format("finished = false; local function done(value) result, finished = value, true end "
                    "Native.RoutineProvider.Instance:{}",
                    call));
    ASSERT_TRUE(RunUntil([&] { return script.Eval<bool>("finished"); }));
  }

  LogCapture log;
  serve::ContentServer server;
  Script script{&RegisterTypes};
  Ref<RoutineProvider> provider = SceneObject::Create("Start")->AddComponent<RoutineProvider>();
};

TEST_F(Session, AScriptFetchesTheWorldList) {
  // The ids probe the edges of the number range: 9007199254740993 is 2^53 + 1, which a double
  // can't hold; -5 becomes 0; the quoted "12" is read as 12; and 2^64 - 1 shows up as -1, because
  // Lua's integers are signed.
  server.Route("/list", Answer("\"T0K\"", World("9007199254740993") + "," + World("-5") + "," + World("\"12\"") + "," +
                                              World("18446744073709551615")));
  Fetch("CallRoutine(url .. '?v=1', '', done, error)");
  script.Run(R"(
    assert(#result == 4 and result[1].worldId == 9007199254740993 and result[2].worldId == 0)
    assert(result[3].worldId == 12 and result[4].worldId == -1)
    first, list = result[1], result
    assert(first.worldName == 'North' and first.host == '10.0.0.1' and first.port == 9000 and first.worldStatus == 2)
    assert(first.isNew and not first.isRecommend))");
  EXPECT_EQ(GlobalDataMgr::GetInstance()->Token(), "T0K");

  server.Route("/list", Answer("\"T0K\"", World("1")));
  Fetch("CallRoutine(url, 'user=a%20b', done)");
  // The second answer fills the same list object, yet the entry kept from the first one is
  // unchanged, so a script may hold either across a refresh.
  script.Run("assert(result == list and #list == 1 and first.worldId == 9007199254740993)");

  const std::vector<serve::Request> requests = server.Requests();
  // An empty body makes the request a GET. Any text makes it a POST, which sends the text as it
  // stands: %20 is not encoded again.
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].body, "user=a%20b");
  EXPECT_EQ(requests[1].Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(Session, ARefusedWorldListIsNilAndATransportFailureIsAnError) {
  server.Route("/list", R"({"status": 1})");
  Fetch("CallRoutine(url, '', done, error)");
  // A refusal by the server still arrives through the success callback, as nil.
  EXPECT_TRUE(script.Eval("result").IsNone());

  server.Route("/list", "", 503);
  // The callbacks are swapped here: now the failure callback has to fire, and the success one
  // would raise.
  Fetch("CallRoutine(url, '', error, done)");
  EXPECT_THAT(script.Eval<std::string>("result"), HasSubstr("503"));
  EXPECT_THAT(log.Errors(), ElementsAre(StartsWith("error:" + server.Url("/list") + "  HTTP/1.1 503")));
}

TEST_F(Session, NoTokenIsAnEmptyListAndAnUnreadableAnswerIsNone) {
  for (const char* token : {"null", "\"\""}) {
    const WorldList worlds = provider->ReceiveServerInfo(Answer(token, World("1")));
    // An answer without a token gives a list that exists but is empty, which differs from the null
    // returned for an unreadable answer.
    EXPECT_TRUE(worlds && worlds->empty()) << token;
  }
  EXPECT_EQ(provider->ReceiveServerInfo(""), nullptr);
  EXPECT_THAT(log.Errors(), ElementsAre());

  // In turn: no JSON at all, no token or list, a world without its fields, and an id that isn't a
  // number. Each is logged once.
  for (const std::string& bad : {std::string("<html>"), std::string(R"({"status": 0})"), Answer("\"T\"", "{}"),
                                 Answer("\"T\"", World("\"x\""))}) {
    EXPECT_EQ(provider->ReceiveServerInfo(bad), nullptr) << bad;
  }
  EXPECT_EQ(log.Errors().size(), 4u);
}

TEST_F(Session, AScriptFetchesTheNotices) {
  // The text stops inside the object on purpose; each use below closes it, either with the
  // opgameList field or without it.
  const std::string notice = R"([{"noticeId": "n1", "title": "维护", "littleTitle": "", "content": "Soon", "tag": 1,
    "isTop": true, "sort": 3, "startTime": 1700000000000, "endTime": 1700000000001, "opList": [4, 5])";
  server.Route("/list", notice + R"(, "opgameList": []}])");
  Fetch("DownloadNoticeJson(url, done)");
  script.Run(R"(
    local notice = result[1]
    assert(#result == 1 and notice.title == '维护' and notice.endTime == 1700000000001 and notice.opList[2] == 5))");

  server.Route("/list", "", 404);
  Fetch("DownloadNoticeJson(url, done)");
  // A failed download gives scripts an empty table, whereas a notice lacking a field gives nil and
  // a logged error.
  EXPECT_EQ(script.Eval<int>("#result"), 0);

  server.Route("/list", notice + "}]");
  Fetch("DownloadNoticeJson(url, done)");
  EXPECT_TRUE(script.Eval("result").IsNone());
  EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("opgameList")));
}

TEST_F(Session, TheFirstProviderStaysTheInstanceAndDelaysInGameTime) {
  SceneObject::Create("Second")->AddComponent<RoutineProvider>();
  EXPECT_EQ(RoutineProvider::Instance(), provider);
  script.Run("Native.RoutineProvider.Instance:DelayAndDo(1, function() due = true end)");
  Clock::SetTimeScale(0.5f);
  // At half speed a frame of 0.25 s is 0.125 s of game time: seven frames make 0.875 s, and the
  // eighth reaches the full second.
  StepFrames(7, 0.25);
  EXPECT_FALSE(script.Eval<bool>("due"));
  StepFrames(1, 0.25);
  EXPECT_TRUE(script.Eval<bool>("due"));
}

TEST(GlobalData, TheServerClockRunsOnForFiveSeconds) {
  GlobalDataMgr::SetServerTimeStamp(1'000'000);
  StepFrames(1, 2);
  EXPECT_EQ(GlobalDataMgr::ServerTimeStamp(), 1'002'000);
  StepFrames(1, 3);
  // Stamps are in milliseconds. Elapsed time is added only below five seconds; at 2 + 3 = 5 the
  // plain stamp comes back.
  EXPECT_EQ(GlobalDataMgr::ServerTimeStamp(), 1'000'000);
  Clock::SetUtcNow({Clock::UtcNow().ticks - 6 * DateTime::kTicksPerSecond});
  // Six seconds back from five elapsed leaves minus one, so the result lies one second before the
  // stamp.
  EXPECT_EQ(GlobalDataMgr::ServerTimeStamp(), 999'000);
}

TEST(GlobalData, ServerTimeIsLocalStandardTime) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  GlobalDataMgr::SetServerTimeStamp(1'688'212'800'999);  // noon UTC on a summer day
  // Summer time is left out: local clocks show 14:00 at this moment, but the string uses the
  // standard offset of one hour. The 999 ms are dropped.
  EXPECT_EQ(GlobalDataMgr::ServerTimeStr(), "2023-07-01 13:00:00");
  EXPECT_THROW(GlobalDataMgr::SetServerTimeStamp(std::numeric_limits<std::int64_t>::max()), Error);
  // A rejected stamp leaves the previous one in place.
  EXPECT_EQ(GlobalDataMgr::ServerTimeStamp(), 1'688'212'800'999);
}

}  // namespace
}  // namespace tarvex::host
