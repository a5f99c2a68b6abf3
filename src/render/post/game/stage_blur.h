#pragma once

#include "platform/graphics/shading/material.h"
#include "platform/graphics/volumes/volume.h"
#include "render/post/post_process_settings.h"

// The game's own steering of post-processing through volumes: the stage blur's values, a switch for the volume that
// carries them, and a fader between two volumes and two materials. Main thread only.
namespace tarvex::render {

// Carries a blur's values for whatever reads the volume stack; no pass of the pipeline does. The blur width, which
// scripts and scene data write, is clamped to 0..kMaxBlurWidth and refuses not-a-number, so that a reader gets a
// bounded number.
struct GaussianVolume final : VolumeComponent, IHPostProcessComponent {
  static constexpr float kMaxBlurWidth = 100;

  bool IsActive() const override { return hardness.Value() > 0; }
  bool IsTileCompatible() const override { return true; }

  FloatParameter center{this, 1};
  FloatParameter width{this, 0};
  FloatParameter hardness{this, 0};
  FloatParameter downSamping{this, 4};
  FloatParameter blurWidth{this, 1, 0, kMaxBlurWidth};
  BoolParameter highQuality{this, false};
};

// Owns the volume of its object, which starts switched off. The switch and the width act on the volume of the last
// instance to start, and are ignored before any has.
class OpenBlur final : public Component {
 public:
  // Enables or disables the known volume.
  static void SetBlur(bool on);
  // Sets the known blur's width; its override state stays as it is. A width that CheckBlurWidth refuses changes
  // nothing.
  static void SetBlurWidth(float width);
  // Throws unless the width is a number from 0 to GaussianVolume::kMaxBlurWidth.
  static void CheckBlurWidth(float width);

  // Shared by all instances, and outliving their scene; they test false once their objects are gone.
  static inline Ref<Volume> volume;
  static inline Ref<GaussianVolume> gaussian;
  static inline Ref<Camera> stageCamera;

 private:
  void OnStart() override;
  void OnDestroy() override;
  // Brings the blur's state into the new scene.
  static void OnActiveSceneChanged(Ref<Scene> previous, Ref<Scene> next);

  bool m_Subscribed = false;
};

// Cross-fades two volumes, and the material of a mesh renderer between two materials, by `step`: 0 is the base, 1 the
// other, and a step beyond either end is that end. It acts in a frame only when `step` has changed since it last
// acted, and retries while anything is missing.
class VolumeControl final : public Component {
 public:
  // Sets `step`; refuses not-a-number, which never equals the step applied last and blends to nothing.
  void SetStep(float value);

  // `a` alone, at full weight.
  static void EndVolume(const Ref<Volume>& a, const Ref<Volume>& b);
  // `b` blended over `a` by `step`.
  static void LerpVolume(const Ref<Volume>& a, const Ref<Volume>& b, float step);

  Ref<SceneObject> volumeBase;
  Ref<SceneObject> volumeTo;
  Ref<SceneObject> materialTarget;
  Ref<Material> materialBase;
  Ref<Material> materialTo;
  float step = 0;

  Ref<Volume> volumeCopBase;
  Ref<Volume> volumeCopTo;
  float flag = 0;

 private:
  void OnUpdate() override;
};

}  // namespace tarvex::render
