// The live display under an Xvfb started here (skipped without Xvfb): presenting a 1000 x 700 window after
// a full repaint, next to a bare XCB put of the same 1000 x 700 pixels by the same transport with the same closing round trip
// (the floor of getting a frame to the server: no surface read, no Cairo); and the latency from an XTEST click to
// the button's WM_COMMAND, next to the same click on a bare window of a bare connection; and an XTEST click on the OK button of a
// modal dialog waiting for a person (its nested loop) until DoModal has returned, next to the XTEST click on a
// bare button until its command arrives.
#include "BenchRounds.h"
#include "BenchXvfb.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Paint.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/ModalRunner.h"

#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

extern char** environ;

namespace {

struct Server : benchx::LiveXvfb {
  HWND window = nullptr, button = nullptr;
  int commands = 0;

  bool Start() { return LiveXvfb::Start("2304x1024x24"); }
};

Server* g_server = nullptr;

LRESULT CALLBACK BenchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && g_server) ++g_server->commands;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

Server* Shared() {
  static Server* server = [] {
    auto* s = new Server();
    if (!s->Start()) return static_cast<Server*>(nullptr);
    g_server = s;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = BenchProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = u"BenchLiveDisplay";
    RegisterClassExW(&wc);
    s->window = CreateWindowExW(0, u"BenchLiveDisplay", u"", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700, nullptr, nullptr,
                                nullptr, nullptr);
    for (int i = 0; i < 40; ++i)
      CreateWindowExW(0, u"Button", u"Button", WS_CHILD | WS_VISIBLE, 10 + (i % 8) * 120, 10 + (i / 8) * 40, 110, 30,
                      s->window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), nullptr, nullptr);
    s->button = GetDlgItem(s->window, 100);
    SetForegroundWindow(s->window);
    SetActiveWindow(s->window);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!mrv::ui::WindowSystem::LiveWindowId(s->window) && std::chrono::steady_clock::now() < end) {
      MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, 0);
      Pump();
    }
    return s;
  }();
  return server;
}

void FullRepaint(HWND hwnd) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The floor: the 1000 x 700 pixels put into a window with bare PutImage requests through the connection, in
// strips of at most 256 kB (one big request of the whole frame took the server five times as long), then
// one round trip, as the present ends with one.
// Where the server offers shared memory, the same pixels are also put from a shared segment (filled once)
// with one ShmPutImage: the present goes that way too, so that put is then its floor.
class BarePut {
 public:
  static constexpr int kWidth = 1000, kHeight = 700, kLeft = 1200;
  static constexpr size_t kStripBytes = size_t(65535) * 4;
  explicit BarePut(xcb_connection_t* x) : x_(x), pixels_(size_t(kWidth) * kHeight) {
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
    window_ = xcb_generate_id(x_);
    const uint32_t values[] = {1};
    // Beside the presented window, not over it: covering it would let the server clip the present away.
    xcb_create_window(x_, XCB_COPY_FROM_PARENT, window_, screen_->root, kLeft, 0, kWidth, kHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(x_, window_);
    gc_ = xcb_generate_id(x_);
    xcb_create_gc(x_, gc_, window_, 0, nullptr);
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = uint32_t(i * 2654435761u) & 0xFFFFFFu;
    AttachShared();
  }
  ~BarePut() {
    if (shared_) {
      xcb_shm_detach(x_, segment_);
      Sync();
      shmdt(shared_);
    }
    xcb_free_gc(x_, gc_);
    xcb_destroy_window(x_, window_);
    xcb_flush(x_);
  }
  bool Shared() const { return shared_ != nullptr; }
  void Round(bool shared) {
    if (shared) {
      xcb_shm_put_image(x_, window_, gc_, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, screen_->root_depth,
                        XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
    } else {
      const size_t rowBytes = size_t(kWidth) * 4;
      const size_t limit = std::min<size_t>(size_t(xcb_get_maximum_request_length(x_)) * 4, kStripBytes) - 64;
      const int strip = int(std::max<size_t>(1, std::min<size_t>(kHeight, limit / rowBytes)));
      for (int top = 0; top < kHeight; top += strip) {
        const int rows = std::min(strip, kHeight - top);
        xcb_put_image(x_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, kWidth, uint16_t(rows), 0, int16_t(top), 0,
                      screen_->root_depth, uint32_t(rowBytes * size_t(rows)),
                      reinterpret_cast<const uint8_t*>(pixels_.data() + size_t(top) * kWidth));
      }
    }
    Sync();
  }

 private:
  void Sync() { std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr)); }
  void AttachShared() {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(x_, &xcb_shm_id);
    if (!ext || !ext->present) return;
    const size_t bytes = pixels_.size() * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return;
    void* at = shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return;
    }
    segment_ = xcb_generate_id(x_);
    xcb_void_cookie_t attached = xcb_shm_attach_checked(x_, segment_, uint32_t(id), 0);
    xcb_generic_error_t* error = xcb_request_check(x_, attached);
    shmctl(id, IPC_RMID, nullptr);  // goes once both sides have detached
    if (error) {
      std::free(error);
      shmdt(at);
      return;
    }
    shared_ = static_cast<uint32_t*>(at);
    std::copy(pixels_.begin(), pixels_.end(), shared_);
  }

  xcb_connection_t* x_;
  xcb_screen_t* screen_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  std::vector<uint32_t> pixels_;
  xcb_shm_seg_t segment_ = 0;
  uint32_t* shared_ = nullptr;
};

