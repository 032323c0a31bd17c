// The sheet-metal page's nesting panel: the gaps and rotation the bounding box is nested on the sheet with,
// whether it fits, and the nesting preview.
#include "pages/SheetMetalTaskpane.h"

#include <algorithm>
#include <utility>

#include "PaneControls.h"
#include "PaneServices.h"
#include "SheetMetalBodyInterface.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrjInterface.h"
#include "mvcSurfaceAreaDataInterface.h"
#include "mvuTextHelpers.h"
#include "pages/SheetMetalPageMath.h"
#include "sheetmetal/BBoxNestPreviewDialog.h"
#include "sheetmetal/BBoxNestingDialog.h"
#include "sheetmetal/BlankSizeDialog.h"

namespace Weldment {

namespace {

// Keeps the nesting gaps, rotation and result in step between the nesting box and the body. A
// changed gap is checked against the sheet size, stored on the body and then tested by
// iNestingFits, which decides whether the existing result is marked out of date or dropped.
// iRefreshNestingBox shows the body's state again, with a part count of -1 standing for no result.
// The preview opens only for a result that is present and up to date.
constexpr int kBoundingBoxOffsetEdit = 3060;
constexpr int kNestingFirstEdit = 3341;
constexpr int kNestingSecondEdit = 3343;

}  // namespace

// ---- nesting ----

void SheetMetalTaskpane::iOnNestingGapXChanged() { iOnNestingGapChanged(true); }
void SheetMetalTaskpane::iOnNestingGapYChanged() { iOnNestingGapChanged(false); }

// Handles both gaps. An entry that is unreadable, negative or larger than the sheet's side is
// replaced by the stored gap, and only the too-large case shows a notice.
void SheetMetalTaskpane::iOnNestingGapChanged(bool horizontal) {
  if (!m_body || !IsMade(m_nesting.get())) return;
  const int field = horizontal ? kNestingFirstEdit : kNestingSecondEdit;
  double gx = 0.0, gy = 0.0;
  m_body->GetSheetMargins(gx, gy);
  const double stored = horizontal ? gx : gy;
  const double c = horizontal ? m_nesting->GetFirstDistance() : m_nesting->GetSecondDistance();
  const bool number = c >= 0.0;
  const std::pair<double, double> limits = iNestingLimits();
  const double e = horizontal ? limits.first : limits.second;
  if (number && c > e) {
    CString text = iText(3371);
    text.Replace(u"%s", FormatNumber(12, e, 0));
    ShowPaneNotification(ScreenTopLeft(m_nesting->GetDlgItem(field)), text, CString());
    if (horizontal)
      m_nesting->SetFirstDistance(stored);
    else
      m_nesting->SetSecondDistance(stored);
    return;
  }
  if (!number || c < 0.0) {
    if (horizontal)
      m_nesting->SetFirstDistance(stored);
    else
      m_nesting->SetSecondDistance(stored);
    return;
  }
  if (!iDiffers(c, stored)) return;
  // The body takes both gaps at once, so the unchanged one is passed along with its stored value.
  if (horizontal) {
    m_nesting->SetFirstDistance(c);
    m_body->SetSheetMargins(c, gy);
  } else {
    m_nesting->SetSecondDistance(c);
    m_body->SetSheetMargins(gx, c);
  }
  // The fit test reads the gaps from the body, so it must come after they are stored.
  const bool fits = iNestingFits();
  if (fits) {
    m_body->MarkNestingForRecompute();
  } else {
    m_body->ResetNestingResult();
    iRefreshNestingBox();
  }
  SheetMetalNestingResult result = m_body->GetNestingResult();
  // Comes after the possible refresh above, which sets the same button itself.
  EnableItem(m_nesting.get(), kNestingPreview, false);
  // Read after the reset, so a dropped result stays at -1 and is not marked for recomputing.
  if (result.partsPerSheet != -1 && fits) result.needsRecompute = true;
  m_body->SetNestingResult(result);
  iRecalculateBody();
}

void SheetMetalTaskpane::iOnRotationModeChanged(int mode) {
  if (!m_body) return;
  // The mode is kept on the body, where the fit test and the refresh read it, so it is set before
  // the recalculation.
  m_body->SetNestingOrientation(mode);
  EnableItem(m_nesting.get(), kNestingPreview, mode == 2);
  iRecalculateBody();
}

void SheetMetalTaskpane::iOnNestingPreview() {
  if (!m_body) return;
  const SheetMetalNestingResult result = m_body->GetNestingResult();
  // An outdated layout would not match the current gaps or offset, so it is not shown.
  if (result.needsRecompute || result.partsPerSheet == -1) return;
  double x = 0.0, y = 0.0;
  m_body->GetSheetStock(x, y);
  int first = 0, second = 0;
  m_body->GetHostFrameSize(first, second);
  // Declared before the dialog, so the resource scope is still in force while the dialog is built,
  // run and destroyed.
  mvuResourceScope scope(m_hResources);
  // The longer side goes first: a 1 x 2 sheet is passed as 2, 1.
  BBoxNestPreviewDialog dialog(m_body, first, second, std::max(x, y), std::min(x, y));
  dialog.DoModal();
}

// Gives the largest gap per direction, which is the sheet's own side in field units: a 4 x 8 foot
// sheet gives 48 and 96 inches, a 1 x 2 metre sheet 1000 and 2000 mm. In another unit system the
// limits are zero, so any gap above zero is refused.
std::pair<double, double> SheetMetalTaskpane::iNestingLimits() {
  double x = 0.0, y = 0.0;
  if (!m_body) return {0.0, 0.0};
  m_body->GetSheetStock(x, y);
  const auto units = GetUnitSystem();
  const int system = units ? units->GetUnitSystem() : -1;
  if (system == 0) return {x * 12.0, y * 12.0};
  if (system == 1) return {x * 1000.0, y * 1000.0};
  return {0.0, 0.0};
}

// Tests whether the blank's two largest extents fit the sheet with offset and gaps, all in the
// sheet's unit. It can also raise the warning, but does not clear it; that is left to the caller.
bool SheetMetalTaskpane::iNestingFits() {
  mvcSurfaceAreaDataInterface* blank = m_body ? m_body->GetSurfaceAreaData() : nullptr;
  if (!blank || !IsMade(m_blankSize.get())) return false;
  const mvuVec3d& e = blank->GetBlankExtents();
  double a = std::max(e.X(), e.Z());
  double b = e.Z() > e.X() ? std::max(e.Y(), e.X()) : std::max(e.Y(), e.Z());
  const auto units = GetUnitSystem();
  const int system = units ? units->GetUnitSystem() : -1;
  double toSheet = 1.0;  // field values (inch or mm) into the sheet's unit (feet or metres)
  if (system == 0) {
    a *= 3.2808;
    b *= 3.2808;
    toSheet = 1.0 / 12.0;
  } else if (system == 1) {
    toSheet = 1.0 / 1000.0;
  }
  const double g = std::max(a, b), f = std::min(a, b);
  // The offset being committed has been read and accepted already; otherwise the stored one holds.
  double typed = kRefusedBoxNumber;
  if (auto* page = m_blankSize->GetBoundingBoxPage()) {
    CString text;
    if (CWnd* edit = page->GetDlgItem(kBoundingBoxOffsetEdit)) edit->GetWindowText(text);
    if (!ReadsAsBoxNumber(text, kTypedAmountRange, ShownUnitOf(0), typed)) typed = kRefusedBoxNumber;
  }
  // A typed value of zero or more wins over the stored offset, which may not have been updated
  // yet. In metric units 12 mm becomes 0.012.
  const double offset = (typed >= 0.0 ? typed : blank->GetBoundingBoxOffset()) * toSheet;
  double gx = 0.0, gy = 0.0;
  m_body->GetSheetMargins(gx, gy);
  gx *= toSheet;
  gy *= toSheet;
  double u = 0.0, v = 0.0;
  m_body->GetSheetStock(u, v);
  const int mode = m_body->GetNestingOrientation();
  // The warning concerns the bare footprint, without offset or gaps. A part that fails only
  // because of those returns false without a warning from here.
  if (!sheetpage::FootprintFits(g, f, u, v, mode)) m_blankSize->ShowWarning(true, iText(3353));
  return sheetpage::NestingFits(g, f, offset, gx, gy, u, v, mode);
}

void SheetMetalTaskpane::iRefreshNestingBox() {
  if (!m_body || !IsMade(m_nesting.get())) return;
  const SheetMetalNestingResult result = m_body->GetNestingResult();
  double gx = 0.0, gy = 0.0;
  m_body->GetSheetMargins(gx, gy);
  if (result.partsPerSheet == -1) {
    double x = 0.0, y = 0.0;
    m_body->GetSheetStock(x, y);
    // The message depends on whether a sheet size or a gap has been set at all.
    const bool sized = x > 0.0 || y > 0.0 || gx > 0.0 || gy > 0.0;
    if (IsMade(m_blankSize.get())) m_blankSize->ShowWarning(true, iText(sized ? 3372 : 3353));
  } else if (IsMade(m_blankSize.get())) {
    m_blankSize->ShowWarning(false, CString());
  }
  m_nesting->SetFirstDistance(gx);
  m_nesting->SetSecondDistance(gy);
  const auto engine = GetWeldmentPrj();
  EnableItem(m_nesting.get(), kNestingPreview, result.partsPerSheet != -1 && engine && engine->IsDataLoaded());
  // The use is what remains after scrap: 18 percent scrap shows as 82.
  m_nesting->SetMaterialUseText(100.0 - result.scrapPercent, result.partsPerSheet);
  m_nesting->SetPartsPerSheetText(result.partsPerSheet, result.partsOnLastSheet);
  m_nesting->SetSheetCountText(result.sheetsPerLot);
  m_nesting->SetOption(m_body->GetNestingOrientation());
}

}  // namespace Weldment
