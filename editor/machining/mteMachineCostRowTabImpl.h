// The bodies of the cost-row page skeleton; included by the pages that instantiate it.
#pragma once

#include "mteMachineCostRowTab.h"

#include "controls/mteEditorServices.h"
#include "mteCopyAsCommands.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "sheetmetal/mteGridComboDropDown.h"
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

// Texts the cost-row pages share.
namespace mteCostRowTexts {
inline constexpr UINT kNoFilter = 4078;
inline constexpr UINT kFinishWithoutR = 4121;
inline constexpr UINT kMultipleValues = 33064;
inline constexpr UINT kEmptyNumber = 4109;
inline constexpr UINT kBadNumber = 4162;
}  // namespace mteCostRowTexts

// The band above the filter bar: a third of the client less the margins.
inline int mteCostRowBandHeight(const CRect& client) { return (client.Height() - mvcScaleX(9)) / 3; }

// The chosen entry's text, or nothing when the combo has no selection.
inline std::optional<CString> mteCostRowChosenText(mteGridCmb* pCombo) {
  const int selected = pCombo ? pCombo->GetCurSel() : -1;
  if (selected < 0) return std::nullopt;
  CString text;
  pCombo->GetLBText(selected, text);
  return text;
}

template <class Grid, class Record>
mteMachineCostRowTab<Grid, Record>::mteMachineCostRowTab(CWnd* pParent, const CString& title,
                                                         MachiningTemplateInterface* pTemplate,
                                                         HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                                                         int copyAsFlag, int modifyFlag, mteMachineCostPageLayout page)
    : mteMachiningTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_page(std::move(page)),
      m_mainGrid(hLanguageResources, hLibraryResources, copyAsFlag, modifyFlag),
      copyAs(copyAsFlag),
      modify(modifyFlag),
      m_pageTitle(title) {}

template <class Grid, class Record>
mteMachineCostRowTab<Grid, Record>::~mteMachineCostRowTab() {
  Subscribe(false);
}

template <class Grid, class Record>
template <class Step>
bool mteMachineCostRowTab<Grid, Record>::Guarded(ROWCOL row, Step step) {
  try {
    step();
    return true;
  } catch (const TemplateErrorException& error) {
    ReportAndReload(row, error);
    return false;
  }
}

