/*
 * Turns the path of a binary into a URL and picks the modules that depend on a given one.
 */
#include "framework/extensions/extensions.h"

#include <algorithm>

#include "framework/core/framework_log.h"
#include "framework/resource/i_resource_manager.h"
#include "platform/core/text.h"

namespace tarvex::framework {

std::optional<std::string> Extensions::GetBinaryUrl(IResourceManager& resource_manager, const std::string& asset_name) {
  const std::string path = resource_manager.GetBinaryPath(asset_name).value_or("");
  if (!path.empty()) return Contains(path, "://") ? path : "file://" + path;
  Log::Error("binary path null");
  return std::nullopt;
}

std::vector<CodeModule> Extensions::Referenced(std::span<const CodeModule> assemblies, const CodeModule& referenced) {
  std::vector<CodeModule> found;
  std::ranges::copy_if(assemblies, std::back_inserter(found), [&](const CodeModule& module) {
    // Direct references only: a module that reaches the referenced one through another is left
    // out.
    return module.fullName == referenced.fullName || std::ranges::count(module.references, referenced.fullName) > 0;
  });
  return found;
}

}  // namespace tarvex::framework
