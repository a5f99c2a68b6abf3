/*
 * Builds two output folders from a content folder: the package for the app and the files for its
 * servers. Pack() makes one Packer, whose Run() reads the manifest, plans and checks, then writes
 * each resource to the server folder and, if its rule ships it, to a staging folder. The version
 * is derived from the finished catalogue, and the list, the app config and the version answer all
 * carry it, so they are written after that. The list of the previous run, read from the server
 * folder, decides whether the version rises, so that folder has to be kept between runs.
 */
#include "pack/pack.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>

#include "framework/resource/resource_manager.h"
#include "framework/utility/converter.h"
#include "framework/utility/utility.h"
#include "framework/utility/verifier.h"
#include "framework/utility/zip_helper.h"
#include "pack/check.h"
#include "pack/list_writer.h"
#include "pack/plan.h"
#include "platform/assets/asset_bundle.h"
#include "platform/io/compression.h"

namespace tarvex::pack {
namespace {

namespace fs = std::filesystem;
namespace Utility = framework::Utility;
using framework::ELoadType;
using framework::LFileSystem;
using framework::ResourceManager;
using framework::UpdatableVersionList;
using framework::VersionList;

// This name also goes into the app config, and ReadPreviousList() looks for it: after a rename the
// next run would find no earlier version and count from 1 again.
constexpr std::string_view kVersionFile = "version.json";
constexpr std::string_view kLanguageFile = "language.json";
constexpr std::string_view kResourceFolder = "res";
constexpr std::string_view kReadOnlyFolder = "AB";
// The client's own, from the tree that this packer was built in.
constexpr const char* kShaderFolder = TARVEX_SHADER_FOLDER;

int LengthOf(ByteView bytes) { return ToInteger(static_cast<double>(bytes.size())); }

ELoadType LoadTypeOf(const Rule& rule) {
  if (rule.kind == Rule::Kind::Bundle) return ELoadType::LoadFromFile;
  if (rule.kind == Rule::Kind::Raw) return ELoadType::LoadFromRawAssets;
  // Has to agree with ContentOf(), which masks the bytes by the same flag.
  return rule.mask ? ELoadType::LoadFromBinaryAndQuickDecrypt : ELoadType::LoadFromBinary;
}

void CopyFolder(const fs::path& from, const fs::path& to) {
  for (const std::string& file : ListFiles(from)) WriteAtomically(to / file, ReadAllBytes(from / file));
}

// A built-in resource is named without its extension.
std::optional<fs::path> FindBuiltInResource(const fs::path& package, std::string_view name) {
  for (const fs::path file : ListFiles(package / "Resources")) {
    // Only files directly in "Resources" count, so "sub/appConfig.json" is passed over.
    if (!file.has_parent_path() && file.stem() == name) return package / "Resources" / file;
  }
  return std::nullopt;
}

Json ReadJsonObject(const fs::path& path) {
  try {
    Json json = Json::Parse(ReadAllText(path));
    // Thrown inside the try so that this complaint gets the path in front, too.
    if (!json.IsObject()) throw FormatError("It must hold an object.");
    return json;
  } catch (const FormatError& error) {
    throw FormatError(Format("{0}: {1}", path.string(), error.what()));
  }
}

// Containers and groups both list the resources that name them.
template <class Record>
std::vector<Record> NamedSets(const std::map<std::string, std::vector<int>>& indexes_by_name) {
  std::vector<Record> records;
  // The map yields the names in sorted order, so equal content gives equal records from run to
  // run. ChooseVersion() compares the written lists byte by byte and needs that.
  for (const auto& [name, indexes] : indexes_by_name) records.push_back({name, indexes});
  return records;
}

// One run. The package grows beside the old one and replaces it at the end. The server's files are named by their
// content, so they can be added at any time, and the version answer comes last.
class Packer {
 public:
  Packer(const fs::path& source, const fs::path& out, std::string url, const PackProgressHandler& progress)
      : m_Source(source),
        m_Server(out / "server"),
        m_Package(out / "package"),
        m_Staging(out / "package.new"),
        m_Containers(m_Staging / "containers.new"),
        m_Url(std::move(url)),
        m_OnProgress(progress) {
    while (m_Url.ends_with('/')) m_Url.pop_back();
  }
  Packer(const Packer&) = delete;
  // Clears the staging folder when a run throws; after a good run it has been moved away. The
  // error code keeps remove_all() from throwing out of a destructor.
  ~Packer() {
    std::error_code ignored;
    fs::remove_all(m_Staging, ignored);
  }

