// The costing defaults automation object.
#include "auCostingDefaults.h"

#include <climits>
#include <new>

#include "CostingDefaultsChecksInterface.h"
#include "CostingDefaultsInterface.h"
#include "WeldmentPrjInterface.h"
#include "auCommonCostAnalysis.h"
#include "auDispatchSupport.h"

#include "ui/res/ModuleState.h"

using Weldment::CostingDefaultsChecksInterface;
using Weldment::CostingDefaultsInterface;
using Weldment::DefaultMaterialChoice;
using Weldment::DefaultMethodKind;
using Weldment::DefaultStockKind;

// Lets scripts read and change the project's costing defaults: stock types, quantities,
// manufacturing methods, templates and materials. Getters read straight from m_defaults; setters
// first have the value checked by the engine's checks object, then store it and have Save write
// the section it belongs to. Script codes are translated on the way, methods to engine body types
// and template kinds or methods to the group of engine accessors that serve them. The nested
// ICostingDefaults members forward to the same methods as the dispatch map. The map's ids are
// written out, so its entries may move but an id must stay with its name for clients already bound
// to it.
BEGIN_DISPATCH_MAP(auCostingDefaults, CCmdTarget)
  DISP_PROPERTY_EX_ID(auCostingDefaults, u"MachiningStockBodyType", 1, GetMachiningStockBodyType,
                      SetMachiningStockBodyType, VT_I4)
  DISP_PROPERTY_EX_ID(auCostingDefaults, u"SheetmetalBlankSizeType", 2, GetSheetmetalBlankSizeType,
                      SetSheetmetalBlankSizeType, VT_I4)
  DISP_PROPERTY_EX_ID(auCostingDefaults, u"StructuralMemberStockType", 3, GetStructuralMemberStockType,
                      SetStructuralMemberStockType, VT_I4)
  DISP_PROPERTY_EX_ID(auCostingDefaults, u"TotalNumberOfPartsForSingleBody", 4, GetTotalNumberOfPartsForSingleBody,
                      SetTotalNumberOfPartsForSingleBody, VT_I4)
  DISP_PROPERTY_EX_ID(auCostingDefaults, u"TotalNumberOfPartsForMultibody", 5, GetTotalNumberOfPartsForMultibody,
                      SetTotalNumberOfPartsForMultibody, VT_I4)
  DISP_PROPERTY_EX_ID(auCostingDefaults, u"LotSizeForSingleBody", 6, GetLotSizeForSingleBody, SetLotSizeForSingleBody,
                      VT_I4)
  DISP_PROPERTY_EX_ID(auCostingDefaults, u"LotSizeForMultibody", 7, GetLotSizeForMultibody, SetLotSizeForMultibody,
                      VT_I4)
  DISP_FUNCTION_ID(auCostingDefaults, u"GetManufacturingMethod", 8, GetManufacturingMethod, VT_I4, VTS_I4)
  DISP_FUNCTION_ID(auCostingDefaults, u"SetManufacturingMethod", 9, DispSetManufacturingMethod, VT_EMPTY,
                   VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(auCostingDefaults, u"GetTemplateName", 10, GetTemplateName, VT_BSTR, VTS_I4)
  DISP_FUNCTION_ID(auCostingDefaults, u"SetTemplateName", 11, DispSetTemplateName, VT_EMPTY, VTS_I4 VTS_BSTR)
  DISP_FUNCTION_ID(auCostingDefaults, u"GetMaterialClass", 12, GetMaterialClass, VT_BSTR, VTS_I4)
  DISP_FUNCTION_ID(auCostingDefaults, u"SetMaterialClass", 13, DispSetMaterialClass, VT_EMPTY, VTS_I4 VTS_BSTR)
  DISP_FUNCTION_ID(auCostingDefaults, u"GetMaterialName", 14, GetMaterialName, VT_BSTR, VTS_I4)
  DISP_FUNCTION_ID(auCostingDefaults, u"SetMaterialName", 15, DispSetMaterialName, VT_EMPTY, VTS_I4 VTS_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(auCostingDefaults, CCmdTarget)
  INTERFACE_PART(auCostingDefaults, __uuidof(ICostingDefaults), Defaults)
END_INTERFACE_MAP()

// One method's material group in the defaults.
struct auCostingDefaults::MaterialGroup {
  // The pointers stay null until GroupOf fills them, so they may be called only after it has
  // returned true.
  CString (CostingDefaultsInterface::*getClass)() = nullptr;
  void (CostingDefaultsInterface::*setClass)(const CString&) = nullptr;
  CString (CostingDefaultsInterface::*getName)() = nullptr;
  void (CostingDefaultsInterface::*setName)(const CString&) = nullptr;
  // The id has a setter but no getter here: lookups go by class and name, and the id is only
  // written along with them.
  void (CostingDefaultsInterface::*setId)(const int&) = nullptr;
};

namespace {

using D = CostingDefaultsInterface;

// Guards the later cast to int. Where long has 64 bits, 4294967297 would be cut to 1 and pass for
// another code; where long has 32 bits the test is always true.
bool FitsInt(long value) { return value >= INT_MIN && value <= INT_MAX; }

// One whole-number default: where it is kept, what a script may store and which group writes it.
struct NumberProperty {
  // Getter and setter are pointers to the engine's members, so ReadNumber and WriteNumber serve
  // all these properties without a branch for each.
  int (D::*get)();
  void (D::*set)(const int&);
  // Decides on the script's value as it came, before it is narrowed to int.
  bool (*takes)(const CostingDefaultsChecksInterface& checks, long value);
  const char16_t* section;
  long (*read)(int stored);  // as scripts see the stored code; null: unchanged
};

// The stock kind is a template argument because the property table holds plain function pointers,
// which cannot carry it along.
template <DefaultStockKind kind>
bool TakesStock(const CostingDefaultsChecksInterface& checks, long value) {
  // The range test must come first: the engine's check sees the value only after the cast.
  return FitsInt(value) && checks.IsStockType(kind, static_cast<int>(value));
}

bool TakesQuantity(const CostingDefaultsChecksInterface& checks, long value) { return checks.IsQuantity(value); }

// Scripts see no stock as 0 and the custom stock body as 4.
long ScriptStockCode(int stored) { return stored == -1 ? 0 : stored == 5 ? 4 : stored; }

long ReadNumber(CostingDefaultsInterface* defaults, const NumberProperty& property) {
  // -1 tells scripts that there are no defaults to read.
  if (!defaults) return -1;
  const int stored = (defaults->*property.get)();
  // With ScriptStockCode a stored -1 reads 0, a stored 5 reads 4 and a stored 2 stays 2; without a
  // reader the stored number goes out as it is.
  return property.read ? property.read(stored) : stored;
}

bool WriteNumber(CostingDefaultsInterface* defaults, const CostingDefaultsChecksInterface* checks,
                 const NumberProperty& property, long value) {
  // Nothing is stored unless the check agrees, and the result tells the caller whether there is
  // anything to save.
  if (!defaults || !checks || !property.takes(*checks, value)) return false;
  (defaults->*property.set)(static_cast<int>(value));
  return true;
}

// One template kind of the defaults: 0 multibody, 1 sheet metal, any other machining.
struct TemplateKind {
  // Written without the leading dot, in the form handed to CheckTemplatePath.
  const char16_t* extension;
  CString (D::*get)();
  void (D::*set)(const CString&);
};

// Has an answer for every code, so callers need no failure path: 0 gives mrvctc, 1 gives mrvcts,
// and 2, 7 or -1 all give mrvctm. Extension, getter and setter come from one row, which keeps a
// template of one kind from being stored as the default of another.
TemplateKind TemplateKindOf(long kind) {
  if (kind == 0) return {u"mrvctc", &D::GetMultiBodyTemplate, &D::SetMultiBodyTemplate};
  if (kind == 1) return {u"mrvcts", &D::GetSheetMetalTemplate, &D::SetSheetMetalTemplate};
  return {u"mrvctm", &D::GetMachiningTemplate, &D::SetMachiningTemplate};
}

}  // namespace

// Holding the project keeps it alive as long as a script holds this object. The defaults are
// fetched once, here, while the checks are asked for again on each write.
auCostingDefaults::auCostingDefaults(const std::shared_ptr<WeldmentPrjInterface>& project) : m_project(project) {
  EnableAutomation();
  EnableConnections();
  if (m_project) m_defaults = m_project->GetCostingDefaults();
}

auCostingDefaults::~auCostingDefaults() = default;

// The code tables are those of auCommonCostAnalysis, so a method has the same number here as in
// the cost analyses. A negative body type means the method is unknown.
int auCostingDefaults::BodyTypeOf(long method) { return auCommonCostAnalysis::GetBodyTypeFromMethodType(method); }

long auCostingDefaults::MethodOf(int bodyType) { return auCommonCostAnalysis::GetMethodTypeFromBodyType(bodyType); }

// Null without a project; the setters then refuse the value before they touch the defaults.
CostingDefaultsChecksInterface* auCostingDefaults::Checks() {
  return m_project ? m_project->GetCostingDefaultsChecks() : nullptr;
}

// Call it after the new value is in the defaults, as the setters do, and name the section that
// value belongs to.
void auCostingDefaults::Save(const char16_t* section) {
  if (m_project) m_project->SaveOwnCostingDefaults(section);
}

// ---- stock and quantities ----

#define AU_DEFAULTS_NUMBER(Name, takes, section, read)                                                \
  long auCostingDefaults::Get##Name() {                                                               \
    AFX_MANAGE_STATE(AfxGetStaticModuleState());                                                      \
    return ReadNumber(m_defaults, {&D::Get##Name, &D::Set##Name, takes, section, read});              \
  }                                                                                                   \
  void auCostingDefaults::Set##Name(long value) {                                                     \
    AFX_MANAGE_STATE(AfxGetStaticModuleState());                                                      \
    if (WriteNumber(m_defaults, Checks(), {&D::Get##Name, &D::Set##Name, takes, section, read}, value)) \
      Save(section);                                                                                  \
  }

// Each line makes a getter and a setter that share one property row. The name must match the
// engine's own Get and Set members as well as the dispatch map. A value the check refuses leaves
// the default as it was and saves nothing. Of these, only the machining stock is translated on
// reading.
AU_DEFAULTS_NUMBER(MachiningStockBodyType, &TakesStock<DefaultStockKind::Machining>, u"Stock", &ScriptStockCode)
AU_DEFAULTS_NUMBER(SheetmetalBlankSizeType, &TakesStock<DefaultStockKind::SheetMetalBlank>, u"Stock", nullptr)
AU_DEFAULTS_NUMBER(StructuralMemberStockType, &TakesStock<DefaultStockKind::StructuralMember>, u"Stock", nullptr)
AU_DEFAULTS_NUMBER(TotalNumberOfPartsForSingleBody, &TakesQuantity, u"Quantity", nullptr)
AU_DEFAULTS_NUMBER(TotalNumberOfPartsForMultibody, &TakesQuantity, u"Quantity", nullptr)
AU_DEFAULTS_NUMBER(LotSizeForSingleBody, &TakesQuantity, u"Quantity", nullptr)
AU_DEFAULTS_NUMBER(LotSizeForMultibody, &TakesQuantity, u"Quantity", nullptr)

#undef AU_DEFAULTS_NUMBER

// ---- methods ----

long auCostingDefaults::GetManufacturingMethod(long category) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults) return -1;
  // These two categories have no default method, so they are answered before any code is
  // translated.
  if (category == 2 || category == 4) return -1;
  int bodyType = -1;
  if (category == 0)
    bodyType = m_defaults->GetSheetMetalMethod();
  else if (category == 1 || category == 5)
    bodyType = m_defaults->GetGeneralMethod();
  else if (category == 3)
    bodyType = m_defaults->GetStructuralMemberMethod();
  // The engine keeps a body type, which is turned back into the script's method code. If that
  // gives method 1, category 0 reads 6, while categories 1, 3 and 5 read plain 1.
  const long method = MethodOf(bodyType);
  // A sheet-metal body costed as a machined body has a code of its own.
  return category == 0 && method == 1 ? 6 : method;
}

bool auCostingDefaults::SetManufacturingMethod(long category, long method) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const CostingDefaultsChecksInterface* checks = Checks();
  if (!m_defaults || !checks) return false;
  // An unknown code would be stored as "no method", which the engine then starts every new body with.
  const int bodyType = BodyTypeOf(method);
  // The check gets the translated body type, not the script's method code, and the list it is held
  // against depends on the category's kind.
  const auto offered = [&](DefaultMethodKind kind) { return checks->IsMethodCode(kind, bodyType); };
  if (category == 0) {
    // Each branch checks before it stores, so a refused method leaves the default unchanged and
    // returns before the save.
    if (!offered(DefaultMethodKind::SheetMetal)) return false;
    m_defaults->SetSheetMetalMethod(bodyType);
  } else if (category == 1 || category == 5) {
    // Categories 1 and 5 share the general default: a method set through one is also what the
    // other reads.
    if (!offered(DefaultMethodKind::General)) return false;
    m_defaults->SetGeneralMethod(bodyType);
  } else if (category == 3) {
    if (!offered(DefaultMethodKind::StructuralMember)) return false;
    m_defaults->SetStructuralMemberMethod(bodyType);
  } else if (category == 2 || category == 4 || bodyType < 0) {
    return false;
  }
  Save(u"Method");
  return true;
}

// ---- templates ----

BSTR auCostingDefaults::GetTemplateName(long kind) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults) return nullptr;
  // The kind picks the getter, which is then called on the defaults through its member pointer.
  return au::NewText((m_defaults->*TemplateKindOf(kind).get)());
}

