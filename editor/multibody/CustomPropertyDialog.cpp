// The custom property strip of the purchased components page.
#include "CustomPropertyDialog.h"

#include <algorithm>
#include <string>

#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/CPen.h"
#include "ui/draw/WinGdi.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

namespace {
// Runs a child dialog with a title, an edit, a note and a description, and raises
// PropertiesChanged when the edit seems finished. CreateStrip makes the window, OnInitDialog fills
// in texts and the title font, and size messages drive iLayOut. Losing focus, Enter, a trailing
// semicolon and FlushIfFocused all end in NotifyChanged, so one edit can be announced more than
// once and handlers must bear repeats. The event carries no text; a handler reads it through
// GetEdit.
constexpr COLORREF kCustomPropertyBackground = 0xC8C8C8;
constexpr WORD kCustomPropertyKillFocus = 0x200;  // EN_KILLFOCUS
constexpr WORD kCustomPropertyChange = 0x300;     // EN_CHANGE
}  // namespace

BEGIN_MESSAGE_MAP(CustomPropertyDialog, CDialog)
ON_WM_CTLCOLOR()
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

CustomPropertyDialog::CustomPropertyDialog(CWnd*, HINSTANCE resourceModule, HINSTANCE /*ownModule*/)
    : m_resourceModule(resourceModule) {}

// The scope object stays alive until Create has returned, so the dialog resource is looked up
// while it is in force.
BOOL CustomPropertyDialog::CreateStrip(CWnd* page) {
  mvuResourceScope scope(m_resourceModule);
  return Create(kDialogId, page);
}

// The language module's layout when it has one, else the four controls laid out in code.
std::optional<mrv::res::DialogLayout> CustomPropertyDialog::LoadLayout() const {
  if (auto layout = CDialog::LoadLayout()) return layout;
  mrv::res::DialogLayout layout;
  layout.style = WS_CHILD | WS_CLIPCHILDREN | 0x40u /* the font below */;
  layout.font.pointSize = 8;
  layout.font.weight = 400;
  layout.font.face = u"Segoe UI";
  layout.cx = 400;
  layout.cy = 56;
  // Position and size are provisional. The edit (y 16 to 28) and the note (y 18 to 28) overlap
  // here until iLayOut moves the note to the right of the edit.
  auto item = [&layout](WORD classOrdinal, const char16_t* className, DWORD id, DWORD style, short y, short cy) {
    mrv::res::DialogItem control;
    control.classOrdinal = classOrdinal;
    control.className = className;
    control.id = id;
    control.style = WS_CHILD | WS_VISIBLE | style;
    control.x = 7;
    control.y = y;
    control.cx = 250;
    control.cy = cy;
    layout.items.push_back(control);
  };
  item(mrv::res::kClassStatic, u"Static", kTitleId, 0, 3, 10);
  item(mrv::res::kClassEdit, u"Edit", kEditId, WS_BORDER | WS_TABSTOP | 0x0080u /* auto horizontal scroll */, 16, 12);
  item(mrv::res::kClassStatic, u"Static", kNoteId, 0, 18, 10);
  item(mrv::res::kClassStatic, u"Static", kDescriptionId, 0, 32, 20);
  return layout;
}

BOOL CustomPropertyDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_background.CreateSolidBrush(kCustomPropertyBackground);
  if (CWnd* edit = GetEdit()) edit->ShowWindow(SW_SHOWNORMAL);
  if (CWnd* title = GetDlgItem(kTitleId)) {
    title->SetWindowText(mvuLoadString(m_resourceModule, 33033));
    // A fixed title font: the dialog's own font depends on where its layout came from.
    LOGFONTW font{};
    // A positive height asks GDI for a cell height, internal leading included; a negative one
    // would mean the character height and give larger letters.
    font.lfHeight = mvcScaleX(14);
    font.lfWeight = FW_BOLD;
    font.lfQuality = CLEARTYPE_QUALITY;
    const std::u16string face = u"Segoe UI";
    // The copy brings no terminator of its own. The zero-initialised LOGFONTW supplies it, and the
    // eight letters fit well within the 32 units of lfFaceName.
    std::copy(face.begin(), face.end(), reinterpret_cast<char16_t*>(font.lfFaceName));
    // The font is a member because the control merely refers to it and does not keep it alive.
    if (m_titleFont.CreateFontIndirect(&font)) title->SetFont(&m_titleFont);
  }
  if (CWnd* description = GetDlgItem(kDescriptionId)) description->SetWindowText(mvuLoadString(m_resourceModule, 33034));
  if (CWnd* note = GetDlgItem(kNoteId)) note->SetWindowText(mvuLoadString(m_resourceModule, 33046));
  return TRUE;
}

