// The live display under an Xvfb server the tests start themselves (skipped when Xvfb is not installed):
// pixels, mouse, keys through the display's layout, closing, resizing by X, idling and losing the display.
// The window system first: <fcntl.h> defines LOCK_WRITE, a name the storage headers use.
#include "base/Threads.h"
#include "ui/Caret.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/WindowSystem.h"
#include "ui/ctl/Accelerators.h"
#include "ui/ctl/Clipboard.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/mfc/AfxDefs.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/CFileDialog.h"
#include "ui/mfc/CFolderPickerDialog.h"
#include "ui/mfc/MessageBoxes.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"
#include "ui/draw/Paint.h"
#include "XvfbServer.h"

#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>


extern char** environ;

namespace {

constexpr int kOk = IDOK;
constexpr int kEditId = 101;
constexpr int kComboId = 102;

// What the dialog's parent procedure saw.
struct Seen {
  std::vector<std::pair<UINT, WPARAM>> commands;  // WM_COMMAND (id, code)
  int closes = 0;
  std::vector<SIZE> sizes;
};
Seen g_seen;

WNDPROC g_dialogProc = nullptr;

// Subclasses the dialog: records, and keeps it open for the next test.
LRESULT CALLBACK Watch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND: g_seen.commands.emplace_back(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_CLOSE: ++g_seen.closes; return 0;
    case WM_SIZE: g_seen.sizes.push_back(SIZE{LOWORD(lParam), HIWORD(lParam)}); break;
    default: break;
  }
  return CallWindowProcW(g_dialogProc, hwnd, msg, wParam, lParam);
}

constexpr char kScript[] = R"(
200 DIALOGEX 0, 0, 260, 110
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE
CAPTION "Kostenschätzung"
FONT 8, "MS Shell Dlg"
BEGIN
  CONTROL "", 101, EDIT, ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 7, 150, 14
  CONTROL "", 102, COMBOBOX, CBS_DROPDOWNLIST | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 26, 150, 80
  CONTROL "OK", 1, BUTTON, BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 180, 7, 60, 14
  CONTROL "Cancel", 2, BUTTON, BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 180, 26, 60, 14
END

400 DIALOGEX 0, 0, 200, 50
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
CAPTION "Quantity"
FONT 8, "MS Shell Dlg"
BEGIN
  CONTROL "", 401, EDIT, ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 7, 100, 14
  CONTROL "OK", 1, BUTTON, BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 130, 7, 60, 14
  CONTROL "Cancel", 2, BUTTON, BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 130, 26, 60, 14
END

300 ACCELERATORS
BEGIN
  "N", 40001, VIRTKEY, CONTROL
  "S", 40003, VIRTKEY, CONTROL, SHIFT
END
)";

// Runs until `done` holds or `ms` pass, serving the window thread's messages (and so the display).
bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    mrv::ui::TestInput::Pump();
    if (done()) return true;
    MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, 0);
  }
  mrv::ui::TestInput::Pump();
  return done();
}

class WindowSystem : public ::testing::Test {
 protected:
  static inline pid_t server = 0;
  static inline std::string display;
  static inline std::string skipReason;
  static inline xcb_connection_t* x = nullptr;  // the test's own client: XTEST input, GetImage, configure
  static inline HWND dialog = nullptr, edit = nullptr, combo = nullptr, ok = nullptr;
  static inline HINSTANCE module = nullptr;
  static inline xcb_keycode_t cyrillicKey = 0, deadAcuteKey = 0;

