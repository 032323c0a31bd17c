// The cost analysis object.
#include "auCostingAnalysis.h"

#include <cmath>

#include "BodyInterface.h"
#include "MachiningBodyInterface.h"
#include "auAnalysisCreators.h"
#include "auCommonCostAnalysis.h"
#include "auDispatchSupport.h"
#include "auPartCostAnalysis.h"

#include "ui/res/ModuleState.h"

// Gives scripts the cost figures of a body or of a whole configuration, through a dispatch map and
// through ICostAnalysis, over the same methods. Figures are read and changed through m_common, a
// pointer that owns nothing and refers to either m_machinedCommon or m_otherCommon, as the
// constructors and SetUpFromBody choose. Cost, Code and Text supply the value a script sees when
// there is no answer. The analysis specific to the body's kind is made at the first
// GetSpecificAnalysis and then held. Makers from auGetAnalysisCreators produce the per-kind
// objects, so their classes are not needed here.
BEGIN_DISPATCH_MAP(auCostingAnalysis, CCmdTarget)
  DISP_FUNCTION(auCostingAnalysis, u"GetTotalCostToManufacture", GetTotalCostToManufacture, VT_R8, VTS_NONE)
  DISP_FUNCTION(auCostingAnalysis, u"GetManufacturingCost", GetManufacturingCost, VT_R8, VTS_NONE)
  DISP_FUNCTION(auCostingAnalysis, u"GetSetupCost", GetSetupCost, VT_R8, VTS_NONE)
  DISP_FUNCTION(auCostingAnalysis, u"GetTotalCostToCharge", GetTotalCostToCharge, VT_R8, VTS_NONE)
  DISP_FUNCTION(auCostingAnalysis, u"GetMaterialCost", GetMaterialCost, VT_R8, VTS_NONE)
  DISP_PROPERTY_EX(auCostingAnalysis, u"TotalQuantity", GetTotalQuantity, SetTotalQuantity, VT_I4)
  DISP_PROPERTY_EX(auCostingAnalysis, u"LotSize", GetLotSize, SetLotSize, VT_I4)
  DISP_PROPERTY_EX(auCostingAnalysis, u"MarkUpType", GetMarkUpType, SetMarkUpType, VT_I4)
  DISP_PROPERTY_EX(auCostingAnalysis, u"MarkUpPercent", GetMarkUpPercent, SetMarkUpPercent, VT_R8)
  DISP_FUNCTION(auCostingAnalysis, u"GetSpecificAnalysis", GetSpecificAnalysis, VT_DISPATCH, VTS_NONE)
  DISP_PROPERTY_EX(auCostingAnalysis, u"CurrencyCode", GetCurrencyCode, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX(auCostingAnalysis, u"CurrencyName", GetCurrencyName, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX(auCostingAnalysis, u"CurrencySeparator", GetCurrencySeparator, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX(auCostingAnalysis, u"UnitSystem", GetUnitSystem, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX(auCostingAnalysis, u"LengthUnit", GetLengthUnit, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX(auCostingAnalysis, u"MassUnit", GetMassUnit, SetNotSupported, VT_I4)
  DISP_FUNCTION(auCostingAnalysis, u"GetFirstCostFeature", GetFirstCostFeature, VT_DISPATCH, VTS_NONE)
  DISP_PROPERTY_EX(auCostingAnalysis, u"CostingType", GetCostingType, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX(auCostingAnalysis, u"CostingTemplateName", GetCostingTemplateName, SetNotSupported, VT_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(auCostingAnalysis, CCmdTarget)
  INTERFACE_PART(auCostingAnalysis, __uuidof(ICostAnalysis), Dispatch)
END_INTERFACE_MAP()

auCostingAnalysis::auCostingAnalysis(const auBodyRef& body, Weldment::BodyInterface* live)
    : m_part(body.Part()), m_costingType(2) {
  EnableAutomation();
  EnableConnections();
  // When the body is of a kind SetUpFromBody does not take, m_common is not set there; the object
  // still exists, and its cost getters answer -1.
  SetUpFromBody(body, live);
}

auCostingAnalysis::auCostingAnalysis(const auConfigRef& configuration)
    : m_part(configuration.PartRef()), m_otherCommon(new auPartCostAnalysis(configuration)), m_costingType(0) {
  // The configuration's own analysis supplies the numbers from the start. A later SetUpFromBody
  // may replace it with that of a body.
  m_common = m_otherCommon.get();
  EnableAutomation();
  EnableConnections();
}

auCostingAnalysis::~auCostingAnalysis() {
  // Drops the reference held since GetSpecificAnalysis made the object; a script that still holds
  // its own reference keeps the object alive.
  if (m_specific) m_specific->GetDispatch(0)->Release();
}

void auCostingAnalysis::SetUpFromBody(const auBodyRef& body, Weldment::BodyInterface* live) {
  if (!live) return;
  const int32_t type = live->GetBodyType();
  // The bounds matter because type indexes creators.specific further down. Type 2 is turned away
  // here too.
  if (type < 0 || type >= auAnalysisCreators::kBodyTypes || type == 2) return;
  const auAnalysisCreators& creators = auGetAnalysisCreators();
  std::unique_ptr<auBaseAnalysisInterface> other;
  // Type 0 gets its numbers from a registered maker, so only the other types are tested for the
  // machining interface.
  const bool machined = type != 0 && auBodyAs<Weldment::MachiningBodyInterface>(live);
  if (type == 0) {
    if (creators.sheetMetalCommon) other.reset(creators.sheetMetalCommon(body));
  } else if (!machined) {
    // All early returns come before the first change to a member, so a body that is turned away
    // leaves the earlier analysis whole.
    return;
  }
  // The specific analysis held so far belongs to the earlier setup. It must be released and nulled
  // together, or the destructor would release it a second time.
  if (m_specific) m_specific->GetDispatch(0)->Release();
  m_specific = nullptr;
  // Only the maker is noted here; the object is built when a script first asks for it.
  m_makeSpecific = creators.specific[type];
  // The body for the maker is kept in one place only. For a machined body the flag points to the
  // one inside m_machinedCommon and m_specificBody is empty; for type 0 the flag is false and
  // m_specificBody holds a copy.
  m_specificOnCommonBody = m_makeSpecific && machined;
  m_specificBody = m_makeSpecific && !machined ? body : auBodyRef();
  // A kind whose common analysis is not made yet keeps the numbers held (a part's own).
  if (machined) {
    m_machinedCommon.emplace(body);
    // m_common is moved to the new analysis before the old one is destroyed, so it never points at
    // a dead object.
    m_common = &*m_machinedCommon;
    m_otherCommon.reset();
  } else if (other) {
    m_otherCommon = std::move(other);
    m_common = m_otherCommon.get();
    // Nothing refers to the machined analysis any more: m_common has just been moved, and
    // m_specificOnCommonBody is false for this kind.
    m_machinedCommon.reset();
  }
  // Other types keep the costing type already held. A machined body of type 1, for example, leaves
  // the 2 set by the body constructor, or the 0 of a configuration.
  if (type == 0) SetCostingType(1);
  if (type == 3) SetCostingType(3);
}

// ---- members ----

double auCostingAnalysis::Cost(bool (auBaseAnalysisInterface::*getter)(double&)) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  double value = -1.0;
  // The getter's result is ignored, so what it left in value is the answer: -1 when it wrote
  // nothing.
  if (m_common) (m_common->*getter)(value);
  return value;
}

long auCostingAnalysis::Code(bool (auBaseAnalysisInterface::*getter)(long&)) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  long value = -1;
  // A getter may write although it fails: for a sheet-metal analysis without a body, the total
  // quantity comes out as 0, not -1.
  if (m_common) (m_common->*getter)(value);
  return value;
}

BSTR auCostingAnalysis::Text(bool (auBaseAnalysisInterface::*getter)(BSTR&)) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  BSTR value = nullptr;
  // Null is the answer when there is no analysis or the getter wrote no text; otherwise the BSTR
  // passes to the caller.
  if (m_common) (m_common->*getter)(value);
  return value;
}

double auCostingAnalysis::GetTotalCostToManufacture() { return Cost(&auBaseAnalysisInterface::GetTotalCost); }
double auCostingAnalysis::GetManufacturingCost() { return Cost(&auBaseAnalysisInterface::GetManufacturingCost); }
double auCostingAnalysis::GetSetupCost() { return Cost(&auBaseAnalysisInterface::GetSetupCost); }
// The names differ between the two layers: the cost to charge is the analysis's final cost, while
// the cost to manufacture is its total cost.
double auCostingAnalysis::GetTotalCostToCharge() { return Cost(&auBaseAnalysisInterface::GetFinalCost); }
double auCostingAnalysis::GetMaterialCost() { return Cost(&auBaseAnalysisInterface::GetMaterialCost); }
long auCostingAnalysis::GetTotalQuantity() { return Code(&auBaseAnalysisInterface::get_TotalQuantity); }
long auCostingAnalysis::GetLotSize() { return Code(&auBaseAnalysisInterface::get_LotSize); }
long auCostingAnalysis::GetMarkUpType() { return Code(&auBaseAnalysisInterface::get_MarkUpType); }
long auCostingAnalysis::GetUnitSystem() { return Code(&auBaseAnalysisInterface::get_UnitSystem); }
long auCostingAnalysis::GetLengthUnit() { return Code(&auBaseAnalysisInterface::get_LengthUnit); }
long auCostingAnalysis::GetMassUnit() { return Code(&auBaseAnalysisInterface::get_MassUnit); }
BSTR auCostingAnalysis::GetCurrencyCode() { return Text(&auBaseAnalysisInterface::get_CurrencyCode); }
BSTR auCostingAnalysis::GetCurrencyName() { return Text(&auBaseAnalysisInterface::get_CurrencyName); }
BSTR auCostingAnalysis::GetCurrencySeparator() { return Text(&auBaseAnalysisInterface::get_CurrencySeparator); }
BSTR auCostingAnalysis::GetCostingTemplateName() { return Text(&auBaseAnalysisInterface::get_TemplateName); }

void auCostingAnalysis::SetTotalQuantity(long value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // A refused quantity leaves no trace, as the setter's result is dropped here and the interface
  // method answers S_OK regardless.
  if (m_common) m_common->put_TotalQuantity(value);
}

void auCostingAnalysis::SetLotSize(long value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_common) m_common->put_LotSize(value);
}

void auCostingAnalysis::SetMarkUpType(long value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_common) m_common->put_MarkUpType(value);
}

double auCostingAnalysis::GetMarkUpPercent() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  double value = 0.0;
  // The analysis holds a fraction and scripts read a percentage, so 0.15 comes out as 15. Scaling
  // happens only after a successful read, and without an analysis the answer is 0, unlike the -1
  // of the other numbers.
  if (m_common && m_common->get_MarkUpPercent(value)) value *= 100.0;
  return value;
}

void auCostingAnalysis::SetMarkUpPercent(double value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_common) m_common->put_MarkUpPercent(value);
}

