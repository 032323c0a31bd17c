// Body-level snapshot rows, built from what the body's lists and the feature interfaces answer; the bends
// and hems are the formed features of the body's other features.
#include "BodySnapshots.h"

#include <iterator>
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
  if (cost > 0.0 || feature.IsCostOverridden()) rows.push_back(SnapshotNamedCost(feature.GetName(), cost, -1, 1, -1.0));
}

// One end cut's row when it takes part in costing and costs something.
void AppendEndCutRow(const mvmEndCutFeatureInterface& endCut, std::vector<BaselineListItem>& rows) {
  if (!endCut.IsIncluded() || endCut.GetCost() <= 0.0) return;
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
    if (cost > 0.0) rows.push_back(SnapshotNamedCost(operation->GetDisplayText(), cost, 0, 1, -1.0));
  }
}

// How many nodes ahead a walk asks for the feature it will read: on a body of thousands of features the
// lists' nodes and features are scattered over more memory than the cache holds.
constexpr int kPrefetchAhead = 8;

inline void PrefetchFeature(const void* feature) {
  __builtin_prefetch(feature);
  __builtin_prefetch(static_cast<const char*>(feature) + 64);
}

// The name's text is asked for nearer: it can be found only once the feature has come in.
constexpr int kPrefetchNameAhead = 4;

template <class List, class Each>
void ForEachFeature(List& features, Each&& each) {
  const auto end = features.end();
  auto ahead = features.begin();
  for (int i = 0; i < kPrefetchAhead && ahead != end; ++i) ++ahead;
  auto nameAhead = features.begin();
  for (int i = 0; i < kPrefetchNameAhead && nameAhead != end; ++i) ++nameAhead;
  for (auto it = features.begin(); it != end; ++it) {
    if (ahead != end) {
      if (*ahead) PrefetchFeature(*ahead);
      ++ahead;
    }
    if (nameAhead != end) {
      if (*nameAhead) __builtin_prefetch((*nameAhead)->GetName().view().data());
      ++nameAhead;
    }
    if (*it) each(**it);
  }
}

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
    if (m_out.milling || m_names)
      ForEachFeature(body.GetMillFeatures(), [this](mvmMillingFeatInterface& feature) {
        Operations(feature, BaselineOperationTable::Milling, m_out.milling);
        ActiveName(feature);
      });
    if (m_out.holes || m_names)
      ForEachFeature(body.GetHoleFeatures(), [this](mvmHoleInterface& feature) {
        Operations(feature, BaselineOperationTable::Holes, m_out.holes);
        ActiveName(feature);
      });
    if (m_out.holes)
      ForEachFeature(body.GetPatternedHoles(), [this](mvmPatternedHoleInterface& pattern) {
        pattern.AppendBaselineOperations(BaselineOperationTable::Holes, m_costingKind, *m_out.holes);
      });
    if (m_out.milling || faceTurning || m_names)
      ForEachFeature(body.GetFaceFeatures(), [&](mvmFaceFeatInterface& feature) {
        Operations(feature, BaselineOperationTable::Milling, m_out.milling);
        Operations(feature, BaselineOperationTable::Turning, faceTurning);
        ActiveName(feature);
      });
    if (m_out.milling || m_names)
      ForEachFeature(body.GetChamferFeatures(), [this](mvmChamferInterface& feature) {
        Operations(feature, BaselineOperationTable::Milling, m_out.milling);
        Name(feature);
      });
    if (m_out.customOperations || m_names)
      ForEachFeature(body.GetFilletFeatures(), [this](const mvmFilletInterface& fillet) {
        const double cost = fillet.GetCost();
        if (m_out.customOperations && cost > 0.0)
          m_out.customOperations->push_back(SnapshotNamedCost(fillet.GetName(), cost, 0, 1, -1.0));
        Name(fillet);
      });
    if (m_out.milling || m_out.holes || volumeTurning || m_names)
      ForEachFeature(body.GetVolumeFeatures(), [&](VolumeFeatureInterface& feature) {
        Operations(feature, BaselineOperationTable::Milling, m_out.milling);
        // Volume features drilled: their passes only (the added passes are listed with the milling table).
        Operations(feature, BaselineOperationTable::Holes, m_out.holes);
        Operations(feature, BaselineOperationTable::Turning, volumeTurning);
        Name(feature);
      });
    if (m_names) ForEachFeature(body.GetCutPathFeatures(), [this](const auto& feature) { ActiveName(feature); });
    if (m_out.turning || m_names)
      ForEachFeature(body.GetGrooveFeatures(), [this](GrooveFeatureInterface& feature) {
        Operations(feature, BaselineOperationTable::Turning, m_out.turning);
        Name(feature);
      });
    if (m_names)
      ForEachFeature(body.GetOtherFeatures(), [this](const mvmFeatureInterface& feature) {
        if (dynamic_cast<const mvmFormedFeatureInterface*>(&feature)) Name(feature);
      });
    if (m_out.turning || m_names)
      ForEachFeature(body.GetEndProfileFeatures(), [this](EndProfileFeatureInterface& feature) {
        Operations(feature, BaselineOperationTable::Turning, m_out.turning);
        ActiveName(feature);
      });
    if (m_out.turning) {
      AppendRows(turnedVolumes, *m_out.turning);
      AppendRows(turnedFaces, *m_out.turning);
    }
    if (m_out.endCuts) m_out.endCuts->reserve(m_out.endCuts->size() + body.GetEndCutFeatures().size());
    if (m_out.endCuts || m_names)
      ForEachFeature(body.GetEndCutFeatures(), [this](const mvmEndCutFeatureInterface& endCut) {
        if (m_out.endCuts) AppendEndCutRow(endCut, *m_out.endCuts);
        // An inactive end cut costs 0 and is listed.
        Name(endCut);
      });
    if (m_names)
      ForEachFeature(body.GetLibraryFeatures(), [this](const mvmLibFeatInterface& library) {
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
      rows.push_back(SnapshotNamedCost(library->GetName(), cost, -1, library->GetQuantity(), -1.0));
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
