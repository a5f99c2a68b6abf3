#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/graphics/shading/properties.h"

namespace tarvex::render {

// The name of a render texture, which is also the shader property that it is bound under. It is just the property's
// id, so it is free to copy and compare; make one ahead of the frame, since making it looks the text up.
class HRenderTextureName {
 public:
  static constexpr int INVALID_NAMEID = -1;
  static constexpr std::string_view INVALID_NAME = "INVALID_NAME";

  // The invalid name.
  HRenderTextureName() : m_NameID(InvalidId()) {}
  // The empty text names no texture at all.
  explicit HRenderTextureName(std::string_view name) : m_NameID(name.empty() ? INVALID_NAMEID : PropertyToID(name)) {}

  std::string_view Name() const { return IsEmpty() ? std::string_view() : PropertyName(m_NameID); }
  std::string ToString() const { return std::string(Name()); }
  int NameID() const { return m_NameID; }
  bool IsEmpty() const { return m_NameID == INVALID_NAMEID; }
  bool IsValid() const { return !IsEmpty() && m_NameID != InvalidId(); }
  bool operator==(const HRenderTextureName&) const = default;

 private:
  static int InvalidId() {
    static const int id = PropertyToID(INVALID_NAME);
    return id;
  }

  int m_NameID;
};

// A scaled copy of a "collection" texture.
struct HRenderTextureNameVariant {
  // The variant's own texture name, such as "_Collection_500000_500000" for half size.
  std::string ToString() const;
  // Scales are compared approximately.
  bool operator==(const HRenderTextureNameVariant& other) const;

  HRenderTextureName CollectionName;
  Vector2 Scale{1, 1};
};

inline bool IsSameScale(const Vector2& a, const Vector2& b) { return glm::dot(a - b, a - b) < 1e-10f; }

}  // namespace tarvex::render

// The scale stays out of the hash, because scales that differ slightly are equal.
template <>
struct std::hash<tarvex::render::HRenderTextureNameVariant> {
  std::size_t operator()(const tarvex::render::HRenderTextureNameVariant& variant) const noexcept {
    return std::hash<int>()(variant.CollectionName.NameID());
  }
};
