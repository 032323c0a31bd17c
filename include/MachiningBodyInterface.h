// A body costed with a machining-type template: the machined body and every general body (molded,
// casting, additive). The task pane, the tree, the reports, the automation and the machined features reach
// the body's features by kind, its setup groups and setup costs, its stock material, shop rate, stock shapes
// and previews, removed-material bodies and template through it. The operations keep their slot order
// after those of BodyInterface.
//
// Conventions: lengths are in template units (inch or millimetre by the template) unless an operation says
// metres; values the user has not set are -1; the list getters hand out the body's own lists, which own
// their elements (callers iterate them and never insert, erase or free); stock type codes are -1 none,
// 1 block, 2 plate, 3 cylinder, 4 structural member, 5 custom stock body.
//
// The operations every machining-style body must answer (template, shop rate, stock, machines, the lists,
// the setup-group lookups of the setups) are pure; the rest answer neutrally here, as BodyInterface does,
// so that a general body overrides only what it supports.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "BodyInterface.h"
#include "mrvExport.h"
#include "mvuVec3d.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"

namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

class CostCustomOperation;
class CylinderFaceManager;
class EndProfileFeatureInterface;
class GrooveFeatureInterface;
class MachiningTemplateInterface;
class VolumeFeatureInterface;
class mvcSetupCostInterface;
class mvmBaseSetupGroupInterface;
class mvmChamferInterface;
class mvmCustomSetupGroup;
class mvmCustomSetupGroupInterface;
class mvmCutPathFeatInterface;
class mvmEndCutFeatureInterface;
class mvmFaceFeatInterface;
class mvmFeatureInterface;
class mvmFilletInterface;
class mvmHoleInterface;
class mvmLibFeatInterface;
class mvmMillingFeatInterface;
class mvmPatternedHoleInterface;
class mvmSetupGroup;
class mvmStockMaterial;

using LibraryFeatureList = std::list<mvmLibFeatInterface*>;
using HoleFeatureList = std::list<mvmHoleInterface*>;
using FaceFeatureList = std::list<mvmFaceFeatInterface*>;
using PatternedHoleList = std::list<mvmPatternedHoleInterface*>;
using ChamferFeatureList = std::list<mvmChamferInterface*>;
using FilletFeatureList = std::list<mvmFilletInterface*>;
using CutPathFeatureList = std::list<mvmCutPathFeatInterface*>;
using MillingFeatureList = std::list<mvmMillingFeatInterface*>;
using GrooveFeatureList = std::list<GrooveFeatureInterface*>;
using EndProfileFeatureList = std::list<EndProfileFeatureInterface*>;
using VolumeFeatureList = std::list<VolumeFeatureInterface*>;
using EndCutFeatureList = std::list<mvmEndCutFeatureInterface*>;
using OtherFeatureList = std::list<mvmFeatureInterface*>;
using SetupCostList = std::list<mvcSetupCostInterface*>;
using SetupGroupList = std::list<mvmSetupGroup*>;
using CustomSetupGroupList = std::list<mvmCustomSetupGroup*>;
using FixedCostOperationList = std::list<CostCustomOperation*>;

// Where a custom stock body comes from and how the pane labels it. Stored with the body: file path, body
// name, source kind, second value, the two labels and four of the doubles (the int is not stored).
struct CustomStockSettings {
  int32_t sourceKind = 0;  // 0 a body of this part (bodyName), 1 the body of a part file (filePath)
  int32_t secondValue = 0;
  CString filePath;
  CString bodyName;
  CString label1 = u"Saved costing data:";
  CString label2 = u"Volume:";
  double value1 = 0.0;
  double value2 = 0.0;
  int32_t count = 1;
  double value3 = 0.0;
  double value4 = 0.0;
};

