// What the grid fixtures share: a language module of the test data, a material manager that knows only
// "Steel", the per-test reset of clipboard, message-box runner, menu script and text measuring, the cell
// readers, clipboard and message-box helpers, and the comparison of a window's picture with its reference.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "grid/CGXComboBoxWnd.h"
#include "grid/CGXEditControl.h"
#include "grid/CGXGridCore.h"
#include "grid/CGXGridWnd.h"
#include "grid/mteGridBase.h"
#include "mteViewsTestSupport.h"
#include "ui/TestInput.h"
#include "ui/ctl/Clipboard.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"
#include "ui/draw/TextMeasure.h"
#include "ui/WindowSystem.h"
#include "mvuTextHelpers.h"
#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"

namespace gridtestkit {

// A language module of the test data folder (MRV_TEST_DATA), loaded once per file name by the caller's
// own static.
inline HINSTANCE LoadTestTexts(const char* file) {
  const char* dir = std::getenv("MRV_TEST_DATA");
  CString error;
  HINSTANCE h = mrv::res::LoadResourceModule(CString::FromUtf8(std::string(dir ? dir : ".") + "/" + file), &error);
  EXPECT_NE(h, nullptr) << error.ToUtf8();
  return h;
}

// A material manager whose only class is "Steel".
class SteelOnlyManager : public mtetest::FakeMaterialManager {
 public:
  Weldment::MaterialClassInterface* FindClass(const CString& name) override {
    return name == CString(u"Steel") ? Steel() : nullptr;
  }
  // Only carried as item data, never used.
  static Weldment::MaterialClassInterface* Steel() {
    static char entry;
    return reinterpret_cast<Weldment::MaterialClassInterface*>(&entry);
  }
};

// Clipboard, message-box runner, menu script and fixed text measuring for one test; at its end every
// scripted answer must have been used.
struct UiScope {
  UiScope() {
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::PopupMenuScript::Reset();
    mrv::ui::ClipboardState::Reset();
    mrv::ui::ClipboardState::SetHeldByOtherProgram(false);
  }
  ~UiScope() {
    EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
    EXPECT_EQ(mrv::ui::PopupMenuScript::Pending(), 0u);
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::PopupMenuScript::Reset();
    mrv::ui::ClipboardState::Reset();
    mrv::ui::TextMeasure::SetRealFonts();
  }
  UiScope(const UiScope&) = delete;
  UiScope& operator=(const UiScope&) = delete;
};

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

// CSV text on the clipboard under the grid's registered format.
inline void PutCsv(Weldment::mteGridBase& grid, const std::string& csv) {
  PutOnClipboard(grid.GetClipboard().GetFormatId(Weldment::mteClipboardFormatCSV), csv);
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

// Saves the window's picture (a temporary file named with `prefix`) and compares it with
// editor/tests/reference/<name>.png. A run with MRV_WRITE_REFERENCES=1 rewrites the reference (look at it
// before checking it in).
// What a picture of `window` must show legibly: every control window in it (its text, when it has one)
// and, in every grid in it, each cell that shows a text (the kit's edit, static and header cells, combo
// cells) and lies wholly inside the grid's cell area. A cell's text must stand out from its background and
// be at least `minTextHeight` pixels high. Picture pixels: the window's top-left corner is 0, 0.
inline std::vector<mrv::ui::LegibilityItem> LegibilityItemsOf(HWND window, RECT* inside) {
  std::vector<mrv::ui::LegibilityItem> items = mrv::ui::ImageCompare::ItemsOf(window, inside);
  RECT frame{};
  ::GetWindowRect(window, &frame);
  std::vector<HWND> windows{window};
  for (size_t i = 0; i < windows.size(); ++i)
    for (HWND child = ::GetWindow(windows[i], GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (::IsWindowVisible(child)) windows.push_back(child);
  const int minTextHeight = ::MulDiv(5, mrv::ui::WindowSystem::Dpi(), 96);
  for (HWND hwnd : windows) {
    auto* grid = dynamic_cast<CGXGridWnd*>(CWnd::FromHandlePermanent(hwnd));
    if (!grid) continue;
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    const CRect area = grid->GetGridRect();
    for (ROWCOL row = 0; row <= grid->GetRowCount(); ++row) {
      for (ROWCOL col = 0; col <= grid->GetColCount(); ++col) {
        CRect cell = grid->CalcRectFromRowCol(row, col);
        CRect shown;
        if (cell.IsRectEmpty() || !shown.IntersectRect(cell, area) || !::EqualRect(&shown, &cell)) continue;
        if (mvuTrimmed(grid->GetValueRowCol(row, col)).IsEmpty()) continue;
        CGXControl* control = grid->GetControl(row, col);
        const bool text = row == 0 || col == 0 || !control || dynamic_cast<CGXEditControl*>(control) ||
                          dynamic_cast<CGXComboBoxWnd*>(control) || dynamic_cast<CGXStatic*>(control);
        if (!text) continue;
        mrv::ui::LegibilityItem item;
        item.name = "cell " + std::to_string(row) + "," + std::to_string(col) + " '" +
                    grid->GetValueRowCol(row, col).ToUtf8() + "'";
        RECT inner{cell.left + 1, cell.top + 1, cell.right - 2, cell.bottom - 2};
        ::OffsetRect(&inner, origin.x - frame.left, origin.y - frame.top);
        item.texts.push_back(inner);
        item.minTextHeight = minTextHeight;
        items.push_back(item);
      }
    }
  }
  return items;
}

// The legibility check of a picture saved of `window` (controls and grid cells as LegibilityItemsOf says).
inline void ExpectLegible(HWND window, const std::filesystem::path& picture) {
  RECT inside{};
  const std::vector<mrv::ui::LegibilityItem> items = LegibilityItemsOf(window, &inside);
  EXPECT_EQ(mrv::ui::ImageCompare::CheckLegibility(picture, inside, items), "") << "picture kept at " << picture;
}

inline void ExpectPictureMatches(HWND window, const std::string& name, const std::string& prefix) {
  namespace fs = std::filesystem;
  constexpr int kTolerance = 24;  // per colour channel, for anti-aliasing that differs between font builds
  const char* root = std::getenv("MRV_SOURCE_DIR");
  const fs::path folder =
      root ? fs::path(root) / "editor/tests/reference" : fs::path(__FILE__).parent_path() / "reference";
  const fs::path actual = fs::temp_directory_path() / (prefix + "_" + std::to_string(getpid()) + "_" + name + ".png");
  const fs::path reference = folder / (name + ".png");
  ASSERT_TRUE(SaveWindowImage(window, mrv::Utf8ToUtf16(actual.string()).c_str()));
  ExpectLegible(window, actual);
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  if (write && std::string(write) == "1") {
    fs::create_directories(folder);
    fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, kTolerance), "") << "picture kept at " << actual;
  if (!::testing::Test::HasFailure()) fs::remove(actual);
}

}  // namespace gridtestkit
