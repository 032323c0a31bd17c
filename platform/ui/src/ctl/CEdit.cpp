// CEdit: each member is the control message of the same name.
#include "ui/ctl/CEdit.h"

#include <algorithm>

// A thin wrapper over the edit control messages; text, selection and undo state stay in the
// control. Some methods do more than forward: they reorder arguments, unpack a packed selection or
// prepare a buffer the message expects.
IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(u"Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Setting the selection does not scroll by itself, so the caret is brought into view by a second
// message unless bNoScroll is set.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
  if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  // The casts to short keep the sign: a high word of 0xFFFF becomes -1, so MAKELONG(0, -1) selects
  // all the text. Positions above 32767 do not fit this form.
  SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}
// Packs both positions into 16 bits each; for longer texts use the overload with two references.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD start = 0, end = 0;
  // The control writes full 32-bit positions through the two pointers, which avoids the 16-bit
  // limit of the packed result.
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  nStartChar = static_cast<int>(start);
  nEndChar = static_cast<int>(end);
}
void CEdit::ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo) {
  SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}
void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
void CEdit::SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly))); }
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
BOOL CEdit::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
void CEdit::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
// An nLine of -1 means the line that holds the caret.
int CEdit::LineIndex(int nLine) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine))); }
// EM_LINELENGTH takes a character position, not a line number. For the length of a given line,
// pass the result of LineIndex.
int CEdit::LineLength(int nLine) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine))); }
int CEdit::LineFromChar(int nIndex) const {
  return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex)));
}
int CEdit::GetLine(int nIndex, LPWSTR lpszBuffer, int nMaxLength) const {
  if (!lpszBuffer || nMaxLength <= 0) return 0;
  // EM_GETLINE reads the buffer's capacity from its first element, so it must be written before
  // the message is sent. An element holds 16 bits, hence the cap: 80 goes in as 80, 70000 as
  // 65535. The guard above ensures that there is an element to write.
  lpszBuffer[0] = static_cast<char16_t>(std::min(nMaxLength, 0xFFFF));
  // The result is the number of characters copied. The message adds no terminator, so the caller
  // has to use this count.
  return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
// The arguments change places: the message wants the horizontal amount in wParam and the lines in
// lParam.
void CEdit::LineScroll(int nLines, int nChars) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines); }
int CEdit::GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
void CEdit::SetPasswordChar(char16_t ch) { SendMessage(EM_SETPASSWORDCHAR, ch); }
char16_t CEdit::GetPasswordChar() const { return static_cast<char16_t>(SendMessage(EM_GETPASSWORDCHAR)); }
BOOL CEdit::SetCueBanner(LPCWSTR lpszText) {
  return static_cast<BOOL>(SendMessage(EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(lpszText)));
}
BOOL CEdit::ShowBalloonTip(LPCWSTR lpszTitle, LPCWSTR lpszText, INT ttiIcon) {
  // The structure lives on the stack, which is enough because SendMessage returns only after the
  // message has been handled.
  EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), lpszTitle, lpszText, ttiIcon};
  return ShowBalloonTip(&tip);
}
BOOL CEdit::ShowBalloonTip(PEDITBALLOONTIP pEditBalloonTip) {
  return static_cast<BOOL>(SendMessage(EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(pEditBalloonTip)));
}
BOOL CEdit::HideBalloonTip() { return static_cast<BOOL>(SendMessage(EM_HIDEBALLOONTIP)); }
