#include "script_host/utility/utility.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/core/html_color.h"
#include "platform/io/crypto.h"
#include "platform/io/file.h"

namespace tarvex::host {
namespace {

// How many characters from `first` on fit into so many UTF-16 units.
template <class Iterator>
std::size_t CharactersWithin(Iterator first, Iterator last, int units) {
  return std::find_if(first, last, [&](char32_t c) { return (units -= c > 0xFFFF ? 2 : 1) < 0; }) - first;
}

std::string QualityName(std::string_view prefix, int quality) {
  constexpr std::string_view kColors[] = {"green", "blue", "purple", "orange", "red"};
  return fmt::format("{}_{}", prefix, quality >= 2 && quality <= 6 ? kColors[quality - 2] : "white");
}

}  // namespace

std::string Utility::RandomString(int size) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";
  std::string text;
  for (int i = 0; i < size; ++i) text += kAlphabet[Random::Range(0, static_cast<int>(kAlphabet.size()))];
  return text;
}

std::string Utility::GetStringInShort(std::string_view org, int length) {
  if (std::cmp_greater_equal(length, Utf16Length(org))) return std::string(org);
  const std::u32string text = DecodeUtf8(org);
  const std::size_t head = CharactersWithin(text.begin(), text.end(), length / 2);
  const std::size_t tail = CharactersWithin(text.rbegin(), text.rend(), length / 2);
  return Format("{0}...{1}", EncodeUtf8(text.substr(0, head)), EncodeUtf8(text.substr(text.size() - tail)));
}

