/*
 * Describes the frame graph and the data around it to the type registry, so that files and scripts
 * can reach the members by name. RegisterGraphTypes is the entry point and runs one describing
 * function for each group of types. Most of the work is pairing a text key with a member pointer
 * or with a getter and setter. The keys are independent of the C++ names: a member can be renamed
 * freely, but a changed key no longer matches files already written. The functions keep no state
 * besides what they add to the registry.
 */
#include "render/core/graph/asset_reference.h"
#include "render/core/graph/frame_graph.h"
#include "render/core/graph/node_data.h"
#include "render/core/graph/vector_values.h"
#include "render/core/types/core_types.h"
#include "render/core/types/describe_pass.h"

namespace tarvex::render {
namespace {

void DescribeTextures(TypeRegistry& types) {
  // Enum values are registered by name, so each new enumerator needs its own entry here before it
  // can be referred to by text.
  types.Enum<HRenderTextureDescType>(Qualified("HRenderTextureDescType"),
                                     {{"RenderSize", HRenderTextureDescType::RenderSize},
                                      {"ScreenSize", HRenderTextureDescType::ScreenSize},
                                      {"FixedSize", HRenderTextureDescType::FixedSize}});
  types.Enum<HRenderTextureHoldType>(
      Qualified("HRenderTextureHoldType"),
      {{"Temporary", HRenderTextureHoldType::Temporary}, {"Persistent", HRenderTextureHoldType::Persistent}});
  using Name = HRenderTextureName;
  // Loading "m_Name" replaces the whole object through its constructor instead of writing the text
  // alone, so that whatever the constructor derives from the text changes along with it. Scripts
  // get Name and NameID for reading only, as no setter is given.
  types.Class<Name>(Qualified("HRenderTextureName"))
      .Constructor<std::string_view>()
      .Field("m_Name", &Name::Name, [](Name& name, std::string_view text) { name = Name(text); })
      .Property("Name", &Name::Name)
      .Property("NameID", &Name::NameID)
      .Method("IsValid", &Name::IsValid)
      .Method("ToString", &Name::ToString);

  using Desc = HRenderTextureDescExt;
  // Each field goes through a getter and a setter, so a loaded value takes the same path as one
  // set in code. Some keys differ from the accessors: "m_FilterMode" belongs to FilterMod,
  // "m_GraphicsFormat" to GraphicFormat and "m_ShadowSamplingMode" to ShadowSamplingMod.
  types.Class<Desc>(Qualified("HRenderTextureDescExt"))
      .Field("m_DescType", &Desc::DescType, &Desc::SetDescType)
      .Field("m_HoldType", &Desc::HoldType, &Desc::SetHoldType)
      .Field("m_FilterMode", &Desc::FilterMod, &Desc::SetFilterMod)
      .Field("m_WrapMode", &Desc::WrapMode, &Desc::SetWrapMode)
      .Field("m_IsGlobal", &Desc::IsGlobal, &Desc::SetIsGlobal)
      .Field("m_Width", &Desc::Width, &Desc::SetWidth)
      .Field("m_Height", &Desc::Height, &Desc::SetHeight)
      .Field("m_Scale", &Desc::Scale, &Desc::SetScale)
      .Field("m_ColorFormat", &Desc::ColorFormat, &Desc::SetColorFormat)
      .Field("m_GraphicsFormat", &Desc::GraphicFormat, &Desc::SetGraphicFormat)
      .Field("m_StencilFormat", &Desc::StencilFormat, &Desc::SetStencilFormat)
      .Field("m_DepthBufferBits", &Desc::DepthBufferBits, &Desc::SetDepthBufferBits)
      .Field("m_SRGB", &Desc::SRGB, &Desc::SetSRGB)
      .Field("m_EnableRandomWrite", &Desc::EnableRandomWrite, &Desc::SetEnableRandomWrite)
      .Field("m_UseMipMap", &Desc::UseMipMap, &Desc::SetUseMipMap)
      .Field("m_AutoGenerateMips", &Desc::AutoGenerateMips, &Desc::SetAutoGenerateMips)
      .Field("m_MipCount", &Desc::MipCount, &Desc::SetMipCount)
      .Field("m_MSAASamples", &Desc::MSAASamples, &Desc::SetMSAASamples)
      .Field("m_UseDynamicScale", &Desc::UseDynamicScale, &Desc::SetUseDynamicScale)
      .Field("m_BindMS", &Desc::BindMS, &Desc::SetBindMS)
      .Field("m_VolumeDepth", &Desc::VolumeDepth, &Desc::SetVolumeDepth)
      .Field("m_Memoryless", &Desc::Memoryless, &Desc::SetMemoryless)
      .Field("m_VRUsage", &Desc::VRUsage, &Desc::SetVRUsage)
      .Field("m_ShadowSamplingMode", &Desc::ShadowSamplingMod, &Desc::SetShadowSamplingMod)
      .Field("m_Dimension", &Desc::Dimension, &Desc::SetDimension);
  types.Class<HRenderTextureInfo>(Qualified("HRenderTextureInfo"))
      .Field("renderTextureName", &HRenderTextureInfo::renderTextureName)
      .Field("renderTextureDesc", &HRenderTextureInfo::renderTextureDesc);
}

// StoredMembers registers each member twice: "RenderSizeType" becomes a property of that name for
// scripts and the field "m_RenderSizeType" for files. Only the render target and render size
// settings carry the basic-settings attribute.
void DescribeRendererSettings(TypeRegistry& types) {
  types.Enum<HRenderSizeType>(Qualified("HRenderSizeType"), {{"FixedScale", HRenderSizeType::FixedScale},
                                                             {"FixedSize", HRenderSizeType::FixedSize},
                                                             {"ScaledFixedSize", HRenderSizeType::ScaledFixedSize}});
  types.Enum<HDeferredDecalMode>(
      Qualified("HDeferredDecalMode"),
      {{"Common", HDeferredDecalMode::Common}, {"WriteGBuffer0", HDeferredDecalMode::WriteGBuffer0}});
  // The base that DescribeSettings gives to each settings class below; it has no fields of its
  // own.
  types.Class<HRendererSettingsData>(Qualified("HRendererSettingsData"));
  StoredMembers(DescribeSettings<HRenderTargetSettingsData>(types, "HRenderTargetSettingsData")
                    .Attribute(HBasicRendererSettingsDataAttribute))
      .Stored("DefaultColorRenderTarget", &HRenderTargetSettingsData::DefaultColorRenderTarget)
      .Stored("DefaultDepthRenderTarget", &HRenderTargetSettingsData::DefaultDepthRenderTarget)
      .Stored("DefaultPostProcessRenderTexture", &HRenderTargetSettingsData::DefaultPostProcessRenderTexture);
  StoredMembers(DescribeSettings<HRenderSizeSettingsData>(types, "HRenderSizeSettingsData")
                    .Attribute(HBasicRendererSettingsDataAttribute))
      .Stored("RenderSizeType", &HRenderSizeSettingsData::RenderSizeType)
      .Stored("RenderFixedSize", &HRenderSizeSettingsData::RenderFixedSize)
      .Stored("RenderFixedScale", &HRenderSizeSettingsData::RenderFixedScale);
  StoredMembers(DescribeSettings<HRenderTextureSettingsData>(types, "HRenderTextureSettingsData"))
      .Stored("EnableColorRTMipMap", &HRenderTextureSettingsData::EnableColorRTMipMap)
      .Stored("GBuffer0StoreAction", &HRenderTextureSettingsData::GBuffer0StoreAction)
      .Stored("GBuffer1StoreAction", &HRenderTextureSettingsData::GBuffer1StoreAction)
      .Stored("GBuffer2StoreAction", &HRenderTextureSettingsData::GBuffer2StoreAction);
  // DecalStartFade needs its stored name spelled out, because the default rule would look for
  // "m_DecalStartFade" while the files say "m_StartFadeDistance".
  StoredMembers(DescribeSettings<HDecalSettingsData>(types, "HDecalSettingsData"))
      .Stored("EnableDeferredDecal", &HDecalSettingsData::EnableDeferredDecal)
      .Stored("DeferredDecalMode", &HDecalSettingsData::DeferredDecalMode)
      .Stored("DecalMaxDistance", &HDecalSettingsData::DecalMaxDistance)
      .Stored("DecalStartFade", &HDecalSettingsData::DecalStartFade, "m_StartFadeDistance");
}

// Float2 gets x and y, Int3 also z, and UInt4 all four. The tests on kSize are made at compile
// time, so a two-component type is never asked for a z or w member that it may not have.
template <class Vector>
void DescribeVector(TypeRegistry& types, std::string_view name) {
  auto vector = types.Class<Vector>(Qualified(name));
  vector.Attribute("compact").Field("x", &Vector::x).Field("y", &Vector::y);
  if constexpr (Vector::kSize > 2) vector.Field("z", &Vector::z);
  if constexpr (Vector::kSize > 3) vector.Field("w", &Vector::w);
}

void DescribeFrameGraph(TypeRegistry& types) {
  // InitData, RSData and RTData are stored without the "m_" prefix. They therefore leave the
  // Stored chain through Builder() and are added as plain fields, which also means that no script
  // property is made for them.
  StoredMembers(types.Class<HPassRecord>(Qualified("HPassRecord")))
      .Stored("Name", &HPassRecord::Name)
      .Stored("PassUID", &HPassRecord::PassUID)
      .Stored("CameraUsageTypeMask", &HPassRecord::CameraUsageTypeMask)
      .Stored("VantorClassFullName", &HPassRecord::VantorClassFullName)
      .Stored("VantorClassAssemblyName", &HPassRecord::VantorClassAssemblyName)
      .Stored("DependentPassesUID", &HPassRecord::DependentPassesUID)
      .Stored("BeDependentPassesUID", &HPassRecord::BeDependentPassesUID)
      .Builder()
      .Field("InitData", &HPassRecord::InitData)
      .Field("RSData", &HPassRecord::RSData)
      .Field("RTData", &HPassRecord::RTData);
  // Adds nothing to its base; the registration gives the derived class its own name and ties it to
  // HPassRecord's fields.
  types.Class<HRuntimePassData, HPassRecord>(Qualified("HRuntimePassData"));

  using Graph = HFrameGraph;
  // Four members have stored names that the "m_" rule would not produce: Nodes is "m_AllNodes",
  // Connections is "m_AllConnections", UsedRTNameList is "m_UsedRTNameLists" and
  // RenderTextureLists is "m_CustomRTNameLists". QualityNum is described by hand after Builder()
  // because Stored takes a single member and cannot carry a setter; both files and scripts go
  // through SetQualityNum.
  StoredMembers(types.Class<Graph, Object>(Qualified("HFrameGraph")))
      .Stored("Nodes", &Graph::Nodes, "m_AllNodes")
      .Stored("Connections", &Graph::Connections, "m_AllConnections")
      .Stored("PassLists", &Graph::PassLists)
      .Stored("RuntimePassLists", &Graph::RuntimePassLists)
      .Stored("UsedRTNameList", &Graph::UsedRTNameList, "m_UsedRTNameLists")
      .Stored("RenderTextureLists", &Graph::RenderTextureLists, "m_CustomRTNameLists")
      .Stored("RTInfoLists", &Graph::RTInfoLists)
      .Stored("FeatureLists", &Graph::FeatureLists)
      .Stored("FeatureStatusLists", &Graph::FeatureStatusLists)
      .Stored("CameraLists", &Graph::CameraLists)
      .Stored("PassUIDIndex", &Graph::PassUIDIndex)
      .Stored("QualityIndex", &Graph::QualityIndex)
      .Stored("LastModified", &Graph::LastModified)
      .Stored("GraphDescription", &Graph::GraphDescription)
      .Stored("RendererSettingsDataList", &Graph::RendererSettingsDataList)
      .Builder()
      .Field("m_QualityNum", &Graph::QualityNum, &Graph::SetQualityNum)
      .Property("QualityNum", &Graph::QualityNum, &Graph::SetQualityNum)
      .Method("FindConfigFeatureStatus", &Graph::FindConfigFeatureStatus);
}

}  // namespace

// A member function, unlike the helpers above, so it can name private members of the class as
// well. The same holds for the other Describe functions below.
void HNodeData::Describe(TypeRegistry& types) {
  types.Enum<NodeTypeSemantics>(Qualified("NodeTypeSemantics"),
                                {{"None", NodeTypeSemantics::None},
                                 {"PassNode", NodeTypeSemantics::PassNode},
                                 {"TextureDataNode", NodeTypeSemantics::TextureDataNode},
                                 {"SettingDataNode", NodeTypeSemantics::SettingDataNode},
                                 {"EntryNode", NodeTypeSemantics::EntryNode},
                                 {"InitNode", NodeTypeSemantics::InitNode},
                                 {"EntryNodeAndPassNode", NodeTypeSemantics::EntryNodeAndPassNode},
                                 {"Any", NodeTypeSemantics::Any}});
  types.Class<HNode>(Qualified("HNode"));
  // A nested class is registered with a dot between the outer and inner names, giving
  // "Kes.Rendering.Vantor.HNodeData.NodeInstance".
  types.Class<NodeInstance>(Qualified("HNodeData.NodeInstance"))
      .Field("m_ClassName", &NodeInstance::ClassName, &NodeInstance::SetClassName)
      .Field("m_InstanceData", &NodeInstance::Data, &NodeInstance::SetData);
  // HPassRecord is given as the base, so the fields described for it in DescribeFrameGraph belong
  // to a node too and are not repeated. The hook calls Save on the node's instance before the node
  // is written, so that whatever Save updates there still reaches the file.
  types.Class<HNodeData, HPassRecord>(Qualified("HNodeData"))
      .Field("m_ID", &HNodeData::m_ID)
      .Field("m_X", &HNodeData::X)
      .Field("m_Y", &HNodeData::Y)
      .Field("m_NodeType", &HNodeData::m_NodeType)
      .Field("m_NodeInstance", &HNodeData::m_NodeInstance)
      .Field("m_InputPoints", &HNodeData::m_InputPoints)
      .Field("m_OutputPoints", &HNodeData::m_OutputPoints)
      .BeforeSave([](HNodeData& node) { node.m_NodeInstance.Save(); });
}

// The keys follow the member names exactly, including "bIsInput", which has no "m_" prefix.
void HConnectionPointData::Describe(TypeRegistry& types) {
  types.Class<HConnectionPointData>(Qualified("HConnectionPointData"))
      .Field("m_ID", &HConnectionPointData::m_ID)
      .Field("m_Label", &HConnectionPointData::m_Label)
      .Field("m_ParentId", &HConnectionPointData::m_ParentId)
      .Field("bIsInput", &HConnectionPointData::bIsInput)
      .Field("m_ButtonRect", &HConnectionPointData::m_ButtonRect)
      .Field("m_ConnectNodeType", &HConnectionPointData::m_ConnectNodeType);
}

void HConnectionData::Describe(TypeRegistry& types) {
  // The keys must keep their exact spelling, "m_ToNodeConnectionPoiontId" included, because stored
  // graphs are matched against the text and not against the member.
  types.Class<HConnectionData>(Qualified("HConnectionData"))
      .Field("m_ID", &HConnectionData::m_ID)
      .Field("m_FromNodeId", &HConnectionData::m_FromNodeId)
      .Field("m_FromNodeConnectionPointId", &HConnectionData::m_FromNodeConnectionPointId)
      .Field("m_ToNodeId", &HConnectionData::m_ToNodeId)
      .Field("m_ToNodeConnectionPoiontId", &HConnectionData::m_ToNodeConnectionPoiontId)
      .Field("m_Label", &HConnectionData::m_Label);
}

// Three members lack the prefix that their keys have: importFrom, exportTo and variantName are
// stored as "m_importFrom", "m_exportTo" and "m_variantName".
void HAssetReference::Describe(TypeRegistry& types) {
  types.Class<HAssetReference>(Qualified("HAssetReference"))
      .Field("m_guid", &HAssetReference::m_guid)
      .Field("m_assetDatabaseId", &HAssetReference::m_assetDatabaseId)
      .Field("m_importFrom", &HAssetReference::importFrom)
      .Field("m_exportTo", &HAssetReference::exportTo)
      .Field("m_variantName", &HAssetReference::variantName);
}

// Classes used as bases are registered ahead of those built on them: HPassRecord, in
// DescribeFrameGraph, precedes HNodeData. A new group should keep that order.
void RegisterGraphTypes(TypeRegistry& types) {
  DescribeTextures(types);
  DescribeRendererSettings(types);
  DescribeFrameGraph(types);
  HNodeData::Describe(types);
  HConnectionPointData::Describe(types);
  HConnectionData::Describe(types);
  HAssetReference::Describe(types);
  // The type and its name are separate arguments and nothing compares them, so a mismatched pair
  // would compile and register the vector under the wrong name.
  DescribeVector<Float2>(types, "Float2");
  DescribeVector<Float3>(types, "Float3");
  DescribeVector<Float4>(types, "Float4");
  DescribeVector<Int2>(types, "Int2");
  DescribeVector<Int3>(types, "Int3");
  DescribeVector<Int4>(types, "Int4");
  DescribeVector<UInt2>(types, "UInt2");
  DescribeVector<UInt3>(types, "UInt3");
  DescribeVector<UInt4>(types, "UInt4");
}

}  // namespace tarvex::render
