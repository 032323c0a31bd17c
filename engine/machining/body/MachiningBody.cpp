// The machined body's life cycle, its stored record, its costs, quantities and markup, and the task-pane
// forwarders.
#include "MachiningBody.h"
#include "MachiningBaseline.h"
#include "MachiningBodyRules.h"

#include <cmath>

#include "ConfigInterface.h"
#include "CostCustomOperation.h"
#include "CustomOperationInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "FeatureCounter.h"
#include "HostModelCalls.h"
#include "MachiningDocumentServices.h"
#include "MachiningTemplateInterface.h"
#include "MorvaneFeatureManager.h"
#include "PartDoc.h"
#include "PreviewBodyManager.h"
#include "TemplateErrorException.h"
#include "TemplateOpeners.h"
#include "TemplateReadSharing.h"
#include "WeldmentPrj.h"
#include "WeldmentTaskpaneInterface.h"
#include "mvmFacingManager.h"
#include "mvmGeometricWrapper.h"
#include "mvmTemplateInfo.h"
#include "mvuPathHelpers.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "CostingAppBridgeInterface.h"
#include "CostingOptionsManager.h"
#include "CylinderFaceManager.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// Ties one body of a host part to its costs: it finds the host body by persistent id, attaches
// previews and feature managers, prices the body and adds the markup. Both constructors acquire
// the document's services and look up the host body before they attach the owned objects; the
// destructor releases the services last. Recalculate passes the material and manufacturing costs
// through ApplyTotalRule into totalCost, which GetTotalCost returns unless an imported or custom
// cost goes before it. User entries for the task pane pass through GetPaneForForwarding, which
// yields a pane for the active body only.
constexpr int32_t kMachiningBodyClassKind = static_cast<int32_t>(BodyTypeEnum::MachiningBody);
constexpr int32_t kMachiningBodyCustomCostType = static_cast<int32_t>(BodyTypeEnum::CustomCostBody);

BodyInterface* MachiningBodyCreate(ConfigurationData* configuration, const mvuPersistentID& id) {
  // A failed allocation gives null instead of std::bad_alloc, so callers of the factory have to
  // test the result. Exceptions thrown inside the constructor still pass through.
  return new (std::nothrow) MachiningBody(configuration, id);
}

BodyInterface* MachiningBodyClone(BodyInterface* source, ConfigurationData* configuration,
                                  const mvuPersistentID& id) {
  // The factory hands over the interface type; a source that is not a MachiningBody gives null
  // rather than a partly copied body.
  auto* machined = dynamic_cast<MachiningBody*>(source);
  if (!machined) return nullptr;
  return new (std::nothrow) MachiningBody(*machined, configuration, id);
}

void MachiningBodyDestroy(BodyInterface* body) { delete body; }

// Host body kinds 1, 2 and 3 as body categories.
int32_t MachiningBodyCategoryOfHostKind(long kind) {
  switch (kind) {
    case 1: return 0;
    case 2: return 3;
    case 3: return 1;
    // An unknown host kind is -1 here, and the constructor turns it into category 1, the same as
    // host kind 3.
    default: return -1;
  }
}

CString MachiningBodyHostName(Morvhost::IBody* body) {
  CComBSTR name;
  // Null body, failed call and missing name all come back as the empty string, which AdoptHostBody
  // and GetName take as "keep the name already held".
  if (!body || FAILED(body->GetName(&name)) || !name.m_str) return CString();
  return CString(name.m_str);
}

Gdiplus::Bitmap* MachiningBodyClonePicture(Gdiplus::Bitmap* picture) {
  if (!picture) return nullptr;
  // Each body deletes its own pictures in the destructor, so a copied body needs bitmaps of its
  // own; sharing the pointer would delete the same bitmap twice.
  return picture->Clone(0, 0, static_cast<int>(picture->GetWidth()), static_cast<int>(picture->GetHeight()),
                        picture->GetPixelFormat());
}


}  // namespace

bool MachiningBody::Register() {
  // The function-local static makes the registration run once, on the first call; later calls
  // return the remembered result.
  static const bool registered = BodyFactory::Instance().Register(BodyTypeEnum::MachiningBody, &MachiningBodyCreate,
                                                                  &MachiningBodyDestroy, &MachiningBodyClone);
  return registered;
}

bool RegisterEngineBodies() { return MachiningBody::Register(); }

// ---- Life cycle ----

