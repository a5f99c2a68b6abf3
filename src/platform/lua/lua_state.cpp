#include "platform/lua/lua_state.h"

#include <fmt/core.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "platform/lua/binding.h"
#include "platform/lua/modules/modules.h"

namespace tarvex {
namespace {

using namespace lua;

// Pushes the compiled chunk. Only script text is taken: Lua never checks precompiled chunks, so one from content or a
// push could do anything to the process.
int Load(lua_State* L, std::string_view code, std::string_view name) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (code.starts_with(kByteOrderMark)) code.remove_prefix(kByteOrderMark.size());
  return luaL_loadbufferx(L, code.data(), code.size(), fmt::format("@{}", name).c_str(), "t");
}

void Compile(lua_State* L, std::string_view code, std::string_view name) {
  if (Load(L, code, name) != LUA_OK) lua_error(L);
}

int Print(lua_State* L) {
  std::string line;
  for (int index = 1, count = lua_gettop(L); index <= count; ++index) {
    if (index > 1) line += '\t';
    luaL_tolstring(L, index, nullptr);
    line += TextAt(L, -1);
    lua_pop(L, 1);
  }
  WriteOutput(Runtime::Of(L), OutputLevel::Log, line, kDefaultTag);
  return 0;
}

// An entry of package.searchers. The upvalue is the address of a loader.
int Search(lua_State* L) {
  std::string name(CheckText(L, 1));
  const std::optional<Bytes> code = (*static_cast<LuaState::Loader*>(lua_touserdata(L, lua_upvalueindex(1))))(name);
  if (!code) {
    PushText(L, fmt::format("no script '{}'", name));
    return 1;
  }
  Compile(L, AsText(*code), name);
  PushText(L, name);
  return 2;
}

lua_CFunction FindOpener(std::string_view name) {
  if (name == "lpeg") return luaopen_lpeg;
  if (name == "rapidjson") return Guarded<OpenJson>;
  if (name == "pb") return Guarded<OpenProtobuf>;
  if (name == "ffi") return Guarded<OpenFfi>;
  throw Error(fmt::format("There is no built-in Lua module \"{}\".", name));
}

// The text of a char array, which ends at its first null character or its end.
void PushCharArray(lua_State* L, const char* chars, std::uint32_t size) {
  lua_pushlstring(L, chars, strnlen(chars, size));
}

// Pushes a char array's text anew and keeps it first of its set, the one it follows second.
[[gnu::noinline]] void KeepText(const Runtime::Visit& visit, std::size_t first, const char* chars, std::uint32_t size) {
  lua_State* const L = visit.L;
  const int place = Runtime::kFirstText + static_cast<int>(first);
  PushCharArray(L, chars, size);
  lua_copy(L, place, place + 1);
  lua_copy(L, -1, place);
  Runtime::KeptText* const ways = visit.Owner().texts.data() + first;
  ways[1] = ways[0];
  ways[0].address = chars;
  ways[0].size = size;
  std::memcpy(ways[0].bytes, chars, size);
}

template <class Word>
[[gnu::always_inline]] inline bool SameWord(const char* a, const char* b) {
  Word left, right;
  std::memcpy(&left, a, sizeof(Word));
  std::memcpy(&right, b, sizeof(Word));
  return left == right;
}

// Whether the `size` bytes at `a` and at `b` are the same. Reads none beyond them.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, std::size_t size) {
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      if (!SameWord<std::uint64_t>(a + at, b + at)) return false;
    }
    return SameWord<std::uint64_t>(a + size - 8, b + size - 8);
  }
  if (size >= 4) return SameWord<std::uint32_t>(a, b) && SameWord<std::uint32_t>(a + size - 4, b + size - 4);
  for (std::size_t at = 0; at < size; ++at) {
    if (a[at] != b[at]) return false;
  }
  return true;
}

