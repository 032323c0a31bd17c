// The inside of the template download dialog: the looping wait animation on a translucent band, the
// progress bar with its percentage, and the result text once the download ends.
#pragma once

#include <memory>
#include <vector>

#include "ui/ctl/CProgressCtrl.h"
#include "ui/mfc/CDialog.h"

namespace Gdiplus {
class Bitmap;
}

class dlgCheckMyMVDownloadAnimation_c : public CDialog {
  DECLARE_DYNAMIC(dlgCheckMyMVDownloadAnimation_c)

 public:
  static constexpr UINT kTemplateId = 3430;
  static constexpr UINT_PTR kAnimationTimer = 666;

  explicit dlgCheckMyMVDownloadAnimation_c(CWnd* parent);
  ~dlgCheckMyMVDownloadAnimation_c() override;

  void SetFrames(const std::vector<std::unique_ptr<Gdiplus::Bitmap>>* frames) { m_pFrames = frames; }
  void StartAnimation();
  void StopAnimation();
  // Switches to the result colours (white, opaque, black text) and shows the text instead of the bar.
  void ShowResult(const CString& text);
  void SetProgress(int percent);
  int GetProgress() const;
  bool IsAnimating() const { return m_bAnimating; }
  int GetFrameIndex() const { return m_iFrame; }

  CProgressCtrl m_progress;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnTimer(UINT_PTR nIDEvent);
  BOOL OnEraseBkgnd(CDC* pDC);

 private:
  bool m_bAnimating = false;
  CRect m_animationRect;
  COLORREF m_textColour = 0xFFFFFF;
  uint32_t m_fillArgb = 0xC83C3C3C;
  int m_iFrame = 0;
  const std::vector<std::unique_ptr<Gdiplus::Bitmap>>* m_pFrames = nullptr;

  DECLARE_MESSAGE_MAP()
};
