// The sheet-metal page's blank-size panel: how the blank is measured (bounding box, flat pattern, custom
// sheet or area), its offsets and allowance, the stock sheet it is cut from and the blank preview.
#include "pages/SheetMetalTaskpane.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "PaneControls.h"
#include "PaneServices.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "UnitSystemInterface.h"
#include "material/MaterialDialog.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "mvcMaterialDataInterface.h"
#include "mvcSurfaceAreaDataInterface.h"
#include "pages/SheetMetalPageMath.h"
#include "sheetmetal/BBoxNestingDialog.h"
#include "sheetmetal/BlankSizeDialog.h"

namespace Weldment {

namespace {

// Carries values between the blank-size controls and the body's surface-area data. A change
// handler reads its field, puts the stored value back if the entry is refused, and otherwise
// stores it, recalculates the body and in most cases refreshes the box. Refreshing raises
// m_bLoading, which makes the preview and stock-type handlers return at once when the controls are
// set from code. Choosing sheet stock leads on to the nesting code, which shares the stock size,
// margins and nesting result held by the body. The Apply methods put a value in a control and then
// run the same handler as a typed entry.
constexpr int kCustomWidthEdit = 3068;
constexpr int kCustomLengthEdit = 3070;
constexpr int kCustomAreaEdit = 3073;

}  // namespace

// ---- blank size ----

void SheetMetalTaskpane::iOnBlankSizeTypeChanged() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return;
  const int selected = m_blankSize->GetBlankSizeType();
  // A negative index means that nothing is selected. Choosing the current type again does nothing,
  // which spares a recalculation.
  if (selected < 0 || selected == blank->GetBlankSizeType()) return;
  blank->SetBlankSizeType(selected);
  iRecalculateBody();
  // The refresh comes after the type is stored because it fills in a starting area when the new
  // type is 3 and none is set yet.
  iRefreshBlankSizeBox();
}

void SheetMetalTaskpane::iOnBoundingBoxOffsetChanged() { iOnOffsetChanged(true); }
void SheetMetalTaskpane::iOnFlatPatternOffsetChanged() { iOnOffsetChanged(false); }

// Shared by both offset fields. The entry is checked against the unit system, tried on the body as
// a preview, and stored only if the body accepts it or the stock is a standard sheet.
void SheetMetalTaskpane::iOnOffsetChanged(bool boundingBox) {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return;
  BSizeOffsetPage* page = boundingBox ? static_cast<BSizeOffsetPage*>(m_blankSize->GetBoundingBoxPage())
                                      : static_cast<BSizeOffsetPage*>(m_blankSize->GetFlatPatternPage());
  if (!page) return;
  const double stored = boundingBox ? blank->GetBoundingBoxOffset() : blank->GetFlatPatternOffset();
  const int units = iTemplateUnits();
  const mvuNumberRange range{0.0, units == 0 ? 100.0 : units == 1 ? 1000000.0 : kMaxTypedAmount};
  const double x = page->GetValue(range);
  // An entry outside the accepted range is replaced by the stored offset before the body is
  // touched.
  if (!sheetpage::OffsetAccepted(x, units)) {
    page->SetValue(stored);
    return;
  }
  if (!iDiffers(x, stored)) return;
  double sheetX = 0.0, sheetY = 0.0;
  const int stockType = m_body->GetSheetStock(sheetX, sheetY);
  bool fits = false;
  if (boundingBox && stockType == 2) {
    // iNestingFits reads the text of the bounding-box offset field itself, so it must run while
    // the new entry is still there and not yet stored.
    fits = iNestingFits();
    if (fits) {
      m_body->MarkNestingForRecompute();
      m_blankSize->ShowWarning(false, CString());
    } else {
      m_body->ResetNestingResult();
      iRefreshNestingBox();
    }
  }
  const bool accepted = boundingBox ? m_body->PreviewBoundingBoxOffset(x) : m_body->PreviewFlatPatternOffset(x);
  // With sheet stock the offset is kept even if the preview refused it; whether it fits is then
  // reported through the nesting result and its warning.
  if (accepted || stockType == 2) {
    if (boundingBox)
      blank->SetBoundingBoxOffset(x);
    else
      blank->SetFlatPatternOffset(x);
    SheetMetalNestingResult result = m_body->GetNestingResult();
    // A count of -1 means there is no nesting result. An existing one that still fits is marked
    // out of date, and the preview button stays off because the old layout no longer matches the
    // offset.
    if (stockType == 2 && result.partsPerSheet != -1) {
      if (fits) result.needsRecompute = true;
      EnableItem(m_nesting.get(), kNestingPreview, false);
      m_body->SetNestingResult(result);
      page->SetValue(x);
    }
    iRecalculateBody();
    return;
  }
  // The body refused it: the stored offset stays and the page shows the body again.
  if (boundingBox)
    m_body->PreviewBoundingBoxOffset(stored);
  else
    m_body->PreviewFlatPatternOffset(stored);
  page->SetValue(stored);
  AttachPart(m_part);
}

