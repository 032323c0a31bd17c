// The two owners of the new-operation box in a part: a configuration and a body.
#include "NewOperationGroupBox.h"

namespace Weldment {

template class NewOperationGroupBox<ConfigInterface>;
template class NewOperationGroupBox<BodyInterface>;

}  // namespace Weldment
