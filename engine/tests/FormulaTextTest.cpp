// The calculation texts under the bridge's unit system (millimetre units, currency "EUR") with "." and ","
// as decimal separator: exact texts per builder family, the duration units, the small-volume notation,
// the cut and setup variants, and a count of 0 shown as 1 instead of an infinite unit cost.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "EngineAccessors.h"
#include "FakeBridge.h"
#include "FormulaText.h"
#include "RecordingUnitSystem.h"
#include "UnitSystem.h"
#include "mvmFormulaText.h"

#include "ui/res/Resources.h"

namespace formula_text_test {

using Weldment::FormatAreaCostFormula;
using Weldment::FormatAssemblyCostFormula;
using Weldment::FormatAssemblyOperationCostFormula;
using Weldment::FormatComponentCostFormula;
using Weldment::FormatCurrency;
using Weldment::FormatCutCostFormula;
using Weldment::FormatCutPathTimeCostFormula;
using Weldment::FormatCutTimeCostFormula;
using Weldment::FormatDuration;
using Weldment::FormatLengthCostFormula;
using Weldment::FormatLibraryFeatureCostFormula;
using Weldment::FormatLotSetupCostFormula;
using Weldment::FormatPartCostFormula;
using Weldment::FormatPerFeatureCostFormula;
using Weldment::FormatPerUnitCostFormula;
using Weldment::FormatSetupCostPerPartFormula;
using Weldment::FormatSetupCostShareFormula;
using Weldment::FormatStrokeCostFormula;
using Weldment::FormatSumTimesValueFormula;
using Weldment::FormatTimeCostFormula;
using Weldment::FormatTimeOperationCostFormula;
using Weldment::FormatTimePerLength;
using Weldment::FormatVolume;
using Weldment::FormatVolumeCostFormula;
using Weldment::FormatWeightCostFormula;
using Weldment::FormatWeldBeadCostFormula;
using Weldment::SetProcessUnitSystem;
using Weldment::mvmFormulaText;

// Adds the English resource module to the fake bridge, so that the unit system can take its unit
// words from real resources.
class BridgeWithUnits : public FakeBridge {
 public:
  HMODULE GetBridgeResourceModule() override {
    // The static runs the load once per process, at the first call, and later bridges share the
    // module. A failed load is reported once and not tried again; the calls after it return the
    // same null.
    static HMODULE module = [] {
      // When MRV_SOURCE_DIR is not set, the path starts at the current directory, so the tests
      // then have to be run from the source root.
      const char* root = std::getenv("MRV_SOURCE_DIR");
      CString error;
      HINSTANCE loaded = mrv::res::LoadResourceModule(
          CString::FromUtf8(std::string(root ? root : ".") + "/resources/lang/english/StudioLinkResU.mrvres"),
          &error);
      if (!loaded) ADD_FAILURE() << "bridge resources: " << error.ToUtf8();
      return loaded;
    }();
    return module;
  }
};

struct Case {
  const char* what;
  std::function<CString()> build;
  // The expected text with "." as separator; it may hold the placeholders {lot}, {asm} and {pc},
  // which Expected fills in.
  const char16_t* point;
  // Under a decimal comma; null when it is the point text with every "." read as ",".
  const char16_t* comma = nullptr;
};

// The parameter is the decimal separator, so each TEST_P below runs once with a point and once
// with a comma.
class FormulaText : public ::testing::TestWithParam<const char16_t*> {
 protected:
  void SetUp() override {
    m_units = std::make_shared<UnitSystem>(&m_bridge);
    m_units->SetUnitSystem(1, GetParam(), u"EUR");
    // The formatters take no unit system as an argument; they find it through this process-wide
    // setting, so it must be in place before a case is built.
    SetProcessUnitSystem(m_units);
  }
  // Takes the unit system out of the process-wide setting before the fixture goes, as it holds a
  // pointer to the fixture's bridge.
  void TearDown() override { SetProcessUnitSystem(nullptr); }

