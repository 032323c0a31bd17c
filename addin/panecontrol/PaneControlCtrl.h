// The pane control: the control the host puts into each costing panel (the task pane and every costing
// tab). It has no content of its own: it makes a window in the panel's window, into which another
// library's window is put and kept filling it. The add-in reaches the newest live control through
// GetTaskpaneView.
#pragma once

#include "ActiveXInterface.h"
#include "AddinIdentities.h"

#include "com/AtlBase.h"
#include "host/UiInterfaces.h"
#include "ui/WinUserDefs.h"

// The control's dispatch interface: AboutBox only.
struct _DPaneControl : public IDispatch {
  MRV_INTERFACE_ID("6D8FA1C4-5E70-429B-BD3F-416280AECF35");

 protected:
  ~_DPaneControl() = default;
};

class PaneControlCtrl : public IDispatchImpl<_DPaneControl>,
                        public Morvhost::IHostedControl,
                        public ActiveXInterface,
                        public CComObjectRootEx<CComSingleThreadModel>,
                        public CComCoClass<PaneControlCtrl, &mrvaddin::CLSID_PaneControl> {
 public:
  static HRESULT WINAPI UpdateRegistry(BOOL bRegister);

  BEGIN_COM_MAP(PaneControlCtrl)
  COM_INTERFACE_ENTRY(_DPaneControl)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(Morvhost::IHostedControl)
  END_COM_MAP()

  HRESULT FinalConstruct();
  void FinalRelease();

  // ---- ActiveXInterface ----
  void SetChild(HWND window) override;
  HWND GetControl() override { return m_window; }

  // ---- IHostedControl ----
  HRESULT AttachPanel(LONG_PTR window, long width, long height) override;
  HRESULT PanelResized(long width, long height) override;
  HRESULT DetachPanel() override;

  void AboutBox() {}

  // Moves the child to fill the control.
  void ResizeChild();
  HWND Child() const { return m_child; }

  // The deferred resize message: the child is sized after the host has finished its own sizing.
  static constexpr UINT kResizeMessage = WM_USER + 101;

  DECLARE_DISPATCH_MAP()

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_window = nullptr;  // the control's own window, in the panel's
  HWND m_child = nullptr;
};

// Whether the process runs as a 64-bit program, where the deferred resize is needed.
bool IsWow64OrAmd64();

// The empty property page of the control: registered so the host's "Properties" verb finds it.
class PaneControlPropPage : public IUnknown,
                            public CComObjectRootEx<CComSingleThreadModel>,
                            public CComCoClass<PaneControlPropPage, &mrvaddin::CLSID_PaneControlPropPage> {
 public:
  static HRESULT WINAPI UpdateRegistry(BOOL bRegister);

  BEGIN_COM_MAP(PaneControlPropPage)
  COM_INTERFACE_ENTRY(IUnknown)
  END_COM_MAP()
};
