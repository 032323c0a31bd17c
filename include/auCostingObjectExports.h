// The automation library's constructors of its costing-part and costing-defaults objects, as the add-in's
// cost manager finds them: exported C functions looked up by these names in the process. Each answers
// the new object's dispatch interface with one reference the caller owns, or null.
#pragma once

#include <memory>

struct IDispatch;
class WeldmentPrjInterface;
namespace Weldment {
class PartInterface;
}

using mrvCreateCostingPartFn = IDispatch* (*)(Weldment::PartInterface* part);
using mrvCreateCostingDefaultsFn = IDispatch* (*)(const std::shared_ptr<WeldmentPrjInterface>& engine);

inline constexpr char kCreateCostingPartExport[] = "mrvCreateCostingPart";
inline constexpr char kCreateCostingDefaultsExport[] = "mrvCreateCostingDefaults";
