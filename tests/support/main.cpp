#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/frame_loop.h"
#include "platform/reflection/type_registry.h"
#include "platform/register_types.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

class Surroundings : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    m_Root.emplace();
    ApplicationSettings& settings = Application::Settings();
    settings.packagePath = Folder("package");
    settings.persistentDataPath = Folder("data");
    settings.cachePath = Folder("cache");
    settings.dataPath = Folder("project/Assets");
    Clock::Drive(kFrameSeconds);
    TypeRegistry::Instance().Include(&RegisterPlatformTypes);
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    FrameLoop::Shutdown();
    m_Root.reset();
  }

  std::filesystem::path Folder(std::string_view name) const {
    std::filesystem::create_directories(m_Root->Path() / name);
    return m_Root->Path() / name;
  }

  std::optional<TempDir> m_Root;
};

}  // namespace
}  // namespace tarvex::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new tarvex::testing::Surroundings);
  return RUN_ALL_TESTS();
}
