// A machining operation page in a top-level host window, made as the document makes it, with the
// template's settings, and the user's actions on its filters and grid through the window layer: what the
// end-cut and cut-plate page tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GridTestKit.h"
#include "MachiningOperationPageFixture.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/mteCellAttributes.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mteViewsTestSupport.h"
#include "mvuTextHelpers.h"

#include "ui/TestInput.h"

namespace Weldment::machiningpagehost {

// The module the editor's message boxes take their layout from.
inline HINSTANCE PageBoxModule() {
  static HINSTANCE module = gridtestkit::LoadTestTexts("mteProcessGridsResU.mrvres");
  return module;
}

// Services (display names as stored), fixed text measuring, no delete confirmation.
struct PageEnvironment {
  PageEnvironment()
      : services({nullptr, std::make_shared<mtetest::FakeMaterialManager>(), std::make_shared<mtetest::FakeUnitSystem>(),
                  PageBoxModule()}) {
    mteGridBase::SetConfirmDelete(FALSE);
  }
  ~PageEnvironment() { mteGridBase::SetConfirmDelete(TRUE); }
  gridtestkit::UiScope ui;
  mtetest::ServicesScope services;
};

// Picks an entry of a key combo in a cell, as the user does: the cell is clicked open (after moving away,
// since a click on the current cell does not open it again) and the entry chosen with the keys. A combo the
// grid shows over its cell without opening it (the copy-as dialog's small grid) is asked for its list and
// closed on the entry, as the combo reports that to the grid.
inline void PickInCell(CGXGridWnd& grid, ROWCOL row, ROWCOL col, mteGridCmb* combo, const char16_t* text) {
  ASSERT_NE(combo, nullptr);
  if (!combo->m_hWnd || !combo->GetDroppedState()) {
    grid.SetCurrentCell(row, col == 1 ? 2 : 1);
    grid.SetCurrentCell(row, col);
    grid.SetFocus();
    machiningoperationpagefixture::ClickOperationCell(grid, row, col);
  }
  if (!combo->GetDroppedState()) {
    combo->NotifySelectionChanged();
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << CString(text).ToUtf8();
    combo->SetCurSel(index);
    grid.SendMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo->m_hWnd), CBN_CLOSEUP),
                     reinterpret_cast<LPARAM>(combo->m_hWnd));
    return;
  }
  const int index = combo->FindStringExact(-1, text);
  ASSERT_GE(index, 0) << CString(text).ToUtf8();
  mrv::ui::TestInput::Key(VK_HOME);
  for (int i = 0; i < index; ++i) mrv::ui::TestInput::Key(VK_DOWN);
  mrv::ui::TestInput::Key(VK_RETURN);
}

template <class Page>
struct PageHost {
  explicit PageHost(MachiningTemplateInterface* pTemplate, int delimiter = 0, int width = 900, int height = 500,
                    const char16_t* title = u"Page")
      : page(nullptr, title, nullptr, machiningoperationpagefixture::OperationPageTexts(),
             machiningoperationpagefixture::OperationPageTexts()) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    host.MoveWindow(10, 10, width + 40, height + 40);
    {
      mvuResourceScope scope(machiningoperationpagefixture::OperationPageTexts());
      page.Create(Page::kDialogId, &host);
    }
    page.MoveWindow(0, 0, width, height);
    page.SetTemplate(pTemplate);
    mvmTemplateInfo info;
    info.units = 1;
    info.delimiter = delimiter;
    info.currency_code = u"EUR";
    page.ApplyGeneralSettings(info);
    mrv::ui::TestInput::Reset();
  }
  ~PageHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  void Show() { page.ShowWindow(SW_SHOW); }
  auto& grid() { return page.GetGrid(); }
  ROWCOL Entry() { return grid().GetRowCount(); }
  std::string Cell(ROWCOL row, ROWCOL col) { return grid().GetValueRowCol(row, col).ToUtf8(); }
  std::string Column(ROWCOL col) { return gridtestkit::Column(grid(), col); }
  // Columns 1 to `last` of a row, joined by "|".
  std::string Row(ROWCOL row, ROWCOL last) {
    std::string out;
    for (ROWCOL col = 1; col <= last; ++col) out += (col > 1 ? "|" : "") + Cell(row, col);
    return out;
  }
  int Id(ROWCOL row, ROWCOL col = 0) {
    int id = 0;
    return grid().GetCellDBId(row, col, id) ? id : -1;
  }
  mteFilterCombobox& Filter(int id) { return *page.GetFilterCombo(id); }
  std::string FilterItems(int id) {
    std::string items;
    auto& combo = Filter(id);
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      items += (i ? "|" : "") + text.ToUtf8();
    }
    return items;
  }
  // Opens a filter's list, moves to the entry with the keys and closes it on it, as the user does.
  void ChooseFilter(int id, const char16_t* text) {
    auto& combo = Filter(id);
    const int index = combo.FindStringExact(-1, text);
    ASSERT_GE(index, 0) << CString(text).ToUtf8();
    combo.SetFocus();
    combo.ShowDropDown(TRUE);
    ::SendMessageW(combo.m_hWnd, WM_KEYDOWN, VK_HOME, 0);
    for (int i = 0; i < index; ++i) ::SendMessageW(combo.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageW(combo.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    mrv::ui::TestInput::Pump();
  }
  // Clicks a combo cell open and picks the entry with this text with the keys.
  void Pick(ROWCOL row, ROWCOL col, mteGridCmb* combo, const char16_t* text) {
    grid().SetCurrentCell(row, col);
    grid().SetFocus();
    machiningoperationpagefixture::ClickOperationCell(grid(), row, col);
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << "no " << CString(text).ToUtf8() << " in the list of column " << col;
    mrv::ui::TestInput::Key(VK_HOME);
    for (int i = 0; i < index; ++i) mrv::ui::TestInput::Key(VK_DOWN);
    mrv::ui::TestInput::Key(VK_RETURN);
  }
  // Types into a cell; Enter ends the edit (the typed cell may be the last column, where Tab goes nowhere).
  void Type(ROWCOL row, ROWCOL col, const char16_t* text) {
    grid().SetCurrentCell(row, col);
    grid().SetFocus();
    mrv::ui::TestInput::TypeText(text);
    mrv::ui::TestInput::Key(VK_RETURN);
  }
  // Selects the text of a cell, deletes it and leaves the cell.
  void Clear(ROWCOL row, ROWCOL col) {
    grid().SetCurrentCell(row, col);
    grid().SetFocus();
    mrv::ui::TestInput::Key(VK_F2);
    mrv::ui::TestInput::KeyWith(VK_CONTROL, 'A');
    mrv::ui::TestInput::Key(VK_BACK);
    mrv::ui::TestInput::Key(VK_RETURN);
  }
  void DeleteRows(ROWCOL first, ROWCOL last) {
    grid().SetCurrentCell(first, 1);
    grid().SelectRange(CGXRange().SetRows(first, last));
    grid().SetFocus();
    mrv::ui::TestInput::Key(VK_DELETE);
  }
  void Undo() { grid().SendMessage(WM_COMMAND, 32883, 0); }
  void PasteInto(ROWCOL first, ROWCOL last, ROWCOL col, const std::string& csv) {
    grid().SetCurrentCell(first, col);
    grid().SelectRange(CGXRange(first, col, last, col));
    gridtestkit::PutCsv(grid(), csv);
    grid().SendMessage(WM_COMMAND, 32891, 0);
  }

  CDialog host;
  Page page;
};

}  // namespace Weldment::machiningpagehost
