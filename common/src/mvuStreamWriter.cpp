// Writing side of the costing archive format.
#include "mvuStreamWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "mvuPictureCodecInterface.h"

#include "com/Stream.h"

// The stored form is the in-memory form of a little-endian machine.
static_assert(std::endian::native == std::endian::little, "archive values are stored little-endian");

namespace {
// Values written one by one before the writer starts collecting them.
constexpr int kDirectWrites = 64;
constexpr size_t kWriteBlock = 0x10000;
}  // namespace

// A writer without a stream has a block state too (never any room in it), so that the inline writes
// test only the room.
mvuStreamWriter::mvuStreamWriter(IStream* stream)
    : m_stream(stream), m_behind(std::make_shared<WriteBehind>()) {
  if (m_stream) m_stream->AddRef();
}

mvuStreamWriter::mvuStreamWriter(const mvuStreamWriter& other) : m_stream(other.m_stream), m_behind(other.m_behind) {
  if (m_stream) m_stream->AddRef();
}

mvuStreamWriter& mvuStreamWriter::operator=(const mvuStreamWriter& other) {
  if (this == &other) return *this;
  if (other.m_stream) other.m_stream->AddRef();
  Leave();
  m_stream = other.m_stream;
  m_behind = other.m_behind;
  return *this;
}

mvuStreamWriter::~mvuStreamWriter() { Leave(); }

void mvuStreamWriter::Leave() {
  if (m_behind && m_behind.use_count() == 1) Flush();
  m_behind.reset();
  if (m_stream) m_stream->Release();
  m_stream = nullptr;
}

bool mvuStreamWriter::Flush() {
  if (!m_stream) return false;
  WriteBehind& behind = *m_behind;
  const size_t used = static_cast<size_t>(behind.next - behind.start);
  if (behind.inPlace) {
    // Closed even with nothing in it, so that the stream takes other writes again.
    if (!behind.start) return true;
    behind.start = behind.next = behind.end = nullptr;
    return SUCCEEDED(EndMemoryStreamWrite(m_stream, static_cast<ULONG>(used)));
  }
  if (used == 0) return true;
  behind.next = behind.start;
  return WriteRaw(behind.start, used);
}

bool mvuStreamWriter::Collecting() {
  WriteBehind& behind = *m_behind;
  if (behind.collecting) return true;
  if (++behind.directWrites < kDirectWrites) return false;
  behind.collecting = true;
  if (!OpenWindow(kWriteBlock)) UseBlock();
  return true;
}

bool mvuStreamWriter::OpenWindow(size_t room) {
  if (room > std::numeric_limits<ULONG>::max()) return false;
  uint8_t* data = nullptr;
  ULONG size = 0;
  if (FAILED(BeginMemoryStreamWrite(m_stream, static_cast<ULONG>(room), &data, &size))) return false;
  WriteBehind& behind = *m_behind;
  behind.inPlace = true;
  behind.start = behind.next = data;
  behind.end = data + size;
  return true;
}

void mvuStreamWriter::UseBlock() {
  WriteBehind& behind = *m_behind;
  behind.inPlace = false;
  if (!behind.block) behind.block = std::make_unique<BYTE[]>(kWriteBlock);
  behind.start = behind.next = behind.block.get();
  behind.end = behind.next + kWriteBlock;
}

void mvuStreamWriter::Put(const void* data, size_t size) {
  WriteBehind& behind = *m_behind;
  if (size > static_cast<size_t>(behind.end - behind.next)) {
    Flush();
    // When no new window can be had (a reader pins the stream, or no memory), the values go on in the
    // block, whose writes then learn what the stream does with them.
    if (behind.inPlace && !OpenWindow(std::max(size, kWriteBlock))) UseBlock();
    if (size > static_cast<size_t>(behind.end - behind.next)) {
      WriteRaw(data, size);
      return;
    }
  }
  std::memcpy(behind.next, data, size);
  behind.next += size;
}

