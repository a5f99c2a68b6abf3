/*
 * Turns a mesh, a material and a pass into device draws. Draw and DrawInstances describe what they
 * need as a Setup and call Prepare only when it differs from the last one; Prepare then picks the
 * shader variant, applies the values and sets the render state. Blit and Skybox run through the
 * same path with a short-lived batch and one shared quad. Making a batch applies the target state,
 * so targets must be bound before it.
 */
#include "platform/graphics/pipeline/draw_batch.h"

#include <fmt/core.h>

#include "platform/core/shared_state.h"
#include "platform/graphics/pipeline/target_state.h"

namespace tarvex {
namespace {

struct FullScreen {
  FullScreen() {
    quad->SetVertices(std::array<Vector3, 4>{{{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}}});
    quad->SetUV(std::array<Vector2, 4>{{{0, 0}, {0, 1}, {1, 0}, {1, 1}}});
    quad->SetTriangles(std::array{0, 1, 2, 2, 1, 3});
    // As overrides these win over the global matrices, so a blit does not depend on the camera
    // last set.
    for (const char* matrix : {"_MatrixV", "_MatrixInvV", "_MatrixP", "_MatrixVP"}) blitValues.SetMatrix(matrix, {});
  }

  Ref<Mesh> quad = New<Mesh>();
  Ref<Material> copy;
  PropertySheet blitValues;
};

void CheckSubMesh(const DrawItem& item) {
  if (item.subMesh < 0 || item.subMesh >= item.mesh->SubMeshCount()) {
    throw Error(fmt::format("The mesh '{}' has no sub-mesh {}.", item.mesh->Name(), item.subMesh));
  }
}

// Runs after the pass has chosen its state, so what is set here wins. The read-only check comes
// last and holds for all modes.
void Adjust(RenderState& state, DrawBatch::Mode mode) {
  if (mode != DrawBatch::Mode::Plain) state.cull = CullMode::Off;
  if (mode == DrawBatch::Mode::Blit) state.depthTest = CompareFunction::Always;
  if (mode == DrawBatch::Mode::Skybox) state.depthTest = CompareFunction::LessEqual;
  if (TargetState::Get().IsDepthReadOnly()) {
    state.depthWrite = false;
    state.stencilWriteMask = 0;
  }
}

}  // namespace

void DrawBatch::Blit(const Ref<Texture>& source, const Ref<Material>& material, int pass) {
  static const PropertyId kMainTexture("_MainTex");
  FullScreen& full_screen = detail::Shared<FullScreen>();
  if (!material && !full_screen.copy) full_screen.copy = Material::Create("Hidden/Blit");
  // The global stays set after the call. The override is needed as well, since a material's own
  // "_MainTex" would win over the global.
  Shader::Globals().SetTexture(kMainTexture, source);
  full_screen.blitValues.SetTexture(kMainTexture, source);
  // The copy material takes pass 0, whatever pass the caller named.
  DrawBatch().Draw({full_screen.quad.Get(), 0, (material ? material : full_screen.copy).Get()}, {}, material ? pass : 0,
                   &full_screen.blitValues, Mode::Blit);
}

void DrawBatch::Skybox(Material& material) {
  DrawBatch().Draw({detail::Shared<FullScreen>().quad.Get(), 0, &material}, {}, -1, nullptr, Mode::Skybox);
}

ShaderPass& DrawBatch::PassOf(const Material& material, int pass) {
  return material.PassCount() > 0 ? material.GetShader()->Pass(pass) : ShaderPass::ErrorPass();
}

DrawBatch::DrawBatch() : m_Device(gl::Device::Get()), m_Epoch(ShaderVariant::NewEpoch()) { TargetState::Get().Apply(); }

void DrawBatch::Prepare(const Setup& setup) {
  const Material& material = *setup.material;
  ShaderPass& pass = PassOf(material, setup.pass);
  const ValueSources sources{{setup.overrides, setup.properties, &material, &Shader::Globals()},
                             material.GetShader() ? &material.GetShader()->Defaults() : nullptr};
  static const KeywordSet kInstanced = [] {
    KeywordSet keywords;
    keywords.Set("INSTANCING_ON", true);
    return keywords;
  }();
  const KeywordSet keywords = material.Keywords() | Shader::GlobalKeywords();
  m_Variant = pass.Variant(pass.WithValueKeywords(setup.instanced ? keywords | kInstanced : keywords, sources));
  // Without a usable variant the error shader stands in, but the render state below still comes
  // from the pass asked for.
  if (!m_Variant) m_Variant = &Require(ShaderPass::ErrorPass().Variant({}), "the error shader");
  m_Variant->Apply(sources, m_Epoch);

  RenderState state = pass.StateFor(sources);
  Adjust(state, setup.mode);
  m_Device.SetState(state);
  m_Device.SetAtFarPlane(setup.mode == Mode::Skybox);
  m_Setup = setup;
}

void DrawBatch::Draw(const DrawItem& item, const Matrix4x4& matrix, int pass, const PropertySheet* overrides,
                     Mode mode) {
  CheckSubMesh(item);
  // With three passes, -1 gives the indices 0 to 2, while pass 1 gives 1 alone.
  const int last = pass < 0 ? PassCount(*item.material) - 1 : pass;
  for (int index = std::max(pass, 0); index <= last; ++index) {
    // Sheets are compared by address, so one edited in place would go unnoticed. The first draw
    // has no match, because the initial Setup has no material.
    if (const Setup setup{item.material, index, item.properties, overrides, mode}; setup != m_Setup) Prepare(setup);
    m_Variant->SetObjectToWorld(matrix);
    // A scale of (-1, 1, 1) has determinant -1 and turns the winding round; (-1, -1, 1) has 1 and
    // does not.
    m_Device.SetMirrored(glm::determinant(glm::mat3(matrix)) < 0);
    m_Device.Draw(item.mesh->DeviceGeometry(), item.subMesh);
  }
}

void DrawBatch::DrawInstances(const DrawItem& item, std::span<const Matrix4x4* const> matrices, int pass,
                              const PropertySheet* overrides) {
  CheckSubMesh(item);
  if (matrices.empty()) return;
  if (const Setup setup{item.material, pass, item.properties, overrides, Mode::Plain, true}; setup != m_Setup) {
    Prepare(setup);
  }
  // Known only once Prepare has picked the variant.
  const auto capacity = static_cast<std::size_t>(m_Variant->InstanceCapacity());
  if (capacity < 2) {
    // The first of these draws replaces the instanced Setup by a plain one, and the rest reuse it.
    for (const Matrix4x4* matrix : matrices) Draw(item, *matrix, pass, overrides);
    return;
  }
  m_Device.SetMirrored(glm::determinant(glm::mat3(*matrices.front())) < 0);
  // 250 matrices at a capacity of 100 make draws of 100, 100 and 50.
  for (std::size_t first = 0; first < matrices.size(); first += capacity) {
    m_Device.DrawInstances(item.mesh->DeviceGeometry(), item.subMesh,
                           matrices.subspan(first, std::min(capacity, matrices.size() - first)));
  }
}

}  // namespace tarvex
