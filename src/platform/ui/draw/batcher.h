#pragma once

#include <vector>

#include "platform/core/text.h"
#include "platform/graphics/components/renderer.h"
#include "platform/ui/draw/ui_drawable.h"

namespace tarvex::ui {

// The stage's renderer. It flattens the display tree into one mesh whose sub-meshes are runs of objects that share a
// material, a texture and a clipping rectangle. Between rebuilds it only hands out the same draws.
class Batcher final : public Renderer {
 public:
  Batcher();

  // `base_density` is the pixels per unit that most objects have.
  void Rebuild(UIObject& stage, float base_density);
  // Something that the draws depend on has gone.
  bool IsStale() const;
  int Count() const { return static_cast<int>(m_Count); }

  Bounds LocalBounds() override { return m_Mesh->LocalBounds(); }
  void CollectDraws(const Camera& camera, std::vector<DrawItem>& draws) override;

 private:
  // What an object inherits. `clip` is (left, top, right, bottom) in stage pixels.
  struct Scope {
    glm::mat3 matrix;
    Vector4 clip;
    float alpha = 1;
    // Texels of blur; 0 for none.
    float blur = 0;
  };
  struct Batch {
    Ref<Material> material;
    // Unset while the batch holds only solid shapes.
    Ref<Texture> texture;
    Vector4 clip;
    bool stock = false;
    std::vector<int> indices;
    MaterialPropertyBlock properties;
  };

  void Visit(UIObject& object, const Scope& parent);
  void Add(UIDrawable& object, const Scope& scope);
  // `sharp`: nothing of the object is blurred, so the variant without the blur's taps draws it the same.
  Batch& BatchFor(UIDrawable& object, const Ref<Texture>& texture, const Vector4& clip, bool sharp);
  Ref<Material> SharedMaterialOf(const std::string& shader, bool sharp);
  void Upload();

  Ref<Mesh> m_Mesh;
  TextMap<Ref<Material>> m_ShaderMaterials;
  // The same shaders with kSharpKeyword on.
  TextMap<Ref<Material>> m_SharpMaterials;
  // Longer than the count, to keep their storage.
  std::vector<Batch> m_Batches;
  std::size_t m_Count = 0;
  std::vector<Vector3> m_Positions;
  std::vector<Color> m_Colors;
  std::vector<Vector2> m_UV;
  std::vector<Vector4> m_Paints;
  float m_BaseDensity = 1;
  int m_AtlasGeneration = 0;
};

}  // namespace tarvex::ui
