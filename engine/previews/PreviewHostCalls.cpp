// Host calls shared by the stock previews (see PreviewHostCalls.h).
#include "PreviewHostCalls.h"

#include <algorithm>
#include <cmath>

#include "HostModelCalls.h"

namespace Weldment {

using Morvhost::IBody;
using Morvhost::IFace2;

// The box only ever grows from the corners passed in, so the caller seeds them inverted (minimum
// at DBL_MAX, maximum at -DBL_MAX) to get a tight box. Seeded that way, points (1,2,0) and (3,1,0)
// give (1,1,0) to (3,2,0); zero seeds would pull the origin in.
bool WidenByTessellation(const std::vector<CComPtr<IFace2>>& faces, mvuVec3d& minCorner, mvuVec3d& maxCorner) {
  bool any = false;
  for (const auto& face : faces) {
    // The |= does not short-circuit, so faces after the first one with triangles are still
    // measured.
    any |= ForEachTessellationCorner(face, [&](const mvuVec3d& p) {
      minCorner = mvuVec3d(std::min(minCorner.X(), p.X()), std::min(minCorner.Y(), p.Y()),
                           std::min(minCorner.Z(), p.Z()));
      maxCorner = mvuVec3d(std::max(maxCorner.X(), p.X()), std::max(maxCorner.Y(), p.Y()),
                           std::max(maxCorner.Z(), p.Z()));
    });
  }
  return any;
}

// A null body, a failed call and a negative count all read as 0, so the result can size an array.
int32_t PreviewBodyFaceCount(IBody* body) {
  long count = 0;
  if (!body || FAILED(body->GetFaceCount(&count)) || count < 0) return 0;
  return static_cast<int32_t>(count);
}

// Detach hands each reference to the caller, who must release it. Slots beyond the body's faces
// are not written: with count 6 and 4 faces, entries 4 and 5 keep what they held, so the caller
// clears the array first.
void PreviewBodyFaces(IBody* body, int32_t count, IFace2** faces) {
  if (!body || !faces || count <= 0) return;
  std::vector<CComPtr<IFace2>> list;
  GetBodyFaces(body, list);
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(list.size()); ++i) faces[i] = list[i].Detach();
}

void DisplayPreviewBody(Morvhost::IModelDocDisplay* display, IBody* body) {
  if (!display || !body) return;
  static const double kAppearance[9] = {0.1, 0.5, 0.5, 0.2, 0.4, 0.3, 0.2, 0.6, 0.5};
  body->Display3(display, 0, 150);
  body->SetMaterialPropertyValues(kAppearance, 9);
}

void HidePreviewBody(Morvhost::IModelDocDisplay* display, IBody* body) {
  if (display && body) body->Hide(display);
}

void ErasePreviewBody(Morvhost::IModelDocDisplay* display, IBody* body) {
  if (display && body) display->EraseTemporaryBody(body, 0);
}

void RedrawPreviewModel(Morvhost::IModelDocDisplay* display) {
  if (display) display->RedrawGraphics();
}

bool IsFiniteVector(const mvuVec3d& v) { return std::isfinite(v.X()) && std::isfinite(v.Y()) && std::isfinite(v.Z()); }

// ---- drag handles ----

ManipulatorHandlerInterface* PreviewDragHandles::MakeHandler(PartDocInterface* sink) {
  // The previous handles and handler go first, so every failure below leaves no handler and
  // CreateHandle then does nothing.
  Release();
  if (!sink) return nullptr;
  ManipulatorHandlerInterface* handler = sink->CreateManipulatorHandler();
  if (!handler) return nullptr;
  // The handler lives by its COM references; holding one here frees it also when no manipulator takes it.
  m_handlerObject.Attach(handler->GetComObject());
  if (!m_handlerObject) return nullptr;
  m_handler = handler;
  return m_handler;
}

// The handler reference is dropped last, after the manipulators that were created with it are
// removed. Arrow pointers obtained from BeginValue dangle after this call.
void PreviewDragHandles::Release() {
  m_arrows.clear();
  for (auto& handle : m_handles)
    if (handle) handle->Remove();
  m_handles.clear();
  m_handler = nullptr;
  m_handlerObject.Release();
}

