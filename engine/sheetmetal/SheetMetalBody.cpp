// Life cycle of the sheet-metal body: creators under body key 0, construction, copy and destruction,
// and the host body it stands for.
#include "SheetMetalBody.h"

#include <limits>

#include "ConfigInterface.h"
#include "ConfigurationData.h"
#include "CostCustomOperation.h"
#include "CostingOptionsManager.h"
#include "CustomOperationInterface.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "FeatureCounter.h"
#include "MorvaneFeatureManager.h"
#include "PartInterface.h"
#include "SheetMetalCutPathBuilder.h"
#include "SheetMetalListHelpers.h"
#include "CostingAppBridgeInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "WeldmentPrj.h"
#include "mvcCutPathInterface.h"
#include "mvcFeatureInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvmSetupCostFactories.h"

#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// A null body, a failed call and a null name all give an empty string, so a caller cannot tell
// them apart. LookUpHostBody compares the result only with a name that is not empty, so a failure
// never matches there.
CString SheetMetalHostBodyName(Morvhost::IBody* body) {
  CComBSTR name;
  if (!body || FAILED(body->GetName(&name)) || !name.m_str) return CString();
  return CString(name.m_str);
}

// The copy has the source's full size and pixel format and belongs to the caller; null stays null.
// The copy constructor needs it because each body deletes its own pictures.
Gdiplus::Bitmap* SheetMetalClonePicture(Gdiplus::Bitmap* picture) {
  if (!picture) return nullptr;
  return picture->Clone(0, 0, static_cast<int>(picture->GetWidth()), static_cast<int>(picture->GetHeight()),
                        picture->GetPixelFormat());
}

}  // namespace

BodyInterface* SheetMetalBodyCreate(ConfigurationData* configuration, const mvuPersistentID& id) {
  return new SheetMetalBody(configuration, id);
}

BodyInterface* SheetMetalBodyClone(BodyInterface* source, ConfigurationData* configuration, const mvuPersistentID& id) {
  // dynamic_cast also gives null for a null source, so the one test below covers both refusals.
  auto* sheetMetal = dynamic_cast<SheetMetalBody*>(source);
  if (!sheetMetal) return nullptr;
  return new SheetMetalBody(*sheetMetal, configuration, id);
}

void SheetMetalBodyDestroy(BodyInterface* body) { delete body; }

bool SheetMetalBody::Register() {
  // The function-local static registers on the first call only; later calls answer that first
  // result, even if it was a failure.
  static const bool registered = BodyFactory::Instance().Register(BodyTypeEnum::SheetMetalBody, &SheetMetalBodyCreate,
                                                                  &SheetMetalBodyDestroy, &SheetMetalBodyClone);
  return registered;
}

bool RegisterSheetMetalBodies() { return SheetMetalBody::Register(); }

// The owner may be null: model and document are then null, and AttachManagers makes the managers
// without attaching them to the host. The two flat-pattern sizes have no default in the class, so
// they must be set here.
SheetMetalBody::SheetMetalBody(ConfigInterface* owner, const mvuPersistentID& id)
    : persistentId(id),
      model(owner ? owner->GetModel() : nullptr),
      document(owner ? owner->GetPartDocument() : nullptr),
      configuration(owner),
      materialData(owner ? owner->GetModel() : nullptr, this),
      surfaceAreaData(this),
      flatPatternLength(std::numeric_limits<double>::max()),
      flatPatternWidth(std::numeric_limits<double>::max()) {
  // Needs persistentId and document already set, because it ends by looking up the host body. The
  // name is still empty here, so a new body is found by its id alone.
  AttachManagers();
  if (hostBody && document) {
    bodyName = SheetMetalHostBodyName(hostBody);
    VARIANT_BOOL visible = VARIANT_TRUE;
    // A failed call counts as not visible, so the body is then shown too.
    initiallyVisible = SUCCEEDED(hostBody->GetVisible(&visible)) && visible != VARIANT_FALSE;
    if (!initiallyVisible) {
      bodyVisible = true;
      // HideBody(VARIANT_FALSE) shows the body. initiallyVisible stays false while bodyVisible is
      // true, and that difference makes the destructor hide it again.
      hostBody->HideBody(VARIANT_FALSE);
    }
  }
  // These values are set before ApplyCostingDefaults, so nothing it chooses is overwritten by
  // them.
  sheetStockKind = -1;
  sheetSizeX = 0.0;
  sheetSizeY = 0.0;
  nestingOrientation = 2;
  if (model && document && !document->HasCostingData()) ApplyCostingDefaults();
}

