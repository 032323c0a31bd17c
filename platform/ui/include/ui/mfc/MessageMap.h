// Message maps: per class a static table of entries (message, notification code, id range, handler) with
// a link to the base class's table. BEGIN_MESSAGE_MAP opens a function in which ThisClass names the class,
// so each entry's handler is a small captureless lambda that unpacks wParam/lParam and calls the member
// with the signature the class library gives it. Handlers are written `&CMyDialog::OnOK`.
#pragma once

#include "base/WinTypes.h"
#include "ui/WinUserTypes.h"
#include "ui/mfc/AfxDefs.h"

// Builds the tables that connect a message to a member function. A class declares its two
// accessors in its body and defines them between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP, with the
// ON_ macros between adding one table row each. A dispatcher fills an AFX_MSG_CALL, finds a row
// through FindMessageEntry or FindCommandEntry, which follow the base links, and calls the row's
// thunk with the target object. The thunk's BOOL says whether the message was taken, while the
// message's answer travels separately in `result` or, for notifications, through AFX_NOTIFY.
class CCmdTarget;
class CWnd;

// What a handler is called with; the lambda fills `result` when the message answers something.
struct AFX_MSG_CALL {
  // None of these fields has an initializer, and thunks for void handlers mostly leave `result`
  // alone, so the caller must set it before the call.
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // The range, _EX and notification thunks pass this id to the handler, which is how one handler
  // can serve several controls.
  UINT nID;
  // Besides the notification code, this carries the control type for the WM_CTLCOLOR entries,
  // which read it here and not from wParam or lParam.
  UINT nCode;
  // The WM_NOTIFY thunks cast this to AFX_NOTIFY* without a check, so for those entries it must
  // point to a live AFX_NOTIFY.
  void* pExtra;  // NMHDR* / result pointer for notifications
  LRESULT result;
};

// Returns FALSE when an _EX handler passes the message on.
typedef BOOL (*AFX_MSG_THUNK)(CCmdTarget* target, AFX_MSG_CALL& call);

// The macros fill this aggregate by position, so a change in the order or number of fields must be
// matched in AFX_MSG_ENTRY_, ON_REGISTERED_MESSAGE and END_MESSAGE_MAP.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  // Holds only the low 16 bits. A negative code such as NM_CLICK (-2) is stored as 0xFFFE, so a
  // lookup has to compare it with a code cut down in the same way.
  UINT nCode;
  UINT nID;
  // The range is inclusive; entries for a single id store the same value in nID and nLastID.
  UINT nLastID;
  // Null for every other kind of entry. The address is kept because the number is assigned at run
  // time and may not be known yet when the table is built.
  const UINT* pnRegisteredMessage;  // ON_REGISTERED_MESSAGE: the variable that holds the number
  AFX_MSG_THUNK pfn;                // null ends a table
};

struct AFX_MSGMAP {
  // A function and not a pointer to the base table, so the base's function-local statics are built
  // when first asked for and no initialization order between source files matters.
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// WM_NOTIFY as passed to OnCmdMsg.
struct AFX_NOTIFY {
  // Where the handler writes the answer to the notification; the ON_NOTIFY thunks do not set
  // AFX_MSG_CALL::result.
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

namespace mrv::mfc {
// The first entry of the map chain for a window message (nMessage; 0 code and id ranges ignored).
PLATFORM_API const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message);
// The first entry for a command or notification: message, code and an id inside the entry's range.
PLATFORM_API const AFX_MSGMAP_ENTRY* FindCommandEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);
}  // namespace mrv::mfc

// The `override` requires a base with a virtual GetMessageMap, such as CWnd or CWinThread. The
// macro ends in `private:`, so members declared after it are private unless a new access label
// follows.
#define DECLARE_MESSAGE_MAP()                        \
 protected:                                          \
  static const AFX_MSGMAP* GetThisMessageMap();      \
  const AFX_MSGMAP* GetMessageMap() const override;  \
                                                     \
 private:

// The virtual GetMessageMap gives the map of the object's real class, while the static
// GetThisMessageMap names one class's own map for the base link. The entries expand inside a
// member function, so their lambdas may call protected and private handlers. The table is left
// open here and must be closed by END_MESSAGE_MAP.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }    \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                    \
    typedef theClass ThisClass;                                                        \
    typedef baseClass TheBaseClass;                                                    \
    [[maybe_unused]] auto self = [](CCmdTarget* t) { return static_cast<ThisClass*>(t); }; \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The closing row has a null pfn, which is what stops a search, so even a map without entries has
