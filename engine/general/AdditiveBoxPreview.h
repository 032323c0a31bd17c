// The box around a 3D-printed body in the host model, with the face opposite the build direction marked,
// so that the user sees which side the part is built from. The box is a temporary body of the host's
// modeller; it is made here but never shown by this class. Host user-interface thread only.
#pragma once

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"
#include "host/UiInterfaces.h"
#include "mvuPersistentID.h"
#include "mvuVec3d.h"

namespace Weldment {

class AdditiveBoxPreview {
 public:
  AdditiveBoxPreview() = default;
  // The box body goes first, then the other members, last to first.
  ~AdditiveBoxPreview();
  AdditiveBoxPreview(const AdditiveBoxPreview&) = delete;
  AdditiveBoxPreview& operator=(const AdditiveBoxPreview&) = delete;

  // Takes the host objects; the document's display role is queried again, the body's id taken anew.
  void SetHostObjects(Morvhost::IMorvApp* app, Morvhost::IModelDocument* model, Morvhost::IBody* body);
  // The body's box measured again and the box body made anew; nothing without a host body.
  void Update();
  // Marks the box face opposite `direction`; the same direction again changes nothing, the zero vector
  // takes the mark away.
  void HighlightOppositeFace(const mvuVec3d& direction);
  // The box face whose normal is opposite `direction`, referenced for the caller; null without a box.
  CComPtr<Morvhost::IFace2> FindOppositeFace(const mvuVec3d& direction);

  bool HasBox() const { return boxPresent; }
  Morvhost::IBody* GetBoxBody() const { return boxBody; }
  IDispatch* GetHighlightedFace() const { return highlightedFace; }
  const mvuVec3d& GetMinimumCorner() const { return minimumCorner; }
  const mvuVec3d& GetMaximumCorner() const { return maximumCorner; }

 private:
  void RebuildBox();

  CComPtr<Morvhost::IMorvApp> app;
  CComPtr<Morvhost::IModelDocument> model;
  CComPtr<Morvhost::IModelDocDisplay> display;
  CComPtr<Morvhost::IBody> boxBody;
  CComPtr<Morvhost::IBody> hostBody;
  CComPtr<IDispatch> highlightedFace;
  mvuPersistentID hostBodyId;
  mvuVec3d minimumCorner;
  mvuVec3d maximumCorner;
  mvuVec3d lastDirection;
  bool boxPresent = false;
};

}  // namespace Weldment
