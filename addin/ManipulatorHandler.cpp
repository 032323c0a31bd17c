// The drag-handle callback object of the engine's property-manager pages.
#include "ManipulatorHandler.h"

#include "com/SmartPtr.h"
#include "ui/res/ModuleState.h"

// Turns three of the host's drag-handle callbacks, the toggle, the end of a drag and a changed
// value, into notifications to the engine's lists. Each of the three switches to this module's
// state, holds a reference to itself and then raises its list. The other callbacks return a fixed
// result without touching their arguments.
BEGIN_DISPATCH_MAP(ManipulatorHandler, com::NoDispatchBase)
END_DISPATCH_MAP()

CComObject<ManipulatorHandler>* ManipulatorHandler::Create() {
  CComObject<ManipulatorHandler>* handler = nullptr;
  if (FAILED(CComObject<ManipulatorHandler>::CreateInstance(&handler))) return nullptr;
  return handler;
}

// The added reference belongs to the caller, who must release it.
IUnknown* ManipulatorHandler::GetComObject() {
  IUnknown* unknown = GetUnknown();
  unknown->AddRef();
  return unknown;
}

HRESULT ManipulatorHandler::OnHandleToggled(IDispatch* manipulator) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Subscribers may drop the last reference to the handler while the list runs.
  CComPtr<IUnknown> alive(GetUnknown());
  ManipulatorNotify1(manipulator);
  return S_OK;
}

HRESULT ManipulatorHandler::OnHandleSelected(IDispatch*, long) { return S_OK; }
HRESULT ManipulatorHandler::OnHandleLmbSelected(IDispatch*) { return S_OK; }
HRESULT ManipulatorHandler::OnHandleRmbSelected(IDispatch*, long) { return S_OK; }

HRESULT ManipulatorHandler::OnEndDrag() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  ManipulatorNotify5();
  return S_OK;
}

HRESULT ManipulatorHandler::OnDelete(IDispatch*) { return S_OK; }
HRESULT ManipulatorHandler::OnDoubleValueChanging(IDispatch*, long, double*) { return S_OK; }
HRESULT ManipulatorHandler::OnEndNoDrag(IDispatch*, long) { return S_OK; }

HRESULT ManipulatorHandler::OnDoubleValueChanged(IDispatch* manipulator, long, double* value, VARIANT_BOOL* keep) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IUnknown> alive(GetUnknown());
  // Subscribers get a copy: the host's value is left as the host set it.
  const double copy = value ? *value : 0.0;
  // The number between manipulator and value is not passed on, and a null value pointer is
  // reported as 0.0.
  ManipulatorNotify9(manipulator, copy);
  // Written after the subscribers have run, so the answer is VARIANT_FALSE whatever they did.
  if (keep) *keep = VARIANT_FALSE;
  return S_OK;
}

HRESULT ManipulatorHandler::OnItemSetFocus(IDispatch*, long) { return S_OK; }
HRESULT ManipulatorHandler::OnStringValueChanged(IDispatch*, long, BSTR*) { return E_NOTIMPL; }
