// The box preview engine (see PreviewBodyManager.h).
#include "PreviewBodyManager.h"

#include <cfloat>
#include <cmath>

#include "HostModelCalls.h"
#include "ModelDocInterface.h"

using Morvhost::IBody;
using Morvhost::IFace2;
using Weldment::ResizeErrorEnum;

namespace {

// A stock thinner than this in one direction is not built.
constexpr double kMinimumExtent = 1e-6;

// Each handle, the offset it drags and the side it reports when refused.
struct BoxHandleSide {
  const char16_t* name;
  // Chooses between m_plusOffsets and m_minusOffsets; the axis index below picks the component.
  bool plus;
  int axis;
  ResizeErrorEnum side;
};
// The names have to match those given in CreateHandles, because Offset finds the entry for a
// dragged handle by name.
constexpr BoxHandleSide kBoxHandleSides[] = {
    {u"Right", true, 0, Weldment::ResizeErrorRight}, {u"Left", false, 0, Weldment::ResizeErrorLeft},
    {u"Top", true, 1, Weldment::ResizeErrorTop},     {u"Bottom", false, 1, Weldment::ResizeErrorBottom},
    {u"Front", true, 2, Weldment::ResizeErrorFront}, {u"Rear", false, 2, Weldment::ResizeErrorRear},
};

double& Component(mvuVec3d& v, int axis) { return axis == 0 ? v.X() : axis == 1 ? v.Y() : v.Z(); }

// The innermost SharedExtent alive on this thread, or null. It is returned by reference so that
// the constructor and destructor can replace it, and being thread-local it needs no lock.
PreviewBodyManager::SharedExtent*& CurrentExtent() {
  static thread_local PreviewBodyManager::SharedExtent* current = nullptr;
  return current;
}

}  // namespace

// The initializer saves the outer scope before the body puts this one in its place, so scopes can
// nest.
PreviewBodyManager::SharedExtent::SharedExtent() : m_previous(CurrentExtent()) { CurrentExtent() = this; }

// Puts the outer scope back. This works only if scopes end in reverse order on the thread that
// opened them, as local variables do.
PreviewBodyManager::SharedExtent::~SharedExtent() { CurrentExtent() = m_previous; }

PreviewBodyManager::PreviewBodyManager()
    // Before a body is measured the maximum corner sits at the lowest double, so that a size asked too early
    // is plainly empty rather than a huge positive box.
    : m_minCorner(DBL_MAX, DBL_MAX, DBL_MAX), m_maxCorner(-DBL_MAX, -DBL_MAX, -DBL_MAX) {}

// Clear unsubscribes the notifications, which hold a raw pointer to this object.
PreviewBodyManager::~PreviewBodyManager() { Clear(); }

void PreviewBodyManager::Attach(PartDocInterface* sink, Morvhost::IMorvApp* app, Morvhost::IModelDocument* model,
                                IBody* body, bool noDisplay) {
  AttachHost(sink, app, model, body, noDisplay);
}

// Adds or removes the three drag notifications with identical object and method pairs. It needs
// the handler held by m_handles, so it has to run before that is released.
void PreviewBodyManager::Subscribe(bool on) {
  ManipulatorHandlerInterface* handler = m_handles.Handler();
  if (!handler) return;
  if (on) {
    handler->ManipulatorNotify1 += std::make_pair(this, &PreviewBodyManager::OnHandleToggled);
    handler->ManipulatorNotify9 += std::make_pair(this, &PreviewBodyManager::OnHandleValueChanged);
    handler->ManipulatorNotify5 += std::make_pair(this, &PreviewBodyManager::OnHandleNotify);
  } else {
    handler->ManipulatorNotify1 -= std::make_pair(this, &PreviewBodyManager::OnHandleToggled);
    handler->ManipulatorNotify9 -= std::make_pair(this, &PreviewBodyManager::OnHandleValueChanged);
    handler->ManipulatorNotify5 -= std::make_pair(this, &PreviewBodyManager::OnHandleNotify);
  }
}

