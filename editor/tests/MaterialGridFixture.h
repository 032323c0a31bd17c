// Fixtures of the material grid tests: the language module of the material grids, the editor services
// (unit texts "u<kind>", a material manager that knows the class "Steel"), a test page that answers the
// grid's events as a material page does and records them, and a page-like fill of the grid.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "GridTestKit.h"
#include "materials/mteMaterialFamilyGrid.h"
#include "materials/mteMaterialUIData.h"
#include "mteViewsTestSupport.h"
#include "ui/ctl/Clipboard.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"

namespace materialgrid {

using Weldment::mteMaterialFamilyGrid;

using gridtestkit::AnswerMessage;
using gridtestkit::CellStyle;
using gridtestkit::Column;
using gridtestkit::Interior;
using gridtestkit::PutOnClipboard;
using ClassManager = gridtestkit::SteelOnlyManager;

// The function-local static loads the module on the first call and returns the same handle
// afterwards, so the services and the grid hosts of a test run share one set of texts.
inline HINSTANCE Texts() {
  static HINSTANCE module = gridtestkit::LoadTestTexts("mteMaterialGridsResU.mrvres");
  return module;
}

// Services, clipboard, message-box runner and fixed text measuring for one test.
struct Environment {
  // The material manager and the unit system are made anew for each Environment, so what a test
  // changes in them ends with it. The text module alone is shared.
  Environment()
      : services({nullptr, std::make_shared<ClassManager>(), std::make_shared<mtetest::FakeUnitSystem>(), Texts()}) {}
  // Declared before services, so it is built first and destroyed last: the editor services are
  // taken down while the UI scope still stands.
  gridtestkit::UiScope ui;
  mtetest::ServicesScope services;
};

// The page's side: refills the combo lists, answers paste requests and vetoes on demand, and logs what it
// hears.
struct Page {
  // Each subscription stores this object's address. A copied or moved Page would hear nothing,
  // because the events would still go to the original one.
  explicit Page(mteMaterialFamilyGrid& g) : grid(g) {
    grid.GeneralComboChanged += std::make_pair(this, &Page::OnClassList);
    grid.SpecificComboChanged += std::make_pair(this, &Page::OnMaterialList);
    grid.PasteRequestedCsv += std::make_pair(this, &Page::OnPasteCsv);
    grid.PasteRequestedText += std::make_pair(this, &Page::OnPasteText);
    grid.PasteValueRequestedCsv += std::make_pair(this, &Page::OnValueCsv);
    grid.PasteValueRequestedText += std::make_pair(this, &Page::OnValueText);
    grid.RowCommitRequested += std::make_pair(this, &Page::OnRowCommit);
    grid.RowRemoving += std::make_pair(this, &Page::OnRowRemoving);
    grid.EntryRowAdded += std::make_pair(this, &Page::OnEntryRow);
    grid.ValidateCell += std::make_pair(this, &Page::OnValidate);
    grid.EndEditing += std::make_pair(this, &Page::OnEndEditing);
    grid.CommandReceived += std::make_pair(this, &Page::OnCommand);
    grid.UndoRequested += std::make_pair(this, &Page::OnUndo);
    grid.MaterialFilterApplied += std::make_pair(this, &Page::OnMaterialFilter);
  }
  // Emptying the combo first keeps a repeated event from doubling the entries.
  void OnClassList(Weldment::mteGridCmb* combo) {
    log.push_back("ClassList");
    combo->ResetContent();
    for (const char16_t* s : {u"Aluminium", u"Steel"}) combo->AddString(s);
  }
  // The list is read from the materials member at each event, so a test can change what the next
  // opening offers.
  void OnMaterialList(Weldment::mteGridCmb* combo) {
    log.push_back("MaterialList");
    combo->ResetContent();
    for (const char16_t* s : materials) combo->AddString(s);
  }
  // The request is logged before the refusal, so a refused paste still shows up in Log(). The
  // handler returns nothing; its answer goes back through the grid's setter.
  void OnPasteCsv(const Weldment::mteCellArrayClipboardData&) {
    log.push_back("PasteRequestedCsv");
    if (refusePaste) grid.SetCsvPasteAllowed(FALSE);
  }
  void OnPasteText(const Weldment::mteCellArrayClipboardData&) {
    log.push_back("PasteRequestedText");
    if (refusePaste) grid.SetTextPasteAllowed(FALSE);
  }
  // Of the block only the first cell is logged: one that starts with 2.5 gives
  // "PasteValueRequestedCsv(2.5)".
  void OnValueCsv(const Weldment::mteCellArrayClipboardData& block) {
    log.push_back("PasteValueRequestedCsv(" + block.GetFirstCell().ToUtf8() + ")");
  }
  void OnValueText(const Weldment::mteCellArrayClipboardData& block) {
    log.push_back("PasteValueRequestedText(" + block.GetFirstCell().ToUtf8() + ")");
  }
  void OnRowCommit(ROWCOL row, int flag) {
    log.push_back("RowCommit(" + std::to_string(row) + "," + std::to_string(flag) + ")");
  }
  void OnRowRemoving(ROWCOL row, BOOL flag) {
    log.push_back("RowRemoving(" + std::to_string(row) + "," + std::to_string(flag) + ")");
  }
  void OnEntryRow() { log.push_back("EntryRowAdded"); }
  // Leaves no log line, so validation never disturbs an expected log. Without the veto the grid's
  // own setting stands.
  void OnValidate(ROWCOL, ROWCOL) {
    if (vetoValidate) grid.SetCellAccepted(FALSE);
  }
  // With both flags set the veto is given first and the exception follows, leaving through the
  // grid code that raised the event.
  void OnEndEditing(ROWCOL, ROWCOL) {
    if (vetoEndEdit) grid.SetEndEditAccepted(FALSE);
    if (throwOnEndEdit) throw std::runtime_error("rates.mrvctm: the database is locked");
  }
  void OnCommand(WPARAM, LPARAM) {
    if (vetoCommand) grid.SetCommandAccepted(FALSE);
  }
  void OnUndo() { log.push_back("Undo"); }
  void OnMaterialFilter(const CString& text) { log.push_back("MaterialFilter(" + text.ToUtf8() + ")"); }

