// The dashboard's trend indicator: a small picture showing an up or a down arrow on a chosen background.
#pragma once

#include <memory>

#include "base/CString.h"
#include "ui/ctl/CStatic.h"
#include "ui/draw/Gdiplus.h"
#include "ui/mfc/MessageMap.h"

class mvcUpDownPicture : public CStatic {
  DECLARE_DYNAMIC(mvcUpDownPicture)

 public:
  // Loads the arrows from the add-in module's folder.
  mvcUpDownPicture();
  // Loads the arrows from the dashboard images below `moduleFolder` (an empty folder loads none).
  explicit mvcUpDownPicture(const CString& moduleFolder);

  // The caller repaints.
  void ShowUp();
  void ShowDown();
  void SetBackground(Gdiplus::ARGB crBack) { m_crBack = crBack; }

 protected:
  void OnPaint();
  LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);

 private:
  void PaintTo(HDC hdc);

 public:
  Gdiplus::Bitmap* m_pCurrent = nullptr;
  std::unique_ptr<Gdiplus::Bitmap> m_pUp;
  std::unique_ptr<Gdiplus::Bitmap> m_pDown;
  Gdiplus::ARGB m_crBack = 0xFFFFFFFF;

 private:
  // An arrow whose file could not be loaded may be current without an image; its background still shows.
  bool m_bArrowShown = false;

  DECLARE_MESSAGE_MAP()
};
