// Objects a machined body keeps under an integer key, in two maps, and their place in the body's stored
// record. Nothing adds entries yet, so a body writes two zero counts; the record is kept in the format
// so that documents written with entries, and documents written after, stay readable.
#pragma once

#include <cstdint>
#include <map>

#include "mvuSerializableInterface.h"

class mvuStreamReader;
class mvuStreamWriter;

namespace Weldment {

class MachiningBody;

// An object of one of the maps: written after its code and its key.
class MachiningBodyKeyedObject : public mvuSerializableInterface {
 public:
  virtual int32_t GetCode() const = 0;
  virtual int32_t GetKey() const = 0;
};

class MachiningBodyKeyedObjects {
 public:
  using ObjectMap = std::map<int32_t, MachiningBodyKeyedObject*>;

  explicit MachiningBodyKeyedObjects(MachiningBody* owner) : owningBody(owner) {}
  MachiningBodyKeyedObjects(const MachiningBodyKeyedObjects&) = delete;
  MachiningBodyKeyedObjects& operator=(const MachiningBodyKeyedObjects&) = delete;

  // Each map: INT count, then per object in key order INT code, INT key and the object's own record.
  void Write(mvuStreamWriter& writer);
  // Both counts with their entries' code and key. An entry's object has no stated length and no kind
  // that makes one, so a non-zero count cannot be read past: it is a read error, and the maps stay empty.
  void Read(mvuStreamReader& reader);

  const ObjectMap& GetFirstMap() const { return firstMap; }
  const ObjectMap& GetSecondMap() const { return secondMap; }
  MachiningBody* GetOwningBody() const { return owningBody; }

 private:
  ObjectMap firstMap;
  ObjectMap secondMap;
  MachiningBody* owningBody;
};

}  // namespace Weldment
