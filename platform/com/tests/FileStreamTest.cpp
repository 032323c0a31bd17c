// The file stream: what is written reads back byte for byte; open modes and their failures.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "com/ClassFactory.h"
#include "com/FileStream.h"
#include "com/LeakCheck.h"
#include "com/SmartPtr.h"

namespace {

// Drives file-backed IStream objects, made by SHCreateStreamOnFileEx and SHCreateStreamOnFileW,
// against real files in a temporary directory. The fixture makes a new directory for each test and
// removes it afterwards, and Path turns a short name into the UTF-16 path the stream functions
// take. Where a file is opened a second time, the earlier stream sits in an inner scope with a
// CComPtr, so it is released before the next open.
LARGE_INTEGER Offset(LONGLONG n) {
  LARGE_INTEGER li;
  li.QuadPart = n;
  return li;
}

namespace streams {

class FileStream : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    std::string pattern = ::testing::TempDir() + "filestreamXXXXXX";
    // mkdtemp replaces the six X's in place, so the string must be writable, and m_dir is taken
    // from it only after the call.
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    m_dir = pattern;
  }
  void TearDown() override {
    // rmdir removes only an empty directory, so a file name used by a test must be listed here.
    // Removing a name that was not created just fails, and the result is ignored.
    for (const char* name : {"data.bin", "other.bin"}) std::remove((m_dir + "/" + name).c_str());
    ::rmdir(m_dir.c_str());
    LeakCheckedTest::TearDown();
  }
  CString Path(const char* name) const { return CString::FromUtf8(m_dir + "/" + name); }

  std::string m_dir;
};

TEST_F(FileStream, WrittenFileReadsBackByteForByte) {
  // One byte more than 1 MiB: read 4096 bytes at a time, that is 256 full blocks, then a single
  // byte, then nothing. The fixed seed gives the same bytes on each run.
  std::vector<uint8_t> data(1048577);
  std::mt19937 random(7);
  for (auto& b : data) b = static_cast<uint8_t>(random());
  {
    CComPtr<IStream> out;
    ASSERT_EQ(S_OK, SHCreateStreamOnFileEx(Path("data.bin"), STGM_WRITE | STGM_CREATE, 0, TRUE, nullptr, &out));
    ULONG n = 0;
    ASSERT_EQ(S_OK, out->Write(data.data(), 1000, &n));
    // Continues at position 1000, where the first write ended. The count is for this call alone,
    // not the total.
    ASSERT_EQ(S_OK, out->Write(data.data() + 1000, static_cast<ULONG>(data.size() - 1000), &n));
    EXPECT_EQ(data.size() - 1000, n);
    EXPECT_EQ(S_OK, out->Commit(STGC_DEFAULT));
    char c = 0;
    EXPECT_EQ(STG_E_ACCESSDENIED, out->Read(&c, 1, &n));  // opened for writing only
  }
  CComPtr<IStream> in;
  ASSERT_EQ(S_OK, SHCreateStreamOnFileEx(Path("data.bin"), STGM_READ, 0, FALSE, nullptr, &in));
  STATSTG st;
  ASSERT_EQ(S_OK, in->Stat(&st, STATFLAG_DEFAULT));
  EXPECT_EQ(data.size(), st.cbSize.QuadPart);
  ASSERT_NE(nullptr, st.pwcsName);
  EXPECT_EQ(Path("data.bin"), CString(st.pwcsName));
  // The name is task memory that the caller must free; with STATFLAG_NONAME there is none.
  CoTaskMemFree(st.pwcsName);
  ASSERT_EQ(S_OK, in->Stat(&st, STATFLAG_NONAME));
  EXPECT_EQ(nullptr, st.pwcsName);

  std::vector<uint8_t> back;
  uint8_t buf[4096];
  ULONG n = 0;
  do {
    ASSERT_EQ(S_OK, in->Read(buf, sizeof(buf), &n));
    // The end is reported as S_OK with n == 0, so the count and not the result ends the loop.
    back.insert(back.end(), buf, buf + n);
  } while (n > 0);
  EXPECT_TRUE(back == data);
  EXPECT_EQ(STG_E_ACCESSDENIED, in->Write("x", 1, &n));
}

