// One control of a dialog layout as the rescaling reads it: class, identifier, style, title and rectangle.
#pragma once

#include "base/CString.h"
#include "base/Geometry.h"
#include "base/WinTypes.h"
#include "ui/res/DialogLayout.h"

class DPIDlgItem_c {
 public:
  // Reads the item; `extended` says whether it comes from an extended layout.
  DPIDlgItem_c(const mrv::res::DialogItem& item, bool extended);
  virtual ~DPIDlgItem_c() = default;
  DPIDlgItem_c(const DPIDlgItem_c&) = delete;
  DPIDlgItem_c& operator=(const DPIDlgItem_c&) = delete;

  BYTE m_bClassIsName = 0;
  BYTE m_bTitleIsName = 0;
  // Windows matches controls by the low 16 bits of their identifier.
  WORD m_wId = 0;
  CString m_strClass;
  WORD m_wClass = 0;
  DWORD m_dwStyle = 0;
  CString m_strTitle;
  WORD m_wTitle = 0;
  int m_bExtended = 0;
  // Dialog units: right = x + cx, bottom = y + cy.
  CRect m_rcItem;
  // The item of the layout it was read from, owned by that layout.
  const mrv::res::DialogItem* m_pData = nullptr;
};
