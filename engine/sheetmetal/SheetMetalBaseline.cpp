// The saved cost snapshot of one sheet-metal body.
#include "SheetMetalBaseline.h"

#include <cstring>
#include <utility>

#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "SheetMetalTemplateInterface.h"
#include "UnitSystemInterface.h"
#include "mvcCutPathInterface.h"
#include "mvcTemplateInfo.h"
#include "mvuPictureCodecInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// No map or list of one body comes near these; a count above them is damage, not data.
constexpr int32_t kBaselineEntryCap = 1 << 22;
// A stored view is a few hundred kilobytes; the codec refuses far smaller pictures than this.
constexpr int32_t kBaselinePictureByteCap = 64 * 1024 * 1024;

// Freezes the costs, quantities, cut rows and operation rates of one body into a snapshot that can
// be written to a stream and read back. The constructor's order matters: the template must be
// taken before its values and rates are asked for, and the cut map must be filled before
// TakeCutRows looks up totals in it by name. Write and Read share one field order. List counts
// pass through one check before their loops start, and a count that does not fit throws instead of
// driving a huge allocation.
int32_t ReadBaselineCount(mvuStreamReader& reader, const char16_t* what, uint64_t smallestEntry) {
  int32_t count = 0;
  reader >> count;
  // The negative test comes first because the cast would turn a negative count into a huge one.
  // The byte test uses the least an entry can take: 1000 entries of at least 12 bytes need 12000
  // bytes still in the stream.
  if (count < 0 || count > kBaselineEntryCap || !reader.HasBytes(static_cast<uint64_t>(count) * smallestEntry)) {
    CString problem;
    problem.Format(u"the sheet-metal baseline's %s count %d does not fit the stream", what, count);
    CostingReadProblem::Throw(problem);
  }
  return count;
}

std::unique_ptr<Gdiplus::Bitmap> ReadSheetMetalBaselinePicture(mvuStreamReader& reader) {
  int32_t count = 0;
  reader >> count;
  // A count of zero or less stands for no picture and is not an error; only an oversized or
  // truncated one throws.
  if (count <= 0) return nullptr;
  if (count > kBaselinePictureByteCap || !reader.HasBytes(static_cast<uint64_t>(count)))
    CostingReadProblem::Throw(u"a picture of the sheet-metal baseline does not fit the stream");
  std::vector<BYTE> jpeg(static_cast<size_t>(count));
  reader.ReadBytes(count, jpeg.data());
  mvuPictureCodecInterface* codec = mvuPictureCodecInterface::Installed();
  // The bytes are already consumed here, so without a codec the picture is dropped but the fields
  // after it still read from the right place.
  if (!codec) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> picture(codec->DecodeJpeg(jpeg.data(), jpeg.size()));
  if (!picture) CostingReadProblem::Throw(u"a picture of the sheet-metal baseline is not a picture");
  return picture;
}

void WriteNameValues(mvuStreamWriter& writer, const SheetMetalSetupCostMap& values) {
  writer << static_cast<int32_t>(values.size());
  for (const auto& [name, value] : values) writer << name << value;
}

void ReadNameValues(mvuStreamReader& reader, SheetMetalSetupCostMap& values) {
  // The 12 is 4 bytes for an empty text and 8 for the double.
  const int32_t count = ReadBaselineCount(reader, u"name", 12);
  for (int32_t i = 0; i < count; ++i) {
    CString name;
    double value = 0.0;
    reader >> name >> value;
    // Adds instead of assigning, so a name that occurs twice with 2.0 and 3.0 ends at 5.0. The map
    // must therefore be empty before reading, which ClearCostMaps sees to.
    values[name] += value;
  }
}

void WriteCounted(mvuStreamWriter& writer, const SheetMetalCountedCostMap& entries) {
  writer << static_cast<int32_t>(entries.size());
  for (const auto& [name, entry] : entries) writer << name << entry.count << entry.total;
}

void ReadCounted(mvuStreamReader& reader, SheetMetalCountedCostMap& entries) {
  const int32_t count = ReadBaselineCount(reader, u"item", 16);
  for (int32_t i = 0; i < count; ++i) {
    CString name;
    SheetMetalCountedCost entry;
    reader >> name >> entry.count >> entry.total;
    // Unlike the plain name values, a repeated name replaces the earlier entry here.
    entries[name] = entry;
  }
}

