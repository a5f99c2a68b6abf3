#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/lua/lua_api.h"
#include "platform/lua/lua_state.h"

namespace tarvex {
struct ClassInfo;
}

namespace tarvex::lua {

// A place in the registry that native code holds.
struct Slot {
  Slot(std::shared_ptr<Runtime> owner, int place, const void* address)
      : runtime(std::move(owner)), reference(place), identity(address) {}
  Slot(const Slot&) = delete;
  ~Slot();

  std::shared_ptr<Runtime> runtime;
  int reference;
  const void* identity;
};

// A native value that scripts hold in a box, the userdata that the binding makes for it. During a call on it the value
// is moved among the arguments, which spares counting a reference up and down.
struct Held {
  const Any& Value() const { return lent ? *lent : own; }

  Any own;
  const Any* lent = nullptr;
  // The address that finds the box again, null for a box of a copy.
  const void* identity = nullptr;
  // Counts the values that this place has held, so that a box made for an earlier one finds it empty.
  std::uint32_t generation = 0;
  // Its box is in the weak table, so that the collector's taking it out there tells that the box is gone.
  bool used = false;
};

// The values that scripts hold in boxes, each in a slot, and the box of each native object, so that an object pushed
// again is the same value. Each box is in its slot of a table with weak values, and this table finds the slot by the
// object's address. A box has no finaliser: once the collector has taken it out of the weak table, a sweep after the
// collection lets go of its value and frees its slot, so the weak table keeps its room and is never rebuilt as values
// come and go, and the collector finalises nothing for them.
class BoxTable {
 public:
  BoxTable() = default;
  BoxTable(const BoxTable&) = delete;

  // The slot of the box made last for `identity`; 0 for none. The collector may have taken its box meanwhile.
  int Find(const void* identity) const {
    if (m_Count == 0) return 0;
    for (std::size_t i = Home(identity);; i = (i + 1) & m_Mask) {
      const Entry& entry = m_Entries[i];
      if (entry.identity == identity) return entry.slot;
      if (!entry.identity) return 0;
    }
  }
  Held& At(int slot) { return m_Held[static_cast<std::size_t>(slot - 1)]; }

  // A free slot, empty and not yet used, for a new box of `identity`, or of a copy when it is null; Keep makes it used.
  // Throws when out of memory, having changed nothing.
  int Reserve();
  // The slot's box is in the weak table and holds `value`; Find answers the slot for the identity from now on.
  void Keep(int slot, const void* identity, const Any& value);
  // Empties a slot that is reserved or used and frees it.
  void Free(int slot);
  // Lets go of the values whose boxes the collector has taken out of the weak table on top of the stack.
  void Sweep(lua_State* L);
  // Lets go of every value, once Lua is closed.
  void Clear();

 private:
  struct Entry {
    const void* identity = nullptr;
    int slot = 0;
  };

  std::size_t Home(const void* identity) const {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(identity) >> 3) * 0x9E3779B97F4A7C15ull >>
                                    m_Shift);
  }
  void Grow();
  void Forget(const void* identity, int slot);

  // Open addressing with linear probing, at most half full; a null identity marks a free place.
  std::vector<Entry> m_Entries;
  std::size_t m_Mask = 0;
  int m_Shift = 64;
  std::size_t m_Count = 0;
  // Slot n is m_Held[n - 1]; a deque, so that a box's place stays where it is.
  std::deque<Held> m_Held;
  // Slots freed, taken again first; room for all of them is kept, so that freeing one allocates nothing.
  std::vector<int> m_FreeSlots;
};

// The state behind a LuaState. It outlives the closing for as long as a Slot points at it.
class Runtime : public std::enable_shared_from_this<Runtime> {
 public:
  static std::shared_ptr<Runtime> Open();
  static Runtime& Of(lua_State* L) { return **static_cast<Runtime**>(lua_getextraspace(L)); }

  bool IsOpen() const { return m_Open; }
  // No call is going on.
  bool AtRest() const { return m_Depth == 0; }
  // Lua itself is closed once the outermost Protect has ended.
  void Close();

  // The way into Lua: runs `body(L)` on an empty stack, and throws ScriptError for whatever goes wrong in it.
  // Does nothing once closed.
  template <class Body>
  void Protect(Body body) {
    Enter(&Guarded<&RunBody<Body>>, &body);
  }

  // At rest, when no call is going on, the stack holds the traceback handler, the globals table and the kept names
  // that have been put there, each at kFirstName plus its slot, with nil in the places of slots not yet met.
  static constexpr int kHandler = 1;
  static constexpr int kGlobals = 2;
  static constexpr int kFirstName = 3;

  // One use of an open state, with room for kRoom values. Outside Call, nothing may be done that can raise an error.
  class Visit {
   public:
    static constexpr int kRoom = 16;

