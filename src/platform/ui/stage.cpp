#include "platform/ui/stage.h"

#include <cmath>

#include "platform/core/frame_loop.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/screen.h"
#include "platform/ui/draw/batcher.h"
#include "platform/ui/touch_router.h"

namespace tarvex::ui {
namespace {

// Far behind any scene, so that a scene camera that draws every layer still does not see the UI.
constexpr float kStageZ = -20000;
constexpr float kCameraDistance = 30;
constexpr float kCameraHalfHeight = 5;

Stage* g_Stage = nullptr;

Vector2 ScreenPixels() { return Vector2(Screen::Width(), Screen::Height()); }

float SnapToWhole(float value) {
  const float whole = std::round(value);
  return std::abs(value - whole) <= 0.01f ? whole : value;
}

Ref<Camera> MakeStageCamera() {
  const Ref<SceneObject> object = SceneObject::Create("Stage Camera");
  object->KeepAcrossScenes();
  object->SetTag("UICamera");
  object->SetLayer(Layers::NameToLayer("UI"));
  object->GetTransform().SetPosition({0, 0, kStageZ - kCameraDistance});
  const Ref<Camera> camera = object->AddComponent<Camera>();
  camera->depth = 1;
  camera->clearFlags = CameraClearFlags::Depth;
  camera->cullingMask = Layers::Mask("UI");
  camera->orthographic = true;
  camera->orthographicSize = kCameraHalfHeight;
  camera->farClipPlane = 2 * kCameraDistance;
  camera->allowHDR = false;
  camera->allowMSAA = false;
  return camera;
}

}  // namespace

void ContentScaler::SetDesignResolution(int width, int height, MatchMode mode) {
  if (width <= 0 || height <= 0) throw Error("A design resolution must be above 0 on both sides.");
  m_Design = Vector2(width, height);
  m_Mode = mode;
  ApplyChange();
}

void ContentScaler::ApplyChange() {
  const int axis = m_Mode == MatchMode::MatchWidth ? 0 : 1;
  m_Factor = m_Mode == MatchMode::None ? 1 : ScreenPixels()[axis] / m_Design[axis];
}

Vector2 ContentScaler::ScreenSize() const {
  const Vector2 size = ScreenPixels() / m_Factor;
  return {SnapToWhole(size.x), SnapToWhole(size.y)};
}

UIRoot& UIRoot::Instance() { return Stage::Instance().Root(); }

void UIRoot::SetContentScaleFactor(int design_width, int design_height, MatchMode mode) {
  Stage::Instance().Scaler().SetDesignResolution(design_width, design_height, mode);
  ApplyContentScaleFactor();
}

void UIRoot::ApplyContentScaleFactor() {
  const ContentScaler& scaler = Stage::Instance().Scaler();
  SetScale(Vector2(scaler.Factor()));
  SetSize(scaler.ScreenSize());
}

bool UIRoot::CanBeDestroyed() const { return !g_Stage || g_Stage->m_Closing; }

Stage::Stage() : m_Touches(std::make_unique<TouchRouter>(*this)) {}
Stage::~Stage() = default;

Stage& Stage::Instance() {
  static Ref<Stage> stage;
  // Shut-down disposes of the stage; a start after it opens a new one.
  if (!stage) {
    stage = g_Stage = new Stage();
    stage->Open();
  }
  return *stage;
}

Stage* Stage::Existing() { return g_Stage; }

void Stage::Open() {
  SetName("Stage");
  m_Camera = MakeStageCamera();
  m_Batcher = GetSceneObject().AddComponent<Batcher>();
  m_Root = new UIRoot();
  m_Root->SetName("Root");
  AddChild(m_Root);
  FitScreen();
  m_Root->ApplyContentScaleFactor();

  FrameLoop::Hook(FramePhase::Start, Bind(this, &Stage::Update));
  FrameLoop::Hook(FramePhase::PreRender, Bind(this, &Stage::Draw));
  // After the scenes, whose components tidy their screens away as they end.
  FrameLoop::AtShutdown(FrameLoop::Stage::Services, [this] {
    m_Closing = true;
    Dispose();
  });
}

void Stage::FitScreen() {
  SetSize(ScreenPixels());
  const float pixel = 2 * kCameraHalfHeight / Height();
  Transform& transform = GetSceneObject().GetTransform();
  transform.SetLocalScale(Vector3(pixel));
  transform.SetLocalPosition({-Width() / 2 * pixel, kCameraHalfHeight, kStageZ});
}

void Stage::FollowScreen() {
  if (Size() == ScreenPixels()) return;
  FitScreen();
  if (Raise(onResized, this)) return;
  m_Scaler.ApplyChange();
  m_Root->ApplyContentScaleFactor();
}

void Stage::Update() {
  FollowScreen();
  m_Touches->Update();
}

void Stage::Draw() {
  FollowScreen();
  if (!m_Batcher || !(m_NeedsRedraw || m_Batcher->IsStale())) return;
  m_Batcher->Rebuild(*this, m_Scaler.Factor());
  m_NeedsRedraw = false;
}

Vector2 Stage::TouchPosition() const { return m_Touches->Position(); }
bool Stage::IsTouchOnUI() const { return m_Touches->IsOnUI(); }
void Stage::InjectInput(const Vector2& screen_point, bool pressed) { m_Touches->Inject(screen_point, pressed); }
int Stage::BatchCount() const { return m_Batcher ? m_Batcher->Count() : 0; }

Ref<UIObject> Stage::ObjectAt(const Vector2& point, bool for_touch) {
  const Ref<UIObject> hit = HitTest(point, for_touch);
  return hit ? hit : this;
}

bool Stage::IsUIAtScreenPoint(const Vector2& screen_point) {
  return ObjectAt({screen_point.x, Height() - screen_point.y}) != this;
}

void Stage::Dismantle() {
  g_Stage = nullptr;
  UIComponent::Dismantle();
  onResized.Clear();
  onBeforeInput.Clear();
  m_Touches = std::make_unique<TouchRouter>(*this);
}

}  // namespace tarvex::ui
