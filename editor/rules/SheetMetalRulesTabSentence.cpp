// The sheet-metal rule sentence: the renderer of each structure, the bend-operation sentence, the value
// links and their dialog, and how a dialog's result reaches the current rule.
#include <vector>

#include "SheetMetalRulesTab.h"
#include "controls/mteEditorServices.h"
#include "mteRuleInputDlg.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"

namespace Weldment::SheetMetal {

namespace {

// Text ids of the words a link shows while its value is unset. EditLinkValue compares the label's
// text with them to tell an unset value from a real one.
constexpr UINT kMaterialPlaceholder = 4429;
constexpr UINT kOperationPlaceholder = 4430;
constexpr UINT kCostPlaceholder = 4440;
constexpr UINT kValuePlaceholder = 4448;
constexpr UINT kLengthPlaceholder = 4564;
constexpr int kLengthKind = 0;
constexpr int kCurrencyKind = 7;

// Gives an empty text when there is no unit system, so callers can join the result into a label
// without a check.
CString UnitSymbol(int kind) {
  auto units = GetUnitSystem();
  return units ? units->GetUnitSymbol(kind) : CString();
}

}  // namespace

// Only choices 0 and 1 have a text. Any other choice gives an empty unit, and a range then reads
// like "1.00  - 2.50 ", with the blanks left in.
CString RulesTab::WeightUnitText() const {
  if (m_weightUnitChoice == 0) return RuleText(kTextWeightUnit0);
  if (m_weightUnitChoice == 1) return RuleText(kTextWeightUnit1);
  return CString();
}

// Appends to `names` without clearing it, so the caller passes an empty list. Without a template,
// or with a null reader, the list stays as it was.
void RulesTab::CollectCustomOperationNames(std::vector<CString>& names) {
  if (!m_pSheetMetalTemplate) return;
  auto reader = m_pSheetMetalTemplate->GetAllCustomOperations();
  while (auto operation = reader ? reader->GetNext() : nullptr) names.push_back(operation->name);
}

void RulesTab::CollectBendOperationNames(std::vector<CString>& names) {
  if (!m_pSheetMetalTemplate) return;
  auto reader = m_pSheetMetalTemplate->GetType4Operations();
  while (auto operation = reader ? reader->GetNext() : nullptr) names.push_back(operation->name);
}

// Only `structure` is taken from `record`. The bend renderer reads its values from
// GetCurrentRule(), so the current rule must already hold the rule to be shown. A structure
// without a case, such as 0, leaves the sentence reset.
void RulesTab::ShowRuleSentence(const mteRuleRecord& record, ROWCOL row) {
  ResetSentence();
  // The link ids are cleared before a renderer sets its own, so a link that the new structure does
  // not use cannot keep the kind of the previous rule.
  m_conditionValue.SetLinkId(0);
  m_actionValue.SetLinkId(0);
  m_secondActionValue.SetLinkId(0);
  SetSentenceRow(row);
  switch (record.structure) {
    case 1:
    case 14:
    case 18: {
      std::vector<CString> names;
      CollectCustomOperationNames(names);
      RenderCustomOperationRule(record.structure, names);
      break;
    }
    case 2:
    case 15:
    case 19: RenderCostValueRule(record.structure); break;
    case 11: RenderBendOperationRule(); break;
    case 12:
    case 16:
    case 20: RenderCostRule(record.structure); break;
    case 13:
    case 17:
    case 21: RenderPercentageRule(record.structure); break;
    default: break;
  }
}

void RulesTab::RenderBendOperationRule() {
  std::vector<CString> lines;
  mvuSplitString(RuleText(kBendSentenceText), u"\n", lines);
  if (lines.size() != 2) return;
  mteRuleRecord& rule = GetCurrentRule();
  // A slot counts only when it lies below parameterCount and inside the array. Otherwise it reads
  // as empty here, or as type 0 in the next helper, which the checks below treat as unset.
  auto value = [&rule](int slot) {
    return slot < rule.parameterCount && static_cast<size_t>(slot) < rule.parameterValues.size()
               ? rule.parameterValues[slot]
               : CString();
  };
  auto type = [&rule](int slot) {
    return slot < rule.parameterCount && static_cast<size_t>(slot) < rule.parameterTypes.size()
               ? rule.parameterTypes[slot]
               : 0;
  };
  // The words before a value go to the label before it; the words after it are not shown here.
  auto place = [](const CString& line, const CString& placeholder, CStatic& before) {
    // With the placeholder at position 10, the label gets the first ten characters. Without a
    // placeholder the label gets the whole line, and the false result keeps the caller from
    // filling the value link.
    const int at = line.Find(placeholder.GetString());
    if (before.m_hWnd) before.SetWindowText(at >= 0 ? line.Left(at) : line);
    return at >= 0;
  };

  const CString weight = RuleText(kWeightRangePlaceholder);
  // place() stands first in the condition because it also sets the label's words, which must
  // happen even when the value control has no window.
  if (place(lines[0], weight, m_conditionBefore) && m_conditionValue.m_hWnd) {
    const CString unit = WeightUnitText();
    CString text = weight;
    // Both limits must be numbers and non-empty. With only one of them set, the placeholder stays,
    // and EditLinkValue then treats the range as unset.
    if (type(0) == mteRuleRecord::kNumberType && type(1) == mteRuleRecord::kNumberType && !value(0).IsEmpty() &&
        !value(1).IsEmpty())
      text = FormatNumberText(value(0)) + u" " + unit + u" - " + FormatNumberText(value(1)) + u" " + unit;
    m_conditionValue.CreateFonts();
    m_conditionValue.SetLinkId(13);  // the weight range
    m_conditionValue.SetWindowText(text);
  }

  // A bend operation the template no longer has is not a value of the rule any more.
  if (rule.parameterCount > 2 && static_cast<size_t>(rule.parameterValues.size()) > 2 && m_pSheetMetalTemplate &&
      m_pSheetMetalTemplate->GetOperationIdByName(rule.parameterValues[2]) == 0)
    rule.parameterValues[2].Empty();

  const CString bend = RuleText(kBendOperationPlaceholder);
  if (place(lines[1], bend, m_actionBefore) && m_actionValue.m_hWnd) {
    m_actionValue.CreateFonts();
    m_actionValue.SetLinkId(15);
    // This is read after the check above may have emptied slot 2, so an operation that is gone
    // from the template shows the placeholder instead of its old name.
    m_actionValue.SetWindowText(type(2) == mteRuleRecord::kTextType && !value(2).IsEmpty() ? value(2) : bend);
  }
  RelayoutSentence();
  if (m_actionAfter.m_hWnd) {
    m_actionAfter.Invalidate();
    m_actionAfter.ShowWindow(SW_SHOW);
  }
}

// The message parameters are not used. The link is found by asking each control whether the cursor
// is over its text, in the order of the array.
LRESULT RulesTab::OnLinkClicked(WPARAM, LPARAM) {
  m_hiddenMark = 1;
  mvcStaticTextControl* links[] = {&m_conditionValue, &m_spareValue, &m_actionValue, &m_secondActionValue};
  for (mvcStaticTextControl* link : links) {
    // The window handle is tested first because the two calls after it need an existing window.
    if (!link->m_hWnd || !link->IsWindowVisible() || !link->IsCursorOverText()) continue;
    // One click edits one value; the dialog's own messages move the last position.
    EditLinkValue(*link);
    break;
  }
  return 1;
}

// The label's link id selects the dialog mode, the unit, the placeholder and the way the shown
// text is split and rebuilt. This method changes only the label; the rule's slots are written by
// StoreInputValues.
void RulesTab::EditLinkValue(mvcStaticTextControl& label) {
  mteRuleInputDlg dialog(this, m_hLanguageResources, m_hLibraryResources);
  CString shown;
  label.GetWindowText(shown);
  const int kind = label.GetLinkId();
  dialog.SetMode(kind);
  CString unit;
  UINT placeholderId = 0;
  switch (kind) {
    case 2: placeholderId = kMaterialPlaceholder; break;
    case 3: {
      placeholderId = kOperationPlaceholder;
      std::vector<CString> names;
      CollectCustomOperationNames(names);
      dialog.SetCustomOperationChoices(names);
      dialog.SetValueText(shown);
      break;
    }
    case 15: {
      placeholderId = kBendOperationPlaceholder;
      std::vector<CString> names;
      CollectBendOperationNames(names);
      dialog.SetBendOperationChoices(names);
      // The second switch has no case for kind 15, so the shown text is handed over here, even
      // when it is the placeholder.
      dialog.SetValueText(shown);
      break;
    }
    case 6:
    case 18:
      placeholderId = kValuePlaceholder;
      unit = u"%";
      dialog.SetSecondText(unit);
      break;
    case 12:
      placeholderId = kCostPlaceholder;
      unit = UnitSymbol(kCurrencyKind);
      dialog.SetSecondText(unit);
      break;
    case 13:
      placeholderId = kWeightRangePlaceholder;
      unit = WeightUnitText();
      dialog.SetSecondText(unit);
      break;
    case 14:
      placeholderId = kLengthPlaceholder;
      unit = UnitSymbol(kLengthKind);
      dialog.SetSecondText(unit);
      break;
    // Kinds 4 and 19 end up here with no placeholder, so any non-empty shown text counts as a
    // value below.
    default: break;
  }
  const CString placeholder = placeholderId ? RuleText(placeholderId) : CString();
  const mteRuleRecord& rule = GetCurrentRule();
  auto slot = [&rule](int i) {
    return i < rule.parameterCount && static_cast<size_t>(i) < rule.parameterValues.size() ? rule.parameterValues[i]
                                                                                           : CString();
  };
  if (shown != placeholder) {
    switch (kind) {
      // Reverses the " ; " join made after the dialog: "A ; B" splits into "A " and " B", and
      // trimming gives "A" and "B".
      case 2: {
        std::vector<CString> pieces;
        mvuSplitString(shown, u";", pieces);
        if (!pieces.empty()) dialog.SetValueText(CString(pieces[0]).Trim());
        if (pieces.size() > 1) dialog.SetSecondText(CString(pieces[1]).Trim());
        break;
      }
      case 3:
      case 4:
      case 19: dialog.SetValueText(shown); break;
      case 6:
      case 18:
        // Drops the percent sign that is appended after the dialog, so "12.50%" goes in as
        // "12.50".
        dialog.SetValueText(shown.Left(shown.GetLength() - 1));
        dialog.SetSecondText(unit);
        break;
      case 12:
        dialog.SetValueText(shown);
        dialog.SetSecondText(unit);
        break;
      case 13:
      case 14:
        // The limits come from the rule itself: the shown text cannot be split back safely when the unit
        // is empty or holds a blank.
        dialog.SetValueText(slot(0));
        dialog.SetSecondValueText(slot(1));
        dialog.SetSecondText(unit);
        break;
      default: break;
    }
  } else if (kind == 6 || kind == 12 || kind == 18) {
    dialog.SetValueText(u"0.00");
  } else if (kind == 13 || kind == 14) {
    dialog.SetValueText(u"0.00");
    dialog.SetSecondValueText(u"0.00");
  }

  // Cleared before the dialog so that an earlier refusal does not count against this edit. If the
  // flag is set while the dialog runs, the label keeps its old text even after OK.
  m_refused = 0;
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK && m_refused == 0) {
    const CString t = dialog.GetValueText();
    CString text;
    if (t.IsEmpty()) {
      // Going back to the placeholder makes the next click on the link start from the unset state.
      if (kind == 2 || kind == 12 || kind == 13 || kind == 14) text = placeholder;
    } else {
      switch (kind) {
        case 2: text = t == RuleText(kMaterialPlaceholder) ? t : t + u" ; " + dialog.GetSecondText(); break;
        case 6:
        case 18: {
          text = mteRuleInputDlg::FormatNumberTwoDecimals(t);
          // The placeholder itself must not get a percent sign, or it would no longer compare
          // equal to the unset text.
          if (text != RuleText(kValuePlaceholder)) text += u"%";
          break;
        }
        case 12:
          text = t == RuleText(kCostPlaceholder) ? t : mteRuleInputDlg::FormatNumberTwoDecimals(t);
          break;
        case 13:
        case 14:
          // Limits formatted as 1.00 and 2.50 with the unit kg give "1.00 kg - 2.50 kg", the same
          // layout the bend sentence uses for its weight range.
          text = mteRuleInputDlg::FormatNumberTwoDecimals(t) + u" " + unit + u" - " +
                 mteRuleInputDlg::FormatNumberTwoDecimals(dialog.GetSecondValueText()) + u" " + unit;
          break;
        default: text = t; break;
      }
    }
    if (label.m_hWnd) label.SetWindowText(text);
    LayoutSentence();
    if (label.m_hWnd) label.Invalidate();
  }
  m_refused = 0;
}