bool auCostingDefaults::SetTemplateName(long kind, const CString& name) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CostingDefaultsChecksInterface* checks = Checks();
  if (!m_defaults || !checks) return false;
  const TemplateKind templates = TemplateKindOf(kind);
  // An empty name clears the default (the engine then takes the first template of the kind); any other
  // name must be one of the engine's templates of that kind.
  CString stored;
  // The name itself is never stored. A name that passes leaves its form for storing in the third
  // argument; an empty name skips the check, so the text stays empty and the setter below clears
  // the default.
  if (!name.IsEmpty() && !checks->CheckTemplatePath(name, templates.extension, stored)) return false;
  (m_defaults->*templates.set)(stored);
  Save(u"Template");
  return true;
}

// ---- materials ----

bool auCostingDefaults::GroupOf(long method, MaterialGroup& group) {
  // Goes from the method code to the engine's body type and from there to that type's five
  // accessors. The accessors of a row must all belong to the same type: class and name are read
  // through them to look up a material, and the result is written back through the same row.
  switch (BodyTypeOf(method)) {
    case 0:
      group = {&D::GetSheetMetalMaterialClass, &D::SetSheetMetalMaterialClass, &D::GetSheetMetalMaterialName,
               &D::SetSheetMetalMaterialName, &D::SetSheetMetalMaterialId};
      return true;
    case 1:
      group = {&D::GetMachiningMaterialClass, &D::SetMachiningMaterialClass, &D::GetMachiningMaterialName,
               &D::SetMachiningMaterialName, &D::SetMachiningMaterialId};
      return true;
    case 3:
      group = {&D::GetStructuralMemberMaterialClass, &D::SetStructuralMemberMaterialClass,
               &D::GetStructuralMemberMaterialName, &D::SetStructuralMemberMaterialName,
               &D::SetStructuralMemberMaterialId};
      return true;
    case 4:
      group = {&D::GetPlasticMaterialClass, &D::SetPlasticMaterialClass, &D::GetPlasticMaterialName,
               &D::SetPlasticMaterialName, &D::SetPlasticMaterialId};
      return true;
    case 5:
      group = {&D::GetCastingMaterialClass, &D::SetCastingMaterialClass, &D::GetCastingMaterialName,
               &D::SetCastingMaterialName, &D::SetCastingMaterialId};
      return true;
    case 6:
      group = {&D::GetAdditiveMaterialClass, &D::SetAdditiveMaterialClass, &D::GetAdditiveMaterialName,
               &D::SetAdditiveMaterialName, &D::SetAdditiveMaterialId};
      return true;
    // Body type 2 has no material group and ends here together with unknown methods. The caller's
    // group keeps its null pointers, so the false must be heeded.
    default:
      return false;
  }
}

