// The general body's cost baseline. A new baseline is built before the former one goes, so a body whose
// snapshot cannot be taken keeps the baseline it had, and the change events always come in pairs.
#include "GeneralBody.h"

#include <memory>

#include "ModelViewState.h"
#include "PartDoc.h"

#include "ui/draw/Gdiplus.h"

namespace Weldment {

void GeneralBody::SetBaseline() {
  if (part) part->BaselineSetting(part);
  // Host callbacks end here: a baseline that cannot be taken leaves the former one in place.
  try {
    CString without;
    CString with;
    TakeScreenshotWithoutPreview(&without);
    TakeScreenshotWithPreview(&with);
    std::unique_ptr<Gdiplus::Bitmap> first(LoadModelPicture(without));
    std::unique_ptr<Gdiplus::Bitmap> second(LoadModelPicture(with));
    auto taken = std::make_unique<GeneralBaseline>(*this);
    taken->SetScreenshot(first.release());
    taken->SetPreviewScreenshot(second.release());
    baseline = std::move(taken);
  } catch (...) {
  }
  if (part) part->BaselineSet(part);
}

void GeneralBody::ClearBaseline() { baseline.reset(); }

}  // namespace Weldment
