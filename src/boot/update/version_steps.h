#pragma once

#include "resource_runtime/update/version_steps.h"

// The game's own steps up to the version check. They add retries, start-up milestones and the update screen to the
// generic ones.
namespace tarvex::boot {

// Also starts fetching the language file when there is no saved copy.
class XCustomCheckResourceMode final : public runtime::CheckResourceMode {
  void OnBegin() override;
};

// Asks the version servers in turn, up to fifteen times.
class XCustomCheckAppVersion final : public runtime::VersionCheckStep {
  void OnBegin() override;
  Routine CheckVersionAsync(std::vector<std::string> url_list);
  // Answers whether the text settled the run.
  bool TakeAnswer(const std::string& text);
  void CheckByResponseInfo(std::string_view response_content);
  static void GiveUp();

  // Kept across runs, so that a retry starts with the server that was asked last.
  std::size_t m_UrlIndex = 0;
  RoutineHandle m_Check;
};

// Reads "packageURL.json" as a bare array whose values may also be numbers.
class XPackageURL {
 public:
  // Throws FormatError for another text.
  static void Initialize(std::string_view json_str);
  static std::optional<std::string> GetPackageUrl(std::string_view opgameid, std::string_view opid) {
    return s_Data.Find(opgameid, opid);
  }

 private:
  static inline runtime::PackageURLData s_Data;
};

// Hands the store page to the update screen; the chain ends here.
class XCustomGetAppDownUrl final : public runtime::PackageUrlStep {
 private:
  void OnBegin() override;
};

}  // namespace tarvex::boot
