// `morvane run` on a live X display, under an Xvfb server the test starts itself (skipped with a message
// when Xvfb is not installed): the main window is listed on the display, shows the pixels of its headless
// picture, runs until it is closed, and takes a script's clicks on a menu item, a tab and a face.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <cairo.h>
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

// Starts a program with `display` as DISPLAY ("" for none), its output to `out` when given.
pid_t Spawn(const std::vector<std::string>& args, const std::string& display, const std::string& out = {}, int closeFd = -1) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) environment.push_back(*e);
  if (!display.empty()) environment.push_back("DISPLAY=" + display);
  std::vector<char*> argv, envp;
  std::vector<std::string> a = args;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : environment) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
  if (!out.empty()) posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, out.empty() ? "/dev/null" : (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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

// The exit code once the program ends within `seconds` (-1 otherwise, and it is stopped).
int WaitFor(pid_t pid, int seconds) {
  int status = 0;
  for (int i = 0; i < seconds * 20; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Stop(pid);
  return -1;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Sample() {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  return std::string(source ? source : MRV_SOURCE_ROOT) + "/resources/samples/machined-block.mrvprt";
}

class Morvane : public ::testing::Test {
 protected:
  static inline pid_t server = 0;
  static inline std::string display, skipReason;
  static inline xcb_connection_t* x = nullptr;

  static void SetUpTestSuite() {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) {
      skipReason = "Xvfb is not installed (scripts/setup installs it): live display tests skipped";
      return;
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    server = Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-dpi", "96", "-nolisten",
                    "tcp"},
                   "", {}, fds[0]);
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
    folder = (std::filesystem::temp_directory_path() / ("morvane-display-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    if (!folder.empty() && !HasFailure()) std::filesystem::remove_all(folder);
  }

  struct Shown {
    xcb_window_t id = 0;
    int width = 0, height = 0;
  };
  // The largest viewable top-level window on the display, as `xwininfo -root -tree` lists them.
  static Shown LargestShownWindow() {
    Shown largest;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    if (!tree) return largest;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
      xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr);
      if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE && g->width * g->height > largest.width * largest.height)
        largest = {children[i], g->width, g->height};
      free(a);
      free(g);
    }
    free(tree);
    return largest;
  }
  static std::vector<uint32_t> ScreenPixels(const Shown& w) {
    std::vector<uint32_t> pixels;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, w.id, 0, 0, uint16_t(w.width), uint16_t(w.height), ~0u), nullptr);
    if (!image) return pixels;
    const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
    if (size_t(xcb_get_image_data_length(image)) >= size_t(w.width) * w.height * 4) pixels.assign(data, data + size_t(w.width) * w.height);
    free(image);
    for (uint32_t& p : pixels) p &= 0xFFFFFFu;
    return pixels;
  }
  // The share of the screen's pixels that differ (more than 24 a channel) from the picture at the best
  // placement of the window's client area inside it (the picture holds the frame the display leaves out).
  static double Mismatch(const std::vector<uint32_t>& screen, const Shown& w, const std::string& picture) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(picture.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS || screen.empty()) {
      cairo_surface_destroy(png);
      return 1;
    }
    const int pw = cairo_image_surface_get_width(png), ph = cairo_image_surface_get_height(png);
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    double best = 1;
    for (int dy = 0; dy + w.height <= ph && dy <= 60; ++dy)
      for (int dx = 0; dx + w.width <= pw && dx <= 12; ++dx) {
        size_t off = 0;
        for (int y = 0; y < w.height; y += 2)
          for (int px = 0; px < w.width; px += 2) {
            const uint32_t a = reinterpret_cast<const uint32_t*>(data + size_t(y + dy) * stride)[px + dx];
            const uint32_t b = screen[size_t(y) * w.width + px];
            for (int shift : {0, 8, 16})
              if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) {
                ++off;
                break;
              }
          }
        best = std::min(best, double(off) / (double(w.width / 2) * (w.height / 2)));
      }
    cairo_surface_destroy(png);
    return best;
  }

  std::string folder;
};

}  // namespace

// Without a script the window is on the display, listed among the root's windows, showing the headless
// picture's pixels, until it is closed; -headless puts nothing on the display.
TEST_F(Morvane, RunShowsTheMainWindowUntilItIsClosed) {
  const std::string picture = folder + "/headless.png";
  const pid_t headless = Spawn({MRV_MORVANE_PROGRAM, "-headless", "run", Sample(), "--window", picture}, display, folder + "/headless.txt");
  ASSERT_EQ(WaitFor(headless, 30), 0);
  EXPECT_EQ(LargestShownWindow().width, 0);

  const pid_t live = Spawn({MRV_MORVANE_PROGRAM, "run", Sample()}, display, folder + "/live.txt");
  ASSERT_GT(live, 0);
  Shown shown;
  for (int i = 0; i < 600 && shown.width < 1000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shown = LargestShownWindow();
  }
  ASSERT_GE(shown.width, 1000) << ReadFile(folder + "/live.txt.err");
  std::vector<uint32_t> pixels;
  double mismatch = 1;
  for (int i = 0; i < 40 && mismatch > 0.01; ++i) {  // until painted (an instrumented build paints slowly)
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    mismatch = Mismatch(ScreenPixels(shown), shown, picture);
  }
  EXPECT_LE(mismatch, 0.01);
  int status = 0;
  EXPECT_EQ(waitpid(live, &status, WNOHANG), 0) << "the program ended with its window open";

  // The close button: the window manager's delete message ends the program.
  auto atom = [](const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    free(r);
    return a;
  };
  xcb_client_message_event_t close{};
  close.response_type = XCB_CLIENT_MESSAGE;
  close.format = 32;
  close.window = shown.id;
  close.type = atom("WM_PROTOCOLS");
  close.data.data32[0] = atom("WM_DELETE_WINDOW");
  xcb_send_event(x, 0, shown.id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
  xcb_flush(x);
  EXPECT_EQ(WaitFor(live, 30), 0);
}

// A script on the display clicks a menu item, a tab and a face and prints what was selected; a name the
// window does not have ends the run with 3, naming it.
TEST_F(Morvane, ScriptClicksTheLiveWindow) {
  const std::string script = folder + "/script.txt";
  std::ofstream(script) << "click menu View/Isometric\nclick tab Feature tree\nclick tree LPattern1\nselected\n"
                           "click model face:Block#6\nselected\n";
  const pid_t run = Spawn({MRV_MORVANE_PROGRAM, "run", Sample(), "--script", script}, display, folder + "/out.txt");
  ASSERT_EQ(WaitFor(run, 60), 0) << ReadFile(folder + "/out.txt.err");
  const std::string out = ReadFile(folder + "/out.txt");
  EXPECT_NE(out.find("part event 5\npart event 70\nselected: feature:4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("part event 5\npart event 70\nselected: face:Block#6\n"), std::string::npos) << out;

  for (const auto& [line, message] : std::vector<std::pair<std::string, std::string>>{
           {"click menu View/Upside down", "no menu item \"View/Upside down\""},
           {"click tab Costs", "no tab \"Costs\""},
           {"click tree Fillet9", "no tree item \"Fillet9\""}}) {
    std::ofstream(script) << line << "\n";
    const pid_t bad = Spawn({MRV_MORVANE_PROGRAM, "run", Sample(), "--script", script}, display, folder + "/bad.txt");
    EXPECT_EQ(WaitFor(bad, 60), 3) << line;
    EXPECT_NE(ReadFile(folder + "/bad.txt.err").find(script + ":1: " + message), std::string::npos)
        << ReadFile(folder + "/bad.txt.err");
  }
}