  // Xvfb picks a free display number itself (-displayfd) and is stopped at the end.
  static void SetUpTestSuite() {
    const std::string xvfb = xvfbtest::FindXvfb();
    if (xvfb.empty()) {
      skipReason = "Xvfb is not installed (scripts/setup installs it): live display tests skipped";
      return;
    }
    display = xvfbtest::StartXvfb(xvfb, "1024x768x24", server);
    ASSERT_GT(server, 0);
    ASSERT_FALSE(display.empty()) << "Xvfb did not report its display within 10 s";
    x = xcb_connect(display.c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x));
    RemapSpareKeys();
    // The desktop's font DPI, as a settings daemon publishes it: the layer takes it over the screen's size.
    const std::string resources = "Xft.antialias:\t1\nXft.dpi:\t144\n";
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, xcb_setup_roots_iterator(xcb_get_setup(x)).data->root,
                        XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8, uint32_t(resources.size()), resources.data());
    xcb_flush(x);

    std::string why;
    ASSERT_TRUE(mrv::ui::WindowSystem::UseLiveDisplay(display.c_str(), &why)) << why;
    MakeDialog();
  }

  static void TearDownTestSuite() {
    if (dialog) DestroyWindow(dialog);
    mrv::ui::WindowSystem::StopLiveDisplay();
    if (x) xcb_disconnect(x);
    xvfbtest::Stop(server);
  }

  void SetUp() override {
    if (!skipReason.empty()) GTEST_SKIP() << skipReason;
    g_seen = Seen{};
  }

  // Two keys the keyboard does not use get a Cyrillic letter and a dead acute, as a second layout and a
  // compose sequence would give them.
  static void RemapSpareKeys() {
    const xcb_setup_t* setup = xcb_get_setup(x);
    cyrillicKey = setup->max_keycode - 2;
    deadAcuteKey = setup->max_keycode - 1;
    const xcb_keysym_t de[2] = {0x6c4, 0x6e4};     // Cyrillic_de, Cyrillic_DE
    const xcb_keysym_t acute[2] = {0xfe51, 0xfe51};  // dead_acute
    xcb_change_keyboard_mapping(x, 1, cyrillicKey, 2, de);
    xcb_change_keyboard_mapping(x, 1, deadAcuteKey, 2, acute);
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));  // a round trip: the server has it
  }

  // The dialog from a resource script: an edit, a combo box and two buttons.
  static void MakeDialog() {
    const std::string path = (std::filesystem::temp_directory_path() / ("live_display_" + std::to_string(getpid()) +
                                                                         ".mrvres")).string();
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    fputs(kScript, f);
    fclose(f);
    module = mrv::res::LoadResourceModule(CString::FromUtf8(path));
    std::filesystem::remove(path);
    ASSERT_NE(module, nullptr);
    auto layout = mrv::res::GetDialogLayout(module, MAKEINTRESOURCEW(200));
    ASSERT_TRUE(layout);
    static CDialog* dlg = new CDialog();
    ASSERT_TRUE(dlg->CreateIndirect(*layout));
    dialog = dlg->GetSafeHwnd();
    g_dialogProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Watch)));
    edit = GetDlgItem(dialog, kEditId);
    combo = GetDlgItem(dialog, kComboId);
    ok = GetDlgItem(dialog, kOk);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Steel"));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SetForegroundWindow(dialog);
    SetActiveWindow(dialog);
    PumpUntil([] { return mrv::ui::WindowSystem::LiveWindowId(dialog) != 0; });
  }

  static xcb_window_t XWindow() { return mrv::ui::WindowSystem::LiveWindowId(dialog); }
  static xcb_window_t XWindowUnderPointer() {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    auto* reply = xcb_query_pointer_reply(x, xcb_query_pointer(x, root), nullptr);
    const xcb_window_t child = reply ? reply->child : 0;
    free(reply);
    return child;
  }

  static xcb_keycode_t KeycodeOf(xcb_keysym_t sym) {
    const xcb_setup_t* setup = xcb_get_setup(x);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* r = xcb_get_keyboard_mapping_reply(x, xcb_get_keyboard_mapping(x, setup->min_keycode, uint8_t(count)),
                                             nullptr);
    xcb_keycode_t found = 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
    for (int k = 0; k < count && !found; ++k)
      if (syms[k * r->keysyms_per_keycode] == sym) found = xcb_keycode_t(setup->min_keycode + k);
    free(r);
    return found;
  }

  static void Fake(uint8_t type, uint8_t detail, int16_t rootX = 0, int16_t rootY = 0) {
    xcb_test_fake_input(x, type, detail, XCB_CURRENT_TIME, XCB_NONE, rootX, rootY, 0);
  }
  static void Tap(xcb_keycode_t key) {
    Fake(XCB_KEY_PRESS, key);
    Fake(XCB_KEY_RELEASE, key);
  }
  static xcb_atom_t AtomOf(xcb_connection_t* c, const char* name) {
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r->atom;
    free(r);
    return a;
  }
  static xcb_window_t MakeClientWindow(xcb_connection_t* c) {
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0, 0, 1, 1,
                      0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    return w;
  }

  // The X window's pixels (BGRX, 32 bits) equal the layer's picture of the client area.
  static bool ScreenShowsLayer(std::string* why) {
    RECT wr{}, cr{};
    GetWindowRect(dialog, &wr);
    GetClientRect(dialog, &cr);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    const std::string png = (std::filesystem::temp_directory_path() / "live_display_layer.png").string();
    std::u16string wpath(png.begin(), png.end());
    if (!SaveWindowImage(dialog, wpath.c_str())) return false;
    PumpUntil([] { return false; }, 100);  // the repaint's copy reaches the screen
    cairo_surface_t* layer = cairo_image_surface_create_from_png(png.c_str());
    std::filesystem::remove(png);
    auto* img = xcb_get_image_reply(x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, XWindow(), 0, 0,
                                                     uint16_t(cr.right), uint16_t(cr.bottom), ~0u),
                                    nullptr);
    bool same = img && cairo_surface_status(layer) == CAIRO_STATUS_SUCCESS;
    if (same) {
      const auto* screen = reinterpret_cast<const uint32_t*>(xcb_get_image_data(img));
      const auto* pic = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(layer));
      const int stride = cairo_image_surface_get_stride(layer) / 4;
      const int dx = origin.x - wr.left, dy = origin.y - wr.top;
      // The caret is the screen's, drawn over the window's pixels, as on the desktop.
      mrv::ui::CaretPlace caret;
      const bool withCaret = mrv::ui::ShownCaret(&caret) && caret.top == dialog;
      int differing = 0;
      for (int yy = 0; yy < cr.bottom; ++yy)
        for (int xx = 0; xx < cr.right; ++xx) {
          const POINT at{xx + dx, yy + dy};
          if (withCaret && PtInRect(&caret.rect, at)) continue;
          if ((screen[yy * cr.right + xx] & 0xFFFFFF) != (pic[(yy + dy) * stride + xx + dx] & 0xFFFFFF)) ++differing;
        }
      same = differing == 0;
      if (!same) *why = std::to_string(differing) + " pixels differ";
    } else {
      *why = "no image";
    }
    free(img);
    cairo_surface_destroy(layer);
    return same;
  }

  // A person at the display while a modal loop runs (a dialog's, a box's, a menu's): the steps run one after
  // another from a thread timer the loop serves; a step answers true once done, a wait false until its
  // condition holds. Past ten seconds the person gives up with Escape (and "No" for a box), so that a fault
  // fails the test instead of hanging it.
  using Step = std::function<bool()>;
  class Person {
   public:
    explicit Person(std::vector<Step> steps) : m_steps(std::move(steps)) {
      s_current = this;
      m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      m_timer = SetTimer(nullptr, 0, 20, &Person::Tick);
    }
    ~Person() {
      KillTimer(nullptr, m_timer);
      s_current = nullptr;
    }
    size_t StepsDone() const { return m_next; }
    bool Done() const { return m_next == m_steps.size(); }

   private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
      Person* p = s_current;
      if (!p || p->m_busy) return;
      p->m_busy = true;  // a step's own input may run a nested loop that serves this timer again
      while (p->m_next < p->m_steps.size() && p->m_steps[p->m_next]()) ++p->m_next;
      // Past the deadline the window is closed whether steps are left or a step's input went astray (every
      // key sent, the dialog still open): the case fails on its result instead of the program waiting for
      // the test runner's timeout.
      if (std::chrono::steady_clock::now() > p->m_deadline) {
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageW(GetActiveWindow(), WM_COMMAND, IDNO, 0);
      }
      p->m_busy = false;
    }
    static inline Person* s_current = nullptr;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_busy = false;
    UINT_PTR m_timer = 0;
    std::chrono::steady_clock::time_point m_deadline;
  };

  // Steps: a window of the thread active and on the screen other than `not`, the server done with what
  // the layer sent; keys by keysym; a click at a screen point.
  static Step ActiveShown(HWND* found, HWND not_ = nullptr) {
    return [found, not_] {
      HWND active = GetActiveWindow();
      if (!active || active == not_ || !mrv::ui::WindowSystem::LiveWindowId(active)) return false;
      mrv::ui::WindowSystem::PresentLiveDisplay();
      *found = active;
      return true;
    };
  }
  static Step Keys(std::vector<xcb_keysym_t> syms, xcb_keysym_t modifier = 0) {
    return [syms, modifier] {
      if (modifier) Fake(XCB_KEY_PRESS, KeycodeOf(modifier));
      for (xcb_keysym_t sym : syms) Tap(KeycodeOf(sym));
      if (modifier) Fake(XCB_KEY_RELEASE, KeycodeOf(modifier));
      xcb_flush(x);
      return true;
    };
  }
  static Step ClickAt(std::function<std::optional<POINT>()> where, uint8_t button = 1) {
    return [where, button] {
      const std::optional<POINT> at = where();
      if (!at) return false;
      Fake(XCB_MOTION_NOTIFY, 0, int16_t(at->x), int16_t(at->y));
      Fake(XCB_BUTTON_PRESS, button);
      Fake(XCB_BUTTON_RELEASE, button);
      xcb_flush(x);
      return true;
    };
  }
  static Step MoveTo(std::function<std::optional<POINT>()> where) {
    return [where] {
      const std::optional<POINT> at = where();
      if (!at) return false;
      Fake(XCB_MOTION_NOTIFY, 0, int16_t(at->x), int16_t(at->y));
      xcb_flush(x);
      return true;
    };
  }
  static std::function<std::optional<POINT>()> ItemOfActive(int id) {
    return [id]() -> std::optional<POINT> {
      HWND item = GetDlgItem(GetActiveWindow(), id);
      if (!item) return std::nullopt;
      return mrv::ui::TestInput::ScreenPoint(item);
    };
  }
  // Waits until the condition holds (the effect of the input before it has arrived).
  static Step Until(std::function<bool()> condition) { return condition; }
};

