// Hot-update code for the facade's tests: it echoes bridge calls and keeps the screen effect's last record.

#include "platform/reflection/describe.h"
#include "platform/reflection/module_entry.h"
#include "platform/scene/component.h"
#include "script_services/facade/ta_render_data.h"

namespace {

using namespace tarvex;
using ProjEffData = services::TARenderData::ProjEffData;

// Counterpart of the facade's bridge calls. Its static fields are registered for scripts, so a
// test can switch failures on and see the last name received.
struct LuaHelperNew {
  static void CommonBridgeFunction(const std::string& name, const std::optional<std::string>& argument, bool is_json,
                                   const Callback<void(const std::string&)>& callback) {
    // Greet with {} as JSON answers "Greet json {}"; a missing argument counts as empty text.
    callback(name + (is_json ? " json " : " text ") + argument.value_or(""));
  }
  static void CommonBridgeFunctionNew(const std::string& name, const Callback<void(const Any&)>& callback,
                                      const Any::List& arguments) {
    // Throws before anything is recorded or called back, so a failed call leaves lastName as it
    // was.
    if (failing) throw Error("The hot-update code failed.");
    lastName = name;
    if (callback) callback(arguments);
  }

  static inline std::string lastName;
  static inline bool failing = false;
};

// Screen effect component that draws nothing: SetData keeps the newest record for tests to read.
struct ProjEff : Component {
  static void SetData(const ProjEffData& data) { last = data; }

  // Empty until the first SetData, which scripts see as nil. It is static, so objects share one
  // record.
  static inline std::optional<ProjEffData> last;
};

void RegisterTypes(TypeRegistry& types) {
  // The facade looks for the class without regard to case.
  types.Class<LuaHelperNew>("Hot.luahelpernew")
      .StaticMethod("CommonBridgeFunction", &LuaHelperNew::CommonBridgeFunction)
      .StaticMethod("CommonBridgeFunctionNew", &LuaHelperNew::CommonBridgeFunctionNew)
      .StaticField("lastName", &LuaHelperNew::lastName)
      .StaticField("failing", &LuaHelperNew::failing);
  types.Class<ProjEff, Component>("ProjEff")
      .StaticMethod("SetData", &ProjEff::SetData)
      .StaticField("last", &ProjEff::last);
}

}  // namespace

const tarvex::ModuleEntry* TarvexModule() {
  // Static, so the returned pointer stays valid after the call.
  static constexpr tarvex::ModuleEntry kEntry{"HotScript", &RegisterTypes};
  return &kEntry;
}