// A member missing from this list starts at its default in the class, as the tracked ids, the
// pending flag and the baseline do; a new field that must survive a copy has to be added here. The
// template object is shared with the source, while the pictures are cloned.
SheetMetalBody::SheetMetalBody(const SheetMetalBody& source, ConfigInterface* owner, const mvuPersistentID& id)
    : SheetMetalBodyInterface(),
      mvuSerializableInterface(),
      costingTemplate(source.costingTemplate),
      templateInfo(source.templateInfo),
      workingTemplatePath(source.workingTemplatePath),
      templatePath(source.templatePath),
      persistentId(id),
      model(source.model),
      document(source.document),
      configuration(owner),
      materialData(source.materialData, this),
      surfaceAreaData(source.surfaceAreaData, this),
      totalCost(source.totalCost),
      materialCost(source.materialCost),
      manufacturingCost(source.manufacturingCost),
      markUpCost(source.markUpCost),
      markUpPercent(source.markUpPercent),
      discountPercent(source.discountPercent),
      markUpApplied(source.markUpApplied),
      markUpType(source.markUpType),
      foldedPicture(SheetMetalClonePicture(source.foldedPicture)),
      flattenedPicture(SheetMetalClonePicture(source.flattenedPicture)),
      nestingPicture(SheetMetalClonePicture(source.nestingPicture)),
      bodyName(*this, source.bodyName),
      flatPatternLength(source.flatPatternLength),
      flatPatternWidth(source.flatPatternWidth),
      flatPatternCount(source.flatPatternCount),
      flatPatternFlag(source.flatPatternFlag),
      totalCostOverride(source.totalCostOverride),
      foldedPreviewShown(source.foldedPreviewShown),
      flattenedPreviewShown(source.flattenedPreviewShown),
      hiddenByUser(source.hiddenByUser),
      initiallyVisible(source.initiallyVisible),
      bodyVisible(source.bodyVisible),
      reportTotalCost(source.reportTotalCost),
      costingKind(source.costingKind),
      cutPathNameGenerator(source.cutPathNameGenerator),
      initialTemplatePath(source.initialTemplatePath),
      templateSetOnce(source.templateSetOnce),
      costingDateText(source.costingDateText),
      templateMarkUpTaken(source.templateMarkUpTaken),
      bodyTotalQuantity(source.bodyTotalQuantity),
      bodyLotSize(source.bodyLotSize),
      sheetStockKind(source.sheetStockKind),
      sheetSizeX(source.sheetSizeX),
      sheetSizeY(source.sheetSizeY),
      sheetMarginWidth(source.sheetMarginWidth),
      sheetMarginLength(source.sheetMarginLength),
      nestingOrientation(source.nestingOrientation),
      quoteOnly(source.quoteOnly),
      materialPickedByUser(source.materialPickedByUser),
      nestingResult(source.nestingResult),
      cutPathsEdited(source.cutPathsEdited),
      cutPathsEditedLast(source.cutPathsEditedLast),
      computedValue(source.computedValue),
      userValue(source.userValue),
      markUpRuleId(source.markUpRuleId) {
  // The source's model and document stay only when the new owner is null or has no model. The
  // switch must come before AttachManagers, which looks up the host body in `document`.
  if (owner && owner->GetModel()) {
    model = owner->GetModel();
    document = owner->GetPartDocument();
  }
  // The copy takes over the preview switches but none of the source's preview host objects: sharing them
  // would release them twice. Its previews are drawn anew when shown.
  AttachManagers();

  std::set<IUnknown*> noEntities;
  // A local variable is handed to Clone, so a change made to it there does not reach
  // cutPathsEdited.
  bool edited = cutPathsEdited;
  // A cut path whose Clone gives null is left out, so the copy's list can be shorter than the
  // source's; the others keep their order. The lists below are copied in the same way.
  for (mvcCutPathInterface* cutPath : source.cutPaths) {
    const auto kind = static_cast<mvcFeatureTypeEnum>(cutPath->GetFeatureType());
    if (mvcCutPathInterface* copy = CutPathFactory::Instance().Clone(kind, cutPath, this, noEntities, edited))
      cutPaths.push_back(copy);
  }
  // The clones receive plain pointers to this body's managers, not the source's, so AttachManagers
  // must have run before this loop.
  for (mvcFeatureInterface* feature : source.features) {
    const auto kind = static_cast<mvcFeatureTypeEnum>(feature->GetFeatureType());
    if (mvcFeatureInterface* copy = SheetMetalFeatureFactory::Instance().Clone(
            kind, feature, this, featureManager.get(), featureCounter.get(), CComPtr<IDispatch>()))
      features.push_back(copy);
  }
  for (CustomOperationInterface* operation : source.customOperations) {
    const auto kind = static_cast<CustomOperationSelectionEnum>(operation->GetKind());
    if (CustomOperationInterface* copy = CustomOperationFactory::Instance().Clone(kind, operation, this))
      customOperations.push_back(copy);
  }
  for (mvcSetupCostInterface* setup : source.templateSetups)
    if (auto* copy = SheetMetal::TemplateSetupFactory::Instance().Clone(setup->GetType(), setup, 0, this))
      templateSetups.push_back(copy);
  for (mvcSetupCostInterface* setup : source.templateSetups2)
    if (auto* copy = SheetMetal::TemplateSetupFactory::Instance().Clone(setup->GetType(), setup, 0, this))
      templateSetups2.push_back(copy);
  for (mvcSetupCostInterface* setup : source.localSetups)
    if (auto* copy = SheetMetal::LocalSetupFactory::Instance().Clone(setup->GetType(), setup, CString()))
      localSetups.push_back(copy);
  // Entries without a setup are dropped. The count restarts at 0 and the feature is null, because
  // the source's pointer names a feature of the source body. The map allows equal keys: two
  // entries under key 7 stay two entries.
  for (const auto& [key, entry] : source.featureSetups) {
    if (!entry.setup) continue;
    if (auto* copy = AutoFeatureSetupFactory::Instance().Clone(mvcSetupCostTypeEnum::SheetMetalFeatureSetup,
                                                               entry.setup, key, this))
      featureSetups.emplace(key, SheetMetalFeatureSetupEntry{0, copy, nullptr});
  }
}

