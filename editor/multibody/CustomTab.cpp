// The multibody custom operations page.
#include "CustomTab.h"

#include <algorithm>
#include <cstdio>

#include "controls/mteEditorServices.h"
#include "controls/mteGridCmb.h"
#include "grid/mteNumberText.h"
#include "grid/mteStoredNumberText.h"
#include "process/mteProcessNumberTexts.h"

#include "CustomOperationInfo.h"
#include "TemplateErrorException.h"
#include "mvcMessageBox.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "mteEventBinding.h"

namespace Weldment {

namespace {

// Connects a grid of custom operations with the template that stores them. Showing the page runs
// FillGrids, which turns records into display texts and keeps each record's id as attribute 141 on
// column 0. Grid events do the rest: lists are filled as they open, choices and typed values are
// checked, and a committed row goes through StoreRow, which turns the texts back into ids and
// numbers. Cells hold only texts, so the lookup tables are built in OnInitDialog before rows are
// loaded. Template errors are caught here and shown to the user.
constexpr WORD kCustomTabIdAttribute = 141;
constexpr WORD kCustomTabUnitsCombo = 196;
constexpr UINT kCustomTabHintText = 4097;
// Types whose cost is given per one of three kinds the user picks.
bool CustomTabHasUnitChoice(int type) { return type == 2 || type == 3 || type == 7; }

CString CustomTabTrimmed(CString text) {
  text.Trim();
  return text;
}

// Reads the number at the start of the text and returns 0 when there is none, so a result of 0
// does not tell an empty cell from a typed zero. sscanf stops at the first character that does not
// fit: "12.5 x" gives 12.5.
double CustomTabReadNumber(const CString& text) {
  double value = 0.0;
  if (std::sscanf(mvuDecimalText::Point(text).ToUtf8().c_str(), "%lf", &value) != 1) return 0.0;
  return value;
}

}  // namespace

IMPLEMENT_DYNAMIC(CustomTab, WeldmentTab)

CustomTab::CustomTab(CWnd* pParent, const CString& title, WeldmentTemplateInterface* pTemplate,
                     HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : WeldmentTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_grid(hLanguageResources, hLibraryResources, mteCustomOpsGrid::kMultibodyKind) {}

// WM_DESTROY normally unsubscribes earlier; the m_subscribed flag then makes this call do nothing.
// It covers a page whose window was never created or destroyed.
CustomTab::~CustomTab() { iSubscribe(false); }

std::optional<mrv::res::DialogLayout> CustomTab::LoadLayout() const { return LayoutOrGridItems({kGridId}, 500, 300); }

void CustomTab::iSubscribe(bool on) {
  // Keeps subscribing and unsubscribing in pairs, so a repeated call cannot bind the handlers a
  // second time.
  if (on == m_subscribed) return;
  m_subscribed = on;
  auto& g = m_grid;
  mteBindEvent(on, g.TypeComboChanged, this, &CustomTab::FillTypeList);
  mteBindEvent(on, g.DistributionComboChanged, this, &CustomTab::FillSetupDistributionList);
  mteBindEvent(on, g.AlwaysIncludedComboChanged, this, &CustomTab::FillAlwaysIncludedList);
  mteBindEvent(on, g.UnitComboChanged, this, &CustomTab::FillUnitList);
  mteBindEvent(on, g.TypeListClosed, this, &CustomTab::OnTypeChosen);
  mteBindEvent(on, g.DistributionListClosed, this, &CustomTab::OnComboClosed);
  mteBindEvent(on, g.AlwaysIncludedListClosed, this, &CustomTab::OnComboClosed);
  mteBindEvent(on, g.UnitListClosed, this, &CustomTab::OnComboClosed);
  mteBindEvent(on, g.ListChosen, this, &CustomTab::CheckRowComplete);
  mteBindEvent(on, g.ValidateCell, this, &CustomTab::OnCellValueEntered);
  mteBindEvent(on, g.RowCommitted, this, &CustomTab::StoreRow);
  mteBindEvent(on, g.RowRemoving, this, &CustomTab::OnRowDeleting);
  mteBindEvent(on, g.RowsDeleted, this, &CustomTab::OnRowsDeleted);
  mteBindEvent(on, g.UndoRequested, this, &CustomTab::OnUndo);
}

// Maps unit symbols back to quantity kinds 0 to 27, leaving out 26. UnitKindOfText expects that
// several kinds can share one symbol. Without a unit system the map stays empty and no symbol is
// found.
void CustomTab::iBuildUnitSymbols() {
  m_unitKinds.clear();
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!units) return;
  for (int kind = 0; kind <= 27; ++kind) {
    if (kind == 26) continue;
    m_unitKinds.emplace(units->GetUnitSymbol(kind), kind);
  }
}

BOOL CustomTab::OnInitDialog() {
  WeldmentTab::OnInitDialog();
  FillOperationTypeTexts();
  FillOperationTypeIds();
  FillDistributionTexts();
  FillDistributionIds();
  iBuildUnitSymbols();
  // If the grid control is missing, m_grid keeps a null window handle, and the checks for it in
  // WindowProc, iEmptyGrid and FillGrids skip the grid work.
  if (m_grid.SubclassDlgItem(kGridId, this)) {
    m_grid.Initialize();
    // The combos keep copies of the grid's events taken in SetupGrid: subscribe first.
    iSubscribe(true);
    m_grid.ApplyGridSettings();
    m_grid.SetupGrid();
    m_grid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_grids.push_back(&m_grid);
  }
  return TRUE;
}

LRESULT CustomTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class handles the message first, so its own layout is done before the grid is
  // stretched over the whole client area.
  const LRESULT result = WeldmentTab::WindowProc(message, wParam, lParam);
  switch (message) {
    case WM_SIZE:
      if (m_grid.m_hWnd) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        m_grid.MoveWindow(client.left, client.top, client.right - client.left, client.bottom - client.top);
      }
      break;
    case WM_SHOWWINDOW:
      // Hidden pages hold no rows: every show reloads from the template.
      if (wParam) FillGrids();
      else iEmptyGrid();
      break;
    case WM_DESTROY:
      iSubscribe(false);
      break;
    default:
      break;
  }
  return result;
}

