// The lists every cost report and the multibody and assembly baselines show.
#include "CostSummaries.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "EngineAccessors.h"
#include "GeneralBodyInterface.h"
#include "ModelInterface.h"
#include "MultiBodyBaseline.h"
#include "PartInterface.h"
#include "StockInfo.h"
#include "WeldFeatureInterface.h"
#include "WeldOperationInterface.h"
#include "WeldmentTemplateInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// Body types as GetBodyType reports them. CollectBodyCostRows also accepts -1 and lists such a
// body with the machined ones.
constexpr int32_t kCsSheetMetalKind = 0;
constexpr int32_t kCsMachiningKind = 1;
constexpr int32_t kCsCustomCostKind = 2;
constexpr int32_t kCsWeldmentKind = 3;
constexpr int32_t kCsPlasticKind = 4;
constexpr int32_t kCsCastingKind = 5;
constexpr int32_t kCsPrintedKind = 6;
// Sub-assemblies below this depth are taken for a loop in the model and not listed.
constexpr int kCsMaxNestingDepth = 64;

// The caller owns the returned info. It is null for a configuration without a template, so callers
// set their defaults first and override them only when there is info.
std::unique_ptr<WeldmentTemplateInfo> CsTemplateInfoOf(ConfigInterface& configuration) {
  std::shared_ptr<WeldmentTemplateInterface> costing = configuration.GetWeldmentTemplate();
  return costing ? costing->GetTemplateInfo() : nullptr;
}

// Without template units both sizes stay in the host's units (metres, cubic metres): a weld bead's length is
// not dropped while a fillet bead's volume is kept.
double CsWeldBeadLength(int32_t units, double metres) {
  // Conversion codes: 2 is the host's metre, 3 the inch, 0 the millimetre. A length of 0.0254
  // becomes 1 for an inch template and 25.4 for a metric one.
  if (units == 0) return mvuConvertLength(2, 3, metres);
  if (units == 1) return mvuConvertLength(2, 0, metres);
  return metres;
}

// Uses the same codes for cubes: 0.000001 cubic metres become 1000 cubic millimetres for a metric
// template.
double CsFilletBeadVolume(int32_t units, double cubicMetres) {
  if (units == 0) return mvuConvertVolume(2, 3, cubicMetres);
  if (units == 1) return mvuConvertVolume(2, 0, cubicMetres);
  return cubicMetres;
}

// Only a sub-assembly carries an exclusion flag: an excluded part never becomes a component wrapper.
bool CsIsExcludedComponent(ModelInterface& component) {
  auto* assembly = component.AsAssembly();
  return assembly && assembly->GetExclusionFlag();
}

// A part left out of costing (from its row in the costing tree, or skipped in a cost-all run) adds nothing to
// the assembly's total, so its price is no row of the report either.
bool CsIsLeftOutPart(PartInterface& part) { return CsIsExcludedComponent(part) || part.GetInstanceMark(); }

// A part of an assembly costed by sub-assemblies is costed inside its sub-assembly when no instance of it
// sits at the assembly's top level.
bool CsIsCostedInSubassembly(AssemblyConfigInterface& configuration, ModelInterface& part) {
  return configuration.GetTopLevelPartInstanceCount(&part) == 0;
}

// The text GetName gives serves as the part's identity in the lists: CollectExcludedPartNames
// compares it, and CollectTopTenParts splits it into name and configuration.
CString CsComponentKey(ModelInterface& component) {
  CString key;
  component.GetName(key);
  return key;
}

