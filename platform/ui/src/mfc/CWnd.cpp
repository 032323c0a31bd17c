// CWnd: the handle map, attaching and subclassing, creation through a CBT hook, message dispatch through
// the message maps with reflection, and the thin members over the window core.
#include "ui/mfc/CWnd.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "base/Threads.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Paint.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/CWaitCursor.h"
#include "ui/mfc/CWinApp.h"
#include "ui/mfc/MessageBoxes.h"

// Ties CWnd objects to window handles and turns window messages into handler calls. A locked
// process-wide map holds the permanent objects and the procedures they replaced, while each thread
// keeps its own temporary objects for other handles. CreateEx leaves the object in a thread-local
// slot, from which the hook subclasses the new window before its first message. AfxWndProc then
// finds the object, records the message for Default and calls WindowProc, which tries the message
// maps and reflection before the previous procedure. WM_NCDESTROY undoes the tie and ends in
// PostNcDestroy.
IMPLEMENT_RUNTIMECLASS_(CWnd, CObjectRoot, nullptr)

namespace {

// The lock guards both maps and isn't recursive, so code holding it must not call SuperOf,
// FromHandlePermanent, Attach or Detach, which take it themselves.
struct HandleMap {
  std::mutex lock;
  std::unordered_map<HWND, CWnd*> permanent;
  // The procedure a window had before AfxWndProc took over, kept by handle so that a window whose object
  // was detached still reaches it.
  std::unordered_map<HWND, WNDPROC> super;
};

// Never destroyed, because static CWnd objects such as wndBottom look themselves up here in their
// destructors at program exit.
HandleMap& Map() {
  static HandleMap* map = new HandleMap();
  return *map;
}

// Owns the temporary objects of this thread. They last until DeleteTempMap, which CWinThread calls
// when idle and at thread end, or until Attach gives the handle a permanent object.
thread_local std::unordered_map<HWND, std::unique_ptr<CWnd>> t_tempMap;
thread_local MSG t_currentMsg{};
// The object waiting for its window during CreateEx; null when the hook has nothing to attach.
thread_local CWnd* t_pWndInit = nullptr;
thread_local HHOOK t_createHook = nullptr;

WNDPROC SuperOf(HWND hWnd) {
  HandleMap& m = Map();
  std::lock_guard<std::mutex> guard(m.lock);
  auto it = m.super.find(hWnd);
  return it == m.super.end() ? nullptr : it->second;
}

// Runs for windows created on this thread while the hook is set. At HCBT_CREATEWND wParam is the
// new window's handle. The slot is emptied before subclassing, so a further window created
// meanwhile isn't attached to the same object.
LRESULT CreateHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && t_pWndInit) {
    CWnd* pWnd = t_pWndInit;
    t_pWndInit = nullptr;
    pWnd->SubclassWindow(reinterpret_cast<HWND>(wParam));
  }
  return CallNextHookEx(t_createHook, code, wParam, lParam);
}

}  // namespace

// ---- handle map ----

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // A permanent object going away with its window still alive takes the window with it (its own
  // handlers are gone already, so the window continues on its previous procedure).
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    // Unsubclassing comes first, so the messages of DestroyWindow no longer reach the
    // half-destroyed object and PostNcDestroy isn't called for it. An object bound by Attach alone
    // destroys its window too; call Detach beforehand to keep the window.
    HWND hWnd = UnsubclassWindow();
    if (hWnd && ::IsWindow(hWnd)) ::DestroyWindow(hWnd);
  }
}

HWND CWnd::SafeHandleOf(const CWnd* pWnd) { return pWnd ? pWnd->m_hWnd : nullptr; }

// Finds only attached objects and never creates one, so null also means a window that has no
// object of its own.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (!hWnd) return nullptr;
  HandleMap& m = Map();
  std::lock_guard<std::mutex> guard(m.lock);
  auto it = m.permanent.find(hWnd);
  return it == m.permanent.end() ? nullptr : it->second;
}

// For a non-null handle this always answers an object, without checking that the window exists. A
// temporary one belongs to the calling thread's map, so the pointer must not be deleted or kept
// beyond the current message.
CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (CWnd* pWnd = FromHandlePermanent(hWnd)) return pWnd;
  auto& temp = t_tempMap[hWnd];
  if (!temp) {
    temp = std::make_unique<CWnd>();
    temp->m_hWnd = hWnd;
  }
  return temp.get();
}

