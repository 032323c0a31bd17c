// The costing defaults as scripts reach them: the default method per body category, the default template
// per template kind, the default material per method, the stock and blank types and the quantities.
// Every accepted change is stored in the engine's defaults and its group written to the registry at once;
// a refused value changes nothing, stored or written.
#pragma once

#include <memory>

#include "mrvExport.h"

#include "base/CString.h"
#include "com/CmdTarget.h"

class WeldmentPrjInterface;
namespace Weldment {
class CostingDefaultsChecksInterface;
class CostingDefaultsInterface;
struct DefaultMaterialChoice;
}

struct ICostingDefaults : public IDispatch {
  MRV_INTERFACE_ID("6C2E4F1A-3B7D-4E58-9A61-D2C8B05F7E34");
  virtual HRESULT get_MachiningStockBodyType(long* value) = 0;
  virtual HRESULT put_MachiningStockBodyType(long value) = 0;
  virtual HRESULT get_SheetmetalBlankSizeType(long* value) = 0;
  virtual HRESULT put_SheetmetalBlankSizeType(long value) = 0;
  virtual HRESULT get_StructuralMemberStockType(long* value) = 0;
  virtual HRESULT put_StructuralMemberStockType(long value) = 0;
  virtual HRESULT get_TotalNumberOfPartsForSingleBody(long* value) = 0;
  virtual HRESULT put_TotalNumberOfPartsForSingleBody(long value) = 0;
  virtual HRESULT get_TotalNumberOfPartsForMultibody(long* value) = 0;
  virtual HRESULT put_TotalNumberOfPartsForMultibody(long value) = 0;
  virtual HRESULT get_LotSizeForSingleBody(long* value) = 0;
  virtual HRESULT put_LotSizeForSingleBody(long value) = 0;
  virtual HRESULT get_LotSizeForMultibody(long* value) = 0;
  virtual HRESULT put_LotSizeForMultibody(long value) = 0;
  virtual HRESULT GetManufacturingMethod(long category, long* method) = 0;
  virtual HRESULT SetManufacturingMethod(long category, long method) = 0;
  virtual HRESULT GetTemplateName(long kind, BSTR* name) = 0;
  virtual HRESULT SetTemplateName(long kind, BSTR name) = 0;
  virtual HRESULT GetMaterialClass(long method, BSTR* name) = 0;
  virtual HRESULT SetMaterialClass(long method, BSTR name) = 0;
  virtual HRESULT GetMaterialName(long method, BSTR* name) = 0;
  virtual HRESULT SetMaterialName(long method, BSTR name) = 0;

 protected:
  ~ICostingDefaults() = default;
};

class MRV_EXPORT_CLASS auCostingDefaults : public CCmdTarget {
 public:
  // Holds the project alive while the object lives; its defaults are taken once, here.
  explicit auCostingDefaults(const std::shared_ptr<WeldmentPrjInterface>& project);
  ~auCostingDefaults() override;

  // Without defaults the getters answer -1 (null for texts) and the setters do nothing.
  long GetMachiningStockBodyType();
  void SetMachiningStockBodyType(long value);
  long GetSheetmetalBlankSizeType();
  void SetSheetmetalBlankSizeType(long value);
  long GetStructuralMemberStockType();
  void SetStructuralMemberStockType(long value);
  long GetTotalNumberOfPartsForSingleBody();
  void SetTotalNumberOfPartsForSingleBody(long value);
  long GetTotalNumberOfPartsForMultibody();
  void SetTotalNumberOfPartsForMultibody(long value);
  long GetLotSizeForSingleBody();
  void SetLotSizeForSingleBody(long value);
  long GetLotSizeForMultibody();
  void SetLotSizeForMultibody(long value);
  // Body categories: 0 sheet metal, 1 and 5 general body, 3 structural member; 2 and 4 have no method.
  long GetManufacturingMethod(long category);
  // True when taken (a category outside 0-5 takes nothing and counts as taken).
  bool SetManufacturingMethod(long category, long method);
  // Template kinds: 0 multibody, 1 sheet metal, any other machining.
  BSTR GetTemplateName(long kind);
  bool SetTemplateName(long kind, const CString& name);
  BSTR GetMaterialClass(long method);
  bool SetMaterialClass(long method, const CString& className);
  BSTR GetMaterialName(long method);
  bool SetMaterialName(long method, const CString& materialName);

