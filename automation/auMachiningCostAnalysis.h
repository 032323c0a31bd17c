// The stock of a machined body as scripts reach it: the stock type, the margins, the blank size, the plate
// thickness, the material and its class from the machining template, the shop rate and the custom stock.
// Lengths cross this interface in metres and are kept by the body in its template's unit. Every change goes
// to the body's task-pane forwarders, which take it only for the active body of the current configuration;
// every read asks the body afresh.
#pragma once

#include "auAnalysisInterfaces.h"
#include "auDispatchSupport.h"
#include "auEngineRefs.h"

#include "base/CString.h"
#include "com/CmdTarget.h"
#include "com/Dispatch.h"
#include "com/Variant.h"

namespace Weldment {
// The name alone is enough here because Live() only returns a pointer. A source file that calls
// through that pointer has to include the full definition itself.
class MachiningSpecificBodyInterface;
}

// The order of these methods is the binary contract. Three IUnknown and four IDispatch methods
// come first, so get_CurrentStockType sits at slot 7 counted from 0 and put_CurrentStockType at
// slot 8. Inserting, removing or reordering a line shifts every later slot, and a client built
// against the old order would then call the wrong method.
struct ICostAnalysisMachining : public IDispatch {
  // The id stands for exactly this method list. Under COM's rules a published interface does not
  // change, so a different list needs a new interface with a new id.
  MRV_INTERFACE_ID("5B0E3C94-2F51-4C1B-9E0A-7D6C3A8B41F2");
  virtual HRESULT get_CurrentStockType(long* type) = 0;
  virtual HRESULT put_CurrentStockType(long type) = 0;
  virtual HRESULT get_Margins(VARIANT* margins) = 0;
  // The VARIANT arrives by value, but by COM convention whatever it points to still belongs to the
  // caller, so the callee reads it and does not clear it.
  virtual HRESULT put_Margins(VARIANT margins) = 0;
  virtual HRESULT get_CurrentPlateThickness(double* thickness) = 0;
  virtual HRESULT put_CurrentPlateThickness(double thickness) = 0;
  virtual HRESULT GetMaterialClassesCount(long* count) = 0;
  virtual HRESULT GetMaterialClasses(VARIANT* names) = 0;
  // A bare pointer carries no length, so count is all that tells the callee how many entries names
  // can hold. Strings handed out this way are the caller's to release with SysFreeString.
  virtual HRESULT GetMaterialClassesArray(long count, BSTR* names) = 0;
  virtual HRESULT GetMaterialCount(BSTR materialClass, long* count) = 0;
  virtual HRESULT GetMaterials(BSTR materialClass, VARIANT* names) = 0;
  virtual HRESULT GetMaterialsArray(BSTR materialClass, long count, BSTR* names) = 0;
  virtual HRESULT GetStockTypeCount(BSTR materialClass, BSTR material, long* count) = 0;
  virtual HRESULT GetStockTypes(BSTR materialClass, BSTR material, VARIANT* codes) = 0;
  virtual HRESULT GetStockTypesArray(BSTR materialClass, BSTR material, long count, long* codes) = 0;
  virtual HRESULT get_CurrentMaterialClass(BSTR* name) = 0;
  virtual HRESULT put_CurrentMaterialClass(BSTR name) = 0;
  virtual HRESULT get_CurrentMaterial(BSTR* name) = 0;
  virtual HRESULT put_CurrentMaterial(BSTR name) = 0;
  virtual HRESULT get_ShopRate(double* rate) = 0;
  virtual HRESULT put_ShopRate(double rate) = 0;
  // VARIANT_BOOL is a 16-bit value with -1 for true and 0 for false, while the class below answers
  // with a C++ bool. The value has to be converted at this boundary, not copied bit for bit.
  virtual HRESULT get_ShopRateApplied(VARIANT_BOOL* applied) = 0;
  virtual HRESULT put_ShopRateApplied(VARIANT_BOOL applied) = 0;
  virtual HRESULT get_BlankSize(VARIANT* size) = 0;
  virtual HRESULT put_BlankSize(VARIANT size) = 0;
  virtual HRESULT GetMinimumBlankSize(VARIANT* size) = 0;
  // Writes at most count values; S_FALSE in every case.
  virtual HRESULT GetMinimumBlankSizeArray(long count, double* values) = 0;
  virtual HRESULT GetMarginDimensionCount(long* count) = 0;
  virtual HRESULT get_PreviewShown(VARIANT_BOOL* shown) = 0;
  virtual HRESULT put_PreviewShown(VARIANT_BOOL shown) = 0;
  virtual HRESULT GetMarginsArray(long count, double* values) = 0;
  // Converts the caller's values to template units in place before handing them on.
  virtual HRESULT SetMarginsArray(long count, double* values) = 0;
  virtual HRESULT GetBlankSizeArray(long count, double* values) = 0;
  virtual HRESULT SetBlankSizeArray(long count, double* values) = 0;
  // Takes the stock type as an argument, unlike GetMarginDimensionCount, so the answer can be
  // asked for a type other than the current one.
  virtual HRESULT GetBlankDimensionCount(long stockType, long* count) = 0;
  // Has no out-parameter, so a caller through this interface can learn the outcome only from the
  // HRESULT.
  virtual HRESULT ResetShopRate() = 0;
  virtual HRESULT get_SpecificSizeEnabled(VARIANT_BOOL* enabled) = 0;
  virtual HRESULT put_SpecificSizeEnabled(VARIANT_BOOL enabled) = 0;
  virtual HRESULT get_CustomStockImportType(long* type) = 0;
  virtual HRESULT put_CustomStockImportType(long type) = 0;
  virtual HRESULT get_CustomStockCostInfoType(long* type) = 0;
  virtual HRESULT put_CustomStockCostInfoType(long type) = 0;
  virtual HRESULT get_CustomStockCustomCost(double* cost) = 0;
  virtual HRESULT put_CustomStockCustomCost(double cost) = 0;
  virtual HRESULT get_CustomStockBodyName(BSTR* name) = 0;
  virtual HRESULT put_CustomStockBodyName(BSTR name) = 0;

