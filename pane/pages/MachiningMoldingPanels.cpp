// The machining page's molding panel and the stock panel's additive page: the molded and printed body's
// own figures, each with a reset to the template's value.
#include "pages/MachiningTaskpane.h"

#include <functional>
#include <memory>

#include "GeneralBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "PaneControls.h"
#include "molding/MoldingDialog.h"
#include "mvmStockMaterial.h"
#include "stock/StockBodyAdditiveMfgDialog.h"
#include "stock/StockDialog.h"

namespace Weldment {

namespace {

// Shows a body's molding and additive figures and writes the user's changes back to it. The
// refresh methods fill the panels from the body's record and compare it with the template to
// decide which reset buttons are live. The entry and reset handlers follow one path: copy the
// record, change a figure, store the copy, update the panel and recalculate the body. Units differ
// between the sides: the record holds wall thickness in metres and waste and infill as fractions,
// while the template has its own length unit and percentages. Cycle time is recorded in hours, but
// the casting rows give seconds.
constexpr int kAdditiveWallReset = 3289;
constexpr int kAdditiveCostReset = 3292;
constexpr int kAdditiveInfillReset = 3294;
constexpr int kMoldWallReset = 3259;
constexpr int kMoldCycleReset = 3260;
constexpr int kMoldCostReset = 3251;
constexpr int kMoldScrapReset = 3255;

}  // namespace

// The comparison is passed as a function so that it runs after the template has been checked and
// inside the try block. Callers can thus use m_templateRef freely in it, and a template read that
// throws leaves the button as it was.
void MachiningTaskpane::iEnableTemplateReset(int buttonId, const std::function<bool()>& differs) {
  if (!m_molding || !m_templateRef) return;
  try {
    m_molding->EnableReset(buttonId, differs());
  } catch (...) {
  }
}

void MachiningTaskpane::iEnableAdditiveReset(int buttonId, const std::function<bool()>& differs) {
  // The additive page is reached through the stock panel and may be absent; the button is then
  // left alone.
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!page || !m_templateRef) return;
  try {
    page->EnableReset(buttonId, differs());
  } catch (...) {
  }
}

// ---- molding ----

void MachiningTaskpane::RefreshMolding() {
  if (!m_body || !m_molding || !m_molding->GetSafeHwnd()) return;
  const int type = iBodyType();
  // Types 4 and 5 use this panel, 4 in plastic mode and 5 for castings; other bodies leave it
  // untouched.
  if (type != 4 && type != 5) return;
  iShowStockPanel(false);
  m_molding->SetPlasticMode(type == 4);
  m_molding->ArrangeControls();
  m_molding->FitToChildren();
  // The layout above is done even without a record or a template, but the figures need both.
  if (!m_generalBody || !m_templateRef) return;
  mvmStockMaterialInterface* material = m_body->GetStockMaterial();
  const int m = material ? material->GetMaterialId() : 0;
  m_molding->EnableControls(m != 0);
  // Without a material the controls are disabled and their figures stay as they were.
  if (m == 0) return;
  const MoldedData data = m_generalBody->GetMoldedData();
  // The zeros stand in when the template cannot be read: a call that throws leaves its own figure
  // and those after it at 0.
  double wall = 0.0, cost = 0.0, scrap = 0.0;
  try {
    wall = m_templateRef->GetMoldWallThickness(data.runnerSystem);
    cost = m_templateRef->GetMoldCost(data.runnerSystem);
    scrap = m_templateRef->GetMoldScrapRate(data.runnerSystem);
  } catch (...) {
  }
  // The record's metres are converted to the template's unit, so that the comparison and the edit
  // use the same number.
  const double shownWall = m_generalBody->ToTemplateLength(data.wallThickness);
  m_molding->SetRunnerSystem(data.runnerSystem);
  m_molding->SetCalculationMethod(data.calculationMethod);
  m_molding->m_bWallThicknessOverridden = iDiffers(wall, shownWall, kCostEpsilon);
  m_molding->m_bMoldCostOverridden = iDiffers(cost, data.moldCost, kCostEpsilon);
  // The template gives a percentage: a recorded 0.03 is compared as 3.
  m_molding->m_bPercentWasteOverridden = iDiffers(scrap, 100.0 * data.wasteFraction, kCostEpsilon);
  m_molding->SetMaxWallThickness(shownWall);
  m_molding->SetCycleTime(data.cycleTime);
  m_molding->SetMoldCost(data.moldCost);
  m_molding->SetPercentWasteMaterial(data.wasteFraction);
  // Only castings take their cycle time from the template: 45 seconds become 0.0125 hours before
  // the comparison.
  if (type == 5) m_molding->EnableReset(kMoldCycleReset, iDiffers(iCastingCycleSeconds() / 3600.0, data.cycleTime, kCostEpsilon));
  std::unique_ptr<mvmStockMaterialInfo> record;
  try {
    record = m_templateRef->GetStockMaterialOfType(m, -1, type);
  } catch (...) {
  }
  // If no record was found, the cost is passed as 0 and the first argument says that there is
  // none.
  iShowMaterialCost(record != nullptr, record ? record->cost : 0.0);
}

