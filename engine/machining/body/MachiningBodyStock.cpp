// The machined body's stock: its type, the sizes and offsets it keeps in template units for the block,
// plate and cylinder previews, the previews' visibility, the stock weight and the stock texts. The
// previews hold the live geometry in metres and convert through the body's template unit; the body's
// stored values follow every processed drag (RefreshStockBox) and go back into the previews after a read.
#include "MachiningBody.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ConfigInterface.h"
#include "HostModelCalls.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "MorvaneFeatureManager.h"
#include "PartDoc.h"
#include "PreviewHostCalls.h"
#include "TemplateErrorException.h"
#include "WeldmentTemplateInterface.h"
#include "mvmTemplateInfo.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

constexpr double kStockLimitMetres = 500.0;
constexpr double kStockPi = 3.141592653589793;

// The engine texts of the stock types.
constexpr uint32_t kBlockStockText = 3113;
constexpr uint32_t kPlateStockText = 3114;
constexpr uint32_t kCylinderStockText = 3126;
constexpr uint32_t kCustomStockText = 3474;
constexpr uint32_t kOtherStockText = 3273;

// A body is turned when one of its cylinders, along X, Y or Z, holds it exactly across its axis: the body's
// box across the axis is the cylinder's diameter both ways, centred on it. A bore or boss of a block and a
// round end of a plate leave the box wider than their cylinder.
bool IsTurnedShape(Morvhost::IBody* body) {
  double box[6] = {};
  if (!body || FAILED(body->GetBodyBox(box))) return false;
  std::vector<CComPtr<Morvhost::IFace2>> faces;
  GetBodyFaces(body, faces);
  for (const CComPtr<Morvhost::IFace2>& face : faces) {
    CComPtr<Morvhost::ISurface> surface;
    VARIANT_BOOL cylinder = VARIANT_FALSE;
    double p[7] = {};
    if (FAILED(face->GetSurface(&surface)) || !surface || FAILED(surface->IsCylinder(&cylinder)) || !cylinder ||
        FAILED(surface->GetCylinderParams(p)))
      continue;
    const double radius = p[6];
    const double length = std::sqrt(p[3] * p[3] + p[4] * p[4] + p[5] * p[5]);
    if (!(radius > 0.0) || !(length > 0.0)) continue;
    int axis = -1;
    for (int k = 0; k < 3; ++k)
      if (std::fabs(std::fabs(p[3 + k]) / length - 1.0) < 1e-6) axis = k;
    if (axis < 0) continue;
    const double tolerance = 1e-6 + 1e-4 * radius;
    bool holds = true;
    for (int k = 0; k < 3 && holds; ++k) {
      if (k == axis) continue;
      const double extent = box[3 + k] - box[k];
      const double centre = 0.5 * (box[3 + k] + box[k]);
      holds = std::fabs(extent - 2.0 * radius) < tolerance && std::fabs(centre - p[k]) < tolerance;
    }
    if (holds) return true;
  }
  return false;
}

}  // namespace

// ---- Stock type from the shape ----

int32_t MachiningBody::GetShapeStockType() {
  if (bodyCategory == 0) return 2;
  if (bodyCategory == 3) return 4;
  return IsTurnedShape(GetHostBody()) ? 3 : 1;
}

void MachiningBody::DetermineStockType() {
  if (stockType == 5) return;
  const int32_t shaped = GetShapeStockType();
  // Without a template and a material there is nothing to choose from but the sheet-metal plate.
  if (!machiningTemplate || stockMaterial.GetMaterialId() == 0) {
    if (shaped == 2) SetStockType(2);
    return;
  }
  if (shaped == 2 || shaped == 4) {
    SetStockType(shaped);
    return;
  }
  std::vector<int32_t> offered;
  try {
    if (mvmReader<mvmStockTypeEnum> reader = machiningTemplate->GetStockTypesOfMaterial(stockMaterial.GetMaterialId()))
      while (std::unique_ptr<mvmStockTypeEnum> type = reader->GetNext()) offered.push_back(*type);
  } catch (const TemplateErrorException&) {
    offered.clear();
  }
  // A stock the template does not price for the material would cost the material nothing.
  const bool priced = offered.empty() || std::find(offered.begin(), offered.end(), shaped) != offered.end();
  SetStockType(priced ? shaped : offered.front());
}

// ---- Stock type ----