// Every temporary pointer this thread got from FromHandle is invalid afterwards.
void CWnd::DeleteTempMap() {
  // Clear the handles first so the destructors see temporaries, not permanent windows.
  for (auto& [h, p] : t_tempMap) p->m_hWnd = nullptr;
  t_tempMap.clear();
}

// Fails for a null handle, for an object that already has a window and for a handle that already
// has a permanent object. It leaves the window procedure alone; SubclassWindow adds that step.
BOOL CWnd::Attach(HWND hWndNew) {
  if (!hWndNew || m_hWnd) return FALSE;
  HandleMap& m = Map();
  {
    std::lock_guard<std::mutex> guard(m.lock);
    // Checked and entered under one lock, so two threads can't both claim the handle.
    if (m.permanent.count(hWndNew)) return FALSE;
    m.permanent[hWndNew] = this;
  }
  m_hWnd = hWndNew;
  // The temporary object this thread had for the handle is freed here, so pointers to it end with
  // the attach.
  auto it = t_tempMap.find(hWndNew);
  if (it != t_tempMap.end()) {
    it->second->m_hWnd = nullptr;
    t_tempMap.erase(it);
  }
  return TRUE;
}

// Leaves the window alive and its procedure in place. A subclassed window then still arrives in
// AfxWndProc, which finds no object and uses the procedure kept in the super map.
HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd) {
    HandleMap& m = Map();
    std::lock_guard<std::mutex> guard(m.lock);
    auto it = m.permanent.find(hWnd);
    // A temporary object may carry the same handle, and detaching it must not remove another
    // object's entry.
    if (it != m.permanent.end() && it->second == this) m.permanent.erase(it);
  }
  m_hWnd = nullptr;
  return hWnd;
}

// PreSubclassWindow runs with m_hWnd already set, but before the procedure is replaced, so
// messages it sends to the window still go to the old one.
BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  auto old = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  // A window whose former object was detached still has AfxWndProc. Storing that as the previous
  // procedure would make DefWindowProc call back into AfxWndProc without end, so the one
  // remembered in the super map is taken instead.
  if (old != &AfxWndProc) {
    m_pfnSuper = old;
    HandleMap& m = Map();
    std::lock_guard<std::mutex> guard(m.lock);
    m.super[hWnd] = old;
  } else {
    m_pfnSuper = SuperOf(hWnd);
  }
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND hWndControl = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
  return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

// Puts the previous procedure back, forgets it in both places and detaches. The handle is returned
// because m_hWnd is null afterwards; the window itself lives on.
HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  if (m_pfnSuper && ::IsWindow(m_hWnd)) {
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    HandleMap& m = Map();
    std::lock_guard<std::mutex> guard(m.lock);
    m.super.erase(m_hWnd);
  }
  m_pfnSuper = nullptr;
  return Detach();
}

// ---- creation ----

LPCWSTR AfxRegisteredWndClass() {
  // Threads may create their first windows at the same time; the class is registered once and the
  // others wait for it.
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    // The class needs no procedure of its own, as SubclassWindow puts AfxWndProc in front of this
    // one during creation.
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"AfxWnd";
    ::RegisterClassW(&wc);
  });
  return u"AfxWnd";
}

// Overrides may change any creation field, as CreateEx uses the structure after this call;
// returning FALSE cancels the creation. A null class name gets the default class.
BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxRegisteredWndClass();
  return TRUE;
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, LPVOID lpParam) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, lpParam);
}

// Turns the rectangle into a place and a size: {10, 20, 110, 70} becomes 100 by 50 at (10, 20).
// For a child window the menu argument carries the control id, hence the cast of nID.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, SafeHandleOf(pParentWnd), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)),
                  lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd) return FALSE;
  CREATESTRUCTW cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.lpCreateParams = lpParam;
  // A refused creation still ends in PostNcDestroy, so a class that deletes itself there is
  // already gone when the caller gets FALSE.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // The object is attached at HCBT_CREATEWND, before the window's first message.
  CWnd* previousInit = t_pWndInit;
  // Creations nest: a window that creates its children while handling WM_CREATE comes back here
  // inside the outer CreateWindowExW. Each level puts back the slot and hook it found, which also
  // clears the slot when a creation fails before the hook ran.
  HHOOK previousHook = t_createHook;
  t_pWndInit = this;
  t_createHook = ::SetWindowsHookExW(WH_CBT, &CreateHookProc, nullptr, ::GetCurrentThreadId());
  // Only locals and thread-locals are used after this call. If WM_CREATE refuses, the window is
  // destroyed inside it, and PostNcDestroy may have deleted this object.
  HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  ::UnhookWindowsHookEx(t_createHook);
  t_createHook = previousHook;
  t_pWndInit = previousInit;
  return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy() {}

