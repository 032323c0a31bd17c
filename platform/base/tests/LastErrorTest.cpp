// The last error is per thread; errno values map to the Win32 codes callers test for.
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "base/LastError.h"

TEST(LastError, IsKeptPerThread) {
  SetLastError(ERROR_BAD_PATHNAME);
  // A value no call here sets, so ERROR_SUCCESS below must have been read by the new thread, which
  // starts without an error. Its own error then must not reach this thread. The join comes before
  // the variable is read.
  DWORD seenByOther = 12345;
  std::thread([&] {
    seenByOther = GetLastError();
    SetLastError(ERROR_OUTOFMEMORY);
  }).join();
  EXPECT_EQ(seenByOther, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));
}

TEST(Win32ErrorFromErrno, MapsCommonCodes) {
  const struct {
    int err;
    DWORD code;
  } cases[] = {
      {0, ERROR_SUCCESS},
      {ENOENT, ERROR_FILE_NOT_FOUND},
      {ENOTDIR, ERROR_PATH_NOT_FOUND},
      {EACCES, ERROR_ACCESS_DENIED},
      {EEXIST, ERROR_ALREADY_EXISTS},
      {ENOSPC, ERROR_DISK_FULL},
      {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
      {EINVAL, ERROR_INVALID_PARAMETER},
      {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
      {12345, ERROR_GEN_FAILURE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mrv::Win32ErrorFromErrno(c.err), c.code) << "errno " << c.err;
  }
  // errno is set right before the call, which takes its input from there; the mapped code is both
  // returned and stored as the last error.
  errno = EACCES;
  EXPECT_EQ(mrv::SetLastErrorFromErrno(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}
