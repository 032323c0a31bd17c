// Fixtures of the sheet-metal grid tests: the language module of those grids, the editor services (unit
// texts "u<kind>", a material manager that knows the class "Steel"), a clean clipboard, menu script and
// message-box runner, helpers that read cells, put blocks on the clipboard and answer message boxes,
// and the comparison of a grid's picture with its checked-in reference at a given DPI.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CDPIHelper_c.h"
#include "base/CodePage.h"
#include "GridTestKit.h"
#include "grid/CGXGridCore.h"
#include "grid/mteGridBase.h"
#include "mteViewsTestSupport.h"
#include "ui/TestInput.h"
#include "ui/WindowSystem.h"
#include "ui/ctl/Clipboard.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"

namespace sheetmetalgrid {

using gridtestkit::AnswerMessage;
using gridtestkit::CellStyle;
using gridtestkit::Column;
using gridtestkit::PutCsv;
using gridtestkit::PutOnClipboard;
using gridtestkit::SteelOnlyManager;

inline HINSTANCE Texts() {
  static HINSTANCE module = gridtestkit::LoadTestTexts("mteSheetMetalGridsResU.mrvres");
  return module;
}

// A round mark of `size` pixels: filled for the checked radio, a ring for the other.
inline void AddRoundMark(mtetest::FakeResourceManager& manager, const CString& name, int size, bool filled) {
  manager.Add(name, size, size);
  auto* image = dynamic_cast<ResourceImageInterface*>(manager.GetResource(name).get());
  std::shared_ptr<Gdiplus::Bitmap> bitmap = image->GetImage();
  const double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x - c, y - c);
      if (d > c - 1.5 && d <= c + 0.5) bitmap->SetPixel(x, y, Gdiplus::Color(255, 60, 60, 60));
      else if (filled && d <= c - 3) bitmap->SetPixel(x, y, Gdiplus::Color(255, 0, 120, 215));
    }
}

inline std::shared_ptr<mtetest::FakeResourceManager> RadioImages() {
  auto manager = std::make_shared<mtetest::FakeResourceManager>();
  AddRoundMark(*manager, u"RadioBtnChecked", 13, true);
  AddRoundMark(*manager, u"RadioBtnUnChecked", 13, false);
  return manager;
}

struct GdiplusScope {
  GdiplusScope() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
  }
  ~GdiplusScope() { Gdiplus::GdiplusShutdown(token); }
  ULONG_PTR token = 0;
};

// Services, clipboard, menu script, message-box runner and fixed text measuring for one test.
struct Environment {
  Environment()
      : services({RadioImages(), std::make_shared<SteelOnlyManager>(), std::make_shared<mtetest::FakeUnitSystem>(),
                  Texts()}) {}
  gridtestkit::UiScope ui;
  GdiplusScope gdiplus;
  mtetest::ServicesScope services;
};

// The services alone, with real fonts and the radio pictures, for the grid pictures.
struct PictureServices {
  PictureServices()
      : services({RadioImages(), std::make_shared<SteelOnlyManager>(), std::make_shared<mtetest::FakeUnitSystem>(),
                  Texts()}) {}
  GdiplusScope gdiplus;
  mtetest::ServicesScope services;
};

// A list of what a test page heard, joined by blanks.
struct EventLog {
  std::vector<std::string> lines;
  void Add(const std::string& line) { lines.push_back(line); }
  template <class... Numbers>
  void Add(const std::string& name, Numbers... numbers) {
    std::string line = name + "(";
    bool first = true;
    ((line += (first ? "" : ",") + std::to_string(numbers), first = false), ...);
    lines.push_back(line + ")");
  }
  std::string Text() const {
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "" : " ") + line;
    return out;
  }
  void Clear() { lines.clear(); }
};

inline std::string Current(const CGXGridCore& grid) {
  ROWCOL row = 0, col = 0;
  if (!grid.GetCurrentCell(row, col)) return "none";
  return std::to_string(row) + "," + std::to_string(col);
}

// The menu states a scripted context menu saw: the grayed commands among those asked for.
inline std::string GrayedCommands(HMENU menu, std::initializer_list<UINT> commands) {
  std::string out;
  for (UINT id : commands)
    if ((::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0) out += (out.empty() ? "" : " ") + std::to_string(id);
  return out;
}

// The DPI for one picture; the DPI helper is made again so that it reads it.
struct DpiScope {
  explicit DpiScope(int dpi) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();
  }
  ~DpiScope() {
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
};

// Saves the window's picture and compares it with editor/tests/reference/<name>.png. A run with
// MRV_WRITE_REFERENCES=1 rewrites the reference (look at it before checking it in).
inline void ExpectPictureMatches(HWND window, const std::string& name) {
  gridtestkit::ExpectPictureMatches(window, name, "smgrid");
}

}  // namespace sheetmetalgrid