  // Automation method code to the engine's body type and back.
  static int BodyTypeOf(long method);
  static long MethodOf(int bodyType);

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Defaults, ICostingDefaults)
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                    EXCEPINFO* excep, UINT* argErr) override;
  STDMETHOD(get_MachiningStockBodyType)(long* value) override;
  STDMETHOD(put_MachiningStockBodyType)(long value) override;
  STDMETHOD(get_SheetmetalBlankSizeType)(long* value) override;
  STDMETHOD(put_SheetmetalBlankSizeType)(long value) override;
  STDMETHOD(get_StructuralMemberStockType)(long* value) override;
  STDMETHOD(put_StructuralMemberStockType)(long value) override;
  STDMETHOD(get_TotalNumberOfPartsForSingleBody)(long* value) override;
  STDMETHOD(put_TotalNumberOfPartsForSingleBody)(long value) override;
  STDMETHOD(get_TotalNumberOfPartsForMultibody)(long* value) override;
  STDMETHOD(put_TotalNumberOfPartsForMultibody)(long value) override;
  STDMETHOD(get_LotSizeForSingleBody)(long* value) override;
  STDMETHOD(put_LotSizeForSingleBody)(long value) override;
  STDMETHOD(get_LotSizeForMultibody)(long* value) override;
  STDMETHOD(put_LotSizeForMultibody)(long value) override;
  STDMETHOD(GetManufacturingMethod)(long category, long* method) override;
  STDMETHOD(SetManufacturingMethod)(long category, long method) override;
  STDMETHOD(GetTemplateName)(long kind, BSTR* name) override;
  STDMETHOD(SetTemplateName)(long kind, BSTR name) override;
  STDMETHOD(GetMaterialClass)(long method, BSTR* name) override;
  STDMETHOD(SetMaterialClass)(long method, BSTR name) override;
  STDMETHOD(GetMaterialName)(long method, BSTR* name) override;
  STDMETHOD(SetMaterialName)(long method, BSTR name) override;
  END_INTERFACE_PART(Defaults)

 private:
  // The dispatch forms of the setters, which drop the answer.
  void DispSetManufacturingMethod(long category, long method) { SetManufacturingMethod(category, method); }
  void DispSetTemplateName(long kind, const CString& name) { SetTemplateName(kind, name); }
  void DispSetMaterialClass(long method, const CString& name) { SetMaterialClass(method, name); }
  void DispSetMaterialName(long method, const CString& name) { SetMaterialName(method, name); }
  // The engine's checks of what may be stored; null without an engine (nothing checked is then stored).
  Weldment::CostingDefaultsChecksInterface* Checks();
  void Save(const char16_t* section);
  // The stored material class and name of a method's group, null when the method code has none.
  struct MaterialGroup;
  bool GroupOf(long method, MaterialGroup& group);
  void StoreMaterial(const MaterialGroup& group, const Weldment::DefaultMaterialChoice& choice);

  std::shared_ptr<WeldmentPrjInterface> m_project;
  Weldment::CostingDefaultsInterface* m_defaults = nullptr;  // the project's, not owned
};

// The add-in's way to make the object (kCreateCostingDefaultsExport): its dispatch interface with one
// reference for the caller; null when the object could not be made.
MRV_EXTERN_C IDispatch* mrvCreateCostingDefaults(const std::shared_ptr<WeldmentPrjInterface>& engine);