CWnd* CustomPropertyDialog::GetEdit() const { return m_hWnd ? const_cast<CustomPropertyDialog*>(this)->GetDlgItem(kEditId) : nullptr; }

void CustomPropertyDialog::NotifyChanged() { PropertiesChanged(); }

int CustomPropertyDialog::FlushIfFocused() {
  CWnd* edit = GetEdit();
  CWnd* focus = CWnd::GetFocus();
  // Compares window handles rather than CWnd pointers, so it does not matter whether both lookups
  // return the same wrapper object.
  if (!edit || !focus || focus->m_hWnd != edit->m_hWnd) return 0;
  NotifyChanged();
  return 1;
}

BOOL CustomPropertyDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kEditId) {
    if (HIWORD(wParam) == kCustomPropertyKillFocus) {
      NotifyChanged();
      return TRUE;
    }
    if (HIWORD(wParam) == kCustomPropertyChange) {
      CString text;
      if (CWnd* edit = GetEdit()) edit->GetWindowText(text);
      // Looks at the end of the whole text, not at the key typed: "a;b;" is announced, a semicolon
      // put into the middle of "a;b" is not. Deleting back to "a;" counts too, and so does a
      // handler writing such a text into the edit, which leads back here.
      if (!text.IsEmpty() && text[text.GetLength() - 1] == u';') NotifyChanged();
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Enter finishes the list and goes no further (the page would take it as its default button).
BOOL CustomPropertyDialog::PreTranslateMessage(MSG* pMsg) {
  CWnd* edit = GetEdit();
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && edit && pMsg->hwnd == edit->m_hWnd) {
    NotifyChanged();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

HBRUSH CustomPropertyDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkMode(TRANSPARENT);
    // The system paints with this brush after the method has returned, so it has to be a member
    // and not a local.
    return static_cast<HBRUSH>(m_background.GetSafeHandle());
  }
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// The strip is one grey panel with a black outline, its texts drawn on it.
void CustomPropertyDialog::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kCustomPropertyBackground);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  dc.MoveTo(client.left, client.top);
  // The right and bottom edges of a client rectangle lie just outside it, hence the minus one.
  // LineTo leaves out its end pixel, which the next line then draws.
  dc.LineTo(client.right - 1, client.top);
  dc.LineTo(client.right - 1, client.bottom - 1);
  dc.LineTo(client.left, client.bottom - 1);
  dc.LineTo(client.left, client.top);
  // The pen must be out of the device context before it is destroyed at the end of the method.
  dc.SelectObject(oldPen);
}

void CustomPropertyDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  iLayOut();
}

void CustomPropertyDialog::iLayOut() {
  CWnd* edit = GetEdit();
  // A size message can arrive before the controls exist.
  if (!edit) return;
  CRect client;
  GetClientRect(&client);
  auto height = [](CWnd* wnd) {
    CRect r;
    wnd->GetWindowRect(&r);
    return r.Height();
  };
  int titleBottom = client.top + 5;
  if (CWnd* title = GetDlgItem(kTitleId)) {
    title->MoveWindow(client.left + 10, client.top + 5, client.right - 2 * client.left - 15, height(title));
    titleBottom = client.top + 5 + height(title);
  }
  // With a title 20 high its bottom is at 25 and the edit starts at 35; without a title control
  // the edit starts at 15.
  const int editTop = titleBottom + 10;
  const int editHeight = height(edit);
  // The edit runs from x 10 to 400 whatever the strip's width, and the note takes the rest from
  // 410. In a client 800 wide the note is 385 wide and ends at 795, as the title does.
  edit->MoveWindow(client.left + 10, editTop, 400 - (client.left + 10), editHeight);
  if (CWnd* note = GetDlgItem(kNoteId)) note->MoveWindow(410, editTop + 3, client.right - client.left - 415, editHeight);
  if (CWnd* description = GetDlgItem(kDescriptionId))
    description->MoveWindow(client.left + 10, editTop + editHeight + 10, client.right - 2 * client.left - 15,
                            height(description));
  // The outline is drawn from the client size, so the whole strip is repainted or the old border
  // lines would stay visible.
  Invalidate(TRUE);
}

}  // namespace Weldment
