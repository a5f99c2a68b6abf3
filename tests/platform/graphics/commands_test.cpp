/*
 * Draw commands are recorded, run against small render targets, and judged by the pixels read
 * back. The fixture supplies the command buffer, the default target and helpers for materials and
 * full-screen draws. State set by one command, such as target, viewport, scissor or stencil,
 * carries over to later ones, so the order of recording is part of what is tested. Run separates
 * steps where pictures, counters or render passes need the earlier commands done.
 */
#include "drawing_fixture.h"
#include "platform/graphics/graphics_info.h"

namespace tarvex::testing {
namespace {

using enum RenderTextureFormat;

TEST_F(Drawing, TheDepthTestKeepsTheNearestAndBlendingMixes) {
  Cover(Tinted(kRed), 0);
  // Smaller depth is nearer: green at 0.5 lies behind red at 0 and is rejected.
  Cover(Tinted(kGreen), 0.5f);
  EXPECT_TRUE(ColorNear(Result(), kRed));
  // A quarter of blue over red gives 0.75 red and 0.25 blue. As depth is not written, the stored
  // depth stays 0 and the next draw at -0.25 still passes.
  Cover(Tinted({0, 0, 1, 0.25f}, "@blend SrcAlpha OneMinusSrcAlpha\n@zwrite Off"), -0.5f);
  EXPECT_TRUE(ColorNear(Result(), {0.75f, 0, 0.25f}));
  Cover(Tinted(Color::White(), "@colormask G"), -0.25f);
  EXPECT_TRUE(ColorNear(Result(), {0.75f, 1, 0.25f}));
}

TEST_F(Drawing, StencilMasksDrawsAndAClearIgnoresMasksAndScissor) {
  const Ref<Material> masked = Tinted(kGreen, "@stencil [_Reference] Equal");
  masked->SetInt("_Reference", 3);
  // The scissor limits the stencil mark to columns 0 to 3, so pixel 3 is the last one inside and
  // pixel 4 the first one outside.
  commands.EnableScissorRect({0, 0, 4, 8});
  Cover(Tinted(kRed, "@stencil 3 Always Replace\n@colormask 0"));
  commands.DisableScissorRect();
  Cover(masked);
  Run();
  EXPECT_TRUE(ColorNear(Picture::Of(target).At(3, 4), kGreen));
  EXPECT_TRUE(ColorNear(Picture::Of(target).At(4, 4), Color::Black()));

  // This draw leaves colour, depth and stencil writes switched off, and the clear that follows
  // must not inherit that.
  Cover(Tinted(kRed, "@colormask 0\n@zwrite Off\n@stencilmask 0 0"));
  commands.EnableScissorRect({7, 7, 1, 1});
  commands.ClearRenderTarget(true, true, kBlue);
  commands.DisableScissorRect();
  Cover(masked);
  Run();
  // All 64 pixels of the 8 x 8 target are blue: the clear went beyond the one-pixel scissor and
  // also removed the 3 from the stencil, so the masked draw added nothing.
  EXPECT_EQ(Picture::Of(target).Count([](const Color& c) { return c == kBlue; }), 64);
}

TEST_F(Drawing, ClockwiseIsTheFrontAlsoInAMirror) {
  // Clears to black, draws one large triangle and reports whether red arrived, so a culled
  // triangle gives false.
  const auto is_drawn = [this](std::array<int, 3> order, const char* cull, float scale_x) {
    const Ref<Mesh> mesh = New<Mesh>();
    mesh->SetVertices(std::array<Vector3, 3>{{{-3, -1, 0}, {0, 3, 0}, {3, -1, 0}}});
    mesh->SetTriangles(order);
    commands.ClearRenderTarget(true, true, Color::Black());
    commands.DrawMesh(mesh, Trs({}, {}, {scale_x, 1, 1}), Tinted(kRed, cull));
    return Result() == kRed;
  };
  EXPECT_TRUE(is_drawn({0, 1, 2}, "", 1));
  EXPECT_FALSE(is_drawn({0, 2, 1}, "", 1));
  EXPECT_TRUE(is_drawn({0, 2, 1}, "@cull Front", 1));
  // A negative scale reverses the winding on screen; the cull side has to be reversed with it, or
  // mirrored objects would show their insides.
  EXPECT_TRUE(is_drawn({0, 1, 2}, "", -1));
}

TEST_F(Drawing, LinearGreyReachesTheCameraTargetAs188) {
  commands.SetRenderTarget(BuiltinRenderTextureType::CameraTarget);
  Cover(Tinted({0.5f, 0.5f, 0.5f}));
  commands.Blit(BuiltinRenderTextureType::CameraTarget, target);
  EXPECT_NEAR(Result().r, 0.5f, 0.01f);
  // The screen holds sRGB values: linear 0.5 encodes to about 0.735, and 0.735 x 255 is about 188.
  EXPECT_NEAR(Picture::OfScreen().BytesAt(32, 32).r, 188, 1);
}

TEST_F(Drawing, EveryColourFormatIsDrawnIntoAndStartsAsZeros) {
  for (const auto format :
       {ARGB32, RGB111110Float, ARGBHalf, ARGBFloat, RGHalf, RGFloat, RHalf, RFloat, R8, RG16, R16}) {
    SCOPED_TRACE(static_cast<int>(format));
    const Ref<RenderTexture> texture = LinearTarget(format);
    EXPECT_TRUE(GraphicsInfo::SupportsRenderTextureFormat(format));
    // Read before anything is drawn, so leftover memory in a new texture would show here.
    EXPECT_EQ(Result(texture).r, 0);
    commands.SetRenderTarget(texture);
    // Only red is given, the one channel that all these formats have; the tolerance of 0.005
    // covers an 8-bit step of about 0.004.
    Cover(Tinted({0.25f}));
    commands.Blit(texture, target);
    EXPECT_NEAR(Result(texture).r, 0.25f, 0.005f);
    EXPECT_NEAR(Result().r, 0.25f, 0.005f);
  }
}

TEST_F(Drawing, SeveralTargetsTakeTheirOwnOutputsAndAColourAsDepthMeansNone) {
  const Ref<RenderTexture> first = LinearTarget(), second = LinearTarget(RHalf);
  // With a depth buffer attached, ztest Never would reject every pixel. The draw appears only
  // because a colour texture passed as depth attaches none.
  const Ref<Material> both = MaterialOf("@ztest Never", R"(layout(location = 1) out vec4 o_Second;
      void main() { o_Color = vec4(0, 1, 0, 1); o_Second = vec4(7); })");
  commands.SetRenderTarget(std::array<RenderTargetIdentifier, 2>{first, second}, first);
  Cover(both);
  EXPECT_EQ(Result(first), kGreen);
  // The half-float target keeps 7, where a format limited to 0 to 1 would cut it off.
  EXPECT_EQ(Result(second).r, 7);
}

TEST_F(Drawing, ATemporaryKeepsItsNameWhileTheGlobalOfThatNameIsRebound) {
  const int id = Shader::PropertyToID("_Scratch");
  const Ref<Material> sampler =
      MaterialOf("", "uniform sampler2D _Scratch; void main() { o_Color = texture(_Scratch, v_UV); }");
  // Releasing a name that holds no temporary must do nothing.
  commands.ReleaseTemporaryRT(id);
  commands.GetTemporaryRT(id, {8, 8});
  commands.SetRenderTarget(id);
  commands.ClearRenderTarget(false, true, kGreen);
  commands.SetRenderTarget(target);
  Cover(sampler);
  EXPECT_EQ(Result(), kGreen);

  // The temporary is still held, so these frames must not let the pool take it back.
  StepFrames(30);
  // From here the name means two things: a shader sampling _Scratch sees white, while the
  // identifier in a blit still finds the green temporary.
  commands.SetGlobalTexture(id, Texture2D::White());
  commands.SetRenderTarget(target);
  Cover(sampler);
  EXPECT_EQ(Result(), Color::White());
  commands.Blit(id, target);
  EXPECT_EQ(Result(), kGreen);

  const GraphicsCounters before = Graphics::Counters();
  commands.ReleaseTemporaryRT(id);
  commands.GetTemporaryRT("_Other", {8, 8});
  commands.Blit(RenderTargetIdentifier("_Other"), target);
  commands.ReleaseTemporaryRT("_Other");
  Run();
  EXPECT_EQ(Graphics::Counters().objectsCreated, before.objectsCreated) << "the pool lends the same texture again";
  StepFrames(30);
  EXPECT_EQ(Graphics::Counters().objectsAlive, before.objectsAlive) << "published as the blit's source, it stays";
  // This blit publishes white in place of the pooled texture, which is then idle and can be
  // dropped in the following frames.
  Graphics::Blit(Texture2D::White(), target);
  StepFrames(30);
  EXPECT_LT(Graphics::Counters().objectsAlive, before.objectsAlive) << "and goes once nothing publishes it";
}

TEST_F(Drawing, BindingResetsTheViewportAndABlitMayReadWhatItWrites) {
  commands.SetViewport({0, 0, 2, 2});
  Cover(Tinted(kRed));
  // The red 2 x 2 block at the lower left has to reach the upper right through flipped
  // coordinates, which needs the full viewport again and a source that is not overwritten while it
  // is read.
  commands.Blit(target, target,
                MaterialOf("", "uniform sampler2D _MainTex; void main() { o_Color = texture(_MainTex, 1.0 - v_UV); }"));
  Run();
  const Picture picture = Picture::Of(target);
  EXPECT_EQ(picture.At(7, 7), kRed);
  EXPECT_EQ(picture.Count([](const Color& c) { return c == kRed; }), 4);
}

TEST_F(Drawing, ARenderPassAttachesInTheSubPassesOrderAndReadsItsOwnDepth) {
  const Ref<RenderTexture> depth = LinearTarget(Depth, 32), albedo = LinearTarget(), extra = LinearTarget();
  constexpr auto kClear = RenderBufferLoadAction::Clear;
  // Sub-passes name attachments by their index here: 0 is depth, 1 the target, 2 albedo and 3
  // extra.
  const AttachmentDescriptor attachments[] = {{.target = depth, .loadAction = kClear},
                                              {.target = target, .loadAction = kClear, .clearColor = kBlue},
                                              {.target = albedo},
                                              {.target = extra}};
  RenderContext context;
  Run();
  context.BeginRenderPass(8, 8, 1, attachments, 0);
  // Outputs follow this list and not the order of the descriptors: o_Color goes to 3 (extra,
  // green) and o_Second to 2 (albedo, red).
  context.BeginSubPass(std::array{3, 2});
  Cover(MaterialOf("",
                   "layout(location = 1) out vec4 o_Second; void main() { o_Color = vec4(0, 1, 0, 1); o_Second = "
                   "vec4(1, 0, 0, 1); }"),
        -0.5f);
  // The recorded draw has to run before the sub-pass ends, while its attachments are still bound.
  Run();
  context.EndSubPass();

  // Input 0 is albedo and input 1 the depth, which is sampled and tested at once and therefore
  // bound read-only.
  context.BeginSubPass(std::array{1}, std::array{2, 0}, true);
  const Ref<Material> lighting = MaterialOf("@blend One One", R"(uniform sampler2D _InputAttachment0, _InputAttachment1;
      void main() { ivec2 at = ivec2(gl_FragCoord.xy);
        o_Color = vec4(texelFetch(_InputAttachment0, at, 0).r, texelFetch(_InputAttachment1, at, 0).r, 0, 1); })");
  Cover(lighting, -0.9f);
  Cover(lighting, -0.8f);  // It would be hidden, had the first written depth.
  Cover(lighting, 0);      // hidden by the first sub-pass
  Run();
  context.EndSubPass();
  // With four attachments the last index is 3.
  EXPECT_THROW(context.BeginSubPass(std::array{4}), Error);
  context.EndRenderPass();

  EXPECT_EQ(Result(extra), kGreen);
  // Blue comes from the clear. Each of the two visible draws adds 1 to red, which is capped at 1,
  // and the stored depth 0.25 to green, giving 0.5.
  EXPECT_TRUE(ColorNear(Result(), {1, 0.5f, 1}));
}

TEST_F(Drawing, MultisamplesAreResolvedAndMipsMadeBeforeSampling) {
  const Ref<RenderTexture> smooth = New<RenderTexture>(RenderTextureDescriptor{
      .width = 8, .height = 8, .depthBufferBits = 24, .useMipMap = true, .autoGenerateMips = true, .msaaSamples = 8});
  commands.SetRenderTarget(smooth);
  commands.DrawMesh(Mesh::Primitive(PrimitiveType::Quad), Trs({}, Euler({0, 0, 20}), Vector3(1)), Tinted(kRed));
  // Level 3 of an 8 x 8 texture is a single pixel, the average of the whole. The quad covers a
  // quarter of the view, hence 0.25.
  commands.Blit(
      smooth, target,
      MaterialOf("", "uniform sampler2D _MainTex; void main() { o_Color = textureLod(_MainTex, v_UV, 3.0); }"));
  EXPECT_NEAR(Result().r, 0.25f, 0.03f);
  // The tilted edges have in-between shades only when the samples were averaged.
  EXPECT_GT(Picture::Of(smooth).Count([](const Color& c) { return c.r > 0.1f && c.r < 0.9f; }), 4);
}

TEST_F(Drawing, ATargetThatIsDestroyedOrResizedWhileBoundIsSafe) {
  const Ref<RenderTexture> doomed = LinearTarget();
  commands.SetRenderTarget(doomed);
  Cover(Tinted(kRed));
  Run();
  doomed->SetDescriptor({16, 16});
  Cover(Tinted(kGreen));
  Run();
  // This pixel exists only at the new size, so the draw after the resize must have used the new
  // storage.
  EXPECT_EQ(Picture::Of(doomed).At(15, 15), kGreen);
  DestroyImmediate(doomed);
  Cover(Tinted(kGreen));
  commands.ClearRenderTarget(true, true, kRed);
  // Commands aimed at the destroyed texture are dropped; they must not land in the default target,
  // which is still untouched.
  EXPECT_EQ(Result(), Color::Clear());
}

}  // namespace
}  // namespace tarvex::testing
