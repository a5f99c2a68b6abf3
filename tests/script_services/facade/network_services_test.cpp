/*
 * Sends the facade's web requests to a local content server and checks both what the server
 * received and which Lua callback ran. Requests run as routines on a host component, so frames
 * must pass before an answer arrives, and destroying the host ends them. The server can be told to
 * drop or stall connections, which brings out the failure paths without a real network.
 */
#include "facade_fixture.h"
#include "platform/core/clock.h"
#include "platform/device/device.h"
#include "platform/scene/scene_object.h"
#include "script_host/session/routine_provider.h"
#include "serve/content_server.h"

namespace tarvex::services {
namespace {

using namespace tarvex::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class HttpServicesTest : public FacadeTest {
 protected:
  HttpServicesTest() {
    // Echoing the body lets a test read from the callback exactly what was sent.
    server.Route("/echo", [](const serve::Request& request) { return serve::Reply{200, request.body}; });
    server.Route("/gone", "not here", 404);
    script.Set("url", server.Url());
    script.Set("host", host);
    script.Run(R"(function ok(value) outcome = "ok " .. tostring(value) end
                  function failed(text) outcome = "failed " .. text end)");
  }
  // Clears the last outcome, runs the call and waits for a callback. The callbacks store text, so
  // even an answer of nil arrives as "ok nil" and can be told from no answer.
  std::string Outcome(std::string_view call) {
    script.Run("outcome = nil " + std::string(call));
    EXPECT_TRUE(Await("outcome ~= nil")) << call;
    return script.Eval<std::string>("tostring(outcome)");
  }

  serve::ContentServer server;
  Ref<host::RoutineProvider> host = SceneObject::Create("Host")->AddComponent<host::RoutineProvider>();
};

TEST_F(HttpServicesTest, AnErrorStatusIsUnreachableForTheProbeButAnAnswerForAPost) {
  // The probe puts the current time in its query, so the clock is fixed to make the address
  // predictable.
  Clock::SetUtcNow(DateTime::FromUnixSeconds(1'700'000'000));
  EXPECT_EQ(Outcome("LuaHelper.GetNetState(url .. '/echo', ok)"), "ok true");
  EXPECT_THAT(server.Targets(), ElementsAre("/echo?=1700000000"));
  // The same 404 means false to the probe, while the post below hands its text to the success
  // callback.
  EXPECT_EQ(Outcome("LuaHelper.GetNetState(url .. '/gone', ok)"), "ok false");
  EXPECT_EQ(Outcome("LuaHelper.SendPostRequest(url .. '/gone', '{}', ok, failed)"), "ok not here");
  EXPECT_EQ(server.Requests().back().Header("Content-Type"), "application/json");
}

TEST_F(HttpServicesTest, PostsSendTheirBodies) {
  const std::pair<const char*, const char*> cases[] = {
      {"SendPostRequest(url .. '/echo', '', ok, failed)", "ok nil"},
      {"SendHttpRequest(url .. '/echo', 'a=1&t=x==&a=2&flag', ok, failed)", "ok a=1&t=x%3D%3D&a=2&flag="},
      {"SendHttpRequestByKeyValue(url .. '/echo', {'a', 'b'}, {'1', '&'}, ok, failed)", "ok a=1&b=%26"},
      {"SendHttpRequestByKeyValue(url .. '/echo', {'a', 'b'}, {'1'}, ok, failed)", "ok nil"},
  };
  // An empty reply reaches the script as nil. A form pair splits at its first equals sign, so
  // t=x== has the value x==, sent as x%3D%3D; repeated keys keep their order and a bare flag gains
  // an equals sign. Key and value lists of unequal length give the same empty echo as an empty
  // body.
  for (const auto& [call, outcome] : cases) {
    EXPECT_EQ(Outcome(std::string("LuaHelper.") + call), outcome);
    EXPECT_EQ(server.Requests().back().method, "POST");
  }
}

TEST_F(HttpServicesTest, NetworkErrorsAreLoggedAndReachTheErrorCallback) {
  server.Inject({.dropAfter = 1});
  const LogCapture log;
  EXPECT_EQ(Outcome("LuaHelper.SendPostRequest(url .. '/echo', '[1, 2]', ok, failed)"),
            "failed PostRequest NetworkError");
  const std::string outcome = Outcome("LuaHelper.SendHttpRequest(url .. '/echo', 'a=1', ok, failed)");
  // SendPostRequest reports a fixed text, SendHttpRequest the logged error itself. The size is
  // asserted first because back() needs an entry.
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_EQ(outcome, "failed " + log.Errors().back());
}

TEST_F(HttpServicesTest, ARoutineWaitsToBeStartedOnceAndEndsWithItsHost) {
  script.Run("routine = LuaHelper.PostRequest(url .. '/echo', '[1]', ok, failed)");
  // A complete request in between gives the routine time to run; that /echo was not called shows
  // it waits for StartRoutine.
  EXPECT_EQ(Outcome("LuaHelper.GetNetState(url .. '/gone', ok)"), "ok false");
  EXPECT_EQ(server.Count("/echo"), 0);
  EXPECT_EQ(Outcome("host:StartRoutine(routine)"), "ok [1]");
  EXPECT_THAT(script.ErrorOf("host:StartRoutine(routine)"), HasSubstr("started already"));

  server.Inject({.stallAfter = 1});
  script.Run("outcome = nil LuaHelper.SendPostRequest(url .. '/echo', '[1]', ok, failed)");
  // The routine made the first /echo request, this is the second. Waiting for it ensures the host
  // is destroyed while the answer is still outstanding.
  ASSERT_TRUE(RunUntil([this] { return server.Count("/echo") == 2; }));
  host->DestroyImmediate();
  server.ClearFaults();
  StepFrames(10);
  // Even with the server answering again, neither callback may run once the host is gone.
  EXPECT_TRUE(script.Eval<bool>("outcome == nil"));
}

TEST_F(FacadeTest, AddressesAndTheDeviceId) {
  // Text shaped like a dotted address comes back as it is, even with parts above 255. The short
  // form 127.0.1 is resolved, its last part filling the last two bytes.
  EXPECT_EQ(script.Eval<std::string>("LuaHelper.GetRemoteIpByDomain('999.1.22.333')"), "999.1.22.333");
  EXPECT_EQ(script.Eval<std::string>("LuaHelper.GetRemoteIpByDomain('127.0.1')"), "127.0.0.1");
  // Seven characters show the last six; an id of just six shows nothing.
  for (const auto& [id, shown] : {std::pair{"123456", ""}, {"1234567", "234567"}}) {
    Device::Profile().deviceUniqueIdentifier = id;
    EXPECT_EQ(script.Eval<std::string>("LuaHelper.GetDeviceUniqueID()"), shown);
  }
}

}  // namespace
}  // namespace tarvex::services