template <class Grid, class Record>
std::optional<mrv::res::DialogLayout> mteMachineCostRowTab<Grid, Record>::LoadLayout() const {
  return LayoutOrGridItems({m_page.gridId}, 500, 300, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::Subscribe(bool on) {
  if (on == m_subscribed) return;
  using Self = mteMachineCostRowTab<Grid, Record>;
  auto& g = m_mainGrid;
  auto bind = [this, on](auto& event, auto handler) {
    if (on) event += std::make_pair(this, handler);
    else event -= std::make_pair(this, handler);
  };
  bind(g.ClassListNeeded, &Self::FillClassComboList);
  bind(g.MaterialListNeeded, &Self::FillMaterialComboList);
  bind(g.MachineListNeeded, &Self::FillMachineComboList);
  bind(g.ToolTypeListNeeded, &Self::FillToolTypeComboList);
  bind(g.SurfaceFinishListNeeded, &Self::FillSurfaceFinishComboList);
  bind(g.CommandReceived, &Self::OnGridCommand);
  bind(g.UndoRequested, &Self::OnUndo);
  bind(g.ValidateCell, &Self::OnValidateCell);
  bind(g.EndEditing, &Self::OnEndEditing);
  bind(g.RowRemoving, &Self::OnRowRemoved);
  bind(g.RowsDeleted, &Self::OnRowsDeleted);
  bind(g.EntryRowAdded, &Self::ApplyFilters);
  bind(g.EntryRowResetRequested, &Self::ResetEntryRow);
  bind(g.BlockPasted, &Self::OnPasteBlock);
  bind(g.ValuePasted, &Self::OnPasteValue);
  bind(g.CopyAsRequested, &Self::OnCopyAsRequested);
  bind(g.ModifyRequested, &Self::OnModifyRequested);
  bind(m_filterBar.FilterChanged, &Self::OnFilterChanged);
  m_subscribed = on;
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::InitToolTypeMaps() {
  m_toolTypeTexts.clear();
  m_toolTypeIds.clear();
  for (size_t id = 0; id < m_page.toolTypeTexts.size(); ++id) {
    const CString text = LoadText(m_page.toolTypeTexts[id]);
    m_toolTypeTexts[static_cast<int>(id)] = text;
    m_toolTypeIds[text] = static_cast<int>(id);
  }
}

template <class Grid, class Record>
BOOL mteMachineCostRowTab<Grid, Record>::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  InitToolTypeMaps();
  m_pDashboard = std::make_unique<mteDashboard>(nullptr, m_hLanguageResources, m_hLibraryResources, m_page.dashboardKind);
  if (m_pDashboard->Create(mteDashboard::kDialogId, this)) m_pDashboard->ShowWindow(SW_SHOW);
  LoadPicture();
  if (m_mainGrid.SubclassDlgItem(m_page.gridId, this)) {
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
  if (m_pDashboard) m_pDashboard->SetKind(m_page.dashboardKind);
  return TRUE;
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::LoadPicture() {
  m_pPicture.reset();
  HRSRC found = ::FindResourceW(m_hLibraryResources, MAKEINTRESOURCEW(m_page.pictureId), u"PNG");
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

template <class Grid, class Record>
LRESULT mteMachineCostRowTab<Grid, Record>::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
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

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::GetUpperGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int band = mteCostRowBandHeight(client);
  rect.SetRect(client.left + mvcScaleX(3), client.top + mvcScaleX(3), client.right - mvcScaleX(215),
               client.top + band + mvcScaleX(3));
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::GetLowerGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int band = mteCostRowBandHeight(client);
  const int bar = m_filterBar.m_hWnd ? m_filterBar.GetHeight() : mteFilterBar::kDefaultHeight;
  rect.SetRect(client.left + mvcScaleX(3), client.top + band + mvcScaleX(bar) + mvcScaleX(6),
               client.right - mvcScaleX(3), client.bottom - mvcScaleX(3));
}

template <class Grid, class Record>
CPoint mteMachineCostRowTab<Grid, Record>::PicturePosition(const CRect& client) {
  const int band = mteCostRowBandHeight(client);
  const int x = (client.Width() - mvcScaleX(kPictureWidth) - mvcScaleX(213)) / 2;
  const int y = (client.Height() - mvcScaleX(6) - 2 * band - mvcScaleX(kPictureHeight)) / 2;
  return CPoint(x, y);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::Layout() {
  if (!m_mainGrid.m_hWnd || !m_pDashboard || !m_pDashboard->m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int band = mteCostRowBandHeight(client);
  const CRect dashboard(CPoint(client.right - mvcScaleX(m_page.dashboardRight), client.top + mvcScaleX(3)),
                        CSize(mvcScaleX(m_page.dashboardWidth), band - mvcScaleX(2)));
  CRect placed;
  m_pDashboard->GetWindowRect(&placed);
  ScreenToClient(&placed);
  // The grid asks for a layout at every appended row: a dashboard left where it is is not drawn again.
  if (!placed.EqualRect(&dashboard)) {
    m_pDashboard->MoveWindow(dashboard.left, dashboard.top, dashboard.Width(), dashboard.Height());
    m_pDashboard->Invalidate();
    m_pDashboard->UpdateWindow();
  }
  if (m_filterBar.m_hWnd)
    m_filterBar.MoveWindow(client.left + mvcScaleX(3), client.top + band + mvcScaleX(6),
                           client.right - client.left - mvcScaleX(3), mvcScaleX(m_filterBar.GetHeight()));
  CRect lower;
  GetLowerGridRect(lower);
  m_mainGrid.MoveWindow(lower.left, lower.top, lower.Width(), lower.Height());
  m_mainGrid.FitColumnWidths();
  m_mainGrid.StretchColumns();
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::Paint() {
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
      graphics.DrawImage(m_pPicture.get(), at.x, at.y, mvcScaleX(m_pictureWidth - m_page.pictureTrim), mvcScaleX(m_pictureHeight));
    }
  }
  ::BitBlt(screen, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::EndPaint(m_hWnd, &paint);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnGeneralSettingsApplied(const mvmTemplateInfo& info) {
  if (m_pDashboard && m_pDashboard->m_hWnd)
    m_pDashboard->SetNumberFormat(info.delimiter == 1 ? u"," : u".", info.currency_code, info.units != 0);
}

template <class Grid, class Record>
mteFilterCombobox* mteMachineCostRowTab<Grid, Record>::GetFilterCombo(int filterId) const {
  return m_filterBar.GetFilterCombo(static_cast<unsigned>(filterId));
}

template <class Grid, class Record>
int mteMachineCostRowTab<Grid, Record>::FilterData(int filterId) const {
  return static_cast<int>(GetComboSelectedData(GetFilterCombo(filterId)));
}

template <class Grid, class Record>
int mteMachineCostRowTab<Grid, Record>::ToolTypeId(const CString& text) const {
  const auto found = m_toolTypeIds.find(text);
  return found == m_toolTypeIds.end() ? 0 : found->second;
}

template <class Grid, class Record>
bool mteMachineCostRowTab<Grid, Record>::IsFinishWithoutR(const CString& text) const {
  return mvuTrimmed(text).CompareNoCase(LoadText(mteCostRowTexts::kFinishWithoutR)) == 0;
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::RefreshFilterList(int filterId) {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  if (!combo || !m_pTemplate) return;
  switch (filterId) {
    case kClassFilter: {
      const auto material = static_cast<int32_t>(GetComboSelectedData(GetFilterCombo(kMaterialFilter)));
      auto chosen = static_cast<int32_t>(GetComboSelectedData(combo));
      std::vector<std::pair<int32_t, CString>> classes;
      for (const auto& [classId, name] : mtePageTexts::ReadIdNames(MaterialClasses())) {
        const auto materials = mtePageTexts::ReadIdNames(MaterialsOfClass(classId));
        if (materials.empty()) continue;
        if (material != 0)
          for (const auto& entry : materials)
            if (entry.first == material) chosen = classId;
        classes.emplace_back(classId, GetMaterialClassDisplayName(name));
      }
      combo->ResetContent();
      combo->InsertString(0, LoadText(mteCostRowTexts::kNoFilter));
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
      combo->InsertString(0, LoadText(mteCostRowTexts::kNoFilter));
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
        for (const auto& [materialId, name] : mtePageTexts::ReadIdNames(MaterialsOfClass(classId))) {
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
      combo->InsertString(0, LoadText(mteCostRowTexts::kNoFilter));
      combo->SetItemData(0, 0);
      if (auto reader = m_pTemplate->GetMachinesOfType(m_page.machineBit))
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
        if (IsHiddenToolType(id)) continue;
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

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnFilterChanged(int filterId) {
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
          if (combo->GetRememberedData() == static_cast<DWORD_PTR>(m_page.fixedFinishToolType)) {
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

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::RebuildFilterLists(int resetFilters) {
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

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::FillGrids() {
  if (m_mainGrid.m_hWnd) Guarded(0, [this] { LoadRows(); });
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::SetRowRecord(ROWCOL row, const Record& record) {
  m_mainGrid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
  m_loadedRecords.Keep(record);
}

template <class Grid, class Record>
std::optional<Record> mteMachineCostRowTab<Grid, Record>::GetRowRecord(ROWCOL row) const {
  int id = 0;
  if (row == 0 || row > m_mainGrid.GetRowCount() || !m_mainGrid.GetCellDBId(row, 0, id) || id == 0)
    return std::nullopt;
  const Record* record = m_loadedRecords.Find(id);
  if (!record) return std::nullopt;
  return *record;
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::LoadRows() {
  if (!m_mainGrid.m_hWnd) return;
  m_mainGrid.SetRowCount(m_mainGrid.GetFirstDataRow() - 1);
  m_mainGrid.LockUpdate(FALSE);
  const int classId = FilterData(kClassFilter), materialId = FilterData(kMaterialFilter),
            machineId = FilterData(kMachineFilter), toolType = FilterData(kToolTypeFilter),
            finish = FilterData(kFinishFilter);
  (modify ? m_shownRecordsModify : m_shownRecords).clear();
  m_loadedRecords.Clear();
  std::vector<Record> records;
  if (m_pTemplate)
    if (auto reader = ReadCostRows(classId, materialId, machineId, toolType, finish))
      while (auto record = reader->GetNext()) records.push_back(*record);
  m_mainGrid.LockUpdate(TRUE);
  const CString separator = GetDecimalSeparator();
  for (const Record& record : records) {
    if (!AddRecordRow(record, separator)) continue;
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

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::ApplyFilters() {
  if (!m_mainGrid.m_hWnd || m_mainGrid.GetRowCount() < m_mainGrid.GetFirstDataRow()) return;
  int mask = 0;
  std::map<ROWCOL, mteFilterCombobox*> filters;
  const int toolType = FilterData(kToolTypeFilter);
  for (int id = kClassFilter; id <= kFinishFilter; ++id) {
    const bool open = id == kFinishFilter ? FilterData(id) == 0 && toolType != m_page.fixedFinishToolType : FilterData(id) == 0;
    if (open) mask |= 1 << (kFinishFilter - id);
    else filters[static_cast<ROWCOL>(id)] = GetFilterCombo(id);
  }
  m_mainGrid.RestoreEntryRowColumns(mask);
  m_mainGrid.CopyFiltersToEntryRow(filters);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::UpdateRowEditability(ROWCOL row) {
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
  if (FilterData(kFinishFilter) != 0 || toolType == m_page.fixedFinishToolType) {
    m_mainGrid.MakeCellStatic(row, 5);
    mask |= 1;
  } else if (toolType != 0) {
    m_mainGrid.SetCellControl(row, 5, kControls[5]);
  } else if (ToolTypeId(mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4))) == m_page.fixedFinishToolType) {
    m_mainGrid.SetStaticCell(row, 5, LoadText(mteCostRowTexts::kFinishWithoutR));
    mask |= 1;
  } else {
    m_mainGrid.SetCellControl(row, 5, kControls[5]);
  }
  UpdateNumberCells(row);
  for (int id = kClassFilter; id <= kFinishFilter; ++id)
    if (mask & (1 << (kFinishFilter - id))) m_mainGrid.ResetCellTextColor(row, static_cast<ROWCOL>(id));
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::FillClassComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  Guarded(0, [&] {
    mteOperationRowEditing::FillClassChoices(*pCombo, MaterialClasses(),
                                             [this](int32_t classId) { return MaterialsOfClass(classId); });
  });
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::FillMaterialComboList(mteGridCmb* pCombo, mteGridCmb* pClassCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  Guarded(0, [&] {
    mteOperationRowEditing::FillMaterialChoices(m_mainGrid, *pCombo, pClassCombo,
                                                [this](int32_t classId) { return MaterialsOfClass(classId); });
  });
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::FillMachineComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  Guarded(0, [&] {
    std::vector<std::pair<int32_t, CString>> machines;
    if (auto reader = m_pTemplate->GetMachinesOfType(m_page.machineBit))
      while (auto machine = reader->GetNext()) machines.emplace_back(machine->id, machine->name);
    mteOperationRowEditing::FillSortedCombo(*pCombo, pCombo->GetKeyText(), machines);
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::FillToolTypeComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  const CString noFilter = LoadText(mteCostRowTexts::kNoFilter);
  std::vector<std::pair<int32_t, CString>> toolTypes;
  for (const auto& [id, text] : m_toolTypeTexts)
    if (id != 0 && !IsHiddenToolType(id) && text.CompareNoCase(noFilter) != 0) toolTypes.emplace_back(id, text);
  mteOperationRowEditing::FillSortedCombo(*pCombo, CString(), toolTypes);
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::FillSurfaceFinishComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  const CString noFilter = LoadText(mteCostRowTexts::kNoFilter);
  for (int id = 1; id <= 3; ++id) {
    if (FinishRestricted() && id != kFinishWithoutR) continue;
    const CString text = GetKindText(id);
    if (text.IsEmpty() || text.CompareNoCase(noFilter) == 0) continue;
    const int index = pCombo->AddString(text);
    if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(id));
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnGridCommand(WPARAM wParam, LPARAM lParam) {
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

template <class Grid, class Record>
mteGridCmb* mteMachineCostRowTab<Grid, Record>::ComboOfColumn(ROWCOL column) const {
  switch (column) {
    case 1: return m_mainGrid.GetClassCombo();
    case 2: return m_mainGrid.GetMaterialCombo();
    case 3: return m_mainGrid.GetMachineCombo();
    case 4: return m_mainGrid.GetToolTypeCombo();
    case 5: return m_mainGrid.GetSurfaceFinishCombo();
    default: return nullptr;
  }
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::CheckAndCommit(ROWCOL row, ROWCOL column) {
  m_mainGrid.SetEditedRow(row);
  if (copyAs || modify) return;
  const int code = ValidateRow(row, 0);
  if (!RowDiffersFromTemplate(row)) return;
  if (code != 0) ShowRowError(code, row);
  else CommitEditedRow(row, column);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnClassChosen(mteGridCmb* pCombo) {
  const std::optional<CString> chosen = mteCostRowChosenText(pCombo);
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

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnMaterialChosen(mteGridCmb* pCombo, mteGridCmb*) {
  const std::optional<CString> chosen = mteCostRowChosenText(pCombo);
  if (!chosen || chosen->CompareNoCase(pCombo->GetKeyText()) == 0) return;
  ROWCOL row = 0, column = 0;
  m_mainGrid.GetCurrentCell(row, column);
  const CString previous = m_mainGrid.GetValueRowCol(row, 2);
  ResetHighlight(row, column);
  TakeChoice(row, 2, pCombo, true);
  if (!(copyAs || modify)) mteDropDownGridCombo(m_mainGrid, m_mainGrid.GetMachineCombo(), row, 3);
  else if (*chosen != previous) EnableParentOk();
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnMachineChosen(mteGridCmb* pCombo) {
  const std::optional<CString> chosen = mteCostRowChosenText(pCombo);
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

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnToolTypeChosen(mteGridCmb* pCombo) {
  const std::optional<CString> chosen = mteCostRowChosenText(pCombo);
  if (!chosen) return;
  ROWCOL row = 0, column = 0;
  m_mainGrid.GetCurrentCell(row, column);
  const CString previous = m_mainGrid.GetValueRowCol(row, 4);
  ResetHighlight(row, column);
  TakeChoice(row, 4, pCombo, false);
  if (m_mainGrid.IsLastRow(row)) {
    if (ToolTypeId(*chosen) == m_page.fixedFinishToolType) {
      m_mainGrid.SetStaticCell(row, 5, LoadText(mteCostRowTexts::kFinishWithoutR));
      if (!(copyAs || modify)) {
        std::map<ROWCOL, mteFilterCombobox*> finish{{5, GetFilterCombo(kFinishFilter)}};
        m_mainGrid.CopyFiltersToEntryRow(finish);
      }
      UpdateRFromFinish(row);
    } else {
      ClearFinishRestriction();
      if (*chosen != previous && ToolTypeId(previous) == m_page.fixedFinishToolType) {
        const CString finish = RestoredFinishText();
        if (finish.CompareNoCase(LoadText(mteCostRowTexts::kMultipleValues)) == 0)
          m_mainGrid.SetStaticCell(row, 5, LoadText(mteCostRowTexts::kMultipleValues));
        else
          m_mainGrid.SetControlCell(row, 5, 147, finish, FALSE);
        if (!(copyAs || modify)) m_mainGrid.RestoreEntryRowColumns(1);
        UpdateRFromFinish(row);
      }
    }
  }
  if (!(copyAs || modify)) OnToolTypeTaken(row);
  if (mteGridCmb* finishes = m_mainGrid.GetSurfaceFinishCombo()) {
    finishes->Init(row, 5);
    finishes->NotifySelectionChanged();
  }
  if ((copyAs || modify) && !mvuTrimmed(m_mainGrid.GetValueRowCol(1, 5)).IsEmpty() && *chosen != previous)
    EnableParentOk(false);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnSurfaceFinishChosen(mteGridCmb* pCombo) {
  const std::optional<CString> chosen = mteCostRowChosenText(pCombo);
  if (!chosen) return;
  ROWCOL row = 0, column = 0;
  m_mainGrid.GetCurrentCell(row, column);
  const CString previous = m_mainGrid.GetValueRowCol(row, 5);
  ResetHighlight(row, column);
  TakeChoice(row, 5, pCombo, false);
  if (!(copyAs || modify)) UpdateRFromFinish(row);
  else if (*chosen != previous) EnableParentOk();
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::ResetHighlight(ROWCOL row, ROWCOL column) {
  const COLORREF interior = CellInterior(row, column);
  if (interior == Grid::kRowNewColor || interior == Grid::kRowModifiedColor) m_mainGrid.ResetRowColors(row);
}

template <class Grid, class Record>
COLORREF mteMachineCostRowTab<Grid, Record>::CellInterior(ROWCOL row, ROWCOL column) const {
  CGXStyle style;
  if (!m_mainGrid.GetStyleRowCol(row, column, style) || !style.GetIncludeInterior()) return kWhite;
  return style.GetInterior();
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::TakeChoice(ROWCOL row, ROWCOL column, mteGridCmb* pCombo, bool withId) {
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

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::EnableParentOk(bool focus) {
  CWnd* parent = GetParent();
  CWnd* ok = parent ? parent->GetDlgItem(IDOK) : nullptr;
  if (!ok) return;
  ok->EnableWindow(TRUE);
  if (focus) ok->SetFocus();
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::RevertComboCell(ROWCOL row, ROWCOL column, mteGridCmb* pCombo) {
  if (!pCombo) return;
  const CString key = pCombo->GetKeyText();
  const std::optional<CString> chosen = mteCostRowChosenText(pCombo);
  const bool cellIsKey = !key.IsEmpty() && mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)).CompareNoCase(key) == 0;
  const bool choiceIsKey = !key.IsEmpty() && chosen && chosen->CompareNoCase(key) == 0;
  if (!cellIsKey && !choiceIsKey) return;
  CGXStyle style;
  const mteGridIdDBAttribute* id = nullptr;
  if (m_mainGrid.GetStyleRowCol(row, 0, style)) id = mteFindAttribute<mteGridIdDBAttribute>(style, mteAttGridIdDB);
  if (id) RestoreKeyCells(row, column, pCombo, *id);
  else if (m_mainGrid.IsLastRow(row)) ResetEntryRowColumn(column);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::RestoreStoredKeyCells(ROWCOL row, ROWCOL column, int32_t id) {
  Guarded(row, [&] {
    std::unique_ptr<Record> stored = m_pTemplate ? StoredRecord(id) : nullptr;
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

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::RestoreRow(ROWCOL row) {
  int id = 0;
  if (!m_mainGrid.GetCellDBId(row, 0, id) || id == 0 || !m_pTemplate) return;
  std::unique_ptr<Record> stored = StoredRecord(id);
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
  const std::vector<double Record::*> numbers = NumberFields();
  for (ROWCOL column = kFirstNumberColumn; column <= m_page.lastNumberColumn; ++column)
    if (RestoresNumber(row, column)) WriteNumber(row, column, (*stored).*numbers[column - kFirstNumberColumn]);
  m_loadedRecords.Keep(*stored);
  UpdateRowEditability(row);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::ResetEntryRowColumn(ROWCOL column) {
  if (column >= 1 && column <= 5) m_mainGrid.RestoreEntryRowColumns(1 << (5 - column));
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::ResetEntryRow() {
  const ROWCOL row = m_mainGrid.GetRowCount();
  if (row < m_mainGrid.GetFirstDataRow()) return;
  const BOOL locked = m_mainGrid.UnlockReadOnly();
  for (ROWCOL column = 1; column <= kRColumn; ++column) m_mainGrid.SetValueRange(CGXRange(row, column), CString());
  if (locked) m_mainGrid.LockReadOnly();
  m_mainGrid.ResetEntryRow();
  m_mainGrid.ClearFilledColumns();
  ApplyFilters();
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::WriteNumber(ROWCOL row, ROWCOL column, double value) {
  const int decimals = DecimalsOf(column);
  const CString shown = mteOperationRowEditing::ShowNumber(value, GetDecimalSeparator(), decimals);
  m_mainGrid.SetNumberCellColored(row, column, shown, decimals, kWhite);
  // While the cell is being edited the grid stores the editor's text when the edit ends: it gets the
  // same text.
  ROWCOL currentRow = 0, currentColumn = 0;
  if (m_mainGrid.GetCurrentCell(currentRow, currentColumn) && currentRow == row && currentColumn == column &&
      m_mainGrid.IsActiveCurrentCell())
    if (CGXControl* control = m_mainGrid.GetCurrentCellControl()) control->SetCurrentText(shown);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnValidateCell(ROWCOL row, ROWCOL column) {
  if (column < kFirstNumberColumn || column > m_page.lastNumberColumn) {
    if (column == m_page.commentsColumn) {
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
    m_mainGrid.EndEditWithMessage(IsActive(), &handled, mteCostRowTexts::kEmptyNumber);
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
  // A number's range holds on every row, not only on the entry row.
  if (!number || !NumberFits(column, value)) {
    m_mainGrid.EndEditWithMessage(IsActive(), &handled, mteCostRowTexts::kBadNumber);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  WriteNumber(row, column, value);
  m_mainGrid.SetEditedRow(row);
  m_mainGrid.SetCellAccepted(TRUE);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnEndEditing(ROWCOL row, ROWCOL column) {
  if (IsActive() && column >= 1 && column <= 5) {
    RevertComboCell(row, column, ComboOfColumn(column));
  }
  if (m_mainGrid.GetEditedRow() == 0 && !ChecksWithoutEditedRow(column)) {
    m_mainGrid.SetEndEditAccepted(TRUE);
    return;
  }
  if (column < kFirstNumberColumn || column > m_page.commentsColumn) return;
  // The duplicate test runs on every commit: equal rows would make the cost lookups ambiguous.
  const int code = ValidateRow(row, 0);
  if ((row != 0 && RowDiffersFromTemplate(row)) || column == m_page.commentsColumn) {
    if (code != 0) ShowRowError(code, row);
    else CommitEditedRow(row, column);
  }
}

template <class Grid, class Record>
bool mteMachineCostRowTab<Grid, Record>::ReadRowIds(ROWCOL row, Record& record) {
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
    if (const int32_t stock = m_pTemplate->GetStockTypeId(m_page.stockKind); stock != 0) record.stock_type_id = stock;
  return true;
}

template <class Grid, class Record>
Record mteMachineCostRowTab<Grid, Record>::RowRecord(ROWCOL row) {
  // A stored row starts from what it was loaded with: a number whose shown text still reads as the stored
  // value keeps its full precision; only what the user changed is written.
  Record record = GetRowRecord(row).value_or(Record());
  ReadRowIds(row, record);
  const std::vector<double Record::*> numbers = NumberFields();
  for (ROWCOL column = kFirstNumberColumn; column <= m_page.lastNumberColumn; ++column) {
    double& number = record.*numbers[column - kFirstNumberColumn];
    bool changed = false;
    const double value = mteOperationRowEditing::CellValue(mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)), number,
                                                           GetDecimalSeparator(), DecimalsOf(column), changed);
    if (record.id == 0 || changed) number = value;
  }
  record.comments = m_mainGrid.GetValueRowCol(row, m_page.commentsColumn);
  return record;
}

template <class Grid, class Record>
int mteMachineCostRowTab<Grid, Record>::GetRowChangeMask(ROWCOL row) {
  if (m_mainGrid.IsLastRow(row)) return 0x7FF;
  Record key;
  int id = 0;
  if (!m_mainGrid.GetCellDBId(row, 0, id) || id == 0 || !m_pTemplate) return 0;
  ReadRowIds(row, key);
  std::unique_ptr<Record> stored;
  Guarded(row, [&] { stored = StoredRecord(id); });
  if (!stored) return 0;
  int mask = 0;
  if (key.general_id != stored->general_id) mask |= 1;
  if (key.material_id != stored->material_id) mask |= 2;
  if (key.machine_id != stored->machine_id) mask |= 4;
  if (key.tool_type != stored->tool_type) mask |= 8;
  if (key.surface_finish != stored->surface_finish) mask |= 16;
  const std::vector<double Record::*> numbers = NumberFields();
  for (ROWCOL column = kFirstNumberColumn; column <= m_page.lastNumberColumn; ++column)
    if (!TextEqualsValue(mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)), (*stored).*numbers[column - kFirstNumberColumn]))
      mask |= 32 << (column - kFirstNumberColumn);
  return mask;
}

template <class Grid, class Record>
bool mteMachineCostRowTab<Grid, Record>::EntryRowComplete() const {
  // Columns 1 to the last number marked; a comment typed first marks the comments column too, which must
  // not keep the row from being stored (the grid's own test wants the marks to equal the required set
  // exactly).
  for (size_t position = 0; position < m_page.lastNumberColumn; ++position)
    if (!m_mainGrid.IsColumnFilled(position)) return false;
  return true;
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::CommitEditedRow(ROWCOL row, ROWCOL) {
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

template <class Grid, class Record>
bool mteMachineCostRowTab<Grid, Record>::StoreRow(ROWCOL row, int refresh) {
  // A new row the template refused stays where it was typed, unsaved; a stored row goes back to the
  // template's values with the rest of the page.
  if (!StoreRows({row}, !m_mainGrid.IsLastRow(row))) return false;
  if (refresh == 1) {
    UpdateAllRowsEditability();
    UpdateRowEditability(row);
  }
  return true;
}

template <class Grid, class Record>
bool mteMachineCostRowTab<Grid, Record>::StoreRows(const std::vector<ROWCOL>& rows, bool reload) {
  if (!m_pTemplate) return false;
  std::vector<std::pair<ROWCOL, Record>> records;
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
      for (auto& [row, record] : records) StoreRecord(record);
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

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnRowRemoved(ROWCOL row, BOOL byUser) {
  if (!byUser || !m_pTemplate || m_deleteFailure) return;
  int id = 0;
  if (!m_mainGrid.GetCellDBId(row, 0, id) || id == 0) return;
  try {
    DeleteRecord(id);
    ++m_deletedRows;
    m_loadedRecords.Forget(id);
  } catch (const TemplateErrorException& error) {
    m_deleteFailure = error;
  }
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnRowsDeleted() {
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

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::WriteAsOneStep(const std::function<void()>& writes) {
  try {
    writes();
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException&) {
    TakeBackUnclosedWrites();
    throw;
  }
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::TakeBackUnclosedWrites() {
  // What was written since the last undo point becomes a step of its own and is taken back at once.
  try {
    m_pTemplate->PushUndoPoint();
    m_pTemplate->Undo(nullptr);
  } catch (const TemplateErrorException&) {
    // The template cannot take it back: the reload shows what it holds.
  }
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnUndo() {
  if (!m_pTemplate) return;
  Guarded(0, [this] {
    if (m_pTemplate->GetUndoCount() <= 0) return;
    m_pTemplate->Undo(nullptr);
    RefreshFilterList(kMachineFilter);
    LoadRows();
  });
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnPasteBlock(const mteCellArrayClipboardData& block) {
  CRowColArray rows, columns;
  if (!m_mainGrid.GetSelection(rows, columns)) return;
  PasteTexts(rows, columns, [&](size_t i, size_t j) -> std::optional<CString> {
    if (static_cast<int>(i) >= block.GetRowCount() || static_cast<int>(j) >= block.GetColumnCount()) return std::nullopt;
    return block.GetCell(static_cast<int>(i), static_cast<int>(j));
  });
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum) {
  CRowColArray rows, columns;
  if (!m_mainGrid.GetSelection(rows, columns) || block.IsEmpty()) return;
  const CString value = block.GetFirstCell();
  PasteTexts(rows, columns, [&](size_t, size_t) -> std::optional<CString> { return value; });
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::PasteTexts(const CRowColArray& rows, const CRowColArray& columns,
                         const std::function<std::optional<CString>(size_t, size_t)>& textAt) {
  const CString separator = GetDecimalSeparator();
  const size_t rowCount = static_cast<size_t>(rows.GetSize());
  const size_t columnCount = static_cast<size_t>(columns.GetSize());
  // Checked whole before the first cell is written: one text that is no number (or a ratio beyond 0 to
  // 100) refuses the paste and nothing changes.
  for (size_t i = 0; i < rowCount; ++i)
    for (size_t j = 0; j < columnCount; ++j) {
      const std::optional<CString> text = textAt(i, j);
      if (!text) continue;
      double value = 0.0;
      const bool number = mteOperationRowEditing::ReadNumber(*text, separator, value) ==
                          mteOperationRowEditing::NumberText::Valid;
      if (!number || columns[j] < kFirstNumberColumn || columns[j] > m_page.lastNumberColumn ||
          !NumberFits(columns[j], value)) {
        ShowEditorMessage(mteCostRowTexts::kBadNumber);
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
    CommitEditedRow(entryRow, columnCount ? columns[0] : kFirstNumberColumn);
  }
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::ReportAndReload(ROWCOL row, const TemplateErrorException& error) {
  ReportTemplateError(error, row);
  try {
    LoadRows();
  } catch (const TemplateErrorException&) {
    // The template cannot be read: the page keeps what it shows.
  }
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::ShowEditorMessage(UINT textId) {
  mvcShowInformation(GetBridgeResourceHandle(), LoadText(textId), GetParent(), CString());
}

// --- Copy as and modify ---

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::GatherSelectedRecords() {
  ROWCOL first = 0, count = 0;
  std::vector<ROWCOL> rows;
  m_selectedRows.clear();
  m_copyAsRecords.clear();
  m_fixedFinishSelected = 0;
  if (!m_mainGrid.GetSelectedRowList(first, count, rows)) return;
  if (!rows.empty() && m_mainGrid.IsLastRow(rows.back())) rows.pop_back();
  for (ROWCOL row : rows) {
    m_selectedRows.push_back(static_cast<int>(row));
    Record ids;
    if (m_mainGrid.IsLastRow(row) || !ReadRowIds(row, ids)) continue;
    const CString tool = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4));
    const CString finish = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 5));
    if (tool.IsEmpty() || finish.IsEmpty()) continue;
    // The record as loaded with the user's changes: the dialog writes the row's own numbers as stored.
    Record record = RowRecord(row);
    record.tool_type_text = tool;
    record.surface_finish_text = finish;
    record.extra_value = static_cast<int32_t>(row);
    if (IsFixedFinishToolText(tool)) m_fixedFinishSelected = 1;
    m_copyAsRecords.push_back(record);
  }
  if (m_copyAsRecords.empty()) return;
  const CString multiple = LoadText(mteCopyAsCommands::kTextMultipleValues);
  mteCopyAsCommands::CommonRecordKeys(m_copyAsRecords, multiple, m_commonRecord);
  using R = Record;
  Record& common = m_commonRecord;
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.tool_type_text; },
                               [](const R& r) { return r.tool_type; }, multiple, common.tool_type_text,
                               common.tool_type);
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.surface_finish_text; },
                               [](const R& r) { return r.surface_finish; }, multiple, common.surface_finish_text,
                               common.surface_finish);
}

template <class Grid, class Record>
int mteMachineCostRowTab<Grid, Record>::HighlightNewRows(const std::vector<int32_t>& ids) {
  return mteCopyAsCommands::MarkNewRows(
      m_mainGrid, ids, [this](ROWCOL row, int& id) { return m_mainGrid.GetCellDBId(row, 0, id) != FALSE; },
      [this](ROWCOL row) { m_mainGrid.MarkRowNew(row); });
}

template <class Grid, class Record>
int mteMachineCostRowTab<Grid, Record>::HighlightModifiedRows(const std::vector<Record>& records) {
  return mteCopyAsCommands::MarkModifiedRows(
      m_mainGrid, records, [this](ROWCOL row, int& id) { return m_mainGrid.GetCellDBId(row, 0, id) != FALSE; },
      [this](ROWCOL row) { m_mainGrid.MarkRowModified(row); });
}

}  // namespace Weldment::Machining
