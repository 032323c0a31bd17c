// The casting material page of a machining template.
#include "CastingMaterialTab.h"
#include "MachiningPageMaker.h"

#include "TemplateErrorException.h"
#include "base/WideCrt.h"
#include "controls/mteEditorServices.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteNumberText.h"
#include "grid/mteStoredNumberText.h"
#include "materials/mteStockDataDlg.h"
#include "mvcMessageBox.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "process/mteProcessNumberTexts.h"
#include "mteEventBinding.h"

namespace Weldment::Machining {

namespace castingpage {
// A cell number read with the page's separator ("," read as the point).
double CastingStockNumber(const CString& text) {
  CString point = text;
  point.Replace(u",", u".");
  double value = 0.0;
  // Text that does not start with a number gives 0; characters after a leading number are ignored.
  if (swscanf(point.GetString(), u"%lf", &value) != 1) return 0.0;
  return value;
}

// The constructor hands this to MoldMaterialTab as the description of the casting page. The values
// are positional and must follow the order of mteMoldKind's fields.
constexpr mteMoldKind kCastingKind{false, CastingMaterialTab::kCastingBodyKind, mteAttCastingMaterialUI,
                                   mteAttCastingUserNameId, mteMaterialPageKind::Casting,
                                   CastingMaterialTab::kDialogId, CastingMaterialTab::kGridId};
}  // namespace castingpage

IMPLEMENT_DYNAMIC(CastingMaterialTab, MoldMaterialTab)

template struct MachiningPageMaker<CastingMaterialTab>;

// The base is constructed before m_castingGrid, whatever the order written here. MoldMaterialTab's
// constructor may therefore keep the reference to the grid but must not use the grid yet.
CastingMaterialTab::CastingMaterialTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                                       HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : MoldMaterialTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources, m_castingGrid,
                      castingpage::kCastingKind),
      m_castingGrid(hLanguageResources, hLibraryResources) {}

// Done here while the grid member and this class's overrides still exist; in the base destructor
// virtual calls would no longer reach them.
CastingMaterialTab::~CastingMaterialTab() { UnsubscribeAll(); }

void CastingMaterialTab::TakeStockGrid(mteStockDataDlg& panel) {
  // A grid without a window is not taken over, and the stock methods below return early while the
  // pointer is null.
  if (panel.GetCastingGrid().m_hWnd) m_pStockGrid = &panel.GetCastingGrid();
}

void CastingMaterialTab::SubscribeStock(bool on) {
  if (!m_pStockGrid) return;
  mteBindEvent(on, m_pStockGrid->ValidateCell, this, &CastingMaterialTab::OnStockValueEntered);
  mteBindEvent(on, m_pStockGrid->RowChanged, this, &CastingMaterialTab::OnStockRowChanged);
  // The undo handler is a member of the base, so the object is passed as the base type. Binding
  // and unbinding share these lines and so name the same handlers.
  mteBindEvent(on, m_pStockGrid->UndoRequested, static_cast<MoldMaterialTab*>(this), &MoldMaterialTab::OnUndo);
}

mteGridBase* CastingMaterialTab::StockGrid() const { return m_pStockGrid; }

void CastingMaterialTab::FillStockGrid() {
  if (!m_pStockGrid || !m_pTemplate) return;
  std::vector<mvmCastingStockData> rows;
  if (auto reader = m_pTemplate->GetCastingStockData())
    while (auto data = reader->GetNext()) rows.push_back(*data);
  // Cutting the count to just before the first data row drops the old rows before SetRow fills in
  // new ones.
  m_pStockGrid->SetRowCount(m_pStockGrid->GetFirstDataRow() - 1);
  ROWCOL row = 1;
  for (const mvmCastingStockData& data : rows) m_pStockGrid->SetRow(row++, data.mold_cost, data.scrap_rate, data.wall_thickness);
}

void CastingMaterialTab::OnStockValueEntered(ROWCOL row, ROWCOL column) {
  // Columns 1 to 3 are mold cost, scrap rate and wall thickness. The same order is used in
  // FillStockGrid, RestoreStockValue and OnStockRowChanged, so a change has to reach all of them.
  if (!m_pStockGrid || column < 1 || column > 3) return;
  const CString live = mvuTrimmed(m_pStockGrid->GetCellText(row, column));
  BOOL shown = FALSE;
  // IsValidNumber passes an empty text, hence the separate test. It also refuses a minus sign, so
  // negative values end here.
  if (!mteNumberText(live, GetDecimalSeparator()).IsValidNumber() || live.IsEmpty()) {
    // The edit is ended and the cell refused before the warning appears; the stored value returns
    // once it has been shown.
    m_pStockGrid->EndEditWithMessage(FALSE, &shown, 0);
    m_pStockGrid->SetCellAccepted(FALSE);
    mvcShowWarning(GetBridgeResourceHandle(), LoadText(kTextStockNotANumber), this, false);
    RestoreStockValue(row, column);
    return;
  }
  m_pStockGrid->SetNumberCell(row, column, live, StockDecimals(column));
  m_pStockGrid->SetEditedRow(row);
  m_pStockGrid->SetCellAccepted(TRUE);
}

void CastingMaterialTab::RestoreStockValue(ROWCOL row, ROWCOL column) {
  if (!m_pStockGrid || !m_pTemplate) return;
  RunGuarded(0, [&] {
    auto reader = m_pTemplate->GetCastingStockData();
    // Only the first stock record is used, as in OnStockRowChanged. With none stored, the cell is
    // left as it is.
    auto data = reader ? reader->GetNext() : nullptr;
    if (!data) return;
    const double values[] = {data->mold_cost, data->scrap_rate, data->wall_thickness};
    m_pStockGrid->SetNumberCell(row, column, FormatDoubleFixed9(values[column - 1]), StockDecimals(column));
  });
}

void CastingMaterialTab::OnStockRowChanged(ROWCOL row) {
  if (!m_pStockGrid || !m_pTemplate) return;
  // A failed store is reported and the grid shows what the template holds.
  if (!RunGuarded(row, [&] {
        // Starting from the stored record keeps whatever the three columns do not cover.
        mvmCastingStockData data;
        if (auto reader = m_pTemplate->GetCastingStockData())
          if (auto stored = reader->GetNext()) data = *stored;
        // A cell still showing its stored value, rounded to the column's decimals, keeps the stored value.
        auto read = [&](ROWCOL column, double& field) {
          const CString text = m_pStockGrid->GetValueRowCol(row, column);
          // With two decimals, a stored 12.3456 shows as 12.35. Left alone, the texts are equal
          // and 12.3456 stays; typing 12.4 stores 12.4. Without the comparison, editing one cell
          // would round the other two.
          if (text != StockCellText(field, column)) field = castingpage::CastingStockNumber(text);
        };
        read(1, data.mold_cost);
        read(2, data.scrap_rate);
        read(3, data.wall_thickness);
        m_pTemplate->SetCastingStockData(data);
        // The undo point follows the store, so a store that throws leaves none behind.
        m_pTemplate->PushUndoPoint();
      }))
    FillStockGrid();
}

CString CastingMaterialTab::StockCellText(double value, ROWCOL column) const {
  // OnStockRowChanged compares this with the cell's text, so it must match the grid's formatting
  // character for character; any difference would make untouched cells count as edited.
  return mteStoredNumberText(value, GetDecimalSeparator(), StockDecimals(column));
}

}  // namespace Weldment::Machining
