// The band above a tree dialog's tree: the header image's height in host colour 3, the add-operation
// button at the left, cost and time at the right, the tree below. The body list and the two assembly
// dialogs share it.
#pragma once

#include <memory>

#include "mvcBitmapButton.h"

#include "base/WinTypes.h"

class CToolTipCtrl;
class CWnd;

namespace Gdiplus {
class Bitmap;
}

namespace mrv::tree {

struct TreeDialogBand {
  mvcBitmapButton& addOperation;
  mvcBitmapButton& cost;
  mvcBitmapButton& time;
  std::shared_ptr<Gdiplus::Bitmap>& header;

  // The header image and the three button images from the resource manager (a missing one is left out).
  void LoadImages();
  // The height of the band: the header image scaled, else a button and a margin.
  int Height() const;
  // The band and the background under the tree; nothing without a header image.
  void Paint(CWnd& dialog) const;
  // The time button checked and the cost button not (true), or the other way round.
  void Press(bool showTime) const;
  // Buttons and tree placed for the new size; below 200 pixels the dialog is widened to 200 instead.
  void Layout(CWnd& dialog, CWnd& tree, int cx, int cy) const;
};

}  // namespace mrv::tree
