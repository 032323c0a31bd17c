// The list an assembly keeps its component wrappers in, for the headers that name it without needing the
// assembly configuration's interface.
#pragma once

#include <list>

#include "base/ListNodePool.h"

namespace Weldment {

class ModelInterface;

// Component wrappers: part wrappers (PartInterface) and nested assembly wrappers (AssemblyInterface). The
// nodes come from the list node pool: every roll-up and refresh walks the configuration's lists, and with
// the nodes spread among the wrappers a walk of a large assembly's list waited on memory at every step.
using ComponentDocumentList = std::list<ModelInterface*, ListNodeAllocator<ModelInterface*>>;

}  // namespace Weldment