// The field shows the width divided by k, so what is typed is multiplied by k before it is stored.
// If k were 1000, a typed 1.5 would be stored as 1500.
void SheetMetalTaskpane::iOnCustomSheetWidthChanged() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  BSizeCustomSheetDialog* page = IsMade(m_blankSize.get()) ? m_blankSize->GetCustomSheetPage() : nullptr;
  if (!blank || !page) return;
  const auto units = GetUnitSystem();
  const double k = sheetpage::DisplayFactor(units ? units->GetUnitSystem() : -1);
  const double d = page->GetWidth();
  // This test has to come before the size test: a NaN compares false with everything, so it would
  // pass the minimum check. An unreadable entry is put back silently, while one that is too small
  // also gets a notice.
  if (!std::isfinite(d)) {
    page->SetWidth(blank->GetCustomBlankWidth() / k);
    return;
  }
  if (d < kSheetMetalEpsilon) {
    page->SetWidth(blank->GetCustomBlankWidth() / k);
    iNoticeAtField(page, kCustomWidthEdit, 3202);
    return;
  }
  // The comparison is made in shown units, so leaving the field unchanged causes no recalculation.
  if (!iDiffers(d, blank->GetCustomBlankWidth() / k)) return;
  blank->SetCustomBlankWidth(d * k);
  iRecalculateBody();
  iRefreshBlankSizeBox();
}

// Takes the same steps as the width handler, on the length: unreadable, too small, unchanged, then
// stored and refreshed.
void SheetMetalTaskpane::iOnCustomSheetLengthChanged() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  BSizeCustomSheetDialog* page = IsMade(m_blankSize.get()) ? m_blankSize->GetCustomSheetPage() : nullptr;
  if (!blank || !page) return;
  const auto units = GetUnitSystem();
  const double k = sheetpage::DisplayFactor(units ? units->GetUnitSystem() : -1);
  const double d = page->GetLength();
  if (!std::isfinite(d)) {
    page->SetLength(blank->GetCustomBlankLength() / k);
    return;
  }
  if (d < kSheetMetalEpsilon) {
    page->SetLength(blank->GetCustomBlankLength() / k);
    iNoticeAtField(page, kCustomLengthEdit, 3202);
    return;
  }
  if (!iDiffers(d, blank->GetCustomBlankLength() / k)) return;
  blank->SetCustomBlankLength(d * k);
  iRecalculateBody();
  iRefreshBlankSizeBox();
}

// An area scales with the square of the length factor. If k were 10, a typed 3 would be stored as
// 300, and dividing by 100 shows 3 again.
void SheetMetalTaskpane::iOnCustomAreaChanged() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  BSizeCustomAreaDialog* page = IsMade(m_blankSize.get()) ? m_blankSize->GetCustomAreaPage() : nullptr;
  if (!blank || !page) return;
  const auto units = GetUnitSystem();
  const double k = sheetpage::DisplayFactor(units ? units->GetUnitSystem() : -1);
  const double d = page->GetValue();
  if (!std::isfinite(d)) {
    // The stored area can still be zero before a custom area has been set, so it is raised to the
    // smallest accepted size; a restored zero would itself be refused.
    page->SetArea(std::max(blank->GetCustomBlankArea(), kSheetMetalEpsilon) / (k * k));
    return;
  }
  if (d < kSheetMetalEpsilon) {
    page->SetArea(std::max(blank->GetCustomBlankArea(), kSheetMetalEpsilon) / (k * k));
    iNoticeAtField(page, kCustomAreaEdit, 3202);
    return;
  }
  if (!iDiffers(d, blank->GetCustomBlankArea() / (k * k))) return;
  blank->SetCustomBlankArea(d * k * k);
  // The field is filled from the data again, so it shows the area actually held.
  page->SetArea(blank->GetCustomBlankArea() / (k * k));
  iRecalculateBody();
  iRefreshBlankSizeBox();
}

