// What a facing feature and its passes ask of their body beyond MachiningBodyInterface: the turning
// end-face analysis, persistent references of faces in the body's document, selection, setup groups and
// the bar stock's diameter. The machining body implements it beside MachiningBodyInterface and the
// features find it by dynamic_cast; without it a feature keeps no face references and selects nothing.
#pragma once

#include <vector>

#include "mrvExport.h"
#include "mvuPersistentID.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"

namespace Weldment {

class FacingManagerInterface;
class mvcSetupCostInterface;

class MRV_EXPORT_CLASS mvmFacingBodyInterface {
 public:
  virtual ~mvmFacingBodyInterface() = default;
  // The document's end-face analysis, used in place of the block analysis for a turned body.
  virtual FacingManagerInterface* GetTurningFaceAnalysis() = 0;
  // The face's persistent reference in the body's document; empty when the host gives none.
  virtual mvuPersistentID GetFaceReference(IDispatch* face) = 0;
  // The face a reference names; null when it is gone.
  virtual CComPtr<IDispatch> ResolveFaceReference(const mvuPersistentID& reference) = 0;
  virtual void SelectFaces(const std::vector<IDispatch*>& faces, bool append) = 0;
  // Selects a side's slab body when the side has no part faces.
  virtual void SelectFacingBody(Morvhost::IBody* body) = 0;
  // Adds the setup to the body's setup group of that name.
  virtual void AddSetupToGroupByName(mvcSetupCostInterface* setup, const CString& groupName, bool flag) = 0;
  // The bar stock's diameter in template length units.
  virtual double GetCylinderDiameter() = 0;
};

}  // namespace Weldment
