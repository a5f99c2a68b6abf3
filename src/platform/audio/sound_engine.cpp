/*
 * Loads banks, turns posted events into playing sounds and mixes them once a frame. The static
 * SoundEngine calls pass to one Engine, which is made on first use. Post performs an event's
 * actions at once, while Update, hooked into the frame loop, settles finished loads, advances the
 * sounds, drops ended plays and then runs the callbacks queued in m_Due. Only the reading of a
 * bank may leave the calling thread; its result comes back through a shared BankRead.
 */
#include "platform/audio/sound_engine.h"

#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/audio/playback.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/core/threads.h"
#include "platform/io/file.h"

namespace tarvex::sound {
namespace {

namespace fs = std::filesystem;

// The loopback device mixes in slices, so that fades are smooth at any frame rate.
constexpr int kSliceFrames = Mixer::kSampleRate / 200;
// At most 2 s are made up after a stall: 96,000 frames, or 400 slices of 240.
constexpr float kLongestStep = 2;

// The reading of a bank's file, shared with the thread that does it.
struct BankRead {
  // Runs on a pool thread when the load has a callback, so it touches no member of the engine. The
  // file was located beforehand, on the caller's thread.
  void Run() {
    if (!file) {
      result = Result::FileNotFound;
    } else {
      result = RunLogged([this] { bank = SoundBank::Read(*file); }) ? Result::Success : Result::InvalidFile;
    }
    // Set last: for a background read, the main thread looks at bank and result only after it has
    // seen this set.
    done = true;
  }

  std::optional<fs::path> file;
  SoundBank bank;
  Result result = Result::Fail;
  std::atomic<bool> done = false;
};

// Listed from the request on, so a second load of the name is refused even while the first is
// being read. Its events count only once loaded is set.
struct Bank {
  std::string name;
  std::shared_ptr<BankRead> read;
  bool loaded = false;
};

struct PendingLoad {
  std::string name;
  std::shared_ptr<BankRead> read;
  BankCallback callback;
  Cookie cookie;
};

// One posted event. It stays listed until Update finds its sounds empty, which is how an event
// that started no sound also reports its end.
struct Play {
  CallbackInfo info;
  std::string bank;
  Ref<Object> object;
  CallbackFlags flags;
  EventCallback callback;
  Cookie cookie;
  std::list<PlayingSound> sounds;
};

class Engine {
 public:
  static Engine& Get() {
    static Engine engine;
    engine.Hook();
    return engine;
  }
  // Null once terminated.
  static Engine* Running() { return Get().m_Terminated ? nullptr : &Get(); }

  // The plays go before the mixer, and are dropped without an end report. Bank ids, base folders
  // and the language are kept here.
  void Terminate() {
    m_Terminated = true;
    m_Plays.clear();
    m_Mixer.reset();
    m_Banks.clear();
    m_PendingLoads.clear();
    m_Due.clear();
    controls = {};
    mixed.Clear();
  }

  BankRequest Load(std::string_view name, BankCallback callback, Cookie cookie) {
    if (!IsContainedPath(name)) return {Result::InvalidParameter, 0};
    const BankId id = IdOf(name);
    if (FindBank(name) != m_Banks.end()) return {Result::BankAlreadyLoaded, id};

    const auto read = std::make_shared<BankRead>();
    read->file = Locate(fmt::format("{}.bnk", name));
    m_Banks.push_back({std::string(name), read});
    if (!callback) {
      read->Run();
      return {Settle(name, read), id};
    }
    ThreadPool::Queue([read] { read->Run(); });
    m_PendingLoads.push_back({std::string(name), read, std::move(callback), std::move(cookie)});
    return {Result::Success, id};
  }

  BankRequest Unload(std::string_view name, BankCallback callback, Cookie cookie) {
    const auto bank = FindBank(name);
    if (bank == m_Banks.end()) return {Result::UnknownBank, 0};
    m_Banks.erase(bank);
    // The plays themselves stay listed, so that the next Update still reports their end.
    for (Play& play : m_Plays) {
      if (play.bank == name) play.sounds.clear();
    }
    const BankId id = IdOf(name);
    if (callback) m_Due.push_back([=] { callback(id, nullptr, Result::Success, cookie); });
    return {Result::Success, id};
  }