// one valid row. Both statics live until the program ends, so the returned pointer may be kept.
#define END_MESSAGE_MAP()                                                                    \
  { 0, 0, 0, 0, nullptr, nullptr }                                                           \
  };                                                                                         \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                        \
  }

// An entry whose handler body sees `t` (ThisClass*) and `c` (AFX_MSG_CALL&) and returns BOOL.
#define AFX_MSG_ENTRY_(msg, code, id, lastId, body) \
  {(UINT)(msg), (UINT)(WORD)(code), (UINT)(WORD)(id), (UINT)(WORD)(lastId), nullptr, [](CCmdTarget* t_, AFX_MSG_CALL& c) -> BOOL { \
     [[maybe_unused]] ThisClass* t = static_cast<ThisClass*>(t_); (void)c; body }},

// --- Window messages ---
#define ON_MESSAGE(message, memberFxn) \
  AFX_MSG_ENTRY_(message, 0, 0, 0, c.result = (t->*(memberFxn))(c.wParam, c.lParam); return TRUE;)
// Here 0xC000, the start of the range for registered messages, only marks the row; the real number
// is read through the stored address. The variable must therefore be a UINT that outlives the
// table, not a local or a temporary.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                           \
  {0xC000, 0, 0, 0, &(nMessageVariable), [](CCmdTarget* t_, AFX_MSG_CALL& c) -> BOOL {               \
     c.result = (static_cast<ThisClass*>(t_)->*(memberFxn))(c.wParam, c.lParam); return TRUE; }},
// The handler's return value is dropped, so it may be void: a posted message has no sender waiting
// for an answer.
#define ON_THREAD_MESSAGE(message, memberFxn) \
  AFX_MSG_ENTRY_(message, 0, 0, 0, (t->*(memberFxn))(c.wParam, c.lParam); c.result = 0; return TRUE;)

// By the Windows convention a handler result of -1 stops the creation of the window and 0 lets it
// go on. As in all ON_WM_ entries, the handler is looked up by name in ThisClass, so a non-virtual
// handler declared there hides the one inherited from CWnd.
#define ON_WM_CREATE() \
  AFX_MSG_ENTRY_(WM_CREATE, 0, 0, 0, c.result = t->OnCreate(reinterpret_cast<LPCREATESTRUCTW>(c.lParam)); return TRUE;)
#define ON_WM_DESTROY() AFX_MSG_ENTRY_(WM_DESTROY, 0, 0, 0, t->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY_(WM_NCDESTROY, 0, 0, 0, t->OnNcDestroy(); return TRUE;)
#define ON_WM_CLOSE() AFX_MSG_ENTRY_(WM_CLOSE, 0, 0, 0, t->OnClose(); return TRUE;)
#define ON_WM_SIZE() \
  AFX_MSG_ENTRY_(WM_SIZE, 0, 0, 0, t->OnSize((UINT)c.wParam, (short)LOWORD(c.lParam), (short)HIWORD(c.lParam)); return TRUE;)
// The casts to short keep the sign, since a window may lie left of or above its origin: a low word
// of 0xFFF6 gives x = -10, not 65526.
#define ON_WM_MOVE() \
  AFX_MSG_ENTRY_(WM_MOVE, 0, 0, 0, t->OnMove((short)LOWORD(c.lParam), (short)HIWORD(c.lParam)); return TRUE;)
// lParam points to the sender's drag rectangle, which the handler may change in place; the TRUE
// result reports the message as processed.
#define ON_WM_SIZING() \
  AFX_MSG_ENTRY_(WM_SIZING, 0, 0, 0, t->OnSizing((UINT)c.wParam, reinterpret_cast<LPRECT>(c.lParam)); c.result = TRUE; return TRUE;)
#define ON_WM_GETMINMAXINFO() \
  AFX_MSG_ENTRY_(WM_GETMINMAXINFO, 0, 0, 0, t->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c.lParam)); return TRUE;)
