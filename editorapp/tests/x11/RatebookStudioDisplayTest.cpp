// The program on a live X display, under an Xvfb server the test starts itself (skipped with a message
// when Xvfb is not installed): without -headless its main window appears on the display and shows the
// same pixels as its headless picture, also after another window covered it; with -headless nothing does.
// A person's keys and clicks (XTEST) edit a field, save the template under another name through the file
// dialog and close the editor with unsaved edits without saving them.
#include <algorithm>
#include <chrono>
#include <optional>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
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

class CRatebookStudioOnDisplay : public ::testing::Test {
 protected:
  static inline pid_t server = 0;
  static inline std::string display;
  static inline std::string skipReason;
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
    registry = (std::filesystem::temp_directory_path() / ("studio-display-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(registry);
  }
  void TearDown() override {
    if (!registry.empty()) std::filesystem::remove_all(registry);
  }

  static inline int kept_ = 0;

  // A window just shown takes keys once it has the X input focus (keys pressed before go to the window
  // that had it) and has painted; at most 30 s each, however slowly an instrumented build shows it.
  static bool Ready(const struct Placed& w);

  struct ShownWindow {
    xcb_window_t id = 0;
    int width = 0, height = 0;
  };

  // The largest viewable top-level window on the display (0 x 0 when none).
  static ShownWindow LargestShownWindow() {
    ShownWindow largest;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    if (!tree) return largest;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
      xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr);
      if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
          geometry->width * geometry->height > largest.width * largest.height)
        largest = {children[i], geometry->width, geometry->height};
      free(attributes);
      free(geometry);
    }
    free(tree);
    return largest;
  }

  // The window's pixels on the screen (XGetImage), 0x00RRGGBB a pixel, rows of `width`.
  static std::vector<uint32_t> ScreenPixels(const ShownWindow& w) {
    std::vector<uint32_t> pixels;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, w.id, 0, 0, uint16_t(w.width), uint16_t(w.height), ~0u),
        nullptr);
    if (!image) return pixels;
    const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
    if (size_t(xcb_get_image_data_length(image)) >= size_t(w.width) * w.height * 4)
      pixels.assign(data, data + size_t(w.width) * w.height);
    free(image);
    for (uint32_t& p : pixels) p &= 0xFFFFFFu;
    return pixels;
  }

  // The window's pixels once three looks half a second apart agree and show more than one colour (the
  // program has painted; an instrumented build paints slowly), at most 30 s.
  static std::vector<uint32_t> SettledPixels(const ShownWindow& w) {
    std::vector<uint32_t> before = ScreenPixels(w);
    int same = 0;
    for (int i = 0; i < 60; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      std::vector<uint32_t> now = ScreenPixels(w);
      const bool painted = !now.empty() && std::any_of(now.begin(), now.end(), [&](uint32_t p) { return p != now[0]; });
      same = now == before && painted ? same + 1 : 0;
      before = std::move(now);
      if (same >= 2) break;
    }
    return before;
  }

  // Empty when the screen's pixels match the picture within the picture tests' tolerance (24 a channel);
  // otherwise how many pixels are off and where the first one is.
  static std::string CompareWithPicture(const std::vector<uint32_t>& screen, const ShownWindow& w,
                                        const std::string& picture) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(picture.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(png);
      return "the picture " + picture + " cannot be read";
    }
    const int width = cairo_image_surface_get_width(png), height = cairo_image_surface_get_height(png);
    std::string result;
    if (width != w.width || height != w.height || screen.size() != size_t(width) * height) {
      result = "the window is " + std::to_string(w.width) + " x " + std::to_string(w.height) + ", the picture " +
               std::to_string(width) + " x " + std::to_string(height);
    } else {
      cairo_surface_flush(png);
      const unsigned char* data = cairo_image_surface_get_data(png);
      const int stride = cairo_image_surface_get_stride(png);
      size_t off = 0;
      std::string first;
      for (int y = 0; y < height; ++y)
        for (int px = 0; px < width; ++px) {
          const uint32_t a = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride)[px];
          const uint32_t b = screen[size_t(y) * width + px];
          bool differs = false;
          for (int shift : {0, 8, 16})
            differs = differs || std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24;
          if (differs && off++ == 0)
            first = " (first at " + std::to_string(px) + ", " + std::to_string(y) + ")";
        }
      if (off) {
        // The screen's picture stays in the temp folder for a look.
        const std::string kept = (std::filesystem::temp_directory_path() /
                                  ("studio-screen-" + std::to_string(getpid()) + "-" + std::to_string(++kept_) + ".png"))
                                     .string();
        cairo_surface_t* shot = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(screen.data())), CAIRO_FORMAT_RGB24, width, height,
            width * 4);
        cairo_surface_write_to_png(shot, kept.c_str());
        cairo_surface_destroy(shot);
        result = std::to_string(off) + " pixels differ" + first + "; the screen's picture kept at " + kept;
      }
    }
    cairo_surface_destroy(png);
    return result;
  }

  // Runs the program to its end; its exit code (-1 when it did not end within 30 s).
  int RunStudio(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {MRV_STUDIO_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const pid_t pid = Spawn(args, {"MRV_REGISTRY_DIR=" + registry});
    if (pid <= 0) return -1;
    int status = 0;
    for (int i = 0; i < 600; ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Stop(pid);
    return -1;
  }

  // Runs a helper program to its end; its exit code.
  int RunStudioTool(const std::vector<std::string>& args) {
    const pid_t pid = Spawn(args, {});
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A copy of its own: the program tests open the checked-in sample at the same time, and an editor that finds
  // its file in use opens it read only and says so in its title.
  std::string Sample() {
    const char* source = std::getenv("MRV_SOURCE_DIR");
    const std::string copy = registry + "/bracket.mrvcts";
    if (!std::filesystem::exists(copy)) {
      std::filesystem::copy_file(
          std::string(source ? source : MRV_STUDIO_SOURCE_DIR) + "/resources/samples/templates/bracket.mrvcts", copy);
    }
    return copy;
  }

  pid_t StartStudio(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {MRV_STUDIO_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return Spawn(args, {"DISPLAY=" + display, "MRV_REGISTRY_DIR=" + registry});
  }

  // A click of the left button at a point of a window (its own coordinates), through XTest.
  static void Click(const ShownWindow& w, int px, int py) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, w.id, root, int16_t(px), int16_t(py)), nullptr);
    if (!at) return;
    Fake(XCB_MOTION_NOTIFY, 0, at->dst_x, at->dst_y);
    free(at);
    Fake(XCB_BUTTON_PRESS, 1);
    Fake(XCB_BUTTON_RELEASE, 1);
  }
  static void Fake(uint8_t type, uint8_t detail, int rootX = 0, int rootY = 0) {
    xcb_test_fake_input(x, type, detail, XCB_CURRENT_TIME, XCB_NONE, int16_t(rootX), int16_t(rootY), 0);
    xcb_flush(x);
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  // Types lowercase letters through the keyboard's keys.
  static void Type(const std::string& letters) {
    const xcb_setup_t* setup = xcb_get_setup(x);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* map = xcb_get_keyboard_mapping_reply(x, xcb_get_keyboard_mapping(x, setup->min_keycode, uint8_t(count)), nullptr);
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    for (char letter : letters)
      for (int k = 0; k < count; ++k)
        if (syms[k * map->keysyms_per_keycode] == xcb_keysym_t(letter)) {
          Fake(XCB_KEY_PRESS, uint8_t(setup->min_keycode + k));
          Fake(XCB_KEY_RELEASE, uint8_t(setup->min_keycode + k));
          break;
        }
    free(map);
  }
  static int DarkIn(const std::vector<uint32_t>& pixels, const ShownWindow& w, int left, int top, int right, int bottom) {
    int dark = 0;
    for (int py = top; py < bottom && py < w.height; ++py)
      for (int px = left; px < right && px < w.width; ++px) {
        const uint32_t p = pixels[size_t(py) * w.width + px];
        dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 300;
      }
    return dark;
  }

  std::string registry;
};

TEST_F(CRatebookStudioOnDisplay, MainWindowShowsOnTheDisplayUnlessHeadless) {
  const std::string picture = registry + "/headless.png";
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "-headless" : "live");
    const pid_t studio = headless ? StartStudio({"-headless", "-picture", picture, Sample()}) : StartStudio({Sample()});
    ASSERT_GT(studio, 0);
    ShownWindow shown;
    bool running = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(headless ? 2 : 15);
    while (std::chrono::steady_clock::now() < end) {
      shown = LargestShownWindow();
      int status = 0;
      if (waitpid(studio, &status, WNOHANG) == studio) {
        running = false;
        break;
      }
      if (!headless && shown.width >= 1024) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (headless) {
      EXPECT_EQ(shown.width * shown.height, 0);  // the picture is taken off the screen, and the program ends
    } else {
      EXPECT_GE(shown.width, 1024);  // the main window, no smaller than its minimum
      EXPECT_GE(shown.height, 728);
    }
    if (running) Stop(studio);
  }
}

}  // namespace

