// The nesting preview window.
#include "sheetmetal/BBoxNestPreviewDialog.h"

#include <algorithm>

#include "CostingAppBridgeInterface.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "SheetMetalBodyInterface.h"
#include "mvcDPIScaling.h"
#include "mvuPathHelpers.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {
// The edge or corner WM_SIZING names (wParam), as Windows numbers them.
constexpr UINT kSizeLeft = 1;
// Windows numbers the remaining handles 3 (top), 5 (top right), 6 (bottom) and 8 (bottom right);
// OnSizing takes those in its default case.
constexpr UINT kSizeRight = 2;
constexpr UINT kSizeTopLeft = 4;
constexpr UINT kSizeBottomLeft = 7;
constexpr int kFullLink = 3353;
constexpr int kLastLink = 3354;
// A COLORREF holds its bytes as blue, green, red from the top, so 0xCC6600 is blue CC, green 66,
// red 00.
constexpr COLORREF kLinkColour = 0xCC6600;

// Gives null for an empty path, a missing file or an image that does not decode, so callers test a
// single thing. GDI+ keeps the file open for as long as the returned bitmap lives.
std::shared_ptr<Gdiplus::Bitmap> LoadPicture(const CString& path) {
  if (path.IsEmpty() || !mvuFileExists(path)) return nullptr;
  std::shared_ptr<Gdiplus::Bitmap> picture(Gdiplus::Bitmap::FromFile(path.GetString()));
  // FromFile hands back an object even when decoding failed; the status and the width show whether
  // there is an image in it.
  if (!picture || picture->GetLastStatus() != Gdiplus::Ok || picture->GetWidth() == 0) return nullptr;
  return picture;
}
}  // namespace

IMPLEMENT_DYNAMIC(BBoxNestPreviewDialog, CDialog)

BEGIN_MESSAGE_MAP(BBoxNestPreviewDialog, CDialog)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_SIZING()
ON_MESSAGE(WM_USER + 109, &BBoxNestPreviewDialog::OnLinkClicked)
END_MESSAGE_MAP()

BBoxNestPreviewDialog::BBoxNestPreviewDialog(SheetMetalBodyInterface* body, int first, int second, double longer,
                                             double shorter)
    : CDialog(kTemplateId, nullptr),
      m_iFirst(first),
      m_iSecond(second),
      m_dLonger(longer),
      m_dShorter(shorter),
      m_pBody(body) {}

BBoxNestPreviewDialog::~BBoxNestPreviewDialog() = default;

// Measures Cancel itself, so the row follows the size the dialog template gave the button. A
// button 23 high with a gap of 5 makes a row of 33.
int BBoxNestPreviewDialog::iButtonRowHeight() const {
  CRect button;
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->GetWindowRect(&button);
  return button.Height() + 2 * mvcScaleX(5);
}

// What is left above the button row, less one more gap: a client area 400 high with a row of 33
// and a gap of 5 leaves 362. In a very low window the bottom stops at the top edge, so the height
// does not go negative.
CRect BBoxNestPreviewDialog::GetPictureArea() const {
  CRect client;
  GetClientRect(&client);
  client.bottom = std::max(client.top, client.bottom - iButtonRowHeight() - mvcScaleX(5));
  return client;
}

