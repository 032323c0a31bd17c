// The settings of a structural member as a script reads and changes them: its profile (only one the
// template's bars offer in the member's material), its cost method and the unit length of the stock bars
// it is cut from, besides the material and shop-rate members every general-body analysis has.
#pragma once

#include <functional>

#include "StockInfo.h"
#include "auGeneralCostAnalysis.h"
#include "auGeneralCostInterfaces.h"

class auStructuralCostAnalysis : public auGeneralCostAnalysis {
 public:
  explicit auStructuralCostAnalysis(const auBodyRef& body);

  // The analysis of a structural member, with one reference.
  static auCostAnalysisInterface* Create(const auBodyRef& body);

  // A stock unit length text as a number: the leading number, read with "," taken as the decimal
  // separator; 0 when there is none (ReadStockLengthText).
  static double ParseUnitLength(const CString& text);

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Dispatch, ICostAnalysisStructural)
  AU_DECLARE_DISPATCH_MEMBERS()
  AU_DECLARE_GENERAL_ANALYSIS_SHARED()
  STDMETHOD(get_CurrentProfileStandard)(BSTR* standard) override;
  STDMETHOD(get_CurrentProfileType)(BSTR* type) override;
  STDMETHOD(get_CurrentProfileSize)(BSTR* size) override;
  STDMETHOD(get_CurrentCostMethodType)(long* method) override;
  STDMETHOD(put_CurrentCostMethodType)(long method) override;
  STDMETHOD(get_CurrentStockUnitLength)(double* length) override;
  STDMETHOD(put_CurrentStockUnitLength)(double length) override;
  STDMETHOD(SetCurrentProfile)(BSTR standard, BSTR type, BSTR size, VARIANT_BOOL* set) override;
  END_INTERFACE_PART(Dispatch)

 protected:
  BSTR GetCurrentProfileStandard();
  BSTR GetCurrentProfileType();
  BSTR GetCurrentProfileSize();
  // 1 by the member's own length, 2 cut from stock bars; -1 without a body.
  long GetCurrentCostMethodType();
  void SetCurrentCostMethodType(long method);
  // In the template's bar length unit, as the engine keeps it.
  double GetCurrentStockUnitLength();
  void SetCurrentStockUnitLength(double length);
  // -1 when the template's bars of the member's material offer the profile and the member took it, else 0.
  VARIANT_BOOL SetCurrentProfile(const CString& standard, const CString& type, const CString& size);

 private:
  bool ReadStructural(Weldment::StockInfo& record);
  // Reads the record, lets `change` alter it, hands it back whole and rebuilds the member.
  void ChangeStructural(const std::function<void(Weldment::StockInfo&)>& change);
  BSTR ProfileText(CString Weldment::StockInfo::*field);
};
