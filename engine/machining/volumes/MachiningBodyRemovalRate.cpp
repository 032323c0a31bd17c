// The machined body's removed-volume figures: its host body's volume and the removal rate per volume,
// given in the template's units and kept per cubic metre.
#include "MachiningBody.h"

#include "HostModelCalls.h"
#include "RemovalVolumeMatcher.h"

namespace Weldment {

// The host body's volume from its mass properties; 0 without a host body or an answer.
double MachiningBody::GetHostBodyVolume() { return hostBody ? ::GetBodyVolume(hostBody) : 0.0; }

double MachiningBody::GetRemovedVolumeValue() { return GetHostBodyVolume() * removalRatePerCubicMetre; }

void MachiningBody::SetRemovalRate(double value) {
  if (!machiningTemplate) return;
  if (const std::optional<double> stored = RemovalRateToStored(value, GetTemplateUnits()))
    removalRatePerCubicMetre = *stored;
}

double MachiningBody::GetRemovalRate() { return RemovalRateFromStored(removalRatePerCubicMetre, GetTemplateUnits()); }

}  // namespace Weldment
