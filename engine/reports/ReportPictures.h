// The two pictures every cost report shows beside its totals: an arrow with the change in percent against
// the comparison cost, and two bars comparing the current cost with the baseline (or reference) cost.
// Each picture is a JPEG under a unique name in the user's private temporary folder, handed to the project
// so that it is deleted when the project cleans up; a path comes back only when the file was written.
#pragma once

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {

// The folder the report arrow images are read from ("resources/mrvCostCommon/mrvDashboard" below it);
// empty: the add-in module's folder.
void SetReportImageFolder(const CString& folder);

// 50 x 50: the change in percent (100 % against a comparison cost of 0) over an up arrow for a rise, a
// down arrow otherwise. False, and an empty path, when the picture could not be saved.
bool BuildArrowPicture(CString& path, double cost, double comparisonCost);

// 250 x 50: the current bar (red when dearer than the comparison, else green) and, when there is a
// baseline or a comparison cost, the baseline bar (black with a baseline, grey for a plain reference), the
// longer one 150 pixels, with their labels and currency values. Both costs 0 give bars of length 0.
bool BuildBarsPicture(CString& path, double cost, double comparisonCost, bool hasBaseline, HMODULE resources);
// The same with the texts of ReportResourceModule.
bool BuildBarsPicture(CString& path, double cost, double comparisonCost, bool hasBaseline);

}  // namespace Weldment
