/*
 * Fills a TypeRegistry with the world module's types; the entries pair a string name with a C++
 * member, enumerator, constant or accessor. RegisterTypes is the way in: it includes the
 * presentation types, runs the local Describe functions for path, frame-animation and big-map
 * types, calls the registration functions of the hexgrid and scene headers, and ends with two line
 * components. Four components describe themselves in static members defined near the end. The
 * names are plain strings, so renaming a C++ member leaves its registered name unchanged, and a
 * new member stays unknown to the registry until a line is added for it.
 */
#include "world/register_types.h"

#include "platform/animation/animator.h"
#include "platform/reflection/describe.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "presentation/register_types.h"
#include "resource_runtime/loading/res_loader.h"
#include "world/hexgrid/hexgrid_types.h"
#include "world/hexgrid/scene_helper_types.h"
#include "world/scenes/alliance_gvg_four_anim_fx.h"
#include "world/scenes/alliance_movers.h"
#include "world/scenes/auto_camera.h"
#include "world/scenes/chapter_types.h"
#include "world/scenes/cut_scene_tracks.h"
#include "world/scenes/faker_2d_volume.h"
#include "world/scenes/interactable_material.h"
#include "world/scenes/map_point_editor.h"
#include "world/scenes/scene_behaviours.h"
#include "world/scenes/timeline_sets.h"
#include "world/scenes/town_movers.h"
#include "world/worldmap/big_map_utility.h"
#include "world/worldmap/city_path_config.h"
#include "world/worldmap/city_path_line_render.h"
#include "world/worldmap/frame_ani_way_point.h"
#include "world/worldmap/frame_animation.h"
#include "world/worldmap/frame_animator.h"
#include "world/worldmap/map_road_line.h"
#include "world/worldmap/world_scene_help.h"

