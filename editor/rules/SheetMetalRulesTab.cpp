// The sheet-metal rule page: its catalogue, the grid handlers that keep the template's rules, the
// duplicate check, and the guard that turns a template failure into one message and a reload.
#include "SheetMetalRulesTab.h"

#include <algorithm>
#include <vector>

#include "TemplateBusyException.h"
#include "TemplateErrorException.h"
#include "controls/mteEditorServices.h"
#include "controls/mteGridCmb.h"
#include "mteCellAttributes.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment::SheetMetal {

namespace {

// The number of a name the default-name counter would write for the stem ("<stem> <n>", n from 1 without
// sign or leading zeros); 0 for any other name. A number of ten digits or more is never the first free one
// and reads as 0 too.
int CounterNumberOf(const CString& name, const CString& stem) {
  // With the stem "Bend", the name "Bend 12" leaves 7 - 4 - 1 = 2 digits, and "Bend" itself gives
  // -1. The length test comes first so that the character after the stem is read only when it
  // exists, and the cap of nine digits keeps the sum within an int.
  const int digits = name.GetLength() - stem.GetLength() - 1;
  if (digits < 1 || digits > 9 || !name.view().starts_with(stem.view()) || name[stem.GetLength()] != u' ') return 0;
  int number = 0;
  for (int i = name.GetLength() - digits; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    // A zero is refused only while nothing has been read yet: "Bend 05" gives 0, "Bend 50" gives
    // 50.
    if (c < u'0' || c > u'9' || (number == 0 && c == u'0')) return 0;
    number = number * 10 + (c - u'0');
  }
  return number;
}

// The failure message and the steps it names (language module; English fallbacks below).
constexpr UINT kFailureMessage = 4640;
constexpr UINT kStepListing = 4641;
constexpr UINT kStepStoring = 4642;
constexpr UINT kStepSaving = 4643;
constexpr UINT kStepDeleting = 4644;
constexpr UINT kStepNaming = 4645;
constexpr UINT kStepUndoing = 4646;
constexpr UINT kStepOperations = 4647;
constexpr UINT kStepReading = 4648;
constexpr UINT kStepPasting = 4649;

// An id without a case gives an empty string, never null, so PageText can assign the result as it
// is.
const char16_t* FallbackText(UINT id) {
  switch (id) {
    case kFailureMessage:
      // ReportFailure puts the file name in for %1 and one of the step texts below in for %2, so a
      // step text has to read on after "while".
      return u"The template \"%1\" could not be changed while %2. The rules page shows again what the template "
             u"holds.";
    case kStepListing: return u"listing the rules";
    case kStepStoring: return u"storing a rule";
    case kStepSaving: return u"saving the values of a rule";
    case kStepDeleting: return u"deleting a rule";
    case kStepNaming: return u"checking a rule name";
    case kStepUndoing: return u"undoing the last change";
    case kStepOperations: return u"reading the operations";
    case kStepReading: return u"reading a rule";
    case kStepPasting: return u"pasting a rule";
    default: return u"";
  }
}

// The thirteen sheet-metal structures: names stored byte for byte as the costing engine reads them.
struct SheetMetalStructure {
  // The number a stored rule carries; the page's lists and lookups all go by it.
  int32_t structure;
  UINT textId;
  std::vector<std::pair<CString, int32_t>> parameters;
};

const std::vector<SheetMetalStructure>& SheetMetalStructures() {
  // Built once, on the first call, and then handed out by reference, so lookups copy no rows.
  static const std::vector<SheetMetalStructure> table = {
      {1, 4418, {{u"Class Name", 4}, {u"Material Name", 4}, {u"Custom Operation", 4}}},
      {2, 4419, {{u"Class Name", 4}, {u"Material Name", 4}, {u"Cost Value", 2}, {u"Total Cost or Material Cost", 4}}},
      {11, 4532, {{u"lower limit", 2}, {u"upper limit", 2}, {u"bend operation", 4}}},
      {12, 4567, {{u"Class Name", 4}, {u"Material Name", 4}, {u"Cost", 2}}},
      {13, 4555, {{u"Class Name", 4}, {u"Material Name", 4}, {u"Percent", 2}, {u"Cost Type", 4}}},
      {14, 4531, {{u"lower limit", 2}, {u"upper limit", 2}, {u"custom operation", 4}}},
      {15, 4571, {{u"lower limit", 2}, {u"upper limit", 2}, {u"Cost Value", 2}, {u"Total Cost or Material Cost", 4}}},
      {16, 4569, {{u"lower limit", 2}, {u"upper limit", 2}, {u"Cost", 2}}},
      {17, 4560, {{u"lower limit", 2}, {u"upper limit", 2}, {u"Percent", 2}, {u"Cost Type", 4}}},
      {18, 4573, {{u"lower limit", 2}, {u"upper limit", 2}, {u"Custom Operation", 4}}},
      {19, 4577, {{u"lower limit", 2}, {u"upper limit", 2}, {u"Cost Value", 2}, {u"Total Cost or Material Cost", 4}}},
      {20, 4575, {{u"lower limit", 2}, {u"upper limit", 2}, {u"Cost", 2}}},
      {21, 4562, {{u"lower limit", 2}, {u"upper limit", 2}, {u"Percent", 2}, {u"Cost Type", 4}}},
  };
  return table;
}

// These are the structures that take both a cost value and the choice between total and material
// cost. FillGrids and SaveCurrentRule block them once such a rule is listed or first saved, and
// RestoreOfferedStructure handles them again after a deletion.
bool IsExclusive(int32_t structure) { return structure == 2 || structure == 15 || structure == 19; }

// The part after the last separator of either kind: "a/b.x" has its cut at 1 and gives "b.x".
// Without a separator the cut stays -1 and the whole text comes back; a path that ends in a
// separator gives an empty name.
CString FileNameOf(const CString& path) {
  int cut = -1;
  for (int i = 0; i < path.GetLength(); ++i)
    if (path[i] == u'/' || path[i] == u'\\') cut = i;
  return path.Mid(cut + 1);
}

}  // namespace