LPDISPATCH auCostingAnalysis::GetSpecificAnalysis() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_makeSpecific) {
    // The body has to be read before the fields below are cleared, since the flag decides which of
    // the two places holds it.
    m_specific = m_makeSpecific(m_specificOnCommonBody ? m_machinedCommon->Body() : m_specificBody);
    // A null maker marks the work as done. Later calls return the same object, and a maker that
    // gave null is not tried again.
    m_makeSpecific = nullptr;
    m_specificOnCommonBody = false;
    // Once the analysis is made, the copied body reference has no further use here.
    m_specificBody = auBodyRef();
  }
  // The script gets a reference of its own, while m_specific keeps the one that is released later.
  return m_specific ? m_specific->GetDispatch(1) : nullptr;
}

LPDISPATCH auCostingAnalysis::GetFirstCostFeature() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  void* node = nullptr;
  HWND tree = nullptr;
  // The getter can succeed without a node, as the sheet-metal one does when the part has no tree
  // view. That is why node starts as null and is tested as well.
  if (!m_common || !m_common->GetFirstCostFeature(node, tree) || !node) return nullptr;
  const auAnalysisCreators& creators = auGetAnalysisCreators();
  // If no feature maker has been registered, the script gets null.
  return creators.feature ? creators.feature(m_part, node, tree) : nullptr;
}

