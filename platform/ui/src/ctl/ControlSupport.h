// Helpers every control procedure uses: its state behind the window's extra bytes, notifications to the
// parent, and text comparison with the system's case fold.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ui/ctl/CommCtrl.h"

namespace mrv::ui::ctl {

// The state lives in a shared pointer held by the window; a procedure keeps its own copy for the length of
// the call, so a parent that destroys the control inside a notification leaves nothing dangling.
template <class T>
std::shared_ptr<T> StateOf(HWND hwnd) {
  auto* holder = reinterpret_cast<std::shared_ptr<T>*>(::GetWindowLongPtrW(hwnd, 0));
  return holder ? *holder : nullptr;
}

template <class T>
void AttachState(HWND hwnd, std::shared_ptr<T> state) {
  ::SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(new std::shared_ptr<T>(std::move(state))));
}

template <class T>
void DetachState(HWND hwnd) {
  auto* holder = reinterpret_cast<std::shared_ptr<T>*>(::GetWindowLongPtrW(hwnd, 0));
  ::SetWindowLongPtrW(hwnd, 0, 0);
  delete holder;
}

// For a control whose state starts out default: made on WM_NCCREATE, dropped on WM_NCDESTROY. Null on
// those two messages and whenever there is no state; the procedure then passes the message on to
// DefWindowProcW.
template <class T>
std::shared_ptr<T> StateForMessage(HWND hwnd, UINT msg) {
  if (msg == WM_NCCREATE) {
    AttachState(hwnd, std::make_shared<T>());
    return nullptr;
  }
  if (msg == WM_NCDESTROY) {
    DetachState<T>(hwnd);
    return nullptr;
  }
  return StateOf<T>(hwnd);
}

DWORD StyleOf(HWND hwnd);
// WM_COMMAND (id, code) with the control as lParam, to the parent.
void NotifyParent(HWND hwnd, UINT code);
// WM_NOTIFY to the parent after filling hwndFrom and idFrom; answers the parent's result.
LRESULT SendNotify(HWND hwnd, NMHDR* header, UINT code);

bool FoldEqual(std::u16string_view a, std::u16string_view b);
bool FoldPrefix(std::u16string_view text, std::u16string_view prefix);
int FoldCompare(std::u16string_view a, std::u16string_view b);

// Copies text into a caller's buffer of `max` units, cut and terminated; answers the units copied.
int CopyText(std::u16string_view text, LPWSTR buffer, int max);
std::u16string TextOf(LPCWSTR text);
bool ShiftDown();
bool ControlDown();

// A Windows control repaints itself when what it shows changes. Each control class names the messages that
// can change it (`changesLook`); after handling one, the control is invalidated, unless it is hidden (showing
// repaints it whole) or the message came while it paints itself (an owner's custom draw reading or setting
// an item would otherwise paint forever). Input, focus, enabling and new text change every control.
bool ChangesEveryControl(HWND hwnd, UINT msg);
LRESULT CallRepainting(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, WNDPROC proc, bool changesLook);
// The list box messages that change what a list shows: a list box's and a combo box's drop-down list alike.
bool ListMessageChangesLook(HWND hwnd, UINT msg, WPARAM wParam);

template <WNDPROC Proc, bool (*ChangesLook)(HWND, UINT, WPARAM)>
LRESULT CALLBACK RepaintingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallRepainting(hwnd, msg, wParam, lParam, Proc,
                        ChangesEveryControl(hwnd, msg) || ChangesLook(hwnd, msg, wParam));
}

}  // namespace mrv::ui::ctl