IMPLEMENT_DYNAMIC(RulesTab, RulesTabBase)

BEGIN_MESSAGE_MAP(RulesTab, RulesTabBase)
ON_WM_SHOWWINDOW()
ON_MESSAGE(RulesTab::kLinkClickedMessage, &RulesTab::OnLinkClicked)
END_MESSAGE_MAP()

RulesTab::RulesTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                   HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : RulesTabBase(pParent, title, hLanguageResources, hLibraryResources), m_pSheetMetalTemplate(pTemplate) {
  RulesTabBase::SetTemplate(pTemplate);
  m_refused = 0;
  SubscribeGridHandlers();
  BuildOfferedStructures();
  BuildCatalogue();
}

// The grid's events hold this page's address, so the handlers come off before the page is gone.
RulesTab::~RulesTab() { UnsubscribeGridHandlers(); }

// The page's own typed pointer and the one of the base have to change together. The rows are not
// refilled here; OnTemplateOpened does that.
void RulesTab::SetTemplate(SheetMetalTemplateInterface* pTemplate) {
  m_pSheetMetalTemplate = pTemplate;
  RulesTabBase::SetTemplate(pTemplate);
}

void RulesTab::SubscribeGridHandlers() {
  RulesGrid& g = m_grid;
  // Every pair added here needs the same pair in UnsubscribeGridHandlers. Event and handler names
  // do not always match: StructureCombo, for one, leads to OnCategoryChosen.
  g.RulePasted += std::make_pair(this, &RulesTab::OnRuleCopied);
  g.RowsDeleted += std::make_pair(this, &RulesTab::OnRowsDeleted);
  g.RowRemoving += std::make_pair(this, &RulesTab::OnRowDeleted);
  g.CopyQuery += std::make_pair(this, &RulesTab::OnCopyQuery);
  g.CategoryCombo += std::make_pair(this, &RulesTab::FillSheetMetalCategories);
  g.StructureCombo += std::make_pair(this, &RulesTab::OnCategoryChosen);
  g.CategoryChosen += std::make_pair(this, &RulesTab::OnCategoryChosenInGrid);
  g.StructureChosen += std::make_pair(this, &RulesTab::OnStructureChosen);
  g.RowEdited += std::make_pair(this, &RulesTab::OnRowEdited);
  g.RowHeaderChosen += std::make_pair(this, &RulesTab::OnRowSelected);
  g.ValidateCell += std::make_pair(this, &RulesTab::OnCellEdited);
  g.PastedName += std::make_pair(this, &RulesTab::MakeUniqueRuleName);
  g.UndoRequested += std::make_pair(this, &RulesTab::OnUndo);
  g.EntryRowReady += std::make_pair(this, &RulesTab::OnEntryRowReady);
  m_subscribed = true;
}

void RulesTab::UnsubscribeGridHandlers() {
  // A second call finds the mark cleared and removes nothing twice.
  if (!m_subscribed) return;
  RulesGrid& g = m_grid;
  g.RulePasted -= std::make_pair(this, &RulesTab::OnRuleCopied);
  g.RowsDeleted -= std::make_pair(this, &RulesTab::OnRowsDeleted);
  g.RowRemoving -= std::make_pair(this, &RulesTab::OnRowDeleted);
  g.CopyQuery -= std::make_pair(this, &RulesTab::OnCopyQuery);
  g.CategoryCombo -= std::make_pair(this, &RulesTab::FillSheetMetalCategories);
  g.StructureCombo -= std::make_pair(this, &RulesTab::OnCategoryChosen);
  g.CategoryChosen -= std::make_pair(this, &RulesTab::OnCategoryChosenInGrid);
  g.StructureChosen -= std::make_pair(this, &RulesTab::OnStructureChosen);
  g.RowEdited -= std::make_pair(this, &RulesTab::OnRowEdited);
  g.RowHeaderChosen -= std::make_pair(this, &RulesTab::OnRowSelected);
  g.ValidateCell -= std::make_pair(this, &RulesTab::OnCellEdited);
  g.PastedName -= std::make_pair(this, &RulesTab::MakeUniqueRuleName);
  g.UndoRequested -= std::make_pair(this, &RulesTab::OnUndo);
  g.EntryRowReady -= std::make_pair(this, &RulesTab::OnEntryRowReady);
  m_subscribed = false;
}

// --- The guard ---

