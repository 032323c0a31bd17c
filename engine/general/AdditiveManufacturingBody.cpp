// The 3D-printed body: its printed volume, material cost, cost run, wall volume and stored tail.
#include "AdditiveManufacturingBody.h"

#include <cmath>
#include <list>
#include <new>

#include "AdditiveFeature.h"
#include "AdditiveShellVolume.h"
#include "BodyCostSummary.h"
#include "ConfigurationData.h"
#include "CostCustomOperation.h"
#include "CostingAppBridgeInterface.h"
#include "CustomOperationInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "MachiningTexts.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "TemplateErrorException.h"
#include "WeldmentPrj.h"
#include "mvcSetupCostInterface.h"
#include "mvmCustomSetupGroup.h"
#include "mvmSetupGroup.h"
#include "mvmTemplateInfo.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "ConfigInterface.h"
#include "WeldmentTemplateInterface.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// Turns a host body into a printed part's volume, weight and costs. UpdateFromHost drives a
// refresh: it lets the template be chosen, renews the box, measures the wall if needed, redraws
// the build envelope and ends with a recalculation. CalculateCosts then sums process, material,
// operations and setups. The settings in data and the measured wall volume are the shared state,
// and GetPrintedVolume joins them into the volume that weight, material cost and print time rest
// on.
constexpr double kPrintedPi = 3.141592653589793;
// The printing process, as the reports name it.
constexpr uint32_t kPrintingProcessText = 3412;

// The nothrow form gives null when memory runs out, so the factory's caller gets a null body
// instead of an exception.
BodyInterface* AdditiveBodyCreate(ConfigurationData* configuration, const mvuPersistentID& id) {
  return new (std::nothrow) AdditiveManufacturingBody(configuration, id);
}

BodyInterface* AdditiveBodyClone(BodyInterface* source, ConfigurationData* configuration, const mvuPersistentID& id) {
  // A source of another body type gives null here, as the copy constructor needs the printed
  // body's own members.
  auto* body = dynamic_cast<AdditiveManufacturingBody*>(source);
  if (!body) return nullptr;
  return new (std::nothrow) AdditiveManufacturingBody(*body, configuration, id);
}

void AdditiveBodyDestroy(BodyInterface* body) { delete body; }

// Metres per template length unit: inch (0) or millimetre (1); 1 for any other unit.
double PrintedUnitMetres(int32_t units) {
  // One inch is 1 / 39.3701 = 0.0254 metres.
  if (units == 0) return 1.0 / 39.3701;
  if (units == 1) return 0.001;
  return 1.0;
}

}  // namespace

AdditiveManufacturingBody::AdditiveManufacturingBody(ConfigInterface* configuration, const mvuPersistentID& id)
    : MoldedBody(configuration, id) {
  // Kind 6 is what the process feature tests to choose the printing formula, so it has to be set
  // before any cost is computed.
  SetBodyKind(6);
  // Unnamed, the process row of the costing tree has no caption.
  if (auto* feature = dynamic_cast<AdditiveFeature*>(GetProcessFeature()))
    feature->SetName(LoadEngineText(kPrintingProcessText));
  // This may do nothing when there is no host body yet; UpdateFromHost tries again.
  AttachBoxPreview();
  // A part whose costing data was never saved starts from the costing defaults.
  if (GetPartDoc() && !GetPartDoc()->IsDataSaved()) ApplyCostingDefaults();
}

// The box and envelope previews are not taken over, since they are tied to the source's host
// objects; UpdateFromHost attaches the copy's own. The measured wall volume comes along with the
// thickness it was measured for.
AdditiveManufacturingBody::AdditiveManufacturingBody(const AdditiveManufacturingBody& source,
                                                     ConfigInterface* configuration, const mvuPersistentID& id)
    : MoldedBody(source, configuration, id),
      data(source.data),
      shellVolume(source.shellVolume),
      wallThicknessChanged(source.wallThicknessChanged),
      wallVolumeMissing(source.wallVolumeMissing),
      showBuildEnvelope(source.showBuildEnvelope) {}

bool AdditiveManufacturingBody::AttachBoxPreview() {
  CComPtr<Morvhost::IBody> body = GetHostBody();
  WeldmentPrj* project = PeekWeldmentPrj();
  if (!body || !GetPartDoc() || !project) return false;
  CComPtr<Morvhost::IModelDocument> model;
  GetPartDoc()->GetModelDoc(model);
  CComPtr<Morvhost::IMorvApp> app;
  // Attach adds no reference, so the pointer from GetHostApplication has to bring one of its own,
  // which the smart pointer then releases.
  app.Attach(project->GetHostApplication());
  if (!model || !app) return false;
  boxPreview.SetHostObjects(app, model, body);
  return true;
}

