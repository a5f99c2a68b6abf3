/*
 * Checks the components that light a renderer from the light probes: a known light is projected
 * into a probe, a component samples and bakes it, and the renderer's property block must hold that
 * light again. The fixture places one probe at the origin and tells a bake by the probe usage it
 * leaves on the renderer. Frame-stepping tests pin down when the character and dynamic components
 * bake again and how a character writes, keeps and takes back its light scale. The picture tests
 * then draw with such blocks, and the last two tests set the components up from scene data and
 * from scripts.
 */
#include "render/lighting/sh/sh_probe_lighting.h"

#include "platform/graphics/light_probes.h"
#include "platform/reflection/serializer.h"
#include "platform/scene/scene_object.h"
#include "render/fixture/render_fixture.h"
#include "render/register_types.h"
#include "support/script.h"

namespace tarvex::render {
namespace {

const Vector3 kDirection = glm::normalize(Vector3(0.2f, 0.9f, -0.3f));
const Vector3 kColor(1.2f, 0.9f, 0.5f), kAmbient(0.1f, 0.15f, 0.2f);

// A probe as the engine stores it, holding one directional light over an ambient colour.
SphericalHarmonicsL2 ProbeOf(const Vector3& direction, const Vector3& color, const Vector3& ambient) {
  // The ambient joins the raw radiance before the cosine convolution, since the stored probe holds
  // convolved coefficients. AMBIENT is the factor with which a constant colour stands in
  // coefficient 0, the same one that the extraction divides by.
  SelvoSHL2Data raw = SelvoSH_DirectionalLightProjector::Project(direction, color);
  raw.sh9Data[0] += ambient * IntensityExtractor::AMBIENT;
  const SelvoSHL2ScaledData scaled = SelvoSH_CosConvolveProjector::Project(raw);
  SphericalHarmonicsL2 probe;
  for (int i = 0; i < 9; ++i) {
    // The two stores are indexed the other way round: the projector's result by coefficient and
    // then channel, the probe's by channel and then coefficient.
    for (int c = 0; c < 3; ++c) probe.coefficients[c][i] = scaled.scaledSHData[i][c];
  }
  return probe;
}

void ExpectNear(const Vector4& actual, const Vector4& expected, const char* what) {
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-4f) << what << " [" << k << "]";
}

class ProbeLighting : public RenderTest {
 protected:
  // With a single probe in the scene, an object that moves still samples the same light, so the
  // movement tests can expect kColor wherever the renderer stands.
  ProbeLighting() {
    LightProbes::Get().positions = {Vector3(0)};
    LightProbes::Get().bakedProbes = {ProbeOf(kDirection, kColor, kAmbient)};
  }

  // Whether the renderer was baked since the last call: a bake leaves its probe usage off.
  static bool Baked(Renderer& renderer) {
    const bool baked = renderer.lightProbeUsage == LightProbeUsage::Off;
    // Asking also resets the mark, so each call answers only for the frames since the one before.
    // Two calls in a row without a frame between them give true at most once.
    renderer.lightProbeUsage = LightProbeUsage::BlendProbes;
    return baked;
  }

