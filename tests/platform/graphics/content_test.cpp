/*
 * Content files are written to the package's resource folder, loaded by name, and judged by drawn
 * pixels, object properties or the error text. The fixture prepares a two-pixel picture that many
 * tests refer to, and each test adds the files it needs before loading them. References between
 * files are names such as builtin:Flag, which are resolved on loading. The picture tests work on
 * bytes alone and need neither the view nor the folder.
 */
#include "drawing_fixture.h"
#include "platform/assets/built_in_resources.h"
#include "platform/assets/importer.h"
#include "platform/core/application.h"
#include "platform/graphics/components/sprite_renderer.h"
#include "platform/register_types.h"
#include "support/script.h"

namespace tarvex::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

class Content : public Viewing {
 protected:
  // Red at the bottom, green at the top.
  Content() {
    const Ref<Texture2D> picture = New<Texture2D>(1, 2);
    // Pixels are listed from the bottom row up, so red comes first.
    picture->SetPixels(std::array{kRed, kGreen});
    Write("Flag.png", AsText(picture->EncodeToPNG()));
    // Point filtering keeps the two colours unmixed when enlarged, and one pixel per unit makes
    // the sprite 1 x 2 units.
    Write("Flag.png.import", R"({"filter": "Point", "pixelsPerUnit": 1})");
  }

  static std::string Write(const char* name, std::string_view contents) {
    const std::filesystem::path path = Application::Settings().packagePath / "Resources" / name;
    WriteTestFile(path, contents);
    // The full path is returned because ImportFile takes a path, while Load goes by the resource
    // name.
    return path;
  }

  template <class T>
  static Ref<T> Load(const char* name) {
    // The requested type takes part in the lookup: the same Flag is loaded as a texture and as a
    // sprite.
    return Assets::Resolve(std::string("builtin:") + name, typeid(T)).template As<T>();
  }
};

TEST_F(Content, ATemplateOfMeshMaterialAndPictureIsDrawnUprightAndCaptured) {
  Write("Card.mesh", R"({"vertices": [[-1, -1, 0], [-1, 1, 0], [1, -1, 0], [1, 1, 0]],
      "uv": [[0, 0], [0, 1], [1, 0], [1, 1]], "subMeshes": [[0, 1, 2], [2, 1, 3]]})");
  Write("Paper.mat",
        R"({"floats": {"_Extra": 2}, "shader": "shader:Sprites/Default", "textures": {"_MainTex": "builtin:Flag"}})");
  Write("Thing.prefab", R"({"position": [0, 0, 2], "components": [{"$type": "MeshRenderer", "mesh": "builtin:Card",
      "materials": ["builtin:Paper", "builtin:Paper"]}, {"$type": "MeshRenderer", "mesh": "mesh:Cube"}]})");
  Instantiate(Load<SceneObject>("Thing"));
  StepFrames();
  // Encoding and decoding the capture also shows that PNG, whose rows run from the top, comes back
  // the right way up.
  const Ref<Texture2D> shot = Texture2D::Decode(Screen::Capture()->EncodeToPNG());
  EXPECT_EQ(shot->GetPixel(10, 10), kRed);
  EXPECT_EQ(shot->GetPixel(54, 54), kGreen);

  const Ref<Texture2D> strip = New<Texture2D>(2, 2);
  // Rows 31 and 32 lie on either side of the picture's middle, so one column of two pixels gets
  // red below green. It is written to column 1, and column 0 stays clear.
  strip->ReadPixels({32, 31, 1, 2}, 1, 0);
  EXPECT_EQ(strip->GetPixels(), (std::vector{Color::Clear(), kRed, Color::Clear(), kGreen}));
  // Column 63 plus a width of 2 goes past the 64-pixel screen.
  EXPECT_THROW(strip->ReadPixels({63, 0, 2, 2}, 0, 0), Error);

  const Ref<Material> clone = Instantiate(Load<Material>("Paper"));
  EXPECT_EQ(clone->MainTexture(), Load<Texture>("Flag"));
  EXPECT_EQ(clone->GetFloat("_Extra"), 2);
  // The loaded material must keep its own name after it has been cloned.
  EXPECT_EQ(Load<Material>("Paper")->Name(), "Paper");
  EXPECT_EQ(Load<Sprite>("Flag")->LocalBounds().Size(), Vector3(1, 2, 0));
}