  PackResult Run() {
    m_Manifest = Manifest::Read(m_Source / "content.json");
    CheckFolders();
    // Has to be read before WriteServer() replaces the version answer that leads to it.
    const std::shared_ptr<UpdatableVersionList> previous = ReadPreviousList();
    m_Plan = Plan::Make(m_Source, m_Manifest, previous.get());
    CheckContent(m_Source, m_Plan);
    m_Progress.fileCount = static_cast<int>(m_Plan.assets.size());

    DeleteDirectory(m_Staging);
    // The content's own shaders may add to the client's or replace them.
    CopyFolder(kShaderFolder, m_Staging / "Shaders");
    CopyFolder(m_Source / "package", m_Staging);
    const std::unique_ptr<UpdatableVersionList> catalogue = BuildResources();
    ChooseVersion(*catalogue, previous.get());
    const Bytes list = WriteUpdatableList(*catalogue, m_Result.resVersion);
    WriteReadOnlyArea(*catalogue, list);
    WriteAppConfig();
    WriteServer(list);
    // The old package goes only once the new one is complete and the server's files are written,
    // so a failure before this line leaves it as it was.
    DeleteDirectory(m_Package);
    MoveFile(m_Staging, m_Package);
    return m_Result;
  }

 private:
  // The package is deleted and made anew, so it must be one that an earlier run wrote.
  void CheckFolders() const {
    if (!DirectoryExists(m_Source / "package")) {
      throw FormatError(
          Format("'{0}' has no folder 'package', which holds what the application ships: its boot scene "
                 "and 'Resources'.",
                 m_Source.string()));
    }
    CheckPlayerSettings();
    if (!DirectoryExists(kShaderFolder)) {
      throw IoError(
          Format("The client's shaders are not at '{0}', where this packer was built to find them.", kShaderFolder));
    }
    // The local version list is the mark of an earlier run's package. A folder that is absent or
    // empty passes as well.
    const bool is_ours = FileExists(m_Package / kReadOnlyFolder / ResourceManager::LocalVersionListFileName);
    if (fs::exists(m_Package) && !fs::is_empty(m_Package) && !is_ours) {
      throw Error(Format("'{0}' is not a package that tarvex-pack wrote, and would be replaced.", m_Package.string()));
    }
    // weakly_canonical() resolves links and ".." and accepts a path whose end does not exist yet,
    // as the package on a first run.
    if (fs::weakly_canonical(m_Package) == fs::weakly_canonical(m_Source / "package")) {
      throw Error("The output folder cannot be the content folder.");
    }
  }

  // The client opens a package by its "player.json", whose "scenes" name the boot scene first.
  void CheckPlayerSettings() const {
    const fs::path settings = m_Source / "package" / "player.json";
    if (!FileExists(settings)) {
      throw FormatError(Format("'{0}' is missing: the client opens a package by it, and it names the boot scene.",
                               settings.string()));
    }
    const Json player = ReadJsonObject(settings);
    const Json* scenes = player.Find("scenes");
    // The order matters: each test makes the next one valid, and front() is undefined on an empty
    // list.
    if (!scenes || !scenes->IsArray() || scenes->Items().empty() || !scenes->Items().front().IsText()) {
      throw FormatError(
          Format("{0}: \"scenes\" must be a list whose first text is the boot scene.", settings.string()));
    }
    const std::string boot = scenes->Items().front().AsText();
    if (!FileExists(m_Source / "package" / boot)) {
      throw FormatError(
          Format("{0}: the boot scene '{1}' is no file of the folder 'package'.", settings.string(), boot));
    }
  }

