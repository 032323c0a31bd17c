// What the five defaults pages share: their white background, their drop-down lists of (text, item data)
// entries, selection by item data and by exact text, and the label-and-control rows they are laid out in.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"
#include "ui/ctl/CComboBox.h"
#include "ui/draw/CBrush.h"
#include "ui/draw/WinGdi.h"

class CDC;
class CWnd;

namespace Weldment {

// Entries in the order given, each a text loaded by id and its item data.
void FillDefaultsList(CComboBox& list, HINSTANCE resources, std::initializer_list<std::pair<UINT, int>> entries);
// Selects the entry whose item data is `value`; a list without one keeps its selection.
bool SelectDefaultsItem(CComboBox& list, int value);
// The selected entry's item data, `fallback` without a selection.
int SelectedDefaultsItem(const CComboBox& list, int fallback);
// The first entry whose text is `text` ignoring case, -1 when none.
int FindDefaultsText(const CComboBox& list, const CString& text);

// A label and its control on one row of a page.
struct DefaultsRow {
  int label;
  int control;
};
// Lays the rows out from the page's top: labels from `left`, controls of `controlWidth` (0: to 10 pixels
// before the right edge) after the labels, `rowHeight` high, one row every `pitch` pixels. Pixel values are
// at 96 DPI and scaled to the screen's.
void LayoutDefaultsRows(CWnd& page, const std::vector<DefaultsRow>& rows, int top, int left, int controlWidth,
                        int labelWidth, int rowHeight, int pitch);
int DefaultsPixels(int pixelsAt96);

// The answer to a page's control-colour request: the page's white brush, with transparent text for its
// static controls and check boxes.
HBRUSH DefaultsPageColour(CDC* dc, UINT ctlColor, CBrush& white);

}  // namespace Weldment