void MachiningTaskpane::iOnScrapRateEntered() {
  if (!m_generalBody || !m_molding) return;
  MoldedData data = m_generalBody->GetMoldedData();
  const double fraction = m_molding->GetPercentWasteMaterial();
  // A refused text reads as a negative number. It is handled like an unchanged value: the edit
  // gets the recorded figure back and nothing is recalculated.
  if (fraction < 0.0 || !iDiffers(fraction, data.wasteFraction, kCostEpsilon)) {
    m_molding->SetPercentWasteMaterial(data.wasteFraction);
    return;
  }
  data.wasteFraction = fraction;
  m_generalBody->SetMoldedData(data);
  // Here the template's percentage is brought down to a fraction, so 5 is compared as 0.05.
  iEnableTemplateReset(kMoldScrapReset, [&] { return iDiffers(m_templateRef->GetMoldScrapRate(data.runnerSystem) / 100.0, fraction, kCostEpsilon); });
  iRecalculateBody();
}

void MachiningTaskpane::iOnScrapRateReset() {
  if (!m_generalBody || !m_molding || !m_templateRef) return;
  MoldedData data = m_generalBody->GetMoldedData();
  // The template is read before the record is stored, so a read that throws leaves the body
  // unchanged.
  data.wasteFraction = m_templateRef->GetMoldScrapRate(data.runnerSystem) / 100.0;
  m_generalBody->SetMoldedData(data);
  m_molding->SetPercentWasteMaterial(data.wasteFraction);
  iRecalculateBody();
}

void MachiningTaskpane::iOnMoldCostEntered() {
  if (!m_generalBody || !m_molding) return;
  MoldedData data = m_generalBody->GetMoldedData();
  const double cost = m_molding->GetMoldCost();
  // Zero is a valid mold cost; a negative or unchanged one restores the recorded figure.
  if (cost < 0.0 || !iDiffers(cost, data.moldCost, kCostEpsilon)) {
    m_molding->SetMoldCost(data.moldCost);
    return;
  }
  data.moldCost = cost;
  m_generalBody->SetMoldedData(data);
  iEnableTemplateReset(kMoldCostReset, [&] { return iDiffers(m_templateRef->GetMoldCost(data.runnerSystem), cost, kCostEpsilon); });
  iRecalculateBody();
}

void MachiningTaskpane::iOnMoldCostReset() {
  if (!m_generalBody || !m_molding || !m_templateRef) return;
  MoldedData data = m_generalBody->GetMoldedData();
  // The template keeps a mold cost for each runner system, so the body's current one selects the
  // figure.
  data.moldCost = m_templateRef->GetMoldCost(data.runnerSystem);
  m_generalBody->SetMoldedData(data);
  m_molding->SetMoldCost(data.moldCost);
  iRecalculateBody();
}

