// The document's display role: previews (temporary bodies) shown, hidden, rebuilt and erased keep the
// display list as the host would show them; faces are marked and unmarked with their display values;
// highlights and redraws are recorded; SaveBMP draws what is left, as its reference shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/CodePage.h"
#include "com/LeakCheck.h"
#include "host/GeometryInterfaces.h"
#include "host/HostApplication.h"
#include "host/TestModelBuilder.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"

using namespace Morvhost;
namespace fs = std::filesystem;

namespace {

// Runs the display role of a document against a part of two blocks, with previews made by the
// modeller. The fixture opens the document and holds the interfaces; the tests then act on bodies
// and faces and read the outcome from the document's own records, DisplayList for the previews and
// Ui for marks, highlights and the log of calls. The last test goes on to a picture, which it
// saves, loads through GDI+ and compares with a stored reference. That reference can be rewritten
// by setting an environment variable.
fs::path ReferenceFolder() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  return root ? fs::path(root) / "platform/host/tests/reference" : fs::path(MRV_SOURCE_ROOT) / "platform/host/tests/reference";
}

// Holds the application, the document, the modeller and the display role that the tests share.
// TearDown lets go of the interfaces before it closes the application, and the base class comes
// last, so that its leak check doesn't count references the fixture still holds.
class ModelDocDisplay : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    com::LeakCheckedTest::SetUp();
    app = HostApplication::Create();
    host::TestModelBuilder b;
    b.Block("Base", {0, 0, 0}, {0.2, 0.1, 0.02});
    b.Block("Boss", {0.05, 0.03, 0.02}, {0.09, 0.07, 0.06});
    document = app->AddDocument(b.Part());
    app->GetModeller(&modeller);
    display = static_cast<IModelDocument*>(document.p);
  }
  void TearDown() override {
    display = nullptr;
    modeller = nullptr;
    document = nullptr;
    app->CloseAll();
    app = nullptr;
    com::LeakCheckedTest::TearDown();
  }
  // The first three values are the centre of the base face, the next three the direction of the
  // height. Box(0.1, 0.05, 0.24, 0.14, 0.08) thus spans -0.02 to 0.22 in X, -0.02 to 0.12 in Y and
  // 0 to 0.08 in Z, which encloses both blocks of the part.
  CComPtr<IBody> Box(double x, double y, double width, double length, double height) {
    const double values[9] = {x, y, 0, 0, 0, 1, width, length, height};
    CComPtr<IBody> body;
    EXPECT_EQ(modeller->CreateBodyFromBox(values, &body), S_OK);
    return body;
  }
  // Finds a body by its exact name and gives null when there is none. The search runs through the
  // whole list, so the last of several bodies with one name would win.
  CComPtr<IBody> DocumentBody(const char16_t* name) {
    VARIANT bodies;
    CComQIPtr<IPartDocument> part(static_cast<IModelDocument*>(document.p));
    part->GetBodies(0, VARIANT_FALSE, &bodies);
    CComPtr<IBody> found;
    // The type is tested first because parray may only be read when the VARIANT really holds an
    // array.
    for (LONG i = 0; bodies.vt == (VT_ARRAY | VT_DISPATCH) && i < static_cast<LONG>(bodies.parray->rgsabound[0].cElements); ++i) {
      IDispatch* item = nullptr;
      SafeArrayGetElement(bodies.parray, &i, &item);
      CComQIPtr<IBody> body(item);
      // The query above took its own reference, so the one from SafeArrayGetElement is given back
      // here.
      item->Release();
      BSTR text = nullptr;
      body->GetName(&text);
      if (CString(text) == name) found = body;
      SysFreeString(text);
    }
    VariantClear(&bodies);
    return found;
  }
  // The display list as "colour:shown" per entry, in list order.
  std::vector<std::string> Listed() const {
    // Order counts: the tests compare the whole list, so an entry that moves is noticed as well as
    // one that changes.
    std::vector<std::string> out;
    for (const auto& entry : document->DisplayList())
      out.push_back(std::to_string(entry.colour) + (entry.shown ? ":shown" : ":hidden"));
    return out;
  }
  IDispatch* Model() const { return static_cast<IModelDocument*>(document.p); }

  CComPtr<HostApplication> app;
  CComPtr<HostDocument> document;
  CComPtr<IModeller> modeller;
  CComQIPtr<IModelDocDisplay> display;
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(ModelDocDisplay, PreviewsShownHiddenRebuiltAndErasedKeepTheDisplayList) {
  ASSERT_TRUE(display);
  // Colours stand for the previews: 1 bounding box, 2 flattened, 3 folded, 4 nesting.
  CComPtr<IBody> boundingBox = Box(0.1, 0.05, 0.22, 0.12, 0.07);
  CComPtr<IBody> flattened = Box(0.1, 0.05, 0.26, 0.1, 0.002);
  CComPtr<IBody> folded;
  // The copy is a temporary body apart from the document's Boss, so it can be shown as a preview.
  ASSERT_EQ(DocumentBody(u"Boss")->Copy(&folded), S_OK);
  CComPtr<IBody> nesting = Box(0.45, 0.05, 0.2, 0.2, 0.002);
  struct Step {
    const char* what;
    std::function<void()> act;
    Texts listed;
  };
  // The steps build on each other, so each list depends on those before it. Hiding keeps the entry
  // in its place and showing it again reuses that entry. Erasing removes it, and so does releasing
  // the body's last reference. A rebuilt body is a new entry at the end, hence colour 1 moves
  // behind 4.
  const Step steps[] = {
      {"all four shown",
       [&] {
         boundingBox->Display3(Model(), 1, 150);
         flattened->Display3(Model(), 2, 150);
         folded->Display3(Model(), 3, 150);
         nesting->Display3(Model(), 4, 150);
       },
       {"1:shown", "2:shown", "3:shown", "4:shown"}},
      {"flattened hidden", [&] { flattened->Hide(Model()); }, {"1:shown", "2:hidden", "3:shown", "4:shown"}},
      {"bounding box rebuilt: the old body erased, a new one shown",
       [&] {
         // The erase comes while the old body is still held; the assignment after it drops that
         // body and puts the new one in its place.
         EXPECT_EQ(display->EraseTemporaryBody(boundingBox, 0), S_OK);
         boundingBox = Box(0.1, 0.05, 0.24, 0.14, 0.08);
         boundingBox->Display3(Model(), 1, 150);
       },
       {"2:hidden", "3:shown", "4:shown", "1:shown"}},
      {"nesting erased while its body lives on", [&] { EXPECT_EQ(display->EraseTemporaryBody(nesting, 1), S_OK); },
       {"2:hidden", "3:shown", "1:shown"}},
      {"flattened shown again", [&] { flattened->Display3(Model(), 2, 150); }, {"2:shown", "3:shown", "1:shown"}},
      {"flattened released", [&] { flattened = nullptr; }, {"3:shown", "1:shown"}},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(Listed(), step.listed) << step.what;
  }
  // Starts as true so that the false below must come from the call.
  VARIANT_BOOL shown = VARIANT_TRUE;
  nesting->IsDisplayed(&shown);
  EXPECT_EQ(shown, VARIANT_FALSE);
  // Only temporary bodies can be erased; a document body is hidden by the user, not erased.
  EXPECT_EQ(display->EraseTemporaryBody(DocumentBody(u"Base"), 0), E_INVALIDARG);
  EXPECT_EQ(display->EraseTemporaryBody(nullptr, 0), E_POINTER);
  // The two refused erases leave no trace in the log, and neither does the entry that went away
  // with its body.
  EXPECT_EQ(document->Ui().calls, (Texts{"Erase 0", "Erase 1"}));
}

