/*
 * Describes text assets, bundles and built-in resources to the type registry. Load is a template,
 * so it is bound in its form for Object.
 */
#include "platform/assets/asset_types.h"

#include "platform/assets/asset_bundle.h"
#include "platform/assets/built_in_resources.h"
#include "platform/reflection/describe.h"

namespace tarvex {

void RegisterAssetTypes(TypeRegistry& types) {
  types.Class<TextAsset, Object>("Engine.TextAsset").Property("Text", &TextAsset::Text);
  types.Class<AssetBundle, Object>("Engine.AssetBundle");
  types.Class<BuiltInResources>("Engine.BuiltInResources").StaticMethod("Load", &BuiltInResources::Load<Object>);
}

}  // namespace tarvex