TEST_F(Content, ASpriteAsksForItsAtlasOnceAndAppearsWhenItComes) {
  // The rectangle picks the upper pixel of the flag, so the sprite is green once the atlas is
  // there.
  Write("Icons.spriteatlas", R"({"texture": "builtin:Flag", "sprites": [{"name": "Leaf", "rect": [0, 1, 1, 1]}]})");
  Write("Leaf.sprite", R"({"atlasTag": "Icons", "pixelsPerUnit": 1})");
  std::vector<SpriteAtlas::Receiver> waiting;
  SpriteAtlas::AtlasRequested().Add([&](const std::string& tag, const SpriteAtlas::Receiver& receiver) {
    EXPECT_EQ(tag, Load<SpriteAtlas>("Icons")->Tag());
    waiting.push_back(receiver);
  });
  const auto renderer = SceneObject::Create("Leaf")->AddComponent<SpriteRenderer>();
  renderer->GetTransform().SetPosition({0, 0, 2});
  // The sprite file gives only an atlas tag and no texture, so there is nothing to draw yet.
  renderer->sprite = Load<Sprite>("Leaf");
  StepFrames();
  EXPECT_EQ(NextFrame().Center(), Color::Black());
  // More than one frame has been drawn without the atlas, and still there is one request.
  ASSERT_EQ(waiting.size(), 1u);
  // The receiver may be called long after the request; the renderer must pick up the atlas without
  // being touched again.
  waiting[0](Load<SpriteAtlas>("Icons"));
  EXPECT_EQ(NextFrame().Center(), kGreen);
}

TEST_F(Content, AScriptBuildsAndTintsWhatIsDrawn) {
  const Script script(&RegisterPlatformTypes);
  script.Set("camera", camera);
  script.Run(R"(local E = Native.Engine
      local quad = E.MeshRenderer.CreatePrimitive(E.PrimitiveType.Quad, E.Material(E.Shader.Find("Sprites/Default")))
      quad.Transform.Position = camera:ScreenToWorldPoint(E.Vector3(E.Screen.Width / 4, 32, 3))
      quad.Material:SetColor("_Color", E.Color(0, 0, 1, 1))
      camera.backgroundColor = E.Color(0, 1, 0, 1))");
  const Picture picture = NextFrame();
  // The script placed the quad at a quarter of the width, 64 / 4 = 16, so the point at 48 shows
  // the background colour.
  EXPECT_EQ(picture.At(16, 32), kBlue);
  EXPECT_EQ(picture.At(48, 32), kGreen);
  EXPECT_THAT(script.ErrorOf("Native.Engine.Texture2D(-1, 4)"), HasSubstr("not a size"));
}

TEST_F(Content, BadFilesAreRefusedByName) {
  const std::string picture = ReadTestFile(Application::Settings().packagePath / "Resources/Flag.png");
  // Forty bytes end shortly after the PNG header chunk. Far.mesh uses index 1 although its single
  // vertex is 0, and Wide.sprite asks for 2 columns of a texture that has 1.
  const std::tuple<const char*, std::string, const char*> cases[] = {
      {"Cut.png", picture.substr(0, 40), "damaged"},
      {"Text.png", "hello", "damaged"},
      {"Far.mesh", R"({"vertices": [[0, 0, 0]], "subMeshes": [[0, 0, 1]]})", "not triangles of its 1 vertices"},
      {"Wide.sprite", R"({"texture": "builtin:Flag", "rect": [0, 0, 2, 2]})", "leaves its texture"},
      {"Flat.rendertexture", R"({"width": 0})", "not a size"}};
  for (const auto& [name, contents, reason] : cases) {
    const std::string path = Write(name, contents);
    std::vector<Ref<Object>> objects;
    // The message must carry both the file's name and the reason, so that an author of content can
    // find the file.
    EXPECT_THAT([&] { Assets::ImportFile(path, objects); },
                ThrowsMessage<FormatError>(AllOf(HasSubstr(name), HasSubstr(reason))));
  }
}