void MachiningTaskpane::iOnCycleTimeEntered() {
  if (!m_generalBody || !m_molding) return;
  MoldedData data = m_generalBody->GetMoldedData();
  const double hours = m_molding->GetCycleTime();
  if (hours < 0.0 || !iDiffers(hours, data.cycleTime, kCostEpsilon)) {
    m_molding->SetCycleTime(data.cycleTime);
    return;
  }
  data.cycleTime = hours;
  m_generalBody->SetMoldedData(data);
  // An accepted entry turns the reset on without a comparison, unlike the other molding figures.
  m_molding->EnableReset(kMoldCycleReset, true);
  iRecalculateBody();
}

void MachiningTaskpane::iOnWallThicknessEntered() {
  if (!m_generalBody || !m_molding) return;
  MoldedData data = m_generalBody->GetMoldedData();
  const double shown = m_molding->GetMaxWallThickness();
  const double metres = m_generalBody->TemplateLengthToMetres(shown);
  const mvuVec3d extents = m_generalBody->GetBoundingBoxSize();
  // A wall thicker than any one side of the bounding box brings up a notice but is not refused: in
  // a box of 0.2 by 0.1 by 0.003 m, a wall of 0.004 m is announced and then still goes through the
  // test below.
  if (metres > extents.X() || metres > extents.Y() || metres > extents.Z()) {
    CWnd* edit = m_molding->GetDlgItem(3258);
    ShowPaneNotification(ScreenTopLeft(edit), iText(3329), CString());
  }
  // The sign is tested on the number as shown, the change in metres. A 2 mm wall is just 0.002
  // there, hence the tolerance of 1e-12.
  if (shown < 0.0 || !iDiffers(metres, data.wallThickness, 1e-12)) {
    m_molding->SetMaxWallThickness(m_generalBody->ToTemplateLength(data.wallThickness));
    return;
  }
  data.wallThickness = metres;
  m_generalBody->SetMoldedData(data);
  iEnableTemplateReset(kMoldWallReset, [&] {
    // The template's thickness is converted to metres to match the entered value.
    return iDiffers(m_generalBody->TemplateLengthToMetres(m_templateRef->GetMoldWallThickness(data.runnerSystem)), metres, 1e-12);
  });
  iRecalculateBody();
}

void MachiningTaskpane::iOnWallThicknessReset() {
  if (!m_generalBody || !m_molding || !m_templateRef) return;
  MoldedData data = m_generalBody->GetMoldedData();
  const double wall = m_templateRef->GetMoldWallThickness(data.runnerSystem);
  data.wallThickness = m_generalBody->TemplateLengthToMetres(wall);
  m_generalBody->SetMoldedData(data);
  // The edit takes the template's number as it is, while the record got the converted one.
  m_molding->SetMaxWallThickness(wall);
  iRecalculateBody();
}

// ---- additive ----