TEST_F(WindowSystem, TakesTheScreenAndTheDpiOfTheDisplay) {
  EXPECT_EQ(mrv::ui::WindowSystem::Dpi(), 144);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 35);  // 23 at 96 DPI
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

TEST_F(WindowSystem, ShowsTheLayersPictureOfATopLevelWindow) {
  ASSERT_NE(XWindow(), 0u);
  auto* geo = xcb_get_geometry_reply(x, xcb_get_geometry(x, XWindow()), nullptr);
  ASSERT_TRUE(geo);
  RECT cr{};
  GetClientRect(dialog, &cr);
  EXPECT_EQ(geo->width, cr.right);
  EXPECT_EQ(geo->height, cr.bottom);
  free(geo);
  std::string why;
  EXPECT_TRUE(PumpUntil([&] { return ScreenShowsLayer(&why); })) << why;
}

TEST_F(WindowSystem, ClickThroughXReachesTheParentsCommand) {
  const POINT at = mrv::ui::TestInput::ScreenPoint(ok);
  Fake(XCB_MOTION_NOTIFY, 0, int16_t(at.x), int16_t(at.y));
  // A window an earlier case closed leaves the screen when the program next serves its messages, as a
  // person's click always comes after that.
  ASSERT_TRUE(PumpUntil([] { return XWindowUnderPointer() == XWindow(); }));
  Fake(XCB_BUTTON_PRESS, 1);
  Fake(XCB_BUTTON_RELEASE, 1);
  xcb_flush(x);
  const std::pair<UINT, WPARAM> clicked{kOk, BN_CLICKED};
  ASSERT_TRUE(PumpUntil([&] { return !g_seen.commands.empty() && g_seen.commands.back() == clicked; }));
  // Windows order: the press moves the focus (the edit the dialog focused says so), the release clicks.
  SetFocus(edit);
  g_seen.commands.clear();
  Fake(XCB_BUTTON_PRESS, 1);
  Fake(XCB_BUTTON_RELEASE, 1);
  xcb_flush(x);
  ASSERT_TRUE(PumpUntil([&] { return !g_seen.commands.empty() && g_seen.commands.back() == clicked; }));
  EXPECT_EQ(g_seen.commands, (std::vector<std::pair<UINT, WPARAM>>{{kEditId, EN_KILLFOCUS}, clicked}));
  EXPECT_EQ(GetFocus(), ok);
}

TEST_F(WindowSystem, TypedTextThroughTheDisplaysLayoutLandsInTheEdit) {
  SetWindowTextW(edit, u"");
  SetFocus(edit);
  xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, XWindow(), XCB_CURRENT_TIME);
  const xcb_keycode_t a = KeycodeOf('a'), b = KeycodeOf('b'), e = KeycodeOf('e'), shift = KeycodeOf(0xffe1);
  ASSERT_TRUE(a && b && e && shift);
  Tap(a);
  Fake(XCB_KEY_PRESS, shift);
  Tap(b);
  Fake(XCB_KEY_RELEASE, shift);
  Tap(cyrillicKey);
  Tap(deadAcuteKey);
  Tap(e);
  xcb_flush(x);
  char16_t text[32] = {};
  const std::u16string want = u"aBдé";
  EXPECT_TRUE(PumpUntil([&] { return GetWindowTextW(edit, text, 32) && text == want; }))
      << "the edit holds " << std::char_traits<char16_t>::length(text) << " units";
  // The screen shows the text while it is typed, the caret after it: nothing else repainted the edit.
  mrv::ui::CaretPlace caret;
  EXPECT_TRUE(PumpUntil([&] {
    if (!mrv::ui::ShownCaret(&caret) || caret.top != dialog) return false;
    RECT field{};
    GetWindowRect(edit, &field);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    POINT client{0, 0};
    ClientToScreen(dialog, &client);
    // From the dialog's window coordinates to its X window's (its client area).
    const int ox = client.x - frame.left, oy = client.y - frame.top;
    const int left = field.left - client.x, caretX = caret.rect.left - ox;
    const int top = caret.rect.top - oy, bottom = caret.rect.bottom - oy;
    if (caretX <= left + 10) return false;
    auto* img = xcb_get_image_reply(x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, XWindow(), int16_t(left), int16_t(top),
                                                     uint16_t(caretX - left + 1), uint16_t(bottom - top), ~0u),
                                    nullptr);
    if (!img) return false;
    const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(img));
    const int w = caretX - left + 1;
    int dark = 0;
    bool caretShown = true;
    for (int yy = 0; yy < bottom - top; ++yy)
      for (int xx = 0; xx < w; ++xx) {
        const uint32_t p = px[yy * w + xx] & 0xFFFFFF;
        if (xx == w - 1) caretShown = caretShown && p == 0;
        else if ((p & 0xFF) < 0x80) ++dark;
      }
    free(img);
    return caretShown && dark > 20;
  })) << "no typed text or no caret on the screen";
}

// A program's keys go through its accelerator table in its message loop: keys pressed on the display
// reach the table as the layer's key messages.
TEST_F(WindowSystem, AcceleratorKeysPressedOnTheDisplayBecomeCommands) {
  HACCEL table = LoadAcceleratorsW(module, MAKEINTRESOURCEW(300));
  ASSERT_NE(table, nullptr);
  SetWindowTextW(edit, u"");
  SetFocus(edit);
  xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, XWindow(), XCB_CURRENT_TIME);
  const xcb_keycode_t n = KeycodeOf('n'), s = KeycodeOf('s'), control = KeycodeOf(0xffe3), shift = KeycodeOf(0xffe1);
  ASSERT_TRUE(n && s && control && shift);
  Fake(XCB_KEY_PRESS, control);
  Tap(n);
  Fake(XCB_KEY_PRESS, shift);
  Tap(s);
  Fake(XCB_KEY_RELEASE, shift);
  Fake(XCB_KEY_RELEASE, control);
  Tap(n);  // without Control: a plain key for the edit
  xcb_flush(x);
  // The program's loop: accelerators first, as the editor's main window does.
  std::vector<std::pair<UINT, WPARAM>> accelerated;
  auto loop = [&] {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!TranslateAcceleratorW(dialog, table, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    accelerated.clear();
    for (const auto& command : g_seen.commands)
      if (command.first >= 40000) accelerated.push_back(command);
    char16_t text[16] = {};
    GetWindowTextW(edit, text, 16);
    return accelerated.size() >= 2 && std::u16string(text).find(u'n') != std::u16string::npos;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!loop() && std::chrono::steady_clock::now() < end) MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, 0);
  const std::vector<std::pair<UINT, WPARAM>> want{{40001, 1}, {40003, 1}};
  EXPECT_EQ(accelerated, want);
  char16_t text[16] = {};
  GetWindowTextW(edit, text, 16);
  EXPECT_EQ(std::u16string(text), u"n") << "only the plain key reaches the edit as text";
}

