// The host selection as the custom-operation pages drive it through the owner's document wrapper: clear
// it, read it, and select every face, edge or solid body of the part at once (the whole-geometry mode of
// an option works by selecting everything of its kind).
#pragma once

#include <vector>

#include "com/SmartPtr.h"

namespace Weldment {

class ModelInterface;

namespace pageselection {

void Clear(ModelInterface* document);
// The selected objects in selection order, each with a reference.
std::vector<CComPtr<IUnknown>> GetSelected(ModelInterface* document);
// The same selection as dispatch objects.
std::vector<CComPtr<IDispatch>> GetSelectedDispatches(ModelInterface* document);
void SelectAllFaces(ModelInterface* document);
void SelectAllEdges(ModelInterface* document);
void SelectAllBodies(ModelInterface* document);
// Every top-level component of an assembly document.
void SelectAllComponents(ModelInterface* document);

}  // namespace pageselection

}  // namespace Weldment
