#include "boot/register_types.h"
#include "boot/update/version_steps.h"
#include "harness.h"
#include "platform/reflection/type_registry.h"
#include "platform/scene/scene_object.h"
#include "resource_runtime/config/app_config.h"
#include "resource_runtime/config/language_config.h"
#include "resource_runtime/update/version_steps.h"
#include "script_host/session/routine_provider.h"

using namespace tarvex;

// Each input is read as every JSON answer of a server: the version information, the language list, both forms of the
// package address list, the world list and the notices.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    static const Ref<host::RoutineProvider> routines = [] {
      TypeRegistry::Instance().Include(&boot::RegisterTypes);
      return SceneObject::Create("Routines")->AddComponent<host::RoutineProvider>();
    }();
    const std::string_view text = AsText(input);
    const auto each = [](auto read) {
      try {
        read();
      } catch (const Error&) {
      }
    };
    each([&] { runtime::S_VersionInfo::Parse(text); });
    each([&] { runtime::S_LanguageConfig::SetLanguageInfo(text); });
    each([&] { runtime::PackageURL::Initialize(text); });
    each([&] { boot::XPackageURL::Initialize(text); });
    routines->ReceiveServerInfo(text);
    routines->ReceiveNoticeInfo(text);
  });
}
