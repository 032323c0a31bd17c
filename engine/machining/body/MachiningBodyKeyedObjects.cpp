// The two keyed maps of a machined body and their stored form.
#include "MachiningBodyKeyedObjects.h"

#include "EmbeddedTemplate.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "base/CString.h"

namespace Weldment {

namespace {

// Entries go out in ascending key order. The stored key is the object's own GetKey(), so it must
// agree with the key the map files it under, and a map entry must not be null.
void KeyedObjectsWriteMap(mvuStreamWriter& writer, const MachiningBodyKeyedObjects::ObjectMap& objects) {
  writer << static_cast<int32_t>(objects.size());
  for (const auto& [key, object] : objects) {
    writer << object->GetCode() << object->GetKey();
    object->Write(writer);
  }
}

// Comes back normally only for a count of 0.
void KeyedObjectsReadMap(mvuStreamReader& reader, const char16_t* which) {
  int32_t count = 0;
  reader >> count;
  if (count == 0) return;
  if (count > 0) {
    // Read only so that the message can name the entry that stopped the load.
    int32_t code = 0;
    int32_t key = 0;
    reader >> code >> key;
    CString problem;
    problem.Format(u"the machined body's %s keyed object (code %d, key %d) cannot be read", which, code, key);
    CostingReadProblem::Throw(problem);
  }
  CString problem;
  problem.Format(u"the machined body's %s keyed object count %d is damaged", which, count);
  CostingReadProblem::Throw(problem);
}

}  // namespace

// Nothing in the stream marks where one map ends, so Read must take them in this same order.
void MachiningBodyKeyedObjects::Write(mvuStreamWriter& writer) {
  KeyedObjectsWriteMap(writer, firstMap);
  KeyedObjectsWriteMap(writer, secondMap);
}

void MachiningBodyKeyedObjects::Read(mvuStreamReader& reader) {
  KeyedObjectsReadMap(reader, u"first");
  KeyedObjectsReadMap(reader, u"second");
}

}  // namespace Weldment