// ---- ICostAnalysis ----

AU_IMPLEMENT_DISPATCH_MEMBERS(auCostingAnalysis, Dispatch)

#define AU_ANALYSIS_COST(Name)                                   \
  HRESULT auCostingAnalysis::XDispatch::Name(double* cost) {     \
    METHOD_PROLOGUE(auCostingAnalysis, Dispatch)                 \
    return au::NumberOut(pThis->Name(), cost);                   \
  }
AU_ANALYSIS_COST(GetTotalCostToManufacture)
AU_ANALYSIS_COST(GetManufacturingCost)
AU_ANALYSIS_COST(GetSetupCost)
AU_ANALYSIS_COST(GetTotalCostToCharge)
AU_ANALYSIS_COST(GetMaterialCost)
#undef AU_ANALYSIS_COST

#define AU_ANALYSIS_TEXT(Name)                                   \
  HRESULT auCostingAnalysis::XDispatch::get_##Name(BSTR* text) { \
    METHOD_PROLOGUE(auCostingAnalysis, Dispatch)                 \
    return au::TextOut(pThis->Get##Name(), text);                \
  }
AU_ANALYSIS_TEXT(CostingTemplateName)
AU_ANALYSIS_TEXT(CurrencyCode)
AU_ANALYSIS_TEXT(CurrencyName)
AU_ANALYSIS_TEXT(CurrencySeparator)
#undef AU_ANALYSIS_TEXT

