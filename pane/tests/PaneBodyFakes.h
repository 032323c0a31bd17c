// A machined body for the machining page's tests: quantities, markup and shop rate held as plain values
// (the page's entries land here), no features, no template; and a part whose active body it is.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "GeneralBodyInterface.h"
#include "MachiningBodyInterface.h"
#include "NeutralGeneralBody.h"
#include "PartInterface.h"

namespace panetest {

// Answers the costing interface of a body from plain public fields: a setter stores its argument,
// the matching getter hands it back, and a test presets or reads the same fields directly. Cost
// figures are zero and template conversions return their argument, so a value seen in a page or in
// a field can be traced to one entry. The interface is a template parameter because the same
// overrides serve both the machining body and the general body further down. The feature lists are
// private members handed out by reference and live as long as the body.
template <class Base>
class PageBodyOf : public Base {
 public:
  // Costs as the page reads them.
  bool IsReadyForCosting(IUnknown*) override { return true; }
  double GetTotalCost(bool, CString*) override { return 0; }
  double GetMaterialCost() override { return 0; }
  double GetManufacturingCost() override { return 0; }
  double GetMarkUpCost() override { return 0; }
  // A fraction, not a percentage: the starting value 0.1 is ten percent, and 15.0 entered through
  // the pane arrives here as 0.15.
  double GetMarkUpPercent() override { return markupFraction; }
  int32_t GetTotalQuantity() override { return quantity; }
  int32_t GetLotSize() override { return lotSize; }
  int32_t GetMarkUpType() override { return markupType; }
  bool IsMarkUpApplied() override { return markupApplied; }
  void SetTotalQuantity(int32_t q) override { quantity = q; }
  void SetLotSize(int32_t l) override { lotSize = l; }
  void SetMarkUpPercent(double f) override { markupFraction = f; }
  void SetMarkUpApplied(bool on) override { markupApplied = on; }
  void SetMarkUpType(int32_t t) override { markupType = t; }
  // Counts the call and computes nothing, so a test can check that the page asked for a
  // recalculation.
  void Recalculate(bool) override { ++recalculations; }
  void ComputeCosts(bool, bool) override {}
  void ClearCostingData(unsigned) override {}
  // Hands back the caller's own string untouched, so its text stays whatever it was before the
  // call.
  CString* GetCostText(CString* out) override { return out; }
  Weldment::ModelInterface* GetModel() override { return nullptr; }
  Weldment::PartInterface* GetPartDocument() override { return nullptr; }
  double GetStockWeight(bool, double*) override { return 0; }
  std::shared_ptr<TemplateInterface> GetTemplate() override { return {}; }
  // The conversions are identities in both directions: a length the page stores reads back as the
  // same number, and no rounding enters a comparison.
  double ToTemplateLength(double x) override { return x; }
  double ToTemplateArea(double x) override { return x; }
  double FromTemplateLength(double x) override { return x; }
  double ToTemplateVolume(double x) override { return x; }
  int32_t GetTemplateUnits() override { return 1; }
  double GetMoldCost() override { return 0; }
  int32_t GetBodyType() override { return bodyType; }
  // Returns a reference to the public field, so a path that a test assigns later is seen by a
  // caller still holding the reference.
  const CString& GetTemplatePath() override { return templatePath; }

  CString GetSetupGroupNameOf(const Weldment::mvcSetupCostInterface*) override { return CString(); }
  void RemoveFeatureFromSetupGroups(const Weldment::mvcSetupCostInterface*) override {}
  Weldment::mvmStockMaterial* GetStockMaterial() override { return nullptr; }
  // The list getters return references to this body's own members: what a caller adds is there on
  // the next call, and a reference must not outlive the body.
  Weldment::LibraryFeatureList& GetLibraryFeatures() override { return library; }
  Weldment::MillingFeatureList& GetMillFeatures() override { return mills; }
  Weldment::HoleFeatureList& GetHoleFeatures() override { return holes; }
  Weldment::FaceFeatureList& GetFaceFeatures() override { return faces; }
  Weldment::ChamferFeatureList& GetChamferFeatures() override { return chamfers; }
  Weldment::PatternedHoleList& GetPatternedHoles() override { return patterns; }
  Weldment::CutPathFeatureList& GetCutPathFeatures() override { return cutPaths; }
  Weldment::FilletFeatureList& GetFilletFeatures() override { return fillets; }
  Weldment::OtherFeatureList& GetOtherFeatures() override { return others; }
  Weldment::GrooveFeatureList& GetGrooveFeatures() override { return grooves; }
  Weldment::EndProfileFeatureList& GetEndProfileFeatures() override { return endProfiles; }
  Weldment::VolumeFeatureList& GetVolumeFeatures() override { return volumes; }
  // A negative custom rate means that none is set, and the template's rate answers instead. With
  // the starting values this gives 60; after SetCustomShopRate(80) it gives 80, and after
  // SetCustomShopRate(-1) it gives 60 again.
  double GetShopRate() override { return customRate >= 0 ? customRate : templateRate; }
  bool IsShopRateApplied() override { return rateApplied; }
  // Uses the same test as GetShopRate, so the two agree at the boundary: a rate of 0 counts as
  // custom and is returned as 0.
  bool HasCustomShopRate() override { return customRate >= 0; }
  void SetCustomShopRate(double rate) override { customRate = rate; }
  // The result is the value just assigned, so switching the rate off returns false although the
  // call took effect.
  bool SetShopRateApplied(bool on) override { return rateApplied = on; }
  int32_t GetStockType() override { return stockType; }
  void SetStockType(int32_t type) override { stockType = type; }
  std::shared_ptr<Weldment::MachiningTemplateInterface> GetMachiningTemplate() override { return {}; }
  // Leaves the caller's vector as it came, without clearing it, so entries it already held remain.
  std::vector<int32_t>& GetRequiredMachines(std::vector<int32_t>& out, bool) override { return out; }
  Weldment::EndCutFeatureList& GetEndCutFeatures() override { return endCuts; }
  Weldment::FixedCostOperationList& GetFixedCostOperations() override { return fixedCosts; }
  void SelectFeatureByName(const CString&, bool) override {}
  // Copies the vector, so the caller's own may go afterwards. The pointer is dereferenced
  // unchecked and must not be null; the same holds for the plus offsets.
  void SetStockOffsetsMinus(mvuVec3d* offsets) override { minusOffsets = *offsets; }
  void SetStockOffsetsPlus(mvuVec3d* offsets) override { plusOffsets = *offsets; }

