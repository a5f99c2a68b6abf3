#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/callback.h"
#include "platform/core/math.h"
#include "platform/scene/scene_object.h"
#include "script_host/singleton.h"

class FrameAnimator;

namespace tarvex::runtime {
class ResLoader;
}

// Flat characters drawn from numbered sprite images, one folder per facing and gait. Main thread only.
namespace tarvex::world {

class FrameAniWayPoint;

// Each name is the name of its sprite folder.
enum class FrameAniState {
  BackIdle = 0,
  BackWalk = 1,
  BackRun = 2,
  RightIdle = 3,
  RightWalk = 4,
  RightRun = 5,
  FrontIdle = 6,
  FrontWalk = 7,
  FrontRun = 8,
  LeftIdle = 9,
  LeftWalk = 10,
  LeftRun = 11,
};

std::string_view FrameAniStateName(FrameAniState state);

struct FrameAniUtility {
  static constexpr std::string_view AssetRootPath = "Assets/ResourcesAssets/GUI/Texture/FrameAnimation";
  static constexpr int TotalFramwCount = 15;
};

struct FrameAniItemData {
  std::string resPath;  // the character's folder below the sprite root
  FrameAniState curState = FrameAniState::BackIdle;
  FrameAniState lastState = FrameAniState::BackIdle;
  // The state whose sprites were handed to the player last.
  FrameAniState curSpritState = FrameAniState::BackIdle;
  std::string aniName;
  int frameSpritCnt = 0;  // images "1.png" .. n per state
  int frameCnt = 0;       // frame slots, at most 15
};

class FrameAniStateMachine {
 public:
  explicit FrameAniStateMachine(FrameAniItemData data) : _mFrameData(std::move(data)) {}

  FrameAniItemData MFrameData() const { return _mFrameData; }
  void SetMFrameData(FrameAniItemData data) { _mFrameData = std::move(data); }
  // Switching to the current state only warns.
  void SwitchState(FrameAniState state);
  FrameAniState GetState() const { return _mFrameData.curState; }

 private:
  friend class FrameAniControl;

  FrameAniItemData _mFrameData;
};

struct FrameDelegate {
  // The completion of a way-point walk.
  using moveWayPointSucc = Action;
};

// Drives one character: loads the sprites of its state into frame slots and hands them to its player. Right-facing
// states show the left-facing sprites of their gait, mirrored. Only the newest load reaches the player.
class FrameAniControl : public std::enable_shared_from_this<FrameAniControl> {
 public:
  FrameAniControl(Ref<FrameAnimator> animator, std::shared_ptr<FrameAniStateMachine> state_machine,
                  Ref<FrameAniWayPoint> way_point);
  ~FrameAniControl();

  // Loads the current state's sprites; the constructor cannot, as loads hold a weak handle to the control.
  void StartUp();

  // False without a state machine. A new state loads its sprites; the current one only warns.
  bool FrameAniSwitchState(FrameAniState state);
  // Starts a walk along the points, with the callbacks for its end. False without a way-point component, or when the
  // walk is refused; the callbacks are then dropped.
  bool FrameAniSwitchWayPoint(const std::vector<Vector3>& ways,
                              const std::vector<FrameDelegate::moveWayPointSucc>& cbs);
  FrameAniState GetCurrentFrameAniState() const;
  // Without loading.
  void SetCurrentFrameAniState(FrameAniState state);
  // Gives the load group back and forgets the machine, the player and the way-point component.
  void OnDispose();

  // The end-of-walk callbacks, emptied; for the way-point component.
  std::vector<FrameDelegate::moveWayPointSucc> TakeMoveCallbacks() { return std::exchange(moveSuccCb, {}); }

  const Ref<FrameAnimator>& MFrameAnimator() const { return mFrameAnimator; }
  const std::shared_ptr<FrameAniStateMachine>& MFrameAniSm() const { return mFrameAniSM; }
  const std::shared_ptr<runtime::ResLoader>& MResLoader() const { return mResLoader; }
  const Ref<FrameAniWayPoint>& MWayPoint() const { return mWayPoint; }

 private:
  struct Load;

  void LoadCurrentSprites();
  void HandOver(const std::shared_ptr<Load>& load);

  Ref<FrameAnimator> mFrameAnimator;
  std::vector<FrameDelegate::moveWayPointSucc> moveSuccCb;
  std::shared_ptr<FrameAniStateMachine> mFrameAniSM;
  std::shared_ptr<runtime::ResLoader> mResLoader;
  Ref<FrameAniWayPoint> mWayPoint;
  int m_Loads = 0;  // numbers the loads, so that a late one of an earlier state is ignored
};

using FrameAniHandle = std::shared_ptr<FrameAniControl>;

// The registry of characters, by resource path and name.
class FrameAniManager : public host::Singleton<FrameAniManager> {
 public:
  static std::shared_ptr<FrameAniManager> Instance();

  // Null when the name is taken for that path. A frame count above 15 is lowered to 15.
  FrameAniHandle CreatAnFrameAni(const std::string& resPath, const std::string& frameAniName, FrameAniState initState,
                                 int FrameSpritCnt, int FrameCnt, const Vector3& initPos, float scale);
  // Forgets the character and disposes its control; its scene object stays.
  void DeleteAnFrameAni(const std::string& resPath, const std::string& frameAniName);
  FrameAniHandle GetAnFrameAni(const std::string& resPath, const std::string& frameAniName) const;
  bool SwitchAnFrameAniState(const std::string& resPath, const std::string& frameAniName, FrameAniState state);
  bool SwitchAnFrameAniWayPoint(const std::string& resPath, const std::string& frameAniName,
                                const std::vector<Vector3>& ways,
                                const std::vector<FrameDelegate::moveWayPointSucc>& cbs);

 private:
  std::map<std::string, std::map<std::string, FrameAniHandle>> mFrameAnimatons;
};

}  // namespace tarvex::world
