// The host's persistent reference to a model entity, kept as opaque bytes so that a costed object finds
// its body, face or feature again after the document is reopened.
#pragma once

class mvuStreamWriter;
class mvuStreamReader;

class mvuPersistentID {
 public:
  mvuPersistentID() = default;
  mvuPersistentID(const void* data, int length);
  mvuPersistentID(const mvuPersistentID& other);
  mvuPersistentID(mvuPersistentID&& other) noexcept;
  mvuPersistentID& operator=(const mvuPersistentID& other);
  mvuPersistentID& operator=(mvuPersistentID&& other) noexcept;
  ~mvuPersistentID();

  // Replaces the bytes with a copy; a length below 1 makes the identifier empty.
  void Set(const unsigned char* data, int length);
  // Null when empty.
  const unsigned char* GetData() const { return m_data; }
  int GetLength() const { return m_length; }

  bool operator==(const mvuPersistentID& other) const;
  bool operator!=(const mvuPersistentID& other) const { return !(*this == other); }

  // The byte count as a 32-bit integer, then the bytes.
  mvuStreamWriter& Write(mvuStreamWriter& writer) const;
  // Replaces the identifier with the stored one. On a read error the identifier is left as it was.
  mvuStreamReader& Read(mvuStreamReader& reader);

 private:
  void Free();

  unsigned char* m_data = nullptr;
  int m_length = 0;
};
