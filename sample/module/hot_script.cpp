// The sample game's hot-update module. It is downloaded like any other content, so it can change without a new app.

#include "boot/x_hot_update_logic.h"
#include "framework/update/download_helper.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/lua/lua_beat.h"
#include "platform/reflection/describe.h"
#include "platform/reflection/module_entry.h"
#include "presentation/audio/audio_module.h"
#include "presentation/audio/audio_port.h"
#include "presentation/quality/quality_helper.h"
#include "presentation/quality/ue_devices_grading.h"
#include "script_host/lua/lua_manager.h"
#include "script_services/facade/ta_render_data.h"

namespace hot_script {

using namespace tarvex;
using presentation::AudioModule;
using presentation::AudioPort;
using presentation::UEDevicesGrading;
using ProjEffData = services::TARenderData::ProjEffData;

// The component of the template "HotFixNew", through which the client hands over to the game.
class GameEntry final : public Component {
  void OnStart() override {
    // Now that the content is current: the files stored in earlier runs are checked on the thread pool, and what no
    // longer matches its record is fetched again, meanwhile not ready for loading.
    framework::DownloadHelper::CheckReadWriteVersionList();
    AudioModule::Instance()->AddAlwaysInMemoryBank("Init");
    AudioModule::Instance()->InitAssetConfig(Bind(this, &GameEntry::OnAudioReady));
    UEDevicesGrading::Instance()->Init(Bind(this, &GameEntry::OnGraded));
  }

  // The client stores the player's sound settings, but leaves applying them to the game.
  void OnAudioReady() {
    AudioPort::SetSoundVolume(AudioPort::SoundVolume());
    AudioPort::SetVoiceVolume(AudioPort::VoiceVolume());
    AudioPort::SetMusicVolume(AudioPort::MusicVolume());
    const auto mute = [](const char* event) {
      AudioModule::Instance()->PlaySound(event, {}, presentation::AudioTriggerSource::Code);
    };
    if (!AudioPort::SoundEnabled()) mute("Sound_Off");
    if (!AudioPort::VoiceEnabled()) mute("Voice_Off");
    if (!AudioPort::MusicEnabled()) mute("Music_Off");
    m_AudioReady = true;
    StartWhenReady();
  }

  void OnGraded(UEDevicesGrading::DeviceGrade grade) {
    presentation::QualityHelper::ChangeQuality(2 - static_cast<int>(grade));
    m_Graded = true;
    StartWhenReady();
  }

  // Neither calls back when its file cannot be loaded, and the game can do without them.
  void OnUpdate() override {
    constexpr float kPatienceSeconds = 10;
    m_Waited += Clock::UnscaledDeltaTime();
    if (m_Waited >= kPatienceSeconds) StartGame();
  }

  // In the frame in which the last of the two is ready, not the next.
  void StartWhenReady() {
    if (m_AudioReady && m_Graded) StartGame();
  }

  void StartGame() {
    if (std::exchange(m_Started, true)) return;
    SetEnabled(false);
    if (boot::XHotUpdateLogic::LoginFinishAction) boot::XHotUpdateLogic::LoginFinishAction();
    GetSceneObject().AddComponent<LuaBeat>()->SetState(host::LuaManager::mainState());
    host::LuaManager::GetInstance()->Start("Main");
  }

  float m_Waited = 0;
  bool m_AudioReady = false;
  bool m_Graded = false;
  bool m_Started = false;
};

// The game's end of LuaHelper's bridge.
struct LuaHelperNew {
  static void CommonBridgeFunction(const std::string& name, const std::optional<std::string>& argument,
                                   bool /*is_json*/, const Callback<void(const std::string&)>& callback) {
    if (name == "Echo" && callback) callback(argument.value_or(""));
  }

  static void CommonBridgeFunctionNew(const std::string& name, const Callback<void(const Any&)>& callback,
                                      const Any::List& arguments) {
    if (name == "ShutDown") Application::Quit();
    if (name == "Echo" && callback) callback(arguments.empty() ? Any() : arguments.front());
  }
};

// Receives the parameters of a game's screen effect. The sample has no such effect, and only keeps them.
class ProjEff final : public Component {
 public:
  static void SetData(const ProjEffData& data) { Data() = data; }
  static ProjEffData& Data() {
    static ProjEffData data;
    return data;
  }
};

void RegisterTypes(TypeRegistry& types) {
  types.Class<GameEntry, Component>("HotScript.GameEntry");
  types.Class<LuaHelperNew>("LuaHelperNew")
      .StaticMethod("CommonBridgeFunction", &LuaHelperNew::CommonBridgeFunction)
      .StaticMethod("CommonBridgeFunctionNew", &LuaHelperNew::CommonBridgeFunctionNew);
  types.Class<ProjEff, Component>("ProjEff")
      .StaticMethod("SetData", &ProjEff::SetData)
      .StaticField("Data", &ProjEff::Data);
}

}  // namespace hot_script

const tarvex::ModuleEntry* TarvexModule() {
  static constexpr tarvex::ModuleEntry kEntry{"HotScript", &hot_script::RegisterTypes};
  return &kEntry;
}
