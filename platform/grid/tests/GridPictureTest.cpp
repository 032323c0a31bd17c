// The grid as a picture: headers, grey static cells, a light blue row, a grey italic hint, a long text cut
// with an ellipsis, right-aligned numbers, a selected block and the current-cell frame, saved with
// SaveWindowImage at 96 and 144 DPI and compared with the reference pictures beside this test. A run with
// MRV_WRITE_REFERENCES=1 rewrites the references (look at them before checking them in).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "base/CodePage.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

namespace fs = std::filesystem;

namespace {

// Applied only against the stored references; two pictures drawn in the same run are compared with
// tolerance 0.
constexpr int kPictureTolerance = 24;  // per colour channel, for anti-aliasing that differs between font builds

// MRV_SOURCE_DIR wins when it is set. Otherwise the folder comes from __FILE__, which holds
// whatever path the compiler was given, so a relative one resolves only from the matching working
// directory.
fs::path GridReferenceFolder() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  return root ? fs::path(root) / "platform/grid/tests/reference" : fs::path(__FILE__).parent_path() / "reference";
}

// The DPI is shared state, so the scope must open before the grid is built and close after it is
// gone. It goes back to a fixed 96, not to the earlier value, so scopes do not nest.
class GridDpiScope {
 public:
  explicit GridDpiScope(int dpi) { mrv::ui::WindowSystem::SetDpi(dpi); }
  ~GridDpiScope() { mrv::ui::WindowSystem::SetDpi(96); }
};

// Declare it ahead of anything that uses GDI+: locals are destroyed in reverse order, and GDI+
// objects must be gone before GdiplusShutdown runs.
class GridGdiplusScope {
 public:
  GridGdiplusScope() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  ~GridGdiplusScope() { Gdiplus::GdiplusShutdown(token_); }

 private:
  ULONG_PTR token_ = 0;
};

// A materials table as a page fills it, laid out in 96-DPI pixels scaled to the current DPI.
void FillMaterials(CGXGridWnd& g) {
  const int dpi = mrv::ui::WindowSystem::Dpi();
  // At 144 DPI a width of 70 becomes 70 * 144 / 96 = 105; at 96 it stays 70.
  auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
  g.GetParam()->SetNumberedRowHeaders(FALSE);
  g.GetParam()->GetProperties()->SetColor(CGXProperties::GridLines, 0xC8C8C8);
  g.SetColCount(4);
  g.SetRowCount(4);
  const int widths[] = {120, 100, 70, 110};
  for (ROWCOL c = 1; c <= 4; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
  // Base style that the text cells copy before adding their own settings. Wrapping is off so that
  // a long text, such as the note in row 3, stays on one line and has to be cut.
  const CGXStyle ellipsis = CGXStyle().SetUserAttribute(GX_IDS_UA_ELLIPSISTYPE, 1).SetWrapText(FALSE);
  const char16_t* headers[] = {u"Material", u"Thickness (mm)", u"Cost", u"Notes"};
  for (ROWCOL c = 1; c <= 4; ++c)
    g.SetStyleRange(CGXRange(0, c), CGXStyle(ellipsis)
                                        .SetValue(headers[c - 1])
                                        .SetControl(GX_IDS_CTRL_HEADER)
                                        .SetInterior(0xF0EEEE)
                                        .SetFont(CGXFont().SetBold(TRUE)));
  // The automatic row numbers were switched off above, so column 0 gets its numbers as plain
  // values.
  for (ROWCOL r = 1; r <= 4; ++r) g.SetValueRange(CGXRange(r, 0), static_cast<int>(r));
  struct {
    const char16_t *name, *thickness, *cost, *notes;
  } rows[] = {
      {u"Steel S235", u"2.0000", u"1.2500", u"Standard sheet"},
      {u"Aluminium", u"1.5000", u"3.8000", u"Copied row"},
      {u"Brass", u"0.8000", u"6.1000", u"A note much longer than its column is wide"},
  };
  for (ROWCOL r = 1; r <= 3; ++r) {
    const auto& row = rows[r - 1];
    g.SetStyleRange(CGXRange(r, 1),
                    CGXStyle(ellipsis).SetValue(row.name).SetControl(GX_IDS_CTRL_STATIC).SetInterior(0xF0EEEE));
    for (ROWCOL c = 2; c <= 3; ++c)
      g.SetStyleRange(CGXRange(r, c),
                      CGXStyle(ellipsis).SetValue(c == 2 ? row.thickness : row.cost).SetHorizontalAlignment(DT_RIGHT));
    g.SetStyleRange(CGXRange(r, 4), CGXStyle(ellipsis).SetValue(row.notes));
  }
  // Comes after the per-cell styles so that the blue (a COLORREF, blue byte first) replaces the
  // grey that cell (2, 1) was given in the loop.
  g.SetStyleRange(CGXRange(2, 1, 2, 4), CGXStyle().SetInterior(0xFACE87));
  g.SetStyleRange(
      CGXRange(4, 1),
      CGXStyle(ellipsis).SetValue(u"Type a new material").SetTextColor(0x595959).SetFont(CGXFont().SetItalic(TRUE)));
  // The current cell is the top left corner of the block selected next, and that block crosses the
  // blue row, so one picture covers the frame, the selection and their overlap with a coloured
  // row.
  g.SetCurrentCell(1, 2);
  g.SelectRange(CGXRange(1, 2, 3, 3));
}

void CheckGridAgainstReference(const std::string& name) {
  GridGdiplusScope gdiplus;
  const int dpi = mrv::ui::WindowSystem::Dpi();
  gridtest::GridInDialog d(MulDiv(440, dpi, 96), MulDiv(100, dpi, 96));
  FillMaterials(d.grid);
  // The process id keeps test runs that go on at the same time from overwriting each other's
  // pictures.
  const fs::path actual = fs::temp_directory_path() / ("grid_" + std::to_string(getpid()) + "_" + name + ".png");
  const fs::path reference = GridReferenceFolder() / (name + ".png");
  ASSERT_TRUE(SaveWindowImage(d.grid.m_hWnd, mrv::Utf8ToUtf16(actual.string()).c_str()));
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  // The copy is made before the comparison, so a run that writes references compares the picture
  // with its own copy.
  if (write && std::string(write) == "1") {
    fs::create_directories(reference.parent_path());
    fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
  // Compare returns a text that is empty when the pictures match, so a mismatch prints its
  // description.
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, kPictureTolerance), "") << "picture kept at " << actual;
  if (!::testing::Test::HasFailure()) fs::remove(actual);
}

}  // namespace

