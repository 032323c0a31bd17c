// A fillet bead of a part, costed by the volume of the weld bodies its host feature made, from the
// fillet rows of the weldment template, with the fillet row's setup. Owned by the part configuration,
// which makes it through the weld feature factory (key 1); an assembly has no weld bodies to measure.
#pragma once

#include "WeldFeatureBase.h"
#include "WeldmentFactoryKeys.h"

namespace Weldment {

class FilletWeldFeature : public WeldFeatureBase {
 public:
  // Binds to the host feature of that id in the owner's part and measures its weld bodies.
  FilletWeldFeature(CostEntityInterface* owner, long hostIndex);
  FilletWeldFeature(const FilletWeldFeature& source, CostEntityInterface* owner);

  int32_t GetKind() override { return static_cast<int32_t>(WeldFeatureTypeEnum::FilletBead); }
  // The cost of the operations over the feature's own bead, whatever index is asked for.
  double GetOperationCost(int32_t hostIndex) override;
  void SetBeadId(int32_t id, int32_t) override { m_beadId = id; }
  bool Rebind() override;
  std::vector<int32_t> GetUsedTemplateRowIds() override;

 protected:
  std::unique_ptr<WeldOperationInterface> MakeOperation(int32_t hostIndex, const CString& name) override;
  ModelInterface* SelectingModel() override;
  bool KeepsUserCost(unsigned) const override { return false; }
  bool StoresBeadId() const override { return false; }
  // One bead is one volume: of the operations a record holds only the last is kept.
  void KeepReadOperations(std::vector<std::unique_ptr<WeldOperationInterface>>& read) override;

 private:
  void BuildOperations();
};

}  // namespace Weldment
