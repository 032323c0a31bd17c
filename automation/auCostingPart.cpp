// The costing part object.
#include "auCostingPart.h"

#include <new>
#include <utility>

#include "BodyInterface.h"
#include "BodyNames.h"
#include "ConfigInterface.h"
#include "PartInterface.h"
#include "WeldmentTreeViewInterface.h"
#include "auAnalysisCreators.h"
#include "auCommonCostAnalysis.h"
#include "auCostingAnalysis.h"
#include "auCostingBody.h"

#include "com/SmartPtr.h"
#include "ui/res/ModuleState.h"

using Weldment::BodyInterface;
using Weldment::ConfigInterface;
using Weldment::PartInterface;

// The status argument of "ActivateBody": read from and written back to the caller's long.
template <>
struct com::DispArg<auCostingPart::StatusOut> {
  VARIANT& slot;
  long value = 0;
  explicit DispArg(VARIANT& v) : slot(v) {}
  // The write-back waits for the destructor because the called method fills `value` through the
  // pointer from get(), so this object has to outlive the call. A slot that is not a by-reference
  // VT_I4 or VT_INT is left alone.
  ~DispArg() {
    const VARTYPE type = slot.vt & VT_TYPEMASK;
    if ((slot.vt & VT_BYREF) && slot.byref && (type == VT_I4 || type == VT_INT)) *slot.plVal = value;
  }
  auCostingPart::StatusOut get() { return {&value}; }
};

