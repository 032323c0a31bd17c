// The document's custom operation definitions and the creation of operations by kind.
#include "CustomOperationsManager.h"

#include "CustomOperations.h"
#include "EngineFactories.h"
#include "WeldmentFactoryKeys.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// The fixed fields of one stored definition: name count, id, distribution, cost, setup cost, type.
constexpr uint64_t kManagerDefinitionMinBytes = 4 + 4 + 4 + 8 + 8 + 4;
// No document holds more definitions than a user could type on the pages; a larger count is damage even
// when the bytes would be there.
constexpr int kManagerMaxDefinitions = 100000;

constexpr int32_t kManagerAssemblyOperationKind = static_cast<int32_t>(CustomOperationSelectionEnum::AssemblyOperation);

CustomOperationInfo ManagerDefinition(const CString& name, double value, int32_t kind, double secondValue,
                                      int32_t distribution, int32_t unitType) {
  CustomOperationInfo info;
  info.name = name;
  info.type = kind;
  info.unit_type = unitType;
  info.setup_distribution = distribution;
  if (kind == kManagerAssemblyOperationKind) {
    info.cost = secondValue;
    info.time = value;
  } else {
    info.cost = value;
    info.setup_cost = secondValue;
  }
  return info;
}

}  // namespace

mvuStreamWriter& CustomOperationsManager::Write(mvuStreamWriter& writer) {
  writer << static_cast<int>(m_definitions.size());
  for (const auto& [name, info] : m_definitions) {
    writer << name << static_cast<int>(info.id) << static_cast<int>(info.setup_distribution) << info.cost
           << info.setup_cost << static_cast<int>(info.type) << static_cast<int>(info.unit_type) << info.time;
  }
  return writer;
}

mvuStreamReader& CustomOperationsManager::Read(mvuStreamReader& reader) {
  const int version = reader.GetVersion();
  int count = 0;
  reader >> count;
  uint64_t perDefinition = kManagerDefinitionMinBytes;
  if (version >= 11) perDefinition += 4;
  if (version >= 15) perDefinition += 8;
  if (count < 0 || count > kManagerMaxDefinitions || !reader.HasBytes(static_cast<uint64_t>(count) * perDefinition))
    throw mvuStreamReader::mvuReadError();
  std::map<CString, CustomOperationInfo> read;
  for (int i = 0; i < count; ++i) {
    CustomOperationInfo info;
    int id = 0, distribution = -1, type = -1, unitType = -1;
    reader >> info.name >> id >> distribution >> info.cost >> info.setup_cost >> type;
    if (version >= 11) reader >> unitType;
    if (version >= 15) reader >> info.time;
    info.id = id;
    info.setup_distribution = distribution;
    info.type = type;
    info.unit_type = unitType;
    read.emplace(info.name, info);
  }
  // Taken over only once the whole record was read.
  for (auto& entry : read) m_definitions.emplace(entry.first, std::move(entry.second));
  return reader;
}

bool CustomOperationsManager::AddOperation(const CString& name, double value, int32_t kind, double secondValue,
                                           int32_t distribution, int32_t unitType) {
  if (m_definitions.count(name)) return false;
  m_definitions.emplace(name, ManagerDefinition(name, value, kind, secondValue, distribution, unitType));
  return true;
}

bool CustomOperationsManager::EditOperation(const CString& oldName, const CString& newName, double value,
                                            int32_t kind, double secondValue, int32_t distribution,
                                            int32_t unitType) {
  auto edited = m_definitions.find(oldName);
  if (edited == m_definitions.end()) return false;
  // Renaming onto another definition's name would lose one of the two: the edit is refused instead.
  if (newName != oldName && m_definitions.count(newName)) return false;
  m_definitions.erase(edited);
  m_definitions.emplace(newName, ManagerDefinition(newName, value, kind, secondValue, distribution, unitType));
  return true;
}

void CustomOperationsManager::RemoveOperation(const CString& name) { m_definitions.erase(name); }

std::vector<CustomOperationInfo> CustomOperationsManager::GetDefinitions() const {
  std::vector<CustomOperationInfo> definitions;
  definitions.reserve(m_definitions.size());
  for (const auto& entry : m_definitions) definitions.push_back(entry.second);
  return definitions;
}

CustomOperationInterface* CreateCustomOperation(int32_t kind, CostEntityInterface* owner) {
  // The assembly operation is no product of the factory: made here with no time, no rate and no cost,
  // priced per component until the template or the user says otherwise.
  if (kind == kManagerAssemblyOperationKind) return new AssemblyOperation(owner);
  return CustomOperationFactory::Instance().Create(static_cast<CustomOperationSelectionEnum>(kind), owner);
}

CustomOperationInterface* CreateDocumentCustomOperation(int32_t kind, CostEntityInterface* owner,
                                                        bool assemblyDocument) {
  const auto selection = static_cast<CustomOperationSelectionEnum>(kind);
  if (!assemblyDocument) {
    if (selection == CustomOperationSelectionEnum::Assembly) return nullptr;
    return CreateCustomOperation(kind, owner);
  }
  if (selection == CustomOperationSelectionEnum::Body) return nullptr;
  if (selection == CustomOperationSelectionEnum::Part)
    return CreateCustomOperation(static_cast<int32_t>(CustomOperationSelectionEnum::Component), owner);
  return CreateCustomOperation(kind, owner);
}

}  // namespace Weldment
