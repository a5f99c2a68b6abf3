/*
 * Builds the paths of a character's parts by joining strings, splits a path at its last slash, and
 * hashes a file. The path methods neither look at the disk nor read the static settings of the
 * class: the folder names are written out in each of them. The two Describe methods register all
 * of this, settings included, under fixed names.
 */
#include "script_services/devtools/import_utilities.h"

#include "platform/core/error.h"
#include "platform/io/crypto.h"
#include "platform/reflection/describe.h"

namespace tarvex::services::devtools {

// The parts are joined without a separator, so a root lacking its final "/" runs into the name:
// "Hero" and "Body" would give "HeroBody.FBX".
std::string CharacterImportUtilities::GetModelSourcePath(const std::string& root, const std::string& asset_name) {
  return root + asset_name + ".FBX";
}
// The extension is in lower case here and in upper case for the source, a difference that counts
// on a case-sensitive file system.
std::string CharacterImportUtilities::GetModelOutputPath(const std::string& root, const std::string& asset_name) {
  return root + "Mesh/" + asset_name + ".fbx";
}
// The folder is also listed in RequiredSubDirectoriesAddressList; a change to one needs the same
// change to the other.
std::string CharacterImportUtilities::GetMaterialOutputPath(const std::string& root, const std::string& material_name) {
  return root + "Mesh/Materials/" + material_name + ".mat";
}
std::string CharacterImportUtilities::GetAnimationOutputPath(const std::string& root,
                                                             const std::string& animation_name) {
  return root + "Animations/" + animation_name + ".anim";
}
// The three override controllers of a character share a folder and differ only in the suffix:
// "Hero" gives "Hero_Dungeon", "Hero_Perform" and "Hero_Home".
std::string CharacterImportUtilities::GetOverrideControllerPath(const std::string& root,
                                                                const std::string& character_name) {
  return root + "Animations/" + character_name + "_Dungeon.overrideController";
}
std::string CharacterImportUtilities::GetPerformOverrideControllerPath(const std::string& root,
                                                                       const std::string& character_name) {
  return root + "Animations/" + character_name + "_Perform.overrideController";
}
std::string CharacterImportUtilities::GetHomeOverrideControllerPath(const std::string& root,
                                                                    const std::string& character_name) {
  return root + "Animations/" + character_name + "_Home.overrideController";
}
std::string CharacterImportUtilities::GetTemplateOutputPath(const std::string& root, const std::string& template_name) {
  return root + "Prefab/" + template_name + ".prefab";
}

// "Assets/Arts/Hero.fbx" gives "Assets/Arts" and "Hero.fbx", extension included. "Assets/Arts/"
// also succeeds, with an empty name.
bool CharacterImportUtilities::GetDirectoryPathAndName(const std::string& pathStr, std::string& directoryPath,
                                                       std::string& name) {
  const std::size_t last = pathStr.rfind('/');
  if (last == std::string::npos || last == 0) {
    directoryPath.clear();
    name.clear();
    return false;
  }
  // `directoryPath` must not be the same string as `pathStr`, since this assignment would change
  // the text that the next line reads.
  directoryPath = pathStr.substr(0, last);
  name = pathStr.substr(last + 1);
  return true;
}

std::string ImporterTools::GetMD5HashFromFile(const std::string& filePath) {
  try {
    return Md5HexOfFile(filePath);
  } catch (const std::exception& error) {
    // Whatever the exception's type was, callers get an Error; of the cause only its text is kept.
    throw Error(std::string("GetMD5HashFromFile() fail,error:") + error.what());
  }
}

void CharacterImportUtilities::Describe(TypeRegistry& types) {
  using C = CharacterImportUtilities;
  types.Enum<AssetType>(
      "CharacterImportUtilities.AssetType",
      {{"Other", AssetType::Other}, {"Model", AssetType::Model}, {"Animation", AssetType::Animation}});
  // The fields are bound by address, so a value set through the registry is the one that C++ code
  // sees. Out(1) and Out(2), counted from 0, mark `directoryPath` and `name` as results.
  types.Class<C>("CharacterImportUtilities")
      .StaticField("Running", &C::Running)
      .StaticField("AutoCleanSourceFiles", &C::AutoCleanSourceFiles)
      .StaticField("RootDirectoryPaths", &C::RootDirectoryPaths)
      .StaticField("BaseAnimatorControllerPath", &C::BaseAnimatorControllerPath)
      .StaticField("PerformBaseAnimatorControllerPath", &C::PerformBaseAnimatorControllerPath)
      .StaticField("HomeBaseAnimatorControllerPath", &C::HomeBaseAnimatorControllerPath)
      .StaticField("ExtraModelStrList", &C::ExtraModelStrList)
      .StaticField("RequiredSubDirectoriesAddressList", &C::RequiredSubDirectoriesAddressList)
      .StaticField("TemplateRequiredComponentList", &C::TemplateRequiredComponentList)
      .StaticField("TemplateRequiredChildNodeList", &C::TemplateRequiredChildNodeList)
      .StaticField("LoopAnimNameList", &C::LoopAnimNameList)
      .StaticField("ReservedAnimEventFuncNameList", &C::ReservedAnimEventFuncNameList)
      .StaticField("ReservedAnimEventFuncNameDic", &C::ReservedAnimEventFuncNameDic)
      .StaticMethod("GetModelSourcePath", &C::GetModelSourcePath)
      .StaticMethod("GetModelOutputPath", &C::GetModelOutputPath)
      .StaticMethod("GetMaterialOutputPath", &C::GetMaterialOutputPath)
      .StaticMethod("GetAnimationOutputPath", &C::GetAnimationOutputPath)
      .StaticMethod("GetOverrideControllerPath", &C::GetOverrideControllerPath)
      .StaticMethod("GetPerformOverrideControllerPath", &C::GetPerformOverrideControllerPath)
      .StaticMethod("GetHomeOverrideControllerPath", &C::GetHomeOverrideControllerPath)
      .StaticMethod("GetTemplateOutputPath", &C::GetTemplateOutputPath)
      .StaticMethod("GetDirectoryPathAndName", &C::GetDirectoryPathAndName, Out(1), Out(2));
}

// Registered separately from CharacterImportUtilities and under a longer, qualified name, which
// does not follow the C++ namespace.
void ImporterTools::Describe(TypeRegistry& types) {
  types.Class<ImporterTools>("Tarvex.Client.ImporterHelper.ImporterTools")
      .StaticMethod("GetMD5HashFromFile", &ImporterTools::GetMD5HashFromFile);
}

}  // namespace tarvex::services::devtools
