// The object the host calls back while the user works a drag handle the engine made: the handle's lock
// toggle, the drag's new values and its end are raised to the engine's lists; the host's other callbacks
// are answered and ignored.
#pragma once

#include "AddinIdentities.h"
#include "ManipulatorHandlerInterface.h"

#include "com/AtlBase.h"
#include "host/PropertyPageInterfaces.h"

class ManipulatorHandler : public IDispatchImpl<IManipulatorHandler>,
                           public Morvhost::IMvManipulatorHandler2,
                           public ManipulatorHandlerInterface,
                           public CComObjectRootEx<CComSingleThreadModel>,
                           public CComCoClass<ManipulatorHandler, &mrvaddin::CLSID_ManipulatorHandler> {
 public:
  DECLARE_REGISTRY_RESOURCEID(4054)

  // A new handler at reference count 0; null when none could be made.
  static CComObject<ManipulatorHandler>* Create();

  BEGIN_COM_MAP(ManipulatorHandler)
  COM_INTERFACE_ENTRY(IManipulatorHandler)
  COM_INTERFACE_ENTRY2(IDispatch, IManipulatorHandler)
  COM_INTERFACE_ENTRY(Morvhost::IMvManipulatorHandler2)
  END_COM_MAP()

  // Both dispatch faces answer from the one dispatch map (it has no members).
  HRESULT GetTypeInfoCount(UINT* count) override { return IDispatchImpl<IManipulatorHandler>::GetTypeInfoCount(count); }
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return IDispatchImpl<IManipulatorHandler>::GetTypeInfo(index, lcid, info);
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    return IDispatchImpl<IManipulatorHandler>::GetIDsOfNames(riid, names, count, lcid, ids);
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override {
    return IDispatchImpl<IManipulatorHandler>::Invoke(id, riid, lcid, flags, params, result, excep, argErr);
  }

  IUnknown* GetComObject() override;

  HRESULT OnHandleToggled(IDispatch* manipulator) override;                                  // 1
  HRESULT OnHandleSelected(IDispatch* manipulator, long handle) override;                    // 2
  HRESULT OnHandleLmbSelected(IDispatch* manipulator) override;                              // 3
  HRESULT OnHandleRmbSelected(IDispatch* manipulator, long handle) override;                 // 4
  HRESULT OnEndDrag() override;                                                              // 5
  HRESULT OnDelete(IDispatch* manipulator) override;                                         // 6
  HRESULT OnDoubleValueChanging(IDispatch* manipulator, long handle, double* value) override;  // 7
  HRESULT OnEndNoDrag(IDispatch* manipulator, long handle) override;                         // 8
  HRESULT OnDoubleValueChanged(IDispatch* manipulator, long handle, double* value, VARIANT_BOOL* keep) override;  // 9
  HRESULT OnItemSetFocus(IDispatch* manipulator, long handle) override;                      // 10
  HRESULT OnStringValueChanged(IDispatch* manipulator, long handle, BSTR* value) override;   // 11

  DECLARE_DISPATCH_MAP()
};
