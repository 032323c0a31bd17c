// The costing defaults automation object.
#include "auCostingDefaults.h"

#include <new>

#include "CostingDefaultsInterface.h"
#include "MaterialManagerInterface.h"
#include "WeldmentPrjInterface.h"
#include "auCommonCostAnalysis.h"
#include "auCostingDefaultsChecks.h"

#include "ui/res/ModuleState.h"

namespace checks = auCostingDefaultsChecks;
using Weldment::CostingDefaultsInterface;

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
  CString (CostingDefaultsInterface::*getClass)() = nullptr;
  void (CostingDefaultsInterface::*setClass)(const CString&) = nullptr;
  CString (CostingDefaultsInterface::*getName)() = nullptr;
  void (CostingDefaultsInterface::*setName)(const CString&) = nullptr;
  void (CostingDefaultsInterface::*setId)(const int&) = nullptr;
};

namespace {

BSTR NewText(const CString& text) { return SysAllocString(text.GetString()); }

}  // namespace

auCostingDefaults::auCostingDefaults(const std::shared_ptr<WeldmentPrjInterface>& project) : m_project(project) {
  EnableAutomation();
  EnableConnections();
  if (m_project) m_defaults = m_project->GetCostingDefaults();
}

auCostingDefaults::~auCostingDefaults() = default;

int auCostingDefaults::BodyTypeOf(long method) { return auCommonCostAnalysis::GetBodyTypeFromMethodType(method); }

long auCostingDefaults::MethodOf(int bodyType) { return auCommonCostAnalysis::GetMethodTypeFromBodyType(bodyType); }

void auCostingDefaults::Save(const char16_t* section) {
  if (m_project) m_project->SaveOwnCostingDefaults(section);
}

// ---- stock ----

long auCostingDefaults::GetMachiningStockBodyType() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults) return -1;
  // Scripts see no stock as 0 and the custom stock body as 4.
  const int stored = m_defaults->GetMachiningStockBodyType();
  if (stored == -1) return 0;
  if (stored == 5) return 4;
  return stored;
}

void auCostingDefaults::SetMachiningStockBodyType(long value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults || !checks::IsMachiningStockType(value)) return;
  m_defaults->SetMachiningStockBodyType(static_cast<int>(value));
  Save(u"Stock");
}

long auCostingDefaults::GetSheetmetalBlankSizeType() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_defaults ? m_defaults->GetSheetmetalBlankSizeType() : -1;
}

void auCostingDefaults::SetSheetmetalBlankSizeType(long value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults || !checks::IsBlankSizeType(value)) return;
  m_defaults->SetSheetmetalBlankSizeType(static_cast<int>(value));
  Save(u"Stock");
}

long auCostingDefaults::GetStructuralMemberStockType() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_defaults ? m_defaults->GetStructuralMemberStockType() : -1;
}

void auCostingDefaults::SetStructuralMemberStockType(long value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults || !checks::IsStructuralStockType(value)) return;
  m_defaults->SetStructuralMemberStockType(static_cast<int>(value));
  Save(u"Stock");
}

// ---- quantities ----

long auCostingDefaults::GetTotalNumberOfPartsForSingleBody() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_defaults ? m_defaults->GetTotalNumberOfPartsForSingleBody() : -1;
}

void auCostingDefaults::SetTotalNumberOfPartsForSingleBody(long value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults || !checks::IsQuantity(value)) return;
  m_defaults->SetTotalNumberOfPartsForSingleBody(static_cast<int>(value));
  Save(u"Quantity");
}

long auCostingDefaults::GetTotalNumberOfPartsForMultibody() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_defaults ? m_defaults->GetTotalNumberOfPartsForMultibody() : -1;
}

void auCostingDefaults::SetTotalNumberOfPartsForMultibody(long value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults || !checks::IsQuantity(value)) return;
  m_defaults->SetTotalNumberOfPartsForMultibody(static_cast<int>(value));
  Save(u"Quantity");
}

