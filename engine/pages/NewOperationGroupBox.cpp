// The owners of the new-operation box: a part configuration, a body and an assembly configuration.
#include "NewOperationGroupBox.h"

namespace Weldment {

template class NewOperationGroupBox<ConfigInterface>;
template class NewOperationGroupBox<BodyInterface>;
template class NewOperationGroupBox<AssemblyConfigInterface>;

}  // namespace Weldment
