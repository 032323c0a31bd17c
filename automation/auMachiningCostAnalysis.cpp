// The machining analysis object.
#include "auMachiningCostAnalysis.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "MachiningSpecificBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "auAnalysisCreators.h"
#include "auDispatchSupport.h"
#include "auTemplateLists.h"

#include "ui/res/ModuleState.h"

using Weldment::CustomStockSettings;
using Weldment::MachiningSpecificBodyInterface;
using Weldment::MachiningTemplateInterface;

// Late-bound calls enter through this map and early-bound ones through the XDispatch part further
// down; for most operations both end in the same member functions. MFC numbers entries without an
// explicit id by their position, starting at 1: CurrentStockType is 1, Margins 2, BlankSize 15.
// New entries therefore belong at the end, because an insertion would renumber those after it for
// clients that have stored the ids.
BEGIN_DISPATCH_MAP(auMachiningCostAnalysis, CCmdTarget)
  DISP_PROPERTY_EX(auMachiningCostAnalysis, u"CurrentStockType", GetCurrentStockType, SetCurrentStockType, VT_I4)
  DISP_PROPERTY_EX(auMachiningCostAnalysis, u"Margins", GetMargins, SetMargins, VT_VARIANT)
  DISP_PROPERTY_EX(auMachiningCostAnalysis, u"CurrentPlateThickness", GetCurrentPlateThickness,
                   SetCurrentPlateThickness, VT_R8)
  DISP_FUNCTION(auMachiningCostAnalysis, u"GetMaterialClassesCount", GetMaterialClassesCount, VT_I4, VTS_NONE)
  DISP_FUNCTION(auMachiningCostAnalysis, u"GetMaterialClasses", GetMaterialClasses, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(auMachiningCostAnalysis, u"GetMaterialCount", GetMaterialCount, VT_I4, VTS_BSTR)
  DISP_FUNCTION(auMachiningCostAnalysis, u"GetMaterials", GetMaterials, VT_VARIANT, VTS_BSTR)
  DISP_FUNCTION(auMachiningCostAnalysis, u"GetStockTypeCount", GetStockTypeCount, VT_I4, VTS_BSTR VTS_BSTR)
  DISP_FUNCTION(auMachiningCostAnalysis, u"GetStockTypes", GetStockTypes, VT_VARIANT, VTS_BSTR VTS_BSTR)
  DISP_FUNCTION(auMachiningCostAnalysis, u"GetBlankDimensionCount", GetBlankDimensionCount, VT_I4, VTS_I4)
  DISP_PROPERTY_EX(auMachiningCostAnalysis, u"CurrentMaterialClass", GetCurrentMaterialClass,
                   SetCurrentMaterialClass, VT_BSTR)
  DISP_PROPERTY_EX(auMachiningCostAnalysis, u"CurrentMaterial", GetCurrentMaterial, SetCurrentMaterial, VT_BSTR)
  DISP_PROPERTY_EX(auMachiningCostAnalysis, u"ShopRate", GetShopRate, SetShopRate, VT_R8)
  DISP_PROPERTY_EX(auMachiningCostAnalysis, u"ShopRateApplied", GetShopRateApplied, SetShopRateApplied, VT_BOOL)
  DISP_PROPERTY_EX(auMachiningCostAnalysis, u"BlankSize", GetBlankSize, SetBlankSize, VT_VARIANT)
  DISP_FUNCTION(auMachiningCostAnalysis, u"GetMinimumBlankSize", GetMinimumBlankSize, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(auMachiningCostAnalysis, u"GetMarginDimensionCount", GetMarginDimensionCount, VT_I4, VTS_NONE)
  DISP_PROPERTY_EX(auMachiningCostAnalysis, u"PreviewShown", GetPreviewShown, SetPreviewShown, VT_BOOL)
  DISP_FUNCTION(auMachiningCostAnalysis, u"ResetShopRate", DispResetShopRate, VT_EMPTY, VTS_NONE)
  DISP_PROPERTY_EX(auMachiningCostAnalysis, u"SpecificSizeEnabled", GetSpecificSizeEnabled, SetSpecificSizeEnabled,
                   VT_BOOL)
  DISP_PROPERTY_EX(auMachiningCostAnalysis, u"CustomStockImportType", GetCustomStockImportType,
                   SetCustomStockImportType, VT_I4)
  DISP_PROPERTY_EX(auMachiningCostAnalysis, u"CustomStockCostInfoType", GetCustomStockCostInfoType,
                   SetCustomStockCostInfoType, VT_I4)
  DISP_PROPERTY_EX(auMachiningCostAnalysis, u"CustomStockCustomCost", GetCustomStockCustomCost,
                   SetCustomStockCustomCost, VT_R8)
  DISP_PROPERTY_EX(auMachiningCostAnalysis, u"CustomStockBodyName", GetCustomStockBodyName,
                   SetCustomStockBodyName, VT_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(auMachiningCostAnalysis, CCmdTarget)
  INTERFACE_PART(auMachiningCostAnalysis, __uuidof(ICostAnalysisMachining), Dispatch)
END_INTERFACE_MAP()

namespace {

// The engine's stock types.
constexpr int32_t kStockNone = -1;
// Block, plate and cylinder have the same number in the engine and in the automation, so 1 to 3
// pass through unchanged. Only the custom stock (5 inside, 4 outside) and no stock (-1 inside, 0
// outside) are translated.
constexpr int32_t kStockBlock = 1;
constexpr int32_t kStockPlate = 2;
constexpr int32_t kStockCylinder = 3;
constexpr int32_t kStockCustom = 5;
// What the automation shows for the custom stock body and for no stock.
constexpr long kStockCodeCustom = 4;
// Kept apart from -1, which GetCurrentStockType gives when there is no body.
constexpr long kStockCodeNone = 0;
// The body kind whose materials a machining template lists for stock.
constexpr long kStockMaterialsKind = 1;
// The most values a stock dimension set holds (the block's margins).
constexpr int kStockMostValues = 6;

// Zero means that the stock has no margins, and the callers then decline to read or write. No
// result may exceed kStockMostValues, since that constant sizes the stack buffers the body's
// readers fill.
long StockMarginCount(int32_t stock) { return stock == kStockBlock ? 6 : stock == kStockCylinder ? 3 : 0; }
// A plate counts as 0 here, so the blank size properties leave it alone; its thickness has a
// property of its own.
long StockBlankCount(int32_t stock) { return stock == kStockBlock ? 3 : stock == kStockCylinder ? 2 : 0; }

// VariantInit makes it VT_EMPTY, the neutral answer of the VARIANT getters when there is no body,
// no template or no suitable stock.
VARIANT StockEmptyVariant() {
  VARIANT empty;
  VariantInit(&empty);
  return empty;
}

// The body's values converted to metres as a VT_ARRAY|VT_R8 of `count` elements.
VARIANT StockMetresArray(MachiningSpecificBodyInterface& body, const double* values, long count) {
  // It stays empty until the array is complete, so each early return hands out a valid VT_EMPTY
  // and never a half-built array.
  VARIANT list = StockEmptyVariant();
  // The vector starts at index 0. Until it is stored in the variant it belongs to this function.
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(count));
  if (!array) return list;
  double* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)))) {
    // Nobody else has seen the array yet, so it has to be freed here.
    SafeArrayDestroy(array);
    return list;
  }
  for (long i = 0; i < count; ++i) data[i] = body.TemplateLengthToMetres(values[i]);
  // The lock must go before the array is handed out: SafeArrayDestroy, and with it VariantClear,
  // refuses a locked array, and the receiver could not free it.
  SafeArrayUnaccessData(array);
  // From here the variant owns the array, and whoever receives the variant frees it with
  // VariantClear.
  list.vt = VT_ARRAY | VT_R8;
  list.parray = array;
  return list;
}