BSTR auCostingDefaults::GetMaterialClass(long method) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults) return nullptr;
  MaterialGroup group;
  // A method without a material group reads as empty text, whereas missing defaults give a null
  // string above.
  return au::NewText(GroupOf(method, group) ? (m_defaults->*group.getClass)() : CString());
}

BSTR auCostingDefaults::GetMaterialName(long method) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults) return nullptr;
  MaterialGroup group;
  // The conditional calls through the group only when GroupOf has filled it.
  return au::NewText(GroupOf(method, group) ? (m_defaults->*group.getName)() : CString());
}

bool auCostingDefaults::SetMaterialClass(long method, const CString& className) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MaterialGroup group;
  CostingDefaultsChecksInterface* checks = Checks();
  // GroupOf comes last in the test and fills the group on the way, so below this line its pointers
  // are set.
  if (!m_defaults || !checks || !GroupOf(method, group)) return false;
  // The group keeps its material when the new class has it; otherwise it takes the class's first one,
  // as choosing the class on the defaults page does, so that name and id stay one material.
  DefaultMaterialChoice choice;
  // The first lookup asks whether the new class has the material now set, and only if it does not
  // is the second made. A group on material A keeps A when the class contains it; given a class
  // that starts with B and lacks A, it moves to B. A class that is unknown or gives no material
  // name is refused, and the old class, name and id all stay.
  if (!checks->LookupMaterial(className, (m_defaults->*group.getName)(), choice) &&
      !(checks->LookupMaterialClass(className, choice) && !choice.materialName.IsEmpty()))
    return false;
  StoreMaterial(group, choice);
  return true;
}

