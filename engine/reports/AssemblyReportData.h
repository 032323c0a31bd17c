// What the assembly's Word and Excel reports read, gathered once per side: the figures of the current
// configuration or of the baseline, their row lists, and the texts both reports format them with.
#pragma once

#include <cstdint>
#include <vector>

#include "BaselineRows.h"
#include "CostReport.h"

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {

class AssemblyBaseline;
class AssemblyConfigInterface;
class AssemblyInterface;
class ReportOptions;

struct AssemblySideFigures {
  double weight = 0.0;
  double stockWeight = 0.0;
  int32_t quantity = 0;
  int32_t lotSize = 0;
  double totalCost = 0.0;
  CString templateName;
  double calculatedCost = 0.0;
  double purchasedCost = 0.0;
  double partshelfCost = 0.0;
  double operationsCost = 0.0;
  // 0 when no markup applies; below 0 a discount.
  double markup = 0.0;
};

struct AssemblySideRows {
  std::vector<ComponentCostRow> parts[3];          // calculated, purchased, Partshelf
  std::vector<ComponentCostRow> subAssemblies[3];  // calculated, purchased, excluded
  std::vector<NamedCostRecord> customOperations;
  std::vector<NamedCostRecord> assemblyOperations;
  std::vector<BaselineValueItem> setups;
  std::vector<CString> excludedNames;
  std::vector<TopPartRow> topTen;
  std::vector<BaselineWeldBeadItem> weldBeads;
  std::vector<BaselineWeldBeadItem> filletBeads;
};

// The figures the configuration reports: its total (an entered or purchased total included, the shares
// then taken of it), weights, quantity, lot size, template file name, the costs of its calculated,
// purchased and Partshelf parts and of its operations, and its markup.
AssemblySideFigures ReadCurrentFigures(AssemblyConfigInterface& configuration);
AssemblySideFigures ReadBaselineFigures(const AssemblyBaseline& baseline);
void GatherCurrentRows(AssemblyConfigInterface& configuration, AssemblySideRows& rows);
void GatherBaselineRows(const AssemblyBaseline& baseline, AssemblySideRows& rows);

// The owner of the configuration as an assembly; null when it is none.
AssemblyInterface* ReportOwnerAssembly(AssemblyConfigInterface& configuration);
ReportOptions* ReportOptionsOf(AssemblyInterface* assembly);
// The configuration's cost per assembly at another quantity; 0 when it cannot say.
double AssemblyCostAtQuantity(AssemblyConfigInterface* configuration, int32_t quantity);

// The engine's unit system texts: a value of a quantity kind, a unit symbol.
CString ReportValueText(int32_t kind, double value, int32_t decimals = 2);
CString ReportUnitText(int32_t kind);
// A component's cost of one instance and of all its instances as both assembly reports print them: the
// total is the printed cost of one times the quantity (5.90 x 2 = 11.80, not the 11.79 of the unrounded
// cost), and the tables' totals add the printed figures, so every printed sum adds up.
struct PrintedComponentCosts {
  CString unit;
  CString total;
  double unitValue = 0.0;
  double totalValue = 0.0;
};
PrintedComponentCosts PrintComponentCosts(const ComponentCostRow& row);
// The share of `total` in percent without decimals ("0%" below a total of 1e-8).
CString ReportPercentText(double part, double total);
// The local date and time now, as the locale writes it.
CString ReportDateTimeText();
// A mass of 2 decimals, or "-" below 1e-4.
CString ReportWeightText(int32_t kind, double weight);

}  // namespace Weldment
