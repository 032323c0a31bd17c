// Cut path: length, row choice, time and cost, user overrides, edges and their references, record with
// the host copies of the edges' geometry, and registration.
#include "mvmCutPathFeature.h"
#include "MachiningHelpers.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "FormulaText.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "mvmCostingRun.h"
#include "mvmCutMachineCostInfo.h"
#include "mvmCutMachineInfo.h"
#include "mvmStockMaterial.h"
#include "mvmTemplateInfo.h"
#include "mvuUnitConversion.h"

#include "com/Stream.h"

namespace Weldment {

namespace {

// From this archive version on the record holds the edge references.
constexpr int kCutPathEdgeIdsSinceVersion = 7;
// From this version on, a body without its cut path option stores copies of the edges' geometry.
constexpr int kCutPathGeometrySinceVersion = 12;
// mvuConvertLength's code of the metre.
constexpr int kCutPathMetre = 2;
// A saved host body starts with this tag and its size; no edge copy comes near the cap.
constexpr char kCutPathBodyTag[4] = {'M', 'R', 'V', 'B'};
// Bounds the size stated in a body's header, which leaves out the 8 header bytes: 64 * 1024 * 1024
// = 67,108,864 bytes.
constexpr uint32_t kCutPathBodyCap = 64u * 1024u * 1024u;

mvmCutPathFeatInterface* CreateCutPath(MachiningBodyInterface* body, CutPathEdges& edges, bool& keepEdges) {
  return new mvmCutPathFeature(body, edges, keepEdges);
}

// A source of another type gives null. The outline and the keep flag are ignored, because the copy
// takes over no edges.
mvmCutPathFeatInterface* CloneCutPath(mvmCutPathFeatInterface* source, MachiningBodyInterface* body, CutPathEdges&,
                                      bool&) {
  auto* cutPath = dynamic_cast<mvmCutPathFeature*>(source);
  return cutPath ? new mvmCutPathFeature(*cutPath, body) : nullptr;
}

void DestroyCutPath(mvmCutPathFeatInterface* cutPath) { delete cutPath; }

const bool kCutPathRegistered = mvmCutPathFeature::Register();

}  // namespace

bool mvmCutPathFeature::Register() {
  static const bool registered = mvmCutPathFactory::Instance().Register(mvmFeatureTypeEnum::CutPath, &CreateCutPath,
                                                                         &DestroyCutPath, &CloneCutPath);
  return registered;
}

mvmCutPathFeature::mvmCutPathFeature(MachiningBodyInterface* owner, const CutPathEdges& outline, bool keepEdges)
    : body(owner), edges(outline) {
  (void)kCutPathRegistered;
  mvmCutPathBodyInterface* services = Services();
  if (!body || !services) return;
  // Edges that are null or cannot be copied are skipped, so edgeGeometry may be shorter than edges
  // and its positions need not match theirs.
  if (!keepEdges) {
    for (const CComPtr<Morvhost::IEdge>& edge : edges)
      if (CComPtr<Morvhost::IBody> copy = edge ? services->CopyEdgeGeometry(edge) : nullptr)
        edgeGeometry.push_back(copy);
  }
  // Only the decision to keep references is taken here; SetEdges gathers them.
  keepsEdgeIds = services->IsSheetMetalPlate();
  direction = services->GetStockDirection();
}

// Edges, references and geometry copies are not taken over from the source, only its values and
// setups.
mvmCutPathFeature::mvmCutPathFeature(const mvmCutPathFeature& source, MachiningBodyInterface* owner)
    : body(owner),
      featureName(source.featureName),
      formulaText(source.formulaText),
      operationName(source.operationName),
      rowId(source.rowId),
      preferredRowId(source.preferredRowId),
      cost(source.cost),
      costOverride(source.costOverride),
      time(source.time),
      timeOverride(source.timeOverride),
      length(source.length),
      userLength(source.userLength),
      costMissing(source.costMissing),
      keepsEdgeIds(source.keepsEdgeIds),
      included(source.included) {
  CopySetups(*this, source);
  if (!body) return;
  ComputeLength();
  if (mvmCutPathBodyInterface* services = Services()) direction = services->GetStockDirection();
}

mvmCutPathFeature::~mvmCutPathFeature() { DestroySetups(); }

double mvmCutPathFeature::GetCost() const {
  if (!included) return 0.0;
  // -1.0 stands for no user cost, so a user cost of 0 is a real price and wins over the computed
  // one.
  return costOverride > -1.0 ? costOverride : cost;
}

// An excluded path keeps its last computed cost; GetCost hides it behind 0.
void mvmCutPathFeature::SetComputedCost(double value) {
  if (included) cost = value;
}

double mvmCutPathFeature::GetSetupTime() const {
  double total = 0.0;
  for (mvcSetupCostInterface* setup : setups) total += setup->GetTime();
  return total;
}

void mvmCutPathFeature::GetSetups(std::list<mvcSetupCostInterface*>& out) const {
  if (included)
    mvmCutPathSetups::GetSetups(out);
  else
    out.clear();
}

void mvmCutPathFeature::GetSetupMachineIds(std::vector<int32_t>& ids) const {
  ids.clear();
  // A user cost of exactly 0 yields no ids, while the unset value -1.0 passes on to the rows
  // below.
  if (!included || costOverride == 0.0) return;
  if (preferredRowId != 0)
    ids.push_back(preferredRowId);
  else if (rowId != 0)
    ids.push_back(rowId);
}

const CString& mvmCutPathFeature::SetName(const CString& name) {
  // The body must be told before featureName changes, as the call needs both the old and the new
  // name.
  if (body) body->RenameCutPath(featureName, name);
  featureName = name;
  return featureName;
}

CutPathEdges& mvmCutPathFeature::GetEdges(CutPathEdges& out) const {
  out = edges;
  return out;
}

// When references are kept, edgeIds is rebuilt with one entry for each edge in the same order. A
// null edge, or one without a reference, gets an empty id so that the positions still match.
void mvmCutPathFeature::SetEdges(CutPathEdges outline) {
  edges = std::move(outline);
  if (!keepsEdgeIds) return;
  edgeIds.clear();
  mvmCutPathBodyInterface* services = Services();
  for (const CComPtr<Morvhost::IEdge>& edge : edges) {
    CComPtr<IDispatch> entity;
    if (edge) edge.QueryInterface(&entity);
    edgeIds.push_back(services && entity ? services->GetEntityReference(entity) : mvuPersistentID());
  }
}

bool mvmCutPathFeature::HasSameEdges(std::set<CComPtr<IDispatch>> entities) {
  // With the counts equal, it is enough to look up each entity's reference among edgeIds; order
  // plays no part. edgeIds is filled only while keepsEdgeIds is set, so otherwise only an empty
  // set can match.
  if (entities.size() != edgeIds.size()) return false;
  mvmCutPathBodyInterface* services = Services();
  if (!services) return false;
  for (const CComPtr<IDispatch>& entity : entities) {
    const mvuPersistentID reference = services->GetEntityReference(entity);
    bool found = false;
    for (const mvuPersistentID& id : edgeIds) found = found || id == reference;
    if (!found) return false;
  }
  return true;
}

int32_t mvmCutPathFeature::MaterialId() const {
  mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
  return material ? material->GetMaterialId() : 0;
}

// A user length above 1e-5 wins over measuring. A negative measurement counts as failed and leaves
// the previous length standing.
void mvmCutPathFeature::ComputeLength() {
  if (userLength > 1e-5) {
    length = userLength;
    return;
  }
  mvmCutPathBodyInterface* services = body ? Services() : nullptr;
  if (!services) return;
  const double measured = services->MeasureEdges(edges);
  if (measured >= 0.0) length = measured;
}

// Refreshes direction and length but no price. Recalculate uses the stored length without
// measuring, so after a change of the edges this has to run first.
bool mvmCutPathFeature::UpdateGeometry() {
  if (!body) return true;
  if (mvmCutPathBodyInterface* services = Services()) direction = services->GetStockDirection();
  ComputeLength();
  return true;
}

// Finds the cutting operation, then its row for material and thickness, then time, rate and cost.
// Missing data does not stop it: without a row the computed time is 0.
void mvmCutPathFeature::Recalculate() {
  cost = 0.0;
  formulaText.Empty();
  costMissing = true;
  const std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  const int32_t materialId = MaterialId();

  int32_t operation = machiningTemplate ? machiningTemplate->GetDefaultCutId() : 0;
  // The preferred row supplies only its machine. The priced row is looked up again with the
  // plate's thickness, so it can be a different one. A preferred row that the template lacks for
  // this material is forgotten, and the default operation stays.
  if (preferredRowId != 0 && machiningTemplate) {
    if (std::unique_ptr<mvmCutMachineCostInfo> preferred =
            machiningTemplate->GetCutOperationCostById(preferredRowId, materialId))
      operation = preferred->machine_id;
    else
      preferredRowId = 0;
  }
  const int32_t thickness = body ? body->GetPlateThicknessId() : 0;
  std::unique_ptr<mvmCutMachineCostInfo> row;
  if (operation != 0 && machiningTemplate) {
    row = machiningTemplate->GetCutOperationCost(materialId, operation, thickness);
    // Stored because DerivationRate later finds the machine through this id.
    if (row) rowId = row->id;
  }
  const int32_t unit = body ? body->GetTemplateLengthUnit() : 3;
  // The stored length is in metres; the row's time refers to the template's own length unit, so
  // the conversion must come before the multiplication.
  const double templateLength = mvuConvertLength(kCutPathMetre, unit, length);
  const double timePerLength = row ? row->time_per_cut_length : 0.0;
  operation = row ? row->machine_id : 0;
  // The row holds seconds per length unit and the result is in minutes: 30 seconds per unit over 4
  // units gives 30 / 60 * 4 = 2 minutes.
  time = timePerLength / 60.0 * templateLength;
  // Read through GetTime after the field is set, so that the cost below rests on the time the path
  // reports.
  const double minutes = GetTime();

  double machineRate = 0.0;
  double laborRate = 0.0;
  if (std::unique_ptr<mvmCutMachineInfo> record =
          machiningTemplate ? machiningTemplate->GetCutOperation(operation) : nullptr) {
    operationName = record->name;
    machineRate = record->machine_cost;
    laborRate = record->labor_cost;
  }
  const double shopRate = body ? body->GetShopRate() : 0.0;
  const bool shopRateApplied = body && body->IsShopRateApplied();
  // The shop rate replaces the sum of machine and labor rate; it is not added to it.
  const double rate = shopRateApplied ? shopRate : machineRate + laborRate;
  costMissing = false;
  // Rates are per hour and the time is in minutes: 2 minutes at a rate of 90 cost 90 * 2 / 60 = 3.
  cost = IsCostOverridden() ? costOverride : rate * minutes / 60.0;

  const std::shared_ptr<const mvmTemplateInfo> info =
      machiningTemplate ? mvmCostingRun::TemplateInfo(machiningTemplate) : nullptr;
  // A user cost or a protected template copy shows the bare amount, without length or rates. When
  // no template info is available, the full formula is written.
  if (!IsCostOverridden() && !(info && info->protected_copy))
    FormatCutPathTimeCostFormula(formulaText, cost, templateLength, timePerLength, machineRate, laborRate, shopRate,
                                 shopRateApplied);
  else
    FormatCurrency(formulaText, cost);
  RecalculateSetups(*this);
}

// Gives the machine plus labor rate of the row in rowId, not the shop rate, even where Recalculate
// would apply that. On false, `rate` is left untouched. After ResetOverrides rowId is 0 until
// Recalculate finds a row again.
bool mvmCutPathFeature::DerivationRate(double& rate) const {
  const std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  if (!machiningTemplate) return false;
  std::unique_ptr<mvmCutMachineCostInfo> row = machiningTemplate->GetCutOperationCostById(rowId, MaterialId());
  if (!row) return false;
  std::unique_ptr<mvmCutMachineInfo> record = machiningTemplate->GetCutOperation(row->machine_id);
  if (!record) return false;
  rate = record->machine_cost + record->labor_cost;
  return true;
}

void mvmCutPathFeature::SetCost(double value) {
  costOverride = value;
  // The rate is handed over as a callback, so the template is searched only if the helper asks for
  // it.
  DeriveTimeFromUserCost(value, timeOverride, [this](double& rate) { return DerivationRate(rate); });
}

void mvmCutPathFeature::SetTime(double value) {
  if (!included) return;
  timeOverride = value;
  DeriveCostFromUserTime(value, costOverride, [this](double& rate) { return DerivationRate(rate); });
}

// flags: 2 keeps the user cost, 4 the user time; 6 keeps both and 0 clears both. The user length
// goes in every case, but `length` keeps its value until ComputeLength runs again.
void mvmCutPathFeature::ResetOverrides(int32_t flags) {
  formulaText.Empty();
  rowId = 0;
  preferredRowId = 0;
  cost = 0.0;
  time = 0.0;
  if (!(flags & 2)) costOverride = -1.0;
  if (!(flags & 4)) timeOverride = -1.0;
  userLength = -1.0;
}

void mvmCutPathFeature::SelectInHost() {
  mvmCutPathBodyInterface* services = body ? Services() : nullptr;
  if (!services) return;
  // The references are tried only when selecting the present edges fails and the path keeps
  // references at all.
  if (services->SelectEdges(edges) || !keepsEdgeIds) return;
  // The edges of a reopened document are found again through their references.
  edges.clear();
  for (auto it = edgeIds.begin(); it != edgeIds.end();) {
    CComPtr<IDispatch> entity = services->ResolveEntityReference(*it);
    if (!entity) {
      // A reference the host cannot resolve is dropped for good, which keeps edgeIds in step with
      // the rebuilt edges.
      it = edgeIds.erase(it);
      continue;
    }
    CComPtr<Morvhost::IEdge> edge;
    entity.QueryInterface(&edge);
    // Pushed even if the entity turns out not to be an edge; the null entry keeps both lists the
    // same length.
    edges.push_back(edge);
    ++it;
  }
  services->SelectEdges(edges);
}

mvuStreamWriter& mvmCutPathFeature::Write(mvuStreamWriter& writer) {
  WriteSetups(writer);
  writer << featureName << rowId << preferredRowId;
  writer << cost << costOverride << time << timeOverride << length;
  direction.Write(writer);
  writer << keepsEdgeIds;
  if (keepsEdgeIds) {
    writer << static_cast<int32_t>(edgeIds.size());
    for (const mvuPersistentID& id : edgeIds) id.Write(writer);
    mvmCutPathBodyInterface* services = Services();
    // The stream carries no mark telling whether geometry follows. Read repeats this test on its
    // own body, so the option must have the same value on saving and loading, or the fields after
    // it are read from the wrong place.
    if (!(services && services->GetCutPathOption())) WriteEdgeGeometry(writer);
  }
  writer << included << userLength;
  return writer;
}

void mvmCutPathFeature::WriteEdgeGeometry(mvuStreamWriter& writer) const {
  // Only the bodies the host saved whole are counted, so that the reader never meets a blob that is not there.
  std::vector<std::vector<uint8_t>> saved;
  for (const CComPtr<Morvhost::IBody>& geometry : edgeGeometry) {
    CComPtr<IStream> memory;
    std::vector<uint8_t> bytes;
    if (!geometry || FAILED(CreateMemoryStream(&memory)) || FAILED(geometry->Save(memory)) ||
        FAILED(GetMemoryStreamBytes(memory, &bytes)))
      continue;
    uint32_t size = 0;
    // Applies the layout ReadEdgeGeometry expects: a 4-byte tag, a 4-byte size, then that many
    // bytes. A blob of 100 bytes must therefore state 92; one that differs is left out of the
    // count.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kCutPathBodyTag, 4) != 0) continue;
    std::memcpy(&size, bytes.data() + 4, 4);
    if (bytes.size() != size + 8u) continue;
    saved.push_back(std::move(bytes));
  }
  writer << static_cast<int32_t>(saved.size());
  for (const std::vector<uint8_t>& bytes : saved) writer.WriteBytes(static_cast<int>(bytes.size()), bytes.data());
}

mvuStreamReader& mvmCutPathFeature::Read(mvuStreamReader& reader) {
  ReadSetups(reader, *this);
  reader >> featureName >> rowId >> preferredRowId;
  reader >> cost >> costOverride >> time >> timeOverride >> length;
  direction.Read(reader);
  const int version = reader.GetVersion();
  if (version >= kCutPathEdgeIdsSinceVersion) {
    reader >> keepsEdgeIds;
    if (keepsEdgeIds) {
      int32_t count = 0;
      reader >> count;
      // A negative count can only come from a damaged record, so reading stops here.
      if (count < 0) throw mvuStreamReader::mvuReadError();
      mvmCutPathBodyInterface* services = Services();
      // Records before version 12 hold no geometry, so their edges must be resolved at once. Later
      // ones are resolved here only if the body has its cut path option set.
      const bool resolve = version < kCutPathGeometrySinceVersion || (services && services->GetCutPathOption());
      for (int32_t i = 0; i < count; ++i) {
        mvuPersistentID id;
        id.Read(reader);
        // The references are kept unresolved and edges stays empty; SelectInHost resolves them
        // when a selection needs them.
        if (!resolve) {
          edgeIds.push_back(id);
          continue;
        }
        CComPtr<IDispatch> entity = services ? services->ResolveEntityReference(id) : nullptr;
        // The id has already been read from the stream, so dropping an edge that is gone does not
        // shift what follows.
        if (!entity) continue;
        CComPtr<Morvhost::IEdge> edge;
        entity.QueryInterface(&edge);
        edges.push_back(edge);
        edgeIds.push_back(id);
      }
      if (!resolve) {
        int32_t bodies = 0;
        // This count is present only when Write stored geometry, the case in which the references
        // were not resolved above.
        reader >> bodies;
        if (bodies < 0) throw mvuStreamReader::mvuReadError();
        ReadEdgeGeometry(reader, bodies);
      }
    }
  }
  reader >> included >> userLength;
  return reader;
}

void mvmCutPathFeature::ReadEdgeGeometry(mvuStreamReader& reader, int32_t count) {
  mvmCutPathBodyInterface* services = Services();
  for (int32_t i = 0; i < count; ++i) {
    uint8_t header[8];
    reader.ReadBytes(8, header);
    uint32_t size = 0;
    std::memcpy(&size, header + 4, 4);
    // Tag, cap and remaining bytes are checked before the buffer grows, so a damaged size cannot
    // cause a huge allocation.
    if (std::memcmp(header, kCutPathBodyTag, 4) != 0 || size > kCutPathBodyCap || !reader.HasBytes(size))
      throw mvuStreamReader::mvuReadError();
    std::vector<uint8_t> bytes(header, header + 8);
    // The header stays in front of the data, because the host's stream is given the blob in the
    // form in which it was saved.
    bytes.resize(8u + size);
    if (size > 0) reader.ReadBytes(static_cast<int>(size), bytes.data() + 8);
    CComPtr<IStream> memory;
    // Comes after the whole blob has been read: a body that cannot be restored is skipped, and the
    // next one still starts at its own header.
    if (!services || FAILED(CreateMemoryStream(bytes.data(), bytes.size(), &memory))) continue;
    if (CComPtr<Morvhost::IBody> restored = services->RestoreHostBody(memory)) edgeGeometry.push_back(restored);
  }
}

}  // namespace Weldment

namespace Weldment {

// The link is by name alone, and the first matching hole wins. An unnamed path has no hole, as its
// empty name would otherwise match a hole whose path name is empty too. Renaming must go through
// SetName, which informs the body.
mvmHoleInterface* mvmCutPathFeature::GetLinkedHole() const {
  if (!body || featureName.IsEmpty()) return nullptr;
  for (mvmHoleInterface* hole : body->GetHoleFeatures())
    if (hole && hole->IsCutWithPlate() && hole->GetCutPathName() == featureName) return hole;
  return nullptr;
}

}  // namespace Weldment
