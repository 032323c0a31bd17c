// The weldment body: life cycle, kind, record, bar stock from the host and the template, weight, texts and
// the stock preview.
#include "WeldmentBody.h"

#include <algorithm>
#include <new>

#include "ConfigInterface.h"
#include "ConfigurationData.h"
#include "Chamfer.h"
#include "CostingAppBridgeInterface.h"
#include "CostingDefaults.h"
#include "CostingOptionsInterface.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "FeatureCounter.h"
#include "Fillet.h"
#include "HostModelCalls.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "MorvaneBodyManager.h"
#include "MorvaneFeatureManager.h"
#include "PartDoc.h"
#include "StructuralMemberProfiles.h"
#include "TemplateErrorException.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"
#include "VolumeFeature.h"
#include "mvmEndCutFeature.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"
#include "mvmCustomSetupGroup.h"
#include "mvmPatternedHole.h"
#include "mvmSetupGroup.h"
#include "mvmTemplateInfo.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuPathHelpers.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

constexpr uint32_t kWeldmentKindText = 3475;

BodyInterface* WeldmentBodyCreate(ConfigurationData* configuration, const mvuPersistentID& id) {
  // With nothrow a failed allocation reaches the factory as null; an exception thrown by the
  // constructor itself still passes through.
  return new (std::nothrow) WeldmentBody(configuration, id);
}

BodyInterface* WeldmentBodyClone(BodyInterface* source, ConfigurationData* configuration, const mvuPersistentID& id) {
  // A source that is not a weldment body cannot be cloned by this creator and gives null.
  auto* body = dynamic_cast<WeldmentBody*>(source);
  if (!body) return nullptr;
  return new (std::nothrow) WeldmentBody(*body, configuration, id);
}

void WeldmentBodyDestroy(BodyInterface* body) { delete body; }

std::shared_ptr<UnitSystemInterface> WeldmentUnits() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetUnitSystem() : nullptr;
}

// Without a bridge the name comes back unchanged. The function is also handed to the stock as a
// callback, so its signature is tied to those calls.
CString WeldmentTranslated(const CString& name) {
  CString text = name;
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->TranslateName(text, true);
  return text;
}

// Copies each feature of the source list through its factory for the new body; a refused copy is left out.
template <class Factory, class List, class... Args>
void WeldmentCloneList(Factory& factory, const List& source, List& target, Args&&... args) {
  // The source keeps its own features; just the copies enter the target. The extra arguments are
  // not forwarded, because the same ones serve every turn of the loop.
  for (auto* feature : source) {
    if (!feature) continue;
    if (auto* copy = factory.Clone(feature->GetFeatureType(), feature, args...)) target.push_back(copy);
  }
}

template <class List>
void WeldmentWriteList(const List& list, mvuStreamWriter& writer) {
  // A list is stored as its count and then, for each feature, the type key followed by the
  // feature's own record. No record length is written, so a reader gets past a feature just by
  // reading it.
  writer << static_cast<int32_t>(list.size());
  for (auto* feature : list) {
    writer << static_cast<int32_t>(feature->GetFeatureType());
    feature->Write(writer);
  }
}

// Reads one stored list into `target` (empty on entry). Every element is made by `make` from the key
// read; a key nothing makes, or a record cut short, is damage: what this list made goes back through
// `destroy` and the read error goes on to the caller.
template <class List, class Make, class Destroy>
void WeldmentReadList(mvuStreamReader& reader, List& target, Make make, Destroy destroy) {
  int32_t count = 0;
  reader >> count;
  // Each element takes at least the 4 bytes of its key, so a count of 1000 needs 4000 bytes still
  // to come. A damaged count is caught here before anything is made, and the 64-bit product cannot
  // overflow.
  if (count < 0 || !reader.HasBytes(static_cast<uint64_t>(count) * 4u)) throw mvuStreamReader::mvuReadError();
  try {
    for (int32_t i = 0; i < count; ++i) {
      int32_t key = 0;
      reader >> key;
      auto* feature = make(key);
      if (!feature) throw mvuStreamReader::mvuReadError();
      // Goes into the list before its record is read, so that a throw inside Read still finds it
      // there and destroys it.
      target.push_back(feature);
      feature->Read(reader);
    }
  } catch (...) {
    for (auto* feature : target) destroy(feature);
    target.clear();
    // Passed on so that ReadTail can give back the lists it had already finished.
    throw;
  }
}

}  // namespace

bool WeldmentBody::Register() {
  return BodyFactory::Instance().Register(BodyTypeEnum::WeldmentBody, &WeldmentBodyCreate, &WeldmentBodyDestroy,
                                          &WeldmentBodyClone);
}

