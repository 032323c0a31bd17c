// Reading side of the costing archive format. Counts come from files that may be damaged or hostile, so
// each one is checked against the bytes the stream still holds before a buffer is made for it.
#include "mvuStreamReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "mvuPictureCodecInterface.h"

#include "com/Stream.h"

static_assert(std::endian::native == std::endian::little, "archive values are stored little-endian");

namespace {
// Strings longer than this many code units are read in passes of this size.
constexpr int kLongStringChunk = 0x100000;
// Byte runs (pictures) longer than this are read in passes of this size.
constexpr size_t kByteRunChunk = 0x100000;
// Values read one by one from the stream before the reader starts reading ahead.
constexpr int kDirectValues = 64;
// The most the reader reads ahead at once.
constexpr size_t kReadAheadBlock = 0x10000;
// Room for any fixed value and a string count, however little the stream holds.
constexpr size_t kSmallestBlock = 64;
}  // namespace

// Tries to have `size` unread bytes; answers how many there are. `failed` tells whether the stream
// failed (rather than ended) when it came up short. A stream that refuses the block is asked once more
// for just the bytes needed, so it fails at the same value as when read value by value.
size_t mvuStreamReader::ReadAhead::Fill(IStream* stream, size_t size, bool* failed) {
  // In place, the bytes already reach the end of the stream, which cannot grow while they are pinned.
  if (Unread() >= size || inPlace) return Unread();
  if (next > 0) {
    std::memmove(block.get(), block.get() + next, Unread());
    end -= next;
    next = 0;
  }
  while (end < size) {
    ULONG ask = static_cast<ULONG>(capacity - end);
    ULONG delivered = 0;
    HRESULT hr = stream->Read(block.get() + end, ask, &delivered);
    if (FAILED(hr) && delivered == 0 && size - end < ask) {
      ask = static_cast<ULONG>(size - end);
      hr = stream->Read(block.get() + end, ask, &delivered);
    }
    delivered = std::min(delivered, ask);
    end += delivered;
    if (delivered == 0) {
      if (failed) *failed = FAILED(hr);
      break;
    }
  }
  return Unread();
}

mvuStreamReader::mvuReadError::~mvuReadError() = default;

// A reader without a stream has a read-ahead state too (never engaged, nothing unread), so that the
// inline reads test only what is unread.
mvuStreamReader::mvuStreamReader(IStream* stream) : m_stream(stream), m_ahead(std::make_shared<ReadAhead>()) {
  if (m_stream) m_stream->AddRef();
}

mvuStreamReader::mvuStreamReader(const mvuStreamReader& other)
    : m_stream(other.m_stream), m_version(other.m_version), m_ahead(other.m_ahead) {
  if (m_stream) m_stream->AddRef();
}

mvuStreamReader& mvuStreamReader::operator=(const mvuStreamReader& other) {
  if (this == &other) return *this;
  if (other.m_stream) other.m_stream->AddRef();
  Leave();
  m_stream = other.m_stream;
  m_version = other.m_version;
  m_ahead = other.m_ahead;
  return *this;
}

mvuStreamReader::~mvuStreamReader() { Leave(); }

void mvuStreamReader::Leave() {
  if (m_ahead && m_ahead.use_count() == 1 && m_ahead->inPlace) {
    EndMemoryStreamRead(m_stream, static_cast<ULONG>(m_ahead->next));
  } else if (m_ahead && m_ahead.use_count() == 1 && m_ahead->Unread() > 0) {
    LARGE_INTEGER back{};
    back.QuadPart = -static_cast<LONGLONG>(m_ahead->Unread());
    m_stream->Seek(back, STREAM_SEEK_CUR, nullptr);
  }
  m_ahead.reset();
  if (m_stream) m_stream->Release();
  m_stream = nullptr;
}

void mvuStreamReader::NoteValue() {
  ReadAhead& ahead = *m_ahead;
  if (ahead.engaged || ahead.declined || ++ahead.directValues < kDirectValues) return;
  // Reading ahead needs a stream that tells how much it still holds (the block is never larger) and
  // where it is (to give back what is not used).
  STATSTG stat{};
  LARGE_INTEGER zero{};
  ULARGE_INTEGER position{};
  if (FAILED(m_stream->Stat(&stat, STATFLAG_NONAME)) ||
      FAILED(m_stream->Seek(zero, STREAM_SEEK_CUR, &position)) || position.QuadPart >= stat.cbSize.QuadPart) {
    ahead.declined = true;
    return;
  }
  const ULONGLONG left = stat.cbSize.QuadPart - position.QuadPart;
  if (!ReadInPlace(left)) {
    ahead.capacity = static_cast<size_t>(std::clamp<ULONGLONG>(left, kSmallestBlock, kReadAheadBlock));
    ahead.block = std::make_unique<BYTE[]>(ahead.capacity);
    ahead.bytes = ahead.block.get();
  }
  ahead.engaged = true;
}

