/*
 * Small sample types are described once to the type registry, and that description is then used to
 * load, save, copy and call them. JSON goes through FromJson into a Sheet and back through ToJson,
 * so the tests compare texts to see each field. Calls go through ClassInfo with arguments held in
 * Any. The last test needs no registration and looks at Any alone.
 */
#include "platform/core/math.h"
#include "platform/reflection/describe.h"
#include "platform/reflection/serializer.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

enum class Mood { Calm, Wild };

struct Shape {
  // The virtual destructor makes the type polymorphic, so the real class behind a Shape pointer
  // can be found when it is saved.
  virtual ~Shape() = default;
};
struct Circle : Shape {
  float radius = 1;
};
// A $type that is not registered loads as this class, named by the unknownClass attribute: "Blob"
// below is saved as Test.UnknownShape.
struct UnknownShape : Shape {};

struct Sheet {
  int Sum(int a, int b) const { return a + b; }

  std::int64_t id = 0;
  std::uint8_t small = 3;
  Mood mood = Mood::Calm;
  Color tint;
  std::optional<std::string> note;
  std::map<int, Vector2> points;
  std::vector<std::shared_ptr<Shape>> shapes;
  int loads = 0;
};

class ReflectionTest : public ::testing::Test {
 protected:
  // The constructor runs again for each test on the one shared registry, so describing the same
  // types repeatedly has to be accepted.
  ReflectionTest() {
    types.Enum<Mood>("Test.Mood", {{"Calm", Mood::Calm}, {"Wild", Mood::Wild}});
    types.Class<Shape>("Test.Shape").Attribute("unknownClass", "Test.UnknownShape");
    types.Class<Circle, Shape>("Test.Circle").Field("radius", &Circle::radius);
    types.Class<UnknownShape, Shape>("Test.UnknownShape");
    types.Class<Sheet>("Test.Sheet")
        .Field("id", &Sheet::id)
        .Field("small", &Sheet::small)
        .Field("mood", &Sheet::mood)
        .Field("tint", &Sheet::tint)
        .Field("note", &Sheet::note)
        .Field("points", &Sheet::points)
        .Field("shapes", &Sheet::shapes)
        .AfterLoad([](Sheet& sheet) { ++sheet.loads; })
        .Method("Sum", &Sheet::Sum, Default(10))
        .Method("Sum", [](Sheet&, const std::string& text) { return text + text; });
  }

  TypeRegistry& types = TypeRegistry::Instance();
};

TEST_F(ReflectionTest, OneDescriptionLoadsSavesAndCopies) {
  // "other" matches no field and is ignored, "small" is absent and keeps its 3, and "Circle" is
  // found without its namespace.
  const Sheet sheet = *FromJson<Sheet>(R"({"id": 9007199254740993, "mood": "Wild", "tint": "#FF0000", "other": 1,
      "points": {"7": [0.1, 2]}, "shapes": [{"$type": "Circle", "radius": 2}, null, {"$type": "Blob"}]})");
  EXPECT_EQ(sheet.loads, 1);
  EXPECT_EQ(
      ToJson(sheet).Dump(),
      R"({"id":9007199254740993,"small":3,"mood":1,"tint":[1.0,0.0,0.0,1.0],"note":null,"points":{"7":[0.1,2.0]},)"
      R"("shapes":[{"$type":"Test.Circle","radius":2.0},null,{"$type":"Test.UnknownShape"}]})");

  const Sheet copy = DeepCopy(sheet).As<Sheet>();
  EXPECT_EQ(ToJson(copy), ToJson(sheet));
  // The copy must own new shapes; sharing the pointers would let a change to one sheet show in the
  // other.
  EXPECT_NE(copy.shapes[0], sheet.shapes[0]);
  // Blank text gives an empty result, not an error.
  EXPECT_FALSE(FromJson<Sheet>(" "));
}

TEST_F(ReflectionTest, ValuesThatDoNotFitAreErrors) {
  // In turn: over the 8-bit limit of 255, a fraction for an integer, an unknown name, a number for
  // text, too many colour components, a class that is not a Shape, and no object at all.
  for (const char* json : {R"({"small": 256})", R"({"id": 1.5})", R"({"mood": "Odd"})", R"({"note": 1})",
                           R"({"tint": [1, 2, 3, 4, 5]})", R"({"shapes": [{"$type": "Sheet"}]})", "7"}) {
    EXPECT_THROW(FromJson<Sheet>(json), FormatError) << json;
  }
}

TEST_F(ReflectionTest, CallsChooseOverloadsAndFillDefaults) {
  const ClassInfo& info = *types.FindClass("Sheet");
  const Any sheet = info.Create();
  EXPECT_EQ(info.Call(sheet, "Sum", {1, 2}), Any(3));
  // The missing second argument takes the default 10, so 1 + 10 = 11.
  EXPECT_EQ(info.Call(sheet, "Sum", {1}), Any(11));
  EXPECT_EQ(info.Call(sheet, "Sum", {"ab"}), Any("abab"));
  // A bool is turned into neither a number nor a text, so no overload fits.
  EXPECT_THROW(info.Call(sheet, "Sum", {true}), CastError);
  EXPECT_THROW(info.Call(Circle(), "Sum", {1}), CastError);
}

TEST(Any, ACallbackStaysEqualThroughAnAnyAndASharedListStaysShared) {
  const Callback<int(int)> twice = [](int value) { return 2 * value; };
  const auto back = Any(twice).As<Callback<int(int)>>();
  EXPECT_EQ(back, twice);
  EXPECT_EQ(back(4), 8);

  const auto list = std::make_shared<std::vector<int>>();
  const Any held = list;
  // The list starts empty, so setting index 0 also has to grow it, and the write must reach the
  // original list through the pointer.
  held.GetListOps().set(held.NativePointer().get(), 0, 5);
  EXPECT_THAT(*list, ::testing::ElementsAre(5));
}

}  // namespace
}  // namespace tarvex::testing