  std::shared_ptr<UpdatableVersionList> ReadPreviousList() const {
    const fs::path answer_path = m_Server / kVersionFile;
    // No answer means a first run, and ChooseVersion() takes null as "no previous version".
    if (!FileExists(answer_path)) return nullptr;
    try {
      const Json answer = Json::Parse(ReadAllText(answer_path));
      MemoryStream list(
          Gunzip(ReadAllBytes(ListPath(answer["remoteResVer"].AsText(), answer["versionListMd5"].AsText()))));
      return UpdatableVersionList::GetSerializer().Deserialize(list);
    } catch (const Error& error) {
      // Starting again from the first version would hide the new content from devices that have that version.
      throw Error(Format("The version that '{0}' announces cannot be read: {1}", answer_path.string(), error.what()));
    }
  }

  fs::path ListPath(std::string_view res_ver, std::string_view md5) const {
    return m_Server / kResourceFolder / Utility::Path::GetRemoteListFullNameWithVer(res_ver, md5);
  }

  // With the writer of the local file check, which must arrive at the same bytes.
  Bytes Compress(ByteView bytes) {
    MemoryStream compressed;
    framework::Ensure(m_Zip.Compress(bytes, 0, LengthOf(bytes), compressed), "Can not compress.");
    return compressed.Take();
  }

  std::unique_ptr<UpdatableVersionList> BuildResources() {
    std::vector<VersionList::Asset> assets;
    // All assets are in place before the first pointer to one is taken below, because growth would
    // leave the pointers dangling. Moving the vector later keeps its elements where they are.
    for (const PlannedAsset& asset : m_Plan.assets) assets.push_back({nullptr, asset.name, asset.dependencies});
    std::vector<VersionList::Resource> resources;
    std::map<std::string, std::vector<int>> containers;
    std::map<std::string, std::vector<int>> groups;
    for (const PlannedResource& planned : m_Plan.resources) {
      // Equals the position in m_Plan.resources, and containers and groups refer to resources by
      // it. WriteReadOnlyArea() relies on the same order to find the rule of a resource.
      const int index = static_cast<int>(resources.size());
      VersionList::Resource& resource = resources.emplace_back(BuildResource(planned));
      for (const int asset : planned.assets) resource.ContainAssets.push_back(&assets[asset]);
      m_Progress.filesDone += static_cast<int>(planned.assets.size());
      // Counts the size on the device, while downloadBytes below adds up what is served, shipped
      // resources included.
      m_Progress.bytesDone += resource.Length;
      if (m_OnProgress) m_OnProgress(m_Progress);
      if (!planned.container.empty()) containers[planned.container].push_back(index);
      for (const std::string& group : planned.rule->groups) groups[group].push_back(index);
      m_Result.downloadBytes += resource.ZipLength;
    }
    m_Result.assetCount = static_cast<int>(assets.size());
    m_Result.resourceCount = static_cast<int>(resources.size());
    return std::make_unique<UpdatableVersionList>("", std::move(assets), std::move(resources),
                                                  NamedSets<VersionList::FileSystemInfo>(containers),
                                                  NamedSets<VersionList::ResourceGroupInfo>(groups));
  }

  // The resource as it lies on a device.
  Bytes ContentOf(const PlannedResource& planned) const {
    if (planned.rule->kind == Rule::Kind::Bundle) {
      BundleWriter bundle(planned.name);
      for (const int asset : planned.assets) bundle.AddFile(m_Plan.assets[asset].file, m_Plan.assets[asset].disk);
      return bundle.Finish();
    }
    Bytes content = ReadAllBytes(m_Plan.assets[planned.assets.front()].disk);
    // The key is made from the content's length, which the catalogue also carries as Length, so it
    // is not stored separately.
    if (planned.rule->mask)
      Utility::Encryption::GetQuickSelfXorBytes(content, Utility::Converter::GetBytes(LengthOf(content)));
    return content;
  }

