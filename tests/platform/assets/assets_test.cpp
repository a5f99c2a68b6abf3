/*
 * Packs small bundles in memory or in a temporary folder and checks how assets are found, linked,
 * loaded later and let go. Text assets, prefabs, scenes and a tiny linking type serve as content.
 * Several tests keep a Ref past an unload or a shut-down and expect it to read as empty, which is
 * how they see that the object is gone. The log is captured as well, since some failures are told
 * there and others through the request.
 */
#include "platform/assets/asset_bundle.h"
#include "platform/assets/built_in_resources.h"
#include "platform/assets/scene_loader.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/reflection/describe.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The smallest asset that can point at another one, which is enough to build chains and cycles.
struct Link : Object {
  Ref<Object> next;
};

class AssetsTest : public ::testing::Test {
 protected:
  AssetsTest() { TypeRegistry::Instance().Class<Link, Object>("Test.Link").Field("next", &Link::next); }

  // Builds a whole bundle from pairs of path and text, and returns its bytes without opening it.
  static Bytes Pack(std::initializer_list<std::pair<const char*, std::string>> files) {
    BundleWriter writer("bundle");
    for (const auto& [name, text] : files) writer.Add(name, ToBytes(text));
    return writer.Finish();
  }
  // Writes a Link whose next field holds the given reference. The text goes in unescaped, so it
  // must not contain quotes or backslashes.
  static std::string LinkTo(const std::string& reference) {
    return R"({"$type": "Link", "next": ")" + reference + "\"}";
  }

  TempDir folder;
  LogCapture log;
};

// A names B and B names A, each in its own bundle. Both bundles are open before A is loaded, and
// following next twice must lead back to the very same object. The lookups also show that letter
// case, the folder and the extension may differ or be left out.
TEST_F(AssetsTest, ReferencesResolveAcrossBundlesAlsoInACycle) {
  const Bytes second = Pack({{"Assets/B.asset", LinkTo("asset:Assets/A.asset")}});
  const Ref<AssetBundle> a = AssetBundle::LoadFromMemory(Pack({{"Assets/A.asset", LinkTo("asset:Assets/B.asset")}}));
  const Ref<AssetBundle> b = AssetBundle::LoadFromMemory(second);
  const Ref<Link> link = a->LoadAsset("assets/a.asset").As<Link>();
  EXPECT_EQ(link->next.As<Link>()->next, link);
  EXPECT_EQ(link->next, b->LoadAsset("B"));
  EXPECT_THAT(Assets::ListReferences(a->ReadFile("A.asset")), ElementsAre("Assets/B.asset"));

  b->Unload();
  // Unloading the bundle destroyed B, so the link held by A turns empty although A itself lives
  // on.
  EXPECT_FALSE(link->next);
  AssetBundle::LoadFromMemory(second);
  // Once the bundle is open again, loading A anew fills in the link that had gone empty.
  EXPECT_TRUE(a->LoadAsset("A").As<Link>()->next);
  a->Unload();
  EXPECT_FALSE(link);
}

TEST_F(AssetsTest, AMissingAssetIsToldWithTheFileThatNamesIt) {
  const Ref<AssetBundle> a = AssetBundle::LoadFromMemory(Pack({{"Assets/A.asset", LinkTo("asset:Assets/Gone.asset")}}));
  EXPECT_FALSE(a->LoadAsset("A").As<Link>()->next);
  EXPECT_THAT(log.Warnings(), ElementsAre("Assets/A.asset: The asset \"asset:Assets/Gone.asset\" is missing."));
}

// Takes every position once for a flipped bit and once as the length of a cut, the empty file
// included. Each of the two attempts must fail and name the file in the log, hence twice the size.
// The comparison before the loop shows that the order of adding files leaves the bytes alike.
TEST_F(AssetsTest, EveryCutOrChangedByteIsRefusedByName) {
  const Bytes whole = Pack({{"Assets/A.txt", "one"}, {"Assets/B.txt", "two"}});
  EXPECT_EQ(whole, Pack({{"Assets/B.txt", "two"}, {"Assets/A.txt", "one"}}));
  for (std::size_t i = 0; i < whole.size(); ++i) {
    Bytes changed = whole;
    changed[i] ^= 0x40;
    for (const ByteView bytes : {ByteView(changed), ByteView(whole).first(i)}) {
      WriteTestFile(folder / "bad.bundle", AsText(bytes));
      EXPECT_FALSE(AssetBundle::LoadFromFile(folder / "bad.bundle")) << i;
    }
  }
  EXPECT_EQ(log.Count("bad.bundle"), 2 * std::ssize(whole));
}

