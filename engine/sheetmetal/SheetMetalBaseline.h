// The saved cost snapshot of one sheet-metal body: its figures, copies of its material and blank data, its
// items grouped by name, its cut rows and the template's rates of its cut operations, and three pictures.
// The body keeps it in its record; the reports show it beside the body's current figures.
//
// Record (inside the body's record, after a byte 1):
//   1-4 DBL total, material, manufacturing, markup | 5-6 INT quantity, lot size | 7-9 DBL weight, primary and
//   secondary model area | 10-11 BOOL markup applied, protected copy | 12-13 STR template path, currency code
//   | 14-17 INT units, body type, delimiter, template document type | 18-20 PIC folded, flattened, nesting
//   | 21 material data | 22 blank data | 23-24 name -> DBL maps (setups, reserved) | 25-27 name -> INT count,
//   DBL cost (cuts, bends, punches) | 28 name -> INT count, DBL cost, INT kind, DBL value | 29 names without
//   cost | 30 cut rows: STR name, STR second text, DBL length, INT count, DBL cost, INT operation, DBL time
//   | 31 INT operation -> DBL rate | 32 BOOL detailed costing shown (read above version 14)
// The template, the stock sheet and the nesting are not stored: a read baseline has no template, stock
// type -1 and no nesting.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "MaterialData.h"
#include "SheetMetalSnapshots.h"
#include "SurfaceAreaData.h"
#include "SheetMetalBodyInterface.h"

#include "base/CString.h"
#include "base/ShortCopy.h"

namespace Weldment {

class SheetMetalTemplateInterface;

// A cut row's text. Names of up to kInline units (cut-path and operation names) are kept in the row
// itself, so that reading a baseline of thousands of rows makes no heap string per row; a longer text
// is kept in units of its own, whose address takes the place of the inline units. The row stays small
// (no string object in it): reading a baseline writes every row's bytes, and at thousands of rows their
// size, not the copies of the texts, was what a read cost.
class MRV_EXPORT_CLASS SheetMetalCutRowText {
 public:
  static constexpr int kInline = 23;
  SheetMetalCutRowText() = default;
  SheetMetalCutRowText(const CString& text) { Assign(text.view()); }
  SheetMetalCutRowText(const char16_t* text) { Assign(text ? std::u16string_view(text) : std::u16string_view()); }
  SheetMetalCutRowText(const SheetMetalCutRowText& other) { Assign(other.view()); }
  SheetMetalCutRowText(SheetMetalCutRowText&& other) noexcept : m_length(other.m_length) {
    std::memcpy(m_units, other.m_units, sizeof m_units);
    other.m_length = 0;
  }
  SheetMetalCutRowText& operator=(const SheetMetalCutRowText& other) {
    if (this != &other) Assign(other.view());
    return *this;
  }
  SheetMetalCutRowText& operator=(SheetMetalCutRowText&& other) noexcept {
    if (this != &other) {
      delete[] LongUnits();
      m_length = other.m_length;
      std::memcpy(m_units, other.m_units, sizeof m_units);
      other.m_length = 0;
    }
    return *this;
  }
  ~SheetMetalCutRowText() { delete[] LongUnits(); }

  // Any units, the text's own too.
  void Assign(std::u16string_view text) {
    const int count = static_cast<int>(text.size());
    if (count > kInline) {
      AssignLong(text.data(), count);
      return;
    }
    char16_t* old = LongUnits();
    if (count > 0) std::memmove(m_units, text.data(), text.size() * sizeof(char16_t));
    m_length = count;
    delete[] old;
  }
  // `count` (>= 0) units from storage that is not the text's own and need not be aligned: the archive
  // reader hands them straight from its block. A short text is copied without a call.
  void AssignUnits(const void* units, int count) {
    if (count > kInline) {
      AssignLong(units, count);
      return;
    }
    char16_t* old = LongUnits();
    ShortCopy(m_units, units, static_cast<size_t>(count) * sizeof(char16_t));
    m_length = count;
    delete[] old;
  }
  std::u16string_view view() const {
    return std::u16string_view(m_length <= kInline ? m_units : LongUnits(), static_cast<size_t>(m_length));
  }
  CString str() const { return CString(view()); }
  friend bool operator==(const SheetMetalCutRowText& a, const SheetMetalCutRowText& b) { return a.view() == b.view(); }
  friend bool operator==(const SheetMetalCutRowText& a, std::u16string_view b) { return a.view() == b; }
  friend bool operator==(const SheetMetalCutRowText& a, const char16_t* b) { return a.view() == std::u16string_view(b); }

 private:
  // Out of line: rare, and GCC 12 inlined into a constructor from a short literal gives a false
  // -Warray-bounds for it.
  void AssignLong(const void* units, int count);
  // Null for an inline text.
  char16_t* LongUnits() const {
    if (m_length <= kInline) return nullptr;
    char16_t* units;
    std::memcpy(&units, m_units, sizeof units);
    return units;
  }

  int32_t m_length = 0;
  char16_t m_units[kInline] = {};
};

struct SheetMetalCutRow {
  SheetMetalCutRowText name;
  SheetMetalCutRowText secondText;
  double cutLength = 0.0;  // template length unit
  double cost = 0.0;       // the cut map's total under the name
  double time = 0.0;       // minutes
  int32_t count = 0;       // the cut map's count under the name
  int32_t operationId = 0;
  bool operator==(const SheetMetalCutRow&) const = default;
};

class MRV_EXPORT_CLASS SheetMetalBaseline : public SheetMetalBaselineInterface {
 public:
  // An empty baseline, to be read at once.
  SheetMetalBaseline();
  // The snapshot of the body; with none, an empty baseline of body type -1.
  explicit SheetMetalBaseline(SheetMetalBodyInterface* body);
  ~SheetMetalBaseline() override;
  SheetMetalBaseline(const SheetMetalBaseline&) = delete;
  SheetMetalBaseline& operator=(const SheetMetalBaseline&) = delete;

