#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "platform/core/json.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/text.h"
#include "platform/reflection/serializer.h"

namespace tarvex {
class Sprite;
class Texture;
class Texture2D;
class Transform;
}  // namespace tarvex

namespace tarvex::ui {
class TextField;
class UIButton;
class UIComponent;
}  // namespace tarvex::ui

namespace tarvex::host {

// In the ticks of DateTime.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, DateTime::kTicksPerSecond>>;

// "Game.Utility": a library of small helpers, mostly for the hot-update code. Main thread only.
class Utility {
 public:
  // --- Text and numbers

  // Letters and digits.
  static std::string RandomString(int size);
  // Both ends around "...". Lengths count UTF-16 units; a character that the cut would split is left out.
  static std::string GetStringInShort(std::string_view org, int length);
  // "HH:MM:SS"; whole days are dropped.
  static std::string TransferSecondToReadableFormat(int seconds);
  // "15K", "10.5M": a unit is used from above ten of it.
  static std::string TransferBignumToShort(std::int64_t num);
  static std::string GetFileSize(std::int64_t size);
  static std::string TransferCountToString(int count);
  // Empty for 0. Throws outside 0..3999.
  static std::string ToRoman(int number);
  static std::string GetTimeSpanFuzzyString(TimeSpan span);
  // Empty texts are left out.
  static std::string CombineOneSentenceWithSep(std::string_view serperator, std::span<const std::string> pieces);
  static std::string CombineOneSentenceWithNewLine(std::span<const std::string> pieces);
  // Truncates a real number; -1 for any other text and for a number beyond int.
  static int ConvertToInt(std::string_view from);
  // Hexadecimal without padding: a byte below 16 gives one digit.
  static std::string ConvertToString(ByteView bytes);

  template <class T>
  static std::string GetListString(const std::vector<T>& list, bool with_brackets);
  // A piece that does not convert is logged and skipped.
  template <class T>
  static std::vector<T> GetListFromString(std::string_view text, char separator);
  // To a text, a bool ("true" or "false" in any case) or a number. Throws FormatError.
  template <class T>
  static T ConvertValue(std::string_view value);

  // --- Sprite names and colours. The qualities 2 to 6 are green, blue, purple, orange and red; all others are white.

  static std::string GetQualitySpriteName(int quality);
  static std::string GetCircleQualitySpriteName(int quality);
  static std::string GetQualityBackSpriteName(int quality);
  static std::string GetLevelSpriteName(int level);
  static std::string GetEquipSpriteByPart(int part);
  static Color32 GetQualityColor(int quality);
  static Color32 XYWhite() { return {255, 247, 226}; }
  static Color32 GetAttributeColor(std::string_view type);
  // With or without "#"; white when it is no colour.
  static Color GetColorFromString(std::string_view html_color);

  // --- Time

  // What the server's clock is ahead of ours.
  static inline TimeSpan ServerDiffSpan{};
  // 1753-01-01.
  static constexpr DateTime SqlMinDate{552'877'920'000'000'000};

  static DateTime Now() { return {Clock::LocalNow().ticks + ServerDiffSpan.count()}; }
  static TimeSpan DiffDate(DateTime date1, DateTime date2) { return TimeSpan(date1.ticks - date2.ticks); }
  static TimeSpan DiffDate(DateTime date) { return DiffDate(Now(), date); }
  static TimeSpan ToDate(DateTime date) { return DiffDate(date, Now()); }
  // The range may run across the week's end.
  static bool BetweenWeekDay(int now, int from, int to) {
    return to >= from ? from <= now && now <= to : now >= from || now <= to;
  }
  static int DiffDay(int from, int to) { return to - from + (to < from ? 7 : 0); }

  // --- Bits, counted modulo 32, and ids

  static void BIT_SET(int& a, int b) { a |= Bit(b); }
  static void BIT_CLEAR(int& a, int b) { a &= ~Bit(b); }
  static void BIT_FLIP(int& a, int b) { a ^= Bit(b); }
  static bool BIT_CHECK(int a, int b) { return (a & Bit(b)) != 0; }
  static std::uint64_t GetGuid(int server_id, int type, int serial);
  // -1 outside the grid.
  static int CoordinateToGridIndex(int x, int y, int x_max, int y_max);

  // --- Objects of described classes

  // None on any failure.
  static Any GetNewObject(const ClassInfo* type);
  template <class T>
  static Any GetNewObject() {
    return GetNewObject(TypeRegistry::Instance().FindClass(typeid(T)));
  }
  template <class T>
  static T DeepClone(const T& object) {
    return DeepCopy(Any(object)).template As<T>();
  }
  // The first described instance field that has this name once its leading "_" are removed.
  template <class T>
  static std::optional<T> GetAttributeValue(const Any& to_check, std::string_view name);
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    for (int i = static_cast<int>(list.size()); i > 1; --i) std::swap(list[i - 1], list[Random::Range(0, i)]);
  }

