// The editing fixture: a grid inside a dialog with one column of each cell kind (edit, sorted combo,
// check box, radio, static) and a recorder on every notification of the edit protocol.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "grid/CGXCheckBoxEx.h"
#include "grid/CGXComboBoxWnd.h"
#include "grid/CGXEditControl.h"
#include "ui/ctl/ComboBoxControl.h"

namespace gridtest {

using Log = std::vector<std::string>;

// Builds a dialog with an editable grid whose controls and overrides write what happens to them
// into one shared log, in call order, so a test can compare the whole sequence with an expected
// list. The Logging controls add their entry and pass the call to the real control. EditGrid adds
// its entry, runs a hook if a test has set one, and then answers from a field or the base class.
// EditingFixture puts these together, fills the cells and clears the log, so that a test starts
// from an empty one.
inline std::string At(ROWCOL r, ROWCOL c) { return std::to_string(r) + "," + std::to_string(c); }

// Each control kind of the fixture records its store (and the combo its list requests).
class LoggingEdit : public CGXEditControl {
 public:
  LoggingEdit(CGXGridCore* grid, Log& log) : CGXEditControl(grid, 165), m_log(log) {}
  BOOL Store() override {
    // Written before the base class stores, so the entry shows the text about to be stored,
    // whatever the result.
    m_log.push_back("Store(" + At(m_nRow, m_nCol) + "=" + Text(GetCurrentText()) + ")");
    return CGXEditControl::Store();
  }

 private:
  Log& m_log;
};

class LoggingCombo : public CGXComboBoxWnd {
 public:
  LoggingCombo(CGXGridCore* grid, Log& log) : CGXComboBoxWnd(grid), m_log(log) {}
  std::function<void()> onListRequest;
  void Init(ROWCOL row, ROWCOL col) override {
    // The base class goes first, so a hook that moves the current cell runs on a control already
    // set up for this one, with the caller of Init still on the stack.
    CGXComboBoxWnd::Init(row, col);
    m_log.push_back("ListRequest(init)");
    if (onListRequest) onListRequest();
  }
  BOOL LButtonUp(UINT flags, CPoint pt, UINT hit) override {
    m_log.push_back("ListRequest(click)");
    return CGXComboBoxWnd::LButtonUp(flags, pt, hit);
  }
  BOOL Store() override {
    m_log.push_back("Store(" + At(m_nRow, m_nCol) + "=" + Text(GetCurrentText()) + ")");
    return CGXComboBoxWnd::Store();
  }

 private:
  Log& m_log;
};

// The base class depends on the template parameter, so its members are found only through this->.
template <class Button>
class LoggingButton : public Button {
 public:
  LoggingButton(CGXGridCore* grid, Log& log) : Button(grid, 0), m_log(log) {}
  BOOL Store() override {
    m_log.push_back("Store(" + At(this->m_nRow, this->m_nCol) + "=" + Text(this->GetCurrentText()) + ")");
    return Button::Store();
  }

 private:
  Log& m_log;
};

// A notification is logged before its hook runs, so whatever the hook sets off comes later in the
// log. The answers are TRUE until a test changes them.
class EditGrid : public CGXGridWnd {
 public:
  Log log;
  BOOL validateAnswer = TRUE, endEditAnswer = TRUE, buttonAnswer = TRUE, leftCellAnswer = TRUE;
  bool consumeDelete = false;
  std::function<void()> onValidate, onEndEditing, onLeftCell;
  LoggingCombo* combo = nullptr;

