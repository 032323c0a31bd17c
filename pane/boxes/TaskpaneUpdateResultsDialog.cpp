// The update notice over the pane's dashboard.
#include "boxes/TaskpaneUpdateResultsDialog.h"

#include <algorithm>

#include "GetUiFaceName.h"
#include "PaneControls.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/draw/CDC.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"

namespace Weldment {

namespace {

// The window's client area as it paints itself, at `width` by `height`.
std::unique_ptr<Gdiplus::Bitmap> CaptureClient(HWND source, int width, int height) {
  // The source draws itself into a memory bitmap through WM_PRINT, background and children
  // included; no pixels are read off the screen.
  HDC screen = ::GetDC(source);
  // Without a DC the answer is null, and ComposePicture then takes its plain grey ground.
  if (!screen) return nullptr;
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::SendMessageW(source, WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
  ::SelectObject(memory, old);
  // GDI+ may not read a bitmap that is still selected into a DC, so the old object goes back in
  // before this.
  auto picture = std::make_unique<Gdiplus::Bitmap>(bitmap, nullptr);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(source, screen);
  return picture;
}

}  // namespace

IMPLEMENT_DYNAMIC(NoticeMessage, CStatic)

BEGIN_MESSAGE_MAP(NoticeMessage, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void NoticeMessage::OnPaint() {
  PAINTSTRUCT paint{};
  HDC hdc = ::BeginPaint(m_hWnd, &paint);
  // The picture comes from the dialog, so under a parent of another class nothing is drawn;
  // BeginPaint and EndPaint still run and validate the area.
  auto* notice = dynamic_cast<TaskpaneUpdateResultsDialog*>(GetParent());
  if (hdc && notice) {
    // The label's place in the dialog's client coordinates picks its cut of the dialog's picture.
    // A label at (20, 40) sized 280 by 60 copies x 20 to 300 and y 40 to 100 to its own origin, so
    // no seam shows around it.
    CRect own;
    GetWindowRect(&own);
    notice->ScreenToClient(&own);
    const std::unique_ptr<Gdiplus::Bitmap> picture = notice->ComposePicture();
    {
      // The Graphics object ends with this block, so its output is finished before plain GDI draws
      // the text on the same DC.
      Gdiplus::Graphics g(hdc);
      g.DrawImage(picture.get(), Gdiplus::Rect(0, 0, own.Width(), own.Height()), own.left, own.top, own.Width(),
                  own.Height(), Gdiplus::UnitPixel);
    }
    CString text;
    GetWindowText(text);
    // A paint DC does not start with the control's font; the lines would break elsewhere than
    // FitMessage counted.
    const HGDIOBJ oldFont = ::SelectObject(hdc, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, RGB(255, 255, 255));
    // The box is a line higher than the text: half a line above and below.
    SIZE line{0, 0};
    ::GetTextExtentPoint32W(hdc, u"Xg", 2, &line);
    RECT r{0, line.cy / 2, own.Width(), own.Height()};
    ::DrawTextW(hdc, text.GetString(), text.GetLength(), &r, DT_CENTER | DT_WORDBREAK);
    ::SelectObject(hdc, oldFont);
  }
  ::EndPaint(m_hWnd, &paint);
}

// Reports the background as erased: OnPaint covers the whole label, and an erase before it would
// flicker.
BOOL NoticeMessage::OnEraseBkgnd(CDC*) { return TRUE; }

IMPLEMENT_DYNAMIC(TaskpaneUpdateResultsDialog, CDialog)

BEGIN_MESSAGE_MAP(TaskpaneUpdateResultsDialog, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
ON_WM_MOVE()
END_MESSAGE_MAP()

TaskpaneUpdateResultsDialog::TaskpaneUpdateResultsDialog(HINSTANCE resources) : m_hResources(resources) {}

TaskpaneUpdateResultsDialog::~TaskpaneUpdateResultsDialog() = default;

BOOL TaskpaneUpdateResultsDialog::CreateNotice(CWnd* parent) {
  // The scope object has to live through Create, which looks up the dialog template and also runs
  // OnInitDialog.
  mvuResourceScope scope(m_hResources);
  return CDialog::Create(kTemplateId, parent);
}

BOOL TaskpaneUpdateResultsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_message.SubclassDlgItem(kMessage, this);
  // A control does not own the font it is given, so the font is a member and lives as long as the
  // label.
  m_font.CreateFont(20, 10, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, GetUiFaceName().GetString());
  m_message.SetFont(&m_font);
  return TRUE;
}

BOOL TaskpaneUpdateResultsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Enter and Escape must not close the notice.
  if (lParam == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) return TRUE;
  // A command with a control's handle in lParam goes on to the base class, even under IDOK or
  // IDCANCEL.
  return CDialog::OnCommand(wParam, lParam);
}

// Changes the text alone; the box keeps its old height until FitMessage runs, called directly or
// by a resize.
void TaskpaneUpdateResultsDialog::SetMessage(const CString& text) {
  if (m_message.m_hWnd) m_message.SetWindowText(text);
}

void TaskpaneUpdateResultsDialog::FitMessage() {
  if (!m_message.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // At least 1, so that a dialog narrower than the margins still gives a usable width.
  const int width = std::max<int>(client.Width() - 20, 1);
  CString text;
  m_message.GetWindowText(text);
  // Word by word: a word that no longer fits on the line starts the next one.
  int lines = 1;
  CString line;
  int start = 0;
  // The bound includes the length itself, so an empty text makes one pass and counts as one line;
  // the last word sets start to length + 1, which ends the loop.
  while (start <= text.GetLength()) {
    int end = text.Find(u' ', start);
    if (end < 0) end = text.GetLength();
    const CString word = text.Mid(start, end - start);
    const CString candidate = line.IsEmpty() ? word : line + u" " + word;
    // A word too wide for an empty line stays there, so no blank line is counted before it. At
    // width 180, words of 100, 90 and 60 with spaces of 5 give 195, which breaks, then 155, which
    // fits: two lines.
    if (!line.IsEmpty() && MeasureText(&m_message, candidate).cx > width) {
      ++lines;
      line = word;
    } else {
      line = candidate;
    }
    start = end + 1;
  }
  const int lineHeight = MeasureText(&m_message, u"Xg").cy;
  // The extra line is the padding OnPaint splits: two lines of 20 give a box of 60, with the text
  // from 10 to 50.
  const int height = lineHeight * (lines + 1);
  // As wide as the dialog less the 10 pixels the centring moves it right, so that it stays inside.
  m_message.SetWindowPos(nullptr, 0, (client.Height() - height) / 2, std::max<int>(client.Width() - 20, 1), height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
  iCentreMessage();
}

void TaskpaneUpdateResultsDialog::iCentreMessage() {
  if (!m_message.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  CRect label;
  // These are screen coordinates, which do no harm because just the width and height are used.
  m_message.GetWindowRect(&label);
  // In a client 300 wide the label is 280 wide, and its left edge is 150 - 140 + 10 = 20, so it
  // ends exactly at 300.
  m_message.SetWindowPos(nullptr, client.Width() / 2 - label.Width() / 2 + 10, client.Height() / 2 - label.Height() / 2,
                         0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Nothing is cached: the dialog and its label each build the picture when they paint, so the
// source is asked to print itself each time.
std::unique_ptr<Gdiplus::Bitmap> TaskpaneUpdateResultsDialog::ComposePicture() const {
  CRect client;
  GetClientRect(&client);
  // A GDI+ bitmap needs positive dimensions, and the client area can be empty.
  const int width = std::max<int>(client.Width(), 1);
  const int height = std::max<int>(client.Height(), 1);
  std::unique_ptr<Gdiplus::Bitmap> ground;
  // The handle is not owned, and its window may have been destroyed since it was set.
  if (m_hSnapshotSource && ::IsWindow(m_hSnapshotSource)) ground = CaptureClient(m_hSnapshotSource, width, height);
  if (!ground) {
    ground = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    Gdiplus::Graphics fill(ground.get());
    fill.Clear(Gdiplus::Color(255, 247, 247, 247));
  }
  auto picture = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
  Gdiplus::Graphics g(picture.get());
  g.DrawImage(ground.get(), 0, 0, width, height);
  // Black at alpha 200 leaves 55/255 of the ground's brightness: the grey 247 comes out at about
  // 53, dark enough for white text.
  Gdiplus::SolidBrush shade(Gdiplus::Color(200, 0, 0, 0));
  g.FillRectangle(&shade, 0, 0, width, height);
  return picture;
}

void TaskpaneUpdateResultsDialog::OnPaint() {
  PAINTSTRUCT paint{};
  HDC hdc = ::BeginPaint(m_hWnd, &paint);
  if (hdc) {
    const std::unique_ptr<Gdiplus::Bitmap> picture = ComposePicture();
    Gdiplus::Graphics g(hdc);
    g.DrawImage(picture.get(), 0, 0);
  }
  ::EndPaint(m_hWnd, &paint);
}

// OnPaint covers the whole client area, so erasing first would just flicker.
BOOL TaskpaneUpdateResultsDialog::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH TaskpaneUpdateResultsDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor != CTLCOLOR_STATIC) return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(255, 255, 255));
  // The null brush fills nothing, which leaves the picture behind a static visible; as a stock
  // object it needs no deleting.
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void TaskpaneUpdateResultsDialog::OnLButtonDown(UINT nFlags, CPoint point) {
  CDialog::OnLButtonDown(nFlags, point);
  // Just the information state ignores the click; the initial -1 raises Clicked as the two
  // out-of-date states do.
  if (m_iState != kStateInformation) Clicked();
}

void TaskpaneUpdateResultsDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // A new width can change the line count, so the height is worked out again; before the label is
  // subclassed this does nothing.
  FitMessage();
}

void TaskpaneUpdateResultsDialog::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  // A move leaves the size alone, so centring is enough and the words need no measuring.
  iCentreMessage();
}

}  // namespace Weldment
