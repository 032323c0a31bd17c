// Pictures of the shared controls, each alone in a small top-level window (the message box as its own
// dialog), at 96 and 144 DPI, saved as PNG and compared with the reference beside this test. A run with
// MRV_WRITE_REFERENCES=1 rewrites them. Images come from the build's bin folder, where they are shipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "CDPIHelper_c.h"
#include "MessageDialog.h"
#include "PictureCheck.h"
#include "base/CodePage.h"
#include "base/Module.h"
#include "base/Path.h"
#include "mvcDPIScaling.h"
#include "mvcGroupBox.h"
#include "mvcMessageBox.h"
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
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"

namespace fs = std::filesystem;

namespace {

using PictureDpiScope = picturetest::DpiScope;
using RealFontScope = picturetest::RealFonts;
using picturetest::GdiplusScope;

std::u16string Wide(const fs::path& p) { return mrv::Utf8ToUtf16(p.string()); }

// The build puts the add-in module and what ships beside it in the program's folder.
CString ProgramFolder() {
  WCHAR program[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  // A null module asks for the running program's own path, so the result follows the test program
  // wherever it is started from, not the current directory.
  return mrv::path::GetFolder(program);
}

CString ShippedImageFolder() { return mrv::path::Combine(ProgramFolder(), u"resources/mrvCostCommon"); }

// Saves the window's picture as `name`, checks that it is legible on its face, then compares it with its
// reference (or rewrites the reference). An illegible picture is never written as a reference. `extra`
// names texts the window draws itself (a title, a message), in picture pixels.
void CheckPicture(HWND window, const std::string& name, const std::vector<mrv::ui::LegibilityItem>& extra = {}) {
  // `name` becomes the file name of the reference, so it must differ for each control and DPI:
  // "mvcBaseEdit96" is compared with mvcBaseEdit96.png.
  picturetest::CheckPicture(window, picturetest::SourceFolder("common/tests/reference") / (name + ".png"),
                            [&](std::vector<mrv::ui::LegibilityItem>& items, const RECT&) {
                              // The extra texts join the items the helper has already gathered
                              // from the window, so both kinds go through the same legibility
                              // check.
                              items.insert(items.end(), extra.begin(), extra.end());
                            });
}

// The rectangle of `child` in the picture of its top-level window.
RECT PictureRect(HWND child, const RECT& inChild) {
  // The picture covers the whole top-level window with its frame, so its origin is the window's
  // corner, not that of the client area. With the window at (100, 100) on the screen and the
  // child's client origin at (118, 140), the rectangle moves by (18, 40). A window that is itself
  // top-level is its own root, which lets the message box use this too.
  RECT frame{};
  ::GetWindowRect(::GetAncestor(child, GA_ROOT), &frame);
  POINT origin{0, 0};
  ::ClientToScreen(child, &origin);
  RECT r = inChild;
  ::OffsetRect(&r, origin.x - frame.left, origin.y - frame.top);
  return r;
}

// An MFC frame, so that owner-draw and colour requests are reflected to the control: `width` x `height`
// design pixels of client area, with the frame the current DPI gives around it.
std::unique_ptr<CWnd> MakeFrame(int dpi, int width = 240, int height = 90) {
  return picturetest::MakeFrame(dpi, width, height, u"Control");
}

// A 16 x 16 icon: a blue tile with a white cross on a transparent margin, so that a lost transparency or a
// clipped corner shows.
std::shared_ptr<Gdiplus::Bitmap> SampleImage() {
  auto image = std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB);
  Gdiplus::Graphics g(image.get());
  g.Clear(Gdiplus::Color(0, 0, 0, 0));
  Gdiplus::SolidBrush blue(Gdiplus::Color(255, 30, 120, 200)), white(Gdiplus::Color(255, 255, 255, 255));
  // The tile covers pixels 2 to 13 both ways, which leaves a transparent margin of two pixels. The
  // bars of the cross are two pixels thick, at 7 and 8, and run from 4 to 11, so the figure is
  // symmetric and a shift by one pixel can be seen.
  g.FillRectangle(&blue, 2, 2, 12, 12);
  g.FillRectangle(&white, 7, 4, 2, 8);
  g.FillRectangle(&white, 4, 7, 8, 2);
  return image;
}

// A header band for the header button: a light top-to-bottom shade, as the pane's header pictures are.
std::shared_ptr<Gdiplus::Bitmap> HeaderImage() {
  auto image = std::make_shared<Gdiplus::Bitmap>(8, 24, PixelFormat32bppARGB);
  // Blue falls half as fast as red and green: the top row is (250, 250, 252) and the bottom row, y
  // = 23, is (227, 227, 241).
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 8; ++x) image->SetPixel(x, y, Gdiplus::Color(255, 250 - y, 250 - y, 252 - y / 2));
  return image;
}