void MachiningTaskpane::RefreshAdditive() {
  if (!m_generalBody || !m_stock) return;
  StockBodyAdditiveMfgDialog* page = m_stock->GetAdditivePage();
  if (!page) return;
  const AdditiveData data = m_generalBody->GetAdditiveData();
  mvmStockMaterialInterface* material = m_body->GetStockMaterial();
  const int m = material ? material->GetMaterialId() : 0;
  // Without a material the page is disabled and its wall, cost and infill are not refreshed, but
  // volume, direction and sizes below still are.
  page->EnablePage(m != 0);
  if (m != 0) {
    page->SetWallThickness(m_generalBody->ToTemplateLength(data.wallThickness));
    page->SetStructuralCost(data.structuralMaterialCost);
    page->SetInfill(data.infillFraction);
    if (m_templateRef) {
      // The three comparisons share one try block, so a read that throws leaves that button and
      // the ones after it in their former state.
      try {
        page->EnableReset(kAdditiveCostReset,
                          iDiffers(m_templateRef->GetAdditiveStructuralMaterialCost(), data.structuralMaterialCost, kCostEpsilon));
        // The infill is compared in percent: a recorded 0.2 counts as 20.
        page->EnableReset(kAdditiveInfillReset,
                          iDiffers(m_templateRef->GetAdditivePercentInfill(), 100.0 * data.infillFraction, kCostEpsilon));
        page->EnableReset(kAdditiveWallReset,
                          iDiffers(m_templateRef->GetAdditiveWallThickness(),
                                  m_generalBody->ToTemplateLength(data.wallThickness), kCostEpsilon));
      } catch (...) {
      }
    }
  }
  page->SetVolume(m_generalBody->ToTemplateVolume(m_generalBody->GetPrintedVolume()));
  page->SetBuildDirection(data.buildDirection);
  page->SetSizes(data.orientedSize, data.machineEnvelope);
  std::unique_ptr<mvmStockMaterialInfo> record;
  try {
    // The record stays empty without a template or a material, or when the read throws; the cost
    // is then passed as 0.
    if (m_templateRef && m != 0) record = m_templateRef->GetAdditiveStockMaterial(m);
  } catch (...) {
  }
  iShowMaterialCost(record != nullptr, record ? record->cost : 0.0);
}

void MachiningTaskpane::iOnInfillEntered() {
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!m_generalBody || !page) return;
  AdditiveData data = m_generalBody->GetAdditiveData();
  const double fraction = page->GetInfill();
  // The infill must lie between 0 and 100 percent, both ends allowed: 0.25 passes as 25, while 1.2
  // would be 120 and puts the recorded value back.
  if (100.0 * fraction < 0.0 || 100.0 * fraction > 100.0 || !iDiffers(fraction, data.infillFraction, kCostEpsilon)) {
    page->SetInfill(data.infillFraction);
    return;
  }
  data.infillFraction = fraction;
  m_generalBody->SetAdditiveData(data);
  iEnableAdditiveReset(kAdditiveInfillReset, [&] { return iDiffers(m_templateRef->GetAdditivePercentInfill() / 100.0, fraction, kCostEpsilon); });
  iRecalculateBody();
}

void MachiningTaskpane::iOnInfillReset() {
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!m_generalBody || !page || !m_templateRef) return;
  AdditiveData data = m_generalBody->GetAdditiveData();
  data.infillFraction = m_templateRef->GetAdditivePercentInfill() / 100.0;
  m_generalBody->SetAdditiveData(data);
  page->SetInfill(data.infillFraction);
  // The record now equals the template, so there is nothing left to reset.
  page->EnableReset(kAdditiveInfillReset, false);
  iRecalculateBody();
}

void MachiningTaskpane::iOnStructuralCostEntered() {
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!m_generalBody || !page) return;
  AdditiveData data = m_generalBody->GetAdditiveData();
  const double cost = page->GetStructuralCost();
  // A negative or unchanged cost restores the recorded one and skips the recalculation.
  if (cost < 0.0 || !iDiffers(cost, data.structuralMaterialCost, kCostEpsilon)) {
    page->SetStructuralCost(data.structuralMaterialCost);
    return;
  }
  data.structuralMaterialCost = cost;
  m_generalBody->SetAdditiveData(data);
  iEnableAdditiveReset(kAdditiveCostReset, [&] { return iDiffers(m_templateRef->GetAdditiveStructuralMaterialCost(), cost, kCostEpsilon); });
  iRecalculateBody();
}

void MachiningTaskpane::iOnStructuralCostReset() {
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!m_generalBody || !page || !m_templateRef) return;
  AdditiveData data = m_generalBody->GetAdditiveData();
  // The cost has the same unit on both sides, so it is copied without conversion.
  data.structuralMaterialCost = m_templateRef->GetAdditiveStructuralMaterialCost();
  m_generalBody->SetAdditiveData(data);
  page->SetStructuralCost(data.structuralMaterialCost);
  page->EnableReset(kAdditiveCostReset, false);
  iRecalculateBody();
}

