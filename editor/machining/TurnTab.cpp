// The turning page of a machining template.
#include "TurnTab.h"

#include <cmath>

#include "TemplateErrorException.h"
#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "sheetmetal/mteGridComboDropDown.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "shell/mteDashboard.h"

#include "base/WideCrt.h"
#include "com/Stream.h"
#include "ui/WinUser.h"
#include "ui/draw/CDC.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/Paint.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"

namespace Weldment::Machining {

namespace {

// Texts of the page.
constexpr UINT kTurnTextNoFilter = 4078;
constexpr UINT kTurnTextFinishWithoutR = 4121;
constexpr UINT kTurnTextMultipleValues = 33064;
constexpr UINT kTurnTextEmptyNumber = 4109;
constexpr UINT kTurnTextBadNumber = 4162;
constexpr UINT kTurnTextDuplicate = 4284;
constexpr UINT kTurnToolTypeTexts[] = {4078, 4342, 4343, 4344, 4345, 4346, 4347, 4348, 4349, 4350};
constexpr int kTurnTurningMachines = 2;  // GetMachinesOfType: bit index 2, the turning machines
constexpr int kTurnCylinderStock = 3;
constexpr ROWCOL kTurnHColumn = 6;
constexpr ROWCOL kTurnDepthColumn = 9;
// Tool types 8 and 9 are kept in the template but never shown nor offered.
bool IsHiddenTurnToolType(int id) { return id == 8 || id == 9; }
constexpr ROWCOL kTurnFirstNumberColumn = 6;
constexpr ROWCOL kTurnRColumn = 10;
constexpr ROWCOL kTurnCommentsColumn = 11;

// A stored number as the page shows it: "%.9f", then fixed with the decimals and the page's separator.
CString TurnNumberText(double value, const CString& separator, int decimals) {
  CString raw;
  raw.Format(u"%.9f", value);
  return mvuDecimalText::Display(raw, separator, decimals);
}

}  // namespace

IMPLEMENT_DYNAMIC(TurnTab, mteMachiningTab)

template <class Step>
bool TurnTab::Guarded(ROWCOL row, Step step) {
  try {
    step();
    return true;
  } catch (const TemplateErrorException& error) {
    ReportAndReload(row, error);
    return false;
  }
}

TurnTab::TurnTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                 HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int toolTypeSevenFlag, int copyAsFlag,
                 int modifyFlag)
    : mteMachiningTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_mainGrid(hLanguageResources, hLibraryResources, copyAsFlag, modifyFlag),
      copyAs(copyAsFlag),
      modify(modifyFlag),
      m_pageTitle(title),
      m_toolTypeSevenFlag(toolTypeSevenFlag) {}

TurnTab::~TurnTab() { Subscribe(false); }

std::optional<mrv::res::DialogLayout> TurnTab::LoadLayout() const {
  return LayoutOrGridItems({kGridId}, 500, 300, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
}

void TurnTab::Subscribe(bool on) {
  if (on == m_subscribed) return;
  auto& g = m_mainGrid;
  auto bind = [this, on](auto& event, auto handler) {
    if (on) event += std::make_pair(this, handler);
    else event -= std::make_pair(this, handler);
  };
  bind(g.ClassListNeeded, &TurnTab::FillClassComboList);
  bind(g.MaterialListNeeded, &TurnTab::FillMaterialComboList);
  bind(g.MachineListNeeded, &TurnTab::FillMachineComboList);
  bind(g.ToolTypeListNeeded, &TurnTab::FillToolTypeComboList);
  bind(g.SurfaceFinishListNeeded, &TurnTab::FillSurfaceFinishComboList);
  bind(g.CommandReceived, &TurnTab::OnGridCommand);
  bind(g.UndoRequested, &TurnTab::OnUndo);
  bind(g.ValidateCell, &TurnTab::OnValidateCell);
  bind(g.EndEditing, &TurnTab::OnEndEditing);
  bind(g.RowRemoving, &TurnTab::OnRowRemoved);
  bind(g.RowsDeleted, &TurnTab::OnRowsDeleted);
  bind(g.EntryRowAdded, &TurnTab::ApplyFilters);
  bind(g.EntryRowResetRequested, &TurnTab::ResetEntryRow);
  bind(g.BlockPasted, &TurnTab::OnPasteBlock);
  bind(g.ValuePasted, &TurnTab::OnPasteValue);
  bind(g.CopyAsRequested, &TurnTab::OnCopyAsRequested);
  bind(g.ModifyRequested, &TurnTab::OnModifyRequested);
  bind(m_filterBar.FilterChanged, &TurnTab::OnFilterChanged);
  m_subscribed = on;
}

void TurnTab::InitToolTypeMaps() {
  m_toolTypeTexts.clear();
  m_toolTypeIds.clear();
  for (int id = 0; id <= 9; ++id) {
    const CString text = LoadText(kTurnToolTypeTexts[id]);
    m_toolTypeTexts[id] = text;
    m_toolTypeIds[text] = id;
  }
}

BOOL TurnTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  InitToolTypeMaps();
  m_pDashboard = std::make_unique<mteDashboard>(nullptr, m_hLanguageResources, m_hLibraryResources, 2);
  if (m_pDashboard->Create(mteDashboard::kDialogId, this)) m_pDashboard->ShowWindow(SW_SHOW);
  LoadPicture();
  if (m_mainGrid.SubclassDlgItem(kGridId, this)) {
    m_mainGrid.Initialize();
    // The combos keep copies of the grid's events taken in SetupGrid: subscribe first.
    Subscribe(true);
    m_mainGrid.SetupGrid();
    m_mainGrid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_grids.push_back(&m_mainGrid);
  }
  m_filterBar.SetGrid(&m_mainGrid);
  m_filterBar.SetContext(m_pTemplate, m_hLanguageResources);
  if (m_filterBar.Create(this)) {
    m_filterBar.ShowWindow(SW_SHOW);
    for (int id = kClassFilter; id <= kFinishFilter; ++id) {
      auto* combo = new mteFilterCombobox(m_hLanguageResources, m_hLibraryResources, id);
      combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 0, 0), &m_filterBar, 0);
      combo->SetFont(GetFont());
      m_filterBar.AddFilterCombo(id, combo);
    }
  }
  if (m_pDashboard) m_pDashboard->SetKind(2);
  return TRUE;
}

void TurnTab::LoadPicture() {
  m_pPicture.reset();
  HRSRC found = ::FindResourceW(m_hLibraryResources, MAKEINTRESOURCEW(kPictureId), u"PNG");
  if (!found) return;
  HGLOBAL loaded = ::LoadResource(m_hLibraryResources, found);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  const DWORD size = ::SizeofResource(m_hLibraryResources, found);
  if (!bytes || size == 0) return;
  IStream* stream = nullptr;
  if (FAILED(CreateMemoryStream(bytes, size, &stream)) || !stream) return;
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromStream(stream));
  stream->Release();
  if (image && image->GetLastStatus() == Gdiplus::Ok) m_pPicture = std::move(image);
}

LRESULT TurnTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      Subscribe(false);
      if (m_pDashboard) {
        if (m_pDashboard->m_hWnd) m_pDashboard->DestroyWindow();
        m_pDashboard.reset();
      }
      break;
    case WM_SHOWWINDOW: {
      const LRESULT result = mteMachiningTab::WindowProc(message, wParam, lParam);
      OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = mteMachiningTab::WindowProc(message, wParam, lParam);
      Layout();
      return result;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      break;
  }
  return mteMachiningTab::WindowProc(message, wParam, lParam);
}

// --- Layout and painting (96-DPI pixels scaled through the DPI helper) ---

namespace {
// The band above the filter bar: a third of the client less the margins.
int TurnBandHeight(const CRect& client) { return (client.Height() - mvcScaleX(9)) / 3; }
}  // namespace

