// The figures of one sheet-metal report column, read from the body now or from its saved baseline, and the
// texts both outputs print from them.
//
// A stored baseline keeps no template, stock sheet, nesting or setup times: after the document was
// reopened its column prices by mass and its setup times are those of the body's setups of the same name.
#include <cmath>
#include <memory>

#include "BodySnapshots.h"
#include "PartReportValues.h"
#include "ReportFormat.h"
#include "SheetMetalBaseline.h"
#include "SheetMetalBody.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalReport.h"
#include "SheetMetalTemplateInterface.h"
#include "UnitSystemInterface.h"
#include "EngineAccessors.h"
#include "mvcCutPathInterface.h"
#include "mvcMaterialDataInterface.h"
#include "mvcSurfaceAreaDataInterface.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {


// Two readers gather the figures of one report column, one from the body and one from its saved
// baseline, and share small helpers for the template, the material, the blank and the setup rows.
// Each reader settles the units, template and sheet size first, because later figures are derived
// from them, then copies the costs and finally the lists of operations. The text functions take
// values from such a column and give the wording the outputs print, with a dash where details are
// hidden.
void SmTakeMaterial(SheetMetalReportColumn& column, const mvcMaterialDataInterface& material) {
  column.materialName = GetLocalizedMaterialName(material.GetMaterialName());
  column.thickness = material.GetThickness();
  column.gaugeName = material.GetGaugeName();
  column.gaugeThickness = material.GetGaugeThickness();
  column.materialPricePerMass = material.GetMaterialCost();
  // The units and the sheet sizes must be in the column by now. With the sizes still at their
  // initial 0.0 the mass would come back as 0, and the document would print the price per mass of
  // an unnested sheet as not applicable.
  column.sheetMass = SheetMassInDisplayUnit(column.units, column.sheetWidth, column.sheetLength, material.GetThickness(),
                                            material.GetDensity());
}

// Blank types 0 and 1 take the measured areas, 2 and 3 the user's sheet or area.
void SmTakeBlank(SheetMetalReportColumn& column, const mvcSurfaceAreaDataInterface& blank, double primary,
               double secondary) {
  // The allowance is taken whatever the blank type is. The area counts as known until the switch
  // meets a type it doesn't list; the area then stays at 0.0 and the document prints an empty text
  // in its place.
  column.blankScrap = blank.GetAreaAllowancePercent();
  column.blankAreaKnown = true;
  switch (blank.GetBlankSizeType()) {
    case 0: column.blankArea = primary; break;
    case 1: column.blankArea = secondary; break;
    // A width of 10 and a length of 20 give an area of 200; type 3 takes the area as entered.
    case 2: column.blankArea = blank.GetCustomBlankWidth() * blank.GetCustomBlankLength(); break;
    case 3: column.blankArea = blank.GetCustomBlankArea(); break;
    default: column.blankAreaKnown = false; break;
  }
}

// A short-lived report object lends its name lookup. The cost is the one in the map, but the
// minutes come from `current`, so a baseline row pairs a saved cost with the time of today's
// setup.
void SmTakeSetupRows(SheetMetalReportColumn& column, const SheetMetalSetupCostMap& setups, SheetMetalBodyInterface* current) {
  SheetMetalCostReport lookup;
  lookup.body = current;
  for (const auto& [name, cost] : setups) column.setups.push_back({name, cost, lookup.GetSetupTimeByName(name)});
}

// Without a template the column keeps its defaults: details shown, input method -1 and no
// protected copy. The document type is not taken here, so both readers set it themselves.
void SmTakeTemplate(SheetMetalReportColumn& column, SheetMetalTemplateInterface* templ) {
  column.hasTemplate = templ != nullptr;
  if (!templ) return;
  mvcTemplateInfo info;
  templ->GetTemplateInfo(info);
  column.templateShown = info.show_detailed_costing_data != 0;
  column.inputMethod = templ->GetInputMethod();
  column.protectedCopy = templ->IsProtectedCopy();
}

// -1 when no nesting was computed (a read baseline has none): nothing fits or it never ran.
int32_t SmNestedParts(const SheetMetalNestingResult& nesting) { return nesting.partsPerSheet >= 1 ? nesting.partsPerSheet : -1; }

}  // namespace

