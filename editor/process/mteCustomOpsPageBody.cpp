// The shared body of the custom operations pages.
#include "mteCustomOpsPageBody.h"

#include <cstdio>

#include "controls/mteEditorServices.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteNumberText.h"
#include "grid/mteStoredNumberText.h"
#include "mteCustomOpsGrid.h"
#include "mteProcessNumberTexts.h"
#include "pages/mteTabBase.h"

#include "UnitSystemInterface.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "mteEventBinding.h"

namespace Weldment {

namespace {

constexpr UINT kCustomOpsHint = 4097;
constexpr UINT kCustomOpsNotNumber = 4099;
constexpr UINT kCustomOpsNameCleared = 4101;
constexpr UINT kCustomOpsEmptyCost = 4109;
constexpr UINT kCustomOpsNameTaken = 4313;
constexpr UINT kCustomOpsYes = 4076;
constexpr UINT kCustomOpsNo = 4077;
constexpr UINT kCustomOpsTypeHeader = 4072;
constexpr UINT kCustomOpsUnitHeader = 4074;
constexpr UINT kCustomOpsTemplateRowError = 33217;
constexpr WORD kCustomOpsUnitsCombo = 196;
constexpr ROWCOL kCustomOpsColumns = 8;

// Types 2, 3 and 7 are the ones for which UnitKindsOfType returns more than one kind, so the two
// must change together. A type with several kinds that is missing here would lose its stored unit
// in Fill, which would show the first kind instead.
bool CustomOpsHasUnitChoice(int type) { return type == 2 || type == 3 || type == 7; }

// The decimal mark is turned into a point before parsing, since sscanf in the C locale expects
// one. Text without a leading number gives 0, so callers that must refuse bad input check it
// first, as OnValidateCell does.
double CustomOpsReadNumber(const CString& text) {
  double value = 0.0;
  if (std::sscanf(mvuDecimalText::Point(mvuTrimmed(text)).ToUtf8().c_str(), "%lf", &value) != 1) return 0.0;
  return value;
}

// The text with each "%s" replaced, in order, by the next value; a value is never read as a format.
CString CustomOpsFillPlaceholders(const CString& text, const std::vector<CString>& values) {
  // With "a %s b %s" and the values x and y, the first hit at 2 gives "a x" and moves from to 4,
  // the second hit at 7 adds " b y". The search runs over the text only, so a "%s" inside a path
  // is left alone. Placeholders beyond the last value stay as they are, and surplus values are
  // dropped.
  CString result;
  size_t next = 0;
  int from = 0;
  while (true) {
    const int at = next < values.size() ? text.Find(u"%s", from) : -1;
    if (at < 0) return result + text.Mid(from);
    result += text.Mid(from, at - from) + values[next++];
    from = at + 2;
  }
}

}  // namespace

// Grid and site are held by reference and must outlive the body. Nothing is bound and no type text
// is loaded until AttachGrid subscribes.
mteCustomOpsPageBody::mteCustomOpsPageBody(mteCustomOpsGrid& grid, mteCustomOpsPageSite& site,
                                           HINSTANCE languageModule, std::vector<std::pair<int, UINT>> typeTexts)
    : m_grid(grid), m_site(site), m_language(languageModule), m_typeTextIds(std::move(typeTexts)) {}

// Unbinds the handlers from the grid's events, which would otherwise still point at this object.
// The grid must therefore still exist here.
mteCustomOpsPageBody::~mteCustomOpsPageBody() { Subscribe(false); }

CString mteCustomOpsPageBody::Text(UINT id) const { return mvuLoadString(m_language, id); }

void mteCustomOpsPageBody::Subscribe(bool on) {
  // Makes a repeated call harmless: a second subscription would bind each handler twice and, for
  // example, store a committed row twice.
  if (on == m_subscribed) return;
  m_subscribed = on;
  auto& g = m_grid;
  using B = mteCustomOpsPageBody;
  if (on) {
    // The texts are loaded before any handler is bound, because the list handlers fill from these
    // maps and TypeOfText and DistributionOfText search them to turn a cell's text back into its
    // code.
    m_typeTexts.clear();
    for (const auto& [type, id] : m_typeTextIds) m_typeTexts[type] = Text(id);
    m_distributionTexts = {{0, Text(4031)}, {1, Text(4032)}, {2, Text(4033)}};
  }
  mteBindEvent(on, g.TypeComboChanged, this, &B::FillTypeList);
  mteBindEvent(on, g.DistributionComboChanged, this, &B::FillDistributionList);
  mteBindEvent(on, g.AlwaysIncludedComboChanged, this, &B::FillAlwaysIncludedList);
  mteBindEvent(on, g.UnitComboChanged, this, &B::FillUnitList);
  mteBindEvent(on, g.MaterialClassComboChanged, this, &B::FillMaterialClassList);
  mteBindEvent(on, g.TypeListClosed, this, &B::OnTypeChosen);
  mteBindEvent(on, g.DistributionListClosed, this, &B::OnComboChosen);
  mteBindEvent(on, g.AlwaysIncludedListClosed, this, &B::OnComboChosen);
  mteBindEvent(on, g.UnitListClosed, this, &B::OnComboChosen);
  mteBindEvent(on, g.MaterialClassSelected, this, &B::OnComboChosen);
  mteBindEvent(on, g.ListChosen, this, &B::CheckRowComplete);
  mteBindEvent(on, g.ValidateCell, this, &B::OnValidateCell);
  mteBindEvent(on, g.RowCommitted, this, &B::StoreRow);
  mteBindEvent(on, g.RowRemoving, this, &B::OnRowRemoving);
  mteBindEvent(on, g.RowsDeleted, this, &B::OnRowsDeleted);
  mteBindEvent(on, g.UndoRequested, this, &B::OnUndo);
  mteBindEvent(on, g.PasteWritten, this, &B::OnPasteWritten);
}

// --- The page's window ---

bool mteCustomOpsPageBody::AttachGrid(mteTabBase& page, UINT gridId) {
  // On failure nothing has been subscribed yet, so the caller can give up without undoing
  // anything.
  if (!m_grid.SubclassDlgItem(gridId, &page)) return false;
  m_grid.Initialize();
  // The combos keep copies of the grid's events taken in SetupGrid: subscribe first.
  Subscribe(true);
  m_grid.ApplyGridSettings();
  m_grid.SetupGrid();
  m_grid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  return true;
}

void mteCustomOpsPageBody::AfterPageMessage(mteTabBase& page, UINT message, WPARAM wParam) {
  if (message == WM_SIZE) {
    LayoutGrid(page);
  } else if (message == WM_SHOWWINDOW && m_grid.m_hWnd) {
    // Hidden pages hold no rows: every show reloads from the template.
    if (wParam) {
      // A nonzero wParam means the page is being shown; on hiding, the rows are dropped instead.
      page.RebuildFilterLists(0);
    } else {
      page.ResetGrid(&m_grid);
      m_grid.SetRowCount(0);
      m_grid.LockUpdate(FALSE);
    }
  }
}

void mteCustomOpsPageBody::LayoutGrid(mteTabBase& page) {
  if (!m_grid.m_hWnd) return;
  CRect client;
  page.GetClientRect(&client);
  // The margin is scaled for the display and taken off on both sides: with a margin of 3, a client
  // area of 400 by 300 leaves a grid of 394 by 294.
  const int margin = mvcScaleX(3);
  m_grid.MoveWindow(client.left + margin, client.top + margin, client.Width() - 2 * margin,
                    client.Height() - 2 * margin);
  m_grid.FitColumnWidths();
  m_grid.StretchColumns();
}

void mteCustomOpsPageBody::Reload(mteTabBase& page) {
  if (!m_grid.m_hWnd) return;
  m_grid.ApplyGridSettings();
  Fill();
  LayoutGrid(page);
  // Both messages carry a size of 0 in lParam, so a handler has to read the real size from the
  // window, as LayoutGrid does.
  m_grid.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  page.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

// --- Texts and units ---

std::vector<int> mteCustomOpsPageBody::UnitKindsOfType(int type) {
  // The order matters: the first kind is the one a newly chosen type starts with, in OnTypeChosen.
  // A type without an entry gives an empty list, which callers treat as having no unit.
  switch (type) {
    case 0: return {2};
    case 1: return {1};
    case 2: return {4, 21, 24};
    case 3: return {0, 20, 23};
    case 4: return {3};
    case 5: return {10};
    case 7: return {17, 22, 25};
    default: return {};
  }
}

bool mteCustomOpsPageBody::IsNoRestriction(const CString& stored, const CString& localized) {
  // A stored value may be "0", the fixed text or the text in the user's language. The check for an
  // empty localized text keeps a failed text load from turning an empty stored value into a match.
  return stored == CString(u"0") || stored == CString(kNoRestrictionText) || (!localized.IsEmpty() && stored == localized);
}

void mteCustomOpsPageBody::FillMaterialClassChoiceList(CComboBox* combo, HINSTANCE languageModule) {
  if (!combo) return;
  combo->ResetContent();
  combo->SetItemData(combo->AddString(mvuLoadString(languageModule, kNoRestrictionTextId).GetString()), 0);
  combo->SetItemData(combo->AddString(mvuLoadString(languageModule, kChosenClassesTextId).GetString()), 1);
}

// The match is exact, including case. The result -1 means no known type: UnitKindsOfType then
// gives no kinds, and StoreRow keeps the loaded type of a known operation.
int mteCustomOpsPageBody::TypeOfText(const CString& text) const {
  for (const auto& [type, shown] : m_typeTexts)
    if (shown == text) return type;
  return -1;
}

int mteCustomOpsPageBody::DistributionOfText(const CString& text) const {
  for (const auto& [code, shown] : m_distributionTexts)
    if (shown == text) return code;
  return -1;
}

CString mteCustomOpsPageBody::NumberText(double value) const {
  return mteStoredNumberText(value, m_site.DecimalSeparator(), 4);
}

CString mteCustomOpsPageBody::UnitText(int kind) const {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  return units ? units->GetRateUnitSymbol(7, kind) : CString();
}

// The operation's id sits as an attribute on column 0 of its row. 0 stands for a row without a
// record, such as the entry row, so a real operation cannot use 0 as its id.
int mteCustomOpsPageBody::RowId(ROWCOL row) const {
  int id = 0;
  return m_grid.GetCellDBId(row, 0, id) ? id : 0;
}

// The kind is kept on the unit cell beside the visible symbol, because the symbol alone may not
// identify it.
void mteCustomOpsPageBody::KeepUnitKind(ROWCOL row, int kind) { m_grid.SetCellDBId(row, 4, mteAttGridIdDB, kind); }

int mteCustomOpsPageBody::RowUnitKind(ROWCOL row, int type) {
  const std::vector<int> kinds = UnitKindsOfType(type);
  // A type with one kind ignores whatever the cell holds: type 4 gives 3 even if kind 21 was left
  // there by an earlier type.
  if (kinds.size() == 1) return kinds.front();
  int kind = -1;
  if (m_grid.GetCellDBId(row, 4, kind)) return kind;
  // A row that never had a kind: the lowest kind whose symbol the cell shows after its first "/".
  const CString text = m_grid.GetValueRowCol(row, 4);
  // A cell text without "/" is compared whole.
  const int slash = text.Find(u'/');
  CString symbol = slash < 0 ? text : text.Mid(slash);
  symbol.Replace(u"/", u"");
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  for (int candidate = 0; units && candidate <= 25; ++candidate)
    if (units->GetUnitSymbol(candidate) == symbol) return candidate;
  return -1;
}

void mteCustomOpsPageBody::ReportError(const TemplateErrorException&, ROWCOL row) {
  CString path;
  // Reading the path may fail for the same reason as the reported error. It has its own try so
  // that the message still appears, with an empty path.
  try {
    path = m_site.TemplatePath();
  } catch (const TemplateErrorException&) {
  }
  CString rowText;
  // Row 0 means the error belongs to no particular row, and its placeholder is filled with
  // nothing.
  if (row != 0) rowText.Format(u"%u", static_cast<unsigned>(row));
  mvcShowInformation(GetBridgeResourceHandle(), CustomOpsFillPlaceholders(Text(kCustomOpsTemplateRowError), {path, rowText}),
                     m_site.MessageParent(), CString());
}

void mteCustomOpsPageBody::ShowMessage(UINT id) {
  if (m_site.IsPageActive()) mvcShowInformation(GetBridgeResourceHandle(), Text(id), m_site.MessageParent(), CString());
}

void mteCustomOpsPageBody::PushPendingUndoPoint() {
  if (!m_undoPointPending) return;
  // Cleared before the push, so a failing push is reported once and not tried again by each later
  // caller.
  m_undoPointPending = false;
  try {
    m_site.PushUndoPoint();
  } catch (const TemplateErrorException& error) {
    ReportError(error, 0);
  }
}

// --- Loading ---

void mteCustomOpsPageBody::Fill() {
  if (!m_grid.m_hWnd) return;
  std::vector<CustomOperationInfo> records;
  // Without a template, or when reading fails, the list stays empty and the grid ends up with just
  // its entry row.
  if (m_site.HasTemplate()) {
    try {
      records = m_site.ReadOperations();
    } catch (const TemplateErrorException& error) {
      ReportError(error, 0);
    }
  }
  const BOOL locked = m_grid.LockUpdate(TRUE);
  // Rows cut for a refill are announced with flag 0: no operation is deleted.
  m_grid.SetRowCount(m_grid.GetFirstDataRow() - 1);
  m_grid.ClearFilledColumns();
  m_grid.SetEditedRow(0);
  // The per-row state goes with the rows. A class list chosen but not yet stored is lost on a
  // refill.
  m_records.clear();
  m_chosenClasses.clear();
  m_entryChosenClasses.Empty();
  m_entryClassesChosen = false;
  const CString noRestriction = Text(kNoRestrictionTextId);
  for (const CustomOperationInfo& record : records) {
    const std::vector<int> kinds = UnitKindsOfType(record.type);
    // Only types with a choice use the stored unit: type 3 with unit_type 20 keeps 20, while type
    // 4 gets 3 whatever is stored. A type without kinds gives -1, which leaves the unit cell empty
    // and keeps no kind on it.
    const int kind = CustomOpsHasUnitChoice(record.type) ? record.unit_type : (kinds.empty() ? -1 : kinds.front());
    const auto type = m_typeTexts.find(record.type);
    const auto distribution = m_distributionTexts.find(record.setup_distribution);
    // A type or distribution code without a text is shown empty; StoreRow then keeps the loaded
    // code. The material class cell shows only that classes were chosen, while the list itself
    // stays in m_records.
    m_grid.AddOperationRow(record.name, type == m_typeTexts.end() ? CString() : type->second, NumberText(record.cost),
                           NumberText(record.setup_cost),
                           distribution == m_distributionTexts.end() ? CString() : distribution->second,
                           Text(record.always_include ? kCustomOpsYes : kCustomOpsNo), kind < 0 ? CString() : UnitText(kind),
                           IsNoRestriction(record.material_class, noRestriction) ? noRestriction
                                                                                 : Text(kChosenClassesTextId));
    // The entry row is not there yet, so the last row is the operation just added.
    const ROWCOL row = m_grid.GetRowCount();
    m_grid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
    if (kind >= 0) KeepUnitKind(row, kind);
    // The record as loaded is what StoreRow later compares the cells with, to keep exact numbers
    // and fields the user did not change.
    m_records[record.id] = record;
  }
  // Added after the operations because the entry row must be the last one: StoreRow and
  // OnValidateCell recognise it by IsLastRow.
  m_grid.CommitEntryRow();
  m_grid.SetAutoColumnWidths(TRUE);
  m_grid.LockUpdate(locked);
  m_grid.Redraw();
}

// --- Lists ---

void mteCustomOpsPageBody::FillTypeList(mteGridCmb* combo) {
  if (!combo) return;
  combo->ResetContent();
  for (const auto& [type, text] : m_typeTexts) combo->SetItemData(combo->AddString(text.GetString()), static_cast<DWORD_PTR>(type));
}

void mteCustomOpsPageBody::FillDistributionList(mteGridCmb* combo) {
  if (!combo) return;
  combo->ResetContent();
  for (const auto& [code, text] : m_distributionTexts)
    combo->SetItemData(combo->AddString(text.GetString()), static_cast<DWORD_PTR>(code));
}

void mteCustomOpsPageBody::FillAlwaysIncludedList(mteGridCmb* combo) {
  if (!combo) return;
  combo->ResetContent();
  // InsertString puts each text at the given index even in a sorting combo box, so No stays first
  // in every language.
  combo->InsertString(0, Text(kCustomOpsNo).GetString());
  combo->InsertString(1, Text(kCustomOpsYes).GetString());
}

void mteCustomOpsPageBody::FillMaterialClassList(mteGridCmb* combo) { FillMaterialClassChoiceList(combo, m_language); }

// The unit combo keeps the kind of each symbol as its item data: a kind is never recovered from a symbol
// that two kinds may share.
void mteCustomOpsPageBody::FillUnitList(mteGridCmb* combo) {
  if (!combo) return;
  ROWCOL row = 0, column = 0;
  if (!m_grid.GetCurrentCell(row, column)) return;
  const CString typeText = m_grid.GetValueRowCol(row, 2);
  // The cell may hold the column's header text instead of a type. In this and the other early
  // returns the list is left as it was.
  if (typeText.IsEmpty() || typeText.CompareNoCase(Text(kCustomOpsTypeHeader).GetString()) == 0) return;
  const int type = TypeOfText(typeText);
  const std::vector<int> kinds = UnitKindsOfType(type);
  if (kinds.empty()) return;
  combo->ResetContent();
  for (int kind : kinds) combo->SetItemData(combo->AddString(UnitText(kind).GetString()), static_cast<DWORD_PTR>(kind));
  if (CustomOpsHasUnitChoice(type)) combo->SelectCellValue();
}

// --- Choices ---

void mteCustomOpsPageBody::OnTypeChosen(mteGridCmb* combo) {
  if (!combo) return;
  const int selected = combo->GetCurSel();
  if (selected < 0) return;
  CString text;
  combo->GetLBText(selected, text);
  const ROWCOL row = combo->GetRow();
  const ROWCOL column = combo->GetCol();
  // Choosing the same type again must not reset the unit: a row of type 2 with kind 21 keeps 21,
  // while a change to type 3 sets kind 0.
  if (text.CompareNoCase(m_grid.GetValueRowCol(row, column).GetString()) == 0) return;
  m_grid.SetValueRange(CGXRange(row, column), text);
  if (text.IsEmpty()) return;
  // A new type always brings its first unit.
  const int type = TypeOfText(text);
  const std::vector<int> kinds = UnitKindsOfType(type);
  const CString first = kinds.empty() ? CString() : UnitText(kinds.front());
  if (CustomOpsHasUnitChoice(type)) {
    // The entry row's unit cell starts read-only: the combo cell must take the unit.
    CGXStyle editable;
    editable.SetReadOnly(FALSE);
    // The grid's read-only lock would refuse the style change, so it is lifted for this call and
    // put back only if it was on before.
    const BOOL locked = m_grid.UnlockReadOnly();
    m_grid.SetStyleRange(CGXRange(row, 4), editable);
    if (locked) m_grid.LockReadOnly();
    m_grid.SetControlCell(row, 4, kCustomOpsUnitsCombo, first, FALSE);
  } else {
    m_grid.SetStaticCell(row, 4, first);
  }
  if (!kinds.empty()) KeepUnitKind(row, kinds.front());
  combo->SetActive(FALSE);
  combo->Hide();
}

void mteCustomOpsPageBody::OnComboChosen(mteGridCmb* combo) {
  if (!combo) return;
  const ROWCOL row = combo->GetRow();
  const ROWCOL column = combo->GetCol();
  const int selected = combo->GetCurSel();
  if (selected >= 0) {
    CString text;
    combo->GetLBText(selected, text);
    m_grid.SetValueRange(CGXRange(row, column), text);
    // The kind comes from the item data FillUnitList attached, so two kinds with the same symbol
    // stay apart.
    if (column == 4) KeepUnitKind(row, static_cast<int>(combo->GetItemData(selected)));
  } else if (column == 4) {
    const CString stored = m_grid.GetValueRowCol(row, column);
    if (!stored.IsEmpty() && stored.CompareNoCase(Text(kCustomOpsUnitHeader).GetString()) != 0)
      m_grid.SetValueRange(CGXRange(row, column), stored);
  }
  const CString noRestriction = Text(kNoRestrictionTextId);
  // Only a material class cell showing something other than no restriction goes on to ask for
  // classes; the other combo columns are finished here.
  if (column != 7 || m_grid.GetValueRowCol(row, 7).CompareNoCase(noRestriction.GetString()) == 0) {
    if (column == 7) {
      // Back to no restriction: a list chosen before goes with it.
      ForgetChosenClasses(row);
    }
    return;
  }
  CString name = mvuTrimmed(m_grid.GetValueRowCol(row, 1));
  // The hint in an unnamed entry row is not a name and must not be passed on as one.
  if (name.CompareNoCase(Text(kCustomOpsHint).GetString()) == 0) name.Empty();
  const CString chosen = m_site.ChooseMaterialClasses(name);
  // An empty answer or "0" leaves no list, so the cell goes back to no restriction and any list
  // chosen earlier is dropped too.
  if (chosen.IsEmpty() || chosen == CString(u"0")) {
    m_grid.SetValueRange(CGXRange(row, 7), noRestriction);
    ForgetChosenClasses(row);
    return;
  }
  // The list stays with its row, whatever the row's name is or becomes.
  if (const int id = RowId(row); id != 0) {
    m_chosenClasses[id] = chosen;
  } else {
    // The entry row has no id to file the list under. It is held apart until StoreRow gives the
    // row its record.
    m_entryChosenClasses = chosen;
    m_entryClassesChosen = true;
  }
}

void mteCustomOpsPageBody::ForgetChosenClasses(ROWCOL row) {
  if (const int id = RowId(row); id != 0) {
    m_chosenClasses.erase(id);
  } else {
    m_entryChosenClasses.Empty();
    m_entryClassesChosen = false;
  }
}

void mteCustomOpsPageBody::CheckRowComplete(ROWCOL row) {
  const CString hint = Text(kCustomOpsHint);
  // The row is complete when all eight cells hold text and the name is not the hint; the first gap
  // ends the test with 0. The grid reads this answer after a list event, and OnValidateCell after
  // a typed value.
  for (ROWCOL column = 1; column <= kCustomOpsColumns; ++column) {
    const CString text = mvuTrimmed(m_grid.GetCellText(row, column));
    if (text.IsEmpty() || (column == 1 && text.CompareNoCase(hint.GetString()) == 0)) {
      m_grid.SetNewRowValid(0);
      return;
    }
  }
  if (m_grid.IsLastRow(row))
    for (size_t mark = 0; mark < kCustomOpsColumns; ++mark) m_grid.MarkColumnFilled(mark);
  m_grid.SetNewRowValid(1);
}

// Every branch answers the grid: a flag left as the last commit cleared it would refuse the next value.
void mteCustomOpsPageBody::OnValidateCell(ROWCOL row, ROWCOL column) {
  // These columns are filled from lists, so there is no typed text to check.
  if (column == 2 || column == 4 || column == 6 || column == 8) {
    m_grid.SetCellAccepted(TRUE);
    return;
  }
  const CString stored = mvuTrimmed(m_grid.GetValueRowCol(row, column));
  const CString live = mvuTrimmed(m_grid.GetCellText(row, column));
  const CString hint = Text(kCustomOpsHint);
  const bool last = m_grid.IsLastRow(row) != FALSE;
  BOOL shown = FALSE;
  // The hint counts as an empty name.
  const bool storedEmpty = stored.IsEmpty() || stored.CompareNoCase(hint.GetString()) == 0;
  // Nothing was there and nothing was typed. The value is refused, and only a missing cost tells
  // the user; name and setup cost end the edit silently.
  if (storedEmpty && live.IsEmpty()) {
    if (column == 3) {
      m_grid.EndEditWithMessage(m_site.IsPageActive(), &shown, kCustomOpsEmptyCost);
    } else if (column == 1 || column == 5) {
      m_grid.EndEditWithMessage(FALSE, &shown, 0);
      if (column == 1 && last) m_grid.ClearValueCell(1);
    }
    m_grid.SetCellAccepted(FALSE);
    return;
  }
  // An existing value was wiped out. For the name this is refused with a message, while the other
  // columns end the edit and are accepted.
  if (live.IsEmpty()) {
    if (column == 1) {
      m_grid.EndEditWithMessage(m_site.IsPageActive(), &shown, kCustomOpsNameCleared);
      if (last) m_grid.ClearValueCell(1);
      m_grid.SetCellAccepted(FALSE);
    } else {
      m_grid.EndEditWithMessage(FALSE, &shown, 0);
      m_grid.SetCellAccepted(TRUE);
    }
    return;
  }
  if (column == 1) {
    bool taken = false;
    try {
      taken = m_site.HasTemplate() && m_site.OperationNameExists(live);
    } catch (const TemplateErrorException& error) {
      // When the check itself fails it is unknown whether the name is free, so the name is
      // refused.
      ReportError(error, row);
      m_grid.EndEditWithMessage(FALSE, &shown, 0);
      m_grid.SetCellAccepted(FALSE);
      return;
    }
    if (taken) {
      m_grid.EndEditWithMessage(m_site.IsPageActive(), &shown, kCustomOpsNameTaken);
      if (last) m_grid.SetHintCell(row, 1);
      m_grid.SetCellAccepted(TRUE);
      return;
    }
  }
  if (column == 3 || column == 5) {
    if (!mteNumberText(live, m_site.DecimalSeparator()).IsValidNumber()) {
      m_grid.EndEditWithMessage(m_site.IsPageActive(), &shown, kCustomOpsNotNumber);
      m_grid.SetCellAccepted(FALSE);
      return;
    }
    m_grid.SetNumberCell4(row, column, live);
  }
  CheckRowComplete(row);
  // Only a complete row is made the edited row; an unfinished one is left for the user to fill in
  // further.
  if (m_grid.IsNewRowValid() == 1) m_grid.SetEditedRow(row);
  m_grid.SetCellAccepted(TRUE);
}

// --- Storing ---

void mteCustomOpsPageBody::StoreRow(ROWCOL row) {
  // The entry row is stored once complete, after the grid has put a fresh entry row below it.
  if (row == 0 || m_grid.IsLastRow(row) || !m_site.HasTemplate()) return;
  const bool pasted = m_grid.IsPasting() != FALSE;
  // A paste still waiting for its undo point is closed first, or this edit would become part of
  // the same undo step.
  if (!pasted) PushPendingUndoPoint();
  CustomOperationInfo record;
  const int id = RowId(row);
  const auto loaded = id != 0 ? m_records.find(id) : m_records.end();
  const bool known = loaded != m_records.end();
  // Starting from the loaded record keeps values that the cells cannot express, such as a type
  // without a text.
  if (known) record = loaded->second;
  record.id = id;
  record.name = mvuTrimmed(m_grid.GetValueRowCol(row, 1));
  if (const int type = TypeOfText(m_grid.GetValueRowCol(row, 2)); type >= 0 || !known) record.type = type;
  // A number cell still showing the loaded value keeps that value, not the rounded text.
  const CString cost = m_grid.GetValueRowCol(row, 3);
  if (!known || mvuTrimmed(cost) != NumberText(loaded->second.cost)) record.cost = CustomOpsReadNumber(cost);
  const CString setup = m_grid.GetValueRowCol(row, 5);
  if (!known || mvuTrimmed(setup) != NumberText(loaded->second.setup_cost)) record.setup_cost = CustomOpsReadNumber(setup);
  if (const int code = DistributionOfText(m_grid.GetValueRowCol(row, 6)); code >= 0 || !known)
    record.setup_distribution = code;
  record.always_include = m_grid.GetValueRowCol(row, 8).CompareNoCase(Text(kCustomOpsYes).GetString()) == 0;
  record.unit_type = RowUnitKind(row, record.type);
  const CString noRestriction = Text(kNoRestrictionTextId);
  // Read while the row has no id yet: this is the former entry row, so the list chosen there
  // belongs to it.
  const bool chosenEntry = id == 0 && m_entryClassesChosen;
  // The order decides which source wins: the cell showing no restriction, then a list chosen for
  // this row, then one chosen in the entry row. Failing those, a known operation keeps its loaded
  // list, and the template is asked by name only if there is none.
  if (m_grid.GetValueRowCol(row, 7).CompareNoCase(noRestriction.GetString()) == 0) {
    record.material_class = kNoRestrictionText;
  } else if (const auto chosen = m_chosenClasses.find(id); id != 0 && chosen != m_chosenClasses.end()) {
    record.material_class = chosen->second;
  } else if (chosenEntry) {
    record.material_class = m_entryChosenClasses;
  } else if (!known || IsNoRestriction(record.material_class, noRestriction)) {
    try {
      record.material_class = m_site.StoredMaterialClass(record.name);
    } catch (const TemplateErrorException&) {
      record.material_class.Empty();
    }
    if (record.material_class.IsEmpty()) {
      // No list for the row anywhere: it is stored, and shown, as not restricted.
      record.material_class = kNoRestrictionText;
      m_grid.SetValueRange(CGXRange(row, 7), noRestriction);
    }
  }
  try {
    // A new operation goes in with id 0. The id read from the record after the call ties the row
    // to its operation, so later edits find it in m_records.
    m_site.WriteOperation(record);
    // Each pasted row is written at once, but its undo point waits for OnPasteWritten.
    if (pasted) m_undoPointPending = true;
    else m_site.PushUndoPoint();
  } catch (const TemplateErrorException& error) {
    ReportError(error, row);
    // Reading the template again makes the grid show what is really stored, not the refused
    // values.
    Fill();
    return;
  }
  m_grid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
  // The stored record becomes the new basis for comparison, and the chosen list, now part of it,
  // is no longer needed separately.
  m_records[record.id] = record;
  m_chosenClasses.erase(record.id);
  if (chosenEntry) {
    m_entryChosenClasses.Empty();
    m_entryClassesChosen = false;
  }
}

// Three pasted rows mean three writes but one undo point. If no write succeeded, nothing is
// pending and no point is made.
void mteCustomOpsPageBody::OnPasteWritten() { PushPendingUndoPoint(); }

// --- Deleting and undo ---

void mteCustomOpsPageBody::OnRowRemoving(ROWCOL row, BOOL byUser) {
  // Rows cut by a refill arrive with flag 0 and must not delete anything. After one failure the
  // remaining rows of the same deletion are skipped, since OnRowsDeleted will take back the whole
  // deletion.
  if (!byUser || !m_site.HasTemplate() || m_deleteFailures > 0) return;
  const int id = RowId(row);
  if (id == 0) return;
  try {
    m_site.DeleteOperation(id);
    ++m_deletedRows;
    m_records.erase(id);
    m_chosenClasses.erase(id);
  } catch (const TemplateErrorException& error) {
    ++m_deleteFailures;
    ReportError(error, row);
  }
}

void mteCustomOpsPageBody::OnRowsDeleted() {
  // The counters are copied and reset before any return or error, so the next deletion starts from
  // zero.
  const int deleted = m_deletedRows;
  const bool failed = m_deleteFailures > 0;
  m_deletedRows = 0;
  m_deleteFailures = 0;
  if (!m_site.HasTemplate()) return;
  PushPendingUndoPoint();
  try {
    if (failed) {
      // All or nothing: the operations deleted before the failure come back.
      if (deleted > 0) {
        m_site.PushUndoPoint();
        m_site.Undo();
      }
      Fill();
      return;
    }
    if (deleted > 0) m_site.PushUndoPoint();
  } catch (const TemplateErrorException& error) {
    ReportError(error, 0);
    Fill();
  }
}

void mteCustomOpsPageBody::OnUndo() {
  if (!m_site.HasTemplate()) return;
  // A paste without its point yet becomes a step of its own first, so that Undo takes back that
  // paste and not the change before it.
  PushPendingUndoPoint();
  try {
    if (m_site.GetUndoCount() <= 0) return;
    m_site.Undo();
  } catch (const TemplateErrorException& error) {
    ReportError(error, 0);
  }
  // Also reached after a failed undo, so the rows match the template in either case.
  Fill();
}

}  // namespace Weldment
