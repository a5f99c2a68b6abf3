#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/download/download_agent_helper.h"
#include "framework/download/download_task.h"
#include "platform/io/file.h"

namespace tarvex::framework {

class DownloadManager;

// Runs one download task at a time: the transfer into the cache file, then its verification and unpacking on the
// thread pool. A helper that can writes the bytes into the cache file from the thread that fetches them; its events,
// and all of the agent's, come on the main thread.
class DownloadAgent final : public ITaskAgent<DownloadTask> {
 public:
  DownloadAgent(std::shared_ptr<IDownloadAgentHelper> helper, const DownloadManager& download_manager);
  ~DownloadAgent() override { Shutdown(); }

  std::shared_ptr<DownloadTask> Task() const override { return m_Task; }
  void Initialize() override;
  void Update(float elapse_seconds, float real_elapse_seconds) override;
  void Shutdown() override;
  StartTaskStatus Start(const std::shared_ptr<DownloadTask>& task) override;
  // Waits for a verification that is under way.
  void Reset() override;
  bool CanStop() const override { return !IsDownloaded(); }

  float WaitTime() const { return m_Attempt.waitTime; }
  std::int64_t StartLength() const { return m_Attempt.startLength; }
  std::int64_t DownloadedLength() const { return m_Attempt.downloadedLength; }
  std::int64_t SavedLength() const { return m_Attempt.savedLength; }
  std::int64_t CurrentLength() const { return StartLength() + DownloadedLength(); }
  bool DeleteDownloading() const { return m_Attempt.deleteDownloading; }
  bool IsDownloaded() const { return m_Attempt.isDownloaded; }

  // With the bytes just received, with all those of this attempt, and with the error message.
  Event<DownloadAgent&, int> DownloadAgentUpdate;
  Event<DownloadAgent&, int> DownloadAgentSuccess;
  Event<DownloadAgent&, const std::string&> DownloadAgentFailure;

 private:
  class Verification;
  class CacheWriter;

  struct Attempt {
    std::shared_ptr<CacheWriter> cacheFile;
    std::shared_ptr<Verification> verification;
    std::int64_t startLength = 0;
    std::int64_t downloadedLength = 0;
    std::int64_t savedLength = 0;
    std::int64_t waitFlushSize = 0;
    // Game seconds since the last bytes, since the start, and those that the whole transfer may take.
    float waitTime = 0;
    float waitTimeTotal = 0;
    float budget = 0;
    bool deleteDownloading = true;
    bool isDownloaded = false;
  };

  bool IsTransferring() const;
  void StartTransfer(const std::string& uri);
  StartTaskStatus RefuseToStart(const std::string& message);
  void UpdateTransfer(float elapse_seconds);
  void SetError(const std::string& message);
  void CleanUpFailure();

  void CloseCacheFile();
  void SaveWritten(std::int64_t length);
  void OnDownloadAgentHelperUpdateBytes(ByteView bytes);
  void OnDownloadAgentHelperWritten(std::int64_t length);
  void OnDownloadAgentHelperComplete(int length);
  void OnDownloadAgentHelperError(const std::string& message);

  std::shared_ptr<IDownloadAgentHelper> m_Helper;
  const DownloadManager& m_DownloadManager;
  std::shared_ptr<DownloadTask> m_Task;
  Attempt m_Attempt;
};

}  // namespace tarvex::framework