bool auCostingDefaults::SetMaterialName(long method, const CString& materialName) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MaterialGroup group;
  CostingDefaultsChecksInterface* checks = Checks();
  if (!m_defaults || !checks || !GroupOf(method, group)) return false;
  DefaultMaterialChoice choice;
  // The name is looked up within the class the group has now. To move to a material of another
  // class a script must therefore set the class first and the name second; the other way round the
  // name is refused unless the old class has it too.
  if (!checks->LookupMaterial((m_defaults->*group.getClass)(), materialName, choice)) return false;
  StoreMaterial(group, choice);
  return true;
}

// Writes what the lookup found, not the caller's text, so class, name and id describe one
// material. All three are set before the single save; storing just one of them would leave the
// group pointing at two materials.
void auCostingDefaults::StoreMaterial(const MaterialGroup& group, const DefaultMaterialChoice& choice) {
  (m_defaults->*group.setClass)(choice.className);
  (m_defaults->*group.setName)(choice.materialName);
  (m_defaults->*group.setId)(choice.id);
  Save(u"Material");
}

// ---- ICostingDefaults ----

ULONG auCostingDefaults::XDefaults::AddRef() {
  // The prologue finds the outer object from this nested part. Counting is passed on to it, so all
  // its interfaces share one lifetime.
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  return pThis->ExternalAddRef();
}
ULONG auCostingDefaults::XDefaults::Release() {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  return pThis->ExternalRelease();
}
HRESULT auCostingDefaults::XDefaults::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  // The outer object answers, so a caller can get from this interface to the others it offers.
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  return pThis->ExternalQueryInterface(&iid, ppvObj);
}
HRESULT auCostingDefaults::XDefaults::GetTypeInfoCount(UINT* pctinfo) {
  // This and the next three members hand the call to the object's own IDispatch, so late-bound
  // calls made on this interface end in the dispatch map above. GetIDispatch(FALSE) adds no
  // reference, so there is none to release.
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  return pThis->GetIDispatch(FALSE)->GetTypeInfoCount(pctinfo);
}
HRESULT auCostingDefaults::XDefaults::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  return pThis->GetIDispatch(FALSE)->GetTypeInfo(iTInfo, lcid, ppTInfo);
}
HRESULT auCostingDefaults::XDefaults::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                                    DISPID* ids) {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  return pThis->GetIDispatch(FALSE)->GetIDsOfNames(riid, names, count, lcid, ids);
}
HRESULT auCostingDefaults::XDefaults::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                             VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
  // Ids 1 to 15 are resolved by the dispatch map, not by the order of the members in
  // ICostingDefaults.
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  return pThis->GetIDispatch(FALSE)->Invoke(id, riid, lcid, flags, params, result, excep, argErr);
}

