// The "Edit" control: single- and multi-line text with a selection, a length limit, one level of undo and
// the Win32 notifications (EN_UPDATE then EN_CHANGE after every change, SetWindowText included;
// EN_MAXTEXT when the limit cut an insertion; EN_SETFOCUS/EN_KILLFOCUS). An edit inside a combo box passes
// the keys that drive the list on to the combo box. Painting is left to the drawing layer.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ControlPainter.h"
#include "ControlSupport.h"
#include "base/CaseFold.h"
#include "ui/ctl/Clipboard.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/GlobalMemory.h"
#include "ui/Caret.h"

namespace mrv::ui::ctl {

namespace {

// Runs an edit as one EditState per window, changed by messages. Typing, pasting, deleting and
// EM_REPLACESEL go through ReplaceSelection, which applies the case style, the limit and the undo
// snapshot; WM_SETTEXT and Undo exchange the text themselves, and all three end by syncing the
// window core and then notifying the parent. Selection ends are UTF-16 indexes from 0 to the text
// length. Painting measures the text afresh, settles the sideways scroll and places the system
// caret. A notification may destroy the window, so the procedure holds its own reference to the
// state.
constexpr UINT kDefaultLimit = 32767;

struct EditState {
  std::u16string text;
  // The fixed end of the selection; `caret` is the end that moves. When they are equal nothing is
  // selected, and either may be the smaller.
  int anchor = 0;
  int caret = 0;
  // Applies to insertions; text set with WM_SETTEXT is not cut by it.
  UINT limit = kDefaultLimit;
  bool modified = false;
  bool canUndo = false;
  // The text and selection from before the last undoable change. Undo swaps them with the current
  // ones, so they are meaningful only while canUndo is set.
  std::u16string undoText;
  int undoAnchor = 0;
  int undoCaret = 0;
  // Used for display only while the window has ES_PASSWORD; the real text stays in `text`.
  char16_t passwordChar = u'\x25CF';
  int firstVisibleLine = 0;
  // Set on WM_CREATE when the parent's class is ComboBox; the list keys then go to the parent.
  bool inCombo = false;
  std::u16string cueBanner;
  EditBalloonTip balloon;
  int scrollX = 0;  // pixels a single-line edit's text is scrolled left, to keep the caret in view
};

using EditStatePtr = std::shared_ptr<EditState>;

int Length(const EditState& s) { return static_cast<int>(s.text.size()); }
int SelMin(const EditState& s) { return std::min(s.anchor, s.caret); }
int SelMax(const EditState& s) { return std::max(s.anchor, s.caret); }

// Converts unit by unit, so the length and any index into the text stay the same. ES_UPPERCASE
// wins if both styles are set.
std::u16string CaseConverted(HWND hwnd, std::u16string text) {
  DWORD style = StyleOf(hwnd);
  if (style & ES_UPPERCASE)
    for (auto& ch : text) ch = CaseFold::ToUpper(ch);
  else if (style & ES_LOWERCASE)
    for (auto& ch : text) ch = CaseFold::ToLower(ch);
  return text;
}

// The window core keeps a copy of the text so that anything reading the window directly agrees.
void SyncCoreText(HWND hwnd, const EditState& s) {
  ::DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.c_str()));
}

void Changed(HWND hwnd) {
  NotifyParent(hwnd, EN_UPDATE);
  // The parent may have destroyed the edit while handling EN_UPDATE.
  if (::IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
}

// Replaces the selection; the limit cuts what does not fit (EN_MAXTEXT). Answers whether the text changed.
bool ReplaceSelection(HWND hwnd, EditState& s, std::u16string insert, bool undoable) {
  insert = CaseConverted(hwnd, std::move(insert));
  int from = SelMin(s), to = SelMax(s);
  // The limit counts what remains once the selection is gone: with limit 10 and 8 units of which 3
  // are selected, 5 are kept, so an insertion of 7 is cut to 5.
  size_t kept = s.text.size() - static_cast<size_t>(to - from);
  // The text can already be longer than the limit, and the unsigned subtraction would then wrap to
  // a huge room.
  size_t room = s.limit > kept ? s.limit - kept : 0;
  bool cut = insert.size() > room;
  if (cut) insert.resize(room);
  // Nothing would be removed or inserted, so the undo snapshot and the modified flag are left
  // alone; the parent still hears that the limit refused the text.
  if (from == to && insert.empty()) {
    if (cut) NotifyParent(hwnd, EN_MAXTEXT);
    return false;
  }
  if (undoable) {
    // Has to be taken before the replacement below.
    s.undoText = s.text;
    s.undoAnchor = s.anchor;
    s.undoCaret = s.caret;
    s.canUndo = true;
  }
  s.text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), insert);
  s.anchor = s.caret = from + static_cast<int>(insert.size());
  s.modified = true;
  // The core gets the text before the parent is notified, so a handler reading the window directly
  // sees the new text.
  SyncCoreText(hwnd, s);
  Changed(hwnd);
  if (cut && ::IsWindow(hwnd)) NotifyParent(hwnd, EN_MAXTEXT);
  return true;
}

