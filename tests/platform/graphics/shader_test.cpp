/*
 * Checks the path from shader text to pixels and buffers: parsing directives, choosing a variant
 * by keywords, finding the value of a uniform and running compute kernels. Some mistakes are
 * refused when the text is parsed, others are logged only once a draw needs the shader, which then
 * shows magenta. A draw looks for a value in its property block, then in its material, then among
 * the globals. Globals set through the fixture's buffer outlast a Result, so later steps of a test
 * build on earlier ones unless they undo them.
 */
#include "drawing_fixture.h"

namespace tarvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

TEST_F(Drawing, AVariantUnitesGlobalAndMaterialKeywordsAndIgnoresUndeclaredOnes) {
  const Ref<Material> material = MaterialOf("@keywords RED GREEN", R"(void main() { o_Color = vec4(0, 0, 0, 1);
#ifdef RED
      o_Color.r = 1.0;
#endif
#ifdef GREEN
      o_Color.g = 1.0;
#endif
      })");
  material->EnableKeyword("RED");
  Cover(material);
  EXPECT_EQ(Result(), kRed);
  commands.EnableShaderKeyword("GREEN");
  Cover(material);
  EXPECT_EQ(Result(), (Color{1, 1, 0}));

  // Everything below must reuse the RED variant already built: a global keyword that the shader
  // does not declare takes no part in the choice.
  const auto created = Graphics::Counters().objectsCreated;
  commands.DisableShaderKeyword("GREEN");
  commands.EnableShaderKeyword("UNRELATED");
  Cover(material);
  EXPECT_EQ(Result(), kRed);
  EXPECT_EQ(Graphics::Counters().objectsCreated, created);
}

// A keyword that values switch is on for a draw while one of its values, found where the draw's uniforms are found, is
// set and not zero; what the material and the globals say of the keyword itself counts for nothing.
TEST_F(Drawing, AKeywordFromValuesFollowsTheValuesThatTheDrawReads) {
  const Ref<Material> material =
      MaterialOf("@keywordfrom LIT _Light _Glow", R"(void main() { o_Color = vec4(0, 0, 1, 1);
#ifdef LIT
      o_Color = vec4(1, 0, 0, 1);
#endif
      })");
  material->EnableKeyword("LIT");
  commands.EnableShaderKeyword("LIT");
  Cover(material);
  EXPECT_EQ(Result(), kBlue) << "no values";
  commands.SetGlobalVector("_Glow", Vector4(0));
  Cover(material);
  EXPECT_EQ(Result(), kBlue) << "zeros";
  commands.SetGlobalVector("_Glow", {0, 0, 0.5f, 0});
  Cover(material);
  EXPECT_EQ(Result(), kRed) << "a global";
  material->SetFloat("_Glow", 0);
  Cover(material);
  EXPECT_EQ(Result(), kBlue) << "the material's zero hides the global";

  MaterialPropertyBlock block;
  block.SetInt("_Light", 1);
  commands.DrawMesh(Mesh::Primitive(PrimitiveType::Quad), Trs({}, {}, {2, 2, 1}), material, 0, -1, &block);
  EXPECT_EQ(Result(), kRed) << "a renderer's block";
  block.SetInt("_Light", 0);
  commands.DrawMesh(Mesh::Primitive(PrimitiveType::Quad), Trs({}, {}, {2, 2, 1}), material, 0, -1, &block);
  EXPECT_EQ(Result(), kBlue);
}

TEST_F(Drawing, BlocksBeatMaterialsWhichBeatGlobalsAndOnlyColoursAreConverted) {
  const Ref<Material> material = Tinted(kRed);
  // Removes the tint, so with no global set either the uniform reads as zero.
  material->Clear();
  Cover(material);
  EXPECT_EQ(Result(), Color::Clear());
  commands.SetGlobalVector("_Tint", {0.5f, 0, 0, 1});
  Cover(material);
  EXPECT_NEAR(Result().r, 0.5f, 0.005f);
  // SetColor takes an sRGB value and the shader reads it as linear, 0.5 becoming 0.214, where the
  // vector above went through unchanged. GetColor gives back the 0.5 that was set.
  material->SetColor("_Tint", {0.5f, 0, 0, 1});
  Cover(material);
  EXPECT_NEAR(Result().r, 0.214f, 0.005f);
  EXPECT_EQ(material->GetColor("_Tint").r, 0.5f);

  MaterialPropertyBlock block;
  block.SetVector("_Tint", kGreen.ToVector());
  commands.DrawMesh(Mesh::Primitive(PrimitiveType::Quad), {}, material, 0, -1, &block);
  block.SetVector("_Tint", kBlue.ToVector());
  EXPECT_EQ(Result(), kGreen) << "values are copied when recorded";
}

