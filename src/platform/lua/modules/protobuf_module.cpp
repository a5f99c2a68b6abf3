#include <fmt/core.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/descriptor_database.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/lua/modules/modules.h"

namespace tarvex::lua {
namespace {

namespace pb = google::protobuf;
using Field = pb::FieldDescriptor;
using FileMap = std::map<std::string, pb::FileDescriptorProto>;

// The reader's own limit.
constexpr int kMaxDepth = 100;

// The message types of a set of files. A pool cannot change a file, so every load makes a new schema.
class Schema : pb::DescriptorPool::ErrorCollector {
 public:
  explicit Schema(FileMap files) : m_Files(std::move(files)), m_Pool(&m_Database, this) {
    for (const auto& [name, file] : m_Files) {
      if (!m_Database.Add(file)) throw FormatError(fmt::format("\"{}\" defines a name that is taken.", name));
    }
    for (const auto& [name, file] : m_Files) {
      if (!m_Pool.FindFileByName(name)) throw FormatError(fmt::format("Cannot load \"{}\": {}", name, m_Problem));
    }
  }

  const FileMap& Files() const { return m_Files; }

  pb::Message& NewMessage(std::string_view name, pb::Arena& arena) {
    if (name.starts_with('.')) name.remove_prefix(1);
    const pb::Descriptor* type = m_Pool.FindMessageTypeByName(std::string(name));
    if (!type) throw Error(fmt::format("No message type \"{}\" is loaded.", name));
    return *m_Factory.GetPrototype(type)->New(&arena);
  }

 private:
  void AddError(const std::string&, const std::string&, const pb::Message*, ErrorLocation,
                const std::string& message) override {
    if (m_Problem.empty()) m_Problem = message;
  }

  FileMap m_Files;
  std::string m_Problem;
  pb::SimpleDescriptorDatabase m_Database;
  pb::DescriptorPool m_Pool;
  pb::DynamicMessageFactory m_Factory;
};

// The module's upvalue. Shared, because a metamethod or finaliser may load again in the middle of a call.
struct Loaded {
  static constexpr const char* kTypeName = "pb.schema";
  std::shared_ptr<Schema> schema;
};

std::shared_ptr<Schema>& SchemaOf(lua_State* L) { return Userdata<Loaded>::Check(L, lua_upvalueindex(1)).schema; }

bool Parse(pb::Message& message, std::string_view bytes) {
  const pb::LogSilencer silencer;
  return std::in_range<int>(bytes.size()) && message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
}

// Fills a message from the table on top of the stack.
class MessageWriter {
 public:
  MessageWriter(lua_State* state, pb::Message& message, int depth)
      : L(state), m_Message(message), m_Access(*message.GetReflection()), m_Depth(depth) {}

  void Fill() {
    if (m_Depth > kMaxDepth) throw FormatError("The table contains itself or is nested too deeply.");
    luaL_checkstack(L, 6, nullptr);
    const pb::Descriptor& type = *m_Message.GetDescriptor();
    for (int i = 0; i < type.field_count(); ++i) {
      const Field& field = *type.field(i);
      if (lua_getfield(L, -1, field.name().c_str()) != LUA_TNIL) WriteField(field);
      lua_pop(L, 1);
    }
  }

 private:
  [[noreturn]] void Refuse(const Field& field, std::string_view wanted) const {
    throw CastError(
        fmt::format("Field \"{}\" takes {}, not this {}.", field.full_name(), wanted, luaL_typename(L, -1)));
  }

  void WriteField(const Field& field) {
    if (!field.is_repeated()) return WriteValue(field);
    if (!lua_istable(L, -1)) Refuse(field, "a table");
    if (field.is_map()) return WriteMap(field);
    for (lua_Integer i = 1, count = luaL_len(L, -1); i <= count; ++i) {
      lua_geti(L, -1, i);
      WriteValue(field);
      lua_pop(L, 1);
    }
  }

  void WriteMap(const Field& field) {
    for (lua_pushnil(L); lua_next(L, -2);) {
      MessageWriter entry(L, *m_Access.AddMessage(&m_Message, &field), m_Depth + 1);
      entry.WriteValue(*field.message_type()->map_value());
      lua_pop(L, 1);
      entry.WriteValue(*field.message_type()->map_key());
    }
  }

