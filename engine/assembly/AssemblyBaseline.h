// The baseline of an assembly configuration: the cost shares, quantity, weights, markup and template of the
// moment the user set it, a picture of the model, and the rows of its components, operations, setups, most
// expensive parts and weld beads, so that later costs can be compared with it. The configuration manager
// keeps at most one per assembly document and stores it with the costing data; the picture is not stored.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "AssemblyBaselineInterface.h"
#include "BaselineRows.h"
#include "CostReport.h"
#include "mrvExport.h"

#include "base/CString.h"

namespace Weldment {

// Exported: the end-to-end tests read a costed assembly's baseline across the library boundary.
class MRV_EXPORT_CLASS AssemblyBaseline : public AssemblyBaselineInterface {
 public:
  // Empty, to be read.
  AssemblyBaseline();
  // The rows of the configuration; the component, top-part and excluded-part rows come from the report's
  // collectors and stay empty without them. The single values are set by the caller.
  AssemblyBaseline(AssemblyConfigInterface* configuration, CostReport* collectors);
  ~AssemblyBaseline() override;
  AssemblyBaseline(const AssemblyBaseline&) = delete;
  AssemblyBaseline& operator=(const AssemblyBaseline&) = delete;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  // A record cut short or damaged ends with mvuStreamReader::mvuReadError and leaves this baseline as it was.
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  void SetPicture(Gdiplus::Bitmap* picture) override;
  Gdiplus::Bitmap* GetPicture() const { return m_picture.get(); }

  double GetTotalCost() const { return m_totalCost; }
  void SetTotalCost(double value) { m_totalCost = value; }
  double GetMaterialCost() const { return m_materialCost; }
  void SetMaterialCost(double value) { m_materialCost = value; }
  double GetManufacturingCost() const { return m_manufacturingCost; }
  void SetManufacturingCost(double value) { m_manufacturingCost = value; }
  double GetMarkUpCost() const { return m_markUpCost; }
  void SetMarkUpCost(double value) { m_markUpCost = value; }
  int32_t GetTotalQuantity() const { return m_totalQuantity; }
  void SetTotalQuantity(int32_t value) { m_totalQuantity = value; }
  int32_t GetLotSize() const { return m_lotSize; }
  void SetLotSize(int32_t value) { m_lotSize = value; }
  // The stock weight; the parts' mass through `weight` when given.
  double GetWeights(double* weight) const;
  void SetWeights(double weight, double stockWeight);
  CString GetTemplateName() const { return m_templateName; }
  // Keeps the file name only.
  void SetTemplateName(const CString& path);
  bool IsMarkUpApplied() const { return m_markUpApplied; }
  void SetMarkUpApplied(bool applied) { m_markUpApplied = applied; }
  void SetOperationsCost(double value) { m_operationsCost = value; }
  double GetOperationsCost() const { return m_operationsCost; }
  void SetManufacturedComponentsCost(double value) { m_manufacturedComponentsCost = value; }
  void SetPurchasedComponentsCost(double value) { m_purchasedComponentsCost = value; }
  void SetPartshelfPartsCost(double value) { m_partshelfPartsCost = value; }
  double GetManufacturedComponentsCost() const { return m_manufacturedComponentsCost; }
  double GetPurchasedComponentsCost() const { return m_purchasedComponentsCost; }
  double GetPartshelfPartsCost() const { return m_partshelfPartsCost; }

  const std::vector<ComponentCostRow>& GetCostedPartRows() const { return m_costedPartRows; }
  const std::vector<ComponentCostRow>& GetPurchasedPartRows() const { return m_purchasedPartRows; }
  const std::vector<ComponentCostRow>& GetPartshelfPartRows() const { return m_partshelfPartRows; }
  const std::vector<ComponentCostRow>& GetCostedSubAssemblyRows() const { return m_costedSubAssemblyRows; }
  const std::vector<ComponentCostRow>& GetPurchasedSubAssemblyRows() const { return m_purchasedSubAssemblyRows; }
  const std::vector<ComponentCostRow>& GetExcludedSubAssemblyRows() const { return m_excludedSubAssemblyRows; }
  // Custom operations of kinds 0 to 9.
  const std::vector<NamedCostRecord>& GetOperationRows() const { return m_operationRows; }
  // Assembly operations (kind 10).
  const std::vector<NamedCostRecord>& GetAssemblyOperationRows() const { return m_assemblyOperationRows; }
  const std::vector<CString>& GetExcludedPartNames() const { return m_excludedPartNames; }
  // Name, cost and a second value (0 when taken here).
  const std::vector<BaselineValueItem>& GetSetupRows() const { return m_setupRows; }
  const std::vector<TopPartRow>& GetTopPartRows() const { return m_topPartRows; }
  const std::vector<BaselineWeldBeadItem>& GetWeldBeadRows() const { return m_weldBeadRows; }
  const std::vector<BaselineWeldBeadItem>& GetFilletBeadRows() const { return m_filletBeadRows; }

 private:
  void TakeOperationRows(AssemblyConfigInterface& configuration);
  void TakeSetupRows(AssemblyConfigInterface& configuration);
  void TakeWeldBeadRows(AssemblyConfigInterface& configuration);
  void ReadFields(mvuStreamReader& reader);
  // Takes every stored field and row of a baseline read whole (Read keeps its own picture).
  AssemblyBaseline& operator=(AssemblyBaseline&& read);

  CString m_templateName;
  double m_totalCost = 0.0;
  double m_materialCost = 0.0;
  double m_operationsCost = 0.0;
  double m_manufacturingCost = 0.0;
  double m_markUpCost = 0.0;
  int32_t m_totalQuantity = 0;
  int32_t m_lotSize = 0;
  // Stored, never set: older readers expect it.
  double m_reservedValue = 0.0;
  bool m_markUpApplied = true;
  double m_weight = 0.0;
  double m_stockWeight = 0.0;
  double m_manufacturedComponentsCost = 0.0;
  double m_purchasedComponentsCost = 0.0;
  double m_partshelfPartsCost = 0.0;
  std::unique_ptr<Gdiplus::Bitmap> m_picture;
  std::vector<ComponentCostRow> m_costedPartRows;
  std::vector<ComponentCostRow> m_purchasedPartRows;
  std::vector<ComponentCostRow> m_partshelfPartRows;
  std::vector<ComponentCostRow> m_costedSubAssemblyRows;
  std::vector<ComponentCostRow> m_purchasedSubAssemblyRows;
  std::vector<ComponentCostRow> m_excludedSubAssemblyRows;
  std::vector<NamedCostRecord> m_operationRows;
  std::vector<NamedCostRecord> m_assemblyOperationRows;
  std::vector<CString> m_excludedPartNames;
  std::vector<BaselineValueItem> m_setupRows;
  std::vector<TopPartRow> m_topPartRows;
  std::vector<BaselineWeldBeadItem> m_weldBeadRows;
  std::vector<BaselineWeldBeadItem> m_filletBeadRows;
};

// The configuration manager's baseline maker: with a configuration, a baseline of its figures and rows
// (the rows of the report collectors of the assembly wrapper that owns it); without, an empty one to read.
std::unique_ptr<AssemblyBaselineInterface> MakeAssemblyBaseline(AssemblyConfigInterface* configuration);

}  // namespace Weldment