TEST_F(ModelDocDisplay, FacesAreMarkedWithTheirValuesAndHighlightsAndRedrawsRecorded) {
  CComPtr<IBody> base = DocumentBody(u"Base");
  CComPtr<IFace2> face;
  ASSERT_EQ(base->GetFirstFace(&face), S_OK);
  // Starts at -1, so the 0 checked below was written by MarkFace.
  int state = -1;
  EXPECT_EQ(display->MarkFace(face, 150, 0, &state), S_OK);
  EXPECT_EQ(state, 0);
  // Ten different-looking values are compared as a whole, so a dropped or shifted one would show.
  // They are accepted only while the face is marked, which is why the mark comes first.
  const double values[10] = {0.0, 0.5, 0.0, 0.2, 0.4, 0.3, 0.2, 0.6, 0.5, 0.0};
  EXPECT_EQ(display->SetFaceMaterialValues(face, values, 10), S_OK);
  ASSERT_EQ(document->Ui().markedFaces.size(), 1u);
  const MarkedFace& marked = document->Ui().markedFaces[0];
  EXPECT_EQ(marked.mark, 150);
  EXPECT_EQ(marked.material, std::vector<double>(values, values + 10));
  // A copy, not a reference: UnmarkFace removes the entry that `marked` refers to, and the key is
  // still needed for the log at the end.
  const std::string key = marked.key;
  EXPECT_EQ(display->RedrawGraphics(), S_OK);
  EXPECT_EQ(display->HighlightEntity(base, VARIANT_TRUE), S_OK);
  EXPECT_EQ(document->Ui().highlighted.size(), 1u);
  EXPECT_EQ(display->HighlightEntity(base, VARIANT_FALSE), S_OK);
  EXPECT_TRUE(document->Ui().highlighted.empty());
  EXPECT_EQ(display->UnmarkFace(face), S_OK);
  // Unmarking a face that isn't marked is no error but answers S_FALSE, and it is logged like the
  // first, hence the two "Unmark" entries below.
  EXPECT_EQ(display->UnmarkFace(face), S_FALSE);
  EXPECT_TRUE(document->Ui().markedFaces.empty());
  // A face that is not marked carries no display values; a body is no face.
  EXPECT_EQ(display->SetFaceMaterialValues(face, values, 10), E_INVALIDARG);
  EXPECT_EQ(display->MarkFace(base, 150, 0, &state), E_INVALIDARG);
  const std::string bodyKey = CComQIPtr<IHostEntity>(base)->EntityKey();
  // The log holds calls in the order made. Setting the material values adds no entry, and the
  // refused MarkFace on a body adds none either.
  EXPECT_EQ(document->Ui().calls, (Texts{"Mark " + key, "Redraw", "Highlight " + bodyKey + " 1",
                                         "Highlight " + bodyKey + " 0", "Unmark " + key, "Unmark " + key}));
  // A closed document's role answers as disconnected.
  app->CloseAll();
  EXPECT_EQ(display->RedrawGraphics(), RPC_E_DISCONNECTED);
}

