// The plastic material page of a machining template: its set-up, the stock grid's mold styles and runner.
#include "PlasticMaterialTab.h"
#include "MachiningPageMaker.h"

#include <optional>
#include <vector>

#include "TemplateErrorException.h"
#include "base/WideCrt.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteNumberText.h"
#include "grid/mteStoredNumberText.h"
#include "materials/mteStockDataDlg.h"
#include "mteMaterialWorkbookTransfer.h"
#include "mvcMessageBox.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"
#include "process/mteProcessNumberTexts.h"
#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"
#include "ui/res/DialogLayout.h"
#include "mteEventBinding.h"

namespace Weldment::Machining {

namespace plasticpage {
// No value for a text that is no number: such a cell never replaces a stored value.
std::optional<double> PlasticCellNumber(const CString& text) {
  // Comma and dot both count as the decimal mark here, whatever the page's separator is. There is
  // no support for grouping: "1,234.5" becomes "1.234.5", of which only "1.234" is read, so it
  // gives no value.
  CString point = mvuTrimmed(text);
  point.Replace(u",", u".");
  double value = 0.0;
  int used = 0;
  // %n does not count towards swscanf's result, so 1 means that the number was read. Comparing its
  // count with the length refuses trailing text such as "12 mm", and an empty text fails the first
  // test.
  if (swscanf(point.GetString(), u"%lf%n", &value, &used) != 1 || used != point.GetLength()) return std::nullopt;
  return value;
}
}  // namespace plasticpage

IMPLEMENT_DYNAMIC(PlasticMaterialTab, MoldMaterialTab)

namespace plasticpage {
constexpr mteMoldKind kPlasticKind{true, PlasticMaterialTab::kPlasticBodyKind, mteAttPlasticMaterialUI,
                                   mteAttPlasticUserNameId, mteMaterialPageKind::Plastic,
                                   PlasticMaterialTab::kDialogId, PlasticMaterialTab::kGridId};
}  // namespace plasticpage

template struct MachiningPageMaker<PlasticMaterialTab>;

// Bases are built before members, so m_plasticGrid does not exist yet when its reference goes to
// the base. The base constructor may bind it but must not call into it.
PlasticMaterialTab::PlasticMaterialTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                                       HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : MoldMaterialTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources, m_plasticGrid,
                      plasticpage::kPlasticKind),
      m_plasticGrid(hLanguageResources, hLibraryResources) {
  // The page owns this transfer for its whole life, while m_pTransfer only points to the one in
  // use; SetListTransfer can redirect it without destroying this one.
  m_pOwnTransfer = std::make_unique<mteMaterialWorkbookTransfer<PlasticMaterialTab>>();
  m_pTransfer = m_pOwnTransfer.get();
}

// This cannot be left to the base destructor: by then m_plasticGrid is destroyed and the call to
// SubscribeStock no longer reaches this class.
PlasticMaterialTab::~PlasticMaterialTab() { UnsubscribeAll(); }

// The pointer is borrowed from the panel. It stays null when the plastic grid has no window, and
// the methods that work on the stock grid then return at once.
void PlasticMaterialTab::TakeStockGrid(mteStockDataDlg& panel) {
  if (panel.GetPlasticGrid().m_hWnd) m_pStockGrid = &panel.GetPlasticGrid();
}

void PlasticMaterialTab::SubscribeStock(bool on) {
  if (!m_pStockGrid) return;
  // An edit passes through two of these events: ValidateCell checks and formats the single cell,
  // then RowChanged stores the whole row in the template.
  mteBindEvent(on, m_pStockGrid->ValidateCell, this, &PlasticMaterialTab::OnStockValueEntered);
  mteBindEvent(on, m_pStockGrid->RowChanged, this, &PlasticMaterialTab::OnStockDataEdited);
  mteBindEvent(on, m_pStockGrid->DefaultChosen, this, &PlasticMaterialTab::OnDefaultRunnerClicked);
  mteBindEvent(on, m_pStockGrid->UndoRequested, static_cast<MoldMaterialTab*>(this), &MoldMaterialTab::OnUndo);
}

mteGridBase* PlasticMaterialTab::StockGrid() const { return m_pStockGrid; }

void PlasticMaterialTab::ScanRowAttributes() {
  int found = 0;
  for (ROWCOL row = 1; row <= m_plasticGrid.GetRowCount() && !found; ++row) {
    CGXStyle style;
    if (m_plasticGrid.GetStyleRowCol(row, 0, style) &&
        mteFindAttribute<mtePlasticUIUserAtt>(style, mteAttPlasticMaterialUI))
      found = 1;
  }
  // The flag is set before the event, so a listener that asks the page sees the new state. The
  // event is raised even when the flag did not change.
  SetModified(found);
  StateChanged();
}