// A VT_ARRAY|VT_R8 of exactly `count` values, none negative or not a number, converted to template units.
bool StockTemplateValues(MachiningSpecificBodyInterface& body, const VARIANT& given, long count, double* out) {
  // The type must match exactly, so an array of variants or a by-reference array is refused. The
  // null test stands before SafeArrayGetDim because the dimension is read from the array itself.
  if (given.vt != (VT_ARRAY | VT_R8) || !given.parray || SafeArrayGetDim(given.parray) != 1) return false;
  LONG lower = 0, upper = -1;
  if (FAILED(SafeArrayGetLBound(given.parray, 1, &lower)) || FAILED(SafeArrayGetUBound(given.parray, 1, &upper)))
    return false;
  // Computed in 64 bits, since the difference of two extreme LONG bounds would overflow. An array
  // with bounds 1 to 6 gives 6 and fits a block's margins; bounds 0 to 6 give 7 and are refused.
  if (static_cast<long long>(upper) - lower + 1 != count) return false;
  for (LONG index = lower; index <= upper; ++index) {
    double value = 0.0;
    if (FAILED(SafeArrayGetElement(given.parray, &index, &value))) return false;
    // A refusal in the middle leaves the earlier elements already written to `out`, so the caller
    // must not use the buffer after a false result.
    if (!au::IsTakenNumber(value, kTypedAmountRange)) return false;
    // Subtracting the lower bound lets arrays that start at 1 work as well: with bounds 1 to 3,
    // index 3 fills out[2].
    out[index - lower] = body.MetresToTemplateLength(value);
  }
  return true;
}

// Margins, blank size and minimum blank size share one shape: how many values the body's stock has, the body's
// reader and (for the first two) its writer.
using StockCountOf = long (*)(int32_t stock);
using StockReader = bool (MachiningSpecificBodyInterface::*)(double* out);
using StockWriter = bool (MachiningSpecificBodyInterface::*)(double* values, int32_t count);

// The getter half of the shared shape. The count follows the stock type the body has at the moment
// of the call, so the same property gives six margins on a block, three on a cylinder and an empty
// variant on a plate.
VARIANT StockValuesInMetres(MachiningSpecificBodyInterface* body, StockCountOf countOf, StockReader read) {
  const long count = body ? countOf(body->GetStockType()) : 0;
  if (count == 0) return StockEmptyVariant();
  // Zeroed and sized for the largest set, because the reader receives no count. Elements it leaves
  // alone read as 0.
  double values[kStockMostValues] = {};
  (body->*read)(values);
  return StockMetresArray(*body, values, count);
}

// The setter half: values are checked and converted into a local buffer first, and the body is
// called once with the complete set. A wrong count or one bad value changes nothing, and the
// caller is not told.
void ApplyStockValues(MachiningSpecificBodyInterface* body, const VARIANT& given, StockCountOf countOf,
                      StockWriter write) {
  const long count = body ? countOf(body->GetStockType()) : 0;
  double values[kStockMostValues] = {};
  // The count is tested first, which also covers a missing body: `body` is dereferenced only when
  // the count is not 0.
  if (count == 0 || !StockTemplateValues(*body, given, count, values)) return;
  (body->*write)(values, count);
}