  BOOL OnValidateCell(ROWCOL r, ROWCOL c) override {
    log.push_back("Validate(" + At(r, c) + (IsValidationMessageEnabled() ? ",message)" : ")"));
    if (onValidate) onValidate();
    return validateAnswer;
  }
  BOOL OnStartEditing(ROWCOL r, ROWCOL c) override {
    log.push_back("StartEditing(" + At(r, c) + ")");
    return CGXGridWnd::OnStartEditing(r, c);
  }
  BOOL OnEndEditing(ROWCOL r, ROWCOL c) override {
    log.push_back("EndEditing(" + At(r, c) + ")");
    if (onEndEditing) onEndEditing();
    return endEditAnswer;
  }
  BOOL OnLeftCell(ROWCOL r, ROWCOL c, ROWCOL nr, ROWCOL nc) override {
    log.push_back("LeftCell(" + At(r, c) + "->" + At(nr, nc) + ")");
    if (onLeftCell) onLeftCell();
    // With leftCellAnswer FALSE the base class is not asked at all, so a control's own OnLeftCell
    // is not reached through it.
    return leftCellAnswer && CGXGridWnd::OnLeftCell(r, c, nr, nc);
  }
  BOOL OnClickedButtonRowCol(ROWCOL r, ROWCOL c) override {
    log.push_back("ClickedButton(" + At(r, c) + ")");
    return buttonAnswer;
  }
  BOOL ProcessKeys(CWnd* sender, UINT msg, UINT nChar, UINT repeat, UINT flags) override {
    // Off by default. The entry tells whether the key came through the grid itself or through a
    // control's window.
    if (consumeDelete && msg == WM_KEYDOWN && nChar == VK_DELETE) {
      log.push_back(std::string("ProcessKeys(Delete,") + (sender == this ? "grid)" : "control)"));
      return TRUE;
    }
    return CGXGridWnd::ProcessKeys(sender, msg, nChar, repeat, flags);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // Without a control window in lParam this is a menu or accelerator command. It is logged and
    // answered here and does not reach the base class.
    if (lParam == 0) {
      log.push_back("Command(" + std::to_string(LOWORD(wParam)) + ")");
      if (LOWORD(wParam) == 32891) PasteOneText(u"7");
      return TRUE;
    }
    // The combo's notifications are just noted; they still go on to the base class below.
    if (combo && reinterpret_cast<HWND>(lParam) == combo->m_hWnd) {
      switch (HIWORD(wParam)) {
        case CBN_CLOSEUP:
          // Always tested against cell (1,2), the combo cell of the first data row.
          log.push_back(std::string("CloseUp(") + (IsCurrentCell(1, 2) ? "current)" : "not current)"));
          break;
        case CBN_DROPDOWN: log.push_back("DropDown"); break;
        default: break;
      }
    }
    return CGXGridWnd::OnCommand(wParam, lParam);
  }
  // A program's paste of a single text into the current cell, validated with the message flag on.
  void PasteOneText(const CString& text) {
    // Stores a pending edit first, so the pasted text replaces a stored value and not a half-typed
    // one.
    TransferCurrentCell(TRUE);
    ROWCOL r, c;
    if (!GetCurrentCell(r, c) || !StartEditingCurrentCell()) return;
    GetCurrentCellControl()->SetCurrentText(text);
    const BOOL previous = EnableValidationMessage(TRUE);
    const BOOL ok = OnValidateCell(r, c);
    // Put back before the transfer, so the flag is on for this one validation. If that fails, the
    // text stays in the control and is not stored.
    EnableValidationMessage(previous);
    if (ok) TransferCurrentCell(TRUE);
  }
};

// Columns: 1 edit (the default control, 165), 2 sorted combo (200), 3 check box (173), 4 radio (131),
// 5 static; three data rows.
class EditingFixture {
 public:
  static constexpr UINT kGridId = 1004;
  EditingFixture() {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 400;
    layout.cy = 300;
    mrv::res::DialogItem item;
    item.className = u"GXWND";
    item.id = kGridId;
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    item.cx = 100;
    item.cy = 100;
    layout.items.push_back(item);
    created = dialog.CreateIndirect(layout) && grid.SubclassDlgItem(kGridId, &dialog);
    dialog.MoveWindow(20, 20, 400, 260);
    grid.MoveWindow(0, 0, 360, 200);
    grid.Initialize();
    grid.RegisterControl(165, new LoggingEdit(&grid, grid.log), TRUE, TRUE);
    auto* combo = new LoggingCombo(&grid, grid.log);
    combo->Create(0x200103, 200);
    // Added out of order on purpose: the sorted list shows Alu, brass, Steel, and tests count on
    // those positions.
    for (const char16_t* s : {u"Steel", u"brass", u"Alu"}) combo->AddString(s);
    grid.combo = combo;
    grid.RegisterControl(200, combo, FALSE, TRUE);
    grid.RegisterControl(173, new LoggingButton<CGXCheckBoxEx>(&grid, grid.log), FALSE, TRUE);
    grid.RegisterControl(131, new LoggingButton<CGXRadioButtonEx>(&grid, grid.log), FALSE, TRUE);
    grid.SetColCount(5);
    grid.SetRowCount(3);
    grid.SetStyleRange(CGXRange().SetCols(2), CGXStyle().SetControl(200));
    grid.SetStyleRange(CGXRange().SetCols(3), CGXStyle().SetControl(173).SetValue(u"0"));
    grid.SetStyleRange(CGXRange().SetCols(4), CGXStyle().SetControl(131).SetChoiceList(u" \n"));
    grid.SetStyleRange(CGXRange().SetCols(5), CGXStyle().SetControl(GX_IDS_CTRL_STATIC));
    grid.SetValueRange(CGXRange(1, 1), u"old");
    grid.SetValueRange(CGXRange(1, 5), u"fixed");
    // Drops what the setup itself has logged, so a test's expected list starts with its own first
    // action.
    grid.log.clear();
    mrv::ui::TestInput::Reset();
  }

  // The centre of a cell on the screen.
  POINT CellPoint(ROWCOL r, ROWCOL c) const {
    const CRect rect = grid.CalcRectFromRowCol(r, c);
    return mrv::ui::TestInput::ScreenPoint(grid.m_hWnd,
                                           POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  }
  void Click(ROWCOL r, ROWCOL c) { mrv::ui::TestInput::ClickAt(CellPoint(r, c)); }

  // Declared before the grid, so it is destroyed after it and the grid never outlives its parent
  // dialog.
  CDialog dialog;
  EditGrid grid;
  bool created = false;
};

}  // namespace gridtest
