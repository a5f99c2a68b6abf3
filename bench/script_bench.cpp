// script_call and script_event: the Lua binding and the script event call, against the same work written by hand
// on a plain Lua state.
#include <lua.hpp>

#include "bench/harness.h"
#include "platform/core/error.h"
#include "platform/lua/lua_state.h"
#include "platform/reflection/describe.h"
#include "platform/reflection/type_registry.h"
#include "platform/scene/scene_object.h"
#include "script_host/lua/lua_manager.h"
#include "script_host/register_types.h"
#include "script_host/util.h"

namespace tarvex::bench {
namespace {

constexpr int kCalls = 200'000;
constexpr int kEvents = 100'000;

// What a script calls on a native object.
struct Meter : Component {
  double Add(double total, double step) { return total + step; }
};

// Another object whose fields a script reads between the calls.
struct Gauge : Component {
  double low = 0.25;
  double high = 0.5;
  double level = 0.25;
};

void DescribeMeter(TypeRegistry& types) {
  types.Class<Meter, Component>("Bench.Meter").Method("Add", &Meter::Add);
  types.Class<Gauge, Component>("Bench.Gauge")
      .Field("low", &Gauge::low)
      .Field("high", &Gauge::high)
      .Field("level", &Gauge::level);
}

constexpr const char* kCallLoop = R"(
  local meter, total = ...
  for i = 1, )"
                                  "200000"
                                  R"( do total = meter:Add(total, 1) end
  return total)";

// The same calls spread over many objects of the class, called in turn, as a game's scripts call their objects.
constexpr int kSpreadObjects = 1000;
constexpr const char* kSpreadCallLoop = R"(
  local meters, total = ...
  for round = 1, 200 do
    for i = 1, #meters do total = meters[i]:Add(total, 1) end
  end
  return total)";

// The same calls, each among three field reads of another object, whose sum is the step.
constexpr const char* kMixedCallLoop = R"(
  local meter, gauge, total = ...
  for i = 1, 200000 do total = meter:Add(total, gauge.low + gauge.high + gauge.level) end
  return total)";

// The baseline's method: checks its arguments as a binding must. The receiver's metatable is its first upvalue, so the
// check is one comparison, not a look-up of the class by name.
int AddByHand(lua_State* L) {
  if (!lua_getmetatable(L, 1) || !lua_rawequal(L, -1, lua_upvalueindex(1))) luaL_typeerror(L, 1, "Bench.Meter");
  lua_pop(L, 1);
  const lua_Number total = luaL_checknumber(L, 2);
  const lua_Number step = luaL_checknumber(L, 3);
  lua_pushnumber(L, total + step);
  return 1;
}

// The least a binding can do for a field: the baseline's gauge is a bare userdata of the three numbers whose
// `__index` checks its receiver by its metatable and finds the field by its name.
int ReadBareGauge(lua_State* L) {
  if (!lua_getmetatable(L, 1) || !lua_rawequal(L, -1, lua_upvalueindex(1))) luaL_typeerror(L, 1, "Bench.Gauge");
  lua_pop(L, 1);
  const auto* gauge = static_cast<const double*>(lua_touserdata(L, 1));
  std::size_t length = 0;
  const char* key = luaL_checklstring(L, 2, &length);
  const std::string_view name(key, length);
  constexpr std::string_view kFields[] = {"low", "high", "level"};
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    if (name == kFields[i]) return lua_pushnumber(L, gauge[i]), 1;
  }
  return lua_pushnil(L), 1;
}

struct PlainState {
  PlainState() : L(luaL_newstate()) { luaL_openlibs(L); }
  ~PlainState() { lua_close(L); }
  void Run(const char* code) const {
    if (luaL_dostring(L, code) != LUA_OK) throw Error(lua_tostring(L, -1));
  }
  lua_State* L;
};

constexpr const char* kEventTable = R"(
  local count = 0
  GameEvent = {OnEvent = function(name, a, b, c, d) count = count + 1 end}
  function EventCount() return count end)";

constexpr int kRecords = 100'000;