void SheetMetalTaskpane::iOnAllowanceChanged() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return;
  const double x = m_blankSize->GetAreaPercent();
  // A refused percentage falls through to the last line, which restores the stored one without a
  // notice. An accepted but unchanged one returns with nothing recalculated.
  if (sheetpage::AllowanceAccepted(x)) {
    if (iDiffers(x, blank->GetAreaAllowancePercent())) {
      blank->SetAreaAllowancePercent(x);
      m_blankSize->SetAreaPercent(blank->GetAreaAllowancePercent());
      iRecalculateBody();
      iRefreshBlankSizeBox();
    }
    return;
  }
  m_blankSize->SetAreaPercent(blank->GetAreaAllowancePercent());
}

// Only types 0 (folded) and 1 (flattened) have a preview. The body is asked afterwards whether the
// preview is really shown; if not, or for another type, the check box is cleared so that it
// matches the view.
void SheetMetalTaskpane::iApplyPreview() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return;
  const int t = blank->GetBlankSizeType();
  bool on = false;
  if (t == 0) {
    m_body->ShowFoldedPreview(true);
    on = m_body->IsFoldedPreviewShown();
  } else if (t == 1) {
    m_body->ShowFlattenedPreview(true);
    on = m_body->IsFlattenedPreviewShown();
  }
  if (!on) m_blankSize->SetPreviewChecked(false);
}

void SheetMetalTaskpane::iOnPreviewToggled(bool on) {
  if (!m_body || m_bLoading) return;
  if (on) {
    iApplyPreview();
  } else {
    // Both previews are switched off because the blank type may have changed since one was
    // switched on.
    m_body->ShowFoldedPreview(false);
    m_body->ShowFlattenedPreview(false);
  }
}

void SheetMetalTaskpane::iOnStockTypeOneChosen() {
  if (!m_body || m_bLoading || !IsMade(m_blankSize.get())) return;
  // Type 1 has no standard sheet, so both sheet dimensions are stored as zero and the nesting box
  // is folded and disabled.
  m_body->SetSheetStock(1, 0.0, 0.0);
  m_blankSize->ShowWarning(false, CString());
  if (IsMade(m_nesting.get())) {
    m_nesting->SetExpanded(false);
    m_nesting->EnableWindow(FALSE);
  }
  m_body->Recalculate(false);
  iRefreshMaterialCost();
  // Folding or unfolding the nesting box changes its height, so the layout is arranged last.
  if (m_layout) m_layout->Arrange();
}

void SheetMetalTaskpane::iOnStockTypeTwoChosen() {
  if (!m_body || m_bLoading || !IsMade(m_blankSize.get())) return;
  // The extents must be current before iOnSheetSizeChosen, which uses them to propose a sheet and
  // to test the fit.
  m_body->RefreshBlankExtents(false);
  double gx = 0.0, gy = 0.0;
  m_body->GetSheetMargins(gx, gy);
  if (IsMade(m_nesting.get())) {
    m_nesting->SetFirstDistance(gx);
    m_nesting->SetSecondDistance(gy);
  }
  iOnSheetSizeChosen(false);
  if (IsMade(m_nesting.get())) {
    m_nesting->EnableWindow(TRUE);
    m_nesting->SetExpanded(true);
  }
  if (m_layout) m_layout->Arrange();
}

