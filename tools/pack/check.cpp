/*
 * Checks the planned assets and the package folder for JSON and Lua syntax errors, and checks that
 * scripts and hot-update files are packed into containers. CheckContent builds a Checker, which
 * first indexes the plan by asset name and by rule, and then runs the checks over assets, package
 * files and the hot-update list. Faults are collected on the way and handed to ThrowFaults at the
 * end, so one run reports them together.
 */
#include "pack/check.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "framework/utility/hot_fix_list.h"
#include "platform/assets/importer.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/io/file.h"
#include "platform/lua/lua_state.h"

namespace tarvex::pack {
namespace {

namespace fs = std::filesystem;

// What the client reads after the update, to load the hot-update modules and their metadata.
constexpr std::string_view kHotFixList = "Assets/HybridHotfix/hotfix.txt";

// The files that the client imports from JSON, by their ends.
bool IsJson(std::string_view file) {
  // The size must match the list: one too small does not compile, and one too large adds empty
  // ends, which every file name matches, so every file would count as JSON.
  constexpr std::array<std::string_view, 16> kEnds = {
      ".json",          ".prefab",      ".scene",      ".asset",          ".mat",
      ".sprite",        ".mesh",        ".anim",       ".playable",       ".sdffont",
      ".rendertexture", ".spriteatlas", ".controller", ".shadervariants", kImportSettingsExtension,
      "_ui.bytes"};
  // Only the file name is lowered, so the ends themselves have to be in lower case.
  const std::string lower = ToLower(file);
  return std::ranges::any_of(kEnds, [&](std::string_view end) { return lower.ends_with(end); });
}

bool IsScript(std::string_view file) {
  const std::string lower = ToLower(file);
  return lower.ends_with(".lua") || lower.ends_with(".lua.bytes");
}

bool IsInContainer(const Rule& rule) { return rule.kind == Rule::Kind::Binary && !rule.container.empty(); }

int LineAt(std::string_view text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

class Checker {
 public:
  explicit Checker(const Plan& plan) : m_Plan(plan) {
    for (std::size_t i = 0; i < plan.assets.size(); ++i) m_Assets.emplace(plan.assets[i].name, static_cast<int>(i));
    for (const PlannedResource& resource : plan.resources) {
      // If several resources hold an asset, emplace keeps the first rule. An asset in no resource
      // would make the later at() lookups throw.
      for (const int asset : resource.assets) m_Rules.emplace(asset, resource.rule);
    }
  }

  // A script is checked wherever it is; JSON where it is imported: in a bundle or the package. The game reads raw
  // files and binaries itself.
  void CheckFile(const std::string& file, const fs::path& disk, bool imported) {
    if (!(imported && IsJson(file)) && !IsScript(file)) return;
    const std::string text = ReadAllText(disk);
    if (IsScript(file)) {
      if (const std::optional<std::string> error = FindLuaSyntaxError(text, file)) Fault(*error);
      return;
    }
    try {
      // The parsed value is dropped; only the exception matters. Errors other than FormatError
      // pass through to the caller.
      Json::Parse(text);
    } catch (const FormatError& error) {
      Fault(Format("{0}: {1}", file, error.what()));
    }
  }

  void CheckAssets() {
    for (std::size_t i = 0; i < m_Plan.assets.size(); ++i) {
      const PlannedAsset& asset = m_Plan.assets[i];
      const bool imported = m_Rules.at(static_cast<int>(i))->kind == Rule::Kind::Bundle;
      CheckFile(asset.file, asset.disk, imported);
      const fs::path settings = asset.disk.string() + std::string(kImportSettingsExtension);
      // The extension is appended to the whole file name and is itself one of the JSON ends, so
      // CheckFile parses the settings as well.
      if (imported && FileExists(settings))
        CheckFile(asset.file + std::string(kImportSettingsExtension), settings, true);
      if (IsScript(asset.file)) NeedContainer(static_cast<int>(i), "the script");
    }
  }

  // The list is read as the client reads it.
  void CheckHotFixList() {
    const auto list = m_Assets.find(framework::GetFixName(kHotFixList));
    // A plan without the list is valid and has nothing more to check here.
    if (list == m_Assets.end()) return;
    NeedContainer(list->second, "the hot-update list");
    const PlannedAsset& asset = m_Plan.assets[list->second];
    const std::string text = ReadAllText(asset.disk);
    const std::optional<framework::HotFixList> parsed = framework::ParseHotFixList(text);
    if (!parsed) {
      return Fault(
          Format("{0}:1: needs two sections with \"||\" between them, the modules and then their metadata; "
                 "a second one that names none is a lone comma, as in \"Assets/HybridHotfix/HotScript.so||,\".",
                 asset.file));
    }
    std::size_t searched = 0;
    for (const std::vector<std::string>* names : {&parsed->modules, &parsed->metadata}) {
      for (const std::string& entry : *names) {
        // Each search resumes behind the previous entry, so a name listed twice gets the line of
        // each place: in "a||a" the module is found at 0 and the metadata at 3. This relies on
        // going through the modules first, as the text does.
        searched = text.find(entry, searched);
        const int line = LineAt(text, searched);
        searched += entry.size();
        const auto named = m_Assets.find(framework::GetFixName(entry));
        if (named == m_Assets.end()) {
          // Line breaks inside an entry are written out as \n and \r, which keeps the message on
          // one line.
          Fault(Format("{0}:{1}: names '{2}', which is no file of the content folder.", asset.file, line,
                       ReplaceAll(ReplaceAll(entry, "\n", "\\n"), "\r", "\\r")));
        } else {
          NeedContainer(named->second, "the hot-update file");
        }
      }
    }
  }

  void Throw() const { ThrowFaults(m_Faults); }

 private:
  // The client reads scripts and hot-update files from containers alone.
  void NeedContainer(int asset, std::string_view what) {
    const Rule& rule = *m_Rules.at(asset);
    // Each rule is reported once, with the first offending asset: a rule that takes thirty scripts
    // gives one fault. Rules with a container return before the insert and never enter the set.
    if (IsInContainer(rule) || !m_Refused.insert(&rule).second) return;
    Fault(
        Format("{0}: takes {1} '{2}', which the client reads only from a container: make it a \"binary\" rule with "
               "\"container\".",
               rule.place, what, m_Plan.assets[asset].file));
  }

  // Drops a text that is already there and keeps the rest in the order found.
  void Fault(std::string text) {
    if (std::ranges::count(m_Faults, text) == 0) m_Faults.push_back(std::move(text));
  }

  // Held by reference, so the plan must outlive the checker.
  const Plan& m_Plan;
  // The values are indexes into the plan's assets, as are the keys of m_Rules.
  TextMap<int> m_Assets;
  std::map<int, const Rule*> m_Rules;
  std::set<const Rule*> m_Refused;
  std::vector<std::string> m_Faults;
};

}  // namespace

void CheckContent(const fs::path& source, const Plan& plan) {
  Checker checker(plan);
  checker.CheckAssets();
  for (const std::string& file : ListFiles(source / "package")) {
    // The slash put in front lets one search find dot names at any depth: ".a" becomes "/.a", and
    // "b/.a" contains "/." already. Such files, and files in such folders, are skipped.
    if (!Contains("/" + file, "/.")) checker.CheckFile("package/" + file, source / "package" / file, true);
  }
  checker.CheckHotFixList();
  checker.Throw();
}

}  // namespace tarvex::pack