void CustomTab::iEmptyGrid() {
  if (!m_grid.m_hWnd) return;
  // One less than the first data row keeps the header rows and drops everything below, the entry
  // row included.
  m_grid.SetRowCount(m_grid.GetFirstDataRow() - 1);
}

void CustomTab::iReportStoreError(const CString& what) {
  CString file;
  // Asking for the path can fail as well. That second error is swallowed on purpose: the message
  // still appears, just without the file name in front.
  try {
    if (m_pTemplate) file = m_pTemplate->GetTemplatePath();
  } catch (const TemplateErrorException&) {
  }
  mvcShowInformation(GetBridgeResourceHandle(), (file.IsEmpty() ? CString() : file + u": ") + what,
                     m_hWnd ? this : nullptr, CString());
}

void CustomTab::FillGrids() {
  if (!m_grid.m_hWnd || !m_pTemplate) return;
  // The records are collected before the grid is touched. If reading fails halfway, the user gets
  // the message and the rows read up to then are still shown.
  std::vector<CustomOperationInfo> records;
  try {
    if (auto reader = m_pTemplate->GetCustomOperations())
      while (auto record = reader->GetNext()) records.push_back(*record);
  } catch (const TemplateErrorException& error) {
    iReportStoreError(CString::FromUtf8(error.what()));
  }
  // The previous lock state is kept and put back after the loop, so a caller that had already
  // locked updates stays locked.
  const BOOL locked = m_grid.LockUpdate(TRUE);
  m_grid.SetRowCount(m_grid.GetFirstDataRow() - 1);
  m_grid.ClearFilledColumns();
  const CString separator = GetDecimalSeparator();
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  for (const CustomOperationInfo& record : records) {
    const CString cost = mteStoredNumberText(record.cost, separator, 4);
    const CString setup = mteStoredNumberText(record.setup_cost, separator, 4);
    CString unit;
    // For the types with a unit choice the stored unit_type decides the symbol; for the others the
    // unit follows from the type alone.
    if (CustomTabHasUnitChoice(record.type)) unit = units ? units->GetRateUnitSymbol(7, record.unit_type) : CString();
    else unit = GetOperationTypeRateUnit(record.type);
    m_grid.AddOperationRow(record.name, LookupTextById(record.type), cost, setup,
                           LookupTextById2(record.setup_distribution),
                           GetCustomOperationFlagText(record.always_include ? 1 : 0), unit);
    // The row count is the number of the new row only right after AddOperationRow, so the id has
    // to be attached here, before CommitEntryRow. StoreRow and OnRowDeleting find the record
    // through it.
    m_grid.SetCellDBId(m_grid.GetRowCount(), 0, kCustomTabIdAttribute, record.id);
  }
  m_grid.CommitEntryRow();
  m_grid.LockUpdate(locked);
  m_grid.Redraw();
}

