// The task pane's collapsible section: a child dialog with a light frame, a header with title, arrow and
// optional check box, and a body of child controls.
#pragma once

#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "mvcBaseButton.h"
#include "ui/draw/CBrush.h"
#include "ui/draw/Gdiplus.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/MessageMap.h"

// A base dialog for sections that fold open and shut: derived boxes such as MessageDialog extend
// it through its virtuals, while the non-virtual handlers are reached through the message map. The
// box owns its check box, images and brush, but holds its child windows and the layout manager as
// plain pointers.
class mvcClientTaskpaneLayoutManager;

class mvcGroupBox : public CDialog {
  DECLARE_DYNAMIC(mvcGroupBox)

 public:
  mvcGroupBox();
  ~mvcGroupBox() override;

  // 1 on success, 0 when the dialog cannot be made.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd) override;
  virtual void OnHeaderClicked() {}
  // Empty here, so a box overrides it only when it must react, as MessageDialog does.
  virtual void OnExpandChanged() {}
  virtual void FocusBox();
  virtual void FocusBoxPrevious();

  void AddControl(CWnd* pWnd);
  void AddHeaderCheckBox(int commandId);
  bool IsChecked() const;
  void SetCheck(bool check);
  void SetExpandNeedsCheck() { m_bExpandNeedsCheck = 1; }
  void SetExpanded(bool expanded);
  bool IsExpanded() const { return m_bExpanded != 0; }
  int GetHeaderHeight() const { return m_iHeaderHeight; }
  // A COLORREF keeps red in its low byte where GDI+ ARGB keeps blue: pure red is 0x000000FF here
  // but 0xFFFF0000 there.
  void SetBackgroundColor(COLORREF color);
  void SetLayoutManager(mvcClientTaskpaneLayoutManager* pManager);
  int FitToChildren();

 protected:
  // Virtual, so in a MessageDialog this version runs only when the override there calls it.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnSize(UINT nType, int cx, int cy);
  void OnMove(int x, int y);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnPaint();
  LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);

  mvcClientTaskpaneLayoutManager* m_pLayoutManager;
  std::unique_ptr<mvcBaseButton> m_pCheckBox;
  std::unique_ptr<Gdiplus::Bitmap> m_pImgRight;
  std::unique_ptr<Gdiplus::Bitmap> m_pImgLeft;
  std::unique_ptr<Gdiplus::Bitmap> m_pImgMiddle;
  std::unique_ptr<Gdiplus::Bitmap> m_pImgCollapse;
  std::unique_ptr<Gdiplus::Bitmap> m_pImgExpand;
  std::unique_ptr<Gdiplus::Bitmap> m_pImgBottomRight;
  std::unique_ptr<Gdiplus::Bitmap> m_pImgBottomLeft;
  DWORD m_argbBack;
  int m_iTitleLineAlign;
  int m_iTitleAlign;
  int m_bExpanded;
  int m_bHasCheckBox;
  int m_iCheckBoxId;
  RECT m_rcExpanded;
  // Destroying the vector does not delete the windows it points to.
  std::vector<CWnd*> m_children;
  int m_iTitleX;
  int m_iHeaderHeight;
  // Windows goes on using a brush returned for a colour message after the handler ends, so it has
  // to live in a member, not in a local.
  CBrush m_brushBack;
  BYTE m_bExpandNeedsCheck;

 private:
  void iLoadImages();
  void iRecreateBrush();
  RECT iRectInParent() const;
  void iRepaintChildren();
  void iPaintTo(HDC hdc);

  DECLARE_MESSAGE_MAP()
};
