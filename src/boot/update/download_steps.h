#pragma once

#include "resource_runtime/update/download_steps.h"

// The game's own steps after the version check. They add start-up milestones and the update screen to the generic ones.
namespace tarvex::boot {

// Despite its name, it updates the version list.
class XCustomUpdateAppVersion final : public runtime::DownloadVersionList {
  void OnBegin() override;
  void OnListUpdated(const std::string& line) override;
  void OnListFailed(const std::string& line) override;
};

// With something to download, it also has the language file fetched anew.
class XCustomCheckResourceVersion final : public runtime::CheckDownloadList {
  void OnBegin() override;
  void OnChecked(const std::string& line, bool needs_download) override;
};

// Checks the free storage, asks the player before 2 MB or more, shows the progress, and offers to retry or quit when a
// resource fails.
class XCustomUpdateResourceVersion final : public runtime::DownloadResources {
 public:
  void FailedCancelCallback();
  void OnUpdateComplete() { GetSceneObject().SetActive(false); }

 private:
  void OnBegin() override;
  void StartDownload();
  void OnProgressChanged() override;
  void OnFailed(const runtime::ResourceUpdateAgent::InfoPtr& info) override;
  void OnFinish() override;

  // The last fifth of the progress that was reported.
  int m_ProgressIdx = -1;
};

}  // namespace tarvex::boot
