/*
 * Reads the page once, line by line, and gathers the text between fences whose language equals the
 * one asked for.
 */
#include "support/doc_blocks.h"

#include <optional>

#include "platform/core/text.h"
#include "support/support.h"

namespace tarvex::testing {

std::vector<DocBlock> DocBlocks(const std::filesystem::path& page, std::string_view language) {
  constexpr std::string_view kFence = "```";
  std::vector<DocBlock> blocks;
  std::optional<DocBlock> block;
  bool inside = false;
  int number = 0;
  for (const std::string& line : Split(ReadTestFile(page), '\n')) {
    ++number;
    if (line.starts_with(kFence)) {
      if (block) blocks.push_back(std::move(*block));
      block.reset();
      inside = !inside;
      // The rest of the fence line must match exactly: for "json", a fence marked json opens a
      // block and one marked json5 does not.
      if (inside && line.substr(kFence.size()) == language) block = DocBlock{number, {}};
    } else if (block) {
      block->text += line + '\n';
    }
  }
  return blocks;
}

}  // namespace tarvex::testing
