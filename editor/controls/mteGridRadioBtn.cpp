// Radio cells drawn with the editor's named images.
#include "controls/mteGridRadioBtn.h"

#include "controls/mteGridCheckBox.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

// Loads one image per state when the control is built and picks between them from the cell's text
// on each draw. The cell rectangle it reports is the image's area, not the whole cell.
IMPLEMENT_GX_CONTROL(mteGridRadioBtn, CGXRadioButtonEx)

mteGridRadioBtn::mteGridRadioBtn(CGXGridCore* pGrid, UINT nID) : CGXRadioButtonEx(pGrid, nID) {
  m_checked = mteLoadNamedImage(u"RadioBtnChecked");
  m_unchecked = mteLoadNamedImage(u"RadioBtnUnChecked");
}

void mteGridRadioBtn::Draw(CDC* pDC, CRect rect, ROWCOL, ROWCOL, const CGXStyle& style, const CGXStyle*) {
  const bool marked = style.GetValue().CompareNoCase(u" ") == 0;
  // Both states pass null as the chosen image unless both bitmaps loaded.
  const bool both = m_checked && m_unchecked;
  mteDrawCellImage(pDC, rect, style, both ? (marked ? m_checked : m_unchecked).get() : nullptr, m_unchecked.get());
}

CRect mteGridRadioBtn::GetImageRect(const CRect& cell) const {
  if (!m_unchecked) return CRect(0, 0, 0, 0);
  const int w = static_cast<int>(m_unchecked->GetWidth());
  const int h = static_cast<int>(m_unchecked->GetHeight());
  // In a cell from 0 to 100, an image 16 wide gives 42 - 8 = 34, so the area spans 34 to 50.
  const int left = cell.left + (cell.Width() - w) / 2 - w / 2;
  const int top = cell.top + (cell.Height() - h) / 2;
  return CRect(left, top, left + w, top + h);
}

CRect mteGridRadioBtn::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPRECT rectItem, const CGXStyle* pStyle) {
  const CRect image = GetImageRect(CGXRadioButtonEx::GetCellRect(nRow, nCol, nullptr, pStyle));
  if (rectItem) *rectItem = image;
  return image;
}

}  // namespace Weldment