void TurnTab::GetUpperGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int band = TurnBandHeight(client);
  rect.SetRect(client.left + mvcScaleX(3), client.top + mvcScaleX(3), client.right - mvcScaleX(215),
               client.top + band + mvcScaleX(3));
}

void TurnTab::GetLowerGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int band = TurnBandHeight(client);
  const int bar = m_filterBar.m_hWnd ? m_filterBar.GetHeight() : mteFilterBar::kDefaultHeight;
  rect.SetRect(client.left + mvcScaleX(3), client.top + band + mvcScaleX(bar) + mvcScaleX(6),
               client.right - mvcScaleX(3), client.bottom - mvcScaleX(3));
}

CPoint TurnTab::PicturePosition(const CRect& client) {
  const int band = TurnBandHeight(client);
  const int x = (client.Width() - mvcScaleX(kPictureWidth) - mvcScaleX(213)) / 2;
  const int y = (client.Height() - mvcScaleX(6) - 2 * band - mvcScaleX(kPictureHeight)) / 2;
  return CPoint(x, y);
}

void TurnTab::Layout() {
  if (!m_mainGrid.m_hWnd || !m_pDashboard || !m_pDashboard->m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int band = TurnBandHeight(client);
  m_pDashboard->MoveWindow(client.right - mvcScaleX(215), client.top + mvcScaleX(3), mvcScaleX(kDashboardWidth),
                           band - mvcScaleX(2));
  m_pDashboard->Invalidate();
  m_pDashboard->UpdateWindow();
  if (m_filterBar.m_hWnd)
    m_filterBar.MoveWindow(client.left + mvcScaleX(3), client.top + band + mvcScaleX(6),
                           client.right - client.left - mvcScaleX(3), mvcScaleX(m_filterBar.GetHeight()));
  CRect lower;
  GetLowerGridRect(lower);
  m_mainGrid.MoveWindow(lower.left, lower.top, lower.Width(), lower.Height());
  m_mainGrid.FitColumnWidths();
  m_mainGrid.StretchColumns();
}

void TurnTab::Paint() {
  PAINTSTRUCT paint{};
  HDC screen = ::BeginPaint(m_hWnd, &paint);
  if (!screen) return;
  CRect client;
  GetClientRect(&client);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  {
    Gdiplus::Graphics graphics(memory);
    const Gdiplus::Rect area(0, 0, client.Width(), client.Height());
    Gdiplus::LinearGradientBrush brush(area, Gdiplus::Color(255, 255, 255, 255), Gdiplus::Color(255, 255, 255, 255),
                                       Gdiplus::LinearGradientModeVertical);
    graphics.FillRectangle(&brush, area);
    if (m_pPicture) {
      const CPoint at = PicturePosition(client);
      graphics.DrawImage(m_pPicture.get(), at.x, at.y, mvcScaleX(m_pictureWidth), mvcScaleX(m_pictureHeight));
    }
  }
  ::BitBlt(screen, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::EndPaint(m_hWnd, &paint);
}

void TurnTab::OnGeneralSettingsApplied(const mvmTemplateInfo& info) {
  if (m_pDashboard && m_pDashboard->m_hWnd)
    m_pDashboard->SetNumberFormat(info.delimiter == 1 ? u"," : u".", info.currency_code, info.units != 0);
}

// --- Filters ---

mteFilterCombobox* TurnTab::GetFilterCombo(int filterId) const {
  return m_filterBar.GetFilterCombo(static_cast<unsigned>(filterId));
}

int TurnTab::FilterData(int filterId) const {
  return static_cast<int>(GetComboSelectedData(GetFilterCombo(filterId)));
}

CString TurnTab::GetToolTypeText(int id) const {
  const auto found = m_toolTypeTexts.find(id);
  return found == m_toolTypeTexts.end() ? CString() : found->second;
}

int TurnTab::ToolTypeId(const CString& text) const {
  const auto found = m_toolTypeIds.find(text);
  return found == m_toolTypeIds.end() ? 0 : found->second;
}

bool TurnTab::IsFinishWithoutR(const CString& text) const {
  return mvuTrimmed(text).CompareNoCase(LoadText(kTurnTextFinishWithoutR)) == 0;
}

void TurnTab::RefreshFilterList(int filterId) {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  if (!combo || !m_pTemplate) return;
  switch (filterId) {
    case kClassFilter: {
      const auto material = static_cast<int32_t>(GetComboSelectedData(GetFilterCombo(kMaterialFilter)));
      auto chosen = static_cast<int32_t>(GetComboSelectedData(combo));
      std::vector<std::pair<int32_t, CString>> classes;
      for (const auto& [classId, name] : mtePageTexts::ReadIdNames(m_pTemplate->GetCylinderMaterialClasses())) {
        const auto materials = mtePageTexts::ReadIdNames(m_pTemplate->GetCylinderMaterialsOfClass(classId));
        if (materials.empty()) continue;
        if (material != 0)
          for (const auto& entry : materials)
            if (entry.first == material) chosen = classId;
        classes.emplace_back(classId, GetMaterialClassDisplayName(name));
      }
      combo->ResetContent();
      combo->InsertString(0, LoadText(kTurnTextNoFilter));
      combo->SetItemData(0, 0);
      for (const auto& [classId, text] : classes) {
        if (combo->FindStringExact(-1, text) >= 0) continue;
        const int index = combo->AddString(text);
        if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(classId));
      }
      combo->SetRememberedData(static_cast<DWORD_PTR>(chosen));
      combo->SelectRememberedData();
      if (chosen == 0) RefreshFilterList(kMaterialFilter);
      break;
    }
    case kMaterialFilter: {
      mteFilterCombobox* classes = GetFilterCombo(kClassFilter);
      combo->ResetContent();
      combo->InsertString(0, LoadText(kTurnTextNoFilter));
      combo->SetItemData(0, 0);
      if (!classes || classes->GetCurSel() < 0) {
        combo->SetCurSel(0);
        break;
      }
      std::vector<int32_t> classIds;
      if (const auto classId = static_cast<int32_t>(GetComboSelectedData(classes)); classId != 0)
        classIds.push_back(classId);
      else
        for (int i = 0; i < classes->GetCount(); ++i)
          if (classes->GetItemData(i) != 0) classIds.push_back(static_cast<int32_t>(classes->GetItemData(i)));
      for (int32_t classId : classIds)
        for (const auto& [materialId, name] : mtePageTexts::ReadIdNames(m_pTemplate->GetCylinderMaterialsOfClass(classId))) {
          const CString text = GetMaterialDisplayName(name);
          if (combo->FindStringExact(-1, text) >= 0) continue;
          const int index = combo->AddString(text);
          if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(materialId));
        }
      combo->SelectRememberedData();
      break;
    }
    case kMachineFilter: {
      combo->ResetContent();
      combo->InsertString(0, LoadText(kTurnTextNoFilter));
      combo->SetItemData(0, 0);
      if (auto reader = m_pTemplate->GetMachinesOfType(kTurnTurningMachines))
        while (auto machine = reader->GetNext()) {
          const int index = combo->AddString(machine->name);
          if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(machine->id));
        }
      combo->SelectRememberedData();
      break;
    }
    case kToolTypeFilter: {
      combo->ResetContent();
      for (const auto& [id, text] : m_toolTypeTexts) {
        if (IsHiddenTurnToolType(id)) continue;
        const int index = combo->AddString(text);
        if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(id));
      }
      combo->SelectRememberedData();
      break;
    }
    case kFinishFilter:
      RefreshSurfaceFinishFilter(combo);
      break;
    default:
      break;
  }
}

