// An Xvfb of the benchmark's own, the window system live on it, and an XCB connection to it (for XTEST and
// bare puts); the server goes with the object.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <string>
#include <vector>

#include "ui/WindowSystem.h"

namespace benchx {

struct LiveXvfb {
  pid_t pid = 0;
  std::string display;
  xcb_connection_t* x = nullptr;

  // `screen` as Xvfb takes it ("1280x1024x24"); false when the server or the connection did not come up.
  bool Start(const char* screen) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"};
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

  ~LiveXvfb() {
    mrv::ui::WindowSystem::StopLiveDisplay();
    if (x) xcb_disconnect(x);
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

}  // namespace benchx
