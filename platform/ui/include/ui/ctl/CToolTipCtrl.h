// The class layer's wrapper of the tooltip control.
#pragma once

#include "ui/ctl/ToolTipControl.h"
#include "ui/mfc/CWnd.h"

class PLATFORM_API CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)

 public:
  using CWnd::Create;
  // A popup owned by the parent, with the given TTS_ styles.
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

  // A whole window as the tool (TTF_IDISHWND | TTF_SUBCLASS), with a fixed text or LPSTR_TEXTCALLBACK.
  BOOL AddTool(CWnd* pWnd, LPCWSTR lpszText = LPSTR_TEXTCALLBACKW, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  BOOL GetToolInfo(TTTOOLINFOW& toolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  void SetToolInfo(TTTOOLINFOW* pToolInfo);
  void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
  int GetToolCount() const;
  void RelayEvent(LPMSG lpMsg);
  void Activate(BOOL bActivate);
  int SetMaxTipWidth(int iWidth);
  int GetMaxTipWidth() const;
  void SetTipBkColor(COLORREF clr);
  COLORREF GetTipBkColor() const;
  void SetTipTextColor(COLORREF clr);
  COLORREF GetTipTextColor() const;
  BOOL SetTitle(UINT uIcon, LPCWSTR lpstrTitle);
  void SetDelayTime(UINT nDelay);
  void SetDelayTime(DWORD dwDuration, int iTime);
  int GetDelayTime(DWORD dwDuration) const;
  void Pop();
  void Popup();
  void Update();

 private:
  TTTOOLINFOW ToolFor(CWnd* pWnd, UINT_PTR nIDTool) const;
};
