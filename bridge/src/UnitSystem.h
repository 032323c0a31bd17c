// The unit system of the running session: formats values with the unit texts of the chosen system (taken
// from the bridge's language resources), the currency symbol and the user's decimal separator, and reads
// typed numbers whichever of "." and "," they use, independent of the process locale.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "UnitSystemInterface.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class CostingAppBridgeInterface;

class UnitSystem : public UnitSystemInterface {
 public:
  static constexpr int kUnitTextCount = 31;

  // Takes the bridge's resource module now; the unit texts are loaded from it by SetUnitSystem.
  explicit UnitSystem(CostingAppBridgeInterface* bridge);
  UnitSystem(const UnitSystem&) = delete;
  UnitSystem& operator=(const UnitSystem&) = delete;

  void SetUnitSystem(int32_t system, const CString& decimalSeparator, const CString& currencySymbol) override;
  void SetCurrencySymbol(const CString& currencySymbol) override;
  void SetDecimalSeparator(const CString& decimalSeparator) override;
  double ParseNumber(const CString& text) const override;
  CString Format(int32_t kind, double value, int32_t decimals) const override;
  CString GetUnitSymbol(int32_t kind) const override;
  CString GetRateUnitSymbol(int32_t a, int32_t b) const override;
  bool UsesDecimalComma() const override;
  CString ToDisplayNumberText(const CString& text) const override;
  int32_t GetUnitSystem() const override;
  CString ToInvariantNumberText(const CString& text) const override;
  // Made again by every setter, so handing it out costs a reference count.
  std::shared_ptr<const UnitSystemInterface> GetFormatSnapshot() const override { return m_snapshot; }

  // The string ids of the unit texts U0..U30 of a unit system (system 0 or 1; others use system 1's).
  static const std::array<UINT, kUnitTextCount>& GetUnitTextIds(int32_t system);

 private:
  using TextRoutine = std::function<CString()>;
  struct FrozenCopy {};

  // A copy of `live`'s texts with routines of its own (the routines read the object they belong to).
  UnitSystem(const UnitSystem& live, FrozenCopy);
  void BindRoutines();
  void Freeze();
  CString Rate(int unitText) const;

  std::map<int32_t, TextRoutine> m_formatSuffixes;
  std::map<int32_t, TextRoutine> m_symbols;
  CString m_currencySymbol;
  std::array<CString, kUnitTextCount> m_unitTexts;
  CString m_decimalSeparator;
  CString m_space;
  CString m_slash;
  int32_t m_unitSystem;
  HMODULE m_resourceModule;
  // Null in a frozen copy itself.
  std::shared_ptr<const UnitSystem> m_snapshot;
};
