// The collapsible section box of the task pane.
#include "mvcGroupBox.h"

#include "GetUiFaceName.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "mvcDPIScaling.h"
#include "mvcDrawItem.h"
#include "mvuPathHelpers.h"
#include "base/Path.h"
#include "ui/WinUser.h"
#include "ui/draw/GdiplusBrush.h"
#include "ui/draw/GdiplusFont.h"
#include "ui/draw/GdiplusGraphics.h"
#include "ui/draw/GdiplusImage.h"
#include "ui/draw/GdiplusPen.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"

// Runs a child dialog that folds down to its header band and opens again when the header is
// clicked. Create loads the pictures and then makes the window; SetExpanded changes the height,
// tells the derived class through OnExpandChanged and has the layout manager restack the
// neighbours. WM_PAINT and WM_PRINTCLIENT share one drawing routine. The background colour is held
// twice, as the ARGB value used for painting and as the brush handed to child controls, so a
// change to the value has to be followed by iRecreateBrush.
IMPLEMENT_DYNAMIC(mvcGroupBox, CDialog)

BEGIN_MESSAGE_MAP(mvcGroupBox, CDialog)
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
ON_WM_MOVE()
ON_WM_CTLCOLOR()
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, &mvcGroupBox::OnPrintClient)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kDefaultBack = 0xFFF7F7F7;
constexpr int kMinWidth = 160;

// Swaps red and blue and drops the alpha: 0xFF112233 becomes 0x00332211.
COLORREF ArgbToColorRef(DWORD argb) {
  return ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF);
}

// FromFile can hand back an object even when loading failed, so the status is tested too. Any
// failure gives null, and the drawing code checks each picture before using it.
std::unique_ptr<Gdiplus::Bitmap> LoadImage(const CString& folder, const char16_t* name) {
  if (folder.IsEmpty()) return nullptr;
  const CString path = mrv::path::Combine(folder, CString(u"resources/mrvCostCommon/mrvTaskpane/") + name);
  std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromFile(path.GetString()));
  if (!image || image->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return image;
}

bool HasWidth(Gdiplus::Bitmap* image) { return image != nullptr && image->GetWidth() > 0; }

}  // namespace

mvcGroupBox::mvcGroupBox()
    : m_pLayoutManager(nullptr),
      m_argbBack(kDefaultBack),
      m_iTitleLineAlign(Gdiplus::StringAlignmentCenter),
      m_iTitleAlign(Gdiplus::StringAlignmentNear),
      m_bExpanded(1),
      m_bHasCheckBox(0),
      m_iCheckBoxId(0),
      m_rcExpanded{},
      m_iTitleX(5),
      m_iHeaderHeight(0),
      m_bExpandNeedsCheck(0) {
  // The theme colour is taken if the service is already set; otherwise the default from the
  // initialiser list stays.
  if (std::shared_ptr<mvcDrawItemInterface> drawItem = GetDrawItem()) m_argbBack = drawItem->GetHostColor3();
  iRecreateBrush();
}

mvcGroupBox::~mvcGroupBox() = default;

void mvcGroupBox::iRecreateBrush() {
  // The old GDI brush has to go first, because the wrapper can hold only one handle at a time.
  m_brushBack.DeleteObject();
  m_brushBack.CreateSolidBrush(ArgbToColorRef(m_argbBack));
}

void mvcGroupBox::iLoadImages() {
  const CString folder = mvuGetModuleFolder(u"EstimatorPlugin.dll");
  m_pImgLeft = LoadImage(folder, u"groupboxLeft.png");
  m_pImgMiddle = LoadImage(folder, u"groupboxMiddle.png");
  m_pImgRight = LoadImage(folder, u"groupboxRight.png");
  m_pImgCollapse = LoadImage(folder, u"i_uicollapse_20.png");
  m_pImgExpand = LoadImage(folder, u"i_uiexpander_20.png");
  m_pImgBottomRight = LoadImage(folder, u"qroupboxBottomRight.png");
  m_pImgBottomLeft = LoadImage(folder, u"qroupboxBottomLeft.png");
  m_iHeaderHeight = m_pImgMiddle ? mvcScaleX(static_cast<int>(m_pImgMiddle->GetHeight())) : 0;
  iRecreateBrush();
}

BOOL mvcGroupBox::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  // Loaded before the window exists, so the pictures are ready for its first paint.
  iLoadImages();
  if (!CDialog::Create(nIDTemplate, pParentWnd)) return 0;
  ShowWindow(SW_SHOW);
  return 1;
}

