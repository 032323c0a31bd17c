// The host's drag-arrow manipulators, headless: made by the document's factory with the owner's handler,
// they keep their settings, and a driver drags a handle so that the handler hears what a host sends:
// 2 when the handle is picked, 9 with each new value, 5 when the drag ends; toggling a handle's lock
// gives 1.
#pragma once

#include <string>
#include <vector>

#include "com/SmartPtr.h"
#include "host/HostObject.h"
#include "host/PropertyPageInterfaces.h"

namespace Morvhost {

class PLATFORM_API HostManipulator final : public HostObject<IManipulator, IDragArrowManipulator> {
 public:
  // With one reference; null when `handler` offers no IMvManipulatorHandler2.
  static CComPtr<HostManipulator> Create(HostDocument* document, long kind, IUnknown* handler);

  struct Settings {
    CString name;
    bool visible = false, shown = false, removed = false, secondFlag = false, locked = false;
    long fixedLength = -1;
    double lengthOffset = -1, length = 0;
    int updates = 0;
    bool hasDirection = false, hasOrigin = false;
  };
  const Settings& State() const { return m_settings; }
  // Every callback delivered as "number(arguments)=answer", e.g. "9(0,0.15)=0".
  const std::vector<std::string>& Callbacks() const { return m_callbacks; }

  // The user drags handle `handle` from `from` to `to` in `steps` equal steps. E_UNEXPECTED once removed.
  HRESULT DoDrag(long handle, double from, double to, int steps);
  // The user toggles the lock on the handle: notification 1 with the manipulator. The arrow's own lock
  // property is the owner's to set. E_UNEXPECTED once removed.
  HRESULT DoToggleLock();
  // The user types a value into the handle's text field; an owner that does not implement it (E_NOTIMPL)
  // is fine.
  HRESULT DoEditText(long handle, const CString& text);
  void Drop();  // the document goes: forget the handler

  // ---- IManipulator ----
  HRESULT GetName(BSTR* name) override;
  HRESULT SetName(BSTR name) override;
  HRESULT GetSpecific(IDragArrowManipulator** arrow) override;
  HRESULT Show(IDispatch* model, VARIANT_BOOL* done) override;
  HRESULT Remove() override;
  HRESULT GetVisible(VARIANT_BOOL* visible) override;
  HRESULT SetVisible(VARIANT_BOOL visible) override;
  HRESULT SetSecondFlag(VARIANT_BOOL flag) override;
  // ---- IDragArrowManipulator ----
  HRESULT SetFixedLength(long value) override;
  HRESULT SetLengthOffset(double value) override;
  HRESULT SetLocked(VARIANT_BOOL locked) override;
  HRESULT SetDirection(IDispatch* vector) override;
  HRESULT SetOrigin(IDispatch* point) override;
  HRESULT GetLength(double* length) override;
  HRESULT SetLength(double length) override;
  HRESULT Update(VARIANT_BOOL redraw) override;

 private:
  HostManipulator(HostDocument* document, CComPtr<IMvManipulatorHandler2> handler);
  CComPtr<IMvManipulatorHandler2> m_handler;  // held until removed or the document closes
  Settings m_settings;
  std::vector<std::string> m_callbacks;
};

}  // namespace Morvhost
