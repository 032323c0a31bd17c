// The two owners of the edit-operation box in a part: a configuration and a body.
#include "EditOperationGroupBox.h"

namespace Weldment {

template class EditOperationGroupBox<ConfigInterface>;
template class EditOperationGroupBox<BodyInterface>;

}  // namespace Weldment
