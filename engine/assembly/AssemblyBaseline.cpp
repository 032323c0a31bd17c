// The assembly baseline: its snapshot of a configuration, its record in the assembly's costing data and
// the maker the configuration manager calls.
#include "AssemblyBaseline.h"

#include <list>

#include "AssemblyConfigInterface.h"
#include "AssemblyConfigurationData.h"
#include "AssemblyConfigurationManager.h"
#include "AssemblyDoc.h"
#include "BaselineRowLists.h"
#include "CostEntityInterface.h"
#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "EngineFactories.h"
#include "MultiBodyBaseline.h"
#include "WeldFeatureInterface.h"
#include "WeldOperationInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuUnitConversion.h"

#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// Assembly operations have a kind of their own beside the custom operation kinds 0 to 9.
constexpr int32_t kAssemblyOperationKind = 10;
// Smallest stored rows: a text's count or an int32 takes 4 bytes, a double 8.
constexpr uint64_t kComponentRowBytes = 3 * 4 + 4 * 4 + 2 * 8;
constexpr uint64_t kTopPartRowBytes = 2 * 4 + 4 * 8;

template <class Row, class Visit>
void VisitComponentCostRow(Row& row, Visit&& visit) {
  visit(row.name);
  visit(row.kind);
  visit(row.unitCost);
  visit(row.totalCost);
  visit(row.templateName);
  visit(row.processText);
  visit(row.instanceCount);
  visit(row.group);
  visit(row.lastValue);
}

template <class Row, class Visit>
void VisitTopPartRow(Row& row, Visit&& visit) {
  visit(row.partName);
  visit(row.configurationName);
  visit(row.cost);
  visit(row.materialCost);
  visit(row.manufacturingCost);
  visit(row.operationsCost);
}

void WriteComponentRows(mvuStreamWriter& writer, const std::vector<ComponentCostRow>& rows) {
  WriteRowsWith(writer, rows, [](const auto& row, auto&& field) { VisitComponentCostRow(row, field); });
}

void ReadComponentRows(mvuStreamReader& reader, std::vector<ComponentCostRow>& rows) {
  ReadRowsWith(reader, rows, kComponentRowBytes,
               [](auto& row, auto&& field) { VisitComponentCostRow(row, field); });
}

// A bead's size in the template's units (0 inch, 1 millimetre); nothing for any other unit system.
double AssemblyBeadSize(int32_t units, int32_t kind, double hostValue) {
  const int to = units == 0 ? 3 : units == 1 ? 0 : -1;
  if (to < 0) return 0.0;
  return kind == 0 ? mvuConvertLength(2, to, hostValue) : mvuConvertVolume(2, to, hostValue);
}

}  // namespace

AssemblyBaseline::AssemblyBaseline() = default;

AssemblyBaseline::AssemblyBaseline(AssemblyConfigInterface* configuration, CostReport* collectors) {
  if (!configuration) return;
  if (collectors) {
    collectors->CollectPartRows(*configuration, m_costedPartRows, m_purchasedPartRows, m_partshelfPartRows);
    collectors->CollectSubAssemblyRows(*configuration, m_costedSubAssemblyRows, m_purchasedSubAssemblyRows,
                                       m_excludedSubAssemblyRows);
  }
  TakeOperationRows(*configuration);
  TakeSetupRows(*configuration);
  if (collectors) {
    collectors->CollectExcludedPartNames(*configuration, m_excludedPartNames);
    collectors->CollectTopPartRows(*configuration, m_topPartRows);
    if (m_topPartRows.size() > 10) m_topPartRows.resize(10);
  }
  TakeWeldBeadRows(*configuration);
}

AssemblyBaseline::~AssemblyBaseline() = default;

void AssemblyBaseline::SetPicture(Gdiplus::Bitmap* picture) {
  if (picture != m_picture.get()) m_picture.reset(picture);
}

double AssemblyBaseline::GetWeights(double* weight) const {
  if (weight) *weight = m_weight;
  return m_stockWeight;
}

void AssemblyBaseline::SetWeights(double weight, double stockWeight) {
  m_weight = weight;
  m_stockWeight = stockWeight;
}

void AssemblyBaseline::SetTemplateName(const CString& path) { m_templateName = BaselineTemplateName(path); }

