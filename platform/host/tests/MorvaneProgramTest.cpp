// The `morvane` program: printing a document, and a clear error for a damaged one.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/DocumentFile.h"
#include "HostModelTestSupport.h"

using namespace Morvhost;

namespace {
// Runs the program beside the test executable with `args`; answers its exit code and output.
int RunMorvane(const std::vector<std::string>& args, std::string& output) {
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  std::string program(self, static_cast<size_t>(n));
  program = program.substr(0, program.rfind('/') + 1) + "morvane";
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeFds[1], 1);
    ::dup2(pipeFds[1], 2);
    ::close(pipeFds[0]);
    std::vector<char*> argv{program.data()};
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(got));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(Morvane, PrintsADocumentAndRefusesADamagedOne) {
  hosttest::ScratchFolder folder;
  ModelDescription d = hosttest::PartDescription();
  d.streams["WELDMENT_STORAGE"] = std::vector<uint8_t>(42, 7);
  std::string error;
  ASSERT_TRUE(DocumentFile::Write(d, folder.Path("p.mrvprt"), error)) << error;
  std::string output;
  ASSERT_EQ(RunMorvane({"print", folder.File("p.mrvprt")}, output), 0) << output;
  for (const char* expected : {"type part", "configuration \"Long\" id 7", "material \"S235\" from \"steels\"",
                               "property \"Cost\" = \"12.5\"", "stream \"WELDMENT_STORAGE\" 42 bytes"})
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;

  hosttest::WriteBytes(folder.File("bad.mrvprt"), "garbage");
  output.clear();
  EXPECT_EQ(RunMorvane({"print", folder.File("bad.mrvprt")}, output), 1);
  EXPECT_NE(output.find(folder.File("bad.mrvprt") + ": not a host document"), std::string::npos) << output;
  output.clear();
  EXPECT_EQ(RunMorvane({"frobnicate"}, output), 2);
}