#define ON_WM_SHOWWINDOW() \
  AFX_MSG_ENTRY_(WM_SHOWWINDOW, 0, 0, 0, t->OnShowWindow((BOOL)c.wParam, (UINT)c.lParam); return TRUE;)
#define ON_WM_PAINT() AFX_MSG_ENTRY_(WM_PAINT, 0, 0, 0, t->OnPaint(); return TRUE;)
// The result tells the sender whether the background has been erased; FALSE leaves that to the
// painting code.
#define ON_WM_ERASEBKGND() \
  AFX_MSG_ENTRY_(WM_ERASEBKGND, 0, 0, 0, c.result = t->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam))); return TRUE;)
#define ON_WM_TIMER() AFX_MSG_ENTRY_(WM_TIMER, 0, 0, 0, t->OnTimer((UINT_PTR)c.wParam); return TRUE;)
// wParam names the window losing the focus. The CWnd from FromHandle may be a temporary one that
// is freed at the thread's next idle time, so a handler must not store the pointer.
#define ON_WM_SETFOCUS() \
  AFX_MSG_ENTRY_(WM_SETFOCUS, 0, 0, 0, t->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))); return TRUE;)
#define ON_WM_KILLFOCUS() \
  AFX_MSG_ENTRY_(WM_KILLFOCUS, 0, 0, 0, t->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))); return TRUE;)
#define ON_WM_ENABLE() AFX_MSG_ENTRY_(WM_ENABLE, 0, 0, 0, t->OnEnable((BOOL)c.wParam); return TRUE;)
// The low word of lParam is the repeat count and the high word the key flags: 0x014D0001 gives
// nRepCnt 1 and nFlags 0x014D.
#define ON_WM_KEYDOWN() \
  AFX_MSG_ENTRY_(WM_KEYDOWN, 0, 0, 0, t->OnKeyDown((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)); return TRUE;)
#define ON_WM_KEYUP() \
  AFX_MSG_ENTRY_(WM_KEYUP, 0, 0, 0, t->OnKeyUp((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)); return TRUE;)
#define ON_WM_CHAR() \
  AFX_MSG_ENTRY_(WM_CHAR, 0, 0, 0, t->OnChar((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)); return TRUE;)
#define ON_WM_SYSKEYDOWN() \
  AFX_MSG_ENTRY_(WM_SYSKEYDOWN, 0, 0, 0, t->OnSysKeyDown((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)); return TRUE;)
// The whole wParam is passed on. Windows uses its low four bits internally, so a handler masks nID
// with 0xFFF0 before comparing: 0xF012 becomes 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND() \
  AFX_MSG_ENTRY_(WM_SYSCOMMAND, 0, 0, 0, t->OnSysCommand((UINT)c.wParam, c.lParam); return TRUE;)
// Shared by the button and move messages, whose parameters are packed alike. The signed
// coordinates matter while the mouse is captured, when the point can lie left of or above the
// client area.
#define AFX_MOUSE_ENTRY_(msg, fn) \
  AFX_MSG_ENTRY_(msg, 0, 0, 0, t->fn((UINT)c.wParam, CPoint((short)LOWORD(c.lParam), (short)HIWORD(c.lParam))); return TRUE;)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY_(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY_(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY_(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY_(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY_(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY_(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY_(WM_RBUTTONDBLCLK, OnRButtonDblClk)
// The key flags are the low word of wParam and the signed turn is the high word: 0xFF880008 gives
// nFlags 8 (MK_CONTROL) and zDelta -120, one notch toward the user. Unlike the button messages,
// the point is in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                                     \
  AFX_MSG_ENTRY_(WM_MOUSEWHEEL, 0, 0, 0,                                                                       \
                 c.result = t->OnMouseWheel(LOWORD(c.wParam), (short)HIWORD(c.wParam),                         \
                                            CPoint((short)LOWORD(c.lParam), (short)HIWORD(c.lParam))); return TRUE;)
#define ON_WM_MOUSELEAVE() AFX_MSG_ENTRY_(WM_MOUSELEAVE, 0, 0, 0, t->OnMouseLeave(); return TRUE;)
// The point is in screen coordinates. A menu asked for from the keyboard arrives as lParam -1,
// which the signed casts turn into the point (-1, -1), so handlers must test for it before using
// the position.
#define ON_WM_CONTEXTMENU()                                                                     \
  AFX_MSG_ENTRY_(WM_CONTEXTMENU, 0, 0, 0,                                                       \
                 t->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)),           \
                                  CPoint((short)LOWORD(c.lParam), (short)HIWORD(c.lParam))); return TRUE;)
// lParam holds the hit-test code in its low word and the mouse message in its high word. A TRUE
// result ends the cursor processing.
#define ON_WM_SETCURSOR()                                                                                \
  AFX_MSG_ENTRY_(WM_SETCURSOR, 0, 0, 0,                                                                  \
                 c.result = t->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), LOWORD(c.lParam), \
                                           HIWORD(c.lParam)); return TRUE;)
// The window gaining the capture is in lParam, not in wParam as with the focus messages.
#define ON_WM_CAPTURECHANGED() \
  AFX_MSG_ENTRY_(WM_CAPTURECHANGED, 0, 0, 0, t->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam))); return TRUE;)