long auCostingDefaults::GetLotSizeForSingleBody() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_defaults ? m_defaults->GetLotSizeForSingleBody() : -1;
}

void auCostingDefaults::SetLotSizeForSingleBody(long value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults || !checks::IsQuantity(value)) return;
  m_defaults->SetLotSizeForSingleBody(static_cast<int>(value));
  Save(u"Quantity");
}

long auCostingDefaults::GetLotSizeForMultibody() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_defaults ? m_defaults->GetLotSizeForMultibody() : -1;
}

void auCostingDefaults::SetLotSizeForMultibody(long value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults || !checks::IsQuantity(value)) return;
  m_defaults->SetLotSizeForMultibody(static_cast<int>(value));
  Save(u"Quantity");
}

// ---- methods ----

long auCostingDefaults::GetManufacturingMethod(long category) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults) return -1;
  if (category == 2 || category == 4) return -1;
  int bodyType = -1;
  if (category == 0)
    bodyType = m_defaults->GetSheetMetalMethod();
  else if (category == 1 || category == 5)
    bodyType = m_defaults->GetGeneralMethod();
  else if (category == 3)
    bodyType = m_defaults->GetStructuralMemberMethod();
  const long method = MethodOf(bodyType);
  // A sheet-metal body costed as a machined body has a code of its own.
  return category == 0 && method == 1 ? 6 : method;
}

bool auCostingDefaults::SetManufacturingMethod(long category, long method) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults) return false;
  // An unknown code would be stored as "no method", which the engine then starts every new body with.
  if (!checks::IsMethodCode(method)) return false;
  const int bodyType = BodyTypeOf(method);
  if (category == 0) {
    if (bodyType > 1) return false;
    m_defaults->SetSheetMetalMethod(bodyType);
  } else if (category == 1 || category == 5) {
    if (bodyType == 0 || bodyType == 3) return false;
    m_defaults->SetGeneralMethod(bodyType);
  } else if (category == 3) {
    if (bodyType == 0 || bodyType == 2) return false;
    m_defaults->SetStructuralMemberMethod(bodyType);
  } else if (category == 2 || category == 4) {
    return false;
  }
  Save(u"Method");
  return true;
}

// ---- templates ----

BSTR auCostingDefaults::GetTemplateName(long kind) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults) return nullptr;
  if (kind == 0) return NewText(m_defaults->GetMultiBodyTemplate());
  if (kind == 1) return NewText(m_defaults->GetSheetMetalTemplate());
  return NewText(m_defaults->GetMachiningTemplate());
}

bool auCostingDefaults::SetTemplateName(long kind, const CString& name) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults || !m_project) return false;
  const CString extension = kind == 0 ? u"mrvctc" : kind == 1 ? u"mrvcts" : u"mrvctm";
  // An empty name clears the default (the engine then takes the first template of the kind); any other
  // name must be one of the engine's templates of that kind.
  CString stored;
  if (!name.IsEmpty()) {
    stored = checks::FindTemplateFile(*m_project, extension, name);
    if (stored.IsEmpty()) return false;
  }
  if (kind == 0)
    m_defaults->SetMultiBodyTemplate(stored);
  else if (kind == 1)
    m_defaults->SetSheetMetalTemplate(stored);
  else
    m_defaults->SetMachiningTemplate(stored);
  Save(u"Template");
  return true;
}

// ---- materials ----

bool auCostingDefaults::GroupOf(long method, MaterialGroup& group) {
  using D = CostingDefaultsInterface;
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
    default:
      return false;
  }
}

BSTR auCostingDefaults::GetMaterialClass(long method) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults) return nullptr;
  MaterialGroup group;
  return NewText(GroupOf(method, group) ? (m_defaults->*group.getClass)() : CString());
}

