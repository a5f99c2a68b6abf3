#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::framework {

// The hot-update list, "modules||metadata": asset names of the modules to load and of their metadata, each part a
// comma-separated list. Blanks around a name, such as the line end that an editor adds, are not part of it.
struct HotFixList {
  std::vector<std::string> modules;
  std::vector<std::string> metadata;
};

// None when the text lacks either part; a part that names nothing is a lone comma, as in "Game.so||,".
std::optional<HotFixList> ParseHotFixList(std::string_view text);

}  // namespace tarvex::framework
