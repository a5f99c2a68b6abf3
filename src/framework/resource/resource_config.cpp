#include "framework/resource/resource_config.h"

namespace tarvex::framework {
namespace {

std::shared_ptr<const ResourceConfig>& Installed() {
  static std::shared_ptr<const ResourceConfig> installed;
  return installed;
}

}  // namespace

const ResourceConfig& ResourceConfig::Current() {
  static const ResourceConfig base;
  return Installed() ? *Installed() : base;
}

void ResourceConfig::Install(std::shared_ptr<const ResourceConfig> config) { Installed() = std::move(config); }

}  // namespace tarvex::framework
