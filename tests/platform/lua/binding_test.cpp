#include <thread>

#include "platform/lua/lua_beat.h"
#include "platform/reflection/describe.h"
#include "platform/scene/scene_object.h"
#include "support/count_allocations.h"
#include "support/script.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

enum class Mood { Calm = 1, Angry = 4 };

struct Purse {
  static inline int alive = 0;
  Purse() { ++alive; }
  explicit Purse(int amount) : coins(amount) { ++alive; }
  Purse(const Purse& other) : coins(other.coins) { ++alive; }
  Purse& operator=(const Purse&) = default;
  ~Purse() { --alive; }
  int coins = 0;
};

// A small record with a method that changes it and takes what the plain call form cannot.
struct Spot {
  int x = 0;
};

struct Hero : Component {
  static inline int level = 1;
  std::uint64_t id = 0;
  Mood mood = Mood::Calm;
  int secret = 0;
  std::optional<std::string> title;
  std::shared_ptr<Purse> purse;
  std::shared_ptr<Spot> spot = std::make_shared<Spot>();
  std::shared_ptr<std::vector<int>> marks = std::make_shared<std::vector<int>>();
  std::map<std::string, std::vector<int>> bags;
  Any anything;
  LuaTable notes;
  Callback<int(int)> bonus;
  Event<int, const std::string&> OnHit;
  Event<Hero&, const std::shared_ptr<Purse>&> OnLoot;
};

// Described in two steps: the base only after scripts have met an instance.
struct Elder : Component {
  int age = 0;
};
struct Junior : Elder {
  int grade = 0;
};

// Met by scripts before they are described at all: an object, a record that native code shares, and a small record.
struct Scout : Component {
  int rank = 0;
};
struct Scroll {
  std::string text = "old";
};
struct Token {
  int n = 0;
};

// Given further forms of their methods and constructors after scripts have called the first.
struct Chest : Component {
  int count = 0;
};
struct Crate : Chest {};
struct Sack {
  int coins = 0;
};
// Describes further forms of its methods and constructors from inside their calls.
struct Forge : Component {
  double heat = 0;
};
struct Ingot {
  int weight = 0;
};

// Given their first operators only after scripts have met them: an object, one derived from it, and a small record.
struct Coin : Component {
  int value = 0;
};
struct GoldCoin : Coin {};
struct Gem {
  int carats = 0;
};
// A base given operators after scripts have met it, and a class derived from it with forms of some of its own.
struct Drum : Component {};
struct WarDrum : Drum {};

// Equal by rank, as its operator says.
struct Rival : Component {
  int rank = 0;
};

// Compared equal, whichever they are; native code hands them out one at a time.
struct Peer : Component {
  static inline std::vector<Ref<Peer>> made;
};

// Purses that native code keeps and hands out one at a time.
struct Bank {
  static inline std::vector<std::shared_ptr<Purse>> purses;
};

// A record too large to be small, with two bases: the second starts past the first.
struct Label {
  std::string text = "label";
};
struct Badge {
  std::string mark = "badges";
};
struct Banner : Label, Badge {
  std::string motto = "banner";
};

struct Tools {};
struct FirstTwin {};
struct SecondTwin {};