template <class Step>
bool RulesTab::Guarded(UINT stepTextId, Step&& step) {
  // Only the outermost handler catches: a failure deep inside a handler ends the whole handler once.
  if (m_guardDepth > 0) {
    // A nested step lets its exception pass up, so the message names the outermost step: a save
    // that fails inside StoreRowRule is told as storing or pasting, not as saving. True means here
    // only that the step came back.
    step();
    return true;
  }
  ++m_guardDepth;
  CString detail;
  bool failed = false;
  try {
    step();
  } catch (const TemplateErrorException& e) {
    failed = true;
    detail = CString::FromUtf8(e.what());
  } catch (const TemplateBusyException& e) {
    // A sheet-metal write that did not complete.
    failed = true;
    detail = CString::FromUtf8(e.what());
  }
  // The depth is back at zero before the message box opens, so a handler that runs while the box
  // is up counts as an outermost one again.
  --m_guardDepth;
  if (!failed) return true;
  ReportFailure(stepTextId, detail);
  // The step may have stopped halfway, with the grid ahead of the template or behind it, so the
  // rows are read anew.
  ReloadAfterFailure();
  return false;
}

// The text of the language module wins; the English one stands in only when that text is empty.
CString RulesTab::PageText(UINT id) const {
  CString text = RuleText(id);
  if (text.IsEmpty()) text = FallbackText(id);
  return text;
}

void RulesTab::ReportFailure(UINT stepTextId, const CString& detail) {
  m_refused = 1;
  CString file;
  try {
    // Asking for the path is a template call too and may fail like the step before it. The name
    // then stays empty and the message still appears.
    if (m_pSheetMetalTemplate) file = FileNameOf(m_pSheetMetalTemplate->GetTemplatePath());
  } catch (const TemplateErrorException&) {
  }
  // Replaced, never formatted: a file name may hold "%".
  CString message = PageText(kFailureMessage);
  // The step goes in before the file name: in the other order, a file called "a%2" would have the
  // step text written into its name. The detail is added last, so its text is not searched at all.
  message.Replace(u"%2", PageText(stepTextId).GetString());
  message.Replace(u"%1", file.GetString());
  if (!detail.IsEmpty()) message += u"\n\n" + detail;
  ShowPageMessage(message);
}

void RulesTab::ShowPageMessage(const CString& text) {
  // The scope lives until the function returns, so it also covers DoModal. Without a bridge module
  // the current resources stay in use.
  std::optional<mvuResourceScope> scope;
  if (HINSTANCE module = GetBridgeResourceHandle()) scope.emplace(module);
  mvcMessageBox box(GetParent() ? GetParent() : this);
  box.SetContent(RuleText(kTextCaption), CString(), text, 1, 0);
  box.AddStandardButton(0, IDOK);
  box.DoModal();
}

void RulesTab::ReloadAfterFailure() {
  // The mark has two uses: it stops a reload from starting inside another one, and it keeps
  // FillGrids from showing a second message.
  if (m_reloading) return;
  m_reloading = true;
  FillGrids();
  const ROWCOL last = m_grid.GetRowCount();
  // An empty template leaves no data row, and then there is no rule to show.
  if (last >= m_grid.GetFirstDataRow()) {
    SetSentenceRow(last);
    // ShowEntryRowRule returns false for a row it does not handle; such a row is shown with its
    // stored values instead.
    if (!ShowEntryRowRule(last, 1)) ShowRowRule(last);
  }
  m_reloading = false;
}

// --- Catalogue ---

void RulesTab::BuildCatalogue() {
  std::vector<mteRuleRecord>& catalogue = GetCatalogue();
  catalogue.clear();
  catalogue.push_back(MakeNoStructureEntry());
  // StructureOfText takes the first entry whose text matches, so this order decides between two
  // structures that share a text.
  for (int32_t structure : {14, 11, 2, 1, 13, 17, 21, 12, 16, 15, 18, 20, 19}) catalogue.push_back(MakeEntry(structure));
}

void RulesTab::BuildOfferedStructures() {
  std::vector<mteRuleRecord>& offered = GetOfferedStructures();
  // Unlike the catalogue, which only the constructor builds, this list is made again on each
  // FillGrids, before the rows block any exclusive structures.
  offered.clear();
  for (int32_t structure : {14, 11, 2, 1, 13, 12, 17, 16, 15, 21, 18, 20, 19}) offered.push_back(MakeEntry(structure));
  // The texts are compared by code unit, not by the rules of a language, so "Z" comes before "a".
  // Equal texts keep the order of the list above.
  std::stable_sort(offered.begin(), offered.end(), [](const mteRuleRecord& a, const mteRuleRecord& b) {
    return std::lexicographical_compare(a.structureText.GetString(),
                                        a.structureText.GetString() + a.structureText.GetLength(),
                                        b.structureText.GetString(),
                                        b.structureText.GetString() + b.structureText.GetLength());
  });
  // Added after the sort so that it stays in front: ReadRowIntoCurrentRule takes combo index 0 as
  // no structure chosen.
  offered.insert(offered.begin(), MakeNoStructureEntry());
}

mteRuleRecord RulesTab::MakeEntry(int32_t structure) const {
  for (const SheetMetalStructure& s : SheetMetalStructures())
    if (s.structure == structure) return MakeStructureEntry(s.structure, s.textId, s.parameters);
  // A number missing from the table gives a default record, not an error.
  return mteRuleRecord();
}

// The search runs over the catalogue, not the offered list, so the result does not depend on what
// the entry row offers at the moment. A text without an entry gives 0.
int32_t RulesTab::StructureOfText(const CString& text) const {
  for (const mteRuleRecord& entry : GetCatalogue())
    if (entry.structureText == text) return entry.structure;
  return 0;
}

// Leaves exactly six empty values whatever was there before; the longest structure in the table
// uses four.
void RulesTab::ClearParameterValues(mteRuleRecord& record) { record.parameterValues.assign(6, CString()); }

// --- Page operations ---

