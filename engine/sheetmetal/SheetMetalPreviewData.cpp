// The registered creator of the preview record, and the two host measures the body takes without it:
// the reference face and the flat blank laid in it.
#include "SheetMetalPreviewData.h"

#include <cmath>

#include "host/GeometryRoleInterfaces.h"

namespace Weldment {

namespace {

SheetMetalPreviewDataCreator& SheetMetalPreviewCreatorSlot() {
  static SheetMetalPreviewDataCreator creator;
  return creator;
}

// Element of the host's mass properties that holds the surface area (the one before it is the volume,
// which a sheet does not have).
constexpr int kSheetMetalMassAreaIndex = 4;

}  // namespace

void SetSheetMetalPreviewDataCreator(SheetMetalPreviewDataCreator creator) {
  SheetMetalPreviewCreatorSlot() = std::move(creator);
}

std::unique_ptr<SheetMetalPreviewDataInterface> CreateSheetMetalPreviewData() {
  const SheetMetalPreviewDataCreator& creator = SheetMetalPreviewCreatorSlot();
  return creator ? creator() : nullptr;
}

CComPtr<Morvhost::IFace2> FindSheetMetalReferenceFace(Morvhost::IBody* body) {
  if (!body) return {};
  CComPtr<Morvhost::IFace2> face;
  if (FAILED(body->GetFirstFace(&face))) return {};
  while (face) {
    CComQIPtr<Morvhost::IFace3> second(face);
    VARIANT_BOOL yes = VARIANT_FALSE;
    if (second && SUCCEEDED(second->IsReferenceFace(&yes)) && yes != VARIANT_FALSE) return face;
    CComPtr<Morvhost::IFace2> next;
    if (FAILED(face->GetNextFace(&next))) break;
    face = next;
  }
  return {};
}

SheetMetalBlankMeasure MeasureSheetMetalBlank(Morvhost::IMorvApp* application, Morvhost::IFace2* face) {
  SheetMetalBlankMeasure measure;
  if (!application || !face) return measure;
  CComPtr<Morvhost::IModeller> modeller;
  if (FAILED(application->GetModeller(&modeller)) || !modeller) return measure;
  Morvhost::IFace2* faces[1] = {face};
  CComPtr<Morvhost::IBody> blank;
  if (FAILED(modeller->CreateBodyFromFaces(1, faces, 1, &blank)) || !blank) return measure;
  double values[12] = {};
  double box[6] = {};
  if (FAILED(blank->GetMassProperties(1.0, values)) || FAILED(blank->GetBodyBox(box))) return measure;
  measure.area = values[kSheetMetalMassAreaIndex];
  measure.extents = mvuVec3d(std::fabs(box[3] - box[0]), std::fabs(box[4] - box[1]), std::fabs(box[5] - box[2]));
  measure.measured = true;
  return measure;
}

}  // namespace Weldment
