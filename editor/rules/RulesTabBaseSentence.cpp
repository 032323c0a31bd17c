// The rule sentence: two lines from a template text of the language module, each value in a link label
// between the fixed words, laid out by measured text.
#include <algorithm>
#include <utility>

#include "RulesTabBase.h"
#include "controls/mteEditorServices.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/draw/CClientDC.h"

namespace Weldment {

namespace {

// Placeholder words of the sentence texts and their link kinds.
constexpr UINT kMaterialPlaceholder = 4429;
constexpr UINT kWeightPlaceholder = 4544;
constexpr UINT kLengthPlaceholder = 4564;
constexpr UINT kOperationPlaceholder = 4430;
constexpr UINT kValuePlaceholder = 4448;
constexpr UINT kCostBasePlaceholder = 4450;
constexpr UINT kCostPlaceholder = 4440;
constexpr UINT kCostKindPlaceholder = 4557;
// SetLink stores these numbers in the label, so one label can stand for different values:
// m_actionValue carries an operation, a cost or a percentage depending on the rule.
enum LinkKind { kMaterialLink = 2, kOperationLink = 3, kCostBaseLink = 4, kCostValueLink = 6, kCostLink = 12,
                kWeightLink = 13, kLengthLink = 14, kPercentageLink = 18, kCostKindLink = 19 };
constexpr int kLengthKind = 0;
constexpr int kCurrencyKind = 7;

// Counts occurrences that do not overlap: "aa" is found twice in "aaaa", at 0 and 2. An empty word
// must return early, since the search would never move past it.
int CountOf(const CString& line, const CString& word) {
  if (word.IsEmpty()) return 0;
  int count = 0;
  for (int at = line.Find(word.GetString()); at >= 0; at = line.Find(word.GetString(), at + word.GetLength())) ++count;
  return count;
}

// The words around the placeholders, in line order: one piece more than there are placeholders. The
// pieces keep their place, so words after a value never land before it (a line may begin with its value
// in some languages), and a ";" among the fixed words is just a character.
std::vector<CString> PiecesAround(const CString& line, const std::vector<CString>& words) {
  std::vector<std::pair<int, int>> marks;
  for (const CString& word : words) {
    if (word.IsEmpty()) continue;
    for (int at = line.Find(word.GetString()); at >= 0; at = line.Find(word.GetString(), at + word.GetLength()))
      marks.emplace_back(at, word.GetLength());
  }
  // The words were searched one after the other, so their marks must be sorted into line order.
  // With "%B" and "%V" in "Set %V of %B now" the marks become 4 and 10, and the pieces "Set ", "
  // of " and " now". Where two words start at the same place, the shorter one sorts first and is
  // kept.
  std::sort(marks.begin(), marks.end());
  std::vector<CString> pieces;
  int start = 0;
  for (const auto& [at, length] : marks) {
    if (at < start) continue;  // overlapping placeholder words count once
    pieces.push_back(line.Mid(start, at - start));
    start = at + length;
  }
  // The rest of the line is added even when it is empty, so the result has at least one piece, and
  // a line without placeholders comes back whole.
  pieces.push_back(line.Mid(start));
  return pieces;
}

}  // namespace

// Zero means the structure has no sentence, and SplitSentence stops there. A structure added here
// also needs a case in ConditionOf, or its first line is never filled in.
UINT RulesTabBase::GetSentenceTextId(int32_t structure) {
  switch (structure) {
    case 1: return 4514;
    case 2: return 4515;
    case 12: return 4548;
    case 13: return 4556;
    case 14: return 4534;
    case 15: return 4572;
    case 16: return 4570;
    case 17: return 4561;
    case 18: return 4574;
    case 19: return 4578;
    case 20: return 4576;
    case 21: return 4563;
    default: return 0;
  }
}

// The pointer refers to a member of the page, so the caller must not delete it; the label may not
// have a window yet.
CStatic* RulesTabBase::GetSentenceLabel(UINT id) {
  switch (id) {
    case kConditionBeforeId: return &m_conditionBefore;
    case kConditionValueId: return &m_conditionValue;
    case kConditionAfterId: return &m_conditionAfter;
    case kActionBeforeId: return &m_actionBefore;
    case kActionValueId: return &m_actionValue;
    case kActionAfterId: return &m_actionAfter;
    case kSecondActionValueId: return &m_secondActionValue;
    case kSecondActionAfterId: return &m_secondActionAfter;
    case kSpareValueId: return &m_spareValue;
    default: return nullptr;
  }
}

// The reference points into the current rule, or to a shared empty string, so it must not be held
// across a change of that rule.
const CString& RulesTabBase::Value(int slot) const {
  static const CString empty;
  const mteRuleRecord& rule = GetCurrentRule();
  // A stored rule may carry fewer values than its count says; a missing one reads as not entered.
  if (slot < 0 || slot >= rule.parameterCount || static_cast<size_t>(slot) >= rule.parameterValues.size()) return empty;
  return rule.parameterValues[slot];
}

int RulesTabBase::Type(int slot) const {
  const mteRuleRecord& rule = GetCurrentRule();
  // Types are checked against their own list, which may differ in length from the values; a
  // missing type reads as 0.
  if (slot < 0 || slot >= rule.parameterCount || static_cast<size_t>(slot) >= rule.parameterTypes.size()) return 0;
  return rule.parameterTypes[slot];
}

CString RulesTabBase::FormatNumberText(const CString& text) const {
  CString shown = text;
  auto units = GetUnitSystem();
  // Only the copy is changed: "12.5" is shown as "12,5". Without a unit system the text stays as
  // stored.
  if (units && units->UsesDecimalComma()) shown.Replace(u'.', u',');
  return shown;
}

void RulesTabBase::ResetSentence() {
  CStatic* labels[] = {&m_conditionBefore, &m_conditionValue, &m_conditionAfter, &m_actionBefore,
                       &m_actionValue,     &m_actionAfter,    &m_secondActionValue, &m_secondActionAfter};
  for (CStatic* label : labels)
    if (label->m_hWnd) label->SetWindowText(CString());
  CWnd* reparented[] = {&m_conditionValue, &m_actionValue, &m_secondActionValue, &m_secondActionAfter};
  // Only labels a page moved elsewhere: reparenting to the same parent would change their stacking.
  for (CWnd* label : reparented)
    if (label->m_hWnd && m_hWnd && ::GetParent(label->m_hWnd) != m_hWnd) label->SetParent(this);
  for (CStatic* label : labels)
    if (label->m_hWnd) label->ShowWindow(SW_HIDE);
  // With the mark set ShowSentence returns at once; otherwise the next paint of the page would
  // bring the emptied labels back.
  m_hiddenMark = 1;
}

void RulesTabBase::SetLink(mvcStaticTextControl& label, int linkKind, const CString& text) {
  if (!label.m_hWnd) return;
  label.CreateFonts();
  label.SetLinkId(linkKind);
  label.SetWindowText(text);
}

// Needs the placeholder exactly once in the line; otherwise it returns false and touches no label.
// Without a value the placeholder word itself becomes the link text, so there is still something
// to click.
bool RulesTabBase::RenderOnePlaceholder(const CString& line, UINT placeholderId, mvcStaticTextControl& value,
                                        int linkKind, const CString& valueText, CStatic* before, CStatic* after) {
  const CString placeholder = RuleText(placeholderId);
  if (CountOf(line, placeholder) != 1) return false;
  SetLink(value, linkKind, valueText.IsEmpty() ? placeholder : valueText);
  // One occurrence gives exactly two pieces, which is why both indexes below are valid.
  const std::vector<CString> pieces = PiecesAround(line, {placeholder});
  if (before && before->m_hWnd) before->SetWindowText(pieces[0]);
  if (after && after->m_hWnd) after->SetWindowText(pieces[1]);
  return true;
}

void RulesTabBase::RenderMaterialCondition(const CString& line) {
  CString text;
  // Slot 1 decides whether a material counts as entered. With "Steel" in slot 0 and "Sheet" in
  // slot 1 the link reads "Steel ; Sheet".
  if (Type(1) == mteRuleRecord::kTextType && !Value(1).IsEmpty()) text = Value(0) + u" ; " + Value(1);
  RenderOnePlaceholder(line, kMaterialPlaceholder, m_conditionValue, kMaterialLink, text, &m_conditionBefore,
                       &m_conditionAfter);
}

void RulesTabBase::RenderWeightCondition(const CString& line) {
  CString unit;
  // A choice other than 0 or 1 leaves the unit empty.
  if (m_weightUnitChoice == 0) unit = RuleText(kTextWeightUnit0);
  if (m_weightUnitChoice == 1) unit = RuleText(kTextWeightUnit1);
  CString text;
  // Both ends of the range must be numbers that are filled in, or the placeholder stays. With
  // "1.5", "3", the unit "kg" and a decimal comma the link reads "1,5 kg - 3 kg".
  if (Type(0) == mteRuleRecord::kNumberType && Type(1) == mteRuleRecord::kNumberType && !Value(0).IsEmpty() &&
      !Value(1).IsEmpty())
    text = FormatNumberText(Value(0)) + u" " + unit + u" - " + FormatNumberText(Value(1)) + u" " + unit;
  RenderOnePlaceholder(line, kWeightPlaceholder, m_conditionValue, kWeightLink, text, &m_conditionBefore,
                       &m_conditionAfter);
}

void RulesTabBase::RenderLengthCondition(const CString& line) {
  auto units = GetUnitSystem();
  // Only the symbol comes from the unit system; the two numbers are shown as stored, without
  // conversion.
  const CString unit = units ? units->GetUnitSymbol(kLengthKind) : CString();
  CString text;
  if (Type(0) == mteRuleRecord::kNumberType && Type(1) == mteRuleRecord::kNumberType && !Value(0).IsEmpty() &&
      !Value(1).IsEmpty())
    text = FormatNumberText(Value(0)) + u" " + unit + u" - " + FormatNumberText(Value(1)) + u" " + unit;
  RenderOnePlaceholder(line, kLengthPlaceholder, m_conditionValue, kLengthLink, text, &m_conditionBefore,
                       &m_conditionAfter);
}

void RulesTabBase::RenderCustomOperationAction(const CString& line, const std::vector<CString>& operationNames) {
  CString text;
  const CString& operation = Value(2);
  // The stored name is shown only while it is among the names handed in, compared with case. An
  // operation that is no longer offered shows the placeholder, while the rule keeps its value.
  if (Type(2) == mteRuleRecord::kTextType && !operation.IsEmpty() &&
      std::find(operationNames.begin(), operationNames.end(), operation) != operationNames.end())
    text = operation;
  RenderOnePlaceholder(line, kOperationPlaceholder, m_actionValue, kOperationLink, text, &m_actionBefore, &m_actionAfter);
}

void RulesTabBase::RenderCostAction(const CString& line) {
  CString text;
  if (Type(2) == mteRuleRecord::kNumberType && !Value(2).IsEmpty()) text = FormatNumberText(Value(2));
  // The label after the value is left out of this call because the currency has to come before the
  // words: with "EUR" and a rest of " per part" it becomes " EUR per part".
  if (!RenderOnePlaceholder(line, kCostPlaceholder, m_actionValue, kCostLink, text, &m_actionBefore, nullptr)) return;
  auto units = GetUnitSystem();
  const CString currency = units ? units->GetUnitSymbol(kCurrencyKind) : CString();
  const std::vector<CString> pieces = PiecesAround(line, {RuleText(kCostPlaceholder)});
  if (m_actionAfter.m_hWnd) m_actionAfter.SetWindowText(u" " + currency + pieces[1]);
}

void RulesTabBase::RenderCostValueAction(const CString& line) {
  const CString value = RuleText(kValuePlaceholder);
  if (CountOf(line, value) != 1) return;
  CString text;
  if (Type(2) == mteRuleRecord::kNumberType && !Value(2).IsEmpty()) text = FormatNumberText(Value(2)) + u"%";
  SetLink(m_actionValue, kCostValueLink, text.IsEmpty() ? value : text);
  const CString base = RuleText(kCostBasePlaceholder);
  if (CountOf(line, base) != 1) return;
  const bool hasBase = Type(3) == mteRuleRecord::kTextType && !Value(3).IsEmpty();
  SetLink(m_secondActionValue, kCostBaseLink, hasBase ? Value(3) : base);
  // This label is in neither the list of ShowSentence nor the one RenderCostValueRule passes on,
  // so it has to be shown here.
  ShowLabel(m_secondActionValue);
  const std::vector<CString> pieces = PiecesAround(line, {value, base});
  CStatic* labels[] = {&m_actionBefore, &m_actionAfter, &m_secondActionAfter};
  // Two placeholders give three pieces: before the value, between the two links, and after the
  // base. Overlapping words give fewer, which the loop bound allows for.
  for (size_t i = 0; i < pieces.size() && i < 3; ++i)
    if (labels[i]->m_hWnd) labels[i]->SetWindowText(pieces[i]);
}

void RulesTabBase::RenderPercentageAction(const CString& line) {
  const CString value = RuleText(kValuePlaceholder);
  std::vector<CString> words;
  // The value word is optional in these lines. It joins the list only when found, so the line is
  // split only at words that have become links.
  if (CountOf(line, value) == 1) {
    CString text;
    if (Type(2) == mteRuleRecord::kNumberType && !Value(2).IsEmpty()) text = FormatNumberText(Value(2)) + u"%";
    SetLink(m_actionValue, kPercentageLink, text.IsEmpty() ? value : text);
    words.push_back(value);
  }
  const CString kind = RuleText(kCostKindPlaceholder);
  // Unlike the other placeholders, this word may occur more than once.
  if (CountOf(line, kind) < 1) return;
  const bool hasKind = Type(3) == mteRuleRecord::kTextType && !Value(3).IsEmpty();
  SetLink(m_secondActionValue, kCostKindLink, hasKind ? Value(3) : kind);
  words.push_back(kind);
  const std::vector<CString> pieces = PiecesAround(line, words);
  CStatic* labels[] = {&m_actionBefore, &m_actionAfter, &m_secondActionAfter};
  for (size_t i = 0; i < pieces.size() && i < 3; ++i)
    if (labels[i]->m_hWnd) labels[i]->SetWindowText(pieces[i]);
}

// On failure both output strings stay untouched and the callers return, leaving the displayed
// sentence and its hidden mark as they are.
bool RulesTabBase::SplitSentence(int32_t structure, CString& first, CString& second) const {
  const UINT id = GetSentenceTextId(structure);
  if (id == 0) return false;
  std::vector<CString> lines;
  mvuSplitString(RuleText(id), u"\n", lines);
  // Each line belongs to its own fixed row of labels, so a text with more or fewer lines cannot be
  // placed.
  if (lines.size() != 2) return false;
  first = lines[0];
  second = lines[1];
  return true;
}

namespace {

enum class Condition { None, Material, Weight, Length };

// Picks how the first line is filled; the second depends on which rule method the page calls.
// Structure 15, for instance, takes text 4572 and a weight range.
Condition ConditionOf(int32_t structure) {
  switch (structure) {
    case 1: case 2: case 12: case 13: return Condition::Material;
    case 14: case 15: case 16: case 17: return Condition::Weight;
    case 18: case 19: case 20: case 21: return Condition::Length;
    default: return Condition::None;
  }
}

}  // namespace

// The label texts must be set before this call, because the layout measures them. The mark is
// cleared before ShowSentence, which would otherwise return at once. The labels passed in are
// those of the second line that ShowSentence does not cover.
void RulesTabBase::FinishSentence(std::initializer_list<CWnd*> secondLineLabels) {
  LayoutSentence();
  m_hiddenMark = 0;
  ShowSentence();
  for (CWnd* label : secondLineLabels) ShowLabel(*label);
}

void RulesTabBase::ShowLabel(CWnd& label) {
  if (!label.m_hWnd) return;
  // ShowWindow does not repaint a label that is already visible, so a changed text or position
  // needs the invalidation.
  label.Invalidate();
  label.ShowWindow(SW_SHOW);
}

void RulesTabBase::RenderCondition(int32_t structure, const CString& line) {
  switch (ConditionOf(structure)) {
    case Condition::Material: RenderMaterialCondition(line); break;
    case Condition::Weight: RenderWeightCondition(line); break;
    case Condition::Length: RenderLengthCondition(line); break;
    case Condition::None: break;
  }
}

// The four rule methods share these steps: split the text, fill the condition, fill the action,
// then lay out and show. They read the current rule, so it must be set beforehand and must match
// the structure passed in.
void RulesTabBase::RenderCustomOperationRule(int32_t structure, const std::vector<CString>& operationNames) {
  CString first, second;
  if (!SplitSentence(structure, first, second)) return;
  RenderCondition(structure, first);
  RenderCustomOperationAction(second, operationNames);
  FinishSentence({&m_actionAfter});
}

void RulesTabBase::RenderCostValueRule(int32_t structure) {
  CString first, second;
  if (!SplitSentence(structure, first, second)) return;
  RenderCondition(structure, first);
  RenderCostValueAction(second);
  FinishSentence({&m_actionAfter, &m_secondActionAfter});
}

void RulesTabBase::RenderCostRule(int32_t structure) {
  CString first, second;
  if (!SplitSentence(structure, first, second)) return;
  RenderCondition(structure, first);
  RenderCostAction(second);
  FinishSentence({&m_actionAfter});
}

// The second value is passed on here because RenderPercentageAction fills it without showing it.
void RulesTabBase::RenderPercentageRule(int32_t structure) {
  CString first, second;
  if (!SplitSentence(structure, first, second)) return;
  RenderCondition(structure, first);
  RenderPercentageAction(second);
  FinishSentence({&m_actionAfter, &m_secondActionValue, &m_secondActionAfter});
}

void RulesTabBase::LayoutSentence() {
  if (!m_conditionBefore.m_hWnd || !m_frame.m_hWnd) return;
  CFont* font = m_conditionBefore.GetFont();
  if (!font) return;
  CClientDC dc(this);
  // All texts are measured in the font of the first label, so the widths are right only while the
  // labels share it. The old font goes back into the device context at the end, before the context
  // is released.
  CFont* old = dc.SelectObject(font);
  auto widthOf = [&dc](CWnd& label) {
    CString text;
    // A label without a window measures as empty text and takes up no room.
    if (label.m_hWnd) label.GetWindowText(text);
    return static_cast<int>(dc.GetTextExtent(text).cx);
  };
  auto clientRect = [this](CWnd& wnd) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    // MoveWindow expects coordinates of the parent, so the labels must be children of the page,
    // which ResetSentence restores.
    ScreenToClient(&rect);
    return rect;
  };
  auto place = [](CWnd& label, int left, int top, int width, int height) {
    if (label.m_hWnd) label.MoveWindow(left, top, width, height, TRUE);
  };
  const int height = mvcScaleX(kLabelHeight);
  const int gap = mvcScaleX(kLabelGap);
  const int conditionBefore = widthOf(m_conditionBefore), conditionValue = widthOf(m_conditionValue),
            conditionAfter = widthOf(m_conditionAfter), actionBefore = widthOf(m_actionBefore),
            actionValue = widthOf(m_actionValue), actionAfter = widthOf(m_actionAfter),
            secondValue = widthOf(m_secondActionValue);
  // The first label is put back at its own left edge, so repeated layouts do not drift sideways.
  const int left = clientRect(m_conditionBefore).left;
  // The frame's present position sets the height, so the frame has to be moved before the sentence
  // is laid out.
  const int top = clientRect(m_frame).top + mvcScaleX(kSentenceTop);
  place(m_conditionBefore, left, top, conditionBefore, height);
  place(m_conditionValue, left + conditionBefore, top, conditionValue, height);
  place(m_conditionAfter, left + conditionBefore + conditionValue, top, conditionAfter, height);
  const int second = top + mvcScaleX(kSentenceLineGap);
  place(m_actionBefore, left, second, actionBefore, height);
  place(m_actionValue, left + actionBefore, second, actionValue, height);
  const int afterLeft = left + actionBefore + actionValue;
  place(m_actionAfter, afterLeft, second, actionAfter, height);
  // The gap is added only around the second value. With left 10 and widths of 40, 30 and 50 the
  // text after the value starts at 80, the second value at 80 + 50 + 5 = 135 and, if that is 60
  // wide, the last label at 200.
  const int secondValueLeft = afterLeft + actionAfter + gap;
  place(m_secondActionValue, secondValueLeft, second, secondValue, height);
  place(m_secondActionAfter, secondValueLeft + secondValue + gap, second, widthOf(m_secondActionAfter), height);
  dc.SelectObject(old);
}

// Shows only the five labels used by every kind of rule; the rest of the second line differs by
// kind and is shown by the methods that render it.
void RulesTabBase::ShowSentence() {
  if (m_hiddenMark) return;
  CWnd* labels[] = {&m_conditionBefore, &m_conditionValue, &m_conditionAfter, &m_actionBefore, &m_actionValue};
  for (CWnd* label : labels) ShowLabel(*label);
}

// Fits the labels to texts changed since the last layout. It also clears the hidden mark, so a
// sentence that ResetSentence had hidden becomes visible again.
void RulesTabBase::RelayoutSentence() {
  LayoutSentence();
  m_hiddenMark = 0;
  ShowSentence();
}

}  // namespace Weldment
