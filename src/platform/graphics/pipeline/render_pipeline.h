#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/pipeline/command_buffer.h"
#include "platform/graphics/pipeline/render_context.h"

namespace tarvex {

// Draws cameras. The host makes one from the current asset when it first has to draw, and disposes it when another
// asset becomes current, when the asset is changed or destroyed, and at shut-down.
class RenderPipeline {
 public:
  virtual ~RenderPipeline() = default;
  // Gets the enabled cameras by rising depth, once in each frame, and may reorder them. What it throws is logged.
  virtual void Render(RenderContext& context, std::span<Ref<Camera>> cameras) = 0;
  // Called once, before the destructor.
  virtual void Dispose() {}

 protected:
  // Raise the events of RenderPipelineManager. Between the camera's two it is Camera::Current.
  static void BeginFrameRendering(std::span<const Ref<Camera>> cameras);
  static void EndFrameRendering(std::span<const Ref<Camera>> cameras);
  static void BeginCameraRendering(Camera& camera);
  static void EndCameraRendering(Camera& camera);
  // Runs the image hooks of the camera's components on its picture, once in this frame: call it as soon as the camera
  // has drawn, before a later camera draws over `image` (the texture that holds the picture, in its own format), while
  // `depth` (a texture with depth, or none) still holds the camera's depth. Nothing runs while `image` names no
  // texture. Cameras whose hooks the pipeline did not run get them after Render, on their target and without a depth.
  static void RunImageEffects(Camera& camera, const RenderTargetIdentifier& image, const RenderTargetIdentifier& depth);
};

class RenderPipelineAsset : public Object {
 public:
  // May answer null; it is asked again only after OnValidate or a change of the current asset.
  virtual std::unique_ptr<RenderPipeline> CreatePipeline() = 0;
  // Call OnValidate after editing the asset. OnDisable runs when it stops being current, and when it ends.
  // Both dispose the asset's pipeline; an override frees what depends on the pipeline first and then calls the base.
  virtual void OnValidate();
  virtual void OnDisable();

 protected:
  void Dismantle() override { OnDisable(); }
};

class RenderPipelineManager {
 public:
  // Null until one is made.
  static RenderPipeline* CurrentPipeline();
  // Makes the current asset's pipeline now, if that is still to do. Null when there is none.
  static RenderPipeline* PreparePipeline();
  // Draws these cameras now, and runs their image effects. Throws when called while cameras are being drawn.
  static void Render(std::span<Ref<Camera>> cameras);
  // For the device: draws the enabled cameras.
  static void RenderFrame();

  static Event<std::span<const Ref<Camera>>>& FrameBegan();
  static Event<std::span<const Ref<Camera>>>& FrameEnded();
  static Event<Camera&>& CameraBegan();
  static Event<Camera&>& CameraEnded();
};

enum class LightFalloffType : std::uint8_t { InverseSquared, InverseSquaredNoRangeAttenuation, Linear, Legacy };

// What a lightmapper is told about a light.
struct LightBakeRecord {
  int instanceId = 0;
  bool baked = false;
  LightFalloffType falloff = LightFalloffType::Linear;
};

struct GraphicsSettings {
  static GraphicsSettings& Get();
  // The current quality level's asset, else `renderPipelineAsset`. Without any, the screen stays black.
  static Ref<RenderPipelineAsset> CurrentRenderPipeline();

  Ref<RenderPipelineAsset> renderPipelineAsset;
  // For cameras whose own mode is Default.
  TransparencySortMode transparencySortMode = TransparencySortMode::Default;
  Vector3 transparencySortAxis{0, 0, 1};
  bool lightsUseLinearIntensity = true;

  // Kept for pipelines and tools; the device does not read them.
  std::string globalRenderPipeline;
  bool useScriptableRenderPipelineBatching = false;
  bool preserveFramebufferAlpha = false;
  bool cameraCaptureBridgeEnabled = false;
  Callback<void(std::span<const Ref<Light>>, std::span<LightBakeRecord>)> lightmapperRequest;
};

struct QualityLevel {
  std::string name;
  Ref<RenderPipelineAsset> renderPipeline;
};

struct QualitySettings {
  static QualitySettings& Get();

  int Level() const { return m_Level; }
  // Clamped to the levels that there are.
  void SetLevel(int level);
  // None for a level without its own asset, and for an index outside the levels.
  Ref<RenderPipelineAsset> RenderPipelineAt(int level) const;

  std::vector<QualityLevel> levels{{"Low"}, {"Medium"}, {"High"}, {"Very High"}};
  // Kept for pipelines and scripts; the device does not read them.
  int antiAliasing = 0;
  int skinWeights = 4;

 private:
  int m_Level = 0;
};

// Nine coefficients for each of red, green and blue.
struct SphericalHarmonicsL2 {
  bool operator==(const SphericalHarmonicsL2&) const = default;

  std::array<std::array<float, 9>, 3> coefficients{};
};

// The lighting environment of the scene.
struct RenderSettings {
  static RenderSettings& Get();
  // Makes the ambient probe the same sRGB colour from every side.
  void SetAmbientLight(const Color& color);

  SphericalHarmonicsL2 ambientProbe;
  float reflectionIntensity = 1;
  Color subtractiveShadowColor{0.4f, 0.45f, 0.6f, 1};
  Ref<Material> skybox;
};

}  // namespace tarvex
