// The costing task pane: the host's task-pane view with a pane control in it, into which the engine
// puts its pane window.
#pragma once

#include "ActiveXInterface.h"
#include "TaskpaneInterface.h"

#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"
#include "host/UiInterfaces.h"
#include "MvTaskpaneEventHandler.h"

class Taskpane final : public TaskpaneInterface {
 public:
  explicit Taskpane(Morvhost::IMorvApp* hostApp);
  ~Taskpane() override;
  Taskpane(const Taskpane&) = delete;
  Taskpane& operator=(const Taskpane&) = delete;

  void ShowView() override;
  void SetChild(HWND window) override;
  HWND GetControl() override;

  Morvhost::ITaskpaneView* View() const { return m_view; }
  ActiveXInterface* Face() const { return m_face; }

 private:
  CComPtr<Morvhost::IMorvApp> m_hostApp;
  CComPtr<Morvhost::ITaskpaneView> m_view;
  CComPtr<IUnknown> m_control;
  ActiveXInterface* m_face = nullptr;              // the pane control's; not owned
  // Counted here as well as by the host's connection, so a view the host let go first leaves no
  // dangling handler behind.
  CComPtr<CComObject<MvTaskpaneEventHandler>> m_handler;
};
