// The sheet-metal analysis object.
#include "auSheetmetalCostAnalysis.h"

#include <cmath>
#include <exception>
#include <memory>

#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "auAnalysisCreators.h"
#include "auCommonSMCostAnalysis.h"
#include "auCustomBlankArea.h"
#include "auDispatchSupport.h"
#include "auTemplateLists.h"
#include "mvcEnglishThicknessInfo.h"
#include "mvcMaterialDataInterface.h"
#include "mvcMetricThicknessInfo.h"
#include "mvcSurfaceAreaDataInterface.h"

#include "ui/res/ModuleState.h"

using Weldment::SheetMetalBodyInterface;
using Weldment::SheetMetalTemplateInterface;
using Weldment::mvcMaterialDataInterface;
using Weldment::mvcSurfaceAreaDataInterface;

// Lets a script read and change the stock settings of one sheet-metal body: blank, material,
// thickness, cost and preview. Late-bound calls arrive through the dispatch map and vtable calls
// through the nested XDispatch, and apart from the array forms both end in the same members. A
// member fetches the body through Live(), takes a data record or the template from it, and
// converts between template units and metres, square metres or kilograms. Changes go through the
// body's Apply methods, not straight into the records. The blank size type decides whether the
// custom size, the custom area or the offset is in force, so it has to be set first.
BEGIN_DISPATCH_MAP(auSheetmetalCostAnalysis, CCmdTarget)
  DISP_PROPERTY_EX(auSheetmetalCostAnalysis, u"BlankSizeType", GetBlankSizeType, SetBlankSizeType, VT_I4)
  DISP_PROPERTY_EX(auSheetmetalCostAnalysis, u"CustomBlankSize", GetCustomBlankSize, SetCustomBlankSize, VT_DISPATCH)
  DISP_PROPERTY_EX(auSheetmetalCostAnalysis, u"CustomBlankArea", GetCustomBlankArea, SetCustomBlankArea, VT_R8)
  DISP_PROPERTY_EX(auSheetmetalCostAnalysis, u"BlankOffset", GetBlankOffset, SetBlankOffset, VT_R8)
  DISP_PROPERTY_EX(auSheetmetalCostAnalysis, u"CurrentMaterialClass", GetCurrentMaterialClass,
                   SetCurrentMaterialClass, VT_BSTR)
  DISP_PROPERTY_EX(auSheetmetalCostAnalysis, u"CurrentMaterial", GetCurrentMaterial, SetCurrentMaterial, VT_BSTR)
  DISP_PROPERTY_EX(auSheetmetalCostAnalysis, u"CurrentThickness", GetCurrentThickness, SetCurrentThickness, VT_R8)
  DISP_PROPERTY_EX(auSheetmetalCostAnalysis, u"MaterialCostFromTemplate", GetMaterialCostFromTemplate,
                   SetNotSupported, VT_R8)
  DISP_PROPERTY_EX(auSheetmetalCostAnalysis, u"MaterialCost", GetMaterialCost, SetMaterialCost, VT_R8)
  DISP_FUNCTION(auSheetmetalCostAnalysis, u"GetMaterialClassesCount", GetMaterialClassesCount, VT_I4, VTS_NONE)
  DISP_FUNCTION(auSheetmetalCostAnalysis, u"GetMaterialClasses", GetMaterialClasses, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(auSheetmetalCostAnalysis, u"GetMaterialCount", GetMaterialCount, VT_I4, VTS_BSTR)
  DISP_FUNCTION(auSheetmetalCostAnalysis, u"GetMaterials", GetMaterials, VT_VARIANT, VTS_BSTR)
  DISP_FUNCTION(auSheetmetalCostAnalysis, u"GetThicknessesCount", GetThicknessesCount, VT_I4, VTS_BSTR VTS_BSTR)
  DISP_FUNCTION(auSheetmetalCostAnalysis, u"GetThicknesses", GetThicknesses, VT_VARIANT, VTS_BSTR VTS_BSTR)
  DISP_FUNCTION(auSheetmetalCostAnalysis, u"GetModelThickness", GetModelThickness, VT_R8, VTS_NONE)
  DISP_PROPERTY_EX(auSheetmetalCostAnalysis, u"PreviewShown", GetPreviewShown, SetPreviewShown, VT_BOOL)
  DISP_PROPERTY_EX(auSheetmetalCostAnalysis, u"Weight", GetWeight, SetNotSupported, VT_R8)
  DISP_PROPERTY_EX(auSheetmetalCostAnalysis, u"BlankAreaFromModel", GetBlankAreaFromModel, SetNotSupported, VT_R8)
  DISP_PROPERTY_EX(auSheetmetalCostAnalysis, u"FinalAreaFromModel", GetFinalAreaFromModel, SetNotSupported, VT_R8)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(auSheetmetalCostAnalysis, CCmdTarget)
  INTERFACE_PART(auSheetmetalCostAnalysis, __uuidof(ICostAnalysisSheetMetal), Dispatch)
END_INTERFACE_MAP()

// ---- the makers ----

namespace {

// The engine's body type of a sheet-metal body.
constexpr int kSheetMetalBodyType = 0;

// The new object starts with one reference, which passes to whoever called the maker.
auCostAnalysisInterface* MakeAnalysis(const auBodyRef& body) { return new auSheetmetalCostAnalysis(body); }
// The common analysis derives from a different interface and has its own slot in the table, so it
// cannot share MakeAnalysis.
auBaseAnalysisInterface* MakeCommon(const auBodyRef& body) { return new auCommonSMCostAnalysis(body); }

// The library fills its table as it is loaded, before any script can ask for an analysis.
const bool kInstalled = (auSheetmetalCostAnalysis::Install(auGetAnalysisCreators()), true);

}  // namespace

// Called from kInstalled's initialiser, while the library's static objects are still being built.
// It should do no more than store pointers, since statics of other source files may not exist yet.
void auSheetmetalCostAnalysis::Install(auAnalysisCreators& creators) {
  (void)kInstalled;
  // The table is indexed by the body's type code, here 0, so a lookup by that code finds this
  // maker. Installing twice stores the same pointers again and changes nothing.
  creators.specific[kSheetMetalBodyType] = &MakeAnalysis;
  creators.sheetMetalCommon = &MakeCommon;
}

// EnableAutomation must have run before GetIDispatch can hand out an interface, and
// EnableConnections does the same for connection points. The body is not looked up here, so an
// analysis can be made on a reference that yields none; its members then answer their fallback
// values.
auSheetmetalCostAnalysis::auSheetmetalCostAnalysis(const auBodyRef& body) : m_body(body) {
  EnableAutomation();
  EnableConnections();
}

// Null when the reference yields no sheet-metal body. The result is meant for one call: members
// ask again on entry and do not store it, because a script may hold this object for a long time.
SheetMetalBodyInterface* auSheetmetalCostAnalysis::Live() const { return m_body.As<SheetMetalBodyInterface>(); }

// ---- blank ----

namespace {

// Null passes through, so a blank that is not null proves that the body is not null either. The
// members below rely on this: they test the blank and then use the body without a second check.
mvcSurfaceAreaDataInterface* BlankOf(SheetMetalBodyInterface* body) {
  return body ? body->GetSurfaceAreaData() : nullptr;
}

// Follows the same rule as BlankOf: a material record in hand means there is a body, which
// GetCurrentThickness uses for its conversions.
mvcMaterialDataInterface* MaterialOf(SheetMetalBodyInterface* body) { return body ? body->GetMaterialData() : nullptr; }

// Returned as a shared pointer, so the template stays alive while the caller reads from it. No
// body gives an empty pointer.
std::shared_ptr<SheetMetalTemplateInterface> SheetTemplateOf(SheetMetalBodyInterface* body) {
  return body ? body->GetSheetMetalTemplate() : nullptr;
}

}  // namespace

long auSheetmetalCostAnalysis::GetBlankSizeType() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  mvcSurfaceAreaDataInterface* blank = BlankOf(Live());
  // The codes used below are 0 for the bounding box, 1 for the flat pattern, 2 for a custom length
  // and width and 3 for a custom area. -1 means there is no body or no blank record.
  return blank ? blank->GetBlankSizeType() : -1;
}