 protected:
  // Protected and not virtual, so deleting through an interface pointer does not compile. The
  // object's lifetime is governed by Release.
  ~ICostAnalysisMachining() = default;
};

class auMachiningCostAnalysis : public CCmdTarget, public auCostAnalysisInterface {
 public:
  explicit auMachiningCostAnalysis(const auBodyRef& body);
  ~auMachiningCostAnalysis() override;

  IDispatch* GetDispatch(long addReference) override;

  long GetCurrentStockType();
  // Returns nothing, like the other plain setters, so a change the body did not take goes
  // unreported here. A caller who needs to know reads the value back.
  void SetCurrentStockType(long type);
  // VARIANT is a plain struct without a destructor. Whoever receives the result must clear it with
  // VariantClear, or an array inside it leaks.
  VARIANT GetMargins();
  void SetMargins(const VARIANT& margins);
  double GetCurrentPlateThickness();
  // The thickness is in metres whatever the template uses: half an inch is passed as 0.0127, which
  // a template in inches keeps as 0.5 and one in millimetres as 12.7.
  void SetCurrentPlateThickness(double thickness);
  long GetMaterialClassesCount();
  VARIANT GetMaterialClasses();
  long GetMaterialCount(const CString& materialClass);
  VARIANT GetMaterials(const CString& materialClass);
  long GetStockTypeCount(const CString& materialClass, const CString& material);
  VARIANT GetStockTypes(const CString& materialClass, const CString& material);
  long GetBlankDimensionCount(long stockType);
  // The returned string is a raw BSTR that the receiver must free. Copying it into a CString
  // without freeing the original leaks it.
  BSTR GetCurrentMaterialClass();
  void SetCurrentMaterialClass(const CString& name);
  BSTR GetCurrentMaterial();
  void SetCurrentMaterial(const CString& name);
  double GetShopRate();
  void SetShopRate(double rate);
  bool GetShopRateApplied();
  // A long can carry either form of true, -1 from VARIANT_TRUE or 1 from a C++ bool, so the test
  // has to be for non-zero and not for equality with 1.
  void SetShopRateApplied(long applied);
  VARIANT GetBlankSize();
  void SetBlankSize(const VARIANT& size);
  // The minimum can only be read: neither this class nor the interface declares a setter for it.
  VARIANT GetMinimumBlankSize();
  long GetMarginDimensionCount();
  bool GetPreviewShown();
  void SetPreviewShown(long shown);
  // True when a custom rate was on and the body reported the template's rate back.
  bool ResetShopRate();
  // Drops the answer to give a void form, in line with the interface's ResetShopRate, which has no
  // result parameter. C++ code that needs to know whether the template's rate came back calls
  // ResetShopRate directly.
  void DispResetShopRate() { ResetShopRate(); }
  bool GetSpecificSizeEnabled();
  void SetSpecificSizeEnabled(long enabled);
  long GetCustomStockImportType();
  void SetCustomStockImportType(long type);
  long GetCustomStockCostInfoType();
  void SetCustomStockCostInfoType(long type);
  double GetCustomStockCustomCost();
  void SetCustomStockCustomCost(double cost);
  BSTR GetCustomStockBodyName();
  void SetCustomStockBodyName(const CString& name);

  // The array forms: S_OK when the values were read or applied, S_FALSE otherwise.
  HRESULT GetMarginsArray(long count, double* values);
  // Because the conversion overwrites the caller's array, the same array must not be passed twice
  // without refilling it. With a template in millimetres 0.005 becomes 5 after the first call, and
  // a second call would take that as 5 metres and make it 5000.
  HRESULT SetMarginsArray(long count, double* values);
  // S_FALSE is a success code, so SUCCEEDED() holds for both results of the array forms. Only a
  // comparison with S_OK shows that the values were really transferred.
  HRESULT GetBlankSizeArray(long count, double* values);
  HRESULT SetBlankSizeArray(long count, double* values);
  // Writes at most count values; always S_FALSE.
  HRESULT GetMinimumBlankSizeArray(long count, double* values);

