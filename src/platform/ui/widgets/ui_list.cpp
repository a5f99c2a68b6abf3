/*
 * Stacks children along one axis and slides them under a clipping rectangle. Changes of children,
 * size, layout, gap or scroll position end in Arrange, which limits the scroll and places the
 * children. A touch runs from BeginDrag through Drag to Coast, and both dragging and coasting move
 * the list by way of SetScrollPosition, so the same limits hold for them.
 */
#include "platform/ui/widgets/ui_list.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/ui/package/ui_package.h"

namespace tarvex::ui {
namespace {

// UI units that a finger may stray before it drags instead of clicking.
constexpr float kDragThreshold = 12;
constexpr float kCoastSeconds = 0.6f;
// A finger that has rested this long throws nothing.
constexpr double kRestSeconds = 0.1;

}  // namespace

UIList::UIList() {
  opaque = true;
  SetClip(true);
  onTouchBegin.Add([this](EventContext& context) { BeginDrag(context); });
  onTouchMove.Add([this](EventContext& context) { Drag(context); });
  onTouchEnd.Add([this](EventContext&) { Coast(); });
  onClick.Add([this](EventContext& context) { ClickItem(context); });
}

void UIList::SetItemCount(int count) {
  if (count < 0) throw Error("A list's item count cannot be negative.");
  if (m_Filling) throw Error("A list's item count cannot be set from its own renderer or provider.");
  // While this is set, adding and removing children does not arrange the list; the scope exit
  // arranges once at the end, also after an exception.
  m_Filling = true;
  const ScopeExit done([this] {
    m_Filling = false;
    Arrange();
  });
  while (ChildCount() > count) Children().back()->Dispose();
  m_Made.resize(static_cast<std::size_t>(count));
  for (int index = 0; index < count && !IsDestroyed(); ++index) {
    std::string url = itemProvider ? itemProvider(index).value_or(defaultItem) : defaultItem;
    auto& [item, made_from] = m_Made[static_cast<std::size_t>(index)];
    // A child is kept only if it is the very one made here for this index and its address is the
    // same, so children put in by hand are replaced.
    if (index >= ChildCount() || GetChildAt(index) != item || made_from != url) {
      item = UIPackage::CreateObjectFromUrl(url);
      made_from = std::move(url);
      if (index < ChildCount()) GetChildAt(index)->Dispose();
      AddChildAt(item, index);
    }
    if (itemRenderer) itemRenderer(index, item);
  }
}

void UIList::SetLayout(ListLayout layout) {
  m_Layout = layout;
  Arrange();
}

void UIList::SetGap(float gap) {
  m_Gap = gap;
  Arrange();
}

void UIList::SetScrollPosition(float position) {
  m_Scroll = position;
  Arrange();
}

void UIList::ScrollToItem(int index) {
  const Ref<UIObject> item = GetChildAt(index);
  // With a scroll of 100 and the item's corner now at 250, the target is 350, which Arrange then
  // limits.
  SetScrollPosition(m_Scroll + (item->Position() - item->Pivot() * item->Size())[Axis()]);
}

void UIList::OnChildrenChanged() {
  if (!m_Filling) Arrange();
}

void UIList::Arrange() {
  const int axis = Axis();
  // Starting one gap short leaves gaps only between items: three of 50 with a gap of 10 make 170.
  // A list 100 long then scrolls from 0 to 70.
  float length = -m_Gap;
  for (const Ref<UIObject>& item : Children()) length += item->Visible() ? item->Size()[axis] + m_Gap : 0;
  m_Scroll = m_Scroll > 0 ? std::min(m_Scroll, std::max(length - Size()[axis], 0.0f)) : 0;

  Vector2 corner;
  corner[axis] = -m_Scroll;
  for (const Ref<UIObject>& item : Children()) {
    item->SetPosition(corner + item->Pivot() * item->Size());
    if (item->Visible()) corner[axis] += item->Size()[axis] + m_Gap;
  }
}

void UIList::BeginDrag(EventContext& context) {
  if (m_Coast) m_Coast->Kill();
  m_Finger = GlobalToLocal(context.position)[Axis()];
  m_Dragging = false;
  context.CaptureTouch();
}

void UIList::Drag(EventContext& context) {
  const float finger = GlobalToLocal(context.position)[Axis()];
  const float step = m_Finger - finger;
  // m_Finger stays put until the threshold is reached, so the first step holds the whole distance
  // strayed.
  if (!m_Dragging && std::abs(step) < kDragThreshold) return;
  m_Dragging = true;
  context.CancelClick();
  m_Finger = finger;
  m_Speed = step / std::max(Clock::UnscaledDeltaTime(), 1e-3f);
  m_LastMove = Clock::UnscaledTime();
  SetScrollPosition(m_Scroll + step);
}

// The throw covers a third of speed times duration: 1500 units a second give 1500 * 0.6 / 3 = 300
// units.
void UIList::Coast() {
  if (!std::exchange(m_Dragging, false) || Clock::UnscaledTime() - m_LastMove > kRestSeconds) return;
  // An out-cubic ease starts at three times its mean speed.
  m_Coast = Tween::Value(m_Scroll, m_Scroll + m_Speed * kCoastSeconds / 3, kCoastSeconds,
                         [this](float position) { SetScrollPosition(position); });
  m_Coast->SetEase(Ease::OutCubic)->SetUnscaled(true);
}

void UIList::ClickItem(EventContext& context) {
  // A click on the list's own background climbs past the top and finds no item.
  Ref<UIObject> item = context.initiator;
  while (item && item->Parent() != this) item = item->Parent();
  if (item) Raise(onClickItem, this, std::ranges::find(Children(), item) - Children().begin());
}

void UIList::Dismantle() {
  if (m_Coast) m_Coast->Kill();
  itemProvider = nullptr;
  itemRenderer = nullptr;
  onClickItem.Clear();
  UIComponent::Dismantle();
}

}  // namespace tarvex::ui
