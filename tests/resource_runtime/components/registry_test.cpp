/*
 * Builds the resource framework's components, by hand, through a fixture or from a boot scene, and
 * checks how they register, find their helpers, restart and serve assets in the editor. Components
 * enter a registry shared by the whole process, and ResourceV2Entry and OstResource look them up
 * there, so a test that needs a second set must shut the first down and step frames. Much of the
 * outcome is read from the captured log, because several failures are only reported there. The
 * last tests cover small path, transform and text helpers.
 */
#include "framework/extensions/engine_extension.h"
#include "platform/assets/scene_loader.h"
#include "platform/core/application.h"
#include "platform/reflection/type_registry.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/download_component.h"
#include "resource_runtime/config/resource_settings.h"
#include "resource_runtime/config/settings_provider.h"
#include "resource_runtime/editor/editor_resource_component.h"
#include "resource_runtime/fixture/resource_fixture.h"
#include "resource_runtime/register_types.h"

namespace tarvex::runtime {
namespace {

using namespace tarvex::framework;
using namespace tarvex::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class RegistryTest : public ::testing::Test {
 protected:
  // Components and helpers are looked up by class name, which works only for registered types.
  void SetUp() override { TypeRegistry::Instance().Include(&runtime::RegisterTypes); }

  LogCapture log;
};

TEST_F(RegistryTest, KeepsTheFirstComponentOfEachExactClass) {
  ResourceFixture::CreateComponents();
  SceneObject::Create("Second")->AddComponent<DownloadComponent>();
  // The second component is reported and left out, so both ways of asking below still give the
  // first.
  EXPECT_THAT(
      log.Errors(),
      ElementsAre(HasSubstr("'Tarvex.Managers.ResourceManagerV2.Runtime.DownloadComponent' is already exist.")));
  EXPECT_EQ(ResourceV2Entry::GetComponent<DownloadComponent>(), ResourceV2Entry::Download());
  EXPECT_EQ(ResourceV2Entry::GetComponent("ResourceComponent"), OstResource::Resource());
  EXPECT_EQ(ResourceV2Entry::GetComponent("Tarvex.Managers.ResourceManagerV2.Runtime.ResourceComponent"),
            OstResource::Resource());
  // Every registered component derives from this base, yet a lookup by the base finds none: the
  // class must match exactly.
  EXPECT_FALSE(ResourceV2Entry::GetComponent<FrameworkComponent>());
}

TEST_F(RegistryTest, ARestartBuildsTheFrameworkAnewFromTheBootScene) {
  const TempDir folder;
  WriteTestFile(folder / "Boot.scene", R"({"objects": [{"name": "Resources", "components": [
      {"$type": "BaseComponent", "m_ZipHelperTypeName": "Tarvex.Managers.ResourceManagerV2.Runtime.ZipHelper"},
      {"$type": "EditorResourceComponent"}, {"$type": "ResourceHelper", "$id": "helper"},
      {"$type": "ResourceComponent", "m_ResourceHelper": "#helper", "m_LoadResourceAgentHelperCount": 2,
       "m_AssetCapacity": 7, "m_ReadWritePathType": "TemporaryCache"}]}]})");
  SceneLoader::SetBuildScenes({folder / "Boot.scene"});
  SceneLoader::LoadBuildScene(0);
  // Gives the scene's components time to load and start before Initialize uses them.
  StepFrames(2);
  OstResource::Initialize();
  const auto first = OstResource::Resource()->ResourceManager();
  // Set by hand so that the false expected after the restart shows a real reset.
  first->SetInitializated(true);
  EXPECT_EQ(first->AssetCapacity(), 7);
  EXPECT_EQ(first->ReadWritePath(), Application::Settings().cachePath);
  EXPECT_FALSE(ResourceV2Entry::Base()->EditorResourceHelper()) << "a player build";

  ResourceV2Entry::Shutdown(ShutdownType::Restart);
  // Right after the shutdown the registry is already empty, but OstResource still holds its old
  // component. Only the frames stepped below bring in the new scene, and Initialize then picks up
  // the new component.
  EXPECT_FALSE(ResourceV2Entry::GetComponent<ResourceComponent>());
  EXPECT_TRUE(OstResource::Resource());
  EXPECT_FALSE(OstResource::Initializated());
  StepFrames(3);
  OstResource::Initialize();
  EXPECT_NE(OstResource::Resource()->ResourceManager(), first);
  // The count comes from the scene file, which shows that its values were applied again.
  EXPECT_EQ(OstResource::Resource()->LoadTotalAgentCount(), 2);
  EXPECT_THAT(log.Errors(), IsEmpty());

  ResourceV2Entry::Shutdown(ShutdownType::Quit);
  EXPECT_EQ(Application::QuitStatus(), 0);
}