void auSheetmetalCostAnalysis::SetBlankSizeType(long type) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The code is not range-checked here; it goes to the body as given. Without a body the call does
  // nothing.
  if (SheetMetalBodyInterface* body = Live()) body->ApplyBlankSizeType(static_cast<int32_t>(type));
}

LPDISPATCH auSheetmetalCostAnalysis::GetCustomBlankSize() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  mvcSurfaceAreaDataInterface* blank = BlankOf(body);
  // A custom length and width are in force under type 2 alone. Under other types the script gets
  // no object, rather than one holding numbers that are not in use.
  if (!blank || blank->GetBlankSizeType() != 2) return nullptr;
  // The size object is given two plain numbers in metres and no link to the body, so a script that
  // changes it has to assign it back through CustomBlankSize.
  auto* size = new auCustomBlankArea(body->TemplateLengthToMetres(blank->GetCustomBlankLength()),
                                     body->TemplateLengthToMetres(blank->GetCustomBlankWidth()));
  // FALSE means that no reference is added: the one from creation passes to the caller. With TRUE
  // the count would be two and the object would never be freed.
  return size->GetIDispatch(FALSE);
}

// Each dimension goes back to the pane's entry of its own name, so that a size read and written back
// lands where it came from.
void auSheetmetalCostAnalysis::SetCustomBlankSize(LPDISPATCH size) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  mvcSurfaceAreaDataInterface* blank = BlankOf(body);
  // The type must already be 2. Setting a size does not switch the type, and the call is dropped
  // without an error.
  if (!blank || blank->GetBlankSizeType() != 2 || !size) return;
  ICostBlankSize* dimensions = nullptr;
  // Asking for the interface, instead of casting, accepts any object that implements
  // ICostBlankSize and turns away other dispatch objects. Success adds a reference, which the
  // Release below gives back.
  if (FAILED(size->QueryInterface(__uuidof(ICostBlankSize), reinterpret_cast<void**>(&dimensions))) || !dimensions)
    return;
  double length = 0.0;
  double width = 0.0;
  // SUCCEEDED is needed here because get_Length may answer S_FALSE with a good value; a comparison
  // with S_OK would reject it.
  const bool read = SUCCEEDED(dimensions->get_Length(&length)) && SUCCEEDED(dimensions->get_Width(&width));
  // Released before the result is tested, so that a failed read gives the reference back too.
  dimensions->Release();
  if (!read) return;
  // Both dimensions have been read by now, so a failed read cannot leave a new length beside an
  // old width. With a millimetre template, 0.5 by 0.25 metres is applied as 500 by 250.
  body->ApplyCustomBlankLength(body->MetresToTemplateLength(length));
  body->ApplyCustomBlankWidth(body->MetresToTemplateLength(width));
}