void MachiningBody::SetStockType(int32_t type) {
  // A sheet-metal-shaped body costed as plate keeps its plate stock whatever is asked.
  if (sheetMetalAsPlate != 0 && bodyCategory == 0) {
    stockType = 2;
  } else {
    stockType = type;
    if (type >= 1 && type <= 3) rulePlateAllowance = 0.0;
  }
  cylinderStockRadius = 0.0;
  // The document's plate layout follows the stock the body holds, not the one asked for: a refused
  // cylinder on a sheet-metal plate must not switch the plate layout off.
  if (document) document->SetPlateLayout(stockType == 2);
}

int32_t MachiningBody::GetStockType() { return stockType; }

// ---- Fixed-size switches ----

void MachiningBody::SetBlockFixedSize(bool fixed) {
  blockFixedSize = fixed;
  blockPreview.SetFixedSize(fixed);
}

void MachiningBody::SetPlateFixedSize(bool fixed) {
  plateFixedSize = fixed;
  platePreview.SetFixedSize(fixed);
  ForgetPassStockDirection();
}

void MachiningBody::SetCylinderFixedLength(bool fixed) {
  cylinderFixedLength = fixed;
  cylinderPreview.GetManager().SetFixedLength(fixed);
}

bool MachiningBody::IsBlockFixedSize() { return blockFixedSize; }
bool MachiningBody::IsPlateFixedSize() { return plateFixedSize; }
bool MachiningBody::IsCylinderFixedLength() { return cylinderFixedLength; }

// ---- Block and plate sizes ----

namespace {

// The block or plate box has a size only once its manager has built the box around the body; before that
// the manager knows the offsets alone.
bool StockBoxHasBody(StockBoxPreviewBase& preview) { return preview.GetManager().GetTemporaryBody() != nullptr; }

}  // namespace

int32_t MachiningBody::GetStockBoxSize(mvuVec3d* io, bool stored) {
  if (!io) return 0;
  StockBoxPreviewBase* preview = stockType == 1 ? static_cast<StockBoxPreviewBase*>(&blockPreview)
                                 : stockType == 2 ? static_cast<StockBoxPreviewBase*>(&platePreview)
                                                  : nullptr;
  if (!preview) return 0;
  mvuVec3d& size = stockType == 1 ? blockSize : plateSize;
  // Until the previews take up the stock read from the document, their box lacks its offsets.
  if (!stored && !stockOffsetsLoaded && StockBoxHasBody(*preview)) {
    mvuVec3d metres;
    preview->GetStockSize(metres);
    size = preview->FromMetres(metres);
  }
  *io = size;
  return 1;
}

bool MachiningBody::RefreshStockBox() {
  if (!document || (stockType != 1 && stockType != 2)) return false;
  const bool block = stockType == 1;
  StockBoxPreviewBase& preview = block ? static_cast<StockBoxPreviewBase&>(blockPreview) : platePreview;
  mvuVec3d& size = block ? blockSize : plateSize;
  mvuVec3d& minus = block ? blockOffsetsMinus : plateOffsetsMinus;
  mvuVec3d& plus = block ? blockOffsetsPlus : plateOffsetsPlus;
  mvuVec3d newSize = size, newMinus, newPlus;
  if (StockBoxHasBody(preview)) {
    preview.GetStockSize(newSize);
    newSize = preview.FromMetres(newSize);
  }
  preview.GetMinusOffsets(newMinus);
  preview.GetPlusOffsets(newPlus);
  newMinus = preview.FromMetres(newMinus);
  newPlus = preview.FromMetres(newPlus);
  // mvuVec3d compares each component within 1e-5: a drag below that keeps what is stored.
  if (newSize == size && newMinus == minus && newPlus == plus) return false;
  size = newSize;
  minus = newMinus;
  plus = newPlus;
  return true;
}

void MachiningBody::SetStockBoxSize(mvuVec3d* size) {
  if (!size) return;
  if (stockType == 1) blockPreview.SetStockSize(*size);
  if (stockType == 2) platePreview.SetStockSize(*size);
  ForgetPassStockDirection();
  RefreshStockBox();
}

void MachiningBody::SetStockOffsetsMinus(mvuVec3d* offsets) {
  if (!offsets) return;
  if (stockType == 1) blockPreview.SetMinusOffsets(*offsets);
  if (stockType == 2) platePreview.SetMinusOffsets(*offsets);
  ForgetPassStockDirection();
  RefreshStockBox();
}

void MachiningBody::SetStockOffsetsPlus(mvuVec3d* offsets) {
  if (!offsets) return;
  if (stockType == 1) blockPreview.SetPlusOffsets(*offsets);
  if (stockType == 2) platePreview.SetPlusOffsets(*offsets);
  ForgetPassStockDirection();
  RefreshStockBox();
}

