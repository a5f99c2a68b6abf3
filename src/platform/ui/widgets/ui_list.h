#pragma once

#include <string>
#include <vector>

#include "platform/ui/ui_component.h"

namespace tarvex::ui {

enum class ListLayout { Column, Row };

// Lines its children up, cuts them off at its rectangle, and scrolls when it is dragged.
class UIList final : public UIComponent {
 public:
  UIList();

  // Makes the children match `count`, keeping those whose address is unchanged, and renders each.
  void SetItemCount(int count);

  ListLayout Layout() const { return m_Layout; }
  void SetLayout(ListLayout layout);
  float Gap() const { return m_Gap; }
  void SetGap(float gap);

  // From 0 to the length of the items that does not fit.
  float ScrollPosition() const { return m_Scroll; }
  void SetScrollPosition(float position);
  void ScrollToItem(int index);

  // The address of the items' component, unless the provider answers one for an index.
  std::string defaultItem;
  Callback<std::optional<std::string>(int index)> itemProvider;
  Callback<void(int index, const Ref<UIObject>& item)> itemRenderer;
  // Its data is the item's index.
  UIEvent onClickItem;

 private:
  int Axis() const { return m_Layout == ListLayout::Column ? 1 : 0; }
  void Arrange();
  void BeginDrag(EventContext& context);
  void Drag(EventContext& context);
  void Coast();
  void ClickItem(EventContext& context);
  void OnResized(const Vector2&) override { Arrange(); }
  void OnChildrenChanged() override;
  void Dismantle() override;

  // What SetItemCount made each child from.
  std::vector<std::pair<Ref<UIObject>, std::string>> m_Made;
  TweenHandle m_Coast;
  ListLayout m_Layout = ListLayout::Column;
  float m_Gap = 0;
  float m_Scroll = 0;
  float m_Finger = 0;
  float m_Speed = 0;
  double m_LastMove = 0;
  bool m_Dragging = false;
  bool m_Filling = false;
};

}  // namespace tarvex::ui
