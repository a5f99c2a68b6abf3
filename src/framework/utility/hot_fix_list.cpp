#include "framework/utility/hot_fix_list.h"

#include "platform/core/text.h"

namespace tarvex::framework {

namespace {

std::vector<std::string> Names(std::string_view part) {
  std::vector<std::string> names;
  for (const std::string& piece : Split(part, ',')) {
    if (const std::string_view name = Trim(piece); !name.empty()) names.emplace_back(name);
  }
  return names;
}

}  // namespace

std::optional<HotFixList> ParseHotFixList(std::string_view text) {
  const std::vector<std::string> parts = SplitNonEmpty(text, "||");
  if (parts.size() < 2) return std::nullopt;
  return HotFixList{Names(parts[0]), Names(parts[1])};
}

}  // namespace tarvex::framework
