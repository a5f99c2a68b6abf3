#include "harness.h"
#include "platform/assets/asset_bundle.h"

using namespace tarvex;

// A bundle from memory, every asset in it read through its importer, and the bundle closed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    const Ref<AssetBundle> bundle = AssetBundle::LoadFromMemory(ToBytes(input));
    if (!bundle) return;
    for (const std::string& name : bundle->AssetNames()) bundle->LoadAssetWithSubAssets(name);
    bundle->ScenePaths();
    bundle->Unload(true);
    fuzz::StepFrames();
  });
}