// The cost of one instance: at the part's current configuration, or the part's own cost for a purchased
// part and a part without configuration.
double CsPartUnitCost(ModelInterface& part) {
  // While a PartCostMemo is current on this thread, a part's cost is read once and then reused, so
  // a change of cost during that time is not seen. Without one, each call asks the part again. The
  // memo is keyed by address, so a part must not be replaced while it is in use.
  PartCostMemo* memo = PartCostMemo::Current();
  if (memo) {
    const auto known = memo->costs.find(&part);
    if (known != memo->costs.end()) return known->second;
  }
  ConfigInterface* current = part.GetConfiguration(-1);
  // Costing mode 1 is a purchased part: it passes -1 for the configuration even if it has one,
  // just as a part without a configuration does.
  const double cost = part.GetCost(current && part.GetCostingMode() != 1 ? current->GetId() : -1, false);
  if (memo) memo->costs.emplace(&part, cost);
  return cost;
}

// One pointer per thread, so a memo does not serve its costs to another thread.
thread_local PartCostMemo* g_partCostMemo = nullptr;

}  // namespace

// Installs itself and remembers the memo it replaces, which the destructor puts back. Memos on one
// thread therefore have to end in the reverse order of their creation, as local variables do. An
// inner memo does not fall back on the outer one, since CsPartUnitCost asks only the current memo.
PartCostMemo::PartCostMemo() : m_outer(g_partCostMemo) { g_partCostMemo = this; }
PartCostMemo::~PartCostMemo() { g_partCostMemo = m_outer; }
PartCostMemo* PartCostMemo::Current() { return g_partCostMemo; }

// ---- a part configuration ----

double WeldBeadCost(const WeldOperationInterface& bead) {
  // A user cost of 0 counts as entered and makes the bead free, while -1 falls through to the
  // calculated cost.
  return bead.GetUserCost() > -1.0 ? bead.GetUserCost() : bead.GetCost();
}

// Splits the bodies by kind into three lists and appends to them. Excluded bodies are left to
// CollectNoCostBodyNames and structural members to CollectStructuralMemberRows, so a body gets at
// most one row.
void CollectBodyCostRows(ConfigInterface& configuration, std::vector<BaselineBodyItem>& machined,
                         std::vector<BaselineBodyItem>& sheetMetal, std::vector<BaselineBodyItem>& custom) {
  for (BodyInterface* body : configuration.GetBodies()) {
    if (!body || body->IsExcluded()) continue;
    BaselineBodyItem row;
    row.name = body->GetDisplayName();
    row.secondText = body->GetCostingKindText();
    // A stand-in's figure is no figure of the body's.
    row.totalCost = IsNotCosted(*body) ? kNotCostedRowFigure : body->GetTotalCost(false, nullptr);
    row.templatePath = body->GetTemplatePath();
    int32_t kind = body->GetBodyType();
    CString method = u"Sheetmetal";
    // A machined body shaped as sheet metal is listed with the sheet-metal bodies.
    if (kind == kCsMachiningKind && body->GetBodyCategory() == 0) {
      method = u"Machining";
      kind = kCsSheetMetalKind;
    }
    row.kind = kind;
    switch (kind) {
      case kCsSheetMetalKind:
        row.processText = method;
        sheetMetal.push_back(row);
        break;
      case kCsCustomCostKind:
        row.processText = u"Machining";
        // The first test that holds gives the text, so a body with both a cost per volume and a
        // custom cost is shown as the former. The dashes mean that none of the three applies.
        if (body->HasCustomCostPerVolume()) row.costMethodText = u"Custom Cost per Volume Removed";
        else if (body->HasCustomRemovalOperation()) row.costMethodText = u"Custom Removal Operation";
        else if (body->HasCustomCost()) row.costMethodText = u"Custom cost";
        else row.costMethodText = u"---";
        custom.push_back(row);
        break;
      case kCsMachiningKind:
      case -1:
        row.processText = u"Machining";
        machined.push_back(row);
        break;
      case kCsPlasticKind:
        row.processText = u"Plastic";
        machined.push_back(row);
        break;
      case kCsCastingKind:
        row.processText = u"Casting";
        machined.push_back(row);
        break;
      case kCsPrintedKind:
        row.processText = u"3D Printing";
        machined.push_back(row);
        break;
      default:  // weldment bodies are listed as structural members
        break;
    }
  }
}

