#include "platform/reflection/serializer.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/core/engine_log.h"
#include "platform/core/html_color.h"

namespace tarvex {
namespace {

using Kind = ValueType::Kind;

constexpr std::string_view kTypeKey = "$type";

// Records that lead back to themselves would otherwise be walked until the stack ends.
class DepthGuard {
 public:
  DepthGuard() {
    if (s_Depth >= 200) throw Error("The value refers to itself, or is nested too deeply.");
    ++s_Depth;
  }
  ~DepthGuard() { --s_Depth; }

 private:
  static inline thread_local int s_Depth = 0;
};

const ClassInfo& ClassFor(const std::type_info& type) {
  if (const ClassInfo* info = TypeRegistry::Instance().FindClass(type)) return *info;
  throw Error(fmt::format("The class {} is not described.", FullTypeName(type)));
}

const ClassInfo& ClassFor(const Any& instance) {
  if (const ClassInfo* info = TypeRegistry::Instance().ClassOf(instance)) return *info;
  throw Error(fmt::format("The class {} is not described.", instance.ToString()));
}

void RunHooks(const ClassInfo& info, FunctionInfo ClassInfo::*hook, Any instance) {
  if (const ClassInfo* base = info.BaseClass()) RunHooks(*base, hook, instance);
  if ((info.*hook).signature) (info.*hook).Invoke(&instance);
}

Color ParseColor(std::string_view text) {
  if (const std::optional<Color> color = ParseHtmlColor(text)) return *color;
  throw FormatError(fmt::format("\"{}\" is no colour.", text));
}

class Loader {
 public:
  Loader(const LoadOptions& options, std::string_view place) : m_Options(options), m_Place(place) {}

  // An exception leaves m_Place where it was thrown.
  template <class Step>
  auto Run(const Step& step) {
    try {
      return step();
    } catch (const std::exception& error) {
      throw FormatError(Locate(error.what()));
    }
  }

  // `current` is the record that the field holds now, whose values stay where the JSON is silent.
  Any Value(const Json& json, const ValueType& type, const Any& current = {}) {
    if (json.IsNull() && type.nullable) return {};
    switch (type.kind) {
      case Kind::Any: return Untyped(json);
      case Kind::Bool: return json.AsBool();
      case Kind::Integer: return json.GetKind() == Json::Kind::Number ? Any(json.AsDouble()) : Any(json.AsInt64());
      case Kind::Enum: return json.IsText() ? Enumerator(json.AsText(), type) : json.AsInt64();
      case Kind::Number: return json.AsDouble();
      case Kind::Text: return json.AsText();
      case Kind::Bytes: return ByteList(json);
      case Kind::Object: return json.IsObject() ? Instance(json, type, {}) : Reference(json.AsText(), type);
      case Kind::Record: return Instance(json, type, current);
      case Kind::Shared: return Instance(json, type, {});
      case Kind::List:
      case Kind::SharedList: return List(json, *type.element);
      case Kind::Map: return Map(json, type);
      default: throw Error(fmt::format("A {} cannot be loaded.", TypeName(type)));
    }
  }

  void Fields(const Json& json, const Any& instance) {
    const ClassInfo& info = ClassFor(instance);
    if (json.IsArray()) {
      const std::vector<const FieldInfo*> fields = info.StoredFields();
      if (json.Items().size() > fields.size()) throw Error(fmt::format("Too many values for {}.", info.fullName));
      for (std::size_t i = 0; i < json.Items().size(); ++i) Field(json.Items()[i], instance, *fields[i]);
    } else {
      for (const auto& [key, value] : json.Members()) {
        if (const FieldInfo* field = info.FindField(key); field && field->isStored) {
          Field(value, instance, *field);
        } else if (m_Options.warnOfUnknownKeys && !key.starts_with('$')) {
          EngineLog::Warning(Locate(fmt::format("{} has no field \"{}\".", info.fullName, key)));
        }
      }
    }
    RunHooks(info, &ClassInfo::afterLoad, instance);
  }

 private:
  std::string Locate(std::string_view message) const {
    const std::string& source = m_Options.source;
    return fmt::format("{}{}{}{}{}", source, source.empty() ? "" : ": ", Trim(m_Place, "."),
                       m_Place.empty() ? "" : ": ", message);
  }

