// SaveWindowImage: a dialog-like window with an owner-drawn button, a group box, a tree and its own text in
// two fonts, saved as PNG and compared with the reference picture beside this test (96 and 144 DPI). A run
// with MRV_WRITE_REFERENCES=1 rewrites the references.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "../Recorder.h"
#include "base/CodePage.h"
#include "ui/WindowSystem.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/TreeViewControl.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

namespace fs = std::filesystem;
using uitest::Recorder;

namespace {

constexpr int kTolerance = 24;  // per colour channel, for anti-aliasing that differs between font builds

// MRV_SOURCE_DIR wins when set. Otherwise the folder is found from __FILE__, the path the compiler
// was given, which leads back to the sources only while that path still holds on the machine
// running the test.
fs::path ReferenceFolder() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  return root ? fs::path(root) / "platform/ui/tests/draw/reference" : fs::path(__FILE__).parent_path() / "reference";
}

// The process id keeps test runs at the same time from overwriting each other's pictures. Within
// one process only the name tells files apart, so each test needs its own.
fs::path TempPng(const std::string& name) {
  return fs::temp_directory_path() / ("paint_" + std::to_string(getpid()) + "_" + name + ".png");
}

std::u16string Wide(const fs::path& p) { return mrv::Utf8ToUtf16(p.string()); }

// SampleDialog reads the DPI once, in its constructor, so a DpiScope has to be declared before the
// dialog. The destructor sets 96 rather than the earlier value, so nested scopes would not unwind
// to the outer one's DPI.
class DpiScope {
 public:
  explicit DpiScope(int dpi) { mrv::ui::WindowSystem::SetDpi(dpi); }
  ~DpiScope() { mrv::ui::WindowSystem::SetDpi(96); }
};

// GDI+ must be running before a Gdiplus object is made and until the last one is gone. The tests
// declare this scope first, so it is destroyed last.
class GdiplusScope {
 public:
  GdiplusScope() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  ~GdiplusScope() { Gdiplus::GdiplusShutdown(token_); }

 private:
  ULONG_PTR token_ = 0;
};

// The dialog under test, laid out in 96-DPI pixels scaled to the current DPI.
class SampleDialog {
 public:
  SampleDialog() {
    // The static local registers the window class once per process. Registering the same class
    // name again would fail, and several tests build this dialog.
    static const bool registered = [] {
      Recorder::RegisterClasses();
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &Recorder::Proc;
      // A system colour index plus one, cast to a brush, is the Win32 way to name a system colour
      // as class background. The pixel test reads the same COLOR_BTNFACE back.
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
      wc.lpszClassName = u"PaintImageDialog";
      return RegisterClassExW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    const int dpi = mrv::ui::WindowSystem::Dpi();
    // MulDiv rounds to nearest: at 144 DPI, s(10) is 15 and s(360) is 540; at 96 DPI values pass
    // through unchanged.
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    // A negative height asks for the character height rather than the cell height. A point is 1/72
    // inch, so 9 points give 12 pixels at 96 DPI and 18 at 144.
    regular_ = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                           CLEARTYPE_QUALITY, 0, u"Segoe UI");
    heading_ = CreateFontW(-MulDiv(14, dpi, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                           CLEARTYPE_QUALITY, 0, u"Segoe UI");
    // Created without WS_VISIBLE, so that the fonts, children and tree items are in place before
    // ShowWindow at the end. The size is that of the whole window, caption included, not of the
    // client area.
    hwnd = CreateWindowExW(0, u"PaintImageDialog", u"Estimate", WS_POPUP | WS_CAPTION | WS_SYSMENU, s(40), s(40),
                           s(360), s(260), nullptr, nullptr, nullptr, nullptr);
    // The dialog draws its own heading and note in two fonts; the owner-drawn button's face is its too.
    Recorder::SetHandler(hwnd, [this, s](HWND h, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
      // The handler outlives the constructor, so it holds s by copy and the dialog by its this
      // pointer; the object must therefore stay where it was built. BeginPaint also validates the
      // update region, without which WM_PAINT would keep coming.
      if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, heading_);
        TextOutW(dc, s(10), s(8), u"Part estimate", 13);
        SelectObject(dc, regular_);
        RECT note{s(220), s(54), s(340), s(140)};
        DrawTextW(dc, u"Costs include setup and material.", -1, &note, DT_WORDBREAK);
        SelectObject(dc, old);
        EndPaint(h, &ps);
        return 0;
      }
      if (msg != WM_DRAWITEM) return std::nullopt;
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      // The pixel test expects exactly this colour in the middle of the button, so a change here
      // has to be made there too.
      HBRUSH face = CreateSolidBrush(RGB(30, 120, 200));
      FillRect(dis->hDC, &dis->rcItem, face);
      DeleteObject(face);
      SetBkMode(dis->hDC, TRANSPARENT);
      SetTextColor(dis->hDC, RGB(255, 255, 255));
      // The device context belongs to the sender of WM_DRAWITEM and the font to this dialog, so
      // the old font goes back in before returning.
      HGDIOBJ old = SelectObject(dis->hDC, regular_);
      RECT r = dis->rcItem;
      DrawTextW(dis->hDC, u"Calculate", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(dis->hDC, old);
      return TRUE;
    });
    // The group box is only a frame. The tree is its sibling, not its child, and is placed inside
    // by coordinates: it spans 20 to 200 across and 66 to 202 down, within the box's 10 to 210 and
    // 44 to 214.
    Child(u"Button", u"Options", BS_GROUPBOX, s(10), s(44), s(200), s(170), regular_);
    tree_ = Child(WC_TREEVIEWW, u"", TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER, s(20), s(66), s(180),
                  s(136), regular_);
    // Insert sends to tree_, so the tree must exist by now. The expand request follows the two
    // children because an item without children has nothing to expand.
    HTREEITEM parts = Insert(TVI_ROOT, u"Parts");
    Insert(parts, u"Bracket");
    Insert(parts, u"Housing");
    Insert(TVI_ROOT, u"Materials");
    SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parts));
    Child(u"Button", u"", BS_OWNERDRAW, s(230), s(180), s(100), s(26), regular_);
    ShowWindow(hwnd, SW_SHOW);
  }
  ~SampleDialog() {
    // The window goes first: WM_SETFONT hands over no ownership, and the controls refer to these
    // fonts until they are destroyed.
    DestroyWindow(hwnd);
    DeleteObject(regular_);
    DeleteObject(heading_);
  }

  HWND hwnd;

 private:
  // For a child window the menu argument carries the control id; the first child gets 101. The
  // check is an EXPECT because ASSERT returns without a value, which this function cannot do.
  HWND Child(const char16_t* cls, const char16_t* text, DWORD style, int x, int y, int cx, int cy, HFONT font) {
    HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, hwnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(++ids_)), nullptr, nullptr);
    EXPECT_NE(c, nullptr) << mrv::Utf16ToUtf8(cls);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
  }
  HTREEITEM Insert(HTREEITEM parent, const char16_t* text) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    // TVI_LAST keeps siblings in the order of the calls, so the picture shows Bracket above
    // Housing.
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPWSTR>(text);
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  }

  HFONT regular_, heading_;
  HWND tree_ = nullptr;
  int ids_ = 100;
};

