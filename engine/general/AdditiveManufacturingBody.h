// The costed body of a 3D-printed part (body factory key 6): the general body with the printing
// settings, priced from its printed volume (a solid wall of the given thickness plus the filled share of
// the interior) by filament length or by mass, its printing process on the template's printing machine
// with its setup, custom operations and the template rules' costs. The process feature and its setup
// handling are the molded body's; printed bodies have no mold, so no mold share.
//
// Stored tail after the general record: filamentDiameter, spareValue, wallThickness, infillFraction DBL,
// stockKind INT, structuralMaterialCost DBL, buildDirection (x, y, z DBL), shellVolume DBL, process
// feature BOOL present, then its record, showBuildEnvelope BOOL. The oriented size and the machine
// envelope are worked out again from the host and the template.
#pragma once

#include <cstdint>

#include "AdditiveBoxPreview.h"
#include "BuildEnvelopePreview.h"
#include "EngineFactories.h"
#include "MoldedBody.h"
#include "StoredSummaryTexts.h"

namespace Weldment {

class MRV_EXPORT_CLASS AdditiveManufacturingBody : public MoldedBody, public StoredSummaryTexts {
 public:
  AdditiveManufacturingBody(ConfigInterface* configuration, const mvuPersistentID& id);
  AdditiveManufacturingBody(const AdditiveManufacturingBody& source, ConfigInterface* configuration,
                            const mvuPersistentID& id);

  // Registers the body with BodyFactory under key 6; the first registration of the key wins.
  static bool Register();

  int32_t GetClassKind() override { return 6; }
  void ResetKind() override;
  void UseCalculatedCost() override { ResetKind(); }
  bool IsSameBody(BodyInterface* other) override;

  // The cost run: material from the printed volume, the process, custom operations, setup groups and
  // rule costs, then the oriented size and the machine's build volume; nothing changes without a template.
  void CalculateCosts(bool resetCustomOperations) override;
  // The results reset: the process feature's too, and the oriented size and machine envelope, which
  // the next cost run works out again.
  void ClearCostingData(unsigned flags) override;
  // The host volume (the stored one without a host body), with no waste.
  double GetVolume() override;
  // The printed mass (kg, lb for an inch template): printed volume times density.
  double GetStockWeight(bool documentUnits, double* out) override;
  // The oriented size in template length units, "w x l x h".
  CString* GetStockSizeText(CString* out) override;
  // The general update from the host, the template chosen again, the wall volume worked out again when
  // the host body or the wall thickness changed, then the update run; always true.
  bool UpdateFromHost(bool mergeTemplateOperations) override;
  // A newly chosen template's additive row gives infill, wall thickness and structural material cost.
  void TakeMoldedDataFromTemplate() override;

  AdditiveData GetAdditiveData() override { return data; }
  void SetAdditiveData(const AdditiveData& value) override;
  void SetAdditiveVector(const mvuVec3d& direction) override { ShowBuildDirection(direction); }
  void SetAdditiveSwitch(bool on) override { SetShowBuildEnvelope(on); }
  bool GetAdditiveSwitch() override { return GetShowBuildEnvelope(); }
  void ApplyOrientation() override;
  // Cubic metres: the wall volume plus the infill share of what lies inside it; the whole body when the
  // wall is as thick as the body.
  double GetPrintedVolume() override;
  mvuVec3d GetBoundingBoxSize() override;
  // Material cost per part for the stock kind: filament length (1) or mass (2); a chosen material adds
  // the structural material cost.
  double ComputeMaterialCost();
  // The wall volume for the current wall thickness, measured now.
  void RefreshShellVolume();
  double GetShellVolume() const { return shellVolume; }
  bool IsWallThicknessChanged() const { return wallThicknessChanged; }
  // True when the host could neither offset nor thicken the body for a wall thickness above 0: the
  // printed volume then lacks its wall.
  bool IsWallVolumeMissing() const { return wallVolumeMissing; }
  // Marks the face of the body's box that the part is built from; the zero vector takes the mark away.
  void ShowBuildDirection(const mvuVec3d& direction) { boxPreview.HighlightOppositeFace(direction); }
  const AdditiveBoxPreview& GetBoxPreview() const { return boxPreview; }
  bool GetShowBuildEnvelope() const { return showBuildEnvelope; }
  // The user's switch; a prepared envelope is shown or hidden at once.
  void SetShowBuildEnvelope(bool show);
  // The envelope made anew for the body's box, build direction and machine, shown by the switch; always true.
  bool RefreshBuildEnvelope();
  // The machine's build volume in metres: the process's machine, else the template's default printer;
  // false without a template or the machine's row.
  bool GetMachineEnvelopeOf(mvuVec3d& envelope);
  // The stock material's id and the printing machine's (when the process exists), then the general body's
  // fields.
  void GetCostSummary(BodyCostSummary& out) override;
  const BuildEnvelopePreview& GetEnvelopePreview() const { return envelopePreview; }

 protected:
  void WriteTail(mvuStreamWriter& writer) override;
  void ReadTail(mvuStreamReader& reader) override;

 private:
  void ComputeOrientedSize();
  // The box preview given the host objects of the body, when it has them.
  bool AttachBoxPreview();

  AdditiveData data;
  double shellVolume = 0.0;
  bool wallThicknessChanged = false;
  // The oriented size is not stored: from a read until it is worked out again the summary's text stands for it.
  bool orientedSizeRead = false;
  bool wallVolumeMissing = false;
  bool showBuildEnvelope = true;
  AdditiveBoxPreview boxPreview;
  BuildEnvelopePreview envelopePreview;
};


}  // namespace Weldment