// Measures the body, builds the box and its handles, and leaves displaying the box to Show. The
// corners are inverted first, so that no extent of an earlier body remains in the new one.
void PreviewBodyManager::Create() {
  if (!m_hostBody) return;
  m_minCorner = mvuVec3d(DBL_MAX, DBL_MAX, DBL_MAX);
  m_maxCorner = mvuVec3d(-DBL_MAX, -DBL_MAX, -DBL_MAX);
  // A second Create (a body without faces is retried on every Show) lets go of the previous handler.
  Subscribe(false);
  m_handles.Release();
  if (m_handles.MakeHandler(m_sink)) Subscribe(true);
  if (ComputeBoundingBox()) {
    BuildBody();
    CreateHandles();
    // Set before UpdateHandles, which does nothing while this is false. If no box could be made,
    // the next Show starts over.
    m_built = m_temporaryBody != nullptr;
    UpdateHandles();
  }
}

// Measures the body's box, or takes it from the current SharedExtent if the same body object was
// measured within that scope.
bool PreviewBodyManager::ComputeBoundingBox() {
  SharedExtent* shared = CurrentExtent();
  // Keeps the original object alive and comparable even if ResolveBody replaces m_hostBody below.
  const CComPtr<IBody> measured = m_hostBody;
  if (shared && measured) {
    for (const SharedExtent::Measured& entry : shared->m_measured) {
      if (entry.body != measured) continue;
      m_minCorner = entry.minCorner;
      m_maxCorner = entry.maxCorner;
      // A failed measurement is shared too, so a body without triangles is not walked again within
      // the scope.
      return entry.found;
    }
  }
  std::vector<CComPtr<IFace2>> faces;
  // The host object behind the pointer is gone. The body is looked up again by its persistent
  // identifier and its faces are read once more; a second failure leaves the list empty and the
  // result false.
  if (GetBodyFaces(m_hostBody, faces) == RPC_E_DISCONNECTED) {
    ResolveBody();
    faces.clear();
    GetBodyFaces(m_hostBody, faces);
  }
  // A body whose faces give no triangles has no extent to draw a stock around.
  const bool found = !faces.empty() && Weldment::WidenByTessellation(faces, m_minCorner, m_maxCorner);
  // A body resolved again is another object than the one asked for: it is not shared.
  if (shared && measured && m_hostBody == measured) {
    shared->m_measured.push_back(SharedExtent::Measured{measured, found, m_minCorner, m_maxCorner});
  }
  return found;
}

// If the identifier leads to no body, m_hostBody becomes null and Create returns at once.
void PreviewBodyManager::ResolveBody() {
  CComQIPtr<IBody> body(GetObjectByPersistentID(m_bodyId, m_model));
  m_hostBody = body;
}

// Keeps the offsets, so a later Create builds the same stock again. Unsubscribing comes before the
// release of the handles, which own the way to the handler.
void PreviewBodyManager::Clear() {
  if (m_temporaryBody) {
    if (!m_noDisplay) Weldment::ErasePreviewBody(m_displayModel, m_temporaryBody);
    m_temporaryBody.Release();
  }
  Subscribe(false);
  m_handles.Release();
  m_built = false;
}

// Starts again from the persistent identifier. The old box is erased first, the offsets survive
// unless zeroOffsets is set, and the new box is built but not displayed.
void PreviewBodyManager::Reset(bool zeroOffsets) {
  Clear();
  ResolveBody();
  if (zeroOffsets) {
    m_minusOffsets = mvuVec3d(0, 0, 0);
    m_plusOffsets = mvuVec3d(0, 0, 0);
  }
  Create();
}

