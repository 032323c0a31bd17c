// What every pass row of a machined feature shares (mill and face passes, standard and added).
#include "MachiningPassItem.h"

#include <cmath>

#include "CustomOffsetOverrideDialog.h"
#include "MachiningBodyInterface.h"
#include "MachiningRowTexts.h"
#include "RowSupport.h"
#include "mvcEventMenu.h"
#include "mvcTreeView.h"

namespace Weldment::Machining {

using mrv::tree::rows::FormatValue;
using mrv::tree::rows::LoadText;

// Carries out the edits a user makes on a pass row, through the Store and Read methods that the
// derived classes supply. The menu builders look at the override state to choose commands, and the
// chosen command later runs on this same row object. A command stores first and recalculates
// second, with -1.0 to drop an override and 0.0 to force a zero cost or time. Recalculate does
// nothing when the pass has no body.
void MachiningPassItem::Recalculate() {
  if (MachiningBodyInterface* body = PassBody()) mrv::tree::rows::RecalculateAndTell(body, true);
}

void MachiningPassItem::AddOffsetCommands(mvcEventMenu& menu) {
  if (!OffersOffset()) return;
  if (OffsetOverridden()) {
    menu.AppendItem(LoadText(m_resourceModule, texts::kEditOffsetText), this, &MachiningPassItem::EditOffset);
    menu.AppendItem(LoadText(m_resourceModule, texts::kResetOffsetText), this, &MachiningPassItem::ResetOffset);
  } else {
    menu.AppendItem(LoadText(m_resourceModule, texts::kEnterOffsetText), this, &MachiningPassItem::EditOffset);
  }
}

void MachiningPassItem::AddCostEditCommands(mvcEventMenu& menu, mvcTreeView* tree, CPoint point) {
  const bool costSet = IsValueOverridden();
  if (GetShowValue()) {
    const unsigned edit = costSet ? texts::kEditOperationCostText : texts::kEnterOperationCostText;
    menu.AppendItem(LoadText(m_resourceModule, edit), this, &MachiningPassItem::EditValue, tree, point);
  }
  if (costSet) menu.AppendItem(LoadText(m_resourceModule, texts::kRemoveOperationCostText), this, &MachiningPassItem::ResetCost);
}

void MachiningPassItem::AddTimeEditCommands(mvcEventMenu& menu, mvcTreeView* tree, CPoint point, bool offerEnter) {
  if (IsTimeOverridden()) {
    menu.AppendItem(LoadText(m_resourceModule, texts::kEditOperationTimeText), this, &MachiningPassItem::EditTime, tree, point);
    menu.AppendItem(LoadText(m_resourceModule, texts::kRemoveOperationTimeText), this, &MachiningPassItem::ResetTime);
  } else if (offerEnter) {
    menu.AppendItem(LoadText(m_resourceModule, texts::kEnterOperationTimeText), this, &MachiningPassItem::EditTime, tree, point);
  }
}

void MachiningPassItem::AddZeroTimeCommand(mvcEventMenu& menu, bool separatorBefore) {
  double minutes = 0.0;
  GetTime(minutes);
  if (minutes <= 0.0) return;
  if (separatorBefore) menu.AppendSeparator();
  menu.AppendItem(LoadText(m_resourceModule, texts::kZeroOperationTimeText), this, &MachiningPassItem::ZeroTime);
}

void MachiningPassItem::SetValue(double cost) {
  // Confirming an unchanged cost must not turn it into a user's override: 12.5 against
  // 12.500000001 is ignored, 12.5 against 12.51 is stored. A NaN compares false and is ignored
  // too.
  if (std::fabs(cost - GetValue()) > 1e-8) StoreCost(cost);
}

void MachiningPassItem::GetValueHitText(CString& out) {
  // The cast hands the variadic Format a plain character pointer; the temporary string behind it
  // lives until the statement ends.
  out.Format(u"[%s]", static_cast<const char16_t*>(FormatValue(3, GetValue(), 2)));
}

void MachiningPassItem::GetEditText(CString& out) { out = FormatValue(12, GetValue(), 2); }

void MachiningPassItem::SetTime(double minutes) {
  double current = 0.0;
  GetTime(current);
  // Stored only: the tree's dialog costs the body once after the edit, as after a typed value.
  if (std::fabs(minutes - current) > 1e-8) StoreTime(minutes);
}

CString MachiningPassItem::GetImageName() {
  switch (Finish()) {
    case 1: return u"RoutingOperation";
    case 2: return u"SemifinishingOperation";
    case 3: return u"FinishingOperation";
    default: return CString();
  }
}

void MachiningPassItem::PickRow(int32_t rowId) {
  if (!PassBody()) return;
  // A user's cost would otherwise stay in force and hide the cost of the newly picked row. The
  // time and offset overrides are not touched here.
  StoreCost(-1.0);
  StoreRow(rowId);
  Recalculate();
}

void MachiningPassItem::EditValue(mvcTreeView* tree, CPoint screenPoint) {
  // The tree gets the address of this call's own copy of the point, which is valid only until the
  // method returns.
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

void MachiningPassItem::EditTime(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginTimeEditAt(&screenPoint);
}

void MachiningPassItem::ResetCost() {
  StoreCost(-1.0);
  Recalculate();
}

void MachiningPassItem::ZeroCost() {
  StoreCost(0.0);
  Recalculate();
}

void MachiningPassItem::ResetTime() {
  StoreTime(-1.0);
  Recalculate();
}

void MachiningPassItem::ZeroTime() {
  StoreTime(0.0);
  Recalculate();
}

void MachiningPassItem::EditOffset() {
  MachiningBodyInterface* body = PassBody();
  if (!body) return;
  // Opened before the dialog is constructed, and destroyed after it because locals are destroyed
  // in reverse order, so it covers the dialog's whole life.
  mrv::tree::rows::ResourceModuleScope scope(m_resourceModule);
  CustomOffsetOverrideDialog dialog;
  // ReadOffset gives a value that still needs converting, while StoreOffset takes the typed number
  // in the template's length unit as it stands.
  dialog.m_value = body->ToTemplateLength(ReadOffset());
  if (dialog.DoModal() != IDOK) return;
  StoreOffset(dialog.m_value);
  Recalculate();
}

void MachiningPassItem::ResetOffset() {
  StoreOffset(-1.0);
  Recalculate();
}

}  // namespace Weldment::Machining
