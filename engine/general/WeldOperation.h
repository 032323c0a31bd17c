// The priced pass of a cosmetic weld bead: the bead's weld symbol (type and size) picks a row of the weld
// method's beads in the weldment template, and the bead's length is priced at that row's cost per length.
#pragma once

#include <cstdint>

#include "WeldOperationBase.h"

namespace Weldment {

class WeldOperation : public WeldOperationBase {
 public:
  // Reads the bead's weld symbol from the host when the feature's owner has a document.
  WeldOperation(WeldFeatureInterface* feature, int32_t hostIndex, const CString& name);

  double GetQuantity() const override { return m_length; }
  double GetWeldSize() const override { return m_weldSize; }
  void Reset() override;
  void Recalculate() override;
  void Rebind() override { ReadWeldSymbol(); }
  int32_t GetBeadId() const override;
  void AddLength(double length) override { m_length += length; }
  bool IsSizeMismatch() const override { return m_sizeMismatch; }

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

 private:
  void ReadWeldSymbol();

  double m_length = 0.0;  // metres
  double m_weldSize = 0.0;  // metres
  bool m_sizeMismatch = false;
};

}  // namespace Weldment
