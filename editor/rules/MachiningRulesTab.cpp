// The machining rule page: catalogue, grid handlers, storing and loading rules, how often a structure may be
// used, and the guard every handler runs in.
#include "MachiningRulesTab.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "TemplateErrorException.h"
#include "controls/mteEditorServices.h"
#include "controls/mteGridCmb.h"
#include "mteRuleStoredTexts.h"
#include "mvcMessageBox.h"
#include "mvuIDGenerator.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment::Machining {

namespace {

// Posted to the page after a failure: the reload runs once the grid's notification has returned.
constexpr UINT kReloadMessage = WM_USER + 210;
// Cell attribute in column 0 that ties a grid row to its rule in the template: FillGrids and
// StoreRowRule write the rule's id there and RowRuleId reads it back. A row that carries none is
// reported by RowRuleId as id 0.
constexpr WORD kRuleIdAttribute = 141;

}  // namespace

IMPLEMENT_DYNAMIC(RulesTab, RulesTabBase)

BEGIN_MESSAGE_MAP(RulesTab, RulesTabBase)
ON_WM_SHOWWINDOW()
ON_MESSAGE(RulesTab::kLinkClickedMessage, &RulesTab::OnLinkClicked)
ON_MESSAGE(kReloadMessage, &RulesTab::OnReloadMessage)
END_MESSAGE_MAP()

RulesTab::RulesTab(CWnd* pParent, const CString& caption, MachiningTemplateInterface* pTemplate,
                   HINSTANCE hResources, HINSTANCE hLibraryModule)
    : RulesTabBase(pParent, caption, hResources, hLibraryModule) {
  SetTemplate(pTemplate);
  SubscribeHandlers(true);
  BuildCatalogue();
  // The offered list is a working copy. Structures are taken out of it as rules use them up, while
  // the catalogue stays complete, so StructureOfText can still resolve the text of a structure
  // that is no longer offered.
  GetOfferedStructures() = GetCatalogue();
}

RulesTab::~RulesTab() {
  // The handlers are bound to this object's address, so they are disconnected before the window is
  // destroyed; otherwise a grid event raised during destruction could call into a page that is
  // already going away.
  SubscribeHandlers(false);
  if (m_hWnd) DestroyWindow();
}

// The typed pointer kept here and the template handed to the base must be the same one, so both
// are changed in this single place.
void RulesTab::SetTemplate(MachiningTemplateInterface* pTemplate) {
  m_pMachiningTemplate = pTemplate;
  RulesTabBase::SetTemplate(pTemplate);
}

// One list serves connecting and disconnecting, which keeps the pairs identical: `-=` has to be
// given the same object and method as `+=` was. A new handler belongs in this list, or the
// destructor would leave it connected.
void RulesTab::SubscribeHandlers(bool subscribe) {
  RulesGrid& g = m_grid;
  auto wire = [subscribe](auto& event, auto pair) {
    if (subscribe) {
      event += pair;
    } else {
      event -= pair;
    }
  };
  wire(g.RulePasted, std::make_pair(this, &RulesTab::OnRuleCopied));
  wire(g.RowsDeleted, std::make_pair(this, &RulesTab::OnRowsDeleted));
  wire(g.RowRemoving, std::make_pair(this, &RulesTab::OnRowDeleted));
  wire(g.CopyQuery, std::make_pair(this, &RulesTab::OnCopyQuery));
  // The object pointer is cast to the base because both halves of the pair must name the same
  // class, and the method is a member of RulesTabBase.
  wire(g.CategoryCombo, std::make_pair(static_cast<RulesTabBase*>(this), &RulesTabBase::FillCategoryCombo));
  wire(g.StructureCombo, std::make_pair(this, &RulesTab::OnCategoryChosen));
  wire(g.CategoryChosen, std::make_pair(this, &RulesTab::OnCategoryChosenEvent));
  wire(g.StructureChosen, std::make_pair(this, &RulesTab::OnStructureChosen));
  wire(g.RowEdited, std::make_pair(this, &RulesTab::OnRowEdited));
  wire(g.RowHeaderChosen, std::make_pair(this, &RulesTab::OnRowSelected));
  wire(g.ValidateCell, std::make_pair(this, &RulesTab::OnCellEdited));
  wire(g.PastedName, std::make_pair(this, &RulesTab::MakeUniqueRuleName));
  wire(g.UndoRequested, std::make_pair(this, &RulesTab::OnUndo));
  wire(g.EntryRowReady, std::make_pair(this, &RulesTab::OnEntryRowReady));
}