// A char array's text, most often a literal's, is copied from the kept texts at rest when the array still holds the
// bytes it held when its text was kept, so that Lua neither looks up nor compares a C text.
[[gnu::always_inline]] inline void PushCharArray(const Runtime::Visit& visit, const char* chars, std::uint32_t size) {
  if (!visit.AtRest() || size > Runtime::KeptText::kRoom) return PushCharArray(visit.L, chars, size);
  const std::size_t first =
      (reinterpret_cast<std::uintptr_t>(chars) * 0x9E3779B97F4A7C15ull >> (64 - Runtime::kTextSetBits)) * 2;
  const Runtime::KeptText* const ways = visit.Owner().texts.data() + first;
  for (std::size_t way = 0; way < 2; ++way) {
    if (ways[way].address == chars && ways[way].size == size && SameBytes(ways[way].bytes, chars, size)) {
      lua_pushvalue(visit.L, Runtime::kFirstText + static_cast<int>(first + way));
      return;
    }
  }
  KeepText(visit, first, chars, size);
}

// Pushes the argument, with PushPlain for any value, and with Push as well when `kAll`. False, with nothing pushed,
// when `kAll` is false and it is not plain. A visit at rest copies the text of a char array from the kept texts.
template <bool kAll, class Where>
[[gnu::always_inline]] inline bool PushArgument(const Where& where, lua_State* L, const LuaArgument& arg) {
  switch (arg.form) {
    case LuaArgument::Form::Chars: lua_pushstring(L, arg.chars); break;
    case LuaArgument::Form::CharArray:
      if constexpr (std::same_as<Where, Runtime::Visit>) {
        PushCharArray(where, arg.chars, arg.size);
      } else {
        PushCharArray(L, arg.chars, arg.size);
      }
      break;
    case LuaArgument::Form::Bool: lua_pushboolean(L, arg.boolean); break;
    case LuaArgument::Form::Integer: lua_pushinteger(L, arg.integer); break;
    case LuaArgument::Form::Number: lua_pushnumber(L, arg.number); break;
    case LuaArgument::Form::Text: PushText(L, arg.text); break;
    case LuaArgument::Form::Value:
      if (PushPlain(L, arg.value)) break;
      if (!kAll) return false;
      Push(L, arg.value);
      break;
    // Only the constructors set the form, so no value lies outside the list.
    default: __builtin_unreachable();
  }
  return true;
}

template <bool kAll, class Where, std::size_t... kPlace>
[[gnu::always_inline]] inline bool PushEach(const Where& where, lua_State* L, const LuaArgument* const* args,
                                            std::index_sequence<kPlace...>) {
  return (PushArgument<kAll>(where, L, *args[kPlace]) && ...);
}

// Pushes the arguments in order; false, with some pushed, when one is not. The five of a script event (its name and
// four values) are pushed each by a choice of its own, so that each place's form, which stays the same from one call
// of the same event to the next, is foreseen by the processor from the place alone.
template <bool kAll, class Where>
[[gnu::always_inline]] inline bool PushArguments(const Where& where, lua_State* L,
                                                 std::initializer_list<const LuaArgument*> args) {
  constexpr std::size_t kEventArguments = 5;
  if (args.size() == kEventArguments) {
    return PushEach<kAll>(where, L, args.begin(), std::make_index_sequence<kEventArguments>{});
  }
  for (const LuaArgument* arg : args) {
    if (!PushArgument<kAll>(where, L, *arg)) return false;
  }
  return true;
}

// Pushes a field of the table at `table` without running a metamethod, and answers its type. The key is a text or a
// kept name, which a visit at rest finds on the stack and any other in the registry.
int PushRawField(const Runtime::Visit& visit, int table, const char* name) {
  lua_pushstring(visit.L, name);
  return lua_rawget(visit.L, table);
}
int PushRawField(const Runtime::Visit& visit, int table, const Runtime::KeptName& name, int place) {
  if (visit.AtRest()) {
    lua_pushvalue(visit.L, place);
  } else {
    lua_rawgeti(visit.L, LUA_REGISTRYINDEX, name.reference);
  }
  return lua_rawget(visit.L, table);
}

