#include "support/support.h"

// Apart from the rest, because only this file differs between checkouts.
namespace tarvex::testing {

std::filesystem::path SourcePath(std::string_view relative) {
  return std::filesystem::path(TARVEX_SOURCE_DIR) / relative;
}

std::filesystem::path BuildPath(std::string_view relative) {
  return std::filesystem::path(TARVEX_BINARY_DIR) / relative;
}

}  // namespace tarvex::testing
