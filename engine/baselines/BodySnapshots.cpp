// Body-level snapshot rows, built from what the body's lists and the feature interfaces answer; the bends
// and hems are the formed features of the body's other features.
#include "BodySnapshots.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "BaselineOperationTable.h"
#include "BodyInterface.h"
#include "CostCustomOperation.h"
#include "CostingAppBridgeInterface.h"
#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "EngineAccessors.h"
#include "GeneralBodyInterface.h"
#include "MachiningBodyInterface.h"
#include "MaterialManagerInterface.h"
#include "OperationSnapshots.h"
#include "ProcessFeatureInterface.h"
#include "WeldmentFactoryKeys.h"
#include "mvmBaseSetupGroupInterface.h"
#include "mvmCustomSetupGroup.h"
#include "mvmFeatureInterface.h"
#include "mvmPatternedHoleInterface.h"
#include "mvmSetupGroup.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

void AppendSetupGroupRows(const mvmBaseSetupGroupInterface& group, const CString& note,
                          std::vector<BaselineCostItem>& first, std::vector<BaselineCostItem>& second) {
  BaselineCostItem row;
  row.name = group.GetName();
  row.note = note;
  row.cost = group.GetSetupCost();
  row.time = group.GetSetupTime();
  first.push_back(row);
  row.cost = group.GetHandlingCost();
  row.time = group.GetHandlingTime();
  second.push_back(std::move(row));
}

void AppendCustomSetupGroupRows(const CustomSetupGroupList& groups, std::vector<BaselineCostItem>& first,
                                std::vector<BaselineCostItem>& second) {
  for (const mvmCustomSetupGroup* group : groups)
    if (group) AppendSetupGroupRows(*group, group->GetKey(), first, second);
}

NamedCostRecord SnapshotNamedCost(const CString& name, double cost, int32_t kind, int32_t count, double value) {
  NamedCostRecord row;
  row.name = name;
  row.cost = cost;
  row.kind = kind;
  row.count = count;
  row.value = value;
  return row;
}

// A row made in its place at the end of `rows`: the name is copied once, straight into the row that keeps
// it, and the row is not moved. A copy that throws leaves no row.
void AppendNamedCost(std::vector<NamedCostRecord>& rows, const CString& name, double cost, int32_t kind = 0,
                     int32_t count = 1) {
  NamedCostRecord& row = rows.emplace_back();
  try {
    row.name = name;
  } catch (...) {
    rows.pop_back();
    throw;
  }
  row.cost = cost;
  row.kind = kind;
  row.count = count;
}

// The row of one custom operation by its kind; false for the kinds that never give one.
bool CustomOperationRow(CustomOperationInterface& operation, NamedCostRecord& row) {
  row = SnapshotNamedCost(operation.GetName(), operation.GetCost(), operation.GetKind(), -1, -1.0);
  switch (static_cast<CustomOperationSelectionEnum>(row.kind)) {
    case CustomOperationSelectionEnum::Part:
    case CustomOperationSelectionEnum::Volume:
      row.count = 1;
      return true;
    case CustomOperationSelectionEnum::Weight:
    case CustomOperationSelectionEnum::Time:
      row.value = operation.GetMeasuredQuantity();
      return true;
    case CustomOperationSelectionEnum::Face:
    case CustomOperationSelectionEnum::Edge:
    case CustomOperationSelectionEnum::Stroke:
      row.count = operation.GetCountedQuantity();
      return true;
    default:
      return false;
  }
}

void AppendFormedFeatureRow(const mvmFormedFeatureInterface& feature, std::vector<NamedCostRecord>& rows) {
  const double cost = feature.IsCostOverridden() ? feature.GetCostOverride() : feature.GetCost();
  if (cost > 0.0 || feature.IsCostOverridden()) AppendNamedCost(rows, feature.GetName(), cost, -1);
}

// One end cut's row when it takes part in costing and costs something.
void AppendEndCutRow(const mvmEndCutFeatureInterface& endCut, std::vector<BaselineListItem>& rows) {
  if (!endCut.IsIncluded() || endCut.GetCost() <= 0.0) return;
  // Built aside and moved in: made in its place, the row would first be zeroed whole, and writing 120
  // bytes by one string instruction costs more than the two texts' moves.
  BaselineListItem row;
  row.name = row.note = endCut.GetName();
  row.cost = row.secondCost = endCut.GetCost();
  row.time = endCut.GetTime();
  rows.push_back(std::move(row));
}

