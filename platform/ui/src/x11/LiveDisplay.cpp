// The live display: each visible top-level window of the window system as an X11 window on a real screen.
//
// Each window thread serves its own windows on the screen, through a message-only relay window of that
// thread, so the layer's own waits (GetMessage, MsgWaitForMultipleObjectsEx, modal loops, TestInput's
// pump) serve it without knowing about X, and a thread's windows live while another thread is busy (the
// progress window of a costing that holds the main thread):
// - a reader thread sleeps in xcb_wait_for_event (in poll() on the connection's descriptor, and woken
//   too when a window thread's own replies bring events along), queues each event for the thread owning
//   the X window it concerns (the display thread for the rest) and sends that thread's relay a notify
//   message when its queue was empty, which wakes whatever wait the thread is in;
// - a thread's relay is made when one of its top-level windows first changes; libxcb serialises the
//   requests of several threads; what they share beyond it (the pixel buffers, the key state, the table
//   of X windows) is taken under locks, and no lock is held while the layer runs a window's code;
// - X input becomes the same queued input TestInput produces (MouseEvent/KeyEvent), keys through
//   xkbcommon with the layout and compose tables of the display;
// - changes of the layer's top-level windows (show, hide, move, size, text, destroy) arm one sync of the
//   X windows; changed surface pixels arm one copy per window on a 0 ms timer, which comes only after
//   every pending WM_PAINT, so a frame is copied once, not per control.
// The layer keeps drawing its own frame for windows without a caption (pop-ups, menus, drop-downs,
// tooltips: override-redirect X windows of the whole window rectangle); a captioned window shows its
// client area in an X window the window manager frames.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cairo-xcb.h>
#include <cairo.h>
#include <xcb/xcb.h>
#ifdef MRV_HAVE_XCB_SHM
#include <xcb/shm.h>
#endif
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <vector>

#include "../KeyboardLayout.h"
#include "../draw/GdiObjects.h"
#include "../UiState.h"
#include "../draw/PaintSurface.h"
#include "ui/ctl/Clipboard.h"
#include "base/Threads.h"
#include "ui/Caret.h"
#include "ui/WindowSystem.h"

namespace mrv::ui::x11 {

constexpr UINT kMsgEvents = WM_APP + 0x3F01;   // from the reader thread: the connection has input
constexpr UINT kMsgSync = WM_APP + 0x3F02;     // a top-level window changed
constexpr UINT_PTR kPresentTimer = 1;

struct Shown {
  xcb_window_t xid = 0;      // set before the entry is in the table; never changes
  DWORD threadId = 0;        // the thread owning the window, which alone changes the members below
  cairo_surface_t* surface = nullptr;
  bool framed = false;      // the window manager frames it; the X window shows the client area
  bool mapped = false;
  bool reparented = false;  // inside a window manager's frame: plain ConfigureNotify positions are relative
  RECT rect{};              // the X window's rectangle on the screen as last set
  std::u16string title;
  HICON icon = nullptr, iconSmall = nullptr;  // the icons last published as _NET_WM_ICON
  RECT dirty{};             // surface pixels not yet copied, window coordinates
};

// What one window thread's serving needs: its relay and what waits for it.
struct Served {
  DWORD threadId = 0;
  HWND relay = nullptr;
  HWND focused = nullptr;                     // the active window the X input focus was last given to
  std::deque<xcb_generic_event_t*> incoming;  // read by the reader thread, handled on this thread
  bool notified = false;                      // a notify message for `incoming` is on its way
  bool syncArmed = false;
  bool presentArmed = false;
  std::map<HWND, RECT> dirty;
};

struct Connection {
  xcb_connection_t* conn = nullptr;
  xcb_screen_t* screen = nullptr;
  xcb_visualtype_t* visual = nullptr;
  // Set when the screen takes the surface's pixels as they are (32-bit xRGB, the host's byte order):
  // the present puts them with plain PutImage requests instead of going through Cairo.
  xcb_gcontext_t putGc = 0;
  xcb_gcontext_t caretGc = 0;  // made when the caret is first drawn
  uint32_t putLimit = 0;           // bytes of pixels in one PutImage request
  std::vector<uint32_t> putStrip;  // a strip's rows when the rectangle is narrower than the surface
  // A segment of shared memory the server reads the pixels from (MIT-SHM, a display on this machine): one
  // copy into it and a small request, where PutImage sends every pixel through the socket. Rows go in
  // one after another; the space is used again only after a round trip shows the server has read it.
  bool shmOffered = false;
  uint32_t shmSeg = 0;
  uint8_t* shmAt = nullptr;
  size_t shmBytes = 0, shmUsed = 0;
  bool shmPending = false;  // puts from the segment the server may not have read yet
  std::atomic<uint32_t> focusRequest{0};  // the sequence number of the layer's latest SetInputFocus
  DWORD threadId = 0;  // the display thread: takes the events of no thread's window
  HHOOK hook = nullptr;
  // Held while the pixel buffers above (strip, shared segment, caret GC) or the key state below are used.
  std::mutex xlock;
  xkb_context* xkb = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* keys = nullptr;
  xkb_compose_table* composeTable = nullptr;
  xkb_compose_state* compose = nullptr;
  std::set<xcb_keycode_t> swallowed;  // pressed keys whose release sends nothing (dead keys, text as packets)
  xcb_atom_t wmProtocols = 0, wmDelete = 0, netWmName = 0, netWmIcon = 0, utf8String = 0;
  xcb_atom_t clipboard = 0, targets = 0, textPlainUtf8 = 0, transfer = 0;
  xcb_window_t clipWindow = 0;  // owns the CLIPBOARD selection for the process and receives pasted text
  bool importing = false;       // bringing another program's text in: not offered back
  xcb_atom_t stopReading = 0;   // a client message to clipWindow that ends the reader thread

