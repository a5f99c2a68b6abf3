/*
 * Drives the resource runtime through simulated frames to pin down two behaviours: when unused
 * assets are unloaded, and how sprite atlases reach those who ask for them by tag. The fixture
 * drops an asset on purpose and then steps one second at a time until the resource component
 * reports a fresh unloading. Atlas requests go through the engine's callback, and the answers
 * collect in one shared vector, so their order and count can be checked. Requests come after
 * Start, and pending loads need Settle before their answers are read.
 */
#include "platform/core/application.h"
#include "platform/graphics/resources/sprite.h"
#include "resource_runtime/config/resource_settings.h"
#include "resource_runtime/loading/loading_test.h"

namespace tarvex::testing {
namespace {

using namespace tarvex::runtime;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

const std::string kCommon = "Assets/ResourcesAssets/GUI/Common.spriteatlas";
const std::string kPicture = "Assets/Icons.png";

class ResourceComponentTest : public LoadingTest {
 protected:
  // A bundle's asset that nobody holds, so that it goes with the engine's next unloading.
  const Object* ReadAndDrop() {
    if (!bundle) {
      BundleWriter writer("loose");
      writer.Add("Assets/a.txt", ToBytes("a"));
      bundle = AssetBundle::LoadFromMemory(writer.Finish());
    }
    return bundle->LoadAsset("Assets/a.txt").Get();
  }
  // The seconds until the next unloading starts.
  static int SecondsToUnloading() {
    // A result of 1 means that the very next step starts an unloading; -1 means that 999 steps
    // passed without one.
    for (int second = 1; second < 1000; ++second) {
      StepFrames(1, 1);
      if (OstResource::Resource()->LastUnloadUnusedAssetsOperationElapseSeconds() == 0) return second;
    }
    return -1;
  }
  // An atlas with one sprite, on a picture in another bundle.
  void AddAtlas(const std::string& path) {
    Add(kPicture, AsText(New<Texture2D>(2, 2)->EncodeToPNG()));
    // The texture link spells out the value of kPicture, so the two have to change together.
    Add(path, R"({"texture": "asset:Assets/Icons.png", "sprites": [{"name": "Coin", "rect": [0, 0, 1, 1]}]})");
  }
  void RequestAtlas(const std::string& tag) {
    SpriteAtlas::AtlasRequested()(tag, [this](Ref<SpriteAtlas> atlas) { received.push_back(atlas); });
  }

  Ref<AssetBundle> bundle;
  std::vector<Ref<SpriteAtlas>> received;
};

TEST_F(ResourceComponentTest, UnusedAssetsAreUnloadedOnScheduleOnRequestAndOnLowMemory) {
  Add("Assets/Held.txt", "held");
  Start();
  const int held = LoadNow("Assets/Held.txt").asset->InstanceId();
  int collections = 0;
  const Action count = [&] { ++collections; };
  ResourceComponent::GarbageCollectionRequested().Add(count);
  // With game time stopped, the waits measured below can only come from unscaled time.
  Clock::SetTimeScale(0);

  const int dropped = ReadAndDrop()->InstanceId();
  EXPECT_EQ(SecondsToUnloading(), 300);
  StepSeconds(10, 1);
  // A new instance id shows that the dropped asset was destroyed and read afresh.
  EXPECT_NE(ReadAndDrop()->InstanceId(), dropped);
  OstResource::Resource()->UnloadUnusedAssets(false);
  // Ten seconds have already passed since the last unloading, so 50 more make 60 for a requested
  // one, against 300 for the scheduled one.
  EXPECT_EQ(SecondsToUnloading(), 50);
  StepFrames(2);
  EXPECT_EQ(collections, 0);

  Application::LowMemory()();
  EXPECT_EQ(SecondsToUnloading(), 1);
  StepFrames(5);
  EXPECT_EQ(collections, 1);
  // The same id as at the start: an asset still in use survived all the unloadings.
  EXPECT_EQ(Load("Assets/Held.txt", true).asset->InstanceId(), held);
}

TEST_F(ResourceComponentTest, AnAtlasIsLoadedByItsTagAndAnswersEachReceiverOnce) {
  AddAtlas(kCommon);
  AddAtlas("Assets/Atlases/Shop.spriteatlas");
  Start();
  RequestAtlas("Common");
  RequestAtlas("Common");
  // Each waiting request counts as a use until it is answered, after which the count is back at 0.
  EXPECT_EQ(Uses(kCommon), 2);
  Settle();
  ASSERT_THAT(received, SizeIs(2));
  EXPECT_EQ(received[0]->Tag(), "Common");
  EXPECT_EQ(Uses(kCommon), 0);
  EXPECT_THAT(OstResource::GetSubAssets<Sprite>(received[0]), ElementsAre(received[0]->GetSprite("Coin")));
  EXPECT_THAT(OstResource::GetSubAssets(received[0], typeid(Object)), IsEmpty());

  RequestAtlas("Common");
  // No Settle comes before this check, because a loaded atlas answers within the request itself.
  EXPECT_THAT(received, ElementsAre(received[0], received[0], received[0])) << "from the cache";
  ReleaseUnused();
  RequestAtlas("Common");
  ResourceSettings::SetAtlasPath("Assets/Atlases");
  RequestAtlas("Shop");
  Settle();
  ASSERT_THAT(received, SizeIs(5));
  // The vector's references don't keep an atlas alive: the first entry turns null once its atlas
  // is destroyed.
  EXPECT_TRUE(!received[0] && received[3] && received[4]) << "a destroyed atlas is loaded again";
}

TEST_F(ResourceComponentTest, AnAtlasThatIsADependencyIsRegisteredEvenWhenItsPictureComesLate) {
  Add("Assets/Panel.asset", Link::To("Assets/Elsewhere/Hud.spriteatlas"));
  AddAtlas("Assets/Elsewhere/Hud.spriteatlas");
  Start(Delivery::OnDemand);
  // Stalling the picture's bundle once lets the atlas finish loading while its texture is still
  // missing.
  Server().Inject({.match = RecordOf(kPicture).ResRemoteName(), .times = 1, .stallAfter = 0});
  const Answer& panel = Load("Assets/Panel.asset");
  const auto atlas = Manager().AssetPool().Peek("assets/elsewhere/hud.spriteatlas");
  ASSERT_TRUE(RunUntil([&] { return atlas->IsLoaded(); }));
  EXPECT_TRUE(atlas->IsDelayCreate());

  Server().ClearFaults();
  Settle();
  RequestAtlas("Hud");
  // The tag alone finds the atlas outside the atlas folder, and it is the same object that the
  // panel links to.
  ASSERT_THAT(received, ElementsAre(panel.asset.As<Link>()->next));
  EXPECT_TRUE(received[0]->GetSprite("Coin")->GetTexture());
}

}  // namespace
}  // namespace tarvex::testing