void mvcGroupBox::FocusBox() { SetFocus(); }

void mvcGroupBox::FocusBoxPrevious() {
  SetFocus();
  // With wParam 1 and lParam 0 the dialog moves the focus to the previous tab stop, counted from
  // the box that was just focused.
  SendMessage(WM_NEXTDLGCTL, 1, 0);
}

// The box keeps a plain pointer and does not own the control. The object must live as long as the
// box may repaint it; a destroyed window behind a living object is skipped in iRepaintChildren.
void mvcGroupBox::AddControl(CWnd* pWnd) {
  if (pWnd == nullptr) return;
  m_children.push_back(pWnd);
  pWnd->SetParent(this);
}

void mvcGroupBox::AddHeaderCheckBox(int commandId) {
  // A second call does nothing, so the first command id stays in force.
  if (m_pCheckBox) return;
  m_bHasCheckBox = 1;
  m_iCheckBoxId = commandId;
  auto checkBox = std::make_unique<mvcBaseButton>();
  const int x = mvcScaleX(5);
  const int y = mvcScaleX(6);
  const int size = mvcScaleX(12);
  // BS_CHECKBOX does not change its own tick when clicked; OnCommand does that.
  checkBox->Create(u"", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CRect(x, y, x + size, y + size), this,
                   static_cast<UINT>(commandId));
  checkBox->ShowWindow(SW_SHOW);
  m_pCheckBox = std::move(checkBox);
  // The check box ends at 5 + 12 = 17 before scaling, so a title starting at 19 clears it by 2.
  m_iTitleX = mvcScaleX(19);
}

bool mvcGroupBox::IsChecked() const {
  return m_bHasCheckBox && m_pCheckBox && m_pCheckBox->SendMessage(BM_GETCHECK) == BST_CHECKED;
}

void mvcGroupBox::SetCheck(bool check) {
  if (!m_bHasCheckBox || !m_pCheckBox) return;
  // BM_SETCHECK sends no click notification, so setting the tick from code does not pass through
  // OnCommand.
  m_pCheckBox->SendMessage(BM_SETCHECK, check ? BST_CHECKED : BST_UNCHECKED);
  Invalidate();
}

// MoveWindow on a child expects parent client coordinates, which is what this returns.
RECT mvcGroupBox::iRectInParent() const {
  RECT rc{};
  GetWindowRect(&rc);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&rc);
  return rc;
}

// Asking for the state the box already has does nothing, so OnExpandChanged runs only on a real
// change.
void mvcGroupBox::SetExpanded(bool expanded) {
  if (!expanded && m_bExpanded) {
    m_bExpanded = 0;
    // Saved before the window shrinks, since this is the only record of the full height: a box 200
    // high comes back 200 high.
    m_rcExpanded = iRectInParent();
    Invalidate();
    MoveWindow(m_rcExpanded.left, m_rcExpanded.top, m_rcExpanded.right - m_rcExpanded.left, mvcScaleX(24));
    if (m_pLayoutManager) m_pLayoutManager->Arrange();
    OnExpandChanged();
  } else if (expanded && !m_bExpanded) {
    m_bExpanded = 1;
    if (m_rcExpanded.left != m_rcExpanded.right) {
      const RECT current = iRectInParent();
      // Only the height and top come from the saved rectangle. Left and width are the current
      // ones, so a change of pane width made while the box was folded is kept.
      MoveWindow(current.left, m_rcExpanded.top, current.right - current.left, m_rcExpanded.bottom - m_rcExpanded.top);
      m_rcExpanded.left = current.left;
      m_rcExpanded.right = current.right;
    }
    Invalidate();
    OnExpandChanged();
    // Runs after OnExpandChanged here, so any height that hook changes is already counted when the
    // boxes are stacked.
    if (m_pLayoutManager) m_pLayoutManager->Arrange();
  }
}

