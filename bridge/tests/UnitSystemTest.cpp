// Values with their units in both unit systems, the separator and currency, the two kind numberings, and
// reading typed numbers with "." or ",", also under a process locale whose decimal point is a comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "CostingAppBridgeInterface.h"
#include "FileSystemManager.h"
#include "NeutralBridge.h"
#include "UnitSystem.h"

namespace {

// Only the bridge's resource module matters to the unit system.
class FakeBridge : public NeutralBridge {
 public:
  explicit FakeBridge(HMODULE module) : m_module(module) {}
  HMODULE GetBridgeResourceModule() override {
    ++m_moduleRequests;
    return m_module;
  }

  int m_moduleRequests = 0;

 private:
  HMODULE m_module;
};

// The bridge's language module of a language, from the language folders beside the test program.
HMODULE BridgeModule(const char16_t* language) {
  FileSystemManager manager;
  manager.SetCurrentLanguage(language);
  return manager.LoadResourceModule(u"bridge_tests", u"StudioLinkResU.dll");
}

struct FormatCase {
  int32_t kind;
  double value;
  int32_t decimals;
  const char16_t* inch;        // unit system 0
  const char16_t* millimetre;  // unit system 1
};

// Separator ".", currency "EUR", English texts.
const FormatCase kFormatCases[] = {
    {0, 12.5, 2, u"12.50 in", u"12.50 mm"},
    {1, 3.0, 1, u"3.0 lb", u"3.0 kg"},
    {2, 1.0, 0, u"1 in²", u"1 mm²"},
    {3, 1234.5, 2, u"1234.50 EUR", u"1234.50 EUR"},
    {4, 7.0, 0, u"7 item", u"7 item"},
    {5, 15.0, 0, u"15 pc", u"15 pc"},
    {6, 0.25, 2, u"0.25 EUR/in", u"0.25 EUR/mm"},
    {7, 4.5, 1, u"4.5 EUR/lb", u"4.5 EUR/kg"},
    {8, 1.0, 1, u"1.0 EUR/in²", u"1.0 EUR/mm²"},
    {9, 1.0, 1, u"1.0 EUR/part", u"1.0 EUR/part"},
    {10, 1.0, 1, u"1.0 EUR/item", u"1.0 EUR/item"},
    {11, 60.0, 0, u"60 EUR/hr", u"60 EUR/hr"},
    {12, 0.5, 2, u"0.50", u"0.50"},
    {13, 2.0, 0, u"2 in³", u"2 cm³"},
    {14, 2.0, 0, u"2 EUR/in³", u"2 EUR/cm³"},
    {15, 2.0, 0, u"2 EUR/pc", u"2 EUR/pc"},
    {16, 2.0, 0, u"2 EUR/part", u"2 EUR/part"},
    {17, 2.0, 0, u"2 EUR/assembly", u"2 EUR/assembly"},
    {18, 2.0, 0, u"", u""},
    {-1, 2.0, 0, u"", u""},
    {12, 250000.0, 2, u"2.50E+5", u"2.50E+5"},
    {12, -250000.0, 1, u"-2.5E+5", u"-2.5E+5"},
    {0, 100000.0, 1, u"100000.0 in", u"100000.0 mm"},
    {12, 1e-9, 3, u"0.000", u"0.000"},
    {12, -1e-9, 1, u"0.0", u"0.0"},
};

}  // namespace

TEST(UnitSystem, EmptyUntilTheUnitSystemIsSet) {
  FakeBridge bridge(BridgeModule(u"english"));
  UnitSystem units(&bridge);
  EXPECT_EQ(bridge.m_moduleRequests, 1);  // taken once, at construction
  EXPECT_EQ(units.GetUnitSystem(), -1);
  EXPECT_EQ(units.Format(0, 1.5, 2), u"1.50");
  EXPECT_EQ(units.Format(3, 1.5, 2), u"1.50");
  EXPECT_EQ(units.Format(6, 1.5, 2), u"1.50 /");
  EXPECT_EQ(units.GetUnitSymbol(0), u"");
  EXPECT_EQ(units.GetUnitSymbol(7), u"");
  EXPECT_FALSE(units.UsesDecimalComma());
}

TEST(UnitSystem, FormatsEveryKindInBothUnitSystems) {
  FakeBridge bridge(BridgeModule(u"english"));
  UnitSystem units(&bridge);
  for (int32_t system : {0, 1}) {
    units.SetUnitSystem(system, u".", u"EUR");
    EXPECT_EQ(units.GetUnitSystem(), system);
    for (const FormatCase& c : kFormatCases) {
      EXPECT_EQ(units.Format(c.kind, c.value, c.decimals), system == 0 ? c.inch : c.millimetre)
          << "system " << system << " kind " << c.kind << " value " << c.value;
    }
  }
}

