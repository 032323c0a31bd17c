// Message boxes: a real dialog window with the box's icon, text and buttons, so that showing it disables
// the owner and takes the focus as a box does, and the focus comes back afterwards. A script answers it
// (or clicks its buttons); with none, on the live display it waits for a person in its own loop.
#include "ui/mfc/MessageBoxes.h"

#include <algorithm>
#include <vector>

#include "ui/WindowSystem.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/StaticControl.h"
#include "ui/draw/WinGdi.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/CWinApp.h"
#include "ui/mfc/CWinThread.h"
#include "ui/mfc/ModalRunner.h"

namespace {

// Shows a message box as a window of its own and returns the id of the button that answered it.
// MessageBoxW fills a record, disables the owner, creates the box and then takes the answer from a
// script or, on the live display, from its own message loop. The two meet in m_answer: OnCommand
// stores the pressed button there, and MessageBoxW polls it. Afterwards the owner is enabled, the
// box destroyed and the focus restored, in that order. Both AfxMessageBox forms end in the same
// function.
constexpr int kIconId = 0xFFF0;
constexpr int kTextId = 0xFFFF;

// The text points at string literals, so copies of the struct need no ownership.
struct BoxButton {
  int id;
  const char16_t* text;
};

// Returns the buttons in display order, left to right. Unlisted types and MB_OK share the default,
// so the list is not empty and the constructor can take its first element.
std::vector<BoxButton> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, u"Cancel"}, {IDTRYAGAIN, u"&Try Again"}, {IDCONTINUE, u"&Continue"}};
    default: return {{IDOK, u"OK"}};
  }
}

// Null means a box without an icon; Layout then adds no icon control and OnInitDialog reserves no
// room for one.
LPCWSTR IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

// The box's window: laid out in pixels from the text's measured size once the font is known.
class MessageBoxWindow : public CDialog {
 public:
  MessageBoxWindow(const CString& text, UINT type) : m_text(text), m_type(type), m_buttons(ButtonsOf(type)) {
    // The default-button number sits in bits 8 to 11. MB_YESNO with MB_DEFBUTTON2 is 0x104, which
    // gives index 1 and so IDNO; an index past the last button falls back to the first.
    const size_t index = (type >> 8) & 0xF;
    m_defaultId = m_buttons[index < m_buttons.size() ? index : 0].id;
  }

