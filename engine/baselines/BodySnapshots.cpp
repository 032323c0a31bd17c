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

// The features of the lists a walk reads, gathered list after list into one array. A list's nodes are
// found only one after the other, each a miss on a body of thousands of features; chased side by side,
// the lists' misses overlap, and the walk then reads the array in order and asks ahead by index.
class GatheredFeatures {
 public:
  template <class... Lists>
  explicit GatheredFeatures(Lists*... lists) {
    std::tuple<ListChase<Lists>...> chases{ListChase<Lists>(lists)...};
    std::apply(
        [this](auto&... chase) {
          const size_t total = (chase.Count() + ... + 0);
          m_features = std::make_unique_for_overwrite<void*[]>(total);
          m_end = m_features.get() + total;
          void** at = m_features.get();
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
    m_next = m_features.get();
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
  std::unique_ptr<void*[]> m_features;
  void** m_next = nullptr;
  void** m_end = nullptr;
};

// The walk of the feature lists for the targets of `out`, each list once and only when a target reads it.
class FeatureListWalk {
 public:
  FeatureListWalk(MachiningBodyInterface& body, const FeatureListRows& out)
      : m_out(out),
        m_costingKind(out.milling || out.holes || out.turning ? BaselineCostingKind(body) : -1) {}

  void Run(MachiningBodyInterface& body) {
    if (m_out.customOperations) AppendCustomOperationRows(body, *m_out.customOperations);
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
    const bool fillets = m_out.customOperations || names;
    const bool volumes = m_out.milling || m_out.holes || volumeTurning || names;
    const bool grooves = m_out.turning || names;
    const bool endProfiles = m_out.turning || names;
    const bool endCuts = m_out.endCuts || names;
    // The lists in the order they are walked below, a list not walked left out.
    GatheredFeatures gathered(
        mills ? &body.GetMillFeatures() : nullptr, holes ? &body.GetHoleFeatures() : nullptr,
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
        if (m_out.customOperations && cost > 0.0) AppendNamedCost(*m_out.customOperations, fillet.GetName(), cost);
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
    if (m_out.endCuts) m_out.endCuts->reserve(m_out.endCuts->size() + body.GetEndCutFeatures().size());
    if (endCuts)
      gathered.ForEach(body.GetEndCutFeatures(), [this](const mvmEndCutFeatureInterface& endCut) {
        if (m_out.endCuts) AppendEndCutRow(endCut, *m_out.endCuts);
        // An inactive end cut costs 0 and is listed.
        Name(endCut);
      });
    if (names)
      gathered.ForEach(body.GetLibraryFeatures(), [this](const mvmLibFeatInterface& library) {
        if (library.GetCost() <= 0.0 && !library.HasCostOverride()) m_names->push_back(library.GetName());
      });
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

  const FeatureListRows& m_out;
  std::vector<CString>* const m_names = m_out.noCostNames;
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
  FeatureListWalk(body, out).Run(body);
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
