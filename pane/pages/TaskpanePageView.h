// The window of a task pane body page: a scrolled form whose boxes a layout manager stacks, painted in the
// page's background colour, that keeps Enter and Escape inside its boxes and lets its events go when the
// window is destroyed.
#pragma once

#include <memory>

#include "base/CString.h"
#include "ui/draw/CBrush.h"
#include "ui/mfc/CScrollView.h"
#include "ui/mfc/MessageMap.h"

class mvcClientTaskpaneLayoutManager;

namespace Weldment {

class TaskpanePageView : public CFormView {
  DECLARE_DYNAMIC(TaskpanePageView)

 public:
  explicit TaskpanePageView(UINT templateId);
  ~TaskpanePageView() override;

 protected:
  // What the page paints behind its boxes.
  virtual COLORREF PageBackColour() const = 0;
  // Called first while the window is destroyed: the page lets go of its boxes' events and its hooks.
  virtual void OnPageDestroy() = 0;

  void OnDestroy();
  void OnSize(UINT nType, int cx, int cy);
  void OnPaint();
  LRESULT OnPrintMessage(WPARAM wParam, LPARAM lParam);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  std::shared_ptr<mvcClientTaskpaneLayoutManager> m_layout;
  CBrush m_backgroundBrush;

 private:
  // A size change that the scroll sizes cause is not handled again.
  bool m_bSizing = false;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