// The property accessors answer S_FALSE, a success code, as the interface always has; the methods S_OK.
#define AU_DEFAULTS_PROPERTY(Name)                                                 \
  HRESULT auCostingDefaults::XDefaults::get_##Name(long* value) {                  \
    METHOD_PROLOGUE(auCostingDefaults, Defaults)                                   \
    if (!value) return E_POINTER;                                                  \
    *value = pThis->Get##Name();                                                   \
    return S_FALSE;                                                                \
  }                                                                                \
  HRESULT auCostingDefaults::XDefaults::put_##Name(long value) {                   \
    METHOD_PROLOGUE(auCostingDefaults, Defaults)                                   \
    pThis->Set##Name(value);                                                       \
    return S_FALSE;                                                                \
  }

// Clients must test these results with SUCCEEDED, since comparing with S_OK would take each
// successful access for a failure. A put answers the same whether or not the value was taken;
// reading the property back shows which.
AU_DEFAULTS_PROPERTY(MachiningStockBodyType)
AU_DEFAULTS_PROPERTY(SheetmetalBlankSizeType)
AU_DEFAULTS_PROPERTY(StructuralMemberStockType)
AU_DEFAULTS_PROPERTY(TotalNumberOfPartsForSingleBody)
AU_DEFAULTS_PROPERTY(TotalNumberOfPartsForMultibody)
AU_DEFAULTS_PROPERTY(LotSizeForSingleBody)
AU_DEFAULTS_PROPERTY(LotSizeForMultibody)

