#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// A borrowed argument: a text, which is not copied on the way, or any value.
struct LuaArgument {
  LuaArgument(std::string_view value) : text(value) {}
  LuaArgument(const Any* value) : any(value) {}

  std::string_view text;
  const Any* any = nullptr;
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
  bool CallTableFunction(const char* table, const char* function, std::initializer_list<LuaArgument> args);

  // Once a frame: lets go of the script values that native code has dropped.
  void Tick();
  // A full collection, which also lets go of the native values that scripts have dropped.
  void CollectGarbage();

 private:
  std::shared_ptr<lua::Runtime> m_Runtime;
  int m_LoaderCount = 0;
};

void RegisterLuaTypes(TypeRegistry& types);

}  // namespace tarvex