CString RulesTab::PageText(UINT id) const { return mvuLoadString(m_hLanguageResources, id); }

void RulesTab::ReportFailure(UINT step, const char* what) {
  // Set before the early return, so that a step failing silently (during a reload, or after the
  // message was shown) is still seen as refused by callers that test the flag after a nested
  // Guard.
  m_refused = true;
  // While the page reloads after a failure, a further failure is not reported again (nor reloaded).
  if (m_reloading || m_failureShown) return;
  m_failureShown = true;
  CString file;
  // Working out the file name may itself throw. That must not escape from the failure report, so
  // the message then goes out with an empty name.
  try {
    if (m_pMachiningTemplate)
      file = CString::FromUtf8(std::filesystem::path(m_pMachiningTemplate->GetTemplatePath().ToUtf8()).filename().string());
  } catch (const std::exception&) {
  }
  CString message = PageText(kTextTemplateFailed);
  if (message.IsEmpty()) message = u"The template \"%1\" could not be changed while %2.";
  CString stepText = PageText(step);
  if (stepText.IsEmpty()) stepText = u"working on the rules";
  // The step first: a file name may hold "%2".
  message.Replace(u"%2", stepText.GetString());
  message.Replace(u"%1", file.GetString());
  if (what && *what) message += u"\n" + CString::FromUtf8(what);
  mvcShowWarning(GetBridgeResourceHandle(), message, m_hWnd ? this : nullptr, false);
  if (m_hWnd) PostMessage(kReloadMessage, 0, 0);
}

LRESULT RulesTab::OnReloadMessage(WPARAM, LPARAM) {
  ReloadAfterFailure();
  return 0;
}

// The reload runs steps under Guard, and those can fail again. m_reloading makes ReportFailure
// stay quiet and post no further reload, so a template that keeps failing cannot cause an endless
// chain of messages.
void RulesTab::ReloadAfterFailure() {
  if (m_reloading) return;
  m_reloading = true;
  // The row is noted before FillGrids rebuilds the grid. It is selected again below only if it
  // still exists: with row 7 noted and 5 rows after the reload, nothing is selected.
  const ROWCOL row = static_cast<ROWCOL>(std::max(GetSentenceRow(), 0));
  FillGrids();
  if (row > 0 && row <= m_grid.GetRowCount()) OnRowSelected(row, 0);
  m_reloading = false;
}

// --- Catalogue ---

void RulesTab::BuildCatalogue() {
  std::vector<mteRuleRecord>& catalogue = GetCatalogue();
  catalogue.clear();
  catalogue.push_back(MakeNoStructureEntry());
  AddCustomOperationStructures(catalogue);
  AddCostValueStructures(catalogue);
  AddCostStructures(catalogue);
  AddPercentageStructures(catalogue);
  AddToolStructures(catalogue);
  AddDimensionStructures(catalogue);
  AddStockAllowanceStructures(catalogue);
  AddToleranceRangeStructure(catalogue);
  SortByStructure(catalogue);
}

namespace {

constexpr int32_t kNumber = mteRuleRecord::kNumberType;
constexpr int32_t kText = mteRuleRecord::kTextType;

}  // namespace

void RulesTab::AddToolStructures(std::vector<mteRuleRecord>& list) const {
  list.push_back(MakeStructureEntry(3, 4420, {{u"Drill Value", kNumber}, {u"Tool case", kText}}));
  list.push_back(MakeStructureEntry(4, 4421, {{u"Mill Value", kNumber}, {u"Tool case", kText}}));
  list.push_back(MakeStructureEntry(6, 4423, {{u"Finishing Value", kNumber}, {u"Tool case", kText}}));
}

// Slot order is part of the stored format, because a rule's values are kept as one text separated
// by ";". Structure 22 has the operation first and the tolerance second, and
// CollectFreeToleranceOperations reads the operation from field 0 of exactly two.
void RulesTab::AddDimensionStructures(std::vector<mteRuleRecord>& list) const {
  // Moves an entry into category 1 whatever category MakeStructureEntry gave it. Structure 22
  // below is not passed through this and keeps its own. Without rule resources the category text
  // is empty.
  auto machining = [this](mteRuleRecord entry) {
    entry.category = 1;
    entry.categoryText = GetRuleResources() ? mvuLoadString(GetRuleResources(), kRuleMachiningCategoryText) : CString();
    return entry;
  };
  list.push_back(machining(MakeStructureEntry(7, 4424, {{u"Hole Diameter", kNumber}})));
  list.push_back(MakeStructureEntry(22, 4551, {{u"Operation", kText}, {u"Tolerance Value", kNumber}}));
  list.push_back(machining(MakeStructureEntry(23, 4549, {{u"Dimension Value", kNumber}})));
}