  void Field(const Json& json, const Any& instance, const FieldInfo& field) {
    if (json.IsNull() && !field.type->nullable) return;
    const std::size_t mark = m_Place.size();
    m_Place.append(".").append(field.name);
    field.Set(instance, Value(json, *field.type, field.type->kind == Kind::Record ? field.Get(instance) : Any()));
    m_Place.resize(mark);
  }

  static std::int64_t Enumerator(const std::string& name, const ValueType& type) {
    const EnumInfo* info = TypeRegistry::Instance().FindEnum(*type.cpp);
    if (const auto value = info ? info->ValueOf(name) : std::nullopt) return *value;
    throw Error(fmt::format("\"{}\" is not a value of {}.", name, TypeName(type)));
  }

  static Bytes ByteList(const Json& json) {
    Bytes bytes;
    for (const Json& item : json.Items()) bytes.push_back(Any(item.AsInt64()).As<std::uint8_t>());
    return bytes;
  }

  Any Reference(const std::string& text, const ValueType& type) const {
    if (!m_Options.resolve) throw Error("A reference is not allowed here.");
    return m_Options.resolve(text, *type.cpp);
  }

  static const ClassInfo& ChosenClass(const Json& json, const std::type_info& declared) {
    const Json* name = json.Find(kTypeKey);
    if (!name) return ClassFor(declared);
    const TypeRegistry& types = TypeRegistry::Instance();
    const ClassInfo* info = types.FindClass(name->AsText());
    if (const ClassInfo* base = info ? nullptr : types.FindClass(declared)) {
      if (const Any* stand_in = base->FindAttribute("unknownClass"))
        info = types.FindClass(stand_in->As<std::string>());
    }
    if (!info) throw Error(fmt::format("There is no class \"{}\".", name->AsText()));
    if (!info->DerivesFrom(declared)) throw Error(fmt::format("{} is no {}.", info->fullName, FullTypeName(declared)));
    return *info;
  }

  Any Instance(const Json& json, const ValueType& type, const Any& current) {
    if (json.IsText() && *type.cpp == typeid(Color)) return ParseColor(json.AsText());
    if (json.IsText() && *type.cpp == typeid(Color32)) return Color32::From(ParseColor(json.AsText()));
    if (*type.cpp == typeid(Json)) return json;
    const Any instance = current.IsNone() ? ChosenClass(json, *type.cpp).Create() : current;
    Fields(json, instance);
    return instance;
  }

  Any List(const Json& json, const ValueType& element) {
    Any::List items;
    for (const Json& item : json.Items()) {
      const std::size_t mark = m_Place.size();
      m_Place += fmt::format("[{}]", items.size());
      items.push_back(Value(item, element));
      m_Place.resize(mark);
    }
    return Any::FromList(std::move(items));
  }

  Any Map(const Json& json, const ValueType& type) {
    Any::Map entries;
    for (const auto& [name, item] : json.Members()) {
      const std::size_t mark = m_Place.size();
      m_Place.append(".").append(name);
      const auto number = type.key->kind == Kind::Text ? std::nullopt : ParseNumber<std::int64_t>(name);
      Any key = number ? Any(*number) : Value(name, *type.key);
      entries.emplace_back(std::move(key), Value(item, *type.element));
      m_Place.resize(mark);
    }
    return Any::FromMap(std::move(entries));
  }

  Any Untyped(const Json& json) {
    switch (json.GetKind()) {
      case Json::Kind::Null: return {};
      case Json::Kind::Bool: return json.AsBool();
      case Json::Kind::Integer: return json.AsInt64();
      case Json::Kind::Number: return json.AsDouble();
      case Json::Kind::Text: return json.AsText();
      case Json::Kind::Array: return List(json, kValueType<Any>);
      case Json::Kind::Object: return Map(json, kValueType<TextMap<Any>>);
    }
    return {};
  }

  const LoadOptions& m_Options;
  std::string m_Place;
};

class Saver {
 public:
  explicit Saver(const Callback<std::string(const Object&)>& refer) : m_Refer(refer) {}

