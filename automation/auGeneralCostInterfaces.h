// The dual interfaces of the per-kind analyses of cast, plastic, printed and structural bodies, in their
// vtable order after IUnknown and IDispatch. The twelve shared methods open every one of them; the class's
// own getters and puts answer S_FALSE as a success code (the out argument holds the value).
#pragma once

#include "com/Dispatch.h"
#include "com/Variant.h"

// Material, shop rate and material lists, in the order every general-body analysis starts with.
#define AU_GENERAL_ANALYSIS_SHARED_METHODS(pure)                               \
  virtual HRESULT get_CurrentMaterialClass(BSTR* name) pure;                   \
  virtual HRESULT put_CurrentMaterialClass(BSTR name) pure;                    \
  virtual HRESULT get_CurrentMaterial(BSTR* name) pure;                        \
  virtual HRESULT put_CurrentMaterial(BSTR name) pure;                         \
  virtual HRESULT get_ShopRate(double* rate) pure;                             \
  virtual HRESULT put_ShopRate(double rate) pure;                              \
  virtual HRESULT get_ShopRateApplied(VARIANT_BOOL* applied) pure;             \
  virtual HRESULT put_ShopRateApplied(VARIANT_BOOL applied) pure;              \
  virtual HRESULT GetMaterialClassesCount(long* count) pure;                   \
  virtual HRESULT GetMaterialClasses(VARIANT* names) pure;                     \
  virtual HRESULT GetMaterialCount(BSTR materialClass, long* count) pure;      \
  virtual HRESULT GetMaterials(BSTR materialClass, VARIANT* names) pure;

// The vtable order is the binary contract with compiled clients. IUnknown and IDispatch take slots
// 0 to 6, the twelve shared methods 7 to 18, ResetShopRate 19, and the kind's own methods start at
// 20. Inserting or moving a method shifts every slot after it, so clients built against this
// interface id would call the wrong one.
struct ICostAnalysisCasting : public IDispatch {
  MRV_INTERFACE_ID("5B61CD59-D238-4B29-A1FE-81FC8DAC6A88");
  AU_GENERAL_ANALYSIS_SHARED_METHODS(= 0)
  virtual HRESULT ResetShopRate() = 0;
  virtual HRESULT get_CycleTime(double* hours) = 0;
  virtual HRESULT put_CycleTime(double hours) = 0;
  virtual HRESULT get_MoldCost(double* cost) = 0;
  virtual HRESULT put_MoldCost(double cost) = 0;
  virtual HRESULT get_PercentWasteMaterial(double* percent) = 0;
  virtual HRESULT put_PercentWasteMaterial(double percent) = 0;

 protected:
  // Protected and not virtual: a client cannot delete through the interface pointer and has to use
  // Release, and the destructor adds no vtable slot.
  ~ICostAnalysisCasting() = default;
};

// Slots 0 to 19 match the casting interface. From slot 20 on the two differ, so a pointer to one
// must not be used as the other, although CycleTime, MoldCost and PercentWasteMaterial appear in
// both.
struct ICostAnalysisPlastic : public IDispatch {
  MRV_INTERFACE_ID("7C548A93-440B-4014-B57C-3B8B9632DE36");
  AU_GENERAL_ANALYSIS_SHARED_METHODS(= 0)
  virtual HRESULT ResetShopRate() = 0;
  virtual HRESULT get_RunnerSystem(long* code) = 0;
  virtual HRESULT put_RunnerSystem(long code) = 0;
  virtual HRESULT get_CalculationMethod(long* method) = 0;
  virtual HRESULT put_CalculationMethod(long method) = 0;
  virtual HRESULT get_MaxWallThickness(double* metres) = 0;
  virtual HRESULT put_MaxWallThickness(double metres) = 0;
  virtual HRESULT get_CycleTime(double* hours) = 0;
  virtual HRESULT put_CycleTime(double hours) = 0;
  virtual HRESULT get_MoldCost(double* cost) = 0;
  virtual HRESULT put_MoldCost(double cost) = 0;
  virtual HRESULT get_PercentWasteMaterial(double* percent) = 0;
  virtual HRESULT put_PercentWasteMaterial(double percent) = 0;

 protected:
  ~ICostAnalysisPlastic() = default;
};

// It has the same opening as casting and plastic, with ResetShopRate in slot 19 and the kind's own
// get and put pairs from slot 20.
struct ICostAnalysis3dPrinting : public IDispatch {
  MRV_INTERFACE_ID("6E5C5BA4-0312-4263-88AC-318E4B8AD481");
  AU_GENERAL_ANALYSIS_SHARED_METHODS(= 0)
  virtual HRESULT ResetShopRate() = 0;
  virtual HRESULT get_OrientationPlane(long* code) = 0;
  virtual HRESULT put_OrientationPlane(long code) = 0;
  virtual HRESULT get_StructuralMaterialCost(double* cost) = 0;
  virtual HRESULT put_StructuralMaterialCost(double cost) = 0;
  virtual HRESULT get_WallThickness(double* metres) = 0;
  virtual HRESULT put_WallThickness(double metres) = 0;
  virtual HRESULT get_PercentInfill(double* percent) = 0;
  virtual HRESULT put_PercentInfill(double percent) = 0;
  virtual HRESULT get_FlipDirection(VARIANT_BOOL* reversed) = 0;
  virtual HRESULT put_FlipDirection(VARIANT_BOOL ignored) = 0;

 protected:
  ~ICostAnalysis3dPrinting() = default;
};

// With ResetShopRate moved to the end, the profile getters start at slot 19 and ResetShopRate
// lands in slot 27. Code that reaches it by slot number cannot be shared with the other three
// kinds.
struct ICostAnalysisStructural : public IDispatch {
  MRV_INTERFACE_ID("294ADA88-04C7-4B12-9398-D6EC11D29385");
  AU_GENERAL_ANALYSIS_SHARED_METHODS(= 0)
  virtual HRESULT get_CurrentProfileStandard(BSTR* standard) = 0;
  // Standard, type and size are read one by one but have no puts: a profile is changed as a whole
  // through SetCurrentProfile.
  virtual HRESULT get_CurrentProfileType(BSTR* type) = 0;
  virtual HRESULT get_CurrentProfileSize(BSTR* size) = 0;
  virtual HRESULT get_CurrentCostMethodType(long* method) = 0;
  virtual HRESULT put_CurrentCostMethodType(long method) = 0;
  virtual HRESULT get_CurrentStockUnitLength(double* length) = 0;
  virtual HRESULT put_CurrentStockUnitLength(double length) = 0;
  // The outcome goes to the out argument, separate from the HRESULT, so a caller has to look at
  // both.
  virtual HRESULT SetCurrentProfile(BSTR standard, BSTR type, BSTR size, VARIANT_BOOL* set) = 0;
  // Last here, unlike the other three.
  virtual HRESULT ResetShopRate() = 0;

 protected:
  ~ICostAnalysisStructural() = default;
};