void RulesTab::FillGrids() {
  if (!m_grid.m_hWnd) return;
  // Drops every data row: with the first data row at 2, the count becomes 1 and only the rows
  // above it remain.
  m_grid.SetRowCount(m_grid.GetFirstDataRow() - 1);
  // The earlier lock state is kept and put back at the end, so a caller that had already locked
  // the grid keeps its lock.
  const BOOL wasLocked = m_grid.LockUpdate(TRUE);
  m_grid.ClearFilledColumns();
  BuildOfferedStructures();
  int32_t lastId = 0;
  bool lastHasParameters = false;
  CString failure;
  if (m_pSheetMetalTemplate) {
    try {
      ReadTemplateUnits();
      auto reader = m_pSheetMetalTemplate->GetRules();
      // A null reader counts as an empty list; otherwise the loop runs until GetNext gives null.
      while (auto rule = reader ? reader->GetNext() : nullptr) {
        m_grid.AddRuleRow(rule->name, GetCategoryText(rule->category), GetStructureText(rule->structure));
        if (IsExclusive(rule->structure)) BlockExclusiveStructures(rule->structure);
        // The row just added is the last one. The id kept in its column 0 is what StoreRowRule and
        // OnRowDeleted later use to find the rule.
        m_grid.SetCellDBId(m_grid.GetRowCount(), 0, mteAttGridIdDB, rule->id);
        lastId = rule->id;
      }
    } catch (const std::exception& e) {
      // Rows added before the failure stay. The text is only kept here, because the message has to
      // wait until the grid is unlocked and redrawn.
      failure = CString::FromUtf8(e.what());
    }
    // A try of its own, so the last rule that was read is checked even when the listing broke off.
    // If both fail, the first text is the one told.
    try {
      lastHasParameters = lastId != 0 && m_pSheetMetalTemplate->GetRuleParameters(lastId) != nullptr;
    } catch (const std::exception& e) {
      if (failure.IsEmpty()) failure = CString::FromUtf8(e.what());
    }
  }
  // A last rule without stored parameters is still being entered. Its row is then not committed,
  // and ShowEntryRowRule can offer its empty values again.
  if (lastHasParameters || m_grid.GetRowCount() < m_grid.GetFirstDataRow()) {
    m_grid.CommitEntryRow();
    ResetSentence();
  }
  m_grid.LockUpdate(wasLocked);
  m_grid.Redraw();
  // A failed listing is told once (a reload after a failure already told its own); the page is what the
  // template gave.
  if (!failure.IsEmpty() && !m_reloading) ReportFailure(kStepListing, failure);
}

void RulesTab::OnTemplateOpened() {
  if (m_pSheetMetalTemplate) FillGrids();
}

void RulesTab::OnShowWindow(BOOL bShow, UINT nStatus) {
  Default();
  (void)nStatus;
  // The message can arrive before the grid has a window, and then there is nothing to rebuild or
  // reset.
  if (!m_grid.m_hWnd) return;
  if (bShow) {
    RebuildFilterLists(0);
  } else {
    ResetGrid(&m_grid);
  }
}

void RulesTab::ReadTemplateUnits() {
  if (!m_pSheetMetalTemplate) return;
  mvcTemplateInfo info;
  m_pSheetMetalTemplate->GetTemplateInfo(info);
  // Any other unit value leaves the present choice as it is.
  if (info.units == 0 || info.units == 1) SetWeightUnitChoice(info.units);
}

// --- Reading rows and rules ---

bool RulesTab::ReadRowIntoCurrentRule(ROWCOL row, int& flag, bool keepEdited) {
  // The fields are written while the cells are read, so a false return can leave the row's name,
  // or its name and category, in the current rule. OnCopyQuery puts the shown rule back for this
  // reason.
  mteRuleRecord& current = GetCurrentRule();
  const CString name = m_grid.GetCellText(row, 1);
  // The hint in the entry row is text in the name cell too, but it does not count as a name.
  if (name.IsEmpty() || name == RuleText(kNewRuleNameHint)) {
    flag = 0;
    return false;
  }
  current.name = name;
  const CString categoryText = m_grid.GetCellText(row, 2);
  if (categoryText.IsEmpty()) {
    flag = 0;
    return false;
  }
  current.category = GetCategoryOfText(categoryText);
  const CString structureText = m_grid.GetCellText(row, 3);
  if (structureText.IsEmpty()) {
    // An empty structure cell can still have a choice pending in the combo, and that choice is
    // used.
    if (mteRuleStructureCmb* combo = m_grid.GetStructureCombo()) {
      const int selected = combo->GetCurSel();
      if (selected == 0) {
        flag = 0;
        return false;
      }
      CString chosen;
      if (selected > 0) combo->GetLBText(selected, chosen);
      // Written into the cell so that later reads of column 3 find the structure there and no
      // longer depend on the combo.
      m_grid.SetValueRange(CGXRange(row, 3), chosen);
      current.structure = StructureOfText(chosen);
    }
  } else {
    m_grid.SetValueRange(CGXRange(row, 3), structureText);
    current.structure = StructureOfText(structureText);
    // Copy is offered for exactly the rows the grid pastes back (structures 1 and 2).
    flag = current.structure == 1 || current.structure == 2 ? 1 : 0;
  }
  // StoreRowRule takes this copy back as the source of a paste.
  if (keepEdited) GetEditedRule() = current;
  return true;
}