// Makes the control inside `parent` with the rectangle `r` (already scaled); false when creation failed.
using Maker = std::function<bool(CWnd* parent, const CRect& r, std::unique_ptr<CWnd>& made)>;

// Hands the control over even when creation failed, so the caller owns it in both cases and must
// look at m_hWnd before it uses the window. `created` has to be worked out before the call,
// because the control is moved away here.
template <class T>
bool Made(std::unique_ptr<CWnd>& made, std::unique_ptr<T> control, BOOL created) {
  made = std::move(control);
  return created != FALSE;
}

// One control of the first test. The name also forms the trace text and the reference file name,
// so it must be unique in the table.
struct Case {
  const char* name;
  Maker make;
};

// The table holds functions, not controls: nothing here touches GDI+ or makes a window until a
// test calls `make` inside its font, GDI+ and DPI scopes. Images made at static initialization
// would come before GDI+ is started.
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
       if (ok) {
         c->SetImages(HeaderImage(), nullptr);  // stretched over the button as its face
         c->SetText(u"Operations");
       }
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
       // Text and icon are given before the window exists, the reverse of the bitmap button above,
       // so this case relies on the control keeping them until it is first painted.
       c->SetText(u"Open");
       c->SetIcon(SampleImage());
       BOOL ok = c->Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, p, 100);
       return Made(m, std::move(c), ok);
     }},
    {"mvcBaseComboBox",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcBaseComboBox>();
       // The height given to a drop-down combo box at creation includes its list. With r 24 pixels
       // high the rectangle grows to 120; the closed box shows just the edit part, whose height
       // comes from the font.
       CRect dropped = r;
       dropped.bottom += r.Height() * 4;
       BOOL ok = c->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, dropped, p, 100);
       if (ok) c->SetWindowText(u"Steel");
       return Made(m, std::move(c), ok);
     }},
    {"mvcIntegerSpinCtrl",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcIntegerSpinCtrl>();
       // The spin control is narrower than the common rectangle: two thirds of its height, so 16 x
       // 24 at 96 DPI and 24 x 36 at 144. The multiplication comes first, as 2 / 3 alone is 0 in
       // integers.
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
       auto c = std::make_unique<mvcUpDownPicture>(ProgramFolder());
       // The arrow is there as soon as the constructor returns, so it can be checked before the
       // window is made. EXPECT is used because ASSERT returns without a value, which does not
       // compile in a function that returns bool.
       EXPECT_NE(c->m_pUp, nullptr) << "the shipped up arrow is missing";
       c->ShowUp();
       BOOL ok = c->Create(u"", WS_CHILD | WS_VISIBLE, r, p, 100);
       return Made(m, std::move(c), ok);
     }},
    {"mvcUpDownPictureDown",
     [](CWnd* p, const CRect& r, std::unique_ptr<CWnd>& m) {
       auto c = std::make_unique<mvcUpDownPicture>(ProgramFolder());
       EXPECT_NE(c->m_pDown, nullptr) << "the shipped down arrow is missing";
       c->ShowDown();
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
         // The range comes before the position, since a progress bar limits a position to its
         // current range. 60 of 100 leaves both the filled and the empty part in the picture.
         c->SetRange32(0, 100);
         c->SetPos(60);
       }
       return Made(m, std::move(c), ok);
     }},
};

// The test program has no add-in module loaded, so a box gets the shipped header images here, from the
// same folder below the module folder that its Create reads.
template <class Box>
class ShippedImagesBox : public Box {
 public:
  // Keeps the pointer, not a copy, so the text must outlive the box. The makers below pass string
  // literals.
  explicit ShippedImagesBox(const char16_t* title) : m_title(title) {}