TEST_F(ModelDocDisplay, SaveBMPDrawsThePreviewsLeftAfterAnErase) {
  CComPtr<IBody> boundingBox = Box(0.1, 0.05, 0.24, 0.14, 0.08);
  CComPtr<IBody> nesting = Box(0.32, 0.05, 0.08, 0.1, 0.002);
  // Spans -0.05 to 0.25 in X and -0.1 to 0.2 in Y, beyond the bounding box preview on each side,
  // so it would stand out in the picture if the erase had left it there.
  CComPtr<IBody> erased = Box(0.1, 0.05, 0.3, 0.3, 0.002);
  boundingBox->Display3(Model(), RGB(0, 160, 0), 150);
  nesting->Display3(Model(), RGB(40, 40, 220), 150);
  erased->Display3(Model(), RGB(220, 0, 0), 150);
  display->EraseTemporaryBody(erased, 0);

  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // GDI+ has to be started before the first Bitmap is made, and shut down only after the last one
  // is gone.
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  CComQIPtr<IModelDocView> view(static_cast<IModelDocument*>(document.p));
  // The process id keeps test runs at the same time from overwriting each other's picture.
  const fs::path actual = fs::temp_directory_path() / ("host_display_" + std::to_string(getpid()) + ".bmp");
  const fs::path reference = ReferenceFolder() / "view-previews-erased.png";
  long status = -1;
  VARIANT_BOOL done = VARIANT_FALSE;
  ASSERT_EQ(view->SaveBMP(CComBSTR(CString::FromUtf8(actual.string())), -1, -1, &status, &done), S_OK);
  EXPECT_EQ(status, 0);
  {
    // The inner block ends the Bitmap's life before GdiplusShutdown and before the file is
    // compared and removed.
    Gdiplus::Bitmap picture(mrv::Utf8ToUtf16(actual.string()).c_str());
    ASSERT_EQ(picture.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(picture.GetWidth(), 400u);
    EXPECT_NEAR(picture.GetHorizontalResolution(), 96.0, 0.1);
    const char* write = std::getenv("MRV_WRITE_REFERENCES");
    if (write && std::string(write) == "1") {
      CLSID png{};
      UINT count = 0, size = 0;
      Gdiplus::GetImageEncodersSize(&count, &size);
      // The size is in bytes and covers the strings behind the codec entries, so it is larger than
      // count times the structure; a buffer of count entries would be too small.
      std::vector<uint8_t> buffer(size);
      auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
      Gdiplus::GetImageEncoders(count, size, codecs);
      for (UINT i = 0; i < count; ++i)
        if (std::u16string(codecs[i].MimeType) == u"image/png") png = codecs[i].Clsid;
      // In a run that writes the reference, the comparison below is made against the picture just
      // saved, so it says nothing about a change in drawing.
      EXPECT_EQ(picture.Save(mrv::Utf8ToUtf16(reference.string()).c_str(), &png, nullptr), Gdiplus::Ok);
    }
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, 0), "") << "picture kept at " << actual;
  // Any failure earlier in this test also keeps the picture, so that it can be looked at.
  if (!::testing::Test::HasFailure()) fs::remove(actual);
  Gdiplus::GdiplusShutdown(token);
}