void RulesTab::AddStockAllowanceStructures(std::vector<mteRuleRecord>& list) const {
  auto machining = [this](mteRuleRecord entry) {
    entry.category = 1;
    entry.categoryText = GetRuleResources() ? mvuLoadString(GetRuleResources(), kRuleMachiningCategoryText) : CString();
    return entry;
  };
  // Only the first allowance carries the number digit: templates already written hold 244444 and 244.
  list.push_back(machining(MakeStructureEntry(8, 4425,
                                              {{u"X1 Offset", kNumber},
                                               {u"X2 Offset", kText},
                                               {u"Y1 Offset", kText},
                                               {u"Y2 Offset", kText},
                                               {u"Z1 Offset", kText},
                                               {u"Z2 Offset", kText}})));
  list.push_back(machining(MakeStructureEntry(
      9, 4500, {{u"Diameter", kNumber}, {u"NegativeLength", kText}, {u"PositiveLength", kText}})));
  list.push_back(machining(MakeStructureEntry(10, 4502, {{u"Plate Thickness", kText}})));
}

// Structure 24 is not handled by ApplyOfferingRules, so it stays on offer however many rules use
// it.
void RulesTab::AddToleranceRangeStructure(std::vector<mteRuleRecord>& list) const {
  list.push_back(
      MakeStructureEntry(24, 4579, {{u"Tolerance1", kNumber}, {u"Tolerance2", kNumber}, {u"Operation", kText}}));
}

// Searches the full catalogue, not the offered list, because rows may show structures that are
// used up. The first entry with this text wins; 0 stands for an empty or unknown text.
int32_t RulesTab::StructureOfText(const CString& text) const {
  if (text.IsEmpty()) return 0;
  for (const mteRuleRecord& entry : GetCatalogue())
    if (entry.structureText == text) return entry.structure;
  return 0;
}

// --- Page life ---

void RulesTab::OnShowWindow(BOOL bShow, UINT nStatus) {
  Default();
  (void)nStatus;
  if (!m_hWnd) return;
  if (bShow) {
    RebuildFilterLists(0);
  } else {
    ResetGrid(&m_grid);
  }
}

void RulesTab::OnTemplateOpened() {
  if (m_pMachiningTemplate) FillGrids();
}

// Takes over the unit choice for values 0 and 1. With any other value, or without template
// information, the present choice stays as it is.
void RulesTab::ReadTemplateUnits() {
  if (!m_pMachiningTemplate) return;
  std::unique_ptr<mvmTemplateInfo> info = m_pMachiningTemplate->GetTemplateInfo();
  if (info && (info->units == 0 || info->units == 1)) SetWeightUnitChoice(info->units);
}

// Rebuilds the grid and the offered list from the template. Rows are read first, then the offering
// rules are applied for the structures found, then an entry row is added unless the last rule
// still lacks its values. Without a template the grid ends up with just the entry row.
void RulesTab::FillGrids() {
  if (!m_grid.m_hWnd) return;
  Guard(kStepListRules, [this] {
    RulesGrid& g = m_grid;
    g.SetRowCount(g.GetFirstDataRow() - 1);
    const BOOL wasLocked = g.LockUpdate(TRUE);
    g.ClearFilledColumns();
    // The offered list starts again from the full catalogue, because ApplyOfferingRules only takes
    // entries away; otherwise a structure freed by an undo would stay missing.
    GetOfferedStructures() = GetCatalogue();
    int32_t lastId = 0;
    bool appendEntryRow = true;
    try {
      ReadTemplateUnits();
      if (m_pMachiningTemplate) {
        // Structures are collected while reading and evaluated after the reader has gone, since
        // the check for structure 22 runs queries of its own on the same template.
        std::vector<int32_t> structures;
        for (auto reader = m_pMachiningTemplate->GetRules(); auto rule = reader->GetNext();) {
          g.AddRuleRow(rule->name, GetCategoryText(rule->category), GetStructureText(rule->structure));
          g.SetCellDBId(g.GetRowCount(), 0, kRuleIdAttribute, rule->id);
          lastId = rule->id;
          structures.push_back(rule->structure);
        }
        // The structures used are offered as storing them would leave them: once-only structures, used-up
        // tolerance operations and the exclusive cost values.
        for (int32_t structure : structures) ApplyOfferingRules(structure);
        // A last rule without its values stays the grid's last row: the user finishes it there.
        if (lastId != 0 && !m_pMachiningTemplate->GetRuleParameters(lastId)) appendEntryRow = false;
      }
    } catch (...) {
      // The grid must not stay locked after a failure, so the entry row, the empty sentence and
      // the lock state are put right here before the exception goes on to Guard, which reports it.
      if (appendEntryRow) g.CommitEntryRow();
      ResetSentence();
      g.LockUpdate(wasLocked);
      g.Redraw();
      throw;
    }
    if (appendEntryRow || g.GetRowCount() < g.GetFirstDataRow()) {
      g.CommitEntryRow();
      ResetSentence();
    }
    g.LockUpdate(wasLocked);
    g.Redraw();
  });
}

