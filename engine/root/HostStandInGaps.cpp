// The neutral answers for host calls the stand-in does not have yet.
#include "HostStandInGaps.h"

namespace Weldment {

namespace {

HostStandInGaps*& InstalledGaps() {
  static HostStandInGaps* gaps = nullptr;
  return gaps;
}

}  // namespace

void HostStandInGaps::BeginDocumentMode(Morvhost::IModelDocument*, int) {}

void HostStandInGaps::EndDocumentMode(Morvhost::IModelDocument*) {}

bool HostStandInGaps::IsCommandFlagSet(Morvhost::IMorvApp*) { return false; }

HostStandInGaps& GetHostStandInGaps() {
  static HostStandInGaps defaults;
  return InstalledGaps() ? *InstalledGaps() : defaults;
}

void SetHostStandInGaps(HostStandInGaps* gaps) { InstalledGaps() = gaps; }

}  // namespace Weldment
