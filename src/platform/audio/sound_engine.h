#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/reflection/any.h"

namespace tarvex::sound {

enum class Result {
  Success = 1,
  Fail,
  BankAlreadyLoaded,
  UnknownBank,
  FileNotFound,
  InvalidFile,
  InvalidParameter,
  IDNotFound,
  Cancelled,
  NotInitialized,
};

// Distinct bits; callback flags are a sum of them.
enum class CallbackType : std::uint32_t { EndOfEvent = 1, Duration = 8 };
enum class ActionOnEvent { Stop, Pause, Resume };

using BankId = std::uint32_t;
using PlayingId = std::uint32_t;
using CallbackFlags = std::uint32_t;
using Cookie = Any;

inline constexpr int kMaxFadeMs = 10'000;

struct CallbackInfo {
  PlayingId playingId = 0;
  std::string eventName;
  // The length of the event's longest sound; one round of it when it loops.
  float durationMs = 0;
};

struct BankRequest {
  Result result;
  BankId id;
};

using EventCallback = Callback<void(const Cookie&, CallbackType, const CallbackInfo&)>;
// The pointer is that of a bank loaded from memory. Banks come from files here, so it is null.
using BankCallback = Callback<void(BankId, const void*, Result, const Cookie&)>;

// Plays the events of sound banks (docs/audio.md). Everything goes by name. It starts on first use; without speakers,
// or when headless, it mixes as much as the clock has moved. Main thread only. Callbacks come after the late update,
// never inside a call.
class SoundEngine {
 public:
  // Folders are searched from the last added to the first, and then the package's "AB/assets/rawassets/audio"; in each,
  // the language's sub-folder comes first.
  static Result AddBasePath(const std::filesystem::path& folder);
  static Result SetCurrentLanguage(std::string_view language);
  // Ends all sound for good and drops the callbacks still due. Later calls answer NotInitialized or 0.
  static void Terminate();
  static bool IsTerminated();

  // With a callback the file is read in the background, and a request that answered Success completes exactly once.
  static BankRequest LoadBank(std::string_view name, BankCallback callback = {}, Cookie cookie = {});
  // Stops the bank's events, and cancels its load if that is under way.
  static BankRequest UnloadBank(std::string_view name, BankCallback callback = {}, Cookie cookie = {});

  // 0 when refused: no loaded bank has the event, or the object is gone. Any other play reports its end once, however
  // it ends. A play outlives its object, unless it loops.
  static PlayingId PostEvent(std::string_view name, const Ref<Object>& object, CallbackFlags flags = 0,
                             EventCallback callback = {}, Cookie cookie = {});
  // Acts on every play of the event on the object, with a linear fade of 0 to kMaxFadeMs.
  static Result ExecuteActionOnEvent(std::string_view name, ActionOnEvent action, const Ref<Object>& object,
                                     int fade_ms);

  static Result SetState(std::string_view group, std::string_view state);
  static Result SetSwitch(std::string_view group, std::string_view value, const Ref<Object>& object);
  // Global when `object` is an empty handle. An object's own value comes before the global one.
  static Result SetRTPCValue(std::string_view name, float value, const Ref<Object>& object = {});

  // What the loopback device mixes while something plays: 48,000 frames a second, left and right in turn.
  static Event<std::span<const float>>& Mixed();
};

}  // namespace tarvex::sound
