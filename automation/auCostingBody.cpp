// The costing body object.
#include "auCostingBody.h"

#include <cmath>
#include <new>
#include <utility>

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "mvuPathHelpers.h"
#include "auCostingAnalysis.h"

#include "com/OleException.h"
#include "ui/res/ModuleState.h"

// Gives scripts one costed body of a part, through the dispatch map and through the nested
// ICostBody members, which lead to the same public methods. Those methods keep no engine pointer:
// they ask m_body for the live body on every call, and each has its own answer for when there is
// none. An analysis on another template goes through ApplyTemplate first, and GetCostAnalysis is
// reached only if that gives no reason against it. The dispatch route raises the reason as an
// exception, while the ICostBody route answers with an error code.
BEGIN_DISPATCH_MAP(auCostingBody, CCmdTarget)
  DISP_FUNCTION(auCostingBody, u"GetBodyType", GetBodyType, VT_I4, VTS_NONE)
  DISP_FUNCTION(auCostingBody, u"GetName", GetName, VT_BSTR, VTS_NONE)
  DISP_FUNCTION(auCostingBody, u"GetMVBody", GetMVBody, VT_DISPATCH, VTS_NONE)
  DISP_FUNCTION(auCostingBody, u"GetCostAnalysis", GetCostAnalysis, VT_DISPATCH, VTS_NONE)
  DISP_FUNCTION(auCostingBody, u"CreateCostAnalysis", CreateCostAnalysis, VT_DISPATCH, VTS_BSTR)
  DISP_PROPERTY_EX(auCostingBody, u"BodyStatus", GetBodyStatus, SetNotSupported, VT_I4)
  DISP_FUNCTION(auCostingBody, u"AssignCustomCost", AssignCustomCost, VT_EMPTY, VTS_R8)
  DISP_FUNCTION(auCostingBody, u"GetTotalTime", GetTotalTime, VT_R8, VTS_NONE)
  DISP_FUNCTION(auCostingBody, u"GetPricingNotices", GetPricingNotices, VT_VARIANT, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(auCostingBody, CCmdTarget)
  INTERFACE_PART(auCostingBody, __uuidof(ICostBody), Dispatch)
END_INTERFACE_MAP()

namespace {

// Engine body types.
constexpr int32_t kSheetMetal = 0;
constexpr int32_t kMachining = 1;
// A way of costing rather than a kind of body: it is compared with GetBodyType, while the tests
// for sheet metal and machining that decide on templates and custom costs read GetClassKind.
constexpr int32_t kCustomCost = 2;
constexpr int32_t kStructural = 3;

}  // namespace

// EnableAutomation has to run before anyone asks this object for its IDispatch.
auCostingBody::auCostingBody(auBodyRef body) : m_body(std::move(body)) {
  EnableAutomation();
  EnableConnections();
}

auCostingBody::~auCostingBody() = default;

long auCostingBody::GetBodyType() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Weldment::BodyInterface* body = m_body.Get();
  if (!body) return 4;
  const int32_t type = body->GetBodyType();
  // Engine types above 3 fold into 1, so a script can take 4 as "no body": type 3 stays 3, while
  // types 4 and 5 both read 1.
  return type >= kSheetMetal && type <= kStructural ? type : kMachining;
}

BSTR auCostingBody::GetName() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Weldment::BodyInterface* body = m_body.Get();
  return body ? au::NewText(body->GetName()) : nullptr;
}

LPDISPATCH auCostingBody::GetMVBody() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Weldment::BodyInterface* body = m_body.Get();
  CComPtr<Morvhost::IBody> host = body ? body->GetHostBody() : CComPtr<Morvhost::IBody>();
  if (!host) return nullptr;
  IDispatch* dispatch = nullptr;
  // The query adds a reference of its own, which passes to the caller; the smart pointer gives
  // back only the one it held.
  if (FAILED(host->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(&dispatch)))) return nullptr;
  return dispatch;
}