// The priced custom operations and fixed-cost operations, with room made for the fillets' rows that follow.
void AppendCustomOperationRows(MachiningBodyInterface& body, std::vector<NamedCostRecord>& rows) {
  // Sized once: a body's thousands of fillet rows grown by doubling left the heap's top to be given back
  // and faulted in again on every baseline.
  rows.reserve(rows.size() + body.GetCustomOperations().size() + body.GetFixedCostOperations().size() +
               body.GetFilletFeatures().size());
  for (CustomOperationInterface* operation : body.GetCustomOperations()) {
    NamedCostRecord row;
    if (operation && CustomOperationRow(*operation, row) && row.cost > 0.0) rows.push_back(std::move(row));
  }
  for (const CostCustomOperation* operation : body.GetFixedCostOperations()) {
    if (!operation) continue;
    const double cost = operation->GetCost();
    if (cost > 0.0) AppendNamedCost(rows, operation->GetDisplayText(), cost);
  }
}

// How many features ahead a walk asks for the feature it will read: on a body of thousands of features
// the features are scattered over more memory than the cache holds.
constexpr size_t kPrefetchAhead = 8;

inline void PrefetchFeature(const void* feature) {
  __builtin_prefetch(feature);
  __builtin_prefetch(static_cast<const char*>(feature) + 64);
}

// The name's text is asked for nearer: it can be found only once the feature has come in.
constexpr size_t kPrefetchNameAhead = 4;

// One list's walk while the lists are gathered side by side; a null list gives nothing.
template <class List>
class ListChase {
 public:
  explicit ListChase(List* list) {
    if (!list) return;
    m_it = list->begin();
    m_end = list->end();
    m_count = list->size();
  }
  size_t Count() const { return m_count; }
  void Into(void** at) { m_to = at; }
  // The next feature into its place; false once the list is done.
  bool Step() {
    if (m_it == m_end) return false;
    *m_to++ = *m_it;
    ++m_it;
    return true;
  }

 private:
  typename List::iterator m_it{};
  typename List::iterator m_end{};
  size_t m_count = 0;
  void** m_to = nullptr;
};

// An array of feature pointers that keeps its storage from one walk to the next.
class KeptFeatureArray {
 public:
  void** Room(size_t count) {
    if (count > m_capacity) {
      m_features = std::make_unique_for_overwrite<void*[]>(count);
      m_capacity = count;
    }
    return m_features.get();
  }
  size_t Capacity() const { return m_capacity; }
  void Release() {
    m_features.reset();
    m_capacity = 0;
  }

 private:
  std::unique_ptr<void*[]> m_features;
  size_t m_capacity = 0;
};

// The features of the lists a walk reads, gathered list after list into one array. A list's nodes are
// found only one after the other, each a miss on a body of thousands of features; chased side by side,
// the lists' misses overlap, and the walk then reads the array in order and asks ahead by index.
class GatheredFeatures {
 public:
  // `buffer` holds the array, grown when the lists need more than it has.
  template <class... Lists>
  explicit GatheredFeatures(KeptFeatureArray& buffer, Lists*... lists) {
    std::tuple<ListChase<Lists>...> chases{ListChase<Lists>(lists)...};
    std::apply(
        [this, &buffer](auto&... chase) {
          const size_t total = (chase.Count() + ... + 0);
          m_features = buffer.Room(total);
          m_end = m_features + total;
          void** at = m_features;
          ((chase.Into(at), at += chase.Count()), ...);
          bool more = true;
          const auto step = [&more](auto& list) {
            if (list.Step()) more = true;
          };
          while (more) {
            more = false;
            (step(chase), ...);
          }
        },
        chases);
    m_next = m_features;
  }

  // The next gathered list, which must be `list`, given in the order of the constructor's lists.
  template <class List, class Each>
  void ForEach(List& list, Each&& each) {
    using Feature = std::remove_pointer_t<typename List::value_type>;
    void** const from = m_next;
    const size_t count = std::min(list.size(), static_cast<size_t>(m_end - m_next));
    m_next += count;
    for (size_t i = 0; i < count; ++i) {
      if (i + kPrefetchAhead < count && from[i + kPrefetchAhead]) PrefetchFeature(from[i + kPrefetchAhead]);
      if constexpr (requires(Feature& feature) { feature.GetName(); }) {
        if (i + kPrefetchNameAhead < count && from[i + kPrefetchNameAhead])
          __builtin_prefetch(static_cast<Feature*>(from[i + kPrefetchNameAhead])->GetName().view().data());
      }
      if (from[i]) each(*static_cast<Feature*>(from[i]));
    }
  }