  void WriteValue(const Field& field) {
    using R = pb::Reflection;
    switch (field.cpp_type()) {
      case Field::CPPTYPE_INT32: return Put(field, &R::SetInt32, &R::AddInt32, Integer<std::int32_t>(field));
      case Field::CPPTYPE_UINT32: return Put(field, &R::SetUInt32, &R::AddUInt32, Integer<std::uint32_t>(field));
      case Field::CPPTYPE_INT64: return Put(field, &R::SetInt64, &R::AddInt64, Integer<std::int64_t>(field));
      case Field::CPPTYPE_UINT64:
        return Put(field, &R::SetUInt64, &R::AddUInt64, static_cast<std::uint64_t>(Integer<std::int64_t>(field)));
      case Field::CPPTYPE_FLOAT: return Put(field, &R::SetFloat, &R::AddFloat, static_cast<float>(Real(field)));
      case Field::CPPTYPE_DOUBLE: return Put(field, &R::SetDouble, &R::AddDouble, Real(field));
      case Field::CPPTYPE_ENUM: return Put(field, &R::SetEnumValue, &R::AddEnumValue, Enumerator(field));
      case Field::CPPTYPE_STRING: return Put(field, &R::SetString, &R::AddString, Text(field));
      case Field::CPPTYPE_BOOL:
        if (!lua_isboolean(L, -1)) Refuse(field, "a boolean");
        return Put(field, &R::SetBool, &R::AddBool, lua_toboolean(L, -1) != 0);
      case Field::CPPTYPE_MESSAGE:
        if (!lua_istable(L, -1)) Refuse(field, "a table");
        pb::Message* inner =
            field.is_repeated() ? m_Access.AddMessage(&m_Message, &field) : m_Access.MutableMessage(&m_Message, &field);
        return MessageWriter(L, *inner, m_Depth + 1).Fill();
    }
  }

  template <class T>
  using Setter = void (pb::Reflection::*)(pb::Message*, const Field*, T) const;

  template <class T>
  void Put(const Field& field, Setter<T> set, Setter<T> add, T value) {
    (m_Access.*(field.is_repeated() ? add : set))(&m_Message, &field, std::move(value));
  }

  template <class T>
  T Integer(const Field& field) const {
    int exact = 0;
    const lua_Integer value = lua_type(L, -1) == LUA_TNUMBER ? lua_tointegerx(L, -1, &exact) : 0;
    if (!exact || !std::in_range<T>(value)) Refuse(field, fmt::format("an integer that fits {}", field.type_name()));
    return static_cast<T>(value);
  }

  double Real(const Field& field) const {
    if (lua_type(L, -1) != LUA_TNUMBER) Refuse(field, "a number");
    return lua_tonumber(L, -1);
  }

  int Enumerator(const Field& field) const {
    if (lua_type(L, -1) != LUA_TSTRING) return Integer<int>(field);
    const pb::EnumValueDescriptor* value = field.enum_type()->FindValueByName(std::string(TextAt(L, -1)));
    if (!value) Refuse(field, "a name of " + field.enum_type()->full_name());
    return value->number();
  }

  std::string Text(const Field& field) const {
    if (lua_type(L, -1) != LUA_TSTRING) Refuse(field, "a string");
    std::string text(TextAt(L, -1));
    // The peer would refuse the whole message.
    if (field.type() == Field::TYPE_STRING && field.file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3 &&
        !pb::internal::IsStructurallyValidUTF8(text)) {
      Refuse(field, "well-formed UTF-8");
    }
    return text;
  }

  lua_State* L;
  pb::Message& m_Message;
  const pb::Reflection& m_Access;
  int m_Depth;
};

// Pushes a message as a table.
class MessageReader {
 public:
  MessageReader(lua_State* state, const pb::Message& message)
      : L(state), m_Message(message), m_Access(*message.GetReflection()) {}

  void Push() const {
    luaL_checkstack(L, 6, nullptr);
    const pb::Descriptor& type = *m_Message.GetDescriptor();
    lua_createtable(L, 0, type.field_count());
    for (int i = 0; i < type.field_count(); ++i) {
      const Field& field = *type.field(i);
      if (IsAbsent(field)) continue;
      field.is_repeated() ? PushRepeated(field) : PushValue(field, 0);
      lua_setfield(L, -2, field.name().c_str());
    }
  }

 private:
  bool IsAbsent(const Field& field) const {
    return field.has_presence() && !m_Access.HasField(m_Message, &field) &&
           (!field.has_default_value() || field.containing_oneof());
  }

  void PushRepeated(const Field& field) const {
    const int count = m_Access.FieldSize(m_Message, &field);
    lua_createtable(L, field.is_map() ? 0 : count, field.is_map() ? count : 0);
    for (int i = 0; i < count; ++i) {
      if (field.is_map()) {
        const MessageReader entry(L, m_Access.GetRepeatedMessage(m_Message, &field, i));
        entry.PushValue(*field.message_type()->map_key(), 0);
        entry.PushValue(*field.message_type()->map_value(), 0);
        lua_rawset(L, -3);
      } else {
        PushValue(field, i);
        lua_rawseti(L, -2, i + 1);
      }
    }
  }

