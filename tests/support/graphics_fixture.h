#pragma once

#include <gtest/gtest.h>

#include "platform/graphics/components/renderer.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/pipeline/render_pipeline.h"
#include "platform/graphics/screen.h"

namespace tarvex::testing {

// Opens the headless device with the repository's shaders.
void OpenGraphics(int width = 64, int height = 64);

// Makes a minimal pipeline current, for tests below the render layer: each camera clears by its flags, then draws the
// "SRPDefaultUnlit" passes, opaque before transparent.
void UseUnlitPipeline();

// What a texture holds, as stored: the screen's values are sRGB. Row 0 is the bottom one.
struct Picture {
  static Picture OfScreen() { return Of(Screen::Target()); }
  static Picture Of(const Ref<RenderTexture>& texture);

  const Color& At(int x, int y) const;
  Color32 BytesAt(int x, int y) const { return Color32::From(At(x, y)); }
  const Color& Center() const { return At(width / 2, height / 2); }
  int Count(const std::function<bool(const Color&)>& matches) const;
  // For looking at it.
  void SavePng(const std::filesystem::path& file) const;

  int width = 0;
  int height = 0;
  std::vector<Color> pixels;
};

// Compares red, green and blue.
::testing::AssertionResult ColorNear(const Color& actual, const Color& expected, float tolerance = 0.01f);

// A camera that clears to `background`, at the origin and looking along +z.
Ref<Camera> MakeCamera(const Color& background = Color::Black());

// Opens the device before each test, and fails a test that leaves a driver error.
class GraphicsTest : public ::testing::Test {
 protected:
  explicit GraphicsTest(int width = 64, int height = 64) { OpenGraphics(width, height); }
  ~GraphicsTest() override { EXPECT_EQ(Graphics::TakeError(), ""); }
};

}  // namespace tarvex::testing