bool RegisterWeldmentBody() { return WeldmentBody::Register(); }

// ---- Life cycle ----

WeldmentBody::WeldmentBody(ConfigInterface* configuration, const mvuPersistentID& id)
    : GeneralBody(configuration, id) {
  stock.SetCutListBodyCount(GetBodyCount());
  featureManager = std::make_unique<MorvaneFeatureManager>(true);
  featureCounter = std::make_unique<FeatureCounter>();
  // A body without a part document stops here: its manager and counter exist but are attached to
  // nothing, and it gets neither a kind nor costing defaults.
  if (!GetPartDoc()) return;
  SetBodyKind(3);
  AttachHostServices();
  // Comes after AttachHostServices, which gives the preview manager its document, model and host
  // body.
  preview.GetManager().Show(false);
  holeLimitTracker = true;
  // Costing not yet stored with the part (or stored before the member data was) takes the defaults.
  if (!GetPartDoc()->HasCostingData()) ApplyCostingDefaults();
}

// Copies the plain settings member by member, but makes its own feature manager and counter, since
// those are attached to a document. The features are cloned through their factories, so that the
// two bodies never share one and each can destroy its own.
WeldmentBody::WeldmentBody(const WeldmentBody& source, ConfigInterface* configuration, const mvuPersistentID& id)
    : GeneralBody(source, configuration, id),
      perVolumeOption(source.perVolumeOption),
      simpleCostingOption(source.simpleCostingOption),
      hostMemberKind(source.hostMemberKind),
      reserved(source.reserved),
      hostProfilePath(source.hostProfilePath),
      stock(source.stock),
      stockUnits(source.stockUnits),
      memberDirection(source.memberDirection),
      previewShown(source.previewShown),
      appliedHoleLimit(source.appliedHoleLimit) {
  featureManager = std::make_unique<MorvaneFeatureManager>(true);
  featureCounter = std::make_unique<FeatureCounter>();
  if (GetPartDoc()) AttachHostServices();
  mvmGeometricWrapper* wrapper = GetWrapper();
  // The new body and its wrapper go along with each clone, so that the copies belong to this body
  // and not to the source. The wrapper is null when there is no part document.
  WeldmentCloneList(mvmHoleFactory::Instance(), source.holeFeatures, holeFeatures, this, wrapper, -1L, nullptr);
  WeldmentCloneList(mvmPatternedHoleFactory::Instance(), source.patternedHoles, patternedHoles, this, wrapper, -1L);
  WeldmentCloneList(mvmChamferFactory::Instance(), source.chamfers, chamfers, this, wrapper, -1L);
  WeldmentCloneList(mvmFilletFactory::Instance(), source.fillets, fillets, this, wrapper, -1L);
  WeldmentCloneList(mvmMillFeatFactory::Instance(), source.millingFeatures, millingFeatures, this, wrapper, -1L);
  WeldmentCloneList(mvmEndCutFeatureFactory::Instance(), source.endCuts, endCuts, this, wrapper, -1L);
  // Waits until the lists above are filled, just as at the end of ReadTail.
  RelinkMilledHoles();
}

WeldmentBody::~WeldmentBody() {
  // The wrapper belongs to the part document and not to this body, so it has to let go of the body
  // before the features are destroyed.
  if (GetPartDoc()) GetPartDoc()->GetGeometricWrapper().ForgetBody(this);
  // The groups only point at the features' setups: they go first.
  for (mvmCustomSetupGroup* group : weldmentCustomGroups) delete group;
  weldmentCustomGroups.clear();
  // These groups are emptied rather than deleted here, so that none of them still points at a
  // setup destroyed in the next steps.
  for (mvmSetupGroup* group : GetSetupGroupList()) group->ClearMembers();
  for (mvcSetupCostInterface* setup : weldmentTemplateSetups) mvmTemplateSetupFactory::Instance().Destroy(setup);
  weldmentTemplateSetups.clear();
  DestroyAllFeatures();
  preview.GetManager().Clear();
  // Counter and manager go after the features, because features were created with plain pointers
  // to both, as ReadTail does for the other and library features.
  featureCounter.reset();
  featureManager.reset();
}

// Gives the feature manager, the counter and the preview the same application and model. The part
// document is used without a test, so callers check it first, as both constructors do.
void WeldmentBody::AttachHostServices() {
  CComPtr<Morvhost::IModelDocument> model;
  GetPartDoc()->GetModelDoc(model);
  CComPtr<Morvhost::IMorvApp> app = HostApp();
  featureManager->Attach(app, model);
  featureCounter->Attach(app, model);
  CComPtr<Morvhost::IBody> body = GetHostBody();
  preview.GetManager().Attach(GetPartDoc(), app, model, body, nullptr);
}

