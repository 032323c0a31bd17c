// The page switcher: the middle area of the pane container. It owns the page windows, shows one of them
// as a small state machine decides (seven states, six events, each transition an action and a target),
// and tells the container whether the dashboard belongs under the visible page. The quick view is the
// page that shows a message instead of settings.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "BaseDialogInterface.h"
#include "base/CString.h"
#include "ui/draw/CBrush.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/CScrollView.h"
#include "ui/mfc/MessageMap.h"

class MessageDialog;

namespace Weldment {

class AssemblyInterface;
class MachiningTaskpane;
class PartInterface;
class SheetMetalPageInterface;
class TaskpaneWeldmentDialog;
class MultiselectDialog;
class WeldmentMultiBodyDialog;

template <class State>
class BadCurrentStateException : public std::runtime_error {
 public:
  explicit BadCurrentStateException(State state) : std::runtime_error("bad current state"), m_state(state) {}
  State GetState() const { return m_state; }

 private:
  State m_state;
};

template <class State, class Event>
class EventNotFoundException : public std::runtime_error {
 public:
  EventNotFoundException(State state, Event event)
      : std::runtime_error("event not found"), m_state(state), m_event(event) {}
  State GetState() const { return m_state; }
  Event GetEvent() const { return m_event; }

 private:
  State m_state;
  Event m_event;
};

// The page that shows one message (which document cannot be shown, or why).
class QuickViewDialog : public CDialog, public BaseDialogInterface {
  DECLARE_DYNAMIC(QuickViewDialog)

 public:
  static constexpr UINT kTemplateId = 3188;
  static constexpr UINT kMessageTemplateId = 3182;

  explicit QuickViewDialog(HINSTANCE resources);
  ~QuickViewDialog() override;
  BOOL CreateQuickView(CWnd* parent);

  // The quick view shows no part.
  void AttachPart(PartInterface* /*part*/) override {}
  void RefreshMaterialLink() override {}

  void SetText(const CString& text);
  CString GetText() const { return m_text; }
  MessageDialog* GetMessageChild() const { return m_message.get(); }

 protected:
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  void OnPaint();

 private:
  HINSTANCE m_hResources;
  std::shared_ptr<MessageDialog> m_message;
  CString m_text;

  DECLARE_MESSAGE_MAP()
};

class TaskpaneOptionsDialog : public CFormView {
  DECLARE_DYNAMIC(TaskpaneOptionsDialog)

 public:
  static constexpr UINT kTemplateId = 3011;

  enum StateEnum : int { Undefined = 0, General = 1, MultiSelect = 2, SheetMetal = 3, Machining = 4, QuickView = 5, Reason = 6 };
  enum EventEnum : int { RunGeneral = 0, RunMultiSelect = 1, RunSheetMetal = 2, RunMachining = 3, ShowQuickView = 4, ShowReason = 5 };

  // Each state's table: event -> (action, target). An empty action does nothing.
  class StateMachine {
   public:
    using Action = std::function<void()>;
    using Table = std::map<int, std::pair<Action, int>>;
    void Register(int state, Table table) { m_tables[state] = std::move(table); }
    // Runs the action of (current state, event) and moves to its target; returns the new state.
    int Fire(int event);
    int GetCurrentState() const { return m_current; }
    void SetCurrentState(int state) { m_current = state; }
    bool HasState(int state) const { return m_tables.count(state) != 0; }

   private:
    std::map<int, Table> m_tables;
    int m_current = 0;
  };

  TaskpaneOptionsDialog(HINSTANCE resources, WeldmentMultiBodyDialog* container);
  ~TaskpaneOptionsDialog() override;

  // Makes the view, the pages and the transitions and installs the message hook; 1 when made.
  int CreateSwitcher(CWnd* parent);

  void OnPartChanged(PartInterface* part);
  void OnAssemblyChanged(AssemblyInterface* assembly);
  // Raises an event; throws BadCurrentStateException or EventNotFoundException.
  int Fire(EventEnum event);
  // Fire for a host callback: the two exceptions are reported by their message box and dropped.
  void FireSafely(EventEnum event);
  int GetCurrentState() const { return m_machine.GetCurrentState(); }
  // The transitions to install; tests replace them to reach the failure paths.
  StateMachine& GetMachine() { return m_machine; }

  void SetQuickViewFlag(bool flag) { m_bQuickViewFlag = flag; }
  bool GetQuickViewFlag() const { return m_bQuickViewFlag; }

  BaseDialogInterface* GetCurrentPage() const { return m_currentPage; }
  SheetMetalPageInterface* GetSheetMetalPage() const { return m_sheetMetal.get(); }
  MachiningTaskpane* GetMachiningPage() const { return m_machining.get(); }
  QuickViewDialog* GetQuickView() const { return m_quickView.get(); }
  TaskpaneWeldmentDialog* GetWeldmentPage() const { return m_weldment.get(); }
  MultiselectDialog* GetMultiselectPage() const { return m_multiselect.get(); }
  // The window of a page; null when the page is absent.
  CWnd* GetSheetMetalWindow() const;

  // The wheel that the message hook took from a list box inside the switcher: the page that shows lists.
  void ForwardMouseWheel(UINT message, WPARAM wParam, LPARAM lParam);

  // The text of a state or an event for the failure messages ("" when it has none).
  static CString StateText(int state);
  static CString EventText(int event);

 protected:
  void OnSize(UINT nType, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnPaint();
  void OnDestroy();

 private:
  void iRegisterTransitions();
  // The action of a transition into `target` from `source`.
  void iEnter(int source, int target);
  void iHidePageOf(int state);
  void iShowDashboard(bool shown);
  void iShowOptionsButton(bool shown);
  CString iReasonText() const;
  CString iText(UINT id) const;
  CWnd* iWindowOf(int state) const;
  BaseDialogInterface* iPageOf(int state) const;
  bool iHasSelectableBodies(PartInterface* part);
  bool iHasSelectableComponents(AssemblyInterface* assembly);

  HINSTANCE m_hResources;
  WeldmentMultiBodyDialog* m_container;
  CBrush m_brush;
  bool m_bInSize = false;
  std::unique_ptr<SheetMetalPageInterface> m_sheetMetal;
  std::shared_ptr<MachiningTaskpane> m_machining;
  std::shared_ptr<TaskpaneWeldmentDialog> m_weldment;
  std::shared_ptr<MultiselectDialog> m_multiselect;
  std::shared_ptr<QuickViewDialog> m_quickView;
  BaseDialogInterface* m_currentPage = nullptr;
  bool m_bQuickViewFlag = false;
  StateMachine m_machine;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
