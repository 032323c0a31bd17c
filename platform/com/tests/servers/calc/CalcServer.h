// The test server's dual interface and identities, shared with the tests that drive it.
#pragma once

#include "com/Dispatch.h"

// {6B1A44C2-3E1D-4B5A-9C61-0D2F7A1B9E01}
inline constexpr CLSID CLSID_CalcServer = com_detail::ParseGuid("6B1A44C2-3E1D-4B5A-9C61-0D2F7A1B9E01");
#define CALC_CLSID_TEXT u"{6B1A44C2-3E1D-4B5A-9C61-0D2F7A1B9E01}"
#define CALC_PROGID u"MrvTest.Calc.1"
#define CALC_PROGID_INDEPENDENT u"MrvTest.Calc"

struct ICalcServer : public IDispatch {
  MRV_INTERFACE_ID("6B1A44C2-3E1D-4B5A-9C61-0D2F7A1B9E02");
  virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
  virtual HRESULT Describe(BSTR name, LONG count, double value, VARIANT_BOOL flag, BSTR* text) = 0;
  virtual HRESULT Split(BSTR text, VARIANT* parts) = 0;

 protected:
  ~ICalcServer() = default;
};
