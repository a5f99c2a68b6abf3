#pragma once

#include <fmt/core.h>

#include "support/graphics_fixture.h"
#include "support/support.h"

namespace tarvex::testing {

inline constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kMagenta{1, 0, 1, 1};

// A material of one pass with these directives, whose fragment stage is `fragment`.
Ref<Material> MaterialOf(std::string_view directives, std::string_view fragment);
// Writes "_Tint".
Ref<Material> Tinted(const Color& color, std::string_view directives = "");
Ref<RenderTexture> LinearTarget(RenderTextureFormat format = RenderTextureFormat::ARGB32, int depth_bits = 0);
Ref<MeshRenderer> AddQuad(const Ref<Material>& material, const Vector3& position, float size = 1);

// Records into one buffer, under identity matrices, with an 8 x 8 target bound.
class Drawing : public GraphicsTest {
 protected:
  Drawing();

  // Over the whole viewport, at a depth in -1..1.
  void Cover(const Ref<Material>& material, float depth = 0);
  void Run();
  // Runs what was recorded, and reads the middle of a texture.
  Color Result(const Ref<RenderTexture>& texture = {});

  CommandBuffer commands;
  Ref<RenderTexture> target = LinearTarget(RenderTextureFormat::ARGB32, 32);
};

// A camera at the origin, and a pipeline.
class Viewing : public GraphicsTest {
 protected:
  Viewing() { UseUnlitPipeline(); }

  static Picture NextFrame() {
    StepFrames();
    return Picture::OfScreen();
  }

  Ref<Camera> camera = MakeCamera();
};

}  // namespace tarvex::testing