void AssemblyBaseline::TakeOperationRows(AssemblyConfigInterface& configuration) {
  std::list<CustomOperationInterface*>* operations = configuration.GetCustomOperationList();
  if (!operations) return;
  for (CustomOperationInterface* operation : *operations) {
    if (!operation) continue;
    const double cost = operation->GetCost();
    if (!(cost > 0.0)) continue;
    NamedCostRecord row;
    row.name = operation->GetName();
    row.cost = cost;
    row.kind = operation->GetKind();
    row.count = 1;
    row.value = -1.0;
    switch (row.kind) {
      case 0: case 6: case 7: case 8: case 9: break;
      case 1: {
        auto* weighed = dynamic_cast<WeightCustomOperationInterface*>(operation);
        row.count = -1;
        row.value = weighed ? weighed->GetWeight() : 0.0;
        break;
      }
      case 2: {
        auto* faces = dynamic_cast<FaceCustomOperationInterface*>(operation);
        row.count = faces ? faces->GetEntityCount() : 0;
        break;
      }
      case 3: {
        auto* edges = dynamic_cast<EdgeCustomOperationInterface*>(operation);
        row.count = edges ? edges->GetEntityCount() : 0;
        break;
      }
      case 4: {
        auto* strokes = dynamic_cast<StrokeCustomOperationInterface*>(operation);
        if (!strokes) row.count = 0;
        else row.count = strokes->GetStrokeCount() >= 1 ? strokes->GetStrokeCount() : strokes->GetEntityCount();
        break;
      }
      case 5: {
        auto* timed = dynamic_cast<TimeCustomOperationInterface*>(operation);
        row.count = -1;
        row.value = timed ? timed->GetTimeMinutes() : 0.0;
        break;
      }
      case kAssemblyOperationKind: m_assemblyOperationRows.push_back(row); continue;
      default: continue;
    }
    m_operationRows.push_back(row);
  }
}

void AssemblyBaseline::TakeSetupRows(AssemblyConfigInterface& configuration) {
  std::list<mvcSetupCostInterface*> setups;
  configuration.GetCustomOperationSetups(setups);
  // Then the weld setups, each once however many beads share it, as the total counts them.
  if (auto* data = dynamic_cast<AssemblyConfigurationData*>(&configuration)) data->GetDistinctWeldSetups(setups);
  for (mvcSetupCostInterface* setup : setups)
    if (setup) m_setupRows.push_back(BaselineValueItem{setup->GetName(), setup->GetCost(), 0.0});
}

void AssemblyBaseline::TakeWeldBeadRows(AssemblyConfigInterface& configuration) {
  CString currency;
  int32_t units = -1;
  bool showDetails = true;
  if (!configuration.GetTemplateCurrencyInfo(currency, units, showDetails)) units = -1;
  for (WeldFeatureInterface* feature : configuration.GetWeldFeatures()) {
    if (!feature) break;
    const int32_t kind = feature->GetKind();
    if (kind != 0 && kind != 1) continue;
    std::vector<BaselineWeldBeadItem>& rows = kind == 0 ? m_weldBeadRows : m_filletBeadRows;
    for (WeldOperationInterface* bead : feature->GetOperations()) {
      if (!bead) continue;
      BaselineWeldBeadItem row;
      row.name = bead->GetName();
      row.kindText = kind == 0 ? u"Weld Bead" : u"Fillet Bead";
      row.amount = AssemblyBeadSize(units, kind, bead->GetQuantity());
      // A negative user cost means none was entered; 0 is an entered cost.
      row.cost = bead->GetUserCost() >= 0.0 ? bead->GetUserCost() : bead->GetCost();
      rows.push_back(row);
    }
  }
}

mvuStreamWriter& AssemblyBaseline::Write(mvuStreamWriter& writer) {
  writer << m_totalCost << m_materialCost << m_manufacturingCost << m_markUpCost;
  writer << static_cast<int>(m_totalQuantity) << static_cast<int>(m_lotSize);
  writer << m_reservedValue << m_markUpApplied << m_weight << m_stockWeight << m_templateName;
  writer << m_operationsCost << m_manufacturedComponentsCost << m_purchasedComponentsCost << m_partshelfPartsCost;
  for (const auto* rows : {&m_costedPartRows, &m_purchasedPartRows, &m_partshelfPartRows, &m_costedSubAssemblyRows,
                           &m_purchasedSubAssemblyRows, &m_excludedSubAssemblyRows})
    WriteComponentRows(writer, *rows);
  WriteBaselineRows(writer, m_operationRows, NamedCostForm::MultiBody);
  WriteBaselineRows(writer, m_setupRows);
  WriteRowsWith(writer, m_topPartRows, [](const auto& row, auto&& field) { VisitTopPartRow(row, field); });
  WriteBaselineRows(writer, m_weldBeadRows);
  WriteBaselineRows(writer, m_filletBeadRows);
  WriteBaselineRows(writer, m_excludedPartNames);
  WriteBaselineRows(writer, m_assemblyOperationRows, NamedCostForm::MultiBody);
  return writer;
}

