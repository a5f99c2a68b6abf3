#pragma once

#include <optional>
#include <string_view>

#include "platform/core/math.h"

namespace tarvex {

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a basic colour name, in any case. None for anything else.
std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace tarvex
