// The setup cost every custom operation carries, and its registration under setup kind 11.
#include "CustomSetupCost.h"

#include <memory>

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostEntityInterface.h"
#include "CustomOperationInfo.h"
#include "CustomOperationInterface.h"
#include "FormulaText.h"
#include "mvmSetupCostFactories.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// Prices the setup of one custom operation and keeps the resulting amount, text and name as cached
// members. CalculateForQuantity fills them: it takes a setup value and a distribution from the
// operation if that is user defined, otherwise from the owner's template, spreads the value, and
// lets a cost typed by the user override the result. GetCostForQuantity borrows the same
// calculation and then puts the cached members back. Write and Read carry the cached results but
// not the operation, which is bound only through the constructors.
CustomSetupCost::CustomSetupCost(CustomOperationInterface& operation) : m_operation(&operation) {}

// The copy takes over the cached results but is bound to the operation passed in, so it never asks
// the source's operation for its name or values.
CustomSetupCost::CustomSetupCost(const CustomSetupCost& source, CustomOperationInterface& operation)
    : mvcSetupCostInterface(), SetupCostBaseInterface(), m_id(source.m_id), m_userCost(source.m_userCost),
      m_name(source.m_name), m_costText(source.m_costText), m_cost(source.m_cost), m_operation(&operation),
      m_comment(source.m_comment), m_groupId(source.m_groupId) {}

void CustomSetupCost::Select(bool append, bool) { m_operation->ShowSelection(append); }

CString CustomSetupCost::GetSourceName() { return m_operation->GetDescription(); }

bool CustomSetupCost::IsUserDefined() const { return m_operation->IsUserDefined(); }

// Returns false when the template or its row is not found; by then the name is refreshed, but cost
// and text still hold their previous values.
bool CustomSetupCost::CalculateForQuantity(int32_t quantity) {
  m_name = m_operation->GetName();
  CostEntityInterface* owner = m_operation->GetOwner();
  const int32_t lotSize = owner ? owner->GetLotSize() : 0;
  const int32_t totalQuantity = owner ? owner->GetTotalQuantity() : 0;

  double value = 0.0;
  int32_t distribution = -1;
  if (m_operation->IsUserDefined()) {
    value = m_operation->GetSetupCostValue();
    distribution = m_operation->GetSetupDistribution();
  } else {
    const std::shared_ptr<TemplateInterface> tmpl = owner ? owner->GetTemplate() : nullptr;
    if (!tmpl) return false;
    const std::unique_ptr<CustomOperationInfo> row = tmpl->GetCustomOperation(m_operation->GetTemplateOperationId());
    if (!row) return false;
    value = row->setup_cost;
    distribution = row->setup_distribution;
  }

  // A lot or quantity below 1 (an owner not set up yet) spreads nothing: the setup counts whole, and its
  // text shows it so instead of an infinite or negative share.
  int32_t spread = distribution;
  if ((spread == 1 && lotSize < 1) || (spread == 0 && totalQuantity < 1)) spread = 2;
  // With a value of 100, distribution 1 and a lot of 20 give 5, distribution 0 and a total of 50
  // give 2, and any other distribution gives 100.
  if (spread == 1)
    m_cost = value / lotSize;
  else if (spread == 0)
    m_cost = value / totalQuantity;
  else
    m_cost = value;

  // Zero is a valid user cost; a negative one, such as the -1 Read starts from, means none was
  // entered. Returning here keeps the user's cost the same at every quantity.
  if (m_userCost >= 0.0) {
    m_cost = m_userCost;
    FormatCurrency(m_costText, m_userCost);
    return true;
  }
  const bool perAssembly = !owner || !owner->IsCostedPerPart();
  FormatSetupCostPerPartFormula(m_costText, m_cost, value, lotSize, totalQuantity, spread, perAssembly ? 1 : 0);
  // Tests the distribution rather than the spread, so 100 over a quantity of 25 costs 4 even when
  // the owner's total is still 0. A lot share depends on the quantity only when one lot is the
  // whole total; otherwise it stays as computed above.
  if (quantity > 0 && (distribution == 0 || (distribution == 1 && lotSize == totalQuantity))) m_cost = value / quantity;
  return true;
}

double CustomSetupCost::GetCostForQuantity(int32_t quantity) {
  const double cost = m_cost;
  const CString name = m_name;
  const CString costText = m_costText;
  // Without its setup data the setup costs what it costs now, at any quantity.
  const double atQuantity = CalculateForQuantity(quantity) ? m_cost : GetCost();
  m_cost = cost;
  m_name = name;
  m_costText = costText;
  return atQuantity;
}

mvuStreamWriter& CustomSetupCost::Write(mvuStreamWriter& writer) {
  writer << static_cast<int>(m_id) << m_userCost << m_name << m_costText << m_cost << m_comment;
  return writer;
}

mvuStreamReader& CustomSetupCost::Read(mvuStreamReader& reader) {
  int id = 0;
  double userCost = -1.0, cost = 0.0;
  CString name, costText, comment;
  reader >> id >> userCost >> name >> costText >> cost;
  // Older records end at the cost, so their comment becomes empty.
  if (reader.GetVersion() >= 7) reader >> comment;
  // Taken over only once the whole record was read.
  m_id = id;
  m_userCost = userCost;
  m_name = name;
  m_costText = costText;
  m_cost = cost;
  m_comment = comment;
  return reader;
}

namespace {

mvcSetupCostInterface* CustomSetupCostCreate(CustomOperationInterface& operation) {
  return new CustomSetupCost(operation);
}
// Yields null for a prototype of another class; otherwise the caller receives a new object to be
// freed through the destroy function.
mvcSetupCostInterface* CustomSetupCostClone(mvcSetupCostInterface* prototype, CustomOperationInterface& operation) {
  auto* source = dynamic_cast<CustomSetupCost*>(prototype);
  return source ? new CustomSetupCost(*source, operation) : nullptr;
}
void CustomSetupCostDestroy(mvcSetupCostInterface* setup) { delete setup; }

// The constant exists for its initializer, which registers the three functions during static
// initialization.
const bool kCustomSetupRegistered = CustomSetupFactory<mvcSetupCostInterface>::Instance().Register(
    mvcSetupCostTypeEnum::CustomSetup, &CustomSetupCostCreate, &CustomSetupCostDestroy, &CustomSetupCostClone);

}  // namespace

}  // namespace Weldment
