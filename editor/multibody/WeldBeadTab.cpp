// The multibody weld bead page: the weld methods, the weld beads and their filters.
#include "WeldBeadTab.h"
#include "WeldmentOperationRows.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "controls/mteEditorServices.h"
#include "controls/mteCellControlIds.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/mteNumberText.h"
#include "machining/mteOperationRowEditing.h"
#include "materials/mteMaterialGridCmbs.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"
#include "process/mteProcessNumberTexts.h"
#include "shell/mteTemplateEditor.h"

#include "CostingAppBridgeInterface.h"
#include "TemplateErrorException.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuDecimalText.h"

#include "ui/WinUser.h"
#include "mteEventBinding.h"

namespace Weldment {

namespace {

// Column 0 of a grid row carries its record's id under one of these attribute numbers, the first
// in the method grid and the second in the bead grid. Code that gets no id from the attribute
// treats the row as having no stored record.
constexpr WORD kBeadMethodIdAttribute = 141;
constexpr WORD kBeadIdAttribute = 194;
constexpr WORD kBeadMethodDistributionCombo = 122;
constexpr UINT kBeadHintText = 4097;
constexpr UINT kBeadNoFilterText = 4078;
constexpr UINT kBeadDuplicateText = 4284;
constexpr WeldmentOperationColumns kMethodColumns{2, 3, 3, 5, 6};

CString BeadTrimmed(CString text) {
  text.Trim();
  return text;
}

double BeadReadNumber(const CString& text) {
  double value = 0.0;
  // Text with no leading number, empty text included, reads as 0, so a caller that must tell empty
  // from zero has to test the text itself. sscanf stops at the first character that cannot belong
  // to the number, so whatever follows the digits is ignored.
  if (std::sscanf(mvuDecimalText::Point(BeadTrimmed(text)).ToUtf8().c_str(), "%lf", &value) != 1) return 0.0;
  return value;
}

bool BeadSameText(const CString& a, const CString& b) { return a.CompareNoCase(b.GetString()) == 0; }

// Appends the text to the filter list unless it is there already (ignoring case); `seen` holds the
// upper-case texts listed so far, so a long reader does not ask the list for every item again.
void BeadAddFilterItem(mteFilterCombobox* combo, const CString& text, std::set<std::u16string>& seen) {
  if (text.IsEmpty()) return;
  // Only the set gets the upper-case form; the list shows the text as first met. "Groove" followed
  // by "GROOVE" gives the single item "Groove".
  CString key = text;
  key.MakeUpper();
  if (!seen.insert(std::u16string(key.GetString(), static_cast<size_t>(key.GetLength()))).second) return;
  const int at = combo->AddString(text.GetString());
  if (at >= 0) combo->SetItemData(at, static_cast<DWORD_PTR>(at));
}

// Selects the item showing `text` (ignoring case), item 0 when none does.
void BeadSelectText(mteFilterCombobox* combo, const CString& text) {
  // The search starts at 1 because item 0 is the no-filter entry and must not match by its
  // wording. In a list of no-filter, "Fillet" and "Groove", the text "groove" gives 2, while
  // "Plug" gives 0 and so switches the filter off.
  int found = 0;
  if (!text.IsEmpty())
    for (int i = 1; i < combo->GetCount(); ++i) {
      CString item;
      combo->GetLBText(i, item);
      if (BeadSameText(item, text)) {
        found = i;
        break;
      }
    }
  // The remembered index is replaced along with the selection, since an index into the list before
  // a rebuild says nothing about the new one.
  combo->SetRememberedData(static_cast<DWORD_PTR>(found));
  combo->SelectRememberedData();
  combo->SetCurSel(found);
}

}  // namespace

IMPLEMENT_DYNAMIC(WeldBeadTab, WeldmentTab)

WeldBeadTab::WeldBeadTab(CWnd* pParent, const CString& title, WeldmentTemplateInterface* pTemplate,
                         HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : WeldmentTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources),
      m_beadGrid(hLanguageResources, hLibraryResources),
      m_methodGrid(hLanguageResources, hLibraryResources) {
  // The known types by category, read once for the life of the page. Without a bridge the map
  // stays empty and the category and type combos offer only their key text.
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->GetWeldBeadTypes(m_types);
}

// Does nothing when the handlers are already gone, because iSubscribe returns if the state asked
// for is the present one.
WeldBeadTab::~WeldBeadTab() { iSubscribe(false); }

std::optional<mrv::res::DialogLayout> WeldBeadTab::LoadLayout() const {
  return LayoutOrGridItems({kMethodGridId, kBeadGridId}, 500, 360);
}

// Adds or removes the page's handlers through the same list, so a new event needs only one line
// for both directions. m_subscribed keeps a repeated call from binding a handler twice, which
// would run it twice per event.
void WeldBeadTab::iSubscribe(bool on) {
  if (on == m_subscribed) return;
  m_subscribed = on;
  auto& m = m_methodGrid;
  mteBindEvent(on, m.RowsDeleted, this, &WeldBeadTab::OnMethodRowsDeleted);
  mteBindEvent(on, m.DefaultChosen, this, &WeldBeadTab::OnDefaultMethodChosen);
  mteBindEvent(on, m.RowChanged, this, &WeldBeadTab::StoreMethodRow);
  mteBindEvent(on, m.RowRemoving, this, &WeldBeadTab::OnMethodRowDeleting);
  mteBindEvent(on, m.UndoRequested, this, &WeldBeadTab::OnUndo);
  mteBindEvent(on, m.ValidateCell, this, &WeldBeadTab::OnMethodCellValueEntered);
  mteBindEvent(on, m.DistributionComboChanged, this, &WeldBeadTab::FillDistributionList);
  mteBindEvent(on, m.DistributionChosen, this, &WeldBeadTab::CheckMethodRowComplete);
  mteBindEvent(on, m.DistributionListClosed, this, &WeldBeadTab::OnMethodComboClosed);
  auto& b = m_beadGrid;
  mteBindEvent(on, b.GeneralComboChanged, this, &WeldBeadTab::FillCategoryList);
  mteBindEvent(on, b.SpecificComboChanged, this, &WeldBeadTab::FillTypeList);
  mteBindEvent(on, b.WeldMethodComboChanged, this, &WeldBeadTab::FillMethodList);
  mteBindEvent(on, b.RowRemoving, this, &WeldBeadTab::OnBeadRowDeleting);
  mteBindEvent(on, b.UndoRequested, this, &WeldBeadTab::OnUndo);
  mteBindEvent(on, b.EntryRowAdded, this, &WeldBeadTab::OnEntryRowAdded);
  mteBindEvent(on, b.ValidateCell, this, &WeldBeadTab::OnBeadCellValueEntered);
  mteBindEvent(on, b.EndEditing, this, &WeldBeadTab::OnBeadEditEnded);
  mteBindEvent(on, b.CommandReceived, this, &WeldBeadTab::OnBeadComboClosed);
  mteBindEvent(on, b.RowsDeleted, this, &WeldBeadTab::OnBeadRowsDeleted);
  // The panel is made in OnInitDialog, so its buttons can be bound only if iSubscribe(true) runs
  // after that.
  if (m_pPanel) {
    mteBindEvent(on, m_pPanel->FirstButtonClicked, this, &WeldBeadTab::ExportBeads);
    mteBindEvent(on, m_pPanel->SecondButtonClicked, this, &WeldBeadTab::ImportBeads);
  }
  // The handler is added only to a filter bar that has a window but removed without that test, so
  // that it also goes when the window handle is already null.
  if (on) {
    if (m_filterBar.m_hWnd) m_filterBar.FilterChanged += std::make_pair(this, &WeldBeadTab::OnFilterChanged);
  } else {
    m_filterBar.FilterChanged -= std::make_pair(this, &WeldBeadTab::OnFilterChanged);
  }
}

BOOL WeldBeadTab::OnInitDialog() {
  WeldmentTab::OnInitDialog();
  // The distribution tables come before the method grid is set up, because its combo is filled
  // from m_distributionTexts.
  FillDistributionTexts();
  FillDistributionIds();
  const bool beads = m_beadGrid.SubclassDlgItem(kBeadGridId, this) != FALSE;
  const bool methods = m_methodGrid.SubclassDlgItem(kMethodGridId, this) != FALSE;
  // A grid is initialized only if its dialog control was found and subclassed. Otherwise its
  // window handle stays null, which the fill and layout methods test before they touch it.
  if (beads) m_beadGrid.Initialize();
  if (methods) m_methodGrid.Initialize();
  // The panel has to exist before iSubscribe below, which binds the export and import buttons only
  // when m_pPanel is set.
  m_pPanel = std::make_unique<mteExportOrUpdateMaterialNewDlg>(this, m_hLanguageResources, m_pTemplate, 0);
  m_pPanel->SetMode(0);
  if (m_pPanel->CreateStrip(this)) {
    m_pPanel->ShowWindow(SW_SHOW);
    m_pPanel->SetFirstButtonCaption(0);
  }
  m_filterBar.SetGrid(&m_beadGrid);
  m_filterBar.SetContext(m_pTemplate, m_hLanguageResources);
  if (m_filterBar.Create(this)) m_filterBar.ShowWindow(SW_SHOW);
  // The combos keep copies of the grids' events taken in SetupGrid: subscribe first.
  iSubscribe(true);
  if (beads) {
    m_beadGrid.ApplyGridSettings();
    m_beadGrid.SetupGrid();
    m_beadGrid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_grids.push_back(&m_beadGrid);
  }
  if (methods) {
    m_methodGrid.ApplyGridSettings();
    m_methodGrid.SetupGrid();
    m_grids.push_back(&m_methodGrid);
  }
  iCreateFilterCombos();
  return TRUE;
}

void WeldBeadTab::iCreateFilterCombos() {
  if (!m_filterBar.m_hWnd) return;
  CFont* font = GetFont();
  for (int id : {kCategoryFilter, kTypeFilter, kMethodFilter}) {
    mteFilterCombobox* combo = m_filterBar.CreateFilterCombo(id, m_hLanguageResources, m_hLibraryResources, font);
    // Item 0 of each filter is the no-filter text, and the page relies on that position: a current
    // selection above 0 means the filter is on, while 0 or no selection means it is off.
    combo->InsertString(0, LoadText(kBeadNoFilterText).GetString());
    combo->SetItemData(0, 0);
    combo->SetCurSel(0);
  }
  m_filterBar.LayoutCombos();
}

mteFilterCombobox* WeldBeadTab::GetFilterCombo(int filterId) const {
  return m_filterBar.GetLiveFilterCombo(filterId);
}

// An empty result means no filter, whether the combo is missing, has no selection or stands on
// item 0. FillGrids passes the text on as a query condition, so empty leaves that condition open.
CString WeldBeadTab::GetFilterText(int filterId) const {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  CString text;
  if (combo && combo->GetCurSel() > 0) combo->GetLBText(combo->GetCurSel(), text);
  return text;
}

void WeldBeadTab::GetUpperGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  // The 9 pixels are margins taken off before the division. A client height of 609 gives a third
  // of 200, so the method grid runs from 3 to 203 below the client top. GetLowerGridRect and
  // iLayOut repeat this formula and must change together with it.
  const int third = (client.Height() - 9) / 3;
  rect = CRect(client.left + 3, client.top + 3, client.right - 3, client.top + 3 + third);
}