// Slots 0 and 1 hold the condition pair, slot 2 the operation, cost or percentage, and slot 3 the
// choice of what the amount refers to. For structure 15, kind 13 with "1" and "5" fills slots 0
// and 1, kind 12 fills slot 2 and kind 4 fills slot 3. An empty value returns at once and so does
// not erase a stored one.
void RulesTab::StoreInputValues(int32_t linkKind, const CString& value, const CString& secondValue) {
  if (value.IsEmpty()) return;
  mteRuleRecord& rule = GetCurrentRule();
  auto set = [&rule](int slot, const CString& text) {
    // A slot the array does not hold is skipped; the array is not grown here.
    if (static_cast<size_t>(slot) < rule.parameterValues.size()) rule.parameterValues[slot] = text;
  };
  switch (rule.structure) {
    case 11:
    case 14:
      if (linkKind == 3 || linkKind == 15) set(2, value);
      if (linkKind == 13) {
        set(0, value);
        set(1, secondValue);
      }
      break;
    case 1:
    case 2:
    case 12:
    case 13:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      if (linkKind == 2 || linkKind == 13 || linkKind == 14) {
        set(0, value);
        set(1, secondValue);
      } else if (linkKind == 3 || linkKind == 6 || linkKind == 12 || linkKind == 18) {
        set(2, value);
      } else if (linkKind == 4 || linkKind == 19) {
        set(3, value);
      }
      break;
    default: break;
  }
}

// Reads back what StoreInputValues put in, for structures 11 and 14 only. A weight range of 5 and
// 10 comes back as "5;10", and one with both limits empty as ";", not as an empty text.
CString RulesTab::GetInputValueText(int32_t linkKind) {
  const mteRuleRecord& rule = GetCurrentRule();
  if (rule.structure != 11 && rule.structure != 14) return CString();
  auto slot = [&rule](size_t i) { return i < rule.parameterValues.size() ? rule.parameterValues[i] : CString(); };
  if (linkKind == 3 || linkKind == 15) return slot(2);
  if (linkKind == 13) return slot(0) + u";" + slot(1);
  return CString();
}

}  // namespace Weldment::SheetMetal