    // Throws on any thread but the state's.
    explicit Visit(Runtime& runtime) : L(runtime.m_State), m_Runtime(runtime) {
      if (ThisThread() != runtime.m_Thread) RefuseThread();
      if (runtime.m_Depth == 0) {
        m_Top = runtime.m_RestingTop;
        m_Handler = kHandler;
        m_AtRest = true;
      } else {
        Nest();
      }
      ++runtime.m_Depth;
    }
    Visit(const Visit&) = delete;
    ~Visit() {
      lua_settop(L, m_Top);
      m_Runtime.Leave();
    }

    // Calls the function below the `count` arguments on top. Throws ScriptError.
    void Call(int count) const {
      if (lua_pcall(L, count, 0, m_Handler) != LUA_OK) Fail();
    }
    // Whether this visit began at rest, so that the values kept on the stack at rest are at their places.
    bool AtRest() const { return m_AtRest; }

    lua_State* const L;

   private:
    [[noreturn]] static void RefuseThread();
    // Makes room inside a call that is going on, and pushes a handler there.
    void Nest();
    [[noreturn]] void Fail() const;

    Runtime& m_Runtime;
    int m_Top;
    int m_Handler;
    bool m_AtRest = false;
  };

  std::shared_ptr<Slot> Hold(lua_State* L, int index);
  // Any thread may release; the registry hears of it in the next Hold or Sweep.
  void Release(int reference);
  void Sweep(lua_State* L);

  LuaOutput output;
  // Registry references: the metatable for each C++ class, a table with weak values that holds each box in its slot,
  // and one that finds a held function by its address.
  std::unordered_map<const std::type_info*, int> metatables;
  // The class whose metatable was asked for last, which is most often the next one asked for.
  const std::type_info* lastMetatableType = nullptr;
  int lastMetatable = LUA_NOREF;
  // The classes that scripts have met as small records, with the metatable of their userdata. A type that is not a
  // described small record has a null class.
  struct SmallRecord {
    const ClassInfo* type = nullptr;
    int metatable = LUA_NOREF;
    // The metatable's own address, which tells a record of this class at a glance.
    const void* address = nullptr;
  };
  std::unordered_map<const std::type_info*, SmallRecord> smallRecords;
  // What a native value of one C++ type is to scripts, as it was found last: a small record (with its entry), one of
  // the binding's own values, or a value in a box.
  struct NativeForm {
    enum Kind : std::uint8_t { kBoxed, kSmallRecord, kTable, kFunction, kReference, kClass };
    const std::type_info* type = nullptr;
    Kind kind = kBoxed;
    const SmallRecord* record = nullptr;
  };
  NativeForm lastNative;
  // The cast from a class to a direct base that was needed last.
  struct Upcast {
    const std::type_info* from = nullptr;
    const std::type_info* to = nullptr;
    void* (*cast)(void*) = nullptr;
  };
  Upcast lastUpcast;
  int boxes = LUA_NOREF;
  BoxTable boxTable;
  // Whether a sweep of the boxes is due after the next collection: a userdata without a reference whose finaliser
  // sweeps them, and then makes another one.
  bool sweepArmed = false;
  void ArmSweep(lua_State* L);
  int heldFunctions = LUA_NOREF;
  // Reads of an object's fields, properties and events so far, which tell whether its methods are in heavy use.
  std::uint64_t memberReads = 0;
  // The texts of each LuaFunctionName met so far, by its slots.
  struct KeptName {
    // In the registry; LUA_NOREF where not yet met.
    int reference = LUA_NOREF;
    // On the stack at rest too, at kFirstName plus the slot.
    bool atRest = false;
  };
  std::vector<KeptName> names;
  // Puts the kept name of `slot` on the stack at rest as well. Only at rest; throws when out of memory.
  void RestName(std::size_t slot);
  // What closures point at. Finalisers may call them up to the very end.
  std::vector<std::shared_ptr<void>> keptUntilClosed;

 private:
  template <class Body>
  static int RunBody(lua_State* L) {
    Body& body = *static_cast<Body*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    body(L);
    return 0;
  }

  void Enter(lua_CFunction function, void* argument);
  void Leave() {
    if (--m_Depth == 0 && !m_Open) Finish();
  }
  void Finish();
  static void Warn(void* runtime, const char* piece, int continued);

  lua_State* m_State = nullptr;
  // Keeps this alive until Lua is closed, even when a script makes its LuaState go.
  std::shared_ptr<Runtime> m_Self;
  // Tells the calling thread without a call into the system: the address of a thread-local variable differs from one
  // living thread to the next.
  static const void* ThisThread() {
    static thread_local const char kMarker = 0;
    return &kMarker;
  }

  const void* m_Thread = ThisThread();
  std::atomic<bool> m_Open = true;
  int m_Depth = 0;
  int m_RestingTop = kGlobals;
  std::string m_Warning;

  std::mutex m_Mutex;
  std::vector<int> m_Released;
};

// The tag of output that names none.
inline constexpr std::string_view kDefaultTag = "Lua";

enum class OutputLevel { Log, Warning, Error };
void WriteOutput(const Runtime& runtime, OutputLevel level, std::string_view text, std::string_view tag);

}  // namespace tarvex::lua