// The body's records, or records in their first state for a body without them.
const MaterialData& MaterialOf(SheetMetalBodyInterface* body) {
  static const MaterialData none(nullptr, nullptr);
  // The result refers either to the body's own record or to the shared empty one, so it is meant
  // to be copied at once, as the constructor does. A record of another class also falls back to
  // the empty one.
  auto* material = body ? dynamic_cast<MaterialData*>(body->GetMaterialData()) : nullptr;
  return material ? *material : none;
}

const SurfaceAreaData& BlankOf(SheetMetalBodyInterface* body) {
  static const SurfaceAreaData none(nullptr);
  auto* blank = body ? dynamic_cast<SurfaceAreaData*>(body->GetSurfaceAreaData()) : nullptr;
  return blank ? *blank : none;
}

}  // namespace

// Copied before the old units go, which may be the source.
void SheetMetalCutRowText::AssignLong(const void* units, int count) {
  char16_t* old = LongUnits();
  // Allocated before anything changes, so a failed allocation leaves the row's text as it was.
  auto* own = new char16_t[static_cast<size_t>(count)];
  std::memcpy(own, units, static_cast<size_t>(count) * sizeof(char16_t));
  // Copies the bytes of the pointer itself into the row's storage, not the text it points to. The
  // row owns the array from here on.
  std::memcpy(m_units, &own, sizeof own);
  m_length = count;
  delete[] old;
}

// Starts an empty snapshot for Read to fill.
SheetMetalBaseline::SheetMetalBaseline() : materialData(nullptr, nullptr), surfaceAreaData(nullptr) {}

// The two copied records get no body, so the material record cannot be refreshed from a live
// template and keeps the values of this moment. A null body gives a snapshot in its first state.
SheetMetalBaseline::SheetMetalBaseline(SheetMetalBodyInterface* body)
    : materialData(MaterialOf(body), nullptr), surfaceAreaData(BlankOf(body), nullptr) {
  if (!body) return;
  ClearCostMaps();
  totalCost = body->GetTotalCost(false, nullptr);
  materialCost = body->GetMaterialCost();
  manufacturingCost = body->GetManufacturingCost();
  markUpCost = body->GetMarkUpCost();
  totalQuantity = body->GetTotalQuantity();
  lotSize = body->GetLotSize();
  weight = body->GetStockWeight(false, nullptr);
  primaryModelArea = body->GetBoundingBoxBlankArea();
  secondaryModelArea = body->GetFlatPatternBlankArea();
  markUpApplied = body->IsMarkUpApplied();
  unitsCode = body->GetTemplateUnits();
  costingTemplate = body->GetSheetMetalTemplate();
  bodyType = body->GetBodyType();
  templatePath = body->GetTemplatePath();
  // Works on the template pointer stored just above and would do nothing if called earlier.
  TakeTemplateValues();
  stockType = body->GetSheetStock(sheetWidth, sheetLength);
  nestingInfo = body->GetNestingResult();
  SnapshotSheetMetalBody(*body, setupCosts, cuts, bendsAndHems, punches, customOperations, noCostNames);
  TakeCutRows(*body);
  TakeOperationRates(*body);
}

SheetMetalBaseline::~SheetMetalBaseline() = default;

std::unique_ptr<SheetMetalBaselineInterface> SheetMetalBaseline::Make(SheetMetalBodyInterface& body) {
  return std::make_unique<SheetMetalBaseline>(&body);
}

// Covers the maps and the no-cost names that Read refills; the setup and reserved costs depend on
// it because their reader adds to what is there.
void SheetMetalBaseline::ClearCostMaps() {
  setupCosts.clear();
  reservedCosts.clear();
  cuts.clear();
  bendsAndHems.clear();
  punches.clear();
  customOperations.clear();
  noCostNames.clear();
}

// Without a template the flags keep their safe values: costs shown, not a protected copy.
void SheetMetalBaseline::TakeTemplateValues() {
  if (!costingTemplate) return;
  mvcTemplateInfo info;
  costingTemplate->GetTemplateInfo(info);
  templateDocType = info.doc_type;
  protectedCopy = costingTemplate->IsProtectedCopy();
  currencyCode = info.currency_code;
  decimalDelimiter = info.delimiter;
  detailedCostingShown = info.show_detailed_costing_data;
}

