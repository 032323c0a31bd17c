// The mill page of a machining template.
#include "MillTab.h"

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
constexpr UINT kTextNoFilter = 4078;
constexpr UINT kTextFinishWithoutR = 4121;
constexpr UINT kTextMultipleValues = 33064;
constexpr UINT kTextEmptyNumber = 4109;
constexpr UINT kTextBadNumber = 4162;
constexpr UINT kTextDuplicate = 4284;
constexpr UINT kToolTypeTexts[] = {4078, 4158, 4159, 4160, 4161};
constexpr int kMillingMachines = 1;  // GetMachinesOfType: bit index 1, the milling machines
constexpr int kBlockStock = 1;
constexpr int kDuplicateCode = 10;
constexpr ROWCOL kFirstNumberColumn = 6;
constexpr ROWCOL kRColumn = 10;
constexpr ROWCOL kRatioColumn = 11;
constexpr ROWCOL kCommentsColumn = 12;

// A stored number as the page shows it: "%.9f", then fixed with the decimals and the page's separator.
CString MillNumberText(double value, const CString& separator, int decimals) {
  CString raw;
  raw.Format(u"%.9f", value);
  return mvuDecimalText::Display(raw, separator, decimals);
}

}  // namespace

IMPLEMENT_DYNAMIC(MillTab, mteMachiningTab)

template <class Step>
bool MillTab::Guarded(ROWCOL row, Step step) {
  try {
    step();
    return true;
  } catch (const TemplateErrorException& error) {
    ReportAndReload(row, error);
    return false;
  }
}

MillTab::MillTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                 HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int finishRestriction, int copyAsFlag,
                 int modifyFlag)
    : mteMachiningTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_mainGrid(hLanguageResources, hLibraryResources, copyAsFlag, modifyFlag),
      copyAs(copyAsFlag),
      modify(modifyFlag),
      m_pageTitle(title),
      m_finishRestriction(finishRestriction) {}

MillTab::~MillTab() { Subscribe(false); }

std::optional<mrv::res::DialogLayout> MillTab::LoadLayout() const {
  return LayoutOrGridItems({kGridId}, 500, 300, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
}

void MillTab::Subscribe(bool on) {
  if (on == m_subscribed) return;
  auto& g = m_mainGrid;
  auto bind = [this, on](auto& event, auto handler) {
    if (on) event += std::make_pair(this, handler);
    else event -= std::make_pair(this, handler);
  };
  bind(g.ClassListNeeded, &MillTab::FillClassComboList);
  bind(g.MaterialListNeeded, &MillTab::FillMaterialComboList);
  bind(g.MachineListNeeded, &MillTab::FillMachineComboList);
  bind(g.ToolTypeListNeeded, &MillTab::FillToolTypeComboList);
  bind(g.SurfaceFinishListNeeded, &MillTab::FillSurfaceFinishComboList);
  bind(g.CommandReceived, &MillTab::OnGridCommand);
  bind(g.UndoRequested, &MillTab::OnUndo);
  bind(g.ValidateCell, &MillTab::OnValidateCell);
  bind(g.EndEditing, &MillTab::OnEndEditing);
  bind(g.RowRemoving, &MillTab::OnRowRemoved);
  bind(g.RowsDeleted, &MillTab::OnRowsDeleted);
  bind(g.EntryRowAdded, &MillTab::ApplyFilters);
  bind(g.EntryRowResetRequested, &MillTab::ResetEntryRow);
  bind(g.BlockPasted, &MillTab::OnPasteBlock);
  bind(g.ValuePasted, &MillTab::OnPasteValue);
  bind(g.CopyAsRequested, &MillTab::OnCopyAsRequested);
  bind(g.ModifyRequested, &MillTab::OnModifyRequested);
  bind(m_filterBar.FilterChanged, &MillTab::OnFilterChanged);
  m_subscribed = on;
}

void MillTab::InitToolTypeMaps() {
  m_toolTypeTexts.clear();
  m_toolTypeIds.clear();
  for (int id = 0; id <= 4; ++id) {
    const CString text = LoadText(kToolTypeTexts[id]);
    m_toolTypeTexts[id] = text;
    m_toolTypeIds[text] = id;
  }
}

BOOL MillTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  InitToolTypeMaps();
  m_pDashboard = std::make_unique<mteDashboard>(nullptr, m_hLanguageResources, m_hLibraryResources, 0);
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
  if (m_pDashboard) m_pDashboard->SetKind(0);
  return TRUE;
}

void MillTab::LoadPicture() {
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

LRESULT MillTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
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
int MillBandHeight(const CRect& client) { return (client.Height() - mvcScaleX(9)) / 3; }
}  // namespace

