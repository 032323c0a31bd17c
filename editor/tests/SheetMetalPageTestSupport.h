// What the sheet-metal page tests share when they drive a page like a user: a material record of the
// test database, the screen point of a cell, typing into a cell, picking a filter entry, deleting rows
// through the grid's command and answering the message box the page shows.
#pragma once

#include <gtest/gtest.h>

#include "GridTestKit.h"
#include "SheetMetalDocumentTestSupport.h"
#include "controls/mteFilterCombobox.h"
#include "grid/mteGridBase.h"

namespace mtetest {

// `name` in class `cls`, from the test material database.
inline Weldment::mvcMaterialFullInfo SheetMetalMaterial(const char16_t* name, const char16_t* cls) {
  Weldment::mvcMaterialFullInfo record;
  record.name = name;
  record.specific_name = name;
  record.general_name = cls;
  record.material_db_name = u"morvane materials";
  return record;
}

// The template's units and decimal delimiter.
inline void SetSheetMetalUnits(Weldment::SheetMetalTemplateInterface& t, int units, int delimiter) {
  Weldment::mvcTemplateInfo info;
  t.GetTemplateInfo(info);
  info.units = units;
  info.delimiter = delimiter;
  t.SetTemplateInfo(info);
}

// The middle of the cell, in screen coordinates.
inline POINT CellScreenPoint(Weldment::mteGridBase& grid, ROWCOL r, ROWCOL c) {
  const CRect rect = grid.CalcRectFromRowCol(r, c);
  return mrv::ui::TestInput::ScreenPoint(grid.m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

// Types into a cell (a typed character replaces the text; "" erases it), then Enter.
inline void TypeIntoCell(Weldment::mteGridBase& grid, ROWCOL row, ROWCOL col, const CString& text) {
  using mrv::ui::TestInput;
  grid.SetCurrentCell(row, col);
  grid.SetFocus();
  if (text.IsEmpty()) {
    // A typed character starts the edit with itself alone; erasing it leaves the edit empty.
    TestInput::TypeText(u"x");
    TestInput::Key(VK_BACK);
  } else {
    TestInput::TypeText(text.GetString());
  }
  TestInput::Key(VK_RETURN);
  TestInput::Pump();
}

// Picks the entry of that text in a filter combo: open, select, close.
inline void PickFilterEntry(Weldment::mteFilterCombobox* combo, const CString& text) {
  ASSERT_NE(combo, nullptr);
  const int target = combo->FindStringExact(-1, text);
  ASSERT_GE(target, 0) << text.ToUtf8();
  combo->ShowDropDown(TRUE);
  combo->SetCurSel(target);
  combo->ShowDropDown(FALSE);
  mrv::ui::TestInput::Pump();
}

// Deletes the rows through the grid's delete command, without asking.
inline void DeleteGridRows(Weldment::mteGridBase& grid, ROWCOL first, ROWCOL last) {
  Weldment::mteGridBase::SetConfirmDelete(FALSE);
  grid.SelectRange(CGXRange().SetRows(first, last));
  grid.SendMessage(WM_COMMAND, 32887, 0);
  Weldment::mteGridBase::SetConfirmDelete(TRUE);
}

// The next message box: its body goes to `shown`, it is answered with `answer`.
inline void ExpectMessageBox(CString& shown, int answer = IDOK) {
  mrv::mfc::ModalRunner::Expect([&shown, answer](mrv::mfc::ModalContext& ctx) {
    shown = BoxBody(ctx);
    ctx.End(answer);
  });
}

}  // namespace mtetest