// Structures 3 to 10 and 23 can be used once and leave the offer at the first rule. Structure 22
// leaves when no tolerance operation is free. Using one of 2, 15 and 19 is passed to
// BlockExclusiveStructures. Example: rules with structures 4, 22 and 24 remove 4 and leave both 22
// and 24 on offer.
void RulesTab::ApplyOfferingRules(int32_t structure) {
  if ((structure >= 3 && structure <= 10) || structure == 23) {
    RemoveOfferedStructure(structure);
  } else if (structure == 22) {
    if (AreToleranceOperationsUsedUp()) RemoveOfferedStructure(22);
  } else if (structure == 2 || structure == 15 || structure == 19) {
    BlockExclusiveStructures(structure);
  }
}

// --- Reading and storing rules ---

int32_t RulesTab::RowRuleId(ROWCOL row) const {
  int id = 0;
  if (!m_grid.GetCellDBId(row, 0, id, kRuleIdAttribute)) return 0;
  return id;
}

// Rules are looked up by name, category and structure together, so changing one of these in the
// current rule before a lookup makes it search for a different rule.
mvcRuleStructureInfo RulesTab::CurrentRuleKey() const {
  mvcRuleStructureInfo key;
  key.name = GetCurrentRule().name;
  key.category = GetCurrentRule().category;
  key.structure = GetCurrentRule().structure;
  return key;
}

// Skips the write when the text is already there. Otherwise the read-only lock is lifted for the
// write and set again only if it was on before.
void RulesTab::WriteStructureCell(ROWCOL row, const CString& text) {
  if (m_grid.GetValueRowCol(row, 3) == text) return;
  const BOOL wasLocked = m_grid.UnlockReadOnly();
  m_grid.SetValueRange(CGXRange(row, 3), text);
  if (wasLocked) m_grid.LockReadOnly();
}

// Copies a row's name, category and structure into the current rule. False means the row is
// incomplete: no name, the hint text still in place, no category, or no structure chosen. The
// current rule may already have taken the new name and category by then. When the structure comes
// from the combo box, isCategoryOneKind is left untouched, so callers pass in 0.
bool RulesTab::ReadRowIntoCurrentRule(ROWCOL row, int& isCategoryOneKind, bool keepEdited) {
  const CString name = m_grid.GetCellText(row, 1);
  if (name.IsEmpty() || name == PageText(kTextEntryHint)) {
    isCategoryOneKind = 0;
    return false;
  }
  mteRuleRecord& current = GetCurrentRule();
  current.name = name;
  const CString categoryText = m_grid.GetCellText(row, 2);
  if (categoryText.IsEmpty()) {
    isCategoryOneKind = 0;
    return false;
  }
  current.category = GetCategoryOfText(categoryText);
  const CString structureText = m_grid.GetCellText(row, 3);
  if (structureText.IsEmpty()) {
    if (mteRuleStructureCmb* combo = m_grid.GetStructureCombo(); combo && combo->m_hWnd) {
      const int selected = combo->GetCurSel();
      // Index 0 counts as no choice here, just like -1 for no selection.
      if (selected <= 0) {
        isCategoryOneKind = 0;
        return false;
      }
      CString chosen;
      combo->GetLBText(selected, chosen);
      current.structure = StructureOfText(chosen);
      current.structureText = chosen;
      WriteStructureCell(row, chosen);
    }
  } else {
    WriteStructureCell(row, structureText);
    current.structure = StructureOfText(structureText);
    current.structureText = structureText;
    // Structures 1 and 2 give 1, others such as 15 give 0. OnCopyQuery passes this value on as its
    // answer.
    isCategoryOneKind = current.structure == 1 || current.structure == 2 ? 1 : 0;
  }
  if (keepEdited) m_secondRuleCopy = current;
  return true;
}