#undef AU_DEFAULTS_PROPERTY

HRESULT auCostingDefaults::XDefaults::GetManufacturingMethod(long category, long* method) {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  if (!method) return E_POINTER;
  *method = pThis->GetManufacturingMethod(category);
  // A category without a default method is no error here: the call succeeds and the method reads
  // -1.
  return S_OK;
}
HRESULT auCostingDefaults::XDefaults::SetManufacturingMethod(long category, long method) {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  pThis->SetManufacturingMethod(category, method);
  return S_OK;
}
// By COM convention a null BSTR is an empty string, so the setters pass it on as one. For a
// template that clears the default; for a material class or name the empty text goes through the
// same lookup as any other.
#define AU_DEFAULTS_TEXT(Name)                                                          \
  HRESULT auCostingDefaults::XDefaults::Get##Name(long code, BSTR* name) {              \
    METHOD_PROLOGUE(auCostingDefaults, Defaults)                                        \
    if (!name) return E_POINTER;                                                        \
    *name = pThis->Get##Name(code);                                                     \
    return S_OK;                                                                        \
  }                                                                                     \
  HRESULT auCostingDefaults::XDefaults::Set##Name(long code, BSTR name) {               \
    METHOD_PROLOGUE(auCostingDefaults, Defaults)                                        \
    pThis->Set##Name(code, name ? CString(name) : CString());                           \
    return S_OK;                                                                        \
  }

// The code means a template kind for the first name and a manufacturing method for the other two;
// one macro serves them because the signatures are alike.
AU_DEFAULTS_TEXT(TemplateName)
AU_DEFAULTS_TEXT(MaterialClass)
AU_DEFAULTS_TEXT(MaterialName)

#undef AU_DEFAULTS_TEXT

IDispatch* mrvCreateCostingDefaults(const std::shared_ptr<WeldmentPrjInterface>& engine) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Nothing may throw across the export.
  auto* defaults = new (std::nothrow) auCostingDefaults(engine);
  // The one reference the new object starts with goes to the caller, who must release it. Null
  // means the object could not be allocated.
  return defaults ? defaults->GetIDispatch(FALSE) : nullptr;
}
