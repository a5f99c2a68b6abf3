/*
 * Reads content.json into a Manifest and refuses unknown members outside "versionInfo", so that a
 * misspelled one is an error and not a silent default. The text is parsed twice: once into a Json
 * tree that holds the values, and once by a streaming handler that notes on which line each place
 * begins. ManifestReader joins the two: a check hands it a place such as "resources/2/kind" along
 * with the value, and a complaint can then name the line. The first fault throws and ends the
 * reading.
 */
#include "pack/manifest.h"

#include <algorithm>
#include <map>

#include "platform/core/format.h"
#include "platform/core/json_library.h"
#include "platform/core/text.h"
#include "platform/io/file.h"

namespace tarvex::pack {
namespace {

// The line on which each member and item of a well-formed JSON text begins, by its place: "resources/2/include" is
// the member "include" of the third item of "resources".
class JsonLines : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, JsonLines> {
 public:
  static std::map<std::string, int> Of(std::string_view text) {
    // The reader does not accept a byte order mark. The mark contains no line break, so dropping
    // it leaves the line numbers as they are.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    rapidjson::MemoryStream stream(text.data(), text.size());
    JsonLines lines(text, stream);
    // With this flag a number arrives as a text and ends in Default() like the other scalars, and
    // one too large for a double cannot stop the run.
    rapidjson::Reader().Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, lines);
    return std::move(lines.m_Lines);
  }

  bool Default() { return Item(), true; }
  bool StartObject() { return Open(false); }
  bool StartArray() { return Open(true); }
  bool EndObject(rapidjson::SizeType) { return m_Open.pop_back(), true; }
  bool EndArray(rapidjson::SizeType) { return m_Open.pop_back(), true; }
  // The name is kept in the open level, so that the places of everything inside the value begin
  // with it. The line noted is that of the key, even if the value starts further down.
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    m_Open.back().name.assign(text, length);
    Note();
    return true;
  }

 private:
  struct Level {
    bool isArray = false;
    int count = 0;
    std::string name;
  };

  JsonLines(std::string_view text, const rapidjson::MemoryStream& stream) : m_Text(text), m_Stream(stream) {}