void TurnTab::OnFilterChanged(int filterId) {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  if (!combo) return;
  // Choosing the entry the filter is already applied with reloads nothing.
  if (combo->GetRememberedData() == combo->GetAppliedData()) return;
  Guarded(0, [&] {
    switch (filterId) {
      case kClassFilter:
        if (mteFilterCombobox* materials = GetFilterCombo(kMaterialFilter)) {
          RefreshFilterList(kMaterialFilter);
          materials->SetCurSel(0);
          materials->SetItemData(0, 0);
          materials->SetRememberedData(0);
        }
        break;
      case kMaterialFilter:
        RefreshFilterList(kClassFilter);
        break;
      case kToolTypeFilter:
        if (mteFilterCombobox* finishes = GetFilterCombo(kFinishFilter)) {
          if (combo->GetRememberedData() == kFixedFinishToolType) {
            finishes->SetRememberedData(kFinishWithoutR);
            finishes->SelectRememberedData();
            finishes->EnableWindow(FALSE);
          } else {
            finishes->EnableWindow(TRUE);
          }
        }
        break;
      default:
        break;
    }
    LoadRows();
  });
}

void TurnTab::RebuildFilterLists(int resetFilters) {
  if (!m_mainGrid.m_hWnd) return;
  m_mainGrid.ApplyGridSettings();
  m_mainGrid.SetAutoColumnWidths(TRUE);
  if (resetFilters == 1) {
    std::vector<mteFilterCombobox*> combos;
    for (int id = kClassFilter; id <= kFinishFilter; ++id) combos.push_back(GetFilterCombo(id));
    ResetFilterCombos(combos);
    if (mteFilterCombobox* finishes = GetFilterCombo(kFinishFilter)) finishes->EnableWindow(TRUE);
  }
  Guarded(0, [this] {
    for (int id = kClassFilter; id <= kFinishFilter; ++id) RefreshFilterList(id);
    LoadRows();
  });
  m_mainGrid.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  if (m_pDashboard && m_pDashboard->m_hWnd) m_pDashboard->UpdateTexts();
  SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

// --- Loading ---

void TurnTab::FillGrids() {
  if (m_mainGrid.m_hWnd) Guarded(0, [this] { LoadRows(); });
}

void TurnTab::SetRowRecord(ROWCOL row, const mvmTurnMachineCostInfo& record) {
  m_mainGrid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
  m_loadedRecords.Keep(record);
}

std::optional<mvmTurnMachineCostInfo> TurnTab::GetRowRecord(ROWCOL row) const {
  int id = 0;
  if (row == 0 || row > m_mainGrid.GetRowCount() || !m_mainGrid.GetCellDBId(row, 0, id) || id == 0)
    return std::nullopt;
  const mvmTurnMachineCostInfo* record = m_loadedRecords.Find(id);
  if (!record) return std::nullopt;
  return *record;
}

void TurnTab::LoadRows() {
  if (!m_mainGrid.m_hWnd) return;
  m_mainGrid.SetRowCount(m_mainGrid.GetFirstDataRow() - 1);
  m_mainGrid.LockUpdate(FALSE);
  const int classId = FilterData(kClassFilter), materialId = FilterData(kMaterialFilter),
            machineId = FilterData(kMachineFilter), toolType = FilterData(kToolTypeFilter),
            finish = FilterData(kFinishFilter);
  (modify ? m_shownRecordsModify : m_shownRecords).clear();
  m_loadedRecords.Clear();
  std::vector<mvmTurnMachineCostInfo> records;
  if (m_pTemplate)
    if (auto reader = m_pTemplate->GetTurnOperationCostTable(classId, materialId, machineId, toolType, finish))
      while (auto record = reader->GetNext()) records.push_back(*record);
  m_mainGrid.LockUpdate(TRUE);
  const CString separator = GetDecimalSeparator();
  for (const mvmTurnMachineCostInfo& record : records) {
    if (IsHiddenTurnToolType(record.tool_type)) continue;
    m_mainGrid.AddDataRow(GetMaterialClassDisplayName(record.general_name), GetMaterialDisplayName(record.material_name),
                          record.machine_name, GetToolTypeText(record.tool_type), GetKindText(record.surface_finish),
                          TurnNumberText(record.H, separator, 4), TurnNumberText(record.Fr, separator, 4),
                          TurnNumberText(record.S, separator, 4), TurnNumberText(record.depth, separator, 4),
                          TurnNumberText(record.r, separator, 4), record.comments);
    const ROWCOL row = m_mainGrid.GetRowCount();
    m_mainGrid.SetCellDBId(row, 1, mteAttGridIdDB, record.general_id);
    m_mainGrid.SetCellDBId(row, 2, mteAttGridIdDB, record.material_id);
    m_mainGrid.SetCellDBId(row, 3, mteAttGridIdDB, record.machine_id);
    SetRowRecord(row, record);
    (modify ? m_shownRecordsModify : m_shownRecords).push_back(record);
  }
  m_mainGrid.AppendEntryRow();
  UpdateAllRowsEditability();
  ApplyFilters();
  m_mainGrid.LockUpdate(FALSE);
  m_mainGrid.Redraw();
}

void TurnTab::ApplyFilters() {
  if (!m_mainGrid.m_hWnd || m_mainGrid.GetRowCount() < m_mainGrid.GetFirstDataRow()) return;
  int mask = 0;
  std::map<ROWCOL, mteFilterCombobox*> filters;
  const int toolType = FilterData(kToolTypeFilter);
  for (int id = kClassFilter; id <= kFinishFilter; ++id) {
    const bool open = id == kFinishFilter ? FilterData(id) == 0 && toolType != kFixedFinishToolType : FilterData(id) == 0;
    if (open) mask |= 1 << (kFinishFilter - id);
    else filters[static_cast<ROWCOL>(id)] = GetFilterCombo(id);
  }
  m_mainGrid.RestoreEntryRowColumns(mask);
  m_mainGrid.CopyFiltersToEntryRow(filters);
}

void TurnTab::UpdateRowEditability(ROWCOL row) {
  if (!m_mainGrid.m_hWnd || row == 0) return;
  static constexpr WORD kControls[] = {0, 110, 139, 145, 146, 147};
  int mask = 0;
  for (int id = kClassFilter; id <= kToolTypeFilter; ++id) {
    const ROWCOL column = static_cast<ROWCOL>(id);
    if (FilterData(id) != 0) {
      m_mainGrid.MakeCellStatic(row, column);
      mask |= 1 << (kFinishFilter - id);
    } else {
      m_mainGrid.SetCellControl(row, column, kControls[id]);
    }
  }
  const int toolType = FilterData(kToolTypeFilter);
  if (FilterData(kFinishFilter) != 0 || toolType == kFixedFinishToolType) {
    m_mainGrid.MakeCellStatic(row, 5);
    mask |= 1;
  } else if (toolType != 0) {
    m_mainGrid.SetCellControl(row, 5, kControls[5]);
  } else if (ToolTypeId(mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4))) == kFixedFinishToolType) {
    m_mainGrid.SetStaticCell(row, 5, LoadText(kTurnTextFinishWithoutR));
    mask |= 1;
  } else {
    m_mainGrid.SetCellControl(row, 5, kControls[5]);
  }
  UpdateNumbersFromToolType(row);
  UpdateRFromFinish(row);
  for (int id = kClassFilter; id <= kFinishFilter; ++id)
    if (mask & (1 << (kFinishFilter - id))) m_mainGrid.ResetCellTextColor(row, static_cast<ROWCOL>(id));
}

// --- Combo lists ---

