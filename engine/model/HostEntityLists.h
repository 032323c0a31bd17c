// The entity lists of a document as the host's entity collector gathers them: collection 1 the faces,
// 2 the edges, 3 the solid bodies, 4 the faces and edges of the part's visible solid bodies, 5 the
// selected objects.
#pragma once

#include "EntityListsInterface.h"

#include "host/EntityCollectorInterface.h"

class HostEntityLists : public EntityListsInterface {
 public:
  void Bind(Weldment::ModelInterface* owner, Morvhost::IModelDocument* document) override;
  void ReleaseOwner() override;
  // Empty without a bound document, when the host has no collector or refuses the number.
  std::vector<CComPtr<IDispatch>> GetCollection(int number) override;

 private:
  Weldment::ModelInterface* m_owner = nullptr;
  CComPtr<Morvhost::IEntityCollector> m_collector;
};