// WM_SETICON reaches the window manager as _NET_WM_ICON: the small and the big picture, each as width,
// height and its pixels; taking the icons away removes the property.
TEST_F(WindowSystem, TheWindowsIconsArePublishedAsNetWmIcon) {
  const xcb_atom_t property = AtomOf(x, "_NET_WM_ICON");
  auto read = [&] {
    auto* r = xcb_get_property_reply(x, xcb_get_property(x, 0, XWindow(), property, XCB_ATOM_CARDINAL, 0, 1 << 20),
                                     nullptr);
    std::vector<uint32_t> out;
    if (r && r->format == 32) {
      const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
      out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return out;
  };
  HICON big = LoadIconW(nullptr, IDI_APPLICATION), small = LoadIconW(nullptr, IDI_QUESTION);
  ASSERT_TRUE(big && small);
  SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  std::vector<uint32_t> icons;
  ASSERT_TRUE(PumpUntil([&] { return (icons = read()).size() == 2 * (2 + 32 * 32); })) << icons.size() << " values";
  EXPECT_EQ(icons[0], 32u);
  EXPECT_EQ(icons[1], 32u);
  EXPECT_EQ(icons[2 + 32 * 32], 32u);
  EXPECT_EQ(icons[3 + 32 * 32], 32u);
  const auto opaque = [](auto first, auto last) {
    return std::count_if(first, last, [](uint32_t p) { return (p >> 24) == 0xFF; });
  };
  EXPECT_GT(opaque(icons.begin() + 2, icons.begin() + 2 + 32 * 32), 100) << "the small picture has its pixels";
  EXPECT_GT(opaque(icons.begin() + 4 + 32 * 32, icons.end()), 100) << "the big picture has its pixels";
  EXPECT_NE(std::vector<uint32_t>(icons.begin() + 2, icons.begin() + 2 + 32 * 32),
            std::vector<uint32_t>(icons.begin() + 4 + 32 * 32, icons.end()))
      << "two pictures, not one twice";
  SendMessageW(dialog, WM_SETICON, ICON_BIG, 0);
  SendMessageW(dialog, WM_SETICON, ICON_SMALL, 0);
  EXPECT_TRUE(PumpUntil([&] { return read().empty(); }));
}

TEST_F(WindowSystem, AltF4AndTheCloseButtonEndInWmClose) {
  xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, XWindow(), XCB_CURRENT_TIME);
  const xcb_keycode_t alt = KeycodeOf(0xffe9), f4 = KeycodeOf(0xffc1);
  ASSERT_TRUE(alt && f4);
  Fake(XCB_KEY_PRESS, alt);
  Tap(f4);
  Fake(XCB_KEY_RELEASE, alt);
  xcb_flush(x);
  ASSERT_TRUE(PumpUntil([] { return g_seen.closes == 1; }));

  // The window manager's close button: WM_DELETE_WINDOW.
  auto atom = [](const char* name) { return AtomOf(x, name); };
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = XWindow();
  ev.type = atom("WM_PROTOCOLS");
  ev.data.data32[0] = atom("WM_DELETE_WINDOW");
  xcb_send_event(x, 0, XWindow(), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
  xcb_flush(x);
  EXPECT_TRUE(PumpUntil([] { return g_seen.closes == 2; }));
}

TEST_F(WindowSystem, ResizeByXReachesWmSizeWithTheNewClientSize) {
  // Grown, so the controls stay inside for the other tests.
  RECT cr{};
  GetClientRect(dialog, &cr);
  const uint32_t size[] = {uint32_t(cr.right + 40), uint32_t(cr.bottom + 30)};
  xcb_configure_window(x, XWindow(), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  xcb_flush(x);
  ASSERT_TRUE(PumpUntil([] { return !g_seen.sizes.empty(); }));
  EXPECT_EQ(g_seen.sizes.back().cx, LONG(size[0]));
  EXPECT_EQ(g_seen.sizes.back().cy, LONG(size[1]));
  GetClientRect(dialog, &cr);
  EXPECT_EQ(cr.right, LONG(size[0]));
  EXPECT_EQ(cr.bottom, LONG(size[1]));
  std::string why;
  EXPECT_TRUE(PumpUntil([&] { return ScreenShowsLayer(&why); })) << why;
}

TEST_F(WindowSystem, CopiedTextReachesOtherXProgramsAndTheirTextIsPasted) {
  // Copy in the edit; another X client reads the CLIPBOARD as UTF8_STRING.
  SetWindowTextW(edit, u"Stahl 42 €");
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_COPY, 0, 0);
  const xcb_atom_t clipboard = AtomOf(x, "CLIPBOARD"), utf8 = AtomOf(x, "UTF8_STRING"), into = AtomOf(x, "GOT");
  const xcb_window_t reader = MakeClientWindow(x);
  xcb_convert_selection(x, reader, clipboard, utf8, into, XCB_CURRENT_TIME);
  xcb_flush(x);
  xcb_atom_t property = XCB_NONE;
  ASSERT_TRUE(PumpUntil([&] {
    xcb_generic_event_t* ev = xcb_poll_for_event(x);
    const bool done = ev && (ev->response_type & 0x7F) == XCB_SELECTION_NOTIFY;
    if (done) property = reinterpret_cast<xcb_selection_notify_event_t*>(ev)->property;
    free(ev);
    return done;
  }));
  ASSERT_EQ(property, into);
  auto* r = xcb_get_property_reply(x, xcb_get_property(x, 1, reader, into, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
  ASSERT_TRUE(r);
  EXPECT_EQ(std::string(static_cast<const char*>(xcb_get_property_value(r)), size_t(xcb_get_property_value_length(r))),
            "Stahl 42 \xE2\x82\xAC");
  free(r);

  // Another X client takes the clipboard (answering on a thread of its own); a paste in the edit reads it.
  xcb_connection_t* y = xcb_connect(display.c_str(), nullptr);
  const xcb_window_t owner = MakeClientWindow(y);
  xcb_set_selection_owner(y, owner, clipboard, XCB_CURRENT_TIME);
  free(xcb_get_input_focus_reply(y, xcb_get_input_focus(y), nullptr));
  std::thread answering([&] {
    while (xcb_generic_event_t* ev = xcb_wait_for_event(y)) {
      if ((ev->response_type & 0x7F) == XCB_SELECTION_REQUEST) {
        auto* q = reinterpret_cast<xcb_selection_request_event_t*>(ev);
        const std::string text = "Паста 7";
        xcb_change_property(y, XCB_PROP_MODE_REPLACE, q->requestor, q->property, q->target, 8, uint32_t(text.size()),
                            text.data());
        xcb_selection_notify_event_t n{};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.requestor = q->requestor;
        n.selection = q->selection;
        n.target = q->target;
        n.property = q->property;
        xcb_send_event(y, 0, q->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
        xcb_flush(y);
        free(ev);
        break;
      }
      free(ev);
    }
  });
  SetWindowTextW(edit, u"");
  SendMessageW(edit, WM_PASTE, 0, 0);
  answering.join();
  char16_t text[32] = {};
  GetWindowTextW(edit, text, 32);
  EXPECT_EQ(std::u16string(text), u"Паста 7");
  xcb_disconnect(y);
}

namespace {

constexpr char kPaintedScript[] = R"(
300 DIALOGEX 0, 0, 200, 90
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Painted"
FONT 8, "MS Shell Dlg"
BEGIN
  CONTROL "Transparent label", 301, STATIC, SS_LEFT | WS_CHILD | WS_VISIBLE, 7, 7, 120, 10
  CONTROL "Drawn", 302, BUTTON, BS_OWNERDRAW | WS_CHILD | WS_VISIBLE, 7, 24, 80, 20
  CONTROL "", 303, EDIT, WS_BORDER | WS_CHILD | WS_VISIBLE, 7, 50, 120, 14
END
)";

HBRUSH g_pageBrush = nullptr;
WNDPROC g_paintedProc = nullptr;

// The ways windows draw: a dialog background from its WM_CTLCOLORDLG brush, a label without a background of
// its own, an owner-drawn button painted in a memory DC and copied over.
LRESULT CALLBACK PaintedDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CTLCOLORDLG: return reinterpret_cast<LRESULT>(g_pageBrush);
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 96));
      return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      const int w = item->rcItem.right - item->rcItem.left, h = item->rcItem.bottom - item->rcItem.top;
      HDC memory = CreateCompatibleDC(item->hDC);
      HBITMAP bitmap = CreateCompatibleBitmap(item->hDC, w, h);
      HGDIOBJ old = SelectObject(memory, bitmap);
      HBRUSH fill = CreateSolidBrush(RGB(40, 120, 200));
      RECT all{0, 0, w, h};
      FillRect(memory, &all, fill);
      DeleteObject(fill);
      BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, w, h, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteObject(bitmap);
      DeleteDC(memory);
      return TRUE;
    }
    default: return CallWindowProcW(g_paintedProc, hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// A dialog painted while it was still hidden, then shown: the screen shows what its picture shows, and
// again after another X window covered it. The screen is read before the picture is taken (taking it paints
// everything again).
TEST_F(WindowSystem, ADialogShownAfterPaintingHiddenShowsItsPicture) {
  const std::string path = (std::filesystem::temp_directory_path() / ("painted_" + std::to_string(getpid()) +
                                                                       ".mrvres")).string();
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_TRUE(f);
  fputs(kPaintedScript, f);
  fclose(f);
  HINSTANCE module = mrv::res::LoadResourceModule(CString::FromUtf8(path));
  std::filesystem::remove(path);
  ASSERT_NE(module, nullptr);
  g_pageBrush = CreateSolidBrush(RGB(250, 240, 200));
  auto layout = mrv::res::GetDialogLayout(module, MAKEINTRESOURCEW(300));
  ASSERT_TRUE(layout);
  static CDialog* dlg = new CDialog();
  ASSERT_TRUE(dlg->CreateIndirect(*layout));
  HWND painted = dlg->GetSafeHwnd();
  ASSERT_NE(painted, nullptr);
  ASSERT_FALSE(IsWindowVisible(painted));
  g_paintedProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(painted, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaintedDialogProc)));
  RedrawWindow(painted, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  SetWindowPos(painted, HWND_TOP, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  PumpUntil([] { return false; }, 200);  // the children paint while the dialog is hidden
  ShowWindow(painted, SW_SHOWNORMAL);
  PumpUntil([&] { return mrv::ui::WindowSystem::LiveWindowId(painted) != 0; });
  RECT wr{}, cr{};
  GetWindowRect(painted, &wr);
  GetClientRect(painted, &cr);
  POINT origin{0, 0};
  ClientToScreen(painted, &origin);
  auto screen = [&] {
    PumpUntil([] { return false; }, 300);
    mrv::ui::WindowSystem::PresentLiveDisplay();
    std::vector<uint32_t> pixels;
    auto* img = xcb_get_image_reply(x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, mrv::ui::WindowSystem::LiveWindowId(painted),
                                                     0, 0, uint16_t(cr.right), uint16_t(cr.bottom), ~0u),
                                    nullptr);
    if (img) {
      const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(img));
      pixels.assign(data, data + size_t(cr.right) * cr.bottom);
    }
    free(img);
    return pixels;
  };
  const std::vector<uint32_t> shown = screen();
  // Another X window over it, then gone.
  const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
  const xcb_window_t cover = xcb_generate_id(x);
  const uint32_t values[] = {0x00FF00FFu, 1u};
  xcb_create_window(x, XCB_COPY_FROM_PARENT, cover, root->root, int16_t(origin.x - 20), int16_t(origin.y - 20), 400, 300,
                    0, XCB_WINDOW_CLASS_INPUT_OUTPUT, root->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                    values);
  xcb_map_window(x, cover);
  free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
  PumpUntil([] { return false; }, 200);
  xcb_destroy_window(x, cover);
  free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
  const std::vector<uint32_t> uncovered = screen();

  const std::string png = (std::filesystem::temp_directory_path() / ("painted_" + std::to_string(getpid()) + ".png")).string();
  std::u16string wpath(png.begin(), png.end());
  ASSERT_TRUE(SaveWindowImage(painted, wpath.c_str()));
  cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
  std::filesystem::remove(png);
  ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
  const auto* pic = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture));
  const int stride = cairo_image_surface_get_stride(picture) / 4;
  const int dx = origin.x - wr.left, dy = origin.y - wr.top;
  for (const auto& [name, pixels] : {std::pair{"shown", &shown}, std::pair{"uncovered", &uncovered}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(pixels->size(), size_t(cr.right) * cr.bottom);
    int differing = 0;
    for (int yy = 0; yy < cr.bottom; ++yy)
      for (int xx = 0; xx < cr.right; ++xx) {
        const uint32_t a = (*pixels)[size_t(yy) * cr.right + xx], b = pic[(yy + dy) * stride + xx + dx];
        for (int shift : {0, 8, 16})
          if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) {
            ++differing;
            break;
          }
      }
    EXPECT_EQ(differing, 0) << "pixels of the screen that are not the picture's";
  }
  cairo_surface_destroy(picture);
  DestroyWindow(painted);
  DeleteObject(g_pageBrush);
  PumpUntil([] { return false; }, 100);
}

