// The owner-drawn task list: the icons each kind gets in the two list modes, Ctrl+A, and the drawn rows
// (icon, text 3 pixels in without one, the selection's blue, the colours of excluded and unset items).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>
#include <map>
#include <memory>
#include <unistd.h>

#include "PaneTestSupport.h"
#include "ResourceManagerInterface.h"
#include "boxes/TaskListBox.h"
#include "base/CodePage.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/Paint.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace task_list_box_test {

using panetest::PaneEnvironment;
using Weldment::TaskListBox;

namespace {

namespace fs = std::filesystem;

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

// A solid 16 x 16 tile per image name, green so that it differs from every text colour.
class TileImage : public ResourceInterface, public ResourceImageInterface {
 public:
  explicit TileImage(const CString& name) : m_name(name) {
    m_image = std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB);
    Gdiplus::Graphics g(m_image.get());
    g.Clear(Gdiplus::Color(255, 0, 160, 0));
  }
  CString GetName() const override { return m_name; }
  void Load() override {}
  std::shared_ptr<Gdiplus::Bitmap> GetImage() override { return m_image; }

 private:
  CString m_name;
  std::shared_ptr<Gdiplus::Bitmap> m_image;
};

class TileResources : public ResourceManagerInterface {
 public:
  TileResources() {
    for (const char16_t* name : {u"SheetmetalCostingPP", u"MachinedCostingPP", u"WeldmentCostingPP", u"PartCustomOperation",
                                 u"ExcludedItemTaskList", u"NoMaterialItemTaskList", u"PartshelfPart"})
      m_images[name] = std::make_shared<TileImage>(name);
  }
  std::shared_ptr<ResourceInterface> GetResource(const CString& name) const override {
    const auto it = m_images.find(name);
    return it == m_images.end() ? nullptr : it->second;
  }
  int32_t GetLoadPolicy() const override { return 0; }

 private:
  std::map<CString, std::shared_ptr<TileImage>> m_images;
};

// A window of the class layer that reflects its children's drawing to them, as the boxes do.
class ListHost {
 public:
  explicit ListHost(CWnd& parent) {
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &::DefWindowProcW;
      wc.lpszClassName = u"TaskListTestHost";
      return ::RegisterClassW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    host.CreateEx(0, u"TaskListTestHost", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &parent, 0);
  }
  ~ListHost() { host.DestroyWindow(); }
  CWnd host;
};

// A plain list window of the host, taken over by the task list as a box's template list is.
void MakeList(TaskListBox& list, CWnd& parent, int height = 200) {
  HWND hwnd = ::CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_EXTENDEDSEL, 0, 0, 200,
                                height, parent.GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(3181)),
                                nullptr, nullptr);
  ASSERT_TRUE(list.SubclassWindow(hwnd));
}

struct Counter {
  int count = 0;
  void Count() { ++count; }
};

}  // namespace

TEST(TaskListBox, KindsSixToTenHaveIconsOnlyInComponentLists) {
  PaneEnvironment env;
  env.bridge.resources = std::make_shared<TileResources>();
  Weldment::SetPaneServices(&env.bridge);
  const TaskListBox bodies(1), components(TaskListBox::kComponentMode);
  for (int kind = 0; kind <= 10; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(bodies.HasIcon(kind), kind <= 5);
    EXPECT_TRUE(components.HasIcon(kind));
  }
  env.bridge.resources.reset();
  Weldment::SetPaneServices(&env.bridge);
  const TaskListBox bare(TaskListBox::kComponentMode);
  for (int kind = 0; kind <= 10; ++kind) EXPECT_FALSE(bare.HasIcon(kind)) << "no resource manager, no icons";
}

TEST(TaskListBox, CtrlASelectsEveryRowAndRaisesTheEventOnce) {
  PaneEnvironment env;
  TaskListBox list;
  MakeList(list, env.parent);
  for (const char16_t* name : {u"Plate", u"Rib", u"Tube"}) list.AddItem(name, Weldment::TaskListMachined);
  Counter counter;
  list.SelectionChanged += std::make_pair(&counter, &Counter::Count);
  ::SetFocus(list.m_hWnd);
  mrv::ui::TestInput::KeyWith(VK_CONTROL, 'A');
  EXPECT_EQ(list.GetSelCount(), 3);
  EXPECT_EQ(counter.count, 1);
  mrv::ui::TestInput::Key('A');
  EXPECT_EQ(counter.count, 1) << "A alone is the list's own search key";
  list.SelectionChanged -= std::make_pair(&counter, &Counter::Count);
  list.DestroyWindow();
}

TEST(TaskListBox, FindTextIgnoresCaseAndTheExtentAddsFiveAverageCharacters) {
  PaneEnvironment env;  // fixed-advance text: 7 pixels a character
  TaskListBox list;
  MakeList(list, env.parent);
  list.AddItem(u"Bracket [Default]", 6);
  list.AddItem(u"Shaft", 6);
  EXPECT_EQ(list.FindText(u"bracket [default]"), 0);
  EXPECT_EQ(list.FindText(u"SHAFT"), 1);
  EXPECT_EQ(list.FindText(u"Cover"), -1);
  list.UpdateHorizontalExtent();
  EXPECT_EQ(list.GetHorizontalExtent(), (17 + 5) * 7);
  list.DestroyWindow();
}