// A member whose body keeps no structural data gets an empty profile, not the previous member's.
void CollectStructuralMemberRows(ConfigInterface& configuration, std::vector<BaselineMemberItem>& rows) {
  bool decimalComma = false;
  if (std::unique_ptr<WeldmentTemplateInfo> info = CsTemplateInfoOf(configuration)) decimalComma = info->delimiter == 1;
  for (BodyInterface* body : configuration.GetBodies()) {
    // Takes the weldment bodies that CollectBodyCostRows passes over, under the same exclusion
    // rule.
    if (!body || body->IsExcluded() || body->GetBodyType() != kCsWeldmentKind) continue;
    BaselineMemberItem row;
    row.texts[0] = body->GetDisplayName();
    row.texts[2] = body->GetCostingKindText();
    row.texts[3] = u"Structural Member";
    row.count = body->GetBodyCount();
    // The row shows the cost of all pieces: a count of 4 at 12.50 gives 50.00. The not-costed
    // figure is not multiplied, so it stays recognisable.
    row.firstValue = IsNotCosted(*body) ? kNotCostedRowFigure : row.count * body->GetTotalCost(false, nullptr);
    row.lastText = body->GetTemplatePath();
    if (auto* general = dynamic_cast<GeneralBodyInterface*>(body)) {
      StockInfo record;
      CString standard, type, size;
      general->GetStructuralData(record, standard, type, size);
      // The profile the member is priced by; the model's own while none was matched.
      if (!record.standard.IsEmpty()) {
        standard = record.standard;
        type = record.type;
        size = record.size;
      }
      // Cost methods 1 and 2 replace the costing text; with any other the body's own text stays.
      // Only method 2 fills the stock length.
      if (record.costMethod == 1) {
        row.texts[2] = u"Per length";
      } else if (record.costMethod == 2) {
        row.texts[2] = u"Per Stock Length";
        // The number while the member knows it; else its text, read as the member reads it.
        row.secondValue = record.stockLength > 0.0 ? record.stockLength
                                                   : ReadStockLengthText(record.stockLengthText, GetUnitSystem().get());
      }
      // Comes after the size has been chosen, so that it works on either source: 40x2.5 becomes
      // 40x2,5. Only this text changes, not the stored record.
      if (decimalComma) size.Replace(u'.', u',');
      row.texts[1] = standard + u"-" + type + u"-" + size;
    }
    rows.push_back(row);
  }
}

// Takes excluded bodies of any type, since they have no row in the cost lists.
void CollectNoCostBodyNames(ConfigInterface& configuration, std::vector<CString>& names) {
  for (BodyInterface* body : configuration.GetBodies())
    if (body && body->IsExcluded()) names.push_back(body->GetDisplayName());
}

void CollectWeldBeadRows(ConfigInterface& configuration, std::vector<BaselineWeldBeadItem>& weldBeads,
                         std::vector<BaselineWeldBeadItem>& filletBeads) {
  // -1 matches neither unit system, so without template info the amounts remain in the host's
  // units.
  int32_t units = -1;
  if (std::unique_ptr<WeldmentTemplateInfo> info = CsTemplateInfoOf(configuration)) units = info->units;
  for (WeldFeatureInterface* feature : configuration.GetWeldFeatures()) {
    if (!feature) continue;
    const int32_t kind = feature->GetKind();
    // Kind 0 features hold beads measured by length, kind 1 features beads measured by volume.
    // Other kinds have no list here and are skipped.
    if (kind != 0 && kind != 1) continue;
    for (WeldOperationInterface* bead : feature->GetOperations()) {
      if (!bead) continue;
      BaselineWeldBeadItem row;
      row.name = bead->GetName();
      row.kindText = kind == 0 ? u"Weld Bead" : u"Fillet Bead";
      const double quantity = bead->GetQuantity();
      row.amount = kind == 0 ? CsWeldBeadLength(units, quantity) : CsFilletBeadVolume(units, quantity);
      row.cost = WeldBeadCost(*bead);
      (kind == 0 ? weldBeads : filletBeads).push_back(row);
    }
  }
}

