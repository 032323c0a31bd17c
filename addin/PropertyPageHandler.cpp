// The property-manager page handler: the host's page callbacks turned into the group boxes' events.
#include "PropertyPageHandler.h"

#include "PropertyPageRegistry.h"

#include "ui/res/ModuleState.h"

namespace {
// Translates host page callbacks into event raises. A callback that has subscribers runs inside
// Deliver, where a lambda asks the registry to raise either one list of every group box on the
// page or one list of the group box that owns a control; the other callbacks answer at once with a
// fixed value. Deliver and RunAfterDispatch share m_depth, which counts the deliveries in
// progress, and m_afterDispatch, the work waiting for the outermost one to end. AfterClose comes
// last for a page, since it empties the registry.
constexpr long kPageCloseUnrefusable = 6;
VARIANT_BOOL PageHandlerFlag(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }
}  // namespace

BEGIN_DISPATCH_MAP(PropertyPageHandler, com::NoDispatchBase)
END_DISPATCH_MAP()

CComPtr<CComObject<PropertyPageHandler>> PropertyPageHandler::Create() {
  CComObject<PropertyPageHandler>* made = nullptr;
  CComPtr<CComObject<PropertyPageHandler>> handler;
  // CreateInstance yields an object with no references; this assignment adds the first. On failure
  // the returned pointer is null, so callers must check it.
  if (SUCCEEDED(CComObject<PropertyPageHandler>::CreateInstance(&made))) handler = made;
  return handler;
}

// Work that runs at once lets its exceptions reach the caller, while Deliver swallows those of
// queued work.
void PropertyPageHandler::RunAfterDispatch(std::function<void()> work) {
  if (m_depth > 0)
    m_afterDispatch.push_back(std::move(work));
  else
    work();
}

template <class Raise>
HRESULT PropertyPageHandler::Deliver(Raise&& raise) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // A subscriber may drop the last outside reference to this handler, yet m_depth and the queue
  // are still used after raise returns.
  CComPtr<IUnknown> keep(GetUnknown());
  HRESULT answer = S_OK;
  ++m_depth;
  try {
    answer = raise();
  } catch (...) {
    // A C++ exception must not cross the COM boundary, so the host gets a failure code instead.
    answer = E_UNEXPECTED;
  }
  // Callbacks can nest: an inner one takes the depth from 2 to 1 and leaves the queue alone, and
  // the outer one takes it from 1 to 0 and runs it.
  if (--m_depth == 0) {
    // Work deferred here may defer more (a page deleted while it closes); run until none is left.
    while (!m_afterDispatch.empty()) {
      // The batch is moved out because an item may add to m_afterDispatch, which would invalidate
      // a loop over that vector.
      auto work = std::move(m_afterDispatch);
      m_afterDispatch.clear();
      // Raising the depth again makes RunAfterDispatch queue rather than run nested, and stops a
      // callback provoked by an item from draining the queue itself.
      ++m_depth;
      for (auto& item : work) {
        // Each item has its own guard, so one that throws neither stops the rest nor leaves
        // m_depth raised.
        try {
          item();
        } catch (...) {
        }
      }
      --m_depth;
    }
  }
  return answer;
}

// One result is offered to the Closing lists of all group boxes in turn, so the last subscriber to
// write it decides the code returned to the host.
HRESULT PropertyPageHandler::OnClose(long reason) {
  return Deliver([&] {
    int32_t result = 0;
    PropertyPageRegistry::Instance().RaiseForPage(&PropertyPageEvents::Closing, static_cast<int32_t>(reason), result);
    // For reason 6 an answer of 1 becomes 0; any other pair passes unchanged, so reason 6 with 2
    // still returns 2, and reason 5 with 1 returns 1.
    if (reason == kPageCloseUnrefusable && result == 1) result = 0;
    return static_cast<HRESULT>(result);
  });
}

HRESULT PropertyPageHandler::AfterClose() {
  return Deliver([&] {
    PropertyPageRegistry& registry = PropertyPageRegistry::Instance();
    registry.RaiseForPage(&PropertyPageEvents::Closed);
    // Must follow the raise, which needs the records that Reset frees. Work deferred by a Closed
    // subscriber runs after this, with the page's entries already gone.
    registry.Reset();
    return S_OK;
  });
}

HRESULT PropertyPageHandler::OnHelp(VARIANT_BOOL* handled) {
  return Deliver([&] {
    bool wasHandled = false;
    PropertyPageRegistry::Instance().RaiseForPage(&PropertyPageEvents::HelpRequested, wasHandled);
    if (handled) *handled = PageHandlerFlag(wasHandled);
    return S_OK;
  });
}

HRESULT PropertyPageHandler::OnPreviousPage(VARIANT_BOOL*) { return S_OK; }
HRESULT PropertyPageHandler::OnNextPage(VARIANT_BOOL*) { return S_OK; }
HRESULT PropertyPageHandler::OnPreview(VARIANT_BOOL*) { return S_OK; }

