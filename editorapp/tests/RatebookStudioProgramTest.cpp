// The program as the main job runs it: headless, with the sample template, saving the main window's
// picture and ending.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
