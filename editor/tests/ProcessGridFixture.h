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

#include "CDPIHelper_c.h"
#include "GridTestKit.h"
#include "grid/mteGridBase.h"
#include "mteViewsTestSupport.h"
#include "ui/WindowSystem.h"
#include "ui/ctl/Clipboard.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"

namespace processgridtest {

using gridtestkit::AnswerMessage;
using gridtestkit::CellStyle;
using gridtestkit::Column;
using gridtestkit::Interior;
using gridtestkit::PutCsv;
using gridtestkit::PutOnClipboard;

inline HINSTANCE Texts() {
  static HINSTANCE module = gridtestkit::LoadTestTexts("mteProcessGridsResU.mrvres");
  return module;
}

// The radio images the default-machine column draws: a ring, filled for the checked one.
inline std::shared_ptr<mtetest::FakeResourceManager> RadioImages() {
  auto manager = std::make_shared<mtetest::FakeResourceManager>();
  for (bool checked : {true, false}) {
    const CString name = checked ? CString(u"RadioBtnChecked") : CString(u"RadioBtnUnChecked");
    manager->Add(name, 13, 13);
    auto* image = dynamic_cast<ResourceImageInterface*>(manager->GetResource(name).get());
    std::shared_ptr<Gdiplus::Bitmap> bitmap = image->GetImage();
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) {
        const int d2 = (x - 6) * (x - 6) + (y - 6) * (y - 6);
        if (d2 >= 25 && d2 <= 36) bitmap->SetPixel(x, y, Gdiplus::Color(255, 60, 60, 60));
        else if (checked && d2 <= 9) bitmap->SetPixel(x, y, Gdiplus::Color(255, 0, 120, 215));
      }
  }
  return manager;
}

// Services, clipboard, message-box and menu runners and fixed text measuring for one test.
struct Environment {
  Environment() : services({RadioImages(), nullptr, std::make_shared<mtetest::FakeUnitSystem>(), Texts()}) {
    Weldment::mteGridBase::SetConfirmDelete(TRUE);
  }
  gridtestkit::UiScope ui;
  mtetest::ServicesScope services;
};

inline std::string Joined(const std::vector<std::string>& log) {
  std::string out;
  for (const std::string& line : log) out += (out.empty() ? "" : " ") + line;
  return out;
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

inline std::vector<UINT> EnabledItems(HMENU menu) {
  std::vector<UINT> ids;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    const UINT id = ::GetMenuItemID(menu, i);
    if (id != 0 && id != UINT(-1) && (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) == 0) ids.push_back(id);
  }
  return ids;
}

// Compares a grid window's picture with editor/tests/reference/<name>.png. A run with
// MRV_WRITE_REFERENCES=1 rewrites the references (look at them before checking them in).
inline void CheckPicture(HWND window, const std::string& name) {
  gridtestkit::ExpectPictureMatches(window, name, "process");
}

// Real fonts, and the grid at (0, 0) of a dialog large enough to show it whole (sizes in pixels already
// scaled to the DPI).
template <class Host>
void PrepareForPicture(Host& host, int width, int height) {
  mrv::ui::TextMeasure::SetRealFonts();
  host.dialog.MoveWindow(20, 20, width + 40, height + 40);
  host.grid.MoveWindow(0, 0, width, height);
}

// Runs `body` at 96 and at 144 DPI, naming the pictures <name>96 and <name>144.
template <class Body>
void AtBothDpis(const std::string& name, Body body) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();  // the helper reads the DPI once
    body(name + std::to_string(dpi), [dpi](int v) { return MulDiv(v, dpi, 96); });
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace processgridtest
