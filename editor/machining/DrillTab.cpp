// The drill page: windows and layout, the filter bar, loading the rows, which cells may be edited, and
// everything the user changes in the grid (choices, numbers, storing, paste, delete, undo).
#include "DrillTab.h"

#include "mteKeyedCostRowTabImpl.h"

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
#include "ui/res/Resources.h"

namespace Weldment::Machining {

// Supplies the drilling-specific half of a page whose general row handling sits in a shared
// template, which is instantiated here for this grid and record. Records come from the template
// interface through the filter ids, become eight cell texts each, and are rebuilt from the cells
// by ReadRowRecord when a row is checked. That rebuilding starts from the record kept at loading,
// because the cells hold only formatted numbers. The tool type is the one key held as text, so its
// two lookup maps must be filled before a filter list or row is built. Column numbers 1 to 8 tie
// the texts, key ids, check codes and change bits together.
template class mteKeyedCostRowTab<DrillMainGrid, mvmDrillMachineCostInfo>;

namespace {

constexpr UINT kTextEmptyNumber = 4109;
// Tool types in the order their maps are filled (id, text); 0 is the "all" entry of the filters.
constexpr std::pair<int, UINT> kToolTypes[] = {{0, 4078}, {4, 4166}, {2, 4164}, {3, 4165}, {1, 4163}, {5, 4167}};

// Grid columns count from 1. Column 6 (Fr) has no constant of its own: loops from kDCol to kSCol
// reach it, so 5, 6 and 7 must stay adjacent and in the order D, Fr, S that the number arrays use.
constexpr ROWCOL kClassCol = 1;
constexpr ROWCOL kMaterialCol = 2;
constexpr ROWCOL kMachineCol = 3;
constexpr ROWCOL kToolTypeCol = 4;
constexpr ROWCOL kDCol = 5;
constexpr ROWCOL kSCol = 7;
constexpr ROWCOL kCommentCol = 8;
constexpr COLORREF kWhite = 0xFFFFFF;
// Drilling machines: bit 0 of the machine's operation types.
constexpr int32_t kDrillingMachineBit = 0;

// The constructor passes this description to the shared base, which knows nothing of drilling
// columns. Class to tool type are the keys, D to S the numbers, and a column that moves must be
// changed here as well as in the constants.
mteKeyedCostPageLayout DrillPageLayout() {
  mteKeyedCostPageLayout page;
  page.gridId = DrillTab::kGridId;
  page.filterIds = {DrillTab::kClassFilter, DrillTab::kMaterialFilter, DrillTab::kMachineFilter,
                    DrillTab::kToolTypeFilter};
  page.lastKeyColumn = kToolTypeCol;
  page.firstNumberColumn = kDCol;
  page.lastNumberColumn = kSCol;
  page.commentsColumn = kCommentCol;
  page.stockKind = 1;  // block stock: every row of this page is on it
  page.pasteChecksDuplicates = true;
  page.emptyNumberText = kTextEmptyNumber;
  page.duplicateCode = DrillTab::kDuplicateRow;
  return page;
}

}  // namespace

MTE_KEYED_COST_PAGE(DrillTab)

DrillTab::DrillTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                   HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int copyAs, int modify)
    : mteKeyedCostRowTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources, copyAs, modify,
                         DrillPageLayout(), copyAs, modify),
      m_title(title) {}

// Unsubscribing happens in this body because the page's members still exist here and virtual calls
// still reach its overrides, such as BindPageEvents; in a base destructor neither would hold.
DrillTab::~DrillTab() { Subscribe(false); }

// --- Windows ---