void TurnTab::FillClassComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  Guarded(0, [&] {
    pCombo->ResetContent();
    pCombo->InsertString(0, pCombo->GetKeyText());
    pCombo->SetItemData(0, 0);
    for (const auto& [classId, name] : mtePageTexts::ReadIdNames(m_pTemplate->GetCylinderMaterialClasses())) {
      if (mtePageTexts::ReadIdNames(m_pTemplate->GetCylinderMaterialsOfClass(classId)).empty()) continue;
      const CString text = GetMaterialClassDisplayName(name);
      if (pCombo->FindStringExact(-1, text) >= 0) continue;
      const int index = pCombo->AddString(text);
      if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(classId));
    }
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

void TurnTab::FillMaterialComboList(mteGridCmb* pCombo, mteGridCmb* pClassCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  Guarded(0, [&] {
    pCombo->ResetContent();
    pCombo->InsertString(0, pCombo->GetKeyText());
    pCombo->SetItemData(0, 0);
    ROWCOL row = 0, column = 0;
    m_mainGrid.GetCurrentCell(row, column);
    int classId = 0;
    if (!pClassCombo || pClassCombo->GetCurSel() < 0 || !m_mainGrid.GetCellDBId(row, 1, classId)) {
      pCombo->SetCurSel(0);
      return;
    }
    std::vector<int32_t> classIds;
    if (classId > 0) classIds.push_back(classId);
    else
      for (int i = 0; i < pClassCombo->GetCount(); ++i)
        if (pClassCombo->GetItemData(i) != 0) classIds.push_back(static_cast<int32_t>(pClassCombo->GetItemData(i)));
    for (int32_t id : classIds)
      for (const auto& [materialId, name] : mtePageTexts::ReadIdNames(m_pTemplate->GetCylinderMaterialsOfClass(id))) {
        const CString text = GetMaterialDisplayName(name);
        if (pCombo->FindStringExact(-1, text) >= 0) continue;
        const int index = pCombo->AddString(text);
        if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(materialId));
      }
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

void TurnTab::FillMachineComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  Guarded(0, [&] {
    std::vector<std::pair<int32_t, CString>> machines;
    if (auto reader = m_pTemplate->GetMachinesOfType(kTurnTurningMachines))
      while (auto machine = reader->GetNext()) machines.emplace_back(machine->id, machine->name);
    mteOperationRowEditing::FillSortedCombo(*pCombo, pCombo->GetKeyText(), machines);
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

void TurnTab::FillToolTypeComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  const CString noFilter = LoadText(kTurnTextNoFilter);
  std::vector<std::pair<int32_t, CString>> toolTypes;
  for (const auto& [id, text] : m_toolTypeTexts)
    if (id != 0 && !IsHiddenTurnToolType(id) && text.CompareNoCase(noFilter) != 0) toolTypes.emplace_back(id, text);
  mteOperationRowEditing::FillSortedCombo(*pCombo, CString(), toolTypes);
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void TurnTab::FillSurfaceFinishComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  const CString noFilter = LoadText(kTurnTextNoFilter);
  for (int id = 1; id <= 3; ++id) {
    if (m_toolTypeSevenFlag != 0 && id != kFinishWithoutR) continue;
    const CString text = GetKindText(id);
    if (text.IsEmpty() || text.CompareNoCase(noFilter) == 0) continue;
    const int index = pCombo->AddString(text);
    if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(id));
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

// --- Combo choices ---

void TurnTab::OnGridCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != CBN_CLOSEUP) return;
  ROWCOL row = 0, column = 0;
  if (!m_mainGrid.GetCurrentCell(row, column)) return;
  mteGridCmb* combo = ComboOfColumn(column);
  // Only the close-up of the current column's own combo.
  if (!combo || reinterpret_cast<HWND>(lParam) != combo->m_hWnd) return;
  auto choseKeyText = [combo] {
    const int selected = combo->GetCurSel();
    if (selected < 0) return false;
    CString text;
    combo->GetLBText(selected, text);
    return text.CompareNoCase(combo->GetKeyText()) == 0;
  };
  switch (column) {
    case 1:
      OnClassChosen(combo);
      break;
    case 2:
    case 3:
      if (column == 2) OnMaterialChosen(combo, ComboOfColumn(1));
      else OnMachineChosen(combo);
      if (choseKeyText()) {
        RevertComboCell(row, column, combo);
        combo->NotifySelectionChanged();
      } else {
        CheckAndCommit(row, column);
      }
      break;
    case 4:
      OnToolTypeChosen(combo);
      CheckAndCommit(row, 4);
      break;
    case 5:
      OnSurfaceFinishChosen(combo);
      CheckAndCommit(row, 5);
      break;
    default:
      break;
  }
}

mteGridCmb* TurnTab::ComboOfColumn(ROWCOL column) const {
  switch (column) {
    case 1: return m_mainGrid.GetClassCombo();
    case 2: return m_mainGrid.GetMaterialCombo();
    case 3: return m_mainGrid.GetMachineCombo();
    case 4: return m_mainGrid.GetToolTypeCombo();
    case 5: return m_mainGrid.GetSurfaceFinishCombo();
    default: return nullptr;
  }
}

void TurnTab::CheckAndCommit(ROWCOL row, ROWCOL column) {
  m_mainGrid.SetEditedRow(row);
  if (copyAs || modify) return;
  const int code = ValidateRow(row, 0);
  if (!RowDiffersFromTemplate(row)) return;
  if (code != 0) ShowRowError(code, row);
  else CommitEditedRow(row, column);
}

namespace {
// The chosen entry's text, or nothing when the combo has no selection.
std::optional<CString> TurnChosenText(mteGridCmb* pCombo) {
  const int selected = pCombo ? pCombo->GetCurSel() : -1;
  if (selected < 0) return std::nullopt;
  CString text;
  pCombo->GetLBText(selected, text);
  return text;
}
}  // namespace

void TurnTab::OnClassChosen(mteGridCmb* pCombo) {
  const std::optional<CString> chosen = TurnChosenText(pCombo);
  if (!chosen) return;
  ROWCOL row = 0, column = 0;
  m_mainGrid.GetCurrentCell(row, column);
  const CString previous = m_mainGrid.GetValueRowCol(row, 1);
  if (chosen->CompareNoCase(pCombo->GetKeyText()) == 0) {
    if (copyAs || modify) pCombo->SelectString(-1, previous);
    return;
  }
  ResetHighlight(row, column);
  TakeChoice(row, 1, pCombo, true);
  if (!(copyAs || modify) || *chosen != previous) mteDropDownGridCombo(m_mainGrid, m_mainGrid.GetMaterialCombo(), row, 2);
  if ((copyAs || modify) && *chosen != previous) {
    m_mainGrid.SetControlCell(row, 2, 139, LoadText(4174), TRUE);
    if (CWnd* ok = GetParent() ? GetParent()->GetDlgItem(IDOK) : nullptr)
      ok->EnableWindow(m_mainGrid.GetValueRowCol(1, 2) != LoadText(4174));
  }
}

void TurnTab::OnMaterialChosen(mteGridCmb* pCombo, mteGridCmb*) {
  const std::optional<CString> chosen = TurnChosenText(pCombo);
  if (!chosen || chosen->CompareNoCase(pCombo->GetKeyText()) == 0) return;
  ROWCOL row = 0, column = 0;
  m_mainGrid.GetCurrentCell(row, column);
  const CString previous = m_mainGrid.GetValueRowCol(row, 2);
  ResetHighlight(row, column);
  TakeChoice(row, 2, pCombo, true);
  if (!(copyAs || modify)) mteDropDownGridCombo(m_mainGrid, m_mainGrid.GetMachineCombo(), row, 3);
  else if (*chosen != previous) EnableParentOk();
}

void TurnTab::OnMachineChosen(mteGridCmb* pCombo) {
  const std::optional<CString> chosen = TurnChosenText(pCombo);
  if (!chosen || chosen->CompareNoCase(pCombo->GetKeyText()) == 0) return;
  ROWCOL row = 0, column = 0;
  m_mainGrid.GetCurrentCell(row, column);
  const CString previous = m_mainGrid.GetValueRowCol(row, 3);
  ResetHighlight(row, column);
  TakeChoice(row, 3, pCombo, true);
  if (mteGridCmb* toolTypes = m_mainGrid.GetToolTypeCombo()) {
    toolTypes->Init(row, 4);
    toolTypes->NotifySelectionChanged();
  }
  if ((copyAs || modify) && *chosen != previous) EnableParentOk();
}

void TurnTab::OnToolTypeChosen(mteGridCmb* pCombo) {
  const std::optional<CString> chosen = TurnChosenText(pCombo);
  if (!chosen) return;
  ROWCOL row = 0, column = 0;
  m_mainGrid.GetCurrentCell(row, column);
  const CString previous = m_mainGrid.GetValueRowCol(row, 4);
  ResetHighlight(row, column);
  TakeChoice(row, 4, pCombo, false);
  if (m_mainGrid.IsLastRow(row)) {
    if (ToolTypeId(*chosen) == kFixedFinishToolType) {
      m_mainGrid.SetStaticCell(row, 5, LoadText(kTurnTextFinishWithoutR));
      if (!(copyAs || modify)) {
        std::map<ROWCOL, mteFilterCombobox*> finish{{5, GetFilterCombo(kFinishFilter)}};
        m_mainGrid.CopyFiltersToEntryRow(finish);
      }
      UpdateRFromFinish(row);
    } else {
      m_toolTypeSevenFlag = 0;
      if (*chosen != previous && ToolTypeId(previous) == kFixedFinishToolType) {
        const CString finish = GetMixedValueText();
        if (finish.CompareNoCase(LoadText(kTurnTextMultipleValues)) == 0)
          m_mainGrid.SetStaticCell(row, 5, LoadText(kTurnTextMultipleValues));
        else
          m_mainGrid.SetControlCell(row, 5, 147, finish, FALSE);
        if (!(copyAs || modify)) m_mainGrid.RestoreEntryRowColumns(1);
        UpdateRFromFinish(row);
      }
    }
  }
  if (!(copyAs || modify)) UpdateNumbersFromToolType(row);
  if (mteGridCmb* finishes = m_mainGrid.GetSurfaceFinishCombo()) {
    finishes->Init(row, 5);
    finishes->NotifySelectionChanged();
  }
  if ((copyAs || modify) && !mvuTrimmed(m_mainGrid.GetValueRowCol(1, 5)).IsEmpty() && *chosen != previous)
    EnableParentOk(false);
}

void TurnTab::OnSurfaceFinishChosen(mteGridCmb* pCombo) {
  const std::optional<CString> chosen = TurnChosenText(pCombo);
  if (!chosen) return;
  ROWCOL row = 0, column = 0;
  m_mainGrid.GetCurrentCell(row, column);
  const CString previous = m_mainGrid.GetValueRowCol(row, 5);
  ResetHighlight(row, column);
  TakeChoice(row, 5, pCombo, false);
  if (!(copyAs || modify)) UpdateRFromFinish(row);
  else if (*chosen != previous) EnableParentOk();
}

void TurnTab::UpdateNumbersFromToolType(ROWCOL row) {
  const int toolType = ToolTypeId(mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4)));
  if (!TakesDepth(toolType) && !TakesH(toolType)) return;
  const BOOL locked = m_mainGrid.UnlockReadOnly();
  m_mainGrid.SetNumberCellColored(row, kTurnHColumn, m_mainGrid.GetValueRowCol(row, kTurnHColumn), 4, kWhite);
  if (TakesDepth(toolType))
    m_mainGrid.SetNumberCellColored(row, kTurnDepthColumn, m_mainGrid.GetValueRowCol(row, kTurnDepthColumn), 4, kWhite);
  else
    m_mainGrid.SetStaticCellText(row, kTurnDepthColumn, m_mainGrid.GetValueRowCol(row, kTurnDepthColumn));
  if (locked) m_mainGrid.LockReadOnly();
}

void TurnTab::UpdateRFromFinish(ROWCOL row) {
  if (!IsFinishWithoutR(m_mainGrid.GetValueRowCol(row, 5))) {
    const BOOL locked = m_mainGrid.UnlockReadOnly();
    m_mainGrid.SetNumberCellColored(row, kTurnRColumn, m_mainGrid.GetValueRowCol(row, kTurnRColumn), 4, kWhite);
    if (locked) m_mainGrid.LockReadOnly();
  } else {
    m_mainGrid.SetStaticCellText(row, kTurnRColumn, m_mainGrid.GetValueRowCol(row, kTurnRColumn));
  }
}

void TurnTab::ResetHighlight(ROWCOL row, ROWCOL column) {
  const COLORREF interior = CellInterior(row, column);
  if (interior == TurnMainGrid::kRowNewColor || interior == TurnMainGrid::kRowModifiedColor) m_mainGrid.ResetRowColors(row);
}

COLORREF TurnTab::CellInterior(ROWCOL row, ROWCOL column) const {
  CGXStyle style;
  if (!m_mainGrid.GetStyleRowCol(row, column, style) || !style.GetIncludeInterior()) return kWhite;
  return style.GetInterior();
}

void TurnTab::TakeChoice(ROWCOL row, ROWCOL column, mteGridCmb* pCombo, bool withId) {
  const int selected = pCombo->GetCurSel();
  CString text;
  pCombo->GetLBText(selected, text);
  m_mainGrid.SetValueRange(CGXRange(row, column), text);
  if (withId) m_mainGrid.SetCellDBId(row, column, mteAttGridIdDB, static_cast<int>(pCombo->GetItemData(selected)));
  if (pCombo->GetCount() > 0) {
    CString first;
    pCombo->GetLBText(0, first);
    if (!pCombo->GetKeyText().IsEmpty() && first.CompareNoCase(pCombo->GetKeyText()) == 0) pCombo->DeleteString(0);
  }
  pCombo->SetActive(FALSE);
  pCombo->Refresh();
}

void TurnTab::EnableParentOk(bool focus) {
  CWnd* parent = GetParent();
  CWnd* ok = parent ? parent->GetDlgItem(IDOK) : nullptr;
  if (!ok) return;
  ok->EnableWindow(TRUE);
  if (focus) ok->SetFocus();
}

void TurnTab::RevertComboCell(ROWCOL row, ROWCOL column, mteGridCmb* pCombo) {
  if (!pCombo) return;
  const CString key = pCombo->GetKeyText();
  const std::optional<CString> chosen = TurnChosenText(pCombo);
  const bool cellIsKey = !key.IsEmpty() && mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)).CompareNoCase(key) == 0;
  const bool choiceIsKey = !key.IsEmpty() && chosen && chosen->CompareNoCase(key) == 0;
  if (!cellIsKey && !choiceIsKey) return;
  CGXStyle style;
  const mteGridIdDBAttribute* id = nullptr;
  if (m_mainGrid.GetStyleRowCol(row, 0, style)) id = mteFindAttribute<mteGridIdDBAttribute>(style, mteAttGridIdDB);
  if (id) RestoreRowCells(row, column, pCombo, *id);
  else if (m_mainGrid.IsLastRow(row)) ResetEntryRowColumn(column);
}