namespace tarvex::world {
namespace {

// Registers the BigMap.Config data types and then the path tree. A prefix is only part of the
// string and need not follow the C++ namespace: PathTreeNode and CityPathTree are registered
// without one.
void DescribePathConfig(TypeRegistry& types) {
  // Each name is paired with its enumerator, so the order of this list does not number the values;
  // they come from the C++ enum.
  types.Enum<PathNodeType>("BigMap.Config.PathNodeType", {{"Entrance", PathNodeType::Entrance},
                                                          {"Exit", PathNodeType::Exit},
                                                          {"Stay", PathNodeType::Stay},
                                                          {"Normal", PathNodeType::Normal}});
  types.Class<PathNodeInfo>("BigMap.Config.PathNodeInfo")
      .Field("pathID", &PathNodeInfo::pathID)
      .Field("cityID", &PathNodeInfo::cityID)
      .Field("position", &PathNodeInfo::position)
      .Field("nodeType", &PathNodeInfo::nodeType)
      .Field("connectedPath", &PathNodeInfo::connectedPath);
  types.Class<CityPath>("BigMap.Config.CityPath")
      .Field("pathID", &CityPath::pathID)
      .Field("path", &CityPath::path)
      .Method("GetPositionList", &CityPath::GetPositionList)
      .Method("GetNodeConnectToPath", &CityPath::GetNodeConnectToPath)
      .Method("SavePositionToPath", &CityPath::SavePositionToPath);
  // The second template argument names the base, Object here, where CityPath above is registered
  // without one. Out(0), Out(1) and Out(2) mark parameters of PrepareCityPathData by position,
  // counted from zero, so inserting or reordering parameters in the C++ method means changing
  // these numbers too.
  types.Class<CityPathGroup, Object>("BigMap.Config.CityPathGroup")
      .Field("cityPaths", &CityPathGroup::cityPaths)
      .Method("PrepareCityPathData", &CityPathGroup::PrepareCityPathData, Out(0), Out(1), Out(2))
      .Method("GetCityPathIDList", &CityPathGroup::GetCityPathIDList)
      .Method("AddCityPath", &CityPathGroup::AddCityPath)
      .Method("GetCityPathByID", &CityPathGroup::GetCityPathByID)
      .Method("DeleteCityPathByID", &CityPathGroup::DeleteCityPathByID);
  types.Class<BigMapCityPos>("BigMap.Config.BigMapCityPos")
      .Field("cityID", &BigMapCityPos::cityID)
      .Field("templateName", &BigMapCityPos::templateName)
      .Field("cityPos", &BigMapCityPos::cityPos)
      .Field("sectionName", &BigMapCityPos::sectionName)
      .Field("resPath", &BigMapCityPos::resPath)
      .Field("cityLocalPos", &BigMapCityPos::cityLocalPos);
  // The strings repeat the spelling of their members letter for letter, GetCityPoisitionDict
  // included, because the string is what a lookup by name compares. Changing one here breaks
  // whoever uses the registered name, even though the C++ still compiles.
  types.Class<BigMapCityPositions, Object>("BigMap.Config.BigMapCityPositions")
      .Field("cityPositions", &BigMapCityPositions::cityPositions)
      .Method("GetCityPoisitionDict", &BigMapCityPositions::GetCityPoisitionDict)
      .Method("AddOneCityPosition", &BigMapCityPositions::AddOneCityPosition)
      .Method("RemoveCity", &BigMapCityPositions::RemoveCity);
  types.Class<PointToCityId>("BigMap.Config.PointToCityId")
      .Field("cityId", &PointToCityId::cityId)
      .Field("pointIdx", &PointToCityId::pointIdx);
  types.Class<BigMapCityPathConfig, Object>("BigMap.Config.BigMapCityPathConfig")
      .Field("wayPoints", &BigMapCityPathConfig::wayPoints)
      .Field("pointToCitys", &BigMapCityPathConfig::pointToCitys);
  // Its base is Component, not Object as for the groups and configs above.
  types.Class<CityPositionInfo, Component>("BigMap.Config.CityPositionInfo")
      .Field("cityPath", &CityPositionInfo::cityPath)
      .Method("SetCurrentPath", &CityPositionInfo::SetCurrentPath);

  // The properties have getters only, so a node's links can be read through the registry but not
  // assigned. The lambdas have deduced return types, which drop references: each read gives a copy
  // of the field, and replacing entries in a returned Childs leaves the node's own field alone.
  // The registered names differ from the fields, as in ID for id.
  types.Class<PathTreeNode>("PathTreeNode")
      .Property("ID", [](const PathTreeNode& node) { return node.id; })
      .Property("Childs", [](const PathTreeNode& node) { return node.childs; })
      .Property("Level", [](const PathTreeNode& node) { return node.level; })
      .Property("ParentID", [](const PathTreeNode& node) { return node.parentID; });
  // The only type described in this file with a constructor entry, and that one takes no
  // arguments. Head is a getter, so a tree made through the registry is changed by its methods and
  // not by assigning its root.
  types.Class<CityPathTree>("CityPathTree")
      .Constructor<>()
      .Property("Head", [](const CityPathTree& tree) { return tree.head; })
      .Method("BuildPathTree", &CityPathTree::BuildPathTree)
      .Method("SearchNode", &CityPathTree::SearchNode)
      .Method("AddTreeNode", &CityPathTree::AddTreeNode)
      .Method("FindPathByDeepFirst", &CityPathTree::FindPathByDeepFirst)
      .Method("GetShortestPathForTwoPath", &CityPathTree::GetShortestPathForTwoPath);
}

// The using-declaration brings the FrameAniState enumerators into this function alone. That is why
// the first table can write BackIdle bare, while the FrameAniDirection table further down keeps
// its qualifiers.
void DescribeFrameAnimation(TypeRegistry& types) {
  using enum FrameAniState;
  // Twelve entries, 4 sides times 3 motions: Back, Right, Front and Left, each with Idle, Walk and
  // Run. Another side would need three more lines, another motion four.
  types.Enum<FrameAniState>("Tarvex.FrameAnimation.FrameAniState", {{"BackIdle", BackIdle},
                                                                    {"BackWalk", BackWalk},
                                                                    {"BackRun", BackRun},
                                                                    {"RightIdle", RightIdle},
                                                                    {"RightWalk", RightWalk},
                                                                    {"RightRun", RightRun},
                                                                    {"FrontIdle", FrontIdle},
                                                                    {"FrontWalk", FrontWalk},
                                                                    {"FrontRun", FrontRun},
                                                                    {"LeftIdle", LeftIdle},
                                                                    {"LeftWalk", LeftWalk},
                                                                    {"LeftRun", LeftRun}});
  // The path is turned into a std::string first, so the registry is handed text that owns its
  // characters, whatever type the constant has in the class.
  types.Class<FrameAniUtility>("Tarvex.FrameAnimation.FrameAniUtility")
      .Constant("AssetRootPath", std::string(FrameAniUtility::AssetRootPath))
      .Constant("TotalFramwCount", FrameAniUtility::TotalFramwCount);
  // These are bare fields. Writing curState or lastState through the registry stores the value and
  // nothing else; it does not pass through the state machine's SwitchState.
  types.Class<FrameAniItemData>("Tarvex.FrameAnimation.FrameAniItemData")
      .Field("resPath", &FrameAniItemData::resPath)
      .Field("curState", &FrameAniItemData::curState)
      .Field("lastState", &FrameAniItemData::lastState)
      .Field("curSpritState", &FrameAniItemData::curSpritState)
      .Field("aniName", &FrameAniItemData::aniName)
      .Field("frameSpritCnt", &FrameAniItemData::frameSpritCnt)
      .Field("frameCnt", &FrameAniItemData::frameCnt);
  // MFrameData is the one property written out in this function that has a setter, so its data can
  // be exchanged through SetMFrameData. The properties of FrameAniControl below have getters only:
  // the parts it works with can be reached, but not replaced.
  types.Class<FrameAniStateMachine>("Tarvex.FrameAnimation.FrameAniStateMachine")
      .Property("MFrameData", &FrameAniStateMachine::MFrameData, &FrameAniStateMachine::SetMFrameData)
      .Method("SwitchState", &FrameAniStateMachine::SwitchState)
      .Method("GetState", &FrameAniStateMachine::GetState);
  types.Class<FrameAniControl>("Tarvex.FrameAnimation.FrameAniControl")
      .Property("MFrameAnimator", &FrameAniControl::MFrameAnimator)
      .Property("MFrameAniSm", &FrameAniControl::MFrameAniSm)
      .Property("MResLoader", &FrameAniControl::MResLoader)
      .Property("MWayPoint", &FrameAniControl::MWayPoint)
      .Method("FrameAniSwitchState", &FrameAniControl::FrameAniSwitchState)
      .Method("FrameAniSwitchWayPoint", &FrameAniControl::FrameAniSwitchWayPoint)
      .Method("GetCurrentFrameAniState", &FrameAniControl::GetCurrentFrameAniState)
      .Method("SetCurrentFrameAniState", &FrameAniControl::SetCurrentFrameAniState)
      .Method("OnDispose", &FrameAniControl::OnDispose);
  // Instance is a static property, read without an object. No constructor is registered, so it is
  // the entry point to the manager's methods, which create, find, switch and delete the
  // animations.
  types.Class<FrameAniManager>("Tarvex.FrameAnimation.FrameAniManager")
      .StaticProperty("Instance", &FrameAniManager::Instance)
      .Method("CreatAnFrameAni", &FrameAniManager::CreatAnFrameAni)
      .Method("DeleteAnFrameAni", &FrameAniManager::DeleteAnFrameAni)
      .Method("GetAnFrameAni", &FrameAniManager::GetAnFrameAni)
      .Method("SwitchAnFrameAniState", &FrameAniManager::SwitchAnFrameAniState)
      .Method("SwitchAnFrameAniWayPoint", &FrameAniManager::SwitchAnFrameAniWayPoint);
  // FrameAnimator and, at the end of this function, FrameAniWayPoint are registered through their
  // own Describe. RegisterTypes does not call these two again, so moving the calls there means
  // removing them here.
  FrameAnimator::Describe(types);
  // The eight directions are listed as a ring, from CenterBack by way of the right side to
  // LeftBack. Opposite directions lie four entries apart, such as Right (third) and Left
  // (seventh). The states above know only four sides, so the two enums do not map one to one.
  types.Enum<FrameAniDirection>("Tarvex.FrameAnimation.FrameAniDirection",
                                {{"CenterBack", FrameAniDirection::CenterBack},
                                 {"RightBack", FrameAniDirection::RightBack},
                                 {"Right", FrameAniDirection::Right},
                                 {"RightFront", FrameAniDirection::RightFront},
                                 {"CenterFront", FrameAniDirection::CenterFront},
                                 {"LeftFront", FrameAniDirection::LeftFront},
                                 {"Left", FrameAniDirection::Left},
                                 {"LeftBack", FrameAniDirection::LeftBack}});
  FrameAniWayPoint::Describe(types);
}

// Only constants are registered, no fields or methods. The values are read from the class, so a
// changed width or colour needs no edit here, while a new constant needs its own line.
void DescribeBigMapUtility(TypeRegistry& types) {
  using U = BigMapUtiltity;
  types.Class<U>("Tarvex.BigMap.BigMapUtiltity")
      .Constant("MapBgSord", U::MapBgSord)
      .Constant("LineBorderSord", U::LineBorderSord)
      .Constant("LineSolidSord", U::LineSolidSord)
      .Constant("LineShadowSord", U::LineShadowSord)
      .Constant("CitySord", U::CitySord)
      .Constant("MaskSord", U::MaskSord)
      .Constant("CityOverMask", U::CityOverMask)
      .Constant("MainRole", U::MainRole)
      .Constant("LineSolid", U::LineSolid)
      .Constant("LineBorder", U::LineBorder)
      .Constant("MainPathSolid", U::MainPathSolid)
      .Constant("BranchPathSolid", U::BranchPathSolid)
      .Constant("ShadowColor", U::ShadowColor)
      .Constant("MainPathWidth", U::MainPathWidth)
      .Constant("BranchPathWidth", U::BranchPathWidth)
      .Constant("MainPathBoardWidth", U::MainPathBoardWidth)
      .Constant("BranchPathBoardWidth", U::BranchPathBoardWidth)
      .Constant("MainShadowWidth", U::MainShadowWidth)
      .Constant("BranchShadowWidth", U::BranchShadowWidth)
      .Constant("MainShadowOffset", U::MainShadowOffset)
      .Constant("BranchShadowOffset", U::BranchShadowOffset);
}

// Seven methods carry Default(Any()), which registers a default-constructed Any as a default
// argument: the tweened look-at, the unlock animation, OpenCityDesUI, the flash effect and the
// three main-role moves. These methods have to cope with an empty value there. The other methods
// are registered without a default.
void DescribeWorldSceneHelp(TypeRegistry& types) {
  using Help = WorldSceneHelp;
  // GetInstance is a static method, where FrameAniManager offers a static property; no constructor
  // is registered for either. The fields are pointers to members, so writing one through the
  // registry changes the object directly and runs no method: setting bPlayUnlock or unlockLandID
  // does not start ShowLandUnlockAnimator.
  types.Class<Help>("Tarvex.BigMap.WorldSceneHelp")
      .StaticMethod("GetInstance", &Help::GetInstance)
      .Field("m_mainCamera", &Help::m_mainCamera)
      .Field("m_TouchCamera", &Help::m_TouchCamera)
      .Field("m_InputController", &Help::m_InputController)
      .Field("m_CameraMovePos", &Help::m_CameraMovePos)
      .Field("hitObj", &Help::hitObj)
      .Field("worldSceneObject", &Help::worldSceneObject)
      .Field("m_posViewport", &Help::m_posViewport)
      .Field("m_viewDeviation", &Help::m_viewDeviation)
      .Field("anictrMainRole", &Help::anictrMainRole)
      .Field("m_CityPathGroup", &Help::m_CityPathGroup)
      .Field("cityStayNodeDict", &Help::cityStayNodeDict)
      .Field("intersectionDict", &Help::intersectionDict)
      .Field("cityPathsDict", &Help::cityPathsDict)
      .Field("m_CityPathTree", &Help::m_CityPathTree)
      .Field("cameraPosBeforeUnlock", &Help::cameraPosBeforeUnlock)
      .Field("cloudUnlockEffect", &Help::cloudUnlockEffect)
      .Field("unlockAnimator", &Help::unlockAnimator)
      .Field("unlockLandID", &Help::unlockLandID)
      .Field("bPlayUnlock", &Help::bPlayUnlock)
      .Field("lineRenderObj", &Help::lineRenderObj)
      .Field("cityNameObj", &Help::cityNameObj)
      .Field("oneCityName", &Help::oneCityName)
      .Field("unlockedCities", &Help::unlockedCities)
      .Field("loadedResources", &Help::loadedResources)
      .Field("playerMode", &Help::playerMode)
      .Field("bFocusMode", &Help::bFocusMode)
      .Method("EnterWorldScene", &Help::EnterWorldScene)
      .Method("LeaveWorldScene", &Help::LeaveWorldScene)
      .Method("SetMapBoundary", &Help::SetMapBoundary)
      .Method("SetCameraBoundary", &Help::SetCameraBoundary)
      .Method("SetCenter", &Help::SetCenter)
      .Method("SetTouchable", &Help::SetTouchable)
      .Method("IsPointInView", &Help::IsPointInView)
      .Method("GetIsBoundaryPosition", &Help::GetIsBoundaryPosition)
      .Method("TransferWorldToUIPos", &Help::TransferWorldToUIPos)
      .Method("SetCameLookAtObj", &Help::SetCameLookAtObj)
      .Method("SetCameLookAtObjWithTween", &Help::SetCameLookAtObjWithTween, Default(Any()))
      .Method("ShowLandUnlockAnimator", &Help::ShowLandUnlockAnimator, Default(Any()))
      .Method("OnCityDesMainClosed", &Help::OnCityDesMainClosed)
      .Method("ShowCityMask", &Help::ShowCityMask)
      .Method("SetEffectSortingOrder", &Help::SetEffectSortingOrder)
      .Method("SetCityNamesVisible", &Help::SetCityNamesVisible)
      .Method("BigMapAddCityName", &Help::BigMapAddCityName)
      .Method("BigMapAddLockTips", &Help::BigMapAddLockTips)
      .Method("OpenCityDesUI", &Help::OpenCityDesUI, Default(Any()))
      .Method("OpenDesUIPreDo", &Help::OpenDesUIPreDo)
      .Method("GetCityStayPosition", &Help::GetCityStayPosition)
      .Method("GetCityShowInfo", &Help::GetCityShowInfo)
      .Method("CreateMainRole", &Help::CreateMainRole)
      .Method("GetMainRoleSceneObject", &Help::GetMainRoleSceneObject)
      .Method("CreatMainRoleSprits", &Help::CreatMainRoleSprits)
      .Method("SetMainRoleVisible", &Help::SetMainRoleVisible)
      .Method("PlayFlashEffect", &Help::PlayFlashEffect, Default(Any()))
      .Method("MainRolePureMoveWithFlash", &Help::MainRolePureMoveWithFlash, Default(Any()))
      .Method("MainRolePureMove", &Help::MainRolePureMove, Default(Any()))
      .Method("MainRoleJumpToCity", &Help::MainRoleJumpToCity, Default(Any()))
      .Method("DrawPath", &Help::DrawPath)
      .Method("DrawOneCityPath", &Help::DrawOneCityPath)
      .Method("DrawUnlockCityPath", &Help::DrawUnlockCityPath)
      .Method("SetBigMapLineRenderVisible", &Help::SetBigMapLineRenderVisible);
}

}  // namespace

// The module's single entry point. Nothing shown here registers itself on its own, so a new type
// takes part only once a call in this list, or in a function it reaches, describes it.
void RegisterTypes(TypeRegistry& types) {
  // Handed over as a function pointer, unlike the direct calls below, which leaves the call itself
  // to the registry.
  types.Include(&presentation::RegisterTypes);
  DescribePathConfig(types);
  DescribeFrameAnimation(types);
  DescribeBigMapUtility(types);
  DescribeWorldSceneHelp(types);
  // From here on the functions come from the hexgrid and scene headers, one for each group of
  // types, so adding a type to an existing group needs no change in this list.
  RegisterHexgridTypes(types);
  RegisterSceneHelperTypes(types);
  RegisterChapterTypes(types);
  RegisterAllianceTypes(types);
  RegisterSceneBehaviourTypes(types);
  RegisterCutSceneTypes(types);
  RegisterTimelineSetTypes(types);
  RegisterAutoCameraTypes(types);
  RegisterFaker2DVolumeTypes(types);
  RegisterAnimFxTypes(types);
  RegisterInteractableTypes(types);
  RegisterTownTypes(types);
  RegisterMapPointEditorTypes(types);
  // These two components belong to none of the Describe functions above, so they are called
  // directly. FrameAnimator and FrameAniWayPoint are already reached through
  // DescribeFrameAnimation.
  CityPathLineRender::Describe(types);
  MapRoadLine::Describe(types);
}

}  // namespace tarvex::world

