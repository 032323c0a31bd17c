// A static control showing one picture on a flat background, greyed while disabled, with an optional tooltip.
#pragma once

#include <memory>

#include "base/CString.h"
#include "ui/ctl/CStatic.h"
#include "ui/ctl/CToolTipCtrl.h"
#include "ui/draw/CImageList.h"
#include "ui/draw/Gdiplus.h"
#include "ui/mfc/MessageMap.h"

class mvcPictureView : public CStatic {
  DECLARE_DYNAMIC(mvcPictureView)

 public:
  mvcPictureView();

  // The first picture stays: lists that already hold an image keep it.
  void SetPicture(const std::shared_ptr<Gdiplus::Bitmap>& pPicture);
  void SetBackground(Gdiplus::ARGB argbBack) { m_argbBack = argbBack; }
  void SetToolTipText(const CString& strTip);

  const CString& GetToolTipText() const { return m_strTip; }
  CToolTipCtrl& GetToolTip() { return m_toolTip; }
  bool IsToolTipCreated() const { return m_bTipCreated != 0; }

 protected:
  LRESULT OnPaintMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseMoveMsg(WPARAM wParam, LPARAM lParam);

 private:
  void iDraw(HDC hdc);

  CString m_strTip;
  std::shared_ptr<Gdiplus::Bitmap> m_pPicture;
  CToolTipCtrl m_toolTip;
  BYTE m_bTipCreated;
  Gdiplus::ARGB m_argbBack;
  std::unique_ptr<CImageList> m_pDisabledImages;
  std::unique_ptr<CImageList> m_pNormalImages;

  DECLARE_MESSAGE_MAP()
};
