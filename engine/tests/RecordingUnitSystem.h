// A unit system that remembers the system, the decimal separator and the currency it was given, and
// formats nothing.
#pragma once

#include "UnitSystemInterface.h"

#include "base/CString.h"

namespace enginetest {

// Keeps the last values handed to it, so a test can see which unit settings reached the unit
// system. SetUnitSystem replaces all three values, while the two narrower setters change one each.
// Number texts come back unchanged, and the comma query follows the recorded separator.
class RecordingUnitSystem : public UnitSystemInterface {
 public:
  // The starting values -1 and "?" let a test tell a setting that was never passed on.
  int32_t system = -1;
  CString separator = u"?";
  CString currency;
  void SetUnitSystem(int32_t s, const CString& sign, const CString& symbol) override {
    system = s;
    separator = sign;
    currency = symbol;
  }
  void SetCurrencySymbol(const CString& symbol) override { currency = symbol; }
  void SetDecimalSeparator(const CString& sign) override { separator = sign; }
  double ParseNumber(const CString&) const override { return 0.0; }
  CString Format(int32_t, double, int32_t) const override { return CString(); }
  CString GetUnitSymbol(int32_t) const override { return CString(); }
  CString GetRateUnitSymbol(int32_t, int32_t) const override { return CString(); }
  bool UsesDecimalComma() const override { return separator == u","; }
  CString ToDisplayNumberText(const CString& text) const override { return text; }
  int32_t GetUnitSystem() const override { return system; }
  CString ToInvariantNumberText(const CString& text) const override { return text; }
};

}  // namespace enginetest
