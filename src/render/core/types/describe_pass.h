#pragma once

#include "platform/reflection/describe.h"
#include "render/core/attributes.h"
#include "render/core/render_pass.h"

// Short forms for describing the pipeline's classes. Each takes the class's name without the namespace, and answers
// the builder, for further fields and attributes.
namespace tarvex::render {

inline std::string Qualified(std::string_view name) { return std::string("Kes.Rendering.Vantor.").append(name); }

// A pass, with the settings classes that it reads.
template <class Pass, class... Settings>
ClassBuilder<Pass> DescribePass(TypeRegistry& types, std::string_view name) {
  ClassBuilder<Pass> pass = types.Class<Pass, HScriptableRenderPass>(Qualified(name));
  if constexpr (sizeof...(Settings) > 0) {
    using Attribute = HRequireRendererSettingsDataAttribute;
    pass.Attribute(Attribute::kName, Attribute::Of<Settings...>());
  }
  return pass;
}

template <class Data, class Base = HPassRenderingInitData>
ClassBuilder<Data> DescribeInitData(TypeRegistry& types, std::string_view name) {
  return types.Class<Data, Base>(Qualified(name));
}

// Texture data with its texture names, which are marked as such.
template <class Data, class Base = HPassRenderingTextureData>
ClassBuilder<Data> DescribeTextureData(
    TypeRegistry& types, std::string_view name,
    std::initializer_list<std::pair<const char*, HRenderTextureName Data::*>> textures = {}) {
  ClassBuilder<Data> data = types.Class<Data, Base>(Qualified(name));
  for (const auto& [field, member] : textures) data.Field(field, member).Mark(HRenderTextureNameDisplayAttribute);
  return data;
}

template <class Settings>
ClassBuilder<Settings> DescribeSettings(TypeRegistry& types, std::string_view name) {
  return types.Class<Settings, HRendererSettingsData>(Qualified(name));
}

// Gives a builder `Stored`, for a public member that files know as "m_Name" and scripts as "Name".
template <class T>
class StoredMembers {
 public:
  StoredMembers(ClassBuilder<T> builder) : m_Builder(builder) {}

  // `stored_name` is for one that is not simply "m_" and the name.
  template <class Member>
  StoredMembers& Stored(std::string_view name, Member member, std::string_view stored_name = {}) {
    m_Builder.Property(name, member)
        .Field(stored_name.empty() ? "m_" + std::string(name) : std::string(stored_name), member);
    return *this;
  }
  ClassBuilder<T>& Builder() { return m_Builder; }

 private:
  ClassBuilder<T> m_Builder;
};

}  // namespace tarvex::render
