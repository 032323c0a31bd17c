// The small summary panel of the machining pages (0 milling, 1 drilling, 2 turning).
#include "mteDashboard.h"

#include <algorithm>
#include <set>

#include "controls/mteEditorServices.h"
#include "mvuTextHelpers.h"

#include "GetUiFaceName.h"
#include "mvcDPIScaling.h"
#include "UnitSystemInterface.h"

#include "ui/WinUser.h"
#include "ui/ctl/StaticControl.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"
#include "ui/res/DialogLayout.h"

namespace Weldment {

namespace {

constexpr UINT kTurningHeadingText = 4376;

}  // namespace

const UINT mteDashboard::kControlIds[] = {4074, 4075, 4076, 4077, 4078, 4079, 4080, 4081, 4082, 4083,
                                          4084, 4085, 4086, 4087, 4088, 4089, 4090, 4091, 33049, 33050,
                                          33051, 33052, 33053, 33072, 33073};
const size_t mteDashboard::kControlCount = sizeof(kControlIds) / sizeof(kControlIds[0]);

mteDashboard::mteDashboard(CWnd* parent, HINSTANCE languageModule, HINSTANCE /*libraryModule*/, int kind)
    : CDialog(kDialogId, parent), m_languageModule(languageModule), m_kind(kind) {}

mteDashboard::~mteDashboard() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  if (m_boldFont) ::DeleteObject(m_boldFont);
}

std::optional<mrv::res::DialogLayout> mteDashboard::LoadLayout() const {
  if (auto layout = CDialog::LoadLayout()) return layout;
  // Without the language module's layout: every label, titled with its own string id, one under another;
  // the layout on WM_SIZE puts them in place.
  mrv::res::DialogLayout layout;
  // The labels have no background of their own: the panel paints under them.
  layout.style = WS_CHILD;
  layout.cx = 420;
  layout.cy = 200;
  // The labels the layout does not move (4084, 4085, 33051, 33052) are placed below column two.
  short y = 0;
  short spare = 64;
  for (UINT id : kControlIds) {
    const bool fixed = id == 4084 || id == 4085 || id == 33051 || id == 33052;
    mrv::res::DialogItem item;
    item.className = u"Static";
    item.id = id;
    item.title = mvuLoadString(m_languageModule, id);
    item.style = WS_CHILD | WS_VISIBLE | SS_LEFT;
    // Dialog units do not follow the DPI here: the sizes are scaled as the labels' font is.
    item.x = static_cast<short>(mvcScaleX(fixed ? 115 : 0));
    item.y = static_cast<short>(mvcScaleX(fixed ? spare : y));
    item.cx = static_cast<short>(mvcScaleX(35));
    item.cy = static_cast<short>(mvcScaleX(8));
    layout.items.push_back(item);
    if (fixed)
      spare = static_cast<short>(spare + 12);
    else
      y = static_cast<short>(y + 8);
  }
  return layout;
}

BOOL mteDashboard::OnInitDialog() {
  CDialog::OnInitDialog();
  auto hide = [this](std::initializer_list<UINT> ids) {
    for (UINT id : ids)
      if (HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id))) ::ShowWindow(control, SW_HIDE);
  };
  switch (m_kind) {
    case 1:
      hide({4084, 4085, 4087, 4077, 4078, 4088, 4091, 4089, 4090, 33049, 33050, 33051, 33052, 33053, 33072, 33073});
      break;
    case 0: hide({4087, 4088, 4091, 4089, 4090, 4080}); break;
    case 2:
      hide({4074, 4081, 4080, 33053, 33072, 33073});
      SetDlgItemText(4084, mvuLoadString(m_languageModule, kTurningHeadingText));
      break;
    default: break;
  }
  if (m_boldFont) ::DeleteObject(m_boldFont);
  m_boldFont = ::CreateFontW(mvcScaleX(15), mvcScaleX(6), 0, 90, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, GetUiFaceName());
  auto bold = [this](std::initializer_list<UINT> ids) {
    for (UINT id : ids)
      if (HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id)))
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont), TRUE);
  };
  bold({4074, 4075, 4076});
  if (m_kind == 2) bold({4088, 4077, 4078, 33049, 33050});
  if (m_kind == 0) bold({4077, 4078, 33049, 33050, 33072});
  bold({4079});
  m_createdWidths.clear();
  for (UINT id : kControlIds)
    if (HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id))) {
      RECT rect{};
      ::GetWindowRect(control, &rect);
      m_createdWidths[id] = rect.right - rect.left;
    }
  iLayout();
  return TRUE;
}

void mteDashboard::SetNumberFormat(const CString& decimalSeparator, const CString& listSeparator, int unitSystemFlag) {
  m_decimalSeparator = decimalSeparator;
  m_listSeparator = listSeparator;
  m_unitSystemFlag = unitSystemFlag;
}

CString mteDashboard::WithUnitSuffix(const CString& text, const CString& unit) {
  CString label = text;
  const int open = label.Find(u'(');
  if (open > 0) label = label.Left(open - 1);
  return label + u" (" + unit + u")";
}

