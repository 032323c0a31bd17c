// The part configuration's life: construction for a document (with the default multibody template for a
// multibody part or an assembly component), the deep copy through the factories, Reset and the plain
// cost entity answers.
#include "ConfigurationData.h"

#include "BodyInterface.h"
#include "ConfigurationOperationsHelper.h"
#include "CustomOperationInterface.h"
#include "CustomOperations.h"
#include "EngineFactories.h"
#include "HostModelCalls.h"
#include "PartInterface.h"
#include "WeldFeatureInterface.h"
#include "WeldmentTemplateInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvuPathHelpers.h"

#include "ui/draw/GdiplusImage.h"

namespace Weldment {

// A null model is allowed: the template check is skipped and the object starts with its member
// defaults, no bodies and an operations helper.
ConfigurationData::ConfigurationData(int32_t id, PartInterface* model) : m_id(id), m_model(model) {
  // A part with costing data keeps its templates: only a part without any is given the default one, when
  // it is a component or has several bodies (every solid body counts here, visible or not).
  if (m_model && !m_model->HasCostingData()) {
    // Being a component settles the question alone, so the host's bodies are enumerated only for
    // other parts. There a single body leaves several false and no template is applied; two bodies
    // are enough to apply it.
    bool several = m_model->IsComponentPart();
    if (!several) {
      CComPtr<Morvhost::IModelDocument> document;
      m_model->GetModelDoc(document);
      std::vector<CComPtr<Morvhost::IBody>> hostBodies;
      EnumeratePartBodies(document, -1, 0, hostBodies);
      several = hostBodies.size() >= 2;
    }
    // This runs while m_operationsHelper is still null and m_bodies is empty, so code reached from
    // ApplyDefaultTemplate must not count on either.
    if (several) ApplyDefaultTemplate();
  }
  m_operationsHelper = std::make_unique<ConfigurationOperationsHelper>(this, m_model);
}

ConfigurationData::ConfigurationData(const ConfigurationData& source, PartInterface* model, int32_t id)
    : m_id(id), m_model(model) {
  // The plain members go first because the factories below receive this configuration as the owner
  // of the clones, and so find its template, quantities and markup already set. The active body is
  // not carried over: it would point into the source's list, so it stays null here.
  CopyPlainMembers(source);
  CopyOwnedObjects(source);
  m_operationsHelper = std::make_unique<ConfigurationOperationsHelper>(this, m_model);
}

ConfigurationData::ConfigurationData(const ConfigurationData& source, PartInterface* model)
    : m_id(source.m_id), m_model(model) {
  // Bodies, weld features, operations and setups stay empty in this form; only the multibody
  // template is held in common with the source, through its shared pointer.
  CopyPlainMembers(source);
  m_operationsHelper = std::make_unique<ConfigurationOperationsHelper>(this, m_model);
}

// The configuration owns its custom operations too: Reset keeps them, the destructor does not.
ConfigurationData::~ConfigurationData() {
  // Reset also suits an object that was already reset: every list it destroys is cleared right
  // after, so nothing is destroyed twice.
  Reset();
  DestroyCustomOperations();
  // Copies start with a null picture, so each bitmap has one owner and is deleted once.
  delete m_picture;
}

// Pictures and the two name generators are not copied: a copy starts with fresh numbering.
void ConfigurationData::CopyPlainMembers(const ConfigurationData& source) {
  m_weldmentTemplate = source.m_weldmentTemplate;
  m_totalCost = source.m_totalCost;
  m_customBodiesCost = source.m_customBodiesCost;
  m_materialCost = source.m_materialCost;
  m_manufacturingCost = source.m_manufacturingCost;
  m_markupCost = source.m_markupCost;
  m_moldCost = source.m_moldCost;
  m_costOverride = source.m_costOverride;
  m_kind3CostOverride = source.m_kind3CostOverride;
  m_componentCostOverride = source.m_componentCostOverride;
  m_totalCostOverride = source.m_totalCostOverride;
  m_kind2CostOverride = source.m_kind2CostOverride;
  m_operationsCost = source.m_operationsCost;
  m_totalQuantity = source.m_totalQuantity;
  m_lotSize = source.m_lotSize;
  m_markupValue0 = source.m_markupValue0;
  m_markupValue1 = source.m_markupValue1;
  m_markupApplied = source.m_markupApplied;
  m_activeBodyPreviewShown = source.m_activeBodyPreviewShown;
  m_markupType = source.m_markupType;
  m_costOverrideKind = source.m_costOverrideKind;
  m_previousTotal = source.m_previousTotal;
  m_lastTotal = source.m_lastTotal;
  m_savedTotal = source.m_savedTotal;
  m_machiningTemplatePath = source.m_machiningTemplatePath;
  m_sheetMetalTemplatePath = source.m_sheetMetalTemplatePath;
  m_workingTemplatePath = source.m_workingTemplatePath;
  m_storedTemplatePath = source.m_storedTemplatePath;
  m_templatePath = source.m_templatePath;
  m_templateAccepted = source.m_templateAccepted;
  // The count is copied even where the bodies are not: with 5 in the source, a plain copy answers
  // 5 from GetBodyCount while its own list is empty.
  m_summaryBodyCount = source.m_summaryBodyCount;
  m_marker = source.m_marker;
  m_costingTimeText = source.m_costingTimeText;
  m_recalculationSuspended = source.m_recalculationSuspended;
}

void ConfigurationData::CopyOwnedObjects(const ConfigurationData& source) {
  for (BodyInterface* body : source.m_bodies) {
    // A body costed by a user-entered cost is copied under its class and switched to that cost again:
    // no class is registered under the costing kind 2.
    const int32_t costingKind = body->GetBodyType();
    const bool customCost = costingKind == static_cast<int32_t>(BodyTypeEnum::CustomCostBody);
    const int32_t key = customCost ? body->GetClassKind() : costingKind;
    BodyInterface* copy =
        BodyFactory::Instance().Clone(static_cast<BodyTypeEnum>(key), body, this, body->GetPersistentId());
    // An object the factory cannot clone is dropped without an error, so the copy may hold fewer
    // entries than the source and positions in the two lists need not match.
    if (!copy) continue;
    if (customCost) copy->UseCustomCost();
    m_bodies.push_back(copy);
  }
  for (WeldFeatureInterface* feature : source.m_weldFeatures) {
    WeldFeatureInterface* copy = WeldFeatureFactory::Instance().Clone(
        static_cast<WeldFeatureTypeEnum>(feature->GetKind()), feature, this, feature->GetHostFeatureId());
    if (copy) m_weldFeatures.push_back(copy);
  }
  for (CustomOperationInterface* operation : source.m_customOperations) {
    CustomOperationInterface* copy = CloneCustomOperation(operation, this);
    if (copy) m_customOperations.push_back(copy);
  }
  // A template setup copy is made with setup id 0: it takes the source's row.
  auto copyTemplateSetups = [this](const SetupCostList& from, SetupCostList& to) {
    for (mvcSetupCostInterface* setup : from)
      if (mvcSetupCostInterface* copy = setup ? TemplateSetupFactory::Instance().Clone(setup->GetType(), setup, 0, this)
                                              : nullptr)
        to.push_back(copy);
  };
  copyTemplateSetups(source.m_templateSetups, m_templateSetups);
  copyTemplateSetups(source.m_templateDefinedSetups, m_templateDefinedSetups);
  // Local setups come from their own factory, and DestroySetups hands them back to that same one.
  // A setup put in the wrong list would be destroyed by a factory that did not make it.
  for (mvcSetupCostInterface* setup : source.m_localSetups)
    if (mvcSetupCostInterface* copy = setup ? LocalSetupFactory::Instance().Clone(setup->GetType(), setup, CString())
                                            : nullptr)
      m_localSetups.push_back(copy);
}

void ConfigurationData::DestroySetups() {
  for (mvcSetupCostInterface* setup : m_templateSetups) TemplateSetupFactory::Instance().Destroy(setup);
  m_templateSetups.clear();
  for (mvcSetupCostInterface* setup : m_templateDefinedSetups) TemplateSetupFactory::Instance().Destroy(setup);
  m_templateDefinedSetups.clear();
  for (mvcSetupCostInterface* setup : m_localSetups) LocalSetupFactory::Instance().Destroy(setup);
  m_localSetups.clear();
}

// The custom operations stay: DestroyCustomOperations removes them on request.
void ConfigurationData::Reset() {
  DestroyBodies(m_replacedBodies.begin(), m_replacedBodies.end());
  m_replacedBodies.clear();
  // The kind is read from the living feature to pick its destroy function, so the list can be
  // cleared only after the loop.
  for (WeldFeatureInterface* feature : m_weldFeatures)
    WeldFeatureFactory::Instance().Destroy(static_cast<WeldFeatureTypeEnum>(feature->GetKind()), feature);
  m_weldFeatures.clear();
  DestroySetups();
  DestroyBodies(m_bodies.begin(), m_bodies.end());
  m_bodies.clear();
  m_bodyNameFilter.clear();
  // Of the code here only the constructors make a helper, so GetOperationsHelper returns null
  // after a reset.
  m_operationsHelper.reset();
  // The active body was one of the bodies just destroyed; the pointer must not outlive them.
  m_activeBody = nullptr;
}

bool ConfigurationData::IsReadyForCosting(IUnknown*) {
  // The first body that is not ready decides the answer. A configuration without bodies counts as
  // ready, and the host object is ignored.
  for (BodyInterface* body : m_bodies)
    if (!body->IsReadyForCosting()) return false;
  return true;
}

// Returns the stored total whatever the flag says; nothing is recalculated here. The currency code
// is fetched only when the caller passes a string for it.
double ConfigurationData::GetTotalCost(bool, CString* currencyCode) {
  if (currencyCode) GetCurrencyCode(*currencyCode);
  return m_totalCost;
}

double ConfigurationData::GetSavedTotal(CString* currencyCode) {
  if (currencyCode) GetCurrencyCode(*currencyCode);
  return m_savedTotal;
}

// Freezes the current total for GetSavedTotal: taken at 120, it still answers 120 after the total
// moves to 150, until the next snapshot.
double ConfigurationData::TakeTotalSnapshot() {
  m_savedTotal = m_totalCost;
  return m_savedTotal;
}

// Each markup type has its own slot, so switching types loses nothing: 10 entered under type 0 is
// back when type 0 is chosen again. Any other type reads as 0.
double ConfigurationData::GetMarkUpPercent() {
  if (m_markupType == 0) return m_markupValue0;
  if (m_markupType == 1) return m_markupValue1;
  return 0.0;
}

// Writes the slot of the current type, so SetMarkUpType has to come first. Under a type other than
// 0 or 1 the value is discarded.
void ConfigurationData::SetMarkUpPercent(double value) {
  if (m_markupType == 0)
    m_markupValue0 = value;
  else if (m_markupType == 1)
    m_markupValue1 = value;
}

CString* ConfigurationData::GetCostText(CString* out) {
  // The caller's string is emptied, so old text cannot remain in it; a null pointer is simply
  // returned.
  if (out) *out = CString();
  return out;
}

ModelInterface* ConfigurationData::GetModel() { return m_model; }

int32_t ConfigurationData::GetBodyCount() {
  // Only -1 means that no summary count is stored; a stored 0 is a real answer and hides the
  // list's size.
  return m_summaryBodyCount != -1 ? m_summaryBodyCount : static_cast<int32_t>(m_bodies.size());
}

bool ConfigurationData::MultibodyReportExists() {
  return m_model && mvuFileExists(m_model->GetMultibodyReportPath());
}

CString ConfigurationData::MakeUniqueName(CString name) {
  // Number 0 means the name can be used as it is, which is also the result without a model.
  // Otherwise the number is appended: "Paint" with 2 becomes "Paint <2>".
  const int32_t number = m_model ? m_model->NextCustomOperationNumber(name) : 0;
  if (number == 0) return name;
  CString unique;
  unique.Format(u"%s <%d>", name.GetString(), number);
  return unique;
}

}  // namespace Weldment