void AppendSetupCostRows(const std::list<mvcSetupCostInterface*>& setups, std::vector<BaselineValueItem>& rows) {
  for (mvcSetupCostInterface* setup : setups)
    if (setup) rows.push_back(BaselineValueItem{setup->GetName(), setup->GetCost(), 0.0});
}

void GetConfigurationSetups(ConfigInterface& configuration, std::list<mvcSetupCostInterface*>& setups) {
  // Each splice moves the entries out and leaves this list empty, so the next getter starts afresh
  // and no setup of the previous one is added again. The order of the three calls is the order of
  // the report's rows.
  SetupCostList part;
  configuration.GetTemplateSetups(part);
  setups.splice(setups.end(), part);
  configuration.GetTemplateDefinedSetups(part);
  setups.splice(setups.end(), part);
  configuration.GetLocalSetups(part);
  setups.splice(setups.end(), part);
}

void CollectSetupCostRows(ConfigInterface& configuration, std::vector<BaselineValueItem>& rows) {
  SetupCostList setups;
  GetConfigurationSetups(configuration, setups);
  AppendSetupCostRows(setups, rows);
  // The first batch is already in rows. Whatever stayed in the list would be appended a second
  // time together with the custom operation setups.
  setups.clear();
  configuration.CollectCustomOperationSetups(setups);
  AppendSetupCostRows(setups, rows);
}

// ---- an assembly configuration ----

namespace {

void CsCollectSubassemblyLevel(AssemblyConfigInterface& parent, bool nested, int depth,
                             std::vector<ComponentCostRow>& calculated, std::vector<ComponentCostRow>& purchased,
                             std::vector<ComponentCostRow>& excluded);

// The row of one sub-assembly; true when it was listed as purchased.
bool CsAddNestedSubassemblyRow(AssemblyConfigInterface& parent, AssemblyInterface& subassembly,
                             std::vector<ComponentCostRow>& calculated, std::vector<ComponentCostRow>& purchased,
                             std::vector<ComponentCostRow>& excluded) {
  ComponentCostRow row;
  row.name = subassembly.GetComponentName();
  row.kind = -1;
  row.processText = u"Machining";
  const int32_t mode = subassembly.GetCostingMode();
  AssemblyConfigInterface* current = subassembly.GetCurrentConfiguration();
  if (current) row.templateName = BaselineTemplateName(current->GetCostingTemplatePath());
  row.unitCost = subassembly.GetCost(current ? current->GetConfigurationId() : -1, false);
  // The count is asked of the direct parent and not multiplied down the tree: with 2 of A in the
  // top assembly and 3 of B in each A, the row of B multiplies its unit cost by 3, not by 6.
  row.instanceCount = parent.GetSubAssemblyInstanceCount(&subassembly);
  row.totalCost = row.instanceCount * row.unitCost;
  // Exclusion is tested before the mode, so an excluded sub-assembly is listed here even when
  // purchased, with its mode kept in lastValue. A sub-assembly that is not excluded and has a mode
  // other than 0 or 1 gets no row.
  if (CsIsExcludedComponent(subassembly)) {
    row.group = 2;
    row.lastValue = mode;
    excluded.push_back(row);
  } else if (mode == 0) {
    calculated.push_back(row);
  } else if (mode == 1) {
    row.group = 1;
    row.lastValue = 1;
    purchased.push_back(row);
    return true;
  }
  return false;
}

// Walks depth first: the row of a sub-assembly is followed by the rows of what lies below it,
// before its next sibling.
void CsCollectSubassemblyLevel(AssemblyConfigInterface& parent, bool nested, int depth,
                             std::vector<ComponentCostRow>& calculated, std::vector<ComponentCostRow>& purchased,
                             std::vector<ComponentCostRow>& excluded) {
  // Depths 0 to 64 are walked; without this stop, a model that contains itself would recurse
  // without end.
  if (depth > kCsMaxNestingDepth) return;
  const SubAssemblyList subassemblies = parent.GetSubAssemblies();
  for (AssemblyInterface* subassembly : subassemblies) {
    if (!subassembly) continue;
    const bool listedAsPurchased = CsAddNestedSubassemblyRow(parent, *subassembly, calculated, purchased, excluded);
    // A purchased sub-assembly is priced as a whole, so the walk does not list the sub-assemblies
    // inside it.
    if (!nested || listedAsPurchased) continue;
    if (AssemblyConfigInterface* below = subassembly->GetCurrentConfiguration())
      CsCollectSubassemblyLevel(*below, nested, depth + 1, calculated, purchased, excluded);
  }
}

}  // namespace

