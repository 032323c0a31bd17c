// The cost feature object.
#include "auCostFeature.h"

#include <cmath>
#include <new>

#include "auAnalysisCreators.h"
#include "auCommonCostAnalysis.h"
#include "auDispatchSupport.h"

#include "ui/WinUser.h"
#include "ui/res/ModuleState.h"

// Presents one row of a costing tree to scripts, late bound through the dispatch map or directly
// through ICostFeature, with both routes ending in the same methods. Those methods fill a
// CostingTreeRowRequest, and Ask sends it to the tree's window, which writes its answer into the
// same request. The object holds the row's identity, the window and a cursor over the children,
// but none of the row's figures. A request that fails reads as null, -1 or false. Walking hands
// out new feature objects, and a start-up initialiser registers the maker that the cost analyses
// use to get the first one.
BEGIN_DISPATCH_MAP(auCostFeature, CCmdTarget)
  DISP_FUNCTION(auCostFeature, u"GetNextFeature", GetNextFeature, VT_DISPATCH, VTS_NONE)
  DISP_FUNCTION(auCostFeature, u"GetFirstSubFeature", GetFirstSubFeature, VT_DISPATCH, VTS_NONE)
  DISP_FUNCTION(auCostFeature, u"GetNextSubFeature", GetNextSubFeature, VT_DISPATCH, VTS_NONE)
  DISP_FUNCTION(auCostFeature, u"GetType", GetType, VT_I4, VTS_NONE)
  DISP_PROPERTY_EX(auCostFeature, u"CombinedCost", GetCombinedCost, SetCombinedCost, VT_R8)
  DISP_PROPERTY_EX(auCostFeature, u"CombinedTime", GetCombinedTime, SetCombinedTime, VT_R8)
  DISP_PROPERTY_EX(auCostFeature, u"Name", GetName, SetName, VT_BSTR)
  DISP_PROPERTY_EX(auCostFeature, u"IsSetup", GetIsSetup, SetNotSupported, VT_BOOL)
  DISP_PROPERTY_EX(auCostFeature, u"IsOverridden", GetIsOverridden, SetNotSupported, VT_BOOL)
  DISP_PROPERTY_EX(auCostFeature, u"Description", GetDescription, SetNotSupported, VT_BSTR)
  DISP_FUNCTION(auCostFeature, u"SelectFaces", SelectFaces, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(auCostFeature, u"RemoveOverrideCostTime", RemoveOverrideCostTime, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(auCostFeature, CCmdTarget)
  INTERFACE_PART(auCostFeature, __uuidof(ICostFeature), Dispatch)
END_INTERFACE_MAP()

namespace {

using Operation = CostingTreeRowOperation;

// The setup folders, their sub-folders and the setup items, by cost feature kind.
bool IsSetupFeatureKind(long kind) {
  // These are the kinds that GetCostFeatureType returns, not the tree's own row kinds. The -1 that
  // GetType gives for a lost row falls to the default and counts as no setup.
  switch (kind) {
    case 2: case 11: case 18: case 20: case 33: case 34: case 35: case 49: case 58: case 59: case 60: case 61:
      return true;
    default:
      return false;
  }
}

// The library hands out cost features from its start-up on: the analyses find the maker in their table.
IDispatch* MakeCostFeature(const auPartRef&, void* node, HWND tree) { return auCostFeature::Create(node, tree); }

// The variable exists only for the side effect of its initialiser, which runs during static
// initialisation. auGetAnalysisCreators must therefore work before the statics of other source
// files are set up. The interface id is stored beside the maker so that auCostingAnalysis can
// query for the feature's interface without knowing its type.
[[maybe_unused]] const bool g_featureMakerInstalled = [] {
  auAnalysisCreators& creators = auGetAnalysisCreators();
  creators.feature = &MakeCostFeature;
  creators.featureInterface = __uuidof(ICostFeature);
  return true;
}();

}  // namespace

auCostFeature::auCostFeature(void* node, HWND tree) : m_tree(tree) {
  EnableAutomation();
  EnableConnections();
  CostingTreeRowRequest request;
  request.operation = Operation::Identify;
  // The node has no stamp yet, so 0 is sent and the tree's answer supplies the full row. If the
  // tree refuses, m_row is not assigned, and Create takes its null node as the failure.
  if (Ask(request, {node, 0})) m_row = request.found;
}

// For rows that came out of a tree's answer: they already carry their stamp, so no Identify
// request is needed.
auCostFeature::auCostFeature(const CostingTreeRow& row, HWND tree) : m_row(row), m_tree(tree) {
  EnableAutomation();
  EnableConnections();
}

auCostFeature::~auCostFeature() = default;

IDispatch* auCostFeature::Create(void* node, HWND tree) {
  // Calls from scripts arrive under the caller's module state, so each entry point switches to
  // this library's state before doing anything else.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!node || !tree) return nullptr;
  auto* feature = new (std::nothrow) auCostFeature(node, tree);
  if (!feature) return nullptr;
  // A constructor cannot return a failure, so it is detected here. Nobody else has a reference
  // yet, so a plain delete is right.
  if (!feature->m_row.node) {
    delete feature;
    return nullptr;
  }
  // FALSE adds no reference: the one the object is born with passes to the caller.
  return feature->GetIDispatch(FALSE);
}

bool auCostFeature::Ask(CostingTreeRowRequest& request, const CostingTreeRow& row) const {
  // A window that is gone answers nothing.
  if (!row.node || !m_tree) return false;
  // The row is filled in here, so callers set only the operation and its argument.
  request.row = row;
  // SendMessageW returns only after the window has handled the message, which is why a pointer to
  // a request on the caller's stack can be passed. A posted message would outlive it.
  return ::SendMessageW(m_tree, kCostingTreeRowRequestMessage, 0, reinterpret_cast<LPARAM>(&request)) != FALSE;
}

LPDISPATCH auCostFeature::FeatureOn(const CostingTreeRow& row) const {
  // A null node is how the tree reports that there is no further row. The new feature belongs to
  // the same window and starts with a child cursor of its own.
  if (!row.node) return nullptr;
  auto* feature = new (std::nothrow) auCostFeature(row, m_tree);
  return feature ? feature->GetIDispatch(FALSE) : nullptr;
}

// ---- walking ----

LPDISPATCH auCostFeature::GetNextFeature() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // A row the tree no longer holds has no next row (not the tree's first, as "next of no row" would give).
  CostingTreeRowRequest request;
  request.operation = Operation::NextSibling;
  // An answered request may still hold a null node, after the last row, and FeatureOn turns that
  // into null as well.
  return Ask(request) ? FeatureOn(request.found) : nullptr;
}

LPDISPATCH auCostFeature::NextSubFeature(bool restart) {
  CostingTreeRowRequest request;
  // Without a cursor, a call for the next child acts as a call for the first. With children A and
  // B, repeated GetNextSubFeature calls give A, B, null, null; GetFirstSubFeature then gives A
  // again.
  if (restart || !m_subFeature.node) {
    request.operation = Operation::FirstChild;
    if (!Ask(request) || !request.found.node) return nullptr;
  } else {
    // Past the last child the cursor stays where it is, and every further call answers null.
    request.operation = Operation::NextSibling;
    // The question is about the child last handed out, not about this object's own row.
    if (!Ask(request, m_subFeature) || !request.found.node) return nullptr;
  }
  // The cursor moves before the object is made, so the walk goes on even if that allocation fails.
  m_subFeature = request.found;
  return FeatureOn(m_subFeature);
}

LPDISPATCH auCostFeature::GetFirstSubFeature() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // A second walk of the children starts again at the first.
  return NextSubFeature(true);
}

