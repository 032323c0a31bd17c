// The tables of operations in a machined body's baseline. Each machined feature and hole pattern adds its
// own rows to them (AppendBaselineOperations); the rows are the engine's (engine/baselines/BaselineRows.h).
#pragma once

namespace Weldment {

struct BaselineOperationItem;

enum class BaselineOperationTable { Milling, Holes, Turning };

}  // namespace Weldment
