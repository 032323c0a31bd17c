// The sheet-metal body's blank measures and previews, and the visibility of its host body: the flat
// blank measured in the reference face of the opened flat pattern (also again for a body read back, whose
// record keeps no blank extents), the folded and flattened previews kept in step with the body's two
// switches through the preview record, and the host body shown, hidden and found again.
#include "SheetMetalBody.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "ConfigInterface.h"
#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "MorvaneFeatureManager.h"
#include "PartInterface.h"
#include "SheetMetalCutPathBuilder.h"
#include "WeldmentPrj.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

constexpr int kFoldedPreview = 0;
constexpr int kFlattenedPreview = 1;
// Offsets beyond this many metres are typing errors, not blanks.
constexpr double kLargestPreviewOffset = 1000.0;
// Host notifications that opening and folding the flat pattern raise (30 is the flat pattern's own).
constexpr int32_t kPreviewRebuildNotification = 58;
constexpr int32_t kFlatPatternNotification = 30;
constexpr int32_t kModelChangeNotification = 65;

// Keeps the document deaf to the given host notifications and resumes them on every way out.
class SheetMetalPreviewHold {
 public:
  SheetMetalPreviewHold(PartInterface* document, std::initializer_list<int32_t> ids)
      : m_document(document), m_ids(ids) {
    if (m_document)
      for (int32_t id : m_ids) m_document->SuppressNotification(id);
  }
  ~SheetMetalPreviewHold() {
    if (m_document)
      for (int32_t id : m_ids) m_document->ResumeNotification(id);
  }
  SheetMetalPreviewHold(const SheetMetalPreviewHold&) = delete;
  SheetMetalPreviewHold& operator=(const SheetMetalPreviewHold&) = delete;

 private:
  PartInterface* m_document;
  std::vector<int32_t> m_ids;
};

// The host body a measured object belongs to: the object itself, or the body of a face.
CComPtr<Morvhost::IBody> SheetMetalHostBodyOf(IDispatch* object) {
  if (CComQIPtr<Morvhost::IBody> body{object}) return CComPtr<Morvhost::IBody>(body.p);
  CComQIPtr<Morvhost::IFace2> face(object);
  CComPtr<Morvhost::IBody> body;
  if (face) face->GetBody(&body);
  return body;
}

CString SheetMetalPreviewBodyName(Morvhost::IBody* body) {
  CComBSTR name;
  if (!body || FAILED(body->GetName(&name)) || !name.m_str) return CString();
  return CString(name.m_str);
}

}  // namespace

SheetMetalPreviewDataInterface* SheetMetalBody::PreviewData() {
  if (!previewDataMade) {
    previewDataMade = true;
    // Each body has its own record: a copy never shares its source's host preview bodies.
    previewData = CreateSheetMetalPreviewData();
    if (previewData) {
      CComPtr<Morvhost::IModelDocument> hostModel;
      if (document) document->GetModelDoc(hostModel);
      CComPtr<Morvhost::IMorvApp> application;
      if (WeldmentPrj* project = PeekWeldmentPrj()) application.Attach(project->GetHostApplication());
      previewData->Attach(hostModel, this, application);
    }
  }
  return previewData.get();
}

double SheetMetalBody::PreviewOffsetToMetres(double value) {
  switch (GetTemplateUnits()) {
    case 0: return mvuConvertLength(3, 2, value);
    case 1: return mvuConvertLength(0, 2, value);
    default: return 0.0;
  }
}

// ---- blank measures ----

void SheetMetalBody::MeasureBoundingBoxBlank(IDispatch* object) {
  if (!object) return;
  SheetMetalPreviewDataInterface* preview = PreviewData();
  if (!preview) return;
  preview->BuildFoldedArea(SheetMetalHostBodyOf(object));
  preview->SetOffset(kFoldedPreview, PreviewOffsetToMetres(surfaceAreaData.GetBoundingBoxOffset()), true);
  surfaceAreaData.SetBoundingBoxArea(ToTemplateArea(preview->GetOffsetArea(kFoldedPreview)));
}

void SheetMetalBody::MeasureFlatPatternBlank(IDispatch* object) {
  if (!object) return;
  if (SheetMetalPreviewDataInterface* preview = PreviewData()) {
    preview->BuildFlattenedArea(FindFlatPatternFeature(SheetMetalHostBodyOf(object)));
    preview->SetOffset(kFlattenedPreview, PreviewOffsetToMetres(surfaceAreaData.GetFlatPatternOffset()), true);
  }
  // The flat blank itself is measured here, in the face it lies in, so that the area and the extents the
  // nesting needs do not wait for a preview.
  CComQIPtr<Morvhost::IFace2> face(object);
  if (!face || !cutPathBuilder) return;
  const SheetMetalBlankMeasure measure = MeasureSheetMetalBlank(cutPathBuilder->GetApplication(), face);
  if (!measure.measured) return;
  flatBlank = measure;
  surfaceAreaData.SetFlatPatternArea(ToTemplateArea(measure.area));
  surfaceAreaData.SetBlankExtents(measure.extents);
}