void DrillTab::BindPageEvents(bool on) {
  // The same list serves connecting and disconnecting, since `on` is handed to each Bind. A
  // handler added here therefore needs no second entry elsewhere.
  auto& g = m_mainGrid;
  Bind(on, this, g.ClassListNeeded, &DrillTab::FillClassComboList);
  Bind(on, this, g.MaterialListNeeded, &DrillTab::FillMaterialComboList);
  Bind(on, this, g.MachineListNeeded, &DrillTab::FillMachineComboList);
  Bind(on, this, g.ToolTypeListNeeded, &DrillTab::FillToolTypeComboList);
  Bind(on, this, g.CommandReceived, &DrillTab::OnGridCommand);
  Bind(on, this, g.EntryRowResetRequested, &DrillTab::ResetEntryRow);
  Bind(on, this, g.BlockPasted, &DrillTab::OnPasteBlock);
  Bind(on, this, g.ValuePasted, &DrillTab::OnPasteValue);
  Bind(on, this, g.CopyAsRequested, &DrillTab::OnCopyAsRequested);
  Bind(on, this, g.ModifyRequested, &DrillTab::OnModifyRequested);
}

void DrillTab::InitToolTypeMaps() {
  // Being ordered by id, this map later yields 0, 1, 2 and so on, not the order of kToolTypes.
  for (const auto& [id, text] : kToolTypes) m_toolTypeTexts[id] = LoadText(text);
  // The reverse map is keyed by the loaded text, so the tool types need distinct texts in each
  // language; with two equal texts the later table entry would win.
  for (const auto& [id, text] : kToolTypes) m_toolTypeIds[LoadText(text)] = id;
}

// The order matters: the tool type maps come before CreateFilterBar because the tool type filter
// is filled from them, and the dashboard comes before the grid and bar because Layout does nothing
// without its window.
BOOL DrillTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  InitToolTypeMaps();

  m_pDashboard = std::make_unique<mteDashboard>(nullptr, m_hLanguageResources, m_hLibraryResources, 1);
  {
    // The scope covers only the creation of the dashboard, so the language resources are in effect
    // for its dialog and no longer.
    mvuResourceScope scope(m_hLanguageResources);
    if (m_pDashboard->Create(mteDashboard::kDialogId, this)) m_pDashboard->ShowWindow(SW_SHOW);
  }
  LoadPicture();

  AttachMainGrid();
  CreateFilterBar();
  if (m_pDashboard) m_pDashboard->SetKind(1);
  return TRUE;
}

void DrillTab::OnGridSetUp() {
  // The comments cell is the editor's text cell (165); a grid that registered none gets it here, or the
  // comment could not be typed.
  if (!m_mainGrid.GetRegisteredControl(kCtrlEdit))
    m_mainGrid.RegisterControl(kCtrlEdit, new mteGridEdit(&m_mainGrid, kCtrlEdit, m_hLanguageResources,
                                                          m_hLibraryResources),
                               FALSE, TRUE);
}

// Decodes the picture from the library resources through a memory stream. Each failure simply
// returns with m_pPicture empty, and Paint then draws the background alone.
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
  // The local reference is given up before the result is examined, so a failed decode releases the
  // stream too.
  stream->Release();
  // FromStream can hand back an object that failed to decode, so a non-null pointer is not enough;
  // only an image with status Ok is kept for drawing.
  if (image && image->GetLastStatus() == Gdiplus::Ok) m_pPicture = std::move(image);
}

// Painting is taken over completely: reporting the background as erased avoids a flash before
// Paint, and WM_PAINT must not go on to the base because Paint has already validated the window
// with BeginPaint and EndPaint.
LRESULT DrillTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // The page paints every pixel itself.
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    default:
      break;
  }
  return mteKeyedCostRowTab::WindowProc(message, wParam, lParam);
}

void DrillTab::OnDestroyWindows() {
  if (m_pDashboard) {
    // The window is destroyed while its C++ object still exists. The handle is tested because the
    // object is kept even when Create failed, and after the reset the other methods skip the
    // dashboard by their null tests.
    if (m_pDashboard->m_hWnd) m_pDashboard->DestroyWindow();
    m_pDashboard.reset();
  }
}

void DrillTab::OnFilterListsRebuilt() {
  if (m_pDashboard && m_pDashboard->m_hWnd) m_pDashboard->UpdateTexts();
}

