// Machine page.
#include "MachineTab.h"

#include "MachineGridDialogBase.h"
#include "mvcClientTaskpaneLayoutManager.h"

namespace Weldment::Machining {

namespace {
constexpr COLORREF kBackgroundColor = 0xDEDAD7;
constexpr int kSlotTops[MachineTab::kSlotCount] = {0, 152, 304, 456, 608, 760};
constexpr UINT kSlotTemplates[MachineTab::kSlotCount] = {4054, 4061, 4066, 4062, 4062, 4063};
}  // namespace

IMPLEMENT_DYNAMIC(MachineTab, mteMachiningTab)

BEGIN_MESSAGE_MAP(MachineTab, mteMachiningTab)
END_MESSAGE_MAP()

MachineTab::MachineTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                       HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteMachiningTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_backgroundBrush(kBackgroundColor),
      m_hResourceModule(hLanguageResources),
      m_hOwnModule(hLibraryResources),
      m_scrollPosition(0),
      m_lastWidth(0) {}

MachineTab::~MachineTab() = default;

int MachineTab::SlotTop(int slot) { return slot >= 0 && slot < kSlotCount ? kSlotTops[slot] : 0; }
UINT MachineTab::SlotDialogTemplate(int slot) { return slot >= 0 && slot < kSlotCount ? kSlotTemplates[slot] : 0; }

MachineGridDialogBase* MachineTab::GetDialog(int slot) const {
  return slot >= 0 && slot < kSlotCount ? m_dialogs[slot].get() : nullptr;
}

void MachineTab::OnGeneralSettingsApplied(const mvmTemplateInfo&) {}
void MachineTab::OnTemplateSet(MachiningTemplateInterface*) {}
BOOL MachineTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  return TRUE;
}
int MachineTab::OnCreate(LPCREATESTRUCTW lpCreateStruct) { return mteMachiningTab::OnCreate(lpCreateStruct); }
void MachineTab::OnDestroy() { mteMachiningTab::OnDestroy(); }
void MachineTab::OnPaint() { mteMachiningTab::OnPaint(); }
void MachineTab::OnSize(UINT nType, int cx, int cy) { mteMachiningTab::OnSize(nType, cx, cy); }
void MachineTab::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  mteMachiningTab::OnVScroll(nSBCode, nPos, pScrollBar);
}
void MachineTab::OnShowWindow(BOOL bShow, UINT nStatus) { mteMachiningTab::OnShowWindow(bShow, nStatus); }
void MachineTab::CreateMachineDialogs() {}
void MachineTab::UpdateScrollBar() {}

}  // namespace Weldment::Machining
