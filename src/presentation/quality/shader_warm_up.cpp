/*
 * A routine started with the component waits for the resource layer, then requests the variant
 * collection; the load callback compiles it or logs the failure.
 */
#include "presentation/quality/shader_warm_up.h"

#include "platform/core/engine_log.h"
#include "platform/graphics/shading/shader.h"
#include "resource_runtime/loading/res_loader.h"
#include "resource_runtime/ost_resource.h"

namespace tarvex::presentation {

void ShaderWarmUp::OnStart() { StartRoutine(WarmUp()); }

Routine ShaderWarmUp::WarmUp() {
  while (!runtime::OstResource::Initializated()) co_await Seconds(1);
  const auto loaded = [](bool success, const std::string&, const Ref<Object>& asset) {
    const Ref<ShaderVariantCollection> variants = asset.As<ShaderVariantCollection>();
    // Both are tested, so an asset that is not a variant collection ends here too instead of being
    // used as null below.
    if (!success || !variants) {
      EngineLog::Error("变体加载失败!!!");
      return;
    }
    EngineLog::Info("shaderVar.name:" + variants->Name());
    variants->WarmUp();
  };
  resLoader = runtime::ResLoader::Alloc();
  resLoader->Add2Load(kVariantsPath, WhileAlive(this, loaded))->Load();
}

}  // namespace tarvex::presentation
