// The ids of the messages and texts the editor's pages share in the language module: one name per text,
// so that every page that refuses the same thing says it with the same words.
#pragma once

#include "base/WinTypes.h"

namespace Weldment::mteMessageIds {

// A number cell left empty that was empty.
inline constexpr UINT kValueMissing = 4109;
// Not a number in the template's decimal form.
inline constexpr UINT kNotANumber = 4099;
// A name emptied.
inline constexpr UINT kNameEmpty = 4101;
// A number not above the resolution of the decimals in use.
inline constexpr UINT kBelowResolution = 4105;
// The copied cells do not fit the selection, or the selection takes no pasted value.
inline constexpr UINT kCellsDoNotFit = 4104;
// Another row of the template has this name or these values.
inline constexpr UINT kEntryExists = 4284;
// Another entry of the template has this name.
inline constexpr UINT kNameTaken = 4313;
// A stored row's changed key is not complete: its material is not of its class, or a part or the cost is
// missing.
inline constexpr UINT kKeyIncomplete = 4115;
// The hint of an entry row and the "no filter" entry of a filter list.
inline constexpr UINT kEntryHint = 4097;
inline constexpr UINT kNoFilter = 4078;

}  // namespace Weldment::mteMessageIds
