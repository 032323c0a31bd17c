// Lookups in the registry tree and its file image.
//
// Image: a 32-byte header - magic "MRVREG1\n", format version (u32), payload length (u32), stamp (u64),
// CRC-32 of the payload (u32), reserved (u32) - then the payload: the root key, each key being its name,
// its values (name, type, data) and its subkeys, recursively. Names are counted UTF-16LE, numbers
// little-endian.
#include "RegistryTree.h"

#include <array>
#include <cstring>

namespace mrv {
namespace {

// Turns a registry tree into one byte string and back, and looks up values and subkeys in the
// tree. Writing appends the payload recursively, then puts a header in front that describes it.
// Reading runs the other way: magic and version, length and checksum must all hold before a
// bounded cursor walks the payload and builds a new tree. Writer and parser mirror each other
// field by field, so a change to one needs the same change in the other.
constexpr char kMagic[8] = {'M', 'R', 'V', 'R', 'E', 'G', '1', '\n'};
constexpr uint32_t kVersion = 1;

// Each entry is the CRC of one byte value, worked out bit by bit with the reflected polynomial.
// The table is built on first use, and initialisation of a local static is thread-safe.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

// Empty input gives 0, as the starting value and the final inversion cancel out.
uint32_t Crc32(const char* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = CrcTable()[(crc ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Shifts fix the byte order whatever the host's: 0x01020304 is appended as 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The length counts UTF-16 units, not bytes or characters: a two-unit name takes 4 + 4 bytes.
void PutName(std::string& out, const CString& name) {
  PutU32(out, static_cast<uint32_t>(name.GetLength()));
  for (int i = 0; i < name.GetLength(); ++i) {
    char16_t unit = name[i];
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
}

void PutKey(std::string& out, const RegistryKeyNode& key) {
  PutName(out, key.name);
  PutU32(out, static_cast<uint32_t>(key.values.size()));
  for (const RegistryValue& value : key.values) {
    PutName(out, value.name);
    PutU32(out, value.type);
    PutU32(out, static_cast<uint32_t>(value.data.size()));
    out.append(reinterpret_cast<const char*>(value.data.data()), value.data.size());
  }
  PutU32(out, static_cast<uint32_t>(key.subkeys.size()));
  // Only the node is written, not the map's key; ParseKey rebuilds that key from the node's own
  // name, so the two must agree.
  for (const auto& entry : key.subkeys) PutKey(out, *entry.second);
}

uint32_t GetU32(const char* p) {
  uint32_t v = 0;
  // The cast stops a signed char of 0x80 or above from being sign-extended over the higher bytes.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return v;
}

uint64_t GetU64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return v;
}

// Every count read from the image is checked against the bytes left before it is used.
class Reader {
 public:
  // Borrows the bytes, which must outlive the reader. A failed read is not rewound, so parsing has
  // to stop there.
  Reader(const char* data, size_t size) : m_data(data), m_left(size) {}
  bool U32(uint32_t& v) {
    if (m_left < 4) return false;
    v = GetU32(m_data);
    Skip(4);
    return true;
  }
  bool Name(CString& name) {
    uint32_t length;
    // Dividing what is left avoids an overflow in doubling the length: with 5 bytes left, at most
    // 2 units pass.
    if (!U32(length) || length > m_left / 2) return false;
    std::u16string text(length, u'\0');
    for (uint32_t i = 0; i < length; ++i) text[i] = static_cast<char16_t>(GetU32Pair(i));
    Skip(size_t(length) * 2);
    name = CString(text);
    return true;
  }
  bool Bytes(std::vector<BYTE>& bytes) {
    uint32_t length;
    if (!U32(length) || length > m_left) return false;
    bytes.assign(reinterpret_cast<const BYTE*>(m_data), reinterpret_cast<const BYTE*>(m_data) + length);
    Skip(length);
    return true;
  }
  bool AtEnd() const { return m_left == 0; }
  size_t Left() const { return m_left; }

 private:
  // Yields one 16-bit unit, low byte first: bytes 41 00 give 0x0041.
  uint32_t GetU32Pair(uint32_t i) const {
    return static_cast<uint8_t>(m_data[2 * i]) | (static_cast<uint32_t>(static_cast<uint8_t>(m_data[2 * i + 1])) << 8);
  }
  // Callers check n against m_left first; a larger n would wrap the unsigned count.
  void Skip(size_t n) {
    m_data += n;
    m_left -= n;
  }
  const char* m_data;
  size_t m_left;
};

bool ParseKey(Reader& in, RegistryKeyNode& key, int depth) {
  if (depth > kRegistryMaxDepth || !in.Name(key.name)) return false;
  uint32_t valueCount;
  // The smallest value record is 12 bytes: a bound on a count that could otherwise reserve at will.
  if (!in.U32(valueCount) || valueCount > in.Left() / 12) return false;
  key.values.resize(valueCount);
  for (RegistryValue& value : key.values) {
    if (!in.Name(value.name) || !in.U32(value.type) || !in.Bytes(value.data)) return false;
  }
  uint32_t subkeyCount;
  // An empty subkey also takes 12 bytes: name length, value count and subkey count. With 30 bytes
  // left, a count of 3 is refused.
  if (!in.U32(subkeyCount) || subkeyCount > in.Left() / 12) return false;
  for (uint32_t i = 0; i < subkeyCount; ++i) {
    auto subkey = std::make_unique<RegistryKeyNode>();
    if (!ParseKey(in, *subkey, depth + 1)) return false;
    CString name = subkey->name;
    if (!key.subkeys.emplace(name, std::move(subkey)).second) return false;  // duplicate: not our writing
  }
  return true;
}

}  // namespace

// The result points into the node's own values, so it must not be held while values are added or
// removed.
RegistryValue* RegistryKeyNode::FindValue(const CString& valueName) {
  for (RegistryValue& value : values) {
    if (value.name.CompareNoCase(valueName) == 0) return &value;
  }
  return nullptr;
}

RegistryKeyNode* RegistryKeyNode::FindSubkey(const CString& subkeyName) const {
  auto found = subkeys.find(subkeyName);
  return found == subkeys.end() ? nullptr : found->second.get();
}

std::string SerializeRegistry(const RegistryKeyNode& root, uint64_t stamp) {
  // Built first because the header in front of it carries its length and checksum.
  std::string payload;
  PutKey(payload, root);
  std::string image(kMagic, sizeof kMagic);
  PutU32(image, kVersion);
  PutU32(image, static_cast<uint32_t>(payload.size()));
  PutU64(image, stamp);
  PutU32(image, Crc32(payload.data(), payload.size()));
  PutU32(image, 0);
  image += payload;
  return image;
}

// Needs the header alone, which lets Refresh compare stamps without reading the payload. On
// failure the stamp is left as it was.
bool ReadRegistryStamp(const char* header, size_t size, uint64_t& stamp) {
  if (size < kRegistryHeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0) return false;
  if (GetU32(header + 8) != kVersion) return false;
  stamp = GetU64(header + 16);
  return true;
}

bool ParseRegistry(const std::string& image, RegistryKeyNode& root, uint64_t& stamp) {
  if (!ReadRegistryStamp(image.data(), image.size(), stamp)) return false;
  uint32_t length = GetU32(image.data() + 12);
  // Cannot wrap, since ReadRegistryStamp has refused anything shorter than a header. Both missing
  // and trailing bytes fail here.
  if (image.size() - kRegistryHeaderSize != length) return false;
  const char* payload = image.data() + kRegistryHeaderSize;
  if (Crc32(payload, length) != GetU32(image.data() + 24)) return false;
  Reader in(payload, length);
  RegistryKeyNode parsed;
  if (!ParseKey(in, parsed, 0) || !in.AtEnd()) return false;
  // The caller's tree is replaced only after every check has passed; the stamp, though, may
  // already be set when parsing fails.
  root = std::move(parsed);
  return true;
}

}  // namespace mrv