  VersionList::Resource BuildResource(const PlannedResource& planned) {
    const Bytes content = ContentOf(planned);
    const Bytes compressed = planned.rule->compress ? Compress(content) : Bytes();
    // Compression is used only when it saves something: 1000 bytes that compress to 1020 are
    // served plain, and then Length and ZipLength are both 1000.
    const Bytes& served = planned.rule->compress && compressed.size() < content.size() ? compressed : content;
    // The name's hash keeps two resources with equal bytes from sharing one file on the device.
    std::string suffix = Format("x_{0}_{1}.{2}", Md5Hex(served), Md5Hex(AsBytes(planned.name)).substr(0, 16),
                                planned.rule->kind == Rule::Kind::Bundle ? "ab" : "bin");
    VersionList::Resource resource(planned.name, std::move(suffix), LoadTypeOf(*planned.rule), LengthOf(content),
                                   LengthOf(served));
    // Shipped or not, each resource is served, compressed if that was chosen above; the package
    // gets the uncompressed `content` below.
    WriteAtomically(m_Server / kResourceFolder / resource.ResRemoteName(), served);

    if (!planned.container.empty() && planned.name.size() > 255) {
      throw FormatError(Format("The name '{0}' is too long for a container.", planned.name));
    }
    if (!planned.rule->ship) return resource;
    if (planned.container.empty()) {
      WriteAllBytes(m_Staging / kReadOnlyFolder / resource.ResLocalName(), content);
    } else if (!Container(planned.container).WriteFile(planned.name, content)) {
      throw Error(Format("'{0}' does not fit into the container '{1}'.", planned.name, planned.container));
    }
    return resource;
  }

  // Opens a container on first use and hands out the same one after that. The seed comes from the
  // name, so repeated runs draw the same values for it.
  LFileSystem& Container(const std::string& name) {
    std::shared_ptr<LFileSystem>& container = m_OpenContainers[name];
    if (container) return *container;
    // A container draws its name mask and padding from this generator.
    Utility::Random::SetSeed(Utility::Verifier::GetCrc32(AsBytes(name)));
    const std::string path = m_Containers / Format("{0}.{1}", name, ResourceManager::DefaultExtension);
    constexpr auto kAccess = framework::FileSystemAccess::ReadWrite;
    CreateDirectories(m_Containers);
    container =
        LFileSystem::Create(path, kAccess, std::make_unique<framework::CommonFileSystemStream>(path, kAccess, true),
                            ResourceManager::FileSystemMaxFileCount, ResourceManager::FileSystemMaxBlockCount);
    if (!container) throw IoError(Format("The container '{0}' cannot be written.", path));
    return *container;
  }

  // The app's version followed by a number that rises whenever the catalogue changes.
  void ChooseVersion(const UpdatableVersionList& catalogue, const UpdatableVersionList* previous) {
    // Both lists are written with an empty version, so that only their content is compared.
    m_Result.changed = !previous || WriteUpdatableList(catalogue, "") != WriteUpdatableList(*previous, "");
    const int last = previous ? ParseNumber<int>(Split(previous->ResVer(), '.').back()).value_or(0) : 0;
    m_Result.resVersion =
        m_Result.changed ? Format("{0}.{1}", m_Manifest.appVersion, std::int64_t{last} + 1) : previous->ResVer();
  }

  void WriteReadOnlyArea(const UpdatableVersionList& catalogue, ByteView list) {
    std::vector<const VersionList::Resource*> shipped;
    for (const VersionList::Resource& resource : catalogue.GetResources()) {
      if (m_Plan.resources[resource.ResourceIndex].rule->ship) shipped.push_back(&resource);
    }
    m_Result.shippedCount = static_cast<int>(shipped.size());
    const fs::path area = m_Staging / kReadOnlyFolder;
    WriteAllBytes(area / ResourceManager::LocalVersionListFileName, WriteReadOnlyList(shipped));
    // Always, because a build that is newer than the released one runs in package mode too.
    WriteAllBytes(area / ResourceManager::RemoteVersionListFileName, list);

    // Lets go of the containers before their folder is zipped.
    m_OpenContainers.clear();
    // If no shipped resource uses a container, nothing has made this folder yet.
    CreateDirectories(m_Containers);
    m_Zip.CreateZipFile(m_Containers, area / ResourceManager::FileSystemZipFileName);
    // It lies in the staging folder and would otherwise become part of the package.
    DeleteDirectory(m_Containers);
  }

