/*
 * Collects the classes that can be created once, then lets each input choose one and fill a new
 * instance of it through the field loader.
 */
#include <vector>

#include "boot/register_types.h"
#include "harness.h"
#include "platform/core/json.h"
#include "platform/reflection/serializer.h"

using namespace tarvex;

// JSON loaded into a described class of any layer, which the first byte picks among those that can be made.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    // Built at the first input and kept, so the same byte picks the same class throughout the
    // process.
    static const std::vector<const ClassInfo*> classes = [] {
      TypeRegistry::Instance().Include(&boot::RegisterTypes);
      std::vector<const ClassInfo*> found;
      for (const ClassInfo& info : TypeRegistry::Instance().Classes()) {
        if (info.CanCreate()) found.push_back(&info);
      }
      return found;
    }();
    if (input.empty() || classes.empty()) return;
    // With 100 classes, byte 205 picks index 5.
    const ClassInfo& info = *classes[input[0] % classes.size()];
    const Json json = Json::Parse(AsText(input.subspan(1)));
    const Any instance = info.Create();
    // Set up before the loading, so that the instance is destroyed even when LoadFields throws.
    const ScopeExit destroy([&] {
      if (instance.GetKind() == Any::Kind::Object && instance.GetObject()) instance.GetObject()->Destroy();
      fuzz::StepFrames();
    });
    LoadFields(json, instance, {.source = "fuzz.json"});
  });
}