void MachiningBody::GetStockOffsetsMinus(mvuVec3d* out) {
  if (out) *out = stockType == 2 ? plateOffsetsMinus : blockOffsetsMinus;
}

void MachiningBody::GetStockOffsetsPlus(mvuVec3d* out) {
  if (out) *out = stockType == 2 ? plateOffsetsPlus : blockOffsetsPlus;
}

void MachiningBody::GetStoredStockOffsets(mvuVec3d& minusOffsets, mvuVec3d& plusOffsets) {
  GetStockOffsetsMinus(&minusOffsets);
  GetStockOffsetsPlus(&plusOffsets);
}

void MachiningBody::GetStockBodySize(mvuVec3d* out) {
  if (!out) return;
  mvuVec3d size;
  if (stockType == 1) {
    blockPreview.GetBodySize(size);
    *out = blockPreview.FromMetres(size);
  } else if (stockType == 2 && StockBoxHasBody(platePreview)) {
    platePreview.GetBodySize(size);
    *out = platePreview.FromMetres(size);
  }
}

// ---- Plate ----

void MachiningBody::SetPlateThicknessId(int32_t id) { plateThicknessId = id; }
int32_t MachiningBody::GetPlateThicknessId() { return plateThicknessId; }

double MachiningBody::GetPlateThicknessValue() {
  return machiningTemplate ? machiningTemplate->GetThicknessValue(plateThicknessId) : 0.0;
}

void MachiningBody::SetPlateThicknessValue(double thickness) {
  platePreview.SetThickness(thickness);
  ForgetPassStockDirection();
}

void MachiningBody::GetPlateDimensions(double* length, double* width, double* bodyThickness,
                                       double* stockThickness) {
  double l = 0.0, w = 0.0, t = 0.0, s = 0.0;
  platePreview.GetPlateDimensions(l, w, t, s);
  // A sheet-metal plate is bought in its sheet thickness, not in the box the preview draws around it.
  if (sheetMetalAsPlate != 0 && bodyCategory == 0 && featureManager) {
    const FeatureEntry* entry = featureManager->CurrentEntry();
    if (entry && entry->SheetMetalValue > 1e-5) {
      const double sheet = ToTemplateLength(entry->SheetMetalValue);
      if (sheet > 1e-5) s = sheet;
    }
  }
  if (length) *length = l;
  if (width) *width = w;
  if (bodyThickness) *bodyThickness = t;
  if (stockThickness) *stockThickness = s;
}

void MachiningBody::GetPlateFaceNormal(mvuVec3d* out) {
  if (out) platePreview.GetPlateFaceNormal(*out);
}

// ---- Cylinder (template units) ----

double MachiningBody::GetCylinderPartDiameter() {
  return 2.0 * cylinderPreview.FromMetres(cylinderPreview.GetManager().GetBodyRadius());
}

double MachiningBody::GetCylinderPartLength() {
  return cylinderPreview.FromMetres(cylinderPreview.GetManager().GetBodyLength());
}

double MachiningBody::GetCylinderRadialOffsetTwice() {
  cylinderRadialMargin = cylinderPreview.FromMetres(cylinderPreview.GetManager().GetRadialOffset());
  return 2.0 * cylinderRadialMargin;
}

double MachiningBody::GetCylinderPlusLength() {
  cylinderPlusMargin = cylinderPreview.FromMetres(cylinderPreview.GetManager().GetPlusLength());
  return cylinderPlusMargin;
}

double MachiningBody::GetCylinderMinusLength() {
  cylinderMinusMargin = cylinderPreview.FromMetres(cylinderPreview.GetManager().GetMinusLength());
  return cylinderMinusMargin;
}

double MachiningBody::SetCylinderRadialOffset(double offset) {
  PreviewBodyCylinderManager& manager = cylinderPreview.GetManager();
  const double metres = cylinderPreview.ToMetres(offset);
  if (metres < 0) return 0.0;
  if (manager.GetBodyRadius() + metres <= kStockLimitMetres) manager.SetRadialOffset(metres);
  return kStockLimitMetres;
}

