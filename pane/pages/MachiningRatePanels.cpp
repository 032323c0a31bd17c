// The machining page's quantity, shop-rate and markup panels: the counts and rates the body is costed
// with, as the template and the user set them.
#include "pages/MachiningTaskpane.h"

#include <cmath>
#include <memory>

#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "WeldmentPrjInterface.h"
#include "boxes/ValueBoxes.h"
#include "mvmTemplateInfo.h"

namespace Weldment {

// ---- quantity ----

void MachiningTaskpane::iRefreshQuantity() {
  if (!m_body || !m_quantity || !m_quantity->GetSafeHwnd()) return;
  m_quantity->SetTotalQuantity(m_body->GetTotalQuantity());
  m_quantity->SetLotSize(m_body->GetLotSize());
}

// The stored total is compared before the typed one is judged, so leaving the box unchanged
// triggers no message and no recalculation. An accepted total goes to the body, then the host is
// refreshed if a project is at hand, and the costs are recalculated either way.
void MachiningTaskpane::iOnQuantityEntered() {
  if (!m_body || !m_quantity) return;
  const int q = m_quantity->GetTotalQuantity();
  const int l = m_quantity->GetLotSize();
  if (q == m_body->GetTotalQuantity()) return;
  // Zero or less never reaches the body: the box gets the stored total back before the user is
  // told the allowed range.
  if (q <= 0) {
    m_quantity->SetTotalQuantity(m_body->GetTotalQuantity());
    TellRefusedWholeNumber(m_quantity->GetDlgItem(TaskpaneQuantityDialog::kTotalEdit), kTypedCountRange);
    return;
  }
  // The lot follows the total when the two were equal, or when the new total drops below the lot.
  // With 100 and 100 stored, typing 50 makes both 50; with 100 and 20, typing 200 leaves the lot
  // at 20 and typing 10 lowers it to 10. The test needs the body's old total, so it has to run
  // before SetTotalQuantity.
  if (m_body->GetLotSize() == m_body->GetTotalQuantity() || q < l) {
    m_lastLotSize = q;
    m_body->SetLotSize(q);
    m_quantity->SetLotSize(q);
  }
  m_body->SetTotalQuantity(q);
  if (const auto engine = GetWeldmentPrj()) engine->RefreshHost();
  iRecalculateNow();
}

void MachiningTaskpane::iOnLotSizeEntered() {
  if (!m_body || !m_quantity) return;
  const int q = m_quantity->GetTotalQuantity();
  const int l = m_quantity->GetLotSize();
  if (q < l) {
    // A lot larger than the quantity falls back to the last lot that fitted.
    if (m_lastLotSize < 0 || m_lastLotSize > q) m_lastLotSize = q;
    // Only the box is corrected; the body keeps its lot and nothing is recalculated. With a
    // quantity of 50 and a last lot of 20, typing 80 brings back 20; with a last lot of 70 it
    // gives 50.
    m_quantity->SetLotSize(m_lastLotSize);
    return;
  }
  m_lastLotSize = l;
  // A positive lot equal to the stored one matches neither branch, so it causes no recalculation.
  if (l > 0 && l != m_body->GetLotSize()) {
    m_body->SetLotSize(l);
    if (const auto engine = GetWeldmentPrj()) engine->RefreshHost();
    iRecalculateNow();
  } else if (l <= 0) {
    m_quantity->SetLotSize(m_body->GetLotSize());
    TellRefusedWholeNumber(m_quantity->GetDlgItem(TaskpaneQuantityDialog::kLotEdit), kTypedCountRange);
  }
}

// Works through the box and the typed-entry handler, so the lot adjusts just as it does for a
// typed total. True is also returned when the count equals the stored one.
bool MachiningTaskpane::ApplyTotalQuantity(int count) {
  if (!m_body || !m_quantity || count <= 0) return false;
  m_quantity->SetTotalQuantity(count);
  iOnQuantityEntered();
  return true;
}

// True means the panel and the body were there, not that the lot was taken: one above the quantity
// still falls back in the handler.
bool MachiningTaskpane::ApplyLotSize(int count) {
  if (!m_body || !m_quantity) return false;
  m_quantity->SetLotSize(count);
  iOnLotSizeEntered();
  return true;
}

// ---- shop rate and markup ----

void MachiningTaskpane::iRefreshShopRate() {
  if (!m_body || !m_shopRate || !m_shopRate->GetSafeHwnd()) return;
  std::unique_ptr<mvmTemplateInfo> info;
  try {
    if (m_templateRef) info = m_templateRef->GetTemplateInfo();
  } catch (...) {
  }
  // The panel is hidden only when the template's info was read and asks for it. With no template,
  // or after a throw, info stays null and the refresh goes on.
  if (info && !info->show_detailed_costing_data) {
    m_shopRate->ShowWindow(SW_HIDE);
    return;
  }
  const bool applied = m_body->IsShopRateApplied();
  m_shopRate->SetCheck(applied);
  m_shopRate->EnableShopRate(applied);
  m_shopRate->SetShopRate(m_body->GetShopRate());
  // Reset is offered only while a custom rate exists and the rate is applied.
  EnableItem(m_shopRate.get(), ShopRateDialog::kReset, m_body->HasCustomShopRate() && applied);
}

void MachiningTaskpane::iOnShopRateEntered() {
  if (!m_body || !m_shopRate) return;
  const double rate = m_shopRate->GetShopRate();
  if (rate < 0.0) {
    m_shopRate->SetShopRate(m_body->GetShopRate());
    return;
  }
  // Differences within kCostEpsilon count as no change, so a rate that merely reads back slightly
  // off does not become a custom rate.
  if (std::fabs(rate - m_body->GetShopRate()) <= kCostEpsilon) return;
  m_body->SetCustomShopRate(rate);
  iRefreshShopRate();
  iRecalculateNow();
}

void MachiningTaskpane::iOnShopRateReset() {
  if (!m_body) return;
  // The reset hands over -1.0 in place of a rate. iOnShopRateEntered turns negative readings away,
  // so a typed rate cannot be taken for it.
  m_body->SetCustomShopRate(-1.0);
  iRefreshShopRate();
  iRecalculateNow();
}

void MachiningTaskpane::iOnShopRateSwitch() {
  if (!m_body || !m_shopRate) return;
  m_body->SetShopRateApplied(m_shopRate->IsChecked());
  iRefreshShopRate();
  iRecalculateNow();
}

void MachiningTaskpane::iRefreshMarkup() {
  // iRefreshTemplateMarkup disables this panel when the template does not offer markup; a disabled
  // panel is left alone here.
  if (!m_body || !m_markup || !m_markup->GetSafeHwnd() || !m_markup->IsWindowEnabled()) return;
  const bool applied = m_body->IsMarkUpApplied();
  m_markup->SetCheck(applied);
  m_markup->SetMarkupEnabled(applied);
  m_markup->SetMarkupPercent(m_body->GetMarkUpPercent());
  m_markup->SelectMarkupType(m_body->GetMarkUpType());
}

void MachiningTaskpane::iOnMarkUpTypeChosen() {
  if (!m_body || !m_markup) return;
  const int type = m_markup->GetMarkupType();
  if (type < 0 || type == m_body->GetMarkUpType()) return;
  m_body->SetMarkUpType(type);
  iRecalculateNow();
}

void MachiningTaskpane::iOnMarkUpEntered() {
  if (!m_body || !m_markup) return;
  const double fraction = m_markup->GetMarkupPercent();
  // The refusal mark is NaN, not a negative number as for the shop rate, so a negative markup
  // passes on to the comparison below.
  if (std::isnan(fraction)) {
    // Refused and told by the box's reading: the stored markup comes back.
    m_markup->SetMarkupPercent(m_body->GetMarkUpPercent());
    return;
  }
  if (!iDiffers(fraction, m_body->GetMarkUpPercent(), kCostEpsilon)) return;
  m_body->SetMarkUpPercent(fraction);
  iRecalculateNow();
}

void MachiningTaskpane::iOnMarkUpSwitch() {
  if (!m_body || !m_markup) return;
  m_body->SetMarkUpApplied(m_markup->IsChecked());
  iRefreshMarkup();
  iRecalculateNow();
}

bool MachiningTaskpane::ApplyMarkUpType(int type) {
  if (!m_body || !m_markup) return false;
  m_markup->SelectMarkupType(type);
  iOnMarkUpTypeChosen();
  return true;
}

bool MachiningTaskpane::ApplyMarkUpPercent(double percent) {
  if (!m_body || !m_markup) return false;
  // The caller speaks percent; the body keeps the fraction.
  m_markup->SetMarkupPercent(percent / 100.0);
  // 12.5 percent was put in the box as 0.125, and the handler reads it back from there as a
  // fraction.
  iOnMarkUpEntered();
  return true;
}

bool MachiningTaskpane::ApplyShopRate(double rate) {
  if (!m_body || !m_shopRate) return false;
  m_shopRate->SetShopRate(rate);
  iOnShopRateEntered();
  return true;
}

bool MachiningTaskpane::ResetShopRate() {
  if (!m_body || !m_shopRate) return false;
  m_shopRate->ShopRateReset();
  return true;
}

bool MachiningTaskpane::ApplyShopRateApplied(bool on) {
  if (!m_body || !m_shopRate) return false;
  // The shop-rate box keeps no switch of its own (its check box would read unchecked whatever was set):
  // the value goes to the body as the switch hands it.
  m_body->SetShopRateApplied(on);
  iRefreshShopRate();
  iRecalculateNow();
  return true;
}

// The template says whether the markup panel is offered, and the markup it starts from.
void MachiningTaskpane::iRefreshTemplateMarkup() {
  if (!(m_markup && m_markup->GetSafeHwnd())) return;
  // These values stand if the template throws: the panel is then offered. A throw after the first
  // reading keeps show and leaves the later values at zero.
  int show = 0;
  double discount = 0.0;
  int discountType = 0;
  try {
    show = m_templateRef->GetMarkupDiscountShow();
    discount = m_templateRef->GetMarkupDiscount();
    discountType = m_templateRef->GetMarkupDiscountType();
  } catch (...) {
  }
  if (show == 1) {
    m_markup->SetExpanded(false);
    m_markup->EnableWindow(FALSE);
  } else {
    m_markup->EnableWindow(TRUE);
    m_markup->SetMarkupEnabled(true);
    m_markup->SetExpanded(true);
    // The template gives percent and the panel takes a fraction, so 15 becomes 0.15. Only the
    // panel is written here, not the body.
    m_markup->SetMarkupPercent(discount / 100.0);
    m_markup->SelectMarkupType(discountType);
  }
}

}  // namespace Weldment