void WeldBeadTab::GetLowerGridRect(CRect& rect) {
  CRect client;
  GetClientRect(&client);
  const int third = (client.Height() - 9) / 3;
  const int bar = mvcScaleX(m_filterBar.GetHeight());
  const int panelTop = client.top + 6 + third;
  // The panel and the filter bar, one bar height each, lie between the two grids. With a client
  // height of 609 and a bar of 30, panelTop is 206 and the bead grid runs from 266 to 606.
  rect = CRect(client.left + 3, panelTop + 2 * bar, client.right - 3, client.bottom - 3);
}

void WeldBeadTab::iLayOut() {
  // A layout may be asked for before both grids have windows; then there is nothing to place yet.
  if (!m_beadGrid.m_hWnd || !m_methodGrid.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int third = (client.Height() - 9) / 3;
  const int bar = mvcScaleX(m_filterBar.GetHeight());
  const int panelTop = client.top + 6 + third;
  CRect upper, lower;
  GetUpperGridRect(upper);
  GetLowerGridRect(lower);
  m_methodGrid.MoveWindow(upper.left, upper.top, upper.Width(), upper.Height());
  // The columns are fitted and stretched after the move, so that both calls work with the grid's
  // new width.
  m_methodGrid.FitColumnWidths();
  m_methodGrid.StretchColumns();
  if (m_pPanel && m_pPanel->m_hWnd) m_pPanel->MoveWindow(client.left + 3, panelTop, client.Width() - 6, bar);
  if (m_filterBar.m_hWnd) m_filterBar.MoveWindow(client.left + 3, panelTop + bar, client.Width() - 6, bar);
  m_beadGrid.MoveWindow(lower.left, lower.top, lower.Width(), lower.Height());
  m_beadGrid.FitColumnWidths();
  m_beadGrid.StretchColumns();
}

LRESULT WeldBeadTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return GridPageWindowProc(message, wParam, lParam,
                            {[this] { iSubscribe(false); }, [this] { iLayOut(); }, [this] { iEmptyGrids(); }});
}

void WeldBeadTab::iEmptyGrids() {
  // Keeps just the rows above the first data row, so the entry row goes as well as the stored
  // ones.
  if (m_beadGrid.m_hWnd) m_beadGrid.SetRowCount(m_beadGrid.GetFirstDataRow() - 1);
  if (m_methodGrid.m_hWnd) m_methodGrid.SetRowCount(m_methodGrid.GetFirstDataRow() - 1);
}

void WeldBeadTab::iRefillAfterError(const TemplateErrorException& error, const CString& what) {
  // The rows must not look stored when they are not: say so and show what the template holds.
  ReportTemplateError((what.IsEmpty() ? CString() : what + u": ") + CString::FromUtf8(error.what()));
  // The method grid is refilled before the bead grid because the bead combos look at the method
  // grid's row count to decide whether a bead can be entered at all.
  FillMethodGrid();
  FillGrids();
}

const CString& WeldBeadTab::iMethodName(int32_t id) const {
  // The shared empty string lets an unknown id return a reference too. The names are those read by
  // the last FillGrids, so a method stored since then is not known here until the next fill.
  static const CString none;
  const auto found = m_methodNames.find(id);
  return found == m_methodNames.end() ? none : found->second;
}

// --- Weld method grid ---

