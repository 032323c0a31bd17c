// The shortcuts to the library's DPI helper.
#include "mvcDPIScaling.h"

#include "CDPIHelper_c.h"

// Scales pixel values and looks up the button size through the shared helper; with no helper,
// values return unscaled and the button size is 0.
int mvcScaleX(int value) {
  CDPIHelper_c* helper = CDPIHelper_c::get();
  return helper ? helper->scaleX(value) : value;
}

int mvcScaleY(int value) {
  CDPIHelper_c* helper = CDPIHelper_c::get();
  return helper ? helper->scaleY(value) : value;
}

int mvcGetButtonSize() {
  CDPIHelper_c* helper = CDPIHelper_c::get();
  return helper ? helper->getButtonSize(e_mvImageUse_Button) : 0;
}
