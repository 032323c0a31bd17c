// The baseline of a whole multibody part: the frozen totals of the current configuration, one picture of
// the model and the rows of its bodies, members, weld and fillet beads, listed items and custom
// operations. The part's configuration manager keeps at most one; the multibody report and the pane
// compare it with the live configuration and reach the lists through this class.
#pragma once

#include "mrvExport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "BaselineRows.h"
#include "base/CString.h"
#include "mvuSerializableInterface.h"

namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

class BodyInterface;
class ConfigInterface;
class WeldFeatureInterface;

// The body a configuration's price stands on alone: the one body of a part costed as one body, whose own
// quantity and lot size the price is worked out for (the configuration keeps the multibody defaults then).
// Null for a multibody part.
BodyInterface* SoleCostedBody(ConfigInterface& configuration);

class MRV_EXPORT_CLASS MultiBodyBaselineInterface : public mvuSerializableInterface {
 public:
  ~MultiBodyBaselineInterface() override = default;
  // The baseline takes the picture; handing it the picture it holds keeps that picture.
  virtual void SetScreenshot(Gdiplus::Bitmap* picture) = 0;
  virtual Gdiplus::Bitmap* GetScreenshot() = 0;
  virtual double GetTotalCost() = 0;
  virtual double GetMaterialCost() = 0;
  virtual double GetManufacturingCost() = 0;
  virtual double GetCustomBodyCostTotal() = 0;
  virtual double GetProcessValueTotal() = 0;
  virtual double GetMarkUpCost() = 0;
  virtual int32_t GetTotalQuantity() = 0;
  virtual int32_t GetLotSize() = 0;
  virtual double GetWeight(double& secondTotal) = 0;
  virtual bool IsMarkUpApplied() = 0;
  virtual CString GetTemplateName() = 0;
  virtual int32_t GetUnits() = 0;
  virtual bool IsDetailedCostingShown() = 0;
};

// The costed item of one bead of a weld feature, in the configuration's units of the host (metres, cubic
// metres).
struct WeldBeadCostItem {
  CString name;
  double amount = 0.0;
  double cost = 0.0;
};

// What a multibody baseline takes from the multibody report's row builders: the body, member and listed
// item rows, the beads of a weld feature and the process values of cast and plastic bodies. The report
// library installs its builders as the engine loads; without them the neutral source adds no rows and
// answers 0.
class MRV_EXPORT_CLASS MultiBodySnapshotSource {
 public:
  virtual ~MultiBodySnapshotSource() = default;
  // Spreads the non-excluded bodies over the three lists.
  virtual void SnapshotMultiBodyBodies(ConfigInterface& configuration, std::vector<BaselineBodyItem>& first,
                                       std::vector<BaselineBodyItem>& second,
                                       std::vector<BaselineBodyItem>& customCost) = 0;
  virtual void CollectExcludedBodyNames(ConfigInterface& configuration, std::vector<CString>& names) = 0;
  // One row per item of the configuration's first (0) or second (1) listed item list.
  virtual void SnapshotListedItems(ConfigInterface& configuration, int32_t list,
                                   std::vector<BaselineValueItem>& rows) = 0;
  virtual void SnapshotStructuralMembers(ConfigInterface& configuration, std::vector<BaselineMemberItem>& rows) = 0;
  virtual double GetProcessValueTotal(ConfigInterface& configuration) = 0;
  // The costed item of each bead of the feature in order; empty for a bead that has none.
  virtual std::vector<std::optional<WeldBeadCostItem>> GetBeadItems(WeldFeatureInterface& feature) = 0;

  // The installed source, or the neutral one. The caller keeps ownership; null restores the neutral one.
  static MultiBodySnapshotSource& Installed();
  static void Install(MultiBodySnapshotSource* source);
};

