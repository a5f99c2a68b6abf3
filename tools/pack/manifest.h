#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/json.h"

namespace tarvex::pack {

// What becomes of some files below "Assets".
struct Rule {
  enum class Kind { Bundle, Binary, Raw };

  bool Includes(std::string_view file) const;

  Kind kind = Kind::Bundle;
  // Files and folders.
  std::vector<std::string> include;
  // Of the one bundle; without it each file gets its own.
  std::string name;
  // Binaries: the name, or the stem of the names, of their containers; without it they are plain files.
  std::string container;
  // Binaries and raw assets: appended to each asset's name.
  std::string suffix;
  std::vector<std::string> groups;
  bool mask = false;
  bool ship = false;
  bool compress = true;
  // Where errors point: "content.json:7: rule 3".
  std::string place;
};

// A content folder's "content.json".
struct Manifest {
  // Throws FormatError naming the file, the line, the rule and the member.
  static Manifest Read(const std::filesystem::path& path);

  std::string appVersion;
  std::vector<Rule> rules;
  // Members for the version answer.
  Json versionInfo = Json::Object();
  // Files below "Assets" that only a build makes, and where the build leaves each, relative to the content folder.
  std::map<std::string, std::string> built;
  // How to build them, for the error that one is missing.
  std::string howToBuild;
};

}  // namespace tarvex::pack
