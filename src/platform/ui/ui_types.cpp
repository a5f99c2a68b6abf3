/*
 * Describes the UI types to the type registry under names that start with "Engine.".
 * RegisterUITypes is the entry point and runs one helper for each group: events and gestures, the
 * base object, components, the stage, and packages. Each description ties a name to a member's
 * address, so calls made through it run the same C++ setters and checks as direct ones. The names
 * are plain strings: renaming a C++ member does not change them.
 */
#include "platform/assets/asset_bundle.h"
#include "platform/graphics/components/camera.h"
#include "platform/reflection/describe.h"
#include "platform/ui/gestures.h"
#include "platform/ui/package/ui_package.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/stage.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_timers.h"
#include "platform/ui/widgets/ui_loader.h"

namespace tarvex::ui {
namespace {

// EventContext and UITimers are described without a base, while the gestures build on Object
// through Gesture.
void DescribeEvents(TypeRegistry& types) {
  // CaptureTouch gets its default argument spelled out, because a pointer to a member function
  // does not carry C++ default arguments.
  types.Class<EventContext>("Engine.EventContext")
      .Property("Sender", &EventContext::sender)
      .Property("Initiator", &EventContext::initiator)
      .Property("Data", &EventContext::data)
      .Property("Position", &EventContext::position)
      .Property("TouchId", &EventContext::touchId)
      .Method("StopPropagation", &EventContext::StopPropagation)
      .Method("PreventDefault", &EventContext::PreventDefault)
      .Method("CaptureTouch", &EventContext::CaptureTouch, Default(Any{}))
      .Method("CancelClick", &EventContext::CancelClick);

  // The base has no constructor here; the two gestures below have one, which takes a UI object.
  types.Class<Gesture, Object>("Engine.Gesture").Event("OnAction", &Gesture::onAction);
  types.Class<LongPressGesture, Gesture>("Engine.LongPressGesture")
      .Constructor<Ref<UIObject>>()
      .Property("Seconds", &LongPressGesture::seconds)
      .Property("Radius", &LongPressGesture::radius);
  types.Class<SwipeGesture, Gesture>("Engine.SwipeGesture")
      .Constructor<Ref<UIObject>>()
      .Property("Distance", &SwipeGesture::distance);

  // Remove and Exists compare callbacks for equality, so a caller has to pass one equal to the one
  // it added.
  types.Class<UITimers>("Engine.UITimers")
      .StaticMethod("Add", &UITimers::Add)
      .StaticMethod("Remove", &UITimers::Remove)
      .StaticMethod("Exists", &UITimers::Exists);
}

void DescribeObject(TypeRegistry& types) {
  // Each enumerator is listed by hand, and nothing ties this list to the enum: a new one stays
  // without a name until it is added here.
  types.Enum<Anchor>(
      "Engine.Anchor",
      {{"Start", Anchor::Start}, {"Center", Anchor::Center}, {"End", Anchor::End}, {"Stretch", Anchor::Stretch}});
  types.Enum<Align>("Engine.Align", {{"Start", Align::Start}, {"Center", Align::Center}, {"End", Align::End}});

  // No constructor is described, though the C++ class has a public one. X, Y, Width and Height are
  // views of Position and Size: setting X to 5 calls SetPosition with the present Y. Setters keep
  // their limits, so an Alpha of 1.5 becomes 1 and a negative Width becomes 0. Reading SceneObject
  // is not passive, as the first read makes the scene object and those of its ancestors.
  types.Class<UIObject, Object>("Engine.UIObject")
      .Property("Position", &UIObject::Position, &UIObject::SetPosition)
      .Property("X", &UIObject::X, &UIObject::SetX)
      .Property("Y", &UIObject::Y, &UIObject::SetY)
      .Property("Offset", &UIObject::Offset, &UIObject::SetOffset)
      .Property("Size", &UIObject::Size, &UIObject::SetSize)
      .Property("Width", &UIObject::Width, &UIObject::SetWidth)
      .Property("Height", &UIObject::Height, &UIObject::SetHeight)
      .Property("Pivot", &UIObject::Pivot, &UIObject::SetPivot)
      .Property("Scale", &UIObject::Scale, &UIObject::SetScale)
      .Property("Rotation", &UIObject::Rotation, &UIObject::SetRotation)
      .Property("Alpha", &UIObject::Alpha, &UIObject::SetAlpha)
      .Property("Visible", &UIObject::Visible, &UIObject::SetVisible)
      .Property("Touchable", &UIObject::Touchable, &UIObject::SetTouchable)
      .Property("AnchorX", &UIObject::anchorX)
      .Property("AnchorY", &UIObject::anchorY)
      .Property("Data", &UIObject::data)
      .Property("IsShown", &UIObject::IsShown)
      .Property("IsOnStage", &UIObject::IsOnStage)
      .Property("Parent", &UIObject::Parent)
      .Property("Children", &UIObject::Children)
      .Property("SceneObject", &UIObject::GetSceneObject)
      .Method("Center", &UIObject::Center)
      .Method("RemoveFromParent", &UIObject::RemoveFromParent)
      .Method("Dispose", &UIObject::Dispose)
      .Method("LocalToGlobal", &UIObject::LocalToGlobal)
      .Method("GlobalToLocal", &UIObject::GlobalToLocal)
      .Event("OnTouchBegin", &UIObject::onTouchBegin)
      .Event("OnTouchMove", &UIObject::onTouchMove)
      .Event("OnTouchEnd", &UIObject::onTouchEnd)
      .Event("OnClick", &UIObject::onClick);
}

void DescribeComponent(TypeRegistry& types) {
  // UIObject is named as the base, so its members are not repeated. The `false` for RemoveChild
  // and RemoveChildren repeats the default of `dispose` in the header, and the two have to be
  // changed together. RequireChild is a template and has no single address to give.
  types.Class<UIComponent, UIObject>("Engine.UIComponent")
      .Constructor<>()
      .Property("Clip", &UIComponent::Clip, &UIComponent::SetClip)
      .Property("Opaque", &UIComponent::opaque)
      .Property("ChildCount", &UIComponent::ChildCount)
      .Method("AddChild", &UIComponent::AddChild)
      .Method("AddChildAt", &UIComponent::AddChildAt)
      .Method("RemoveChild", &UIComponent::RemoveChild, Default(false))
      .Method("RemoveChildren", &UIComponent::RemoveChildren, Default(false))
      .Method("GetChild", &UIComponent::GetChild)
      .Method("GetChildAt", &UIComponent::GetChildAt)
      .Method("GetController", &UIComponent::GetController)
      .Method("GetTransition", &UIComponent::GetTransition);

  // The described name has a "UI" that the C++ name lacks, here and for Transition below. Neither
  // has a constructor described; GetController and GetTransition above hand them out.
  types.Class<Controller, Object>("Engine.UIController")
      .Property("PageCount", &Controller::PageCount)
      .Property("SelectedIndex", &Controller::SelectedIndex, &Controller::SetSelectedIndex)
      .Property("SelectedPage", &Controller::SelectedPage, &Controller::SetSelectedPage)
      .Event("OnChanged", &Controller::onChanged);

  // Play and PlayReverse have three optional arguments each, with defaults given in parameter
  // order.
  types.Class<Transition, Object>("Engine.UITransition")
      .Property("IsPlaying", &Transition::IsPlaying)
      .Property("Duration", &Transition::Duration)
      .Method("Play", &Transition::Play, Default(Any{}), Default(1), Default(0))
      .Method("PlayReverse", &Transition::PlayReverse, Default(Any{}), Default(1), Default(0))
      .Method("Stop", &Transition::Stop, Default(false));

  // The base is Component, not UIObject: a panel belongs to a scene object and only its View is
  // part of the display tree. Reading View can build the component, and throws when the package
  // lacks it.
  types.Class<UIPanel, Component>("Engine.UIPanel")
      .Field("packageName", &UIPanel::packageName)
      .Field("componentName", &UIPanel::componentName)
      .Field("fitWidthAndCenter", &UIPanel::fitWidthAndCenter)
      .Property("View", &UIPanel::View);
}

void DescribeStage(TypeRegistry& types) {
  types.Enum<MatchMode>(
      "Engine.MatchMode",
      {{"None", MatchMode::None}, {"MatchWidth", MatchMode::MatchWidth}, {"MatchHeight", MatchMode::MatchHeight}});

  // Both UIRoot and Stage are reached through a static Instance and have no constructor described.
  types.Class<UIRoot, UIComponent>("Engine.UIRoot")
      .StaticProperty("Instance", &UIRoot::Instance)
      .Method("SetContentScaleFactor", &UIRoot::SetContentScaleFactor)
      .Method("ApplyContentScaleFactor", &UIRoot::ApplyContentScaleFactor);

  // OnResized here is the public event onResized, not the protected virtual method of the same
  // name in UIObject.
  types.Class<Stage, UIComponent>("Engine.Stage")
      .StaticProperty("Instance", &Stage::Instance)
      .Property("Camera", &Stage::GetCamera)
      .Property("TouchPosition", &Stage::TouchPosition)
      .Property("IsTouchOnUI", &Stage::IsTouchOnUI)
      .Property("BatchCount", &Stage::BatchCount)
      .Property("MultiTouchEnabled", &Stage::multiTouchEnabled)
      .Method("ObjectAt", &Stage::ObjectAt, Default(true))
      .Method("InjectInput", &Stage::InjectInput)
      .Event("OnResized", &Stage::onResized)
      .Event("OnBeforeInput", &Stage::onBeforeInput);
}

void DescribePackages(TypeRegistry& types) {
  // AddPackage is described twice under one name, once for a path and once for a bundle. Each
  // lambda fixes the parameter type, where the bare address of an overloaded function would be
  // ambiguous.
  types.Class<UIPackage, Object>("Engine.UIPackage")
      .StaticMethod("AddPackage", [](std::string_view path) { return UIPackage::AddPackage(path); })
      .StaticMethod("AddPackage", [](const Ref<AssetBundle>& bundle) { return UIPackage::AddPackage(bundle); })
      .StaticMethod("RemovePackage", &UIPackage::RemovePackage)
      .StaticMethod("Find", &UIPackage::Find)
      .StaticMethod("CreateObject", &UIPackage::CreateObject)
      .StaticMethod("CreateObjectFromUrl", &UIPackage::CreateObjectFromUrl)
      .StaticMethod("GetPicture", &UIPackage::GetPicture);

  types.Class<UIObjectFactory>("Engine.UIObjectFactory")
      .StaticMethod("NewLoader", &UIObjectFactory::NewLoader)
      .StaticMethod("SetExtension", &UIObjectFactory::SetExtension);
}

}  // namespace

// Base types come before those derived from them: UIObject, then UIComponent, then UIRoot and
// Stage, with the widgets last. This holds for bases only, since DescribeEvents already uses
// UIObject as a constructor argument before DescribeObject has run.
void RegisterUITypes(TypeRegistry& types) {
  // Passed as a function instead of being called like the helpers below, which leaves the call to
  // the registry.
  types.Include(&RegisterTweenTypes);
  DescribeEvents(types);
  DescribeObject(types);
  DescribeComponent(types);
  DescribeStage(types);
  DescribePackages(types);
  RegisterWidgetTypes(types);
}

}  // namespace tarvex::ui