// --- Lines of a multi-line edit ("\r\n" separated) ---
std::vector<int> LineStarts(const EditState& s) {
  // There is at least one line, even in an empty text. "ab\r\ncd" gives 0 and 4; a lone "\r" or
  // "\n" does not start a line.
  std::vector<int> starts{0};
  for (size_t i = 0; i + 1 < s.text.size(); ++i)
    if (s.text[i] == u'\r' && s.text[i + 1] == u'\n') starts.push_back(static_cast<int>(i + 2));
  return starts;
}

int LineOf(const std::vector<int>& starts, int index) {
  auto it = std::upper_bound(starts.begin(), starts.end(), index);
  return static_cast<int>(it - starts.begin()) - 1;
}

int LineLength(const EditState& s, const std::vector<int>& starts, int line) {
  int start = starts[static_cast<size_t>(line)];
  int end = line + 1 < static_cast<int>(starts.size()) ? starts[static_cast<size_t>(line) + 1] - 2 : Length(s);
  return end - start;
}

// Keeping the anchor is what extends a selection; moving it along drops the selection.
void MoveCaret(EditState& s, int to, bool extend) {
  to = std::clamp(to, 0, Length(s));
  s.caret = to;
  if (!extend) s.anchor = to;
}

// Steps back over "\r\n" or a surrogate pair as one, so that the caret does not stop inside
// either: in "ab\r\ncd", 4 goes to 2.
int PreviousStop(const EditState& s, int at) {
  if (at <= 0) return 0;
  if (at >= 2 && s.text[static_cast<size_t>(at) - 1] == u'\n' && s.text[static_cast<size_t>(at) - 2] == u'\r') return at - 2;
  if (at >= 2 && (s.text[static_cast<size_t>(at) - 1] & 0xFC00) == 0xDC00 &&
      (s.text[static_cast<size_t>(at) - 2] & 0xFC00) == 0xD800)
    return at - 2;
  return at - 1;
}

// The forward counterpart of PreviousStop. At the end it answers the end, so Delete there selects
// nothing and ReplaceSelection makes no change.
int NextStop(const EditState& s, int at) {
  int n = Length(s);
  if (at >= n) return n;
  if (at + 1 < n && s.text[static_cast<size_t>(at)] == u'\r' && s.text[static_cast<size_t>(at) + 1] == u'\n') return at + 2;
  if (at + 1 < n && (s.text[static_cast<size_t>(at)] & 0xFC00) == 0xD800 &&
      (s.text[static_cast<size_t>(at) + 1] & 0xFC00) == 0xDC00)
    return at + 2;
  return at + 1;
}

// Only records the tip in the state, where GetEditBalloonTip reads it.
void ShowRefusedCharacterTip(EditState& s) {
  s.balloon.shown = true;
  s.balloon.title = u"Unacceptable Character";
  s.balloon.text = u"You can only type a number here.";
  s.balloon.icon = TTI_ERROR;
}

bool IsReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

// A password never leaves the edit by the clipboard.
bool CopySelection(HWND hwnd, const EditState& s) {
  // The answer false also stops WM_CUT from deleting what was not copied.
  if ((StyleOf(hwnd) & ES_PASSWORD) || s.anchor == s.caret) return false;
  std::u16string text = s.text.substr(static_cast<size_t>(SelMin(s)), static_cast<size_t>(SelMax(s) - SelMin(s)));
  if (!::OpenClipboard(hwnd)) return false;
  ::EmptyClipboard();
  // The extra unit is for the terminator CF_UNICODETEXT requires, and the clipboard takes movable
  // blocks.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  if (auto* p = block ? static_cast<char16_t*>(::GlobalLock(block)) : nullptr) {
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = 0;
    ::GlobalUnlock(block);
    // Once SetClipboardData succeeds the system owns the block, so it is freed here only on
    // failure.
    if (!::SetClipboardData(CF_UNICODETEXT, block)) ::GlobalFree(block);
  }
  ::CloseClipboard();
  return true;
}

