/*
 * Decodes a binary catalogue of assets, resources, containers and groups, and links the records to
 * one another. Control runs from the callbacks registered in GetSerializer to the deserializer,
 * which reads the sections in stored order; assets come first because resources take pointers to
 * them. The vectors are then moved into UpdatableVersionList, whose constructor adds the numbers
 * and the remaining links. Moving a vector keeps its elements in place, so the earlier pointers
 * hold. Bad paths, negative lengths and asset or container links outside their array throw
 * FormatError. Resource also reads and writes single records of a local list, in a field order of
 * its own.
 */
#include "framework/resource/version_list.h"

#include <algorithm>
#include <array>

#include "framework/core/framework_log.h"
#include "platform/core/text.h"
#include "platform/io/file.h"

namespace tarvex::framework {
namespace {

using Asset = VersionList::Asset;
using Resource = VersionList::Resource;

constexpr std::size_t kMd5Offset = 2;
constexpr std::size_t kMd5Length = 32;
// A resource version is a few characters; this much of a stored list is read to find it.
constexpr std::int64_t kHeaderLimit = 4096;

template <class Enum, std::size_t N>
std::string NameIn(const std::array<const char*, N>& names, Enum value) {
  // Enum values read from a file may have no name: with four names, value 3 gives the last one and
  // value 7 gives "7".
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : std::to_string(index);
}

// Whether each step of `name` is a name of its own: an empty step or "." would make it name a folder, the root
// included.
bool NamesAFile(std::string_view name) {
  std::size_t step = 0;
  // The loop runs one past the last character so that the final step is tested too: "a/" yields
  // "a" and then an empty step, and fails. ".." passes here and is left to IsContainedPath.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != '/' && name[i] != '\\') continue;
    const std::string_view part = name.substr(step, i - step);
    if (part.empty() || part == ".") return false;
    step = i + 1;
  }
  return true;
}

bool IsStep(std::string_view part) { return !part.empty() && part != "." && part != ".."; }

// What both checks below accept, in one pass that finds separators and NUL a block at a time: a catalogue holds a
// hundred thousand names, and nearly all of them are plain.
bool IsPlainName(std::string_view name) {
  // False means only that the slower checks must decide. A backslash may separate steps, and
  // "a/../b" may still stay below the root, so neither is refused here.
  if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  std::size_t step = 0;
  for (std::size_t end; (end = name.find('/', step)) != std::string_view::npos; step = end + 1) {
    if (!IsStep(name.substr(step, end - step))) return false;
  }
  return IsStep(name.substr(step));
}

// Lists are downloaded, and these names are joined into paths that get written and deleted; a folder found where one
// of them belongs is removed with all it holds, so each must name a file below the root.
void CheckPathName(std::string_view name) {
  if (IsPlainName(name)) return;
  if (!NamesAFile(name)) throw FormatError(Format("The list holds the name '{0}', which names no file.", name));
  if (!IsContainedPath(name)) {
    throw FormatError(Format("The list holds the name '{0}', which leads out of the resource folder.", name));
  }
}

void CheckPathNames(const Resource& resource) {
  CheckPathName(resource.RemoteUriSuffix);
  // BundleName becomes a path only for raw assets, where ResLocalName returns it; for other load
  // types it is not checked as one.
  if (resource.LoadType == ELoadType::LoadFromRawAssets) CheckPathName(resource.BundleName);
}

template <class Record>
Record& At(std::vector<Record>& records, int index) {
  // The sign is tested before the cast, which would turn -1 into a huge index. The reference
  // returned is good only while the vector does not grow.
  if (index < 0 || index >= std::ssize(records)) throw FormatError(Format("The list's index {0} is invalid.", index));
  return records[static_cast<std::size_t>(index)];
}

// Most counts of the updatable list stand for nothing when they are negative.
std::size_t ReadCountOrNothing(BinaryReader& reader, std::size_t item_size) {
  // The count is tried on a copy of the reader. If it is positive, the original, still in front of
  // it, reads it again through ReadCount with the item size; otherwise the advanced copy is taken
  // over, so that the count's own bytes are consumed.
  BinaryReader ahead = reader;
  if (ahead.Read7BitEncodedInt32() > 0) return static_cast<std::size_t>(reader.ReadCount(item_size));
  reader = ahead;
  return 0;
}

std::vector<int> ReadIndexes(BinaryReader& reader) {
  std::vector<int> indexes(ReadCountOrNothing(reader, 1));
  for (int& index : indexes) index = reader.Read7BitEncodedInt32();
  return indexes;
}

std::vector<Asset> ReadAssets(BinaryReader& reader) {
  const int count = reader.ReadCount(2);
  std::vector<Asset> assets;
  assets.reserve(static_cast<std::size_t>(count));
  // Braces evaluate their items from left to right, which keeps the reads in stored order: the
  // name, then the dependency indexes. As a function call's arguments they could be read in either
  // order.
  for (int i = 0; i < count; ++i) assets.push_back({nullptr, std::string(reader.ReadString()), ReadIndexes(reader)});
  return assets;
}

std::vector<Resource> ReadResources(BinaryReader& reader, std::vector<Asset>& assets) {
  // The 6 matches the fields of a record at one byte or more each: two strings, the type, two
  // lengths and the count of contained assets.
  const std::size_t count = ReadCountOrNothing(reader, 6);
  std::vector<Resource> resources;
  resources.reserve(count);
  std::int64_t total_zip_length = 0;
  while (resources.size() < count) {
    // Both views point into the reader's bytes and are copied into strings only when the record is
    // built, so those bytes must stay alive until then.
    const std::string_view bundle_name = reader.ReadString();
    const std::string_view suffix = reader.ReadString();
    const ELoadType load_type{reader.ReadByte()};
    const int length = reader.Read7BitEncodedInt32();
    const int zip_length = reader.Read7BitEncodedInt32();
    // A length below 0 would bound no download and no unpacking, and makes the sizes of an update sum to nonsense.
    if (length < 0 || zip_length < 0) {
      throw FormatError(
          Format("The list gives '{0}' a negative length ({1}, {2} as downloaded).", bundle_name, length, zip_length));
    }
    total_zip_length += zip_length;
    std::vector<Asset*> contained(static_cast<std::size_t>(reader.ReadCount()));
    // These pointers lead into the caller's vector, which must not grow from here on.
    for (Asset*& asset : contained) asset = &At(assets, reader.Read7BitEncodedInt32());
    CheckPathNames(resources.emplace_back(std::string(bundle_name), std::string(suffix), load_type, length, zip_length,
                                          std::move(contained)));
  }
  // Every game has some bytes to fetch; an update of such a list would fetch nothing and end as if it had.
  if (count > 0 && total_zip_length == 0) {
    throw FormatError(Format("The list's {0} resources are all of length 0.", count));
  }
  return resources;
}

// Containers and groups are both a name and some resource indexes.
template <class Record>
std::vector<Record> ReadNamedSets(BinaryReader& reader) {
  std::vector<Record> records(ReadCountOrNothing(reader, 2));
  for (Record& record : records) record = {std::string(reader.ReadString()), ReadIndexes(reader)};
  return records;
}

void ForEachMissing(const VersionList::ResourceGroupInfo& group, const auto& visit) {
  // Readiness is looked up on each call, so the totals shrink as resources arrive. An index listed
  // twice is visited twice.
  for (const int index : group.ResourceIndexes) {
    if (index < 0 || index >= std::ssize(group.resources)) continue;
    if (const Resource& resource = group.resources[static_cast<std::size_t>(index)]; !resource.IsReady())
      visit(resource);
  }
}

}  // namespace

