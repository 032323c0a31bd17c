// The sheet-metal body's pictures: the host's view of the folded part and of its flat pattern saved as
// bitmaps, the nesting on a sheet drawn for a baseline or a report page, the pictures a baseline keeps,
// the JPEG files a report or an e-mail takes, and the name of the body's report.
//
// Every file is new and unique in the user's private temporary folder, so that one body's pictures never
// show in another body's report; the project deletes them when the engine ends.
#include "SheetMetalBody.h"

#include <algorithm>
#include <cmath>

#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "ModelViewState.h"
#include "PartInterface.h"
#include "ReportPlaces.h"
#include "SheetMetalCutPathBuilder.h"
#include "SheetMetalNesting.h"
#include "WeldmentPrj.h"
#include "mvuImageHelpers.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/TempFiles.h"
#include "host/AddinInterfaces.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// The name the view pictures start with; the picture's number follows.
constexpr UINT kSheetMetalViewPictureText = 3121;
// Host commands that ready the view: show the selected face flat, then fit the view for a picture.
constexpr long kNormalToSelectionCommand = 169;
constexpr long kPictureViewCommand = 332;
constexpr int32_t kSheetMetalFlatPatternNotification = 30;

CString SheetMetalPictureText(UINT id) {
  if (!PeekWeldmentPrj()) return CString();
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? mvuLoadString(bridge->GetEngineResourceModule(), id) : CString();
}

void SheetMetalRegisterTemporaryFile(const CString& file) {
  if (WeldmentPrj* project = PeekWeldmentPrj()) project->AddTemporaryFile(file);
}

CString SheetMetalTypeName(Morvhost::IFeature* feature) {
  CComBSTR name;
  if (!feature || FAILED(feature->GetTypeName2(&name)) || !name.m_str) return CString();
  return CString(name.m_str);
}

// Resumes the flat-pattern notification on every way out.
class SheetMetalFlatPatternHold {
 public:
  explicit SheetMetalFlatPatternHold(PartInterface* document) : m_document(document) {
    if (m_document) m_document->SuppressNotification(kSheetMetalFlatPatternNotification);
  }
  ~SheetMetalFlatPatternHold() {
    if (m_document) m_document->ResumeNotification(kSheetMetalFlatPatternNotification);
  }
  SheetMetalFlatPatternHold(const SheetMetalFlatPatternHold&) = delete;
  SheetMetalFlatPatternHold& operator=(const SheetMetalFlatPatternHold&) = delete;

 private:
  PartInterface* m_document;
};

}  // namespace

// A new bitmap file named with the view picture text and the next number of the body's generator.
CString SheetMetalBody::SaveViewPicture() {
  CComPtr<Morvhost::IModelDocument> hostModel;
  if (document) document->GetModelDoc(hostModel);
  if (!hostModel) return CString();
  const CString text = SheetMetalPictureText(kSheetMetalViewPictureText);
  CString prefix;
  prefix.Format(u"%s%d_", text.GetString(), customOperationsManager.NextNumber(text));
  const CString file = mrv::CreateUniqueTempFile(u"bmp", prefix);
  if (file.IsEmpty()) return CString();
  long status = -1;
  VARIANT_BOOL done = VARIANT_FALSE;
  if (CComQIPtr<Morvhost::IModelDocView> view(hostModel.p); view) view->SaveBMP(CComBSTR(file), -1, -1, &status, &done);
  if (status != 0 || !mvuFileExists(file)) {
    mvuDeleteFile(file);
    return CString();
  }
  SheetMetalRegisterTemporaryFile(file);
  return file;
}

bool SheetMetalBody::SaveFoldedBitmap(CString& path) {
  CComPtr<Morvhost::IModelDocument> hostModel;
  if (document) document->GetModelDoc(hostModel);
  if (!hostModel) return false;
  CComPtr<Morvhost::IMorvApp> application(cutPathBuilder ? cutPathBuilder->GetApplication() : nullptr);
  ModelViewState state(hostModel, application);
  state.Capture();
  VARIANT_BOOL done = VARIANT_FALSE;
  if (application) application->RunCommand(kPictureViewCommand, CComBSTR(u""), &done);
  const CString file = SaveViewPicture();
  state.Restore();
  if (file.IsEmpty()) return false;
  path = file;
  return true;
}

// Only a folded part (its flat pattern suppressed) has a flat pattern to show.
bool SheetMetalBody::SaveFlatPatternBitmap(CString& path) {
  CComPtr<Morvhost::IModelDocument> hostModel;
  if (document) document->GetModelDoc(hostModel);
  if (!hostModel) return false;
  if (!hostBody) LookUpHostBody();
  if (!hostBody) return false;
  CComPtr<Morvhost::IFeature> flatPattern = FindFlatPatternFeature(hostBody);
  VARIANT_BOOL suppressed = VARIANT_FALSE;
  if (!flatPattern || SheetMetalTypeName(flatPattern) != u"FlatPattern" || FAILED(flatPattern->IsSuppressed(&suppressed)) ||
      suppressed == VARIANT_FALSE)
    return false;
  const CString before = path;
  CaptureFlatPattern(flatPattern, path);
  return path != before;
}

