// The template-version message sits here with the other small texts and numbers the passes show.
// Lengths and volumes between the host model's own length unit, metres and the units shown to the user,
// chosen by the kind of value and the unit system (0 inch-based, 1 metric). Unknown kinds, systems and
// model unit settings give 0.0, which the callers show as "no value".
#pragma once

#include <cstdint>

#include "base/CString.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

double ConvertModelLengthToMetres(double length, Morvhost::IModelDocument* model);
double ConvertLengthForDisplay(double metres, int32_t valueKind, int32_t unitSystem);
double ConvertVolumeForDisplay(double cubicMetres, int32_t valueKind, int32_t unitSystem);

// The message about a template made by a newer version: its headline, a blank, then the line naming
// the file. Without the bridge (it holds the texts) `text` is left as it was.
void FormatTemplateVersionMessage(CString templatePath, CString& text);

}  // namespace Weldment
