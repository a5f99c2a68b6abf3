/*
 * Looks up the catalogue record of a binary asset and delivers its bytes, from a loose file
 * through a callback or from a container directly. A copy outside read-only storage is checked
 * against the record, and a lost or damaged one is fetched from the content server and stored
 * again. Masked bytes are unmasked as the very last step, so the checks, the download and the
 * stored copies all deal with the masked form.
 */
#include "framework/loading/binary_loader.h"

#include <algorithm>
#include <array>

#include "framework/core/framework_log.h"
#include "framework/loading/resource_helper.h"
#include "framework/loading/stored_file_check.h"
#include "framework/resource/resource_config.h"
#include "framework/resource/resource_manager.h"
#include "framework/update/download_queue_helper.h"
#include "framework/utility/converter.h"
#include "framework/utility/utility.h"
#include "framework/utility/verifier.h"
#include "framework/utility/zip_util.h"
#include "platform/core/engine_log.h"
#include "platform/io/http.h"

namespace tarvex::framework {
namespace {

// The request blocks its caller, so a larger value lets a silent server hold up the calling thread
// for longer.
constexpr double kFetchTimeoutSeconds = 10;

// Logs why the binary cannot be read.
LoadResourceStatus CheckResource(const std::string& name, const VersionList::Resource* info) {
  const auto refuse = [&](LoadResourceStatus status, const char* format) {
    Log::Error(format, name);
    return status;
  };
  // The null test has to stay first, because the two after it read the record.
  if (!info) return refuse(LoadResourceStatus::NotExist, "Can not load binary '{0}' which is not exist.");
  if (!info->IsReady()) return refuse(LoadResourceStatus::NotReady, "Can not load binary '{0}' which is not ready.");
  if (!info->IsLoadFromBinary())
    return refuse(LoadResourceStatus::TypeError, "Can not load binary '{0}' which is not a binary asset.");
  return LoadResourceStatus::Success;
}

bool IsMasked(const VersionList::Resource& info) { return info.LoadType == ELoadType::LoadFromBinaryAndQuickDecrypt; }

// Works in place on the bytes handed in, and passes an empty result through. The key comes from
// the record's Length and not from the size of the bytes, so a record that does not belong to them
// gives wrong content.
std::optional<Bytes> Unmasked(std::optional<Bytes> bytes, const VersionList::Resource& info) {
  if (bytes && IsMasked(info)) {
    std::array<std::uint8_t, 4> key{};
    Utility::Converter::GetBytes(info.Length, key);
    Utility::Encryption::GetQuickSelfXorBytes(*bytes, key);
  }
  return bytes;
}

std::optional<Bytes> Fetch(const VersionList::Resource& info, const std::vector<std::string>& servers) {
  const auto fail = [](const std::string& url, const std::string& error) {
    Log::Error("LoadBinaryFromFileSystem 1 EngineWebRequest url:{0} Error:{1}", url, error);
    return std::nullopt;
  };
  // Without a server there is no address yet, so the log shows the bare remote name.
  if (servers.empty()) return fail(info.ResRemoteName(), "There is no content server.");

  const std::string url = Utility::Path::Combine(servers.front(), info.ResRemoteName());
  HttpRequest request = HttpRequest::Get(url, kFetchTimeoutSeconds);
  // Raises the body limit where the record needs it, and never lowers it: a limit of 100 with a
  // ZipLength of 250 becomes 250, with 80 it stays 100.
  request.maxBodyBytes = std::max<std::int64_t>(request.maxBodyBytes, info.ZipLength);
  HttpResponse response = SendBlocking(request);
  if (!response.Succeeded()) return fail(url, response.error);
  // The record's hash is that of the body as sent, so it is compared before anything is unpacked.
  if (Utility::Verifier::GetMD5HashFromBytes(response.body) != info.MD5()) {
    Log::Fatal("LoadBinaryFromFileSystem 2 EngineWebRequest Error:MD5 not match");
    return std::nullopt;
  }
  // The body is a member and not a local variable, so it would be copied without the explicit
  // move.
  if (!info.IsZip()) return std::move(response.body);
  try {
    std::optional<Bytes> plain = Utility::ZipUtil::DecompressExactly(response.body, info.Length);
    if (!plain) return fail(url, Format("The resource does not unpack to its {0} bytes.", info.Length));
    return plain;
  } catch (const std::exception& error) {
    return fail(url, error.what());
  }
}

}  // namespace

// The result shares ownership of the asset record but points at its Resource, so whoever holds it
// keeps the record alive. It tests as null when either of them is missing.
std::shared_ptr<const VersionList::Resource> BinaryLoader::Find(const std::string& binary_asset_name) const {
  const auto record = m_ResourceManager.GetAssetInfo(binary_asset_name);
  return {record, record ? record->Resource : nullptr};
}

std::string BinaryLoader::PathOf(const Resource& info) const {
  return Utility::Path::Combine(m_ResourceManager.RootOf(info), info.ResLocalName());
}

// Gives a path for loose binaries only. IsReady is not asked, so a path is no promise that the
// file is there.
std::optional<std::string> BinaryLoader::GetBinaryPath(const std::string& binary_asset_name) const {
  const auto info = Find(binary_asset_name);
  if (info && info->IsLoadFromBinary() && !info->IsUseFileSystem()) return PathOf(*info);
  const char* reason = !info                       ? "resourceInfo null. asset: "
                       : !info->IsLoadFromBinary() ? "resource IsLoadFromBinary false . asset: "
                                                   : "resource UseFileSystem true. asset: ";
  EngineLog::Error(reason + binary_asset_name);
  return std::nullopt;
}

bool BinaryLoader::GetBinaryPath(const std::string& binary_asset_name, bool& storage_in_read_only,
                                 bool& storage_in_file_system, std::optional<std::string>& relative_path,
                                 std::optional<std::string>& file_name) const {
  // Cleared before the lookup, so that a false answer leaves no values from an earlier call.
  storage_in_read_only = storage_in_file_system = false;
  relative_path = file_name = std::nullopt;
  const auto info = Find(binary_asset_name);
  if (!info || !info->IsLoadFromBinary()) return false;

  storage_in_read_only = info->IsStorageInReadOnly();
  storage_in_file_system = info->IsUseFileSystem();
  // In a container the path is that of the container and file_name the entry; for a loose file
  // file_name stays empty.
  if (storage_in_file_system) {
    relative_path = Format("{0}.{1}", info->FileName(), ResourceManager::DefaultExtension);
    file_name = info->ResLocalName();
  } else {
    relative_path = info->ResLocalName();
  }
  return true;
}

// The length after unpacking, or -1 for a binary that is unknown, not ready or of another type,
// which keeps 0 free for an empty file.
int BinaryLoader::GetBinaryLength(const std::string& binary_asset_name) const {
  const auto info = Find(binary_asset_name);
  return info && info->IsReady() && info->IsLoadFromBinary() ? info->Length : -1;
}

void BinaryLoader::LoadBinary(const std::string& binary_asset_name, LoadBytesCallback callback) const {
  const auto info = Find(binary_asset_name);
  const LoadResourceStatus check = CheckResource(binary_asset_name, info.get());
  // Comes after the check, so a bad name is logged even when nobody waits for the bytes.
  if (!callback) return;
  if (check != LoadResourceStatus::Success) return callback(binary_asset_name, check, std::nullopt);

  if (info->IsUseFileSystem()) {
    const std::optional<Bytes> bytes = ReadFromContainer(*info);
    return callback(binary_asset_name, bytes ? LoadResourceStatus::Success : LoadResourceStatus::AssetError, bytes);
  }
  // What an update stored may have been damaged or removed since: the bytes are checked against the record before
  // anyone uses them, and a damaged or missing copy is fetched and stored again, as a container's lost file is.
  const auto on_read = [name = binary_asset_name, info, callback, is_stored_here = !info->IsStorageInReadOnly(),
                        path = PathOf(*info), servers = m_ResourceManager.GetUpdateUriList()](
                           const std::string&, LoadResourceStatus status, const std::optional<Bytes>& bytes) {
    // A read-only copy goes through with whatever status the helper gave. A stored one must be
    // present and intact, or it is fetched.
    if (!is_stored_here || (bytes && StoredCopies::IsIntact(*bytes, *info))) {
      return IsMasked(*info) ? callback(name, status, Unmasked(bytes, *info)) : callback(name, status, bytes);
    }
    Log::Error("LoadBinary '{0}' is not stored as its record says, and is fetched again.", name);
    std::optional<Bytes> fetched;
    // The bytes are kept in `fetched` before the disk is touched, so a failed write still leaves
    // them to deliver. They are written as fetched, still masked.
    RunLogged([&] {
      fetched = Fetch(*info, servers);
      if (!fetched) return;
      DeleteDirectory(path);
      WriteAtomically(path, *fetched);
    });
    // A moved-from optional still holds a value, so the status is right in whichever order the
    // arguments are evaluated.
    callback(name, fetched ? LoadResourceStatus::Success : LoadResourceStatus::AssetError,
             Unmasked(std::move(fetched), *info));
  };
  // The handler owns copies of all it needs and does not hold `this`, so it does not depend on the
  // loader still being there when it runs.
  Require(m_ResourceManager.ResourceHelper(), "the resource helper")
      .LoadBytes(Utility::Path::GetRemotePath(PathOf(*info)), on_read);
}

std::optional<Bytes> BinaryLoader::LoadBinaryFromFileSystem(const std::string& binary_asset_name) const {
  const auto info = Find(binary_asset_name);
  if (CheckResource(binary_asset_name, info.get()) != LoadResourceStatus::Success) return std::nullopt;
  if (info->IsUseFileSystem()) return ReadFromContainer(*info);
  Log::Error("Can not load binary '{0}' which is not IsUseFileSystem.", binary_asset_name);
  return std::nullopt;
}

// A container that cannot be opened or read, or whose copy is damaged, counts as one that has lost the file.
std::optional<Bytes> BinaryLoader::ReadFromContainer(const Resource& info) const {
  if (ResourceConfig::Current().IsLog()) DownloadQueueHelper::Instance().AddDownloadInfo(info.BundleName);
  // Declared outside the guarded step so that the repair below can use it; it stays null when the
  // container could not be opened.
  std::shared_ptr<LFileSystem> container;
  std::optional<Bytes> bytes;
  RunLogged([&] {
    container = m_ResourceManager.GetFileSystem(info.FileName(), info.IsStorageInReadOnly());
    std::optional<Bytes> stored = container->ReadFile(info.BundleName);
    // Content from read-only storage is taken as it is; other content counts only if it matches
    // the record.
    if (stored && (info.IsStorageInReadOnly() || StoredCopies::IsIntact(*stored, info))) bytes = std::move(stored);
  });
  if (!bytes) {
    Log::Error("LoadBinaryFromFileSystem Can not load '{0}' which is not exist in lfile:{1}.", info.BundleName,
               info.FileName());
    bytes = Fetch(info, m_ResourceManager.GetUpdateUriList());
    // Only a container that was opened, and is not read-only, gets the file back. The caller
    // receives the fetched bytes whether or not this write succeeds.
    if (bytes && container && !info.IsStorageInReadOnly()) {
      RunLogged([&] { container->WriteFile(info.BundleName, *bytes); });
    }
  }
  // Unmasked only after the write, because a later read unmasks the stored copy again.
  return Unmasked(std::move(bytes), info);
}

}  // namespace tarvex::framework