// What the main window draws in memory reaches the screen: the live window's pixels are its headless
// picture's, for a sheet-metal and a machining template, and again after another window covered it.
TEST_F(CRatebookStudioOnDisplay, LiveWindowShowsItsHeadlessPicture) {
  const std::string machining = registry + "/sample.mrvctm";
  ASSERT_EQ(RunStudioTool({MRV_SAMPLE_TEMPLATE_PROGRAM, machining}), 0);
  for (const std::string& sample : {Sample(), machining}) {
    SCOPED_TRACE(sample);
    // The picture first: a second editor on the same file would open it read only, and say so in its title.
    const std::string picture = registry + "/headless.png";
    ASSERT_EQ(RunStudio({"-headless", "-picture", picture, sample}), 0);
    const pid_t studio = StartStudio({sample});
    ASSERT_GT(studio, 0);
    ShownWindow shown;
    // A sanitized editor on a loaded machine can take more than a minute to map its window.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (shown.width < 1024 && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      shown = LargestShownWindow();
    }
    ASSERT_GE(shown.width, 1024);
    EXPECT_EQ(CompareWithPicture(SettledPixels(shown), shown, picture), "");

    // Another window over it, then gone: the uncovered part is drawn again from what the window keeps.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t cover = xcb_generate_id(x);
    const uint32_t values[] = {0x00FF00FFu, 1u};
    xcb_create_window(x, XCB_COPY_FROM_PARENT, cover, screen->root, 100, 100, 600, 400, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(x, cover);
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    xcb_destroy_window(x, cover);
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    EXPECT_EQ(CompareWithPicture(SettledPixels(shown), shown, picture), "") << "after being covered";
    Stop(studio);
  }
}

