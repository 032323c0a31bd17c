// The COM object through which the host reports what the user does on a property-manager page: each of
// the host's 31 page callbacks is answered, ten of them raised to the group boxes' events through the
// page registry. After Closed the registry forgets the page.
//
// Work handed to RunAfterDispatch while a callback is being delivered (deleting the page wrapper from a
// subscriber) waits until the outermost callback has returned, so no subscriber of that callback runs on
// a page that is already gone.
#pragma once

#include <functional>
#include <vector>

#include "com/AtlBase.h"
#include "com/SmartPtr.h"
#include "host/PropertyPageInterfaces.h"

// The add-in's own dispatch interface of the handler; it has no members.
struct IPropertyPageHandler : public IDispatch {
  MRV_INTERFACE_ID("5C0E8A7D-3B61-4F2E-9D84-6A1F2C9B7E43");

 protected:
  ~IPropertyPageHandler() = default;
};

class PropertyPageHandler : public Morvhost::IPropertyManagerPageHandler,
                            public IDispatchImpl<IPropertyPageHandler>,
                            public CComObjectRootEx<CComSingleThreadModel> {
 public:
  // A new handler with one reference, which the caller owns.
  static CComPtr<CComObject<PropertyPageHandler>> Create();

  BEGIN_COM_MAP(PropertyPageHandler)
  COM_INTERFACE_ENTRY(Morvhost::IPropertyManagerPageHandler)
  COM_INTERFACE_ENTRY(IPropertyPageHandler)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  // Runs `work` now, or after the callback being delivered when there is one.
  void RunAfterDispatch(std::function<void()> work);
  bool IsDispatching() const { return m_depth > 0; }

  HRESULT OnClose(long reason) override;                                                          // 1
  HRESULT AfterClose() override;                                                                  // 2
  HRESULT OnHelp(VARIANT_BOOL* handled) override;                                                 // 3
  HRESULT OnPreviousPage(VARIANT_BOOL* handled) override;                                         // 4
  HRESULT OnNextPage(VARIANT_BOOL* handled) override;                                             // 5
  HRESULT OnPreview(VARIANT_BOOL* handled) override;                                              // 6
  HRESULT OnOptionCheck(long id) override;                                                        // 7
  HRESULT OnButtonPress(long id) override;                                                        // 8
  HRESULT OnTextboxChanged(long id, BSTR text) override;                                          // 9
  HRESULT OnNumberboxChanged(long id, double value) override;                                     // 10
  HRESULT OnComboboxSelectionChanged(long id, long item) override;                                // 11
  HRESULT OnComboboxEditChanged(long id, BSTR text) override;                                     // 12
  HRESULT OnSelectionboxFocusChanged(long id) override;                                           // 13
  HRESULT OnSelectionboxListChanged(long id, long count) override;                                // 14
  HRESULT OnSelectionboxCalloutCreated(long id) override;                                         // 15
  HRESULT OnSelectionboxCalloutDestroyed(long id) override;                                       // 16
  HRESULT OnSubmitSelection(long id, IDispatch* selection, long type, VARIANT_BOOL* accept) override;  // 17
  HRESULT OnActiveXControlCreated(long id, VARIANT_BOOL status, long* answer) override;           // 18
  HRESULT OnUndo(VARIANT_BOOL* done) override;                                                    // 19
  HRESULT OnRedo(VARIANT_BOOL* done) override;                                                    // 20
  HRESULT OnPageActivated(VARIANT_BOOL* done) override;                                           // 21
  HRESULT OnGainedFocus(long id, long a, long b, long c, VARIANT_BOOL* done) override;            // 22
  HRESULT OnLostFocus(long id, VARIANT_BOOL* done) override;                                      // 23
  HRESULT OnGroupExpand(long id, VARIANT_BOOL expanded) override;                                 // 24
  HRESULT OnWhatsNew() override;                                                                  // 25
  HRESULT OnGroupCheck(long id, VARIANT_BOOL checked) override;                                   // 26
  HRESULT OnSliderPositionChanged(long id, double value) override;                                // 27
  HRESULT OnKeystroke(long wParam, long message, long lParam, long id, VARIANT_BOOL* handled) override;  // 28
  HRESULT OnPopupMenuItem(long id) override;                                                      // 29
  HRESULT OnPopupMenuItemUpdate(long id, long* answer) override;                                  // 30
  HRESULT OnSliderTrackingCompleted(long id, double value) override;                              // 31

  DECLARE_DISPATCH_MAP()

 private:
  // Delivers one callback: module state switched, the handler kept alive, subscribers' exceptions kept
  // from the host, deferred work run once the outermost callback is done.
  template <class Raise>
  HRESULT Deliver(Raise&& raise);

  int m_depth = 0;
  std::vector<std::function<void()>> m_afterDispatch;
};
