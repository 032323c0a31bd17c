// A workbook imported on the template editor's stock material page (the page's update from Excel) over the
// page's test template and material databases, the page active as when the user clicks the button. The
// first input byte picks the file's extension (bits 0-1: .xlsx, .xlsm, .xls, .csv) and the sheet chosen
// when the workbook has several (the rest of the byte: 0 cancels); the rest is the file. Contracts: the
// workbook file unchanged and nothing written beside it; a workbook not read (no summary) shows one
// warning naming the file, unless the user cancelled the sheet choice, and leaves every stock record of the
// template and its undo steps as they were; a workbook read changes exactly the costs its summary counts as
// updated and adds exactly the records it counts as added, and removes none.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "FuzzSupport.h"
#include "StockMaterialExchange.h"
#include "StockMaterialPageSetup.h"

#include "base/CString.h"
#include "office/ExcelApplication.h"
#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"

namespace {

using StockKey = std::tuple<std::string, std::string, std::string, int, double>;
using StockCosts = std::map<StockKey, double>;

// Every stock record the template stores: class, material, user name, form and thickness to its cost.
StockCosts StoredStock(Weldment::MachiningTemplateInterface& t) {
  StockCosts stock;
  auto key = [](const Weldment::mvmMaterialFullInfo& m, int form, double thickness) {
    return StockKey{m.general_name.ToUtf8(), m.specific_name.ToUtf8(), m.name.ToUtf8(), form, thickness};
  };
  if (auto reader = t.GetBlocks(0, 0))
    while (auto b = reader->GetNext()) stock[key(*b, 1, 0.0)] = b->cost;
  if (auto reader = t.GetPlates(0, 0))
    while (auto p = reader->GetNext()) stock[key(*p, 2, p->thickness)] = p->cost;
  if (auto reader = t.GetCylinders(0, 0))
    while (auto c = reader->GetNext()) stock[key(*c, 3, 0.0)] = c->cost;
  return stock;
}

// The page's texts and the editor's message boxes are read from the editor tests' data folder.
void PointAtTestTexts() {
  if (std::getenv("MRV_TEST_DATA")) return;
  const char* root = std::getenv("MRV_SOURCE_DIR");
  const std::string folder = std::string(root && *root ? root : MRV_FUZZ_SOURCE_DIR) + "/editor/tests/data";
  ::setenv("MRV_TEST_DATA", folder.c_str(), 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace StockMaterialTabTestFile;
  if (size < 1) return 0;
  static const bool pointed = (PointAtTestTexts(), true);
  (void)pointed;
  static const char* const kExtensions[] = {".xlsx", ".xlsm", ".xls", ".csv"};
  const std::string folder = fuzz::FreshFolder("editor-workbook");
  const std::string file = fuzz::WriteFile(folder + "/Stock" + kExtensions[data[0] & 3], data + 1, size - 1);
  const CString path = CString::FromUtf8(file);
  const int chosenSheet = data[0] >> 2;

  EditingEnvironment environment;
  StockTemplate stock;
  EditingHost host(stock.t);
  const StockCosts before = StoredStock(*stock.t);
  const int undoBefore = stock.t->GetUndoCount();

  CString warning;
  bool warned = false;
  mrv::mfc::ModalRunner::Reset();
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
    warned = true;
    warning = mtetest::BoxBody(box);
    box.Answer(IDOK);
  });
  bool cancelled = false;
  CString summary;
  {
    // Import, page and the workbook it opens sit inside the allocation bound; the template's setup does not.
    const fuzz::AllocationWatch watch(size, 4 * 1032, 16u << 20);
    summary = Weldment::Machining::ImportStockMaterials(host.page, path, [&](const std::vector<CString>& names) {
      if (chosenSheet == 0 || chosenSheet > static_cast<int>(names.size())) cancelled = true;
      return chosenSheet > static_cast<int>(names.size()) ? 0 : chosenSheet;
    });
  }
  if (auto running = mrv::office::ExcelApplication::GetRunning()) running->Quit();
  const StockCosts after = StoredStock(*stock.t);

  if (summary.IsEmpty()) {
    if (!cancelled) {
      fuzz::Require(warned, "a workbook not read shows a warning");
      fuzz::Require(warning.Find(path) != -1, "the warning names the workbook");
    } else {
      fuzz::Require(!warned, "a cancelled sheet choice shows nothing");
    }
    fuzz::Require(after == before, "a workbook not read leaves the template's stock as it was");
    fuzz::Require(stock.t->GetUndoCount() == undoBefore, "a workbook not read adds no undo step");
  } else {
    fuzz::Require(!warned, "a workbook read shows no warning (its summary is the caller's)");
    int updated = -1, added = -1;
    fuzz::Require(std::sscanf(summary.ToUtf8().c_str(), "%d updated\n%d added", &updated, &added) == 2,
                  "the summary counts the updated and the added records");
    int changed = 0, removed = 0;
    for (const auto& [key, cost] : before) {
      const auto found = after.find(key);
      if (found == after.end()) ++removed;
      else if (found->second != cost) ++changed;
    }
    fuzz::Require(removed == 0, "an import removes no stock record");
    fuzz::Require(changed == updated, "an import changes exactly the costs its summary counts");
    fuzz::Require(static_cast<int>(after.size() - before.size()) == added,
                  "an import adds exactly the records its summary counts");
  }
  mrv::mfc::ModalRunner::Reset();
  fuzz::Require(fuzz::ReadFile(file) == std::string(reinterpret_cast<const char*>(data + 1), size - 1),
                "the workbook file is unchanged");
  fuzz::Require(fuzz::ListFolder(folder).size() == 1, "nothing is written beside the workbook");
  return 0;
}
