#pragma once

#include <string>
#include <string_view>

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::runtime {

class SettingsProvider;

// The project's settings of the resource runtime, from the optional built-in resource
// "ProjectSettings/Packages/<PackageName>/Settings". A running game changes them in memory only.
class ResourceSettings {
 public:
  enum class ResourceOptions { None = 0, AutoGCStackTrace = 1 };

  static constexpr std::string_view PackageName = "com.tarvex.managers.resourcemanagment2";
  // Where the bundles lie in the package.
  static constexpr std::string_view kBundleFolder = "AB";

  static void Describe(TypeRegistry& types);
  static SettingsProvider& Provider();
  static ResourceSettings& Settings();

  // The folder of sprite atlases; may be empty.
  static const std::string& AtlasPath() { return Settings().m_AtlasPath; }
  static void SetAtlasPath(std::string path);
  // Whether downloads carry "Accept-Encoding: gzip".
  static bool DownloadRequestHeaderGzip() { return Settings().m_DownloadHeaderGzip; }
  static void SetDownloadRequestHeaderGzip(bool on);
  // These two are for the editor; the game does not read them.
  static bool EditorModeReloadShader() { return Settings().m_EditorModeReloadShader; }
  static void SetEditorModeReloadShader(bool on);
  static ResourceOptions Options() { return static_cast<ResourceOptions>(Settings().m_Options); }
  static void SetOptions(ResourceOptions options);

 private:
  std::string m_AtlasPath;
  bool m_DownloadHeaderGzip = false;
  bool m_EditorModeReloadShader = false;
  int m_Options = 0;
};

// One user's settings, in the writable area. Both accessors throw outside the editor.
class ResourceUserSettings {
 public:
  static void Describe(TypeRegistry& types);
  static SettingsProvider& Provider();

  // Whether assets come from the project folder instead of from bundles.
  static bool EditorMode();
  static void SetEditorMode(bool on);

 private:
  bool m_EditorMode = true;
};

}  // namespace tarvex::runtime