SheetMetalBody::~SheetMetalBody() {
  // Puts the host body back as it was found. Found hidden and now shown (false, true) calls
  // HideBody(VARIANT_TRUE); found shown and now hidden (true, false) calls
  // HideBody(VARIANT_FALSE). Equal flags leave the host alone.
  if (hostBody && initiallyVisible != bodyVisible) hostBody->HideBody(initiallyVisible ? VARIANT_FALSE : VARIANT_TRUE);
  DestroyOwnedObjects();
  // The options are removed by this body's pointer, which must not stay registered once the object
  // is gone. The options manager is asked only while a project exists.
  if (document && PeekWeldmentPrj()) {
    if (CostingOptionsManager* options = document->GetCostingOptionsManager()) options->RemoveBodyOptions(this);
  }
}

// Objects made by a factory go back to that factory or to the matching helper; only the pictures
// and the fixed-cost operations are deleted directly. A new owned list needs its release here, in
// the form that fits how its objects were made.
void SheetMetalBody::DestroyOwnedObjects() {
  DestroyFeatures(features);
  for (CustomOperationInterface* operation : customOperations)
    CustomOperationFactory::Instance().DestroyOperation(operation);
  customOperations.clear();
  delete foldedPicture;
  delete flattenedPicture;
  delete nestingPicture;
  // Deleting null does nothing, so with the pointers reset a second call would not free the
  // pictures twice.
  foldedPicture = flattenedPicture = nestingPicture = nullptr;
  DestroyTemplateSetups(templateSetups);
  DestroyTemplateSetups(templateSetups2);
  DestroyLocalSetups(localSetups);
  ClearFeatureSetups();
  for (mvcCutPathInterface* cutPath : cutPaths) DestroyCutPath(cutPath);
  cutPaths.clear();
  for (CostCustomOperation* operation : fixedCostOperations) delete operation;
  fixedCostOperations.clear();
}