// Makes, adds and reads a vector in each turn, as game scripts do in every frame.
constexpr const char* kRecordLoop = R"(
  local V = ...
  local sum = 0
  for i = 1, 100000 do
    local v = V(i, 2, 3)
    local w = v + v
    sum = sum + w.x
  end
  return sum)";

// The least a binding can do for a record: a bare userdata of three floats with a constructor, an addition and a field
// read, each checked.
struct BareVector {
  float x, y, z;
};

BareVector& CheckVector(lua_State* L, int index) {
  if (!lua_getmetatable(L, index) || !lua_rawequal(L, -1, lua_upvalueindex(1))) luaL_typeerror(L, index, "Vector3");
  lua_pop(L, 1);
  return *static_cast<BareVector*>(lua_touserdata(L, index));
}

void PushVector(lua_State* L, const BareVector& value) {
  *static_cast<BareVector*>(lua_newuserdatauv(L, sizeof(BareVector), 0)) = value;
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_setmetatable(L, -2);
}

int NewBareVector(lua_State* L) {
  PushVector(L, {static_cast<float>(luaL_checknumber(L, 1)), static_cast<float>(luaL_checknumber(L, 2)),
                 static_cast<float>(luaL_checknumber(L, 3))});
  return 1;
}

int AddBareVectors(lua_State* L) {
  const BareVector& a = CheckVector(L, 1);
  const BareVector& b = CheckVector(L, 2);
  PushVector(L, {a.x + b.x, a.y + b.y, a.z + b.z});
  return 1;
}

int ReadBareVector(lua_State* L) {
  const BareVector& v = CheckVector(L, 1);
  std::size_t length = 0;
  const char* key = luaL_checklstring(L, 2, &length);
  if (length != 1 || *key < 'x' || *key > 'z') return lua_pushnil(L), 1;
  lua_pushnumber(L, (&v.x)[*key - 'x']);
  return 1;
}

}  // namespace

Figure MeasureRecords() {
  const Scratch scratch;
  PrepareApplication(scratch.Path());
  LuaState ours;
  ours.DoString(std::string("function RecordLoop() return (function(...) ") + kRecordLoop +
                " end)(Native.Engine.Vector3) end");

  const PlainState plain;
  lua_newtable(plain.L);
  for (const auto& [name, function] : {std::pair{"__add", &AddBareVectors}, {"__index", &ReadBareVector}}) {
    lua_pushvalue(plain.L, -1);
    lua_pushcclosure(plain.L, function, 1);
    lua_setfield(plain.L, -2, name);
  }
  lua_pushcclosure(plain.L, &NewBareVector, 1);
  lua_setglobal(plain.L, "V");
  plain.Run((std::string("function RecordLoop() return (function(...) ") + kRecordLoop + " end)(V) end").c_str());

  constexpr double kSum = static_cast<double>(kRecords) * (kRecords + 1);
  const Side our_side{[&] {
    if (ours.DoString("return RecordLoop()", "bench", kValueType<double>).As<double>() != kSum) {
      throw Error("The vectors added up wrongly.");
    }
  }};
  const Side baseline{[&] { plain.Run("assert(RecordLoop() == 100000 * 100001)"); }};
  return Interleave(21, our_side, baseline);
}

