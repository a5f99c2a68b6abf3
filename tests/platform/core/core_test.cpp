/*
 * The core building blocks are checked by their visible results: object lifetime, events, text
 * formatting, UTF-8, JSON and rotations. Objects live by frames: Destroy takes effect and memory
 * is returned when StepFrames runs, so the tests look both before and after a step. Events are
 * raised while their handlers change them, and the recorded order shows which handlers a raise
 * used. The text and number tests are tables of input and expected output, with malformed input
 * expected to end in a typed error.
 */
#include "platform/core/event.h"
#include "platform/core/format.h"
#include "platform/core/json.h"
#include "platform/core/json_library.h"
#include "platform/core/math.h"
#include "platform/core/text.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

struct Node : Object {
  void Count() { ++calls; }

  Ref<Node> other;
  int calls = 0;
};

TEST(Object, ADestroyedObjectKeepsItsIdentityAndThrowsWhenFollowed) {
  const Ref<Node> node = New<Node>();
  // The handle is a hash key here, so its hash and equality must not depend on whether the object
  // still lives; otherwise the lookup after destruction would miss.
  const std::unordered_map<Ref<Node>, int> map{{node, 7}};
  node->Destroy();
  // Destroy only marks the object: the handle stays true until the frame has been stepped.
  EXPECT_TRUE(node);
  StepFrames();
  EXPECT_FALSE(node);
  EXPECT_EQ(map.at(node), 7);
  EXPECT_THROW(node->Name(), MissingReferenceError);
  // Destroying an object that is already gone must pass without an error.
  Destroy(node);
}

TEST(Object, MemoryGoesBetweenFramesAlsoForCyclesAndDroppedHandles) {
  const std::size_t before = Object::Count();
  // The temporary handle ends with this statement, yet the raw pointer may be read until the next
  // StepFrames, because memory is not returned in mid-frame.
  Node* const dropped = New<Node>().Get();
  {
    const Ref<Node> a = New<Node>();
    a->other = New<Node>();
    // The two nodes now refer to each other, a cycle that counting handles alone would not
    // release.
    a->other->other = a;
    a->DestroyImmediate();
  }
  EXPECT_EQ(dropped->calls, 0);
  // The three are the dropped node, a and its partner; even DestroyImmediate leaves the memory in
  // place until the step.
  EXPECT_EQ(Object::Count(), before + 3);
  StepFrames();
  EXPECT_EQ(Object::Count(), before);
}

TEST(Event, HandlersMayChangeTheEventOrEndItsOwner) {
  auto event = std::make_unique<Event<>>();
  std::vector<int> order;
  const Action second = [&] { order.push_back(2); };
  event->Add([&] {
    order.push_back(1);
    // The running raise still calls the removed handler and skips the one added below, which gives
    // 1, 2 and no 3.
    event->Remove(second);
    event->Add([&] { order.push_back(3); });
    // This ends the event in the middle of its own raise, so the raise must keep its handlers
    // alive without the event.
    event.reset();
  });
  event->Add(second);
  (*event)();
  EXPECT_THAT(order, ElementsAre(1, 2));
}

// A raise goes through the handlers it began with, while a handler replaces them and raises the event anew; a copy
// keeps the handlers it was made with.
TEST(Event, ARaiseKeepsItsHandlersThroughChangesAndNestedRaises) {
  Event<int> event;
  std::vector<int> order;
  event.Add([&](int depth) {
    order.push_back(depth);
    // Only depth 0 changes the event. Raising 0 records 0, the nested raise of 1 meets just the
    // new handler and records 11, and then the outer raise goes on to its second original handler
    // and records 100.
    if (depth != 0) return;
    event.Clear();
    event.Add([&](int nested) { order.push_back(10 + nested); });
    event(1);
  });
  event.Add([&](int depth) { order.push_back(100 + depth); });
  const Event<int> copy = event;
  event(0);
  EXPECT_THAT(order, ElementsAre(0, 11, 100));
  order.clear();
  // The copy still has both first handlers and records 5 and 105; the event has only the
  // replacement, which turns 2 into 12.
  copy(5);
  event(2);
  EXPECT_THAT(order, ElementsAre(5, 105, 12));
}