void BBoxNestPreviewDialog::iPlaceButtons() {
  CWnd* cancel = GetDlgItem(IDCANCEL);
  // The button with the id IDOK opens the help (see OnOK); it stands left of Cancel and takes over
  // Cancel's size.
  CWnd* help = GetDlgItem(IDOK);
  if (!cancel || !help) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  CRect button;
  cancel->GetWindowRect(&button);
  const int w = button.Width();
  const int h = button.Height();
  const int top = client.bottom - g - h;
  cancel->SetWindowPos(nullptr, client.right - g - w, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  help->SetWindowPos(nullptr, client.right - 2 * g - 2 * w, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  const int centre = client.Width() / 2;
  CRect link;
  // The links meet at the centre of the window, one gap to each side, and end one gap above the
  // bottom of the buttons. With top 372, gap 5, buttons 23 high and a link 15 high, the link
  // starts at 375 and ends at 390, the buttons at 395.
  m_fullLink.GetWindowRect(&link);
  m_fullLink.SetWindowPos(nullptr, centre - g - link.Width(), top - g + h - link.Height(), link.Width(), link.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE);
  m_lastLink.GetWindowRect(&link);
  m_lastLink.SetWindowPos(nullptr, centre + g, top - g + h - link.Height(), link.Width(), link.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window gets its final size before the body is asked to draw, because the body is given the
// picture area measured from that size. The pictures are loaded after the drawing.
BOOL BBoxNestPreviewDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_fullLink.SubclassDlgItem(kFullLink, this);
  m_lastLink.SubclassDlgItem(kLastLink, this);
  const int H = m_iFirst;
  const int W = m_iSecond;
  // The sides are divisors in the scale below; the tiny floor keeps a side of zero from dividing
  // by zero.
  const double L = std::max(m_dLonger, 1e-9);
  const double S = std::max(m_dShorter, 1e-9);
  const int top = H / 8;
  const int left = W / 12;
  const int h = 4 * H / 5;
  const int w = 5 * W / 6;
  // Averages the scale that fits the shorter side into 90% of the height with the one that fits
  // the longer side into 90% of the width. For an area 1000 high and 1200 wide, h is 800 and w is
  // 1000; a sheet of 2000 by 1440 gives 0.45 and 0.5, so m is 0.475 and the window becomes about
  // 1050 by 764.
  const double m = (0.9 * h / S + 0.9 * w / L) / 2;
  const int right = static_cast<int>(left + L * m + 0.1 * w);
  const int bottom = static_cast<int>(top + S * m + 0.1 * h);
  // The ratio is that of the whole window, frame included, which is also the rectangle OnSizing
  // receives. Until it is set here it is 0 and OnSizing leaves the rectangle alone.
  m_dAspect = bottom > top ? static_cast<double>(right - left) / (bottom - top) : 1.0;
  MoveWindow(left, top, right - left, bottom - top);
  // Centring replaces the left and top used above; the size is what stays.
  CenterWindow();
  iPlaceButtons();
  m_fullLink.CreateFonts();
  m_lastLink.CreateFonts();
  m_fullLink.RemoveUnderline();
  m_fullLink.EnableWindow(FALSE);
  m_lastLink.SetTextColor(kLinkColour);
  // The body draws its nesting pictures for the area they are shown in.
  if (m_pBody) {
    const CRect area = GetPictureArea();
    m_pBody->DrawNestingPreview(area);
    // With no parts on a last sheet there is no second picture to switch to, so both links go.
    if (m_pBody->GetNestingResult().partsOnLastSheet < 1) {
      m_fullLink.ShowWindow(SW_HIDE);
      m_lastLink.ShowWindow(SW_HIDE);
      m_bFullSheet = false;
    }
  }
  iLoadPicture();
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetFocus();
  const CString iconPath =
      mvuGetDataFilePath(u"EstimatorPlugin.dll", u"resources/mrvcostsheetmetal/I_NestingPreview_20.png");
  if (std::shared_ptr<Gdiplus::Bitmap> icon = LoadPicture(iconPath)) {
    HICON handle = nullptr;
    if (icon->GetHICON(&handle) == Gdiplus::Ok && handle) {
      SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(handle));
      SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(handle));
    }
  }
  // FALSE tells Windows that the focus was set here; TRUE would let it move the focus to the first
  // control.
  return FALSE;
}

void BBoxNestPreviewDialog::iLoadPicture() {
  if (!m_pBody) {
    m_picture.reset();
    return;
  }
  const SheetMetalNestingResult result = m_pBody->GetNestingResult();
  // Without a last sheet only the full sheet is there to show.
  const bool full = m_bFullSheet || result.partsOnLastSheet < 1;
  // A failed load replaces the old picture with null, so a stale picture is not left on show.
  m_picture = LoadPicture(full ? result.picturePath : result.lastSheetPicturePath);
}

// The link of the picture on show is disabled, black and not underlined, while the other one can
// be clicked. Flag, links and picture change together, and the repaint comes last so that it draws
// the new state.
void BBoxNestPreviewDialog::TogglePicture() {
  m_bFullSheet = !m_bFullSheet;
  m_fullLink.EnableWindow(!m_bFullSheet);
  m_lastLink.EnableWindow(m_bFullSheet);
  m_fullLink.SetTextColor(m_bFullSheet ? 0 : kLinkColour);
  m_lastLink.SetTextColor(m_bFullSheet ? kLinkColour : 0);
  if (m_bFullSheet)
    m_fullLink.RemoveUnderline();
  else
    m_lastLink.RemoveUnderline();
  (m_bFullSheet ? m_lastLink : m_fullLink).CreateFonts();
  iLoadPicture();
  Invalidate();
  UpdateWindow();
}

LRESULT BBoxNestPreviewDialog::OnLinkClicked(WPARAM, LPARAM) {
  TogglePicture();
  return 0;
}

// The base handler is not called, so neither the help button nor Enter closes the window.
void BBoxNestPreviewDialog::OnOK() {
  CostingAppBridgeInterface* bridge = GetPaneBridge();
  if (!bridge) {
    ShowRegistrationProblem();
    return;
  }
  bridge->ShowHelp(kHelpTopic);
}

void BBoxNestPreviewDialog::OnPaint() {
  CPaintDC dc(this);
  // The buttons are placed on each paint. OnSize relies on this: it just invalidates the window
  // and forces a paint.
  iPlaceButtons();
  const CRect area = GetPictureArea();
  if (area.Width() <= 0 || area.Height() <= 0) return;
  Gdiplus::Graphics graphics(dc.GetSafeHdc());
  Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
  graphics.FillRectangle(&white, area.left, area.top, area.Width(), area.Height());
  // A picture that did not load leaves the area white.
  if (m_picture) graphics.DrawImage(m_picture.get(), area.left, area.top, area.Width(), area.Height());
}

void BBoxNestPreviewDialog::OnSize(UINT, int, int) {
  Invalidate();
  UpdateWindow();
}

// Windows passes the rectangle being dragged and takes back the changed one, so the ratio holds
// during the drag. One side leads and the other follows: at a ratio of 1.5, dragging the right
// edge to a width of 600 gives a height of 400.
void BBoxNestPreviewDialog::OnSizing(UINT fwSide, LPRECT pRect) {
  if (m_dAspect > 0.0) {
    const int width = pRect->right - pRect->left;
    const int height = pRect->bottom - pRect->top;
    switch (fwSide) {
      case kSizeLeft:
      case kSizeRight:
      case kSizeTopLeft:
        // The width leads and the top edge moves, so the bottom stays where it is.
        pRect->top = pRect->bottom - static_cast<int>(width / m_dAspect);
        break;
      case kSizeBottomLeft:
        // The height leads and the left edge moves, so the right edge stays in place.
        pRect->left = pRect->right - static_cast<int>(height * m_dAspect);
        break;
      default:
        pRect->right = pRect->left + static_cast<int>(height * m_dAspect);
        break;
    }
    MoveWindow(pRect);
  }
  CDialog::OnSizing(fwSide, pRect);
}

}  // namespace Weldment