  // Joins the entries in the order they were heard, one space apart, such as "ClassList
  // MaterialList". A log without entries gives an empty string.
  std::string Log() const {
    std::string out;
    for (const std::string& line : log) out += (out.empty() ? "" : " ") + line;
    return out;
  }

  mteMaterialFamilyGrid& grid;
  std::vector<std::string> log;
  std::vector<const char16_t*> materials{u"AlSi10Mg"};
  bool refusePaste = false, vetoValidate = false, vetoEndEdit = false, throwOnEndEdit = false, vetoCommand = false;
};

// Holds bare pointers, so the texts must outlive the row; string literals do. Only cooling may be
// null, and Fill then writes an empty text.
struct Row {
  const char16_t* className;
  const char16_t* material;
  const char16_t* userName;
  const char16_t* cost;
  const char16_t* cooling;  // 3D printing only
};

// A grid on a page, its page subscribed before the set-up, as the material pages do it.
template <class Grid>
struct GridOnPage {
  // setUp false: the caller subscribes further handlers and then calls SetUp.
  explicit GridOnPage(int width = 520, int height = 220, bool setUp = true) : host(Texts(), Texts()), page(host.grid) {
    // The page member is complete by now, so whatever events SetUp raises already reach its
    // handlers.
    host.grid.MoveWindow(0, 40, width, height);
    if (setUp) SetUp();
  }
  // A caller that passed setUp false runs this itself, after its last subscription and before
  // Fill.
  void SetUp() {
    host.grid.ApplyGridSettings();
    host.grid.SetupGrid();
  }