// ---- dispatch ----

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // No object means it was detached while the window kept this procedure, so the message goes on
  // to the remembered one.
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (!pWnd) {
    WNDPROC super = SuperOf(hWnd);
    // The entry goes with the window's last message, since handle values can be used again. The
    // procedure was read above and still gets this message.
    if (message == WM_NCDESTROY) {
      HandleMap& m = Map();
      std::lock_guard<std::mutex> guard(m.lock);
      m.super.erase(hWnd);
    }
    return super ? ::CallWindowProcW(super, hWnd, message, wParam, lParam)
                 : ::DefWindowProcW(hWnd, message, wParam, lParam);
  }
  // Handlers can send further messages that come through here before they return. Restoring the
  // outer message lets a Default call made after such a nested one still pass on the right
  // message. The object isn't touched after WindowProc, as WM_NCDESTROY may have deleted it.
  MSG saved = t_currentMsg;
  t_currentMsg = MSG{hWnd, message, wParam, lParam, 0, {}};
  LRESULT result = pWnd->WindowProc(message, wParam, lParam);
  t_currentMsg = saved;
  return result;
}

const MSG* CWnd::GetCurrentMessage() { return &t_currentMsg; }

// An unhandled message falls through to the previous procedure; a handled one does so only when
// its handler calls Default or the base handler.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Sends on the recorded message with its original parameters, so changes a handler makes to its
// own arguments have no effect here. It is only meaningful while this object is handling a
// message.
LRESULT CWnd::Default() {
  const MSG& msg = t_currentMsg;
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

namespace {

// The control a child notification comes from, when it has one.
HWND ChildOfNotification(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
      return lParam ? reinterpret_cast<NMHDR*>(lParam)->hwndFrom : nullptr;
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      // Menu items also arrive as WM_DRAWITEM, but no control stands behind them.
      return dis && dis->CtlType != ODT_MENU ? dis->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // WM_MEASUREITEM names its control only by the id in wParam, so the window has to be looked
      // up.
      return mis && mis->CtlType != ODT_MENU ? ::GetDlgItem(parent, static_cast<int>(wParam)) : nullptr;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Zero for the window's own scroll bars, so their messages aren't reflected and go to its
      // own map.
      return reinterpret_cast<HWND>(lParam);
    default:
      // The WM_CTLCOLOR messages are consecutive numbers, and each carries the control's handle in
      // lParam.
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return reinterpret_cast<HWND>(lParam);
      return nullptr;
  }
}

BOOL CallEntry(CCmdTarget* target, const AFX_MSGMAP_ENTRY* entry, AFX_MSG_CALL& call) {
  return entry->pfn(target, call);
}

}  // namespace

// Works from the recorded message, so it must be called while the parent is handling the
// notification. Only a permanent child object can take it; otherwise the answer is FALSE.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* pChild = FromHandlePermanent(hWndChild);
  if (!pChild) return FALSE;
  const MSG& msg = t_currentMsg;
  return pChild->OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Offers a parent's notification to the control that caused it. WM_REFLECT_BASE is added to the
// message number, so the control's map keeps its own notifications apart from those its children
// send it.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_COMMAND:
      // The call is qualified with CWnd so that it searches only this object's map and skips
      // OnCmdMsg overrides that route commands elsewhere. The id is 0 because the control handles
      // its own notification.
      return CWnd::OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr);
    case WM_NOTIFY: {
      auto* nmhdr = reinterpret_cast<NMHDR*>(lParam);
      LRESULT ignored = 0;
      // A caller may pass no result pointer; the handler still gets a valid one to write to.
      AFX_NOTIFY notify{pResult ? pResult : &ignored, nmhdr};
      return CWnd::OnCmdMsg(0, MAKELONG(nmhdr->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The shifted number matches none of the special cases in OnWndMsg, so it goes straight to
      // the map lookup.
      return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    default:
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        const AFX_MSGMAP_ENTRY* entry = mrv::mfc::FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR);
        if (!entry) return FALSE;
        // The difference is the control type: WM_CTLCOLOREDIT gives 1 and WM_CTLCOLORSTATIC gives
        // 6.
        AFX_MSG_CALL call{message, wParam, lParam, 0, message - WM_CTLCOLORMSGBOX, nullptr, 0};
        // A reflected colour handler that answers no brush leaves the colouring to the parent.
        if (!CallEntry(this, entry, call)) return FALSE;
        if (pResult) *pResult = call.result;
        return TRUE;
      }
      return FALSE;
  }
}