// The 0 for a bad size or density is a signal callers must test before dividing by the mass. A
// metric sheet of 1000 by 2000 mm, 1 mm thick, at 7850 kg/m³ gives 1 x 2 x 0.001 x 7850 = 15.7 kg.
double SheetMassInDisplayUnit(int32_t units, double width, double length, double thickness, double density) {
  if (width <= 0.0 || length <= 0.0 || thickness <= 0.0 || density <= 0.0) return 0.0;
  // Template lengths are inches under units 0 and millimetres otherwise; the density is in kg/m³.
  const int32_t lengthUnit = units == 0 ? 3 : 0;
  // Each of the three lengths is converted to metres before the multiplication, so the volume is
  // in m³ and matches the density.
  const double kilograms = mvuConvertLength(lengthUnit, 2, width) * mvuConvertLength(lengthUnit, 2, length) *
                           mvuConvertLength(lengthUnit, 2, thickness) * density;
  // For inch templates the kilograms become pounds: 15.7 kg is about 34.6 lb.
  return units == 0 ? mvuConvertMass(2, 3, kilograms) : kilograms;
}

// The number is formatted with a point first and the point is swapped afterwards, so 12.5 becomes
// 12,5 under a decimal comma. The two limits are the ends of the double range and exclude no
// finite value. Without a unit system the point stays.
CString SheetMetalPlainNumber(double value, int decimals) {
  CString text = mvuFormatDouble(value, decimals, true, -1.7976931348623157e308, 1.7976931348623157e308);
  const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (units && units->UsesDecimalComma()) text.Replace(u".", u",");
  return text;
}

// Inch columns print the gauge's own thickness in the brackets, not `column.thickness`, which is
// used for metric columns alone.
CString SheetMetalThicknessText(const SheetMetalReportColumn& column, int32_t kind, HMODULE module) {
  if (column.units != 0) return ReportUnitValue(kind, column.thickness, 4);
  return column.gaugeName + u" " + mvuLoadString(module, kSheetMetalGaugeText) + u" (" +
         ReportUnitValue(kind, column.gaugeThickness, 4) + u")";
}

// Zero counts as a markup, so a column with no markup applied gets the markup label. The document
// prints the amount without its sign, which leaves this label to tell a discount from a markup.
CString SheetMetalMarkupLabel(double markup, HMODULE module) {
  return mvuLoadString(module, markup < 0.0 ? kSheetMetalDiscountText : kSheetMetalMarkupText);
}

// Kind 1 prints its amount in the unit kind the stock weight uses, kind 5 prints it as a time, and
// the others print their count. A count stays visible when details are hidden.
CString SheetMetalCustomQuantityText(const SheetMetalCostEntry& entry, bool detailed) {
  if (entry.kind == 1) return detailed ? ReportUnitValue(1, entry.amount, 2) : CString(u"-");
  if (entry.kind == 5) return detailed ? FormatMinutesHMS(entry.amount) : CString(u"-");
  return ReportIntText(entry.count);
}

SheetMetalReportColumn ReadSheetMetalBodyColumn(SheetMetalBodyInterface& body, bool detailed) {
  SheetMetalReportColumn column;
  column.detailed = detailed;
  column.units = body.GetTemplateUnits();
  std::shared_ptr<SheetMetalTemplateInterface> templ = body.GetSheetMetalTemplate();
  SmTakeTemplate(column, templ.get());
  // The call returns the stock type and fills the sheet's width and length through its arguments,
  // so it has to come before the material is taken.
  column.stockType = body.GetSheetStock(column.sheetWidth, column.sheetLength);
  const SheetMetalNestingResult nesting = body.GetNestingResult();
  column.partsPerSheet = SmNestedParts(nesting);
  column.sheetsPerLot = nesting.sheetsPerLot;
  column.nestingScrap = nesting.scrapPercent;
  column.weight = body.GetStockWeight(false, nullptr);
  if (mvcMaterialDataInterface* material = body.GetMaterialData()) {
    SmTakeMaterial(column, *material);
    // The user's price is the starting value. It is replaced by the template's price for this
    // sheet size, material and thickness when there is a template and the user has set no price.
    column.sheetCost = material->GetUserMaterialCost();
    if (templ && !material->HasUserMaterialCost())
      column.sheetCost = templ->GetMaterialCostOfSize(column.sheetWidth, column.sheetLength, material->GetMaterialId(),
                                                      material->GetThicknessId());
  }
  // The bounding box area serves blank type 0 and the flat pattern area type 1. Without blank data
  // the area stays marked as unknown.
  if (mvcSurfaceAreaDataInterface* blank = body.GetSurfaceAreaData())
    SmTakeBlank(column, *blank, body.GetBoundingBoxBlankArea(), body.GetFlatPatternBlankArea());
  column.total = body.GetTotalCost(false, nullptr);
  column.quantity = body.GetTotalQuantity();
  column.lotSize = body.GetLotSize();
  column.materialCost = body.GetMaterialCost();
  column.manufacturingCost = body.GetManufacturingCost();
  // A markup that is not applied is stored as 0, so the stored amount can't reach the report.
  column.markup = body.IsMarkUpApplied() ? body.GetMarkUpCost() : 0.0;
  column.templatePath = body.GetTemplatePath();
  if (templ) {
    mvcTemplateInfo info;
    templ->GetTemplateInfo(info);
    column.templateDocType = info.doc_type;
  }

  // Bends, punches, custom operations and items without cost go straight into the column. Setups
  // and cuts stay in local maps because their rows still need times, lengths and rates from
  // elsewhere.
  SheetMetalSetupCostMap setups;
  SheetMetalCountedCostMap cuts;
  SnapshotSheetMetalBody(body, setups, cuts, column.bends, column.punches, column.customOperations, column.noCostNames);
  SmTakeSetupRows(column, setups, &body);
  // This must be read before the loop below: indexing the map there adds an entry for a name it
  // lacks, and an empty map would then look filled.
  column.cutsKnown = !cuts.empty();
  const mvcMaterialDataInterface* material = body.GetMaterialData();
  for (mvcCutPathInterface* cutPath : body.GetCutPaths()) {
    // A cut path that costs nothing is listed with the items without cost.
    if (!cutPath || cutPath->GetCost() <= 0.0) continue;
    // The count and the cost come from the snapshot's entry of that name; the length, time and
    // operation come from the cut path itself.
    const SheetMetalCountedCost& entry = cuts[cutPath->GetName()];
    SheetMetalReportCutRow row{cutPath->GetName(), cutPath->GetOperationName(), entry.count,
                               body.ToTemplateLength(cutPath->GetCutLength()), 0.0, cutPath->GetCutTime(), entry.total};
    // Without a template or a material there is no rate to look up and the row keeps 0.0.
    if (templ && material)
      row.rate = templ->GetOperationCostValue(material->GetMaterialId(), material->GetThicknessId(),
                                              cutPath->GetOperationId());
    column.cuts.push_back(std::move(row));
  }
  return column;
}

