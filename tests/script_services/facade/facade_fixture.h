#pragma once

#include "script_services/register_types.h"
#include "support/hosted_script.h"
#include "support/support.h"

namespace tarvex::services {

// Scripts that know the facade as the global `LuaHelper`.
class FacadeTest : public ::testing::Test {
 protected:
  FacadeTest() { script.Run("LuaHelper = Native.LuaHelper"); }

  // Runs frames until the script's expression is true.
  [[nodiscard]] bool Await(std::string_view condition, double frame_seconds = 0) const {
    return testing::RunUntil([&] { return script.Eval<bool>(condition); }, frame_seconds);
  }

  testing::HostedScript script{&RegisterTypes};
};

}  // namespace tarvex::services
