// The shared side of the general-body analyses.
#include "auGeneralCostAnalysis.h"

#include <cmath>

#include "GeneralBodyInterface.h"

#include "ui/res/ModuleState.h"

// Forwards material and shop-rate calls on one general body to a common helper, after switching to
// this module's state for the length of the call. The helper and the object's own reference are
// built from the same body reference, so both speak of the same body. The list kind fixed here
// goes along with the class and material listings. Only the reset that reports a result asks the
// body itself.
auGeneralCostAnalysis::auGeneralCostAnalysis(const auBodyRef& body, int32_t listKind)
    : m_body(body), m_common(body), m_listKind(listKind) {
  EnableAutomation();
  EnableConnections();
}

// Looked up afresh on each call: null once the body is gone or if it is not a general body, so
// callers test it and do not keep it.
Weldment::GeneralBodyInterface* auGeneralCostAnalysis::Body() const {
  return m_body.As<Weldment::GeneralBodyInterface>();
}

BSTR auGeneralCostAnalysis::GetCurrentMaterialClass() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_common.GetCurrentMaterialClass();
}

void auGeneralCostAnalysis::SetCurrentMaterialClass(const CString& className) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_common.SetCurrentMaterialClass(className);
}

BSTR auGeneralCostAnalysis::GetCurrentMaterial() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_common.GetCurrentMaterial();
}

void auGeneralCostAnalysis::SetCurrentMaterial(const CString& materialName) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_common.SetCurrentMaterial(materialName);
}

double auGeneralCostAnalysis::GetShopRate() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_common.GetShopRate();
}

void auGeneralCostAnalysis::SetShopRate(double rate) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_common.SetShopRate(rate);  // which takes only a rate of the checked reading
}

short auGeneralCostAnalysis::GetShopRateApplied() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_common.GetShopRateApplied();
}

void auGeneralCostAnalysis::SetShopRateApplied(short applied) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_common.SetShopRateApplied(applied);
}

void auGeneralCostAnalysis::ResetShopRate() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_common.ResetShopRate();
}

long auGeneralCostAnalysis::GetMaterialClassesCount() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_common.GetMaterialClassesCount(m_listKind);
}

VARIANT auGeneralCostAnalysis::GetMaterialClasses() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_common.GetMaterialClasses(m_listKind);
}

// Takes the same list kind as GetMaterials, so that the count and the list are asked for on the
// same terms.
long auGeneralCostAnalysis::GetMaterialCount(const CString& className) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_common.GetMaterialCount(className, m_listKind);
}

VARIANT auGeneralCostAnalysis::GetMaterials(const CString& className) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_common.GetMaterials(className, m_listKind);
}

HRESULT auGeneralCostAnalysis::ResetShopRateResult() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Weldment::GeneralBodyInterface* body = Body();
  // The null test has to come first. A body whose shop rate is not applied is left untouched and
  // gives S_FALSE, as a failed reset does.
  if (!body || !body->IsShopRateApplied()) return S_FALSE;
  return body->ResetShopRate() ? S_OK : S_FALSE;
}
