// The settings of a model's active view, saved before the host takes a picture of the model and put
// back after it; and the two pictures the costed bodies and reports take of the model. Host user-interface
// thread only; pictures are taken one at a time (their files in the temp folder are shared).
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

// Saves the model's view as "screenShotWithoutPreview.bmp" in the temp folder; `path` takes the file's
// path when the host reports status 0, and is left alone otherwise.
void TakeScreenshotFile(CString& path, Morvhost::IModelDocument* model, Morvhost::IMorvApp* application);
// The model's view as a new in-memory picture the caller owns, or null (the host must report status 0
// and success).
Gdiplus::Bitmap* TakeScreenshotBitmap(Morvhost::IModelDocument* model, Morvhost::IMorvApp* application);