void SheetMetalBaseline::TakeCutRows(SheetMetalBodyInterface& body) {
  for (mvcCutPathInterface* cutPath : body.GetCutPaths()) {
    if (!cutPath) continue;
    // The index operator inserts an entry when the name is not in the map yet. The entry belongs
    // to the name, so cut paths that share a name get the same cost and count in their rows.
    const SheetMetalCountedCost& entry = cuts[cutPath->GetName()];
    SheetMetalCutRow row;
    row.name = cutPath->GetName();
    row.secondText = cutPath->GetOperationName();
    // The length is converted to the template's unit at snapshot time, so readers of the row need
    // no body to interpret it.
    row.cutLength = body.ToTemplateLength(cutPath->GetCutLength());
    row.cost = entry.total;
    row.time = cutPath->GetCutTime();
    row.count = entry.count;
    row.operationId = cutPath->GetOperationId();
    cutRows.push_back(std::move(row));
  }
}

void SheetMetalBaseline::TakeOperationRates(SheetMetalBodyInterface& body) {
  if (!costingTemplate) return;
  for (mvcCutPathInterface* cutPath : body.GetCutPaths()) {
    if (!cutPath) continue;
    const int32_t operation = cutPath->GetOperationId();
    // Keyed by operation, so several cut paths with one operation leave a single rate. The
    // material and thickness ids come from the copied record, which must be in place first.
    operationRates[operation] = costingTemplate->GetOperationCostValue(materialData.GetMaterialId(),
                                                                       materialData.GetThicknessId(), operation);
  }
}

void SheetMetalBaseline::SetScreenshot(Gdiplus::Bitmap* picture) {
  // The snapshot owns the picture it is given and deletes the one it replaces. Passing the picture
  // already held must do nothing, because reset would delete it and keep the dangling pointer.
  // Null removes the picture.
  if (picture != m_folded.get()) m_folded.reset(picture);
}

void SheetMetalBaseline::SetPreviewScreenshot(Gdiplus::Bitmap* picture) {
  if (picture != m_flattened.get()) m_flattened.reset(picture);
}

// Each slot deletes its own picture, so the three arguments must be different objects or null.
void SheetMetalBaseline::SetPictures(Gdiplus::Bitmap* folded, Gdiplus::Bitmap* flattened, Gdiplus::Bitmap* nesting) {
  SetScreenshot(folded);
  SetPreviewScreenshot(flattened);
  if (nesting != m_nesting.get()) m_nesting.reset(nesting);
}

int32_t SheetMetalBaseline::GetStockInfo(double& width, double& length) const {
  width = sheetWidth;
  length = sheetLength;
  return stockType;
}

// Priced from the template at the time of the call and not from a saved figure; without a template
// it is 0.
double SheetMetalBaseline::GetSheetMaterialCost() const {
  if (!costingTemplate) return 0.0;
  return costingTemplate->GetMaterialCostOfSize(sheetWidth, sheetLength, materialData.GetMaterialId(),
                                                materialData.GetThicknessId());
}

double SheetMetalBaseline::GetOperationRate(int32_t operationId) const {
  const auto found = operationRates.find(operationId);
  // An operation without a saved rate answers 0.0, which the caller cannot tell from a rate that
  // really is 0.
  return found == operationRates.end() ? 0.0 : found->second;
}

// Const for the snapshot, but it changes the unit system object that GetUnitSystem hands out, so
// text formatted through it afterwards follows the snapshot's units, currency and separator. A
// delimiter code of 1 gives a comma and every other code a point.
void SheetMetalBaseline::ApplyUnitSettings() const {
  std::shared_ptr<UnitSystemInterface> units = Weldment::GetUnitSystem();
  if (!units) return;
  const CString separator = decimalDelimiter == 1 ? u"," : u".";
  units->SetDecimalSeparator(separator);
  units->SetUnitSystem(unitsCode, separator, currencyCode);
}

