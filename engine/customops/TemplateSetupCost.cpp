// A configuration's setup cost from a setup-only template row, and its registration under setup kind 10.
#include "TemplateSetupCost.h"

#include <memory>

#include "ConfigInterface.h"
#include "FormulaText.h"
#include "SetupCostInfo.h"
#include "WeldmentTemplateInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

TemplateSetupCost::TemplateSetupCost(int32_t setupId, ConfigInterface* owner) : m_setupId(setupId), m_owner(owner) {}

TemplateSetupCost::TemplateSetupCost(const TemplateSetupCost& source, int32_t, ConfigInterface* owner)
    : mvcSetupCostInterface(), SetupCostBaseInterface(), m_setupId(source.m_setupId), m_userCost(source.m_userCost),
      m_cost(source.m_cost), m_costText(source.m_costText), m_comment(source.m_comment), m_owner(owner) {}

bool TemplateSetupCost::Update() {
  const std::shared_ptr<WeldmentTemplateInterface> tmpl = m_owner ? m_owner->GetWeldmentTemplate() : nullptr;
  const std::unique_ptr<SetupCostInfo> row = tmpl ? tmpl->GetSetupCost(m_setupId) : nullptr;
  if (!row) return false;
  m_name = row->name;
  const int32_t lotSize = m_owner->GetLotSize();
  const int32_t totalQuantity = m_owner->GetTotalQuantity();
  // A lot or quantity below 1 spreads nothing: the setup counts whole and its text says so, instead of
  // an infinite or negative share.
  int32_t spread = row->setup_distribution;
  if ((spread == 1 && lotSize < 1) || (spread == 0 && totalQuantity < 1)) spread = 2;
  m_cost = row->setup_cost;
  if (spread == 1)
    m_cost /= lotSize;
  else if (spread == 0)
    m_cost /= totalQuantity;
  if (m_userCost >= 0.0)
    FormatCurrency(m_costText, GetCost());
  else
    // The configuration's setups belong to the whole assembly of its bodies, so an undistributed one is
    // shown per assembly.
    FormatSetupCostPerPartFormula(m_costText, GetCost(), row->setup_cost, lotSize, totalQuantity, spread, 1);
  return true;
}

mvuStreamWriter& TemplateSetupCost::Write(mvuStreamWriter& writer) {
  writer << static_cast<int>(m_setupId) << m_userCost << m_cost << m_name << m_costText << m_comment;
  return writer;
}

mvuStreamReader& TemplateSetupCost::Read(mvuStreamReader& reader) {
  int setupId = 0;
  double userCost = -1.0, cost = 0.0;
  CString name, costText, comment;
  reader >> setupId >> userCost >> cost >> name >> costText;
  if (reader.GetVersion() >= 7) reader >> comment;
  m_setupId = setupId;
  m_userCost = userCost;
  m_cost = cost;
  m_name = name;
  m_costText = costText;
  m_comment = comment;
  return reader;
}

namespace {

mvcSetupCostInterface* TemplateSetupCostCreate(int32_t setupId, ConfigInterface* owner) {
  return new TemplateSetupCost(setupId, owner);
}
mvcSetupCostInterface* TemplateSetupCostClone(mvcSetupCostInterface* prototype, int32_t setupId,
                                              ConfigInterface* owner) {
  auto* source = dynamic_cast<TemplateSetupCost*>(prototype);
  return source ? new TemplateSetupCost(*source, setupId, owner) : nullptr;
}
void TemplateSetupCostDestroy(mvcSetupCostInterface* setup) { delete setup; }

const bool kTemplateSetupCostRegistered = TemplateSetupFactory::Instance().Register(
    mvcSetupCostTypeEnum::TemplateSetup, &TemplateSetupCostCreate, &TemplateSetupCostDestroy, &TemplateSetupCostClone);

}  // namespace

}  // namespace Weldment