TEST_F(RegistryTest, ABadLogHelperNameThrowsAndABadZipHelperNameOnlyLogs) {
  SceneObject::Create("First")->AddComponent<BaseComponent>("Nobody", "");
  // The failure does not leave AddComponent; it arrives in the log as an error. The empty zip
  // helper name adds no error of its own.
  EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("Can not find log helper type 'Nobody'.")));
  // Without this shutdown the second BaseComponent would be turned away as a duplicate, and
  // without the Clear below the first error would still be counted.
  ResourceV2Entry::Shutdown(ShutdownType::None);
  StepFrames();
  log.Clear();

  SceneObject::Create("Second")->AddComponent<BaseComponent>();
  EXPECT_THAT(log.Errors(), ElementsAre("<color=#3ebff4>[Resource]</color> Can not find Zip helper type "
                                        "'Tarvex.Managers.ResourceManagerV2.Runtime.DefaultZipHelper'."));
  // The missing zip helper did not stop the setup: fatal messages still throw.
  EXPECT_THROW(Log::Fatal("stop"), FrameworkException);
}

TEST_F(RegistryTest, HelpersAreMadeByNameReusedOrCloned) {
  ResourceFixture::CreateComponents();
  const auto custom = SceneObject::Create("Custom")->AddComponent<ResourceHelper>();
  // With an empty name the custom helper is used: index 0, the default, returns the object itself,
  // and index 1 returns a copy, so that several agents do not share one helper.
  EXPECT_EQ(Helper::CreateHelper("", custom), custom);
  const auto clone = Helper::CreateHelper("", custom, 1);
  EXPECT_TRUE(clone && clone != custom);
  const Ref<ResourceHelper> none;
  EXPECT_TRUE(Helper::CreateHelper("ResourceHelper", none));
  // These fail for different reasons: no name and no custom helper, an unknown name, and a known
  // class that is not a ResourceHelper.
  for (const char* name : {"", "Nobody", "DownloadComponent"}) {
    EXPECT_THROW(Helper::CreateHelper(name, none), FrameworkException) << name;
  }
}