CComPtr<Morvhost::IMorvApp> WeldmentBody::HostApp() {
  CComPtr<Morvhost::IMorvApp> app;
  // Attach takes over the reference the project hands out without adding one, so it is released
  // once, when the last pointer goes. Without a project the result is null.
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  return app;
}

mvmGeometricWrapper* WeldmentBody::GetWrapper() { return GetPartDoc() ? &GetPartDoc()->GetGeometricWrapper() : nullptr; }

void WeldmentBody::SelectFaces(const std::vector<IDispatch*>& faces, bool append) {
  if (PartDoc* document = GetPartDoc()) document->SelectHostFaces(faces, append);
}

bool WeldmentBody::IsCancelled() { return GetPartDoc() && GetPartDoc()->IsCancelRequested(); }

// ---- Kind ----

void WeldmentBody::ResetKind() {
  SetBodyKind(3);
  SetTotalCostOverride(-1.0);
}

// Compares what the host knows and not the objects: both persistent ids are resolved to host
// bodies, and the application decides whether they are one. The two may thus come from different
// part documents. A missing document, host body or application answers false.
bool WeldmentBody::IsSameBody(BodyInterface* other) {
  auto* same = dynamic_cast<WeldmentBody*>(other);
  if (!same || !GetPartDoc() || !same->GetPartDoc()) return false;
  if (same == this) return true;
  CComPtr<Morvhost::IBody> mine = GetPartDoc()->GetHostBodyByPersistentId(GetPersistentId());
  CComPtr<Morvhost::IBody> theirs = same->GetPartDoc()->GetHostBodyByPersistentId(same->GetPersistentId());
  CComPtr<Morvhost::IMorvApp> app = HostApp();
  // Starts at 0 and has to become 1, so a failed call or another answer from the host counts as
  // not the same.
  long answer = 0;
  return mine && theirs && app && SUCCEEDED(app->IsSame(mine, theirs, &answer)) && answer == 1;
}

// ---- Record ----

void WeldmentBody::WriteTail(mvuStreamWriter& writer) {
  // The order of the writes is the stored format, which ReadTail follows item by item. The hole
  // limit and the stock length stand at the very end because ReadTail expects them just from
  // certain versions on; a new field has to go behind them under a new version.
  const StockInfo& data = stock.GetData();
  // The zero holds the place of the number that ReadTail reads as spare and keeps in reserved.
  writer << GetBodyKind() << stock.GetCutListLength() << int32_t{0} << hostProfilePath;
  writer << data.standard << data.type << data.size << data.memberLength << data.totalLength << data.costMethod
         << data.stockLengthText << data.scrapText << data.stockBarCount << int32_t{data.perLength ? 1 : 0}
         << int32_t{data.secondFlag ? 1 : 0} << previewShown;
  CString modelStandard, modelType, modelSize;
  StockInfo copy;
  // Called for the three texts of the model's profile; the stock record it fills as well is
  // dropped, since the fields above were written from the stock's own data.
  stock.GetStructuralData(copy, modelStandard, modelType, modelSize);
  writer << modelStandard << modelType << modelSize << data.profileChosen << data.costMethodChosen;
  WeldmentWriteList(endCuts, writer);
  WeldmentWriteList(millingFeatures, writer);
  WeldmentWriteList(holeFeatures, writer);
  WeldmentWriteList(patternedHoles, writer);
  WeldmentWriteList(chamfers, writer);
  WeldmentWriteList(fillets, writer);
  WeldmentWriteList(volumeFeatures, writer);
  WeldmentWriteList(otherFeatures, writer);
  WeldmentWriteList(libraryFeatures, writer);
  writer << appliedHoleLimit << data.stockLength;
}