void TurnTab::RestoreRowCells(ROWCOL row, ROWCOL column, mteGridCmb*, const mteGridIdDBAttribute& id) {
  Guarded(row, [&] {
    std::unique_ptr<mvmTurnMachineCostInfo> stored = m_pTemplate ? m_pTemplate->GetTurnCostById(id.GetId()) : nullptr;
    if (!stored) return;
    auto writeClass = [&] {
      m_mainGrid.SetControlCell(row, 1, 110, GetMaterialClassDisplayName(stored->general_name), FALSE);
      m_mainGrid.SetCellDBId(row, 1, mteAttGridIdDB, stored->general_id);
    };
    if (column == 1) writeClass();
    if (column == 2) {
      m_mainGrid.SetControlCell(row, 2, 139, GetMaterialDisplayName(stored->material_name), FALSE);
      m_mainGrid.SetCellDBId(row, 2, mteAttGridIdDB, stored->material_id);
      writeClass();
    }
    if (column == 3) {
      m_mainGrid.SetControlCell(row, 3, 145, stored->machine_name, FALSE);
      m_mainGrid.SetCellDBId(row, 3, mteAttGridIdDB, stored->machine_id);
    }
    UpdateRowEditability(row);
  });
}

CString TurnTab::GetMixedValueText() { return CString(); }

