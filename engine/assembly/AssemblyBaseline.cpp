// The assembly baseline: its snapshot of a configuration, its record in the assembly's costing data and
// the maker the configuration manager calls.
#include "AssemblyBaseline.h"

#include <list>

#include "AssemblyConfigInterface.h"
#include "AssemblyConfigurationData.h"
#include "AssemblyConfigurationManager.h"
#include "AssemblyDoc.h"
#include "AssemblyRowCollectors.h"
#include "BaselineRowLists.h"
#include "CostEntityInterface.h"
#include "EngineFactories.h"
#include "MultiBodyBaseline.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// Smallest stored rows: a text's count or an int32 takes 4 bytes, a double 8.
constexpr uint64_t kComponentRowBytes = 3 * 4 + 4 * 4 + 2 * 8;
// Two texts of at least 4 bytes and four doubles: 2 * 4 + 4 * 8 = 40. A field added to
// VisitTopPartRow must be added here as well.
constexpr uint64_t kTopPartRowBytes = 2 * 4 + 4 * 8;

// Writing and reading both go through this one list of fields, so their order cannot drift apart.
// The order is the stored format: moving a line makes existing records unreadable. Row is deduced
// as const when writing and as non-const when reading.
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

// Shared by Write and ReadFields in the same way; the order of the visits is the order in the
// record.
template <class Row, class Visit>
void VisitTopPartRow(Row& row, Visit&& visit) {
  visit(row.partName);
  visit(row.configurationName);
  visit(row.cost);
  visit(row.materialCost);
  visit(row.manufacturingCost);
  visit(row.moldCost);
}

void WriteComponentRows(mvuStreamWriter& writer, const std::vector<ComponentCostRow>& rows) {
  WriteRowsWith(writer, rows, [](const auto& row, auto&& field) { VisitComponentCostRow(row, field); });
}

// Each component row counts for at least 3 * 4 + 4 * 4 + 2 * 8 = 44 bytes, the size it has when
// its texts are empty.
void ReadComponentRows(mvuStreamReader& reader, std::vector<ComponentCostRow>& rows) {
  ReadRowsWith(reader, rows, kComponentRowBytes,
               [](auto& row, auto&& field) { VisitComponentCostRow(row, field); });
}

}  // namespace

AssemblyBaseline::AssemblyBaseline() = default;

// A null configuration leaves every member at its initial value, as the default constructor does.
// The operation, setup and weld bead rows are taken from the configuration directly, so they are
// filled even without collectors.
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
    // Keeps the first ten in the order the collector delivered them: of 12 rows the last two go,
    // while 4 rows stay as they are.
    if (m_topPartRows.size() > 10) m_topPartRows.resize(10);
  }
  TakeWeldBeadRows(*configuration);
}

// Defined here because deleting the picture needs the complete Gdiplus::Bitmap, which the
// interface header only declares.
AssemblyBaseline::~AssemblyBaseline() = default;

// Passing the picture already held must do nothing: reset() with the same pointer would delete the
// bitmap and keep the dangling pointer. Null drops the picture.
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

// Two separate lists, because the record holds them apart: the assembly operations stand at its
// end and are read back only from version 15 on.
void AssemblyBaseline::TakeOperationRows(AssemblyConfigInterface& configuration) {
  CollectAssemblyCustomOperationRows(configuration, m_operationRows);
  CollectAssemblyOperationRows(configuration, m_assemblyOperationRows);
}

void AssemblyBaseline::TakeSetupRows(AssemblyConfigInterface& configuration) {
  CollectAssemblySetupCostRows(configuration, m_setupRows);
}

void AssemblyBaseline::TakeWeldBeadRows(AssemblyConfigInterface& configuration) {
  CollectAssemblyWeldBeadRows(configuration, m_weldBeadRows, m_filletBeadRows);
}

// The sequence of these statements is the record's format, and ReadFields repeats it step by step.
// Any change here needs the same change there, with a version test if older records are still to
// be read.
mvuStreamWriter& AssemblyBaseline::Write(mvuStreamWriter& writer) {
  writer << m_totalCost << m_materialCost << m_manufacturingCost << m_markUpCost;
  writer << static_cast<int>(m_totalQuantity) << static_cast<int>(m_lotSize);
  writer << m_reservedValue << m_markUpApplied << m_weight << m_stockWeight << m_templateName;
  writer << m_operationsCost << m_manufacturedComponentsCost << m_purchasedComponentsCost << m_partshelfPartsCost;
  // The six lists carry no tag in this sequence; only their position tells them apart, so
  // ReadFields names them in the same order.
  for (const auto* rows : {&m_costedPartRows, &m_purchasedPartRows, &m_partshelfPartRows, &m_costedSubAssemblyRows,
                           &m_purchasedSubAssemblyRows, &m_excludedSubAssemblyRows})
    WriteComponentRows(writer, *rows);
  // The form given here must match the one ReadFields passes for the same list.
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
  // The picture is not part of the record, so `read` has none and the assignment below would
  // delete the current one. It is moved only after ReadFields has returned; an exception before
  // that leaves it in place.
  read.m_picture = std::move(m_picture);
  *this = std::move(read);
  return reader;
}

AssemblyBaseline& AssemblyBaseline::operator=(AssemblyBaseline&& read) = default;

void AssemblyBaseline::ReadFields(mvuStreamReader& reader) {
  // Read as int, the type Write casts them to, and then copied to the int32_t members.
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
  // In an older record the excluded part names are the last entry. The list then stays empty,
  // since Read calls this on a fresh baseline.
  if (reader.GetVersion() >= 15) ReadBaselineRows(reader, m_assemblyOperationRows, NamedCostForm::MultiBody);
}

// The report collectors are reached from the configuration through its cost entity to the owning
// AssemblyDoc. If the entity is missing or its model is of another class, the collectors are null
// and the component, top-part and excluded-part rows stay empty. Without an entity the quantity,
// lot size, weights and mark-up cost stay 0 and the mark-up flag stays true.
std::unique_ptr<AssemblyBaselineInterface> MakeAssemblyBaseline(AssemblyConfigInterface* configuration) {
  if (!configuration) return std::make_unique<AssemblyBaseline>();
  CostEntityInterface* entity = configuration->AsCostEntity();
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
    // One call gives both figures: the stock weight as the result, the other weight through the
    // pointer. SetWeights takes them in the opposite order.
    const double stockWeight = entity->GetStockWeight(true, &weight);
    baseline->SetWeights(weight, stockWeight);
    baseline->SetMarkUpApplied(entity->IsMarkUpApplied());
    baseline->SetMarkUpCost(entity->GetMarkUpCost());
  }
  baseline->SetManufacturedComponentsCost(configuration->GetCalculatedShare());
  baseline->SetPurchasedComponentsCost(configuration->GetPurchasedShare());
  baseline->SetPartshelfPartsCost(configuration->GetPartshelfShare());
  return baseline;
}

// Returns true so that a namespace-scope constant can be initialised with the call, which runs it
// while the library loads.
bool RegisterAssemblyBaseline() {
  AssemblyConfigurationManager::SetBaselineFactory(&MakeAssemblyBaseline);
  return true;
}

}  // namespace Weldment