#define AU_ANALYSIS_CODE(Name, falseBelowZero)                   \
  HRESULT auCostingAnalysis::XDispatch::get_##Name(long* code) { \
    METHOD_PROLOGUE(auCostingAnalysis, Dispatch)                 \
    return au::CodeOut(pThis->Get##Name(), code, falseBelowZero); \
  }
AU_ANALYSIS_CODE(TotalQuantity, true)
AU_ANALYSIS_CODE(LotSize, true)
AU_ANALYSIS_CODE(MarkUpType, false)
AU_ANALYSIS_CODE(CostingType, false)
AU_ANALYSIS_CODE(UnitSystem, false)
AU_ANALYSIS_CODE(MassUnit, false)
AU_ANALYSIS_CODE(LengthUnit, false)
#undef AU_ANALYSIS_CODE

#define AU_ANALYSIS_PUT(Name, Type)                               \
  HRESULT auCostingAnalysis::XDispatch::put_##Name(Type value) {  \
    METHOD_PROLOGUE(auCostingAnalysis, Dispatch)                  \
    pThis->Set##Name(value);                                      \
    return S_OK;                                                  \
  }
AU_ANALYSIS_PUT(TotalQuantity, long)
AU_ANALYSIS_PUT(LotSize, long)
AU_ANALYSIS_PUT(MarkUpType, long)
AU_ANALYSIS_PUT(MarkUpPercent, double)
#undef AU_ANALYSIS_PUT

HRESULT auCostingAnalysis::XDispatch::get_MarkUpPercent(double* percent) {
  METHOD_PROLOGUE(auCostingAnalysis, Dispatch)
  if (!percent) return E_POINTER;
  *percent = pThis->GetMarkUpPercent();
  // Always S_OK once the pointer is valid, so a percentage of 0 may also mean that there is no
  // analysis.
  return S_OK;
}

HRESULT auCostingAnalysis::XDispatch::GetSpecificAnalysis(IDispatch** analysis) {
  METHOD_PROLOGUE(auCostingAnalysis, Dispatch)
  if (!analysis) return E_POINTER;
  *analysis = pThis->GetSpecificAnalysis();
  // A kind without a specific analysis gives a null object together with S_OK, so callers must
  // test the pointer.
  return S_OK;
}

HRESULT auCostingAnalysis::XDispatch::GetFirstCostFeature(IDispatch** feature) {
  // The feature's interface type is not known here, so the query uses the id that was registered
  // along with the maker.
  METHOD_PROLOGUE(auCostingAnalysis, Dispatch)
  return au::ObjectResult(pThis->GetFirstCostFeature(), auGetAnalysisCreators().featureInterface,
                          reinterpret_cast<void**>(feature));
}
