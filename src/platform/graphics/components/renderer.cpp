/*
 * Keeps the list of enabled renderers, hands out their materials, and turns mesh and sprite
 * renderers into draw items. Enabling adds a renderer to the list and disabling takes it out, with
 * m_Place telling where it sits. Slots hold the shared assets until a caller asks for the
 * renderer's own, when MakeOwn swaps in a clone. CollectDraws passes the slots through
 * DrawnMaterial for the overrides and points at values that the renderer itself holds.
 */
#include "platform/graphics/components/renderer.h"

#include <algorithm>

#include "platform/graphics/components/sprite_renderer.h"

namespace tarvex {
namespace {

// Each renderer takes itself out before it ends, so this needs no clearing at shut-down.
std::vector<Renderer*>& EnabledRenderers() {
  static std::vector<Renderer*> renderers;
  return renderers;
}

}  // namespace

std::span<Renderer* const> Renderer::All() { return EnabledRenderers(); }

void Renderer::OnEnable() {
  m_Place = static_cast<int>(EnabledRenderers().size());
  EnabledRenderers().push_back(this);
}

// The last renderer moves into the freed place and learns its new index, so nothing else shifts:
// with A, B, C in the list, taking out A leaves C, B. If this one is the last, it is written onto
// itself, so m_Place may become -1 only at the end.
void Renderer::OnDisable() {
  if (m_Place < 0) return;
  std::vector<Renderer*>& renderers = EnabledRenderers();
  renderers.back()->m_Place = m_Place;
  renderers[static_cast<std::size_t>(m_Place)] = renderers.back();
  renderers.pop_back();
  m_Place = -1;
}

Material* Renderer::DrawnMaterial(const Ref<Material>& material) const {
  if (materialOverrides) {
    for (const auto& [original, replacement] : *materialOverrides) {
      if (original == material) return replacement.Get();
    }
  }
  return material.Get();
}

void Renderer::SetSharedMaterial(const Ref<Material>& material) {
  if (m_Materials.empty()) m_Materials.emplace_back();
  m_Materials.front() = material;
}

void Renderer::SetMaterial(const Ref<Material>& material) {
  SetSharedMaterial(material);
  m_Instances.resize(m_Materials.size());
  m_Instances.front() = material;
}

// A slot counts as the renderer's own while it holds the very material that m_Instances has for
// it. Setting another shared material breaks that match, so the next request clones the new one.
void Renderer::MakeOwn(std::size_t slot) {
  m_Instances.resize(m_Materials.size());
  Ref<Material>& material = m_Materials[slot];
  if (!material || material == m_Instances[slot]) return;
  material = m_Instances[slot] = material->Clone();
  material->SetName(material->Name() + " (Instance)");
}

const std::vector<Ref<Material>>& Renderer::Materials() {
  for (std::size_t slot = 0; slot < m_Materials.size(); ++slot) MakeOwn(slot);
  return m_Materials;
}

Ref<Material> Renderer::GetMaterial() {
  if (!m_Materials.empty()) MakeOwn(0);
  return SharedMaterial();
}

Ref<MeshRenderer> MeshRenderer::CreatePrimitive(PrimitiveType type, const Ref<Material>& material) {
  const Ref<Mesh> primitive = Mesh::Primitive(type);
  const Ref<MeshRenderer> renderer = SceneObject::Create(primitive->Name())->AddComponent<MeshRenderer>();
  renderer->mesh = primitive;
  renderer->SetSharedMaterial(material ? material : Material::DefaultSprite());
  return renderer;
}

void MeshRenderer::CollectDraws(const Camera&, std::vector<DrawItem>& draws) {
  static const PropertyId kColor("_RendererColor");
  if (!mesh || mesh->SubMeshCount() == 0) return;
  const MaterialPropertyBlock* values = nullptr;
  if (tint) {
    if (!m_Values.HasProperty(kColor) || m_Values.GetColor(kColor) != *tint) m_Values.SetColor(kColor, *tint);
    values = &m_Values;
  }
  // With two sub-meshes and three materials, slots 0, 1 and 2 draw sub-meshes 0, 1 and 1.
  for (int slot = 0; const Ref<Material>& material : SharedMaterials()) {
    draws.push_back({mesh.Get(), std::min(slot++, mesh->SubMeshCount() - 1), DrawnMaterial(material), values});
  }
}

SpriteRenderer::SpriteRenderer() { shadowCastingMode = ShadowCastingMode::Off; }

void SpriteRenderer::OnCreate() {
  if (SharedMaterials().empty()) SetSharedMaterial(Material::DefaultSprite());
}

Bounds SpriteRenderer::LocalBounds() {
  // A sprite that is bound late learns its size from its atlas.
  if (!sprite || !sprite->GetTexture()) return {};
  const Bounds bounds = sprite->LocalBounds();
  // Mirroring moves the centre across the pivot and leaves the extents: with flipX, a centre at x
  // 0.5 goes to -0.5.
  return {bounds.center * Vector3(Flip(), 1), bounds.extents};
}

void SpriteRenderer::CollectDraws(const Camera&, std::vector<DrawItem>& draws) {
  static const PropertyId kTexture("_MainTex"), kColor("_RendererColor"), kFlip("_Flip");
  if (!sprite) return;
  m_Values.SetTexture(kTexture, sprite->GetTexture());
  if (!m_Values.HasProperty(kColor) || m_Values.GetColor(kColor) != color) m_Values.SetColor(kColor, color);
  m_Values.SetVector(kFlip, Vector4(Flip(), 0, 0));
  draws.push_back({sprite->GetMesh().Get(), 0, DrawnMaterial(SharedMaterial()), &m_Values});
}

}  // namespace tarvex
