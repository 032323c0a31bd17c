// Fixtures of the sheet-metal detail grid tests: a test page that answers a grid's events as the cut and
// bend pages do (refills the combo lists, accepts or refuses cells, marks the filled columns, answers
// whether a row is complete) and logs what it hears, and a grid filled as the page fills it: two stored
// operations (ids 11 and 12 under 141, the first the default) and the entry row.
#pragma once

#include <string>
#include <type_traits>

#include "SheetMetalGridFixture.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXControl.h"
#include "sheetmetal/mteBendsMethodGrid.h"
#include "sheetmetal/mteCutOperationGrid.h"
#include "sheetmetal/mteCutOperationTimeGrid.h"
#include "sheetmetal/mteHemMethodGrid.h"

namespace sheetmetalgrid {

template <class Grid>
constexpr bool kIsMethodGrid = std::is_base_of_v<Weldment::mteSheetMetalMethodGrid, Grid>;
template <class Grid>
constexpr bool kIsTimeGrid = std::is_same_v<Grid, Weldment::mteCutOperationTimeGrid>;

// The value column typed numbers go to: the setup cost, or the machine rate of the time grid.
template <class Grid>
constexpr ROWCOL kValueColumn = kIsMethodGrid<Grid> ? 3 : 4;
// The column of the combo that completes a row: the method (cut grids) or the distribution.
template <class Grid>
constexpr ROWCOL kComboColumn = kIsMethodGrid<Grid> ? 4 : kIsTimeGrid<Grid> ? 7 : 3;

template <class Grid>
struct OperationPage {
  explicit OperationPage(Grid& g) : grid(g) {
    using Page = OperationPage<Grid>;
    grid.ValidateCell += std::make_pair(this, &Page::OnValidate);
    grid.RowCommitted += std::make_pair(this, &Page::OnRowCommitted);
    grid.DefaultChosen += std::make_pair(this, &Page::OnDefault);
    grid.RowRemoving += std::make_pair(this, &Page::OnRowRemoving);
    grid.UndoRequested += std::make_pair(this, &Page::OnUndo);
    if constexpr (kIsMethodGrid<Grid>) {
      grid.DistributionComboChanged += std::make_pair(this, &Page::OnDistributionList);
      grid.DistributionListClosed += std::make_pair(this, &Page::OnDistributionClosed);
      grid.NameCommitted += std::make_pair(this, &Page::OnNameCommitted);
      grid.ValueCommitted += std::make_pair(this, &Page::OnValueCommitted);
    } else if constexpr (kIsTimeGrid<Grid>) {
      grid.CutMethodComboChanged += std::make_pair(this, &Page::OnMethodList);
      grid.DistributionComboChanged += std::make_pair(this, &Page::OnDistributionList);
      grid.CutMethodListClosed += std::make_pair(this, &Page::OnMethodClosed);
      grid.DistributionListClosed += std::make_pair(this, &Page::OnDistributionClosed);
      grid.ListChosen += std::make_pair(this, &Page::OnChosen);
    } else {
      grid.CutMethodComboChanged += std::make_pair(this, &Page::OnMethodList);
      grid.CutMethodListClosed += std::make_pair(this, &Page::OnMethodClosed);
      grid.CutMethodChosen += std::make_pair(this, &Page::OnChosen);
      grid.ValuesPasted += std::make_pair(this, &Page::OnValuesPasted);
    }
  }

