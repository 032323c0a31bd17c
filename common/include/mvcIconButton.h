// An owner-drawn button with a small icon and a caption in a rounded frame, with a hover frame.
#pragma once

#include <memory>

#include "base/CString.h"
#include "ui/ctl/CButton.h"
#include "ui/draw/CBitmap.h"
#include "ui/draw/CBrush.h"
#include "ui/draw/Gdiplus.h"
#include "ui/mfc/MessageMap.h"

// Paints itself in DrawItem, which Windows asks for only when the button has the owner-draw style.
// Hover and pressed are kept as flags between messages; the icon and the three brushes are freed
// with the button.
class mvcIconButton : public CButton {
  DECLARE_DYNAMIC(mvcIconButton)

 public:
  mvcIconButton();

  void SetIcon(const std::shared_ptr<Gdiplus::Bitmap>& bitmap);
  // Only stores the caption, without a repaint or a change to the window text, so a visible button
  // shows it at its next drawing.
  void SetText(const CString& text) { m_strText = text; }
  void SetEllipsis(int flag) { m_bEllipsis = flag; }
  void SetToolTip(CWnd* pToolTip) { m_pToolTip = pToolTip; }
  int GetPreferredWidth();

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  LRESULT OnMouseMoveMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
  LRESULT OnCaptureChangedMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnCancelModeMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnDestroyMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
  // The BOOL result fits ON_CONTROL_REFLECT_EX, where FALSE passes the click on to the parent and
  // TRUE ends it here.
  BOOL OnClickedReflect();

 private:
  int iIconWidth() const;
  void iRepaintNow();

  int m_bHot;
  int m_bPressed;
  std::unique_ptr<CBitmap> m_pIcon;  // null until SetIcon
  CBrush m_brushNormal;
  CBrush m_brushPressed;
  CBrush m_brushDisabled;
  int m_bEllipsis;
  CString m_strText;
  CWnd* m_pToolTip;

  DECLARE_MESSAGE_MAP()
};
