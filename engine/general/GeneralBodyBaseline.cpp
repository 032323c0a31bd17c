// The general body's cost baseline. A new baseline is built before the former one goes, so a body whose
// snapshot cannot be taken keeps the baseline it had, and the change events always come in pairs.
#include "GeneralBody.h"

#include <memory>

#include "PartDoc.h"

namespace Weldment {

void GeneralBody::SetBaseline() {
  if (part) part->BaselineSetting(part);
  // Host callbacks end here: a baseline that cannot be taken leaves the former one in place.
  try {
    baseline = TakeBaselineWithPictures<GeneralBaseline>(*this);
  } catch (...) {
  }
  if (part) part->BaselineSet(part);
}

void GeneralBody::ClearBaseline() { baseline.reset(); }

}  // namespace Weldment