MachiningBody::MachiningBody(ConfigInterface* owner, const mvuPersistentID& id)
    : persistentId(id), configuration(owner) {
  // An owner whose model is not a PartDoc leaves document null. The body then has no services and
  // no host body, and the steps below that need them are skipped.
  document = owner ? dynamic_cast<PartDoc*>(owner->GetModel()) : nullptr;
  if (document) services = MachiningDocumentServices::Acquire(document);
  if (document) hostBody = document->GetHostBodyByPersistentId(persistentId);

  if (hostBody) {
    VARIANT_BOOL visible = VARIANT_TRUE;
    // A failed GetVisible counts as hidden, just as a false answer does, and the body is then
    // shown. The state found here is kept apart from currentHostVisible, which follows later
    // changes.
    initialHostVisible = SUCCEEDED(hostBody->GetVisible(&visible)) && visible != VARIANT_FALSE;
    if (!initialHostVisible) ApplyHostVisibility(true);
  }
  const int32_t category = hostBody ? MachiningBodyCategoryOfHostKind(GetHostBodyKind(hostBody)) : 1;
  if (hostBody && document) {
    bodyName = MachiningBodyHostName(hostBody);
    // Categories 0 and 3 are kept and anything else becomes 1. This has to be settled before
    // AttachOwnedObjects, which picks the feature manager's mode by it, and before the cut-list
    // type below.
    bodyCategory = category == 0 || category == 3 ? category : 1;
    if (bodyCategory == 3 && document->IsStructuralMemberBody(persistentId)) structuralCutList = true;
  }
  if (document && hostBody) {
    cutListItemType = bodyCategory == 3 ? -1 : 0;
    int32_t structuralKind = 0;
    double memberLength = 0.0;
    // cutListItemName is a member bound to this body, so the query fills a plain CString, started
    // with the present name, and the result goes in by assignment.
    CString listName = cutListItemName;
    GetBodyCutListInfo(document->GetBodyManager(), persistentId, cutListItemId, listName, bodyCount, memberLength,
                       structuralKind);
    cutListItemName = listName;
    // A count below one is raised to one, so the body stands for at least itself: an answer of 0
    // is stored as 1.
    if (bodyCount < 1) bodyCount = 1;
    memberKind = structuralKind;
  }
  AttachOwnedObjects();
  keyedObjects = MakeKeyedObjects(this);
  // A new body's stock follows its shape: the costing defaults name one stock for every body, and a
  // template may list a stock of the material it does not price.
  if (document && !document->HasCostingData()) {
    // The template goes first because the stock type is chosen with the template and material in
    // place. A document that already has costing data skips both steps.
    InitialiseTemplateAndMaterial();
    DetermineStockType();
  }
}

MachiningBody::MachiningBody(const MachiningBody& source, ConfigInterface* owner, const mvuPersistentID& id)
    : persistentId(id),
      bodyName(*this, source.bodyName),
      configuration(owner),
      bodyType(source.bodyType),
      stockMaterial(source.stockMaterial, this),
      setupGroupNames(source.setupGroupNames),
      machiningTemplate(source.machiningTemplate),
      templatePath(source.templatePath),
      workingTemplatePath(source.workingTemplatePath),
      pictureA(MachiningBodyClonePicture(source.pictureA)),
      pictureB(MachiningBodyClonePicture(source.pictureB)),
      reservedValue(source.reservedValue),
      totalCost(source.totalCost),
      materialCost(source.materialCost),
      manufacturingCost(source.manufacturingCost),
      markupAmount(source.markupAmount),
      operationsCost(source.operationsCost),
      markupPercent0(source.markupPercent0),
      markupPercent1(source.markupPercent1),
      markupType(source.markupType),
      markupApplied(source.markupApplied),
      excluded(source.excluded),
      keepMaterialOnTemplateChange(source.keepMaterialOnTemplateChange),
      templateShopRate(source.templateShopRate),
      customShopRate(source.customShopRate),
      templateShopRateApplied(source.templateShopRateApplied),
      shopRateSwitch(source.shopRateSwitch),
      customCost(source.customCost),
      operationsCostOverride(source.operationsCostOverride),
      defaultTool(source.defaultTool),
      optionRate(source.optionRate),
      materialPickedByUser(source.materialPickedByUser),
      stockType(source.stockType),
      previousStockType(source.previousStockType),
      thirdStockInt(source.thirdStockInt),
      blockFixedSize(source.blockFixedSize),
      cylinderFixedLength(source.cylinderFixedLength),
      plateFixedSize(source.plateFixedSize),
      blockSize(source.blockSize),
      plateSize(source.plateSize),
      blockOffsetsMinus(source.blockOffsetsMinus),
      blockOffsetsPlus(source.blockOffsetsPlus),
      plateOffsetsMinus(source.plateOffsetsMinus),
      plateOffsetsPlus(source.plateOffsetsPlus),
      cylinderStockRadius(source.cylinderStockRadius),
      stockValueA(source.stockValueA),
      stockValueB(source.stockValueB),
      plateThicknessId(source.plateThicknessId),
      hostChangeStamp(source.hostChangeStamp),
      featureCountValue(source.featureCountValue),
      platePreviewShown(source.platePreviewShown),
      blockPreviewShown(source.blockPreviewShown),
      cylinderPreviewShown(source.cylinderPreviewShown),
      customStockShown(source.customStockShown),
      updated(source.updated),
      initialHostVisible(source.initialHostVisible),
      currentHostVisible(source.currentHostVisible),
      stockOffsetsLoaded(source.stockOffsetsLoaded),
      costsPending(source.costsPending),
      referenceCost(source.referenceCost),
      pendingReferenceCost(source.pendingReferenceCost),
      analysisValues(source.analysisValues),
      cylinderPlusMargin(source.cylinderPlusMargin),
      cylinderMinusMargin(source.cylinderMinusMargin),
      cylinderRadialMargin(source.cylinderRadialMargin),
      volumeBodyShown(source.volumeBodyShown),
      faceMarkAttribute(source.faceMarkAttribute),
      previousTemplatePath(source.previousTemplatePath),
      templateChangeInProgress(source.templateChangeInProgress),
      simpleCostingFlag(source.simpleCostingFlag),
      costPerVolumeValue(source.costPerVolumeValue),
      importedCostIndex(source.importedCostIndex),
      customDensity(source.customDensity),
      bodyCategory(source.bodyCategory),
      sheetMetalAsPlate(source.sheetMetalAsPlate),
      featureNames(source.featureNames),
      analysisLimitA(source.analysisLimitA),
      analysisLimitB(source.analysisLimitB),
      analysisCountLimit(source.analysisCountLimit),
      analysisFlag(source.analysisFlag),
      stockFromDocument(source.stockFromDocument),
      importedCost(source.importedCost),
      importedCostBasis(source.importedCostBasis),
      costingTimeText(source.costingTimeText),
      customStockSettings(source.customStockSettings),
      cutListItemName(*this, source.cutListItemName),
      cutListItemId(source.cutListItemId),
      bodyCount(source.bodyCount),
      markupFromTemplate(source.markupFromTemplate),
      bodyQuantity(source.bodyQuantity),
      bodyLotSize(source.bodyLotSize),
      structuralCutList(source.structuralCutList),
      analysisOption(source.analysisOption),
      lastAnalysisOption(source.lastAnalysisOption),
      legacyMarkupRule(source.legacyMarkupRule),
      refreshFlags(source.refreshFlags),
      ruleBlockAllowances(source.ruleBlockAllowances),
      ruleCylinderAllowances(source.ruleCylinderAllowances),
      ruleMaterialName(source.ruleMaterialName),
      cutListItemType(source.cutListItemType),
      rulePlateAllowance(source.rulePlateAllowance),
      ruleMillHoleDiameter(source.ruleMillHoleDiameter),
      markupRuleId(source.markupRuleId),
      markupUserOverride(source.markupUserOverride),
      holeRuleCache(source.holeRuleCache),
      platePreviousStockType(source.platePreviousStockType),
      plateThreshold(source.plateThreshold),
      candidateMachineIds(source.candidateMachineIds),
      materialUserSet(source.materialUserSet),
      formedFeaturesCosted(source.formedFeaturesCosted) {
  document = owner ? dynamic_cast<PartDoc*>(owner->GetModel()) : nullptr;
  // The copy acquires the services for itself, because its destructor will release them for
  // itself. Taking over the source's pointer without this call would leave one Release too many.
  if (document) services = MachiningDocumentServices::Acquire(document);
  if (document) hostBody = document->GetHostBodyByPersistentId(persistentId);
  AttachOwnedObjects();
  // The copy's previews are new: they take the stock the source stored.
  ReapplyStockSettings();
  // Features are cloned, not shared: each body clears its own lists in its destructor.
  CloneFeatureLists(source);
  // The copies start without members: the copy's next cost run fills them.
  CopySetupGroups(source.setupGroups, setupGroups);
  CopySetupGroups(source.customSetupGroups, customSetupGroups);
  CopySetupGroups(source.customSetupGroups2, customSetupGroups2);
  for (CustomOperationInterface* operation : source.customOperations) {
    if (!operation) continue;
    // The clone is made by the factory from the operation's kind and gets this body as its owner.
    // A kind that yields no clone is left out, so the list holds no null from here.
    CustomOperationInterface* copy =
        CustomOperationFactory::Instance().Clone(static_cast<CustomOperationSelectionEnum>(operation->GetKind()),
                                                 operation, this);
    if (copy) customOperations.push_back(copy);
  }
  // A deep copy, since each body frees its own baseline; a source without one leaves the copy
  // without one too.
  if (source.baseline) baseline = new MachiningBaseline(*source.baseline);
}

