// The band above a tree dialog's tree.
#include "dialogs/TreeDialogBand.h"

#include "EstimateTreeServices.h"
#include "ResourceManagerInterface.h"
#include "mvcDPIScaling.h"
#include "mvcDrawItemInterface.h"

#include "ui/WinUser.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/GdiplusImage.h"
#include "ui/mfc/CWnd.h"

namespace mrv::tree {

namespace {
constexpr int kBandMinimumWidth = 200;
constexpr COLORREF kBandBackground = RGB(0xF7, 0xF7, 0xF7);
}  // namespace

// A lookup ends in null when there is no manager or when the resource is not an image. The header
// is assigned even then, so Height and Paint see at once that there is none, while a button
// without a picture keeps the look it had.
void TreeDialogBand::LoadImages() {
  std::shared_ptr<ResourceManagerInterface> manager = GetResourceManager();
  auto image = [&manager](const char16_t* name) -> std::shared_ptr<Gdiplus::Bitmap> {
    if (!manager) return nullptr;
    auto picture = std::dynamic_pointer_cast<ResourceImageInterface>(manager->GetResource(name));
    return picture ? picture->GetImage() : nullptr;
  };
  header = image(u"legendbg");
  if (auto picture = image(u"timenormal")) time.SetImage(picture, kBandBackground);
  if (auto picture = image(u"costnormal")) cost.SetImage(picture, kBandBackground);
  if (auto picture = image(u"adopnormal")) addOperation.SetImage(picture, kBandBackground);
}

int TreeDialogBand::Height() const {
  if (header) return mvcScaleX(static_cast<int>(header->GetHeight()));
  // The 8 matches Layout, which puts the buttons 4 pixels from the top: 4 above them and 4 below.
  return mvcGetButtonSize() + 8;
}

void TreeDialogBand::Paint(CWnd& dialog) const {
  // The paint context is made before the header test because its construction validates the
  // window; returning without it would bring WM_PAINT again and again.
  CPaintDC dc(&dialog);
  if (!header) return;
  CRect client;
  dialog.GetClientRect(&client);
  const int band = mvcScaleX(static_cast<int>(header->GetHeight()));
  dc.FillSolidRect(CRect(client.left, band, client.right, client.bottom), kBandBackground);
  // The host's colour entry 3 (red and blue swapped into a COLORREF); the plain background until it is known.
  COLORREF bandColour = kBandBackground;
  if (std::shared_ptr<mvcDrawItemInterface> draw = GetDrawItem())
    bandColour = mvcColorRefFromArgb(draw->GetHostColor3());
  dc.FillSolidRect(CRect(0, 0, client.Width(), band), bandColour);
}

void TreeDialogBand::Press(bool showTime) const {
  time.SetChecked(showTime ? 1 : 0);
  cost.SetChecked(showTime ? 0 : 1);
}

void TreeDialogBand::Layout(CWnd& dialog, CWnd& tree, int cx, int cy) const {
  if (cx < kBandMinimumWidth) {
    CRect window;
    dialog.GetWindowRect(&window);
    // The new width sends the dialog another WM_SIZE, and that call does the placing, so this one
    // stops here.
    dialog.SetWindowPos(nullptr, 0, 0, kBandMinimumWidth, window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  const int b = mvcGetButtonSize();
  // Placed from the right edge with 5 pixels between: for cx 300 and b 24, time starts at 271 and
  // cost at 242, ending at 266. The handles are tested because a size message can come before the
  // controls are attached.
  if (time.GetSafeHwnd()) time.MoveWindow(cx - b - 5, 4, b, b);
  if (cost.GetSafeHwnd()) cost.MoveWindow(cx - b - 10 - b, 4, b, b);
  if (addOperation.GetSafeHwnd()) addOperation.MoveWindow(5, 4, b, b);
  const int top = Height();
  if (tree.GetSafeHwnd()) tree.MoveWindow(0, top, cx, cy > top ? cy - top : 0);
  if (addOperation.GetSafeHwnd()) addOperation.Invalidate();
  if (cost.GetSafeHwnd()) cost.Invalidate();
}

}  // namespace mrv::tree
