#pragma once

#include <map>
#include <string>
#include <vector>

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::services::devtools {

// The conventions of the character import: where a character's sources lie, where its imported parts go, and what a
// character must have. Content built for the game follows them; nothing in the running game calls them. Main thread
// only, as the values may be changed.
class CharacterImportUtilities {
 public:
  enum class AssetType { Other = 0, Model = 1, Animation = 2 };

  static inline bool Running = true;
  static inline bool AutoCleanSourceFiles = true;
  static inline std::vector<std::string> RootDirectoryPaths{"Assets/Arts/Character",
                                                            "Assets/Arts/Character/1NewCharacter"};
  static inline std::string BaseAnimatorControllerPath =
      "Assets/ResourcesAssets/Battle/Common/Animation/DungeonBaseController.controller";
  static inline std::string PerformBaseAnimatorControllerPath =
      "Assets/ResourcesAssets/MainLineChapter/ChapterBaseAnimator/PerformBaseAnimator.controller";
  static inline std::string HomeBaseAnimatorControllerPath =
      "Assets/ResourcesAssets/Home/Animation/HomeBaseAnimator.controller";
  static inline std::vector<std::string> ExtraModelStrList{"W"};
  static inline std::vector<std::string> RequiredSubDirectoriesAddressList{"Animations", "Mesh", "Mesh/Materials",
                                                                           "Mesh/Textures", "Prefab"};
  static inline std::vector<std::string> TemplateRequiredComponentList{"Animator", "BattleUnit", "AnimationSound"};
  static inline std::vector<std::string> TemplateRequiredChildNodeList{"TopBarAnchor", "StrikingPoint"};
  static inline std::vector<std::string> LoopAnimNameList{
      "Idle01", "Run01", "Vertigo01", "GrabUp01", "Perform_Idle01", "Perform_Walk01", "Perform_Run01", "FallowIdle01"};
  static inline std::vector<std::string> ReservedAnimEventFuncNameList{"OnAnimationFinish"};
  // The animations that carry each reserved event.
  static inline std::map<std::string, std::vector<std::string>> ReservedAnimEventFuncNameDic{
      {"OnAnimationFinish", {"HitDown01", "Dead01", "Victor01", "Enter01"}}};

  static void Describe(TypeRegistry& types);

  // `root` is the character's folder and ends with "/".
  static std::string GetModelSourcePath(const std::string& root, const std::string& asset_name);
  static std::string GetModelOutputPath(const std::string& root, const std::string& asset_name);
  static std::string GetMaterialOutputPath(const std::string& root, const std::string& material_name);
  static std::string GetAnimationOutputPath(const std::string& root, const std::string& animation_name);
  static std::string GetOverrideControllerPath(const std::string& root, const std::string& character_name);
  static std::string GetPerformOverrideControllerPath(const std::string& root, const std::string& character_name);
  static std::string GetHomeOverrideControllerPath(const std::string& root, const std::string& character_name);
  static std::string GetTemplateOutputPath(const std::string& root, const std::string& template_name);

  // Splits at the last "/". False, with both texts empty, when there is none or it is the first character.
  static bool GetDirectoryPathAndName(const std::string& pathStr, std::string& directoryPath, std::string& name);
};

class ImporterTools {
 public:
  static void Describe(TypeRegistry& types);

  // 32 lower-case hexadecimal digits. Throws Error "GetMD5HashFromFile() fail,error:" and the reason when the file
  // cannot be read.
  static std::string GetMD5HashFromFile(const std::string& filePath);
};

}  // namespace tarvex::services::devtools
