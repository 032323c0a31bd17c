// The assembly configuration's members, its simple operations, clearing and destruction, and the
// component cost it keeps for the assembly one level up.
#include "AssemblyConfigurationData.h"

#include "AssemblyConfigurationManager.h"
#include "EngineFactories.h"

#include "AssemblyDoc.h"
#include "AssemblyFeatureInterface.h"
#include "AssemblyHostQueries.h"
#include "CustomOperationInterface.h"
#include "CustomOperations.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "FeatureCounter.h"
#include "PartDoc.h"
#include "PartInterface.h"
#include "WeldFeatureInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"

namespace Weldment {

namespace {

// The configuration data of the project's current assembly when it is of this class.
AssemblyConfigurationData* AcdCurrentAssemblyConfiguration() {
  // Null when there is no project, no assembly in it, or no current configuration of this class,
  // so callers must test the result.
  WeldmentPrj* project = PeekWeldmentPrj();
  AssemblyInterface* assembly = project ? project->GetAssembly(false) : nullptr;
  return assembly ? dynamic_cast<AssemblyConfigurationData*>(assembly->GetCurrentConfiguration()) : nullptr;
}

// A weld feature goes back to the factory under its own kind, which has to be read while the
// feature still exists.
void AcdDestroyWeldFeature(WeldFeatureInterface* feature) {
  if (!feature) return;
  WeldFeatureFactory::Instance().Destroy(static_cast<WeldFeatureTypeEnum>(feature->GetKind()), feature);
}

}  // namespace

// The function-local static is built on the first call, so a factory can be set during library
// load without depending on the order in which source files are initialised. The two functions
// below work the same way.
AssemblyConfigurationData::PartWrapperFactory& AssemblyConfigurationData::PartMaker() {
  static PartWrapperFactory factory;
  return factory;
}

AssemblyConfigurationData::SubAssemblyWrapperFactory& AssemblyConfigurationData::SubAssemblyMaker() {
  static SubAssemblyWrapperFactory factory;
  return factory;
}

AssemblyConfigurationData::PartshelfQuery& AssemblyConfigurationData::PartshelfAnswer() {
  static PartshelfQuery query;
  return query;
}

void AssemblyConfigurationData::SetPartshelfQuery(PartshelfQuery query) { PartshelfAnswer() = std::move(query); }

// A query that has been set replaces the host's answer entirely; setting an empty one brings the
// host's answer back.
bool AssemblyConfigurationData::IsPartshelfComponent(Morvhost::IComponent* component) {
  if (!component) return false;
  return PartshelfAnswer() ? PartshelfAnswer()(component) : AssemblyHostQueries::IsPartshelfComponent(component);
}

void AssemblyConfigurationData::SetPartWrapperFactory(PartWrapperFactory factory) { PartMaker() = std::move(factory); }

void AssemblyConfigurationData::SetSubAssemblyWrapperFactory(SubAssemblyWrapperFactory factory) {
  SubAssemblyMaker() = std::move(factory);
}

std::unique_ptr<AssemblyConfigInterface> CreateAssemblyConfigurationData(int32_t configurationId,
                                                                         AssemblyInterface* ownerDocument) {
  return std::make_unique<AssemblyConfigurationData>(configurationId, ownerDocument);
}

bool RegisterAssemblyConfigurationData() {
  AssemblyConfigurationManager::SetConfigurationFactory(&CreateAssemblyConfigurationData);
  return true;
}

// Without an owner document the object stays bare: no feature counter and no defaults.
AssemblyConfigurationData::AssemblyConfigurationData(int32_t configurationId, AssemblyInterface* ownerDocument)
    : m_configurationId(configurationId), m_ownerDocument(ownerDocument) {
  if (!m_ownerDocument) return;
  m_featureCounter = std::make_unique<FeatureCounter>();
  CComPtr<Morvhost::IModelDocument> model;
  m_ownerDocument->GetModelDoc(model);
  CComPtr<Morvhost::IMorvApp> app;
  // Without a project `app` stays null, and the counter is attached with the model alone.
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  if (model) m_featureCounter->Attach(app, model);
  // Only a document that has not been saved yet gets the defaults; a saved one is left without
  // them here.
  if (!m_ownerDocument->IsSaved()) ApplyCostingDefaults();
}

// Destroys what the configuration owns: the wrappers in use, the removed ones, then features and
// operations. The loops take the front element anew each time instead of iterating, so no iterator
// is held across a call that may change the lists.
AssemblyConfigurationData::~AssemblyConfigurationData() {
  // Every part leaves the roll-up of the assembly in use before it goes, so that another instance of it
  // takes over its cost. Each wrapper leaves its list before it goes, so no walk meets a destroyed one.
  while (!m_partComponents.empty()) {
    ModelInterface* part = m_partComponents.front();
    m_partComponents.pop_front();
    DestroyPart(part, true);
  }
  while (!m_subAssemblyComponents.empty()) {
    AssemblyInterface* sub = m_subAssemblyComponents.front();
    m_subAssemblyComponents.pop_front();
    delete sub;
  }
  while (!m_removedParts.empty()) {
    ModelInterface* part = m_removedParts.front();
    m_removedParts.pop_front();
    DestroyPart(part, true);
  }
  while (!m_removedSubAssemblies.empty()) {
    AssemblyInterface* sub = m_removedSubAssemblies.front();
    m_removedSubAssemblies.pop_front();
    delete sub;
  }
  // The three kinds of object are released in different ways: weld features through their factory,
  // assembly features with delete, custom operations through DestroyCustomOperation. They are not
  // interchangeable.
  for (WeldFeatureInterface* feature : m_weldFeatures) AcdDestroyWeldFeature(feature);
  m_weldFeatures.clear();
  for (AssemblyFeatureInterface* feature : m_assemblyFeatures) delete feature;
  m_assemblyFeatures.clear();
  for (CustomOperationInterface* operation : m_customOperations) DestroyCustomOperation(operation);
  m_customOperations.clear();
  // These lists only refer to wrappers destroyed above, so they are emptied without deleting
  // anything.
  m_distinctParts.clear();
  m_topLevelParts.clear();
  m_topLevelSubAssemblies.clear();
  m_componentsToRecost.clear();
}

// The caller must already have taken the part out of m_partComponents or m_removedParts, as the
// destructor does; those two lists are not searched here. Null is ignored.
void AssemblyConfigurationData::DestroyPart(ModelInterface* part, bool removeFromRollUp) {
  if (!part) return;
  if (removeFromRollUp) {
    // Must run while the part still exists. The configuration in use may be a different one from
    // this.
    if (AssemblyConfigurationData* current = AcdCurrentAssemblyConfiguration()) current->RemovePartComponent(part);
  }
  // This configuration's own lists never keep a pointer to a destroyed wrapper.
  m_distinctParts.remove(part);
  m_topLevelParts.remove(part);
  DistinctPartsChanged();
  // The counts are keyed by address. An entry left behind could be found again for a new wrapper
  // allocated at the same place.
  m_partInstanceCounts.erase(part);
  m_topLevelPartCounts.erase(part);
  std::erase(m_componentsToRecost, part);
  delete part;
}

// Unlike the destructor, this keeps the part and sub-assembly wrappers in their lists and only
// lets go of their host objects. The weld and assembly features are really destroyed.
void AssemblyConfigurationData::Clear() {
  for (ModelInterface* part : m_partComponents) part->ReleaseHostObjects();
  for (AssemblyInterface* sub : m_subAssemblyComponents) sub->ReleaseHostObjects();
  for (ModelInterface* part : m_removedParts) part->ReleaseHostObjects();
  for (AssemblyInterface* sub : m_removedSubAssemblies) sub->ReleaseHostObjects();
  for (WeldFeatureInterface* feature : m_weldFeatures) AcdDestroyWeldFeature(feature);
  m_weldFeatures.clear();
  for (AssemblyFeatureInterface* feature : m_assemblyFeatures) delete feature;
  m_assemblyFeatures.clear();
  // The custom operations stay owned here and keep counting in the totals.
}

void AssemblyConfigurationData::RefreshCustomOperationReferences() {
  AssemblyOperationsHelper(*this).RefreshReferences();
}

// On true the configuration owns the operation and destroys it in its destructor; on false
// ownership stays with the caller.
bool AssemblyConfigurationData::AddCustomOperation(CustomOperationInterface* operation) {
  // Kinds 0 and 6 would be written with records that a kind-8 operation, or nothing, reads back.
  if (!operation || operation->GetKind() == static_cast<int32_t>(CustomOperationSelectionEnum::Body) ||
      operation->GetKind() == static_cast<int32_t>(CustomOperationSelectionEnum::Part))
    return false;
  m_customOperations.push_back(operation);
  return true;
}

// ---- costs ----

double AssemblyConfigurationData::GetTotalCost(bool, CString* currency) {
  // The bool has no effect: the stored total is returned and nothing is recalculated.
  if (currency) GetTemplateCurrencyCode(*currency);
  return m_totalCost;
}

// The result is a percentage only for type 0. For type 1 it is m_markUpValue, so with a value of
// 250 it returns 250, and the caller has to know the type to read it. Other types give 0.
double AssemblyConfigurationData::GetMarkUpPercent() {
  if (m_markUpType == 0) return m_markUpPercent;
  if (m_markUpType == 1) return m_markUpValue;
  return 0.0;
}

// Writes to the field that GetMarkUpPercent reads for the current type, so the type has to be set
// first. With any other type the value is dropped.
void AssemblyConfigurationData::SetMarkUpPercent(double value) {
  if (m_markUpType == 0) m_markUpPercent = value;
  else if (m_markUpType == 1) m_markUpValue = value;
}

// There is no cost text for an assembly configuration: the string is emptied and handed back, and
// null comes back as null.
CString* AssemblyConfigurationData::GetCostText(CString* out) {
  if (out) out->Empty();
  return out;
}

ModelInterface* AssemblyConfigurationData::GetModel() { return m_ownerDocument; }

std::shared_ptr<TemplateInterface> AssemblyConfigurationData::GetTemplate() { return m_costingTemplate; }

// -1 stands for both a missing template and a template without general settings.
int32_t AssemblyConfigurationData::GetTemplateUnits() {
  if (!m_costingTemplate) return -1;
  auto info = m_costingTemplate->GetTemplateInfo();
  return info ? info->units : -1;
}

// The three results are written only when it returns true; on false they keep what the caller had
// in them.
bool AssemblyConfigurationData::GetTemplateCurrencyInfo(CString& currency, int32_t& units, bool& showDetails) {
  if (!m_costingTemplate) return false;
  auto info = m_costingTemplate->GetTemplateInfo();
  if (!info) return false;
  currency = info->currency_code;
  units = info->units;
  showDetails = info->show_detailed_costing_data;
  return true;
}

// An unknown source gives 0.0, whereas a cost that another source has displaced reads as -1.0; see
// SetComponentCost.
double AssemblyConfigurationData::GetComponentCost(int32_t source) {
  switch (source) {
    case AssemblyCostProperty: return m_propertyCost;
    case AssemblyCostPurchasedTable: return m_purchasedTableCost;
    case AssemblyCostEntered: return m_enteredCost;
    default: return 0.0;
  }
}

// An entered cost leaves the other two in place, while a table or property cost resets both others
// to -1.0. Example: property 12.5, then entered 20 keeps 12.5 and 20; a table cost of 9 after that
// leaves property -1, entered -1 and table 9.
void AssemblyConfigurationData::SetComponentCost(double value, int32_t source) {
  switch (source) {
    case AssemblyCostEntered:
      m_enteredCost = value;
      break;
    case AssemblyCostPurchasedTable:
      m_purchasedTableCost = value;
      m_propertyCost = -1.0;
      m_enteredCost = -1.0;
      break;
    case AssemblyCostProperty:
      m_propertyCost = value;
      m_purchasedTableCost = -1.0;
      m_enteredCost = -1.0;
      break;
    default:
      break;
  }
}

// Added up from the operations on each call, so a changed operation counts at once. The argument
// does not affect the sum.
double AssemblyConfigurationData::GetCustomOperationsCost(int32_t) {
  double sum = 0.0;
  for (CustomOperationInterface* operation : m_customOperations) sum += operation->GetCost();
  return sum;
}

// Falls to 0 after Clear, which destroys the weld features, while the custom operations' sum is
// unaffected by it.
double AssemblyConfigurationData::GetWeldFeaturesCost() {
  double sum = 0.0;
  for (WeldFeatureInterface* feature : m_weldFeatures) sum += feature->GetCost();
  return sum;
}

// The operations carrying the definition name, so that the document can tell whether it is in use.
int32_t AssemblyConfigurationData::FindCustomOperation(const CString& name) {
  // The result is a count, not a position: 0 means that no operation uses the name.
  return AssemblyOperationsHelper(*this).CountOperationsNamed(name);
}

// Empty paths are left out, so a position in the list does not tell which template it is. A path
// used twice appears twice.
std::list<CString> AssemblyConfigurationData::GetTemplatePaths() {
  std::list<CString> paths;
  for (const CString* path : {&m_templatePath, &m_machiningTemplatePath, &m_sheetMetalTemplatePath}) {
    if (!path->IsEmpty()) paths.push_back(*path);
  }
  return paths;
}

}  // namespace Weldment