  // The base class runs first and the pictures are put in after it, so nothing its Create stores
  // in these members can replace them. The result is that of the base class alone; a picture that
  // cannot be read is reported by the EXPECT in `load`.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd) override {
    const BOOL created = Box::Create(nIDTemplate, pParentWnd);
    const CString folder = mrv::path::Combine(ShippedImageFolder(), u"mrvTaskpane");
    auto load = [&folder](const char16_t* name) {
      const CString file = mrv::path::Combine(folder, name);
      // FromFile gives back an object even for a file it cannot read, so the status must be
      // checked as well as the pointer. Such an object is dropped and the member becomes null.
      std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromFile(file.GetString()));
      EXPECT_TRUE(image && image->GetLastStatus() == Gdiplus::Ok) << "cannot read " << file.ToUtf8();
      return image && image->GetLastStatus() == Gdiplus::Ok ? std::move(image) : nullptr;
    };
    this->m_pImgLeft = load(u"groupboxLeft.png");
    this->m_pImgMiddle = load(u"groupboxMiddle.png");
    this->m_pImgRight = load(u"groupboxRight.png");
    this->m_pImgCollapse = load(u"i_uicollapse_20.png");
    this->m_pImgExpand = load(u"i_uiexpander_20.png");
    this->m_pImgBottomRight = load(u"qroupboxBottomRight.png");
    this->m_pImgBottomLeft = load(u"qroupboxBottomLeft.png");
    // Taken from the middle picture, so it has to come after that picture is loaded. A null
    // picture gives a height of 0 instead of a null access.
    this->m_iHeaderHeight = this->m_pImgMiddle ? mvcScaleX(static_cast<int>(this->m_pImgMiddle->GetHeight())) : 0;
    return created;
  }

 protected:
  // The layout is built in memory and does not depend on a template number, so the 4242 passed to
  // Create is arbitrary. The size here is provisional too: the makers move the box to its final
  // rectangle right after Create.
  std::optional<mrv::res::DialogLayout> LoadLayout() const override {
    mrv::res::DialogLayout layout;
    layout.style = WS_CHILD | WS_VISIBLE | DS_SETFONT;  // the pane's section layouts name their font
    layout.font.pointSize = 8;
    layout.font.face = u"Segoe UI";
    layout.caption = m_title;
    layout.cx = 100;
    layout.cy = 50;
    return layout;
  }

 private:
  const char16_t* m_title;
};

// Makes the box inside `parent`, placed at `r` (already scaled); false when creation failed.
using BoxMaker = std::function<bool(CWnd* parent, const CRect& r, std::unique_ptr<mvcGroupBox>& made)>;

// Like Case, but the result is typed as mvcGroupBox, because the test asks the box whether it is
// expanded.
struct BoxCase {
  const char* name;
  BoxMaker make;
};

const BoxCase kBoxCases[] = {
    {"mvcGroupBox",
     [](CWnd* p, const CRect& r, std::unique_ptr<mvcGroupBox>& m) {
       auto box = std::make_unique<ShippedImagesBox<mvcGroupBox>>(u"Quantity");
       const bool ok = box->Create(4242, p) == 1;
       box->MoveWindow(r);
       m = std::move(box);
       return ok;
     }},
    {"MessageDialog",  // the yellow note
     [](CWnd* p, const CRect& r, std::unique_ptr<mvcGroupBox>& m) {
       auto note = std::make_unique<ShippedImagesBox<MessageDialog>>(u"Notice");
       const bool ok = note->Create(4242, p) == 1;
       note->MoveWindow(r);
       note->SetMessage(u"The rates of this template are older than a year.");
       m = std::move(note);
       return ok;
     }},
    {"MessageDialogButton",  // the green note with its button
     [](CWnd* p, const CRect& r, std::unique_ptr<mvcGroupBox>& m) {
       auto note = std::make_unique<ShippedImagesBox<MessageDialog>>(u"Update");
       const bool ok = note->Create(4242, p) == 1;
       note->MoveWindow(r);
       note->SetMessage(u"A newer template is available.");
       note->SetButtonText(u"Update now");
       // The button text and this mode set the case apart from the yellow note above, which stays
       // in the mode it starts with.
       note->SetMode(1);
       m = std::move(note);
       return ok;
     }},
};