// The array form: exactly as many values as the stock has, in metres.
HRESULT StockValuesIntoArray(MachiningSpecificBodyInterface* body, long count, double* values, StockCountOf countOf,
                             StockReader read) {
  // Zero is refused explicitly, because a stock without such values also counts 0 and would
  // otherwise match. A negative count fails the comparison. For a block's margins, 6 passes while
  // 3 gives S_FALSE and leaves the caller's array untouched.
  if (!body || !values || count == 0 || count != countOf(body->GetStockType())) return S_FALSE;
  // The body answers in template units, so its values land here and reach the caller's array
  // already converted to metres.
  double fromBody[kStockMostValues] = {};
  (body->*read)(fromBody);
  for (long i = 0; i < count; ++i) values[i] = body->TemplateLengthToMetres(fromBody[i]);
  return S_OK;
}

// The shared pointer keeps the template alive while the caller queries it. Null stands for a
// missing body as well as for a body without a template, and callers treat both alike.
std::shared_ptr<MachiningTemplateInterface> StockTemplateOf(MachiningSpecificBodyInterface* body) {
  return body ? body->GetMachiningTemplate() : nullptr;
}

// The body's custom stock record over the record the automation prepares, so that a body that keeps none
// answers the prepared values.
CustomStockSettings StockCustomStockOf(MachiningSpecificBodyInterface& body) {
  CustomStockSettings record;
  // Kind 0 is also the case in which GetCustomStockBodyName answers with the body name and not the
  // file path.
  record.sourceKind = 0;
  record.secondValue = 0;
  record.count = 1;
  body.GetCustomStockSettings(record);
  return record;
}

}  // namespace

// Only the reference is stored, not a body pointer, so the analysis may outlive the body.
// EnableAutomation has to run before GetIDispatch can give out an IDispatch, and EnableConnections
// lets clients attach event sinks.
auMachiningCostAnalysis::auMachiningCostAnalysis(const auBodyRef& body) : m_body(body) {
  EnableAutomation();
  EnableConnections();
}

auMachiningCostAnalysis::~auMachiningCostAnalysis() = default;

// With a nonzero argument the caller receives a reference of its own and must release it; with
// zero the pointer is only borrowed.
IDispatch* auMachiningCostAnalysis::GetDispatch(long addReference) { return GetIDispatch(addReference != 0); }

// The members resolve the body through this on each call and test for null. The pointer is meant
// for the current call and must not be kept, since the body may be gone by the next one.
MachiningSpecificBodyInterface* auMachiningCostAnalysis::Live() const {
  return m_body.As<MachiningSpecificBodyInterface>();
}

// ---- stock type ----

long auMachiningCostAnalysis::GetCurrentStockType() {
  // Switches MFC to this module's state until the function returns. It stands first so that
  // everything called afterwards, resource lookups included, runs under this module and not under
  // the calling program's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  // -1 tells a caller that the body is gone, while 0 says that the body exists but has no stock.
  // The engine's own -1 for no stock therefore has to be translated before it leaves.
  if (!body) return -1;
  const int32_t stock = body->GetStockType();
  if (stock == kStockNone) return kStockCodeNone;
  if (stock == kStockCustom) return kStockCodeCustom;
  return stock;
}

void auMachiningCostAnalysis::SetCurrentStockType(long type) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  // "No stock" is what a body reads before it has any; it cannot be chosen.
  if (!body || type == kStockCodeNone) return;
  // The reverse of the getter's translation: 4 becomes the engine's 5, while 2 stays 2.
  body->ApplyStockType(type == kStockCodeCustom ? kStockCustom : static_cast<int32_t>(type));
}

// Answers for the stock code the caller names, not for the stock the body has, so it works without
// a live body.
long auMachiningCostAnalysis::GetBlankDimensionCount(long stockType) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Block and plate give 3, a cylinder gives 2, and other codes, the custom stock's 4 among them,
  // give 0.
  return stockType == 1 || stockType == 2 ? 3 : stockType == 3 ? 2 : 0;
}

// The count that the margin arrays must have for the current stock: 6 for a block, 3 for a
// cylinder, otherwise 0. It changes with the stock type, so a caller should ask again after
// switching it.
long auMachiningCostAnalysis::GetMarginDimensionCount() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  return body ? StockMarginCount(body->GetStockType()) : 0;
}

// ---- margins and blank sizes ----

VARIANT auMachiningCostAnalysis::GetMargins() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The same count function serves the reader here and the writer in SetMargins, so an array read
  // from this property has the right length to be written back while the stock type stays the
  // same.
  return StockValuesInMetres(Live(), &StockMarginCount, &MachiningSpecificBodyInterface::GetMargins);
}

// Margins come in metres. A value that does not fit the current stock is dropped silently, so a
// caller who needs to know uses SetMarginsArray, which reports it.
void auMachiningCostAnalysis::SetMargins(const VARIANT& margins) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ApplyStockValues(Live(), margins, &StockMarginCount, &MachiningSpecificBodyInterface::ApplyMargins);
}