int32_t RulesTab::CurrentRuleId() {
  if (!m_pSheetMetalTemplate) return 0;
  const mteRuleRecord& current = GetCurrentRule();
  mvcRuleStructureInfo rule;
  rule.name = current.name;
  rule.category = current.category;
  // The number is derived from the header's text, not taken from the record's structure field.
  // ReadRowIntoCurrentRule sets only that field, so the row's header has to be in place first, as
  // ShowRowRuleInto leaves it.
  rule.structure = StructureOfText(current.structureText);
  return m_pSheetMetalTemplate->GetRuleId(rule);
}

// On false the current rule is untouched: there is no rule, no template, or no parameters stored
// for the id.
bool RulesTab::LoadParametersOfRule(int32_t id) {
  if (id == 0 || !m_pSheetMetalTemplate) return false;
  std::unique_ptr<mvcRuleParametersInfo> stored = m_pSheetMetalTemplate->GetRuleParameters(id);
  if (!stored) return false;
  GetCurrentRule().DecodeParameters(*stored);
  GetCurrentRule().parameterRowId = stored->Id;
  return true;
}

void RulesTab::LoadCurrentRuleParameters() {
  if (!m_pSheetMetalTemplate) return;
  Guarded(kStepReading, [&] { LoadParametersOfRule(CurrentRuleId()); });
}

void RulesTab::OnCopyQuery(ROWCOL row, int& answer, int keepEdited) {
  Guarded(kStepReading, [&] {
    // The copied row's own rule with its own values; the rule the sentence shows stays current.
    const mteRuleRecord shown = GetCurrentRule();
    // This has to come before the cells are read, because it empties the category and sets the
    // header that CurrentRuleId needs.
    ShowRowRuleInto(row);
    if (!ReadRowIntoCurrentRule(row, answer, keepEdited != 0)) {
      GetCurrentRule() = shown;
      return;
    }
    LoadParametersOfRule(CurrentRuleId());
    // Copied a second time on purpose: the copy made while the row was read is older than the
    // parameter values loaded since.
    if (keepEdited) GetEditedRule() = GetCurrentRule();
    GetCurrentRule() = shown;
  });
}

// The catalogue entry of a row's structure as the current rule: header, slots and the row's name.
void RulesTab::ShowRowRuleInto(ROWCOL row) {
  mteRuleRecord& current = GetCurrentRule();
  current.structure = 0;
  current.category = 0;
  current.categoryText.Empty();
  current.structureText.Empty();
  current.ClearParameters();
  mteRuleRecord entry;
  FindStructureByText(m_grid.GetCellText(row, 3), entry);
  SetCurrentRuleHeader(entry);
  // Reset first, so that no slot of the rule shown before remains when the new structure has fewer
  // parameters.
  current.ResetParameters();
  CopyParametersToCurrentRule(entry);
  current.name = m_grid.GetCellText(row, 1);
}

void RulesTab::ShowRowRule(ROWCOL row) {
  const CString structureText = m_grid.GetCellText(row, 3);
  if (structureText.IsEmpty()) {
    m_hiddenMark = 1;
    return;
  }
  ShowRowRuleInto(row);
  // Taken before the stored values are loaded: the sentence gets the catalogue entry with the
  // row's name, while the current rule carries the values.
  const mteRuleRecord entry = GetCurrentRule();
  int flag = 0;
  if (ReadRowIntoCurrentRule(row, flag, false)) {
    if (m_pSheetMetalTemplate) LoadParametersOfRule(CurrentRuleId());
    ShowRuleSentence(entry, row);
  }
}

bool RulesTab::ShowEntryRowRule(ROWCOL row, int clearValues) {
  // True means that the row has been dealt with; false sends the caller on to ShowRowRule. Only
  // the last row can be an entry row.
  if (!m_grid.IsLastRow(row)) return false;
  int flag = 0;
  if (!ReadRowIntoCurrentRule(row, flag, false)) {
    m_hiddenMark = 1;
    ResetSentence();
    // A row without a name, category or structure has no rule to show. The sentence is emptied and
    // the caller has nothing left to do.
    return true;
  }
  if (!m_pSheetMetalTemplate) return false;
  mteRuleRecord& shown = GetShownRule();
  mvcRuleStructureInfo rule;
  rule.name = shown.name;
  rule.category = shown.category;
  rule.structure = StructureOfText(shown.structureText);
  const int32_t id = m_pSheetMetalTemplate->GetRuleId(rule);
  // Only a rule that is stored but has no parameters yet goes on from here. An unknown rule, or
  // one with its values stored, is left to ShowRowRule.
  if (id == 0 || m_pSheetMetalTemplate->GetRuleParameters(id)) return false;
  // Both records are emptied, since the sentence is drawn from one and a save reads the other.
  // Without clearing, the current rule takes over the shown values.
  if (clearValues) {
    ClearParameterValues(shown);
    ClearParameterValues(GetCurrentRule());
  } else {
    GetCurrentRule() = shown;
  }
  ShowRuleSentence(shown, row);
  return true;
}

void RulesTab::OnRowSelected(ROWCOL row, int flag) {
  Guarded(kStepReading, [&] {
    if (!ShowEntryRowRule(row, flag)) ShowRowRule(row);
  });
}

// --- Storing ---

void RulesTab::OnRowEdited(ROWCOL row, int flag) { StoreRowRule(row, flag); }

