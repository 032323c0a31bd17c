// The program as the main job runs it: headless, with the sample template, saving the main window's
// picture and ending; and the program refusing what it cannot open with one line and a non-zero exit.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Width and height from a PNG file's header; 0 x 0 when it is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[2] != 'N') return {0, 0};
  auto big = [&](int at) {
    return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) | (uint32_t(header[at + 2]) << 8) |
           uint32_t(header[at + 3]);
  };
  return {big(16), big(20)};
}

}  // namespace

TEST(CRatebookStudio, HeadlessPictureOfTheMainWindowWithTheSampleTemplate) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  const std::string sample =
      std::string(source ? source : MRV_STUDIO_SOURCE_DIR) + "/resources/samples/templates/bracket.mrvcts";
  ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("studio-picture-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string picture = (folder / "main window.png").string();  // a blank in the name
  const std::string command = "MRV_REGISTRY_DIR='" + folder.string() + "' '" + MRV_STUDIO_PROGRAM +
                              "' -headless -picture '" + picture + "' '" + sample + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The main window no smaller than its minimum.
  const auto size = PngSize(picture);
  EXPECT_GE(size.first, 1024u);
  EXPECT_GE(size.second, 728u);
  std::filesystem::remove_all(folder);
}

// Each refusal is one line "RatebookStudio: <what>: <problem>" on stderr and a non-zero exit code, before
// any window: nothing is left running and no dialog waits for an answer.
TEST(CRatebookStudio, RefusalsAreOneLineAndANonZeroExit) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  const std::string root = source ? source : MRV_STUDIO_SOURCE_DIR;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("studio-refusals-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // A template whose pages are damaged, its header still readable.
  const std::string damaged = (folder / "damaged.mrvcts").string();
  std::filesystem::copy_file(root + "/resources/samples/templates/bracket.mrvcts", damaged);
  {
    std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char header[18] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    const auto pageSize = std::streamoff((header[16] << 8) | header[17]);
    file.seekp(std::streamoff(std::filesystem::file_size(damaged)) - pageSize);
    file.put('\x07');  // no b-tree page is of kind 7
  }
  const std::string picture = (folder / "never.png").string();
  struct Case {
    std::string arguments;
    std::string line;  // what stderr's one line starts with
    int exitCode;
  };
  const std::string part = root + "/resources/samples/machined-block.mrvprt";
  const Case cases[] = {
      {"-headless -picture '" + picture + "' '" + damaged + "'",
       "RatebookStudio: " + damaged + ": the template file is damaged (", 1},
      {"-headless -picture '" + picture + "' '" + (folder / "missing.mrvcts").string() + "'",
       "RatebookStudio: " + (folder / "missing.mrvcts").string() + ": the file does not exist", 1},
      {"-headless -picture '" + picture + "' '" + part + "'", "RatebookStudio: " + part + ": not a template", 1},
      {"-headless '" + damaged + "'", "RatebookStudio: -headless needs -picture", 2},
      {"'" + root + "/resources/samples/templates/bracket.mrvcts'",
       "RatebookStudio: no X display (DISPLAY is not set); use -headless with -picture", 1},
  };
  const std::string errors = (folder / "stderr.txt").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string command = "env -u DISPLAY MRV_REGISTRY_DIR='" + folder.string() + "' '" + MRV_STUDIO_PROGRAM +
                                "' " + c.arguments + " 2>'" + errors + "' >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    std::ifstream in(errors);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind(c.line, 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  }
  EXPECT_FALSE(std::filesystem::exists(picture));
  std::filesystem::remove_all(folder);
}