mvuStreamReader& AssemblyBaseline::Read(mvuStreamReader& reader) {
  // Read whole into a fresh baseline first: a record cut short leaves nothing half-read in this one.
  AssemblyBaseline read;
  read.ReadFields(reader);
  read.m_picture = std::move(m_picture);
  *this = std::move(read);
  return reader;
}

AssemblyBaseline& AssemblyBaseline::operator=(AssemblyBaseline&& read) = default;

void AssemblyBaseline::ReadFields(mvuStreamReader& reader) {
  int quantity = 0, lotSize = 0;
  reader >> m_totalCost >> m_materialCost >> m_manufacturingCost >> m_markUpCost >> quantity >> lotSize;
  m_totalQuantity = quantity;
  m_lotSize = lotSize;
  reader >> m_reservedValue >> m_markUpApplied >> m_weight >> m_stockWeight >> m_templateName;
  reader >> m_operationsCost >> m_manufacturedComponentsCost >> m_purchasedComponentsCost >> m_partshelfPartsCost;
  for (auto* rows : {&m_costedPartRows, &m_purchasedPartRows, &m_partshelfPartRows, &m_costedSubAssemblyRows,
                     &m_purchasedSubAssemblyRows, &m_excludedSubAssemblyRows})
    ReadComponentRows(reader, *rows);
  ReadBaselineRows(reader, m_operationRows, NamedCostForm::MultiBody);
  ReadBaselineRows(reader, m_setupRows);
  ReadRowsWith(reader, m_topPartRows, kTopPartRowBytes,
               [](auto& row, auto&& field) { VisitTopPartRow(row, field); });
  ReadBaselineRows(reader, m_weldBeadRows);
  ReadBaselineRows(reader, m_filletBeadRows);
  ReadBaselineRows(reader, m_excludedPartNames);
  if (reader.GetVersion() >= 15) ReadBaselineRows(reader, m_assemblyOperationRows, NamedCostForm::MultiBody);
}

std::unique_ptr<AssemblyBaselineInterface> MakeAssemblyBaseline(AssemblyConfigInterface* configuration) {
  if (!configuration) return std::make_unique<AssemblyBaseline>();
  auto* entity = dynamic_cast<CostEntityInterface*>(configuration);
  auto* owner = entity ? dynamic_cast<AssemblyDoc*>(entity->GetModel()) : nullptr;
  auto baseline = std::make_unique<AssemblyBaseline>(configuration, owner ? owner->GetCostReport() : nullptr);
  baseline->SetTotalCost(configuration->GetTotalCost());
  baseline->SetMaterialCost(configuration->GetMaterialCost());
  baseline->SetManufacturingCost(configuration->GetManufacturingCost());
  baseline->SetTemplateName(configuration->GetCostingTemplatePath());
  baseline->SetOperationsCost(configuration->GetOperationsCost());
  if (entity) {
    baseline->SetTotalQuantity(entity->GetTotalQuantity());
    baseline->SetLotSize(entity->GetLotSize());
    double weight = 0.0;
    const double stockWeight = entity->GetStockWeight(true, &weight);
    baseline->SetWeights(weight, stockWeight);
    baseline->SetMarkUpApplied(entity->IsMarkUpApplied());
    baseline->SetMarkUpCost(entity->GetMarkUpCost());
  }
  if (auto* data = dynamic_cast<AssemblyConfigurationData*>(configuration)) {
    baseline->SetManufacturedComponentsCost(data->GetManufacturedComponentsCost());
    baseline->SetPurchasedComponentsCost(data->GetPurchasedComponentsCost());
    baseline->SetPartshelfPartsCost(data->GetPartshelfPartsCost());
  }
  return baseline;
}

bool RegisterAssemblyBaseline() {
  AssemblyConfigurationManager::SetBaselineFactory(&MakeAssemblyBaseline);
  return true;
}

}  // namespace Weldment
