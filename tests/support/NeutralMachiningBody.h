// A machined body that holds its feature lists, machines, stock material and template and answers the
// rest neutrally (no shop rate, no setup groups, millimetre lengths); the machining fakes of each layer
// derive from it and override what their tests set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "NeutralBody.h"
#include "mvmStockMaterial.h"

// Tests fill the public fields directly, and the getters hand the same objects to the code under
// test. The feature lists go out as references and the stock material as a pointer, so changes
// made through them land in this object and a test can read them back. The machine ids are copied
// out instead, and the template is shared. What has no field here answers with a constant, and the
// setup-group and selection calls do nothing.
class NeutralMachiningBody : public NeutralCostEntityOf<Weldment::MachiningBodyInterface> {
 public:
  // Empty until a test sets it, so both template getters then return an empty pointer.
  std::shared_ptr<Weldment::MachiningTemplateInterface> machiningTemplate;
  std::vector<int32_t> machineIds;
  Weldment::mvmStockMaterial stockMaterial;
  // The body's lists; the double owns nothing in them.
  Weldment::LibraryFeatureList libraryFeatures;
  // This list and the others start empty; a test that puts features in must keep them alive for as
  // long as the body is used.
  Weldment::MillingFeatureList millFeatures;
  Weldment::HoleFeatureList holeFeatures;
  Weldment::FaceFeatureList faceFeatures;
  Weldment::ChamferFeatureList chamferFeatures;
  Weldment::PatternedHoleList patternedHoles;
  Weldment::CutPathFeatureList cutPathFeatures;
  Weldment::FilletFeatureList filletFeatures;
  Weldment::OtherFeatureList otherFeatures;
  Weldment::GrooveFeatureList grooveFeatures;
  Weldment::EndProfileFeatureList endProfileFeatures;
  Weldment::VolumeFeatureList volumeFeatures;
  Weldment::EndCutFeatureList endCutFeatures;
  Weldment::FixedCostOperationList fixedCostOperations;

  std::shared_ptr<Weldment::MachiningTemplateInterface> GetMachiningTemplate() override { return machiningTemplate; }
  // Same object as GetMachiningTemplate, seen through the base interface, so setting the one field
  // keeps the two answers in step.
  std::shared_ptr<TemplateInterface> GetTemplate() override { return machiningTemplate; }
  double GetShopRate() override { return 0.0; }
  bool IsShopRateApplied() override { return false; }
  int32_t GetStockType() override { return 1; }
  std::vector<int32_t>& GetRequiredMachines(std::vector<int32_t>& out, bool) override {
    // Assignment replaces what the caller's vector held: with machineIds {3, 4}, an `out` of {9}
    // becomes {3, 4}. The caller gets a copy, so editing it leaves the field unchanged. The bool
    // plays no part.
    out = machineIds;
    return out;
  }
  // Points into this object: it is not null, must not be deleted and is valid only while the body
  // lives.
  Weldment::mvmStockMaterial* GetStockMaterial() override { return &stockMaterial; }
  int32_t GetBodyType() override { return static_cast<int32_t>(Weldment::BodyTypeEnum::MachiningBody); }
  // Template lengths count as millimetres here, so 25.0 becomes 0.025 metres; a fake with other
  // template units has to override this.
  double TemplateLengthToMetres(double templateLength) override { return templateLength / 1000.0; }
  CString GetSetupGroupNameOf(const Weldment::mvcSetupCostInterface*) override { return CString(); }
  void RemoveFeatureFromSetupGroups(const Weldment::mvcSetupCostInterface*) override {}
  void SelectFeatureByName(const CString&, bool) override {}
  Weldment::LibraryFeatureList& GetLibraryFeatures() override { return libraryFeatures; }
  Weldment::MillingFeatureList& GetMillFeatures() override { return millFeatures; }
  Weldment::HoleFeatureList& GetHoleFeatures() override { return holeFeatures; }
  Weldment::FaceFeatureList& GetFaceFeatures() override { return faceFeatures; }
  Weldment::ChamferFeatureList& GetChamferFeatures() override { return chamferFeatures; }
  Weldment::PatternedHoleList& GetPatternedHoles() override { return patternedHoles; }
  Weldment::CutPathFeatureList& GetCutPathFeatures() override { return cutPathFeatures; }
  Weldment::FilletFeatureList& GetFilletFeatures() override { return filletFeatures; }
  Weldment::OtherFeatureList& GetOtherFeatures() override { return otherFeatures; }
  Weldment::GrooveFeatureList& GetGrooveFeatures() override { return grooveFeatures; }
  Weldment::EndProfileFeatureList& GetEndProfileFeatures() override { return endProfileFeatures; }
  Weldment::VolumeFeatureList& GetVolumeFeatures() override { return volumeFeatures; }
  Weldment::EndCutFeatureList& GetEndCutFeatures() override { return endCutFeatures; }
  Weldment::FixedCostOperationList& GetFixedCostOperations() override { return fixedCostOperations; }
};
