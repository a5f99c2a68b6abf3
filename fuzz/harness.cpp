#include "harness.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/core/frame_loop.h"
#include "platform/lua/lua_state.h"
#include "support/surroundings.h"

namespace tarvex::fuzz {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;

class World {
 public:
  World() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw Error("There is no folder for the fuzz target.");
    m_Root = pattern;
    testing::SetUpSurroundings(m_Root, kFrameSeconds);
  }
  World(const World&) = delete;
  ~World() {
    std::error_code ignored;
    std::filesystem::remove_all(m_Root, ignored);
  }

 private:
  std::filesystem::path m_Root;
};

}  // namespace

void Prepare() { static const World world; }

void RunScript(std::string_view module, std::string_view code, ByteView input) {
  static const std::unique_ptr<LuaState> state = [module] {
    auto made = std::make_unique<LuaState>();
    made->AddBuiltInModule(module);
    return made;
  }();
  state->Globals().Set("input", std::string(AsText(input)));
  // A full collection after each input keeps the fuzzer's leak check, which runs when an input allocated more than it
  // freed, from scanning the heap every time.
  const ScopeExit collect([] { state->DoString("input = nil; collectgarbage()"); });
  state->DoString(code);
}

void StepFrames(int count) {
  for (int i = 0; i < count; ++i) FrameLoop::RunFrame();
}

}  // namespace tarvex::fuzz
