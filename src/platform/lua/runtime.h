#pragma once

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
      // A call without results leaves the stack as it found it.
      if (lua_gettop(L) != m_Top) lua_settop(L, m_Top);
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
  // Registry references: the metatable for each C++ class, and two tables with weak values that find the userdata of a
  // native object and a held function by their addresses.
  std::unordered_map<const std::type_info*, int> metatables;
  // The classes that scripts have met as small records, with the metatable of their userdata. A type that is not a
  // described small record has a null class.
  struct SmallRecord {
    const ClassInfo* type = nullptr;
    int metatable = LUA_NOREF;
    // The metatable's own address, which tells a record of this class at a glance.
    const void* address = nullptr;
  };
  std::unordered_map<const std::type_info*, SmallRecord> smallRecords;
  int boxes = LUA_NOREF;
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
