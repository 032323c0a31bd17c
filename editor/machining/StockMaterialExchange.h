// The stock material page's workbook exchange: the export of its list and the update from a workbook,
// which hands the page the costs to change and the materials to add (the page writes them).
#pragma once

#include <functional>
#include <vector>

#include "StockMaterialTab.h"
#include "base/CString.h"
#include "mteMaterialListTransfer.h"

namespace Weldment::Machining {

struct mteStockWorkbookTexts {
  static constexpr UINT kClass = 4045, kMaterial = 4044, kUserName = 4046, kKind = 4122, kThicknessMetric = 4066,
                        kThicknessImperial = 4063, kCost = 4073, kFont = 32912, kMassMetric = 33047,
                        kMassImperial = 33048, kUpdated = 33017, kAdded = 33016, kRejectedBefore = 33002,
                        kRejectedAfter = 33003;
};

// Writes the page's records into a new workbook at the path (B class, C material, D user name, E stock form,
// F a plate's thickness, G cost): texts as text cells, numbers as number cells at full precision.
bool ExportStockMaterials(StockMaterialTab& page, const CString& path, CString& message);
// Reads the workbook (opened read-only) from row 2 to the first row empty in B-G: a row naming a stock
// of the page with another cost updates it, a complete row of a material the databases know adds it (two
// rows of one new stock add it once, the later cost kept), any other row is refused. Answers the summary
// (empty when nothing was read).
CString ImportStockMaterials(StockMaterialTab& page, const CString& path,
                             const std::function<int(const std::vector<CString>&)>& chooseSheet);

// The stock page's file dialogs, sheet choice and summary around the two.
class StockWorkbookTransfer : public mteMaterialListTransfer {
 public:
  void Export(mteTabBase& page) override;
  void Update(mteTabBase& page) override;
};

}  // namespace Weldment::Machining
