/*
 * Tests the pool with an object that writes its name to a list when it is released, so that both
 * the choice and the order can be compared. Time moves through Pass, which steps the frame clock
 * and the pool by the same amount.
 */
#include "framework/object_pool/object_pool.h"

#include "framework/core/framework_log.h"
#include "platform/assets/importer.h"
#include "resource_runtime/components/base_component.h"
#include "support/support.h"

namespace tarvex::framework {
namespace {

using namespace tarvex::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct Thing final : ObjectBase {
  std::span<const ObjectLink> GetDependencyAssets() const override { return needs; }
  std::span<const ObjectLink> GetBeDependencyResources() const override { return neededBy; }
  // An exclamation mark after the name tells a release by shutdown from an ordinary one.
  void Release(bool is_shutdown) override { released->push_back(Name() + (is_shutdown ? "!" : "")); }

  std::vector<ObjectLink> needs, neededBy;
  std::vector<std::string>* released = nullptr;
};

class ObjectPoolTest : public ::testing::Test {
 protected:
  // A spawned object starts with one use. One without a target stands for an object that is still
  // loading.
  std::shared_ptr<Thing> Add(ObjectPool<Thing>& into, const std::string& name, bool spawned, bool has_target = true) {
    const auto thing = std::make_shared<Thing>();
    thing->Initialize(name);
    thing->released = &released;
    if (has_target) thing->SetTarget(New<TextAsset>(Bytes()));
    into.Register(thing, spawned);
    return thing;
  }
  void Pass(float seconds) {
    StepFrames(1, seconds);
    pool.Update(0, seconds);
  }

  std::vector<std::string> released;
  ObjectPool<Thing> pool{true};
};

// Four objects differ in one thing each: idle is free, busy has a use, locked is locked, and
// needed is free but serves busy.
TEST_F(ObjectPoolTest, ByDefaultOnlyReleaseAllUnusedReleases) {
  Add(pool, "idle", false);
  Add(pool, "busy", true);
  pool.SetLocked(Add(pool, "locked", false), true);
  Add(pool, "needed", false)->neededBy.emplace_back(*pool.Peek("busy"));
  // Even a very long time releases nothing, since nothing expires until an expire time is set.
  Pass(1e6);
  pool.Release(true);
  EXPECT_THAT(released, IsEmpty());

  pool.ReleaseAllUnused();
  EXPECT_THAT(released, ElementsAre("idle"));
  pool.Unspawn("busy");
  pool.ReleaseAllUnused();
  // Once busy has no use, needed follows it in the same call, after the object that needed it.
  EXPECT_THAT(released, ElementsAre("idle", "busy", "needed"));
}

TEST_F(ObjectPoolTest, TheTimerReleasesExpiredObjectsOfAFullPool) {
  pool.SetAutoReleaseInterval(10);
  pool.SetExpireTime(15);
  pool.SetCapacity(3);
  Add(pool, "old", false);
  Add(pool, "touched", false);
  // Both have been idle for 20 seconds, longer than the 15 allowed, but two objects do not fill a
  // pool of three.
  Pass(20);
  EXPECT_THAT(released, IsEmpty()) << "below the capacity";

  // With the smallest time as its last use the scene has expired from the start, and the use that
  // follows must not change that.
  Add(pool, "scene", false)->SetLastUseTime(ObjectBase::kSmallestTime);
  for (const char* name : {"touched", "scene"}) {
    pool.Spawn(name);
    pool.Unspawn(name);
  }
  Pass(9);
  EXPECT_THAT(released, IsEmpty()) << "before the interval";
  // At 30 seconds the interval of 10 is over and the pool is full. Old has been idle for 30
  // seconds and touched for only 10, so touched stays; the scene goes first, having the earliest
  // last use.
  Pass(1);
  EXPECT_THAT(released, ElementsAre("scene", "old"));

  // Touched has now expired too, but one object is below the capacity, so the timer leaves it to
  // the forced Release.
  Pass(10);
  EXPECT_EQ(pool.Count(), 1);
  pool.Release(true);
  EXPECT_EQ(pool.Count(), 0);
  pool.SetExpireTime(-5);
  EXPECT_EQ(pool.ExpireTime(), 0);
}

TEST_F(ObjectPoolTest, CountsUsesAndTakesThemFromDependenciesToo) {
  FrameworkLog::SetLogHelper(std::make_shared<runtime::DefaultLogHelper>());
  const LogCapture log;
  Add(pool, "a", true)->needs.emplace_back(*Add(pool, "b", true));
  EXPECT_EQ(pool.Spawn("b"), pool.Peek("b"));
  // B had its own use and one from Spawn. Unspawning a takes one from each, which leaves a with 0
  // and b with 1.
  pool.Unspawn("a");
  EXPECT_EQ(pool.GetObject("a")->SpawnCount(), 0);
  EXPECT_EQ(pool.GetObject("b")->SpawnCount(), 1);

  pool.Unspawn("a");
  EXPECT_EQ(pool.GetObject("a")->SpawnCount(), -1);
  EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("Object 'a' spawn count is less than 0.")));
}

TEST_F(ObjectPoolTest, NamesakesAreSpawnedAndReleasedInOrder) {
  ObjectPool<Thing> exclusive(false);
  const auto first = Add(exclusive, "x", true);
  const auto second = Add(exclusive, "x", false, false);
  // Two objects share the name, but they count as one.
  EXPECT_EQ(exclusive.Count(), 1);
  exclusive.ReleaseAllUnused();
  EXPECT_THAT(released, IsEmpty()) << "the second waits behind the first";
  // The first is in use and this pool allows one user for each object, so the second is handed
  // out, and after that none is free.
  EXPECT_EQ(exclusive.Spawn("x"), second);
  EXPECT_FALSE(exclusive.CanSpawn("x"));

  const ObjectLink link(*first);
  // The target is taken before the release, to ask for it afterwards: Peek then answers null,
  // while SetLocked throws.
  const Ref<Object> target = first->Target();
  exclusive.ReleaseObject(first);
  EXPECT_TRUE(link.IsStale());
  EXPECT_EQ(exclusive.Peek(target), nullptr);
  EXPECT_EQ(exclusive.Peek("x"), second);
  EXPECT_THROW(exclusive.SetLocked(target, true), FrameworkException);
}

TEST_F(ObjectPoolTest, ShutdownReleasesWhatHasATargetEvenInUse) {
  Add(pool, "loaded", true);
  Add(pool, "loading", true, false);
  pool.Shutdown();
  // The object without a target is dropped too, but its Release is not called, as it has nothing
  // to give back.
  EXPECT_THAT(released, ElementsAre("loaded!"));
  EXPECT_EQ(pool.Count(), 0);
}

}  // namespace
}  // namespace tarvex::framework