class MRV_EXPORT_CLASS MultiBodyBaseline : public MultiBodyBaselineInterface {
 public:
  // Empty, to be read.
  MultiBodyBaseline();
  // Takes the snapshot of the configuration through the installed snapshot source.
  explicit MultiBodyBaseline(ConfigInterface& configuration);
  MultiBodyBaseline(ConfigInterface& configuration, MultiBodySnapshotSource& source);
  ~MultiBodyBaseline() override;
  MultiBodyBaseline(const MultiBodyBaseline&) = delete;
  MultiBodyBaseline& operator=(const MultiBodyBaseline&) = delete;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  // A damaged record ends with mvuStreamReader::mvuReadError; the caller drops the half-read baseline.
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  void SetScreenshot(Gdiplus::Bitmap* picture) override;
  Gdiplus::Bitmap* GetScreenshot() override { return m_screenshot.get(); }
  double GetTotalCost() override { return m_totalCost; }
  double GetMaterialCost() override { return m_materialCost; }
  double GetManufacturingCost() override { return m_manufacturingCost; }
  double GetCustomBodyCostTotal() override { return m_customBodyTotal; }
  double GetProcessValueTotal() override { return m_processValueTotal; }
  double GetMarkUpCost() override { return m_markUpCost; }
  int32_t GetTotalQuantity() override { return m_totalQuantity; }
  int32_t GetLotSize() override { return m_lotSize; }
  double GetWeight(double& secondTotal) override {
    secondTotal = m_secondWeight;
    return m_weight;
  }
  bool IsMarkUpApplied() override { return m_markUpApplied; }
  CString GetTemplateName() override { return m_templateName; }
  int32_t GetUnits() override { return m_units; }
  bool IsDetailedCostingShown() override { return m_detailedCostingShown; }

  const std::vector<BaselineBodyItem>& GetFirstBodyRows() const { return m_firstBodyRows; }
  const std::vector<BaselineBodyItem>& GetSecondBodyRows() const { return m_secondBodyRows; }
  const std::vector<BaselineBodyItem>& GetCustomBodyRows() const { return m_customBodyRows; }
  const std::vector<BaselineMemberItem>& GetMemberRows() const { return m_memberRows; }
  const std::vector<BaselineWeldBeadItem>& GetWeldBeadRows() const { return m_weldBeadRows; }
  const std::vector<BaselineWeldBeadItem>& GetFilletBeadRows() const { return m_filletBeadRows; }
  const std::vector<BaselineValueItem>& GetListedItemRows() const { return m_listedItemRows; }
  const std::vector<NamedCostRecord>& GetCustomOperationRows() const { return m_customOperationRows; }
  const std::vector<CString>& GetExcludedBodyNames() const { return m_excludedBodyNames; }

 private:
  void Take(ConfigInterface& configuration, MultiBodySnapshotSource& source);
  void TakeBeadRows(ConfigInterface& configuration, MultiBodySnapshotSource& source);
  void TakeCustomOperationRows(ConfigInterface& configuration);
  void ClearLists();

  std::unique_ptr<Gdiplus::Bitmap> m_screenshot;
  double m_totalCost = 0.0;
  double m_materialCost = 0.0;
  double m_manufacturingCost = 0.0;
  int32_t m_totalQuantity = 0;
  int32_t m_lotSize = 0;
  double m_markUpCost = 0.0;
  double m_customBodyTotal = 0.0;
  double m_secondWeight = 0.0;
  double m_weight = 0.0;
  double m_processValueTotal = 0.0;
  bool m_markUpApplied = false;
  CString m_templateName;
  int32_t m_units = 0;
  // Shown unless the template said otherwise: also without a template and for records that predate it.
  bool m_detailedCostingShown = true;

  std::vector<BaselineBodyItem> m_firstBodyRows;
  std::vector<BaselineBodyItem> m_secondBodyRows;
  std::vector<BaselineBodyItem> m_customBodyRows;
  std::vector<BaselineValueItem> m_listedItemRows;
  std::vector<NamedCostRecord> m_customOperationRows;
  std::vector<BaselineMemberItem> m_memberRows;
  std::vector<BaselineWeldBeadItem> m_weldBeadRows;
  std::vector<BaselineWeldBeadItem> m_filletBeadRows;
  std::vector<CString> m_excludedBodyNames;
};

// The file name of a template path: the text after its last separator, either "\" or "/".
CString BaselineTemplateName(const CString& path);

}  // namespace Weldment
