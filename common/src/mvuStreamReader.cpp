// Reading side of the costing archive format. Counts come from files that may be damaged or hostile, so
// each one is checked against the bytes the stream still holds before a buffer is made for it.
#include "mvuStreamReader.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "mvuPictureCodecInterface.h"

#include "com/Stream.h"

static_assert(std::endian::native == std::endian::little, "archive values are stored little-endian");

namespace {
// Strings longer than this many code units are read in passes of this size.
constexpr int kLongStringChunk = 0x100000;
}  // namespace

mvuStreamReader::mvuReadError::~mvuReadError() = default;

mvuStreamReader::mvuStreamReader(IStream* stream) : m_stream(stream) {
  if (m_stream) m_stream->AddRef();
}

mvuStreamReader::mvuStreamReader(const mvuStreamReader& other)
    : m_stream(other.m_stream), m_version(other.m_version) {
  if (m_stream) m_stream->AddRef();
}

mvuStreamReader& mvuStreamReader::operator=(const mvuStreamReader& other) {
  if (other.m_stream) other.m_stream->AddRef();
  if (m_stream) m_stream->Release();
  m_stream = other.m_stream;
  m_version = other.m_version;
  return *this;
}

mvuStreamReader::~mvuStreamReader() {
  if (m_stream) m_stream->Release();
}

bool mvuStreamReader::HasBytes(uint64_t count) {
  if (!m_stream) return false;
  STATSTG stat{};
  LARGE_INTEGER zero{};
  ULARGE_INTEGER position{};
  if (FAILED(m_stream->Stat(&stat, STATFLAG_NONAME)) ||
      FAILED(m_stream->Seek(zero, STREAM_SEEK_CUR, &position)))
    return true;
  if (position.QuadPart >= stat.cbSize.QuadPart) return count == 0;
  return stat.cbSize.QuadPart - position.QuadPart >= count;
}

// Short reads continue from the first byte not yet delivered; a value that the stream ends inside is an
// error like a value that is missing altogether, so a truncated stream never yields half a number.
void mvuStreamReader::ReadFixed(void* value, size_t size) {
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

mvuStreamReader& mvuStreamReader::operator>>(int& value) {
  ReadInt(value);
  return *this;
}

mvuStreamReader& mvuStreamReader::operator>>(double& value) {
  if (!m_stream) return *this;
  double read;
  ReadFixed(&read, sizeof read);
  value = read;
  return *this;
}

mvuStreamReader& mvuStreamReader::operator>>(bool& value) {
  if (!m_stream) return *this;
  BYTE read;
  ReadFixed(&read, 1);
  value = read != 0;
  return *this;
}

mvuStreamReader& mvuStreamReader::operator>>(CString& text) {
  ReadString(text);
  return *this;
}

void mvuStreamReader::ReadString(CString& text) {
  if (!m_stream) return;

  // The count: the end of the stream here means an empty string, a failing stream does not.
  int32_t count = 0;
  ULONG delivered = 0;
  if (FAILED(m_stream->Read(&count, sizeof count, &delivered))) throw mvuReadError();
  if (delivered == 0) {
    text.Empty();
    return;
  }
  if (delivered < sizeof count) {
    BYTE* rest = reinterpret_cast<BYTE*>(&count) + delivered;
    ReadExactly(rest, sizeof count - delivered);
  }
  if (count < 0) throw mvuReadError();
  if (count == 0) {
    text.Empty();
    return;
  }
  if (!HasBytes(static_cast<uint64_t>(count) * sizeof(char16_t))) throw mvuReadError();

  if (count > kLongStringChunk) {
    ReadLongString(text, count);
    return;
  }
  std::u16string units(static_cast<size_t>(count), u'\0');
  ReadExactly(units.data(), units.size() * sizeof(char16_t));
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
  ReadExactly(buffer, static_cast<size_t>(count));
}

void mvuStreamReader::ReadPicture(Gdiplus::Bitmap*& picture) {
  picture = nullptr;
  if (!m_stream) return;
  int32_t count;
  ReadFixed(&count, sizeof count);
  if (count <= 0) return;
  if (!HasBytes(static_cast<uint64_t>(count))) throw mvuReadError();
  std::vector<BYTE> jpeg(static_cast<size_t>(count));
  ReadExactly(jpeg.data(), jpeg.size());
  if (mvuPictureCodecInterface* codec = mvuPictureCodecInterface::Installed())
    picture = codec->DecodeJpeg(jpeg.data(), jpeg.size());
}
