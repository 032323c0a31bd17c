// The legibility check of the picture tests: small pictures drawn here, one per rule, and the broken
// control pictures of an earlier build (a black label, a black bitmap button) kept as inputs it must refuse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/CodePage.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"

namespace fs = std::filesystem;
using mrv::ui::ImageCompare;
using mrv::ui::LegibilityItem;

namespace imagecomparetest {

// Pictures go as PNG files, with a window rectangle and the controls expected in it, to
// ImageCompare::CheckLegibility, which answers with text: empty for a pass, findings otherwise.
// Picture paints a face colour, lets a case's lambda draw on it, saves the file and returns its
// path; BrokenPicture finds a stored one instead. GdiplusScope keeps GDI+ running for as long as
// it lives, so each test declares it before anything that draws, encodes or reads an image.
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

// Without MRV_SOURCE_DIR the folder comes from the path this source was compiled under, which, if
// relative, resolves against the working directory. The name "mvcStatic96" becomes
// data/legibility/broken_mvcStatic96.png.
fs::path BrokenPicture(const std::string& name) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  const fs::path folder = root ? fs::path(root) / "platform/ui/tests/draw" : fs::path(__FILE__).parent_path();
  return folder / "data/legibility" / ("broken_" + name + ".png");
}

// A 100 x 60 picture on the light face colour, with whatever `draw` adds, saved as a temporary PNG.
fs::path Picture(const std::string& name, const std::function<void(Gdiplus::Graphics&)>& draw) {
  Gdiplus::Bitmap image(100, 60, PixelFormat32bppARGB);
  {
    // The inner block ends the life of g before the bitmap is saved, so no drawing is still
    // pending when the file is written.
    Gdiplus::Graphics g(&image);
    Gdiplus::SolidBrush face(Gdiplus::Color(255, 240, 240, 240));
    g.FillRectangle(&face, 0, 0, 100, 60);
    draw(g);
  }
  // The process id keeps test runs side by side from writing the same file. Within one run the
  // same name gives the same path again, so the caller removes the file when done.
  const fs::path file = fs::temp_directory_path() / ("legibility_" + std::to_string(getpid()) + "_" + name + ".png");
  CLSID png{};
  UINT count = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  // size is in bytes and exceeds count structures, because the strings they point to sit behind
  // them in the same block. The buffer therefore has to outlive the loop that reads MimeType.
  std::vector<uint8_t> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, size, codecs);
  for (UINT i = 0; i < count; ++i)
    if (std::u16string(codecs[i].MimeType) == u"image/png") png = codecs[i].Clsid;
  const std::u16string wide = mrv::Utf8ToUtf16(file.string());
  // ASSERT would not compile in a function that returns a value, so a failed save is only recorded
  // and the path is returned all the same.
  EXPECT_EQ(image.Save(wide.c_str(), &png, nullptr), Gdiplus::Ok);
  return file;
}

void Fill(Gdiplus::Graphics& g, Gdiplus::Color color, int x, int y, int w, int h) {
  Gdiplus::SolidBrush brush(color);
  g.FillRectangle(&brush, x, y, w, h);
}

// Three glyph-like strokes in `ink` on a field of `field`.
void Label(Gdiplus::Graphics& g, Gdiplus::Color field, Gdiplus::Color ink) {
  // The field fills kControl exactly, 10..90 by 10..30. The strokes run from y 14 to 26, 12 rows,
  // which just meets the case that asks for a text height of 12.
  Fill(g, field, 10, 10, 80, 20);
  for (int x : {20, 30, 40}) Fill(g, ink, x, 14, 2, 12);
}

const RECT kWindow{0, 0, 100, 60};
const RECT kControl{10, 10, 90, 30};

}  // namespace imagecomparetest

using namespace imagecomparetest;