BEGIN_DISPATCH_MAP(auCostingPart, CCmdTarget)
  DISP_FUNCTION(auCostingPart, u"CreateCostAnalysis", CreateCostAnalysis, VT_DISPATCH, VTS_BSTR)
  DISP_FUNCTION(auCostingPart, u"GetCostAnalysis", GetCostAnalysis, VT_DISPATCH, VTS_NONE)
  DISP_FUNCTION(auCostingPart, u"GetBodyCount", GetBodyCount, VT_I4, VTS_NONE)
  DISP_FUNCTION(auCostingPart, u"GetBodies", GetBodies, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(auCostingPart, u"ActivateBody", DispActivateBody, VT_DISPATCH, VTS_BSTR VTS_PI4)
  DISP_PROPERTY_EX(auCostingPart, u"ActiveBody", GetActiveBody, SetNotSupported, VT_DISPATCH)
  DISP_FUNCTION(auCostingPart, u"IncludeBody", IncludeBody, VT_I4, VTS_BSTR VTS_BOOL)
  DISP_FUNCTION(auCostingPart, u"SetCostingMethod", SetCostingMethod, VT_DISPATCH, VTS_BSTR VTS_I4)
  DISP_FUNCTION(auCostingPart, u"GetCostingMethod", GetCostingMethod, VT_I4, VTS_BSTR)
  DISP_PROPERTY_EX(auCostingPart, u"TemplateOverrides", GetTemplateOverrides, SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(auCostingPart, CCmdTarget)
  INTERFACE_PART(auCostingPart, __uuidof(ICostPart), Dispatch)
END_INTERFACE_MAP()

namespace {

// The costing codes of a body that cannot be costed yet.
constexpr long kNoTemplate = 1;
// Also given for a null entry in the body list, so that it holds back the costing like an
// unfinished body.
constexpr long kIncomplete = 2;

BodyInterface* FindBodyExactly(ConfigInterface& configuration, std::u16string_view name) {
  const Weldment::BodyList& bodies = configuration.GetBodies();
  auto it = Weldment::FindBodyNamed(bodies, name);
  return it == bodies.end() ? nullptr : *it;
}

// The order matters: an excluded body or one with a custom cost answers 0 before its template is
// looked at, so a missing template on it does not hold back the others.
long CostCodeOf(BodyInterface& body) {
  if (body.IsExcluded() || body.HasCustomCost()) return 0;
  if (!body.GetTemplate()) return kNoTemplate;
  return body.IsReadyForCosting(nullptr) ? 0 : kIncomplete;
}

// Which engine body types a body of a category may be changed to.
bool MayChangeTo(int32_t category, int32_t bodyType) {
  // The category is what the body is, the type how it is costed. Type 3 is open to category 3
  // alone: a body of category 1 asking for type 3 is refused, while both may take type 1.
  switch (category) {
    case 0: return bodyType == 0 || bodyType == 1;
    case 2: return false;
    case 3: return bodyType != 0 && bodyType != 2;
    default: return bodyType != 0 && bodyType != 2 && bodyType != 3;
  }
}

}  // namespace

// Automation has to be enabled here, since every creator hands the object out through
// GetIDispatch.
auCostingPart::auCostingPart(PartInterface* part) : m_part(part) {
  EnableAutomation();
  EnableConnections();
}

// Gives back the extra reference that GetTemplateOverrides took for this object.
auCostingPart::~auCostingPart() {
  if (m_overrides) m_overrides->Release();
}

// Looked up afresh on each call and never kept, because the part behind m_part may have gone;
// callers have to take null as an ordinary answer.
ConfigInterface* auCostingPart::Configuration() const {
  PartInterface* part = m_part.Get();
  return part ? part->GetConfiguration(-1) : nullptr;
}

IDispatch* auCostingPart::NewBody(BodyInterface* body) const { return NewBody(auBodyRef(m_part, body)); }

// GetIDispatch(FALSE) adds no reference, so the one the object was created with passes to the
// caller, who has to release it.
IDispatch* auCostingPart::NewBody(auBodyRef body) const {
  auto* object = new (std::nothrow) auCostingBody(std::move(body));
  return object ? object->GetIDispatch(FALSE) : nullptr;
}

// In a part of one body the name is not even compared: any text gives the active body. With
// several bodies an empty name gives the active one, and otherwise the first match wins, case
// ignored. The costing method calls search this way, while IncludeBody uses FindBodyExactly.
BodyInterface* auCostingPart::FindBodyLeniently(const CString& name) const {
  ConfigInterface* configuration = Configuration();
  if (!configuration) return nullptr;
  if (name.IsEmpty() || configuration->GetBodies().size() == 1) return configuration->GetActiveBody();
  for (BodyInterface* body : configuration->GetBodies())
    if (body && body->GetName().CompareNoCase(name.GetString()) == 0) return body;
  return nullptr;
}

LPDISPATCH auCostingPart::CreateCostAnalysis(const CString& templateName) {
  // Makes this module's state current until the method returns, as each entry point reachable from
  // a script has to do before it touches resources or windows.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  PartInterface* part = m_part.Get();
  // The part takes only a multibody template, through the pane.
  if (!part || !part->StartCosting(templateName)) return nullptr;
  return GetCostAnalysis();
}

LPDISPATCH auCostingPart::GetCostAnalysis() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ConfigInterface* configuration = Configuration();
  if (!configuration) return nullptr;
  // The analysis refers to the configuration by default; for a part of one body SetUpFromBody then
  // points it at that body before anyone sees it.
  auto* analysis = new (std::nothrow) auCostingAnalysis(auConfigRef(m_part, configuration));
  if (!analysis) return nullptr;
  // A part of one body reads as that body.
  if (configuration->GetBodies().size() == 1) {
    BodyInterface* only = configuration->GetBodies().front();
    analysis->SetUpFromBody(auBodyRef(m_part, only), only);
  }
  return analysis->GetIDispatch(FALSE);
}

long auCostingPart::GetBodyCount() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ConfigInterface* configuration = Configuration();
  return configuration ? static_cast<long>(configuration->GetBodies().size()) : 0;
}

VARIANT auCostingPart::GetBodies() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ConfigInterface* configuration = Configuration();
  // Without a configuration the answer is an empty VARIANT, not an array of no elements, so a
  // script can tell the two apart.
  if (!configuration) {
    VARIANT none;
    VariantInit(&none);
    return none;
  }
  std::vector<IDispatch*> bodies;
  const Weldment::BodyList& list = configuration->GetBodies();
  bodies.reserve(list.size());
  // The reference is made from the position in the list instead of the bare pointer. A body whose
  // object could not be made still adds a null, which keeps the indexes in step with the
  // configuration's list.
  for (auto position = list.begin(); position != list.end(); ++position)
    bodies.push_back(NewBody(auBodyRef(m_part, list, position)));
  return au::DispatchArray(bodies);
}