void WeldBeadTab::FillMethodGrid() {
  if (!m_methodGrid.m_hWnd) return;
  // The methods are collected before the grid is touched. If the template fails part way, the
  // error is reported, the methods read so far are shown, and defaultId stays 0 so no row is
  // marked by mistake.
  std::vector<WeldmentSetUpCostInfo> methods;
  int32_t defaultId = 0;
  if (m_pTemplate) {
    try {
      if (auto reader = m_pTemplate->GetWeldmentSetUpCosts())
        while (auto method = reader->GetNext()) methods.push_back(*method);
      defaultId = m_pTemplate->GetDefaultMethodId();
    } catch (const TemplateErrorException& error) {
      ReportTemplateError(CString::FromUtf8(error.what()));
    }
  }
  const BOOL locked = m_methodGrid.LockUpdate(TRUE);
  m_methodGrid.SetRowCount(m_methodGrid.GetFirstDataRow() - 1);
  m_methodGrid.ClearFilledColumns();
  for (const WeldmentSetUpCostInfo& method : methods) {
    const ROWCOL row = m_methodGrid.GetRowCount() + 1;
    m_methodGrid.InsertRows(row, 1);
    m_methodGrid.SetCellDBId(row, 0, kBeadMethodIdAttribute, method.id);
    // A single space in the radio cell marks the default method; the other rows get an empty text.
    m_methodGrid.SetRadioCell(row, 1, method.id == defaultId ? u" " : u"");
    m_methodGrid.SetEditCell(row, 2, method.weld_method);
    m_methodGrid.SetNumberCell4(row, 3, FormatDoubleFixed9(method.machine_cost));
    m_methodGrid.SetNumberCell4(row, 4, FormatDoubleFixed9(method.labor_cost));
    m_methodGrid.SetNumberCell4(row, 5, FormatDoubleFixed9(method.operation_setup_time));
    m_methodGrid.SetControlCell(row, 6, kBeadMethodDistributionCombo, LookupTextById2(method.setup_distribution), FALSE);
    m_methodGrid.SetRowHeight(row, row, mvcScaleX(20));
  }
  // The page treats the last row as the entry row, where a new method is typed. That is why the
  // bead combos take a row count below 2 as a template without methods.
  m_methodGrid.CommitEntryRow();
  // Puts back the lock state found at the start instead of unlocking, so a caller that had already
  // locked the grid keeps its lock.
  m_methodGrid.LockUpdate(locked);
  m_methodGrid.Redraw();
}

void WeldBeadTab::CheckMethodRowComplete(ROWCOL row) {
  WeldmentOperationRows::CheckRow(m_methodGrid, row, kMethodColumns, LoadText(kBeadHintText));
}

void WeldBeadTab::OnMethodCellValueEntered(ROWCOL row, ROWCOL column) {
  // The callback answers whether the template already has the name. It returns no value when the
  // template could not be asked, so that a failure is not taken for a free name.
  WeldmentOperationRows::ValidateCell(
      m_methodGrid, row, column, kMethodColumns, LoadText(kBeadHintText), GetDecimalSeparator(), IsActive() != 0,
      [this](const CString& name) -> std::optional<bool> {
        if (!m_pTemplate) return false;
        try {
          return m_pTemplate->WeldMethodExists(name);
        } catch (const TemplateErrorException& error) {
          ReportTemplateError(CString::FromUtf8(error.what()));
          return std::nullopt;
        }
      });
}

void WeldBeadTab::FillDistributionList(mteGridCmb* combo) {
  if (!combo) return;
  combo->ResetContent();
  for (const auto& [id, text] : m_distributionTexts) {
    const int at = combo->AddString(text.GetString());
    // The item data holds the distribution id, but the grid cell keeps only the text.
    // StoreMethodRow gets the id back from that text with LookupIdByText2, so the texts have to
    // differ from one another.
    combo->SetItemData(at, static_cast<DWORD_PTR>(id));
  }
}

void WeldBeadTab::OnMethodComboClosed(mteGridCmb* combo) {
  if (!combo) return;
  const int selected = combo->GetCurSel();
  // A list closed without a selection leaves the cell as it was.
  if (selected < 0) return;
  CString text;
  combo->GetLBText(selected, text);
  m_methodGrid.SetValueRange(CGXRange(combo->GetRow(), combo->GetCol()), text);
}

// Builds the record from the stored method overlaid with the row's cells, writes it, settles the
// default and closes the undo step. A template error in the writing part refills both grids, so
// the rows show what is really stored. With flag 1 the places that show method names are refreshed
// too.
void WeldBeadTab::StoreMethodRow(ROWCOL row, int flag) {
  if (!m_pTemplate) return;
  int id = 0;
  const bool hadId = m_methodGrid.GetCellDBId(row, 0, id, kBeadMethodIdAttribute) && id != 0;
  WeldmentSetUpCostInfo method;
  std::unique_ptr<WeldmentSetUpCostInfo> loaded;
  try {
    if (hadId) loaded = m_pTemplate->GetWeldmentSetUpCost(id);
  } catch (const TemplateErrorException&) {
  }
  // Starting from the stored record keeps any field the grid has no column for. When the record
  // could not be loaded, the numbers are read from the cell texts alone.
  if (loaded) method = *loaded;
  method.id = hadId ? id : 0;
  method.weld_method = m_methodGrid.GetValueRowCol(row, 2);
  // A cell that still shows the stored value stands for it: no rounding to the shown decimals.
  const CString separator = GetDecimalSeparator();
  // One reader for the three number columns, told by a member pointer which field to set. A stored
  // 12.34567 is shown with 4 decimals; as long as the cell still shows that text the field keeps
  // 12.34567, and only a different text replaces it.
  auto number = [&](ROWCOL column, double WeldmentSetUpCostInfo::*field) {
    const CString text = m_methodGrid.GetValueRowCol(row, column);
    bool changed = false;
    method.*field = loaded ? mteOperationRowEditing::CellValue(text, loaded.get()->*field, separator, 4, changed)
                           : BeadReadNumber(text);
  };
  number(3, &WeldmentSetUpCostInfo::machine_cost);
  number(4, &WeldmentSetUpCostInfo::labor_cost);
  number(5, &WeldmentSetUpCostInfo::operation_setup_time);
  method.setup_distribution = LookupIdByText2(m_methodGrid.GetValueRowCol(row, 6));
  try {
    // The default is read before the store, so that the comparison below uses the default as it
    // stood before this method was written.
    const int32_t defaultId = m_pTemplate->GetDefaultMethodId();
    m_pTemplate->SetWeldmentSetUpCost(method);
    // A new method is stored with id 0, and the id the record carries afterwards goes onto the
    // row. Without it the next edit of the row would count as another new method.
    m_methodGrid.SetCellDBId(row, 0, kBeadMethodIdAttribute, method.id);
    // The template's first method is its default, in the same undo step.
    MarkStoredDefault(m_methodGrid, row, !hadId, method.id == defaultId,
                      [&] { m_pTemplate->SetDefaultMethodId(method.id); });
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException& error) {
    iRefillAfterError(error, method.weld_method);
    return;
  }
  // A changed name shows in the method filter and in the bead rows. The list is rebuilt first
  // because FillGrids reads its selection: if the filter stood on the old name, it is no longer
  // found, the filter falls back to none and the fill shows the beads accordingly.
  if (flag == 1) {
    RebuildMethodList();
    FillGrids();
  }
}

// A row without an id has no record to make the default and is passed over. On a template error
// the refill puts the mark back on the default the template holds.
void WeldBeadTab::OnDefaultMethodChosen(ROWCOL row) {
  int id = 0;
  if (!m_pTemplate || !m_methodGrid.GetCellDBId(row, 0, id, kBeadMethodIdAttribute)) return;
  try {
    m_pTemplate->SetDefaultMethodId(id);
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException& error) {
    iRefillAfterError(error, CString());
  }
}

// Runs for a single row that is about to go. It deletes the record but sets no undo point;
// OnMethodRowsDeleted sets one when the rows are gone, so removing several rows is undone in one
// step.
void WeldBeadTab::OnMethodRowDeleting(ROWCOL row, BOOL flag) {
  int id = 0;
  if (flag != 1 || !m_methodGrid.GetCellDBId(row, 0, id, kBeadMethodIdAttribute)) return;
  if (m_pTemplate) {
    try {
      int used = 0;
      if (auto reader = m_pTemplate->GetWeldBeads(CString(), CString(), id))
        while (reader->GetNext()) ++used;
      // The template deletes a method's beads with it: the user learns how many go.
      if (used > 0) {
        CString text = LoadText(kTextMethodInUse);
        CString count;
        count.Format(u"%d", used);
        // The count is put in by replacing the placeholder, not by using the resource text as a
        // format string, so a translation with no placeholder or with another percent sign still
        // works. Three beads turn "%d" into "3".
        text.Replace(u"%d", count.GetString());
        mvcShowWarning(GetBridgeResourceHandle(), text, m_hWnd ? this : nullptr, false);
      }
      // The message before this only informs; the deletion goes ahead once it is closed.
      m_pTemplate->DeleteWeldmentSetUpCost(id);
    } catch (const TemplateErrorException& error) {
      ReportTemplateError(CString::FromUtf8(error.what()));
    }
  }
  RebuildMethodList();
}

