/*
 * Runs the client's start as a chain of hand-overs. The start hook opens the SDK, or goes straight
 * on, and GameStart launches a coroutine whose last step begins the hot update. The update's
 * success comes back through OnUpdateComplete, which loads the listed modules and then the prefab.
 * Until that prefab is instantiated, OstUpdate does nothing, so the script manager and the hotkeys
 * stay idle. The guarded steps report an error as a stall before it travels on, and the
 * asynchronous prefab load reports its own failure.
 */
#include "boot/x_game_start.h"

#include <fmt/core.h>

#include "boot/crash_reporter_helper.h"
#include "boot/start_up_stall.h"
#include "framework/utility/hot_fix_list.h"
#include "network/http_dns.h"
#include "platform/assets/built_in_resources.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/middleware/log_console.h"
#include "platform/reflection/module.h"
#include "presentation/quality/ue_devices_grading.h"
#include "presentation/ui/scene_camera_manager.h"
#include "resource_runtime/config/app_config.h"
#include "resource_runtime/config/language_config.h"
#include "resource_runtime/loading/res_loader.h"
#include "resource_runtime/ost_resource.h"
#include "script_host/boot_components.h"
#include "script_host/debug_log.h"
#include "script_host/lua/lua_notification.h"
#include "script_host/session/global_data_mgr.h"
#include "script_host/session/routine_provider.h"
#include "script_host/util.h"
#include "script_services/facade/lua_helper.h"
#include "sdk/nexa_sdk_manager.h"

