#pragma once

#include "platform/graphics/volumes/volume.h"
#include "render/fixture/render_fixture.h"

namespace tarvex::render {

// A global volume of its own for each component, so that a test can remove one by destroying its object.
template <std::derived_from<VolumeComponent> T>
Ref<T> AddVolumeComponent(int layer = 0) {
  const Ref<SceneObject> holder = SceneObject::Create("Volume");
  holder->SetLayer(layer);
  const Ref<Volume> volume = holder->AddComponent<Volume>();
  volume->sharedProfile = New<VolumeProfile>();
  return volume->sharedProfile->Add<T>();
}

inline Vector4 GlobalVector(std::string_view name) { return Shader::Globals().GetVector(PropertyToID(name)); }

// A camera with post-processing, looking at a flat quad that fills its view.
class PostTest : public RenderTest {
 protected:
  explicit PostTest(int width = 64, int height = 64) : RenderTest(width, height) {}
  void SetUp() override {
    camera = AddCamera(kForwardRenderer, Color::Black());
    AddOn(camera).SetRenderPostProcessing(true);
  }
  Ref<MeshRenderer> Backdrop(const Color& color) { return AddQuad(color, {0, 0, 5}, 10); }
  static Material& Uber() { return *Resources().GetUberMaterial(nullptr); }
  static Material& FXAA() { return *Resources().GetFXAAMaterial(nullptr); }
  void RemovePass(std::string_view class_name) const {
    std::erase_if(Graph().RuntimePassLists,
                  [&](const auto& pass) { return pass->VantorClassFullName.ends_with("." + std::string(class_name)); });
  }

  Ref<Camera> camera;
};

}  // namespace tarvex::render
