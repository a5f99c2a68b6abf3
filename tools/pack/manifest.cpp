#include "pack/manifest.h"

#include <algorithm>

#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/io/file.h"

namespace tarvex::pack {
namespace {

void Check(bool condition, const std::string& complaint) {
  if (!condition) throw FormatError(complaint);
}

std::vector<std::string> TextsOf(const Json& value) {
  if (value.IsText()) return {value.AsText()};
  std::vector<std::string> texts;
  for (const Json& item : value.Items()) texts.push_back(item.AsText());
  return texts;
}

Rule::Kind KindOf(const std::string& name) {
  Check(name == "bundle" || name == "binary" || name == "raw", "\"kind\" must be \"bundle\", \"binary\" or \"raw\".");
  return name == "bundle" ? Rule::Kind::Bundle : name == "binary" ? Rule::Kind::Binary : Rule::Kind::Raw;
}

Rule ReadRule(const Json& json) {
  Rule rule;
  rule.kind = KindOf(json["kind"].AsText());
  rule.include = TextsOf(json["include"]);
  const bool is_bundle = rule.kind == Rule::Kind::Bundle;
  const bool is_binary = rule.kind == Rule::Kind::Binary;
  for (const auto& [key, value] : json.Members()) {
    if (key == "groups") {
      rule.groups = TextsOf(value);
    } else if (key == "ship") {
      rule.ship = value.AsBool();
    } else if (key == "compress") {
      rule.compress = value.AsBool();
    } else if (key == "name" && is_bundle) {
      rule.name = ToLower(value.AsText());
    } else if (key == "suffix" && !is_bundle) {
      rule.suffix = value.AsText();
    } else if (key == "container" && is_binary) {
      rule.container = value.AsText();
    } else if (key == "mask" && is_binary) {
      rule.mask = value.AsBool();
    } else {
      Check(key == "kind" || key == "include", Format("\"{0}\" means nothing for this kind.", key));
    }
  }
  for (std::string& path : rule.include) path = std::string(Trim(path, "/"));
  Check((rule.container + rule.suffix).find_first_of(std::string_view("/\\\0", 3)) == std::string::npos,
        "\"container\" and \"suffix\" cannot name a folder.");
  Check(rule.container != "remote_res" && rule.container != "local_res3", "That container name is a version list's.");
  Check(std::ranges::count(rule.groups, "") == 0, "A group needs a name.");
  return rule;
}

}  // namespace

bool Rule::Includes(std::string_view file) const {
  return std::ranges::any_of(include, [&](const std::string& path) {
    return file.starts_with(path) && (file.size() == path.size() || file[path.size()] == '/');
  });
}

Manifest Manifest::Read(const std::filesystem::path& path) {
  std::string place = path.string();
  try {
    const Json json = Json::Parse(ReadAllText(path));
    Manifest manifest;
    manifest.appVersion = json["appVersion"].AsText();
    for (const std::string& number : Split(manifest.appVersion, '.')) {
      Check(number.find_first_not_of("0123456789") == number.npos && ParseNumber<int>(number),
            "\"appVersion\" must be numbers with dots between them.");
    }
    for (const auto& [key, value] : json.Members()) {
      Check(key == "appVersion" || key == "resources" || key == "versionInfo", Format("\"{0}\" means nothing.", key));
    }
    if (const Json* version_info = json.Find("versionInfo")) {
      Check(version_info->IsObject(), "\"versionInfo\" must be an object.");
      manifest.versionInfo = *version_info;
    }
    for (const Json& rule : json["resources"].Items()) {
      place = Format("{0}, rule {1}", path.string(), manifest.rules.size() + 1);
      manifest.rules.push_back(ReadRule(rule));
    }
    return manifest;
  } catch (const FormatError& error) {
    throw FormatError(Format("{0}: {1}", place, error.what()));
  }
}

}  // namespace tarvex::pack