double SheetMetalBody::GetBoundingBoxBlankArea() {
  SheetMetalPreviewDataInterface* preview = PreviewData();
  return preview ? ToTemplateArea(preview->GetOffsetArea(kFoldedPreview)) : 0.0;
}

double SheetMetalBody::GetFlatPatternBlankArea() {
  SheetMetalPreviewDataInterface* preview = PreviewData();
  if (preview && preview->HasPreview(kFlattenedPreview)) return ToTemplateArea(preview->GetOffsetArea(kFlattenedPreview));
  return flatBlank.measured ? ToTemplateArea(flatBlank.area) : 0.0;
}

void SheetMetalBody::RefreshFlatPatternData() {
  CComPtr<Morvhost::IBody> body = document ? document->GetHostBodyByPersistentId(persistentId) : nullptr;
  if (!body || !cutPathBuilder) return;
  const SheetMetalPreviewHold hold(document, {kPreviewRebuildNotification, kFlatPatternNotification, kModelChangeNotification});
  bool opened = false;
  cutPathBuilder->OpenFlatPattern(body, opened);
  const bool measured = [&] {
    CComPtr<Morvhost::IFace2> face = FindSheetMetalReferenceFace(body);
    if (!face) return false;
    CComPtr<IDispatch> object(static_cast<IDispatch*>(face.p));
    MeasureBoundingBoxBlank(object);
    MeasureFlatPatternBlank(object);
    return true;
  }();
  if (opened) cutPathBuilder->CloseFlatPattern(body);
  // The stamp of the folded body, after the measure's own edits: an unchanged body is not measured again.
  if (!hostBody) LookUpHostBody();
  long stamp = -1;
  if (measured && hostBody && SUCCEEDED(hostBody->GetUpdateStamp(&stamp))) flatBlankStamp = static_cast<int32_t>(stamp);
}

void SheetMetalBody::RefreshBlankExtents(bool deferrable) {
  if (!(deferrable && document && !document->ShouldCostNow())) RefreshFlatPatternData();
  if (flatBlank.measured) surfaceAreaData.SetBlankExtents(flatBlank.extents);
}

// The stored record keeps no blank extents, so a body read back would nest a blank of size 0.
void SheetMetalBody::MeasureBlankWhenStale() {
  if (!hostBody) LookUpHostBody();
  if (!hostBody) return;
  long stamp = -1;
  if (flatBlank.measured && SUCCEEDED(hostBody->GetUpdateStamp(&stamp)) && stamp == flatBlankStamp) return;
  RefreshBlankExtents(false);
}

// ---- previews ----

bool SheetMetalBody::PreviewBoundingBoxOffset(double offset) {
  const double metres = PreviewOffsetToMetres(offset);
  if (metres > kLargestPreviewOffset) return false;
  SheetMetalPreviewDataInterface* preview = PreviewData();
  return preview && preview->SetOffset(kFoldedPreview, metres, false);
}

bool SheetMetalBody::PreviewFlatPatternOffset(double offset) {
  const double metres = PreviewOffsetToMetres(offset);
  if (metres > kLargestPreviewOffset) return false;
  SheetMetalPreviewDataInterface* preview = PreviewData();
  return preview && preview->SetOffset(kFlattenedPreview, metres, false);
}

void SheetMetalBody::ShowFoldedPreview(bool show) {
  SheetMetalPreviewDataInterface* preview = PreviewData();
  const bool exists = preview && preview->HasPreview(kFoldedPreview);
  if (preview && show && preview->HasPreview(kFlattenedPreview) && preview->IsShown(kFlattenedPreview))
    preview->Show(kFlattenedPreview, false);
  if (exists && preview->IsShown(kFoldedPreview) != show) preview->Show(kFoldedPreview, show);
  foldedPreviewShown = show && exists;
  if (foldedPreviewShown) flattenedPreviewShown = false;
}

void SheetMetalBody::ShowFlattenedPreview(bool show) {
  SheetMetalPreviewDataInterface* preview = PreviewData();
  const bool exists = preview && preview->HasPreview(kFlattenedPreview);
  if (preview && show && preview->HasPreview(kFoldedPreview) && preview->IsShown(kFoldedPreview))
    preview->Show(kFoldedPreview, false);
  if (exists && preview->IsShown(kFlattenedPreview) != show) preview->Show(kFlattenedPreview, show);
  flattenedPreviewShown = show && exists;
  if (flattenedPreviewShown) foldedPreviewShown = false;
}

void SheetMetalBody::HidePreviews() {
  SheetMetalPreviewDataInterface* preview = PreviewData();
  if (!preview) return;
  for (int index : {kFoldedPreview, kFlattenedPreview})
    if (preview->HasPreview(index)) preview->Show(index, false);
}