namespace {

// The quantity dialog: what the edit held when OK ended it.
class QuantityDialog : public CDialog {
 public:
  QuantityDialog() : CDialog(400u) {}
  CString typed;

 protected:
  void OnOK() override {
    GetDlgItemText(401, typed);
    CDialog::OnOK();
  }
};

constexpr xcb_keysym_t kTab = 0xff09, kReturn = 0xff0d, kEscape = 0xff1b, kDown = 0xff54, kRight = 0xff53,
                       kEnd = 0xff57, kBackSpace = 0xff08, kShift = 0xffe1;

}  // namespace

// With no script on the display a modal dialog is a window of its own that waits for a person: its owner is
// disabled meanwhile, the focus starts in the first field and Tab moves it in the layout's order, Enter
// gives the default button (or a focused one), Escape cancels, a click on a button presses it.
TEST_F(WindowSystem, AModalDialogWithNoScriptWaitsForAPersonsKeysAndClicks) {
  AFX_MODULE_STATE state(module);
  AFX_MANAGE_STATE(&state);
  struct Case {
    const char* name;
    std::function<std::vector<Step>(HWND*)> input;
    INT_PTR result;
    const char16_t* typed;
  };
  const std::vector<Case> cases = {
      {"typed, then Enter", [](HWND* shown) { return std::vector<Step>{ActiveShown(shown), Keys({'1', '2', kReturn})}; }, IDOK, u"12"},
      {"Escape", [](HWND* shown) { return std::vector<Step>{ActiveShown(shown), Keys({kEscape})}; }, IDCANCEL, u""},
      {"Tab to Cancel, Enter", [](HWND* shown) { return std::vector<Step>{ActiveShown(shown), Keys({kTab, kTab, kReturn})}; }, IDCANCEL, u""},
      {"Shift+Tab to Cancel, Enter", [](HWND* shown) { return std::vector<Step>{ActiveShown(shown), Keys({kTab}, kShift), Keys({kReturn})}; }, IDCANCEL, u""},
      {"a click on OK", [](HWND* shown) { return std::vector<Step>{ActiveShown(shown), ClickAt(ItemOfActive(IDOK))}; }, IDOK, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mrv::mfc::ModalRunner::Reset();
    HWND shown = nullptr;
    bool ownerDisabled = false;
    std::vector<Step> steps = c.input(&shown);
    steps.insert(steps.begin() + 1, [&] {
      ownerDisabled = !IsWindowEnabled(dialog);
      return true;
    });
    Person person(steps);
    QuantityDialog modal;
    modal.m_pParentWnd = CWnd::FromHandle(dialog);
    EXPECT_EQ(modal.DoModal(), c.result);
    EXPECT_TRUE(person.Done()) << person.StepsDone() << " steps done";
    EXPECT_EQ(modal.typed, CString(c.typed));
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(dialog));
    EXPECT_FALSE(IsWindow(shown));
    const auto history = mrv::mfc::ModalRunner::History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_TRUE(history[0].live);
    EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
  }
  // A script still answers a dialog on the display.
  mrv::mfc::ModalRunner::Expect([](mrv::mfc::ModalContext& modal) { modal.End(IDCANCEL); });
  QuantityDialog scripted;
  EXPECT_EQ(scripted.DoModal(), IDCANCEL);
  EXPECT_FALSE(mrv::mfc::ModalRunner::History().back().live);
}

