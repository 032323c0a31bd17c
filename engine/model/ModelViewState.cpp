#include "ModelViewState.h"

#include "mvuImageHelpers.h"
#include "mvuPathHelpers.h"

using namespace Morvhost;

namespace {

// The host command that readies the view for a picture.
constexpr long kPictureCommand = 332;

void RunPictureCommand(IMorvApp* application) {
  if (!application) return;
  VARIANT_BOOL done = VARIANT_FALSE;
  application->RunCommand(kPictureCommand, CComBSTR(u""), &done);
}

// The host's save-as-bitmap call on the model: (path, -1, -1) giving a status and a success flag.
void SaveViewAsBitmap(IModelDocument* model, const CString& path, long& status, bool& success) {
  status = -1;
  success = false;
  CComQIPtr<IModelDocView> view(model);
  if (!view) return;
  VARIANT_BOOL done = VARIANT_FALSE;
  view->SaveBMP(CComBSTR(path), -1, -1, &status, &done);
  success = done != VARIANT_FALSE;
}

}  // namespace

ModelViewState::ModelViewState(IModelDocument* model, IMorvApp* application)
    : m_model(model), m_application(application) {}

// Released in the order B, A, application, model.
ModelViewState::~ModelViewState() {
  m_objectB = nullptr;
  m_objectA = nullptr;
  m_application = nullptr;
  m_model = nullptr;
}

CComPtr<IModelView> ModelViewState::ActiveView() const {
  CComQIPtr<IModelDocView> role(m_model);
  CComPtr<IModelView> view;
  if (role) role->GetActiveView(&view);
  return view;
}

void ModelViewState::Capture() {
  if (!m_model) return;
  CComPtr<IModelView> view = ActiveView();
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
  CComPtr<IModelView> view = ActiveView();
  if (!view) return;
  view->SetTranslation(m_objectB);
  view->SetScale(m_numberC);
  view->SetOrientation(m_objectA);
}

void TakeScreenshotFile(CString& path, IModelDocument* model, IMorvApp* application) {
  const CString file = mvuGetTempFolder() + u"screenShotWithoutPreview" + u".bmp";
  ModelViewState state(model, application);
  state.Capture();
  RunPictureCommand(application);
  long status = -1;
  bool success = false;
  SaveViewAsBitmap(model, file, status, success);
  if (status == 0) path = file;
  state.Restore();
}

Gdiplus::Bitmap* TakeScreenshotBitmap(IModelDocument* model, IMorvApp* application) {
  ModelViewState state(model, application);
  state.Capture();
  RunPictureCommand(application);
  const CString file = mvuGetTempFolder() + u"screenShot.bmp";
  long status = -1;
  bool success = false;
  SaveViewAsBitmap(model, file, status, success);
  state.Restore();
  return status == 0 && success ? mvuLoadBitmapCopy(file) : nullptr;
}
