// A dialog template as a property sheet's pre-create callback sees it: an editable view of a layout.
#pragma once

#include "base/CString.h"
#include "ui/res/DialogLayout.h"

class PLATFORM_API CDialogTemplate {
 public:
  explicit CDialogTemplate(mrv::res::DialogLayout* pLayout) : m_pLayout(pLayout) {}
  BOOL SetFont(LPCWSTR lpFaceName, WORD nFontSize);
  BOOL GetFont(CString& strFaceName, WORD& nFontSize) const;

 private:
  mrv::res::DialogLayout* m_pLayout;
};

