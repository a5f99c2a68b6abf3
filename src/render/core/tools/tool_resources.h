/*
 * Groups references to shaders, materials and meshes into plain structs without any behaviour, so
 * that tools can hold them as one value.
 */
#pragma once

#include "platform/graphics/resources/mesh.h"
#include "platform/graphics/shading/compute.h"
#include "platform/graphics/shading/material.h"

// Lists of assets that tools keep. Nothing at run time reads them.
namespace tarvex::render {

// The only one here that derives from Object. Its assets sit one level down, as in
// `shaders.terrainDetailLitPS` or `materials.lit`, while the structs below hold theirs directly.
struct HybridRenderPipelineEditorResources final : Object {
  struct ShaderResources {
    Ref<Shader> autodeskInteractivePS, autodeskInteractiveTransparentPS, autodeskInteractiveMaskedPS;
    Ref<Shader> terrainDetailLitPS, terrainDetailGrassPS, terrainDetailGrassBillboardPS;
    Ref<Shader> defaultSpeedTree7PS, defaultSpeedTree8PS;
  };
  struct MaterialResources {
    Ref<Material> lit, particleLit, terrainLit;
  };

  ShaderResources shaders;
  MaterialResources materials;
};

struct VantorGlobalSettingsMeshResources {
  Ref<Mesh> cylinder, quad, sphere, disc, probeDebugSphere, probeDebugPyramid;
};

struct VantorGlobalSettingsShaderResources {
  Ref<Shader> integrateHDRISkyShader, probeVolumeDebugShader, probeVolumeOffsetDebugShader;
  Ref<ComputeShader> probeVolumeBlendStatesCS;
};

}  // namespace tarvex::render