void MachiningTaskpane::iOnAdditiveWallEntered() {
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!m_generalBody || !page) return;
  AdditiveData data = m_generalBody->GetAdditiveData();
  const double shown = page->GetWallThickness();
  const double metres = m_generalBody->TemplateLengthToMetres(shown);
  // As with the mold wall, the change is judged in metres with a tolerance of 1e-12.
  if (shown < 0.0 || !iDiffers(metres, data.wallThickness, 1e-12)) {
    page->SetWallThickness(m_generalBody->ToTemplateLength(data.wallThickness));
    return;
  }
  data.wallThickness = metres;
  m_generalBody->SetAdditiveData(data);
  iEnableAdditiveReset(kAdditiveWallReset, [&] {
    return iDiffers(m_generalBody->TemplateLengthToMetres(m_templateRef->GetAdditiveWallThickness()), metres, 1e-12);
  });
  iRecalculateBody();
}

// ---- molding, the rest ----

void MachiningTaskpane::iOnCustomCycleTimeSwitch() {
  if (!m_generalBody || !m_molding) return;
  MoldedData data = m_generalBody->GetMoldedData();
  const int entered = m_molding->GetCalculationMethod();
  // Ticking the method already recorded changes nothing, so the recalculation is skipped.
  if (entered == data.calculationMethod) return;
  data.calculationMethod = entered;
  m_generalBody->SetMoldedData(data);
  // Method 1 uses the entered cycle time, so that figure is shown again; otherwise the wall
  // thickness is, together with its reset.
  if (entered == 1) {
    m_molding->SetCycleTime(data.cycleTime);
  } else {
    const double shown = m_generalBody->ToTemplateLength(data.wallThickness);
    m_molding->SetMaxWallThickness(shown);
    // Starting from the shown value makes a missing or unreadable template count as no difference,
    // which leaves the reset off.
    double wall = shown;
    try {
      if (m_templateRef) wall = m_templateRef->GetMoldWallThickness(data.runnerSystem);
    } catch (...) {
    }
    m_molding->m_bWallThicknessOverridden = iDiffers(wall, shown, kCostEpsilon);
    m_molding->EnableReset(kMoldWallReset, m_molding->m_bWallThicknessOverridden);
  }
  iRecalculateBody();
}

void MachiningTaskpane::iOnMoldFlagReset() {
  if (!m_generalBody) return;
  MoldedData data = m_generalBody->GetMoldedData();
  // The flag is cleared once; with nothing to clear, the body is not recalculated.
  if (!data.flag) return;
  data.flag = false;
  m_generalBody->SetMoldedData(data);
  iRecalculateBody();
}

void MachiningTaskpane::iOnMoldStyleSwitch() {
  if (!m_generalBody || !m_molding || !m_templateRef) return;
  MoldedData data = m_generalBody->GetMoldedData();
  // Any answer other than 1, including the 0 for no ticked style, is taken as style 2.
  const int style = m_molding->GetRunnerSystem() == 1 ? 1 : 2;
  if (style == data.runnerSystem) return;
  double wall = 0.0, cost = 0.0, scrap = 0.0;
  try {
    // All three figures are read before the record is touched. If one read throws, the old style
    // is ticked again and the body keeps a consistent set.
    wall = m_templateRef->GetMoldWallThickness(style);
    cost = m_templateRef->GetMoldCost(style);
    scrap = m_templateRef->GetMoldScrapRate(style);
  } catch (...) {
    m_molding->SetRunnerSystem(data.runnerSystem);
    return;
  }
  data.runnerSystem = style;
  // A change of style replaces wall, cost and waste with the new style's template values, so
  // figures the user entered for the old style are lost.
  data.wallThickness = m_generalBody->TemplateLengthToMetres(wall);
  data.moldCost = cost;
  data.wasteFraction = scrap / 100.0;
  m_generalBody->SetMoldedData(data);
  m_molding->SetRunnerSystem(style);
  m_molding->SetMaxWallThickness(wall);
  m_molding->SetMoldCost(cost);
  m_molding->SetPercentWasteMaterial(data.wasteFraction);
  m_molding->m_bWallThicknessOverridden = m_molding->m_bMoldCostOverridden = m_molding->m_bPercentWasteOverridden =
      false;
  // The three figures now come straight from the template, so their override marks and reset
  // buttons are cleared together.
  for (int reset : {kMoldWallReset, kMoldCostReset, kMoldScrapReset}) m_molding->EnableReset(reset, false);
  iRecalculateBody();
}

