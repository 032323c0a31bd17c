// A user-entered setup cost of a sheet-metal body, and its registration.
#include "SheetMetalLocalSetupCost.h"

#include "FormulaText.h"
#include "mvmSetupCostFactories.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {
namespace SheetMetal {

namespace {

// Connects the user-entered setup cost to the factory that makes, copies and destroys it, and
// streams its name, amount and group.
mvcSetupCostInterface* CreateSheetMetalLocalSetup(const CString& name) { return new LocalSetupCost(name); }
// The name argument is ignored, so the copy keeps its source's name; a source of another type
// gives null.
mvcSetupCostInterface* CopySheetMetalLocalSetup(mvcSetupCostInterface* source, const CString&) {
  auto* setup = dynamic_cast<LocalSetupCost*>(source);
  return setup ? new LocalSetupCost(*setup) : nullptr;
}
void DestroySheetMetalLocalSetup(mvcSetupCostInterface* setup) { delete setup; }

// Initialising this constant performs the registration without any explicit call.
const bool kSheetMetalLocalSetupRegistered = LocalSetupCost::Register();

}  // namespace

LocalSetupCost::LocalSetupCost(const CString& name) : name(name) {}

bool LocalSetupCost::Register() {
  // The function-local static registers once; later calls return the first result.
  static const bool registered = LocalSetupFactory::Instance().Register(
      mvcSetupCostTypeEnum::LocalSetup, &CreateSheetMetalLocalSetup, &DestroySheetMetalLocalSetup,
      &CopySheetMetalLocalSetup);
  (void)kSheetMetalLocalSetupRegistered;
  return registered;
}

CString LocalSetupCost::GetCostText() const {
  CString text;
  FormatCurrency(text, cost);
  return text;
}

mvuStreamWriter& LocalSetupCost::Write(mvuStreamWriter& writer) {
  writer << name << cost << groupName;
  return writer;
}

// Values go through locals before reaching the fields. A stored cost of -5 becomes 0, and so does
// NaN, which fails the comparison too.
mvuStreamReader& LocalSetupCost::Read(mvuStreamReader& reader) {
  CString readName, readGroup;
  double readCost = 0.0;
  reader >> readName >> readCost;
  // Records before version 7 end after the cost, so the group becomes empty.
  if (reader.GetVersion() >= 7) reader >> readGroup;
  name = readName;
  // A stored amount is never negative, whatever the bytes say.
  cost = readCost >= 0.0 ? readCost : 0.0;
  groupName = readGroup;
  return reader;
}

}  // namespace SheetMetal
}  // namespace Weldment