void RulesTab::StoreRowRule(ROWCOL row, int useEdited) {
  Guarded(useEdited ? kStepPasting : kStepStoring, [&] {
    int id = 0;
    // A row without an id holds a rule that was never stored; 0 marks it as an insert for the
    // steps below.
    if (!m_grid.GetCellDBId(row, 0, id)) id = 0;
    // The copied values come in first; reading the row then puts its own name, category and
    // structure over them.
    if (useEdited) GetCurrentRule() = GetEditedRule();
    int flag = 0;
    if (!ReadRowIntoCurrentRule(row, flag, false)) return;
    if (!m_pSheetMetalTemplate) return;
    const mteRuleRecord& current = GetCurrentRule();
    mvcRuleStructureInfo rule;
    rule.id = id;
    rule.name = current.name;
    rule.category = current.category;
    rule.structure = current.structure;
    m_pSheetMetalTemplate->SetRule(rule);
    m_pSheetMetalTemplate->PushUndoPoint();
    if (id == 0) {
      // SetRule may or may not have filled in the id; if it is still 0, the rule is looked up by
      // its fields.
      m_insertedRuleId = rule.id != 0 ? rule.id : m_pSheetMetalTemplate->GetRuleId(rule);
      // RefuseDuplicate compares this count with the later one to see whether the insert is still
      // the latest undo step.
      m_undoCountAfterInsert = m_pSheetMetalTemplate->GetUndoCount();
    }
    m_grid.MakeCellStatic(row, 3);
    m_grid.MakeCellStatic(row, 2);
    const int32_t storedId = rule.id != 0 ? rule.id : m_pSheetMetalTemplate->GetRuleId(rule);
    // A rule that already has parameters was only changed in its row, so there are no values left
    // to save.
    if (m_pSheetMetalTemplate->GetRuleParameters(storedId)) return;
    // A pasted rule keeps the copied values unsaved: saved as they are they would duplicate the copied
    // rule, so the user changes them first.
    if (useEdited) {
      m_pastedRuleId = storedId;
    } else {
      // Returns without saving while values are missing; the sentence shown next lets the user
      // enter them.
      SaveCurrentRule();
    }
    ShowRuleSentence(GetCurrentRule(), row);
  });
}

void RulesTab::OnEntryRowReady() { SaveCurrentRule(); }

void RulesTab::SaveCurrentRule() {
  // An incomplete rule is passed over without a message, so this can be called after every entry.
  if (!IsCurrentRuleComplete() || !m_pSheetMetalTemplate) return;
  Guarded(kStepSaving, [&] {
    mteRuleRecord& current = GetCurrentRule();
    mvcRuleStructureInfo rule;
    rule.name = current.name;
    rule.category = current.category;
    rule.structure = current.structure;
    const int32_t id = m_pSheetMetalTemplate->GetRuleId(rule);
    if (id == 0) {
      // The rule is not in the template yet. StoreRowRule stores the row and then calls back here,
      // where the lookup now has a rule to find.
      StoreRowRule(static_cast<ROWCOL>(GetSentenceRow()), 0);
      return;
    }
    mvcRuleParametersInfo record;
    current.EncodeParameters(record, id);
    std::unique_ptr<mvcRuleParametersInfo> existing = m_pSheetMetalTemplate->GetRuleParameters(id);
    // Id 0 stands for a rule whose values were never stored; the branch after the write relies on
    // it.
    record.Id = existing ? existing->Id : 0;
    int32_t equalId = 0;
    if (!m_pSheetMetalTemplate->FindRuleByParameters(record, current.structure, equalId)) {
      m_pSheetMetalTemplate->SetRuleParameter(record);
      m_pSheetMetalTemplate->PushUndoPoint();
      // Only the first save finishes the row: it gets its id, leaves the entry state, and blocks
      // the other exclusive structures if it has to. A later change of values needs none of this.
      if (record.Id == 0) {
        const ROWCOL row = static_cast<ROWCOL>(GetSentenceRow());
        m_grid.SetCellDBId(row, 0, mteAttGridIdDB, id);
        if (m_grid.IsLastRow(row)) m_grid.CommitEntryRow();
        if (IsExclusive(current.structure)) BlockExclusiveStructures(current.structure);
        if (m_pastedRuleId == id) m_pastedRuleId = 0;
      }
      return;
    }
    if (equalId == id) return;  // the rule itself: nothing changed
    RefuseDuplicate(id, record.Id);
  });
}

void RulesTab::RefuseDuplicate(int32_t id, int32_t parameterRowId) {
  ShowPageMessage(PageText(kDuplicateRuleMessage));
  m_refused = 1;
  // The rule had valid values before the change. Showing its row again loads them from the
  // template and drops the refused ones.
  if (parameterRowId != 0) {
    ROWCOL row = 0, col = 0;
    // The current cell may be missing or lie in the header rows; the row of the sentence is used
    // then.
    if (!m_grid.GetCurrentCell(row, col) || row < m_grid.GetFirstDataRow()) row = GetSentenceRow();
    ShowRowRule(row);
    return;
  }
  if (id == m_pastedRuleId) {
    // A pasted rule stays in its row with the values the user has to change.
    ShowRuleSentence(GetCurrentRule(), static_cast<ROWCOL>(GetSentenceRow()));
    return;
  }
  // The new rule goes: when nothing was marked since its insert, its insert is taken back as an undo step,
  // so that no later undo can bring it back.
  if (id == m_insertedRuleId && m_pSheetMetalTemplate->GetUndoCount() == m_undoCountAfterInsert &&
      m_undoCountAfterInsert > 0) {
    // If the insert brought the count to 5 and it is still 5, the insert is the latest step and
    // Undo removes just that. At 6 another step lies on top, so the rule is deleted by its id
    // instead.
    m_pSheetMetalTemplate->Undo(nullptr);
  } else {
    m_pSheetMetalTemplate->DeleteRule(id);
    m_pSheetMetalTemplate->DeleteRuleParameters(id);
    // One undo point after both deletions, so that the rule and its parameters come back together.
    m_pSheetMetalTemplate->PushUndoPoint();
  }
  m_insertedRuleId = 0;
  const ROWCOL last = m_grid.GetRowCount();
  m_grid.ResetRuleRow(last);
  mteRuleRecord& current = GetCurrentRule();
  current.structure = 0;
  current.category = 0;
  current.categoryText.Empty();
  current.structureText.Empty();
  current.ClearParameters();
  ShowRowRule(last);
}

