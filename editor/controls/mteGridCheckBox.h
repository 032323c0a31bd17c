// The editor's check-box cell (control 173): the kit's check box drawn with the two named images of the
// bridge's resource manager, centred in the cell; the value "1" (any case) is checked.
#pragma once

#include <memory>

#include "grid/CGXCheckBoxEx.h"

namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

// The named image of the editor's resource manager; null when the manager or the image is missing.
std::shared_ptr<Gdiplus::Bitmap> mteLoadNamedImage(const CString& name);
// Draws one of two images centred (integer halves) in `rect` over the style's interior; the position is
// taken from the `positioned` image's size. Nothing without a DC; only the interior without images.
void mteDrawCellImage(CDC* pDC, const CRect& rect, const CGXStyle& style, Gdiplus::Bitmap* image,
                      Gdiplus::Bitmap* positioned);

class mteGridCheckBox : public CGXCheckBoxEx {
  DECLARE_GX_CONTROL(mteGridCheckBox)

 public:
  mteGridCheckBox(CGXGridCore* pGrid, UINT nID);

  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPRECT rectItem = nullptr, const CGXStyle* pStyle = nullptr) override;
  // The image's rectangle centred in a cell rectangle; empty without the unchecked image.
  virtual CRect GetImageRect(const CRect& cell) const;

 protected:
  std::shared_ptr<Gdiplus::Bitmap> m_checked;
  std::shared_ptr<Gdiplus::Bitmap> m_unchecked;
};

}  // namespace Weldment