  static void Fill(Weldment::mteGridCmb* combo, std::initializer_list<const char16_t*> items) {
    combo->ResetContent();
    for (const char16_t* item : items) combo->AddString(item);
  }
  void OnMethodList(Weldment::mteGridCmb* combo) { Fill(combo, {u"Laser", u"Plasma"}); }
  void OnDistributionList(Weldment::mteGridCmb* combo) { Fill(combo, {u"Per batch", u"Per part"}); }
  void OnMethodClosed(Weldment::mteGridCmb*) { log.Add("MethodListClosed"); }
  void OnDistributionClosed(Weldment::mteGridCmb*) { log.Add("DistributionListClosed"); }
  // A row is complete once every required cell is marked; the chosen combo column is marked first.
  void OnChosen(ROWCOL row) {
    log.Add(kIsTimeGrid<Grid> ? "ListChosen" : "MethodChosen", row);
    ROWCOL r = 0, col = 0;
    grid.GetCurrentCell(r, col);
    if (!grid.GetCellText(r, col).IsEmpty()) grid.MarkColumnFilled(col - 1);
    grid.SetNewRowValid(answerComplete ? (grid.AreRequiredColumnsFilled() ? 1 : 0) : 0);
  }
  // The page accepts the cell (or not) and marks what is filled: a stored row is complete as it is.
  void OnValidate(ROWCOL row, ROWCOL col) {
    log.Add("Validate", row, col);
    grid.SetCellAccepted(accept ? TRUE : FALSE);
    if (!accept) return;
    if (grid.GetCellText(row, col).IsEmpty()) return;
    int id = 0;
    if (grid.GetCellDBId(row, 0, id)) {
      for (ROWCOL c = 2; c <= grid.GetColCount(); ++c) grid.MarkColumnFilled(c - 1);
    } else {
      grid.MarkColumnFilled(col - 1);
    }
    if constexpr (!kIsMethodGrid<Grid> && !kIsTimeGrid<Grid>) grid.MarkColumnFilled(0);
  }
  void OnRowCommitted(ROWCOL row) { log.Add("RowCommitted", row); }
  void OnNameCommitted(ROWCOL row) { log.Add("NameCommitted", row); }
  void OnValueCommitted(ROWCOL row) { log.Add("ValueCommitted", row); }
  void OnValuesPasted(ROWCOL row) { log.Add("ValuesPasted", row); }
  void OnDefault(ROWCOL row) { log.Add("DefaultChosen", row); }
  void OnRowRemoving(ROWCOL row, BOOL user) { log.Add("RowRemoving", row, user); }
  void OnUndo() { log.Add("Undo"); }

  Grid& grid;
  EventLog log;
  bool accept = true;
  bool answerComplete = true;
};

// A grid on its page: two stored operations and the entry row.
template <class Grid>
struct OperationGridOnPage {
  OperationGridOnPage() : host(Texts(), Texts()), page(host.grid) {
    Grid& g = host.grid;
    g.MoveWindow(0, 40, 500, 200);
    g.ApplyGridSettings();
    g.SetupGrid();
    const struct {
      const char16_t *name, *choice, *value;
    } rows[] = {{u"Fine cut", u"Laser", u"2.5"}, {u"Rough cut", u"Plasma", u"1.25"}};
    for (const auto& r : rows) {
      const ROWCOL row = g.GetRowCount() + 1;
      g.InsertRows(row, 1);
      g.SetRowHeight(row, row, 20);
      g.SetCellDBId(row, 0, Weldment::mteAttGridIdDB, static_cast<int>(10 + row));
      g.SetRadioCell(row, 1, row == 1 ? CString(u" ") : CString());
      g.SetEditCell(row, 2, r.name);
      if constexpr (kIsMethodGrid<Grid>) {
        g.SetNumberCell4(row, 3, r.value);
        g.SetControlCell(row, 4, Weldment::kSetupDistributionCmbId, u"Per part", FALSE);
      } else {
        g.SetControlCell(row, 3, Weldment::kCutMethodCmbId, r.choice, FALSE);
        g.SetNumberCell4(row, 4, r.value);
        if constexpr (kIsTimeGrid<Grid>) {
          g.SetNumberCell4(row, 5, u"30");
          g.SetNumberCell4(row, 6, u"0.5");
          g.SetControlCell(row, 7, Weldment::kSetupDistributionCmbId, u"Per part", FALSE);
        }
      }
    }
    g.AppendEntryRow();
    page.log.Clear();
    mrv::ui::TestInput::Reset();
  }

  // Types into a cell through the keyboard (the kit starts editing on the first character).
  void Type(ROWCOL row, ROWCOL col, const char16_t* text) {
    Grid& g = host.grid;
    g.SetCurrentCell(row, col);
    g.SetFocus();
    if (*text == 0) {
      g.StartEditingCurrentCell();
      g.GetCurrentCellControl()->SetCurrentText(CString());
    } else {
      mrv::ui::TestInput::TypeText(text);
    }
  }
  // Opens the combo of a cell with a click and picks the item `downs` steps down with the keys.
  void Pick(ROWCOL row, ROWCOL col, int downs) {
    host.Click(row, col);
    for (int i = 0; i < downs; ++i) mrv::ui::TestInput::Key(VK_DOWN);
    mrv::ui::TestInput::Key(VK_RETURN);
  }

  mtetest::GridHost<Grid> host;
  OperationPage<Grid> page;
};

}  // namespace sheetmetalgrid