void WeldBeadTab::OnMethodRowsDeleted() {
  if (!m_pTemplate) return;
  try {
    // No marked row left means the default method was among the deleted ones. The first method the
    // reader gives takes its place, or 0 when none remains. This comes before the undo point, so
    // undoing the deletion also brings back the old default.
    if (m_methodGrid.HasBlankRadioRow() == 0) {
      int32_t first = 0;
      if (auto reader = m_pTemplate->GetWeldmentSetUpCosts())
        if (auto method = reader->GetNext()) first = method->id;
      m_pTemplate->SetDefaultMethodId(first);
    }
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException& error) {
    iRefillAfterError(error, CString());
    return;
  }
  // Deleting a method takes its beads along, so all three filter lists may lose entries. The
  // rebuild runs down through types and methods, and the fill then uses the filters it leaves
  // selected.
  RebuildCategoryList();
  FillGrids();
}

// --- Weld bead grid ---

void WeldBeadTab::FillGrids() {
  if (!m_beadGrid.m_hWnd) return;
  // The template does the filtering, by two texts and a method id. An empty text or the id 0
  // leaves that condition open.
  const CString category = GetFilterText(kCategoryFilter);
  const CString type = GetFilterText(kTypeFilter);
  const CString methodFilter = GetFilterText(kMethodFilter);
  std::vector<WeldmentBeadInfo> beads;
  m_methodNames.clear();
  if (m_pTemplate) {
    try {
      // The methods are read once: a name per bead would ask the template once per row.
      if (auto reader = m_pTemplate->GetWeldmentSetUpCosts()) {
        while (auto method = reader->GetNext()) m_methodNames[method->id] = method->weld_method;
        // From here until the entry row is in place, FillMethodList takes the names from
        // m_methodNames instead of asking the template again. The flag is cleared after
        // CommitEntryRow even when a later read fails, because the error is caught before that.
        m_methodNamesOfFill = true;
      }
      const int32_t methodId = methodFilter.IsEmpty() ? 0 : m_pTemplate->GetWeldMethodId(methodFilter);
      // Each row is read into its place in the list: no record of its own to allocate, move and free.
      if (auto reader = m_pTemplate->GetWeldBeads(category, type, methodId)) {
        // The previous row count is a fair guess for a refill and spares most of the list's
        // growth; a wrong guess costs only memory or a few moves.
        beads.reserve(m_beadRows.size());
        while (reader->ReadNext(beads.emplace_back())) {
        }
        // The call that finds no more beads has already been given a new element. Three beads take
        // four calls, and the fourth element is removed here.
        beads.pop_back();
      }
    } catch (const TemplateErrorException& error) {
      ReportTemplateError(CString::FromUtf8(error.what()));
    }
  }
  const BOOL locked = m_beadGrid.LockUpdate(TRUE);
  m_beadGrid.SetRowCount(m_beadGrid.GetFirstDataRow() - 1);
  m_beadGrid.ClearFilledColumns();
  // m_beadRows is the page's copy of the stored beads on show. iBeadOfRow searches it by id, and
  // iReadBeadRow takes unrounded numbers from it.
  m_beadRows = std::move(beads);
  {
    // The writer has a block of its own so that its life ends before CommitEntryRow adds to the
    // grid.
    mteWeldBeadsMainGrid::StoredRowWriter rows(m_beadGrid, kBeadIdAttribute, static_cast<ROWCOL>(m_beadRows.size()));
    for (const WeldmentBeadInfo& bead : m_beadRows) {
      rows.Add(bead.weld_bead_category, bead.weld_bead_type, iMethodName(bead.id_weld_method), bead.weld_bead_size,
               bead.cost_per_length, bead.id);
    }
  }
  m_beadGrid.CommitEntryRow();
  m_methodNamesOfFill = false;
  // Without a filter the walk would find every stored row as the writer left it.
  const FilteredColumns filtered = iReadFilteredColumns();
  if (std::find(filtered.begin(), filtered.end(), true) != filtered.end()) UpdateAllRowsEditability();
  m_beadGrid.LockUpdate(locked);
  m_beadGrid.Redraw();
}

// Null when the row's id is not among the kept beads, as for the entry row. Callers use that to
// tell a stored bead from a new one.
const WeldmentBeadInfo* WeldBeadTab::iBeadOfRow(ROWCOL row) const {
  return RecordOfRowId(m_beadGrid, row, m_beadRows, kBeadIdAttribute);
}

void WeldBeadTab::FillCategoryList(mteGridCmb* combo) {
  if (!combo) return;
  // With the entry row alone in the method grid there is no method a bead could name, so the entry
  // row's cell is made static instead of offering a choice. The type and method combos do the same
  // for their columns.
  if (m_methodGrid.GetRowCount() < 2) {
    m_beadGrid.MakeCellStatic(m_beadGrid.GetRowCount(), 1);
    return;
  }
  combo->ResetContent();
  combo->AddString(combo->GetKeyText().GetString());
  for (const auto& entry : m_types) combo->AddString(entry.first.GetString());
  const CString cell = m_beadGrid.GetValueRowCol(combo->GetRow(), 1);
  // Item 0 is the key text, a prompt and not a category. It stays selected when the cell's text
  // matches none of the known categories.
  int selected = 0;
  for (int i = 1; i < combo->GetCount(); ++i) {
    CString item;
    combo->GetLBText(i, item);
    if (BeadSameText(item, cell)) selected = i;
  }
  combo->SetCurSel(selected);
  m_beadGrid.RestoreRowColors(combo->GetRow());
}

void WeldBeadTab::FillTypeList(mteGridCmb* combo) {
  if (!combo) return;
  if (m_methodGrid.GetRowCount() < 2) {
    m_beadGrid.MakeCellStatic(m_beadGrid.GetRowCount(), 2);
    return;
  }
  combo->ResetContent();
  combo->AddString(combo->GetKeyText().GetString());
  const ROWCOL row = combo->GetRow();
  const CString category = m_beadGrid.GetValueRowCol(row, 1);
  const auto found = m_types.find(category);
  if (found != m_types.end())
    for (const CString& type : found->second) combo->AddString(type.GetString());
  combo->SetCurSel(0);
  // The cell goes back to the key text because a type chosen earlier may not belong to the
  // category now in column 1.
  m_beadGrid.SetControlCell(row, 2, mteMaterialSpecificCmbId, combo->GetKeyText(), FALSE);
  m_beadGrid.RestoreRowColors(row);
}

// This list has no key text in front, unlike the other two, so the preselected item 0 is a real
// method. The item data holds the method's id, while the bead row keeps the name and iReadBeadRow
// turns it back into an id.
void WeldBeadTab::FillMethodList(mteGridCmb* combo) {
  if (!combo) return;
  if (m_methodGrid.GetRowCount() < 2) {
    m_beadGrid.MakeCellStatic(m_beadGrid.GetRowCount(), 3);
    return;
  }
  combo->ResetContent();
  if (m_pTemplate) {
    auto add = [combo](int32_t id, const CString& name) {
      const int at = combo->AddString(name.GetString());
      combo->SetItemData(at, static_cast<DWORD_PTR>(id));
    };
    try {
      // The entry row of a fill lists the methods the fill has just read.
      if (m_methodNamesOfFill) {
        for (const auto& [id, name] : m_methodNames) add(id, name);
      } else if (auto reader = m_pTemplate->GetWeldmentSetUpCosts()) {
        while (auto method = reader->GetNext()) add(method->id, method->weld_method);
      }
    } catch (const TemplateErrorException& error) {
      ReportTemplateError(CString::FromUtf8(error.what()));
    }
    m_beadGrid.RestoreRowColors(combo->GetRow());
  }
  combo->SetCurSel(0);
}