// A refill in place ends with exactly the rows asked for (the control's texts and kinds, the searches and
// the extent agree), and a row whose text stays keeps its selection.
TEST(TaskListBox, SetItemsEndsWithTheRowsAskedForAndKeptRowsKeepTheirSelection) {
  struct Case {
    const char* what;
    std::vector<const char16_t*> before;
    std::vector<const char16_t*> after;
  };
  const Case cases[] = {
      {"kinds only", {u"A", u"B", u"C"}, {u"A", u"B", u"C"}},
      {"rows moved out and in, order kept", {u"A", u"B", u"C", u"D", u"E"}, {u"A", u"B2", u"C", u"E", u"F"}},
      {"kept rows in another order", {u"A", u"B", u"C", u"D"}, {u"D", u"B", u"A", u"X"}},
      {"duplicates", {u"A", u"A", u"B"}, {u"A", u"B", u"B", u"A"}},
      {"emptied", {u"A", u"B"}, {}},
      {"from empty", {}, {u"A", u"B"}},
  };
  PaneEnvironment env;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TaskListBox list;
    MakeList(list, env.parent);
    for (const char16_t* text : c.before) list.AddItem(text, Weldment::TaskListMachined);
    // Every row named B or A before is selected; those that stay keep it.
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetTexts()[static_cast<size_t>(i)] == u"B") list.SetSel(i, TRUE);
    std::vector<CString> texts;
    std::vector<int> kinds;
    for (size_t i = 0; i < c.after.size(); ++i) {
      texts.emplace_back(c.after[i]);
      kinds.push_back(static_cast<int>(i % 2 == 0 ? Weldment::TaskListExcluded : Weldment::TaskListCustom));
    }
    list.SetItems(texts, kinds);
    ASSERT_EQ(list.GetCount(), static_cast<int>(texts.size()));
    ASSERT_EQ(list.GetTexts().size(), texts.size());
    for (int i = 0; i < list.GetCount(); ++i) {
      CString shown;
      list.GetText(i, shown);
      EXPECT_EQ(shown, texts[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(list.GetTexts()[static_cast<size_t>(i)], texts[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(list.GetKind(i), kinds[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(list.FindText(texts[static_cast<size_t>(i)]), static_cast<int>(
          std::find(texts.begin(), texts.end(), texts[static_cast<size_t>(i)]) - texts.begin()));
    }
    if (std::string(c.what) == "kinds only" || std::string(c.what) == "rows moved out and in, order kept") {
      ASSERT_GE(list.GetCount(), 2);
      EXPECT_FALSE(list.GetSel(0));
      EXPECT_EQ(list.GetSel(1) != 0, texts[1] == u"B") << "the kept B stays selected, the new row is not";
    }
    list.UpdateHorizontalExtent();
    int widest = 0;
    for (const CString& text : texts) widest = std::max(widest, text.GetLength());
    EXPECT_EQ(list.GetHorizontalExtent(), (widest + 5) * 7);
    list.DestroyWindow();
  }
}

TEST(TaskListBox, RowsShowTheIconTheSelectionAndTheKindColours) {
  GdiplusScope gdiplus;
  PaneEnvironment env;
  env.bridge.resources = std::make_shared<TileResources>();
  Weldment::SetPaneServices(&env.bridge);
  ListHost host(env.parent);
  TaskListBox list;  // body list: kind 7 has no icon here
  MakeList(list, host.host, 100);
  list.AddItem(u"Unpriced", Weldment::TaskListPurchased);
  list.AddItem(u"Selected", Weldment::TaskListMachined);
  list.AddItem(u"Excluded", Weldment::TaskListExcluded);
  list.AddItem(u"Unset", Weldment::TaskListNoMaterial);
  list.SetSel(1, TRUE);
  const fs::path file = fs::temp_directory_path() / ("tasklist_" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(SaveWindowImage(list.m_hWnd, mrv::Utf8ToUtf16(file.string()).c_str()));
  Gdiplus::Bitmap picture(mrv::Utf8ToUtf16(file.string()).c_str());
  fs::remove(file);
  const int height = list.GetItemHeight(0);
  auto at = [&](int x, int y) {
    Gdiplus::Color c;
    picture.GetPixel(x, y, &c);
    return c.GetValue() | 0xFF000000u;
  };
  // The first column holding a pixel other than white in a row, from `from` on.
  auto firstInk = [&](int row, int from) {
    for (int x = from; x < 120; ++x)
      for (int y = row * height; y < (row + 1) * height; ++y)
        if (at(x, y) != 0xFFFFFFFFu) return x;
    return -1;
  };
  auto anyOf = [&](int row, uint32_t colour) {
    for (int x = 16; x < 120; ++x)
      for (int y = row * height; y < (row + 1) * height; ++y)
        if (at(x, y) == colour) return true;
    return false;
  };
  EXPECT_GE(firstInk(0, 0), 3) << "no icon: the text starts 3 pixels in";
  EXPECT_LE(firstInk(0, 0), 5);
  EXPECT_EQ(at(1, height + 5), 0xFF00A000u) << "the icon at the row's left edge";
  EXPECT_EQ(at(17, height + 1), 0xFF0000FFu) << "the selection's blue right of the icon";
  EXPECT_TRUE(anyOf(2, 0xFFC0C0C0u)) << "excluded items in silver";
  EXPECT_TRUE(anyOf(3, 0xFFFF0000u)) << "items without a material in red";
  list.DestroyWindow();
}

// A 16 x 16 icon of shades and part-transparent pixels: a row taller than 16 scales it with filtering, so
// a row's icon shows whether it was drawn from the same scaling as a row drawn on its own.
class ShadedResources : public ResourceManagerInterface {
 public:
  class Shaded : public ResourceInterface, public ResourceImageInterface {
   public:
    Shaded() : m_image(std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB)) {
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          m_image->SetPixel(x, y, Gdiplus::Color(static_cast<BYTE>(255 - 9 * y), static_cast<BYTE>(16 * x),
                                                 static_cast<BYTE>(13 * y), static_cast<BYTE>((37 * x * y) & 0xFF)));
    }
    CString GetName() const override { return u"shaded"; }
    void Load() override {}
    std::shared_ptr<Gdiplus::Bitmap> GetImage() override { return m_image; }

   private:
    std::shared_ptr<Gdiplus::Bitmap> m_image;
  };
  std::shared_ptr<ResourceInterface> GetResource(const CString&) const override { return m_shaded; }
  int32_t GetLoadPolicy() const override { return 0; }
  std::shared_ptr<Shaded> m_shaded = std::make_shared<Shaded>();
};

// Every row, page after page, a second time through, and after the rows' height changed, shows the
// pixels of its icon and its text (black on an opaque white) drawn straight onto a white row at its place.
TEST(TaskListBox, EachRowHasThePixelsOfItsIconAndTextDrawnOnItsOwn) {
  GdiplusScope gdiplus;
  PaneEnvironment env;
  auto resources = std::make_shared<ShadedResources>();
  env.bridge.resources = resources;
  Weldment::SetPaneServices(&env.bridge);
  ListHost host(env.parent);
  TaskListBox list;
  MakeList(list, host.host, 200);
  for (int i = 0; i < 40; ++i) list.AddItem(CString::FromUtf8("Row " + std::to_string(i)), i % 3);
  Gdiplus::Bitmap& icon = *resources->m_shaded->GetImage();
  int mismatches = 0;
  auto checkPages = [&](int pass) {
    const int height = list.GetItemHeight(0);
    for (int top = 0; top < list.GetCount(); top += 200 / height) {
      list.SetTopIndex(top);
      ::RedrawWindow(list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      HDC shown = ::GetDC(list.GetSafeHwnd());
      HDC expected = ::CreateCompatibleDC(shown);
      HBITMAP bitmap = ::CreateCompatibleBitmap(shown, 200, 200);
      HGDIOBJ old = ::SelectObject(expected, bitmap);
      HGDIOBJ oldFont = ::SelectObject(expected, reinterpret_cast<HFONT>(list.SendMessage(WM_GETFONT)));
      ::SetBkMode(expected, OPAQUE);
      ::SetBkColor(expected, RGB(255, 255, 255));
      ::SetTextColor(expected, RGB(0, 0, 0));
      for (int y = 0; y + height <= 200 && top + y / height < list.GetCount(); y += height) {
        const RECT row{0, y, 200, y + height};
        ::FillRect(expected, &row, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        Gdiplus::Graphics(expected).DrawImage(&icon, 0, y, 16, height);
        const CString& text = list.GetTexts()[static_cast<size_t>(top + y / height)];
        RECT textRect{16 + 3, y + 2, 200, y + height};
        ::DrawTextW(expected, text.GetString(), text.GetLength(), &textRect,
                    DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        for (int py = y; py < y + height; ++py)
          for (int px = 0; px < 200; ++px)
            if (::GetPixel(shown, px, py) != ::GetPixel(expected, px, py) && mismatches++ < 5)
              ADD_FAILURE() << "pass " << pass << ", top row " << top << ": pixel " << px << "," << py;
      }
      ::SelectObject(expected, oldFont);
      ::SelectObject(expected, old);
      ::DeleteObject(bitmap);
      ::DeleteDC(expected);
      ::ReleaseDC(list.GetSafeHwnd(), shown);
    }
  };
  checkPages(1);
  checkPages(2);
  list.SetItemHeight(0, 24);
  checkPages(3);
  EXPECT_EQ(mismatches, 0);
  list.DestroyWindow();
  Weldment::SetPaneServices(nullptr);
}

}  // namespace task_list_box_test
