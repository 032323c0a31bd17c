// The document's active view keeps the settings it is given, and SaveBMP writes a picture of the visible
// bodies' boxes that reads back through platform/ui drawing and matches its reference.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/CodePage.h"
#include "com/LeakCheck.h"
#include "host/GeometryInterfaces.h"
#include "host/HostApplication.h"
#include "host/TestModelBuilder.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Gdiplus.h"

using namespace Morvhost;
namespace fs = std::filesystem;

namespace {

// The environment variable is read at run time and wins over the root compiled into the binary, so
// one build can check against another source tree. Both branches add the same relative folder, so
// the two tests that compare pictures look in one place.
fs::path ModelViewReferenceFolder() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  return root ? fs::path(root) / "platform/host/tests/reference" : fs::path(MRV_SOURCE_ROOT) / "platform/host/tests/reference";
}

// Every test starts from the same part: a flat base 0.2 by 0.1 by 0.02, a boss standing on its top
// from z 0.02 to 0.06, and a hidden plate. The pixel values and the reference pictures depend on
// these sizes, so changing a block means writing the references anew.
class ModelView : public com::LeakCheckedTest {
 protected:
  // The base class is set up before the first object is made and torn down after the last one is
  // dropped, so its two calls bracket every reference the fixture holds.
  void SetUp() override {
    com::LeakCheckedTest::SetUp();
    app = HostApplication::Create();
    host::TestModelBuilder b;
    b.Block("Base", {0, 0, 0}, {0.2, 0.1, 0.02});
    b.Block("Boss", {0.05, 0.03, 0.02}, {0.09, 0.07, 0.06});
    // The plate spans -1 to 2 in x and y, far beyond the 0.2 by 0.1 base. If hidden bodies were
    // drawn or counted in the extents, the picture would change plainly.
    b.Block("Hidden", {-1, -1, 0}, {2, 2, 0.01}).Hidden();
    document = app->AddDocument(b.Part());
  }
  // The document reference goes first, then the application closes what it still holds, and only
  // then is the application itself dropped. The base class comes last, when the fixture holds
  // nothing more.
  void TearDown() override {
    document = nullptr;
    app->CloseAll();
    app = nullptr;
    com::LeakCheckedTest::TearDown();
  }
  CComPtr<HostApplication> app;
  CComPtr<HostDocument> document;
};

}  // namespace

TEST_F(ModelView, KeepsTheSettingsItIsGivenAndIsNoneOutsideAWindow) {
  CComQIPtr<IModelDocView> role(static_cast<IModelDocument*>(document.p));
  ASSERT_TRUE(role);
  CComPtr<IModelView> view;
  ASSERT_EQ(role->GetActiveView(&view), S_OK);
  CComPtr<IDispatch> orientation, translation;
  view->GetOrientation(&orientation);
  view->GetTranslation(&translation);
  ASSERT_TRUE(CComQIPtr<IMathTransform>(orientation));
  ASSERT_TRUE(CComQIPtr<IMathVector>(translation));
  double scale = 0;
  view->GetScale(&scale);
  EXPECT_EQ(scale, 1.0);

  // Another view object answers what the first one set.
  view->SetScale(2.5);
  // The vector goes in where a transform would be expected. The default orientation is a
  // transform, so reading back this very pointer proves that the setter's object was kept and not
  // a default.
  view->SetOrientation(translation);
  CComPtr<IModelView> again;
  role->GetActiveView(&again);
  CComPtr<IDispatch> read;
  again->GetOrientation(&read);
  again->GetScale(&scale);
  EXPECT_EQ(read, translation);
  EXPECT_EQ(scale, 2.5);
  // A scale of zero is refused with a failing code, unlike the absent view below, which is
  // reported by a success code.
  EXPECT_EQ(again->SetScale(0), E_INVALIDARG);

  document->Modes().flagA = false;
  CComPtr<IModelView> none;
  // S_FALSE passes a SUCCEEDED test, so a caller has to look at the pointer, which stays null,
  // before using the view.
  EXPECT_EQ(role->GetActiveView(&none), S_FALSE);
  EXPECT_FALSE(none);
}

