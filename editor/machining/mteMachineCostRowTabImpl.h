// The bodies of the mill and turn pages' part of the cost-row skeleton; included by the pages that
// instantiate it.
#pragma once

#include "mteMachineCostRowTab.h"

#include "mteKeyedCostRowTabImpl.h"

#include "controls/mteEditorServices.h"
#include "mteCopyAsCommands.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "grid/mteStoredNumberText.h"
#include "pages/mtePageTexts.h"
#include "mvcDPIScaling.h"
#include "mvuDecimalText.h"
#include "sheetmetal/mteGridComboDropDown.h"
#include "mvuTextHelpers.h"
#include "shell/mteDashboard.h"

#include "base/WideCrt.h"
#include "com/Stream.h"
#include "ui/WinUser.h"
#include "ui/mfc/CRuntimeClass.h"
#include "ui/draw/CDC.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/Paint.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"

namespace Weldment::Machining {

// Texts the mill and turn pages share.
namespace mteCostRowTexts {
// Both layout tables put this text id at tool type 0, so the text of id 0 in the tool type maps
// and the text the key lists leave out are the same one.
inline constexpr UINT kNoFilter = 4078;
inline constexpr UINT kFinishWithoutR = 4121;
inline constexpr UINT kMultipleValues = 33064;
inline constexpr UINT kEmptyNumber = 4109;
}  // namespace mteCostRowTexts

// The band above the filter bar: a third of the client less the margins.
inline int mteCostRowBandHeight(const CRect& client) { return (client.Height() - mvcScaleX(9)) / 3; }

// The keyed skeleton's part of a mill or turn page's layout.
inline mteKeyedCostPageLayout mteMachineCostKeyedLayout(const mteMachineCostPageLayout& page) {
  // The literals below repeat the page's column scheme: keys in columns 1 to 5, numbers from
  // column 6 (kFirstNumberColumn). A change to the Filter enum or to the first number column has
  // to be made here too.
  mteKeyedCostPageLayout keyed;
  keyed.gridId = page.gridId;
  // A filter's id is also the number of the key column it sits above; ApplyFilters and
  // ApplyToolRowEditability cast one to the other.
  keyed.filterIds = {1, 2, 3, 4, 5};
  keyed.lastKeyColumn = 5;
  keyed.firstNumberColumn = 6;
  keyed.lastNumberColumn = page.lastNumberColumn;
  keyed.commentsColumn = page.commentsColumn;
  keyed.stockKind = page.stockKind;
  keyed.pasteTakesStockType = true;
  keyed.emptyNumberText = mteCostRowTexts::kEmptyNumber;
  keyed.duplicateCode = page.duplicateCode;
  // Clearing a stored number cannot be stored: the cell keeps the value the row has.
  keyed.keepsClearedNumber = false;
  keyed.gridStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  return keyed;
}

// The base is built before the members, so mteMachineCostKeyedLayout still reads a full `page`;
// the move into m_machinePage comes after it. The keyed layout is a separate copy and does not
// refer back to `page`.
template <class Grid, class Record>
mteMachineCostRowTab<Grid, Record>::mteMachineCostRowTab(CWnd* pParent, const CString& title,
                                                         MachiningTemplateInterface* pTemplate,
                                                         HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                                                         int finishRestricted, int copyAs, int modify,
                                                         mteMachineCostPageLayout page)
    : Base(pParent, title, pTemplate, hLanguageResources, hLibraryResources, copyAs, modify,
           mteMachineCostKeyedLayout(page), copyAs, modify),
      m_machinePage(std::move(page)),
      m_finishRestricted(finishRestricted) {}

template <class Grid, class Record>
mteMachineCostRowTab<Grid, Record>::~mteMachineCostRowTab() {
  // The grid's events are bound to this object, so they are let go while it is still whole. In a
  // base's destructor virtual calls no longer reach this class's overrides, BindPageEvents among
  // them.
  this->Subscribe(false);
}

// --- Windows ---

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::BindPageEvents(bool on) {
  using Self = mteMachineCostRowTab<Grid, Record>;
  // One list serves both directions: `on` goes through to each Bind, so an event added here is
  // also released. A handler bound elsewhere would need its own release before the page goes.
  auto& g = this->m_mainGrid;
  Base::Bind(on, this, g.ClassListNeeded, &Self::FillClassComboList);
  Base::Bind(on, this, g.MaterialListNeeded, &Self::FillMaterialComboList);
  Base::Bind(on, this, g.MachineListNeeded, &Self::FillMachineComboList);
  Base::Bind(on, this, g.ToolTypeListNeeded, &Self::FillToolTypeComboList);
  Base::Bind(on, this, g.SurfaceFinishListNeeded, &Self::FillSurfaceFinishComboList);
  Base::Bind(on, this, g.CommandReceived, &Self::OnGridCommand);
  // ResetRefusedEntryRow raises this same event, so a refused entry row and a reset asked for by
  // the grid both end in ResetEntryRow.
  Base::Bind(on, this, g.EntryRowResetRequested, &Self::ResetEntryRow);
  Base::Bind(on, this, g.BlockPasted, &Self::OnPasteBlock);
  Base::Bind(on, this, g.ValuePasted, &Self::OnPasteValue);
  Base::Bind(on, this, g.CopyAsRequested, &Self::OnCopyAsRequested);
  Base::Bind(on, this, g.ModifyRequested, &Self::OnModifyRequested);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::InitToolTypeMaps() {
  // A text's position in toolTypeTexts is the tool type's id. For the mill page position 4 holds
  // text 4161, and 4 is its fixedFinishToolType; for the turn page position 7 holds 4348.
  // Inserting a text in the middle of the list would shift the ids of those behind it.
  m_toolTypeTexts.clear();
  m_toolTypeIds.clear();
  for (size_t id = 0; id < m_machinePage.toolTypeTexts.size(); ++id) {
    const CString text = this->LoadText(m_machinePage.toolTypeTexts[id]);
    m_toolTypeTexts[static_cast<int>(id)] = text;
    // Should two ids load the same text, the higher id wins here, while m_toolTypeTexts keeps
    // both.
    m_toolTypeIds[text] = static_cast<int>(id);
  }
  m_finishWithoutRText = this->LoadText(mteCostRowTexts::kFinishWithoutR);
}

template <class Grid, class Record>
CString mteMachineCostRowTab<Grid, Record>::FinishWithoutRText() const {
  // The kept text is empty until InitToolTypeMaps has run; a call before that loads the text
  // afresh and does not keep it.
  return m_finishWithoutRText.IsEmpty() ? this->LoadText(mteCostRowTexts::kFinishWithoutR) : m_finishWithoutRText;
}

template <class Grid, class Record>
BOOL mteMachineCostRowTab<Grid, Record>::OnInitDialog() {
  // This goes straight to mteMachiningTab, past the keyed skeleton's level; the steps the page
  // needs follow in their own order.
  mteMachiningTab::OnInitDialog();
  // The maps come before the filter bar and the grid: RefreshFilterList and FillToolTypeComboList
  // take their entries from m_toolTypeTexts, and rows take their tool type texts from it.
  InitToolTypeMaps();
  m_pDashboard = std::make_unique<mteDashboard>(nullptr, this->m_hLanguageResources, this->m_hLibraryResources,
                                                m_machinePage.dashboardKind);
  // A failed Create leaves the object without a window, so having m_pDashboard is not enough
  // elsewhere: the other methods test its m_hWnd too before they place it or send it something.
  if (m_pDashboard->Create(mteDashboard::kDialogId, this)) m_pDashboard->ShowWindow(SW_SHOW);
  LoadPicture();
  this->AttachMainGrid();
  this->CreateFilterBar();
  if (m_pDashboard) m_pDashboard->SetKind(m_machinePage.dashboardKind);
  return TRUE;
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::LoadPicture() {
  // The old picture goes first, and the new one is kept only if it decodes. After a failure at one
  // of the steps m_pPicture is null, HasPicture answers false and Paint draws the plain
  // background.
  m_pPicture.reset();
  HRSRC found = ::FindResourceW(this->m_hLibraryResources, MAKEINTRESOURCEW(m_machinePage.pictureId), u"PNG");
  if (!found) return;
  HGLOBAL loaded = ::LoadResource(this->m_hLibraryResources, found);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  const DWORD size = ::SizeofResource(this->m_hLibraryResources, found);
  if (!bytes || size == 0) return;
  IStream* stream = nullptr;
  if (FAILED(CreateMemoryStream(bytes, size, &stream)) || !stream) return;
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromStream(stream));
  // Our reference to the stream is given back before the result is looked at, so a picture that
  // cannot be decoded takes the same path as a good one.
  stream->Release();
  // FromStream can hand back an object whose decoding failed, so the pointer alone proves nothing;
  // the status has to be Ok as well.
  if (image && image->GetLastStatus() == Gdiplus::Ok) m_pPicture = std::move(image);
}

template <class Grid, class Record>
LRESULT mteMachineCostRowTab<Grid, Record>::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The framework handles the message first and its result is kept; the page's own OnShowWindow
    // then runs on a window that has already taken the message.
    case WM_SHOWWINDOW: {
      const LRESULT result = mteMachiningTab::WindowProc(message, wParam, lParam);
      this->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
      return result;
    }
    case WM_PAINT:
      // Paint calls BeginPaint and EndPaint itself, which validates the window. Passing the
      // message on as well would have it painted a second time.
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Tells Windows the background is done. Paint covers the whole client from a bitmap, and
      // erasing before that would show as flicker.
      return 1;
    default:
      break;
  }
  return Base::WindowProc(message, wParam, lParam);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnDestroyWindows() {
  // The window goes before the object that wraps it. Afterwards m_pDashboard is null, so a second
  // call returns here, and Layout, OnGeneralSettingsApplied and OnFilterListsRebuilt leave the
  // dashboard alone.
  if (!m_pDashboard) return;
  if (m_pDashboard->m_hWnd) m_pDashboard->DestroyWindow();
  m_pDashboard.reset();
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::GetUpperGridRect(CRect& rect) {
  // At 96 DPI a client of 1200 by 900 has a band of (900 - 9) / 3 = 297, which gives the rectangle
  // 3, 3, 985, 300. The 215 on the right is kept free for the dashboard.
  CRect client;
  this->GetClientRect(&client);
  const int band = mteCostRowBandHeight(client);
  rect.SetRect(client.left + mvcScaleX(3), client.top + mvcScaleX(3), client.right - mvcScaleX(215),
               client.top + band + mvcScaleX(3));
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::GetLowerGridRect(CRect& rect) {
  CRect client;
  this->GetClientRect(&client);
  const int band = mteCostRowBandHeight(client);
  // Before the bar has a window its default height stands in, so the rectangle can be asked for
  // early.
  const int bar = this->m_filterBar.m_hWnd ? this->m_filterBar.GetHeight() : mteFilterBar::kDefaultHeight;
  // The top is the bottom edge Layout gives the filter bar: band, plus 6, plus the bar's height,
  // with the same scaling. Change one of the two and the grid overlaps the bar or leaves a gap.
  rect.SetRect(client.left + mvcScaleX(3), client.top + band + mvcScaleX(bar) + mvcScaleX(6),
               client.right - mvcScaleX(3), client.bottom - mvcScaleX(3));
}

template <class Grid, class Record>
CPoint mteMachineCostRowTab<Grid, Record>::PicturePosition(const CRect& client) {
  // At 96 DPI a client of 1200 by 900 has a band of 297, so x = (1200 - 632 - 213) / 2 = 177 and y
  // = (900 - 6 - 594 - 206) / 2 = 47. The full width of 632 is used even where pictureTrim narrows
  // the drawing, so a trimmed picture keeps its left edge and loses width on the right.
  const int band = mteCostRowBandHeight(client);
  const int x = (client.Width() - mvcScaleX(kPictureWidth) - mvcScaleX(213)) / 2;
  const int y = (client.Height() - mvcScaleX(6) - 2 * band - mvcScaleX(kPictureHeight)) / 2;
  return CPoint(x, y);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::Layout() {
  auto& grid = this->m_mainGrid;
  // Nothing is placed until both the grid and the dashboard have windows. A layout asked for
  // during OnInitDialog, before the grid is attached, therefore does nothing.
  if (!grid.m_hWnd || !m_pDashboard || !m_pDashboard->m_hWnd) return;
  CRect client;
  this->GetClientRect(&client);
  const int band = mteCostRowBandHeight(client);
  // dashboardRight is measured to the dashboard's left edge, so the margin that remains is the
  // difference to its width: 230 - 227 = 3 for the mill page and 215 - 209 = 6 for the turn page,
  // before scaling.
  const CRect dashboard(CPoint(client.right - mvcScaleX(m_machinePage.dashboardRight), client.top + mvcScaleX(3)),
                        CSize(mvcScaleX(m_machinePage.dashboardWidth), band - mvcScaleX(2)));
  CRect placed;
  m_pDashboard->GetWindowRect(&placed);
  // GetWindowRect answers in screen coordinates, while the wanted place is in client coordinates.
  // Without the conversion the comparison would nearly always differ and the dashboard would be
  // redrawn at each layout.
  this->ScreenToClient(&placed);
  // The grid asks for a layout at every appended row: a dashboard left where it is is not drawn again.
  if (!placed.EqualRect(&dashboard)) {
    m_pDashboard->MoveWindow(dashboard.left, dashboard.top, dashboard.Width(), dashboard.Height());
    m_pDashboard->Invalidate();
    m_pDashboard->UpdateWindow();
  }
  if (this->m_filterBar.m_hWnd)
    this->m_filterBar.MoveWindow(client.left + mvcScaleX(3), client.top + band + mvcScaleX(6),
                                 client.right - client.left - mvcScaleX(3), mvcScaleX(this->m_filterBar.GetHeight()));
  this->PlaceMainGrid();
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::Paint() {
  PAINTSTRUCT paint{};
  // BeginPaint also validates the update region; without it Windows would go on sending WM_PAINT.
  // Returning on a null DC skips EndPaint, as there is nothing to end.
  HDC screen = ::BeginPaint(this->m_hWnd, &paint);
  if (!screen) return;
  CRect client;
  this->GetClientRect(&client);
  // The background and the picture are drawn into a bitmap and copied to the screen in one step,
  // so the client is not seen half painted.
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  {
    // The inner block ends the Graphics before the bitmap is copied and the DC taken apart,
    // because it draws on `memory`. After that the old bitmap is selected back first: a bitmap
    // still selected into a DC cannot be deleted.
    Gdiplus::Graphics graphics(memory);
    const Gdiplus::Rect area(0, 0, client.Width(), client.Height());
    // Both ends of the gradient are opaque white, so the fill comes out plain white.
    Gdiplus::LinearGradientBrush brush(area, Gdiplus::Color(255, 255, 255, 255), Gdiplus::Color(255, 255, 255, 255),
                                       Gdiplus::LinearGradientModeVertical);
    graphics.FillRectangle(&brush, area);
    if (m_pPicture) {
      const CPoint at = PicturePosition(client);
      // The mill page draws its picture 632 - 15 = 617 wide and the turn page the full 632, before
      // scaling. The height is not trimmed.
      graphics.DrawImage(m_pPicture.get(), at.x, at.y, mvcScaleX(m_pictureWidth - m_machinePage.pictureTrim),
                         mvcScaleX(m_pictureHeight));
    }
  }
  ::BitBlt(screen, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::EndPaint(this->m_hWnd, &paint);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnGeneralSettingsApplied(const mvmTemplateInfo& info) {
  if (m_pDashboard && m_pDashboard->m_hWnd)
    m_pDashboard->SetNumberFormat(info.delimiter == 1 ? u"," : u".", info.currency_code, info.units != 0);
}

// --- Tool types and finishes ---

template <class Grid, class Record>
int mteMachineCostRowTab<Grid, Record>::ToolTypeId(const CString& text) const {
  // An unknown text gives 0, the id of "no filter", which equals neither page's
  // fixedFinishToolType. The text is looked up as it stands, with no trimming here.
  const auto found = m_toolTypeIds.find(text);
  return found == m_toolTypeIds.end() ? 0 : found->second;
}

template <class Grid, class Record>
CString mteMachineCostRowTab<Grid, Record>::ToolTypeText(int id) const {
  // An unknown id gives an empty text. A stored row with such an id shows an empty tool type cell,
  // and ReadRowIds then counts the row as incomplete.
  const auto found = m_toolTypeTexts.find(id);
  return found == m_toolTypeTexts.end() ? CString() : found->second;
}

template <class Grid, class Record>
bool mteMachineCostRowTab<Grid, Record>::IsFinishWithoutR(const CString& text) const {
  // Blanks around the text and its case do not matter here, unlike in ToolTypeId.
  return mvuTrimmed(text).CompareNoCase(FinishWithoutRText()) == 0;
}

// --- Filters ---

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::RefreshFilterList(int filterId) {
  mteFilterCombobox* combo = this->GetFilterCombo(filterId);
  if (!combo || !this->m_pTemplate) return;
  switch (filterId) {
    case kClassFilter:
      this->RefreshClassFilterFrom([this] { return this->KeyClasses(); },
                                   [this](int32_t classId) { return this->KeyMaterialsOfClass(classId); });
      break;
    case kMaterialFilter:
      this->RefreshMaterialFilterFrom([this](int32_t classId) { return this->KeyMaterialsOfClass(classId); });
      break;
    case kMachineFilter:
      // The bit comes from the layout, 1 for the mill page and 2 for the turn page.
      // FillMachineComboList asks with the same bit, so the filter and the cell's list offer the
      // same machines.
      this->template RefreshMachineFilterFrom<mvmMachineInfo>(
          [this] { return this->m_pTemplate->GetMachinesOfType(m_machinePage.machineBit); });
      break;
    case kToolTypeFilter:
      combo->ResetContent();
      // The map runs by ascending id, so "no filter" with id 0 is added first. The id goes in as
      // item data at the index AddString returned, because the place in the list need not be the
      // id.
      for (const auto& [id, text] : m_toolTypeTexts) {
        if (IsHiddenToolType(id)) continue;
        const int index = combo->AddString(text);
        if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(id));
      }
      // ResetContent dropped the selection; the remembered id brings the user's choice back after
      // the rebuild.
      combo->SelectRememberedData();
      break;
    case kFinishFilter: this->RefreshSurfaceFinishFilter(combo); break;
    default: break;
  }
}

// The tool type of fixed finish takes the finish filter with it.
template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnFilterTaken(int filterId) {
  if (filterId != kToolTypeFilter) return;
  mteFilterCombobox* finishes = this->GetFilterCombo(kFinishFilter);
  mteFilterCombobox* toolTypes = this->GetFilterCombo(kToolTypeFilter);
  if (!finishes || !toolTypes) return;
  if (toolTypes->GetRememberedData() == static_cast<DWORD_PTR>(m_machinePage.fixedFinishToolType)) {
    // The remembered value is set first, because SelectRememberedData selects by it. The combo is
    // then disabled so that the finish cannot be moved off while this tool type is filtered.
    finishes->SetRememberedData(kFinishWithoutR);
    finishes->SelectRememberedData();
    finishes->EnableWindow(FALSE);
  } else {
    // Another tool type lifts the lock but does not touch the choice: the finish filter stays on
    // what it showed.
    finishes->EnableWindow(TRUE);
  }
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnFiltersReset() {
  // With the filters reset the tool type no longer fixes the finish, so the lock OnFilterTaken may
  // have set has to go as well.
  if (mteFilterCombobox* finishes = this->GetFilterCombo(kFinishFilter)) finishes->EnableWindow(TRUE);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnFilterListsRebuilt() {
  if (m_pDashboard && m_pDashboard->m_hWnd) m_pDashboard->UpdateTexts();
}

// --- Rows ---

template <class Grid, class Record>
std::optional<Record> mteMachineCostRowTab<Grid, Record>::GetRowRecord(ROWCOL row) const {
  // Row 0 is the header. The record comes back as a copy, so ReadRowRecord can write the user's
  // changes into it without altering what the row was loaded with.
  if (row == 0 || row > this->m_mainGrid.GetRowCount()) return std::nullopt;
  if (const Record* record = this->LoadedRecord(row)) return *record;
  return std::nullopt;
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::ReadShownRecords(const std::function<void(Record&)>& show) {
  // The five filter ids go to the page's read, which does the narrowing; 0 stands for an open
  // filter. Records are passed on one at a time as they are read, and without a reader none is
  // shown.
  if (auto reader = ReadCostRows(this->FilterData(kClassFilter), this->FilterData(kMaterialFilter),
                                 this->FilterData(kMachineFilter), this->FilterData(kToolTypeFilter),
                                 this->FilterData(kFinishFilter)))
    while (auto record = reader->GetNext()) show(*record);
}

template <class Grid, class Record>
bool mteMachineCostRowTab<Grid, Record>::AddRecordRow(Record& record) {
  // False tells the caller that no row was added, so a record of a hidden tool type has no grid
  // row.
  if (IsHiddenToolType(record.tool_type)) return false;
  const CString separator = this->GetDecimalSeparator();
  // The texts stand in column order from column 1: five keys, the numbers, then the comments.
  // KeyCellOf gives the same five texts cell by cell, so the two have to stay in step.
  std::vector<CString> texts{mteTabBase::GetMaterialClassDisplayName(record.general_name),
                             mteTabBase::GetMaterialDisplayName(record.material_name), record.machine_name,
                             ToolTypeText(record.tool_type), this->GetKindText(record.surface_finish)};
  // A stored number as the page shows it: "%.9f", then fixed with the column's decimals and the separator.
  const std::vector<double Record::*> numbers = NumberFields();
  // Column 6 takes field 0, column 7 field 1 and so on. NumberFields must therefore give at least
  // lastNumberColumn - 5 fields; a shorter list would be read past its end.
  for (ROWCOL column = kFirstNumberColumn; column <= m_machinePage.lastNumberColumn; ++column)
    texts.push_back(mteStoredNumberText(record.*numbers[column - kFirstNumberColumn], separator, this->DecimalsOf(column)));
  texts.push_back(record.comments);
  // The grid says whether it can take the finished texts directly; otherwise the page's
  // AddRowTexts builds the row. The first way moves `texts` away, so nothing may read them
  // afterwards.
  if (this->m_mainGrid.TakesShownNumbers(separator)) this->m_mainGrid.AddShownRow(std::move(texts));
  else AddRowTexts(texts);
  return true;
}

// Modify mode keeps a list of its own, and OnRecordShown picks by the same flag. Clearing has to
// come before the first record is shown, or the records of an earlier load stay in front of the
// new ones.
template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnRowsLoading() {
  (this->m_modify ? m_shownRecordsModify : m_shownRecords).clear();
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnRecordShown(const Record& record) {
  (this->m_modify ? m_shownRecordsModify : m_shownRecords).push_back(record);
}

template <class Grid, class Record>
std::optional<typename mteKeyedCostRowTab<Grid, Record>::KeyCellText> mteMachineCostRowTab<Grid, Record>::KeyCellOf(
    const Record& record, ROWCOL column) const {
  using Cell = typename Base::KeyCellText;
  // The numbers 110 to 147 are the ones ApplyToolRowEditability keeps in kControls for the same
  // columns; change them together.
  switch (column) {
    case 1: return Cell{110, mteTabBase::GetMaterialClassDisplayName(record.general_name)};
    case 2: return Cell{139, mteTabBase::GetMaterialDisplayName(record.material_name)};
    case 3: return Cell{145, record.machine_name};
    case 4: return Cell{146, ToolTypeText(record.tool_type)};
    case 5: return Cell{147, this->GetKindText(record.surface_finish)};
    default: return std::nullopt;
  }
}

template <class Grid, class Record>
std::optional<int32_t> mteMachineCostRowTab<Grid, Record>::KeyIdOf(const Record& record, ROWCOL column) const {
  // Columns 4 and 5 give no id because KeyColumnKeepsId stops at column 3: the tool type and the
  // finish are read back from their texts.
  switch (column) {
    case 1: return record.general_id;
    case 2: return record.material_id;
    case 3: return record.machine_id;
    default: return std::nullopt;
  }
}

template <class Grid, class Record>
mteGridCmb* mteMachineCostRowTab<Grid, Record>::KeyCombo(ROWCOL column) const {
  const auto& grid = this->m_mainGrid;
  switch (column) {
    case 1: return grid.GetClassCombo();
    case 2: return grid.GetMaterialCombo();
    case 3: return grid.GetMachineCombo();
    case 4: return grid.GetToolTypeCombo();
    case 5: return grid.GetSurfaceFinishCombo();
    default: return nullptr;
  }
}

// The numbers go back too: a refused edit leaves the row as the template has it.
template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::WriteRowNumbers(ROWCOL row, const Record& record) {
  const CString separator = this->GetDecimalSeparator();
  const std::vector<double Record::*> numbers = NumberFields();
  for (ROWCOL column = kFirstNumberColumn; column <= m_machinePage.lastNumberColumn; ++column) {
    // A number the page holds back is skipped whole: its cell is not written and its pending edit
    // is not dropped.
    if (!RestoresNumber(row, column)) continue;
    this->WriteNumberText(row, column, mteOperationRowEditing::ShowNumber(record.*numbers[column - kFirstNumberColumn],
                                                                          separator, this->DecimalsOf(column)));
    this->DropPendingEdit(row, column);
  }
}

template <class Grid, class Record>
bool mteMachineCostRowTab<Grid, Record>::ReadRowIds(ROWCOL row, Record& record) {
  auto& grid = this->m_mainGrid;
  int classId = 0, materialId = 0, machineId = 0;
  // An id of 0 counts as missing, the same as a cell without one. Nothing is written to `record`
  // until the texts below have passed too, so false leaves the caller's record as it was.
  if (!grid.GetCellDBId(row, 1, classId) || !grid.GetCellDBId(row, 2, materialId) || classId == 0 ||
      materialId == 0 || !grid.GetCellDBId(row, 3, machineId) || machineId == 0)
    return false;
  const CString toolType = mvuTrimmed(grid.GetValueRowCol(row, 4));
  const CString finish = mvuTrimmed(grid.GetValueRowCol(row, 5));
  if (toolType.IsEmpty() || finish.IsEmpty()) return false;
  record.general_id = classId;
  record.material_id = materialId;
  record.machine_id = machineId;
  record.tool_type = ToolTypeId(toolType);
  record.surface_finish = this->LookupIdByName(finish);
  // A stock id of 0 is not taken over: a loaded record keeps the stock type it came with.
  if (this->m_pTemplate)
    if (const int32_t stock = this->m_pTemplate->GetStockTypeId(m_machinePage.stockKind); stock != 0)
      record.stock_type_id = stock;
  return true;
}

// A stored row starts from what it was loaded with: a number whose shown text still reads as the stored
// value keeps its full precision; only what the user changed is written.
template <class Grid, class Record>
bool mteMachineCostRowTab<Grid, Record>::ReadRowRecord(ROWCOL row, Record& record) {
  auto& grid = this->m_mainGrid;
  // The order matters: the loaded record first, then the keys from the cells, then the changed
  // numbers. A row without a loaded record starts from an empty one, whose id of 0 makes the loop
  // below take the number of each cell. On false `record` has already been replaced and holds no
  // usable row.
  record = GetRowRecord(row).value_or(Record());
  if (!ReadRowIds(row, record)) return false;
  const std::vector<double Record::*> numbers = NumberFields();
  for (ROWCOL column = kFirstNumberColumn; column <= m_machinePage.lastNumberColumn; ++column) {
    double& number = record.*numbers[column - kFirstNumberColumn];
    bool changed = false;
    const double value = mteOperationRowEditing::CellValue(mvuTrimmed(grid.GetValueRowCol(row, column)), number,
                                                           this->GetDecimalSeparator(), this->DecimalsOf(column),
                                                           changed);
    // Say 12.3456789 is stored and shown as 12.35. Left alone, the cell does not count as changed
    // and the stored value stays; typed over with 12.40, it is written as 12.4. A row with id 0
    // has nothing to keep.
    if (record.id == 0 || changed) number = value;
  }
  record.comments = grid.GetValueRowCol(row, m_machinePage.commentsColumn);
  return true;
}

template <class Grid, class Record>
int mteMachineCostRowTab<Grid, Record>::GetRowChangeMask(ROWCOL row) {
  auto& grid = this->m_mainGrid;
  // The entry row has no stored record to compare with, so it reports bits 0 to 10, room for the
  // five keys and six numbers.
  if (grid.IsLastRow(row)) return 0x7FF;
  const int id = this->RowId(row);
  if (id == 0 || !this->m_pTemplate) return 0;
  Record key;
  ReadRowIds(row, key);
  std::unique_ptr<Record> stored;
  // The comparison is with what the template holds now, not with the record the row was loaded
  // with. If the read fails, `stored` stays null and the row reports no change.
  this->RunGuarded(row, [&] { stored = this->StoredRecord(id); });
  if (!stored) return 0;
  int mask = 0;
  if (key.general_id != stored->general_id) mask |= 1;
  if (key.material_id != stored->material_id) mask |= 2;
  if (key.machine_id != stored->machine_id) mask |= 4;
  if (key.tool_type != stored->tool_type) mask |= 8;
  if (key.surface_finish != stored->surface_finish) mask |= 16;
  // The keys in columns 1 to 5 took bits 1, 2, 4, 8 and 16; the numbers go on from 32 at column 6.
  // A new machine together with a new number in column 7 gives 4 + 64 = 68.
  const std::vector<double Record::*> numbers = NumberFields();
  for (ROWCOL column = kFirstNumberColumn; column <= m_machinePage.lastNumberColumn; ++column)
    if (!this->TextEqualsValue(mvuTrimmed(grid.GetValueRowCol(row, column)),
                               (*stored).*numbers[column - kFirstNumberColumn]))
      mask |= 32 << (column - kFirstNumberColumn);
  return mask;
}

// Columns 1 to the last number marked; a comment typed first marks the comments column too, which must not
// keep the row from being stored (the grid's own test wants the marks to equal the required set exactly).
template <class Grid, class Record>
bool mteMachineCostRowTab<Grid, Record>::EntryRowComplete() {
  // Positions count from 0 while columns count from 1: position 0 is the class in column 1, as in
  // CheckRowKeys. The loop so ends with the last number and leaves the comments out.
  for (size_t position = 0; position < m_machinePage.lastNumberColumn; ++position)
    if (!this->m_mainGrid.IsColumnFilled(position)) return false;
  return true;
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::ApplyFilters() {
  auto& grid = this->m_mainGrid;
  if (!grid.m_hWnd || grid.GetRowCount() < grid.GetFirstDataRow()) return;
  // The bits run from the right: finish 1, tool type 2, machine 4, material 8, class 16. With only
  // a machine filter set the mask is 16 + 8 + 2 + 1 = 27 and `filters` holds column 3 alone.
  // GetRowChangeMask numbers its bits the other way round.
  int mask = 0;
  std::map<ROWCOL, mteFilterCombobox*> filters;
  const int toolType = this->FilterData(kToolTypeFilter);
  for (int id = kClassFilter; id <= kFinishFilter; ++id) {
    // The finish column has a second condition: a tool type filter of fixed finish closes it even
    // when the finish filter itself reads 0.
    const bool open = id == kFinishFilter
                          ? this->FilterData(id) == 0 && toolType != m_machinePage.fixedFinishToolType
                          : this->FilterData(id) == 0;
    if (open) mask |= 1 << (kFinishFilter - id);
    else filters[static_cast<ROWCOL>(id)] = this->GetFilterCombo(id);
  }
  // Each key column goes into exactly one of the two calls: open ones are restored for input, the
  // others take the text of their filter.
  grid.RestoreEntryRowColumns(mask);
  grid.CopyFiltersToEntryRow(filters);
}

template <class Grid, class Record>
typename mteMachineCostRowTab<Grid, Record>::ToolRowFilters mteMachineCostRowTab<Grid, Record>::ReadToolRowFilters()
    const {
  // Filter ids start at 1, so slot 0 stays 0 and the array is one longer than the number of
  // filters.
  ToolRowFilters filters;
  for (int id = kClassFilter; id <= kFinishFilter; ++id) filters.data[static_cast<size_t>(id)] = this->FilterData(id);
  return filters;
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::UpdateRowEditability(ROWCOL row) {
  if (!this->m_mainGrid.m_hWnd || row == 0) return;
  ApplyToolRowEditability(row, ReadToolRowFilters());
}

// The filters cannot change during the walk: each combo is asked once, not once per row.
template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::UpdateAllRowsEditability() {
  if (!::IsWindow(this->m_mainGrid.m_hWnd)) return;
  const ToolRowFilters filters = ReadToolRowFilters();
  this->WalkDataRows([&](ROWCOL row) { ApplyToolRowEditability(row, filters); });
}

// A key cell a filter fixes is read-only; the others keep their combos (a row just loaded has them: its
// cell is written only when the write would change it).
template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::ApplyToolRowEditability(ROWCOL row, const ToolRowFilters& filters) {
  auto& grid = this->m_mainGrid;
  // Indexed by filter id, which is also the column; the 0 in front fills the slot no filter uses.
  static constexpr WORD kControls[] = {0, 110, 139, 145, 146, 147};
  auto setControl = [&grid, row](ROWCOL column, WORD control) {
    if (!grid.HasCellControlLook(row, column, control)) grid.SetCellControl(row, column, control);
  };
  // The bits stand for the same columns as in ApplyFilters but mean the opposite: here a set bit
  // is a column that was made read-only.
  int mask = 0;
  for (int id = kClassFilter; id <= kToolTypeFilter; ++id) {
    const ROWCOL column = static_cast<ROWCOL>(id);
    if (filters.Of(id) != 0) {
      grid.MakeCellStatic(row, column);
      mask |= 1 << (kFinishFilter - id);
    } else {
      setControl(column, kControls[id]);
    }
  }
  const int toolType = filters.Of(kToolTypeFilter);
  // The finish cell is settled by the first case that fits: a finish filter or a tool type filter
  // of fixed finish, then another tool type filter, then the row's own tool type. With a tool type
  // filter on, the row's text need not be read, because the rows shown have that type.
  if (filters.Of(kFinishFilter) != 0 || toolType == m_machinePage.fixedFinishToolType) {
    grid.MakeCellStatic(row, 5);
    mask |= 1;
  } else if (toolType != 0) {
    setControl(5, kControls[5]);
  } else if (ToolTypeId(mvuTrimmed(grid.GetValueRowCol(row, 4))) == m_machinePage.fixedFinishToolType) {
    // The tool type comes from the row itself here, so the finish is written along with making the
    // cell static; the filter case above leaves the text as it is.
    grid.SetStaticCell(row, 5, FinishWithoutRText());
    mask |= 1;
  } else {
    setControl(5, kControls[5]);
  }
  // This comes after the finish cell is settled, because the page decides on the number cells by
  // the row's tool type and finish.
  UpdateNumberCells(row);
  // The colour is reset on the fixed key cells alone. A mask of 17, for example, means columns 1
  // and 5.
  for (int id = kClassFilter; id <= kFinishFilter; ++id)
    if (mask & (1 << (kFinishFilter - id))) grid.ResetCellTextColor(row, static_cast<ROWCOL>(id));
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::ResetEntryRow() {
  auto& grid = this->m_mainGrid;
  const ROWCOL row = grid.GetRowCount();
  if (row < grid.GetFirstDataRow()) return;
  // The old state is remembered, so a grid that was not locked read-only before is not locked
  // afterwards either.
  const BOOL locked = grid.UnlockReadOnly();
  for (ROWCOL column = 1; column <= kRColumn; ++column) grid.SetValueRange(CGXRange(row, column), CString());
  if (locked) grid.LockReadOnly();
  grid.ResetEntryRow();
  grid.ClearFilledColumns();
  // The filters come last: they put their texts into the emptied row and mark those columns again.
  // Run any earlier, their work would be wiped by the steps above.
  ApplyFilters();
}

// --- Key lists and choices ---

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::FillMachineComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd || !this->m_pTemplate) return;
  // Row 0 stands for no particular row, as the list belongs to the combo. The template is read
  // inside the guard.
  this->RunGuarded(0, [&] {
    std::vector<std::pair<int32_t, CString>> machines;
    if (auto reader = this->m_pTemplate->GetMachinesOfType(m_machinePage.machineBit))
      while (auto machine = reader->GetNext()) machines.emplace_back(machine->id, machine->name);
    mteOperationRowEditing::FillSortedCombo(*pCombo, pCombo->GetKeyText(), machines);
    // If the cell's text is not in the list, the first entry is selected instead.
    if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
  });
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::FillToolTypeComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  const CString noFilter = this->LoadText(mteCostRowTexts::kNoFilter);
  std::vector<std::pair<int32_t, CString>> toolTypes;
  // Unlike the filter, the cell's list has no "no filter" entry: id 0 is left out, and so is
  // another id that happens to carry the same text.
  for (const auto& [id, text] : m_toolTypeTexts)
    if (id != 0 && !IsHiddenToolType(id) && text.CompareNoCase(noFilter) != 0) toolTypes.emplace_back(id, text);
  mteOperationRowEditing::FillSortedCombo(*pCombo, CString(), toolTypes);
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::FillSurfaceFinishComboList(mteGridCmb* pCombo) {
  if (!pCombo || !pCombo->m_hWnd) return;
  pCombo->ResetContent();
  const CString noFilter = this->LoadText(mteCostRowTexts::kNoFilter);
  for (int id = 1; id <= 3; ++id) {
    // Under the restriction ids 2 and 3 are skipped and the finish without r is the one choice
    // left. OnKeyTaken clears the restriction when the entry row takes another tool type.
    if (m_finishRestricted != 0 && id != kFinishWithoutR) continue;
    const CString text = this->GetKindText(id);
    // A finish without a text would be an entry nobody can tell apart, so it is left out.
    if (text.IsEmpty() || text.CompareNoCase(noFilter) == 0) continue;
    const int index = pCombo->AddString(text);
    if (index >= 0) pCombo->SetItemData(index, static_cast<DWORD_PTR>(id));
  }
  if (!pCombo->SelectCellValue()) pCombo->SetCurSel(0);
}

// A tool type of fixed finish fixes the entry row's finish; leaving it gives the finish back. A finish
// decides whether r takes a number.
template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnKeyTaken(ROWCOL row, ROWCOL column, const CString& previous) {
  auto& grid = this->m_mainGrid;
  const bool dialog = this->InDialog();
  if (column == 5) {
    if (!dialog) UpdateRFromFinish(row);
    return;
  }
  if (column != 4) return;
  // The cell already holds the new text; what stood there before comes in as `previous`.
  const CString chosen = grid.GetValueRowCol(row, 4);
  // The finish cell is fixed or given back here on the last row alone. For a stored row this block
  // is skipped, and outside the dialog OnToolTypeTaken below takes over.
  if (grid.IsLastRow(row)) {
    if (ToolTypeId(chosen) == m_machinePage.fixedFinishToolType) {
      grid.SetStaticCell(row, 5, this->LoadText(mteCostRowTexts::kFinishWithoutR));
      if (!dialog) {
        // The map holds column 5 alone, so the other key cells of the entry row keep what the user
        // has chosen.
        std::map<ROWCOL, mteFilterCombobox*> finish{{5, this->GetFilterCombo(kFinishFilter)}};
        grid.CopyFiltersToEntryRow(finish);
      }
      UpdateRFromFinish(row);
    } else {
      // From here on FillSurfaceFinishComboList offers the three finishes again. This happens for
      // any tool type that does not fix the finish, whatever the previous one was.
      m_finishRestricted = 0;
      // The finish is given back only when a tool type of fixed finish has just been left. Between
      // two other types the user's finish stays untouched.
      if (chosen != previous && ToolTypeId(previous) == m_machinePage.fixedFinishToolType) {
        const CString finish = RestoredFinishText();
        // The text for multiple values is no entry of the finish list, so it goes back as a static
        // cell; a real finish gets its combo again. On a page that does not override
        // RestoredFinishText the finish comes back empty.
        if (finish.CompareNoCase(this->LoadText(mteCostRowTexts::kMultipleValues)) == 0)
          grid.SetStaticCell(row, 5, this->LoadText(mteCostRowTexts::kMultipleValues));
        else
          grid.SetControlCell(row, 5, 147, finish, FALSE);
        // Bit 1 is the finish column, numbered as in ApplyFilters.
        if (!dialog) grid.RestoreEntryRowColumns(1);
        UpdateRFromFinish(row);
      }
    }
  }
  if (!dialog) OnToolTypeTaken(row);
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OpenNextKeyCombo(ROWCOL row, ROWCOL column) {
  auto& grid = this->m_mainGrid;
  switch (column) {
    case 1: mteDropDownGridCombo(grid, grid.GetMaterialCombo(), row, 2); break;
    case 2:
      // In the dialog the chain stops after the material, so the machine list does not drop down
      // by itself.
      if (!this->InDialog()) mteDropDownGridCombo(grid, grid.GetMachineCombo(), row, 3);
      break;
    case 3:
    case 4:
      // The next combo is set on its cell and told of a change of selection, not dropped down like
      // the two before. Column 3 leads to the tool type and column 4 to the finish; after column 5
      // nothing follows.
      if (mteGridCmb* next = KeyCombo(column + 1)) {
        next->Init(row, column + 1);
        next->NotifySelectionChanged();
      }
      break;
    default: break;
  }
}

// A tool type lets OK through only once the row shows a finish.
template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OnKeyChosenInDialog(ROWCOL row, ROWCOL column, bool changed) {
  if (column != 4) {
    Base::OnKeyChosenInDialog(row, column, changed);
    return;
  }
  // The dialog's grid has a single row, so the finish is read from row 1 directly.
  if (changed && !mvuTrimmed(this->m_mainGrid.GetValueRowCol(1, 5)).IsEmpty()) this->EnableDialogOk(false);
}

// --- Copy as and modify ---

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::OpenCopyAsDialog(int copyAs, int modify) {
  if (!this->m_pTemplate) return;
  // The selection is gathered afresh for each opening. If it yields no usable record, for example
  // when only the entry row is selected, no dialog appears.
  GatherSelectedRecords();
  if (m_copyAsRecords.empty()) return;
  // The page names the dialog's two calls that fit its record type, which lets this one body serve
  // both pages.
  const CopyAsDialogCalls calls = CopyAsCalls();
  // m_fixedFinishSelected becomes the dialog's finish restriction: one selected row with the tool
  // type of fixed finish is enough to restrict it. The records are handed over by value and before
  // the dialog runs, so what happens to this page's grid meanwhile does not reach them.
  mteModifyCopyAsDlg dialog(this, this->m_pTemplate, nullptr, this->m_hLanguageResources,
                            static_cast<int>(this->m_mainGrid.GetRowCount()), copyAs, modify, this->GetTitle(),
                            m_fixedFinishSelected);
  (dialog.*calls.load)(m_copyAsRecords, m_commonRecord);
  mteCopyAsCommands::RunCopyDialog<Record>(
      *this, this->m_mainGrid, dialog, copyAs, calls.results,
      [this](const std::vector<int32_t>& ids) { return HighlightNewRows(ids); },
      [this](const std::vector<Record>& records) { return HighlightModifiedRows(records); });
}

template <class Grid, class Record>
void mteMachineCostRowTab<Grid, Record>::GatherSelectedRecords() {
  auto& grid = this->m_mainGrid;
  ROWCOL first = 0, count = 0;
  std::vector<ROWCOL> rows;
  m_selectedRows.clear();
  m_copyAsRecords.clear();
  m_fixedFinishSelected = 0;
  // The lists were emptied above, so returning here leaves no records of an earlier selection for
  // OpenCopyAsDialog to use.
  if (!grid.GetSelectedRowList(first, count, rows)) return;
  if (!rows.empty() && grid.IsLastRow(rows.back())) rows.pop_back();
  for (ROWCOL row : rows) {
    // The row is noted before it is read, so m_selectedRows also keeps rows left out as
    // incomplete. Its positions need not match those in m_copyAsRecords.
    m_selectedRows.push_back(static_cast<int>(row));
    Record record;
    // The record as loaded with the user's changes: the dialog writes the row's own numbers as stored.
    if (grid.IsLastRow(row) || !ReadRowRecord(row, record)) continue;
    // The texts travel beside the ids because the copy-as page shows them and compares them with
    // the text for multiple values when it writes.
    record.tool_type_text = mvuTrimmed(grid.GetValueRowCol(row, 4));
    record.surface_finish_text = mvuTrimmed(grid.GetValueRowCol(row, 5));
    // The grid row is kept with the record, which tells later which row it came from.
    record.extra_value = static_cast<int32_t>(row);
    if (IsFixedFinishToolText(record.tool_type_text)) m_fixedFinishSelected = 1;
    m_copyAsRecords.push_back(record);
  }
  // m_commonRecord still holds the previous gathering's keys at this point; it counts only while
  // m_copyAsRecords is not empty.
  if (m_copyAsRecords.empty()) return;
  const CString multiple = this->LoadText(mteCopyAsCommands::kTextMultipleValues);
  mteCopyAsCommands::CommonRecordKeys(m_copyAsRecords, multiple, m_commonRecord);
  using R = Record;
  Record& common = m_commonRecord;
  // Tool type and finish are worked out one by one, text together with id. On OK, ApplyCopyAs
  // leaves a row's own key alone where the text is the one for multiple values.
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.tool_type_text; },
                               [](const R& r) { return r.tool_type; }, multiple, common.tool_type_text,
                               common.tool_type);
  mteCopyAsCommands::CommonKey(m_copyAsRecords, [](const R& r) { return r.surface_finish_text; },
                               [](const R& r) { return r.surface_finish; }, multiple, common.surface_finish_text,
                               common.surface_finish);
}

template <class Grid, class Record>
int mteMachineCostRowTab<Grid, Record>::HighlightNewRows(const std::vector<int32_t>& ids) {
  auto& grid = this->m_mainGrid;
  // Rows are found by the database id in column 0, not by row number, because the grid has been
  // reloaded since the dialog wrote them.
  return mteCopyAsCommands::MarkNewRows(
      grid, ids, [&grid](ROWCOL row, int& id) { return grid.GetCellDBId(row, 0, id) != FALSE; },
      [&grid](ROWCOL row) { grid.MarkRowNew(row); });
}

template <class Grid, class Record>
int mteMachineCostRowTab<Grid, Record>::HighlightModifiedRows(const std::vector<Record>& records) {
  auto& grid = this->m_mainGrid;
  return mteCopyAsCommands::MarkModifiedRows(
      grid, records, [&grid](ROWCOL row, int& id) { return grid.GetCellDBId(row, 0, id) != FALSE; },
      [&grid](ROWCOL row) { grid.MarkRowModified(row); });
}

template <class Grid, class Record>
int mteMachineCostRowTab<Grid, Record>::CheckRowKeys(ROWCOL row) {
  Grid& grid = this->m_mainGrid;
  const bool entry = grid.IsLastRow(row);
  int classId = 0, materialId = 0, machineId = 0;
  // Class and material share the answer 1. After that come 2 for the machine, 3 for the tool type
  // and 4 for the finish; 0 means the five keys are there.
  if (!grid.GetCellDBId(row, 1, classId) || !grid.GetCellDBId(row, 2, materialId) || classId == 0 ||
      materialId == 0)
    return 1;
  // The class and the material may each be valid and still not belong together. The flag stays
  // false when there is no template or the read fails, so the row is then refused with 1 and not
  // let through unchecked.
  bool ofClass = false;
  this->RunGuarded(row, [&] {
    if (this->m_pTemplate)
      for (const auto& material : mtePageTexts::ReadIdNames(this->KeyMaterialsOfClass(classId)))
        if (material.first == materialId) ofClass = true;
  });
  if (!ofClass) return 1;
  if (entry) {
    // Marks are set as the checks go along and are not taken back. An entry row with class,
    // material and machine but no tool type gets positions 0, 1 and 2 marked and answers 3.
    // EntryRowComplete reads these marks.
    grid.MarkColumnFilled(0);
    grid.MarkColumnFilled(1);
  }
  if (!grid.GetCellDBId(row, 3, machineId) || machineId == 0) return 2;
  if (entry) grid.MarkColumnFilled(2);
  // The tool type is checked like every other key: a row without one cannot be stored.
  if (mvuTrimmed(grid.GetValueRowCol(row, 4)).IsEmpty()) return 3;
  if (entry) grid.MarkColumnFilled(3);
  if (mvuTrimmed(grid.GetValueRowCol(row, 5)).IsEmpty()) return 4;
  if (entry) grid.MarkColumnFilled(4);
  return 0;
}

}  // namespace Weldment::Machining

// The base's instantiation and the class record of a cost-row page, in the page's source (inside
// Weldment::Machining); its message map is the base's.
#define MTE_MACHINE_COST_PAGE(Page, Grid, Record)   \
  template class mteMachineCostRowTab<Grid, Record>; \
  IMPLEMENT_DYNAMIC(Page, mteMachiningTab)
