/*
 * Scales the UI toolkit's root to the screen, derives the letter-box and the safe width from the
 * result, and manages fonts and mask bars. InitUIToolkit runs the sequence and subscribes to the
 * stage's resize, whose handler runs it again. SetContentScaleFactor has to come before
 * SetSafetyZone, which reads the root's width, and before SetIpadMask, which reads needTop. The
 * bars come from a package loaded through LoadUIList, so they can appear after the call that asked
 * for them.
 */
#include "presentation/ui/ui_manager.h"

#include <cmath>

#include "platform/assets/built_in_resources.h"
#include "platform/core/frame_loop.h"
#include "platform/core/verbose_log.h"
#include "platform/device/device.h"
#include "platform/graphics/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/package/ui_package.h"
#include "platform/ui/stage.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/text_field.h"
#include "presentation/quality/quality_helper.h"
#include "presentation/ui/g_loader_extensions.h"
#include "presentation/ui/scene_camera_manager.h"
#include "script_host/util.h"
#include "script_host/utility/device_info.h"

namespace tarvex::presentation {
namespace {

using ui::FontRegistry;
using ui::UIRoot;

constexpr const char* kMaskPackage = "IpadMask";
constexpr const char* kTopBar = "TopItem";
constexpr const char* kBottomBar = "DownItem";

void PlaceBar(ui::UIObject& bar, const char* name, float y) {
  UIRoot& root = UIRoot::Instance();
  // GetChild looks the bar up by this name, both to avoid a second one and to remove it.
  bar.SetName(name);
  root.AddChild(&bar);
  bar.GetSceneObject().SetName(name);
  bar.SetPosition({0, y});
  bar.SetWidth(root.Width());
}

// The root's top edge is y = 0 and y grows downwards, so a bar 200 units high sits at -200, just
// above the root.
void PlaceTopBar(const Ref<ui::UIObject>& bar) { PlaceBar(*bar, kTopBar, -bar->Height()); }
void PlaceBottomBar(const Ref<ui::UIObject>& bar) { PlaceBar(*bar, kBottomBar, UIRoot::Instance().Height()); }

// A font of the same name counts as the same asset, so SetLanguageFont leaves it in place.
bool IsOtherAsset(const Ref<ui::FontAsset>& present, const ui::FontAsset& wanted) {
  return !present || present->Name() != wanted.Name();
}

}  // namespace

void UIManager::InitUIToolkit() {
  ui::UIObjectFactory::SetLoaderFactory([]() -> Ref<ui::UILoader> { return New<GLoaderExtensions>(); });
  FontRegistry::Register(New<ui::DynamicFont>("BigNumber", BuiltInResources::Load<ui::NativeFont>("Fonts/BigNumber")));
  FontRegistry::SetDefaultFont("SOURCEHANSERIFCN-HEAVY");

  ui::Stage& stage = ui::Stage::Instance();
  stage.GetSceneObject().SetName("UIToolkit");
  stage.Root().GetSceneObject().SetName("UIToolkitRoot");
  ui::UIPackage::unloadsBundles = false;
  SetContentScaleFactor();
  SetSafetyZone();
  // Removing the handler first keeps a second call from subscribing twice, and the clean-up is
  // registered only when there was none to remove.
  if (!stage.onResized.Remove(&onStageSizeChange)) {
    FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] { onStageSizeChangeI = nullptr; });
  }
  stage.onResized.Add(&onStageSizeChange);
  SceneCameraManager::StackStageCamera();
}

void UIManager::SetContentScaleFactor() {
  UIRoot& root = UIRoot::Instance();
  root.ApplyContentScaleFactor();

  const auto width = static_cast<float>(Screen::Width());
  const auto height = static_cast<float>(Screen::Height());
  const float design_width = designResolutionX + 2 * static_cast<float>(GetNotchHeight());
  const float design_tallness = designResolutionY / design_width;
  // In pixels here: 2048 x 1536 without a notch gives (1536 - 0.5625 * 2048) / 2 = 192.
  layerY = height / width > design_tallness ? (height - design_tallness * width) * 0.5f : 0;
  root.SetPosition({0, layerY});

  const bool wider = root.Width() / root.Height() > design_width / designResolutionY;
  root.SetContentScaleFactor(ToInteger(design_width), ToInteger(designResolutionY),
                             wider ? ui::MatchMode::MatchHeight : ui::MatchMode::MatchWidth);

  needTop = false;
  UIScale = 1;
  const float full_height = root.Height();
  if (full_height / root.Width() > design_tallness) {
    // If the same screen, matched by width, measures 1920 x 1440 units, the root is cut to 1080,
    // layerY becomes 180 and UIScale 0.75.
    root.SetHeight(designResolutionY);
    if (std::abs(layerY) > 1) {
      needTop = true;
      layerY = (full_height - designResolutionY) * 0.5f;  // In UI units from here on.
      UIScale = root.Height() / full_height;
    }
  }
  if (std::abs(layerY) < 1) layerY = 0;
  s_ScreenAdaptationOffsetY = layerY;
}

