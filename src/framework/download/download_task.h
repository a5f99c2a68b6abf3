#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/task.h"
#include "framework/download/download_info_base.h"

namespace tarvex::framework {

enum class DownloadTaskStatus : std::uint8_t { Todo, Doing, Done, Error };

// One attempt at a download. Main thread only.
class DownloadTask final : public TaskBase {
 public:
  static std::shared_ptr<DownloadTask> Create(int flush_size, std::shared_ptr<DownloadInfoBase> user_data);

  DownloadTaskStatus Status() const { return m_Status; }
  // Any status may follow any other; no order is enforced here.
  void SetStatus(DownloadTaskStatus status) { m_Status = status; }
  int FlushSize() const { return m_FlushSize; }
  const std::shared_ptr<DownloadInfoBase>& UserData() const { return m_UserData; }
  // Where the bytes collect until they are verified.
  const std::string& DownloadCachePath() const { return m_DownloadCachePath; }
  std::string StoragePath() const { return m_UserData ? m_UserData->StoragePath : std::string(); }
  std::string DownloadUri() const { return m_UserData ? m_UserData->DownloadUri() : std::string(); }

  std::string Description() const override { return StoragePath(); }
  void Clear() override;

 private:
  DownloadTaskStatus m_Status = DownloadTaskStatus::Todo;
  int m_FlushSize = 0;
  std::shared_ptr<DownloadInfoBase> m_UserData;
  std::string m_DownloadCachePath;
};

}  // namespace tarvex::framework
