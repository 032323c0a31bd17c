// The plastic material page of a machining template: its set-up, the stock grid's mold styles and runner.
#include "PlasticMaterialTab.h"

#include <vector>

#include "TemplateErrorException.h"
#include "base/WideCrt.h"
#include "materials/mteStockDataDlg.h"
#include "mvuDecimalText.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"
#include "process/mteProcessNumberTexts.h"
#include "ui/WinUser.h"
#include "ui/mfc/MessageMap.h"
#include "ui/res/DialogLayout.h"

namespace Weldment::Machining {

namespace plasticpage {
double PlasticCellNumber(const CString& text) {
  CString point = text;
  point.Replace(u",", u".");
  double value = 0.0;
  if (swscanf(point.GetString(), u"%lf", &value) != 1) return 0.0;
  return value;
}
}  // namespace plasticpage

IMPLEMENT_DYNAMIC(PlasticMaterialTab, mteMachiningTab)

BEGIN_MESSAGE_MAP(PlasticMaterialTab, mteMachiningTab)
ON_WM_DESTROY()
END_MESSAGE_MAP()

PlasticMaterialTab::PlasticMaterialTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                                       HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteMachiningTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_grid(hLanguageResources, hLibraryResources) {}

PlasticMaterialTab::~PlasticMaterialTab() {
  SubscribeRemovable(false);
  m_grid.MaterialFilterApplied -= std::make_pair(this, &PlasticMaterialTab::OnMaterialFilterApplied);
}

std::optional<mrv::res::DialogLayout> PlasticMaterialTab::LoadLayout() const {
  return LayoutOrGridItems({kGridId}, 400, 300, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
}

void PlasticMaterialTab::SubscribeRemovable(bool on) {
  if (on == m_subscribed) return;
  auto bind = [on](auto& event, auto handler) {
    if (on) event += handler;
    else event -= handler;
  };
  bind(m_grid.UndoRequested, std::make_pair(this, &PlasticMaterialTab::OnUndo));
  bind(m_grid.EntryRowAdded, std::make_pair(this, &PlasticMaterialTab::ApplyFilters));
  bind(m_grid.ValidateCell, std::make_pair(this, &PlasticMaterialTab::OnCellValueEntered));
  bind(m_grid.RowsDeleted, std::make_pair(this, &PlasticMaterialTab::OnRowsDeleted));
  bind(m_grid.RowRemoving, std::make_pair(this, &PlasticMaterialTab::OnRowDeleting));
  bind(m_grid.EndEditing, std::make_pair(this, &PlasticMaterialTab::OnCellFinished));
  bind(m_filterBar.FilterChanged, std::make_pair(this, &PlasticMaterialTab::OnFilterChanged));
  if (m_pStockGrid) {
    bind(m_pStockGrid->ValidateCell, std::make_pair(this, &PlasticMaterialTab::OnStockValueEntered));
    bind(m_pStockGrid->RowChanged, std::make_pair(this, &PlasticMaterialTab::OnStockDataEdited));
    bind(m_pStockGrid->DefaultChosen, std::make_pair(this, &PlasticMaterialTab::OnDefaultRunnerClicked));
    bind(m_pStockGrid->UndoRequested, std::make_pair(this, &PlasticMaterialTab::OnUndo));
  }
  m_subscribed = on;
}

BOOL PlasticMaterialTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  m_pStockPanel = std::make_unique<mteStockDataDlg>(this, m_hLanguageResources, m_hLibraryResources, m_pTemplate,
                                                    mteStockDataDlg::Plastic);
  if (m_pStockPanel->CreatePanel(this)) {
    m_pStockPanel->ShowWindow(SW_SHOW);
    m_pStockPanel->AttachGrid();
    if (m_pStockPanel->GetPlasticGrid().m_hWnd) m_pStockGrid = &m_pStockPanel->GetPlasticGrid();
  }
  m_pPanel = std::make_unique<mteExportOrUpdateMaterialNewDlg>(this, m_hLanguageResources, m_pTemplate, kStripMode);
  if (m_pPanel->CreateStrip(this)) m_pPanel->ShowWindow(SW_SHOW);
  m_pPanel->FirstButtonClicked += std::make_pair(this, &PlasticMaterialTab::OnExportMaterials);
  m_pPanel->SecondButtonClicked += std::make_pair(this, &PlasticMaterialTab::OnImportMaterials);
  if (m_grid.SubclassDlgItem(kGridId, this)) {
    m_grid.Initialize();
    m_grid.MaterialFilterApplied += std::make_pair(this, &PlasticMaterialTab::OnMaterialFilterApplied);
    m_grid.ApplyGridSettings();
    m_grid.SetupGrid();
    m_grid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_grids.push_back(&m_grid);
  }
  m_filterBar.SetGrid(&m_grid);
  m_filterBar.SetContext(m_pTemplate, m_hLanguageResources);
  if (m_filterBar.Create(this)) m_filterBar.ShowWindow(SW_SHOW);
  CreateFilterCombos();
  ModifyStyle(0, WS_CLIPCHILDREN);
  SubscribeRemovable(true);
  return TRUE;
}

void PlasticMaterialTab::OnDestroy() {
  SubscribeRemovable(false);
  mteMachiningTab::OnDestroy();
}

void PlasticMaterialTab::FillGrids() {
  if (m_grid.m_hWnd) RunGuarded(0, [this] { LoadRows(); });
}

void PlasticMaterialTab::FillStockGrid() {
  if (!m_pStockGrid || !m_pTemplate) return;
  std::vector<mvmPlasticStockData> rows;
  if (auto reader = m_pTemplate->GetPlasticStockData())
    while (auto data = reader->GetNext()) rows.push_back(*data);
  m_pStockGrid->SetRowCount(m_pStockGrid->GetFirstDataRow() - 1);
  ROWCOL row = 1;
  for (const mvmPlasticStockData& data : rows)
    m_pStockGrid->SetRow(row++, data.mold_style, data.mold_cost, data.scrap_rate, data.wall_thickness);
}

void PlasticMaterialTab::OnStockDataEdited(ROWCOL row) {
  if (!m_pStockGrid || !m_pTemplate) return;
  if (!RunGuarded(row, [&] {
        std::vector<mvmPlasticStockData> rows;
        if (auto reader = m_pTemplate->GetPlasticStockData())
          while (auto data = reader->GetNext()) rows.push_back(*data);
        if (row == 0 || row > rows.size()) return;
        // The mold style of the row, found by its place in the template's order the grid was filled in.
        mvmPlasticStockData data = rows[row - 1];
        // A cell still showing its stored value, rounded to the column's decimals, keeps the stored value.
        auto read = [&](ROWCOL column, int decimals, double& field) {
          const CString text = m_pStockGrid->GetValueRowCol(row, column);
          if (text != mvuDecimalText::Display(FormatDoubleFixed9(field), GetDecimalSeparator(), decimals))
            field = plasticpage::PlasticCellNumber(text);
        };
        read(3, 4, data.mold_cost);
        read(4, 1, data.scrap_rate);
        read(5, 4, data.wall_thickness);
        m_pTemplate->SetPlasticStockData(data);
        m_pTemplate->PushUndoPoint();
      }))
    FillStockGrid();
}

void PlasticMaterialTab::OnDefaultRunnerClicked(ROWCOL row) {
  if (!m_pTemplate) return;
  RunGuarded(row, [&] {
    m_pTemplate->SetPlasticDefaultRunnerId(RunnerOfRow(row));
    m_pTemplate->PushUndoPoint();
  });
}

void PlasticMaterialTab::OnUndo() {
  if (!m_pTemplate) return;
  RunGuarded(0, [this] {
    if (m_pTemplate->GetUndoCount() <= 0) return;
    m_pTemplate->Undo(nullptr);
    LoadRows();
    FillStockGrid();
  });
}

}  // namespace Weldment::Machining
