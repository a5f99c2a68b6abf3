/*
 * Keeps one page of a named set selected and tells its followers of each change. Both setters end
 * in SetSelectedIndex, which stores the index, runs the callbacks added through Drive and then
 * raises onChanged. Selecting the current page again does nothing. Drive also runs a callback at
 * once, so a follower matches the selection from the start.
 */
#include "platform/ui/controller.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/ui/ui_object.h"

namespace tarvex::ui {

Controller::Controller(std::string name, std::vector<std::string> pages) : m_Pages(std::move(pages)) {
  SetName(std::move(name));
}

int Controller::PageIndex(std::string_view page) const {
  const auto found = std::ranges::find(m_Pages, page);
  return found == m_Pages.end() ? -1 : static_cast<int>(found - m_Pages.begin());
}

void Controller::SetSelectedIndex(int index) {
  if (index < 0 || index >= PageCount())
    throw Error(fmt::format("The controller \"{}\" has no page {}.", Name(), index));
  if (std::exchange(m_Selected, index) == index) return;
  m_Driven(index);
  Raise(onChanged, {}, index);
}

void Controller::SetSelectedPage(std::string_view page) {
  const int index = PageIndex(page);
  if (index < 0) throw Error(fmt::format("The controller \"{}\" has no page \"{}\".", Name(), page));
  SetSelectedIndex(index);
}

void Controller::ShowOnlyOn(const Ref<UIObject>& child, std::vector<int> pages) {
  Drive([child, pages = std::move(pages), hiding = false](int page) mutable {
    const bool hide = std::ranges::find(pages, page) == pages.end();
    if (!child || std::exchange(hiding, hide) == hide) return;
    // A count, not a flag, since several calls may hide the same child. `hiding` lets each call
    // add at most 1 and take back only what it added.
    child->m_HidingPages += hide ? 1 : -1;
    child->PoseChanged();
  });
}

void Controller::Drive(Callback<void(int)> apply) {
  apply(m_Selected);
  m_Driven.Add(std::move(apply));
}

void Controller::Dismantle() {
  m_Driven.Clear();
  onChanged.Clear();
}

}  // namespace tarvex::ui
