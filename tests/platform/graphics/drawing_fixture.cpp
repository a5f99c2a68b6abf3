/*
 * Builds the small materials, targets and quads that the graphics tests draw, and runs the
 * fixture's command buffer. A test records draws with Cover, and Result then executes the buffer,
 * empties it and reads back the centre pixel, so draws recorded after a Result form a new batch.
 * Cover fills the viewport only under the identity matrices that the constructor records.
 */
#include "drawing_fixture.h"

namespace tarvex::testing {

Ref<Material> MaterialOf(std::string_view directives, std::string_view fragment) {
  // The text is a fmt format string: GLSL's own braces are doubled, and the two single pairs take
  // the directives and the fragment source, whose braces stay as they are.
  constexpr std::string_view kSource = R"(@shader "Test"
#include "include/common.glsl"
VARYING vec2 v_UV;
@pass
{}
@vertex
void main() {{ v_UV = a_UV; gl_Position = ObjectToClip(a_Position); }}
@fragment
layout(location = 0) out vec4 o_Color;
{})";
  return New<Material>(Shader::Parse(fmt::format(kSource, directives, fragment), "test.shader"));
}

Ref<Material> Tinted(const Color& color, std::string_view directives) {
  const Ref<Material> material = MaterialOf(directives, "uniform vec4 _Tint; void main() { o_Color = _Tint; }");
  material->SetVector("_Tint", color.ToVector());
  return material;
}

Ref<RenderTexture> LinearTarget(RenderTextureFormat format, int depth_bits) {
  return New<RenderTexture>(RenderTextureDescriptor{8, 8, format, depth_bits});
}

Ref<MeshRenderer> AddQuad(const Ref<Material>& material, const Vector3& position, float size) {
  const Ref<MeshRenderer> quad = MeshRenderer::CreatePrimitive(PrimitiveType::Quad, material);
  quad->GetTransform().SetPosition(position);
  quad->GetTransform().SetLocalScale(Vector3(size));
  return quad;
}

Drawing::Drawing() {
  commands.SetRenderTarget(target);
  commands.SetViewProjectionMatrices({}, {});
}

void Drawing::Cover(const Ref<Material>& material, float depth) {
  commands.DrawMesh(Mesh::Primitive(PrimitiveType::Quad), Trs({0, 0, depth}, {}, {2, 2, 1}), material);
}

void Drawing::Run() {
  // Clears even if execution throws, so a later Run does not replay old commands.
  const ScopeExit clear([this] { commands.Clear(); });
  Graphics::ExecuteCommandBuffer(commands);
}

Color Drawing::Result(const Ref<RenderTexture>& texture) {
  Run();
  return Picture::Of(texture ? texture : target).Center();
}

}  // namespace tarvex::testing