TEST(ImageCompare, LegibilityRulesOnSmallPictures) {
  GdiplusScope gdiplus;
  const Gdiplus::Color white(255, 255, 255, 255), black(255, 0, 0, 0), grey(255, 150, 150, 150),
      lightGrey(255, 200, 200, 200), blue(255, 30, 120, 200);
  struct Case {
    const char* what;
    std::function<void(Gdiplus::Graphics&)> draw;
    // The values are, in order, the name, the control's rectangle, the rectangles of its texts,
    // whether a flat block is intended and, where given, the least text height in pixels. A text
    // rectangle brings in the contrast check.
    LegibilityItem item;
    const char* finding;  // a piece of the expected finding; empty when the picture passes
  } cases[] = {
      {"black text on a white field passes", [&](auto& g) { Label(g, white, black); },
       {"field", kControl, {kControl}, false}, ""},
      {"grey text on a light grey field fails", [&](auto& g) { Label(g, lightGrey, grey); },
       {"field", kControl, {kControl}, false}, "has contrast"},
      {"text the colour of its field fails", [&](auto& g) { Label(g, black, black); },
       {"field", kControl, {kControl}, false}, "has contrast 1.00:1"},
      {"a blue block on the face is flat", [&](auto& g) { Fill(g, blue, 10, 10, 80, 20); },
       {"block", kControl, {}, false}, "flat colour #1E78C8"},
      {"a blue block meant as one passes", [&](auto& g) { Fill(g, blue, 10, 10, 80, 20); },
       {"bar", kControl, {}, true}, ""},
      {"a white field is not foreign to a light face", [&](auto& g) { Fill(g, white, 10, 10, 80, 20); },
       {"field", kControl, {}, false}, ""},
      {"a control reaching past the window fails", [&](auto&) {},
       {"box", RECT{10, 10, 90, 70}, {}, false}, "is not inside the window"},
      {"text as high as asked passes", [&](auto& g) { Label(g, white, black); },
       {"cell", kControl, {kControl}, false, 12}, ""},
      {"text cut to its top rows fails the height",
       [&](auto& g) {
         Fill(g, white, 10, 10, 80, 20);
         // These strokes reach from y 27 to the field's lower edge at 30. Black on white has ample
         // contrast, so the height of 3 against 5 is what fails.
         for (int x : {20, 30, 40}) Fill(g, black, x, 27, 2, 3);
       },
       {"cell", kControl, {kControl}, false, 5}, "is 3 pixels high, below 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = Picture("case", c.draw);
    const std::string findings = ImageCompare::CheckLegibility(file, kWindow, {c.item});
    // A failing case needs only its piece somewhere in the findings, while a passing one allows no
    // finding at all.
    if (*c.finding)
      EXPECT_NE(findings.find(c.finding), std::string::npos) << findings;
    else
      EXPECT_EQ(findings, "");
    fs::remove(file);
  }
}

TEST(ImageCompare, LegibilityRefusesTheBrokenControlPicturesOfAnEarlierBuild) {
  GdiplusScope gdiplus;
  // Each was a 240 x 90 (96 DPI) or 360 x 135 (144 DPI) window with a 3-pixel frame and a 23-pixel caption;
  // the control was placed at 10, 10 of the client area, the label 190 x 24 design pixels, the button 16 x 16.
  struct Case {
    const char* name;
    // Both are in pixels of the whole picture, frame included: the 96 DPI client area starts at 3,
    // 3 + 23 = 26. At 144 DPI the offset of 10 becomes 15 and the label's width 190 becomes 285,
    // giving 18 to 303; the button moves too but keeps its 16 pixels.
    RECT window, control;
    bool text;
  } cases[] = {
      {"mvcStatic96", {3, 26, 237, 87}, {13, 36, 203, 60}, true},
      {"mvcStatic144", {3, 26, 357, 132}, {18, 41, 303, 77}, true},
      {"mvcBitmapButton96", {3, 26, 237, 87}, {13, 36, 29, 52}, false},
      {"mvcBitmapButton144", {3, 26, 357, 132}, {18, 41, 34, 57}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LegibilityItem item{c.name, c.control, {}, false};
    // Only the labels get a text rectangle, so the buttons are judged by the flat colour alone.
    if (c.text) item.texts.push_back(c.control);
    const std::string findings = ImageCompare::CheckLegibility(BrokenPicture(c.name), c.window, {item});
    EXPECT_NE(findings.find("of it is the flat colour #"), std::string::npos) << findings;
    if (c.text) {
      EXPECT_NE(findings.find("has contrast 1.00:1"), std::string::npos) << findings;
    }
  }
}

TEST(ImageCompare, LegibilityReportsAnUnreadablePicture) {
  GdiplusScope gdiplus;
  // Even with no items to check, an unreadable file must give a finding, or a missing picture
  // would count as a pass.
  const std::string findings = ImageCompare::CheckLegibility("/nonexistent/picture.png", kWindow, {});
  EXPECT_EQ(findings, "cannot read /nonexistent/picture.png");
}
