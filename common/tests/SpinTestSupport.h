// Shared pieces of the spin control tests: a guard that refuses every check, and a parent window (class
// layer, as the pages are) holding an edit and the spin under test.
#pragma once

#include "EnvironmentIsNotSafe.h"
#include "TestWindows.h"
#include "mvcGuard.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/ctl/CEdit.h"

class RefusingGuard : public mvcGuardUiInterface {
 public:
  void Check() override { throw EnvironmentIsNotSafe(); }
  void OnEnvironmentNotSafe() override { ++refusals; }
  void OnTemplateNotSafe() override {}
  int refusals = 0;
};

// The parent and the edit are made here; the test makes the spin with CreateSpin once the edit is ready.
template <class Spin>
struct SpinParentSetup {
  SpinParentSetup(const char16_t* parentClass, WNDPROC parentProc) {
    mrv::ui::TestInput::Reset();
    parent = CreateTestWindow(parentClass, parentProc, 300, 200);
    // A class-layer parent, so that the spin's notification is reflected to it.
    parentWnd.SubclassWindow(parent);
    edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 100, 32), CWnd::FromHandle(parent), 5);
  }
  ~SpinParentSetup() {
    mvcClearGuard();
    spin.DestroyWindow();
    edit.DestroyWindow();
    parentWnd.UnsubclassWindow();
    ::DestroyWindow(parent);
  }
  SpinParentSetup(const SpinParentSetup&) = delete;
  SpinParentSetup& operator=(const SpinParentSetup&) = delete;

  void CreateSpin() { spin.Create(WS_CHILD | WS_VISIBLE, CRect(100, 10, 118, 32), CWnd::FromHandle(parent), 6); }
  void ClickUp() { mrv::ui::TestInput::Click(spin.m_hWnd, POINT{9, 3}); }
  void ClickDown() { mrv::ui::TestInput::Click(spin.m_hWnd, POINT{9, 19}); }

  HWND parent = nullptr;
  CWnd parentWnd;
  CEdit edit;
  Spin spin;
};