double auSheetmetalCostAnalysis::GetCustomBlankArea() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  mvcSurfaceAreaDataInterface* blank = BlankOf(body);
  // The fallback is returned before the conversion, which would otherwise scale -1.0 into some
  // other small negative number that callers could not recognise.
  if (!blank || blank->GetBlankSizeType() != 3) return -1.0;
  return body->TemplateAreaToSquareMetres(blank->GetCustomBlankArea());
}

void auSheetmetalCostAnalysis::SetCustomBlankArea(double area) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  mvcSurfaceAreaDataInterface* blank = BlankOf(body);
  // Type 3 has to be set beforehand, and the number has to pass the range check while still in
  // square metres. Otherwise the stored area stays as it is.
  if (blank && blank->GetBlankSizeType() == 3 && au::IsTakenNumber(area, kTypedAmountRange))
    body->ApplyCustomBlankArea(body->SquareMetresToTemplateArea(area));
}

double auSheetmetalCostAnalysis::GetBlankOffset() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  mvcSurfaceAreaDataInterface* blank = BlankOf(body);
  if (!blank) return -1.0;
  // The bounding box and the flat pattern keep separate offsets, so the same property can read
  // differently after the type changes. Custom blanks have no offset and read -1.0.
  switch (blank->GetBlankSizeType()) {
    case 0: return body->TemplateLengthToMetres(blank->GetBoundingBoxOffset());
    case 1: return body->TemplateLengthToMetres(blank->GetFlatPatternOffset());
    default: return -1.0;
  }
}

void auSheetmetalCostAnalysis::SetBlankOffset(double offset) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  mvcSurfaceAreaDataInterface* blank = BlankOf(body);
  if (!blank || !au::IsTakenNumber(offset, kTypedAmountRange)) return;
  const int32_t type = blank->GetBlankSizeType();
  // Custom blanks take no offset, in keeping with the -1.0 that GetBlankOffset answers for them.
  // The range check above is made on metres, before the conversion.
  if (type != 2 && type != 3) body->ApplyBlankOffset(body->MetresToTemplateLength(offset));
}

