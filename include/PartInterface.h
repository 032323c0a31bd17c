// The engine's part document wrapper as the project, the pane, the automation and its own configurations
// see it. The operations keep their slot order; those the wrapper has not taken over yet answer neutrally.
#pragma once

#include <cstdint>

#include "ModelInterface.h"
#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"
#include "mvuPersistentID.h"

namespace Weldment {

class BodyInterface;
class ConfigurationData;
class CostingOptionsManager;
class WeldFeatureManager;

class MRV_EXPORT_CLASS PartInterface : public ModelInterface {
 public:
  // Makes the body (or none) the costed one and hands it to the current configuration's SetActiveBody.
  virtual void ActivateBody(BodyInterface* /*body*/, bool /*calculate*/) {}
  virtual CostingOptionsManager* GetCostingOptionsManager() { return nullptr; }
  virtual WeldFeatureManager* GetWeldFeatureManager() { return nullptr; }
  // Made for a component of a costed assembly (false for a document the user opened).
  virtual bool IsComponentPart() { return false; }

  // What the configurations ask of their document.
  virtual bool HasCostingData() { return false; }
  virtual void SetHasCostingData(bool) {}
  // Stored records older than version 11 held bodies.
  virtual bool IsLegacyBodyData() { return false; }
  // Quantities are kept per body.
  virtual bool IsSingleBody() { return false; }
  // The one rule on whether costs are computed now or deferred: always for assembly components and
  // multibody parts, otherwise once the project holds costing data (stored data was read or costing was
  // started, WeldmentPrjInterface::IsDataLoaded). Bodies and configurations ask only this; while it is
  // false they raise CostsChanged and keep their figures.
  virtual bool ShouldCostNow() { return false; }
  // Empty when the id does not resolve.
  virtual CComPtr<Morvhost::IBody> GetHostBodyByPersistentId(const mvuPersistentID&) { return {}; }
  virtual mvuPersistentID GetPersistentIdOfHostBody(Morvhost::IBody*) { return {}; }
  virtual bool IsStructuralMemberBody(const mvuPersistentID&) { return false; }
  // "" when the body is in no cut list.
  virtual void FindCutListNameOfBody(CString& name, const CString& /*bodyName*/) { name = CString(); }
  virtual void SetBodyUpdatePending(bool) {}
  // Whether the host's costing sensors are refreshed after a recalculation.
  virtual bool UpdatesSensors() { return false; }
  virtual CString GetMultibodyReportPath() { return CString(); }
};

}  // namespace Weldment