SheetMetalReportColumn ReadSheetMetalBaselineColumn(const SheetMetalBaseline& baseline, SheetMetalBodyInterface* current) {
  SheetMetalReportColumn column;
  column.detailed = baseline.IsDetailedCostingShown();
  column.units = baseline.GetUnitSystem();
  SmTakeTemplate(column, baseline.GetTemplate().get());
  // The baseline's own flag replaces the one just read from its template, so this has to follow
  // the template step.
  column.protectedCopy = baseline.IsProtectedCopy();
  column.stockType = baseline.GetStockInfo(column.sheetWidth, column.sheetLength);
  SheetMetalNestingResult nesting;
  baseline.GetNestingInfo(nesting);
  column.partsPerSheet = SmNestedParts(nesting);
  column.sheetsPerLot = nesting.sheetsPerLot;
  column.nestingScrap = nesting.scrapPercent;
  column.weight = baseline.GetWeight();
  const MaterialData& material = baseline.GetMaterialData();
  SmTakeMaterial(column, material);
  // The user's price wins here too; the fallback is the sheet cost the baseline holds, with no
  // lookup in the template.
  column.sheetCost = material.HasUserMaterialCost() ? material.GetUserMaterialCost() : baseline.GetSheetMaterialCost();
  SmTakeBlank(column, baseline.GetSurfaceAreaData(), baseline.GetPrimaryModelArea(), baseline.GetSecondaryModelArea());
  column.total = baseline.totalCost;
  column.quantity = baseline.totalQuantity;
  column.lotSize = baseline.lotSize;
  column.materialCost = baseline.materialCost;
  column.manufacturingCost = baseline.manufacturingCost;
  column.markup = baseline.IsMarkUpApplied() ? baseline.markUpCost : 0.0;
  column.templatePath = baseline.GetTemplateName();
  column.templateDocType = baseline.GetTemplateDocType();

  SmTakeSetupRows(column, baseline.setupCosts, current);
  // This comes from the map of cuts, not from the rows listed below. When it is false the document
  // throws its cut rows away.
  column.cutsKnown = !baseline.cuts.empty();
  // Every saved cut path is listed, also one that cost nothing.
  for (const SheetMetalCutRow& row : baseline.cutRows)
    column.cuts.push_back({row.name.str(), row.secondText.str(), row.count, row.cutLength,
                           baseline.GetOperationRate(row.operationId), row.time, row.cost});
  column.bends = baseline.bendsAndHems;
  column.punches = baseline.punches;
  column.customOperations = baseline.customOperations;
  column.noCostNames = baseline.noCostNames;
  return column;
}

}  // namespace Weldment
