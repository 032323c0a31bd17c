// `morvane run` on a live X display, under an Xvfb server the test starts itself (skipped with a message
// when Xvfb is not installed): the main window is listed on the display, shows the pixels of its headless
// picture, runs until it is closed, and takes a script's clicks on a menu item, a tab and a face; and a
// person's session driven only through the display (XTest clicks and keys, no script) costs a part with
// the costing add-in.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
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
#include <xcb/xtest.h>

#include "XvfbServer.h"

extern char** environ;

namespace {

using xvfbtest::Stop;

// Starts a program with `display` as DISPLAY ("" for none), its output to `out` when given.
// `extra` holds "NAME=value" settings added to the environment.
pid_t Spawn(const std::vector<std::string>& args, const std::string& display, const std::string& out = {}, int closeFd = -1,
            const std::vector<std::string>& extra = {}) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) environment.push_back(*e);
  if (!display.empty()) environment.push_back("DISPLAY=" + display);
  environment.insert(environment.end(), extra.begin(), extra.end());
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

struct RECT_ {
  int left, top, right, bottom;
  bool Empty() const { return right <= left || bottom <= top; }
};

class Morvane : public ::testing::Test {
 protected:
  static inline pid_t server = 0;
  static inline std::string display, skipReason;
  static inline xcb_connection_t* x = nullptr;

