/*
 * Sends known depths through pass 0 of the conversion shader into a target with eight bits per
 * channel and checks that the four channels add up to each depth again.
 */
#include "render/fixture/render_fixture.h"

namespace tarvex::render {
namespace {

using DepthEncoding = RenderTest;

// A baked shadow map is stored as a picture; pass 2 of the copy-depth shader reads it back with this sum.
TEST_F(DepthEncoding, FloatToRGBAStoresDepthInFourBytes) {
  // 0.7509765625 * 255 = 191.499, so red alone cannot hold it and the finer channels are put to
  // use.
  const std::vector<Color> depths{
      {0, 0, 0, 1}, {0.25f, 0, 0, 1}, {0.5f, 0, 0, 1}, {0.7509765625f, 0, 0, 1}, {1, 0, 0, 1}};
  const Ref<Texture2D> source = New<Texture2D>(static_cast<int>(depths.size()), 1, TextureFormat::RFloat);
  source->SetPixels(depths);
  source->Apply();
  RenderTextureDescriptor descriptor;
  descriptor.width = static_cast<int>(depths.size());
  descriptor.graphicsFormat = GraphicsFormat::R8G8B8A8_UNorm;
  const Ref<RenderTexture> target = New<RenderTexture>(descriptor);
  const Ref<Material> material = New<Material>(Shader::Find("Hidden/Vantor/FloatToRGBA"));
  material->SetTexture("_FloatRenderTexture", source);
  Graphics::Blit(source, target, material, 0);

  const std::vector<Color> stored = target->ReadColors();
  ASSERT_EQ(stored.size(), depths.size());
  for (std::size_t i = 0; i < depths.size(); ++i) {
    const Color& c = stored[i];
    // The divisors are 255, 255 squared and 255 cubed: each channel refines the one before it.
    const float decoded = c.r + c.g / 255 + c.b / 65025 + c.a / 16581375;
    EXPECT_NEAR(decoded, std::min(depths[i].r, 0.99999994f), 1e-5f) << i;
  }
}

}  // namespace
}  // namespace tarvex::render