void CollectNestedSubassemblyRows(AssemblyConfigInterface& parent, AssemblyInterface& subassembly, bool nested,
                                  std::vector<ComponentCostRow>& calculated, std::vector<ComponentCostRow>& purchased,
                                  std::vector<ComponentCostRow>& excluded) {
  const bool listedAsPurchased = CsAddNestedSubassemblyRow(parent, subassembly, calculated, purchased, excluded);
  if (!nested || listedAsPurchased) return;
  // The sub-assembly passed in was itself the first level, so the walk below it starts at depth 1.
  // Without a current configuration there is nothing to walk.
  if (AssemblyConfigInterface* below = subassembly.GetCurrentConfiguration())
    CsCollectSubassemblyLevel(*below, nested, 1, calculated, purchased, excluded);
}

void CollectSubassemblyRows(AssemblyConfigInterface& configuration, std::vector<ComponentCostRow>& calculated,
                            std::vector<ComponentCostRow>& purchased, std::vector<ComponentCostRow>& excluded) {
  AssemblyInterface* assembly = configuration.GetOwnerAssembly();
  // Sub-assembly rows exist only for an assembly rolled up by level; for any other the lists stay
  // as they were.
  if (!assembly || !assembly->IsRollUpByLevel()) return;
  // GetRecordSwitch1 decides how far the walk goes: when it is false, only the direct
  // sub-assemblies get rows.
  CsCollectSubassemblyLevel(configuration, assembly->GetRecordSwitch1(), 0, calculated, purchased, excluded);
}