void WeldmentBody::ReadTail(mvuStreamReader& reader) {
  const int version = reader.GetVersion();
  // Records before version 11 have no such tail, so nothing is taken from the stream and the body
  // keeps what it has.
  if (version < 11) return;
  int32_t kind = 3;
  double cutListLength = 0.0;
  int32_t spare = 0;
  CString profilePath;
  // Everything below goes into locals, so a throw on the way leaves the stock and the feature
  // lists of the body as they were.
  StockInfo data;
  int32_t perLength = 0, secondFlag = 0;
  bool shown = false;
  CString modelStandard, modelType, modelSize;
  reader >> kind >> cutListLength >> spare >> profilePath;
  reader >> data.standard >> data.type >> data.size >> data.memberLength >> data.totalLength >> data.costMethod >>
      data.stockLengthText >> data.scrapText >> data.stockBarCount >> perLength >> secondFlag >> shown;
  reader >> modelStandard >> modelType >> modelSize >> data.profileChosen >> data.costMethodChosen;
  // WriteTail stores these two flags as 32-bit numbers; anything but 0 counts as set.
  data.perLength = perLength != 0;
  data.secondFlag = secondFlag != 0;

  // The lists are read into empty lists; only a whole record replaces the body's.
  EndCutFeatureList readEndCuts;
  MillingFeatureList readMilling;
  HoleFeatureList readHoles;
  PatternedHoleList readPatterns;
  ChamferFeatureList readChamfers;
  FilletFeatureList readFillets;
  VolumeFeatureList readVolumes;
  OtherFeatureList readOthers;
  LibraryFeatureList readLibrary;
  double holeLimit = 0.0;
  double stockLength = 0.0;
  mvmGeometricWrapper* wrapper = GetWrapper();
  // The features read claim their ids for this body.
  if (wrapper) wrapper->SelectBody(this);
  // Gives back the lists finished before a later one failed. If the third list is damaged,
  // WeldmentReadList has already destroyed and emptied it, so just the end cuts and milling
  // features are left to destroy here. The lists not reached are empty and add nothing.
  auto dropAll = [&] {
    for (auto* f : readEndCuts) mvmEndCutFeatureFactory::Instance().Destroy(f);
    for (auto* f : readMilling) mvmMillFeatFactory::Instance().Destroy(f);
    for (auto* f : readHoles) mvmHoleFactory::Instance().Destroy(f);
    for (auto* f : readPatterns) mvmPatternedHoleFactory::Instance().Destroy(f);
    for (auto* f : readChamfers) mvmChamferFactory::Instance().Destroy(f);
    for (auto* f : readFillets) mvmFilletFactory::Instance().Destroy(f);
    for (auto* f : readVolumes) VolumeFeatureFactory::Instance().Destroy(f);
    for (auto* f : readOthers) FeatureFactory::Instance().Destroy(f->GetFeatureType(), f);
    for (auto* f : readLibrary) mvmLibraryFeatureFactory::Instance().Destroy(f);
  };
  try {
    // The nine lists have to be read in the order WriteTail wrote them. Where a list holds a
    // single kind, the stored key is read but not used, and the feature is made from the fixed
    // type.
    WeldmentReadList(
        reader, readEndCuts,
        [&](int32_t) { return mvmEndCutFeatureFactory::Instance().Create(mvmFeatureTypeEnum::EndCut, this, wrapper, 0); },
        [](mvmEndCutFeatureInterface* f) { mvmEndCutFeatureFactory::Instance().Destroy(f); });
    WeldmentReadList(
        reader, readMilling,
        [&](int32_t) { return mvmMillFeatFactory::Instance().Create(mvmFeatureTypeEnum::Milling, this, wrapper, 0); },
        [](mvmMillingFeatInterface* f) { mvmMillFeatFactory::Instance().Destroy(f); });
    WeldmentReadList(
        reader, readHoles,
        [&](int32_t) { return mvmHoleFactory::Instance().Create(mvmFeatureTypeEnum::Hole, this, wrapper, 0, nullptr); },
        [](mvmHoleInterface* f) { mvmHoleFactory::Instance().Destroy(f); });
    WeldmentReadList(
        reader, readPatterns,
        [&](int32_t) {
          return mvmPatternedHoleFactory::Instance().Create(mvmFeatureTypeEnum::PatternedHole, this, wrapper, 0);
        },
        [](mvmPatternedHoleInterface* f) { mvmPatternedHoleFactory::Instance().Destroy(f); });
    WeldmentReadList(
        reader, readChamfers,
        [&](int32_t) { return mvmChamferFactory::Instance().Create(mvmFeatureTypeEnum::Chamfer, this, wrapper, 0); },
        [](mvmChamferInterface* f) { mvmChamferFactory::Instance().Destroy(f); });
    WeldmentReadList(
        reader, readFillets,
        [&](int32_t) { return mvmFilletFactory::Instance().Create(mvmFeatureTypeEnum::Fillet, this, wrapper, 0); },
        [](mvmFilletInterface* f) { mvmFilletFactory::Instance().Destroy(f); });
    WeldmentReadList(
        reader, readVolumes,
        [&](int32_t) {
          return VolumeFeatureFactory::Instance().Create(mvmFeatureTypeEnum::RemovalVolume, this, wrapper);
        },
        [](VolumeFeatureInterface* f) { VolumeFeatureFactory::Instance().Destroy(f); });
    // The key of an other host feature picks its kind; an unknown kind cannot be skipped (no lengths).
    WeldmentReadList(
        reader, readOthers,
        [&](int32_t key) {
          // Made without a host object, since the record being read is its only source here. The
          // matching destroy call passes the feature's own type, because this factory serves
          // several kinds.
          return FeatureFactory::Instance().Create(static_cast<mvmFeatureTypeEnum>(key), this, featureManager.get(),
                                                   featureCounter.get(), CComPtr<IDispatch>());
        },
        [](mvmFeatureInterface* f) { FeatureFactory::Instance().Destroy(f->GetFeatureType(), f); });
    WeldmentReadList(
        reader, readLibrary,
        [&](int32_t) {
          CComPtr<IDispatch> noHostFeature;
          return mvmLibraryFeatureFactory::Instance().Create(mvmFeatureTypeEnum::LibraryFeature, this,
                                                             featureManager.get(), featureCounter.get(),
                                                             noHostFeature);
        },
        [](mvmLibFeatInterface* f) { mvmLibraryFeatureFactory::Instance().Destroy(f); });
    // A version 11 record ends after the lists, versions 12 to 14 add the hole limit, and version
    // 15 adds the stock length as well. A value the record lacks stays 0.
    if (version >= 12) reader >> holeLimit;
    if (version >= 15) reader >> stockLength;
  } catch (...) {
    // The body's own lists have not been replaced yet, so giving back what was read is all the
    // cleaning up needed before the error goes on.
    dropAll();
    throw;
  }

  const bool hadFeatures = !(endCuts.empty() && millingFeatures.empty() && holeFeatures.empty() &&
                             patternedHoles.empty() && chamfers.empty() && fillets.empty() && volumeFeatures.empty() &&
                             otherFeatures.empty() && libraryFeatures.empty());
  // The setup groups just read keep their members unless features they may point at go.
  if (hadFeatures) DestroyAllFeatures();
  convertedHoles.clear();
  // The lists hold plain pointers and do not delete what they point at. Up to here the locals
  // answered for the features read; the swap passes them to the body without copying any.
  endCuts.swap(readEndCuts);
  millingFeatures.swap(readMilling);
  holeFeatures.swap(readHoles);
  patternedHoles.swap(readPatterns);
  chamfers.swap(readChamfers);
  fillets.swap(readFillets);
  volumeFeatures.swap(readVolumes);
  otherFeatures.swap(readOthers);
  libraryFeatures.swap(readLibrary);
  SetBodyKind(kind);
  reserved = spare;
  hostProfilePath = profilePath;
  previewShown = shown;
  appliedHoleLimit = holeLimit;
  // The stock length stands at the very end of the record, so the stock can be restored only now,
  // with its data complete.
  data.stockLength = stockLength;
  stock.Restore(data, cutListLength, modelStandard, modelType, modelSize);
  // Needs the new lists in place, so it follows the swaps.
  RelinkMilledHoles();
}

