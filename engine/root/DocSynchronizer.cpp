// Saved documents reported to the open wrappers at the next activation.
#include "DocSynchronizer.h"

#include "AddinInterface.h"
#include "AssemblyInterface.h"
#include "EngineAccessors.h"
#include "ModelInterface.h"
#include "WeldmentPrj.h"

namespace Weldment {

namespace {

// Collects saved part and assembly documents by configuration id and replays them to the open
// wrappers through OnDocumentReloaded. Both recording methods go through Record, which drops
// repeats; Synchronize reads the two lists without emptying them, so the same saves are replayed
// until Clear is called. The object constructed last registers itself here, and a destructor
// withdraws the pointer only if it is still its own.
DocSynchronizer*& SyncInstance() {
  static DocSynchronizer* instance = nullptr;
  return instance;
}

// Different interface pointers may stand for one document, so the host decides when the pointers
// differ. Without a project there is no application to ask, and they count as different documents.
bool SyncSameDocument(IUnknown* a, IUnknown* b) {
  if (!a || !b) return false;
  if (a == b) return true;
  CComPtr<Morvhost::IMorvApp> app;
  // Attach adds no reference of its own; the smart pointer releases the application on return.
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  long same = 0;
  return app && SUCCEEDED(app->IsSame(a, b, &same)) && same == 1;
}

}  // namespace

DocSynchronizer::DocSynchronizer() { SyncInstance() = this; }

DocSynchronizer::~DocSynchronizer() {
  Clear();
  if (SyncInstance() == this) SyncInstance() = nullptr;
}

DocSynchronizer* DocSynchronizer::Get() {
  if (!SyncInstance()) GetWeldmentPrj();  // tells the user when the engine is not set up
  return SyncInstance();
}

void DocSynchronizer::Record(SavedDocuments& saved, ModelInterface* wrapper, int32_t configurationId) {
  if (!wrapper) return;
  CComPtr<Morvhost::IModelDocument> document;
  wrapper->GetModelDoc(document);
  if (!document) return;
  // Repeats are looked for only under the same id, so a document saved in configurations 1 and 2
  // gets two entries, but one saved twice in configuration 1 gets a single entry.
  auto [first, last] = saved.equal_range(configurationId);
  for (auto it = first; it != last; ++it)
    if (SyncSameDocument(it->second, document)) return;
  saved.emplace(configurationId, document);
}

void DocSynchronizer::RecordSavedPart(ModelInterface* part, int32_t configurationId) {
  Record(m_savedParts, part, configurationId);
}

void DocSynchronizer::RecordSavedAssembly(ModelInterface* assembly, int32_t configurationId) {
  Record(m_savedAssemblies, assembly, configurationId);
}

void DocSynchronizer::Synchronize(const std::map<ModelDocInterface*, BaseModelInterface*>& documents) {
  // Leaves before the accessors below, which show a message box when their object is missing.
  if ((m_savedParts.empty() && m_savedAssemblies.empty()) || documents.empty()) return;
  WeldmentPrj* project = GetWeldmentPrj();
  AddinInterface* addin = GetAddinInterface();
  // Copies: a reload may post events or change the document map.
  const SavedDocuments savedParts = m_savedParts;
  const SavedDocuments savedAssemblies = m_savedAssemblies;
  for (const auto& [sink, base] : documents) {
    auto* wrapper = dynamic_cast<ModelInterface*>(base);
    if (!wrapper) continue;
    const int32_t type = wrapper->GetDocType();
    if (type == 1) {
      CComPtr<Morvhost::IModelDocument> own;
      wrapper->GetModelDoc(own);
      for (const auto& [id, assemblyDocument] : savedAssemblies) {
        ModelDocInterface* assemblySink = addin ? addin->FindModelDoc(assemblyDocument) : nullptr;
        auto* assembly = project && assemblySink ? AssemblyWrapperOf(project->FindDocument(assemblySink))
                                                 : nullptr;
        // A saved assembly that no longer has a sink or a wrapper is skipped.
        if (!assembly) continue;
        ComponentDocumentList parts;
        assembly->CollectComponentDocuments(parts, nullptr);
        for (ModelInterface* component : parts) {
          CComPtr<Morvhost::IModelDocument> componentDocument;
          if (component) component->GetModelDoc(componentDocument);
          // The first component that matches this part's document triggers the reload and ends the
          // search, so a part used many times in one assembly reloads once for that entry.
          if (SyncSameDocument(componentDocument, own)) {
            wrapper->OnDocumentReloaded(componentDocument);
            break;
          }
        }
      }
    } else if (type == 2) {
      if (!savedAssemblies.empty()) {
        if (AssemblyInterface* active = project ? project->GetAssembly(true) : nullptr) {
          // An assembly that is not the active one is told once, with the active assembly's
          // document; the active one is told of each saved assembly.
          if (active != wrapper) {
            CComPtr<Morvhost::IModelDocument> activeDocument;
            active->GetModelDoc(activeDocument);
            wrapper->OnDocumentReloaded(activeDocument);
          } else {
            for (const auto& [id, document] : savedAssemblies) wrapper->OnDocumentReloaded(document);
          }
        }
      }
      // Saved parts are reported to an assembly wrapper without checking here that they are among
      // its components.
      for (const auto& [id, document] : savedParts) wrapper->OnDocumentReloaded(document);
    }
  }
}

// Emptying the lists also releases the document references they hold.
void DocSynchronizer::Clear() {
  m_savedParts.clear();
  m_savedAssemblies.clear();
}

}  // namespace Weldment
