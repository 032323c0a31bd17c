// What an assembly configuration costs: the purchased prices of its components refreshed, its own
// operations, its parts counted by instance and its sub-assemblies rolled up (each recomputed for this
// assembly flat, by level or as a component), its markup, the component totals by kind, the stock weight,
// and the what-if total at another quantity.
#include "AssemblyConfigurationData.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "AssemblyDoc.h"
#include "AssemblyFeatureInterface.h"
#include "ConfigInterface.h"
#include "CustomOperationInterface.h"
#include "CustomSetupCost.h"
#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "PartInterface.h"
#include "TemplateErrorException.h"
#include "WeldFeatureInterface.h"
#include "WeldFeatureSetup.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"
#include "WrapperPrefetch.h"
#include "mvcSetupCostInterface.h"
#include "mvuDateTimeHelpers.h"

namespace Weldment {

namespace {

AssemblyInterface* AccCurrentAssembly() {
  WeldmentPrj* project = PeekWeldmentPrj();
  return project ? project->GetAssembly(false) : nullptr;
}

AssemblyConfigurationData* AccConfigurationOf(AssemblyInterface* assembly) {
  return assembly ? dynamic_cast<AssemblyConfigurationData*>(assembly->GetCurrentConfiguration()) : nullptr;
}

// The costing configuration of a part, taken from the wrapper the current assembly answers for it.
ConfigInterface* AccPartConfiguration(AssemblyInterface* current, ModelInterface* part) {
  ModelInterface* resolved = current ? current->ResolvePartWrapper(part) : nullptr;
  if (resolved) return resolved->GetConfiguration(-1);
  return part ? part->GetConfiguration(-1) : nullptr;
}

bool AccIsPartshelf(PartInterface* part) { return part && part->IsPartOverride(); }

bool AccIsPartshelf(ModelInterface* component) { return AccIsPartshelf(component ? component->AsPart() : nullptr); }

// 1 without a current assembly: Partshelf parts are then counted.
uint32_t AccPartshelfSwitch() {
  AssemblyInterface* current = AccCurrentAssembly();
  return current ? current->GetProjectValue() : 1u;
}

// The part's cost property under the first of the names it has; -1 without one.
double AccPropertyCost(PartInterface* part, const std::vector<CString>& names) {
  double value = -1.0;
  part->ReadCostFromProperties(names, &value);
  return value;
}

}  // namespace

// ---- purchased prices ----

double AssemblyConfigurationData::PropertyCostOf(ModelInterface* component) {
  if (!component) return -1.0;
  if (PartInterface* part = component->AsPart()) return PartPropertyCostOf(part);
  std::vector<CString> read;
  if (!m_refreshPropertyNames) read = GetCostPropertyNames();
  const std::vector<CString>& names = m_refreshPropertyNames ? *m_refreshPropertyNames : read;
  // A sub-assembly's properties are read straight from its component's document.
  CComPtr<Morvhost::IComponent> host;
  host.Attach(component->GetHostComponent());
  double value = -1.0;
  if (host) GetCustomPropertyNumber(host, names, value);
  return value;
}

double AssemblyConfigurationData::PartPropertyCostOf(PartInterface* part) {
  if (m_refreshPropertyNames) return AccPropertyCost(part, *m_refreshPropertyNames);
  return AccPropertyCost(part, GetCostPropertyNames());
}

const AssemblyConfigurationData::PurchasedPriceTable& AssemblyConfigurationData::ReadPurchasedPrices() {
  PurchasedPriceTable& table = m_keptPrices;
  AssemblyConfigurationData* configuration = AccConfigurationOf(AccCurrentAssembly());
  std::shared_ptr<WeldmentTemplateInterface> multibody = configuration ? configuration->m_costingTemplate : nullptr;
  if (!multibody) {
    m_keptPricesSource.reset();
    table = PurchasedPriceTable();
    table.missing = configuration ? -1.0 : 0.0;
    return table;
  }
  try {
    const TemplateContentStamp stamp = multibody->GetContentStamp();
    if (m_keptPricesSource.lock() == multibody && stamp == m_keptPricesStamp) return table;
    m_keptPricesSource.reset();
    table = PurchasedPriceTable();
    table.missing = -1.0;
    WeldmentReader<PurchasedComponentInfo> rows = multibody->GetPurchasedComponents();
    PurchasedComponentInfo row;
    while (rows && rows->ReadNext(row)) {
      ++m_purchasedRowsRead;
      CString key = row.component_name + u" [" + row.config_name + u"]";
      // The first row of a key gives its price; keys that differ only in case are one key.
      table.prices.try_emplace(std::u16string(key.view()), row.cost);
    }
    m_keptPricesSource = multibody;
    m_keptPricesStamp = stamp;
  } catch (const TemplateErrorException&) {
    // Not kept: the next refresh tries again.
    m_keptPricesSource.reset();
    table.prices.clear();
    table.missing = -1.0;
  }
  table.ready = !table.prices.empty();
  return table;
}

double AssemblyConfigurationData::LookUpListedPrice(const PurchasedPriceTable& table, ModelInterface* component) {
  std::u16string_view key;
  if (component) key = component->GetName(m_keyScratch).view();
  auto it = table.prices.find(key);
  return it == table.prices.end() ? 0.0 : it->second;
}

double AssemblyConfigurationData::PurchasedTableCostOf(ModelInterface* component) {
  if (m_refreshPrices) return LookUpPurchasedPrice(*m_refreshPrices, component);
  return LookUpPurchasedPrice(ReadPurchasedPrices(), component);
}

void AssemblyConfigurationData::RefreshPartComponentCosts() {
  AssemblyInterface* current = AccCurrentAssembly();
  if (!current) return;
  const PurchasedPriceTable& prices = ReadPurchasedPrices();
  const std::vector<CString> propertyNames = GetCostPropertyNames();
  m_refreshPrices = &prices;
  m_refreshPropertyNames = &propertyNames;
  struct Done {
    AssemblyConfigurationData& data;
    ~Done() {
      data.m_refreshPrices = nullptr;
      data.m_refreshPropertyNames = nullptr;
    }
  } done{*this};
  // The pass reads the names and prices it holds; the members point at them for whatever the wrappers call.
  // Nothing in the pass changes which configuration the current assembly resolves parts in.
  auto* resolver = dynamic_cast<AssemblyDoc*>(current);
  AssemblyConfigInterface* resolving = resolver ? resolver->PartResolvingConfiguration() : nullptr;
  auto resolve = [&](ModelInterface* part) {
    return resolver ? resolver->ResolvePartWrapperIn(resolving, part) : current->ResolvePartWrapper(part);
  };
  ForEachWrapperFetchingAhead(m_partComponents, [&](ModelInterface* component) {
    PartInterface* part = component ? component->AsPart() : nullptr;
    if (!part) return;
    if (!part->GetCurrentConfiguration()) {
      ModelInterface* resolved = resolve(part);
      if (PartInterface* representative = resolved ? resolved->AsPart() : nullptr) part = representative;
    }
    int32_t source = -1;
    double value = part->GetCustomCost(&source);
    int32_t chosen = AssemblyCostEntered;
    if (!(value > 0 && (source == 4 || source == -1))) {
      value = AccPropertyCost(part, propertyNames);
      chosen = AssemblyCostProperty;
      if (!(value > 0)) {
        value = LookUpPurchasedPrice(prices, part);
        chosen = AssemblyCostPurchasedTable;
      }
      if (!(value > 0)) {
        part->SetCustomCost(0.0, AssemblyCostEntered);
        if (part->IsPartOverride()) return;
        if (part->GetCostingMode() == 1) part->SetCostingMode(part->IsDataSaved() ? 2 : 0);
        return;
      }
    }
    ModelInterface* representative = resolve(part);
    if (!representative || representative == part) {
      if (part->GetCostingMode() == 0 && !part->HasConfigurationCost()) part->SetCostingMode(1);
    } else {
      part->SetCostingMode(representative->GetCostingMode());
    }
    if (chosen == AssemblyCostEntered) {
      part->SetCustomCost(AccPropertyCost(part, propertyNames), AssemblyCostProperty);
      part->SetCustomCost(LookUpPurchasedPrice(prices, part), AssemblyCostPurchasedTable);
    }
    part->SetCustomCost(value, chosen);
  });
}

void AssemblyConfigurationData::RefreshSubAssemblyComponentCosts() {
  if (m_subAssemblyComponents.empty()) return;
  const PurchasedPriceTable& prices = ReadPurchasedPrices();
  const std::vector<CString> propertyNames = GetCostPropertyNames();
  m_refreshPrices = &prices;
  m_refreshPropertyNames = &propertyNames;
  struct Done {
    AssemblyConfigurationData& data;
    ~Done() {
      data.m_refreshPrices = nullptr;
      data.m_refreshPropertyNames = nullptr;
    }
  } done{*this};
  for (AssemblyInterface* sub : m_subAssemblyComponents) {
    if (!sub) continue;
    double value = sub->GetComponentCost(AssemblyCostEntered);
    int32_t chosen = AssemblyCostEntered;
    if (!(value > 0)) {
      value = PropertyCostOf(sub);
      chosen = AssemblyCostProperty;
      if (!(value > 0)) {
        value = PurchasedTableCostOf(sub);
        chosen = AssemblyCostPurchasedTable;
      }
      if (!(value > 0)) {
        const bool saved = sub->IsSaved();
        sub->SetComponentCost(0.0, AssemblyCostPurchasedTable);
        sub->SetCostingMode(saved ? 2 : 0);
        sub->SetAssemblyOptionOnComponents(sub, false);
        continue;
      }
    }
    if (sub->GetCostingMode() == 0 && !sub->HasConfigurationCost()) sub->SetCostingMode(1);
    if (chosen == AssemblyCostEntered) {
      sub->SetPropertyCost(PropertyCostOf(sub));
      sub->SetPurchasedTableCost(PurchasedTableCostOf(sub));
    }
    sub->SetComponentCost(value, chosen);
  }
}

// ---- operations ----

void AssemblyConfigurationData::RefreshOperations(bool, bool) {
  if (m_ownerDocument) m_ownerDocument->RefreshHostDocument(nullptr);
  for (WeldFeatureInterface* feature : m_weldFeatures) {
    if (feature) feature->Calculate();
  }
  for (CustomOperationInterface* operation : m_customOperations) {
    if (operation) operation->UpdateSetupCosts();
  }
  RefreshPartComponentCosts();
  RefreshSubAssemblyComponentCosts();
}

void AssemblyConfigurationData::RefreshOperationsRecursively(int32_t operations, int32_t setups) {
  RefreshOperations(operations != 0, setups != 0);
  for (AssemblyInterface* sub : m_subAssemblyComponents) {
    if (AssemblyConfigurationData* configuration = AccConfigurationOf(sub))
      configuration->RefreshOperationsRecursively(operations, setups);
  }
}

double AssemblyConfigurationData::CustomOperationSetupsCost() const {
  double sum = 0.0;
  for (CustomOperationInterface* operation : m_customOperations) {
    if (!operation) continue;
    for (mvcSetupCostInterface* setup : operation->GetSetupCosts()) {
      if (setup) sum += setup->GetCost();
    }
  }
  return sum;
}

// ---- the roll-up ----

void AssemblyConfigurationData::ZeroRollUp() {
  m_totalCost = m_materialCost = m_manufacturingCost = m_markUpCost = m_operationsCost = 0.0;
  m_enteredUnitCostsSum = m_overriddenTotalsSum = m_bodyValueSum = 0.0;
}

void AssemblyConfigurationData::FormShareSum() {
  m_totalCost += m_manufacturingCost + m_materialCost + m_markUpCost + m_operationsCost + m_enteredUnitCostsSum +
                 m_overriddenTotalsSum;
}

bool AssemblyConfigurationData::TakePurchasedTotal(AssemblyInterface* document) {
  if (!document || document->GetCostingMode() != 1) return false;
  const double property = document->GetComponentCost(AssemblyCostProperty);
  const double table = document->GetComponentCost(AssemblyCostPurchasedTable);
  if (HasEnteredCost()) m_totalCost = m_enteredCost;
  else if (property > 0) m_totalCost = property;
  else if (table > 0) m_totalCost = table;
  else return false;
  return true;
}

void AssemblyConfigurationData::AddConfigurationShares(ConfigInterface* configuration) {
  AddShares(ReadShares(configuration));
}

AssemblyConfigurationData::ConfigurationShares AssemblyConfigurationData::ReadShares(ConfigInterface* configuration) {
  ConfigurationShares shares;
  shares.material = configuration->GetMaterialCost();
  shares.manufacturing = configuration->GetManufacturingCost();
  shares.markUp = configuration->GetMarkUpCost();
  shares.operations = configuration->GetOperationsCost();
  shares.entered = configuration->GetEnteredUnitCostsSum();
  shares.overridden = configuration->GetOverriddenTotalsSum();
  const double total = configuration->GetTotalCost(false, nullptr);
  // The shares alone miss what the part's total holds besides them (its setups, mold costs and its bodies'
  // own markups) and count its operations, which its total leaves out, once more: the difference goes to
  // the rest, so that the part counts in the assembly exactly what it costs.
  shares.rest = total - (shares.material + shares.manufacturing + shares.markUp + shares.operations +
                         shares.entered + shares.overridden);
  return shares;
}

AssemblyConfigurationData::PartFigures& AssemblyConfigurationData::ReadFigures(ConfigInterface* configuration,
                                                                               PassFigures* figures,
                                                                               PartFigures& single) {
  bool added = true;
  PartFigures* slot = &single;
  if (figures) std::tie(slot, added) = figures->TryAdd(configuration);
  else single = PartFigures();
  if (added) ReadFiguresInto(*slot, configuration);
  return *slot;
}

void AssemblyConfigurationData::ReadFiguresInto(PartFigures& read, ConfigInterface* configuration) {
  read.configuration = configuration;
  read.overridden = configuration->HasTotalCostOverride();
  if (read.overridden) read.totalOverride = configuration->GetTotalCostOverride();
  else read.shares = ReadShares(configuration);
}

void AssemblyConfigurationData::AddPurchasedPartCost(AssemblyInterface* current, ModelInterface* representative,
                                                     bool partshelf, uint32_t processPartshelf) {
  if (partshelf && processPartshelf == 0) return;
  ModelInterface* first = FindPartOf(representative);
  double cost = -1.0;
  if (!first) {
    cost = representative->GetCost(-1, false);
  } else if (!first->GetInstanceMark() && !partshelf) {
    if (ModelInterface* counted = current->ResolvePartWrapper(representative)) cost = counted->GetCost(-1, false);
  } else if (partshelf) {
    cost = representative->GetCost(-1, false);
  }
  if (cost > 0) m_totalCost += cost;
}

void AssemblyConfigurationData::AddMarkedRepresentativeCost(AssemblyInterface* current, ModelInterface* representative) {
  ModelInterface* found = FindPartOf(representative);
  PartInterface* first = found ? found->AsPart() : nullptr;
  if (!first || first->GetInstanceMark()) return;
  ConfigInterface* configuration = AccPartConfiguration(current, first);
  if (!configuration) return;
  if (configuration->HasTotalCostOverride()) m_totalCost += first->GetConfigurationCostValue();
  else AddConfigurationShares(configuration);
}

void AssemblyConfigurationData::AddPartCostsAndBodyValues() {
  if (!m_ownerDocument) return;
  AssemblyInterface* current = AccCurrentAssembly();
  const uint32_t processPartshelf = current ? current->GetProjectValue() : 0;
  // Nothing in the pass changes which configuration the current assembly resolves parts in. Nearly always
  // it is this one: its look-up memos are then read in place.
  auto* resolver = dynamic_cast<AssemblyDoc*>(current);
  AssemblyConfigInterface* resolving = resolver ? resolver->PartResolvingConfiguration() : nullptr;
  const bool resolvesHere = resolver && resolving == this;
  // The instances of a part share its configuration: its figures are read from it once in the pass (its
  // getters change nothing) and added for every instance as before. With no part met twice there is
  // nothing to keep them for: the table, filled afresh each pass, cost more than the reads it saved.
  // Likewise what a part found through a memo answered as a representative, with its figures (its part
  // wrapper's getters change nothing either): the other instances then ask only their own wrapper. The
  // figures by configuration serve the other ways to a configuration, and are made when one is taken.
  std::optional<PassFigures> kept;
  std::optional<PassRepresentatives> keptRepresentatives;
  if (m_partsRepeat) keptRepresentatives.emplace(m_distinctParts.size());
  PassRepresentatives* representatives = keptRepresentatives ? &*keptRepresentatives : nullptr;
  auto figures = [&]() -> PassFigures* {
    if (m_partsRepeat && !kept) kept.emplace(m_distinctParts.size());
    return kept ? &*kept : nullptr;
  };
  PartFigures single;
  // One pass: each wrapper's representative is resolved once for both its cost and its body values, and
  // the wrappers are walked once (their objects are scattered, so every walk of them is cache misses).
  // A wrapper's part interface is asked for once (AsPart changes nothing).
  ForEachWrapperFetchingAhead(m_partComponents, [&](ModelInterface* wrapper) {
    if (!wrapper || wrapper->GetInstanceMark()) return;
    PartInterface* wrapperPart = wrapper->AsPart();
    ModelInterface* representative = nullptr;
    PartFigures* added = nullptr;
    int32_t mode = 0;
    bool partshelf = false;
    if (current) {
      PartInterface* representativePart = nullptr;
      KeptRepresentative* known = nullptr;
      ModelInterface* found = nullptr;
      if (resolvesHere && wrapperPart) {
        // AssemblyDoc::ResolvePartWrapperIn(this, wrapper).
        found = FindPartOfPart(wrapper);
        if (representatives && found) known = representatives->Find(found);
        if (!known) {
          PartInterface* costed = AssemblyDoc::CostedPartOf(found);
          representative = costed ? found : wrapper;
          representativePart = costed ? costed : wrapperPart;
        }
      } else {
        representative = resolver ? resolver->ResolvePartWrapperIn(resolving, wrapper) : current->ResolvePartWrapper(wrapper);
        if (!representative) representative = wrapper;
        representativePart = representative->AsPart();
      }
      if (known) {
        representative = found;
        mode = known->mode;
        partshelf = known->partshelf;
        added = &known->figures;
      } else {
        mode = representative->GetCostingMode();
        partshelf = AccIsPartshelf(representativePart);
        // What the representative adds to the totals, given its costing mode and Partshelf mark; `added`,
        // the figures of its own configuration when that is what was added (its body values need them too).
        if (mode != 0 && mode != 2) {
          AddPurchasedPartCost(current, representative, partshelf, processPartshelf);
        } else if (representative->GetAssemblyMark()) {
          AddMarkedRepresentativeCost(current, representative);
        } else if (ConfigInterface* configuration = representative->GetConfiguration(-1)) {
          // The wrapper the current assembly answers for the representative is the representative itself.
          if (representatives && found && representative == found) {
            KeptRepresentative* keep = representatives->TryAdd(found).first;
            keep->mode = mode;
            keep->partshelf = partshelf;
            ReadFiguresInto(keep->figures, configuration);
            added = &keep->figures;
          } else {
            added = &FiguresOf(configuration, figures(), single);
          }
        }
      }
      // The total entered for the part configuration (the part wrapper's configuration cost value).
      if (added) {
        if (added->overridden) m_totalCost += added->totalOverride;
        else AddShares(added->shares);
      }
    }
    // A wrapper that is its own representative was read above, and only its configuration's getters ran
    // since when it added figures.
    if (!added || representative != wrapper) {
      partshelf = AccIsPartshelf(wrapperPart);
      if (!partshelf) mode = wrapper->GetCostingMode();
    }
    if (partshelf) return;
    if (mode != 0 && mode != 2) return;
    PartFigures* read = added;
    if (!read) {
      ConfigInterface* configuration = representative ? representative->GetConfiguration(-1) : AccPartConfiguration(current, wrapper);
      if (!configuration) return;
      read = &FiguresOf(configuration, figures(), single);
    }
    if (!read->bodyValueRead) {
      read->bodyValue = read->configuration->GetBodyValueSum();
      read->bodyValueRead = true;
    }
    m_bodyValueSum += read->bodyValue;
  });
}

void AssemblyConfigurationData::AddSubAssemblyCosts() {
  AssemblyInterface* current = AccCurrentAssembly();
  if (!current) return;
  const bool byLevel = current->IsRollUpByLevel();
  for (AssemblyInterface* sub : m_subAssemblyComponents) {
    AssemblyConfigurationData* data = AccConfigurationOf(sub);
    if (!data) continue;
    if (byLevel) {
      if (current->GetRecordSwitch1() || sub->IsRollUpByLevel()) data->ComputeCosts(true, true);
      else data->ComputeCostsAsComponent(sub, true, false);
    } else {
      data->ComputeCostsFlat();
    }
    // An excluded sub-assembly still counts when the assembly does not roll up by level.
    if (sub->GetInstanceMark() && byLevel) continue;
    m_materialCost += data->m_materialCost;
    m_manufacturingCost += data->m_manufacturingCost;
    m_markUpCost += data->GetMarkUpCost();
    m_enteredUnitCostsSum += data->m_enteredUnitCostsSum;
    m_overriddenTotalsSum += data->m_overriddenTotalsSum;
    m_totalCost += data->m_totalCost;
    m_bodyValueSum += data->m_bodyValueSum;
  }
}

void AssemblyConfigurationData::ComputeCosts(bool, bool) {
  if (TakePurchasedTotal(m_ownerDocument)) return;
  RefreshOperations(true, true);
  ZeroRollUp();
  m_manufacturingCost += GetWeldFeaturesCost();
  m_manufacturingCost += GetDistinctWeldSetupsCost();
  for (AssemblyFeatureInterface* feature : m_assemblyFeatures) {
    if (feature) m_manufacturingCost += feature->GetCost();
  }
  AddPartCostsAndBodyValues();
  m_totalCost += GetCustomOperationsCost(0);
  m_manufacturingCost += CustomOperationSetupsCost();
  FormShareSum();
  AddSubAssemblyCosts();
  if (m_markUpApplied && m_markUpType == 0) {
    m_markUpCost = GetMarkUpPercent() * m_totalCost;
    m_totalCost += m_markUpCost;
  }
}

void AssemblyConfigurationData::ComputeCostsFlat() {
  if (m_ownerDocument) m_ownerDocument->RefreshHostDocument(nullptr);
  RefreshPartComponentCosts();
  RefreshSubAssemblyComponentCosts();
  ZeroRollUp();
  AddPartCostsAndBodyValues();
  if (m_partComponents.empty()) m_manufacturingCost = m_markUpCost = 0.0;
  FormShareSum();
  AddSubAssemblyCosts();
}

void AssemblyConfigurationData::ComputeCostsAsComponent(AssemblyInterface* sub, bool addOwnOperations,
                                                        bool ignoreOverrides) {
  if (!ignoreOverrides && TakePurchasedTotal(m_ownerDocument)) return;
  ZeroRollUp();
  RefreshOperations(true, true);
  AddPartCostsAndBodyValues();
  if (m_partComponents.empty()) m_manufacturingCost = m_markUpCost = 0.0;
  FormShareSum();
  for (AssemblyInterface* nested : m_subAssemblyComponents) {
    AssemblyConfigurationData* data = AccConfigurationOf(nested);
    if (!data) continue;
    data->ComputeCostsAsComponent(nested, false, true);
    m_totalCost += data->m_totalCost;
    m_bodyValueSum += data->m_bodyValueSum;
  }
  if (addOwnOperations && sub) m_totalCost += sub->GetOperationsCost(0);
}

void AssemblyConfigurationData::Recalculate(int32_t flags) {
  if (!m_ownerDocument) return;
  m_ownerDocument->RecalculationStarted();
  ComputeCosts(true, true);
  if ((flags & 0xff) != 0) {
    if (auto* document = dynamic_cast<AssemblyDoc*>(m_ownerDocument)) m_lastShownTotal = document->GetShownTotal();
    m_lastRecalculatedTotal = m_totalCost;
  }
  AssemblyInterface* current = AccCurrentAssembly();
  if (current && current->IsRollUpByLevel()) SumComponentCostsByLevel();
  else SumComponentCostsFlat();
  m_ownerDocument->RebuildRequired(m_ownerDocument);
  m_ownerDocument->CostsChanged();
  m_costTimeStamp = mvuCurrentDateTimeText();
  // The host's costing sensors read the costs: after a change of the model they are brought up to date.
  if (auto* document = dynamic_cast<AssemblyDoc*>(m_ownerDocument); document && document->IsDataChanged()) {
    CComPtr<Morvhost::IModelDocument> host;
    document->GetModelDoc(host);
    if (host) UpdateCostingSensors(host);
    document->SetDataChanged(false);
  }
  // Every recalculation of the assembly's costs ends here: the one place its views are told.
  m_ownerDocument->AnnounceCosts();
}

// ---- component totals by kind ----

void AssemblyConfigurationData::StartComponentSums() {
  m_purchasedComponentsCost = m_partshelfPartsCost = m_manufacturedComponentsCost = 0.0;
  m_operationsCost =
      GetWeldFeaturesCost() + GetDistinctWeldSetupsCost() + GetCustomOperationsCost(0) + CustomOperationSetupsCost();
}

void AssemblyConfigurationData::AddPartShare(ModelInterface* part, double count, bool partshelfAsPurchased,
                                             uint32_t processPartshelf) {
  if (!part || part->GetInstanceMark()) return;
  if (AccIsPartshelf(part)) {
    if (processPartshelf != 1) return;
    (partshelfAsPurchased ? m_purchasedComponentsCost : m_partshelfPartsCost) += part->GetCost(-1, false) * count;
  } else if (part->GetCostingMode() == 1) {
    m_purchasedComponentsCost += part->GetCost(-1, false) * count;
  } else if (ConfigInterface* configuration = part->GetConfiguration(-1)) {
    m_manufacturedComponentsCost += part->GetCost(configuration->GetId(), false) * count;
  }
}

void AssemblyConfigurationData::SumComponentCostsFlat() {
  StartComponentSums();
  const uint32_t processPartshelf = AccPartshelfSwitch();
  for (ModelInterface* part : m_distinctParts) {
    if (!part || !part->AsPart()) continue;
    AddPartShare(part, static_cast<double>(GetInstanceCount(part)), false, processPartshelf);
  }
}

void AssemblyConfigurationData::SumComponentCostsByLevel() {
  StartComponentSums();
  const uint32_t processPartshelf = AccPartshelfSwitch();
  for (AssemblyInterface* sub : m_topLevelSubAssemblies) {
    if (!sub || sub->GetInstanceMark()) continue;
    const double count = static_cast<double>(GetSubAssemblyInstanceCount(sub));
    if (sub->GetCostingMode() == 1) {
      m_purchasedComponentsCost += sub->GetCost(-1, false) * count;
    } else if (AssemblyConfigInterface* configuration = sub->GetCurrentConfiguration()) {
      m_manufacturedComponentsCost += sub->GetCost(configuration->GetConfigurationId(), false) * count;
    }
  }
  for (ModelInterface* part : m_topLevelParts) {
    if (!part || !part->AsPart()) continue;
    AddPartShare(part, static_cast<double>(GetTopLevelPartInstanceCount(part)), true, processPartshelf);
  }
}

// The setups are worked out again for the quantity; only the assembly's own markup (type 0) is taken out
// and applied again, so that the current quantity gives the total itself.
double AssemblyConfigurationData::GetTotalCostForQuantity(int32_t quantity) {
  double current = 0.0, atQuantity = 0.0;
  // The weld setups as the total holds them: a shared one once.
  std::list<mvcSetupCostInterface*> weldSetups;
  GetDistinctWeldSetups(weldSetups);
  for (mvcSetupCostInterface* setup : weldSetups) {
    if (!setup) continue;
    current += setup->GetCost();
    atQuantity += setup->GetCostForQuantity(quantity);
  }
  for (CustomOperationInterface* operation : m_customOperations) {
    if (!operation) continue;
    for (mvcSetupCostInterface* setup : operation->GetSetupCosts()) {
      if (!setup) continue;
      current += setup->GetCost();
      atQuantity += setup->GetCostForQuantity(quantity);
    }
  }
  const bool ownMarkup = m_markUpApplied && m_markUpType == 0;
  double cost = m_totalCost - (ownMarkup ? m_markUpCost : 0.0) - current + atQuantity;
  if (ownMarkup) cost += m_markUpPercent * cost;
  return cost;
}

// ---- weight ----

double AssemblyConfigurationData::GetWeight(bool, double* weight) {
  double stock = 0.0, mass = 0.0;
  for (ModelInterface* component : m_distinctParts) {
    PartInterface* part = component ? component->AsPart() : nullptr;
    if (!part) continue;
    const double count = static_cast<double>(GetInstanceCount(part));
    double entry = 0.0;
    bool stored = false;
    if (part->GetCostingMode() == 1) {
      stored = part->GetComponentMass(&entry) > -1.0;
    } else if (ConfigInterface* configuration = part->GetConfiguration(-1)) {
      stock += configuration->GetStockWeight(true, &entry) * count;
      stored = true;
    }
    if (weight && stored && entry > 1e-8) mass += count * entry;
  }
  if (weight) *weight = mass;
  return stock;
}

}  // namespace Weldment
