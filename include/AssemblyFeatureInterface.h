// A costed feature made at assembly level (a cut, hole, fillet or chamfer of the assembly itself) as its
// assembly configuration, the pane and the trees see it. The first operations are the record's.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"

namespace Weldment {

class AssemblyConfigInterface;

class MRV_EXPORT_CLASS AssemblyFeatureInterface : public mvuSerializableInterface {
 public:
  // As stored: 0 cut, 1 hole, 2 fillet, 3 chamfer, -1 unknown.
  virtual int32_t GetKind() = 0;
  virtual AssemblyConfigInterface* GetOwner() = 0;
  virtual const CString& GetName() = 0;
  // -1 when the user entered none.
  virtual double GetUserCost() = 0;
  virtual void SetUserCost(double cost) = 0;
  virtual bool HasUserCost() = 0;
  virtual CString GetText() = 0;
  // The user cost when set, else the computed cost.
  virtual double GetCost() = 0;
  virtual void Select(bool append) = 0;
  // Finds the host feature by its id; false (nothing changed) when the host has none.
  virtual bool Attach() = 0;
  virtual void OnNotification() = 0;
  virtual CComPtr<Morvhost::IFeature>& GetHostFeature() = 0;
  virtual int32_t GetFeatureId() = 0;
  virtual int32_t GetHostFeatureId() = 0;
  virtual int32_t GetInstanceCount() = 0;
};

}  // namespace Weldment