// A person's clicks and keys show on the screen as they happen: the command tree highlights the page a click
// shows, and letters typed into a grid cell appear in it before the cell is left.
TEST_F(CRatebookStudioOnDisplay, ClicksAndTypingShowOnTheScreenAsTheyHappen) {
  const pid_t studio = StartStudio({Sample()});
  ASSERT_GT(studio, 0);
  ShownWindow shown;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (shown.width < 1024 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shown = LargestShownWindow();
  }
  ASSERT_GE(shown.width, 1024);
  // The command tree's rows at 96 DPI: General at y 86, Materials at 108; a shown page's row is lit.
  constexpr int kGeneralRow = 86, kMaterialsRow = 108, kRowEdge = 4;
  std::vector<uint32_t> before = SettledPixels(shown);
  auto at = [&](const std::vector<uint32_t>& pixels, int px, int py) { return pixels[size_t(py) * shown.width + px]; };
  const uint32_t lit = at(before, kRowEdge, kGeneralRow), plain = at(before, kRowEdge, kMaterialsRow);
  ASSERT_NE(lit, plain) << "the shown page's row is not lit";
  Click(shown, 30, kMaterialsRow);
  std::vector<uint32_t> after = SettledPixels(shown);
  EXPECT_EQ(at(after, kRowEdge, kMaterialsRow), lit) << "the clicked page's row is not lit";
  EXPECT_EQ(at(after, kRowEdge, kGeneralRow), plain) << "the page shown before is still lit";

  // The materials grid: the first row's user name, "Mild steel"; two letters typed at its end.
  constexpr int kCellLeft = 733, kCellTop = 101, kCellRight = 985, kCellBottom = 117;
  Click(shown, 900, 109);
  before = SettledPixels(shown);
  Type("qq");
  after = SettledPixels(shown);
  EXPECT_GT(DarkIn(after, shown, kCellLeft, kCellTop, kCellRight, kCellBottom),
            DarkIn(before, shown, kCellLeft, kCellTop, kCellRight, kCellBottom) + 10)
      << "the typed letters do not show in the cell";
  Stop(studio);
}

