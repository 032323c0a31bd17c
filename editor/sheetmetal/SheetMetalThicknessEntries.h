// What the sheet-metal pages with a thickness filter share: the template's gauges or thicknesses as
// filter entries, each with its id as item data.
#pragma once

#include <tuple>

#include "SheetMetalTemplateInterface.h"
#include "controls/mteFilterCombobox.h"

namespace Weldment::SheetMetal {

// Appends the gauges (`gauges`) or else the thicknesses, the latter written by `thicknessText(value)`.
template <class ThicknessText>
void AppendThicknessEntries(mteFilterCombobox& combo, SheetMetalTemplateInterface& t, bool gauges,
                            ThicknessText&& thicknessText) {
  auto add = [&combo](const CString& text, int32_t id) {
    const int index = combo.AddString(text.GetString());
    if (index >= 0) combo.SetItemData(index, static_cast<DWORD_PTR>(id));
  };
  if (gauges) {
    if (auto reader = t.GetGauges())
      while (auto gauge = reader->GetNext()) add(std::get<1>(*gauge), std::get<0>(*gauge));
  } else {
    if (auto reader = t.GetThicknesses())
      while (auto thickness = reader->GetNext()) add(thicknessText(std::get<1>(*thickness)), std::get<0>(*thickness));
  }
}

}  // namespace Weldment::SheetMetal