// Pictures come from content and from the web, so each is decoded by its signature and bounded before it is decoded.
TEST(Pictures, AreDecodedByTheirSignatureAndRefusedWhenDamagedOrTooLarge) {
  const auto fixture = [](std::string_view name) {
    return ReadTestFile(SourcePath("tests/platform/graphics/fixtures") / name);
  };
  // A JPEG whatever its name says; its rows run from the bottom up as a texture's do.
  const DecodedImage jpeg = DecodedImage::From(AsBytes(fixture("red_over_blue.jpg")));
  ASSERT_EQ(std::pair(jpeg.width, jpeg.height), std::pair(16, 8));
  // Pixels are four bytes, red first. Index 2 is blue in the bottom left pixel, and the fourth
  // byte from the end is red in the top right one; JPEG is lossy, hence the tolerance.
  EXPECT_NEAR(jpeg.pixels[2], 255, 8);
  EXPECT_NEAR(jpeg.pixels[jpeg.pixels.size() - 4], 255, 8);
  EXPECT_EQ(jpeg.pixels[3], 255);

  std::string png = std::string(AsText(New<Texture2D>(2, 1)->EncodeToPNG()));
  EXPECT_EQ(DecodedImage::From(AsBytes(png)).width, 2);
  // Skips the four letters of the chunk type to reach its data. One flipped bit there no longer
  // agrees with the chunk's checksum.
  const std::size_t data = png.find("IDAT") + 4;
  png[data + 3] ^= 1;
  const std::pair<std::string, const char*> cases[] = {
      {png, "The picture is damaged."},
      {fixture("endless_chunk.png"), "The picture is damaged."},
      {fixture("huffman_table.jpg"), "The picture is damaged."},
      {"GIF89a\1\0\1\0\0\0\0;", "The picture is damaged."},
      {"BM", "The picture is damaged."},
      {fixture("too_large.png"), "too large: 16384 x 16384"},
  };
  for (const auto& [file, reason] : cases) {
    EXPECT_THAT([&] { DecodedImage::From(AsBytes(file)); }, ThrowsMessage<FormatError>(HasSubstr(reason)));
  }
}

TEST_F(Content, AMeshThatLosesVerticesUnderItsTrianglesIsNotDrawn) {
  const Ref<MeshRenderer> renderer = AddQuad(Tinted(kRed), {0, 0, 2});
  renderer->mesh = New<Mesh>();
  renderer->mesh->SetVertices(std::array<Vector3, 3>{{{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}}});
  renderer->mesh->SetTriangles(std::array{0, 1, 2});
  EXPECT_EQ(NextFrame().Center(), kRed);
  const LogCapture log;
  // Two vertices remain while the triangle still names index 2, so drawing it would read past the
  // vertex data.
  renderer->mesh->SetVertices(std::span(renderer->mesh->Vertices()).first(2));
  EXPECT_EQ(NextFrame().Center(), Color::Black());
  StepFrames();
  // Several frames have met the broken mesh, but the message must not be repeated for each.
  EXPECT_EQ(log.Count("no longer has"), 1);
}

TEST_F(Content, MaterialsBlendAndSwapShadersAndVariantsWarmUpAhead) {
  const Ref<Material> start = Tinted(kRed), end = Tinted(kBlue), mixed = start->Clone();
  // A quarter of the way from red to blue is 0.75 red and 0.25 blue.
  mixed->Lerp(*start, *end, 0.25f);
  mixed->SetShader(Shader::Find("Sprites/Default"));
  // The new shader has been set by now, and the value stored for the earlier one must survive the
  // change.
  EXPECT_EQ(mixed->GetVector("_Tint"), Vector4(0.75f, 0, 0.25f, 1));
  EXPECT_EQ(mixed->MainColor(), Color::White());
  EXPECT_EQ(mixed->RenderQueue(), 3000);

  Write("Early.shadervariants", R"({"variants": [{"shader": "Sprites/Default"}, {"shader": "Gone"}]})");
  Write("Ready.shadervariants", R"({"variants": [{"shader": "Sprites/Default"}]})");
  const LogCapture log;
  // Counted before the collections are loaded, so loading them may not create graphics objects
  // either.
  const auto created = Graphics::Counters().objectsCreated;
  const Ref<ShaderVariantCollection> early = Load<ShaderVariantCollection>("Early"),
                                     ready = Load<ShaderVariantCollection>("Ready");
  early->WarmUp();
  // The one new object belongs to Sprites/Default; the shader that cannot be found adds a log
  // entry and nothing else.
  EXPECT_EQ(Graphics::Counters().objectsCreated, created + 1);
  EXPECT_EQ(log.Count("'Gone'"), 1);
  // A collection with a variant that cannot be drawn is not warmed up; one whose variants all compiled is.
  EXPECT_FALSE(early->IsWarmedUp());
  // Its only shader is already compiled, yet the collection counts as warmed up only after its own
  // WarmUp.
  EXPECT_FALSE(ready->IsWarmedUp());
  ready->WarmUp();
  EXPECT_TRUE(ready->IsWarmedUp());
}

}  // namespace
}  // namespace tarvex::testing