LPDISPATCH auCostingBody::GetCostAnalysis() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Weldment::BodyInterface* body = m_body.Get();
  if (!body) return nullptr;
  auto* analysis = new (std::nothrow) auCostingAnalysis(m_body, body);
  // A new object starts with one reference and GetIDispatch(FALSE) adds none, so that single
  // reference becomes the caller's.
  return analysis ? analysis->GetIDispatch(FALSE) : nullptr;
}

CString auCostingBody::ApplyTemplate(const CString& templatePath) {
  // Without a body the answer is empty, the same as for success, so callers must check for the
  // body first, as both callers here do.
  Weldment::BodyInterface* body = m_body.Get();
  if (!body) return CString();
  // The body takes only a path of its own template kind, and only while it is the active body; the pane
  // takes only a template of the folders it lists.
  if (body->ApplyCostingTemplate(templatePath)) return CString();
  // A refusal does no harm when the body already has this very template; paths are compared
  // without regard to case.
  if (body->GetTemplatePath().CompareNoCase(templatePath.GetString()) == 0) return CString();
  // The engine only says no, so the reason is worked out afterwards. The tests run in a fixed
  // order and the first that fits is reported: a sheet-metal body given a .mrvctm path reads "not
  // a sheet-metal template" even if it is also not the active body. The last text is what remains
  // when no other test fits.
  CString reason = u"the template \"" + templatePath + u"\" was not applied to the body \"" + body->GetName() + u"\": ";
  const int32_t kind = body->GetClassKind();
  Weldment::ConfigInterface* configuration = body->GetConfiguration();
  const bool machiningPath = templatePath.Find(u".mrvctm") >= 0, sheetMetalPath = templatePath.Find(u".mrvcts") >= 0;
  if (body->GetBodyType() == kCustomCost)
    reason += u"it is costed by a custom cost";
  else if (kind == kSheetMetal ? !sheetMetalPath : !machiningPath)
    reason += kind == kSheetMetal ? u"it is not a sheet-metal template (.mrvcts)" : u"it is not a machining template (.mrvctm)";
  else if (!configuration || configuration->GetActiveBody() != body)
    reason += u"the body is not the active body (ActivateBody first)";
  else if (!mvuFileExists(templatePath))
    reason += u"there is no such file";
  else
    reason += u"it is not in a template folder the costing knows";
  return reason;
}

LPDISPATCH auCostingBody::CreateCostAnalysis(const CString& templatePath) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Weldment::BodyInterface* body = m_body.Get();
  if (!body) return nullptr;
  const CString refused = ApplyTemplate(templatePath);
  // The throw ends the call here, so no analysis is made on a refused template.
  if (!refused.IsEmpty()) AfxThrowOleDispatchException(0, refused.GetString());
  return GetCostAnalysis();
}

VARIANT auCostingBody::GetPricingNotices() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Weldment::BodyInterface* body = m_body.Get();
  if (!body) {
    VARIANT none;
    VariantInit(&none);
    return none;
  }
  return au::TextArray(body->GetPricingNotices());
}

long auCostingBody::GetBodyStatus() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Weldment::BodyInterface* body = m_body.Get();
  if (!body) return 0;
  // The order decides when several hold: a body with a custom cost reads 3 even if it is excluded,
  // and an excluded one reads 2 whether or not it is ready.
  if (body->GetBodyType() == kCustomCost) return 3;
  if (body->IsExcluded()) return 2;
  return body->IsReadyForCosting(nullptr) ? 1 : 0;
}

double auCostingBody::GetTotalTime() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Weldment::BodyInterface* body = m_body.Get();
  return body ? body->GetTime() : -1.0;
}