namespace {

// The quantity kinds a type's cost may be given in, in the order offered.
std::vector<int> UnitKindsOfType(int type) {
  std::vector<int> kinds;
  // The types with three kinds are the same ones that CustomTabHasUnitChoice names (2, 3 and 7),
  // and the two have to change together. The first kind of a list becomes the preset when the type
  // is chosen.
  switch (type) {
    case 0: kinds = {2}; break;
    case 1: kinds = {1}; break;
    case 2: kinds = {4, 21, 24}; break;
    case 3: kinds = {0, 20, 23}; break;
    case 4: kinds = {3}; break;
    case 5: kinds = {10}; break;
    case 6: kinds = {16}; break;
    case 7: kinds = {17, 22, 25}; break;
    case 9: kinds = {27}; break;
    // Type 8 and unknown types end here with an empty list, which gives an empty unit cell in
    // OnTypeChosen.
    default: break;
  }
  return kinds;
}

}  // namespace

// The symbols come in the order of UnitKindsOfType, and OnTypeChosen takes the first as its
// preset. The list is empty without a unit system or for a type without kinds.
std::vector<CString> CustomTab::GetUnitChoices(int type) const {
  const std::vector<int> kinds = UnitKindsOfType(type);
  std::vector<CString> choices;
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!units) return choices;
  for (int kind : kinds) choices.push_back(units->GetRateUnitSymbol(7, kind));
  return choices;
}

// Finds the quantity kind behind a rate text such as "$/kg": the part from the slash on is "/kg",
// and without the slash "kg" is looked up. A text without a slash is looked up whole. The result
// is -1 when no kind has the symbol.
int CustomTab::UnitKindOfText(const CString& unitText, int type) {
  // Rebuilt on each call, so the symbols are those of the unit system in use now and not those
  // from when the page opened.
  iBuildUnitSymbols();
  const int slash = unitText.Find(u'/');
  CString symbol = slash < 0 ? unitText : unitText.Mid(slash);
  symbol.Replace(u"/", u"");
  const auto found = m_unitKinds.equal_range(symbol);
  const std::vector<int> offered = UnitKindsOfType(type);
  int lowest = -1, lowestOffered = -1;
  // A symbol may belong to several kinds, so those offered for the type win over the rest. Type 3
  // offers 0, 20 and 23: if the symbol matched kinds 5 and 20, the answer would be 20 although 5
  // is lower. The plain lowest match serves only when none is offered.
  for (auto it = found.first; it != found.second; ++it) {
    if (lowest < 0 || it->second < lowest) lowest = it->second;
    const bool isOffered = std::find(offered.begin(), offered.end(), it->second) != offered.end();
    if (isOffered && (lowestOffered < 0 || it->second < lowestOffered)) lowestOffered = it->second;
  }
  return lowestOffered >= 0 ? lowestOffered : lowest;
}

