// The assembly baseline as the configuration manager holds it: a snapshot of the current configuration's
// figures, kept with the assembly's costing data for comparison. The manager owns one at most.
#pragma once

#include <functional>
#include <memory>

#include "mvuSerializableInterface.h"

namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

class AssemblyConfigInterface;

class AssemblyBaselineInterface : public mvuSerializableInterface {
 public:
  // The baseline owns the picture afterwards; an earlier one is deleted.
  virtual void SetPicture(Gdiplus::Bitmap* picture) = 0;
};

// Makes a baseline: of the configuration's figures when one is given, else an empty one that reads its
// record.
using AssemblyBaselineFactory = std::function<std::unique_ptr<AssemblyBaselineInterface>(AssemblyConfigInterface*)>;

}  // namespace Weldment
