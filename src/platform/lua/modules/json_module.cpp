#include <fmt/core.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/json_library.h"
#include "platform/lua/modules/modules.h"

namespace tarvex::lua {
namespace {

constexpr std::size_t kMaxDepth = 200;
// Every function of the module has the metatable that marks a table as an array for its upvalue.
constexpr int kArrayMark = lua_upvalueindex(1);

// Builds the document on the Lua stack as the reader walks it.
class Builder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
 public:
  explicit Builder(lua_State* state) : L(state) {}

  bool Null() {
    lua_pushlightuserdata(L, nullptr);
    return Store();
  }
  bool Bool(bool value) {
    lua_pushboolean(L, value);
    return Store();
  }
  bool RawNumber(const char* text, rapidjson::SizeType size, bool) {
    const auto number = ReadJsonNumber({text, size});
    if (!number) {
      m_Problem = "The number is out of range.";
      return false;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&*number)) {
      lua_pushinteger(L, *integer);
    } else if (const auto* large = std::get_if<std::uint64_t>(&*number)) {
      // Above the largest Lua integer, a number keeps its size and sign rather than wrapping round.
      lua_pushnumber(L, static_cast<double>(*large));
    } else {
      lua_pushnumber(L, std::get<double>(*number));
    }
    return Store();
  }
  bool String(const char* text, rapidjson::SizeType size, bool) {
    lua_pushlstring(L, text, size);
    return Store();
  }
  bool Key(const char* text, rapidjson::SizeType size, bool) {
    lua_pushlstring(L, text, size);
    return true;
  }
  bool StartObject() { return Open(kInObject); }
  // Why the builder stopped the reader.
  const char* Problem() const { return m_Problem; }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() { return Open(0); }
  bool EndArray(rapidjson::SizeType) {
    lua_pushvalue(L, kArrayMark);
    lua_setmetatable(L, -2);
    return Close();
  }

 private:
  static constexpr lua_Integer kInObject = -1;

  bool Open(lua_Integer count) {
    m_Problem = "The document is nested too deeply.";
    if (m_Open.size() == kMaxDepth || !lua_checkstack(L, 4)) return false;
    lua_newtable(L);
    m_Open.push_back(count);
    return true;
  }
  bool Close() {
    m_Open.pop_back();
    return Store();
  }
  bool Store() {
    if (m_Open.empty()) return true;
    if (m_Open.back() == kInObject) {
      lua_rawset(L, -3);
    } else {
      lua_rawseti(L, -2, ++m_Open.back());
    }
    return true;
  }

  lua_State* L;
  // For each open table, its count of elements or kInObject.
  std::vector<lua_Integer> m_Open;
  const char* m_Problem = "";
};

int Decode(lua_State* L) {
  const std::string_view text = CheckText(L, 1);
  Builder builder(L);
  std::string reason;
  try {
    std::size_t end = 0;
    rapidjson::ParseResult result = ParseJsonText(text, [&](std::string_view input) {
      lua_settop(L, 1);
      builder = Builder(L);
      rapidjson::MemoryStream stream(input.data(), input.size());
      const rapidjson::ParseResult read =
          rapidjson::Reader().Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, builder);
      end = stream.Tell();
      return read;
    });
    // The reader takes a zero byte for the end of the text.
    if (result && end != text.size()) result.Set(rapidjson::kParseErrorDocumentRootNotSingular, end);
    if (result) return 1;
    const bool stopped = result.Code() == rapidjson::kParseErrorTermination;
    reason = fmt::format("{} (at byte {})", stopped ? builder.Problem() : rapidjson::GetParseError_En(result.Code()),
                         result.Offset());
  } catch (const FormatError& error) {
    reason = error.what();
  }
  lua_settop(L, 1);
  lua_pushnil(L);
  PushText(L, reason);
  return 2;
}

class Encoder {
 public:
  explicit Encoder(lua_State* state) : L(state), m_Writer(m_Text) {}

  std::string_view Text() const { return {m_Text.GetString(), m_Text.GetSize()}; }