VARIANT auMachiningCostAnalysis::GetBlankSize() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return StockValuesInMetres(Live(), &StockBlankCount, &MachiningSpecificBodyInterface::GetBlankSize);
}

// Takes three values for a block and two for a cylinder. For other stock types the count is 0 and
// the call does nothing.
void auMachiningCostAnalysis::SetBlankSize(const VARIANT& size) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ApplyStockValues(Live(), size, &StockBlankCount, &MachiningSpecificBodyInterface::ApplyBlankSize);
}

// The minimum goes through the same reader path as the blank size but has no writer.
VARIANT auMachiningCostAnalysis::GetMinimumBlankSize() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return StockValuesInMetres(Live(), &StockBlankCount, &MachiningSpecificBodyInterface::GetMinimumBlankSize);
}

// The caller provides the memory and states its length, which must equal GetMarginDimensionCount
// exactly. The array is not written unless the call returns S_OK.
HRESULT auMachiningCostAnalysis::GetMarginsArray(long count, double* values) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return StockValuesIntoArray(Live(), count, values, &StockMarginCount, &MachiningSpecificBodyInterface::GetMargins);
}

// Unlike the property put, this form reports a refusal: S_FALSE for a missing body, a wrong count,
// a bad value or a body that does not take the margins.
HRESULT auMachiningCostAnalysis::SetMarginsArray(long count, double* values) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  if (!body || !values || count == 0 || count != StockMarginCount(body->GetStockType())) return S_FALSE;
  // The whole array is checked before the first element is converted, so a bad value found at the
  // end does not leave the array half in metres and half in template units.
  if (!std::all_of(values, values + count, [](double value) { return au::IsTakenNumber(value, kTypedAmountRange); }))
    return S_FALSE;
  // Converted in place, because ApplyMargins reads the same array and expects template units.
  for (long i = 0; i < count; ++i) values[i] = body->MetresToTemplateLength(values[i]);
  return body->ApplyMargins(values, count) ? S_OK : S_FALSE;
}

HRESULT auMachiningCostAnalysis::GetBlankSizeArray(long count, double* values) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return StockValuesIntoArray(Live(), count, values, &StockBlankCount, &MachiningSpecificBodyInterface::GetBlankSize);
}

HRESULT auMachiningCostAnalysis::SetBlankSizeArray(long count, double* values) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  // The count is not always compared with a fixed number below, so zero and negative counts have
  // to stop here; a negative one would put the end of the range before its start.
  if (!body || !values || count <= 0) return S_FALSE;
  const int32_t stock = body->GetStockType();
  // Other stock types pass to the pane, which takes no blank size for them; only what the caller's count
  // says is read.
  const long wanted = StockBlankCount(stock);
  // A block with two values is refused. A plate has no wanted count, so four values for it would
  // pass on, and four are checked and converted.
  if (wanted != 0 && count != wanted) return S_FALSE;
  if (!std::all_of(values, values + count, [](double value) { return au::IsTakenNumber(value, kTypedAmountRange); }))
    return S_FALSE;
  for (long i = 0; i < count; ++i) values[i] = body->MetresToTemplateLength(values[i]);
  // The body has the last word: for stock types without a wanted count its answer decides between
  // S_OK and S_FALSE.
  return body->ApplyBlankSize(values, count) ? S_OK : S_FALSE;
}

HRESULT auMachiningCostAnalysis::GetMinimumBlankSizeArray(long count, double* values) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  if (!body || !values || count <= 0) return S_FALSE;
  const int32_t stock = body->GetStockType();
  // Only block and cylinder demand an exact count. Other stock types accept any positive one, and
  // the copy below is bounded instead.
  if ((stock == kStockBlock && count != 3) || (stock == kStockCylinder && count != 2)) return S_FALSE;
  // The body fills as many values as its stock has (three for a plate too): they land here, and the
  // caller's array receives no more than its count.
  double read[kStockMostValues] = {};
  body->GetMinimumBlankSize(read);
  const long filled = stock == kStockBlock || stock == kStockPlate ? 3 : 2;
  // The smaller of the two numbers protects both arrays. For a plate, a caller's count of 2
  // receives the first two of three values, and a count of 5 receives three and keeps its last two
  // elements as they were.
  for (long i = 0; i < std::min(count, filled); ++i) values[i] = body->TemplateLengthToMetres(read[i]);
  return S_FALSE;
}

// ---- plate thickness ----

double auMachiningCostAnalysis::GetCurrentPlateThickness() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  // -1 cannot be mistaken for a thickness, since the setter takes no negative value. The null test
  // comes first because the stock type is asked of the body.
  if (!body || body->GetStockType() != kStockPlate) return -1.0;
  return body->TemplateLengthToMetres(body->GetPlateThicknessValue());
}

// Takes metres and works only while the stock is a plate, so a caller changes the stock type first
// and sets the thickness afterwards.
void auMachiningCostAnalysis::SetCurrentPlateThickness(double thickness) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  if (!body || !au::IsTakenNumber(thickness, kTypedAmountRange) || body->GetStockType() != kStockPlate) return;
  body->ApplyPlateThickness(body->MetresToTemplateLength(thickness));
}

// ---- material lists of the template ----

long auMachiningCostAnalysis::GetMaterialClassesCount() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Stays 0 when there is no template to ask, so a caller sees an empty list and not an error.
  long count = 0;
  // Declared in the condition so that the template stays alive for the whole query and is let go
  // right after it.
  if (std::shared_ptr<MachiningTemplateInterface> source = StockTemplateOf(Live()))
    auTemplateLists(source).GetMaterialClassCount(&count, kStockMaterialsKind);
  return count;
}