  std::mutex lock;  // guards the members below, shared with the reader thread and other threads' hooks
  std::condition_variable cv;
  std::map<HWND, Shown> shown;  // the table's shape; an entry's members belong to its thread
  std::map<DWORD, std::unique_ptr<Served>> served;
  bool stopping = false;
  std::thread reader;
};

Served* ServedOfLocked(Connection& c, DWORD threadId) {
  auto it = c.served.find(threadId);
  return it == c.served.end() ? nullptr : it->second.get();
}

std::mutex& DisplayLock() {
  static std::mutex* m = new std::mutex();
  return *m;
}

Connection*& Current() {
  static Connection* c = nullptr;
  return c;
}

[[noreturn]] void DisplayLost() {
  std::fprintf(stderr, "the X display connection was lost (the display went away); ending the program\n");
  std::fflush(stderr);
  // Nothing is written on the way out: documents keep what was last saved.
  _exit(1);
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  xcb_atom_t a = r ? r->atom : 0;
  std::free(r);
  return a;
}

// ---- keys -------------------------------------------------------------------------------------------

UINT VirtualKeyOf(xkb_keysym_t sym) {
  if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return UINT('A' + (sym - XKB_KEY_a));
  if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return UINT('A' + (sym - XKB_KEY_A));
  if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return UINT('0' + (sym - XKB_KEY_0));
  if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F24) return VK_F1 + (sym - XKB_KEY_F1);
  if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9) return 0x60 + (sym - XKB_KEY_KP_0);
  switch (sym) {
    case XKB_KEY_Return: case XKB_KEY_KP_Enter: return VK_RETURN;
    case XKB_KEY_Escape: return VK_ESCAPE;
    case XKB_KEY_BackSpace: return VK_BACK;
    case XKB_KEY_Tab: case XKB_KEY_ISO_Left_Tab: return VK_TAB;
    case XKB_KEY_space: return VK_SPACE;
    case XKB_KEY_Delete: case XKB_KEY_KP_Delete: return VK_DELETE;
    case XKB_KEY_Insert: case XKB_KEY_KP_Insert: return VK_INSERT;
    case XKB_KEY_Home: case XKB_KEY_KP_Home: return VK_HOME;
    case XKB_KEY_End: case XKB_KEY_KP_End: return VK_END;
    case XKB_KEY_Prior: case XKB_KEY_KP_Prior: return VK_PRIOR;
    case XKB_KEY_Next: case XKB_KEY_KP_Next: return VK_NEXT;
    case XKB_KEY_Left: case XKB_KEY_KP_Left: return VK_LEFT;
    case XKB_KEY_Right: case XKB_KEY_KP_Right: return VK_RIGHT;
    case XKB_KEY_Up: case XKB_KEY_KP_Up: return VK_UP;
    case XKB_KEY_Down: case XKB_KEY_KP_Down: return VK_DOWN;
    case XKB_KEY_Shift_L: case XKB_KEY_Shift_R: return VK_SHIFT;
    case XKB_KEY_Control_L: case XKB_KEY_Control_R: return VK_CONTROL;
    case XKB_KEY_Alt_L: case XKB_KEY_Alt_R: case XKB_KEY_Meta_L: case XKB_KEY_Meta_R: return VK_MENU;
    case XKB_KEY_Caps_Lock: return VK_CAPITAL;
    case XKB_KEY_Menu: return VK_APPS;
    case XKB_KEY_semicolon: case XKB_KEY_colon: return VK_OEM_1;
    case XKB_KEY_equal: case XKB_KEY_plus: return 0xBB;
    case XKB_KEY_comma: case XKB_KEY_less: return 0xBC;
    case XKB_KEY_minus: case XKB_KEY_underscore: return 0xBD;
    case XKB_KEY_period: case XKB_KEY_greater: return 0xBE;
    case XKB_KEY_slash: case XKB_KEY_question: return 0xBF;
    case XKB_KEY_grave: case XKB_KEY_asciitilde: return 0xC0;
    case XKB_KEY_bracketleft: case XKB_KEY_braceleft: return 0xDB;
    case XKB_KEY_backslash: case XKB_KEY_bar: return 0xDC;
    case XKB_KEY_bracketright: case XKB_KEY_braceright: return 0xDD;
    case XKB_KEY_apostrophe: case XKB_KEY_quotedbl: return 0xDE;
    default: return 0;
  }
}

// The key's virtual key as Windows names it: from the symbol it types, else (a non-Latin layout) from the
// symbol of the same key in the first layout's base level.
UINT VirtualKeyOfKey(Connection& c, xcb_keycode_t code, xkb_keysym_t sym) {
  if (UINT vk = VirtualKeyOf(sym)) return vk;
  const xkb_keysym_t* syms = nullptr;
  for (xkb_layout_index_t layout = 0; layout < xkb_keymap_num_layouts_for_key(c.keymap, code); ++layout)
    if (xkb_keymap_key_get_syms_by_level(c.keymap, code, layout, 0, &syms) > 0)
      if (UINT vk = VirtualKeyOf(syms[0])) return vk;
  return 0;
}

void SendPacket(char32_t ch) {
  auto unit = [](char16_t u) {
    KeyEvent(VK_PACKET, true, u);
    KeyEvent(VK_PACKET, false, u);
  };
  if (ch >= 0x10000) {
    unit(char16_t(0xD800 + ((ch - 0x10000) >> 10)));
    unit(char16_t(0xDC00 + ((ch - 0x10000) & 0x3FF)));
  } else {
    unit(char16_t(ch));
  }
}

