// The stand-in operations of the template sync tests and their factory entries.
#include "TemplateSyncOperations.h"

namespace syncfake {

// The factory entries below and the tests work on one shared integer through this reference. It is
// a plain int without a lock, so operations are to be made and destroyed on one thread.
int& LiveOperations() {
  static int live = 0;
  return live;
}

namespace {

// The entry holds plain function pointers with no room for state, so the kind is compiled into
// each instantiation as a template argument.
template <int Kind, class Operation>
struct SyncFakeEntry {
  static CustomOperationInterface* Create(CostEntityInterface* owner) {
    ++LiveOperations();
    return new Operation(Kind, owner);
  }
  // The source operation is ignored: a copy starts with default fields and counts as one more live
  // operation.
  static CustomOperationInterface* Copy(CustomOperationInterface*, CostEntityInterface* owner) { return Create(owner); }
  static void Destroy(CustomOperationInterface* operation) {
    --LiveOperations();
    delete operation;
  }
  static CustomOperationFactory::Entry Make() {
    CustomOperationFactory::Entry entry;
    entry.create = &Create;
    entry.destroy = &Destroy;
    entry.createFrom = &Copy;
    return entry;
  }
};

// The position in this list is the kind under which the constructor registers the entry, so
// position and Kind argument must stay equal.
std::vector<CustomOperationFactory::Entry> SyncFakeEntries() {
  return {SyncFakeEntry<0, PlainOperation>::Make(),     SyncFakeEntry<1, PlainOperation>::Make(),
          SyncFakeEntry<2, FaceOperation>::Make(),      SyncFakeEntry<3, EdgeOperation>::Make(),
          SyncFakeEntry<4, StrokeOperation>::Make(),    SyncFakeEntry<5, PlainOperation>::Make(),
          SyncFakeEntry<6, BodyOperation>::Make(),      SyncFakeEntry<7, VolumeOperation>::Make(),
          SyncFakeEntry<8, ComponentOperation>::Make(), SyncFakeEntry<9, PlainOperation>::Make()};
}

}  // namespace

StandInOperations::StandInOperations() {
  const std::vector<CustomOperationFactory::Entry> entries = SyncFakeEntries();
  for (int kind = 0; kind < static_cast<int>(entries.size()); ++kind)
    m_previous.push_back(CustomOperationFactory::Instance().Exchange(static_cast<CustomOperationSelectionEnum>(kind),
                                                                     entries[kind]));
}

// Puts the saved entries back by the same index, so kind 3 gets back what m_previous[3] holds.
StandInOperations::~StandInOperations() {
  for (int kind = 0; kind < static_cast<int>(m_previous.size()); ++kind)
    CustomOperationFactory::Instance().Exchange(static_cast<CustomOperationSelectionEnum>(kind), m_previous[kind]);
}

}  // namespace syncfake
