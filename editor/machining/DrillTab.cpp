// The drill page: windows and layout, the filter bar, loading the rows, which cells may be edited, and
// everything the user changes in the grid (choices, numbers, storing, paste, delete, undo).
#include "DrillTab.h"

#include <algorithm>
#include <set>

#include "TemplateErrorException.h"
#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "controls/mteGridEdit.h"
#include "grid/CGXControl.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellArrayClipboardData.h"
#include "grid/mteCellAttributes.h"
#include "mteOperationRowEditing.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"
#include "shell/mteDashboard.h"

#include "com/Stream.h"
#include "ui/WinUser.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/Paint.h"
#include "ui/mfc/MessageMap.h"
#include "ui/res/DialogLayout.h"

namespace Weldment::Machining {

namespace {

constexpr UINT kTextAll = 4078;
constexpr UINT kTextEmptyNumber = 4109;
constexpr UINT kTextNotNumber = 4162;
constexpr UINT kTextDuplicateRow = 4284;
constexpr UINT kTextChooseMaterial = 4174;
// Tool types in the order their maps are filled (id, text); 0 is the "all" entry of the filters.
constexpr std::pair<int, UINT> kToolTypes[] = {{0, 4078}, {4, 4166}, {2, 4164}, {3, 4165}, {1, 4163}, {5, 4167}};

constexpr ROWCOL kClassCol = 1;
constexpr ROWCOL kMaterialCol = 2;
constexpr ROWCOL kMachineCol = 3;
constexpr ROWCOL kToolTypeCol = 4;
constexpr ROWCOL kDCol = 5;
constexpr ROWCOL kSCol = 7;
constexpr ROWCOL kCommentCol = 8;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRowNewColor = 0xFACE87;
constexpr COLORREF kRowModifiedColor = 0x90EE90;
// The column's bit in the 4-bit key masks: column 1 is the highest.
constexpr int KeyBit(ROWCOL column) { return 1 << (4 - column); }
// Block stock: every row of this page is on it.
constexpr int32_t kBlockStockType = 1;
// Drilling machines: bit 0 of the machine's operation types.
constexpr int32_t kDrillingMachineBit = 0;

bool IsNumberColumn(ROWCOL column) { return column >= kDCol && column <= kSCol; }

// Adds a text once (compared without case, as CB_FINDSTRINGEXACT does); the index, or -1 when it was there.
int AddOnce(CComboBox& combo, const CString& text, DWORD_PTR data) {
  if (combo.FindStringExact(-1, text) >= 0) return -1;
  const int index = combo.AddString(text);
  if (index >= 0) combo.SetItemData(index, data);
  return index;
}

// Appends (id, text) unless the list holds the text already (compared without case).
void AppendOnce(std::vector<std::pair<int32_t, CString>>& items, int32_t id, const CString& text) {
  for (const auto& item : items)
    if (item.second.CompareNoCase(text.GetString()) == 0) return;
  items.emplace_back(id, text);
}

COLORREF InteriorOf(const CGXGridCore& grid, ROWCOL row, ROWCOL column) {
  CGXStyle style;
  grid.GetStyleRowCol(row, column, style);
  return style.GetIncludeInterior() ? style.GetInterior() : kWhite;
}

bool IsHighlight(COLORREF color) { return color == kRowNewColor || color == kRowModifiedColor; }

}  // namespace

IMPLEMENT_DYNAMIC(DrillTab, mteMachiningTab)

BEGIN_MESSAGE_MAP(DrillTab, mteMachiningTab)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

DrillTab::DrillTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                   HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int copyAs, int modify)
    : mteMachiningTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_mainGrid(hLanguageResources, hLibraryResources, copyAs, modify),
      m_filterBar(nullptr, nullptr, nullptr),
      m_copyAs(copyAs),
      m_modify(modify),
      m_title(title) {}

DrillTab::~DrillTab() { Subscribe(false); }

// --- Windows ---

std::optional<mrv::res::DialogLayout> DrillTab::LoadLayout() const {
  return LayoutOrGridItems({kGridId}, 500, 300);
}

void DrillTab::Subscribe(bool on) {
  if (on == m_subscribed) return;
  auto& g = m_mainGrid;
  if (on) {
    g.ClassListNeeded += std::make_pair(this, &DrillTab::FillClassComboList);
    g.MaterialListNeeded += std::make_pair(this, &DrillTab::FillMaterialComboList);
    g.MachineListNeeded += std::make_pair(this, &DrillTab::FillMachineComboList);
    g.ToolTypeListNeeded += std::make_pair(this, &DrillTab::FillToolTypeComboList);
    g.CommandReceived += std::make_pair(this, &DrillTab::OnGridCommand);
    g.ValidateCell += std::make_pair(this, &DrillTab::OnValidateCell);
    g.EndEditing += std::make_pair(this, &DrillTab::OnEndEditing);
    g.EntryRowAdded += std::make_pair(this, &DrillTab::ApplyFilters);
    g.EntryRowResetRequested += std::make_pair(this, &DrillTab::ResetEntryRow);
    g.RowRemoving += std::make_pair(this, &DrillTab::OnRowRemoved);
    g.RowsDeleted += std::make_pair(this, &DrillTab::OnRowsDeleted);
    g.UndoRequested += std::make_pair(this, &DrillTab::OnUndo);
    g.BlockPasted += std::make_pair(this, &DrillTab::OnPasteBlock);
    g.ValuePasted += std::make_pair(this, &DrillTab::OnPasteValue);
    g.CopyAsRequested += std::make_pair(this, &DrillTab::OnCopyAsRequested);
    g.ModifyRequested += std::make_pair(this, &DrillTab::OnModifyRequested);
    m_filterBar.FilterChanged += std::make_pair(this, &DrillTab::OnFilterChanged);
  } else {
    g.ClassListNeeded -= std::make_pair(this, &DrillTab::FillClassComboList);
    g.MaterialListNeeded -= std::make_pair(this, &DrillTab::FillMaterialComboList);
    g.MachineListNeeded -= std::make_pair(this, &DrillTab::FillMachineComboList);
    g.ToolTypeListNeeded -= std::make_pair(this, &DrillTab::FillToolTypeComboList);
    g.CommandReceived -= std::make_pair(this, &DrillTab::OnGridCommand);
    g.ValidateCell -= std::make_pair(this, &DrillTab::OnValidateCell);
    g.EndEditing -= std::make_pair(this, &DrillTab::OnEndEditing);
    g.EntryRowAdded -= std::make_pair(this, &DrillTab::ApplyFilters);
    g.EntryRowResetRequested -= std::make_pair(this, &DrillTab::ResetEntryRow);
    g.RowRemoving -= std::make_pair(this, &DrillTab::OnRowRemoved);
    g.RowsDeleted -= std::make_pair(this, &DrillTab::OnRowsDeleted);
    g.UndoRequested -= std::make_pair(this, &DrillTab::OnUndo);
    g.BlockPasted -= std::make_pair(this, &DrillTab::OnPasteBlock);
    g.ValuePasted -= std::make_pair(this, &DrillTab::OnPasteValue);
    g.CopyAsRequested -= std::make_pair(this, &DrillTab::OnCopyAsRequested);
    g.ModifyRequested -= std::make_pair(this, &DrillTab::OnModifyRequested);
    m_filterBar.FilterChanged -= std::make_pair(this, &DrillTab::OnFilterChanged);
  }
  m_subscribed = on;
}

