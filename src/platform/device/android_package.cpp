#include "platform/device/android_package.h"

#include <algorithm>
#include <utility>

#include "platform/core/application.h"
#include "platform/io/compression.h"
#include "platform/io/file.h"

namespace tarvex {
namespace {

constexpr std::string_view kArchivePrefix = "jar:file://";

class EntryStream final : public JavaInputStream {
 public:
  explicit EntryStream(Bytes content) : m_Content(std::in_place, std::move(content)) {}

  int Read(std::span<std::uint8_t> buffer) override {
    return Available() > 0 ? static_cast<int>(Content().Read(buffer)) : -1;
  }
  int Available() override { return static_cast<int>(Content().Remaining()); }
  std::int64_t Skip(std::int64_t count) override {
    const std::int64_t skipped = std::clamp<std::int64_t>(count, 0, Available());
    Content().SetPosition(Content().Position() + skipped);
    return skipped;
  }
  void Reset() override { Content().SetPosition(0); }
  void Close() override { m_Content.reset(); }

 private:
  MemoryStream& Content() {
    if (!m_Content) throw IoError("The stream is closed.");
    return *m_Content;
  }

  std::optional<MemoryStream> m_Content;
};

// The package and an expansion file are both zip archives, so one reading serves for both.
class ZipPackage final : public AndroidPackage {
 public:
  std::unique_ptr<JavaInputStream> OpenAsset(const std::string& path) override {
    std::optional<Bytes> content = ReadPackageAssetsAllBytes(path);
    return content ? std::make_unique<EntryStream>(std::move(*content)) : nullptr;
  }
  // An archive that was never installed has no code of its own.
  int VersionCode(const std::string&) override { return 1; }
  std::unique_ptr<JavaInputStream> GetPackageAssetsInputStreamWithObb(const std::string& path) override {
    return OpenAsset(path);
  }
  std::optional<Bytes> ReadPackageAssetsAllBytesWithObb(const std::string& path) override {
    return ReadPackageAssetsAllBytes(path);
  }
  std::optional<Bytes> ReadPackageAssetsAllBytes(const std::string& path) override {
    const std::string area = Application::Settings().packagePath;
    const std::size_t split = area.rfind("!/");
    if (!area.starts_with(kArchivePrefix) || split == std::string::npos) return std::nullopt;
    const std::filesystem::path archive_path = area.substr(kArchivePrefix.size(), split - kArchivePrefix.size());
    if (!FileExists(archive_path)) return std::nullopt;

    ZipReader archive(archive_path);
    const ZipEntry* entry = archive.Find(JoinPath(area.substr(split + 2), path));
    return entry ? std::optional(archive.Read(*entry)) : std::nullopt;
  }
};

std::unique_ptr<AndroidPackage>& Installed() {
  static std::unique_ptr<AndroidPackage> package;
  return package;
}

}  // namespace

AndroidPackage& AndroidPackage::Current() {
  if (!Installed()) Install(std::make_unique<ZipPackage>());
  return *Installed();
}

void AndroidPackage::Install(std::unique_ptr<AndroidPackage> package) { Installed() = std::move(package); }

}  // namespace tarvex
