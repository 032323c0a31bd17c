// Writing side of the costing archive format.
#include "mvuStreamWriter.h"

#include <bit>
#include <limits>
#include <vector>

#include "mvuPictureCodecInterface.h"

#include "com/Stream.h"

// The stored form is the in-memory form of a little-endian machine.
static_assert(std::endian::native == std::endian::little, "archive values are stored little-endian");

mvuStreamWriter::mvuStreamWriter(IStream* stream) : m_stream(stream) {
  if (m_stream) m_stream->AddRef();
}

mvuStreamWriter::mvuStreamWriter(const mvuStreamWriter& other) : m_stream(other.m_stream) {
  if (m_stream) m_stream->AddRef();
}

mvuStreamWriter& mvuStreamWriter::operator=(const mvuStreamWriter& other) {
  if (other.m_stream) other.m_stream->AddRef();
  if (m_stream) m_stream->Release();
  m_stream = other.m_stream;
  return *this;
}

mvuStreamWriter::~mvuStreamWriter() {
  if (m_stream) m_stream->Release();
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

mvuStreamWriter& mvuStreamWriter::operator<<(int value) {
  if (m_stream) WriteRaw(&value, sizeof(int32_t));
  return *this;
}

mvuStreamWriter& mvuStreamWriter::operator<<(double value) {
  if (m_stream) WriteRaw(&value, sizeof(double));
  return *this;
}

mvuStreamWriter& mvuStreamWriter::operator<<(bool value) {
  const BYTE byte = value ? 1 : 0;
  if (m_stream) WriteRaw(&byte, 1);
  return *this;
}

mvuStreamWriter& mvuStreamWriter::operator<<(const CString& text) {
  WriteString(text);
  return *this;
}

bool mvuStreamWriter::WriteInt(int value) {
  if (!m_stream) return false;
  return WriteRaw(&value, sizeof(int32_t));
}

bool mvuStreamWriter::WriteString(const CString& text) {
  if (!m_stream) return false;
  const int32_t count = text.GetLength();
  if (!WriteRaw(&count, sizeof count)) return false;
  if (count == 0) return true;
  return WriteRaw(text.GetString(), static_cast<size_t>(count) * sizeof(char16_t));
}

bool mvuStreamWriter::WriteBytes(int count, const void* data) {
  if (!m_stream) return false;
  if (count <= 0) return true;
  if (!data) return false;
  return WriteRaw(data, static_cast<size_t>(count));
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
