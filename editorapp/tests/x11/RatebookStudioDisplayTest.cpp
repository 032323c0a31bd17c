// The program on a live X display, under an Xvfb server the test starts itself (skipped with a message
// when Xvfb is not installed): without -headless its main window appears on the display; with -headless
// nothing does, and the window still runs.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

extern char** environ;

namespace {

std::string FindXvfb() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment, int closeFd = -1) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("MRV_REGISTRY_DIR=", 0) != 0) environment.push_back(entry);
  }
  environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
  std::vector<char*> argv, envp;
  std::vector<std::string> a = args;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : environment) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(50000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
}

class CRatebookStudioOnDisplay : public ::testing::Test {
 protected:
  static inline pid_t server = 0;
  static inline std::string display;
  static inline std::string skipReason;
  static inline xcb_connection_t* x = nullptr;

  static void SetUpTestSuite() {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) {
      skipReason = "Xvfb is not installed (scripts/setup installs it): live display tests skipped";
      return;
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    server = Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                   {}, fds[0]);
    close(fds[1]);
    ASSERT_GT(server, 0);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char buf[16];
    while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, size_t(n));
    }
    close(fds[0]);
    ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not report its display within 10 s";
    display = ":" + number.substr(0, number.find('\n'));
    x = xcb_connect(display.c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x));
  }

  static void TearDownTestSuite() {
    if (x) xcb_disconnect(x);
    Stop(server);
  }

  void SetUp() override {
    if (!skipReason.empty()) GTEST_SKIP() << skipReason;
    registry = (std::filesystem::temp_directory_path() / ("studio-display-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(registry);
  }
  void TearDown() override {
    if (!registry.empty()) std::filesystem::remove_all(registry);
  }

  // The largest viewable top-level window on the display (0 x 0 when none).
  static std::pair<int, int> LargestShownWindow() {
    std::pair<int, int> largest{0, 0};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    if (!tree) return largest;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
      xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr);
      if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
          geometry->width * geometry->height > largest.first * largest.second)
        largest = {geometry->width, geometry->height};
      free(attributes);
      free(geometry);
    }
    free(tree);
    return largest;
  }

  pid_t StartStudio(bool headless) {
    const char* source = std::getenv("MRV_SOURCE_DIR");
    const std::string sample =
        std::string(source ? source : MRV_STUDIO_SOURCE_DIR) + "/resources/samples/templates/bracket.mrvcts";
    std::vector<std::string> args = {MRV_STUDIO_PROGRAM};
    if (headless) args.push_back("-headless");
    args.push_back(sample);
    return Spawn(args, {"DISPLAY=" + display, "MRV_REGISTRY_DIR=" + registry});
  }

  std::string registry;
};

TEST_F(CRatebookStudioOnDisplay, MainWindowShowsOnTheDisplayUnlessHeadless) {
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "-headless" : "live");
    const pid_t studio = StartStudio(headless);
    ASSERT_GT(studio, 0);
    std::pair<int, int> shown{0, 0};
    bool running = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(headless ? 2 : 15);
    while (std::chrono::steady_clock::now() < end) {
      shown = LargestShownWindow();
      int status = 0;
      if (waitpid(studio, &status, WNOHANG) == studio) {
        running = false;
        break;
      }
      if (!headless && shown.first >= 1024) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (headless) {
      EXPECT_EQ(shown, (std::pair<int, int>{0, 0}));
      EXPECT_TRUE(running);  // the window runs, off the screen
    } else {
      EXPECT_GE(shown.first, 1024);  // the main window, no smaller than its minimum
      EXPECT_GE(shown.second, 728);
    }
    if (running) Stop(studio);
  }
}

}  // namespace
