// A setup group bound to a machine and a machining direction (or to a turning side): one clamping of the
// part on one machine, whose setup is charged once for all its features.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvmBaseSetupGroupInterface.h"
#include "mvuVec3d.h"

#include "base/CString.h"

namespace Weldment {

class MRV_EXPORT_CLASS mvmSetupGroupInterface : public mvmBaseSetupGroupInterface {
 public:
  // False for a turning group. A two-sided setup, or a group whose direction is free, needs only a
  // parallel direction; otherwise the directions must be equal.
  virtual bool FitsDirection(const mvuVec3d& direction, bool twoSided) const = 0;
  // Same machine and same cut flag first; then the direction test, which a one-sided cut group skips.
  virtual bool Fits(const mvuVec3d& direction, int32_t machineId, bool twoSided, bool cutSetup) const = 0;
  virtual void ClearMembers() = 0;
  virtual mvuVec3d GetDirection() const = 0;
  virtual void SetDirection(const mvuVec3d& direction) = 0;
  // -1: none.
  virtual int32_t GetMachineId() const = 0;
  virtual bool IsDirectionFree() const = 0;
  virtual void SetDirectionFree(bool free) = 0;
  virtual void SetTurning(bool turning) = 0;
  virtual void SetTurnSide(int32_t side) = 0;
  virtual bool IsTurning() const = 0;
  virtual int32_t GetTurnSide() const = 0;
  // Charges one machine setup per distinct machine of its members.
  virtual bool IsMultiMachine() const = 0;
  // Holds the setup of one cut and is priced from its cut machine.
  virtual bool IsCutGroup() const = 0;
  // Every member whose group name is oldName gets newName.
  virtual void RenameGroupReferences(const CString& oldName, const CString& newName) = 0;
};

}  // namespace Weldment