  // The installed maker of the body's set-baseline.
  static std::unique_ptr<SheetMetalBaselineInterface> Make(SheetMetalBodyInterface& body);

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  // A field the stream cannot give, a count beyond the bytes left or the cap, or picture bytes that are
  // not a picture end the read with mvuStreamReader::mvuReadError.
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // Pictures: the screenshot is the folded view, the preview screenshot the flattened view.
  void SetScreenshot(Gdiplus::Bitmap* picture) override;
  Gdiplus::Bitmap* GetScreenshot() override { return m_folded.get(); }
  void SetPreviewScreenshot(Gdiplus::Bitmap* picture) override;
  Gdiplus::Bitmap* GetPreviewScreenshot() override { return m_flattened.get(); }
  Gdiplus::Bitmap* GetFoldedPicture() override { return m_folded.get(); }
  Gdiplus::Bitmap* GetFlattenedPicture() override { return m_flattened.get(); }
  Gdiplus::Bitmap* GetNestingPicture() override { return m_nesting.get(); }
  void SetPictures(Gdiplus::Bitmap* folded, Gdiplus::Bitmap* flattened, Gdiplus::Bitmap* nesting) override;
  int32_t GetNestingMethod() override { return stockType; }

  double GetTotalCost() override { return totalCost; }
  double GetMaterialCost() override { return materialCost; }
  double GetManufacturingCost() override { return manufacturingCost; }
  double GetMarkUpCost() override { return markUpCost; }
  double GetShopRate() override { return 0.0; }
  double GetMaterialPrice() override { return materialData.GetMaterialCost(); }
  int32_t GetTotalQuantity() override { return totalQuantity; }
  int32_t GetLotSize() override { return lotSize; }

  double GetAuxiliaryRate() const { return 0.0; }
  bool IsShopRateApplied() const { return false; }
  double GetAuxiliaryValue() const { return -1.0; }
  int32_t GetCostingKind() const { return 0; }
  double GetWeight() const { return weight; }
  bool IsMarkUpApplied() const { return markUpApplied; }
  int32_t GetBodyType() const { return bodyType; }
  CString GetTemplateName() const { return templatePath; }
  int32_t GetUnitSystem() const { return unitsCode; }
  bool IsProtectedCopy() const { return protectedCopy; }
  bool IsDetailedCostingShown() const { return detailedCostingShown; }
  int32_t GetTemplateDocType() const { return templateDocType; }
  double GetPrimaryModelArea() const { return primaryModelArea; }
  double GetSecondaryModelArea() const { return secondaryModelArea; }
  const MaterialData& GetMaterialData() const { return materialData; }
  const SurfaceAreaData& GetSurfaceAreaData() const { return surfaceAreaData; }
  // Stock type (-1 none), sheet width and length.
  int32_t GetStockInfo(double& width, double& length) const;
  void GetNestingInfo(SheetMetalNestingResult& nesting) const { nesting = nestingInfo; }
  std::shared_ptr<SheetMetalTemplateInterface> GetTemplate() const { return costingTemplate; }
  // The template's cost of the stock sheet of the baseline's material and thickness; 0 without template.
  double GetSheetMaterialCost() const;
  // 0 for an operation without rate.
  double GetOperationRate(int32_t operationId) const;
  // The engine's unit system takes the baseline's decimal separator, then its units and currency.
  void ApplyUnitSettings() const;

  // The figures, public for the reports' tables.
  int32_t totalQuantity = 0;
  int32_t lotSize = 0;
  double totalCost = 0.0;
  double materialCost = 0.0;
  double manufacturingCost = 0.0;
  double markUpCost = 0.0;
  double weight = 0.0;
  double primaryModelArea = 0.0;
  double secondaryModelArea = 0.0;
  bool markUpApplied = false;
  bool protectedCopy = false;
  bool detailedCostingShown = true;
  CString templatePath;
  CString currencyCode;
  int32_t unitsCode = -1;
  int32_t bodyType = -1;
  int32_t decimalDelimiter = 0;
  int32_t templateDocType = 0;
  std::shared_ptr<SheetMetalTemplateInterface> costingTemplate;
  MaterialData materialData;
  SurfaceAreaData surfaceAreaData;
  int32_t stockType = -1;
  double sheetWidth = 0.0;
  double sheetLength = 0.0;
  SheetMetalNestingResult nestingInfo;
  SheetMetalSetupCostMap setupCosts;
  SheetMetalSetupCostMap reservedCosts;
  SheetMetalCountedCostMap cuts;
  SheetMetalCountedCostMap bendsAndHems;
  SheetMetalCountedCostMap punches;
  SheetMetalCostEntryMap customOperations;
  std::vector<CString> noCostNames;
  std::vector<SheetMetalCutRow> cutRows;
  std::map<int32_t, double> operationRates;

 private:
  void ClearCostMaps();
  void TakeTemplateValues();
  void TakeCutRows(SheetMetalBodyInterface& body);
  void TakeOperationRates(SheetMetalBodyInterface& body);

  std::unique_ptr<Gdiplus::Bitmap> m_folded;
  std::unique_ptr<Gdiplus::Bitmap> m_flattened;
  std::unique_ptr<Gdiplus::Bitmap> m_nesting;
};

}  // namespace Weldment
