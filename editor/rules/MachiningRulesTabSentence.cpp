// The machining rule page's sentence: the renderers of the machining structures, the link clicks and the
// value editors behind them, and how an editor's result lands in the current rule.
#include <algorithm>

#include "MachiningRulesTab.h"
#include "MachiningTemplateInterface.h"
#include "controls/mteEditorServices.h"
#include "mteRuleInputBlockDlg.h"
#include "mteRuleInputDlg.h"
#include "mteRuleStoredTexts.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"

namespace Weldment::Machining {

namespace {

// Placeholder words and texts of the sentences.
constexpr UINT kToolValuePlaceholder = 4440;
// Each id loads both the word searched for in a sentence and the text a link shows while its value
// is missing. The editors compare the link's text with these words to recognise a value that was
// not entered.
constexpr UINT kToolCasePlaceholder = 4443;
constexpr UINT kValuePlaceholder = 4448;
constexpr UINT kBlockPlaceholder = 4454;
constexpr UINT kCylinderPlaceholder = 4501;
constexpr UINT kPlatePlaceholder = 4503;
constexpr UINT kToleranceOperationPlaceholder = 4553;
constexpr UINT kRangeOperationPlaceholder = 4580;
constexpr UINT kTolerancePlaceholder = 4581;
constexpr UINT kNoMaterialText = 4429;
constexpr UINT kWeightPlaceholder = 4544;
constexpr UINT kCostPlaceholder = 4468;
// Quantity kinds for the unit system: the first formats plate thicknesses, the second selects the
// symbol shown beside a cost.
constexpr int kLengthKind = 0;
constexpr int kCurrencyKind = 7;

// A sentence line around its placeholder: how often the placeholder occurs, the words before the first
// occurrence and those after it (further occurrences dropped). The words keep their place, so a line may
// begin with its value.
struct LinePieces {
  // Zero also when the placeholder itself is empty. Most renderers go on only for exactly 1, some
  // for 1 or more.
  int count = 0;
  // Both texts stay empty while count is 0, so a caller has to test count before it uses them.
  CString before;
  CString after;
};

// With placeholder "VALUE", the line "If VALUE or VALUE fits" gives count 2, before "If " and
// after " or  fits". Surrounding spaces are kept, so the labels can be put side by side without
// adding any.
LinePieces SplitLine(const CString& line, const CString& placeholder) {
  LinePieces pieces;
  // The search below moves on by the placeholder's length, so an empty placeholder has to leave
  // before the loop.
  if (placeholder.IsEmpty()) return pieces;
  for (int at = line.Find(placeholder.GetString()); at >= 0;
       at = line.Find(placeholder.GetString(), at + placeholder.GetLength()))
    ++pieces.count;
  if (pieces.count == 0) return pieces;
  const int first = line.Find(placeholder.GetString());
  pieces.before = line.Left(first);
  pieces.after = line.Mid(first + placeholder.GetLength());
  // Only the first occurrence becomes a link. Later ones are cut out so that the raw placeholder
  // word does not show up in the trailing label.
  pieces.after.Replace(placeholder.GetString(), u"");
  return pieces;
}

CString Two(const CString& text) { return mteRuleInputDlg::FormatNumberTwoDecimals(text); }

}  // namespace

// A slot outside the rule gives the static empty text, so renderers treat a missing slot like a
// value not entered yet. Otherwise the reference points into the current rule; copy the text
// before changing that rule's values.
const CString& RulesTab::SlotValue(int slot) const {
  static const CString empty;
  const mteRuleRecord& rule = GetCurrentRule();
  // The declared count and the vector's size are checked separately because a record may state
  // more parameters than it holds.
  if (slot < 0 || slot >= rule.parameterCount || static_cast<size_t>(slot) >= rule.parameterValues.size()) return empty;
  return rule.parameterValues[slot];
}

// Uses the same two bounds as SlotValue and answers 0 for a slot outside them.
int RulesTab::SlotType(int slot) const {
  const mteRuleRecord& rule = GetCurrentRule();
  if (slot < 0 || slot >= rule.parameterCount || static_cast<size_t>(slot) >= rule.parameterTypes.size()) return 0;
  return rule.parameterTypes[slot];
}

// The length unit follows m_weightUnitChoice, the same choice EditRangeLink uses for weights, so
// both units switch together. A choice other than 0 or 1 gives an empty text.
CString RulesTab::GetLengthUnitText() const {
  if (m_weightUnitChoice == 0) return PageText(kTextLengthUnit0);
  if (m_weightUnitChoice == 1) return PageText(kTextLengthUnit1);
  return CString();
}

// The text must split at the line break into exactly two lines. Otherwise both outputs stay as
// they were and the caller leaves its sentence unfilled.
bool RulesTab::LoadSentence(UINT id, CString& first, CString& second) const {
  std::vector<CString> lines;
  mvuSplitString(PageText(id), u"\n", lines);
  if (lines.size() != 2) return false;
  first = lines[0];
  second = lines[1];
  return true;
}

// The link kind is stored with the text because RunEditor later picks the editor by it. It is set
// for a placeholder too, since a click on the placeholder is how a value is first entered.
void RulesTab::SetLinkText(mvcStaticTextControl& link, int linkKind, const CString& text) {
  if (!link.m_hWnd) return;
  link.CreateFonts();
  link.SetLinkId(linkKind);
  link.SetWindowText(text);
}

// Labels whose window does not exist are skipped, so callers need no check of their own.
void RulesTab::SetLabel(CWnd& label, const CString& text) {
  if (label.m_hWnd) label.SetWindowText(text);
}

void RulesTab::ShowAndRedraw(CWnd& label) {
  if (!label.m_hWnd) return;
  label.Invalidate();
  label.ShowWindow(SW_SHOW);
}

// --- Rendering ---

void RulesTab::ShowRuleSentence(const mteRuleRecord& record, ROWCOL row) {
  // The sentence is cleared before anything is rendered, because a renderer fills only the labels
  // its own structure needs and would otherwise leave words of the previous rule.
  ResetSentence();
  // Kind 0 has no editor in RunEditor. Without this, a link that the next structure does not use
  // would keep the previous rule's kind.
  m_conditionValue.SetLinkId(0);
  m_actionValue.SetLinkId(0);
  m_secondActionValue.SetLinkId(0);
  SetSentenceRow(row);
  // Only the structure is taken from the record. The renderers read their values through
  // GetCurrentRule, so the record passed in has to be the current rule.
  const int32_t structure = record.structure;
  switch (structure) {
    case 1: case 14: case 18: {
      std::vector<CString> names;
      FillCustomOperationNames(names);
      RenderCustomOperationRule(structure, names);
      break;
    }
    case 2: case 15: case 19: RenderCostValueRule(structure); break;
    case 3: case 4: case 5: case 6: RenderToolRule(structure); break;
    case 7: case 23: RenderDimensionRule(structure); break;
    case 8: RenderBlockAllowanceRule(); break;
    case 9: RenderCylinderAllowanceRule(); break;
    case 10: RenderPlateThicknessRule(); break;
    case 12: case 16: case 20: RenderCostRule(structure); break;
    case 13: case 17: case 21: RenderPercentageRule(structure); break;
    case 22: RenderToleranceRule(); break;
    case 24: RenderToleranceRangeRule(); break;
    // A structure without a renderer, such as 11, leaves the sentence in its reset state.
    default: break;
  }
}

// Slot 0 holds the number shown in the first line and slot 1 the tool case shown in the second.
// Each line is filled on its own, so a line without its placeholder does not hold back the other.
void RulesTab::RenderToolRule(int32_t structure) {
  const UINT ids[] = {4516, 4517, 4518, 4519};
  CString first, second;
  // Structures 3 to 6 map to the ids in order: 3 takes index 0 and sentence 4516, 5 takes index 2
  // and sentence 4518, 6 takes index 3 and sentence 4519.
  if (!LoadSentence(ids[structure == 6 ? 3 : structure - 3], first, second)) return;
  const LinePieces line1 = SplitLine(first, PageText(kToolValuePlaceholder));
  if (line1.count == 1) {
    // A text left in a slot of another type does not count as a value; the link then shows the
    // placeholder.
    const bool set = SlotType(0) == mteRuleRecord::kNumberType && !SlotValue(0).IsEmpty();
    SetLinkText(m_conditionValue, 7, set ? FormatNumberText(Two(SlotValue(0))) : PageText(kToolValuePlaceholder));
    SetLabel(m_conditionBefore, line1.before);
    // The unit follows the value.
    CString after = u" " + GetLengthUnitText();
    // Exactly one space has to stand between unit and words: with the unit "mm", both "deep" and "
    // deep" end up as " mm deep".
    if (!line1.after.IsEmpty()) after += (line1.after[0] == u' ' ? CString() : CString(u" ")) + line1.after;
    SetLabel(m_conditionAfter, after);
  }
  const LinePieces line2 = SplitLine(second, PageText(kToolCasePlaceholder));
  if (line2.count == 1) {
    const bool set = SlotType(1) == mteRuleRecord::kTextType && !SlotValue(1).IsEmpty();
    // Tool cases are stored in English and shown in the editor's language.
    SetLinkText(m_actionValue, 5,
                set ? mteRuleShownText(m_hLanguageResources, {4471, 4472, 4473, 4474}, SlotValue(1))
                    : PageText(kToolCasePlaceholder));
    SetLabel(m_actionBefore, line2.before);
    SetLabel(m_actionAfter, line2.after);
  }
  RelayoutSentence();
  // The trailing label is shown separately after the layout, and only if the second line really
  // has words behind its value.
  if (line2.count == 1 && !line2.after.IsEmpty()) ShowAndRedraw(m_actionAfter);
}

// Structure 7 uses sentence 4520 with kind 8, structure 23 sentence 4550 with kind 16. Both keep
// their number in slot 0. The value may stand in either line of the sentence text, so the second
// line is tried first and the first line after it.
void RulesTab::RenderDimensionRule(int32_t structure) {
  CString first, second;
  if (!LoadSentence(structure == 7 ? 4520 : 4550, first, second)) return;
  const CString placeholder = PageText(kToolValuePlaceholder);
  const CString unit = u" " + GetLengthUnitText();
  const int kind = structure == 7 ? 8 : 16;
  const bool set = SlotType(0) == mteRuleRecord::kNumberType && !SlotValue(0).IsEmpty();
  const CString text = set ? Two(SlotValue(0)) : placeholder;
  const LinePieces line2 = SplitLine(second, placeholder);
  if (line2.count == 1) {
    // With the value in the second line, the whole first line goes into one label and the first
    // line's link stays unused.
    SetLabel(m_conditionBefore, first);
    SetLinkText(m_actionValue, kind, text);
    SetLabel(m_actionBefore, line2.before);
    SetLabel(m_actionAfter, line2.after.IsEmpty() ? unit : unit + u" " + line2.after);
    LayoutSentence();
    // These four labels are shown here; the mark stays set.
    m_hiddenMark = 1;
    // The first line's link and its trailing label are left out, because this form of the sentence
    // puts nothing into them.
    for (CWnd* label : std::initializer_list<CWnd*>{&m_conditionBefore, &m_actionBefore, &m_actionValue, &m_actionAfter})
      ShowAndRedraw(*label);
    return;
  }
  const LinePieces line1 = SplitLine(first, placeholder);
  // If neither line holds the placeholder exactly once, no label is filled and the sentence stays
  // reset.
  if (line1.count != 1) return;
  SetLinkText(m_conditionValue, kind, text);
  SetLabel(m_conditionBefore, line1.before);
  SetLabel(m_conditionAfter, unit);
  // The second line has no value here and is shown whole in a single label.
  SetLabel(m_actionBefore, second);
  RelayoutSentence();
}

// Shared by the block, cylinder and plate rules. The first line wins if it holds the placeholder
// exactly once; otherwise the value goes into the second line. There are two value texts because
// the plate rule formats its number differently in each line. An empty text stands for a missing
// value and shows the placeholder.
void RulesTab::RenderAllowanceSentence(UINT sentenceId, UINT placeholderId, int linkKind,
                                       const CString& firstLineText, const CString& secondLineText) {
  CString first, second;
  if (!LoadSentence(sentenceId, first, second)) return;
  const CString placeholder = PageText(placeholderId);
  const LinePieces line1 = SplitLine(first, placeholder);
  if (line1.count == 1) {
    SetLinkText(m_conditionValue, linkKind, firstLineText.IsEmpty() ? placeholder : firstLineText);
    SetLabel(m_conditionBefore, line1.before);
    SetLabel(m_conditionAfter, line1.after);
    SetLabel(m_actionBefore, second);
    RelayoutSentence();
    return;
  }
  const LinePieces line2 = SplitLine(second, placeholder);
  // Kind 9 insists on a single placeholder in the second line. The other kinds accept repeats, of
  // which SplitLine keeps the first.
  const bool holds = linkKind == 9 ? line2.count == 1 : line2.count >= 1;
  if (!holds) return;
  SetLinkText(m_actionValue, linkKind, secondLineText.IsEmpty() ? placeholder : secondLineText);
  SetLabel(m_actionBefore, line2.before);
  SetLabel(m_actionAfter, line2.after);
  SetLabel(m_conditionBefore, first);
  RelayoutSentence();
  if (!line2.after.IsEmpty()) ShowAndRedraw(m_actionAfter);
}

void RulesTab::RenderBlockAllowanceRule() {
  // The order of the labels is the order of the slots: slot 0 is -X and slot 5 is +Z. Values 1.00
  // and 2.00 in the first two slots begin the text as "-X: 1.00 ; +X: 2.00".
  const CString text = AllowanceText({u"-X: ", u" +X: ", u" -Y: ", u" +Y: ", u" -Z: ", u" +Z: "});
  RenderAllowanceSentence(4521, kBlockPlaceholder, 9, text, text);
}

void RulesTab::RenderCylinderAllowanceRule() {
  // Three slots in label order: 0 is +D, 1 is -L and 2 is +L.
  const CString text = AllowanceText({u"+D: ", u" -L: ", u" +L: "});
  RenderAllowanceSentence(4522, kCylinderPlaceholder, 10, text, text);
}

// All or nothing: one empty slot among those the labels name gives an empty text, and the sentence
// then shows its placeholder instead of a partly filled list.
CString RulesTab::AllowanceText(std::initializer_list<const char16_t*> labels) {
  CString text;
  for (size_t i = 0; i < labels.size(); ++i)
    if (SlotValue(static_cast<int>(i)).IsEmpty()) return text;
  int slot = 0;
  for (const char16_t* label : labels) {
    // The separator is written before each piece except the first. It has to contain ";", the
    // character at which StoreInputValues splits the values of kinds 9 and 10.
    if (slot > 0) text += u" ;";
    text += label;
    text += Two(SlotValue(slot++));
  }
  return text;
}

void RulesTab::RenderPlateThicknessRule() {
  // Only emptiness is tested here; unlike in the tool and dimension rules, the slot's type plays
  // no part.
  const bool set = !SlotValue(0).IsEmpty();
  RenderAllowanceSentence(4523, kPlatePlaceholder, 11, set ? FormatNumberText(Two(SlotValue(0))) : CString(),
                          set ? Two(SlotValue(0)) : CString());
}

// Slot 0 holds the operation and slot 1 the number. The two lines are filled independently, and
// the second accepts a repeated placeholder.
void RulesTab::RenderToleranceRule() {
  CString first, second;
  if (!LoadSentence(4552, first, second)) return;
  const LinePieces line1 = SplitLine(first, PageText(kToleranceOperationPlaceholder));
  if (line1.count == 1) {
    const bool set = SlotType(0) == mteRuleRecord::kTextType && !SlotValue(0).IsEmpty();
    // Operations are stored in English and shown in the editor's language.
    SetLinkText(m_conditionValue, 17,
                set ? mteRuleShownText(m_hLanguageResources,
                                       {kTextToleranceOperations[0], kTextToleranceOperations[1],
                                        kTextToleranceOperations[2]},
                                       SlotValue(0))
                    : PageText(kToleranceOperationPlaceholder));
    SetLabel(m_conditionBefore, line1.before);
    SetLabel(m_conditionAfter, line1.after);
  }
  const LinePieces line2 = SplitLine(second, PageText(kToolValuePlaceholder));
  if (line2.count >= 1) {
    const bool set = SlotType(1) == mteRuleRecord::kNumberType && !SlotValue(1).IsEmpty();
    // The number is not passed through Two here, unlike the values of the tool and dimension
    // rules.
    SetLinkText(m_actionValue, 22, set ? FormatNumberText(SlotValue(1)) : PageText(kToolValuePlaceholder));
    SetLabel(m_actionBefore, line2.before);
    SetLabel(m_actionAfter, line2.after);
  }
  RelayoutSentence();
  ShowAndRedraw(m_actionAfter);
}

// Bounds 1 and 5 with the unit "mm" give "1 mm to 5 mm" before number formatting. EditRangeLink
// builds its text in the same form, so change both together or the link will look different after
// an edit.
CString RulesTab::RangeText() const {
  const CString unit = GetLengthUnitText();
  return FormatNumberText(SlotValue(0) + u" " + unit + u" to " + SlotValue(1) + u" " + unit);
}

// Slots 0 and 1 hold the lower and upper bound for the first line, slot 2 the operation for the
// second.
void RulesTab::RenderToleranceRangeRule() {
  CString first, second;
  if (!LoadSentence(4582, first, second)) return;
  const LinePieces line1 = SplitLine(first, PageText(kTolerancePlaceholder));
  if (line1.count == 1) {
    // Both bounds have to be present as numbers; half a range is shown as the placeholder.
    const bool set = SlotType(0) == mteRuleRecord::kNumberType && SlotType(1) == mteRuleRecord::kNumberType && !SlotValue(0).IsEmpty() &&
                     !SlotValue(1).IsEmpty();
    SetLinkText(m_conditionValue, 20, set ? RangeText() : PageText(kTolerancePlaceholder));
    SetLabel(m_conditionBefore, line1.before);
  }
  const LinePieces line2 = SplitLine(second, PageText(kRangeOperationPlaceholder));
  if (line2.count == 1) {
    const bool set = SlotType(2) == mteRuleRecord::kTextType && !SlotValue(2).IsEmpty();
    SetLinkText(m_actionValue, 21,
                set ? mteRuleShownText(m_hLanguageResources, {4585, 4586, 4587}, SlotValue(2))
                    : PageText(kRangeOperationPlaceholder));
    SetLabel(m_actionBefore, line2.before);
    SetLabel(m_actionAfter, line2.after);
  }
  RelayoutSentence();
  if (line2.count == 1 && !line2.after.IsEmpty()) ShowAndRedraw(m_actionAfter);
}

// --- What an editor hands the page ---

void RulesTab::StoreInputValues(int32_t linkKind, const CString& value, const CString& secondValue) {
  // An empty value leaves the rule unchanged, and secondValue is ignored with it.
  if (value.IsEmpty()) return;
  mteRuleRecord& rule = GetCurrentRule();
  // Writes only into slots the rule already has and never enlarges it, so surplus values are
  // dropped silently.
  auto put = [&rule](int slot, const CString& text) {
    if (slot < rule.parameterCount && static_cast<size_t>(slot) < rule.parameterValues.size())
      rule.parameterValues[slot] = text;
  };
  switch (linkKind) {
    // These kinds carry a pair, so both slots are written together, even if the second text is
    // empty.
    case 2: case 13: case 14: case 20:
      put(0, value);
      put(1, secondValue);
      break;
    case 17: {
      // The operation the dialog offers in the editor's language is stored as the engine's English text.
      CString stored = value;
      // A text that matches none of the known operations is stored as it came.
      for (UINT id : kTextToleranceOperations)
        if (mteIsRuleChoiceText(m_hLanguageResources, id, value)) stored = mteRuleStoredText(m_hLanguageResources, id);
      put(0, stored);
      break;
    }
    // From here the link kind decides the slot, and that has to agree with the slot the renderer
    // reads: kind 7 is slot 0, kinds 5 and 22 are slot 1, kind 21 is slot 2.
    case 7: case 8: case 11: case 16: put(0, value); break;
    case 1: case 5: case 22: put(1, value); break;
    case 3: case 6: case 12: case 21: put(2, value); break;
    case 4: case 19: put(3, value); break;
    case 9: case 10: {
      std::vector<CString> pieces;
      mvuSplitString(value, u";", pieces);
      // "1 ; 2 ; 3" puts "1", "2" and "3" into slots 0 to 2; trimming removes the spaces that
      // AllowanceText places around the separator.
      for (size_t i = 0; i < pieces.size(); ++i) put(static_cast<int>(i), pieces[i].Trim());
      break;
    }
    // An unknown kind returns here, so the copy below is not refreshed either.
    default: return;
  }
  ROWCOL row = 0, column = 0;
  // While the last row is current, m_firstRuleCopy has to follow the edited rule. It is taken
  // after the slots are written so that it includes the new value.
  if (m_grid.m_hWnd && m_grid.GetCurrentCell(&row, &column) && m_grid.IsLastRow(row)) m_firstRuleCopy = rule;
}

// --- Link clicks ---

LRESULT RulesTab::OnLinkClicked(WPARAM, LPARAM) {
  m_hiddenMark = 1;
  struct Link {
    mvcStaticTextControl& label;
    UINT id;
  } links[] = {{m_conditionValue, kConditionValueId},
               {m_actionValue, kActionValueId},
               {m_secondActionValue, kSecondActionValueId}};
  Guard(kStepSaveValues, [&] {
    for (Link& link : links) {
      // The message parameters are not used; the clicked link is found by the cursor position.
      // Hidden links are passed over because they may still have an old text under the cursor.
      if (!link.label.m_hWnd || !link.label.IsWindowVisible() || !link.label.IsCursorOverText()) continue;
      RunEditor(link.label, link.id);
      // The window is tested again because a modal dialog may have run in between. Hiding and
      // showing then makes the link redraw with its new text.
      if (link.label.m_hWnd) {
        link.label.ShowWindow(SW_HIDE);
        link.label.ShowWindow(SW_SHOW);
      }
      // One click opens at most one editor, even if the new layout moves another link under the
      // cursor.
      break;
    }
  });
  return 1;
}

// The editor is chosen by the link's kind together with its place in the sentence. A kind at a
// place not listed for it, like kind 0, does nothing.
void RulesTab::RunEditor(mvcStaticTextControl& link, UINT linkId) {
  const int kind = link.GetLinkId();
  const bool first = linkId == kConditionValueId;
  const bool second = linkId == kActionValueId;
  const bool third = linkId == kSecondActionValueId;
  switch (kind) {
    case 2: if (first) EditMaterialLink(); break;
    case 3: if (second) EditCustomOperationLink(); break;
    case 4: case 19: if (second || third) EditChoiceLink(link); break;
    case 5: if (second) EditToolCaseLink(); break;
    case 6: if (second || third) EditPercentLink(link); break;
    case 7: if (first) EditToolValueLink(); break;
    // These kinds are allowed in both lines because a translated sentence may carry its value in
    // either one.
    case 8: case 12: case 16: if (first || second) EditNumberLink(link); break;
    case 9: case 10: if (first || second) EditAllowanceLink(link, kind); break;
    case 11: if (first || second) EditPlateThicknessLink(); break;
    case 13: case 14: case 20: if (first) EditRangeLink(); break;
    case 17: if (first) EditToleranceOperationLink(); break;
    // Kind 18 shares the percent editor with kind 6, but is accepted only on the first action
    // link.
    case 18: if (second) EditPercentLink(link); break;
    case 21: if (second) EditChoiceLink(link); break;
    case 22: if (second) EditToleranceValueLink(); break;
    default: break;
  }
}

namespace {

// A label without a window reads as empty.
CString TextOf(CWnd& label) {
  CString text;
  if (label.m_hWnd) label.GetWindowText(text);
  return text;
}

}  // namespace

// The layout runs first, so the links are invalidated at their new places.
void RulesTab::RelayoutLinks(std::initializer_list<CWnd*> links) {
  LayoutSentence();
  for (CWnd* link : links)
    if (link->m_hWnd) link->Invalidate();
}

// Like the other link editors here, this one starts from the shown text and changes only the
// label; the rule's slots are written in StoreInputValues.
void RulesTab::EditMaterialLink() {
  mteRuleInputDlg dialog(this, m_hLanguageResources, m_hLibraryResources);
  dialog.SetMode(2);
  std::vector<CString> pieces;
  mvuSplitString(TextOf(m_conditionValue), u";", pieces);
  // "A ; B" presets the dialog with "A" and "B". A placeholder or a text without a second part
  // does not split this way, and the dialog opens without a preset.
  if (pieces.size() == 2 && !pieces[0].IsEmpty() && !pieces[1].IsEmpty()) {
    dialog.SetValueText(pieces[0].TrimRight());
    dialog.SetSecondText(pieces[1].TrimLeft());
  }
  // OK alone is not enough: if the page has marked the input as refused, the link keeps its old
  // text. The same test guards each editor below.
  if (dialog.DoModal() != IDOK || m_refused) return;
  const CString v = dialog.GetValueText();
  // The no-material choice has no second part, so it is shown alone, without the separator.
  SetLabel(m_conditionValue, v == PageText(kNoMaterialText) ? v : v + u" ; " + dialog.GetSecondText());
  RelayoutLinks({&m_conditionValue});
}

void RulesTab::EditCustomOperationLink() {
  mteRuleInputDlg dialog(this, m_hLanguageResources, m_hLibraryResources);
  dialog.SetMode(3);
  dialog.SetValueText(TextOf(m_actionValue));
  std::vector<CString> names;
  FillCustomOperationNames(names);
  // The choices are handed over before the dialog runs, from the same source that supplies the
  // names to the sentence's renderer.
  dialog.SetCustomOperationChoices(names);
  if (dialog.DoModal() != IDOK || m_refused) return;
  SetLabel(m_actionValue, dialog.GetValueText());
  RelayoutLinks({&m_actionValue});
}

void RulesTab::EditChoiceLink(mvcStaticTextControl& link) {
  mteRuleInputDlg dialog(this, m_hLanguageResources, m_hLibraryResources);
  // The link's own kind is the dialog mode, which lets one function serve kinds 4, 19 and 21.
  dialog.SetMode(link.GetLinkId());
  dialog.SetValueText(TextOf(link));
  if (dialog.DoModal() != IDOK || m_refused) return;
  const CString v = dialog.GetValueText();
  SetLabel(link, v.IsEmpty() ? PageText(kValuePlaceholder) : v);
  // Both action links are redrawn, because the edited one may be either of them and the new text
  // can shift its neighbour.
  RelayoutLinks({&m_actionValue, &m_secondActionValue});
}

void RulesTab::EditToolCaseLink() {
  mteRuleInputDlg dialog(this, m_hLanguageResources, m_hLibraryResources);
  dialog.SetMode(5);
  dialog.SetValueText(TextOf(m_actionValue));
  if (dialog.DoModal() != IDOK || m_refused) return;
  SetLabel(m_actionValue, dialog.GetValueText());
  RelayoutLinks({&m_actionValue});
}

void RulesTab::EditPercentLink(mvcStaticTextControl& link) {
  mteRuleInputDlg dialog(this, m_hLanguageResources, m_hLibraryResources);
  // The mode is fixed to 6 instead of being read from the link, because links of kind 18 come here
  // as well.
  dialog.SetMode(6);
  const CString shown = TextOf(link);
  // The placeholder is a word, not a number, so the dialog starts from zero in its place.
  dialog.SetValueText(shown == PageText(kValuePlaceholder) ? CString(u"0.00") : shown);
  dialog.SetSecondText(u"%");
  if (dialog.DoModal() != IDOK || m_refused) return;
  const CString v = dialog.GetValueText();
  // An entry of 12.5 is shown as "12.50%"; a cleared entry brings the placeholder back.
  SetLabel(link, v.IsEmpty() ? PageText(kValuePlaceholder) : Two(v) + u"%");
  RelayoutLinks({&m_actionValue});
  // RelayoutLinks above redraws only the first action link, so an edited second one is refreshed
  // here.
  if (&link == &m_secondActionValue && link.m_hWnd) {
    link.ShowWindow(SW_HIDE);
    link.ShowWindow(SW_SHOW);
  }
}

void RulesTab::EditToolValueLink() {
  mteRuleInputDlg dialog(this, m_hLanguageResources, m_hLibraryResources);
  dialog.SetMode(7);
  const CString shown = TextOf(m_conditionValue);
  dialog.SetValueText(shown == PageText(kToolValuePlaceholder) ? CString(u"0.00") : shown);
  dialog.SetSecondText(GetLengthUnitText());
  if (dialog.DoModal() != IDOK || m_refused) return;
  const CString v = dialog.GetValueText();
  SetLabel(m_conditionValue, v.IsEmpty() ? PageText(kToolValuePlaceholder) : Two(v));
  RelayoutLinks({&m_conditionValue});
}

// Serves kinds 8, 12 and 16, whose sentences use different placeholder words, and passes the kind
// on as the dialog's mode.
void RulesTab::EditNumberLink(mvcStaticTextControl& link) {
  const int kind = link.GetLinkId();
  mteRuleInputDlg dialog(this, m_hLanguageResources, m_hLibraryResources);
  dialog.SetMode(kind);
  const CString shown = TextOf(link);
  // Either placeholder word stands for a value not entered yet.
  const bool unset = shown == PageText(kToolValuePlaceholder) || shown == PageText(kCostPlaceholder);
  dialog.SetValueText(unset ? CString(u"0.00") : shown);
  // Kind 12 is an amount of money and gets the currency symbol, or no symbol if there is no unit
  // system. The other kinds are lengths.
  if (kind == 12) {
    auto units = GetUnitSystem();
    dialog.SetSecondText(units ? units->GetUnitSymbol(kCurrencyKind) : CString());
  } else {
    dialog.SetSecondText(GetLengthUnitText());
  }
  if (dialog.DoModal() != IDOK || m_refused) return;
  const CString v = dialog.GetValueText();
  SetLabel(link, v.IsEmpty() ? PageText(kind == 8 ? kToolValuePlaceholder : kCostPlaceholder) : Two(v));
  RelayoutLinks({&link});
}

void RulesTab::EditAllowanceLink(mvcStaticTextControl& link, int mode) {
  mteRuleInputBlockDlg dialog(this, m_hLanguageResources, m_hLibraryResources);
  dialog.SetMode(mode);
  dialog.SetValueText(TextOf(link));
  dialog.SetUnitText(GetLengthUnitText());
  if (dialog.DoModal() != IDOK || m_refused) return;
  CString text = dialog.GetValueText();
  // The text is reformatted in place before the test for empty, so the placeholder decision rests
  // on the final text.
  dialog.FormatBlockText(text);
  SetLabel(link, text.IsEmpty() ? PageText(mode == 9 ? kBlockPlaceholder : kCylinderPlaceholder) : text);
  RelayoutLinks({&m_conditionValue, &m_actionValue});
}

void RulesTab::EditPlateThicknessLink() {
  // The renderer gives kind 11 to whichever line holds the placeholder, and the unused link has
  // kind 0. The kind therefore tells which of the two was clicked.
  mvcStaticTextControl& link = m_conditionValue.GetLinkId() == 11 ? m_conditionValue : m_actionValue;
  mteRuleInputDlg dialog(this, m_hLanguageResources, m_hLibraryResources);
  dialog.SetMode(11);
  const CString shown = TextOf(link);
  dialog.SetValueText(shown == PageText(kPlatePlaceholder) ? CString(u"0.00") : shown);
  dialog.SetSecondText(GetLengthUnitText());
  if (dialog.DoModal() != IDOK || m_refused) return;
  const CString v = dialog.GetValueText();
  CString text = PageText(kPlatePlaceholder);
  if (!v.IsEmpty()) {
    auto units = GetUnitSystem();
    // The entry is parsed and written again as a length with two decimals. Without a unit system
    // it is shown exactly as entered.
    text = units ? units->Format(kLengthKind, units->ParseNumber(v), 2) : v;
  }
  SetLabel(link, text);
  RelayoutLinks({&m_conditionValue, &m_actionValue});
}

void RulesTab::EditRangeLink() {
  const int kind = m_conditionValue.GetLinkId();
  mteRuleInputDlg dialog(this, m_hLanguageResources, m_hLibraryResources);
  dialog.SetMode(kind);
  // The bounds come from the rule itself: the link text's words depend on the unit shown.
  if (!SlotValue(0).IsEmpty() && !SlotValue(1).IsEmpty()) {
    dialog.SetValueText(FormatNumberText(SlotValue(0)));
    dialog.SetSecondValueText(FormatNumberText(SlotValue(1)));
  }
  CString unit;
  // Kind 13 is a weight range and takes a weight unit; kinds 14 and 20 are length ranges.
  if (kind == 13) {
    if (m_weightUnitChoice == 0) unit = PageText(kTextWeightUnit0);
    if (m_weightUnitChoice == 1) unit = PageText(kTextWeightUnit1);
  } else {
    unit = GetLengthUnitText();
  }
  dialog.SetSecondText(unit);
  if (dialog.DoModal() != IDOK || m_refused) return;
  if (kind == 20 && m_conditionAfter.m_hWnd) m_conditionAfter.ShowWindow(SW_HIDE);
  const CString v = dialog.GetValueText();
  // Entries 10 and 20 with the unit "kg" become "10 kg to 20 kg" before number formatting. Only
  // the first bound decides whether the placeholder is shown.
  SetLabel(m_conditionValue, v.IsEmpty() ? PageText(kWeightPlaceholder)
                                         : FormatNumberText(v + u" " + unit + u" to " +
                                                            dialog.GetSecondValueText() + u" " + unit));
  RelayoutLinks({&m_conditionValue});
}

void RulesTab::EditToleranceOperationLink() {
  mteRuleInputDlg dialog(this, m_hLanguageResources, m_hLibraryResources);
  dialog.SetMode(17);
  dialog.SetValueText(TextOf(m_conditionValue));
  std::vector<CString> operations;
  // The list is collected afresh for each opening, so it reflects the rules as they stand at that
  // moment.
  CollectFreeToleranceOperations(operations);
  dialog.SetOperationChoices(operations);
  if (dialog.DoModal() != IDOK || m_refused) return;
  SetLabel(m_conditionValue, dialog.GetValueText());
  RelayoutLinks({&m_conditionValue});
}

void RulesTab::EditToleranceValueLink() {
  mteRuleInputDlg dialog(this, m_hLanguageResources, m_hLibraryResources);
  dialog.SetMode(22);
  const CString shown = TextOf(m_actionValue);
  // Two words mean "not entered": the renderer shows the tool value word, while this editor writes
  // the general one after a cleared entry.
  const bool unset = shown == PageText(kValuePlaceholder) || shown == PageText(kToolValuePlaceholder);
  dialog.SetValueText(unset ? CString(u"0.00") : shown);
  dialog.SetSecondText(u"%");
  if (dialog.DoModal() != IDOK || m_refused) return;
  const CString v = dialog.GetValueText();
  // The link shows the bare number; the percent sign appears only beside the dialog's input.
  SetLabel(m_actionValue, v.IsEmpty() ? PageText(kValuePlaceholder) : Two(v));
  RelayoutLinks({&m_conditionValue, &m_actionValue});
}

}  // namespace Weldment::Machining