// ---- Bar stock ----

bool WeldmentBody::SetStructuralData(StockInfo& record) {
  SyncStockUnits();
  return stock.SetStructuralData(record);
}

void WeldmentBody::GetStructuralData(StockInfo& record, CString& modelStandard, CString& modelType,
                                     CString& modelSize) {
  // Asks the host for the cut-list length again before the record is filled, so the caller does
  // not get an outdated length. This brings the units up to date as well.
  ReadCutListLength();
  stock.GetStructuralData(record, modelStandard, modelType, modelSize);
}

CString WeldmentBody::FormatStockLength(double length) {
  SyncStockUnits();
  return stock.FormatLength(length);
}

bool WeldmentBody::IsBarStockValid() {
  const std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetMachiningTemplate();
  const int32_t materialId = GetStockMaterial() ? GetStockMaterial()->GetMaterialId() : 0;
  const StockInfo& data = stock.GetData();
  // A material id of 0 or an empty standard cannot name a bar stock row, so the template is not
  // asked.
  if (!machiningTemplate || materialId == 0 || data.standard.IsEmpty()) return false;
  try {
    // The stock is valid when the template has a row for this material, profile, cost method and
    // stock length together. A template that throws is treated like one without such a row.
    return machiningTemplate->GetBarStockMaterial(materialId, data.standard, data.type, data.size, data.costMethod,
                                                  data.stockLength) != nullptr;
  } catch (const TemplateErrorException&) {
    return false;
  }
}