void mvcGroupBox::SetBackgroundColor(COLORREF color) {
  const DWORD argb = 0xFF000000 | ArgbToColorRef(color);  // the same byte swap turns COLORREF into ARGB
  // The colour in use already: no new brush and no repaint (a message set again on every selection).
  if (argb == m_argbBack && m_brushBack.GetSafeHandle()) return;
  m_argbBack = argb;
  iRecreateBrush();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void mvcGroupBox::SetLayoutManager(mvcClientTaskpaneLayoutManager* pManager) {
  m_pLayoutManager = pManager;
  // Register accepts only a live window, so call this after Create. The order of these calls
  // decides the order of the boxes.
  if (pManager) pManager->Register(this);
}

// Sets the height to the lowest bottom edge among the direct children with the visible style, plus
// a margin. Before scaling, children ending at 40 and 90 give 95, and no visible child gives 5.
// The width stays as it is.
int mvcGroupBox::FitToChildren() {
  int lowest = 0;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!(::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT rc{};
    ::GetWindowRect(child, &rc);
    ScreenToClient(&rc);
    if (rc.bottom > lowest) lowest = rc.bottom;
  }
  const int height = lowest + mvcScaleX(5);
  RECT rc{};
  GetWindowRect(&rc);
  SetWindowPos(nullptr, 0, 0, rc.right - rc.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return height;
}

BOOL mvcGroupBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id == IDOK || id == IDCANCEL) return TRUE;  // Enter and Escape must not close a box
  if (m_pCheckBox && static_cast<int>(id) == m_iCheckBoxId) {
    const bool checked = m_pCheckBox->SendMessage(BM_GETCHECK) == BST_CHECKED;
    // Toggled before the base class passes the command on, so a handler calling IsChecked sees the
    // new state.
    m_pCheckBox->SendMessage(BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED);
  }
  return CDialog::OnCommand(wParam, lParam);
}

void mvcGroupBox::OnLButtonDown(UINT nFlags, CPoint point) {
  CDialog::OnLButtonDown(nFlags, point);
  if (point.y >= 0 && point.y < mvcScaleX(24)) {
    if (m_bExpanded)
      SetExpanded(false);
    else if (!m_bExpandNeedsCheck || IsChecked())
      SetExpanded(true);
  }
  OnHeaderClicked();
}

void mvcGroupBox::iRepaintChildren() {
  for (CWnd* child : m_children) {
    if (!::IsWindow(child->GetSafeHwnd())) continue;
    child->Invalidate();
    child->UpdateWindow();
  }
}

void mvcGroupBox::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  const RECT rc = iRectInParent();
  // MoveWindow brings a nested WM_SIZE, but by then the width is 160 and the test fails, so the
  // recursion ends there.
  if (rc.right - rc.left < kMinWidth) MoveWindow(rc.left, rc.top, kMinWidth, rc.bottom - rc.top);
  iRepaintChildren();
}

void mvcGroupBox::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  iRepaintChildren();
}

// Edit controls keep the base class colours, list boxes get white, and the rest get the box
// background. The returned brush is a member because the system does not free it and uses it after
// the handler returns.
HBRUSH mvcGroupBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor == CTLCOLOR_EDIT) return brush;
  COLORREF text = 0;
  if (std::shared_ptr<mvcDrawItemInterface> drawItem = GetDrawItem()) {
    m_argbBack = drawItem->GetHostColor3();
    text = ArgbToColorRef(drawItem->GetHostColor1());
  }
  const HDC dc = pDC ? pDC->GetSafeHdc() : nullptr;
  if (nCtlColor == CTLCOLOR_LISTBOX) {
    if (dc) {
      ::SetBkColor(dc, RGB(255, 255, 255));
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, text);
    }
    return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  }
  if (dc) {
    if (nCtlColor == CTLCOLOR_BTN || nCtlColor == CTLCOLOR_STATIC) {
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, text);
    }
    ::SetBkColor(dc, ArgbToColorRef(m_argbBack));
  }
  iRecreateBrush();
  return m_brushBack;
}

void mvcGroupBox::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  if (dc) iPaintTo(dc);
  ::EndPaint(m_hWnd, &ps);
}

// WM_PRINTCLIENT brings the target device context in wParam, so no BeginPaint is needed.
LRESULT mvcGroupBox::OnPrintClient(WPARAM wParam, LPARAM) {
  if (HDC dc = reinterpret_cast<HDC>(wParam)) iPaintTo(dc);
  return 0;
}

