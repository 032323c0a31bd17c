// The dashboard at the bottom of the task pane.
#include "dashboard/DashboardDialog.h"

#include <algorithm>

#include "AssemblyInterface.h"
#include "BaseDialogInterface.h"
#include "BodyInterface.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "WeldmentPrjInterface.h"
#include "mvcTemplateInfo.h"
#include "mvmTemplateInfo.h"
#include "ui/WinUser.h"
#include "ui/draw/Paint.h"

namespace Weldment {

IMPLEMENT_DYNAMIC(DashboardDialog, PanePage)

BEGIN_MESSAGE_MAP(DashboardDialog, PanePage)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(WM_PRINTCLIENT, &DashboardDialog::OnPrintMessage)
END_MESSAGE_MAP()

DashboardDialog::DashboardDialog(HINSTANCE resources, PaneShellInterface* pane) : PanePage(resources), m_pane(pane) {}

// The window is destroyed here, while the object is still a DashboardDialog, so that WM_DESTROY
// reaches its own OnDestroy and the subscriptions are removed. Once the base destructor runs, that
// handler can no longer be reached.
DashboardDialog::~DashboardDialog() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL DashboardDialog::CreateDashboard(CWnd* parent) { return CreatePage(kTemplateId, parent); }

// Creates the four child boxes and connects their events to this dialog. Every pair added here
// needs its counterpart in OnDestroy. Layout comes last; a size message that arrives before the
// first three boxes exist has no effect.
BOOL DashboardDialog::OnInitDialog() {
  PanePage::OnInitDialog();
  SetBackgroundColor(kButtonBack);
  m_header = std::make_shared<DashboardHeader>(m_hResources, this);
  m_header->CreateHeader(this);
  m_header->ShowWindow(SW_SHOW);
  m_comparison = std::make_shared<DashboardComparisonDialog>(m_hResources);
  m_comparison->CreateComparison(this);
  m_comparison->ShowWindow(SW_SHOW);
  m_comparison->BaselineToggled += std::make_pair(this, &DashboardDialog::iRaiseBaselineToggled);
  m_breakdown = std::make_shared<DashboardBreakdownDialog>(m_hResources);
  m_breakdown->CreateBreakdown(this);
  m_breakdown->ShowWindow(SW_SHOW);
  m_commands = std::make_shared<DashboardCommandDialog>(m_hResources);
  m_commands->CreateCommands(this);
  m_commands->ShowWindow(SW_SHOW);
  m_commands->CreateReportClicked += std::make_pair(this, &DashboardDialog::iRaiseCreateReport);
  m_commands->SendReportClicked += std::make_pair(this, &DashboardDialog::iRaiseSendReport);
  m_commands->Command3030Clicked += std::make_pair(this, &DashboardDialog::iRaiseCommand3030);
  m_commands->PackAndGoClicked += std::make_pair(this, &DashboardDialog::iRaisePackAndGo);
  m_commands->UpdateReportClicked += std::make_pair(this, &DashboardDialog::iRaiseUpdateReport);
  Layout();
  return TRUE;
}

// The boxes are held by shared pointers and may outlive this window, so a subscription left behind
// could call into a destroyed dashboard. The null tests cover a window that is destroyed before
// OnInitDialog created its boxes.
void DashboardDialog::OnDestroy() {
  if (m_comparison) m_comparison->BaselineToggled -= std::make_pair(this, &DashboardDialog::iRaiseBaselineToggled);
  if (m_commands) {
    m_commands->CreateReportClicked -= std::make_pair(this, &DashboardDialog::iRaiseCreateReport);
    m_commands->SendReportClicked -= std::make_pair(this, &DashboardDialog::iRaiseSendReport);
    m_commands->Command3030Clicked -= std::make_pair(this, &DashboardDialog::iRaiseCommand3030);
    m_commands->PackAndGoClicked -= std::make_pair(this, &DashboardDialog::iRaisePackAndGo);
    m_commands->UpdateReportClicked -= std::make_pair(this, &DashboardDialog::iRaiseUpdateReport);
  }
  PanePage::OnDestroy();
}

// Kinds 0 to 2 index the text ids; any other kind gives an empty title instead of reading past the
// array. The kind itself is stored unchecked.
void DashboardDialog::SetTitleKind(int kind) {
  m_titleKind = kind;
  const UINT ids[] = {3134, 3135, 3347};
  const CString text = kind >= 0 && kind <= 2 ? Text(ids[kind]) : CString();
  if (m_header) m_header->SetTitle(text);
}

// The reference goes to the comparison with or without a baseline; the flag only chooses between
// showing and hiding it. Figures passed before the boxes exist are not kept, so they have to be
// set again after creation.
void DashboardDialog::SetCosts(double total, double reference, bool hasBaseline) {
  if (m_header) m_header->SetTotal(total);
  if (!m_comparison) return;
  m_comparison->SetLastCost(reference);
  m_comparison->SetCost(total);
  if (hasBaseline)
    m_comparison->ShowBaseline(reference);
  else
    m_comparison->HideBaseline(reference);
  Layout();
}

void DashboardDialog::SetPartBreakdown(double total, double material, double manufacturing, double markup,
                                       double tooling, double configuration, bool markupApplied, bool multibody,
                                       bool notCosted) {
  if (m_breakdown)
    m_breakdown->SetPartRows(total, material, manufacturing, markup, tooling, configuration, markupApplied, multibody,
                             notCosted);
  Layout();
}

void DashboardDialog::SetAssemblyBreakdown(double total, double first, double second, double third, double markup,
                                           double fourth, bool markupApplied) {
  // Whether the assembly is nested is not passed in but asked of the engine here. Without an
  // engine or an open assembly it counts as not nested.
  const auto engine = GetWeldmentPrj();
  AssemblyInterface* assembly = engine ? engine->GetAssembly(false) : nullptr;
  const bool nested = assembly && assembly->IsComponentAssembly();
  if (m_breakdown) m_breakdown->SetAssemblyRows(total, first, second, third, markup, fourth, markupApplied, nested);
  Layout();
}

// Decides whether UpdateCommands shows the breakdown. A single-body part follows the flag in its
// machining template (body type 1) or sheet-metal template (body type 0). A missing body, cast,
// template or summary gives false, as does an exception while asking, and so does having neither a
// part nor an assembly open.
bool DashboardDialog::IsDetailedCostingShown() {
  const auto engine = GetWeldmentPrj();
  if (!engine) return false;
  PartInterface* part = engine->GetCurrentPart();
  if (part && part->IsSingleBody()) {
    BodyInterface* body = part->GetActiveBody();
    if (!body) return false;
    try {
      if (body->GetBodyType() == 1) {
        auto* machined = dynamic_cast<MachiningBodyInterface*>(body);
        const auto templ = machined ? machined->GetMachiningTemplate() : nullptr;
        const auto info = templ ? templ->GetTemplateInfo() : nullptr;
        return info && info->show_detailed_costing_data;
      }
      if (body->GetBodyType() == 0) {
        auto* sheet = dynamic_cast<SheetMetalBodyInterface*>(body);
        const auto templ = sheet ? sheet->GetSheetMetalTemplate() : nullptr;
        if (!templ) return false;
        mvcTemplateInfo info;
        templ->GetTemplateInfo(info);
        return info.show_detailed_costing_data;
      }
    } catch (...) {
      return false;
    }
    // Reached by single bodies of a type other than 0 and 1, which have no template flag to
    // consult here.
    return true;
  }
  // Multibody parts and assemblies have no template summary to ask; their breakdown shows.
  return part != nullptr || engine->GetAssembly(false) != nullptr;
}

void DashboardDialog::UpdateCommands() {
  if (!m_commands) return;
  ShowItem(m_commands.get(), 3028, true);
  const auto engine = GetWeldmentPrj();
  PartInterface* part = engine ? engine->GetCurrentPart() : nullptr;
  // A part takes precedence; the assembly is asked for only when there is no current part.
  AssemblyInterface* assembly = engine && !part ? engine->GetAssembly(false) : nullptr;
  // With neither document open this passes false, and the return below leaves the breakdown's
  // visibility as it was.
  m_commands->ShowReportFileCommands(part ? part->HasReport() : assembly && assembly->HasReport());
  if (!part && !assembly) return;
  // Layout reads the breakdown's visible style, so this has to come before the call to it below.
  if (m_breakdown) m_breakdown->ShowWindow(IsDetailedCostingShown() ? SW_SHOW : SW_HIDE);
  EnableItem(m_commands.get(), 3032, true);
  Layout();
}

// The pane is arranged once per call, even when folding leaves the needed height the same, because
// the order of the boxes has changed.
void DashboardDialog::SetCollapsed(bool collapsed) {
  m_bCollapsed = collapsed;
  const int before = m_neededHeight;
  Layout();
  // A height that changed has the pane arranged by Layout already.
  if (m_pane && m_neededHeight == before) m_pane->ArrangePaneAreas();
}

// Stacks the boxes under the header and works out the height the dashboard needs. That height is
// stored before the pane is asked to rearrange, so if this leads to another size message, the
// nested call finds it unchanged and does not ask again.
void DashboardDialog::Layout() {
  if (!m_header || !m_comparison || !m_breakdown || !GetSafeHwnd()) return;
  const int before = m_neededHeight;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width();
  auto height = [](CWnd* wnd) {
    CRect r;
    wnd->GetClientRect(&r);
    return static_cast<int>(r.Height());
  };
  const int header = m_header->GetNeededHeight();
  m_header->SetWindowPos(nullptr, 0, 0, w, header, SWP_NOZORDER | SWP_NOACTIVATE);
  m_header->Invalidate();
  const int comparison = height(m_comparison.get());
  // The breakdown's own visibility: the dashboard is laid out while the pane still hides it, and a hidden
  // ancestor must not make the breakdown count as absent (it would then cover the report commands).
  const int breakdown = (m_breakdown->GetStyle() & WS_VISIBLE) ? height(m_breakdown.get()) : 0;
  const int commands = m_commands ? height(m_commands.get()) : 0;
  int y = header;
  // Each window keeps its own height, while y advances by the height passed in. A hidden breakdown
  // passes 0, so the box after it takes its place.
  auto place = [&](CWnd* wnd, int h) {
    if (!wnd) return;
    CRect r;
    wnd->GetWindowRect(&r);
    wnd->SetWindowPos(nullptr, 0, y, w, r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    y += h;
  };
  // Take a header of 30, comparison 60, breakdown 80 and commands 40. Expanded, the boxes start at
  // 30, 90 and 170 and need 210. Collapsed, the commands move up to 30 and only 70 is needed; the
  // comparison and breakdown are not hidden but placed from 70 down, beyond that height.
  if (!m_bCollapsed) {
    place(m_comparison.get(), comparison);
    place(m_breakdown.get(), breakdown);
    place(m_commands.get(), commands);
    m_neededHeight = header + comparison + breakdown + commands;
  } else {
    place(m_commands.get(), commands);
    place(m_comparison.get(), comparison);
    place(m_breakdown.get(), breakdown);
    m_neededHeight = header + commands;
  }
  // New figures can change the height the dashboard needs (a breakdown shown, rows added): the pane then
  // gives it that height, as it does for a fold, or it keeps the strip it was given before.
  if (m_pane && m_neededHeight != before) m_pane->ArrangePaneAreas();
}

void DashboardDialog::OnSize(UINT nType, int cx, int cy) {
  PanePage::OnSize(nType, cx, cy);
  Layout();
}

// Paints only the background into the device context given in wParam. The default handling of the
// WM_PRINT sent by CaptureImage leads here, and the child boxes draw themselves.
LRESULT DashboardDialog::OnPrintMessage(WPARAM wParam, LPARAM) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  if (!dc) return 0;
  CRect client;
  GetClientRect(&client);
  HBRUSH brush = ::CreateSolidBrush(kButtonBack);
  ::FillRect(dc, &client, brush);
  ::DeleteObject(brush);
  return 0;
}

void DashboardDialog::CaptureImage() {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  HDC screen = ::GetDC(m_hWnd);
  HDC memory = ::CreateCompatibleDC(screen);
  // Made from the window's device context, not the memory one, which starts with a monochrome
  // bitmap and would give a monochrome result.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  // PRF_CHECKVISIBLE is not passed, so the dashboard is drawn even while its window is hidden.
  SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN | PRF_OWNED);
  ::SelectObject(memory, old);
  // The bitmap has been deselected from the memory context before GDI+ reads it. The reset lets go
  // of the previous capture.
  m_image.reset(Gdiplus::Bitmap::FromHBITMAP(bitmap, nullptr));
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(m_hWnd, screen);
}

}  // namespace Weldment
