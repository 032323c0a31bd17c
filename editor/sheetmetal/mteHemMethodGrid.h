// The hem methods of a sheet-metal template, shown on the bend page: method name, setup cost, setup
// distribution and the default method.
#pragma once

#include "mteSheetMetalMethodGrid.h"

namespace Weldment {

class mteHemMethodGrid : public mteSheetMetalMethodGrid {
 public:
  static constexpr UINT kTextNameHeader = 4092;

  mteHemMethodGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
      : mteSheetMetalMethodGrid(hLanguageResources, hLibraryResources, kTextNameHeader, false) {}
};

}  // namespace Weldment
