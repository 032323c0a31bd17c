// The sheet-metal body's record in the host document's costing data, and the record of older documents.
// Records of features, cut paths, setups and operations carry no length: a kind nobody can read, a
// damaged baseline or a count the stream cannot hold ends the read with mvuStreamReader::mvuReadError, so
// nothing after it is misread.
#include "SheetMetalBody.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ConfigInterface.h"
#include "CostCustomOperation.h"
#include "CostingAppBridgeInterface.h"
#include "CostingOptionsManager.h"
#include "CustomOperationInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "PartInterface.h"
#include "SheetMetalBaseline.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateErrorException.h"
#include "TemplateManagerInterface.h"
#include "TemplateOpeners.h"
#include "WeldmentPrj.h"
#include "mvcCutPathInterface.h"
#include "mvcFeatureInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvuPathHelpers.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// Reads a count and checks it before a caller loops or allocates. smallestElement is the least
// number of bytes one entry can take, so 3 features at 8 bytes need 24 bytes left in the stream.
// It is only a lower bound: a count that passes can still run out of data in an entry's own Read.
// Zero passes and gives an empty list.
int32_t SheetMetalReadCount(mvuStreamReader& reader, const char16_t* what, uint64_t smallestElement) {
  int32_t count = 0;
  reader >> count;
  // The sign test has to come first: a count of -1 cast to uint64_t would become a huge number and
  // the product would wrap. A non-negative 32-bit count times these small sizes cannot overflow 64
  // bits.
  if (count < 0 || !reader.HasBytes(static_cast<uint64_t>(count) * smallestElement)) {
    CString problem;
    problem.Format(u"the sheet-metal body's %s count %d does not fit the stream", what, count);
    CostingReadProblem::Throw(problem);
  }
  return count;
}

// Called when a factory returns null for a stored kind. Because it never returns, the callers use
// the new pointer right after their null check without an else branch.
[[noreturn]] void SheetMetalUnknownKind(const char16_t* what, int32_t kind) {
  CString problem;
  problem.Format(u"the sheet-metal body holds a %s of unknown kind %d", what, kind);
  CostingReadProblem::Throw(problem);
}

// Writes the count, then each setup's kind ahead of its data, since the reader must know the kind
// to create the object whose Read takes the rest. The lists written this way have no key and no
// feature link, unlike featureSetups.
template <class List>
void WriteKindedSetups(mvuStreamWriter& writer, const List& setups) {
  writer << static_cast<int32_t>(setups.size());
  for (mvcSetupCostInterface* setup : setups) {
    writer << static_cast<int32_t>(setup->GetType());
    setup->Write(writer);
  }
}

}  // namespace

// Takes the six template fields in the order in which SheetMetalBody::Write puts them out from
// templateInfo. The two orders must change together. The result goes into a plain struct, from
// which Read copies the fields one by one, leaving templateInfo's other members as they were.
void ReadSheetMetalBodyData(mvuStreamReader& reader, SheetMetalBodyData& data) {
  reader >> data.version;
  reader >> data.name;
  reader >> data.units;
  reader >> data.currencyName;
  reader >> data.currencyCode;
  reader >> data.delimiter;
}

