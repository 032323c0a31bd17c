// The machined body's pictures of itself with and without its stock preview, and its cost baseline made
// from them. A new baseline is built before the former one goes, so a body whose snapshot cannot be taken
// keeps the baseline it had.
#include "MachiningBody.h"

#include <memory>

#include "EngineAccessors.h"
#include "MachiningBaseline.h"
#include "ModelViewState.h"
#include "PartDoc.h"
#include "WeldmentPrj.h"

#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// The four stock previews' shown flags, remembered around a picture.
struct MachiningBodyPreviewFlags {
  bool plate = false;
  bool block = false;
  bool cylinder = false;
  bool custom = false;
};

}  // namespace

void MachiningBody::Free(MachiningBaseline* old) { delete old; }

void MachiningBody::TakeScreenshotWithPreview(CString* path) {
  if (!path) return;
  const MachiningBodyPreviewFlags before{platePreviewShown, blockPreviewShown, cylinderPreviewShown, customStockShown};
  switch (stockType) {
    case 1:
      if (!before.block) ShowBlockPreview(true);
      break;
    case 2:
      if (!before.plate) ShowPlatePreview(true);
      break;
    case 3:
      if (!before.cylinder) ShowCylinderPreview(true);
      break;
    case 5:
      if (!before.custom) ShowCustomStockPreview(true);
      break;
    default:
      break;
  }
  CaptureModelView(path);
  if (platePreviewShown != before.plate) ShowPlatePreview(before.plate);
  if (blockPreviewShown != before.block) ShowBlockPreview(before.block);
  if (cylinderPreviewShown != before.cylinder) ShowCylinderPreview(before.cylinder);
  if (customStockShown != before.custom) ShowCustomStockPreview(before.custom);
}

void MachiningBody::TakeScreenshotWithoutPreview(CString* path) {
  if (!path) return;
  const MachiningBodyPreviewFlags before{platePreviewShown, blockPreviewShown, cylinderPreviewShown, customStockShown};
  if (before.plate) ShowPlatePreview(false);
  if (before.block) ShowBlockPreview(false);
  if (before.cylinder) ShowCylinderPreview(false);
  if (before.custom) ShowCustomStockPreview(false);
  CaptureModelView(path);
  if (before.plate) ShowPlatePreview(true);
  if (before.block) ShowBlockPreview(true);
  if (before.cylinder) ShowCylinderPreview(true);
  if (before.custom) ShowCustomStockPreview(true);
}

void MachiningBody::CaptureModelView(CString* path) {
  if (!document) return;
  CComPtr<Morvhost::IModelDocument> model;
  document->GetModelDoc(model);
  CComPtr<Morvhost::IMorvApp> application;
  if (WeldmentPrj* project = PeekWeldmentPrj()) application.Attach(project->GetHostApplication());
  CString file;
  TakeModelPicture(file, model, application);
  if (!file.IsEmpty()) *path = file;
}

void MachiningBody::SetBaseline() {
  if (document) document->BaselineSetting(document);
  // Host callbacks end here: a baseline that cannot be taken leaves the former one in place.
  try {
    auto taken = TakeBaselineWithPictures<MachiningBaseline>(*this);
    Free(baseline);
    baseline = taken.release();
  } catch (...) {
  }
  if (document) document->BaselineSet(document);
}

// The stock kind: 1 block, 2 plate, 3 cylinder, 5 a stock body of the document.
int32_t MachiningBody::GetCostingKind() const { return stockType; }

int32_t MachiningBody::GetCostingOption() { return simpleCostingFlag != 0 ? 1 : 0; }

// Length, width, body thickness and stock thickness of the plate; the body thickness runs along the
// plate's cutting direction.
void MachiningBody::GetStockBox(double& a, double& b, double& c, double& d) { GetPlateDimensions(&a, &b, &c, &d); }

// The entity the body refers to: the stock it is cut from when that stock is given by a description, so
// that a baseline keeps the description; otherwise its cut-list item.
CString MachiningBody::GetReferenceName() {
  const CString description = GetStockDescription();
  return description.IsEmpty() ? cutListItemName : description;
}

void MachiningBody::ClearBaseline() {
  Free(baseline);
  baseline = nullptr;
}

}  // namespace Weldment
