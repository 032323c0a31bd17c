// Lists, rows and colours the defaults pages share.
#include "CostingDefaultsPageSupport.h"

#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"

#include "ui/draw/CDC.h"
#include "ui/mfc/CWnd.h"

namespace Weldment {

void FillDefaultsList(CComboBox& list, HINSTANCE resources, std::initializer_list<std::pair<UINT, int>> entries) {
  for (const auto& [text, data] : entries) {
    const int at = list.AddString(mvuLoadString(resources, text).GetString());
    // AddString reports where the entry landed, or a negative value on failure, so the data goes
    // to the right row. Passing through intptr_t keeps the sign, which lets -1 come back as -1 in
    // SelectDefaultsItem.
    if (at >= 0) list.SetItemData(at, static_cast<DWORD_PTR>(static_cast<intptr_t>(data)));
  }
}

bool SelectDefaultsItem(CComboBox& list, int value) {
  for (int i = 0; i < list.GetCount(); ++i) {
    if (static_cast<int>(static_cast<intptr_t>(list.GetItemData(i))) != value) continue;
    list.SetCurSel(i);
    return true;
  }
  return false;
}

int SelectedDefaultsItem(const CComboBox& list, int fallback) {
  const int at = list.GetCurSel();
  return at < 0 ? fallback : static_cast<int>(static_cast<intptr_t>(list.GetItemData(at)));
}

int FindDefaultsText(const CComboBox& list, const CString& text) {
  for (int i = 0; i < list.GetCount(); ++i) {
    CString entry;
    list.GetLBText(i, entry);
    if (entry.CompareNoCase(text.GetString()) == 0) return i;
  }
  return -1;
}

int DefaultsPixels(int pixelsAt96) { return mvcScaleX(pixelsAt96); }

void LayoutDefaultsRows(CWnd& page, const std::vector<DefaultsRow>& rows, int top, int left, int controlWidth,
                        int labelWidth, int rowHeight, int pitch) {
  if (!page.GetSafeHwnd()) return;
  CRect client;
  page.GetClientRect(&client);
  const int right = client.right - DefaultsPixels(10);
  const int x = client.left + DefaultsPixels(left);
  // Example at 96 DPI with a client width of 400: `right` is 390, and a control width of 150
  // starts controls at 240. With width 0, left 10 and label width 120 they start at 130 and run to
  // 390.
  const int controlLeft = controlWidth > 0 ? right - DefaultsPixels(controlWidth) : x + DefaultsPixels(labelWidth);
  int y = client.top + DefaultsPixels(top);
  for (const DefaultsRow& row : rows) {
    if (CWnd* label = page.GetDlgItem(row.label))
      label->MoveWindow(x, y + DefaultsPixels(3), std::max(0, controlLeft - x - DefaultsPixels(10)),
                        DefaultsPixels(rowHeight - 4));
    if (CWnd* control = page.GetDlgItem(row.control))
      control->MoveWindow(controlLeft, y, std::max(0, right - controlLeft), DefaultsPixels(rowHeight));
    // The row takes its pitch even when its label or control is missing, so the rows below keep
    // their places.
    y += DefaultsPixels(pitch);
  }
}

HBRUSH DefaultsPageColour(CDC* dc, UINT ctlColor, CBrush& white) {
  // The brush is created at the first request and reused. It belongs to the page, which must keep
  // it alive while Windows paints with the returned handle.
  if (!white.GetSafeHandle()) white.CreateSolidBrush(RGB(255, 255, 255));
  if (dc && (ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_BTN || ctlColor == CTLCOLOR_DLG))
    dc->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(white.GetSafeHandle());
}

}  // namespace Weldment