double auSheetmetalCostAnalysis::GetBlankAreaFromModel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  mvcSurfaceAreaDataInterface* blank = BlankOf(body);
  if (!blank) return 0.0;
  // Just the two types measured from the model have an area here. A custom blank reads 0.0, the
  // same answer as for no body, and not the -1.0 used by most getters of this class.
  switch (blank->GetBlankSizeType()) {
    case 0: return body->TemplateAreaToSquareMetres(blank->GetBoundingBoxArea());
    case 1: return body->TemplateAreaToSquareMetres(blank->GetFlatPatternArea());
    default: return 0.0;
  }
}

double auSheetmetalCostAnalysis::GetFinalAreaFromModel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  mvcSurfaceAreaDataInterface* blank = BlankOf(body);
  // Reads the record's blank area whatever the type, so custom blanks get a number here too, where
  // GetBlankAreaFromModel answers 0.0.
  return blank ? body->TemplateAreaToSquareMetres(blank->GetBlankArea()) : -1.0;
}

// ---- material and thickness ----

BSTR auSheetmetalCostAnalysis::GetCurrentMaterialClass() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  mvcMaterialDataInterface* material = MaterialOf(Live());
  // The text is a new BSTR that passes to the caller. Null stands for no body or no material
  // record.
  return material ? au::NewText(material->GetMaterialClassName()) : nullptr;
}

void auSheetmetalCostAnalysis::SetCurrentMaterialClass(const CString& name) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The name is handed on unchecked. To learn whether it was taken, a script reads the property
  // back.
  if (SheetMetalBodyInterface* body = Live()) body->ApplyMaterialClass(name);
}

BSTR auSheetmetalCostAnalysis::GetCurrentMaterial() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  mvcMaterialDataInterface* material = MaterialOf(Live());
  return material ? au::NewText(material->GetMaterialName()) : nullptr;
}

void auSheetmetalCostAnalysis::SetCurrentMaterial(const CString& name) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Works on the body's current choice, so a script that changes both sets the class first and
  // then a material of that class.
  if (SheetMetalBodyInterface* body = Live()) body->ApplyMaterial(name);
}

// The thickness the template prices for the body's material and thickness choice: a millimetre
// template's thickness row, an inch template's gauge (its actual thickness). Nothing found reads -1.0,
// not a converted -1.
double auSheetmetalCostAnalysis::GetCurrentThickness() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  mvcMaterialDataInterface* material = MaterialOf(body);
  std::shared_ptr<SheetMetalTemplateInterface> source = SheetTemplateOf(body);
  // Both are needed: the record holds the ids of the chosen rows, and the template holds the rows
  // themselves.
  if (!material || !source) return -1.0;
  try {
    Weldment::mvcTemplateInfo info;
    source->GetTemplateInfo(info);
    const int32_t materialId = material->GetMaterialId();
    const int32_t thicknessId = material->GetThicknessId();
    // The unit system decides which table the two ids point into, so the same pair must not be
    // looked up in the other one.
    if (info.units == Weldment::UnitSystemMillimetre) {
      // The row is owned here and freed on return. In a millimetre template a row value of 1.5
      // comes back as 0.0015 metres; a null row falls through to the -1.0 at the end.
      if (std::unique_ptr<Weldment::mvcMetricThicknessInfo> row = source->GetMaterialThickness(materialId, thicknessId))
        return body->TemplateLengthToMetres(row->value);
    } else if (info.units == Weldment::UnitSystemInch) {
      // An inch template lists gauges, so the gauge's actual thickness is converted: 0.1 inch
      // comes back as 0.00254 metres.
      if (std::unique_ptr<Weldment::mvcEnglishThicknessInfo> row = source->GetMaterialGauge(materialId, thicknessId))
        return body->TemplateLengthToMetres(row->actual_thickness);
    }
  } catch (const std::exception&) {
  }
  // Reached when the unit system is neither of the two, when no row matches the ids, or when the
  // template throws. The exception is stopped here because it must not cross the COM boundary into
  // the script.
  return -1.0;
}

void auSheetmetalCostAnalysis::SetCurrentThickness(double thickness) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!au::IsTakenNumber(thickness, kTypedAmountRange)) return;
  // The caller's metres become the template's length unit, for example 0.002 to 2 with a
  // millimetre template, before the body sees the value.
  if (SheetMetalBodyInterface* body = Live()) body->ApplySheetThickness(body->MetresToTemplateLength(thickness));
}