char32_t FirstCodePoint(const char* utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  if (s[0] < 0x80) return s[0];
  if ((s[0] & 0xE0) == 0xC0) return char32_t(s[0] & 0x1F) << 6 | (s[1] & 0x3F);
  if ((s[0] & 0xF0) == 0xE0) return char32_t(s[0] & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
  return char32_t(s[0] & 0x07) << 18 | char32_t(s[1] & 0x3F) << 12 | char32_t(s[2] & 0x3F) << 6 | (s[3] & 0x3F);
}

// A key press or release. Keys whose text the layer's US layout gives for the same virtual key and Shift
// state go as that key (WM_KEYDOWN, then TranslateMessage's WM_CHAR); other text (another layout, a
// composed character) goes as VK_PACKET with the character; a dead key starting a composition sends nothing.
void OnKey(Connection& c, xcb_keycode_t code, bool down) {
  const xkb_keysym_t sym = xkb_state_key_get_one_sym(c.keys, code);
  const UINT vk = VirtualKeyOfKey(c, code, sym);
  const bool shift = xkb_state_mod_name_is_active(c.keys, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
  const bool ctrlOrAlt = xkb_state_mod_name_is_active(c.keys, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0 ||
                         xkb_state_mod_name_is_active(c.keys, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
  char32_t text = 0;
  bool composing = false;
  if (down && !ctrlOrAlt) {
    text = xkb_state_key_get_utf32(c.keys, code);
    if (c.compose && xkb_compose_state_feed(c.compose, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
      switch (xkb_compose_state_get_status(c.compose)) {
        case XKB_COMPOSE_COMPOSING: composing = true; text = 0; break;
        case XKB_COMPOSE_COMPOSED: {
          char utf8[16] = {};
          xkb_compose_state_get_utf8(c.compose, utf8, sizeof utf8);
          text = utf8[0] ? FirstCodePoint(utf8) : 0;
          xkb_compose_state_reset(c.compose);
          break;
        }
        case XKB_COMPOSE_CANCELLED: xkb_compose_state_reset(c.compose); text = 0; break;
        case XKB_COMPOSE_NOTHING: break;
      }
    }
  }
  xkb_state_update_key(c.keys, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
  if (!down) {
    if (c.swallowed.erase(code)) return;
    if (vk) KeyEvent(vk, false);
    return;
  }
  if (composing && VirtualKeyOf(sym) == 0) {
    c.swallowed.insert(code);
    return;
  }
  if (text >= 0x20 && text != 0x7F) {
    UINT usKey = 0;
    bool usShift = false;
    const bool sameOnUs = text < 0x10000 && KeyForCharacter(char16_t(text), &usKey, &usShift) && usKey == vk &&
                          usShift == shift;
    if (!sameOnUs) {
      SendPacket(text);
      c.swallowed.insert(code);
      return;
    }
  }
  if (vk) KeyEvent(vk, true);
}

// ---- windows ----------------------------------------------------------------------------------------

struct TopInfo {
  HWND hwnd;
  DWORD style;
  RECT window, client;
  std::u16string text;
  HWND owner;
  HICON icon, iconSmall;
};

std::vector<TopInfo> TopLevelWindows(DWORD threadId) {
  UiState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  std::vector<TopInfo> out;
  for (HWND h : s.topLevel) {
    Window* w = FindWindowLocked(h);
    if (!w || w->threadId != threadId || w->messageOnly || w->destroying) continue;
    out.push_back(TopInfo{h, w->style, w->rcWindow, w->rcClient, w->text, w->owner, w->icon, w->iconSmall});
  }
  return out;
}

std::string Utf8(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void SetTitle(Connection& c, xcb_window_t xid, const std::u16string& text) {
  const std::string t = Utf8(text);
  xcb_change_property(c.conn, XCB_PROP_MODE_REPLACE, xid, c.netWmName, c.utf8String, 8, uint32_t(t.size()), t.data());
  xcb_change_property(c.conn, XCB_PROP_MODE_REPLACE, xid, XCB_ATOM_WM_NAME, c.utf8String, 8, uint32_t(t.size()),
                      t.data());
}

// The window's icons (WM_SETICON) as _NET_WM_ICON: each image as width, height and its rows of straight
// ARGB pixels, the small one first; no icon removes the property.
void SetIcons(Connection& c, Shown& w, HICON icon, HICON iconSmall) {
  w.icon = icon;
  w.iconSmall = iconSmall;
  std::vector<uint32_t> data;
  for (HICON each : {iconSmall, icon}) {
    if (!each || (each == iconSmall && each == icon && !data.empty())) continue;
    auto picture = mrv::ui::draw::ObjectTable::FindAs<mrv::ui::draw::IconObject>(each, mrv::ui::draw::kObjIcon);
    if (!picture || picture->width <= 0 || picture->height <= 0 ||
        picture->argb.size() != size_t(picture->width) * size_t(picture->height))
      continue;
    data.push_back(uint32_t(picture->width));
    data.push_back(uint32_t(picture->height));
    data.insert(data.end(), picture->argb.begin(), picture->argb.end());
  }
  if (data.empty())
    xcb_delete_property(c.conn, w.xid, c.netWmIcon);
  else
    xcb_change_property(c.conn, XCB_PROP_MODE_REPLACE, w.xid, c.netWmIcon, XCB_ATOM_CARDINAL, 32,
                        uint32_t(data.size()), data.data());
}

// The X window's top left in the layer's screen coordinates, relative to the window rectangle.
POINT ShownOffset(HWND hwnd, const Shown& w) {
  if (!w.framed) return POINT{0, 0};
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  return POINT{o.x - wr.left, o.y - wr.top};
}

// Whether the screen's root visual and ZPixmap format hold the surface's pixels unchanged: depth 24 in 32
// bits, red, green and blue masks of xRGB, padded to 32 bits, in the host's byte order.
bool TakesSurfacePixels(const xcb_setup_t* setup, const xcb_screen_t* screen, const xcb_visualtype_t* visual) {
  const uint16_t probe = 1;
  const bool littleEndian = *reinterpret_cast<const uint8_t*>(&probe) == 1;
  if (setup->image_byte_order != (littleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST)) return false;
  if (screen->root_depth != 24 || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || visual->red_mask != 0xFF0000u ||
      visual->green_mask != 0xFF00u || visual->blue_mask != 0xFFu)
    return false;
  for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == 24) return f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
  return false;
}

// One big PutImage of a whole frame took the server about five times as long as the same pixels in
// requests of 256 kB.
void SetUpDirectPut(Connection& c) {
  if (!TakesSurfacePixels(xcb_get_setup(c.conn), c.screen, c.visual)) return;
  constexpr uint32_t kStripBytes = 256 * 1024;
  constexpr uint32_t kRequestHeader = 24;
  const uint64_t maxRequest = uint64_t(xcb_get_maximum_request_length(c.conn)) * 4;
  if (maxRequest <= kRequestHeader + 4) return;
  c.putLimit = uint32_t(std::min<uint64_t>(kStripBytes, maxRequest - kRequestHeader));
  c.putGc = xcb_generate_id(c.conn);
  const uint32_t noExposures[] = {0};
  xcb_create_gc(c.conn, c.putGc, c.screen->root, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
#ifdef MRV_HAVE_XCB_SHM
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c.conn, &xcb_shm_id);
  c.shmOffered = shm && shm->present;
#endif
}

void SyncWithServer(Connection& c) {
  std::free(xcb_get_input_focus_reply(c.conn, xcb_get_input_focus(c.conn), nullptr));
  c.shmPending = false;
  c.shmUsed = 0;
}

void DropSharedSegment(Connection& c) {
#ifdef MRV_HAVE_XCB_SHM
  if (!c.shmAt) return;
  if (c.conn) xcb_shm_detach(c.conn, c.shmSeg);
  if (c.conn) SyncWithServer(c);
  shmdt(c.shmAt);
  c.shmAt = nullptr;
  c.shmBytes = c.shmUsed = 0;
#else
  (void)c;
#endif
}

// Room for `bytes` in the shared segment, at the offset it answers; null when the display takes no
// shared memory (then the pixels go through the socket).
uint8_t* SharedSpace(Connection& c, size_t bytes, size_t* offset) {
#ifdef MRV_HAVE_XCB_SHM
  constexpr size_t kAlign = 64;
  bytes = (bytes + kAlign - 1) / kAlign * kAlign;
  if (!c.shmOffered) return nullptr;
  if (c.shmUsed + bytes > c.shmBytes && c.shmPending) SyncWithServer(c);
  if (c.shmUsed + bytes > c.shmBytes) {
    DropSharedSegment(c);
    const size_t size = std::max<size_t>(bytes * 2, size_t(8) << 20);
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    void* at = id < 0 ? reinterpret_cast<void*>(-1) : shmat(id, nullptr, 0);
    xcb_generic_error_t* error = nullptr;
    if (at != reinterpret_cast<void*>(-1)) {
      c.shmSeg = xcb_generate_id(c.conn);
      error = xcb_request_check(c.conn, xcb_shm_attach_checked(c.conn, c.shmSeg, uint32_t(id), 0));
    }
    if (id >= 0) shmctl(id, IPC_RMID, nullptr);  // goes once the server and we have detached
    if (at == reinterpret_cast<void*>(-1) || error) {
      // A display on another machine, or no System V shared memory here: the socket from now on.
      std::free(error);
      if (at != reinterpret_cast<void*>(-1)) shmdt(at);
      c.shmOffered = false;
      return nullptr;
    }
    c.shmAt = static_cast<uint8_t*>(at);
    c.shmBytes = size;
    c.shmUsed = 0;
  }
  *offset = c.shmUsed;
  c.shmUsed += bytes;
  return c.shmAt + *offset;
#else
  (void)c;
  (void)bytes;
  (void)offset;
  return nullptr;
#endif
}

// Rows [r.top, r.bottom) of columns [r.left, r.right) of the surface to the window at `to`, in PutImage
// requests of at most c.putLimit bytes. Full-width rows go straight from the surface.
void PutRows(Connection& c, xcb_window_t window, const uint32_t* px, int stride, RECT r, POINT to) {
  const int width = r.right - r.left;
  const size_t rowBytes = size_t(width) * 4;
  const int strip = int(std::max<size_t>(1, c.putLimit / rowBytes));
  const bool contiguous = r.left == 0 && width == stride;
#ifdef MRV_HAVE_XCB_SHM
  const int height = r.bottom - r.top;
  size_t offset = 0;
  if (uint8_t* shared = width <= 0xFFFF && height <= 0xFFFF ? SharedSpace(c, rowBytes * size_t(height), &offset)
                                                            : nullptr) {
    const uint32_t* from = px + size_t(r.top) * size_t(stride) + size_t(r.left);
    if (contiguous) {
      std::memcpy(shared, from, rowBytes * size_t(height));
    } else {
      for (int y = 0; y < height; ++y) std::memcpy(shared + size_t(y) * rowBytes, from + size_t(y) * size_t(stride), rowBytes);
    }
    xcb_shm_put_image(c.conn, window, c.putGc, uint16_t(width), uint16_t(height), 0, 0, uint16_t(width),
                      uint16_t(height), int16_t(to.x), int16_t(to.y), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, c.shmSeg,
                      uint32_t(offset));
    c.shmPending = true;
    return;
  }
#endif
  for (int top = r.top; top < r.bottom; top += strip) {
    const int rows = std::min(strip, int(r.bottom - top));
    const uint32_t* from = px + size_t(top) * size_t(stride) + size_t(r.left);
    if (!contiguous) {
      c.putStrip.resize(size_t(width) * size_t(rows));
      for (int y = 0; y < rows; ++y)
        std::memcpy(c.putStrip.data() + size_t(y) * size_t(width), from + size_t(y) * size_t(stride), rowBytes);
      from = c.putStrip.data();
    }
    xcb_put_image(c.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, window, c.putGc, uint16_t(width), uint16_t(rows),
                  int16_t(to.x), int16_t(to.y + (top - r.top)), 0, 24, uint32_t(rowBytes * size_t(rows)),
                  reinterpret_cast<const uint8_t*>(from));
  }
}

// The caret over the pixels just sent, when it shows in this window: as on the desktop it is the screen's,
// not part of the window's picture. Each change of the caret presents the pixels it leaves and covers.
void DrawCaret(Connection& c, HWND hwnd, Shown& w, POINT off) {
  CaretPlace caret;
  if (!ShownCaret(&caret) || caret.top != hwnd) return;
  const RECT r = caret.rect;
  if (!c.caretGc) {
    c.caretGc = xcb_generate_id(c.conn);
    const uint32_t values[] = {c.screen->black_pixel};
    xcb_create_gc(c.conn, c.caretGc, c.screen->root, XCB_GC_FOREGROUND, values);
  }
  const xcb_rectangle_t bar{int16_t(r.left - off.x), int16_t(r.top - off.y), uint16_t(r.right - r.left),
                            uint16_t(r.bottom - r.top)};
  xcb_poly_fill_rectangle(c.conn, w.xid, c.caretGc, 1, &bar);
}

// Copies a rectangle of the window's surface (window coordinates) to its X window.
void CopyToScreen(Connection& c, HWND hwnd, Shown& w, RECT r) {
  if (!w.mapped || !w.surface) return;
  const POINT off = ShownOffset(hwnd, w);
  draw::paint::ReadSurface(hwnd, [&](const uint32_t* px, int stride, int width, int height) {
    // A framed window's X window shows its client area only: the frame's pixels are not sent.
    r.left = std::max<LONG>(r.left, std::max<LONG>(off.x, 0));
    r.top = std::max<LONG>(r.top, std::max<LONG>(off.y, 0));
    r.right = std::min<LONG>(r.right, width);
    r.bottom = std::min<LONG>(r.bottom, height);
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (c.putGc) {
      PutRows(c, w.xid, px, stride, r, POINT{r.left - off.x, r.top - off.y});
      return;
    }
    cairo_surface_t* src = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(px)), CAIRO_FORMAT_RGB24, width, height, stride * 4);
    cairo_t* cr = cairo_create(w.surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, src, -off.x, -off.y);
    cairo_rectangle(cr, r.left - off.x, r.top - off.y, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(w.surface);
    cairo_surface_destroy(src);
  });
  DrawCaret(c, hwnd, w, off);
}

void DrainEvents(Connection& c, Served& me);
void OnSelectionRequest(Connection& c, const xcb_selection_request_event_t& e);

Shown* ShownOf(Connection& c, HWND hwnd) {
  std::lock_guard<std::mutex> lk(c.lock);
  auto it = c.shown.find(hwnd);
  return it == c.shown.end() ? nullptr : &it->second;
}

// The changed pixels of the thread's windows to the screen.
void Present(Connection& c, Served& me) {
  std::map<HWND, RECT> dirty;
  {
    std::lock_guard<std::mutex> lk(c.lock);
    dirty.swap(me.dirty);
    me.presentArmed = false;
  }
  std::lock_guard<std::mutex> x(c.xlock);
  for (auto& [hwnd, r] : dirty)
    if (Shown* w = ShownOf(c, hwnd); w && w->threadId == me.threadId) CopyToScreen(c, hwnd, *w, r);
  xcb_flush(c.conn);
}

void ArmPresent(Served& me) {
  // WM_TIMER comes after every pending WM_PAINT: the copy waits for the whole frame.
  SetTimer(me.relay, kPresentTimer, 0, nullptr);
}

void CreateShown(Connection& c, const TopInfo& t, Shown& w) {
  w.threadId = GetCurrentThreadId();
  w.framed = (t.style & WS_CAPTION) == WS_CAPTION;
  w.rect = w.framed ? t.client : t.window;
  w.title = t.text;
  w.xid = xcb_generate_id(c.conn);
  const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS |
                          XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                          XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                          XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_FOCUS_CHANGE;
  const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, w.framed ? 0u : 1u, events};
  const int width = std::max<int>(w.rect.right - w.rect.left, 1), height = std::max<int>(w.rect.bottom - w.rect.top, 1);
  xcb_create_window(c.conn, XCB_COPY_FROM_PARENT, w.xid, c.screen->root, int16_t(w.rect.left), int16_t(w.rect.top),
                    uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, c.screen->root_visual,
                    XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  xcb_change_property(c.conn, XCB_PROP_MODE_REPLACE, w.xid, c.wmProtocols, XCB_ATOM_ATOM, 32, 1, &c.wmDelete);
  // WM_NORMAL_HINTS with a position the program chose, so the window manager keeps it.
  uint32_t hints[18] = {1 | 2, uint32_t(w.rect.left), uint32_t(w.rect.top), uint32_t(width), uint32_t(height)};
  xcb_change_property(c.conn, XCB_PROP_MODE_REPLACE, w.xid, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                      hints);
  if (t.owner)
    if (const Shown* o = ShownOf(c, GetAncestor(t.owner, GA_ROOT)))
      xcb_change_property(c.conn, XCB_PROP_MODE_REPLACE, w.xid, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                          &o->xid);
  SetTitle(c, w.xid, t.text);
  if (t.icon || t.iconSmall) SetIcons(c, w, t.icon, t.iconSmall);
  w.surface = cairo_xcb_surface_create(c.conn, w.xid, c.visual, width, height);
}

void GiveFocus(Connection& c, Served& me, HWND hwnd, xcb_window_t xid) {
  c.focusRequest = xcb_set_input_focus(c.conn, XCB_INPUT_FOCUS_PARENT, xid, XCB_CURRENT_TIME).sequence;
  me.focused = hwnd;
}

// Makes the X windows match the layer's top-level windows of the calling thread; answers how many it has.
size_t Sync(Connection& c, Served& me) {
  const auto tops = TopLevelWindows(me.threadId);
  std::set<HWND> live;
  for (const TopInfo& t : tops) {
    live.insert(t.hwnd);
    const bool want = (t.style & WS_VISIBLE) && !(t.style & WS_MINIMIZE);
    Shown* found = ShownOf(c, t.hwnd);
    if (!found) {
      if (!want) continue;
      Shown made;
      CreateShown(c, t, made);
      std::lock_guard<std::mutex> lk(c.lock);
      found = &c.shown.emplace(t.hwnd, made).first->second;
    }
    Shown& w = *found;
    const RECT rect = w.framed ? t.client : t.window;
    if (!EqualRect(&rect, &w.rect)) {
      w.rect = rect;
      const uint32_t geometry[] = {uint32_t(rect.left), uint32_t(rect.top),
                                   uint32_t(std::max<int>(rect.right - rect.left, 1)),
                                   uint32_t(std::max<int>(rect.bottom - rect.top, 1))};
      xcb_configure_window(c.conn, w.xid,
                           XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                           geometry);
      cairo_xcb_surface_set_size(w.surface, int(geometry[2]), int(geometry[3]));
    }
    if (t.text != w.title) {
      w.title = t.text;
      SetTitle(c, w.xid, t.text);
    }
    if (t.icon != w.icon || t.iconSmall != w.iconSmall) SetIcons(c, w, t.icon, t.iconSmall);
    if (want && !w.mapped) {
      w.mapped = true;
      xcb_map_window(c.conn, w.xid);
      if (GetActiveWindow() == t.hwnd) GiveFocus(c, me, t.hwnd, w.xid);
    } else if (!want && w.mapped) {
      w.mapped = false;
      xcb_unmap_window(c.conn, w.xid);
    }
  }
  // Activation moved to a window already on the screen (the owner again when a modal dialog ends): the
  // keys follow it, as they do on the desktop.
  if (HWND active = GetActiveWindow(); active && active != me.focused) {
    if (Shown* w = ShownOf(c, active); w && w->mapped) GiveFocus(c, me, active, w->xid);
  }
  {
    std::lock_guard<std::mutex> lk(c.lock);
    for (auto it = c.shown.begin(); it != c.shown.end();) {
      if (it->second.threadId != me.threadId || live.count(it->first)) {
        ++it;
        continue;
      }
      cairo_surface_destroy(it->second.surface);
      xcb_destroy_window(c.conn, it->second.xid);
      it = c.shown.erase(it);
    }
  }
  xcb_flush(c.conn);
  return tops.size();
}

std::pair<HWND, Shown*> FindShown(Connection& c, xcb_window_t xid) {
  std::lock_guard<std::mutex> lk(c.lock);
  for (auto& [hwnd, w] : c.shown)
    if (w.xid == xid) return {hwnd, &w};
  return {nullptr, nullptr};
}

POINT ScreenPointOf(HWND hwnd, Shown& w, int x, int y) {
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  const POINT off = ShownOffset(hwnd, w);
  return POINT{wr.left + off.x + x, wr.top + off.y + y};
}

// A person moved or sized the X window: the layer's window follows through SetWindowPos.
void OnConfigure(HWND hwnd, Shown& w, const xcb_configure_notify_event_t& e) {
  const bool trustPosition = (e.response_type & 0x80) || !w.reparented;
  RECT now = w.rect;
  if (trustPosition) OffsetRect(&now, e.x - now.left, e.y - now.top);
  now.right = now.left + e.width;
  now.bottom = now.top + e.height;
  if (EqualRect(&now, &w.rect)) return;
  w.rect = now;
  cairo_xcb_surface_set_size(w.surface, e.width, e.height);
  RECT wr{}, cr{};
  GetWindowRect(hwnd, &wr);
  GetClientRect(hwnd, &cr);
  const POINT off = ShownOffset(hwnd, w);
  const int frameX = w.framed ? (wr.right - wr.left) - cr.right : 0;
  const int frameY = w.framed ? (wr.bottom - wr.top) - cr.bottom : 0;
  SetWindowPos(hwnd, nullptr, now.left - off.x, now.top - off.y, e.width + frameX, e.height + frameY,
               SWP_NOZORDER | SWP_NOACTIVATE | (trustPosition ? 0 : SWP_NOMOVE));
}

void HandleEvent(Connection& c, Served& me, xcb_generic_event_t* ev) {
  const uint8_t type = ev->response_type & 0x7F;
  switch (type) {
    case 0: {
      auto* e = reinterpret_cast<xcb_generic_error_t*>(ev);
      std::fprintf(stderr, "X error %u on resource 0x%x (request %u.%u); the other windows go on\n", e->error_code,
                   e->resource_id, e->major_code, e->minor_code);
      return;
    }
    case XCB_EXPOSE: {
      auto* e = reinterpret_cast<xcb_expose_event_t*>(ev);
      auto [hwnd, w] = FindShown(c, e->window);
      if (!w) return;
      // From the surface: WM_PAINT comes only for what the layer itself finds invalid.
      const POINT off = ShownOffset(hwnd, *w);
      std::lock_guard<std::mutex> x(c.xlock);
      CopyToScreen(c, hwnd, *w, RECT{e->x + off.x, e->y + off.y, e->x + off.x + e->width, e->y + off.y + e->height});
      xcb_flush(c.conn);
      return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      auto* e = reinterpret_cast<xcb_button_press_event_t*>(ev);
      auto [hwnd, w] = FindShown(c, e->event);
      if (!w) return;
      const POINT pt = ScreenPointOf(hwnd, *w, e->event_x, e->event_y);
      const bool down = type == XCB_BUTTON_PRESS;
      switch (e->detail) {
        case 1: MouseEvent(pt, down ? WM_LBUTTONDOWN : WM_LBUTTONUP); break;
        case 2: MouseEvent(pt, down ? WM_MBUTTONDOWN : WM_MBUTTONUP); break;
        case 3: MouseEvent(pt, down ? WM_RBUTTONDOWN : WM_RBUTTONUP); break;
        case 4: if (down) MouseEvent(pt, WM_MOUSEWHEEL, WHEEL_DELTA); break;
        case 5: if (down) MouseEvent(pt, WM_MOUSEWHEEL, -WHEEL_DELTA); break;
        default: break;
      }
      return;
    }
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY: {
      // Both events share the layout of the fields read here.
      auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(ev);
      auto [hwnd, w] = FindShown(c, e->event);
      if (w) MouseEvent(ScreenPointOf(hwnd, *w, e->event_x, e->event_y), WM_MOUSEMOVE);
      return;
    }
    case XCB_LEAVE_NOTIFY:
      // Off every window: ends mouse tracking (WM_MOUSELEAVE); a capture keeps the mouse.
      if (!GetCapture()) MouseEvent(POINT{-32000, -32000}, WM_MOUSEMOVE);
      return;
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      std::lock_guard<std::mutex> x(c.xlock);
      OnKey(c, reinterpret_cast<xcb_key_press_event_t*>(ev)->detail, type == XCB_KEY_PRESS);
      return;
    }
    case XCB_FOCUS_IN: {
      auto* e = reinterpret_cast<xcb_focus_in_event_t*>(ev);
      auto [hwnd, w] = FindShown(c, e->event);
      // The layer's own focus coming back, or a FocusIn the server made before it took the layer's latest
      // focus: the activation may have moved on since (a modal dialog over the owner just focused), and
      // taking it back would send a person's keys to the disabled owner.
      const bool before = int32_t(ev->full_sequence - c.focusRequest.load()) < 0;
      if (w && e->detail != XCB_NOTIFY_DETAIL_POINTER && hwnd != me.focused && !before && GetActiveWindow() != hwnd)
        ActivateWindow(hwnd, WA_ACTIVE);
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(ev);
      auto [hwnd, w] = FindShown(c, e->window);
      if (w) OnConfigure(hwnd, *w, *e);
      return;
    }
    case XCB_REPARENT_NOTIFY: {
      auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(ev);
      if (auto [hwnd, w] = FindShown(c, e->window); w) w->reparented = e->parent != c.screen->root;
      return;
    }
    case XCB_UNMAP_NOTIFY: {
      // Unmapped while the layer shows it: the window manager minimised it.
      auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(ev);
      auto [hwnd, w] = FindShown(c, e->window);
      if (w && w->mapped) ShowWindow(hwnd, SW_MINIMIZE);
      return;
    }
    case XCB_MAP_NOTIFY: {
      auto* e = reinterpret_cast<xcb_map_notify_event_t*>(ev);
      auto [hwnd, w] = FindShown(c, e->window);
      if (w && IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
      return;
    }
    case XCB_SELECTION_REQUEST:
      OnSelectionRequest(c, *reinterpret_cast<xcb_selection_request_event_t*>(ev));
      return;
    case XCB_CLIENT_MESSAGE: {
      auto* e = reinterpret_cast<xcb_client_message_event_t*>(ev);
      auto [hwnd, w] = FindShown(c, e->window);
      // The window manager's close button.
      if (w && e->type == c.wmProtocols && e->data.data32[0] == c.wmDelete)
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    }
    default: return;
  }
}

// ---- clipboard --------------------------------------------------------------------------------------

std::u16string Utf16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    if (i + n > s.size()) break;
    const char32_t ch = FirstCodePoint(s.c_str() + i);
    i += n;
    if (ch >= 0x10000) {
      out += char16_t(0xD800 + ((ch - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((ch - 0x10000) & 0x3FF));
    } else {
      out += char16_t(ch);
    }
  }
  return out;
}

// The layer's clipboard text (CF_UNICODETEXT, or made from CF_TEXT); false when it has none.
bool LayerClipboardText(std::string* out) {
  if (!OpenClipboard(nullptr)) return false;
  bool found = false;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const char16_t*>(GlobalLock(h))) {
      const size_t max = GlobalSize(h) / sizeof(char16_t);
      *out = Utf8(std::u16string(p, std::find(p, p + max, u'\0')));
      found = true;
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return found;
}

// Another X program asks for the clipboard this process owns.
void OnSelectionRequest(Connection& c, const xcb_selection_request_event_t& e) {
  const xcb_atom_t property = e.property ? e.property : e.target;
  bool answered = false;
  if (e.target == c.targets) {
    const xcb_atom_t offered[] = {c.targets, c.utf8String, c.textPlainUtf8};
    xcb_change_property(c.conn, XCB_PROP_MODE_REPLACE, e.requestor, property, XCB_ATOM_ATOM, 32, 3, offered);
    answered = true;
  } else if (e.target == c.utf8String || e.target == c.textPlainUtf8) {
    std::string text;
    if (LayerClipboardText(&text)) {
      xcb_change_property(c.conn, XCB_PROP_MODE_REPLACE, e.requestor, property, e.target, 8, uint32_t(text.size()),
                          text.data());
      answered = true;
    }
  }
  xcb_selection_notify_event_t n{};
  n.response_type = XCB_SELECTION_NOTIFY;
  n.time = e.time;
  n.requestor = e.requestor;
  n.selection = e.selection;
  n.target = e.target;
  n.property = answered ? property : XCB_NONE;
  xcb_send_event(c.conn, 0, e.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
  xcb_flush(c.conn);
}

// The layer's clipboard got new contents: offer them as the X CLIPBOARD (text formats only; other
// formats stay inside the process).
void OfferClipboard() {
  std::lock_guard<std::mutex> g(DisplayLock());
  Connection* c = Current();
  if (!c || c->importing) return;
  xcb_set_selection_owner(c->conn, c->clipWindow, c->clipboard, XCB_CURRENT_TIME);
  xcb_flush(c->conn);
}

// Before the program reads the clipboard: when another X program owns it, its text becomes the layer's
// CF_UNICODETEXT. Waits at most a second for the owner's answer.
void ImportClipboard() {
  Connection* c;
  {
    std::lock_guard<std::mutex> g(DisplayLock());
    c = Current();
  }
  if (!c || c->importing || GetCurrentThreadId() != c->threadId) return;
  auto* owner = xcb_get_selection_owner_reply(c->conn, xcb_get_selection_owner(c->conn, c->clipboard), nullptr);
  const xcb_window_t holder = owner ? owner->owner : XCB_NONE;
  std::free(owner);
  if (holder == XCB_NONE || holder == c->clipWindow) return;
  xcb_convert_selection(c->conn, c->clipWindow, c->clipboard, c->utf8String, c->transfer, XCB_CURRENT_TIME);
  xcb_flush(c->conn);
  xcb_atom_t property = XCB_NONE;
  {
    // The answer comes through the reader thread; other events stay queued for the relay.
    std::unique_lock<std::mutex> lk(c->lock);
    Served* me = ServedOfLocked(*c, c->threadId);
    if (!me) return;
    auto answer = [&] {
      for (auto it = me->incoming.begin(); it != me->incoming.end(); ++it)
        if (((*it)->response_type & 0x7F) == XCB_SELECTION_NOTIFY &&
            reinterpret_cast<xcb_selection_notify_event_t*>(*it)->requestor == c->clipWindow) {
          property = reinterpret_cast<xcb_selection_notify_event_t*>(*it)->property;
          std::free(*it);
          me->incoming.erase(it);
          return true;
        }
      return false;
    };
    if (!c->cv.wait_for(lk, std::chrono::seconds(1), answer)) return;
  }
  if (property == XCB_NONE) return;
  auto* r = xcb_get_property_reply(
      c->conn, xcb_get_property(c->conn, 1, c->clipWindow, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24), nullptr);
  if (!r) return;
  const std::u16string text =
      Utf16(std::string(static_cast<const char*>(xcb_get_property_value(r)), size_t(xcb_get_property_value_length(r))));
  std::free(r);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  if (auto* p = static_cast<char16_t*>(GlobalLock(block))) {
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = u'\0';
    GlobalUnlock(block);
  }
  c->importing = true;
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
  } else {
    GlobalFree(block);
  }
  c->importing = false;
}

void DrainEvents(Connection& c, Served& me) {
  for (;;) {
    xcb_generic_event_t* ev;
    {
      std::lock_guard<std::mutex> lk(c.lock);
      if (me.incoming.empty()) {
        me.notified = false;
        break;
      }
      ev = me.incoming.front();
      me.incoming.pop_front();
    }
    HandleEvent(c, me, ev);
    std::free(ev);
  }
  if (xcb_connection_has_error(c.conn)) DisplayLost();
}

Connection* CurrentLocked() {
  std::lock_guard<std::mutex> g(DisplayLock());
  return Current();
}

Served* ServedHere(Connection& c) {
  std::lock_guard<std::mutex> lk(c.lock);
  return ServedOfLocked(c, GetCurrentThreadId());
}

constexpr const char16_t* kRelayClass = u"MrvLiveDisplayRelay";

bool IsRelay(HWND hwnd) {
  char16_t name[32] = {};
  return GetClassNameW(hwnd, name, 32) > 0 && std::u16string_view(name) == kRelayClass;
}

LRESULT CALLBACK RelayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Connection* c = CurrentLocked();
  Served* me = c ? ServedHere(*c) : nullptr;
  if (!me) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case kMsgEvents: DrainEvents(*c, *me); return 0;
    case kMsgSync:
      {
        std::lock_guard<std::mutex> lk(c->lock);
        me->syncArmed = false;
      }
      Sync(*c, *me);
      DrainEvents(*c, *me);
      return 0;
    case WM_TIMER:
      if (wParam == kPresentTimer) {
        KillTimer(hwnd, kPresentTimer);
        Present(*c, *me);
        DrainEvents(*c, *me);
      }
      return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// The calling thread's serving, made with its relay on first use.
Served* ServeThisThread(Connection& c) {
  if (Served* me = ServedHere(c)) return me;
  HWND relay = CreateWindowExW(0, kRelayClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!relay) return nullptr;
  auto made = std::make_unique<Served>();
  made->threadId = GetCurrentThreadId();
  made->relay = relay;
  std::lock_guard<std::mutex> lk(c.lock);
  Served* me = made.get();
  c.served.emplace(me->threadId, std::move(made));
  return me;
}

// A thread other than the display thread whose last top-level window went: its relay goes too (the
// thread may end without serving it again).
void RetireThisThread(Connection& c, Served* me) {
  std::unique_ptr<Served> gone;
  {
    std::lock_guard<std::mutex> lk(c.lock);
    auto it = c.served.find(me->threadId);
    if (it == c.served.end()) return;
    gone = std::move(it->second);
    c.served.erase(it);
    for (xcb_generic_event_t* ev : gone->incoming) std::free(ev);
  }
  DestroyWindow(gone->relay);
}

void ArmSync(Connection& c, Served& me) {
  {
    std::lock_guard<std::mutex> lk(c.lock);
    if (me.syncArmed) return;
    me.syncArmed = true;
  }
  PostMessageW(me.relay, kMsgSync, 0, 0);
}

LRESULT CALLBACK WatchTopLevel(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    switch (m->message) {
      case WM_SHOWWINDOW:
      case WM_WINDOWPOSCHANGED:
      case WM_SETTEXT:
      case WM_SETICON:
      case WM_DESTROY:
      case WM_STYLECHANGED:
      case WM_ACTIVATE:
        if (!(GetWindowLongPtrW(m->hwnd, GWL_STYLE) & WS_CHILD) && !IsRelay(m->hwnd)) {
          // Runs on the window's own thread. No lock is held here: making a relay runs this hook again.
          Connection* c = CurrentLocked();
          Served* me = c ? ServeThisThread(*c) : nullptr;
          if (!me) break;
          if (m->message == WM_DESTROY && me->threadId != c->threadId) {
            // Now: another thread often ends right after its windows, before its relay would run.
            if (Sync(*c, *me) == 0) RetireThisThread(*c, me);
          } else {
            ArmSync(*c, *me);
          }
        }
        break;
      default: break;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Called on the thread that painted, which owns the window.
void OnSurfaceChanged(HWND top, const RECT& changed) {
  std::lock_guard<std::mutex> g(DisplayLock());
  Connection* c = Current();
  if (!c) return;
  Served* me = nullptr;
  bool arm = false;
  {
    std::lock_guard<std::mutex> lk(c->lock);
    // A thread not served yet has nothing on the screen: its first sync shows the whole picture.
    me = ServedOfLocked(*c, GetCurrentThreadId());
    if (!me) return;
    auto [it, fresh] = me->dirty.emplace(top, changed);
    if (!fresh) UnionRect(&it->second, &it->second, &changed);
    arm = !me->presentArmed;
    me->presentArmed = true;
  }
  if (arm) ArmPresent(*me);
}

// The X window an event concerns, 0 for none.
xcb_window_t EventWindow(const xcb_generic_event_t* ev) {
  switch (ev->response_type & 0x7F) {
    case XCB_EXPOSE: return reinterpret_cast<const xcb_expose_event_t*>(ev)->window;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      // These share the layout of the field read here.
      return reinterpret_cast<const xcb_button_press_event_t*>(ev)->event;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: return reinterpret_cast<const xcb_focus_in_event_t*>(ev)->event;
    case XCB_CONFIGURE_NOTIFY: return reinterpret_cast<const xcb_configure_notify_event_t*>(ev)->window;
    case XCB_REPARENT_NOTIFY: return reinterpret_cast<const xcb_reparent_notify_event_t*>(ev)->window;
    case XCB_UNMAP_NOTIFY: return reinterpret_cast<const xcb_unmap_notify_event_t*>(ev)->window;
    case XCB_MAP_NOTIFY: return reinterpret_cast<const xcb_map_notify_event_t*>(ev)->window;
    case XCB_CLIENT_MESSAGE: return reinterpret_cast<const xcb_client_message_event_t*>(ev)->window;
    default: return 0;
  }
}

// The serving the event goes to: the thread owning its window, else the display thread.
Served* ReceiverLocked(Connection& c, const xcb_generic_event_t* ev) {
  if (const xcb_window_t xid = EventWindow(ev))
    for (const auto& [hwnd, w] : c.shown)
      if (w.xid == xid) {
        if (Served* owner = ServedOfLocked(c, w.threadId)) return owner;
        break;
      }
  return ServedOfLocked(c, c.threadId);
}

void ReadLoop(Connection* c) {
  for (;;) {
    xcb_generic_event_t* ev = xcb_wait_for_event(c->conn);
    std::unique_lock<std::mutex> lk(c->lock);
    if (c->stopping) {
      std::free(ev);
      return;
    }
    if (!ev) DisplayLost();
    Served* to = ReceiverLocked(*c, ev);
    if (!to) {
      std::free(ev);
      continue;
    }
    to->incoming.push_back(ev);
    const bool send = !to->notified;
    to->notified = true;
    const HWND relay = to->relay;
    lk.unlock();
    c->cv.notify_all();
    if (send) SendNotifyMessageW(relay, kMsgEvents, 0, 0);
  }
}

int DisplayDpi(Connection& c) {
  // Xft.dpi from the resource database, else the screen's physical size.
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c.conn, xcb_get_property(c.conn, 0, c.screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 20),
      nullptr);
  int dpi = 0;
  if (r) {
    const std::string db(static_cast<const char*>(xcb_get_property_value(r)), size_t(xcb_get_property_value_length(r)));
    std::free(r);
    const size_t at = db.find("Xft.dpi:");
    if (at != std::string::npos) dpi = int(std::strtod(db.c_str() + at + 8, nullptr) + 0.5);
  }
  if (dpi <= 0 && c.screen->width_in_millimeters > 0)
    dpi = int(c.screen->width_in_pixels * 25.4 / c.screen->width_in_millimeters + 0.5);
  return dpi >= 48 && dpi <= 960 ? dpi : 96;
}

bool SetUpKeyboard(Connection& c) {
  if (!xkb_x11_setup_xkb_extension(c.conn, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
    return false;
  c.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const int32_t device = xkb_x11_get_core_keyboard_device_id(c.conn);
  c.keymap = device >= 0 ? xkb_x11_keymap_new_from_device(c.xkb, c.conn, device, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  if (!c.keymap) return false;
  c.keys = xkb_x11_state_new_from_device(c.keymap, c.conn, device);
  const char* locale = std::getenv("LC_ALL");
  if (!locale || !*locale) locale = std::getenv("LC_CTYPE");
  if (!locale || !*locale) locale = std::getenv("LANG");
  if (!locale || !*locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0) locale = "en_US.UTF-8";
  c.composeTable = xkb_compose_table_new_from_locale(c.xkb, locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (!c.composeTable) c.composeTable = xkb_compose_table_new_from_locale(c.xkb, "en_US.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (c.composeTable) c.compose = xkb_compose_state_new(c.composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
  return c.keys != nullptr;
}

void Release(Connection* c) {
  if (!c) return;
  for (auto& [hwnd, w] : c->shown) {
    if (w.surface) cairo_surface_destroy(w.surface);
    if (c->conn) xcb_destroy_window(c->conn, w.xid);
  }
  for (auto& [thread, served] : c->served)
    for (xcb_generic_event_t* ev : served->incoming) std::free(ev);
  DropSharedSegment(*c);
  if (c->conn && c->putGc) xcb_free_gc(c->conn, c->putGc);
  if (c->conn && c->caretGc) xcb_free_gc(c->conn, c->caretGc);
  if (c->conn && c->clipWindow) xcb_destroy_window(c->conn, c->clipWindow);
  if (c->compose) xkb_compose_state_unref(c->compose);
  if (c->composeTable) xkb_compose_table_unref(c->composeTable);
  if (c->keys) xkb_state_unref(c->keys);
  if (c->keymap) xkb_keymap_unref(c->keymap);
  if (c->xkb) xkb_context_unref(c->xkb);
  if (c->conn) xcb_disconnect(c->conn);
  delete c;
}

}  // namespace mrv::ui::x11

namespace mrv::ui {

bool WindowSystem::UseLiveDisplay(const char* displayName, std::string* error) {
  using namespace x11;
  auto fail = [&](Connection* c, const std::string& why) {
    if (error) *error = why;
    Release(c);
    return false;
  };
  if (HasLiveDisplay()) return fail(nullptr, "the live display is already in use");
  const char* name = displayName && *displayName ? displayName : std::getenv("DISPLAY");
  if (!name || !*name) return fail(nullptr, "no X display (DISPLAY is not set)");
  auto* c = new Connection();
  int screenNumber = 0;
  c->conn = xcb_connect(name, &screenNumber);
  if (xcb_connection_has_error(c->conn)) return fail(c, std::string("cannot open the X display ") + name);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c->conn));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  c->screen = it.data;
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(c->screen); d.rem && !c->visual; xcb_depth_next(&d))
    for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == c->screen->root_visual) {
        c->visual = v.data;
        break;
      }
  if (!c->visual) return fail(c, "the X screen has no usable visual");
  SetUpDirectPut(*c);
  if (!SetUpKeyboard(*c)) return fail(c, "the X display has no keyboard extension (XKB)");
  c->wmProtocols = Atom(c->conn, "WM_PROTOCOLS");
  c->wmDelete = Atom(c->conn, "WM_DELETE_WINDOW");
  c->netWmName = Atom(c->conn, "_NET_WM_NAME");
  c->netWmIcon = Atom(c->conn, "_NET_WM_ICON");
  c->utf8String = Atom(c->conn, "UTF8_STRING");
  c->clipboard = Atom(c->conn, "CLIPBOARD");
  c->targets = Atom(c->conn, "TARGETS");
  c->textPlainUtf8 = Atom(c->conn, "text/plain;charset=utf-8");
  c->transfer = Atom(c->conn, "MRV_CLIPBOARD");
  c->stopReading = Atom(c->conn, "MRV_STOP_READING");
  c->clipWindow = xcb_generate_id(c->conn);
  const uint32_t clipEvents[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(c->conn, XCB_COPY_FROM_PARENT, c->clipWindow, c->screen->root, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, clipEvents);
  SetScreenSize(c->screen->width_in_pixels, c->screen->height_in_pixels);
  SetDpi(DisplayDpi(*c));
  c->threadId = GetCurrentThreadId();

  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RelayProc;
    wc.lpszClassName = kRelayClass;
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  Served* home = ServeThisThread(*c);
  if (!home) return fail(c, "cannot create the display's relay window");
  {
    std::lock_guard<std::mutex> g(DisplayLock());
    Current() = c;
  }
  c->hook = SetWindowsHookExW(WH_CALLWNDPROCRET, WatchTopLevel, nullptr, 0);
  SetSurfaceChangedHandler(OnSurfaceChanged);
  SetClipboardHandlers(ImportClipboard, OfferClipboard);
  c->reader = std::thread(ReadLoop, c);
  ArmSync(*c, *home);  // windows shown before the display was taken
  return true;
}

bool WindowSystem::HasLiveDisplay() {
  std::lock_guard<std::mutex> g(x11::DisplayLock());
  return x11::Current() != nullptr;
}

bool WindowSystem::IsLiveDisplayThread() {
  // Every window thread's windows are on the display.
  return HasLiveDisplay();
}

void WindowSystem::StopLiveDisplay() {
  using namespace x11;
  Connection* c;
  {
    std::lock_guard<std::mutex> g(DisplayLock());
    c = Current();
    Current() = nullptr;
  }
  if (!c) return;
  SetSurfaceChangedHandler(nullptr);
  SetClipboardHandlers(nullptr, nullptr);
  if (c->hook) UnhookWindowsHookEx(c->hook);
  {
    std::lock_guard<std::mutex> lk(c->lock);
    c->stopping = true;
  }
  // An event to ourselves wakes the reader out of xcb_wait_for_event.
  xcb_client_message_event_t wake{};
  wake.response_type = XCB_CLIENT_MESSAGE;
  wake.format = 32;
  wake.window = c->clipWindow;
  wake.type = c->stopReading;
  xcb_send_event(c->conn, 0, c->clipWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&wake));
  xcb_flush(c->conn);
  if (c->reader.joinable()) c->reader.join();
  // Other threads' relays are theirs to destroy (or go with them); theirs take no more messages.
  if (Served* home = x11::ServedHere(*c)) DestroyWindow(home->relay);
  Release(c);
}

void WindowSystem::PresentLiveDisplay() {
  x11::Connection* c;
  {
    std::lock_guard<std::mutex> g(x11::DisplayLock());
    c = x11::Current();
  }
  x11::Served* me = c ? x11::ServedHere(*c) : nullptr;
  if (!me) return;
  KillTimer(me->relay, x11::kPresentTimer);
  x11::Present(*c, *me);
  std::lock_guard<std::mutex> x(c->xlock);
  x11::SyncWithServer(*c);
}

uint32_t WindowSystem::LiveWindowId(HWND hwnd) {
  std::lock_guard<std::mutex> g(x11::DisplayLock());
  x11::Connection* c = x11::Current();
  if (!c) return 0;
  const x11::Shown* w = x11::ShownOf(*c, hwnd);
  return w ? w->xid : 0;
}

}  // namespace mrv::ui