  bool Open(bool is_array) {
    // The item is noted before its own level is pushed, as its place belongs to the level around
    // it. For the third object in "resources" this notes "resources/2", and its members follow as
    // "resources/2/kind" and so on.
    Item();
    m_Open.push_back({is_array});
    return true;
  }
  void Item() {
    // A value in an object was already noted by Key(), and the outermost value has no place.
    if (m_Open.empty() || !m_Open.back().isArray) return;
    m_Open.back().name = std::to_string(m_Open.back().count++);
    Note();
  }
  void Note() {
    // The stream stands just behind the token that was read, which cannot contain a raw line
    // break, so the line breaks up to here give its line. Counting goes on from the last position,
    // so the text is scanned only once.
    const std::size_t end = m_Stream.Tell();
    m_Line += static_cast<int>(std::count(m_Text.begin() + static_cast<std::ptrdiff_t>(m_Counted),
                                          m_Text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
    m_Counted = end;
    std::string place;
    for (const Level& level : m_Open) place += (place.empty() ? "" : "/") + level.name;
    // emplace() keeps the first line if a member occurs twice.
    m_Lines.emplace(std::move(place), m_Line);
  }

  std::string_view m_Text;
  // Refers to the very stream that the reader advances; a copy would stay at the beginning.
  const rapidjson::MemoryStream& m_Stream;
  std::size_t m_Counted = 0;
  int m_Line = 1;
  std::vector<Level> m_Open;
  std::map<std::string, int> m_Lines;
};

// Reads the members of content.json, and says where a bad one is.
class ManifestReader {
 public:
  ManifestReader(std::string file, std::string_view text) : m_File(std::move(file)), m_Lines(JsonLines::Of(text)) {}

  // "content.json:7" for the member or item at `place`, or the file alone when that is not known.
  std::string At(const std::string& place) const {
    const auto found = m_Lines.find(place);
    return found == m_Lines.end() ? m_File : Format("{0}:{1}", m_File, found->second);
  }
  [[noreturn]] void Fail(const std::string& place, const std::string& complaint) const {
    throw FormatError(Format("{0}: {1}", At(place), complaint));
  }
  void Check(bool condition, const std::string& place, const std::string& complaint) const {
    if (!condition) Fail(place, complaint);
  }

  // The member `key` of `object` at `place`, which must be of the kind that `Is` tells.
  using Test = bool (*)(const Json&);

  const Json& Member(const Json& object, const std::string& place, std::string_view key, Test is, const char* takes,
                     std::string_view prefix = "") const {
    const Json* value = object.Find(key);
    // A missing member has no line of its own, so the complaint points at the object that lacks
    // it, while a wrong kind points at the member.
    Check(value != nullptr, place, Format("{0}\"{1}\" is missing.", prefix, key));
    CheckKind(*value, Join(place, key), key, is, takes, prefix);
    return *value;
  }
  void CheckKind(const Json& value, const std::string& place, std::string_view key, Test is, const char* takes,
                 std::string_view prefix = "") const {
    if (!is(value)) {
      Fail(place, Format("{0}\"{1}\" takes {2}, not {3}.", prefix, key, takes, Json::NameOf(value.GetKind())));
    }
  }

  // Must build places just as JsonLines::Note() does, or the lookup in At() falls back to the file
  // name alone.
  static std::string Join(const std::string& place, std::string_view key) {
    return place.empty() ? std::string(key) : Format("{0}/{1}", place, key);
  }

 private:
  std::string m_File;
  std::map<std::string, int> m_Lines;
};

constexpr const char* kText = "a text";
constexpr const char* kTexts = "a text or a list of texts";
constexpr const char* kFlag = "true or false";

bool IsText(const Json& value) { return value.IsText(); }
bool IsFlag(const Json& value) { return value.GetKind() == Json::Kind::Bool; }
bool IsObject(const Json& value) { return value.IsObject(); }
bool IsList(const Json& value) { return value.IsArray(); }
bool IsTexts(const Json& value) {
  return value.IsText() || (value.IsArray() && std::ranges::all_of(value.Items(), IsText));
}

// Expects a value that IsTexts() has accepted.
std::vector<std::string> TextsOf(const Json& value) {
  if (value.IsText()) return {value.AsText()};
  std::vector<std::string> texts;
  for (const Json& item : value.Items()) texts.push_back(item.AsText());
  return texts;
}

// Whether `path` is `folder` or lies below it.
bool IsWithin(std::string_view path, std::string_view folder) {
  // "Assets/UIKit/a.png" is not within "Assets/UI", since the character after the prefix is 'K'
  // and not '/'. Comparing the sizes first keeps the index in range.
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

Rule ReadRule(const ManifestReader& reader, const Json& json, const std::string& place, int number) {
  Rule rule;
  // `number` counts from 1 for the reader of the message, while `place` holds the index from 0:
  // rule 3 lies at "resources/2".
  rule.place = Format("{0}: rule {1}", reader.At(place), number);
  const std::string prefix = Format("rule {0}: ", number);
  reader.Check(json.IsObject(), place,
               Format("{0}a rule is an object, not {1}.", prefix, Json::NameOf(json.GetKind())));
  // The kind is read ahead of the other members because it decides which of them are allowed,
  // wherever it stands in the file.
  const std::string& kind = reader.Member(json, place, "kind", IsText, kText, prefix).AsText();
  reader.Check(kind == "bundle" || kind == "binary" || kind == "raw", ManifestReader::Join(place, "kind"),
               prefix + "\"kind\" must be \"bundle\", \"binary\" or \"raw\".");
  rule.kind = kind == "bundle" ? Rule::Kind::Bundle : kind == "binary" ? Rule::Kind::Binary : Rule::Kind::Raw;
  rule.include = TextsOf(reader.Member(json, place, "include", IsTexts, kTexts, prefix));
  const bool is_bundle = rule.kind == Rule::Kind::Bundle;
  const bool is_binary = rule.kind == Rule::Kind::Binary;
  for (const auto& member : json.Members()) {
    // Named references: the fuzz build's clang cannot capture a structured binding in a lambda.
    const auto& key = member.first;
    const auto& value = member.second;
    const std::string at = ManifestReader::Join(place, key);
    const auto text = [&] { return reader.CheckKind(value, at, key, IsText, kText, prefix), value.AsText(); };
    const auto flag = [&] { return reader.CheckKind(value, at, key, IsFlag, kFlag, prefix), value.AsBool(); };
    if (key == "groups") {
      reader.CheckKind(value, at, key, IsTexts, kTexts, prefix);
      rule.groups = TextsOf(value);
      reader.Check(std::ranges::count(rule.groups, "") == 0, at, prefix + "a group needs a name.");
    } else if (key == "ship") {
      rule.ship = flag();
    } else if (key == "compress") {
      rule.compress = flag();
    } else if (key == "name" && is_bundle) {
      rule.name = ToLower(text());
    } else if (key == "suffix" && !is_bundle) {
      rule.suffix = text();
    } else if (key == "container" && is_binary) {
      rule.container = text();
      reader.Check(rule.container != "remote_res" && rule.container != "local_res3", at,
                   prefix + "that container name is a version list's.");
    } else if (key == "mask" && is_binary) {
      rule.mask = flag();
    } else {
      // "kind" and "include" were read above. Anything else that gets here is unknown or belongs
      // to another kind, such as "mask" in a raw rule.
      reader.Check(key == "kind" || key == "include", at,
                   Format("{0}\"{1}\" means nothing for the kind \"{2}\".", prefix, key, kind));
    }
  }
  // "/Assets/UI/" becomes "Assets/UI", the form that IsWithin() compares.
  for (std::string& path : rule.include) path = std::string(Trim(path, "/"));
  // The length is given because the set contains a NUL, at which a plain literal would end. For a
  // bundle both texts are empty and pass.
  reader.Check((rule.container + rule.suffix).find_first_of(std::string_view("/\\\0", 3)) == std::string::npos, place,
               prefix + "\"container\" and \"suffix\" cannot name a folder.");
  return rule;
}

// A file goes to the first rule that includes it, so a later rule that names what an earlier one takes whole gets
// none of it.
void CheckOverlaps(const std::vector<Rule>& rules) {
  // Only a path within an earlier one is refused. With "Assets/UI/Icons" in rule 1 and "Assets/UI"
  // in rule 2, rule 2 gets what is left; the other way round rule 2 could get no icons, and this
  // throws.
  for (std::size_t later = 0; later < rules.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      for (const std::string& path : rules[later].include) {
        const auto taken = std::ranges::find_if(rules[earlier].include,
                                                [&](const std::string& folder) { return IsWithin(path, folder); });
        if (taken == rules[earlier].include.end()) continue;
        throw FormatError(
            Format("{0}: includes '{1}', which rule {2} takes already with '{3}'; a file goes only to "
                   "the first rule that includes it.",
                   rules[later].place, path, earlier + 1, *taken));
      }
    }
  }
}

// The client reads the version answer into a record of texts and one number, and ignores other members.
void CheckVersionInfo(const ManifestReader& reader, const Json& info) {
  constexpr std::string_view kTextMembers[] = {"miniAppVer",    "miniResVer",      "remoteAppVer",
                                               "patchUri",      "patchUriBackUp",  "patchUriBackUpEx",
                                               "serverListUrl", "tiShenServerUrl", "webServerUrl"};
  // Members other than these pass unchecked, and Manifest::Read() still keeps them.
  for (const auto& [key, value] : info.Members()) {
    const std::string place = ManifestReader::Join("versionInfo", key);
    if (key == "diskBuffSize") {
      reader.CheckKind(
          value, place, key, [](const Json& json) { return json.IsInteger(); }, "an integer");
    } else if (std::ranges::count(kTextMembers, key) > 0) {
      reader.CheckKind(value, place, key, IsText, kText);
    }
  }
}

void ReadBuilt(const ManifestReader& reader, const Json& built, Manifest& manifest) {
  for (const auto& [file, from] : built.Members()) {
    const std::string place = ManifestReader::Join("built", file);
    reader.CheckKind(from, place, file, IsText, "a text: where the build leaves it");
    // The slashes around the name let one search find ".." as a whole part, at the end too:
    // "Assets/.." becomes "/Assets/../" and is refused, while "Assets/a..b" passes.
    const bool is_asset = file.starts_with("Assets/") && !Contains("/" + file + "/", "/../") && !Contains(file, "\\");
    reader.Check(is_asset, place, Format("\"built\" names '{0}', which is no file below 'Assets'.", file));
    manifest.built.emplace(file, from.AsText());
  }
}

}  // namespace

bool Rule::Includes(std::string_view file) const {
  return std::ranges::any_of(include, [&](const std::string& path) { return IsWithin(file, path); });
}

Manifest Manifest::Read(const std::filesystem::path& path) {
  const std::string text = ReadAllText(path);
  Json json;
  try {
    // Comes before ManifestReader is built, since its line map expects well-formed text.
    json = Json::Parse(text);
  } catch (const FormatError& error) {
    throw FormatError(Format("{0}: {1}", path.string(), error.what()));
  }
  const ManifestReader reader(path.string(), text);
  reader.Check(json.IsObject(), "", "content.json holds one object.");
  Manifest manifest;
  manifest.appVersion = reader.Member(json, "", "appVersion", IsText, "a text, such as \"1.0.0\"").AsText();
  for (const std::string& number : Split(manifest.appVersion, '.')) {
    // The digit test refuses signs and blanks, as in "1.-2", and the conversion to int must
    // succeed as well.
    reader.Check(number.find_first_not_of("0123456789") == number.npos && ParseNumber<int>(number), "appVersion",
                 "\"appVersion\" must be numbers with dots between them, such as \"1.0.0\".");
  }
  for (const auto& [key, value] : json.Members()) {
    if (key == "versionInfo") {
      reader.CheckKind(value, key, key, IsObject, "an object");
      CheckVersionInfo(reader, value);
      manifest.versionInfo = value;
    } else if (key == "built") {
      reader.CheckKind(value, key, key, IsObject, "an object of files and where the build leaves them");
      ReadBuilt(reader, value, manifest);
    } else if (key == "howToBuild") {
      reader.CheckKind(value, key, key, IsText, kText);
      manifest.howToBuild = value.AsText();
    } else {
      // These two are read by name outside this loop, so that their absence is noticed.
      reader.Check(key == "appVersion" || key == "resources", key, Format("\"{0}\" means nothing.", key));
    }
  }
  const Json& rules = reader.Member(json, "", "resources", IsList, "a list of rules");
  for (const Json& rule : rules.Items()) {
    const int number = static_cast<int>(manifest.rules.size()) + 1;
    manifest.rules.push_back(ReadRule(reader, rule, Format("resources/{0}", number - 1), number));
  }
  // Compares the rules with each other, so it has to wait until the last one is read.
  CheckOverlaps(manifest.rules);
  return manifest;
}

}  // namespace tarvex::pack