// The usual script event has a plain function in a plain table and plain values, none of which can raise an error, so
// it needs no protected frame around the call. False, with nothing called, for any other. `push_field(visit, i, table)`
// pushes the field of the table at `table` that names the table (i = 0) or the function (i = 1), and answers its type.
template <class PushField>
[[gnu::always_inline]] inline bool CallPlainly(Runtime& runtime, PushField push_field,
                                               std::initializer_list<const LuaArgument*> args) {
  // The globals or the table, the function and the arguments.
  if (args.size() + 3 > Runtime::Visit::kRoom) return false;
  Runtime::Visit visit(runtime);
  lua_State* const L = visit.L;
  // At rest the globals table lies in its place.
  if (!visit.AtRest()) lua_pushglobaltable(L);
  const int globals = visit.AtRest() ? Runtime::kGlobals : -2;
  if (push_field(visit, 0, globals) != LUA_TTABLE || push_field(visit, 1, -2) != LUA_TFUNCTION) return false;
  if (!PushArguments<false>(visit, L, args)) return false;
  // The function's table lies beneath it.
  visit.Call(static_cast<int>(args.size()), 1);
  return true;
}

// Any table, function and values, with metamethods and errors inside the protected call.
bool CallProtected(Runtime& runtime, const char* table, const char* function,
                   std::initializer_list<const LuaArgument*> args) {
  bool found = false;
  runtime.Protect([&](lua_State* L) {
    found = lua_getglobal(L, table) != LUA_TNIL && lua_getfield(L, 1, function) != LUA_TNIL;
    if (!found) return;
    const int count = static_cast<int>(args.size());
    luaL_checkstack(L, count, nullptr);
    PushArguments<true>(L, L, args);
    lua_call(L, count, 0);
  });
  return found;
}

LuaTable HoldTable(Runtime& runtime, void (*push)(lua_State*)) {
  LuaTable table;
  runtime.Protect([&](lua_State* L) {
    push(L);
    table = LuaTable(runtime.Hold(L, 1));
  });
  return table;
}

}  // namespace

LuaFunctionName::LuaFunctionName(const char* table, const char* function) : table(table), function(function) {
  static std::atomic<std::size_t> next_slot{0};
  slot = next_slot.fetch_add(2);
}

LuaState::LuaState() : m_Runtime(Runtime::Open()) {
  m_Runtime->Protect([](lua_State* L) {
    lua_register(L, "print", Guarded<Print>);
    PushNativeRoot(L);
    lua_setglobal(L, "Native");
  });
}

void LuaState::Close() { m_Runtime->Close(); }

bool LuaState::IsOpen() const { return m_Runtime->IsOpen(); }

void LuaState::SetOutput(LuaOutput output) { m_Runtime->output = std::move(output); }

void LuaState::AddBuiltInModule(std::string_view name) {
  m_Runtime->Protect([name, opener = FindOpener(name)](lua_State* L) {
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    PushText(L, name);
    lua_pushcfunction(L, opener);
    lua_rawset(L, 1);
  });
}

void LuaState::AddLoader(Loader loader) {
  m_Runtime->Protect([&](lua_State* L) {
    const auto kept = std::make_shared<Loader>(std::move(loader));
    m_Runtime->keptUntilClosed.push_back(kept);
    lua_getglobal(L, LUA_LOADLIBNAME);
    lua_getfield(L, 1, "searchers");
    const lua_Integer place = 2 + m_LoaderCount++;
    for (lua_Integer i = luaL_len(L, 2); i >= place; --i) {
      lua_geti(L, 2, i);
      lua_seti(L, 2, i + 1);
    }
    lua_pushlightuserdata(L, kept.get());
    lua_pushcclosure(L, Guarded<Search>, 1);
    lua_seti(L, 2, place);
  });
}

