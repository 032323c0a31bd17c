// A body costed with a sheet-metal template: material and blank, bends, hems, punches and cut paths,
// setups, sheet stock and nesting, previews and markup rules. The features, cut paths, setups, the pane,
// the tree and the reports reach the body through it. The operations keep their slot order after those of
// BodyInterface.
//
// Conventions: lengths and areas are in template units (inch or millimetre by the template) unless an
// operation says metres; values the user has not set are -1; the list getters hand out the body's own
// lists, which own their elements (callers iterate them and never insert, erase or free). Every operation
// answers neutrally here, as BodyInterface does, so that a test body overrides only what it needs.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "BodyInterface.h"
#include "mrvExport.h"
#include "mvcTemplateInfo.h"
#include "mvuPersistentID.h"
#include "mvuVec3d.h"

#include "base/CString.h"
#include "base/Geometry.h"

namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

class CostCustomOperation;
class SheetMetalBaselineInterface;
class SheetMetalTemplateInterface;
class mvcCutPathInterface;
class mvcFeatureInterface;
class mvcMaterialDataInterface;
class mvcSetupCostInterface;
class mvcSurfaceAreaDataInterface;

using SheetMetalFeatureList = std::list<mvcFeatureInterface*>;
using SheetMetalCutPathList = std::list<mvcCutPathInterface*>;
using SheetMetalSetupList = std::list<mvcSetupCostInterface*>;
using SheetMetalFixedCostList = std::list<CostCustomOperation*>;

// One rectangular block of blanks on a sheet: its corner (metres, x along the sheet's long side, y along
// the short side), orientation 0 lengthwise or 1 turned (-1 undecided, placed as 0), and its grid.
struct SheetMetalNestingBlock {
  double x = 0.0;
  double y = 0.0;
  int32_t orientation = 0;
  int32_t columns = 0;
  int32_t rows = 0;
};

// The result of the last nesting of the body's blanks on standard sheets; the stored part is the scrap,
// the two counts and the picture path. Counts of -1: nothing fits.
struct SheetMetalNestingResult {
  double scrapPercent = 0.0;
  int32_t partsPerSheet = 0;
  int32_t sheetsPerLot = 0;
  int32_t partsOnLastSheet = 0;
  CString picturePath;
  CString lastSheetPicturePath;
  bool needsRecompute = false;
  std::vector<SheetMetalNestingBlock> blocks;
};

