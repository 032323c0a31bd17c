// What the priced passes of cosmetic and fillet beads hold alike.
#include "WeldOperationBase.h"

#include "FormulaText.h"
#include "MachiningTexts.h"
#include "WeldFeatureInterface.h"

namespace Weldment {

void WeldOperationBase::BeginPricing() {
  m_cost = 0.0;
  m_costText = CString();
  m_name = u"Not Defined";
}

void WeldOperationBase::FinishPricing(uint32_t noRowTextId) {
  if (m_feature->GetUserCost() > -1.0) {
    m_cost = m_feature->GetUserCost();
    FormatCurrency(m_costText, m_cost);
  }
  if (m_costText.IsEmpty()) m_costText = LoadEngineText(noRowTextId);
}

}  // namespace Weldment
