#include <filesystem>

#include "HostModelTestFixture.h"
#include "ModelViewState.h"
#include "mvuPathHelpers.h"
#include "ui/draw/Gdiplus.h"

using namespace Morvhost;

namespace {

// The host command before a picture moves the view; the picture is taken in the moved view and the
// view is put back afterwards.
class ModelViewState_ : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
    app->SetCommandAction(332, [this] {
      ++commands;
      if (CComPtr<IModelView> view = View(); view) {
        view->SetScale(4.0);
        view->SetOrientation(nullptr);
      }
    });
  }
  CComPtr<IModelView> View() {
    CComQIPtr<IModelDocView> role(model);
    CComPtr<IModelView> view;
    if (role) role->GetActiveView(&view);
    return view;
  }
  double Scale() {
    double scale = 0;
    View()->GetScale(&scale);
    return scale;
  }
  int commands = 0;
};

}  // namespace

TEST_F(ModelViewState_, RestoreAfterCaptureBringsTheViewBack) {
  View()->SetScale(1.5);
  CComPtr<IDispatch> orientation;
  View()->GetOrientation(&orientation);
  ASSERT_TRUE(orientation);
  {
    ModelViewState state(model, app);
    state.Capture();
    View()->SetScale(3.0);
    View()->SetOrientation(nullptr);
    state.Restore();
  }
  EXPECT_EQ(Scale(), 1.5);
  CComPtr<IDispatch> back;
  View()->GetOrientation(&back);
  EXPECT_EQ(back, orientation);

  // No view (the document in no window) and no model: nothing is read or written.
  document->Modes().flagA = false;
  ModelViewState windowless(model, app);
  windowless.Capture();
  windowless.Restore();
  ModelViewState none(nullptr, app);
  none.Capture();
  none.Restore();
}

TEST_F(ModelViewState_, PicturesRunTheHostCommandAndPutTheViewBack) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  CString path = u"unchanged";
  TakeScreenshotFile(path, model, app);
  EXPECT_EQ(path.Left(mvuGetTempFolder().GetLength()), mvuGetTempFolder());
  EXPECT_EQ(path.Right(4), u".bmp");
  EXPECT_TRUE(std::filesystem::exists(path.ToUtf8()));
  EXPECT_EQ(commands, 1);
  EXPECT_EQ(Scale(), 1.0);
  // Every picture has a file of its own: a second one leaves the first alone.
  CString second;
  TakeScreenshotFile(second, model, app);
  EXPECT_NE(second, path);
  EXPECT_TRUE(std::filesystem::exists(path.ToUtf8()));
  std::filesystem::remove(second.ToUtf8());

  Gdiplus::Bitmap* picture = TakeScreenshotBitmap(model, app);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetWidth(), 400u);
  delete picture;
  EXPECT_EQ(commands, 3);
  // Without a model the host is not asked for anything.
  CString none = u"none";
  TakeScreenshotFile(none, nullptr, app);
  EXPECT_EQ(TakeScreenshotBitmap(nullptr, app), nullptr);
  EXPECT_EQ(none, u"none");
  EXPECT_EQ(commands, 3);
  EXPECT_EQ(Scale(), 1.0);

  // Without an application no command runs; a save that fails leaves the path alone and gives no picture.
  std::filesystem::remove(path.ToUtf8());
  TakeScreenshotFile(path, model, nullptr);
  EXPECT_EQ(commands, 3);
  document->Close();
  CString kept = u"kept";
  TakeScreenshotFile(kept, model, app);
  EXPECT_EQ(kept, u"kept");
  EXPECT_EQ(TakeScreenshotBitmap(model, app), nullptr);
  std::filesystem::remove(path.ToUtf8());
  Gdiplus::GdiplusShutdown(token);
}