  PlayingId Post(std::string_view name, const Ref<Object>& object, CallbackFlags flags, EventCallback callback,
                 Cookie cookie) {
    const Bank* bank = BankOfEvent(name);
    if (!bank || !object) return 0;
    // Zero means refused, so it is skipped when the counter wraps.
    if (++m_LastPlayingId == 0) ++m_LastPlayingId;
    Play& play = m_Plays.emplace_back(
        Play{{m_LastPlayingId, std::string(name)}, bank->name, object, flags, std::move(callback), std::move(cookie)});
    // This play is already listed, so a Stop that follows a Play on the same bus also stops the
    // new sound, while a Stop before it spares it. Callbacks are only queued here, so none can
    // change m_Banks during the loop.
    for (const EventAction& action : bank->read->bank.events.find(name)->second) Perform(action, play);
    Report(play, CallbackType::Duration);
    return play.info.playingId;
  }

  Result Execute(std::string_view name, ActionOnEvent action, const Ref<Object>& object, int fade_ms) {
    if (!BankOfEvent(name)) return Result::IDNotFound;
    for (Play& play : m_Plays) {
      if (play.info.eventName != name || play.object != object) continue;
      for (PlayingSound& sound : play.sounds) sound.Execute(action, fade_ms);
    }
    return Result::Success;
  }

  std::vector<fs::path> basePaths;
  std::string language;
  Controls controls;
  Event<std::span<const float>> mixed;

 private:
  // Shut-down ends all sound and drops the hook; the first use after it starts the engine afresh.
  void Hook() {
    detail::OncePerStart(m_Hooked, [this] {
      FrameLoop::Hook(FramePhase::PreRender, Bind(this, &Engine::Update));
      FrameLoop::AtShutdown(FrameLoop::Stage::Services, Bind(this, &Engine::Terminate));
      FrameLoop::AtShutdown(FrameLoop::Stage::Devices, [this] {
        m_Terminated = false;
        basePaths.clear();
        language.clear();
      });
    });
  }

  // Ids count up from 1 in the order of first request and are never erased, so a bank keeps its id
  // through unloading and reloading.
  BankId IdOf(std::string_view name) {
    return m_BankIds.try_emplace(std::string(name), static_cast<BankId>(m_BankIds.size() + 1)).first->second;
  }

  std::vector<Bank>::iterator FindBank(std::string_view name) { return std::ranges::find(m_Banks, name, &Bank::name); }

  // The bank that was asked for last wins.
  const Bank* BankOfEvent(std::string_view name) const {
    const auto found = std::find_if(m_Banks.rbegin(), m_Banks.rend(), [name](const Bank& bank) {
      return bank.loaded && bank.read->bank.events.contains(name);
    });
    return found == m_Banks.rend() ? nullptr : &*found;
  }

  std::optional<fs::path> Locate(const std::string& file) const {
    // Load has tested its name already, but media names come straight from a bank file.
    if (!IsContainedPath(file)) return std::nullopt;
    std::vector<fs::path> folders(basePaths.rbegin(), basePaths.rend());
    folders.push_back(Application::Settings().packagePath / "AB/assets/rawassets/audio");
    for (const fs::path& folder : folders) {
      for (const fs::path& path : {folder / language / file, folder / file}) {
        if (FileExists(path)) return path;
      }
    }
    return std::nullopt;
  }

  // Takes a finished read in, unless the bank was unloaded meanwhile.
  Result Settle(std::string_view name, const std::shared_ptr<BankRead>& read) {
    const auto bank = FindBank(name);
    if (bank == m_Banks.end()) return Result::Cancelled;
    // The name was unloaded and requested again meanwhile. The old request then answers by whether
    // the newer one is loaded by now.
    if (bank->read != read) return bank->loaded ? Result::Success : Result::Cancelled;
    bank->loaded = read->result == Result::Success;
    // A failed bank leaves the list, so that its name can be requested again.
    if (!bank->loaded) m_Banks.erase(bank);
    return read->result;
  }

