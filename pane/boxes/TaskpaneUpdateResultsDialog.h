// The notice over the pane's dashboard: a darkened picture of the dashboard with a centred white message;
// a click asks for the results to be updated.
#pragma once

#include <memory>

#include "costingDelegateDefine.h"
#include "ui/ctl/CStatic.h"
#include "ui/draw/CFont.h"
#include "ui/draw/Gdiplus.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

// The notice's message: white text over the part of the darkened picture it covers.
class NoticeMessage : public CStatic {
  DECLARE_DYNAMIC(NoticeMessage)

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);

  DECLARE_MESSAGE_MAP()
};

class TaskpaneUpdateResultsDialog : public CDialog {
  DECLARE_DYNAMIC(TaskpaneUpdateResultsDialog)

 public:
  static constexpr UINT kTemplateId = 3172;
  static constexpr int kMessage = 3178;
  // States: results out of date (a click updates), a second out-of-date state, an information message.
  static constexpr int kStateOutOfDate = 1;
  static constexpr int kStateInformation = 2;
  static constexpr int kStateOutOfDateWaiting = 3;

  costingDelegateDefine::delegate<void()> Clicked;

  explicit TaskpaneUpdateResultsDialog(HINSTANCE resources);
  ~TaskpaneUpdateResultsDialog() override;

  BOOL CreateNotice(CWnd* parent);

  int m_iState = -1;
  // The window whose picture is darkened; none gives a light grey ground.
  HWND m_hSnapshotSource = nullptr;

  void SetMessage(const CString& text);
  // Sizes the message for the lines its words need at the dialog's width and centres it.
  void FitMessage();
  // The darkened picture the notice shows, at the dialog's size.
  std::unique_ptr<Gdiplus::Bitmap> ComposePicture() const;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnSize(UINT nType, int cx, int cy);
  void OnMove(int x, int y);

 private:
  void iCentreMessage();

  HINSTANCE m_hResources;
  NoticeMessage m_message;
  CFont m_font;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
