// The cost per volume of a removal volume's roughing, semi-finishing and finishing, typed per cubic inch
// or cubic millimetre as the body's options say and stored per cubic metre: for one volume (the rows its
// operation kind names) or for several at once (all three rows, handed to a target that stores them in
// every selected volume). OK stores the active rows only when every one of them holds a number of 0 or
// more, switches to costing per volume and recalculates the body once.
#pragma once

#include <array>
#include <cstdint>

#include "ui/ctl/CEdit.h"
#include "ui/mfc/CDialog.h"

#include "base/WinTypes.h"

namespace Weldment {

class MachiningBodyInterface;
class VolumeFeatureInterface;

namespace Machining {

// What the dialog stores through for several selected volumes.
class CostPerVolumeTarget {
 public:
  virtual ~CostPerVolumeTarget() = default;
  virtual MachiningBodyInterface* GetCostPerVolumeBody() = 0;
  // Stores the value (per cubic metre) of finish `kind` in every selected volume and costs it per volume;
  // no recalculation.
  virtual void ApplyCostPerVolume(int32_t kind, double value) = 0;
};

class mvmCostPerVolumeDialog : public CDialog {
 public:
  enum { IDD = 103 };
  // One volume; operationKind 0 all rows, 1-3 that finish's row only.
  mvmCostPerVolumeDialog(VolumeFeatureInterface* feature, int32_t operationKind, HMODULE resourceModule);
  // Several volumes: all rows, starting from `initialValues` (per cubic metre).
  mvmCostPerVolumeDialog(CostPerVolumeTarget* target, int32_t ignored, HMODULE resourceModule,
                         const std::array<double, 3>& initialValues);

  // Units per metre of the length the options show volumes in (inch 39.3701, millimetre 1000), 1 when
  // they name none or there are no options.
  static double DisplayUnitsPerMetre(MachiningBodyInterface* body);
  bool IsRowActive(int32_t kind) const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnApply();
  void OnDefaults();
  void OnCancelButton() { OnCancel(); }

  DECLARE_MESSAGE_MAP()

 private:
  MachiningBodyInterface* Body() const;
  void ShowValue(int32_t kind, double perCubicMetre);

  VolumeFeatureInterface* m_feature = nullptr;
  int32_t m_operationKind = 0;
  HMODULE m_resourceModule = nullptr;
  std::array<double, 3> m_initialValues{-1.0, -1.0, -1.0};
  CostPerVolumeTarget* m_target = nullptr;
  std::array<CEdit, 3> m_edits;
};

}  // namespace Machining
}  // namespace Weldment
