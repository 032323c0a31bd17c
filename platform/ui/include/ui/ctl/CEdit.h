// The class layer's wrapper of the "Edit" control.
#pragma once

#include "ui/ctl/EditControl.h"
#include "ui/mfc/CWnd.h"

// Presents an edit control as a CWnd with typed members for selection, text limit, undo,
// clipboard, lines and balloon tips. Positions count characters from zero, and a selection runs
// from its start up to but not including its end.
class PLATFORM_API CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
  // Packs the start in the low word and the end in the high word, so 0x00050002 means 2 to 5;
  // positions above 65535 need the two-reference overload.
  DWORD GetSel() const;
  void GetSel(int& nStartChar, int& nEndChar) const;
  void ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo = FALSE);
  void LimitText(int nChars = 0);
  void SetLimitText(UINT nMax);
  UINT GetLimitText() const;
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  BOOL Undo();
  BOOL CanUndo() const;
  void EmptyUndoBuffer();
  BOOL GetModify() const;
  void SetModify(BOOL bModified = TRUE);
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  int GetLineCount() const;
  int LineIndex(int nLine = -1) const;
  int LineLength(int nLine = -1) const;
  int LineFromChar(int nIndex = -1) const;
  // EM_GETLINE adds no terminating null, so rely on the returned count.
  int GetLine(int nIndex, LPWSTR lpszBuffer, int nMaxLength) const;
  void LineScroll(int nLines, int nChars = 0);
  int GetFirstVisibleLine() const;
  void SetPasswordChar(char16_t ch);
  char16_t GetPasswordChar() const;
  BOOL SetCueBanner(LPCWSTR lpszText);
  BOOL ShowBalloonTip(LPCWSTR lpszTitle, LPCWSTR lpszText, INT ttiIcon = TTI_NONE);
  BOOL ShowBalloonTip(PEDITBALLOONTIP pEditBalloonTip);
  BOOL HideBalloonTip();
};