  // The page's fill: one row per record with its attributes, then the entry row.
  void Fill(const std::vector<Row>& rows) {
    Grid& g = host.grid;
    // Five columns mean the 3D printing grid: column 4 holds the cooling value and the cost moves
    // to column 5. Otherwise the cost is in column 4.
    const bool threeD = g.GetColumnTotal() == 5;
    // Drops the rows of an earlier fill, so Fill can be called again with other records.
    g.SetRowCount(0);
    // The former lock state is kept and put back after the entry row, so a caller that had already
    // locked the grid finds it still locked.
    const BOOL previous = g.LockUpdate(TRUE);
    // Ids start at 1 and rise with the rows, so after a fill the third row carries id 3 in both
    // its record and its name attribute.
    int id = 1;
    for (const Row& r : rows) {
      // One past the current last row, so the records land in the order given.
      const ROWCOL row = g.GetRowCount() + 1;
      g.InsertRows(row, 1);
      g.SetRowHeight(row, row, 20);
      g.SetRowNumber(row);
      g.SetEditCellText(row, 3, r.userName);
      g.SetClassCell(row, 1, r.className, nullptr);
      g.SetMaterialCell(row, 2, r.material, nullptr);
      if (threeD) {
        g.SetNumberCellColored(row, 4, r.cooling ? r.cooling : u"", 2, Weldment::kWhite);
        g.SetNumberCell4(row, 5, r.cost);
        Weldment::mteAdditiveMaterialUIData record;
        record.id_material = record.id_specific = id;
        g.SetCellAttribute(row, 0, Weldment::mteAttThreeDPrintingMaterialUI,
                           new Weldment::mteThreeDprintingMaterialUIUserAtt(record));
        g.SetCellAttribute(row, 3, Weldment::mteAttThreeDPrintingUserNameId,
                           new Weldment::mteThreeDPrintingMaterialIserNameIdAtt(id));
      } else {
        g.SetNumberCell4(row, 4, r.cost);
        Weldment::mteMaterialStockUIData record;
        record.id_material = record.id_specific = id;
        // The casting and the plastic grid share their columns but not their attribute ids. The
        // layout tells which pair to use, and a record attribute other than the casting one is
        // treated as plastic.
        const WORD recordId = g.GetLayout().recordAttribute;
        const WORD nameId = g.GetLayout().userNameAttribute;
        if (recordId == Weldment::mteAttCastingMaterialUI) {
          g.SetCellAttribute(row, 0, recordId, new Weldment::mteCastingUIUserAtt(record));
          g.SetCellAttribute(row, 3, nameId, new Weldment::mteCastingIserNameIdAtt(id));
        } else {
          g.SetCellAttribute(row, 0, recordId, new Weldment::mtePlasticUIUserAtt(record));
          g.SetCellAttribute(row, 3, nameId, new Weldment::mtePlasticIserNameIdAtt(id));
        }
      }
      ++id;
    }
    g.AppendEntryRow();
    g.LockUpdate(previous);
    g.Redraw();
    // Set-up and fill may have raised events of their own. Clearing the log here lets a test
    // compare Log() with just what it triggers itself.
    page.log.clear();
  }

  // Must stay above page, whose constructor takes a reference to host.grid; members are built in
  // the order of declaration.
  mtetest::GridHost<Grid> host;
  Page page;
};

// Two classes with two materials each. The cooling values matter to the five-column grid alone;
// Fill ignores them for the others.
inline std::vector<Row> FourRows() {
  return {{u"Steel", u"GS-45", u"Cast steel", u"2.5", u"1"},
          {u"Steel", u"GS-52", u"Hard cast", u"3", u"1.5"},
          {u"Aluminium", u"AlSi7", u"Light", u"4.25", u"2"},
          {u"Aluminium", u"AlSi10Mg", u"Thin wall", u"5", u"2.5"}};
}

}  // namespace materialgrid
