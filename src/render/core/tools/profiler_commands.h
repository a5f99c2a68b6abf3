#pragma once

#include <string>
#include <string_view>

namespace tarvex::render {

struct HProfilerTypeNames {
  static constexpr std::string_view Feature = "Feature";
  static constexpr std::string_view RTDesc = "RTDesc";
  static constexpr std::string_view PassTime = "PassTime";
};

// A command of the profiling console, which offers every described subclass.
class HProfilerCommand {
 public:
  virtual ~HProfilerCommand() = default;
  // The first word of the command's input lines.
  virtual std::string_view TypeName() const = 0;
  // Gets the whole line, and answers the text to show.
  virtual std::string Execute(const std::string& input) = 0;
};

// "Feature Bloom 0" switches a feature of the default renderer off; any other value switches it on.
class HFeatureProfilerCommand final : public HProfilerCommand {
 public:
  std::string_view TypeName() const override { return HProfilerTypeNames::Feature; }
  std::string Execute(const std::string& input) override;
};

// "RTDesc _ColorRenderTexture" shows a texture's description, and registers a default one for an unknown name.
class HRTDescProfilerCommand final : public HProfilerCommand {
 public:
  std::string_view TypeName() const override { return HProfilerTypeNames::RTDesc; }
  std::string Execute(const std::string& input) override;
};

// "PassTime" shows what each pass cost a frame since the last count; "PassTime Finish 1" makes each pass wait for the
// device before and after it, so that its time holds its drawing too, and "PassTime Finish 0" stops that.
class HPassTimeProfilerCommand final : public HProfilerCommand {
 public:
  std::string_view TypeName() const override { return HProfilerTypeNames::PassTime; }
  std::string Execute(const std::string& input) override;
};

}  // namespace tarvex::render