LPDISPATCH auCostingPart::ActivateBody(std::u16string_view name, long* status) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  long ignored = 0;
  // A null `status` is allowed: the answer then goes to a local. It starts as 1 and turns 0 only
  // once a body object exists, so each early return already reports failure.
  long& answer = status ? *status : ignored;
  answer = 1;
  PartInterface* part = m_part.Get();
  ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
  if (!configuration) return nullptr;
  if (name.empty()) {
    // No body is named: the costing tree is shown again instead.
    if (configuration->GetActiveBody() && !configuration->GetBodies().empty())
      if (Weldment::WeldmentTreeViewInterface* view = part->GetTreeView()) view->RebuildTree();
    return nullptr;
  }
  const Weldment::BodyList& bodies = configuration->GetBodies();
  const auto found = Weldment::FindBodyNamed(bodies, name);
  if (found == bodies.end()) return nullptr;
  BodyInterface* body = *found;
  // Taken before the activation, which may recalculate the part.
  auBodyRef activated(m_part, bodies, found);
  // After this call `body`, `found` and `bodies` may no longer be valid, so what follows uses only
  // `activated`.
  part->ActivateBody(body, true);
  auto* object = new (std::nothrow) auCostingBody(std::move(activated));
  IDispatch* dispatch = object ? object->GetIDispatch(FALSE) : nullptr;
  // When the object could not be made the status stays 1, although the body has been activated by
  // then.
  if (dispatch) answer = 0;
  return dispatch;
}

LPDISPATCH auCostingPart::GetActiveBody() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  PartInterface* part = m_part.Get();
  return part ? NewBody(part->GetActiveBody()) : nullptr;
}

// Answers 0 when the flag was set and 1 when nothing was changed.
long auCostingPart::IncludeBody(const CString& name, bool include) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  PartInterface* part = m_part.Get();
  ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
  if (!configuration) return 1;
  // The active body is always included.
  BodyInterface* active = configuration->GetActiveBody();
  // The test does not look at `include`, so a request to include the active body also answers 1.
  if (active && active->GetName() == name) return 1;
  BodyInterface* body = FindBodyExactly(*configuration, name.view());
  if (!body) return 1;
  // The body is held by reference across the change and fetched again before the recalculation,
  // which is skipped if the reference no longer yields a body.
  const auBodyRef changed(m_part, body);
  body->SetExcluded(!include);
  // The recalculation's announcement brings the pane's page and dashboard up to date.
  if (BodyInterface* live = changed.Get()) live->Recalculate(true);
  return 0;
}

LPDISPATCH auCostingPart::SetCostingMethod(const CString& name, long method) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  PartInterface* part = m_part.Get();
  BodyInterface* body = part ? FindBodyLeniently(name) : nullptr;
  if (!body) return nullptr;
  // The method code is translated first because MayChangeTo and ChangeBodyType both work with the
  // engine's body types. A refused pair returns here, before anything has been changed.
  const int32_t target = auCommonCostAnalysis::GetBodyTypeFromMethodType(method);
  if (!MayChangeTo(body->GetBodyCategory(), target)) return nullptr;
  ConfigInterface* configuration = Configuration();
  // The change yields a replacement body, so the old `body` pointer is not used after this line;
  // the reference, the script's object and the overrides all get the replacement.
  BodyInterface* replacement = configuration ? configuration->ChangeBodyType(body, target) : nullptr;
  if (!replacement) return nullptr;
  const auBodyRef changed(m_part, replacement);
  auto* object = new (std::nothrow) auCostingBody(changed);
  IDispatch* dispatch = object ? object->GetIDispatch(FALSE) : nullptr;
  if (dispatch) part->RedrawTaskpane();
  const auAnalysisCreators& creators = auGetAnalysisCreators();
  // The overrides are told even when no body object could be made, because the engine's body has
  // been replaced all the same. m_overrides is null until a script has asked for
  // TemplateOverrides.
  if (m_overrides && creators.overridesNewBody) creators.overridesNewBody(m_overrides, changed);
  return dispatch;
}

// -1 stands for no part or no such body.
long auCostingPart::GetCostingMethod(const CString& name) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  BodyInterface* body = m_part.Get() ? FindBodyLeniently(name) : nullptr;
  return body ? auCommonCostAnalysis::GetMethodTypeFromBodyType(body->GetBodyType()) : -1;
}

LPDISPATCH auCostingPart::GetTemplateOverrides() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const auAnalysisCreators& creators = auGetAnalysisCreators();
  IDispatch* overrides = m_part.Get() && creators.overrides ? creators.overrides(m_part) : nullptr;
  if (!overrides) return nullptr;
  // The object told of replaced bodies is held, so that it is never reached after the script let it go.
  overrides->AddRef();
  // The new reference is taken before the old one is released, so the object survives if the
  // creator hands back the one already held. The creator's own reference goes to the caller. After
  // a second request only the latest object is told of replaced bodies.
  if (m_overrides) m_overrides->Release();
  m_overrides = overrides;
  return overrides;
}