// Chooses the bytes to embed: the used rows of the open template, else the working copy on disk,
// else nothing.
void SheetMetalBody::WriteTemplateBlock(mvuStreamWriter& writer) {
  std::vector<uint8_t> bytes;
  if (costingTemplate) {
    // The used rows are collected from the body as it is now, so the embedded template follows the
    // body's current state at the time of saving.
    const SheetMetalUsedData used = CollectUsedTemplateRows();
    bytes = costingTemplate->ExportUsedDataToBuffer(used);
  } else if (!workingTemplatePath.IsEmpty() && std::filesystem::exists(workingTemplatePath.ToUtf8())) {
    // Without a template of its own the body has only the copy it read: it is written back as read (its
    // rows were the used ones when it was written), not reduced to the nothing a template-less body uses.
    std::ifstream copy(workingTemplatePath.ToUtf8(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(copy), std::istreambuf_iterator<char>());
    // A read error part way would leave a truncated template in bytes, so it is dropped and an
    // empty block is written instead.
    if (copy.bad()) bytes.clear();
  }
  // Written even when bytes is empty, because ReadTemplateBlock reads the block unconditionally
  // and the fields after it depend on the stream position.
  WriteEmbeddedTemplateBytes(writer, bytes);
}

// A stored path is opened only inside the configured template folders; the embedded copy is kept in a
// private file and stands in for a stored template that is gone or lies elsewhere. The body comes back
// with its template open, so the pane shows it and the next rebuild finds the same template and keeps the
// material and thickness read after this block.
void SheetMetalBody::ReadTemplateBlock(mvuStreamReader& reader) {
  // The block is taken from the stream before any decision about templatePath, so the reader
  // stands behind it whichever template ends up open.
  EmbeddedTemplateBytes bytes = ReadEmbeddedTemplateBytesInPlace(reader);
  if (!templatePath.IsEmpty() && IsConfiguredTemplatePath(templatePath, u"mrvcts")) {
    SetCostingTemplate(OpenUsableTemplate(templatePath));
    // initialTemplatePath is set only when the stored path itself was opened; a body running on
    // the embedded copy leaves it untouched.
    if (costingTemplate) initialTemplatePath = templatePath;
  }
  if (!bytes.empty()) {
    // The embedded copy is stored even if the configured template has just been opened.
    // workingTemplatePath then gives WriteTemplateBlock something to write back should the body
    // have no template at the next save.
    workingTemplatePath = StoreEmbeddedTemplate(std::move(bytes), 0, u"mrvcts", 0x7fffffff);
    if (WeldmentPrj* project = PeekWeldmentPrj())
      project->AddTemporaryFile(mvuGetFileTitle(workingTemplatePath, false, false, false));
    // The embedded copy is a fallback: it is opened only if the stored path was empty, outside the
    // configured folders or could not be opened.
    if (!costingTemplate && !workingTemplatePath.IsEmpty()) {
      SetCostingTemplate(OpenUsableTemplate(workingTemplatePath));
      // The template was opened from the private file, so it is told the path from the record as
      // its original one.
      if (costingTemplate) costingTemplate->SetOriginalPath(templatePath);
    }
  }
}

// The order of the writes is the format. Read must take the same fields in the same order, and the
// version is not written here but comes from the reader. A field added here needs a version test
// in Read, as quoteOnly has with 18 and materialPickedByUser with 20, or older records would be
// read out of step.
mvuStreamWriter& SheetMetalBody::Write(mvuStreamWriter& writer) {
  writer << bodyName << templatePath;
  WriteTemplateBlock(writer);
  materialData.Write(writer);
  surfaceAreaData.Write(writer);
  setupNameGenerator.Write(writer);

  writer << static_cast<int32_t>(features.size());
  for (mvcFeatureInterface* feature : features) {
    writer << feature->GetFeatureType();
    feature->Write(writer);
  }
  writer << static_cast<int32_t>(cutPaths.size());
  // This flag stands between the count and the first cut path, and Read expects it there from
  // version 12 on.
  writer << cutPathsEdited;
  for (mvcCutPathInterface* cutPath : cutPaths) {
    writer << cutPath->GetFeatureType();
    cutPath->Write(writer);
  }

  writer << static_cast<int32_t>(featureSetups.size());
  for (const auto& [key, entry] : featureSetups) {
    writer << static_cast<int32_t>(entry.setup->GetType()) << key;
    entry.setup->Write(writer);
    // A feature pointer means nothing in a stored record, so the link is saved as a flag plus,
    // when set, the feature's persistent id. Read turns the id back into a pointer.
    writer << (entry.feature != nullptr);
    if (entry.feature) entry.feature->GetPersistentId().Write(writer);
  }
  WriteKindedSetups(writer, templateSetups);
  WriteKindedSetups(writer, templateSetups2);
  WriteKindedSetups(writer, localSetups);

  writer << static_cast<int32_t>(customOperations.size());
  for (CustomOperationInterface* operation : customOperations) {
    writer << operation->GetKind();
    operation->Write(writer);
  }
  customOperationsManager.Write(writer);

  writer << materialResolved;
  writer << totalCost << materialCost << manufacturingCost << markUpCost << markUpPercent << discountPercent;
  writer << markUpApplied << markUpType;
  writer << flatPatternLength << flatPatternWidth << flatPatternCount << flatPatternFlag;
  writer << trackedEntityCount << totalCostOverride;
  writer << static_cast<int32_t>(trackedEntityIds.size());
  for (const mvuPersistentID& id : trackedEntityIds) id.Write(writer);
  writer.WritePicture(foldedPicture);
  writer.WritePicture(flattenedPicture);
  writer << foldedPreviewShown << flattenedPreviewShown << hiddenByUser;
  SheetMetalBaselineInterface* baseline = baselineHolder.Get();
  // The flag tells Read whether a baseline follows; without one nothing more is written for it.
  writer << (baseline != nullptr);
  if (baseline) baseline->Write(writer);

  writer << templateInfo.version << templateInfo.name << templateInfo.units << templateInfo.currency_name
         << templateInfo.currency_code << templateInfo.delimiter;
  writer << costingKind;
  CostingOptionsManager* options = document ? document->GetCostingOptionsManager() : nullptr;
  if (options) {
    options->WriteBodyOptions(this, writer);
  } else {
    // Stands for "no own options". Read consumes this flag itself when the body has no options
    // manager, so the branch must still write it.
    writer << false;
  }
  writer << bodyTotalQuantity << bodyLotSize;
  writer << sheetStockKind << sheetSizeX << sheetSizeY << sheetMarginWidth << sheetMarginLength
         << nestingResult.scrapPercent << nestingResult.partsPerSheet << nestingResult.sheetsPerLot
         << nestingResult.picturePath;
  writer.WritePicture(nestingPicture);
  writer << computedValue << userValue;
  writer << static_cast<int32_t>(fixedCostOperations.size());
  for (CostCustomOperation* operation : fixedCostOperations) operation->Write(writer);
  writer << markUpRuleId << nestingOrientation;
  writer << quoteOnly;
  writer << materialPickedByUser;
  return writer;
}

// Reads the layout of Write, with version tests for fields that came later. A version 13 record,
// for example, has cutPathsEdited, the setup links and the sheet data, but no nestingOrientation,
// quoteOnly or materialPickedByUser. Apart from trackedEntityIds the lists are appended to, not
// replaced, so the body should be newly made.
mvuStreamReader& SheetMetalBody::Read(mvuStreamReader& reader) {
  const int version = reader.GetVersion();
  reader >> bodyName >> templatePath;
  ReadTemplateBlock(reader);
  materialData.Read(reader);
  surfaceAreaData.Read(reader);
  setupNameGenerator.Read(reader);

  // The 8 bytes cover the 4-byte kind and at least 4 bytes of the feature's own data.
  const int32_t featureCount = SheetMetalReadCount(reader, u"feature", 8);
  for (int32_t i = 0; i < featureCount; ++i) {
    int32_t kind = 0;
    reader >> kind;
    mvcFeatureInterface* feature = SheetMetalFeatureFactory::Instance().Create(
        static_cast<mvcFeatureTypeEnum>(kind), this, featureManager.get(), featureCounter.get(), CComPtr<IDispatch>());
    if (!feature) SheetMetalUnknownKind(u"feature", kind);
    // The feature joins the list before its Read, so an exception thrown while reading does not
    // lose the pointer. The other lists follow the same order.
    features.push_back(feature);
    feature->Read(reader);
  }
  const int32_t cutPathCount = SheetMetalReadCount(reader, u"cut path", 8);
  cutPathsEdited = false;
  if (version >= 12) reader >> cutPathsEdited;
  const std::set<IUnknown*> noEntities;
  for (int32_t i = 0; i < cutPathCount; ++i) {
    int32_t kind = 0;
    reader >> kind;
    // A separate copy is passed for each cut path, so cutPathsEdited keeps the value from the
    // record whatever the factory does with its argument.
    bool edited = cutPathsEdited;
    mvcCutPathInterface* cutPath =
        CutPathFactory::Instance().Create(static_cast<mvcFeatureTypeEnum>(kind), this, noEntities, edited);
    if (!cutPath) SheetMetalUnknownKind(u"cut path", kind);
    cutPaths.push_back(cutPath);
    cutPath->Read(reader);
  }

  const int32_t setupCount = SheetMetalReadCount(reader, u"feature setup", 8);
  for (int32_t i = 0; i < setupCount; ++i) {
    int32_t kind = 0;
    int32_t key = 0;
    reader >> kind >> key;
    mvcSetupCostInterface* setup =
        AutoFeatureSetupFactory::Instance().Create(static_cast<mvcSetupCostTypeEnum>(kind), key, this);
    if (!setup) SheetMetalUnknownKind(u"feature setup", kind);
    // emplace yields an iterator to the new entry here, not a pair with a success flag, so several
    // setups may share a key. The iterator is kept to set the feature link below.
    auto entry = featureSetups.emplace(key, SheetMetalFeatureSetupEntry{0, setup, nullptr});
    setup->Read(reader);
    // Relinking works only because the features were read earlier. If no feature has the stored
    // id, the link stays null, and the next Write stores the setup as unlinked. Records before
    // version 11 have no link data, so their setups also stay unlinked.
    if (version >= 11) {
      bool linked = false;
      reader >> linked;
      if (linked) {
        mvuPersistentID id;
        id.Read(reader);
        for (mvcFeatureInterface* feature : features) {
          if (feature->GetPersistentId() == id) {
            entry->second.feature = feature;
            break;
          }
        }
      }
    }
  }
  // Both lists have the same layout and must be read in the order Write uses, as nothing in the
  // stream tells them apart.
  for (SheetMetalSetupList* list : {&templateSetups, &templateSetups2}) {
    const int32_t count = SheetMetalReadCount(reader, u"template setup", 4);
    for (int32_t i = 0; i < count; ++i) {
      int32_t kind = 0;
      reader >> kind;
      mvcSetupCostInterface* setup =
          SheetMetal::TemplateSetupFactory::Instance().Create(static_cast<mvcSetupCostTypeEnum>(kind), 0, this);
      if (!setup) SheetMetalUnknownKind(u"template setup", kind);
      list->push_back(setup);
      setup->Read(reader);
    }
  }
  const int32_t localCount = SheetMetalReadCount(reader, u"local setup", 4);
  for (int32_t i = 0; i < localCount; ++i) {
    int32_t kind = 0;
    reader >> kind;
    mvcSetupCostInterface* setup =
        SheetMetal::LocalSetupFactory::Instance().Create(static_cast<mvcSetupCostTypeEnum>(kind), CString());
    if (!setup) SheetMetalUnknownKind(u"local setup", kind);
    localSetups.push_back(setup);
    setup->Read(reader);
  }
  const int32_t operationCount = SheetMetalReadCount(reader, u"custom operation", 4);
  for (int32_t i = 0; i < operationCount; ++i) {
    int32_t kind = 0;
    reader >> kind;
    CustomOperationInterface* operation =
        CustomOperationFactory::Instance().Create(static_cast<CustomOperationSelectionEnum>(kind), this);
    if (!operation) SheetMetalUnknownKind(u"custom operation", kind);
    AddCustomOperation(operation);
    operation->Read(reader);
  }
  customOperationsManager.Read(reader);

  reader >> materialResolved;
  reader >> totalCost >> materialCost >> manufacturingCost >> markUpCost >> markUpPercent >> discountPercent;
  // These three values are in the stream before version 5 and must be read even if no
  // configuration takes them, or the mark-up fields would start at the wrong byte.
  if (version < 5) {
    int32_t quantity = 0;
    int32_t lotSize = 0;
    bool ignored = false;
    reader >> quantity >> lotSize >> ignored;
    // Only a configuration that keeps the quantities itself (not per body) takes them.
    if (configuration && !(document && document->IsSingleBody())) {
      configuration->SetTotalQuantity(quantity);
      configuration->SetLotSize(lotSize);
    }
  }
  reader >> markUpApplied >> markUpType;
  reader >> flatPatternLength >> flatPatternWidth >> flatPatternCount >> flatPatternFlag;
  reader >> trackedEntityCount >> totalCostOverride;
  const int32_t trackedCount = SheetMetalReadCount(reader, u"tracked entity", 4);
  trackedEntityIds.clear();
  for (int32_t i = 0; i < trackedCount; ++i) {
    mvuPersistentID id;
    id.Read(reader);
    trackedEntityIds.push_back(std::move(id));
  }
  reader.ReadPicture(foldedPicture);
  reader.ReadPicture(flattenedPicture);
  reader >> foldedPreviewShown >> flattenedPreviewShown >> hiddenByUser;
  bool withBaseline = false;
  reader >> withBaseline;
  if (withBaseline) ReadBaseline(reader);

  if (version >= 1) {
    SheetMetalBodyData data;
    ReadSheetMetalBodyData(reader, data);
    templateInfo.version = data.version;
    templateInfo.name = data.name;
    templateInfo.units = data.units;
    templateInfo.currency_name = data.currencyName;
    templateInfo.currency_code = data.currencyCode;
    templateInfo.delimiter = data.delimiter;
  }
  if (version >= 5) reader >> costingKind;
  // With a manager, the options are read at any version, and telling the versions apart is left to
  // ReadBodyOptions. Without one, only records from version 7 on have a flag to read here.
  if (CostingOptionsManager* options = document ? document->GetCostingOptionsManager() : nullptr) {
    options->ReadBodyOptions(this, reader);
  } else if (version > 6) {
    bool withOptions = false;
    reader >> withOptions;
    // A set flag means that options follow which only the manager can read. They cannot be
    // skipped, so the read ends here.
    if (withOptions) CostingReadProblem::Throw(u"the sheet-metal body's own costing options have no document");
  }
  if (version >= 10) reader >> bodyTotalQuantity >> bodyLotSize;
  if (version >= 12) {
    reader >> sheetStockKind >> sheetSizeX >> sheetSizeY >> sheetMarginWidth >> sheetMarginLength >>
        nestingResult.scrapPercent >> nestingResult.partsPerSheet >> nestingResult.sheetsPerLot >>
        nestingResult.picturePath;
    reader.ReadPicture(nestingPicture);
    reader >> computedValue >> userValue;
    const int32_t fixedCount = SheetMetalReadCount(reader, u"fixed-cost operation", 28);
    for (int32_t i = 0; i < fixedCount; ++i) {
      // The constructor arguments are placeholders until Read fills the operation from the stream.
      // The owner is not part of that data and is set afterwards.
      auto* operation = new CostCustomOperation(0.0, CString(), 0);
      fixedCostOperations.push_back(operation);
      operation->Read(reader);
      operation->SetOwner(this);
    }
    reader >> markUpRuleId;
    // Nested in the version 12 block: versions 12 and 13 end it with markUpRuleId, and version 14
    // adds the orientation.
    if (version >= 14) reader >> nestingOrientation;
  }
  // Reset first, so that a record before version 18 gives a definite false.
  quoteOnly = false;
  if (version >= 18) reader >> quoteOnly;
  // Older records told no pick from the engine's choice: their material counts as the engine's.
  materialPickedByUser = false;
  if (version >= 20) reader >> materialPickedByUser;
  return reader;
}

// Records before version 14 hold a whole body in the baseline's place; the baseline is its snapshot.
void SheetMetalBody::ReadBaseline(mvuStreamReader& reader) {
  // Version 14 and later go through SheetMetalBaseline's own Read; 13 and earlier fall through to
  // the whole-body form.
  if (reader.GetVersion() > 13) {
    auto baseline = std::make_unique<SheetMetalBaseline>();
    baseline->Read(reader);
    baselineHolder.Adopt(std::move(baseline));
    return;
  }
  // Reading the stored body runs Read again on the same stream, and that may come back here if the
  // stored body has a baseline of its own. The nesting ends at a body whose baseline flag is
  // false. The temporary body is destroyed on return, so the baseline has to take what it needs in
  // its constructor.
  SheetMetalBody stored(configuration, mvuPersistentID());
  stored.Read(reader);
  baselineHolder.Adopt(std::make_unique<SheetMetalBaseline>(&stored));
}

// Reads the older layout, which has its own field order and version steps. The persistent id is in
// the record itself, the costs come before the lists, and the template block comes after them. The
// code that creates entries resembles Read, but the two cannot be swapped.
void SheetMetalBody::ReadLegacyRecord(mvuStreamReader& reader) {
  const int version = reader.GetVersion();
  persistentId.Read(reader);
  // Done as soon as the id is known, before any feature, cut path or setup is created for this
  // body.
  LookUpHostBody();
  reader >> totalCost >> materialCost >> manufacturingCost >> markUpCost;
  reader >> templatePath;
  reader >> foldedPreviewShown >> flattenedPreviewShown;
  reader >> markUpPercent >> discountPercent;
  int32_t quantity = 0;
  int32_t lotSize = 0;
  bool ignored = false;
  reader >> quantity >> lotSize >> ignored;
  if (configuration) {
    configuration->SetTotalQuantity(quantity);
    configuration->SetLotSize(lotSize);
  }
  reader >> markUpType;
  if (version >= 1) reader >> markUpApplied;
  setupNameGenerator.Read(reader);
  materialData.Read(reader);
  surfaceAreaData.Read(reader);
  const int32_t featureCount = SheetMetalReadCount(reader, u"feature", 8);
  for (int32_t i = 0; i < featureCount; ++i) {
    int32_t kind = 0;
    reader >> kind;
    mvcFeatureInterface* feature = SheetMetalFeatureFactory::Instance().Create(
        static_cast<mvcFeatureTypeEnum>(kind), this, featureManager.get(), featureCounter.get(), CComPtr<IDispatch>());
    if (!feature) SheetMetalUnknownKind(u"feature", kind);
    features.push_back(feature);
    feature->Read(reader);
  }
  const int32_t cutPathCount = SheetMetalReadCount(reader, u"cut path", 8);
  const std::set<IUnknown*> noEntities;
  for (int32_t i = 0; i < cutPathCount; ++i) {
    int32_t kind = 0;
    reader >> kind;
    // This record has no edited flag, so the body's present value is passed on.
    bool edited = cutPathsEdited;
    mvcCutPathInterface* cutPath =
        CutPathFactory::Instance().Create(static_cast<mvcFeatureTypeEnum>(kind), this, noEntities, edited);
    if (!cutPath) SheetMetalUnknownKind(u"cut path", kind);
    cutPaths.push_back(cutPath);
    cutPath->Read(reader);
  }
  // The older record's kinds are fixed by their list: 8, 10, 10 and 7.
  const int32_t setupCount = SheetMetalReadCount(reader, u"feature setup", 8);
  for (int32_t i = 0; i < setupCount; ++i) {
    int32_t ignoredKind = 0;
    int32_t key = 0;
    // The stored kind is read only to move past it; the list decides which setup is created.
    reader >> ignoredKind >> key;
    mvcSetupCostInterface* setup =
        AutoFeatureSetupFactory::Instance().Create(mvcSetupCostTypeEnum::SheetMetalFeatureSetup, key, this);
    if (!setup) SheetMetalUnknownKind(u"feature setup", 8);
    // No feature link is stored in this layout, so the entry's feature stays null.
    featureSetups.emplace(key, SheetMetalFeatureSetupEntry{0, setup, nullptr});
    setup->Read(reader);
  }
  for (SheetMetalSetupList* list : {&templateSetups, &templateSetups2}) {
    const int32_t count = SheetMetalReadCount(reader, u"template setup", 4);
    for (int32_t i = 0; i < count; ++i) {
      int32_t ignoredKind = 0;
      reader >> ignoredKind;
      mvcSetupCostInterface* setup =
          SheetMetal::TemplateSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TemplateSetup, 0, this);
      if (!setup) SheetMetalUnknownKind(u"template setup", 10);
      list->push_back(setup);
      setup->Read(reader);
    }
  }
  const int32_t localCount = SheetMetalReadCount(reader, u"local setup", 4);
  for (int32_t i = 0; i < localCount; ++i) {
    int32_t ignoredKind = 0;
    reader >> ignoredKind;
    mvcSetupCostInterface* setup =
        SheetMetal::LocalSetupFactory::Instance().Create(mvcSetupCostTypeEnum::LocalSetup, CString());
    if (!setup) SheetMetalUnknownKind(u"local setup", 7);
    localSetups.push_back(setup);
    setup->Read(reader);
  }
  const int32_t operationCount = SheetMetalReadCount(reader, u"custom operation", 4);
  for (int32_t i = 0; i < operationCount; ++i) {
    int32_t kind = 0;
    reader >> kind;
    CustomOperationInterface* operation =
        CustomOperationFactory::Instance().Create(static_cast<CustomOperationSelectionEnum>(kind), this);
    if (!operation) SheetMetalUnknownKind(u"custom operation", kind);
    AddCustomOperation(operation);
    operation->Read(reader);
  }
  // Unlike in Read, the template is opened only now, so the features, cut paths, setups and
  // operations above were read without it.
  ReadTemplateBlock(reader);
  reader.ReadPicture(foldedPicture);
  reader.ReadPicture(flattenedPicture);
  if (version >= 2) reader >> flatPatternLength >> flatPatternWidth >> flatPatternCount >> flatPatternFlag;
  // Cut lengths in records of versions 0 to 2 are converted with FromTemplateLength; from version
  // 3 on they are kept as read. The conversion stands after ReadTemplateBlock, when the body's
  // template, if one could be opened, is in place. It must run once per cut path, since a second
  // pass would convert the length again.
  if (version < 3) {
    for (mvcCutPathInterface* cutPath : cutPaths) cutPath->SetCutLength(FromTemplateLength(cutPath->GetCutLength()));
  }
}

}  // namespace Weldment
