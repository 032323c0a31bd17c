// The sheet-metal body's baseline: its folded, flattened and nesting pictures handed to a new baseline
// made through the holder, which keeps the former one when no new one can be made.
#include "SheetMetalBody.h"
#include "SheetMetalSnapshots.h"

#include <memory>

#include "ui/draw/Gdiplus.h"

namespace Weldment {

void SheetMetalBody::SetBaseline() {
  baselineHolder.Set(*this, document, [this] {
    const BaselinePictures taken = TakeBaselinePictures();
    SheetMetalBaselinePictures pictures;
    pictures.folded.reset(taken.folded);
    pictures.flattened.reset(taken.flattened);
    pictures.nesting.reset(taken.nesting);
    return pictures;
  });
}

void SheetMetalBody::ClearBaseline() { baselineHolder.Clear(); }

bool SheetMetalBody::GetBaselineTotal(double& total) {
  SheetMetalBaselineInterface* baseline = baselineHolder.Get();
  if (!baseline) return false;
  total = baseline->GetTotalCost();
  return true;
}

}  // namespace Weldment