  // The words of the lot, assembly and piece units are the bridge's resources; the texts here use
  // placeholders for them.
  CString Expected(const Case& c) const {
    CString text = c.point;
    // Turns "2.5000 EUR" into "2,5000 EUR" unless the case brings its own comma text, which it
    // needs when some number keeps its point.
    if (m_units->UsesDecimalComma()) {
      if (c.comma)
        text = c.comma;
      else
        text.Replace(u".", u",");
    }
    // The unit words go in after the separators have been swapped; in the other order, a "."
    // inside a resource word would become a comma too and the comparison would fail.
    text.Replace(u"{lot}", m_units->GetUnitSymbol(6));
    text.Replace(u"{asm}", m_units->GetUnitSymbol(27));
    text.Replace(u"{pc}", m_units->GetUnitSymbol(16));
    return text;
  }
  void Check(const std::vector<Case>& cases) const {
    for (const Case& c : cases)
      EXPECT_EQ(c.build(), Expected(c)) << c.what << " under \"" << CString(GetParam()).ToUtf8() << "\"";
  }

  // Declared before m_units, so it is destroyed after it and the bridge pointer held by the unit
  // system stays valid.
  BridgeWithUnits m_bridge;
  std::shared_ptr<UnitSystem> m_units;
};

// The parameter types are deduced from the builder alone; type_identity_t keeps the arguments out
// of the deduction. A literal such as 4 therefore converts to the builder's own type instead of
// causing a conflict.
template <class... Args>
std::function<CString()> Text(void (*builder)(CString&, Args...), std::type_identity_t<Args>... args) {
  // The arguments are captured by value, since the callable runs later, in Check, when Text has
  // long returned.
  return [=] {
    // Starting from a filled string catches a builder that appends to its output instead of
    // replacing it.
    CString text = u"previous content";
    builder(text, args...);
    return text;
  };
}

// The number of decimals is part of what is checked: length and area costs have two, weight,
// stroke and weld bead costs four. The assembly operation takes its time in seconds and leaves the
// division visible: 2 * 60 * 150 / 3600 = 5.
TEST_P(FormulaText, ValueAndProductFormulas) {
  Check({
      {"currency", Text(FormatCurrency, 12.5), u"12.5000 EUR"},
      {"per part", Text(FormatPartCostFormula, 10.0, 2.5), u"10.0000 EUR = 2.5000 EUR/part"},
      {"per assembly", Text(FormatAssemblyCostFormula, 10.0, 2.5), u"10.0000 EUR = 2.5000 EUR/{asm}"},
      {"length", Text(FormatLengthCostFormula, 25.0, 100.0, 0.25), u"25.00 EUR = 100.00 mm * 0.25 EUR/mm"},
      {"area", Text(FormatAreaCostFormula, 4.0, 200.0, 0.02), u"4.00 EUR = 200.00 mm² * 0.02 EUR/mm²"},
      {"weight", Text(FormatWeightCostFormula, 7.5, 1.5, 5.0), u"7.5000 EUR = 1.50 kg * 5.0000 EUR/kg"},
      {"stroke", Text(FormatStrokeCostFormula, 6.0, 4, 1.5), u"6.0000 EUR = 1.5000 EUR/item * 4"},
      {"weld bead", Text(FormatWeldBeadCostFormula, 2.5, 500.0, 0.005), u"2.5000 EUR = 500.00 mm * 0.0050 EUR/mm"},
      {"volume", Text(FormatVolume, 2.5), u"2.5000 cm³"},
      {"assembly operation", Text(FormatAssemblyOperationCostFormula, 5.0, 60.0, 2, 150.0),
       u"5.0000 EUR = 2 * 60.00 EUR/hr * (150.00/3600) hr"},
  });
}

// The unit cost is derived from the total, 1200 / 3 = 400, and a count of 0 divides by 1, so 50
// stays 50. The setup share works the other way round: it is given the amount to be split and puts
// the quotient in front, 10 / 4 = 2.5. The per-feature and library texts differ just in the
// decimals of the unit cost.
TEST_P(FormulaText, PerUnitFormulas) {
  Check({
      {"component: two blanks before the asterisk", Text(FormatComponentCostFormula, 12.0, 3, 4.0),
       u"12.0000 EUR = 3  * 4.0000 EUR/part"},
      {"per unit: two blanks", Text(FormatPerUnitCostFormula, 1200.0, 3), u"1200.0000 EUR = 3  * 400.0000 EUR/{pc}"},
      {"per unit, count 0 taken as 1", Text(FormatPerUnitCostFormula, 50.0, 0), u"50.0000 EUR = 1  * 50.0000 EUR/{pc}"},
      {"per feature", Text(FormatPerFeatureCostFormula, 10.0, 4), u"10.0000 EUR = 4 item * 2.5000 EUR/item"},
      {"per feature, count 0", Text(FormatPerFeatureCostFormula, 10.0, 0), u"10.0000 EUR = 1 item * 10.0000 EUR/item"},
      {"library feature", Text(FormatLibraryFeatureCostFormula, 10.0, 4), u"10.0000 EUR = 4 item * 2.50 EUR/item"},
      {"setup share", Text(FormatSetupCostShareFormula, 10.0, 4), u"2.5000 EUR = 10.00 EUR / 4 {lot}/EUR"},
      {"setup share, count 0", Text(FormatSetupCostShareFormula, 10.0, 0), u"10.0000 EUR = 10.00 EUR / 1 {lot}/EUR"},
  });
}

// The last two integers of the per-part formula choose the divisor. With 1, 0 it is the lot, 100 /
// 20 = 5; with 0, 1 it is the total quantity, 100 / 100 = 1; with 2, 0 and -1, 1 it is a single
// part or assembly. The lot setup case carries its own comma text because its hours are printed as
// 1.50 under both separators.
TEST_P(FormulaText, SetupFormulas) {
  Check({
      {"per lot", Text(FormatSetupCostPerPartFormula, 5.0, 100.0,
                                                                            20, 100, 1, 0),
       u"5.0000 EUR = (100.0000 EUR/{lot}) / (20 {lot})"},
      {"per total quantity", Text(FormatSetupCostPerPartFormula,
                                                                                      1.0, 100.0, 20, 100, 0, 1),
       u"1.0000 EUR = (100.0000 EUR/item) / (100 item)"},
      {"per part", Text(FormatSetupCostPerPartFormula, 100.0,
                                                                            100.0, 20, 100, 2, 0),
       u"100.0000 EUR = (100.0000 EUR/part) / (1 part)"},
      {"per assembly", Text(FormatSetupCostPerPartFormula, 100.0,
                                                                                100.0, 20, 100, -1, 1),
       u"100.0000 EUR = (100.0000 EUR/{asm}) / (1 {asm})"},
      {"lot setup: the hours keep their point",
       Text(FormatLotSetupCostFormula, 45.0, 30.0, 15.0, 1.5, 3),
       u"45.0000 EUR = ((30.00 EUR/hr + 15.00 EUR/hr) * 1.50 hr) / 3",
       u"45,0000 EUR = ((30,00 EUR/hr + 15,00 EUR/hr) * 1.50 hr) / 3"},
      {"sum times value", Text(FormatSumTimesValueFormula, 45.0, 40.0, 20.0, 45.0),
       u"45.0000 EUR = (40.0000 EUR/hr + 20.0000 EUR/hr) * 45.00 min"},
  });
}

// FormatDuration takes minutes and picks the unit by size: below 1 it shows seconds, so 0.5 gives
// 30.00 s, and from 60 on hours, so 90 gives 1.50 hr. The cases at 1, 59.5 and 60 pin both
// borders. In the cost texts the last argument chooses the rate: 1 shows the shop rate 60, 0 shows
// the sum 40 + 20. For 90 minutes that is 1.5 * 60 = 90.
TEST_P(FormulaText, TimeFormulas) {
  Check({
      {"0.5 min", [] { return FormatDuration(0.5); }, u"30.00 s"},
      {"0 min", [] { return FormatDuration(0); }, u"0.00 s"},
      {"1 min", [] { return FormatDuration(1); }, u"1.00 min"},
      {"59 min", [] { return FormatDuration(59); }, u"59.00 min"},
      {"59.5 min stays in minutes", [] { return FormatDuration(59.5); }, u"59.50 min"},
      {"60 min", [] { return FormatDuration(60); }, u"1.00 hr"},
      {"90 min", [] { return FormatDuration(90); }, u"1.50 hr"},
      {"time per length", [] { return FormatTimePerLength(0.5); }, u"0.50 s/mm"},
      {"time operation", Text(FormatTimeOperationCostFormula, 30.0, 30.0, 60.0),
       u"30.0000 EUR = 30.00 min * 60.0000 EUR/hr"},
      {"time cost at the shop rate",
       Text(FormatTimeCostFormula, 30.0, 0.5, 40.0, 20.0, 60.0, 1),
       u"30.0000 EUR = 30.00 s * 60.0000 EUR/hr"},
      {"time cost at machine plus labour",
       Text(FormatTimeCostFormula, 90.0, 90.0, 40.0, 20.0, 60.0, 0),
       u"90.0000 EUR = 1.50 hr * (40.0000 EUR/hr + 20.0000 EUR/hr)"},
      {"cut path at the shop rate",
       Text(FormatCutPathTimeCostFormula, 3.0, 200.0, 0.5,
                                                                     40.0, 20.0, 60.0, 1),
       u"3.0000 EUR = 200.00 mm * 0.50 s/mm * 60.0000 EUR/hr"},
      {"cut path at machine plus labour",
       Text(FormatCutPathTimeCostFormula, 3.0, 200.0, 0.5,
                                                                     40.0, 20.0, 60.0, 0),
       u"3.0000 EUR = 200.00 mm * 0.50 s/mm * (40.0000 EUR/hr + 20.0000 EUR/hr)"},
  });
}

TEST_P(FormulaText, CutFormulas) {
  using Cut = void (*)(CString&, double, double, int32_t, int32_t, double, int32_t, double);
  using CutTime = void (*)(CString&, double, double, int32_t, int32_t, double, double, double, double, int32_t);
  // The pointer types spell out the full parameter lists, so a changed signature fails to compile
  // here instead of passing through silent conversions.
  const Cut cut = FormatCutCostFormula;
  const CutTime cutTime = FormatCutTimeCostFormula;
  Check({
      {"by quantity", Text(cut, 5.0, 250.0, 3, 1, 0.0, 0, 0.02), u"5.00 EUR = 250.00 mm * 0.0200 EUR/mm"},
      {"by quantity with an added cost: trailing blank", Text(cut, 5.0, 250.0, 3, 1, 0.01, 0, 0.02),
       u"5.00 EUR = (250.00 mm * 0.0200 EUR/mm) + 0.01 EUR "},
      {"by count", Text(cut, 6.0, 250.0, 3, 2, 0.0, 0, 0.02), u"6.00 EUR = 3 item * 2.0000 EUR/item"},
      {"by count 0", Text(cut, 6.0, 250.0, 0, 2, 0.0, 0, 0.02), u"6.00 EUR = 1 item * 6.0000 EUR/item"},
      {"other method", Text(cut, 6.0, 250.0, 3, 7, 0.0, 0, 0.02), u"6.00 EUR = "},
      {"other method with an added cost", Text(cut, 6.0, 250.0, 3, 7, 0.5, 0, 0.02), u"6.00 EUR = () + 0.50 EUR "},
      {"time by quantity", Text(cutTime, 5.0, 250.0, 3, 1, 0.5, 40.0, 20.0, 0.0, 0),
       u"5.0000 EUR = 250.00 mm * 0.50 s/mm * (40.00 EUR/hr + 20.00 EUR/hr)"},
      {"time by count with an added cost", Text(cutTime, 5.0, 250.0, 3, 2, 0.5, 40.0, 20.0, 1.0, 0),
       u"5.0000 EUR = 3 item * 0.50 s/item * (40.00 EUR/hr + 20.00 EUR/hr) + 1.00 EUR"},
      {"time, other method", Text(cutTime, 5.0, 250.0, 3, 0, 0.5, 40.0, 20.0, 0.0, 0),
       u"5.0000 EUR =  * 0.50  * (40.00 EUR/hr + 20.00 EUR/hr)"},
  });
}

// With the flag set, 0.00004 is written as 4.0000E-5, while 0.0001 stays in plain notation; with
// the flag clear, four decimals reduce 0.00004 to 0.0000. The tiny 1e-9 is shown as zero even with
// the flag. Under a decimal comma the exponent form and that zero keep their point, hence the
// separate comma texts.
TEST_P(FormulaText, VolumeCostSwitchesToExponentOnlyWithTheFlag) {
  using Volume = void (*)(CString&, double, double, double, uint8_t);
  const Volume volume = FormatVolumeCostFormula;
  Check({
      {"small, flag set: exponent with a point", Text(volume, 0.4, 0.00004, 10000.0, uint8_t(1)),
       u"0.4000 EUR = 4.0000E-5 cm³ * 10000.0000 EUR/cm³", u"0,4000 EUR = 4.0000E-5 cm³ * 10000,0000 EUR/cm³"},
      {"small, flag clear", Text(volume, 0.4, 0.00004, 10000.0, uint8_t(0)),
       u"0.4000 EUR = 0.0000 cm³ * 10000.0000 EUR/cm³"},
      {"tiny, flag set: still zero", Text(volume, 0.0, 1e-9, 10000.0, uint8_t(1)),
       u"0.0000 EUR = 0.0000 cm³ * 10000.0000 EUR/cm³", u"0,0000 EUR = 0.0000 cm³ * 10000,0000 EUR/cm³"},
      {"at the limit, flag set", Text(volume, 1.0, 0.0001, 10000.0, uint8_t(1)),
       u"1.0000 EUR = 0.0001 cm³ * 10000.0000 EUR/cm³"},
  });
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so the separators
// are spelled out as words.
INSTANTIATE_TEST_SUITE_P(Separators, FormulaText, ::testing::Values(u".", u","),
                         [](const auto& info) { return CString(info.param) == u"." ? "Point" : "Comma"; });

// The time-cost formula of a pass is written when first read: it must read as the text written at the
// calculation whatever happened to the units in between, in a copy too.
TEST(mvmFormulaText, ReadsAsTheTextWrittenAtTheCalculation) {
  BridgeWithUnits bridge;
  const auto units = std::make_shared<UnitSystem>(&bridge);
  // Something that happens to the units between the calculation and the first reading of the text;
  // the first entry changes nothing and serves as the control.
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}},
      {"decimal comma", [&] { units->SetDecimalSeparator(u","); }},
      {"currency", [&] { units->SetCurrencySymbol(u"USD"); }},
      {"inch system", [&] { units->SetUnitSystem(0, u",", u"GBP"); }},
      {"another unit system",
       [&] {
         // Puts a different object in the process-wide setting and leaves units itself unchanged,
         // whereas the entries above alter the very object that was in use at the calculation.
         auto other = std::make_shared<UnitSystem>(&bridge);
         other->SetUnitSystem(0, u",", u"CHF");
         SetProcessUnitSystem(other);
       }},
      {"no unit system", [] { SetProcessUnitSystem(nullptr); }},
  };
  struct Numbers {
    double cost, minutes, rate1, rate2, shopRate;
    uint8_t shopRateApplied;
  };
  // The first set uses the shop rate, the others the two separate rates. The last one mixes very
  // large and very small values, so that a difference in rounding or digits between the two paths
  // would show.
  const Numbers numbers[] = {
      {30.0, 0.5, 40.0, 20.0, 60.0, 1}, {90.0, 90.0, 40.0, 20.0, 60.0, 0}, {1234567.0, 45.0, 1e-9, 2e6, 0.0, 0}};
  for (const Change& change : changes) {
    for (const Numbers& n : numbers) {
      SCOPED_TRACE(change.what);
      // Both calls are needed in each round, as the previous change may have altered units itself
      // or replaced or cleared the process-wide setting.
      units->SetUnitSystem(1, u".", u"EUR");
      SetProcessUnitSystem(units);
      // The CString overload writes its text at once, under the units in force now, and so
      // supplies the reference for the deferred one.
      CString eager;
      Weldment::FormatTimeCostFormula(eager, n.cost, n.minutes, n.rate1, n.rate2, n.shopRate, n.shopRateApplied);
      mvmFormulaText deferred;
      Weldment::FormatTimeCostFormula(deferred, n.cost, n.minutes, n.rate1, n.rate2, n.shopRate, n.shopRateApplied);
      // Copied while the text is still unwritten, so the copy has to carry all it needs to produce
      // the text by itself.
      const mvmFormulaText copy = deferred;
      // Has to hold although no one has read the text yet: a pending formula does not count as
      // empty.
      EXPECT_FALSE(deferred.IsEmpty());
      change.apply();
      // The first reading comes after the change, so a text built from the current units would
      // differ here. The copy is read separately because reading one object does not write the
      // other.
      EXPECT_EQ(deferred, eager);
      EXPECT_EQ(copy.Get(), eager);
      units->SetUnitSystem(1, u".", u"EUR");
      EXPECT_EQ(deferred, eager);  // read once, it stays
    }
  }
  // Without a unit system the numbers render bare, and stay bare once one is set.
  SetProcessUnitSystem(nullptr);
  CString bare;
  Weldment::FormatTimeCostFormula(bare, 90.0, 90.0, 40.0, 20.0, 60.0, 0);
  mvmFormulaText deferred;
  Weldment::FormatTimeCostFormula(deferred, 90.0, 90.0, 40.0, 20.0, 60.0, 0);
  // Set between the calculation and the first reading, so a formula that looked up its units only
  // when read would gain symbols and differ from bare.
  SetProcessUnitSystem(units);
  EXPECT_EQ(deferred, bare);
  // The unit system uses the local bridge, so it must leave the process-wide setting before this
  // test returns.
  SetProcessUnitSystem(nullptr);
}

