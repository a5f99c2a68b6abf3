/*
 * Creates sprite characters and keeps the frames they show in step with their state.
 * FrameAniManager builds the scene object with its renderer, player and way-point component, and
 * registers the control by path and name. A state switch on the control starts a numbered load of
 * that state's images; the callbacks fill the load's own slots, and when the last one has
 * answered, HandOver() gives the set to the player unless a newer load has begun. The way-point
 * component switches states through the same control and takes the walk's callbacks from it.
 */
#include "world/worldmap/frame_animation.h"

#include <fmt/format.h>

#include <array>

#include "platform/core/verbose_log.h"
#include "platform/graphics/components/sprite_renderer.h"
#include "resource_runtime/loading/res_loader.h"
#include "world/worldmap/frame_ani_way_point.h"
#include "world/worldmap/frame_animator.h"

namespace tarvex::world {
namespace {

// Indexed by the enum's value, so the order must match FrameAniState.
constexpr std::array<std::string_view, 12> kStateNames = {
    "BackIdle",  "BackWalk",  "BackRun",  "RightIdle", "RightWalk", "RightRun",
    "FrontIdle", "FrontWalk", "FrontRun", "LeftIdle",  "LeftWalk",  "LeftRun",
};

bool FacesRight(FrameAniState state) {
  return state == FrameAniState::RightIdle || state == FrameAniState::RightWalk || state == FrameAniState::RightRun;
}

// Right-facing states have no sprites of their own: they mirror the left-facing ones of the same gait.
FrameAniState SpriteState(FrameAniState state) {
  // The left-facing states lie 6 after the right-facing ones: RightWalk, 4, gives LeftWalk, 10.
  return FacesRight(state) ? static_cast<FrameAniState>(static_cast<int>(state) + 6) : state;
}

}  // namespace

std::string_view FrameAniStateName(FrameAniState state) {
  // A negative value becomes a huge index here and so gets the empty name too.
  const auto index = static_cast<std::size_t>(state);
  return index < kStateNames.size() ? kStateNames[index] : std::string_view();
}

void FrameAniStateMachine::SwitchState(FrameAniState state) {
  if (state == _mFrameData.curState) {
    if (kIsOpenLog) EngineLog::Warning("current frameAnim state is same as will state!");
    return;
  }
  _mFrameData.lastState = _mFrameData.curState;
  _mFrameData.curState = state;
}

// One load of one state's sprites, with its own frame array.
struct FrameAniControl::Load {
  int number = 0;
  FrameAniState state = FrameAniState::BackIdle;
  std::vector<Ref<Sprite>> frames;
  int loaded = 0;
  // Counts failures as well, unlike loaded; the set is complete when this reaches the frame count.
  int completed = 0;
  bool handedOver = false;
};

FrameAniControl::FrameAniControl(Ref<FrameAnimator> animator, std::shared_ptr<FrameAniStateMachine> state_machine,
                                 Ref<FrameAniWayPoint> way_point)
    : mFrameAnimator(std::move(animator)), mFrameAniSM(std::move(state_machine)), mWayPoint(std::move(way_point)) {}

FrameAniControl::~FrameAniControl() {
  // Null after OnDispose(), so the group is not given back a second time.
  if (mResLoader) mResLoader->Recycle2Cache();
}

void FrameAniControl::StartUp() {
  if (mFrameAnimator && mFrameAniSM) LoadCurrentSprites();
}

bool FrameAniControl::FrameAniSwitchState(FrameAniState state) {
  if (!mFrameAniSM) return false;
  if (state == mFrameAniSM->GetState()) {
    mFrameAniSM->SwitchState(state);  // warns
    return true;
  }
  mFrameAniSM->SwitchState(state);
  LoadCurrentSprites();
  return true;
}

bool FrameAniControl::FrameAniSwitchWayPoint(const std::vector<Vector3>& ways,
                                             const std::vector<FrameDelegate::moveWayPointSucc>& cbs) {
  if (!mWayPoint) return false;
  // Tested before the callbacks are queued: a refused request would otherwise leave its own in
  // moveSuccCb, to be called at the end of the walk under way.
  if (!mWayPoint->CanSwitch(ways)) return mWayPoint->SwitchWayPoint(ways);  // logs the refusal
  for (const auto& callback : cbs) {
    // Empty ones are left out because the way-point component calls the entries untested.
    if (callback) moveSuccCb.push_back(callback);
  }
  return mWayPoint->SwitchWayPoint(ways);
}

FrameAniState FrameAniControl::GetCurrentFrameAniState() const {
  return mFrameAniSM ? mFrameAniSM->GetState() : FrameAniState::BackIdle;
}

// Records even an unchanged state as lastState, unlike SwitchState(). A later
// FrameAniSwitchState() to the same state only warns, so the player keeps the frames it has.
void FrameAniControl::SetCurrentFrameAniState(FrameAniState state) {
  if (!mFrameAniSM) return;
  mFrameAniSM->_mFrameData.lastState = mFrameAniSM->_mFrameData.curState;
  mFrameAniSM->_mFrameData.curState = state;
}

// A load still under way then ends in HandOver() without effect, and a walk still under way ends
// without callbacks.
void FrameAniControl::OnDispose() {
  if (mResLoader) mResLoader->Recycle2Cache();
  mResLoader = nullptr;
  mFrameAniSM = nullptr;
  mFrameAnimator = nullptr;
  mWayPoint = nullptr;
  moveSuccCb.clear();
}

void FrameAniControl::LoadCurrentSprites() {
  const FrameAniItemData data = mFrameAniSM->MFrameData();
  if (!mResLoader) mResLoader = runtime::ResLoader::Alloc();
  auto load = std::make_shared<Load>();
  // Counted before the return below, so a state without frame slots also makes earlier loads out
  // of date.
  load->number = ++m_Loads;
  load->state = data.curState;
  if (data.frameCnt <= 0) return;
  load->frames.resize(static_cast<std::size_t>(data.frameCnt));

  const std::string folder = fmt::format("{}/{}/{}", FrameAniUtility::AssetRootPath, data.resPath,
                                         FrameAniStateName(SpriteState(data.curState)));
  const int count = data.frameCnt;
  const int images = data.frameSpritCnt;
  // Held weakly, so that a pending load does not keep the control alive.
  const std::weak_ptr<FrameAniControl> weak = weak_from_this();
  for (int i = 0; i < count; ++i) {
    int n = i + 1;
    // Slots beyond the image count start over: with 4 images and 10 slots, i = 4 asks for image 1,
    // i = 7 for image 4 and i = 9 for image 2.
    if (images > 0 && i >= images) n = (i + 1) % images == 0 ? images : (i + 1) % images;
    const std::string path = fmt::format("{}/{}.png", folder, n);
    auto on_sprite = [weak, load, path, n, count, images](bool success, const std::string&, const Ref<Object>& asset) {
      const auto self = weak.lock();
      if (!self) return;
      // Counted before the success test, since a missing image must not hold back the rest of the
      // set.
      ++load->completed;
      Ref<Sprite> sprite = asset.As<Sprite>();
      if (!sprite) {
        if (const Ref<Texture2D> texture = asset.As<Texture2D>()) {
          sprite = Sprite::Create(texture, {});
          sprite->SetName(std::to_string(n));
        }
      }
      if (!success || !sprite) {
        if (kIsOpenLog) EngineLog::Info("dont has this sprite:" + path);
      } else {
        // Every slot that shows image n: n - 1, then on by the image count.
        const int step = images > 0 ? images : count;
        bool placed = false;
        // An image asked for several times fills one free slot per answer: with 4 images and 10
        // slots, image 1 takes slots 0, 4 and 8 in turn.
        for (int slot = n - 1; slot < count; slot += step) {
          Ref<Sprite>& target = load->frames[static_cast<std::size_t>(slot)];
          if (target) continue;
          target = sprite;
          placed = true;
          break;
        }
        if (placed) {
          ++load->loaded;
        } else if (kIsOpenLog) {
          EngineLog::Info("dont calc sprit idx:" + path);
        }
      }
      if (load->completed == count) {
        if (kIsOpenLog) EngineLog::Info("序列帧资源全部加载完成");
        self->HandOver(load);
      }
    };
    mResLoader->Add2Load(path, runtime::ResLoader::Listener(std::move(on_sprite)));
  }
  mResLoader->Load();
}

void FrameAniControl::HandOver(const std::shared_ptr<Load>& load) {
  if (load->number != m_Loads || load->handedOver || !mFrameAnimator || !mFrameAniSM) return;
  load->handedOver = true;
  mFrameAniSM->_mFrameData.curSpritState = load->state;
  if (const auto renderer = mFrameAnimator->GetSceneObject().GetComponent<SpriteRenderer>()) {
    // Set here rather than at the switch, so the old frames keep their own mirroring until the new
    // ones arrive. It is written for unmirrored states too, to undo an earlier flip.
    renderer->flipX = FacesRight(load->state);
  }
  mFrameAnimator->SetFrames(load->frames);
}

FrameAniHandle FrameAniManager::CreatAnFrameAni(const std::string& resPath, const std::string& frameAniName,
                                                FrameAniState initState, int FrameSpritCnt, int FrameCnt,
                                                const Vector3& initPos, float scale) {
  // std::map keeps this reference valid while other paths are added.
  auto& named = mFrameAnimatons[resPath];
  // Tested before the scene object is made, so a refusal leaves none behind.
  if (named.contains(frameAniName)) {
    if (kIsOpenLog) EngineLog::Error("FrameAniName duplication , please givea unique name! ");
    return nullptr;
  }
  const Ref<SceneObject> object = SceneObject::Create(frameAniName);
  Transform& transform = object->GetTransform();
  transform.SetLocalEulerAngles({70, 0, 0});
  transform.SetLocalScale({scale, scale, scale});
  transform.SetPosition(initPos);
  // Added before the player, whose OnCreate() looks the renderer up on this object.
  object->AddComponent<SpriteRenderer>()->sortingOrder = 200;
  const Ref<FrameAnimator> animator = object->AddComponent<FrameAnimator>();
  if (FrameCnt > FrameAniUtility::TotalFramwCount) {
    if (kIsOpenLog) EngineLog::Error("Frame Total Count Must LessEqual 15!");
    FrameCnt = FrameAniUtility::TotalFramwCount;
  }
  // As many frames a second as there are slots, so with the player's default curve one pass lasts
  // about a second: 12 slots run at 12 a second.
  animator->framerate = static_cast<float>(FrameCnt);
  auto machine = std::make_shared<FrameAniStateMachine>(FrameAniItemData{.resPath = resPath,
                                                                         .curState = initState,
                                                                         .lastState = FrameAniState::BackIdle,
                                                                         .curSpritState = initState,
                                                                         .aniName = frameAniName,
                                                                         .frameSpritCnt = FrameSpritCnt,
                                                                         .frameCnt = FrameCnt});
  const Ref<FrameAniWayPoint> way_point = object->AddComponent<FrameAniWayPoint>();
  auto control = std::make_shared<FrameAniControl>(animator, std::move(machine), way_point);
  // Only after make_shared: before a shared_ptr owns the control, weak_from_this() gives an empty
  // handle, and the sprite callbacks would return at once.
  control->StartUp();
  way_point->SetMAniCtr(control);
  named.emplace(frameAniName, control);
  return control;
}

void FrameAniManager::DeleteAnFrameAni(const std::string& resPath, const std::string& frameAniName) {
  const auto path = mFrameAnimatons.find(resPath);
  if (path == mFrameAnimatons.end()) return;
  const auto found = path->second.find(frameAniName);
  if (found == path->second.end()) return;
  // A copy, not a reference: erase() destroys the map's handle, which may be the last one, and
  // OnDispose() still needs the control.
  const FrameAniHandle control = found->second;
  path->second.erase(found);
  control->OnDispose();
}

FrameAniHandle FrameAniManager::GetAnFrameAni(const std::string& resPath, const std::string& frameAniName) const {
  // A lookup through find() adds no empty entry for an unknown path, as operator[] would.
  const auto path = mFrameAnimatons.find(resPath);
  if (path == mFrameAnimatons.end()) return nullptr;
  const auto found = path->second.find(frameAniName);
  return found == path->second.end() ? nullptr : found->second;
}

bool FrameAniManager::SwitchAnFrameAniState(const std::string& resPath, const std::string& frameAniName,
                                            FrameAniState state) {
  const FrameAniHandle control = GetAnFrameAni(resPath, frameAniName);
  return control && control->FrameAniSwitchState(state);
}

bool FrameAniManager::SwitchAnFrameAniWayPoint(const std::string& resPath, const std::string& frameAniName,
                                               const std::vector<Vector3>& ways,
                                               const std::vector<FrameDelegate::moveWayPointSucc>& cbs) {
  // An unknown character gives false, just like a refused walk.
  const FrameAniHandle control = GetAnFrameAni(resPath, frameAniName);
  return control && control->FrameAniSwitchWayPoint(ways, cbs);
}

std::shared_ptr<FrameAniManager> FrameAniManager::Instance() { return GetInstance(); }

}  // namespace tarvex::world