double MachiningBody::SetCylinderStockDiameter(double diameter) {
  PreviewBodyCylinderManager& manager = cylinderPreview.GetManager();
  const double radius = cylinderPreview.ToMetres(diameter) * 0.5;
  if (radius < 0) return 0.0;
  if (!(radius <= kStockLimitMetres) || !cylinderFixedLength) return kStockLimitMetres;
  const double partRadius = manager.GetBodyRadius();
  if (radius > partRadius) manager.SetRadialOffset(radius - partRadius);
  return partRadius;
}

double MachiningBody::SetCylinderPlusLength(double length) {
  cylinderPreview.SetPlusLength(length);
  return cylinderPreview.FromMetres(cylinderPreview.GetManager().GetPlusLength());
}

double MachiningBody::SetCylinderMinusLength(double length) {
  cylinderPreview.SetMinusLength(length);
  return cylinderPreview.FromMetres(cylinderPreview.GetManager().GetMinusLength());
}

double MachiningBody::SetCylinderStockLength(double length) {
  PreviewBodyCylinderManager& manager = cylinderPreview.GetManager();
  manager.SetStockLength(cylinderPreview.ToMetres(length));
  return cylinderPreview.FromMetres(manager.GetMinusLength() + manager.GetBodyLength() + manager.GetPlusLength());
}

bool MachiningBody::UpdateCylinderStockRadius() {
  if (stockType != 3) return false;
  const PreviewBodyCylinderManager& manager = cylinderPreview.GetManager();
  const double radius =
      cylinderPreview.FromMetres(manager.GetBodyRadius()) + cylinderPreview.FromMetres(manager.GetRadialOffset());
  if (!(std::fabs(radius - cylinderStockRadius) > 1e-6)) return false;
  cylinderStockRadius = radius;
  return true;
}

// ---- Pushing the stored values back ----

namespace {

// The stored switch, size and offsets into a block or plate preview. A built box takes them in the order
// that keeps a fixed size: the size first, centred, then the offsets. A box not built yet knows no body
// extent to centre on, so its offsets go in freely and the switch after them.
template <class Preview>
void ReapplyStockBox(Preview& preview, bool fixedSize, const mvuVec3d& size, const mvuVec3d& minus,
                     const mvuVec3d& plus) {
  if (preview.GetManager().IsBuilt()) {
    preview.SetFixedSize(fixedSize);
    if (fixedSize) preview.SetStockSize(size);
    preview.SetMinusOffsets(minus);
    preview.SetPlusOffsets(plus);
    return;
  }
  preview.SetFixedSize(false);
  preview.SetMinusOffsets(minus);
  preview.SetPlusOffsets(plus);
  preview.SetFixedSize(fixedSize);
}

}  // namespace

void MachiningBody::ReapplyStockSettings() {
  ReapplyStockBox(blockPreview, blockFixedSize, blockSize, blockOffsetsMinus, blockOffsetsPlus);
  RestoreBlockPreview();

  if (stockType == 2) {
    ReapplyStockBox(platePreview, plateFixedSize, plateSize, plateOffsetsMinus, plateOffsetsPlus);
    RestorePlatePreview();
  }

  // The lengths go in freely first; the stored fixed-length switch comes after them, or a fixed-length
  // stock would trade one end against the other on the way in.
  PreviewBodyCylinderManager& cylinder = cylinderPreview.GetManager();
  cylinder.SetFixedLength(false);
  cylinderPreview.SetMinusLength(cylinderMinusMargin);
  cylinderPreview.SetPlusLength(cylinderPlusMargin);
  cylinder.SetFixedLength(cylinderFixedLength);
  const double radial = cylinderPreview.ToMetres(cylinderRadialMargin);
  if (radial >= 0 && radial + cylinder.GetBodyRadius() <= kStockLimitMetres) cylinder.SetRadialOffset(radial);
  RestoreCylinderPreview();
}

void MachiningBody::RestoreBlockPreview() {
  PreviewBodyManager& manager = blockPreview.GetManager();
  if (!manager.IsBuilt()) return;
  manager.BuildBody();
  manager.UpdateHandles();
  blockPreview.ShowHandles(blockPreviewShown);
}

void MachiningBody::RestorePlatePreview() {
  PreviewBodyManager& manager = platePreview.GetManager();
  if (!manager.IsBuilt()) return;
  manager.BuildBody();
  manager.UpdateHandles();
  manager.Show(platePreviewShown);
  manager.ShowHandles(platePreviewShown, platePreview.GetPlateAxis());
}

void MachiningBody::RestoreCylinderPreview() {
  PreviewBodyCylinderManager& manager = cylinderPreview.GetManager();
  if (!manager.IsBuilt()) return;
  manager.BuildBody(false);
  manager.UpdateHandles();
  manager.Show(cylinderPreviewShown);
  manager.ShowHandles(cylinderPreviewShown);
}