// The body's record holds the cost in use, which is the user's once one is set: the template's own is then
// read from the template.
double auSheetmetalCostAnalysis::GetMaterialCostFromTemplate() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  mvcMaterialDataInterface* material = MaterialOf(body);
  if (!material) return -1.0;
  // With no user cost set, the cost in use is the template's own, and no template lookup is
  // needed.
  if (!material->HasUserMaterialCost()) return material->GetMaterialCost();
  std::shared_ptr<SheetMetalTemplateInterface> source = SheetTemplateOf(body);
  if (!source) return -1.0;
  try {
    // This lookup can throw; a failure then reads as -1.0, like a missing body or template.
    return source->GetMaterialCostValue(material->GetMaterialId(), material->GetThicknessId());
  } catch (const std::exception&) {
    return -1.0;
  }
}

double auSheetmetalCostAnalysis::GetMaterialCost() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  mvcMaterialDataInterface* material = MaterialOf(Live());
  if (!material) return -1.0;
  // With a template cost of 2.50 and a user cost of 3.10 this answers 3.10, while
  // GetMaterialCostFromTemplate still answers 2.50. Without a user cost the two agree.
  return material->HasUserMaterialCost() ? material->GetUserMaterialCost() : GetMaterialCostFromTemplate();
}

void auSheetmetalCostAnalysis::SetMaterialCost(double cost) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!au::IsTakenNumber(cost, kTypedAmountRange)) return;
  // Unlike lengths and areas, a cost is passed on without conversion, as it also is when read.
  if (SheetMetalBodyInterface* body = Live()) body->ApplyMaterialCost(cost);
}

double auSheetmetalCostAnalysis::GetModelThickness() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  // This is the thickness measured on the body, not the template row that GetCurrentThickness
  // reports, so the two can differ.
  return body ? body->TemplateLengthToMetres(body->GetModelThickness()) : -1.0;
}

// ---- template lists ----

long auSheetmetalCostAnalysis::GetMaterialClassesCount() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  // Starts at -1 so that a missing body can be told from a template with no classes.
  long count = -1;
  if (body) auTemplateLists(SheetTemplateOf(body)).GetMaterialClassCount(&count, kSheetMetalBodyType);
  return count;
}

VARIANT auSheetmetalCostAnalysis::GetMaterialClasses() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  VARIANT names;
  // A local VARIANT holds garbage until it is initialised. After this call it is VT_EMPTY, which
  // is what the script receives when there is no body.
  VariantInit(&names);
  if (SheetMetalBodyInterface* body = Live())
    auTemplateLists(SheetTemplateOf(body)).GetMaterialClasses(&names, kSheetMetalBodyType);
  return names;
}

long auSheetmetalCostAnalysis::GetMaterialCount(const CString& materialClass) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  long count = -1;
  // The count is taken for one class and for sheet-metal bodies. As above, -1 is left standing
  // when there is no body.
  if (body) auTemplateLists(SheetTemplateOf(body)).GetMaterialCount(materialClass, &count, kSheetMetalBodyType);
  return count;
}

VARIANT auSheetmetalCostAnalysis::GetMaterials(const CString& materialClass) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  VARIANT names;
  // Initialised first for the same reason as in GetMaterialClasses: the value is returned even if
  // nothing fills it.
  VariantInit(&names);
  if (SheetMetalBodyInterface* body = Live())
    auTemplateLists(SheetTemplateOf(body)).GetMaterials(materialClass, &names, kSheetMetalBodyType);
  return names;
}

long auSheetmetalCostAnalysis::GetThicknessesCount(const CString& materialClass, const CString& material) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  long count = -1;
  // A thickness list is picked by class and material together, and unlike the class and material
  // lists it is not given the body type.
  if (body) auTemplateLists(SheetTemplateOf(body)).GetThicknessCount(materialClass, material, &count);
  return count;
}

VARIANT auSheetmetalCostAnalysis::GetThicknesses(const CString& materialClass, const CString& material) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  VARIANT values;
  VariantInit(&values);
  if (SheetMetalBodyInterface* body = Live())
    auTemplateLists(SheetTemplateOf(body)).GetThicknesses(materialClass, material, &values);
  return values;
}

// ---- preview and weight ----

VARIANT_BOOL auSheetmetalCostAnalysis::GetPreviewShown() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  // A missing body reads as not shown, so a script cannot tell the two cases apart here.
  return body && body->IsPreviewShown() ? 1 : 0;
}