void UIManager::SetSafetyZone() {
  const int notch = GetNotchHeight();
  // A notch of 40 gives 112; without one, a 2400 x 1080 screen gives 200 and a 1920 x 1080 screen
  // 24.
  const int margin = notch >= 3 ? 2 * notch + 32 : Screen::Width() / Screen::Height() >= 2 ? 200 : 24;
  s_SafetyZone = UIRoot::Instance().Width() - static_cast<float>(margin);
}

void UIManager::onStageSizeChange(ui::EventContext& context) {
  // A handler set here replaces the whole sequence below, including the script event.
  if (onStageSizeChangeI) return onStageSizeChangeI(context);
  Verbose("===onStageSizeChange");
  QualityHelper::ReapplyQuality();
  ui::Stage::Instance().Scaler().ApplyChange();
  UIRoot::Instance().ApplyContentScaleFactor();
  context.PreventDefault();
  SetContentScaleFactor();
  SetSafetyZone();
  // Scripts hear of the resize last, so they read the new scale and safety zone.
  host::Util::CallLuaEvent("onStageResized");
}

void UIManager::SetIpadMask() {
  // Giving up both bars first returns their references, so the bars loaded next are placed for the
  // root's present size.
  UnLoadIpadMaskItem(kTopBar);
  UnLoadIpadMaskItem(kBottomBar);
  if (needTop) LoadIpadMask();
}

void UIManager::LoadIpadMask() {
  LoadIpadMaskItem(kTopBar, &PlaceTopBar);
  LoadIpadMaskItem(kBottomBar, &PlaceBottomBar);
}

void UIManager::LoadIpadMaskItem(const std::string& name, Callback<void(const Ref<ui::UIObject>&)> call_back) {
  if (UIRoot::Instance().GetChild(name)) return;
  LoadUIList({kMaskPackage}, [name, call_back = std::move(call_back)] {
    // needTop can change during the load; the reference this request took then has to go back.
    if (!needTop) return UnLoadIpadMaskItem(name);
    // An earlier request that waited for the same load may have made the bar.
    if (!UIRoot::Instance().GetChild(name)) call_back(CreateObject(kMaskPackage, name));
  });
}

void UIManager::UnLoadIpadMaskItem(const std::string& name) {
  // The bar goes before its package's reference, which may be the last one.
  DestroyImmediate(UIRoot::Instance().GetChild(name));
  UnLoadUI(kMaskPackage);
}

void UIManager::SetLanguage(std::string new_language, int language_index, const Action& call_back) {
  ui::TextField::SetDynamicLetterSpacing(new_language == "CN");
  ui::TextField::SetLineMayStartWithBlank(new_language == "CN");
  language = std::move(new_language);
  languageIndex = language_index;
  if (call_back) call_back();
}

void UIManager::SetLanguageFont(std::string_view font_res_name, std::string_view replace_font_name) {
  const auto resource = BuiltInResources::Load<ui::FontAsset>(fmt::format("Fonts/{}", font_res_name));
  const Ref<ui::UIFont> registered = FontRegistry::Find(replace_font_name);

  if (const auto native = resource.As<ui::NativeFont>()) {
    // A registered font of the other kind gives null here and is left as it is.
    const auto font = registered.As<ui::DynamicFont>();
    if (!registered) FontRegistry::Register(New<ui::DynamicFont>("Source Han Sans CN", native));
    if (font && IsOtherAsset(font->GetNativeFont(), *native)) font->SetNativeFont(native);
  } else if (const auto asset = resource.As<ui::DistanceFieldFontAsset>()) {
    const auto font = registered.As<ui::DistanceFieldFont>();
    if (!registered) FontRegistry::Register(New<ui::DistanceFieldFont>(std::string(replace_font_name), asset));
    if (font && IsOtherAsset(font->GetFontAsset(), *asset)) font->SetFontAsset(asset);
  }
}

void UIManager::SetUIMultiTouchEnabled(std::string_view, bool enabled) {
  ui::Stage::Instance().multiTouchEnabled = enabled;
}

// Elsewhere the notch counts as 0, so the design width stays at designResolutionX.
int UIManager::GetNotchHeight() { return Device::IsAndroid() ? host::DeviceInfo::GetNotchHeight() : 0; }
bool UIManager::IsNotchScreen() { return host::DeviceInfo::IsNotchScreen(); }

}  // namespace tarvex::presentation