void DrillTab::Layout() {
  // Sizing can be asked for before the child windows exist, or after the dashboard is gone;
  // nothing is placed until both the grid and the dashboard have a window.
  if (!m_mainGrid.m_hWnd || !m_pDashboard || !m_pDashboard->m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int band = BandHeight(client.Height());
  // At a scale of 1, a client 1000 wide and 609 high gives a band of (609 - 9) / 3 = 200: the
  // dashboard starts at x 785, y 3 with size 209 by 198, and the filter bar starts at y 206.
  m_pDashboard->MoveWindow(client.right - mvcScaleX(215), client.top + mvcScaleX(3), mvcScaleX(kDashboardWidth),
                           band - mvcScaleX(2));
  m_pDashboard->Invalidate();
  m_pDashboard->UpdateWindow();
  if (m_filterBar.m_hWnd)
    m_filterBar.MoveWindow(client.left + mvcScaleX(3), client.top + band + mvcScaleX(6),
                           client.Width() - mvcScaleX(3), mvcScaleX(m_filterBar.GetHeight()));
  PlaceMainGrid();
}

// The rectangle starts where the filter bar ends. At a scale of 1, with a client height of 609 and
// a bar of 30, the top is 200 + 30 + 6 = 236 and the bottom 606; without a bar window the top
// moves up to 206.
void DrillTab::GetLowerGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int band = BandHeight(client.Height());
  const int bar = m_filterBar.m_hWnd ? mvcScaleX(m_filterBar.GetHeight()) : 0;
  rect = CRect(client.left + mvcScaleX(3), client.top + band + bar + mvcScaleX(6), client.right - mvcScaleX(3),
               client.bottom - mvcScaleX(3));
}

// The right edge stops at the dashboard's left edge: both use the offset 215, so the two must be
// changed together.
void DrillTab::GetUpperGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int band = BandHeight(client.Height());
  rect = CRect(client.left + mvcScaleX(3), client.top + mvcScaleX(3), client.right - mvcScaleX(215),
               client.top + band + mvcScaleX(3));
}

// At a scale of 1, a client of 1000 by 909 has a band of 300, so x is (1000 - 632 - 213) / 2 = 77
// and y is (909 - 6 - 600 - 206) / 2 = 48. Integer division drops the halves.
CPoint DrillTab::PictureOrigin(int clientWidth, int clientHeight) {
  const int band = BandHeight(clientHeight);
  // Centred left of the dashboard, and in the band above the upper rectangle's bottom.
  return CPoint((clientWidth - mvcScaleX(kPictureWidth) - mvcScaleX(213)) / 2,
                (clientHeight - mvcScaleX(6) - 2 * band - mvcScaleX(kPictureHeight)) / 2);
}

