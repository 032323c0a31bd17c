// The host calls the stock previews share: the display tessellation box of a body, the faces of a
// temporary body for the face analyses, showing a preview body translucently and taking it off the
// display, and the drag handles (host manipulators) with the handler the host calls back. Lengths in metres.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "ManipulatorHandlerInterface.h"
#include "ModelDocInterface.h"
#include "mvuPersistentID.h"
#include "mvuVec3d.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"
#include "host/PropertyPageInterfaces.h"
#include "host/UiInterfaces.h"

namespace Weldment {

// Widens the two corners by every corner of the faces' display tessellation; false when no face gave a
// triangle (the corners are then as they were).
bool WidenByTessellation(const std::vector<CComPtr<Morvhost::IFace2>>& faces, mvuVec3d& minCorner,
                         mvuVec3d& maxCorner);
// Visits every tessellation corner of one face; false when the face has none.
template <class Visit>
bool ForEachTessellationCorner(Morvhost::IFace2* face, Visit visit);

int32_t PreviewBodyFaceCount(Morvhost::IBody* body);
// Fills `faces` with at most `count` counted references.
void PreviewBodyFaces(Morvhost::IBody* body, int32_t count, Morvhost::IFace2** faces);

// Shows the temporary body translucent in the model (option 150 and the nine appearance values).
void DisplayPreviewBody(Morvhost::IModelDocDisplay* display, Morvhost::IBody* body);
void HidePreviewBody(Morvhost::IModelDocDisplay* display, Morvhost::IBody* body);
// Takes the temporary body off the display for good.
void ErasePreviewBody(Morvhost::IModelDocDisplay* display, Morvhost::IBody* body);
void RedrawPreviewModel(Morvhost::IModelDocDisplay* display);
bool IsFiniteVector(const mvuVec3d& v);

// The drag handles of one preview: the handler made by the document sink (its COM object held from the
// handler's creation until `Release`, so a handler the host never takes is freed too), the host
// manipulators, their drag arrows with the last accepted value, and the lock per handle name.
class PreviewDragHandles {
 public:
  struct Arrow {
    CComPtr<Morvhost::IDragArrowManipulator> arrow;
    double acceptedValue = 0.0;
  };

  PreviewDragHandles() = default;
  ~PreviewDragHandles() { Release(); }
  PreviewDragHandles(const PreviewDragHandles&) = delete;
  PreviewDragHandles& operator=(const PreviewDragHandles&) = delete;

  // A new handler from the sink; the caller subscribes to it. Null when the sink makes none.
  ManipulatorHandlerInterface* MakeHandler(PartDocInterface* sink);
  ManipulatorHandlerInterface* Handler() const { return m_handler; }
  // Removes every manipulator from the model and lets go of the handler (the caller withdrew its
  // subscriptions first); the locks stay.
  void Release();

  // A drag arrow of kind 1 made by the model's factory, shown and then made invisible.
  void CreateHandle(Morvhost::IModelDocument* model, Morvhost::IMorvApp* app, const CString& name,
                    const mvuVec3d& direction, const mvuVec3d& position);
  // Arrow length of an existing handle, then its update call.
  void SetArrowLength(const CString& name, double length);
  void SetVisible(bool visible, const CString& exceptFirst = CString(), const CString& exceptSecond = CString());
  // The name of the host manipulator behind a notification's object; false when it is none.
  static bool ManipulatorName(IUnknown* object, CString& name);
  void ToggleLock(const CString& name);

  // Lock handling of a new drag value: false when the handle is unknown or the drag was undone (locked).
  // `arrow` is the handle's entry.
  bool BeginValue(const CString& name, Arrow*& arrow);
  static void EndValue(Arrow* arrow);
  // Puts the arrow back to its last accepted value.
  static void Restore(Arrow* arrow);

  const std::vector<CComPtr<Morvhost::IManipulator>>& Handles() const { return m_handles; }
  const std::map<CString, Arrow>& Arrows() const { return m_arrows; }
  bool IsLocked(const CString& name) const;

 private:
  ManipulatorHandlerInterface* m_handler = nullptr;  // alive while m_handlerObject is held
  CComPtr<IUnknown> m_handlerObject;
  std::vector<CComPtr<Morvhost::IManipulator>> m_handles;
  std::map<CString, Arrow> m_arrows;
  std::map<CString, bool> m_locked;
};

// ---- template ----

template <class Visit>
bool ForEachTessellationCorner(Morvhost::IFace2* face, Visit visit) {
  if (!face) return false;
  CComVariant triangles;
  if (FAILED(face->GetTessTriangles(&triangles)) || triangles.vt != (VT_ARRAY | VT_R4) || !triangles.parray)
    return false;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(triangles.parray, 1, &lower);
  SafeArrayGetUBound(triangles.parray, 1, &upper);
  const LONG count = (upper - lower + 1) / 9;
  if (count <= 0) return false;
  // The floats are read in place: an element call per coordinate cost more than the visit itself.
  float* values = nullptr;
  if (FAILED(SafeArrayAccessData(triangles.parray, reinterpret_cast<void**>(&values))) || !values) return false;
  for (LONG corner = 0; corner < count * 3; ++corner) {
    const float* xyz = values + corner * 3;
    visit(mvuVec3d(xyz[0], xyz[1], xyz[2]));
  }
  SafeArrayUnaccessData(triangles.parray);
  return true;
}

}  // namespace Weldment

// The host objects a box or cylinder preview works on: the application, the body's document with its display
// role, the body and its persistent id, the document's sink, and whether nothing is to be shown.
class PreviewHostLink {
 protected:
  void AttachHost(PartDocInterface* sink, Morvhost::IMorvApp* app, Morvhost::IModelDocument* model,
                  Morvhost::IBody* body, bool noDisplay);

  CComPtr<Morvhost::IMorvApp> m_app;
  CComPtr<Morvhost::IModelDocument> m_model;
  CComPtr<Morvhost::IModelDocDisplay> m_displayModel;
  CComPtr<Morvhost::IBody> m_hostBody;
  mvuPersistentID m_bodyId;
  PartDocInterface* m_sink = nullptr;
  bool m_noDisplay = false;
};