void PlasticMaterialTab::FillStockGrid() {
  if (!m_pStockGrid || !m_pTemplate) return;
  std::vector<mvmPlasticStockData> rows;
  if (auto reader = m_pTemplate->GetPlasticStockData())
    while (auto data = reader->GetNext()) rows.push_back(*data);
  // Cuts the grid back to the rows above the first data row before filling it. Row n then shows
  // the n-th mold style of the template, which OnStockDataEdited and RestoreStockDataCell rely on
  // when they take rows[row - 1].
  m_pStockGrid->SetRowCount(m_pStockGrid->GetFirstDataRow() - 1);
  ROWCOL row = 1;
  for (const mvmPlasticStockData& data : rows)
    m_pStockGrid->SetRow(row++, data.mold_style, data.mold_cost, data.scrap_rate, data.wall_thickness);
  // SetRow marks row 1; the stored default runner moves the mark. Another stored value keeps row 1 marked.
  const int32_t runner = m_pTemplate->GetPlasticDefaultRunnerId();
  // Both radio cells are written so that row 1 gives up the mark when row 2 takes it. With fewer
  // than two mold styles there is no second row, and the mark stays where SetRow put it.
  if ((runner == 1 || runner == 2) && rows.size() >= 2) {
    m_pStockGrid->SetRadioCell(1, 1, runner == 1 ? u" " : u"");
    m_pStockGrid->SetRadioCell(2, 1, runner == 2 ? u" " : u"");
  }
}

void PlasticMaterialTab::OnStockDataEdited(ROWCOL row) {
  if (!m_pStockGrid || !m_pTemplate) return;
  // When the guarded write answers false, the grid is filled again from the template, so it does
  // not go on showing values that were not stored.
  if (!RunGuarded(row, [&] {
        std::vector<mvmPlasticStockData> rows;
        if (auto reader = m_pTemplate->GetPlasticStockData())
          while (auto data = reader->GetNext()) rows.push_back(*data);
        // Row 0 has to be refused before the subtraction below, and a row past the list has no
        // mold style to store.
        if (row == 0 || row > rows.size()) return;
        // The mold style of the row, found by its place in the template's order the grid was filled in.
        mvmPlasticStockData data = rows[row - 1];
        // A cell still showing its stored value, rounded to the column's decimals, keeps the stored value.
        auto read = [&](ROWCOL column, int decimals, double& field) {
          const CString text = m_pStockGrid->GetValueRowCol(row, column);
          // Without this test an edit of one column would also round the other two: a stored
          // 0.123456 shown with 4 decimals would come back as 0.1235.
          if (text == mteStoredNumberText(field, GetDecimalSeparator(), decimals)) return;
          if (const std::optional<double> value = plasticpage::PlasticCellNumber(text)) field = *value;
        };
        // The decimals must agree with StockDecimals, which formats the cells. Otherwise an
        // untouched cell would differ from its expected text and be stored rounded.
        read(3, 4, data.mold_cost);
        read(4, 1, data.scrap_rate);
        read(5, 4, data.wall_thickness);
        m_pTemplate->SetPlasticStockData(data);
        // Comes after the write, so one undo step covers all three values, and an exception from
        // the write leaves no step behind.
        m_pTemplate->PushUndoPoint();
      }))
    FillStockGrid();
}

void PlasticMaterialTab::OnStockValueEntered(ROWCOL row, ROWCOL column) {
  if (!m_pStockGrid || column < 3 || column > 5) return;
  const CString live = mvuTrimmed(m_pStockGrid->GetCellText(row, column));
  BOOL shown = FALSE;
  if (live.IsEmpty() || !mteNumberText(live, GetDecimalSeparator()).IsValidNumber()) {
    m_pStockGrid->EndEditWithMessage(FALSE, &shown, 0);
    m_pStockGrid->SetCellAccepted(FALSE);
    if (IsActive()) mvcShowWarning(GetBridgeResourceHandle(), LoadText(kTextStockNotANumber), this, false);
    RestoreStockDataCell(row, column);
    return;
  }
  // Only the cell is rewritten and its row marked as edited; the template is not touched until
  // OnStockDataEdited runs for the row.
  m_pStockGrid->SetNumberCell(row, column, live, StockDecimals(column));
  m_pStockGrid->SetEditedRow(row);
  m_pStockGrid->SetCellAccepted(TRUE);
}

void PlasticMaterialTab::RestoreStockDataCell(ROWCOL row, ROWCOL column) {
  if (!m_pStockGrid || !m_pTemplate || column < 3 || column > 5) return;
  RunGuarded(row, [&] {
    std::vector<mvmPlasticStockData> rows;
    if (auto reader = m_pTemplate->GetPlasticStockData())
      while (auto data = reader->GetNext()) rows.push_back(*data);
    if (row == 0 || row > rows.size()) return;
    const mvmPlasticStockData& data = rows[row - 1];
    const double values[] = {data.mold_cost, data.scrap_rate, data.wall_thickness};
    // The column check at the top keeps this index within 0 to 2: column 4 takes values[1], the
    // scrap rate, and shows it with 1 decimal.
    m_pStockGrid->SetNumberCell(row, column, FormatDoubleFixed9(values[column - 3]), StockDecimals(column));
  });
}

void PlasticMaterialTab::OnDefaultRunnerClicked(ROWCOL row) {
  if (!m_pTemplate) return;
  RunGuarded(row, [&] {
    // The row number doubles as the stored runner id, which FillStockGrid reads back to place the
    // mark.
    m_pTemplate->SetPlasticDefaultRunnerId(RunnerOfRow(row));
    m_pTemplate->PushUndoPoint();
  });
}

}  // namespace Weldment::Machining