// The order is the record format, so a change here needs the same change in Read. A field added
// later belongs at the end, read behind a version check as the detailed costing flag is.
mvuStreamWriter& SheetMetalBaseline::Write(mvuStreamWriter& writer) {
  writer << totalCost << materialCost << manufacturingCost << markUpCost;
  writer << totalQuantity << lotSize;
  writer << weight << primaryModelArea << secondaryModelArea;
  writer << markUpApplied << protectedCopy;
  writer << templatePath << currencyCode;
  writer << unitsCode << bodyType << decimalDelimiter << templateDocType;
  writer.WritePicture(m_folded.get());
  writer.WritePicture(m_flattened.get());
  writer.WritePicture(m_nesting.get());
  materialData.Write(writer);
  surfaceAreaData.Write(writer);
  WriteNameValues(writer, setupCosts);
  WriteNameValues(writer, reservedCosts);
  WriteCounted(writer, cuts);
  WriteCounted(writer, bendsAndHems);
  WriteCounted(writer, punches);
  writer << static_cast<int32_t>(customOperations.size());
  for (const auto& [name, entry] : customOperations)
    writer << name << entry.count << entry.total << entry.kind << entry.amount;
  writer << static_cast<int32_t>(noCostNames.size());
  for (const CString& name : noCostNames) writer << name;
  writer << static_cast<int32_t>(cutRows.size());
  {
    // Thousands of rows: written straight into the writer's block.
    mvuStreamWriter::Run run(writer);
    // The enclosing block ends the run before the writer itself is used again for the rates.
    for (const SheetMetalCutRow& row : cutRows)
      run << row.name.view() << row.secondText.view() << row.cutLength << row.count << row.cost << row.operationId
          << row.time;
  }
  writer << static_cast<int32_t>(operationRates.size());
  for (const auto& [operation, rate] : operationRates) writer << operation << rate;
  writer << detailedCostingShown;
  return writer;
}

mvuStreamReader& SheetMetalBaseline::Read(mvuStreamReader& reader) {
  reader >> totalCost >> materialCost >> manufacturingCost >> markUpCost;
  reader >> totalQuantity >> lotSize;
  reader >> weight >> primaryModelArea >> secondaryModelArea;
  reader >> markUpApplied >> protectedCopy;
  reader >> templatePath >> currencyCode;
  reader >> unitsCode >> bodyType >> decimalDelimiter >> templateDocType;
  m_folded = ReadSheetMetalBaselinePicture(reader);
  m_flattened = ReadSheetMetalBaselinePicture(reader);
  m_nesting = ReadSheetMetalBaselinePicture(reader);
  materialData.Read(reader);
  surfaceAreaData.Read(reader);
  // Must come before the lists are read, since name values are added to existing entries and
  // no-cost names are appended.
  ClearCostMaps();
  ReadNameValues(reader, setupCosts);
  ReadNameValues(reader, reservedCosts);
  ReadCounted(reader, cuts);
  ReadCounted(reader, bendsAndHems);
  ReadCounted(reader, punches);
  // An empty name takes 4 of the 28 bytes; the count, total, kind and amount take the other 24.
  const int32_t operationCount = ReadBaselineCount(reader, u"custom operation", 28);
  for (int32_t i = 0; i < operationCount; ++i) {
    CString name;
    SheetMetalCostEntry entry;
    reader >> name >> entry.count >> entry.total >> entry.kind >> entry.amount;
    customOperations[name] = entry;
  }
  const int32_t nameCount = ReadBaselineCount(reader, u"no-cost name", 4);
  for (int32_t i = 0; i < nameCount; ++i) {
    CString name;
    reader >> name;
    noCostNames.push_back(std::move(name));
  }
  // Two empty texts take 8 of the 40 bytes and the five numbers the other 32. The check also
  // bounds the reserve below.
  const int32_t rowCount = ReadBaselineCount(reader, u"cut row", 40);
  cutRows.reserve(cutRows.size() + static_cast<size_t>(rowCount));
  {
    // The texts go from the stream's bytes straight into the row.
    mvuStreamReader::Run run(reader);
    for (int32_t i = 0; i < rowCount; ++i) {
      // The row is created in the vector first and filled in place, so no finished row has to be
      // moved.
      SheetMetalCutRow& row = cutRows.emplace_back();
      run.ReadText(row.name).ReadText(row.secondText) >> row.cutLength >> row.count >> row.cost >> row.operationId >>
          row.time;
    }
  }
  // Each rate takes exactly 12 bytes: a 4-byte operation id and an 8-byte double.
  const int32_t rateCount = ReadBaselineCount(reader, u"operation rate", 12);
  for (int32_t i = 0; i < rateCount; ++i) {
    int32_t operation = 0;
    double rate = 0.0;
    reader >> operation >> rate;
    // These saved rates let GetOperationRate answer after loading without a template.
    operationRates[operation] = rate;
  }
  // Older records do not hold the flag: their costs were shown.
  if (reader.GetVersion() > 14) reader >> detailedCostingShown;
  return reader;
}

}  // namespace Weldment