std::string NameOf(EResourceStatus status) {
  // The names must stand in the order of the enumerators, since the value serves as the index.
  return NameIn(std::array{"Update", "Updating", "StorageInReadOnly", "StorageInReadWrite"}, status);
}

std::string NameOf(ELoadType load_type) {
  return NameIn(std::array{"LoadFromFile", "LoadFromRawAssets", "LoadFromBinaryAndQuickDecrypt", "LoadFromBinary"},
                load_type);
}

const std::string& GetFixName(std::string_view asset_name) {
  constexpr std::string_view kAudioFolder = "Assets/RawAssets/Audio/";
  static TextMap<std::string> fixed_names(1000);
  // The cache is keyed by the spelling passed in. "Assets/UI/Main.prefab" becomes
  // "assets/ui/main.prefab", while "Assets/RawAssets/Audio/Boom.WAV" becomes
  // "assets/rawassets/audio/Boom.WAV". The folder is matched by exact case.
  if (const auto known = fixed_names.find(asset_name); known != fixed_names.end()) return known->second;
  std::string fixed = asset_name.starts_with(kAudioFolder) ? ReplaceAll(asset_name, kAudioFolder, ToLower(kAudioFolder))
                                                           : ToLower(asset_name);
  return fixed_names.emplace(asset_name, std::move(fixed)).first->second;
}