  // The maps declared here need their matching definitions in one source file, or the program does
  // not link.
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Dispatch, ICostAnalysisMachining)
  AU_DECLARE_DISPATCH_MEMBERS()
  STDMETHOD(get_CurrentStockType)(long* type) override;
  // These methods belong to a nested part with its own vtable, so their `this` is the part and not
  // the analysis. Each has to recover the outer object, as METHOD_PROLOGUE does in MFC, before it
  // can use m_body or the methods above.
  STDMETHOD(put_CurrentStockType)(long type) override;
  STDMETHOD(get_Margins)(VARIANT* margins) override;
  STDMETHOD(put_Margins)(VARIANT margins) override;
  STDMETHOD(get_CurrentPlateThickness)(double* thickness) override;
  STDMETHOD(put_CurrentPlateThickness)(double thickness) override;
  STDMETHOD(GetMaterialClassesCount)(long* count) override;
  STDMETHOD(GetMaterialClasses)(VARIANT* names) override;
  // The array forms for classes, materials and stock types exist only on this part. Those for
  // margins, blank size and minimum blank size also have a counterpart on the outer class.
  STDMETHOD(GetMaterialClassesArray)(long count, BSTR* names) override;
  STDMETHOD(GetMaterialCount)(BSTR materialClass, long* count) override;
  STDMETHOD(GetMaterials)(BSTR materialClass, VARIANT* names) override;
  STDMETHOD(GetMaterialsArray)(BSTR materialClass, long count, BSTR* names) override;
  STDMETHOD(GetStockTypeCount)(BSTR materialClass, BSTR material, long* count) override;
  STDMETHOD(GetStockTypes)(BSTR materialClass, BSTR material, VARIANT* codes) override;
  STDMETHOD(GetStockTypesArray)(BSTR materialClass, BSTR material, long count, long* codes) override;
  STDMETHOD(get_CurrentMaterialClass)(BSTR* name) override;
  STDMETHOD(put_CurrentMaterialClass)(BSTR name) override;
  STDMETHOD(get_CurrentMaterial)(BSTR* name) override;
  STDMETHOD(put_CurrentMaterial)(BSTR name) override;
  STDMETHOD(get_ShopRate)(double* rate) override;
  STDMETHOD(put_ShopRate)(double rate) override;
  STDMETHOD(get_ShopRateApplied)(VARIANT_BOOL* applied) override;
  STDMETHOD(put_ShopRateApplied)(VARIANT_BOOL applied) override;
  STDMETHOD(get_BlankSize)(VARIANT* size) override;
  STDMETHOD(put_BlankSize)(VARIANT size) override;
  STDMETHOD(GetMinimumBlankSize)(VARIANT* size) override;
  STDMETHOD(GetMinimumBlankSizeArray)(long count, double* values) override;
  STDMETHOD(GetMarginDimensionCount)(long* count) override;
  STDMETHOD(get_PreviewShown)(VARIANT_BOOL* shown) override;
  STDMETHOD(put_PreviewShown)(VARIANT_BOOL shown) override;
  STDMETHOD(GetMarginsArray)(long count, double* values) override;
  STDMETHOD(SetMarginsArray)(long count, double* values) override;
  STDMETHOD(GetBlankSizeArray)(long count, double* values) override;
  STDMETHOD(SetBlankSizeArray)(long count, double* values) override;
  STDMETHOD(GetBlankDimensionCount)(long stockType, long* count) override;
  STDMETHOD(ResetShopRate)() override;
  STDMETHOD(get_SpecificSizeEnabled)(VARIANT_BOOL* enabled) override;
  STDMETHOD(put_SpecificSizeEnabled)(VARIANT_BOOL enabled) override;
  STDMETHOD(get_CustomStockImportType)(long* type) override;
  STDMETHOD(put_CustomStockImportType)(long type) override;
  STDMETHOD(get_CustomStockCostInfoType)(long* type) override;
  STDMETHOD(put_CustomStockCostInfoType)(long type) override;
  STDMETHOD(get_CustomStockCustomCost)(double* cost) override;
  STDMETHOD(put_CustomStockCustomCost)(double cost) override;
  STDMETHOD(get_CustomStockBodyName)(BSTR* name) override;
  STDMETHOD(put_CustomStockBodyName)(BSTR name) override;
  END_INTERFACE_PART(Dispatch)

 private:
  // Works from m_body, the only field the class declares, so no body pointer is kept between
  // calls. Callers should likewise use the result within one call and not store it.
  Weldment::MachiningSpecificBodyInterface* Live() const;

  // Only the constructor takes a body reference, so an analysis stays with the body it was made
  // for.
  auBodyRef m_body;
};

// The per-kind analysis of a machined body (engine body type 1), with one reference for the caller.
auCostAnalysisInterface* auCreateMachiningCostAnalysis(const auBodyRef& body);