MachiningBody::~MachiningBody() {
  // The preview of the current stock goes from the host display first.
  if (document) {
    // Type 3 is the cylinder and 2 the plate; every other value falls to the block preview.
    if (stockType == 3) {
      cylinderPreview.GetManager().Clear();
    } else if (stockType == 2) {
      platePreview.GetManager().Clear();
    } else {
      blockPreview.GetManager().Clear();
    }
  }
  // Needs the host body, so it runs while hostBody is still held and before the document's
  // services are released.
  RestoreHostVisibility();
  ClearAllFeaturesAndSetups();
  for (CustomOperationInterface* operation : customOperations) {
    // Operations go back through the factory that also clones them, not through a plain delete, so
    // that creation and destruction stay with the same code.
    CustomOperationFactory::Instance().DestroyOperation(operation);
  }
  customOperations.clear();
  ClearFixedCostOperations();
  Free(baseline);
  baseline = nullptr;
  // The facing and cylinder managers belong to the document's services, not to this body, and can
  // outlast it. They are told to forget the host body while both pointers are still valid, that is
  // before Release below.
  if (services && hostBody) {
    if (FacingManagerInterface* facing = services->GetFacingManager()) facing->ForgetBody(hostBody);
    if (FacingManagerInterface* cylinder = services->GetCylinderFaceManager()) cylinder->ForgetBody(hostBody);
  }
  // The wrapper knows the body by its address; an entry left behind would point to a destroyed
  // object.
  if (services) services->GetWrapper()->ForgetBody(this);
  delete pictureA;
  delete pictureB;
  pictureA = pictureB = nullptr;
  featureCounter.reset();
  featureManager.reset();
  Free(cutPathBuilder);
  Free(reportBuilder);
  // sheetMetalBody may be borrowed, so it is destroyed only when ownsSheetMetalBody is set. The
  // class kind selects the matching destroy function in the factory; the pointer is cleared in
  // either case.
  if (ownsSheetMetalBody && sheetMetalBody) {
    BodyFactory::Instance().Destroy(static_cast<BodyTypeEnum>(sheetMetalBody->GetClassKind()), sheetMetalBody);
  }
  sheetMetalBody = nullptr;
  if (document) {
    // The options manager is the project's: it is gone when the project went first.
    CostingOptionsManager* options = PeekWeldmentPrj() ? document->GetCostingOptionsManager() : nullptr;
    if (options) options->RemoveBodyOptions(this);
    // Matches the Acquire of the constructor and stands last, because the steps above still use
    // managers reached through services.
    MachiningDocumentServices::Release(document);
  }
}

