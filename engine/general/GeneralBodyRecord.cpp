// The general body's stored record (its layout is written down in GeneralBody.h). A list element of a
// kind nobody can read, a count the stream cannot hold or a damaged baseline ends the read with
// mvuStreamReader::mvuReadError; what was read so far is destroyed, never kept.
#include "GeneralBody.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "CostCustomOperation.h"
#include "CustomOperationInterface.h"
#include "CustomOperations.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "MachiningTemplateInterface.h"
#include "MachiningUsedData.h"
#include "TemplateErrorException.h"
#include "TemplateOpeners.h"
#include "WeldmentPrj.h"
#include "mvcSetupCostInterface.h"
#include "mvmCustomSetupGroup.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupGroup.h"
#include "mvuPathHelpers.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "CostingAppBridgeInterface.h"

namespace Weldment {

namespace {

// The element counts in ReadLists, ReadRuleRecords and ReadRuleCostOperations pass through here
// before their loops start, so a damaged count ends the read before an element is created for it.
// smallestElement is the fewest bytes one element can take: at 45 bytes per setup group, a count
// of 1000 is refused unless 45000 bytes are left. It is a lower bound, so a count that passes can
// still run out of stream later.
int32_t GeneralRecordCount(mvuStreamReader& reader, const char16_t* what, uint64_t smallestElement) {
  int32_t count = 0;
  reader >> count;
  // The sign is tested before the cast, since -1 as uint64_t would become a huge number. In 64
  // bits the largest int32_t count times the element sizes used here cannot overflow.
  if (count < 0 || !reader.HasBytes(static_cast<uint64_t>(count) * smallestElement)) {
    CString problem;
    problem.Format(u"the body's %s count %d does not fit the stream", what, count);
    CostingReadProblem::Throw(problem);
  }
  return count;
}

// The kind stands in front of each setup's own record because ReadLists needs it to choose what to
// create before the setup can read itself.
void GeneralRecordWriteSetups(mvuStreamWriter& writer, const SetupCostList& setups) {
  writer << static_cast<int32_t>(setups.size());
  for (mvcSetupCostInterface* setup : setups) {
    writer << static_cast<int32_t>(setup->GetType());
    setup->Write(writer);
  }
}

}  // namespace

// ---- Writing ----

mvuStreamWriter& GeneralBody::Write(mvuStreamWriter& writer) {
  // The order of these writes is the format: Read takes the same values in the same order, and a
  // field moved, added or dropped on one side alone shifts everything after it. No version is
  // tested here, so the full layout is written each time; the version tests are in Read.
  writer << name << templatePath;
  WriteTemplateCopy(writer);
  stockMaterial.Write(writer);
  idGenerator.Write(writer);
  writer << static_cast<int32_t>(customOperations.size());
  for (CustomOperationInterface* operation : customOperations) {
    writer << operation->GetKind();
    operation->Write(writer);
  }
  writer << static_cast<int32_t>(setupGroups.size());
  for (mvmSetupGroup* group : setupGroups) group->Write(writer);
  writer << static_cast<int32_t>(customSetupGroups.size());
  for (mvmCustomSetupGroup* group : customSetupGroups) group->Write(writer);
  GeneralRecordWriteSetups(writer, localSetups);
  GeneralRecordWriteSetups(writer, templateSetups);
  writer.WritePicture(picture1);
  writer.WritePicture(picture2);
  writer << totalCost << materialCost << manufacturingCost << markUpCost << setupTime << totalCostOverride
         << setupTimeOverride << markUpValue << materialMarkUpValue;
  writer << markUpType << markUpApplied << hiddenByUser << materialValid;
  writer << templateShopRate << customShopRate << templateOverridesShopRate << customShopRateSwitch << userModified;
  writer << cutListName;
  cutListItemId.Write(writer);
  writer << cutListCount << bodyKind;
  // The flag tells Read whether a baseline record follows; a body without a baseline stores the
  // flag alone.
  writer << (baseline != nullptr);
  if (baseline) baseline->Write(writer);
  writer << bodyQuantity << bodyLotSize;
  // A rule's operations are stored by name, not by position, and ReadRuleRecords uses these names
  // to find them again among the operations it has loaded.
  writer << static_cast<int32_t>(ruleRecords.size());
  for (const GeneralRuleRecord& record : ruleRecords) {
    writer << record.name << record.applied << static_cast<int32_t>(record.operationNames.size());
    for (const CString& operationName : record.operationNames) writer << operationName;
  }
  writer << static_cast<int32_t>(ruleCostOperations.size());
  for (CostCustomOperation* operation : ruleCostOperations) operation->Write(writer);
  writer << markUpRuleId << markUpSetByUser;
  writer << materialPickedByUser;
  WriteTail(writer);
  return writer;
}

// Stores the part of the template this body uses. The open template is the first source; without
// one, the embedded copy is opened if its file still exists. With neither, or with no bridge or
// template manager, the buffer stays empty. The buffer is written in every one of these cases,
// because ReadTemplateItems expects the field right after the path.
void GeneralBody::WriteTemplateCopy(mvuStreamWriter& writer) {
  std::vector<uint8_t> bytes;
  try {
    // A local pointer, so a template opened just for saving is not kept in templ and saving does
    // not change which template the body works with.
    std::shared_ptr<MachiningTemplateInterface> source = templ;
    if (!source && !embeddedTemplatePath.IsEmpty() && mvuFileExists(embeddedTemplatePath)) {
      CostingAppBridgeInterface* bridge = GetCostingAppBridge();
      std::shared_ptr<TemplateManagerInterface> manager = bridge ? bridge->GetTemplateManager() : nullptr;
      if (manager) source = OpenMachiningTemplate(manager.get(), 2, embeddedTemplatePath);
    }
    if (source) {
      MachiningUsedData usage;
      usage.material_id = stockMaterial.GetClassId();
      usage.stock_kind = bodyKind;
      FillUsedTemplateRows(usage);
      for (mvcSetupCostInterface* setup : templateSetups) usage.setup_ids.push_back(setup->GetSourceId());
      source->ExportUsedDataToBuffer(usage, bytes);
    }
  } catch (const TemplateErrorException&) {
    // A template that cannot be read now is stored as none; everything else is still written.
    bytes.clear();
  }
  WriteEmbeddedTemplateBytes(writer, bytes);
}

// Operations with a template id of 0 or below have no row to export and are left out. The list is
// sorted first because std::unique drops equal neighbours only: 7, 3, 7 becomes 3, 7, 7 and then
// 3, 7.
void GeneralBody::FillUsedTemplateRows(MachiningUsedData& usage) {
  usage.stock_material_id = stockMaterial.GetMaterialId();
  std::vector<int32_t> ids;
  for (CustomOperationInterface* operation : customOperations) {
    if (operation->GetTemplateOperationId() > 0) ids.push_back(operation->GetTemplateOperationId());
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  usage.custom_operation_ids = std::move(ids);
}

// ---- Reading ----

mvuStreamReader& GeneralBody::Read(mvuStreamReader& reader) {
  // Any exception from here on goes to the catch-all below, which undoes the lists, the pictures
  // and the stored template copy and then rethrows the same exception. Code added to this block
  // that creates something the body holds needs its counterpart there.
  try {
    const int version = reader.GetVersion();
    reader >> name;
    ReadTemplateItems(reader);
    stockMaterial.Read(reader);
    idGenerator.Read(reader);
    ReadLists(reader);
    Gdiplus::Bitmap* picture = nullptr;
    reader.ReadPicture(picture);
    SetPictureA(picture);
    // Cleared because SetPictureA has been given the first picture: should the second read leave
    // the pointer untouched, the same bitmap would otherwise reach SetPictureB as well.
    picture = nullptr;
    reader.ReadPicture(picture);
    SetPictureB(picture);
    reader >> totalCost >> materialCost >> manufacturingCost >> markUpCost >> setupTime >> totalCostOverride >>
        setupTimeOverride >> markUpValue >> materialMarkUpValue;
    reader >> markUpType >> markUpApplied >> hiddenByUser >> materialValid;
    reader >> templateShopRate >> customShopRate >> templateOverridesShopRate >> customShopRateSwitch >> userModified;
    reader >> cutListName;
    cutListItemId.Read(reader);
    reader >> cutListCount >> bodyKind;
    bool withBaseline = false;
    reader >> withBaseline;
    if (withBaseline) {
      // Baselines from before version 14 have a layout of their own, read by ReadOldBaseline.
      if (version < 14) {
        ReadOldBaseline(reader);
      } else {
        // Read into a local object first, so that a baseline failing halfway is destroyed here and
        // the member is replaced by a complete one. The inner catch turns the general stream error
        // into one that names the baseline.
        auto read = std::make_unique<GeneralBaseline>();
        try {
          read->Read(reader);
        } catch (const mvuStreamReader::mvuReadError&) {
          CostingReadProblem::Throw(u"the body's baseline cannot be read");
        }
        baseline = std::move(read);
      }
    }
    // Each test matches the version that brought the field in, and a field missing from the stream
    // must not be read. A version 13 record, for example, gives quantity, lot size and rule
    // records, then goes straight on to the tail; the markup rule fields keep the values the body
    // already had.
    if (version >= 10) reader >> bodyQuantity >> bodyLotSize;
    if (version >= 12) ReadRuleRecords(reader);
    if (version >= 14) {
      ReadRuleCostOperations(reader);
      reader >> markUpRuleId >> markUpSetByUser;
    }
    // Older records told no pick from the defaults: their material counts as the engine's.
    materialPickedByUser = false;
    if (version >= 20) reader >> materialPickedByUser;
    ReadTail(reader);
  } catch (...) {
    // readTemplateCopy is set while a copy stored by this read has not been handed on. The file is
    // then removed, and embeddedTemplatePath is emptied if it names that file, so the body does
    // not point to a copy that is gone.
    if (!readTemplateCopy.IsEmpty()) {
      if (embeddedTemplatePath == readTemplateCopy) {
        if (templatePath.IsEmpty() || !mvuFileExists(templatePath)) templ.reset();
        embeddedTemplatePath.Empty();
      }
      RemoveEmbeddedTemplateFile(readTemplateCopy);
      readTemplateCopy.Empty();
    }
    ReleaseLists();
    ClearFixedCostOperations();
    ruleRecords.clear();
    SetPictureA(nullptr);
    SetPictureB(nullptr);
    throw;
  }
  // The read succeeded, so the copy stays and its file is entered with the project's temporary
  // files if there is a project. Emptying the name ends this read's responsibility for the file.
  if (!readTemplateCopy.IsEmpty()) {
    if (WeldmentPrj* project = PeekWeldmentPrj()) {
      project->AddTemporaryFile(mvuGetFileTitle(readTemplateCopy, false, false, false));
    }
    readTemplateCopy.Empty();
  }
  return reader;
}

// Finds the body's template in two steps: the stored path first, then the embedded copy. The copy
// is stored on disk even when the path could be opened, and embeddedTemplatePath then lets
// WriteTemplateCopy fall back on it. Finding no template is not an error; templ simply stays as it
// was.
void GeneralBody::ReadTemplateItems(mvuStreamReader& reader) {
  CString storedPath;
  reader >> storedPath;
  // The bytes are taken from the stream before it is known whether they are needed, because
  // stockMaterial is read from the position right behind them.
  EmbeddedTemplateBytes bytes = ReadEmbeddedTemplateBytesInPlace(reader);
  templatePath = storedPath;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  std::shared_ptr<TemplateManagerInterface> manager = bridge ? bridge->GetTemplateManager() : nullptr;
  // A stored path is opened only inside the template folders; otherwise the copy stands in for it.
  if (manager && !storedPath.IsEmpty() && IsConfiguredTemplatePath(storedPath, u"mrvctm")) {
    try {
      templ = OpenMachiningTemplate(manager.get(), 2, storedPath);
    } catch (const TemplateErrorException&) {
      templ.reset();
    }
  }
  if (!bytes.empty()) {
    // Damaged bytes are a read error; a copy that cannot be stored leaves the body without one.
    const CString copy = StoreEmbeddedTemplate(std::move(bytes), 1, u"mrvctm", 0x7fffffff);
    // Noted before the copy is opened, so that a failure in any later part of the record still
    // finds the file and removes it.
    readTemplateCopy = copy;
    embeddedTemplatePath = copy;
    if (!templ && manager) {
      try {
        templ = OpenMachiningTemplate(manager.get(), 2, copy);
      } catch (const TemplateErrorException&) {
        templ.reset();
      }
    }
  }
  if (templ) {
    templateAccepted = true;
    ApplyTemplateNumberFormat();
  }
}

// Takes the five lists in the order Write stores them. Each element joins its list before it reads
// itself, which is how the cleanup in Read reaches a half-read one.
void GeneralBody::ReadLists(mvuStreamReader& reader) {
  const int32_t operationCount = GeneralRecordCount(reader, u"custom operation", 4);
  for (int32_t i = 0; i < operationCount; ++i) {
    int32_t kind = 0;
    reader >> kind;
    CustomOperationInterface* operation =
        CustomOperationFactory::Instance().Create(static_cast<CustomOperationSelectionEnum>(kind), this);
    // The operation's record follows its kind with no length in between, so an unknown kind cannot
    // be stepped over and the whole read has to stop.
    if (!operation) {
      CString problem;
      problem.Format(u"the body's custom operation kind %d is unknown", kind);
      CostingReadProblem::Throw(problem);
    }
    // In the list before its record is read, so that a failed read destroys it with the rest.
    customOperations.push_back(operation);
    operation->Read(reader);
  }
  // Smallest record: empty name, direction, two values and the automatic flag.
  const int32_t groupCount = GeneralRecordCount(reader, u"setup group", 4 + 24 + 16 + 1);
  for (int32_t i = 0; i < groupCount; ++i) {
    auto* group = new mvmSetupGroup(CString(), mvuVec3d(), -1, this, false);
    setupGroups.push_back(group);
    group->Read(reader);
  }
  // Smallest record: two empty texts, six values and a flag.
  const int32_t customGroupCount = GeneralRecordCount(reader, u"custom setup group", 8 + 48 + 1);
  for (int32_t i = 0; i < customGroupCount; ++i) {
    auto* group = new mvmCustomSetupGroup(CString(), CString(), this);
    customSetupGroups.push_back(group);
    group->Read(reader);
  }
  // Local setups come first, as in Write. Both lists have the same form but use different
  // factories, and the kind numbers of one are not looked up in the other. A template setup is
  // also given the body.
  for (const bool local : {true, false}) {
    SetupCostList& setups = local ? localSetups : templateSetups;
    const int32_t count = GeneralRecordCount(reader, local ? u"local setup" : u"template setup", 4);
    for (int32_t i = 0; i < count; ++i) {
      int32_t kind = 0;
      reader >> kind;
      const auto key = static_cast<mvcSetupCostTypeEnum>(kind);
      mvcSetupCostInterface* setup = local ? mvmLocalSetupFactory::Instance().Create(key, CString())
                                           : mvmTemplateSetupFactory::Instance().Create(key, 0, this);
      if (!setup) {
        CString problem;
        problem.Format(u"the body's %s setup kind %d is unknown", local ? u"local" : u"template", kind);
        CostingReadProblem::Throw(problem);
      }
      setups.push_back(setup);
      setup->Read(reader);
    }
  }
}

// Needs customOperations to be loaded already, since the last loop looks up the stored names
// there; that is why Read calls it after ReadLists. The records are gathered in a local vector and
// moved over once all of them have been read.
void GeneralBody::ReadRuleRecords(mvuStreamReader& reader) {
  std::vector<GeneralRuleRecord> records;
  // Nine bytes are the least a record can take: an empty name, the applied flag and a name count
  // of 0.
  const int32_t count = GeneralRecordCount(reader, u"rule record", 4 + 1 + 4);
  for (int32_t i = 0; i < count; ++i) {
    GeneralRuleRecord record;
    reader >> record.name >> record.applied;
    const int32_t nameCount = GeneralRecordCount(reader, u"rule operation name", 4);
    for (int32_t j = 0; j < nameCount; ++j) {
      CString operationName;
      reader >> operationName;
      record.operationNames.insert(operationName);
    }
    records.push_back(std::move(record));
  }
  ruleRecords = std::move(records);
  // The operations a rule made are the rule's: the next rule pass may take them away again.
  for (CustomOperationInterface* operation : customOperations) {
    for (const GeneralRuleRecord& record : ruleRecords) {
      if (record.operationNames.count(operation->GetName())) operation->SetRuleApplied(true);
    }
  }
}

void GeneralBody::ReadRuleCostOperations(mvuStreamReader& reader) {
  // Smallest record: id, cost, empty name, override, empty text.
  const int32_t count = GeneralRecordCount(reader, u"rule cost operation", 4 + 8 + 4 + 8 + 4);
  for (int32_t i = 0; i < count; ++i) {
    auto* operation = new CostCustomOperation(0.0, CString(), 0);
    // The list owns the operation from here on, before its record is read, so a failed read does
    // not leak it. The owner is set after Read has filled it.
    ruleCostOperations.push_back(operation);
    operation->Read(reader);
    operation->SetOwner(this);
  }
}

}  // namespace Weldment
