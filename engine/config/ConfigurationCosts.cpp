// The configuration's costs: the sum over its bodies (each standing for its identical bodies), its setups,
// custom operations and weld features, its markup, the history of totals, the overrides the document uses
// in its part-level costing mode, and the cost of a part at another quantity.
#include "ConfigurationData.h"

#include "ConfigurationOperationsHelper.h"

#include "CostingAppBridgeInterface.h"
#include "CustomOperationInterface.h"
#include "CustomSetupCost.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "HostModelCalls.h"
#include "PartInterface.h"
#include "WeldFeatureInterface.h"
#include "WeldFeatureSetup.h"
#include "WeldmentTemplateInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvuDateTimeHelpers.h"
#include "mvuTextHelpers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace Weldment {

namespace {

constexpr int32_t kCustomCostKind = static_cast<int32_t>(BodyTypeEnum::CustomCostBody);
constexpr int32_t kPlasticKind = static_cast<int32_t>(BodyTypeEnum::PlasticBody);
constexpr int32_t kCastingKind = static_cast<int32_t>(BodyTypeEnum::CastingBody);
constexpr UINT kLocalSetupPrefixText = 3093;

double SetupsCost(const SetupCostList& setups) {
  double sum = 0.0;
  for (mvcSetupCostInterface* setup : setups) sum += setup->GetCost();
  return sum;
}

// A body whose host body is not sound costs nothing until it is repaired. The 0 is taken here, for this
// sum only, instead of being stored as the body's custom cost: a stored 0 would outlive the repair.
bool CostsNothingForNow(BodyInterface* body) { return !body->IsHostBodyValid() && !body->HasCustomCost(); }

double CustomCostOf(BodyInterface* body) {
  if (CostsNothingForNow(body)) return 0.0;
  if (body->HasImportedCost()) return body->GetImportedCost() * body->GetBodyCount();
  return body->GetTotalCost(false, nullptr);
}

}  // namespace

void ConfigurationData::Recalculate(bool recordTotals) {
  if (m_model && !m_model->ShouldCostNow()) {
    m_model->CostsChanged();
    return;
  }
  if (m_recalculationSuspended) return;
  if (m_model) m_model->ReadyChanged(false);
  // A single body's leftover custom cost goes; one the body is costed with (type 2) is the user's price
  // and stays through the recalculation that was asked for with it.
  if (m_bodies.size() == 1 && m_activeBody && m_activeBody->GetBodyType() != kCustomCostKind)
    m_activeBody->SetCustomCost(-1.0, false);
  ComputeCosts();

  m_totalCost = m_materialCost = m_manufacturingCost = m_markupCost = m_operationsCost = m_moldCost = 0.0;
  m_manufacturingCost += GetCustomOperationsCost();
  m_totalCost += SetupsCost(m_templateSetups) + SetupsCost(m_templateDefinedSetups) + SetupsCost(m_localSetups);
  for (CustomOperationInterface* operation : m_customOperations)
    for (mvcSetupCostInterface* setup : operation->GetSetupCosts()) m_manufacturingCost += setup->GetCost();
  SetupCostList weldSetups;
  CollectWeldSetups(weldSetups);
  m_manufacturingCost += SetupsCost(weldSetups);
  AggregateBodyCosts();
  for (WeldFeatureInterface* feature : m_weldFeatures) m_manufacturingCost += feature->GetCost();

  // The configuration's own markup, when applied, takes the place of the bodies' markups for both types:
  // type 1 on the material cost, type 0 on everything else the part costs. Adding it on top of the
  // bodies' markups would charge markup on markup.
  const bool ownMarkup = m_markupApplied && (m_markupType == 0 || m_markupType == 1);
  if (ownMarkup) m_markupCost = m_markupType == 1 ? m_markupValue1 * m_materialCost : 0.0;
  if (m_bodies.empty()) {
    m_manufacturingCost = 0.0;
    m_markupCost = 0.0;
  }
  m_totalCost = m_materialCost + m_manufacturingCost + m_markupCost + m_totalCost;
  if (m_markupApplied && m_markupType == 0) {
    m_markupCost = m_markupValue0 * m_totalCost;
    m_totalCost += m_markupCost;
  }
  if (recordTotals) {
    m_previousTotal = m_lastTotal;
    m_lastTotal = m_totalCost;
  }
  AggregateCustomBodies();

  if (m_model) {
    m_model->CostsChanged();
    m_model->ReadyChanged(true);
  }
  m_costingTimeText = mvuCurrentDateTimeText();
  if (m_model && m_model->UpdatesSensors()) {
    CComPtr<Morvhost::IModelDocument> document;
    m_model->GetModelDoc(document);
    if (document) UpdateCostingSensors(document);
  }
  // Every body's recalculation ends here: the one place the part's views are told.
  if (m_model) m_model->AnnounceCosts();
}

