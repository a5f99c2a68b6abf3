#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::testing {

// A fenced example of a page of docs/.
struct DocBlock {
  // Of the opening fence, counting from 1; the example's text starts on the next line.
  int line = 0;
  // Each line with its line end.
  std::string text;
};

// The examples of a page fenced as `language`, such as "json", in their order.
std::vector<DocBlock> DocBlocks(const std::filesystem::path& page, std::string_view language);

}  // namespace tarvex::testing