// Replaces the current rule's values by the stored ones. If the rule is not in the template or has
// no values yet, the values already in place stay, which is why callers put the catalogue defaults
// there first. It has no Guard of its own; the handlers here call it inside theirs.
void RulesTab::LoadCurrentRuleParameters() {
  if (!m_pMachiningTemplate) return;
  mteRuleRecord& current = GetCurrentRule();
  mvcRuleStructureInfo key = CurrentRuleKey();
  key.structure = StructureOfText(current.structureText);
  const int32_t id = m_pMachiningTemplate->GetRuleId(key);
  if (id == 0) return;
  if (std::unique_ptr<mvcRuleParametersInfo> stored = m_pMachiningTemplate->GetRuleParameters(id)) {
    current.DecodeParameters(*stored);
    current.parameterRowId = stored->Id;
  }
}

// Stores the values of a complete current rule. It works in turn with StoreRowRule: when the rule
// itself is not stored yet, StoreRowRule stores it, finds no values for it and calls back here,
// where the id is now found and the values are written. An incomplete rule ends the exchange at
// the first test.
void RulesTab::SaveCurrentRule() {
  if (!IsCurrentRuleComplete() || !m_pMachiningTemplate) return;
  Guard(kStepSaveValues, [this] {
    const int32_t id = m_pMachiningTemplate->GetRuleId(CurrentRuleKey());
    if (id == 0) {
      StoreRowRule(static_cast<ROWCOL>(std::max(GetSentenceRow(), 0)), false);
      return;
    }
    mvcRuleParametersInfo record;
    GetCurrentRule().EncodeParameters(record, id);
    std::unique_ptr<mvcRuleParametersInfo> stored = m_pMachiningTemplate->GetRuleParameters(id);
    // The id of an existing value record is carried over, so that storing addresses that record; 0
    // stands for a rule that has no values yet.
    record.Id = stored ? stored->Id : 0;
    m_pMachiningTemplate->SetRuleParameter(record);
    m_pMachiningTemplate->PushUndoPoint();
    GetCurrentRule().parameterRowId = record.Id;
    // The rule has become complete: a fresh entry row follows it.
    if (!stored && m_grid.m_hWnd) m_grid.CommitEntryRow();
  });
}

// Stores one grid row as a rule. Row 0 and rows past the end are ignored, so SaveCurrentRule may
// pass 0 when no sentence row is set.
void RulesTab::StoreRowRule(ROWCOL row, bool useEdited) {
  if (row == 0 || row > m_grid.GetRowCount()) return;
  Guard(kStepStoreRule, [&] {
    mvcRuleStructureInfo rule;
    rule.id = RowRuleId(row);
    // The edited copy supplies the parameter values, for example those OnCopyQuery kept from a
    // copied row. Reading the row afterwards replaces its name, category and structure by those of
    // this row.
    if (useEdited) GetCurrentRule() = m_secondRuleCopy;
    int kind = 0;
    if (!ReadRowIntoCurrentRule(row, kind, false)) return;
    if (!m_pMachiningTemplate) return;
    rule.name = GetCurrentRule().name;
    rule.category = GetCurrentRule().category;
    rule.structure = GetCurrentRule().structure;
    m_pMachiningTemplate->SetRule(rule);
    m_pMachiningTemplate->PushUndoPoint();
    m_grid.SetCellDBId(row, 0, kRuleIdAttribute, rule.id);
    // A stored rule's category and structure cannot be changed.
    m_grid.MakeCellStatic(row, 3);
    m_grid.MakeCellStatic(row, 2);
    // Must follow SetRule, because the check for structure 22 counts the rules in the template.
    // Storing the third such rule brings the count to 3, no operation is free any more and 22
    // leaves the offer.
    ApplyOfferingRules(rule.structure);
    if (!m_pMachiningTemplate->GetRuleParameters(rule.id)) {
      SaveCurrentRule();
      // SaveCurrentRule catches its failures in a nested Guard and returns normally, so the flag
      // is the only sign here that the values were not written.
      if (m_refused) return;
      ShowRuleSentence(GetCurrentRule(), row);
    }
  });
}

void RulesTab::OnRowEdited(ROWCOL row, int flag) { StoreRowRule(row, flag != 0); }

void RulesTab::OnEntryRowReady() { SaveCurrentRule(); }

// Completes a pasted row: values already stored under the current rule's key take precedence over
// those carried along, then they are saved and the sentence is shown.
void RulesTab::OnRuleCopied(ROWCOL row) {
  Guard(kStepReadRule, [&] {
    LoadCurrentRuleParameters();
    SaveCurrentRule();
    if (m_refused) return;
    ShowRuleSentence(GetCurrentRule(), row);
  });
}

