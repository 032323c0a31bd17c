// A cosmetic weld bead of the host model, costed by its length: one operation over all the segments the
// bead runs along, priced from the weld-bead rows of the weldment template, and the weld method's setup.
// Owned by a part or assembly configuration, which makes it through the weld feature factory (key 0).
#pragma once

#include "WeldFeatureBase.h"
#include "WeldmentFactoryKeys.h"

namespace Weldment {

class CosmeticWeldFeature : public WeldFeatureBase {
 public:
  // Binds to the host bead of that feature id and builds its operation from the bead's segments.
  CosmeticWeldFeature(CostEntityInterface* owner, long hostIndex);
  // The source's fields and setup, with one operation named after the source's first.
  CosmeticWeldFeature(const CosmeticWeldFeature& source, CostEntityInterface* owner);

  int32_t GetKind() override { return static_cast<int32_t>(WeldFeatureTypeEnum::CosmeticWeld); }
  // The cost of the first operation over that segment index; 0 when none is.
  double GetOperationCost(int32_t hostIndex) override;
  // The host index of the first operation named otherwise (any case); 0 when every one has that name.
  int32_t GetOperationIndexByName(const CString& name) override;
  // A bead row chosen for a method other than the default one.
  void SetBeadId(int32_t id, int32_t methodId) override;
  bool Rebind() override;
  std::vector<int32_t> GetUsedTemplateRowIds() override;

 protected:
  std::unique_ptr<WeldOperationInterface> MakeOperation(int32_t hostIndex, const CString& name) override;
  ModelInterface* SelectingModel() override;
  bool KeepsUserCost(unsigned flags) const override { return (flags & 2u) != 0; }
  bool StoresBeadId() const override { return true; }
  void KeepReadOperations(std::vector<std::unique_ptr<WeldOperationInterface>>&) override {}

 private:
  void BuildOperations();
};

}  // namespace Weldment