void MillTab::GetUpperGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int band = MillBandHeight(client);
  rect.SetRect(client.left + mvcScaleX(3), client.top + mvcScaleX(3), client.right - mvcScaleX(215),
               client.top + band + mvcScaleX(3));
}

void MillTab::GetLowerGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int band = MillBandHeight(client);
  const int bar = m_filterBar.m_hWnd ? m_filterBar.GetHeight() : mteFilterBar::kDefaultHeight;
  rect.SetRect(client.left + mvcScaleX(3), client.top + band + mvcScaleX(bar) + mvcScaleX(6),
               client.right - mvcScaleX(3), client.bottom - mvcScaleX(3));
}

CPoint MillTab::PicturePosition(const CRect& client) {
  const int band = MillBandHeight(client);
  const int x = (client.Width() - mvcScaleX(kPictureWidth) - mvcScaleX(213)) / 2;
  const int y = (client.Height() - mvcScaleX(6) - 2 * band - mvcScaleX(kPictureHeight)) / 2;
  return CPoint(x, y);
}

void MillTab::Layout() {
  if (!m_mainGrid.m_hWnd || !m_pDashboard || !m_pDashboard->m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int band = MillBandHeight(client);
  m_pDashboard->MoveWindow(client.right - mvcScaleX(230), client.top + mvcScaleX(3), mvcScaleX(227),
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

void MillTab::Paint() {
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
      graphics.DrawImage(m_pPicture.get(), at.x, at.y, mvcScaleX(m_pictureWidth - 15), mvcScaleX(m_pictureHeight));
    }
  }
  ::BitBlt(screen, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::EndPaint(m_hWnd, &paint);
}

void MillTab::OnGeneralSettingsApplied(const mvmTemplateInfo& info) {
  if (m_pDashboard && m_pDashboard->m_hWnd)
    m_pDashboard->SetNumberFormat(info.delimiter == 1 ? u"," : u".", info.currency_code, info.units != 0);
}

// --- Filters ---

mteFilterCombobox* MillTab::GetFilterCombo(int filterId) const {
  return m_filterBar.GetFilterCombo(static_cast<unsigned>(filterId));
}

int MillTab::FilterData(int filterId) const {
  return static_cast<int>(GetComboSelectedData(GetFilterCombo(filterId)));
}

int MillTab::ToolTypeId(const CString& text) const {
  const auto found = m_toolTypeIds.find(text);
  return found == m_toolTypeIds.end() ? 0 : found->second;
}

bool MillTab::IsFinishWithoutR(const CString& text) const {
  return mvuTrimmed(text).CompareNoCase(LoadText(kTextFinishWithoutR)) == 0;
}

void MillTab::RefreshFilterList(int filterId) {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  if (!combo || !m_pTemplate) return;
  switch (filterId) {
    case kClassFilter: {
      const auto material = static_cast<int32_t>(GetComboSelectedData(GetFilterCombo(kMaterialFilter)));
      auto chosen = static_cast<int32_t>(GetComboSelectedData(combo));
      std::vector<std::pair<int32_t, CString>> classes;
      for (const auto& [classId, name] : mtePageTexts::ReadIdNames(m_pTemplate->GetBlockMaterialClasses())) {
        const auto materials = mtePageTexts::ReadIdNames(m_pTemplate->GetBlockMaterialsOfClass(classId));
        if (materials.empty()) continue;
        if (material != 0)
          for (const auto& entry : materials)
            if (entry.first == material) chosen = classId;
        classes.emplace_back(classId, GetMaterialClassDisplayName(name));
      }
      combo->ResetContent();
      combo->InsertString(0, LoadText(kTextNoFilter));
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
      combo->InsertString(0, LoadText(kTextNoFilter));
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
        for (const auto& [materialId, name] : mtePageTexts::ReadIdNames(m_pTemplate->GetBlockMaterialsOfClass(classId))) {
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
      combo->InsertString(0, LoadText(kTextNoFilter));
      combo->SetItemData(0, 0);
      if (auto reader = m_pTemplate->GetMachinesOfType(kMillingMachines))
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

void MillTab::OnFilterChanged(int filterId) {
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

void MillTab::RebuildFilterLists(int resetFilters) {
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

void MillTab::FillGrids() {
  if (m_mainGrid.m_hWnd) Guarded(0, [this] { LoadRows(); });
}

void MillTab::SetRowRecord(ROWCOL row, const mvmMillMachineCostInfo& record) {
  m_mainGrid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
  m_loadedRecords.Keep(record);
}

std::optional<mvmMillMachineCostInfo> MillTab::GetRowRecord(ROWCOL row) const {
  int id = 0;
  if (row == 0 || row > m_mainGrid.GetRowCount() || !m_mainGrid.GetCellDBId(row, 0, id) || id == 0)
    return std::nullopt;
  const mvmMillMachineCostInfo* record = m_loadedRecords.Find(id);
  if (!record) return std::nullopt;
  return *record;
}

void MillTab::LoadRows() {
  if (!m_mainGrid.m_hWnd) return;
  m_mainGrid.SetRowCount(m_mainGrid.GetFirstDataRow() - 1);
  m_mainGrid.LockUpdate(FALSE);
  const int classId = FilterData(kClassFilter), materialId = FilterData(kMaterialFilter),
            machineId = FilterData(kMachineFilter), toolType = FilterData(kToolTypeFilter),
            finish = FilterData(kFinishFilter);
  (modify ? m_shownRecordsModify : m_shownRecords).clear();
  m_loadedRecords.Clear();
  std::vector<mvmMillMachineCostInfo> records;
  if (m_pTemplate)
    if (auto reader = m_pTemplate->GetMillOperationCostTable(classId, materialId, machineId, toolType, finish))
      while (auto record = reader->GetNext()) records.push_back(*record);
  m_mainGrid.LockUpdate(TRUE);
  const CString separator = GetDecimalSeparator();
  for (const mvmMillMachineCostInfo& record : records) {
    const auto toolText = m_toolTypeTexts.find(record.tool_type);
    m_mainGrid.AddDataRow(GetMaterialClassDisplayName(record.general_name), GetMaterialDisplayName(record.material_name),
                          record.machine_name, toolText == m_toolTypeTexts.end() ? CString() : toolText->second,
                          GetKindText(record.surface_finish), MillNumberText(record.D, separator, 4),
                          MillNumberText(record.Fr, separator, 4), MillNumberText(record.S, separator, 4),
                          MillNumberText(record.depth, separator, 4), MillNumberText(record.r, separator, 4),
                          MillNumberText(record.tool_engagement_ratio, separator, 2), record.comments);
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

void MillTab::ApplyFilters() {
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

void MillTab::UpdateRowEditability(ROWCOL row) {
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
    m_mainGrid.SetStaticCell(row, 5, LoadText(kTextFinishWithoutR));
    mask |= 1;
  } else {
    m_mainGrid.SetCellControl(row, 5, kControls[5]);
  }
  if (!IsFinishWithoutR(m_mainGrid.GetValueRowCol(row, 5))) {
    const BOOL locked = m_mainGrid.UnlockReadOnly();
    m_mainGrid.SetNumberCellColored(row, kRColumn, m_mainGrid.GetValueRowCol(row, kRColumn), 4, kWhite);
    if (locked) m_mainGrid.LockReadOnly();
  } else {
    m_mainGrid.SetStaticCell(row, kRColumn, CString());
  }
  for (int id = kClassFilter; id <= kFinishFilter; ++id)
    if (mask & (1 << (kFinishFilter - id))) m_mainGrid.ResetCellTextColor(row, static_cast<ROWCOL>(id));
}

// --- Combo lists ---

void MillTab::FillClassComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  Guarded(0, [&] {
    pCombo->ResetContent();
    pCombo->InsertString(0, pCombo->GetKeyText());
    pCombo->SetItemData(0, 0);
    for (const auto& [classId, name] : mtePageTexts::ReadIdNames(m_pTemplate->GetBlockMaterialClasses())) {
      if (mtePageTexts::ReadIdNames(m_pTemplate->GetBlockMaterialsOfClass(classId)).empty()) continue;
      const CString text = GetMaterialClassDisplayName(name);
      if (pCombo->FindStringExact(-1, text) >= 0) continue;
      const int index = pCombo->AddString(text);
      if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(classId));
    }
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

void MillTab::FillMaterialComboList(mteGridCmb* pCombo, mteGridCmb* pClassCombo) {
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
      for (const auto& [materialId, name] : mtePageTexts::ReadIdNames(m_pTemplate->GetBlockMaterialsOfClass(id))) {
        const CString text = GetMaterialDisplayName(name);
        if (pCombo->FindStringExact(-1, text) >= 0) continue;
        const int index = pCombo->AddString(text);
        if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(materialId));
      }
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

void MillTab::FillMachineComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  Guarded(0, [&] {
    std::vector<std::pair<int32_t, CString>> machines;
    if (auto reader = m_pTemplate->GetMachinesOfType(kMillingMachines))
      while (auto machine = reader->GetNext()) machines.emplace_back(machine->id, machine->name);
    mteOperationRowEditing::FillSortedCombo(*pCombo, pCombo->GetKeyText(), machines);
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

void MillTab::FillToolTypeComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  const CString noFilter = LoadText(kTextNoFilter);
  std::vector<std::pair<int32_t, CString>> toolTypes;
  for (const auto& [id, text] : m_toolTypeTexts)
    if (text.CompareNoCase(noFilter) != 0) toolTypes.emplace_back(id, text);
  mteOperationRowEditing::FillSortedCombo(*pCombo, CString(), toolTypes);
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

void MillTab::FillSurfaceFinishComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  const CString noFilter = LoadText(kTextNoFilter);
  for (int id = 1; id <= 3; ++id) {
    if (m_finishRestriction != 0 && id != kFinishWithoutR) continue;
    const CString text = GetKindText(id);
    if (text.IsEmpty() || text.CompareNoCase(noFilter) == 0) continue;
    const int index = pCombo->AddString(text);
    if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(id));
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

// --- Combo choices ---

void MillTab::OnGridCommand(WPARAM wParam, LPARAM lParam) {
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

mteGridCmb* MillTab::ComboOfColumn(ROWCOL column) const {
  switch (column) {
    case 1: return m_mainGrid.GetClassCombo();
    case 2: return m_mainGrid.GetMaterialCombo();
    case 3: return m_mainGrid.GetMachineCombo();
    case 4: return m_mainGrid.GetToolTypeCombo();
    case 5: return m_mainGrid.GetSurfaceFinishCombo();
    default: return nullptr;
  }
}

void MillTab::CheckAndCommit(ROWCOL row, ROWCOL column) {
  m_mainGrid.SetEditedRow(row);
  if (copyAs || modify) return;
  const int code = ValidateRow(row, 0);
  if (!RowDiffersFromTemplate(row)) return;
  if (code != 0) ShowRowError(code, row);
  else CommitEditedRow(row, column);
}

namespace {
// The chosen entry's text, or nothing when the combo has no selection.
std::optional<CString> MillChosenText(mteGridCmb* pCombo) {
  const int selected = pCombo ? pCombo->GetCurSel() : -1;
  if (selected < 0) return std::nullopt;
  CString text;
  pCombo->GetLBText(selected, text);
  return text;
}
}  // namespace

void MillTab::OnClassChosen(mteGridCmb* pCombo) {
  const std::optional<CString> chosen = MillChosenText(pCombo);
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

void MillTab::OnMaterialChosen(mteGridCmb* pCombo, mteGridCmb*) {
  const std::optional<CString> chosen = MillChosenText(pCombo);
  if (!chosen || chosen->CompareNoCase(pCombo->GetKeyText()) == 0) return;
  ROWCOL row = 0, column = 0;
  m_mainGrid.GetCurrentCell(row, column);
  const CString previous = m_mainGrid.GetValueRowCol(row, 2);
  ResetHighlight(row, column);
  TakeChoice(row, 2, pCombo, true);
  if (!(copyAs || modify)) mteDropDownGridCombo(m_mainGrid, m_mainGrid.GetMachineCombo(), row, 3);
  else if (*chosen != previous) EnableParentOk();
}

void MillTab::OnMachineChosen(mteGridCmb* pCombo) {
  const std::optional<CString> chosen = MillChosenText(pCombo);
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

void MillTab::OnToolTypeChosen(mteGridCmb* pCombo) {
  const std::optional<CString> chosen = MillChosenText(pCombo);
  if (!chosen) return;
  ROWCOL row = 0, column = 0;
  m_mainGrid.GetCurrentCell(row, column);
  const CString previous = m_mainGrid.GetValueRowCol(row, 4);
  ResetHighlight(row, column);
  TakeChoice(row, 4, pCombo, false);
  if (m_mainGrid.IsLastRow(row)) {
    if (ToolTypeId(*chosen) == kFixedFinishToolType) {
      m_mainGrid.SetStaticCell(row, 5, LoadText(kTextFinishWithoutR));
      if (!(copyAs || modify)) {
        std::map<ROWCOL, mteFilterCombobox*> finish{{5, GetFilterCombo(kFinishFilter)}};
        m_mainGrid.CopyFiltersToEntryRow(finish);
      }
      UpdateRFromFinish(row);
    } else {
      m_finishRestriction = 0;
      if (*chosen != previous && ToolTypeId(previous) == kFixedFinishToolType) {
        const CString finish = GetDefaultSurfaceFinishText();
        if (finish.CompareNoCase(LoadText(kTextMultipleValues)) == 0)
          m_mainGrid.SetStaticCell(row, 5, LoadText(kTextMultipleValues));
        else
          m_mainGrid.SetControlCell(row, 5, 147, finish, FALSE);
        if (!(copyAs || modify)) m_mainGrid.RestoreEntryRowColumns(1);
        UpdateRFromFinish(row);
      }
    }
  }
  if (mteGridCmb* finishes = m_mainGrid.GetSurfaceFinishCombo()) {
    finishes->Init(row, 5);
    finishes->NotifySelectionChanged();
  }
  if ((copyAs || modify) && !mvuTrimmed(m_mainGrid.GetValueRowCol(1, 5)).IsEmpty() && *chosen != previous)
    EnableParentOk(false);
}

void MillTab::OnSurfaceFinishChosen(mteGridCmb* pCombo) {
  const std::optional<CString> chosen = MillChosenText(pCombo);
  if (!chosen) return;
  ROWCOL row = 0, column = 0;
  m_mainGrid.GetCurrentCell(row, column);
  const CString previous = m_mainGrid.GetValueRowCol(row, 5);
  ResetHighlight(row, column);
  TakeChoice(row, 5, pCombo, false);
  if (!(copyAs || modify)) UpdateRFromFinish(row);
  else if (*chosen != previous) EnableParentOk();
}

void MillTab::UpdateRFromFinish(ROWCOL row) {
  if (!IsFinishWithoutR(m_mainGrid.GetValueRowCol(row, 5))) {
    const BOOL locked = m_mainGrid.UnlockReadOnly();
    m_mainGrid.SetNumberCellColored(row, kRColumn, m_mainGrid.GetValueRowCol(row, kRColumn), 4, kWhite);
    if (locked) m_mainGrid.LockReadOnly();
  } else {
    m_mainGrid.SetStaticCell(row, kRColumn, CString());
  }
}

void MillTab::ResetHighlight(ROWCOL row, ROWCOL column) {
  const COLORREF interior = CellInterior(row, column);
  if (interior == MillMainGrid::kRowNewColor || interior == MillMainGrid::kRowModifiedColor) m_mainGrid.ResetRowColors(row);
}

COLORREF MillTab::CellInterior(ROWCOL row, ROWCOL column) const {
  CGXStyle style;
  if (!m_mainGrid.GetStyleRowCol(row, column, style) || !style.GetIncludeInterior()) return kWhite;
  return style.GetInterior();
}

void MillTab::TakeChoice(ROWCOL row, ROWCOL column, mteGridCmb* pCombo, bool withId) {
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

void MillTab::EnableParentOk(bool focus) {
  CWnd* parent = GetParent();
  CWnd* ok = parent ? parent->GetDlgItem(IDOK) : nullptr;
  if (!ok) return;
  ok->EnableWindow(TRUE);
  if (focus) ok->SetFocus();
}

void MillTab::RevertComboCell(ROWCOL row, ROWCOL column, mteGridCmb* pCombo) {
  if (!pCombo) return;
  const CString key = pCombo->GetKeyText();
  const std::optional<CString> chosen = MillChosenText(pCombo);
  const bool cellIsKey = !key.IsEmpty() && mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)).CompareNoCase(key) == 0;
  const bool choiceIsKey = !key.IsEmpty() && chosen && chosen->CompareNoCase(key) == 0;
  if (!cellIsKey && !choiceIsKey) return;
  CGXStyle style;
  const mteGridIdDBAttribute* id = nullptr;
  if (m_mainGrid.GetStyleRowCol(row, 0, style)) id = mteFindAttribute<mteGridIdDBAttribute>(style, mteAttGridIdDB);
  if (id) RestoreCellValue(row, column, pCombo, *id);
  else if (m_mainGrid.IsLastRow(row)) ResetEntryRowColumn(column);
}

void MillTab::RestoreCellValue(ROWCOL row, ROWCOL column, mteGridCmb*, const mteGridIdDBAttribute& id) {
  Guarded(row, [&] {
    std::unique_ptr<mvmMillMachineCostInfo> stored = m_pTemplate ? m_pTemplate->GetMillCostById(id.GetId()) : nullptr;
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

CString MillTab::GetDefaultSurfaceFinishText() { return CString(); }

void MillTab::ResetEntryRowColumn(ROWCOL column) {
  if (column >= 1 && column <= 5) m_mainGrid.RestoreEntryRowColumns(1 << (5 - column));
}

void MillTab::ResetEntryRow() {
  const ROWCOL row = m_mainGrid.GetRowCount();
  if (row < m_mainGrid.GetFirstDataRow()) return;
  const BOOL locked = m_mainGrid.UnlockReadOnly();
  for (ROWCOL column = 1; column <= kRColumn; ++column) m_mainGrid.SetValueRange(CGXRange(row, column), CString());
  if (locked) m_mainGrid.LockReadOnly();
  m_mainGrid.ResetEntryRow();
  m_mainGrid.ClearFilledColumns();
  ApplyFilters();
}

void MillTab::RestoreRow(ROWCOL row) {
  int id = 0;
  if (!m_mainGrid.GetCellDBId(row, 0, id) || id == 0 || !m_pTemplate) return;
  std::unique_ptr<mvmMillMachineCostInfo> stored = m_pTemplate->GetMillCostById(id);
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
  const double numbers[] = {stored->D, stored->Fr, stored->S, stored->depth, stored->r, stored->tool_engagement_ratio};
  for (ROWCOL column = kFirstNumberColumn; column <= kRatioColumn; ++column)
    if (column != kRColumn || !IsFinishWithoutR(m_mainGrid.GetValueRowCol(row, 5)))
      WriteNumber(row, column, numbers[column - kFirstNumberColumn]);
  m_loadedRecords.Keep(*stored);
  UpdateRowEditability(row);
}

// --- Typed values ---

void MillTab::WriteNumber(ROWCOL row, ROWCOL column, double value) {
  const int decimals = column == kRatioColumn ? 2 : 4;
  const CString shown = mteOperationRowEditing::ShowNumber(value, GetDecimalSeparator(), decimals);
  m_mainGrid.SetNumberCellColored(row, column, shown, decimals, kWhite);
  // While the cell is being edited the grid stores the editor's text when the edit ends: it gets the
  // same text.
  ROWCOL currentRow = 0, currentColumn = 0;
  if (m_mainGrid.GetCurrentCell(currentRow, currentColumn) && currentRow == row && currentColumn == column &&
      m_mainGrid.IsActiveCurrentCell())
    if (CGXControl* control = m_mainGrid.GetCurrentCellControl()) control->SetCurrentText(shown);
}

void MillTab::OnValidateCell(ROWCOL row, ROWCOL column) {
  if (column < kFirstNumberColumn || column > kRatioColumn) {
    if (column == kCommentsColumn) {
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
    m_mainGrid.EndEditWithMessage(IsActive(), &handled, kTextEmptyNumber);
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
  // The ratio takes 0 to 100 on every row, not only on the entry row.
  if (!number || (column == kRatioColumn && (value < 0.0 || value > 100.0))) {
    m_mainGrid.EndEditWithMessage(IsActive(), &handled, kTextBadNumber);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  WriteNumber(row, column, value);
  m_mainGrid.SetEditedRow(row);
  m_mainGrid.SetCellAccepted(TRUE);
}

void MillTab::OnEndEditing(ROWCOL row, ROWCOL column) {
  if (IsActive() && column >= 1 && column <= 5) {
    RevertComboCell(row, column, ComboOfColumn(column));
  }
  if (m_mainGrid.GetEditedRow() == 0 && column != kRatioColumn) {
    m_mainGrid.SetEndEditAccepted(TRUE);
    return;
  }
  if (column < kFirstNumberColumn || column > kCommentsColumn) return;
  // The duplicate test runs on every commit: equal rows would make the cost lookups ambiguous.
  const int code = ValidateRow(row, 0);
  if ((row != 0 && RowDiffersFromTemplate(row)) || column == kCommentsColumn) {
    if (code != 0) ShowRowError(code, row);
    else CommitEditedRow(row, column);
  }
}

int MillTab::ValidateRow(ROWCOL row, int skipDuplicateCheck) {
  const bool entry = m_mainGrid.IsLastRow(row);
  auto mark = [&](size_t position) {
    if (entry) m_mainGrid.MarkColumnFilled(position);
  };
  int classId = 0, materialId = 0, machineId = 0;
  if (!m_mainGrid.GetCellDBId(row, 1, classId) || !m_mainGrid.GetCellDBId(row, 2, materialId) || classId == 0 ||
      materialId == 0)
    return 1;
  bool ofClass = false;
  Guarded(row, [&] {
    if (m_pTemplate)
      for (const auto& entry : mtePageTexts::ReadIdNames(m_pTemplate->GetBlockMaterialsOfClass(classId)))
        if (entry.first == materialId) ofClass = true;
  });
  if (!ofClass) return 1;
  mark(0);
  mark(1);
  if (!m_mainGrid.GetCellDBId(row, 3, machineId) || machineId == 0) return 2;
  mark(2);
  if (mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4)).IsEmpty()) return 3;
  mark(3);
  const CString finish = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 5));
  if (finish.IsEmpty()) return 4;
  mark(4);
  for (ROWCOL column = kFirstNumberColumn; column <= 9; ++column)
    if (mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)).IsEmpty()) return static_cast<int>(column) - 1;
  const bool withR = !IsFinishWithoutR(finish);
  if ((withR && mvuTrimmed(m_mainGrid.GetValueRowCol(row, kRColumn)).IsEmpty()) ||
      mvuTrimmed(m_mainGrid.GetValueRowCol(row, kRatioColumn)).IsEmpty())
    return 9;
  for (size_t position = 5; position <= 10; ++position) mark(position);
  if (skipDuplicateCheck == 1) return 0;
  mvmMillMachineCostInfo key = RowRecord(row);
  bool duplicate = false;
  Guarded(row, [&] { duplicate = HasOtherEqualRow(key, withR); });
  return duplicate ? kDuplicateCode : 0;
}

bool MillTab::HasOtherEqualRow(const mvmMillMachineCostInfo& key, bool withR) {
  if (!m_pTemplate) return false;
  const bool exists =
      withR ? m_pTemplate->MillOperationCostRowExists2(key.general_id, key.material_id, key.machine_id, key.tool_type,
                                                       key.surface_finish, key.D, key.Fr, key.S, key.depth, key.r,
                                                       key.tool_engagement_ratio)
            : m_pTemplate->MillOperationCostRowExists(key.general_id, key.material_id, key.machine_id, key.tool_type,
                                                      key.surface_finish, key.D, key.Fr, key.S, key.depth,
                                                      key.tool_engagement_ratio);
  if (!exists || key.id == 0) return exists;
  // A stored row always finds itself when it still matches its own values: look for another one.
  auto same = [&](const mvmMillMachineCostInfo& other) {
    return std::fabs(other.D - key.D) <= 0.0001 && std::fabs(other.Fr - key.Fr) <= 0.0001 &&
           std::fabs(other.S - key.S) <= 0.0001 && std::fabs(other.depth - key.depth) <= 0.0001 &&
           (!withR || std::fabs(other.r - key.r) <= 0.0001) &&
           std::fabs(other.tool_engagement_ratio - key.tool_engagement_ratio) <= 0.01 &&
           other.stock_type_id == key.stock_type_id;
  };
  if (auto reader = m_pTemplate->GetMillOperationCostTable(key.general_id, key.material_id, key.machine_id,
                                                           key.tool_type, key.surface_finish))
    while (auto other = reader->GetNext())
      if (other->id != key.id && same(*other)) return true;
  return false;
}

bool MillTab::ReadRowIds(ROWCOL row, mvmMillMachineCostInfo& record) {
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
    if (const int32_t stock = m_pTemplate->GetStockTypeId(kBlockStock); stock != 0) record.stock_type_id = stock;
  return true;
}

mvmMillMachineCostInfo MillTab::RowRecord(ROWCOL row) {
  // A stored row starts from what it was loaded with: a number whose shown text still reads as the stored
  // value keeps its full precision; only what the user changed is written.
  mvmMillMachineCostInfo record = GetRowRecord(row).value_or(mvmMillMachineCostInfo());
  ReadRowIds(row, record);
  double* numbers[] = {&record.D, &record.Fr, &record.S, &record.depth, &record.r, &record.tool_engagement_ratio};
  for (ROWCOL column = kFirstNumberColumn; column <= kRatioColumn; ++column) {
    double& number = *numbers[column - kFirstNumberColumn];
    bool changed = false;
    const double value = mteOperationRowEditing::CellValue(mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)), number,
                                                           GetDecimalSeparator(), column == kRatioColumn ? 2 : 4, changed);
    if (record.id == 0 || changed) number = value;
  }
  record.comments = m_mainGrid.GetValueRowCol(row, kCommentsColumn);
  return record;
}

int MillTab::GetRowChangeMask(ROWCOL row) {
  if (m_mainGrid.IsLastRow(row)) return 0x7FF;
  mvmMillMachineCostInfo key;
  int id = 0;
  if (!m_mainGrid.GetCellDBId(row, 0, id) || id == 0 || !m_pTemplate) return 0;
  ReadRowIds(row, key);
  std::unique_ptr<mvmMillMachineCostInfo> stored;
  Guarded(row, [&] { stored = m_pTemplate->GetMillCostById(id); });
  if (!stored) return 0;
  int mask = 0;
  if (key.general_id != stored->general_id) mask |= 1;
  if (key.material_id != stored->material_id) mask |= 2;
  if (key.machine_id != stored->machine_id) mask |= 4;
  if (key.tool_type != stored->tool_type) mask |= 8;
  if (key.surface_finish != stored->surface_finish) mask |= 16;
  const double numbers[] = {stored->D, stored->Fr, stored->S, stored->depth, stored->r, stored->tool_engagement_ratio};
  for (ROWCOL column = kFirstNumberColumn; column <= kRatioColumn; ++column)
    if (!TextEqualsValue(mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)), numbers[column - kFirstNumberColumn]))
      mask |= 32 << (column - kFirstNumberColumn);
  return mask;
}

bool MillTab::EntryRowComplete() const {
  // Columns 1 to 11 marked; a comment typed first marks column 12 too, which must not keep the row from
  // being stored (the grid's own test wants the marks to equal the required set exactly).
  for (size_t position = 0; position <= 10; ++position)
    if (!m_mainGrid.IsColumnFilled(position)) return false;
  return true;
}

void MillTab::CommitEditedRow(ROWCOL row, ROWCOL) {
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

bool MillTab::StoreRow(ROWCOL row, int refresh) {
  // A new row the template refused stays where it was typed, unsaved; a stored row goes back to the
  // template's values with the rest of the page.
  if (!StoreRows({row}, !m_mainGrid.IsLastRow(row))) return false;
  if (refresh == 1) {
    UpdateAllRowsEditability();
    UpdateRowEditability(row);
  }
  return true;
}

bool MillTab::StoreRows(const std::vector<ROWCOL>& rows, bool reload) {
  if (!m_pTemplate) return false;
  std::vector<std::pair<ROWCOL, mvmMillMachineCostInfo>> records;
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
      for (auto& [row, record] : records) m_pTemplate->SetMillOperationCost(record);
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

void MillTab::ShowRowError(int code, ROWCOL row) {
  if (!IsActive() || code != kDuplicateCode) return;
  ShowEditorMessage(kTextDuplicate);
  if (m_mainGrid.IsLastRow(row)) m_mainGrid.EntryRowResetRequested();
  else RestoreRow(row);
}

// --- Deleting and undo ---

void MillTab::OnRowRemoved(ROWCOL row, BOOL byUser) {
  if (!byUser || !m_pTemplate || m_deleteFailure) return;
  int id = 0;
  if (!m_mainGrid.GetCellDBId(row, 0, id) || id == 0) return;
  try {
    m_pTemplate->DeleteMillOperationCost(id);
    ++m_deletedRows;
    m_loadedRecords.Forget(id);
  } catch (const TemplateErrorException& error) {
    m_deleteFailure = error;
  }
}

void MillTab::OnRowsDeleted() {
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

void MillTab::WriteAsOneStep(const std::function<void()>& writes) {
  try {
    writes();
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException&) {
    TakeBackUnclosedWrites();
    throw;
  }
}

void MillTab::TakeBackUnclosedWrites() {
  // What was written since the last undo point becomes a step of its own and is taken back at once.
  try {
    m_pTemplate->PushUndoPoint();
    m_pTemplate->Undo(nullptr);
  } catch (const TemplateErrorException&) {
    // The template cannot take it back: the reload shows what it holds.
  }
}

void MillTab::OnUndo() {
  if (!m_pTemplate) return;
  Guarded(0, [this] {
    if (m_pTemplate->GetUndoCount() <= 0) return;
    m_pTemplate->Undo(nullptr);
    RefreshFilterList(kMachineFilter);
    LoadRows();
  });
}

// --- Paste ---

void MillTab::OnPasteBlock(const mteCellArrayClipboardData& block) {
  CRowColArray rows, columns;
  if (!m_mainGrid.GetSelection(rows, columns)) return;
  PasteTexts(rows, columns, [&](size_t i, size_t j) -> std::optional<CString> {
    if (static_cast<int>(i) >= block.GetRowCount() || static_cast<int>(j) >= block.GetColumnCount()) return std::nullopt;
    return block.GetCell(static_cast<int>(i), static_cast<int>(j));
  });
}

void MillTab::OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum) {
  CRowColArray rows, columns;
  if (!m_mainGrid.GetSelection(rows, columns) || block.IsEmpty()) return;
  const CString value = block.GetFirstCell();
  PasteTexts(rows, columns, [&](size_t, size_t) -> std::optional<CString> { return value; });
}

void MillTab::PasteTexts(const CRowColArray& rows, const CRowColArray& columns,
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
      if (!number || columns[j] < kFirstNumberColumn || columns[j] > kRatioColumn ||
          (columns[j] == kRatioColumn && (value < 0.0 || value > 100.0))) {
        ShowEditorMessage(kTextBadNumber);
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

// --- Failures ---

void MillTab::ReportAndReload(ROWCOL row, const TemplateErrorException& error) {
  ReportTemplateError(error, row);
  try {
    LoadRows();
  } catch (const TemplateErrorException&) {
    // The template cannot be read: the page keeps what it shows.
  }
}

void MillTab::ShowEditorMessage(UINT textId) {
  mvcShowInformation(GetBridgeResourceHandle(), LoadText(textId), GetParent(), CString());
}

}  // namespace Weldment::Machining
