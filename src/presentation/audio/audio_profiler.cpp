/*
 * Turns one audio action into one line of the verbose log, with the enum values written as names.
 * The severity is merely the first word after the prefix.
 */
#include "presentation/audio/audio_profiler.h"

#include "platform/core/verbose_log.h"
#include "platform/reflection/type_registry.h"

namespace tarvex::presentation {

void AudioProfiler::Log(Severity severity, AudioObjectType type, AudioTriggerSource trigger, AudioAction action,
                        std::string_view name, const Ref<SceneObject>&, std::string_view message) {
  if (!kIsOpenLog) return;
  Verbose("SoundEngine: {} {} {} {} {} {}", EnumName(severity), EnumName(type), EnumName(trigger), EnumName(action),
          name, message);
}

}  // namespace tarvex::presentation