  void Perform(const EventAction& action, Play& play) {
    switch (action.kind) {
      case EventAction::Kind::Play: return StartSound(action, play);
      case EventAction::Kind::Stop: return StopBus(action.bus, action.fadeMs);
      case EventAction::Kind::Mute: return controls.SetMuted(action.bus, true);
      case EventAction::Kind::Unmute: return controls.SetMuted(action.bus, false);
    }
  }

  void StartSound(const EventAction& action, Play& play) {
    // A one-shot is chosen once, here. A loop starts in any case, as PlayingSound::Advance selects
    // it anew on each step, and a later switch or state can make it heard.
    if (!action.loop && !controls.Selects(action, play.object)) return;
    try {
      WaveStream stream = action.wave ? WaveStream(action.wave) : OpenMedia(action.media);
      const auto duration_ms = static_cast<float>(stream.Seconds() * 1000);
      if (!m_Mixer) m_Mixer.emplace(Application::Settings().isHeadless);
      play.sounds.emplace_back(action, std::move(stream));
      // Sounds of 1.5 s and 0.4 s give 1500.
      play.info.durationMs = std::max(play.info.durationMs, duration_ms);
    } catch (const Error& error) {
      EngineLog::Error(fmt::format("The sound event \"{}\" cannot be heard: {}", play.info.eventName, error.what()));
    }
  }

  WaveStream OpenMedia(const std::string& name) const {
    const std::optional<fs::path> file = Locate(name + ".wem");
    if (!file) throw Error(fmt::format("No base folder holds {}.wem.", name));
    return WaveStream(*file);
  }

  void StopBus(const std::string& bus, int fade_ms) {
    for (Play& play : m_Plays) {
      for (PlayingSound& sound : play.sounds) {
        if (sound.Action().bus == bus) sound.Execute(ActionOnEvent::Stop, fade_ms);
      }
    }
  }

  void Report(const Play& play, CallbackType type) {
    if (!play.callback || (play.flags & static_cast<CallbackFlags>(type)) == 0) return;
    m_Due.push_back(
        [callback = play.callback, cookie = play.cookie, type, info = play.info] { callback(cookie, type, info); });
  }

  void Update() {
    CompleteLoads();
    Mix(std::min(Clock::UnscaledDeltaTime(), kLongestStep));
    // Removal follows mixing and precedes the callbacks, so a sound that ends in this step is
    // reported in the same Update.
    m_Plays.remove_if([this](const Play& play) {
      if (play.sounds.empty()) Report(play, CallbackType::EndOfEvent);
      return play.sounds.empty();
    });
    controls.ForgetDestroyedObjects();
    // The queue is swapped out first: what a callback queues waits for the next Update instead of
    // changing the vector under the loop. Once a callback has terminated the engine, the rest are
    // skipped.
    for (const Action& callback : std::exchange(m_Due, {})) {
      if (!m_Terminated) RunLogged(callback);
    }
  }

  // In the order of the requests. Each is settled right before its callback, which may load and unload.
  void CompleteLoads() {
    // The count is taken on entry, so loads requested by callbacks wait for the next Update. The
    // list can be empty early when a callback terminated the engine. A front that is still being
    // read holds back finished ones behind it, which keeps the order.
    for (std::size_t left = m_PendingLoads.size(); left > 0; --left) {
      if (m_PendingLoads.empty() || !m_PendingLoads.front().read->done) return;
      const PendingLoad load = std::move(m_PendingLoads.front());
      m_PendingLoads.pop_front();
      RunLogged([&] { load.callback(IdOf(load.name), nullptr, Settle(load.name, load.read), load.cookie); });
    }
  }

  void Mix(float seconds) {
    if (!m_Mixer || m_Plays.empty()) return;
    if (!m_Mixer->IsLoopback()) return Advance(seconds);
    // At 60 frames a second this is 800 frames: three slices of 240 and one of 80.
    int frames = static_cast<int>(std::lround(seconds * Mixer::kSampleRate));
    for (; frames > 0 && m_Mixer; frames -= kSliceFrames) {
      const int slice = std::min(frames, kSliceFrames);
      Advance(static_cast<float>(slice) / Mixer::kSampleRate);
      mixed(m_Mixer->Render(slice));
    }
  }