TEST_F(AssetsTest, RequestsFinishLaterAndMayBeDropped) {
  WriteTestFile(folder / "b", AsText(Pack({{"Assets/A.txt", "one"}, {"Assets/Bad.prefab", R"({"layer": true})"}})));
  // The result is dropped on purpose. The second request for the same file must still finish, and
  // just one bundle may be open in the end.
  AssetBundle::LoadFromFileAsync(folder / "b");
  const auto opening = AssetBundle::LoadFromFileAsync(folder / "b");
  EXPECT_FALSE(opening->IsDone());
  ASSERT_TRUE(RunUntil([&] { return opening->IsDone(); }));
  const auto good = opening->bundle->LoadAssetWithSubAssetsAsync("assets/a.txt");
  const auto bad = opening->bundle->LoadAssetWithSubAssetsAsync("assets/bad.prefab");
  ASSERT_TRUE(RunUntil([&] { return good->IsDone() && bad->IsDone(); }));
  EXPECT_EQ(good->assets.at(0).As<TextAsset>()->Text(), "one");
  EXPECT_TRUE(bad->assets.empty());
  // A failed request carries its error itself and ends with an empty list, so nothing is logged as
  // an error.
  EXPECT_THAT(bad->error, HasSubstr("Assets/Bad.prefab"));
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
  EXPECT_EQ(AssetBundle::Open().size(), 1u);
}

TEST_F(AssetsTest, ScenesAndClonesOutliveTheirBundle) {
  const Ref<AssetBundle> bundle = AssetBundle::LoadFromMemory(
      Pack({{"Assets/Town.scene", R"({"objects": [{"name": "Gate"}]})"}, {"Assets/Cart.prefab", "{}"}}));
  const Ref<SceneObject> cart = Instantiate(bundle->LoadAsset("Cart").As<SceneObject>());
  // The scene is requested while the bundle is open and finished after the unload, so the request
  // must not depend on the bundle any longer.
  const auto loading = SceneLoader::LoadAsync("town", LoadSceneMode::Additive);
  bundle->Unload();
  StepFrames();
  EXPECT_TRUE(loading->IsDone());
  EXPECT_EQ(SceneObject::Find("Gate")->GetScene()->Name(), "Town");

  const auto unloading = SceneManager::UnloadAsync("TOWN");
  StepFrames();
  EXPECT_TRUE(unloading->IsDone());
  EXPECT_FALSE(SceneObject::Find("Gate"));
  EXPECT_EQ(cart->Name(), "Cart(Clone)");
  // The scene is gone by now, so there is nothing to unload and no request comes back.
  EXPECT_FALSE(SceneManager::UnloadAsync("Town"));
}

// Held is kept by the local reference and the inner text by Held's link. Nobody keeps the loose
// text, so the count falls by exactly one.
TEST_F(AssetsTest, BuiltInResourcesAreFreedOnlyWhenNobodyHoldsThem) {
  const std::filesystem::path resources = Application::Settings().packagePath / "Resources";
  WriteTestFile(resources / "Held.asset", LinkTo("builtin:Texts/Inner"));
  WriteTestFile(resources / "Texts/Inner.txt", "inner");
  WriteTestFile(resources / "Loose.txt", "loose");
  WriteTestFile(resources / "../Secret.txt", "secret");
  const Ref<Link> held = BuiltInResources::Load<Link>("Held");
  EXPECT_EQ(BuiltInResources::LoadText("Loose"), "loose");
  // The file exists, but a name that climbs out of the resources folder finds nothing.
  EXPECT_FALSE(BuiltInResources::LoadText("../Secret"));

  const std::size_t objects = Object::Count();
  Assets::UnloadUnused();
  StepFrames();
  EXPECT_EQ(Object::Count(), objects - 1);
  EXPECT_EQ(held, BuiltInResources::Load<Link>("Held"));
  EXPECT_EQ(held->next, BuiltInResources::Load<TextAsset>("Texts/Inner"));
}

TEST_F(AssetsTest, EveryShutDownDropsTheBuiltInResourcesAndClosesTheBundles) {
  WriteTestFile(Application::Settings().packagePath / "Resources/Loose.txt", "loose");
  const Bytes packed = Pack({{"Assets/A.asset", R"({"$type": "Link"})"}});
  // What outlives a shut-down would keep the device objects of a closed device.
  for (int run = 0; run < 3; ++run) {
    const Ref<TextAsset> text = BuiltInResources::Load<TextAsset>("Loose");
    const Ref<AssetBundle> bundle = AssetBundle::LoadFromMemory(packed);
    ASSERT_TRUE(text && bundle);
    FrameLoop::Shutdown();
    EXPECT_FALSE(text) << "after shut-down " << run + 1;
    EXPECT_FALSE(bundle) << "after shut-down " << run + 1;
  }
}

}  // namespace
}  // namespace tarvex::testing
