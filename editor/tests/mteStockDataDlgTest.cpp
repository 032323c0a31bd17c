// The stock data panel in its three kinds: which grid it attaches, its height and caption, the layout of
// WM_SIZE, its two commands, and its pictures at 96 and 144 DPI (a run with MRV_WRITE_REFERENCES=1
// rewrites the references; look at them before checking them in).
#include <gtest/gtest.h>

#include "GridTestKit.h"
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "CDPIHelper_c.h"
#include "MaterialGridFixture.h"
#include "base/CodePage.h"
#include "materials/mteStockDataDlg.h"
#include "ui/WindowSystem.h"
#include "ui/draw/CFont.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteStockDataDlgTestFile {

namespace fs = std::filesystem;
using namespace Weldment;
using namespace materialgrid;

namespace {

// A stock data panel of one kind inside its own top-level window, with the grid attached and laid
// out. The window is declared before the panel because the panel takes its address and must be
// destroyed first.
struct Panel {
  explicit Panel(int kind, int width = 400) : dlg(&top.window, Texts(), Texts(), nullptr, kind) {
    top.window.MoveWindow(10, 10, width + 40, 300);
    // Only recorded here, since a constructor cannot use ASSERT; KindTable checks it.
    created = dlg.CreatePanel(&top.window);
    dlg.AttachGrid();
    dlg.ShowWindow(SW_SHOW);
    CRect client;
    dlg.GetClientRect(&client);
    // The grid is attached after the panel has its size, so the size message is sent by hand to
    // lay the grid out too.
    dlg.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
  }
  ~Panel() {
    if (dlg.m_hWnd) dlg.DestroyWindow();
  }
  mtetest::TopWindow top;
  mteStockDataDlg dlg;
  bool created = false;
};

// Kind 12 (the casting wall thickness) has no unit symbol, as in the bridge's unit system.
class Units : public mtetest::FakeUnitSystem {
 public:
  CString GetUnitSymbol(int32_t kind) const override {
    return kind == 12 ? CString() : mtetest::FakeUnitSystem::GetUnitSymbol(kind);
  }
};

// Round radio marks of 13 pixels: filled for the checked image, a ring for the other.
std::shared_ptr<mtetest::FakeResourceManager> RadioImages() {
  auto manager = std::make_shared<mtetest::FakeResourceManager>();
  // Both images get the ring; only the checked one also gets the dot.
  for (bool filled : {true, false}) {
    const CString name = filled ? u"RadioBtnChecked" : u"RadioBtnUnChecked";
    manager->Add(name, 13, 13);
    auto* image = dynamic_cast<ResourceImageInterface*>(manager->GetResource(name).get());
    std::shared_ptr<Gdiplus::Bitmap> bitmap = image->GetImage();
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) {
        // Pixel 6 is the middle of 0 to 12. Going up from it, (6, 3) is at distance 3 and belongs
        // to the dot, (6, 2) at 4 stays untouched as the gap, and (6, 1) at 5 lies in the ring.
        // The corner (0, 0) at about 8.5 stays untouched.
        const double d = std::hypot(x - 6.0, y - 6.0);
        if (d > 4.5 && d <= 6.5)
          bitmap->SetPixel(x, y, Gdiplus::Color(255, 60, 60, 60));
        else if (filled && d <= 3)
          bitmap->SetPixel(x, y, Gdiplus::Color(255, 0, 120, 215));
      }
  }
  return manager;
}

struct DpiScope {
  // The new DPI is set before the scaling helper is dropped, so the helper made next reads the new
  // value and not the old one.
  explicit DpiScope(int dpi) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();
  }
  ~DpiScope() {
    // Goes back to 96 and not to the value found before, so one scope must not be nested inside
    // another of a different DPI.
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
};

}  // namespace

