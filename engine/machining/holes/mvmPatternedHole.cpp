// Members, totals, refresh and record of a recognised hole pattern.
#include "mvmPatternedHole.h"

#include <algorithm>

#include "MachiningBodyInterface.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "RecognitionCalls.h"
#include "mvmCostingRun.h"
#include "mvmGeometricWrapper.h"
#include "mvmStockMaterial.h"

namespace Weldment {

using MVInternalLib::IRecognizedItem;

namespace {

// Builds an unnamed pattern without members; Refresh or Read fills it later.
mvmPatternedHoleInterface* CreatePattern(MachiningBodyInterface* body, mvmGeometricWrapper* wrapper, long id) {
  return new mvmPatternedHole(body, wrapper, id);
}

mvmPatternedHoleInterface* ClonePattern(mvmPatternedHoleInterface* source, MachiningBodyInterface* body,
                                        mvmGeometricWrapper*, long) {
  // A source of another class gives null instead of a half-made copy.
  auto* pattern = dynamic_cast<mvmPatternedHole*>(source);
  return pattern ? new mvmPatternedHole(*pattern, body) : nullptr;
}

void DestroyPattern(mvmPatternedHoleInterface* pattern) { delete pattern; }

// Initialising this constant registers the pattern while the module loads, before a caller asks
// the factory for one. The constructor mentions it so that it counts as used.
const bool kPatternRegistered = mvmPatternedHole::Register();

// Members come from the hole factory, not from new, because DestroyHole hands them back to that
// factory. A product that is not an mvmHoleFeature goes straight back and the caller gets null,
// which Refresh skips and Read treats as a read error.
mvmHoleFeature* MakePatternMember(MachiningBodyInterface* body, mvmGeometricWrapper* wrapper, long id,
                         mvmPatternedHoleInterface* owner) {
  mvmHoleInterface* made = mvmHoleFactory::Instance().Create(mvmFeatureTypeEnum::Hole, body, wrapper, id, owner);
  auto* hole = dynamic_cast<mvmHoleFeature*>(made);
  if (!hole) mvmHoleFactory::Instance().Destroy(made);
  return hole;
}

}  // namespace

// The function-local static makes repeated calls harmless: the factory sees one registration. The
// hole feature is registered here too, since a pattern can't make members until the hole factory
// knows their type.
bool mvmPatternedHole::Register() {
  static const bool registered = mvmPatternedHoleFactory::Instance().Register(
      mvmFeatureTypeEnum::PatternedHole, &CreatePattern, &DestroyPattern, &ClonePattern);
  mvmHoleFeature::Register();
  return registered;
}

mvmPatternedHole::mvmPatternedHole(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id)
    : body(owner), featureId(id), geometry(wrapper) {
  (void)kPatternRegistered;
}

mvmPatternedHole::mvmPatternedHole(const mvmPatternedHole& source, MachiningBodyInterface* owner)
    : featureName(source.featureName),
      body(owner),
      featureId(source.featureId),
      geometry(source.geometry),
      instanceReader(source.instanceReader),
      counted(source.counted) {
  // Members are cloned one by one, with this pattern as their owner, so the two patterns never
  // share a hole and each destructor frees its own. The key stays the source's host id, which lets
  // the copy's next Refresh recognise its members.
  for (const auto& [hostId, hole] : source.holes) {
    mvmHoleInterface* made = mvmHoleFactory::Instance().Clone(hole->GetFeatureType(), hole, owner, geometry, -1, this);
    if (auto* copy = dynamic_cast<mvmHoleFeature*>(made))
      holes[hostId] = copy;
    else
      mvmHoleFactory::Instance().Destroy(made);
  }
  hostIds = source.hostIds;
}

// Members are destroyed without telling the body, unlike in DropHole. A hole taken out by
// RemoveHole is no longer in the map and so outlives the pattern.
mvmPatternedHole::~mvmPatternedHole() {
  for (auto& [hostId, hole] : holes) DestroyHole(hole);
  holes.clear();
}

void mvmPatternedHole::DestroyHole(mvmHoleFeature* hole) {
  mvmHoleFactory::Instance().Destroy(static_cast<mvmHoleInterface*>(hole));
}

void mvmPatternedHole::DropHole(mvmHoleFeature* hole) {
  // The body may list the hole (a split pattern) or cost it by a milling feature.
  if (auto* services = dynamic_cast<mvmHoleBodyInterface*>(body)) services->ForgetHole(*hole);
  // Comes last, because ForgetHole above still needs the living hole.
  DestroyHole(hole);
}

// Appends to what the caller already has, so holes of several patterns can be gathered in one
// list. The overload below clears its list first.
void mvmPatternedHole::GetHoles(std::vector<mvmHoleFeature*>& out) const {
  for (const auto& [hostId, hole] : holes) out.push_back(hole);
}

void mvmPatternedHole::GetHoles(std::vector<mvmHoleInterface*>& out) const {
  out.clear();
  for (const auto& [hostId, hole] : holes) out.push_back(hole);
}

// A split pattern answers 0 so that its members, which then count on their own, are not added
// twice. With included members costing 4 and 6 and an excluded one costing 5, an unsplit pattern
// answers 10.
double mvmPatternedHole::GetCost() const {
  if (!counted) return 0.0;
  double total = 0.0;
  for (const auto& [hostId, hole] : holes)
    if (hole->IsIncluded()) total += hole->GetCost();
  return total;
}

double mvmPatternedHole::GetTime() const {
  if (!counted) return 0.0;
  double total = 0.0;
  for (const auto& [hostId, hole] : holes)
    if (hole->IsIncluded()) total += hole->GetTime();
  return total;
}

void mvmPatternedHole::Recalculate() {
  // Lives until the loop has ended, so all members are recalculated within the same run.
  const mvmCostingRun run;
  for (auto& [hostId, hole] : holes) hole->Recalculate();
}

void mvmPatternedHole::AddAdditionalOperation(int32_t rowId) {
  for (auto& [hostId, hole] : holes) hole->AddAdditionalOperation(rowId, 0);
}

void mvmPatternedHole::ResetOperations(int32_t flags) {
  for (auto& [hostId, hole] : holes) hole->ResetOperations(flags);
}

void mvmPatternedHole::SetMachineIdForAll(int32_t machineId) {
  for (auto& [hostId, hole] : holes) hole->SetMachineIdForAll(machineId);
}

void mvmPatternedHole::SelectInHost(bool append) {
  for (auto& [hostId, hole] : holes)
    if (hole->IsIncluded()) hole->SelectInHost(append);
}

std::vector<std::pair<int32_t, CString>> mvmPatternedHole::GetMachines() const {
  std::vector<std::pair<int32_t, CString>> machines;
  mvmStockMaterial* material = body ? body->GetStockMaterial() : nullptr;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = body ? body->GetMachiningTemplate() : nullptr;
  // Material id 0 means no material here and gives an empty list, as a missing body or template
  // does.
  if (!material || material->GetMaterialId() == 0 || !machiningTemplate) return machines;
  if (mvmIdNameReader reader = machiningTemplate->GetDrillMachinesOfMaterial(material->GetMaterialId()))
    while (std::unique_ptr<std::pair<int32_t, CString>> machine = reader->GetNext()) machines.push_back(*machine);
  return machines;
}

// Asks the first member alone, since AddAdditionalOperation gives a row to all members alike. The
// ids are added to the caller's set, which is not cleared.
void mvmPatternedHole::GetAdditionalRowIds(std::set<int32_t>& rowIds) const {
  if (holes.empty()) return;
  std::vector<int32_t> ids;
  holes.begin()->second->GetAdditionalRowIds(ids);
  rowIds.insert(ids.begin(), ids.end());
}

// Collects each machine once, in the order in which the members first name it: members on 7, 3 and
// 7 give 7, 3. The reference is to a field that the next call rewrites, so a caller that keeps the
// list must copy it.
const std::vector<int32_t>& mvmPatternedHole::GetSetupMachineIds() {
  setupMachineIds.clear();
  for (auto& [hostId, hole] : holes) {
    std::vector<int32_t> ids;
    hole->GetSetupMachineIds(ids);
    for (int32_t id : ids)
      if (std::find(setupMachineIds.begin(), setupMachineIds.end(), id) == setupMachineIds.end())
        setupMachineIds.push_back(id);
  }
  return setupMachineIds;
}

void mvmPatternedHole::GetDrillVolume(mvmDrillMachineCostInfo& record, double& volumeOut) const {
  volumeOut = 0.0;
  for (const auto& [hostId, hole] : holes) {
    if (!hole->IsIncluded()) continue;
    volumeOut += hole->GetVolume();
    double ignored = 0.0;
    // Each included hole writes to the same record, while its own volume figure is thrown away
    // because the sum above already holds it.
    hole->GetDrillCostRecord(record, ignored);
  }
}

bool mvmPatternedHole::RemoveHole(mvmHoleFeature* hole, long flag) {
  auto it = std::find_if(holes.begin(), holes.end(), [hole](const auto& entry) { return entry.second == hole; });
  if (it == holes.end()) return false;
  // The host is told first, while the entry still supplies the instance id. Both the map and the
  // id set must then lose that id: Refresh makes no new member for an id still in hostIds.
  RemovePatternInstance(geometry, featureId, it->first, flag);
  hostIds.erase(it->first);
  holes.erase(it);
  // The hole is its new owner's: it must not point at a pattern that may go before it.
  hole->SetPattern(nullptr);
  return true;
}

bool mvmPatternedHole::HasHole(const mvmHoleFeature* hole) const {
  return std::any_of(holes.begin(), holes.end(), [hole](const auto& entry) { return entry.second == hole; });
}

// No value means the pattern can't be read, and Refresh then drops all members. An empty list
// means it was read and has no instances. The two must stay apart, since only the first releases
// the claims of all member ids.
std::optional<std::vector<mvmPatternInstance>> mvmPatternedHole::ReadInstances() const {
  if (instanceReader) return instanceReader(featureId);
  if (!geometry) return std::nullopt;
  bool fetched = false;
  CComPtr<IDispatch> object = geometry->FetchFeature(featureId, fetched);
  CComQIPtr<IRecognizedItem> item(object);
  if (!fetched || !item) return std::nullopt;
  long count = 0;
  if (FAILED(item->GetMemberCount(&count)) || count < 0) return std::nullopt;
  std::vector<IRecognizedItem*> members(static_cast<size_t>(count), nullptr);
  if (count > 0 && FAILED(item->GetMembers(count, members.data()))) return std::nullopt;
  std::vector<mvmPatternInstance> instances;
  for (IRecognizedItem* member : members) {
    // An empty slot still gives an entry, with id -1, so the list keeps the host's order and
    // length.
    mvmPatternInstance instance;
    if (member) {
      long id = -1;
      if (SUCCEEDED(member->GetId(&id))) instance.id = id;
      // GetMembers hands over a reference for each item, so each is released once its id has been
      // read.
      member->Release();
    }
    instances.push_back(instance);
  }
  return instances;
}

// Tries 1, 2, 3 and so on until no member has the name. For a pattern named "P", members "P - 1"
// and "P - 3" make the next name "P - 2", so a gap left by a dropped hole is filled again.
CString mvmPatternedHole::NextFreeName() const {
  const CString prefix = featureName + u" -";
  for (int number = 1;; ++number) {
    CString name;
    name.Format(u"%s %d", prefix.GetString(), number);
    const bool used = std::any_of(holes.begin(), holes.end(),
                                  [&name](const auto& entry) { return entry.second->GetName() == name; });
    // Members not yet named carry no name and never block a number.
    if (!used) return name;
  }
}

// Works in a fixed order: read the instances, make members for unknown ids, rebind all members and
// drop those that fail, name the new ones, then share the thread diameter. An instance missing
// from the list does not remove its member by itself; the failed rebind does.
bool mvmPatternedHole::Refresh() {
  const std::optional<std::vector<mvmPatternInstance>> instances = ReadInstances();
  if (!instances) {
    if (geometry) geometry->ReleaseClaims(mvmGeometricWrapper::IdSet(hostIds.begin(), hostIds.end()));
    mvmHoleBodyInterface* services = dynamic_cast<mvmHoleBodyInterface*>(body);
    for (auto& [hostId, hole] : holes) {
      // The cut path's name is copied before DropHole, which destroys the hole that holds it.
      const CString cutPath = hole->GetCutPathName();
      if (!cutPath.IsEmpty() && services) services->RemoveCutPath(cutPath);
      DropHole(hole);
    }
    holes.clear();
    hostIds.clear();
    return false;
  }
  // Remembers the new ids in the host's order; the map would give them sorted by id.
  std::vector<int32_t> made;
  for (const mvmPatternInstance& instance : *instances) {
    if (instance.skipped) continue;
    const int32_t id = static_cast<int32_t>(instance.id);
    if (hostIds.count(id)) continue;
    // A record whose id list lost a member it still holds keeps that member (and its name).
    if (holes.count(id)) {
      hostIds.insert(id);
      continue;
    }
    mvmHoleFeature* hole = MakePatternMember(body, geometry, id, this);
    if (!hole) continue;
    made.push_back(id);
    hostIds.insert(id);
    holes[id] = hole;
  }
  for (auto it = holes.begin(); it != holes.end();) {
    if (it->second->RebindHostFeature()) {
      ++it;
      continue;
    }
    // The id is erased with the hole, so the instance gets a new member if the host offers it
    // again.
    hostIds.erase(it->first);
    DropHole(it->second);
    it = holes.erase(it);
  }
  // New members that the host bound take the first free numbers, in the host's order; the names of the
  // members already known stay theirs.
  for (int32_t id : made) {
    auto it = holes.find(id);
    // Naming follows the rebind so that a dropped newcomer uses up no number. Each name is set
    // before the next search, which therefore sees it as taken.
    if (it != holes.end()) it->second->SetName(NextFreeName());
  }
  // The first positive thread diameter found goes to all members. The search runs in host-id order
  // and ends at the first untapped member, so with diameters 0, 6 and 8 on tapped holes all become
  // 6.
  for (auto& [hostId, hole] : holes) {
    if (!hole->IsTapped()) break;
    if (hole->GetThreadDiameter() > 0.0) {
      const double thread = hole->GetThreadDiameter();
      for (auto& [otherId, other] : holes) other->SetThreadDiameter(thread);
      break;
    }
  }
  if (holes.empty()) {
    if (geometry) {
      // A pattern without holes gives up its claim on the host feature, so that it no longer holds
      // it for nothing.
      if (auto* claims = geometry->GetCurrentClaims()) claims->erase(featureId);
    }
    return false;
  }
  return true;
}

// The order of fields is the record's format and must match Read step by step. The counted flag
// stands last because Read takes it only from newer versions.
mvuStreamWriter& mvmPatternedHole::Write(mvuStreamWriter& writer) {
  writer << featureName << static_cast<int>(featureId) << direction.X() << direction.Y() << direction.Z();
  writer << static_cast<int>(hostIds.size());
  {
    mvuStreamWriter::Run run(writer);
    for (int32_t id : hostIds) run << static_cast<int>(id);
  }
  writer << static_cast<int>(holes.size());
  for (auto& [hostId, hole] : holes) {
    writer << static_cast<int>(hole->GetFeatureType());
    hole->Write(writer);
    writer << static_cast<int>(hostId);
  }
  writer << counted;
  return writer;
}

mvuStreamReader& mvmPatternedHole::Read(mvuStreamReader& reader) {
  int id = 0;
  reader >> featureName >> id;
  featureId = id;
  if (geometry) {
    // Claims the host feature as soon as its id is known, before the members are read.
    if (auto* claims = geometry->GetCurrentClaims()) claims->insert(featureId);
  }
  reader >> direction.X() >> direction.Y() >> direction.Z();
  int count = 0;
  reader >> count;
  if (count < 0) throw mvuStreamReader::mvuReadError();
  {
    mvuStreamReader::Run run(reader);
    for (int i = 0; i < count; ++i) {
      int hostId = 0;
      run >> hostId;
      hostIds.insert(hostId);
    }
  }
  reader >> count;
  if (count < 0) throw mvuStreamReader::mvuReadError();
  for (int i = 0; i < count; ++i) {
    int type = 0;
    reader >> type;
    // The type stands before each member, so a foreign one is refused before its data is misread
    // as a hole's.
    if (type != static_cast<int>(mvmFeatureTypeEnum::Hole)) throw mvuStreamReader::mvuReadError();
    mvmHoleFeature* hole = MakePatternMember(body, geometry, 0, this);
    if (!hole) throw mvuStreamReader::mvuReadError();
    int hostId = 0;
    try {
      hole->Read(reader);
      reader >> hostId;
    } catch (...) {
      // The hole is not yet in the map, so the destructor would not free it if reading fails.
      DestroyHole(hole);
      throw;
    }
    // On a repeated host id the later record wins, and the earlier hole is destroyed before its
    // pointer is overwritten.
    if (holes.count(hostId)) DestroyHole(holes[hostId]);
    holes[hostId] = hole;
  }
  // Whether the user split the pattern came with version 16; older patterns count their holes.
  counted = true;
  if (reader.GetVersion() >= 16) reader >> counted;
  return reader;
}

}  // namespace Weldment
