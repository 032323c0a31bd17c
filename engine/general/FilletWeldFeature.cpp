// The fillet bead: bound to the host feature that made its weld bodies, one operation over their volume.
#include "FilletWeldFeature.h"

#include "CostEntityInterface.h"
#include "FilletWeldOperation.h"
#include "PartInterface.h"

namespace Weldment {

FilletWeldFeature::FilletWeldFeature(CostEntityInterface* owner, long hostIndex) : WeldFeatureBase(owner, hostIndex) {
  // The order matters. Rebind sets m_hostBead, and BuildOperations makes the operation only when
  // that bead was found.
  Rebind();
  BuildOperations();
}

FilletWeldFeature::FilletWeldFeature(const FilletWeldFeature& source, CostEntityInterface* owner)
    : WeldFeatureBase(source, owner) {
  // The operation is made anew with this feature as its parent and the source's operation name; a
  // source without operations gives an empty name.
  const CString name = source.m_operations.empty() ? CString() : source.m_operations.front()->GetName();
  m_operations.push_back(MakeOperation(static_cast<int32_t>(source.m_hostIndex), name));
}

std::unique_ptr<WeldOperationInterface> FilletWeldFeature::MakeOperation(int32_t hostIndex, const CString& name) {
  return std::make_unique<FilletWeldOperation>(this, hostIndex, name);
}

ModelInterface* FilletWeldFeature::SelectingModel() { return m_owner ? m_owner->GetPartDocument() : nullptr; }

bool FilletWeldFeature::Rebind() {
  CComPtr<Morvhost::IFeature> feature = FindHostFeature(m_owner ? m_owner->GetPartDocument() : nullptr, m_hostIndex);
  // A failed lookup returns before anything is written, so an earlier name and bead stay.
  if (!feature) return false;
  CComBSTR name;
  feature->GetName(&name);
  m_name = name.m_str ? CString(name.m_str) : CString();
  m_hostBead = feature;
  return true;
}

void FilletWeldFeature::BuildOperations() {
  PartInterface* part = m_owner ? m_owner->GetPartDocument() : nullptr;
  if (!part) return;
  // The volume is taken even when no bead was bound; only the operation depends on the bead.
  // FilletWeldOperation::Recalculate later replaces the operation's name with the row's weld type.
  m_quantity = part->GetWeldTotal(static_cast<int32_t>(m_hostIndex));
  if (m_hostBead) m_operations.push_back(MakeOperation(static_cast<int32_t>(m_hostIndex), u"Not Defined"));
}

double FilletWeldFeature::GetOperationCost(int32_t) {
  double cost = 0.0;
  for (const auto& operation : m_operations)
    if (operation->GetHostIndex() == m_hostIndex) cost += operation->GetCost();
  return cost;
}

std::vector<int32_t> FilletWeldFeature::GetUsedTemplateRowIds() {
  // A zero user cost names no row. Otherwise the user's row wins: user row 7 with default 3 gives
  // 7 alone, and user row 0 gives 3.
  if (m_userCost == 0.0) return {};
  if (m_userRowId != 0) return {m_userRowId};
  if (m_defaultRowId != 0) return {m_defaultRowId};
  return {};
}

void FilletWeldFeature::KeepReadOperations(std::vector<std::unique_ptr<WeldOperationInterface>>& read) {
  read.erase(read.begin(), read.end() - 1);
}

}  // namespace Weldment