void TurnTab::ResetEntryRowColumn(ROWCOL column) {
  if (column >= 1 && column <= 5) m_mainGrid.RestoreEntryRowColumns(1 << (5 - column));
}

void TurnTab::ResetEntryRow() {
  const ROWCOL row = m_mainGrid.GetRowCount();
  if (row < m_mainGrid.GetFirstDataRow()) return;
  const BOOL locked = m_mainGrid.UnlockReadOnly();
  for (ROWCOL column = 1; column <= kTurnRColumn; ++column) m_mainGrid.SetValueRange(CGXRange(row, column), CString());
  if (locked) m_mainGrid.LockReadOnly();
  m_mainGrid.ResetEntryRow();
  m_mainGrid.ClearFilledColumns();
  ApplyFilters();
}

void TurnTab::RestoreRow(ROWCOL row) {
  int id = 0;
  if (!m_mainGrid.GetCellDBId(row, 0, id) || id == 0 || !m_pTemplate) return;
  std::unique_ptr<mvmTurnMachineCostInfo> stored = m_pTemplate->GetTurnCostById(id);
  if (!stored) return;
  const auto toolText = m_toolTypeTexts.find(stored->tool_type);
  m_mainGrid.SetControlCell(row, 1, 110, GetMaterialClassDisplayName(stored->general_name), FALSE);
  m_mainGrid.SetCellDBId(row, 1, mteAttGridIdDB, stored->general_id);
  m_mainGrid.SetControlCell(row, 2, 139, GetMaterialDisplayName(stored->material_name), FALSE);
  m_mainGrid.SetCellDBId(row, 2, mteAttGridIdDB, stored->material_id);
  m_mainGrid.SetControlCell(row, 3, 145, stored->machine_name, FALSE);
  m_mainGrid.SetCellDBId(row, 3, mteAttGridIdDB, stored->machine_id);
  m_mainGrid.SetControlCell(row, 4, 146, toolText == m_toolTypeTexts.end() ? CString() : toolText->second, FALSE);
  m_mainGrid.SetControlCell(row, 5, 147, GetKindText(stored->surface_finish), FALSE);
  // The numbers go back too: a refused edit leaves the row as the template has it.
  const CString separator = GetDecimalSeparator();
  const double numbers[] = {stored->H, stored->Fr, stored->S, stored->depth, stored->r};
  for (ROWCOL column = kTurnFirstNumberColumn; column <= kTurnRColumn; ++column)
    WriteNumber(row, column, numbers[column - kTurnFirstNumberColumn]);
  m_loadedRecords.Keep(*stored);
  UpdateRowEditability(row);
}

// --- Typed values ---

void TurnTab::WriteNumber(ROWCOL row, ROWCOL column, double value) {
  const int decimals = mteOperationRowEditing::kDisplayDecimals;
  const CString shown = mteOperationRowEditing::ShowNumber(value, GetDecimalSeparator(), decimals);
  m_mainGrid.SetNumberCellColored(row, column, shown, decimals, kWhite);
  // While the cell is being edited the grid stores the editor's text when the edit ends: it gets the
  // same text.
  ROWCOL currentRow = 0, currentColumn = 0;
  if (m_mainGrid.GetCurrentCell(currentRow, currentColumn) && currentRow == row && currentColumn == column &&
      m_mainGrid.IsActiveCurrentCell())
    if (CGXControl* control = m_mainGrid.GetCurrentCellControl()) control->SetCurrentText(shown);
}

void TurnTab::OnValidateCell(ROWCOL row, ROWCOL column) {
  if (column < kTurnFirstNumberColumn || column > kTurnRColumn) {
    if (column == kTurnCommentsColumn) {
      // The row is stored before the grid keeps the typed text: the cell holds it already.
      m_mainGrid.SetValueRange(CGXRange(row, column), m_mainGrid.GetCellText(row, column));
      m_mainGrid.SetEditedRow(row);
    }
    m_mainGrid.SetCellAccepted(TRUE);
    return;
  }
  const CString stored = mvuTrimmed(m_mainGrid.GetValueRowCol(row, column));
  const CString live = mvuTrimmed(m_mainGrid.GetCellText(row, column));
  BOOL handled = FALSE;
  if (stored.IsEmpty() && live.IsEmpty()) {
    m_mainGrid.EndEditWithMessage(IsActive(), &handled, kTurnTextEmptyNumber);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  if (live.IsEmpty()) {
    // Clearing a stored number cannot be stored: the cell keeps the value the row has.
    m_mainGrid.EndEditWithMessage(FALSE, &handled, 0);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  double value = 0.0;
  const bool number = mteOperationRowEditing::ReadNumber(live, GetDecimalSeparator(), value) ==
                      mteOperationRowEditing::NumberText::Valid;
  if (!number) {
    m_mainGrid.EndEditWithMessage(IsActive(), &handled, kTurnTextBadNumber);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  WriteNumber(row, column, value);
  m_mainGrid.SetEditedRow(row);
  m_mainGrid.SetCellAccepted(TRUE);
}

void TurnTab::OnEndEditing(ROWCOL row, ROWCOL column) {
  if (IsActive() && column >= 1 && column <= 5) {
    RevertComboCell(row, column, ComboOfColumn(column));
  }
  if (m_mainGrid.GetEditedRow() == 0) {
    m_mainGrid.SetEndEditAccepted(TRUE);
    return;
  }
  if (column < kTurnFirstNumberColumn || column > kTurnCommentsColumn) return;
  // The duplicate test runs on every commit: equal rows would make the cost lookups ambiguous.
  const int code = ValidateRow(row, 0);
  if ((row != 0 && RowDiffersFromTemplate(row)) || column == kTurnCommentsColumn) {
    if (code != 0) ShowRowError(code, row);
    else CommitEditedRow(row, column);
  }
}

int TurnTab::ValidateRow(ROWCOL row, int skipDuplicateCheck) {
  const bool entry = m_mainGrid.IsLastRow(row);
  auto mark = [&](size_t position) {
    if (entry) m_mainGrid.MarkColumnFilled(position);
  };
  int classId = 0, materialId = 0, machineId = 0;
  if (!m_mainGrid.GetCellDBId(row, 1, classId) || !m_mainGrid.GetCellDBId(row, 2, materialId) || classId == 0 ||
      materialId == 0)
    return kNoMaterialOfClass;
  bool ofClass = false;
  Guarded(row, [&] {
    if (m_pTemplate)
      for (const auto& entry : mtePageTexts::ReadIdNames(m_pTemplate->GetCylinderMaterialsOfClass(classId)))
        if (entry.first == materialId) ofClass = true;
  });
  if (!ofClass) return kNoMaterialOfClass;
  mark(0);
  mark(1);
  if (!m_mainGrid.GetCellDBId(row, 3, machineId) || machineId == 0) return kNoMachine;
  mark(2);
  // The tool type is checked like every other key: a row without one cannot be stored.
  const CString toolText = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4));
  if (toolText.IsEmpty()) return kNoToolType;
  mark(3);
  const CString finish = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 5));
  if (finish.IsEmpty()) return kNoFinish;
  mark(4);
  const int toolType = ToolTypeId(toolText);
  auto blank = [&](ROWCOL column) { return mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)).IsEmpty(); };
  if (TakesH(toolType) && blank(kTurnHColumn)) return kNoH;
  if (TakesDepth(toolType) && blank(kTurnDepthColumn)) return kNoDepth;
  if (blank(7)) return kNoFr;
  if (blank(8)) return kNoS;
  const bool withR = !IsFinishWithoutR(finish);
  if (withR && blank(kTurnRColumn)) return kNoR;
  for (size_t position = 5; position <= 9; ++position) mark(position);
  if (skipDuplicateCheck == 1) return kRowComplete;
  const mvmTurnMachineCostInfo key = RowRecord(row);
  bool duplicate = false;
  Guarded(row, [&] { duplicate = HasOtherEqualRow(key, withR); });
  return duplicate ? kDuplicateRow : kRowComplete;
}