// On false `out` is left untouched, so the caller has to look at the result first. On true just
// the five fields below are set; the first argument plays no part.
bool WeldmentBody::GetStructuralStockData(int32_t, mvmStructuralStockData& out) {
  const StockInfo& data = stock.GetData();
  if (data.standard.IsEmpty()) return false;
  out.standard = data.standard;
  out.shape = data.type;
  out.size = data.size;
  out.structuralStockType = data.costMethod;
  out.unitLength = data.stockLength;
  return true;
}

void WeldmentBody::MatchStructuralData(int32_t materialId, StockInfo& record) {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetMachiningTemplate();
  if (!machiningTemplate) {
    // Without a machining template the other overload gets a null catalog, so the stock still
    // handles the record and the cut-list length is still read.
    MatchStructuralData(nullptr, materialId, record);
    return;
  }
  // The catalog is made from a reference to the template; the local shared pointer keeps that
  // template alive until the match is done.
  std::unique_ptr<StructuralStockCatalog> catalog = MakeStructuralStockCatalog(*machiningTemplate);
  MatchStructuralData(catalog.get(), materialId, record);
}

void WeldmentBody::MatchStructuralData(StructuralStockCatalog* catalog, int32_t materialId, StockInfo& record) {
  ReadCutListLength();
  try {
    stock.MatchStructuralData(catalog, materialId, record);
  } catch (const TemplateErrorException&) {
    // A template that cannot answer leaves the record as the body had it.
    CString standard, type, size;
    stock.GetStructuralData(record, standard, type, size);
  }
}

// Brings the units up to date, which the methods here do before they let the stock work with
// lengths or texts. A change of template or of the application's units therefore takes effect at
// the next call.
void WeldmentBody::SyncStockUnits() {
  // The stock gets just a plain pointer to the unit system. This member holds the shared ownership
  // behind it, so it has to live on while the stock uses that pointer.
  stockUnits = WeldmentUnits();
  stock.SetUnits(stockUnits.get());
  // -1 tells the stock that no machining template is there to give the units.
  stock.SetUnitSystem(GetMachiningTemplate() ? GetTemplateUnits() : -1);
}

// Moves the number of bodies and the length from the host's cut list into the stock. Without a
// part document just the units are refreshed and the stock keeps its earlier length.
void WeldmentBody::ReadCutListLength() {
  SyncStockUnits();
  PartDoc* part = GetPartDoc();
  if (!part) return;
  GetHostBody();
  mvuPersistentID folderId;
  CString folderName;
  int32_t count = 1;
  double length = 0.0;
  int32_t kind = 0;
  const bool found =
      GetBodyCutListInfo(part->GetBodyManager(), GetPersistentId(), folderId, folderName, count, length, kind);
  // The stock is given at least one body: 0 becomes 1, while 4 stays 4. Whether the body was found
  // in a cut list is passed on separately below, so the stock can tell a missing length from a
  // length of 0.
  stock.SetCutListBodyCount(count < 1 ? 1 : count);
  // The host stand-in keeps its documents in metres.
  stock.TakeCutListLength(found, length, 2);
}

void WeldmentBody::TakeMemberValues(const std::vector<double>& values) {
  // A list that is too short is filled up with zeros: four values give the direction (v3, 0, 0),
  // and an empty list gives the zero vector. The first three values are not used.
  const auto at = [&](size_t i) { return i < values.size() ? values[i] : 0.0; };
  memberDirection = mvuVec3d(at(3), at(4), at(5));
}

void WeldmentBody::ReadHostMemberData() {
  CComPtr<Morvhost::IBody> body = GetHostBody();
  if (!body) return;
  hostMemberKind = static_cast<int32_t>(GetBodyMemberTypeCode(body));
  // Just members of kind 1 or 4 are asked for a profile path. For other kinds the path stays as it
  // was, for example as ReadTail restored it.
  if (hostMemberKind != 1 && hostMemberKind != 4) return;
  CComPtr<Morvhost::IFeature> member;
  if (FindMemberFeature(body, member) && member) GetMemberProfilePath(member, hostProfilePath);
}

void WeldmentBody::TakeModelProfile() {
  CString standard, type, size;
  // Splits the path kept by ReadHostMemberData into standard, type and size, so that method has to
  // run first, as it does in RefreshStructure.
  ParseProfilePath(hostProfilePath, standard, type, size);
  PartDoc* part = GetPartDoc();
  ConfigurationData* current = part ? part->GetCurrentConfiguration() : nullptr;
  // The configurations keep no saved body names yet: every configuration knows its bodies.
  stock.TakeModelProfile(standard, type, size, &WeldmentTranslated, current != nullptr, true,
                         part && part->HasCostingData());
}

