// The cosmetic weld bead: bound to its host bead by feature id, one operation over its segments.
#include "CosmeticWeldFeature.h"

#include "CostEntityInterface.h"
#include "ModelInterface.h"
#include "WeldOperation.h"

#include "host/WeldInterfaces.h"

namespace Weldment {

namespace {

CString CosmeticBstrText(const CComBSTR& text) { return text.m_str ? CString(text.m_str) : CString(); }

}  // namespace

CosmeticWeldFeature::CosmeticWeldFeature(CostEntityInterface* owner, long hostIndex)
    : WeldFeatureBase(owner, hostIndex) {
  Rebind();
  BuildOperations();
}

CosmeticWeldFeature::CosmeticWeldFeature(const CosmeticWeldFeature& source, CostEntityInterface* owner)
    : WeldFeatureBase(source, owner) {
  const CString name = source.m_operations.empty() ? CString() : source.m_operations.front()->GetName();
  m_operations.push_back(MakeOperation(static_cast<int32_t>(source.m_hostIndex), name));
}

std::unique_ptr<WeldOperationInterface> CosmeticWeldFeature::MakeOperation(int32_t hostIndex, const CString& name) {
  return std::make_unique<WeldOperation>(this, hostIndex, name);
}

ModelInterface* CosmeticWeldFeature::SelectingModel() { return m_owner ? m_owner->GetModel() : nullptr; }

bool CosmeticWeldFeature::Rebind() {
  CComPtr<Morvhost::IFeature> feature = FindHostFeature(m_owner ? m_owner->GetModel() : nullptr, m_hostIndex);
  CComPtr<IDispatch> definition;
  if (!feature || FAILED(feature->GetDefinition(&definition)) || !definition) return false;
  CComQIPtr<Morvhost::IWeldBead> bead(definition);
  CComBSTR name;
  double length = 0.0;
  if (!bead || FAILED(bead->GetName(&name)) || FAILED(bead->GetLength(&length))) return false;
  m_name = CosmeticBstrText(name);
  m_quantity = length;
  m_hostBead = feature;
  return true;
}

// A bead made of several segments is one operation whose length is their sum. A bead the host gives
// without segments runs along one segment of its own length.
void CosmeticWeldFeature::BuildOperations() {
  if (!m_hostBead) return;
  CComPtr<IDispatch> definition;
  m_hostBead->GetDefinition(&definition);
  CComQIPtr<Morvhost::IWeldBeadDetails> details(definition);
  CComVariant segments;
  if (details) details->GetSegments(&segments);
  bool any = false;
  if (segments.vt == (VT_ARRAY | VT_DISPATCH) && segments.parray) {
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(segments.parray, 1, &lower);
    SafeArrayGetUBound(segments.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      CComPtr<IDispatch> item;
      if (FAILED(SafeArrayGetElement(segments.parray, &i, &item))) continue;
      CComQIPtr<Morvhost::IWeldSegment> segment(item);
      if (!segment) continue;
      long index = 0;
      double length = 0.0;
      CComBSTR name;
      segment->GetIndex(&index);
      segment->GetName(&name);
      segment->GetLength(&length);
      if (m_operations.empty()) m_operations.push_back(MakeOperation(static_cast<int32_t>(index), CosmeticBstrText(name)));
      m_operations.front()->AddLength(length);
      any = true;
    }
  }
  if (!any) {
    m_operations.push_back(MakeOperation(0, m_name));
    m_operations.front()->AddLength(m_quantity);
  }
}

double CosmeticWeldFeature::GetOperationCost(int32_t hostIndex) {
  for (const auto& operation : m_operations)
    if (operation->GetHostIndex() == hostIndex) return operation->GetCost();
  return 0.0;
}

int32_t CosmeticWeldFeature::GetOperationIndexByName(const CString& name) {
  for (const auto& operation : m_operations)
    if (operation->GetName().CompareNoCase(name) != 0) return operation->GetHostIndex();
  return 0;
}

void CosmeticWeldFeature::SetBeadId(int32_t id, int32_t methodId) {
  if (methodId != m_defaultRowId) m_beadId = id;
}

// The configuration files these among the weld-bead rows the document's template copy keeps, so the
// answer is the bead row that priced the weld: the weld method the user chose is no bead row, and naming
// it there would drop the bead row from the copy.
std::vector<int32_t> CosmeticWeldFeature::GetUsedTemplateRowIds() {
  if (m_userCost == 0.0 || m_beadId == 0) return {};
  return {m_beadId};
}

}  // namespace Weldment
