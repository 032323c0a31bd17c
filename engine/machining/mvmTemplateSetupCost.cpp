// A setup of a body taken from a setup-cost row of its costing template.
#include "mvmTemplateSetupCost.h"

#include <memory>

#include "EngineAccessors.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "SetupCostInfo.h"
#include "UnitSystemInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Unit kinds of the calculation text.
constexpr int32_t kSetupValueKind = 12;
constexpr int32_t kMoneySymbol = 7;
constexpr int32_t kPerPartSymbol = 2;
constexpr int32_t kPerQuantitySymbol = 3;
constexpr int32_t kPerLotSymbol = 6;

// Amounts of 0.01 or less get 3 instead of 2, so 0.004 is not rounded away in the text.
CString TemplateSetupMoney(double value) { return FormatMoney(value, value <= 0.01 ? 3 : 2); }

}  // namespace

// Only the row id and body are set here; the name stays empty and the cost 0 until Update reads
// the row.
mvmTemplateSetupCost::mvmTemplateSetupCost(int32_t rowId, MachiningBodyInterface* body)
    : m_sourceId(rowId), m_body(body) {}

// The bases are built afresh, not copied, so only the members listed here carry over; a new field
// has to be added to this list as well.
mvmTemplateSetupCost::mvmTemplateSetupCost(const mvmTemplateSetupCost& prototype, int32_t,
                                           MachiningBodyInterface* body)
    : mvcSetupCostInterface(), SetupCostBaseInterface(), m_sourceId(prototype.m_sourceId), m_cost(prototype.m_cost),
      m_userCost(prototype.m_userCost), m_name(prototype.m_name), m_costText(prototype.m_costText), m_body(body),
      m_groupName(prototype.m_groupName) {}

bool mvmTemplateSetupCost::Update(bool requireAlwaysInclude) {
  std::shared_ptr<MachiningTemplateInterface> tmpl = m_body ? m_body->GetMachiningTemplate() : nullptr;
  const std::unique_ptr<SetupCostInfo> row = tmpl ? tmpl->GetSetupCost(m_sourceId) : nullptr;
  // A null body or template also ends here, since each leaves the row null; past this point m_body
  // can be used unchecked.
  if (!row || (requireAlwaysInclude && !row->always_include)) {
    m_cost = -1.0;
    m_userCost = -1.0;
    return false;
  }
  m_name = row->name;
  const int32_t lotSize = m_body->GetLotSize();
  const int32_t totalQuantity = m_body->GetTotalQuantity();
  // A lot or quantity below 1 leaves the value whole rather than dividing by it.
  m_cost = row->setup_cost;
  // A setup cost of 120 becomes 2.40 with distribution 1 and a lot of 50, or 0.60 with
  // distribution 0 and a total of 200; another distribution keeps 120 for each part.
  if (row->setup_distribution == 1 && lotSize > 0) {
    m_cost /= lotSize;
  } else if (row->setup_distribution == 0 && totalQuantity > 0) {
    m_cost /= totalQuantity;
  }
  // Comes after the division because CalculationText reads m_cost. A user cost replaces only the
  // text here: m_cost still holds the row's value, which GetCost returns again once the user cost
  // is negative.
  m_costText = m_userCost >= 0.0 ? TemplateSetupMoney(m_userCost) : CalculationText(*row, lotSize, totalQuantity);
  return true;
}

CString mvmTemplateSetupCost::CalculationText(const SetupCostInfo& row, int32_t lotSize,
                                              int32_t totalQuantity) const {
  // Without a unit system the symbols and the row's value stay blank, but the amount per part is
  // still written.
  const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  const CString perPart = TemplateSetupMoney(m_cost);
  CString value, count;
  if (row.setup_distribution == 1 || row.setup_distribution == 0) {
    const bool lot = row.setup_distribution == 1;
    value.Format(u"%s %s", units ? units->Format(kSetupValueKind, row.setup_cost, 2) : CString(),
                 units ? units->GetRateUnitSymbol(kMoneySymbol, lot ? kPerLotSymbol : kPerQuantitySymbol) : CString());
    count.Format(u"%d %s", lot ? lotSize : totalQuantity,
                 units ? units->GetUnitSymbol(lot ? kPerLotSymbol : kPerQuantitySymbol) : CString());
  } else {
    // Nothing is divided in this case, so the amount per part is shown over a count of 1.
    value.Format(u"%s %s", perPart, units ? units->GetRateUnitSymbol(kMoneySymbol, kPerPartSymbol) : CString());
    count.Format(u"1 %s", units ? units->GetUnitSymbol(kPerPartSymbol) : CString());
  }
  CString text;
  text.Format(u"%s = (%s) / (%s)", perPart, value, count);
  return text;
}

CString mvmTemplateSetupCost::GetSourceName() {
  // Looks the row up afresh, whereas m_name keeps the name found by the last successful Update.
  std::shared_ptr<MachiningTemplateInterface> tmpl = m_body ? m_body->GetMachiningTemplate() : nullptr;
  if (!tmpl) return CString();
  const std::unique_ptr<SetupCostInfo> row = tmpl->GetSetupCost(m_sourceId);
  return row ? row->name : CString();
}

mvuStreamWriter& mvmTemplateSetupCost::Write(mvuStreamWriter& writer) {
  // Read takes these fields back in the same order, so a change here needs the matching change
  // there.
  writer << static_cast<int>(m_sourceId) << m_cost << m_userCost << m_name << m_costText << m_groupName;
  return writer;
}

mvuStreamReader& mvmTemplateSetupCost::Read(mvuStreamReader& reader) {
  int sourceId = 0;
  double cost = 0.0, userCost = -1.0;
  CString name, costText, groupName = m_groupName;
  reader >> sourceId >> cost >> userCost >> name >> costText;
  // Streams before version 7 hold no group name; reading one would consume the data that follows,
  // so the current name is kept.
  if (reader.GetVersion() >= 7) reader >> groupName;
  m_sourceId = sourceId;
  m_cost = cost;
  m_userCost = userCost;
  m_name = name;
  m_costText = costText;
  m_groupName = groupName;
  return reader;
}

namespace {

mvcSetupCostInterface* CreateTemplateSetup(int32_t rowId, MachiningBodyInterface* body) {
  return new mvmTemplateSetupCost(rowId, body);
}
mvcSetupCostInterface* CloneTemplateSetup(mvcSetupCostInterface* prototype, int32_t rowId,
                                          MachiningBodyInterface* body) {
  // A null prototype or one of another class yields null instead of a copy.
  auto* source = dynamic_cast<mvmTemplateSetupCost*>(prototype);
  return source ? new mvmTemplateSetupCost(*source, rowId, body) : nullptr;
}
void DestroyTemplateSetup(mvcSetupCostInterface* setup) { delete setup; }

// The constant exists for its initialiser, which registers the functions while the module's
// statics are set up.
const bool kTemplateSetupRegistered = mvmTemplateSetupFactory::Instance().Register(
    mvcSetupCostTypeEnum::TemplateSetup, &CreateTemplateSetup, &DestroyTemplateSetup, &CloneTemplateSetup);

}  // namespace

}  // namespace Weldment
