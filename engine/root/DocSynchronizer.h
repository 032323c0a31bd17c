// Remembers which part and assembly documents saved their costing data since the last document
// activation, and at the next activation tells the open wrappers to reload what they show from them: an
// assembly showing a component's cost, or a part that is a component of a saved assembly, picks up the new
// values. One per process, owned by the project.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

class ModelDocInterface;

namespace Weldment {

class BaseModelInterface;
class ModelInterface;

class DocSyncInterface {
 public:
  virtual ~DocSyncInterface() = default;
};

class DocSynchronizer : public DocSyncInterface {
 public:
  DocSynchronizer();
  ~DocSynchronizer() override;
  DocSynchronizer(const DocSynchronizer&) = delete;
  DocSynchronizer& operator=(const DocSynchronizer&) = delete;

  // The process-wide synchronizer; the missing-object message and null when there is none.
  static DocSynchronizer* Get();

  void RecordSavedPart(ModelInterface* part, int32_t configurationId);
  void RecordSavedAssembly(ModelInterface* assembly, int32_t configurationId);
  void Synchronize(const std::map<ModelDocInterface*, BaseModelInterface*>& documents);
  void Clear();

  size_t SavedPartCount() const { return m_savedParts.size(); }
  size_t SavedAssemblyCount() const { return m_savedAssemblies.size(); }

 private:
  using SavedDocuments = std::multimap<int32_t, CComPtr<Morvhost::IModelDocument>>;
  static void Record(SavedDocuments& saved, ModelInterface* wrapper, int32_t configurationId);

  SavedDocuments m_savedParts;
  SavedDocuments m_savedAssemblies;
};

}  // namespace Weldment
