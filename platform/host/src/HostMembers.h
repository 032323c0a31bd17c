// Structural-member and weld-bead objects of the host (host/MemberInterfaces.h, host/WeldInterfaces.h):
// the definition role of a member feature's data object, the document's member creation role and the
// details role of a weld bead's data object.
#pragma once

#include <vector>

#include "com/Unknown.h"

namespace host {
struct GeomFeature;
}

namespace Morvhost {

class HostDocument;

// The definition role of the member feature `featureId`; `owner` is the feature's data object, which
// answers every other role.
HRESULT QueryMemberDefinition(HostDocument* doc, int featureId, IUnknown* owner, void** out);
// IMemberCreation of a part document; E_NOINTERFACE for any other kind or role.
HRESULT QueryMemberCreation(HostDocument* doc, REFIID riid, void** out);
// The weld-bead details role of the bead feature `featureId` (HostWeldBeads.cpp); `owner` as above.
HRESULT QueryWeldBeadDetails(HostDocument* doc, int featureId, IUnknown* owner, void** out);
// IModelDocAnnotations of a part document (HostAnnotations.cpp); E_NOINTERFACE otherwise.
HRESULT QueryAnnotations(HostDocument* doc, REFIID riid, void** out);
// IEntityCollector of a document (HostEntityCollector.cpp); E_NOINTERFACE for any other role.
HRESULT QueryEntityCollector(HostDocument* doc, REFIID riid, void** out);

}  // namespace Morvhost
