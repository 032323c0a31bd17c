// Unit texts, currency and decimal separator of the session, and the number texts built and read with them.
#include "UnitSystem.h"

#include "CostingAppBridgeInterface.h"
#include "mvuTextHelpers.h"

#include "base/WideCrt.h"

namespace {

// Above this magnitude numbers read better in exponent notation.
constexpr double kFixedNotationLimit = 100000.0;

}  // namespace

const std::array<UINT, UnitSystem::kUnitTextCount>& UnitSystem::GetUnitTextIds(int32_t system) {
  static const std::array<UINT, kUnitTextCount> kInch = {
      3009, 3008, 3032, 3033, 3034, 3049, 3050, 3051, 3052, 3053, 4053, 3055, 3056, 3057, 3058, 4051,
      4053, 4054, 4056, 4055, 4057, 4058, 4059, 4060, 4061, 4066, 4067, 4068, 4069, 4070, 4071};
  // U19-U24 (symbol kinds 20-25) are the larger units the values of those kinds are in: ft, ft², ft³, yd, yd²,
  // yd³ and cm, cm², cm³, m, m², m³. U22 and U24 have texts of their own: 3057 and 3054 stay U13's and U10's.
  static const std::array<UINT, kUnitTextCount> kMillimetre = {
      3035, 3036, 3038, 3033, 3034, 3049, 3050, 3051, 3052, 3053, 3054, 3055, 3056, 3057, 3058, 4051,
      4052, 4054, 4056, 4062, 4063, 4064, 4072, 4065, 4073, 4066, 4067, 4068, 4069, 4070, 4071};
  return system == 0 ? kInch : kMillimetre;
}

UnitSystem::UnitSystem(CostingAppBridgeInterface* bridge)
    : m_space(u" "),
      m_slash(u"/"),
      m_unitSystem(-1),
      m_resourceModule(bridge ? bridge->GetBridgeResourceModule() : nullptr) {
  BindRoutines();
  Freeze();
}

UnitSystem::UnitSystem(const UnitSystem& live, FrozenCopy)
    : m_currencySymbol(live.m_currencySymbol),
      m_unitTexts(live.m_unitTexts),
      m_decimalSeparator(live.m_decimalSeparator),
      m_space(live.m_space),
      m_slash(live.m_slash),
      m_unitSystem(live.m_unitSystem),
      m_resourceModule(live.m_resourceModule) {
  BindRoutines();
}

void UnitSystem::Freeze() { m_snapshot.reset(new UnitSystem(*this, FrozenCopy{})); }

void UnitSystem::BindRoutines() {
  auto unit = [this](int index) { return [this, index] { return m_unitTexts[index]; }; };
  auto rate = [this](int index) { return [this, index] { return Rate(index); }; };
  auto currency = [this] { return m_currencySymbol; };

  m_formatSuffixes = {
      {0, unit(0)},   {1, unit(1)},   {2, unit(2)},   {3, currency},   {4, unit(4)},     {5, unit(15)},
      {6, rate(0)},   {7, rate(1)},   {8, rate(2)},   {9, rate(3)},    {10, rate(4)},    {11, rate(9)},
      {12, [] { return CString(); }}, {13, unit(16)}, {14, rate(16)},  {15, rate(15)},   {16, rate(3)},
      {17, rate(26)}};

  m_symbols = {{0, unit(0)}, {1, unit(1)}, {2, unit(3)}, {3, unit(4)}, {4, unit(2)},
               {5, unit(5)}, {6, unit(6)}, {7, currency}};
  // Kinds 8 to 31 are the texts U7 to U30 in order.
  for (int kind = 8; kind <= 31; ++kind) m_symbols.emplace(kind, unit(kind - 1));
}

CString UnitSystem::Rate(int unitText) const { return m_currencySymbol + m_slash + m_unitTexts[unitText]; }

void UnitSystem::SetUnitSystem(int32_t system, const CString& decimalSeparator, const CString& currencySymbol) {
  // Set again as it is (every body read applies its template's format): the texts of the system are loaded
  // already, and the snapshot handed out stays the one texts were made from.
  if (m_unitSystem >= 0 && system == m_unitSystem && decimalSeparator == m_decimalSeparator &&
      currencySymbol == m_currencySymbol)
    return;
  m_unitSystem = system;
  const auto& ids = GetUnitTextIds(system);
  for (int i = 0; i < kUnitTextCount; ++i) m_unitTexts[i] = mvuLoadString(m_resourceModule, ids[i]);
  m_currencySymbol = currencySymbol;
  m_decimalSeparator = decimalSeparator;
  Freeze();
}

void UnitSystem::SetCurrencySymbol(const CString& currencySymbol) {
  m_currencySymbol = currencySymbol;
  Freeze();
}

void UnitSystem::SetDecimalSeparator(const CString& decimalSeparator) {
  m_decimalSeparator = decimalSeparator;
  Freeze();
}

double UnitSystem::ParseNumber(const CString& text) const {
  CString number = text;
  if (UsesDecimalComma()) {
    number.Replace(u",", u".");
  } else if (number.Find(u',') >= 0) {
    // A comma typed where the point is the separator is meant as the decimal point. Before any separator
    // is set it counts as a point too, rather than vanishing ("1,5" would otherwise read as 15).
    number.Replace(u",", m_decimalSeparator.IsEmpty() ? CString(u".") : m_decimalSeparator);
  }
  // The run-time's reading with "." as point, whatever the process locale.
  return wcstod(number.GetString(), nullptr);
}

CString UnitSystem::Format(int32_t kind, double value, int32_t decimals) const {
  const auto routine = m_formatSuffixes.find(kind);
  if (routine == m_formatSuffixes.end()) return CString();
  CString text = mvuFormatDouble(value, decimals, true, -kFixedNotationLimit, kFixedNotationLimit);
  if (!m_decimalSeparator.IsEmpty()) text.Replace(u".", m_decimalSeparator);
  const CString suffix = routine->second();
  if (!suffix.IsEmpty()) text += m_space + suffix;
  return text;
}

CString UnitSystem::GetUnitSymbol(int32_t kind) const {
  const auto routine = m_symbols.find(kind);
  return routine == m_symbols.end() ? CString() : routine->second();
}

CString UnitSystem::GetRateUnitSymbol(int32_t a, int32_t b) const {
  return GetUnitSymbol(a) + m_slash + GetUnitSymbol(b);
}

bool UnitSystem::UsesDecimalComma() const { return m_decimalSeparator == u","; }

CString UnitSystem::ToDisplayNumberText(const CString& text) const {
  CString result = text;
  if (UsesDecimalComma()) result.Replace(u".", m_decimalSeparator);
  return result;
}

int32_t UnitSystem::GetUnitSystem() const { return m_unitSystem; }

CString UnitSystem::ToInvariantNumberText(const CString& text) const {
  CString result = text;
  if (UsesDecimalComma()) result.Replace(u",", u".");
  return result;
}