  // Copies the members, with "{url}" in their texts replaced.
  void Merge(Json& into, const Json& from) const {
    for (const auto& [key, value] : from.Members()) {
      // Only texts directly in `from` are searched; "{url}" inside a nested object or list stays
      // as it is.
      into.Set(key, value.IsText() ? Json(ReplaceAll(value.AsText(), "{url}", m_Url)) : value);
    }
  }

  void WriteAppConfig() const {
    const std::optional<fs::path> given = FindBuiltInResource(m_Source / "package", "appConfig");
    Json config = Json::Object();
    // The content's members go in first, so the ones set below win.
    if (given) Merge(config, ReadJsonObject(*given));
    config.Set("localAppVer", m_Manifest.appVersion);
    config.Set("localResVer", m_Result.resVersion);
    config.Set("verCtrlUrls", JoinPath(m_Url, kVersionFile));
    // WriteServer() serves the language file under the same condition.
    if (FindBuiltInResource(m_Staging, "language")) config.Set("languageUrls", JoinPath(m_Url, kLanguageFile));
    // Keeps the given file name, so this replaces the copy that Run() staged and does not leave
    // two resources of that name.
    WriteAllText(m_Staging / "Resources" / (given ? given->filename() : "appConfig.json"), config.Dump(true) + "\n");
  }

  void WriteServer(ByteView list) {
    if (const auto language = FindBuiltInResource(m_Staging, "language")) {
      WriteAtomically(m_Server / kLanguageFile, ReadAllBytes(*language));
    }
    // Comes after the language file and before the version answer, so the content may replace the
    // first but not the second.
    CopyFolder(m_Source / "server", m_Server);
    const Bytes served = Compress(list);
    const std::string md5 = Md5Hex(served);
    WriteAtomically(ListPath(m_Result.resVersion, md5), served);

    Json answer = Json::Object({{"miniAppVer", "0"},
                                {"remoteAppVer", m_Manifest.appVersion},
                                {"patchUri", JoinPath(m_Url, kResourceFolder)},
                                {"webServerUrl", m_Url}});
    // "versionInfo" may replace the members above, but not the two set below, by which the next
    // run finds this list.
    Merge(answer, m_Manifest.versionInfo);
    answer.Set("remoteResVer", m_Result.resVersion);
    answer.Set("versionListMd5", md5);
    WriteAtomically(m_Server / kVersionFile, AsBytes(answer.Dump(true) + "\n"));
  }

  const fs::path m_Source;
  const fs::path m_Server;
  const fs::path m_Package;
  const fs::path m_Staging;
  // Initialized from m_Staging, so it has to be declared after it.
  const fs::path m_Containers;
  std::string m_Url;
  Manifest m_Manifest;
  Plan m_Plan;
  framework::ZipHelper m_Zip;
  std::map<std::string, std::shared_ptr<LFileSystem>> m_OpenContainers;
  PackResult m_Result;
  // Only a reference: the handler has to outlive the Packer.
  const PackProgressHandler& m_OnProgress;
  PackProgress m_Progress;
};

}  // namespace

PackResult Pack(const fs::path& source, const fs::path& out, const std::string& url,
                const PackProgressHandler& progress) {
  return Packer(source, out, url, progress).Run();
}

std::optional<std::string> ProgressLine::At(const PackProgress& progress, double seconds) {
  constexpr double kInterval = 0.5;
  // A line at 2.0 seconds holds back the calls before 2.5. A time of zero or less is refused
  // because the rate divides by it.
  if (seconds - m_Last < kInterval || seconds <= 0) return std::nullopt;
  m_Last = seconds;
  constexpr double kMegabyte = 1 << 20;
  // 52428800 bytes are 50.0 MB, which after 4 seconds gives 12.5 MB/s; the rate is the average
  // since the start, not the current one.
  const double megabytes = static_cast<double>(progress.bytesDone) / kMegabyte;
  return fmt::format("{} of {} files, {:.1f} MB, {:.1f} MB/s", progress.filesDone, progress.fileCount, megabytes,
                     megabytes / seconds);
}

}  // namespace tarvex::pack
