// The weld setup: the weld method's (or fillet row's) setup time at its machine and labour rates, spread
// over the lot or the whole order as the row says.
#include "WeldFeatureSetup.h"

#include <memory>

#include "CostEntityInterface.h"
#include "FormulaText.h"
#include "WeldFeatureInterface.h"
#include "WeldOperationInterface.h"
#include "WeldmentFactoryKeys.h"
#include "WeldmentTemplateInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// The setup-relevant columns shared by the weld method and fillet rows.
struct WeldSetupRow {
  CString name;
  double machineCost = 0.0;
  double laborCost = 0.0;
  double setupMinutes = 0.0;
  // 0 spreads the setup over the total quantity and 1 over the lot; other values, such as this
  // default, charge it whole.
  int32_t distribution = 2;
};

// Serves both row types because they name these columns alike; the name is passed in since each
// gets it from a different place.
template <class Row>
WeldSetupRow WeldSetupRowOf(const Row& row, const CString& name) {
  return {name, row.machine_cost, row.labor_cost, row.operation_setup_time, row.setup_distribution};
}

}  // namespace

WeldFeatureSetup::WeldFeatureSetup(WeldFeatureInterface& feature) : m_feature(&feature) {}

// Takes over the priced figures and the user's cost but is bound to the new feature, not to the
// source's.
WeldFeatureSetup::WeldFeatureSetup(const WeldFeatureSetup& source, WeldFeatureInterface& feature)
    : m_feature(&feature),
      m_cost(source.m_cost),
      m_sourceId(source.m_sourceId),
      m_userCost(source.m_userCost),
      m_sourceName(source.m_sourceName),
      m_costText(source.m_costText),
      m_groupName(source.m_groupName) {}

void WeldFeatureSetup::Select(bool, bool) { m_feature->Select(false); }

// Prices the setup from scratch. Without a weldment template, a row id, a matching row or a priced
// feature it returns false and the cost stays 0.
bool WeldFeatureSetup::Update(int32_t quantity) {
  m_cost = 0.0;
  CostEntityInterface* owner = m_feature->GetOwner();
  const auto weldment =
      owner ? std::dynamic_pointer_cast<WeldmentTemplateInterface>(owner->GetTemplate()) : nullptr;
  if (!weldment) return false;
  const int32_t rowId = m_feature->GetRowId();
  if (rowId == 0) return false;
  m_sourceId = m_feature->GetBeadId();

  std::unique_ptr<WeldSetupRow> row;
  if (m_feature->GetKind() == static_cast<int32_t>(WeldFeatureTypeEnum::FilletBead)) {
    if (auto fillet = weldment->GetFilletBeadCost(rowId))
      row = std::make_unique<WeldSetupRow>(WeldSetupRowOf(*fillet, fillet->weld_type));
  } else if (auto method = weldment->GetWeldmentSetUpCost(rowId)) {
    const std::vector<WeldOperationInterface*> operations = m_feature->GetOperations();
    row = std::make_unique<WeldSetupRow>(
        WeldSetupRowOf(*method, operations.empty() ? CString() : operations.front()->GetName()));
  }
  // The feature's own cost has to be worked out before this call, since a bead that costs nothing
  // gets no setup. The negated comparison turns away a NaN cost as well.
  if (!row || !(m_feature->GetCost() > 0.0)) return false;
  m_sourceName = row->name;

  const double rate = row->machineCost + row->laborCost;
  double hours = row->setupMinutes / 60.0;
  // With 30 minutes at rates of 40 and 20, the setup is 0.5 hours and costs 30.00. Distribution 0
  // with a total quantity of 10 leaves 0.05 hours, so 3.00 for one piece.
  if (row->distribution == 0 && owner->GetTotalQuantity() > 0) hours /= owner->GetTotalQuantity();
  if (row->distribution == 1 && owner->GetLotSize() > 0) hours /= owner->GetLotSize();
  m_cost = hours * rate;
  const std::unique_ptr<WeldmentTemplateInfo> info = weldment->GetTemplateInfo();
  // A protected copy shows money only, never the rates it was worked out from.
  if (!info || !info->protected_copy)
    FormatSumTimesValueFormula(m_costText, m_cost, row->machineCost, row->laborCost, hours * 60.0);
  else
    FormatCurrency(m_costText, m_cost);
  // Comes after the formula so that the user's cost replaces both the figure and the text.
  if (HasUserCost()) {
    m_cost = m_userCost;
    FormatCurrency(m_costText, m_cost);
  } else if (quantity > 0 &&
             (row->distribution == 0 || (row->distribution == 1 && owner->GetLotSize() == owner->GetTotalQuantity()))) {
    // For a quantity asked about, the share is worked out again from the row: 30 minutes at a
    // joint rate of 60 over 20 pieces gives 1.50. A setup spread over the lot takes this way just
    // when the lot is the whole order. The cost text keeps the formula built above.
    m_cost = rate * (row->setupMinutes / 60.0 / quantity);
  }
  return true;
}

// Borrows Update for a what-if figure. Update overwrites the cost, source id, name and text, so
// these are saved first and put back afterwards.
double WeldFeatureSetup::CostForQuantity(int32_t quantity) {
  if (HasUserCost()) return m_userCost;
  const double cost = m_cost;
  const int32_t sourceId = m_sourceId;
  const CString sourceName = m_sourceName;
  const CString costText = m_costText;
  Update(quantity);
  const double atQuantity = m_cost;
  m_cost = cost;
  m_sourceId = sourceId;
  m_sourceName = sourceName;
  m_costText = costText;
  return atQuantity;
}

void WeldFeatureSetup::Clear() {
  m_cost = 0.0;
  m_userCost = -1.0;
  m_groupName = CString();
  m_sourceId = 0;
}

mvuStreamWriter& WeldFeatureSetup::Write(mvuStreamWriter& writer) {
  // The order of these fields is the stored format and has to match Read.
  writer << m_cost << m_userCost << static_cast<int>(m_sourceId) << m_sourceName << m_groupName << m_costText;
  return writer;
}

mvuStreamReader& WeldFeatureSetup::Read(mvuStreamReader& reader) {
  // Everything is read into locals first, so a read that throws halfway leaves the setup as it
  // was.
  double cost = 0.0, userCost = -1.0;
  int sourceId = 0;
  CString sourceName, groupName, costText;
  reader >> cost >> userCost >> sourceId >> sourceName >> groupName;
  // Older records end at the group name; reading on would take bytes that belong to whatever
  // follows.
  if (reader.GetVersion() >= 11) reader >> costText;
  m_cost = cost;
  m_userCost = userCost;
  m_sourceId = sourceId;
  m_sourceName = sourceName;
  m_groupName = groupName;
  m_costText = costText;
  return reader;
}

}  // namespace Weldment