void MachiningBody::AttachOwnedObjects() {
  // Both constructors come through here, so the cut-path lists start empty before the managers and
  // the builder are made anew.
  cutPathHoles.clear();
  cutPathMillings.clear();
  if (document) {
    CComPtr<Morvhost::IModelDocument> model;
    document->GetModelDoc(model);
    PartDocInterface* sink = document->GetSink();
    const bool component = document->IsComponentPart();
    // Must stay a named local: it lives to the end of this block and so covers the three Attach
    // calls. An unnamed temporary would be gone at its own semicolon, before the first of them.
    const PreviewBodyManager::SharedExtent sharedExtent;
    blockPreview.Attach(this, sink, model, hostBody, component);
    platePreview.Attach(this, sink, model, hostBody, component);
    cylinderPreview.Attach(this, sink, model, hostBody, component);

    // The flag is false for category 1 and true for the others; a body without a document gets
    // true below.
    featureManager = std::make_unique<MorvaneFeatureManager>(bodyCategory != 1);
    featureCounter = std::make_unique<FeatureCounter>();
    CComPtr<Morvhost::IMorvApp> app;
    // Attach takes the pointer over without adding a reference, so the one GetHostApplication
    // returns is released when app leaves scope. Without a project app stays null and the calls
    // below receive null.
    if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
    featureManager->Attach(app, model);
    featureCounter->Attach(app, model);
    MakeCutPathBuilder(app, model);
  } else {
    // Without a document the manager and counter still exist, only unattached, so the
    // registrations below and MakeFeatureReadContext find real objects.
    featureManager = std::make_unique<MorvaneFeatureManager>(true);
    featureCounter = std::make_unique<FeatureCounter>();
  }
  // The names go into the visit sets of the objects just made, so both registrations have to
  // follow their creation; a manager replaced later would start with its own set again.
  RegisterTrackedFeatureTypes();
  RegisterCountedFeatureTypes();
}

// The host feature types the body's feature-tree walk looks at: without them it finds no bend, hem or
// library feature.
void MachiningBody::RegisterTrackedFeatureTypes() {
  if (!featureManager) return;
  for (const char16_t* name : {u"LibraryFeature", u"FormToolInstance", u"Hem", u"OneBend", u"RuledBend", u"SketchBend",
                               u"MacroFeature", u"SMWeldBead", u"CrossBreak", u"SheetMetal", u"SweptBend",
                               u"ToroidalBend", u"Chamfer", u"Fillet", u"Cavity"})
    featureManager->VisitSet().insert(name);
}

void MachiningBody::RegisterCountedFeatureTypes() {
  if (!featureCounter) return;
  // The counter takes only these two types, both of which the feature manager visits as well.
  for (const char16_t* name : {u"FormToolInstance", u"LibraryFeature"}) featureCounter->VisitSet().insert(name);
}

CComPtr<Morvhost::IBody> MachiningBody::ResolveHostBody() {
  // Looks the body up again on every call, even when one is held. A failed lookup is adopted too:
  // hostBody becomes null while bodyName keeps its last text.
  if (document) AdoptHostBody(document->GetHostBodyByPersistentId(persistentId));
  return hostBody;
}

void MachiningBody::AdoptHostBody(const CComPtr<Morvhost::IBody>& found) {
  // The same host object needs no work, which also avoids asking the host for the name again.
  if (found == hostBody) return;
  hostBody = found;
  // The name is the host's: another object for the body may answer another, and the list's index of names
  // hears of it only through the body's own copy.
  const CString name = MachiningBodyHostName(hostBody);
  // An empty name means the host gave none, as with a null body, and must not wipe out the known
  // one.
  if (!name.IsEmpty()) bodyName = name;
}

void MachiningBody::InitialiseTemplateAndMaterial() {
  // The stored working template has the first say. The costing defaults are applied only if it
  // could not be opened, and the number format only once there is a template to take it from.
  if (!machiningTemplate && !workingTemplatePath.IsEmpty()) OpenStoredTemplate(workingTemplatePath);
  if (!machiningTemplate) ApplyCostingDefaults();
  if (machiningTemplate) ApplyTemplateNumberFormat();
}

// The three document services are reached through services and are null without a document, so
// callers must test them.
mvmGeometricWrapper* MachiningBody::GetDocumentWrapper() { return services ? services->GetWrapper() : nullptr; }

FacingManagerInterface* MachiningBody::GetDocumentFacingManager() {
  return services ? services->GetFacingManager() : nullptr;
}

CylinderFaceManager* MachiningBody::GetCylinderFaceManager() {
  return services ? services->GetCylinderFaceManager() : nullptr;
}

FeatureReadContext MachiningBody::MakeFeatureReadContext() {
  // The context holds plain pointers to objects owned by the body or by its document's services.
  // It must not be kept beyond the body, and its wrapper and facing manager may be null.
  FeatureReadContext context;
  context.featureManager = featureManager.get();
  context.featureCounter = featureCounter.get();
  context.wrapper = GetDocumentWrapper();
  context.facingManager = GetDocumentFacingManager();
  return context;
}

