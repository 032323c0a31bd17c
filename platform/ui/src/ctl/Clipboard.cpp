// The in-process clipboard. One state for the process under a lock; messages to owners are sent with the
// lock released, because owners call back into the clipboard while handling them.
#include "ui/ctl/Clipboard.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/CaseFold.h"
#include "base/CodePage.h"
#include "base/LastError.h"
#include "base/Threads.h"
#include "ui/WindowSystem.h"

namespace {

// One format on the clipboard. The block in data belongs to the clipboard once stored, and is
// freed when it is replaced or the clipboard is emptied.
struct Entry {
  UINT format = 0;
  HANDLE data = nullptr;  // null while the owner has only announced it
  bool synthesized = false;
};

// Everything the clipboard functions share, to be read and written under lock. open, openWindow
// and openThread change together, while owner outlives the opening: it stays after CloseClipboard
// so that announced formats can still be requested.
struct ClipState {
  std::recursive_mutex lock;
  std::vector<Entry> entries;  // in the order they were set
  HWND owner = nullptr;
  HWND openWindow = nullptr;
  DWORD openThread = 0;
  bool open = false;
  bool heldElsewhere = false;
  DWORD renderingThread = 0;  // the thread answering WM_RENDERFORMAT / WM_RENDERALLFORMATS
  std::vector<std::u16string> names;  // registered names, id 0xC000 + index
  HHOOK destroyHook = nullptr;
  bool emptiedWhileOpen = false;  // new contents: told to the live display on close
};

ClipState& State() {
  // Built on first use, so calls made during static initialisation elsewhere find it ready.
  static ClipState s;
  return s;
}

constexpr UINT kFirstRegistered = 0xC000;

// The pointer goes into the vector, so adding or erasing entries makes it invalid. Call with the
// lock held.
Entry* Find(ClipState& s, UINT format) {
  for (auto& e : s.entries)
    if (e.format == format) return &e;
  return nullptr;
}

// Opening is tied to a thread, so another thread of the same process counts as not having it open.
bool OpenedByCaller(ClipState& s) { return s.open && s.openThread == GetCurrentThreadId(); }

void FreeAll(ClipState& s) {
  for (auto& e : s.entries)
    if (e.data) GlobalFree(e.data);
  s.entries.clear();
}

// Before the owner's WM_DESTROY it renders every announced format, as Windows asks it to. The hook sees
// only the window DestroyWindow was called on, so an owner going with its parent is caught here too.
LRESULT DestroyHook(int code, WPARAM wParam, LPARAM lParam) {
  ClipState& s = State();
  HHOOK self = nullptr;
  HWND owner = nullptr;
  bool pending = false;
  {
    std::lock_guard lk(s.lock);
    self = s.destroyHook;
    // Copies what is needed and lets go of the lock, since the message below makes the owner call
    // SetClipboardData.
    owner = s.owner;
    for (auto& e : s.entries)
      if (!e.data) pending = true;
  }
  const HWND dying = reinterpret_cast<HWND>(wParam);
  const bool ownerGoes = code == HCBT_DESTROYWND && owner && (dying == owner || ::IsChild(dying, owner));
  if (ownerGoes && pending) {
    {
      std::lock_guard lk(s.lock);
      // Lets the owner store data from this thread without opening the clipboard; it is reset to 0
      // once the owner has answered.
      s.renderingThread = GetCurrentThreadId();
    }
    SendMessageW(owner, WM_RENDERALLFORMATS, 0, 0);
    std::lock_guard lk(s.lock);
    s.renderingThread = 0;
    // What the owner did not render is gone with it.
    std::erase_if(s.entries, [](const Entry& e) { return !e.data; });
    s.owner = nullptr;
  } else if (ownerGoes) {
    std::lock_guard lk(s.lock);
    // The owner may have changed since it was copied above, and a newer one must not be cleared.
    if (s.owner == owner) s.owner = nullptr;
  }
  return CallNextHookEx(self, code, wParam, lParam);
}

void EnsureDestroyHook(ClipState& s) {
  // Installed once, when the first window becomes owner, and then kept for later owners.
  if (!s.destroyHook) s.destroyHook = SetWindowsHookExW(WH_CBT, DestroyHook, nullptr, 0);
}

HANDLE CopyToGlobalMemory(const void* bytes, size_t size) {
  // The caller takes over the returned block, or gets null if no memory could be had.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!h) return nullptr;
  std::memcpy(GlobalLock(h), bytes, size);
  GlobalUnlock(h);
  return h;
}

// CF_TEXT from CF_UNICODETEXT or the reverse, up to the first NUL of the source block.
HANDLE Synthesize(UINT wanted, HANDLE source) {
  const SIZE_T size = GlobalSize(source);
  const char* bytes = static_cast<const char*>(GlobalLock(source));
  if (!bytes) return nullptr;
  HANDLE made = nullptr;
  if (wanted == CF_UNICODETEXT) {
    // The search for the NUL stops at the block's size, so text stored without a terminator is not
    // read past its end.
    std::string_view text(bytes, strnlen(bytes, size));
    std::u16string wide = mrv::Utf8ToUtf16(text);
    // The added unit carries the NUL: "abc" takes (3 + 1) * 2 = 8 bytes.
    made = CopyToGlobalMemory(wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
  } else {
    const auto* units = reinterpret_cast<const char16_t*>(bytes);
    size_t count = 0;
    while (count < size / sizeof(char16_t) && units[count]) ++count;
    std::string narrow = mrv::Utf16ToUtf8(std::u16string_view(units, count));
    made = CopyToGlobalMemory(narrow.c_str(), narrow.size() + 1);
  }
  GlobalUnlock(source);
  return made;
}

// Names the text format that can be converted to or from the given one; 0 means there is none, so
// callers use it as a test.
UINT TextPartner(UINT format) {
  if (format == CF_TEXT) return CF_UNICODETEXT;
  if (format == CF_UNICODETEXT) return CF_TEXT;
  return 0;
}

}  // namespace

BOOL OpenClipboard(HWND newOwner) {
  // Called before the lock is taken, so the window system can update the clipboard state from
  // there.
  mrv::ui::WindowSystem::ClipboardOpening();  // the live display brings in another program's text
  ClipState& s = State();
  std::lock_guard lk(s.lock);
  // The same thread may open again with the same window. Openings are not counted, so one
  // CloseClipboard ends them all.
  if (s.heldElsewhere || (s.open && !(s.openThread == GetCurrentThreadId() && s.openWindow == newOwner))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  s.open = true;
  s.openWindow = newOwner;
  s.openThread = GetCurrentThreadId();
  return TRUE;
}

BOOL CloseClipboard() {
  ClipState& s = State();
  std::unique_lock lk(s.lock);
  if (!OpenedByCaller(s)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  s.open = false;
  s.openWindow = nullptr;
  s.openThread = 0;
  // Taken while locked, because another thread may open and empty the clipboard as soon as the
  // lock is gone.
  const bool changed = s.emptiedWhileOpen;
  s.emptiedWhileOpen = false;
  lk.unlock();
  if (changed) mrv::ui::WindowSystem::ClipboardChanged();  // the live display offers it to other programs
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipState& s = State();
  HWND previous = nullptr;
  {
    std::lock_guard lk(s.lock);
    if (!OpenedByCaller(s)) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return FALSE;
    }
    previous = s.owner;
  }
  // The old owner is told before its blocks are freed, and with the lock released so that it can
  // call back.
  if (previous && IsWindow(previous)) SendMessageW(previous, WM_DESTROYCLIPBOARD, 0, 0);
  std::lock_guard lk(s.lock);
  FreeAll(s);
  s.emptiedWhileOpen = true;
  // The window given to OpenClipboard becomes owner. If that was null there is no owner, and
  // SetClipboardData then refuses to announce a format without data.
  s.owner = s.openWindow;
  if (s.owner) EnsureDestroyHook(s);
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE mem) {
  ClipState& s = State();
  std::lock_guard lk(s.lock);
  // An owner answering a render request did not open the clipboard itself, so its thread is let
  // through.
  const bool rendering = s.renderingThread == GetCurrentThreadId();
  if (!OpenedByCaller(s) && !rendering) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (format == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Delayed rendering needs an owner to ask later.
  if (!mem && !s.owner) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  Entry* e = Find(s, format);
  if (!e) {
    s.entries.push_back(Entry{format});
    e = &s.entries.back();
  } else if (e->data && e->data != mem) {
    // The old block is freed only if it differs; setting the same handle again must not free the
    // block being stored.
    GlobalFree(e->data);
  }
  e->data = mem;
  e->synthesized = false;
  // A stale text made from the previous other-text block goes.
  if (UINT partner = TextPartner(format)) {
    // Erasing can move the entries, so e must not be used after this.
    std::erase_if(s.entries, [&](const Entry& x) {
      if (x.format != partner || !x.synthesized) return false;
      if (x.data) GlobalFree(x.data);
      return true;
    });
  }
  return mem;
}

HANDLE GetClipboardData(UINT format) {
  ClipState& s = State();
  HWND owner = nullptr;
  {
    std::lock_guard lk(s.lock);
    if (!OpenedByCaller(s)) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return nullptr;
    }
    Entry* e = Find(s, format);
    // The handle stays the clipboard's property, so the caller must not free it.
    if (e && e->data) return e->data;
    if (e) owner = s.owner;
  }
  if (owner && IsWindow(owner)) {
    {
      // The owner answers on its own thread, and may set data there without opening the clipboard.
      std::lock_guard lk(s.lock);
      s.renderingThread = GetWindowThreadProcessId(owner, nullptr);
    }
    SendMessageW(owner, WM_RENDERFORMAT, format, 0);
    std::lock_guard lk(s.lock);
    s.renderingThread = 0;
    // Looked up afresh, since the owner's SetClipboardData may have moved the entries during the
    // message.
    Entry* e = Find(s, format);
    if (e && e->data) return e->data;
  }
  std::lock_guard lk(s.lock);
  if (UINT partner = TextPartner(format)) {
    Entry* source = Find(s, partner);
    // Only text that a program set itself is converted, never a text that was itself made by
    // conversion.
    if (source && source->data && !source->synthesized) {
      HANDLE made = Synthesize(format, source->data);
      if (made) {
        Entry* e = Find(s, format);
        if (!e) {
          s.entries.push_back(Entry{format});
          e = &s.entries.back();
        }
        e->data = made;
        // Kept so that the next request returns the same block, and marked so that new text in the
        // partner format discards it.
        e->synthesized = true;
        return made;
      }
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  ClipState& s = State();
  std::lock_guard lk(s.lock);
  if (Find(s, format)) return TRUE;
  UINT partner = TextPartner(format);
  return partner && Find(s, partner) ? TRUE : FALSE;
}

UINT EnumClipboardFormats(UINT format) {
  ClipState& s = State();
  std::lock_guard lk(s.lock);
  if (!OpenedByCaller(s)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return 0;
  }
  std::vector<UINT> formats;
  for (auto& e : s.entries) formats.push_back(e.format);
  // Adds the text format that conversion could supply. With only CF_UNICODETEXT (13) stored the
  // list is 13, 1, so calls with 0, 13 and 1 return 13, 1 and 0.
  for (auto& e : s.entries)
    if (UINT p = TextPartner(e.format); p && !Find(s, p)) formats.push_back(p);
  // 0 also marks the end of the list, so the cleared error lets callers tell that from a failure.
  SetLastError(0);
  if (format == 0) return formats.empty() ? 0 : formats.front();
  for (size_t i = 0; i + 1 < formats.size(); ++i)
    if (formats[i] == format) return formats[i + 1];
  return 0;
}

int CountClipboardFormats() {
  ClipState& s = State();
  std::lock_guard lk(s.lock);
  // Counts as EnumClipboardFormats lists: stored formats plus a text partner not yet stored. A
  // converted text that gets stored thus leaves the total unchanged.
  int count = static_cast<int>(s.entries.size());
  for (auto& e : s.entries)
    if (UINT p = TextPartner(e.format); p && !Find(s, p)) ++count;
  return count;
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ClipState& s = State();
  std::lock_guard lk(s.lock);
  for (size_t i = 0; i < s.names.size(); ++i)
    if (CaseFold::Equal(s.names[i], name)) return kFirstRegistered + static_cast<UINT>(i);
  // Keeps the ids in range: the last one given out is 0xC000 + 0x3FFE = 0xFFFE.
  if (s.names.size() >= 0x3FFF) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  s.names.emplace_back(name);
  return kFirstRegistered + static_cast<UINT>(s.names.size() - 1);
}

int GetClipboardFormatNameW(UINT format, LPWSTR buffer, int maxCount) {
  ClipState& s = State();
  std::lock_guard lk(s.lock);
  // The lower bound is tested first, because the unsigned subtraction would wrap for a smaller
  // format.
  if (format < kFirstRegistered || format - kFirstRegistered >= s.names.size() || !buffer || maxCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string& n = s.names[format - kFirstRegistered];
  // Leaves room for the NUL, so a name of 10 units with maxCount 5 is cut to 4 and 4 is returned.
  int count = std::min(static_cast<int>(n.size()), maxCount - 1);
  std::memcpy(buffer, n.data(), static_cast<size_t>(count) * sizeof(char16_t));
  buffer[count] = 0;
  return count;
}

HWND GetClipboardOwner() {
  ClipState& s = State();
  std::lock_guard lk(s.lock);
  return s.owner;
}

HWND GetOpenClipboardWindow() {
  ClipState& s = State();
  std::lock_guard lk(s.lock);
  // Null can also mean that the clipboard was opened without a window.
  return s.open ? s.openWindow : nullptr;
}

void mrv::ui::ClipboardState::SetHeldByOtherProgram(bool held) {
  ClipState& s = State();
  std::lock_guard lk(s.lock);
  // Affects only later OpenClipboard calls; a thread that already has the clipboard open keeps it.
  s.heldElsewhere = held;
}

void mrv::ui::ClipboardState::Reset() {
  ClipState& s = State();
  std::lock_guard lk(s.lock);
  // Registered names stay, so format ids handed out earlier remain valid after a reset.
  FreeAll(s);
  s.owner = nullptr;
  s.open = false;
  s.openWindow = nullptr;
  s.openThread = 0;
  s.heldElsewhere = false;
}
