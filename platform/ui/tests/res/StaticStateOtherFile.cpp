// A second source file of the test program asking for its module state.
#include "ui/res/ModuleState.h"
#include "ResTestData.h"

void* restest::StaticModuleStateFromOtherFile() { return AfxGetStaticModuleState(); }
