// Machine page: the machine table boxes at their tops, their width, the page's own scroll bar, and the
// hand-over of template, settings, showing and hiding to the boxes.
#include "MachineTab.h"

#include <algorithm>

#include "CuttingGridDialog.h"
#include "EndCutMachineGridDialog.h"
#include "MachineGridDialogBase.h"
#include "MachiningGridDialog.h"
#include "MoldGridDialog.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "mvcDPIScaling.h"
#include "ui/WinUser.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/draw/CPaintDC.h"

namespace Weldment::Machining {

namespace machinetab {
// A COLORREF keeps red in the lowest byte: this is red 215, green 218, blue 222.
constexpr COLORREF kBackgroundColor = 0xDEDAD7;
// The tops are 152 apart: a box height of 145 and a gap of 7. The last box ends at 760 + 145 =
// 905, within kFullHeight.
constexpr int kSlotTops[MachineTab::kSlotCount] = {0, 152, 304, 456, 608, 760};
// Indexed by Slot, so the order must follow the enum. The two mold slots share template 4062 and
// are told apart by SetMachineKind.
constexpr UINT kSlotTemplates[MachineTab::kSlotCount] = {4054, 4061, 4066, 4062, 4062, 4063};
// Template and settings go to the boxes in these orders.
constexpr int kTemplateOrder[] = {MachineTab::kMachiningSlot,   MachineTab::kCuttingSlot,     MachineTab::kPlasticMoldSlot,
                                  MachineTab::kCastingMoldSlot, MachineTab::kAdditiveSlot,    MachineTab::kEndCutSlot};
// Each order names every slot once. A new slot must be added to both, or its box gets no template,
// no settings and no filling.
constexpr int kSettingsOrder[] = {MachineTab::kMachiningSlot,   MachineTab::kCuttingSlot,     MachineTab::kEndCutSlot,
                                  MachineTab::kPlasticMoldSlot, MachineTab::kCastingMoldSlot, MachineTab::kAdditiveSlot};
}  // namespace machinetab

IMPLEMENT_DYNAMIC(MachineTab, mteMachiningTab)

BEGIN_MESSAGE_MAP(MachineTab, mteMachiningTab)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

MachineTab::MachineTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                       HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteMachiningTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_backgroundBrush(machinetab::kBackgroundColor),
      m_hResourceModule(hLanguageResources),
      m_hOwnModule(hLibraryResources),
      m_scrollPosition(0),
      m_lastWidth(0) {}

MachineTab::~MachineTab() {
  m_pLayoutManager.reset();
  // Each box is held twice, by slot and by its typed pointer. Clearing the slots therefore does
  // not yet release the page's last hold; the typed pointers below do that, in the reverse order
  // of creation.
  for (int slot = kSlotCount - 1; slot >= 0; --slot) m_dialogs[slot].reset();
  m_pAdditiveDialog.reset();
  m_pCastingMoldDialog.reset();
  m_pPlasticMoldDialog.reset();
  m_pEndCutDialog.reset();
  m_pCuttingDialog.reset();
  m_pMachiningDialog.reset();
}

int MachineTab::SlotTop(int slot) { return slot >= 0 && slot < kSlotCount ? machinetab::kSlotTops[slot] : 0; }
UINT MachineTab::SlotDialogTemplate(int slot) {
  return slot >= 0 && slot < kSlotCount ? machinetab::kSlotTemplates[slot] : 0;
}

MachineGridDialogBase* MachineTab::GetDialog(int slot) const {
  // Null also for a valid slot whose box has not been created or could not be, so callers must
  // test the result.
  return slot >= 0 && slot < kSlotCount ? m_dialogs[slot].get() : nullptr;
}

std::optional<mrv::res::DialogLayout> MachineTab::LoadLayout() const {
  if (auto layout = mteMachiningTab::LoadLayout()) return layout;
  mrv::res::DialogLayout layout;
  // The plain page is not visible by its style; OnCreate shows it.
  layout.style = WS_CHILD | WS_CLIPCHILDREN;
  layout.cx = 600;
  layout.cy = 400;
  return layout;
}

BOOL MachineTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  return TRUE;
}

int MachineTab::OnCreate(LPCREATESTRUCTW lpCreateStruct) {
  const int result = mteMachiningTab::OnCreate(lpCreateStruct);
  ShowWindow(SW_SHOW);
  // The boxes are children of this window, so they can be made only now that it exists.
  CreateMachineDialogs();
  return result;
}

