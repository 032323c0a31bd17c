// Program start without a shell: arguments arrive one by one, unchanged, and failures are reported.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "ScratchFolder.h"
#include "base/LastError.h"
#include "base/Process.h"

namespace {

// A stand-in program that writes each argument it got, one per NUL-terminated record, to `out`.
std::string WriteArgumentRecorder(const ScratchFolder& scratch) {
  // The space in the name is deliberate: the program's path must survive unsplit as well.
  const std::string program = scratch.Sys("record args");
  // A NUL cannot occur inside an argument, so it keeps empty arguments and those with spaces
  // apart. The temporary stream closes at the end of the statement, so the script is complete and
  // no longer open for writing when it is run.
  std::ofstream(program) << "#!/bin/sh\nout=\"$(dirname \"$0\")/out\"\n: > \"$out\"\n"
                            "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out\"; done\n";
  ::chmod(program.c_str(), 0700);
  return program;
}

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(StartProcess, ArgumentsArriveIntact) {
  ScratchFolder scratch;
  const std::string program = WriteArgumentRecorder(scratch);
  // A shell would split, expand or drop each of the first four.
  const std::vector<CString> arguments = {u"a b.mrvctm", u"say \"hi\"; rm -rf x", u"$(echo no)", u"", u"Grüße"};
  mrv::ProcessStartResult started = mrv::StartProcess(CString::FromUtf8(program), arguments, false);
  ASSERT_TRUE(started.started);
  // Starts at 99, so the zero has to come from the call.
  DWORD exitCode = 99;
  // The script must have ended before its output is read.
  ASSERT_TRUE(mrv::WaitForProcess(started.processId, 10000, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  std::string expected;
  for (const CString& argument : arguments) expected += argument.ToUtf8() + '\0';
  EXPECT_EQ(ReadAll(scratch.Sys("out")), expected);
}

TEST(StartProcess, MissingOrNotRunnableProgramFails) {
  ScratchFolder scratch;
  mrv::ProcessStartResult missing = mrv::StartProcess(scratch.Posix("nothing here"), {}, true);
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  std::ofstream(scratch.Sys("plain.txt")) << "text";
  ::chmod(scratch.Sys("plain.txt").c_str(), 0600);
  // The file exists but mode 0600 gives no right to execute it, hence a different code from the
  // missing program.
  EXPECT_FALSE(mrv::StartProcess(scratch.Posix("plain.txt"), {}, true).started);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  EXPECT_FALSE(mrv::StartProcess(scratch.Posix(""), {}, true).started);  // the folder itself
  EXPECT_FALSE(mrv::StartProcess(CString(), {}, true).started);
}

TEST(WaitForProcess, ReportsExitCodeAndTimeout) {
  ScratchFolder scratch;
  const std::string program = scratch.Sys("exit3");
  std::ofstream(program) << "#!/bin/sh\nsleep \"$1\"\nexit 3\n";
  ::chmod(program.c_str(), 0700);
  mrv::ProcessStartResult slow = mrv::StartProcess(CString::FromUtf8(program), {u"0.3"}, false);
  ASSERT_TRUE(slow.started);
  DWORD code = 0;
  // The script sleeps 0.3 seconds, so 10 milliseconds run out. The timeout must leave the process
  // to be waited for again, or the next call could not get its exit code.
  EXPECT_FALSE(mrv::WaitForProcess(slow.processId, 10, &code));
  ASSERT_TRUE(mrv::WaitForProcess(slow.processId, INFINITE, &code));
  EXPECT_EQ(code, 3u);
}
