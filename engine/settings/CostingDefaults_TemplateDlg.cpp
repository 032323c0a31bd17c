// The defaults page of the costing templates.
#include "CostingDefaults_TemplateDlg.h"

#include <list>

#include "CostingDefaultsPageSupport.h"
#include "EngineAccessors.h"
#include "WeldmentPrj.h"
#include "mvuPathHelpers.h"

#include "base/Path.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

// Offers the project's template files in four lists and keeps the full path chosen for each kind.
// OnInitDialog stores the paths in m_paths and puts only titles in the lists; the item data leads
// SelectTemplate and OnListChanged from an entry back to its path. Opening the page sets each
// value to the first file found, so a stored default has to be given through SelectTemplate after
// the window exists.
BEGIN_MESSAGE_MAP(CostingDefaults_TemplateDlg, CPropertyPage)
ON_WM_SIZE()
ON_WM_CTLCOLOR()
ON_CONTROL_RANGE(CBN_SELCHANGE, 3205, 3207, &CostingDefaults_TemplateDlg::OnListChanged)
ON_CONTROL_RANGE(CBN_SELCHANGE, 3502, 3502, &CostingDefaults_TemplateDlg::OnListChanged)
END_MESSAGE_MAP()

CostingDefaults_TemplateDlg::CostingDefaults_TemplateDlg(HINSTANCE resources)
    : CPropertyPage(kTemplateId), m_resources(resources) {}

CString& CostingDefaults_TemplateDlg::ValueOf(Kind kind) {
  // The order has to follow Kind, which is the index.
  CString* values[KindCount] = {&m_machiningTemplate, &m_sheetMetalTemplate, &m_multiBodyTemplate,
                                &m_assemblyTemplate};
  return *values[kind];
}

void CostingDefaults_TemplateDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  for (int kind = 0; kind < KindCount; ++kind) DDX_Control(pDX, kLists[kind], m_lists[kind]);
}

BOOL CostingDefaults_TemplateDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  DefaultsPageColour(nullptr, CTLCOLOR_DLG, m_white);
  WeldmentPrj* project = GetWeldmentPrj();
  // Without a project the loop does not run, and the lists and paths stay as they were.
  for (int kind = 0; project && kind < KindCount; ++kind) {
    std::list<CString> files;
    project->GetTemplateFiles(kExtensions[kind], files);
    // A kind without files keeps the value it had.
    if (files.empty()) continue;
    CComboBox& list = m_lists[kind];
    list.ResetContent();
    m_paths[kind].assign(files.begin(), files.end());
    for (size_t i = 0; i < m_paths[kind].size(); ++i) {
      // InsertString does not sort, even in a list with the sort style, so appending keeps the
      // entries in the order of m_paths and entry 0 is the front path.
      const int at = list.InsertString(list.GetCount(), mvuGetFileTitle(m_paths[kind][i], true, false, false));
      if (at >= 0) list.SetItemData(at, static_cast<DWORD_PTR>(i));
    }
    list.SetCurSel(0);
    // SetCurSel sends no change notification, so the value has to be set here to agree with the
    // selection.
    ValueOf(static_cast<Kind>(kind)) = m_paths[kind].front();
  }
  return TRUE;
}

void CostingDefaults_TemplateDlg::SelectTemplate(Kind kind, const CString& path) {
  CComboBox& list = m_lists[kind];
  if (path.IsEmpty()) {
    if (list.GetCount() > 0) list.SetCurSel(0);
    return;
  }
  ValueOf(kind) = path;
  if (!list.GetSafeHwnd()) return;
  for (int i = 0; i < list.GetCount(); ++i) {
    const size_t entry = static_cast<size_t>(list.GetItemData(i));
    // A failed GetItemData gives -1, which becomes a huge index and is turned away by the bounds
    // check.
    if (entry < m_paths[kind].size() && mrv::path::IsSamePath(m_paths[kind][entry], path)) {
      list.SetCurSel(i);
      return;
    }
  }
  list.SetCurSel(-1);
}

void CostingDefaults_TemplateDlg::OnListChanged(UINT id) {
  for (int kind = 0; kind < KindCount; ++kind) {
    if (kLists[kind] != static_cast<int>(id)) continue;
    const int at = m_lists[kind].GetCurSel();
    // With nothing selected the index becomes the size, one past the end, so the check below fails
    // and the value is kept.
    const size_t entry = at < 0 ? m_paths[kind].size() : static_cast<size_t>(m_lists[kind].GetItemData(at));
    if (entry < m_paths[kind].size()) ValueOf(static_cast<Kind>(kind)) = m_paths[kind][entry];
  }
}

void CostingDefaults_TemplateDlg::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
  LayoutDefaultsRows(*this, {{3154, 3205}, {3155, 3206}, {3156, 3207}, {3501, 3502}}, 10, 10, 0, 150, 22, 30);
}

HBRUSH CostingDefaults_TemplateDlg::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor) {
  return DefaultsPageColour(pDC, nCtlColor, m_white);
}

}  // namespace Weldment
