// The priced pass of a fillet bead: the volume of the weld bodies the bead's feature made, at the cost
// per volume of the fillet row the feature uses.
#pragma once

#include <cstdint>

#include "WeldOperationBase.h"

namespace Weldment {

// A fillet bead has no weld symbol: its bead type and category stay empty.
class FilletWeldOperation : public WeldOperationBase {
 public:
  FilletWeldOperation(WeldFeatureInterface* feature, int32_t hostIndex, const CString& name);

  double GetQuantity() const override { return m_volume; }
  double GetWeldSize() const override { return 0.0; }
  void Reset() override;
  void Recalculate() override;
  void Rebind() override;
  int32_t GetBeadId() const override { return m_beadId; }
  void AddLength(double) override {}
  bool IsSizeMismatch() const override { return false; }

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

 private:
  double m_volume = 0.0;  // cubic metres
  int32_t m_beadId = 0;
};

}  // namespace Weldment