// Writes the combo's selection into the cell and returns false only when nothing is selected. The
// key text counts as handled but leaves the cell alone.
bool WeldBeadTab::iChooseInCombo(mteGridCmb* combo, ROWCOL row, ROWCOL column, bool category) {
  const int selected = combo->GetCurSel();
  if (selected < 0) return false;
  CString text;
  combo->GetLBText(selected, text);
  const bool key = !combo->GetKeyText().IsEmpty() && BeadSameText(text, combo->GetKeyText());
  if (key) return true;
  // Choosing the same category again must not go on to the refill below, which would start the
  // type over.
  if (category && BeadSameText(m_beadGrid.GetValueRowCol(row, column), text)) return true;
  m_beadGrid.SetValueRange(CGXRange(row, column), text);
  // After a real choice the key text has served its purpose and leaves the list, so it cannot be
  // picked as a value later.
  if (!combo->GetKeyText().IsEmpty() && combo->GetCount() > 0) {
    CString first;
    combo->GetLBText(0, first);
    if (BeadSameText(first, combo->GetKeyText())) combo->DeleteString(0);
  }
  combo->SetActive(FALSE);
  combo->Hide();
  if (category) {
    // A new category starts its type over with that category's list.
    m_beadGrid.SetCurrentCell(row, 2);
    m_beadGrid.RefillMaterialCombo(row);
  }
  return true;
}

void WeldBeadTab::OnBeadComboClosed(WPARAM wParam, LPARAM lParam) {
  // Only the closing of a list counts, so moving through the items with the list open stores
  // nothing.
  if (HIWORD(wParam) != CBN_CLOSEUP) return;
  ROWCOL row = 0, column = 0;
  if (!m_beadGrid.GetCurrentCell(row, column)) return;
  // The number columns have no combo here. Marking the row as edited is enough, because
  // OnBeadEditEnded does the commit for them.
  if (column == 4 || column == 5) {
    m_beadGrid.SetEditedRow(row);
    return;
  }
  const HWND from = reinterpret_cast<HWND>(lParam);
  mteGridCmb* combo = nullptr;
  if (column == 1) combo = m_beadGrid.GetClassCombo();
  else if (column == 2) combo = m_beadGrid.GetMaterialCombo();
  else if (column == 3) combo = m_beadGrid.GetWeldMethodCombo();
  // A notification from another combo than the one belonging to the current column is ignored,
  // since its text would land in the wrong cell. A null handle is accepted.
  if (!combo || (from && combo->m_hWnd != from)) return;
  const int selected = combo->GetCurSel();
  if (selected < 0) return;
  CString text;
  combo->GetLBText(selected, text);
  // The key text is no choice. A stored row gets its cells' combos or locks back, while in the
  // entry row a category left at the prompt resets the category cell; 4 is the category bit of the
  // mask built in OnEntryRowAdded.
  if (!combo->GetKeyText().IsEmpty() && BeadSameText(text, combo->GetKeyText())) {
    if (iBeadOfRow(row)) UpdateRowEditability(row);
    else if (column == 1) m_beadGrid.ResetWeldBeadEntryCells(4);
    combo->NotifySelectionChanged();
    return;
  }
  iChooseInCombo(combo, row, column, column == 1);
  m_beadGrid.SetEditedRow(row);
  // Columns 1 to 5 are counted as bits 0 to 4, so column 3 marks bit 2.
  if (m_beadGrid.IsLastRow(row)) m_beadGrid.MarkColumnFilled(column - 1);
  // Category, type and method are all part of a bead's key, so a change in any of these columns
  // needs the duplicate check.
  iCheckAndCommit(row, column, true);
}

void WeldBeadTab::OnBeadCellValueEntered(ROWCOL row, ROWCOL column) {
  if (row == 0 || (column != 4 && column != 5)) return;
  const CString stored = BeadTrimmed(m_beadGrid.GetValueRowCol(row, column));
  const CString typed = BeadTrimmed(m_beadGrid.GetCellText(row, column));
  BOOL shown = FALSE;
  // Compares the value the cell holds with the text in its editor. If both are empty, nothing was
  // entered and the cell is not accepted, without a message.
  if (stored.IsEmpty() && typed.IsEmpty()) {
    m_beadGrid.EndEditWithMessage(FALSE, &shown, 0);
    m_beadGrid.SetCellAccepted(FALSE);
    return;
  }
  if (typed.IsEmpty()) {
    m_beadGrid.EndEditWithMessage(FALSE, &shown, 0);
    m_beadGrid.SetCellAccepted(TRUE);
    return;
  }
  // The message is tied to the page being active, so leaving the page with an unreadable number
  // does not bring up a box; the cell is refused either way.
  if (!mteNumberText(typed, GetDecimalSeparator()).IsValidNumber()) {
    m_beadGrid.EndEditWithMessage(IsActive(), &shown, 4162);
    m_beadGrid.SetCellAccepted(FALSE);
    return;
  }
  m_beadGrid.SetNumberCell4(row, column, typed);
  if (m_beadGrid.IsLastRow(row)) {
    const CString category = m_beadGrid.GetValueRowCol(row, 1);
    const CString type = m_beadGrid.GetValueRowCol(row, 2);
    const CString method = m_beadGrid.GetValueRowCol(row, 3);
    // The first three cells can be filled without a combo being used, for example from the filters
    // by OnEntryRowAdded, so their bits are set here as well. They count only if none is empty and
    // the first two do not hold the texts they are compared with.
    if (!category.IsEmpty() && !type.IsEmpty() && !method.IsEmpty() && !BeadSameText(category, LoadText(32960)) &&
        !BeadSameText(type, LoadText(32961)))
      for (size_t bit : {0, 1, 2}) m_beadGrid.MarkColumnFilled(bit);
    m_beadGrid.MarkColumnFilled(column - 1);
  }
  m_beadGrid.SetCellAccepted(TRUE);
  // This mark is what makes OnBeadEditEnded go on to check and store the row; without it the typed
  // number would stay in the cell only.
  m_beadGrid.SetEditedRow(row);
  m_beadGrid.RestoreRowColors(row);
}

void WeldBeadTab::OnBeadEditEnded(ROWCOL row, ROWCOL column) {
  if (IsActive() && column >= 1 && column <= 3) {
    mteGridCmb* combo = column == 1   ? static_cast<mteGridCmb*>(m_beadGrid.GetClassCombo())
                        : column == 2 ? static_cast<mteGridCmb*>(m_beadGrid.GetMaterialCombo())
                                      : m_beadGrid.GetWeldMethodCombo();
    // A combo column left on its key text holds no value. The row's combos or locks are put back,
    // or the entry row's category cell is reset, as when the list closes on the key text.
    if (combo && !combo->GetKeyText().IsEmpty() &&
        BeadSameText(m_beadGrid.GetValueRowCol(row, column), combo->GetKeyText())) {
      if (iBeadOfRow(row)) UpdateRowEditability(row);
      else if (column == 1) m_beadGrid.ResetWeldBeadEntryCells(4);
    }
  }
  // Edited row 0 means no change is waiting, so merely walking through the cells stores nothing
  // and adds no undo step.
  if (m_beadGrid.GetEditedRow() == 0) {
    m_beadGrid.SetNoRowEdited(TRUE);
    return;
  }
  if (column == 4 || column == 5) {
    // Every change of a key column is tested, the size of a stored bead included.
    iCheckAndCommit(row, column, m_beadGrid.IsLastRow(row) || column == 4);
  }
}