#define ON_WM_CANCELMODE() AFX_MSG_ENTRY_(WM_CANCELMODE, 0, 0, 0, t->OnCancelMode(); return TRUE;)
#define ON_WM_NCHITTEST() \
  AFX_MSG_ENTRY_(WM_NCHITTEST, 0, 0, 0, c.result = t->OnNcHitTest(CPoint((short)LOWORD(c.lParam), (short)HIWORD(c.lParam))); return TRUE;)
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY_(WM_GETDLGCODE, 0, 0, 0, c.result = t->OnGetDlgCode(); return TRUE;)
// The position is only 16 bits wide, so a thumb beyond 65535 cannot be read from nPos. lParam is
// null when the window's own bar scrolled. The reinterpret_cast compiles with CScrollBar only
// forward-declared and does not check the object's class.
#define AFX_SCROLL_ENTRY_(msg, fn)                                                                     \
  AFX_MSG_ENTRY_(msg, 0, 0, 0,                                                                         \
                 t->fn(LOWORD(c.wParam), HIWORD(c.wParam), reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)))); return TRUE;)
#define ON_WM_VSCROLL() AFX_SCROLL_ENTRY_(WM_VSCROLL, OnVScroll)
#define ON_WM_HSCROLL() AFX_SCROLL_ENTRY_(WM_HSCROLL, OnHScroll)
// lParam points to the sender's structure, so what the handler changes in it takes effect on the
// pending move or resize.
#define ON_WM_WINDOWPOSCHANGING() \
  AFX_MSG_ENTRY_(WM_WINDOWPOSCHANGING, 0, 0, 0, t->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c.lParam)); return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() \
  AFX_MSG_ENTRY_(WM_WINDOWPOSCHANGED, 0, 0, 0, t->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c.lParam)); return TRUE;)
// One entry stands for all the WM_CTLCOLOR* messages: the dispatcher must put the control type in
// nCode. The returned brush handle becomes the message's result.
#define ON_WM_CTLCOLOR()                                                                                   \
  AFX_MSG_ENTRY_(WM_CTLCOLOR, 0, 0, 0,                                                                     \
                 c.result = reinterpret_cast<LRESULT>(t->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)),     \
                                 CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), c.nCode)); return TRUE;)
#define ON_WM_DRAWITEM()                                                                              \
  AFX_MSG_ENTRY_(WM_DRAWITEM, 0, 0, 0,                                                                \
                 t->OnDrawItem((int)c.wParam, reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)); c.result = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM()                                                                           \
  AFX_MSG_ENTRY_(WM_MEASUREITEM, 0, 0, 0,                                                             \
                 t->OnMeasureItem((int)c.wParam, reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)); c.result = TRUE; return TRUE;)

