// The machining custom operations page: its window, its template calls and the material class dialog;
// the grid's behaviour is the body both custom operations pages share.
#include "CustomOperationsTab.h"

#include "mvuTextHelpers.h"
#include "process/MaterialClassDlg.h"

#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment::Machining {

namespace {

// The machining types with their texts; 5 (per time) is machining's own.
const std::vector<std::pair<int, UINT>> kMachiningCustomOpsTypes = {{0, 4079}, {1, 4080}, {2, 4081}, {3, 4082},
                                                                    {4, 4083}, {5, 4170}, {7, 32939}};
constexpr int kMachiningCustomOpsGridKind = 1;

}  // namespace

IMPLEMENT_DYNAMIC(CustomOperationsTab, mteMachiningTab)

CustomOperationsTab::CustomOperationsTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                                         HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteMachiningTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      mteCustomOpsTemplateSite<mteMachiningTab>(static_cast<mteMachiningTab&>(*this)),
      m_grid(hLanguageResources, hLibraryResources, kMachiningCustomOpsGridKind),
      m_body(m_grid, *this, hLanguageResources, kMachiningCustomOpsTypes) {}

CustomOperationsTab::~CustomOperationsTab() { m_body.Subscribe(false); }

std::optional<mrv::res::DialogLayout> CustomOperationsTab::LoadLayout() const {
  return LayoutOrGridItems({kGridId}, 500, 300);
}

BOOL CustomOperationsTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  if (m_body.AttachGrid(*this, kGridId)) m_grids.push_back(&m_grid);
  return TRUE;
}

LRESULT CustomOperationsTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) m_body.Subscribe(false);
  const LRESULT result = mteMachiningTab::WindowProc(message, wParam, lParam);
  m_body.AfterPageMessage(*this, message, wParam);
  return result;
}

void CustomOperationsTab::LayoutGrid() { m_body.LayoutGrid(*this); }

void CustomOperationsTab::FillGrids() { m_body.Fill(); }

void CustomOperationsTab::RebuildFilterLists(int) { m_body.Reload(*this); }

// --- Template ---

bool CustomOperationsTab::OperationNameExists(const CString& name) { return m_pTemplate->SetupCostNameExists(name); }

CString CustomOperationsTab::ChooseMaterialClasses(const CString& operationName) {
  MaterialClassDlg dialog(this, m_pTemplate, nullptr, m_hLanguageResources, nullptr, operationName);
  {
    // The dialog's layout is the language module's.
    mvuResourceScope scope(m_hLanguageResources);
    dialog.DoModal();
  }
  return dialog.GetResult();
}

}  // namespace Weldment::Machining
