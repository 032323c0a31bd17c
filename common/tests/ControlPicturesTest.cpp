// Pictures of the shared controls, each alone in a small top-level window, at 96 and 144 DPI, saved as PNG
// and compared with the reference beside this test. A run with MRV_WRITE_REFERENCES=1 rewrites them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/CodePage.h"
#include "mvcBaseButton.h"
#include "mvcBaseComboBox.h"
#include "mvcBaseEdit.h"
#include "mvcBitmapButton.h"
#include "mvcDoubleSpinCtrl.h"
#include "mvcHeaderButton.h"
#include "mvcIconButton.h"
#include "mvcIntegerSpinCtrl.h"
#include "mvcPictureView.h"
#include "mvcProgressControl.h"
#include "mvcStatic.h"
#include "mvcStaticTextControl.h"
#include "mvcUpDownPicture.h"
#include "ui/WinUser.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/Paint.h"
#include "ui/draw/TextMeasure.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTolerance = 24;  // per colour channel, for anti-aliasing that differs between font builds

fs::path ReferenceFolder() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  return root ? fs::path(root) / "common/tests/reference" : fs::path(__FILE__).parent_path() / "reference";
}

std::u16string Wide(const fs::path& p) { return mrv::Utf8ToUtf16(p.string()); }

class DpiScope {
 public:
  explicit DpiScope(int dpi) { mrv::ui::WindowSystem::SetDpi(dpi); }
  ~DpiScope() { mrv::ui::WindowSystem::SetDpi(96); }
};

// Real glyphs for the pictures; whatever mode the process had comes back afterwards.
class RealFontScope {
 public:
  RealFontScope()
      : fixed_(mrv::ui::TextMeasure::IsFixedAdvance()),
        advance_(mrv::ui::TextMeasure::FixedAdvance()),
        line_(mrv::ui::TextMeasure::FixedLineHeight()) {
    mrv::ui::TextMeasure::SetRealFonts();
  }
  ~RealFontScope() {
    if (fixed_) mrv::ui::TextMeasure::SetFixedAdvance(advance_, line_);
  }

 private:
  bool fixed_;
  int advance_, line_;
};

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