class MRV_EXPORT_CLASS MachiningBodyInterface : public BodyInterface {
 public:
  // Re-keys the cut path in both name-keyed cut-path maps.
  virtual void RenameCutPath(const CString& /*oldName*/, const CString& /*newName*/) {}
  // The last feature rebuild took the document's pending feature list instead of recognising again.
  virtual bool IsStockFromDocument() { return false; }
  // When the pattern releases the hole, the hole joins the hole features; an empty pattern is destroyed
  // and the caller's pointer cleared.
  virtual void MoveHoleOutOfPattern(mvmPatternedHoleInterface*& /*pattern*/, mvmHoleInterface* /*hole*/) {}
  virtual void GetSetupGroups(SetupGroupList& out) { out.clear(); }
  // The second list of custom setup groups.
  virtual void GetCustomSetupGroups(CustomSetupGroupList& out) { out.clear(); }
  // The first list of custom setup groups.
  virtual void GetFeatureSetupGroups(CustomSetupGroupList& out) { out.clear(); }
  // The name of the first setup group holding the setup; empty when none.
  virtual CString GetSetupGroupNameOf(const mvcSetupCostInterface* setup) = 0;
  virtual mvmSetupGroup* AddSetupGroup(int32_t /*setupId*/, mvuVec3d /*direction*/, bool /*kindFlag*/) {
    return nullptr;
  }
  virtual void AddFeatureToSetupGroup(const CString& /*group*/, mvcSetupCostInterface* /*setup*/, bool /*flag*/) {}
  // Drops the setup from every setup group, before the setup goes.
  virtual void RemoveFeatureFromSetupGroups(const mvcSetupCostInterface* setup) = 0;
  virtual void CollectSetupGroupNames(std::list<CString>& /*out*/, bool /*filterA*/, bool /*filterB*/) {}
  virtual bool RenameSetupGroup(const CString& /*oldName*/, const CString& /*newName*/) { return false; }
  virtual bool RenameFeatureSetupGroup(const CString& /*oldName*/, const CString& /*newName*/) { return false; }
  virtual void GetOtherFeatureSetupGroupNames(const CString& /*name*/, std::list<CString>& /*out*/) {}
  virtual void GetSetupGroupChoices(const mvcSetupCostInterface* /*setup*/, std::list<CString>& /*out*/,
                                    bool /*filterA*/, bool /*filterB*/) {}
  virtual void MoveFeatureToNewSetupGroup(mvcSetupCostInterface* /*setup*/) {}
  // Only a group without features or members is deleted.
  virtual bool DeleteSetupGroup(const CString& /*name*/) { return false; }
  virtual void GetVolumeBodyFaces(VolumeFeatureInterface* /*feature*/,
                                  std::vector<CComPtr<Morvhost::IFace2>>& /*out*/) {}
  virtual void AddTemplateSetup(int32_t /*setupId*/) {}
  virtual void RemoveSetup(mvcSetupCostInterface* /*setup*/) {}
  virtual void SetTemplateSetups(const SetupCostList& /*setups*/) {}
  virtual void SetCustomSetups(const SetupCostList& /*setups*/) {}
  // Appends the non-null priced entities of every custom operation; out is not cleared.
  virtual void CollectCustomOperationItems(std::list<void*>& /*out*/) {}
  // Negates the vector when its component of largest magnitude is negative.
  virtual double OrientVector(double* /*x*/, double* /*y*/, double* /*z*/) { return 0.0; }
  virtual mvcSetupCostInterface* AddLocalSetup() { return nullptr; }
  virtual void SetLocalSetups(const SetupCostList& /*setups*/) {}
  virtual void RemoveLocalSetup(mvcSetupCostInterface* /*setup*/) {}
  virtual void SetCutPathUsed(const CString& /*name*/) {}
  virtual bool ApplySetupGroupDirection(const CString& /*group*/, mvcSetupCostInterface* /*setup*/) { return false; }
  // out is left as it is when the setup is in no group.
  virtual void GetSetupGroupDirection(const mvcSetupCostInterface* /*setup*/, mvuVec3d& /*out*/) {}
  virtual void RemoveCutPath(const CString& /*name*/) {}
  virtual void CopyMaterialFrom(MachiningBodyInterface* /*other*/) {}
  virtual void ResolveMaterial(const CString& /*className*/, const CString& /*materialName*/,
                               bool /*keepPlateLayout*/) {}
  virtual mvmCustomSetupGroup* FindFeatureSetupGroupOf(const mvcSetupCostInterface* /*setup*/) { return nullptr; }
  virtual void SetFeatureSetupGroupValue(const CString& /*group*/, int32_t /*value*/, bool /*flag*/) {}
  virtual mvmStockMaterial* GetStockMaterial() = 0;
  virtual LibraryFeatureList& GetLibraryFeatures() = 0;
  virtual MillingFeatureList& GetMillFeatures() = 0;
  virtual HoleFeatureList& GetHoleFeatures() = 0;
  virtual FaceFeatureList& GetFaceFeatures() = 0;
  virtual ChamferFeatureList& GetChamferFeatures() = 0;
  virtual PatternedHoleList& GetPatternedHoles() = 0;
  virtual CutPathFeatureList& GetCutPathFeatures() = 0;
  virtual FilletFeatureList& GetFilletFeatures() = 0;
  // Features of the general feature factory (sheet-metal kinds and unsupported features).
  virtual OtherFeatureList& GetOtherFeatures() = 0;
  virtual GrooveFeatureList& GetGrooveFeatures() = 0;
  virtual EndProfileFeatureList& GetEndProfileFeatures() = 0;
  virtual VolumeFeatureList& GetVolumeFeatures() = 0;
  // The custom shop rate when set, else the template's.
  virtual double GetShopRate() = 0;
  // The shop rate replaces the machines' rates.
  virtual bool IsShopRateApplied() = 0;
  virtual bool HasCustomShopRate() { return false; }
  // Negative: none.
  virtual void SetCustomShopRate(double /*rate*/) {}
  virtual bool SetShopRateApplied(bool applied) { return applied; }
  // The body takes the picture and deletes the one it held.
  virtual void SetPictureA(Gdiplus::Bitmap* /*picture*/) {}
  virtual void SetPictureB(Gdiplus::Bitmap* /*picture*/) {}
  // path receives the bitmap's full path when the host saved it.
  virtual void TakeScreenshotWithPreview(CString* /*path*/) {}
  virtual void TakeScreenshotWithoutPreview(CString* /*path*/) {}
  virtual void SetStockType(int32_t /*type*/) {}
  virtual int32_t GetStockType() = 0;
  virtual void ShowBlockPreview(bool /*show*/) {}
  virtual void ShowPlatePreview(bool /*show*/) {}
  virtual void ShowCylinderPreview(bool /*show*/) {}
  virtual void SetBlockFixedSize(bool /*fixed*/) {}
  virtual void SetCylinderFixedLength(bool /*fixed*/) {}
  virtual bool IsBlockFixedSize() { return false; }
  virtual bool IsCylinderFixedLength() { return false; }
  virtual void SetPlateFixedSize(bool /*fixed*/) {}
  virtual bool IsPlateFixedSize() { return false; }
  virtual double GetCylinderPartDiameter() { return 0.0; }
  virtual double GetCylinderRadialOffsetTwice() { return 0.0; }
  virtual double GetCylinderPartLength() { return 0.0; }
  virtual double GetCylinderPlusLength() { return 0.0; }
  virtual double GetCylinderMinusLength() { return 0.0; }
  virtual double SetCylinderRadialOffset(double /*offset*/) { return 0.0; }
  virtual double SetCylinderPlusLength(double /*length*/) { return 0.0; }
  virtual double SetCylinderMinusLength(double /*length*/) { return 0.0; }
  virtual double SetCylinderStockDiameter(double /*diameter*/) { return 0.0; }
  virtual double SetCylinderStockLength(double /*length*/) { return 0.0; }
  virtual void GetStockBodySize(mvuVec3d* /*out*/) {}
  virtual int32_t GetStockBoxSize(mvuVec3d* /*io*/, bool /*stored*/) { return 0; }
  virtual void SetStockBoxSize(mvuVec3d* /*size*/) {}
  virtual void GetStockOffsetsMinus(mvuVec3d* /*out*/) {}
  virtual void GetStockOffsetsPlus(mvuVec3d* /*out*/) {}
  virtual void SetStockOffsetsMinus(mvuVec3d* /*offsets*/) {}
  virtual void SetStockOffsetsPlus(mvuVec3d* /*offsets*/) {}
  // Re-reads size and both margin vectors from the block or plate preview; true when any changed.
  virtual bool RefreshStockBox() { return false; }
  virtual void RestorePlatePreview() {}
  virtual void RestoreBlockPreview() {}
  virtual void RestoreCylinderPreview() {}
  virtual bool ShowVolumeBody(const CString& /*name*/) { return false; }
  virtual void HideVolumeBodies() {}
  virtual void HideMillFeatureBodies() {}
  virtual void SetPlateThicknessId(int32_t /*id*/) {}
  virtual void SetPlateThicknessValue(double /*thickness*/) {}
  virtual int32_t GetPlateThicknessId() { return 0; }
  virtual void GetPlateDimensions(double* /*length*/, double* /*width*/, double* /*bodyThickness*/,
                                  double* /*stockThickness*/) {}
  virtual void GetPlateFaceNormal(mvuVec3d* /*out*/) {}
  // The template rule the markup was taken from; 0 none.
  virtual void SetMarkUpRuleId(int32_t /*id*/) {}
  virtual int32_t GetMarkUpRuleId() { return 0; }
  // The user changed the markup while a rule id was set.
  virtual bool IsMarkUpEdited() { return false; }
  virtual void SetMarkUpEdited(bool /*edited*/) {}
  virtual void ReservedOperation1(CString& /*text*/) {}
  virtual void ReservedOperation2() {}
  virtual void ReservedOperation3() {}
  // Empty when the body has no template.
  virtual std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() = 0;
  virtual void RebuildHostModel() {}
  // The length unit code of the template: 0 millimetre, 3 inch (also without a template).
  virtual int32_t GetTemplateLengthUnit() { return 3; }
  virtual void SetVolumeBodyAppearance(const double* /*values*/, const CString& /*name*/) {}
  virtual void ReplaceVolumeBody(Morvhost::IBody* /*body*/, const CString& /*name*/) {}
  virtual double GetPlateThicknessValue() { return 0.0; }
  virtual void RenameVolumeBody(const CString& /*newName*/, const CString& /*oldName*/) {}
  // The candidate machines, in order, copied into out; with refresh first rebuilt from the template for
  // the machine kinds the features need.
  virtual std::vector<int32_t>& GetRequiredMachines(std::vector<int32_t>& out, bool refresh) = 0;
  virtual bool PlaceFeatureInSetupGroups(mvmFeatureInterface* /*feature*/, bool /*flag*/) { return false; }
  virtual void PlaceHoleInSetupGroups(mvmHoleInterface* /*hole*/, bool /*flag*/) {}
  virtual void PlacePatternMembers(mvmPatternedHoleInterface* /*pattern*/) {}
  virtual CylinderFaceManager* GetCylinderFaceManager() { return nullptr; }
  virtual bool IsTemplateChangeInProgress() { return false; }
  virtual CString& GetPreviousTemplatePath(CString& out) { return out; }
  virtual void ConvertMillToVolumeFeature(mvmMillingFeatInterface* /*feature*/) {}
  virtual void RevertVolumeFeature(VolumeFeatureInterface* /*feature*/) {}
  virtual void ReservedOperation4() {}
  virtual bool NeedsCostCheck() { return false; }
  virtual bool ExportShownVolumeBodies(const CString& /*path*/, bool /*open*/) { return false; }
  // The costing options' default machining operation (1-6), else 0.
  virtual int32_t GetDefaultMachiningOperation() { return 0; }
  virtual int32_t GetSimpleCostingFlag() { return 0; }
  virtual int32_t GetCostPerVolumeValue() { return 0; }
  virtual bool ShowBody(Morvhost::IBody* /*body*/) { return false; }
  virtual void HideFaceFeatureBodies() {}
  virtual bool IsSheetMetalAsPlate() { return false; }
  virtual double GetImportedCostBasis() { return 0.0; }
  virtual bool IsStructuralCutList() { return false; }
  virtual std::pair<double, double> GetCostBreakdownValues(int32_t /*kind*/) { return {0.0, 0.0}; }
  virtual void SetTemplateOriginalPath(const CString& /*path*/) {}
  virtual CString& GetTemplateOriginalPath(CString& out) { return out; }
  virtual void ShowCustomStockPreview(bool /*show*/) {}
  virtual bool SetCustomStock(const CustomStockSettings& /*settings*/) { return false; }
  virtual CustomStockSettings& GetCustomStockSettings(CustomStockSettings& out) { return out; }
  virtual CString& GetCustomStockFilePath(CString& out) { return out; }
  // Task-pane forwarders: the value goes to the pane as a user entry, only for the body the pane shows.
  virtual bool SetCurrentMaterialClass(const CString& /*className*/) { return false; }
  virtual bool SetCurrentMaterial(const CString& /*materialName*/) { return false; }
  virtual bool ApplyDocumentMarkUpType(int32_t /*type*/, int32_t /*value*/) { return false; }
  virtual bool ApplyShopRateApplied(bool /*applied*/) { return false; }
  virtual bool SetShopRate(double /*rate*/) { return false; }
  virtual bool ApplyMarkUpPercent(double /*value*/) { return false; }
  virtual bool ResetShopRate() { return false; }
  // The six feature conversions, in pairs that undo each other.
  virtual void SplitPatternedHole(mvmPatternedHoleInterface* /*pattern*/) {}
  virtual void RejoinPatternedHole(mvmHoleInterface* /*hole*/) {}
  virtual void ConvertEndProfileToHole(EndProfileFeatureInterface* /*profile*/) {}
  virtual void RevertHoleToEndProfile(mvmHoleInterface* /*hole*/) {}
  virtual void ConvertFaceToEndCut(mvmFaceFeatInterface* /*face*/) {}
  virtual void RevertEndCutToFace(mvmEndCutFeatureInterface* /*endCut*/) {}
  virtual EndCutFeatureList& GetEndCutFeatures() = 0;
  // Both -1.0 when no face feature has that index; true when found.
  virtual bool GetFaceFeatureValues(int32_t /*faceIndex*/, double& a, double& b) {
    a = -1.0;
    b = -1.0;
    return false;
  }
  virtual FixedCostOperationList& GetFixedCostOperations() = 0;
  virtual void ClearFixedCostOperations() {}