  // Public so that a test can preset and inspect them. In the shell test bodyType decides the
  // page: 1 leads to machining, 0 to sheet metal, and 2 is a custom cost that keeps the current
  // page.
  int32_t quantity = 1, lotSize = 1, markupType = 0, bodyType = 1, stockType = 1;
  mvuVec3d minusOffsets, plusOffsets;
  double markupFraction = 0.1, templateRate = 60.0, customRate = -1.0;
  bool markupApplied = true, rateApplied = true;
  int recalculations = 0;
  CString templatePath = u"/templates/a.mrvctm";

 private:
  Weldment::LibraryFeatureList library;
  Weldment::MillingFeatureList mills;
  Weldment::HoleFeatureList holes;
  Weldment::FaceFeatureList faces;
  Weldment::ChamferFeatureList chamfers;
  Weldment::PatternedHoleList patterns;
  Weldment::CutPathFeatureList cutPaths;
  Weldment::FilletFeatureList fillets;
  Weldment::OtherFeatureList others;
  Weldment::GrooveFeatureList grooves;
  Weldment::EndProfileFeatureList endProfiles;
  Weldment::VolumeFeatureList volumes;
  Weldment::EndCutFeatureList endCuts;
  Weldment::FixedCostOperationList fixedCosts;
};

using PageBody = PageBodyOf<Weldment::MachiningBodyInterface>;

// A cast, plastic or printed body for the page: the molded and additive records, the custom stock and the
// body's extents held as plain values; lengths shown as stored.
class GeneralPageBody : public NeutralGeneralBodyOf<PageBodyOf<Weldment::GeneralBodyInterface>> {
 public:
  // Reads the same field as GetBodyType, so the two cannot disagree.
  int32_t GetBodyKind() override { return bodyType; }
  // Reuses the template path as the name, so a test that changes templatePath changes the
  // displayed name with it.
  const CString& GetDisplayName() override { return templatePath; }
  std::vector<Weldment::GeneralRuleRecord>& GetRuleRecords() override { return rules; }

  // Copies the whole record and counts the call. The counter is shared with SetAdditiveData and
  // SetCustomStock, so it tells how many stores there were but not which kind.
  void SetMoldedData(const Weldment::MoldedData& data) override {
    molded = data;
    ++stores;
  }
  Weldment::MoldedData GetMoldedData() override { return molded; }
  Weldment::AdditiveData GetAdditiveData() override { return additive; }
  void SetAdditiveData(const Weldment::AdditiveData& data) override {
    additive = data;
    ++stores;
  }
  mvuVec3d GetBoundingBoxSize() override { return extents; }
  void ApplyOrientation() override { ++orientations; }
  void SetAdditiveSwitch(bool on) override { envelopeShown = on; }
  bool GetAdditiveSwitch() override { return envelopeShown; }
  // Keeps the settings unchecked and reports success, so the caller takes its success path.
  bool SetCustomStock(const Weldment::CustomStockSettings& settings) override {
    custom = settings;
    ++stores;
    return true;
  }
  // Fills the caller's record and returns that same record, not the stored one: changing the
  // result does not alter `custom`.
  Weldment::CustomStockSettings& GetCustomStockSettings(Weldment::CustomStockSettings& out) override {
    out = custom;
    return out;
  }
  void ShowCustomStockPreview(bool on) override { customPreview = on; }
  // Builds nothing; it counts the request and reports success.
  bool RebuildFeatures() override {
    ++rebuilds;
    return true;
  }

  Weldment::MoldedData molded;
  Weldment::AdditiveData additive;
  Weldment::CustomStockSettings custom;
  mvuVec3d extents{0.1, 0.1, 0.1};
  int stores = 0, orientations = 0, rebuilds = 0;
  bool envelopeShown = false, customPreview = false;

 private:
  std::vector<Weldment::GeneralRuleRecord> rules;
};

// A part that answers from its fields. Recalculate does nothing here; the shell test derives a
// part from this one that records the call instead.
class PagePart : public Weldment::PartInterface {
 public:
  std::vector<CString> GetSavedCostingDataNames() override { return savedNames; }
  std::vector<CString> savedNames;
  int32_t GetDocType() override { return 1; }
  bool HasCost(bool, bool) override { return false; }
  void Recalculate(bool) override {}
  void Update() override {}
  Weldment::BodyInterface* GetActiveBody() override { return active; }
  // Not owned: the test keeps the body alive while the part is in use. Null stands for a part
  // without an active body.
  Weldment::BodyInterface* active = nullptr;
  // The announcements the part made of its own.
  int announcements = 0;

 protected:
  void RaiseCostsAnnounced() override { ++announcements; }
};

}  // namespace panetest
