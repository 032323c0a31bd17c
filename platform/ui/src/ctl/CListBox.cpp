// CListBox: the list box messages, and owner drawing handed back to the list box object.
#include "ui/ctl/CListBox.h"

#include <string>

// A thin wrapper over the list box messages: a call packs its arguments, sends a message and casts
// the answer back, while items and selection stay in the control. Errors such as LB_ERR pass
// through to the caller unless a method handles them. Owner drawing runs the other way, from the
// parent's reflected message through OnChildNotify to DrawItem or MeasureItem.
IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {
// Passes the bare pointer, so the string must stay valid until the message has been handled.
LPARAM Text(LPCWSTR text) { return reinterpret_cast<LPARAM>(text); }
// Widens with the sign kept, so -1 is still -1 when the receiver casts it back to int.
WPARAM Index(int index) { return static_cast<WPARAM>(index); }
}  // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(u"ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
// For a single-selection list; -1 removes the selection. Multiple-selection lists use SetSel.
int CListBox::SetCurSel(int nSelect) { return static_cast<int>(SendMessage(LB_SETCURSEL, Index(nSelect))); }
int CListBox::GetSel(int nIndex) const { return static_cast<int>(SendMessage(LB_GETSEL, Index(nIndex))); }
int CListBox::SetSel(int nIndex, BOOL bSelect) {
  // The order is the reverse of the method's: the flag goes in wParam and the index in lParam. An
  // index of -1 applies the flag to all items.
  return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
}
int CListBox::GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
// rgIndex must have room for nMaxItems integers; GetSelCount gives the number needed.
int CListBox::GetSelItems(int nMaxItems, int* rgIndex) const {
  return static_cast<int>(SendMessage(LB_GETSELITEMS, Index(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
  // The message has no flag for select or deselect and tells them apart by the order of the ends.
  // For items 2 to 5, selecting sends (2, 5) and deselecting sends (5, 2), so nFirstItem is
  // expected to be the lower one.
  return bSelect ? static_cast<int>(SendMessage(LB_SELITEMRANGEEX, Index(nFirstItem), nLastItem))
                 : static_cast<int>(SendMessage(LB_SELITEMRANGEEX, Index(nLastItem), nFirstItem));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) {
  return static_cast<int>(SendMessage(LB_SETCARETINDEX, Index(nIndex), bScroll));
}
int CListBox::GetAnchorIndex() const { return static_cast<int>(SendMessage(LB_GETANCHORINDEX)); }
void CListBox::SetAnchorIndex(int nIndex) { SendMessage(LB_SETANCHORINDEX, Index(nIndex)); }
int CListBox::AddString(LPCWSTR lpszItem) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, Text(lpszItem))); }
// An index of -1 adds the item at the end, and the list is not sorted, unlike with AddString.
int CListBox::InsertString(int nIndex, LPCWSTR lpszItem) {
  return static_cast<int>(SendMessage(LB_INSERTSTRING, Index(nIndex), Text(lpszItem)));
}
int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
// The buffer size is not passed on, so it must hold GetTextLen(nIndex) characters plus the
// terminator.
int CListBox::GetText(int nIndex, LPWSTR lpszBuffer) const {
  return static_cast<int>(SendMessage(LB_GETTEXT, Index(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
void CListBox::GetText(int nIndex, CString& rString) const {
  int length = GetTextLen(nIndex);
  // Tested before the buffer is sized, because LB_ERR is -1 and would give a length of 0. A bad
  // index leaves the caller with an empty string.
  if (length == LB_ERR) {
    rString.Empty();
    return;
  }
  // The added element holds the terminator that the message writes, so a text of 5 characters gets
  // 6 elements.
  std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
  GetText(nIndex, buffer.data());
  rString = buffer.c_str();
}
int CListBox::GetTextLen(int nIndex) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, Index(nIndex))); }
// LB_ERR converted to DWORD_PTR cannot be told from a stored -1.
DWORD_PTR CListBox::GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, Index(nIndex))); }
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return static_cast<int>(SendMessage(LB_SETITEMDATA, Index(nIndex), static_cast<LPARAM>(dwItemData)));
}
void* CListBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
// Uses the same slot as SetItemData and overwrites what was there. The object pointed to still
// belongs to the caller.
int CListBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
// Matches by prefix, starting after nStartAfter; -1 searches from the first item.
int CListBox::FindString(int nStartAfter, LPCWSTR lpszItem) const {
  return static_cast<int>(SendMessage(LB_FINDSTRING, Index(nStartAfter), Text(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, LPCWSTR lpszFind) const {
  return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, Index(nIndexStart), Text(lpszFind)));
}
// Finds an item as FindString does and also selects it.
int CListBox::SelectString(int nStartAfter, LPCWSTR lpszItem) {
  return static_cast<int>(SendMessage(LB_SELECTSTRING, Index(nStartAfter), Text(lpszItem)));
}
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int nIndex) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, Index(nIndex))); }
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
  return static_cast<int>(SendMessage(LB_GETITEMRECT, Index(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
// The point, in client coordinates, is packed into two 16-bit words. In the answer the low word is
// the nearest item and the high word is nonzero when the point lies outside the client area, so
// 0x00010003 means item 3 with bOutside set.
UINT CListBox::ItemFromPoint(POINT pt, BOOL& bOutside) const {
  DWORD result = static_cast<DWORD>(
      SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
  bOutside = HIWORD(result) != 0;
  return LOWORD(result);
}
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  // The height is cut to 16 bits, with the high word zero.
  return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, Index(nIndex), MAKELPARAM(static_cast<WORD>(cyItemHeight), 0)));
}
int CListBox::GetItemHeight(int nIndex) const { return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, Index(nIndex))); }
int CListBox::GetHorizontalExtent() const { return static_cast<int>(SendMessage(LB_GETHORIZONTALEXTENT)); }
void CListBox::SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, Index(cxExtent)); }
void CListBox::SetColumnWidth(int cxWidth) { SendMessage(LB_SETCOLUMNWIDTH, Index(cxWidth)); }

// Both hooks are empty by default; an owner-drawn list box overrides them.
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

// The two owner-draw messages are dispatched here and answered with TRUE; anything else is left to
// the base class, result included.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  else if (message == WM_MEASUREITEM) MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
  else return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  if (pResult) *pResult = TRUE;
  return TRUE;
}
