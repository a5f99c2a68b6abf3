#pragma once

#include <cmath>
#include <concepts>
#include <optional>
#include <vector>

#include "platform/graphics/curves.h"
#include "platform/graphics/resources/texture.h"

namespace tarvex {

class TypeRegistry;
class VolumeParameterBase;

// A group of parameters that volumes blend. Declare them as members, each given `this`:
//
//   struct Fog : VolumeComponent {
//     FloatParameter density{this, 0.1f, 0, 1};  // default, minimum, maximum
//     ColorParameter tint{this, Color::White()};
//   };
//
// and describe each with Field. In a file one reads "density": {"value": 0.5}, which also overrides it.
class VolumeComponent : public Object {
 public:
  const std::vector<VolumeParameterBase*>& Parameters() const { return m_Parameters; }
  // Of the values; equal for equal values.
  std::size_t Hash() const;

  // An inactive component of a profile takes no part in blending.
  bool active = true;

 private:
  friend class VolumeParameterBase;

  std::vector<VolumeParameterBase*> m_Parameters;
};

class VolumeParameterBase {
 public:
  virtual ~VolumeParameterBase() = default;
  // `target` is the same parameter of another instance. Weight 1 copies its value.
  virtual void BlendTowards(const VolumeParameterBase& target, float weight) = 0;
  virtual std::size_t Hash() const = 0;

  // Only overridden parameters of a profile are blended in.
  bool overrideState = false;

 protected:
  explicit VolumeParameterBase(VolumeComponent* owner) {
    if (owner) owner->m_Parameters.push_back(this);
  }
};

// A curve over 0..1 that shaders sample.
class TextureCurve {
 public:
  static constexpr int kWidth = 128;

  TextureCurve() = default;
  TextureCurve(std::vector<Keyframe> keys, float zero_value, bool loops)
      : curve{std::move(keys)}, zeroValue(zero_value), loop(loops) {}
  TextureCurve(const TextureCurve& other) { *this = other; }
  // Keeps this curve's own texture.
  TextureCurve& operator=(const TextureCurve& other);

  float Evaluate(float time) const;
  // kWidth x 1; the red of texel i is the value at i / kWidth. Baked again only when the values have changed.
  const Ref<Texture2D>& GetTexture() const;
  std::size_t Hash() const;

  AnimationCurve curve;
  float zeroValue = 0;  // the value when there are no keys
  bool loop = false;    // the last key leads on to the first

 private:
  mutable Ref<Texture2D> m_Texture;
  mutable std::size_t m_BakedHash = 0;
};

namespace detail {
std::size_t HashBytes(const void* bytes, std::size_t size);
[[noreturn]] void RefuseNotANumber(double min, double max);
}  // namespace detail

// Numbers, vectors and colours blend by weight; all other kinds switch at any weight above 0.
template <class T>
class VolumeParameter final : public VolumeParameterBase {
 public:
  VolumeParameter() : VolumeParameterBase(nullptr) {}
  VolumeParameter(VolumeComponent* owner, T value) : VolumeParameterBase(owner), m_Value(std::move(value)) {}
  VolumeParameter(VolumeComponent* owner, T value, T min,
                  T max = std::numeric_limits<T>::max()) requires std::is_arithmetic_v<T>
      : VolumeParameterBase(owner), m_Value(value), m_Range(std::pair(min, max)) {}
  VolumeParameter(const VolumeParameter&) = default;
  // Takes the value and the override state, and keeps its own range.
  VolumeParameter& operator=(const VolumeParameter& other) {
    SetValue(other.m_Value);
    overrideState = other.overrideState;
    return *this;
  }

  const T& Value() const { return m_Value; }
  // Clamps to the range. Not-a-number, which no clamp can place, throws and changes nothing.
  void SetValue(const T& value) {
    if constexpr (std::is_arithmetic_v<T>) {
      if (m_Range) {
        if constexpr (std::is_floating_point_v<T>) {
          if (std::isnan(value)) detail::RefuseNotANumber(m_Range->first, m_Range->second);
        }
        m_Value = Clamp(value, m_Range->first, m_Range->second);
        return;
      }
    }
    m_Value = value;
  }
  void Override(const T& value) {
    SetValue(value);
    overrideState = true;
  }

  void BlendTowards(const VolumeParameterBase& target, float weight) override {
    const T& to = static_cast<const VolumeParameter&>(target).m_Value;
    if constexpr (std::same_as<T, int>) {
      m_Value = static_cast<int>(m_Value + (static_cast<double>(to) - m_Value) * weight);
    } else if constexpr (!std::same_as<T, bool> && requires { m_Value = m_Value + (to - m_Value) * weight; }) {
      m_Value = weight >= 1 ? to : Lerp(m_Value, to, weight);
    } else if (weight > 0) {
      m_Value = to;
    }
  }
  std::size_t Hash() const override {
    if constexpr (std::same_as<T, TextureCurve>) {
      return m_Value.Hash();
    } else if constexpr (requires { m_Value.Identity(); }) {
      return std::hash<T>()(m_Value);
    } else {
      return detail::HashBytes(&m_Value, sizeof(T));
    }
  }

 private:
  template <class>
  friend void DescribeVolumeParameter(TypeRegistry& types, std::string_view full_name);

  T m_Value{};
  std::optional<std::pair<T, T>> m_Range;
  bool m_StateGiven = false;
};

// These are described already. For an enumeration, call DescribeVolumeParameter of volumes/describe_parameter.h.
using FloatParameter = VolumeParameter<float>;
using IntParameter = VolumeParameter<int>;
using BoolParameter = VolumeParameter<bool>;
using Vector2Parameter = VolumeParameter<Vector2>;
using Vector3Parameter = VolumeParameter<Vector3>;
using Vector4Parameter = VolumeParameter<Vector4>;
using ColorParameter = VolumeParameter<Color>;
using TextureParameter = VolumeParameter<Ref<Texture>>;
using TextureCurveParameter = VolumeParameter<TextureCurve>;

}  // namespace tarvex
