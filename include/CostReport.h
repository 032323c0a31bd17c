// The assembly report builder as the assembly wrapper and the assembly baseline reach it: the Word or Excel
// report of the whole assembly, and the collectors of the rows that the report lists and the baseline keeps.
// The report library makes the builder; the assembly wrapper owns it and sets it up once.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {

class AssemblyConfigInterface;
class AssemblyInterface;

// One component line of the report: a part (kind code of its process) or a sub-assembly (kind -1).
struct ComponentCostRow {
  CString name;
  int32_t kind = 0;
  double unitCost = 0.0;   // per instance
  double totalCost = 0.0;  // all instances
  CString templateName;
  CString processText;  // "Machining", "SheetMetal", ...
  int32_t instanceCount = 0;
  int32_t group = 0;  // 0 costed, 1 purchased, 2 Partshelf part or excluded sub-assembly
  // The costing mode of a costed sub-assembly; 1 for purchased and group-2 rows.
  int32_t lastValue = 0;
  // A costed part without a figure because a body of it could not be costed: it prints as not costed.
  bool notCosted = false;
  // The bodies a costed part's figure leaves out because they could not be costed ("Cover, Lid"); the
  // figure prints marked as partial. Empty for a whole figure. Neither is kept with a baseline.
  CString notCostedBodies = CString();
  bool operator==(const ComponentCostRow&) const = default;
};

// One of the most expensive distinct parts.
struct TopPartRow {
  CString partName;  // the component key before " ["
  CString configurationName;
  double cost = 0.0;
  double materialCost = 0.0;
  double manufacturingCost = 0.0;
  double moldCost = 0.0;  // per part, of its plastic and cast bodies
  // The bodies the cost leaves out because they could not be costed; not kept with a baseline.
  CString notCostedBodies = CString();
  bool operator==(const TopPartRow&) const = default;
};

class CostReport {
 public:
  virtual ~CostReport() = default;

  virtual void Initialize(HMODULE engineResources, AssemblyInterface* owner) = 0;
  // Writes the report from the template; false when nothing could be written.
  virtual bool BuildAssemblyReport(const CString& templatePath, const CString& outputPath, double quantity,
                                   bool hidden, bool word) = 0;

  // Each appends to the lists it is given.
  virtual void CollectPartRows(AssemblyConfigInterface& configuration, std::vector<ComponentCostRow>& costed,
                               std::vector<ComponentCostRow>& purchased,
                               std::vector<ComponentCostRow>& partshelf) = 0;
  // Rows only when the configuration's assembly rolls up by level.
  virtual void CollectSubAssemblyRows(AssemblyConfigInterface& configuration, std::vector<ComponentCostRow>& costed,
                                      std::vector<ComponentCostRow>& purchased,
                                      std::vector<ComponentCostRow>& excluded) = 0;
  // At most ten, the most expensive first; excluded parts are left out.
  virtual void CollectTopPartRows(AssemblyConfigInterface& configuration, std::vector<TopPartRow>& rows) = 0;
  // The keys of the distinct parts excluded from costing, in list order.
  virtual void CollectExcludedPartNames(AssemblyConfigInterface& configuration, std::vector<CString>& names) = 0;
};

}  // namespace Weldment