// A unit system that cannot freeze its answers gets the text at once.
TEST(mvmFormulaText, IsWrittenAtOnceUnderAUnitSystemThatCannotFreeze) {
  // Formats any number as just the currency symbol. The text then shows nothing but which symbol
  // was in force when each part was written.
  struct CurrencyUnits : enginetest::RecordingUnitSystem {
    CString Format(int32_t, double, int32_t) const override { return currency; }
  };
  const auto units = std::make_shared<CurrencyUnits>();
  units->currency = u"EUR";
  SetProcessUnitSystem(units);
  mvmFormulaText text;
  Weldment::FormatTimeCostFormula(text, 90.0, 90.0, 40.0, 20.0, 60.0, 0);
  // Changed after the formula was made but before it is read; a late rendering would put USD in
  // the text expected below.
  units->currency = u"USD";
  EXPECT_EQ(text, CString(u"EUR = EUR  * (EUR + EUR)"));
  // A plain string assigned afterwards replaces the formula text, and Empty then clears that as
  // well.
  text = CString(u"kept");
  EXPECT_EQ(text, CString(u"kept"));
  text.Empty();
  EXPECT_TRUE(text.IsEmpty());
  // Resets the process-wide setting so that later tests do not format with this stand-alone unit
  // system.
  SetProcessUnitSystem(nullptr);
}

}  // namespace formula_text_test