// The shipped English module of the bridge as the current resource module, and a clean modal runner.
class ShippedLanguageScope {
 public:
  ShippedLanguageScope() {
    const CString file = mrv::path::Combine(ProgramFolder(), u"lang/english/StudioLinkResU.mrvres");
    CString error;
    m_module = mrv::res::LoadResourceModule(file, &error);
    EXPECT_NE(m_module, nullptr) << file.ToUtf8() << ": " << error.ToUtf8();
    // The previous handle has to be read before the new one is set, otherwise the destructor would
    // put back the module it is about to free.
    m_previous = AfxGetResourceHandle();
    AfxSetResourceHandle(m_module);
    mrv::mfc::ModalRunner::Reset();
  }
  // The old handle goes back before the module is freed, so the current resource handle does not
  // point to a released module. The runner's failures are read before Reset clears it for the next
  // test.
  ~ShippedLanguageScope() {
    AfxSetResourceHandle(m_previous);
    if (m_module) mrv::res::FreeResourceModule(m_module);
    EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
    mrv::mfc::ModalRunner::Reset();
  }

 private:
  // Owned by the scope and freed in its destructor; null when loading failed.
  HINSTANCE m_module = nullptr;
  // Borrowed: it is put back but not freed here.
  HINSTANCE m_previous = nullptr;
};

}  // namespace

// Each control gets a new frame, so nothing from an earlier case can show in its picture. A
// control that cannot be created or differs from its reference is recorded and the loop goes on; a
// frame that cannot be made ends the test.
TEST(ControlPictures, EachControlMatchesItsReferenceAt96And144Dpi) {
  RealFontScope fonts;
  // Declared outside the loops so that GDI+ outlives the controls and the images they share, which
  // are released at the end of each turn.
  GdiplusScope gdiplus;
  for (int dpi : {96, 144}) {
    PictureDpiScope scope(dpi);
    for (const Case& c : kCases) {
      const std::string name = std::string(c.name) + std::to_string(dpi);
      SCOPED_TRACE(name);
      std::unique_ptr<CWnd> frameWnd = MakeFrame(dpi, 240, 44);
      const HWND frame = frameWnd->m_hWnd;
      ASSERT_NE(frame, nullptr);
      // Scales design pixels with rounding. At 96 DPI the control is 190 x 24 at (10, 10); at 144
      // it is 285 x 36 at (15, 15).
      auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
      std::unique_ptr<CWnd> control;
      EXPECT_TRUE(c.make(frameWnd.get(), CRect(s(10), s(10), s(200), s(34)), control));
      ::UpdateWindow(frame);
      CheckPicture(frame, name);
      // The child goes before its frame, since destroying the frame would take the child's window
      // with it. The tests for null cover a creation that failed.
      if (control && control->m_hWnd) control->DestroyWindow();
      frameWnd->DestroyWindow();
    }
  }
}

TEST(ControlPictures, GroupBoxesWithShippedImagesMatchTheirReferencesAt96And144Dpi) {
  RealFontScope fonts;
  GdiplusScope gdiplus;
  for (int dpi : {96, 144}) {
    PictureDpiScope scope(dpi);
    for (const BoxCase& c : kBoxCases) {
      const std::string name = std::string(c.name) + std::to_string(dpi);
      SCOPED_TRACE(name);
      // The client area is the box's 224 x 100 plus a margin of 8 on all four sides.
      std::unique_ptr<CWnd> frameWnd = MakeFrame(dpi, 240, 116);
      ASSERT_NE(frameWnd->m_hWnd, nullptr);
      auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
      std::unique_ptr<mvcGroupBox> box;
      EXPECT_TRUE(c.make(frameWnd.get(), CRect(s(8), s(8), s(232), s(108)), box));
      // A collapsed box would give a quite different picture; this check names the cause before
      // the comparison fails.
      EXPECT_TRUE(box->IsExpanded());
      ::UpdateWindow(frameWnd->m_hWnd);
      CRect boxRect;
      box->GetClientRect(&boxRect);
      // The box paints its title itself, so the check has to be told where it is: the left half of
      // the box, 24 design pixels down from its top edge. These are client coordinates, which
      // PictureRect turns into picture pixels.
      const RECT title{mvcScaleX(5), 0, boxRect.right / 2, mvcScaleX(24)};
      CheckPicture(frameWnd->m_hWnd, name, {{"title", PictureRect(box->m_hWnd, title), {PictureRect(box->m_hWnd, title)}, false}});
      if (box->m_hWnd) box->DestroyWindow();
      frameWnd->DestroyWindow();
    }
  }
}