BSTR auCostingDefaults::GetMaterialName(long method) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_defaults) return nullptr;
  MaterialGroup group;
  return NewText(GroupOf(method, group) ? (m_defaults->*group.getName)() : CString());
}

bool auCostingDefaults::SetMaterialClass(long method, const CString& className) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MaterialGroup group;
  if (!m_defaults || !m_project || !GroupOf(method, group)) return false;
  const std::shared_ptr<Weldment::MaterialManagerInterface> materials = m_project->GetMaterialManager();
  // The group keeps its material when the new class has it; otherwise it takes the class's first one,
  // as choosing the class on the defaults page does, so that name and id stay one material.
  checks::MaterialChoice choice;
  if (!materials || !checks::FindMaterial(*materials, className, (m_defaults->*group.getName)(), true, choice))
    return false;
  (m_defaults->*group.setClass)(choice.className);
  (m_defaults->*group.setName)(choice.materialName);
  (m_defaults->*group.setId)(choice.materialId);
  Save(u"Material");
  return true;
}

bool auCostingDefaults::SetMaterialName(long method, const CString& materialName) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MaterialGroup group;
  if (!m_defaults || !m_project || !GroupOf(method, group)) return false;
  const std::shared_ptr<Weldment::MaterialManagerInterface> materials = m_project->GetMaterialManager();
  checks::MaterialChoice choice;
  if (!materials || !checks::FindMaterial(*materials, (m_defaults->*group.getClass)(), materialName, false, choice))
    return false;
  (m_defaults->*group.setClass)(choice.className);
  (m_defaults->*group.setName)(choice.materialName);
  (m_defaults->*group.setId)(choice.materialId);
  Save(u"Material");
  return true;
}

// ---- ICostingDefaults ----

ULONG auCostingDefaults::XDefaults::AddRef() {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  return pThis->ExternalAddRef();
}
ULONG auCostingDefaults::XDefaults::Release() {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  return pThis->ExternalRelease();
}
HRESULT auCostingDefaults::XDefaults::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  return pThis->ExternalQueryInterface(&iid, ppvObj);
}
HRESULT auCostingDefaults::XDefaults::GetTypeInfoCount(UINT* pctinfo) {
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
  return S_OK;
}
HRESULT auCostingDefaults::XDefaults::SetManufacturingMethod(long category, long method) {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  pThis->SetManufacturingMethod(category, method);
  return S_OK;
}
HRESULT auCostingDefaults::XDefaults::GetTemplateName(long kind, BSTR* name) {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  if (!name) return E_POINTER;
  *name = pThis->GetTemplateName(kind);
  return S_OK;
}
HRESULT auCostingDefaults::XDefaults::SetTemplateName(long kind, BSTR name) {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  pThis->SetTemplateName(kind, name ? CString(name) : CString());
  return S_OK;
}
HRESULT auCostingDefaults::XDefaults::GetMaterialClass(long method, BSTR* name) {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  if (!name) return E_POINTER;
  *name = pThis->GetMaterialClass(method);
  return S_OK;
}
HRESULT auCostingDefaults::XDefaults::SetMaterialClass(long method, BSTR name) {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  pThis->SetMaterialClass(method, name ? CString(name) : CString());
  return S_OK;
}
HRESULT auCostingDefaults::XDefaults::GetMaterialName(long method, BSTR* name) {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  if (!name) return E_POINTER;
  *name = pThis->GetMaterialName(method);
  return S_OK;
}
HRESULT auCostingDefaults::XDefaults::SetMaterialName(long method, BSTR name) {
  METHOD_PROLOGUE(auCostingDefaults, Defaults)
  pThis->SetMaterialName(method, name ? CString(name) : CString());
  return S_OK;
}

IDispatch* mrvCreateCostingDefaults(const std::shared_ptr<WeldmentPrjInterface>& engine) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Nothing may throw across the export.
  auto* defaults = new (std::nothrow) auCostingDefaults(engine);
  return defaults ? defaults->GetIDispatch(FALSE) : nullptr;
}