  // --- JSON and files. Failures are logged and give none, except that GetFileHash throws.

  // Only an object will do.
  static std::optional<Json> DeserializeJson(std::string_view content);
  static void PrintJson(const Json& object);
  // SHA-1, as ConvertToString writes it.
  static std::string GetFileHash(const std::string& file_path);
  static void SaveByteToFile(const std::string& path, ByteView content);
  static std::optional<std::string> LoadFromFile(const std::string& path);

  // --- Textures and sprites

  // The smallest rectangle around the pixels that are not fully transparent; the whole texture when there are none.
  static Rect CropRect(const Texture2D& texture);
  // A new texture of the visible rectangle. The first logs a failure and gives none; the second is not applied.
  static Ref<Texture2D> TrimeAlpahBorder(const Ref<Texture2D>& texture);
  static Ref<Texture2D> TrimeAlpahBorder2(const Texture2D& texture);
  // Copies through the graphics device, so any texture will do. The copy looks like the source.
  static Ref<Texture2D> DuplicateTexture(const Ref<Texture>& texture);
  static Ref<Texture2D> DuplicateTexture(const Ref<Texture>& texture, int x, int y, int width, int height);
  // Sprites with the pivot at the centre, over a copy of the whole texture or of the sprite's rectangle.
  static Ref<Sprite> MakeSpriteWithoutAlpahBorder(const Ref<Texture>& texture);
  static Ref<Sprite> MakeSpriteWithoutAlpahBorder(Sprite& sprite);
  static Ref<Sprite> MakeSpriteWithoutAlpahBorderByReadable(Sprite& sprite);

  // --- UI, input and scene objects

  // In pixels.
  static int CalculateLengthOfMessage(std::string_view message, const ui::TextField& label);
  static Ref<ui::UIButton> GetSelectedToggleInGroup(const ui::UIComponent& group);
  // Whether a touch began, or a click ended, in this frame. The caller keeps the flag from frame to frame.
  static bool TestTap(bool& last_frame_pressed);
  // Whether the UI, not the scene, has the pointer. Setting `holdPointer` forces true.
  static bool IsPointerOverSceneObject();
  static inline bool holdPointer = false;
  static void HideAllChild(Transform& parent);
  static void ClearChild(Transform& parent);

 private:
  static int Bit(int index) { return static_cast<int>(1u << (index & 31)); }
  static Any FindAttribute(const Any& object, std::string_view name);
};

template <class T>
std::string Utility::GetListString(const std::vector<T>& list, bool with_brackets) {
  std::string text;
  for (const T& item : list) text += ToText(item) + ",";
  text.erase(text.find_last_not_of(',') + 1);
  return with_brackets ? "[" + text + "]" : text;
}

template <class T>
std::vector<T> Utility::GetListFromString(std::string_view text, char separator) {
  while (text.starts_with('[')) text.remove_prefix(1);
  while (text.ends_with(']')) text.remove_suffix(1);
  std::vector<T> list;
  for (const std::string& piece : Split(text, separator)) {
    try {
      list.push_back(ConvertValue<T>(piece));
    } catch (const FormatError& error) {
      EngineLog::Error(error.what() + ("ill format: " + piece));
    }
  }
  return list;
}

template <class T>
T Utility::ConvertValue(std::string_view value) {
  if constexpr (std::same_as<T, std::string>) {
    return T(value);
  } else {
    if constexpr (std::same_as<T, bool>) {
      if (const std::string word = ToLower(Trim(value)); word == "true" || word == "false") return word == "true";
    } else if (const std::optional<T> number = ParseNumber<T>(value)) {
      return *number;
    }
    throw FormatError("The text is not a value of the wanted type.");
  }
}

template <class T>
std::optional<T> Utility::GetAttributeValue(const Any& to_check, std::string_view name) {
  const Any value = FindAttribute(to_check, name);
  if (value.IsNone()) return std::nullopt;
  if constexpr (std::is_arithmetic_v<T> || std::same_as<T, std::string>) {
    if (!value.Is<T>()) return ConvertValue<T>(value.ToString());
  }
  return value.As<T>();
}

}  // namespace tarvex::host