TEST(CGXGridWnd, MaterialsTableMatchesItsReference) { CheckGridAgainstReference("MaterialsGrid96"); }

TEST(CGXGridWnd, MaterialsTableAt144DpiMatchesItsReference) {
  GridDpiScope dpi(144);
  CheckGridAgainstReference("MaterialsGrid144");
}

TEST(CGXGridWnd, ColoursAreDrawnAsStoredAndDirectDrawingGivesTheSamePicture) {
  GridGdiplusScope gdiplus;
  gridtest::GridInDialog d(440, 100);
  FillMaterials(d.grid);
  // Removes the block FillMaterials selected over rows 1 to 3, columns 2 to 3, leaving the stored
  // colours to be checked.
  d.grid.ClearSelection();
  const fs::path memory = fs::temp_directory_path() / ("grid_" + std::to_string(getpid()) + "_mem.png");
  const fs::path direct = fs::temp_directory_path() / ("grid_" + std::to_string(getpid()) + "_direct.png");
  ASSERT_TRUE(SaveWindowImage(d.grid.m_hWnd, mrv::Utf8ToUtf16(memory.string()).c_str()));
  {
    // GDI+ keeps the file open while the Bitmap lives; the enclosing block ends that before the
    // file is compared and removed.
    Gdiplus::Bitmap picture(mrv::Utf8ToUtf16(memory.string()).c_str());
    auto pixel = [&](ROWCOL row, ROWCOL col) {
      const CRect cell = d.grid.CalcRectFromRowCol(row, col);
      Gdiplus::Color c;
      picture.GetPixel(cell.right - 3, cell.top + 2, &c);  // a corner the text does not reach
      return c.ToCOLORREF();
    };
    // One sample for each source of colour: the row fill, a static cell's own interior, and a cell
    // with no interior set, which must come out white.
    EXPECT_EQ(pixel(2, 4), 0xFACE87u);
    EXPECT_EQ(pixel(1, 1), 0xF0EEEEu);
    EXPECT_EQ(pixel(3, 4), 0xFFFFFFu);
  }
  // Only the drawing technique changes between the two pictures, so they must agree exactly.
  d.grid.GetParam()->SetDrawingTechnique(gxDrawDirectToDC);
  ASSERT_TRUE(SaveWindowImage(d.grid.m_hWnd, mrv::Utf8ToUtf16(direct.string()).c_str()));
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(direct, memory, 0), "");
  fs::remove(memory);
  fs::remove(direct);
}

