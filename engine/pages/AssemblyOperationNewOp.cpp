// The option of the assembly-operation box.
#include "AssemblyOperationNewOp.h"

namespace Weldment {

namespace {

// Prices the host's current selection by building a temporary operation, reading its cost and
// destroying it again, so a summary update keeps no operation. Activation empties the selection
// and readies the box for components; each later update writes the summary label anew from the
// values passed in.
constexpr UINT kAssemblyOperationCostHeading = 3610;

}  // namespace

AssemblyOperationNewOp::AssemblyOperationNewOp(HINSTANCE resources, AssemblyConfigInterface* owner,
                                               PropertyPageLabelInterface* summaryLabel,
                                               PropertyPageSelectionBoxInterface* selectionBox)
    : ComponentNewOp<AssemblyConfigInterface>(resources, owner, summaryLabel, nullptr, nullptr, selectionBox, nullptr) {}

void AssemblyOperationNewOp::Activate(bool) {
  ModelInterface* document = Document();
  if (!m_owner || !document) return;
  // The selection is emptied even when there is no selection box to prepare.
  pageselection::Clear(document);
  if (!m_selectionBox) return;
  m_selectionBox->SetAssemblyFilter();
  Prime(m_selectionBox);
  m_selectionBox->SetEnabled(true);
}

void AssemblyOperationNewOp::Deactivate() { DisableSelectionBox(m_selectionBox); }

void AssemblyOperationNewOp::UpdateSummary(double seconds, double hourlyRate, int32_t setupDistribution,
                                           int32_t unitType) {
  ModelInterface* document = Document();
  if (!m_owner || !document || !m_summaryLabel) return;
  const CString head = Text(kAssemblyOperationCostHeading) + u" ";
  const auto units = Units();
  // Stays zero when time, rate or selection is missing, and the label then shows a zero amount.
  double cost = 0.0;
  if (seconds > 0.0 && hourlyRate > 0.0 && !pageselection::GetSelected(document).empty()) {
    CustomOperationInterface* operation = document->CreateCustomOperation(GetKind(), PageOwner<AssemblyConfigInterface>::Entity(m_owner));
    // A document that makes none leaves the summary as it was.
    if (!operation) return;
    ApplyToOperation(operation);
    // These calls follow ApplyToOperation so that their values replace anything it set for the
    // same fields.
    operation->SetRate(0.0);
    operation->SetSetupCostValue(0.0);
    operation->SetSetupDistribution(setupDistribution);
    if (auto* assembly = dynamic_cast<ComponentCustomOperationInterface*>(operation)) {
      assembly->SetUnitType(unitType);
      assembly->SetTimeSeconds(seconds);
      assembly->SetHourlyRate(hourlyRate, false);
    }
    cost = operation->GetCost();
    // The cost must be read before this. An early return added after the null test would leave the
    // temporary operation undestroyed.
    DestroyCustomOperation(operation);
  }
  m_summaryLabel->SetCaption(head + FormatMoneyText(units.get(), cost) + u"\r\n\r\n");
}

}  // namespace Weldment