  static void SetUpTestSuite() {
    const std::string xvfb = xvfbtest::FindXvfb();
    if (xvfb.empty()) {
      skipReason = "Xvfb is not installed (scripts/setup installs it): live display tests skipped";
      return;
    }
    display = xvfbtest::StartXvfb(xvfb, "1280x1024x24", server);
    ASSERT_GT(server, 0);
    ASSERT_FALSE(display.empty()) << "Xvfb did not report its display within 10 s";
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

  // ---- a person at the display: XTest input and what the screen shows ----

  static std::vector<Shown> ShownWindows() {
    std::vector<Shown> shown;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    if (!tree) return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
      xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr);
      if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE) shown.push_back({children[i], g->width, g->height});
      free(a);
      free(g);
    }
    free(tree);
    return shown;
  }
  // A window's top-left corner on the screen.
  static std::pair<int, int> Origin(xcb_window_t w) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, w, root, 0, 0), nullptr);
    const std::pair<int, int> at = r ? std::pair<int, int>{r->dst_x, r->dst_y} : std::pair<int, int>{0, 0};
    free(r);
    return at;
  }
  static void Fake(uint8_t type, uint8_t detail, int rootX = 0, int rootY = 0) {
    xcb_test_fake_input(x, type, detail, XCB_CURRENT_TIME, XCB_NONE, int16_t(rootX), int16_t(rootY), 0);
    xcb_flush(x);
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));  // the server has it
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  // A click of the left button at a point of a window (its own coordinates).
  static void Click(const Shown& w, int px, int py, uint8_t button = 1) {
    const auto [ox, oy] = Origin(w.id);
    Fake(XCB_MOTION_NOTIFY, 0, ox + px, oy + py);
    Fake(XCB_BUTTON_PRESS, button);
    Fake(XCB_BUTTON_RELEASE, button);
  }
  static xcb_keycode_t KeycodeOf(xcb_keysym_t sym) {
    const xcb_setup_t* setup = xcb_get_setup(x);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* r = xcb_get_keyboard_mapping_reply(x, xcb_get_keyboard_mapping(x, setup->min_keycode, uint8_t(count)), nullptr);
    xcb_keycode_t found = 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
    for (int k = 0; k < count && !found; ++k)
      if (syms[k * r->keysyms_per_keycode] == sym) found = xcb_keycode_t(setup->min_keycode + k);
    free(r);
    return found;
  }
  // A key (by its unshifted keysym), with Control held when asked.
  static void Key(xcb_keysym_t sym, bool control = false) {
    const xcb_keycode_t key = KeycodeOf(sym), ctrl = KeycodeOf(0xffe3);
    if (control) Fake(XCB_KEY_PRESS, ctrl);
    Fake(XCB_KEY_PRESS, key);
    Fake(XCB_KEY_RELEASE, key);
    if (control) Fake(XCB_KEY_RELEASE, ctrl);
  }
  static bool Await(const std::function<bool()>& done, int seconds) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds); std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(100)))
      if (done()) return true;
    return done();
  }
  static uint32_t At(const std::vector<uint32_t>& pixels, const Shown& w, int px, int py) {
    return pixels[size_t(py) * size_t(w.width) + size_t(px)];
  }
  static bool Dark(uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 384; }
  // The menu bar's titles as a person sees them: runs of columns with text, apart by more than a letter's
  // gap; each title's middle.
  static std::vector<int> MenuTitles(const std::vector<uint32_t>& pixels, const Shown& w) {
    std::vector<int> middles;
    int start = -1, last = -100;
    for (int px = 0; px < std::min(w.width, 500); ++px) {
      bool text = false;
      for (int py = 3; py < 17 && !text; ++py) text = Dark(At(pixels, w, px, py));
      if (!text) continue;
      if (px - last > 6) {
        if (start >= 0) middles.push_back((start + last) / 2);
        start = px;
      }
      last = px;
    }
    if (start >= 0) middles.push_back((start + last) / 2);
    return middles;
  }
  // The box of the pixels of one colour in the window's columns from `left`; empty when there are none.
  static RECT_ ColourBox(const std::vector<uint32_t>& pixels, const Shown& w, uint32_t colour, int left) {
    RECT_ box{w.width, w.height, -1, -1};
    for (int py = 0; py < w.height; ++py)
      for (int px = left; px < w.width; ++px)
        if (At(pixels, w, px, py) == colour) {
          box.left = std::min(box.left, px);
          box.top = std::min(box.top, py);
          box.right = std::max(box.right, px + 1);
          box.bottom = std::max(box.bottom, py + 1);
        }
    return box;
  }

  // The best placement of the screen's client area inside a picture that holds the frame as well.
  static std::pair<int, int> Placement(const std::vector<uint32_t>& screen, const Shown& w, cairo_surface_t* png) {
    const int pw = cairo_image_surface_get_width(png), ph = cairo_image_surface_get_height(png);
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    std::pair<int, int> best{0, 0};
    long fewest = -1;
    for (int dy = 0; dy + w.height <= ph && dy <= 60; ++dy)
      for (int dx = 0; dx + w.width <= pw && dx <= 12; ++dx) {
        long off = 0;
        for (int py = 0; py < w.height; py += 4)
          for (int px = 0; px < w.width; px += 4)
            off += (reinterpret_cast<const uint32_t*>(data + size_t(py + dy) * stride)[px + dx] & 0xFFFFFFu) != At(screen, w, px, py);
        if (fewest < 0 || off < fewest) {
          fewest = off;
          best = {dx, dy};
        }
      }
    return best;
  }
  // The pixels of the window's columns from `left` that differ (more than 24 a channel) from the picture.
  static long Differing(const std::vector<uint32_t>& screen, const Shown& w, const std::string& picture, int left) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(picture.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS || screen.empty()) {
      cairo_surface_destroy(png);
      return -1;
    }
    const auto [dx, dy] = Placement(screen, w, png);
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    long off = 0;
    for (int py = 0; py < w.height; ++py)
      for (int px = left; px < w.width; ++px) {
        const uint32_t a = reinterpret_cast<const uint32_t*>(data + size_t(py + dy) * stride)[px + dx];
        const uint32_t b = At(screen, w, px, py);
        for (int shift : {0, 8, 16})
          if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) {
            ++off;
            break;
          }
      }
    cairo_surface_destroy(png);
    return off;
  }

  // A private user of the costing add-in: its registry store with the add-in and its pane control
  // registered, and the samples' templates in the machine's data folder, where a user without a template
  // folder of their own finds them.
  std::vector<std::string> CostingUser() {
    const std::string bin = std::filesystem::path(MRV_MORVANE_PROGRAM).parent_path().string();
    for (const char* sub : {"registry", "runtime", "common"}) std::filesystem::create_directories(folder + "/" + sub);
    std::filesystem::permissions(folder + "/runtime", std::filesystem::perms::owner_all);
    const std::vector<std::string> environment{"MRV_REGISTRY_DIR=" + folder + "/registry", "XDG_RUNTIME_DIR=" + folder + "/runtime",
                                               "MRV_COMMON_APPDATA=" + folder + "/common"};
    const std::string templates = folder + "/common/Morvane/MORVANE 2018/lang/english/Costing templates";
    std::filesystem::create_directories(templates);
    const pid_t registering = Spawn({bin + "/mrvregsvr", bin + "/libPaneControl.so", bin + "/libEstimatorPlugin.so"}, "",
                                    folder + "/setup.txt", -1, environment);
    EXPECT_EQ(WaitFor(registering, 60), 0) << ReadFile(folder + "/setup.txt") << ReadFile(folder + "/setup.txt.err");
    const pid_t writing = Spawn({bin + "/cost_samples", "--templates", templates}, "", folder + "/templates.txt", -1, environment);
    EXPECT_EQ(WaitFor(writing, 120), 0) << ReadFile(folder + "/templates.txt.err");
    return environment;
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

// A person costs the machined block with nothing but the mouse and the keys: "Run mrvCosting" from the
// add-in's menu, "Cost now" in the pane the engine filled once the host went idle. The pane then shows
// what a scripted session of the same steps shows (9.13 USD a part); saved with Ctrl+S and opened again,
// the engine reads the same figure. The pane's close button is undone by the command.
TEST_F(Morvane, APersonCostsAPartThroughTheDisplay) {
  const std::vector<std::string> environment = CostingUser();
  ASSERT_FALSE(HasFailure());
  const std::string document = folder + "/machined-block.mrvprt", reference = folder + "/reference.mrvprt";
  std::filesystem::copy_file(Sample(), document);
  std::filesystem::copy_file(Sample(), reference);
  // What the screen's pane should show, from a script of the same steps.
  std::ofstream(folder + "/reference.script") << "menu &Run mrvCosting\nidle\nclick panetab Costing\nidle\n"
                                                 "pane \"Cost now\" click\nidle\nwait 5\npane 3014 expect 9.13\n"
                                                 "window " << folder << "/costed.png\n";
  const pid_t scripted = Spawn({MRV_MORVANE_PROGRAM, "-headless", "run", reference, "--script", folder + "/reference.script"},
                               "", folder + "/reference.txt", -1, environment);
  ASSERT_EQ(WaitFor(scripted, 120), 0) << ReadFile(folder + "/reference.txt") << ReadFile(folder + "/reference.txt.err");

  const pid_t live = Spawn({MRV_MORVANE_PROGRAM, "run", document}, display, folder + "/live.txt", -1, environment);
  ASSERT_GT(live, 0);
  Shown window;
  ASSERT_TRUE(Await([&] { return (window = LargestShownWindow()).width >= 1000; }, 60)) << ReadFile(folder + "/live.txt.err");
  std::vector<int> titles;
  ASSERT_TRUE(Await([&] { return (titles = MenuTitles(ScreenPixels(window), window)).size() == 4; }, 30))
      << titles.size() << " menu titles on the screen";  // File, View, Tools, mrvCosting

  // The add-in's menu drops down; its item is picked.
  const size_t before = ShownWindows().size();
  Click(window, titles[3], 10);
  Shown drop;
  ASSERT_TRUE(Await([&] {
    for (const Shown& w : ShownWindows())
      if (w.id != window.id && w.height < 100) drop = w;
    return drop.id != 0 && ShownWindows().size() > before;
  }, 30));
  Click(drop, 30, 10);
  // The pane comes up; the engine fills it when the host goes idle: its notice asks to cost the part.
  const int paneLeft = window.width - 280;
  RECT_ notice{};
  ASSERT_TRUE(Await([&] { return !(notice = ColourBox(ScreenPixels(window), window, 0x00FF00, paneLeft)).Empty(); }, 60))
      << "the pane shows no \"not calculated\" notice";
  // "Cost now", the grey button on the green notice.
  const std::vector<uint32_t> filled = ScreenPixels(window);
  long sumX = 0, sumY = 0, count = 0;
  for (int py = notice.top; py < notice.bottom; ++py)
    for (int px = notice.left; px < notice.right; ++px)
      if (At(filled, window, px, py) == 0xE1E1E1) {
        sumX += px;
        sumY += py;
        ++count;
      }
  ASSERT_GT(count, 100) << "no button on the notice";
  Click(window, int(sumX / count), int(sumY / count));
  long differing = -1;
  EXPECT_TRUE(Await([&] { return (differing = Differing(ScreenPixels(window), window, folder + "/costed.png", paneLeft)) == 0; }, 60))
      << differing << " pixels of the pane differ from the scripted session's";

  const auto unsaved = std::filesystem::last_write_time(document);
  Key('s', true);  // File/Save by its key
  EXPECT_TRUE(Await([&] { return std::filesystem::last_write_time(document) != unsaved; }, 30)) << "Ctrl+S saved nothing";
  // The pane's close button, then the add-in's command again: the pane is back, its dashboard filled.
  constexpr uint32_t kDashboardBand = 0x2E4A6B;
  Click(window, window.width - 15, 54);
  EXPECT_TRUE(Await([&] { return ColourBox(ScreenPixels(window), window, kDashboardBand, paneLeft).Empty(); }, 30))
      << "the pane's close button left the pane";
  Click(window, titles[3], 10);
  EXPECT_TRUE(Await([&] {
    for (const Shown& w : ShownWindows())
      if (w.id != window.id && w.height < 100) drop = w;
    return ShownWindows().size() > before;
  }, 30));
  Click(drop, 30, 10);
  EXPECT_TRUE(Await([&] { return !ColourBox(ScreenPixels(window), window, kDashboardBand, paneLeft).Empty(); }, 60))
      << "\"Run mrvCosting\" did not bring the pane back with its dashboard";

  // The dashboard's report button (the page icon at its bottom right, where the scripted session's picture
  // has it): the Report Options dialog comes up on the display; Enter takes its OK and the report is written.
  cairo_surface_t* costed = cairo_image_surface_create_from_png((folder + "/costed.png").c_str());
  const auto [dx, dy] = Placement(ScreenPixels(window), window, costed);
  cairo_surface_destroy(costed);
  // The host keeps writing its registry and runtime files beside the documents (each through a temporary file
  // it renames): those come and go while the folder is walked, and are no report.
  const auto filesNow = [&] {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (auto e = std::filesystem::recursive_directory_iterator(folder, error);
         !error && e != std::filesystem::recursive_directory_iterator(); e.increment(error)) {
      const std::string name = e->path().filename().string();
      if (e->is_directory(error) && (name == "registry" || name == "runtime")) {
        e.disable_recursion_pending();
        continue;
      }
      if (e->is_regular_file(error)) files.push_back(e->path());
    }
    return files;
  };
  const std::vector<std::filesystem::path> filesBefore = filesNow();
  const size_t shownBefore = ShownWindows().size();
  Click(window, 994 - dx, 676 - dy);
  Shown options;
  ASSERT_TRUE(Await([&] {
    for (const Shown& w : ShownWindows())
      if (w.id != window.id && w.height >= 100) options = w;
    return options.id != 0 && ShownWindows().size() > shownBefore;
  }, 30)) << "no Report Options dialog on the display";
  // Painted: a dialog's face is mostly its light background with dark text on it, never one flat colour.
  EXPECT_TRUE(Await([&] {
    const std::vector<uint32_t> px = ScreenPixels(options);
    const auto light = std::count_if(px.begin(), px.end(), [](uint32_t p) { return (p & 0xFF) > 0xC0; });
    const auto dark = std::count_if(px.begin(), px.end(), [](uint32_t p) { return (p & 0xFF) < 0x40; });
    return !px.empty() && light > long(px.size()) / 2 && dark > 100;
  }, 30)) << "the Report Options dialog is not painted";
  Key(0xff0d);  // Enter: the dialog's default button, OK
  std::vector<std::filesystem::path> written;
  std::error_code error;
  EXPECT_TRUE(Await([&] {
    written.clear();
    for (const auto& f : filesNow())
      if (std::find(filesBefore.begin(), filesBefore.end(), f) == filesBefore.end() && f.extension() != ".txt" &&
          f.extension() != ".err" && std::filesystem::file_size(f, error) > 0 && !error)
        written.push_back(f);
    return !written.empty();
  }, 60)) << "no report written; " << ReadFile(folder + "/live.txt.err");
  EXPECT_TRUE(Await([&] { return ShownWindows().size() <= shownBefore; }, 30)) << "the dialog stayed on the display";

  // The costing tree's "Setup Costs (2)" row, right-clicked: its popup menu comes up on the display and its
  // one entry, "Expand All", taken by the mouse opens the folder, so the panel shows more rows of text.
  const auto textLines = [&, dx = dx, dy = dy] {
    const std::vector<uint32_t> px = ScreenPixels(window);
    int lines = 0;
    for (int py = 125 - dy; py < 400 - dy; ++py)
      for (int px2 = 25 - dx; px2 < 240 - dx; ++px2)
        if (Dark(At(px, window, px2, py))) {
          ++lines;
          break;
        }
    return lines;
  };
  const int linesBefore = textLines();
  Click(window, 78 - dx, 139 - dy, 3);
  Shown popup;
  ASSERT_TRUE(Await([&] {
    for (const Shown& w : ShownWindows())
      if (w.id != window.id) popup = w;
    return popup.id != 0;
  }, 30)) << "no popup menu on the display";
  Click(popup, popup.width / 2, popup.height / 2);
  EXPECT_TRUE(Await([&] { return ShownWindows().size() <= shownBefore; }, 30)) << "the popup stayed on the display";
  int linesAfter = 0;
  EXPECT_TRUE(Await([&] { return (linesAfter = textLines()) > linesBefore; }, 30))
      << linesBefore << " lines of text in the costing tree before, " << linesAfter << " after";

  xcb_client_message_event_t close{};
  close.response_type = XCB_CLIENT_MESSAGE;
  close.format = 32;
  close.window = window.id;
  auto atom = [](const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    free(r);
    return a;
  };
  close.type = atom("WM_PROTOCOLS");
  close.data.data32[0] = atom("WM_DELETE_WINDOW");
  xcb_send_event(x, 0, window.id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
  xcb_flush(x);
  ASSERT_EQ(WaitFor(live, 60), 0) << ReadFile(folder + "/live.txt.err");
  // The host went idle after the user's pick, as the window system does: nothing else filled the pane.
  const std::string log = ReadFile(folder + "/live.txt");
  EXPECT_NE(log.find("add-in call: ShowTaskpane called\napplication event 20\n"), std::string::npos) << log;

  std::ofstream(folder + "/check.script") << "menu &Run mrvCosting\nidle\nclick panetab Costing\nidle\npane 3014 expect 9.13\n"
                                             "eval addin zorAzedizaDuvoz.MvcAddin GetCostManager.CostingModel?.GetCostAnalysis."
                                             "GetTotalCostToCharge\n";
  const pid_t check = Spawn({MRV_MORVANE_PROGRAM, "-headless", "run", document, "--script", folder + "/check.script"}, "",
                            folder + "/check.txt", -1, environment);
  ASSERT_EQ(WaitFor(check, 120), 0) << ReadFile(folder + "/check.txt") << ReadFile(folder + "/check.txt.err");
  const std::string checked = ReadFile(folder + "/check.txt");
  const size_t figure = checked.find("GetTotalCostToCharge = ");
  ASSERT_NE(figure, std::string::npos) << checked;
  EXPECT_NEAR(std::stod(checked.substr(figure + 23)), 9.13, 0.005) << checked;
}

// The host's feature tree, clicked on the display: a clicked feature is highlighted, and its "+" opens it
// (the rows below it on the screen).
TEST_F(Morvane, TheFeatureTreeShowsItsSelectionAndOpensByItsButton) {
  const pid_t live = Spawn({MRV_MORVANE_PROGRAM, "run", Sample()}, display, folder + "/live.txt");
  ASSERT_GT(live, 0);
  Shown window;
  ASSERT_TRUE(Await([&] { return (window = LargestShownWindow()).width >= 1000; }, 60)) << ReadFile(folder + "/live.txt.err");
  // At 96 DPI the tree's rows are 16 pixels apart, the first one's middle at y 53: Boss-Extrude1 (its "+" at
  // x 15), M8 Clearance Hole1, LPattern1.
  constexpr int kTreeRight = 200, kFirstRow = 53, kRowStep = 16;
  constexpr uint32_t kHighlight = 0x0078D7;
  auto dark = [&](const std::vector<uint32_t>& pixels) {
    int count = 0;
    for (int py = 40; py < 300; ++py)
      for (int px = 4; px < kTreeRight; ++px) count += Dark(At(pixels, window, px, py));
    return count;
  };
  std::vector<uint32_t> before;
  ASSERT_TRUE(Await([&] { return dark(before = ScreenPixels(window)) > 200; }, 30)) << "no tree on the screen";
  EXPECT_TRUE(ColourBox(before, window, kHighlight, 0).Empty());
  Click(window, 60, kFirstRow + 2 * kRowStep);
  EXPECT_TRUE(Await([&] {
    const RECT_ lit = ColourBox(ScreenPixels(window), window, kHighlight, 0);
    return !lit.Empty() && lit.right < kTreeRight;
  }, 30)) << "the clicked feature is not highlighted";
  const int rows = dark(ScreenPixels(window));
  Click(window, 15, kFirstRow);
  EXPECT_TRUE(Await([&] { return dark(ScreenPixels(window)) > rows + 50; }, 30)) << "the \"+\" opened nothing on the screen";
  Stop(live);
}
