// Numbers as the user reads and types them: values with the unit texts of the chosen unit system, the
// currency symbol and the user's decimal separator. Values arrive already in the chosen units; nothing here
// converts.
#pragma once

#include <cstdint>
#include <memory>

#include "mrvExport.h"

#include "base/CString.h"

class MRV_EXPORT_CLASS UnitSystemInterface {
 public:
  virtual ~UnitSystemInterface() = default;
  // system: a Weldment::UnitSystemEnum value (0 inch-based, 1 millimetre-based).
  virtual void SetUnitSystem(int32_t system, const CString& decimalSeparator, const CString& currencySymbol) = 0;
  virtual void SetCurrencySymbol(const CString& currencySymbol) = 0;
  virtual void SetDecimalSeparator(const CString& decimalSeparator) = 0;
  // The number typed with either "." or ","; 0.0 when the text starts with no number.
  virtual double ParseNumber(const CString& text) const = 0;
  // The value with `decimals` decimals and the unit of the format kind; empty for an unknown kind.
  virtual CString Format(int32_t kind, double value, int32_t decimals) const = 0;
  // The unit text of a symbol kind (a numbering of its own, apart from the format kinds); empty when unknown.
  virtual CString GetUnitSymbol(int32_t kind) const = 0;
  // GetUnitSymbol(a) + "/" + GetUnitSymbol(b).
  virtual CString GetRateUnitSymbol(int32_t a, int32_t b) const = 0;
  virtual bool UsesDecimalComma() const = 0;
  virtual CString ToDisplayNumberText(const CString& text) const = 0;
  // -1 until the first SetUnitSystem.
  virtual int32_t GetUnitSystem() const = 0;
  virtual CString ToInvariantNumberText(const CString& text) const = 0;
  // A frozen copy that answers Format, GetUnitSymbol and GetRateUnitSymbol as they answer now, whatever
  // is set later: a text written from it later reads as one written now. Null when the unit system cannot
  // freeze its answers; a text must then be written at once.
  virtual std::shared_ptr<const UnitSystemInterface> GetFormatSnapshot() const { return nullptr; }
};
