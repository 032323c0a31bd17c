// The shared pieces of the custom operation kinds that are no template: id lists in the record, the
// owner's document, the context assembly and the count of live operations.
#include "CustomOperationBase.h"

#include "AssemblyInterface.h"

#include "EngineAccessors.h"
#include "HostSelection.h"
#include "WeldmentPrj.h"

namespace Weldment {

namespace {

// The byte count of an id: the least one stored id takes.
constexpr uint64_t kStoredIdMinimumBytes = 4;

ModelInterface* ProjectContextAssembly(bool activeDocument) {
  WeldmentPrj* project = GetWeldmentPrj();
  if (!project) return nullptr;
  return project->GetAssembly(activeDocument);
}

ContextAssemblyFinder& CurrentContextFinder() {
  static ContextAssemblyFinder finder = &ProjectContextAssembly;
  return finder;
}

int32_t& LiveCustomOperations() {
  static int32_t live = 0;
  return live;
}

}  // namespace

void WriteIdList(mvuStreamWriter& writer, const PersistentIdList& ids) {
  writer << static_cast<int32_t>(ids.size());
  for (const mvuPersistentID& id : ids) id.Write(writer);
}

void ReadIdList(mvuStreamReader& reader, PersistentIdList& ids) {
  int32_t count = 0;
  reader >> count;
  if (count < 0 || count > kMaxStoredIdCount ||
      !reader.HasBytes(static_cast<uint64_t>(count) * kStoredIdMinimumBytes))
    throw mvuStreamReader::mvuReadError();
  PersistentIdList read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    mvuPersistentID id;
    id.Read(reader);
    read.push_back(std::move(id));
  }
  ids = std::move(read);
}

ModelInterface* OwnerDocument(CostEntityInterface* owner) { return owner ? owner->GetModel() : nullptr; }

ContextAssemblyFinder SetContextAssemblyFinder(ContextAssemblyFinder finder) {
  ContextAssemblyFinder previous = CurrentContextFinder();
  CurrentContextFinder() = finder ? finder : &ProjectContextAssembly;
  return previous;
}

ModelInterface* FindContextAssembly(bool activeDocument) { return CurrentContextFinder()(activeDocument); }

int32_t CountLiveCustomOperations() { return LiveCustomOperations(); }
void NoteCustomOperationMade() { ++LiveCustomOperations(); }
void NoteCustomOperationDestroyed() { --LiveCustomOperations(); }

CustomOperationSelection::CustomOperationSelection(const CustomOperationSelection& source)
    : entities(HeldCopy(source.entities)), context(source.context), m_ids(source.Ids()) {}

CustomOperationSelection::~CustomOperationSelection() {
  // Each release is a locked instruction on an object of the host's, which keeps the next entity's loads
  // from starting before it ends: past the cache's size every release waited for its object alone. The
  // objects a few places on are asked for first, so their lines come in while the earlier ones go.
  constexpr size_t kAhead = 16;
  const size_t count = entities.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(entities[i + kAhead].p, 1);
    entities[i].Release();
  }
}

void CustomOperationSelection::ReadPendingIds() const {
  if (!m_pendingFrom) return;
  ModelInterface* document = m_pendingFrom;
  m_pendingFrom = nullptr;
  m_ids.reserve(m_pendingCount);
  for (size_t i = 0; i < m_pendingCount; ++i) {
    mvuPersistentID id;
    document->GetPersistentID(id, entities[i]);
    m_ids.push_back(std::move(id));
  }
  m_pendingCount = 0;
}

void CustomOperationSelection::Replace(HostEntityList given, ModelInterface* document, bool keepWithoutDocument) {
  entities.clear();
  m_ids.clear();
  m_pendingFrom = nullptr;
  m_pendingCount = 0;
  if (!document) {
    if (keepWithoutDocument) entities = std::move(given);
    return;
  }
  entities = std::move(given);
  m_pendingFrom = document;
  m_pendingCount = entities.size();
  if (!deferIds) ReadPendingIds();
}

}  // namespace Weldment
