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

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer sees only instrumented code. The HTTP server, the sound library and its server client are not,
// so the order that their own atomics give is hidden from it, and it reports their internals as races.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libcpp-httplib.so\n"
         "race:libpulse.so\n"
         "race:libpulsecommon\n"
         "race:libopenal.so\n";
}
#endif

#if defined(__SANITIZE_ADDRESS__)
// The leak check at exit scans each thread's dynamic TLS, as the sanitizer's records of `__tls_get_addr` describe it.
// For the blocks of the GL driver's libraries, loaded late, it sometimes guesses glibc's layout wrong and records a
// range that is no memory at all, and the check then dies on a signal after every test has passed. Nothing that this
// program allocates is held only there.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

int main(int argc, char** argv) {
#if defined(__SANITIZE_THREAD__)
  // The software GL driver then draws on the calling thread: the sanitizer could not follow its own threads either.
  setenv("LP_NUM_THREADS", "0", 0);
#endif
  ::testing::InitGoogleMock(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new tarvex::testing::Surroundings);
  return RUN_ALL_TESTS();
}