void RulesTab::OnRuleCopied(ROWCOL row) {
  if (!m_pSheetMetalTemplate) return;
  Guarded(kStepPasting, [&] {
    // The pasted rule has no values of its own yet: the copied ones stay in the current rule, unsaved.
    if (CurrentRuleId() != m_pastedRuleId) LoadParametersOfRule(CurrentRuleId());
    // Set before anything can be saved: SaveCurrentRule and RefuseDuplicate ask for the sentence
    // row to know which row they work on.
    SetSentenceRow(row);
    ShowRuleSentence(GetCurrentRule(), row);
  });
}

void RulesTab::MakeUniqueRuleName(ROWCOL row, CString& name) {
  (void)row;
  if (!m_pSheetMetalTemplate) return;
  // A copy, because Format writes into name while it still needs the stem. If the step fails, name
  // keeps what it held.
  const CString proposed = name;
  Guarded(kStepNaming, [&] {
    // One read of the numbered names taken: asking for each number in turn grew with every paste. The
    // numbers are read off the names, so that finding the first free one is a single pass.
    const std::vector<CString> names = m_pSheetMetalTemplate->GetRuleNamesOfStem(proposed);
    // With n names taken, one of 1 to n + 1 is free.
    std::vector<bool> taken(names.size() + 2, false);
    for (const CString& stored : names) {
      const int number = CounterNumberOf(stored, proposed);
      // With "Bend 1" and "Bend 3" taken, the list has slots 0 to 3 and 2 is free. "Bend 9" would
      // fall outside and can be ignored, since the answer is at most 3 with two names. Slot 0 is
      // not used.
      if (number > 0 && static_cast<size_t>(number) < taken.size()) taken[static_cast<size_t>(number)] = true;
    }
    // The search cannot run off the end: n names mark at most n of the n + 1 slots from 1 up.
    int number = 1;
    while (taken[static_cast<size_t>(number)]) ++number;
    name.Format(u"%s %d", proposed.GetString(), number);
  });
}

// --- Deleting and undoing ---

void RulesTab::OnRowsDeleted() {
  if (!m_pSheetMetalTemplate) return;
  // OnRowDeleted sets no undo point of its own; this one covers the rows removed together, so one
  // undo brings them all back.
  Guarded(kStepDeleting, [&] { m_pSheetMetalTemplate->PushUndoPoint(); });
}

void RulesTab::OnRowDeleted(ROWCOL row, BOOL flag) {
  if (flag != 1 || !m_pSheetMetalTemplate) return;
  int id = 0;
  // A row without an id has nothing in the template to delete.
  if (!m_grid.GetCellDBId(row, 0, id)) return;
  Guarded(kStepDeleting, [&] {
    m_pSheetMetalTemplate->DeleteRule(id);
    m_pSheetMetalTemplate->DeleteRuleParameters(id);
    ResetSentence();
    const CString text = m_grid.GetCellText(row, 3);
    // Comes after the deletion, so that the rules read back for this structure no longer include
    // the deleted one.
    if (!text.IsEmpty()) RestoreOfferedStructure(StructureOfText(text));
  });
}

void RulesTab::RestoreOfferedStructure(int32_t structure) {
  if (!IsExclusive(structure) || !m_pSheetMetalTemplate) return;
  std::vector<mvcRuleStructureInfo> rules;
  auto reader = m_pSheetMetalTemplate->GetRulesOfStructure(structure);
  while (auto rule = reader ? reader->GetNext() : nullptr) rules.push_back(*rule);
  // The rules of this structure that remain go along, since another one may still stand against
  // offering it again.
  RestoreExclusiveStructures(structure, rules);
}

void RulesTab::OnUndo() {
  if (!m_pSheetMetalTemplate) return;
  Guarded(kStepUndoing, [&] {
    if (m_pSheetMetalTemplate->GetUndoCount() <= 0) return;
    m_pSheetMetalTemplate->Undo(nullptr);
    // The undone step may have been the insert or the paste itself, so neither id may be compared
    // against any longer.
    m_insertedRuleId = 0;
    m_pastedRuleId = 0;
    FillGrids();
    const ROWCOL last = m_grid.GetRowCount();
    SetSentenceRow(last);
    if (!ShowEntryRowRule(last, 1)) ShowRowRule(last);
  });
}

// --- The entry row ---

void RulesTab::FillSheetMetalCategories(mteGridCmb* combo) {
  // The grid's own combo is filled, whichever one the event passes. The order matters:
  // OnCategoryChosen reads the choice by index, with 0 as no category.
  mteGridCmb* target = m_grid.GetCategoryCombo();
  (void)combo;
  if (!target || !target->m_hWnd) return;
  target->ResetContent();
  target->InsertString(0, RuleText(kRuleNoCategoryText));
  target->InsertString(1, RuleText(kRuleGeneralCategoryText));
  target->SetCurSel(0);
}

