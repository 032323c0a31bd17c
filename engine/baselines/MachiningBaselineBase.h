// The state the general and the machining baselines share: the common snapshot of a body (figures,
// template settings, stock material, pictures) and the ten shared detail lists, with how they are taken
// from a body and how the common block is written and read. The two baselines add their own values and
// the order of their lists.
#pragma once

#include <memory>
#include <stdexcept>

#include "MachiningBaselineInterface.h"
#include "mrvExport.h"
#include "mvmStockMaterial.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

class MachiningBodyInterface;
class MachiningTemplateInterface;

// A baseline could not be taken from the body (no stock material to copy); the body keeps its former one.
class BaselineNotTaken : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MRV_EXPORT_CLASS MachiningBaselineBase : public MachiningBaselineInterface {
 public:
  ~MachiningBaselineBase() override;

  void SetScreenshot(Gdiplus::Bitmap* picture) override;
  Gdiplus::Bitmap* GetScreenshot() override { return m_screenshot.get(); }
  void SetPreviewScreenshot(Gdiplus::Bitmap* picture) override;
  Gdiplus::Bitmap* GetPreviewScreenshot() override { return m_previewScreenshot.get(); }
  double GetTotalCost() override { return m_totalCost; }
  double GetMaterialCost() override { return m_materialCost; }
  double GetManufacturingCost() override { return m_manufacturingCost; }
  double GetMarkUpCost() override { return m_markUpCost; }
  double GetShopRate() override { return m_shopRate; }
  double GetMaterialPrice() override { return m_materialPrice; }
  int32_t GetTotalQuantity() override { return m_totalQuantity; }
  int32_t GetLotSize() override { return m_lotSize; }
  double GetWeight() override { return m_weight; }
  bool IsMarkUpApplied() override { return m_markUpApplied; }
  bool IsShopRateApplied() override { return m_shopRateApplied; }
  int32_t GetBodyType() override { return m_bodyType; }
  CString GetTemplatePath() override { return m_templatePath; }
  int32_t GetUnits() override { return m_units; }
  void ApplyNumberFormat() override;
  bool IsTemplateProtected() override { return m_templateProtected; }
  bool IsDetailedCostingShown() override { return m_detailedCostingShown; }
  int32_t GetCostingOption() override { return m_costingOption; }
  double ConvertLength(double metres) override;
  int32_t GetLengthUnitCode() override { return m_lengthUnitCode; }
  mvmStockMaterial& GetStockMaterial() override { return m_stockMaterial; }
  int32_t GetDelimiter() override { return m_delimiter; }
  CString GetCurrencyCode() override { return m_currencyCode; }
  const std::vector<BaselineCostItem>& GetFirstSetupRows() override { return m_firstSetupRows; }
  const std::vector<BaselineCostItem>& GetExtraSetupRows() override { return m_extraSetupRows; }
  const std::vector<BaselineCostItem>& GetSecondSetupRows() override { return m_secondSetupRows; }
  const std::vector<BaselineOperationItem>& GetMillingOperationRows() override { return m_millingRows; }
  const std::vector<BaselineOperationItem>& GetHoleOperationRows() override { return m_holeRows; }
  const std::vector<NamedCostRecord>& GetCustomOperationRows() override { return m_customOperationRows; }
  const std::vector<CString>& GetNoCostFeatureNames() override { return m_noCostNames; }
  const std::vector<BaselineSetupGroupItem>& GetSetupGroupNames() override { return m_setupGroupNames; }
  const std::vector<BaselineSetupGroupItem>& GetCustomSetupGroupNames() override { return m_customSetupGroupNames; }
  const std::vector<BaselineListItem>& GetEndCutRows() override { return m_endCutRows; }

  // The template the baseline was taken with; none after a read.
  std::shared_ptr<MachiningTemplateInterface> GetTemplate() const { return m_template; }

 protected:
  MachiningBaselineBase() = default;
  // A full copy: values, rows and pictures of its own.
  MachiningBaselineBase(const MachiningBaselineBase& other);
  MachiningBaselineBase& operator=(const MachiningBaselineBase&) = delete;

