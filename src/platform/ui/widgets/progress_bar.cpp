/*
 * Turns value and maximum into a bar width and a percentage, again after each setter call and each
 * resize.
 */
#include "platform/ui/widgets/progress_bar.h"

#include <fmt/core.h>

#include "platform/ui/text/text_field.h"

namespace tarvex::ui {

void ProgressBar::SetValue(float value) {
  m_Value = value;
  ShowValue();
}

void ProgressBar::SetMax(float max) {
  m_Max = max;
  ShowValue();
}

void ProgressBar::OnConstructed() {
  m_Bar = GetChild("bar");
  if (m_Bar) m_Margin = Width() - m_Bar->Width();
  ShowValue();
}

void ProgressBar::ShowValue() {
  // The division may run with a maximum of 0; the next line then discards the ratio. With width
  // 200, margin 10 and 50 of 100, the bar becomes 95 wide.
  const float ratio = m_Value / m_Max;
  const float share = m_Max > 0 && ratio > 0 ? Clamp01(ratio) : 0;
  if (m_Bar) m_Bar->SetWidth((Width() - m_Margin) * share);
  // The small addition keeps a share that rounding left just under a whole percent from losing 1.
  if (const auto title = GetChild("title").As<TextField>())
    title->SetText(fmt::format("{}%", FloorToInt(share * 100 + 1e-3f)));
}

}  // namespace tarvex::ui
