/*
 * Turns a described object into a class name plus JSON text and back, with an optional Base64 coat
 * around the JSON. Of and Decode are inverse steps that meet in the type registry.
 */
#include "render/core/graph/serialized_instance.h"

#include "platform/io/crypto.h"
#include "platform/reflection/serializer.h"
#include "render/core/graph/class_lookup.h"
#include "render/core/graph/graph_utils.h"

namespace tarvex::render {

std::string HCustomScriptUtility::EncodeString(std::string_view data) {
  return debug ? std::string(data) : std::string(HGraphUtils::BASE64_IDENTIFIER) + ToBase64(AsBytes(data));
}

std::string HCustomScriptUtility::DecodeString(std::string_view data) {
  // Plain text passes through, so what was stored while debug was set can be read after it is
  // cleared.
  if (!data.starts_with(HGraphUtils::BASE64_IDENTIFIER)) return std::string(data);
  const std::optional<Bytes> bytes = FromBase64(data.substr(HGraphUtils::BASE64_IDENTIFIER.size()));
  if (!bytes) throw FormatError("The text after \"B64|\" is not Base64.");
  return std::string(AsText(*bytes));
}

HSerializedText HSerializedText::Of(const Any& object) {
  const ClassInfo* type = TypeRegistry::Instance().ClassOf(object);
  // CanCreate is tested on saving because Decode has to create the object.
  if (!type || !type->CanCreate()) throw Error("Only an object of a described class can be stored as text.");
  const Json fields = SaveValue(object, {ValueType::Kind::Record, type->cpp});
  return {type->fullName + ", " + ModuleFullName(*type), HCustomScriptUtility::EncodeString(fields.Dump())};
}

Any HSerializedText::Decode() const {
  // Only the part before the comma is looked up: "A.B, M" gives "A.B".
  const ClassInfo* type = FindClassByFullName(std::string_view(className).substr(0, className.find(',')));
  if (!type || instanceData.empty()) return {};
  const std::string text = HCustomScriptUtility::DecodeString(instanceData);
  // Blank text counts as null and yields no object, not a parse error.
  const Json fields = Trim(text).empty() ? Json() : Json::Parse(text);
  if (fields.IsNull()) return {};
  Any object = type->Create();
  LoadFields(fields, object, {.source = type->fullName});
  return object;
}

}  // namespace tarvex::render