  // Not a slot: the setups select their feature by name through the body.
  virtual void SelectFeatureByName(const CString& name, bool append) = 0;
  // The user's machining time of the body in minutes; a negative value removes it. Answered by
  // BodyInterface::GetTime in place of the calculated time while set.
  virtual void SetTimeOverride(double /*minutes*/) {}

  // The costing tree's hole conversions, nothing recalculated. A milling feature takes the hole over (the
  // hole leaves hole costing; with remember the feature is listed as converted).
  virtual void ConvertHoleToMillFeature(mvmHoleInterface* /*hole*/, bool /*remember*/) {}
  // A compound hole costed by its sub-holes instead, and the sub-hole's compound hole costed again.
  virtual void SplitCompoundHole(mvmHoleInterface* /*hole*/) {}
  virtual void JoinCompoundHole(mvmHoleInterface* /*subHole*/) {}
  // What the costing tree's mill rows ask of the body: its costing kind (-1 when it has none).
  virtual int32_t GetCostingKind() const { return -1; }
  // Hands a mill feature made from a hole back to hole costing; nothing for a feature not made from one.
  virtual void RevertMillFeatureToHole(mvmMillingFeatInterface* /*feature*/, bool /*largeHoleMark*/) {}
  // The stock material's class id (GetMaterialId answers its material id); 0 without one.
  virtual int32_t GetMaterialClassId() { return 0; }
  // The text that describes a stock given by a description (costing kind 5); empty for other kinds and for
  // bodies without such a stock.
  virtual CString GetStockDescription() { return CString(); }
  // Deletes the custom setup-cost group of that name (the list GetFeatureSetupGroups gives) while it has no
  // members; true when one went.
  virtual bool DeleteFeatureSetupGroup(const CString& /*name*/) { return false; }
  // Puts the setup cost into the custom setup-cost group of that name (nothing when there is none), out of
  // any other such group; byUser records the group on the setup, so that the next cost run keeps it there.
  virtual void AddToFeatureSetupGroup(const CString& /*name*/, mvcSetupCostInterface* /*setup*/, bool /*byUser*/) {}
  // The profile's own setup leaves its group for a setup group of its own; nothing recalculated.
  virtual void SeparateEndProfileSetup(EndProfileFeatureInterface* /*profile*/) {}
  // The three setup-group lists as the costing tree reads them, by their interfaces (copies, in the body's
  // order): the setup groups (GetSetupGroups), the other setup groups (the second custom list,
  // GetCustomSetupGroups) and the custom setup-cost groups (GetFeatureSetupGroups).
  virtual void GetSetupGroupLists(std::list<mvmBaseSetupGroupInterface*>& setupGroups,
                                  std::list<mvmBaseSetupGroupInterface*>& otherGroups,
                                  std::list<mvmCustomSetupGroupInterface*>& customGroups) {
    setupGroups.clear();
    otherGroups.clear();
    customGroups.clear();
  }
  // The cost per part at another quantity, for a report's alternate-quantity column; changes nothing. A
  // body that cannot price another quantity answers 0.
  virtual double GetCostAtQuantity(int32_t quantity) {
    (void)quantity;
    return 0.0;
  }
};

}  // namespace Weldment
