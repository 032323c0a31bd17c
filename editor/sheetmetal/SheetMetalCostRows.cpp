// The cost-row helpers of the cut and bend pages.
#include "SheetMetalCostRows.h"

#include <algorithm>
#include <cstdlib>

#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "grid/CGXFont.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "grid/mteGridBase.h"
#include "grid/mteNumberText.h"
#include "mvuDecimalText.h"
#include "pages/mtePageTexts.h"
#include "mvuTextHelpers.h"
#include "sheetmetal/mteSheetMetalCostMainGrid.h"

namespace Weldment::SheetMetal {

namespace {

// Column 0 of a row holds its key, so the lookup reads that cell's style. Both callers own the
// style and keep it in scope while they read through the returned pointer. Row 0 and rows past the
// last give null.
const mteCostingOperationCostKeyAtt* StoredKeyAttribute(const mteGridBase& grid, ROWCOL row, CGXStyle& style) {
  if (row == 0 || row > grid.GetRowCount()) return nullptr;
  if (!grid.GetStyleRowCol(row, 0, style)) return nullptr;
  return mteFindAttribute<mteCostingOperationCostKeyAtt>(style, mteAttCostingOperationCostKey);
}

template <size_t I>
CString CostRowsCommonText(const std::vector<OperationCostRow>& rows, const CString& multiple, bool& same) {
  same = std::all_of(rows.begin(), rows.end(), [&](const OperationCostRow& r) { return std::get<I>(r) == std::get<I>(rows.front()); });
  return same ? std::get<I>(rows.front()) : multiple;
}

}  // namespace

void SetCellCostKeyAttribute(CWnd* page, ROWCOL row, ROWCOL column, WORD attributeId, CGXGridCore* grid,
                             const mvcOperationCostKey& key, int32_t classId) {
  SetCellOperationCostKey(page, row, column, attributeId, grid, key, classId);
}

std::optional<mvcOperationCostKey> CostRowStoredKey(const mteGridBase& grid, ROWCOL row) {
  CGXStyle style;
  const auto* key = StoredKeyAttribute(grid, row, style);
  if (!key) return std::nullopt;
  return key->GetKey();
}

int32_t CostRowStoredClassId(const mteGridBase& grid, ROWCOL row) {
  CGXStyle style;
  const auto* key = StoredKeyAttribute(grid, row, style);
  return key ? key->GetIdentifier() : 0;
}

// Separates a cell without an id from one whose stored id is 0, which the plain number from
// CostCellId cannot show.
bool CostCellHasId(const mteGridBase& grid, ROWCOL row, ROWCOL col) {
  int id = 0;
  return grid.GetCellDBId(row, col, id) != FALSE;
}

int32_t CostCellId(const mteGridBase& grid, ROWCOL row, ROWCOL col) {
  int id = 0;
  grid.GetCellDBId(row, col, id);
  return id;
}

void ClearCostCellId(mteGridBase& grid, ROWCOL row, ROWCOL col) {
  CGXStyle clear;
  // Only the id attribute is set in this style, so the override leaves the cell's text, font and
  // colours as they are.
  clear.SetUserAttributePtr(mteAttGridIdDB, nullptr);
  grid.StoreStyleRowCol(row, col, &clear, gxOverride);
}

void StartKeyChoiceList(mteGridCmb* pCombo) {
  pCombo->ResetContent();
  pCombo->InsertString(0, pCombo->GetKeyText());
  pCombo->SetItemData(0, 0);
}

bool TakeKeyChoice(mteGridBase& grid, mteGridCmb* pCombo, ROWCOL row, ROWCOL col) {
  const int selected = pCombo->GetCurSel();
  if (selected < 0) return false;
  CString text;
  pCombo->GetLBText(selected, text);
  if (text.CompareNoCase(pCombo->GetKeyText()) == 0) return false;
  // Text and item data are read before the hint is deleted below, because the deletion shifts the
  // list: with the hint at 0, a choice at index 2 moves to index 1.
  const int id = static_cast<int>(pCombo->GetItemData(selected));
  grid.SetValueRange(CGXRange(row, col), text);
  grid.SetCellDBId(row, col, mteAttGridIdDB, id);
  // The cell gets upright black text, so a chosen value does not keep an italic or coloured look
  // the cell had before.
  CGXStyle plain;
  plain.SetTextColor(RGB(0, 0, 0)).SetFont(CGXFont().SetItalic(FALSE));
  grid.SetStyleRange(CGXRange(row, col), plain, gxOverride);
  const int placeholder = pCombo->FindStringExact(-1, pCombo->GetKeyText());
  if (placeholder >= 0) pCombo->DeleteString(static_cast<UINT>(placeholder));
  pCombo->SetActive(FALSE);
  pCombo->Refresh();
  return true;
}

int HighlightCostRows(mteGridBase& grid, const std::vector<mvcOperationCostKey>& keys, COLORREF colour) {
  if (keys.empty()) return 0;
  int first = -1;
  // LockUpdate's result is handed back to it after the loop, so a lock the caller already held is
  // not ended here.
  const BOOL locked = grid.LockUpdate(TRUE);
  // The last row is the entry row, hence < and not <=. With 5 rows, rows 1 to 4 are examined.
  for (ROWCOL row = 1; row < grid.GetRowCount(); ++row) {
    const std::optional<mvcOperationCostKey> key = CostRowStoredKey(grid, row);
    if (!key || std::none_of(keys.begin(), keys.end(), [&](const mvcOperationCostKey& k) {
          // Material, thickness and operation ids decide the match; the class id stored beside the
          // key is not compared.
          return k.material_id == key->material_id && k.thickness_id == key->thickness_id &&
                 k.operation_id == key->operation_id;
        }))
      continue;
    CGXStyle style;
    style.SetInterior(colour);
    grid.SetStyleRange(CGXRange(row, 1, row, grid.GetColCount()), style);
    if (first < 0) first = static_cast<int>(row);
  }
  grid.LockUpdate(locked);
  grid.Redraw();
  return first;
}

OperationCostRow SummarizeCostRows(const std::vector<OperationCostRow>& rows, const CString& multiple,
                                   bool clearDifferingIds) {
  OperationCostRow c;
  if (rows.empty()) return c;
  // Starting from a copy of the first row means that fields 6 to 9, which nothing below touches,
  // carry that row's values into the result.
  c = rows.front();
  bool same[4] = {};
  std::get<2>(c) = CostRowsCommonText<2>(rows, multiple, same[0]);
  std::get<3>(c) = CostRowsCommonText<3>(rows, multiple, same[1]);
  std::get<4>(c) = CostRowsCommonText<4>(rows, multiple, same[2]);
  std::get<5>(c) = CostRowsCommonText<5>(rows, multiple, same[3]);
  if (clearDifferingIds) {
    mvcOperationCostKey& key = std::get<0>(c);
    // An id that was set to 0 stays 0, since 0 is all the loop ever assigns. Material ids 5, 7, 5
    // give 0 at the second row, and the third leaves it there.
    for (const OperationCostRow& r : rows) {
      const mvcOperationCostKey& k = std::get<0>(r);
      if (k.material_id != key.material_id) key.material_id = 0;
      if (k.thickness_id != key.thickness_id) key.thickness_id = 0;
      if (k.operation_id != key.operation_id) key.operation_id = 0;
      if (std::get<1>(r) != std::get<1>(c)) std::get<1>(c) = 0;
    }
  }
  std::get<10>(c) = 0;
  return c;
}

std::optional<double> ParseCostText(const CString& text, const CString& separator) {
  const CString trimmed = mvuTrimmed(text);
  if (trimmed.IsEmpty() || !mteNumberText(trimmed, separator).IsValidNumber()) return std::nullopt;
  CString point = trimmed;
  // atof expects a point in the C locale, so with a comma separator "2,5" becomes "2.5" and gives
  // 2.5.
  if (separator == u",") point.Replace(u",", u".");
  return std::atof(point.ToUtf8().c_str());
}

CString FormatCostValue(double value, int decimals, const CString& separator) {
  // Zero and negative values leave here too, so such a cost shows as an empty cell and not as "0".
  if (value <= 1e-8) return CString();
  CString text;
  // Nine decimals keep a value just above the limit visible to Display: 0.00000002 becomes
  // "0.000000020" before it is cut to the wanted decimals.
  text.Format(u"%.9f", value);
  return mvuDecimalText::Display(text, separator, decimals);
}

bool KeyHintChosen(mteGridCmb& combo) {
  const int selected = combo.GetCurSel();
  if (selected < 0) return true;
  CString text;
  combo.GetLBText(selected, text);
  return text.CompareNoCase(combo.GetKeyText()) == 0;
}

bool KeyCellOnHint(mteGridCmb* pCombo, const CString& cellText) {
  CString selected;
  // The list is asked only when the combo has a window and a selection; otherwise the cell text
  // alone decides. A null combo gives an empty hint, and with it false.
  if (pCombo && pCombo->m_hWnd && pCombo->GetCurSel() >= 0) pCombo->GetLBText(pCombo->GetCurSel(), selected);
  const CString key = pCombo ? pCombo->GetKeyText() : CString();
  return !key.IsEmpty() &&
         (cellText.CompareNoCase(key) == 0 || selected.CompareNoCase(key) == 0 || cellText.IsEmpty());
}

void SyncCurrentKeyCell(mteGridBase& grid, ROWCOL row, ROWCOL col) {
  if (!grid.IsCurrentCell(row, col)) return;
  if (CGXControl* control = grid.GetCurrentCellControl()) control->SetCurrentText(grid.GetValueRowCol(row, col));
}

// With no class chosen and no class combo at hand, the list ends up with the "no filter" entry
// alone.
void FillMaterialFilterList(mteFilterCombobox& combo, mteFilterCombobox* classes, int32_t classId,
                            SheetMetalTemplateInterface& sheetTemplate, const CString& noFilterText) {
  combo.ResetContent();
  combo.SetItemData(combo.InsertString(0, noFilterText.GetString()), 0);
  if (classId != 0) {
    mtePageTexts::AppendMaterials(combo,
                                  mtePageTexts::ReadIdNames(sheetTemplate.GetMaterialsWithCostsOfClass(classId)));
  } else if (classes && classes->m_hWnd) {
    // Starts at 1, so entry 0 of the class list adds no materials.
    for (int i = 1; i < classes->GetCount(); ++i)
      mtePageTexts::AppendMaterials(combo, mtePageTexts::ReadIdNames(sheetTemplate.GetMaterialsWithCostsOfClass(
                                               static_cast<int32_t>(classes->GetItemData(i)))));
  }
  if (classes && classes->m_hWnd && classes->GetCurSel() < 0)
    combo.SetCurSel(0);
  else
    combo.SelectRememberedData();
}

}  // namespace Weldment::SheetMetal