void DrillTab::InitToolTypeMaps() {
  for (const auto& [id, text] : kToolTypes) m_toolTypeTexts[id] = LoadText(text);
  for (const auto& [id, text] : kToolTypes) m_toolTypeIds[LoadText(text)] = id;
}

BOOL DrillTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  InitToolTypeMaps();

  m_pDashboard = std::make_unique<mteDashboard>(nullptr, m_hLanguageResources, m_hLibraryResources, 1);
  {
    mvuResourceScope scope(m_hLanguageResources);
    if (m_pDashboard->Create(mteDashboard::kDialogId, this)) m_pDashboard->ShowWindow(SW_SHOW);
  }
  LoadPicture();

  if (m_mainGrid.SubclassDlgItem(kGridId, this)) {
    m_mainGrid.Initialize();
    // The combos keep copies of the grid's events taken in SetupGrid: subscribe first.
    Subscribe(true);
    m_mainGrid.SetupGrid();
    // The comments cell is the editor's text cell (165); a grid that registered none gets it here, or the
    // comment could not be typed.
    if (!m_mainGrid.GetRegisteredControl(kCtrlEdit))
      m_mainGrid.RegisterControl(kCtrlEdit, new mteGridEdit(&m_mainGrid, kCtrlEdit, m_hLanguageResources,
                                                            m_hLibraryResources),
                                 FALSE, TRUE);
    m_mainGrid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_grids.push_back(&m_mainGrid);
  }

  m_filterBar.SetGrid(&m_mainGrid);
  m_filterBar.SetContext(m_pTemplate, m_hLanguageResources);
  if (m_filterBar.Create(this)) {
    CreateFilterCombos();
    m_filterBar.ShowWindow(SW_SHOW);
  }
  if (m_pDashboard) m_pDashboard->SetKind(1);
  return TRUE;
}

void DrillTab::CreateFilterCombos() {
  const LRESULT font = SendMessage(WM_GETFONT, 0, 0);
  for (int id : {kClassFilter, kMaterialFilter, kMachineFilter, kToolTypeFilter}) {
    auto* combo = new mteFilterCombobox(m_hLanguageResources, m_hLibraryResources, id);
    if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 0, 0), &m_filterBar, 0)) {
      delete combo;
      continue;
    }
    combo->SendMessage(WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    m_filterBar.AddFilterCombo(static_cast<unsigned>(id), combo);
  }
}

void DrillTab::LoadPicture() {
  m_pPicture.reset();
  if (!m_hLibraryResources) return;
  HRSRC resource = ::FindResourceW(m_hLibraryResources, MAKEINTRESOURCEW(kPictureId), u"PNG");
  if (!resource) return;
  const DWORD size = ::SizeofResource(m_hLibraryResources, resource);
  const void* bytes = ::LockResource(::LoadResource(m_hLibraryResources, resource));
  if (!bytes || size == 0) return;
  IStream* stream = nullptr;
  if (FAILED(CreateMemoryStream(bytes, size, &stream)) || !stream) return;
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromStream(stream));
  stream->Release();
  if (image && image->GetLastStatus() == Gdiplus::Ok) m_pPicture = std::move(image);
}

LRESULT DrillTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      const LRESULT result = mteMachiningTab::WindowProc(message, wParam, lParam);
      Layout();
      return result;
    }
    case WM_ERASEBKGND:
      // The page paints every pixel itself.
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_DESTROY:
      Subscribe(false);
      if (m_mainGrid.m_hWnd) m_mainGrid.DestroyWindow();
      if (m_pDashboard) {
        if (m_pDashboard->m_hWnd) m_pDashboard->DestroyWindow();
        m_pDashboard.reset();
      }
      break;
    default:
      break;
  }
  return mteMachiningTab::WindowProc(message, wParam, lParam);
}

void DrillTab::Layout() {
  if (!m_mainGrid.m_hWnd || !m_pDashboard || !m_pDashboard->m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int band = BandHeight(client.Height());
  m_pDashboard->MoveWindow(client.right - mvcScaleX(215), client.top + mvcScaleX(3), mvcScaleX(kDashboardWidth),
                           band - mvcScaleX(2));
  m_pDashboard->Invalidate();
  m_pDashboard->UpdateWindow();
  if (m_filterBar.m_hWnd)
    m_filterBar.MoveWindow(client.left + mvcScaleX(3), client.top + band + mvcScaleX(6),
                           client.Width() - mvcScaleX(3), mvcScaleX(m_filterBar.GetHeight()));
  CRect lower;
  GetLowerGridRect(lower);
  m_mainGrid.MoveWindow(lower.left, lower.top, lower.Width(), lower.Height());
  m_mainGrid.FitColumnWidths();
  m_mainGrid.StretchColumns();
}

void DrillTab::GetLowerGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int band = BandHeight(client.Height());
  const int bar = m_filterBar.m_hWnd ? mvcScaleX(m_filterBar.GetHeight()) : 0;
  rect = CRect(client.left + mvcScaleX(3), client.top + band + bar + mvcScaleX(6), client.right - mvcScaleX(3),
               client.bottom - mvcScaleX(3));
}

void DrillTab::GetUpperGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int band = BandHeight(client.Height());
  rect = CRect(client.left + mvcScaleX(3), client.top + mvcScaleX(3), client.right - mvcScaleX(215),
               client.top + band + mvcScaleX(3));
}

CPoint DrillTab::PictureOrigin(int clientWidth, int clientHeight) {
  const int band = BandHeight(clientHeight);
  // Centred left of the dashboard, and in the band above the upper rectangle's bottom.
  return CPoint((clientWidth - mvcScaleX(kPictureWidth) - mvcScaleX(213)) / 2,
                (clientHeight - mvcScaleX(6) - 2 * band - mvcScaleX(kPictureHeight)) / 2);
}

void DrillTab::Paint() {
  PAINTSTRUCT ps{};
  HDC target = ::BeginPaint(m_hWnd, &ps);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  const int height = client.Height();
  if (target && width > 0 && height > 0) {
    HDC memory = ::CreateCompatibleDC(target);
    HBITMAP bitmap = ::CreateCompatibleBitmap(target, width, height);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    {
      Gdiplus::Graphics graphics(memory);
      Gdiplus::LinearGradientBrush background(Gdiplus::Rect(0, 0, width, height), Gdiplus::Color(255, 255, 255, 255),
                                              Gdiplus::Color(255, 255, 255, 255),
                                              Gdiplus::LinearGradientModeVertical);
      graphics.FillRectangle(&background, 0, 0, width, height);
      if (m_pPicture) {
        const CPoint at = PictureOrigin(width, height);
        graphics.DrawImage(m_pPicture.get(), static_cast<INT>(at.x), static_cast<INT>(at.y),
                           mvcScaleX(m_pictureWidth), mvcScaleX(m_pictureHeight));
      }
    }
    ::BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
  }
  ::EndPaint(m_hWnd, &ps);
}