// A message box with no script on the display: its buttons, the default button by style, Escape where the
// box has a Cancel button or only OK, a click on a button.
TEST_F(WindowSystem, AMessageBoxWithNoScriptTakesAPersonsAnswer) {
  struct Case {
    UINT type;
    std::function<Step()> input;
    int answer;
  } cases[] = {
      {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, [] { return Keys({kReturn}); }, IDNO},
      {MB_OKCANCEL, [] { return Keys({kEscape}); }, IDCANCEL},
      {MB_OK | MB_ICONWARNING, [] { return Keys({kEscape}); }, IDOK},
      {MB_YESNOCANCEL, [] { return ClickAt(ItemOfActive(IDYES)); }, IDYES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    mrv::mfc::ModalRunner::Reset();
    HWND box = nullptr;
    CString text;
    Person person({ActiveShown(&box, dialog), [&] {
                     char16_t buffer[100] = {};
                     GetWindowTextW(GetDlgItem(box, 0xFFFF), buffer, 100);
                     text = buffer;
                     return true;
                   },
                   c.input()});
    EXPECT_EQ(MessageBoxW(dialog, u"Replace the template?", u"Costing", c.type), c.answer);
    EXPECT_TRUE(person.Done());
    EXPECT_EQ(text, u"Replace the template?");
    EXPECT_TRUE(IsWindowEnabled(dialog));
    ASSERT_EQ(mrv::mfc::ModalRunner::History().size(), 1u);
    EXPECT_TRUE(mrv::mfc::ModalRunner::History()[0].live);
  }
}

// A popup menu with no script on the display is tracked by a person: arrows skip grey entries and
// separators, Right opens a submenu, Enter picks, a mnemonic picks, Escape cancels, the mouse picks an
// entry and a submenu's entry, and a press outside closes the menu without reaching the window under it.
TEST_F(WindowSystem, APopupMenuWithNoScriptTracksAPersonsMouseAndKeys) {
  HMENU menu = CreatePopupMenu();
  HMENU more = CreatePopupMenu();
  AppendMenuW(more, MF_STRING, 20, u"&First");
  AppendMenuW(more, MF_STRING, 21, u"&Second");
  AppendMenuW(menu, MF_STRING, 10, u"&Copy");
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 11, u"Grey");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), u"&More");
  AppendMenuW(menu, MF_STRING, 12, u"&Delete");
  auto entry = [](HMENU m, UINT position) {
    return [m, position]() -> std::optional<POINT> {
      RECT r{};
      if (!GetMenuItemRect(nullptr, m, position, &r)) return std::nullopt;
      return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
  };
  auto opened = [] { return Until([] { return FindWindowExW(nullptr, nullptr, u"#32768", nullptr) != nullptr; }); };
  struct Case {
    const char* name;
    std::vector<Step> input;
    UINT picked;
  };
  const std::vector<Case> cases = {
      {"Down, Down, Right, Down, Enter", {opened(), Keys({kDown, kDown, kRight, kDown, kReturn})}, 21},
      {"a mnemonic", {opened(), Keys({'d'})}, 12},
      {"Escape", {opened(), Keys({kEscape})}, 0},
      {"a click on an entry", {opened(), ClickAt(entry(menu, 4))}, 12},
      {"through the submenu by mouse", {opened(), MoveTo(entry(menu, 3)), ClickAt(entry(more, 0))}, 20},
      {"a press outside", {opened(), ClickAt([] { return std::optional<POINT>(mrv::ui::TestInput::ScreenPoint(ok)); })}, 0},
  };
  RECT owner{};
  GetWindowRect(dialog, &owner);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetActiveWindow(dialog);
    SetFocus(edit);
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, XWindow(), XCB_CURRENT_TIME);
    mrv::ui::PopupMenuScript::Reset();
    g_seen.commands.clear();
    Person person(c.input);
    EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, owner.left + 20,
                                               owner.top + 10, 0, dialog, nullptr)),
              c.picked);
    EXPECT_TRUE(person.Done()) << person.StepsDone() << " steps done";
    EXPECT_EQ(FindWindowExW(nullptr, nullptr, u"#32768", nullptr), nullptr);
    ASSERT_EQ(mrv::ui::PopupMenuScript::History().size(), 1u);
    EXPECT_TRUE(mrv::ui::PopupMenuScript::History()[0].live);
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(g_seen.commands.empty()) << "the owner saw a command after the menu";
  }
  DestroyMenu(menu);
}

