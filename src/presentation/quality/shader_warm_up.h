#pragma once

#include <memory>

#include "platform/scene/component.h"

namespace tarvex::runtime {
class ResLoader;
}

namespace tarvex::presentation {

// Compiles the battle effects' shader variants as soon as the resource layer is ready, checking once a second, so
// that the first battle does not stall. Put it in a scene; the variants stay loaded for the component's life.
class ShaderWarmUp final : public Component {
 public:
  static constexpr const char* kVariantsPath =
      "Assets/Arts/Shader/Effect/New/BattleFxShaderVariantCollection.shadervariants";

  // Null until the resource layer is ready.
  const std::shared_ptr<runtime::ResLoader>& Loader() const { return resLoader; }

 private:
  void OnStart() override;
  Routine WarmUp();

  std::shared_ptr<runtime::ResLoader> resLoader;
};

}  // namespace tarvex::presentation
