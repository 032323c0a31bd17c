// The weld beads an assembly joins its members with, as its configurations keep them: one weld feature per
// bead the assembly's weld pass lists, kept in step with the host by host feature id, and the weld setups
// those features share, each paid once.
#pragma once

#include <list>
#include <vector>

#include "WeldFeatureManagerInterface.h"

namespace Weldment {

class CostEntityInterface;
class WeldFeatureInterface;
class mvcSetupCostInterface;

// Brings `features` in step with `beads`: a feature whose id no bead has is destroyed, a bead no feature
// has gets a new feature of its kind owned by `owner`, appended in bead order, and every feature kept or
// made is refreshed from the host. Id 0 stands for no host feature and never matches, so such a feature
// goes and such a bead always gets a new one. A feature that cannot bind to its bead goes too; a bead of
// a kind the factory does not know gets nothing, so the list never holds a null entry.
void SynchronizeWeldFeatureList(std::list<WeldFeatureInterface*>& features,
                                const std::vector<WeldFeatureManagerInterface::BeadListing>& beads,
                                CostEntityInterface* owner);

// Appends to `setups` the setup of each feature whose setup keys (its operation names, of which the first
// names its setup) are looked up key by key, any case: a key naming a setup already there ends the look,
// a key naming none puts the feature's setup in. The setup goes in at most once however many keys the
// feature has, so a setup shared by several beads, or named by several keys of one, is paid once.
void CollectDistinctWeldSetups(const std::list<WeldFeatureInterface*>& features,
                               std::list<mvcSetupCostInterface*>& setups);

double SumWeldSetupCosts(const std::list<mvcSetupCostInterface*>& setups);

}  // namespace Weldment
