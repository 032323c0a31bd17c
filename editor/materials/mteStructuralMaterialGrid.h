// The main grid of the structural member page: one bar stock per row (class, material, user name,
// standard, profile, size, structural stock type, unit length, cost and the unit the cost is counted in)
// under six filters. A member of the casting grid's family with four more combo cells. It pastes single
// values only: a multi-cell block is not offered (the grid has no block writer, and a paste that was
// offered and then wrote nothing looked like a success).
#pragma once

#include "mteMaterialFamilyGrid.h"

namespace Weldment {

constexpr WORD kStockTypeCmbId = 137;
constexpr WORD kStandardCmbId = 190;
constexpr WORD kProfileCmbId = 191;
constexpr WORD kProfileSizeCmbId = 192;
constexpr UINT kTextStandardHeader = 32946;
constexpr UINT kTextProfileHeader = 32947;
constexpr UINT kTextSizeHeader = 32948;
constexpr UINT kTextUnitLengthHeader = 32949;
constexpr UINT kTextCostUnitHeader = 4357;
// The stock type whose bars have no unit length.
constexpr UINT kTextStockTypeWithoutLength = 32941;

class mteStructuralMaterialGrid : public mteMaterialFamilyGrid {
 public:
  mteStructuralMaterialGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~mteStructuralMaterialGrid() override;

  // The list of the stock type, standard, profile or size combo is about to open.
  ComboEvent StockTypeComboChanged;
  ComboEvent StandardComboChanged;
  ComboEvent ProfileComboChanged;
  ComboEvent SizeComboChanged;

  void SetupGrid() override;
  void ResetContents() override;
  void AppendEntryRow() override;
  void ResetEntryRow() override;
  // 0x80 class, 0x40 material, 0x20 stock type, 0x10 standard, 0x08 profile, 0x04 size.
  void ResetEntryRowForFilters(int bits) override;
  void SetNumberCellColored(ROWCOL row, ROWCOL column, const CString& text, int decimals, COLORREF color) override;

  using mteGridBase::SetControlCell;
  // A combo cell with the text, black on 0xF0F0F0.
  void SetComboCell(ROWCOL row, ROWCOL column, WORD control, const CString& text);
  // A combo cell keeping its text, black on 0xF0F0F0.
  void SetControlCell(ROWCOL row, ROWCOL column, WORD control);
  // Black text again: bit 0x02 column 1, 0x04 column 2, 0x20 column 4, 0x40 column 5, 0x10 column 6,
  // 0x08 column 7.
  void ResetCellTextColors(int bits, ROWCOL row);

  mteGridCmb* GetStockTypeCombo() const { return m_pStockTypeCombo; }
  mteGridCmb* GetStandardCombo() const { return m_pStandardCombo; }
  mteGridCmb* GetProfileCombo() const { return m_pProfileCombo; }
  mteGridCmb* GetSizeCombo() const { return m_pSizeCombo; }

 protected:
  CGXAbstractUserAttribute* CreateUserNameIdAtt(int32_t id) const override;
  void WriteNumberHeaders() override;
  BOOL AcceptsBlocks() const override { return FALSE; }
  void ApplyFilterChoice(int kind, const CString& text) override;
  COLORREF GetRestoredInterior(ROWCOL column) const override;

 private:
  mteGridCmb* CreateCombo(WORD id, ComboEvent& gridEvent, std::unique_ptr<ComboEvent>& copy);
  // The three bar combos by column 4, 5, 6.
  mteGridCmb* BarCombo(ROWCOL column) const;

  mteGridCmb* m_pStockTypeCombo = nullptr;
  mteGridCmb* m_pStandardCombo = nullptr;
  mteGridCmb* m_pProfileCombo = nullptr;
  mteGridCmb* m_pSizeCombo = nullptr;
  std::unique_ptr<ComboEvent> m_stockTypeCopy, m_standardCopy, m_profileCopy, m_sizeCopy;
};

}  // namespace Weldment