TEST(ControlPictures, MessageBoxFromTheShippedModuleMatchesItsReferenceAt96And144Dpi) {
  RealFontScope fonts;
  GdiplusScope gdiplus;
  // Declared before the boxes, so the shipped module stays loaded until the last of them is gone.
  ShippedLanguageScope language;
  for (int dpi : {96, 144}) {
    PictureDpiScope scope(dpi);
    const std::string name = "mvcMessageBox" + std::to_string(dpi);
    SCOPED_TRACE(name);
    mvcMessageBox box;
    box.SetContent(u"Estimate", u"Save changes?", u"The template has changes that are not saved yet.", 2, 0);
    box.AddStandardButton(1, IDYES);
    box.AddStandardButton(2, IDNO);
    box.AddStandardButton(5, IDCANCEL);
    box.SetCheckBoxText(u"Do not ask again");
    // The handler must be registered before DoModal, which does not return until the box is
    // closed. It runs while the box is up, takes the picture and then ends the box. Capturing
    // `name` by reference works because DoModal runs within the same turn of the loop.
    mrv::mfc::ModalRunner::Expect([&name](mrv::mfc::ModalContext& ctx) {
      RECT client{};
      ::GetClientRect(ctx.Window(), &client);
      // Two bands, one above the other: the heading from 10 to 35 design pixels, the body from 35
      // down to 40 above the bottom edge, which keeps it clear of the buttons. The right and
      // bottom edges follow the real client size.
      const RECT heading{mvcScaleX(60), mvcScaleX(10), client.right - mvcScaleX(10), mvcScaleX(35)};
      const RECT body{mvcScaleX(60), mvcScaleX(35), client.right - mvcScaleX(10), client.bottom - mvcScaleX(40)};
      CheckPicture(ctx.Window(), name,
                   {{"heading", PictureRect(ctx.Window(), heading), {PictureRect(ctx.Window(), heading)}, false},
                    {"body", PictureRect(ctx.Window(), body), {PictureRect(ctx.Window(), body)}, false}});
      ctx.End(IDCANCEL);
    });
    // The result matches the value given to End, which shows that the handler closed the box.
    EXPECT_EQ(box.DoModal(), IDCANCEL);
  }
}

namespace {

// A section box whose pictures are not there (no add-in module beside the test program).
class PicturelessBox : public mvcGroupBox {
 protected:
  // The same kind of layout as in ShippedImagesBox. Create is not overridden here, so no pictures
  // are put in afterwards.
  std::optional<mrv::res::DialogLayout> LoadLayout() const override {
    mrv::res::DialogLayout layout;
    layout.style = WS_CHILD | WS_VISIBLE | DS_SETFONT;
    layout.font.pointSize = 8;
    layout.font.face = u"Segoe UI";
    layout.caption = u"Quantity";
    layout.cx = 100;
    layout.cy = 50;
    return layout;
  }
};

// The findings of the legibility check on the frame's picture, with `extra` texts; the colour of the
// picture's pixel at `probe` (picture pixels) in `probeColor`.
std::string LegibilityOf(HWND frame, const std::string& name, const std::vector<mrv::ui::LegibilityItem>& extra,
                         POINT probe, COLORREF& probeColor) {
  // The process id keeps test programs that run at the same time from using each other's file.
  const fs::path file = fs::temp_directory_path() / ("ctlmissing_" + std::to_string(getpid()) + "_" + name + ".png");
  // The text is not empty, so a caller that expects no findings fails. `probeColor` keeps the
  // value the caller gave it.
  if (!SaveWindowImage(frame, Wide(file).c_str())) return "cannot save " + file.string();
  RECT client{};
  // This call also fills `client`, which the legibility check below needs, so it has to come
  // first.
  std::vector<mrv::ui::LegibilityItem> items = mrv::ui::ImageCompare::ItemsOf(frame, &client);
  items.insert(items.end(), extra.begin(), extra.end());
  const std::string findings = mrv::ui::ImageCompare::CheckLegibility(file, client, items);
  Gdiplus::Bitmap picture(Wide(file).c_str());
  Gdiplus::Color c;
  picture.GetPixel(probe.x, probe.y, &c);
  // Drops the alpha value, so the result can be compared directly with RGB and GetSysColor values.
  probeColor = RGB(c.GetR(), c.GetG(), c.GetB());
  fs::remove(file);
  return findings;
}

}  // namespace

