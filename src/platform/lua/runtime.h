#pragma once

#include <array>
#include <atomic>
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

struct DescribedForms;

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

// Which userdata scripts hold for each native object, so that an object pushed again is the same value. Each such
// userdata has a slot in a table with weak values, and this table finds the slot by the object's address. A slot is
// taken when the userdata is made and given back by its finaliser, so the weak table keeps its room and is never
// rebuilt as objects come and go; the collector empties a slot before the finaliser of the userdata in it runs.
class Identities {
 public:
  // The slot of the userdata made last for `identity`; 0 for none. Its value in the weak table may have been collected.
  int Find(const void* identity) const {
    if (m_Count == 0) return 0;
    // The mask keeps every place inside the table, which a checked index would check again.
    const Entry* const entries = m_Entries.data();
    for (std::size_t i = Home(identity);; i = (i + 1) & m_Mask) {
      const Entry& entry = entries[i];
      if (entry.identity == identity) return entry.slot;
      if (!entry.identity) return 0;
    }
  }
  // A free slot for a new userdata of `identity`, which Find answers from now on, where Find answered `known` before.
  // When Find would answer another slot by now, since a userdata was made for `identity` meanwhile, that slot negated,
  // having changed nothing. Throws when out of memory, having changed nothing.
  int Add(const void* identity, int known);
  // For the finaliser of the userdata in `slot`: the slot is free again, and `identity` keeps a slot only when a newer
  // userdata took another one. Allocates nothing.
  void Release(const void* identity, int slot);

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

  // Open addressing with linear probing, at most half full; a null identity marks a free place.
  std::vector<Entry> m_Entries;
  std::size_t m_Mask = 0;
  int m_Shift = 64;
  std::size_t m_Count = 0;
  // Slots given back, taken again first; room for all of them is kept, so that giving one back allocates nothing.
  std::vector<int> m_FreeSlots;
  int m_SlotCount = 0;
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

  // The kept texts of char arrays (below), in sets of two.
  static constexpr int kTextSetBits = 5;
  static constexpr std::size_t kKeptTexts = std::size_t{2} << kTextSetBits;

  // At rest, when no call is going on, the stack holds the traceback handler, the globals table, the kept texts, each
  // at kFirstText plus its index, and the kept names that have been put there, each at kFirstName plus its slot, with
  // nil in the places of slots not yet met.
  static constexpr int kHandler = 1;
  static constexpr int kGlobals = 2;
  static constexpr int kFirstText = 3;
  static constexpr int kFirstName = kFirstText + static_cast<int>(kKeptTexts);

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
      // A visit leaves the stack as it found it.
      if (!m_Restored && lua_gettop(L) != m_Top) lua_settop(L, m_Top);
      m_Runtime.Leave();
    }

    // Calls the function below the `count` arguments on top, without results, and restores the stack. `below` is the
    // number of values pushed beneath the function. Throws ScriptError.
    void Call(int count, int below = 0) {
      if (lua_pcall(L, count, 0, m_Handler) != LUA_OK) Fail();
      // What is left is what lay beneath the function, and a nested visit's handler.
      if (below > 0 || !m_AtRest) lua_settop(L, m_Top);
      m_Restored = true;
    }
    // Whether this visit began at rest, so that the values kept on the stack at rest are at their places.
    bool AtRest() const { return m_AtRest; }
    Runtime& Owner() const { return m_Runtime; }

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
    bool m_Restored = false;
  };

  // Counts `bytes` of native memory that a new userdata keeps alive towards the collector's next steps, as if Lua had
  // allocated them, so that it collects as soon as it would for its own memory. They never join the total that sets
  // the collector's pace, so nothing stays counted once the userdata goes. Does nothing while scripts have stopped the
  // collector. May run a step of the collector, with its finalisers.
  void CountHeldBytes(lua_State* L, std::size_t bytes);

  std::shared_ptr<Slot> Hold(lua_State* L, int index);
  // Any thread may release; the registry hears of it in the next Hold or Sweep.
  void Release(int reference);
  void Sweep(lua_State* L);

  LuaOutput output;
  // Registry references: the metatable for each C++ class, a table with weak values that holds the userdata of each
  // native object in its slot, and one that finds a held function by its address.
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
  // The type asked for last among them, which is most often the next one asked for, and its entry or null.
  const std::type_info* lastSmallRecordType = nullptr;
  const SmallRecord* lastSmallRecord = nullptr;
  // What a native value of one C++ type is to scripts, as it was found last: a small record (with its entry), one of
  // the binding's own values, or a value in a box.
  struct NativeForm {
    enum Kind : std::uint8_t { kBoxed, kSmallRecord, kTable, kFunction, kReference, kClass };
    const std::type_info* type = nullptr;
    Kind kind = kBoxed;
    const SmallRecord* record = nullptr;
    // For a boxed value: its class, and that class or the nearest base that tells what an instance holds; null when
    // none does.
    const ClassInfo* described = nullptr;
    const ClassInfo* holder = nullptr;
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
  Identities identities;
  int heldFunctions = LUA_NOREF;
  // The texts of each LuaFunctionName met so far, by its slots.
  struct KeptName {
    // In the registry; LUA_NOREF where not yet met.
    int reference = LUA_NOREF;
    // On the stack at rest too, at kFirstName plus the slot.
    bool atRest = false;
  };
  std::vector<KeptName> names;
  // The texts of the char arrays (most often literals) that calls into scripts pushed lately, found by the array's
  // address and size, in sets of two. Each keeps a copy of the array's bytes, which tells whether the array still
  // holds that text, and the text's Lua string lies at its place on the stack at rest.
  struct KeptText {
    static constexpr std::size_t kRoom = 48;
    const char* address = nullptr;
    std::uint32_t size = 0;
    char bytes[kRoom];
  };
  std::array<KeptText, kKeptTexts> texts{};
  // Puts the kept name of `slot` on the stack at rest as well. Only at rest; throws when out of memory.
  void RestName(std::size_t slot);
  // What closures point at. Finalisers may call them up to the very end.
  std::vector<std::shared_ptr<void>> keptUntilClosed;
  // Keeps the forms of methods and constructors that closures call up to date.
  std::shared_ptr<DescribedForms> describedForms;
  // How many classes and first forms of operators have been described while this state heard of them, which tells a
  // metatable that was being made meanwhile whether its making may have passed one over.
  std::uint64_t descriptions = 0;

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
  // Below the kept names once the state is open.
  int m_RestingTop = kGlobals;
  std::string m_Warning;
  // Held bytes counted but not yet told to the collector, which hears of them in whole KiB.
  std::size_t m_UntoldHeldBytes = 0;

  std::mutex m_Mutex;
  std::vector<int> m_Released;
};

// The tag of output that names none.
inline constexpr std::string_view kDefaultTag = "Lua";

enum class OutputLevel { Log, Warning, Error };
void WriteOutput(const Runtime& runtime, OutputLevel level, std::string_view text, std::string_view tag);

}  // namespace tarvex::lua