// --- Commands and control notifications (WM_COMMAND) ---
#define ON_COMMAND(id, memberFxn) AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, id, id, (t->*(memberFxn))(); return TRUE;)
// The handler's own BOOL is returned, so FALSE passes the command on, whereas ON_COMMAND always
// reports it as taken.
#define ON_COMMAND_EX(id, memberFxn) AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, id, id, return (t->*(memberFxn))(c.nID);)
// Covers id to idLast, both included. With 100 and 103 one handler serves four ids and tells them
// apart by the nID it receives.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, id, idLast, (t->*(memberFxn))(c.nID); return TRUE;)
// The handler gets no arguments, so one shared by several controls needs ON_CONTROL_RANGE, which
// passes the id.
#define ON_CONTROL(code, id, memberFxn) AFX_MSG_ENTRY_(WM_COMMAND, code, id, id, (t->*(memberFxn))(); return TRUE;)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
  AFX_MSG_ENTRY_(WM_COMMAND, code, id, idLast, (t->*(memberFxn))(c.nID); return TRUE;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
// List box and combo box codes overlap (LBN_SELCHANGE and CBN_SELCHANGE are both 1), so it is the
// control id that keeps such entries apart.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)

// --- Notifications (WM_NOTIFY) ---
#define ON_NOTIFY(code, id, memberFxn)                                                                \
  AFX_MSG_ENTRY_(WM_NOTIFY, code, id, id,                                                             \
                 (t->*(memberFxn))(static_cast<AFX_NOTIFY*>(c.pExtra)->pNMHDR,                        \
                                   static_cast<AFX_NOTIFY*>(c.pExtra)->pResult); return TRUE;)
// Unlike ON_NOTIFY, this passes the control id as the handler's first argument, so the two need
// different signatures.
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                  \
  AFX_MSG_ENTRY_(WM_NOTIFY, code, id, idLast,                                                         \
                 (t->*(memberFxn))(c.nID, static_cast<AFX_NOTIFY*>(c.pExtra)->pNMHDR,                 \
                                   static_cast<AFX_NOTIFY*>(c.pExtra)->pResult); return TRUE;)
// The return value decides only whether the notification counts as taken; the answer for the
// control still goes through pResult.
#define ON_NOTIFY_EX(code, id, memberFxn)                                                             \
  AFX_MSG_ENTRY_(WM_NOTIFY, code, id, id,                                                             \
                 return (t->*(memberFxn))(c.nID, static_cast<AFX_NOTIFY*>(c.pExtra)->pNMHDR,          \
                                          static_cast<AFX_NOTIFY*>(c.pExtra)->pResult);)

// --- Reflected to the control that sent them ---
#define ON_CONTROL_REFLECT(code, memberFxn) \
  AFX_MSG_ENTRY_(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, (t->*(memberFxn))(); return TRUE;)
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
  AFX_MSG_ENTRY_(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, return (t->*(memberFxn))();)
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                            \
  AFX_MSG_ENTRY_(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0,                                             \
                 (t->*(memberFxn))(static_cast<AFX_NOTIFY*>(c.pExtra)->pNMHDR,                        \
                                   static_cast<AFX_NOTIFY*>(c.pExtra)->pResult); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                         \
  AFX_MSG_ENTRY_(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0,                                             \
                 return (t->*(memberFxn))(static_cast<AFX_NOTIFY*>(c.pExtra)->pNMHDR,                 \
                                          static_cast<AFX_NOTIFY*>(c.pExtra)->pResult);)
// A null brush returns FALSE, which lets the parent choose the color. CtlColor, like the DrawItem,
// MeasureItem, HScroll and VScroll used below, is not declared by CWnd, so the control's class or
// a base in between must supply it.
#define ON_WM_CTLCOLOR_REFLECT()                                                                      \
  AFX_MSG_ENTRY_(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,                                              \
                 c.result = reinterpret_cast<LRESULT>(t->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)), c.nCode)); \
                 return c.result != 0;)
// The control id in wParam is not passed, since the control is drawing itself.
#define ON_WM_DRAWITEM_REFLECT()                                                                      \
  AFX_MSG_ENTRY_(WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0,                                              \
                 t->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)); c.result = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM_REFLECT()                                                                   \
  AFX_MSG_ENTRY_(WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0,                                           \
                 t->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)); c.result = TRUE; return TRUE;)
// No scroll bar pointer is passed, unlike in ON_WM_HSCROLL, because the object handling the
// message is the control that scrolled.
#define ON_WM_HSCROLL_REFLECT() \
  AFX_MSG_ENTRY_(WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0, t->HScroll(LOWORD(c.wParam), HIWORD(c.wParam)); return TRUE;)
#define ON_WM_VSCROLL_REFLECT() \
  AFX_MSG_ENTRY_(WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0, t->VScroll(LOWORD(c.wParam), HIWORD(c.wParam)); return TRUE;)
