#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/resources/mesh.h"
#include "platform/graphics/shading/compute.h"
#include "platform/graphics/shading/material.h"

namespace tarvex {

enum class BuiltinRenderTextureType { None, CameraTarget, CurrentActive };

// Names a texture for a command: a temporary by its id, a texture object, or a built-in target. It is resolved when the
// command runs. An id is looked up among the temporaries only, never among the global textures; one that is not
// allocated names nothing.
struct RenderTargetIdentifier {
  RenderTargetIdentifier() = default;
  RenderTargetIdentifier(BuiltinRenderTextureType type) : builtin(type) {}
  RenderTargetIdentifier(int name_id) : nameId(name_id) {}
  explicit RenderTargetIdentifier(std::string_view name) : nameId(PropertyToID(name)) {}
  template <std::derived_from<Texture> T>
  RenderTargetIdentifier(const Ref<T>& object) : texture(object) {}
  bool operator==(const RenderTargetIdentifier&) const = default;

  BuiltinRenderTextureType builtin = BuiltinRenderTextureType::None;
  int nameId = -1;
  Ref<Texture> texture;
};

// Recorded commands. Values are copied when recorded; materials and meshes are read when the commands run. Running a
// buffer does not clear it. Targets, matrices, globals and keywords stay as set, across buffers, cameras and frames.
// A buffer that is cleared and filled again allocates nothing.
class CommandBuffer {
 public:
  explicit CommandBuffer(std::string_view name = {});
  ~CommandBuffer();

  const std::string& Name() const { return m_Name; }
  void SetName(std::string_view name) { m_Name = name; }
  void Clear();
  int CommandCount() const;

  // Binding resets the viewport: to the camera's pixel rectangle for the camera's target, else to the whole texture.
  // One texture alone brings its own depth, and a depth texture alone is a depth-only target. A `depth` that has no
  // depth means none. Contents are always kept, whatever the load and store actions say.
  void SetRenderTarget(const RenderTargetIdentifier& target) { SetRenderTarget(target, target); }
  void SetRenderTarget(const RenderTargetIdentifier& color, const RenderTargetIdentifier& depth);
  void SetRenderTarget(std::span<const RenderTargetIdentifier> colors, const RenderTargetIdentifier& depth);
  void SetRenderTarget(const RenderTargetIdentifier& target, RenderBufferLoadAction, RenderBufferStoreAction,
                       RenderBufferLoadAction = {}, RenderBufferStoreAction = {}) {
    SetRenderTarget(target);
  }
  void SetRenderTarget(const RenderTargetIdentifier& color, RenderBufferLoadAction, RenderBufferStoreAction,
                       const RenderTargetIdentifier& depth, RenderBufferLoadAction, RenderBufferStoreAction) {
    SetRenderTarget(color, depth);
  }
  // Clears the whole target (of the camera's target, the pixel rectangle), whatever viewport, scissor and write masks
  // say. `background` is sRGB, like every colour. Clearing depth also zeroes stencil.
  void ClearRenderTarget(bool clear_depth, bool clear_color, const Color& background, float depth = 1);
  // Clears only `area` of the bound target, in its pixels; the cheap form of a draw that writes one value over it.
  void ClearRenderTarget(bool clear_depth, bool clear_color, const Color& background, float depth, const Rect& area);
  void SetViewport(const Rect& pixels);
  void EnableScissorRect(const Rect& pixels);
  void DisableScissorRect();
  void SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection);