// ---- Preview visibility ----

void MachiningBody::ShowCustomStockBody(bool shown) {
  if (!customStockBody) return;
  VARIANT_BOOL temporary = VARIANT_FALSE;
  if (SUCCEEDED(customStockBody->IsTemporaryBody(&temporary)) && temporary != VARIANT_FALSE) {
    CComPtr<Morvhost::IModelDocument> model;
    if (document) document->GetModelDoc(model);
    CComQIPtr<Morvhost::IModelDocDisplay> display(model);
    if (!display) return;
    if (shown)
      DisplayPreviewBody(display, customStockBody);
    else
      HidePreviewBody(display, customStockBody);
    RedrawPreviewModel(display);
  } else {
    // A body of the part itself is shown and hidden as the part's own bodies are.
    customStockBody->HideBody(shown ? VARIANT_FALSE : VARIANT_TRUE);
  }
}

void MachiningBody::ShowStockPreviewOfType(int32_t type, bool shown) {
  switch (type) {
    case 1:
      blockPreview.ShowHandles(shown);
      break;
    case 2:
      platePreview.GetManager().Show(shown);
      platePreview.GetManager().ShowHandles(shown, platePreview.GetPlateAxis());
      break;
    case 3:
      // Show builds the cylinder first when it is not built yet.
      cylinderPreview.GetManager().Show(shown);
      cylinderPreview.GetManager().ShowHandles(shown);
      break;
    case 5:
      ShowCustomStockBody(shown);
      break;
    default:
      break;
  }
}

void MachiningBody::ShowBlockPreview(bool show) {
  if (show) {
    platePreviewShown = cylinderPreviewShown = customStockShown = false;
    ShowStockPreviewOfType(2, false);
    ShowStockPreviewOfType(3, false);
    ShowCustomStockBody(false);
  }
  blockPreviewShown = show;
  ShowStockPreviewOfType(1, show);
}

void MachiningBody::ShowPlatePreview(bool show) {
  if (show) {
    blockPreviewShown = cylinderPreviewShown = customStockShown = false;
    ShowStockPreviewOfType(1, false);
    ShowStockPreviewOfType(3, false);
    ShowCustomStockBody(false);
  }
  platePreviewShown = show;
  ShowStockPreviewOfType(2, show);
}

void MachiningBody::ShowCylinderPreview(bool show) {
  if (show) {
    blockPreviewShown = platePreviewShown = customStockShown = false;
    ShowStockPreviewOfType(1, false);
    ShowStockPreviewOfType(2, false);
    ShowCustomStockBody(false);
  }
  cylinderPreviewShown = show;
  ShowStockPreviewOfType(3, show);
}

void MachiningBody::ShowCustomStockPreview(bool show) {
  if (show) {
    blockPreviewShown = platePreviewShown = cylinderPreviewShown = false;
    ShowStockPreviewOfType(1, false);
    ShowStockPreviewOfType(2, false);
    ShowStockPreviewOfType(3, false);
  }
  customStockShown = show;
  ShowCustomStockBody(show);
}

void MachiningBody::HideCurrentStockPreview() {
  ShowStockPreviewOfType(stockType, false);
  HideVolumeBodies();
  HideFaceFeatureBodies();
}

void MachiningBody::ShowCurrentStockPreview() {
  ResolveHostBody();
  switch (stockType) {
    case 1: ShowStockPreviewOfType(1, blockPreviewShown); break;
    case 2: ShowStockPreviewOfType(2, platePreviewShown); break;
    case 3: ShowStockPreviewOfType(3, cylinderPreviewShown); break;
    case 5: ShowStockPreviewOfType(5, customStockShown); break;
    default: break;
  }
}

// ---- Weight and texts ----

int32_t MachiningBody::GetStockWeightUnits(bool documentUnits) {
  if (documentUnits) {
    std::shared_ptr<WeldmentTemplateInterface> multibody = configuration ? configuration->GetWeldmentTemplate() : nullptr;
    std::unique_ptr<WeldmentTemplateInfo> info = multibody ? multibody->GetTemplateInfo() : nullptr;
    return info ? info->units : -1;
  }
  std::unique_ptr<mvmTemplateInfo> info = machiningTemplate ? machiningTemplate->GetTemplateInfo() : nullptr;
  return info ? info->units : -1;
}

