// Rule page base: controls, the heading strips, layout, colours and the grid handlers both pages share.
#include "RulesTabBase.h"

#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

// Sets up the controls of a rule page, lays them out and answers the grid's events. OnInitDialog
// binds the grid, creates the two heading strips and subscribes to the grid before setting it up;
// OnDestroy takes the handlers off again. LayoutControls runs on WM_SIZE, which RebuildFilterLists
// also sends by hand once the grid is filled. The row handlers read the grid's cells and answer
// through its row-complete flag, its edited row and the structure cell. OnPaint and ResetSentence
// tie in the sentence, whose labels share the two fonts kept here.
IMPLEMENT_DYNAMIC(RulesTabBase, mteTabBase)

BEGIN_MESSAGE_MAP(RulesTabBase, mteTabBase)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

RulesTabBase::RulesTabBase(CWnd* pParent, const CString& title, HINSTANCE hLanguageResources,
                           HINSTANCE hLibraryResources)
    : mteTabBase(pParent, title, hLanguageResources, hLibraryResources),
      mteRuleCatalogue(hLanguageResources),
      m_grid(hLanguageResources, hLibraryResources) {}

// The window goes while the grid, labels and strips are still alive, because OnDestroy reaches
// into m_grid; by the time a base destructor ran, these members would be gone.
RulesTabBase::~RulesTabBase() {
  if (m_hWnd) DestroyWindow();
}

CString RulesTabBase::RuleText(UINT id) const { return mvuLoadString(m_hLanguageResources, id); }

// DDX_Control attaches a control on the first exchange and leaves an attached one alone, so later
// UpdateData calls do not bind the labels again.
void RulesTabBase::DoDataExchange(CDataExchange* pDX) {
  mteTabBase::DoDataExchange(pDX);
  DDX_Control(pDX, kFrameId, m_frame);
  DDX_Control(pDX, kUpperHeadingId, m_upperHeadingPlaceholder);
  DDX_Control(pDX, kLowerHeadingId, m_lowerHeadingPlaceholder);
  DDX_Control(pDX, kConditionBeforeId, m_conditionBefore);
  DDX_Control(pDX, kConditionValueId, m_conditionValue);
  DDX_Control(pDX, kConditionAfterId, m_conditionAfter);
  DDX_Control(pDX, kActionBeforeId, m_actionBefore);
  DDX_Control(pDX, kActionValueId, m_actionValue);
  DDX_Control(pDX, kActionAfterId, m_actionAfter);
  DDX_Control(pDX, kSecondActionValueId, m_secondActionValue);
  DDX_Control(pDX, kSecondActionAfterId, m_secondActionAfter);
}

BOOL RulesTabBase::OnInitDialog() {
  mteTabBase::OnInitDialog();
  m_grid.SubclassDlgItem(RulesGrid::kControlId, this);
  m_grid.Initialize();
  m_grid.ApplyGridSettings();

  struct Strip {
    CStatic& placeholder;
    std::unique_ptr<mteRuleHeadingDialog>& dialog;
    int kind;
  } strips[] = {{m_upperHeadingPlaceholder, m_pUpperHeading, 0}, {m_lowerHeadingPlaceholder, m_pLowerHeading, 1}};
  for (Strip& strip : strips) {
    // The placeholder from the dialog template stays hidden; the strip that takes its place is a
    // window of its own, positioned by LayoutControls. Kind 0 is the strip above the grid, kind 1
    // the one below.
    if (strip.placeholder.m_hWnd) strip.placeholder.ShowWindow(SW_HIDE);
    strip.dialog = std::make_unique<mteRuleHeadingDialog>(this, m_hLanguageResources, m_hLibraryResources);
    if (strip.dialog->CreateStrip()) {
      strip.dialog->ShowWindow(SW_SHOW);
      strip.dialog->SetHeadingKind(strip.kind);
    }
  }

  // The grid hands copies of these lists to its combos in SetupGrid, so the page subscribes first.
  m_grid.RuleRowChanged += std::make_pair(this, &RulesTabBase::OnRuleRowChanged);
  m_grid.StructureCellLeft += std::make_pair(this, &RulesTabBase::OnStructureCellLeft);
  m_grid.EntryStarted += std::make_pair(this, &RulesTabBase::ResetSentence);
  m_grid.SetupGrid();
  m_grids.push_back(&m_grid);

  ResetSentence();
  // Structure 0 has no sentence text, so the copy starts out as no rule at all.
  m_secondRuleCopy.structure = 0;
  m_secondRuleCopy.category = 0;
  m_secondRuleCopy.categoryText.Empty();
  m_secondRuleCopy.structureText.Empty();
  m_secondRuleCopy.ClearParameters();
  UpdateData(FALSE);
  return TRUE;
}

