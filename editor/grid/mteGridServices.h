// The editor-wide services the grids use: the bridge's resource module (current while a grid shows a
// message box) and the editor's unit system (unit texts of column headers). The editor object sets them
// when it starts; tests set their own.
#pragma once

#include <memory>

#include "UnitSystemInterface.h"
#include "base/WinTypes.h"

namespace Weldment {

class mteGridServices {
 public:
  static HINSTANCE GetBridgeResourceModule();
  static void SetBridgeResourceModule(HINSTANCE module);
  static std::shared_ptr<UnitSystemInterface> GetUnitSystem();
  static void SetUnitSystem(std::shared_ptr<UnitSystemInterface> unitSystem);
  // The face of the editor's user-interface font.
  static CString GetUiFaceName();
};

}  // namespace Weldment