// Commands and notifications go through their own virtuals; for other messages the child they come
// from is asked first, then this window's map. FALSE leaves *pResult unset and makes WindowProc
// use the previous procedure.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  BOOL handled = FALSE;
  if (message == WM_COMMAND) {
    handled = OnCommand(wParam, lParam);
    result = handled ? 1 : 0;
    if (!handled) return FALSE;
  } else if (message == WM_NOTIFY) {
    auto* nmhdr = reinterpret_cast<NMHDR*>(lParam);
    // A null header is treated as unhandled here, so OnNotify can read it without a check.
    if (!nmhdr || !OnNotify(wParam, lParam, &result)) return FALSE;
    handled = TRUE;
  } else {
    HWND child = ChildOfNotification(m_hWnd, message, wParam, lParam);
    // A child that handles its reflected message ends the search, so the parent's own handler
    // doesn't run. The comparison keeps a window from reflecting a message to itself.
    if (child && child != m_hWnd && ReflectLastMsgFor(child, message, wParam, lParam, &result)) {
      handled = TRUE;
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
      // The separate colour messages share one WM_CTLCOLOR entry, with the control type passed
      // along as the code.
      const AFX_MSGMAP_ENTRY* entry = mrv::mfc::FindMessageEntry(GetMessageMap(), WM_CTLCOLOR);
      if (!entry) return FALSE;
      AFX_MSG_CALL call{message, wParam, lParam, 0, message - WM_CTLCOLORMSGBOX, nullptr, 0};
      handled = CallEntry(this, entry, call);
      result = call.result;
    } else {
      const AFX_MSGMAP_ENTRY* entry = mrv::mfc::FindMessageEntry(GetMessageMap(), message);
      if (!entry) return FALSE;
      AFX_MSG_CALL call{message, wParam, lParam, 0, 0, pResult, 0};
      handled = CallEntry(this, entry, call);
      result = call.result;
    }
  }
  if (handled && pResult) *pResult = result;
  return handled;
}

