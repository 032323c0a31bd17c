// An accelerator table as a resource script gives it; each entry has the layout of Win32's ACCEL.
#pragma once

#include <vector>

#include "base/Platform.h"
#include "base/WinTypes.h"

namespace mrv::res {

struct AcceleratorEntry {
  BYTE fVirt = 0;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
  WORD key = 0;    // a virtual key with FVIRTKEY, else a character code
  WORD cmd = 0;
};

struct PLATFORM_API AcceleratorTable {
  std::vector<AcceleratorEntry> entries;
};

}  // namespace mrv::res