  void PushValue(const Field& field, int i) const {
    using R = pb::Reflection;
    const auto get = [&](auto single, auto repeated) {
      return field.is_repeated() ? (m_Access.*repeated)(m_Message, &field, i) : (m_Access.*single)(m_Message, &field);
    };
    switch (field.cpp_type()) {
      case Field::CPPTYPE_INT32: return lua_pushinteger(L, get(&R::GetInt32, &R::GetRepeatedInt32));
      case Field::CPPTYPE_UINT32: return lua_pushinteger(L, get(&R::GetUInt32, &R::GetRepeatedUInt32));
      case Field::CPPTYPE_INT64: return lua_pushinteger(L, get(&R::GetInt64, &R::GetRepeatedInt64));
      case Field::CPPTYPE_UINT64:
        return lua_pushinteger(L, static_cast<lua_Integer>(get(&R::GetUInt64, &R::GetRepeatedUInt64)));
      case Field::CPPTYPE_FLOAT: return lua_pushnumber(L, get(&R::GetFloat, &R::GetRepeatedFloat));
      case Field::CPPTYPE_DOUBLE: return lua_pushnumber(L, get(&R::GetDouble, &R::GetRepeatedDouble));
      case Field::CPPTYPE_ENUM: return lua_pushinteger(L, get(&R::GetEnumValue, &R::GetRepeatedEnumValue));
      case Field::CPPTYPE_BOOL: return lua_pushboolean(L, get(&R::GetBool, &R::GetRepeatedBool));
      case Field::CPPTYPE_STRING: return PushText(L, get(&R::GetString, &R::GetRepeatedString));
      case Field::CPPTYPE_MESSAGE:
        return MessageReader(L, field.is_repeated() ? m_Access.GetRepeatedMessage(m_Message, &field, i)
                                                    : m_Access.GetMessage(m_Message, &field))
            .Push();
    }
  }

  lua_State* L;
  const pb::Message& m_Message;
  const pb::Reflection& m_Access;
};

int Load(lua_State* L) {
  pb::FileDescriptorSet set;
  if (!Parse(set, CheckText(L, 1))) throw FormatError("The bytes are not a descriptor set.");
  FileMap files = SchemaOf(L)->Files();
  for (const pb::FileDescriptorProto& file : set.file()) files[file.name()] = file;
  const pb::LogSilencer silencer;
  SchemaOf(L) = std::make_shared<Schema>(std::move(files));
  lua_pushboolean(L, true);
  return 1;
}

int Encode(lua_State* L) {
  const std::shared_ptr<Schema> schema = SchemaOf(L);
  pb::Arena arena;
  pb::Message& message = schema->NewMessage(CheckText(L, 1), arena);
  luaL_checktype(L, 2, LUA_TTABLE);
  lua_settop(L, 2);
  MessageWriter(L, message, 0).Fill();
  if (!message.IsInitialized()) {
    throw FormatError(fmt::format("\"{}\" lacks {}.", message.GetTypeName(), message.InitializationErrorString()));
  }

  std::string bytes;
  {
    pb::io::StringOutputStream stream(&bytes);
    pb::io::CodedOutputStream output(&stream);
    output.SetSerializationDeterministic(true);
    if (!message.SerializePartialToCodedStream(&output)) throw FormatError("The message is too large.");
  }
  PushText(L, bytes);
  return 1;
}

int Decode(lua_State* L) {
  const std::shared_ptr<Schema> schema = SchemaOf(L);
  pb::Arena arena;
  pb::Message& message = schema->NewMessage(CheckText(L, 1), arena);
  if (!Parse(message, CheckText(L, 2))) {
    throw FormatError(fmt::format("The bytes are not a \"{}\" message.", message.GetTypeName()));
  }
  MessageReader(L, message).Push();
  return 1;
}

}  // namespace

int OpenProtobuf(lua_State* L) {
  static constexpr luaL_Reg kFunctions[] = {
      {"load", Guarded<Load>}, {"encode", Guarded<Encode>}, {"decode", Guarded<Decode>}, {}};
  Userdata<Loaded>::Declare(L, nullptr);
  lua_newtable(L);
  Userdata<Loaded>::Push(L, {std::make_shared<Schema>(FileMap())});
  luaL_setfuncs(L, kFunctions, 1);
  return 1;
}

}  // namespace tarvex::lua
