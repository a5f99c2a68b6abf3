#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/framework_serializer.h"
#include "framework/resource/binary_io.h"

namespace tarvex::framework {

enum class EResourceStatus : std::uint8_t { Update, Updating, StorageInReadOnly, StorageInReadWrite };
enum class ELoadType : std::uint8_t { LoadFromFile, LoadFromRawAssets, LoadFromBinaryAndQuickDecrypt, LoadFromBinary };

// The number, for a value without a name.
std::string NameOf(EResourceStatus status);
std::string NameOf(ELoadType load_type);

// The name under which the catalogue knows an asset: lower case, except what follows "Assets/RawAssets/Audio/".
// Results are kept, so the reference stays valid. Main thread only.
const std::string& GetFixName(std::string_view asset_name);

// The records of a catalogue. Their plain pointers lead to records of the same UpdatableVersionList.
struct VersionList {
  struct Resource;

  struct Asset {
    // Null for an asset that no resource contains, and until the catalogue is installed.
    VersionList::Resource* Resource = nullptr;
    std::string AssetName;
    // As stored: an index may lie outside the asset array.
    std::vector<int> DependencyAssetIndexes;
  };

  // A container. The resources that are plain files share one without a name.
  struct FileSystemInfo {
    static const FileSystemInfo& None();

    std::optional<std::string> FileSystemName;
    std::vector<int> ResourceIndexes;
  };

  // One bundle or binary.
  struct Resource {
    Resource() = default;
    // Logs an empty name or suffix.
    Resource(std::string bundle_name, std::string remote_uri_suffix, ELoadType load_type, int length, int zip_length,
             std::vector<Asset*> contain_assets = {});

    // Of the file as it is served: characters 2 to 33 of the suffix. Empty when the suffix is too short.
    std::string_view MD5() const;
    // The name below a content server's address.
    std::string ResRemoteName() const;
    // The name below the read-only or read-write root.
    const std::string& ResLocalName() const {
      return LoadType == ELoadType::LoadFromRawAssets ? BundleName : RemoteUriSuffix;
    }
    const std::string& FileName() const { return IsUseFileSystem() ? *FileSystemInfo->FileSystemName : ResLocalName(); }
    bool IsUseFileSystem() const { return FileSystemInfo->FileSystemName.has_value(); }
    bool IsLoadFromBinary() const {
      return LoadType > ELoadType::LoadFromFile && LoadType <= ELoadType::LoadFromBinary;
    }
    bool IsReady() const { return IsStorageInReadOnly() || ResStatus == EResourceStatus::StorageInReadWrite; }
    bool IsStorageInReadOnly() const { return ResStatus == EResourceStatus::StorageInReadOnly; }
    // Whether the file is served as gzip.
    bool IsZip() const { return Length != ZipLength; }
    std::string ToString() const;

    // A record of a local list. LoadData answers the name of the record's container, leaves FileSystemInfo, ResStatus
    // and ContainAssets alone, and throws for a cut record or a path that leaves the root.
    std::optional<std::string> LoadData(BinaryReader& reader);
    void SaveData(BinaryWriter& writer) const;

    const VersionList::FileSystemInfo* FileSystemInfo = &VersionList::FileSystemInfo::None();
    std::vector<Asset*> ContainAssets;
    int ResourceIndex = 0;
    EResourceStatus ResStatus = EResourceStatus::Update;
    std::string RemoteUriSuffix;
    std::string BundleName;
    ELoadType LoadType = ELoadType::LoadFromFile;
    // As installed, and as downloaded.
    int Length = 0;
    int ZipLength = 0;
  };

  struct ResourceGroupInfo {
    int TotalCount() const { return static_cast<int>(ResourceIndexes.size()); }
    // Over the group's resources that are not ready; an index outside the catalogue is skipped.
    int UpdateCount() const;
    std::int64_t UpdateZipLength() const;

    std::string Name;
    std::vector<int> ResourceIndexes;
    // The array that the indexes refer to.
    std::span<const Resource> resources;
  };
};

class UpdatableVersionListSerializer;

// A whole catalogue. It owns its records, which never move.
class UpdatableVersionList {
 public:
  static constexpr std::uint8_t kFormatVersion = 3;

  // Reads "remote_res.dat". A damaged list throws; so does one with a path that leaves the root.
  static const UpdatableVersionListSerializer& GetSerializer();

  // Numbers the resources and links them to their containers; an index outside `resources` throws.
  explicit UpdatableVersionList(std::string res_ver, std::vector<VersionList::Asset> assets = {},
                                std::vector<VersionList::Resource> resources = {},
                                std::vector<VersionList::FileSystemInfo> file_systems = {},
                                std::vector<VersionList::ResourceGroupInfo> resource_groups = {});
  UpdatableVersionList(const UpdatableVersionList&) = delete;
  UpdatableVersionList& operator=(const UpdatableVersionList&) = delete;

  const std::string& ResVer() const { return m_ResVer; }
  std::span<VersionList::Asset> GetAssets() { return m_Assets; }
  std::span<const VersionList::Asset> GetAssets() const { return m_Assets; }
  std::span<VersionList::Resource> GetResources() { return m_Resources; }
  std::span<const VersionList::Resource> GetResources() const { return m_Resources; }
  std::span<const VersionList::FileSystemInfo> GetFileSystems() const { return m_FileSystems; }
  std::span<const VersionList::ResourceGroupInfo> GetResourceGroups() const { return m_ResourceGroups; }

 private:
  std::string m_ResVer;
  std::vector<VersionList::Asset> m_Assets;
  std::vector<VersionList::Resource> m_Resources;
  std::vector<VersionList::FileSystemInfo> m_FileSystems;
  std::vector<VersionList::ResourceGroupInfo> m_ResourceGroups;
};

class UpdatableVersionListSerializer final : public FrameworkSerializer<UpdatableVersionList> {};

// Both read from just after the version byte. The header is the resource version alone.
struct BuiltinVersionListSerializer {
  static std::shared_ptr<UpdatableVersionList> UpdatableVersionListDeserializeCallback_V3(Stream& stream);
  static bool UpdatableVersionListTryGetHeaderCallback_V3(Stream& stream,
                                                          std::shared_ptr<UpdatableVersionList>& header);
};

}  // namespace tarvex::framework
