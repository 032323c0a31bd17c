// The grid as a child window: made by a dialog layout (a "GXWND" item) and subclassed with
// SubclassDlgItem, or created directly; Initialize then readies it and calls OnInitialUpdate. Its message
// map passes paint, size, mouse, keyboard, wheel and scroll messages to the grid core; derived classes put
// their own entries first and call these handlers for the kit's handling.
#pragma once

#include "grid/CGXGridCore.h"
#include "ui/mfc/CWnd.h"

class CScrollBar;
class CGXMouseWheelPlugin;

class PLATFORM_API CGXGridWnd : public CWnd, public CGXGridCore {
  DECLARE_DYNAMIC(CGXGridWnd)

 public:
  CGXGridWnd();
  ~CGXGridWnd() override;

  using CWnd::Create;
  // A child window of the grid class (GXInit registers it) with WS_CHILD | WS_VISIBLE added.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Makes the scroll bars, lays the grid out and calls OnInitialUpdate; call it once after subclassing
  // or creating. FALSE without a window.
  BOOL Initialize();

  // WM_COMMAND: the kit's handling of the current control's notifications, then the class layer's
  // (reflection to the child, command map). Overrides of both bases' OnCommand.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Every message goes to the plugged-in mouse-wheel plug-in first.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  CGXMouseWheelPlugin* GetMouseWheelPlugin() const { return m_pPlugin; }

 protected:
  void PreSubclassWindow() override;
  void PostNcDestroy() override;

  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnKeyDown(UINT nChar, UINT repeat, UINT flags);
  void OnChar(UINT nChar, UINT repeat, UINT flags);
  void OnSysKeyDown(UINT nChar, UINT repeat, UINT flags);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  UINT OnGetDlgCode();
  void OnCaptureChanged(CWnd* wnd);
  void OnKillFocus(CWnd* newWnd);

  DECLARE_MESSAGE_MAP()

 private:
  friend class CGXMouseWheelPlugin;
  CGXMouseWheelPlugin* m_pPlugin = nullptr;
};