// The handle is entered in the lists only at the end, so one that fails on the way is unknown to
// the lookups by name.
void PreviewDragHandles::CreateHandle(Morvhost::IModelDocument* model, Morvhost::IMorvApp* app, const CString& name,
                                      const mvuVec3d& direction, const mvuVec3d& position) {
  if (!m_handler || !m_handlerObject || !model) return;
  CComQIPtr<Morvhost::IManipulatorFactory> factory(model);
  if (!factory) return;
  CComPtr<Morvhost::IManipulator> manipulator;
  if (FAILED(factory->CreateManipulator(1, m_handlerObject, &manipulator)) || !manipulator) return;
  CComBSTR text(name.GetString());
  manipulator->SetName(text);
  manipulator->SetSecondFlag(VARIANT_TRUE);
  CComPtr<Morvhost::IDragArrowManipulator> arrow;
  if (FAILED(manipulator->GetSpecific(&arrow)) || !arrow) {
    // Not yet in m_handles, so Release would never remove this manipulator.
    manipulator->Remove();
    return;
  }
  arrow->SetFixedLength(0);
  arrow->SetLengthOffset(0.0);
  arrow->SetLocked(VARIANT_FALSE);
  CComPtr<Morvhost::IMathUtility> utility;
  // Without the math utility the handle is still made, but its direction and origin are not set.
  if (app) app->GetMathUtility(&utility);
  if (utility) {
    const double d[3] = {direction.X(), direction.Y(), direction.Z()};
    const double p[3] = {position.X(), position.Y(), position.Z()};
    CComPtr<Morvhost::IMathVector> vector;
    CComPtr<Morvhost::IMathPoint> point;
    utility->CreateVector(d, &vector);
    utility->CreatePoint(p, &point);
    if (vector) arrow->SetDirection(vector);
    if (point) arrow->SetOrigin(point);
  }
  arrow->SetLength(0.0);
  arrow->Update(VARIANT_FALSE);
  VARIANT_BOOL done = VARIANT_FALSE;
  manipulator->Show(model, &done);
  manipulator->SetVisible(VARIANT_FALSE);
  m_handles.push_back(manipulator);
  // The accepted value 0.0 matches the length set above, so a Restore before any accepted drag
  // returns to zero length.
  m_arrows[name] = Arrow{arrow, 0.0};
  // Making a handle again under the same name unlocks it.
  m_locked[name] = false;
}

// The accepted value is left alone, so a later Restore goes back to that and not to this length.
void PreviewDragHandles::SetArrowLength(const CString& name, double length) {
  auto found = m_arrows.find(name);
  if (found == m_arrows.end() || !found->second.arrow) return;
  found->second.arrow->SetLength(length);
  found->second.arrow->Update(VARIANT_FALSE);
}

void PreviewDragHandles::SetVisible(bool visible, const CString& exceptFirst, const CString& exceptSecond) {
  for (auto& handle : m_handles) {
    if (!handle) continue;
    // The second name counts only when the first is given. Excepted handles keep their present
    // visibility; they are not switched the other way.
    if (!exceptFirst.IsEmpty()) {
      CComBSTR text;
      handle->GetName(&text);
      const CString name = text.m_str ? CString(text.m_str) : CString();
      if (name == exceptFirst || name == exceptSecond) continue;
    }
    handle->SetVisible(visible ? VARIANT_TRUE : VARIANT_FALSE);
  }
}

bool PreviewDragHandles::ManipulatorName(IUnknown* object, CString& name) {
  CComQIPtr<Morvhost::IManipulator> manipulator(object);
  if (!manipulator) return false;
  CComBSTR text;
  if (FAILED(manipulator->GetName(&text))) return false;
  name = text.m_str ? CString(text.m_str) : CString();
  return true;
}

void PreviewDragHandles::ToggleLock(const CString& name) {
  // Looked up with find because operator[] would add a lock for a handle that was never created.
  auto found = m_locked.find(name);
  if (found != m_locked.end()) found->second = !found->second;
}

bool PreviewDragHandles::IsLocked(const CString& name) const {
  auto found = m_locked.find(name);
  return found != m_locked.end() && found->second;
}

// On true the caller either stores the new acceptedValue or calls Restore, then finishes with
// EndValue. On false `arrow` is null for an unknown name but set for a locked handle.
bool PreviewDragHandles::BeginValue(const CString& name, Arrow*& arrow) {
  arrow = nullptr;
  auto lock = m_locked.find(name);
  auto entry = m_arrows.find(name);
  if (lock == m_locked.end() || entry == m_arrows.end()) return false;
  arrow = &entry->second;
  if (lock->second) {
    // A locked handle: the drag is undone.
    if (arrow->arrow) arrow->arrow->SetLocked(VARIANT_TRUE);
    // With 0.01 accepted and a locked drag to 0.03, the length returns to 0.01; Restore only sets
    // it, and EndValue makes the update call.
    Restore(arrow);
    EndValue(arrow);
    return false;
  }
  // Undoes the arrow lock that an earlier refused drag left on.
  if (arrow->arrow) arrow->arrow->SetLocked(VARIANT_FALSE);
  return true;
}

void PreviewDragHandles::EndValue(Arrow* arrow) {
  if (arrow && arrow->arrow) arrow->arrow->Update(VARIANT_FALSE);
}

void PreviewDragHandles::Restore(Arrow* arrow) {
  if (arrow && arrow->arrow) arrow->arrow->SetLength(arrow->acceptedValue);
}

}  // namespace Weldment

void PreviewHostLink::AttachHost(PartDocInterface* sink, Morvhost::IMorvApp* app, Morvhost::IModelDocument* model,
                                 Morvhost::IBody* body, bool noDisplay) {
  if (m_app.p != app) m_app = app;
  if (m_model.p != model) m_model = model;
  if (m_hostBody.p != body) m_hostBody = body;
  // QueryInterface writes straight into the pointer, so the old reference must be released first
  // or it would leak. With a null model the display role stays null and the display helpers do
  // nothing.
  m_displayModel.Release();
  if (m_model) m_model->QueryInterface(Morvhost::IModelDocDisplay::kIID, reinterpret_cast<void**>(&m_displayModel));
  // Taken after the model and body are set, since the id is derived from both.
  m_bodyId = ::GetPersistentID(m_model, m_hostBody);
  // The sink is a plain pointer that holds no reference, so it must outlive its use here.
  m_sink = sink;
  m_noDisplay = noDisplay;
}