VARIANT auMachiningCostAnalysis::GetMaterialClasses() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  VARIANT names = StockEmptyVariant();
  if (std::shared_ptr<MachiningTemplateInterface> source = StockTemplateOf(Live()))
    auTemplateLists(source).GetMaterialClasses(&names, kStockMaterialsKind);
  return names;
}

// The class name goes to the template as given, and the count is limited to the same material kind
// as GetMaterials, so that the two belong together.
long auMachiningCostAnalysis::GetMaterialCount(const CString& materialClass) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  long count = 0;
  if (std::shared_ptr<MachiningTemplateInterface> source = StockTemplateOf(Live()))
    auTemplateLists(source).GetMaterialCount(materialClass, &count, kStockMaterialsKind);
  return count;
}

VARIANT auMachiningCostAnalysis::GetMaterials(const CString& materialClass) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  VARIANT names = StockEmptyVariant();
  if (std::shared_ptr<MachiningTemplateInterface> source = StockTemplateOf(Live()))
    auTemplateLists(source).GetMaterials(materialClass, &names, kStockMaterialsKind);
  return names;
}

// Stock types are looked up by class and material name; unlike the material lists, this query
// passes no body kind.
long auMachiningCostAnalysis::GetStockTypeCount(const CString& materialClass, const CString& material) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  long count = 0;
  if (std::shared_ptr<MachiningTemplateInterface> source = StockTemplateOf(Live()))
    auTemplateLists(source).GetStockTypeCount(materialClass, material, &count);
  return count;
}

VARIANT auMachiningCostAnalysis::GetStockTypes(const CString& materialClass, const CString& material) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  VARIANT codes = StockEmptyVariant();
  if (std::shared_ptr<MachiningTemplateInterface> source = StockTemplateOf(Live()))
    auTemplateLists(source).GetStockTypes(materialClass, material, &codes);
  return codes;
}

// ---- material and shop rate ----

BSTR auMachiningCostAnalysis::GetCurrentMaterialClass() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  // The caller owns the new string and frees it. Null stands for a missing body, and by COM
  // convention a null BSTR reads as an empty string.
  return body ? au::NewText(body->GetMaterialClass()) : nullptr;
}

void auMachiningCostAnalysis::SetCurrentMaterialClass(const CString& name) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (MachiningSpecificBodyInterface* body = Live()) body->SetCurrentMaterialClass(name);
}

BSTR auMachiningCostAnalysis::GetCurrentMaterial() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  return body ? au::NewText(body->GetMaterialName()) : nullptr;
}

void auMachiningCostAnalysis::SetCurrentMaterial(const CString& name) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (MachiningSpecificBodyInterface* body = Live()) body->SetCurrentMaterial(name);
}

double auMachiningCostAnalysis::GetShopRate() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  // A rate set here is never negative, so -1 is free to mean that there is no body.
  return body ? body->GetShopRate() : -1.0;
}

void auMachiningCostAnalysis::SetShopRate(double rate) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  // A rate is taken only while a custom rate is switched on. A caller therefore sets
  // ShopRateApplied first and ShopRate second; in the opposite order the rate is dropped silently.
  if (body && au::IsTakenNumber(rate, kTypedAmountRange) && body->IsShopRateApplied()) body->SetShopRate(rate);
}

bool auMachiningCostAnalysis::GetShopRateApplied() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  return body && body->IsShopRateApplied();
}

void auMachiningCostAnalysis::SetShopRateApplied(long applied) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Compared with 0 and not with 1, because automation passes true as -1.
  if (MachiningSpecificBodyInterface* body = Live()) body->ApplyShopRateApplied(applied != 0);
}

bool auMachiningCostAnalysis::ResetShopRate() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  // The tests run from left to right, so the body is asked to reset only when a custom rate
  // applies. False covers a missing body, no custom rate, and a reset the body did not carry out.
  return body && body->IsShopRateApplied() && body->ResetShopRate();
}

// ---- preview and specific size ----

bool auMachiningCostAnalysis::GetPreviewShown() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  return body && body->IsCurrentPreviewShown();
}

void auMachiningCostAnalysis::SetPreviewShown(long shown) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (MachiningSpecificBodyInterface* body = Live()) body->ApplyPreviewShown(shown != 0);
}

bool auMachiningCostAnalysis::GetSpecificSizeEnabled() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  if (!body) return false;
  // Block and cylinder keep separate flags, so the stock type decides which one is read. Other
  // stock types have no such option and answer false.
  const int32_t stock = body->GetStockType();
  if (stock == kStockBlock) return body->IsBlockFixedSize();
  if (stock == kStockCylinder) return body->IsCylinderFixedLength();
  return false;
}

void auMachiningCostAnalysis::SetSpecificSizeEnabled(long enabled) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // One call serves both stock types, with no choice made here between the block's and the
  // cylinder's flag. The option is reduced to 1 or 0 because true arrives as -1.
  if (MachiningSpecificBodyInterface* body = Live()) body->ApplyGroupOption(enabled != 0 ? 1 : 0);
}

// ---- custom stock: read whatever the stock type, changed only on a custom stock ----