std::string Utility::TransferSecondToReadableFormat(int seconds) {
  return Format("{0:D2}:{1:D2}:{2:D2}", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
}

std::string Utility::TransferBignumToShort(std::int64_t num) {
  const double thousands = static_cast<double>(num) / 1000, millions = thousands / 1000, billions = millions / 1000;
  if (billions > 10) return Format("{0:#.#}B", billions);
  if (millions > 10) return Format("{0:#.#}M", millions);
  return thousands > 10 ? Format("{0:#.#}K", thousands) : std::to_string(num);
}

std::string Utility::GetFileSize(std::int64_t size) {
  if (size > 1'048'576) return Format("{0:F2}M", static_cast<double>(size) / 1'048'576);
  return size <= 1024 ? Format("{0}B", size) : Format("{0:F2}K", size / 1024);
}

std::string Utility::TransferCountToString(int count) {
  if (count > 999'999) return Format("{0}M", count / 1'000'000);
  return count <= 1000 ? std::to_string(count) : Format("{0}K", count / 1000);
}

std::string Utility::ToRoman(int number) {
  constexpr std::pair<int, std::string_view> kNumerals[] = {
      {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
      {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  if (number < 0 || number > 3999) throw Error("Value must be between 1 and 3999");
  std::string text;
  for (const auto& [value, numeral] : kNumerals) {
    for (; number >= value; number -= value) text += numeral;
  }
  return text;
}

std::string Utility::GetTimeSpanFuzzyString(TimeSpan span) {
  const std::int64_t seconds = span.count() / DateTime::kTicksPerSecond;
  if (seconds >= 86400) return fmt::format("{:0>2}天前", seconds / 86400);
  if (seconds >= 3600) return fmt::format("{:0>2}小时前", seconds / 3600);
  if (seconds >= 60) return fmt::format("{:0>2}分钟前", seconds / 60);
  return fmt::format("{:0>2}秒", seconds % 60);
}

std::string Utility::CombineOneSentenceWithSep(std::string_view serperator, std::span<const std::string> pieces) {
  std::vector<std::string> kept(pieces.begin(), pieces.end());
  std::erase(kept, "");
  return Join(kept, serperator);
}

std::string Utility::CombineOneSentenceWithNewLine(std::span<const std::string> pieces) {
  return CombineOneSentenceWithSep("\n", pieces);
}

int Utility::ConvertToInt(std::string_view from) {
  const std::optional<double> number = ParseNumber<double>(from);
  return number && *number > -0x1p31 - 1 && *number < 0x1p31 ? static_cast<int>(*number) : -1;
}

std::string Utility::ConvertToString(ByteView bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) text += fmt::format("{:x}", byte);
  return text;
}

std::string Utility::GetQualitySpriteName(int quality) { return QualityName("frame", quality); }

std::string Utility::GetCircleQualitySpriteName(int quality) { return QualityName("quality", quality); }

std::string Utility::GetQualityBackSpriteName(int quality) { return QualityName("back", quality); }

std::string Utility::GetLevelSpriteName(int level) { return fmt::format("{}s", level >= 1 && level <= 5 ? level : 6); }

std::string Utility::GetEquipSpriteByPart(int part) {
  constexpr const char* kTabs[] = {"tab_armor", "tab_boot", "tab_accessory"};
  return part >= 1 && part <= 3 ? kTabs[part - 1] : "tab_weapon";
}

Color32 Utility::GetQualityColor(int quality) {
  constexpr Color32 kColors[] = {{219, 219, 211}, {174, 217, 105}, {55, 121, 253},
                                 {174, 66, 255},  {245, 121, 49},  {255, 30, 30}};
  return quality >= 1 && quality <= 6 ? kColors[quality - 1] : XYWhite();
}

Color32 Utility::GetAttributeColor(std::string_view type) {
  if (type == "suit") return {34, 239, 34};
  if (type == "suit_name") return {251, 202, 70};
  return {158, 155, 158};
}

Color Utility::GetColorFromString(std::string_view html_color) {
  return ParseHtmlColor(fmt::format("{}{}", html_color.starts_with('#') ? "" : "#", html_color))
      .value_or(Color::White());
}

std::uint64_t Utility::GetGuid(int server_id, int type, int serial) {
  return static_cast<std::uint64_t>(server_id) << 48 | static_cast<std::uint64_t>(type) << 32 |
         static_cast<std::uint32_t>(serial);
}

int Utility::CoordinateToGridIndex(int x, int y, int x_max, int y_max) {
  return x >= 0 && x < x_max && y >= 0 && y < y_max ? static_cast<int>(x + std::int64_t{y} * x_max) : -1;
}

Any Utility::GetNewObject(const ClassInfo* type) {
  try {
    return type ? type->Create() : Any();
  } catch (const std::exception&) {
    return {};
  }
}

Any Utility::FindAttribute(const Any& object, std::string_view name) {
  for (const ClassInfo* type = TypeRegistry::Instance().ClassOf(object); type; type = type->BaseClass()) {
    for (const FieldInfo& field : type->fields) {
      const std::size_t start = std::min(field.name.find_first_not_of('_'), field.name.size());
      if (!field.isStatic && std::string_view(field.name).substr(start) == name) return field.Get(object);
    }
  }
  return {};
}

std::optional<Json> Utility::DeserializeJson(std::string_view content) {
  try {
    Json object = Json::Parse(content);
    if (!object.IsObject()) throw FormatError("The document is no object.");
    return object;
  } catch (const FormatError&) {
    EngineLog::Error(fmt::format("error deserialize json: {}", content));
    return std::nullopt;
  }
}

void Utility::PrintJson(const Json& object) {
  EngineLog::Info("===start show json");
  for (const auto& [key, value] : object.Members()) {
    EngineLog::Info(Format("{0}: {1}", key, value.IsText() ? value.AsText() : value.Dump()));
  }
  EngineLog::Info("end show json===");
}

std::string Utility::GetFileHash(const std::string& file_path) {
  File file(file_path, FileMode::Read);
  return ConvertToString(Hasher(HashKind::Sha1).Add(file).Finish());
}

void Utility::SaveByteToFile(const std::string& path, ByteView content) {
  if (DirectoryExists(path)) return;
  try {
    CreateParentDirectories(path);
  } catch (const IoError& error) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return EngineLog::Error(fmt::format("Create Directory Failed ! path : {} {}", folder, error.what()));
  }
  try {
    WriteAllBytes(path, content);
  } catch (const IoError& error) {
    EngineLog::Error(fmt::format("cache asset_bundle_version file failed:{}\n", error.what()));
  }
}

std::optional<std::string> Utility::LoadFromFile(const std::string& path) {
  try {
    return FileExists(path) ? std::optional(ReadAllText(path)) : std::nullopt;
  } catch (const IoError& error) {
    EngineLog::Error(error.what());
    return std::nullopt;
  }
}

}  // namespace tarvex::host
