/*
 * Runs real Lua code against the script host to check how modules are found, how native events
 * reach the scripts, how errors travel back and how output is logged. Tests go through the
 * LuaManager singleton: a mode is chosen, Initialize creates the Lua state, and a Script wrapper
 * then evaluates code in that same state. Modules come from bundled containers in bundle mode and
 * from search folders otherwise. Captured log lines serve as the second witness beside the Lua
 * results.
 */
#include "script_host/lua/lua_manager.h"

#include "platform/reflection/type_registry.h"
#include "resource_runtime/fixture/resource_fixture.h"
#include "script_host/debug_log.h"
#include "script_host/register_types.h"
#include "script_host/util.h"
#include "support/script.h"

namespace tarvex::host {
namespace {

using namespace tarvex::testing;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

class LuaHost : public ::testing::Test {
 protected:
  LuaHost() { TypeRegistry::Instance().Include(&RegisterTypes); }

  static Script Initialize(bool bundle_mode = false) {
    // The mode is set before Initialize, so that the state is set up for the right source of
    // modules.
    LuaManager::GetInstance()->abMode = bundle_mode;
    LuaManager::GetInstance()->Initialize();
    return Script(LuaManager::mainState());
  }

  LogCapture log;
};

TEST_F(LuaHost, InBundleModeTheMainModuleComesFromAContainerAndHearsEvents) {
  ResourceFixture content;
  // The module returns its own chunk name, which shows that scripts are loaded under their full
  // asset path.
  content.Add("Assets/Lua/ui/main/Login.lua.bytes", "return { chunk = debug.getinfo(1).short_src }");
  content.Add("Assets/Lua/Main.lua.bytes", R"(
    for _, name in ipairs { 'rapidjson', 'lpeg', 'pb', 'ffi' } do assert(type(require(name)) == 'table') end
    login = require 'ui.main.Login'
    GameEvent = { OnEvent = function(...) heard = table.pack(...) end })");
  content.Start();
  const Script script = Initialize(true);

  bool started = false;
  // The flag is read inside the callback, so it has to be set before the callback runs.
  LuaManager::GetInstance()->Start("Main", [&] { started = LuaManager::IsLuaStarted(); });
  EXPECT_TRUE(started);
  EXPECT_EQ(script.Eval<std::string>("login.chunk"), "Assets/Lua/ui/main/Login.lua.bytes");

  Util::CallLuaEvent(LuaNotification::KEYCODE_ESC);
  // table.pack counts nils too: n is 5 for the event name and four arguments, even when none were
  // passed.
  script.Run("assert(heard.n == 5 and heard[1] == 'KEYCODE_ESC' and heard[2] == nil)");
  Util::CallLuaEvent("MOVE", 7, "text", Vector3(1, 2, 3), true);
  script.Run("assert(heard.n == 5 and heard[2] == 7 and heard[3] == 'text' and heard[4].z == 3 and heard[5] == true)");

  script.Run(R"(
    local bytes, path = Native.LuaManager.ReadByteFiles('ui/main/Login.lua.bytes')
    assert(bytes:find('^return') and path == 'Assets/Lua/ui/main/Login.lua.bytes'))");
  EXPECT_THAT(script.ErrorOf("require 'ui.Gone'"), HasSubstr("module 'ui.Gone' not found"));
  EXPECT_EQ(log.Count("dont has this bytes file:Assets/Lua/ui/Gone.lua.bytes"), 1);
}

TEST_F(LuaHost, OutsideBundleModeTheSearchPathsAreTriedInOrderAndNothingIsCached) {
  const TempDir folder;
  WriteTestFile(folder / "game/a/b.lua",
                "\xEF\xBB\xBF"
                "return 'game'");
  // This file is UTF-16 with a byte order mark. The length of 22 is given because the text
  // contains zero bytes, at the first of which a plain C string would end. The emoji is a
  // surrogate pair, so the conversion to UTF-8 has to join two units.
  WriteTestFile(folder / "extra/a/b.lua", std::string_view("\xFF\xFEr\0e\0t\0u\0r\0n\0'\0\x3D\xD8\x00\xDE'\0", 22));
  const Script script = Initialize();
  const auto manager = LuaManager::GetInstance();

  EXPECT_TRUE(manager->AddSearchPath(ReplaceAll(folder / "game", "/", "\\")));
  // The same folder as above, once with backslashes and once with a trailing slash, counts as a
  // duplicate and is refused.
  EXPECT_FALSE(manager->AddSearchPath(folder / "game/"));
  EXPECT_EQ(script.Eval<std::string>("require 'a.b'"), "game");
  // Passing true puts the folder ahead of those added earlier, so its a/b.lua now wins.
  EXPECT_TRUE(manager->AddSearchPath(folder / "extra", true));
  // Lua keeps loaded modules itself; without clearing its entry, require would return 'game'
  // again.
  script.Run("package.loaded['a.b'] = nil");
  EXPECT_EQ(script.Eval<std::string>("require 'a.b'"), "😀");

  EXPECT_NE(script.ErrorOf("require 'debugger.core'"), "");
  EXPECT_NE(script.ErrorOf("require 'a.c'"), "");
  // Both modules are missing, but only a.c is reported: the failed look-up of debugger.core leaves
  // no error in the log.
  EXPECT_THAT(log.Errors(), ElementsAre("dont has this bytes file:a/c"));
}

TEST_F(LuaHost, AFailingMainModuleReachesTheCallerAndDoesNotCountAsStarted) {
  Initialize().Run("package.preload.Main = function() error('broken') end");
  EXPECT_THAT([] { LuaManager::GetInstance()->Start("Main", [] { ADD_FAILURE(); }); },
              ThrowsMessage<ScriptError>(HasSubstr("broken")));
  EXPECT_FALSE(LuaManager::IsLuaStarted());
}

TEST_F(LuaHost, CallsDoNothingUntilTheScriptsListenAndPassTheirErrorsOn) {
  EXPECT_FALSE(LuaManager::IsLuaStarted());
  // Asking whether Lua has started must not create the manager, whereas sending an event does.
  EXPECT_EQ(LuaManager::ExistingInstance(), nullptr);
  Util::CallLuaEvent("EARLY");
  EXPECT_NE(LuaManager::ExistingInstance(), nullptr);

  const Script script = Initialize();
  Util::CallLuaEvent("NO_TABLE");
  script.Run("GameEvent = {}");
  Util::CallLuaEvent("NO_FUNCTION");
  // A missing table or function is skipped silently, since native code may send events before the
  // scripts have defined their handlers.
  LuaManager::DoTableFunction("GameEvent", "Reload", "", {}, "");
  EXPECT_THAT(log.Errors(), ElementsAre());

  script.Run("function GameEvent.Reload(folder, files, version) seen = folder .. files[2] .. version end");
  // The vector arrives as a table counted from 1, so files[2] is "b" and the parts join to
  // "lua/b@2".
  LuaManager::DoTableFunction("GameEvent", "Reload", "lua/", {"a", "b"}, "@2");
  EXPECT_EQ(script.Eval<std::string>("seen"), "lua/b@2");
  script.Run("GameEvent.OnEvent = error");
  EXPECT_THROW(Util::CallLuaEvent("FAIL"), ScriptError);
}

TEST_F(LuaHost, AnEventHandlerMayDisposeTheHost) {
  Initialize();
  LuaManager::DoString(
      "GameEvent = { OnEvent = function() Native.LuaManager.GetInstance():Dispose(); print('on') end }");
  const LuaTable held = LuaManager::GetTable("GameEvent");
  EXPECT_TRUE(held);
  Util::CallLuaEvent("QUIT");
  // The handler prints after calling Dispose, so the Lua state has to outlive the call that is
  // still running in it.
  EXPECT_THAT(log.Infos(), ElementsAre(EndsWith("]  on")));
  // A table reference held by native code turns false once its state is gone.
  EXPECT_FALSE(held);
  EXPECT_EQ(LuaManager::ExistingInstance(), nullptr);
  EXPECT_EQ(LuaManager::mainState(), nullptr);
}

TEST_F(LuaHost, TheResourceSystemsCollectionFreesWhatScriptsDropped) {
  const Script script = Initialize();
  // With automatic collection stopped, only the resource system's request can run this finalizer.
  script.Run("collectgarbage('stop'); setmetatable({}, { __gc = function() freed = true end })");
  runtime::ResourceComponent::GarbageCollectionRequested()();
  EXPECT_TRUE(script.Eval<bool>("freed"));
}

TEST_F(LuaHost, OutputGoesToTheTaggedLog) {
  const std::int64_t zone = Clock::LocalNow().ticks - Clock::UtcNow().ticks;
  const std::int64_t time_of_day = ((21 * 3600 + 5 * 60 + 3) * 1000LL + 7) * 10'000;
  // Ticks are 100 ns, so 864'000'000'000 make a day, and dividing and multiplying by it cuts the
  // current time back to midnight. Adding 21:05:03.007 and taking off the zone offset makes the
  // local clock read exactly that, wherever the test runs.
  Clock::SetUtcNow({Clock::UtcNow().ticks / 864'000'000'000 * 864'000'000'000 + time_of_day - zone});
  const Script script = Initialize();

  script.Run("print('hello', 1); warn('take ', 'care'); Native.LogError('bad', 'Net')");
  // Switching the log off silences print, while the finalizer's error below still has to come
  // through.
  Log::useLog = false;
  script.Run("print('unseen'); setmetatable({}, { __gc = function() error('late') end }); collectgarbage()");

  EXPECT_THAT(log.Infos(), ElementsAre("[Lua]  [21:05:03:007]  hello\t1"));
  EXPECT_THAT(log.Warnings(), ElementsAre("[Lua]  [21:05:03:007]  take care"));
  EXPECT_THAT(log.Errors(), ElementsAre("Error [Net] [09:05:007] bad", HasSubstr("late")));
  EXPECT_TRUE(Log::GetInstance().Colors().contains("Lua"));
  EXPECT_EQ(Log::ColorTo(10, 0, 255), "#0A00FF");
}

}  // namespace
}  // namespace tarvex::host