// Gathers a row's cells into a record, or gives no value while category, type or method is empty.
// The template is asked for the method's id and may throw, so callers need a handler around this.
std::optional<WeldmentBeadInfo> WeldBeadTab::iReadBeadRow(ROWCOL row) {
  WeldmentBeadInfo bead;
  bead.weld_bead_category = m_beadGrid.GetValueRowCol(row, 1);
  bead.weld_bead_type = m_beadGrid.GetValueRowCol(row, 2);
  const CString method = m_beadGrid.GetValueRowCol(row, 3);
  if (bead.weld_bead_category.IsEmpty() || bead.weld_bead_type.IsEmpty() || method.IsEmpty()) return std::nullopt;
  int id = 0;
  if (m_beadGrid.GetCellDBId(row, 0, id, kBeadIdAttribute)) bead.id = id;
  bead.id_weld_method = m_pTemplate ? m_pTemplate->GetWeldMethodId(method) : 0;
  const CString separator = GetDecimalSeparator();
  // The kept record supplies the exact numbers behind the 4 decimals on show. A stored size of
  // 6.35001 reads back as 6.35001 as long as the cell still shows 6.3500. A row without a kept
  // record is read from its text, where an empty size becomes 0.
  const WeldmentBeadInfo* loaded = iBeadOfRow(row);
  bool changed = false;
  const CString size = m_beadGrid.GetValueRowCol(row, 4);
  const CString cost = m_beadGrid.GetValueRowCol(row, 5);
  bead.weld_bead_size = loaded ? mteOperationRowEditing::CellValue(size, loaded->weld_bead_size, separator, 4, changed)
                               : BeadReadNumber(size);
  bead.cost_per_length = loaded ? mteOperationRowEditing::CellValue(cost, loaded->cost_per_length, separator, 4, changed)
                                : BeadReadNumber(cost);
  return bead;
}

// Returns 0 for a row that can be stored, 3, 4 or 5 for a missing category, type or method, 2 for
// a missing cost and 6 for a key another bead already has. The duplicate comes first. An empty
// size has no code of its own, as it reads as 0.
int WeldBeadTab::iCheckBeadRow(ROWCOL row, ROWCOL column, bool duplicateCheck) {
  // Only the entry row keeps track of filled columns. A number column counts once its editor holds
  // some text.
  if (m_beadGrid.IsLastRow(row)) {
    if (column >= 1 && column <= 3) m_beadGrid.MarkColumnFilled(column - 1);
    if ((column == 4 || column == 5) && !BeadTrimmed(m_beadGrid.GetCellText(row, column)).IsEmpty())
      m_beadGrid.MarkColumnFilled(column - 1);
  }
  if (duplicateCheck && m_pTemplate) {
    // While one of the three names is missing there is no complete key to look up, and the tests
    // below report what is absent.
    if (const std::optional<WeldmentBeadInfo> bead = iReadBeadRow(row)) {
      // Another bead with the same key; the row's own bead is no duplicate of itself.
      std::unique_ptr<WeldmentBeadInfo> other = m_pTemplate->FindWeldBead(
          bead->weld_bead_category, bead->weld_bead_type, bead->id_weld_method, bead->weld_bead_size, false);
      if (other && other->id != bead->id) return 6;
    }
  }
  if (BeadTrimmed(m_beadGrid.GetValueRowCol(row, 1)).IsEmpty()) return 3;
  if (BeadTrimmed(m_beadGrid.GetValueRowCol(row, 2)).IsEmpty()) return 4;
  if (BeadTrimmed(m_beadGrid.GetValueRowCol(row, 3)).IsEmpty()) return 5;
  if (BeadTrimmed(m_beadGrid.GetValueRowCol(row, 5)).IsEmpty()) return 2;
  return 0;
}

// The entry row counts as changed, having no stored record to compare with. A row whose stored
// bead or names cannot be had counts as unchanged, so it is not written.
bool WeldBeadTab::iIsBeadRowChanged(ROWCOL row) {
  if (m_beadGrid.IsLastRow(row)) return true;
  int id = 0;
  if (!m_pTemplate || !m_beadGrid.GetCellDBId(row, 0, id, kBeadIdAttribute)) return false;
  std::unique_ptr<WeldmentBeadInfo> stored = m_pTemplate->GetWeldBead(id);
  const std::optional<WeldmentBeadInfo> shown = iReadBeadRow(row);
  if (!stored || !shown) return false;
  // The exact comparison of the numbers works because iReadBeadRow returns the stored value for a
  // cell that still shows it; reading the 4 shown decimals would make 6.35001 look changed. Texts
  // are compared ignoring case, so a difference in case alone is no change.
  return !BeadSameText(stored->weld_bead_category, shown->weld_bead_category) ||
         !BeadSameText(stored->weld_bead_type, shown->weld_bead_type) ||
         stored->id_weld_method != shown->id_weld_method || stored->weld_bead_size != shown->weld_bead_size ||
         stored->cost_per_length != shown->cost_per_length;
}

void WeldBeadTab::iCheckAndCommit(ROWCOL row, ROWCOL column, bool duplicateCheck) {
  try {
    const int code = iCheckBeadRow(row, column, duplicateCheck);
    // This comes after the check because iCheckBeadRow also marks the entry row's filled columns,
    // and before the code is used, so that an untouched row causes neither a store with its undo
    // step nor a warning.
    if (!iIsBeadRowChanged(row)) return;
    if (code == 0) iCommitBeadRow(row);
    else iReportBeadRowProblem(code, row);
  } catch (const TemplateErrorException& error) {
    iRefillAfterError(error, CString());
  }
}

void WeldBeadTab::iCommitBeadRow(ROWCOL row) {
  // A stored row is written at once. The entry row waits until its required columns are filled;
  // until then its texts stay and only the edited mark is cleared.
  if (!m_beadGrid.IsLastRow(row)) {
    StoreBeadRow(row, 1);
  } else if (m_beadGrid.AreRequiredColumnsFilled()) {
    // The entry row is committed first, so that the typed row becomes an ordinary one before it
    // gets its id. The filled marks are cleared last, ready for the next entry.
    m_beadGrid.CommitEntryRow();
    StoreBeadRow(row, 1);
    m_beadGrid.ClearFilledColumns();
  }
  m_beadGrid.SetEditedRow(0);
}

void WeldBeadTab::iReportBeadRowProblem(int code, ROWCOL row) {
  // Only a duplicate is told to the user. A missing value means the row is still being filled in,
  // and it is left as it is.
  if (!IsActive() || code != 6) return;
  mvcShowWarning(GetBridgeResourceHandle(), LoadText(kBeadDuplicateText), GetParent() ? GetParent() : this, false);
  // A duplicate is not kept on show: the entry row is emptied, and a stored row gets its stored
  // values back.
  if (m_beadGrid.IsLastRow(row)) ClearEntryRow();
  else RestoreBeadRow(row);
  // The edited cell takes what the row now holds, not the typed text.
  m_beadGrid.TransferCurrentCell(FALSE);
  m_beadGrid.SetEditedRow(0);
}