// Gives one code per body in the configuration's order. False means there is no configuration; a
// configuration without bodies gives true and an empty list.
bool auCostingPart::GetCostCodes(std::vector<long>& codes) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  codes.clear();
  ConfigInterface* configuration = Configuration();
  if (!configuration) return false;
  for (BodyInterface* body : configuration->GetBodies()) codes.push_back(body ? CostCodeOf(*body) : kIncomplete);
  return true;
}

// Does not look at the cost codes itself: CostBodies and CostBodiesArray call it only once every
// code is 0.
void auCostingPart::CostAllBodies() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  PartInterface* part = m_part.Get();
  if (!part) return;
  CComPtr<Morvhost::IModelDocument> document;
  part->GetModelDoc(document);
  part->RecalculateAllBodies(document);
}

// ---- ICostPart ----

AU_IMPLEMENT_DISPATCH_MEMBERS(auCostingPart, Dispatch)

HRESULT auCostingPart::XDispatch::GetCostAnalysis(ICostAnalysis** analysis) {
  // The prologue finds pThis, the auCostingPart that this nested interface object is embedded in;
  // the members below work through it.
  METHOD_PROLOGUE(auCostingPart, Dispatch)
  return au::ObjectResult(pThis->GetCostAnalysis(), analysis);
}

// A null BSTR is a valid empty string in COM, so it is passed on as an empty name and not refused.
HRESULT auCostingPart::XDispatch::CreateCostAnalysis(BSTR templateName, ICostAnalysis** analysis) {
  METHOD_PROLOGUE(auCostingPart, Dispatch)
  return au::ObjectResult(pThis->CreateCostAnalysis(templateName ? CString(templateName) : CString()), analysis);
}

HRESULT auCostingPart::XDispatch::GetBodyCount(long* count) {
  METHOD_PROLOGUE(auCostingPart, Dispatch)
  if (!count) return E_POINTER;
  *count = pThis->GetBodyCount();
  return S_OK;
}

HRESULT auCostingPart::XDispatch::GetBodies(VARIANT* bodies) {
  METHOD_PROLOGUE(auCostingPart, Dispatch)
  if (!bodies) return E_POINTER;
  // An out argument: written over, never read.
  *bodies = pThis->GetBodies();
  return S_OK;
}

HRESULT auCostingPart::XDispatch::GetBodiesArray(long count, ICostBody** bodies) {
  METHOD_PROLOGUE(auCostingPart, Dispatch)
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ConfigInterface* configuration = pThis->Configuration();
  if (!configuration) return S_FALSE;
  // With 5 bodies and a count of 2, two slots are filled and the answer is S_FALSE. A count of 0
  // with a null array is accepted and merely tells whether there are bodies. With a count above
  // the total, the slots past the last body are not written.
  const long total = static_cast<long>(configuration->GetBodies().size());
  if (!bodies && count > 0) return E_POINTER;
  // Never past the caller's count; the caller learns from S_FALSE that more bodies exist.
  long written = 0;
  for (BodyInterface* body : configuration->GetBodies()) {
    if (written >= count) break;
    // Starts as null and is stored whatever ObjectResult answers, so slot n belongs to body n even
    // when an object could not be made.
    ICostBody* object = nullptr;
    au::ObjectResult(pThis->NewBody(body), &object);
    bodies[written++] = object;
  }
  return total > count ? S_FALSE : S_OK;
}

HRESULT auCostingPart::XDispatch::ActivateBody(BSTR name, long* status, ICostBody** body) {
  METHOD_PROLOGUE(auCostingPart, Dispatch)
  if (!status || !body) return E_POINTER;
  // The status set inside this call is overwritten below, because the caller has a body only if
  // the ICostBody interface was obtained too. With both pointers given the HRESULT is S_OK even on
  // failure, so callers have to read `status`.
  IDispatch* made = pThis->ActivateBody(name ? std::u16string_view(name) : std::u16string_view(), status);
  *status = au::ObjectResult(made, body) == S_OK ? 0 : 1;
  return S_OK;
}

