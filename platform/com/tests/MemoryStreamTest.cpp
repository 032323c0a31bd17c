// The in-memory stream: reads, writes, seeking, sizes, clones and copies.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "com/LeakCheck.h"
#include "com/MemoryStream.h"

namespace {

LARGE_INTEGER StreamOffset(LONGLONG n) {
  LARGE_INTEGER li;
  li.QuadPart = n;
  return li;
}

ULARGE_INTEGER Size(ULONGLONG n) {
  ULARGE_INTEGER li;
  li.QuadPart = n;
  return li;
}

namespace streams {

struct MemoryStream : com::LeakCheckedTest {};
struct CreateStreamOnHGlobal : com::LeakCheckedTest {};

TEST_F(MemoryStream, ReadsBackWhatWasWrittenWithShortReadsAtTheEnd) {
  CComPtr<IStream> s;
  ASSERT_EQ(S_OK, CreateMemoryStream(&s));
  ULONG n = 0;
  ASSERT_EQ(S_OK, s->Write("abcdef", 6, &n));
  EXPECT_EQ(6u, n);
  ASSERT_EQ(S_OK, s->Seek(StreamOffset(0), STREAM_SEEK_SET, nullptr));
  char buf[8] = {};
  EXPECT_EQ(S_OK, s->Read(buf, 4, &n));
  EXPECT_EQ(4u, n);
  EXPECT_EQ(S_OK, s->Read(buf, 4, &n));  // only two are left
  EXPECT_EQ(2u, n);
  EXPECT_EQ(std::string("ef"), std::string(buf, 2));
  EXPECT_EQ(S_OK, s->Read(buf, 4, &n));  // the end
  EXPECT_EQ(0u, n);
  EXPECT_EQ(STG_E_INVALIDPOINTER, s->Read(nullptr, 4, &n));
}

TEST_F(MemoryStream, SeeksFromEachOriginAndRefusesPositionsBeforeTheStart) {
  CComPtr<::MemoryStream> s = ::MemoryStream::Create("0123456789", 10);
  struct {
    LONGLONG move;
    DWORD origin;
    HRESULT hr;
    ULONGLONG position;  // afterwards
  } cases[] = {
      {4, STREAM_SEEK_SET, S_OK, 4},
      {-1, STREAM_SEEK_CUR, S_OK, 3},
      {-3, STREAM_SEEK_END, S_OK, 7},
      {-8, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 7},  // before the start: position kept
      {-11, STREAM_SEEK_END, STG_E_INVALIDFUNCTION, 7},
      {-1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, 7},
      {5, STREAM_SEEK_END, S_OK, 15},  // past the end is allowed
      {0, 3, STG_E_INVALIDFUNCTION, 15},
      {INT64_MAX, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 15},  // no wrap-around
  };
  for (const auto& c : cases) {
    ULARGE_INTEGER at;
    at.QuadPart = 99;
    EXPECT_EQ(c.hr, s->Seek(StreamOffset(c.move), c.origin, &at)) << c.move << " from " << c.origin;
    EXPECT_EQ(c.position, s->Position()) << c.move << " from " << c.origin;
    if (SUCCEEDED(c.hr)) {
      EXPECT_EQ(c.position, at.QuadPart);
    }
  }
  // Writing past the end fills the gap with zeros.
  ULONG n = 0;
  ASSERT_EQ(S_OK, s->Write("X", 1, &n));
  ASSERT_EQ(16u, s->Bytes().size());
  EXPECT_EQ(0, s->Bytes()[12]);
  EXPECT_EQ('X', s->Bytes()[15]);
}

TEST_F(MemoryStream, ReportsItsSizeAndChangesIt) {
  CComPtr<::MemoryStream> s = ::MemoryStream::Create("abc", 3);
  STATSTG st;
  ASSERT_EQ(S_OK, s->Stat(&st, STATFLAG_DEFAULT));
  EXPECT_EQ(3u, st.cbSize.QuadPart);
  EXPECT_EQ(nullptr, st.pwcsName);
  EXPECT_EQ(DWORD(STGTY_STREAM), st.type);
  ASSERT_EQ(S_OK, s->SetSize(Size(5)));
  EXPECT_EQ((std::vector<uint8_t>{'a', 'b', 'c', 0, 0}), s->Bytes());
  ASSERT_EQ(S_OK, s->SetSize(Size(1)));
  EXPECT_EQ(1u, s->Bytes().size());
  EXPECT_EQ(E_OUTOFMEMORY, s->SetSize(Size(ULLONG_MAX)));
  EXPECT_EQ(1u, s->Bytes().size());
}

TEST_F(MemoryStream, ClonesShareBytesButNotPosition) {
  CComPtr<::MemoryStream> s = ::MemoryStream::Create("abcdef", 6);
  s->Seek(StreamOffset(2), STREAM_SEEK_SET, nullptr);
  CComPtr<IStream> clone;
  ASSERT_EQ(S_OK, s->Clone(&clone));
  char c = 0;
  ULONG n = 0;
  clone->Read(&c, 1, &n);
  EXPECT_EQ('c', c);
  EXPECT_EQ(2u, s->Position());
  clone->Write("Z", 1, &n);
  EXPECT_EQ('Z', s->Bytes()[3]);
}

TEST_F(MemoryStream, CopiesARangeToAnotherStream) {
  CComPtr<::MemoryStream> from = ::MemoryStream::Create("0123456789", 10);
  CComPtr<::MemoryStream> to = ::MemoryStream::Create();
  from->Seek(StreamOffset(2), STREAM_SEEK_SET, nullptr);
  ULARGE_INTEGER read, written;
  ASSERT_EQ(S_OK, from->CopyTo(to, Size(5), &read, &written));
  EXPECT_EQ(5u, read.QuadPart);
  EXPECT_EQ(5u, written.QuadPart);
  EXPECT_EQ(7u, from->Position());
  ASSERT_EQ(S_OK, from->CopyTo(to, Size(100), &read, &written));  // stops at the end
  EXPECT_EQ(3u, read.QuadPart);
  EXPECT_EQ(std::string("23456789"), std::string(to->Bytes().begin(), to->Bytes().end()));
}

// Bytes read in place are pinned until the read ends: nothing on the stream or a clone may grow or move
// them, reading still works, and the position moves only by what the reader says it used.
TEST_F(MemoryStream, BytesReadInPlaceArePinnedUntilTheReadEnds) {
  CComPtr<::MemoryStream> s = ::MemoryStream::Create("abcdef", 6);
  s->Seek(StreamOffset(2), STREAM_SEEK_SET, nullptr);
  CComPtr<IStream> clone;
  ASSERT_EQ(S_OK, s->Clone(&clone));
  const uint8_t* data = nullptr;
  ULONG size = 0;
  ASSERT_EQ(S_OK, BeginMemoryStreamRead(s, &data, &size));
  ASSERT_EQ(4u, size);
  EXPECT_EQ(std::string("cdef"), std::string(data, data + size));
  EXPECT_EQ(STG_E_ACCESSDENIED, BeginMemoryStreamRead(s, &data, &size));
  ULONG n = 0;
  EXPECT_EQ(STG_E_ACCESSDENIED, s->Write("Z", 1, &n));
  EXPECT_EQ(STG_E_ACCESSDENIED, clone->Write("Z", 1, &n));
  EXPECT_EQ(STG_E_ACCESSDENIED, clone->SetSize(Size(1 << 20)));
  char c = 0;
  EXPECT_EQ(S_OK, clone->Read(&c, 1, &n));
  EXPECT_EQ('c', c);
  EXPECT_EQ(E_INVALIDARG, EndMemoryStreamRead(s, 5));
  ASSERT_EQ(S_OK, EndMemoryStreamRead(s, 3));
  EXPECT_EQ(5u, s->Position());
  EXPECT_EQ(E_INVALIDARG, EndMemoryStreamRead(s, 0));
  EXPECT_EQ(S_OK, clone->Write("Z", 1, &n));
  EXPECT_EQ(std::string("abcZef"), std::string(s->Bytes().begin(), s->Bytes().end()));

  // At the end there is nothing to hand out; a stream let go while read in place unpins its clones.
  s->Seek(StreamOffset(0), STREAM_SEEK_END, nullptr);
  ASSERT_EQ(S_OK, BeginMemoryStreamRead(s, &data, &size));
  EXPECT_EQ(0u, size);
  s.Release();
  EXPECT_EQ(S_OK, clone->Write("Y", 1, &n));
  // Any other stream is read with Read.
  EXPECT_EQ(E_INVALIDARG, BeginMemoryStreamRead(nullptr, &data, &size));
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Room written in place becomes part of the stream only when the window ends, and only as far as the
// writer says it used; meanwhile the stream and its clones take no other write, and do not see the room.
TEST_F(MemoryStream, BytesWrittenInPlaceAreTakenWhenTheWindowEnds) {
  CComPtr<::MemoryStream> s = ::MemoryStream::Create("abcdef", 6);
  s->Seek(StreamOffset(4), STREAM_SEEK_SET, nullptr);  // a window over the last bytes and past the end
  CComPtr<IStream> clone;
  ASSERT_EQ(S_OK, s->Clone(&clone));
  uint8_t* room = nullptr;
  ULONG size = 0;
  ASSERT_EQ(S_OK, BeginMemoryStreamWrite(s, 100, &room, &size));
  ASSERT_GE(size, 100u);
  std::memcpy(room, "WXYZ", 4);
  ULONG n = 0;
  const uint8_t* data = nullptr;
  ULONG left = 0;
  EXPECT_EQ(STG_E_ACCESSDENIED, clone->Write("Q", 1, &n));
  EXPECT_EQ(STG_E_ACCESSDENIED, clone->SetSize(Size(1)));
  EXPECT_EQ(STG_E_ACCESSDENIED, BeginMemoryStreamRead(clone, &data, &left));
  uint8_t* other = nullptr;
  ULONG otherSize = 0;
  EXPECT_EQ(STG_E_ACCESSDENIED, BeginMemoryStreamWrite(clone, 1, &other, &otherSize));
  STATSTG st;
  clone->Stat(&st, STATFLAG_NONAME);
  EXPECT_EQ(6u, st.cbSize.QuadPart);
  EXPECT_EQ(E_INVALIDARG, EndMemoryStreamWrite(s, size + 1));
  ASSERT_EQ(S_OK, EndMemoryStreamWrite(s, 3));
  EXPECT_EQ(E_INVALIDARG, EndMemoryStreamWrite(s, 0));
  EXPECT_EQ(7u, s->Position());
  EXPECT_EQ("abcdWXY", Text(s->Bytes()));
  clone->Seek(StreamOffset(0), STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(S_OK, clone->Write("Q", 1, &n));  // unpinned
  EXPECT_EQ("QbcdWXY", Text(s->Bytes()));

  // A stream read in place gives no window; one let go with its window open unpins its clones.
  ASSERT_EQ(S_OK, BeginMemoryStreamRead(clone, &data, &left));
  EXPECT_EQ(STG_E_ACCESSDENIED, BeginMemoryStreamWrite(s, 1, &room, &size));
  ASSERT_EQ(S_OK, EndMemoryStreamRead(clone, 0));
  ASSERT_EQ(S_OK, BeginMemoryStreamWrite(s, 1, &room, &size));
  s.Release();
  EXPECT_EQ(S_OK, clone->Write("R", 1, &n));
  EXPECT_EQ(E_INVALIDARG, BeginMemoryStreamWrite(nullptr, 1, &room, &size));
}

// Bytes left past the end (by a shrink, or by room a window did not use) are reused without being
// filled, so whatever makes the stream longer without writing them must read as zeros: a larger size,
// a write past the end, a window past the end.
TEST_F(MemoryStream, SpareRoomPastTheEndReadsAsZerosOnceInsideTheStream) {
  const std::string junk(300, 'j');
  struct Case {
    const char* name;
    std::function<void(IStream*)> grow;
    std::string expected;
  } cases[] = {
      {"SetSize", [](IStream* s) { s->SetSize(Size(5)); }, std::string("ab\0\0\0", 5)},
      {"write past the end",
       [](IStream* s) {
         ULONG n = 0;
         s->Seek(StreamOffset(4), STREAM_SEEK_SET, nullptr);
         s->Write("Z", 1, &n);
       },
       std::string("ab\0\0Z", 5)},
      {"window past the end",
       [](IStream* s) {
         uint8_t* room = nullptr;
         ULONG size = 0;
         s->Seek(StreamOffset(4), STREAM_SEEK_SET, nullptr);
         BeginMemoryStreamWrite(s, 8, &room, &size);
         room[0] = 'Z';
         EndMemoryStreamWrite(s, 1);
       },
       std::string("ab\0\0Z", 5)},
      {"unused window room",
       [](IStream* s) {
         uint8_t* room = nullptr;
         ULONG size = 0;
         s->Seek(StreamOffset(2), STREAM_SEEK_SET, nullptr);
         BeginMemoryStreamWrite(s, 8, &room, &size);
         std::memset(room, 'k', size);
         EndMemoryStreamWrite(s, 0);
         s->SetSize(Size(5));
       },
       std::string("ab\0\0\0", 5)},
  };
  for (const Case& c : cases) {
    CComPtr<::MemoryStream> s = ::MemoryStream::Create(junk.data(), junk.size());
    ULONG n = 0;
    s->Seek(StreamOffset(0), STREAM_SEEK_SET, nullptr);
    s->Write("ab", 2, &n);
    ASSERT_EQ(S_OK, s->SetSize(Size(2))) << c.name;  // the rest of the junk is spare room now
    c.grow(s);
    EXPECT_EQ(c.expected, Text(s->Bytes())) << c.name;
    std::vector<uint8_t> copied;
    ASSERT_EQ(S_OK, GetMemoryStreamBytes(s, &copied));
    EXPECT_EQ(c.expected, Text(copied)) << c.name;
  }
}

TEST_F(CreateStreamOnHGlobal, GivesAMemoryStreamWhoseBytesCanBeRead) {
  CComPtr<IStream> s;
  ASSERT_EQ(S_OK, ::CreateStreamOnHGlobal(nullptr, TRUE, &s));
  ULONG n = 0;
  s->Write("png", 3, &n);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(S_OK, GetMemoryStreamBytes(s, &bytes));
  EXPECT_EQ((std::vector<uint8_t>{'p', 'n', 'g'}), bytes);
  IStream* other = nullptr;
  int block = 0;
  EXPECT_EQ(E_INVALIDARG, ::CreateStreamOnHGlobal(&block, TRUE, &other));
  EXPECT_EQ(nullptr, other);
}

}  // namespace streams
}  // namespace