// Writes one bead row as one undo step, then brings the page's copy and the filter lists up to
// date without refilling the grid. The record is declared outside the try block so that the error
// message can name the bead.
void WeldBeadTab::StoreBeadRow(ROWCOL row, int flag) {
  if (!m_pTemplate) return;
  std::optional<WeldmentBeadInfo> bead;
  try {
    bead = iReadBeadRow(row);
    if (!bead) return;
    m_pTemplate->SetWeldBead(*bead);
    // For a new bead this ties the row to its record. Without the id the next edit would be stored
    // as another bead.
    m_beadGrid.SetCellDBId(row, 0, kBeadIdAttribute, bead->id);
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException& error) {
    iRefillAfterError(error, bead ? bead->weld_bead_category + u" " + bead->weld_bead_type : CString());
    return;
  }
  auto kept = std::find_if(m_beadRows.begin(), m_beadRows.end(), [&bead](const WeldmentBeadInfo& b) { return b.id == bead->id; });
  // The filter lists hold the beads' categories, types and methods: a bead that keeps all three (a new
  // size or cost) leaves them as they are, and rebuilding them reads every bead three times.
  const bool sameListedTexts = kept != m_beadRows.end() && kept->weld_bead_category == bead->weld_bead_category &&
                               kept->weld_bead_type == bead->weld_bead_type &&
                               kept->id_weld_method == bead->id_weld_method;
  // The copy has to follow each store. With the old cost still in it, the next iReadBeadRow would
  // compare the cell with the number before this one.
  if (kept != m_beadRows.end()) *kept = *bead;
  else m_beadRows.push_back(*bead);
  if (flag == 1) {
    if (!sameListedTexts) RebuildCategoryList();
    // The filters are as they were: only the stored row's cells can need their lock again.
    UpdateRowEditability(row);
  }
}

// Takes the values from the template, not from the page's copy. Template errors are not caught
// here; when iReportBeadRowProblem calls this, iCheckAndCommit catches them.
void WeldBeadTab::RestoreBeadRow(ROWCOL row) {
  int id = 0;
  if (!m_pTemplate || !m_beadGrid.GetCellDBId(row, 0, id, kBeadIdAttribute)) return;
  std::unique_ptr<WeldmentBeadInfo> bead = m_pTemplate->GetWeldBead(id);
  if (!bead) return;
  const BOOL locked = m_beadGrid.LockUpdate(TRUE);
  m_beadGrid.SetControlCell(row, 1, mteMaterialGeneralCmbId, bead->weld_bead_category, FALSE);
  m_beadGrid.SetControlCell(row, 2, mteMaterialSpecificCmbId, bead->weld_bead_type, FALSE);
  m_beadGrid.SetControlCell(row, 3, mteWeldBeadsMethodsCmbId, m_pTemplate->GetWeldMethodName(bead->id_weld_method), FALSE);
  // As a fill shows them: 4 decimals.
  m_beadGrid.SetNumberCell4(row, 4, FormatDoubleFixed9(bead->weld_bead_size));
  m_beadGrid.SetNumberCell4(row, 5, FormatDoubleFixed9(bead->cost_per_length));
  m_beadGrid.SetCellDBId(row, 0, kBeadIdAttribute, bead->id);
  UpdateRowEditability(row);
  m_beadGrid.LockUpdate(locked);
  m_beadGrid.Redraw();
}

void WeldBeadTab::OnEntryRowAdded() {
  int mask = 0;
  std::map<ROWCOL, mteFilterCombobox*> presets;
  // The reset mask has 4 for the category, 2 for the type and 1 for the method, indexed by filter
  // id from 1 to 3. With only the type filter on, the mask is 4 + 1 = 5: category and method are
  // reset, and the type is copied from its filter.
  const int bits[] = {0, 4, 2, 1};
  for (int filter : {kCategoryFilter, kTypeFilter, kMethodFilter}) {
    mteFilterCombobox* combo = GetFilterCombo(filter);
    if (combo && combo->GetCurSel() > 0) presets[static_cast<ROWCOL>(filter)] = combo;
    else mask |= bits[filter];
  }
  m_beadGrid.ResetWeldBeadEntryCells(mask);
  if (!presets.empty()) m_beadGrid.CopyFiltersToEntryRow(presets);
}

void WeldBeadTab::ClearEntryRow() {
  const ROWCOL row = m_beadGrid.GetRowCount();
  if (row == 0) return;
  for (ROWCOL column = 1; column <= 5; ++column) m_beadGrid.SetValueRange(CGXRange(row, column), CString());
  // The two number cells are set again as such after the plain clearing of the row, so that
  // columns 4 and 5 are ready for numbers.
  m_beadGrid.SetNumberCell4(row, 4, CString());
  m_beadGrid.SetNumberCell4(row, 5, CString());
  m_beadGrid.ResetWeldBeadEntryRow();
  m_beadGrid.ClearFilledColumns();
  // Ends as a fresh entry row does, with the filtered columns preset again; otherwise a row
  // cleared under a filter would lose the filter's values.
  OnEntryRowAdded();
}

void WeldBeadTab::OnBeadRowDeleting(ROWCOL row, BOOL flag) {
  // The whole deletion is one undo step, closed when the rows are gone.
  DeleteRowRecord(m_beadGrid, row, flag, kBeadIdAttribute, m_beadRows,
                  [this](int32_t id) { m_pTemplate->DeleteWeldBead(id); });
}

void WeldBeadTab::OnBeadRowsDeleted() {
  if (!m_pTemplate) return;
  try {
    m_pTemplate->PushUndoPoint();
  } catch (const TemplateErrorException& error) {
    iRefillAfterError(error, CString());
    return;
  }
  // The deleted beads may have been the last with their category, type or method. The cell locks
  // are renewed after the lists, because they depend on the selections the rebuild leaves.
  RebuildCategoryList();
  UpdateAllRowsEditability();
}

void WeldBeadTab::UpdateRowEditability(ROWCOL row) {
  if (!m_beadGrid.m_hWnd) return;
  iApplyRowEditability(row, iReadFilteredColumns());
}

WeldBeadTab::FilteredColumns WeldBeadTab::iReadFilteredColumns() const {
  // Indexed by filter id, which is also the bead grid's column number: 1 category, 2 type, 3
  // method. Index 0 belongs to no filter and stays false.
  FilteredColumns filtered{};
  for (int filter : {kCategoryFilter, kTypeFilter, kMethodFilter}) {
    mteFilterCombobox* combo = GetFilterCombo(filter);
    filtered[static_cast<size_t>(filter)] = combo && combo->GetCurSel() > 0;
  }
  return filtered;
}

void WeldBeadTab::iApplyRowEditability(ROWCOL row, const FilteredColumns& filtered) {
  const WORD controls[] = {0, mteMaterialGeneralCmbId, mteMaterialSpecificCmbId, mteWeldBeadsMethodsCmbId};
  for (int filter : {kCategoryFilter, kTypeFilter, kMethodFilter}) {
    const ROWCOL column = static_cast<ROWCOL>(filter);
    // Under a filter the rows shown share that column's value, so the cell is locked: another
    // value would take the bead out of the very filter that shows it. Without the filter the combo
    // comes back.
    if (filtered[static_cast<size_t>(filter)]) {
      m_beadGrid.MakeCellStatic(row, column);
      m_beadGrid.ResetCellTextColor(row, column);
    } else if (!iHasEditableCombo(row, column, controls[filter])) {
      m_beadGrid.SetCellControl(row, column, controls[filter]);
    }
  }
}

// A cell that already shows its combo as SetCellControl would leave it is not written again: a fill writes
// every row so, and the walk after it would otherwise copy and rewrite three styles per row.
bool WeldBeadTab::iHasEditableCombo(ROWCOL row, ROWCOL column, WORD control) const {
  const CGXStyle* style = m_beadGrid.PeekStyleRowCol(row, column);
  if (!style || !style->GetIncludeControl() || style->GetControl() != control) return false;
  if (!style->GetIncludeTextColor() || style->GetTextColor() != kBlack) return false;
  if (!style->GetFont().GetIncludeItalic() || style->GetFont().GetItalic()) return false;
  // Either background counts as editable, so a highlighted cell is not rewritten just for its
  // colour.
  return style->GetIncludeInterior() &&
         (style->GetInterior() == kGreyInterior || style->GetInterior() == kHighlightInterior);
}