void mvuStreamWriter::WriteValue(const void* data, size_t size) {
  if (!m_stream) return;
  if (Collecting()) {
    Put(data, size);
  } else {
    WriteRaw(data, size);
  }
}

// Continues after short writes from the first byte not yet accepted. A stream that accepts nothing is
// treated as failing, so a full device cannot keep the writer looping.
bool mvuStreamWriter::WriteRaw(const void* data, size_t size) {
  const BYTE* next = static_cast<const BYTE*>(data);
  while (size > 0) {
    const ULONG ask = size > std::numeric_limits<ULONG>::max() ? std::numeric_limits<ULONG>::max()
                                                               : static_cast<ULONG>(size);
    ULONG written = 0;
    const HRESULT hr = m_stream->Write(next, ask, &written);
    if (FAILED(hr) || written == 0) return false;
    if (written > ask) written = ask;
    next += written;
    size -= written;
  }
  return true;
}

void mvuStreamWriter::WriteText(std::u16string_view text) {
  if (!m_stream) return;
  if (!Collecting()) {
    WriteUnits(text);
    return;
  }
  const int32_t count = static_cast<int32_t>(text.size());
  Put(&count, sizeof count);
  if (count > 0) Put(text.data(), static_cast<size_t>(count) * sizeof(char16_t));
}

// The calls that answer for their bytes send what is collected first, so the answer is the stream's.
bool mvuStreamWriter::WriteInt(int value) {
  if (!m_stream) return false;
  Flush();
  return WriteRaw(&value, sizeof(int32_t));
}

bool mvuStreamWriter::WriteString(const CString& text) { return WriteUnits(text.view()); }

bool mvuStreamWriter::WriteUnits(std::u16string_view text) {
  if (!m_stream) return false;
  Flush();
  const int32_t count = static_cast<int32_t>(text.size());
  if (!WriteRaw(&count, sizeof count)) return false;
  if (count == 0) return true;
  return WriteRaw(text.data(), static_cast<size_t>(count) * sizeof(char16_t));
}

bool mvuStreamWriter::WriteBytes(int count, const void* data) {
  if (!m_stream) return false;
  if (count <= 0) return true;
  if (!data) return false;
  Flush();
  return WriteRaw(data, static_cast<size_t>(count));
}

// A run writes into the block only once the writer collects values; before that its values go through
// the slow path below one by one, exactly as operator<< sends them.
mvuStreamWriter::Room mvuStreamWriter::BeginRun() {
  if (!m_stream || !m_behind->collecting) return Room{nullptr, nullptr};
  m_behind->inRun = true;
  return Room{m_behind->next, m_behind->end};
}

void mvuStreamWriter::EndRun(BYTE* used) {
  if (!m_stream || !m_behind->inRun) return;
  m_behind->next = used;
  m_behind->inRun = false;
}

mvuStreamWriter::Room mvuStreamWriter::RunValue(BYTE* used, const void* data, size_t size) {
  EndRun(used);
  WriteValue(data, size);
  return BeginRun();
}

mvuStreamWriter::Room mvuStreamWriter::RunText(BYTE* used, std::u16string_view text) {
  EndRun(used);
  WriteText(text);
  return BeginRun();
}

mvuStreamWriter& mvuStreamWriter::WritePicture(Gdiplus::Bitmap* picture) {
  if (!m_stream) return *this;
  std::vector<BYTE> jpeg;
  mvuPictureCodecInterface* codec = mvuPictureCodecInterface::Installed();
  // A picture that cannot be encoded is stored as no picture rather than as stale or partial bytes.
  if (!picture || !codec || !codec->EncodeJpeg(*picture, jpeg) || jpeg.empty() ||
      jpeg.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    WriteInt(0);
    return *this;
  }
  if (WriteInt(static_cast<int>(jpeg.size()))) WriteBytes(static_cast<int>(jpeg.size()), jpeg.data());
  return *this;
}