bool AdditiveManufacturingBody::GetMachineEnvelopeOf(mvuVec3d& envelope) {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetMachiningTemplate();
  if (!machiningTemplate) return false;
  try {
    ProcessFeatureInterface* feature = GetProcessFeature();
    int32_t machineId = feature ? feature->GetMachineId() : 0;
    // Before the first computation the feature's id is still 0. The template's default stands in,
    // the same machine that the feature's Compute will choose, but it is not stored here.
    if (machineId == 0) machineId = machiningTemplate->GetAdditiveDefaultMachineId();
    std::unique_ptr<AdditiveMachineInfo> machine =
        machineId != 0 ? machiningTemplate->GetAdditiveMfgMachine(machineId) : nullptr;
    if (!machine) return false;
    envelope = mvuVec3d(FromTemplateLength(machine->boundingbox_x), FromTemplateLength(machine->boundingbox_y),
                        FromTemplateLength(machine->boundingbox_z));
    return true;
  } catch (const TemplateErrorException&) {
    return false;
  }
}

bool AdditiveManufacturingBody::RefreshBuildEnvelope() {
  // Before Prepare there is nothing to redraw, which counts as success.
  if (!envelopePreview.IsPrepared()) return true;
  mvuVec3d envelope;
  if (!GetMachineEnvelopeOf(envelope)) envelope = mvuVec3d();
  // The corners come from the box preview, so that must be updated first, as UpdateFromHost does;
  // otherwise the envelope would be placed around the old box.
  envelopePreview.Rebuild(boxPreview.GetMinimumCorner(), boxPreview.GetMaximumCorner(), data.buildDirection,
                          envelope);
  envelopePreview.Show(showBuildEnvelope);
  return true;
}

void AdditiveManufacturingBody::SetShowBuildEnvelope(bool show) {
  // The choice is kept even while the preview is not prepared; RefreshBuildEnvelope applies it
  // later.
  showBuildEnvelope = show;
  if (envelopePreview.IsPrepared()) envelopePreview.Show(show);
}

bool AdditiveManufacturingBody::Register() {
  return BodyFactory::Instance().Register(BodyTypeEnum::AdditiveManufacturingBody, &AdditiveBodyCreate,
                                          &AdditiveBodyDestroy, &AdditiveBodyClone);
}

bool RegisterAdditiveManufacturingBody() { return AdditiveManufacturingBody::Register(); }

void AdditiveManufacturingBody::ResetKind() {
  // With kind 6 back in place, the feature reads the kind directly and need not ask for the class
  // kind.
  SetBodyKind(6);
  SetTotalCostOverride(-1.0);
}

bool AdditiveManufacturingBody::IsSameBody(BodyInterface* other) {
  auto* same = dynamic_cast<AdditiveManufacturingBody*>(other);
  // Both must be printed bodies; the same host body under another body type does not match.
  return same && IsSameHostBody(same);
}

void AdditiveManufacturingBody::SetAdditiveData(const AdditiveData& value) {
  // Any difference counts, NaN included, so that the wall is measured again.
  wallThicknessChanged = !(value.wallThickness == data.wallThickness);
  data = value;
}

// SetAdditiveData just stores the settings, so this call is what makes the oriented size and the
// shown direction follow a changed build direction.
void AdditiveManufacturingBody::ApplyOrientation() {
  ComputeOrientedSize();
  ShowBuildDirection(data.buildDirection);
}

double AdditiveManufacturingBody::GetVolume() {
  if (GetHostBody()) return GeneralBody::GetVolume();
  // The stored volume is -1 until the host has given one.
  return CachedVolume() > 0.0 ? CachedVolume() : 0.0;
}

// The wall counts in full and the inside by the infill fraction: a volume of 1e-4 with a wall of
// 2e-5 and an infill of 0.25 gives 2e-5 + 8e-5 * 0.25 = 4e-5. A body no larger than its wall is
// solid, and an inside of 1e-8 or less is dropped.
double AdditiveManufacturingBody::GetPrintedVolume() {
  const double volume = GetVolume();
  if (volume <= shellVolume) return volume;
  const double inside = volume - shellVolume;
  return inside > 1e-8 ? shellVolume + inside * data.infillFraction : shellVolume;
}

