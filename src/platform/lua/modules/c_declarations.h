#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The small part of C's declaration syntax that the "ffi" module understands. Anything else throws FormatError.
namespace tarvex::lua {

enum class CScalar { Void, Bool, Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float, Double };

struct CType {
  // 0 for void.
  std::size_t Size() const;

  CScalar scalar = CScalar::Void;
  int pointerDepth = 0;
  // Whether the scalar, which a pointer leads to, is const.
  bool isConst = false;
};

struct CPrototype {
  std::string name;
  CType result;
  std::vector<CType> parameters;
};

// "int", "int[4]" or "int[?]".
struct CTypeName {
  CType type;
  bool isArray = false;
  std::optional<std::size_t> count;
};

std::vector<CPrototype> ParsePrototypes(std::string_view text);
CTypeName ParseTypeName(std::string_view text);

}  // namespace tarvex::lua