// Makes one box, places it at its slot's top and enters it in m_dialogs. If the window cannot be
// created the result is null and the slot stays empty, which is why the loops over the slots test
// each entry. For kEndCutSlot at 96 DPI the box gets top 304 and height 145.
template <class Dialog>
std::shared_ptr<Dialog> MachineTab::MakeDialog(int slot, int width) {
  auto dialog = std::make_shared<Dialog>(m_hResourceModule, m_hOwnModule, this);
  if (!dialog->CreateBox(machinetab::kSlotTemplates[slot], this)) return nullptr;
  dialog->ShowWindow(SW_SHOW);
  dialog->MoveWindow(0, mvcScaleX(machinetab::kSlotTops[slot]), width, mvcScaleX(kBoxHeight), TRUE);
  dialog->SetLayoutManager(m_pLayoutManager.get());
  dialog->SetHeaderLeft(1);
  m_dialogs[slot] = dialog;
  return dialog;
}

void MachineTab::CreateMachineDialogs() {
  // The manager comes before the boxes because MakeDialog hands it to each of them.
  m_pLayoutManager = std::make_unique<mvcClientTaskpaneLayoutManager>(this);
  CRect window;
  GetWindowRect(&window);
  // A starting width only: UpdateScrollBar later gives the client's width to the layout manager.
  const int width = window.Width() + mvcScaleX(kBoxExtraWidth);
  m_pMachiningDialog = MakeDialog<MachiningGridDialog>(kMachiningSlot, width);
  m_pCuttingDialog = MakeDialog<CuttingGridDialog>(kCuttingSlot, width);
  m_pEndCutDialog = MakeDialog<EndCutMachineGridDialog>(kEndCutSlot, width);
  m_pPlasticMoldDialog = MakeDialog<MoldGridDialog>(kPlasticMoldSlot, width);
  // The kind is set before the template is handed over below, so the box already knows it when
  // SetTemplate arrives.
  if (m_pPlasticMoldDialog) m_pPlasticMoldDialog->SetMachineKind(4, true);
  m_pCastingMoldDialog = MakeDialog<MoldGridDialog>(kCastingMoldSlot, width);
  if (m_pCastingMoldDialog) m_pCastingMoldDialog->SetMachineKind(5, false);
  m_pAdditiveDialog = MakeDialog<AdditiveMfgGridDialog>(kAdditiveSlot, width);
  // A template or settings the page got before its window existed reach the boxes now.
  if (m_pTemplate) OnTemplateSet(m_pTemplate);
  // Units below 0 are taken to mean that no settings have come yet.
  if (m_info.units >= 0) OnGeneralSettingsApplied(m_info);

  const int height = window.Height();
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  info.nMin = 0;
  // The upper end of a scroll range is inclusive: a window 500 high gives 0 to 499 and a page of
  // 49. The lower bound of 0 covers a window without height.
  info.nMax = std::max(height - 1, 0);
  info.nPage = static_cast<UINT>(std::max((height - 1) / 10, 0));
  info.nPos = 0;
  // Each show and hide of the bar resizes the client, and each relayout painted the six boxes at once:
  // the boxes are laid out once, for the bar's final state.
  m_layoutDeferred = true;
  ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
  ::SetScrollPos(m_hWnd, SB_VERT, 0, TRUE);
  ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
  // The deferral must end first, or UpdateScrollBar would return without doing anything.
  m_layoutDeferred = false;
  UpdateScrollBar();
}

bool MachineTab::HasDialogs() const {
  return std::any_of(m_dialogs.begin(), m_dialogs.end(), [](const auto& dialog) { return dialog != nullptr; });
}

void MachineTab::OnTemplateSet(MachiningTemplateInterface* pTemplate) {
  // Before the boxes exist there is nothing to pass on; CreateMachineDialogs calls this again once
  // they do.
  if (!HasDialogs()) return;
  for (int slot : machinetab::kTemplateOrder)
    if (m_dialogs[slot]) m_dialogs[slot]->SetTemplate(pTemplate);
}

void MachineTab::OnGeneralSettingsApplied(const mvmTemplateInfo& info) {
  if (!HasDialogs()) return;
  // Delimiter 1 means a decimal comma, and every other value a point.
  const CString separator = info.delimiter == 1 ? u"," : u".";
  for (int slot : machinetab::kSettingsOrder) {
    if (!m_dialogs[slot]) continue;
    m_dialogs[slot]->SetTemplateInfo(info);
    m_dialogs[slot]->SetGridNumberFormat(separator, info.currency_code, info.units != 0 ? 1 : 0);
  }
}