long auMachiningCostAnalysis::GetCustomStockImportType() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  // The record is read fresh on each call. -1 means no body, while a live body that keeps no
  // record answers the prepared 0.
  return body ? StockCustomStockOf(*body).sourceKind : -1;
}

void auMachiningCostAnalysis::SetCustomStockImportType(long type) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  // On another stock type the call has no effect, so CurrentStockType must be set to 4 before the
  // custom stock settings.
  if (body && body->GetStockType() == kStockCustom) body->ApplyOptionIndex(static_cast<int32_t>(type));
}

long auMachiningCostAnalysis::GetCustomStockCostInfoType() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  return body ? StockCustomStockOf(*body).secondValue : -1;
}

void auMachiningCostAnalysis::SetCustomStockCostInfoType(long type) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  if (body && body->GetStockType() == kStockCustom) body->ApplyGeneralValue(static_cast<int32_t>(type));
}

double auMachiningCostAnalysis::GetCustomStockCustomCost() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  // -1 lies outside the range the setter accepts, so it cannot be confused with a cost that was
  // set.
  return body ? StockCustomStockOf(*body).value1 : -1.0;
}

void auMachiningCostAnalysis::SetCustomStockCustomCost(double cost) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  if (body && au::IsTakenNumber(cost, kTypedAmountRange) && body->GetStockType() == kStockCustom)
    body->ApplyGeneralDouble(cost);
}

BSTR auMachiningCostAnalysis::GetCustomStockBodyName() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  if (!body) return nullptr;
  // Read once, so that the kind and the text chosen by it come from the same record.
  const CustomStockSettings record = StockCustomStockOf(*body);
  // One property serves two sources: kind 0 answers the name of a body, and any other kind the
  // path of a file.
  return au::NewText(record.sourceKind == 0 ? record.bodyName : record.filePath);
}

void auMachiningCostAnalysis::SetCustomStockBodyName(const CString& name) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MachiningSpecificBodyInterface* body = Live();
  // Only the text is passed on, without the import type, so a caller chooses the import type
  // before the name.
  if (body && body->GetStockType() == kStockCustom) body->ApplyGeneralText(name);
}

// ---- ICostAnalysisMachining ----

AU_IMPLEMENT_DISPATCH_MEMBERS(auMachiningCostAnalysis, Dispatch)

namespace {

// In COM a null BSTR is a valid empty string, so clients may pass one. It becomes an empty CString
// here, before it reaches the shared members.
CString StockTextOf(BSTR text) { return text ? CString(text) : CString(); }

}  // namespace

// The early-bound methods run on the nested Dispatch part, so `this` is the part and not the
// analysis. The prologue recovers the outer object as pThis and therefore has to open each method.
#define AU_MACHINING_PROLOGUE METHOD_PROLOGUE(auMachiningCostAnalysis, Dispatch)

