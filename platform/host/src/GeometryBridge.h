// Where the document and application objects hand over to the geometry objects (feature tree, bodies,
// modeller, measure, recogniser). Built without the geometry half, every call answers E_NOTIMPL.
#pragma once

#include <string>

#include "host/MorvhostInterfaces.h"

namespace Morvhost {

class HostDocument;
class HostApplication;

namespace bridge {
HRESULT CreateFeatureManager(HostDocument* doc, IFeatureManager** out);
HRESULT GetFirstFeature(HostDocument* doc, IFeature** out);
HRESULT GetFeatureById(HostDocument* doc, long id, IFeature** out);
HRESULT GetFeatureByName(HostDocument* doc, BSTR name, IFeature** out);
HRESULT GetBodies(HostDocument* doc, long kind, VARIANT_BOOL visibleOnly, VARIANT* bodies);
HRESULT EnumBodies(HostDocument* doc, long kind, IEnumBodies** out);
// The bodies of `doc` as reached through `component` (named by `componentKey` in its assembly).
HRESULT EnumComponentBodies(HostDocument* doc, IComponent* component, const std::string& componentKey,
                            IEnumBodies** out);
HRESULT CreateMeasure(HostDocument* doc, IMeasure** out);
HRESULT CreateModeller(HostApplication* app, IModeller** out);
HRESULT CreateMathUtility(HostApplication* app, IMathUtility** out);
HRESULT ResolveGeometryEntity(HostDocument* doc, const std::string& key, IUnknown** out);
HRESULT ResolveComponentEntity(HostDocument* doc, IComponent* component, const std::string& componentKey,
                               const std::string& key, IUnknown** out);
HRESULT QueryGeometryRole(HostDocument* doc, REFIID iid, void** out);
}  // namespace bridge

}  // namespace Morvhost
