#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/shading/shader.h"

namespace tarvex {

// A shader with values and keywords of its own. It starts with the shader's defaults, and its values win over the
// globals. Without a shader it draws in the error colour. Imported from ".mat".
class Material : public Object, public PropertySheet {
 public:
  Material() = default;
  // Takes the shader's name.
  explicit Material(const Ref<Shader>& shader);

  // A new material of the shader that Shader::Find gives; throws when there is none.
  static Ref<Material> Create(std::string_view shader_name);
  // The shared material of "Sprites/Default".
  static Ref<Material> DefaultSprite();

  Ref<Material> Clone() const;
  // Takes values, keywords and queue, but not the shader.
  void CopyPropertiesFrom(const Material& other);
  // Sets the numbers, vectors and colours that both ends have to a blend of them; `t` is clamped to 0..1.
  void Lerp(const Material& start, const Material& end, float t);

  const Ref<Shader>& GetShader() const { return m_Shader; }
  // Keeps the values that were set, and adds the new shader's defaults for the others.
  void SetShader(const Ref<Shader>& shader);
  int PassCount() const { return m_Shader ? m_Shader->PassCount() : 0; }
  // The shader's queue unless one was set; -1 goes back to it.
  int RenderQueue() const;
  void SetRenderQueue(int queue) { m_RenderQueue = queue; }

  const KeywordSet& Keywords() const { return m_Keywords; }
  void SetKeyword(std::string_view keyword, bool on) { m_Keywords.Set(keyword, on); }
  void EnableKeyword(std::string_view keyword) { SetKeyword(keyword, true); }
  void DisableKeyword(std::string_view keyword) { SetKeyword(keyword, false); }
  bool IsKeywordEnabled(std::string_view keyword) const { return m_Keywords.Has(keyword); }
  void ClearKeywords() { m_Keywords = {}; }

  // "_MainTex" and "_Color".
  Ref<Texture> MainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(const Ref<Texture>& texture) { SetTexture("_MainTex", texture); }
  Color MainColor() const { return GetColor("_Color"); }
  void SetMainColor(const Color& color) { SetColor("_Color", color); }

 protected:
  void Dismantle() override;

 private:
  Ref<Shader> m_Shader;
  KeywordSet m_Keywords;
  int m_RenderQueue = -1;
};

}  // namespace tarvex
