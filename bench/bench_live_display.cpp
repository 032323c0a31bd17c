// The live display under an Xvfb started here (skipped without Xvfb): presenting a 1000 x 700 window after
// a full repaint, next to a bare XCB put of the same 1000 x 700 pixels with the same closing round trip (the
// floor of getting a frame to the server: no surface read, no Cairo); and the latency from an XTEST click to
// the button's WM_COMMAND, next to the same click through TestInput.
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Paint.h"

#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Server {
  pid_t pid = 0;
  std::string display;
  xcb_connection_t* x = nullptr;
  HWND window = nullptr, button = nullptr;
  int commands = 0;

  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 01, 0);
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char buf[16];
    while (spawned == 0 && number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, size_t(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return false;
    display = ":" + number.substr(0, number.find('\n'));
    x = xcb_connect(display.c_str(), nullptr);
    return !xcb_connection_has_error(x) && mrv::ui::WindowSystem::UseLiveDisplay(display.c_str());
  }

  ~Server() {
    mrv::ui::WindowSystem::StopLiveDisplay();
    if (x) xcb_disconnect(x);
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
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

// The floor: the 1000 x 700 pixels put into a window with bare PutImage requests (in strips when the
// server's request limit asks for it), then one round trip, as the present ends with one.
double BarePutSeconds(Server& s, int rounds) {
  constexpr int kWidth = 1000, kHeight = 700;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(s.x)).data;
  const xcb_window_t w = xcb_generate_id(s.x);
  const uint32_t values[] = {1};
  xcb_create_window(s.x, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, kWidth, kHeight, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(s.x, w);
  const xcb_gcontext_t gc = xcb_generate_id(s.x);
  xcb_create_gc(s.x, gc, w, 0, nullptr);
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 2654435761u) & 0xFFFFFFu;
  const size_t rowBytes = size_t(kWidth) * 4;
  const size_t limit = size_t(xcb_get_maximum_request_length(s.x)) * 4 - 64;
  const int strip = int(std::max<size_t>(1, std::min<size_t>(kHeight, limit / rowBytes)));
  auto start = std::chrono::steady_clock::now();
  for (int i = -5; i < rounds; ++i) {  // five rounds to warm up first
    if (i == 0) start = std::chrono::steady_clock::now();
    for (int top = 0; top < kHeight; top += strip) {
      const int rows = std::min(strip, kHeight - top);
      xcb_put_image(s.x, XCB_IMAGE_FORMAT_Z_PIXMAP, w, gc, kWidth, uint16_t(rows), 0, int16_t(top), 0,
                    screen->root_depth, uint32_t(rowBytes * size_t(rows)),
                    reinterpret_cast<const uint8_t*>(pixels.data() + size_t(top) * kWidth));
    }
    std::free(xcb_get_input_focus_reply(s.x, xcb_get_input_focus(s.x), nullptr));
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  xcb_free_gc(s.x, gc);
  xcb_destroy_window(s.x, w);
  xcb_flush(s.x);
  return spent.count() / rounds;
}

void BM_LivePresentAfterFullRepaint(benchmark::State& state) {
  Server* s = Shared();
  if (!s || !s->window) {
    state.SkipWithError("Xvfb is not installed or did not start (scripts/setup installs it)");
    return;
  }
  double presenting = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FullRepaint(s->window);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    mrv::ui::WindowSystem::PresentLiveDisplay();
    presenting += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double bare = BarePutSeconds(*s, 50);
  state.counters["ratio_to_bare_put"] = presenting / double(state.iterations()) / bare;
  state.counters["bare_put_us"] = bare * 1e6;
}
BENCHMARK(BM_LivePresentAfterFullRepaint)->Unit(benchmark::kMicrosecond);

// Input latency: press and release through XTEST until the parent has the button's WM_COMMAND.
double XTestClickSeconds(Server& s, int rounds) {
  const POINT at = mrv::ui::TestInput::ScreenPoint(s.button);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    const int before = s.commands;
    xcb_test_fake_input(s.x, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, XCB_NONE, int16_t(at.x), int16_t(at.y), 0);
    xcb_test_fake_input(s.x, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(s.x, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(s.x);
    while (s.commands == before) {
      MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, 0);
      Pump();
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_XTestClickToCommand(benchmark::State& state) {
  Server* s = Shared();
  if (!s || !s->button) {
    state.SkipWithError("Xvfb is not installed or did not start (scripts/setup installs it)");
    return;
  }
  double xtest = 0;
  for (auto _ : state) xtest += XTestClickSeconds(*s, 1);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 200; ++i) mrv::ui::TestInput::Click(s->button);
  const double simulated = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 200;
  state.counters["ratio_to_test_input"] = xtest / double(state.iterations()) / simulated;
  state.counters["test_input_us"] = simulated * 1e6;
}
BENCHMARK(BM_XTestClickToCommand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete g_server;  // stops the display and the Xvfb
  return 0;
}