// ---- Visibility ----

void MachiningBody::ApplyHostVisibility(bool visible) {
  if (!hostBody) return;
  // HideBody asks the opposite question, so the flag is turned round: visible true sends
  // VARIANT_FALSE. currentHostVisible changes only when the host accepts the call.
  if (SUCCEEDED(hostBody->HideBody(visible ? VARIANT_FALSE : VARIANT_TRUE))) currentHostVisible = visible;
}


// ---- Costs, quantities and markup ----

double MachiningBody::GetTotalCost(bool calculated, CString* currency) {
  if (currency) {
    // Only the currency needs a template here. When the body holds none, the working template is
    // opened for this call alone and is not stored, so a query leaves the body's template as it
    // was.
    std::shared_ptr<MachiningTemplateInterface> source = machiningTemplate;
    try {
      if (!source && !workingTemplatePath.IsEmpty() && mvuFileExists(workingTemplatePath)) {
        CostingAppBridgeInterface* bridge = GetCostingAppBridge();
        std::shared_ptr<TemplateManagerInterface> manager = bridge ? bridge->GetTemplateManager() : nullptr;
        if (manager) source = OpenMachiningTemplate(manager.get(), 2, workingTemplatePath);
      }
      if (source) {
        if (std::unique_ptr<mvmTemplateInfo> info = source->GetTemplateInfo()) *currency = info->currency_code;
      }
    } catch (const TemplateErrorException&) {
      // The currency text stays as it was.
    }
  }
  // The order decides: imported cost, then custom cost, then the calculated total, with -1 as "not
  // set". An imported cost of 0 therefore counts and hides a custom cost of 12. With calculated
  // true both are passed over.
  if (!calculated && importedCost > -1.0) return importedCost;
  if (!calculated && customCost > -1.0) return customCost;
  // A negative total is reported as 0 while the stored value stays as it is.
  return totalCost < 0.0 ? 0.0 : totalCost;
}

double MachiningBody::GetMaterialCost() { return materialCost; }
double MachiningBody::GetManufacturingCost() { return manufacturingCost; }
double MachiningBody::GetMarkUpCost() { return markupAmount; }

double MachiningBody::GetMarkUpPercent() {
  // Each markup type keeps a percentage of its own, so switching from type 0 to 1 and back finds
  // the first value again. Other types read as 0.
  if (markupType == 0) return markupPercent0;
  if (markupType == 1) return markupPercent1;
  return 0.0;
}

int32_t MachiningBody::GetTotalQuantity() {
  // In a single-body document the quantity belongs to the body; otherwise it is the
  // configuration's and shared by its bodies. Without a configuration the answer is 0.
  if (document && document->IsSingleBody()) return bodyQuantity;
  return configuration ? configuration->GetTotalQuantity() : 0;
}

int32_t MachiningBody::GetLotSize() {
  if (document && document->IsSingleBody()) return bodyLotSize;
  return configuration ? configuration->GetLotSize() : 0;
}

int32_t MachiningBody::GetMarkUpType() { return markupType; }
bool MachiningBody::IsMarkUpApplied() { return markupApplied; }

void MachiningBody::SetTotalQuantity(int32_t quantity) {
  if (!document) return;
  // Writes to the same place GetTotalQuantity reads from. In a document with several bodies the
  // change therefore reaches them all through the configuration.
  if (document->IsSingleBody()) {
    bodyQuantity = quantity;
  } else if (configuration) {
    configuration->SetTotalQuantity(quantity);
  }
}

void MachiningBody::SetLotSize(int32_t lotSize) {
  if (!document) return;
  if (document->IsSingleBody()) {
    bodyLotSize = lotSize;
  } else if (configuration) {
    configuration->SetLotSize(lotSize);
  }
}

void MachiningBody::SetMarkUpPercent(double value) {
  // The value goes to the slot of the current type and is dropped for any other type, so set the
  // type before the percentage.
  if (markupType == 0) {
    markupPercent0 = value;
  } else if (markupType == 1) {
    markupPercent1 = value;
  }
}

void MachiningBody::SetMarkUpApplied(bool applied) { markupApplied = applied; }
void MachiningBody::SetMarkUpType(int32_t type) { markupType = type; }

void MachiningBody::Recalculate(bool rebuildFeatures) {
  // When the document does not want costs now, it is told that they changed and nothing is
  // computed; the body's figures stay those of the last run.
  if (document && !document->ShouldCostNow()) {
    document->CostsChanged();
    return;
  }
  ModelInterface* model = configuration ? configuration->GetModel() : nullptr;
  if (model) model->RecalculationStarted();
  if (rebuildFeatures) RecognizeFeaturesAgain();
  // A cancel is looked at once, after the features were recognised; from here on the cost run goes
  // through to its end.
  if (document && document->IsCancelRequested()) return;
  // The rules come before the costs, so what they change is already in place when ComputeCosts
  // reads it.
  GetRules().BeforeCostRun();
  ComputeCosts(true, true);
  // Has to precede the total: ApplyTotalRule receives manufacturingCost and materialCost as they
  // stand at the call, and anything added later would miss both the markup and the sum.
  AddCustomOperationCosts();
  totalCost = ApplyTotalRule(manufacturingCost, materialCost);
  // Percentage-cost rules follow the totals of this run.
  GetRules().AfterCostRun();
  // The configuration follows last, when this body's total is final; a sum taken earlier would use
  // the figure of the previous run.
  if (configuration) configuration->Recalculate(false);
  if (model) model->ReadyChanged(true);
}

