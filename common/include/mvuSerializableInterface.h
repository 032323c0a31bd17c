// The contract of every costing object that is saved into, and loaded from, a host document's stream.
#pragma once

class mvuStreamWriter;
class mvuStreamReader;

class mvuSerializableInterface {
 public:
  virtual ~mvuSerializableInterface() = default;
  // Writes the object's fields in their stored order; returns the same writer.
  virtual mvuStreamWriter& Write(mvuStreamWriter& writer) = 0;
  // Reads the fields back; fields added in later format versions are read only when
  // mvuStreamReader::GetVersion says the stream holds them.
  virtual mvuStreamReader& Read(mvuStreamReader& reader) = 0;
};
