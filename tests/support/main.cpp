#include "platform/core/frame_loop.h"
#include "support/support.h"
#include "support/surroundings.h"

namespace tarvex::testing {
namespace {

class Surroundings : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    m_Root.emplace();
    SetUpSurroundings(m_Root->Path(), kFrameSeconds);
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    FrameLoop::Shutdown();
    m_Root.reset();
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
