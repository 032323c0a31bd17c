// What the per-kind analyses of cast, plastic, printed and structural bodies share: the body they stand
// for (looked up on every call, so an analysis kept past its body answers neutrally), the common analysis
// on that body, and the nine members every one of them opens with (material, shop rate, material lists of
// the body's kind). Each kind's own settings record is read fresh, changed in one field and written back
// whole, so that two objects on one body never hold stale copies.
#pragma once

#include <cstdint>

#include "auAnalysisInterfaces.h"
#include "auCommonCostAnalysis.h"
#include "auDispatchSupport.h"
#include "auEngineRefs.h"

#include "base/CString.h"
#include "com/CmdTarget.h"

namespace Weldment {
class GeneralBodyInterface;
}

class auGeneralCostAnalysis : public CCmdTarget, public auCostAnalysisInterface {
 public:
  IDispatch* GetDispatch(long addReference) override { return GetIDispatch(addReference != 0); }

 protected:
  // `listKind`: the engine body type whose materials the lists give.
  auGeneralCostAnalysis(const auBodyRef& body, int32_t listKind);

  // Null once the body is gone or replaced.
  Weldment::GeneralBodyInterface* Body() const;
  auCommonCostAnalysis& Common() { return m_common; }

  BSTR GetCurrentMaterialClass();
  void SetCurrentMaterialClass(const CString& className);
  BSTR GetCurrentMaterial();
  void SetCurrentMaterial(const CString& materialName);
  double GetShopRate();
  void SetShopRate(double rate);
  short GetShopRateApplied();
  void SetShopRateApplied(short applied);
  void ResetShopRate();
  long GetMaterialClassesCount();
  VARIANT GetMaterialClasses();
  long GetMaterialCount(const CString& className);
  VARIANT GetMaterials(const CString& className);
  // The early-bound reset: S_FALSE without a body or a custom rate, else whether the body took it.
  HRESULT ResetShopRateResult();

 private:
  auBodyRef m_body;
  auCommonCostAnalysis m_common;
  int32_t m_listKind;
};

// The nine shared entries that open the dispatch map of every general-body analysis, in their order.
#define AU_GENERAL_ANALYSIS_SHARED_DISPATCH(theClass)                                                          \
  DISP_PROPERTY_EX(theClass, u"CurrentMaterialClass", GetCurrentMaterialClass, SetCurrentMaterialClass, VT_BSTR) \
  DISP_PROPERTY_EX(theClass, u"CurrentMaterial", GetCurrentMaterial, SetCurrentMaterial, VT_BSTR)              \
  DISP_PROPERTY_EX(theClass, u"ShopRate", GetShopRate, SetShopRate, VT_R8)                                     \
  DISP_PROPERTY_EX(theClass, u"ShopRateApplied", GetShopRateApplied, SetShopRateApplied, VT_BOOL)              \
  DISP_FUNCTION(theClass, u"ResetShopRate", ResetShopRate, VT_EMPTY, VTS_NONE)                                 \
  DISP_FUNCTION(theClass, u"GetMaterialClassesCount", GetMaterialClassesCount, VT_I4, VTS_NONE)                \
  DISP_FUNCTION(theClass, u"GetMaterialClasses", GetMaterialClasses, VT_VARIANT, VTS_NONE)                     \
  DISP_FUNCTION(theClass, u"GetMaterialCount", GetMaterialCount, VT_I4, VTS_BSTR)                              \
  DISP_FUNCTION(theClass, u"GetMaterials", GetMaterials, VT_VARIANT, VTS_BSTR)

// The declarations of the twelve shared early-bound methods and ResetShopRate in a dispatch part.
#define AU_DECLARE_GENERAL_ANALYSIS_SHARED() \
  AU_GENERAL_ANALYSIS_SHARED_METHODS(override) \
  STDMETHOD(ResetShopRate)() override;

namespace au {

// An amount (cost, time, length) as the checked reading takes it: finite, from 0 to kMaxTypedAmount.
inline bool IsNonNegative(double value) { return IsTakenNumber(value, kTypedAmountRange); }
// A percentage from 0 to 100.
inline bool IsPercent(double value) { return IsTakenNumber(value, {0.0, 100.0}); }

}  // namespace au