mvuVec3d AdditiveManufacturingBody::GetBoundingBoxSize() {
  CComPtr<Morvhost::IBody> body = GetHostBody();
  double box[6] = {};
  if (!body || FAILED(body->GetBodyBox(box))) return {};
  // The host gives two opposite corners, three numbers each. The absolute values make their order
  // irrelevant, and a failed call above gives a zero size, which leads to no layers in the print
  // time.
  return {std::fabs(box[3] - box[0]), std::fabs(box[4] - box[1]), std::fabs(box[5] - box[2])};
}

double AdditiveManufacturingBody::GetStockWeight(bool documentUnits, double* out) {
  int32_t units = GetTemplateUnits();
  if (documentUnits) {
    std::shared_ptr<WeldmentTemplateInterface> multibody =
        GetConfiguration() ? GetConfiguration()->GetWeldmentTemplate() : nullptr;
    std::unique_ptr<WeldmentTemplateInfo> info = multibody ? multibody->GetTemplateInfo() : nullptr;
    // An unknown unit is marked -1, so the conversion below is skipped and the weight stays volume
    // times density.
    units = info ? info->units : -1;
  }
  double weight = GetPrintedVolume() * GetStockMaterial()->GetDensity();
  if (units == 0) weight = mvuConvertMass(2, 3, weight);
  if (out) *out = weight;
  return weight;
}

double AdditiveManufacturingBody::ComputeMaterialCost() {
  // Without a template the -1 makes the length unit a metre and leaves the mass unconverted.
  const int32_t units = GetMachiningTemplate() ? GetTemplateUnits() : -1;
  mvmStockMaterial* material = GetStockMaterial();
  double cost = 0.0;
  if (data.stockKind == 1 && data.filamentDiameter > 0.0) {
    // Price per metre of filament times the metres the printed volume takes.
    const double unit = PrintedUnitMetres(units);
    const double radius = data.filamentDiameter * unit * 0.5;
    // In millimetres a price of 0.0001 per unit is 0.1 per metre, and a diameter of 1.75 has a
    // radius of 0.000875 m and a section of about 2.405e-6 square metres. A printed volume of
    // 2.405e-5 cubic metres then takes 10 m and costs 1.
    cost = material->GetCost() / unit * (GetPrintedVolume() / (kPrintedPi * radius * radius));
  } else if (data.stockKind == 2) {
    double mass = GetPrintedVolume() * material->GetDensity();
    // For an inch template the mass is converted before it meets the price, just as GetStockWeight
    // does for the weight.
    if (units == 0) mass = mvuConvertMass(2, 3, mass);
    cost = material->GetCost() * mass;
  }
  // Material id 0 means that none is chosen, and then the structural material is not charged
  // either. With a material it is added for each stock kind, even one that matches neither branch
  // above.
  if (material->GetMaterialId() != 0) cost += data.structuralMaterialCost;
  return cost;
}

void AdditiveManufacturingBody::CalculateCosts(bool resetCustomOperations) {
  GeneralBody::CalculateCosts(resetCustomOperations);
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetMachiningTemplate();
  if (!machiningTemplate) return;
  const double carried = TakeCarriedTotalCost();
  // Taken before SetTotalCost at the end replaces the last total; a total carried over from
  // elsewhere has precedence when it is positive.
  SetPreviousTotal(carried > 0.0 ? carried : GetTotalCost(false, nullptr));
  try {
    if (std::unique_ptr<mvmTemplateInfo> info = machiningTemplate->GetTemplateInfo()) {
      SetTemplateShopRate(info->shop_rate, info->override_shop_rate);
    }
  } catch (const TemplateErrorException&) {
    // The shop rate of the last run stays.
  }
  mvmStockMaterial* material = GetStockMaterial();
  material->Refresh();
  ProcessFeatureInterface* feature = GetProcessFeature();
  double process = 0.0;
  double processMinutes = 0.0;
  // Without a usable material the feature is not run, and process cost and minutes stay 0. Refresh
  // has to come before this test, so that it sees the material's present state.
  if (feature && !material->IsMissing()) {
    feature->Recalculate();
    if (mvcSetupCostInterface* setup = feature->GetSetup()) {
      // The setup must be in its group before the groups are summed below, because its cost
      // reaches the total through them. The feature's own GetCost leaves the setup out, so it is
      // not counted twice here.
      PlaceProcessSetup(setup, feature->GetMachineId(), static_cast<int32_t>(setup->GetType()));
    }
    process = feature->GetCost();
    if (auto* additive = dynamic_cast<AdditiveFeature*>(feature)) processMinutes = additive->GetTimeMinutes();
  }
  // Runs after the feature's computation, which may have just settled the default machine; with an
  // id of 0 the size and envelope would stay empty.
  ComputeOrientedSize();
  const double materialCost = ComputeMaterialCost();
  double manufacturing = process;
  for (CustomOperationInterface* operation : GetCustomOperations()) manufacturing += operation->GetCost();
  for (mvmSetupGroup* group : GetSetupGroupList()) {
    group->Update(0);
    manufacturing += group->GetSetupCost() + group->GetHandlingCost();
  }
  for (mvmCustomSetupGroup* group : GetCustomSetupGroupList()) {
    manufacturing += group->GetSetupCost() + group->GetHandlingCost();
  }
  // What the template's cost rules add is charged with the rest, as for every other kind.
  for (CostCustomOperation* item : GetFixedCostOperations()) manufacturing += item->GetCost();
  if (manufacturing >= 0.0) SetManufacturingCost(manufacturing);
  SetTotalCost(ComputeTotalCost(manufacturing, materialCost, 0.0));
  SetSetupTime(SumSetupTime() + processMinutes);
}