// The file dialog's live form for a save: the folder's folders and the files its filter takes; a name that
// exists asks before it is replaced ("No" keeps the dialog), a name in a folder that does not exist is
// refused with a message, and a new name gets the default extension. The folder form opens a folder from
// its list with the keys and answers it.
TEST_F(WindowSystem, TheFileDialogsWithNoScriptBrowseAndRefuseWhatTheyCannotUse) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("live_files_" + std::to_string(getpid()));
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "a.mrvcts") << "x";
  std::ofstream(folder / "notes.txt") << "x";
  auto listed = [](int id) {
    std::vector<std::u16string> names;
    HWND list = GetDlgItem(GetActiveWindow(), id);
    for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
      char16_t text[260] = {};
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      names.push_back(text);
    }
    return names;
  };
  auto boxSays = [](const char16_t* part) {
    return Until([part] {
      HWND text = GetDlgItem(GetActiveWindow(), 0xFFFF);
      if (!text || !mrv::ui::WindowSystem::LiveWindowId(GetActiveWindow())) return false;
      char16_t buffer[600] = {};
      GetWindowTextW(text, buffer, 600);
      mrv::ui::WindowSystem::PresentLiveDisplay();
      return std::u16string(buffer).find(part) != std::u16string::npos;
    });
  };
  auto erase = [] {
    std::vector<xcb_keysym_t> keys{kEnd};
    keys.insert(keys.end(), 12, kBackSpace);
    return Keys(keys);
  };
  HWND chooser = nullptr;
  std::vector<std::u16string> files, folders;
  {
    mrv::mfc::ModalRunner::Reset();
    Person person({ActiveShown(&chooser, dialog), [&] {
                     files = listed(1120);
                     folders = listed(1121);
                     return true;
                   },
                   erase(), Keys({'a', kReturn}), boxSays(u"already exists"), ClickAt(ItemOfActive(IDNO)),
                   Until([&] { return GetActiveWindow() == chooser; }), erase(),
                   Keys({'n', 'o', 'n', 'e', '/', 'x', kReturn}), boxSays(u"does not exist"), Keys({kReturn}),
                   Until([&] { return GetActiveWindow() == chooser; }), erase(), Keys({'n', 'e', 'w', kReturn})});
    CFileDialog save(FALSE, u"mrvcts", u"a.mrvcts", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     u"Templates (*.mrvcts)|*.mrvcts|All Files (*.*)|*.*||", CWnd::FromHandle(dialog));
    const CString initial = CString::FromUtf8(folder.string());
    save.m_ofn.lpstrInitialDir = initial.GetString();
    EXPECT_EQ(save.DoModal(), IDOK);
    EXPECT_TRUE(person.Done()) << person.StepsDone() << " steps done";
    EXPECT_EQ(files, std::vector<std::u16string>{u"a.mrvcts"});
    EXPECT_EQ(folders, (std::vector<std::u16string>{u"..", u"sub"}));
    EXPECT_EQ(save.GetPathName(), CString::FromUtf8((folder / "new.mrvcts").string()));
    EXPECT_FALSE(fs::exists(folder / "new.mrvcts")) << "the dialog only chooses";
    const auto history = mrv::mfc::ModalRunner::History();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().kind, mrv::mfc::ModalKind::FileDialog);
    EXPECT_TRUE(history.back().live);
  }
  {
    Person person({ActiveShown(&chooser, dialog), Keys({kTab}, kShift), Keys({kDown, kDown, kReturn}),
                   Until([&] { return listed(1121) == std::vector<std::u16string>{u".."}; }), Keys({kTab, kReturn})});
    CFolderPickerDialog picker(CString::FromUtf8(folder.string()), 0, CWnd::FromHandle(dialog));
    EXPECT_EQ(picker.DoModal(), IDOK);
    EXPECT_TRUE(person.Done()) << person.StepsDone() << " steps done";
    EXPECT_EQ(picker.GetPathName(), CString::FromUtf8((folder / "sub").string()));
  }
  fs::remove_all(folder);
}

// A progress window of its own thread, as a long costing shows it: Cancel asks first.
struct ProgressWorker {
  std::atomic<HWND> window{nullptr};
  std::atomic<DWORD> threadId{0};
  std::atomic<int> answer{0};  // the box's answer to "Stop the costing?"
  std::thread thread;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ProgressWorker*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
      case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL && self) {
          self->answer = MessageBoxW(hwnd, u"Stop the costing?", u"Costing", MB_YESNO | MB_ICONQUESTION);
          if (self->answer == IDYES) DestroyWindow(hwnd);
        }
        return 0;
      case WM_DESTROY: PostQuitMessage(0); return 0;
      default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
  }

  void Start() {
    thread = std::thread([this] {
      static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = Proc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = u"LiveDisplayTestProgress";
        return RegisterClassExW(&wc) != 0;
      }();
      if (!registered) return;
      HWND w = CreateWindowExW(0, u"LiveDisplayTestProgress", u"Costing", WS_OVERLAPPED | WS_CAPTION, 300, 250, 320,
                               140, nullptr, nullptr, nullptr, nullptr);
      SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      CreateWindowExW(0, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 110, 40, 100, 30, w,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), nullptr, nullptr);
      ShowWindow(w, SW_SHOW);
      SetForegroundWindow(w);
      threadId = GetCurrentThreadId();
      window = w;
      MSG m;
      while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
    });
  }
};