TEST_F(RegistryTest, TheEditorModeServesTheProjectFolder) {
  const TempDir folder;
  // Asset names start with "Assets/" and are resolved from the parent of this folder. That
  // parent's name also ends in "Assets", so only the last path part may be removed.
  Application::Settings().dataPath = folder / "MyAssets/Assets";
  Application::Settings().isEditor = true;
  // The user settings of an earlier test in this process, read from its own folder, go.
  ResourceUserSettings::Provider().Load();
  WriteTestFile(folder / "MyAssets/Assets/a.bytes", "abc");
  const auto root = SceneObject::Create("Resources");
  root->AddComponent<BaseComponent>(BaseComponent::kLogHelperTypeName, "");
  root->AddComponent<EditorResourceComponent>();
  root->AddComponent<ResourceComponent>();
  StepFrames();
  OstResource::Initialize();
  // In editor mode there is no resource manager; the calls below are answered from the project
  // folder.
  EXPECT_EQ(OstResource::Resource()->ResourceManager(), nullptr);

  EXPECT_EQ(OstResource::HasAsset("Assets/a.bytes"), HasAssetResult::AssetOnDisk);
  EXPECT_EQ(OstResource::GetBinaryLength("Assets/a.bytes"), 3);
  std::optional<Bytes> read;
  OstResource::LoadBinary("Assets/a.bytes",
                          [&](const auto&, auto, const std::optional<Bytes>& bytes) { read = bytes; });
  // No frame is stepped before this check, so the callback must have run inside LoadBinary.
  EXPECT_EQ(read, ToBytes("abc"));
  EXPECT_THROW(OstResource::LoadBinaryFromFileSystem("Assets/a.bytes"), Error);

  std::vector<LoadResourceStatus> results;
  const LoadAssetCallback note = [&](const auto&, LoadResourceStatus status, const auto&) {
    results.push_back(status);
  };
  for (const char* name : {"Assets/a.png", "Assets/b.png", "Elsewhere/c.png"})
    OstResource::Resource()->LoadAsset(name, note);
  // Only the name outside "Assets/" fails at once. The other two wait in a queue and finish one
  // per frame, giving two results after the first step and three after the second.
  EXPECT_THAT(results, ElementsAre(LoadResourceStatus::NotExist));
  StepFrames();
  EXPECT_EQ(results.size(), 2u) << "one load a frame";
  // Lets the last queued load finish, so its result cannot land among those of the scene below.
  StepFrames();

  results.clear();
  OstResource::LoadScene("Assets/Nowhere.scene", note);
  StepFrames(3);
  EXPECT_THAT(results, ElementsAre(LoadResourceStatus::AssetError));
}

TEST(SceneUtility, StripsFolderAndExtension) {
  // Only the last extension is removed, a leading dot does not start one, and a path without a
  // file name gives no result.
  const std::pair<const char*, std::optional<std::string>> cases[] = {{"Assets/Scenes/World.x.scene", "World.x"},
                                                                      {"World", "World"},
                                                                      {"Assets/.scene", ".scene"},
                                                                      {"Assets/Scenes/", std::nullopt},
                                                                      {"", std::nullopt}};
  for (const auto& [path, name] : cases) EXPECT_EQ(SceneUtility::GetSceneName(path), name) << path;
}

TEST(EngineExtension, WorksInTheGroundPlaneAndBelowInactiveChildren) {
  const auto parent = SceneObject::Create("Parent");
  const auto child = SceneObject::Create("Child", &parent->GetTransform());
  child->SetActive(false);
  EngineExtension::SetLayerRecursively(*parent, 5);
  EXPECT_EQ(child->Layer(), 5);

  Transform& transform = child->GetTransform();
  parent->GetTransform().SetPosition({1, 2, 3});
  EngineExtension::AddPosition<EngineExtension::Z>(transform, 4);
  EngineExtension::SetPosition<EngineExtension::X>(transform, 0);
  // The child starts at the parent's (1, 2, 3). Adding 4 to z and setting x to 0 gives (0, 2, 7)
  // in the world, which is (-1, 0, 4) relative to the parent.
  EXPECT_EQ(transform.LocalPosition(), Vector3(-1, 0, 4));
  // In the ground plane the child stands at (0, 7). The first target lies along x; the second is
  // the child's own place, gives no direction, and must leave the rotation as it was.
  for (const Vector2& target : {Vector2(9, 7), Vector2(0, 7)}) {
    EngineExtension::LookAt2D(transform, target);
    EXPECT_LT(glm::distance(transform.Forward(), kRight), 1e-5f);
  }
}

TEST(StringExtension, ReadLineSkipsEmptyLines) {
  const std::string_view text = "a\r\n\r\nb\rc\n\n";
  std::vector<std::pair<std::string, int>> lines;
  int position = 0;
  while (const auto line = StringExtension::ReadLine(text, position)) lines.emplace_back(*line, position);
  // Each number is the offset just past the line's ending: "\r\n" after a counts as one ending, so
  // 3. The empty line is skipped, b ends at 7 and c at 9, and the final "\n" yields nothing.
  EXPECT_THAT(lines, ElementsAre(std::pair("a", 3), std::pair("b", 7), std::pair("c", 9)));
  EXPECT_EQ(StringExtension::ReadLine(text, position = -1), std::nullopt);
}

}  // namespace
}  // namespace tarvex::runtime
