// The costed body shared by every body that is neither machined from stock nor sheet metal: cast, plastic,
// weldment and 3D-printed bodies. The pane, the tree, the rules and the reports reach what these bodies
// share through it: the figures with their overrides, the cost for another quantity, template acceptance,
// the molded and additive data and the process feature. The operations keep their slot order after those
// of MachiningBodyInterface.
//
// Conventions as in MachiningBodyInterface; the molded data of a body that is not molded, and the
// process feature of a body without one, answer neutrally.
#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <vector>

#include "MachiningBodyInterface.h"
#include "StockInfo.h"
#include "mrvExport.h"
#include "mvuVec3d.h"

#include "base/CString.h"

namespace Weldment {

class ProcessFeatureInterface;

// What a molded body keeps from its template's molded rows and the user's settings, copied whole.
struct MoldedData {
  int32_t runnerSystem = 0;       // runner system or mold style id of the plastic stock rows
  int32_t calculationMethod = 0;
  double wallThickness = 0.0;     // metres
  double cycleTime = 0.0;
  double moldCost = 0.0;          // for the whole quantity
  double wasteFraction = 0.0;     // 0.05 is five per cent
  bool flag = false;
  bool operator==(const MoldedData&) const = default;
};

// The printing settings of a 3D-printed body, copied whole.
struct AdditiveData {
  int32_t stockKind = 2;  // 1 priced per filament length, 2 per mass
  double wallThickness = 0.0;  // metres
  double structuralMaterialCost = 0.0;
  double infillFraction = 0.0;
  double filamentDiameter = 0.0;  // template length units
  double spareValue = 0.0;
  mvuVec3d buildDirection{0.0, 1.0, 0.0};
  mvuVec3d orientedSize;  // metres, the third component along the build direction
  mvuVec3d machineEnvelope;  // metres
};

// What one template rule did to the body: its name, whether it fired, and the custom operations it made.
struct GeneralRuleRecord {
  CString name;
  bool applied = false;
  std::set<CString> operationNames;
};

class MRV_EXPORT_CLASS GeneralBodyInterface : public MachiningBodyInterface {
 public:
  // Cost per part the concrete kind adds beside material and manufacturing (the mold share of a molded
  // body); 0 for kinds without one.
  virtual double GetPerPartExtraCost() = 0;
  // The kind the body is costed as: its class kind, or 2 while a user-entered total replaces the cost.
  virtual int32_t GetBodyKind() = 0;
  // Costed by the total the user entered.
  virtual void SetCustomCostKind() = 0;
  // Back from a user-entered total to the body's own kind; the total override goes.
  virtual void ResetKind() {}
  virtual bool IsTotalCostOverridden() = 0;
  virtual void SetTotalCostOverride(double value) = 0;
  virtual double GetTotalCostOverride() = 0;
  virtual bool IsSetupTimeOverridden() = 0;
  virtual void SetSetupTimeOverride(double minutes) = 0;
  // Minutes: the override when set, else the last summed time.
  virtual double GetSetupTime() = 0;
  virtual void SetPreviousTotalCost(double value) = 0;
  virtual double GetPreviousTotalCost() = 0;
  // Cost per part if `quantity` parts were made; 0 adds no mold share.
  virtual double GetTotalCostForQuantity(int32_t quantity) = 0;
  double GetCostAtQuantity(int32_t quantity) override { return GetTotalCostForQuantity(quantity); }
  virtual double GetVolume() = 0;
  virtual double ToTemplateLengthUnits(double metres) = 0;
  virtual double FromTemplateLengthUnits(double value) = 0;
  // False when the last template chosen was too new for this build; the previous one stays in use.
  virtual bool IsTemplateAccepted() = 0;
  virtual void SetTemplateSourcePath(const CString& /*path*/) {}
  virtual const CString& GetTemplateSourcePath() { return EmptyText(); }
  virtual bool IsHiddenByUser() = 0;
  virtual void SetHiddenByUser(bool hidden) = 0;
  const CString& GetDisplayName() override = 0;
  virtual bool IsUserModified() = 0;
  virtual void SetUserModified() = 0;
  virtual bool IsMarkUpSetByUser() = 0;
  virtual void SetMarkUpSetByUser(bool byUser) = 0;
  virtual std::vector<GeneralRuleRecord>& GetRuleRecords() = 0;
  // Molded bodies only: the mold share per part, the molded data and the process feature.
  virtual double GetMoldCostPerPart() { return 0.0; }
  virtual void SetMoldedData(const MoldedData& /*data*/) {}
  virtual MoldedData GetMoldedData() { return {}; }
  virtual ProcessFeatureInterface* GetProcessFeature() { return nullptr; }
  // 3D-printed bodies only: the printing settings, the printed volume (cubic metres) and the extents of
  // the body's box (metres).
  virtual AdditiveData GetAdditiveData() { return {}; }
  virtual double GetPrintedVolume() { return 0.0; }
  virtual mvuVec3d GetBoundingBoxSize() { return {}; }
  // Ids of the selection the pane asked for; with `replace` the list is cleared first.
  virtual std::vector<int32_t>& GetSelectedIds(std::vector<int32_t>& out, bool replace) = 0;
  virtual bool IsPartBusy() = 0;
  // 3D-printed bodies only: stores the printing settings whole (a body of another kind ignores them).
  virtual void SetAdditiveData(const AdditiveData& /*data*/) {}
  // Structural members only (other kinds answer neutrally): the member's bar record with the profile the
  // model gives the member; storing a record answers whether the body took it.
  virtual void GetStructuralData(StockInfo& /*record*/, CString& /*modelStandard*/, CString& /*modelShape*/,
                                 CString& /*modelSize*/) {}
  virtual bool SetStructuralData(StockInfo& /*record*/) { return false; }
  // The template prices the record's bar in the body's material.
  virtual bool IsBarStockValid() { return false; }
  virtual void SetBarPreviewShown(bool /*shown*/) {}
  // Members of the member's cut-list item.
  virtual int32_t GetMemberCount() { return 0; }
  // 3D-printed bodies only: the build direction shown on the body's box, whether the machine's build
  // envelope shows, and the stored build direction applied (the oriented size follows it).
  virtual void SetAdditiveVector(const mvuVec3d& /*direction*/) {}
  virtual void SetAdditiveSwitch(bool /*on*/) {}
  virtual bool GetAdditiveSwitch() { return false; }
  virtual void ApplyOrientation() {}

  // Weldment bodies: the body can be costed as it is (no template, or the template was taken); other
  // kinds are always ready.
  virtual bool IsWeldmentReady() { return true; }

  // ---- a structural member's stock length text ----
  // A stock bar length (in the template's bar length unit) as the member writes its stock length text, in
  // the user's units; other kinds keep no stock length and give an empty text.
  virtual CString FormatStockLength(double /*length*/) { return CString(); }
};

}  // namespace Weldment