double MachiningBody::ApplyTotalRule(double manufacturing, double material) {
  // Without a template the total is 0, whatever costs are passed in, and HasTotalCost then answers
  // false.
  if (!machiningTemplate) return 0.0;
  double templateValue = 0.0;
  int32_t templateType = 0;
  try {
    templateValue = machiningTemplate->GetMarkupDiscount();
    templateType = machiningTemplate->GetMarkupDiscountType();
  } catch (const TemplateErrorException&) {
    // A template that cannot be read counts as one without a markup, so the run goes on.
    templateValue = 0.0;
  }
  // The markup came from a template that now states none, so it is taken back. A markup the user
  // entered has markupFromTemplate false and is not touched here.
  if (markupFromTemplate && std::fabs(templateValue) < 1e-8) {
    markupType = 0;
    markupApplied = false;
    markupPercent0 = templateValue;
    markupFromTemplate = false;
  }
  bool applies = false;
  double value = 0.0;
  int32_t type = markupType;
  // The template's markup is used only if the document has no costing data and no markup is
  // applied to the body. markupApplied stays false on this path, so each run takes the value from
  // the template again and follows a change of template.
  if (document && !document->HasCostingData() && !markupApplied && std::fabs(templateValue) > 1e-8) {
    if (templateType == 0 || templateType == 1) {
      // The template states percent, the body keeps a fraction: 15 becomes 0.15.
      value = templateValue / 100.0;
      markupFromTemplate = true;
      // The type is set before SetMarkUpPercent, which chooses its slot by markupType; the other
      // way round the value would land in the slot of the old type.
      type = markupType = templateType;
      SetMarkUpPercent(value);
      applies = true;
    }
  } else if (markupApplied) {
    value = GetMarkUpPercent();
    applies = true;
  }
  // Type 1 marks up the material alone, other types material and manufacturing together. With
  // material 40, manufacturing 60 and value 0.15, type 1 adds 6 for a total of 106, and type 0
  // adds 15 for a total of 115. A negative value works as a discount.
  if (applies) markupAmount = type == 1 ? value * material : value * (material + manufacturing);
  materialCost = material;
  return applies ? material + manufacturing + markupAmount : material + manufacturing;
}

ModelInterface* MachiningBody::GetModel() { return document; }
PartInterface* MachiningBody::GetPartDocument() { return document; }
std::shared_ptr<TemplateInterface> MachiningBody::GetTemplate() { return machiningTemplate; }
double MachiningBody::GetMoldCost() { return 0.0; }

int32_t MachiningBody::GetCostsPending() { return costsPending ? 1 : 0; }
void MachiningBody::SetCostsPending(int32_t pending) { costsPending = pending != 0; }
bool MachiningBody::IsMarkedUpdated() { return updated; }
void MachiningBody::MarkUpdated() { updated = true; }
bool MachiningBody::IsExcluded() { return excluded; }
// -1 stands for "no custom cost", so 0 is a real custom cost; GetTotalCost uses the same test.
bool MachiningBody::HasCustomCost() { return customCost > -1.0; }

double MachiningBody::GetCustomCost() { return customCost; }
bool MachiningBody::HasTotalCost() { return totalCost > 0.0; }
// Zero is a valid override here and any negative value means none, so
// SetOperationsCostOverride(-1) brings the calculated cost back.
bool MachiningBody::HasOperationsCostOverride() { return operationsCostOverride >= 0.0; }
void MachiningBody::SetOperationsCostOverride(double value) { operationsCostOverride = value; }
double MachiningBody::GetOperationsCost() {
  return HasOperationsCostOverride() ? operationsCostOverride : operationsCost;
}
// Changes only the type GetBodyType reports. GetClassKind still answers machining body, so the
// factory goes on treating the object as one, and customCost is left as it is.
void MachiningBody::UseCustomCost() { bodyType = kMachiningBodyCustomCostType; }
void MachiningBody::SetReferenceCost(double value) { referenceCost = value; }
double MachiningBody::GetReferenceCost() { return referenceCost; }
void MachiningBody::SetImportedCostIndex(int32_t index) { importedCostIndex = index; }
int32_t MachiningBody::GetImportedCostIndex() { return importedCostIndex; }
bool MachiningBody::HasImportedCostIndex() { return importedCostIndex != -1; }
void MachiningBody::SetImportedCost(double cost) { importedCost = cost; }
double MachiningBody::GetImportedCost() { return importedCost; }
bool MachiningBody::HasImportedCost() { return importedCost > -1.0; }
double MachiningBody::GetImportedCostBasis() { return importedCostBasis; }

// ---- Identity and simple accessors ----

ConfigInterface* MachiningBody::GetConfiguration() { return configuration; }
MachiningBaselineInterface* MachiningBody::GetBaseline() { return baseline; }

bool MachiningBody::GetBaselineTotal(double& total) {
  // Without a baseline total keeps the caller's value; read it only after a true result.
  if (!baseline) return false;
  total = baseline->GetTotalCost();
  return true;
}