std::string Compare(const fs::path& actual, const fs::path& expected) {
  Gdiplus::Bitmap a(Wide(actual).c_str()), e(Wide(expected).c_str());
  if (a.GetLastStatus() != Gdiplus::Ok) return "cannot read " + actual.string();
  if (e.GetLastStatus() != Gdiplus::Ok) return "cannot read " + expected.string();
  if (a.GetWidth() != e.GetWidth() || a.GetHeight() != e.GetHeight())
    return "size " + std::to_string(a.GetWidth()) + "x" + std::to_string(a.GetHeight()) + ", reference " +
           std::to_string(e.GetWidth()) + "x" + std::to_string(e.GetHeight());
  int bad = 0;
  std::string first;
  for (INT y = 0; y < INT(a.GetHeight()); ++y)
    for (INT x = 0; x < INT(a.GetWidth()); ++x) {
      Gdiplus::Color ca, ce;
      a.GetPixel(x, y, &ca);
      e.GetPixel(x, y, &ce);
      if (std::abs(ca.GetR() - ce.GetR()) > kTolerance || std::abs(ca.GetG() - ce.GetG()) > kTolerance ||
          std::abs(ca.GetB() - ce.GetB()) > kTolerance) {
        if (!bad++) first = "first at " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  return bad ? std::to_string(bad) + " pixels differ, " + first : "";
}

// An MFC frame, so that owner-draw and colour requests are reflected to the control.
std::unique_ptr<CWnd> MakeFrame(int dpi) {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = u"ControlPicturesFrame";
    return ::RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  auto frame = std::make_unique<CWnd>();
  frame->CreateEx(0, u"ControlPicturesFrame", u"Control", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                  CRect(20, 20, 20 + MulDiv(240, dpi, 96), 20 + MulDiv(90, dpi, 96)), nullptr, 0);
  return frame;
}

// A plain blue square standing in for an icon or picture.
std::shared_ptr<Gdiplus::Bitmap> SampleImage() {
  auto image = std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB);
  Gdiplus::Graphics g(image.get());
  Gdiplus::SolidBrush blue(Gdiplus::Color(255, 30, 120, 200));
  g.FillRectangle(&blue, 0, 0, 16, 16);
  return image;
}

// Makes the control inside `parent` with the rectangle `r` (already scaled); false when creation failed.
using Maker = std::function<bool(CWnd* parent, const CRect& r, std::unique_ptr<CWnd>& made)>;

template <class T>
bool Made(std::unique_ptr<CWnd>& made, std::unique_ptr<T> control, BOOL created) {
  made = std::move(control);
  return created != FALSE;
}

struct Case {
  const char* name;
  Maker make;
};

const Case kCases[] = {
    {"mvcBaseEdit",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcBaseEdit>();
       BOOL ok = c->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r, p, 100);
       if (ok) c->SetWindowText(u"12.5");
       return Made(m, std::move(c), ok);
     }},
    {"mvcStatic",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcStatic>();
       BOOL ok = c->Create(u"", WS_CHILD | WS_VISIBLE, r, p, 100);
       if (ok) c->SetText(u"Material cost");
       return Made(m, std::move(c), ok);
     }},
    {"mvcStaticTextControl",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcStaticTextControl>();
       BOOL ok = c->Create(u"Setup time", WS_CHILD | WS_VISIBLE, r, p, 100);
       return Made(m, std::move(c), ok);
     }},
    {"mvcBaseButton",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcBaseButton>();
       BOOL ok = c->Create(u"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r, p, 100);
       if (ok) c->SetText(u"Calculate");
       return Made(m, std::move(c), ok);
     }},
    {"mvcHeaderButton",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcHeaderButton>();
       BOOL ok = c->Create(u"Operations", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, p, 100);
       if (ok) c->SetImages(SampleImage(), nullptr);  // it shows only its picture
       return Made(m, std::move(c), ok);
     }},
    {"mvcBitmapButton",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcBitmapButton>();
       BOOL ok = c->Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, p, 100);
       if (ok) c->SetImage(SampleImage(), ::GetSysColor(COLOR_BTNFACE));
       return Made(m, std::move(c), ok);
     }},
    {"mvcIconButton",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcIconButton>();
       c->SetText(u"Open");
       c->SetIcon(SampleImage());
       BOOL ok = c->Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, p, 100);
       return Made(m, std::move(c), ok);
     }},
    {"mvcBaseComboBox",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcBaseComboBox>();
       CRect dropped = r;
       dropped.bottom += r.Height() * 4;
       BOOL ok = c->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, dropped, p, 100);
       if (ok) c->SetWindowText(u"Steel");
       return Made(m, std::move(c), ok);
     }},
    {"mvcIntegerSpinCtrl",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcIntegerSpinCtrl>();
       CRect s(r.left, r.top, r.left + r.Height() * 2 / 3, r.bottom);
       BOOL ok = c->Create(WS_CHILD | WS_VISIBLE, s, p, 100);
       return Made(m, std::move(c), ok);
     }},
    {"mvcDoubleSpinCtrl",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcDoubleSpinCtrl>();
       CRect s(r.left, r.top, r.left + r.Height() * 2 / 3, r.bottom);
       BOOL ok = c->Create(WS_CHILD | WS_VISIBLE, s, p, 100);
       return Made(m, std::move(c), ok);
     }},
    {"mvcUpDownPicture",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcUpDownPicture>();
       BOOL ok = c->Create(u"", WS_CHILD | WS_VISIBLE, r, p, 100);
       return Made(m, std::move(c), ok);
     }},
    {"mvcPictureView",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcPictureView>();
       BOOL ok = c->Create(u"", WS_CHILD | WS_VISIBLE, r, p, 100);
       if (ok) c->SetPicture(SampleImage());
       return Made(m, std::move(c), ok);
     }},
    {"mvcProgressControl",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcProgressControl>();
       BOOL ok = c->Create(WS_CHILD | WS_VISIBLE, r, p, 100);
       if (ok) {
         c->SetRange32(0, 100);
         c->SetPos(60);
       }
       return Made(m, std::move(c), ok);
     }},
};

}  // namespace

TEST(ControlPictures, EachControlMatchesItsReferenceAt96And144Dpi) {
  RealFontScope fonts;
  GdiplusScope gdiplus;
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  const bool rewrite = write && std::string(write) == "1";
  for (int dpi : {96, 144}) {
    DpiScope scope(dpi);
    for (const Case& c : kCases) {
      const std::string name = std::string(c.name) + std::to_string(dpi);
      SCOPED_TRACE(name);
      std::unique_ptr<CWnd> frameWnd = MakeFrame(dpi);
      const HWND frame = frameWnd->m_hWnd;
      ASSERT_NE(frame, nullptr);
      auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
      std::unique_ptr<CWnd> control;
      EXPECT_TRUE(c.make(frameWnd.get(), CRect(s(10), s(10), s(200), s(34)), control));
      ::UpdateWindow(frame);
      const fs::path actual = fs::temp_directory_path() / ("ctlpic_" + std::to_string(getpid()) + "_" + name + ".png");
      const fs::path reference = ReferenceFolder() / (name + ".png");
      EXPECT_TRUE(SaveWindowImage(frame, Wide(actual).c_str()));
      if (rewrite) {
        fs::create_directories(reference.parent_path());
        fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
      }
      if (!fs::exists(reference)) {
        ADD_FAILURE() << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
      } else {
        const std::string diff = Compare(actual, reference);
        EXPECT_EQ(diff, "") << "picture kept at " << actual;
        if (diff.empty()) fs::remove(actual);
      }
      if (control && control->m_hWnd) control->DestroyWindow();
      frameWnd->DestroyWindow();
    }
  }
}
