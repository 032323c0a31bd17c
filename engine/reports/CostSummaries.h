// The lists every cost report and the multibody and assembly baselines show: the costed bodies of a part
// configuration by costing method, its structural members, no-cost bodies, weld and fillet beads and
// setups; the sub-assemblies and parts of an assembly configuration by how they are costed, the names of
// its excluded parts and its ten costliest parts. The collectors only read the model: they never recompute,
// change or format a cost. Each appends to the lists it is given and never empties them first.
#pragma once

#include <list>
#include <unordered_map>
#include <vector>

#include "BaselineRows.h"
#include "ComponentDocumentList.h"
#include "CostReport.h"
#include "base/CString.h"

namespace Weldment {

class AssemblyConfigInterface;
class AssemblyInterface;
class ConfigInterface;
class ModelInterface;
class WeldOperationInterface;
class mvcSetupCostInterface;

// ---- a part configuration ----

// The cost a bead is listed with: the one the user set, else the priced one.
double WeldBeadCost(const WeldOperationInterface& bead);
// The bodies not marked no-cost, spread by costing method: machined, cast, plastic and printed bodies to
// `machined`; sheet-metal bodies, and machined bodies shaped as sheet metal (method "Machining", kind 0),
// to `sheetMetal`; bodies whose cost the user entered (kind 2) to `custom`. Weldment bodies are listed as
// structural members instead.
void CollectBodyCostRows(ConfigInterface& configuration, std::vector<BaselineBodyItem>& machined,
                         std::vector<BaselineBodyItem>& sheetMetal, std::vector<BaselineBodyItem>& custom);
// One row per weldment body not marked no-cost: texts name, profile, cost method, label; first value the
// cost of all its members, second the stock length of a member priced per stock bar (else 0), count the
// members it stands for, last text its template path.
void CollectStructuralMemberRows(ConfigInterface& configuration, std::vector<BaselineMemberItem>& rows);
void CollectNoCostBodyNames(ConfigInterface& configuration, std::vector<CString>& names);
// Weld beads (lengths) and fillet beads (volumes) in the units of the configuration's template: inches and
// cubic inches for inch-based templates, millimetres and cubic millimetres for metric ones, metres and cubic
// metres without template units. A bead without its priced data gives no row.
void CollectWeldBeadRows(ConfigInterface& configuration, std::vector<BaselineWeldBeadItem>& weldBeads,
                         std::vector<BaselineWeldBeadItem>& filletBeads);
// The configuration's setups (template, template-defined and local ones), then those of its custom
// operations.
void CollectSetupCostRows(ConfigInterface& configuration, std::vector<BaselineValueItem>& rows);
// Appends the configuration's own setups: template, template-defined and local ones.
void GetConfigurationSetups(ConfigInterface& configuration, std::list<mvcSetupCostInterface*>& setups);
// One row per setup: its name, its cost and 0.0. Null entries are skipped.
void AppendSetupCostRows(const std::list<mvcSetupCostInterface*>& setups, std::vector<BaselineValueItem>& rows);

// ---- an assembly configuration ----
// Nothing is collected for a configuration without its assembly wrapper.

// Only when the assembly costs its sub-assemblies as units: each direct sub-assembly by its costing mode
// (calculated, purchased) or, when excluded, to `excluded`; when the assembly lists nested sub-assemblies,
// those of every sub-assembly not listed as purchased follow their parent's row.
void CollectSubassemblyRows(AssemblyConfigInterface& configuration, std::vector<ComponentCostRow>& calculated,
                            std::vector<ComponentCostRow>& purchased, std::vector<ComponentCostRow>& excluded);
// The rows of one sub-assembly of `parent` and, when `nested`, of the sub-assemblies below it.
void CollectNestedSubassemblyRows(AssemblyConfigInterface& parent, AssemblyInterface& subassembly, bool nested,
                                  std::vector<ComponentCostRow>& calculated, std::vector<ComponentCostRow>& purchased,
                                  std::vector<ComponentCostRow>& excluded);
// The part rows of the given component models: calculated (costing modes 0, 2 and others), purchased, and
// Partshelf parts when the assembly processes them. Parts costed inside a sub-assembly costed as a unit
// are left out.
void CollectPartComponentRows(AssemblyConfigInterface& configuration, const ComponentDocumentList& components,
                              std::vector<ComponentCostRow>& calculated, std::vector<ComponentCostRow>& purchased,
                              std::vector<ComponentCostRow>& partshelf);
// The same over the configuration's distinct parts.
void CollectPartComponentRowsOfConfiguration(AssemblyConfigInterface& configuration,
                                             std::vector<ComponentCostRow>& calculated,
                                             std::vector<ComponentCostRow>& purchased,
                                             std::vector<ComponentCostRow>& partshelf);
// The keys of the parts the host excludes from the assembly's costing, as the last component walk met them,
// then those of the parts left out of costing in the engine.
void CollectExcludedPartNames(AssemblyConfigInterface& configuration, std::vector<CString>& names);
// At most ten parts, the costliest first (equal costs keep the component order); each part's cost is read
// once. Parts costed inside a sub-assembly costed as a unit, and Partshelf parts the assembly does not
// process, are left out. The rows are appended until the list holds ten.
void CollectTopTenParts(AssemblyConfigInterface& configuration, std::vector<TopPartRow>& rows);
// While one lives on a thread, the collectors read each part's unit cost once and take it from here after:
// one report asks the same parts from several collectors, and a cost may take a costing to answer.
class PartCostMemo {
 public:
  PartCostMemo();
  ~PartCostMemo();
  PartCostMemo(const PartCostMemo&) = delete;
  PartCostMemo& operator=(const PartCostMemo&) = delete;
  static PartCostMemo* Current();
  std::unordered_map<const ModelInterface*, double> costs;

 private:
  PartCostMemo* m_outer;
};

// Whether `a` costs strictly more than `b`; only parts compare, anything else is never costlier.
bool IsCostlierComponent(ModelInterface* a, ModelInterface* b);

}  // namespace Weldment