const CString& MachiningBody::GetName() {
  if (hostBody) {
    // The host is asked on every call, so a body renamed there shows its new name. The cut-list
    // name, when there is one, still goes before it.
    const CString name = MachiningBodyHostName(hostBody);
    if (!name.IsEmpty()) bodyName = name;
  }
  return cutListItemName.IsEmpty() ? bodyName : cutListItemName;
}

const CString& MachiningBody::GetCutListItemName() { return cutListItemName; }
const mvuPersistentID& MachiningBody::GetPersistentId() { return persistentId; }
int32_t MachiningBody::GetClassKind() { return kMachiningBodyClassKind; }
int32_t MachiningBody::GetBodyCategory() { return bodyCategory; }
int32_t MachiningBody::GetBodyType() { return bodyType; }
const CString& MachiningBody::GetWorkingTemplatePath() { return workingTemplatePath; }
const CString& MachiningBody::GetTemplatePath() { return templatePath; }
CustomOperationList& MachiningBody::GetCustomOperations() { return customOperations; }
CComPtr<Morvhost::IBody> MachiningBody::GetHostBody() {
  // Looks up only when no body is held. Call ResolveHostBody when the held object may be out of
  // date, since that one always asks the document.
  if (!hostBody) ResolveHostBody();
  return hostBody;
}
const CString& MachiningBody::GetCostingTimeText() { return costingTimeText; }
// The body keeps ownership: the pointer is valid until SetPictureA takes another picture or the
// body is destroyed, and the caller must not delete it.
Gdiplus::Bitmap* MachiningBody::GetPictureA() { return pictureA; }
Gdiplus::Bitmap* MachiningBody::GetPictureB() { return pictureB; }
int32_t MachiningBody::GetBodyCount() { return bodyCount; }
int32_t MachiningBody::GetCutListItemType() { return cutListItemType; }
bool MachiningBody::IsStockFromDocument() { return stockFromDocument; }
mvmStockMaterial* MachiningBody::GetStockMaterial() { return &stockMaterial; }
// This and the list getters below return the body's own lists by reference, so a caller's change
// is a change to the body, and ClearAllFeaturesAndSetups in the destructor applies to whatever
// they then hold.
LibraryFeatureList& MachiningBody::GetLibraryFeatures() { return libraryFeatures; }
MillingFeatureList& MachiningBody::GetMillFeatures() { return millingFeatures; }
HoleFeatureList& MachiningBody::GetHoleFeatures() { return holes; }
FaceFeatureList& MachiningBody::GetFaceFeatures() { return faces; }
ChamferFeatureList& MachiningBody::GetChamferFeatures() { return chamfers; }
PatternedHoleList& MachiningBody::GetPatternedHoles() { return patternedHoles; }
CutPathFeatureList& MachiningBody::GetCutPathFeatures() { return cutPaths; }
FilletFeatureList& MachiningBody::GetFilletFeatures() { return fillets; }
OtherFeatureList& MachiningBody::GetOtherFeatures() { return formedFeatures; }
GrooveFeatureList& MachiningBody::GetGrooveFeatures() { return grooves; }
EndProfileFeatureList& MachiningBody::GetEndProfileFeatures() { return endProfiles; }
VolumeFeatureList& MachiningBody::GetVolumeFeatures() { return volumeFeatures; }
EndCutFeatureList& MachiningBody::GetEndCutFeatures() { return endCuts; }
FixedCostOperationList& MachiningBody::GetFixedCostOperations() { return ruleCostOperations; }

void MachiningBody::ClearFixedCostOperations() {
  // Through the interface: the fixed-cost operations are made by their own library's code.
  for (CostCustomOperation* operation : ruleCostOperations) {
    delete static_cast<CostCustomOperationInterface*>(operation);
  }
  ruleCostOperations.clear();
}

void MachiningBody::SetPictureA(Gdiplus::Bitmap* picture) {
  // The body takes ownership of the new picture. Setting the same pointer again has to stop here,
  // or the delete below would destroy the picture about to be kept. Null simply removes the old
  // one.
  if (picture == pictureA) return;
  delete pictureA;
  pictureA = picture;
}

void MachiningBody::SetPictureB(Gdiplus::Bitmap* picture) {
  if (picture == pictureB) return;
  delete pictureB;
  pictureB = picture;
}

void MachiningBody::SetMarkUpRuleId(int32_t id) { markupRuleId = id; }
int32_t MachiningBody::GetMarkUpRuleId() { return markupRuleId; }
bool MachiningBody::IsMarkUpEdited() { return markupUserOverride; }
void MachiningBody::SetMarkUpEdited(bool edited) { markupUserOverride = edited; }
void MachiningBody::ReservedOperation1(CString&) {}
void MachiningBody::ReservedOperation2() {}
void MachiningBody::ReservedOperation3() {}
void MachiningBody::ReservedOperation4() {}
std::shared_ptr<MachiningTemplateInterface> MachiningBody::GetMachiningTemplate() { return machiningTemplate; }
int32_t MachiningBody::GetSimpleCostingFlag() { return simpleCostingFlag; }
int32_t MachiningBody::GetCostPerVolumeValue() { return costPerVolumeValue; }
// The field is a number and only 1 means yes; any other value reads as no.
bool MachiningBody::IsSheetMetalAsPlate() { return sheetMetalAsPlate == 1; }
bool MachiningBody::IsStructuralCutList() { return structuralCutList; }

// ---- Task-pane forwarders ----