// Replaces the temporary box from the measured corners and the current offsets. An early return
// leaves m_temporaryBody null.
void PreviewBodyManager::BuildBody() {
  if (m_temporaryBody) {
    Weldment::ErasePreviewBody(m_displayModel, m_temporaryBody);
    m_temporaryBody.Release();
  }
  mvuVec3d size;
  GetStockSize(size);
  // Before a measurement the inverted corners overflow to a size of minus infinity, which is
  // turned away here along with stocks that are too thin.
  if (!Weldment::IsFiniteVector(size) || std::fabs(size.X()) < kMinimumExtent || std::fabs(size.Y()) < kMinimumExtent ||
      std::fabs(size.Z()) < kMinimumExtent)
    return;
  // The box is given by the centre of its base, its direction along Z and its three sides, so X
  // and Y are centred while Z is the bottom. For X from 0 to 0.1 with offsets of 0.01 minus and
  // 0.02 plus, the size is 0.13 and the centre 0.055, which spans -0.01 to 0.12.
  const double values[9] = {(m_minCorner.X() - m_minusOffsets.X()) + size.X() / 2,
                            (m_minCorner.Y() - m_minusOffsets.Y()) + size.Y() / 2,
                            m_minCorner.Z() - m_minusOffsets.Z(),
                            0,
                            0,
                            1,
                            std::fabs(size.X()),
                            std::fabs(size.Y()),
                            std::fabs(size.Z())};
  CComPtr<Morvhost::IModeller> modeller;
  if (!m_app || FAILED(m_app->GetModeller(&modeller)) || !modeller) return;
  CComPtr<IBody> made;
  if (SUCCEEDED(modeller->CreateBodyFromBox(values, &made))) m_temporaryBody = made;
}

// One handle stands at the centre of each side of the body's box and points outwards, so a
// positive offset enlarges the stock on either side.
void PreviewBodyManager::CreateHandles() {
  if (m_noDisplay) return;
  const mvuVec3d c((m_minCorner.X() + m_maxCorner.X()) / 2, (m_minCorner.Y() + m_maxCorner.Y()) / 2,
                   (m_minCorner.Z() + m_maxCorner.Z()) / 2);
  CreateHandle(u"Front", mvuVec3d(0, 0, 1), mvuVec3d(c.X(), c.Y(), m_maxCorner.Z()));
  CreateHandle(u"Rear", mvuVec3d(0, 0, -1), mvuVec3d(c.X(), c.Y(), m_minCorner.Z()));
  CreateHandle(u"Top", mvuVec3d(0, 1, 0), mvuVec3d(c.X(), m_maxCorner.Y(), c.Z()));
  CreateHandle(u"Bottom", mvuVec3d(0, -1, 0), mvuVec3d(c.X(), m_minCorner.Y(), c.Z()));
  CreateHandle(u"Left", mvuVec3d(-1, 0, 0), mvuVec3d(m_minCorner.X(), c.Y(), c.Z()));
  CreateHandle(u"Right", mvuVec3d(1, 0, 0), mvuVec3d(m_maxCorner.X(), c.Y(), c.Z()));
}

void PreviewBodyManager::CreateHandle(const CString& name, const mvuVec3d& direction, const mvuVec3d& position) {
  m_handles.CreateHandle(m_model, m_app, name, direction, position);
}

// Brings the arrows in line with the offsets, including the opposite one that a fixed-size drag
// changes.
void PreviewBodyManager::UpdateHandles() {
  if (m_noDisplay || !m_built) return;
  m_handles.SetArrowLength(u"Front", m_plusOffsets.Z());
  m_handles.SetArrowLength(u"Rear", m_minusOffsets.Z());
  m_handles.SetArrowLength(u"Top", m_plusOffsets.Y());
  m_handles.SetArrowLength(u"Bottom", m_minusOffsets.Y());
  m_handles.SetArrowLength(u"Right", m_plusOffsets.X());
  m_handles.SetArrowLength(u"Left", m_minusOffsets.X());
}

// Builds on first use and tries again while that has not succeeded. Without display it stops after
// building and leaves m_shown as it was.
void PreviewBodyManager::Show(bool shown) {
  if (!m_built) Create();
  if (m_noDisplay) return;
  m_shown = shown;
  if (m_temporaryBody) {
    if (shown)
      Weldment::DisplayPreviewBody(m_displayModel, m_temporaryBody);
    else
      Weldment::HidePreviewBody(m_displayModel, m_temporaryBody);
  }
  Weldment::RedrawPreviewModel(m_displayModel);
}

