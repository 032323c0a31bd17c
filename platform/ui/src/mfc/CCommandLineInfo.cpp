// The default reading of command-line arguments.
#include "ui/mfc/CCommandLineInfo.h"


// Handles one argument per call: a known switch, matched without regard to case, sets mode fields,
// an unknown switch is ignored, and only the first non-empty plain argument becomes the file to
// open.
void CCommandLineInfo::ParseParam(const char16_t* pszParam, BOOL bFlag, BOOL) {
  CString param(pszParam);
  if (bFlag) {
    if (param.CompareNoCase(u"nologo") == 0) m_bShowSplash = FALSE;
    else if (param.CompareNoCase(u"Embedding") == 0) { m_bRunEmbedded = TRUE; m_bShowSplash = FALSE; }
    else if (param.CompareNoCase(u"Automation") == 0) { m_bRunAutomated = TRUE; m_bShowSplash = FALSE; }
    return;
  }
  if (m_strFileName.IsEmpty()) {
    m_strFileName = param;
    m_nShellCommand = FileOpen;
  }
}
