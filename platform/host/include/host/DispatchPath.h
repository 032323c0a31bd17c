// A path of member names evaluated on an automation object, as a host macro reads it: each member asked of
// the object the one before it answered, through IDispatch only (GetIDsOfNames, then Invoke as a method or
// property get). The `morvane` script step `eval` uses it.
//
// Path: members separated by ".", each a name with optional arguments in parentheses, separated by ",":
// whole numbers (VT_I4), numbers with a "." or an exponent (VT_R8), "texts" (VT_BSTR; \" and \\ inside),
// true or false (VT_BOOL), `{n, n, ...}` numbers as one array (VT_ARRAY | VT_R8, lower bound 0), and
// `out long|double|string|bool`, a by-reference argument the member fills (printed after its answer). A path may end in "= <value>" to set the last member as a property. A "?"
// after a member lets a null (or empty) answer end the path there, printed as "<path> = null", as a macro
// that tests for an object before going on.
//   CostingModel.GetBodies.GetName
//   CostingModel.ActivateBody("Body 1", out long).GetName
//   CostingDefaults.LotSizeForSingleBody = 25
//   ActiveBody.GetCostAnalysis.GetSpecificAnalysis.Margins = {0.002, 0.004, 0.003, 0.002, 0.001, 0.005}
//   CostingModel?.GetCostAnalysis.GetTotalCostToCharge
// When a member answers an array of objects, the rest of the path is asked of each element in turn
// ("GetBodies[0].GetName", "GetBodies[1].GetName", ...).
//
// Each answer of the last member is one line "<path> = <value>": texts in double quotes, numbers (at most
// 15 significant digits), true/false, "object" or "null" for an object, "empty" for VT_EMPTY; an array's
// elements one line each as "<path>[i] = <value>", an array without elements "<path> = no elements".
#pragma once

#include <string>
#include <vector>

#include "com/Dispatch.h"
#include "base/Platform.h"

namespace Morvhost {

// False with `problem` when the path cannot be read or a step fails: an unknown member names the member
// and the path it was asked of; a failed call names the member and its result (DISP_E_TYPEMISMATCH with
// the argument, DISP_E_BADPARAMCOUNT, DISP_E_MEMBERNOTFOUND, an exception's text); a null object or a
// value that is no object in the middle of the path names what answered it. The lines of the answers
// before the failure stay in `lines`.
PLATFORM_API bool EvaluateDispatchPath(IDispatch* root, const std::string& rootName, const std::string& path,
                                       std::vector<std::string>& lines, std::string& problem);

}  // namespace Morvhost
