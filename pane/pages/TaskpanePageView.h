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

// Subscribes (`on`) or lets go a page's handler on a box's event, so that one list of a page's handlers
// serves its creation and its destruction.
template <class Event, class Handler>
void LinkEvent(Event& event, Handler handler, bool on) {
  if (on)
    event += handler;
  else
    event -= handler;
}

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
  // Whether every box already spans `width` from the left edge.
  bool iBoxesHaveWidth(int width) const;

  // A size change that the scroll sizes cause is not handled again.
  bool m_bSizing = false;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
