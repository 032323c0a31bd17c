// The part's cost sources: the costing mode and override switch, the part-level cost values (the wrapper's
// own while the override switch is on, else the current configuration's), the instance marks, and the cost
// source an assembly chooses for one of its component parts.
#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "PartDoc.h"
#include "WeldmentPrj.h"

namespace Weldment {

namespace {

// The assembly a component part belongs to; none when the project has no assembly wrapper.
AssemblyInterface* PdcsOwningAssembly() {
  WeldmentPrj* project = GetWeldmentPrj();
  return project ? project->GetAssembly(false) : nullptr;
}

}  // namespace

// Turning the switch copies no values between the wrapper and the configuration. Each keeps its
// own, and the getters merely change where they read. The mode becomes 1 in both directions.
void PartDoc::SetPartOverride(bool on) {
  m_partOverride = on;
  m_costingMode = 1;
}

// With the override on, the purchased and property values follow the source. A purchased-table
// cost of 12.5 followed by a property cost of 8 leaves the custom and property values at 8 and the
// purchased value at 0, so HasPurchasedCost turns false.
void PartDoc::SetCustomCost(double value, int32_t source) {
  if (!m_partOverride) {
    if (ConfigurationData* current = GetCurrentConfiguration()) current->SetCostOverride(value, source);
    return;
  }
  m_customCost = value;
  m_customCostSource = source;
  if (source == AssemblyCostPurchasedTable) {
    m_purchasedCost = value;
  } else if (source == AssemblyCostProperty) {
    m_propertyCost = value;
    m_purchasedCost = 0.0;
  } else if (source == AssemblyCostEntered && value <= 0.0001) {
    // Clearing the entered value clears what the other sources left behind.
    m_purchasedCost = 0.0;
    // For the property value the empty mark is -1, for the purchased value it is 0. The custom
    // cost keeps the entered number, so an entered 0 still counts in HasCustomCost.
    m_propertyCost = -1.0;
  }
}

// With the override off and no current configuration, source is not written, so a caller should
// set it beforehand.
double PartDoc::GetCustomCost(int32_t* source) {
  if (m_partOverride) {
    if (source) *source = m_customCostSource;
    return m_customCost;
  }
  ConfigurationData* current = GetCurrentConfiguration();
  return current ? current->GetCostOverride(source) : 0.0;
}

bool PartDoc::HasCustomCost() {
  if (m_partOverride) return m_customCost > -1.0;
  ConfigurationData* current = GetCurrentConfiguration();
  return current && current->HasCostOverride();
}

// Unlike the custom and entered costs, where 0 is a valid cost and -1 means none, a purchased cost
// of 0 means none.
bool PartDoc::HasPurchasedCost() {
  if (m_partOverride) return m_purchasedCost > 0.0;
  ConfigurationData* current = GetCurrentConfiguration();
  return current && current->HasKind3CostOverride();
}

double PartDoc::GetPropertyCost() {
  if (m_partOverride) return m_propertyCost;
  ConfigurationData* current = GetCurrentConfiguration();
  return current ? current->GetKind2CostOverride() : 0.0;
}

void PartDoc::SetEnteredCost(double value) {
  if (m_partOverride) {
    m_enteredCost = value;
    return;
  }
  if (ConfigurationData* current = GetCurrentConfiguration()) current->SetComponentCostOverride(value);
}

double PartDoc::GetEnteredCost() {
  if (m_partOverride) return m_enteredCost;
  ConfigurationData* current = GetCurrentConfiguration();
  return current ? current->GetComponentCostOverride() : 0.0;
}

bool PartDoc::HasEnteredCost() {
  if (m_partOverride) return m_enteredCost > -1.0;
  ConfigurationData* current = GetCurrentConfiguration();
  return current && current->HasComponentCostOverride();
}

// The total goes to the current configuration whatever the override switch says, and is lost when
// there is none.
void PartDoc::SetConfigurationCostValue(double value) {
  if (ConfigurationData* current = GetCurrentConfiguration()) current->SetTotalCostOverride(value);
}

double PartDoc::GetConfigurationCostValue() {
  ConfigurationData* current = GetCurrentConfiguration();
  return current ? current->GetTotalCostOverride() : -1.0;
}

bool PartDoc::HasConfigurationCostValue() {
  ConfigurationData* current = GetCurrentConfiguration();
  return current && current->HasTotalCostOverride();
}

void PartDoc::SetInstanceMark(bool value, bool propagate) {
  m_instanceMark = value;
  if (!propagate) return;
  AssemblyInterface* assembly = PdcsOwningAssembly();
  if (!assembly) return;
  // Instances are called with propagate off, otherwise each would start the same round again.
  for (ModelInterface* instance : assembly->GetRepeatedInstances(this))
    if (instance && instance != this) instance->SetInstanceMark(value, false);
}

void PartDoc::ReadCostFromProperties(const std::vector<CString>& names, double* cost) {
  if (!m_hostComponent || !cost) return;
  GetCustomPropertyNumber(m_hostComponent, names, *cost);
}

// Without an owning assembly nothing changes. Otherwise the entered cost is cleared first, then
// the kind picks the mode: 0 gives 2, 1 gives 0, and the rest give 1.
void PartDoc::SetComponentCostSource(int32_t kind) {
  AssemblyInterface* assembly = PdcsOwningAssembly();
  if (!assembly) return;
  SetEnteredCost(-1.0);
  int32_t modeForAll = 1;
  switch (kind) {
    case 0:
      modeForAll = 2;
      // The mode is set before the reload because the reload may overrule it: if no data for the
      // referenced configuration is loaded, or it has no cost, mode 2 falls back to 0.
      m_costingMode = 2;
      OnDocumentReloaded(m_hostDocument);
      break;
    case 1: {
      modeForAll = 0;
      m_costingMode = 0;
      AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
      const CString path = configuration ? configuration->GetCostingTemplatePath() : CString();
      if (!path.IsEmpty()) ApplyTemplate(path, false, true);
      // Passing true for costed skips the HasConfigurationCost check that Recompute makes, so a
      // configuration without a cost is recomputed as a costed one.
      RecomputeWith(true, true);
      break;
    }
    case AssemblyCostProperty:
    case AssemblyCostPurchasedTable:
      m_costingMode = 1;
      assembly->SetComponentCostFromSource(this, 0.0, kind);
      break;
    default:
      m_costingMode = 1;
      break;
  }

  // The assembly's switch that every instance of a part shares one cost.
  if (assembly->GetRecordSwitch2()) {
    CString ownName;
    GetName(ownName);
    int32_t source = -1;
    // The cost is read once, before the loop writes to any part, so all matches receive the same
    // figure.
    const double ownCost = GetCustomCost(&source);
    ComponentDocumentList parts;
    assembly->CollectComponentDocuments(parts, nullptr);
    for (ModelInterface* model : parts) {
      auto* part = PartWrapperOf(model);
      CString name;
      // Instances are matched by part name without regard to case, and models that are not parts
      // are skipped. This part is not excluded from the loop.
      if (!part || part->GetName(name).CompareNoCase(ownName) != 0) continue;
      part->SetCostingMode(modeForAll);
      // Property and purchased-table costs are looked up again for each match, while kind 4 copies
      // this part's cost. For other kinds the matches receive only the mode.
      if (kind == AssemblyCostProperty || kind == AssemblyCostPurchasedTable)
        assembly->SetComponentCostFromSource(part, 0.0, kind);
      else if (kind == 4)
        part->SetCustomCost(ownCost, 4);
    }
  }
  // The assembly is recalculated last, once the parts hold their new modes and costs, and also
  // when the sharing switch is off.
  if (AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration()) configuration->Recalculate(1);
}

}  // namespace Weldment
