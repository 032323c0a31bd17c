// A fixed cost of a machined, sheet-metal or general body, with the user's override and its text.
#include "CostCustomOperation.h"

#include <cmath>

#include "CostEntityInterface.h"
#include "FormulaText.h"
#include "PartInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

CostCustomOperation::CostCustomOperation(double cost, const CString& name, int32_t id)
    : m_cost(cost), m_name(name), m_id(id) {}

mvuStreamWriter& CostCustomOperation::Write(mvuStreamWriter& writer) {
  writer << m_id << m_cost << m_name << m_costOverride << m_text;
  return writer;
}

mvuStreamReader& CostCustomOperation::Read(mvuStreamReader& reader) {
  reader >> m_id >> m_cost >> m_name >> m_costOverride >> m_text;
  return reader;
}

void CostCustomOperation::SetId(int32_t id) { m_id = id; }
int32_t CostCustomOperation::GetId() const { return m_id; }
void CostCustomOperation::SetName(const CString& name) { m_name = name; }
CString CostCustomOperation::GetDisplayText() const { return m_text.IsEmpty() ? m_name : m_text; }
void CostCustomOperation::SetCost(double cost) { m_cost = cost; }

// A stored override that is not a number is no override: it would make every total unreadable.
bool CostCustomOperation::IsCostOverridden() const { return m_costOverride != -1.0 && !std::isnan(m_costOverride); }

double CostCustomOperation::GetCost() const { return IsCostOverridden() ? m_costOverride : m_cost; }
bool CostCustomOperation::HasText() const { return !m_text.IsEmpty(); }
void CostCustomOperation::SetCostOverride(double cost) { m_costOverride = cost; }
void CostCustomOperation::SetText(const CString& text) { m_text = text; }
CostEntityInterface* CostCustomOperation::GetOwner() const { return m_owner; }
void CostCustomOperation::SetOwner(CostEntityInterface* owner) { m_owner = owner; }

// The text shows the cost that GetCost gives: the override alone when there is one.
CString CostCustomOperation::GetCostText() {
  CString text;
  if (IsCostOverridden())
    FormatCurrency(text, m_costOverride);
  else
    FormatPartCostFormula(text, m_cost, m_cost);
  return text;
}

void CostCustomOperation::ShowSelection(bool append) {
  if (append || !m_owner) return;
  if (PartInterface* part = m_owner->GetPartDocument()) part->ClearHostSelection();
}

}  // namespace Weldment