HRESULT auCostingPart::XDispatch::get_ActiveBody(ICostBody** body) {
  METHOD_PROLOGUE(auCostingPart, Dispatch)
  if (!body) return E_POINTER;
  const HRESULT answer = au::ObjectResult(pThis->GetActiveBody(), body);
  // The caller gets null rather than a leftover pointer when there is no body to hand out.
  if (answer != S_OK) *body = nullptr;
  return answer;
}

HRESULT auCostingPart::XDispatch::IncludeBody(BSTR name, VARIANT_BOOL include, long* result) {
  METHOD_PROLOGUE(auCostingPart, Dispatch)
  if (!result) return E_POINTER;
  *result = pThis->IncludeBody(name ? CString(name) : CString(), include != 0);
  return *result == 1 ? S_FALSE : S_OK;
}

HRESULT auCostingPart::XDispatch::CostBodies(VARIANT* codes) {
  METHOD_PROLOGUE(auCostingPart, Dispatch)
  if (!codes) return E_POINTER;
  std::vector<long> found;
  // Returns before `codes` is touched, as does a failed array creation; the caller's VARIANT is
  // written only once the array exists.
  if (!pThis->GetCostCodes(found)) return S_FALSE;
  SAFEARRAY* array = SafeArrayCreateVector(VT_INT, 0, static_cast<ULONG>(found.size()));
  if (!array) return S_FALSE;
  bool ready = true;
  for (LONG index = 0; index < static_cast<LONG>(found.size()); ++index) {
    // The array holds VT_INT elements and SafeArrayPutElement copies by element size, so the long
    // is narrowed to an int before its address is passed.
    int code = static_cast<int>(found[static_cast<size_t>(index)]);
    SafeArrayPutElement(array, &index, &code);
    ready = ready && code == 0;
  }
  VariantInit(codes);
  codes->vt = VT_ARRAY | VT_INT;
  codes->parray = array;
  // The codes are handed over in either case, so the caller can see which body is at fault: 0, 1,
  // 0 comes back with S_FALSE and no body is recalculated.
  if (!ready) return S_FALSE;
  pThis->CostAllBodies();
  return S_OK;
}

HRESULT auCostingPart::XDispatch::CostBodiesArray(long count, long* codes) {
  METHOD_PROLOGUE(auCostingPart, Dispatch)
  std::vector<long> found;
  if (!pThis->GetCostCodes(found)) return S_FALSE;
  if (!codes && count > 0) return E_POINTER;
  bool ready = true;
  for (size_t index = 0; index < found.size(); ++index) {
    // Codes beyond the caller's count are not copied but still take part in `ready`.
    if (static_cast<long>(index) < count) codes[index] = found[index];
    ready = ready && found[index] == 0;
  }
  // A caller that could not see every code costs nothing.
  if (!ready || static_cast<long>(found.size()) > count) return S_FALSE;
  pThis->CostAllBodies();
  return S_OK;
}

HRESULT auCostingPart::XDispatch::SetCostingMethod(BSTR name, long method, ICostBody** body) {
  METHOD_PROLOGUE(auCostingPart, Dispatch)
  if (!body) return E_POINTER;
  // The answer of ObjectResult is dropped, so S_OK does not tell whether the method was changed.
  au::ObjectResult(pThis->SetCostingMethod(name ? CString(name) : CString(), method), body);
  return S_OK;
}

HRESULT auCostingPart::XDispatch::GetCostingMethod(BSTR name, long* method) {
  METHOD_PROLOGUE(auCostingPart, Dispatch)
  if (!method) return E_POINTER;
  *method = pThis->GetCostingMethod(name ? CString(name) : CString());
  return S_OK;
}

HRESULT auCostingPart::XDispatch::get_TemplateOverrides(IDispatch** overrides) {
  METHOD_PROLOGUE(auCostingPart, Dispatch)
  if (!overrides) return E_POINTER;
  // The reference meant for the caller passes straight through. On S_FALSE `overrides` is left
  // unwritten.
  IDispatch* made = pThis->GetTemplateOverrides();
  if (!made) return S_FALSE;
  *overrides = made;
  return S_OK;
}

IDispatch* mrvCreateCostingPart(PartInterface* part) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Nothing may throw across the export.
  auto* object = new (std::nothrow) auCostingPart(part);
  return object ? object->GetIDispatch(FALSE) : nullptr;
}
