// The bend methods of a sheet-metal template, shown on the bend page: method name, setup cost, setup
// distribution and the default method.
#pragma once

#include "mteSheetMetalMethodGrid.h"

namespace Weldment {

class mteBendsMethodGrid : public mteSheetMetalMethodGrid {
 public:
  static constexpr UINT kTextNameHeader = 4091;

  mteBendsMethodGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
      : mteSheetMetalMethodGrid(hLanguageResources, hLibraryResources, kTextNameHeader, true) {}
};

}  // namespace Weldment
