// An owner-drawn picture button with normal, disabled, pressed, checked and hover looks; reports the mouse
// coming over it and leaving it to its parent.
#pragma once

#include <memory>

#include "ui/ctl/CButton.h"
#include "ui/draw/CBitmap.h"
#include "ui/draw/CImageList.h"
#include "ui/draw/Gdiplus.h"
#include "ui/mfc/MessageMap.h"

class mvcBitmapButton : public CButton {
  DECLARE_DYNAMIC(mvcBitmapButton)

 public:
  mvcBitmapButton();

  // The pane passes 0xF7F7F7 as the background.
  void SetImage(const std::shared_ptr<Gdiplus::Bitmap>& bitmap, COLORREF crBack);
  void SetChecked(int checked);
  int IsChecked() const { return m_bChecked; }
  void SetToolTip(CWnd* pToolTip) { m_pToolTip = pToolTip; }

  // The disabled look of a 32-bit bitmap: luminance grey, alpha at 40 %. Null for another depth.
  static std::unique_ptr<Gdiplus::Bitmap> MakeGreyedCopy(Gdiplus::Bitmap& bitmap);

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  LRESULT OnMouseMoveMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseLeaveMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnCaptureChangedMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnGuardedDoubleClick(WPARAM wParam, LPARAM lParam);
  LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);

 private:
  CWnd* m_pToolTip;
  std::unique_ptr<CImageList> m_pDisabledImages;
  std::unique_ptr<CImageList> m_pNormalImages;
  CBitmap m_hBitmap;  // the button's own bitmap; its size is the button's content
  COLORREF m_crBack;
  BYTE m_bChecked;
  BYTE m_bCaptured;
  BYTE m_bTracking;

  DECLARE_MESSAGE_MAP()
};
