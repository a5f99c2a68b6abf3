// The shader examples of docs/shaders.md compile and do what the page says, so that an example that stops working
// fails here.
#include "drawing_fixture.h"
#include "platform/core/text.h"

namespace tarvex::testing {
namespace {

using ::testing::IsEmpty;

// The page's GLSL examples, in their order.
std::vector<std::string> GlslOfPage(const std::filesystem::path& page) {
  std::vector<std::string> blocks;
  std::optional<std::string> block;
  for (const std::string& line : Split(ReadTestFile(page), '\n')) {
    if (line.starts_with("```")) {
      if (block)
        blocks.push_back(*std::exchange(block, std::nullopt));
      else if (line == "```glsl")
        block.emplace();
      continue;
    }
    if (block) *block += line + '\n';
  }
  return blocks;
}

TEST_F(Drawing, TheShaderExamplesOfTheDocsCompileAndDraw) {
  const std::vector<std::string> blocks = GlslOfPage(SourcePath("docs/shaders.md"));
  ASSERT_EQ(blocks.size(), 2u);
  const LogCapture log;

  // "Game/Tinted": the default white texture times the colour, and with GREY its green in every channel.
  const Ref<Material> tinted = New<Material>(Shader::Parse(blocks[0], "Tinted.shader"));
  tinted->SetColor("_Color", Color(0, 1, 0, 1));
  Cover(tinted);
  EXPECT_TRUE(ColorNear(Result(), Color(0, 1, 0, 1)));
  tinted->EnableKeyword("GREY");
  Cover(tinted);
  EXPECT_TRUE(ColorNear(Result(), Color(1, 1, 1, 1)));

  // "Game/Fill" writes ones into every texel of its image.
  const Ref<ComputeShader> fill = ComputeShader::Parse(blocks[1], "Fill.compute");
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
