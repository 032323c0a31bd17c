// Copying, comparing and storing persistent entity references.
#include "mvuPersistentID.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace {
// The most a stored identifier's bytes are read in one pass.
constexpr size_t kReadChunk = 0x100000;
}  // namespace

mvuPersistentID::mvuPersistentID(const void* data, int length) {
  Set(static_cast<const unsigned char*>(data), length);
}

mvuPersistentID::mvuPersistentID(const mvuPersistentID& other) { Set(other.m_data, other.m_length); }

mvuPersistentID::mvuPersistentID(mvuPersistentID&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_length(std::exchange(other.m_length, 0)) {}

mvuPersistentID& mvuPersistentID::operator=(const mvuPersistentID& other) {
  if (this != &other) Set(other.m_data, other.m_length);
  return *this;
}

mvuPersistentID& mvuPersistentID::operator=(mvuPersistentID&& other) noexcept {
  if (this != &other) {
    Free();
    m_data = std::exchange(other.m_data, nullptr);
    m_length = std::exchange(other.m_length, 0);
  }
  return *this;
}

mvuPersistentID::~mvuPersistentID() { Free(); }

void mvuPersistentID::Free() {
  delete[] m_data;
  m_data = nullptr;
  m_length = 0;
}

void mvuPersistentID::Set(const unsigned char* data, int length) {
  unsigned char* copy = nullptr;
  if (length > 0 && data) {
    copy = new unsigned char[length];
    std::memcpy(copy, data, static_cast<size_t>(length));
  } else {
    length = 0;
  }
  Free();
  m_data = copy;
  m_length = length;
}

bool mvuPersistentID::operator==(const mvuPersistentID& other) const {
  if (m_length != other.m_length) return false;
  return m_length == 0 || std::memcmp(m_data, other.m_data, static_cast<size_t>(m_length)) == 0;
}

mvuStreamWriter& mvuPersistentID::Write(mvuStreamWriter& writer) const {
  if (writer.WriteInt(m_length)) writer.WriteBytes(m_length, m_data);
  return writer;
}

mvuStreamReader& mvuPersistentID::Read(mvuStreamReader& reader) {
  if (!reader.IsValid()) return reader;
  int length = 0;
  reader.ReadInt(length);
  // A negative or oversized count is damage, not a size to allocate.
  if (length < 0 || !reader.HasBytes(static_cast<uint64_t>(length))) throw mvuStreamReader::mvuReadError();
  // A stream that cannot tell its size passes any count, so the bytes are taken a chunk at a time and
  // the identifier's own copy is made once they are all there.
  std::vector<unsigned char> bytes;
  while (bytes.size() < static_cast<size_t>(length)) {
    const size_t have = bytes.size();
    const size_t pass = std::min(static_cast<size_t>(length) - have, kReadChunk);
    bytes.resize(have + pass);
    reader.ReadBytes(static_cast<int>(pass), bytes.data() + have);
  }
  Set(bytes.data(), length);
  return reader;
}