namespace {

// `objects` meters, one global `meter` or, for more than one, a list `meters`, with a global `gauge` after them when
// `with_gauge`, and CallLoop(total) running `loop` over them, on our state and on the plain one.
Figure MeasureCalls(int objects, const char* loop, bool with_gauge = false) {
  const Scratch scratch;
  PrepareApplication(scratch.Path());
  TypeRegistry::Instance().Include(&DescribeMeter);
  const std::string name = std::string(objects == 1 ? "meter" : "meters") + (with_gauge ? ", gauge" : "");
  const std::string call_loop =
      "function CallLoop(total) return (function(...) " + std::string(loop) + " end)(" + name + ", total) end";
  LuaState ours;
  std::vector<Ref<Meter>> meters;
  for (int i = 0; i < objects; ++i) meters.push_back(SceneObject::Create("Meter")->AddComponent<Meter>());
  if (objects == 1) {
    ours.Globals().Set("meter", meters.front());
  } else {
    ours.Globals().Set("meters", meters);
  }
  Ref<Gauge> gauge;
  if (with_gauge) {
    gauge = SceneObject::Create("Gauge")->AddComponent<Gauge>();
    ours.Globals().Set("gauge", gauge);
  }
  ours.DoString(call_loop);

  const PlainState plain;
  luaL_newmetatable(plain.L, "Bench.Meter");
  lua_newtable(plain.L);
  lua_pushvalue(plain.L, -2);
  lua_pushcclosure(plain.L, &AddByHand, 1);
  lua_setfield(plain.L, -2, "Add");
  lua_setfield(plain.L, -2, "__index");
  lua_createtable(plain.L, objects, 0);
  for (int i = 1; i <= objects; ++i) {
    lua_newuserdatauv(plain.L, sizeof(void*), 0);
    lua_pushvalue(plain.L, -3);
    lua_setmetatable(plain.L, -2);
    lua_rawseti(plain.L, -2, i);
  }
  if (objects == 1) lua_rawgeti(plain.L, -1, 1);
  lua_setglobal(plain.L, objects == 1 ? "meter" : "meters");
  if (with_gauge) {
    auto* fields = static_cast<double*>(lua_newuserdatauv(plain.L, 3 * sizeof(double), 0));
    fields[0] = gauge->low;
    fields[1] = gauge->high;
    fields[2] = gauge->level;
    lua_newtable(plain.L);
    lua_pushvalue(plain.L, -1);
    lua_pushcclosure(plain.L, &ReadBareGauge, 1);
    lua_setfield(plain.L, -2, "__index");
    lua_setmetatable(plain.L, -2);
    lua_setglobal(plain.L, "gauge");
  }
  lua_settop(plain.L, 0);
  plain.Run(call_loop.c_str());

  const Side our_side{[&] {
    if (ours.DoString("return CallLoop(0)", "bench", kValueType<double>).As<double>() != kCalls) {
      throw Error("The bound method answered wrongly.");
    }
  }};
  const Side baseline{[&] { plain.Run("assert(CallLoop(0) == 200000)"); }};
  return Interleave(21, our_side, baseline);
}

}  // namespace

Figure MeasureScriptCall() { return MeasureCalls(1, kCallLoop); }
Figure MeasureScriptCallSpread() { return MeasureCalls(kSpreadObjects, kSpreadCallLoop); }
Figure MeasureScriptCallMixed() { return MeasureCalls(1, kMixedCallLoop, true); }

Figure MeasureScriptEvent() {
  const Scratch scratch;
  PrepareApplication(scratch.Path());
  TypeRegistry::Instance().Include(&host::RegisterTypes);
  host::LuaManager::GetInstance()->Initialize();
  const std::shared_ptr<LuaState> ours = host::LuaManager::mainState();
  ours->DoString(kEventTable);
  const PlainState plain;
  plain.Run(kEventTable);

  const Side our_side{[&] {
    for (int i = 0; i < kEvents; ++i) host::Util::CallLuaEvent("OnBattleTick", i, 0.5, "hero", true);
  }};
  const Side baseline{[&] {
    lua_State* const L = plain.L;
    for (int i = 0; i < kEvents; ++i) {
      if (lua_getglobal(L, "GameEvent") == LUA_TTABLE && lua_getfield(L, -1, "OnEvent") == LUA_TFUNCTION) {
        lua_pushstring(L, "OnBattleTick");
        lua_pushinteger(L, i);
        lua_pushnumber(L, 0.5);
        lua_pushstring(L, "hero");
        lua_pushboolean(L, true);
        if (lua_pcall(L, 5, 0, 0) != LUA_OK) throw Error(lua_tostring(L, -1));
        lua_pop(L, 1);
      } else {
        lua_settop(L, 0);
      }
    }
  }};
  const Figure figure = Interleave(21, our_side, baseline);
  const int expected = kEvents * 22;
  if (ours->DoString("return EventCount()", "bench", kValueType<int>).As<int>() != expected) {
    throw Error("The script events did not all arrive.");
  }
  plain.Run(("assert(EventCount() == " + std::to_string(expected) + ")").c_str());
  return figure;
}

}  // namespace tarvex::bench