// A stream that another reader already reads in place, or whose rest is too long to hand out at once,
// is copied to the block instead.
bool mvuStreamReader::ReadInPlace(ULONGLONG left) {
  const uint8_t* data = nullptr;
  ULONG size = 0;
  if (FAILED(BeginMemoryStreamRead(m_stream, &data, &size))) return false;
  if (size != left || !data) {
    EndMemoryStreamRead(m_stream, 0);
    return false;
  }
  ReadAhead& ahead = *m_ahead;
  ahead.inPlace = true;
  ahead.bytes = data;
  ahead.capacity = ahead.end = size;
  ahead.next = 0;
  return true;
}

bool mvuStreamReader::HasBytes(uint64_t count) {
  if (!m_stream) return false;
  if (m_ahead->inPlace) return m_ahead->Unread() >= count;
  const uint64_t unread = m_ahead->engaged ? m_ahead->Unread() : 0;
  if (unread >= count) return true;
  STATSTG stat{};
  LARGE_INTEGER zero{};
  ULARGE_INTEGER position{};
  if (FAILED(m_stream->Stat(&stat, STATFLAG_NONAME)) ||
      FAILED(m_stream->Seek(zero, STREAM_SEEK_CUR, &position)))
    return true;
  if (position.QuadPart >= stat.cbSize.QuadPart) return count <= unread;
  return stat.cbSize.QuadPart - position.QuadPart >= count - unread;
}

// Short reads continue from the first byte not yet delivered; a value that the stream ends inside is an
// error like a value that is missing altogether, so a truncated stream never yields half a number.
void mvuStreamReader::ReadFixed(void* value, size_t size) {
  NoteValue();
  if (m_ahead->engaged) {
    if (m_ahead->Fill(m_stream, size) < size) throw mvuReadError();
    m_ahead->Take(value, size);
    return;
  }
  BYTE* next = static_cast<BYTE*>(value);
  BYTE scratch[sizeof(double)];
  size_t got = 0;
  while (got < size) {
    ULONG delivered = 0;
    m_stream->Read(scratch + got, static_cast<ULONG>(size - got), &delivered);
    if (delivered == 0) throw mvuReadError();
    got += std::min<size_t>(delivered, size - got);
  }
  std::copy(scratch, scratch + size, next);
}

void mvuStreamReader::ReadExactly(void* buffer, size_t size) {
  if (!m_ahead->engaged) {
    ReadStreamExactly(buffer, size);
    return;
  }
  ReadAhead& ahead = *m_ahead;
  if (ahead.inPlace) {
    if (ahead.Unread() < size) throw mvuReadError();
    ahead.Take(buffer, size);
    return;
  }
  BYTE* next = static_cast<BYTE*>(buffer);
  const size_t first = std::min(size, ahead.Unread());
  ahead.Take(next, first);
  next += first;
  size -= first;
  if (size == 0) return;
  // What does not fit the block goes straight to its destination.
  if (size >= ahead.capacity) {
    ReadStreamExactly(next, size);
    return;
  }
  bool failed = false;
  if (ahead.Fill(m_stream, size, &failed) < size) throw mvuReadError();
  ahead.Take(next, size);
}

void mvuStreamReader::ReadStreamExactly(void* buffer, size_t size) {
  BYTE* next = static_cast<BYTE*>(buffer);
  while (size > 0) {
    const ULONG ask = size > std::numeric_limits<ULONG>::max() ? std::numeric_limits<ULONG>::max()
                                                               : static_cast<ULONG>(size);
    ULONG delivered = 0;
    const HRESULT hr = m_stream->Read(next, ask, &delivered);
    if (FAILED(hr) || delivered == 0) throw mvuReadError();
    delivered = std::min(delivered, ask);
    next += delivered;
    size -= delivered;
  }
}

void mvuStreamReader::ReadVersion() {
  if (!m_stream) return;
  int32_t version;
  ReadFixed(&version, sizeof version);
  m_version = version;
}

void mvuStreamReader::ReadInt(int& value) {
  if (!m_stream) return;
  int32_t read;
  ReadFixed(&read, sizeof read);
  value = read;
}

void mvuStreamReader::ReadDouble(double& value) {
  if (!m_stream) return;
  double read;
  ReadFixed(&read, sizeof read);
  value = read;
}

void mvuStreamReader::ReadBool(bool& value) {
  if (!m_stream) return;
  BYTE read;
  ReadFixed(&read, 1);
  value = read != 0;
}