// Defined outside tarvex::world because the class itself is in the global namespace, and a member
// has to be defined in a namespace that encloses its class. The parameter needs the tarvex
// qualifier, since the using-directive only takes effect inside the body.
void FrameAnimator::Describe(tarvex::TypeRegistry& types) {
  using namespace tarvex;
  // Several members have two names. The field framerate and the property Framerate reach the same
  // float, and the same holds for ignoreTimeScale and loop; their setters assign and do nothing
  // more, so timer and currentFramerate keep their values. Frames is different: the property goes
  // through SetFrames, while the field frames is written directly.
  types.Class<FrameAnimator, Component>("FrameAnimator")
      .Field("frames", &FrameAnimator::frames)
      .Field("framerate", &FrameAnimator::framerate)
      .Field("ignoreTimeScale", &FrameAnimator::ignoreTimeScale)
      .Field("loop", &FrameAnimator::loop)
      .Field("curve", &FrameAnimator::curve)
      .Field("currentFrameIndex", &FrameAnimator::currentFrameIndex)
      .Field("timer", &FrameAnimator::timer)
      .Field("currentFramerate", &FrameAnimator::currentFramerate)
      .Property("Frames", &FrameAnimator::Frames, &FrameAnimator::SetFrames)
      .Property(
          "Framerate", [](const FrameAnimator& player) { return player.framerate; },
          [](FrameAnimator& player, float rate) { player.framerate = rate; })
      .Property(
          "IgnoreTimeScale", [](const FrameAnimator& player) { return player.ignoreTimeScale; },
          [](FrameAnimator& player, bool unscaled) { player.ignoreTimeScale = unscaled; })
      .Property(
          "Loop", [](const FrameAnimator& player) { return player.loop; },
          [](FrameAnimator& player, bool loop) { player.loop = loop; })
      .Method("Reset", &FrameAnimator::Reset)
      .Method("Play", &FrameAnimator::Play)
      .Method("Pause", &FrameAnimator::Pause)
      .Method("Stop", &FrameAnimator::Stop)
      .Event("FinishEvent", &FrameAnimator::FinishEvent);
}