// Everything is drawn into an off-screen bitmap and copied to the window in one step, so the user
// never sees the background without the picture.
void DrillTab::Paint() {
  PAINTSTRUCT ps{};
  HDC target = ::BeginPaint(m_hWnd, &ps);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  const int height = client.Height();
  // An empty client skips the drawing but not EndPaint, which must follow every BeginPaint;
  // otherwise the area would stay invalid and WM_PAINT would keep coming.
  if (target && width > 0 && height > 0) {
    HDC memory = ::CreateCompatibleDC(target);
    HBITMAP bitmap = ::CreateCompatibleBitmap(target, width, height);
    // The bitmap that was in the memory context is remembered because it has to be selected back
    // before the new one can be deleted.
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    {
      // The inner block ends the life of the Graphics object and the brush before BitBlt reads the
      // memory context and before that context is deleted.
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
  // The base takes the settings first; the separator passed to the dashboard is read only
  // afterwards.
  mteMachiningTab::ApplyGeneralSettings(info);
  if (m_pDashboard && m_pDashboard->m_hWnd)
    m_pDashboard->SetNumberFormat(GetDecimalSeparator(), info.currency_code, info.units != 0);
}

// --- Tool types ---

int DrillTab::GetToolTypeId(const CString& text) const {
  auto it = m_toolTypeIds.find(text);
  // An unknown text gives 0, the same id as the "all" entry, so a caller that must tell an empty
  // cell apart has to test the text itself, as ReadRowRecord does.
  return it == m_toolTypeIds.end() ? 0 : it->second;
}

CString DrillTab::GetToolTypeText(int id) const {
  auto it = m_toolTypeTexts.find(id);
  return it == m_toolTypeTexts.end() ? CString() : it->second;
}

// --- Filters ---

void DrillTab::RefreshFilterList(int filterId) {
  // The first three filters read their entries from the template and are limited to block
  // materials and drilling machines. Tool types come from the page's own map, so their list needs
  // no template access.
  switch (filterId) {
    case kClassFilter:
      RefreshClassFilterFrom([this] { return m_pTemplate->GetBlockMaterialClasses(); },
                             [this](int32_t classId) { return m_pTemplate->GetBlockMaterialsOfClass(classId); });
      break;
    case kMaterialFilter:
      RefreshMaterialFilterFrom([this](int32_t classId) { return m_pTemplate->GetBlockMaterialsOfClass(classId); });
      break;
    case kMachineFilter:
      RefreshMachineFilterFrom<mvmMachineInfo>([this] { return m_pTemplate->GetMachinesOfType(kDrillingMachineBit); });
      break;
    case kToolTypeFilter: RefreshToolTypeFilter(); break;
    default: break;
  }
}

void DrillTab::RefreshToolTypeFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kToolTypeFilter);
  if (!combo || !combo->m_hWnd) return;
  combo->ResetContent();
  for (const auto& [id, text] : m_toolTypeTexts) {
    // The id is attached at the index AddString returned, not at a running count, so it stays with
    // its text wherever the combo places the entry. A negative index means the entry was not
    // added.
    const int index = combo->AddString(text);
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(id));
  }
  // The remembered choice is looked up by item data, so it can be restored only once all entries
  // carry their ids.
  combo->SelectRememberedData();
}

// --- Rows ---

void DrillTab::ReadShownRecords(const std::function<void(mvmDrillMachineCostInfo&)>& show) {
  auto reader = m_pTemplate->GetDrillOperationCostTable(FilterData(kClassFilter), FilterData(kMaterialFilter),
                                                        FilterData(kMachineFilter), FilterData(kToolTypeFilter));
  // One record object is refilled for each row read, so `show` must copy whatever it wants to keep
  // beyond its call.
  mvmDrillMachineCostInfo record;
  while (reader && reader->ReadNext(record)) show(record);
}

bool DrillTab::AddRecordRow(mvmDrillMachineCostInfo& record) {
  const CString separator = GetDecimalSeparator();
  // The text is derived from the id on this page and put into the record too, so the cell and the
  // record agree.
  record.tool_type_text = GetToolTypeText(record.tool_type);
  m_mainGrid.AddDataRow(GetMaterialClassDisplayName(record.general_name), GetMaterialDisplayName(record.material_name),
                        record.machine_name, record.tool_type_text, mteOperationRowEditing::ShowNumber(record.D, separator),
                        mteOperationRowEditing::ShowNumber(record.Fr, separator),
                        mteOperationRowEditing::ShowNumber(record.S, separator), record.comments);
  return true;
}