HRESULT PropertyPageHandler::OnOptionCheck(long id) {
  return Deliver([&] {
    // The identifier is passed twice: first to find the owning group box, then as the event's own
    // argument.
    PropertyPageRegistry::Instance().RaiseForControl(&PropertyPageEvents::OptionChecked, static_cast<int32_t>(id),
                                                     static_cast<int32_t>(id));
    return S_OK;
  });
}

HRESULT PropertyPageHandler::OnButtonPress(long id) {
  return Deliver([&] {
    PropertyPageRegistry::Instance().RaiseForControl(&PropertyPageEvents::ButtonPressed, static_cast<int32_t>(id),
                                                     static_cast<int32_t>(id));
    return S_OK;
  });
}

HRESULT PropertyPageHandler::OnTextboxChanged(long id, BSTR text) {
  return Deliver([&] {
    const CString typed = com::ToCString(text);
    PropertyPageRegistry::Instance().RaiseForControl(&PropertyPageEvents::TextChanged, static_cast<int32_t>(id),
                                                     static_cast<int32_t>(id), typed);
    return S_OK;
  });
}

HRESULT PropertyPageHandler::OnNumberboxChanged(long, double) { return S_OK; }

HRESULT PropertyPageHandler::OnComboboxSelectionChanged(long id, long item) {
  return Deliver([&] {
    PropertyPageRegistry::Instance().RaiseForControl(&PropertyPageEvents::ComboSelectionChanged,
                                                     static_cast<int32_t>(id), static_cast<int32_t>(id),
                                                     static_cast<int32_t>(item));
    return S_OK;
  });
}

HRESULT PropertyPageHandler::OnComboboxEditChanged(long, BSTR) { return S_OK; }
HRESULT PropertyPageHandler::OnSelectionboxFocusChanged(long) { return S_OK; }

HRESULT PropertyPageHandler::OnSelectionboxListChanged(long id, long count) {
  return Deliver([&] {
    PropertyPageRegistry::Instance().RaiseForControl(&PropertyPageEvents::SelectionListChanged,
                                                     static_cast<int32_t>(id), static_cast<int32_t>(id),
                                                     static_cast<int32_t>(count));
    return S_OK;
  });
}

HRESULT PropertyPageHandler::OnSelectionboxCalloutCreated(long) { return S_OK; }
HRESULT PropertyPageHandler::OnSelectionboxCalloutDestroyed(long) { return S_OK; }
HRESULT PropertyPageHandler::OnSubmitSelection(long, IDispatch*, long, VARIANT_BOOL*) { return S_OK; }

HRESULT PropertyPageHandler::OnActiveXControlCreated(long, VARIANT_BOOL, long* answer) {
  if (answer) *answer = -1;
  return S_OK;
}

HRESULT PropertyPageHandler::OnUndo(VARIANT_BOOL* done) {
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}
HRESULT PropertyPageHandler::OnRedo(VARIANT_BOOL* done) {
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}
HRESULT PropertyPageHandler::OnPageActivated(VARIANT_BOOL* done) {
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}
HRESULT PropertyPageHandler::OnGainedFocus(long, long, long, long, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}
HRESULT PropertyPageHandler::OnLostFocus(long, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}

HRESULT PropertyPageHandler::OnGroupExpand(long, VARIANT_BOOL) { return S_OK; }

HRESULT PropertyPageHandler::OnWhatsNew() {
  return Deliver([&] {
    PropertyPageRegistry::Instance().RaiseForPage(&PropertyPageEvents::WhatsNewRequested);
    return S_OK;
  });
}

HRESULT PropertyPageHandler::OnGroupCheck(long, VARIANT_BOOL) { return S_OK; }
HRESULT PropertyPageHandler::OnSliderPositionChanged(long, double) { return S_OK; }

HRESULT PropertyPageHandler::OnKeystroke(long wParam, long message, long lParam, long id, VARIANT_BOOL* handled) {
  return Deliver([&] {
    bool wasHandled = false;
    PropertyPageRegistry::Instance().RaiseForControl(
        &PropertyPageEvents::KeyPressed, static_cast<int32_t>(id), static_cast<int32_t>(wParam),
        static_cast<int32_t>(message), static_cast<int32_t>(lParam), static_cast<int32_t>(id), wasHandled);
    // Stays false when no group box owns the control or nobody claims the key.
    if (handled) *handled = PageHandlerFlag(wasHandled);
    return S_OK;
  });
}

HRESULT PropertyPageHandler::OnPopupMenuItem(long) { return S_OK; }

HRESULT PropertyPageHandler::OnPopupMenuItemUpdate(long, long* answer) {
  if (answer) *answer = -1;
  return S_OK;
}

HRESULT PropertyPageHandler::OnSliderTrackingCompleted(long, double) { return S_OK; }
