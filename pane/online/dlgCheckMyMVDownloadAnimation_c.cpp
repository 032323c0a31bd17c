// The download dialog's animation, progress and result panel.
#include "online/dlgCheckMyMVDownloadAnimation_c.h"

#include <algorithm>

#include "ui/draw/CDC.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/Gdiplus.h"

namespace {
// Plays a looping wait animation while a download runs and then swaps it for a line of result
// text. A 100 ms timer advances the frame index and invalidates the animation area; painting
// composes the background and the current frame off screen. Starting and stopping switch both the
// timer and the flag that painting tests. Showing a result changes the two colours that painting
// and the child controls read. The frames are borrowed through a pointer, so their owner must
// outlive this panel.
constexpr int kResultText = 3437;
constexpr int kLabel = 3432;
constexpr int kHiddenItem = 3433;
constexpr int kProgress = 3434;
constexpr int kPercent = 3435;
}  // namespace

IMPLEMENT_DYNAMIC(dlgCheckMyMVDownloadAnimation_c, CDialog)

BEGIN_MESSAGE_MAP(dlgCheckMyMVDownloadAnimation_c, CDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

dlgCheckMyMVDownloadAnimation_c::dlgCheckMyMVDownloadAnimation_c(CWnd* parent) : CDialog(kTemplateId, parent) {}

dlgCheckMyMVDownloadAnimation_c::~dlgCheckMyMVDownloadAnimation_c() = default;

BOOL dlgCheckMyMVDownloadAnimation_c::OnInitDialog() {
  CDialog::OnInitDialog();
  m_progress.SubclassDlgItem(kProgress, this);
  m_progress.SetRange(0, 100);
  SetDlgItemText(kLabel, u"Downloading....");
  // The area the timer repaints is the client less 10 pixels on three sides and 60 below: a 300 by
  // 200 client gives (10, 10) to (290, 140).
  GetClientRect(&m_animationRect);
  m_animationRect.left += 10;
  m_animationRect.top += 10;
  m_animationRect.right -= 10;
  m_animationRect.bottom -= 60;
  // The items start hidden; the owning dialog shows the ones it needs.
  for (int id : {kLabel, kResultText, kProgress, kHiddenItem, kPercent})
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
  UpdateWindow();
  return TRUE;
}

void dlgCheckMyMVDownloadAnimation_c::StartAnimation() {
  SetTimer(kAnimationTimer, 100);
  m_bAnimating = true;
}

void dlgCheckMyMVDownloadAnimation_c::StopAnimation() {
  KillTimer(kAnimationTimer);
  // Clearing the flag stops OnPaint from drawing a frame, while the frame index stays, so a later
  // start goes on from there.
  m_bAnimating = false;
}

void dlgCheckMyMVDownloadAnimation_c::ShowResult(const CString& text) {
  StopAnimation();
  // The colours change before the repaint is requested, so that the text appears in black on
  // opaque white.
  m_fillArgb = 0xFFFFFFFF;
  m_textColour = 0x000000;
  Invalidate(TRUE);
  m_progress.ShowWindow(SW_HIDE);
  if (CWnd* percent = GetDlgItem(kPercent)) percent->ShowWindow(SW_HIDE);
  SetDlgItemText(kResultText, text.GetString());
  if (CWnd* result = GetDlgItem(kResultText)) result->ShowWindow(SW_SHOW);
  if (CWnd* hidden = GetDlgItem(kHiddenItem)) hidden->ShowWindow(SW_HIDE);
  if (CWnd* label = GetDlgItem(kLabel)) label->ShowWindow(SW_HIDE);
  UpdateWindow();
}

void dlgCheckMyMVDownloadAnimation_c::SetProgress(int percent) {
  m_progress.SetPos(percent);
  CString text;
  text.Format(u"%d %%", percent);
  SetDlgItemText(kPercent, text.GetString());
  m_progress.Invalidate(TRUE);
  m_progress.UpdateWindow();
}

// Before the bar has a window its position reads as 0.
int dlgCheckMyMVDownloadAnimation_c::GetProgress() const { return m_progress.GetSafeHwnd() ? m_progress.GetPos() : 0; }

void dlgCheckMyMVDownloadAnimation_c::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const int w = client.Width();
  const int h = client.Height();
  if (w > 0 && h > 0) {
    // Drawn off screen and copied, so that the animation does not flicker.
    Gdiplus::Bitmap buffer(w, h, PixelFormat32bppARGB);
    {
      std::unique_ptr<Gdiplus::Graphics> g(Gdiplus::Graphics::FromImage(&buffer));
      // The translucent fill goes over white: with the initial colour, alpha 200 of 255 turns a
      // channel of 60 into about 102.
      g->Clear(Gdiplus::Color(0xFFFFFFFF));
      Gdiplus::SolidBrush fill{Gdiplus::Color(m_fillArgb)};
      g->FillRectangle(&fill, 0, 0, w, h);
      if (m_bAnimating && m_pFrames && !m_pFrames->empty()) {
        // The index is reduced again here, because SetFrames may have supplied a shorter list
        // since the last tick.
        Gdiplus::Bitmap* frame = (*m_pFrames)[static_cast<size_t>(m_iFrame) % m_pFrames->size()].get();
        if (frame && frame->GetWidth() > 0)
          g->DrawImage(frame, w / 2 - static_cast<int>(frame->GetWidth()) / 2,
                       h / 2 - static_cast<int>(frame->GetHeight()) / 2);
      }
    }
    Gdiplus::Graphics screen(dc.GetSafeHdc());
    screen.DrawImage(&buffer, 0, 0);
  }
}

HBRUSH dlgCheckMyMVDownloadAnimation_c::OnCtlColor(CDC* pDC, CWnd*, UINT) {
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(m_textColour);
  // The empty brush lets what OnPaint drew show behind the child controls.
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void dlgCheckMyMVDownloadAnimation_c::OnTimer(UINT_PTR nIDEvent) {
  // Restarting the timer counts the next 100 ms from this tick.
  KillTimer(nIDEvent);
  SetTimer(nIDEvent, 100);
  if (nIDEvent != kAnimationTimer) return;
  // With eight frames, index 7 is followed by 0.
  if (m_pFrames && !m_pFrames->empty()) m_iFrame = (m_iFrame + 1) % static_cast<int>(m_pFrames->size());
  InvalidateRect(&m_animationRect, FALSE);
  UpdateWindow();
}

// No erase is needed, since OnPaint covers the whole client area; erasing first would flicker.
BOOL dlgCheckMyMVDownloadAnimation_c::OnEraseBkgnd(CDC*) { return FALSE; }