WeldmentTaskpaneInterface* MachiningBody::GetPaneForForwarding(bool needsConfiguration) {
  if (needsConfiguration && !configuration) return nullptr;
  // The pane shows the configuration's active body, so an entry from another body must not reach
  // it. IsSameBody compares instead of the addresses, as the active object may be a different one
  // for the same body. Without a configuration the result is null for either flag value.
  BodyInterface* active = configuration ? configuration->GetActiveBody() : nullptr;
  if (!active || !active->IsSameBody(this)) return nullptr;
  WeldmentPrj* project = GetWeldmentPrj();
  return project ? project->GetPane() : nullptr;
}

void MachiningBody::ApplyTotalQuantity(int32_t quantity) {
  // If the body is not the active one the call does nothing and reports nothing. The quantity is
  // not stored here: SetTotalQuantity does that.
  if (WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false)) pane->ApplyTotalQuantity(quantity, 1);
}

void MachiningBody::ApplyLotSize(int32_t lotSize) {
  if (WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false)) pane->ApplyLotSize(lotSize, 1);
}

void MachiningBody::ApplyMarkUpType(int32_t type) {
  if (WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false)) pane->ApplyMarkUpType(type, 1);
}

bool MachiningBody::SetCurrentMaterialClass(const CString& className) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false);
  // False covers two cases, no pane for this body and a pane that refused the class; callers
  // cannot tell them apart.
  return pane && pane->ApplyMaterialClass(className, 1);
}

bool MachiningBody::SetCurrentMaterial(const CString& materialName) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false);
  return pane && pane->ApplyMaterial(materialName, 1);
}

// The document hands the type on to the pane as the user's entry.
bool MachiningBody::ApplyDocumentMarkUpType(int32_t type, int32_t value) {
  // Goes by way of the document, so unlike its neighbours it does not depend on this body being
  // the active one.
  return document && document->ApplyMarkUpType(type, value, true);
}

bool MachiningBody::ApplyShopRateApplied(bool applied) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false);
  return pane && pane->ApplyShopRateApplied(applied ? 1 : 0);
}

bool MachiningBody::SetShopRate(double rate) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false);
  return pane && pane->ApplyShopRate(rate);
}

bool MachiningBody::ApplyMarkUpPercent(double value) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false);
  return pane && pane->ApplyMarkUpPercent(value, 1);
}

bool MachiningBody::ResetShopRate() {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false);
  return pane && pane->ResetShopRate();
}

bool MachiningBody::ApplyStockType(int32_t type) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false);
  return pane && pane->ApplyStockType(type);
}

bool MachiningBody::ApplyPlateThickness(double thickness) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false);
  return pane && pane->ApplyPlateThickness(thickness, 1, true);
}

bool MachiningBody::ApplyMargins(double* values, int32_t count) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false);
  return pane && pane->ApplyMargins(values, count, 1);
}

bool MachiningBody::ApplyGroupOption(int32_t option) {
  // Only stock types 1 and 3 have this option; for the others the pane is not even asked.
  if (stockType != 1 && stockType != 3) return false;
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false);
  return pane && pane->ApplyGroupOption(option != 0);
}

bool MachiningBody::ApplyBlankSize(double* values, int32_t count) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false);
  return pane && pane->ApplyBlankSize(values, count, 1);
}

bool MachiningBody::ApplyPreviewShown(bool shown) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(false);
  return pane && pane->ApplyPreviewShown(shown, 1);
}

bool MachiningBody::ApplyOptionIndex(int32_t index) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(true);
  // Any index other than 0 is passed on as true, so 2 has the same effect as 1.
  return pane && pane->ApplyOptionIndex(index != 0);
}

bool MachiningBody::ApplyGeneralValue(int32_t value) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(true);
  return pane && pane->ApplyGeneralValue(value);
}

// The page takes the value through its setter, as a user entry; asking its getter changed nothing.
bool MachiningBody::ApplyGeneralDouble(double value) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(true);
  return pane && pane->ApplyCustomStockValue(value);
}

bool MachiningBody::ApplyGeneralText(const CString& text) {
  WeldmentTaskpaneInterface* pane = GetPaneForForwarding(true);
  return pane && pane->ApplyGeneralText(text);
}

// ---- Template files ----

bool MachiningBody::OpenTemplateFile(CString path) {
  // Template and path change together and only after a successful open; on failure the body keeps
  // its former template with the path that belongs to it.
  std::shared_ptr<MachiningTemplateInterface> opened = OpenTemplateQuietly(path);
  if (!opened) return false;
  machiningTemplate = opened;
  templatePath = path;
  return true;
}

void MachiningBody::OpenStoredTemplate(const CString& path) {
  // A missing file is no error: the template stays unset and InitialiseTemplateAndMaterial goes on
  // to the costing defaults.
  if (path.IsEmpty() || !mvuFileExists(path)) return;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  std::shared_ptr<TemplateManagerInterface> manager = bridge ? bridge->GetTemplateManager() : nullptr;
  if (!manager) return;
  try {
    // Bodies read with one document share the template they name.
    std::shared_ptr<MachiningTemplateInterface> opened = TemplateReadSharing::OpenMachining(*manager, path);
    // Only the template is replaced, never templatePath, and an empty result leaves the present
    // template in place.
    if (opened) machiningTemplate = opened;
  } catch (const TemplateErrorException&) {
    // The body goes on without a template.
  }
}

}  // namespace Weldment