double MachiningTaskpane::iCastingCycleSeconds() {
  if (!m_templateRef) return 0.0;
  try {
    mvmReader<mvmCastingStockData> rows = m_templateRef->GetCastingStockData();
    // Just the first row is used. No template, no row or a read that throws gives 0, which the
    // cycle time reset takes as no value.
    const std::unique_ptr<mvmCastingStockData> row = rows ? rows->GetNext() : nullptr;
    // The casting rows keep the cycle time, in seconds, in their wall-thickness column.
    return row ? row->wall_thickness : 0.0;
  } catch (...) {
    return 0.0;
  }
}

void MachiningTaskpane::iOnCycleTimeReset() {
  if (!m_generalBody || !m_molding || !m_templateRef) return;
  const double seconds = iCastingCycleSeconds();
  // A casting row without a cycle time leaves the record's.
  if (seconds <= 0.0) return;
  MoldedData data = m_generalBody->GetMoldedData();
  // Seconds become hours: 90 gives 0.025.
  data.cycleTime = seconds / 3600.0;
  m_generalBody->SetMoldedData(data);
  m_molding->SetCycleTime(data.cycleTime);
  m_molding->EnableReset(kMoldCycleReset, false);
  iRecalculateBody();
}

// ---- additive, the rest ----

void MachiningTaskpane::iOnAdditiveWallReset() {
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!m_generalBody || !page || !m_templateRef) return;
  double wall = 0.0;
  try {
    wall = m_templateRef->GetAdditiveWallThickness();
  } catch (...) {
    // The template is read before the record is copied, so a failure leaves the body, the page and
    // the button as they were.
    return;
  }
  AdditiveData data = m_generalBody->GetAdditiveData();
  data.wallThickness = m_generalBody->TemplateLengthToMetres(wall);
  m_generalBody->SetAdditiveData(data);
  page->SetWallThickness(wall);
  page->EnableReset(kAdditiveWallReset, false);
  iRecalculateBody();
}

void MachiningTaskpane::iOnOrientationChanged() {
  StockBodyAdditiveMfgDialog* page = m_stock ? m_stock->GetAdditivePage() : nullptr;
  if (!m_generalBody || !page) return;
  AdditiveData data = m_generalBody->GetAdditiveData();
  data.buildDirection = page->GetBuildDirection();
  // The new direction is stored before ApplyOrientation, which gets no argument, and the costs are
  // recalculated after both.
  m_generalBody->SetAdditiveData(data);
  m_generalBody->ApplyOrientation();
  iRecalculateBody();
}

void MachiningTaskpane::iOnAdditiveVector(const mvuVec3d& direction) {
  // The direction is passed straight to the body, with no recalculation here.
  if (m_generalBody) m_generalBody->SetAdditiveVector(direction);
}

void MachiningTaskpane::iOnAdditiveSwitch(bool on) {
  // The switch, too, is handed on without a recalculation.
  if (m_generalBody) m_generalBody->SetAdditiveSwitch(on);
}

}  // namespace Weldment