// Everything is drawn into an off-screen bitmap and copied in one step, so the layers do not
// flicker.
void mvcGroupBox::iPaintTo(HDC hdc) {
  RECT client{};
  GetClientRect(&client);
  const int w = client.right - client.left;
  const int h = client.bottom - client.top;
  if (w <= 0 || h <= 0) return;
  Gdiplus::Bitmap buffer(w, h);
  {
    // The enclosing block destroys this Graphics before the bitmap is copied, which finishes all
    // drawing into it.
    std::unique_ptr<Gdiplus::Graphics> g(Gdiplus::Graphics::FromImage(&buffer));
    Gdiplus::SolidBrush back{Gdiplus::Color(m_argbBack)};
    // A fill leaves out its right and bottom edge, so the last column and row are left to the
    // outline.
    g->FillRectangle(&back, 0, 0, w - 1, h - 1);
    // The light inner line first and the dark outline last, so the outline runs round all four sides (the
    // inner rectangle starts on the top row and used to cover the outline there).
    Gdiplus::Pen inner(Gdiplus::Color(0xFFADAFB3), 1.0f);
    g->DrawRectangle(&inner, 1, 0, w - 3, h - 2);
    Gdiplus::Pen outer(Gdiplus::Color(0xFF141414), 1.0f);
    // DrawRectangle includes its far edge, so a width of w - 1 reaches the last column, w - 1.
    g->DrawRectangle(&outer, 0, 0, w - 1, h - 1);
    if (m_pImgBottomLeft)
      g->DrawImage(m_pImgBottomLeft.get(), 0, h - static_cast<int>(m_pImgBottomLeft->GetHeight()));
    if (m_pImgBottomRight)
      g->DrawImage(m_pImgBottomRight.get(), w - static_cast<int>(m_pImgBottomRight->GetWidth()),
                   h - static_cast<int>(m_pImgBottomRight->GetHeight()));
    const int header = mvcScaleX(24);
    // The header band: the left and right end pictures and the middle one stretched between them, inside
    // the outline, scaled to the header's height.
    if (HasWidth(m_pImgLeft.get()) && HasWidth(m_pImgRight.get()) && HasWidth(m_pImgMiddle.get())) {
      const int leftW = mvcScaleX(static_cast<int>(m_pImgLeft->GetWidth()));
      const int rightW = mvcScaleX(static_cast<int>(m_pImgRight->GetWidth()));
      // Keeps the band off the outline. With a header of 24, a folded box 24 high gives min(24,
      // 22) - 1 = 21, and a box 200 high gives 23.
      const int band = std::min(header, h - 2) - 1;
      if (band > 0 && w > leftW + rightW + 2) {
        g->DrawImage(m_pImgLeft.get(), 1, 1, leftW, band);
        // For w = 200 and end pictures 10 wide, the left one covers columns 1 to 10, the middle 11
        // to 188 and the right 189 to 198.
        g->DrawImage(m_pImgMiddle.get(), 1 + leftW, 1, w - 2 - leftW - rightW, band);
        g->DrawImage(m_pImgRight.get(), w - 1 - rightW, 1, rightW, band);
      }
    }
    if (HasWidth(m_pImgCollapse.get())) {
      Gdiplus::Bitmap* arrow = m_bExpanded ? m_pImgCollapse.get() : m_pImgExpand.get();
      const int expandHeight = m_pImgExpand ? static_cast<int>(m_pImgExpand->GetHeight()) : 0;
      // The 20-pixel arrow pictures are drawn at the header's scale.
      const int arrowW = mvcScaleX(static_cast<int>(m_pImgCollapse->GetWidth()));
      if (arrow)
        g->DrawImage(arrow, w - arrowW - mvcScaleX(5), (header - mvcScaleX(expandHeight)) / 2, mvcScaleX(static_cast<int>(arrow->GetWidth())),
                     mvcScaleX(static_cast<int>(arrow->GetHeight())));
    }
    // The title is drawn whatever pictures are missing: a box without its pictures still says what it is.
    CString title;
    GetWindowText(title);
    const CString face = GetUiFaceName();
    Gdiplus::Font font(face.GetString(), 8.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPoint);
    Gdiplus::StringFormat format;
    format.SetAlignment(static_cast<Gdiplus::StringAlignment>(m_iTitleAlign));
    format.SetLineAlignment(static_cast<Gdiplus::StringAlignment>(m_iTitleLineAlign));
    const std::shared_ptr<mvcDrawItemInterface> drawItem = GetDrawItem();
    Gdiplus::SolidBrush textBrush{Gdiplus::Color(drawItem ? drawItem->GetHostColor1() : 0xFF191919)};
    // The area is as high as the header, so centred line alignment puts the title in the middle of
    // the band, not of the whole box.
    const Gdiplus::RectF area(static_cast<Gdiplus::REAL>(m_iTitleX), 0.0f, static_cast<Gdiplus::REAL>(w),
                              static_cast<Gdiplus::REAL>(header));
    g->DrawString(title.GetString(), title.GetLength(), &font, area, &format, &textBrush);
  }
  Gdiplus::Graphics screen(hdc);
  screen.DrawImage(&buffer, 0, 0);
}
