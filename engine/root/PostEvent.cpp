// What each deferred event does when it runs: the work of its document's wrapper in the project.
#include "PostEvent.h"

#include "AssemblyInterface.h"
#include "BaseModelInterface.h"
#include "WeldmentPrj.h"

namespace Weldment {

namespace {

// Carries out deferred events by finding the sink's wrapper through the current project at the
// moment they run, not when they were posted. If the sink is null, or the project or wrapper is
// gone by then, nothing happens. The part update recalculates whichever wrapper it finds; the
// other events need an assembly wrapper and differ in the assembly method they call.
BaseModelInterface* WrapperOf(ModelDocInterface* sink) {
  WeldmentPrj* project = WeldmentPrj::Current();
  return sink && project ? project->FindDocument(sink) : nullptr;
}

AssemblyInterface* AssemblyOf(ModelDocInterface* sink) { return AssemblyWrapperOf(WrapperOf(sink)); }

}  // namespace

void PartUpdateModelEvent::Run() {
  if (BaseModelInterface* wrapper = WrapperOf(m_sink)) wrapper->Recalculate(true);
}

void ActiveModelChangedEvent::Run() {
  if (AssemblyInterface* assembly = AssemblyOf(m_sink)) assembly->Rebuild();
}

void InsertComponentEvent::Run() {
  if (AssemblyInterface* assembly = AssemblyOf(m_sink)) assembly->RebuildAndRecost();
}

// Does the same work as ActiveModelChangedEvent; the two differ in their kind number, 4 against 1.
void InContextEditEvent::Run() {
  if (AssemblyInterface* assembly = AssemblyOf(m_sink)) assembly->Rebuild();
}

void DeleteComponentEvent::Run() {
  if (AssemblyInterface* assembly = AssemblyOf(m_sink)) assembly->RefreshAll();
}

void ComponentConfigChangeEvent::Run() {
  if (AssemblyInterface* assembly = AssemblyOf(m_sink)) assembly->Recost();
}

void ComponentRenameEvent::Run() {
  if (AssemblyInterface* assembly = AssemblyOf(m_sink)) assembly->RefreshView();
}

void AddAssemblyFeatureEvent::Run() {
  if (AssemblyInterface* assembly = AssemblyOf(m_sink)) assembly->RecostCurrentConfiguration();
}

}  // namespace Weldment
