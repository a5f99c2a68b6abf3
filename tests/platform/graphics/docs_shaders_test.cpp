// The shader examples of docs/shaders.md compile and do what the page says, so that an example that stops working
// fails here.
#include "drawing_fixture.h"
#include "support/doc_blocks.h"

namespace tarvex::testing {
namespace {

using ::testing::IsEmpty;

TEST_F(Drawing, TheShaderExamplesOfTheDocsCompileAndDraw) {
  const std::vector<DocBlock> blocks = DocBlocks(SourcePath("docs/shaders.md"), "glsl");
  ASSERT_EQ(blocks.size(), 2u);
  const LogCapture log;

  // "Game/Tinted": the default white texture times the colour, and with GREY its green in every channel.
  const Ref<Material> tinted = New<Material>(Shader::Parse(blocks[0].text, "Tinted.shader"));
  tinted->SetColor("_Color", Color(0, 1, 0, 1));
  Cover(tinted);
  EXPECT_TRUE(ColorNear(Result(), Color(0, 1, 0, 1)));
  tinted->EnableKeyword("GREY");
  Cover(tinted);
  EXPECT_TRUE(ColorNear(Result(), Color(1, 1, 1, 1)));

  // "Game/Fill" writes ones into every texel of its image.
  const Ref<ComputeShader> fill = ComputeShader::Parse(blocks[1].text, "Fill.compute");
  const int kernel = fill->FindKernel("Fill");
  const auto result = New<RenderTexture>(RenderTextureDescriptor{
      .width = 8, .height = 8, .colorFormat = RenderTextureFormat::ARGBHalf, .enableRandomWrite = true});
  commands.SetComputeTextureParam(fill, kernel, "_Result", result);
  commands.DispatchCompute(fill, kernel, 1, 1, 1);
  EXPECT_TRUE(ColorNear(Result(result), Color(1, 1, 1, 1)));
  EXPECT_THAT(log.Errors(), IsEmpty());
}

}  // namespace
}  // namespace tarvex::testing
