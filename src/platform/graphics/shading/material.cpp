/*
 * Pairs a shader with a sheet of values, keywords and a queue. SetShader fills in the defaults
 * that the sheet lacks, and the constructor, copying and the shared sprite material all rely on it
 * for that.
 */
#include "platform/graphics/shading/material.h"

#include <fmt/core.h>

#include "platform/core/shared_state.h"

namespace tarvex {
namespace {

struct SpriteMaterial {
  Ref<Material> material;
};

}  // namespace

using Kind = PropertyValue::Kind;

Material::Material(const Ref<Shader>& shader) {
  SetShader(shader);
  if (shader) SetName(shader->Name());
}

Ref<Material> Material::Create(std::string_view shader_name) {
  const Ref<Shader> shader = Shader::Find(shader_name);
  if (!shader) throw Error(fmt::format("There is no shader '{}'.", shader_name));
  return New<Material>(shader);
}

Ref<Material> Material::DefaultSprite() {
  Ref<Material>& material = detail::Shared<SpriteMaterial>().material;
  if (!material) material = New<Material>();
  // Also true when an earlier Shader::Find gave nothing, so the lookup is tried again on the next
  // call.
  if (!material->m_Shader) {
    material->SetName("Sprites/Default");
    material->SetShader(Shader::Find(material->Name()));
  }
  return material;
}

void Material::Dismantle() {
  Clear();
  m_Shader = nullptr;
}

Ref<Material> Material::Clone() const {
  const Ref<Material> clone = New<Material>(m_Shader);
  clone->SetName(Name());
  clone->CopyPropertiesFrom(*this);
  return clone;
}

void Material::CopyPropertiesFrom(const Material& other) {
  PropertySheet::operator=(other);
  m_Keywords = other.m_Keywords;
  m_RenderQueue = other.m_RenderQueue;
  // The assignment above replaced the whole sheet, so defaults of this material's own shader that
  // `other` lacks have to be added again.
  SetShader(m_Shader);
}

void Material::Lerp(const Material& start, const Material& end, float t) {
  for (const int id : start.Ids()) {
    const PropertyValue& from = *start.Find(id);
    const PropertyValue* to = end.Find(id);
    // Skips what the two ends do not share as the same kind, and arrays. Skipped properties keep
    // the value they have in this material.
    if (!to || to->kind != from.kind || !from.array.empty()) continue;
    if (from.kind == Kind::Color) {
      // Blends the colours as they were set; SetColor then derives the linear vector from the
      // result.
      SetColor(id, tarvex::Lerp(from.color, to->color, t));
    } else if (from.kind == Kind::Floats) {
      PropertyValue blended = from;
      blended.vector = tarvex::Lerp(from.vector, to->vector, t);
      SetValue(id, blended);
    }
  }
}

void Material::SetShader(const Ref<Shader>& shader) {
  m_Shader = shader;
  if (!shader) return;
  for (const int id : shader->Defaults().Ids()) {
    if (HasProperty(id)) continue;
    const PropertyValue& value = *shader->Defaults().Find(id);
    // A default texture only stands in while drawing.
    value.kind == Kind::Texture ? SetTexture(id, nullptr) : SetValue(id, value);
  }
}

int Material::RenderQueue() const {
  constexpr int kGeometry = 2000;
  // A queue of 0 counts as set; a negative one falls back to the shader, and without a shader to
  // 2000.
  return m_RenderQueue >= 0 ? m_RenderQueue : m_Shader ? m_Shader->RenderQueue() : kGeometry;
}

}  // namespace tarvex
