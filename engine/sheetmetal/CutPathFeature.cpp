// A cut path of a sheet-metal body: pricing, texts, host entities, record and registration.
#include "CutPathFeature.h"

#include <algorithm>

#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "FormulaText.h"
#include "HostModelCalls.h"
#include "ModelInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "com/MemoryStream.h"
#include "mvcMaterialDataInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Prices cutting runs from their length, pierces or machine time and ties them to host geometry.
// Construction turns a set of faces or edges into persistent ids plus either host bodies or live
// entities, and RebindHostEntities renews the live entities from those. Update then computes the
// cost, looks up the operation name and builds the cost text, in that order, because each step
// uses what the one before left. Whether the path was edited decides which geometry is kept,
// stored and read back, so Read needs an object created with the same switch as the one written.
constexpr int32_t kDefaultCutKind = 1;
constexpr double kMetresPerInch = 0.0254;
// A stored body bigger than this is damage, not a body: the read stops before allocating for it.
constexpr int32_t kCutPathBodyBytesLimit = 1 << 24;

mvcCutPathInterface* CreateCutPathFeature(SheetMetalBodyInterface* body, const std::set<IUnknown*>& entities,
                                          bool& edges) {
  return new CutPathFeature(body, entities, edges);
}
// Gives null when the source is another class of cut path. Geometry comes from the set passed in,
// never from the source.
mvcCutPathInterface* CopyCutPathFeature(mvcCutPathInterface* source, SheetMetalBodyInterface* body,
                                        const std::set<IUnknown*>& entities, bool& edges) {
  auto* path = dynamic_cast<CutPathFeature*>(source);
  return path ? new CutPathFeature(*path, body, entities, edges) : nullptr;
}
void DestroyCutPathFeature(mvcCutPathInterface* path) { delete path; }

const bool kCutPathFeatureRegistered = CutPathFeature::Register();

// The body standing for one face of the cut. The host stand-in derives no sheet body from a face, so the
// face's own body stands in; its first edge is what selection and pierce counting use.
CComPtr<Morvhost::IBody> CutPathBodyOfFace(Morvhost::IFace2* face) {
  CComPtr<Morvhost::IBody> made;
  if (face) face->GetBody(&made);
  return made;
}

}  // namespace

// The edited switch is fixed here, and `body` must be set before TakeEntities runs, since that
// asks it for the model.
CutPathFeature::CutPathFeature(SheetMetalBodyInterface* body, const std::set<IUnknown*>& entities, bool edges)
    : body(body), pathsEdited(edges) {
  TakeEntities(entities, edges);
}

// Takes over operation, costs, length and texts, but fills ids, bodies and entities afresh from
// the set. The pierce count is the source's until it is set or RebindHostEntities recounts an
// automatic path.
CutPathFeature::CutPathFeature(const CutPathFeature& source, SheetMetalBodyInterface* body,
                               const std::set<IUnknown*>& entities, bool edges)
    : mvcCutPathInterface(),
      body(body),
      operationId(source.operationId),
      userCost(source.userCost),
      cutCost(source.cutCost),
      extraCost(source.extraCost),
      cutLength(source.cutLength),
      cutTime(source.cutTime),
      name(source.name),
      operationName(source.operationName),
      costText(source.costText),
      costMissing(source.costMissing),
      pierceCount(source.pierceCount),
      pathsEdited(edges) {
  TakeEntities(entities, edges);
}

bool CutPathFeature::Register() {
  // The function-local static keeps the registration to one run, whichever caller comes first.
  static const bool registered = CutPathFactory::Instance().Register(mvcFeatureTypeEnum::CutPath, &CreateCutPathFeature,
                                                                     &DestroyCutPathFeature, &CopyCutPathFeature);
  (void)kCutPathFeatureRegistered;
  return registered;
}

// Turns each non-null entity into an id and, depending on the switch, a live entity or a host
// body. For picked edges the id is added even without a model, so that ids and entities stay equal
// in number.
void CutPathFeature::TakeEntities(const std::set<IUnknown*>& set, bool edges) {
  ModelInterface* model = body ? body->GetModel() : nullptr;
  for (IUnknown* entity : set) {
    if (!entity) continue;
    mvuPersistentID id;
    if (edges) {
      if (model) model->GetPersistentID(id, entity);
      persistentIds.push_back(id);
      entities.emplace_back(entity);
    } else if (CComQIPtr<Morvhost::IFace2> face(entity); face) {
      // An automatic path gains a body and an id here but no live entity; `entities` is filled
      // later by RebindHostEntities.
      hostBodies.push_back(CutPathBodyOfFace(face));
      if (model) model->GetPersistentID(id, entity);
      persistentIds.push_back(id);
    } else if (CComQIPtr<Morvhost::IEdge> edge(entity); edge) {
      // The flat pattern's loops come as edges: their ids let a rebuild find this cut path again.
      if (model) model->GetPersistentID(id, entity);
      persistentIds.push_back(id);
    }
  }
}