 private:
  void** m_features = nullptr;
  void** m_next = nullptr;
  void** m_end = nullptr;
};

// A kept buffer larger than this is given back after its walk.
constexpr size_t kKeptWalkBufferBytes = size_t{1} << 20;
// A target takes a walk's buffer holding at least a quarter of its room in rows.
constexpr size_t kHandOverSlack = 4;

// What a walk builds before it hands it to its targets, kept by the thread from one walk to the next. A
// block of a kilobyte or more asked for while the texts are copied (the feature array, a row list sized
// for the body) makes the allocator merge the small blocks the previous baseline's texts were freed to,
// and every text copied after it takes the allocator's slow path: half of a baseline's instructions. The
// walk asks for no such block: its rows are handed to the targets after it, and a baseline's rows hand
// their storage back when the baseline goes (RecycleFeatureListRows).
struct FeatureWalkBuffers {
  KeptFeatureArray features;
  std::vector<NamedCostRecord> customOperations;
  std::vector<BaselineListItem> endCuts;
  std::vector<CString> names;
  bool inUse = false;
};

// Set once the thread's kept buffers are gone (a baseline destroyed at the thread's end).
thread_local bool t_walkBuffersGone = false;

struct ThreadWalkBuffers {
  FeatureWalkBuffers buffers;
  ~ThreadWalkBuffers() { t_walkBuffersGone = true; }
};

// The thread's kept buffers; null once they are gone.
FeatureWalkBuffers* KeptWalkBuffers() {
  if (t_walkBuffersGone) return nullptr;
  thread_local ThreadWalkBuffers kept;
  return &kept.buffers;
}

// Holds the buffers for one walk; they are left empty (rows of a walk that threw included), and given
// back when they grew past the limit.
class FeatureWalkBuffersUse {
 public:
  explicit FeatureWalkBuffersUse(FeatureWalkBuffers& buffers) : m_buffers(buffers) { m_buffers.inUse = true; }
  ~FeatureWalkBuffersUse() {
    Empty(m_buffers.customOperations);
    Empty(m_buffers.endCuts);
    Empty(m_buffers.names);
    if (m_buffers.features.Capacity() * sizeof(void*) > kKeptWalkBufferBytes) m_buffers.features.Release();
    m_buffers.inUse = false;
  }
  FeatureWalkBuffersUse(const FeatureWalkBuffersUse&) = delete;
  FeatureWalkBuffersUse& operator=(const FeatureWalkBuffersUse&) = delete;

 private:
  template <class Row>
  static void Empty(std::vector<Row>& rows) {
    if (rows.capacity() * sizeof(Row) > kKeptWalkBufferBytes)
      std::vector<Row>().swap(rows);
    else
      rows.clear();
  }
  FeatureWalkBuffers& m_buffers;
};

// The walk of the feature lists for the targets of `out`, each list once and only when a target reads it.
class FeatureListWalk {
 public:
  FeatureListWalk(MachiningBodyInterface& body, const FeatureListRows& out, FeatureWalkBuffers& buffers)
      : m_out(out),
        m_buffers(buffers),
        m_customOperations(out.customOperations ? &buffers.customOperations : nullptr),
        m_endCuts(out.endCuts ? &buffers.endCuts : nullptr),
        m_names(out.noCostNames ? &buffers.names : nullptr),
        m_costingKind(out.milling || out.holes || out.turning ? BaselineCostingKind(body) : -1) {}

