/*
 * Checks the framework's core: the module registry, the log, the reference pool, the containers,
 * the serializer and the type and name key. The registry, the log and the pool are reached through
 * static calls and keep their state between calls, so the order of steps inside a test matters,
 * and what a test leaves there can be seen by a later one.
 */
#include "framework/core/framework_log.h"
#include "framework/core/framework_multi_dictionary.h"
#include "framework/core/framework_serializer.h"
#include "framework/core/type_name_pair.h"
#include "framework/resource/resource_manager.h"
#include "platform/reflection/type_registry.h"
#include "platform/scene/transform.h"
#include "support/support.h"
#include "throws.h"

namespace tarvex::framework {
namespace {

using ::testing::ElementsAre;

// Collects one letter for each Update and Shutdown of a Module. Nothing clears it, so a further
// test that updates or shuts down such modules would change what the first test compares.
std::string calls;

template <char kName, int kPriority>
struct Module : FrameworkModule {
  // The registry takes only modules whose type name belongs to ResourceManagerV2, hence the
  // prefix; the letter keeps the names apart.
  static inline const std::string kTypeName = std::string("Tarvex.Managers.ResourceManagerV2.") + kName;
  int Priority() const override { return kPriority; }
  void Update(float, float) override { calls += kName; }
  void Shutdown() override { calls += kName; }
};

// Created as c, b, d, a, the modules run as a (80), b (70), then c before d, which tie at 0 and
// keep their order of creation. Shutdown adds "dcba" to "abcd".
TEST(FrameworkEntry, RunsModulesByPriorityThenCreationAndShutsThemDownInReverse) {
  const auto first = FrameworkEntry::GetModule<Module<'c', 0>>();
  FrameworkEntry::GetModule<Module<'b', 70>>();
  FrameworkEntry::GetModule<Module<'d', 0>>();
  FrameworkEntry::GetModule<Module<'a', 80>>();
  EXPECT_EQ((FrameworkEntry::GetModule<Module<'c', 0>>()), first);

  FrameworkEntry::Update(0, 0);
  FrameworkEntry::Shutdown();
  EXPECT_EQ(calls, "abcddcba");
  // FindModule only looks, so it stays null after the shutdown, while GetModule makes a new
  // module.
  EXPECT_EQ((FrameworkEntry::FindModule<Module<'c', 0>>()), nullptr);
  EXPECT_NE((FrameworkEntry::GetModule<Module<'c', 0>>()), first);
}

// Hides the inherited name, so that the name is the one thing that makes this module unacceptable.
struct Foreign : Module<'f', 0> {
  static constexpr std::string_view kTypeName = "Game.Foreign";
};

TEST(FrameworkEntry, FindsAModuleByItsInterfaceAndRefusesForeignNames) {
  // This must come before the next step: an interface can be asked for only once a module that
  // implements it exists.
  EXPECT_THAT(MessageOf(&FrameworkEntry::GetModule<IResourceManager>),
              ::testing::StartsWith("Can not find ResourceManagerV2"));
  const auto manager = FrameworkEntry::GetModule<ResourceManager>();
  EXPECT_EQ(FrameworkEntry::GetModule<IResourceManager>(), manager);
  EXPECT_EQ(MessageOf(&FrameworkEntry::GetModule<Foreign>),
            "You must get a ResourceManagerV2 module, but 'Game.Foreign' is not.");
}

TEST(FrameworkLog, FormatsOnlyForAHelperAndTheResourceLogAddsItsPrefix) {
  struct Helper : FrameworkLog::ILogHelper {
    void Log(FrameworkLogLevel level, std::string_view message) override {
      lines.push_back(std::to_string(static_cast<int>(level)) + " " + std::string(message));
    }
    std::vector<std::string> lines;
  };
  // One argument cannot fill "{1}", so the absence of an exception shows that nothing is formatted
  // without a helper. It has to run before the helper is set.
  EXPECT_NO_THROW(FrameworkLog::Error("{1}", "too few"));
  const auto helper = std::make_shared<Helper>();
  FrameworkLog::SetLogHelper(helper);
  FrameworkLog::Debug("{0} stays");
  FrameworkLog::Fatal("{0}-{1}", "a", 2);
  Log::Debug("dropped");
  Log::Warning("{0}", 1);
  Log::Info(7);
  // The leading number is the level. A text without arguments keeps its braces, Log::Debug leaves
  // no line, and the prefix comes with the formatted warning but not with the bare value 7.
  EXPECT_THAT(helper->lines, ElementsAre("0 {0} stays", "4 a-2", "2 <color=#3ebff4>[Resource]</color> 1", "1 7"));
}

struct Pooled : IReference {
  // The test sets `value` to 1, so a 0 found later proves that the pool called this.
  void Clear() override { value = 0; }
  int value = 0;
};
struct DerivedPooled : Pooled {};

TEST(ReferencePool, ReusesClearedObjectsOldestFirstAndCountsThem) {
  std::vector<std::shared_ptr<Pooled>> objects;
  for (int i = 0; i < 20; ++i) objects.emplace_back(ReferencePool::Acquire<Pooled>())->value = 1;
  for (const auto& object : objects) ReferencePool::Release(object);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(ReferencePool::Acquire<Pooled>(), objects[i]);
  EXPECT_EQ(objects[0]->value, 0);
  // Of 20 released objects 17 were taken again, so only 3 are left to remove, not 10.
  ReferencePool::Remove<Pooled>(10);
  ReferencePool::Add<Pooled>(2);

  // The 20 first acquisitions each added an object and Add made 2 more, hence 22; 20 and 17
  // acquisitions make 37. The 2 unused ones are those that Add made.
  const ReferencePoolInfo info = ReferencePool::GetAllReferencePoolInfos().at(0);
  EXPECT_THAT((std::array{info.UnusedReferenceCount, info.UsingReferenceCount, info.AcquireReferenceCount,
                          info.ReleaseReferenceCount, info.AddReferenceCount, info.RemoveReferenceCount}),
              ElementsAre(2, 17, 37, 20, 22, 3));
  ReferencePool::ClearAll();
  EXPECT_EQ(ReferencePool::Count(), 0);
}

TEST(ReferencePool, FilesAnObjectUnderItsOwnClassAndCanCatchASecondRelease) {
  const std::shared_ptr<Pooled> derived = ReferencePool::Acquire<DerivedPooled>();
  // The pointer is to Pooled, but the object is filed by its actual class, so the next
  // Acquire<Pooled>() cannot return it.
  ReferencePool::Release(derived);
  EXPECT_NE(ReferencePool::Acquire<Pooled>(), derived);
  ReferencePool::SetEnableStrictCheck(true);
  EXPECT_EQ(MessageOf([&] { ReferencePool::Release(derived); }), "The reference has been released.");
  // The refused release must not have filed the object a second time: it comes out once, and the
  // next acquisition gives another.
  EXPECT_EQ(ReferencePool::Acquire<DerivedPooled>(), derived);
  EXPECT_NE(ReferencePool::Acquire<DerivedPooled>(), derived);
}

std::string Spell(const auto& letters) { return {letters.begin(), letters.end()}; }

TEST(FrameworkLinkedList, ReusesItsNodesAndRefusesStaleOnes) {
  FrameworkLinkedList<char> list;
  list.AddLast('a');
  auto* b = list.AddLast('b');
  list.AddLast('c');
  list.Remove(b);
  // The node of 'b' now lies in the cache and belongs to no list, so removing it again is an
  // error.
  EXPECT_THROW(list.Remove(b), Error);
  // A detached node brings its own storage and leaves the cache alone; the later AddLast('d') is
  // what takes the node of 'b' from it.
  list.AddFirst(FrameworkLinkedList<char>::DetachedNode('z'));
  EXPECT_EQ(list.CachedNodeCount(), 1);
  EXPECT_EQ(list.AddLast('d'), b);
  EXPECT_EQ(Spell(list), "zacd");
  EXPECT_THROW(for (const char letter : list) list.Remove(letter), Error);

  list.Clear();
  // The list owned four nodes, and each ends in the cache, whether the broken loop or Clear() put
  // it there.
  EXPECT_EQ(list.CachedNodeCount(), 4);
  EXPECT_EQ(MessageOf([&] { list.RemoveLast(); }), "Last is invalid.");
}

TEST(FrameworkMultiDictionary, KeepsEachKeysValuesInOrderUntilTheLastOneGoes) {
  FrameworkMultiDictionary<int, char> map;
  for (const auto& [key, value] : {std::pair{1, 'x'}, {2, 'y'}, {1, 'z'}, {1, 'w'}, {2, 'v'}}) map.Add(key, value);
  EXPECT_EQ(Spell(map[1]), "xzw");
  // 'y' is in the dictionary, but under key 2. The next line takes the first and the last value of
  // key 1, which moves both ends of its range.
  EXPECT_FALSE(map.Remove(1, 'y'));
  EXPECT_TRUE(map.Remove(1, 'x') && map.Remove(1, 'w'));
  EXPECT_EQ(Spell(map[1]), "z");
  EXPECT_TRUE(map.Remove(1, 'z'));
  EXPECT_FALSE(map.Contains(1) || map[1].IsValid());
  // A missing key reads as an invalid, empty range, and the final count of 0 shows that reading it
  // adds no key.
  EXPECT_EQ(map[1].Count(), 0);
  EXPECT_EQ(Spell(map[2]), "yv");
  EXPECT_TRUE(map.RemoveAll(2));
  EXPECT_EQ(map.Count(), 0);
}

TEST(FrameworkSerializer, WritesTheHighestVersionAndNamesAMissingOne) {
  struct : FrameworkSerializer<int> {
  } serializer;
  MemoryStream stream;
  EXPECT_EQ(MessageOf([&] { serializer.Serialize(stream, 9); }), "No serialize callback registered.");
  // The stream is still empty, so no version byte can be read and 255 stands in its place.
  EXPECT_EQ(MessageOf([&] { serializer.Deserialize(stream); }), "Deserialize callback '255' is not exist.");
  // The highest version is registered first, so that picking the latest one would be noticed.
  for (const int version : {4, 1}) {
    serializer.RegisterSerializeCallback(
        version, [](Stream& out, const int& value) { return out.WriteValue<char>(value), true; });
  }
  serializer.Serialize(stream, 9);
  EXPECT_EQ(MessageOf([&] { serializer.Serialize(stream, 9, 7); }), "Serialize callback '7' is not exist.");
  // 4 and 9 are the version and value of the good call. The 7 is the version byte of the refused
  // one, written before its callback is looked up.
  EXPECT_THAT(stream.Take(), ElementsAre(4, 9, 7));
}

TEST(TypeNamePair, IsAKeyOfTypeAndName) {
  const ClassInfo* type = TypeRegistry::Instance().FindClass(typeid(Transform));
  const std::unordered_set keys{TypeNamePair(type), TypeNamePair(type, ""), TypeNamePair(type, "a")};
  // The set needs equality and hashing to agree: pairs that are equal but hash differently could
  // count as three keys.
  EXPECT_EQ(keys.size(), 2);
  EXPECT_EQ(TypeNamePair(type, "a").ToString(), type->fullName + ".a");
  EXPECT_THROW(TypeNamePair(nullptr), FrameworkException);
}

}  // namespace
}  // namespace tarvex::framework
