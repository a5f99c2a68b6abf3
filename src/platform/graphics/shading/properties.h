#pragma once

#include <bitset>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/graphics/resources/texture.h"

namespace tarvex {

class ComputeBuffer;

// The process-wide number of a name; equal names give equal numbers, from 0 up. Any thread may call these two.
int PropertyToID(std::string_view name);
// Throws for a number that no name has.
const std::string& PropertyName(int id);

// A shader property, given by number or by name. Keep the number where it is set in every frame.
struct PropertyId {
  PropertyId(int id) : value(id) {}
  PropertyId(const char* name) : value(PropertyToID(name)) {}
  PropertyId(std::string_view name) : value(PropertyToID(name)) {}
  PropertyId(const std::string& name) : value(PropertyToID(name)) {}

  int value;
};

// Switched-on shader keywords. A process can use 512 different ones; the empty keyword is never on.
class KeywordSet {
 public:
  // The keyword's place in every set; -1 for the empty one.
  static int IndexOf(std::string_view keyword);

  void Set(std::string_view keyword, bool on) { Set(IndexOf(keyword), on); }
  void Set(int index, bool on);
  bool Has(std::string_view keyword) const;
  std::vector<std::string> Names() const;

  KeywordSet operator|(const KeywordSet& other) const;
  KeywordSet operator&(const KeywordSet& other) const;
  bool operator==(const KeywordSet&) const = default;

 private:
  std::bitset<512> m_Bits;
};

// One value of a shader property. It is fitted to the type that the shader declares; what is missing reads as 0.
struct PropertyValue {
  enum class Kind { None, Int, Floats, Color, Texture, Buffer };

  // The numbers that a shader gets, `stride` for each array element.
  std::span<const float> Numbers() const { return array.empty() ? std::span(&vector.x, stride ? 4 : 0) : array; }

  Kind kind = Kind::None;
  int stride = 0;
  int integer = 0;
  Vector4 vector;
  Color color;  // as it was given, while `vector` has it linear
  std::vector<float> array;
  Ref<Texture> texture;
  Ref<ComputeBuffer> buffer;
};

// Values by property: the body of a material, of a renderer's overrides, of a kernel's parameters and of the globals.
// Setting a property again allocates nothing. Getters answer zero or none for what is not set.
class PropertySheet {
 public:
  void SetInt(PropertyId id, int value);
  void SetFloat(PropertyId id, float value);
  void SetVector(PropertyId id, const Vector4& value);
  // `value` is sRGB; shaders get it linear.
  void SetColor(PropertyId id, const Color& value);
  void SetMatrix(PropertyId id, const Matrix4x4& value);
  void SetFloatArray(PropertyId id, std::span<const float> values) { SetNumbers(id, values, 1); }
  void SetVectorArray(PropertyId id, std::span<const Vector4> values);
  void SetMatrixArray(PropertyId id, std::span<const Matrix4x4> values);
  void SetNumbers(PropertyId id, std::span<const float> numbers, int stride);
  void SetTexture(PropertyId id, const Ref<Texture>& texture);
  void SetBuffer(PropertyId id, const Ref<ComputeBuffer>& buffer);
  void SetValue(PropertyId id, const PropertyValue& value);

  int GetInt(PropertyId id) const;
  float GetFloat(PropertyId id) const { return GetVector(id).x; }
  Vector4 GetVector(PropertyId id) const;
  Color GetColor(PropertyId id) const;
  Matrix4x4 GetMatrix(PropertyId id) const;
  std::vector<float> GetFloatArray(PropertyId id) const;
  std::vector<Vector4> GetVectorArray(PropertyId id) const;
  Ref<Texture> GetTexture(PropertyId id) const;
  Ref<ComputeBuffer> GetBuffer(PropertyId id) const;

  bool HasProperty(PropertyId id) const { return Find(id.value) != nullptr; }
  // Null when not set. Valid until the next change.
  const PropertyValue* Find(int id) const;
  // The properties that are set.
  std::vector<int> Ids() const;
  bool IsEmpty() const { return m_SetCount == 0; }
  // Unsets everything and keeps the storage.
  void Clear();

 private:
  PropertyValue& Slot(int id, PropertyValue::Kind kind, int stride);

  std::vector<int> m_Ids;  // sorted
  std::vector<PropertyValue> m_Values;
  int m_SetCount = 0;
};

// Values that win over a material's for one renderer or one draw.
using MaterialPropertyBlock = PropertySheet;

}  // namespace tarvex
