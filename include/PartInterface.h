// The engine's part document wrapper as the project, the pane and the automation see it.
#pragma once

#include "BaseModelInterface.h"

namespace Weldment {

class MRV_EXPORT_CLASS PartInterface : public BaseModelInterface {};

}  // namespace Weldment