class MRV_EXPORT_CLASS SheetMetalBodyInterface : public BodyInterface {
 public:
  // The body's template as its own kind (GetTemplate answers the same object as the general kind).
  virtual std::shared_ptr<SheetMetalTemplateInterface> GetSheetMetalTemplate() { return {}; }
  virtual mvcTemplateInfo& GetTemplateInfo() {
    static mvcTemplateInfo none;
    return none;
  }
  virtual mvcSurfaceAreaDataInterface* GetSurfaceAreaData() { return nullptr; }
  virtual mvcMaterialDataInterface* GetMaterialData() { return nullptr; }
  virtual SheetMetalFeatureList& GetFeatures() {
    static SheetMetalFeatureList none;
    return none;
  }
  virtual SheetMetalCutPathList& GetCutPaths() {
    static SheetMetalCutPathList none;
    return none;
  }
  virtual void SavePictures(CString& /*folded*/, CString& /*flattened*/, CString& /*nesting*/) {}
  // Template length units; 0 when the host measured none.
  virtual double GetModelThickness() { return 0.0; }
  virtual mvcSetupCostInterface* AddTemplateSetup(int32_t /*setupId*/) { return nullptr; }
  virtual void RemoveSetup(mvcSetupCostInterface* /*setup*/) {}
  virtual void SetTemplateSetups(const SheetMetalSetupList& /*setups*/) {}
  virtual void SetTemplateSetups2(const SheetMetalSetupList& /*setups*/) {}
  virtual void CollectCustomOperationSetups(SheetMetalSetupList& /*out*/) {}
  virtual mvcSetupCostInterface* AddLocalSetup() { return nullptr; }
  virtual void RemoveLocalSetup(mvcSetupCostInterface* /*setup*/) {}
  virtual void SetLocalSetups(const SheetMetalSetupList& /*setups*/) {}
  // The setups of the feature groups with a count, automatic ones first, in key order.
  virtual SheetMetalSetupList& GetFeatureSetups(SheetMetalSetupList& out) {
    out.clear();
    return out;
  }
  virtual void MatchMaterialFrom(SheetMetalBodyInterface* /*other*/) {}
  virtual void MatchMaterial(const CString& /*database*/, const CString& /*className*/, const CString& /*material*/) {}
  virtual double GetFlatPatternLength() { return 0.0; }
  virtual double GetFlatPatternWidth() { return 0.0; }
  virtual int32_t GetFlatPatternCount() { return 0; }
  virtual bool GetFlatPatternFlag() { return false; }
  virtual void SetSheetStock(int32_t /*kind*/, double /*sizeX*/, double /*sizeY*/) {}
  virtual int32_t GetSheetStock(double& /*sizeX*/, double& /*sizeY*/) { return -1; }
  virtual void ResetSheetStock() {}
  virtual bool IsTimeInputCheckDue() { return false; }
  virtual double GetCostForQuantity(int32_t /*quantity*/) { return 0.0; }
  virtual void ConvertBlankUnits(int32_t /*from*/, int32_t /*to*/) {}
  virtual void ShowFoldedPreview(bool /*show*/) {}
  virtual void ShowFlattenedPreview(bool /*show*/) {}
  virtual bool IsAnyPreviewShown() { return false; }
  virtual bool IsFoldedPreviewShown() { return false; }
  virtual bool IsFlattenedPreviewShown() { return false; }
  virtual double GetBoundingBoxBlankArea() { return 0.0; }
  virtual double GetFlatPatternBlankArea() { return 0.0; }
  virtual bool PreviewBoundingBoxOffset(double /*offset*/) { return false; }
  virtual bool PreviewFlatPatternOffset(double /*offset*/) { return false; }
  virtual bool AddTrackedEntity(const mvuPersistentID& /*id*/) { return true; }
  // On success the path names the picture file written.
  virtual bool SaveFoldedBitmap(CString& /*path*/) { return false; }
  virtual bool SaveFlatPatternBitmap(CString& /*path*/) { return false; }
  virtual bool HasTemplateBeenSet() { return false; }
  virtual const CString& GetInitialTemplatePath() { return EmptyText(); }
  // Inches under unit system 0, millimetres under 1.
  virtual void SetSheetMargins(double /*width*/, double /*length*/) {}
  virtual void GetSheetMargins(double& /*width*/, double& /*length*/) {}
  virtual void SetNestingResult(const SheetMetalNestingResult& /*result*/) {}
  virtual SheetMetalNestingResult GetNestingResult() { return {}; }
  virtual bool ComputeNesting() { return false; }
  virtual double GetPreviewBlankArea() { return 0.0; }
  // Draws the stored nesting into pictures of the frame's size (pixels); true when one was saved.
  virtual bool DrawNestingPreview(const RECT& /*frame*/) { return false; }
  virtual void GetHostFrameSize(int32_t& /*first*/, int32_t& /*second*/) {}
  virtual void MarkNestingForRecompute() {}
  virtual void ResetNestingResult() {}
  virtual int32_t GetSheetStockKind() { return -1; }
  virtual void RefreshBlankExtents(bool /*deferrable*/) {}
  virtual int32_t GetMarkUpRuleId() { return 0; }
  virtual bool IsMarkUpEditedByUser() { return false; }
  virtual void SetMarkUpEditedByUser(bool /*edited*/) {}
  virtual double GetRuleSizeMeasure(int32_t /*measure*/) { return 0.0; }
  // The pane's entries of a body: each answers whether the pane took the value.
  virtual bool ApplyMarkUpPercent(double /*percent*/) { return false; }
  virtual bool ApplyBlankSizeType(int32_t /*type*/) { return false; }
  virtual bool ApplyCustomBlankWidth(double /*value*/) { return false; }
  virtual bool ApplyCustomBlankLength(double /*value*/) { return false; }
  virtual bool ApplyCustomBlankArea(double /*value*/) { return false; }
  virtual bool ApplyBlankOffset(double /*value*/) { return false; }
  virtual bool ApplyMaterialClass(const CString& /*className*/) { return false; }
  virtual bool ApplyMaterial(const CString& /*material*/) { return false; }
  virtual bool ApplySheetThickness(double /*thickness*/) { return false; }
  virtual bool ApplyMaterialCost(double /*cost*/) { return false; }
  virtual void* GetCostingTreeItem() { return nullptr; }
  virtual double TemplateAreaToSquareMetres(double value) { return value; }
  virtual double SquareMetresToTemplateArea(double value) { return value; }
  virtual double TemplateMassToKilograms(double value) { return value; }
  virtual bool IsPreviewShown() { return false; }
  virtual bool ApplyPreviewShown(bool /*shown*/) { return false; }
  virtual bool GetFlatPatternStateFlag() { return false; }
  // The feature linked to the first feature setup holding this setup; null when none.
  virtual mvcFeatureInterface* GetSetupFeature(const mvcSetupCostInterface* /*setup*/) { return nullptr; }
  virtual void SetTimeCheckSuppressed(bool /*suppressed*/) {}
  virtual SheetMetalFixedCostList& GetFixedCostOperations() {
    static SheetMetalFixedCostList none;
    return none;
  }
  virtual bool IsFlatPatternActive() { return false; }
  virtual void SetTemplateOriginalPath(const CString& /*path*/) {}
  virtual CString GetTemplateOriginalPath() { return CString(); }
  virtual void RecordUnsupportedFeaturePlanes() {}
  virtual void ReleaseTemplate() {}
  // 0 the blank's longest extent along the sheet's longer side, 1 along its shorter side, 2 either.
  virtual int32_t GetNestingOrientation() { return -1; }
  virtual void SetNestingOrientation(int32_t /*orientation*/) {}
  // Follows the host model and recalculates (what the pane's cost-now does for a sheet-metal body); false
  // when the model could not be read.
  virtual bool UpdateFromModel(bool /*reload*/) { return false; }
  // Copies of the body's three stored setup lists, in the costing tree's order: the template setups the
  // user added, those the template always includes, the user's own setups.
  virtual void GetSetupCosts(SheetMetalSetupList& out) { out.clear(); }
  virtual void GetTemplateSetupCosts(SheetMetalSetupList& out) { out.clear(); }
  virtual void GetLocalSetupCosts(SheetMetalSetupList& out) { out.clear(); }
  // Whether the body's costs can be shown as times: not while a user-entered cost replaces the calculation.
  virtual bool HasTimes() { return false; }
  virtual void SetQuoteOnly(bool /*quoteOnly*/) {}

  // ---- what the part and the reports ask of a sheet-metal body ----
  // The body's own update does not read its model: its features, cut paths and blank come from the model
  // read, so the cost-now reads the model again.
  bool CostFromModel() override { return UpdateFromModel(true); }
  // The body's baseline; null until one was set (BodyInterface::GetBaseline answers machined and general
  // baselines only).
  virtual SheetMetalBaselineInterface* GetSheetMetalBaseline() const { return nullptr; }
};

}  // namespace Weldment
