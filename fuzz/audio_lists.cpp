#include <filesystem>
#include <memory>
#include <set>

#include "harness.h"
#include "platform/assets/built_in_resources.h"
#include "platform/core/application.h"
#include "platform/scene/scene_object.h"
#include "presentation/audio/asset_loader.h"
#include "presentation/audio/audio_module.h"
#include "presentation/audio/audio_utilities.h"
#include "presentation/register_types.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/download_component.h"
#include "resource_runtime/components/file_system_component.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/components/resource_helper.h"
#include "resource_runtime/components/web_request_component.h"
#include "resource_runtime/config/app_config.h"
#include "resource_runtime/ost_resource.h"

using namespace tarvex;
using namespace tarvex::presentation;
using namespace tarvex::runtime;

namespace {

// A start that never ends is a hang, which the fuzzer's time-out reports.
void Await(const bool& done) {
  while (!done) fuzz::StepFrames();
}

// The sample game packed with everything shipped, its resource system checked as a start without updates checks it,
// and the audio module made from its template with the sample's own lists read.
void StartAudio() {
  namespace fs = std::filesystem;
  fs::copy(TARVEX_FUZZ_PACKAGE, Application::Settings().packagePath,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  TypeRegistry::Instance().Include(&presentation::RegisterTypes);
  S_AppConfig::Instance()->isUpdateResource = false;
  const Ref<SceneObject> root = SceneObject::Create("Resources");
  root->KeepAcrossScenes();
  root->AddComponent<BaseComponent>(BaseComponent::kLogHelperTypeName, BaseComponent::kZipHelperTypeName);
  root->AddComponent<FileSystemComponent>();
  root->AddComponent<ResourceComponent>(root->AddComponent<ResourceHelper>());
  root->AddComponent<WebRequestComponent>(3);
  root->AddComponent<DownloadComponent>();
  fuzz::StepFrames();
  OstResource::Initialize();
  framework::ResourceManager& manager = *OstResource::Resource()->ResourceManager();
  bool checked = false;
  manager.CheckResources([&](auto...) { checked = true; });
  Await(checked);
  manager.SetInitializated(true);

  Instantiate(BuiltInResources::Load<SceneObject>(AudioUtilities::AudioModuleTemplatePath));
  AudioModule& module = *AudioModule::Instance();
  // The module keeps the callback, and runs it again whenever a list names the start event.
  const auto ready = std::make_shared<bool>(false);
  module.InitAssetConfig([ready] { *ready = true; });
  Await(*ready);
}

}  // namespace

// What the start made lives as long as the process. The frame loop's shut-down, which would free it, does not run in a
// fuzz target, so what is left of it at exit is no input's leak.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:StartAudio\nleak:tarvex::BuiltInResources::LoadAll\n";
}

// The start runs once, before the first input, so that what it keeps in memory is not counted against an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Prepare();
  StartAudio();
  return 0;
}

// Each input read as the module's event list and as its language's, as the files "audio_infos.txt" and
// "audio_infos_<language>.txt" are; then each event that it names is prepared, which asks the resource system for its
// banks and media and loads the banks, and the banks are swept again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    AudioModule& module = *AudioModule::Instance();
    const std::vector<std::string> lines = AudioListLines(AsText(input));
    module.DeserializeAudioInfo(lines);
    module.DeserializeAudioInfoLanguage(lines);
    std::set<AudioEventPtr> events;
    for (const std::string& line : lines) {
      if (const AudioEventPtr event = module.GetEventInfo(line.substr(0, line.find(',')))) events.insert(event);
    }
    // Shared, as an event still waiting for its files when the input ends would answer the next one.
    const auto waiting = std::make_shared<std::size_t>(events.size());
    for (const AudioEventPtr& event : events) {
      module.PostEvent(event, {}, AudioTriggerSource::Code, [waiting](const AudioEventPtr&) { --*waiting; });
    }
    while (*waiting > 0) fuzz::StepFrames();
    module.UnLoadZeroDependenceAudioAsset();
  });
}