  mrv::res::DialogLayout Layout(const CString& caption) const {
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    layout.font.pointSize = 8;
    layout.font.face = u"MS Shell Dlg";
    layout.caption = caption;
    layout.cx = 180;
    layout.cy = 60;
    auto add = [&](int id, LPCWSTR className, const CString& title, DWORD style) {
      mrv::res::DialogItem item;
      item.className = className;
      item.id = static_cast<DWORD>(id);
      item.title = title;
      item.style = WS_CHILD | WS_VISIBLE | style;
      // Sizes here are provisional: OnInitDialog moves each control once the text has been
      // measured.
      item.cx = 50;
      item.cy = 14;
      layout.items.push_back(item);
    };
    if (IconOf(m_type)) add(kIconId, u"Static", CString(), SS_ICON);
    add(kTextId, u"Static", m_text, SS_LEFT | SS_NOPREFIX);
    for (const BoxButton& b : m_buttons)
      add(b.id, u"Button", CString(b.text), WS_TABSTOP | (b.id == m_defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
    return layout;
  }

  bool Answered() const { return m_answer != 0; }
  int Answer() const { return m_answer; }
  HWND DefaultButton() const { return ::GetDlgItem(m_hWnd, m_defaultId); }

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    HDC dc = ::GetDC(m_hWnd);
    // The dialog's own font must be selected before measuring, or the rectangle would not fit the
    // text as drawn.
    HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    // Text wraps at 400 pixels at 96 DPI, so at 144 DPI the limit is 600. DT_CALCRECT then writes
    // the real width and height into this rectangle.
    RECT text{0, 0, ::MulDiv(400, mrv::ui::WindowSystem::Dpi(), 96), 0};
    ::DrawTextW(dc, m_text.GetString(), m_text.GetLength(), &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);

    // Four separate lengths packed in a RECT so that one MapDialogRect call scales them: left and
    // right horizontally, top and bottom vertically.
    RECT unit{7, 7, 50, 14};  // margin, gap, button size
    ::MapDialogRect(m_hWnd, &unit);
    const int margin = unit.left * 2, gap = unit.top, buttonWidth = unit.right, buttonHeight = unit.bottom;
    const int iconSize = IconOf(m_type) ? ::GetSystemMetrics(SM_CXICON) : 0;
    int x = margin;
    if (HWND icon = ::GetDlgItem(m_hWnd, kIconId)) {
      ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IconOf(m_type))), 0);
      ::MoveWindow(icon, margin, margin, iconSize, iconSize, FALSE);
      x += iconSize + margin;
    }
    const int textHeight = std::max<int>(text.bottom, iconSize);
    // Centres short text beside the icon: with a 32-pixel icon and 16-pixel text it starts 8 below
    // the margin. Taller text starts at the margin itself.
    const int textTop = margin + (textHeight - text.bottom) / 2;
    ::MoveWindow(::GetDlgItem(m_hWnd, kTextId), x, textTop, text.right + 2, text.bottom, FALSE);
    const int count = static_cast<int>(m_buttons.size());
    const int row = count * buttonWidth + (count - 1) * gap;
    // The wider of text and button row decides. Three buttons of 75 with gaps of 11 need 247
    // pixels plus both margins.
    const int width = std::max(x + text.right + margin, row + 2 * margin);
    const int top = margin + textHeight + margin;
    // Places the row against the right margin.
    int bx = width - margin - row;
    for (const BoxButton& b : m_buttons) {
      ::MoveWindow(::GetDlgItem(m_hWnd, b.id), bx, top, buttonWidth, buttonHeight, FALSE);
      bx += buttonWidth + gap;
    }
    // This is the client size. AdjustWindowRectEx grows it by the frame, which can make left and
    // top negative, so the window size is taken below from the differences.
    RECT frame{0, 0, width, top + buttonHeight + margin};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)));
    // Centred on the owner, else on the work area.
    RECT area{};
    if (HWND owner = ::GetWindow(m_hWnd, GW_OWNER)) ::GetWindowRect(owner, &area);
    else area = mrv::ui::WindowSystem::WorkArea();
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    ::SetWindowPos(m_hWnd, nullptr, (area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2, w, h,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    SetDefID(static_cast<UINT>(m_defaultId));
    mrv::mfc::SetDialogFocusControl(m_hWnd, DefaultButton());
    // Keeps the focus set above on the default button.
    return FALSE;
  }

  // A click only records an id; the box stays up until MessageBoxW destroys it. Returning TRUE for
  // ignored clicks as well keeps the base class from handling OK and Cancel itself.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
    int id = LOWORD(wParam);
    const bool present = std::any_of(m_buttons.begin(), m_buttons.end(), [&](const BoxButton& b) { return b.id == id; });
    // Escape and the close box: Cancel where there is one, OK on a box with only OK, else nothing.
    if (id == IDCANCEL && !present) id = (m_type & MB_TYPEMASK) == MB_OK ? IDOK : 0;
    else if (!present) id = 0;
    if (id) m_answer = id;
    return TRUE;
  }

 private:
  CString m_text;
  UINT m_type;
  std::vector<BoxButton> m_buttons;
  int m_defaultId = IDOK;
  // Zero stands for unanswered, which works because none of the button ids is zero.
  int m_answer = 0;
};

}  // namespace

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  mrv::mfc::ModalRecord record;
  record.kind = mrv::mfc::ModalKind::MessageBox;
  record.caption = lpCaption ? CString(lpCaption) : CString(u"Error");
  record.text = lpText ? CString(lpText) : CString();
  record.style = uType;
  // The caller may pass a child control, but it is the top-level window that has to be disabled.
  HWND owner = hWnd ? ::GetAncestor(hWnd, GA_ROOT) : nullptr;
  record.owner = owner;

  // Read before the owner is disabled and the box takes the focus, as it could not be recovered
  // later.
  HWND focusBefore = ::GetFocus();
  // An owner that was already disabled, for instance by an outer modal, must stay so afterwards.
  bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
  if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
  MessageBoxWindow box(record.text, uType);
  HWND hBox = box.CreateIndirect(box.Layout(record.caption), CWnd::FromHandle(owner)) ? box.m_hWnd : nullptr;
  record.hwnd = hBox;
  if (hBox) {
    ::ShowWindow(hBox, SW_SHOWNORMAL);
    ::SetFocus(box.DefaultButton() ? box.DefaultButton() : hBox);
  }
  mrv::mfc::ModalContext context(record, nullptr);
  if (mrv::mfc::ModalRunner::RunScript(record, context)) {
    // A script may press one of the box's buttons instead of answering.
    if (!context.Ended() && box.Answered()) record.result = box.Answer();
    else if (!context.Ended())
      mrv::mfc::ModalRunner::ReportFailure(u"the script did not answer the message box \"" + record.text + u"\"");
  } else if (record.live && hBox) {
    // Also ends when the box is destroyed without an answer, which would otherwise leave the loop
    // waiting.
    while (!box.Answered() && ::IsWindow(hBox)) {
      MSG msg;
      // PeekMessageW does not block, so an empty queue leads to the wait below.
      // MWMO_INPUTAVAILABLE makes that wait return for input already in the queue too.
      if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        continue;
      }
      if (msg.message == WM_QUIT) {
        // The quit is for the loop outside.
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      AfxPumpOne(msg);
    }
    record.result = box.Answer();
  }
  if (!context.Ended() && !box.Answered()) record.result = 0;
  // Enabled before the box is destroyed, since otherwise Windows would have to activate some other
  // window in place of the disabled owner.
  if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
  if (hBox) box.DestroyWindow();
  // The earlier focus window may have been destroyed, hidden or disabled while the box was up.
  if (focusBefore && ::IsWindow(focusBefore) && ::IsWindowVisible(focusBefore) && ::IsWindowEnabled(focusBefore))
    ::SetFocus(focusBefore);
  record.hwnd = nullptr;
  mrv::mfc::ModalRunner::Finish(record);
  return record.result;
}

int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT) {
  CWnd* pMain = AfxGetMainWnd();
  // Falls back to the active window when there is no main window or its handle is no longer valid.
  HWND owner = pMain && ::IsWindow(pMain->m_hWnd) ? pMain->m_hWnd : ::GetActiveWindow();
  CString caption = AfxGetAppName();
  return ::MessageBoxW(owner, lpszText, caption, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  // A help id of -1 stands for the prompt's own id, though the overload above ignores that
  // argument.
  return AfxMessageBox(text.GetString(), nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

BOOL MessageBeep(UINT uType) {
  mrv::mfc::ModalRunner::RecordBeep(uType);
  return TRUE;
}
