// The structural member's analysis.
#include "auStructuralCostAnalysis.h"

#include "GeneralBodyInterface.h"
#include "StockInfo.h"

#include "ui/res/ModuleState.h"

using Weldment::StockInfo;

BEGIN_DISPATCH_MAP(auStructuralCostAnalysis, CCmdTarget)
  AU_GENERAL_ANALYSIS_SHARED_DISPATCH(auStructuralCostAnalysis)
  DISP_PROPERTY_EX(auStructuralCostAnalysis, u"CurrentProfileStandard", GetCurrentProfileStandard, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX(auStructuralCostAnalysis, u"CurrentProfileType", GetCurrentProfileType, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX(auStructuralCostAnalysis, u"CurrentProfileSize", GetCurrentProfileSize, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX(auStructuralCostAnalysis, u"CurrentCostMethodType", GetCurrentCostMethodType,
                   SetCurrentCostMethodType, VT_I4)
  DISP_PROPERTY_EX(auStructuralCostAnalysis, u"CurrentStockUnitLength", GetCurrentStockUnitLength,
                   SetCurrentStockUnitLength, VT_R8)
  DISP_FUNCTION(auStructuralCostAnalysis, u"SetCurrentProfile", SetCurrentProfile, VT_BOOL, VTS_BSTR VTS_BSTR VTS_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(auStructuralCostAnalysis, CCmdTarget)
  INTERFACE_PART(auStructuralCostAnalysis, __uuidof(ICostAnalysisStructural), Dispatch)
END_INTERFACE_MAP()

namespace {

constexpr int32_t kStructuralBody = 3;

}  // namespace

auStructuralCostAnalysis::auStructuralCostAnalysis(const auBodyRef& body)
    : auGeneralCostAnalysis(body, kStructuralBody) {}

auCostAnalysisInterface* auStructuralCostAnalysis::Create(const auBodyRef& body) {
  return new auStructuralCostAnalysis(body);
}

// The engine's reading of the text. Either separator is read as the decimal point, with the user's unit
// system or without it, so the member's units are not needed to read what they wrote.
double auStructuralCostAnalysis::ParseUnitLength(const CString& text) { return Weldment::ReadStockLengthText(text, nullptr); }

bool auStructuralCostAnalysis::ReadStructural(StockInfo& record) {
  Weldment::GeneralBodyInterface* body = Body();
  if (!body) return false;
  // The model's profile comes back beside the record; the member's own is what a script reads.
  CString modelStandard, modelType, modelSize;
  body->GetStructuralData(record, modelStandard, modelType, modelSize);
  return true;
}

void auStructuralCostAnalysis::ChangeStructural(const std::function<void(StockInfo&)>& change) {
  StockInfo record;
  if (!ReadStructural(record)) return;
  change(record);
  Weldment::GeneralBodyInterface* body = Body();
  body->SetStructuralData(record);
  // Costed again with the member measured in the model; the refresh that would take the model's profile
  // back over the one just set is not run.
  body->Recalculate(true);
}

BSTR auStructuralCostAnalysis::ProfileText(CString StockInfo::*field) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  StockInfo record;
  return ReadStructural(record) ? au::NewText(record.*field) : nullptr;
}

BSTR auStructuralCostAnalysis::GetCurrentProfileStandard() { return ProfileText(&StockInfo::standard); }
BSTR auStructuralCostAnalysis::GetCurrentProfileType() { return ProfileText(&StockInfo::type); }
BSTR auStructuralCostAnalysis::GetCurrentProfileSize() { return ProfileText(&StockInfo::size); }

long auStructuralCostAnalysis::GetCurrentCostMethodType() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  StockInfo record;
  return ReadStructural(record) ? record.costMethod : -1;
}

void auStructuralCostAnalysis::SetCurrentCostMethodType(long method) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // 1 or 2 only.
  if (static_cast<unsigned long>(method - 1) > 1) return;
  ChangeStructural([&](StockInfo& record) { record.costMethod = static_cast<int32_t>(method); });
}

double auStructuralCostAnalysis::GetCurrentStockUnitLength() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  StockInfo record;
  return ReadStructural(record) ? ParseUnitLength(record.stockLengthText) : 0.0;
}

void auStructuralCostAnalysis::SetCurrentStockUnitLength(double length) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!(length > 0.0) || !au::IsTakenNumber(length, kTypedAmountRange)) return;
  Weldment::GeneralBodyInterface* body = Body();
  if (!body) return;
  // The member writes the text as it shows every stock length, in the user's units: a text the template's
  // bar rows and the pane show alike.
  const CString text = body->FormatStockLength(length);
  // A length that shows as 0.00 would be a bar of no length: the body would count no bars or divide by it.
  const double shown = ParseUnitLength(text);
  if (!(shown > 0.0)) return;
  ChangeStructural([&](StockInfo& record) {
    record.stockLengthText = text;
    record.stockLength = shown;
  });
}

VARIANT_BOOL auStructuralCostAnalysis::SetCurrentProfile(const CString& standard, const CString& type,
                                                         const CString& size) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!Body()) return VARIANT_FALSE;
  if (!Common().CanSetWeldmentProfile(standard, type, size)) return VARIANT_FALSE;
  ChangeStructural([&](StockInfo& record) {
    record.standard = standard;
    record.type = type;
    record.size = size;
  });
  return VARIANT_TRUE;
}

// ---- ICostAnalysisStructural ----

AU_IMPLEMENT_DISPATCH_MEMBERS(auStructuralCostAnalysis, Dispatch)
AU_IMPLEMENT_GENERAL_ANALYSIS_SHARED(auStructuralCostAnalysis)

#define AU_STRUCTURAL_TEXT(Name)                                                \
  HRESULT auStructuralCostAnalysis::XDispatch::get_##Name(BSTR* text) {         \
    METHOD_PROLOGUE(auStructuralCostAnalysis, Dispatch)                         \
    return au::TextOut(pThis->Get##Name(), text);                               \
  }
AU_STRUCTURAL_TEXT(CurrentProfileStandard)
AU_STRUCTURAL_TEXT(CurrentProfileType)
AU_STRUCTURAL_TEXT(CurrentProfileSize)
#undef AU_STRUCTURAL_TEXT

// The numbers answer S_FALSE, a success code with the value written.
#define AU_STRUCTURAL_NUMBER(Name, Type)                                         \
  HRESULT auStructuralCostAnalysis::XDispatch::get_##Name(Type* value) {         \
    METHOD_PROLOGUE(auStructuralCostAnalysis, Dispatch)                          \
    return au::ValueOut<Type>(pThis->Get##Name(), value, S_FALSE);               \
  }                                                                              \
  HRESULT auStructuralCostAnalysis::XDispatch::put_##Name(Type value) {          \
    METHOD_PROLOGUE(auStructuralCostAnalysis, Dispatch)                          \
    pThis->Set##Name(value);                                                     \
    return S_FALSE;                                                              \
  }
AU_STRUCTURAL_NUMBER(CurrentCostMethodType, long)
AU_STRUCTURAL_NUMBER(CurrentStockUnitLength, double)
#undef AU_STRUCTURAL_NUMBER

HRESULT auStructuralCostAnalysis::XDispatch::SetCurrentProfile(BSTR standard, BSTR type, BSTR size, VARIANT_BOOL* set) {
  METHOD_PROLOGUE(auStructuralCostAnalysis, Dispatch)
  const VARIANT_BOOL result = pThis->SetCurrentProfile(CString(standard ? standard : u""), CString(type ? type : u""),
                                                       CString(size ? size : u""));
  return au::ValueOut(result, set, S_OK);
}