void RulesTabBase::OnDestroy() {
  // The base tears down first, with the page's handlers still attached to the grid.
  mteTabBase::OnDestroy();
  m_grid.CategoryCombo -= std::make_pair(this, &RulesTabBase::FillCategoryCombo);
  m_grid.RuleRowChanged -= std::make_pair(this, &RulesTabBase::OnRuleRowChanged);
  m_grid.StructureCellLeft -= std::make_pair(this, &RulesTabBase::OnStructureCellLeft);
  m_grid.EntryStarted -= std::make_pair(this, &RulesTabBase::ResetSentence);
}

// --- Layout ---

void RulesTabBase::OnSize(UINT, int, int) {
  // The default handling of WM_SIZE comes first, then the children are placed.
  Default();
  LayoutControls();
}

void RulesTabBase::LayoutControls() {
  // WM_SIZE can arrive before OnInitDialog has bound the grid and made the strips, so nothing is
  // placed until all three windows exist.
  if (!m_grid.m_hWnd || !m_pUpperHeading || !m_pLowerHeading) return;
  if (!m_pUpperHeading->m_hWnd || !m_pLowerHeading->m_hWnd) return;
  CRect page;
  GetClientRect(&page);
  const int left = page.left + mvcScaleX(kMargin);
  const int top = page.top + mvcScaleX(kGridTop);
  // At 96 DPI a page 600 wide gives left 3 and width 597 - 3 = 594. The grid runs from 28 to 350,
  // the upper strip from 0 to 28, the lower strip from 350 to 380, and the frame starts at 350 +
  // 30 - 5 = 375.
  const int width = (page.right - mvcScaleX(kMargin)) - left;
  // The grid's bottom stays put when the page grows taller; the sentence frame hangs below it.
  const int bottom = mvcScaleX(kGridBottom);
  m_grid.MoveWindow(left, top, width, bottom - top, TRUE);
  // The columns are fitted after the move, so that they are measured against the new grid width.
  m_grid.FitColumnWidths();
  m_grid.StretchColumns();
  const int upperHeight = mvcScaleX(kUpperHeadingHeight);
  m_pUpperHeading->MoveWindow(left, top - upperHeight, width, upperHeight, TRUE);
  const int lowerHeight = mvcScaleX(kLowerHeadingHeight);
  m_pLowerHeading->MoveWindow(left, bottom, width, lowerHeight, TRUE);
  if (m_frame.m_hWnd)
    m_frame.MoveWindow(left, bottom + lowerHeight - mvcScaleX(kFrameOverlap), width, mvcScaleX(kFrameHeight), TRUE);
}

// --- Painting ---

void RulesTabBase::OnPaint() {
  // The base paints first; ShowSentence then invalidates the labels so they are redrawn with the
  // page, and does nothing while the sentence is hidden.
  mteTabBase::OnPaint();
  ShowSentence();
}

void RulesTabBase::OnLButtonDown(UINT, CPoint) { UpdateData(FALSE); }