void DrillTab::ApplyGeneralSettings(const mvmTemplateInfo& info) {
  mteMachiningTab::ApplyGeneralSettings(info);
  if (m_pDashboard && m_pDashboard->m_hWnd)
    m_pDashboard->SetNumberFormat(GetDecimalSeparator(), info.currency_code, info.units != 0);
}

// --- Tool types ---

int DrillTab::GetToolTypeId(const CString& text) const {
  auto it = m_toolTypeIds.find(text);
  return it == m_toolTypeIds.end() ? 0 : it->second;
}

CString DrillTab::GetToolTypeText(int id) const {
  auto it = m_toolTypeTexts.find(id);
  return it == m_toolTypeTexts.end() ? CString() : it->second;
}

// --- Filters ---

int DrillTab::FilterData(int filterId) const {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  return combo ? static_cast<int>(GetComboSelectedData(combo)) : 0;
}

void DrillTab::RefreshFilterList(int filterId) {
  switch (filterId) {
    case kClassFilter: RefreshClassFilter(); break;
    case kMaterialFilter: RefreshMaterialFilter(); break;
    case kMachineFilter: RefreshMachineFilter(); break;
    case kToolTypeFilter: RefreshToolTypeFilter(); break;
    default: break;
  }
}

void DrillTab::RefreshClassFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kClassFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  const int material = FilterData(kMaterialFilter);
  int chosen = FilterData(kClassFilter);
  combo->ResetContent();
  const auto classes = mteOperationRowEditing::ReadIdNames(m_pTemplate->GetBlockMaterialClasses());
  std::vector<std::pair<std::pair<int32_t, CString>, bool>> listed;
  for (const auto& item : classes) {
    const auto materials = mteOperationRowEditing::ReadIdNames(m_pTemplate->GetBlockMaterialsOfClass(item.first));
    if (material != 0)
      for (const auto& m : materials)
        if (m.first == material) chosen = item.first;
    listed.push_back({item, !materials.empty()});
  }
  combo->AddString(LoadText(kTextAll));
  combo->SetItemData(0, 0);
  for (const auto& [item, hasMaterials] : listed)
    if (hasMaterials) AddOnce(*combo, GetMaterialClassDisplayName(item.second), static_cast<DWORD_PTR>(item.first));
  combo->SetRememberedData(static_cast<DWORD_PTR>(chosen));
  combo->SelectRememberedData();
  if (chosen == 0) RefreshMaterialFilter();
}

void DrillTab::RefreshMaterialFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kMaterialFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  mteFilterCombobox* classes = GetFilterCombo(kClassFilter);
  combo->ResetContent();
  combo->AddString(LoadText(kTextAll));
  combo->SetItemData(0, 0);
  if (!classes || !classes->m_hWnd || classes->GetCurSel() < 0) {
    combo->SetCurSel(0);
    return;
  }
  std::vector<int32_t> classIds;
  if (const int chosen = FilterData(kClassFilter); chosen != 0) {
    classIds.push_back(chosen);
  } else {
    for (int i = 0; i < classes->GetCount(); ++i) classIds.push_back(static_cast<int32_t>(classes->GetItemData(i)));
  }
  for (int32_t classId : classIds) {
    if (classId == 0) continue;
    for (const auto& [id, name] : mteOperationRowEditing::ReadIdNames(m_pTemplate->GetBlockMaterialsOfClass(classId)))
      AddOnce(*combo, GetMaterialDisplayName(name), static_cast<DWORD_PTR>(id));
  }
  combo->SelectRememberedData();
}

void DrillTab::RefreshMachineFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kMachineFilter);
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  combo->ResetContent();
  combo->AddString(LoadText(kTextAll));
  combo->SetItemData(0, 0);
  auto reader = m_pTemplate->GetMachinesOfType(kDrillingMachineBit);
  mvmMachineInfo machine;
  while (reader && reader->ReadNext(machine)) {
    const int index = combo->AddString(machine.name);
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(machine.id));
  }
  combo->SelectRememberedData();
}

void DrillTab::RefreshToolTypeFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kToolTypeFilter);
  if (!combo || !combo->m_hWnd) return;
  combo->ResetContent();
  for (const auto& [id, text] : m_toolTypeTexts) {
    const int index = combo->AddString(text);
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(id));
  }
  combo->SelectRememberedData();
}

void DrillTab::OnFilterChanged(int filterId) {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  if (!combo) return;
  // Choosing the entry already applied changes nothing.
  if (combo->GetRememberedData() == combo->GetAppliedData()) return;
  RunGuarded(0, [&] {
    if (filterId == kClassFilter) {
      RefreshMaterialFilter();
      if (mteFilterCombobox* materials = GetFilterCombo(kMaterialFilter)) {
        materials->SetCurSel(0);
        materials->SetItemData(0, 0);
        materials->SetRememberedData(0);
      }
    } else if (filterId == kMaterialFilter) {
      RefreshClassFilter();
    }
    LoadRows();
  });
}