void CustomTab::FillTypeList(mteGridCmb* combo) {
  if (!combo) return;
  combo->ResetContent();
  for (const auto& [id, text] : m_operationTypeTexts) {
    const int at = combo->AddString(text.GetString());
    combo->SetItemData(at, static_cast<DWORD_PTR>(id));
  }
}

void CustomTab::FillSetupDistributionList(mteGridCmb* combo) {
  if (!combo) return;
  combo->ResetContent();
  for (const auto& [id, text] : m_distributionTexts) {
    const int at = combo->AddString(text.GetString());
    combo->SetItemData(at, static_cast<DWORD_PTR>(id));
  }
}

void CustomTab::FillAlwaysIncludedList(mteGridCmb* combo) {
  if (!combo) return;
  combo->ResetContent();
  combo->InsertString(0, LoadText(4077).GetString());
  combo->InsertString(1, LoadText(4076).GetString());
}

void CustomTab::FillUnitList(mteGridCmb* combo) {
  if (!combo) return;
  ROWCOL row = 0, column = 0;
  if (!m_grid.GetCurrentCell(row, column)) return;
  const CString typeText = m_grid.GetValueRowCol(row, 2);
  if (typeText.IsEmpty() || typeText.CompareNoCase(LoadText(4072).GetString()) == 0) return;
  const int type = LookupIdByText(typeText);
  // Returning before ResetContent leaves the list as it was. Types 0 to 5, 7 and 9 get past this
  // test.
  if (type < 0 || type == 6 || type == 8 || type > 9) return;
  combo->ResetContent();
  const std::vector<CString> choices = GetUnitChoices(type);
  for (size_t i = 0; i < choices.size(); ++i) combo->InsertString(static_cast<int>(i), choices[i].GetString());
}

void CustomTab::OnTypeChosen(mteGridCmb* combo) {
  if (!combo) return;
  const int selected = combo->GetCurSel();
  if (selected < 0) return;
  CString text;
  combo->GetLBText(selected, text);
  const ROWCOL row = combo->GetRow();
  const ROWCOL column = combo->GetCol();
  // Choosing the type already in the cell stops here, so the unit picked for the row is not
  // replaced by the preset below.
  if (text.CompareNoCase(m_grid.GetValueRowCol(row, column).GetString()) == 0) return;
  m_grid.SetValueRange(CGXRange(row, column), text);
  if (text.IsEmpty()) return;
  const int type = LookupIdByText(text);
  const std::vector<CString> choices = GetUnitChoices(type);
  const CString first = choices.empty() ? CString() : choices.front();
  // Type 3 gets a unit combo preset to the symbol of kind 0, with 20 and 23 also on offer; type 1
  // has the single kind 1 and gets its symbol as a fixed text. The unit of the former type is
  // overwritten either way.
  if (CustomTabHasUnitChoice(type)) {
    m_grid.SetControlCell(row, 4, kCustomTabUnitsCombo, CString(), FALSE);
    m_grid.SetValueRange(CGXRange(row, 4), first);
  } else {
    m_grid.SetStaticCell(row, 4, first);
  }
  combo->SetActive(FALSE);
  combo->Hide();
}

void CustomTab::OnComboClosed(mteGridCmb* combo) {
  if (!combo) return;
  const int selected = combo->GetCurSel();
  // A selection is written to the combo's own cell. With nothing selected the code goes by the
  // grid's current cell instead, and only the unit column gets its stored text written back.
  if (selected >= 0) {
    CString text;
    combo->GetLBText(selected, text);
    m_grid.SetValueRange(CGXRange(combo->GetRow(), combo->GetCol()), text);
    return;
  }
  ROWCOL row = 0, column = 0;
  if (!m_grid.GetCurrentCell(row, column) || column != 4) return;
  const CString stored = m_grid.GetValueRowCol(row, column);
  if (stored.IsEmpty() || stored.CompareNoCase(LoadText(4074).GetString()) == 0) return;
  m_grid.SetValueRange(CGXRange(row, column), stored);
}