// Settles which sheet is used, stores it, then nests the bounding box on it. The selected row
// comes first, then the stored size, and only when neither exists is a size proposed from the
// blank's extents.
void SheetMetalTaskpane::iOnSheetSizeChosen(bool /*flag*/) {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return;
  iFillSheetSizes();
  double storedX = 0.0, storedY = 0.0;
  m_body->GetSheetStock(storedX, storedY);
  const std::vector<BlankSizeDialog::SheetSize>& sizes = m_blankSize->GetSheetSizes();
  int selected = m_blankSize->GetSelectedSheet();
  // Without a selection, the stored size is looked up in the list by both dimensions. If several
  // rows match, the last one is selected.
  if (selected < 0 && (storedX > 0.0 || storedY > 0.0)) {
    for (size_t i = 0; i < sizes.size(); ++i)
      if (!iDiffers(sizes[i].first, storedX) && !iDiffers(sizes[i].second, storedY)) selected = static_cast<int>(i);
    if (selected >= 0) m_blankSize->SelectSheet(selected);
  }
  iShowBoundingBoxSize();
  BlankSizeDialog::SheetSize chosen(storedX, storedY);
  if (selected >= 0 && static_cast<size_t>(selected) < sizes.size()) {
    chosen = sizes[static_cast<size_t>(selected)];
  } else if (storedX <= 0.0 && storedY <= 0.0) {
    const mvuVec3d& e = blank->GetBlankExtents();
    // Together a and b are the two largest extents, whichever axis is the thin one. Extents X 2, Y
    // 0.1, Z 1 give a = 2 and b = max(0.1, 1) = 1; X 1, Y 3, Z 2 give a = 2 and b = 3. As b can be
    // the larger, the pair is put in order before use.
    double a = std::max(e.X(), e.Z());
    double b = e.Z() > e.X() ? std::max(e.Y(), e.X()) : std::max(e.Y(), e.Z());
    const auto units = GetUnitSystem();
    if (units && units->GetUnitSystem() == 0) {
      // Extents are in metres and, in unit system 0, sheets are in feet, so 2 becomes 6.5616.
      a *= 3.2808;
      b *= 3.2808;
    }
    BlankSizeDialog::SheetSize proposed;
    // If no sheet can be proposed, the size stays at the stored one, which is empty here.
    if (m_blankSize->PickSheetSize(std::min(a, b), std::max(a, b), proposed)) chosen = proposed;
  }
  // The stock must be stored before the fit test, because iNestingFits reads the sheet size back
  // from the body.
  m_body->SetSheetStock(2, chosen.first, chosen.second);
  const bool fits = iNestingFits();
  if (fits)
    m_body->ComputeNesting();
  else
    m_body->ResetNestingResult();
  m_blankSize->ShowWarning(!fits, iText(3353));
  iShowSheetWeight(chosen);
  iRefreshNestingBox();
  // It is the bounding box that is nested on a sheet, so both the control and the data are set to
  // type 0.
  m_blankSize->SelectBlankSizeType(0);
  blank->SetBlankSizeType(0);
  const bool listed = std::any_of(sizes.begin(), sizes.end(), [&](const auto& s) {
    return !iDiffers(s.first, chosen.first) && !iDiffers(s.second, chosen.second);
  });
  // The full recalculation runs only for a size that is in the list; the cost display below is
  // refreshed in either case.
  if (listed) iRecalculateBody();
  EnableItem(m_material.get(), kSheetMetalCostReset, false);
  if (IsMade(m_material.get())) m_material->m_bResetEnabled = false;
  iRefreshMaterialCost();
  if (m_layout) m_layout->Arrange();
}