void MachineTab::OnDestroy() { mteMachiningTab::OnDestroy(); }

void MachineTab::OnPaint() {
  // Constructing the paint DC marks the area as painted; without it Windows would keep sending
  // paint messages.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillRect(&client, &m_backgroundBrush);
}

void MachineTab::OnSize(UINT nType, int cx, int cy) {
  UpdateScrollBar();
  mteMachiningTab::OnSize(nType, cx, cy);
}

void MachineTab::UpdateScrollBar() {
  // Size messages can arrive before the boxes and their manager are made.
  if (!m_pLayoutManager || m_layoutDeferred) return;
  CRect client;
  GetClientRect(&client);
  // The bar first: showing or hiding it changes the client's width and comes back here, so the boxes
  // take the final width once.
  if (client.Height() >= mvcScaleX(kFullHeight)) {
    ::SetScrollPos(m_hWnd, SB_VERT, 0, TRUE);
    // Undoes the scrolling before the position is forgotten: boxes moved up by 120 come down by
    // 120. The position is 0 before the bar is hidden, so a nested call from the resize does not
    // move them again.
    ScrollContent(m_scrollPosition);
    m_scrollPosition = 0;
    ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
  } else {
    ::ShowScrollBar(m_hWnd, SB_VERT, TRUE);
  }
  // Read again, because showing or hiding the bar may have changed the width.
  GetClientRect(&client);
  // The test against the last width also keeps nested calls from laying the boxes out twice for
  // the same width.
  if (client.Width() != m_lastWidth) {
    m_lastWidth = client.Width();
    m_pLayoutManager->SetWidth(m_lastWidth);
  }
}

// Positive dy moves the content down, negative up.
void MachineTab::ScrollContent(int dy) {
  if (dy == 0) return;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    // A child's position is set in its parent's client coordinates, so the screen position has to
    // be converted first. Size and z-order stay as they are, which also keeps the walk through the
    // siblings intact.
    POINT topLeft{rect.left, rect.top};
    ::ScreenToClient(m_hWnd, &topLeft);
    ::SetWindowPos(child, nullptr, topLeft.x, topLeft.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void MachineTab::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // A non-null pointer means a scroll bar control sent the message, not the page's own bar.
  if (pScrollBar != nullptr) {
    mteMachiningTab::OnVScroll(nSBCode, nPos, pScrollBar);
    return;
  }
  CRect client;
  GetClientRect(&client);
  const int height = client.Height();
  // A client 600 high scrolls by 30 per line and 60 per page; very low windows still move by at
  // least 5 pixels.
  const int lineStep = std::max(height / 20, 5);
  const int pageStep = std::max(height / 10, 5);
  int delta = 0;
  switch (nSBCode) {
    case SB_LINEUP:
    case SB_PAGEUP:
      if (m_scrollPosition <= 0) return;
      // The step is cut at the top: from position 20 a step of 30 moves only 20.
      delta = -std::min(nSBCode == SB_LINEUP ? lineStep : pageStep, m_scrollPosition);
      break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
      if (m_scrollPosition >= height) return;
      delta = std::min(nSBCode == SB_LINEDOWN ? lineStep : pageStep, height - m_scrollPosition);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // The thumb reports an absolute position, so the step is its distance from the current one:
      // 160 from 100 gives 60.
      delta = static_cast<int>(nPos) - m_scrollPosition;
      break;
    default:
      return;
  }
  m_scrollPosition += delta;
  ::SetScrollPos(m_hWnd, SB_VERT, m_scrollPosition, TRUE);
  // The content moves against the scroll position by the same amount. UpdateScrollBar relies on
  // this match when it brings the boxes back.
  ScrollContent(-delta);
  mteMachiningTab::OnVScroll(nSBCode, nPos, pScrollBar);
}

void MachineTab::OnShowWindow(BOOL bShow, UINT nStatus) {
  mteMachiningTab::OnShowWindow(bShow, nStatus);
  // Showing the page in OnCreate can bring this message before any box exists.
  if (!HasDialogs()) return;
  for (int slot : machinetab::kTemplateOrder) {
    if (!m_dialogs[slot]) continue;
    // Windows does not send children a show message when their parent is shown or hidden, so the
    // page fills and empties the grids itself.
    if (bShow) m_dialogs[slot]->FillGrid();
    else m_dialogs[slot]->ClearGrid();
  }
}

}  // namespace Weldment::Machining
