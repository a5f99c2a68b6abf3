#pragma once

#include <memory>
#include <string>
#include <string_view>

// The two records that steer the hot update. Both are JSON objects whose keys are the field names. Main thread only.
namespace tarvex::runtime {

// Built into the package as the text resource "appConfig", and fixed for a build.
struct AppConfig {
  std::string localAppVer;
  std::string localResVer;
  std::string branchName;
  bool isLog = true;
  // Both are lists with commas between the addresses.
  std::string verCtrlUrls;
  std::string languageUrls;
  std::string serverListUrl;
  bool isUpdateResource = true;
  bool isOnline = false;
  // The update fetches only the resource group "login"; the rest follows in the background.
  bool smallPackage = false;
  std::string publishArea;
  bool isGooglePack = false;
  std::string bundleVersion;
  std::string remoteIP;
  bool isGuildPack = false;
  // Development only: lets pushed and fetched script files replace the game's own. Off in every build that does not
  // set it.
  bool isRemoteScript = false;
  // The addresses, with commas between them, that may push script files besides loopback; empty means the host of
  // `remoteIP`.
  std::string remoteScriptHosts;
};

// The answer of a version server.
struct VersionInfo {
  std::string miniAppVer;
  std::string miniResVer;
  std::string remoteResVer;
  std::string remoteAppVer;
  std::string patchUri;
  std::string patchUriBackUp;
  std::string patchUriBackUpEx;
  std::string versionListMd5;
  std::string serverListUrl;
  // The server list of a build that is under store review.
  std::string tiShenServerUrl;
  // Megabytes that must stay free after a download.
  int diskBuffSize = 20;
  std::string webServerUrl;
};

class S_AppConfig {
 public:
  // Read on first use; never null. Throws while the built-in resource is missing or is not JSON.
  static std::shared_ptr<AppConfig> Instance();
  // Stands in for the built-in resource. Null has it read again.
  static void SetInstance(std::shared_ptr<AppConfig> config);

  static bool IsOversea();
  // Whether development tools may replace the game's script files; false while the configuration is missing.
  static bool AllowsRemoteScripts();
  // Whether the game runs on what it shipped with: updates are off, or this build is newer than the released one.
  // While updates are on, it throws until there is version information.
  static bool IsPackageMode();
};

class S_VersionInfo {
 public:
  // Null until the first version check has succeeded.
  static std::shared_ptr<VersionInfo> Instance();
  // Replaces the record. A blank text gives false and a malformed one throws; both keep the old record.
  static bool InitVersionInfo(std::string_view content);
  // The same reading, without keeping the result; null for a blank text.
  static std::shared_ptr<VersionInfo> Parse(std::string_view content);

  static std::string GetServerListUrl();
  static std::string GetCurResVer();
};

}  // namespace tarvex::runtime
