// Features that take part in costing but came out of the cost run at no cost because no row of the
// template fits them. The machined body and the bodies built on the general body (a weldment's members
// carry holes, milling, chamfers, end cuts and volumes) name them in the same words, by the same rule.
#pragma once

#include <vector>

#include "base/CString.h"

namespace Weldment {

class MachiningBodyInterface;

// One "<feature> not priced" notice for each such hole, milling feature, chamfer, end profile, end cut and
// volume feature of the body, in that order. Faces are left out: a side the stock already meets has
// nothing to remove and rightly costs nothing.
void NoticeUnpricedFeatures(MachiningBodyInterface& body, std::vector<CString>& notices);

}  // namespace Weldment
