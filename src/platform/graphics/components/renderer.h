#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/graphics/resources/mesh.h"
#include "platform/graphics/shading/material.h"
#include "platform/scene/scene_object.h"

namespace tarvex {

class Camera;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
// Whether the pipeline may feed the renderer probe lighting (see LightProbes).
enum class LightProbeUsage { Off = 0, BlendProbes = 1 };

// One sub-mesh with one material, in the renderer's own space. What it points at must stay in place for the frame.
struct DrawItem {
  Mesh* mesh = nullptr;
  int subMesh = 0;
  Material* material = nullptr;
  // Win over the material; the renderer's property block wins over both.
  const MaterialPropertyBlock* properties = nullptr;
  int canvasOrder = 0;
};

// Materials drawn in place of others: each pair is the material replaced and its replacement.
using MaterialOverrides = std::vector<std::pair<Ref<Material>, Ref<Material>>>;

// The base of all that a pipeline draws. A subclass gives its bounds and its draws; one that overrides OnEnable or
// OnDisable calls the base's.
class Renderer : public Component {
 public:
  // The enabled ones, in no order.
  static std::span<Renderer* const> All();

  // The shared forms are the assets themselves. The others first give the renderer copies of its own, named with
  // " (Instance)", and do so once for each slot. Slots may be empty.
  const std::vector<Ref<Material>>& SharedMaterials() const { return m_Materials; }
  void SetSharedMaterials(std::vector<Ref<Material>> materials) { m_Materials = std::move(materials); }
  Ref<Material> SharedMaterial() const { return m_Materials.empty() ? nullptr : m_Materials.front(); }
  void SetSharedMaterial(const Ref<Material>& material);
  const std::vector<Ref<Material>>& Materials();
  Ref<Material> GetMaterial();
  // Counts as the renderer's own copy from then on.
  void SetMaterial(const Ref<Material>& material);

  MaterialPropertyBlock& PropertyBlock() { return m_Block; }
  const MaterialPropertyBlock& PropertyBlock() const { return m_Block; }
  void SetPropertyBlock(const MaterialPropertyBlock& block) { m_Block = block; }

  // Culling and distance sorting go by these. For something that is never culled, answer a huge box.
  virtual Bounds LocalBounds() = 0;
  virtual Bounds WorldBounds() { return LocalBounds().Transformed(GetTransform().LocalToWorld()); }
  // Appends the draws for this camera, in their order. Those without mesh or material are dropped. It must not enable,
  // disable or make renderers.
  virtual void CollectDraws(const Camera& camera, std::vector<DrawItem>& draws) = 0;

  // Drawn in place of the materials that they map; shared with what keeps them, as a skeletal character does.
  std::shared_ptr<const MaterialOverrides> materialOverrides;

  int sortingLayer = 0;
  int sortingOrder = 0;
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // What draws for `material`, by the overrides.
  Material* DrawnMaterial(const Ref<Material>& material) const;

 private:
  void MakeOwn(std::size_t slot);

  std::vector<Ref<Material>> m_Materials;
  std::vector<Ref<Material>> m_Instances;  // by slot
  MaterialPropertyBlock m_Block;
  int m_Place = -1;  // in All()
};

// Draws sub-mesh i with material i; further materials draw the last sub-mesh again.
class MeshRenderer : public Renderer {
 public:
  // A new object with a built-in mesh.
  static Ref<MeshRenderer> CreatePrimitive(PrimitiveType type, const Ref<Material>& material = {});

  Bounds LocalBounds() override { return mesh ? mesh->LocalBounds() : Bounds(); }
  void CollectDraws(const Camera& camera, std::vector<DrawItem>& draws) override;

  Ref<Mesh> mesh;
  // The colour of a component beside it that tints what it draws, as a skeletal character does, which sets and clears
  // it; every draw then has it as "_RendererColor", below the property block. Null draws the materials' own.
  const Color* tint = nullptr;

 private:
  MaterialPropertyBlock m_Values;
};

}  // namespace tarvex