void ConfigurationData::AggregateBodyCosts() {
  for (BodyInterface* body : m_bodies) {
    m_operationsCost += body->GetOperationsCost();
    // A body the template cannot cost (its model's material is not there) adds nothing rather than the
    // price of the material standing in for it; its notice says so wherever its figures show.
    if (body->IsExcluded() || IsNotCosted(*body)) continue;
    const int32_t count = body->GetBodyCount();
    if (body->HasCustomCost() || CostsNothingForNow(body)) {
      m_totalCost += CustomCostOf(body);
      continue;
    }
    m_materialCost += body->GetMaterialCost() * count;
    m_manufacturingCost += body->GetManufacturingCost() * count;
    // A listed body's markup is per member, as its material and manufacturing are.
    if (body->IsMarkUpApplied()) m_markupCost += body->GetMarkUpCost() * count;
    const int32_t kind = body->GetBodyType();
    if (kind == kPlasticKind || kind == kCastingKind) {
      const double mold = body->GetMoldCost() * count;
      m_moldCost += mold;
      m_totalCost += mold;
    }
  }
}

void ConfigurationData::AggregateCustomBodies() {
  m_customBodiesCost = 0.0;
  for (BodyInterface* body : m_bodies)
    if (!body->IsExcluded() && body->GetBodyType() == kCustomCostKind) m_customBodiesCost += CustomCostOf(body);
}

void ConfigurationData::ComputeCosts(bool, bool) {
  for (mvcSetupCostInterface* setup : m_templateSetups) setup->Update();
  for (mvcSetupCostInterface* setup : m_templateDefinedSetups) setup->Update();
  for (CustomOperationInterface* operation : m_customOperations) operation->UpdateSetupCosts();
  RemeasureCustomOperations();
  for (WeldFeatureInterface* feature : m_weldFeatures) feature->Calculate();
}

void ConfigurationData::ClearCostingData(unsigned flags) {
  const bool smallComponent = m_model && m_model->IsComponentPart() && m_bodies.size() < 2;
  if (!smallComponent) {
    RebuildTemplateDefinedSetups();
    // Without a template to compare with, the template-made operations are kept as they are.
    if (m_operationsHelper && m_weldmentTemplate) {
      CustomOperations found;
      m_operationsHelper->AddTemplateCustomOperations(found);
      for (auto it = m_customOperations.begin(); it != m_customOperations.end();) {
        CustomOperationInterface* operation = *it;
        if (operation->IsUserDefined() || std::find(found.begin(), found.end(), operation) != found.end()) {
          ++it;
          continue;
        }
        it = m_customOperations.erase(it);
        DestroyCustomOperation(operation);
      }
    }
  }
  for (WeldFeatureInterface* feature : m_weldFeatures) feature->ClearCostingData(flags);
}

void ConfigurationData::RebuildTemplateDefinedSetups() {
  for (mvcSetupCostInterface* setup : m_templateDefinedSetups) TemplateSetupFactory::Instance().Destroy(setup);
  m_templateDefinedSetups.clear();
  if (!m_weldmentTemplate) return;
  auto rows = m_weldmentTemplate->GetSetupCosts();
  if (!rows) return;
  while (std::unique_ptr<SetupCostInfo> row = rows->GetNext()) {
    if (!row->always_include) continue;
    mvcSetupCostInterface* setup =
        TemplateSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TemplateSetup, row->id, this);
    if (!setup) continue;
    m_templateDefinedSetups.push_back(setup);
    setup->Update();
  }
}

double ConfigurationData::GetStockWeight(bool, double* finishedWeight) {
  double stock = 0.0, finished = 0.0;
  for (BodyInterface* body : m_bodies) {
    if (body->IsExcluded() || body->GetBodyType() == kCustomCostKind) continue;
    double bodyFinished = 0.0;
    stock += body->GetStockWeight(true, &bodyFinished);
    finished += bodyFinished;
  }
  if (finishedWeight) *finishedWeight = finished;
  return stock;
}

void ConfigurationData::AddTemplateSetup(int32_t setupId) {
  if (mvcSetupCostInterface* setup =
          TemplateSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TemplateSetup, setupId, this))
    m_templateSetups.push_back(setup);
}

void ConfigurationData::RemoveSetup(mvcSetupCostInterface* setup) {
  for (SetupCostList* list : {&m_templateSetups, &m_templateDefinedSetups}) {
    auto it = std::find(list->begin(), list->end(), setup);
    if (it == list->end()) continue;
    list->erase(it);
    TemplateSetupFactory::Instance().Destroy(setup);
    return;
  }
}

void ConfigurationData::GetTemplateSetups(SetupCostList& out) {
  if (&out != &m_templateSetups) out = m_templateSetups;
}