LPDISPATCH auCostFeature::GetNextSubFeature() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return NextSubFeature(false);
}

// ---- the row ----

long auCostFeature::GetType() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CostingTreeRowRequest request;
  request.operation = Operation::Kind;
  // -1 lies outside the feature kinds, which start at 0, so a lost row cannot be mistaken for one.
  if (!Ask(request)) return -1;
  // The tree answers with its own row kind in the field that also carries costs and times, hence
  // the cast before the translation.
  return auCommonCostAnalysis::GetCostFeatureType(static_cast<int32_t>(request.number));
}

double auCostFeature::GetCombinedCost() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CostingTreeRowRequest request;
  request.operation = Operation::GetCost;
  return Ask(request) ? request.number : -1.0;
}

void auCostFeature::SetCombinedCost(double cost) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // An amount outside the range is dropped without a sign to the script: the setter returns
  // nothing and put_CombinedCost still answers S_OK.
  if (!au::IsTakenNumber(cost, kTypedAmountRange)) return;
  CostingTreeRowRequest request;
  request.operation = Operation::PutCost;
  request.number = cost;
  Ask(request);
}

double auCostFeature::GetCombinedTime() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CostingTreeRowRequest request;
  request.operation = Operation::GetTime;
  return Ask(request) ? request.number : -1.0;
}

void auCostFeature::SetCombinedTime(double hours) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Hours are held to the same range as a typed cost and dropped just as quietly.
  if (!au::IsTakenNumber(hours, kTypedAmountRange)) return;
  CostingTreeRowRequest request;
  request.operation = Operation::PutTime;
  request.number = hours;
  Ask(request);
}