// The answer stays 0 when the row is incomplete or the template fails.
void RulesTab::OnCopyQuery(ROWCOL row, int& answer, int) {
  answer = 0;
  Guard(kStepReadRule, [&] {
    int kind = 0;
    if (!ReadRowIntoCurrentRule(row, kind, false)) return;
    // The copy carries the copied row's own values, not those of the rule shown last.
    const mteRuleRecord entry = GetStructureEntry(GetCurrentRule().structure);
    // The order matters: old values are cleared, catalogue defaults filled in, and stored values
    // laid over them. A rule without stored values is thus copied with the defaults.
    GetCurrentRule().ResetParameters();
    CopyParametersToCurrentRule(entry);
    LoadCurrentRuleParameters();
    m_secondRuleCopy = GetCurrentRule();
    answer = kind;
  });
}

void RulesTab::MakeUniqueRuleName(ROWCOL, CString& name) {
  if (!m_pMachiningTemplate) return;
  const CString proposed = name;
  const bool ok = Guard(kStepNamePastedRule, [&] {
    // One read of the numbered names taken: asking for each number in turn grew with every paste.
    const std::vector<CString> names = m_pMachiningTemplate->GetRuleNamesOfStem(proposed);
    // Held as a set so that testing a candidate stays quick however many numbered names exist. The
    // caller's name is replaced only once a free candidate has been found.
    const std::set<CString> taken(names.begin(), names.end());
    mvuIDGenerator numbers(true);
    CString candidate = numbers.NextName(proposed);
    while (taken.count(candidate)) candidate = numbers.NextName(proposed);
    name = candidate;
  });
  // Without a checked name the pasted row is not stored (an empty name is never written).
  if (!ok) name.Empty();
}

void RulesTab::OnCategoryChosenEvent() { OnCategoryChosen(m_grid.GetCategoryCombo()); }

void RulesTab::OnCategoryChosen(mteGridCmb* combo) {
  if (!combo || combo != m_grid.GetCategoryCombo() || !m_grid.GetStructureCombo()) return;
  mteRuleStructureCmb* structures = m_grid.GetStructureCombo();
  const int category = combo->GetCurSel();
  // Index 0 and no selection both mean that no category is chosen; the structure list is then
  // emptied instead of showing the structures of the previous category.
  if (category > 0) {
    FillStructureCombo(*structures, category);
  } else if (structures->m_hWnd) {
    structures->ResetContent();
    structures->SetCurSel(0);
  }
  ResetSentence();
}

// A newly chosen structure starts from its catalogue entry: values entered for the structure
// chosen before are dropped. Nothing is written to the template here.
void RulesTab::OnStructureChosen(ROWCOL row) {
  mteRuleStructureCmb* combo = m_grid.GetStructureCombo();
  if (!combo || !combo->m_hWnd) return;
  const int selected = combo->GetCurSel();
  if (selected < 0) return;
  CString text;
  combo->GetLBText(selected, text);
  mteRuleRecord entry;
  FindStructureByText(text, entry);
  SetCurrentRuleHeader(entry);
  GetCurrentRule().ResetParameters();
  CopyParametersToCurrentRule(entry);
  Guard(kStepReadRule, [&] { ShowRuleSentence(entry, row); });
  combo->SetCurSel(selected);
}

void RulesTab::OnRowSelected(ROWCOL row, int flag) {
  Guard(kStepReadRule, [&] {
    if (!ShowEntryRowRule(row, flag != 0)) ShowRowRule(row);
  });
}

// Handles the last row when it is still being filled in, and returns true if it did. False sends
// the caller to ShowRowRule: the row is not the last, or its rule is not stored, or it already has
// its values.
bool RulesTab::ShowEntryRowRule(ROWCOL row, bool clearValues) {
  if (!m_grid.IsLastRow(row)) return false;
  int kind = 0;
  if (!ReadRowIntoCurrentRule(row, kind, false)) {
    m_hiddenMark = 1;
    ResetSentence();
    return true;
  }
  if (!m_pMachiningTemplate) return false;
  // The lookup uses the rule shown in the sentence, not the current rule, which the read above has
  // just overwritten from the row.
  mteRuleRecord& shown = m_firstRuleCopy;
  mvcRuleStructureInfo key;
  key.name = shown.name;
  key.category = shown.category;
  key.structure = StructureOfText(shown.structureText);
  const int32_t id = m_pMachiningTemplate->GetRuleId(key);
  if (id == 0) return false;
  if (m_pMachiningTemplate->GetRuleParameters(id)) return false;
  // The entry row holds a stored rule without values: its sentence comes from the shown rule.
  if (clearValues) {
    // Six empty texts cover the largest machining entry built here, the six offsets of structure
    // 8. Both records are cleared so that the sentence and a later save agree.
    for (mteRuleRecord* rule : {&shown, &GetCurrentRule()}) rule->parameterValues.assign(6, CString());
  } else {
    GetCurrentRule() = shown;
  }
  ShowRuleSentence(shown, row);
  return true;
}