TEST(Event, BoundMethodsCompareEqualAndSkipDestroyedReceivers) {
  const Ref<Node> node = New<Node>();
  Event<> event;
  event.Add(Bind(node.Get(), &Node::Count));
  event.Add(Bind(node.Get(), &Node::Count));
  // Separately made bindings of the same object and method are equal, and Remove takes out one of
  // the two, so the raise counts a single call.
  EXPECT_TRUE(event.Remove(Bind(node.Get(), &Node::Count)));
  event();
  EXPECT_EQ(node->calls, 1);
  node->Destroy();
  StepFrames();
  event();
}

TEST(Format, FormatsValuesWithoutTheLocale) {
  const DateTime moment = DateTime::FromUnixSeconds(1654956245.25);
  // Halves round away from zero (1.125 to 1.13, -2.25 to -2.3), a result that rounds to zero loses
  // its minus sign, and #.# drops a leading zero. For the date, hh is the twelve-hour clock, so 14
  // becomes 02, and fff shows the quarter second as 250.
  const std::pair<std::string, std::string> cases[] = {
      {Format("{1} {0} {{{0}}}", "a", true), "True a {a}"},
      {Format("{0:F2} KB", 1152 / 1024.0f), "1.13 KB"},
      {Format("{0:F2}|{1:F0}|{2:F1}", 9.999, -0.4, -2.25), "10.00|0|-2.3"},
      {Format("{0:P}", 0.5f), "50.00%"},
      {Format("{0:#.#}|{1:#.#}|{2:0.00}", 2.0, 0.25, 3), "2|.3|3.00"},
      {Format("{0:N0}|{1:D3}|{2:X2}|{2:x}", 1234567, 7, 10), "1,234,567|007|0A|a"},
      {Format("[{0,4}|{0,-4}]", 0.1f), "[ 0.1|0.1 ]"},
      {Format("{0:yyyyMMddHHmmss} {0:hh:mm:fff}", moment), "20220611140405 02:04:250"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
  // One argument is passed, so {1} is out of range, and the huge width must be refused instead of
  // producing that much padding.
  for (const char* bad : {"{", "}", "{1}", "{x}", "{0:Q}", "{-1}", "{0,99999999}"}) {
    EXPECT_THROW(Format(bad, 1), FormatError) << bad;
  }
}

TEST(Text, Utf8SurvivesARoundTripAndDamage) {
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("aé地😀")), "aé地😀");
  // The first three characters take one UTF-16 unit each and the emoji takes a surrogate pair: 3 +
  // 2 = 5.
  EXPECT_EQ(Utf16Length("aé地😀"), 5u);
  // E5 9C begins a three-byte character that x cuts short, and C0 80 is an overlong form of zero;
  // each damaged run becomes one replacement character, and the x survives.
  EXPECT_EQ(DecodeUtf8("\xE5\x9Cx\xC0\x80"), U"\uFFFDx\uFFFD");
}

TEST(Json, KeepsOrderAndExactIntegers) {
  // The first number is 2^53 + 1, which a double cannot hold, and the second is 2^64 - 1, so
  // integers must not pass through floating point.
  const std::string text = R"({"z":9007199254740993,"a":[18446744073709551615,0.1,null,true],"t":"\"地"})";
  EXPECT_EQ(Json::Parse(text).Dump(), text);
  EXPECT_THROW(Json::Parse(text)["missing"], FormatError);
  EXPECT_THROW(Json::Parse(text)["z"].AsInt(), FormatError);
}

TEST(Json, SaysWhereATextIsMalformed) {
  EXPECT_THAT([] { Json::Parse("{\n \"a\" 1}"); }, ThrowsMessage<FormatError>(HasSubstr("line 2, column 6")));
  // The deep nesting must end in an error and not exhaust the stack. The explicit length 4 keeps
  // the zero byte inside the text.
  for (const std::string& bad :
       {std::string(), std::string(100000, '['), std::string("1\0 2", 4), std::string("1e999")}) {
    EXPECT_THROW(Json::Parse(bad), FormatError);
  }
  // Also when the text is read a second time for a number the library refuses.
  EXPECT_THAT([] { Json::Parse("{\"a\": 0e400,\n \"b\" 1}"); },
              ThrowsMessage<FormatError>(HasSubstr("line 2, column 6")));
}