HBRUSH RulesTabBase::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The brush stays owned by m_backgroundBrush; callers only borrow the handle.
  const HBRUSH pageBrush = static_cast<HBRUSH>(m_backgroundBrush.GetSafeHandle());
  if (nCtlColor != CTLCOLOR_STATIC || !pDC || !pWnd) return pageBrush;
  int weight = 0;
  switch (pWnd->GetDlgCtrlID()) {
    case kUpperHeadingId:
    case kLowerHeadingId:
      weight = FW_BOLD;
      break;
    case kConditionBeforeId:
    case kConditionValueId:
    case kConditionAfterId:
    case kActionBeforeId:
    case kActionValueId:
    case kActionAfterId:
    case kSecondActionValueId:
    case kSecondActionAfterId:
    case kSpareValueId:
      weight = FW_NORMAL;
      break;
    default:
      return mteTabBase::OnCtlColor(pDC, pWnd, nCtlColor);
  }
  // The labels share the page's font: one weight-400 and one weight-700 copy of it serve them all.
  CFont& drawn = m_labelFonts[weight == FW_BOLD ? 1 : 0];
  // The font is made on first use from the label that asks first, with only the weight replaced;
  // later labels of the same weight get that same font.
  if (!drawn.GetSafeHandle()) {
    LOGFONTW font{};
    if (CFont* own = pWnd->GetFont()) own->GetLogFont(&font);
    font.lfWeight = weight;
    drawn.CreateFontIndirect(&font);
  }
  if (drawn.GetSafeHandle()) pDC->SelectObject(&drawn);
  pDC->SetBkMode(OPAQUE);
  pDC->SetBkColor(RGB(255, 255, 255));
  return pageBrush;
}

// --- Grid handlers ---

void RulesTabBase::FillCategoryCombo(mteGridCmb* combo) {
  // Without a combo in the event, the grid's own category combo is filled.
  mteGridCmb* target = combo ? combo : m_grid.GetCategoryCombo();
  if (!target || !target->m_hWnd) return;
  target->ResetContent();
  target->InsertString(0, RuleText(kRuleNoCategoryText));
  target->InsertString(1, RuleText(kRuleMachiningCategoryText));
  target->InsertString(2, RuleText(kRuleGeneralCategoryText));
  // The preselected entry is the "no category" text, the same one OnRuleRowChanged compares with,
  // so an untouched combo keeps the row incomplete.
  target->SetCurSel(0);
}

// A row is complete when all three trimmed cells hold text other than their hints, compared
// without case. A name with the category still at its hint sets the flag to 0 and leaves the
// edited row as it was.
void RulesTabBase::OnRuleRowChanged(ROWCOL row) {
  CString name = m_grid.GetCellText(row, 1);
  CString category = m_grid.GetCellText(row, 2);
  CString structure = m_grid.GetCellText(row, 3);
  name.Trim();
  category.Trim();
  structure.Trim();
  const bool placeholder = name.IsEmpty() || category.IsEmpty() || structure.IsEmpty() ||
                           name.CompareNoCase(RuleText(kTextEntryHint).GetString()) == 0 ||
                           category.CompareNoCase(RuleText(kRuleNoCategoryText).GetString()) == 0 ||
                           structure.CompareNoCase(RuleText(kRuleNoStructureText).GetString()) == 0;
  if (placeholder) {
    m_grid.SetRowCompleteFlag(0);
    return;
  }
  // The marks are numbered 0 to 2, while the cells above are read from columns 1 to 3.
  if (m_grid.IsLastRow(row)) {
    m_grid.MarkColumnFilled(0);
    m_grid.MarkColumnFilled(1);
    m_grid.MarkColumnFilled(2);
  }
  m_grid.SetRowCompleteFlag(1);
  m_grid.SetEditedRow(row);
}

void RulesTabBase::OnStructureCellLeft(ROWCOL row, ROWCOL column) {
  CGXStyle style;
  m_grid.GetStyleRowCol(row, column, style);
  // A cell that already carries item data is left alone. The include flag is asked first, so the
  // pointer is read only from a style that has one.
  if (style.GetIncludeItemDataPtr() && style.GetItemDataPtr() != nullptr) return;
  m_grid.TransferCurrentCell(FALSE);
  if (m_grid.IsLastRow(row)) m_grid.SetStructureCell(row, column);
}

void RulesTabBase::OnTemplateCreated() { RebuildFilterLists(1); }

void RulesTabBase::RebuildFilterLists(int) {
  if (!m_grid.m_hWnd) return;
  m_grid.ApplyGridSettings();
  m_grid.SetAutoColumnWidths(TRUE);
  FillGrids();
  CRect client;
  m_grid.GetClientRect(&client);
  // The sizes have not changed, so Windows would send no WM_SIZE by itself. The grid gets its
  // message first, then the page, whose OnSize fits the columns to the rows just filled in.
  m_grid.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
  GetClientRect(&client);
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

}  // namespace Weldment