void Paste(HWND hwnd, EditState& s) {
  if (IsReadOnly(hwnd) || !::OpenClipboard(hwnd)) return;
  std::u16string text;
  if (HANDLE block = ::GetClipboardData(CF_UNICODETEXT)) {
    if (auto* p = static_cast<const char16_t*>(::GlobalLock(block))) {
      // The search for the terminator is bounded by the block's size, as the block may come from
      // another program and lack one.
      size_t max = ::GlobalSize(block) / sizeof(char16_t);
      text.assign(p, std::find(p, p + max, u'\0'));
      ::GlobalUnlock(block);
    }
  }
  ::CloseClipboard();
  // A single-line edit takes the first line only.
  if (!(StyleOf(hwnd) & ES_MULTILINE)) text = text.substr(0, text.find_first_of(u"\r\n"));
  // The clipboard is already closed, so a parent can open it while handling the change. An empty
  // result leaves the selection in place instead of deleting it.
  if (!text.empty()) ReplaceSelection(hwnd, s, text, true);
}

void OnChar(HWND hwnd, EditState& s, char16_t ch) {
  bool multiline = (StyleOf(hwnd) & ES_MULTILINE) != 0;
  switch (ch) {
    // Ctrl with a letter arrives as the letter's place in the alphabet, so Ctrl+A is 1 and Ctrl+Z
    // is 26.
    case 0x01: s.anchor = 0; s.caret = Length(s); return;  // Ctrl+A
    case 0x1A: ::SendMessageW(hwnd, EM_UNDO, 0, 0); return;  // Ctrl+Z
    case 0x03: ::SendMessageW(hwnd, WM_COPY, 0, 0); return;  // Ctrl+C
    case 0x16: ::SendMessageW(hwnd, WM_PASTE, 0, 0); return;  // Ctrl+V
    case 0x18: ::SendMessageW(hwnd, WM_CUT, 0, 0); return;  // Ctrl+X
    case 0x08:
      if (IsReadOnly(hwnd)) return;
      s.balloon.shown = false;
      // With nothing selected, the character before the caret is selected and then removed. The
      // undo snapshot is taken after this, so undoing brings the character back selected.
      if (s.anchor == s.caret) s.anchor = PreviousStop(s, s.caret);
      ReplaceSelection(hwnd, s, u"", true);
      return;
    case u'\r':
      // The pair is inserted, not the bare "\r" that arrives, because LineStarts breaks lines only
      // at the pair.
      if (multiline && !IsReadOnly(hwnd)) ReplaceSelection(hwnd, s, u"\r\n", true);
      return;
    case u'\t':
      if (multiline && !IsReadOnly(hwnd)) ReplaceSelection(hwnd, s, u"\t", true);
      return;
    default: break;
  }
  if (ch < 0x20 || IsReadOnly(hwnd)) return;
  // This tests typed characters; pasted text and EM_REPLACESEL go straight to ReplaceSelection.
  if ((StyleOf(hwnd) & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
    ShowRefusedCharacterTip(s);
    return;
  }
  s.balloon.shown = false;
  ReplaceSelection(hwnd, s, std::u16string(1, ch), true);
}

void OnKeyDown(HWND hwnd, EditState& s, UINT vk) {
  bool multiline = (StyleOf(hwnd) & ES_MULTILINE) != 0;
  bool shift = ShiftDown();
  auto starts = LineStarts(s);
  int line = LineOf(starts, s.caret);
  switch (vk) {
    case VK_LEFT: {
      // Without Shift, the arrow first collapses a selection to its end on that side instead of
      // moving one step on.
      if (!shift && s.anchor != s.caret) return MoveCaret(s, SelMin(s), false);
      return MoveCaret(s, PreviousStop(s, s.caret), shift);
    }
    case VK_RIGHT: {
      if (!shift && s.anchor != s.caret) return MoveCaret(s, SelMax(s), false);
      return MoveCaret(s, NextStop(s, s.caret), shift);
    }
    case VK_HOME:
      // Home and End stay within the caret's line in a multi-line edit; with Ctrl, or on a single
      // line, they go to the ends of the text.
      return MoveCaret(s, multiline && !ControlDown() ? starts[static_cast<size_t>(line)] : 0, shift);
    case VK_END:
      return MoveCaret(s, multiline && !ControlDown()
                              ? starts[static_cast<size_t>(line)] + LineLength(s, starts, line)
                              : Length(s),
                       shift);
    case VK_UP:
    case VK_DOWN: {
      if (!multiline) return;
      int target = line + (vk == VK_UP ? -1 : 1);
      if (target < 0 || target >= static_cast<int>(starts.size())) return;
      int column = s.caret - starts[static_cast<size_t>(line)];
      // The column is counted in units and cut to the target line: from column 5, a line of 3
      // units puts the caret at its end. With no line in that direction the caret stays.
      return MoveCaret(s, starts[static_cast<size_t>(target)] + std::min(column, LineLength(s, starts, target)), shift);
    }
    case VK_DELETE:
      if (IsReadOnly(hwnd)) return;
      // The caret moves over the next character while the anchor stays, which makes the selection
      // the call below removes.
      if (s.anchor == s.caret) s.caret = NextStop(s, s.caret);
      ReplaceSelection(hwnd, s, u"", true);
      return;
    default: return;
  }
}

// Swapping rather than copying makes a second undo redo the change, which is why canUndo stays
// set.
bool Undo(HWND hwnd, EditState& s) {
  if (!s.canUndo) return false;
  std::swap(s.text, s.undoText);
  std::swap(s.anchor, s.undoAnchor);
  std::swap(s.caret, s.undoCaret);
  s.modified = true;
  SyncCoreText(hwnd, s);
  Changed(hwnd);
  return true;
}

int VisibleLines(HWND hwnd) {
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  // Counts whole lines at 16 pixels each, so a height of 100 gives 6, and never answers less than
  // 1.
  return std::max(1, static_cast<int>(rc.bottom - rc.top) / 16);
}

LRESULT LineMessage(HWND hwnd, EditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  bool multiline = (StyleOf(hwnd) & ES_MULTILINE) != 0;
  // A single-line edit counts as one line whatever breaks its text contains.
  auto starts = multiline ? LineStarts(s) : std::vector<int>{0};
  int count = static_cast<int>(starts.size());
  int caretLine = LineOf(starts, s.caret);
  switch (msg) {
    case EM_GETLINECOUNT: return count;
    case EM_LINEINDEX: {
      int line = static_cast<int>(wParam);
      if (line == -1) line = caretLine;
      return line >= 0 && line < count ? starts[static_cast<size_t>(line)] : -1;
    }
    case EM_LINEFROMCHAR: {
      int index = static_cast<int>(wParam);
      // -1 asks for the line where the selection starts.
      if (index == -1) index = SelMin(s);
      return LineOf(starts, std::clamp(index, 0, Length(s)));
    }
    case EM_LINELENGTH: {
      int index = static_cast<int>(wParam);
      if (index == -1) return 0;
      if (index < 0 || index > Length(s)) return 0;
      // The message takes a character index, not a line number, and answers the length of the line
      // holding it.
      return LineLength(s, starts, LineOf(starts, index));
    }
    case EM_GETLINE: {
      int line = static_cast<int>(wParam);
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!buffer || line < 0 || line >= count) return 0;
      // The caller puts the buffer's capacity into its first unit, which has to be read before the
      // copy overwrites it. No terminator is written; the caller goes by the count returned.
      int max = static_cast<WORD>(buffer[0]);
      int n = std::min(max, LineLength(s, starts, line));
      std::copy_n(s.text.begin() + starts[static_cast<size_t>(line)], n, buffer);
      return n;
    }
    case EM_GETFIRSTVISIBLELINE: return multiline ? s.firstVisibleLine : 0;
    case EM_LINESCROLL:
      if (!multiline) return FALSE;
      s.firstVisibleLine = std::clamp(s.firstVisibleLine + static_cast<int>(lParam), 0, count - 1);
      return TRUE;
    case EM_SCROLLCARET:
      if (multiline) {
        int visible = VisibleLines(hwnd);
        if (caretLine < s.firstVisibleLine) s.firstVisibleLine = caretLine;
        else if (caretLine >= s.firstVisibleLine + visible) s.firstVisibleLine = caretLine - visible + 1;
      }
      return TRUE;
    default: return 0;
  }
}