// The numbering runs against that of kBoxHandleSides: here 0 names the pair along Z and 2 the pair
// along X. Any other value applies to the handles without naming a pair.
void PreviewBodyManager::ShowHandles(bool visible, int32_t plateAxis) {
  if (m_noDisplay) return;
  switch (plateAxis) {
    case 0: m_handles.SetVisible(visible, u"Front", u"Rear"); break;
    case 1: m_handles.SetVisible(visible, u"Top", u"Bottom"); break;
    case 2: m_handles.SetVisible(visible, u"Left", u"Right"); break;
    default: m_handles.SetVisible(visible); break;
  }
}

void PreviewBodyManager::GetBodySize(mvuVec3d& size) const {
  size = mvuVec3d(m_maxCorner.X() - m_minCorner.X(), m_maxCorner.Y() - m_minCorner.Y(),
                  m_maxCorner.Z() - m_minCorner.Z());
}

void PreviewBodyManager::GetStockSize(mvuVec3d& size) const {
  GetBodySize(size);
  size = mvuVec3d(m_plusOffsets.X() + size.X() + m_minusOffsets.X(), m_plusOffsets.Y() + size.Y() + m_minusOffsets.Y(),
                  m_plusOffsets.Z() + size.Z() + m_minusOffsets.Z());
}

// Returns a pointer to the offset a handle drags and sets `opposite` to the same component on the
// other side. Both point into this object's members. An unknown name gives null for both and
// leaves `side` unchanged.
double* PreviewBodyManager::Offset(const CString& name, double*& opposite, ResizeErrorEnum& side) {
  for (const BoxHandleSide& entry : kBoxHandleSides) {
    if (name.CompareNoCase(entry.name) != 0) continue;
    side = entry.side;
    mvuVec3d& own = entry.plus ? m_plusOffsets : m_minusOffsets;
    mvuVec3d& other = entry.plus ? m_minusOffsets : m_plusOffsets;
    opposite = &Component(other, entry.axis);
    return &Component(own, entry.axis);
  }
  opposite = nullptr;
  return nullptr;
}

// Stores a dragged value without rebuilding the box. After a successful BeginValue, each path has
// to reach EndValue.
void PreviewBodyManager::SetHandleValue(const CString& name, double value) {
  Weldment::PreviewDragHandles::Arrow* arrow = nullptr;
  if (!m_handles.BeginValue(name, arrow)) return;
  if (!std::isfinite(value)) {
    // A value the host could not measure moves nothing.
    Weldment::PreviewDragHandles::Restore(arrow);
    Weldment::PreviewDragHandles::EndValue(arrow);
    return;
  }
  double* opposite = nullptr;
  ResizeErrorEnum side = Weldment::ResizeErrorRight;
  double* own = Offset(name, opposite, side);
  if (own) {
    // With a free size the value is taken as it comes, and the opposite side does not move.
    if (!m_fixedSize) {
      *own = value;
      arrow->acceptedValue = value;
    } else {
      // The overall size stays: what one side gains, the opposite side gives.
      const double rest = *own - value + *opposite;
      // From right 0.01 and left 0.02, dragging right to 0.025 leaves left 0.005 and the total
      // 0.03. Dragging it to 0.04 would leave -0.01, so both offsets stay and the side is
      // reported.
      if (rest >= 0) {
        *opposite = rest;
        *own = value;
        arrow->acceptedValue = value;
      } else {
        RaiseResizeError(side);
      }
    }
  }
  Weldment::PreviewDragHandles::EndValue(arrow);
}

void PreviewBodyManager::RaiseResizeError(ResizeErrorEnum side) { resizeErrorEvent(side); }

void PreviewBodyManager::OnHandleToggled(IUnknown* object) {
  CString name;
  if (Weldment::PreviewDragHandles::ManipulatorName(object, name)) m_handles.ToggleLock(name);
}

// The offsets come first, then the box and the arrows that depend on them. Show is needed because
// BuildBody discarded the box on display. Listeners hear of the change even if the value was
// refused.
void PreviewBodyManager::OnHandleValueChanged(IUnknown* object, double value) {
  CString name;
  if (!Weldment::PreviewDragHandles::ManipulatorName(object, name)) return;
  SetHandleValue(name, value);
  if (m_built) {
    BuildBody();
    UpdateHandles();
    Show(m_shown);
  }
  changedEvent();
}

void PreviewBodyManager::OnHandleNotify() { changedEvent(); }
