#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/core/bytes.h"

namespace tarvex {

// An input stream of the Java side: it reads forwards, and can only go back to its start.
class JavaInputStream {
 public:
  virtual ~JavaInputStream() = default;

  // May give fewer bytes than fit; -1 at the end.
  virtual int Read(std::span<std::uint8_t> buffer) = 0;
  // The bytes left.
  virtual int Available() = 0;
  // Answers how many bytes it passed; 0 at the end.
  virtual std::int64_t Skip(std::int64_t count) = 0;
  virtual void Reset() = 0;
  virtual void Close() = 0;
};

// The Java calls that reach into the installed application. A port to Android installs a bridge that makes them; here
// a stand-in reads the zip archive that the package path names, as in "jar:file:///data/game.apk!/assets".
// Paths are relative to the package's assets. A missing file gives none. Main thread only.
class AndroidPackage {
 public:
  static AndroidPackage& Current();
  // Null brings the stand-in back.
  static void Install(std::unique_ptr<AndroidPackage> package);

  virtual ~AndroidPackage() = default;

  // The way to the asset manager: the engine's player class, its current activity, and that activity's assets.
  virtual bool HasPlayer() { return true; }
  virtual bool HasCurrentActivity() { return true; }
  virtual bool HasAssetManager() { return true; }

  virtual std::unique_ptr<JavaInputStream> OpenAsset(const std::string& path) = 0;
  virtual int VersionCode(const std::string& package_name) = 0;
  // The static methods of the package's own Java class "ResourcesAndroidUtility".
  virtual std::unique_ptr<JavaInputStream> GetPackageAssetsInputStreamWithObb(const std::string& path) = 0;
  virtual std::optional<Bytes> ReadPackageAssetsAllBytesWithObb(const std::string& path) = 0;
  virtual std::optional<Bytes> ReadPackageAssetsAllBytes(const std::string& path) = 0;
};

}  // namespace tarvex