// Leaves its verdict in the grid's new-row flag, where OnCellValueEntered reads it. One blank
// among columns 1 to 7 makes the row incomplete, and spaces count as blank.
void CustomTab::CheckRowComplete(ROWCOL row) {
  for (ROWCOL column = 1; column <= 7; ++column) {
    if (CustomTabTrimmed(m_grid.GetCellText(row, column)).IsEmpty()) {
      m_grid.SetNewRowValid(0);
      return;
    }
  }
  // The name cell can hold the hint text, which is not blank but is no name either, so it needs a
  // test of its own.
  const bool named = CustomTabTrimmed(m_grid.GetCellText(row, 1)).CompareNoCase(LoadText(kCustomTabHintText).GetString()) != 0;
  m_grid.SetNewRowValid(named ? 1 : 0);
  if (named && m_grid.IsLastRow(row))
    for (size_t bit = 0; bit <= 7; ++bit) m_grid.MarkColumnFilled(bit);
}

void CustomTab::OnCellValueEntered(ROWCOL row, ROWCOL column) {
  // These columns are filled from lists, so there is no typed text to check; their completeness
  // test comes through the ListChosen event.
  if (column == 2 || column == 4 || column == 6 || column == 7) {
    m_grid.SetCellAccepted(TRUE);
    return;
  }
  const CString stored = CustomTabTrimmed(m_grid.GetValueRowCol(row, column));
  const CString typed = CustomTabTrimmed(m_grid.GetCellText(row, column));
  const CString hint = LoadText(kCustomTabHintText);
  BOOL shown = FALSE;
  const bool last = m_grid.IsLastRow(row) != FALSE;
  // Nothing was there before and nothing was typed; the hint text counts as nothing. The value is
  // refused, with a message only for the cost in column 3, while an empty name cell in the last
  // row is cleared as well.
  if ((stored.IsEmpty() || stored.CompareNoCase(hint.GetString()) == 0) && typed.IsEmpty()) {
    if (column == 3) {
      m_grid.EndEditWithMessage(IsActive(), &shown, 4109);
    } else {
      m_grid.EndEditWithMessage(FALSE, &shown, 0);
      if (column == 1 && last) m_grid.ClearValueCell(1);
    }
    m_grid.SetCellAccepted(FALSE);
    return;
  }
  // Reached when an existing value was erased. A name may not be removed and is refused with a
  // message; in columns 3 and 5 the edit ends quietly and is accepted.
  if (typed.IsEmpty()) {
    if (column == 1) {
      m_grid.EndEditWithMessage(IsActive(), &shown, 4101);
      if (last) m_grid.ClearValueCell(1);
      m_grid.SetCellAccepted(FALSE);
    } else {
      m_grid.EndEditWithMessage(FALSE, &shown, 0);
      m_grid.SetCellAccepted(TRUE);
    }
    return;
  }
  if (column == 1 && m_pTemplate) {
    bool taken = false;
    try {
      taken = m_pTemplate->CustomOperationNameExists(typed);
    } catch (const TemplateErrorException& error) {
      // When the template cannot say whether the name is taken, the name is refused rather than
      // let through unchecked.
      iReportStoreError(CString::FromUtf8(error.what()));
      m_grid.EndEditWithMessage(FALSE, &shown, 0);
      m_grid.SetCellAccepted(FALSE);
      return;
    }
    if (taken) {
      m_grid.EndEditWithMessage(IsActive(), &shown, 4313);
      if (last) m_grid.SetHintCell(row, 1);
      m_grid.SetCellAccepted(TRUE);
      return;
    }
  }
  if (column == 3 || column == 5) {
    // Checked with the user's decimal separator before the number is written, so a text that is no
    // number never reaches SetNumberCell4.
    if (!mteNumberText(typed, GetDecimalSeparator()).IsValidNumber()) {
      m_grid.EndEditWithMessage(IsActive(), &shown, 4099);
      m_grid.SetCellAccepted(FALSE);
      return;
    }
    m_grid.SetNumberCell4(row, column, typed);
  }
  // Runs after the number has been written, because it reads the row's cells. Only a row found
  // complete is then marked as edited.
  CheckRowComplete(row);
  if (m_grid.IsNewRowValid() == 1) {
    m_grid.SetEditedRow(row);
    m_grid.SetCellAccepted(TRUE);
  }
}