void RulesTab::OnCategoryChosenInGrid() { OnCategoryChosen(m_grid.GetCategoryCombo()); }

void RulesTab::OnCategoryChosen(mteGridCmb* combo) {
  mteRuleStructureCmb* structures = m_grid.GetStructureCombo();
  // The event can come from another combo; only a choice in the category combo may rebuild the
  // structures.
  if (!combo || combo != m_grid.GetCategoryCombo() || !structures) return;
  const ROWCOL r = m_grid.GetRowCount();
  const CString c = m_grid.GetCellText(r, 2);
  // The text is read and stored before the current cell moves on to column 3.
  m_grid.SetValueRange(CGXRange(r, 2), c);
  m_grid.SetCurrentCell(r, 3);
  structures->SetActive(TRUE);
  if (structures->m_hWnd) {
    structures->SetCurSel(0);
    structures->Invalidate();
  }
  // Without a category no structure may be chosen: the structure combo is emptied and hidden, and
  // the user is taken back to column 2.
  if (c == RuleText(kRuleNoCategoryText)) {
    if (structures->m_hWnd) {
      structures->SendMessage(WM_CLEAR);
      structures->ResetContent();
    }
    structures->SetActive(FALSE);
    if (structures->m_hWnd) structures->ShowWindow(SW_HIDE);
    m_grid.SetCurrentCell(r, 2);
    combo->SetActive(TRUE);
    if (combo->m_hWnd) combo->Invalidate();
  }
  ResetSentence();
  // The cells are already up to date here; only filling the list needs both windows.
  if (!combo->m_hWnd || !structures->m_hWnd) return;
  const int i = combo->GetCurSel();
  if (i == 1 || i == 2) {
    structures->SendMessage(WM_CLEAR);
    structures->ResetContent();
    for (const mteRuleRecord& entry : GetOfferedStructures()) {
      const int32_t s = entry.structure;
      if (!(s == 0 || s == 1 || s == 2 || (s >= 11 && s <= 21))) continue;
      const int index = structures->AddString(entry.structureText);
      // AddString returns a negative value when it fails, and such an entry gets no number
      // attached.
      if (index >= 0) structures->SetItemData(index, static_cast<DWORD_PTR>(s));
    }
    structures->SetCurSel(0);
  } else if (i == 0) {
    structures->ResetContent();
    structures->SetCurSel(0);
  }
}

void RulesTab::OnStructureChosen(ROWCOL row) {
  mteRuleStructureCmb* structures = m_grid.GetStructureCombo();
  if (!structures || !structures->m_hWnd) return;
  const int selected = structures->GetCurSel();
  CString text;
  // With nothing selected the text stays empty and the lookup runs on that.
  if (selected >= 0) structures->GetLBText(selected, text);
  mteRuleRecord entry;
  FindStructureByText(text, entry);
  SetCurrentRuleHeader(entry);
  GetCurrentRule().ResetParameters();
  CopyParametersToCurrentRule(entry);
  Guarded(kStepReading, [&] { ShowRuleSentence(entry, row); });
  structures->SetCurSel(selected);
}

void RulesTab::OnCellEdited(ROWCOL row, ROWCOL column) {
  if (!m_pSheetMetalTemplate) {
    // Without a template there are no names to check against, so any input is accepted.
    m_grid.SetCellAccepted(TRUE);
    return;
  }
  const bool ok = Guarded(kStepNaming, [&] {
    if (column == 1) {
      CString name = m_grid.GetCellText(row, 1);
      if (!name.IsEmpty() && m_pSheetMetalTemplate->RuleNameExists(name)) {
        m_grid.EndEditWithMessage(TRUE, nullptr, kDuplicateRuleMessage);
        // The refused name in the entry row gives way to the hint, which ReadRowIntoCurrentRule
        // does not take for a name.
        if (m_grid.IsLastRow(row)) m_grid.SetHintCell(row, 1);
        m_grid.SetCellAccepted(FALSE);
        return;
      }
      if (name.IsEmpty()) m_grid.SetCellAccepted(FALSE);
    }
    CGXStyle style;
    m_grid.GetStyleRowCol(row, column, style);
    // The stored value and the live text are compared to tell a name that was deleted from one
    // that was never entered. A cell without a value of its own counts as empty.
    CString stored = style.GetIncludeValue() ? style.GetValue() : CString();
    CString live = m_grid.GetCellText(row, column);
    stored.Trim();
    live.Trim();
    // Changing "Bend 1" to blanks is refused with a message, whereas a cell that held only the
    // hint passes this test.
    if (column == 1 && !stored.IsEmpty() && stored.CompareNoCase(RuleText(kNewRuleNameHint).GetString()) != 0 &&
        live.IsEmpty()) {
      m_grid.EndEditWithMessage(TRUE, nullptr, kEmptyRuleNameMessage);
      m_grid.SetCellAccepted(FALSE);
      return;
    }
    OnRuleRowChanged(row);
    m_grid.SetCellAccepted(TRUE);
  });
  // A template failure has been told and the page reloaded by now; the input that led to it must
  // not be accepted.
  if (!ok) m_grid.SetCellAccepted(FALSE);
}

}  // namespace Weldment::SheetMetal