// Replaces the bodies only. Ids, live entities and pierce count still describe the earlier state
// until RebindHostEntities is called.
void CutPathFeature::SetHostBodies(const std::set<IUnknown*>& faces) {
  hostBodies.clear();
  for (IUnknown* entity : faces)
    if (CComQIPtr<Morvhost::IFace2> face(entity); face) hostBodies.push_back(CutPathBodyOfFace(face));
}

int32_t CutPathFeature::UnitSystem() const {
  // Metric is assumed when there is no unit system to ask.
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  return units ? units->GetUnitSystem() : 1;
}

double CutPathFeature::LengthInCostUnit(double metres, int32_t unit, int32_t unitSystem) {
  if (unitSystem == 0) {
    switch (unit) {
      case 1: return metres / kMetresPerInch;
      case 2: return metres / (12 * kMetresPerInch);
      case 3: return metres / (36 * kMetresPerInch);
      default: return 0.0;
    }
  }
  switch (unit) {
    case 1: return metres * 1000.0;
    case 2: return metres * 100.0;
    case 3: return metres;
    default: return 0.0;
  }
}

// Uses the user's cost if there is one, else the template value for the material, thickness and
// operation. Without a template or material data, the earlier computed figures stay.
void CutPathFeature::ComputeCost() {
  std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr;
  if (HasUserCost()) {
    // The operation is still chosen under a user cost, so that UpdateOperationName has one to look
    // up. A default of 0 means the template has none.
    if (operationId == 0 && costing)
      if (const int32_t id = costing->GetDefaultOperation(kDefaultCutKind)) operationId = id;
    cutCost = userCost;
    costMissing = false;
    return;
  }
  mvcMaterialDataInterface* material = body ? body->GetMaterialData() : nullptr;
  if (costing && material) {
    if (operationId == 0)
      if (const int32_t id = costing->GetDefaultOperation(kDefaultCutKind)) operationId = id;
    const int32_t materialId = material->GetMaterialId(), thicknessId = material->GetThicknessId();
    const double value = costing->GetOperationCostValue(materialId, thicknessId, operationId);
    // No positive value means the operation has no price for this material and thickness. Clearing
    // the id makes the next calculation start again from the template's default.
    if (value <= 0.0) {
      operationId = 0;
      cutCost = 0.0;
      costMissing = true;
    } else {
      cutTime = 0.0;
      const double length =
          LengthInCostUnit(cutLength, costing->GetOperationCostUnit(materialId, thicknessId, operationId), UnitSystem());
      const int32_t method = costing->GetInputMethod();
      // Method 0 reads the value as money: at 2 per metre, a 3 m cut costs 6, while a
      // pierce-priced operation at 2 with 4 pierces costs 8.
      if (method == 0) {
        if (std::unique_ptr<mvcOperationInfo> operation = costing->GetOperation(operationId)) {
          if (operation->type == 1) cutCost = length * value;
          else if (operation->type == 2) cutCost = pierceCount * value;
        }
      } else if (method == 1) {
        // Here the value is seconds per length unit and the time is kept in minutes: 100 units at
        // 3 s take 300 s, so 5 minutes. Dividing by 3600 instead gives hours for the hourly rates:
        // with machine and labour at 60 together, the same cut costs 5.
        cutTime = length * value / 60.0;
        if (std::unique_ptr<mvcMachineInfo> machine = costing->GetOperationMachine(operationId)) {
          const double rates = machine->machine_cost + machine->labor_cost;
          if (machine->type == 1) cutCost = length * (value / 3600.0) * rates;
          else if (machine->type == 2) cutCost = static_cast<double>(entities.size()) * (value / 3600.0) * rates;
        }
      }
      if (operationId != 0) extraCost = costing->GetOperationExtraCost(materialId, thicknessId, operationId);
      costMissing = false;
    }
  }
  // Reached only without a user cost, so this brings any negative value to the one marker -1.
  userCost = -1.0;
}

void CutPathFeature::UpdateOperationName() {
  // Emptied first, so that a missing template or operation leaves no outdated name behind.
  operationName.Empty();
  std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr;
  if (!costing) return;
  if (std::unique_ptr<mvcOperationInfo> operation = costing->GetOperation(operationId)) operationName = operation->name;
}

