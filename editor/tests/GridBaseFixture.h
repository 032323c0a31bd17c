// Fixtures of the grid framework's tests: a language module made from a small resource script (texts,
// the grid accelerators, the message box captions), fixed text measuring, a clean clipboard and modal
// runner, and a test grid derived from mteGridBase inside a page dialog inside a main window.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TemplateErrorException.h"
#include "grid/CGXEditControl.h"
#include "mteCellAttributes.h"
#include "mteGridBase.h"
#include "mteGridServices.h"
#include "ui/TestInput.h"
#include "ui/ctl/Clipboard.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"

namespace gridbase {

constexpr char kScript[] = R"(
3057 DIALOGEX 0, 0, 200, 100
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
FONT 9, "Segoe UI"
BEGIN
END

STRINGTABLE
BEGIN
  163 "mteTEClipboardFormat"
  164 "CSV"
  3062 "No"
  3063 "Yes"
  3068 "OK"
  4023 "Do not ask again"
  4041 "Template Editor"
  4093 "Delete the selected row?"
  4094 "Delete the selected rows?"
  4097 "Click here to add"
  4099 "Enter a number"
  4171 "<Class>"
  4172 "<Material>"
  4173 "<Thickness>"
  4174 "<Operation>"
  4178 "<Name>"
  4048 "Retry"
  4049 "Ignore"
  4050 "Cancel"
END

4017 ACCELERATORS
BEGIN
  "^Z", 32883
  "C", 32890, VIRTKEY, CONTROL
  "V", 32891, VIRTKEY, CONTROL
  "N", 32888, VIRTKEY, CONTROL
  "O", 32889, VIRTKEY, CONTROL
  "S", 32873, VIRTKEY, CONTROL
  "S", 32874, VIRTKEY, CONTROL, SHIFT
END
)";

inline std::string Utf8(const CString& s) { return s.ToUtf8(); }

// The language module current for the test, fixed 7-pixel text, a clean clipboard and runner.
class Environment {
 public:
  Environment() {
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    const std::string path = ::testing::TempDir() + "editor_grid_test.mrvres";
    std::ofstream(path) << kScript;
    CString error;
    module = mrv::res::LoadResourceModule(CString::FromUtf8(path), &error);
    EXPECT_NE(module, nullptr) << Utf8(error);
    previous = AfxGetResourceHandle();
    AfxSetResourceHandle(module);
    Weldment::mteGridServices::SetBridgeResourceModule(module);
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::ClipboardState::Reset();
    mrv::ui::ClipboardState::SetHeldByOtherProgram(false);
    Weldment::mteGridBase::SetConfirmDelete(TRUE);
  }
  ~Environment() {
    EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::ClipboardState::Reset();
    Weldment::mteGridServices::SetBridgeResourceModule(nullptr);
    AfxSetResourceHandle(previous);
    mrv::res::FreeResourceModule(module);
    mrv::ui::TextMeasure::SetRealFonts();
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  HINSTANCE module = nullptr;
  HINSTANCE previous = nullptr;
};

// A grid as the pages derive one: four columns, an entry row whose first column shows the hint, columns
// 1 and 2 required; copy offers CSV then text, paste takes CSV before text. It records what it is told.
class TestGrid : public Weldment::mteGridBase {
 public:
  explicit TestGrid(HINSTANCE module) : mteGridBase(module, module) { SetRequiredColumns("11"); }

  std::vector<std::string> log;
  std::vector<int> kinds;  // column kinds, by column - 1
  std::vector<Weldment::mteClipboardFormatsEnum> copyFormats{Weldment::mteClipboardFormatCSV,
                                                           Weldment::mteClipboardFormatText};
  bool acceptPaste = true;
  int blockWrites = 1;  // how often PasteBlock writes the block
  std::vector<std::string> formatsOffered;

  void AppendEntryRow() override {
    const ROWCOL row = GetRowCount() + 1;
    InsertRows(row, 1);
    SetRowHeight(row, row, 20);
    SetRowNumber(row);
    SetHintCell(row, 1);
    for (ROWCOL c = 2; c <= GetColCount(); ++c) SetEditCell(row, c, CString());
    log.push_back("AppendEntryRow(" + std::to_string(row) + ")");
  }
  BOOL HasIncompleteRow() override { return GetRowCount() > 0 && IsRowIncomplete(GetRowCount()); }
  int GetColumnKind(ROWCOL column) override {
    return column >= 1 && column <= kinds.size() ? kinds[column - 1] : 0;
  }
  void OnRowRemoving(ROWCOL row, BOOL user) override {
    log.push_back("OnRowRemoving(" + std::to_string(row) + "," + std::to_string(user) + ")");
    if (row == throwOnRemovingRow) throw TemplateErrorException("rates.mrvcts: the database is locked");
  }
  ROWCOL throwOnRemovingRow = GX_INVALID;
  BOOL GetCopyFormats(std::vector<Weldment::mteClipboardFormatsEnum>& formats) override {
    formats = copyFormats;
    return !formats.empty();
  }
  BOOL GetPasteFormats(std::map<int, Weldment::mteClipboardFormatsEnum>& formats) override {
    formats[1] = Weldment::mteClipboardFormatCSV;
    formats[2] = Weldment::mteClipboardFormatText;
    return TRUE;
  }
  BOOL OnPasteCells(const Weldment::mteCellArrayClipboardData& block,
                    Weldment::mteClipboardFormatsEnum format) override {
    formatsOffered.push_back(std::to_string(format));
    if (!acceptPaste) return FALSE;
    return block.IsSingleCell() ? CheckPasteValue(block) : CheckPasteBlock(block);
  }
  void PasteBlock(const Weldment::mteCellArrayClipboardData& block) override {
    log.push_back("PasteBlock");
    for (int i = 0; i < blockWrites; ++i) WriteBlockIntoSelection(block);
  }
  void PasteValue(const Weldment::mteCellArrayClipboardData& block, Weldment::mteClipboardFormatsEnum format) override {
    log.push_back("PasteValue(" + std::to_string(format) + ")");
    WriteValueIntoSelection(block.GetFirstCell());
  }
  BOOL OnValidateCell(ROWCOL r, ROWCOL c) override {
    log.push_back("Validate(" + std::to_string(r) + "," + std::to_string(c) + ")");
    return mteGridBase::OnValidateCell(r, c);
  }
  BOOL OnEndEditing(ROWCOL r, ROWCOL c) override {
    log.push_back("EndEditing(" + std::to_string(r) + "," + std::to_string(c) + ")");
    return mteGridBase::OnEndEditing(r, c);
  }
  BOOL OnLeftCell(ROWCOL r, ROWCOL c, ROWCOL nr, ROWCOL nc) override {
    log.push_back("LeftCell(" + std::to_string(r) + "," + std::to_string(c) + ")");
    return mteGridBase::OnLeftCell(r, c, nr, nc);
  }

