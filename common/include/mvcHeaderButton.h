// A button that shows a picture over its whole face, on a texture or the theme's background, with the
// theme's pressed and hover frames.
#pragma once

#include <memory>

#include "mvcBaseButton.h"
#include "ui/draw/Gdiplus.h"

class mvcHeaderButton : public mvcBaseButton {
  DECLARE_DYNAMIC(mvcHeaderButton)

 public:
  mvcHeaderButton();

  void SetImages(const std::shared_ptr<Gdiplus::Image>& image, const std::shared_ptr<Gdiplus::Image>& texture);
  bool IsHot() const { return m_bHot != 0; }

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  LRESULT OnHeaderMouseMove(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseLeaveMsg(WPARAM wParam, LPARAM lParam);

 private:
  std::shared_ptr<Gdiplus::Image> m_pImage;
  std::shared_ptr<Gdiplus::Image> m_pTexture;
  int m_bHot;

  DECLARE_MESSAGE_MAP()
};