TEST(Json, ReadsEveryFiniteDecimalAsItsNearestDoubleAndRefusesTheRest) {
  const std::string zeros = "0." + std::string(350, '0');
  // 2^1024 - 2^970, halfway between the largest double and the next power of two, and the integer just below it.
  const std::string halfway =
      "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797758720709633"
      "02864166928879109465555478519404026306574886715058206819089020007083836762738548458177115317644757302700"
      "69855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792";
  // The last digit goes from 2 to 1. This number rounds down to the largest double, while the
  // exact half rounds to even, which would be 2^1024, and is refused below. Appending 0e-1 leaves
  // the value as it is but makes the digits alone exceed the range.
  std::string below = halfway;
  below.back() = '1';
  const std::pair<std::string, double> finite[] = {
      {"0e193", 0.0},
      {zeros, 0.0},
      {zeros + "1e351", 1.0},
      {"0e400", 0.0},
      {"-0.000e99999", -0.0},
      {"1" + std::string(400, '0') + "e-400", 1.0},
      {std::string(309, '9') + "e-1", 1e308},
      {below + "0e-1", 1.7976931348623157e308},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"4.9e-324", 4.9e-324},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"0.1", 0.1},
      {"18446744073709551616", 18446744073709551616.0},
      {"123456789012345678901234567890e-10", 12345678901234567890.123456789},
  };
  for (const auto& [text, value] : finite) {
    const Json number = Json::Parse("[" + text + "]").Items().at(0);
    EXPECT_EQ(number.AsDouble(), value) << text;
    // Zero and minus zero compare equal, so the sign needs its own check.
    EXPECT_EQ(std::signbit(number.AsDouble()), std::signbit(value)) << text;
  }
  // Names and texts that look like such numbers stay as they are.
  EXPECT_EQ(Json::Parse(R"({"0e400\"": "-0e400", "n": 0e400})").Dump(), R"({"0e400\"":"-0e400","n":0.0})");
  for (const std::string& beyond : {std::string("9.99e308"), std::string("77400471e308"),
                                    std::string("1.7976931348623159e308"), std::string("-1e309"), halfway + "0e-1"}) {
    EXPECT_THROW(Json::Parse("[" + beyond + "]"), FormatError) << beyond;
  }
}

TEST(Json, TheLibrarysOwnChecksThrowInEveryBuild) {
  const rapidjson::Value number(5);
  // Asking a number for its string breaks a precondition of the library; the failed check must
  // arrive as an exception that quotes it.
  EXPECT_THAT([&] { number.GetString(); }, ThrowsMessage<FormatError>(HasSubstr("IsString()")));
}

TEST(Math, RotationsFollowTheLeftHandedConventions) {
  const auto near = [](const Vector3& a, const Vector3& b) { return glm::distance(a, b) < 1e-3f; };
  EXPECT_TRUE(near(Euler({0, 90, 0}) * kForward, kRight));
  EXPECT_TRUE(near(Euler({90, 0, 0}) * kForward, -kUp));
  // This fixes the order z, x, y: right turns to up, then to forward, then back to right.
  EXPECT_TRUE(near(Euler({90, 90, 90}) * kRight, kRight));
  EXPECT_TRUE(near(ToEuler(Euler({20, 250, 310})), {20, 250, 310}));
  // Straight up is the awkward direction, as it is parallel to the usual up vector and leaves the
  // roll undetermined.
  for (const Vector3& direction : {Normalized(Vector3(1, 2, -3)), kUp}) {
    EXPECT_TRUE(near(LookRotation(direction) * kForward, direction));
  }
  // A half goes to the even neighbour, so 2.5 gives 2 and not 3.
  EXPECT_EQ(RoundToInt(2.5f), 2);
  EXPECT_THROW(RoundToInt(NAN), CastError);
}

}  // namespace
}  // namespace tarvex::testing