TEST(ControlPictures, MissingPicturesStillLeaveAFramedControlWithItsText) {
  RealFontScope fonts;
  GdiplusScope gdiplus;
  // Not a null pointer but an object with an error status, so the controls are tested against a
  // picture that is present and cannot be drawn. The ASSERT below makes sure of that.
  const std::shared_ptr<Gdiplus::Bitmap> unreadable(Gdiplus::Bitmap::FromFile(u"/nonexistent/picture.png"));
  ASSERT_NE(unreadable->GetLastStatus(), Gdiplus::Ok);
  for (int dpi : {96, 144}) {
    PictureDpiScope scope(dpi);
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    const CRect place(s(10), s(10), s(200), s(34));
    // Hides the Case of the first test inside this function. The makers capture `place` by
    // reference, so the table is built anew for each DPI.
    struct Case {
      const char* name;
      std::function<std::unique_ptr<CWnd>(CWnd*)> make;
    } cases[] = {
        {"mvcBitmapButton", [&](CWnd* p) {
           auto c = std::make_unique<mvcBitmapButton>();
           c->Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, place, p, 100);
           c->SetImage(unreadable, ::GetSysColor(COLOR_BTNFACE));
           return std::unique_ptr<CWnd>(std::move(c));
         }},
        {"mvcHeaderButton", [&](CWnd* p) {
           auto c = std::make_unique<mvcHeaderButton>();
           c->Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, place, p, 100);
           c->SetImages(unreadable, nullptr);
           c->SetText(u"Operations");
           return std::unique_ptr<CWnd>(std::move(c));
         }},
        {"mvcIconButton", [&](CWnd* p) {
           auto c = std::make_unique<mvcIconButton>();
           c->SetText(u"Open");
           c->SetIcon(unreadable);
           c->Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, place, p, 100);
           return std::unique_ptr<CWnd>(std::move(c));
         }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + std::to_string(dpi));
      std::unique_ptr<CWnd> frame = MakeFrame(dpi, 240, 44);
      std::unique_ptr<CWnd> control = c.make(frame.get());
      ASSERT_NE(control->m_hWnd, nullptr);
      ::UpdateWindow(frame->m_hWnd);
      CRect r;
      control->GetClientRect(&r);
      const RECT outline = PictureRect(control->m_hWnd, r);
      COLORREF edge = 0;
      // Halfway down the outermost column, where the frame line runs and no corner is near: for a
      // control 24 pixels high, 12 below its top.
      const POINT leftEdgeMiddle{outline.left, (outline.top + outline.bottom) / 2};
      EXPECT_EQ(LegibilityOf(frame->m_hWnd, c.name, {}, leftEdgeMiddle, edge), "");
      EXPECT_NE(edge, ::GetSysColor(COLOR_BTNFACE)) << "no frame";
      // Starts as black, so a picture that could not be saved also fails the check below.
      COLORREF middle = 0;
      // The second probe lies inside the frame, two pixels below the top edge and above the text.
      // The findings are ignored because the first call has already checked them.
      LegibilityOf(frame->m_hWnd, c.name, {}, POINT{(outline.left + outline.right) / 2, outline.top + 2}, middle);
      EXPECT_NE(middle, RGB(0, 0, 0)) << "a black face";
      control->DestroyWindow();
      frame->DestroyWindow();
    }
    // The section box keeps its outline and its title without its pictures.
    std::unique_ptr<CWnd> frame = MakeFrame(dpi, 240, 116);
    PicturelessBox box;
    ASSERT_EQ(box.Create(4242, frame.get()), 1);
    box.MoveWindow(CRect(s(8), s(8), s(232), s(108)));
    ::UpdateWindow(frame->m_hWnd);
    // At 144 DPI this is 8, 0, 180, 36: the 7.5 for the left edge is rounded up.
    const RECT title = PictureRect(box.m_hWnd, RECT{s(5), 0, s(120), s(24)});
    COLORREF edge = 0;
    // The size the box was given above, 232 - 8 by 108 - 8, from its own corner. Half its height
    // is 50 design pixels, so the probe falls below the title band, on the outline of the body.
    const RECT outline = PictureRect(box.m_hWnd, RECT{0, 0, s(224), s(100)});
    EXPECT_EQ(LegibilityOf(frame->m_hWnd, "mvcGroupBox", {{"title", title, {title}, false}},
                           POINT{outline.left, (outline.top + outline.bottom) / 2}, edge),
              "");
    // The buttons need just a colour other than the button face, while the outline of the box must
    // have exactly this one.
    EXPECT_EQ(edge, RGB(0x14, 0x14, 0x14));
    // The box lives on the stack, so its window is closed here, while both the object and its
    // parent frame still exist.
    box.DestroyWindow();
    frame->DestroyWindow();
  }
}