  using mteGridBase::SetRequiredColumns;
};

// Records stores of the edit cells.
class LoggingEdit : public CGXEditControl {
 public:
  LoggingEdit(CGXGridCore* grid, std::vector<std::string>& log) : CGXEditControl(grid, Weldment::kCtrlEdit), m_log(log) {}
  BOOL Store() override {
    m_log.push_back("Store(" + std::to_string(m_nRow) + "," + std::to_string(m_nCol) + ")");
    return CGXEditControl::Store();
  }

 private:
  std::vector<std::string>& m_log;
};

// A dialog that records the commands reaching it.
class CommandDialog : public CDialog {
 public:
  std::vector<UINT> commands;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam == 0) commands.push_back(LOWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
  }
};

// A main window holding a document window holding a page holding the grid, so that the grid has a parent
// and a grandparent as it does in the editor.
class GridWindow {
 public:
  static constexpr UINT kGridId = 1004;

  explicit GridWindow(HINSTANCE module, int width = 400, int height = 220) : grid(module) {
    GXInit();
    main.CreateIndirect(Layout(WS_POPUP | WS_VISIBLE, 560, 400, false));
    main.MoveWindow(10, 10, width + 100, height + 100);
    document.CreateIndirect(Layout(WS_CHILD | WS_VISIBLE, 520, 360, false), &main);
    document.MoveWindow(0, 0, width + 60, height + 60);
    page.CreateIndirect(Layout(WS_CHILD | WS_VISIBLE, 500, 340, true), &document);
    page.MoveWindow(0, 0, width + 40, height + 40);
    grid.SubclassDlgItem(kGridId, &page);
    grid.MoveWindow(0, 0, width, height);
    grid.RegisterControl(Weldment::kCtrlEdit, new LoggingEdit(&grid, grid.log), TRUE, TRUE);
    grid.ApplyGridSettings();
    grid.SetupGrid();
    grid.Initialize();
    mrv::ui::TestInput::Reset();
  }

  // Header texts, three data rows (name, cost, a code) with ids 11, 12, 13 under attribute 141, and the
  // entry row.
  void Fill() {
    grid.SetColCount(4);
    grid.SetValueRange(CGXRange(0, 1), u"Name");
    grid.SetValueRange(CGXRange(0, 2), u"Cost");
    grid.SetValueRange(CGXRange(0, 3), u"Code");
    grid.SetValueRange(CGXRange(0, 4), u"Note");
    const char16_t* names[] = {u"Steel", u"brass", u"Alu"};
    const char16_t* costs[] = {u"10", u"9.5", u"12"};
    const char16_t* codes[] = {u"C1", u"C2", u"C3"};
    grid.SetRowCount(3);
    for (ROWCOL r = 1; r <= 3; ++r) {
      grid.SetRowNumber(r);
      grid.SetEditCell(r, 1, names[r - 1]);
      grid.SetNumberCell4(r, 2, costs[r - 1]);
      grid.SetEditCell(r, 3, codes[r - 1]);
      grid.SetEditCell(r, 4, u"n");
      grid.SetCellDBId(r, 0, 141, static_cast<int>(10 + r));
    }
    grid.AppendEntryRow();
    grid.log.clear();
  }

  // Makes the cell current and types into it (typing replaces the cell's text).
  void TypeInto(ROWCOL row, ROWCOL col, const char16_t* text) {
    grid.SetCurrentCell(row, col);
    grid.SetFocus();
    mrv::ui::TestInput::TypeText(text);
  }

  POINT CellPoint(ROWCOL row, ROWCOL col) const {
    const CRect rect = grid.CalcRectFromRowCol(row, col);
    return mrv::ui::TestInput::ScreenPoint(grid.m_hWnd, POINT{rect.left + 5, rect.top + rect.Height() / 2});
  }

  CommandDialog main, document;
  CDialog page;
  TestGrid grid;

 private:
  static mrv::res::DialogLayout Layout(DWORD style, int cx, int cy, bool withGrid) {
    mrv::res::DialogLayout layout;
    layout.extended = true;
    layout.style = style;
    layout.cx = cx;
    layout.cy = cy;
    if (withGrid) {
      mrv::res::DialogItem item;
      item.className = u"GXWND";
      item.id = kGridId;
      item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
      item.cx = 100;
      item.cy = 100;
      layout.items.push_back(item);
    }
    return layout;
  }
};

}  // namespace gridbase