  void Run(MachiningBodyInterface& body) {
    if (m_customOperations) AppendCustomOperationRows(body, *m_customOperations);
    // At most every listed feature is unpriced: sized once, the names are not moved as the list grows.
    if (m_names)
      m_names->reserve(m_names->size() + body.GetMillFeatures().size() + body.GetHoleFeatures().size() +
                       body.GetFaceFeatures().size() + body.GetChamferFeatures().size() +
                       body.GetFilletFeatures().size() + body.GetVolumeFeatures().size() +
                       body.GetCutPathFeatures().size() + body.GetGrooveFeatures().size() +
                       body.GetOtherFeatures().size() + body.GetEndProfileFeatures().size() +
                       body.GetEndCutFeatures().size() + body.GetLibraryFeatures().size());
    // The turning rows of volume and face features follow those of the grooves and end profiles, which
    // are walked after them.
    std::vector<BaselineOperationItem> turnedVolumes, turnedFaces;
    std::vector<BaselineOperationItem>* volumeTurning = m_out.turning ? &turnedVolumes : nullptr;
    std::vector<BaselineOperationItem>* faceTurning = m_out.turning ? &turnedFaces : nullptr;
    const bool names = m_names != nullptr;
    const bool mills = m_out.milling || names;
    const bool holes = m_out.holes || names;
    const bool patterns = m_out.holes != nullptr;
    const bool faces = m_out.milling || faceTurning || names;
    const bool chamfers = m_out.milling || names;
    const bool fillets = m_customOperations || names;
    const bool volumes = m_out.milling || m_out.holes || volumeTurning || names;
    const bool grooves = m_out.turning || names;
    const bool endProfiles = m_out.turning || names;
    const bool endCuts = m_endCuts || names;
    // The lists in the order they are walked below, a list not walked left out.
    GatheredFeatures gathered(
        m_buffers.features, mills ? &body.GetMillFeatures() : nullptr, holes ? &body.GetHoleFeatures() : nullptr,
        patterns ? &body.GetPatternedHoles() : nullptr, faces ? &body.GetFaceFeatures() : nullptr,
        chamfers ? &body.GetChamferFeatures() : nullptr, fillets ? &body.GetFilletFeatures() : nullptr,
        volumes ? &body.GetVolumeFeatures() : nullptr, names ? &body.GetCutPathFeatures() : nullptr,
        grooves ? &body.GetGrooveFeatures() : nullptr, names ? &body.GetOtherFeatures() : nullptr,
        endProfiles ? &body.GetEndProfileFeatures() : nullptr, endCuts ? &body.GetEndCutFeatures() : nullptr,
        names ? &body.GetLibraryFeatures() : nullptr);
    if (mills)
      gathered.ForEach(body.GetMillFeatures(), [this](mvmMillingFeatInterface& feature) {
        Operations(feature, BaselineOperationTable::Milling, m_out.milling);
        ActiveName(feature);
      });
    if (holes)
      gathered.ForEach(body.GetHoleFeatures(), [this](mvmHoleInterface& feature) {
        Operations(feature, BaselineOperationTable::Holes, m_out.holes);
        ActiveName(feature);
      });
    if (patterns)
      gathered.ForEach(body.GetPatternedHoles(), [this](mvmPatternedHoleInterface& pattern) {
        pattern.AppendBaselineOperations(BaselineOperationTable::Holes, m_costingKind, *m_out.holes);
      });
    if (faces)
      gathered.ForEach(body.GetFaceFeatures(), [&](mvmFaceFeatInterface& feature) {
        Operations(feature, BaselineOperationTable::Milling, m_out.milling);
        Operations(feature, BaselineOperationTable::Turning, faceTurning);
        ActiveName(feature);
      });
    if (chamfers)
      gathered.ForEach(body.GetChamferFeatures(), [this](mvmChamferInterface& feature) {
        Operations(feature, BaselineOperationTable::Milling, m_out.milling);
        Name(feature);
      });
    if (fillets)
      gathered.ForEach(body.GetFilletFeatures(), [this](const mvmFilletInterface& fillet) {
        const double cost = fillet.GetCost();
        if (m_customOperations && cost > 0.0) AppendNamedCost(*m_customOperations, fillet.GetName(), cost);
        Name(fillet);
      });
    if (volumes)
      gathered.ForEach(body.GetVolumeFeatures(), [&](VolumeFeatureInterface& feature) {
        Operations(feature, BaselineOperationTable::Milling, m_out.milling);
        // Volume features drilled: their passes only (the added passes are listed with the milling table).
        Operations(feature, BaselineOperationTable::Holes, m_out.holes);
        Operations(feature, BaselineOperationTable::Turning, volumeTurning);
        Name(feature);
      });
    if (names) gathered.ForEach(body.GetCutPathFeatures(), [this](const auto& feature) { ActiveName(feature); });
    if (grooves)
      gathered.ForEach(body.GetGrooveFeatures(), [this](GrooveFeatureInterface& feature) {
        Operations(feature, BaselineOperationTable::Turning, m_out.turning);
        Name(feature);
      });
    if (names)
      gathered.ForEach(body.GetOtherFeatures(), [this](const mvmFeatureInterface& feature) {
        if (dynamic_cast<const mvmFormedFeatureInterface*>(&feature)) Name(feature);
      });
    if (endProfiles)
      gathered.ForEach(body.GetEndProfileFeatures(), [this](EndProfileFeatureInterface& feature) {
        Operations(feature, BaselineOperationTable::Turning, m_out.turning);
        ActiveName(feature);
      });
    if (m_out.turning) {
      AppendRows(turnedVolumes, *m_out.turning);
      AppendRows(turnedFaces, *m_out.turning);
    }
    if (m_endCuts) m_endCuts->reserve(m_endCuts->size() + body.GetEndCutFeatures().size());
    if (endCuts)
      gathered.ForEach(body.GetEndCutFeatures(), [this](const mvmEndCutFeatureInterface& endCut) {
        if (m_endCuts) AppendEndCutRow(endCut, *m_endCuts);
        // An inactive end cut costs 0 and is listed.
        Name(endCut);
      });
    if (names)
      gathered.ForEach(body.GetLibraryFeatures(), [this](const mvmLibFeatInterface& library) {
        if (library.GetCost() <= 0.0 && !library.HasCostOverride()) m_names->push_back(library.GetName());
      });
    MoveRows(m_customOperations, m_out.customOperations);
    MoveRows(m_endCuts, m_out.endCuts);
    MoveRows(m_names, m_out.noCostNames);
  }