  // Each renderer sits on a child object of its own. The order of the calls matters to a
  // character, which samples the last renderer of its group.
  static Ref<MeshRenderer> AddRenderer(const Ref<SceneObject>& parent, const char* name) {
    const Ref<SceneObject> object = SceneObject::Create(name);
    object->GetTransform().SetParent(&parent->GetTransform());
    return object->AddComponent<MeshRenderer>();
  }
};

TEST_F(ProbeLighting, AComponentWithoutARendererDisablesItself) {
  const Ref<SelvoSHL2> plain = SceneObject::Create("Bare")->AddComponent<SelvoSHL2>();
  const Ref<SelvoSHL2Dynamic> dynamic = SceneObject::Create("Bare")->AddComponent<SelvoSHL2Dynamic>();
  const Ref<SelvoSHL2Character> character = SceneObject::Create("Bare")->AddComponent<SelvoSHL2Character>();
  StepFrames(2);
  EXPECT_FALSE(plain->Enabled());
  EXPECT_FALSE(dynamic->Enabled());
  // A character without renderers waits for its group and never bakes.
  EXPECT_TRUE(character->Enabled());
  // Still set after two frames: the first bake stays pending as long as the group is empty.
  EXPECT_TRUE(character->mNeedUpdateParam);
}

// The bake turns the probe back into the light it was made of and writes it in the chosen layout, keeping what other
// code set on the renderer.
TEST_F(ProbeLighting, TheBakeWritesTheExtractedLightIntoTheRenderersBlock) {
  const Ref<MeshRenderer> renderer = SceneObject::Create("Rock")->AddComponent<MeshRenderer>();
  MaterialPropertyBlock own;
  // Both values are set before the component exists, so they survive only if the bake adds to the
  // renderer's block instead of replacing it. With useDAO off, the bake must leave the strength at
  // 0.25 as well.
  own.SetFloat("_DAOStrength", 0.25f);
  own.SetFloat("_SHLightScale", 0.5f);
  renderer->SetPropertyBlock(own);
  const Ref<SelvoSHL2> sh = renderer->GetSceneObject().AddComponent<SelvoSHL2>();
  StepFrames(1);

  ASSERT_EQ(sh->shRenderer, Ref<Renderer>(renderer));
  EXPECT_EQ(renderer->lightProbeUsage, LightProbeUsage::Off);
  const MaterialPropertyBlock& block = renderer->PropertyBlock();
  // These are the names of the Simple layout, which the component uses here without being told to.
  ExpectNear(block.GetVector("_SelvoSH_H"), Vector4(kColor, 1), "colour");
  ExpectNear(block.GetVector("_SelvoSH_D"), Vector4(kDirection, 1), "direction");
  ExpectNear(block.GetVector("_SelvoSH_A"), Vector4(kAmbient, 1), "ambient");
  EXPECT_EQ(block.GetFloat("_DAOStrength"), 0.25f);
  EXPECT_EQ(block.GetFloat("_SHLightScale"), 0.5f);

  sh->useDAO = true;
  sh->daoParam = 0.75f;
  sh->encodeMode = EncodeExtractLightInfo::EncodeMode::Fast;
  // Bakes within the call: no frame is stepped between the changed settings and the checks. With
  // useDAO now on, daoParam replaces the 0.25 that the earlier bake had left alone.
  sh->ForceUpdateSHParam();
  EXPECT_EQ(renderer->PropertyBlock().GetFloat("_DAOStrength"), 0.75f);
  // In the Fast layout the third slot carries the first light's direction, and its w the blue of
  // the ambient, here 0.2.
  ExpectNear(renderer->PropertyBlock().GetVector("_Slot3"), Vector4(kDirection, kAmbient.b), "fast direction");

  // The engine's own layout of the same sample.
  MaterialPropertyBlock engine;
  sh->SetSHCoefficients(engine);
  const auto& red = sh->mEngineSh.coefficients[0];
  // Coefficients 1, 2 and 3 belong to y, z and x, hence the order 3, 1, 2. Coefficient 6 stands
  // for 3z² - 1: its factor 3 goes into the z of "_SHBr", and its -1 is folded into the constant
  // term here.
  EXPECT_EQ(engine.GetVector("_SHAr"), Vector4(red[3], red[1], red[2], red[0] - red[6]));
  EXPECT_EQ(engine.GetVector("_SHBr"), Vector4(red[4], red[5], 3 * red[6], red[7]));
  EXPECT_EQ(engine.GetVector("_SHC").w, 1);

  // The offset moves the sampling point, here onto a second probe.
  LightProbes::Get().positions.push_back({10, 0, 0});
  LightProbes::Get().bakedProbes.push_back(ProbeOf({1, 0, 0}, {0, 0, 2}, Vector3(0)));
  // The renderer stands at the origin, so this offset samples exactly at the second probe: a blue
  // light from +x without ambient. Any share of the first probe would show in the direction and
  // the colour.
  sh->offset = {10, 0, 0};
  sh->encodeMode = EncodeExtractLightInfo::EncodeMode::Simple;
  sh->ForceUpdateSHParam();
  ExpectNear(renderer->PropertyBlock().GetVector("_SelvoSH_D"), Vector4(1, 0, 0, 1), "offset direction");
  ExpectNear(renderer->PropertyBlock().GetVector("_SelvoSH_H"), Vector4(0, 0, 2, 1), "offset colour");
}

// A character bakes on its first frame, then only when, 30 frames or more after its last bake, its renderer moved by
// more than a unit or changed.
TEST_F(ProbeLighting, ACharacterBakesAgainOnlyAfterMovingOrChangingOnceThirtyFramesHavePassed) {
  const Ref<SceneObject> hero = SceneObject::Create("Hero");
  const Ref<MeshRenderer> body = AddRenderer(hero, "Body"), head = AddRenderer(hero, "Head");
  const Ref<SelvoSHL2Character> character = hero->AddComponent<SelvoSHL2Character>();
  StepFrames(1);
  ASSERT_EQ(character->mRenderGroup.size(), 2u);
  Renderer& sampled = *character->shRenderer;
  // The head was added last, so it is the renderer that is sampled, yet the loop below finds the
  // result in the blocks of both.
  EXPECT_EQ(&sampled, head.Get());
  EXPECT_TRUE(Baked(sampled));
  for (const Ref<MeshRenderer>& renderer : {body, head}) {
    ExpectNear(renderer->PropertyBlock().GetVector("_SelvoSH_H"), Vector4(kColor, 1), "group colour");
  }

  // Forty frames are more than the interval asks for, so from here on only the missing movement
  // holds the next bake back.
  StepFrames(40);
  EXPECT_FALSE(Baked(sampled)) << "standing still";
  hero->GetTransform().SetPosition({0.9f, 0, 0});
  StepFrames(1);
  EXPECT_FALSE(Baked(sampled)) << "moved by less than a unit";
  // A step of 1.5 from the previous position and about 1.75 from where the character last baked:
  // more than a unit by either measure. The interval has long passed, so the bake comes in the
  // very next frame.
  hero->GetTransform().SetPosition({0.9f, 1.5f, 0});
  StepFrames(1);
  EXPECT_TRUE(Baked(sampled)) << "moved by 1.5";

  // Far enough to bake at once, but the last bake was in the frame before. 29 frames are still too
  // few, and the 30th brings it.
  hero->GetTransform().SetPosition({0.9f, 3, 0});
  StepFrames(29);
  EXPECT_FALSE(Baked(sampled)) << "within 30 frames of the last bake";
  StepFrames(1);
  EXPECT_TRUE(Baked(sampled)) << "30 frames after the last bake";

  // A new last renderer counts as a change at the next check.
  const Ref<MeshRenderer> cape = AddRenderer(hero, "Cape");
  // The call takes the cape into the group and writes the scale to the renderers, but does not
  // bake. The character stands still from here on, so the bake 30 frames after the last one can
  // only come from the changed renderer.
  character->UpdateLightProbeScale(0.6f, true, true);
  EXPECT_EQ(character->shRenderer, Ref<Renderer>(cape));
  EXPECT_EQ(body->PropertyBlock().GetFloat("_SHLightScale"), 0.6f);
  StepFrames(29);
  EXPECT_FALSE(Baked(*cape));
  StepFrames(1);
  EXPECT_TRUE(Baked(*cape));
  ExpectNear(cape->PropertyBlock().GetVector("_SelvoSH_H"), Vector4(kColor, 1), "new renderer");
  EXPECT_EQ(cape->PropertyBlock().GetFloat("_SHLightScale"), 0.6f) << "the bake keeps the scale";
}

TEST_F(ProbeLighting, SomeoneElsesCharacterWritesItsScaleAndStops) {
  const Ref<SceneObject> hero = SceneObject::Create("Other");
  const Ref<MeshRenderer> body = AddRenderer(hero, "Body"), head = AddRenderer(hero, "Head");
  const Ref<SelvoSHL2Character> character = hero->AddComponent<SelvoSHL2Character>();
  StepFrames(1);
  EXPECT_TRUE(Baked(*head));

  // With false as the second argument the scale is still written to both renderers; then the
  // component disables itself, empties its group and drops the block that all components share.
  character->UpdateLightProbeScale(0.3f, false, false);
  EXPECT_EQ(body->PropertyBlock().GetFloat("_SHLightScale"), 0.3f);
  EXPECT_EQ(head->PropertyBlock().GetFloat("_SHLightScale"), 0.3f);
  EXPECT_FALSE(character->Enabled());
  EXPECT_TRUE(character->mRenderGroup.empty());
  EXPECT_FALSE(SelvoSHL2::m_block.has_value());
  EXPECT_TRUE(character->mNeedUpdateParam);
  // Enabled again and with its bake still pending, the character has nothing but the empty group
  // to keep it from baking.
  character->SetEnabled(true);
  StepFrames(40);
  EXPECT_FALSE(Baked(*head)) << "no group, no bake";

  // Disposing takes the scale back to 0 while there is a group and a block; at a scale of 0 it only resets.
  character->UpdateLightProbeScale(0.3f, true, true);
  character->OnDispose();
  EXPECT_EQ(body->PropertyBlock().GetFloat("_SHLightScale"), 0);
  EXPECT_EQ(character->LightProbeScale, 0);
  EXPECT_TRUE(character->mRenderGroup.empty());
  // The block is copied, changed and set again, because setting a block replaces the whole of the
  // old one. The 0.9 is a mark: a dispose that wrote the scale would turn it into 0.
  MaterialPropertyBlock scaled = body->PropertyBlock();
  scaled.SetFloat("_SHLightScale", 0.9f);
  body->SetPropertyBlock(scaled);
  // Fills the group again, so that the second dispose finds renderers and leaves the 0.9 alone
  // only because LightProbeScale is already 0.
  character->InitRenderGroup(true);
  character->OnDispose();
  EXPECT_EQ(body->PropertyBlock().GetFloat("_SHLightScale"), 0.9f);
}

TEST_F(ProbeLighting, DisposingTakesTheScaleBackAfterAnotherCharacterDroppedTheSharedBlock) {
  const Ref<SceneObject> hero = SceneObject::Create("Hero"), other = SceneObject::Create("Other");
  const Ref<MeshRenderer> body = AddRenderer(hero, "Body");
  AddRenderer(other, "Body");
  const Ref<SelvoSHL2Character> mine = hero->AddComponent<SelvoSHL2Character>();
  const Ref<SelvoSHL2Character> theirs = other->AddComponent<SelvoSHL2Character>();
  StepFrames(1);
  mine->UpdateLightProbeScale(0.7f, true, false);
  theirs->UpdateLightProbeScale(0.3f, false, false);
  // The case under test: the block is static, so the other character's call took it from this one
  // too. Disposing must still reach the body and write the 0.
  ASSERT_FALSE(SelvoSHL2::m_block.has_value());
  mine->OnDispose();
  EXPECT_EQ(body->PropertyBlock().GetFloat("_SHLightScale"), 0);
}

TEST_F(ProbeLighting, ADynamicComponentBakesInTheFrameAfterAnyRealMove) {
  const Ref<MeshRenderer> renderer = SceneObject::Create("Cart")->AddComponent<MeshRenderer>();
  const Ref<SelvoSHL2Dynamic> dynamic = renderer->GetSceneObject().AddComponent<SelvoSHL2Dynamic>();
  StepFrames(1);
  EXPECT_TRUE(Baked(*renderer));
  StepFrames(3);
  EXPECT_FALSE(Baked(*renderer));
  // A move of 1e-6 has a squared length of 1e-12, below the threshold; the 0.1 further down gives
  // about 1e-2.
  renderer->GetTransform().SetPosition({0.000001f, 0, 0});
  StepFrames(1);
  EXPECT_FALSE(Baked(*renderer)) << "a squared distance below 1e-10";
  renderer->GetTransform().SetPosition({0.1f, 0, 0});
  StepFrames(1);
  EXPECT_TRUE(Baked(*renderer));
  StepFrames(1);
  EXPECT_FALSE(Baked(*renderer));

  dynamic->shRenderer = nullptr;
  StepFrames(2);
  EXPECT_TRUE(dynamic->Enabled()) << "without a renderer the frame check does nothing";
  // The first component has no renderer any more and cannot bake, so the bake seen next comes from
  // the newly added one, in its first frame.
  const Ref<SelvoSHL2DynamicLoading> loading = renderer->GetSceneObject().AddComponent<SelvoSHL2DynamicLoading>();
  StepFrames(1);
  EXPECT_TRUE(Baked(*renderer));
}

// The lit shaders add the rig that a component wrote, scaled by "_SHLightScale": a white sphere lit from the camera's
// side by the probe shows the light's colour times the surface's response times the scale, while its twin without a
// component stays dark.
TEST_F(ProbeLighting, LitShadersShadeTheRigOfTheirRendererByItsScale) {
  const Vector3 color(0.5f, 0.25f, 0.125f), ambient(0.05f);
  // Replaces the fixture's probe. Directions point from the surface towards the light, so (0, 0,
  // -1) lights the side that faces the camera. With black ambient light and no Light in the scene,
  // whatever the sphere shows comes from the rig.
  LightProbes::Get().bakedProbes = {ProbeOf({0, 0, -1}, color, ambient)};
  RenderSettings::Get().SetAmbientLight(Color::Black());
  const Ref<Camera> camera = AddCamera(kForwardRenderer, Color::Black());
  const Ref<MeshRenderer> lit = AddShape(PrimitiveType::Sphere, "Vantor/Lit", Color::White(), {0, 0, 4});
  const Ref<MeshRenderer> dark = AddShape(PrimitiveType::Sphere, "Vantor/Lit", Color::White(), {1.5f, 0, 4});
  lit->GetSceneObject().AddComponent<SelvoSHL2>();
  Draw();
  // Facing the light: the diffuse 0.96 and a highlight of 0.16 of white; the ambient lights the diffuse part.
  const Vector3 full = 1.12f * color + 0.96f * ambient;
  // The material's default scale, then one that the renderer's block carries, as a character writes it.
  for (const float scale : {0.8f, 0.4f}) {
    if (scale != 0.8f) {
      // Starts from the renderer's current block, which holds the baked rig; a fresh block with
      // the scale alone would take the light away.
      MaterialPropertyBlock block = lit->PropertyBlock();
      block.SetFloat("_SHLightScale", scale);
      lit->SetPropertyBlock(block);
    }
    const testing::Picture picture = Draw();
    const auto pixel = [&](const Ref<MeshRenderer>& shape) {
      // The point of the sphere nearest the camera.
      const Vector3 screen = camera->WorldToScreenPoint(shape->GetTransform().Position() + Vector3(0, 0, -0.5f));
      return picture.At(static_cast<int>(screen.x), static_cast<int>(screen.y)).Linear();
    };
    // For red, full is 1.12 * 0.5 + 0.96 * 0.05 = 0.608, so about 0.486 is expected at a scale of
    // 0.8 and 0.243 at 0.4.
    const Color expected(scale * full.x, scale * full.y, scale * full.z, 1);
    const Color seen = pixel(lit);
    EXPECT_TRUE(ColorNear(seen, expected, 0.03f)) << scale << ": " << seen.r << " " << seen.g << " " << seen.b;
    EXPECT_TRUE(ColorNear(pixel(dark), Color::Black(), 0.01f));
  }
}

// The rig's light comes after the lights of the scene's table and is shaded as they are: a rig that holds the sun's
// twin lights a surface as a second sun does, and a renderer without a rig sees the sun alone.
TEST_F(ProbeLighting, TheRigsLightAddsToTheScenesLightsAsOneMoreOfThem) {
  RenderSettings::Get().SetAmbientLight(Color::Black());
  AddCamera(kForwardRenderer, Color::Black());
  const Ref<MeshRenderer> quad = AddShape(PrimitiveType::Quad, "Vantor/Lit", {0.8f, 0.6f, 0.4f}, {0, 0, 4}, Vector3(4));
  // Called twice, it gives two suns alike in every setting, so the second adds exactly what the
  // first gives.
  const auto add_sun = [] {
    const Ref<Light> sun = SceneObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->intensity = 0.4f;
    sun->GetTransform().SetLocalEulerAngles({20, -35, 0});
    return sun;
  };
  const Ref<Light> sun = add_sun();
  const Color one = Draw().Center().Linear();

  MaterialPropertyBlock block;
  // The rig is written by hand in the Simple layout, without probe or component, so the numbers
  // match the sun's exactly: its intensity of 0.4 as a white colour, and its forward axis negated
  // because the rig stores the direction towards the light.
  block.SetVector("_SelvoSH_H", {0.4f, 0.4f, 0.4f, 1});
  block.SetVector("_SelvoSH_D", Vector4(-sun->GetTransform().Forward(), 1));
  block.SetVector("_SelvoSH_A", {0, 0, 0, 1});
  block.SetFloat("_SHLightScale", 1);
  quad->SetPropertyBlock(block);
  const Color with_rig = Draw().Center().Linear();

  // An empty block takes the rig off the quad; otherwise the picture with two suns would hold
  // three lights.
  quad->SetPropertyBlock({});
  add_sun();
  const Color two = Draw().Center().Linear();
  // Guards the comparisons below, which black pictures would pass as well. They use linear values,
  // because light adds up there and not in the encoded picture.
  EXPECT_GT(one.r, 0.1f);
  EXPECT_TRUE(ColorNear(two, Color(2 * one.r, 2 * one.g, 2 * one.b, 1), 0.02f)) << two.r << " against " << one.r;
  EXPECT_TRUE(ColorNear(with_rig, two, 0.01f)) << with_rig.r << " " << with_rig.g << " " << with_rig.b;
}

TEST_F(ProbeLighting, TheSettingsLoadFromSceneData) {
  const Ref<SelvoSHL2Character> character = SceneObject::Create("Hero")->AddComponent<SelvoSHL2Character>();
  // Enums are given by name and the config as a nested object. The component is handed over as its
  // base Object, and still the fields of its own class are found.
  LoadFields(Json::Parse(R"({"offset": [0, 1.5, 0], "config": {"mode": "Color", "maxLightCount": 2,
                             "clusterDistance": 0.25}, "encodeMode": "Fast", "useDAO": true, "daoParam": 0.5,
                             "LightProbeScale": 0.6, "mUpdateThresh": 10})"),
             Any(Ref<Object>(character)));
  EXPECT_EQ(character->offset, Vector3(0, 1.5f, 0));
  EXPECT_EQ(character->config.mode, ExtractConfig::ExtractMode::Color);
  EXPECT_EQ(character->config.maxLightCount, 2);
  EXPECT_EQ(character->config.clusterDistance, 0.25f);
  EXPECT_EQ(character->config.GradientScale, 0.3f) << "unnamed fields keep their defaults";
  EXPECT_EQ(character->encodeMode, EncodeExtractLightInfo::EncodeMode::Fast);
  EXPECT_TRUE(character->useDAO);
  EXPECT_EQ(character->daoParam, 0.5f);
  EXPECT_EQ(character->LightProbeScale, 0.6f);
  EXPECT_EQ(character->mUpdateThresh, 10);
}

