/*
 * Describes the audio classes and enums to the type registry, so that they can be found and used
 * by name at run time. RegisterAudioTypes is the way in and runs four steps: the log types, the
 * asset records, the module and the port. The registered names start with "SoundEngine.Custom."
 * and are independent of the C++ namespace, so renaming a C++ type does not change what callers
 * look up. Default arguments and the choice among overloads are written out by hand, because a
 * function pointer carries no defaults and an overloaded name has no single address. A changed
 * signature in the audio headers therefore usually needs a change here too.
 */
#include "presentation/audio/audio_types.h"

#include "platform/reflection/describe.h"
#include "platform/scene/scene_object.h"
#include "presentation/audio/audio_module.h"
#include "presentation/audio/audio_port.h"
#include "presentation/audio/audio_utilities.h"

namespace tarvex::presentation {
namespace {

using sound::CallbackFlags;
using sound::EventCallback;
using sound::PlayingId;
using Name = const std::string&;
using Source = const Ref<SceneObject>&;
using EventObject = const Ref<sound::SoundEvent>&;

// Stands for an argument left out, such as a source, a callback or a cookie. Defaults belong to
// the last parameters of a method, in order, so their number tells how many arguments a caller may
// omit.
Default None() { return Default(Any()); }
// The default for a trailing trigger parameter: a call that does not say what caused it is logged
// as coming from code.
Default FromCode() { return Default(AudioTriggerSource::Code); }

// Each `using enum` sits in a block of its own because enumerators of different enums share names:
// AudioState is both an object type and a trigger source, and would clash in one scope. The block
// also keeps Severity's None from hiding the function None in the rest of the code.
void DescribeLog(TypeRegistry& types) {
  {
    using enum Severity;
    // None here is the enumerator, which hides the helper function of that name inside this block.
    types.Enum<Severity>("SoundEngine.Custom.Severity",
                         {{"Notification", Notification}, {"Warning", Warning}, {"Error", Error}, {"None", None}});
  }
  {
    using enum AudioObjectType;
    // The table is written by hand and nothing ties it to the enum, so a kind added there has to
    // be added here as well to get a name.
    types.Enum<AudioObjectType>("SoundEngine.Custom.AudioObjectType", {{"SFX", SFX},
                                                                       {"Music", Music},
                                                                       {"Voice", Voice},
                                                                       {"Switch", Switch},
                                                                       {"State", State},
                                                                       {"RTPC", RTPC},
                                                                       {"Trigger", Trigger},
                                                                       {"SoundBank", SoundBank},
                                                                       {"AudioPackage", AudioPackage},
                                                                       {"AuxBus", AuxBus},
                                                                       {"Emitter", Emitter},
                                                                       {"Listener", Listener},
                                                                       {"AudioState", AudioState},
                                                                       {"Language", Language},
                                                                       {"Component", Component}});
  }
  {
    using enum AudioAction;
    // Each text is paired with its enumerator and not with a number, so reordering the enum leaves
    // the pairs right. The table covers more than the playback code logs, which is PostEvent,
    // StopEvent, Pause, Resume and SetValue; the switches of AudioPort add Activate and
    // Deactivate.
    types.Enum<AudioAction>("SoundEngine.Custom.AudioAction", {{"PostEvent", PostEvent},
                                                               {"StopEvent", StopEvent},
                                                               {"Pause", Pause},
                                                               {"Resume", Resume},
                                                               {"Mute", Mute},
                                                               {"Unmute", Unmute},
                                                               {"Load", Load},
                                                               {"Unload", Unload},
                                                               {"Reload", Reload},
                                                               {"SetValue", SetValue},
                                                               {"GetValue", GetValue},
                                                               {"Activate", Activate},
                                                               {"Deactivate", Deactivate},
                                                               {"Register", Register},
                                                               {"Unregister", Unregister}});
  }
  {
    using enum AudioTriggerSource;
    // Code is the value that FromCode supplies. Some names, such as SetState, SetSwitch and
    // LoadBank, are also names of methods registered below, but here they say what caused an
    // action.
    types.Enum<AudioTriggerSource>("SoundEngine.Custom.AudioTriggerSource",
                                   {{"Code", Code},
                                    {"InspectorAudition", InspectorAudition},
                                    {"Initialization", Initialization},
                                    {"AnimationSound", AnimationSound},
                                    {"AudioListener3D", AudioListener3D},
                                    {"AudioRoom", AudioRoom},
                                    {"AudioState", AudioState},
                                    {"ButtonSound", ButtonSound},
                                    {"ColliderSound", ColliderSound},
                                    {"DropdownSound", DropdownSound},
                                    {"EffectSound", EffectSound},
                                    {"EmitterSound", EmitterSound},
                                    {"EventSound", EventSound},
                                    {"LoadBank", LoadBank},
                                    {"MenuSound", MenuSound},
                                    {"MusicSwitch", MusicSwitch},
                                    {"ScrollSound", ScrollSound},
                                    {"SpatialAudioListener", SpatialAudioListener},
                                    {"GlobalAuxSend", GlobalAuxSend},
                                    {"ReverbZone", ReverbZone},
                                    {"SetState", SetState},
                                    {"SetSwitch", SetSwitch},
                                    {"SliderSound", SliderSound},
                                    {"TimelineSound", TimelineSound},
                                    {"ToggleSound", ToggleSound},
                                    {"SoundEngineTimelineClip", SoundEngineTimelineClip}});
  }
  // In C++ the source and the message may be left out, but those defaults do not travel with the
  // function pointer, and none are registered here.
  types.Class<AudioProfiler>("SoundEngine.Custom.AudioProfiler").StaticMethod("Log", &AudioProfiler::Log);
}

// Covers the data that the module hands out about events and their assets, together with the
// helpers for paths and names.
void DescribeRecords(TypeRegistry& types) {
  // These two enums are written with qualified names, so they need no block of their own as the
  // log enums do.
  types.Enum<AudioAssetStatus>(
      "SoundEngine.Custom.AudioAssetStatus",
      {{"Remote", AudioAssetStatus::Remote}, {"Local", AudioAssetStatus::Local}, {"Memory", AudioAssetStatus::Memory}});
  types.Enum<AudioAssetType>(
      "SoundEngine.Custom.AudioAssetType",
      {{"Bank", AudioAssetType::Bank}, {"Pck", AudioAssetType::Pck}, {"Wem", AudioAssetType::Wem}});
  // The registered names are those of the C++ members, prefix included. They are plain strings, so
  // a renamed member breaks the build here, while its text stays as callers know it.
  types.Class<AudioAssetInfo>("SoundEngine.Custom.AudioAssetInfo")
      .Property("m_assetName", &AudioAssetInfo::m_assetName)
      .Property("m_soundEngineName", &AudioAssetInfo::m_soundEngineName)
      .Property("m_loadStatus", &AudioAssetInfo::m_loadStatus)
      .Property("m_assetType", &AudioAssetInfo::m_assetType)
      .Property("m_language", &AudioAssetInfo::m_language);
  // The lambda's return type is deduced without a reference, so whoever reads m_assetList gets a
  // copy of the member and not a reference into the event. The two methods are registered by
  // address.
  types.Class<AudioEventInfo>("SoundEngine.Custom.AudioEventInfo")
      .Property("m_soundEngineName", &AudioEventInfo::m_soundEngineName)
      .Property("m_assetList", [](const AudioEventInfo& event) { return event.m_assetList; })
      .Method("IsNeededAssetsLoaded", &AudioEventInfo::IsNeededAssetsLoaded)
      .Method("IsNeededAssetsDownloaded", &AudioEventInfo::IsNeededAssetsDownloaded);
  // The constants are passed by value and so are read once, at registration. The functions are
  // given by plain address, which works as long as each name has one overload; a second one would
  // call for a cast, as with SetSwitch below.
  types.Class<AudioUtilities>("SoundEngine.Custom.AudioUtilities")
      .Constant("Audio2DSceneObjectName", AudioUtilities::Audio2DSceneObjectName)
      .Constant("Audio2DTemplatePath", AudioUtilities::Audio2DTemplatePath)
      .Constant("AudioModuleSceneObjectName", AudioUtilities::AudioModuleSceneObjectName)
      .Constant("AudioModuleTemplatePath", AudioUtilities::AudioModuleTemplatePath)
      .StaticMethod("GetPlatformName", &AudioUtilities::GetPlatformName)
      .StaticMethod("GetStandaloneBankLoadPath", &AudioUtilities::GetStandaloneBankLoadPath)
      .StaticMethod("GetBankLoadPath", &AudioUtilities::GetBankLoadPath)
      .StaticMethod("FixPathSeparator", &AudioUtilities::FixPathSeparator)
      .StaticMethod("GetFullPath", &AudioUtilities::GetFullPath);
}

// Picks one of the forms of PlayMusic, PlayVoice or PlaySound.
template <class... Args>
using Play = PlayingId (AudioModule::*)(Args...);

// PlayMusic, PlayVoice and PlaySound are each registered four times under one name, once for each
// parameter list. The braces around the address select the overload whose type matches exactly, so
// a changed parameter list fails to compile here. The builder comes from DescribeModule, which has
// already added the module's other members to it.
void DescribePlayback(ClassBuilder<AudioModule> module) {
  using Types = const AudioModule::CallbackTypes&;
  using Plain = Play<Name, Source, AudioTriggerSource>;
  using OfObject = Play<EventObject, Source, CallbackFlags, EventCallback, const sound::Cookie&>;
  // With the two defaults of the plain form, a call that gives just "Music_Boss" arrives as
  // PlayMusic("Music_Boss", {}, Code). The form that takes an event object has a default for its
  // cookie alone, so source, flags and callback must be given. StopSound likewise has one for its
  // trigger alone, which leaves name, source and fade to the caller.
  module.Method("PlayMusic", Plain{&AudioModule::PlayMusic}, None(), FromCode())
      .Method("PlayMusic", Play<Name, CallbackFlags, Action>{&AudioModule::PlayMusic})
      .Method("PlayMusic", OfObject{&AudioModule::PlayMusic}, None())
      .Method("PlayMusic", Play<Name, Types, AudioModule::InfoAction>{&AudioModule::PlayMusic})
      .Method("StopMusic", &AudioModule::StopMusic, None(), FromCode())
      .Method("PlayVoice", Plain{&AudioModule::PlayVoice}, None(), FromCode())
      .Method("PlayVoice", Play<Name, CallbackFlags, Action>{&AudioModule::PlayVoice})
      .Method("PlayVoice", OfObject{&AudioModule::PlayVoice}, None())
      .Method("PlayVoice", Play<Name, Types, AudioModule::InfoAction>{&AudioModule::PlayVoice})
      .Method("PauseVoice", &AudioModule::PauseVoice)
      .Method("ResumeVoice", &AudioModule::ResumeVoice)
      .Method("StopVoice", &AudioModule::StopVoice, None(), FromCode())
      .Method("ExecuteActionOnVoice", &AudioModule::ExecuteActionOnVoice, None(), FromCode())
      .Method("PlaySound", Plain{&AudioModule::PlaySound}, None(), FromCode())
      .Method("PlaySound", Play<Name, CallbackFlags, Action, Source>{&AudioModule::PlaySound}, None())
      .Method("PlaySound", OfObject{&AudioModule::PlaySound}, None())
      .Method("PlaySound", Play<Name, Types, AudioModule::InfoAction, Source>{&AudioModule::PlaySound}, None())
      .Method("StopSound", &AudioModule::StopSound, FromCode())
      .Method("SetState", &AudioModule::SetState, None(), FromCode())
      .Method("SetSwitch",
              static_cast<void (AudioModule::*)(Name, Name, Source, AudioTriggerSource)>(&AudioModule::SetSwitch),
              None(), FromCode())
      .Method("SetSwitch", static_cast<void (AudioModule::*)(Name, Source)>(&AudioModule::SetSwitch), None())
      .Method("SetRTPCValue", &AudioModule::SetRTPCValue, None(), FromCode());
}

// Registers the component that starts the audio and then the module itself, whose playback methods
// are left to DescribePlayback to keep this chain readable.
void DescribeModule(TypeRegistry& types) {
  // The second template argument names Component as the base class.
  types.Class<AudioInitializer, Component>("SoundEngine.Custom.AudioInitializer")
      .Field("m_autoLoadAssetConfig", &AudioInitializer::m_autoLoadAssetConfig)
      .Field("m_language", &AudioInitializer::m_language);
  // The whole chain is the argument of DescribePlayback, so it is evaluated first and the playback
  // methods join the same class. m_audio2D and m_language bear the names of fields but are read
  // through accessor functions, with no setter. LoadBank can be called with the bank alone, while
  // UnloadBank also needs use_counter, since the three defaults of each cover the finish action,
  // the source and the trigger.
  DescribePlayback(types.Class<AudioModule>("SoundEngine.Custom.AudioModule")
                       .StaticProperty("Instance", &AudioModule::Instance)
                       .StaticMethod("AddBasePath", &AudioModule::AddBasePath)
                       .Property("m_audio2D", &AudioModule::Audio2D)
                       .Property("m_language", &AudioModule::Language)
                       .Method("InitAssetConfig", &AudioModule::InitAssetConfig, None())
                       .Method("SetCurrentLanguage", &AudioModule::SetCurrentLanguage)
                       .Method("GetEventInfo", &AudioModule::GetEventInfo)
                       .Method("PostEvent", &AudioModule::PostEvent)
                       .Method("LoadBank", &AudioModule::LoadBank, None(), None(), FromCode())
                       .Method("UnloadBank", &AudioModule::UnloadBank, None(), None(), FromCode())
                       .Method("ReloadBank", &AudioModule::ReloadBank)
                       .Method("RefreshAllBanks", &AudioModule::RefreshAllBanks)
                       .Method("RefreshVoiceBanks", &AudioModule::RefreshVoiceBanks)
                       .Method("OnHotUpdateFinished", &AudioModule::OnHotUpdateFinished)
                       .Method("RefreshAudioAssetDependenceCnt", &AudioModule::RefreshAudioAssetDependenceCnt)
                       .Method("UnLoadZeroDependenceAudioAsset", &AudioModule::UnLoadZeroDependenceAudioAsset)
                       .Method("UnLoadSkillAudioAsset", &AudioModule::UnLoadSkillAudioAsset));
}

// The methods of AudioPort are static, so the two forms of PostEvent are told apart by ordinary
// function pointer types and not by the member pointers of Play.
void DescribePort(TypeRegistry& types) {
  using PostByName = void (*)(Name, Action, Source);
  using PostObject = void (*)(EventObject, CallbackFlags, EventCallback, Source, const sound::Cookie&);
  // The defaults for PostEvent, StopEvent and SwitchMusic repeat those in the class and must be
  // kept equal to them. SetState, SetSwitch, SetRTPCValue, LoadBank and UnloadBank have none in
  // C++, so there the shorter calls exist only through the registry. The settings pair a getter
  // with a setter, so an assignment runs the same code as a direct call: writing true to
  // MusicEnabled while it is already stored as on posts nothing.
  types.Class<AudioPort>("SoundEngine.Custom.AudioPort")
      .StaticMethod("PostEvent", PostByName{&AudioPort::PostEvent}, None(), None())
      .StaticMethod("PostEvent", PostObject{&AudioPort::PostEvent}, None(), None())
      .StaticMethod("StopEvent", &AudioPort::StopEvent, None(), FromCode())
      .StaticMethod("StopAudio", &AudioPort::StopAudio)
      .StaticMethod("SwitchMusic", &AudioPort::SwitchMusic, None())
      .StaticMethod("SetState", &AudioPort::SetState, None(), FromCode())
      .StaticMethod("SetSwitch", &AudioPort::SetSwitch, None(), FromCode())
      .StaticMethod("SetRTPCValue", &AudioPort::SetRTPCValue, None(), FromCode())
      .StaticMethod("LoadBank", &AudioPort::LoadBank, None(), None(), FromCode())
      .StaticMethod("UnloadBank", &AudioPort::UnloadBank, None(), None(), FromCode())
      .StaticMethod("UnLoadZeroDependenceAudioAsset", &AudioPort::UnLoadZeroDependenceAudioAsset)
      .StaticMethod("UnLoadSkillAudioAsset", &AudioPort::UnLoadSkillAudioAsset)
      .StaticMethod("AddAlwaysInMemoryBank", &AudioPort::AddAlwaysInMemoryBank)
      .StaticProperty("SoundEnabled", &AudioPort::SoundEnabled, &AudioPort::SetSoundEnabled)
      .StaticProperty("VoiceEnabled", &AudioPort::VoiceEnabled, &AudioPort::SetVoiceEnabled)
      .StaticProperty("MusicEnabled", &AudioPort::MusicEnabled, &AudioPort::SetMusicEnabled)
      .StaticProperty("SoundVolume", &AudioPort::SoundVolume, &AudioPort::SetSoundVolume)
      .StaticProperty("VoiceVolume", &AudioPort::VoiceVolume, &AudioPort::SetVoiceVolume)
      .StaticProperty("MusicVolume", &AudioPort::MusicVolume, &AudioPort::SetMusicVolume)
      .StaticProperty("VoiceLanguage", &AudioPort::VoiceLanguage, &AudioPort::SetVoiceLanguage);
}

}  // namespace

// The one function here that other files can call; the rest have internal linkage. It has to run
// before anything looks up an audio type by name.
void RegisterAudioTypes(TypeRegistry& types) {
  // The enums of the log come first, followed by the records, and then by the module and the port,
  // whose signatures use both. A new audio type belongs in the step that fits it, or it will not
  // be found by name.
  DescribeLog(types);
  DescribeRecords(types);
  DescribeModule(types);
  DescribePort(types);
}

}  // namespace tarvex::presentation
