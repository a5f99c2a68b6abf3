#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/resource/version_list.h"
#include "platform/core/callback.h"
#include "platform/io/stream.h"

namespace tarvex::framework {

class QuietDownloadAgent;

// How scripts, the update steps and the update screen see and steer downloading. Without a resource manager, an updater
// or an agent, a call does nothing and answers as if all were done. Main thread only, unless a function says otherwise.
class DownloadHelper {
 public:
  // Facts about the player, for the used-asset reports.
  static inline int PlayerLevel = 0;
  static inline bool IsGM = false;
  static inline std::string PlayerId;
  static inline std::string PlayerName;
  static inline std::string ServerName;
  // Lets the updater log the on-demand downloads that take long.
  static inline bool IsPrintSameLog = true;

  // The background download.
  static void SetAgent(const Ref<QuietDownloadAgent>& agent);
  static float CurrentSpeed();
  static std::int64_t ResourceTotalZipLength();
  static std::int64_t CurrentTotalUpdateLength();
  static float ProgressTotal();
  static void ChangeDownloadSpeed(int new_speed);
  static bool IsQuietDownloading();
  static void SetIsQuietDownloading(bool on);
  static bool IsDownloadingPause();
  static void SetIsDownloadingPause(bool pause);
  static bool IsDownloadAllDone();
  // In megabytes.
  static int GetAvailableSpace();

  // Downloads on demand, and those that were given up.
  static void RigisterPlayDownloadFailedCallback(Action action);
  static void RigisterPlayDownloadingCallback(Action action);
  static void RigisterPlayDownloadedCallback(Action action);
  static void ReDownloadPlayingResources();
  static void ReDownloadResources(const std::shared_ptr<VersionList::Resource>& resource);

  // The local file check: once no download is running, it verifies everything in the read-write area and downloads
  // what is damaged again. A start is ignored while a check is running.
  static void CheckReadWriteVersionList();
  static float CheckProgress();
  static float CheckDownloadProgress();
  // Downloads a damaged stored resource again, as the repair of the local check does, for a load that waits for it.
  // `settled` hears, in a later frame, none once it is stored again, or why it was given up.
  static void Repair(const std::shared_ptr<VersionList::Resource>& resource,
                     Callback<void(const std::optional<std::string>& error)> settled);
  // Whether the repair of the local check or of a load holds the resource, so that nobody else need fetch it.
  static bool IsRepairing(const VersionList::Resource& resource);
  // These two reach the repair downloads of the local check while there are any.
  static void RigisterReDownloadFailedCallback(Action action);
  static void ReDownloadFailedResources();
  // Whether the content has the resource's length and MD5. That of a compressed resource is the MD5 of its download,
  // so the content is compressed again, into `compress_stream`. Any thread may call.
  static bool CheckLocalFileIsRight(Stream& source_stream, Stream& compress_stream,
                                    const VersionList::Resource& resource);
};

}  // namespace tarvex::framework
