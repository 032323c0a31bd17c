// Stacks the section boxes of one task-pane page vertically and keeps them as wide as the page.
#pragma once

#include <vector>

#include "base/Geometry.h"
#include "base/WinTypes.h"

class CWnd;

class mvcClientTaskpaneLayoutManager {
 public:
  explicit mvcClientTaskpaneLayoutManager(CWnd* pOwner);
  ~mvcClientTaskpaneLayoutManager();

  void Register(CWnd* pWnd);
  int SetWidth(int width);
  // Re-stacks the visible windows with 9-pixel gaps; returns the sum of their heights.
  int Arrange();
  int GetTotalHeight() const;

 private:
  // The window's rectangle in the owner's client coordinates.
  RECT iRectInOwner(CWnd* pWnd) const;

  CWnd* m_pOwner;
  std::vector<CWnd*> m_windows;
};