  Json Value(const Any& value, const ValueType& type) const {
    const DepthGuard guard;
    const ValueType& element = type.element ? *type.element : kValueType<Any>;
    switch (value.GetKind()) {
      case Any::Kind::Bool: return value.As<bool>();
      case Any::Kind::Integer:
        return Is<std::uint64_t>(type) ? Json(value.As<std::uint64_t>()) : Json(value.As<std::int64_t>());
      case Any::Kind::Number: return Is<float>(type) ? Json(value.As<float>()) : Json(value.As<double>());
      case Any::Kind::Text:
        if (type.kind != Kind::Bytes) return value.As<std::string>();
        return Json::Array({value.As<ByteView>().begin(), value.As<ByteView>().end()});
      case Any::Kind::Object: return m_Refer && value.GetObject() ? Json(m_Refer(*value.GetObject())) : Json();
      case Any::Kind::Native: return value.Is<Json>() ? value.As<Json>() : Instance(value, type);
      case Any::Kind::List:
      case Any::Kind::SharedList: {
        Json items = Json::Array();
        for (const Any& item : value.As<Any::List>()) items.Append(Value(item, element));
        return items;
      }
      case Any::Kind::Map: {
        Json members = Json::Object();
        for (const auto& [key, item] : value.GetMap()) members.Set(key.ToString(), Value(item, element));
        return members;
      }
      default: return {};
    }
  }

  Json Instance(const Any& instance, const ValueType& type) const {
    const ClassInfo& info = ClassFor(instance);
    RunHooks(info, &ClassInfo::beforeSave, instance);
    const bool compact = info.FindAttribute("compact") != nullptr;
    Json json = compact ? Json::Array() : Json::Object();
    if (!compact && (!type.cpp || *type.cpp != *info.cpp)) json.Set(kTypeKey, info.fullName);
    for (const FieldInfo* field : info.StoredFields()) {
      Json value = Value(field->Get(instance), *field->type);
      compact ? json.Append(std::move(value)) : json.Set(field->name, std::move(value));
    }
    return json;
  }

 private:
  template <class T>
  static bool Is(const ValueType& type) {
    return type.cpp && *type.cpp == typeid(T);
  }

  const Callback<std::string(const Object&)>& m_Refer;
};

// `type` tells a record, which its getter has copied whole already, from a shared instance, which must be made anew.
Any Copy(const Any& value, const ValueType& type, const Remap& remap) {
  const DepthGuard guard;
  const ValueType& element = type.element ? *type.element : kValueType<Any>;
  switch (value.GetKind()) {
    case Any::Kind::Object: return remap ? Any(remap(value.GetObject())) : value;
    case Any::Kind::Native: {
      const ClassInfo* info = TypeRegistry::Instance().ClassOf(value);
      const bool is_own = type.kind == Kind::Record;
      if (!info || (is_own ? info->FindAttribute("compact") != nullptr : !info->CanCreate())) return value;
      const Any copy = is_own ? value : info->Create();
      CopyFields(value, copy, remap);
      return copy;
    }
    case Any::Kind::List:
    case Any::Kind::SharedList: {
      auto items = value.As<Any::List>();
      for (Any& item : items) item = Copy(item, element, remap);
      return Any::FromList(std::move(items));
    }
    case Any::Kind::Map: {
      Any::Map entries = value.GetMap();
      for (auto& [key, item] : entries) item = Copy(item, element, remap);
      return Any::FromMap(std::move(entries));
    }
    default: return value;
  }
}

}  // namespace

void LoadFields(const Json& json, const Any& instance, const LoadOptions& options, std::string_view place) {
  Loader loader(options, place);
  loader.Run([&] { loader.Fields(json, instance); });
}

Any LoadValue(const Json& json, const ValueType& type, const LoadOptions& options) {
  Loader loader(options, {});
  return loader.Run([&] { return loader.Value(json, type); });
}

Json SaveValue(const Any& value, const ValueType& type, const Callback<std::string(const Object&)>& refer) {
  // An object is a reference inside a value, but asked for directly it is saved whole.
  const Saver saver(refer);
  return value.GetKind() == Any::Kind::Object ? saver.Instance(value, type) : saver.Value(value, type);
}

Any DeepCopy(const Any& value, const Remap& remap) { return Copy(value, kValueType<Any>, remap); }

void CopyFields(const Any& from, const Any& to, const Remap& remap) {
  const ClassInfo& info = ClassFor(from);
  RunHooks(info, &ClassInfo::beforeSave, from);
  for (const FieldInfo* field : info.StoredFields()) field->Set(to, Copy(field->Get(from), *field->type, remap));
  RunHooks(info, &ClassInfo::afterLoad, to);
}

}  // namespace tarvex
