/*
 * Translates between ShaderPathID values and shader path texts through one table in which the enum
 * value is the index, and turns pass tag names into tag ids.
 */
#include "render/core/utils/shader_utils.h"

#include <algorithm>
#include <array>

#include "platform/core/engine_log.h"
#include "platform/core/format.h"

namespace tarvex::render {
namespace {

// Entries must stay in the order of ShaderPathID, with slot 8 held for Count, so that SpeedTree7,
// whose value is 9, finds its own path.
constexpr std::array<std::string_view, 12> kShaderPaths = {
    "Vantor/Lit",
    "Vantor/Simple Lit",
    "Vantor/Unlit",
    "Vantor/Terrain/Lit",
    "Vantor/Particles/Lit",
    "Vantor/Particles/Simple Lit",
    "Vantor/Particles/Unlit",
    "Vantor/Baked Lit",
    "",
    "Vantor/Nature/SpeedTree7",
    "Vantor/Nature/SpeedTree7 Billboard",
    "Vantor/Nature/SpeedTree8",
};

}  // namespace

std::string_view HShaderUtils::GetShaderPath(ShaderPathID id) {
  const int index = static_cast<int>(id);
  if (index >= 0 && index < std::ssize(kShaderPaths)) return kShaderPaths[index];
  EngineLog::Error(Format("Trying to access universal shader path out of bounds: ({0}: {0})", index));
  return {};
}

ShaderPathID HShaderUtils::GetEnumFromPath(std::string_view path) {
  const auto found = std::ranges::find(kShaderPaths, path);
  // The distance from the start of the table is the enum value: "Vantor/Unlit" sits at 2 and gives
  // Unlit.
  return static_cast<ShaderPathID>(found == kShaderPaths.end() ? -1 : found - kShaderPaths.begin());
}

bool HShaderUtils::IsLWShader(const Shader& shader) { return std::ranges::count(kShaderPaths, shader.Name()) > 0; }

std::vector<ShaderTagId> HShaderTagIds::CreateShaderTagIds(std::span<const std::string> tag_names) {
  return std::vector<ShaderTagId>(tag_names.begin(), tag_names.end());
}

}  // namespace tarvex::render