// The numbers shown once (the grid takes them as they are) and the ids written with their cells.
bool DrillTab::AddLoadedRecordRow(mvmDrillMachineCostInfo& record) {
  const CString separator = GetDecimalSeparator();
  // The short way is open only when the grid accepts ready-made number texts for this separator;
  // otherwise the row goes through the base's general way.
  if (!m_mainGrid.TakesShownNumbers(separator)) return mteKeyedCostRowTab::AddLoadedRecordRow(record);
  record.tool_type_text = GetToolTypeText(record.tool_type);
  // Built in place: a list initialiser would copy every text once more.
  std::vector<CString> texts;
  // Eight texts, pushed strictly in column order: four keys, three numbers, the comment. A changed
  // order would put values into the wrong cells.
  texts.reserve(8);
  texts.push_back(GetMaterialClassDisplayName(record.general_name));
  texts.push_back(GetMaterialDisplayName(record.material_name));
  texts.push_back(record.machine_name);
  texts.push_back(record.tool_type_text);
  for (double number : {record.D, record.Fr, record.S}) texts.push_back(mteOperationRowEditing::ShowNumber(number, separator));
  texts.push_back(record.comments);
  std::array<std::optional<int32_t>, 4> keyIds;
  // Column 1 lands in index 0. A record with class 12, material 40 and machine 7 gives {12, 40, 7,
  // none}, because KeyIdOf has no id for the tool type.
  for (ROWCOL column = kClassCol; column <= kToolTypeCol; ++column) keyIds[column - 1] = KeyIdOf(record, column);
  m_mainGrid.AddShownRow(std::move(texts), record.id, keyIds);
  return true;
}

void DrillTab::OnRecordShown(const mvmDrillMachineCostInfo& record) {
  // HighlightModifiedRows finds the record of a grid row at index row - 1, so records must be
  // added in the order of the rows. The list is kept only when the page was not opened for
  // modifying.
  if (m_modify == 0) m_shownRecords.push_back(record);
}

std::unique_ptr<mvmDrillMachineCostInfo> DrillTab::StoredRecord(int32_t id) { return m_pTemplate->GetDrillCostById(id); }

std::optional<DrillTab::KeyCellText> DrillTab::KeyCellOf(const mvmDrillMachineCostInfo& record, ROWCOL column) const {
  switch (column) {
    case kClassCol:
      return KeyCellText{mteMaterialGeneralCmbId, GetMaterialClassDisplayName(record.general_name)};
    case kMaterialCol: return KeyCellText{mteMaterialUserNameCmbId, GetMaterialDisplayName(record.material_name)};
    case kMachineCol: return KeyCellText{mteMachineOperationCmbId, record.machine_name};
    case kToolTypeCol: return KeyCellText{mteToolTypeCmbId, GetToolTypeText(record.tool_type)};
    default: return std::nullopt;
  }
}

std::optional<int32_t> DrillTab::KeyIdOf(const mvmDrillMachineCostInfo& record, ROWCOL column) const {
  switch (column) {
    case kClassCol: return record.general_id;
    case kMaterialCol: return record.material_id;
    case kMachineCol: return record.machine_id;
    default: return std::nullopt;
  }
}

void DrillTab::ReadRowIds(ROWCOL row, int& classId, int& materialId, int& machineId, int& toolType) {
  // This reader refuses nothing: the ids start at 0 and the results of the lookups are ignored, so
  // GetRowChangeMask can compare even a half-filled row.
  classId = materialId = machineId = 0;
  m_mainGrid.GetCellDBId(row, kClassCol, classId);
  m_mainGrid.GetCellDBId(row, kMaterialCol, materialId);
  m_mainGrid.GetCellDBId(row, kMachineCol, machineId);
  toolType = GetToolTypeId(mvuTrimmed(m_mainGrid.GetCellText(row, kToolTypeCol)));
}