// The getters fetch the value from the member that also serves the dispatch map and leave the out
// argument to the au helpers, so both ways in give the same value.
HRESULT auMachiningCostAnalysis::XDispatch::get_CurrentStockType(long* type) {
  AU_MACHINING_PROLOGUE
  return au::ValueOut(pThis->GetCurrentStockType(), type);
}
// The puts answer S_OK even when the member dropped the value, for example type 0 here. A client
// that needs certainty reads the property back.
HRESULT auMachiningCostAnalysis::XDispatch::put_CurrentStockType(long type) {
  AU_MACHINING_PROLOGUE
  pThis->SetCurrentStockType(type);
  return S_OK;
}
HRESULT auMachiningCostAnalysis::XDispatch::get_Margins(VARIANT* margins) {
  AU_MACHINING_PROLOGUE
  return au::VariantOut(pThis->GetMargins(), margins);
}
// The variant is passed by value and remains the caller's, so it is neither cleared nor kept here.
HRESULT auMachiningCostAnalysis::XDispatch::put_Margins(VARIANT margins) {
  AU_MACHINING_PROLOGUE
  pThis->SetMargins(margins);
  return S_OK;
}
HRESULT auMachiningCostAnalysis::XDispatch::get_CurrentPlateThickness(double* thickness) {
  AU_MACHINING_PROLOGUE
  return au::NumberOut(pThis->GetCurrentPlateThickness(), thickness);
}
HRESULT auMachiningCostAnalysis::XDispatch::put_CurrentPlateThickness(double thickness) {
  AU_MACHINING_PROLOGUE
  pThis->SetCurrentPlateThickness(thickness);
  return S_OK;
}
HRESULT auMachiningCostAnalysis::XDispatch::GetMaterialClassesCount(long* count) {
  AU_MACHINING_PROLOGUE
  return au::ValueOut(pThis->GetMaterialClassesCount(), count);
}
HRESULT auMachiningCostAnalysis::XDispatch::GetMaterialClasses(VARIANT* names) {
  AU_MACHINING_PROLOGUE
  return au::VariantOut(pThis->GetMaterialClasses(), names);
}
// The array forms of the template lists have no counterpart among the members above. They ask the
// template directly and so switch the module state themselves.
HRESULT auMachiningCostAnalysis::XDispatch::GetMaterialClassesArray(long count, BSTR* names) {
  AU_MACHINING_PROLOGUE
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  std::shared_ptr<MachiningTemplateInterface> source = StockTemplateOf(pThis->Live());
  // Without a template the caller's array is not touched. Otherwise the list object receives the
  // count and decides what a mismatch means.
  return source ? auTemplateLists(source).GetMaterialClassesArray(count, names, kStockMaterialsKind) : S_FALSE;
}
HRESULT auMachiningCostAnalysis::XDispatch::GetMaterialCount(BSTR materialClass, long* count) {
  AU_MACHINING_PROLOGUE
  return au::ValueOut(pThis->GetMaterialCount(StockTextOf(materialClass)), count);
}
HRESULT auMachiningCostAnalysis::XDispatch::GetMaterials(BSTR materialClass, VARIANT* names) {
  AU_MACHINING_PROLOGUE
  return au::VariantOut(pThis->GetMaterials(StockTextOf(materialClass)), names);
}
HRESULT auMachiningCostAnalysis::XDispatch::GetMaterialsArray(BSTR materialClass, long count, BSTR* names) {
  AU_MACHINING_PROLOGUE
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  std::shared_ptr<MachiningTemplateInterface> source = StockTemplateOf(pThis->Live());
  return source ? auTemplateLists(source).GetMaterialsArray(StockTextOf(materialClass), count, names, kStockMaterialsKind)
                : S_FALSE;
}
HRESULT auMachiningCostAnalysis::XDispatch::GetStockTypeCount(BSTR materialClass, BSTR material, long* count) {
  AU_MACHINING_PROLOGUE
  return au::ValueOut(pThis->GetStockTypeCount(StockTextOf(materialClass), StockTextOf(material)), count);
}
HRESULT auMachiningCostAnalysis::XDispatch::GetStockTypes(BSTR materialClass, BSTR material, VARIANT* codes) {
  AU_MACHINING_PROLOGUE
  return au::VariantOut(pThis->GetStockTypes(StockTextOf(materialClass), StockTextOf(material)), codes);
}
// Class and material choose the list, and the codes go into memory the caller provides, `count`
// elements long.
HRESULT auMachiningCostAnalysis::XDispatch::GetStockTypesArray(BSTR materialClass, BSTR material, long count,
                                                               long* codes) {
  AU_MACHINING_PROLOGUE
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  std::shared_ptr<MachiningTemplateInterface> source = StockTemplateOf(pThis->Live());
  return source ? auTemplateLists(source).GetStockTypesArray(StockTextOf(materialClass), StockTextOf(material), count, codes)
                : S_FALSE;
}
HRESULT auMachiningCostAnalysis::XDispatch::get_CurrentMaterialClass(BSTR* name) {
  AU_MACHINING_PROLOGUE
  return au::TextOut(pThis->GetCurrentMaterialClass(), name);
}
HRESULT auMachiningCostAnalysis::XDispatch::put_CurrentMaterialClass(BSTR name) {
  AU_MACHINING_PROLOGUE
  pThis->SetCurrentMaterialClass(StockTextOf(name));
  return S_OK;
}
HRESULT auMachiningCostAnalysis::XDispatch::get_CurrentMaterial(BSTR* name) {
  AU_MACHINING_PROLOGUE
  return au::TextOut(pThis->GetCurrentMaterial(), name);
}
HRESULT auMachiningCostAnalysis::XDispatch::put_CurrentMaterial(BSTR name) {
  AU_MACHINING_PROLOGUE
  pThis->SetCurrentMaterial(StockTextOf(name));
  return S_OK;
}
HRESULT auMachiningCostAnalysis::XDispatch::get_ShopRate(double* rate) {
  AU_MACHINING_PROLOGUE
  return au::NumberOut(pThis->GetShopRate(), rate);
}
HRESULT auMachiningCostAnalysis::XDispatch::put_ShopRate(double rate) {
  AU_MACHINING_PROLOGUE
  pThis->SetShopRate(rate);
  return S_OK;
}
HRESULT auMachiningCostAnalysis::XDispatch::get_ShopRateApplied(VARIANT_BOOL* applied) {
  // COM's true is -1, not the 1 of a C++ bool, so the value is converted before it is stored.
  AU_MACHINING_PROLOGUE
  return au::ValueOut(au::BoolOf(pThis->GetShopRateApplied()), applied);
}
// The 16-bit value widens to long with its sign, so -1 stays nonzero and still counts as true.
HRESULT auMachiningCostAnalysis::XDispatch::put_ShopRateApplied(VARIANT_BOOL applied) {
  AU_MACHINING_PROLOGUE
  pThis->SetShopRateApplied(applied);
  return S_OK;
}
HRESULT auMachiningCostAnalysis::XDispatch::get_BlankSize(VARIANT* size) {
  AU_MACHINING_PROLOGUE
  return au::VariantOut(pThis->GetBlankSize(), size);
}
HRESULT auMachiningCostAnalysis::XDispatch::put_BlankSize(VARIANT size) {
  AU_MACHINING_PROLOGUE
  pThis->SetBlankSize(size);
  return S_OK;
}
HRESULT auMachiningCostAnalysis::XDispatch::GetMinimumBlankSize(VARIANT* size) {
  AU_MACHINING_PROLOGUE
  return au::VariantOut(pThis->GetMinimumBlankSize(), size);
}
// Count check, conversion and result code all come from the member; the same holds for the margin
// and blank size arrays below.
HRESULT auMachiningCostAnalysis::XDispatch::GetMinimumBlankSizeArray(long count, double* values) {
  AU_MACHINING_PROLOGUE
  return pThis->GetMinimumBlankSizeArray(count, values);
}
HRESULT auMachiningCostAnalysis::XDispatch::GetMarginDimensionCount(long* count) {
  AU_MACHINING_PROLOGUE
  return au::ValueOut(pThis->GetMarginDimensionCount(), count);
}
HRESULT auMachiningCostAnalysis::XDispatch::get_PreviewShown(VARIANT_BOOL* shown) {
  AU_MACHINING_PROLOGUE
  return au::ValueOut(au::BoolOf(pThis->GetPreviewShown()), shown);
}
HRESULT auMachiningCostAnalysis::XDispatch::put_PreviewShown(VARIANT_BOOL shown) {
  AU_MACHINING_PROLOGUE
  pThis->SetPreviewShown(shown);
  return S_OK;
}
HRESULT auMachiningCostAnalysis::XDispatch::GetMarginsArray(long count, double* values) {
  AU_MACHINING_PROLOGUE
  return pThis->GetMarginsArray(count, values);
}
HRESULT auMachiningCostAnalysis::XDispatch::SetMarginsArray(long count, double* values) {
  AU_MACHINING_PROLOGUE
  return pThis->SetMarginsArray(count, values);
}
HRESULT auMachiningCostAnalysis::XDispatch::GetBlankSizeArray(long count, double* values) {
  AU_MACHINING_PROLOGUE
  return pThis->GetBlankSizeArray(count, values);
}
HRESULT auMachiningCostAnalysis::XDispatch::SetBlankSizeArray(long count, double* values) {
  AU_MACHINING_PROLOGUE
  return pThis->SetBlankSizeArray(count, values);
}
HRESULT auMachiningCostAnalysis::XDispatch::GetBlankDimensionCount(long stockType, long* count) {
  AU_MACHINING_PROLOGUE
  return au::ValueOut(pThis->GetBlankDimensionCount(stockType), count);
}
// The late-bound entry has no return value, so this is where a client learns whether the rate was
// reset: S_FALSE when nothing was.
HRESULT auMachiningCostAnalysis::XDispatch::ResetShopRate() {
  AU_MACHINING_PROLOGUE
  return pThis->ResetShopRate() ? S_OK : S_FALSE;
}
HRESULT auMachiningCostAnalysis::XDispatch::get_SpecificSizeEnabled(VARIANT_BOOL* enabled) {
  AU_MACHINING_PROLOGUE
  return au::ValueOut(au::BoolOf(pThis->GetSpecificSizeEnabled()), enabled);
}
HRESULT auMachiningCostAnalysis::XDispatch::put_SpecificSizeEnabled(VARIANT_BOOL enabled) {
  AU_MACHINING_PROLOGUE
  pThis->SetSpecificSizeEnabled(enabled);
  return S_OK;
}
HRESULT auMachiningCostAnalysis::XDispatch::get_CustomStockImportType(long* type) {
  AU_MACHINING_PROLOGUE
  return au::ValueOut(pThis->GetCustomStockImportType(), type);
}
HRESULT auMachiningCostAnalysis::XDispatch::put_CustomStockImportType(long type) {
  AU_MACHINING_PROLOGUE
  pThis->SetCustomStockImportType(type);
  return S_OK;
}
HRESULT auMachiningCostAnalysis::XDispatch::get_CustomStockCostInfoType(long* type) {
  AU_MACHINING_PROLOGUE
  return au::ValueOut(pThis->GetCustomStockCostInfoType(), type);
}
HRESULT auMachiningCostAnalysis::XDispatch::put_CustomStockCostInfoType(long type) {
  AU_MACHINING_PROLOGUE
  pThis->SetCustomStockCostInfoType(type);
  return S_OK;
}
HRESULT auMachiningCostAnalysis::XDispatch::get_CustomStockCustomCost(double* cost) {
  AU_MACHINING_PROLOGUE
  return au::ValueOut(pThis->GetCustomStockCustomCost(), cost);
}
HRESULT auMachiningCostAnalysis::XDispatch::put_CustomStockCustomCost(double cost) {
  AU_MACHINING_PROLOGUE
  pThis->SetCustomStockCustomCost(cost);
  return S_OK;
}
HRESULT auMachiningCostAnalysis::XDispatch::get_CustomStockBodyName(BSTR* name) {
  AU_MACHINING_PROLOGUE
  return au::TextOut(pThis->GetCustomStockBodyName(), name);
}
HRESULT auMachiningCostAnalysis::XDispatch::put_CustomStockBodyName(BSTR name) {
  AU_MACHINING_PROLOGUE
  pThis->SetCustomStockBodyName(StockTextOf(name));
  return S_OK;
}

#undef AU_MACHINING_PROLOGUE

// Gives null when memory runs out instead of throwing, so the caller has to test the result. A
// CCmdTarget starts with one reference, which belongs to the caller.
auCostAnalysisInterface* auCreateMachiningCostAnalysis(const auBodyRef& body) {
  return new (std::nothrow) auMachiningCostAnalysis(body);
}

namespace {

// The library hands the object out from its start: a machined body's cost analysis makes it.
[[maybe_unused]] const bool kMachiningAnalysisInstalled = [] {
  // Runs while the module's static objects are initialised, so no explicit call is needed. The
  // constant exists for this side effect alone; if it were removed as unused, slot 1 would not be
  // filled from here.
  auGetAnalysisCreators().specific[1] = &auCreateMachiningCostAnalysis;
  return true;
}();

}  // namespace