  void Advance(float seconds) {
    for (Play& play : m_Plays) {
      play.sounds.remove_if([&](PlayingSound& sound) { return !sound.Advance(seconds, controls, play.object); });
    }
  }

  bool m_Hooked = false;
  bool m_Terminated = false;
  TextMap<BankId> m_BankIds;
  std::vector<Bank> m_Banks;
  std::list<PendingLoad> m_PendingLoads;
  std::optional<Mixer> m_Mixer;
  std::list<Play> m_Plays;
  PlayingId m_LastPlayingId = 0;
  std::vector<Action> m_Due;
};

// Makes a change to the running engine, when its arguments are valid.
template <class Change>
Result Apply(bool valid, Change change) {
  // Termination is tested first, so a terminated engine answers NotInitialized even for bad
  // arguments.
  Engine* engine = Engine::Running();
  if (!engine) return Result::NotInitialized;
  if (!valid) return Result::InvalidParameter;
  change(*engine);
  return Result::Success;
}

}  // namespace

Result SoundEngine::AddBasePath(const fs::path& folder) {
  return Apply(DirectoryExists(folder), [&](Engine& engine) {
    // A folder added again moves to the end, where the search starts: adding A, B, A leaves B, A.
    std::erase(engine.basePaths, folder);
    engine.basePaths.push_back(folder);
  });
}

Result SoundEngine::SetCurrentLanguage(std::string_view language) {
  return Apply(IsContainedPath(language), [&](Engine& engine) { engine.language = language; });
}

void SoundEngine::Terminate() { Engine::Get().Terminate(); }

bool SoundEngine::IsTerminated() { return Engine::Running() == nullptr; }

BankRequest SoundEngine::LoadBank(std::string_view name, BankCallback callback, Cookie cookie) {
  if (IsTerminated()) return {Result::NotInitialized, 0};
  return Engine::Get().Load(name, std::move(callback), std::move(cookie));
}

BankRequest SoundEngine::UnloadBank(std::string_view name, BankCallback callback, Cookie cookie) {
  if (IsTerminated()) return {Result::NotInitialized, 0};
  return Engine::Get().Unload(name, std::move(callback), std::move(cookie));
}

PlayingId SoundEngine::PostEvent(std::string_view name, const Ref<Object>& object, CallbackFlags flags,
                                 EventCallback callback, Cookie cookie) {
  // This needs no test for termination: Terminate empties the banks and LoadBank then refuses, so
  // Post finds no event and answers 0.
  return Engine::Get().Post(name, object, flags, std::move(callback), std::move(cookie));
}

Result SoundEngine::ExecuteActionOnEvent(std::string_view name, ActionOnEvent action, const Ref<Object>& object,
                                         int fade_ms) {
  if (IsTerminated()) return Result::NotInitialized;
  if (fade_ms < 0 || fade_ms > kMaxFadeMs) return Result::InvalidParameter;
  return Engine::Get().Execute(name, action, object, fade_ms);
}

Result SoundEngine::SetState(std::string_view group, std::string_view state) {
  return Apply(!group.empty(), [&](Engine& engine) { engine.controls.SetState(group, state); });
}

Result SoundEngine::SetSwitch(std::string_view group, std::string_view value, const Ref<Object>& object) {
  return Apply(!group.empty() && object, [&](Engine& engine) { engine.controls.SetSwitch(group, value, object); });
}

Result SoundEngine::SetRTPCValue(std::string_view name, float value, const Ref<Object>& object) {
  // An unset handle means global, but one whose object is gone is refused. SetParameter cannot
  // tell the two apart and would set the global value.
  return Apply(!name.empty() && !std::isnan(value) && (object || !object.IsSet()),
               [&](Engine& engine) { engine.controls.SetParameter(name, value, object); });
}

Event<std::span<const float>>& SoundEngine::Mixed() { return Engine::Get().mixed; }

}  // namespace tarvex::sound