void AdditiveManufacturingBody::ClearCostingData(unsigned flags) {
  MoldedBody::ClearCostingData(flags);
  // The machine id goes back to 0 here, so the next run takes the template's default again.
  if (ProcessFeatureInterface* feature = GetProcessFeature()) feature->ResetFeature();
  orientedSizeRead = false;
  data.orientedSize = mvuVec3d();
  data.machineEnvelope = mvuVec3d();
}

void AdditiveManufacturingBody::ComputeOrientedSize() {
  // Everything is cleared first, so an early return leaves a zero envelope and the feature gives
  // no extent warning. Clearing the flag also ends the use of the stored size text.
  orientedSizeRead = false;
  data.orientedSize = mvuVec3d();
  data.machineEnvelope = mvuVec3d();
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetMachiningTemplate();
  ProcessFeatureInterface* feature = GetProcessFeature();
  if (!machiningTemplate || !feature) return;
  const int32_t machineId = feature->GetMachineId();
  if (machineId == 0) return;
  try {
    if (std::unique_ptr<AdditiveMachineInfo> machine = machiningTemplate->GetAdditiveMfgMachine(machineId)) {
      data.machineEnvelope = mvuVec3d(FromTemplateLength(machine->boundingbox_x),
                                      FromTemplateLength(machine->boundingbox_y),
                                      FromTemplateLength(machine->boundingbox_z));
    }
  } catch (const TemplateErrorException&) {
    // No envelope without the machine's row.
  }
  const mvuVec3d size = GetBoundingBoxSize();
  if (data.buildDirection.IsParallelTo(mvuVec3d(1.0, 0.0, 0.0))) {
    // The sides are rotated so that the one along the build direction becomes Z, to be compared
    // with the machine's height. A box of 1 x 2 x 3 built along X becomes 2 x 3 x 1, and along Y
    // it becomes 3 x 1 x 2.
    data.orientedSize = mvuVec3d(size.Y(), size.Z(), size.X());
  } else if (data.buildDirection.IsParallelTo(mvuVec3d(0.0, 1.0, 0.0))) {
    data.orientedSize = mvuVec3d(size.Z(), size.X(), size.Y());
  } else {
    data.orientedSize = size;
  }
}

CString* AdditiveManufacturingBody::GetStockSizeText(CString* out) {
  if (!out) return out;
  // After a load the oriented size is not known, as the record lacks it, so the stored text is
  // given until ComputeOrientedSize clears the flag.
  if (orientedSizeRead && stockSizeTextKept) {
    *out = storedStockSizeText;
    return out;
  }
  out->Format(u"%.2lf x %.2lf x %.2lf", ToTemplateLength(data.orientedSize.X()),
              ToTemplateLength(data.orientedSize.Y()), ToTemplateLength(data.orientedSize.Z()));
  return out;
}

void AdditiveManufacturingBody::TakeMoldedDataFromTemplate() {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetMachiningTemplate();
  if (!machiningTemplate) return;
  try {
    std::unique_ptr<mvmAdditiveStockData> row = machiningTemplate->GetAdditiveStockData();
    if (!row) return;
    // An empty column reads as -1: the setting stays as it was rather than turning negative.
    if (row->percent_infill >= 0.0) data.infillFraction = row->percent_infill / 100.0;
    if (row->wall_thickness >= 0.0) data.wallThickness = FromTemplateLength(row->wall_thickness);
    if (row->structural_material_cost >= 0.0) data.structuralMaterialCost = row->structural_material_cost;
    // Set without comparing, so the wall is measured again even when the row brings the same
    // thickness.
    wallThicknessChanged = true;
  } catch (const TemplateErrorException&) {
    // The settings stay as they were.
  }
}

