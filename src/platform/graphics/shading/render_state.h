/*
 * A plain struct of byte-sized choices and two floats, compared member by member, holds the
 * fixed-function state of a draw. The order of the enumerators matters outside this header: the
 * shader file parser turns a name into its place in a table of the same order, and
 * ShaderPass::StateFor writes a property's number straight into a member's byte. An enumerator
 * that is added or moved here has to be added or moved in its table too.
 */
#pragma once

#include <cstdint>

namespace tarvex {

enum class CompareFunction : std::uint8_t {
  Disabled,
  Never,
  Less,
  Equal,
  LessEqual,
  Greater,
  NotEqual,
  GreaterEqual,
  Always
};
enum class StencilOp : std::uint8_t {
  Keep,
  Zero,
  Replace,
  IncrementSaturate,
  DecrementSaturate,
  Invert,
  IncrementWrap,
  DecrementWrap
};
enum class BlendMode : std::uint8_t {
  Zero,
  One,
  DstColor,
  SrcColor,
  OneMinusDstColor,
  SrcAlpha,
  OneMinusSrcColor,
  DstAlpha,
  OneMinusDstAlpha,
  SrcAlphaSaturate,
  OneMinusSrcAlpha
};
enum class BlendOp : std::uint8_t { Add, Subtract, ReverseSubtract, Min, Max };
enum class CullMode : std::uint8_t { Off, Front, Back };

// The fixed-function state of a draw. It holds for all colour targets alike.
struct RenderState {
  bool operator==(const RenderState&) const = default;

  // One and Zero give source * 1 + target * 0, so by default a draw replaces what is there.
  BlendMode srcColor = BlendMode::One, dstColor = BlendMode::Zero;
  BlendMode srcAlpha = BlendMode::One, dstAlpha = BlendMode::Zero;
  BlendOp blendOp = BlendOp::Add;
  std::uint8_t colorMask = 15;  // red 1, green 2, blue 4, alpha 8
  CullMode cull = CullMode::Back;
  CompareFunction depthTest = CompareFunction::LessEqual;
  bool depthWrite = true;
  CompareFunction stencilTest = CompareFunction::Disabled;
  std::uint8_t stencilReference = 0, stencilReadMask = 255, stencilWriteMask = 255;
  StencilOp stencilPass = StencilOp::Keep, stencilFail = StencilOp::Keep, stencilDepthFail = StencilOp::Keep;
  float offsetFactor = 0, offsetUnits = 0;
};

}  // namespace tarvex
