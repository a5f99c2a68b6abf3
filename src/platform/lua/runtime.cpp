#include "platform/lua/runtime.h"

#include <algorithm>
#include <bit>

#include "platform/core/engine_log.h"
#include "platform/core/text.h"

namespace tarvex::lua {
namespace {

int AddTraceback(lua_State* L) {
  const char* text = luaL_tolstring(L, 1, nullptr);
  // An error that has crossed native code brings the traceback of the place where it began.
  if (!Contains(text, "\nstack traceback:")) luaL_traceback(L, L, text, 1);
  return 1;
}

int NewWeakTable(lua_State* L, int array = 0) {
  lua_createtable(L, array, 0);
  lua_newtable(L);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

int RaiseCurrentException(lua_State* L, const std::exception& error) {
  lua_settop(L, 0);
  if (!dynamic_cast<const ScriptError*>(&error)) luaL_where(L, 1);
  lua_pushstring(L, error.what());
  lua_concat(L, lua_gettop(L));
  return lua_error(L);
}

void WriteOutput(const Runtime& runtime, OutputLevel level, std::string_view text, std::string_view tag) {
  const auto write = [&](const LuaOutput::Handler& handler, LogType type) {
    handler ? handler(text, tag) : EngineLog::Write(type, text);
  };
  switch (level) {
    case OutputLevel::Log: return write(runtime.output.log, LogType::Info);
    case OutputLevel::Warning: return write(runtime.output.warning, LogType::Warning);
    case OutputLevel::Error: return write(runtime.output.error, LogType::Error);
  }
}

Slot::~Slot() { runtime->Release(reference); }

int Identities::Add(const void* identity, int known) {
  // Room to give every slot back, before the slot exists.
  if (m_FreeSlots.empty() && m_FreeSlots.capacity() <= static_cast<std::size_t>(m_SlotCount)) {
    m_FreeSlots.reserve(std::max<std::size_t>(m_FreeSlots.capacity() * 2, 64));
  }
  if ((m_Count + 1) * 2 > m_Entries.size()) Grow();
  // As in Find, the mask keeps every place inside the table.
  Entry* const entries = m_Entries.data();
  std::size_t i = Home(identity);
  while (entries[i].identity && entries[i].identity != identity) i = (i + 1) & m_Mask;
  Entry& entry = entries[i];
  if (entry.identity && entry.slot != known) return -entry.slot;
  int slot = 0;
  if (m_FreeSlots.empty()) {
    slot = ++m_SlotCount;
  } else {
    slot = m_FreeSlots.back();
    m_FreeSlots.pop_back();
  }
  if (!entry.identity) ++m_Count;
  entry = {identity, slot};
  return slot;
}

void Identities::Release(const void* identity, int slot) {
  m_FreeSlots.push_back(slot);
  if (m_Count == 0) return;
  std::size_t i = Home(identity);
  for (; m_Entries[i].identity != identity; i = (i + 1) & m_Mask) {
    if (!m_Entries[i].identity) return;
  }
  if (m_Entries[i].slot != slot) return;
  // Moves back the entries after it that would no longer be found past the free place.
  for (std::size_t next = (i + 1) & m_Mask; m_Entries[next].identity; next = (next + 1) & m_Mask) {
    const std::size_t home = Home(m_Entries[next].identity);
    if (((next - home) & m_Mask) >= ((next - i) & m_Mask)) {
      m_Entries[i] = m_Entries[next];
      i = next;
    }
  }
  m_Entries[i] = {};
  --m_Count;
}

void Identities::Grow() {
  const std::size_t size = std::max<std::size_t>(m_Entries.size() * 2, 64);
  std::vector<Entry> entries(size);
  std::swap(entries, m_Entries);
  m_Mask = size - 1;
  m_Shift = 64 - std::countr_zero(size);
  for (const Entry& entry : entries) {
    if (!entry.identity) continue;
    std::size_t i = Home(entry.identity);
    while (m_Entries[i].identity) i = (i + 1) & m_Mask;
    m_Entries[i] = entry;
  }
}

std::shared_ptr<Runtime> Runtime::Open() {
  const auto runtime = std::make_shared<Runtime>();
  runtime->m_State = luaL_newstate();
  if (!runtime->m_State) throw std::bad_alloc();
  runtime->m_Self = runtime;
  *static_cast<Runtime**>(lua_getextraspace(runtime->m_State)) = runtime.get();
  // They stay at the bottom of the stack: the handler of every call that is not nested in another, and the globals
  // table, which such a call then copies instead of looking it up. Lua guarantees LUA_MINSTACK places.
  static_assert(kGlobals + Visit::kRoom < LUA_MINSTACK);
  lua_pushcfunction(runtime->m_State, AddTraceback);
  lua_pushglobaltable(runtime->m_State);
  lua_setwarnf(runtime->m_State, &Warn, runtime.get());
  runtime->Protect([&](lua_State* L) {
    luaL_openlibs(L);
    runtime->boxes = NewWeakTable(L, 64);
    runtime->heldFunctions = NewWeakTable(L);
  });
  // Then the places of the kept texts, with room for a visit above them.
  if (!lua_checkstack(runtime->m_State, static_cast<int>(kKeptTexts) + Visit::kRoom + 1)) throw std::bad_alloc();
  for (; runtime->m_RestingTop < kFirstName - 1; ++runtime->m_RestingTop) lua_pushboolean(runtime->m_State, false);
  return runtime;
}

void Runtime::Close() {
  if (!m_Open.exchange(false)) return;
  ++m_Depth;
  Leave();
}

void Runtime::RestName(std::size_t slot) {
  const int place = kFirstName + static_cast<int>(slot);
  // The stack grows for good, since no call is going on, and keeps room for a visit above the names.
  if (!lua_checkstack(m_State, std::max(place - m_RestingTop, 0) + Visit::kRoom + 1)) throw std::bad_alloc();
  for (; m_RestingTop < place; ++m_RestingTop) lua_pushnil(m_State);
  lua_rawgeti(m_State, LUA_REGISTRYINDEX, names[slot].reference);
  lua_replace(m_State, place);
  names[slot].atRest = true;
}

void Runtime::Visit::RefuseThread() { throw Error("Scripts can be called only on the main thread."); }

void Runtime::Visit::Nest() {
  m_Top = lua_gettop(L);
  if (!lua_checkstack(L, kRoom + 1)) throw ScriptError("stack overflow");
  lua_pushcfunction(L, AddTraceback);
  m_Handler = m_Top + 1;
}

void Runtime::Visit::Fail() const {
  throw ScriptError(lua_type(L, -1) == LUA_TSTRING ? std::string(TextAt(L, -1)) : "An error of an unknown kind.");
}

void Runtime::Enter(lua_CFunction function, void* argument) {
  if (!m_Open) return;
  Visit visit(*this);
  lua_pushcfunction(visit.L, function);
  lua_pushlightuserdata(visit.L, argument);
  visit.Call(1);
}

void Runtime::Finish() {
  const std::shared_ptr<Runtime> self = std::move(m_Self);
  lua_close(std::exchange(m_State, nullptr));
  output = {};
  describedForms = nullptr;
  keptUntilClosed.clear();
}

std::shared_ptr<Slot> Runtime::Hold(lua_State* L, int index) {
  Sweep(L);
  lua_pushvalue(L, index);
  const void* identity = lua_topointer(L, -1);
  return std::make_shared<Slot>(shared_from_this(), luaL_ref(L, LUA_REGISTRYINDEX), identity);
}

void Runtime::CountHeldBytes(lua_State* L, std::size_t bytes) {
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
  m_UntoldHeldBytes += std::min(bytes, kMostAtOnce * kKiB);
  if (m_UntoldHeldBytes < kKiB) return;
  const std::size_t kib = std::min(m_UntoldHeldBytes / kKiB, kMostAtOnce);
  m_UntoldHeldBytes -= kib * kKiB;
  // A step of a given size adds to the collector's debt, which brings its next work nearer.
  if (lua_gc(L, LUA_GCISRUNNING)) lua_gc(L, LUA_GCSTEP, static_cast<int>(kib));
}

void Runtime::Release(int reference) {
  const std::scoped_lock lock(m_Mutex);
  if (m_Open) m_Released.push_back(reference);
}

// luaL_unref neither allocates nor runs a finaliser, so nothing comes back into Release under the lock.
void Runtime::Sweep(lua_State* L) {
  const std::scoped_lock lock(m_Mutex);
  for (const int reference : m_Released) luaL_unref(L, LUA_REGISTRYINDEX, reference);
  m_Released.clear();
}

// Lua reports a script's `warn` here in pieces, and also an error that nobody can catch, such as a finaliser's.
void Runtime::Warn(void* runtime, const char* piece, int continued) {
  Runtime& self = *static_cast<Runtime*>(runtime);
  self.m_Warning += piece;
  if (continued) return;
  const std::string text = std::exchange(self.m_Warning, {});
  if (text == "@on" || text == "@off") return;
  const OutputLevel level = text.starts_with("error in __") ? OutputLevel::Error : OutputLevel::Warning;
  RunLogged([&] { WriteOutput(self, level, text, kDefaultTag); });
}

}  // namespace tarvex::lua