void mteDashboard::iSetSuffix(UINT id, const CString& unit) {
  HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id));
  if (!control) return;
  const int length = ::GetWindowTextLengthW(control);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  ::GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  ::SetWindowTextW(control, WithUnitSuffix(CString(text.c_str()), unit));
  ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void mteDashboard::UpdateTexts() {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!units || !m_hWnd) return;
  // The list separator takes the place the unit system keeps for its third text.
  units->SetUnitSystem(m_unitSystemFlag == 1 ? 1 : 0, m_decimalSeparator, m_listSeparator);
  const CString length = units->GetUnitSymbol(0);
  for (UINT id : {4081u, 4084u, 4085u, 4087u}) iSetSuffix(id, length);
  iSetSuffix(4082, units->GetRateUnitSymbol(0, 8));
  iSetSuffix(4083, units->GetRateUnitSymbol(m_unitSystemFlag ? 14 : 0, 9));
  iSetSuffix(4086, units->GetRateUnitSymbol(11, 9));
}

void mteDashboard::iLayout() {
  if (!m_hWnd) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int gap = mvcScaleX(m_kind == 2 ? 6 : m_kind == 1 ? 10 : 8);
  int y = 0;
  std::set<HWND> placed;
  auto place = [&](UINT id, int x) {
    HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id));
    if (!control) return;
    placed.insert(control);
    RECT rect{};
    ::GetWindowRect(control, &rect);
    // 100 more than the label had when it was made: taking the current width would widen the labels
    // again on every resize.
    auto made = m_createdWidths.find(id);
    // Never past the panel's right edge: the panel cuts the label there anyway, and a label reaching out of
    // the panel reaches out of the page.
    const int width = std::min((made != m_createdWidths.end() ? made->second : rect.right - rect.left) + mvcScaleX(100),
                               std::max(0, static_cast<int>(client.right) - mvcScaleX(x)));
    const int height = rect.bottom - rect.top;
    ::MoveWindow(control, mvcScaleX(x), y + gap, width, height, TRUE);
    y = y + gap + height;
  };
  // Column one (x positions at 96 DPI, scaled when placed).
  y = client.top - mvcScaleX(5);
  if (m_kind != 2) place(4074, 5);
  place(4075, 5);
  place(4076, 5);
  if (m_kind == 1) place(4079, 5);
  if (m_kind == 2) {
    for (UINT id : {4088u, 4077u, 4078u}) place(id, 5);
    place(33049, 25);
    place(33050, 25);
    place(4079, 5);
  }
  if (m_kind == 0) {
    place(4077, 5);
    place(4078, 5);
    place(33049, 25);
    place(33050, 25);
    place(33072, 5);
    place(4079, 5);
  }
  // Column two, from the middle of the panel (at the left edge it would lie over column one).
  const int second = MulDiv(client.right - client.left, 96, std::max(mvcScaleX(96), 1)) / 2 - 5;
  y = client.top - mvcScaleX(5);
  if (m_kind != 2) place(4081, second + 25);
  place(4082, second + 25);
  place(4083, second + 25);
  if (m_kind == 1) place(4086, second + 37);
  if (m_kind == 0) {
    place(33073, second + 25);
    place(4086, second + 25);
  }
  if (m_kind == 2) {
    place(4087, second + 25);
    place(4086, second + 25);
  }
  // At the bottom.
  if (m_kind == 1) {
    y = client.bottom - mvcScaleX(35);
    place(4080, 5);
  } else if (m_kind == 2) {
    y = client.bottom - mvcScaleX(68);
    for (UINT id : {4091u, 4089u, 4090u}) place(id, 3);
  } else if (m_kind == 0) {
    y = client.bottom - mvcScaleX(30);
    place(33053, 5);
  }
  // A label of another kind stays where the dialog put it; one the panel cannot show at all (it starts
  // past the panel's edge) is hidden rather than left reaching out of the page.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (placed.count(child)) continue;
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    if (rect.left >= client.right || rect.top >= client.bottom) ::ShowWindow(child, SW_HIDE);
  }
}

void mteDashboard::iPaint(HDC target) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  HDC dc = ::CreateCompatibleDC(target);
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, width, height);
  HGDIOBJ previousBitmap = ::SelectObject(dc, bitmap);
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HBRUSH brush = ::CreateSolidBrush(RGB(200, 200, 200));
  HGDIOBJ previousPen = ::SelectObject(dc, pen);
  HGDIOBJ previousBrush = ::SelectObject(dc, brush);
  ::Rectangle(dc, 0, 0, width, height);
  ::SelectObject(dc, previousBrush);
  ::SelectObject(dc, previousPen);
  ::DeleteObject(brush);
  ::DeleteObject(pen);
  ::BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  ::SelectObject(dc, previousBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

LRESULT mteDashboard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      iPaint(dc);
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    case WM_PRINTCLIENT: iPaint(reinterpret_cast<HDC>(wParam)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      if (message == WM_CTLCOLORSTATIC) ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
    case WM_SIZE: {
      const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
      iLayout();
      return result;
    }
    default: break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace Weldment