TEST_F(ProbeLighting, ScriptsProjectExtractAndConfigureTheComponents) {
  const Ref<MeshRenderer> renderer = SceneObject::Create("Lamp")->AddComponent<MeshRenderer>();
  const Ref<SelvoSHL2> sh = renderer->GetSceneObject().AddComponent<SelvoSHL2>();
  const testing::Script script(&RegisterTypes);
  script.Set("sh", sh);
  script.Set("renderer", Ref<Renderer>(renderer));
  // Lua counts from 1, so info.light[1] is the first light. The direction passed in has length 2:
  // it comes back as a unit vector, and the colour is not scaled by the length. A channel index
  // beyond the last, such as 5, reads the last channel. No frame has run when ForceUpdateSHParam
  // is called, so it also has to work on a component that was only just added.
  script.Run(R"(
    local raw = Native.SelvoSH_DirectionalLightProjector.Project(Native.Engine.Vector3(0, 0, 2),
                                                                 Native.Engine.Vector3(1, 0.5, 0.25))
    local config = Native.ExtractConfig()
    local info = Native.LightExtractor.ExtractLight(raw, config)
    assert(math.abs(info.light[1].direction.z - 1) < 1e-5, tostring(info.light[1].direction.z))
    assert(math.abs(info.light[1].color.y - 0.5) < 1e-4, tostring(info.light[1].color.y))
    assert(#info.light == 3)
    local encoder = Native.EncodeExtractLightInfo(Native.EncodeExtractLightInfo.EncodeMode.Fast)
    encoder = Native.EncodeExtractLightInfo.Encode(encoder, info, Native.EncodeExtractLightInfo.EncodeMode.Simple)
    assert(#encoder.mEncodeLightInfo == 3)
    encoder:WriteToMaterialBlock(renderer)

    config.maxLightCount = 2
    config.mode = Native.ExtractConfig.ExtractMode.Color
    sh.config = config
    sh.useDAO = true
    sh:ForceUpdateSHParam()
    assert(sh.lightInfo.ambient.x >= 0)
    assert(Native.SelvoSHL2Utils.GetChannel(Native.Engine.Vector3(1, 2, 3), 5) == 3)
  )");
  EXPECT_EQ(sh->config.maxLightCount, 2);
  EXPECT_EQ(sh->config.mode, ExtractConfig::ExtractMode::Color);
  // The script switches useDAO on but leaves daoParam alone, so the strength written is its
  // default of 1.
  EXPECT_EQ(renderer->PropertyBlock().GetFloat("_DAOStrength"), 1);
  // One zero component in the divisor is enough for an error, which reaches the script as a
  // message instead of an infinite result.
  EXPECT_THAT(
      script.ErrorOf("Native.SelvoSHL2Utils.Devide(Native.Engine.Vector3(1, 1, 1), Native.Engine.Vector3(0, 1, 1))"),
      ::testing::HasSubstr("zero"));
}

}  // namespace
}  // namespace tarvex::render
