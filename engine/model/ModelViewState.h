// The settings of a model's active view, saved before the host takes a picture of the model and put
// back after it; and the pictures the costed bodies and reports take of the model. Host user-interface
// thread only. Every picture file has a name of its own in the user's private temporary folder.
#pragma once

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

namespace Gdiplus {
class Bitmap;
}

class ModelViewState {
 public:
  ModelViewState(Morvhost::IModelDocument* model, Morvhost::IMorvApp* application);
  ~ModelViewState();
  ModelViewState(const ModelViewState&) = delete;
  ModelViewState& operator=(const ModelViewState&) = delete;

  // Reads the view's translation, scale and orientation; without a model or an active view the fields
  // keep their values.
  void Capture();
  // Writes them back in the same order.
  void Restore();

  Morvhost::IModelDocument* Model() const { return m_model; }
  Morvhost::IMorvApp* Application() const { return m_application; }

 private:
  CComPtr<Morvhost::IModelView> ActiveView() const;

  CComPtr<Morvhost::IModelDocument> m_model;
  CComPtr<Morvhost::IMorvApp> m_application;
  CComPtr<IDispatch> m_objectA;  // the orientation
  CComPtr<IDispatch> m_objectB;  // the translation
  double m_numberC = 0.0;        // the scale
};

// Saves the model's view, with the view's settings kept, as a bitmap under a new unique name in the
// user's private temporary folder. `path` takes the file's path when the host reported status 0 and the
// file is there (left alone otherwise); answers whether the host also reported success. Without a model
// nothing is asked of the host.
bool TakeModelPicture(CString& path, Morvhost::IModelDocument* model, Morvhost::IMorvApp* application);
// The picture file as a new in-memory picture the caller owns, or null; a link is not followed. The file is
// deleted either way.
Gdiplus::Bitmap* LoadModelPicture(const CString& path);

// The model's view as a bitmap file of its own; `path` takes the file's path when the host reports status
// 0, and is left alone otherwise. The caller deletes the file.
void TakeScreenshotFile(CString& path, Morvhost::IModelDocument* model, Morvhost::IMorvApp* application);
// The model's view as a new in-memory picture the caller owns, or null (the host must report status 0
// and success).
Gdiplus::Bitmap* TakeScreenshotBitmap(Morvhost::IModelDocument* model, Morvhost::IMorvApp* application);