namespace tarvex::world {

// As a member function, Describe may name private members of its class, which the free functions
// above can do only as friends.
void FrameAniWayPoint::Describe(TypeRegistry& types) {
  // WayPoints and MAniCtr have getters only, while the index, the speed and both ends are open
  // fields. Writing currentPointIdx stores a number and does not run SwitchWayPoint.
  types.Class<FrameAniWayPoint, Component>("Tarvex.FrameAnimation.FrameAniWayPoint")
      .Field("initVecto", &FrameAniWayPoint::initVecto)
      .Field("mLastEnd", &FrameAniWayPoint::mLastEnd)
      .Field("mCurrentEnd", &FrameAniWayPoint::mCurrentEnd)
      .Field("speed", &FrameAniWayPoint::speed)
      .Field("currentPointIdx", &FrameAniWayPoint::currentPointIdx)
      .Property("WayPoints", &FrameAniWayPoint::WayPoints)
      .Property("MAniCtr", &FrameAniWayPoint::MAniCtr)
      .Method("SwitchWayPoint", &FrameAniWayPoint::SwitchWayPoint);
}

void CityPathLineRender::Describe(TypeRegistry& types) {
  // CalcPathLength is static, so it can be called without a component. CreatPathWithTween takes an
  // empty Any as its default, in the same way as the moves of WorldSceneHelp.
  types.Class<CityPathLineRender, Component>("Tarvex.BigMap.CityPathLineRender")
      .Field("tweenTime", &CityPathLineRender::tweenTime)
      .Field("pathLength", &CityPathLineRender::pathLength)
      .Field("speed", &CityPathLineRender::speed)
      .Field("line", &CityPathLineRender::line)
      .Field("sourcePosIdx", &CityPathLineRender::sourcePosIdx)
      .Field("targetPosIdx", &CityPathLineRender::targetPosIdx)
      .Field("wayPoints", &CityPathLineRender::wayPoints)
      .Field("linePoints", &CityPathLineRender::linePoints)
      .Field("curPos", &CityPathLineRender::curPos)
      .StaticMethod("CalcPathLength", &CityPathLineRender::CalcPathLength)
      .Method("CreatPathWithTween", &CityPathLineRender::CreatPathWithTween, Default(Any()));
}

void MapRoadLine::Describe(TypeRegistry& types) {
  // Six fields and no methods: the registry can read and set the road's values, but offers no call
  // that acts on them. The registered name has no prefix, unlike that of CityPathLineRender.
  types.Class<MapRoadLine, Component>("MapRoadLine")
      .Field("m_innerRoadHalfWidth", &MapRoadLine::m_innerRoadHalfWidth)
      .Field("m_outerRoadHalfWidth", &MapRoadLine::m_outerRoadHalfWidth)
      .Field("m_alphaBlendLength", &MapRoadLine::m_alphaBlendLength)
      .Field("m_roadLength", &MapRoadLine::m_roadLength)
      .Field("m_curLength", &MapRoadLine::m_curLength)
      .Field("m_roadPointList", &MapRoadLine::m_roadPointList);
}

}  // namespace tarvex::world
