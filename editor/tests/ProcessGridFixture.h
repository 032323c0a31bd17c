// Fixtures of the process grid tests: their language module (tests/data/mteProcessGridsResU.mrvres),
// the editor services (unit texts "u<kind>"), fixed text measuring, a clean clipboard, modal and menu
// runner, and the small helpers that drive a grid through the window layer (clicks, keys, list picks).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "grid/mteGridBase.h"
#include "mteViewsTestSupport.h"
#include "ui/ctl/Clipboard.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"

namespace processgridtest {

inline HINSTANCE Texts() {
  static HINSTANCE module = [] {
    const char* dir = std::getenv("MRV_TEST_DATA");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(dir ? dir : ".") + "/mteProcessGridsResU.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

// Services, clipboard, message-box and menu runners and fixed text measuring for one test.
struct Environment {
  Environment() : services({nullptr, nullptr, std::make_shared<mtetest::FakeUnitSystem>(), Texts()}) {
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::PopupMenuScript::Reset();
    mrv::ui::ClipboardState::Reset();
    mrv::ui::ClipboardState::SetHeldByOtherProgram(false);
    Weldment::mteGridBase::SetConfirmDelete(TRUE);
  }
  ~Environment() {
    EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
    EXPECT_EQ(mrv::ui::PopupMenuScript::Pending(), 0u);
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::PopupMenuScript::Reset();
    mrv::ui::ClipboardState::Reset();
    mrv::ui::TextMeasure::SetRealFonts();
  }
  mtetest::ServicesScope services;
};

inline std::string Joined(const std::vector<std::string>& log) {
  std::string out;
  for (const std::string& line : log) out += (out.empty() ? "" : " ") + line;
  return out;
}

inline std::string Column(const CGXGridCore& grid, ROWCOL col) {
  std::string out;
  for (ROWCOL r = 1; r <= grid.GetRowCount(); ++r) out += (r > 1 ? "," : "") + grid.GetValueRowCol(r, col).ToUtf8();
  return out;
}

inline CGXStyle CellStyle(const CGXGridCore& grid, ROWCOL row, ROWCOL col) {
  CGXStyle style;
  grid.GetStyleRowCol(row, col, style);
  return style;
}

inline COLORREF Interior(const CGXGridCore& grid, ROWCOL row, ROWCOL col) {
  const CGXStyle style = CellStyle(grid, row, col);
  return style.GetIncludeInterior() ? style.GetInterior() : 0xFFFFFFu;
}

// Puts text of a clipboard format on the clipboard as another program would.
inline void PutOnClipboard(UINT format, const std::string& bytes) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
  std::memcpy(::GlobalLock(memory), bytes.c_str(), bytes.size() + 1);
  ::GlobalUnlock(memory);
  ::SetClipboardData(format, memory);
  ::CloseClipboard();
}

// Answers the next message box with OK and keeps its body text.
inline void AnswerMessage(CString& body) {
  mrv::mfc::ModalRunner::Expect([&body](mrv::mfc::ModalContext& ctx) {
    body = mtetest::BoxBody(ctx);
    for (HWND child = ::GetWindow(ctx.Window(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      WCHAR text[64] = {};
      ::GetWindowTextW(child, text, 64);
      if (CString(text) == CString(u"OK")) {
        mrv::ui::TestInput::Click(child);
        return;
      }
    }
    ADD_FAILURE() << "no OK button";
  });
}

// Opens the combo of a cell with a click and picks the item `steps` down from the top with the keys
// (0: Escape closes the list without a pick).
template <class Host>
void PickFromList(Host& host, ROWCOL row, ROWCOL col, int steps) {
  host.grid.SetCurrentCell(row, col);
  host.grid.SetFocus();
  host.Click(row, col);
  if (steps == 0) {
    mrv::ui::TestInput::Key(VK_ESCAPE);
    return;
  }
  mrv::ui::TestInput::Key(VK_HOME);
  for (int i = 1; i < steps; ++i) mrv::ui::TestInput::Key(VK_DOWN);
  mrv::ui::TestInput::Key(VK_RETURN);
}

// Types into a cell through the keyboard and moves on with Tab (which ends the edit).
template <class Host>
void TypeAndTab(Host& host, ROWCOL row, ROWCOL col, const char16_t* text) {
  host.grid.SetCurrentCell(row, col);
  host.grid.SetFocus();
  mrv::ui::TestInput::TypeText(text);
  mrv::ui::TestInput::Key(VK_TAB);
}

// CSV text on the clipboard under the grid's registered format.
inline void PutCsv(Weldment::mteGridBase& grid, const std::string& csv) {
  PutOnClipboard(grid.GetClipboard().GetFormatId(Weldment::mteClipboardFormatCSV), csv);
}

inline std::vector<UINT> EnabledItems(HMENU menu) {
  std::vector<UINT> ids;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    const UINT id = ::GetMenuItemID(menu, i);
    if (id != 0 && id != UINT(-1) && (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) == 0) ids.push_back(id);
  }
  return ids;
}

}  // namespace processgridtest