// Read-only and disabled edits take the static colours, as on Windows.
std::u16string EditShownText(HWND hwnd, const EditState& s) {
  // One mark per unit keeps indexes into the shown text equal to indexes into the real one, which
  // caret and selection measuring depend on.
  return (StyleOf(hwnd) & ES_PASSWORD) ? std::u16string(s.text.size(), s.passwordChar) : s.text;
}

RECT EditTextArea(HWND hwnd) {
  RECT rc{};
  ::GetClientRect(hwnd, &rc);
  // Painting and EditIndexAt both use this area, so a click lands where the text was drawn.
  rc.left += 2;
  rc.right -= 2;
  return rc;
}

int EditTextWidth(HDC dc, const std::u16string& text, size_t from, size_t count) {
  SIZE size{};
  if (count == 0 || !::GetTextExtentPoint32W(dc, text.c_str() + from, static_cast<int>(count), &size)) return 0;
  return size.cx;
}

int EditLineHeight(HDC dc) {
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT measures without drawing, and the answer is the height in the font now selected,
  // so the control's font must be in the DC first.
  return ::DrawTextW(dc, u"Ag", 2, &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
}

// Where a single-line edit's text starts (before scrolling) for its alignment.
int EditLineStart(HWND hwnd, const RECT& area, int textWidth) {
  const DWORD style = StyleOf(hwnd);
  // Text 40 pixels wide in an area of 100 starts 30 pixels in.
  if (style & ES_CENTER) return area.left + (area.right - area.left - textWidth) / 2;
  if (style & ES_RIGHT) return area.right - textWidth;
  return area.left;
}

// The text scrolls sideways as the caret leaves either side of a left-aligned single line, as the Windows
// edit does; text that fits is never scrolled.
void EditScrollToCaret(HWND hwnd, EditState& s, HDC dc, const std::u16string& shown, const RECT& area) {
  const int width = area.right - area.left;
  const int whole = EditTextWidth(dc, shown, 0, shown.size());
  // The comparison is strict so that a pixel is left for a caret behind the last character.
  if ((StyleOf(hwnd) & (ES_CENTER | ES_RIGHT)) || whole < width) {
    s.scrollX = 0;
    return;
  }
  const int caretX = EditTextWidth(dc, shown, 0, static_cast<size_t>(s.caret));
  // Leaves a quarter of the width free beyond the caret, so that scrolling does not happen at each
  // key. With width 100, text 300 wide and the caret at 150, the scroll becomes 150 - 100 + 25 =
  // 75; moving back to 60 then makes it 60 - 25 = 35.
  if (caretX - s.scrollX > width - 1) s.scrollX = caretX - width + width / 4;
  if (caretX - s.scrollX < 0) s.scrollX = std::max(0, caretX - width / 4);
  // After a deletion the old scroll may lie beyond the shorter text; this pulls it back, keeping
  // one pixel for the caret.
  s.scrollX = std::clamp(s.scrollX, 0, std::max(0, whole - width + 1));
}

// The index nearest to `x` (client coordinates) on a single line.
int EditIndexAt(HWND hwnd, const EditState& s, int x) {
  HDC dc = ::GetDC(hwnd);
  if (!dc) return Length(s);
  HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
  const std::u16string shown = EditShownText(hwnd, s);
  const RECT area = EditTextArea(hwnd);
  // The same start as in PaintEdit, including the scroll, so the distances below match what is on
  // the screen.
  const int start = EditLineStart(hwnd, area, EditTextWidth(dc, shown, 0, shown.size())) - s.scrollX;
  int best = 0, bestDistance = std::abs(x - start);
  for (int i = 1; i <= Length(s); ++i) {
    const int distance = std::abs(x - (start + EditTextWidth(dc, shown, 0, static_cast<size_t>(i))));
    // On a tie the earlier index stays.
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  RestoreFont(dc, oldFont);
  ::ReleaseDC(hwnd, dc);
  // Never inside a surrogate pair or a line break.
  if (best > 0 && best < Length(s) && PreviousStop(s, NextStop(s, best)) != best) best = NextStop(s, best);
  return best;
}

// The selection shows while the edit has the focus (highlighted, as the system colours say) and the caret
// is placed where the next character goes.
void PaintEdit(HWND hwnd, EditState& s, HDC dc) {
  bool staticLook = IsReadOnly(hwnd) || !::IsWindowEnabled(hwnd);
  FillBackground(hwnd, dc, staticLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, staticLook ? COLOR_BTNFACE : COLOR_WINDOW);
  const DWORD style = StyleOf(hwnd);
  const std::u16string shown = EditShownText(hwnd, s);
  const RECT area = EditTextArea(hwnd);
  const bool focused = ::GetFocus() == hwnd;
  UINT format = DT_NOPREFIX | ((style & ES_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  if (style & ES_CENTER) format |= DT_CENTER;
  else if (style & ES_RIGHT) format |= DT_RIGHT;
  HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
  const int lineHeight = EditLineHeight(dc);
  if (style & ES_MULTILINE) {
    DrawLabel(hwnd, dc, shown, area, format);
    if (focused) {
      // By the text's own line breaks, from the first line shown.
      const auto starts = LineStarts(s);
      const int line = LineOf(starts, s.caret);
      const size_t from = static_cast<size_t>(starts[static_cast<size_t>(line)]);
      ::SetCaretPos(area.left + EditTextWidth(dc, shown, from, static_cast<size_t>(s.caret) - from),
                    area.top + (line - s.firstVisibleLine) * lineHeight);
    }
    RestoreFont(dc, oldFont);
    return;
  }
  // Must come before the drawing and the caret placement, since both use scrollX.
  EditScrollToCaret(hwnd, s, dc, shown, area);
  // Keeps the clipping from leaking into a DC supplied with WM_PRINTCLIENT. The control's font was
  // selected before the save, so it is still in place after the restore, when the caret is
  // measured.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  RECT line = area;
  if (s.scrollX > 0) {
    // The rectangle is moved left and made as wide as the whole text; the clip region hides what
    // lies outside the area.
    line.left -= s.scrollX;
    line.right = line.left + EditTextWidth(dc, shown, 0, shown.size()) + 1;
  }
  DrawLabel(hwnd, dc, shown, line, format);
  const int start = EditLineStart(hwnd, area, EditTextWidth(dc, shown, 0, shown.size())) - s.scrollX;
  const int top = area.top + (area.bottom - area.top - lineHeight) / 2;
  if (focused && s.anchor != s.caret) {
    const size_t from = static_cast<size_t>(SelMin(s)), count = static_cast<size_t>(SelMax(s) - SelMin(s));
    // The selected part is drawn a second time over the plain text, in a band measured from the
    // widths before and within the selection.
    const int x0 = start + EditTextWidth(dc, shown, 0, from), x1 = x0 + EditTextWidth(dc, shown, from, count);
    RECT band{x0, top, x1, top + lineHeight};
    ::FillRect(dc, &band, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    const COLORREF oldColor = ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextW(dc, shown.c_str() + from, static_cast<int>(count), &band, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColor);
  }
  ::RestoreDC(dc, saved);
  if (focused) ::SetCaretPos(start + EditTextWidth(dc, shown, 0, static_cast<size_t>(s.caret)), top);
  RestoreFont(dc, oldFont);
}

// The caret goes with the focus; it shows once the edit paints and places it.
void TakeEditCaret(HWND hwnd) {
  HDC dc = ::GetDC(hwnd);
  // Stands in for the font's line height when no DC can be had.
  int height = 16;
  if (dc) {
    HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
    height = EditLineHeight(dc);
    RestoreFont(dc, oldFont);
    ::ReleaseDC(hwnd, dc);
  }
  ::CreateCaret(hwnd, nullptr, 1, height);
  ::ShowCaret(hwnd);
}


}  // namespace

class EditControl {
 public:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

LRESULT EditControl::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto state = std::make_shared<EditState>();
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    // A window name can also be a resource ordinal instead of a pointer, and must not be read as
    // text then.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) state->text = cs->lpszName;
    AttachState(hwnd, state);
    if (!::DefWindowProcW(hwnd, msg, wParam, lParam)) return FALSE;
    state->text = CaseConverted(hwnd, state->text);
    // The first text goes to the core without EN_UPDATE or EN_CHANGE.
    SyncCoreText(hwnd, *state);
    return TRUE;
  }
  EditStatePtr keep = StateOf<EditState>(hwnd);
  if (!keep) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  EditState& s = *keep;
  switch (msg) {
    case WM_NCDESTROY:
      DetachState<EditState>(hwnd);
      return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
      char16_t cls[32] = {};
      HWND parent = ::GetParent(hwnd);
      if (parent && ::GetClassNameW(parent, cls, 32) && FoldEqual(cls, u"ComboBox")) s.inCombo = true;
      return 0;
    }
    case WM_SETTEXT:
      // Replaces the text as a whole: the limit is not applied, the caret returns to the start,
      // and undo and the modified flag are cleared before the parent is told.
      s.text = CaseConverted(hwnd, TextOf(reinterpret_cast<LPCWSTR>(lParam)));
      s.anchor = s.caret = 0;
      s.canUndo = false;
      s.modified = false;
      s.firstVisibleLine = 0;
      SyncCoreText(hwnd, s);
      Changed(hwnd);
      return TRUE;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return PaintMessage(hwnd, msg, wParam, lParam, [&](HDC dc) { PaintEdit(hwnd, s, dc); });
    case WM_GETTEXT: return CopyText(s.text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return Length(s);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
      // Lets Enter and Tab reach the edit in a dialog, where OnChar inserts them.
      if (StyleOf(hwnd) & ES_MULTILINE) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFOCUS:
      TakeEditCaret(hwnd);
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s.balloon.shown = false;
      ::DestroyCaret();
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A click on a single line puts the caret at the nearest character boundary; on several lines, at
      // the end of the text.
      if (::GetFocus() != hwnd) ::SetFocus(hwnd);
      // SetFocus has already sent EN_SETFOCUS, and the parent may have destroyed the edit in
      // answer.
      if (::IsWindow(hwnd))
        MoveCaret(s, (StyleOf(hwnd) & ES_MULTILINE) ? Length(s) : EditIndexAt(hwnd, s, GET_X_LPARAM(lParam)), ShiftDown());
      return 0;
    case WM_KEYDOWN:
      // These keys open, close or move the list, so the combo box handles them and the edit's
      // caret stays put.
      if (s.inCombo && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4 || wParam == VK_RETURN ||
                        wParam == VK_ESCAPE || wParam == VK_PRIOR || wParam == VK_NEXT)) {
        ::SendMessageW(::GetParent(hwnd), WM_KEYDOWN, wParam, lParam);
        return 0;
      }
      OnKeyDown(hwnd, s, static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR:
      // Their key-down messages already went to the combo box, so the characters that follow are
      // swallowed.
      if (s.inCombo && (wParam == u'\r' || wParam == 0x1B)) return 0;
      OnChar(hwnd, s, static_cast<char16_t>(wParam));
      return 0;
    case WM_CLEAR:
      if (!IsReadOnly(hwnd)) ReplaceSelection(hwnd, s, u"", true);
      return 0;
    case WM_COPY: CopySelection(hwnd, s); return 0;
    case WM_CUT:
      // Deletes only after a successful copy, so a password edit or a clipboard that cannot be
      // opened loses no text.
      if (!IsReadOnly(hwnd) && CopySelection(hwnd, s)) ReplaceSelection(hwnd, s, u"", true);
      return 0;
    case WM_PASTE: Paste(hwnd, s); return 0;
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelMin(s));
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelMax(s));
      // The result packs both ends into 16 bits each; a selection ending beyond 65535 does not fit
      // and gives -1, while the two pointers still receive full values.
      return SelMax(s) > 0xFFFF ? -1 : MAKELONG(SelMin(s), SelMax(s));
    }
    case EM_SETSEL: {
      int start = static_cast<int>(wParam), end = static_cast<int>(lParam);
      if (start == -1) {
        s.anchor = s.caret;
        return 0;
      }
      // A negative end means the end of the text, so 0 and -1 select everything. The ends are not
      // sorted: the caret goes to the second one even if it is the smaller.
      if (end < 0) end = Length(s);
      if (start < 0) start = Length(s);
      s.anchor = std::clamp(start, 0, Length(s));
      s.caret = std::clamp(end, 0, Length(s));
      return 0;
    }
    case EM_REPLACESEL: ReplaceSelection(hwnd, s, TextOf(reinterpret_cast<LPCWSTR>(lParam)), wParam != 0); return 0;
    case EM_LIMITTEXT:
      // Zero asks for the largest limit, which differs between single-line and multi-line edits.
      s.limit = wParam ? static_cast<UINT>(wParam) : ((StyleOf(hwnd) & ES_MULTILINE) ? 0xFFFFFFFFu : 0x7FFFFFFEu);
      return 0;
    case EM_GETLIMITTEXT: return s.limit;
    case EM_SETREADONLY: {
      DWORD style = StyleOf(hwnd);
      DWORD wanted = wParam ? (style | ES_READONLY) : (style & ~static_cast<DWORD>(ES_READONLY));
      // The style bit is the only record of the read-only state; IsReadOnly reads it back each
      // time.
      if (wanted != style) ::SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG>(wanted));
      return TRUE;
    }
    case WM_UNDO:
    // A single-line edit answers TRUE even when there was nothing to undo.
    case EM_UNDO: return Undo(hwnd, s) || !(StyleOf(hwnd) & ES_MULTILINE);
    case EM_CANUNDO: return s.canUndo;
    case EM_EMPTYUNDOBUFFER: s.canUndo = false; return 0;
    case EM_GETMODIFY: return s.modified;
    case EM_SETMODIFY: s.modified = wParam != 0; return 0;
    case EM_SETPASSWORDCHAR: {
      DWORD style = StyleOf(hwnd);
      if (wParam) s.passwordChar = static_cast<char16_t>(wParam);
      // Zero turns masking off by the style alone; the last mark stays in the state.
      DWORD wanted = wParam ? (style | ES_PASSWORD) : (style & ~static_cast<DWORD>(ES_PASSWORD));
      if (wanted != style) ::SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG>(wanted));
      return 0;
    }
    case EM_GETPASSWORDCHAR: return (StyleOf(hwnd) & ES_PASSWORD) ? s.passwordChar : 0;
    case EM_SETCUEBANNER: s.cueBanner = TextOf(reinterpret_cast<LPCWSTR>(lParam)); return TRUE;
    case EM_GETCUEBANNER:
      // An empty banner copies nothing and still counts as success.
      return CopyText(s.cueBanner, reinterpret_cast<LPWSTR>(wParam), static_cast<int>(lParam)) > 0 ||
             s.cueBanner.empty();
    case EM_SHOWBALLOONTIP: {
      auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(lParam);
      // The size field tells whether the caller's structure has the expected layout, so it is
      // checked before the other members are read.
      if (!tip || tip->cbStruct != sizeof(EDITBALLOONTIP)) return FALSE;
      s.balloon.shown = true;
      s.balloon.title = TextOf(tip->pszTitle).c_str();
      s.balloon.text = TextOf(tip->pszText).c_str();
      s.balloon.icon = tip->ttiIcon;
      return TRUE;
    }
    case EM_HIDEBALLOONTIP: s.balloon.shown = false; return TRUE;
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_LINELENGTH:
    case EM_GETLINE:
    case EM_GETFIRSTVISIBLELINE:
    case EM_LINESCROLL:
    case EM_SCROLLCARET: return LineMessage(hwnd, s, msg, wParam, lParam);
    default: return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