void RulesTab::ShowRowRule(ROWCOL row) {
  const CString structureText = m_grid.GetCellText(row, 3);
  if (structureText.IsEmpty()) {
    m_hiddenMark = 1;
    return;
  }
  // The header is emptied before the lookup, so nothing of the previously selected rule survives
  // if the structure text matches no catalogue entry.
  mteRuleRecord& current = GetCurrentRule();
  current.structure = 0;
  current.category = 0;
  current.categoryText.Empty();
  current.structureText.Empty();
  current.name.Empty();
  mteRuleRecord entry;
  FindStructureByText(structureText, entry);
  SetCurrentRuleHeader(entry);
  current.ResetParameters();
  CopyParametersToCurrentRule(entry);
  current.name = m_grid.GetCellText(row, 1);
  int kind = 0;
  if (ReadRowIntoCurrentRule(row, kind, false)) {
    LoadCurrentRuleParameters();
    ShowRuleSentence(entry, row);
  }
}

// Checks a cell edit before it is taken. A name is refused if it cannot be stored, if the template
// already has it, or if it erases an existing one. Other columns pass straight on to
// OnRuleRowChanged.
void RulesTab::OnCellEdited(ROWCOL row, ROWCOL column) {
  m_grid.SetCellAccepted(TRUE);
  Guard(kStepCheckName, [&] {
    CString live = m_grid.GetCellText(row, column);
    if (column == 1 && !live.IsEmpty()) {
      if (!mteRuleRecord::IsStorableText(live)) {
        m_grid.EndEditWithMessage(TRUE, nullptr, kRuleSeparatorRefusedText);
        if (m_grid.IsLastRow(row)) m_grid.SetHintCell(row, 1);
        m_grid.SetCellAccepted(FALSE);
        return;
      }
      if (m_pMachiningTemplate && m_pMachiningTemplate->RuleNameExists(live)) {
        m_grid.EndEditWithMessage(TRUE, nullptr, kTextNameTaken);
        if (m_grid.IsLastRow(row)) m_grid.SetHintCell(row, 1);
        m_grid.SetCellAccepted(FALSE);
        return;
      }
    }
    CString stored = m_grid.GetValueRowCol(row, column);
    stored.Trim();
    live.Trim();
    // Both texts are trimmed first, so a name reduced to spaces counts as erased. An empty cell or
    // one that still holds the hint had no name to lose and may stay empty.
    if (!stored.IsEmpty() && stored.CompareNoCase(PageText(kTextEntryHint).GetString()) != 0 && live.IsEmpty() &&
        column == 1) {
      m_grid.EndEditWithMessage(TRUE, nullptr, kTextNameErased);
      m_grid.SetCellAccepted(FALSE);
      return;
    }
    OnRuleRowChanged(row);
    m_grid.SetCellAccepted(TRUE);
  });
  // A name that could not be checked is not taken.
  if (m_refused) m_grid.SetCellAccepted(FALSE);
}

// OnRowDeleted pushes no undo point itself; the point for a deletion is pushed here.
void RulesTab::OnRowsDeleted() {
  if (!m_pMachiningTemplate) return;
  Guard(kStepDeleteRule, [this] { m_pMachiningTemplate->PushUndoPoint(); });
}

void RulesTab::OnRowDeleted(ROWCOL row, BOOL flag) {
  if (flag != 1) return;
  const int32_t id = RowRuleId(row);
  int unused = 0;
  // RowRuleId gives 0 for a missing id, so the attribute is queried again to tell a row that has
  // no rule behind it; such a row needs no change to the template.
  if (!m_grid.GetCellDBId(row, 0, unused, kRuleIdAttribute)) return;
  Guard(kStepDeleteRule, [&] {
    if (m_pMachiningTemplate) {
      m_pMachiningTemplate->DeleteRule(id);
      m_pMachiningTemplate->DeleteRuleParameters(id);
    }
    ResetSentence();
    // Relies on the row still being in the grid. The rule has already left the template, so
    // RestoreOfferedStructure sees just the rules that remain.
    const CString structureText = m_grid.GetCellText(row, 3);
    if (structureText.IsEmpty()) return;
    RestoreOfferedStructure(StructureOfText(structureText));
    SortByStructure(GetOfferedStructures());
  });
}