void RegisterTypes(TypeRegistry& types) {
  types.Enum<Mood>("Game.Hero.Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
  types.Class<Purse>("Game.Purse").Constructor<int>().Field("coins", &Purse::coins);
  types.Class<FirstTwin>("Game.North.Twin").Constant("Side", "north");
  types.Class<SecondTwin>("Game.South.Twin");
  types.Class<Hero, Component>("Game.Hero")
      .StaticField("level", &Hero::level)
      .Field("id", &Hero::id)
      .Field("mood", &Hero::mood)
      .Field("secret", &Hero::secret)
      .NotScriptable()
      .Field("title", &Hero::title)
      .Property("purse", &Hero::purse)
      .Field("spot", &Hero::spot)
      .Property("marks", &Hero::marks)
      .Property("bags", &Hero::bags)
      .Property("anything", &Hero::anything)
      .Property("notes", &Hero::notes)
      .Property("bonus", &Hero::bonus)
      .Property("pin", nullptr, [](Hero& hero, int pin) { hero.secret = pin; })
      // Longer than the texts that Lua keeps one string of.
      .Property("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxId", &Hero::id)
      .Event("OnHit", &Hero::OnHit)
      .Event("OnLoot", &Hero::OnLoot)
      .Method(
          "Hit", [](Hero& hero, int damage, const std::string& by) { hero.OnHit(damage, by); }, Default("nobody"))
      .Method("Score",
              [](const Hero& hero, int points, float scale, bool twice, Mood mood, const std::string& by) {
                return (static_cast<double>(hero.id) + points) * scale * (twice ? 2 : 1) + static_cast<int>(mood) +
                       static_cast<double>(by.size());
              })
      .Method("IsCalm", [](const Hero& hero) { return hero.mood == Mood::Calm; })
      .Method("Scaled",
              [](const Hero& hero, double by, float plus) { return static_cast<double>(hero.id) * by + plus; })
      .Method("Tally", [](Hero& hero, std::int64_t step) { return hero.id += static_cast<std::uint64_t>(step); });
  types.Class<Spot>("Game.Spot").Field("x", &Spot::x).Method("Shift", [](Spot& spot, const std::vector<int>& steps) {
    for (const int step : steps) spot.x += step;
  });
  types.Class<Bank>("Game.Bank").StaticMethod("Purse", [](int i) {
    return Bank::purses.at(static_cast<std::size_t>(i));
  });
  types.Class<Label>("Game.Label").Field("text", &Label::text);
  types.Class<Badge>("Game.Badge").Field("mark", &Badge::mark);
  types.Class<Banner, Label, Badge>("Game.Banner")
      .Field("motto", &Banner::motto)
      .StaticMethod("TextSize", [](const Label& label) { return static_cast<int>(label.text.size()); })
      .StaticMethod("MarkSize", [](const Badge& badge) { return static_cast<int>(badge.mark.size()); });
  types.Class<Tools>("Game.Tools")
      .StaticMethod("Which", [](const Any&) { return "any"; })
      .StaticMethod("Which", [](float) { return "float"; })
      .StaticMethod("Which", [](int) { return "int"; })
      .StaticMethod("Which", [](std::int64_t) { return "long"; })
      .StaticMethod("Which", [](const Vector3&) { return "vector3"; })
      .StaticMethod("Which", [](const Vector2&) { return "vector2"; })
      .StaticMethod("Which", [](const std::vector<std::string>&) { return "texts"; })
      .StaticMethod("Which", [](Component&) { return "component"; })
      .StaticMethod("Which", [](Hero&) { return "hero"; })
      .StaticMethod("Which", [](const Action&) { return "action0"; })
      .StaticMethod("Which", [](const Callback<void(Any)>&) { return "action1"; })
      .StaticMethod(
          "Which", [](int, bool, int) { return "defaulted"; }, Default(0))
      .StaticMethod(
          "Divide", [](int& value, int& rest, int by) { return rest = value % by, value /= by, rest == 0; }, Out(1))
      .StaticMethod(
          "Count", [](const std::string&, const std::vector<int>& rest) { return rest.size(); }, Variadic())
      .StaticMethod("Doubler", [] { return Callback<int(int)>([](int x) { return 2 * x; }); })
      .StaticMethod("Call", [](Purse, const Action& action) { action(); })
      .StaticMethod("Reach", [](const Ray& ray) { return ray.origin.x + ray.direction.z; });
}

class Binding : public ::testing::Test {
 protected:
  Binding() { script.Set("hero", hero); }

  Script script{&RegisterTypes};
  Ref<Hero> hero = SceneObject::Create("Ada")->AddComponent<Hero>();
};

TEST_F(Binding, TypesAreFoundByFullAndShortName) {
  script.Run(R"(
    assert(Native.Hero == Native.Game.Hero and Native.Hero == Native['Game.Hero'])
    assert(Native.Mood.Angry == 4 and Native.Hero.Mood == Native.Mood)
    assert(Native.Game.North.Twin.Side == 'north' and Native.Engine.Vector3 and Native.Nothing == nil)
    Native.Hero.level = Native.Hero.level + 4)");
  EXPECT_EQ(Hero::level, 5);
  EXPECT_THAT(script.ErrorOf("return Native.Twin"), HasSubstr("Game.North.Twin, Game.South.Twin"));
}

// A class may go on being described while scripts hold its instances; what is described later, for the class or
// for a base, serves those instances on its first read as on its first write.
TEST_F(Binding, MembersDescribedAfterAnInstanceCrossedServeIt) {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Class<Junior, Elder>("Game.Junior").Field("grade", &Junior::grade).Method("Grade", [](const Junior& self) {
    return self.grade;
  });
  const Ref<Junior> junior = SceneObject::Create("Bo")->AddComponent<Junior>();
  junior->age = 7;
  script.Set("junior", junior);
  // Its methods in heavy use, so that it is served through its own table of them.
  script.Run("for i = 1, 8 do junior:Grade() end");
  script.Run("assert(junior.grade == 0 and junior.age == nil and junior.Promote == nil)");
  types.Class<Elder, Component>("Game.Elder").Field("age", &Elder::age);
  types.Class<Junior, Elder>("Game.Junior").Method("Promote", [](Junior& self) { ++self.grade; });
  script.Run("assert(junior.age == 7) junior:Promote() assert(junior.grade == 1 and junior:Grade() == 1)");
}

// A class described after scripts have met its values serves them as one described from the start: values pushed
// before and after, an object served through its own tables meanwhile, a shared record and a small record, which is
// then made in its own userdata.
TEST_F(Binding, AClassDescribedAfterScriptsMetItsValuesServesThem) {
  const auto scout = [](int rank) {
    const Ref<Scout> made = SceneObject::Create("Scout")->AddComponent<Scout>();
    made->rank = rank;
    return made;
  };
  const auto scroll = std::make_shared<Scroll>();
  script.Set("scout", scout(3));
  script.Set("busy", scout(4));
  script.Set("scroll", scroll);
  script.Set("token", Token{5});
  script.Run(R"(
    for i = 1, 8 do assert(busy:GetComponent('Transform') == busy.Transform) end
    assert(type(debug.getmetatable(busy).__index) == 'table')
    assert(scout.rank == nil and busy.rank == nil and scout.Promote == nil)
    assert(token.n == nil and scroll.text == nil and not pcall(function() scroll.text = 'x' end))
    assert(not pcall(function() return token + 1 end)))");

  TypeRegistry& types = TypeRegistry::Instance();
  types.Class<Scout, Component>("Game.Scout").Field("rank", &Scout::rank).Method("Promote", [](Scout& self) {
    return ++self.rank;
  });
  types.Class<Scroll>("Game.Scroll").Field("text", &Scroll::text);
  types.Class<Token>("Game.Token").Field("n", &Token::n).Method("__add", [](const Token& self, int by) {
    return Token{self.n + by};
  });
  script.Set("later", scout(6));
  script.Set("fresh", Token{7});
  script.Run(R"(
    assert(scout.rank == 3 and scout:Promote() == 4 and busy:Promote() == 5 and later:Promote() == 7)
    for i = 1, 8 do assert(busy:Promote() == 5 + i) end
    assert(busy:GetComponent('Scout') == busy and scout ~= busy and getmetatable(busy) == false)
    scroll.text = 'new'
    assert(scroll.text == 'new' and token.n == 5 and (token + 1).n == 6 and fresh.n == 7 and (fresh + 1).n == 8)
    assert(debug.getmetatable(fresh).__gc == nil and debug.getmetatable(fresh).__name == 'Game.Token'))");
  EXPECT_EQ(scroll->text, "new");
}

// A form described after scripts have called a method is chosen as if it had been there from the start: on an object
// already pushed, on one served through its own table of methods, for a form on a base, and for static methods,
// constructors and operators.
TEST_F(Binding, FormsDescribedLaterAreChosen) {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Class<Chest, Component>("Game.Chest").Field("count", &Chest::count);
  types.Class<Crate, Chest>("Game.Crate")
      .Method("Fill", [](Crate& crate, int count) { crate.count += count; })
      .StaticMethod("Kind", [](double) { return "number"; });
  types.Class<Sack>("Game.Sack")
      .Constructor<int>()
      .Field("coins", &Sack::coins)
      .Method("__add", [](const Sack& sack, const Sack& other) { return Sack{sack.coins + other.coins}; });
  const Ref<Crate> busy = SceneObject::Create("Busy")->AddComponent<Crate>();
  const Ref<Crate> idle = SceneObject::Create("Idle")->AddComponent<Crate>();
  script.Set("busy", busy);
  script.Set("idle", idle);
  script.Run(R"(
    for i = 1, 8 do busy:Fill(1) end
    idle:Fill(1)
    local Sack = Native.Sack
    assert(Native.Crate.Kind(1) == 'number' and (Sack(2) + Sack(3)).coins == 5 and Sack().coins == 0))");

  types.Class<Chest, Component>("Game.Chest").Method("Fill", [](Chest& chest, int count, int times) {
    chest.count += count * times;
  });
  types.Class<Crate, Chest>("Game.Crate").StaticMethod("Kind", [](int) { return "integer"; });
  types.Class<Sack>("Game.Sack")
      .ConstructedBy([](int coins, int times) { return Sack{coins * times}; })
      .ConstructedBy([] { return Sack{9}; })
      .Method("__add", [](const Sack& sack, int coins) { return Sack{sack.coins + coins}; });
  script.Run(R"(
    busy:Fill(2, 3) idle:Fill(2, 3)
    assert(busy.count == 14 and idle.count == 7)
    assert(Native.Crate.Kind(1) == 'integer' and Native.Crate.Kind(1.5) == 'number')
    local Sack = Native.Sack
    assert(Sack(2, 3).coins == 6 and Sack(2).coins == 2 and (Sack(2) + 4).coins == 6 and (Sack(2) + Sack(1)).coins == 3)
    assert(Sack().coins == 9))");
}

// A form described while a call of that method or constructor is going on, in each of the ways a call takes, leaves
// the call whole and is chosen from then on; a state closed before a later description is left alone.
TEST_F(Binding, FormsDescribedDuringACallOfTheirMethodAreChosenAfterIt) {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Class<Forge, Component>("Game.Forge")
      .Method("Heat",
              [](Forge& self, double by) {
                TypeRegistry::Instance()
                    .Class<Forge, Component>("Game.Forge")
                    .Method("Heat", [](Forge& again, double by, double times) { return again.heat += by * times; });
                return self.heat += by;
              })
      .Method("Label",
              [](const Forge&, const std::string& name) {
                TypeRegistry::Instance()
                    .Class<Forge, Component>("Game.Forge")
                    .Method("Label", [](const Forge&, int number) { return std::to_string(number); });
                return name + "!";
              })
      .Method("Mix", [](const Forge&, int) { return "int"; })
      .Method("Mix", [](const Forge&, const std::vector<int>&) {
        TypeRegistry::Instance().Class<Forge, Component>("Game.Forge").Method("Mix", [](const Forge&, bool) {
          return "bool";
        });
        return "list";
      });
  types.Class<Ingot>("Game.Ingot").Field("weight", &Ingot::weight).ConstructedBy([](int weight) {
    TypeRegistry::Instance().Class<Ingot>("Game.Ingot").ConstructedBy([](int weight, int pieces) {
      return Ingot{weight * pieces};
    });
    return Ingot{weight};
  });
  {
    const Script other(&RegisterTypes);
    other.Set("forge", SceneObject::Create("Other")->AddComponent<Forge>());
    other.Run("assert(forge:Mix(1) == 'int' and Native.Ingot ~= nil)");
  }
  script.Set("forge", SceneObject::Create("Forge")->AddComponent<Forge>());
  script.Run(R"(
    assert(forge:Heat(2) == 2 and forge:Heat(1, 3) == 5 and forge:Heat(1) == 6)
    assert(forge:Label('a') == 'a!' and forge:Label(7) == '7')
    assert(forge:Mix({1}) == 'list' and forge:Mix(true) == 'bool' and forge:Mix(1) == 'int')
    local Ingot = Native.Ingot
    assert(Ingot(2).weight == 2 and Ingot(2, 3).weight == 6))");
}

// An operator whose first form is described after a state has made the metatable of its class serves from then on:
// for the class, a class derived from it, an object served through its own tables, a small record, and for a form
// described inside a call from a coroutine; a state closed meanwhile is left alone, and metatables stay locked.
TEST_F(Binding, OperatorsFirstDescribedLaterServe) {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Class<Coin, Component>("Game.Coin").Field("value", &Coin::value).Method("Mint", [](Coin& coin) {
    TypeRegistry::Instance().Class<Coin, Component>("Game.Coin").Method("__sub", [](const Coin& self, int by) {
      return self.value - by;
    });
    ++coin.value;
  });
  types.Class<GoldCoin, Coin>("Game.GoldCoin");
  types.Class<Gem>("Game.Gem").Constructor<int>().Field("carats", &Gem::carats);
  const auto coin = [](const char* name, int value) {
    const Ref<Coin> made = SceneObject::Create(name)->AddComponent<Coin>();
    made->value = value;
    return made;
  };
  const Ref<GoldCoin> gold = SceneObject::Create("Gold")->AddComponent<GoldCoin>();
  gold->value = 2;
  script.Set("copper", coin("Copper", 2));
  script.Set("other", coin("Other", 2));
  script.Set("gold", gold);
  {
    const Script closed(&RegisterTypes);
    closed.Set("copper", coin("Closed", 1));
    closed.Run("assert(copper.value == 1 and tostring(Native.Gem(1)))");
  }
  script.Run(R"(
    for i = 1, 8 do assert(other.Mint) end
    assert(type(debug.getmetatable(other).__index) == 'table')
    gem = Native.Gem(3)
    for _, operate in ipairs { function() return copper + 1 end, function() return gem < gem end,
                               function() return -gold end } do
      assert(not pcall(operate))
    end
    assert(copper ~= other and tostring(copper):find('Copper') and tostring(gem):find('Game.Gem')))");

  types.Class<Coin, Component>("Game.Coin")
      .Method("__add", [](const Coin& self, int by) { return self.value + by; })
      .Method("__unm", [](const Coin& self) { return -self.value; })
      .Method("__eq", [](const Coin& self, const Coin& coin) { return self.value == coin.value; })
      .Method("ToString", [](const Coin& self) { return "coin of " + std::to_string(self.value); });
  types.Class<Gem>("Game.Gem")
      .Method("__lt", [](const Gem& self, const Gem& gem) { return self.carats < gem.carats; })
      .Method("ToString", [](const Gem& self) { return std::to_string(self.carats) + " carats"; });
  script.Run(R"(
    assert(copper + 1 == 3 and other + 1 == 3 and gold + 2 == 4 and -gold == -2)
    assert(copper == other and tostring(gold) == 'coin of 2' and tostring(other) == 'coin of 2')
    assert(gem < Native.Gem(4) and not (gem < gem) and tostring(gem) == '3 carats')
    assert(not pcall(function() return copper - 1 end))
    coroutine.wrap(function() copper:Mint() end)()
    assert(copper - 1 == 2 and gold - 1 == 1 and other - 2 == 0 and copper ~= other)
    assert(getmetatable(copper) == false and getmetatable(other) == false and getmetatable(gem) == false))");
}

// An operator described later for a base serves a derived class only where that class has no form of its own, and a
// form that the derived class gets after that is chosen over the base's.
TEST_F(Binding, ABaseOperatorDescribedLaterLeavesDerivedClassesTheirOwn) {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Class<Drum, Component>("Game.Drum");
  types.Class<WarDrum, Drum>("Game.WarDrum")
      .Method("ToString", [](const WarDrum&) { return std::string("war drum"); })
      .Method("__eq", [](const WarDrum&, const WarDrum&) { return true; });
  script.Set("drum", SceneObject::Create("Drum")->AddComponent<Drum>());
  script.Set("war", SceneObject::Create("War")->AddComponent<WarDrum>());
  script.Set("other", SceneObject::Create("Other")->AddComponent<WarDrum>());
  script.Run("assert(tostring(war) == 'war drum' and war == other and tostring(drum):find('Drum'))");
  types.Class<Drum, Component>("Game.Drum")
      .Method("ToString", [](const Drum&) { return std::string("drum"); })
      .Method("__eq", [](const Drum&, const Drum&) { return false; })
      .Method("__add", [](const Drum&, int by) { return by; });
  script.Run("assert(tostring(war) == 'war drum' and war == other and tostring(drum) == 'drum' and war + 1 == 1)");
  types.Class<WarDrum, Drum>("Game.WarDrum").Method("__add", [](const WarDrum&, int by) { return 10 + by; });
  script.Run("assert(war + 1 == 11 and drum + 1 == 1)");
}

// An object whose methods a script keeps calling is served faster, and in every other way as before.
TEST_F(Binding, AnObjectInHeavyUseIsServedAsBefore) {
  const Ref<Hero> other = SceneObject::Create("Bo")->AddComponent<Hero>();
  const int handles = other->HandleCount();
  script.Set("other", other);
  script.Run(R"(
    local hit = hero.Hit
    for i = 1, 8 do assert(hero:IsCalm() and other:Tally(1) == i) end
    assert(hero.Hit == hit and other.Hit == hit and hero.Tally == other.Tally)
    assert(getmetatable(hero) == false and hero.__index == nil and hero.__gc == nil and hero.__name == nil)
    assert(hero.nothing == nil and hero[1] == nil and hero.OnHit and hero.id == 0 and other.id == 8)
    hero.id = 5
    assert(hero:Tally(1) == 6 and hero.id == 6 and hero ~= other and hero.Transform:GetComponent('Hero') == hero)
    assert(({ [hero] = 1 })[hero.Transform:GetComponent('Hero')] == 1 and tostring(hero):find('Ada'))
    other = nil)");
  EXPECT_EQ(hero->id, 6u);
  EXPECT_THAT(script.ErrorOf("hero.nothing = 1"), HasSubstr("no field Hero.nothing"));
  EXPECT_THAT(script.ErrorOf("hero.IsCalm(other)"), HasSubstr("call it with ':'"));
  script.State().CollectGarbage();
  EXPECT_EQ(other->HandleCount(), handles);

  TypeRegistry::Instance()
      .Class<Rival, Component>("Game.Rival")
      .Field("rank", &Rival::rank)
      .Method("__eq", [](const Rival& self, const Rival& rival) { return self.rank == rival.rank; })
      .Method("Rank", [](const Rival& self) { return self.rank; });
  script.Set("first", SceneObject::Create("A")->AddComponent<Rival>());
  script.Set("second", SceneObject::Create("B")->AddComponent<Rival>());
  script.Run("assert(first == second) for i = 1, 8 do first:Rank() end assert(first == second and second == first)");
}

// Only an object's own members read between its method look-ups keep it from tables of its own: reads of another
// object's fields, or calls on other objects in turn, do not.
TEST_F(Binding, AnObjectsOwnReadsAloneTellWhetherItsMethodsAreInHeavyUse) {
  script.Set("other", SceneObject::Create("Bo")->AddComponent<Hero>());
  script.Set("third", SceneObject::Create("Cy")->AddComponent<Hero>());
  script.Run(R"(
    local function own(object) return type(debug.getmetatable(object).__index) == 'table' end
    for i = 1, 8 do
      local id, mood, title = other.id, other.mood, other.title
      assert(hero:IsCalm() and third:IsCalm())
    end
    assert(own(hero) and own(third) and not own(other))
    for i = 1, 8 do
      local id, mood, title = other.id, other.mood, other.title
      assert(other:IsCalm())
    end
    assert(not own(other))
    for i = 1, 8 do assert(other.id == 0 and other:IsCalm()) end
    assert(own(other)))");
}

TEST_F(Binding, ValuesCrossBothWays) {
  script.Run(R"(
    hero.id = 9007199254740993
    assert(hero.id == 9007199254740993 and math.type(hero.id) == 'integer')
    hero.mood = Native.Mood.Angry
    assert(hero.title == nil and hero.secret == nil and hero.nothing == nil and hero[1] == nil)
    hero.title = ''
    hero.pin = 7
    hero.bags = { left = { 1, 2 }, right = {} }
    assert(hero.bags.left[2] == 2)
    hero.Transform.Position = { x = 1, y = 2 }
    local V = Native.Engine.Vector3
    assert(2 * hero.Transform.Position - V(1, 1, 1) == -V(-1, -3, 1) and V() ~= hero)
    for _, value in ipairs { true, 3, 2.5, 'a\0b', {}, print, function() end, hero, coroutine.create(print) } do
      hero.anything = value
      assert(hero.anything == value and math.type(hero.anything) == math.type(value))
    end)");
  EXPECT_EQ(hero->id, 9007199254740993u);
  EXPECT_EQ(hero->mood, Mood::Angry);
  EXPECT_EQ(hero->title, "");
  EXPECT_EQ(hero->secret, 7);
  EXPECT_THAT(hero->bags["left"], ElementsAre(1, 2));
  hero->id = ~std::uint64_t{0};
  EXPECT_EQ(script.Eval<int>("hero.id"), -1);
}

// Reads find the member that the name spells, however many names take turns and whichever string spells it: a long
// name is a string of its own each time, which the collector may free and whose room another may take.
TEST_F(Binding, AMemberIsFoundByItsNameWhicheverStringSpellsIt) {
  script.Run(R"(
    hero.id = 3
    hero.title = 'sir'
    local names = { 'id', 'mood', 'title', 'secret', 'spot', 'marks', 'bags', 'OnHit', 'nothing', 'IsCalm', 'level' }
    for turn = 1, 3 do
      for _, name in ipairs(names) do
        local value = hero[name]
        assert((value ~= nil) == (name ~= 'secret' and name ~= 'nothing'), name)
      end
      assert(hero.id == 3 and hero.title == 'sir' and hero.mood == Native.Mood.Calm)
    end
    for i = 1, 200 do
      local name = string.rep('x', 45) .. (i % 2 == 0 and 'Id' or 'No')
      assert(hero[name] == (i % 2 == 0 and 3 or nil), i)
      collectgarbage()
    end)");
}

TEST_F(Binding, PlainArgumentsAndResultsCrossAsTheyAre) {
  script.Run(R"(
    local score = hero:Score(2.0, 0.5, true, Native.Mood.Angry, 'a\0b')
    assert(score == 9 and math.type(score) == 'float')
    assert(hero:IsCalm() == true and hero:Tally(1 << 40) == 1 << 40 and math.type(hero:Tally(0)) == 'integer')
    -- A text field is read where it lies: none, empty, and with a zero inside.
    assert(hero.title == nil)
    hero.title = ''
    assert(hero.title == '')
    hero.title = 'a\0b'
    assert(hero.title == 'a\0b' and #hero.title == 3))");
  const std::pair<const char*, const char*> cases[] = {
      {"hero:Score('2', 1, true, 1, 'x')", "Bad argument #1 of Hero.Score: Expected integer but got string."},
      {"hero:Score(2, '1', true, 1, 'x')", "Bad argument #2 of Hero.Score"},
      {"hero:Score(2, 1, 1, 1, 'x')", "Bad argument #3 of Hero.Score"},
      {"hero:Score(2, 1, true, 1.5, 'x')", "Bad argument #4 of Hero.Score"},
      {"hero:Score(2, 1, true, 1, 5)", "Bad argument #5 of Hero.Score"},
      {"hero:Score(1 << 40, 1, true, 1, 'x')", "outside"},
      {"hero:Score(2, 1, true, 1)", "got nil"},
      {"hero.IsCalm(hero.Transform)", "Expected Game.Hero"},
      {"hero.IsCalm(1)", "call it with ':'"},
  };
  for (const bool in_heavy_use : {false, true}) {
    if (in_heavy_use) script.Run("for i = 1, 8 do hero:IsCalm() end");
    for (const auto& [code, reason] : cases) {
      EXPECT_THAT(script.ErrorOf(code), HasSubstr(reason)) << code << (in_heavy_use ? " in heavy use" : "");
    }
  }
}

// A method whose other parameters are all real numbers takes them as they stand; anything else goes the general way,
// with its conversions and errors, on an object served through its class or through tables of its own.
TEST_F(Binding, RealNumberArgumentsOfAMethodCrossAsTheyAre) {
  hero->id = 3;
  const std::pair<const char*, const char*> errors[] = {
      {"hero:Scaled('2', 1)", "Bad argument #1 of Hero.Scaled: Expected number but got string"},
      {"hero:Scaled(nil, 1)", "Bad argument #1 of Hero.Scaled: Expected number but got nil"},
      {"hero:Scaled(2)", "Bad argument #2 of Hero.Scaled: Expected number but got nil"},
      {"hero:Scaled(2, 1, 0)", "Too many arguments for Hero.Scaled"},
      {"hero.Scaled(hero.Transform, 2, 1)", "Expected Game.Hero"},
      {"hero.Scaled(2, 1)", "call it with ':'"},
  };
  for (const bool in_heavy_use : {false, true}) {
    if (in_heavy_use) script.Run("for i = 1, 8 do hero:Scaled(1, 1) end");
    const std::string where = in_heavy_use ? " in heavy use" : "";
    script.Run(R"(
      assert(hero:Scaled(2, 0.5) == 6.5 and math.type(hero:Scaled(2, 1)) == 'float' and hero:Scaled(2^53, 0) == 3 * 2^53)
      local nan = hero:Scaled(0/0, 1)
      assert(nan ~= nan and hero:Scaled(1, 1e40) == math.huge))");
    for (const auto& [code, reason] : errors) EXPECT_THAT(script.ErrorOf(code), HasSubstr(reason)) << code << where;
  }
}

TEST_F(Binding, SmallRecordsAreCopiesThatChangeOnlyThemselves) {
  script.Run(R"(
    local V, Color = Native.Engine.Vector3, Native.Engine.Color
    local t = hero.Transform
    assert(V(1) == V(1, 0, 0) and V() == V(0, 0, 0) and Color(1, 0, 0).a == 1 and V(1, 2, 3) ~= V(1, 2, 4))
    assert(V(1, 2, 3) + { x = 1 } == V(2, 2, 3) and 2 * V(1, 2, 3) / 2 == V(1, 2, 3))
    assert(tostring(V(1, 2, 3)):find('Engine.Vector3') and tostring(Color(1, 1, 1)):find('Engine.Color'))
    t.Position = V(1, 2, 3)
    t.Position.x = 9
    local p = t.Position
    p.y = 7
    assert(t.Position == V(1, 2, 3) and p == V(1, 7, 3) and p.z == 3)
    local bounds = Native.Engine.Bounds()
    bounds.center = { x = 4 }
    bounds.extents = p
    p.x = 0
    assert(bounds.center == V(4, 0, 0) and bounds.extents == V(1, 7, 3))
    local spot = Native.Spot()
    spot:Shift({ 2, 3 })
    spot.x = spot.x + 1
    assert(spot.x == 6)
    -- A small record that native code shares is that one record, not a copy.
    local shared = hero.spot
    shared.x = 4
    assert(hero.spot.x == 4 and rawequal(hero.spot, shared))
    hero.anything = p
    assert(hero.anything == p and not rawequal(hero.anything, p)))");
  EXPECT_EQ(script.Eval<Vector3>("Native.Engine.Vector3(1, 2, 3) * 2"), Vector3(2, 4, 6));
  EXPECT_EQ(hero->anything.As<Vector3>(), Vector3(0, 7, 3));
  EXPECT_EQ(hero->spot->x, 4);

  const std::pair<const char*, const char*> cases[] = {
      {"return Native.Engine.Vector3(1, 2, 3) + 1", "Expected Engine.Vector3 but got integer"},
      {"return Native.Engine.Vector3('a')", "Bad argument #1"},
      {"return Native.Engine.Vector3(1, 2, 3) + Native.Engine.Vector2(1, 2)", "got Engine.Vector2"},
      {"hero.Transform.Position = Native.Engine.Color(1, 1, 1)", "Expected Engine.Vector3 but got Engine.Color"},
      {"hero.Transform.Position = io.stdout", "got userdata"},
      {"Native.Engine.Vector3().w = 1", "no field Vector3.w"},
      {"Native.Spot():Shift(io.stdout)", "Bad argument #1 of Spot.Shift"},
      {"local V = Native.Engine.Vector3; return debug.setmetatable(Native.Vector2(), debug.getmetatable(V())).z",
       "native value expected"},
      {"local V = Native.Engine.Vector3; return V() + debug.setmetatable(Native.Vector2(), debug.getmetatable(V()))",
       "got userdata"},
  };
  for (const auto& [code, reason] : cases) EXPECT_THAT(script.ErrorOf(code), HasSubstr(reason)) << code;
  EXPECT_EQ(script.ErrorOf("return Native.Engine.Vector3().w"), "");
}

// A table stands for a small record wherever one is taken: it is the class's default with the fields that it names, and
// a key or value that does not suit is refused with the same words in every way of calling.
TEST_F(Binding, ATableStandsForASmallRecordWhereverOneIsTaken) {
  script.Run(R"(
    local E = Native.Engine
    local V, t = E.Vector3, hero.Transform
    t.Position = { x = 1, y = 2 }
    t.Rotation = { y = 0 }
    assert(t.Position == V(1, 2, 0) and t.Rotation.w == 1 and V(1, 2, 3) + { z = 1 } == V(1, 2, 4))
    assert(V.Distance(V(), { y = 2 }) == 2 and E.Ray({ x = 1 }, { z = 1 }).origin == V(1, 0, 0))
    assert(Native.Tools.Reach({ origin = { x = 2 }, direction = V(0, 0, 3) }) == 5)
    assert(Native.Tools.Reach(setmetatable({ origin = { x = 1 } }, { __pairs = error })) == 1))");
  const std::pair<const char*, const char*> cases[] = {
      {"hero.Transform.Position = { q = 1 }", "Bad value for Transform.Position: Engine.Vector3 has no field \"q\"."},
      {"hero.Transform.Position = { x = 'a' }", "Bad value for Transform.Position: Expected number but got string."},
      {"hero.Transform.Position = { x = 1, [1] = 2 }", "Engine.Vector3 has no field \"1\"."},
      {"return Native.Engine.Vector3() + { x = true }",
       "Bad argument #1 of Vector3.__add: Expected number but got boolean."},
      {"return Native.Engine.Vector3() + Native.Engine.Vector3",
       "Bad argument #1 of Vector3.__add: Expected Engine.Vector3 but got table."},
      {"return Native.Engine.Vector3.Distance({ Magnitude = 1 }, {})",
       "Bad argument #1 of Vector3.Distance: Engine.Vector3 has no field \"Magnitude\"."},
      {"return Native.Engine.Ray({}, { w = 1 })", "Bad argument #2 of Ray: Engine.Vector3 has no field \"w\"."},
      {"return Native.Tools.Reach({ origin = { x = 'a' } })",
       "Bad argument #1 of Tools.Reach: Expected number but got string."},
      {"return Native.Tools.Reach({ origin = 1 })", "Bad argument #1 of Tools.Reach: Expected Engine.Vector3 but got"},
  };
  for (const auto& [code, reason] : cases) EXPECT_THAT(script.ErrorOf(code), HasSubstr(reason)) << code;
}

// Made by a constructor that takes no arguments or, where none does, by the class's factory.
TEST_F(Binding, ARecordMadeWithoutArgumentsIsItsClassDefaultInAUserdataOfItsOwn) {
  script.Run(R"(
    local E = Native.Engine
    for _, name in ipairs({ 'Vector2', 'Vector3', 'Vector4', 'Vector2Int', 'Quaternion', 'Color', 'Color32', 'Rect',
                            'Bounds', 'Ray' }) do
      local made = E[name]()
      local metatable = debug.getmetatable(made)
      assert(type(made) == 'userdata' and metatable.__name == 'Engine.' .. name and metatable.__gc == nil, name)
      assert(not rawequal(made, E[name]()) and rawequal(metatable, debug.getmetatable(E[name]())), name)
    end
    assert(E.Vector3() == E.Vector3(0, 0, 0) and E.Vector2() == E.Vector2(0, 0) and E.Vector4() == E.Vector4(0, 0, 0, 0))
    local q, b = E.Quaternion(), E.Bounds()
    assert(q.x == 0 and q.y == 0 and q.z == 0 and q.w == 1 and b.center == E.Vector3() and b.extents == E.Vector3())
    local changed = E.Rect()
    changed.width = 5
    assert(changed.width == 5 and E.Rect().width == 0))");
  EXPECT_EQ(script.Eval<Quaternion>("Native.Engine.Quaternion()"), Quaternion());
  EXPECT_EQ(script.Eval<Color>("Native.Engine.Color()"), Color());
  EXPECT_EQ(script.Eval<Color32>("Native.Engine.Color32()"), Color32());
  EXPECT_EQ(script.Eval<Rect>("Native.Engine.Rect()"), Rect());
  EXPECT_EQ(script.Eval<Vector3>("Native.Engine.Ray().direction"), Vector3());
}

TEST_F(Binding, MakingAddingAndReadingRecordsAllocatesNothing) {
  script.Run(R"(
    local E = Native.Engine
    local V = E.Vector3
    function Turns(transform)
      for i = 1, 100 do
        local v = V(i, 2, 3) * 2 - V(1) + V()
        transform.Position = transform.Position + v
        v.y = v.x + transform.Position.z
        local _, _, _, _, _, _ = E.Vector2(), E.Quaternion(), E.Color(), E.Rect(), E.Bounds(), E.Ray(V(), v)
        transform.Position = { x = i, y = 2 }
        local _, _, _ = v + { z = i }, V.Distance(v, { y = 1 }), E.Ray({ x = 1 }, { z = 1 })
        local _ = Native.Tools.Reach({ origin = { x = i }, direction = v })
      end
    end
    Turns(hero.Transform))");
  const int idle = CountAllocations([&] { script.Run("local transform = hero.Transform; for i = 1, 100 do end"); });
  EXPECT_EQ(CountAllocations([&] { script.Run("Turns(hero.Transform)"); }), idle);
}

// Each base is found at its own place in the record, however the reads through the two bases take turns.
TEST_F(Binding, ARecordIsReadThroughEachOfItsBases) {
  script.Run(R"(
    local Banner = Native.Game.Banner
    local banner = Banner()
    for _ = 1, 3 do
      assert(Banner.TextSize(banner) == 5 and Banner.MarkSize(banner) == 6, 'the bases as arguments')
      assert(banner.text == 'label' and banner.mark == 'badges' and banner.motto == 'banner', 'the bases\' fields')
    end)");
}

TEST_F(Binding, TheBestOverloadIsChosen) {
  const std::pair<const char*, const char*> cases[] = {
      {"1", "int"},
      {"1 << 40", "long"},
      {"1.0", "float"},
      {"true", "any"},
      {"{ x = 1, y = 2 }", "vector2"},
      {"{ x = 1, z = 2 }", "vector3"},
      {"Native.Vector2()", "vector2"},
      {"{ 'a' }", "texts"},
      {"{ 1 }", "any"},
      {"hero", "hero"},
      {"hero.Transform", "component"},
      {"function() end", "action0"},
      {"function(a) end", "action1"},
      {"1, true", "defaulted"},
      {"1, true, nil", "defaulted"},
  };
  for (const auto& [args, form] : cases) {
    EXPECT_EQ(script.Eval<std::string>(std::string("Native.Tools.Which(") + args + ")"), form) << args;
  }
}

TEST_F(Binding, ReferenceOutAndVariadicParameters) {
  script.Run(R"(
    local exact, quotient, rest = Native.Tools.Divide(17, 5)
    assert(exact == false and quotient == 3 and rest == 2)
    local Count = Native.Tools.Count
    assert(Count('a') == 0 and Count('a', 1, 2, 3) == 3 and Count('a', { 1, 2 }) == 2))");
}

// Objects come and go by the thousand while the collector runs in steps between them, so a userdata is collected and
// its place taken by others while native code still holds its object and hands it out again. Each object comes back as
// itself, and as the one value that a script kept of it, also when it was handed out anew after its old userdata was
// found unreachable and before that one's finaliser ran.
TEST_F(Binding, AnObjectIsOneValueWhileObjectsBesideItComeAndGo) {
  for (int i = 0; i < 600; ++i) Bank::purses.push_back(std::make_shared<Purse>(i));
  script.Run(R"(
    local first = Native.Bank.Purse(1)
    first = nil
    -- Finalisers run last made first, so this one runs before that of the purse's old userdata.
    setmetatable({}, { __gc = function() again = Native.Bank.Purse(1) end })
    collectgarbage()
    assert(again and rawequal(Native.Bank.Purse(1), again) and again.coins == 1)
    -- A finaliser may keep a userdata that the collector has taken; its place then serves others.
    do
      local keeper = setmetatable({}, { __gc = function(self) revived = self.purse end })
      keeper.purse = Native.Bank.Purse(2)
    end
    collectgarbage()
    for i = 3, 99 do local _ = Native.Bank.Purse(i) end)");
  EXPECT_THAT(script.ErrorOf("return revived.coins"), HasSubstr("got none"));
  script.Run(R"(
    local Bank, kept = Native.Bank, {}
    for round = 1, 20 do
      for i = 0, 599 do
        local purse = Bank.Purse(i)
        assert(purse.coins == i, i)
        if (i + round) % 7 == 0 then kept[i] = kept[i] or purse end
        if kept[i] then assert(rawequal(purse, kept[i]), i) end
        if i % 50 == 0 then collectgarbage('step', 1) end
      end
      if round % 5 == 0 then
        for i, purse in pairs(kept) do if (i + round) % 3 == 0 then kept[i] = nil end end
        collectgarbage()
      end
    end)");
  Bank::purses.clear();
}

// Stops the collector where the finaliser `fetch` of a table is the next to run, once `later` others have run before
// it, in the first step of the collector after collectgarbage('restart'): from now on each step is a single one, which
// runs the finalisers ten at a time, newest first. The steps come about 8 KB of allocation apart, or that divided by
// `often`.
constexpr const char* kPlanFinaliser = R"(
  function PlanFinaliser(fetch, later, often)
    ran = 0
    collectgarbage()
    collectgarbage('stop')
    collectgarbage('incremental', 100, often or 1, 1)
    local function litter()
      setmetatable({}, { __gc = fetch })
      for _ = 1, 10 + later do setmetatable({}, { __gc = function() ran = ran + 1 end }) end
    end
    litter()
    repeat local ended = collectgarbage('step') until ran > 0 or ended
    assert(ran == 10, 'the finalisers wait as planned')
  end)";

// A step of the collector in the allocation of an object's userdata may run a script's finaliser that fetches the same
// object: the push then answers the userdata that the finaliser was given, so that the object stays one value.
TEST_F(Binding, AnObjectFetchedByAFinaliserDuringItsOwnPushIsOneValue) {
  for (int i = 0; i < 2; ++i) Bank::purses.push_back(std::make_shared<Purse>(i));
  script.Run(kPlanFinaliser);
  script.Run(R"(
    local Purse = Native.Bank.Purse
    local warm = Purse(0)
    inner = false
    PlanFinaliser(function() inner = Purse(1) end, 0)
    collectgarbage('restart')
    local outer = Purse(1)
    assert(inner, 'the finaliser ran in the push')
    assert(rawequal(outer, inner) and rawequal(Purse(1), outer) and warm.coins == 0))");
  Bank::purses.clear();
}

// So too when the finaliser runs while the metatable of the object's class is made for the first time, and pushes
// another object of that class: both then share that one metatable, which their operators need.
TEST_F(Binding, AClassMadeWhileAFinaliserPushesAnotherOfItsObjectsHasOneMetatable) {
  for (const char* name : {"A", "B"}) Peer::made.push_back(SceneObject::Create(name)->AddComponent<Peer>());
  auto peer = TypeRegistry::Instance()
                  .Class<Peer, Component>("Game.Peer")
                  .StaticMethod("Get", [](int i) { return Peer::made.at(static_cast<std::size_t>(i)); })
                  .Method("__eq", [](const Peer&, const Peer&) { return true; });
  // Members enough that making the metatable takes several steps of the collector: ten finalisers run in the step of
  // the allocation of the userdata, and the one that fetches in a later step.
  for (int i = 0; i < 100; ++i) peer.Method(fmt::format("Skill{}", i), [](const Peer&) { return 0; });
  script.Run(kPlanFinaliser);
  script.Run(R"(
    local Get = Native.Peer.Get
    inner = false
    PlanFinaliser(function() inner = Get(1) end, 10)
    collectgarbage('restart')
    local outer = Get(0)
    assert(inner and ran == 20, 'the finaliser ran in the making of the metatable')
    assert(outer == inner))");
  Peer::made.clear();
}

// And when the finaliser makes a small record while its class's metatable is made the first time: the registry then
// keeps the one metatable that both records share.
TEST_F(Binding, ARecordMadeByAFinaliserWhileItsMetatableIsMadeLeavesOneMetatable) {
  struct Pebble {
    int weight = 0;
  };
  auto pebble = TypeRegistry::Instance().Class<Pebble>("Game.Pebble").Field("weight", &Pebble::weight);
  for (int i = 0; i < 100; ++i) pebble.Method(fmt::format("Skill{}", i), [](const Pebble&) { return 0; });
  script.Run(kPlanFinaliser);
  script.Run(R"(
    local Pebble = Native.Pebble
    inner = false
    PlanFinaliser(function() inner = Pebble() end, 0)
    collectgarbage('restart')
    local outer = Pebble()
    assert(inner, 'the finaliser ran in the making of the metatable')
    assert(rawequal(debug.getmetatable(outer), debug.getmetatable(inner)))
    local kept = 0
    for _, value in pairs(debug.getregistry()) do
      if type(value) == 'table' and rawget(value, '__name') == 'Game.Pebble' then kept = kept + 1 end
    end
    assert(kept == 1, kept .. ' metatables kept'))");
}

// Records whose first operator a script's finaliser describes while a state makes their class's metatable: a small
// record, or one in a box. Each class has every other operator, which the making serves after passing the name of the
// one described, so that it takes steps of the collector past it.
template <int kIndex, bool kSmall>
struct Piece {
  int size = 0;
  std::conditional_t<kSmall, int, std::string> rest{};
};
constexpr int kPieces = 40;
std::vector<void (*)()> arm_piece;

template <int kIndex, bool kSmall>
void DescribePiece(TypeRegistry& types) {
  using Made = Piece<kIndex, kSmall>;
  static const std::string name = fmt::format("Game.{}{}", kSmall ? "Shard" : "Slab", kIndex);
  const auto compare = [](const Made&, const Made&) { return false; };
  const auto measure = [](const Made&) { return 0; };
  types.Class<Made>(name)
      .Field("size", &Made::size)
      .Method("__sub", measure)
      .Method("__mul", measure)
      .Method("__div", measure)
      .Method("__lt", compare)
      .Method("__le", compare)
      .Method("__unm", measure)
      .Method("__len", measure)
      .Method("__eq", compare)
      .Method("ToString", [](const Made&) { return std::string("piece"); });
  arm_piece.push_back([] {
    TypeRegistry::Instance().Class<Made>(name).Method("__add", [](const Made& self, int by) { return self.size + by; });
  });
}

template <bool kSmall, int... kIndex>
void DescribePieces(TypeRegistry& types, std::integer_sequence<int, kIndex...>) {
  (DescribePiece<kIndex, kSmall>(types), ...);
}

// A finaliser that describes an operator while the metatable is made, in any step of the making, leaves it serving that
// operator by the time the record is made.
TEST_F(Binding, AnOperatorDescribedByAFinaliserWhileItsMetatableIsMadeServes) {
  struct Armoury {};
  TypeRegistry& types = TypeRegistry::Instance();
  DescribePieces<true>(types, std::make_integer_sequence<int, kPieces>());
  DescribePieces<false>(types, std::make_integer_sequence<int, kPieces>());
  types.Class<Armoury>("Game.Armoury").StaticMethod("Arm", [](int i) { arm_piece.at(static_cast<std::size_t>(i))(); });
  script.Run(kPlanFinaliser);
  script.Set("pieces", kPieces);
  script.Run(R"(
    local Arm = Native.Armoury.Arm
    for family, name in ipairs { 'Shard', 'Slab' } do
      local passed = 0
      for i = 0, pieces - 1 do
        local Make = Native[name .. i]
        armed = false
        PlanFinaliser(function() Arm((family - 1) * pieces + i) armed = true end, 10 * i, 100)
        collectgarbage('restart')
        local piece = Make()
        if armed then passed = passed + 1 else collectgarbage() end
        assert(armed and piece + 2 == 2 and tostring(piece) == 'piece' and #piece == 0, name .. i)
      end
      assert(passed > 0 and passed < pieces, 'the finalisers ran in each step of the making, and after it')
    end)");
}

// Objects whose class gets its first operator from a script's finaliser while the first of them is given a metatable
// of its own, for its methods in heavy use.
template <int kIndex>
struct Relic : Component {};
std::vector<void (*)()> arm_relic;

template <int kIndex>
void DescribeRelic(TypeRegistry& types) {
  static const std::string name = fmt::format("Game.Relic{}", kIndex);
  static const Ref<Relic<kIndex>> made = SceneObject::Create(name)->AddComponent<Relic<kIndex>>();
  types.Class<Relic<kIndex>, Component>(name)
      .StaticMethod("Get", [] { return made; })
      .Method("Touch", [](const Relic<kIndex>&) { return 1; });
  arm_relic.push_back([] {
    TypeRegistry::Instance().Class<Relic<kIndex>, Component>(name).Method(
        "__add", [](const Relic<kIndex>&, int by) { return by; });
  });
}

template <int... kIndex>
void DescribeRelics(TypeRegistry& types, std::integer_sequence<int, kIndex...>) {
  (DescribeRelic<kIndex>(types), ...);
}

TEST_F(Binding, AnOperatorDescribedByAFinaliserWhileAnObjectGetsItsOwnMetatableServes) {
  struct Reliquary {};
  TypeRegistry& types = TypeRegistry::Instance();
  DescribeRelics(types, std::make_integer_sequence<int, kPieces>());
  types.Class<Reliquary>("Game.Reliquary").StaticMethod("Arm", [](int i) {
    arm_relic.at(static_cast<std::size_t>(i))();
  });
  script.Run(kPlanFinaliser);
  script.Set("pieces", kPieces);
  script.Run(R"(
    local Arm = Native.Reliquary.Arm
    local passed = 0
    for i = 0, pieces - 1 do
      local relic = Native['Relic' .. i].Get()
      for _ = 1, 3 do assert(relic:Touch() == 1) end
      armed = false
      PlanFinaliser(function() Arm(i) armed = true end, 10 * i, 100)
      collectgarbage('restart')
      local touch = relic.Touch
      if armed then passed = passed + 1 else collectgarbage() end
      assert(armed and touch(relic) == 1 and relic + 2 == 2 and relic:Touch() == 1, i)
    end
    assert(passed > 0 and passed < pieces, 'the finalisers ran in each step of the making, and after it'))");
}

// And when the finaliser names a class or an enumeration while its table is made the first time: the type stays one
// table, which scripts may keep as a key.
TEST_F(Binding, ATypeNamedByAFinaliserWhileItsTableIsMadeIsOneTable) {
  script.Run(kPlanFinaliser);
  script.Run(R"(
    for _, name in ipairs { 'Tools', 'Mood' } do
      inner = false
      PlanFinaliser(function() inner = Native[name] end, 0)
      collectgarbage('restart')
      local outer = Native[name]
      assert(inner, 'the finaliser ran in the making of the table')
      assert(rawequal(outer, inner), name)
    end
    assert(rawequal(Native.Game.Tools, Native.Tools) and rawequal(Native.Hero.Mood, Native.Mood)))");
}

TEST_F(Binding, ASharedListIsOneListOnBothSides) {
  script.Run(R"(
    marks = hero.marks
    table.insert(marks, 5); table.insert(marks, 1, 4); marks[3] = 6
    assert(table.remove(marks, 2) == 5 and #marks == 2 and marks[0] == nil and marks[3] == nil)
    local sum = 0
    for i, mark in pairs(marks) do sum = sum + i * mark end
    assert(sum == 16))");
  EXPECT_THAT(*hero->marks, ElementsAre(4, 6));
  hero->marks->clear();
  EXPECT_EQ(script.Eval<int>("#marks"), 0);
}

TEST_F(Binding, FunctionsBecomeCallbacksThatKeepTheirIdentity) {
  script.Run(R"(
    local heard = {}
    local function on_hit(damage, by) heard[#heard + 1] = damage .. by end
    hero.OnHit:Add(on_hit)
    hero:Hit(3)
    coroutine.wrap(function() hero:Hit(4, 'wolf') end)()
    hero.OnHit:Remove(on_hit)
    hero:Hit(5)
    assert(table.concat(heard, ' ') == '3nobody 4wolf')
    assert(Native.Tools.Doubler()(21) == 42)
    local function bonus(x) return x > 0 and x + 1 or 'none' end
    hero.bonus = bonus
    assert(hero.bonus == bonus))");
  script.State().CollectGarbage();
  EXPECT_EQ(hero->bonus(1), 2);
  EXPECT_THROW(hero->bonus(0), ScriptError);
}

// Each handler of each raise is handed the raiser's values, the same Lua values every time, and the raiser keeps its
// own hold on them.
TEST_F(Binding, EveryHandlerGetsTheRaisersValuesAsOneValueEach) {
  script.Run(R"(
    looted = {}
    local function keep(by, purse) looted[#looted + 1] = {by, purse} end
    hero.OnLoot:Add(keep)
    hero.OnLoot:Add(keep)
    hero.OnLoot:Add(function(by, purse) looted[#looted + 1] = {by, purse, purse.coins} end))");
  const auto purse = std::make_shared<Purse>(7);
  hero->OnLoot(*hero, purse);
  hero->OnLoot(*hero, purse);
  script.Run(R"(
    assert(#looted == 6)
    for _, got in ipairs(looted) do
      assert(rawequal(got[1], hero) and rawequal(got[2], looted[1][2]) and got[2].coins == 7)
    end
    assert(looted[3][3] == 7 and looted[6][3] == 7))");
  // Ours and the one userdata's.
  EXPECT_EQ(purse.use_count(), 2);
  script.Run("looted = nil");
  script.State().CollectGarbage();
  script.State().CollectGarbage();
  EXPECT_EQ(purse.use_count(), 1);
  EXPECT_EQ(purse->coins, 7);
}

TEST_F(Binding, MistakesAreErrorsThatNameThePlace) {
  const std::pair<const char*, const char*> cases[] = {
      {"hero:Hit('x')", "test:1: Bad argument #1 of Hero.Hit: Expected integer but got string."},
      {"hero:Hit()", "got nil"},
      {"hero:Hit(1.5)", "got number"},
      {"hero:Hit(1 << 40)", "outside"},
      {"hero:Hit(1, 'a', 2)", "Too many"},
      {"hero.Hit(1)", "call it with ':'"},
      {"hero.Hit(hero.Transform, 1)", "Expected Game.Hero"},
      {"hero.Hit(io.stdout, 1)", "got userdata"},
      {"hero:Hit(hero.marks)", "got list"},
      {"hero.mood = 'Angry'", "Bad value for Hero.mood"},
      {"hero.purse = hero", "Expected Game.Purse"},
      {"hero.secret = 1", "no field Hero.secret"},
      {"hero.InstanceId = 1", "read-only"},
      {"return hero.pin", "pin is write-only"},
      {"hero.OnHit = print", ":Add"},
      {"hero.OnHit.Add(hero, print)", "bad argument"},
      {"hero.marks[2] = 1", "outside"},
      {"hero.Transform.Position = { q = 1 }", "no field \"q\""},
      {"return Native.Hero.id", "instance"},
      {"Native.Hero()", "AddComponent"},
      {"Native.Tools(1)", "cannot construct"},
      {"Native.Tools.Which(1, 2)", "No form of Tools.Which takes (integer, integer)"},
      {"local function again() Native.Tools.Call({}, again) end again()", "overflow"},
      {"this is no Lua", "test:1:"},
  };
  for (const bool in_heavy_use : {false, true}) {
    if (in_heavy_use) script.Run("for i = 1, 8 do hero:IsCalm() end");
    for (const auto& [code, reason] : cases) {
      EXPECT_THAT(script.ErrorOf(code), HasSubstr(reason)) << code << (in_heavy_use ? " in heavy use" : "");
    }
  }
}

TEST_F(Binding, AnErrorCrossesNativeCodeWithItsTracebackAndUnwindsIt) {
  EXPECT_THAT(
      [&] { script.Run("local function inner() error('boom') end\nNative.Tools.Call({}, function() inner() end)"); },
      ThrowsMessage<ScriptError>(AllOf(HasSubstr("test:1: boom"), HasSubstr("stack traceback"), HasSubstr("'inner'"))));
  EXPECT_EQ(Purse::alive, 0);
}

TEST_F(Binding, AnObjectStaysUsableInsideAndAfterAFailingCallOnIt) {
  script.Run(R"(
    hero.OnHit:Add(function(damage)
      hero.id = hero.id + damage
      collectgarbage()
      assert(hero.Transform:GetComponent('Hero') == hero)
      if damage > 1 then hero:Hit(damage - 1, 'echo') else error('dead') end
    end)
    assert(select(2, pcall(hero.Hit, hero, 3, 'wolf')):find('dead') and hero.id == 6))");
}

TEST_F(Binding, ADestroyedObjectKeepsItsIdentityAndRefusesUse) {
  script.Run(R"(
    seen = { [hero] = true }; on_hit = hero.OnHit; assert(seen[hero.Transform:GetComponent('Hero')])
    for i = 1, 8 do hero:IsCalm() end)");
  hero->GetSceneObject().Destroy();
  StepFrames(2);
  script.Run("assert(seen[hero] and not Native.Engine.Object.IsAlive(hero) and tostring(hero))");
  for (const char* code : {"return hero.id", "hero.id = 1", "hero:Hit(1)", "hero:IsCalm()", "on_hit:Add(print)"}) {
    EXPECT_THAT(script.ErrorOf(code), HasSubstr("destroyed")) << code;
  }
}

TEST_F(Binding, EachSideLetsGoOfWhatTheOtherDropped) {
  script.Run(R"(
    local purse = Native.Purse(7)
    hero.purse = purse
    assert(rawequal(hero.purse, purse) and Native.Purse().coins == 0)
    hero.notes = setmetatable({ list = { 1, 2 } }, { __gc = function() notes_gone = true end })
    do
      local keeper = setmetatable({}, { __gc = function(self) revived = self.purse end })
      keeper.purse = Native.Purse(1)
    end)");
  script.State().CollectGarbage();
  EXPECT_EQ(Purse::alive, 1);
  EXPECT_NE(script.ErrorOf("return revived.coins"), "");
  EXPECT_THAT(hero->notes.GetTable("list").To<std::vector<int>>(), ElementsAre(1, 2));

  std::thread([notes = std::move(hero->notes)]() mutable {
    EXPECT_THROW(notes.Get("list"), Error);
    notes = {};
  }).join();
  script.State().Tick();
  script.Run("collectgarbage(); assert(notes_gone)");
}

TEST_F(Binding, AScriptMayCloseItsStateAndWhatItLeftIsHarmless) {
  auto state = std::make_unique<LuaState>();
  state->Globals().Set("hero", hero);
  state->Globals().Set("close", Action([&] { state = nullptr; }));
  state->DoString(R"(
    hero.notes = { key = 1 }
    hero.bonus = function() return 9 end
    hero.OnHit:Add(function() local purse = Native.Purse(3); close(); hero.id = purse.coins end))");

  hero->OnHit(1, "");
  EXPECT_EQ(hero->id, 3u);
  EXPECT_EQ(Purse::alive, 0);
  hero->id = 0;
  hero->OnHit(1, "");
  EXPECT_EQ(hero->id, 0u);
  EXPECT_EQ(hero->bonus(1), 0);
  EXPECT_FALSE(hero->notes);
  EXPECT_TRUE(hero->notes.Get("key").IsNone());
  EXPECT_TRUE(script.Eval("hero.notes").IsNone());
}

// Lua never checks a precompiled chunk, so a chunk from content or a push is taken only as script text.
TEST(LuaState, LoadsScriptTextButNoPrecompiledChunk) {
  LuaState state;
  const std::string compiled = state.DoString("return string.dump(function() return 1 end)").As<std::string>();
  state.AddLoader([&](std::string& name) -> std::optional<Bytes> {
    const std::string code = name == "text" ? "return 2" : compiled;
    return Bytes(code.begin(), code.end());
  });
  EXPECT_EQ(state.DoString("return require 'text'").As<std::int64_t>(), 2);
  EXPECT_THAT([&] { state.DoString("require 'compiled'"); }, ThrowsMessage<ScriptError>(HasSubstr("binary chunk")));
  EXPECT_THAT([&] { state.DoString(compiled); }, ThrowsMessage<ScriptError>(HasSubstr("binary chunk")));
}

// The state keeps a named function's names, never the table or the function, which scripts may replace at any time.
TEST(LuaState, ANamedTableFunctionIsLookedUpAnewInEachCallOfEachState) {
  static const LuaFunctionName kName{"Events", "On"};
  for (int round = 0; round < 2; ++round) {
    LuaState state;
    EXPECT_FALSE(state.CallTableFunction(kName, {}));
    state.DoString("heard = '' Events = { On = function(a, b) heard = heard .. a .. b end }");
    const LuaArgument first = "x", second = 1;
    EXPECT_TRUE(state.CallTableFunction(kName, {&first, &second}));
    state.DoString("Events = setmetatable({}, { __index = { On = function(a) heard = heard .. '/' .. a end } })");
    EXPECT_TRUE(state.CallTableFunction(kName, {&first}));
    state.DoString("Events = setmetatable({}, { __index = function() error('no such event') end })");
    EXPECT_THAT([&] { state.CallTableFunction(kName, {&first}); },
                ThrowsMessage<ScriptError>(HasSubstr("no such event")));
    EXPECT_EQ(state.DoString("return heard").As<std::string>(), "x1/x");
    state.Close();
    EXPECT_FALSE(state.CallTableFunction(kName, {&first}));
  }
}

// A name first met inside a call that is going on, or after a name described later, serves as well as any other.
TEST(LuaState, NamedTableFunctionsServeInsideCallsAndInAnyOrder) {
  static const LuaFunctionName kFirst{"Events", "First"};
  static const LuaFunctionName kSecond{"Events", "Second"};
  LuaState state;
  const LuaArgument inside = "in", outside = "out";
  state.Globals().Set("raise", Action([&] { EXPECT_TRUE(state.CallTableFunction(kSecond, {&inside})); }));
  state.DoString(R"(
    heard = ''
    local function hear(name) return function(text) heard = heard .. name .. ' ' .. text .. ', ' end end
    Events = { First = hear('first'), Second = hear('second') })");
  state.DoString("raise()");
  EXPECT_TRUE(state.CallTableFunction(kSecond, {&outside}));
  EXPECT_TRUE(state.CallTableFunction(kFirst, {&outside}));
  state.DoString("raise() Events.Second = function(text) heard = heard .. 'new ' .. text end");
  EXPECT_TRUE(state.CallTableFunction(kSecond, {&outside}));
  EXPECT_EQ(state.DoString("return heard").As<std::string>(), "second in, second out, first out, second in, new out");
}

// The state keeps the texts of char arrays that it was handed, by their address; each call still hands the script
// what the array holds then, up to its first null character, inside a call or at rest, however many arrays it met.
TEST(LuaState, ACharArrayArrivesAsItHoldsItInEachCall) {
  static const LuaFunctionName kName{"Events", "On"};
  LuaState state;
  state.DoString("heard = {} Events = { On = function(text) heard[#heard + 1] = text end }");
  const auto heard = [&] {
    return state.DoString("local texts = table.concat(heard, ',') heard = {} return texts").As<std::string>();
  };
  const auto call = [&](const LuaArgument& text) { EXPECT_TRUE(state.CallTableFunction(kName, {&text})); };

  char bytes[12] = "first";
  const char(&array)[12] = bytes;
  call(array);
  std::memcpy(bytes, "second", 7);
  call(array);
  std::memcpy(bytes, "firsT", 6);
  call(array);
  const char unterminated[3] = {'a', 'b', 'c'};
  call(unterminated);
  call("a\0b");
  call("a text longer than the texts that a state keeps of char arrays, all of it");
  EXPECT_EQ(heard(),
            "first,second,firsT,abc,a,a text longer than the texts that a state keeps of char arrays, all of it");

  // More arrays than the state keeps, met again after the collector ran, and one met inside a call.
  struct Text {
    char bytes[8];
  };
  std::vector<Text> many(300);
  std::string expected;
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < many.size(); ++i) {
      std::snprintf(many[i].bytes, sizeof many[i].bytes, "t%zu", i + round * 1000);
      const char(&text)[8] = many[i].bytes;
      call(text);
      expected += fmt::format("{}t{}", expected.empty() ? "" : ",", i + round * 1000);
    }
    state.CollectGarbage();
  }
  EXPECT_EQ(heard(), expected);
  state.Globals().Set("raise", Action([&] { call("inside"); }));
  state.DoString("raise()");
  call("outside");
  state.DoString("raise()");
  EXPECT_EQ(heard(), "inside,outside,inside");

  // Five arguments, as a script event hands them, all plain or with a record, which takes the protected call.
  static const LuaFunctionName kFive{"Events", "Five"};
  state.DoString(R"(
    function Events.Five(a, b, c, d, e)
      heard[#heard + 1] = string.format('%s %s %s %s %s', a, b, c, type(d) == 'userdata' and d.z or d, e)
    end)");
  const LuaArgument name = "five", count = 2, share = 0.5, plain = "plain", record = Vector3(1, 2, 3), flag = true;
  for (const LuaArgument* fourth : {&plain, &record, &plain}) {
    EXPECT_TRUE(state.CallTableFunction(kFive, {&name, &count, &share, fourth, &flag}));
  }
  EXPECT_EQ(heard(), "five 2 0.5 plain true,five 2 0.5 3.0 true,five 2 0.5 plain true");
}

// Raises an event with a char array on this call's own stack, which lies at the same address in each call from one
// place and holds other bytes each time.
[[gnu::noinline]] void RaiseFromStack(LuaState& state, const LuaFunctionName& name, char mark) {
  char bytes[16] = "stack ";
  bytes[6] = mark;
  const char(&array)[16] = bytes;
  const LuaArgument text = array;
  EXPECT_TRUE(state.CallTableFunction(name, {&text}));
}

// The texts a state keeps at rest stay in their places, and true to their arrays, whatever a handler does: call back
// in deeply, from a coroutine too, use many stack slots, fail, or close the state.
TEST(LuaState, KeptTextsStayTrueAroundNestedCallsErrorsAndClosing) {
  static const LuaFunctionName kName{"Events", "On"};
  LuaState state;
  state.Globals().Set("raise", Action([&] {
                        const LuaArgument text = "deep";
                        state.CallTableFunction(kName, {&text});
                      }));
  state.Globals().Set("close", Action([&] { state.Close(); }));
  state.DoString(R"(
    heard = {}
    Events = { On = function(text)
      heard[#heard + 1] = text
      if text == 'deep' and #heard < 100 then raise() end
      if text == 'co' then coroutine.wrap(raise)() end
      if text == 'many' then local t = {} for i = 1, 100000 do t[i] = i end heard[#heard] = select('#', table.unpack(t)) end
      if text == 'fail' then error('failed') end
      if text == 'close' then close() end
    end })");
  const auto heard = [&] {
    return state.DoString("local texts = table.concat(heard, ',') heard = {} return texts").As<std::string>();
  };
  for (const char mark : {'a', 'b', 'a'}) RaiseFromStack(state, kName, mark);
  EXPECT_EQ(heard(), "stack a,stack b,stack a");

  const LuaArgument deep = "deep", co = "co", many = "many", fail = "fail", close = "close";
  EXPECT_TRUE(state.CallTableFunction(kName, {&deep}));
  EXPECT_EQ(heard().size(), std::string_view("deep,").size() * 100 - 1);
  EXPECT_TRUE(state.CallTableFunction(kName, {&co}));
  EXPECT_EQ(heard().substr(0, 8), "co,deep,");
  EXPECT_TRUE(state.CallTableFunction(kName, {&many}));
  for (int i = 0; i < 2; ++i) EXPECT_THROW(state.CallTableFunction(kName, {&fail}), ScriptError);
  for (const char mark : {'b', 'c'}) RaiseFromStack(state, kName, mark);
  EXPECT_EQ(heard(), "100000,fail,fail,stack b,stack c");

  EXPECT_TRUE(state.CallTableFunction(kName, {&close}));
  EXPECT_FALSE(state.IsOpen());
  EXPECT_FALSE(state.CallTableFunction(kName, {&deep}));
}

TEST(LuaBeat, CallsTheDefinedFunctionsAndLogsTheirErrorsAsScriptErrors) {
  const auto state = std::make_shared<LuaState>();
  const Script script(state);
  script.Run(
      "order = ''; function Update() order = order .. 'u' end function LateUpdate() order = order .. 'l'; error() end");
  static int script_errors = 0;
  EngineLog::AddUncaughtListener(
      [](const std::exception& error) { script_errors += dynamic_cast<const ScriptError*>(&error) != nullptr; });
  SceneObject::Create("Beat")->AddComponent<LuaBeat>()->SetState(state);
  StepFrames(2);
  EXPECT_EQ(script.Eval<std::string>("order"), "ulul");
  EXPECT_EQ(script_errors, 2);
}

}  // namespace
}  // namespace tarvex::testing