 private:
  template <class Feature>
  void Operations(Feature& feature, BaselineOperationTable table, std::vector<BaselineOperationItem>* rows) {
    if (rows) feature.AppendBaselineOperations(table, m_costingKind, *rows);
  }
  // A name is copied while its feature is at hand: gathered by reference and copied after the walk, the
  // features had to be read again once the cache had let them go.
  template <class Feature>
  void Name(const Feature& feature) {
    if (m_names && feature.GetCost() <= 0.0) m_names->push_back(feature.GetName());
  }
  // Only the features that take part in costing count.
  template <class Feature>
  void ActiveName(const Feature& feature) {
    if (m_names && feature.IsIncluded() && feature.GetCost() <= 0.0) m_names->push_back(feature.GetName());
  }
  static void AppendRows(std::vector<BaselineOperationItem>& from, std::vector<BaselineOperationItem>& to) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  }
  // The walk's rows into their target. An empty target takes the buffer itself when the rows fill a
  // fair part of it (the target's rows hand it back when they go); otherwise the rows are moved into room
  // made once for them.
  template <class Row>
  static void MoveRows(std::vector<Row>* from, std::vector<Row>* to) {
    if (!from || from->empty()) return;
    if (to->empty() && from->capacity() <= kHandOverSlack * from->size()) {
      to->swap(*from);
      return;
    }
    to->reserve(to->size() + from->size());
    to->insert(to->end(), std::make_move_iterator(from->begin()), std::make_move_iterator(from->end()));
  }

  const FeatureListRows& m_out;
  FeatureWalkBuffers& m_buffers;
  std::vector<NamedCostRecord>* const m_customOperations;
  std::vector<BaselineListItem>* const m_endCuts;
  std::vector<CString>* const m_names;
  const int32_t m_costingKind;
};

}  // namespace

void SnapshotSetupGroups(MachiningBodyInterface& body, std::vector<BaselineCostItem>& first,
                         std::vector<BaselineCostItem>& second) {
  SetupGroupList groups;
  body.GetSetupGroups(groups);
  for (const mvmSetupGroup* group : groups)
    if (group) AppendSetupGroupRows(*group, CString(), first, second);
  CustomSetupGroupList customGroups;
  body.GetCustomSetupGroups(customGroups);
  AppendCustomSetupGroupRows(customGroups, first, second);
}

void SnapshotExtraSetupGroups(MachiningBodyInterface& body, std::vector<BaselineCostItem>& first,
                              std::vector<BaselineCostItem>& second) {
  CustomSetupGroupList groups;
  body.GetFeatureSetupGroups(groups);
  AppendCustomSetupGroupRows(groups, first, second);
}

void SnapshotCutPathFeatures(MachiningBodyInterface& body, std::vector<BaselineCostItem>& rows) {
  for (const mvmCutPathFeatInterface* cutPath : body.GetCutPathFeatures()) {
    if (!cutPath || cutPath->GetCost() <= 0.0) continue;
    BaselineCostItem row;
    row.name = cutPath->GetName();
    row.cost = cutPath->GetCost();
    const double userLength = cutPath->GetUserLength();
    row.value = userLength > 0.00001 ? userLength : cutPath->GetCutLength();
    row.time = cutPath->GetTime();
    row.note = cutPath->GetCutOperationName();
    rows.push_back(std::move(row));
  }
}

void SnapshotEndCutFeatures(MachiningBodyInterface* body, std::vector<BaselineListItem>& rows) {
  if (!body) return;
  FeatureListRows out;
  out.endCuts = &rows;
  SnapshotFeatureLists(*body, out);
}