// Rebuilds a record from the cells of a row. It returns false when a key id or the tool type text
// is missing, and in that case `record` is left untouched, since it is first assigned after those
// checks.
bool DrillTab::ReadRowRecord(ROWCOL row, mvmDrillMachineCostInfo& record) {
  int classId = 0, materialId = 0, machineId = 0, toolType = 0;
  if (!m_mainGrid.GetCellDBId(row, kClassCol, classId) || !m_mainGrid.GetCellDBId(row, kMaterialCol, materialId) ||
      !m_mainGrid.GetCellDBId(row, kMachineCol, machineId))
    return false;
  const CString toolText = mvuTrimmed(m_mainGrid.GetCellText(row, kToolTypeCol));
  if (toolText.IsEmpty()) return false;
  toolType = GetToolTypeId(toolText);
  const mvmDrillMachineCostInfo* loaded = GetLoadedRecord(row);
  // Starting from the loaded record carries over the fields that have no cell; a row without one
  // starts from an empty record.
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
  // Pointers in column order let one loop serve the three fields: column 6 writes through index 1,
  // which is Fr.
  double* numbers[] = {&record.D, &record.Fr, &record.S};
  for (ROWCOL column = kDCol; column <= kSCol; ++column) {
    double& value = *numbers[column - kDCol];
    bool changed = false;
    const CString text = mvuTrimmed(m_mainGrid.GetCellText(row, column));
    if (loaded) {
      // CellValue gets the stored number as well as the text, so a stored 1/3 stays 1/3 while its
      // cell still shows the rounded digits. Its `changed` answer is not needed here.
      value = mteOperationRowEditing::CellValue(text, value, separator, mteOperationRowEditing::kDisplayDecimals,
                                                changed);
    } else {
      double typed = 0.0;
      // Without a stored value to fall back on, a text that does not read as a valid number
      // becomes 0.
      value = mteOperationRowEditing::ReadNumber(text, separator, typed) == mteOperationRowEditing::NumberText::Valid
                  ? typed
                  : 0.0;
    }
  }
  // The comment is taken exactly as typed; unlike the other texts it is not trimmed.
  record.comments = m_mainGrid.GetCellText(row, kCommentCol);
  return true;
}

