// A host property-manager page handler that takes every callback and changes nothing: the page closes,
// no answer is written. Its lifetime (IUnknown) is left to whoever derives: the host tests' add-in, their
// recording handler and the page benchmark override the callbacks they watch.
#pragma once

#include "host/PropertyPageInterfaces.h"

// Each callback returns S_OK at once and touches none of its arguments, so the host sees success
// while output values keep what it put there. There is no state and no order between calls. The
// class does not implement IUnknown, so it cannot be instantiated until a derived class supplies
// reference counting and interface lookup.
class NeutralPageHandler : public Morvhost::IPropertyManagerPageHandler {
 public:
  HRESULT OnClose(long) override { return S_OK; }
  HRESULT AfterClose() override { return S_OK; }
  // S_OK reports only that the call worked; the VARIANT_BOOL answer stays at the host's initial
  // value. An override that wants to decide the outcome has to write it.
  HRESULT OnHelp(VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnPreviousPage(VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnNextPage(VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnPreview(VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnOptionCheck(long) override { return S_OK; }
  HRESULT OnButtonPress(long) override { return S_OK; }
  // The string is neither kept nor freed here; an override that needs the text after the call has
  // to copy it.
  HRESULT OnTextboxChanged(long, BSTR) override { return S_OK; }
  HRESULT OnNumberboxChanged(long, double) override { return S_OK; }
  HRESULT OnComboboxSelectionChanged(long, long) override { return S_OK; }
  HRESULT OnComboboxEditChanged(long, BSTR) override { return S_OK; }
  HRESULT OnSelectionboxFocusChanged(long) override { return S_OK; }
  HRESULT OnSelectionboxListChanged(long, long) override { return S_OK; }
  HRESULT OnSelectionboxCalloutCreated(long) override { return S_OK; }
  HRESULT OnSelectionboxCalloutDestroyed(long) override { return S_OK; }
  // The offered object gets no AddRef, so an override that stores it must take its own reference.
  // The accept-or-refuse answer is left unwritten.
  HRESULT OnSubmitSelection(long, IDispatch*, long, VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnActiveXControlCreated(long, VARIANT_BOOL, long*) override { return S_OK; }
  HRESULT OnUndo(VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnRedo(VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnPageActivated(VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnGainedFocus(long, long, long, long, VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnLostFocus(long, VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnGroupExpand(long, VARIANT_BOOL) override { return S_OK; }
  HRESULT OnWhatsNew() override { return S_OK; }
  HRESULT OnGroupCheck(long, VARIANT_BOOL) override { return S_OK; }
  HRESULT OnSliderPositionChanged(long, double) override { return S_OK; }
  HRESULT OnKeystroke(long, long, long, long, VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnPopupMenuItem(long) override { return S_OK; }
  // The long behind the pointer is left as it was, so a menu item's state does not change through
  // this handler.
  HRESULT OnPopupMenuItemUpdate(long, long*) override { return S_OK; }
  HRESULT OnSliderTrackingCompleted(long, double) override { return S_OK; }
};