// Sorts the given parts by costing mode: mode 1 goes to purchased or partshelf, the rest to
// calculated. Parts left out of costing get no row, nor do parts costed inside a sub-assembly,
// whose cost is already in that sub-assembly's row.
void CollectPartComponentRows(AssemblyConfigInterface& configuration, const ComponentDocumentList& components,
                              std::vector<ComponentCostRow>& calculated, std::vector<ComponentCostRow>& purchased,
                              std::vector<ComponentCostRow>& partshelf) {
  AssemblyInterface* assembly = configuration.GetOwnerAssembly();
  if (!assembly) return;
  const bool bySubassembly = assembly->IsRollUpByLevel();
  const bool processesPartshelf = assembly->GetProjectValue() != 0;
  for (ModelInterface* component : components) {
    auto* part = PartWrapperOf(component);
    if (!part || CsIsLeftOutPart(*part)) continue;
    if (bySubassembly && CsIsCostedInSubassembly(configuration, *part)) continue;
    ComponentCostRow row;
    row.name = CsComponentKey(*part);
    row.kind = -1;
    row.processText = u"SheetMetal";
    const int32_t mode = part->GetCostingMode();
    if (mode == 1) {
      row.unitCost = CsPartUnitCost(*part);
      row.instanceCount = configuration.GetInstanceCount(part);
      row.totalCost = row.instanceCount * row.unitCost;
      // A purchased part shows the template of the assembly configuration, while a calculated one
      // shows its own configuration's or body's.
      row.templateName = BaselineTemplateName(configuration.GetCostingTemplatePath());
      row.processText = CString();
      row.lastValue = 1;
      // IsPartOverride separates the partshelf parts from the other purchased ones. When
      // GetProjectValue is 0, such a part goes into neither list.
      if (!part->IsPartOverride()) {
        row.group = 1;
        purchased.push_back(row);
      } else if (processesPartshelf) {
        row.group = 2;
        partshelf.push_back(row);
      }
      continue;
    }
    ConfigInterface* current = part->GetConfiguration(-1);
    // A part in another mode, or without a current configuration, skips this block but is still
    // added to calculated below, with its name and no figures filled in here.
    if ((mode == 0 || mode == 2) && current) {
      row.unitCost = CsPartUnitCost(*part);
      row.instanceCount = configuration.GetInstanceCount(part);
      row.totalCost = row.instanceCount * row.unitCost;
      row.notCosted = ShowsAsNotCosted(current, row.unitCost);
      // Single bodies are named only where the row still shows a price; a row marked as not costed
      // as a whole needs no such list.
      if (!row.notCosted) row.notCostedBodies = NotCostedBodyNames(current);
      // A multibody part shows its configuration's template. A single-body part shows that of its
      // first body, and only there does the row get a body type in place of -1.
      if (!part->IsSingleBody()) {
        row.templateName = BaselineTemplateName(current->GetTemplatePath());
      } else if (!current->GetBodies().empty() && current->GetBodies().front()) {
        BodyInterface* body = current->GetBodies().front();
        row.kind = body->GetBodyType();
        row.templateName = BaselineTemplateName(body->GetTemplatePath());
        // The same relabelling as in CollectBodyCostRows: type 1 with category 0 is shown as kind
        // 0 with the text Machining.
        if (row.kind == kCsMachiningKind && body->GetBodyCategory() == 0) {
          row.processText = u"Machining";
          row.kind = kCsSheetMetalKind;
        }
      }
    }
    row.group = 0;
    row.lastValue = mode == 0 ? 0 : mode;
    calculated.push_back(row);
  }
}

void CollectPartComponentRowsOfConfiguration(AssemblyConfigInterface& configuration,
                                             std::vector<ComponentCostRow>& calculated,
                                             std::vector<ComponentCostRow>& purchased,
                                             std::vector<ComponentCostRow>& partshelf) {
  const ComponentDocumentList components = configuration.GetDistinctParts();
  CollectPartComponentRows(configuration, components, calculated, purchased, partshelf);
}

void CollectExcludedPartNames(AssemblyConfigInterface& configuration, std::vector<CString>& names) {
  AssemblyInterface* assembly = configuration.GetOwnerAssembly();
  if (!assembly) return;
  for (const CString& name : assembly->GetExcludedPartNames()) names.push_back(name);
  for (ModelInterface* component : configuration.GetDistinctParts()) {
    auto* part = PartWrapperOf(component);
    if (!part || !part->GetInstanceMark()) continue;
    const CString key = CsComponentKey(*part);
    // A part can be both excluded by name and marked as skipped; the search keeps it from being
    // listed twice. It also covers names the caller already had in the list.
    if (std::find(names.begin(), names.end(), key) == names.end()) names.push_back(key);
  }
}

// Gives false unless both are parts. The costs come from CsPartUnitCost, so sorting with it reads
// them at each comparison unless a PartCostMemo is current, which also keeps them fixed during the
// sort.
bool IsCostlierComponent(ModelInterface* a, ModelInterface* b) {
  if (!PartWrapperOf(a) || !PartWrapperOf(b)) return false;
  return CsPartUnitCost(*a) > CsPartUnitCost(*b);
}

