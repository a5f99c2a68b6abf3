/*
 * Pins down the small helpers that scripts and native code share: number and text formatting,
 * parsing, cloning, files, signatures, walks through the scene hierarchy, pointer input and
 * trimming of pictures. The plain functions are checked with values on either side of a threshold.
 * Those that touch the engine need a setup first, such as stepped frames, injected input or a
 * graphics device. The expected strings are the exact output format, so changing one changes what
 * players or scripts see.
 */
#include "script_host/utility/utility.h"

#include <cstdlib>
#include <ctime>

#include "platform/graphics/resources/sprite.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/stage.h"
#include "script_host/register_types.h"
#include "script_host/session/routine_provider.h"
#include "script_host/util.h"
#include "support/graphics_fixture.h"
#include "support/support.h"

namespace tarvex::host {
namespace {

using namespace std::chrono_literals;
using namespace tarvex::testing;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::StartsWith;
using ::testing::ThrowsMessage;

TEST(Utility, TextsAtTheirThresholds) {
  // Most cases sit right at a switch of unit. Counts shorten only above 1000 but already at
  // 1,000,000. File sizes drop the broken part of a kilobyte, so 2047 gives 1.00K. 90,061 seconds
  // are a day and 01:01:01, and the day isn't shown. Shortened strings count UTF-16 units: a limit
  // of 4 keeps two at each end, and as the second one is half an emoji, only "a" remains in front.
  const std::pair<std::string, const char*> cases[] = {
      {Utility::TransferBignumToShort(10'000), "10000"},
      {Utility::TransferBignumToShort(15'000), "15K"},
      {Utility::TransferBignumToShort(10'000'000), "10000K"},
      {Utility::TransferBignumToShort(12'340'000), "12.3M"},
      {Utility::TransferBignumToShort(10'500'000'000), "10.5B"},
      {Utility::TransferCountToString(1000), "1000"},
      {Utility::TransferCountToString(1001), "1K"},
      {Utility::TransferCountToString(1'000'000), "1M"},
      {Utility::GetFileSize(1024), "1024B"},
      {Utility::GetFileSize(2047), "1.00K"},
      {Utility::GetFileSize(1'572'864), "1.50M"},
      {Utility::TransferSecondToReadableFormat(90'061), "01:01:01"},
      {Utility::ToRoman(1994), "MCMXCIV"},
      {Utility::ToRoman(0), ""},
      {Utility::GetTimeSpanFuzzyString(5s), "05秒"},
      {Utility::GetTimeSpanFuzzyString(119min), "01小时前"},
      {Utility::GetStringInShort("一二三四五", 5), "一二三四五"},
      {Utility::GetStringInShort("一二三四五六", 5), "一二...五六"},
      {Utility::GetStringInShort("a😀bc😀", 4), "a...😀"},
      {Utility::ConvertToString(Bytes{0x0A, 0xFF}), "aff"},
      {Utility::CombineOneSentenceWithSep("-", std::vector<std::string>{"", "a", "", "b"}), "a-b"},
      {Utility::GetListString<std::string>({"a", "", "b", ""}, true), "[a,,b]"},
      {Utility::GetCircleQualitySpriteName(6), "quality_red"},
      {Utility::GetQualitySpriteName(7), "frame_white"},
      {Util::FormatBytes(1'048'576), "1024.00KB"},
      {Util::FormatBytes(1'572'864), "1.50MB"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
  EXPECT_THROW(Utility::ToRoman(4000), Error);
}

TEST(Utility, NumbersAndConversions) {
  const LogCapture log;
  // Fractions are cut toward zero. Text that is no number, or one out of range, gives -1, which a
  // caller can't tell from a real -1.
  for (const auto& [text, value] : {std::pair("-3.9", -3), {"x", -1}, {"1e30", -1}, {"nan", -1}}) {
    EXPECT_EQ(Utility::ConvertToInt(text), value) << text;
  }
  // Repeated brackets and spaces are tolerated; an element that can't be read is logged and left
  // out, so the list may come back shorter.
  EXPECT_THAT(Utility::GetListFromString<int>("[[1;x; 3]", ';'), ElementsAre(1, 3));
  EXPECT_THAT(log.Errors(), ElementsAre(EndsWith("ill format: x")));
  // The parts are packed as 1 << 48 | 2 << 32 | 3, which is 281'474'976'710'656 + 8'589'934'592 +
  // 3.
  EXPECT_EQ(Utility::GetGuid(1, 2, 3), 281'483'566'645'251u);
  // A negative low part fills its own 32 bits and doesn't spill into the upper ones.
  EXPECT_EQ(Utility::GetGuid(0, 0, -1), 0xFFFF'FFFFu);
  // The bit index wraps at 32, so 33 means bit 1, which is set in 2.
  EXPECT_TRUE(Utility::BIT_CHECK(2, 33));
  // A range whose start is later than its end runs across the week's turn: 5 to 1 holds 6 but not
  // 3.
  EXPECT_FALSE(Utility::BetweenWeekDay(3, 5, 1));
  EXPECT_TRUE(Utility::BetweenWeekDay(6, 5, 1));
  EXPECT_EQ(Utility::SqlMinDate.ToString(), "1753-01-01 00:00:00");
  EXPECT_EQ(Utility::GetColorFromString("FF0000"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(Utility::GetColorFromString(""), Color::White());

  std::vector<int> filled(7, 9);
  // An empty pattern leaves the target as it was; the pattern below repeats and is cut off at the
  // seventh element.
  Util::Fill<int>(filled, {});
  EXPECT_EQ(filled.front(), 9);
  Util::Fill<int>(filled, std::array{1, 2, 3});
  EXPECT_THAT(filled, ElementsAre(1, 2, 3, 1, 2, 3, 1));
}

TEST(Utility, ObjectsThroughTheirDescriptions) {
  TypeRegistry::Instance().Include(&RegisterTypes);
  const auto notice = Utility::GetNewObject<NoticeInfo>().As<std::shared_ptr<NoticeInfo>>();
  notice->sort = 7;
  const std::shared_ptr<NoticeInfo> clone = Utility::DeepClone(notice);
  notice->sort = 8;
  // The clone still has 7 after the original went to 8, so the two share no state. The integer is
  // converted to the type asked for.
  EXPECT_EQ(Utility::GetAttributeValue<std::string>(clone, "sort"), "7");
  EXPECT_EQ(Utility::GetAttributeValue<int>(clone, "absent"), std::nullopt);
  EXPECT_TRUE(Utility::GetNewObject<SceneObject>().IsNone());
}

TEST(Utility, FilesAndTheirFailures) {
  const LogCapture log;
  const TempDir folder;
  Utility::SaveByteToFile(folder / "new/file", AsBytes("abc"));
  EXPECT_EQ(Utility::LoadFromFile(folder / "new/file"), "abc");
  // Bytes are written without a leading zero, so the byte 06 appears as a single 6 and this SHA-1
  // text has 39 digits instead of 40. The MD5 text below does keep its zeros.
  EXPECT_EQ(Utility::GetFileHash(folder / "new/file"), "a9993e36476816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Util::md5File(folder / "new/file"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Util::fileSize(folder / "new/file"), "3");

  EXPECT_EQ(Utility::LoadFromFile(folder / "absent"), std::nullopt);
  Utility::SaveByteToFile(folder / "new", {});
  // A folder can't be created where a file stands, so this is logged. Neither of these two calls
  // throws.
  Utility::SaveByteToFile(folder / "new/file/below", {});
  EXPECT_EQ(Utility::DeserializeJson("[1]"), std::nullopt);
  EXPECT_THAT(log.Errors(), ElementsAre(StartsWith("Create Directory Failed !"), "error deserialize json: [1]"));
  EXPECT_THAT([&] { Util::fileSize(folder / "absent"); }, ThrowsMessage<Error>(StartsWith("sizefile() fail, error:")));
}

TEST(Util, SignaturesOrderByLetterBeforeCase) {
  EXPECT_EQ(Util::UrlSignature("http://h/p", {{"b", "2"}, {"a", "1"}}),
            "http://h/p?a=1&b=2&sign=ed04c91cf6f6ab5a01a31c0295c5da34");
  // Keys sort as a, b, B: the letter decides first and lower case goes before upper, whereas byte
  // order would put B in front. The signed text holds the plain value "x y", without escaping.
  EXPECT_EQ(Util::PostBodySignature({{"B", "3"}, {"b", "2"}, {"a", "x y"}})->at("sign"),
            Util::md5String("a=x y&b=2&B=3"));
  EXPECT_EQ(Util::UrlSignature("http://h/p", {}), std::nullopt);
}

TEST(Util, TimestampsUseTheOffsetOfTheirDateAndRoundHalvesToEven) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  // The local zone is one hour ahead in January 1970, so 3600 seconds are taken off first. The
  // halves then go to the even neighbour: 2.5 to 2 and 3.5 to 4.
  EXPECT_EQ(Util::GetTimestamp(DateTime::FromUnixSeconds(3600 + 2.5)), "2");
  EXPECT_EQ(Util::GetTimestamp(DateTime::FromUnixSeconds(3600 + 3.5)), "4");
  // In July the offset is two hours, so the summer rule of the date itself has to apply.
  EXPECT_EQ(Util::GetTimestamp(DateTime::FromUnixSeconds(1'688'212'800 + 7200)), "1688212800");
}

TEST(Util, WalksOfTheHierarchy) {
  const Ref<SceneObject> root = SceneObject::Create("Root");
  const Ref<Transform> top = &root->GetTransform();
  const Ref<SceneObject> arm = SceneObject::Create("Arm", top);
  const Ref<SceneObject> hand = SceneObject::Create("Hand", &arm->GetTransform());
  // Hand is a grandchild of the root, out of reach at a depth of 0 and found at 1.
  EXPECT_FALSE(Util::FindNameRecursively(top, "Hand", 0));
  EXPECT_EQ(Util::FindNameRecursively(top, "Hand", 1), &hand->GetTransform());

  Util::SetLayerRecursively(*root, 5);
  // Layers run from 0 to 31, so 32 is ignored and the whole tree stays on 5.
  Util::SetLayerRecursively(*root, 32);
  EXPECT_EQ(hand->Layer(), 5);
  Util::SetHideFlagsRecursively(*root, 3);
  EXPECT_EQ(hand->HideFlags(), 3);

  Utility::ClearChild(*top);
  // Children are detached at once, but the objects are destroyed only when a frame has passed.
  EXPECT_EQ(top->ChildCount(), 0);
  StepFrames();
  EXPECT_FALSE(hand);
}

TEST(Utility, AClickTapsWhenItEndsAndATouchWhenItBegins) {
  bool pressed = false;
  Input::InjectClick({1, 1});
  // The press, the release and a quiet frame. `pressed` carries the state from one frame to the
  // next, so the caller has to pass the same variable each time.
  for (const bool tapped : {false, true, false}) {
    StepFrames();
    EXPECT_EQ(Utility::TestTap(pressed), tapped);
  }
  Input::InjectTouch(0, TouchPhase::Began, {1, 1});
  StepFrames();
  EXPECT_TRUE(Utility::TestTap(pressed));
}

class UtilityPictures : public GraphicsTest {
 protected:
  UtilityPictures() {
    texture->SetPixel(1, 2, kRed);
    texture->SetPixel(3, 3, Color::White());
    texture->Apply();
  }

  static constexpr Color kRed{1, 0, 0, 1};
  Ref<Texture2D> texture = New<Texture2D>(5, 6);
};

TEST_F(UtilityPictures, TrimmingKeepsTheLastVisibleColumnAndRow) {
  // Columns 1 to 3 and rows 2 to 3 hold visible pixels, and both ends count: 3 - 1 + 1 = 3 wide
  // and 3 - 2 + 1 = 2 high.
  EXPECT_EQ(Utility::CropRect(*texture), (Rect{1, 2, 3, 2}));
  for (const Ref<Texture2D>& trimmed : {Utility::TrimeAlpahBorder(texture), Utility::TrimeAlpahBorder2(*texture)}) {
    EXPECT_THAT(trimmed->GetPixels(),
                ElementsAre(kRed, Color::Clear(), Color::Clear(), Color::Clear(), Color::Clear(), Color::White()));
  }
  // A picture with nothing visible keeps its size instead of shrinking to nothing.
  EXPECT_EQ(Utility::TrimeAlpahBorder(New<Texture2D>(4, 2))->Width(), 4);
}

TEST_F(UtilityPictures, ASpriteIsCopiedThroughTheDeviceOrFromMemory) {
  const Ref<RenderTexture> active = New<RenderTexture>(2, 2);
  // A render target is made active first, to prove that copying through the device puts the
  // caller's target back.
  RenderTexture::SetActive(active);
  // The fractional rectangle makes both ways of copying agree on how they round to whole pixels.
  const Ref<Sprite> sprite = Sprite::Create(texture, {0.5f, 1.5f, 2.5f, 2});
  for (const Ref<Sprite>& copy :
       {Utility::MakeSpriteWithoutAlpahBorder(*sprite), Utility::MakeSpriteWithoutAlpahBorderByReadable(*sprite)}) {
    EXPECT_EQ(copy->PixelRect(), (Rect{0, 0, 3, 2}));
    EXPECT_EQ(copy->GetTexture()->GetPixels(), Utility::TrimeAlpahBorder(texture)->GetPixels());
  }
  // Four pixels from column 4 would reach past the width of 5, so the request is refused.
  EXPECT_THROW(Utility::DuplicateTexture(texture, 4, 4, 4, 4), Error);
  EXPECT_EQ(RenderTexture::Active(), active);
}

TEST_F(UtilityPictures, ATouchIsOverTheUiOnlyWhenItBeganThere) {
  EXPECT_FALSE(Utility::IsPointerOverSceneObject());
  const Ref<ui::UIComponent> panel = New<ui::UIComponent>();
  panel->SetSize({32, 64});
  panel->opaque = true;
  ui::Stage::Instance().AddChild(panel);

  for (const bool on_panel : {true, false}) {
    // The panel covers x from 0 to 32. One pass moves from 10 to 50 and the other from 50 to 10,
    // so every touch crosses the edge, and the answer has to follow the start.
    const Vector2 start(on_panel ? 10 : 50, 10), end(60 - start.x, 10);
    for (const auto& [phase, position] : {std::pair(TouchPhase::Began, start), {TouchPhase::Moved, end}}) {
      Input::InjectTouch(0, phase, position);
      StepFrames();
      EXPECT_EQ(Utility::IsPointerOverSceneObject(), on_panel);
    }
    // Ending the touch and stepping two frames lets finger 0 start as a new touch in the next
    // pass.
    Input::InjectTouch(0, TouchPhase::Ended, end);
    StepFrames(2);
  }
}

}  // namespace
}  // namespace tarvex::host
