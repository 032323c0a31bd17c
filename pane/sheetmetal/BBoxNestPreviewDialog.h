// The nesting preview: a modal window showing the pictures the sheet-metal body draws of a full sheet and,
// when there is one, of the last sheet, with two links to switch between them. The window keeps the
// sheet's proportions when the user resizes it.
#pragma once

#include <memory>

#include "mvcStaticTextControl.h"
#include "ui/mfc/CDialog.h"

namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

class SheetMetalBodyInterface;

class BBoxNestPreviewDialog : public CDialog {
  DECLARE_DYNAMIC(BBoxNestPreviewDialog)

 public:
  static constexpr UINT kTemplateId = 3346;
  static constexpr UINT kHelpTopic = 158277;

  // `first` is the height and `second` the width of the area the window is placed in; `longer` and
  // `shorter` are the sheet's sides.
  BBoxNestPreviewDialog(SheetMetalBodyInterface* body, int first, int second, double longer, double shorter);
  ~BBoxNestPreviewDialog() override;

  double GetAspectRatio() const { return m_dAspect; }
  bool ShowsFullSheet() const { return m_bFullSheet; }
  bool HasPicture() const { return m_picture != nullptr; }
  // The area the picture is drawn in (client coordinates).
  CRect GetPictureArea() const;
  void TogglePicture();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  void OnSizing(UINT fwSide, LPRECT pRect);
  LRESULT OnLinkClicked(WPARAM wParam, LPARAM lParam);

 private:
  void iLoadPicture();
  void iPlaceButtons();
  int iButtonRowHeight() const;

  int m_iFirst;
  int m_iSecond;
  double m_dLonger;
  double m_dShorter;
  double m_dAspect = 0.0;
  std::shared_ptr<Gdiplus::Bitmap> m_picture;
  SheetMetalBodyInterface* m_pBody;
  bool m_bFullSheet = true;
  mvcStaticTextControl m_fullLink;
  mvcStaticTextControl m_lastLink;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