TEST_F(Drawing, ValuesAreFittedToTheDeclaredTypesAlsoInUniformBlocks) {
  // The expected values go up to 34, which an 8-bit target would clamp to 1. The constructor has
  // already recorded a bind of the first target, so the new one needs its own below.
  target = LinearTarget(RenderTextureFormat::ARGBFloat);
  const Ref<Material> material = MaterialOf("", R"(
      layout(std140) uniform Table { vec4 _Vectors[256]; float _Floats[3]; mat4 _Matrix; };
      uniform int _Exact; uniform ivec2 _Pair; uniform sampler2D _Unset; uniform vec4 _Map_TexelSize;
      void main() {
        o_Color = vec4(_Vectors[255].w + _Floats[2], _Matrix[3].y, _Exact - 16777216 + _Pair.y,
                       _Map_TexelSize.z + texture(_Unset, v_UV).a); })");
  std::vector<Vector4> vectors(256, {1, 2, 3, 4});
  commands.SetRenderTarget(target);
  commands.SetGlobalVectorArray("_Vectors", vectors);
  // In a std140 block each float of an array takes 16 bytes, so packed floats must be spread out
  // for _Floats[2] to read 30.
  commands.SetGlobalFloatArray("_Floats", std::array{10.0f, 20.0f, 30.0f});
  commands.SetGlobalMatrix("_Matrix", Trs({0, 5, 0}, {}, Vector3(1)));
  // This is 2^24 + 1, which a 32-bit float cannot hold, so the 1 survives only if the value stays
  // an integer on its way.
  commands.SetGlobalInt("_Exact", 16777217);
  commands.SetGlobalVector("_Pair", {0, 6, 0, 0});
  commands.SetGlobalTexture("_Map", New<Texture2D>(12, 3));
  Cover(material);
  // Red is 4 + 30, green the translation 5, blue 1 + 6, and alpha the texture's width 12 plus 0
  // from the sampler left unset.
  EXPECT_EQ(Result(), (Color{34, 5, 7, 12}));

  // Index 255 is now past the end of the array and must read zero, not the old 4.
  commands.SetGlobalVectorArray("_Vectors", std::span(vectors).first(16));
  Cover(material);
  EXPECT_EQ(Result().r, 30) << "a shorter array leaves nothing of the longer one";
}

TEST_F(Drawing, ACompileErrorNamesFileAndLineOnceAndDrawsMagenta) {
  const TempDir root;
  WriteTestFile(root / "inc/bad.glsl", "// first\n#include \"inc/bad.glsl\"\nfloat Bad() { return oops; }\n");
  // The include under #if 0 must not count as the file's one inclusion, or the real one after it
  // would bring in nothing.
  WriteTestFile(
      root / "any.shader",
      "@shader \"Bad\"\n@pass\n#if 0\n#include \"inc/bad.glsl\"\n#endif\n#include \"inc/bad.glsl\"\nvoid main() {}");
  Shader::SetRoot(root.Path());
  const std::pair<Ref<Material>, const char*> cases[] = {
      {Material::Create("Bad"), "inc/bad.glsl:3"},
      {New<Material>(Shader::Parse("@shader \"A\"\n@pass\nvoid main() {}\n@fragment\n\nwrong;", "a.shader")),
       "a.shader:6"},
      {New<Material>(Shader::Parse("@shader \"B\"\n@pass\n#include \"../secret\"", "b.shader")),
       "b.shader:3: there is no include"},
      {New<Material>(Shader::Parse("@shader \"C\"\n@pass\n@keywordfrom LIT\nvoid main() {}", "c.shader")),
       "c.shader:3: @keywordfrom takes a keyword and the values"}};
  for (const auto& [material, place] : cases) {
    const LogCapture log;
    // Wipes the magenta of the case before, so that what is read comes from this one.
    commands.ClearRenderTarget(true, true, Color::Black());
    Cover(material);
    Cover(material);
    EXPECT_EQ(Result(), kMagenta);
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr(place)));
  }
}

TEST(ShaderFile, BadDirectivesAreRefusedWithTheirPlace) {
  const std::pair<const char*, const char*> cases[] = {
      {"@pass", "x.shader:1: there is no @shader"},
      {"@shader \"X\"", "there is no @pass"},
      {"@shader \"X\"\n@pass\n@bland One One", "x.shader:3: unknown directive @bland"},
      {"@shader \"X\"\n@blend One", "x.shader:2: wrong number of values"},
      {"@shader \"X\"\n@cull Sideways", "'Sideways' is not a value of @cull"},
      {"@shader \"X\"\n@stencil 256 Always", "'256' is not a number"}};
  for (const auto& [source, message] : cases) {
    EXPECT_THAT([source = source] { Shader::Parse(source, "x.shader"); },
                ThrowsMessage<FormatError>(HasSubstr(message)));
  }
}