// Checks the columns from left to right and answers with the first one that fails. On the entry
// row the columns passed so far are marked as filled: with class, material and machine chosen but
// no tool type, 0, 1 and 2 are marked and the answer is kNoToolType.
int DrillTab::ValidateRow(ROWCOL row, int skipDuplicateCheck) {
  const bool entry = IsEntryRow(row);
  int classId = 0, materialId = 0;
  bool ofClass = false;
  if (m_mainGrid.GetCellDBId(row, kClassCol, classId) && m_mainGrid.GetCellDBId(row, kMaterialCol, materialId) &&
      classId != 0 && materialId != 0 && m_pTemplate) {
    // Two nonzero ids are not enough, because the material must also belong to the class now in
    // the row. It is therefore searched for among the block materials of that class.
    for (const auto& [id, name] : mteOperationRowEditing::ReadIdNames(m_pTemplate->GetBlockMaterialsOfClass(classId)))
      if (id == materialId) ofClass = true;
  }
  if (!ofClass) return kNoMaterialOfClass;
  if (entry) {
    // MarkColumnFilled counts from 0 while grid columns count from 1, so class and material are 0
    // and 1.
    m_mainGrid.MarkColumnFilled(0);
    m_mainGrid.MarkColumnFilled(1);
  }
  int machineId = 0;
  if (!m_mainGrid.GetCellDBId(row, kMachineCol, machineId) || machineId == 0) return kNoMachine;
  if (entry) m_mainGrid.MarkColumnFilled(2);
  if (mvuTrimmed(m_mainGrid.GetCellText(row, kToolTypeCol)).IsEmpty()) return kNoToolType;
  if (entry) m_mainGrid.MarkColumnFilled(3);
  for (ROWCOL column = kDCol; column <= kSCol; ++column) {
    // The answer is computed from the column, so kNoD, kNoFr and kNoS must stay consecutive: an
    // empty column 6 gives 4 + 1 = 5, kNoFr. Only emptiness is tested here, not whether the text
    // is a number.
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
  // A row with id 0 has no stored record of its own that could match, so the template can be asked
  // directly for the same keys and numbers. Comments take no part in this comparison.
  if (m_pTemplate->DrillOperationCostRowExists(record.general_id, record.material_id, record.machine_id,
                                               record.tool_type, record.D, record.Fr, record.S))
    return kDuplicateRow;
  return kRowComplete;
}

// One bit per column from class to S: 1, 2, 4 and 8 for the keys, then 16, 32 and 64 for D, Fr and
// S. A changed machine and S give 4 + 64 = 68. The entry row has all seven set (0x7F), a row
// without a loaded record none, and the comment has no bit.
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

void DrillTab::FillMachineComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !m_pTemplate) return;
  // The machines are read completely before the combo is emptied, so an exception during reading
  // leaves the old entries in place.
  RunGuarded(0, [&] {
    std::vector<std::pair<int32_t, CString>> machines;
    auto reader = m_pTemplate->GetMachinesOfType(kDrillingMachineBit);
    mvmMachineInfo machine;
    while (reader && reader->ReadNext(machine)) machines.push_back({machine.id, machine.name});
    pCombo->ResetContent();
    mteOperationRowEditing::FillSortedCombo(*pCombo, pCombo->GetKeyText(), machines);
    // If the cell's present value is not among the entries, the first one is selected.
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

void DrillTab::FillToolTypeComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  std::vector<std::pair<int32_t, CString>> types;
  // The "all" entry belongs to the filters and is no valid choice for a row. It is left out by
  // comparing texts without regard to case, so another type with the same text would disappear
  // too.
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

// Leads the user from one key to the next: class to material, material to machine, machine to tool
// type. In a dialog the chain stops after the material.
void DrillTab::OpenNextKeyCombo(ROWCOL row, ROWCOL column) {
  switch (column) {
    case kClassCol: m_mainGrid.ActivateMaterialCombo(row); break;
    case kMaterialCol:
      if (!InDialog()) m_mainGrid.ActivateMachineCombo(row);
      break;
    case kMachineCol: m_mainGrid.FillToolTypeCombo(row); break;
    case kToolTypeCol:
      if (mteGridCmb* toolTypes = m_mainGrid.GetToolTypeCombo()) toolTypes->Reset();
      break;
    default: break;
  }
}

// The cells receive formatted texts, not the exact numbers; ReadRowRecord later recovers those
// from the loaded record.
void DrillTab::WriteRowNumbers(ROWCOL row, const mvmDrillMachineCostInfo& record) {
  const CString separator = GetDecimalSeparator();
  const double numbers[] = {record.D, record.Fr, record.S};
  for (ROWCOL column = kDCol; column <= kSCol; ++column)
    m_mainGrid.SetNumberCellColored(row, column, mteOperationRowEditing::ShowNumber(numbers[column - kDCol], separator),
                                    mteOperationRowEditing::kDisplayDecimals, kWhite);
}

// --- Storing ---

void DrillTab::WriteRecord(mvmDrillMachineCostInfo& record) { m_pTemplate->SetDrillOperationCost(record); }

void DrillTab::DeleteRecord(int32_t id) { m_pTemplate->DeleteDrillOperationCost(id); }

// Raises the grid's own event instead of calling ResetEntryRow directly; the handler bound in
// BindPageEvents does the work, so it runs only while the page is subscribed.
void DrillTab::ResetRefusedEntryRow() { m_mainGrid.EntryRowResetRequested(); }

void DrillTab::ResetEntryRow() {
  // The entry row is the last row of the grid. A row count below the first data row means there is
  // none to reset.
  const ROWCOL last = m_mainGrid.GetRowCount();
  if (last < m_mainGrid.GetFirstDataRow()) return;
  for (ROWCOL column = kClassCol; column <= kSCol; ++column) m_mainGrid.SetValueRange(CGXRange(last, column), u"");
  m_mainGrid.ResetEntryRow();
  // The marks that ValidateRow set for the abandoned input are removed as well, or the new entry
  // would begin with columns already counted as filled. ApplyFilters follows last and so finds the
  // entry row already cleared.
  m_mainGrid.ClearFilledColumns();
  ApplyFilters();
}

}  // namespace Weldment::Machining