const VersionList::FileSystemInfo& VersionList::FileSystemInfo::None() {
  // One shared nameless instance lets a resource's FileSystemInfo point somewhere from the start,
  // so IsUseFileSystem can follow it without a null test.
  static const FileSystemInfo none;
  return none;
}

Resource::Resource(std::string bundle_name, std::string remote_uri_suffix, ELoadType load_type, int length,
                   int zip_length, std::vector<Asset*> contain_assets)
    : ContainAssets(std::move(contain_assets)),
      RemoteUriSuffix(std::move(remote_uri_suffix)),
      BundleName(std::move(bundle_name)),
      LoadType(load_type),
      Length(length),
      ZipLength(zip_length) {
  // The messages use the members because the parameters have been moved from by now.
  if (BundleName.empty()) Log::Error("bundleName is null or empty, remoteUriSuffix:" + RemoteUriSuffix);
  if (RemoteUriSuffix.empty()) Log::Error("remoteUriSuffix is null or empty, bundleName:" + BundleName);
}

std::string_view Resource::MD5() const {
  // At least 2 + 32 = 34 characters are needed. The view returned points into RemoteUriSuffix and
  // ends with any change to it.
  if (RemoteUriSuffix.size() < kMd5Offset + kMd5Length) return {};
  return std::string_view(RemoteUriSuffix).substr(kMd5Offset, kMd5Length);
}

std::string Resource::ResRemoteName() const { return Format("{0}/{1}", MD5().substr(0, 1), RemoteUriSuffix); }

std::string Resource::ToString() const {
  return Format("{0},{1},{2},{3},{4}", BundleName, RemoteUriSuffix, Length, ZipLength, static_cast<int>(LoadType));
}

std::optional<std::string> Resource::LoadData(BinaryReader& reader) {
  BundleName = reader.ReadString();
  RemoteUriSuffix = reader.ReadString();
  Length = reader.Read7BitEncodedInt32();
  ZipLength = reader.Read7BitEncodedInt32();
  // The type follows the lengths here, whereas ReadResources finds it before them. It must be set
  // before CheckPathNames, which uses it to decide whether BundleName is a path.
  LoadType = ELoadType{reader.ReadByte()};
  CheckPathNames(*this);
  // Only a flag of 1 is followed by a container name. Linking the record to that container is left
  // to the caller.
  if (reader.ReadByte() != 1) return std::nullopt;
  const std::string_view file_system_name = reader.ReadString();
  CheckPathName(file_system_name);
  return std::string(file_system_name);
}

void Resource::SaveData(BinaryWriter& writer) const {
  // The order and the flag must match LoadData field for field. The container is stored by name,
  // not by index.
  writer.WriteString(BundleName);
  writer.WriteString(RemoteUriSuffix);
  writer.Write7BitEncodedInt32(Length);
  writer.Write7BitEncodedInt32(ZipLength);
  writer.WriteByte(static_cast<std::uint8_t>(LoadType));
  writer.WriteByte(IsUseFileSystem() ? 1 : 0);
  if (IsUseFileSystem()) writer.WriteString(*FileSystemInfo->FileSystemName);
}