// Brings the whole box into line with the body: available stock modes, chosen mode, nesting box,
// areas, offsets and custom sizes. It changes the data in one case only, when a custom area needs
// a starting value.
void SheetMetalTaskpane::iRefreshBlankSizeBox() {
  if (!m_body || !m_templateRef || !IsMade(m_blankSize.get())) return;
  const bool wasLoading = m_bLoading;
  m_bLoading = true;
  // The flag goes back to its earlier value on every way out, including the early return below.
  // Restoring that value instead of false keeps an outer load in progress when refreshes are
  // nested.
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{m_bLoading, wasLoading};
  mvcSurfaceAreaDataInterface* blank = m_body->GetSurfaceAreaData();
  mvcMaterialDataInterface* data = m_body->GetMaterialData();
  if (!blank || !data) return;
  m_blankSize->SetPreviewChecked(m_body->IsPreviewShown());
  bool typeOne = false, typeTwo = false;
  // If the lookup throws, a mode not yet confirmed stays false and is therefore disabled.
  try {
    typeOne = m_templateRef->MaterialCostOfStockTypeExists(data->GetMaterialId(), data->GetThicknessId(), 1);
    typeTwo = m_templateRef->MaterialCostOfStockTypeExists(data->GetMaterialId(), data->GetThicknessId(), 2);
  } catch (...) {
  }
  m_blankSize->EnableBlankMode(typeOne);
  m_blankSize->EnableSheetMode(typeTwo);
  double sheetX = 0.0, sheetY = 0.0;
  int stockType = m_body->GetSheetStock(sheetX, sheetY);
  // With no stock type stored, the blank mode is preferred and the sheet mode comes second; if
  // neither has a cost, no mode is chosen.
  if (stockType == -1) stockType = typeOne ? 1 : typeTwo ? 2 : -1;
  const auto units = GetUnitSystem();
  const int system = units ? units->GetUnitSystem() : -1;
  const double step = system == 1 ? 1.0 : 0.1;
  if (auto* page = m_blankSize->GetBoundingBoxPage()) page->SetSpinStep(step);
  if (auto* page = m_blankSize->GetFlatPatternPage()) page->SetSpinStep(step);
  if (IsMade(m_nesting.get())) m_nesting->SetSpinStep(step);
  // The mode is cleared before one is chosen below, so a sheet size that no longer matches the
  // body's does not linger.
  if (typeTwo && m_blankSize->GetCurrentSheetSize() != BlankSizeDialog::SheetSize(sheetX, sheetY)) m_blankSize->ClearMode();
  if (stockType == 1) {
    m_blankSize->ChooseBlankMode();
    // The material box was refreshed before the mode was known: the blank's weight goes with the mode.
    if (IsMade(m_material.get())) m_material->SetWeight(m_body->GetStockWeight(false, nullptr));
  } else if (stockType == 2) {
    m_blankSize->ChooseSheetMode();
    iFillSheetSizes();
    iShowBoundingBoxSize();
  }
  // The nesting box works only on standard sheets.
  if (IsMade(m_nesting.get())) {
    m_nesting->EnableWindow(stockType == 2 ? TRUE : FALSE);
    m_nesting->SetExpanded(stockType == 2);
  }
  m_blankSize->SetPreviewChecked(m_body->IsPreviewShown());

  const int t = blank->GetBlankSizeType();
  const double p = blank->GetAreaAllowancePercent();
  const double a = m_body->GetBoundingBoxBlankArea();
  const double f = m_body->GetFlatPatternBlankArea();
  const double w = blank->GetCustomBlankWidth();
  const double l = blank->GetCustomBlankLength();
  double s = blank->GetCustomBlankArea();
  // Only a custom area that is still empty is filled in. Coming from type 2 with a width of 1000
  // and a length of 500, it starts at 500000; an area set earlier is kept.
  if (t == 3 && s < kSheetMetalEpsilon) {
    // A new custom area starts from the area the previous type showed.
    switch (m_previousBlankSizeType) {
      case 0: s = std::max(a, kSheetMetalEpsilon); break;
      case 1: s = std::max(f, kSheetMetalEpsilon); break;
      case 2: s = std::max(l * w, kSheetMetalEpsilon); break;
      default: s = kSheetMetalEpsilon; break;
    }
    blank->SetCustomBlankArea(s);
  }
  const double k = sheetpage::DisplayFactor(system);
  m_blankSize->SetBlankAreas(a / (k * k), f / (k * k));
  m_blankSize->SetBlankArea(sheetpage::BlankArea(t, a, f, w, l, s, p) / (k * k));
  m_blankSize->SelectBlankSizeType(t);
  if (auto* page = m_blankSize->GetBoundingBoxPage()) page->SetValue(blank->GetBoundingBoxOffset());
  if (auto* page = m_blankSize->GetFlatPatternPage()) page->SetValue(blank->GetFlatPatternOffset());
  if (auto* page = m_blankSize->GetCustomSheetPage()) {
    page->SetWidth(w / k);
    page->SetLength(l / k);
  }
  if (auto* page = m_blankSize->GetCustomAreaPage()) page->SetArea(s / (k * k));
  m_blankSize->SetAreaPercent(p);
  // Updated last, because the starting area above depends on the type shown before this refresh.
  m_previousBlankSizeType = t;
}

void SheetMetalTaskpane::iFillSheetSizes() {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !m_templateRef || !IsMade(m_blankSize.get())) return;
  std::vector<BlankSizeDialog::SheetSize> sizes;
  try {
    // If the lookup throws, the list is still set, so sizes of an earlier material do not remain.
    for (const mvcStockTypeInfo& row :
         iReadAll<mvcStockTypeInfo>(m_templateRef->GetMaterialCostSizes(data->GetMaterialId(), data->GetThicknessId())))
      sizes.emplace_back(row.x_dimension, row.y_dimension);
  } catch (...) {
  }
  // Sheets are ordered by area, smallest first. The stable sort keeps the template's order for
  // equal areas, such as 1 x 4 and 2 x 2. Selected row numbers refer to this sorted list.
  std::stable_sort(sizes.begin(), sizes.end(),
                   [](const auto& a, const auto& b) { return a.first * a.second < b.first * b.second; });
  m_blankSize->SetSheetSizes(sizes);
}

