#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resource_runtime/components/web_request_component.h"
#include "resource_runtime/update/resource_update_component.h"

// The steps that talk to the version servers.
namespace tarvex::runtime {

// The entries of a list with commas, without the empty ones.
std::vector<std::string> SplitUrls(std::string_view list);
// The present UTC minute as twelve digits, which keeps caches from answering.
std::string MinuteStamp();

// Asks several addresses at once through the web request component. The first usable answer wins.
class RequestRace final {
 public:
  // Answers whether the text was usable; one that was not counts as a failed request, with `error` as the reason.
  using Judge = Callback<bool(std::string_view text, std::string& error)>;
  // Gets the reason of the last failure.
  // `error` names each address that was asked and why its answer was not taken.
  using Loss = Callback<void(const std::string& error)>;

  ~RequestRace() { Stop(); }

  // Forgets an earlier race. Without `timeout` the component's own holds.
  void Start(const std::vector<std::string>& urls, std::optional<float> timeout, Judge judge, Loss all_failed);

 private:
  void OnWebRequest(const WebRequestComponent::TaskPtr& task);
  void Stop();

  Ref<WebRequestComponent> m_Requests;
  // The user data of this race's requests.
  Any m_Marker;
  std::size_t m_Outstanding = 0;
  // Each lost request's address and why it lost, for the loss's reason.
  std::string m_Causes;
  Judge m_Judge;
  Loss m_AllFailed;
};

// What both version checks share: where they ask, and what follows from the answer.
class VersionCheckStep : public UpdateStepAgentHelperBase {
 public:
  // Used when the configuration names no version server. After a run, the list that it used.
  std::string CheckVersionUrl;
  Step nextStepCalcUpdateList;
  Step nextStepGetVersionList;
  Step nextStepWholeAPP;

 protected:
  // Empty, with an error in the log, when there is no server.
  std::vector<std::string> TakeUrls();
  static std::string DescribeVersions();
  static bool IsAppTooOld();
  // Hands the content servers to the resource component, and starts the step that the stored version list calls for.
  void GoOnWithVersionList();
};

class CheckAppVersion final : public VersionCheckStep {
  void OnBegin() override;
  void Decide(std::string_view text);

  RequestRace m_Race;
};

// One store page: for an application, an operator and the operator's game.
struct AppURLConfig {
  std::string bundleName;
  std::string opgameid;
  std::string opid;
  std::string url;
};

struct PackageURLData {
  // The address for the running application; none when there is no such entry.
  std::optional<std::string> Find(std::string_view opgameid, std::string_view opid) const;

  std::vector<AppURLConfig> configs;
};

// Reads "packageURL.json" as an object with the member "configs".
class PackageURL {
 public:
  // Throws FormatError for another text.
  static void Initialize(std::string_view json_str);
  static std::optional<std::string> GetPackageUrl(std::string_view opgameid, std::string_view opid) {
    return s_Data.Find(opgameid, opid);
  }

 private:
  static inline PackageURLData s_Data;
};

// What both whole-app steps share: they look the store page up in "packageURL.json" beside the version addresses.
class PackageUrlStep : public UpdateStepAgentHelperBase {
 public:
  // For an application that the list does not name.
  std::string DefaultPackageUrl;

 protected:
  // `look_up` reads an answer and may throw. `done` gets the address, or none when no server gave a usable list.
  void FindPackageUrl(std::string_view stamp, Callback<std::optional<std::string>(std::string_view)> look_up,
                      Callback<void(const std::optional<std::string>&)> done);

 private:
  RequestRace m_Race;
};

// Opens the store page and quits.
class DownloadApp final : public PackageUrlStep {
  void OnBegin() override;
};

class ReCheckAppVersion {
 public:
  // Asks the first version server for the lowest versions allowed. The callback gets the comparison of the lowest
  // resource version with ours when that is not below it, else the same for the application: 1 means "ours is too
  // old". It is never called in package or editor mode, or when the request fails.
  static void ReCheckResVer(Callback<void(int)> callback);
};

}  // namespace tarvex::runtime
