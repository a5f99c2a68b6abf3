#pragma once

#include <cstddef>
#include <cstdint>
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

namespace detail {
// The size of a constant char array, such as a literal, that T refers to; 0 for any other T.
template <class T>
inline constexpr std::size_t kCharArraySize = 0;
template <std::size_t N>
inline constexpr std::size_t kCharArraySize<const char (&)[N]> = N;
}  // namespace detail

// An argument on its way to a script: whatever an Any takes, but cheaper for plain values, which it holds without an
// Any and leaves nothing to undo. It borrows texts, so it serves the call it is made for.
struct LuaArgument {
  // How the argument is held: a C text (the null text is none), a boolean, an integer, a real number, a text view, an
  // Any, or a constant char array such as a literal (its text ends at its first null character or its end). The char
  // array came last, and the others keep their values, so modules built before it hand their arguments as they did.
  enum class Form : std::uint8_t { Chars, Bool, Integer, Number, Text, Value, CharArray };

  LuaArgument() {}
  template <class T>
  requires(!std::same_as<std::decay_t<T>, LuaArgument>) LuaArgument(T&& source) {
    using Source = std::decay_t<T>;
    constexpr std::size_t kArraySize = detail::kCharArraySize<T>;
    if constexpr (kArraySize > 0 && kArraySize <= UINT32_MAX) {
      form = Form::CharArray;
      size = static_cast<std::uint32_t>(kArraySize);
      chars = source;
    } else if constexpr (std::same_as<Source, bool>) {
      form = Form::Bool;
      boolean = source;
    } else if constexpr (std::same_as<Source, const char*>) {
      chars = source;
    } else if constexpr (std::is_integral_v<Source>) {
      form = Form::Integer;
      integer = static_cast<std::int64_t>(source);
    } else if constexpr (std::is_floating_point_v<Source>) {
      form = Form::Number;
      number = static_cast<double>(source);
    } else if constexpr (detail::TextLike<Source>) {
      form = Form::Text;
      std::construct_at(&text, source);
    } else {
      form = Form::Value;
      std::construct_at(&value, std::forward<T>(source));
    }
  }
  LuaArgument(const LuaArgument&) = delete;
  LuaArgument& operator=(const LuaArgument&) = delete;
  ~LuaArgument() {
    if (form == Form::Value) std::destroy_at(&value);
  }

  Form form = Form::Chars;
  // The array's size in bytes, for a char array.
  std::uint32_t size = 0;
  union {
    const char* chars = nullptr;
    bool boolean;
    std::int64_t integer;
    double number;
    std::string_view text;
    Any value;
  };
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

// Compiles a script without running it, as a state would take it: "name:line: reason" for its first syntax error, none
// when it has none. Any thread may call.
std::optional<std::string> FindLuaSyntaxError(std::string_view code, std::string_view name);

}  // namespace tarvex