void mvuStreamReader::ReadString(CString& text) {
  if (!m_stream) return;
  NoteValue();

  // The count: the end of the stream here means an empty string, a failing stream does not.
  int32_t count = 0;
  if (m_ahead->engaged) {
    bool failed = false;
    const size_t unread = m_ahead->Fill(m_stream, sizeof count, &failed);
    if (unread == 0) {
      if (failed) throw mvuReadError();
      text.Empty();
      return;
    }
    if (unread < sizeof count) throw mvuReadError();
    m_ahead->Take(&count, sizeof count);
  } else {
    ULONG delivered = 0;
    if (FAILED(m_stream->Read(&count, sizeof count, &delivered))) throw mvuReadError();
    if (delivered == 0) {
      text.Empty();
      return;
    }
    if (delivered < sizeof count) {
      BYTE* rest = reinterpret_cast<BYTE*>(&count) + delivered;
      ReadStreamExactly(rest, sizeof count - delivered);
    }
  }
  if (count < 0) throw mvuReadError();
  if (count == 0) {
    text.Empty();
    return;
  }
  const size_t bytes = static_cast<size_t>(count) * sizeof(char16_t);
  if (!HasBytes(bytes)) throw mvuReadError();

  // A string that fits the block is copied from it into the text's own storage once every unit is there,
  // so a failed read leaves the text as it was.
  if (m_ahead->engaged && bytes <= m_ahead->capacity) {
    if (m_ahead->Fill(m_stream, bytes) < bytes) throw mvuReadError();
    text.AssignUnits(m_ahead->bytes + m_ahead->next, count);
    m_ahead->next += bytes;
    return;
  }
  if (count > kLongStringChunk) {
    ReadLongString(text, count);
    return;
  }
  std::u16string units(static_cast<size_t>(count), u'\0');
  ReadExactly(units.data(), bytes);
  text = CString(units);
}

// Reads in passes of at most one chunk, each asking only for what the string still lacks, so the
// stream ends right after the last code unit and the destination grows only as bytes arrive.
void mvuStreamReader::ReadLongString(CString& text, int count) {
  std::u16string units;
  std::u16string chunk;
  size_t missing = static_cast<size_t>(count);
  while (missing > 0) {
    const size_t pass = std::min<size_t>(missing, kLongStringChunk);
    chunk.resize(pass);
    ReadExactly(chunk.data(), pass * sizeof(char16_t));
    units.append(chunk);
    missing -= pass;
  }
  text = CString(units);
}

void mvuStreamReader::ReadBytes(int count, void* buffer) {
  if (!m_stream || count <= 0) return;
  NoteValue();
  ReadExactly(buffer, static_cast<size_t>(count));
}

const BYTE* mvuStreamReader::TakeBytesInPlace(size_t count) {
  ReadAhead& ahead = *m_ahead;
  if (!m_stream || count == 0 || !ahead.inPlace || ahead.inRun || ahead.Unread() < count) return nullptr;
  const BYTE* at = ahead.bytes + ahead.next;
  ahead.next += count;
  return at;
}

// A run reads from the block only once the reader reads ahead; before that its values go through the slow
// path below one by one, exactly as operator>> asks for them.
mvuStreamReader::Window mvuStreamReader::BeginRun() {
  if (!m_stream || !m_ahead->engaged) return Window{nullptr, nullptr};
  ReadAhead& ahead = *m_ahead;
  ahead.inRun = true;
  return Window{ahead.bytes + ahead.next, ahead.bytes + ahead.end};
}

// A read error inside the slow path leaves the run closed, so the run's stale position is not taken.
void mvuStreamReader::EndRun(const BYTE* used) {
  if (!m_stream || !m_ahead->inRun) return;
  ReadAhead& ahead = *m_ahead;
  ahead.next = static_cast<size_t>(used - ahead.bytes);
  ahead.inRun = false;
}

mvuStreamReader::Window mvuStreamReader::RunValue(const BYTE* used, void* value, size_t size) {
  EndRun(used);
  if (m_stream) ReadFixed(value, size);
  return BeginRun();
}

mvuStreamReader::Window mvuStreamReader::RunText(const BYTE* used, CString& text) {
  EndRun(used);
  ReadString(text);
  return BeginRun();
}

void mvuStreamReader::ReadChunked(std::vector<BYTE>& bytes, size_t count) {
  bytes.clear();
  while (bytes.size() < count) {
    const size_t have = bytes.size();
    const size_t pass = std::min(count - have, kByteRunChunk);
    bytes.resize(have + pass);
    ReadExactly(bytes.data() + have, pass);
  }
}

void mvuStreamReader::ReadPicture(Gdiplus::Bitmap*& picture) {
  picture = nullptr;
  if (!m_stream) return;
  int32_t count;
  ReadFixed(&count, sizeof count);
  if (count <= 0) return;
  if (!HasBytes(static_cast<uint64_t>(count))) throw mvuReadError();
  std::vector<BYTE> jpeg;
  ReadChunked(jpeg, static_cast<size_t>(count));
  if (mvuPictureCodecInterface* codec = mvuPictureCodecInterface::Installed())
    picture = codec->DecodeJpeg(jpeg.data(), jpeg.size());
}