Any LuaState::DoString(std::string_view code, std::string_view chunk_name, const ValueType& result) {
  if (!IsOpen()) ThrowMissingReference("a closed Lua state");
  Any answer;
  m_Runtime->Protect([&](lua_State* L) {
    Compile(L, code, chunk_name);
    lua_call(L, 0, 1);
    answer = ReadResult(L, 1, result);
  });
  return answer;
}

std::optional<std::string> FindLuaSyntaxError(std::string_view code, std::string_view name) {
  const std::unique_ptr<lua_State, void (*)(lua_State*)> state(luaL_newstate(), &lua_close);
  if (!state) throw std::bad_alloc();
  if (Load(state.get(), code, name) == LUA_OK) return std::nullopt;
  return std::string(TextAt(state.get(), -1));
}

LuaTable LuaState::Globals() {
  return HoldTable(*m_Runtime, [](lua_State* L) { lua_pushglobaltable(L); });
}

LuaTable LuaState::NewTable() {
  return HoldTable(*m_Runtime, [](lua_State* L) { lua_newtable(L); });
}

bool LuaState::CallTableFunction(const char* table, const char* function,
                                 std::initializer_list<const LuaArgument*> args) {
  const auto push_field = [&](const Runtime::Visit& visit, int i, int from) {
    return PushRawField(visit, from, i == 0 ? table : function);
  };
  if (m_Runtime->IsOpen() && CallPlainly(*m_Runtime, push_field, args)) return true;
  return CallProtected(*m_Runtime, table, function, args);
}

bool LuaState::CallTableFunction(const LuaFunctionName& name, std::initializer_list<const LuaArgument*> args) {
  Runtime& runtime = *m_Runtime;
  if (!runtime.IsOpen()) return false;
  std::vector<Runtime::KeptName>& names = runtime.names;
  if (names.size() < name.slot + 2 || !names.data()[name.slot + 1].atRest) Keep(name);
  const Runtime::KeptName* kept = names.data() + name.slot;
  const int place = Runtime::kFirstName + static_cast<int>(name.slot);
  const auto push_field = [&](const Runtime::Visit& visit, int i, int from) {
    return PushRawField(visit, from, kept[i], place + i);
  };
  if (CallPlainly(runtime, push_field, args)) return true;
  return CallProtected(runtime, name.table, name.function, args);
}

// The function's name is kept last, so that a failure in between leaves the pair to be kept again. Inside a call the
// names stay in the registry only, until a later call at rest puts them on the stack.
void LuaState::Keep(const LuaFunctionName& name) {
  std::vector<Runtime::KeptName>& names = m_Runtime->names;
  if (names.size() < name.slot + 2) names.resize(name.slot + 2);
  m_Runtime->Protect([&](lua_State* L) {
    for (const std::size_t slot : {name.slot, name.slot + 1}) {
      if (names[slot].reference != LUA_NOREF) continue;
      lua_pushstring(L, slot == name.slot ? name.table : name.function);
      names[slot].reference = luaL_ref(L, LUA_REGISTRYINDEX);
    }
  });
  if (!m_Runtime->AtRest()) return;
  for (const std::size_t slot : {name.slot, name.slot + 1}) {
    if (!names[slot].atRest) m_Runtime->RestName(slot);
  }
}

void LuaState::Tick() {
  m_Runtime->Protect([](lua_State* L) { Runtime::Of(L).Sweep(L); });
}

// The first round finalises native values, which may drop the script values that the second round frees.
void LuaState::CollectGarbage() {
  m_Runtime->Protect([](lua_State* L) {
    for (int round = 0; round < 2; ++round) {
      Runtime::Of(L).Sweep(L);
      lua_gc(L, LUA_GCCOLLECT);
    }
  });
}

}  // namespace tarvex