// The steps build on each other: the length and units come first, then the host's profile path,
// then the profile taken from that path, and last the stock record. Feature recognition follows
// just on request and needs a host body.
void WeldmentBody::RefreshStructure(bool recognise) {
  ReadCutListLength();
  ReadHostMemberData();
  TakeModelProfile();
  // SetStructuralData takes a record it may change, so it gets a copy of the stock's own data.
  // Setting the same record again lets the stock take it up under the length and profile just
  // read.
  StockInfo record = stock.GetData();
  stock.SetStructuralData(record);
  if (!recognise) return;
  CComPtr<Morvhost::IBody> body = GetHostBody();
  if (!body) return;
  bool resetRecognition = false;
  if (CostingOptionsInterface* options = GetCostingOptions()) {
    perVolumeOption = options->GetVolumeFeatureCalculationType() != 0 ? 1 : 0;
    resetRecognition = options->GetSimpleCostingChanged() != 0;
    // When the costing setting has changed and the processing type is now 0, the volume features
    // are destroyed and the wrapper forgets the body, so that the recognition below starts anew.
    if (resetRecognition && options->GetRemovedMaterialProcessingType() == 0) {
      for (auto* f : volumeFeatures) VolumeFeatureFactory::Instance().Destroy(f);
      volumeFeatures.clear();
      if (GetWrapper()) GetWrapper()->ForgetBody(this);
    }
    simpleCostingOption = options->GetRemovedMaterialProcessingType();
  }
  mvmGeometricWrapper* wrapper = GetWrapper();
  if (!wrapper) return;
  CComPtr<Morvhost::IModelDocument> model;
  // The part document needs no test here: GetWrapper gives a wrapper just when there is a
  // document.
  GetPartDoc()->GetModelDoc(model);
  CComPtr<Morvhost::IMorvApp> app = HostApp();
  // With a processing type other than 0 no features are recognised. The wrapper is attached to the
  // model all the same, and the machined features are cleared if the setting has just changed.
  if (simpleCostingOption != 0) {
    wrapper->Attach(app, model);
    if (resetRecognition) ClearMachinedFeatures();
    return;
  }
  // Selecting the body first ties what the recognition finds to this body, as ReadTail does before
  // it reads features.
  wrapper->SelectBody(this);
  wrapper->RunRecognition(model, body, false, true, 0.0, memberDirection, mvuVec3d(0.0, 0.0, 0.0), 0, app.p);
}

// Fills a body that has no stored costing, in an order that matters: the template, then the
// material looked up in it, then the units, then the stock record, and last the quantities.
// Without a project or its defaults nothing is changed.
void WeldmentBody::ApplyCostingDefaults() {
  WeldmentPrj* project = PeekWeldmentPrj();
  CostingDefaultsInterface* defaults = project ? project->GetCostingDefaults() : nullptr;
  if (!defaults) return;
  CString path = defaults->GetMachiningTemplate();
  // If the default template's file does not exist, the first template the project lists takes its
  // place. If it lists none, the path goes to SetTemplate as it is.
  if (!mvuFileExists(path)) {
    std::list<CString> files;
    project->GetTemplateFiles(u"mrvctm", files);
    if (!files.empty()) path = files.front();
  }
  SetTemplate(path, false);
  // Tests whether the template was really taken, since a material can be chosen just when there is
  // one.
  if (GetMachiningTemplate())
    SetMaterial(defaults->GetStructuralMemberMaterialClass(), defaults->GetStructuralMemberMaterialName(), false);
  // The template set above may bring other units, so they are refreshed before the stock record is
  // set again.
  SyncStockUnits();
  StockInfo record = stock.GetData();
  record.costMethod = defaults->GetStructuralMemberStockType();
  stock.SetStructuralData(record);
  if (!GetConfiguration() || !GetPartDoc()) return;
  // Exactly one solid body takes the single-body quantities; several bodies, or none, take those
  // for multibody parts.
  if (GetPartDoc()->GetAllSolidBodies().size() == 1) {
    GetConfiguration()->SetTotalQuantity(defaults->GetTotalNumberOfPartsForSingleBody());
    GetConfiguration()->SetLotSize(defaults->GetLotSizeForSingleBody());
  } else {
    GetConfiguration()->SetTotalQuantity(defaults->GetTotalNumberOfPartsForMultibody());
    GetConfiguration()->SetLotSize(defaults->GetLotSizeForMultibody());
  }
}

// ---- Texts and weight ----

CString* WeldmentBody::GetStockSizeText(CString* out) {
  SyncStockUnits();
  // A null `out` is allowed: nothing is written and null goes back to the caller.
  if (out) *out = stock.GetStockSizeText();
  return out;
}

