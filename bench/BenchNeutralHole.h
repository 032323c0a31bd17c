// A plain costed hole for the tree benchmarks: its drilling is computed and costs 0.25 in 0.5 minutes; every
// other question gets the neutral answer. Benchmarks add what their rows read besides.
#pragma once

#include <list>
#include <vector>

#include "NeutralHoleRows.h"
#include "mvmFeatureInterface.h"

namespace benchholes {

// Answers from constants and three public members, so reading it costs next to nothing and a
// benchmark can change name, direction or body directly.
class NeutralCostedHole : public Weldment::machiningtest::NeutralHoleRowsOf<Weldment::mvmHoleInterface> {
 public:
  explicit NeutralCostedHole(Weldment::MachiningBodyInterface* body) : body(body) {}
  // Write and Read hand the stream back untouched: the hole stores no bytes, and the two stay
  // matched.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  Weldment::mvmFeatureTypeEnum GetFeatureType() const override { return Weldment::mvmFeatureTypeEnum::Hole; }
  Weldment::MachiningBodyInterface* GetBody() const override { return body; }
  // Refers to the member itself, so the reference lasts only as long as the hole and shows later
  // changes to the name.
  const CString& GetName() const override { return name; }
  const mvuVec3d& GetDirection() const override { return direction; }
  int32_t GetValidity() const override { return 1; }
  double GetCost() const override { return 0.25; }
  double GetTime() const override { return 0.5; }
  double GetSetupTime() const override { return 0.0; }
  // Adds nothing and does not clear the list, so entries already there stay.
  void GetSetups(std::list<Weldment::mvcSetupCostInterface*>&) const override {}
  void GetSetupMachineIds(std::vector<int32_t>&) const override {}
  void Select(bool, bool) override {}
  void Reset(int32_t) override {}
  void RefreshFromTemplate() override {}
  double GetDiameter() const override { return 0.008; }
  bool CanMachineFromBothEnds() const override { return true; }
  bool IsDrillingComputed() const override { return true; }
  // The comma expression stores 0.25, the same figure as GetCost, and then returns 0.
  int GetDrillCost(double& value) const override { return value = 0.25, 0; }

  // Borrowed from the creator, never freed here.
  Weldment::MachiningBodyInterface* body;
  CString name = u"Hole";
  mvuVec3d direction;
};

}  // namespace benchholes
