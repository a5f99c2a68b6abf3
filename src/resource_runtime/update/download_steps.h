#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resource_runtime/update/resource_update_agent.h"
#include "resource_runtime/update/resource_update_component.h"

// The steps that bring the version list and the resources up to date. A game's own steps derive from them to show and
// report what happens.
namespace tarvex::runtime {

class DownloadVersionList : public UpdateStepAgentHelperBase {
 public:
  Step nextStepPass;

 protected:
  void OnBegin() override;
  // Each comes before the chain goes on, with the line to log.
  virtual void OnListUpdated(const std::string& line);
  virtual void OnListFailed(const std::string& line);
};

class CheckDownloadList : public UpdateStepAgentHelperBase {
 public:
  // With nothing to download, and with something.
  Step nextStepPass;
  Step nextStepNotPass;

 protected:
  void OnBegin() override;
  // Comes before the chain goes on, with the line to log.
  virtual void OnChecked(const std::string& line, bool needs_download);
};

class DownloadResources : public UpdateStepAgentHelperBase {
 public:
  // As in "1023 Bytes" and "1.50 KB".
  static std::string GetByteLengthString(std::int64_t byte_length);

  // The agent's numbers; 0 without one.
  std::int64_t ResourceTotalZipLength() const { return m_Agent ? m_Agent->ResourceTotalZipLength : 0; }
  std::int64_t CurrentTotalUpdateLength() const { return m_Agent ? m_Agent->CurrentTotalUpdateLength() : 0; }
  int ResourceTotalCount() const { return m_Agent ? m_Agent->ResourceTotalCount : 0; }
  float UpdateSuccessCount() const { return m_Agent ? static_cast<float>(m_Agent->UpdateSuccessCount) : 0; }
  float ProgressTotal() const { return m_Agent ? m_Agent->ProgressTotal : 0; }
  float CurrentSpeed() const { return m_Agent ? m_Agent->CurrentSpeed() : 0; }

  // Asks again for every resource that has failed in this download, and resumes downloading.
  void FailedConfirmCallback();

  Step nextStepSuccess;

 protected:
  static std::int64_t BytesToDownload();

  void OnBegin() override;
  void StartAgent();
  bool HasAgent() const { return static_cast<bool>(m_Agent); }

  virtual void OnProgressChanged() {}
  // Only notes the resource; the chain waits.
  virtual void OnFailed(const ResourceUpdateAgent::InfoPtr& info);
  virtual void OnFinish();

 private:
  Ref<ResourceUpdateAgent> m_Agent;
  std::vector<std::shared_ptr<framework::VersionList::Resource>> m_FailedList;
};

}  // namespace tarvex::runtime