  void Write(int index, std::size_t depth) {
    const int type = lua_type(L, index);
    if (type == LUA_TNIL || (type == LUA_TLIGHTUSERDATA && !lua_touserdata(L, index))) {
      m_Writer.Null();
    } else if (type == LUA_TBOOLEAN) {
      m_Writer.Bool(lua_toboolean(L, index));
    } else if (lua_isinteger(L, index)) {
      m_Writer.Int64(lua_tointeger(L, index));
    } else if (type == LUA_TNUMBER) {
      if (!m_Writer.Double(lua_tonumber(L, index))) throw FormatError("JSON has no form for infinity or NaN.");
    } else if (type == LUA_TSTRING) {
      WriteText(TextAt(L, index));
    } else if (type == LUA_TTABLE) {
      WriteTable(lua_absindex(L, index), depth + 1);
    } else {
      throw FormatError(fmt::format("JSON has no form for a {}.", lua_typename(L, type)));
    }
  }

 private:
  void WriteText(std::string_view text) {
    // The writer reserves six bytes for each one and counts them in 32 bits.
    if (text.size() > 0x2000'0000) throw FormatError("The string is too long for JSON.");
    m_Writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
  }

  void WriteTable(int table, std::size_t depth) {
    if (depth > kMaxDepth) throw FormatError("The table contains itself or is nested too deeply.");
    luaL_checkstack(L, 4, nullptr);
    if (const lua_Integer count = SequenceLength(table); count > 0 || (count == 0 && IsMarkedArray(table))) {
      WriteArray(table, count, depth);
    } else {
      WriteObject(table, depth);
    }
  }

  // n when the keys are exactly 1 to n, else -1.
  lua_Integer SequenceLength(int table) {
    lua_Integer count = 0, largest = 0;
    for (lua_pushnil(L); lua_next(L, table); lua_pop(L, 1), ++count) {
      if (!lua_isinteger(L, -2) || lua_tointeger(L, -2) < 1) {
        lua_pop(L, 2);
        return -1;
      }
      largest = std::max(largest, lua_tointeger(L, -2));
    }
    return largest == count ? count : -1;
  }

  bool IsMarkedArray(int table) {
    if (!lua_getmetatable(L, table)) return false;
    const bool marked = lua_rawequal(L, -1, kArrayMark);
    lua_pop(L, 1);
    return marked;
  }

  void WriteArray(int table, lua_Integer count, std::size_t depth) {
    m_Writer.StartArray();
    for (lua_Integer i = 1; i <= count; ++i) {
      lua_rawgeti(L, table, i);
      Write(-1, depth);
      lua_pop(L, 1);
    }
    m_Writer.EndArray();
  }

  void WriteObject(int table, std::size_t depth) {
    m_Writer.StartObject();
    for (lua_pushnil(L); lua_next(L, table); lua_pop(L, 1)) {
      if (lua_type(L, -2) == LUA_TSTRING) {
        WriteText(TextAt(L, -2));
      } else if (lua_isinteger(L, -2)) {
        WriteText(std::to_string(lua_tointeger(L, -2)));
      } else {
        throw FormatError(fmt::format("JSON has no form for a key that is a {}.", luaL_typename(L, -2)));
      }
      Write(-1, depth);
    }
    m_Writer.EndObject();
  }

  lua_State* L;
  rapidjson::StringBuffer m_Text;
  rapidjson::Writer<rapidjson::StringBuffer> m_Writer;
};

int Encode(lua_State* L) {
  luaL_checkany(L, 1);
  Encoder encoder(L);
  encoder.Write(1, 0);
  PushText(L, encoder.Text());
  return 1;
}

int MarkArray(lua_State* L) {
  if (lua_isnoneornil(L, 1)) {
    lua_settop(L, 0);
    lua_newtable(L);
  }
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 1);
  lua_pushvalue(L, kArrayMark);
  lua_setmetatable(L, 1);
  return 1;
}

}  // namespace

int OpenJson(lua_State* L) {
  static constexpr luaL_Reg kFunctions[] = {
      {"decode", Guarded<Decode>}, {"encode", Guarded<Encode>}, {"array", MarkArray}, {}};
  lua_newtable(L);
  luaL_newmetatable(L, "rapidjson.array");
  luaL_setfuncs(L, kFunctions, 1);
  lua_pushlightuserdata(L, nullptr);
  lua_setfield(L, -2, "null");
  return 1;
}

}  // namespace tarvex::lua
