// The settings of a model's active view, saved before the host takes a picture of the model and put back after.
#include "ModelViewState.h"

#include "mvuImageHelpers.h"
#include "mvuPathHelpers.h"

#include <sys/stat.h>

namespace {

// The host command that readies the view for a picture.
constexpr long kPictureCommand = 332;

void RunPictureCommand(Morvhost::IMorvApp* application) {
  if (!application) return;
  VARIANT_BOOL done = VARIANT_FALSE;
  application->RunCommand(kPictureCommand, CComBSTR(u""), &done);
}

// The host's save-as-bitmap call on the model: (path, -1, -1) giving a status and a success flag.
void SaveViewAsBitmap(Morvhost::IModelDocument* model, const CString& path, long& status, bool& success) {
  status = -1;
  success = false;
  CComQIPtr<Morvhost::IModelDocView> view(model);
  if (!view) return;
  VARIANT_BOOL done = VARIANT_FALSE;
  view->SaveBMP(CComBSTR(path), -1, -1, &status, &done);
  success = done != VARIANT_FALSE;
}

}  // namespace

ModelViewState::ModelViewState(Morvhost::IModelDocument* model, Morvhost::IMorvApp* application)
    : m_model(model), m_application(application) {}

// Released in the order B, A, application, model.
ModelViewState::~ModelViewState() {
  m_objectB = nullptr;
  m_objectA = nullptr;
  m_application = nullptr;
  m_model = nullptr;
}

CComPtr<Morvhost::IModelView> ModelViewState::ActiveView() const {
  CComQIPtr<Morvhost::IModelDocView> role(m_model);
  CComPtr<Morvhost::IModelView> view;
  if (role) role->GetActiveView(&view);
  return view;
}

void ModelViewState::Capture() {
  if (!m_model) return;
  CComPtr<Morvhost::IModelView> view = ActiveView();
  if (!view) return;
  CComPtr<IDispatch> translation, orientation;
  view->GetTranslation(&translation);
  m_objectB = translation;
  view->GetScale(&m_numberC);
  view->GetOrientation(&orientation);
  m_objectA = orientation;
}

void ModelViewState::Restore() {
  if (!m_model) return;
  CComPtr<Morvhost::IModelView> view = ActiveView();
  if (!view) return;
  view->SetTranslation(m_objectB);
  view->SetScale(m_numberC);
  view->SetOrientation(m_objectA);
}

bool TakeModelPicture(CString& path, Morvhost::IModelDocument* model, Morvhost::IMorvApp* application) {
  // Without a model there is no view to save: the host is not asked for anything.
  if (!model) return false;
  // A new name in the private temporary folder for every picture, so that no picture reuses a file that
  // another picture (or another user) left behind.
  const CString file = mvuGetTempFileName(u"bmp");
  if (file.IsEmpty()) return false;
  ModelViewState state(model, application);
  state.Capture();
  RunPictureCommand(application);
  long status = -1;
  bool success = false;
  SaveViewAsBitmap(model, file, status, success);
  state.Restore();
  if (status != 0 || !mvuFileExists(file)) {
    mvuDeleteFile(file);
    return false;
  }
  path = file;
  return success;
}

Gdiplus::Bitmap* LoadModelPicture(const CString& path) {
  if (path.IsEmpty()) return nullptr;
  struct stat info {};
  // A link in place of the picture is not followed.
  Gdiplus::Bitmap* picture = nullptr;
  if (lstat(path.ToUtf8().c_str(), &info) == 0 && S_ISREG(info.st_mode)) picture = mvuLoadBitmapCopy(path);
  mvuDeleteFile(path);
  return picture;
}

void TakeScreenshotFile(CString& path, Morvhost::IModelDocument* model, Morvhost::IMorvApp* application) {
  CString file;
  TakeModelPicture(file, model, application);
  if (!file.IsEmpty()) path = file;
}

Gdiplus::Bitmap* TakeScreenshotBitmap(Morvhost::IModelDocument* model, Morvhost::IMorvApp* application) {
  CString file;
  const bool success = TakeModelPicture(file, model, application);
  if (!success) {
    if (!file.IsEmpty()) mvuDeleteFile(file);
    return nullptr;
  }
  return LoadModelPicture(file);
}
