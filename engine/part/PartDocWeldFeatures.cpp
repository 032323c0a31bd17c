// The part's weld beads: the weld pass of the document lists them for a configuration, from the weld
// bodies outside the cut lists, and the configuration keeps one weld feature per bead listed.
#include "ConfigurationData.h"
#include "PartDoc.h"

namespace Weldment {

void PartDoc::SynchroniseWeldFeatures(ConfigurationData& configuration) {
  if (!m_weldFeatures) return;
  MorvaneBodyManager::HostBodies weldBodies;
  m_bodyManager.CollectWeldBodies(weldBodies);
  const auto listed = m_weldFeatures->ListWeldBeads(configuration.GetId(), weldBodies);
  if (!listed) return;
  std::vector<ConfigurationData::WeldRecord> records;
  for (const WeldFeatureManagerInterface::BeadListing& bead : *listed) records.push_back({bead.kind, bead.hostFeatureId});
  configuration.SynchroniseWeldFeatures(records);
}

}  // namespace Weldment
