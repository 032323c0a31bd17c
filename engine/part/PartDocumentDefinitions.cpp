// The custom operation definitions record of a part document.
#include "PartDocumentDefinitions.h"

#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// Stores the definitions as a counted list and reads them back, and adds single ones from the
// caller's values. Write and Read must keep the same field order; Write puts out every field,
// while Read skips those an older stream lacks.
mvuStreamWriter& PartDocumentDefinitions::Write(mvuStreamWriter& writer) {
  writer << static_cast<int>(m_definitions.size());
  for (const auto& [name, definition] : m_definitions) {
    const CustomOperationInfo& info = definition.info;
    writer << name << static_cast<int>(info.id) << static_cast<int>(info.setup_distribution) << info.cost
           << info.setup_cost << static_cast<int>(info.type) << static_cast<int>(info.unit_type) << definition.time;
  }
  return writer;
}

mvuStreamReader& PartDocumentDefinitions::Read(mvuStreamReader& reader) {
  const int version = reader.GetVersion();
  int count = 0;
  reader >> count;
  // Each definition takes at least its fixed fields: a count beyond the bytes left is damage.
  if (count < 0 || !reader.HasBytes(static_cast<uint64_t>(count) * 32u)) throw mvuStreamReader::mvuReadError();
  std::map<CString, Definition> read;
  for (int i = 0; i < count; ++i) {
    Definition definition;
    CustomOperationInfo& info = definition.info;
    // A stream before version 11 leaves unitType at -1, and one before version 15 leaves the time
    // at 0.
    int id = 0, distribution = -1, type = -1, unitType = -1;
    reader >> info.name >> id >> distribution >> info.cost >> info.setup_cost >> type;
    if (version >= 11) reader >> unitType;
    if (version >= 15) reader >> definition.time;
    info.id = id;
    info.setup_distribution = distribution;
    info.type = type;
    info.unit_type = unitType;
    read.emplace(info.name, std::move(definition));
  }
  // Taken over only once the whole record was read.
  for (auto& entry : read) m_definitions.emplace(entry.first, std::move(entry.second));
  return reader;
}

bool PartDocumentDefinitions::Add(const CString& name, double value, int32_t kind, double secondValue,
                                  int32_t distribution, int32_t unitType) {
  if (m_definitions.count(name)) return false;
  Definition definition;
  CustomOperationInfo& info = definition.info;
  info.name = name;
  info.type = kind;
  info.unit_type = unitType;
  info.setup_distribution = distribution;
  // For kind 10 the values change places: 30 and 5 give a time of 30 and a cost of 5, with the
  // setup cost left at its default. Any other kind gets cost 30 and setup cost 5.
  if (kind == 10) {
    info.cost = secondValue;
    definition.time = value;
  } else {
    info.cost = value;
    info.setup_cost = secondValue;
  }
  m_definitions.emplace(name, std::move(definition));
  return true;
}

}  // namespace Weldment