CString WeldmentBody::GetKindText() { return LoadEngineText(kWeldmentKindText); }

CString WeldmentBody::GetTotalCostText() {
  SyncStockUnits();
  // The translation goes along as a function, so the stock can translate names without knowing the
  // application bridge.
  return stock.GetTotalCostText(GetBodyCategory() == 3, IsTotalCostOverridden(), GetTotalCost(false, nullptr),
                                &WeldmentTranslated);
}

CString* WeldmentBody::GetCostText(CString* out) {
  if (out) *out = GetTotalCostText();
  return out;
}

double WeldmentBody::GetWeight(bool documentUnits, double* finishedWeight) {
  const double density = GetStockMaterial()->GetDensity();
  // The preview's temporary body stands for the raw stock, while the host body gives the finished
  // volume. Without a host body the cached volume serves if it is above 0.
  double volume = GetBodyVolume(preview.GetManager().GetTemporaryBody());
  CComPtr<Morvhost::IBody> body = GetHostBody();
  const double bodyVolume = body ? GetBodyVolume(body) : (CachedVolume() > 0.0 ? CachedVolume() : 0.0);
  // A preview volume of 1e-8 or less counts as no preview. The body's own volume then stands in,
  // so the stock and the finished part enter the calculation with equal volumes.
  if (volume <= 1e-8) volume = bodyVolume;
  int32_t units = -1;
  // Document units come from the configuration's weldment template and the others from the
  // machining template. In both cases -1 stands for units that are not known.
  if (documentUnits) {
    std::shared_ptr<WeldmentTemplateInterface> multibody =
        GetConfiguration() ? GetConfiguration()->GetWeldmentTemplate() : nullptr;
    std::unique_ptr<WeldmentTemplateInfo> info = multibody ? multibody->GetTemplateInfo() : nullptr;
    units = info ? info->units : -1;
  } else {
    units = GetMachiningTemplate() ? GetTemplateUnits() : -1;
  }
  return StructuralMemberStock::GetWeight(volume, density, units, bodyVolume, finishedWeight);
}

double WeldmentBody::GetStockWeight(bool documentUnits, double* out) {
  const double weight = GetWeight(documentUnits, nullptr);
  if (out) *out = weight;
  return weight;
}

void WeldmentBody::WriteCustomProperty(const CString& propertyName, const CString& text) {
  // A member's bodies share their cut-list item, whose property each of them shows: one write covers the
  // item, with the part deaf to the change as for every other body.
  GeneralBody::WriteCustomProperty(propertyName, text);
}

// ---- Stock preview ----

void WeldmentBody::ShowStockPreview() {
  GetHostBody();
  // Follows the stored choice, so a preview the user switched off stays hidden.
  preview.GetManager().Show(previewShown);
}

// Hides the preview without touching previewShown, so that ShowStockPreview can bring it back
// later.
void WeldmentBody::HideStockPreview() { preview.GetManager().Show(false); }

void WeldmentBody::TakeScreenshotWithoutPreview(CString* path) {
  if (!previewShown) {
    GeneralBody::TakeScreenshotWithoutPreview(path);
    return;
  }
  // The manager is called directly rather than through SetStockPreviewShown, so the stored choice
  // stays true while the picture is taken and the preview returns afterwards.
  preview.GetManager().Show(false);
  GeneralBody::TakeScreenshotWithoutPreview(path);
  preview.GetManager().Show(true);
}

void WeldmentBody::SetStockPreviewShown(bool shown) {
  previewShown = shown;
  preview.GetManager().Show(shown);
}

bool WeldmentBody::IsBodyManagerStateSet() const {
  PartDoc* owner = GetPartDoc();
  // A body without a part document has no body manager to ask and counts as set.
  return !owner || owner->GetBodyManager().IsPreference573Set();
}

void WeldmentBody::PassDocumentToMillingFeatures(int32_t /*first*/, int32_t /*second*/) {
  PartDoc* owner = GetPartDoc();
  if (!owner) return;
  CComPtr<Morvhost::IModelDocument> model;
  owner->GetModelDoc(model);
  // With no model there is nothing to pass on, so the features keep the document they have.
  if (!model) return;
  // The list holds interface pointers; just the features that really are mvmMillingFeature objects
  // take the document, and others or null entries are passed over.
  for (mvmMillingFeatInterface* feature : millingFeatures)
    if (auto* milling = dynamic_cast<mvmMillingFeature*>(feature)) milling->PassDocument(model);
}

}  // namespace Weldment