namespace tarvex::boot {
namespace {

using host::GlobalDataMgr;
using host::LuaNotification;
using host::Util;
using runtime::OstResource;
using services::LuaHelper;

constexpr const char* kAudioTemplate = "SoundEngine/Prefabs/AudioModule";
constexpr const char* kHotFixList = "Assets/HybridHotfix/hotfix.txt";
constexpr const char* kHotFixTemplate = "Assets/ResourcesAssets/Prefabs/ResCheck/HotFixNew.prefab";

// Turns an absent file into an exception, so callers need no check of their own and a stall report
// can name the file.
Bytes ReadBinary(const std::string& name) {
  std::optional<Bytes> bytes = OstResource::LoadBinaryFromFileSystem(name);
  if (!bytes) throw Error(fmt::format("The hot-update file '{}' is missing.", name));
  return std::move(*bytes);
}

// An error of `step` ends the start; it is reported as a stall, and goes on to the caller.
template <class Step>
void OrStall(const Step& step) {
  try {
    step();
  } catch (const std::exception& error) {
    StartUpStalled()(error.what());
    // A bare throw passes on the original exception with its derived type; throwing `error` would
    // slice it to std::exception.
    throw;
  }
}

}  // namespace

Ref<XGameStart>& XGameStart::Instance() {
  // Null until OstAwake stores the object here.
  static Ref<XGameStart> instance;
  return instance;
}

void XGameStart::OstAwake() {
  Instance() = this;
  if (runtime::S_AppConfig::Instance()->isLog) {
    const Ref<LogConsole> console = SceneObject::Create("LogConsole")->AddComponent<LogConsole>();
    console->AddCommand("gm", &host::GmCommand::gm);
    console->AddCommand("gmt", &host::GmCommand::gmt);
  }
  GlobalDataMgr::IsNexaSDK = true;

  ApplicationSettings& settings = Application::Settings();
  settings.vSyncCount = 0;
  Clock::SetTargetFrameRate(60);
  settings.neverSleep = true;
  settings.runInBackground = true;
}

Routine XGameStart::OstStart() {
  co_await EndOfFrame();
  OrStall([this] {
    // OstAwake sets IsNexaSDK, so the SDK path applies unless the flag is cleared in between.
    // GameStart is then the SDK's callback and not called from here.
    GlobalDataMgr::IsNexaSDK ? sdk::NexaSDKManager::GetInstance()->OpenSDK(Bind(this, &XGameStart::GameStart))
                             : GameStart();
  });
}

void XGameStart::GameStart() {
  // The exchange returns the old value: the first call sees false and starts the routine, and a
  // repeated callback sees true and does nothing.
  if (!std::exchange(m_GameStartRoutine, true)) StartRoutine(Game_Start());
}

Routine XGameStart::Game_Start() {
  using Step = void (*)(XGameStart&);
  // Lambdas without captures convert to plain function pointers, so each step gets the object as
  // `self`. The order matters: the resource step stays last, because it hands control to the hot
  // update.
  static constexpr Step kSteps[] = {
      [](XGameStart& self) {
        LuaHelper::SDKFunnelDataReport("Game_Start", 1);
        self.GetSceneObject().AddComponent<CrashReporterHelper>();
        self.GetSceneObject().AddComponent<network::HttpDnsResolver>();
      },
      [](XGameStart&) {
        host::Log::GetInstance().Initialize();
        runtime::S_LanguageConfig::LanguageRefresh();
        presentation::SceneCameraManager::InitCamera();
      },
      [](XGameStart&) { LuaHelper::SDKFunnelDataReport("Game_Start1", 2); },
      [](XGameStart& self) {
        self.m_luaManager = host::LuaManager::GetInstance();
        // The mode is set before Initialize, so the manager already has it when it starts.
        self.m_luaManager->abMode = self.luaAB = true;
        self.m_luaManager->Initialize();
        LuaHelper::SDKFunnelDataReport("Game_Start2", 2);
      },
      [](XGameStart& self) {
        // These belong to GlobalDataMgr. The members of the same names in this class are separate
        // and keep their own defaults.
        GlobalDataMgr::IsOpenDialogue = GlobalDataMgr::IsMainStory = GlobalDataMgr::IsOpenGuide = true;
        GlobalDataMgr::IsNeedFire = GlobalDataMgr::IsNeedShowFace = true;
        self.GetSceneObject().AddComponent<host::RoutineProvider>();
      },
      [](XGameStart& self) { self.GetSceneObject().AddComponent<presentation::UEDevicesGrading>(); },
      [](XGameStart&) {
        Instantiate(BuiltInResources::Load<SceneObject>(kAudioTemplate))->SetName("AudioModule");
        LuaHelper::SDKFunnelDataReport("Game_Start3", 2);
      },
      [](XGameStart&) {
        OstResource::Initialize();
        OstResource::HotUpdateStart();
      },
  };
  for (const Step& step : kSteps) {
    // The first step runs without a wait, so eight steps make seven waits.
    if (&step != kSteps) co_await EndOfFrame();
    // A step that throws ends the coroutine here, and the later steps do not run.
    OrStall([&] { step(*this); });
  }
}

void XGameStart::OnUpdateStart() { LuaHelper::SDKFunnelDataReport("GAME_UPDATE_START", 1); }

void XGameStart::OnUpdateComplete() {
  LuaHelper::SDKFunnelDataReport("GAME_RES_UPDATE_OVER", 2);
  // When this throws, neither the report nor the template load below is reached.
  OrStall(&InitHotFixDll);
  LuaHelper::SDKFunnelDataReport("Qarn_InitHotFixDll_OVER", 2);
  LoadHotFixTemplate();
}

void XGameStart::InitHotFixDll() {
  const std::optional<framework::HotFixList> list = framework::ParseHotFixList(AsText(ReadBinary(kHotFixList)));
  if (!list) throw FormatError(fmt::format("'{}' needs two sections with \"||\" between them.", kHotFixList));
  // Modules load in the order of the list, and all of them before any metadata. A missing file
  // throws and stops the rest.
  for (const std::string& name : list->modules) Modules::Load(ReadBinary(name), name);
  for (const std::string& name : list->metadata) {
    // Unlike a missing file, a nonzero code is only logged, and the loop goes on with the next
    // name.
    if (const int code = Modules::RegisterMetadata(ReadBinary(name)); code != 0) {
      EngineLog::Error(fmt::format("Cannot register the metadata '{}' in superset mode: code {}.", name, code));
    }
  }
}

void XGameStart::LoadHotFixTemplate() {
  const auto loader = runtime::ResLoader::Alloc();
  // A running load owns its loader; a strong capture would make a cycle of it.
  const auto on_loaded = [this, loading = std::weak_ptr(loader)](bool success, const std::string&,
                                                                 const Ref<Object>& asset) {
    // Covers a failed load, a null asset and an asset of another type. m_GameStarted then stays
    // false, so OstUpdate remains idle.
    if (!success || !asset.As<SceneObject>()) {
      constexpr const char* kFailure = "加载HotFix.prefab失败";
      EngineLog::Error(kFailure);
      return StartUpStalled()(kFailure);
    }
    if (const Ref<SceneObject> instance = Instantiate(asset.As<SceneObject>())) instance->KeepAcrossScenes();
    // The lock keeps the loader alive during the recycling, and gives null if it is already gone.
    if (const auto done = loading.lock()) done->Recycle2Cache();
    m_GameStarted = true;
  };
  loader->Add2LoadRapid(kHotFixTemplate, WhileAlive(this, on_loaded))->Load();
}

void XGameStart::OstUpdate() {
  if (!m_GameStarted) return;
  if (m_luaManager) m_luaManager->Update();
  if (Input::GetKeyDown(gmHotKey)) Util::CallLuaEvent(LuaNotification::gmHotKey);
  if (Input::GetKey(KeyCode::Escape)) Util::CallLuaEvent(LuaNotification::KEYCODE_ESC);
  if (LuaHelper::IsOpenLog()) CheckThreeFingerHold();
}

void XGameStart::CheckThreeFingerHold() {
  // Exactly three touches count, so index 2 below is always valid and means the third one.
  if (Input::TouchCount() != 3) return;
  const TouchPhase phase = Input::GetTouch(2).phase;
  if (phase == TouchPhase::Began) m_LastTouchTime = Clock::Time();
  if (phase == TouchPhase::Ended) m_IsOff = false;
  // With an interval of 1, a third finger that lands at 10.0 does not fire at 10.5 (0.5 held) but
  // does at 11.1 (1.1 held). m_IsOff then blocks a repeat while the finger stays down.
  if (phase == TouchPhase::Stationary && Clock::Time() - m_LastTouchTime > touchInterValTime && !m_IsOff) {
    Util::CallLuaEvent(LuaNotification::gmHotKey);
    m_LastTouchTime = Clock::Time();
    m_IsOff = true;
  }
}

// The argument is ignored, so scripts get the same event for either value.
void XGameStart::OnPause(bool /*paused*/) { Util::CallLuaEvent(LuaNotification::ON_EDITOR_STOP_EVENT); }

void XGameStart::onIosNotify(const std::string& json) { Util::CallLuaEvent(LuaNotification::IOS_NOTIFY, json); }

}  // namespace tarvex::boot