  // The common snapshot and the ten shared lists, in the order both baselines take them. Throws
  // BaselineNotTaken when the body has no stock material. With `turningRows`, the turning table's rows
  // are appended to it in the same walk of the feature lists.
  void TakeCommon(MachiningBodyInterface& body, std::vector<BaselineOperationItem>* turningRows = nullptr);
  void WriteCommon(mvuStreamWriter& writer);
  void ReadCommon(mvuStreamReader& reader);
  // Empties every shared list before a read.
  void ClearCommonLists();

  std::unique_ptr<Gdiplus::Bitmap> m_screenshot;
  std::unique_ptr<Gdiplus::Bitmap> m_previewScreenshot;
  double m_totalCost = 0.0;
  double m_materialCost = 0.0;
  double m_manufacturingCost = 0.0;
  double m_markUpCost = 0.0;
  int32_t m_totalQuantity = 0;
  int32_t m_lotSize = 0;
  bool m_markUpApplied = false;
  bool m_shopRateApplied = false;
  bool m_templateProtected = false;
  int32_t m_costingOption = 0;
  double m_weight = 0.0;
  double m_shopRate = 0.0;
  double m_materialPrice = 0.0;
  CString m_templatePath;
  CString m_currencyCode;
  int32_t m_lengthUnitCode = 0;
  int32_t m_bodyType = -1;
  int32_t m_units = 0;
  int32_t m_delimiter = 0;
  mvmStockMaterial m_stockMaterial;
  // Shown unless a template said otherwise: also for a body without a template and for records written
  // before the flag was stored, as an old baseline showed its details.
  bool m_detailedCostingShown = true;
  std::shared_ptr<MachiningTemplateInterface> m_template;

  std::vector<BaselineCostItem> m_firstSetupRows;
  std::vector<BaselineCostItem> m_extraSetupRows;
  std::vector<BaselineCostItem> m_secondSetupRows;
  std::vector<BaselineOperationItem> m_millingRows;
  std::vector<BaselineOperationItem> m_holeRows;
  std::vector<NamedCostRecord> m_customOperationRows;
  std::vector<CString> m_noCostNames;
  std::vector<BaselineSetupGroupItem> m_setupGroupNames;
  std::vector<BaselineSetupGroupItem> m_customSetupGroupNames;
  std::vector<BaselineListItem> m_endCutRows;
};

// The names of the body's setup groups and of its custom setup groups, each with its members' names, in
// list order; appended to the two lists.
void SnapshotSetupGroupNames(MachiningBodyInterface& body, std::vector<BaselineSetupGroupItem>& groups,
                             std::vector<BaselineSetupGroupItem>& customGroups);

// A picture of a baseline record: its byte count is checked against the stream and a cap, and bytes that
// do not decode end the read with mvuStreamReader::mvuReadError. Null for "no picture".
std::unique_ptr<Gdiplus::Bitmap> ReadBaselinePicture(mvuStreamReader& reader);
// An independent copy of a picture; null for null.
std::unique_ptr<Gdiplus::Bitmap> CopyBaselinePicture(Gdiplus::Bitmap* picture);

// The body's pictures without and with its stock preview, each null where the host gave none.
void TakeBaselinePictures(MachiningBodyInterface& body, std::unique_ptr<Gdiplus::Bitmap>& without,
                          std::unique_ptr<Gdiplus::Bitmap>& with);

// A new baseline of the body holding its two pictures. The pictures come first, so a snapshot that cannot
// be taken throws with nothing handed over.
template <class Baseline>
std::unique_ptr<Baseline> TakeBaselineWithPictures(MachiningBodyInterface& body) {
  std::unique_ptr<Gdiplus::Bitmap> without;
  std::unique_ptr<Gdiplus::Bitmap> with;
  TakeBaselinePictures(body, without, with);
  auto taken = std::make_unique<Baseline>(body);
  taken->SetScreenshot(without.release());
  taken->SetPreviewScreenshot(with.release());
  return taken;
}

}  // namespace Weldment
