// Drag-arrow manipulators and the document's factory for them.
#include "host/Manipulator.h"

#include <cstdio>

#include "host/HostDocument.h"
#include "HostVariants.h"

namespace Morvhost {

namespace {

// Writes 15 significant digits, so binary rounding tails vanish from the log: 0.1 + 0.2 comes out
// as 0.3. The longest such text, with sign, point and exponent, stays under the 32 characters of
// the buffer.
std::string ManipulatorNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

}  // namespace

// Gives null for a kind other than 1, a null handler or a handler without IMvManipulatorHandler2;
// CreateManipulator turns that null into E_INVALIDARG.
CComPtr<HostManipulator> HostManipulator::Create(HostDocument* document, long kind, IUnknown* handler) {
  CComPtr<IMvManipulatorHandler2> typed;
  if (kind != 1 || !handler ||
      FAILED(handler->QueryInterface(IMvManipulatorHandler2::kIID, reinterpret_cast<void**>(&typed))))
    return nullptr;
  CComPtr<HostManipulator> made;
  // Attach takes over the reference the object is born with. Plain assignment would add a second
  // one that nobody releases.
  made.Attach(new HostManipulator(document, typed));
  return made;
}

HostManipulator::HostManipulator(HostDocument* document, CComPtr<IMvManipulatorHandler2> handler)
    : HostObject(document, std::string(), "Morvhost::Manipulator"), m_handler(std::move(handler)) {}

// Plays a whole drag to the handler: handle selected, one value change per step, end of drag. Each
// call is logged as code(arguments)=result, and a failing result is only logged, so the drag still
// runs to its end. From 0 to 10 in 4 steps the handler is offered 2.5, 5, 7.5 and 10.
HRESULT HostManipulator::DoDrag(long handle, double from, double to, int steps) {
  if (m_settings.removed || !m_handler) return E_UNEXPECTED;
  if (steps < 1) return E_INVALIDARG;
  // The handler may release the manipulator or call Remove during a callback. This reference keeps
  // the object alive until the method returns, and the local handler copy keeps the handler alive
  // after m_handler is released.
  CComPtr<IManipulator> keep(this);
  CComPtr<IMvManipulatorHandler2> handler = m_handler;
  IDispatch* self = static_cast<IManipulator*>(this);
  m_callbacks.push_back("2(" + std::to_string(handle) + ")=" +
                        std::to_string(static_cast<long>(handler->OnHandleSelected(self, handle))));
  for (int step = 1; step <= steps; ++step) {
    // The last step lands exactly on the target, as the host snaps to the pointer's final place.
    double value = step == steps ? to : from + (to - from) * step / steps;
    VARIANT_BOOL keepValue = VARIANT_TRUE;
    HRESULT answer = handler->OnDoubleValueChanged(self, handle, &value, &keepValue);
    m_callbacks.push_back("9(" + std::to_string(handle) + "," + ManipulatorNumber(value) + ")=" +
                          std::to_string(static_cast<long>(answer)));
    // The handler gets the address of value and may change it, so the length stored is the one it
    // left there. The next step is again computed from the start and target, not from this result.
    m_settings.length = value;
  }
  m_callbacks.push_back("5()=" + std::to_string(static_cast<long>(handler->OnEndDrag())));
  return S_OK;
}

// Only tells the handler of the toggle and logs its answer; m_settings.locked changes through
// SetLocked alone.
HRESULT HostManipulator::DoToggleLock() {
  if (m_settings.removed || !m_handler) return E_UNEXPECTED;
  CComPtr<IManipulator> keep(this);
  CComPtr<IMvManipulatorHandler2> handler = m_handler;
  HRESULT answer = handler->OnHandleToggled(static_cast<IManipulator*>(this));
  m_callbacks.push_back("1()=" + std::to_string(static_cast<long>(answer)));
  return S_OK;
}

HRESULT HostManipulator::DoEditText(long handle, const CString& text) {
  if (m_settings.removed || !m_handler) return E_UNEXPECTED;
  CComPtr<IManipulator> keep(this);
  CComPtr<IMvManipulatorHandler2> handler = m_handler;
  BSTR value = SysAllocString(text.GetString());
  HRESULT answer = handler->OnStringValueChanged(static_cast<IManipulator*>(this), handle, &value);
  // The handler received the address of the BSTR and may have replaced the string, so whatever
  // value holds after the call is freed.
  SysFreeString(value);
  m_callbacks.push_back("11(" + std::to_string(handle) + ")=" + std::to_string(static_cast<long>(answer)));
  // A handler that does not implement text editing counts as success; other answers go back to the
  // caller unchanged.
  return answer == E_NOTIMPL ? S_OK : answer;
}

// Lets go of the handler without marking the manipulator removed. The Do methods then answer
// E_UNEXPECTED, while the settings can still be read and set.
void HostManipulator::Drop() { m_handler.Release(); }

HRESULT HostManipulator::GetName(BSTR* name) { return ReturnBstr(m_settings.name, name); }
HRESULT HostManipulator::SetName(BSTR name) {
  m_settings.name = FromBstr(name);
  return S_OK;
}
HRESULT HostManipulator::GetSpecific(IDragArrowManipulator** arrow) {
  if (!arrow) return E_POINTER;
  *arrow = static_cast<IDragArrowManipulator*>(this);
  AddRef();
  return S_OK;
}
HRESULT HostManipulator::Show(IDispatch*, VARIANT_BOOL* done) {
  if (m_settings.removed) return E_UNEXPECTED;
  m_settings.shown = m_settings.visible = true;
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}
// Removal is final: no method here clears the flag, so Show and the Do methods fail from then on.
HRESULT HostManipulator::Remove() {
  m_settings.removed = true;
  m_settings.shown = m_settings.visible = false;
  m_handler.Release();
  return S_OK;
}
HRESULT HostManipulator::GetVisible(VARIANT_BOOL* visible) {
  if (!visible) return E_POINTER;
  *visible = m_settings.visible ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
HRESULT HostManipulator::SetVisible(VARIANT_BOOL visible) {
  // Any nonzero value counts as true, so a caller passing 1 instead of VARIANT_TRUE (-1) gets the
  // same result.
  m_settings.visible = visible != VARIANT_FALSE;
  return S_OK;
}
HRESULT HostManipulator::SetSecondFlag(VARIANT_BOOL flag) {
  m_settings.secondFlag = flag != VARIANT_FALSE;
  return S_OK;
}
HRESULT HostManipulator::SetFixedLength(long value) {
  m_settings.fixedLength = value;
  return S_OK;
}
HRESULT HostManipulator::SetLengthOffset(double value) {
  m_settings.lengthOffset = value;
  return S_OK;
}
HRESULT HostManipulator::SetLocked(VARIANT_BOOL locked) {
  m_settings.locked = locked != VARIANT_FALSE;
  return S_OK;
}
// Records only that a direction was given; the vector is neither read nor held. SetOrigin treats
// its point the same way.
HRESULT HostManipulator::SetDirection(IDispatch* vector) {
  if (!vector) return E_INVALIDARG;
  m_settings.hasDirection = true;
  return S_OK;
}
HRESULT HostManipulator::SetOrigin(IDispatch* point) {
  if (!point) return E_INVALIDARG;
  m_settings.hasOrigin = true;
  return S_OK;
}
HRESULT HostManipulator::GetLength(double* length) {
  if (!length) return E_POINTER;
  *length = m_settings.length;
  return S_OK;
}
HRESULT HostManipulator::SetLength(double length) {
  m_settings.length = length;
  return S_OK;
}
HRESULT HostManipulator::Update(VARIANT_BOOL) {
  ++m_settings.updates;
  return S_OK;
}

// ---- the document's factory ----

HRESULT HostDocument::CreateManipulator(long kind, IUnknown* handler, IManipulator** manipulator) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  if (!manipulator) return E_POINTER;
  *manipulator = nullptr;
  CComPtr<HostManipulator> made = HostManipulator::Create(this, kind, handler);
  if (!made) return E_INVALIDARG;
  // The document keeps its own reference, so the manipulator lives on until DropManipulators even
  // if the caller releases it at once.
  m_manipulators.push_back(made);
  *manipulator = made;
  (*manipulator)->AddRef();
  return S_OK;
}

void HostDocument::DropManipulators() {
  // Clearing the list alone would not be enough: a manipulator still held by a caller would go on
  // holding its handler.
  for (auto& manipulator : m_manipulators) manipulator->Drop();
  m_manipulators.clear();
}

}  // namespace Morvhost
