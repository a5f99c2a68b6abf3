#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/math.h"
#include "platform/graphics/resources/texture.h"
#include "platform/graphics/shading/material.h"
#include "platform/reflection/any.h"
#include "platform/scene/scene_object.h"

namespace tarvex::runtime {

// A value of any kind, as a record holds it.
class Variable {
 public:
  virtual ~Variable() = default;

  virtual const ValueType& Type() const = 0;
  virtual Any GetValue() const = 0;
  // Throws CastError for a value of another type.
  virtual void SetValue(const Any& value) = 0;
  virtual void Reset() = 0;
  // "<Null>" for none.
  std::string ToString() const;
};

template <class T>
class VariableOf final : public Variable {
 public:
  using Held = T;

  VariableOf() = default;
  VariableOf(T value) : Value(std::move(value)) {}
  operator const T&() const { return Value; }

  const ValueType& Type() const override { return kValueType<T>; }
  Any GetValue() const override { return Value; }
  void SetValue(const Any& value) override { Value = value.As<T>(); }
  void Reset() override { Value = Zero(); }

  T Value = Zero();

 private:
  // Colours and rotations start opaque and as the identity elsewhere.
  static T Zero() {
    if constexpr (std::same_as<T, Color> || std::same_as<T, Color32> || std::same_as<T, Quaternion>) {
      return T{0, 0, 0, 0};
    } else {
      return T{};
    }
  }
};

using VarBool = VariableOf<bool>;
using VarByte = VariableOf<std::uint8_t>;
using VarSByte = VariableOf<std::int8_t>;
using VarChar = VariableOf<char16_t>;
using VarChars = VariableOf<std::optional<std::vector<char16_t>>>;
using VarBytes = VariableOf<std::optional<Bytes>>;
using VarShort = VariableOf<std::int16_t>;
using VarUShort = VariableOf<std::uint16_t>;
using VarInt = VariableOf<std::int32_t>;
using VarUInt = VariableOf<std::uint32_t>;
using VarLong = VariableOf<std::int64_t>;
using VarULong = VariableOf<std::uint64_t>;
using VarFloat = VariableOf<float>;
using VarDouble = VariableOf<double>;
// The widest number there is; it is binary, and reaches scripts as a double.
using VarDecimal = VariableOf<long double>;
using VarDateTime = VariableOf<DateTime>;
using VarString = VariableOf<std::optional<std::string>>;
using VarColor = VariableOf<Color>;
using VarColor32 = VariableOf<Color32>;
using VarVector2 = VariableOf<Vector2>;
using VarVector3 = VariableOf<Vector3>;
using VarVector4 = VariableOf<Vector4>;
using VarQuaternion = VariableOf<Quaternion>;
using VarRect = VariableOf<Rect>;
using VarEngineObject = VariableOf<Ref<Object>>;
using VarSceneObject = VariableOf<Ref<SceneObject>>;
using VarMaterial = VariableOf<Ref<Material>>;
using VarTexture = VariableOf<Ref<Texture>>;
using VarTransform = VariableOf<Ref<Transform>>;
using VarObject = VariableOf<Any>;

}  // namespace tarvex::runtime
