// Program start without a shell: posix_spawn with an argument array. The argument texts are converted to
// UTF-8 one by one, so nothing in them is ever parsed again.
#include "base/Process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "base/Handle.h"
#include "base/LastError.h"
#include "base/Path.h"

extern char** environ;

namespace mrv {

namespace {

DWORD ExitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return static_cast<DWORD>(128 + WTERMSIG(status));
  return 0;
}

}  // namespace

ProcessStartResult StartProcess(const CString& program, const std::vector<CString>& arguments, bool detached) {
  ProcessStartResult result;
  if (program.IsEmpty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return result;
  }
  const std::string path = path::ToSystem(program);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    SetLastErrorFromErrno(errno);
    return result;
  }
  if (!S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return result;
  }

  std::vector<std::string> texts;
  texts.reserve(arguments.size() + 1);
  texts.push_back(path);
  for (const CString& argument : arguments) texts.push_back(argument.ToUtf8());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    SetLastErrorFromErrno(error);
    return result;
  }
  if (detached) {
    // The parent keeps no handle, as with a closed process handle on Windows; the child must still be reaped.
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  SetLastError(ERROR_SUCCESS);
  result.started = true;
  result.processId = static_cast<int>(pid);
  return result;
}

bool WaitForProcess(int processId, DWORD timeoutMs, DWORD* exitCode) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(static_cast<pid_t>(processId), &status, WNOHANG);
    if (done == processId) {
      if (exitCode) *exitCode = ExitCodeOf(status);
      return true;
    }
    if (done < 0 && errno != EINTR) {
      SetLastErrorFromErrno(errno);
      return false;
    }
    if (timeoutMs != INFINITE && std::chrono::steady_clock::now() >= deadline) {
      SetLastError(WAIT_TIMEOUT);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace mrv