void WeldBeadTab::UpdateAllRowsEditability() {
  if (!m_beadGrid.m_hWnd) return;
  const FilteredColumns filtered = iReadFilteredColumns();
  const BOOL locked = m_beadGrid.LockUpdate(TRUE);
  // Stops before the last row, the entry row, whose cells OnEntryRowAdded prepares from the
  // filters.
  for (ROWCOL row = 1; row < m_beadGrid.GetRowCount(); ++row) iApplyRowEditability(row, filtered);
  m_beadGrid.LockUpdate(locked);
  m_beadGrid.Redraw();
}

void WeldBeadTab::OnUndo() {
  // Nothing is reloaded when no step was undone. Otherwise the filter lists come first, because
  // FillGrids reads their selections, and the method grid comes before the beads, whose combos
  // look at its row count.
  if (!UndoLastStep()) return;
  RebuildCategoryList();
  FillMethodGrid();
  FillGrids();
}

// --- Filters ---

void WeldBeadTab::RebuildCategoryList() {
  if (mteFilterCombobox* combo = GetFilterCombo(kCategoryFilter)) {
    // The selected text is saved before ResetContent discards it, and is looked up again in the
    // new list.
    const CString remembered = GetFilterText(kCategoryFilter);
    combo->ResetContent();
    combo->InsertString(0, LoadText(kBeadNoFilterText).GetString());
    combo->SetItemData(0, 0);
    if (m_pTemplate) {
      try {
        std::set<std::u16string> seen;
        // The category list is built from all beads, whatever the other filters say, so any
        // category in use can be chosen. It is the top of a chain: this method rebuilds the types,
        // and that one the methods.
        if (auto reader = m_pTemplate->GetWeldBeads(CString(), CString(), 0))
          while (auto bead = reader->GetNext()) BeadAddFilterItem(combo, bead->weld_bead_category, seen);
      } catch (const TemplateErrorException& error) {
        ReportTemplateError(CString::FromUtf8(error.what()));
      }
    }
    BeadSelectText(combo, remembered);
  }
  RebuildTypeList();
}

void WeldBeadTab::RebuildTypeList() {
  if (mteFilterCombobox* combo = GetFilterCombo(kTypeFilter)) {
    const CString remembered = GetFilterText(kTypeFilter);
    const CString category = GetFilterText(kCategoryFilter);
    const CString method = GetFilterText(kMethodFilter);
    combo->ResetContent();
    combo->InsertString(0, LoadText(kBeadNoFilterText).GetString());
    combo->SetItemData(0, 0);
    if (m_pTemplate) {
      try {
        // With a category set, the chosen type also narrows its own list: under "Groove" with type
        // "V" the list holds the no-filter entry and "V". Once the type is back on no filter, the
        // category's other types are listed again.
        const CString typeCondition = category.IsEmpty() ? CString() : remembered;
        const int32_t methodId = method.IsEmpty() ? 0 : m_pTemplate->GetWeldMethodId(method);
        std::set<std::u16string> seen;
        if (auto reader = m_pTemplate->GetWeldBeads(category, typeCondition, methodId))
          while (auto bead = reader->GetNext()) BeadAddFilterItem(combo, bead->weld_bead_type, seen);
      } catch (const TemplateErrorException& error) {
        ReportTemplateError(CString::FromUtf8(error.what()));
      }
    }
    // Without a category the type selection is dropped, so clearing the category filter also
    // clears the type. OnFilterChanged sets the category first when a type is chosen on its own.
    BeadSelectText(combo, category.IsEmpty() ? CString() : remembered);
  }
  RebuildMethodList();
}

void WeldBeadTab::RebuildMethodList() {
  mteFilterCombobox* combo = GetFilterCombo(kMethodFilter);
  if (!combo) return;
  const CString remembered = GetFilterText(kMethodFilter);
  const CString type = GetFilterText(kTypeFilter);
  combo->ResetContent();
  combo->InsertString(0, LoadText(kBeadNoFilterText).GetString());
  combo->SetItemData(0, 0);
  if (m_pTemplate) {
    try {
      // A chosen type decides the category by itself; the category filter is asked only when no
      // type is chosen.
      const CString category = type.IsEmpty() ? GetFilterText(kCategoryFilter) : m_pTemplate->GetWeldBeadCategoryOfType(type);
      // The method names are read once, not once per bead.
      std::map<int32_t, CString> names;
      if (auto reader = m_pTemplate->GetWeldmentSetUpCosts())
        while (auto method = reader->GetNext()) names[method->id] = method->weld_method;
      std::set<std::u16string> seen;
      if (auto reader = m_pTemplate->GetWeldBeads(category, type, 0))
        while (auto bead = reader->GetNext()) {
          const auto name = names.find(bead->id_weld_method);
          // Only methods that some matching bead uses are listed, so a method without beads does
          // not appear in the filter. A bead whose method id has no name is passed over.
          if (name != names.end()) BeadAddFilterItem(combo, name->second, seen);
        }
    } catch (const TemplateErrorException& error) {
      ReportTemplateError(CString::FromUtf8(error.what()));
    }
  }
  BeadSelectText(combo, remembered);
}

void WeldBeadTab::OnFilterChanged(int filterId) {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  if (combo) {
    CString applied;
    // The applied data is read as an index into the list. Index 0 and anything out of range give
    // an empty text, the same as no filter, so choosing no filter twice compares equal and causes
    // no rebuild.
    const auto appliedIndex = static_cast<int>(combo->GetAppliedData());
    if (appliedIndex > 0 && appliedIndex < combo->GetCount()) combo->GetLBText(appliedIndex, applied);
    const CString chosen = GetFilterText(filterId);
    if (!BeadSameText(applied, chosen)) {
      // The type's own category is selected before the lists are rebuilt, because RebuildTypeList
      // drops a type that has no category selected.
      if (filterId == kTypeFilter && GetFilterText(kCategoryFilter).IsEmpty() && m_pTemplate && !chosen.IsEmpty()) {
        try {
          if (mteFilterCombobox* categories = GetFilterCombo(kCategoryFilter))
            BeadSelectText(categories, m_pTemplate->GetWeldBeadCategoryOfType(chosen));
        } catch (const TemplateErrorException& error) {
          ReportTemplateError(CString::FromUtf8(error.what()));
        }
      }
      // The category list need not be rebuilt, as it does not depend on the filters; starting at
      // the types also refreshes the methods.
      RebuildTypeList();
      FillGrids();
    }
  }
  iUpdatePanelButtons();
  RefreshImportHighlights();
}

// The second button starts the import, which is offered only while no filter is on.
void WeldBeadTab::iUpdatePanelButtons() {
  if (!m_pPanel || !m_pPanel->m_hWnd) return;
  BOOL unfiltered = TRUE;
  for (int id : {kCategoryFilter, kTypeFilter, kMethodFilter})
    if (mteFilterCombobox* combo = GetFilterCombo(id); combo && combo->GetCurSel() > 0) unfiltered = FALSE;
  m_pPanel->EnableSecondButton(unfiltered);
}

void WeldBeadTab::RebuildFilterLists(int reset) {
  if (m_methodGrid.m_hWnd) {
    m_methodGrid.ApplyGridSettings();
    m_methodGrid.SetAutoColumnWidths(TRUE);
    FillMethodGrid();
  }
  if (!m_beadGrid.m_hWnd) return;
  m_beadGrid.ApplyGridSettings();
  m_beadGrid.SetAutoColumnWidths(TRUE);
  // With reset 1 the filters are cleared before the lists are rebuilt; otherwise the rebuild looks
  // up each remembered text and keeps the selection where it can.
  if (reset == 1) {
    std::vector<mteFilterCombobox*> combos;
    for (int id : {kCategoryFilter, kTypeFilter, kMethodFilter}) combos.push_back(GetFilterCombo(id));
    ResetFilterCombos(combos);
  }
  RebuildCategoryList();
  FillGrids();
  iUpdatePanelButtons();
  // The layout comes last, because it fits the column widths to the rows just filled.
  iLayOut();
}

}  // namespace Weldment
