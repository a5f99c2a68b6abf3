/*
 * Carries out three steps of the update chain: refresh the version list, find out what has to be
 * downloaded, and download it. Each step begins in OnBegin and goes on by starting one of its next
 * steps, often from a callback. CheckDownloadList leaves its totals in the
 * ResourceUpdateComponent, where DownloadResources reads them, so the check has to come first. The
 * download itself is done by a ResourceUpdateAgent that DownloadResources creates and, at the end,
 * destroys.
 */
#include "resource_runtime/update/download_steps.h"

#include <fmt/core.h>

#include "framework/update/download_helper.h"
#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/config/app_config.h"

namespace tarvex::runtime {

void DownloadVersionList::OnBegin() {
  // The answer may come after this step is gone, and the callback captures `this`, so WhileAlive
  // ties it to the step.
  ResourceV2Entry::Resource()->UpdateVersionList(
      WhileAlive(this, [this](const std::string& uri, const std::optional<std::string>& error) {
        // Tests whether there is an error, not its text: an empty message is a failure too.
        if (error) {
          OnListFailed(fmt::format("Update version list from '{0}' failure, error message is '{1}'.", uri, *error));
          return Fail();
        }
        OnListUpdated(fmt::format("Update version list from '{0}' success.", uri));
        Start(nextStepPass);
      }));
}

void DownloadVersionList::OnListUpdated(const std::string& line) { EngineLog::Warning(line); }

void DownloadVersionList::OnListFailed(const std::string& line) { Log::Error(line); }

void CheckDownloadList::OnBegin() {
  const auto complete = [this](int update_count, int total_count, std::int64_t update_length,
                               std::int64_t total_length) {
    OnChecked(fmt::format(
                  "Check resources complete, updateCount'{0}' totalCount'{1}' updateZipLength'{2}' totalZipLength'{3}'",
                  update_count, total_count, update_length, total_length),
              update_count > 0);
    // The number of resources decides, not their length.
    if (update_count <= 0) return Start(nextStepPass);

    ResourceUpdateComponent& update = *ResourceV2Entry::ResourceUpdate();
    // Stored before the next step starts, because DownloadResources reads the update length and
    // count as it begins.
    update.SetData(ResourceUpdateComponent::kTotalZipLength, total_length);
    update.SetData(ResourceUpdateComponent::kTotalCount, total_count);
    update.SetData(ResourceUpdateComponent::kUpdateZipLength, update_length);
    update.SetData(ResourceUpdateComponent::kUpdateCount, update_count);
    Start(nextStepNotPass);
  };
  const auto failure = [](const std::string& error) {
    Log::Error("Check resources failure, error message is '{0}'.", error);
    Fail();
  };
  ResourceV2Entry::Resource()->CheckResources(WhileAlive(this, complete), WhileAlive(this, failure));
}

void CheckDownloadList::OnChecked(const std::string& line, bool /*needs_download*/) {
  if (S_AppConfig::Instance()->isLog) EngineLog::Warning(line);
}

std::string DownloadResources::GetByteLengthString(std::int64_t byte_length) {
  constexpr const char* kFormats[] = {"{0} Bytes", "{0:F2} KB", "{0:F2} MB", "{0:F2} GB",
                                      "{0:F2} TB", "{0:F2} PB", "{0:F2} EB"};
  // Finds the largest unit that fits. For 1536 bytes, 1536 >= 1024 gives unit 1 and 1536 >=
  // 1048576 fails, so the result is 1536 / 1024, "1.50 KB". The limit of 6 keeps the shift at 60
  // bits or less, within a 64-bit integer.
  int unit = 0;
  while (unit < 6 && byte_length >= std::int64_t{1} << 10 * (unit + 1)) ++unit;
  // Plain bytes are printed as a whole number; the other formats take a float with two decimals.
  if (unit == 0) return Format(kFormats[0], byte_length);
  return Format(kFormats[unit], static_cast<float>(byte_length) / static_cast<float>(std::int64_t{1} << 10 * unit));
}

std::int64_t DownloadResources::BytesToDownload() {
  return ResourceV2Entry::ResourceUpdate()->GetData(ResourceUpdateComponent::kUpdateZipLength);
}

void DownloadResources::OnBegin() { BytesToDownload() > 0 ? StartAgent() : OnFinish(); }

void DownloadResources::StartAgent() {
  // Starts empty, so that a repeated step does not ask again for what failed in an earlier run.
  m_FailedList.clear();
  m_Agent = SceneObject::Create("ResourceUpdateAgent", &GetTransform())->AddComponent<ResourceUpdateAgent>();
  // Totals and listeners have to be in place before the agent's OnStart, which may report
  // completion at once.
  m_Agent->ResourceTotalZipLength = BytesToDownload();
  // The number of resources to update, not of all resources, because the agent measures its
  // successes against it.
  m_Agent->ResourceTotalCount =
      static_cast<int>(ResourceV2Entry::ResourceUpdate()->GetData(ResourceUpdateComponent::kUpdateCount));
  m_Agent->OnFinish.Add(Bind(this, &DownloadResources::OnFinish));
  m_Agent->OnProgress.Add(Bind(this, &DownloadResources::OnProgressChanged));
  m_Agent->OnFailed.Add(Bind(this, &DownloadResources::OnFailed));
}

// The agent reports a resource here only once it is given up, so one that is still being retried
// is not in the list.
void DownloadResources::OnFailed(const ResourceUpdateAgent::InfoPtr& info) { m_FailedList.push_back(info->Resource()); }

void DownloadResources::FailedConfirmCallback() {
  for (const auto& resource : m_FailedList) framework::DownloadHelper::ReDownloadResources(resource);
  framework::DownloadHelper::SetIsDownloadingPause(false);
}

void DownloadResources::OnFinish() {
  // Called by the agent's own event, or by OnBegin when there is no agent. Once m_Agent is taken
  // out, the public numbers read 0.
  if (const Ref<ResourceUpdateAgent> agent = std::exchange(m_Agent, {})) {
    agent->OnFinish.Clear();
    agent->GetSceneObject().Destroy();
  }
  Start(nextStepSuccess);
}

}  // namespace tarvex::runtime
