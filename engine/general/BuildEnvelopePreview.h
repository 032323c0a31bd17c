// The printing machine's build volume shown as a temporary box around a 3D-printed body, standing on the
// side of the body the part is built from. Host user-interface thread only.
#pragma once

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"
#include "mvuVec3d.h"

namespace Weldment {

// Where the build volume's box stands for a body box and a build direction: centred across the direction,
// on the body's minimum side along a positive axis and its maximum side along a negative one; the origin
// for a direction along no axis.
mvuVec3d BuildEnvelopeBasePoint(const mvuVec3d& minimum, const mvuVec3d& maximum, const mvuVec3d& direction);

class BuildEnvelopePreview {
 public:
  BuildEnvelopePreview() = default;
  // A shown box is taken off the display before it goes.
  ~BuildEnvelopePreview();
  BuildEnvelopePreview(const BuildEnvelopePreview&) = delete;
  BuildEnvelopePreview& operator=(const BuildEnvelopePreview&) = delete;

  void Prepare(Morvhost::IMorvApp* app, Morvhost::IModelDocument* model);
  // The box of the build volume `envelope` (metres; zero: no machine, no box) made anew for the body box
  // and the build direction; not shown by this call.
  void Rebuild(const mvuVec3d& minimum, const mvuVec3d& maximum, const mvuVec3d& direction,
               const mvuVec3d& envelope);
  // Shows or hides the box, when there is one, and redraws the model.
  void Show(bool show);

  bool IsPrepared() const { return prepared; }
  bool IsShown() const { return shown; }
  Morvhost::IBody* GetBoxBody() const { return boxBody; }

 private:
  void RemoveBox();

  CComPtr<Morvhost::IMorvApp> app;
  CComPtr<Morvhost::IModelDocument> model;
  CComPtr<Morvhost::IBody> boxBody;
  bool prepared = false;
  bool shown = false;
};

}  // namespace Weldment