void SheetMetalTaskpane::iShowBoundingBoxSize() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return;
  const mvuVec3d& e = blank->GetBlankExtents();
  // Picks the two largest extents in the same way as iOnSheetSizeChosen, so the text shows the box
  // that the sheet is proposed for.
  double a = std::max(e.X(), e.Z());
  double b = e.Z() > e.X() ? std::max(e.Y(), e.X()) : std::max(e.Y(), e.Z());
  const auto units = GetUnitSystem();
  const int system = units ? units->GetUnitSystem() : -1;
  if (system == 0) {
    a *= 3.2808;
    b *= 3.2808;
  }
  const CString unit = UnitSymbol(system == 0 ? 20 : 23);
  m_blankSize->SetFirstLineText(iText(3370) + u" (" + FormatNumber(12, a, 2) + u" " + unit + u" x " +
                                FormatNumber(12, b, 2) + u" " + unit + u")");
}

void SheetMetalTaskpane::iShowSheetWeight(const std::pair<double, double>& sheet) {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !m_templateRef || !IsMade(m_material.get())) return;
  double thickness = 0.0;
  try {
    thickness = m_templateRef->GetThicknessValue(data->GetThicknessId());
  } catch (...) {
  }
  const auto units = GetUnitSystem();
  const double k = sheetpage::DisplayFactor(units ? units->GetUnitSystem() : -1);
  // Dividing by k brings the thickness into the unit of the sheet's sides. If k were 1000, a
  // thickness of 2 on a 1 x 2 sheet would give a volume of 0.004, multiplied by the density. A
  // failed lookup leaves the thickness, and so the weight, at zero.
  m_material->SetWeight(thickness / k * sheet.first * sheet.second * data->GetDensity());
}

// Only the offset that belongs to the current blank type can be set. The result comes from
// comparing the stored offset with the request afterwards, so a value refused by the handler
// returns false.
bool SheetMetalTaskpane::ApplyBlankOffset(double value) {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return false;
  const int t = blank->GetBlankSizeType();
  if (t == 0 && m_blankSize->GetBoundingBoxPage()) {
    m_blankSize->GetBoundingBoxPage()->SetValue(value);
    iOnOffsetChanged(true);
    return !iDiffers(blank->GetBoundingBoxOffset(), value);
  }
  if (t == 1 && m_blankSize->GetFlatPatternPage()) {
    m_blankSize->GetFlatPatternPage()->SetValue(value);
    iOnOffsetChanged(false);
    return !iDiffers(blank->GetFlatPatternOffset(), value);
  }
  return false;
}

// True means that the request was passed on. iApplyPreview may still clear the check box if the
// body shows no preview.
bool SheetMetalTaskpane::ApplyPreviewShown(bool shown) {
  if (!m_body || !IsMade(m_blankSize.get())) return false;
  m_blankSize->SetPreviewChecked(shown);
  iOnPreviewToggled(shown);
  return true;
}

bool SheetMetalTaskpane::ApplyBlankSizeType(int type) {
  // The types are 0 bounding box, 1 flat pattern, 2 custom sheet and 3 custom area.
  if (!m_body || !IsMade(m_blankSize.get()) || type < 0 || type > 3) return false;
  m_blankSize->SelectBlankSizeType(type);
  iOnBlankSizeTypeChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyCustomBlankWidth(double width) {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get()) || !m_blankSize->GetCustomSheetPage()) return false;
  // Scripts give template units; the page shows metres or feet.
  const auto units = GetUnitSystem();
  // The handler multiplies by the same factor when it reads the field, so the stored width comes
  // back in template units.
  m_blankSize->GetCustomSheetPage()->SetWidth(width / sheetpage::DisplayFactor(units ? units->GetUnitSystem() : -1));
  iOnCustomSheetWidthChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyCustomBlankLength(double length) {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get()) || !m_blankSize->GetCustomSheetPage()) return false;
  const auto units = GetUnitSystem();
  m_blankSize->GetCustomSheetPage()->SetLength(length / sheetpage::DisplayFactor(units ? units->GetUnitSystem() : -1));
  iOnCustomSheetLengthChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyCustomBlankArea(double area) {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get()) || !m_blankSize->GetCustomAreaPage()) return false;
  const auto units = GetUnitSystem();
  const double k = sheetpage::DisplayFactor(units ? units->GetUnitSystem() : -1);
  // Divided by the factor squared, which iOnCustomAreaChanged reverses when it stores the area.
  m_blankSize->GetCustomAreaPage()->SetArea(area / (k * k));
  iOnCustomAreaChanged();
  return true;
}

}  // namespace Weldment
