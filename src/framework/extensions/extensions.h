#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/resource/binary_io.h"
#include "framework/utility/assembly.h"

namespace tarvex::framework {

class IResourceManager;

struct Extensions {
  static int Read7BitEncodedInt32(BinaryReader& reader) { return reader.Read7BitEncodedInt32(); }
  static void Write7BitEncodedInt32(BinaryWriter& writer, int value) { writer.Write7BitEncodedInt32(value); }
  // The URL of a binary that is stored as a plain file; none, with a log line, for any other.
  static std::optional<std::string> GetBinaryUrl(IResourceManager& resource_manager, const std::string& asset_name);
  // Those of `assemblies` that are `referenced` or use it.
  static std::vector<CodeModule> Referenced(std::span<const CodeModule> assemblies, const CodeModule& referenced);
};

}  // namespace tarvex::framework