void auCostingBody::AssignCustomCost(double cost) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Weldment::BodyInterface* body = m_body.Get();
  if (!body) return;
  // Only machined and sheet-metal bodies can leave a custom cost again: the other kinds would keep it.
  const int32_t kind = body->GetClassKind();
  // The class kind is read instead of the body type because the type turns to 2 under a custom
  // cost, and such a body must still be able to change or drop it.
  if (kind != kSheetMetal && kind != kMachining) return;
  // A negative cost removes the custom cost; anything else must be a cost of the checked reading (NaN once
  // removed it, infinity was stored).
  if (std::isnan(cost) || (cost >= 0.0 && !au::IsTakenNumber(cost, kTypedAmountRange))) return;
  // Zero counts as a custom cost: 12.5 and 0.0 are stored and used, while -3.0 stores -1.0 and
  // returns the body to its calculated cost.
  if (cost >= 0.0) {
    body->SetCustomCost(cost, false);
    body->UseCustomCost();
  } else {
    body->SetCustomCost(-1.0, false);
    body->UseCalculatedCost();
  }
  // The totals follow the change at once.
  body->Recalculate(false);
}

// ---- ICostBody ----

AU_IMPLEMENT_DISPATCH_MEMBERS(auCostingBody, Dispatch)

HRESULT auCostingBody::XDispatch::GetBodyType(long* type) {
  METHOD_PROLOGUE(auCostingBody, Dispatch)
  if (!type) return E_POINTER;
  *type = pThis->GetBodyType();
  return S_OK;
}

HRESULT auCostingBody::XDispatch::GetName(BSTR* name) {
  METHOD_PROLOGUE(auCostingBody, Dispatch)
  if (!name) return E_POINTER;
  *name = pThis->GetName();
  return S_OK;
}

HRESULT auCostingBody::XDispatch::GetMVBody(IDispatch** hostBody) {
  METHOD_PROLOGUE(auCostingBody, Dispatch)
  if (!hostBody) return E_POINTER;
  IDispatch* host = pThis->GetMVBody();
  // Null covers three cases alike: no body, no host body, and a host body without IDispatch.
  if (!host) return S_FALSE;
  *hostBody = host;
  return S_OK;
}

HRESULT auCostingBody::XDispatch::GetCostAnalysis(ICostAnalysis** analysis) {
  METHOD_PROLOGUE(auCostingBody, Dispatch)
  return au::ObjectResult(pThis->GetCostAnalysis(), analysis);
}

HRESULT auCostingBody::XDispatch::CreateCostAnalysis(BSTR templatePath, ICostAnalysis** analysis) {
  METHOD_PROLOGUE(auCostingBody, Dispatch)
  if (!analysis) return E_POINTER;
  *analysis = nullptr;
  // Tested here because ApplyTemplate answers empty without a body, which would read as an
  // accepted template.
  if (!pThis->m_body.Get()) return S_FALSE;
  // A refused template is an error the caller sees, not an analysis on the template the body kept.
  if (!pThis->ApplyTemplate(templatePath ? CString(templatePath) : CString()).IsEmpty()) return E_INVALIDARG;
  return au::ObjectResult(pThis->GetCostAnalysis(), analysis);
}

HRESULT auCostingBody::XDispatch::get_BodyStatus(long* status) {
  METHOD_PROLOGUE(auCostingBody, Dispatch)
  if (!status) return E_POINTER;
  *status = pThis->GetBodyStatus();
  return S_OK;
}

HRESULT auCostingBody::XDispatch::AssignCustomCost(double cost) {
  METHOD_PROLOGUE(auCostingBody, Dispatch)
  pThis->AssignCustomCost(cost);
  return S_OK;
}

HRESULT auCostingBody::XDispatch::GetTotalTime(double* minutes) {
  METHOD_PROLOGUE(auCostingBody, Dispatch)
  if (!minutes) return E_POINTER;
  *minutes = pThis->GetTotalTime();
  // The -1 that stands for a missing body is still written out, and S_FALSE marks it.
  return *minutes < 0.0 ? S_FALSE : S_OK;
}

HRESULT auCostingBody::XDispatch::GetPricingNotices(VARIANT* notices) {
  METHOD_PROLOGUE(auCostingBody, Dispatch)
  if (!notices) return E_POINTER;
  VARIANT list = pThis->GetPricingNotices();
  const bool none = list.vt == (VT_ARRAY | VT_BSTR) && list.parray && list.parray->rgsabound[0].cElements == 0;
  *notices = list;
  return none ? S_OK : S_FALSE;
}