BSTR auCostFeature::GetName() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CostingTreeRowRequest request;
  request.operation = Operation::GetName;
  // A null BSTR marks a lost row; scripts read it as an empty string.
  return Ask(request) ? au::NewText(request.text) : nullptr;
}

void auCostFeature::SetName(const CString& name) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The tree's own editor takes no empty name either.
  if (name.IsEmpty()) return;
  CostingTreeRowRequest request;
  request.operation = Operation::PutName;
  request.text = name;
  // The tree's answer is not passed on, so a script has to read the name back to learn whether it
  // was taken.
  Ask(request);
}

bool auCostFeature::GetIsSetup() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The kind is asked of the tree on each call, so a row that is gone answers false.
  return IsSetupFeatureKind(GetType());
}

bool auCostFeature::GetIsOverridden() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CostingTreeRowRequest request;
  request.operation = Operation::IsOverridden;
  // The flag counts only once the tree has answered; a lost row reads as not overridden.
  return Ask(request) && request.flag;
}

BSTR auCostFeature::GetDescription() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CostingTreeRowRequest request;
  request.operation = Operation::GetDescription;
  return Ask(request) ? au::NewText(request.text) : nullptr;
}

void auCostFeature::SelectFaces() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CostingTreeRowRequest request;
  request.operation = Operation::SelectFaces;
  Ask(request);
}

void auCostFeature::RemoveOverrideCostTime() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CostingTreeRowRequest request;
  // One operation serves both cost and time; this object has no way to take back just one of them.
  request.operation = Operation::RemoveOverride;
  Ask(request);
}

// ---- ICostFeature ----

AU_IMPLEMENT_DISPATCH_MEMBERS(auCostFeature, Dispatch)

HRESULT auCostFeature::XDispatch::GetNextFeature(ICostFeature** feature) {
  // The prologue derives pThis, the owning feature, from the address of the nested interface part,
  // so it has to precede any use of pThis.
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  return au::ObjectResult(pThis->GetNextFeature(), feature);
}

HRESULT auCostFeature::XDispatch::GetFirstSubFeature(ICostFeature** feature) {
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  return au::ObjectResult(pThis->GetFirstSubFeature(), feature);
}

HRESULT auCostFeature::XDispatch::GetNextSubFeature(ICostFeature** feature) {
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  return au::ObjectResult(pThis->GetNextSubFeature(), feature);
}

HRESULT auCostFeature::XDispatch::GetType(long* type) {
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  if (!type) return E_POINTER;
  *type = pThis->GetType();
  // The result is S_OK even when the type is -1, so callers must look at the value itself.
  return S_OK;
}

HRESULT auCostFeature::XDispatch::SelectFaces() {
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  pThis->SelectFaces();
  return S_OK;
}

HRESULT auCostFeature::XDispatch::get_CombinedCost(double* cost) {
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  return au::NumberOut(pThis->GetCombinedCost(), cost);
}

HRESULT auCostFeature::XDispatch::put_CombinedCost(double cost) {
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  pThis->SetCombinedCost(cost);
  // S_OK says only that the call arrived; a refused amount or a lost row does not show in the
  // result.
  return S_OK;
}

HRESULT auCostFeature::XDispatch::get_CombinedTime(double* hours) {
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  return au::NumberOut(pThis->GetCombinedTime(), hours);
}

HRESULT auCostFeature::XDispatch::put_CombinedTime(double hours) {
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  pThis->SetCombinedTime(hours);
  return S_OK;
}

HRESULT auCostFeature::XDispatch::get_Name(BSTR* name) {
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  return au::TextOut(pThis->GetName(), name);
}

HRESULT auCostFeature::XDispatch::put_Name(BSTR name) {
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  pThis->SetName(name ? CString(name) : CString());
  // A null name is turned into an empty one, which SetName ignores.
  return S_OK;
}

HRESULT auCostFeature::XDispatch::get_IsSetup(VARIANT_BOOL* setup) {
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  return au::ValueOut(au::BoolOf(pThis->GetIsSetup()), setup);
}

HRESULT auCostFeature::XDispatch::get_IsOverridden(VARIANT_BOOL* overridden) {
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  return au::ValueOut(au::BoolOf(pThis->GetIsOverridden()), overridden);
}

HRESULT auCostFeature::XDispatch::RemoveOverrideCostTime() {
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  pThis->RemoveOverrideCostTime();
  return S_OK;
}

HRESULT auCostFeature::XDispatch::get_Description(BSTR* description) {
  METHOD_PROLOGUE(auCostFeature, Dispatch)
  return au::TextOut(pThis->GetDescription(), description);
}
