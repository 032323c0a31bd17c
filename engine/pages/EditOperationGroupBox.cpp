// The owners of the edit-operation box: a part configuration, a body and an assembly configuration.
#include "EditOperationGroupBox.h"

namespace Weldment {

template class EditOperationGroupBox<ConfigInterface>;
template class EditOperationGroupBox<BodyInterface>;
template class EditOperationGroupBox<AssemblyConfigInterface>;

}  // namespace Weldment
