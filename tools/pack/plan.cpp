#include "pack/plan.h"

#include <algorithm>
#include <map>

#include "platform/assets/importer.h"
#include "platform/core/text.h"
#include "platform/io/file.h"

namespace tarvex::pack {
namespace {

// Of a container's 128 slots. The rest is room for the files that an update moves in before it moves others out.
constexpr int kFilesPerContainer = 96;

std::string ContainerName(const std::string& stem, int number) {
  return number == 0 ? stem : Format("{0}_{1}", stem, number);
}

bool IsContainerOf(std::string_view name, const std::string& stem) {
  return name == stem || (name.starts_with(stem + "_") && ParseNumber<unsigned>(name.substr(stem.size() + 1)));
}

// The files that are assets: not hidden ones, and not the import settings that travel with another file. A built
// file is taken from where the build leaves it, and else from the content folder.
std::vector<std::pair<std::string, std::filesystem::path>> ListAssetFiles(const std::filesystem::path& source,
                                                                          const Manifest& manifest) {
  std::map<std::string, std::filesystem::path> files;
  for (const std::string& relative : ListFiles(source / "Assets")) {
    std::string file = "Assets/" + relative;
    if (!Contains(file, "/.") && !file.ends_with(kImportSettingsExtension)) files.emplace(file, source / file);
  }
  for (const auto& [file, from] : manifest.built) {
    if (FileExists(source / from)) {
      files[file] = source / from;
    } else if (!files.contains(file)) {
      const std::string how = manifest.howToBuild.empty() ? "" : Format(" Build it: {0}", manifest.howToBuild);
      throw FormatError(Format(
          "content.json: '{0}' is made by the build, which leaves it at '{1}', and is not there.{2}", file, from, how));
    }
  }
  return {files.begin(), files.end()};
}

class Planner {
 public:
  explicit Planner(std::filesystem::path source) : m_Source(std::move(source)) {}

  void ApplyRules(const Manifest& manifest) {
    std::vector<std::pair<std::string, std::filesystem::path>> files = ListAssetFiles(m_Source, manifest);
    for (const Rule& rule : manifest.rules) {
      for (const std::string& path : rule.include) {
        const bool is_built = std::ranges::any_of(
            manifest.built, [&](const auto& built) { return Rule{.include = {path}}.Includes(built.first); });
        if (is_built || std::filesystem::exists(m_Source / path)) continue;
        throw FormatError(Format("{0}: includes '{1}', which does not exist.", rule.place, path));
      }
      // The iterator form: clang 14 cannot yet use the subrange that the range form answers.
      const auto rest = std::stable_partition(files.begin(), files.end(),
                                              [&](const auto& file) { return rule.Includes(file.first); });
      for (auto file = files.begin(); file != rest; ++file) Add(rule, file->first, file->second);
      files.erase(files.begin(), rest);
    }
    std::vector<std::string> faults;
    for (const auto& file : files) faults.push_back(Format("No rule of content.json includes '{0}'.", file.first));
    ThrowFaults(faults);
  }

  void FindDependencies() {
    for (const PlannedResource& resource : m_Plan.resources) {
      if (resource.rule->kind != Rule::Kind::Bundle) continue;
      for (const int index : resource.assets) {
        const std::string& file = m_Plan.assets[index].file;
        AddDependencies(index, ReadAllBytes(m_Plan.assets[index].disk));
        AddDependencies(index,
                        TryReadAllBytes(m_Source / (file + std::string(kImportSettingsExtension))).value_or(Bytes()));
      }
    }
  }

  // A binary that changes its container is moved on every device, and fetched again by those that shipped with it.
  void FillContainers(const framework::UpdatableVersionList* previous) {
    TextMap<int> file_counts;
    for (const auto& old : previous ? previous->GetResources() : std::span<const framework::VersionList::Resource>()) {
      const auto found = m_ResourceIndexes.find(old.BundleName);
      if (found == m_ResourceIndexes.end() || !old.IsUseFileSystem()) continue;
      PlannedResource& resource = m_Plan.resources[found->second];
      if (resource.rule->container.empty() || !IsContainerOf(old.FileName(), resource.rule->container)) continue;
      ++file_counts[resource.container = old.FileName()];
    }
    for (PlannedResource& resource : m_Plan.resources) {
      if (resource.rule->container.empty() || !resource.container.empty()) continue;
      int number = 0;
      while (file_counts[ContainerName(resource.rule->container, number)] >= kFilesPerContainer) ++number;
      ++file_counts[resource.container = ContainerName(resource.rule->container, number)];
    }
  }

  Plan Take() { return std::move(m_Plan); }

 private:
  void Add(const Rule& rule, const std::string& file, const std::filesystem::path& disk) {
    const std::string name = framework::GetFixName(file + rule.suffix);
    const int asset_index = static_cast<int>(m_Plan.assets.size());
    if (const auto [taken, is_new] = m_AssetIndexes.emplace(name, asset_index); !is_new) {
      throw FormatError(Format("'{0}' and '{1}' would be the same asset.", m_Plan.assets[taken->second].file, file));
    }
    m_Plan.assets.push_back({file, name, disk});
    m_IsBundled.push_back(rule.kind == Rule::Kind::Bundle);

    // The loader reads nothing but the scene from a bundle that has one.
    const bool is_alone = rule.name.empty() || name.ends_with(".scene");
    const auto [entry, is_new] = m_ResourceIndexes.emplace(is_alone ? name : rule.name, m_Plan.resources.size());
    if (is_new) m_Plan.resources.push_back({&rule, entry->first});
    PlannedResource& resource = m_Plan.resources[entry->second];
    if (resource.rule != &rule || (is_alone && !is_new)) {
      throw FormatError(Format("content.json makes two resources named '{0}'.", resource.name));
    }
    resource.assets.push_back(asset_index);
  }

  void AddDependencies(int index, ByteView content) {
    PlannedAsset& asset = m_Plan.assets[index];
    for (const std::string& reference : Assets::ListReferences(content)) {
      const auto found = m_AssetIndexes.find(framework::GetFixName(reference));
      if (found == m_AssetIndexes.end() || !m_IsBundled[found->second]) {
        throw FormatError(Format("'{0}' refers to '{1}', which is in no bundle.", asset.file, reference));
      }
      const bool is_known = found->second == index || std::ranges::count(asset.dependencies, found->second) > 0;
      if (!is_known) asset.dependencies.push_back(found->second);
    }
  }

  std::filesystem::path m_Source;
  Plan m_Plan;
  TextMap<int> m_AssetIndexes;
  TextMap<std::size_t> m_ResourceIndexes;
  std::vector<bool> m_IsBundled;
};

}  // namespace

Plan Plan::Make(const std::filesystem::path& source, const Manifest& manifest,
                const framework::UpdatableVersionList* previous) {
  Planner planner(source);
  planner.ApplyRules(manifest);
  planner.FindDependencies();
  planner.FillContainers(previous);
  return planner.Take();
}

void ThrowFaults(const std::vector<std::string>& faults) {
  // So many are named; the rest are counted.
  constexpr std::size_t kNamed = 20;
  if (faults.empty()) return;
  std::vector<std::string> named(faults.begin(),
                                 faults.begin() + static_cast<std::ptrdiff_t>(std::min(kNamed, faults.size())));
  if (faults.size() > named.size()) named.push_back(Format("and {0} more.", faults.size() - named.size()));
  throw FormatError(Join(named, "\n"));
}

}  // namespace tarvex::pack