TEST(UnitSystem, DecimalCommaAndCurrency) {
  FakeBridge bridge(BridgeModule(u"english"));
  UnitSystem units(&bridge);
  units.SetUnitSystem(1, u",", u"C");
  EXPECT_TRUE(units.UsesDecimalComma());
  EXPECT_EQ(units.Format(3, 1234.5, 4), u"1234,5000 C");
  EXPECT_EQ(units.Format(12, 0.5, 2), u"0,50");
  EXPECT_EQ(units.Format(12, 250000.0, 2), u"2,50E+5");
  units.SetCurrencySymbol(u"$");
  EXPECT_EQ(units.Format(6, 2.0, 1), u"2,0 $/mm");
  units.SetDecimalSeparator(u".");
  EXPECT_FALSE(units.UsesDecimalComma());
  EXPECT_EQ(units.Format(6, 2.0, 1), u"2.0 $/mm");
  units.SetDecimalSeparator(u", ");
  EXPECT_FALSE(units.UsesDecimalComma());  // exactly a single comma counts
}

// Set again as it is, the unit system keeps the snapshot it handed out (texts formatted with it stay valid);
// any part set otherwise, the next snapshot formats with it.
TEST(UnitSystem, SetAgainAsItIsKeepsItsSnapshot) {
  FakeBridge bridge(BridgeModule(u"english"));
  UnitSystem units(&bridge);
  units.SetUnitSystem(1, u".", u"C");
  const std::shared_ptr<const UnitSystemInterface> first = units.GetFormatSnapshot();
  ASSERT_TRUE(first);
  units.SetUnitSystem(1, u".", u"C");
  EXPECT_EQ(units.GetFormatSnapshot(), first);
  struct Change {
    int32_t system;
    const char16_t* separator;
    const char16_t* currency;
    const char16_t* rate;
  };
  for (const Change& change : {Change{1, u".", u"$", u"2.0 $/mm"}, Change{1, u",", u"$", u"2,0 $/mm"},
                               Change{0, u",", u"$", u"2,0 $/in"}}) {
    const std::shared_ptr<const UnitSystemInterface> before = units.GetFormatSnapshot();
    units.SetUnitSystem(change.system, change.separator, change.currency);
    EXPECT_NE(units.GetFormatSnapshot(), before) << CString(change.rate).ToUtf8();
    EXPECT_EQ(units.GetFormatSnapshot()->Format(6, 2.0, 1), change.rate);
    EXPECT_EQ(units.Format(6, 2.0, 1), change.rate);
  }
}

TEST(UnitSystem, SymbolKindsAreANumberingOfTheirOwn) {
  FakeBridge bridge(BridgeModule(u"english"));
  UnitSystem units(&bridge);
  units.SetUnitSystem(0, u".", u"USD");
  EXPECT_EQ(units.Format(2, 1.0, 0), u"1 in²");  // format kind 2 is U2
  EXPECT_EQ(units.GetUnitSymbol(2), u"part");   // symbol kind 2 is U3
  EXPECT_EQ(units.GetUnitSymbol(4), u"in²");
  EXPECT_EQ(units.GetUnitSymbol(7), u"USD");
  EXPECT_EQ(units.GetUnitSymbol(0), u"in");
  EXPECT_EQ(units.GetUnitSymbol(1), u"lb");
  EXPECT_EQ(units.GetUnitSymbol(10), u"hr");
  EXPECT_EQ(units.GetUnitSymbol(17), u"in³");
  EXPECT_EQ(units.GetUnitSymbol(31), u"t");
  EXPECT_EQ(units.GetUnitSymbol(32), u"");
  EXPECT_EQ(units.GetUnitSymbol(-1), u"");
  EXPECT_EQ(units.GetRateUnitSymbol(7, 0), u"USD/in");
  EXPECT_EQ(units.GetRateUnitSymbol(7, -1), u"USD/");

  units.SetUnitSystem(1, u".", u"USD");
  EXPECT_EQ(units.GetUnitSymbol(0), u"mm");
  EXPECT_EQ(units.GetUnitSymbol(14), u"mm");   // the metric thickness
  EXPECT_EQ(units.GetUnitSymbol(11), u"mm³");
  EXPECT_EQ(units.GetRateUnitSymbol(7, 1), u"USD/kg");
}

// Kinds 20-25 name the units the engine converts their values into (ft/cm, ft²/cm², ft³/cm³, yd/m, yd²/m²,
// yd³/m³); the kinds whose texts 23 and 25 once shared keep theirs.
TEST(UnitSystem, LargerUnitKindsNameTheUnitOfTheirValues) {
  FakeBridge bridge(BridgeModule(u"english"));
  UnitSystem units(&bridge);
  struct Case {
    int kind;
    const char16_t* inch;
    const char16_t* metric;
  };
  const Case cases[] = {
      {0, u"in", u"mm"},    {4, u"in²", u"mm²"},   {17, u"in³", u"cm³"},  {20, u"ft", u"cm"},
      {21, u"ft²", u"cm²"}, {22, u"ft³", u"cm³"},  {23, u"yd", u"m"},     {24, u"yd²", u"m²"},
      {25, u"yd³", u"m³"},  {14, u"mm", u"mm"},    {11, u"in³", u"mm³"},  {15, u"m", u"m"},
  };
  for (int system : {0, 1}) {
    units.SetUnitSystem(system, u".", u"USD");
    for (const Case& c : cases)
      EXPECT_EQ(units.GetUnitSymbol(c.kind), CString(system == 0 ? c.inch : c.metric))
          << "kind " << c.kind << " system " << system;
  }
  EXPECT_EQ(units.GetRateUnitSymbol(7, 24), u"USD/m²");
}

