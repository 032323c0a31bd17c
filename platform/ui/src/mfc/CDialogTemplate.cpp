// CDialogTemplate: reading and changing a layout's font.
#include "ui/mfc/CDialogTemplate.h"

#include "ui/res/ResourceDefs.h"

// Reads and changes the font of the layout the object points to, directly in that layout, so a
// change takes effect only in dialogs created from it afterwards; both methods fail without a
// layout.
BOOL CDialogTemplate::SetFont(LPCWSTR lpFaceName, WORD nFontSize) {
  if (!m_pLayout || !lpFaceName) return FALSE;
  m_pLayout->style |= DS_SETFONT;
  m_pLayout->font.face = lpFaceName;
  m_pLayout->font.pointSize = nFontSize;
  return TRUE;
}

BOOL CDialogTemplate::GetFont(CString& strFaceName, WORD& nFontSize) const {
  if (!m_pLayout || !m_pLayout->HasFont()) return FALSE;
  strFaceName = m_pLayout->font.face;
  nFontSize = m_pLayout->font.pointSize;
  return TRUE;
}