// Waits without serving the calling thread's messages, as a busy costing does.
bool BusyUntil(const std::function<bool()>& done, int ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// While the display thread is busy and serves nothing, a window of another thread is on the screen,
// painted, and takes a person's click on its Cancel; the confirmation box it opens does too; its X
// window goes with it.
TEST_F(WindowSystem, AnotherThreadsWindowTakesAPersonsClicksWhileTheDisplayThreadIsBusy) {
  mrv::mfc::ModalRunner::Reset();
  ProgressWorker worker;
  worker.Start();
  ASSERT_TRUE(BusyUntil([&] { return worker.window.load() != nullptr; }));
  HWND progress = worker.window;
  HWND cancel = GetDlgItem(progress, IDCANCEL);
  EXPECT_TRUE(BusyUntil([&] { return mrv::ui::WindowSystem::LiveWindowId(progress) != 0; }))
      << "the progress window never reached the screen";
  const xcb_window_t shownAs = mrv::ui::WindowSystem::LiveWindowId(progress);

  // Painted: the button's edges and text show over the face colour.
  const POINT at = mrv::ui::TestInput::ScreenPoint(cancel);
  RECT client{};
  GetClientRect(progress, &client);
  size_t colours = 0;
  BusyUntil([&] {
    auto* img = xcb_get_image_reply(x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, shownAs, 0, 0,
                                                     uint16_t(client.right), uint16_t(client.bottom), ~0u),
                                    nullptr);
    if (!img) return false;
    const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(img));
    std::vector<uint32_t> seen(px, px + xcb_get_image_data_length(img) / 4);
    for (auto& p : seen) p &= 0xFFFFFF;
    std::sort(seen.begin(), seen.end());
    colours = size_t(std::unique(seen.begin(), seen.end()) - seen.begin());
    free(img);
    return colours >= 3;
  });
  EXPECT_GE(colours, 3u) << "the progress window shows no picture";

  auto click = [](POINT p) {
    Fake(XCB_MOTION_NOTIFY, 0, int16_t(p.x), int16_t(p.y));
    Fake(XCB_BUTTON_PRESS, 1);
    Fake(XCB_BUTTON_RELEASE, 1);
    xcb_flush(x);
  };
  click(at);
  HWND box = nullptr;
  EXPECT_TRUE(BusyUntil([&] {
    HWND fg = GetForegroundWindow();
    if (!fg || fg == progress || GetWindowThreadProcessId(fg, nullptr) != worker.threadId) return false;
    if (!mrv::ui::WindowSystem::LiveWindowId(fg) || !GetDlgItem(fg, IDYES)) return false;
    box = fg;
    return true;
  })) << "no confirmation box on the screen";
  if (box) {
    BusyUntil([] { return false; }, 200);  // the box's picture and its input window are in place
    click(mrv::ui::TestInput::ScreenPoint(GetDlgItem(box, IDYES)));
  }
  const bool ended = BusyUntil([&] { return worker.answer.load() != 0 && !IsWindow(progress); });
  if (!ended) PostMessageW(progress, WM_CLOSE, 0, 0);
  worker.thread.join();
  EXPECT_TRUE(ended);
  EXPECT_EQ(worker.answer.load(), IDYES);
  EXPECT_TRUE(IsWindowEnabled(dialog)) << "the display thread's window was disabled";
  EXPECT_EQ(mrv::ui::WindowSystem::LiveWindowId(progress), 0u);
  xcb_generic_error_t* error = nullptr;
  free(xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, shownAs), &error));
  EXPECT_NE(error, nullptr) << "the progress window's X window stayed";
  free(error);
  ASSERT_FALSE(mrv::mfc::ModalRunner::History().empty());
  EXPECT_TRUE(mrv::mfc::ModalRunner::History().back().live);
  // The display thread serves its own windows as before.
  EXPECT_TRUE(PumpUntil([] { return mrv::ui::WindowSystem::LiveWindowId(dialog) != 0; }));
}

// The X input focus the layer gives a window comes back as a FocusIn some time later. When the layer has
// activated another window by then (a modal dialog shown right after its owner got the focus back), that
// late FocusIn is the layer's own echo, not a person's choice: it must not take the activation back, or the
// person's keys go to the disabled owner. Two orders: the echo handled before the layer focuses the other
// window, and after.
TEST_F(WindowSystem, ALateFocusInOfTheLayersOwnFocusDoesNotTakeTheActivationBack) {
  static const char16_t* kClass = u"LiveDisplayTestFocusEcho";
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  HWND other = CreateWindowExW(0, kClass, u"Other", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 560, 80, 240, 160,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  auto xFocus = [] {
    auto* r = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
    const xcb_window_t w = r ? r->focus : 0;
    free(r);
    return w;
  };
  auto focusedOn = [&](HWND hwnd) {
    return PumpUntil([&] {
      const xcb_window_t id = mrv::ui::WindowSystem::LiveWindowId(hwnd);
      return id && xFocus() == id;
    });
  };
  SetActiveWindow(other);
  ASSERT_TRUE(focusedOn(other));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    SetActiveWindow(dialog);
    ASSERT_TRUE(focusedOn(dialog));
    // The FocusIn of the dialog is on its way to the layer; nothing is served until the other window is active.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SetActiveWindow(other);
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(xFocus(), mrv::ui::WindowSystem::LiveWindowId(other));
  }
  // The layer gives the dialog the focus and, before the server's FocusIn for it arrives, the other window.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    SetActiveWindow(dialog);
    mrv::ui::TestInput::Pump();
    SetActiveWindow(other);
    mrv::ui::TestInput::Pump();
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(xFocus(), mrv::ui::WindowSystem::LiveWindowId(other));
  }
  DestroyWindow(other);
  SetActiveWindow(dialog);
  EXPECT_TRUE(focusedOn(dialog));
}

TEST_F(WindowSystem, AnIdleProgramWithAShownWindowStaysAsleep) {
  PumpUntil([] { return false; }, 200);
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < end) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 1000, QS_ALLINPUT, 0);
    mrv::ui::TestInput::Pump();
  }
  getrusage(RUSAGE_SELF, &after);
  auto us = [](const rusage& r) {
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000L + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
  };
  EXPECT_LT(us(after) - us(before), 50000) << "CPU microseconds spent idling for a second";
}

TEST_F(WindowSystem, TheDisplayGoingAwayEndsTheProgramWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(20);
        kill(server, SIGTERM);
        MSG m;
        while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "X display connection was lost");
}

}  // namespace
