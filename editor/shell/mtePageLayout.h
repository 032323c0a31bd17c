// The document window's page helpers: hide every page but the shown one, move all pages to the area
// right of the splitter.
#pragma once

#include <list>

#include "base/Geometry.h"
#include "base/WinTypes.h"

namespace Weldment {

class mteTabBase;
using mtePageList = std::list<mteTabBase*>;

// Each live page other than `keep` is told it is inactive, then hidden; null entries and pages whose
// window is gone are skipped. A null `keep` hides every page.
void HidePagesExcept(mtePageList::const_iterator first, mtePageList::const_iterator end, mteTabBase* keep);
// Moves every live page, shown or hidden, to the rectangle (document client coordinates), repainting it.
void MovePagesTo(mtePageList::const_iterator first, mtePageList::const_iterator end, const RECT& area);

}  // namespace Weldment
