// The sheet-metal body's items grouped by name for its baseline and report: setup costs, bends and hems,
// punches, cut paths and custom operations, each summed under its name, and the names that cost nothing;
// and the JPEG files of a sheet-metal baseline's pictures for the report.
#pragma once

#include "mrvExport.h"

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "PartBaselineInterface.h"
#include "base/CString.h"

namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

class SheetMetalBodyInterface;
class mvcSetupCostInterface;

// Keys are compared as case-sensitive UTF-16 code units, the order the report lists them in.
struct SheetMetalCountedCost {
  int32_t count = 0;
  double total = 0.0;
  bool operator==(const SheetMetalCountedCost&) const = default;
};

struct SheetMetalCostEntry {
  int32_t count = 0;
  double total = 0.0;
  int32_t kind = 0;     // the custom operation kind, 10 for an assembly operation, 0 for fixed and user costs
  double amount = 0.0;  // weight or minutes, 0 when none
  bool operator==(const SheetMetalCostEntry&) const = default;
};

using SheetMetalSetupCostMap = std::map<CString, double>;
using SheetMetalCountedCostMap = std::map<CString, SheetMetalCountedCost>;
using SheetMetalCostEntryMap = std::map<CString, SheetMetalCostEntry>;

// Adds to the maps and the list, never clears them. Setups of one name are summed, a custom operation's
// setups among them; operations sharing a description sum their counts, costs, weights and times.
void SnapshotSheetMetalBody(SheetMetalBodyInterface& body, SheetMetalSetupCostMap& setupCosts,
                                       SheetMetalCountedCostMap& cuts, SheetMetalCountedCostMap& bendsAndHems,
                                       SheetMetalCountedCostMap& punches, SheetMetalCostEntryMap& customOperations,
                                       std::vector<CString>& noCostNames);
// Adds each named setup's cost to the entry of its name.
void AddCustomSetupCosts(const std::list<mvcSetupCostInterface*>& setups,
                                    SheetMetalSetupCostMap& setupCosts);
// The features the template does not price that carry a user cost, as custom operation entries of kind 0.
void AddCustomFeatureCounts(SheetMetalBodyInterface& body, SheetMetalCostEntryMap& customOperations);

// What the sheet-metal baseline adds to every part baseline: its three pictures and its nesting method
// (the nesting preview belongs to method 2 only).
class MRV_EXPORT_CLASS SheetMetalBaselineInterface : public PartBaselineInterface {
 public:
  virtual Gdiplus::Bitmap* GetFoldedPicture() = 0;
  virtual Gdiplus::Bitmap* GetFlattenedPicture() = 0;
  virtual Gdiplus::Bitmap* GetNestingPicture() = 0;
  virtual int32_t GetNestingMethod() = 0;
  // The baseline takes the pictures (each may be null); those it held go.
  virtual void SetPictures(Gdiplus::Bitmap* folded, Gdiplus::Bitmap* flattened, Gdiplus::Bitmap* nesting) = 0;
};

// Writes each picture the baseline holds to a new JPEG file of its own in the private temporary folder
// and hands the project the file to delete with the session. A path is set only for a picture that was
// written; false when a picture the baseline holds could not be written.
bool SaveBaselinePictures(SheetMetalBaselineInterface& baseline, CString& foldedPath,
                                     CString& flattenedPath, CString& nestingPath);

}  // namespace Weldment
