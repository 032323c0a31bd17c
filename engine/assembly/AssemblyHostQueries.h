// The host's answers to the component walk: a component's costing marks (excluded, library, Partshelf) as
// the user set them in the host, read through the component's extension, and whether an assembly was opened
// without its components. This is what the assembly wrapper asks unless a caller installs other answers.
#pragma once

#include "AssemblyDoc.h"

namespace Weldment {

class AssemblyHostQueries : public AssemblyHostQueriesInterface {
 public:
  bool IsComponentExcluded(Morvhost::IComponent* component) override;
  bool IsLibraryComponent(Morvhost::IComponent* component) override;
  bool AreComponentsNotAvailable(Morvhost::IModelDocument* assembly) override;
  // The Partshelf property of the component's extension; false when the component has none.
  static bool IsPartshelfComponent(Morvhost::IComponent* component);
};

}  // namespace Weldment
