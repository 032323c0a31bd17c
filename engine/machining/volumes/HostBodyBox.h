// A host body's box, asked of the host once and kept: the volume passes compare many pairs of bodies by
// their boxes before any Boolean, and each pair asking the host for both boxes again cost more than the
// comparison.
#pragma once

#include "host/GeometryInterfaces.h"

namespace Weldment {

struct HostBodyBox {
  double corners[6] = {};
  bool known = false;  // the host gave it
};

inline HostBodyBox HostBoxOf(Morvhost::IBody* body) {
  HostBodyBox box;
  box.known = body && SUCCEEDED(body->GetBodyBox(box.corners));
  return box;
}

}  // namespace Weldment
