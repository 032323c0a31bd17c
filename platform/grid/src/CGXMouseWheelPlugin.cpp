// The plug-in that sees a grid window's messages first.
#include "grid/CGXMouseWheelPlugin.h"

#include "grid/CGXGridWnd.h"
#include "ui/mfc/MessageMap.h"

IMPLEMENT_DYNAMIC(CGXMouseWheelPlugin, CWnd)

BEGIN_MESSAGE_MAP(CGXMouseWheelPlugin, CWnd)
END_MESSAGE_MAP()

CGXMouseWheelPlugin::CGXMouseWheelPlugin() = default;

CGXMouseWheelPlugin::~CGXMouseWheelPlugin() { UnPlug(); }

void CGXMouseWheelPlugin::PlugIn(CGXGridWnd* pGrid) {
  UnPlug();
  if (!pGrid) return;
  if (pGrid->m_pPlugin) pGrid->m_pPlugin->UnPlug();
  m_pGrid = pGrid;
  pGrid->m_pPlugin = this;
}

void CGXMouseWheelPlugin::UnPlug() {
  if (m_pGrid && m_pGrid->m_pPlugin == this) m_pGrid->m_pPlugin = nullptr;
  m_pGrid = nullptr;
}

BOOL CGXMouseWheelPlugin::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND || message == WM_NOTIFY) return FALSE;
  // Only entries of derived plug-ins' maps take a message: the class layer's own stay out of it.
  const AFX_MSGMAP* own = GetThisMessageMap();
  for (const AFX_MSGMAP* map = GetMessageMap(); map && map != own;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    const AFX_MSGMAP alone{nullptr, map->lpEntries};
    if (mrv::mfc::FindMessageEntry(&alone, message)) return OnWndMsg(message, wParam, lParam, pResult);
  }
  return FALSE;
}
