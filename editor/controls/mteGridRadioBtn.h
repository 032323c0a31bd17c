// The editor's radio cell (control 131): marks the one selected row of an operation grid. A single blank
// is the marked value, drawn with "RadioBtnChecked"; anything else shows "RadioBtnUnChecked".
#pragma once

#include <memory>

#include "grid/CGXCheckBoxEx.h"

namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

class mteGridRadioBtn : public CGXRadioButtonEx {
  DECLARE_GX_CONTROL(mteGridRadioBtn)

 public:
  mteGridRadioBtn(CGXGridCore* pGrid, UINT nID);

  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPRECT rectItem = nullptr, const CGXStyle* pStyle = nullptr) override;
  // The active area: half an image further left than the drawn image; empty without the unchecked image.
  virtual CRect GetImageRect(const CRect& cell) const;

 protected:
  std::shared_ptr<Gdiplus::Bitmap> m_checked;
  std::shared_ptr<Gdiplus::Bitmap> m_unchecked;
};

}  // namespace Weldment