// What stands before the first @kernel is shared: Square uses both DOUBLE and _Scale without
// declaring them itself.
constexpr const char* kKernels = R"(@shader "Kernels"
@keywords DOUBLE
uniform float _Scale;
@kernel Square 4 1 1
layout(std430, binding = 0) buffer _Numbers { float numbers[]; };
void main() {
  uint i = gl_GlobalInvocationID.x;
  numbers[i] *= numbers[i] * _Scale;
#ifdef DOUBLE
  numbers[i] *= 2.0;
#endif
}
@kernel Fill 8 8 2
layout(binding = 0, rgba16f) writeonly uniform image3D _Volume;
layout(binding = 1, rgba32i) writeonly uniform iimage2D _Cells;
void main() {
  ivec3 at = ivec3(gl_GlobalInvocationID);
  imageStore(_Volume, at, vec4(float(at.z) * 0.25));
  imageStore(_Cells, at.xy, ivec4(at.xy, -1, 1 << 30));
})";

TEST_F(Drawing, KernelsSeeGlobalsAndTheirResultsComeBackInALaterFrame) {
  const Ref<ComputeShader> shader = ComputeShader::Parse(kKernels, "kernels.compute");
  const int square = shader->FindKernel("Square");
  EXPECT_THROW(shader->FindKernel("Cube"), Error);
  EXPECT_THROW(shader->Dispatch(square, 1, 1, 1), Error) << "it has no buffer yet";
  const Ref<ComputeBuffer> buffer = New<ComputeBuffer>(4, 4);
  buffer->SetData(std::array{1.0f, 2.0f, 3.0f, 4.0f});
  EXPECT_THROW(buffer->SetData(std::array<float, 5>{}), Error);

  std::vector<float> read;
  int errors = 0;
  // The request is cancelled by this same handler, between Run and the frame that would deliver
  // it, so being called at all fails the test.
  const AsyncReadback::Handler cancelled = [](const AsyncReadback::Result&) { ADD_FAILURE(); };
  commands.SetGlobalFloat("_Scale", 10);
  commands.SetComputeBufferParam(shader, square, "_Numbers", buffer);
  commands.DispatchCompute(shader, square, 1, 1, 1);
  commands.RequestAsyncReadback(buffer,
                                [&](const auto& result) { read = ComputeBuffer::ValuesOf<float>(result.data); });
  commands.RequestAsyncReadback(buffer, cancelled);
  commands.RequestAsyncReadback({}, [&](const auto& result) { errors += result.hasError; });
  // Set on the shader, this hides the global 10 from the second dispatch. The first made 1, 2, 3,
  // 4 into 10, 40, 90, 160; the second squares and doubles those, 10 giving 200 and 160 giving
  // 51200.
  commands.SetComputeFloatParam(shader, "_Scale", 1);
  commands.EnableShaderKeyword("DOUBLE");
  commands.DispatchCompute(shader, square, 1, 1, 1);
  Run();
  AsyncReadback::Cancel(cancelled);
  EXPECT_THAT(buffer->GetData<float>(), ElementsAre(200, 3200, 16200, 51200));
  // GetData has the final values at once, but the readback answers in a later frame, with the
  // values from between the two dispatches.
  EXPECT_TRUE(read.empty());
  ASSERT_TRUE(RunUntil([&] { return errors == 1; }));
  EXPECT_THAT(read, ElementsAre(10, 40, 90, 160));
}

TEST_F(Drawing, KernelsWriteVolumesAndIntegersThatLaterDrawsRead) {
  const Ref<ComputeShader> shader = ComputeShader::Parse(kKernels, "kernels.compute");
  const int fill = shader->FindKernel("Fill");
  EXPECT_EQ(shader->GetKernelThreadGroupSizes(fill), Vector3Int(8, 8, 2));
  const auto cells = New<RenderTexture>(RenderTextureDescriptor{
      .width = 8, .height = 8, .colorFormat = RenderTextureFormat::ARGBInt, .enableRandomWrite = true});
  // One channel of half floats cannot be stored to, so it is widened.
  commands.GetTemporaryRT("_Volume", {.width = 8,
                                      .height = 8,
                                      .colorFormat = RenderTextureFormat::RHalf,
                                      .enableRandomWrite = true,
                                      .volumeDepth = 4,
                                      .dimension = TextureDimension::Tex3D});
  commands.SetComputeTextureParam(shader, fill, "_Cells", cells);
  // Two groups of depth 2 cover the volume's four slices. Each slice writes the same value to a
  // given cell, so the order of those writes does not matter.
  commands.DispatchCompute(shader, fill, 1, 1, 2);
  commands.SetGlobalTexture("_Cells", cells);
  Cover(MaterialOf("", R"(uniform sampler3D _Volume; uniform isampler2D _Cells;
      void main() { o_Color = vec4(texelFetch(_Volume, ivec3(1, 1, 3), 0).r, texelFetch(_Cells, ivec2(1, 0), 0).xy, 1); })"));
  // Slice 3 holds 3 * 0.25 = 0.75, and the cell at (1, 0) holds its own position.
  EXPECT_TRUE(ColorNear(Result(), {0.75f, 1, 0}));
  // Row 2, column 5 of an image 8 texels wide, where the kernel stored x and y before the two
  // constants.
  EXPECT_EQ(cells->ReadIntegers()[2 * 8 + 5], glm::ivec4(5, 2, -1, 1 << 30));
}

}  // namespace
}  // namespace tarvex::testing
