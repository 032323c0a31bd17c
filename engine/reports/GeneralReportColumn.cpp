// The general report's columns: the texts one body's side (current or baseline) shows in the report.
#include <algorithm>
#include <functional>
#include <memory>

#include "BaselineBodyValuesInterface.h"
#include "BodySnapshots.h"
#include "GeneralBaseline.h"
#include "GeneralBody.h"
#include "GeneralBodyInterface.h"
#include "GeneralReport.h"
#include "MachiningBaseline.h"
#include "MachiningBaselineBase.h"
#include "MachiningBaselineInterface.h"
#include "MachiningBody.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "OperationSnapshots.h"
#include "PartReportValues.h"
#include "ReportFormat.h"
#include "TemplateInterface.h"
#include "UnitSystemInterface.h"
#include "EngineAccessors.h"
#include "mvmStockMaterial.h"
#include "mvmTemplateInfo.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"


namespace Weldment {

namespace {

// These are string ids of the report's resource module, and ColumnText turns them into text when a
// column is read. The column keeps the resulting text, not the id, so an id must keep matching the
// string that its use below expects.
constexpr UINT kColumnStockText = 3367;
constexpr UINT kColumnBlockText = 3113;
constexpr UINT kColumnPlateText = 3114;
constexpr UINT kColumnBlockSizeText = 3115;
constexpr UINT kColumnPlateThicknessText = 3116;
constexpr UINT kColumnCylinderText = 3126;
constexpr UINT kColumnBarSizeText = 3127;
constexpr UINT kColumnCustomStockText = 3322;
constexpr UINT kColumnStockDescriptionText = 3441;
constexpr UINT kColumnMoldText = 3442;
constexpr UINT kColumnColdRunnerText = 3443;
constexpr UINT kColumnHotRunnerText = 3444;
constexpr UINT kColumnWallThicknessText = 3445;
constexpr UINT kColumnDieCastingText = 3446;
constexpr UINT kColumnPrintingMaterialText = 3447;
constexpr UINT kColumnPrintedWallText = 3448;
constexpr UINT kColumnPerLengthText = 3449;
constexpr UINT kColumnPerStockLengthText = 3450;
constexpr UINT kColumnProfileText = 3451;
constexpr UINT kColumnCycleTimeText = 3484;
constexpr UINT kColumnInchText = 3492;
constexpr UINT kColumnMillimetreText = 3493;

CString ColumnText(UINT id) { return mvuLoadString(ReportResourceModule(), id); }

// Formats with code 12 and two decimals, as GeneralNumberText does, whatever the value measures.
// Wall thicknesses therefore go through fromMetres before they get here, while block, plate and
// cylinder sizes are passed as their source returns them.
CString ColumnTwoDecimals(double value) { return ReportUnitValue(12, value, 2); }

// A template path as the report names it: the file name only.
CString ColumnTemplateFileName(const CString& path) {
  // ReverseFind gives -1 for a separator that does not occur, so the larger result is the last
  // separator of either kind. In "a\b/c.x" the positions are 1 and 3, and the name starts at 4,
  // "c.x". Without a separator the whole text is returned.
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return slash < 0 ? path : path.Mid(slash + 1);
}

// The weldment's profile "standard-type-size", with a decimal comma in the size when the template uses one.
CString ColumnProfileText(const StockInfo& stock, const CString& standard, const CString& type, const CString& size,
                    int32_t delimiter) {
  // Each of the three parts falls back to the stock's own value separately, so a result may mix
  // both sources. The size is copied because the next step may change it.
  CString third = size.IsEmpty() ? stock.size : size;
  // Only the size gets the decimal comma: "2.5" becomes "2,5", while points in the standard and
  // type names stay as they are.
  if (delimiter == 1) third.Replace(u".", u",");
  return (standard.IsEmpty() ? stock.standard : standard) + u"-" + (type.IsEmpty() ? stock.type : type) + u"-" + third;
}

// "X x Y x Z unit" of a size in metres, in the column's lengths; a decimal comma where the column uses one.
CString ColumnBuildBox(const mvuVec3d& size, bool decimalComma, const CString& unit,
                       const std::function<double(double)>& fromMetres) {
  CString text;
  text.Format(u"%.2lf x %.2lf x %.2lf", fromMetres(size.X()), fromMetres(size.Y()), fromMetres(size.Z()));
  // Runs before the unit is appended, so a point inside the unit text would survive. With a
  // converter to millimetres, 0.1, 0.05 and 0.02 become "100.00 x 50.00 x 20.00", or "100,00 x
  // 50,00 x 20,00" with the comma.
  if (decimalComma) text.Replace(u".", u",");
  return unit.IsEmpty() ? text : text + u" " + unit;
}

CString ColumnPerMassUnit() { return ReportUnitSymbol(7) + u"/" + ReportUnitSymbol(1); }

// The structural member's price unit by its cost method: per length in the template's bar unit, or per bar.
CString ColumnMemberPriceUnit(int32_t costMethod, int32_t units) {
  const std::shared_ptr<UnitSystemInterface> system = GetUnitSystem();
  // Without a unit system the price unit stays empty and the column can still be read.
  if (!system) return CString();
  // Only a price per length depends on the template's units: 0 and 1 choose their own rate code,
  // and any other value passes -1. A price per bar uses the same code for every template, and any
  // other cost method gets an empty unit.
  if (costMethod == 1) return system->GetRateUnitSymbol(7, units == 0 ? 20 : units == 1 ? 23 : -1);
  if (costMethod == 2) return system->GetRateUnitSymbol(7, 19);
  return CString();
}

// The common form into which ReadBodyColumn and ReadBaselineColumn bring their stock data, so that
// ColumnDescribeStock words both sides by the same rules. A field the source cannot supply keeps
// its default, which the branches for other body types never read. The delimiter value 1 means a
// decimal comma. The wall thicknesses and the oriented size of a printed body are in metres.
struct ColumnStockSource {
  int32_t bodyType = -1;
  int32_t costingKind = -1;
  mvuVec3d block;
  double plateThickness = 0.0;
  double turnedDiameter = 0.0;
  double turnedLength = 0.0;
  CString description;
  StockInfo structural;
  CString standard, type, size;
  int32_t delimiter = 0;
  MoldedData molded;
  AdditiveData additive;
  int32_t units = -1;
};

// Chooses the wording by body type and, for machined bodies, by costing kind as well. The
// converter belongs to the side being read, so a baseline's walls are shown in the baseline's
// length unit. An unknown body type leaves the label, kind and size texts empty and keeps only the
// two defaults set first.
void ColumnDescribeStock(const ColumnStockSource& source, GeneralReportColumn& column,
                   const std::function<double(double)>& fromMetres) {
  // Four blanks make the workbook show an empty cell, where a single blank would remove the row.
  // Only a printed body replaces this text below.
  column.stockMaterialUnit = kWorkbookBlank;
  // The default for every body type; a structural member replaces it with its own rate unit
  // further down.
  column.materialPriceUnit = ColumnPerMassUnit();
  switch (source.bodyType) {
    case 1:
      column.stockLabel = ColumnText(kColumnStockText);
      switch (source.costingKind) {
        case 1:
          column.stockKind = ColumnText(kColumnBlockText);
          column.stockSizeLabel = ColumnText(kColumnBlockSizeText);
          // Sizes of 4, 2 and 1 read "4.00 x 2.00 x 1.00", in the number format in force.
          column.stockSize = ColumnTwoDecimals(source.block.X()) + u" x " + ColumnTwoDecimals(source.block.Y()) + u" x " +
                             ColumnTwoDecimals(source.block.Z());
          column.stockSizeUnit = ReportUnitSymbol(0);
          break;
        case 2:
          column.stockKind = ColumnText(kColumnPlateText);
          column.stockSizeLabel = ColumnText(kColumnPlateThicknessText);
          column.stockSize = ColumnTwoDecimals(source.plateThickness);
          column.stockSizeUnit = ReportUnitSymbol(0);
          break;
        case 3:
          column.stockKind = ColumnText(kColumnCylinderText);
          column.stockSizeLabel = ColumnText(kColumnBarSizeText);
          // Diameter first, then length. Both already include the allowances that the two readers
          // add up.
          column.stockSize = ColumnTwoDecimals(source.turnedDiameter) + u" x " + ColumnTwoDecimals(source.turnedLength);
          column.stockSizeUnit = ReportUnitSymbol(0);
          break;
        case 5:
          column.stockKind = ColumnText(kColumnCustomStockText);
          column.stockSizeLabel = ColumnText(kColumnStockDescriptionText);
          // An empty description becomes blanks, so the workbook keeps the row instead of removing
          // it.
          column.stockSize = source.description.IsEmpty() ? kWorkbookBlank : source.description;
          column.stockSizeUnit = kWorkbookBlank;
          break;
        // A costing kind without a case, including the -1 of a body that reports none, keeps the
        // stock label but leaves kind, size label, size and size unit empty.
        default: break;
      }
      break;
    case 3:
      column.stockLabel = ColumnText(kColumnStockText);
      // The same cost method also picks the price unit below, so a method other than 1 or 2 leaves
      // both texts empty.
      column.stockKind = source.structural.costMethod == 1   ? ColumnText(kColumnPerLengthText)
                         : source.structural.costMethod == 2 ? ColumnText(kColumnPerStockLengthText)
                                                             : CString();
      column.stockSizeLabel = ColumnText(kColumnProfileText);
      column.stockSize = ColumnProfileText(source.structural, source.standard, source.type, source.size, source.delimiter);
      column.stockSizeUnit = kWorkbookBlank;
      column.materialPriceUnit = ColumnMemberPriceUnit(source.structural.costMethod, source.units);
      break;
    case 4:
      column.stockLabel = ColumnText(kColumnMoldText);
      column.stockKind = source.molded.runnerSystem == 1   ? ColumnText(kColumnColdRunnerText)
                         : source.molded.runnerSystem == 2 ? ColumnText(kColumnHotRunnerText)
                                                           : CString();
      // Shows the figure the mold costing is based on: the cycle time for method 1, the wall
      // thickness for any other method.
      if (source.molded.calculationMethod == 1) {
        column.stockSizeLabel = ColumnText(kColumnCycleTimeText);
        // The factor 3600 takes the stored time from hours to seconds: 0.0125 is shown as 45.0,
        // with one decimal.
        column.stockSize = ReportUnitValue(12, source.molded.cycleTime * 3600.0, 1);
        column.stockSizeUnit = ReportUnitSymbol(12);
      } else {
        column.stockSizeLabel = ColumnText(kColumnWallThicknessText);
        column.stockSize = ColumnTwoDecimals(fromMetres(source.molded.wallThickness));
        column.stockSizeUnit = ReportUnitSymbol(0);
      }
      break;
    case 5:
      column.stockLabel = ColumnText(kColumnMoldText);
      // Die casting has one fixed kind and always shows the cycle time; the runner system and
      // calculation method of the molded data are not consulted.
      column.stockKind = ColumnText(kColumnDieCastingText);
      column.stockSizeLabel = ColumnText(kColumnCycleTimeText);
      column.stockSize = ReportUnitValue(12, source.molded.cycleTime * 3600.0, 1);
      column.stockSizeUnit = ReportUnitSymbol(12);
      break;
    case 6:
      column.stockLabel = ColumnText(kColumnPrintingMaterialText);
      // For a printed body the kind cell carries a cost, not a word, which is why
      // stockMaterialUnit is set to a unit symbol in this case only.
      column.stockKind = ColumnTwoDecimals(source.additive.structuralMaterialCost);
      column.stockSizeLabel = ColumnText(kColumnPrintedWallText);
      column.stockSize = ColumnTwoDecimals(fromMetres(source.additive.wallThickness));
      column.stockSizeUnit = ReportUnitSymbol(0);
      column.stockMaterialUnit = ReportUnitSymbol(7);
      break;
    default: break;
  }
}

}  // namespace

// Adds to the sums it is given and never resets them, so one GeneralTableSums can run over several
// tables, and a total for a single table needs a fresh one. Hiding changes only the cell texts:
// the sums still receive the real times and costs, and the caller decides whether to show them.
ReportRows GeneralSetupRows(const std::vector<BaselineCostItem>& items, bool shown, GeneralTableSums& sums) {
  const auto hidden = [shown](const CString& text) { return shown ? text : CString(u"-"); };
  ReportRows rows;
  for (const BaselineCostItem& item : items) {
    rows.push_back({item.name, hidden(FormatMinutesHMS(item.time)), hidden(GeneralNumberText(item.cost))});
    sums.time += item.time;
    sums.cost += item.cost;
  }
  return rows;
}

// Serves both the milling and the hole table; `holes` affects only the last cell. The volume sum
// is in `lengthUnit`, so sums may run on only over tables given the same unit.
ReportRows GeneralOperationRows(const std::vector<BaselineOperationItem>& items, int32_t lengthUnit, bool holes,
                                bool protectedCopy, bool shown, GeneralTableSums& sums) {
  const auto hidden = [shown](const CString& text) { return shown ? text : CString(u"-"); };
  ReportRows rows;
  for (const BaselineOperationItem& item : items) {
    // The converted volume is both printed and summed, which keeps the total in the same unit as
    // its rows.
    const double removed = mvuConvertVolume(2, lengthUnit, item.volume);
    const double perVolume = mvuConvertPerVolume(2, lengthUnit, item.rate);
    // A rate of zero or less has no meaningful cost per volume and reads "N/A"; for holes the rate
    // is ignored altogether.
    const CString last = holes || perVolume <= 0.0 ? CString(u"N/A") : GeneralNumberText(perVolume);
    rows.push_back({item.name, item.operation, hidden(GeneralNumberText(removed)), hidden(FormatMinutesHMS(item.time)),
                    hidden(GeneralNumberText(item.cost)), protectedCopy ? CString(u"---") : item.comments, last});
    // The sums take unrounded values, so a total can differ from the sum of the printed cells:
    // three costs of 0.004 each print as 0.00, yet their total of 0.012 prints as 0.01.
    sums.volume += removed;
    sums.time += item.time;
    sums.cost += item.cost;
  }
  return rows;
}

// The cell and the sum both read secondCost; a change to one must be made to the other, or the
// total no longer fits its rows.
ReportRows GeneralEndCutRows(const std::vector<BaselineListItem>& items, bool shown, GeneralTableSums& sums) {
  const auto hidden = [shown](const CString& text) { return shown ? text : CString(u"-"); };
  ReportRows rows;
  for (const BaselineListItem& item : items) {
    rows.push_back({item.name, hidden(FormatMinutesHMS(item.time)), hidden(GeneralNumberText(item.secondCost))});
    sums.time += item.time;
    sums.cost += item.secondCost;
  }
  return rows;
}

// The count stays visible when figures are hidden; only the cost turns into "-". The time and
// volume sums are left untouched.
ReportRows GeneralCountedRows(const std::vector<NamedCostRecord>& items, bool shown, GeneralTableSums& sums) {
  ReportRows rows;
  for (const NamedCostRecord& item : items) {
    rows.push_back({item.name, ReportIntText(item.count), shown ? GeneralNumberText(item.cost) : CString(u"-")});
    sums.count += item.count;
    sums.cost += item.cost;
  }
  return rows;
}

CString GeneralNumberText(double value) { return ReportUnitValue(12, value, 2); }

CString GeneralAlternatePrice(MachiningBodyInterface& body, const CString& quantityText) {
  // A negative result marks a text without a leading whole number. Zero is not caught here and
  // goes on to GetCostAtQuantity.
  const int32_t quantity = AlternateQuantity(quantityText);
  if (quantity < 0) return u"N/A";
  return FormatReportNumber(body.GetCostAtQuantity(quantity));
}

// Reads the live body once, in three stages: the plain figures, then a ColumnStockSource that
// ColumnDescribeStock turns into texts, then the table rows through the snapshot functions. What a
// body lacks leaves the column's defaults in place, so writers can print the result without asking
// the body again.
GeneralReportColumn ReadBodyColumn(MachiningBodyInterface& body, bool detailed) {
  GeneralReportColumn column;
  column.present = true;
  column.detailed = detailed;
  column.bodyType = body.GetBodyType();
  // Both interfaces are optional. Without the first the costing kind is -1 and the costing option
  // false; without the second the structural, molded and additive data keep their defaults and the
  // two process tables stay empty.
  auto* values = dynamic_cast<BaselineBodyValuesInterface*>(&body);
  auto* general = dynamic_cast<GeneralBodyInterface*>(&body);
  column.costingKind = values ? values->GetCostingKind() : -1;
  // A body without stock material keeps an empty name, and an id and price of 0.
  if (mvmStockMaterial* material = body.GetStockMaterial()) {
    column.materialName = GetLocalizedMaterialName(material->GetMaterialName());
    column.materialPrice = material->GetCost();
    column.materialId = material->GetMaterialId();
  }
  column.weight = body.GetStockWeight(false, nullptr);
  column.shopRateApplied = body.IsShopRateApplied();
  column.shopRate = body.GetShopRate();
  column.quantity = body.GetTotalQuantity();
  column.lotSize = body.GetLotSize();
  column.total = body.GetTotalCost(false, nullptr);
  column.templateName = ColumnTemplateFileName(body.GetTemplatePath());
  column.costingOption = values && values->GetCostingOption() != 0;
  column.materialCost = body.GetMaterialCost();
  column.manufacturingCost = body.GetManufacturingCost();
  column.markupApplied = body.IsMarkUpApplied();
  // The markup is forced to 0 when it is not applied, so a leftover amount cannot reach the
  // report.
  column.markup = column.markupApplied ? body.GetMarkUpCost() : 0.0;
  // The body's mold figure is its share of one part.
  column.moldCost = column.bodyType == 4 || column.bodyType == 5 ? body.GetMoldCost() : 0.0;
  column.lengthUnit = body.GetTemplateLengthUnit();
  if (std::shared_ptr<TemplateInterface> templ = body.GetTemplate()) column.protectedCopy = templ->IsProtectedCopy();

  ColumnStockSource stock;
  stock.bodyType = column.bodyType;
  stock.costingKind = column.costingKind;
  stock.units = body.GetTemplateUnits();
  // The block, plate and cylinder stock of a machined body; a general body keeps none and leaves them 0.
  body.GetStockBoxSize(&stock.block, false);
  // These three only receive values the report does not show; of the plate's figures just the
  // thickness is used.
  double length = 0.0, width = 0.0, thickness = 0.0;
  body.GetPlateDimensions(&length, &width, &thickness, &stock.plateThickness);
  // The stock is the part plus its allowances: a part diameter of 50 with a doubled radial offset
  // of 4 gives 54, and a length of 100 with 3 and 2 at the ends gives 105.
  stock.turnedDiameter = body.GetCylinderPartDiameter() + body.GetCylinderRadialOffsetTwice();
  stock.turnedLength = body.GetCylinderPartLength() + body.GetCylinderPlusLength() + body.GetCylinderMinusLength();
  stock.description = body.GetStockDescription();
  if (general) {
    general->GetStructuralData(stock.structural, stock.standard, stock.type, stock.size);
    stock.molded = general->GetMoldedData();
    stock.additive = general->GetAdditiveData();
  }
  // The delimiter stays 0, a decimal point, when the body has no machining template or the
  // template gives no info.
  if (std::shared_ptr<MachiningTemplateInterface> templ = body.GetMachiningTemplate())
    if (std::unique_ptr<mvmTemplateInfo> info = templ->GetTemplateInfo()) stock.delimiter = info->delimiter;
  // The lambda holds the body by reference, which is fine because it is only called before this
  // function returns.
  ColumnDescribeStock(stock, column, [&body](double metres) { return body.ToTemplateLength(metres); });
  if (column.bodyType == 6) {
    const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
    column.buildBox = ColumnBuildBox(stock.additive.orientedSize, units && units->UsesDecimalComma(),
                                     ReportUnitSymbol(0), [&body](double metres) { return body.ToTemplateLength(metres); });
  }

  // Both setup calls are handed column.setups, the second after the first has worked on it, so
  // their order matters for that list.
  SnapshotSetupGroups(body, column.operationSetups, column.setups);
  SnapshotExtraSetupGroups(body, column.customSetups, column.setups);
  if (general) SnapshotProcessFeature(column.additive, column.molded, *general);
  SnapshotCutPathFeatures(body, column.cuts);
  SnapshotEndCutFeatures(&body, column.endCuts);
  SnapshotMillingOperations(body, column.milling);
  SnapshotHoleOperations(body, column.holes);
  SnapshotLibraryFeatures(body, column.libraryFeatures);
  SnapshotCustomOperations(body, column.customOperations);
  SnapshotTurningOperations(body, column.turning);
  SnapshotNoCostFeatures(body, column.noCostNames);
  // The custom groups are collected apart and then appended, because the report shows both kinds
  // in one tree with the custom ones last.
  std::vector<BaselineSetupGroupItem> customGroups;
  SnapshotSetupGroupNames(body, column.setupTree, customGroups);
  column.setupTree.insert(column.setupTree.end(), customGroups.begin(), customGroups.end());
  return column;
}

// Fills the same column from stored values. The size texts are produced here, not when the report
// is written, so the number format in force during this call is the one they keep. Whether the
// column is detailed comes from the baseline itself, unlike ReadBodyColumn, where the caller
// decides.
GeneralReportColumn ReadBaselineColumn(MachiningBaselineInterface& baseline) {
  GeneralReportColumn column;
  column.present = true;
  column.detailed = baseline.IsDetailedCostingShown();
  column.protectedCopy = baseline.IsTemplateProtected();
  column.bodyType = baseline.GetBodyType();
  column.costingKind = baseline.GetCostingKind();
  mvmStockMaterial& material = baseline.GetStockMaterial();
  column.materialName = GetLocalizedMaterialName(material.GetMaterialName());
  // The price comes from the baseline, not from its material object, whereas the name and id do
  // come from the material.
  column.materialPrice = baseline.GetMaterialPrice();
  column.materialId = material.GetMaterialId();
  column.weight = baseline.GetWeight();
  column.shopRateApplied = baseline.IsShopRateApplied();
  column.shopRate = baseline.GetShopRate();
  column.quantity = baseline.GetTotalQuantity();
  column.lotSize = baseline.GetLotSize();
  column.total = baseline.GetTotalCost();
  column.templateName = ColumnTemplateFileName(baseline.GetTemplatePath());
  column.costingOption = baseline.GetCostingOption() != 0;
  column.materialCost = baseline.GetMaterialCost();
  column.manufacturingCost = baseline.GetManufacturingCost();
  column.markupApplied = baseline.IsMarkUpApplied();
  column.markup = column.markupApplied ? baseline.GetMarkUpCost() : 0.0;
  column.lengthUnit = baseline.GetLengthUnitCode();

  ColumnStockSource stock;
  stock.bodyType = column.bodyType;
  stock.costingKind = column.costingKind;
  stock.units = baseline.GetUnits();
  stock.delimiter = baseline.GetDelimiter();
  baseline.GetStockSize(stock.block);
  double a = 0.0, b = 0.0, c = 0.0;
  baseline.GetPlateStock(a, b, c, stock.plateThickness);
  // Two stored values make up the diameter and three the length, matching the sums ReadBodyColumn
  // builds from the live body.
  stock.turnedDiameter = baseline.GetCylinderStockValue1() + baseline.GetCylinderStockValue2();
  stock.turnedLength =
      baseline.GetCylinderStockValue3() + baseline.GetCylinderStockValue4() + baseline.GetCylinderStockValue5();
  stock.description = baseline.GetStockDescription();

  column.operationSetups = baseline.GetFirstSetupRows();
  column.setups = baseline.GetSecondSetupRows();
  column.customSetups = baseline.GetExtraSetupRows();
  column.endCuts = baseline.GetEndCutRows();
  column.milling = baseline.GetMillingOperationRows();
  column.holes = baseline.GetHoleOperationRows();
  column.customOperations = baseline.GetCustomOperationRows();
  column.noCostNames = baseline.GetNoCostFeatureNames();
  column.setupTree = baseline.GetSetupGroupNames();
  const std::vector<BaselineSetupGroupItem>& customGroups = baseline.GetCustomSetupGroupNames();
  column.setupTree.insert(column.setupTree.end(), customGroups.begin(), customGroups.end());
  // This block must run before ColumnDescribeStock, which reads the structural, molded and
  // additive settings filled in here. A baseline of another class keeps empty process tables and a
  // mold cost of 0.
  if (auto* general = dynamic_cast<GeneralBaseline*>(&baseline)) {
    column.additive = general->GetAdditiveProcessRows();
    column.molded = general->GetMoldedProcessRows();
    stock.structural = general->GetStructuralSettings().stock;
    stock.standard = general->GetStructuralSettings().modelStandard;
    stock.type = general->GetStructuralSettings().modelType;
    stock.size = general->GetStructuralSettings().modelSize;
    stock.molded = general->GetMoldedSettings();
    stock.additive = general->GetAdditiveSettings();
    // The mold's share of one part, as the baseline's total held it; the molded setting is the whole mold.
    if (column.bodyType == 4 || column.bodyType == 5) {
      // A value of zero or more in the first molded row is taken as the saved share; a negative
      // one counts as not saved. The share is then worked out: a mold of 5000 over a quantity of
      // 200 gives 25. A negative mold cost counts as 0, and a quantity of 0 gives 0 instead of a
      // division by zero.
      const bool kept = !column.molded.empty() && column.molded.front().bodyValue >= 0.0;
      column.moldCost = kept                  ? column.molded.front().bodyValue
                        : column.quantity > 0 ? std::max(stock.molded.moldCost, 0.0) / column.quantity
                                              : 0.0;
    }
  }
  // Cut paths, library features and turning rows exist only on this class; for other baselines the
  // three tables stay empty.
  if (auto* machined = dynamic_cast<MachiningBaseline*>(&baseline)) {
    column.cuts = machined->GetCutPathRows();
    column.libraryFeatures = machined->GetLibraryFeatureRows();
    column.turning = machined->GetTurningOperationRows();
  }
  ColumnDescribeStock(stock, column, [&baseline](double metres) { return baseline.ConvertLength(metres); });
  if (column.bodyType == 6) {
    // The unit follows the baseline's own units, not the current unit system, because its lengths
    // are converted by the baseline. Units other than 0 and 1 give no label, and the box is then
    // shown without a unit.
    const UINT unitLabel = stock.units == 1 ? kColumnMillimetreText : stock.units == 0 ? kColumnInchText : 0;
    column.buildBox = ColumnBuildBox(stock.additive.orientedSize, stock.delimiter == 1,
                                     unitLabel ? ColumnText(unitLabel) : CString(),
                                     [&baseline](double metres) { return baseline.ConvertLength(metres); });
  }
  return column;
}

}  // namespace Weldment