TEST_F(ModelView, SaveBMPWritesTheBodiesBoxesAsItsReferenceShowsThem) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // GDI+ must be running before the first Bitmap is made, and each Bitmap must be gone before the
  // shutdown at the end of the test.
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  CComQIPtr<IModelDocView> role(static_cast<IModelDocument*>(document.p));
  // The process id in the name keeps test processes running side by side from overwriting each
  // other's picture.
  const fs::path actual = fs::temp_directory_path() / ("host_view_" + std::to_string(getpid()) + ".bmp");
  const fs::path reference = ModelViewReferenceFolder() / "view-boxes.png";
  long status = -1;
  VARIANT_BOOL done = VARIANT_FALSE;
  // With -1 for both size arguments the picture comes out 400 by 300, as checked below.
  ASSERT_EQ(role->SaveBMP(CComBSTR(CString::FromUtf8(actual.string())), -1, -1, &status, &done), S_OK);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(done, VARIANT_TRUE);
  {
    // The bitmap lives in its own block so that it lets go of the file before the file is compared
    // and removed, and before GDI+ shuts down.
    Gdiplus::Bitmap picture(mrv::Utf8ToUtf16(actual.string()).c_str());
    ASSERT_EQ(picture.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(picture.GetWidth(), 400u);
    EXPECT_EQ(picture.GetHeight(), 300u);
    Gdiplus::Color corner, middle;
    picture.GetPixel(2, 2, &corner);
    // The point (200, 150) is the centre of the 400 by 300 picture, where the visible blocks must
    // cover the white background.
    picture.GetPixel(200, 150, &middle);
    EXPECT_EQ(corner.ToCOLORREF(), RGB(255, 255, 255));  // the hidden body is not drawn
    EXPECT_NE(middle.ToCOLORREF(), RGB(255, 255, 255));
    const char* write = std::getenv("MRV_WRITE_REFERENCES");
    // Only the exact value 1 rewrites the reference. The comparison further down then reads the
    // file just written, so such a run cannot reveal a change in the drawing.
    if (write && std::string(write) == "1") {
      CLSID png{};
      UINT count = 0, size = 0;
      Gdiplus::GetImageEncodersSize(&count, &size);
      // The size is in bytes and exceeds count times the structure size, because the strings the
      // entries point to follow them in the same block. The buffer must therefore outlive the loop
      // that reads MimeType.
      std::vector<uint8_t> buffer(size);
      auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
      Gdiplus::GetImageEncoders(count, size, codecs);
      for (UINT i = 0; i < count; ++i)
        if (std::u16string(codecs[i].MimeType) == u"image/png") png = codecs[i].Clsid;
      fs::create_directories(reference.parent_path());
      EXPECT_EQ(picture.Save(mrv::Utf8ToUtf16(reference.string()).c_str(), &png, nullptr), Gdiplus::Ok);
    }
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, 0), "") << "picture kept at " << actual;
  // HasFailure also counts earlier EXPECT failures in this test, so the picture is kept when only
  // a pixel or size check failed.
  if (!::testing::Test::HasFailure()) fs::remove(actual);

  // A path that cannot be written answers status 1; the call is recorded either way.
  EXPECT_EQ(role->SaveBMP(CComBSTR(u"/nonexistent-folder/x.bmp"), -1, -1, &status, &done), S_OK);
  // The call itself still returns S_OK, so a caller learns of the failed write only from the
  // status and the flag.
  EXPECT_EQ(status, 1);
  EXPECT_EQ(done, VARIANT_FALSE);
  EXPECT_EQ(document->Modes().calls.size(), 2u);
  Gdiplus::GdiplusShutdown(token);
}

