#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/download/download_manager.h"
#include "resource_runtime/components/resource_v2_entry.h"

namespace tarvex {
class WebRequest;
}

namespace tarvex::runtime {

// The download manager as a component; see there for the operations. Its agents exist from its start on.
class DownloadComponent final : public FrameworkComponent {
 public:
  static constexpr int OneMegaBytes = framework::DownloadManager::OneMegaBytes;

  static void Describe(TypeRegistry& types);

  DownloadComponent() = default;
  explicit DownloadComponent(int agent_count) : m_DownloadAgentHelperCount(agent_count) {}

  bool Paused() const { return Manager().Paused(); }
  void SetPaused(bool paused) { Manager().SetPaused(paused); }
  int TotalAgentCount() const { return Manager().TotalAgentCount(); }
  int FreeAgentCount() const { return Manager().FreeAgentCount(); }
  int WorkingAgentCount() const { return Manager().WorkingAgentCount(); }
  int WaitingTaskCount() const { return Manager().WaitingTaskCount(); }
  float Timeout() const { return Manager().Timeout(); }
  void SetTimeout(float seconds) { Manager().SetTimeout(m_Timeout = seconds); }
  int FlushSize() const { return Manager().FlushSize(); }
  void SetFlushSize(int bytes) { Manager().SetFlushSize(m_FlushSize = bytes); }
  // The scene's values of these two reach the manager only through the setters.
  float UpdateInterval() const { return Manager().UpdateInterval(); }
  void SetUpdateInterval(float seconds) { Manager().SetUpdateInterval(m_UpdateInterval = seconds); }
  float RecordInterval() const { return Manager().RecordInterval(); }
  void SetRecordInterval(float seconds) { Manager().SetRecordInterval(m_RecordInterval = seconds); }
  float CurrentSpeed() const { return Manager().CurrentSpeed(); }

  int AddDownload(std::shared_ptr<framework::DownloadInfoBase> info) { return Manager().AddDownload(std::move(info)); }
  bool RemoveDownload(int serial_id) { return Manager().RemoveDownload(serial_id); }
  int RemoveAllDownloads() { return Manager().RemoveAllDownloads(); }
  std::vector<framework::TaskInfo> GetAllDownloadInfos() const { return Manager().GetAllDownloadInfos(); }

 private:
  void OnCreate() override;
  void OnStart() override;
  framework::DownloadManager& Manager() const { return Require(m_DownloadManager, "the download manager"); }

  std::shared_ptr<framework::DownloadManager> m_DownloadManager;
  int m_DownloadAgentHelperCount = 3;
  float m_Timeout = 30;
  int m_FlushSize = OneMegaBytes;
  float m_UpdateInterval = 0.34f;
  float m_RecordInterval = 1;
};

// Streams a download in chunks of at most 16 KiB, straight from the request's buffer, or, given a writer, into the
// writer as the bytes arrive. The agent gets the range that it asked for even from a server that sends the whole file.
class EngineWebRequestDownloadAgentHelper final : public framework::IDownloadAgentHelper {
 public:
  ~EngineWebRequestDownloadAgentHelper() override { Reset(); }

  void Download(const std::string& uri) override;
  void Download(const std::string& uri, int from_position) override;
  void Download(const std::string& uri, int from_position, int to_position) override;
  void Update() override;
  void Reset() override;
  bool WriteInto(std::shared_ptr<BodyWriter> writer) override;

 private:
  class RangeWriter;

  void Send(const std::string& uri, const std::string& range, std::int64_t begin, std::int64_t end);
  void OnChunk(ByteView chunk);
  void OnWritten(std::int64_t);
  void OnDone(WebRequest& request);

  std::shared_ptr<WebRequest> m_EngineWebRequest;
  // The writer for the next download, and the one of the download under way.
  std::shared_ptr<BodyWriter> m_NextWriter;
  std::shared_ptr<RangeWriter> m_Writer;
  // The wanted part of the file, and how much of the body has come and has been passed on.
  std::int64_t m_Begin = 0;
  std::int64_t m_End = 0;
  std::int64_t m_Received = 0;
  std::int64_t m_Delivered = 0;
};

}  // namespace tarvex::runtime