void SheetMetalBody::CaptureFlatPattern(Morvhost::IFeature* flatPattern, CString& path) {
  if (!flatPattern) return;
  const SheetMetalFlatPatternHold hold(document);
  VARIANT_BOOL unsuppressed = VARIANT_FALSE;
  flatPattern->SetSuppression(1, &unsuppressed);
  CComPtr<Morvhost::IFace2> face = FindSheetMetalReferenceFace(hostBody);
  CComPtr<Morvhost::IModelDocument> hostModel;
  if (document) document->GetModelDoc(hostModel);
  CComPtr<Morvhost::IMorvApp> application(cutPathBuilder ? cutPathBuilder->GetApplication() : nullptr);
  ModelViewState state(hostModel, application);
  state.Capture();
  if (face && hostModel) {
    hostModel->ClearSelection(VARIANT_TRUE);
    if (document) document->SelectHostEntities({CComPtr<IUnknown>(static_cast<IDispatch*>(face.p))});
    VARIANT_BOOL done = VARIANT_FALSE;
    if (application) {
      application->RunCommand(kNormalToSelectionCommand, CComBSTR(u""), &done);
      application->RunCommand(kPictureViewCommand, CComBSTR(u""), &done);
    }
    if (CComQIPtr<Morvhost::IModelDocModes> modes(hostModel.p); modes) modes->ViewCall(-1);
    VARIANT_BOOL selected = VARIANT_FALSE;
    CComQIPtr<Morvhost::ISelectable> selectable(flatPattern);
    if (selectable && SUCCEEDED(selectable->Select(VARIANT_FALSE, -1, &selected)) && selected != VARIANT_FALSE) {
      hostModel->Redraw();
      const CString file = SaveViewPicture();
      if (!file.IsEmpty()) path = file;
    }
  }
  state.Restore();
  if (unsuppressed != VARIANT_FALSE) {
    VARIANT_BOOL done = VARIANT_FALSE;
    flatPattern->SetSuppression(0, &done);
  }
}

void SheetMetalBody::GetHostFrameSize(int32_t& first, int32_t& second) {
  first = second = 0;
  Morvhost::IMorvApp* application = cutPathBuilder ? cutPathBuilder->GetApplication() : nullptr;
  long width = 0, height = 0;
  if (!application || FAILED(application->GetFrameSize(&width, &height))) return;
  first = static_cast<int32_t>(height);
  second = static_cast<int32_t>(width);
}

RECT SheetMetalBody::NestingPictureFrame() {
  int32_t p = 0, q = 0;
  GetHostFrameSize(p, q);
  RECT frame{};
  frame.left = q / 12;
  frame.top = p / 8;
  const int32_t a = 5 * q / 6;
  const int32_t b = 4 * p / 5;
  const double longer = std::max(sheetSizeX, sheetSizeY), shorter = std::min(sheetSizeX, sheetSizeY);
  // A sheet without size gives a frame of the margins only, not a division by zero.
  const double s = longer > 0.0 && shorter > 0.0 ? (0.9 * a / longer + 0.9 * b / shorter) * 0.5 : 0.0;
  frame.right = static_cast<LONG>(std::trunc(s * longer + frame.left + 2 * 0.05 * a));
  frame.bottom = static_cast<LONG>(std::trunc(s * shorter + frame.top + 2 * 0.05 * b));
  return frame;
}

bool SheetMetalBody::DrawNestingPreview(const RECT& frame) {
  SheetMetalNesting nesting(this);
  nesting.DrawPreview(frame, std::fabs(FromTemplateLength(surfaceAreaData.GetBoundingBoxOffset())));
  return !nestingResult.picturePath.IsEmpty();
}

SheetMetalBody::BaselinePictures SheetMetalBody::TakeBaselinePictures() {
  BaselinePictures pictures;
  CString folded = mvuGetTempFolder() + u"FoldedPreview";
  CString flattened = mvuGetTempFolder() + u"FlattenedPreview";
  if (SaveFoldedBitmap(folded)) pictures.folded = mvuLoadBitmapCopy(folded);
  if (SaveFlatPatternBitmap(flattened)) pictures.flattened = mvuLoadBitmapCopy(flattened);
  const bool nests = sheetStockKind == 2 && nestingResult.partsPerSheet > 0;
  if (nests && DrawNestingPreview(NestingPictureFrame())) pictures.nesting = mvuLoadBitmapCopy(nestingResult.picturePath);
  return pictures;
}

CString SheetMetalBody::GetReportFileName() {
  return ReportDocumentOfOptions(document ? document->GetReportOptions() : nullptr);
}

bool SheetMetalBody::ReportExists() {
  const CString name = GetReportFileName();
  return !name.IsEmpty() && mvuFileExists(name);
}

void SheetMetalBody::SavePictures(CString& folded, CString& flattened, CString& nesting) {
  CLSID jpeg{};
  if (mvuGetEncoderClsid(u"image/jpeg", &jpeg) < 0) return;
  const struct {
    Gdiplus::Bitmap* picture;
    const char16_t* name;
    CString* path;
  } pictures[] = {{foldedPicture, u"foldedPic", &folded},
                  {flattenedPicture, u"flattenedPic", &flattened},
                  {sheetStockKind == 2 ? nestingPicture : nullptr, u"nestingPreviewPic", &nesting}};
  for (const auto& entry : pictures) {
    if (!entry.picture) continue;
    const CString file = mrv::CreateUniqueTempFile(u"jpg", CString(entry.name) + u"_");
    if (file.IsEmpty()) continue;
    // A picture that cannot be written keeps its error in the picture; the path is handed out all the same.
    entry.picture->Save(file.GetString(), &jpeg);
    SheetMetalRegisterTemporaryFile(file);
    *entry.path = file;
  }
}

void SheetMetalBody::SetPictures(Gdiplus::Bitmap* folded, Gdiplus::Bitmap* flattened, Gdiplus::Bitmap* nesting) {
  if (folded != foldedPicture) delete foldedPicture;
  if (flattened != flattenedPicture) delete flattenedPicture;
  if (nesting != nestingPicture) delete nestingPicture;
  foldedPicture = folded;
  flattenedPicture = flattened;
  nestingPicture = nesting;
}

}  // namespace Weldment