namespace {
// Lists the edit's own messages; new text, typing, the clipboard messages and focus are covered by
// ChangesEveryControl.
bool EditChangesLook(HWND, UINT msg, WPARAM) {
  switch (msg) {
    case EM_SETSEL:
    case EM_REPLACESEL:
    case EM_UNDO:
    case EM_SETREADONLY:
    case EM_SETPASSWORDCHAR:
    case EM_LINESCROLL:
    case EM_SCROLLCARET:
    case EM_SETCUEBANNER:
      return true;
    default: return false;
  }
}
// Initialising this constant registers the class, with the repainting wrapper around
// EditControl::Proc.
[[maybe_unused]] const ATOM kEditClass =
    RegisterControlClass(u"Edit", &RepaintingProc<&EditControl::Proc, &EditChangesLook>, CS_DBLCLKS);
}  // namespace

}  // namespace mrv::ui::ctl

namespace mrv::ui {

// The class name is checked before the state is fetched, because StateOf casts the window's extra
// bytes and another class would keep a different type there. `tip` is written only on success.
bool GetEditBalloonTip(HWND edit, EditBalloonTip* tip) {
  char16_t cls[16] = {};
  if (!tip || !::IsWindow(edit) || !::GetClassNameW(edit, cls, 16) || !ctl::FoldEqual(cls, u"Edit")) return false;
  auto s = ctl::StateOf<ctl::EditState>(edit);
  if (!s) return false;
  *tip = s->balloon;
  return true;
}

}  // namespace mrv::ui
