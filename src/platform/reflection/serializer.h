#pragma once

#include "platform/core/json.h"
#include "platform/reflection/type_registry.h"

// Described types to and from JSON, and deep copies of them. docs/data.md has the forms.
namespace tarvex {

struct LoadOptions {
  // Names the document in errors and warnings.
  std::string source;
  // Turns a reference text into an object of the wanted class, or throws. Without it, references are an error.
  Callback<Ref<Object>(std::string_view reference, const std::type_info& wanted)> resolve;
  // Unknown keys are always skipped; hand-written content wants to hear of them.
  bool warnOfUnknownKeys = false;
};

// Sets the stored fields that `json` names, leaves the others, and runs the AfterLoad hooks. Throws FormatError naming
// the source and the place. `place` is where `json` lies in its document.
void LoadFields(const Json& json, const Any& instance, const LoadOptions& options = {}, std::string_view place = {});
Any LoadValue(const Json& json, const ValueType& type, const LoadOptions& options = {});

// `refer` gives the reference text of an object; without it, references are saved as null.
Json SaveValue(const Any& value, const ValueType& type, const Callback<std::string(const Object&)>& refer = {});

// None for a blank text or "null". Throws FormatError for a malformed one.
template <class T>
std::optional<T> FromJson(std::string_view text) {
  if (Trim(text).empty()) return std::nullopt;
  const Json json = Json::Parse(text);
  if (json.IsNull()) return std::nullopt;
  return LoadValue(json, kValueType<T>).template As<T>();
}
template <class T>
Json ToJson(const T& value) {
  return SaveValue(Any(value), kValueType<T>);
}

// Copies records, shared records, lists and maps all the way down. Objects are not copied but passed through `remap`.
using Remap = Callback<Ref<Object>(const Ref<Object>&)>;
Any DeepCopy(const Any& value, const Remap& remap = {});
// Gives `to` deep copies of the stored fields of `from`, an instance of the same class, and runs the hooks.
void CopyFields(const Any& from, const Any& to, const Remap& remap = {});

}  // namespace tarvex