double MachiningBody::GetStockWeight(bool documentUnits, double* finishedWeight) {
  const double density = stockMaterial.GetDensity();
  mvuVec3d size(0, 0, 0);
  if (stockType == 1) blockPreview.GetStockSize(size);
  if (stockType == 2) platePreview.GetStockSize(size);
  if (stockType == 3) cylinderPreview.GetStockSize(size);
  double volume = stockType == 3 ? kStockPi * size.X() * size.X() * size.Y() : size.X() * size.Y() * size.Z();
  const int32_t units = GetStockWeightUnits(documentUnits);
  if (stockType == 5 && customStockBody) {
    // The custom stock body is measured by the host in cubic metres, whatever the template's unit.
    double values[12] = {};
    volume = SUCCEEDED(customStockBody->GetMassProperties(0.0, values)) ? values[3] : 0.0;
  }
  double weight = volume * density;
  double finished = 0.0;
  if (finishedWeight) {
    CComPtr<Morvhost::IBody> body = hostBody ? hostBody : ResolveHostBody();
    double values[12] = {};
    // The finished part weighs as the material it is costed in: the host's own density (none, often)
    // would print a weight beside the price that the price does not stand on.
    if (body && SUCCEEDED(body->GetMassProperties(density, values))) finished = values[5];
  }
  if (units == 0) {
    weight = mvuConvertMass(2, 3, weight);
    finished = mvuConvertMass(2, 3, finished);
  }
  if (finishedWeight) *finishedWeight = finished;
  return weight;
}

CString* MachiningBody::GetStockSizeText(CString* out) {
  if (!out) return out;
  // A read body's previews know its size only once they have taken up the stored stock.
  if (stockOffsetsLoaded && stockSizeTextKept) {
    *out = storedStockSizeText;
    return out;
  }
  switch (stockType) {
    case 1: {
      mvuVec3d size;
      GetStockBoxSize(&size, false);
      out->Format(u"%.2lf x %.2lf x %.2lf", size.X(), size.Y(), size.Z());
      break;
    }
    case 2: {
      double length = 0.0, width = 0.0, thickness = 0.0, stock = 0.0;
      GetPlateDimensions(&length, &width, &thickness, &stock);
      out->Format(u"%.2lf x %.2lf x %.2lf", length, width, thickness);
      break;
    }
    case 3: {
      const double length = GetCylinderPartLength() + GetCylinderPlusLength() + GetCylinderMinusLength();
      const double diameter = GetCylinderRadialOffsetTwice() + GetCylinderPartDiameter();
      out->Format(u"%.2lf x %.2lf", length, diameter);
      break;
    }
    case 5: *out = u"NA"; break;
    default: *out = u"Not Assigned"; break;
  }
  return out;
}

CString* MachiningBody::GetStockTypeText(CString* out) {
  if (!out) return out;
  switch (stockType) {
    case 1: *out = LoadEngineText(kBlockStockText); break;
    case 2: *out = LoadEngineText(kPlateStockText); break;
    case 3: *out = LoadEngineText(kCylinderStockText); break;
    case 5: *out = LoadEngineText(kCustomStockText); break;
    default: *out = LoadEngineText(kOtherStockText); break;
  }
  return out;
}

CString MachiningBody::GetCostingKindText() {
  CString text;
  GetStockTypeText(&text);
  return text;
}

double MachiningBody::OrientVector(double* x, double* y, double* z) {
  if (!x || !y || !z) return 0.0;
  const double ax = std::fabs(*x), ay = std::fabs(*y), az = std::fabs(*z);
  const double leading = ax > ay && ax > az ? *x : ay > az ? *y : *z;
  if (!(leading < 0)) return 0.0;
  *x = -*x;
  *y = -*y;
  *z = -*z;
  return *y;
}

double MachiningBody::GetLargestStockDimension() {
  std::vector<double> candidates;
  switch (GetStockType()) {
    case 1: {
      mvuVec3d size;
      GetStockBoxSize(&size, false);
      candidates = {size.X(), size.Y(), size.Z()};
      break;
    }
    case 2: {
      double length = 0, width = 0, thickness = 0, stockThickness = 0;
      GetPlateDimensions(&length, &width, &thickness, &stockThickness);
      candidates = {length, width, thickness};
      break;
    }
    case 3:
      candidates = {GetCylinderPartLength(), GetCylinderPartDiameter()};
      break;
    default:
      break;
  }
  return candidates.empty() ? 0.0 : *std::max_element(candidates.begin(), candidates.end());
}

}  // namespace Weldment
