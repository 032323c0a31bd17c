// Structural-member objects of the host (see host/MemberInterfaces.h): the definition role of a member
// feature's data object and the document's member creation role.
#pragma once

#include "com/Unknown.h"

namespace Morvhost {

class HostDocument;

// The definition role of the member feature `featureId`; `owner` is the feature's data object, which
// answers every other role.
HRESULT QueryMemberDefinition(HostDocument* doc, int featureId, IUnknown* owner, void** out);
// IMemberCreation of a part document; E_NOINTERFACE for any other kind or role.
HRESULT QueryMemberCreation(HostDocument* doc, REFIID riid, void** out);

}  // namespace Morvhost
