/*
 * Registers the loading enums, the placeholder asset and the static extension methods with the
 * type registry, under text names that begin with one fixed prefix. RegisterLoadingTypes is the
 * way in and calls the describing functions above it. The text names do not follow from the C++
 * names, so renaming something in C++ leaves its registered name as it was. A new enum value or
 * extension method stays unknown to the registry until it is added here by hand.
 */
#include "framework/loading/loading_types.h"

#include "framework/extensions/engine_extension.h"
#include "framework/loading/asset_object.h"
#include "framework/resource/resource_types.h"
#include "platform/reflection/describe.h"

namespace tarvex::framework {
namespace {

// The prefix differs from the C++ namespace. Named("StringExtension") gives
// "Tarvex.Managers.ResourceManagerV2.Framework.StringExtension", and a change here renames every
// type in this file.
std::string Named(std::string_view name) { return "Tarvex.Managers.ResourceManagerV2.Framework." + std::string(name); }

template <EngineExtension::Axis kAxis>
void DescribeAxis(ClassBuilder<EngineExtension>& extension, const std::string& axis) {
  // The axis comes twice, as the template argument that picks the function and as the text that
  // ends its name. The compiler does not compare them, so the caller must pass a matching pair,
  // such as X with "X", which yields SetPositionX.
  extension.StaticMethod("SetPosition" + axis, &EngineExtension::SetPosition<kAxis>)
      .StaticMethod("AddPosition" + axis, &EngineExtension::AddPosition<kAxis>)
      .StaticMethod("SetLocalPosition" + axis, &EngineExtension::SetLocalPosition<kAxis>)
      .StaticMethod("AddLocalPosition" + axis, &EngineExtension::AddLocalPosition<kAxis>)
      .StaticMethod("SetLocalScale" + axis, &EngineExtension::SetLocalScale<kAxis>)
      .StaticMethod("AddLocalScale" + axis, &EngineExtension::AddLocalScale<kAxis>);
}

void DescribeExtensions(TypeRegistry& types) {
  auto extension = types.Class<EngineExtension>(Named("EngineExtension"));
  extension
      .StaticMethod(
          "GetOrAddComponent",
          [](SceneObject& object, const ClassInfo& type) { return EngineExtension::GetOrAddComponent(object, type); })
      .StaticMethod("InScene", &EngineExtension::InScene)
      .StaticMethod("SetLayerRecursively", &EngineExtension::SetLayerRecursively)
      .StaticMethod("ToVector2", &EngineExtension::ToVector2)
      .StaticMethod("ToVector3", &EngineExtension::ToVector3, Default(0))
      .StaticMethod("LookAt2D", &EngineExtension::LookAt2D);
  DescribeAxis<EngineExtension::X>(extension, "X");
  DescribeAxis<EngineExtension::Y>(extension, "Y");
  DescribeAxis<EngineExtension::Z>(extension, "Z");
  types.Class<StringExtension>(Named("StringExtension")).StaticMethod("ReadLine", &StringExtension::ReadLine);
}

}  // namespace

void RegisterLoadingTypes(TypeRegistry& types) {
  // Each name is paired with its value, so the order of the entries does not affect the pairing,
  // unlike the table in NameOf, which is read by position.
  types.Enum<LoadResourceStatus>(Named("Resource.LoadResourceStatus"),
                                 {{"Success", LoadResourceStatus::Success},
                                  {"NotExist", LoadResourceStatus::NotExist},
                                  {"NotReady", LoadResourceStatus::NotReady},
                                  {"DependencyError", LoadResourceStatus::DependencyError},
                                  {"TypeError", LoadResourceStatus::TypeError},
                                  {"AssetError", LoadResourceStatus::AssetError},
                                  {"TimeOut", LoadResourceStatus::TimeOut}});
  types.Enum<HasAssetResult>(Named("Resource.HasAssetResult"),
                             {{"NotExist", HasAssetResult::NotExist},
                              {"NotReady", HasAssetResult::NotReady},
                              {"AssetOnDisk", HasAssetResult::AssetOnDisk},
                              {"AssetOnFileSystem", HasAssetResult::AssetOnFileSystem},
                              {"BinaryOnDisk", HasAssetResult::BinaryOnDisk},
                              {"BinaryOnFileSystem", HasAssetResult::BinaryOnFileSystem}});
  types.Class<PlaceholderAsset, Object>(Named("Resource.PlaceholderAsset"));
  DescribeExtensions(types);
}

}  // namespace tarvex::framework