namespace {

// The grid's pixels as the screen shows them once the pending paints are done.
std::vector<uint32_t> ShownPixels(HWND hwnd) {
  ::RedrawWindow(::GetAncestor(hwnd, GA_ROOT), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  // The redraw above passes no RDW_INVALIDATE, so it carries out only paints already pending;
  // invalidating here would hide stale pixels.
  RECT client{};
  ::GetClientRect(hwnd, &client);
  HDC window = ::GetDC(hwnd);
  HDC memory = ::CreateCompatibleDC(window);
  // Made from the window's DC because a new memory DC holds a monochrome bitmap, and one
  // compatible with it would lose the colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(window, client.right, client.bottom);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, client.right, client.bottom, window, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  // One uint32_t per pixel relies on a 32-bit window bitmap.
  std::vector<uint32_t> pixels(static_cast<size_t>(client.right) * client.bottom);
  ::GetBitmapBits(bitmap, static_cast<LONG>(pixels.size() * sizeof(uint32_t)), pixels.data());
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(hwnd, window);
  return pixels;
}

}  // namespace

// Keys repaint only what they change and scroll the rows still shown by moving their pixels: after each
// sequence the screen must hold exactly what a full repaint draws.
TEST(CGXGridWnd, KeysLeaveThePictureAFullRepaintDraws) {
  using mrv::ui::TestInput;
  struct Case {
    const char* what;
    std::function<void()> keys;
  } cases[] = {
      {"down past the last row shown", [] { for (int i = 0; i < 30; ++i) TestInput::Key(VK_DOWN); }},
      {"down, then up past the top row shown",
       [] {
         // Thirty steps from row 1 stay within the 40 rows, even with one row hidden.
         for (int i = 0; i < 30; ++i) TestInput::Key(VK_DOWN);
         for (int i = 0; i < 14; ++i) TestInput::Key(VK_UP);
       }},
      {"typing and Enter down the column",
       [] {
         for (int i = 0; i < 20; ++i) {
           TestInput::TypeText(u"7.25");
           TestInput::Key(VK_RETURN);
         }
       }},
      {"pages and a row at a time over a tall and a hidden row",
       [] {
         TestInput::Key(VK_NEXT);
         TestInput::Key(VK_NEXT);
         for (int i = 0; i < 5; ++i) TestInput::Key(VK_DOWN);
         // One page back after two forward also scrolls upwards, yet must leave the grid scrolled
         // for the top row check below.
         TestInput::Key(VK_PRIOR);
       }},
      {"a selection extended down with Shift", [] { for (int i = 0; i < 15; ++i) TestInput::KeyWith(VK_SHIFT, VK_DOWN); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gridtest::GridInDialog d(300, 150);
    CGXGridWnd& g = d.grid;
    g.SetColCount(4);
    g.SetRowCount(40);
    // Each cell gets a different number, for example 123 in row 12, column 3, so a row left at the
    // wrong place shows up.
    for (ROWCOL r = 1; r <= 40; ++r)
      for (ROWCOL col = 1; col <= 4; ++col)
        g.SetValueRange(CGXRange(r, col), CString::FromUtf8(std::to_string(r * 10 + col)));
    g.SetStyleRange(CGXRange(6, 1, 6, 4), CGXStyle().SetInterior(0xFACE87));
    g.SetRowHeight(9, 9, 33);
    g.HideRows(12, 12);
    g.SetCurrentCell(1, 2);
    // The key sequences name no window, so the grid needs the focus to receive them.
    g.SetFocus();
    const HWND dialog = ::GetAncestor(g.m_hWnd, GA_ROOT);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    c.keys();
    // Must be read before the full repaint below, which would overwrite any pixels the keys left
    // wrong.
    const std::vector<uint32_t> shown = ShownPixels(g.m_hWnd);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Proves that the keys really scrolled; without that the comparison would not test moved
    // pixels.
    EXPECT_GT(g.GetTopRow(), 1u);
    // Compared inside EXPECT_TRUE so that a failure does not print the pixel vectors.
    EXPECT_TRUE(shown == ShownPixels(g.m_hWnd));
  }
}