void CollectTopTenParts(AssemblyConfigInterface& configuration, std::vector<TopPartRow>& rows) {
  AssemblyInterface* assembly = configuration.GetOwnerAssembly();
  // The limit of ten counts rows the caller already has: with 4 in the list, at most 6 are added.
  if (!assembly || rows.size() >= 10) return;
  const bool processesPartshelf = assembly->GetProjectValue() != 0;
  const bool bySubassembly = assembly->IsRollUpByLevel();
  // Only parts are ranked, each by the cost read once: comparing live costs would read every part's cost
  // over and over, and a cost that changed mid-sort could break the ordering. Equal costs keep the
  // component order; a cost that is no number ranks last.
  struct Ranked {
    PartInterface* part;
    double rank;
    double cost;
    size_t order;
  };
  const ComponentDocumentList& components = configuration.GetDistinctParts();
  std::vector<Ranked> ranked;
  ranked.reserve(components.size());
  for (ModelInterface* component : components) {
    auto* part = PartWrapperOf(component);
    if (!part) continue;
    const double cost = CsPartUnitCost(*part);
    // The rank is kept apart from the cost because a NaN compares false with everything and would
    // leave the sort without a consistent order. The order field is the part's position before
    // sorting, which settles ties.
    ranked.push_back({part, std::isnan(cost) ? -std::numeric_limits<double>::infinity() : cost, cost, ranked.size()});
  }
  const auto costlier = [](const Ranked& a, const Ranked& b) {
    return a.rank > b.rank || (a.rank == b.rank && a.order < b.order);
  };
  // The ten first are enough unless the filters below pass over some: then the rest is sorted too.
  size_t sorted = std::min<size_t>(ranked.size(), 10);
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(sorted), ranked.end(), costlier);

  for (size_t index = 0; index < ranked.size(); ++index) {
    // With 25 parts the first 10 are in order at the start. If the filters pass over 2 of them,
    // index reaches 10 with 8 rows added, and positions 10 to 24 are sorted then. This happens at
    // most once, since sorted becomes 25, which index does not reach.
    if (index == sorted) {
      std::sort(ranked.begin() + static_cast<std::ptrdiff_t>(sorted), ranked.end(), costlier);
      sorted = ranked.size();
    }
    const Ranked& entry = ranked[index];
    PartInterface& part = *entry.part;
    // The next three tests follow the filters of CollectPartComponentRows, so a part ranked here
    // is not missing from the component lists.
    if (CsIsLeftOutPart(part)) continue;
    if (!processesPartshelf && part.IsPartOverride()) continue;
    if (bySubassembly && CsIsCostedInSubassembly(configuration, part)) continue;
    ConfigInterface* current = part.GetConfiguration(-1);
    // A part a body of which could not be costed has no cost to rank; its 0.00 here would read as a price.
    if (part.GetCostingMode() != 1 && ShowsAsNotCosted(current, entry.cost)) continue;
    TopPartRow row;
    // The key is "name [configuration]".
    CString key = CsComponentKey(part);
    key.Remove(u']');
    // Bracket [Default] has lost its closing bracket by now, and the opening one is found at 8.
    // The configuration is the text from 9, Default, and the part name is the first 7 characters,
    // Bracket, without the space. The max guards a key that begins with the bracket.
    const int open = key.ReverseFind(u'[');
    if (open >= 0) {
      row.configurationName = key.Mid(open + 1);
      row.partName = key.Left(std::max(open - 1, 0));
    }
    row.cost = entry.cost;
    if (part.GetCostingMode() != 1) row.notCostedBodies = NotCostedBodyNames(current);
    // The split into material, manufacturing and mould cost comes from the configuration, so a
    // purchased part or one with a custom cost shows its total alone.
    if (current && part.GetCostingMode() != 1 && !part.HasCustomCost()) {
      row.materialCost = current->GetMaterialCost();
      row.manufacturingCost = current->GetManufacturingCost();
      row.moldCost = current->GetMoldCost();
    }
    rows.push_back(row);
    if (rows.size() >= 10) return;
  }
}

}  // namespace Weldment