// The display list follows Display3, Hide and the body's release; SaveBMP draws the shown previews over
// the model in the colour they were shown with.
TEST_F(ModelView, DisplayListKeepsShownPreviewsAndSaveBMPDrawsThem) {
  CComPtr<IModeller> modeller;
  ASSERT_EQ(app->GetModeller(&modeller), S_OK);
  // A stock block around the part and a bar beside it (base centre, axis, width, length, height).
  const double stock[9] = {0.1, 0.05, 0, 0, 0, 1, 0.24, 0.14, 0.07};
  // The stock spans x -0.02 to 0.22 and z 0 to 0.07, enclosing the part with a margin. The bar
  // spans x 0.28 to 0.32, so the two previews do not overlap.
  const double bar[9] = {0.3, 0.05, 0, 0, 0, 1, 0.04, 0.04, 0.1};
  CComPtr<IBody> block, side;
  ASSERT_EQ(modeller->CreateBodyFromBox(stock, &block), S_OK);
  ASSERT_EQ(modeller->CreateBodyFromBox(bar, &side), S_OK);
  const double material[9] = {0, 0.6, 0, 1, 1, 0.5, 0.3, 0.7, 0};
  // The material is set before Display3 so that the list entry made there can be checked for the
  // same nine values.
  block->SetMaterialPropertyValues(material, 9);
  IDispatch* model = static_cast<IModelDocument*>(document.p);

  ASSERT_EQ(block->Display3(model, RGB(0, 160, 0), 150), S_OK);
  ASSERT_EQ(side->Display3(model, RGB(200, 40, 40), 150), S_OK);
  ASSERT_EQ(document->DisplayList().size(), 2u);
  const DisplayedBody& first = document->DisplayList()[0];
  EXPECT_TRUE(first.temporary);
  EXPECT_TRUE(first.shown);
  EXPECT_EQ(first.colour, static_cast<long>(RGB(0, 160, 0)));
  EXPECT_EQ(first.option, 150);
  EXPECT_EQ(first.material, std::vector<double>(material, material + 9));
  EXPECT_NEAR(first.boxMax.x - first.boxMin.x, 0.24, 1e-12);

  // Hidden stays listed but is not drawn; shown again it keeps its place; released it leaves the list.
  ASSERT_EQ(side->Hide(model), S_OK);
  EXPECT_FALSE(document->DisplayList()[1].shown);
  side->Display3(model, RGB(200, 40, 40), 150);
  EXPECT_TRUE(document->DisplayList()[1].shown);
  EXPECT_EQ(document->DisplayList().size(), 2u);
  // The bar is hidden again before the picture is saved, so only the stock may tint it, while the
  // bar's entry stays in the list.
  side->Hide(model);

  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  CComQIPtr<IModelDocView> role(static_cast<IModelDocument*>(document.p));
  const fs::path actual = fs::temp_directory_path() / ("host_preview_" + std::to_string(getpid()) + ".bmp");
  const fs::path reference = ModelViewReferenceFolder() / "view-preview.png";
  long status = -1;
  VARIANT_BOOL done = VARIANT_FALSE;
  ASSERT_EQ(role->SaveBMP(CComBSTR(CString::FromUtf8(actual.string())), -1, -1, &status, &done), S_OK);
  EXPECT_EQ(status, 0);
  {
    Gdiplus::Bitmap picture(mrv::Utf8ToUtf16(actual.string()).c_str());
    ASSERT_EQ(picture.GetLastStatus(), Gdiplus::Ok);
    // Beside the part the stock tints the white; over the part it tints the part's colour.
    Gdiplus::Color beside, over;
    picture.GetPixel(60, 150, &beside);
    picture.GetPixel(200, 150, &over);
    // The tint is an even mix with fractions dropped: white 255 with (0, 160, 0) gives 127.5,
    // 207.5, 127.5, hence (127, 207, 127). Over the part, (90, 175, 102) follows in the same way
    // from a part colour near (180, 190, 204).
    EXPECT_EQ(beside.ToCOLORREF(), RGB(127, 207, 127));
    EXPECT_EQ(over.ToCOLORREF(), RGB(90, 175, 102));
    const char* write = std::getenv("MRV_WRITE_REFERENCES");
    if (write && std::string(write) == "1") {
      CLSID png{};
      UINT count = 0, size = 0;
      Gdiplus::GetImageEncodersSize(&count, &size);
      std::vector<uint8_t> buffer(size);
      auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
      Gdiplus::GetImageEncoders(count, size, codecs);
      for (UINT i = 0; i < count; ++i)
        if (std::u16string(codecs[i].MimeType) == u"image/png") png = codecs[i].Clsid;
      EXPECT_EQ(picture.Save(mrv::Utf8ToUtf16(reference.string()).c_str(), &png, nullptr), Gdiplus::Ok);
    }
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, 0), "") << "picture kept at " << actual;
  if (!::testing::Test::HasFailure()) fs::remove(actual);
  Gdiplus::GdiplusShutdown(token);

  // This drops the last reference to the bar. Its entry must go although it was hidden, which also
  // shows that the list does not keep a body alive.
  side = nullptr;
  ASSERT_EQ(document->DisplayList().size(), 1u);
  EXPECT_EQ(document->DisplayList()[0].colour, static_cast<long>(RGB(0, 160, 0)));
  // Closing the document empties its list; the body still alive is no longer shown anywhere.
  app->CloseAll();
  // The fixture's own reference keeps the document object usable after CloseAll, so its list can
  // still be read.
  EXPECT_TRUE(document->DisplayList().empty());
}