// The twelve shared early-bound methods and ResetShopRate of part Dispatch of `theClass`.
#define AU_IMPLEMENT_GENERAL_ANALYSIS_SHARED(theClass)                                                        \
  HRESULT theClass::XDispatch::get_CurrentMaterialClass(BSTR* name) {                                      \
    METHOD_PROLOGUE(theClass, Dispatch)                                                                    \
    return au::TextOut(pThis->GetCurrentMaterialClass(), name);                                            \
  }                                                                                                        \
  HRESULT theClass::XDispatch::put_CurrentMaterialClass(BSTR name) {                                       \
    METHOD_PROLOGUE(theClass, Dispatch)                                                                    \
    pThis->SetCurrentMaterialClass(CString(name ? name : u""));                                            \
    return S_OK;                                                                                           \
  }                                                                                                        \
  HRESULT theClass::XDispatch::get_CurrentMaterial(BSTR* name) {                                           \
    METHOD_PROLOGUE(theClass, Dispatch)                                                                    \
    return au::TextOut(pThis->GetCurrentMaterial(), name);                                                 \
  }                                                                                                        \
  HRESULT theClass::XDispatch::put_CurrentMaterial(BSTR name) {                                            \
    METHOD_PROLOGUE(theClass, Dispatch)                                                                    \
    pThis->SetCurrentMaterial(CString(name ? name : u""));                                                 \
    return S_OK;                                                                                           \
  }                                                                                                        \
  HRESULT theClass::XDispatch::get_ShopRate(double* rate) {                                                \
    METHOD_PROLOGUE(theClass, Dispatch)                                                                    \
    const double value = pThis->GetShopRate();                                                             \
    return au::ValueOut(value, rate, value < 0.0 ? S_FALSE : S_OK);                                        \
  }                                                                                                        \
  HRESULT theClass::XDispatch::put_ShopRate(double rate) {                                                 \
    METHOD_PROLOGUE(theClass, Dispatch)                                                                    \
    pThis->SetShopRate(rate);                                                                              \
    return S_OK;                                                                                           \
  }                                                                                                        \
  HRESULT theClass::XDispatch::get_ShopRateApplied(VARIANT_BOOL* applied) {                                \
    METHOD_PROLOGUE(theClass, Dispatch)                                                                    \
    return au::ValueOut(au::BoolOf(pThis->GetShopRateApplied() != 0), applied, S_OK);                      \
  }                                                                                                        \
  HRESULT theClass::XDispatch::put_ShopRateApplied(VARIANT_BOOL applied) {                                 \
    METHOD_PROLOGUE(theClass, Dispatch)                                                                    \
    pThis->SetShopRateApplied(applied);                                                                    \
    return S_OK;                                                                                           \
  }                                                                                                        \
  HRESULT theClass::XDispatch::GetMaterialClassesCount(long* count) {                                      \
    METHOD_PROLOGUE(theClass, Dispatch)                                                                    \
    return au::ValueOut(pThis->GetMaterialClassesCount(), count, S_OK);                                    \
  }                                                                                                        \
  HRESULT theClass::XDispatch::GetMaterialClasses(VARIANT* names) {                                        \
    METHOD_PROLOGUE(theClass, Dispatch)                                                                    \
    return au::VariantOut(pThis->GetMaterialClasses(), names);                                             \
  }                                                                                                        \
  HRESULT theClass::XDispatch::GetMaterialCount(BSTR materialClass, long* count) {                         \
    METHOD_PROLOGUE(theClass, Dispatch)                                                                    \
    return au::ValueOut(pThis->GetMaterialCount(CString(materialClass ? materialClass : u"")), count, S_OK); \
  }                                                                                                        \
  HRESULT theClass::XDispatch::GetMaterials(BSTR materialClass, VARIANT* names) {                          \
    METHOD_PROLOGUE(theClass, Dispatch)                                                                    \
    return au::VariantOut(pThis->GetMaterials(CString(materialClass ? materialClass : u"")), names);       \
  }                                                                                                        \
  HRESULT theClass::XDispatch::ResetShopRate() {                                                           \
    METHOD_PROLOGUE(theClass, Dispatch)                                                                    \
    return pThis->ResetShopRateResult();                                                                   \
  }
