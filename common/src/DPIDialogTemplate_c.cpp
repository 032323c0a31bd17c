// A dialog layout read from the resources for rescaling.
#include "DPIDialogTemplate_c.h"

#include "ui/res/ModuleState.h"
#include "ui/res/ResourceDefs.h"
#include "ui/res/Resources.h"

// Finds a dialog resource and, when asked to parse, copies its header into fields and its controls
// into a list of owned items. GetFirstItem and GetNextItem walk that list through one shared
// cursor, so two walks cannot overlap.
DPIDialogTemplate_c::DPIDialogTemplate_c(UINT templateId, int parse) {
  LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(templateId));
  m_pData = mrv::res::GetDialogLayout(AfxFindResourceHandle(name, RT_DIALOG), name);
  if (parse) Parse();
}

void DPIDialogTemplate_c::Parse() {
  m_listItems.clear();
  // Clearing the list invalidates the cursor; at the end position it makes GetNextItem return null
  // when no layout was found.
  m_itCurrent = m_listItems.end();
  m_bParsed = 1;
  if (!m_pData) return;
  const mrv::res::DialogLayout& layout = *m_pData;
  m_iWidth = m_iCx = layout.cx;
  m_iHeight = m_iCy = layout.cy;
  m_iX = layout.x;
  m_iY = layout.y;
  m_dwStyle = layout.style;
  m_dwExStyle = layout.exStyle;
  m_bHasMenu = layout.hasMenu ? 1 : 0;
  for (const mrv::res::DialogItem& item : layout.items)
    m_listItems.push_back(std::make_unique<DPIDlgItem_c>(item, layout.extended));
  m_itCurrent = m_listItems.begin();
}

DPIDlgItem_c* DPIDialogTemplate_c::GetFirstItem() {
  m_itCurrent = m_listItems.begin();
  return m_itCurrent == m_listItems.end() ? nullptr : m_itCurrent->get();
}

DPIDlgItem_c* DPIDialogTemplate_c::GetNextItem() {
  // Stepping past the end is undefined, so the cursor stays there and further calls keep returning
  // null.
  if (m_itCurrent == m_listItems.end()) return nullptr;
  ++m_itCurrent;
  return m_itCurrent == m_listItems.end() ? nullptr : m_itCurrent->get();
}
