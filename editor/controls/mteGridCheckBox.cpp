// Check-box cells drawn with the editor's named images.
#include "controls/mteGridCheckBox.h"

#include "controls/mteEditorServices.h"
#include "ui/draw/CDC.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

// Draws check-box cells from two named images and reports the image's rectangle as the cell's
// active area. The constructor loads both images once through the shared resource manager, so that
// manager has to be set before a control is made. Drawing and hit area use the same centring on
// the unchecked image, and must stay in step.
IMPLEMENT_GX_CONTROL(mteGridCheckBox, CGXCheckBoxEx)

std::shared_ptr<Gdiplus::Bitmap> mteLoadNamedImage(const CString& name) {
  std::shared_ptr<ResourceManagerInterface> manager = GetResourceManager();
  if (!manager) return nullptr;
  std::shared_ptr<ResourceInterface> resource = manager->GetResource(name);
  auto* image = dynamic_cast<ResourceImageInterface*>(resource.get());
  return image ? image->GetImage() : nullptr;
}

void mteDrawCellImage(CDC* pDC, const CRect& rect, const CGXStyle& style, Gdiplus::Bitmap* image,
                      Gdiplus::Bitmap* positioned) {
  if (!pDC || !pDC->GetSafeHdc()) return;
  // The interior is painted before the image test, so a cell without images still gets its
  // background.
  pDC->FillSolidRect(&rect, style.GetInterior());
  if (!image || !positioned) return;
  const int w = static_cast<int>(positioned->GetWidth());
  const int h = static_cast<int>(positioned->GetHeight());
  // A 13 pixel image in a 20 pixel cell starts (20 - 13) / 2 = 3 pixels from the left.
  const int x = rect.left + (rect.Width() - w) / 2;
  const int y = rect.top + (rect.Height() - h) / 2;
  Gdiplus::Graphics graphics(pDC->GetSafeHdc());
  graphics.DrawImage(image, x, y);
}

mteGridCheckBox::mteGridCheckBox(CGXGridCore* pGrid, UINT nID) : CGXCheckBoxEx(pGrid, nID) {
  m_checked = mteLoadNamedImage(u"CheckBoxChecked");
  m_unchecked = mteLoadNamedImage(u"CheckBoxUnchecked");
}

void mteGridCheckBox::Draw(CDC* pDC, CRect rect, ROWCOL, ROWCOL, const CGXStyle& style, const CGXStyle*) {
  const bool checked = style.GetValue().CompareNoCase(u"1") == 0;
  const bool both = m_checked && m_unchecked;
  // Both states are placed by the unchecked image's size, so the box does not shift when toggled.
  // If either image is missing, neither is drawn.
  mteDrawCellImage(pDC, rect, style, both ? (checked ? m_checked : m_unchecked).get() : nullptr, m_unchecked.get());
}

CRect mteGridCheckBox::GetImageRect(const CRect& cell) const {
  if (!m_unchecked) return CRect(0, 0, 0, 0);
  const int w = static_cast<int>(m_unchecked->GetWidth());
  const int h = static_cast<int>(m_unchecked->GetHeight());
  const int left = cell.left + (cell.Width() - w) / 2;
  const int top = cell.top + (cell.Height() - h) / 2;
  return CRect(left, top, left + w, top + h);
}

CRect mteGridCheckBox::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPRECT rectItem, const CGXStyle* pStyle) {
  // The base class gets null for the output rectangle, so the caller's copy is written once, with
  // the narrowed result.
  const CRect image = GetImageRect(CGXCheckBoxEx::GetCellRect(nRow, nCol, nullptr, pStyle));
  if (rectItem) *rectItem = image;
  return image;
}

}  // namespace Weldment
