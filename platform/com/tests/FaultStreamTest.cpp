// The misbehaving stream drives a caller's read and write loops through short transfers, failures and
// an early end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/FaultStream.h"
#include "com/LeakCheck.h"

namespace {

// A caller's loop in the shape the system's readers use: go on after short reads, stop at 0 bytes or a
// failure.
HRESULT ReadFully(IStream* s, uint8_t* out, ULONG size, ULONG* got) {
  *got = 0;
  // Each turn asks only for what is still missing and writes behind what has arrived, so *got
  // stays correct when a later read fails.
  while (*got < size) {
    ULONG n = 0;
    HRESULT hr = s->Read(out + *got, size - *got, &n);
    if (FAILED(hr)) return hr;
    if (n == 0) break;
    *got += n;
  }
  return S_OK;
}

HRESULT WriteFully(IStream* s, const uint8_t* data, ULONG size, ULONG* put) {
  *put = 0;
  while (*put < size) {
    ULONG n = 0;
    HRESULT hr = s->Write(data + *put, size - *put, &n);
    if (FAILED(hr)) return hr;
    // Reading treats 0 bytes as the end, but a write that takes nothing must be an error, or this
    // loop would never finish.
    if (n == 0) return STG_E_MEDIUMFULL;
    *put += n;
  }
  return S_OK;
}

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> data(size);
  // i * 7 alone repeats every 256 bytes; the second term shifts it, so byte 0 is 0 and byte 256 is
  // 1, and a misplaced block shows.
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return data;
}

namespace streams {

// Shares its name with the stream class, which is why the tests write ::FaultStream for the
// stream.
struct FaultStream : com::LeakCheckedTest {};

TEST_F(FaultStream, ShortReadsOfEveryChunkSizeStillDeliverEverything) {
  for (ULONG length : {0u, 1u, 1048576u, 1048577u}) {
    const std::vector<uint8_t> data = Pattern(length);
    for (ULONG chunk : {1u, 3u, length, 0u}) {
      CComPtr<::FaultStream> s = ::FaultStream::Create(data.data(), data.size());
      s->SetChunkSize(chunk);
      // One byte more than the data, so the loop has to meet the end of the stream and not just a
      // full buffer.
      std::vector<uint8_t> back(length + 1);
      ULONG got = 0;
      ASSERT_EQ(S_OK, ReadFully(s, back.data(), length + 1, &got)) << length << "/" << chunk;
      EXPECT_EQ(length, got) << length << "/" << chunk;
      back.resize(got);
      EXPECT_TRUE(back == data) << length << "/" << chunk;
      if (chunk == 3 && length > 3) {
        // At 3 bytes per call at most, fewer reads would mean the chunk size was ignored.
        EXPECT_GE(s->ReadCalls(), length / 3);
      }
    }
  }
}

TEST_F(FaultStream, EndsEarlyOrFailsAtTheChosenByte) {
  const std::vector<uint8_t> data = Pattern(100);
  std::vector<uint8_t> back(100);
  ULONG got = 0;

  CComPtr<::FaultStream> s = ::FaultStream::Create(data.data(), data.size());
  s->SetChunkSize(7);
  // 40 is no multiple of 7: five reads bring 35 bytes and the sixth must stop after 5.
  s->EndAt(40);
  EXPECT_EQ(S_OK, ReadFully(s, back.data(), 100, &got));
  EXPECT_EQ(40u, got);
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 40, back.begin()));

  s = ::FaultStream::Create(data.data(), data.size());
  s->SetChunkSize(16);
  // Three reads of 16 bring 48 bytes, the next is cut to 2, and only then does the fault appear.
  s->FailAt(50, STG_E_READFAULT);
  EXPECT_EQ(STG_E_READFAULT, ReadFully(s, back.data(), 100, &got));
  EXPECT_EQ(50u, got);  // everything before the failing byte arrived

  // A fault at byte 0 fails the first call.
  s = ::FaultStream::Create(data.data(), data.size());
  s->FailAt(0, E_FAIL);
  ULONG n = 99;
  EXPECT_EQ(E_FAIL, s->Read(back.data(), 10, &n));
  EXPECT_EQ(0u, n);
  s->ClearFaults();
  // The failed read moved nothing, so all 100 bytes are still ahead once the fault is cleared.
  EXPECT_EQ(S_OK, ReadFully(s, back.data(), 100, &got));
  EXPECT_EQ(100u, got);
}

TEST_F(FaultStream, ShortAndFailingWrites) {
  const std::vector<uint8_t> data = Pattern(1000);
  CComPtr<::FaultStream> s = ::FaultStream::Create();
  s->SetChunkSize(3);
  ULONG put = 0;
  ASSERT_EQ(S_OK, WriteFully(s, data.data(), 1000, &put));
  EXPECT_EQ(1000u, put);
  EXPECT_TRUE(s->Bytes() == data);
  // 333 writes of 3 bytes and a last one of 1 make 1000.
  EXPECT_EQ(334u, s->WriteCalls());

  s = ::FaultStream::Create();
  s->FailAt(10, STG_E_MEDIUMFULL);
  EXPECT_EQ(STG_E_MEDIUMFULL, WriteFully(s, data.data(), 1000, &put));
  EXPECT_EQ(10u, put);
  EXPECT_EQ(10u, s->Bytes().size());

  // Clones misbehave alike and share the bytes.
  CComPtr<IStream> clone;
  ASSERT_EQ(S_OK, s->Clone(&clone));
  ULONG n = 0;
  EXPECT_EQ(STG_E_MEDIUMFULL, clone->Write(data.data(), 1, &n));
}

}  // namespace streams
}  // namespace