namespace {
// Two turning rows with the same key: H is left out for tool types 1-3 and 7, depth for 4-6, r with a
// finish that has none; the rest within 0.0001.
bool SameTurnRow(const mvmTurnMachineCostInfo& a, const mvmTurnMachineCostInfo& b, bool withR) {
  using E = mteOperationRowEditing;
  const bool depthRule = TurnTab::TakesDepth(b.tool_type);
  const bool hRule = TurnTab::TakesH(b.tool_type);
  return a.general_id == b.general_id && a.material_id == b.material_id && a.machine_id == b.machine_id &&
         a.tool_type == b.tool_type && a.surface_finish == b.surface_finish && E::SameNumber(a.Fr, b.Fr) &&
         E::SameNumber(a.S, b.S) && (depthRule || E::SameNumber(a.H, b.H)) &&
         (hRule || E::SameNumber(a.depth, b.depth)) && (!withR || E::SameNumber(a.r, b.r));
}
}  // namespace

bool TurnTab::HasOtherEqualRow(const mvmTurnMachineCostInfo& key, bool withR) {
  if (!m_pTemplate) return false;
  const int t = key.tool_type;
  bool exists = false;
  if (TakesDepth(t))
    exists = m_pTemplate->TurnOperationCostRowExists2(key.general_id, key.material_id, key.machine_id, t,
                                                      key.surface_finish, key.Fr, key.S, key.depth, key.r);
  else if (TakesH(t) && !withR)
    exists = m_pTemplate->TurnOperationCostRowExists3(key.general_id, key.material_id, key.machine_id, t,
                                                      key.surface_finish, key.H, key.Fr, key.S);
  else if (TakesH(t))
    exists = m_pTemplate->TurnOperationCostRowExists4(key.general_id, key.material_id, key.machine_id, t,
                                                      key.surface_finish, key.H, key.Fr, key.S, key.r);
  else
    exists = m_pTemplate->TurnOperationCostRowExists(key.general_id, key.material_id, key.machine_id, t,
                                                     key.surface_finish, key.H, key.Fr, key.S, key.depth, key.r);
  // A new row takes the template's answer, unless its finish has no r (the depth test compares r).
  if (key.id == 0 && !(TakesDepth(t) && !withR)) return exists;
  // A stored row always finds itself, and a finish without r must not compare r: look at the rows.
  return mteOperationRowEditing::HasOtherRow(
      m_pTemplate->GetTurnOperationCostTable(key.general_id, key.material_id, key.machine_id, t, key.surface_finish),
      key, [withR](const mvmTurnMachineCostInfo& other, const mvmTurnMachineCostInfo& row) {
        return SameTurnRow(other, row, withR);
      });
}

bool TurnTab::ReadRowIds(ROWCOL row, mvmTurnMachineCostInfo& record) {
  int classId = 0, materialId = 0, machineId = 0;
  if (!m_mainGrid.GetCellDBId(row, 1, classId) || !m_mainGrid.GetCellDBId(row, 2, materialId) || classId == 0 ||
      materialId == 0 || !m_mainGrid.GetCellDBId(row, 3, machineId) || machineId == 0)
    return false;
  const CString toolType = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4));
  const CString finish = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 5));
  if (toolType.IsEmpty() || finish.IsEmpty()) return false;
  record.general_id = classId;
  record.material_id = materialId;
  record.machine_id = machineId;
  record.tool_type = ToolTypeId(toolType);
  record.surface_finish = LookupIdByName(finish);
  if (m_pTemplate)
    if (const int32_t stock = m_pTemplate->GetStockTypeId(kTurnCylinderStock); stock != 0) record.stock_type_id = stock;
  return true;
}

mvmTurnMachineCostInfo TurnTab::RowRecord(ROWCOL row) {
  // A stored row starts from what it was loaded with: a number whose shown text still reads as the stored
  // value keeps its full precision; only what the user changed is written.
  mvmTurnMachineCostInfo record = GetRowRecord(row).value_or(mvmTurnMachineCostInfo());
  ReadRowIds(row, record);
  double* numbers[] = {&record.H, &record.Fr, &record.S, &record.depth, &record.r};
  for (ROWCOL column = kTurnFirstNumberColumn; column <= kTurnRColumn; ++column) {
    double& number = *numbers[column - kTurnFirstNumberColumn];
    bool changed = false;
    const double value = mteOperationRowEditing::CellValue(mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)), number,
                                                           GetDecimalSeparator(), 4, changed);
    if (record.id == 0 || changed) number = value;
  }
  record.comments = m_mainGrid.GetValueRowCol(row, kTurnCommentsColumn);
  return record;
}

int TurnTab::GetRowChangeMask(ROWCOL row) {
  if (m_mainGrid.IsLastRow(row)) return 0x7FF;
  mvmTurnMachineCostInfo key;
  int id = 0;
  if (!m_mainGrid.GetCellDBId(row, 0, id) || id == 0 || !m_pTemplate) return 0;
  ReadRowIds(row, key);
  std::unique_ptr<mvmTurnMachineCostInfo> stored;
  Guarded(row, [&] { stored = m_pTemplate->GetTurnCostById(id); });
  if (!stored) return 0;
  int mask = 0;
  if (key.general_id != stored->general_id) mask |= 1;
  if (key.material_id != stored->material_id) mask |= 2;
  if (key.machine_id != stored->machine_id) mask |= 4;
  if (key.tool_type != stored->tool_type) mask |= 8;
  if (key.surface_finish != stored->surface_finish) mask |= 16;
  const double numbers[] = {stored->H, stored->Fr, stored->S, stored->depth, stored->r};
  for (ROWCOL column = kTurnFirstNumberColumn; column <= kTurnRColumn; ++column)
    if (!TextEqualsValue(mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)), numbers[column - kTurnFirstNumberColumn]))
      mask |= 32 << (column - kTurnFirstNumberColumn);
  return mask;
}

bool TurnTab::EntryRowComplete() const {
  // Columns 1 to 10 marked; a comment typed first marks column 11 too, which must not keep the row from
  // being stored (the grid's own test wants the marks to equal the required set exactly).
  for (size_t position = 0; position <= 9; ++position)
    if (!m_mainGrid.IsColumnFilled(position)) return false;
  return true;
}

void TurnTab::CommitEditedRow(ROWCOL row, ROWCOL) {
  const ROWCOL edited = m_mainGrid.GetEditedRow();
  if (edited != 0 && !m_mainGrid.IsLastRow(edited)) {
    StoreRow(row, 1);
  } else if (EntryRowComplete()) {
    // Stored first: a row the template refused stays the entry row, unsaved, with what was typed.
    if (StoreRow(row, 1)) {
      m_mainGrid.AppendEntryRow();
      m_mainGrid.ClearFilledColumns();
      UpdateRowEditability(row);
    }
  }
  m_mainGrid.SetEditedRow(0);
}

bool TurnTab::StoreRow(ROWCOL row, int refresh) {
  // A new row the template refused stays where it was typed, unsaved; a stored row goes back to the
  // template's values with the rest of the page.
  if (!StoreRows({row}, !m_mainGrid.IsLastRow(row))) return false;
  if (refresh == 1) {
    UpdateAllRowsEditability();
    UpdateRowEditability(row);
  }
  return true;
}

