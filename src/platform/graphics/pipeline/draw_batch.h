#pragma once

#include "platform/graphics/components/renderer.h"
#include "platform/graphics/gl/device.h"
#include "platform/graphics/shading/shader_pass.h"

// Private to the graphics folder.
namespace tarvex {

// Draws into the bound targets. No value, keyword or target may change while one lives, which lets it skip the look-ups
// for a draw that is like the one before.
class DrawBatch {
 public:
  enum class Mode { Plain, TwoSided, Blit, Skybox };

  // Covers the viewport; without a material it copies.
  static void Blit(const Ref<Texture>& source, const Ref<Material>& material, int pass);
  static void Skybox(Material& material);
  // A material without a shader has the one pass of the error shader.
  static int PassCount(const Material& material) { return std::max(material.PassCount(), 1); }
  static ShaderPass& PassOf(const Material& material, int pass);

  DrawBatch();
  // Pass -1 draws every pass. `overrides` win over all other values.
  void Draw(const DrawItem& item, const Matrix4x4& matrix, int pass, const PropertySheet* overrides = nullptr,
            Mode mode = Mode::Plain);
  // The item's one pass once for each matrix, in their order, in as few draws as the pass's instanced variant allows;
  // one draw each where the pass has none. The matrices must all mirror or all not.
  void DrawInstances(const DrawItem& item, std::span<const Matrix4x4* const> matrices, int pass,
                     const PropertySheet* overrides = nullptr);

 private:
  struct Setup {
    bool operator==(const Setup&) const = default;

    const Material* material = nullptr;
    int pass = 0;
    const PropertySheet* properties = nullptr;
    const PropertySheet* overrides = nullptr;
    Mode mode = Mode::Plain;
    bool instanced = false;
  };

  void Prepare(const Setup& setup);

  gl::Device& m_Device;
  std::uint64_t m_Epoch;
  Setup m_Setup;
  ShaderVariant* m_Variant = nullptr;
};

}  // namespace tarvex