// The plain amount is written first and stays the whole text when no calculation can or may be
// shown: for a user cost, a protected template, or a missing template, material or operation.
void CutPathFeature::UpdateCostText() {
  FormatCurrency(costText, GetCost());
  std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr;
  mvcMaterialDataInterface* material = body ? body->GetMaterialData() : nullptr;
  if (HasUserCost() || !costing || !material || body->GetTemplateInfo().protected_copy) return;
  std::unique_ptr<mvcOperationInfo> operation = costing->GetOperation(operationId);
  if (!operation) return;
  const int32_t materialId = material->GetMaterialId(), thicknessId = material->GetThicknessId();
  const double value = costing->GetOperationCostValue(materialId, thicknessId, operationId);
  const int32_t unit = costing->GetOperationCostUnit(materialId, thicknessId, operationId);
  const double length = LengthInCostUnit(cutLength, unit, UnitSystem());
  const int32_t method = costing->GetInputMethod();
  if (method == 0) {
    FormatCutCostFormula(costText, GetCost(), length, pierceCount, operation->type, extraCost, unit, value);
  } else if (method == 1) {
    if (std::unique_ptr<mvcMachineInfo> machine = costing->GetOperationMachine(operationId))
      FormatCutTimeCostFormula(costText, GetCost(), length, pierceCount, operation->type, value, machine->machine_cost,
                               machine->labor_cost, extraCost, unit);
  }
}

void CutPathFeature::Update() {
  ComputeCost();
  UpdateOperationName();
  UpdateCostText();
}

void CutPathFeature::RequestRecalculate() {
  if (body) body->Recalculate(true);
}

// Bit 2 of the flags preserves the user cost: flags 2 or 3 keep it, 0, 1 or 5 drop it. Length,
// pierce count, extra cost and cut time are left alone, and nothing is recomputed until Update.
void CutPathFeature::Reset(uint32_t flags) {
  operationName.Empty();
  costText.Empty();
  operationId = 0;
  cutCost = 0.0;
  if ((flags & 2u) == 0) userCost = -1.0;
}

// Selects the live entities, so an automatic path needs RebindHostEntities first to have any.
// Earlier selections are cleared unless the caller keeps them.
void CutPathFeature::Select(bool keepSelection) {
  ModelInterface* model = body ? body->GetModel() : nullptr;
  if (!model) return;
  if (!keepSelection) model->ClearHostSelection();
  model->SelectHostEntities(entities);
}

// Converts in place, so it must run once per length set; a second call would convert the converted
// value again.
void CutPathFeature::ConvertCutLengthFromTemplate() {
  if (body) cutLength = body->TemplateLengthToMetres(cutLength);
}

// Compares persistent ids, not pointers, and ignores order. The size check comes first because the
// loop alone would accept a set holding just some of this path's entities.
bool CutPathFeature::HasSameEntities(const std::set<IUnknown*>& set) {
  if (set.size() != persistentIds.size()) return false;
  ModelInterface* model = body ? body->GetModel() : nullptr;
  if (!model) return false;
  for (IUnknown* entity : set) {
    mvuPersistentID id;
    model->GetPersistentID(id, entity);
    if (std::find(persistentIds.begin(), persistentIds.end(), id) == persistentIds.end()) return false;
  }
  return true;
}

// Renews the live entities after the model may have changed. An edited path looks its ids up and
// reports false once none is left; an automatic path derives entities from its bodies and always
// reports true.
bool CutPathFeature::RebindHostEntities() {
  entities.clear();
  if (pathsEdited) {
    ModelInterface* model = body ? body->GetModel() : nullptr;
    for (auto it = persistentIds.begin(); it != persistentIds.end();) {
      CComPtr<IUnknown> object;
      if (model) model->GetObjectByPersistentID(object, *it);
      if (object) {
        entities.push_back(object);
        ++it;
      } else {
        // An id that no longer resolves is dropped for good: of 5 picked edges with 2 gone, 3 ids
        // remain. Erasing yields the next position, so the iterator is not advanced here.
        it = persistentIds.erase(it);
      }
    }
    return !persistentIds.empty();
  }
  for (const auto& hostBody : hostBodies) {
    std::vector<CComPtr<Morvhost::IEdge>> edges;
    GetEdges(hostBody, edges);
    // One edge stands for each body, and a body without edges adds nothing: three bodies, one of
    // them without edges, give a pierce count of 2.
    if (!edges.empty()) entities.emplace_back(static_cast<IUnknown*>(edges.front().p));
  }
  pierceCount = static_cast<int32_t>(entities.size());
  return true;
}