void CheckAgainstReference(const std::string& name) {
  GdiplusScope gdiplus;
  SampleDialog dialog;
  const fs::path actual = TempPng(name), reference = ReferenceFolder() / (name + ".png");
  ASSERT_TRUE(SaveWindowImage(dialog.hwnd, Wide(actual).c_str()));
  // Legible on its face before it is compared or written; the owner-drawn button is an accent-blue block
  // with white text on purpose.
  RECT client{};
  // The call also fills in client, which the legibility check needs beside the items.
  std::vector<mrv::ui::LegibilityItem> items = mrv::ui::ImageCompare::ItemsOf(dialog.hwnd, &client);
  for (mrv::ui::LegibilityItem& item : items)
    if (item.name == "Button") item.flatMeant = true;  // the one button without a window text
  // Being an ASSERT ahead of the copy below, this keeps an illegible picture from ever becoming
  // the reference.
  ASSERT_EQ(mrv::ui::ImageCompare::CheckLegibility(actual, client, items), "") << "picture kept at " << actual;
  // Only the exact value 1 rewrites. The comparison still runs afterwards, then against the copy
  // just made.
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  if (write && std::string(write) == "1") {
    fs::create_directories(reference.parent_path());
    fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, kTolerance), "") << "picture kept at " << actual;
  // The picture is deleted only if nothing in the test has failed, since the failure messages
  // point to it.
  if (!::testing::Test::HasFailure()) fs::remove(actual);
}

}  // namespace

TEST(SaveWindowImage, DialogMatchesItsReference) { CheckAgainstReference("SampleDialog96"); }

TEST(SaveWindowImage, DialogAt144DpiMatchesItsReference) {
  DpiScope dpi(144);
  CheckAgainstReference("SampleDialog144");
}

TEST(SaveWindowImage, PicturesTheWindowAndItsChildrenAndRefusesWhatItCannotSave) {
  GdiplusScope gdiplus;
  SampleDialog dialog;
  const fs::path png = TempPng("plain");
  ASSERT_TRUE(SaveWindowImage(dialog.hwnd, Wide(png).c_str()));
  {
    // The inner block ends the bitmap's life before the file is removed; GDI+ keeps a file open as
    // long as the Bitmap loaded from it exists.
    Gdiplus::Bitmap b(Wide(png).c_str());
    RECT wr{};
    // The picture covers the whole window with its caption and borders, so its size is compared
    // with the window rectangle and not the client rectangle.
    GetWindowRect(dialog.hwnd, &wr);
    ASSERT_EQ(b.GetWidth(), UINT(wr.right - wr.left));
    ASSERT_EQ(b.GetHeight(), UINT(wr.bottom - wr.top));
    // The owner-drawn face (at 230 + 50, 180 + 13 of the client) and the dialog background.
    POINT face{280, 193}, back{350, 100};
    // Client points become picture points by way of the screen: ClientToScreen adds the client
    // origin, and subtracting the window's corner leaves the offset within the picture.
    for (POINT* p : {&face, &back}) {
      ClientToScreen(dialog.hwnd, p);
      p->x -= wr.left;
      p->y -= wr.top;
    }
    Gdiplus::Color c;
    b.GetPixel(face.x, face.y, &c);
    EXPECT_EQ(c.ToCOLORREF(), RGB(30, 120, 200));
    b.GetPixel(back.x, back.y, &c);
    EXPECT_EQ(c.ToCOLORREF(), GetSysColor(COLOR_BTNFACE));
  }
  fs::remove(png);

  EXPECT_FALSE(SaveWindowImage(dialog.hwnd, Wide(fs::temp_directory_path() / "no-such-folder/x.png").c_str()));
  EXPECT_FALSE(SaveWindowImage(dialog.hwnd, nullptr));
  // The file was removed above, so its absence after the refused call shows that a hidden window
  // leaves no picture behind.
  ShowWindow(dialog.hwnd, SW_HIDE);
  EXPECT_FALSE(SaveWindowImage(dialog.hwnd, Wide(png).c_str()));
  EXPECT_FALSE(fs::exists(png));
  EXPECT_FALSE(SaveWindowImage(reinterpret_cast<HWND>(0x7fff1234), Wide(png).c_str()));
}
