// Window classes and registered message numbers: one name space for the process, names compared with
// the system's case fold. The module instance a class is registered with is kept but does not separate
// name spaces (every library here shares one process-wide window system).
#include <cstring>

#include "UiState.h"
#include "base/CaseFold.h"
#include "base/LastError.h"

namespace mrv::ui {

namespace {

// Registers, finds and removes window classes, answers questions about them, and hands out numbers
// for named messages. The public calls take the lock of State() and then use the Locked helpers,
// which rely on it being held and must not take it again, since the mutex is not recursive.
// RegisterClassW only widens its argument and leaves the locking to RegisterClassExW. Class atoms
// and message numbers are drawn from one counter: if a class gets 0xC000, a message name
// registered next gets 0xC001.
std::u16string_view TextOf(LPCWSTR text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

// Folds each UTF-16 unit by itself, so the key keeps the name's length. Names that differ only in
// case give the same key, which lets the message table find them by plain equality.
std::u16string FoldedKey(std::u16string_view name) {
  std::u16string key(name);
  for (auto& ch : key) ch = CaseFold::Fold(ch);
  return key;
}

}  // namespace

std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR nameOrAtom) {
  if (!nameOrAtom) return nullptr;
  UiState& s = State();
  // A value that fits in 16 bits is an atom and not an address, so it must be sorted out before
  // anything reads it as text.
  if (IS_INTRESOURCE(nameOrAtom)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
    for (auto& c : s.classes)
      if (c->atom == atom) return c;
    return nullptr;
  }
  for (auto& c : s.classes)
    if (CaseFold::Equal(c->name, nameOrAtom)) return c;
  return nullptr;
}

}  // namespace mrv::ui

using namespace mrv::ui;

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  // Atoms are refused as names here because the name is copied as text further down. The size
  // limits also keep the later cast of cbClsExtra to size_t from seeing a negative number.
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) ||
      !*wc->lpszClassName || wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 40000 ||
      wc->cbWndExtra > 40000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  UiState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  // The search and the push_back below share one hold of the lock, so two threads cannot both
  // register the same name.
  if (FindClassLocked(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->atom = s.nextAtom++;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->clsExtra = wc->cbClsExtra;
  c->wndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->iconSmall = wc->hIconSm;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  c->menuName = wc->lpszMenuName;
  c->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  s.classes.push_back(c);
  return c->atom;
}

namespace {

std::shared_ptr<WindowClass> FindClassOrFailLocked(LPCWSTR className) {
  auto c = FindClassLocked(className);
  if (!c) SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return c;
}

}  // namespace

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The values go in by position, so their order must follow the fields of WNDCLASSEXW. cbSize is
  // filled in to pass the size check, and the small icon is null.
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style,         wc->lpfnWndProc,  wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,     wc->hIcon,        wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName,  wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  UiState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  auto c = FindClassOrFailLocked(className);
  if (!c) return FALSE;
  // A class in use stays in the table, so its name and atom remain taken until its window count is
  // back to zero.
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  std::erase(s.classes, c);
  return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  UiState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  auto c = FindClassOrFailLocked(className);
  if (!c) return FALSE;
  wc->cbSize = sizeof(WNDCLASSEXW);
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = c->clsExtra;
  wc->cbWndExtra = c->wndExtra;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  wc->lpszMenuName = c->menuName;
  wc->lpszClassName = c->name.c_str();  // lives as long as the class, as Win32's pointer does
  wc->hIconSm = c->iconSmall;
  // The atom serves as the nonzero success value.
  return c->atom;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount) {
  UiState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = FindWindowOrFailLocked(hwnd);
  if (!w) return 0;
  if (!buffer || maxCount <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // One place is kept for the closing null: with maxCount 5 the name "Button" gives "Butt" and the
  // result 4.
  int n = std::min<int>(static_cast<int>(w->cls->name.size()), maxCount - 1);
  std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n) * sizeof(char16_t));
  buffer[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
  UiState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = FindWindowOrFailLocked(hwnd);
  if (!w) return 0;
  const WindowClass& c = *w->cls;
  if (index >= 0) {
    // The whole value must fit: with 16 extra bytes and 8-byte values, index 8 is the last
    // accepted and 9 fails.
    if (static_cast<size_t>(index) + sizeof(ULONG_PTR) > c.extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    ULONG_PTR v;
    // Copied bytewise because the index need not be a multiple of the value's size.
    std::memcpy(&v, c.extra.data() + index, sizeof v);
    return v;
  }
  switch (index) {
    case GCL_STYLE: return c.style;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  UiState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  auto key = FoldedKey(TextOf(name));
  auto it = s.registeredMessages.find(key);
  // A name seen before gives its first number again, so separate callers agree on a message by its
  // name alone.
  if (it != s.registeredMessages.end()) return it->second;
  UINT id = s.nextAtom++;
  s.registeredMessages.emplace(std::move(key), id);
  return id;
}
