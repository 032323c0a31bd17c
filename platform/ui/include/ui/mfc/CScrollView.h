// A child window whose contents scroll vertically and horizontally by whole pixels (MM_TEXT), and the form
// view: a scroll view made from a dialog layout, as a task pane page is.
//
// Scrolling moves the children by the change of position; the scroll bars follow the total size given by
// SetScrollSizes and the client size (a bar hides when the client holds the whole extent, and the position
// is held inside the new range). WM_VSCROLL and WM_HSCROLL take SB_TOP, SB_BOTTOM, lines (16 pixels),
// pages (the client extent), SB_THUMBTRACK and SB_THUMBPOSITION; the wheel scrolls three lines a notch.
#pragma once

#include "ui/mfc/CDialog.h"
#include "ui/mfc/MessageMap.h"

#ifndef MM_TEXT
#define MM_TEXT 1
#endif

class PLATFORM_API CScrollView : public CDialog {
  DECLARE_DYNAMIC(CScrollView)

 public:
  CScrollView();
  explicit CScrollView(UINT nIDTemplate);
  ~CScrollView() override;

  // Only MM_TEXT is known; the line and page sizes are the defaults above.
  void SetScrollSizes(int nMapMode, SIZE sizeTotal);
  CSize GetTotalSize() const { return m_totalSize; }
  CPoint GetScrollPosition() const { return m_position; }
  void ScrollToPosition(POINT pt);

 protected:
  void OnSize(UINT nType, int cx, int cy);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  // Three lines a notch (120).
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  // Moves the children by the change of position and sets the bars.
  void UpdateBars();

  CSize m_totalSize{0, 0};
  CPoint m_position{0, 0};

 private:
  int iNewPosition(int bar, UINT code, UINT thumb) const;

  DECLARE_MESSAGE_MAP()
};

// A scroll view whose window and controls come from a dialog layout of the current resource module.
class PLATFORM_API CFormView : public CScrollView {
  DECLARE_DYNAMIC(CFormView)

 public:
  explicit CFormView(UINT nIDTemplate);
  ~CFormView() override;

  using CScrollView::Create;
  // Makes the view from its layout as a child of `pParentWnd` with `dwStyle` (the layout's own style is
  // replaced) and identifier `nID`; FALSE when the layout is missing or a control cannot be made.
  BOOL Create(CWnd* pParentWnd, UINT nID, DWORD dwStyle, const RECT& rect);
  UINT GetTemplateId() const { return m_nIDTemplate; }

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;

 private:
  UINT m_nIDTemplate;
  DWORD m_dwStyle = 0;
  bool m_bStyleGiven = false;
};