void auSheetmetalCostAnalysis::SetPreviewShown(VARIANT_BOOL shown) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Any nonzero value turns the preview on, so both VARIANT_TRUE, which is -1, and a plain 1 work.
  if (SheetMetalBodyInterface* body = Live()) body->ApplyPreviewShown(shown != 0);
}

// The engine weighs the final blank in the template's mass unit.
double auSheetmetalCostAnalysis::GetWeight() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = Live();
  // The -1.0 for no body stays outside the conversion, so it reaches the caller unscaled.
  return body ? body->TemplateMassToKilograms(body->GetStockWeight(false, nullptr)) : -1.0;
}

// ---- ICostAnalysisSheetMetal ----

AU_IMPLEMENT_DISPATCH_MEMBERS(auSheetmetalCostAnalysis, Dispatch)

#define AU_SHEET_NUMBER(Method, Member)                                        \
  HRESULT auSheetmetalCostAnalysis::XDispatch::Method(double* value) {         \
    METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)                        \
    return au::NumberOut(pThis->Member(), value);                              \
  }
AU_SHEET_NUMBER(get_CustomBlankArea, GetCustomBlankArea)
AU_SHEET_NUMBER(get_BlankOffset, GetBlankOffset)
AU_SHEET_NUMBER(get_CurrentThickness, GetCurrentThickness)
AU_SHEET_NUMBER(get_MaterialCostFromTemplate, GetMaterialCostFromTemplate)
AU_SHEET_NUMBER(get_MaterialCost, GetMaterialCost)
AU_SHEET_NUMBER(GetModelThickness, GetModelThickness)
AU_SHEET_NUMBER(get_Weight, GetWeight)
AU_SHEET_NUMBER(get_FinalAreaFromModel, GetFinalAreaFromModel)
#undef AU_SHEET_NUMBER

HRESULT auSheetmetalCostAnalysis::XDispatch::get_BlankAreaFromModel(double* area) {
  // Kept apart from the AU_SHEET_NUMBER getters because it goes through ValueOut: its fallback is
  // 0.0, while the members behind that macro fall back to -1.0.
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  return au::ValueOut(pThis->GetBlankAreaFromModel(), area);
}

// The setters return nothing, so these puts answer S_OK even when the value was dropped, for
// instance a custom area under type 0. A caller who needs to know reads the property back.
#define AU_SHEET_PUT(Method, Member, Type)                                     \
  HRESULT auSheetmetalCostAnalysis::XDispatch::Method(Type value) {            \
    METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)                        \
    pThis->Member(value);                                                      \
    return S_OK;                                                               \
  }
AU_SHEET_PUT(put_BlankSizeType, SetBlankSizeType, long)
AU_SHEET_PUT(put_CustomBlankArea, SetCustomBlankArea, double)
AU_SHEET_PUT(put_BlankOffset, SetBlankOffset, double)
AU_SHEET_PUT(put_CurrentThickness, SetCurrentThickness, double)
AU_SHEET_PUT(put_MaterialCost, SetMaterialCost, double)
AU_SHEET_PUT(put_PreviewShown, SetPreviewShown, VARIANT_BOOL)
#undef AU_SHEET_PUT

HRESULT auSheetmetalCostAnalysis::XDispatch::get_BlankSizeType(long* type) {
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  return au::CodeOut(pThis->GetBlankSizeType(), type, false);
}

HRESULT auSheetmetalCostAnalysis::XDispatch::get_CustomBlankSize(ICostBlankSize** size) {
  // The member returns a plain IDispatch carrying one reference, or null unless the type is 2;
  // ObjectResult turns that into the typed out-pointer.
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  return au::ObjectResult(pThis->GetCustomBlankSize(), size);
}

HRESULT auSheetmetalCostAnalysis::XDispatch::put_CustomBlankSize(ICostBlankSize* size) {
  // ICostBlankSize derives from IDispatch, so the typed pointer goes to the same setter that
  // late-bound calls use, and is queried again there.
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  pThis->SetCustomBlankSize(size);
  return S_OK;
}

HRESULT auSheetmetalCostAnalysis::XDispatch::get_CurrentMaterialClass(BSTR* name) {
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  return au::TextOut(pThis->GetCurrentMaterialClass(), name);
}

