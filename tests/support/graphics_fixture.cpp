/*
 * Gives graphics tests a headless device, a small render pipeline and ways to read back and
 * compare what was drawn. OpenGraphics comes first; UseUnlitPipeline then installs an asset that
 * creates the pipeline. Picture copies a texture's pixels out, so later frames do not change a
 * picture already taken.
 */
#include "support/graphics_fixture.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/io/file.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

class UnlitPipeline : public RenderPipeline {
  void Render(RenderContext& context, std::span<Ref<Camera>> cameras) override {
    BeginFrameRendering(cameras);
    for (const Ref<Camera>& camera : cameras) {
      BeginCameraRendering(*camera);
      // A camera that yields no culling parameters draws nothing, but its begin and end calls stay
      // paired.
      if (CullingParameters parameters; camera->TryGetCullingParameters(parameters)) {
        Draw(context, *camera, context.Cull(parameters));
      }
      EndCameraRendering(*camera);
    }
    EndFrameRendering(cameras);
  }

  static void Draw(RenderContext& context, Camera& camera, const CullingResults& visible) {
    const ShaderTagId tag("SRPDefaultUnlit");
    context.SetupCameraProperties(camera);
    // Relies on the order of the enumerators: a flag up to SolidColor gives true as the second
    // argument, a later one false.
    Graphics::Clear(camera.clearFlags != CameraClearFlags::Nothing, camera.clearFlags <= CameraClearFlags::SolidColor,
                    camera.backgroundColor);
    context.DrawRenderers(visible, {tag, SortingCriteria::CommonOpaque}, {RenderQueueRange::Opaque()});
    // The sky comes after the opaque objects and before the transparent ones, which have to blend
    // with it.
    if (camera.clearFlags == CameraClearFlags::Skybox) context.DrawSkybox(camera);
    context.DrawRenderers(visible, {tag, SortingCriteria::CommonTransparent}, {RenderQueueRange::Transparent()});
    context.Submit();
  }
};

class UnlitPipelineAsset : public RenderPipelineAsset {
  std::unique_ptr<RenderPipeline> CreatePipeline() override { return std::make_unique<UnlitPipeline>(); }
};

std::string Text(const Color& color) { return fmt::format("({:.3f}, {:.3f}, {:.3f})", color.r, color.g, color.b); }

}  // namespace

void OpenGraphics(int width, int height) {
  Graphics::Open({.width = width, .height = height, .shaderPath = SourcePath("shaders")});
}

void UseUnlitPipeline() { GraphicsSettings::Get().renderPipelineAsset = New<UnlitPipelineAsset>(); }

Picture Picture::Of(const Ref<RenderTexture>& texture) {
  return {texture->Width(), texture->Height(), texture->ReadColors()};
}

const Color& Picture::At(int x, int y) const {
  // The column is checked here because a wrong one can still index a pixel: at a width of 64, (64,
  // 0) would read (0, 1). A row out of range falls outside the vector, where at() throws.
  if (x < 0 || x >= width) throw Error(fmt::format("Column {} is outside the picture.", x));
  return pixels.at(static_cast<std::size_t>(y * width + x));
}

int Picture::Count(const std::function<bool(const Color&)>& matches) const {
  return static_cast<int>(std::ranges::count_if(pixels, matches));
}

void Picture::SavePng(const std::filesystem::path& file) const {
  const Ref<Texture2D> texture = New<Texture2D>(width, height, TextureFormat::RGB24);
  texture->SetPixels(pixels);
  WriteAllBytes(file, texture->EncodeToPNG());
}

::testing::AssertionResult ColorNear(const Color& actual, const Color& expected, float tolerance) {
  const Vector3 difference = glm::abs((actual - expected).ToVector());
  if (glm::all(glm::lessThanEqual(difference, Vector3(tolerance)))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Text(actual) << " is not " << Text(expected);
}

Ref<Camera> MakeCamera(const Color& background) {
  const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = background;
  return camera;
}

}  // namespace tarvex::testing
