#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/lua/lua_reference.h"

namespace tarvex {

class TypeRegistry;

namespace lua {
class Runtime;
}

// Where a state's output goes. Each takes a text and a tag; an empty one stands for the engine log.
struct LuaOutput {
  using Handler = Callback<void(std::string_view text, std::string_view tag)>;
  Handler log;
  Handler warning;
  Handler error;
};

// An argument on its way to a script: whatever an Any takes, but cheaper for plain values. It borrows texts.
struct LuaArgument {
  LuaArgument() = default;
  template <class T>
  requires(!std::same_as<std::decay_t<T>, LuaArgument>) LuaArgument(T&& source)
      : value(std::in_place_type<Stored<std::decay_t<T>>>, std::forward<T>(source)) {}

  template <class T>
  using Stored = std::conditional_t<
      std::same_as<T, bool> || std::same_as<T, const char*>, T,
      std::conditional_t<std::is_integral_v<T>, std::int64_t,
                         std::conditional_t<std::is_floating_point_v<T>, double,
                                            std::conditional_t<detail::TextLike<T>, std::string_view, Any>>>>;

  // The null text is none.
  std::variant<const char*, bool, std::int64_t, double, std::string_view, Any> value;
};

// A global table and a function in it, for calls that come often: each state keeps the two names as Lua strings from
// the first call on. The texts must outlive every state the name is used with.
class LuaFunctionName {
 public:
  LuaFunctionName(const char* table, const char* function);

  const char* table;
  const char* function;
  // The first of this name's two places in each state's list of kept names.
  std::size_t slot;
};

// A Lua state with the standard libraries, in which every described type is found under the global table `Native`
// (docs/scripting.md). Main thread only. Errors of scripts are thrown as ScriptError.
class LuaState {
 public:
  // Answers the code of a module, or none to let the next loader try. It may change `name`, which then names the chunk.
  using Loader = Callback<std::optional<Bytes>(std::string& name)>;

  LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;
  ~LuaState() { Close(); }

  // Afterwards DoString throws and all else does nothing. A script may cause this; it then runs on to its end.
  void Close();
  bool IsOpen() const;

  void SetOutput(LuaOutput output);
  // Lets scripts require "lpeg", "rapidjson", "pb" or "ffi". Throws for any other name.
  void AddBuiltInModule(std::string_view name);
  // Loaders are asked in the order added, after `package.preload` and before Lua's search of the disk.
  void AddLoader(Loader loader);

  // Answers the chunk's first result, converted as `result` asks.
  Any DoString(std::string_view code, std::string_view chunk_name = "chunk", const ValueType& result = kValueType<Any>);
  LuaTable Globals();
  LuaTable NewTable();
  // Calls `table.function(args...)` for a global table. False, and no error, when either is missing.
  bool CallTableFunction(const char* table, const char* function, std::initializer_list<const LuaArgument*> args);
  bool CallTableFunction(const LuaFunctionName& name, std::initializer_list<const LuaArgument*> args);

  // Once a frame: lets go of the script values that native code has dropped.
  void Tick();
  // A full collection, which also lets go of the native values that scripts have dropped.
  void CollectGarbage();

 private:
  void Keep(const LuaFunctionName& name);

  std::shared_ptr<lua::Runtime> m_Runtime;
  int m_LoaderCount = 0;
};

void RegisterLuaTypes(TypeRegistry& types);

}  // namespace tarvex
