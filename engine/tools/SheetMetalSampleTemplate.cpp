// The samples' sheet-metal template: its header through the store, its rows as fixed statements.
#include "SheetMetalSampleTemplate.h"

#include <sqlite3.h>

#include <memory>
#include <string>

#include "SheetMetalTemplateInterface.h"
#include "TemplateErrorException.h"

namespace sheetmetalsample {

namespace {

// Makes a sheet-metal template in two stages: units, currency and markup go through the store and
// are saved, then the material, cost and operation rows are run as SQL on the saved file. The save
// has to come first, because the statements insert into tables they do not create. They use fixed
// ids to refer to each other, so they need a template where those ids are still free.
std::string SheetSampleRowsSql() {
  // std::to_string writes six decimals, so 0.75 goes into the SQL as 0.750000.
  const auto n = [](double value) { return std::to_string(value); };
  using R = SampleRows;
  // Parents come before the rows that name their ids. The first MaterialCost row has no dimensions
  // and prices by weight, the second prices a whole sheet: 1 x 0.5 m at 2 mm weighs 7.85 kg, 23.55
  // USD by weight against 40 as a sheet.
  return "INSERT INTO MaterialDb (id, name) VALUES (1, 'Samples');"
         "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1);"
         "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (1, 1, 'Galvanised steel', -1, " +
         n(R::kDensity) +
         ");"
         "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Galvanised steel');"
         "INSERT INTO Thickness (id, value) VALUES (1, 2.0);"
         "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (1, 1, " +
         n(R::kCostPerKg) +
         ");"
         "INSERT INTO MaterialCost (material_id, thickness_id, x_dimension, y_dimension, cost) VALUES (1, 1, " +
         n(R::kSheetLength) + ", " + n(R::kSheetWidth) + ", " + n(R::kSheetCost) +
         ");"
         "INSERT INTO Operation (id, name, type, setup_cost, setup_distribution) VALUES (1, 'Press brake', 4, " +
         n(R::kBendSetup) + ", 1), (2, 'Laser', 1, " + n(R::kCutSetup) +
         ", 1), (3, 'louver', 5, 0, 0);"
         "INSERT INTO OperationCost (material_id, thickness_id, operation_id, value, extra_cost, Unit) VALUES "
         "(1, 1, 1, " +
         n(R::kBendCost) + ", 0, 1), (1, 1, 2, " + n(R::kCutCostPerMetre) + ", 0, 3), (1, 1, 3, " +
         n(R::kLouverHitCost) +
         ", 0, 1);"
         "UPDATE Template SET default_bend = 1, default_cut = 2;";
}

}  // namespace

bool WriteSampleTemplate(TemplateManagerInterface& manager, const CString& path) {
  try {
    // Held as a shared pointer so that the cast below shares ownership instead of borrowing.
    std::shared_ptr<TemplateInterface> made(manager.CreateTemplate(0));
    auto store = std::dynamic_pointer_cast<Weldment::SheetMetalTemplateInterface>(made);
    if (!store) return false;
    Weldment::mvcTemplateInfo info;
    store->GetTemplateInfo(info);
    info.units = 1;
    info.currency_name = u"US dollar";
    info.currency_code = u"USD";
    info.delimiter = 0;
    store->SetTemplateInfo(info);
    store->SetMarkupDiscount(SampleRows::kMarkupPercent);
    store->SetMarkupDiscountType(0);
    if (!store->SaveAs(path, false, true)) return false;
  } catch (const TemplateErrorException&) {
    return false;
  }
  // The store's pointers ended with the try block, so they no longer hold the template when SQLite
  // opens the file.
  sqlite3* db = nullptr;
  // The statements run in order and stop at the first error. No transaction encloses them, so
  // those already run stay in the file when the result is false.
  bool written = sqlite3_open(path.ToUtf8().c_str(), &db) == SQLITE_OK &&
                 sqlite3_exec(db, SheetSampleRowsSql().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  // Also needed after a failed open, which usually still hands back a handle; closing a null one
  // does nothing.
  sqlite3_close(db);
  return written;
}

}  // namespace sheetmetalsample