void SnapshotProcessFeature(std::vector<BaselineProcessItem>& additive, std::vector<BaselineProcessItem>& molded,
                            GeneralBodyInterface& body) {
  ProcessFeatureInterface* feature = body.GetProcessFeature();
  if (!feature) return;
  const auto type = static_cast<BodyTypeEnum>(body.GetBodyType());
  const bool isMolded = type == BodyTypeEnum::PlasticBody || type == BodyTypeEnum::CastingBody;
  BaselineProcessItem row;
  row.name = feature->GetProcessName();
  row.time = feature->GetProcessMinutes();
  row.cost = feature->GetCost();
  row.bodyValue = isMolded ? body.GetMoldCostPerPart() : -1.0;
  if (type == BodyTypeEnum::AdditiveManufacturingBody) {
    additive.push_back(std::move(row));
  } else if (isMolded) {
    molded.push_back(std::move(row));
  }
}

void SnapshotLibraryFeatures(MachiningBodyInterface& body, std::vector<NamedCostRecord>& rows) {
  for (const mvmLibFeatInterface* library : body.GetLibraryFeatures()) {
    if (!library) continue;
    const double cost = library->GetCost();
    if (cost > 0.0 || library->HasCostOverride())
      AppendNamedCost(rows, library->GetName(), cost, -1, library->GetQuantity());
  }
}

void SnapshotBendAndHemFeatures(MachiningBodyInterface& body, std::vector<NamedCostRecord>& rows) {
  for (const mvmFeatureInterface* feature : body.GetOtherFeatures())
    if (const auto* formed = dynamic_cast<const mvmFormedFeatureInterface*>(feature))
      AppendFormedFeatureRow(*formed, rows);
}

void SnapshotCustomOperations(MachiningBodyInterface& body, std::vector<NamedCostRecord>& rows) {
  FeatureListRows out;
  out.customOperations = &rows;
  SnapshotFeatureLists(body, out);
}

void SnapshotNoCostFeatures(MachiningBodyInterface& body, std::vector<CString>& names) {
  FeatureListRows out;
  out.noCostNames = &names;
  SnapshotFeatureLists(body, out);
}

void SnapshotFeatureLists(MachiningBodyInterface& body, const FeatureListRows& out) {
  FeatureWalkBuffers* kept = KeptWalkBuffers();
  // A walk begun inside another (a feature's rows asking for a walk) has buffers of its own.
  FeatureWalkBuffers own;
  FeatureWalkBuffers& buffers = kept && !kept->inUse ? *kept : own;
  FeatureWalkBuffersUse use(buffers);
  FeatureListWalk(body, out, buffers).Run(body);
}

void RecycleFeatureListRows(std::vector<NamedCostRecord>& customOperations, std::vector<BaselineListItem>& endCuts,
                            std::vector<CString>& noCostNames) {
  FeatureWalkBuffers* kept = KeptWalkBuffers();
  if (!kept || kept->inUse) return;
  // The kept buffers are empty between walks: rows with more room take their place, and the empty blocks
  // are freed before any text is.
  const auto takeBack = [](auto& rows, auto& buffer) {
    if (rows.capacity() > buffer.capacity()) rows.swap(buffer);
  };
  takeBack(customOperations, kept->customOperations);
  takeBack(endCuts, kept->endCuts);
  takeBack(noCostNames, kept->names);
  std::vector<NamedCostRecord>().swap(customOperations);
  std::vector<BaselineListItem>().swap(endCuts);
  std::vector<CString>().swap(noCostNames);
  FeatureWalkBuffersUse emptied(*kept);
}

CString GetLocalizedMaterialName(const CString& materialName) {
  CString name = materialName;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return name;
  std::shared_ptr<MaterialManagerInterface> materials = bridge->GetMaterialManager();
  if (!materials) return name;
  if (MaterialInterface* material = materials->FindMaterialByName(materialName)) {
    const CString local = material->GetLocalName();
    if (!local.IsEmpty()) name = local;
  }
  return name;
}

CString GetSheetMetalModeText(int32_t mode) {
  UINT id = 0;
  switch (mode) {
    case 1:
      id = 3438;
      break;
    case 2:
      id = 3437;
      break;
    case 3:
      id = 3439;
      break;
    default:
      return CString();
  }
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return CString();
  return mvuLoadString(bridge->GetBridgeResourceModule(), id);
}

}  // namespace Weldment