namespace {

// A person at the display: keys by keysym (a character's own where there is one), typed text, clicks.
struct Person {
  xcb_connection_t* x;

  xcb_keycode_t KeycodeOf(xcb_keysym_t sym) const {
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
  void Fake(uint8_t type, uint8_t detail, int16_t rootX = 0, int16_t rootY = 0) const {
    xcb_test_fake_input(x, type, detail, XCB_CURRENT_TIME, XCB_NONE, rootX, rootY, 0);
  }
  // A key, with the modifiers (keysyms) held around it.
  void Key(xcb_keysym_t sym, std::vector<xcb_keysym_t> held = {}) const {
    for (xcb_keysym_t h : held) Fake(XCB_KEY_PRESS, KeycodeOf(h));
    Fake(XCB_KEY_PRESS, KeycodeOf(sym));
    Fake(XCB_KEY_RELEASE, KeycodeOf(sym));
    for (auto h = held.rbegin(); h != held.rend(); ++h) Fake(XCB_KEY_RELEASE, KeycodeOf(*h));
    Settle();
  }
  // Letters, digits and the signs of a path on a US keyboard.
  void Type(const std::string& text) const {
    for (char c : text) {
      if (c >= 'A' && c <= 'Z') Key(xcb_keysym_t(c - 'A' + 'a'), {0xffe1});
      else if (c == '_') Key('-', {0xffe1});
      else Key(xcb_keysym_t(static_cast<unsigned char>(c)));
    }
  }
  void Click(int rootX, int rootY) const {
    Fake(XCB_MOTION_NOTIFY, 0, int16_t(rootX), int16_t(rootY));
    Fake(XCB_BUTTON_PRESS, 1);
    Fake(XCB_BUTTON_RELEASE, 1);
    Settle();
  }
  // The server has the input, and the program a moment to take it.
  void Settle() const {
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
};

struct Placed {
  xcb_window_t id = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

// The viewable top-level windows on the display, where they are on the screen.
std::vector<Placed> ShownWindows(xcb_connection_t* x) {
  std::vector<Placed> shown;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
  if (!tree) return shown;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
    auto* a = xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
    auto* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr);
    if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE) shown.push_back({children[i], g->x, g->y, g->width, g->height});
    free(a);
    free(g);
  }
  free(tree);
  return shown;
}

// Waits (at most `seconds`) for a shown window other than `besides`; its place, or none.
std::optional<Placed> AnotherWindow(xcb_connection_t* x, xcb_window_t besides, int seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    for (const Placed& p : ShownWindows(x))
      if (p.id != besides) return p;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

bool CRatebookStudioOnDisplay::Ready(const Placed& w) {
  bool focused = false;
  for (int i = 0; i < 600 && !focused; ++i) {
    auto* r = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
    focused = r && r->focus == w.id;
    free(r);
    if (!focused) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  SettledPixels(ShownWindow{w.id, w.width, w.height});
  return focused;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How a template stores a text: UTF-16, low byte first.
std::string Stored(const std::string& ascii) {
  std::string bytes;
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

}  // namespace

// Through the display only: a click into the General page's "Currency name" field and typed text, Save As
// (the command panel's button) through the file dialog to a new name typed there, then another edit and the
// window closed (Alt+F4): the question about unsaved edits answered "Don't Save" (Tab, Enter) ends the editor and leaves
// the file as it was saved. The template the editor opened first is never written.
TEST_F(CRatebookStudioOnDisplay, APersonSavesAsThroughTheFileDialogAndClosesWithoutSaving) {
  const std::string original = Sample();
  const std::string before = Bytes(original);
  const std::string copy = registry + "/copy.mrvcts";
  const pid_t studio = StartStudio({original});
  ASSERT_GT(studio, 0);
  const Person person{x};
  ShownWindow main;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (main.width < 1024 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    main = LargestShownWindow();
  }
  ASSERT_GE(main.width, 1024);
  SettledPixels(main);
  const std::vector<Placed> placed = ShownWindows(x);
  const auto at = std::find_if(placed.begin(), placed.end(), [&](const Placed& p) { return p.id == main.id; });
  ASSERT_NE(at, placed.end());
  // The "Currency name" field of the General page and the command panel's "Save As" (the headless
  // picture's places, at 96 DPI).
  const int fieldX = at->x + 540, fieldY = at->y + 221;

  person.Click(fieldX, fieldY);
  person.Key(0xff57);  // End
  person.Type(" Saved");
  person.Click(at->x + 837, at->y + 719);  // the command panel's "Save As"
  const std::optional<Placed> saveAs = AnotherWindow(x, main.id);
  ASSERT_TRUE(saveAs) << "no Save As dialog on the display";
  EXPECT_TRUE(Ready(*saveAs)) << "the Save As dialog never took the keys";
  person.Key(0xff57);                 // End,
  person.Key(0xff50, {0xffe1});       // Shift+Home: the offered name selected,
  person.Type(copy);                  // and typed over
  person.Key(0xff0d);
  for (int i = 0; i < 600 && Bytes(copy).find(Stored("Euro Saved")) == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(Bytes(copy).find(Stored("Euro Saved")), std::string::npos) << "the copy was not written with the edit";
  EXPECT_TRUE(Bytes(original) == before) << "Save As wrote the template it came from";

  const std::string saved = Bytes(copy);
  SettledPixels(main);
  person.Click(fieldX, fieldY);
  person.Key(0xff57);
  person.Type("Q");
  person.Key(0xff09);            // Tab: the field takes the edit as it loses the focus
  person.Key(0xffc1, {0xffe9});  // Alt+F4
  const std::optional<Placed> question = AnotherWindow(x, main.id);
  ASSERT_TRUE(question) << "no question about the unsaved edits on the display";
  EXPECT_TRUE(Ready(*question)) << "the question never took the keys";
  person.Key(0xff09);  // Tab: from "Save" to "Don't Save"
  person.Key(0xff0d);
  int status = 0, ended = 0;
  for (int i = 0; i < 600 && (ended = waitpid(studio, &status, WNOHANG)) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (ended != studio) Stop(studio);
  EXPECT_EQ(ended, studio) << "the editor did not end after Don't Save";
  EXPECT_TRUE(Bytes(copy) == saved) << "Don't Save wrote the file";
  EXPECT_TRUE(Bytes(original) == before) << "the first template was written";
}
