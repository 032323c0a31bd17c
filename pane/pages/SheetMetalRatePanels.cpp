// The sheet-metal page's quantity and markup panels: the counts and markup the body is costed with.
#include "pages/SheetMetalTaskpane.h"

#include <cmath>
#include <limits>

#include "ConfigInterface.h"
#include "PaneControls.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "boxes/ValueBoxes.h"

namespace Weldment {

// ---- quantity and markup ----

void SheetMetalTaskpane::iOnTotalQuantityChanged() {
  if (!m_body || !IsMade(m_quantity.get())) return;
  const int q = m_quantity->GetTotalQuantity();
  const int n = m_quantity->GetLotSize();
  if (q > 0 && q != m_body->GetTotalQuantity()) {
    SheetMetalNestingResult result = m_body->GetNestingResult();
    // A lot equal to the total follows it, and a lot larger than the new total is cut to it. With
    // total and lot at 100, typing 250 sets both to 250; with a lot of 20 the lot stays 20.
    if (m_body->GetTotalQuantity() == m_body->GetLotSize() || q < n) {
      m_lastValidLotSize = q;
      m_body->SetLotSize(q);
      m_quantity->SetLotSize(q);
      // The nesting result holds sheets per lot, so a new lot makes it stale.
      result.needsRecompute = true;
    }
    m_body->SetNestingResult(result);
    m_body->SetTotalQuantity(q);
    iRefreshHost();
    iRecalculateBody();
  } else if (q != m_body->GetTotalQuantity()) {
    // A count of zero or less is refused: the box goes back to the body's total and the user is
    // told at the field.
    m_quantity->SetTotalQuantity(m_body->GetTotalQuantity());
    TellRefusedWholeNumber(m_quantity->GetDlgItem(TaskpaneQuantityDialog::kTotalEdit), kTypedCountRange);
  }
}

void SheetMetalTaskpane::iOnLotSizeChanged() {
  if (!m_body || !IsMade(m_quantity.get())) return;
  const int q = m_quantity->GetTotalQuantity();
  const int n = m_quantity->GetLotSize();
  if (q < n) {
    // Negative means no lot has been accepted yet. For a total of 50, a typed 80 goes back to the
    // last lot of 20, or to 50 if that last lot was 60.
    if (m_lastValidLotSize < 0 || m_lastValidLotSize > q) m_lastValidLotSize = q;
    m_quantity->SetLotSize(m_lastValidLotSize);
    return;
  }
  if (n > 0) m_lastValidLotSize = n;
  if (n > 0 && n != m_body->GetLotSize()) {
    m_body->SetLotSize(n);
    iRefreshHost();
    SheetMetalNestingResult result = m_body->GetNestingResult();
    result.needsRecompute = true;
    m_body->SetNestingResult(result);
    iRecalculateBody();
  } else if (n != m_body->GetLotSize()) {
    m_quantity->SetLotSize(m_body->GetLotSize());
    TellRefusedWholeNumber(m_quantity->GetDlgItem(TaskpaneQuantityDialog::kLotEdit), kTypedCountRange);
  }
}

void SheetMetalTaskpane::iOnMarkUpTypeChanged() {
  if (!m_body || !IsMade(m_markup.get())) return;
  m_body->SetMarkUpType(m_markup->GetMarkupType());
  // Read after the type is set, so the box shows the percentage the body holds under the new type.
  m_markup->SetMarkupPercent(m_body->GetMarkUpPercent());
  // A choice of the user's keeps the markup rules from replacing it.
  m_body->SetMarkUpEditedByUser(true);
  iRecalculateBody();
}

void SheetMetalTaskpane::iOnMarkUpPercentChanged() {
  if (!m_body || !IsMade(m_markup.get())) return;
  // NaN marks unreadable text; a negative default would look like a discount, which the test below
  // lets through down to just above -100 percent.
  const double typed = ReadBoxNumber(m_markup->GetDlgItem(TaskpaneMarkupDiscountDialog::kPercentEdit),
                                     kMarkupPercentRange, CString(), std::numeric_limits<double>::quiet_NaN());
  if (std::isfinite(typed)) {
    const double a = typed / 100.0;
    if (a > -1.0) {
      m_body->SetMarkUpType(m_markup->GetMarkupType());
      if (iDiffers(a, m_body->GetMarkUpPercent())) {
        m_body->SetMarkUpEditedByUser(true);
        m_body->SetMarkUpPercent(a);
        iRecalculateBody();
        return;
      }
    }
  }
  m_markup->SetMarkupPercent(m_body->GetMarkUpPercent());
}

void SheetMetalTaskpane::iOnMarkUpAppliedChanged() {
  if (!m_body || !IsMade(m_markup.get())) return;
  m_body->SetMarkUpApplied(m_markup->IsChecked());
  iRecalculateBody();
}

void SheetMetalTaskpane::iRefreshMarkupBox() {
  if (!m_body || !IsMade(m_markup.get())) return;
  m_markup->SelectMarkupType(m_body->GetMarkUpType());
  m_markup->SetMarkupPercent(m_body->GetMarkUpPercent());
  m_markup->SetMarkupEnabled(m_body->IsMarkUpApplied());
}

void SheetMetalTaskpane::iRefreshQuantityBox() {
  if (!m_body || !IsMade(m_quantity.get())) return;
  m_quantity->SetTotalQuantity(m_body->GetTotalQuantity());
  m_quantity->SetLotSize(m_body->GetLotSize());
  ConfigInterface* configuration = m_body->GetConfiguration();
  // Counts can be edited here when the configuration holds exactly one body, or when there is no
  // configuration.
  m_quantity->EnableInputs(!configuration || configuration->GetBodyCount() == 1);
}

bool SheetMetalTaskpane::ApplyTotalQuantity(int count) {
  if (!m_body || !IsMade(m_quantity.get()) || count <= 0) return false;
  m_quantity->SetTotalQuantity(count);
  iOnTotalQuantityChanged();
  // The handler may refuse the count, so the answer is read back from the body.
  return m_body->GetTotalQuantity() == count;
}

bool SheetMetalTaskpane::ApplyLotSize(int count) {
  if (!m_body || !IsMade(m_quantity.get())) return false;
  m_quantity->SetLotSize(count);
  iOnLotSizeChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyMarkUpType(int type) {
  if (!m_body || !IsMade(m_markup.get())) return false;
  if (type == 2) {
    if (m_markup->IsChecked()) m_markup->SetMarkupEnabled(false);
    iOnMarkUpAppliedChanged();
    return true;
  }
  // Types other than 2 need the markup on; it is switched on and costed before the type is chosen.
  if (!m_markup->IsChecked()) {
    m_markup->SetMarkupEnabled(true);
    iOnMarkUpAppliedChanged();
  }
  m_markup->SelectMarkupType(type);
  iOnMarkUpTypeChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyMarkUpPercent(double percent) {
  if (!m_body || !IsMade(m_markup.get()) || !std::isfinite(percent)) return false;
  // The box takes a fraction and shows a percentage: 15 goes in as 0.15, and the handler reads 15
  // back from the edit.
  m_markup->SetMarkupPercent(percent / 100.0);
  iOnMarkUpPercentChanged();
  return true;
}

// The template says whether the markup panel is offered, and the markup it starts from.
void SheetMetalTaskpane::iRefreshTemplateMarkup() {
  if (!IsMade(m_markup.get())) return;
  int show = 0;
  double discount = 0.0;
  int discountType = 0;
  try {
    show = m_templateRef->GetMarkupDiscountShow();
    discount = m_templateRef->GetMarkupDiscount();
    discountType = m_templateRef->GetMarkupDiscountType();
  } catch (...) {
  }
  // 1 closes and disables the panel. A failed read of this setting leaves show at 0, so the panel
  // then opens with a discount and type of 0.
  if (show == 1) {
    m_markup->SetExpanded(false);
    m_markup->EnableWindow(FALSE);
  } else {
    m_markup->EnableWindow(TRUE);
    m_markup->SetMarkupEnabled(true);
    m_markup->SetExpanded(true);
    m_markup->SetMarkupPercent(discount);
    m_markup->SelectMarkupType(discountType);
  }
}

}  // namespace Weldment
