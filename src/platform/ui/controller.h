#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/event_context.h"

namespace tarvex::ui {

// A component's set of pages, of which one is selected. The page decides which children show, and how they look.
class Controller final : public Object {
 public:
  // Page 0, which must be there, is selected.
  Controller(std::string name, std::vector<std::string> pages);

  int PageCount() const { return static_cast<int>(m_Pages.size()); }
  // -1 for an unknown name.
  int PageIndex(std::string_view page) const;

  // The setters throw for a page that is not there.
  int SelectedIndex() const { return m_Selected; }
  void SetSelectedIndex(int index);
  const std::string& SelectedPage() const { return m_Pages.at(static_cast<std::size_t>(m_Selected)); }
  void SetSelectedPage(std::string_view page);

  // `child` shows only while one of these pages is selected, whatever its own Visible says.
  void ShowOnlyOn(const Ref<UIObject>& child, std::vector<int> pages);
  // `apply` runs now and after each change, before onChanged.
  void Drive(Callback<void(int page)> apply);

  // Its data is the new index.
  UIEvent onChanged;

 private:
  void Dismantle() override;

  std::vector<std::string> m_Pages;
  Event<int> m_Driven;
  int m_Selected = 0;
};

}  // namespace tarvex::ui