TEST_F(FileStream, SeeksAndClonesWithTheirOwnPosition) {
  CComPtr<IStream> s;
  ASSERT_EQ(S_OK, SHCreateStreamOnFileW(Path("data.bin"), STGM_READWRITE | STGM_CREATE, &s));
  ULONG n = 0;
  s->Write("0123456789", 10, &n);
  ULARGE_INTEGER at;
  // 10 - 11 is before the start. The next seek lands on 10 - 4 = 6, which shows the refused one
  // left the position at 10.
  EXPECT_EQ(STG_E_INVALIDFUNCTION, s->Seek(Offset(-11), STREAM_SEEK_END, &at));
  ASSERT_EQ(S_OK, s->Seek(Offset(-4), STREAM_SEEK_CUR, &at));
  EXPECT_EQ(6u, at.QuadPart);
  CComPtr<IStream> clone;
  ASSERT_EQ(S_OK, s->Clone(&clone));
  char c = 0;
  clone->Read(&c, 1, &n);
  EXPECT_EQ('6', c);
  // The clone's read moved only the clone, so this reads the same '6'.
  s->Read(&c, 1, &n);
  EXPECT_EQ('6', c);
  ULARGE_INTEGER size;
  size.QuadPart = 3;
  ASSERT_EQ(S_OK, s->SetSize(size));
  STATSTG st;
  // The clone sees the size set through s, since both work on one file.
  clone->Stat(&st, STATFLAG_NONAME);
  EXPECT_EQ(3u, st.cbSize.QuadPart);
}

TEST_F(FileStream, OpenModesAndTheirFailures) {
  // A raw pointer is enough: the opens that use it must all fail, and it must still be null at the
  // end.
  IStream* s = nullptr;
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), SHCreateStreamOnFileEx(Path("data.bin"), STGM_READ, 0, FALSE, nullptr, &s));
  EXPECT_EQ(nullptr, s);
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND),
            SHCreateStreamOnFileEx(Path("missing/data.bin"), STGM_WRITE | STGM_CREATE, 0, TRUE, nullptr, &s));
  {
    CComPtr<IStream> first;
    ASSERT_EQ(S_OK, SHCreateStreamOnFileEx(Path("data.bin"), STGM_WRITE, 0, TRUE, nullptr, &first));  // new file
    ULONG n = 0;
    first->Write("old text", 8, &n);
  }
  // fCreate without STGM_CREATE makes new files only.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_EXISTS),
            SHCreateStreamOnFileEx(Path("data.bin"), STGM_WRITE, 0, TRUE, nullptr, &s));
  {
    // Without either, an existing file opens unchanged.
    CComPtr<IStream> same;
    ASSERT_EQ(S_OK, SHCreateStreamOnFileEx(Path("data.bin"), STGM_READWRITE, 0, FALSE, nullptr, &same));
    STATSTG st;
    same->Stat(&st, STATFLAG_NONAME);
    EXPECT_EQ(8u, st.cbSize.QuadPart);
  }
  {
    // STGM_CREATE empties it.
    CComPtr<IStream> fresh;
    ASSERT_EQ(S_OK, SHCreateStreamOnFileEx(Path("data.bin"), STGM_WRITE | STGM_CREATE, 0, FALSE, nullptr, &fresh));
    STATSTG st;
    fresh->Stat(&st, STATFLAG_NONAME);
    EXPECT_EQ(0u, st.cbSize.QuadPart);
  }
  EXPECT_EQ(E_ACCESSDENIED, SHCreateStreamOnFileEx(CString::FromUtf8(m_dir), STGM_READ, 0, FALSE, nullptr, &s));
  EXPECT_EQ(E_INVALIDARG, SHCreateStreamOnFileEx(u"", STGM_READ, 0, FALSE, nullptr, &s));
  EXPECT_EQ(nullptr, s);
}

}  // namespace streams
}  // namespace