void AdditiveManufacturingBody::RefreshShellVolume() {
  wallThicknessChanged = false;
  wallVolumeMissing = false;
  // Written as a negation so that NaN also counts as no wall. With a wall volume of 0 the whole
  // body is then priced as infill.
  if (!(data.wallThickness >= 1e-8)) {
    shellVolume = 0.0;
    return;
  }
  CComPtr<Morvhost::IMorvApp> app;
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  shellVolume = ComputeShellVolume(app, GetHostBody(), data.wallThickness);
  // A real thickness got this far, so a result of 0 or less means that the measuring failed, not
  // that the part has no wall.
  if (shellVolume > 0.0) return;
  wallVolumeMissing = true;
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) {
    bridge->ShowMessageBox(u"The wall volume of \"" + GetDisplayName() +
                               u"\" could not be measured: its printed volume counts only the infill.",
                           CString(), 1, 3, CString());
  }
}

bool AdditiveManufacturingBody::UpdateFromHost(bool mergeTemplateOperations) {
  ApplyDefaultsToComponent();
  GeneralBody::UpdateFromHost(mergeTemplateOperations);
  // The stamp before the template choice takes it, so that a changed host body is seen here.
  const bool hostChanged = RefreshHostBodyStamp();
  ChooseTemplateOnLoad();
  // The box comes before the envelope, which is placed by its corners.
  if (AttachBoxPreview()) boxPreview.Update();
  // A newly chosen template may change the wall thickness, so the wall is measured after it.
  if (GetStockMaterial()->GetMaterialId() != 0) {
    // Without a material this is skipped and wallThicknessChanged stays set, so the change can
    // still be measured by a later refresh.
    if (hostChanged || wallThicknessChanged) RefreshShellVolume();
    CComPtr<Morvhost::IModelDocument> model;
    if (GetPartDoc()) GetPartDoc()->GetModelDoc(model);
    CComPtr<Morvhost::IMorvApp> app;
    if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
    // Prepare has to precede RefreshBuildEnvelope, which does nothing for an unprepared preview.
    if (app && model) envelopePreview.Prepare(app, model);
    RefreshBuildEnvelope();
  }
  // Comes last, so that the costs see the new template and wall volume.
  Recalculate(true);
  return true;
}

void AdditiveManufacturingBody::WriteTail(mvuStreamWriter& writer) {
  ProcessFeatureInterface* feature = GetProcessFeature();
  // ReadTail takes the fields in this same order. The oriented size and the machine envelope are
  // left out, as ComputeOrientedSize derives them from the box and the machine.
  writer << data.filamentDiameter << data.spareValue << data.wallThickness << data.infillFraction << data.stockKind
         << data.structuralMaterialCost << data.buildDirection.X() << data.buildDirection.Y()
         << data.buildDirection.Z() << shellVolume << (feature != nullptr);
  if (feature) feature->Write(writer);
  writer << showBuildEnvelope;
}

void AdditiveManufacturingBody::ReadTail(mvuStreamReader& reader) {
  // The body's settings are read into a copy and assigned after the last field, so a throw on the
  // way leaves them unchanged; the feature, however, reads straight into itself. Starting from the
  // present data keeps the members that the record does not hold.
  AdditiveData read = data;
  double x = 0.0, y = 0.0, z = 0.0;
  double shell = 0.0;
  bool withFeature = false;
  bool show = true;
  reader >> read.filamentDiameter >> read.spareValue >> read.wallThickness >> read.infillFraction >> read.stockKind >>
      read.structuralMaterialCost >> x >> y >> z >> shell >> withFeature;
  ProcessFeatureInterface* feature = GetProcessFeature();
  // The feature's record carries no length: without a feature to read it into, the rest is lost.
  if (withFeature && !feature) CostingReadProblem::Throw(u"the printed body's process feature cannot be read");
  if (withFeature) feature->Read(reader);
  reader >> show;
  read.buildDirection = mvuVec3d(x, y, z);
  data = read;
  shellVolume = shell;
  showBuildEnvelope = show;
  // The stored wall volume belongs to the stored thickness, so loading alone calls for no new
  // measurement.
  wallThicknessChanged = false;
  orientedSizeRead = true;
}

void AdditiveManufacturingBody::GetCostSummary(BodyCostSummary& out) {
  out.materialId = GetStockMaterial()->GetMaterialId();
  // Without a process feature the machine id is left as the caller passed it in.
  if (ProcessFeatureInterface* feature = GetProcessFeature()) out.machineId = feature->GetMachineId();
  GeneralBody::GetCostSummary(out);
}

}  // namespace Weldment
