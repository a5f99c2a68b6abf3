#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/shading/properties.h"

namespace tarvex {

class ShaderPass;

// The tag by which a pass is chosen for drawing. An untagged pass has "SRPDefaultUnlit".
struct ShaderTagId {
  ShaderTagId() = default;
  explicit ShaderTagId(std::string_view name) : id(PropertyToID(name)) {}
  std::string Name() const { return id < 0 ? std::string() : PropertyName(id); }
  bool operator==(const ShaderTagId&) const = default;

  int id = -1;
};

// The passes of a ".shader" file; docs/shaders.md has the format. Variants are compiled when first drawn. One that does
// not compile logs its file and line once and is drawn in the error colour.
class Shader : public Object {
 public:
  Shader();
  ~Shader() override;

  // The folder that Find searches and includes come from; by default "Shaders" in the application's package.
  static void SetRoot(const std::filesystem::path& folder);
  // By the name that the file declares, among loaded shaders and then in the root. None when there is none.
  static Ref<Shader> Find(std::string_view name);
  // `file` names the source in errors. Throws FormatError. Find knows the shader while it lives.
  static Ref<Shader> Parse(std::string_view source, const std::string& file);

  static int PropertyToID(std::string_view name) { return tarvex::PropertyToID(name); }
  // What every draw and kernel sees unless its material has the property: Shader::Globals().SetVector(...).
  static PropertySheet& Globals();
  static KeywordSet& GlobalKeywords();
  static void EnableKeyword(std::string_view keyword) { GlobalKeywords().Set(keyword, true); }
  static void DisableKeyword(std::string_view keyword) { GlobalKeywords().Set(keyword, false); }
  static bool IsKeywordEnabled(std::string_view keyword) { return GlobalKeywords().Has(keyword); }

  int RenderQueue() const { return m_RenderQueue; }
  int PassCount() const { return static_cast<int>(m_Passes.size()); }
  // -1 when no pass has the name.
  int FindPass(std::string_view name) const;
  ShaderTagId PassTag(int pass) const;
  // The declared properties with their defaults.
  const PropertySheet& Defaults() const { return m_Defaults; }
  // Compiles every pass with these keywords now. False when one does not compile.
  bool WarmUp(const KeywordSet& keywords = {});
  // Whether the variant without keywords compiles.
  bool IsSupported() { return WarmUp(); }

  // For the device. Throws for a bad index.
  ShaderPass& Pass(int index) const;

 protected:
  void Dismantle() override;

 private:
  int m_RenderQueue = 2000;
  PropertySheet m_Defaults;
  std::vector<std::unique_ptr<ShaderPass>> m_Passes;
};

// Variants to compile ahead of their first use. Imported from ".shadervariants".
class ShaderVariantCollection : public Object {
 public:
  struct Variant {
    std::string shader;  // as Shader::Find takes it
    std::vector<std::string> keywords;
  };

  // A shader that is not found is logged.
  void WarmUp();
  bool IsWarmedUp() const { return m_WarmedUp; }

  std::vector<Variant> variants;

 private:
  bool m_WarmedUp = false;
};

}  // namespace tarvex
