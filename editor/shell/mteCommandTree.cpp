// The owner-drawn tree at the left of a template document.
#include "mteCommandTree.h"

#include <algorithm>

#include "mteCostingDocument.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/ctl/Cursors.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"

namespace Weldment {

namespace {

// Draws the tree into an off-screen bitmap and steers clicks, keys and notifications so that the
// selection lands only where IsSelectable allows. The kind in the item data and m_pagesAvailable
// together decide colour, cursor and selectability. Each selection change passes iOnSelChanging,
// which may veto it, and then iOnSelChanged, which hands the item to the parent document. The
// arrow keys are handled here, because the control's own keyboard selection is refused.
constexpr UINT kGreyTextId = 4547;

// The deepest first descendant of a top-level item and its following siblings: the items drawn for it.
template <typename Visit>
void ForEachDrawnItem(const CTreeCtrl& tree, Visit visit) {
  // An item can be visited more than once: three childless top-level items A, B, C give A B C,
  // then B C, then C. The visitor must therefore tolerate repeats, as taking a maximum or
  // redrawing an opaque row does.
  for (HTREEITEM top = tree.GetRootItem(); top; top = tree.GetNextSiblingItem(top)) {
    HTREEITEM first = top;
    while (HTREEITEM child = tree.GetChildItem(first)) first = child;
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) visit(item);
  }
}

}  // namespace

mteCommandTree::mteCommandTree(HINSTANCE languageModule, HINSTANCE /*libraryModule*/)
    : m_languageModule(languageModule) {}

// The window goes first because it still uses the font.
mteCommandTree::~mteCommandTree() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  if (m_font) ::DeleteObject(m_font);
}

// The tree owns the font from here on; passing the same handle again keeps it alive. WM_SETFONT is
// for the control's own row metrics, while iPaint selects m_font itself.
void mteCommandTree::SetFont(HFONT font) {
  if (m_font && m_font != font) ::DeleteObject(m_font);
  m_font = font;
  if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
}

void mteCommandTree::RaiseFill() { FillRequested(); }

// Items without a rectangle, such as those in a collapsed group, do not count. The margin leaves
// room for the shift of up to mvcScaleX(20) that iDrawItem gives the text; an empty tree yields
// the margin alone.
int mteCommandTree::GetPreferredWidth() const {
  int widest = 0;
  ForEachDrawnItem(*this, [&](HTREEITEM item) {
    RECT rect{};
    if (GetItemRect(item, &rect, TRUE)) widest = std::max(widest, static_cast<int>(rect.right));
  });
  return widest + mvcScaleX(30);
}

// SelectItem still raises the selection-changing notice, so this goes through the same check as a
// click.
BOOL mteCommandTree::SelectByText(const CString& text) {
  for (HTREEITEM item = GetRootItem(); item; item = GetNextSiblingItem(item))
    if (GetKind(item) == 0 && GetItemText(item).CompareNoCase(text) == 0) return SelectItem(item);
  return FALSE;
}

// Kinds 1 and 3 are refused, and so is a null item, whose kind is -1. Kind 2 depends on
// m_pagesAvailable being nonzero.
bool mteCommandTree::IsSelectable(HTREEITEM item) const {
  switch (GetKind(item)) {
    case 0:
    case 4:
    case 5: return true;
    case 2: return m_pagesAvailable != 0;
    default: return false;
  }
}

LPCWSTR mteCommandTree::GetCursorOf(HTREEITEM item) const {
  const int kind = GetKind(item);
  if (kind == 1 || kind == 3 || kind == 5 || (kind == 2 && m_pagesAvailable == 0)) return IDC_ARROW;
  return IDC_HAND;
}

BOOL mteCommandTree::PreTranslateMessage(MSG* pMsg) {
  // Escape would end the document's dialog; only the key itself is swallowed, not every message that
  // happens to carry 27.
  if (pMsg && pMsg->wParam == VK_ESCAPE &&
      (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP || pMsg->message == WM_CHAR))
    return TRUE;
  return CTreeCtrl::PreTranslateMessage(pMsg);
}

void mteCommandTree::iDrawItem(HDC dc, HTREEITEM item, const CString& greyText) {
  RECT row{};
  if (!GetItemRect(item, &row, FALSE)) return;
  const int kind = GetKind(item);
  const bool selected = (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) != 0;
  const bool whiteWhenSelected = kind == 0 || kind == 2 || kind == 4;
  const COLORREF ground = whiteWhenSelected && selected ? RGB(255, 255, 255) : kGround;
  HBRUSH brush = ::CreateSolidBrush(ground);
  ::FillRect(dc, &row, brush);
  ::DeleteObject(brush);
  // A separator is just an empty row in the ground colour.
  if (kind == 3) return;
  COLORREF colour = RGB(0, 0, 0);
  switch (kind) {
    case 0:
      // The grey page is recognised by its text, so the item must carry exactly the string
      // kGreyTextId. Without a language module that string is empty and nothing is greyed.
      if (selected)
        colour = kSelectedText;
      else if (m_pagesAvailable == 0 && !greyText.IsEmpty() && GetItemText(item) == greyText)
        colour = kGreyText;
      break;
    // Only the value 1 gives normal colours. IsSelectable asks for nonzero, so at 2 the page would
    // be grey and still selectable.
    case 2: colour = m_pagesAvailable != 1 ? kGreyText : selected ? kSelectedText : RGB(0, 0, 0); break;
    case 4: colour = selected ? kSelectedText : RGB(0, 0, 0); break;
    default: colour = kGreyText; break;
  }
  RECT text{};
  GetItemRect(item, &text, TRUE);
  const bool indented = kind == 2 || kind == 4;
  ::OffsetRect(&text, mvcScaleX(indented ? 20 : 10), mvcScaleX(5));
  // The shift moved the text to the right; widening the rectangle to the row's edge keeps its end
  // from being clipped.
  text.right = std::max(text.right, row.right);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, colour);
  const CString label = GetItemText(item);
  ::DrawTextW(dc, label, label.GetLength(), &text, kind == 1 ? 0 : DT_VCENTER);
}