// The two maps hold setups of different factories, so each must be destroyed by its own.
// entry.feature is not owned and must not be followed here: when the body is destroyed, the
// features have already gone.
void SheetMetalBody::ClearFeatureSetups() {
  for (auto& [key, entry] : featureSetups) AutoFeatureSetupFactory::Instance().Destroy(entry.setup);
  featureSetups.clear();
  for (auto& [key, entry] : customFeatureSetups) CustomFeatureSetupFactory::Instance().Destroy(entry.setup);
  customFeatureSetups.clear();
}

// The three managers are made even without a document, so their getters do not answer null after
// construction; only the attaching to the host depends on the document. Both constructors call
// this before anything uses the managers.
void SheetMetalBody::AttachManagers() {
  featureManager = std::make_unique<MorvaneFeatureManager>(true);
  featureCounter = std::make_unique<FeatureCounter>();
  RegisterFeatureTypeNames();
  RegisterCountedFeatureTypeNames();
  // Without a project there is no bridge to ask, and asking would tell the user so.
  WeldmentPrj* project = PeekWeldmentPrj();
  CostingAppBridgeInterface* bridge = project ? GetCostingAppBridge() : nullptr;
  cutPathBuilder = std::make_unique<SheetMetalCutPathBuilder>(this, bridge ? bridge->GetEngineResourceModule() : nullptr);
  if (!document) return;
  CComPtr<Morvhost::IModelDocument> hostModel;
  document->GetModelDoc(hostModel);
  CComPtr<Morvhost::IMorvApp> app;
  // Attach takes over the reference without adding one; a plain assignment would add a second that
  // nobody releases. Without a project, app stays null and the managers are attached with that.
  if (project) app.Attach(project->GetHostApplication());  // handed out with a reference
  featureManager->Attach(app, hostModel);
  featureCounter->Attach(app, hostModel);
  cutPathBuilder->Attach(app, hostModel);
  LookUpHostBody();
}

// By persistent id first; a body renamed away from its id is found by its last known name and its id taken
// from the host.
void SheetMetalBody::LookUpHostBody() {
  if (!document) return;
  // The former host body is replaced even when the id finds nothing, so a failed lookup leaves
  // null.
  hostBody = document->GetHostBodyByPersistentId(persistentId);
  if (hostBody || bodyName.IsEmpty()) return;
  // With two bodies of the same name the first listed wins. With no match the stored id stays
  // unchanged.
  for (const CComPtr<IUnknown>& object : document->GetAllSolidBodies()) {
    CComQIPtr<Morvhost::IBody> body(object);
    if (body && SheetMetalHostBodyName(body) == bodyName) {
      hostBody = body;
      // Taking the host's id lets the next lookup succeed by id, without the search by name.
      persistentId = document->GetPersistentIdOfHostBody(body);
      return;
    }
  }
}

// A null template is accepted and leaves templateInfo with the values of the former one.
void SheetMetalBody::SetCostingTemplate(std::shared_ptr<SheetMetalTemplateInterface> costing) {
  costingTemplate = std::move(costing);
  if (costingTemplate) costingTemplate->GetTemplateInfo(templateInfo);
}

// Duplicates are kept, and the count is set from the list each time, so the two agree after every
// call.
bool SheetMetalBody::AddTrackedEntity(const mvuPersistentID& id) {
  trackedEntityIds.push_back(id);
  trackedEntityCount = static_cast<int32_t>(trackedEntityIds.size());
  return true;
}

// A value of 0 is a custom cost, while -1 means none. The costing kind is not changed here;
// UseCustomCost sets it.
void SheetMetalBody::SetCustomCost(double value, bool) { totalCostOverride = value; }

// Undoes both UseCustomCost and SetCustomCost: the kind goes back to 0 and the override to -1. The
// costs themselves are not computed again here.
void SheetMetalBody::UseCalculatedCost() {
  costingKind = 0;
  totalCostOverride = -1.0;
}

}  // namespace Weldment
