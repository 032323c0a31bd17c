// Whether a body is priced on the material its model names. A body whose model names a material the
// costing template does not offer takes the template's or the defaults' material instead; the figure it
// then shows is a price of another material, so the bodies name it as not costed rather than show it.
#pragma once

#include <cstdint>

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"
#include "mrvExport.h"

namespace Weldment {

class MachiningTemplateInterface;

// The material the model gives the body: the body's own for the active configuration, else the part's;
// empty when the model names none.
MRV_EXPORT CString ModelMaterialName(Morvhost::IModelDocument* model, Morvhost::IBody* body);

// Whether the template offers a material of that name for the material kind (1 machining, 3 structural
// member, 4 plastic, 5 casting, 6 additive), as a template material or as its library material. Names
// compare ignoring case and surrounding blanks; a template that cannot be read offers nothing.
MRV_EXPORT bool TemplateOffersMaterial(MachiningTemplateInterface& costing, int32_t kind, const CString& name);

// The notice of a body priced on `pricedMaterial` while its model names `modelMaterial`, which the template
// does not offer for `kind`; empty when the two are the same material, the model names none, or the
// template offers the model's material (the user then chose another on purpose).
MRV_EXPORT CString StandInMaterialNotice(MachiningTemplateInterface& costing, int32_t kind, const CString& modelMaterial,
                                         const CString& pricedMaterial);

}  // namespace Weldment