void CustomTab::StoreRow(ROWCOL row) {
  if (!m_pTemplate) return;
  CustomOperationInfo record;
  int id = 0;
  // A row without the attribute has not been stored yet, and the record keeps its default id.
  if (m_grid.GetCellDBId(row, 0, id, kCustomTabIdAttribute)) record.id = id;
  record.name = m_grid.GetValueRowCol(row, 1);
  record.type = LookupIdByText(m_grid.GetValueRowCol(row, 2));
  // Needs record.type from the line above, since the type settles which kind is meant when several
  // share a symbol.
  record.unit_type = UnitKindOfText(m_grid.GetValueRowCol(row, 4), record.type);
  record.cost = CustomTabReadNumber(m_grid.GetValueRowCol(row, 3));
  record.setup_cost = CustomTabReadNumber(m_grid.GetValueRowCol(row, 5));
  record.setup_distribution = LookupIdByText2(m_grid.GetValueRowCol(row, 6));
  record.always_include = GetCustomOperationFlag(m_grid.GetValueRowCol(row, 7)) == 1;
  try {
    m_pTemplate->SetCustomOperation(record);
    // Comes after the store, so a store that throws leaves no undo point behind.
    m_pTemplate->PushUndoPoint();
    // Puts the id on the row so that a later edit or deletion finds the stored record; without it
    // OnRowDeleting would pass over the row.
    m_grid.SetCellDBId(row, 0, kCustomTabIdAttribute, record.id);
  } catch (const TemplateErrorException& error) {
    // The row must not look stored when it is not: say so and show what the template holds.
    iReportStoreError(record.name + u": " + CString::FromUtf8(error.what()));
    FillGrids();
  }
}

void CustomTab::OnRowDeleting(ROWCOL row, BOOL flag) {
  if (flag != 1 || !m_pTemplate) return;
  int id = 0;
  // A row without an id was never stored, so the template has nothing to delete.
  if (!m_grid.GetCellDBId(row, 0, id, kCustomTabIdAttribute)) return;
  try {
    m_pTemplate->DeleteCustomOperation(id);
  } catch (const TemplateErrorException& error) {
    iReportStoreError(CString::FromUtf8(error.what()));
  }
}

// The undo point is pushed here and not in OnRowDeleting, so rows removed together can share a
// single undo step.
void CustomTab::OnRowsDeleted() {
  if (!m_pTemplate) return;
  try {
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException& error) {
    iReportStoreError(CString::FromUtf8(error.what()));
  }
}

void CustomTab::OnUndo() {
  if (!m_pTemplate) return;
  try {
    // With nothing to undo the grid is left alone, without a reload.
    if (m_pTemplate->GetUndoCount() <= 0) return;
    m_pTemplate->Undo(nullptr);
  } catch (const TemplateErrorException& error) {
    iReportStoreError(CString::FromUtf8(error.what()));
  }
  // Runs after a failed undo too, so the rows show what the template holds in either case.
  FillGrids();
}

}  // namespace Weldment
