// The recording stand-ins of the configuration's factories.
#include "ConfigRecordingFactories.h"

#include "EngineFactories.h"
#include "WeldmentFactoryKeys.h"
#include "mvuStreamReader.h"

namespace recordtest {

using Weldment::CostEntityInterface;
using Weldment::CustomOperationFactory;
using Weldment::CustomOperationInterface;
using Weldment::CustomOperationSelectionEnum;

// This log is separate from configtest::FactoryLog. It grows for the life of the process unless a
// caller empties it through the returned reference.
std::vector<std::string>& FactoryLog() {
  static std::vector<std::string> log;
  return log;
}

namespace {

void Note(const char* what, const char* family, int32_t kind) {
  FactoryLog().push_back(std::string(what) + " " + family + " " + std::to_string(kind));
}

// The factory is given plain function pointers, and Create receives no kind, so the kind is baked
// in as a template argument. Each kind thus gets its own set of functions: Create of the entry for
// 2 logs "made operation 2".
template <int Kind>
struct OperationEntry {
  static CustomOperationInterface* Create(CostEntityInterface*) {
    Note("made", "operation", Kind);
    return new RecordingOperation(Kind);
  }
  // Nothing is read from the source: the copy is a fresh object that shares only the kind.
  static CustomOperationInterface* Copy(CustomOperationInterface*, CostEntityInterface*) {
    Note("copied", "operation", Kind);
    return new RecordingOperation(Kind);
  }
  static void Destroy(CustomOperationInterface* operation) {
    Note("destroyed", "operation", Kind);
    delete operation;
  }
  static void Register() {
    CustomOperationFactory::Instance().Register(static_cast<CustomOperationSelectionEnum>(Kind), &Create, &Destroy,
                                                &Copy);
  }
};

template <int... Kinds>
void RegisterOperations(std::integer_sequence<int, Kinds...>) {
  (OperationEntry<Kinds>::Register(), ...);
}

}  // namespace

mvuStreamReader& RecordingOperation::Read(mvuStreamReader&) { throw mvuStreamReader::mvuReadError(); }

void RegisterRecordingFactories() {
  // The lambda runs when the static is first initialised, so later calls register nothing.
  static const bool registered = [] {
    RegisterOperations(std::integer_sequence<int, 0, 1, 2, 3, 4, 6, 7, 8, 9>());
    return true;
  }();
  (void)registered;
}

}  // namespace recordtest