// Like ReflectLastMsg, but takes the message from its arguments, so it doesn't depend on the
// recorded one.
BOOL CWnd::ReflectLastMsgFor(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  CWnd* pChild = FromHandlePermanent(hWndChild);
  return pChild ? pChild->OnChildNotify(message, wParam, lParam, pResult) : FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (!hWndCtrl) {
    // Menus (0) and accelerators (1) are plain commands.
    nCode = CN_COMMAND;
  } else {
    // The control itself comes first; if its map handles the code, the parent's handler for that
    // id isn't called.
    if (ReflectLastMsgFor(hWndCtrl, WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    // Controls without an id can't be told apart in the parent's map, so their codes stop here
    // unhandled.
    if (nID == 0) return FALSE;
  }
  // The high word stays 0, which OnCmdMsg reads as WM_COMMAND.
  return OnCmdMsg(nID, MAKELONG(nCode, 0), nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* nmhdr = reinterpret_cast<NMHDR*>(lParam);
  HWND hWndCtrl = nmhdr->hwndFrom;
  if (hWndCtrl && ReflectLastMsgFor(hWndCtrl, WM_NOTIFY, 0, lParam, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, nmhdr};
  // Only the low 16 bits of the code fit beside the message: NM_CLICK, which is -2, travels as
  // 0xFFFE, and OnCmdMsg searches the map with that value.
  return OnCmdMsg(static_cast<UINT>(nmhdr->idFrom), MAKELONG(nmhdr->code, WM_NOTIFY), &notify, nullptr);
}

// nCode holds the message in its high word and the notification code in its low word. An id
// without an entry in this class's maps goes on to CCmdTarget.
BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  UINT message = HIWORD(static_cast<DWORD>(nCode));
  UINT code = LOWORD(static_cast<DWORD>(nCode));
  if (message == 0) message = WM_COMMAND;
  const AFX_MSGMAP_ENTRY* entry = mrv::mfc::FindCommandEntry(GetMessageMap(), message, code, LOWORD(nID));
  if (!entry) return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  if (pHandlerInfo) return TRUE;  // only asked whether a handler exists
  AFX_MSG_CALL call{message, 0, 0, nID, code, pExtra, 0};
  return CallEntry(this, entry, call);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// ---- the root message map ----

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// Its base is null, which ends the chain of maps. A derived class that maps WM_NCDESTROY itself
// must call CWnd::OnNcDestroy, or the object stays registered under a dead handle.
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  typedef CWnd ThisClass;
  static const AFX_MSGMAP_ENTRY entries[] = {
      // Detaching at the last message is the framework's, so it is in the root map.
      ON_WM_NCDESTROY()
      {0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

void CWnd::OnNcDestroy() {
  if (CWinThread* pThread = AfxGetThread(); pThread && pThread->m_pMainWnd == this) {
    // The main window of a thread going away ends the thread's loop.
    pThread->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  // The order matters: Default needs m_hWnd and the previous procedure, which UnsubclassWindow
  // clears, and PostNcDestroy comes last because an override may delete the object.
  Default();
  UnsubclassWindow();
  PostNcDestroy();
}

// ---- sending, tree ----

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageW(::GetDlgItem(m_hWnd, nID), message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessageW(child, message, wParam, lParam);
    // Each child gets the message before its own children do. Children without an object get a
    // temporary one for the recursion.
    if (bDeep) FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, TRUE);
  }
}

// For a popup window the system answers its owner here; without either the result is null.
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, SafeHandleOf(pWndNewParent))); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetTopLevelParent() const {
  HWND top = m_hWnd;
  // Climbs only while the current window is a child, so it stops at a popup or frame and doesn't
  // go on to that window's owner.
  for (HWND p = ::GetParent(top); p && (::GetWindowLongW(top, GWL_STYLE) & WS_CHILD); p = ::GetParent(top)) top = p;
  return FromHandle(top);
}
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
// Returns the previous id.
int CWnd::SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongPtrW(m_hWnd, GWLP_ID, nID)); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, SafeHandleOf(pWnd)); }

namespace {
bool IsTabStop(HWND h) {
  DWORD style = static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE));
  return (style & WS_TABSTOP) && ::IsWindowVisible(h) && ::IsWindowEnabled(h);
}
}  // namespace

// Goes round the direct children that can take a tab stop, in sibling order.
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  std::vector<HWND> stops;
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (IsTabStop(c)) stops.push_back(c);
  if (stops.empty()) return nullptr;
  HWND from = SafeHandleOf(pWndCtl);
  size_t n = stops.size();
  for (size_t i = 0; i < n; ++i) {
    // Wraps at both ends; adding n first keeps the unsigned index from going below zero. Of three
    // stops, the one before index 0 is (0 + 3 - 1) % 3 = 2.
    if (stops[i] == from) return FromHandle(stops[bPrevious ? (i + n - 1) % n : (i + 1) % n]);
  }
  // A null control, or one that isn't a tab stop now, starts at the first stop, or at the last
  // when going back.
  return FromHandle(bPrevious ? stops.back() : stops.front());
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
  // The group of a control: from the nearest WS_GROUP at or before it up to the next WS_GROUP.
  std::vector<HWND> all;
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
  HWND from = SafeHandleOf(pWndCtl);
  size_t at = 0;
  while (at < all.size() && all[at] != from) ++at;
  // A null control or one that isn't a direct child has no group to move in.
  if (at == all.size()) return nullptr;
  size_t first = at;
  while (first > 0 && !(::GetWindowLongW(all[first], GWL_STYLE) & WS_GROUP)) --first;
  // Starts after the control, so its own WS_GROUP doesn't end the group.
  size_t last = at + 1;
  while (last < all.size() && !(::GetWindowLongW(all[last], GWL_STYLE) & WS_GROUP)) ++last;
  size_t count = last - first;
  // Wraps inside the group: with WS_GROUP on children 0 and 3, going on from 2 has first = 0 and
  // count = 3, and (2 + 1) % 3 leads back to 0.
  size_t next = bPrevious ? first + (at - first + count - 1) % count : first + (at - first + 1) % count;
  return FromHandle(all[next]);
}

