// Button cells: a click on the cell asks the grid's OnClickedButtonRowCol (before any change; 0 vetoes)
// and then sets the value. The check box toggles "1" and "0"; the radio button sets " " (an empty value is
// cleared; its choice list is " \n"). Both draw a box or a circle centred in the cell, sized for the DPI.
#pragma once

#include "grid/CGXControl.h"

class PLATFORM_API CGXCheckBoxEx : public CGXControl {
  DECLARE_GX_CONTROL(CGXCheckBoxEx)
 public:
  explicit CGXCheckBoxEx(CGXGridCore* pGrid, UINT nID = 0);
  BOOL LButtonUp(UINT nFlags, CPoint pt, UINT nHitState) override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  // The value a click gives a cell holding `value`.
  virtual CString ClickedValue(const CString& value) const;
  virtual BOOL IsChecked(const CString& value) const;
};

class PLATFORM_API CGXRadioButtonEx : public CGXCheckBoxEx {
  DECLARE_GX_CONTROL(CGXRadioButtonEx)
 public:
  explicit CGXRadioButtonEx(CGXGridCore* pGrid, UINT nID = 0);
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  CString ClickedValue(const CString& value) const override;
  BOOL IsChecked(const CString& value) const override;
};