void ConfigurationData::GetTemplateDefinedSetups(SetupCostList& out) {
  if (&out != &m_templateDefinedSetups) out = m_templateDefinedSetups;
}

void ConfigurationData::GetLocalSetups(SetupCostList& out) {
  if (&out != &m_localSetups) out = m_localSetups;
}

mvcSetupCostInterface* ConfigurationData::AddLocalSetup() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  const CString prefix = bridge ? mvuLoadString(bridge->GetEngineResourceModule(), kLocalSetupPrefixText) : CString();
  mvcSetupCostInterface* setup =
      LocalSetupFactory::Instance().Create(mvcSetupCostTypeEnum::LocalSetup, m_setupNames.NextName(prefix));
  if (setup) m_localSetups.push_back(setup);
  return setup;
}

void ConfigurationData::RemoveLocalSetup(mvcSetupCostInterface* setup) {
  auto it = std::find(m_localSetups.begin(), m_localSetups.end(), setup);
  if (it == m_localSetups.end()) return;
  m_localSetups.erase(it);
  LocalSetupFactory::Instance().Destroy(setup);
}

void ConfigurationData::SetCostOverride(double value, int32_t kind) {
  m_costOverride = value;
  m_costOverrideKind = kind;
  if (kind == 3) {
    m_kind3CostOverride = value;
  } else if (kind == 2) {
    m_kind2CostOverride = value;
    m_kind3CostOverride = 0.0;
  } else if (kind == -1 && value <= 1e-4) {
    m_kind3CostOverride = 0.0;
    m_kind2CostOverride = -1.0;
  }
}

double ConfigurationData::GetCostOverride(int32_t* kind) {
  if (kind) *kind = m_costOverrideKind;
  return m_costOverride;
}

double ConfigurationData::GetImportedCost() {
  double sum = 0.0;
  for (BodyInterface* body : m_bodies)
    if (!body->IsExcluded() && body->HasImportedCost()) sum += body->GetImportedCost() * body->GetBodyCount();
  return sum;
}

double ConfigurationData::GetCustomCostSum() {
  double sum = 0.0;
  for (BodyInterface* body : m_bodies)
    if (!body->IsExcluded() && (body->HasCustomCost() || CostsNothingForNow(body)))
      sum += CostsNothingForNow(body) ? 0.0 : body->GetTotalCost(false, nullptr);
  return sum;
}

// What an assembly adds for the bodies whose cost was given rather than computed: a body with a custom cost
// counts in this configuration's total with its entered unit cost times its count when it has one, and with
// its overridden total otherwise. Split the same way here, so that the assembly's roll-up of a part's
// shares gives the part's own total.
double ConfigurationData::GetEnteredUnitCostsSum() {
  double sum = 0.0;
  for (BodyInterface* body : m_bodies) {
    if (body->IsExcluded() || !body->HasCustomCost() || CostsNothingForNow(body) || !body->HasImportedCost()) continue;
    sum += body->GetImportedCost() * body->GetBodyCount();
  }
  return sum;
}

double ConfigurationData::GetOverriddenTotalsSum() {
  double sum = 0.0;
  for (BodyInterface* body : m_bodies) {
    if (body->IsExcluded() || !body->HasCustomCost() || CostsNothingForNow(body) || body->HasImportedCost()) continue;
    sum += body->GetTotalCost(false, nullptr);
  }
  return sum;
}

// Every body, excluded or not: what was given for it, else what was computed.
double ConfigurationData::GetBodyValueSum() {
  double sum = 0.0;
  for (BodyInterface* body : m_bodies)
    sum += body->HasCustomCost() ? CustomCostOf(body) : body->GetTotalCost(true, nullptr);
  return sum;
}

// A weld feature's setup goes in once, before any of its entity names matched an entry of the list. It
// used to go in once per unmatched name, counting the same setup several times.
void ConfigurationData::CollectWeldSetups(SetupCostList& setups) {
  for (WeldFeatureInterface* feature : m_weldFeatures) {
    mvcSetupCostInterface* setup = feature->GetSetupCost();
    bool appended = false;
    for (const CString& name : feature->GetEntityNames()) {
      bool matched = false;
      for (mvcSetupCostInterface* entry : setups)
        if (entry->GetName().CompareNoCase(name) == 0) matched = true;
      if (matched) break;
      if (setup && !appended) {
        setups.push_back(setup);
        appended = true;
      }
    }
  }
}