HRESULT auSheetmetalCostAnalysis::XDispatch::put_CurrentMaterialClass(BSTR name) {
  // By COM convention a null BSTR is an empty string, so it is passed on as one and is not
  // refused.
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  pThis->SetCurrentMaterialClass(CString(name ? name : u""));
  return S_OK;
}

HRESULT auSheetmetalCostAnalysis::XDispatch::get_CurrentMaterial(BSTR* name) {
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  return au::TextOut(pThis->GetCurrentMaterial(), name);
}

HRESULT auSheetmetalCostAnalysis::XDispatch::put_CurrentMaterial(BSTR name) {
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  pThis->SetCurrentMaterial(CString(name ? name : u""));
  return S_OK;
}

HRESULT auSheetmetalCostAnalysis::XDispatch::GetMaterialClassesCount(long* count) {
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  return au::CodeOut(pThis->GetMaterialClassesCount(), count, true);
}

HRESULT auSheetmetalCostAnalysis::XDispatch::GetMaterialClasses(VARIANT* names) {
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  return au::VariantOut(pThis->GetMaterialClasses(), names);
}

HRESULT auSheetmetalCostAnalysis::XDispatch::GetMaterialCount(BSTR materialClass, long* count) {
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  return au::CodeOut(pThis->GetMaterialCount(CString(materialClass ? materialClass : u"")), count, false);
}

HRESULT auSheetmetalCostAnalysis::XDispatch::GetMaterials(BSTR materialClass, VARIANT* names) {
  // A null class is treated as an empty name here too, and the member's VARIANT, possibly
  // VT_EMPTY, passes to the caller.
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  return au::VariantOut(pThis->GetMaterials(CString(materialClass ? materialClass : u"")), names);
}

HRESULT auSheetmetalCostAnalysis::XDispatch::GetThicknessesCount(BSTR materialClass, BSTR material, long* count) {
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  return au::CodeOut(pThis->GetThicknessesCount(CString(materialClass ? materialClass : u""),
                                                CString(material ? material : u"")),
                     count, true);
}

HRESULT auSheetmetalCostAnalysis::XDispatch::GetThicknesses(BSTR materialClass, BSTR material, VARIANT* values) {
  // Class and material are made non-null separately, so either may be null without affecting the
  // other.
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  return au::VariantOut(
      pThis->GetThicknesses(CString(materialClass ? materialClass : u""), CString(material ? material : u"")), values);
}

// The array forms fill at most `count` elements of the caller's array from the body's template.
HRESULT auSheetmetalCostAnalysis::XDispatch::GetMaterialClassesArray(long count, BSTR* names) {
  // The array forms have no late-bound member behind them and use the body directly, so they
  // switch the module state themselves; the other methods leave that to the member they call.
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = pThis->Live();
  // S_FALSE is a success code, yet the caller's array has not been touched. Callers should clear
  // the array beforehand, or they may free stray pointers as BSTRs.
  if (!body) return S_FALSE;
  return auTemplateLists(SheetTemplateOf(body)).GetMaterialClassesArray(count, names, kSheetMetalBodyType);
}

HRESULT auSheetmetalCostAnalysis::XDispatch::GetMaterialsArray(BSTR materialClass, long count, BSTR* names) {
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = pThis->Live();
  // As with the classes, the names array keeps its former contents when there is no body.
  if (!body) return S_FALSE;
  return auTemplateLists(SheetTemplateOf(body))
      .GetMaterialsArray(CString(materialClass ? materialClass : u""), count, names, kSheetMetalBodyType);
}

HRESULT auSheetmetalCostAnalysis::XDispatch::GetThicknessesArray(BSTR materialClass, BSTR material, long count,
                                                                 double* values) {
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  SheetMetalBodyInterface* body = pThis->Live();
  // Without a body no thickness is written, so the numbers already in the caller's array must not
  // be taken for results.
  if (!body) return S_FALSE;
  return auTemplateLists(SheetTemplateOf(body))
      .GetThicknessesArray(CString(materialClass ? materialClass : u""), CString(material ? material : u""), count,
                           values);
}

HRESULT auSheetmetalCostAnalysis::XDispatch::get_PreviewShown(VARIANT_BOOL* shown) {
  // The out-pointer is tested before the body is asked, so a null pointer answers E_POINTER and
  // has no other effect.
  METHOD_PROLOGUE(auSheetmetalCostAnalysis, Dispatch)
  if (!shown) return E_POINTER;
  *shown = pThis->GetPreviewShown();
  return S_OK;
}
