/*
 * Gives the C++ types for cameras, lights, reflection probes, renderers and volumes their
 * "Engine." names in a type registry, and ties each listed member to a string name.
 * DescribeGraphicsComponents is the way in: it hands one registry to three helpers, which add to
 * it through chained calls and keep nothing themselves. ComponentNamed is different: it runs
 * later, when a profile is asked for a component by class name, and then reads the registry's
 * process-wide instance.
 */
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/light.h"
#include "platform/graphics/components/line_renderer.h"
#include "platform/graphics/components/particle_system.h"
#include "platform/graphics/components/reflection_probe.h"
#include "platform/graphics/components/skinned_mesh_renderer.h"
#include "platform/graphics/components/sprite_renderer.h"
#include "platform/graphics/types/descriptions.h"
#include "platform/graphics/volumes/describe_parameter.h"
#include "platform/graphics/volumes/volume.h"

namespace tarvex {
namespace {

// The strings are separate from the C++ names, so renaming a member here in C++ leaves its
// registered name as it was. Changing a string changes the name that users of the registry see.
void DescribeCameraAndLight(TypeRegistry& types) {
  // Fields point straight at data members, while properties go through functions. PixelRect and
  // Aspect have a setter. Main, PixelWidth and PixelHeight have just a getter, so they cannot be
  // assigned by these names.
  types.Class<Camera, Component>("Engine.Camera")
      .Field("cameraType", &Camera::cameraType)
      .Field("depth", &Camera::depth)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("rect", &Camera::rect)
      .Field("targetTexture", &Camera::targetTexture)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("opaqueSortMode", &Camera::opaqueSortMode)
      .Field("transparencySortMode", &Camera::transparencySortMode)
      .Field("transparencySortAxis", &Camera::transparencySortAxis)
      .Field("allowHDR", &Camera::allowHDR)
      .Field("allowMSAA", &Camera::allowMSAA)
      .Field("allowDynamicResolution", &Camera::allowDynamicResolution)
      .StaticProperty("Main", &Camera::Main)
      .Property("PixelWidth", &Camera::PixelWidth)
      .Property("PixelHeight", &Camera::PixelHeight)
      .Property("PixelRect", &Camera::PixelRect, &Camera::SetPixelRect)
      .Property("Aspect", &Camera::Aspect, &Camera::SetAspect)
      .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
      .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
      .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
      .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
      .Method("ScreenPointToRay", &Camera::ScreenPointToRay)
      .Method("Render", &Camera::Render)
      .Method("CopyFrom", &Camera::CopyFrom);
  // A plain value with no base class, unlike Light, which names Component as its base. It is
  // described ahead of Light, which has a bakingOutput field.
  types.Class<LightBakingOutput>("Engine.LightBakingOutput")
      .Field("lightmapBakeType", &LightBakingOutput::lightmapBakeType)
      .Field("occlusionMaskChannel", &LightBakingOutput::occlusionMaskChannel)
      .Field("isBaked", &LightBakingOutput::isBaked);
  types.Class<Light, Component>("Engine.Light")
      .Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle)
      .Field("innerSpotAngle", &Light::innerSpotAngle)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("shadowBias", &Light::shadowBias)
      .Field("shadowNormalBias", &Light::shadowNormalBias)
      .Field("shadowNearPlane", &Light::shadowNearPlane)
      .Field("cullingMask", &Light::cullingMask)
      .Field("bakingOutput", &Light::bakingOutput);
  // "bounds" is the registered name of WorldBounds, in lower case like the fields, although it is
  // a computed property without a setter. Renderer registers its own WorldBounds under the C++
  // name, so the two classes differ here.
  types.Class<ReflectionProbe, Component>("Engine.ReflectionProbe")
      .Field("center", &ReflectionProbe::center)
      .Field("size", &ReflectionProbe::size)
      .Field("importance", &ReflectionProbe::importance)
      .Field("blendDistance", &ReflectionProbe::blendDistance)
      .Field("boxProjection", &ReflectionProbe::boxProjection)
      .Field("texture", &ReflectionProbe::texture)
      .Property("bounds", &ReflectionProbe::WorldBounds);
}

void DescribeRenderers(TypeRegistry& types) {
  // The same getter and setter serve twice: as the field "materials", which is followed by
  // NotScriptable, and as the property "SharedMaterials". NotScriptable takes no name, so its
  // place in the chain matters; keep it straight after "materials" when adding fields. "Materials"
  // can be read but not assigned, whereas "Material" has a setter.
  types.Class<Renderer, Component>("Engine.Renderer")
      .Field("materials", &Renderer::SharedMaterials, &Renderer::SetSharedMaterials)
      .NotScriptable()
      .Field("sortingLayer", &Renderer::sortingLayer)
      .Field("sortingOrder", &Renderer::sortingOrder)
      .Field("shadowCastingMode", &Renderer::shadowCastingMode)
      .Field("lightProbeUsage", &Renderer::lightProbeUsage)
      .Property("SharedMaterial", &Renderer::SharedMaterial, &Renderer::SetSharedMaterial)
      .Property("SharedMaterials", &Renderer::SharedMaterials, &Renderer::SetSharedMaterials)
      .Property("Material", &Renderer::GetMaterial, &Renderer::SetMaterial)
      .Property("Materials", &Renderer::Materials)
      .Property("WorldBounds", &Renderer::WorldBounds);
  // Renderer is named as the base, so the material, sorting and shadow members are listed once
  // above and not repeated for each kind of renderer. Default(Any{}) supplies an empty Any for the
  // last argument of CreatePrimitive when a call leaves it out.
  types.Class<MeshRenderer, Renderer>("Engine.MeshRenderer")
      .Field("mesh", &MeshRenderer::mesh)
      .StaticMethod("CreatePrimitive", &MeshRenderer::CreatePrimitive, Default(Any{}));
  // Another plain value without a base, described before the skinned renderer and its boneWeights
  // field.
  types.Class<BoneWeight>("Engine.BoneWeight")
      .Field("boneIndex", &BoneWeight::boneIndex)
      .Field("weight", &BoneWeight::weight);
  // Bind poses are set from code, since content gives no matrices.
  types.Class<SkinnedMeshRenderer, Renderer>("Engine.SkinnedMeshRenderer")
      .Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
      .Field("bones", &SkinnedMeshRenderer::bones)
      .Field("boneWeights", &SkinnedMeshRenderer::boneWeights);
  types.Class<SpriteRenderer, Renderer>("Engine.SpriteRenderer")
      .Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY);
  using Stop = ParticleSystem::StopAction;
  // The enum is nested in ParticleSystem but gets a flat registered name. It is described here,
  // next to its class, and not with the enumerations that RegisterGraphicsTypes adds first. The
  // alias Stop means the enum; &ParticleSystem::Stop in the chain below is still the method.
  types.Enum<Stop>(
      "Engine.ParticleSystemStopAction",
      {{"None", Stop::None}, {"Disable", Stop::Disable}, {"Destroy", Stop::Destroy}, {"Callback", Stop::Callback}});
  // The playing, emitting and paused states and the particle count have no setters. By these
  // names, playback is changed through Play, Stop, Pause and Clear.
  types.Class<ParticleSystem, Renderer>("Engine.ParticleSystem")
      .Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("startDelay", &ParticleSystem::startDelay)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("stopAction", &ParticleSystem::stopAction)
      .Property("isPlaying", &ParticleSystem::IsPlaying)
      .Property("isEmitting", &ParticleSystem::IsEmitting)
      .Property("isPaused", &ParticleSystem::IsPaused)
      .Property("particleCount", &ParticleSystem::ParticleCount)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop)
      .Method("Pause", &ParticleSystem::Pause)
      .Method("Clear", &ParticleSystem::Clear);
  // Points can be reached as the whole "positions" field or one at a time through GetPosition and
  // SetPosition. PositionCount has a setter, so the count can be changed without handing over a
  // new list.
  types.Class<LineRenderer, Renderer>("Engine.LineRenderer")
      .Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("colorGradient", &LineRenderer::colorGradient)
      .Field("numCornerVertices", &LineRenderer::numCornerVertices)
      .Property("PositionCount", &LineRenderer::PositionCount, &LineRenderer::SetPositionCount)
      .Method("GetPosition", &LineRenderer::GetPosition)
      .Method("SetPosition", &LineRenderer::SetPosition);
}

