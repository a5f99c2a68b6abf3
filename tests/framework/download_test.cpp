#include "framework/download/download_manager.h"

#include <optional>

#include "framework/utility/verifier.h"
#include "platform/core/clock.h"
#include "platform/core/frame_loop.h"
#include "platform/core/threads.h"
#include "platform/io/file.h"
#include "support/support.h"

namespace tarvex::framework {
namespace {

constexpr std::string_view kBody = "the bytes of each file";

// A transfer whose bytes and end come at the start of the next frame, the soonest that a server's answer can come.
class NextFrameTransfer final : public IDownloadAgentHelper {
 public:
  void Download(const std::string&) override { Begin(); }
  void Download(const std::string&, int) override { Begin(); }
  void Download(const std::string&, int, int) override { Begin(); }
  void Update() override {}
  void Reset() override { ++m_Generation; }

  // The frames in which transfers began.
  std::vector<std::int64_t> begun;

 private:
  void Begin() {
    begun.push_back(Clock::FrameCount());
    MainThread::Post([this, generation = m_Generation] {
      if (generation != m_Generation) return;
      DownloadAgentHelperUpdateBytes(AsBytes(kBody));
      DownloadAgentHelperComplete(static_cast<int>(kBody.size()));
    });
  }

  int m_Generation = 0;
};

// With one agent, transfers that end in the frame after they begin and an owner that updates the manager once a frame
// (the client also updates it between frames), no file waits for the agent: the update after the one in which a file
// is verified and stored, which frees the agent, begins the next one. When the verification is
// taken up depends on the worker that runs it, so only that the file is never stored in the frame that began it is
// certain.
TEST(DownloadManager, AFreedAgentBeginsTheNextFileInItsOwnersNextUpdate) {
  const testing::TempDir folder;
  DownloadManager manager;
  const auto transfer = std::make_shared<NextFrameTransfer>();
  manager.AddDownloadAgentHelper(transfer);
  std::vector<std::int64_t> stored;
  manager.DownloadSuccess.Add([&](DownloadTask&) { stored.push_back(Clock::FrameCount()); });
  manager.DownloadFailure.Add([](DownloadTask& task) { ADD_FAILURE() << task.UserData()->ErrorMessage; });

  constexpr int kFiles = 4;
  std::vector<std::shared_ptr<DownloadInfoBase>> infos;
  for (int i = 0; i < kFiles; ++i) {
    infos.push_back(ReferencePool::Acquire<DownloadInfoBase>());
    infos.back()->StoragePath = folder / ("file" + std::to_string(i));
    infos.back()->SetDownloadUri("http://content.invalid/file" + std::to_string(i));
    infos.back()->SetMD5(Utility::Verifier::GetMD5HashFromBytes(AsBytes(kBody)));
    manager.AddDownload(infos.back());
  }
  std::optional<std::int64_t> first_update;
  FrameLoop::Hook(FramePhase::Update, [&] {
    if (!first_update) first_update = Clock::FrameCount();
    manager.Update(1 / 60.0f, 1 / 60.0f);
  });

  ASSERT_TRUE(testing::RunUntil([&] { return std::ssize(stored) == kFiles; }));
  ASSERT_EQ(std::ssize(transfer->begun), kFiles);
  EXPECT_EQ(transfer->begun[0], *first_update);
  for (std::size_t i = 0; i < kFiles; ++i) {
    EXPECT_GT(stored[i], transfer->begun[i]) << i;
    if (i + 1 < kFiles) {
      EXPECT_EQ(transfer->begun[i + 1], stored[i] + 1) << i;
    }
  }
  for (const auto& info : infos) {
    EXPECT_EQ(AsText(ReadAllBytes(info->StoragePath)), kBody);
    ReferencePool::Release(info);
  }
  manager.Shutdown();
}

}  // namespace
}  // namespace tarvex::framework
