#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/bytes.h"
#include "platform/core/callback.h"
#include "platform/core/object.h"

namespace tarvex::framework {

// `TimeOut` is never reported: a load waits without limit for its download.
enum class LoadResourceStatus : std::uint8_t {
  Success,
  NotExist,
  NotReady,
  DependencyError,
  TypeError,
  AssetError,
  TimeOut,
};

enum class HasAssetResult : std::uint8_t {
  NotExist,
  NotReady,
  AssetOnDisk,
  AssetOnFileSystem,
  BinaryOnDisk,
  BinaryOnFileSystem,
};

constexpr const char* NameOf(LoadResourceStatus status) {
  constexpr const char* kNames[] = {"Success",   "NotExist",   "NotReady", "DependencyError",
                                    "TypeError", "AssetError", "TimeOut"};
  return status <= LoadResourceStatus::TimeOut ? kNames[static_cast<int>(status)] : "Unknown";
}

// A failed load, a scene and a binary come without an asset; a failed read comes without bytes.
using LoadAssetCallback = Callback<void(const std::string& asset_name, LoadResourceStatus, const Ref<Object>& asset)>;
using LoadBytesCallback = Callback<void(const std::string& name, LoadResourceStatus, const std::optional<Bytes>&)>;
using UnloadSceneCallback = Callback<void(const std::string& scene_asset_name, bool result)>;

}  // namespace tarvex::framework
