/*
 * Writes settings files into the package and user folders, then checks what the configuration
 * classes answer before and after version data arrives, after changes in memory, and after a
 * reload. The classes are reached through static accessors, so the order of steps matters: a file
 * must be in place before the call that first reads it, and the play and editor flags decide
 * whether reading or saving is possible.
 */
#include "framework/core/framework_exception.h"
#include "platform/core/application.h"
#include "platform/io/file.h"
#include "platform/reflection/type_registry.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/config/app_config.h"
#include "resource_runtime/config/resource_settings.h"
#include "resource_runtime/config/settings_provider.h"
#include "resource_runtime/register_types.h"
#include "support/support.h"

namespace tarvex::runtime {
namespace {

using namespace tarvex::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override { TypeRegistry::Instance().Include(&RegisterTypes); }
  static void Ship(const std::string& name, std::string_view text) {
    WriteTestFile(Application::Settings().packagePath / "Resources" / name, text);
  }
};

TEST_F(ConfigurationTest, AnswersFollowTheVersionInformation) {
  // No file is there yet. The failure is not remembered: once the file is shipped, the next call
  // succeeds.
  EXPECT_THROW(S_AppConfig::Instance(), Error);
  Ship("appConfig.json", R"({"localAppVer": "1.0.10", "localResVer": "3.0", "serverListUrl": "shipped",
                             "publishArea": "Internal", "unknown": 1})");
  // The file does not mention isLog, so this is its default; the unknown key is ignored.
  EXPECT_TRUE(S_AppConfig::Instance()->isLog);
  EXPECT_TRUE(S_AppConfig::IsOversea());
  EXPECT_EQ(S_VersionInfo::GetCurResVer(), "3.0");
  EXPECT_EQ(S_VersionInfo::GetServerListUrl(), "shipped");
  // The mode depends on the announced version, so asking before InitVersionInfo throws.
  EXPECT_THROW(S_AppConfig::IsPackageMode(), MissingReferenceError);

  const auto announce = [](const std::string& app_version) {
    return S_VersionInfo::InitVersionInfo(R"({"remoteResVer": "3.12", "serverListUrl": "live",
        "tiShenServerUrl": "review", "remoteAppVer": ")" +
                                          app_version + "\"}");
  };
  // The shipped app is 1.0.10. An announced 1.0.9, lower by number though higher as text, selects
  // tiShenServerUrl and package mode; an equal version selects serverListUrl.
  ASSERT_TRUE(announce("1.0.9"));
  EXPECT_EQ(S_VersionInfo::GetServerListUrl(), "review");
  EXPECT_TRUE(S_AppConfig::IsPackageMode());
  ASSERT_TRUE(announce("1.0.10"));
  EXPECT_EQ(S_VersionInfo::GetServerListUrl(), "live");
  EXPECT_FALSE(S_AppConfig::IsPackageMode());

  // Blank text is refused with false and malformed text with an exception. Neither replaces the
  // data already held, so the version stays 3.12.
  EXPECT_FALSE(S_VersionInfo::InitVersionInfo(" "));
  EXPECT_THROW(S_VersionInfo::InitVersionInfo("<html>"), FormatError);
  EXPECT_EQ(S_VersionInfo::GetCurResVer(), "3.12");
  EXPECT_EQ(S_VersionInfo::Instance()->diskBuffSize, 20);
}

TEST_F(ConfigurationTest, ProjectSettingsShipWithThePackageAndChangeInMemory) {
  Ship("ProjectSettings/Packages/com.tarvex.managers.resourcemanagment2/Settings.json",
       R"({"atlasPath": "Assets/Atlases", "options": 1})");
  EXPECT_EQ(ResourceSettings::AtlasPath(), "Assets/Atlases");
  EXPECT_EQ(ResourceSettings::Options(), ResourceSettings::ResourceOptions::AutoGCStackTrace);

  std::vector<std::string> changes;
  ResourceSettings::Provider().PropertyChanged.Add([&](const std::string& name) { changes.push_back(name); });
  // The path already has this value, so no change is announced; only the next setter reports one.
  ResourceSettings::SetAtlasPath("Assets/Atlases");
  ResourceSettings::SetDownloadRequestHeaderGzip(true);
  EXPECT_THAT(changes, ElementsAre("DownloadRequestHeaderGzip"));
  EXPECT_TRUE(ResourceSettings::DownloadRequestHeaderGzip());

  const LogCapture log;
  // While playing, Save only warns. Load then reads the shipped file again, and the gzip flag set
  // in memory is lost.
  ResourceSettings::Provider().Save();
  EXPECT_THAT(log.Warnings(), ElementsAre(HasSubstr("is playing, runtime settings can't save [Tarvex.")));
  ResourceSettings::Provider().Load();
  EXPECT_FALSE(ResourceSettings::DownloadRequestHeaderGzip());
}

TEST_F(ConfigurationTest, UserSettingsAreForTheEditorAndSurviveADamagedFile) {
  ApplicationSettings& application = Application::Settings();
  EXPECT_THROW(ResourceUserSettings::EditorMode(), framework::FrameworkException);
  EXPECT_FALSE(BaseComponent::EditorResourceMode());

  const std::string path =
      application.persistentDataPath / "UserSettings/Packages/com.tarvex.managers.resourcemanagment2/Settings.json";
  WriteTestFile(path, "{broken");
  application.isEditor = true;
  const LogCapture log;
  EXPECT_TRUE(BaseComponent::EditorResourceMode());
  // The damaged file costs one logged error, and the mode falls back to its default, true.
  EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("load file <" + path + ">")));

  // Settings are not saved during play, so play stops for the change. The reload then has to find
  // false on disk, since the default would give true.
  application.isPlaying = false;
  ResourceUserSettings::SetEditorMode(false);
  application.isPlaying = true;
  ResourceUserSettings::Provider().Load();
  EXPECT_FALSE(BaseComponent::EditorResourceMode()) << ReadTestFile(path);
}

}  // namespace
}  // namespace tarvex::runtime