void DrillTab::RebuildFilterLists(int resetFilters) {
  if (!m_mainGrid.m_hWnd) return;
  m_mainGrid.ApplyGridSettings();
  m_mainGrid.SetAutoColumnWidths(TRUE);
  if (resetFilters == 1)
    ResetFilterCombos({GetFilterCombo(kClassFilter), GetFilterCombo(kMaterialFilter), GetFilterCombo(kMachineFilter),
                       GetFilterCombo(kToolTypeFilter)});
  RunGuarded(0, [this] {
    for (int id : {kClassFilter, kMaterialFilter, kMachineFilter, kToolTypeFilter}) RefreshFilterList(id);
    LoadRows();
  });
  m_mainGrid.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  if (m_pDashboard && m_pDashboard->m_hWnd) m_pDashboard->UpdateTexts();
  SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

// --- Rows ---

void DrillTab::FillGrids() {
  if (m_mainGrid.m_hWnd) RunGuarded(0, [this] { LoadRows(); });
}

void DrillTab::LoadRows() {
  if (!m_mainGrid.m_hWnd) return;
  m_mainGrid.SetRowCount(m_mainGrid.GetFirstDataRow() - 1);
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  const int classId = FilterData(kClassFilter);
  const int materialId = FilterData(kMaterialFilter);
  const int machineId = FilterData(kMachineFilter);
  const int toolType = FilterData(kToolTypeFilter);
  m_shownRecords.clear();
  m_loadedRecords.clear();
  m_mainGrid.ClearFilledColumns();
  m_mainGrid.SetEditedRow(0);
  const CString separator = GetDecimalSeparator();
  if (m_pTemplate) {
    auto reader = m_pTemplate->GetDrillOperationCostTable(classId, materialId, machineId, toolType);
    mvmDrillMachineCostInfo record;
    while (reader && reader->ReadNext(record)) {
      record.tool_type_text = GetToolTypeText(record.tool_type);
      m_mainGrid.AddDataRow(GetMaterialClassDisplayName(record.general_name), GetMaterialDisplayName(record.material_name),
                            record.machine_name, record.tool_type_text,
                            mteOperationRowEditing::ShowNumber(record.D, separator),
                            mteOperationRowEditing::ShowNumber(record.Fr, separator),
                            mteOperationRowEditing::ShowNumber(record.S, separator), record.comments);
      const ROWCOL row = m_mainGrid.GetRowCount();
      m_mainGrid.SetCellDBId(row, kClassCol, mteAttGridIdDB, record.general_id);
      m_mainGrid.SetCellDBId(row, kMaterialCol, mteAttGridIdDB, record.material_id);
      m_mainGrid.SetCellDBId(row, kMachineCol, mteAttGridIdDB, record.machine_id);
      m_mainGrid.SetCellDBId(row, 0, mteAttGridIdDB, record.id);
      m_loadedRecords[record.id] = record;
      if (m_modify == 0) m_shownRecords.push_back(record);
    }
  }
  m_mainGrid.CommitEntryRow();
  UpdateAllRowsEditability();
  ApplyFilters();
  m_mainGrid.LockUpdate(locked);
  m_mainGrid.Redraw();
}

void DrillTab::ApplyFilters() {
  if (!m_mainGrid.m_hWnd || m_mainGrid.GetRowCount() < m_mainGrid.GetFirstDataRow()) return;
  int mask = 0;
  std::map<ROWCOL, mteFilterCombobox*> filters;
  for (ROWCOL column = kClassCol; column <= kToolTypeCol; ++column) {
    mteFilterCombobox* combo = GetFilterCombo(static_cast<int>(column));
    if (FilterData(static_cast<int>(column)) == 0) mask |= KeyBit(column);
    else filters[column] = combo;
  }
  m_mainGrid.RestoreEntryRowColumns(mask);
  m_mainGrid.CopyFiltersToEntryRow(filters);
}

void DrillTab::UpdateRowEditability(ROWCOL row) {
  if (!m_mainGrid.m_hWnd || row == 0) return;
  static constexpr WORD kControls[] = {0, mteMaterialGeneralCmbId, mteMaterialUserNameCmbId, mteMachineOperationCmbId,
                                       mteToolTypeCmbId};
  int mask = 0;
  for (ROWCOL column = kClassCol; column <= kToolTypeCol; ++column) {
    if (FilterData(static_cast<int>(column)) != 0) {
      m_mainGrid.MakeCellStatic(row, column);
      mask |= KeyBit(column);
    } else {
      // Rows just loaded have their combos already: only a cell that lost its combo is written.
      CGXStyle style;
      m_mainGrid.GetStyleRowCol(row, column, style);
      if (!style.GetIncludeControl() || style.GetControl() != kControls[column])
        m_mainGrid.SetCellControl(row, column, kControls[column]);
    }
  }
  if (mask != 0) m_mainGrid.ResetRowTextColors(mask, row);
}

int DrillTab::RowId(ROWCOL row) const {
  int id = 0;
  return m_mainGrid.GetCellDBId(row, 0, id) ? id : 0;
}

void DrillTab::SetRowId(ROWCOL row, int id) { m_mainGrid.SetCellDBId(row, 0, mteAttGridIdDB, id); }

const mvmDrillMachineCostInfo* DrillTab::GetLoadedRecord(ROWCOL row) const {
  const int id = RowId(row);
  if (id == 0) return nullptr;
  auto it = m_loadedRecords.find(id);
  return it == m_loadedRecords.end() ? nullptr : &it->second;
}

void DrillTab::ReadRowIds(ROWCOL row, int& classId, int& materialId, int& machineId, int& toolType) {
  classId = materialId = machineId = 0;
  m_mainGrid.GetCellDBId(row, kClassCol, classId);
  m_mainGrid.GetCellDBId(row, kMaterialCol, materialId);
  m_mainGrid.GetCellDBId(row, kMachineCol, machineId);
  toolType = GetToolTypeId(mvuTrimmed(m_mainGrid.GetCellText(row, kToolTypeCol)));
}

bool DrillTab::ReadRowRecord(ROWCOL row, mvmDrillMachineCostInfo& record) {
  int classId = 0, materialId = 0, machineId = 0, toolType = 0;
  if (!m_mainGrid.GetCellDBId(row, kClassCol, classId) || !m_mainGrid.GetCellDBId(row, kMaterialCol, materialId) ||
      !m_mainGrid.GetCellDBId(row, kMachineCol, machineId))
    return false;
  const CString toolText = mvuTrimmed(m_mainGrid.GetCellText(row, kToolTypeCol));
  if (toolText.IsEmpty()) return false;
  toolType = GetToolTypeId(toolText);
  const mvmDrillMachineCostInfo* loaded = GetLoadedRecord(row);
  record = loaded ? *loaded : mvmDrillMachineCostInfo();
  record.id = RowId(row);
  record.general_id = classId;
  record.material_id = materialId;
  record.machine_id = machineId;
  record.general_name = mvuTrimmed(m_mainGrid.GetCellText(row, kClassCol));
  record.material_name = mvuTrimmed(m_mainGrid.GetCellText(row, kMaterialCol));
  record.machine_name = mvuTrimmed(m_mainGrid.GetCellText(row, kMachineCol));
  record.tool_type = toolType;
  record.tool_type_text = toolText;
  // A number the cell still shows keeps its stored value: only what the user changed is written.
  const CString separator = GetDecimalSeparator();
  double* numbers[] = {&record.D, &record.Fr, &record.S};
  for (ROWCOL column = kDCol; column <= kSCol; ++column) {
    double& value = *numbers[column - kDCol];
    bool changed = false;
    const CString text = mvuTrimmed(m_mainGrid.GetCellText(row, column));
    if (loaded) {
      value = mteOperationRowEditing::CellValue(text, value, separator, mteOperationRowEditing::kDisplayDecimals,
                                                changed);
    } else {
      double typed = 0.0;
      value = mteOperationRowEditing::ReadNumber(text, separator, typed) == mteOperationRowEditing::NumberText::Valid
                  ? typed
                  : 0.0;
    }
  }
  record.comments = m_mainGrid.GetCellText(row, kCommentCol);
  return true;
}

int DrillTab::ValidateRow(ROWCOL row, int skipDuplicateCheck) {
  const bool entry = IsEntryRow(row);
  int classId = 0, materialId = 0;
  bool ofClass = false;
  if (m_mainGrid.GetCellDBId(row, kClassCol, classId) && m_mainGrid.GetCellDBId(row, kMaterialCol, materialId) &&
      classId != 0 && materialId != 0 && m_pTemplate) {
    for (const auto& [id, name] : mteOperationRowEditing::ReadIdNames(m_pTemplate->GetBlockMaterialsOfClass(classId)))
      if (id == materialId) ofClass = true;
  }
  if (!ofClass) return kNoMaterialOfClass;
  if (entry) {
    m_mainGrid.MarkColumnFilled(0);
    m_mainGrid.MarkColumnFilled(1);
  }
  int machineId = 0;
  if (!m_mainGrid.GetCellDBId(row, kMachineCol, machineId) || machineId == 0) return kNoMachine;
  if (entry) m_mainGrid.MarkColumnFilled(2);
  if (mvuTrimmed(m_mainGrid.GetCellText(row, kToolTypeCol)).IsEmpty()) return kNoToolType;
  if (entry) m_mainGrid.MarkColumnFilled(3);
  for (ROWCOL column = kDCol; column <= kSCol; ++column) {
    if (mvuTrimmed(m_mainGrid.GetCellText(row, column)).IsEmpty()) return kNoD + static_cast<int>(column - kDCol);
    if (entry) m_mainGrid.MarkColumnFilled(column - 1);
  }
  if (skipDuplicateCheck == 1 || !m_pTemplate) return kRowComplete;
  mvmDrillMachineCostInfo record;
  if (!ReadRowRecord(row, record)) return kRowComplete;
  // Every commit is checked, also an edit of a stored row; a stored row is compared with the other rows
  // only (it always equals its own record).
  if (record.id != 0)
    return mteOperationRowEditing::HasOtherRow(
               m_pTemplate->GetDrillOperationCostTable(record.general_id, record.material_id, record.machine_id,
                                                       record.tool_type),
               record, &mteOperationRowEditing::SameDrillRow)
               ? kDuplicateRow
               : kRowComplete;
  if (m_pTemplate->DrillOperationCostRowExists(record.general_id, record.material_id, record.machine_id,
                                               record.tool_type, record.D, record.Fr, record.S))
    return kDuplicateRow;
  return kRowComplete;
}

int DrillTab::GetRowChangeMask(ROWCOL row) {
  if (IsEntryRow(row)) return 0x7F;
  const mvmDrillMachineCostInfo* loaded = GetLoadedRecord(row);
  if (!loaded) return 0;
  int classId = 0, materialId = 0, machineId = 0, toolType = 0;
  ReadRowIds(row, classId, materialId, machineId, toolType);
  int mask = 0;
  if (classId != loaded->general_id) mask |= 1;
  if (materialId != loaded->material_id) mask |= 2;
  if (machineId != loaded->machine_id) mask |= 4;
  if (toolType != loaded->tool_type) mask |= 8;
  const double numbers[] = {loaded->D, loaded->Fr, loaded->S};
  for (ROWCOL column = kDCol; column <= kSCol; ++column)
    if (!TextEqualsValue(mvuTrimmed(m_mainGrid.GetCellText(row, column)), numbers[column - kDCol]))
      mask |= 16 << (column - kDCol);
  return mask;
}

// --- Combo lists ---

void DrillTab::FillClassComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  RunGuarded(0, [&] {
    std::vector<std::pair<int32_t, CString>> classes;
    for (const auto& [id, name] : mteOperationRowEditing::ReadIdNames(m_pTemplate->GetBlockMaterialClasses()))
      if (!mteOperationRowEditing::ReadIdNames(m_pTemplate->GetBlockMaterialsOfClass(id)).empty())
        AppendOnce(classes, id, GetMaterialClassDisplayName(name));
    pCombo->ResetContent();
    mteOperationRowEditing::FillSortedCombo(*pCombo, pCombo->GetKeyText(), classes);
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

void DrillTab::FillMaterialComboList(mteGridCmb* pCombo, mteGridCmb* pClassCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  RunGuarded(0, [&] {
    pCombo->ResetContent();
    std::vector<std::pair<int32_t, CString>> materials;
    if (!pClassCombo || !pClassCombo->m_hWnd || pClassCombo->GetCurSel() < 0) {
      mteOperationRowEditing::FillSortedCombo(*pCombo, pCombo->GetKeyText(), materials);
      pCombo->SetCurSel(0);
      return;
    }
    const ROWCOL row = pCombo->GetRow();
    int classId = 0;
    if (!m_mainGrid.GetCellDBId(row, kClassCol, classId)) {
      mteOperationRowEditing::FillSortedCombo(*pCombo, pCombo->GetKeyText(), materials);
      return;
    }
    std::vector<int32_t> classIds;
    if (classId < 1) {
      for (int i = 0; i < pClassCombo->GetCount(); ++i)
        classIds.push_back(static_cast<int32_t>(pClassCombo->GetItemData(i)));
    } else {
      classIds.push_back(classId);
    }
    for (int32_t id : classIds) {
      if (id < 1) continue;
      for (const auto& [materialId, name] : mteOperationRowEditing::ReadIdNames(m_pTemplate->GetBlockMaterialsOfClass(id)))
        AppendOnce(materials, materialId, GetMaterialDisplayName(name));
    }
    mteOperationRowEditing::FillSortedCombo(*pCombo, pCombo->GetKeyText(), materials);
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

void DrillTab::FillMachineComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  RunGuarded(0, [&] {
    std::vector<std::pair<int32_t, CString>> machines;
    auto reader = m_pTemplate->GetMachinesOfType(kDrillingMachineBit);
    mvmMachineInfo machine;
    while (reader && reader->ReadNext(machine)) machines.push_back({machine.id, machine.name});
    pCombo->ResetContent();
    mteOperationRowEditing::FillSortedCombo(*pCombo, pCombo->GetKeyText(), machines);
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

void DrillTab::FillToolTypeComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  std::vector<std::pair<int32_t, CString>> types;
  const CString all = GetToolTypeText(0);
  for (const auto& [id, text] : m_toolTypeTexts)
    if (text.CompareNoCase(all.GetString()) != 0) types.push_back({id, text});
  pCombo->ResetContent();
  mteOperationRowEditing::FillSortedCombo(*pCombo, CString(), types);
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

// --- Choices ---

mteGridCmb* DrillTab::KeyCombo(ROWCOL column) const {
  switch (column) {
    case kClassCol: return m_mainGrid.GetClassCombo();
    case kMaterialCol: return m_mainGrid.GetMaterialCombo();
    case kMachineCol: return m_mainGrid.GetMachineCombo();
    case kToolTypeCol: return m_mainGrid.GetToolTypeCombo();
    default: return nullptr;
  }
}

void DrillTab::OnGridCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != CBN_CLOSEUP) return;
  ROWCOL row = 0, column = 0;
  if (!m_mainGrid.GetCurrentCell(row, column)) return;
  mteGridCmb* combo = KeyCombo(column);
  // Only the combo of the current cell's column speaks for the current cell.
  if (!combo || reinterpret_cast<HWND>(lParam) != combo->m_hWnd) return;
  RunGuarded(row, [&] {
    switch (column) {
      case kClassCol: OnClassChosen(combo, row); return;
      case kMaterialCol: OnMaterialChosen(combo, row); break;
      case kMachineCol: OnMachineChosen(combo, row); break;
      case kToolTypeCol: OnToolTypeChosen(combo, row); break;
      default: return;
    }
    if (column == kMaterialCol || column == kMachineCol) {
      const int selected = combo->GetCurSel();
      CString chosen;
      if (selected >= 0) combo->GetLBText(selected, chosen);
      if (selected >= 0 && chosen.CompareNoCase(combo->GetKeyText().GetString()) == 0) {
        RevertComboCell(row, column, combo);
        combo->NotifySelectionChanged();
        return;
      }
    }
    CheckAndCommit(row, column);
  });
}

void DrillTab::CheckAndCommit(ROWCOL row, ROWCOL column) {
  m_mainGrid.SetEditedRow(row);
  if (m_copyAs == 1 || m_modify == 1) return;
  const int code = ValidateRow(row, 0);
  if (!RowDiffersFromTemplate(row)) return;
  if (code != kRowComplete) ShowRowError(code, row);
  else CommitEditedRow(row, column);
}

void DrillTab::OnClassChosen(mteGridCmb* pCombo, ROWCOL row) {
  const int selected = pCombo->GetCurSel();
  if (selected < 0) return;
  CString chosen;
  pCombo->GetLBText(selected, chosen);
  const CString old = m_mainGrid.GetValueRowCol(row, kClassCol);
  if (chosen.CompareNoCase(pCombo->GetKeyText().GetString()) == 0) {
    if (m_copyAs == 1 || m_modify == 1) pCombo->SelectString(-1, old);
    return;
  }
  if (IsHighlight(InteriorOf(m_mainGrid, row, kClassCol))) m_mainGrid.ResetRowColors(row);
  m_mainGrid.SetControlCell(row, kClassCol, mteMaterialGeneralCmbId, chosen, FALSE);
  m_mainGrid.SetCellDBId(row, kClassCol, mteAttGridIdDB, static_cast<int>(pCombo->GetItemData(selected)));
  if (pCombo->FindStringExact(-1, pCombo->GetKeyText()) == 0) pCombo->DeleteString(0);
  pCombo->SetActive(FALSE);
  pCombo->Store();
  if ((m_copyAs == 1 || m_modify == 1) && chosen != old) {
    // Another class wants a material of its own before OK.
    m_mainGrid.SetControlCell(row, kMaterialCol, mteMaterialUserNameCmbId, LoadText(kTextChooseMaterial), TRUE);
    if (CWnd* ok = GetParent() ? GetParent()->GetDlgItem(IDOK) : nullptr)
      ok->EnableWindow(m_mainGrid.GetValueRowCol(1, kMaterialCol) != LoadText(kTextChooseMaterial));
  }
  if ((m_copyAs == 0 && m_modify == 0) || chosen != old) m_mainGrid.ActivateMaterialCombo(row);
}

void DrillTab::OnMaterialChosen(mteGridCmb* pCombo, ROWCOL row) {
  const int selected = pCombo->GetCurSel();
  if (selected < 0) return;
  CString chosen;
  pCombo->GetLBText(selected, chosen);
  if (chosen.CompareNoCase(pCombo->GetKeyText().GetString()) == 0) return;
  if (IsHighlight(InteriorOf(m_mainGrid, row, kMaterialCol))) m_mainGrid.ResetRowColors(row);
  OnKeyChosenInDialog(row, kMaterialCol, chosen);
  m_mainGrid.SetControlCell(row, kMaterialCol, mteMaterialUserNameCmbId, chosen, FALSE);
  m_mainGrid.SetCellDBId(row, kMaterialCol, mteAttGridIdDB, static_cast<int>(pCombo->GetItemData(selected)));
  if (pCombo->FindStringExact(-1, pCombo->GetKeyText()) == 0) pCombo->DeleteString(0);
  pCombo->SetActive(FALSE);
  pCombo->Store();
  if (m_copyAs == 0 && m_modify == 0) m_mainGrid.ActivateMachineCombo(row);
}

void DrillTab::OnMachineChosen(mteGridCmb* pCombo, ROWCOL row) {
  const int selected = pCombo->GetCurSel();
  if (selected < 0) return;
  CString chosen;
  pCombo->GetLBText(selected, chosen);
  if (chosen.CompareNoCase(pCombo->GetKeyText().GetString()) == 0) return;
  if (IsHighlight(InteriorOf(m_mainGrid, row, kMachineCol))) m_mainGrid.ResetRowColors(row);
  OnKeyChosenInDialog(row, kMachineCol, chosen);
  m_mainGrid.SetControlCell(row, kMachineCol, mteMachineOperationCmbId, chosen, FALSE);
  m_mainGrid.SetCellDBId(row, kMachineCol, mteAttGridIdDB, static_cast<int>(pCombo->GetItemData(selected)));
  if (pCombo->FindStringExact(-1, pCombo->GetKeyText()) == 0) pCombo->DeleteString(0);
  pCombo->SetActive(FALSE);
  pCombo->Store();
  m_mainGrid.FillToolTypeCombo(row);
}

void DrillTab::OnToolTypeChosen(mteGridCmb* pCombo, ROWCOL row) {
  const int selected = pCombo->GetCurSel();
  if (selected < 0) return;
  CString chosen;
  pCombo->GetLBText(selected, chosen);
  if (IsHighlight(InteriorOf(m_mainGrid, row, kToolTypeCol))) m_mainGrid.ResetRowColors(row);
  OnKeyChosenInDialog(row, kToolTypeCol, chosen);
  m_mainGrid.SetControlCell(row, kToolTypeCol, mteToolTypeCmbId, chosen, FALSE);
  pCombo->SetActive(FALSE);
  pCombo->Store();
  pCombo->Reset();
}

void DrillTab::RevertComboCell(ROWCOL row, ROWCOL column, mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  const CString hint = pCombo->GetKeyText();
  CString chosen;
  if (const int selected = pCombo->GetCurSel(); selected >= 0) pCombo->GetLBText(selected, chosen);
  const CString cell = mvuTrimmed(m_mainGrid.GetValueRowCol(row, column));
  const bool isHint = !hint.IsEmpty() && (cell.CompareNoCase(hint.GetString()) == 0 ||
                                          chosen.CompareNoCase(hint.GetString()) == 0);
  if (!isHint) return;
  // In the copy-as dialog the common record's value comes back.
  if (m_copyAs == 1 || m_modify == 1) RestoreCellValue(row, column, pCombo, mteGridIdDBAttribute(RowId(row)));
  else if (int id = RowId(row); id != 0) RestoreCellValue(row, column, pCombo, mteGridIdDBAttribute(id));
  else if (IsEntryRow(row)) ResetEntryRowColumn(column);
}

void DrillTab::ResetEntryRowColumn(ROWCOL column) {
  if (column < kClassCol || column > kToolTypeCol) return;
  m_mainGrid.RestoreEntryRowColumns(KeyBit(column));
}

void DrillTab::RestoreCellValue(ROWCOL row, ROWCOL column, mteGridCmb*, const mteGridIdDBAttribute& id) {
  if (!m_pTemplate) return;
  std::unique_ptr<mvmDrillMachineCostInfo> stored = m_pTemplate->GetDrillCostById(id.GetId());
  if (!stored) return;
  if (column == kClassCol || column == kMaterialCol) {
    m_mainGrid.SetControlCell(row, kClassCol, mteMaterialGeneralCmbId, GetMaterialClassDisplayName(stored->general_name),
                              FALSE);
    m_mainGrid.SetCellDBId(row, kClassCol, mteAttGridIdDB, stored->general_id);
  }
  if (column == kMaterialCol) {
    m_mainGrid.SetControlCell(row, kMaterialCol, mteMaterialUserNameCmbId, GetMaterialDisplayName(stored->material_name),
                              FALSE);
    m_mainGrid.SetCellDBId(row, kMaterialCol, mteAttGridIdDB, stored->material_id);
  }
  if (column == kMachineCol) {
    m_mainGrid.SetControlCell(row, kMachineCol, mteMachineOperationCmbId, stored->machine_name, FALSE);
    m_mainGrid.SetCellDBId(row, kMachineCol, mteAttGridIdDB, stored->machine_id);
  }
  UpdateRowEditability(row);
}

void DrillTab::RestoreRow(ROWCOL row) {
  const int id = RowId(row);
  if (id == 0 || !m_pTemplate) return;
  std::unique_ptr<mvmDrillMachineCostInfo> stored = m_pTemplate->GetDrillCostById(id);
  if (!stored) return;
  m_mainGrid.SetControlCell(row, kClassCol, mteMaterialGeneralCmbId, GetMaterialClassDisplayName(stored->general_name),
                            FALSE);
  m_mainGrid.SetCellDBId(row, kClassCol, mteAttGridIdDB, stored->general_id);
  m_mainGrid.SetControlCell(row, kMaterialCol, mteMaterialUserNameCmbId, GetMaterialDisplayName(stored->material_name),
                            FALSE);
  m_mainGrid.SetCellDBId(row, kMaterialCol, mteAttGridIdDB, stored->material_id);
  m_mainGrid.SetControlCell(row, kMachineCol, mteMachineOperationCmbId, stored->machine_name, FALSE);
  m_mainGrid.SetCellDBId(row, kMachineCol, mteAttGridIdDB, stored->machine_id);
  m_mainGrid.SetControlCell(row, kToolTypeCol, mteToolTypeCmbId, GetToolTypeText(stored->tool_type), FALSE);
  // Numbers too: an edited number that made the row a duplicate goes back with the key.
  WriteRowNumbers(row, *stored);
  m_loadedRecords[stored->id] = *stored;
  UpdateRowEditability(row);
}

void DrillTab::WriteRowNumbers(ROWCOL row, const mvmDrillMachineCostInfo& record) {
  const CString separator = GetDecimalSeparator();
  const double numbers[] = {record.D, record.Fr, record.S};
  for (ROWCOL column = kDCol; column <= kSCol; ++column)
    m_mainGrid.SetNumberCellColored(row, column, mteOperationRowEditing::ShowNumber(numbers[column - kDCol], separator),
                                    mteOperationRowEditing::kDisplayDecimals, kWhite);
}

// --- Cell checks ---

void DrillTab::DropPendingEdit(ROWCOL row, ROWCOL column) {
  mteOperationRowEditing::DropPendingEdit(m_mainGrid, row, column);
}

void DrillTab::OnValidateCell(ROWCOL row, ROWCOL column) {
  if (!IsNumberColumn(column)) {
    m_mainGrid.SetCellAccepted(TRUE);
    if (column == kCommentCol) m_mainGrid.SetEditedRow(row);
    return;
  }
  const CString stored = mvuTrimmed(m_mainGrid.GetValueRowCol(row, column));
  const CString live = mvuTrimmed(m_mainGrid.GetCellText(row, column));
  BOOL shown = FALSE;
  if (stored.IsEmpty() && live.IsEmpty()) {
    m_mainGrid.EndEditWithMessage(IsActive(), &shown, kTextEmptyNumber);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  if (live.IsEmpty()) {
    // Clearing a stored value keeps it.
    m_mainGrid.EndEditWithMessage(FALSE, &shown, 0);
    m_mainGrid.SetCellAccepted(TRUE);
    return;
  }
  double value = 0.0;
  if (mteOperationRowEditing::ReadNumber(live, GetDecimalSeparator(), value) !=
      mteOperationRowEditing::NumberText::Valid) {
    m_mainGrid.EndEditWithMessage(IsActive(), &shown, kTextNotNumber);
    m_mainGrid.SetCellAccepted(FALSE);
    return;
  }
  m_mainGrid.SetNumberCellColored(row, column, live, mteOperationRowEditing::kDisplayDecimals, kWhite);
  // The cell holds the number in its 4-decimal form now; the edit control must not store the typed text
  // over it.
  DropPendingEdit(row, column);
  m_mainGrid.SetEditedRow(row);
  m_mainGrid.SetCellAccepted(TRUE);
}

void DrillTab::OnEndEditing(ROWCOL row, ROWCOL column) {
  if (IsActive() && column >= kClassCol && column <= kToolTypeCol)
    RevertComboCell(row, column, KeyCombo(column));
  if (m_mainGrid.GetEditedRow() == 0) {
    m_mainGrid.SetEndEditAccepted(TRUE);
    return;
  }
  if (column < kDCol || column > kCommentCol || row == 0) return;
  RunGuarded(row, [&] {
    // Every commit is checked for an equal row, also an edit of a stored row.
    const int code = ValidateRow(row, 0);
    if (RowDiffersFromTemplate(row) || column == kCommentCol) {
      if (code != kRowComplete) ShowRowError(code, row);
      else CommitEditedRow(row, column);
    }
  });
}

// --- Storing ---

void DrillTab::CommitEditedRow(ROWCOL row, ROWCOL) {
  if (IsEntryRow(row)) {
    if (m_mainGrid.AreRequiredColumnsFilled()) {
      // Stored first: a row the template refused stays the entry row, unsaved, with nothing appended.
      if (StoreRow(row, 0)) {
        m_mainGrid.ClearFilledColumns();
        m_mainGrid.CommitEntryRow();
        UpdateAllRowsEditability();
        UpdateRowEditability(row);
      }
    }
  } else {
    StoreRow(row, 1);
  }
  m_mainGrid.SetEditedRow(0);
}

bool DrillTab::StoreRow(ROWCOL row, int refresh) {
  if (!m_pTemplate) return false;
  mvmDrillMachineCostInfo record;
  if (!ReadRowRecord(row, record)) return false;
  const bool stored = RunGuarded(row, [&] {
    if (const int32_t stockType = m_pTemplate->GetStockTypeId(kBlockStockType); stockType != 0)
      record.stock_type_id = stockType;
    mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate, [&] { m_pTemplate->SetDrillOperationCost(record); });
  });
  if (!stored) {
    // The template is as before; a stored row shows what it holds again.
    if (!IsEntryRow(row)) RunGuarded(0, [this] { LoadRows(); });
    return false;
  }
  SetRowId(row, record.id);
  m_loadedRecords[record.id] = record;
  if (refresh == 1) {
    UpdateAllRowsEditability();
    UpdateRowEditability(row);
  }
  return true;
}

void DrillTab::ShowRowError(int code, ROWCOL row) {
  if (!IsActive() || code != kDuplicateRow) return;
  mvcShowInformation(GetBridgeResourceHandle(), LoadText(kTextDuplicateRow), GetParent(), CString());
  if (IsEntryRow(row)) m_mainGrid.EntryRowResetRequested();
  else RestoreRow(row);
  ROWCOL currentRow = 0, currentColumn = 0;
  if (m_mainGrid.GetCurrentCell(currentRow, currentColumn) && currentRow == row)
    DropPendingEdit(currentRow, currentColumn);
  m_mainGrid.SetEditedRow(0);
}

void DrillTab::ResetEntryRow() {
  const ROWCOL last = m_mainGrid.GetRowCount();
  if (last < m_mainGrid.GetFirstDataRow()) return;
  for (ROWCOL column = kClassCol; column <= kSCol; ++column) m_mainGrid.SetValueRange(CGXRange(last, column), u"");
  m_mainGrid.ResetEntryRow();
  m_mainGrid.ClearFilledColumns();
  ApplyFilters();
}

// --- Paste ---

void DrillTab::OnPasteBlock(const mteCellArrayClipboardData& block) {
  CRowColArray rows, columns;
  if (!m_mainGrid.GetSelection(rows, columns)) return;
  std::vector<std::tuple<ROWCOL, ROWCOL, CString>> cells;
  for (int i = 0; i < static_cast<int>(rows.size()) && i < block.GetRowCount(); ++i)
    for (int j = 0; j < static_cast<int>(columns.size()) && j < block.GetColumnCount(); ++j)
      cells.emplace_back(rows[static_cast<size_t>(i)], columns[static_cast<size_t>(j)], block.GetCell(i, j));
  // Pasted cells are stored together below.
  PasteCells(cells);
}

void DrillTab::OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum) {
  CRowColArray rows, columns;
  if (!m_mainGrid.GetSelection(rows, columns) || block.IsEmpty()) return;
  std::vector<std::tuple<ROWCOL, ROWCOL, CString>> cells;
  for (ROWCOL row : rows)
    for (ROWCOL column : columns) cells.emplace_back(row, column, block.GetFirstCell());
  PasteCells(cells);
}

void DrillTab::PasteCells(const std::vector<std::tuple<ROWCOL, ROWCOL, CString>>& cells) {
  if (cells.empty() || !m_pTemplate) return;
  const CString separator = GetDecimalSeparator();
  // The whole paste is checked before anything changes: one bad text refuses it all.
  for (const auto& [row, column, text] : cells) {
    double value = 0.0;
    if (!IsNumberColumn(column) ||
        mteOperationRowEditing::ReadNumber(text, separator, value) != mteOperationRowEditing::NumberText::Valid) {
      if (IsActive())
        mvcShowInformation(GetBridgeResourceHandle(), LoadText(kTextNotNumber), GetParent(), CString());
      return;
    }
  }
  for (const auto& [row, column, text] : cells)
    m_mainGrid.SetNumberCellColored(row, column, mvuTrimmed(text), mteOperationRowEditing::kDisplayDecimals, kWhite);
  std::set<ROWCOL> dataRows;
  bool entryTouched = false;
  for (const auto& cell : cells) {
    const ROWCOL row = std::get<0>(cell);
    if (IsEntryRow(row)) entryTouched = true;
    else dataRows.insert(row);
  }
  // Every changed data row, checked for an equal row, then written as one undo step.
  std::vector<std::pair<ROWCOL, mvmDrillMachineCostInfo>> records;
  bool refused = false;
  const bool ran = RunGuarded(dataRows.empty() ? 0 : *dataRows.begin(), [&] {
    for (ROWCOL row : dataRows) {
      mvmDrillMachineCostInfo record;
      if (!ReadRowRecord(row, record)) continue;
      if (ValidateRow(row, 0) == kDuplicateRow) {
        refused = true;
        return;
      }
      records.emplace_back(row, record);
    }
    if (records.empty()) return;
    mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate, [&] {
      for (auto& [row, record] : records) m_pTemplate->SetDrillOperationCost(record);
    });
  });
  if (refused && IsActive())
    mvcShowInformation(GetBridgeResourceHandle(), LoadText(kTextDuplicateRow), GetParent(), CString());
  if (!ran || refused) {
    // Nothing was written: the cells show the template again.
    RunGuarded(0, [this] { LoadRows(); });
    return;
  }
  for (const auto& [row, record] : records) {
    SetRowId(row, record.id);
    m_loadedRecords[record.id] = record;
  }
  if (entryTouched) {
    const ROWCOL entry = m_mainGrid.GetRowCount();
    RunGuarded(entry, [&] {
      if (ValidateRow(entry, 0) == kRowComplete) {
        m_mainGrid.SetEditedRow(entry);
        CommitEditedRow(entry, kDCol);
      }
    });
  }
}

// --- Delete and undo ---

void DrillTab::OnRowRemoved(ROWCOL row, BOOL byUser) {
  if (!byUser || !m_pTemplate) return;
  const int id = RowId(row);
  if (id == 0) return;
  if (m_deleteFailures > 0) return;
  try {
    m_pTemplate->DeleteDrillOperationCost(id);
    ++m_deletedRows;
    m_loadedRecords.erase(id);
  } catch (const TemplateErrorException& error) {
    ++m_deleteFailures;
    ReportTemplateError(error, row);
  }
}

void DrillTab::OnRowsDeleted() {
  mteOperationRowEditing::EndRowDeletion(
      *this, m_deletedRows, m_deleteFailures, [this] { LoadRows(); },
      [this] {
        RefreshMachineFilter();
        UpdateAllRowsEditability();
        ApplyFilters();
      });
}

void DrillTab::OnUndo() {
  mteOperationRowEditing::UndoLastStep(*this, [this] {
    RefreshMachineFilter();
    LoadRows();
  });
}

}  // namespace Weldment::Machining
