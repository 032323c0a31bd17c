// The entity lists of a document: the host's collections of entities that the costing tree and the pane
// highlight. Bound to one owner and host document at a time; the owner lets go of it before it goes.
#pragma once

#include <vector>

#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {
class ModelInterface;
}

class EntityListsInterface {
 public:
  virtual ~EntityListsInterface() = default;
  virtual void Bind(Weldment::ModelInterface* owner, Morvhost::IModelDocument* document) = 0;
  virtual void ReleaseOwner() = 0;
  // Collections 1 to 4, each object with a reference; empty for any other number.
  virtual std::vector<CComPtr<IDispatch>> GetCollection(int number) = 0;
};
