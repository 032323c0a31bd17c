// The machined body's stored record (its layout is written down in MachiningBody.h) and the legacy record
// older costing data hands over. Elements of a list carry no length, so an element nobody can read ends
// the read with mvuStreamReader::mvuReadError; the objects read so far are destroyed, never kept.
#include "MachiningBody.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "ConfigInterface.h"
#include "ConfigurationData.h"
#include "CostCustomOperation.h"
#include "CostingOptionsManager.h"
#include "CustomOperationInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "HostModelCalls.h"
#include "MachiningBaseline.h"
#include "MachiningBodyKeyedObjects.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "TemplateErrorException.h"
#include "TemplateManagerInterface.h"
#include "TemplateOpeners.h"
#include "WeldmentPrj.h"
#include "mvcSetupCostInterface.h"
#include "mvmCustomSetupGroup.h"
#include "mvmFaceFeat.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupGroup.h"
#include "mvuPathHelpers.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "CostingAppBridgeInterface.h"
#include "com/Stream.h"
#include "ui/draw/GdiplusImage.h"

namespace Weldment {

namespace {

// A count read from the stream: negative counts and counts the stream cannot hold are damage.
int32_t BodyRecordReadCount(mvuStreamReader& reader, const char16_t* what, uint64_t smallestElement) {
  int32_t count = 0;
  reader >> count;
  // The sign is tested first, because a negative count cast to uint64_t would become huge. The
  // product is worked out in 64 bits, where the largest int32_t count times the small element
  // sizes used here cannot overflow.
  if (count < 0 || !reader.HasBytes(static_cast<uint64_t>(count) * smallestElement)) {
    CString problem;
    problem.Format(u"the machined body's %s count %d does not fit the stream", what, count);
    CostingReadProblem::Throw(problem);
  }
  return count;
}

// Elements of a kind nothing reads yet: an empty list reads, anything else is damage to this version.
void BodyRecordReadEmptyList(mvuStreamReader& reader, const char16_t* what) {
  if (BodyRecordReadCount(reader, what, 1) != 0) {
    CString problem;
    problem.Format(u"the machined body's %s cannot be read", what);
    CostingReadProblem::Throw(problem);
  }
}

void BodyRecordReadVec(mvuStreamReader& reader, mvuVec3d& value) { value.Read(reader); }
// The const_cast lets callers pass a const reference to mvuVec3d::Write. The vectors handed in are
// members of a body that is itself not const.
void BodyRecordWriteVec(mvuStreamWriter& writer, const mvuVec3d& value) { const_cast<mvuVec3d&>(value).Write(writer); }

// The host's saved body: "MRVB", a 32-bit byte count, then the host's own bytes. A count of 0 is what
// a custom-stock body without its stock body writes.
constexpr char kBodyRecordHostBodyMagic[4] = {'M', 'R', 'V', 'B'};
// 64 * 1024 * 1024 is 67108864 bytes. ReadCustomStockBody takes a larger size in the header for
// damage even when the stream holds that many bytes.
constexpr uint32_t kBodyRecordHostBodyCap = 64u * 1024u * 1024u;

// An older baseline is a whole body record, which may itself claim a baseline: only one level is read,
// so a crafted record cannot nest bodies until the stack runs out.
thread_local int bodyRecordBaselineDepth = 0;
// Raises the depth for as long as it lives. The destructor also runs when an exception leaves
// ReadOldBaseline, so a failed read does not leave the depth raised and block later baselines on
// the same thread.
struct BodyRecordBaselineLevel {
  BodyRecordBaselineLevel() { ++bodyRecordBaselineDepth; }
  ~BodyRecordBaselineLevel() { --bodyRecordBaselineDepth; }
};

}  // namespace

// ---- Writing ----

mvuStreamWriter& MachiningBody::Write(mvuStreamWriter& writer) {
  writer << bodyName << templatePath;
  WriteTemplateCopy(writer);
  stockMaterial.Write(writer);
  setupGroupNames.Write(writer);
  writer << analysisOption;

  writer << static_cast<int32_t>(customOperations.size());
  for (CustomOperationInterface* operation : customOperations) {
    // The kind goes ahead of the operation's own record, because Read needs it to have the factory
    // make the right object before that object can read itself.
    writer << operation->GetKind();
    operation->Write(writer);
  }

  WriteFeatureLists(writer);

  // Three lists of one shape, each with its own count. Read fills them in this order, and nothing
  // in the stream tells one list from another.
  for (const SetupCostList* setups : {&templateSetupCosts, &templateSetupCosts2, &localSetupCosts}) {
    writer << static_cast<int32_t>(setups->size());
    for (mvcSetupCostInterface* setup : *setups) {
      writer << static_cast<int32_t>(setup->GetType());
      setup->Write(writer);
    }
  }
  writer << static_cast<int32_t>(setupGroups.size());
  // No kind is written for the groups: each list holds one class, which the reader creates
  // directly.
  for (mvmSetupGroup* group : setupGroups) group->Write(writer);
  for (const CustomSetupGroupList* groups : {&customSetupGroups, &customSetupGroups2}) {
    writer << static_cast<int32_t>(groups->size());
    for (mvmCustomSetupGroup* group : *groups) group->Write(writer);
  }
  writer.WritePicture(pictureA);
  writer.WritePicture(pictureB);

  writer << reservedValue << totalCost << materialCost << manufacturingCost << markupAmount << operationsCost
         << markupPercent0 << markupPercent1 << markupType << markupApplied << excluded;
  writer << keepMaterialOnTemplateChange << templateShopRate << customShopRate << templateShopRateApplied << customCost
         << operationsCostOverride;
  writer << stockType << previousStockType << blockFixedSize << cylinderFixedLength;
  BodyRecordWriteVec(writer, blockSize);
  BodyRecordWriteVec(writer, blockOffsetsMinus);
  BodyRecordWriteVec(writer, blockOffsetsPlus);
  writer << stockValueA << stockValueB << plateThicknessId;
  writer << platePreviewShown << blockPreviewShown << cylinderPreviewShown << updated;
  writer << (baseline != nullptr);
  if (baseline) baseline->Write(writer);
  writer << featureCountValue << cylinderPlusMargin << cylinderMinusMargin << cylinderRadialMargin;
  writer << bodyType;
  // No flag of this function's own tells the two cases apart. Read calls ReadBodyOptions either
  // way, so the single false written without a manager has to be something that function accepts
  // as "no options".
  if (document && document->GetCostingOptionsManager()) {
    document->GetCostingOptionsManager()->WriteBodyOptions(this, writer);
  } else {
    writer << false;
  }
  writer << (keyedObjects != nullptr);
  if (keyedObjects) keyedObjects->Write(writer);
  writer << importedCostIndex << thirdStockInt << customDensity << sheetMetalAsPlate << analysisLimitA
         << analysisLimitB << analysisCountLimit << analysisFlag << bodyCategory << shopRateSwitch << importedCost;
  // Read tests the same index right after reading it, so both conditions must stay alike;
  // otherwise everything after this value shifts.
  if (importedCostIndex != -1) writer << importedCostBasis;

  // The cast gives null both for a missing sheet-metal body and for one that cannot be serialized.
  // Either way a single false is stored and nothing follows it.
  auto* sheetMetalRecord = dynamic_cast<mvuSerializableInterface*>(sheetMetalBody);
  writer << (sheetMetalRecord != nullptr);
  if (sheetMetalRecord) {
    // The id is stored ahead of the record because Read has to pass it to the body factory when it
    // creates the object.
    sheetMetalBody->GetPersistentId().Write(writer);
    sheetMetalRecord->Write(writer);
  }
  writer << customStockShown;
  writer << customStockSettings.filePath << customStockSettings.bodyName << customStockSettings.sourceKind
         << customStockSettings.secondValue << customStockSettings.label1 << customStockSettings.label2
         << customStockSettings.value1 << customStockSettings.value2 << customStockSettings.value3
         << customStockSettings.value4;
  // There is no flag for this block: Read decides by the stock type it has read further up, so the
  // two tests must agree.
  if (stockType == 5) WriteCustomStockBody(writer);
  writer << bodyQuantity << bodyLotSize << cutListItemName;
  cutListItemId.Write(writer);
  writer << bodyCount << cutListItemType;
  WriteOperationGroups(writer);
  WriteFeatureList(endCuts, writer);
  writer << plateFixedSize;
  BodyRecordWriteVec(writer, plateSize);
  BodyRecordWriteVec(writer, plateOffsetsMinus);
  BodyRecordWriteVec(writer, plateOffsetsPlus);
  writer << static_cast<int32_t>(ruleCostOperations.size());
  for (CostCustomOperation* operation : ruleCostOperations) {
    static_cast<CostCustomOperationInterface*>(operation)->Write(writer);
  }
  writer << markupRuleId << markupUserOverride;
  writer << lastVolumeStockKind;
  writer << defaultTool << optionRate;
  writer << materialPickedByUser;
  return writer;
}

// Writes the markup rule, the rule allowances, the refresh flags and the converted milling
// features as one block. ReadOperationGroups is its mirror, and its smallest element sizes must be
// adjusted when an element here changes.
void MachiningBody::WriteOperationGroups(mvuStreamWriter& writer) {
  writer << static_cast<int32_t>(legacyMarkupRule.groups.size());
  for (const MarkupGroupEntry& group : legacyMarkupRule.groups) {
    writer << group.name << group.flag << static_cast<int32_t>(group.operationNames.size());
    for (const CString& name : group.operationNames) writer << name;
  }
  writer << legacyMarkupRule.materialName << legacyMarkupRule.percentage << legacyMarkupRule.markupKind;
  writer << rulePlateAllowance;
  writer << static_cast<int32_t>(ruleBlockAllowances.size());
  for (double value : ruleBlockAllowances) writer << value;
  writer << static_cast<int32_t>(ruleCylinderAllowances.size());
  for (double value : ruleCylinderAllowances) writer << value;
  writer << static_cast<int32_t>(refreshFlags.size());
  for (const auto& [kind, flag] : refreshFlags) writer << kind << flag;
  writer << static_cast<int32_t>(convertedMillingFeatures.size());
  for (mvmMillingFeatInterface* feature : convertedMillingFeatures) {
    writer << static_cast<int32_t>(mvmFeatureTypeEnum::Milling);
    feature->Write(writer);
  }
  writer << ruleMillHoleDiameter;
}

// Stores the part of the template this body uses, so that the record can be costed where the
// template file is missing. With no template at all an empty buffer is still written, which keeps
// the next item where the reader expects it.
void MachiningBody::WriteTemplateCopy(mvuStreamWriter& writer) {
  std::vector<uint8_t> bytes;
  try {
    // A template opened from workingTemplatePath is held by this local pointer alone; writing does
    // not change which template the body has open.
    std::shared_ptr<MachiningTemplateInterface> source = machiningTemplate;
    if (!source && !workingTemplatePath.IsEmpty()) {
      CostingAppBridgeInterface* bridge = GetCostingAppBridge();
      std::shared_ptr<TemplateManagerInterface> manager = bridge ? bridge->GetTemplateManager() : nullptr;
      if (manager) source = OpenMachiningTemplate(manager.get(), 2, workingTemplatePath);
    }
    if (source) {
      MachiningUsedData usage;
      CollectTemplateUsage(usage);
      source->ExportUsedDataToBuffer(usage, bytes);
    }
  } catch (const TemplateErrorException&) {
    // A template that cannot be read now is stored as none; everything else is still written.
    bytes.clear();
  }
  WriteEmbeddedTemplateBytes(writer, bytes);
}

// ---- Reading ----

mvuStreamReader& MachiningBody::Read(mvuStreamReader& reader) {
  // Everything up to the matching catch either succeeds as a whole or has its objects destroyed.
  // The lists are appended to and not cleared first, so the body should come in with empty ones; a
  // body that already had custom operations would end up with both sets.
  try {
    const int version = reader.GetVersion();
    reader >> bodyName;
    ReadTemplateItems(reader);
    stockMaterial.Read(reader);
    setupGroupNames.Read(reader);
    // A gated value sits at its place in the layout, not at the end. For an older record the
    // member keeps what it held before the read.
    if (version >= 12) reader >> analysisOption;

    // Four bytes is the kind alone, the least an operation can take.
    const int32_t operationCount = BodyRecordReadCount(reader, u"custom operation", 4);
    for (int32_t i = 0; i < operationCount; ++i) {
      int32_t kind = 0;
      reader >> kind;
      CustomOperationInterface* operation =
          CustomOperationFactory::Instance().Create(static_cast<CustomOperationSelectionEnum>(kind), this);
      if (!operation) {
        CString problem;
        problem.Format(u"the machined body's custom operation kind %d is unknown", kind);
        CostingReadProblem::Throw(problem);
      }
      // Put in the list before its own record is read, so that DiscardReadObjects finds it when
      // that read throws.
      customOperations.push_back(operation);
      operation->Read(reader);
    }

    // Items 8-19 with their version gates; milled holes are relinked to the body's holes after them.
    const FeatureReadContext context = MakeFeatureReadContext();
    ReadFeatureLists(reader, context);

    ReadSetupCostList(reader, templateSetupCosts, false, u"template setup");
    ReadSetupCostList(reader, templateSetupCosts2, false, u"second template setup");
    ReadSetupCostList(reader, localSetupCosts, true, u"local setup");
    ReadSetupGroups(reader);
    if (version >= 7) {
      ReadCustomSetupGroups(reader, customSetupGroups, u"custom setup group");
      ReadCustomSetupGroups(reader, customSetupGroups2, u"second custom setup group");
    }
    // Comes after the features, the setup costs and both sorts of group, since the stored
    // memberships can be put back only once the objects on both sides exist.
    RestoreStoredSetupGroupMembers();
    Gdiplus::Bitmap* picture = nullptr;
    reader.ReadPicture(picture);
    SetPictureA(picture);
    // Cleared between the two pictures, so that the first bitmap cannot be handed to SetPictureB
    // as well if the second read leaves the pointer alone.
    picture = nullptr;
    reader.ReadPicture(picture);
    SetPictureB(picture);

    reader >> reservedValue >> totalCost >> materialCost >> manufacturingCost >> markupAmount >> operationsCost >>
        markupPercent0 >> markupPercent1 >> markupType >> markupApplied >> excluded;
    // Records before version 5 keep the quantity and the lot size here, although both belong to
    // the configuration. All three values are read even without a configuration, because the bytes
    // are in the stream either way.
    if (version < 5) {
      int32_t quantity = 0;
      int32_t lotSize = 0;
      bool discarded = false;
      reader >> quantity >> lotSize >> discarded;
      if (configuration) {
        configuration->SetTotalQuantity(quantity);
        configuration->SetLotSize(lotSize);
      }
    }
    reader >> keepMaterialOnTemplateChange >> templateShopRate >> customShopRate >> templateShopRateApplied >>
        customCost >> operationsCostOverride;
    reader >> stockType >> previousStockType >> blockFixedSize >> cylinderFixedLength;
    // The faced sides were read before the stock: a turned body's sides belong to the turning analysis.
    if (stockType == 3)
      if (FacingManagerInterface* turning = GetTurningFaceAnalysis())
        for (mvmFaceFeatInterface* face : faces)
          if (auto* facing = dynamic_cast<mvmFaceFeat*>(face)) facing->SetFacingManager(turning);
    BodyRecordReadVec(reader, blockSize);
    BodyRecordReadVec(reader, blockOffsetsMinus);
    BodyRecordReadVec(reader, blockOffsetsPlus);
    stockOffsetsLoaded = true;
    reader >> stockValueA >> stockValueB >> plateThicknessId;
    reader >> platePreviewShown >> blockPreviewShown >> cylinderPreviewShown >> updated;

    bool withBaseline = false;
    reader >> withBaseline;
    if (withBaseline) {
      if (version >= 14) {
        // Nothing half-read replaces the baseline the body holds.
        auto read = std::make_unique<MachiningBaseline>();
        try {
          read->Read(reader);
        } catch (const mvuStreamReader::mvuReadError&) {
          CostingReadProblem::Throw(u"the machined body's baseline cannot be read");
        }
        // The old baseline is freed only after the new one has been read in full. release() then
        // passes ownership to the body, so the unique_ptr does not destroy it.
        Free(baseline);
        baseline = read.release();
      } else {
        ReadOldBaseline(reader);
      }
    }

    if (version >= 4) reader >> featureCountValue >> cylinderPlusMargin >> cylinderMinusMargin >> cylinderRadialMargin;
    if (version >= 5) reader >> bodyType;
    if (version >= 7) {
      if (document && document->GetCostingOptionsManager()) {
        document->GetCostingOptionsManager()->ReadBodyOptions(this, reader);
      } else {
        // A body without a document still has to move past the options in the stream. They are
        // read into a throwaway manager that ends with this block.
        CostingOptionsManager scratch;
        scratch.ReadBodyOptions(this, reader);
      }
      ReadKeyedObjects(reader);
      reader >> importedCostIndex >> thirdStockInt >> customDensity >> sheetMetalAsPlate >> analysisLimitA >>
          analysisLimitB >> analysisCountLimit >> analysisFlag >> bodyCategory >> shopRateSwitch >> importedCost;
      if (importedCostIndex != -1) reader >> importedCostBasis;
    }
    if (version >= 9) {
      bool withSheetMetalBody = false;
      reader >> withSheetMetalBody;
      if (withSheetMetalBody) {
        mvuPersistentID id;
        id.Read(reader);
        // The owner is null when the configuration is not a ConfigurationData; the factory is then
        // called without one.
        auto* owner = dynamic_cast<ConfigurationData*>(configuration);
        BodyInterface* embedded = BodyFactory::Instance().Create(BodyTypeEnum::SheetMetalBody, owner, id);
        auto* record = dynamic_cast<mvuSerializableInterface*>(embedded);
        // Null covers two cases: the factory made nothing, or it made a body that cannot be
        // serialized. Only the second leaves an object to give back before the throw.
        if (!record) {
          if (embedded) BodyFactory::Instance().Destroy(BodyTypeEnum::SheetMetalBody, embedded);
          CostingReadProblem::Throw(u"the machined body's sheet-metal body cannot be read");
        }
        // The pointer and the ownership flag are set before the record is read. If that read
        // fails, DiscardReadObjects destroys the body because the flag is set.
        sheetMetalBody = embedded;
        ownsSheetMetalBody = true;
        record->Read(reader);
      }
    }
    if (version >= 11) {
      reader >> customStockShown;
      reader >> customStockSettings.filePath >> customStockSettings.bodyName >> customStockSettings.sourceKind >>
          customStockSettings.secondValue >> customStockSettings.label1 >> customStockSettings.label2 >>
          customStockSettings.value1 >> customStockSettings.value2 >> customStockSettings.value3 >>
          customStockSettings.value4;
      // The settings have to be read by now: ReadCustomStockBody looks at the source kind and the
      // names in them to decide whether the restored body is kept.
      if (stockType == 5) ReadCustomStockBody(reader);
      // The cylinder stock radius follows the stock read; plate cut paths are rebuilt by the cut-path builder.
      if (stockType == 3) UpdateCylinderStockRadius();
    }
    // A version 10 gate between two version 11 blocks is intended. The order follows Write, not
    // the version numbers, so the blocks must not be merged or sorted by version.
    if (version >= 10) reader >> bodyQuantity >> bodyLotSize;
    if (version >= 11) {
      reader >> cutListItemName;
      cutListItemId.Read(reader);
      reader >> bodyCount;
    }
    if (version >= 12) {
      reader >> cutListItemType;
      ReadOperationGroups(reader);
    }
    if (version >= 14) {
      ReadEndCuts(reader, context.wrapper);
      reader >> plateFixedSize;
      BodyRecordReadVec(reader, plateSize);
      BodyRecordReadVec(reader, plateOffsetsMinus);
      BodyRecordReadVec(reader, plateOffsetsPlus);
      ReadFixedCostOperations(reader);
      reader >> markupRuleId >> markupUserOverride;
    }
    // Without the kind the volumes were built for, the first volume update after opening would take the
    // stock kind for changed and destroy every volume feature with the user's settings.
    if (version >= 16) reader >> lastVolumeStockKind;
    if (version >= 19) {
      reader >> defaultTool >> optionRate;
      SetDefaultTool(defaultTool);
      SetRate(optionRate);
    }
    // Before, no pick was told from the engine's choice: an older body's material counts as the engine's.
    materialPickedByUser = false;
    if (version >= 20) reader >> materialPickedByUser;
  } catch (...) {
    // The bare throw passes on the original exception, so the caller sees a read error or a
    // costing problem with its own type and text.
    DiscardReadObjects();
    throw;
  }
  // Done only once the whole record has been read. Until then readTemplateCopy names the file, so
  // that a failure can still remove it.
  HandOverTemplateCopy();
  // The groups' figures are not stored: they come from the members put back, as a cost run works them out.
  try {
    // Outside the first try on purpose: a template error here ends the updates but keeps the body,
    // whose record is complete by now.
    for (mvmSetupGroup* group : setupGroups) group->Update(0);
  } catch (const TemplateErrorException&) {
    // A template that cannot be read now leaves them at nothing until the next costing.
  }
  return reader;
}

// Undoes a failed read for both Read and ReadLegacyRecord. It deals with objects, pictures and the
// template copy; plain values already read, such as the name and the costs, stay as they are.
// Pointers are nulled and lists emptied after their contents are destroyed, so nothing is left
// pointing at a destroyed object.
void MachiningBody::DiscardReadObjects() {
  if (!readTemplateCopy.IsEmpty()) {
    // A template opened from the copy goes with it; one opened from the stored path stays.
    if (workingTemplatePath == readTemplateCopy) {
      machiningTemplate.reset();
      workingTemplatePath.Empty();
    }
    RemoveEmbeddedTemplateFile(readTemplateCopy);
    readTemplateCopy.Empty();
  }
  customStockBody.Release();
  ClearAllFeaturesAndSetups();
  for (CustomOperationInterface* operation : customOperations) {
    CustomOperationFactory::Instance().DestroyOperation(operation);
  }
  customOperations.clear();
  ClearFixedCostOperations();
  // These were made by mvmMillFeatFactory in ReadOperationGroups, so they go back to the same
  // factory.
  for (mvmMillingFeatInterface* feature : convertedMillingFeatures) mvmMillFeatFactory::Instance().Destroy(feature);
  convertedMillingFeatures.clear();
  // Only a body created by Read is owned and destroyed. One that was merely referred to is
  // forgotten in the lines below and lives on with its owner.
  if (ownsSheetMetalBody && sheetMetalBody) {
    BodyFactory::Instance().Destroy(static_cast<BodyTypeEnum>(sheetMetalBody->GetClassKind()), sheetMetalBody);
  }
  sheetMetalBody = nullptr;
  ownsSheetMetalBody = false;
  SetPictureA(nullptr);
  SetPictureB(nullptr);
}

// Reads the block into locals and moves them into the body at the end, so a failure half way
// leaves the former rule, allowances and flags untouched. The converted milling features are the
// exception: they enter the member list at once, because DiscardReadObjects must be able to
// destroy them.
void MachiningBody::ReadOperationGroups(mvuStreamReader& reader) {
  LegacyMarkupRule rule;
  // Nine bytes is the smallest group: 4 for an empty name, 1 for the flag and 4 for the member
  // count.
  const int32_t groupCount = BodyRecordReadCount(reader, u"operation group", 9);
  for (int32_t i = 0; i < groupCount; ++i) {
    MarkupGroupEntry group;
    reader >> group.name >> group.flag;
    const int32_t nameCount = BodyRecordReadCount(reader, u"operation group member", 4);
    for (int32_t j = 0; j < nameCount; ++j) {
      CString name;
      reader >> name;
      group.operationNames.push_back(name);
    }
    rule.groups.push_back(std::move(group));
  }
  reader >> rule.materialName >> rule.percentage >> rule.markupKind;
  double plateAllowance = 0.0;
  reader >> plateAllowance;
  // The count is checked before the vector is sized. A count of 1000000 needs 8000000 bytes left
  // in the stream, so damage cannot cause a huge allocation.
  std::vector<double> block(static_cast<size_t>(BodyRecordReadCount(reader, u"block allowance", 8)));
  for (double& value : block) reader >> value;
  std::vector<double> cylinder(static_cast<size_t>(BodyRecordReadCount(reader, u"cylinder allowance", 8)));
  for (double& value : cylinder) reader >> value;
  std::map<int32_t, bool> flags;
  // Five bytes each: a 4-byte kind and a 1-byte flag. If a kind appears twice, the later flag
  // replaces the earlier one.
  const int32_t flagCount = BodyRecordReadCount(reader, u"rule flag", 5);
  for (int32_t i = 0; i < flagCount; ++i) {
    int32_t kind = 0;
    bool flag = false;
    reader >> kind >> flag;
    flags[kind] = flag;
  }
  const int32_t millCount = BodyRecordReadCount(reader, u"converted milling feature", 4);
  mvmGeometricWrapper* wrapper = GetDocumentWrapper();
  for (int32_t i = 0; i < millCount; ++i) {
    int32_t key = 0;
    // Read to keep the position in the stream. The factory is asked for Milling whatever the key
    // says, and Milling is the one key WriteOperationGroups writes.
    reader >> key;
    mvmMillingFeatInterface* feature =
        mvmMillFeatFactory::Instance().Create(mvmFeatureTypeEnum::Milling, this, wrapper, 0);
    if (!feature) CostingReadProblem::Throw(u"the machined body's converted milling features cannot be read");
    convertedMillingFeatures.push_back(feature);
    feature->Read(reader);
  }
  double millHoleDiameter = 0.0;
  reader >> millHoleDiameter;
  legacyMarkupRule = std::move(rule);
  rulePlateAllowance = plateAllowance;
  ruleBlockAllowances = std::move(block);
  ruleCylinderAllowances = std::move(cylinder);
  refreshFlags = std::move(flags);
  ruleMillHoleDiameter = millHoleDiameter;
}

// Restores the template from the stored path or from the embedded copy. If the path opens, that
// template is used; if it lies outside the configured folders or does not open, the copy is opened
// in its place. With neither, the body is left without a newly opened template and the number
// format is not applied.
void MachiningBody::ReadTemplateItems(mvuStreamReader& reader) {
  CString storedPath;
  reader >> storedPath;
  // Taken from the stream before anything is decided about the path, because the bytes are there
  // whether or not they will be needed.
  EmbeddedTemplateBytes bytes = ReadEmbeddedTemplateBytesInPlace(reader);
  // The stored path is kept as text even when it is not opened, so the next Write stores the same
  // path again.
  templatePath = storedPath;
  // A stored path is opened only inside the template folders; otherwise the copy stands in for it.
  if (!storedPath.IsEmpty() && IsConfiguredTemplatePath(storedPath, u"mrvctm")) {
    OpenStoredTemplate(storedPath);
    if (machiningTemplate) workingTemplatePath = storedPath;
  }
  if (!bytes.empty()) {
    const CString copy = StoreTemplateCopy(std::move(bytes));
    if (!copy.IsEmpty()) {
      workingTemplatePath = copy;
      if (!machiningTemplate) OpenStoredTemplate(copy);
    }
  }
  if (machiningTemplate) ApplyTemplateNumberFormat();
}

// Writes the embedded bytes to a file and remembers its path in readTemplateCopy. From then on the
// read answers for the file: DiscardReadObjects removes it on failure, HandOverTemplateCopy passes
// it on after success. An empty path means no file was stored, and both of them then leave it
// alone.
CString MachiningBody::StoreTemplateCopy(EmbeddedTemplateBytes&& bytes) {
  const CString path = StoreEmbeddedTemplate(std::move(bytes), 1, u"mrvctm", 0x7fffffff);
  readTemplateCopy = path;
  return path;
}

// Registers the copy with the project as a temporary file. Emptying the member ends this body's
// claim, so a later DiscardReadObjects does not remove a file that the opened template may still
// need.
void MachiningBody::HandOverTemplateCopy() {
  if (readTemplateCopy.IsEmpty()) return;
  if (WeldmentPrj* project = PeekWeldmentPrj()) {
    project->AddTemporaryFile(mvuGetFileTitle(readTemplateCopy, false, false, false));
  }
  readTemplateCopy.Empty();
}

std::shared_ptr<MachiningBodyKeyedObjects> MachiningBody::MakeKeyedObjects(MachiningBody* owner) {
  return std::make_shared<MachiningBodyKeyedObjects>(owner);
}

void MachiningBody::ReadKeyedObjects(mvuStreamReader& reader) {
  // Version 7 wrote the record without the flag that version 8 put in front of it.
  bool present = true;
  if (reader.GetVersion() >= 8) reader >> present;
  // A false flag has no record behind it, so nothing more is read and keyed objects the body
  // already holds keep their state.
  if (!present) return;
  if (keyedObjects) {
    keyedObjects->Read(reader);
  } else {
    // A body made by copying keeps none, but the bytes are there all the same and are read past.
    MachiningBodyKeyedObjects(this).Read(reader);
  }
}

// Shared by Read and ReadLegacyRecord. The flag local picks the factory: local setups are created
// with an empty name, template setups with this body. The kind read from the stream is the key in
// both cases.
void MachiningBody::ReadSetupCostList(mvuStreamReader& reader, SetupCostList& setups, bool local,
                                      const char16_t* what) {
  const int32_t count = BodyRecordReadCount(reader, what, 4);
  for (int32_t i = 0; i < count; ++i) {
    int32_t kind = 0;
    reader >> kind;
    const auto key = static_cast<mvcSetupCostTypeEnum>(kind);
    mvcSetupCostInterface* setup = local ? mvmLocalSetupFactory::Instance().Create(key, CString())
                                         : mvmTemplateSetupFactory::Instance().Create(key, 0, this);
    if (!setup) {
      CString problem;
      problem.Format(u"the machined body's %s of kind %d cannot be read", what, kind);
      CostingReadProblem::Throw(problem);
    }
    // In the list before its record is read, so that a failed read destroys it with the rest.
    setups.push_back(setup);
    setup->Read(reader);
  }
}

void MachiningBody::ReadSetupGroups(mvuStreamReader& reader) {
  // Smallest record: empty name, direction, two values and the automatic flag.
  const int32_t count = BodyRecordReadCount(reader, u"setup group", 4 + 24 + 16 + 1);
  // The size above comes to 45 bytes. With 100 bytes left, a count of 2 passes (90) and a count of
  // 3 is refused (135).
  for (int32_t i = 0; i < count; ++i) {
    auto* group = new mvmSetupGroup(CString(), mvuVec3d(), 0, this, false);
    setupGroups.push_back(group);
    group->Read(reader);
  }
}

void MachiningBody::ReadCustomSetupGroups(mvuStreamReader& reader, CustomSetupGroupList& groups,
                                          const char16_t* what) {
  // Smallest record: two empty texts, six values and a flag.
  const int32_t count = BodyRecordReadCount(reader, what, 8 + 48 + 1);
  for (int32_t i = 0; i < count; ++i) {
    auto* group = new mvmCustomSetupGroup(CString(), CString(), this);
    // In the list before its record is read, so the body already holds the group if that read
    // throws.
    groups.push_back(group);
    group->Read(reader);
  }
}

void MachiningBody::ReadFixedCostOperations(mvuStreamReader& reader) {
  // The operations are made by the custom operations' code, which this build does not have yet.
  BodyRecordReadEmptyList(reader, u"fixed-cost operation");
}

// Before version 14 the baseline is stored as a complete body. It is read into a temporary body of
// the stored kind, the baseline is taken from that, and the temporary is destroyed. When the
// temporary's own Read meets another such baseline, it gets here with the depth at 1 and throws.
void MachiningBody::ReadOldBaseline(mvuStreamReader& reader) {
  if (bodyRecordBaselineDepth > 0) CostingReadProblem::Throw(u"the machined body's baseline holds another baseline");
  const BodyRecordBaselineLevel level;
  mvuPersistentID baselineId;
  baselineId.Read(reader);
  // Records before version 11 do not store the kind, and 1 stands for it. The same kind must be
  // given to Destroy as was given to Create.
  int32_t kind = 1;
  if (reader.GetVersion() >= 11) reader >> kind;
  auto* owner = dynamic_cast<ConfigurationData*>(configuration);
  BodyInterface* temporary = BodyFactory::Instance().Create(static_cast<BodyTypeEnum>(kind), owner, baselineId);
  auto* record = dynamic_cast<mvuSerializableInterface*>(temporary);
  if (!record) {
    if (temporary) BodyFactory::Instance().Destroy(static_cast<BodyTypeEnum>(kind), temporary);
    CString problem;
    problem.Format(u"the machined body's baseline of body kind %d cannot be read", kind);
    CostingReadProblem::Throw(problem);
  }
  // The temporary is in none of the body's lists, so DiscardReadObjects would not find it. It has
  // to be destroyed here before the error goes on.
  try {
    record->Read(reader);
  } catch (...) {
    BodyFactory::Instance().Destroy(static_cast<BodyTypeEnum>(kind), temporary);
    throw;
  }
  // The old record held the whole body of the baseline; the baseline is what the body answers.
  if (auto* source = dynamic_cast<MachiningBodyInterface*>(temporary)) {
    try {
      // Taken before the old baseline is freed. If the constructor throws BaselineNotTaken, the
      // old one stays in place and the read goes on.
      auto taken = std::make_unique<MachiningBaseline>(*source);
      Free(baseline);
      baseline = taken.release();
    } catch (const BaselineNotTaken&) {
    }
  }
  BodyFactory::Instance().Destroy(static_cast<BodyTypeEnum>(kind), temporary);
}

// Writes what the host saved, which already begins with the magic and the byte count. With no
// stock body, a failed save or bytes that do not start with the magic, it writes the 8-byte header
// with a count of 0 instead. Something must be written in each case, because the reader expects a
// header whenever the stock type is 5.
void MachiningBody::WriteCustomStockBody(mvuStreamWriter& writer) {
  std::vector<uint8_t> saved;
  if (customStockBody) {
    CComPtr<IStream> memory;
    if (SUCCEEDED(CreateMemoryStream(&memory)) && SUCCEEDED(customStockBody->Save(memory))) {
      GetMemoryStreamBytes(memory, &saved);
    }
  }
  // The size test comes first, so memcmp does not read past a shorter buffer. Eight bytes is the
  // magic plus the count.
  if (saved.size() < 8 || std::memcmp(saved.data(), kBodyRecordHostBodyMagic, 4) != 0) {
    saved.assign(kBodyRecordHostBodyMagic, kBodyRecordHostBodyMagic + 4);
    // Appends four zero bytes after the magic, which the reader takes as a size of 0.
    saved.resize(8, 0);
  }
  writer.WriteBytes(static_cast<int>(saved.size()), saved.data());
}

void MachiningBody::ReadCustomStockBody(mvuStreamReader& reader) {
  uint8_t header[8];
  reader.ReadBytes(8, header);
  uint32_t size = 0;
  std::memcpy(&size, header + 4, 4);
  if (std::memcmp(header, kBodyRecordHostBodyMagic, 4) != 0 || size > kBodyRecordHostBodyCap || !reader.HasBytes(size)) {
    CostingReadProblem::Throw(u"the machined body's custom stock body is damaged");
  }
  // Read a piece at a time, so that a size the stream cannot back costs no large allocation.
  std::vector<uint8_t> saved(header, header + 8);
  // A size of 150000 is read as 65536, 65536 and 18928 bytes.
  for (uint32_t done = 0; done < size;) {
    const uint32_t piece = std::min<uint32_t>(size - done, 64u * 1024u);
    saved.resize(saved.size() + piece);
    // The address is worked out after the resize, since growing the vector may move its buffer.
    reader.ReadBytes(static_cast<int>(piece), saved.data() + saved.size() - piece);
    done += piece;
  }
  customStockBody.Release();
  // This return and the one for a missing application come after the bytes have been read, so the
  // items behind the stock body are still found at their place.
  if (size == 0) return;
  CComPtr<Morvhost::IMorvApp> app;
  // Attach takes over the reference that GetHostApplication returns without adding another; app
  // releases it at the end of the function.
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  if (!app) return;  // nothing can restore it here; the settings still name where it came from
  CComPtr<IStream> memory;
  CreateMemoryStream(saved.data(), saved.size(), &memory);
  customStockBody = ::RestoreHostBody(app, memory);
  if (!customStockBody) CostingReadProblem::Throw(u"the machined body's custom stock body cannot be restored");
  // Source kind 1 is identified by a body name and source kind 0 by a file path. When that text is
  // empty, the body just restored is let go again. The test comes after the restore, so a body
  // that cannot be restored is reported even when it is unnamed.
  const bool unnamed = (customStockSettings.sourceKind == 1 && customStockSettings.bodyName.IsEmpty()) ||
                       (customStockSettings.sourceKind == 0 && customStockSettings.filePath.IsEmpty());
  if (unnamed) customStockBody.Release();
}

// ---- The legacy record ----

void MachiningBody::ReadLegacyRecord(mvuStreamReader& reader) {
  try {
    persistentId.Read(reader);
    // Looks up the host's body, which needs the persistent id read just before. The record is read
    // on in full when there is no such body.
    if (ResolveHostBody()) {
      VARIANT_BOOL visible = VARIANT_TRUE;
      // Keeps the visibility found before a hidden body is shown by the next line. If the host
      // cannot tell, the body counts as hidden.
      initialHostVisible = SUCCEEDED(hostBody->GetVisible(&visible)) && visible != VARIANT_FALSE;
      if (!initialHostVisible) ApplyHostVisibility(true);
      GetName();
    }
    reader >> totalCost >> materialCost >> manufacturingCost >> markupAmount >> templatePath >> markupPercent0 >>
        markupPercent1 >> markupApplied;
    int32_t quantity = 0;
    int32_t lotSize = 0;
    bool discarded = false;
    reader >> quantity >> lotSize >> discarded;
    if (configuration) {
      configuration->SetTotalQuantity(quantity);
      configuration->SetLotSize(lotSize);
    }
    bool blockUniformOffset = false;
    reader >> templateShopRate >> customShopRate >> templateShopRateApplied >> stockValueA >> stockValueB >>
        plateThicknessId >> markupType;
    setupGroupNames.Read(reader);
    reader >> stockType >> blockUniformOffset;
    BodyRecordReadVec(reader, blockSize);
    BodyRecordReadVec(reader, blockOffsetsMinus);
    BodyRecordReadVec(reader, blockOffsetsPlus);
    stockMaterial.Read(reader);

    ReadSetupGroups(reader);
    ReadSetupCostList(reader, templateSetupCosts, false, u"template setup");
    ReadSetupCostList(reader, templateSetupCosts2, false, u"second template setup");
    ReadSetupCostList(reader, localSetupCosts, true, u"local setup");
    const FeatureReadContext context = MakeFeatureReadContext();
    ReadChamferFeatures(reader, context);
    ReadFilletFeatures(reader, context);
    ReadMillFeatures(reader, context);
    // Entries of an older library-feature table: INT, STR, DBL, INT each; nothing uses them any more.
    const int32_t entryCount = BodyRecordReadCount(reader, u"library feature entry", 20);
    // An entry is 4 + 4 + 8 + 4 = 20 bytes with an empty name. The values are dropped, but the
    // loop is needed to reach the library features behind the table.
    for (int32_t i = 0; i < entryCount; ++i) {
      int32_t id = 0;
      int32_t flag = 0;
      CString name;
      double value = 0.0;
      reader >> id >> name >> value >> flag;
    }
    ReadLibraryFeatures(reader, context);
    ReadHoleFeatures(reader, context);
    ReadPatternedHoles(reader, context);
    // The milling features are read before the holes here, so their links to holes can be resolved
    // only after the plain and the patterned holes are both in place.
    RelinkMilledHoles();

    const int32_t operationCount = BodyRecordReadCount(reader, u"custom operation", 4);
    for (int32_t i = 0; i < operationCount; ++i) {
      int32_t kind = 0;
      reader >> kind;
      CustomOperationInterface* operation =
          CustomOperationFactory::Instance().Create(static_cast<CustomOperationSelectionEnum>(kind), this);
      if (!operation) {
        CString problem;
        problem.Format(u"the machined body's custom operation kind %d is unknown", kind);
        CostingReadProblem::Throw(problem);
      }
      customOperations.push_back(operation);
      operation->Read(reader);
    }
    EmbeddedTemplateBytes bytes = ReadEmbeddedTemplateBytesInPlace(reader);
    if (!bytes.empty()) {
      const CString copy = StoreTemplateCopy(std::move(bytes));
      if (!copy.IsEmpty()) {
        workingTemplatePath = copy;
        // The copy is the one source of a template in this function: templatePath was read with
        // the costs above but is not opened.
        OpenStoredTemplate(copy);
      }
    }
    Gdiplus::Bitmap* picture = nullptr;
    reader.ReadPicture(picture);
    SetPictureA(picture);
    picture = nullptr;
    reader.ReadPicture(picture);
    SetPictureB(picture);
  } catch (...) {
    DiscardReadObjects();
    throw;
  }
  HandOverTemplateCopy();
}

}  // namespace Weldment