// ---- styles ----

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

namespace {
BOOL ModifyLong(HWND hWnd, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD style = static_cast<DWORD>(::GetWindowLongW(hWnd, index));
  // Bits are added after the removal, so one named in both arguments ends up set.
  DWORD newStyle = (style & ~dwRemove) | dwAdd;
  // FALSE means that nothing changed, and then nFlags isn't applied either.
  if (style == newStyle) return FALSE;
  ::SetWindowLongW(hWnd, index, static_cast<LONG>(newStyle));
  // Changed frame styles take effect only when the frame is worked out again, which a caller asks
  // for with SWP_FRAMECHANGED.
  if (nFlags) ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags); }
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

// ---- text ----

void CWnd::SetWindowText(LPCWSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString ? lpszString : u""); }
int CWnd::GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const {
  return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const {
  // Most texts are short: one WM_GETTEXT into a buffer on the stack reads them whole, and only a text that
  // fills it is asked its length and read again (two messages, each through the window's procedures).
  char16_t shortText[256];
  const int copiedShort = ::GetWindowTextW(m_hWnd, shortText, 256);
  // The buffer holds 255 characters and the terminator, so a count of 255 may be a cut text; 254
  // or fewer is surely whole.
  if (copiedShort >= 0 && copiedShort < 255) {
    rString = CString(shortText);
    return;
  }
  int length = ::GetWindowTextLengthW(m_hWnd);
  std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
  int copied = ::GetWindowTextW(m_hWnd, buffer.data(), length + 1);
  // The text may be shorter than the length announced, so the buffer is cut to what was really
  // copied.
  buffer.resize(static_cast<size_t>(copied < 0 ? 0 : copied));
  rString = CString(buffer.c_str());
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }

void CWnd::SetDlgItemText(int nID, LPCWSTR lpszString) { ::SetWindowTextW(::GetDlgItem(m_hWnd, nID), lpszString); }
int CWnd::GetDlgItemText(int nID, CString& rString) const {
  rString.Empty();
  HWND item = ::GetDlgItem(m_hWnd, nID);
  // A missing control gives 0 and an empty string, just like an empty text.
  if (!item) return 0;
  FromHandle(item)->GetWindowText(rString);
  return rString.GetLength();
}
int CWnd::GetDlgItemText(int nID, LPWSTR lpStr, int nMaxCount) const {
  return ::GetWindowTextW(::GetDlgItem(m_hWnd, nID), lpStr, nMaxCount);
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
  CString text;
  // The same bits print differently: 0xFFFFFFFF is "-1" when signed and "4294967295" otherwise.
  if (bSigned) text.Format(u"%d", static_cast<int>(nValue));
  else text.Format(u"%u", nValue);
  SetDlgItemText(nID, text);
}
// Accepts only a whole number with optional blanks around it; "12a", an empty text or a value out
// of range gives 0. As 0 is also a valid number, lpTrans is the only way to tell failure from it.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  CString text;
  GetDlgItemText(nID, text);
  text.Trim();
  std::u16string s = text.str();
  bool ok = !s.empty();
  long long value = 0;
  size_t i = 0;
  bool negative = false;
  // A minus sign counts only when signed and needs a digit after it; when unsigned it fails the
  // digit test below.
  if (ok && bSigned && s[0] == u'-') { negative = true; i = 1; ok = s.size() > 1; }
  for (; ok && i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') { ok = false; break; }
    value = value * 10 + (s[i] - u'0');
    // Stopping at the first value beyond 32 bits also keeps a long row of digits from overflowing
    // the 64-bit sum.
    if (value > 0xFFFFFFFFLL) { ok = false; break; }
  }
  // The signed range is uneven: "-2147483648" passes, while "2147483648" fails.
  if (ok && bSigned && (negative ? -value < INT32_MIN : value > INT32_MAX)) ok = false;
  if (lpTrans) *lpTrans = ok;
  if (!ok) return 0;
  // A negative value comes back as its unsigned bit pattern, so "-5" gives 4294967291 and a cast
  // to int restores it.
  return static_cast<UINT>(negative ? -value : value);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck, 0); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
  return static_cast<UINT>(SendDlgItemMessage(nIDButton, BM_GETCHECK, 0, 0));
}
// Sets every button in the id range, so the others are cleared along with the new choice. Ids
// without a control are skipped, and a choice outside the range clears them all.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (HWND item = ::GetDlgItem(m_hWnd, id)) ::SendMessageW(item, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
}
// Answers the first checked id, or 0 when none is checked.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (HWND item = ::GetDlgItem(m_hWnd, id); item && ::SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED) return id;
  return 0;
}