// Serves as the "TryGet" method of VolumeProfile. A caller has a class name and not a C++ type, so
// the name is first turned into a type through the registry, and the profile is then searched by
// that type.
Ref<VolumeComponent> ComponentNamed(const VolumeProfile& profile, std::string_view class_name) {
  const ClassInfo* type = TypeRegistry::Instance().FindClass(class_name);
  // FindClass gives null for a name that it does not know, and the test keeps that null from being
  // dereferenced. The caller then gets a null Ref, not an error.
  return type ? profile.Find(*type->cpp) : nullptr;
}

void DescribeVolumes(TypeRegistry& types) {
  // Described before the parameter type that wraps it, "Engine.TextureCurveParameter" below.
  types.Class<TextureCurve>("Engine.TextureCurve")
      .Field("curve", &TextureCurve::curve)
      .Field("zeroValue", &TextureCurve::zeroValue)
      .Field("loop", &TextureCurve::loop);
  // One call for each value type that a parameter can hold. A parameter with another value type
  // needs a call of its own, with its own name.
  DescribeVolumeParameter<float>(types, "Engine.FloatParameter");
  DescribeVolumeParameter<int>(types, "Engine.IntParameter");
  DescribeVolumeParameter<bool>(types, "Engine.BoolParameter");
  DescribeVolumeParameter<Vector2>(types, "Engine.Vector2Parameter");
  DescribeVolumeParameter<Vector3>(types, "Engine.Vector3Parameter");
  DescribeVolumeParameter<Vector4>(types, "Engine.Vector4Parameter");
  DescribeVolumeParameter<Color>(types, "Engine.ColorParameter");
  // The value is a Ref<Texture>, not a Texture, although the registered name mentions just the
  // texture.
  DescribeVolumeParameter<Ref<Texture>>(types, "Engine.TextureParameter");
  DescribeVolumeParameter<TextureCurve>(types, "Engine.TextureCurveParameter");
  // The base is Object and not Component, in spite of the name. Of the volume classes here, Volume
  // is the one that is a Component.
  types.Class<VolumeComponent, Object>("Engine.VolumeComponent").Field("active", &VolumeComponent::active);
  // ComponentNamed is a free function whose first parameter is the profile, so it can stand in as
  // a method and callers pass only the class name.
  types.Class<VolumeProfile, Object>("Engine.VolumeProfile")
      .Field("components", &VolumeProfile::components)
      .Method("TryGet", &ComponentNamed);
  types.Class<Volume, Component>("Engine.Volume")
      .Field("sharedProfile", &Volume::sharedProfile)
      .Field("isGlobal", &Volume::isGlobal)
      .Field("weight", &Volume::weight)
      .Field("priority", &Volume::priority)
      .Field("size", &Volume::size)
      .Field("blendDistance", &Volume::blendDistance);
}

}  // namespace

// RegisterGraphicsTypes calls this after the enumerations and the graphics resources have been
// described.
void DescribeGraphicsComponents(TypeRegistry& types) {
  DescribeCameraAndLight(types);
  DescribeRenderers(types);
  DescribeVolumes(types);
}

}  // namespace tarvex