bool TurnTab::StoreRows(const std::vector<ROWCOL>& rows, bool reload) {
  if (!m_pTemplate) return false;
  std::vector<std::pair<ROWCOL, mvmTurnMachineCostInfo>> records;
  for (ROWCOL row : rows) {
    int id = 0;
    if (!m_mainGrid.GetCellDBId(row, 1, id) || !m_mainGrid.GetCellDBId(row, 2, id) ||
        !m_mainGrid.GetCellDBId(row, 3, id) || mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4)).IsEmpty() ||
        mvuTrimmed(m_mainGrid.GetValueRowCol(row, 5)).IsEmpty())
      continue;
    records.emplace_back(row, RowRecord(row));
  }
  if (records.empty()) return true;
  try {
    WriteAsOneStep([&] {
      for (auto& [row, record] : records) m_pTemplate->SetTurnOperationCost(record);
    });
  } catch (const TemplateErrorException& error) {
    const ROWCOL row = rows.size() == 1 ? rows.front() : 0;
    if (reload) ReportAndReload(row, error);
    else ReportTemplateError(error, row);
    return false;
  }
  for (auto& [row, record] : records) SetRowRecord(row, record);
  return true;
}

void TurnTab::ShowRowError(int code, ROWCOL row) {
  if (!IsActive() || code != kDuplicateRow) return;
  ShowEditorMessage(kTurnTextDuplicate);
  if (m_mainGrid.IsLastRow(row)) m_mainGrid.EntryRowResetRequested();
  else RestoreRow(row);
  // The cell being edited takes what the row shows now, or the grid would store the refused text again.
  ROWCOL currentRow = 0, currentColumn = 0;
  if (m_mainGrid.GetCurrentCell(currentRow, currentColumn) && currentRow == row && m_mainGrid.IsActiveCurrentCell())
    if (CGXControl* control = m_mainGrid.GetCurrentCellControl()) {
      control->SetCurrentText(m_mainGrid.GetValueRowCol(row, currentColumn));
      control->SetModify(FALSE);
    }
}

// --- Deleting and undo ---

void TurnTab::OnRowRemoved(ROWCOL row, BOOL byUser) {
  if (!byUser || !m_pTemplate || m_deleteFailure) return;
  int id = 0;
  if (!m_mainGrid.GetCellDBId(row, 0, id) || id == 0) return;
  try {
    m_pTemplate->DeleteTurnOperationCost(id);
    ++m_deletedRows;
    m_loadedRecords.Forget(id);
  } catch (const TemplateErrorException& error) {
    m_deleteFailure = error;
  }
}

void TurnTab::OnRowsDeleted() {
  const int deleted = m_deletedRows;
  m_deletedRows = 0;
  std::optional<TemplateErrorException> failure = std::move(m_deleteFailure);
  m_deleteFailure.reset();
  if (!failure && deleted > 0 && m_pTemplate) {
    // One undo step for the whole deletion.
    try {
      WriteAsOneStep([] {});
    } catch (const TemplateErrorException& error) {
      ReportAndReload(0, error);
      return;
    }
  }
  if (failure) {
    // All or nothing: the rows deleted before the failure come back, and the page shows the template.
    if (deleted > 0 && m_pTemplate) TakeBackUnclosedWrites();
    ReportAndReload(0, *failure);
    return;
  }
  Guarded(0, [&] {
    RefreshFilterList(kMachineFilter);
    UpdateAllRowsEditability();
    ApplyFilters();
  });
}

void TurnTab::WriteAsOneStep(const std::function<void()>& writes) {
  try {
    writes();
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException&) {
    TakeBackUnclosedWrites();
    throw;
  }
}

void TurnTab::TakeBackUnclosedWrites() {
  // What was written since the last undo point becomes a step of its own and is taken back at once.
  try {
    m_pTemplate->PushUndoPoint();
    m_pTemplate->Undo(nullptr);
  } catch (const TemplateErrorException&) {
    // The template cannot take it back: the reload shows what it holds.
  }
}

void TurnTab::OnUndo() {
  if (!m_pTemplate) return;
  Guarded(0, [this] {
    if (m_pTemplate->GetUndoCount() <= 0) return;
    m_pTemplate->Undo(nullptr);
    RefreshFilterList(kMachineFilter);
    LoadRows();
  });
}

// --- Paste ---

void TurnTab::OnPasteBlock(const mteCellArrayClipboardData& block) {
  CRowColArray rows, columns;
  if (!m_mainGrid.GetSelection(rows, columns)) return;
  PasteTexts(rows, columns, [&](size_t i, size_t j) -> std::optional<CString> {
    if (static_cast<int>(i) >= block.GetRowCount() || static_cast<int>(j) >= block.GetColumnCount()) return std::nullopt;
    return block.GetCell(static_cast<int>(i), static_cast<int>(j));
  });
}

void TurnTab::OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum) {
  CRowColArray rows, columns;
  if (!m_mainGrid.GetSelection(rows, columns) || block.IsEmpty()) return;
  const CString value = block.GetFirstCell();
  PasteTexts(rows, columns, [&](size_t, size_t) -> std::optional<CString> { return value; });
}

void TurnTab::PasteTexts(const CRowColArray& rows, const CRowColArray& columns,
                         const std::function<std::optional<CString>(size_t, size_t)>& textAt) {
  const CString separator = GetDecimalSeparator();
  const size_t rowCount = static_cast<size_t>(rows.GetSize());
  const size_t columnCount = static_cast<size_t>(columns.GetSize());
  // Checked whole before the first cell is written: one text that is no number refuses the paste and
  // nothing changes.
  for (size_t i = 0; i < rowCount; ++i)
    for (size_t j = 0; j < columnCount; ++j) {
      const std::optional<CString> text = textAt(i, j);
      if (!text) continue;
      double value = 0.0;
      const bool number = mteOperationRowEditing::ReadNumber(*text, separator, value) ==
                          mteOperationRowEditing::NumberText::Valid;
      if (!number || columns[j] < kTurnFirstNumberColumn || columns[j] > kTurnRColumn) {
        ShowEditorMessage(kTurnTextBadNumber);
        return;
      }
    }
  std::vector<ROWCOL> dataRows;
  ROWCOL entryRow = 0;
  for (size_t i = 0; i < rowCount; ++i) {
    bool touched = false;
    for (size_t j = 0; j < columnCount; ++j)
      if (const std::optional<CString> text = textAt(i, j)) {
        double value = 0.0;
        mteOperationRowEditing::ReadNumber(*text, GetDecimalSeparator(), value);
        WriteNumber(rows[i], columns[j], value);
        touched = true;
      }
    if (!touched) continue;
    if (m_mainGrid.IsLastRow(rows[i])) entryRow = rows[i];
    else dataRows.push_back(rows[i]);
  }
  // One paste is one undo step: the rows are written together or not at all.
  if (!dataRows.empty()) {
    if (!StoreRows(dataRows, true)) return;
    UpdateAllRowsEditability();
  }
  if (entryRow != 0 && ValidateRow(entryRow, 0) == 0) {
    m_mainGrid.SetEditedRow(entryRow);
    CommitEditedRow(entryRow, columnCount ? columns[0] : kTurnFirstNumberColumn);
  }
}

// --- Failures ---

void TurnTab::ReportAndReload(ROWCOL row, const TemplateErrorException& error) {
  ReportTemplateError(error, row);
  try {
    LoadRows();
  } catch (const TemplateErrorException&) {
    // The template cannot be read: the page keeps what it shows.
  }
}

void TurnTab::ShowEditorMessage(UINT textId) {
  mvcShowInformation(GetBridgeResourceHandle(), LoadText(textId), GetParent(), CString());
}

}  // namespace Weldment::Machining