// With both switches on, the flattened preview wins.
void SheetMetalBody::UpdatePreviews() {
  SheetMetalPreviewDataInterface* preview = PreviewData();
  if (!preview) return;
  const struct {
    int index;
    int other;
    bool wanted;
  } steps[] = {{kFoldedPreview, kFlattenedPreview, foldedPreviewShown},
               {kFlattenedPreview, kFoldedPreview, flattenedPreviewShown}};
  for (const auto& step : steps) {
    if (step.wanted && preview->HasPreview(step.other) && preview->IsShown(step.other)) preview->Show(step.other, false);
    if (preview->HasPreview(step.index) && preview->IsShown(step.index) != step.wanted)
      preview->Show(step.index, step.wanted);
  }
}

void SheetMetalBody::ReleasePreviews() {
  if (SheetMetalPreviewDataInterface* preview = PreviewData()) preview->Release();
}

void SheetMetalBody::RefreshBlankPreviews() {
  const SheetMetalPreviewHold hold(document, {kFlatPatternNotification});
  SelectFeatureEntry();
  CComPtr<Morvhost::IBody> body = document ? document->GetHostBodyByPersistentId(persistentId) : nullptr;
  SheetMetalPreviewDataInterface* preview = PreviewData();
  if (!body || !cutPathBuilder || !preview) return;
  if (CComPtr<Morvhost::IFeature> flatPattern = FindFlatPatternFeature(body)) {
    preview->BuildFlattenedArea(flatPattern);
    preview->SetOffset(kFlattenedPreview, PreviewOffsetToMetres(surfaceAreaData.GetFlatPatternOffset()), true);
  }
  preview->BuildFoldedArea(body);
  preview->SetOffset(kFoldedPreview, PreviewOffsetToMetres(surfaceAreaData.GetBoundingBoxOffset()), true);
}

// ---- the host body ----

HRESULT SheetMetalBody::CallOnHostBody(const std::function<HRESULT(Morvhost::IBody*)>& call) {
  if (!hostBody) LookUpHostBody();
  if (!hostBody) return E_POINTER;
  HRESULT hr = call(hostBody);
  if (hr != RPC_E_DISCONNECTED) return hr;
  // The host replaced the body under the same id: found again and asked once more.
  hostBody.Release();
  LookUpHostBody();
  return hostBody ? call(hostBody) : hr;
}

const CString& SheetMetalBody::GetBodyName() {
  CComBSTR name;
  if (SUCCEEDED(CallOnHostBody([&name](Morvhost::IBody* body) {
        name.Empty();
        return body->GetName(&name);
      })) &&
      name.m_str)
    bodyName = CString(name.m_str);
  return bodyName;
}

void SheetMetalBody::SelectBodyInModel() {
  CallOnHostBody([](Morvhost::IBody* body) {
    CComQIPtr<Morvhost::ISelectable> selectable(body);
    if (!selectable) return E_NOINTERFACE;
    VARIANT_BOOL done = VARIANT_FALSE;
    return selectable->Select(VARIANT_FALSE, -1, &done);
  });
}

void SheetMetalBody::WriteBodyProperties(const std::vector<std::pair<CString, CString>>& properties) {
  CComPtr<Morvhost::IModelDocument> hostModel;
  if (document) document->GetModelDoc(hostModel);
  if (!hostModel) return;
  CallOnHostBody([&](Morvhost::IBody* body) {
    return WriteBodyCustomProperty(hostModel, body, properties) ? S_OK : E_FAIL;
  });
}

void SheetMetalBody::SetBodyVisible(bool visible) {
  bodyVisible = visible;
  CallOnHostBody([visible](Morvhost::IBody* body) { return body->HideBody(visible ? VARIANT_FALSE : VARIANT_TRUE); });
}

bool SheetMetalBody::IsBodyVisible() {
  VARIANT_BOOL visible = VARIANT_FALSE;
  if (FAILED(CallOnHostBody([&visible](Morvhost::IBody* body) { return body->GetVisible(&visible); }))) return false;
  return visible != VARIANT_FALSE;
}

void SheetMetalBody::RestoreInitialVisibility() { SetBodyVisible(initiallyVisible); }

void SheetMetalBody::SetHiddenByUser(bool hidden) {
  hiddenByUser = hidden;
  SetBodyVisible(!hidden);
}

void SheetMetalBody::RestoreVisibilityKeepState() {
  const bool current = bodyVisible;
  SetBodyVisible(initiallyVisible);
  bodyVisible = current;
}

void SheetMetalBody::ReapplyVisibility() { SetBodyVisible(bodyVisible); }

void SheetMetalBody::ReattachHostBody() {
  if (!document) return;
  hostBody = document->GetHostBodyByPersistentId(persistentId);
  if (hostBody) bodyName = SheetMetalPreviewBodyName(hostBody);
}

bool SheetMetalBody::IsFlatPatternActive() {
  if (!hostBody) LookUpHostBody();
  return hostBody && QueryFlatPatternState(hostBody);
}

}  // namespace Weldment