void mteCommandTree::iPaint(HDC target) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  HDC dc = ::CreateCompatibleDC(target);
  // Made from the target, since a fresh memory DC would yield a monochrome bitmap.
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, width, height);
  HGDIOBJ previousBitmap = ::SelectObject(dc, bitmap);
  HGDIOBJ previousFont = m_font ? ::SelectObject(dc, m_font) : nullptr;
  HBRUSH ground = ::CreateSolidBrush(kGround);
  ::FillRect(dc, &client, ground);
  ::DeleteObject(ground);
  const CString greyText = m_languageModule ? mvuLoadString(m_languageModule, kGreyTextId) : CString();
  ForEachDrawnItem(*this, [&](HTREEITEM item) { iDrawItem(dc, item, greyText); });
  ::BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  if (previousFont) ::SelectObject(dc, previousFont);
  ::SelectObject(dc, previousBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

HTREEITEM mteCommandTree::iItemAtCursor(UINT* flags) const {
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(m_hWnd, &point);
  return HitTest(CPoint(point.x, point.y), flags);
}

LRESULT mteCommandTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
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
    case WM_SIZE: {
      // The control adapts to the new size first; then the whole client is redrawn, because each
      // row is filled across its full width.
      const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      ::UpdateWindow(m_hWnd);
      return result;
    }
    case WM_SETCURSOR: {
      UINT flags = 0;
      HTREEITEM item = iItemAtCursor(&flags);
      // The flags leave out the blank area below the items, where the default cursor handling
      // applies.
      if (item && (flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT | TVHT_ONITEMBUTTON))) {
        ::SetCursor(::LoadCursorW(nullptr, GetCursorOf(item)));
        return TRUE;
      }
      break;
    }
    default: break;
  }
  return CTreeCtrl::WindowProc(message, wParam, lParam);
}

// The control itself selects on a click on the label; this adds the indent and the space to the
// right, so the whole row responds.
void mteCommandTree::iOnClick() {
  UINT flags = 0;
  HTREEITEM item = iItemAtCursor(&flags);
  if (item && (flags & (TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT))) SelectItem(item);
}

void mteCommandTree::iOnKeyDown(WORD key) {
  if (key != VK_DOWN && key != VK_UP) return;
  HTREEITEM current = GetSelectedItem();
  if (!current) return;
  // Every group stays expanded, so the visible order is the depth order.
  HTREEITEM item = current;
  // Steps over group headings and separators: from a page above a separator, Down lands on the
  // page below it. An unavailable kind 2 page is not skipped, so the veto then leaves the
  // selection where it was.
  do {
    item = key == VK_DOWN ? GetNextVisibleItem(item) : GetPrevVisibleItem(item);
  } while (item && (GetKind(item) == 1 || GetKind(item) == 3));
  if (item) SelectItem(item);
}

bool mteCommandTree::iOnSelChanging(const NMTREEVIEWW* change) const {
  if (!change) return false;
  // Refuses the control's own arrow-key move, which could stop on a heading. The SelectItem call
  // in iOnKeyDown does not carry this action and passes.
  if (change->action == TVC_BYKEYBOARD) return false;
  return IsSelectable(change->itemNew.hItem);
}

void mteCommandTree::iOnSelChanged(HTREEITEM item) {
  HWND parent = ::GetParent(m_hWnd);
  if (auto* document = dynamic_cast<mteCostingDocument*>(CWnd::FromHandlePermanent(parent)))
    document->OnCommandTreeSelectionChanged(item);
}

BOOL mteCommandTree::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_NOTIFY || !lParam) return CTreeCtrl::OnChildNotify(message, wParam, lParam, pResult);
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  LRESULT answer = 0;
  switch (header->code) {
    case NM_CLICK: iOnClick(); break;
    case TVN_ITEMEXPANDING:
      // TRUE forbids the collapse; iOnKeyDown relies on groups staying open.
      answer = reinterpret_cast<NMTREEVIEWW*>(lParam)->action == TVE_COLLAPSE ? TRUE : FALSE;
      break;
    case TVN_KEYDOWN: iOnKeyDown(reinterpret_cast<NMTVKEYDOWN*>(lParam)->wVKey); break;
    // A nonzero answer vetoes the change, hence the inversion.
    case TVN_SELCHANGING: answer = iOnSelChanging(reinterpret_cast<NMTREEVIEWW*>(lParam)) ? FALSE : TRUE; break;
    case TVN_SELCHANGED: iOnSelChanged(reinterpret_cast<NMTREEVIEWW*>(lParam)->itemNew.hItem); break;
    default: return CTreeCtrl::OnChildNotify(message, wParam, lParam, pResult);
  }
  if (pResult) *pResult = answer;
  return TRUE;
}

}  // namespace Weldment