TEST(mteStockDataDlg, KindTable) {
  const struct {
    int kind;
    UINT control;
    int height;
    const char* caption;
  } cases[] = {{0, 4163, 120, "Stock data"}, {1, 4162, 90, "Stock data"}, {2, 4161, 90, "3D printing"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Environment env;
    Panel p(c.kind);
    ASSERT_TRUE(p.created);
    // The order must follow the kind numbers, because the array is indexed with them: 0 plastic, 1
    // casting, 2 3D printing.
    mteStockDataGrid* grids[] = {&p.dlg.GetPlasticGrid(), &p.dlg.GetCastingGrid(), &p.dlg.GetThreeDPrintingGrid()};
    // Exactly one grid may have a window, the one of the panel's own kind; for kind 1 the plastic
    // and 3D printing grids must stay without a handle.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(grids[k]->m_hWnd != nullptr, k == c.kind) << "grid of kind " << k;
    EXPECT_EQ(grids[c.kind]->GetDlgCtrlID(), static_cast<int>(c.control));
    EXPECT_TRUE(grids[c.kind]->GetStyle() & WS_CLIPCHILDREN);
    CRect client;
    p.dlg.GetClientRect(&client);
    EXPECT_EQ(client.Height(), c.height);
    CString caption;
    p.dlg.GetDlgItem(mteStockDataDlg::kCaptionId)->GetWindowText(caption);
    EXPECT_EQ(caption.ToUtf8(), c.caption);
    LOGFONTW font{};
    // Stops here if no font is set, because the next line dereferences it.
    ASSERT_NE(p.dlg.GetDlgItem(mteStockDataDlg::kCaptionId)->GetFont(), nullptr);
    p.dlg.GetDlgItem(mteStockDataDlg::kCaptionId)->GetFont()->GetLogFont(&font);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
  }
  Environment env;
  Panel other(3);
  EXPECT_EQ(other.dlg.GetKindGrid(), nullptr) << "another kind attaches nothing";
}

TEST(mteStockDataDlg, SizeLaysOutCaptionAndGrid) {
  Environment env;
  Panel p(0);
  p.dlg.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 120));
  CRect grid;
  p.dlg.GetPlasticGrid().GetWindowRect(&grid);
  // The grid's rectangle is in screen coordinates until this call, while the expected margins are
  // measured from the panel's client corner.
  p.dlg.ScreenToClient(&grid);
  CRect client;
  p.dlg.GetClientRect(&client);
  EXPECT_EQ(grid.left, 3);
  EXPECT_EQ(grid.top, 23);
  EXPECT_EQ(grid.Width(), client.Width() - 6);
  // Whole-number arithmetic, so the order of the operations matters: a client height of 120 gives
  // 111 * 2 / 3 = 74, plus 6 is 80. The expected size is taken from the real client rectangle and
  // not from the numbers in the message.
  EXPECT_EQ(grid.Height(), (client.Height() - 9) * 2 / 3 + 6);
  CRect caption;
  p.dlg.GetDlgItem(mteStockDataDlg::kCaptionId)->GetWindowRect(&caption);
  p.dlg.ScreenToClient(&caption);
  EXPECT_EQ(caption.TopLeft(), CPoint(5, 5));
}

TEST(mteStockDataDlg, CommandsRaiseTheirEvents) {
  Environment env;
  Panel p(1);
  struct Counter {
    int first = 0, second = 0;
    void First() { ++first; }
    void Second() { ++second; }
  } counter;
  p.dlg.FirstCommand += std::make_pair(&counter, &Counter::First);
  p.dlg.SecondCommand += std::make_pair(&counter, &Counter::Second);
  p.dlg.SendMessage(WM_COMMAND, mteStockDataDlg::kFirstCommand, 0);
  p.dlg.SendMessage(WM_COMMAND, mteStockDataDlg::kSecondCommand, 0);
  // The second command is sent twice and the first once, so swapped events show up in the counts
  // as well as missing ones.
  p.dlg.SendMessage(WM_COMMAND, mteStockDataDlg::kSecondCommand, 0);
  EXPECT_EQ(counter.first, 1);
  EXPECT_EQ(counter.second, 2);
}

TEST(mteStockDataDlg, PicturesMatchTheirReferences) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // Must come before RadioImages, which creates GDI+ bitmaps. The services that hold them end with
  // each pass of the loop, before the shutdown at the end.
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  const char* names[] = {"StockDataPlastic", "StockDataCasting", "StockDataThreeDPrinting"};
  for (int dpi : {96, 144}) {
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(names[kind]);
      // Set before the services and the panel are made, so that both are built at this scale.
      DpiScope scope(dpi);
      mtetest::ServicesScope services({RadioImages(), nullptr, std::make_shared<Units>(), Texts()});
      // The width is scaled here by hand: 460 stays 460 at 96 DPI and becomes 690 at 144.
      Panel p(kind, MulDiv(460, dpi, 96));
      if (kind == 0) {
        p.dlg.GetPlasticGrid().SetRow(1, u"Single cavity", 1200, 2.5, 1.8);
        p.dlg.GetPlasticGrid().SetRow(2, u"Two plate", 2400, 3, 2.2);
      } else if (kind == 1) {
        p.dlg.GetCastingGrid().SetRow(1, 950, 4.5, 6);
      } else {
        p.dlg.GetThreeDPrintingGrid().SetRow(1, 0.12, 20, 1.2);
      }
      CRect client;
      p.dlg.GetClientRect(&client);
      // The layout is run again now that the rows are filled, before the picture is taken.
      p.dlg.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
      const std::string name = std::string(names[kind]) + std::to_string(dpi);
      const char* root = std::getenv("MRV_SOURCE_DIR");
      const fs::path folder =
          root ? fs::path(root) / "editor/tests/reference" : fs::path(__FILE__).parent_path() / "reference";
      // The process id keeps test runs at the same time from writing over each other's pictures.
      const fs::path actual =
          fs::temp_directory_path() / ("stockdata_" + std::to_string(getpid()) + "_" + name + ".png");
      const fs::path reference = folder / (name + ".png");
      ASSERT_TRUE(SaveWindowImage(p.dlg.m_hWnd, mrv::Utf8ToUtf16(actual.string()).c_str()));
      gridtestkit::ExpectLegible(p.dlg.m_hWnd, actual);
      const char* write = std::getenv("MRV_WRITE_REFERENCES");
      // The copy comes before the comparison, so a run that writes references compares each
      // picture with its own copy and cannot show a difference.
      if (write && std::string(write) == "1") fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
      ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
      EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, 24), "") << "picture kept at " << actual;
      // HasFailure covers the whole test so far, so after one failed picture the later ones are
      // kept as well, even if they match.
      if (!::testing::Test::HasFailure()) fs::remove(actual);
    }
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace mteStockDataDlgTestFile