// The edited switch itself is not stored, though it decides whether the body section exists. Cost
// text and the missing-cost flag are left out too; Update produces them again.
mvuStreamWriter& CutPathFeature::Write(mvuStreamWriter& writer) {
  writer << name << operationId << userCost << cutLength;
  writer << static_cast<int32_t>(persistentIds.size());
  for (const auto& id : persistentIds) id.Write(writer);
  if (!pathsEdited) {
    writer << static_cast<int32_t>(hostBodies.size());
    for (const auto& hostBody : hostBodies) {
      // Each body is stored as a length-prefixed block, so that a reader never depends on the host's own
      // format to find the next value.
      CComPtr<MemoryStream> bytes = MemoryStream::Create();
      // A null body becomes a block of length 0, which keeps the number of blocks equal to the
      // count written above.
      if (hostBody) hostBody->Save(bytes);
      const std::vector<uint8_t>& data = bytes->Bytes();
      writer << static_cast<int32_t>(data.size());
      writer.WriteBytes(static_cast<int>(data.size()), data.data());
    }
  }
  writer << operationName << cutCost << extraCost << pierceCount << cutTime;
  return writer;
}

mvuStreamReader& CutPathFeature::Read(mvuStreamReader& reader) {
  int32_t idCount = 0;
  reader >> name >> operationId >> userCost >> cutLength >> idCount;
  // Each id and each stored body takes at least its four-byte count.
  if (idCount < 0 || !reader.HasBytes(static_cast<uint64_t>(idCount) * 4)) throw mvuStreamReader::mvuReadError();
  // Ids and bodies are gathered in locals, so a record refused midway leaves the geometry held so
  // far in place. The name, operation, user cost and length have been overwritten by then.
  std::list<mvuPersistentID> ids;
  for (int32_t i = 0; i < idCount; ++i) {
    mvuPersistentID id;
    id.Read(reader);
    ids.push_back(std::move(id));
  }
  std::vector<CComPtr<Morvhost::IBody>> bodies;
  if (!pathsEdited) {
    int32_t bodyCount = 0;
    reader >> bodyCount;
    if (bodyCount < 0 || !reader.HasBytes(static_cast<uint64_t>(bodyCount) * 4)) throw mvuStreamReader::mvuReadError();
    // The project hands out the application with a reference of its own.
    CComPtr<Morvhost::IMorvApp> app;
    if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
    for (int32_t i = 0; i < bodyCount; ++i) {
      int32_t size = 0;
      reader >> size;
      // A block longer than what the stream still holds is cut short: refused before its buffer is made.
      if (size < 0 || size > kCutPathBodyBytesLimit || !reader.HasBytes(static_cast<uint64_t>(size)))
        throw mvuStreamReader::mvuReadError();
      std::vector<uint8_t> data(static_cast<size_t>(size));
      if (size > 0) reader.ReadBytes(size, data.data());
      CComPtr<MemoryStream> bytes = MemoryStream::Create(data.data(), data.size());
      // Without an application the body is skipped, but its bytes have been consumed, so the
      // stream still stands at the next block.
      if (app) bodies.push_back(RestoreHostBody(app, bytes));
    }
  }
  persistentIds.clear();
  entities.clear();
  // Newer automatic paths keep ids and bodies and wait for RebindHostEntities. Otherwise ids are
  // resolved against the model at once and the unresolved ones dropped; bodies in an older
  // automatic record were read just to get past them.
  if (reader.GetVersion() > 11 && !pathsEdited) {
    persistentIds = std::move(ids);
    hostBodies = std::move(bodies);
  } else {
    ModelInterface* model = body ? body->GetModel() : nullptr;
    for (auto& id : ids) {
      CComPtr<IUnknown> object;
      if (model) model->GetObjectByPersistentID(object, id);
      if (!object) continue;
      persistentIds.push_back(std::move(id));
      entities.push_back(object);
    }
  }
  reader >> operationName;
  // Later fields exist from certain versions on, in Write's order: a version 10 record supplies
  // both costs but no pierce count or cut time, which keep their present values.
  if (reader.GetVersion() > 2) reader >> cutCost;
  if (reader.GetVersion() > 6) reader >> extraCost;
  if (reader.GetVersion() > 12) reader >> pierceCount;
  if (reader.GetVersion() > 13) reader >> cutTime;
  return reader;
}

}  // namespace Weldment