void RulesTab::RestoreOfferedStructure(int32_t structure) {
  std::vector<mteRuleRecord>& offered = GetOfferedStructures();
  if ((structure >= 3 && structure <= 10) || structure == 22 || structure == 23) {
    const bool present = std::any_of(offered.begin(), offered.end(),
                                     [structure](const mteRuleRecord& entry) { return entry.structure == structure; });
    // The entry may still be there: structure 22 stays on offer while fewer than three rules use
    // it, and adding it again would list it twice.
    if (!present) offered.push_back(GetStructureEntry(structure));
  } else if ((structure == 2 || structure == 15 || structure == 19) && m_pMachiningTemplate) {
    std::vector<mvcRuleStructureInfo> rules;
    for (auto reader = m_pMachiningTemplate->GetRulesOfStructure(structure); auto rule = reader->GetNext();)
      rules.push_back(*rule);
    RestoreExclusiveStructures(structure, rules);
  }
}

void RulesTab::OnUndo() {
  if (!m_pMachiningTemplate) return;
  Guard(kStepUndo, [this] {
    if (m_pMachiningTemplate->GetUndoCount() == 0) return;
    m_pMachiningTemplate->Undo(nullptr);
    FillGrids();
    // FillGrids reports its own failure and returns, so the flag has to be tested before rows of a
    // partly filled grid are used.
    if (m_refused) return;
    const ROWCOL last = m_grid.GetRowCount();
    SetSentenceRow(last);
    if (!ShowEntryRowRule(last, true)) ShowRowRule(last);
  });
}

// Lists the operations that no rule of structure 22 has taken. Example: of two such rules, one
// stores the operation of text 4121 and the other has no values yet; the list starts as 4121,
// 4120, 4119 and ends as 4120, 4119.
void RulesTab::CollectFreeToleranceOperations(std::vector<CString>& operations) {
  const UINT order[] = {kTextToleranceOperations[2], kTextToleranceOperations[1], kTextToleranceOperations[0]};
  for (UINT id : order) operations.push_back(PageText(id));
  if (!m_pMachiningTemplate) return;
  std::vector<int32_t> ids;
  for (auto reader = m_pMachiningTemplate->GetRulesOfStructure(22); auto rule = reader->GetNext();)
    ids.push_back(rule->id);
  // Three rules use up the three operations even if some of them have no values yet, since those
  // will still need one.
  if (ids.size() >= 3) {
    operations.clear();
    return;
  }
  auto removeFirst = [&operations, this](UINT id) {
    const CString text = PageText(id);
    auto it = std::find(operations.begin(), operations.end(), text);
    if (it != operations.end()) operations.erase(it);
  };
  for (int32_t id : ids) {
    std::unique_ptr<mvcRuleParametersInfo> stored = m_pMachiningTemplate->GetRuleParameters(id);
    if (!stored) continue;
    std::vector<CString> values;
    mvuSplitString(stored->ParameterValues, u";", values);
    if (values.size() != 2 || values[0].IsEmpty()) continue;
    // Stored in English, compared in either language.
    if (mteIsRuleChoiceText(m_hLanguageResources, kTextToleranceOperations[2], values[0])) {
      removeFirst(kTextToleranceOperations[2]);
    } else if (mteIsRuleChoiceText(m_hLanguageResources, kTextToleranceOperations[1], values[0])) {
      removeFirst(kTextToleranceOperations[1]);
    }
    if (mteIsRuleChoiceText(m_hLanguageResources, kTextToleranceOperations[0], values[0]))
      removeFirst(kTextToleranceOperations[0]);
  }
}

bool RulesTab::AreToleranceOperationsUsedUp() {
  std::vector<CString> operations;
  CollectFreeToleranceOperations(operations);
  return operations.empty();
}

// Appends to the names already in the list; without a template it adds nothing.
void RulesTab::FillCustomOperationNames(std::vector<CString>& names) {
  if (!m_pMachiningTemplate) return;
  for (auto reader = m_pMachiningTemplate->GetAllCustomOperations(); auto operation = reader->GetNext();)
    names.push_back(operation->name);
}

}  // namespace Weldment::Machining