int VersionList::ResourceGroupInfo::UpdateCount() const {
  int count = 0;
  ForEachMissing(*this, [&](const Resource&) { ++count; });
  return count;
}

std::int64_t VersionList::ResourceGroupInfo::UpdateZipLength() const {
  std::int64_t length = 0;
  ForEachMissing(*this, [&](const Resource& resource) { length += resource.ZipLength; });
  return length;
}

UpdatableVersionList::UpdatableVersionList(std::string res_ver, std::vector<Asset> assets,
                                           std::vector<Resource> resources,
                                           std::vector<VersionList::FileSystemInfo> file_systems,
                                           std::vector<VersionList::ResourceGroupInfo> resource_groups)
    : m_ResVer(std::move(res_ver)),
      m_Assets(std::move(assets)),
      m_Resources(std::move(resources)),
      m_FileSystems(std::move(file_systems)),
      m_ResourceGroups(std::move(resource_groups)) {
  int next_index = 0;
  for (Resource& resource : m_Resources) resource.ResourceIndex = next_index++;
  for (const VersionList::FileSystemInfo& file_system : m_FileSystems) {
    // Links are made only now that the vectors are in their final place. A resource listed by two
    // containers keeps the later one, and one listed by none keeps None().
    for (const int index : file_system.ResourceIndexes) At(m_Resources, index).FileSystemInfo = &file_system;
  }
  for (VersionList::ResourceGroupInfo& group : m_ResourceGroups) group.resources = m_Resources;
}

const UpdatableVersionListSerializer& UpdatableVersionList::GetSerializer() {
  static const UpdatableVersionListSerializer serializer = [] {
    using Builtin = BuiltinVersionListSerializer;
    UpdatableVersionListSerializer made;
    made.RegisterTryGetHeaderCallback(kFormatVersion, &Builtin::UpdatableVersionListTryGetHeaderCallback_V3);
    made.RegisterDeserializeCallback(kFormatVersion, &Builtin::UpdatableVersionListDeserializeCallback_V3);
    return made;
  }();
  return serializer;
}

std::shared_ptr<UpdatableVersionList> BuiltinVersionListSerializer::UpdatableVersionListDeserializeCallback_V3(
    Stream& stream) {
  // The checker's list is in memory already, and a catalogue's is megabytes long.
  Bytes copy;
  std::optional<ByteView> bytes = stream.ReadRestInPlace();
  // The buffer is kept in `copy`, declared outside the branch, because `bytes` is only a view and
  // the reader works on it until the last section is read.
  if (!bytes) bytes = copy = stream.ReadToEnd();
  BinaryReader reader(*bytes);
  std::string res_ver(reader.ReadString());
  std::vector<Asset> assets = ReadAssets(reader);
  std::vector<Resource> resources = ReadResources(reader, assets);
  auto file_systems = ReadNamedSets<VersionList::FileSystemInfo>(reader);
  for (const auto& file_system : file_systems) CheckPathName(*file_system.FileSystemName);
  auto groups = ReadNamedSets<VersionList::ResourceGroupInfo>(reader);
  return std::make_shared<UpdatableVersionList>(std::move(res_ver), std::move(assets), std::move(resources),
                                                std::move(file_systems), std::move(groups));
}

bool BuiltinVersionListSerializer::UpdatableVersionListTryGetHeaderCallback_V3(
    Stream& stream, std::shared_ptr<UpdatableVersionList>& header) {
  // At most 4096 bytes are taken, fewer if the stream ends sooner. The header made from them has a
  // version and no records.
  const Bytes bytes = stream.ReadBytes(std::min(stream.Remaining(), kHeaderLimit));
  header = std::make_shared<UpdatableVersionList>(std::string(BinaryReader(bytes).ReadString()));
  return true;
}

}  // namespace tarvex::framework