double ConfigurationData::GetTotalCostForQuantity(int32_t quantity) {
  double current = 0.0, atQuantity = 0.0;
  for (CustomOperationInterface* operation : m_customOperations)
    for (mvcSetupCostInterface* setup : operation->GetSetupCosts()) {
      if (!setup) continue;
      current += setup->GetCost();
      atQuantity += setup->GetCostForQuantity(quantity);
    }
  for (WeldFeatureInterface* feature : m_weldFeatures) {
    mvcSetupCostInterface* setup = feature->GetSetupCost();
    if (!setup) continue;
    current += setup->GetCost();
    atQuantity += setup->GetCostForQuantity(quantity);
  }
  // Only the configuration's own markup is taken out and worked out again; while it is off, the bodies'
  // markups in the total stay as they are, so that the current quantity gives the total itself.
  const bool ownMarkup = m_markupApplied && (m_markupType == 0 || m_markupType == 1);
  double cost = m_totalCost - (ownMarkup ? m_markupCost : 0.0) - current + atQuantity;
  if (m_markupApplied) {
    if (m_markupType == 1)
      cost += m_markupValue1 * m_materialCost;
    else if (m_markupType == 0)
      cost += m_markupValue0 * cost;
  }
  return cost;
}

namespace {

void DestroyWeldFeature(WeldFeatureInterface* feature) {
  WeldFeatureFactory::Instance().Destroy(static_cast<WeldFeatureTypeEnum>(feature->GetKind()), feature);
}

}  // namespace

// Every scan but the first finds the features already standing for the listed beads, one each and in
// the listed order. The matching would then keep them all and refresh each once, in order, so that is
// done straight away, with no table built: a frame of a thousand beads is synchronised on every scan.
// Ids listed in ascending order are distinct by that order; others go through a flat table kept between
// scans.
bool ConfigurationData::RefreshListedWeldFeatures(const std::vector<WeldRecord>& records) {
  if (m_weldFeatures.size() != records.size()) return false;
  bool ascending = true;
  long previous = std::numeric_limits<long>::min();
  auto record = records.begin();
  for (WeldFeatureInterface* feature : m_weldFeatures) {
    const long id = (record++)->hostFeatureId;
    if (id == 0 || feature->GetHostFeatureId() != id) return false;
    ascending = ascending && id > previous;
    previous = id;
  }
  if (!ascending) {
    // Open addressing over twice as many slots as ids; 0, never a listed id here, marks a free slot.
    const size_t mask = std::bit_ceil(records.size() * 2) - 1;
    m_weldIdSlots.assign(mask + 1, 0);
    for (const WeldRecord& listed : records) {
      const uint64_t spread = static_cast<uint64_t>(listed.hostFeatureId) * 0x9E3779B97F4A7C15ull;
      size_t at = static_cast<size_t>(spread >> 32) & mask;
      for (; m_weldIdSlots[at] != 0; at = (at + 1) & mask)
        if (m_weldIdSlots[at] == listed.hostFeatureId) return false;
      m_weldIdSlots[at] = listed.hostFeatureId;
    }
  }
  for (auto it = m_weldFeatures.begin(); it != m_weldFeatures.end();) {
    if ((*it)->Refresh()) {
      ++it;
    } else {
      DestroyWeldFeature(*it);
      it = m_weldFeatures.erase(it);
    }
  }
  return true;
}

// Ids are matched through hashes, not bead against feature: a frame of a thousand beads would otherwise
// ask a million questions on every model scan.
void ConfigurationData::SynchroniseWeldFeatures(const std::vector<WeldRecord>& records) {
  if (RefreshListedWeldFeatures(records)) return;
  std::unordered_set<long> listed;
  for (const WeldRecord& record : records)
    if (record.hostFeatureId != 0) listed.insert(record.hostFeatureId);
  for (auto it = m_weldFeatures.begin(); it != m_weldFeatures.end();) {
    const long id = (*it)->GetHostFeatureId();
    if (id != 0 && listed.count(id) != 0) {
      ++it;
    } else {
      DestroyWeldFeature(*it);
      it = m_weldFeatures.erase(it);
    }
  }
  // The first feature of each id answers for it, also for a record listed twice.
  std::unordered_map<long, WeldFeatureList::iterator> kept;
  for (auto it = m_weldFeatures.begin(); it != m_weldFeatures.end(); ++it) kept.emplace((*it)->GetHostFeatureId(), it);
  for (const WeldRecord& record : records) {
    auto found = record.hostFeatureId != 0 ? kept.find(record.hostFeatureId) : kept.end();
    if (found != kept.end()) {
      if (!(*found->second)->Refresh()) {
        DestroyWeldFeature(*found->second);
        m_weldFeatures.erase(found->second);
        kept.erase(found);
      }
      continue;
    }
    WeldFeatureInterface* feature = WeldFeatureFactory::Instance().Create(
        static_cast<WeldFeatureTypeEnum>(record.kind), this, record.hostFeatureId);
    if (!feature) continue;
    m_weldFeatures.push_back(feature);
    if (record.hostFeatureId != 0) kept.emplace(record.hostFeatureId, std::prev(m_weldFeatures.end()));
    feature->Refresh();
  }
}

}  // namespace Weldment