// The present and the bare put take turns, so both are timed under the same load of the shared machine.
void BM_LivePresentAfterFullRepaint(benchmark::State& state) {
  Server* s = Shared();
  if (!s || !s->window) {
    state.SkipWithError("Xvfb is not installed or did not start (scripts/setup installs it)");
    return;
  }
  BarePut bare(s->x);
  for (int i = 0; i < 5; ++i) {  // warms the server's paths
    bare.Round(false);
    if (bare.Shared()) bare.Round(true);
  }
  double presenting = 0, putting = 0, sharing = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FullRepaint(s->window);
    const auto putStart = std::chrono::steady_clock::now();
    bare.Round(false);
    const auto shareStart = std::chrono::steady_clock::now();
    putting += std::chrono::duration<double>(shareStart - putStart).count();
    if (bare.Shared()) {
      bare.Round(true);
      sharing += std::chrono::duration<double>(std::chrono::steady_clock::now() - shareStart).count();
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    mrv::ui::WindowSystem::PresentLiveDisplay();
    presenting += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // The limit is the bare put by the transport the present itself uses: the shared segment where the display
  // offers one (the present then goes through it too), else the strips through the socket.
  state.counters["ratio_to_bare_put"] = presenting / (bare.Shared() ? sharing : putting);
  state.counters["bare_put_us"] = putting / double(state.iterations()) * 1e6;
  if (bare.Shared()) state.counters["shared_put_us"] = sharing / double(state.iterations()) * 1e6;
}
BENCHMARK(BM_LivePresentAfterFullRepaint)->Unit(benchmark::kMicrosecond);

// A left click at (x, y) on the screen through XTEST, as a person's mouse gives it to the server.
void FakeClick(xcb_connection_t* x, int16_t atX, int16_t atY) {
  xcb_test_fake_input(x, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, XCB_NONE, atX, atY, 0);
  xcb_test_fake_input(x, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(x, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(x);
}

// Input latency: press and release through XTEST until the parent has the button's WM_COMMAND.
double XTestClickSeconds(Server& s, int rounds) {
  const POINT at = mrv::ui::TestInput::ScreenPoint(s.button);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    const int before = s.commands;
    FakeClick(s.x, int16_t(at.x), int16_t(at.y));
    while (s.commands == before) {
      MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, 0);
      Pump();
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// The display's own round trip for a click: a bare window on a connection of its own, beside the add-in's
// window, that the same XTEST press and release reach, until its release event has been read.
struct BareClickWindow {
  xcb_connection_t* x = nullptr;
  xcb_window_t window = 0;
  int16_t cx = 1300, cy = 150;

  bool Open(const std::string& display) {
    x = xcb_connect(display.c_str(), nullptr);
    if (!x || xcb_connection_has_error(x)) return false;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    window = xcb_generate_id(x);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                                        XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, 1200, 100, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(x, window);
    xcb_flush(x);
    return WaitFor(XCB_EXPOSE);
  }
  bool WaitFor(uint8_t type) {
    while (xcb_generic_event_t* event = xcb_wait_for_event(x)) {
      const uint8_t got = event->response_type & 0x7F;
      std::free(event);
      if (got == type) return true;
    }
    return false;
  }
  double ClickSeconds(Server& s, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
      FakeClick(s.x, cx, cy);
      if (!WaitFor(XCB_BUTTON_RELEASE)) return 0;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
  }
  ~BareClickWindow() {
    if (x) xcb_disconnect(x);
  }
};

// The floor is the display's round trip for the same click (ratio_to_bare_click): against the click through
// TestInput, which has no display, the line read 5-11x as the X server's own wake-ups on this machine came
// (the bare round trip alone 170-370 us unpinned); that ratio is printed beside it (times_test_input). With
// the program and its server on one core, where a wake-up costs nothing, the bare round trip is some 40 us
// and the click through the window 2.2x it: the reader thread's hand-over and the button's own paint. Both
// floors are taken in batches among the display's clicks, so that all meet the same machine: 200 TestInput
// clicks after the loop, some 5 ms, read 17 us in one run and 72 us in the next.
void BM_XTestClickToCommand(benchmark::State& state) {
  Server* s = Shared();
  if (!s || !s->button) {
    state.SkipWithError("Xvfb is not installed or did not start (scripts/setup installs it)");
    return;
  }
  BareClickWindow bare;
  if (!bare.Open(s->display)) {
    state.SkipWithError("the bare window did not show");
    return;
  }
  double xtest = 0, simulatedTotal = 0, bareTotal = 0;
  int64_t simulatedClicks = 0, bareClicks = 0;
  const auto floors = [&](int clicks) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < clicks; ++i) mrv::ui::TestInput::Click(s->button);
    simulatedTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulatedClicks += clicks;
    bareTotal += bare.ClickSeconds(*s, clicks) * clicks;
    bareClicks += clicks;
  };
  int64_t clicks = 0;
  for (auto _ : state) {
    xtest += XTestClickSeconds(*s, 1);
    if (++clicks % 100 == 0) {
      state.PauseTiming();
      floors(25);
      state.ResumeTiming();
    }
  }
  if (simulatedClicks == 0) floors(50);
  const double simulated = simulatedTotal / static_cast<double>(simulatedClicks);
  const double bareClick = bareTotal / static_cast<double>(bareClicks);
  const double ours = xtest / double(state.iterations());
  if (bareClick <= 0) state.SkipWithError("the bare window's click did not arrive");
  state.counters["ratio_to_bare_click"] = bareClick > 0 ? ours / bareClick : 0;
  state.counters["times_test_input"] = ours / simulated;
  state.counters["bare_click_us"] = bareClick * 1e6;
  state.counters["test_input_us"] = simulated * 1e6;
}
BENCHMARK(BM_XTestClickToCommand)->Unit(benchmark::kMicrosecond);

// A click through a nested modal loop: a dialog with no script waits for a person on the display; once it
// is on the screen (and the server done with drawing it) an XTEST press and release on its OK button, timed
// until DoModal has returned (the loop ended, the dialog hidden and gone, the owner enabled again). The floor:
// the same XTEST click on a bare button until its command arrives. Medians: a display round trip now and
// then waits for another client's drawing.
struct ModalClick {
  Server* server = nullptr;
  HWND dialog = nullptr;
  std::optional<std::chrono::steady_clock::time_point> clicked;
};
ModalClick g_modal;

void CALLBACK ClickOkWhenShown(HWND, UINT, UINT_PTR, DWORD) {
  HWND active = GetActiveWindow();
  if (g_modal.clicked || !active || active == g_modal.server->window || !mrv::ui::WindowSystem::LiveWindowId(active))
    return;
  HWND ok = GetDlgItem(active, IDOK);
  if (!ok) return;
  mrv::ui::WindowSystem::PresentLiveDisplay();
  usleep(20000);
  std::free(xcb_get_input_focus_reply(g_modal.server->x, xcb_get_input_focus(g_modal.server->x), nullptr));
  const POINT at = mrv::ui::TestInput::ScreenPoint(ok);
  g_modal.clicked = std::chrono::steady_clock::now();
  FakeClick(g_modal.server->x, int16_t(at.x), int16_t(at.y));
}

mrv::res::DialogLayout QuestionLayout() {
  mrv::res::DialogLayout layout;
  layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  layout.font.pointSize = 8;
  layout.font.face = u"MS Shell Dlg";
  layout.caption = u"Replace the template?";
  layout.cx = 220;
  layout.cy = 60;
  for (auto [id, text, x] : {std::tuple{IDOK, u"OK", short(100)}, std::tuple{IDCANCEL, u"Cancel", short(160)}}) {
    mrv::res::DialogItem item;
    item.className = u"Button";
    item.id = static_cast<DWORD>(id);
    item.title = text;
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == IDOK ? 1u : 0u);  // BS_DEFPUSHBUTTON
    item.x = x;
    item.y = 38;
    item.cx = 50;
    item.cy = 14;
    layout.items.push_back(item);
  }
  return layout;
}

void BM_ModalDialogClick(benchmark::State& state) {
  Server* s = Shared();
  if (!s || !s->button) {
    state.SkipWithError("Xvfb is not installed or did not start (scripts/setup installs it)");
    return;
  }
  g_modal.server = s;
  const mrv::res::DialogLayout layout = QuestionLayout();
  std::vector<double> modal, floor;
  for (auto _ : state) {
    g_modal.clicked.reset();
    const UINT_PTR timer = SetTimer(nullptr, 0, 5, &ClickOkWhenShown);
    CDialog dialog;
    dialog.InitModalIndirect(layout, CWnd::FromHandle(s->window));
    const INT_PTR result = dialog.DoModal();
    const auto returned = std::chrono::steady_clock::now();
    KillTimer(nullptr, timer);
    if (result != IDOK || !g_modal.clicked) {
      state.SkipWithError("the click on OK did not end the modal dialog");
      return;
    }
    modal.push_back(std::chrono::duration<double>(returned - *g_modal.clicked).count());
    state.PauseTiming();
    Pump();
    usleep(20000);
    std::free(xcb_get_input_focus_reply(s->x, xcb_get_input_focus(s->x), nullptr));
    Pump();
    floor.push_back(XTestClickSeconds(*s, 1));
    state.ResumeTiming();
  }
  state.counters["modal_click_us"] = mrvbench::Median(modal) * 1e6;
  state.counters["bare_click_us"] = mrvbench::Median(floor) * 1e6;
  state.counters["ratio_to_bare_click"] = mrvbench::Median(modal) / mrvbench::Median(floor);
}
BENCHMARK(BM_ModalDialogClick)->Unit(benchmark::kMicrosecond)->Iterations(mrvbench::Rounds(40));

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete g_server;  // stops the display and the Xvfb
  return 0;
}