TEST(UnitSystem, GermanTextsAndAMissingText) {
  FakeBridge bridge(BridgeModule(u"German"));
  UnitSystem units(&bridge);
  units.SetUnitSystem(0, u",", u"€");
  EXPECT_EQ(units.Format(0, 2.5, 1), u"2,5 Zoll");
  EXPECT_EQ(units.Format(17, 3.0, 2), u"3,00 €/Baugruppe");
  EXPECT_EQ(units.GetUnitSymbol(6), u"Los");
  EXPECT_EQ(units.GetUnitSymbol(31), u"");  // a text the module lacks stays empty
  units.SetUnitSystem(1, u",", u"€");
  EXPECT_EQ(units.Format(0, 2.5, 1), u"2,5 mm");
}

TEST(UnitSystem, NoResourceModuleGivesEmptyTexts) {
  FakeBridge bridge(nullptr);
  UnitSystem units(&bridge);
  units.SetUnitSystem(1, u".", u"EUR");
  EXPECT_EQ(units.Format(0, 1.0, 1), u"1.0");
  EXPECT_EQ(units.Format(6, 1.0, 1), u"1.0 EUR/");
  EXPECT_EQ(units.GetUnitSymbol(7), u"EUR");
}

TEST(UnitSystem, ParseNumberWithEitherSeparator) {
  struct Case {
    const char16_t* separator;
    const char16_t* text;
    double expected;
  };
  const Case cases[] = {
      {u".", u"1,5", 1.5},       {u",", u"1,5", 1.5},        {u",", u"1.5", 1.5},
      {u".", u"1.5", 1.5},       {u".", u"  -2.25mm", -2.25}, {u",", u"\t3,75 EUR", 3.75},
      {u".", u"abc", 0.0},       {u".", u"", 0.0},            {u",", u"1e3", 1000.0},
      {u"", u"1,5", 1.5},        {u"", u"2.5", 2.5},          {u".", u"1,234.5", 1.234},
  };
  FakeBridge bridge(nullptr);
  UnitSystem units(&bridge);
  for (const Case& c : cases) {
    units.SetDecimalSeparator(c.separator);
    EXPECT_DOUBLE_EQ(units.ParseNumber(c.text), c.expected)
        << "separator '" << CString(c.separator) << "' text '" << CString(c.text) << "'";
  }
}

TEST(UnitSystem, NumberTextConversions) {
  FakeBridge bridge(nullptr);
  UnitSystem units(&bridge);
  units.SetDecimalSeparator(u",");
  EXPECT_EQ(units.ToInvariantNumberText(u"3,25"), u"3.25");
  EXPECT_EQ(units.ToDisplayNumberText(u"3.25"), u"3,25");
  units.SetDecimalSeparator(u".");
  EXPECT_EQ(units.ToInvariantNumberText(u"3,25"), u"3,25");
  EXPECT_EQ(units.ToDisplayNumberText(u"3.25"), u"3.25");
}

// The process locale's decimal point must not leak into the texts made or read.
TEST(UnitSystem, IndependentOfTheProcessLocale) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* comma = std::setlocale(LC_ALL, "de_DE.UTF-8");
  if (!comma) {
    // Build the locale privately (once per temp folder) when the system has none installed, before the C
    // library looks in that folder: it remembers a locale it did not find there and never looks again.
    const std::string folder = ::testing::TempDir() + "mrv_locales";
    const std::string command = "test -d '" + folder + "/de_DE.UTF-8' || { mkdir -p '" + folder +
                                "' && localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1; }";
    if (std::system(command.c_str()) == 0) {
      setenv("LOCPATH", folder.c_str(), 1);
      comma = std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
  }
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");

  FakeBridge bridge(BridgeModule(u"english"));
  UnitSystem units(&bridge);
  units.SetUnitSystem(1, u".", u"EUR");
  const CString formatted = units.Format(0, 1234.5, 2);
  const double parsed = units.ParseNumber(u"2.75");
  units.SetDecimalSeparator(u",");
  const double parsedComma = units.ParseNumber(u"2,75");
  const CString formattedComma = units.Format(3, 0.5, 1);
  std::setlocale(LC_ALL, previous.c_str());

  EXPECT_EQ(formatted, u"1234.50 mm");
  EXPECT_DOUBLE_EQ(parsed, 2.75);
  EXPECT_DOUBLE_EQ(parsedComma, 2.75);
  EXPECT_EQ(formattedComma, u"0,5 EUR");
}