  // Pass -1 draws every pass.
  void DrawMesh(const Ref<Mesh>& mesh, const Matrix4x4& matrix, const Ref<Material>& material, int sub_mesh = 0,
                int pass = -1, const MaterialPropertyBlock* properties = nullptr);
  // Binds `destination`, leaves it bound, and draws a quad over its viewport with `source` as "_MainTex", under
  // identity matrices, without culling or depth test. Without a material it is a plain copy. Both ends may be the same.
  void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
            const Ref<Material>& material = {}, int pass = -1);

  // Takes a texture from the pool, clamped, and also binds it as the global texture of that name. It stays until it is
  // released. Allocating an id again releases the earlier texture; releasing an id that has none does nothing.
  void GetTemporaryRT(PropertyId id, const RenderTextureDescriptor& descriptor, FilterMode filter = FilterMode::Point);
  void ReleaseTemporaryRT(PropertyId id);

  void SetGlobalInt(PropertyId id, int value);
  void SetGlobalFloat(PropertyId id, float value);
  void SetGlobalVector(PropertyId id, const Vector4& value);
  void SetGlobalColor(PropertyId id, const Color& value);
  void SetGlobalMatrix(PropertyId id, const Matrix4x4& value);
  void SetGlobalFloatArray(PropertyId id, std::span<const float> values);
  void SetGlobalVectorArray(PropertyId id, std::span<const Vector4> values);
  void SetGlobalMatrixArray(PropertyId id, std::span<const Matrix4x4> values);
  void SetGlobalTexture(PropertyId id, const RenderTargetIdentifier& texture);
  void SetGlobalBuffer(PropertyId id, const Ref<ComputeBuffer>& buffer);
  void SetKeyword(std::string_view keyword, bool on);
  void EnableShaderKeyword(std::string_view keyword) { SetKeyword(keyword, true); }
  void DisableShaderKeyword(std::string_view keyword) { SetKeyword(keyword, false); }

  void SetComputeIntParam(const Ref<ComputeShader>& shader, PropertyId id, int value);
  void SetComputeFloatParam(const Ref<ComputeShader>& shader, PropertyId id, float value);
  void SetComputeVectorParam(const Ref<ComputeShader>& shader, PropertyId id, const Vector4& value);
  void SetComputeMatrixParam(const Ref<ComputeShader>& shader, PropertyId id, const Matrix4x4& value);
  void SetComputeFloatArrayParam(const Ref<ComputeShader>& shader, PropertyId id, std::span<const float> values);
  void SetComputeVectorArrayParam(const Ref<ComputeShader>& shader, PropertyId id, std::span<const Vector4> values);
  void SetComputeMatrixArrayParam(const Ref<ComputeShader>& shader, PropertyId id, std::span<const Matrix4x4> values);
  void SetComputeTextureParam(const Ref<ComputeShader>& shader, int kernel, PropertyId id,
                              const RenderTargetIdentifier& texture);
  void SetComputeBufferParam(const Ref<ComputeShader>& shader, int kernel, PropertyId id,
                             const Ref<ComputeBuffer>& buffer);
  void DispatchCompute(const Ref<ComputeShader>& shader, int kernel, int groups_x, int groups_y, int groups_z);
  void RequestAsyncReadback(const Ref<ComputeBuffer>& buffer, AsyncReadback::Handler done);

 private:
  friend class Graphics;
  struct Recording;

  std::string m_Name;
  std::unique_ptr<Recording> m_Recording;
};

class CommandBufferPool {
 public:
  struct Return {
    void operator()(CommandBuffer* buffer) const;
  };
  // Goes back to the pool, cleared, when the handle ends.
  using Handle = std::unique_ptr<CommandBuffer, Return>;

  static Handle Get(std::string_view name = {});
};

// Sums the processor time of the scopes that are opened on it.
struct ProfilingSampler {
  explicit ProfilingSampler(std::string sampler_name = {}) : name(std::move(sampler_name)) {}

  std::string name;
  std::int64_t sampleCount = 0;
  double seconds = 0;
};

class ProfilingScope {
 public:
  explicit ProfilingScope(ProfilingSampler& sampler);
  ProfilingScope(const ProfilingScope&) = delete;
  ProfilingScope& operator=(const ProfilingScope&) = delete;
  ~ProfilingScope();

 private:
  ProfilingSampler& m_Sampler;
  double m_Start;
};

}  // namespace tarvex