// ---- geometry ----

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}
// These objects carry the special insert-after handles, so SetWindowPos can take them like any
// other window.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// Stores the handle without entering it in the map, so the destructor finds no permanent entry and
// leaves the window alone.
CWnd::CWnd(HWND hWndSpecial) : m_hWnd(hWndSpecial) {}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  return ::SetWindowPos(m_hWnd, SafeHandleOf(pWndInsertAfter), x, y, cx, cy, nFlags);
}
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
// A rectangle is two points in a row, so both corners are converted in one call.
void CWnd::ScreenToClient(LPRECT r) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(r), 2); }
void CWnd::ClientToScreen(LPRECT r) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(r), 2); }

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  RECT self{}, area{};
  ::GetWindowRect(m_hWnd, &self);
  HWND parent = ::GetParent(m_hWnd);
  bool child = (GetStyle() & WS_CHILD) != 0;
  // Centres on the given window, else on the parent of a child or the owner of a popup; with none
  // of these, on the work area.
  HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd : (child ? parent : ::GetWindow(m_hWnd, GW_OWNER));
  if (center) ::GetWindowRect(center, &area);
  else area = mrv::ui::WindowSystem::WorkArea();
  int w = self.right - self.left, h = self.bottom - self.top;
  // In screen coordinates: a 200 by 100 window in an area of 800 by 600 from the origin lands at
  // (300, 250).
  POINT at{(area.left + area.right) / 2 - w / 2, (area.top + area.bottom) / 2 - h / 2};
  // A child is placed relative to its parent's client area, so the screen point has to be
  // converted.
  if (child && parent) ::ScreenToClient(parent, &at);
  ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- show, enable, focus ----

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
// Returns the window that had the focus before, perhaps as a temporary object, or null if none had
// it.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }

// ---- painting: the window system's own calls, so an invalidated window without WS_CLIPCHILDREN takes its
// children along, as its erase paints over them ----

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void* prgnUpdate, UINT flags) {
  // No flags: the class layer's default, invalidate with erase and paint now (the children too, unless
  // the window clips them).
  if (flags == 0) flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE;
  // The cast checks nothing, so the argument must be null or point to a CRgn.
  CRgn* region = static_cast<CRgn*>(prgnUpdate);
  return ::RedrawWindow(m_hWnd, lpRectUpdate, region ? static_cast<HRGN>(*region) : nullptr, flags);
}
void CWnd::SetRedraw(BOOL bRedraw) { ::SendMessageW(m_hWnd, WM_SETREDRAW, bRedraw, 0); }

// ---- timers ----

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

// ---- dialog data, boxes, wait cursor ----

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  // A CUserException stops the exchange at the field that raised it and becomes FALSE; fields
  // handled before it keep their new values. Other exceptions pass through to the caller.
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}
void CWnd::DoDataExchange(CDataExchange*) {}

int CWnd::MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) {
  // Only a null caption is replaced by the application's name; an empty one is kept.
  CString caption = lpszCaption ? CString(lpszCaption) : AfxGetAppName();
  return ::MessageBoxW(m_hWnd, lpszText, caption, nType);
}

void CWnd::BeginWaitCursor() { CWaitCursor::Begin(); }
void CWnd::EndWaitCursor() { CWaitCursor::End(); }
void CWnd::RestoreWaitCursor() {}

// ---- default handlers ----

int CWnd::OnCreate(LPCREATESTRUCTW) { return static_cast<int>(Default()); }
// The handlers from here to OnMeasureItem ignore their arguments and pass the recorded message on.
// An override that calls its base version with changed arguments therefore still sends the
// original ones to the previous procedure.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }

// ---- font ----

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->GetSafeHandle() : nullptr), bRedraw);
}
// A control that uses the system font answers WM_GETFONT with null, so the handle looked up here
// can be null.
CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
}
