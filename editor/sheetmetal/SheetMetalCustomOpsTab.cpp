// The sheet-metal custom operations page: its window, its template calls and the material class dialog;
// the grid's behaviour is the body both custom operations pages share.
#include "SheetMetalCustomOpsTab.h"

#include "mvuTextHelpers.h"
#include "process/MaterialClassDlg.h"

#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment::SheetMetal {

namespace {

// The first numbers have a gap, 4 being followed by 7, so they must be looked up and cannot serve
// as an index into this list.
const std::vector<std::pair<int, UINT>> kSheetMetalCustomOpsTypes = {{0, 4079}, {1, 4080}, {2, 4081},
                                                                     {3, 4082}, {4, 4083}, {7, 32939}};
constexpr int kSheetMetalCustomOpsGridKind = 0;

}  // namespace

IMPLEMENT_DYNAMIC(SheetMetalCustomOpsTab, mteCostingTab)

SheetMetalCustomOpsTab::SheetMetalCustomOpsTab(CWnd* pParent, const CString& title,
                                               SheetMetalTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
                                               HINSTANCE hLibraryResources)
    : mteCostingTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      mteCustomOpsTemplateSite<mteCostingTab>(static_cast<mteCostingTab&>(*this)),
      m_grid(hLanguageResources, hLibraryResources, kSheetMetalCustomOpsGridKind),
      m_body(m_grid, *this, hLanguageResources, kSheetMetalCustomOpsTypes) {}

// Covers a page that is deleted without its window having received WM_DESTROY. After a normal
// close this is a repeated call.
SheetMetalCustomOpsTab::~SheetMetalCustomOpsTab() { m_body.Subscribe(false); }

std::optional<mrv::res::DialogLayout> SheetMetalCustomOpsTab::LoadLayout() const {
  return LayoutOrGridItems({kGridId}, 500, 300);
}

BOOL SheetMetalCustomOpsTab::OnInitDialog() {
  mteCostingTab::OnInitDialog();
  // The grid joins m_grids only when it was attached to its control.
  if (m_body.AttachGrid(*this, kGridId)) m_grids.push_back(&m_grid);
  return TRUE;
}

LRESULT SheetMetalCustomOpsTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The subscription ends before the base class handles the destruction, so template events no
  // longer reach a page that is being torn down.
  if (message == WM_DESTROY) m_body.Subscribe(false);
  const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
  // The body is used after the base class returns, so the page object has to outlive the handling
  // of each message, WM_DESTROY included.
  m_body.AfterPageMessage(*this, message, wParam);
  return result;
}

void SheetMetalCustomOpsTab::LayoutGrid() { m_body.LayoutGrid(*this); }

void SheetMetalCustomOpsTab::FillGrids() { m_body.Fill(); }

// The reset argument is ignored: the reload is the same for every value.
void SheetMetalCustomOpsTab::RebuildFilterLists(int) { m_body.Reload(*this); }

// --- Template ---

bool SheetMetalCustomOpsTab::OperationNameExists(const CString& name) {
  return m_pTemplate->CustomOperationNameExists(name);
}

CString SheetMetalCustomOpsTab::ChooseMaterialClasses(const CString& operationName) {
  MaterialClassDlg dialog(this, nullptr, m_pTemplate, m_hLanguageResources, nullptr, operationName);
  {
    // The dialog's layout is the language module's.
    mvuResourceScope scope(m_hLanguageResources);
    // DoModal's result is not looked at; the caller gets whatever GetResult holds once the dialog
    // has closed.
    dialog.DoModal();
  }
  return dialog.GetResult();
}

}  // namespace Weldment::SheetMetal
