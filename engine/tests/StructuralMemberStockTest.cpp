// Bar stock of a structural member: bars and scrap, cut-list lengths, template matching and weights.
#include "StructuralMemberStock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "mvuTextHelpers.h"

namespace {

using Weldment::StockInfo;
using Weldment::StructuralMemberStock;

// Metric lengths shown as "<number> m" with a decimal comma, read back by a reader that only knows the
// point: what a display text does to a number when it goes through text and back.
class CommaMetreUnits : public UnitSystemInterface {
 public:
  void SetUnitSystem(int32_t, const CString&, const CString&) override {}
  void SetCurrencySymbol(const CString&) override {}
  void SetDecimalSeparator(const CString&) override {}
  double ParseNumber(const CString& text) const override { return std::strtod(text.ToUtf8().c_str(), nullptr); }
  CString Format(int32_t, double value, int32_t decimals) const override {
    CString text = mvuFormatDouble(value, decimals, true, -1e5, 1e5);
    text.Replace(u".", u",");
    return text + u" m";
  }
  CString GetUnitSymbol(int32_t) const override { return CString(u"m"); }
  CString GetRateUnitSymbol(int32_t, int32_t) const override { return CString(); }
  bool UsesDecimalComma() const override { return true; }
  CString ToDisplayNumberText(const CString& text) const override { return text; }
  int32_t GetUnitSystem() const override { return 1; }
  CString ToInvariantNumberText(const CString& text) const override { return text; }
};

struct FakeStructuralCatalog : Weldment::StructuralStockCatalog {
  std::vector<CString> standards{u"ISO"};
  std::vector<CString> shapes{u"square tube", u"Pipe"};
  std::vector<CString> sizes{u"40 x 40 x 4", u"60 x 60 x 5"};
  bool perLength = false;
  std::vector<double> bars;

  std::vector<CString> GetStandards(int32_t) override { return standards; }
  std::vector<CString> GetShapes(int32_t, const CString&) override { return shapes; }
  std::vector<CString> GetSizes(int32_t, const CString&, const CString&) override { return sizes; }
  bool HasPerLengthRows(int32_t, const CString&, const CString&, const CString&) override { return perLength; }
  std::vector<double> GetBarUnitLengths(int32_t, const CString&, const CString&, const CString&) override {
    return bars;
  }
  double GetNearestBarUnitLength(int32_t, const CString&, const CString&, const CString&, double length) override {
    double best = 0.0;
    for (double bar : bars)
      if (best == 0.0 || std::fabs(bar - length) < std::fabs(best - length)) best = bar;
    return best;
  }
};

// A metric member of `length` metres in a cut-list item of `count` members.
void PlaceStructuralMember(StructuralMemberStock& stock, double length, int32_t count) {
  stock.SetUnitSystem(1);
  stock.SetCutListBodyCount(count);
  stock.TakeCutListLength(true, length, 2);
}

TEST(StructuralMemberStock, BarsAndScrapByCostMethod) {
  struct Case {
    const char* shows;
    double member, bar;
    int32_t count, method, bars;
    const char16_t* scrap;
  } cases[] = {
      {"two per bar, five members", 2.5, 6.0, 5, 2, 3, u"5.50 / 30.56%"},
      {"member longer than a bar", 7.0, 6.0, 3, 2, 6, u"15.00 / 41.67%"},
      {"fewer members than fit on one bar", 2.0, 6.0, 2, 2, 1, u"2.00 / 33.33%"},
      {"priced by length", 2.5, 6.0, 5, 1, 0, u""},
      {"no bar length", 2.5, 0.0, 5, 2, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    StructuralMemberStock stock;
    PlaceStructuralMember(stock, c.member, c.count);
    StockInfo record;
    record.costMethod = c.method;
    record.stockLength = c.bar;
    EXPECT_TRUE(stock.SetStructuralData(record));
    EXPECT_EQ(record.stockBarCount, c.bars);
    EXPECT_EQ(record.scrapText, CString(c.scrap));
    EXPECT_EQ(stock.GetData().stockBarCount, c.bars);
  }
}

TEST(StructuralMemberStock, CutListLengthByHostUnitAndUnitSystem) {
  struct Case {
    const char* shows;
    double length;
    int32_t hostUnit, unitSystem;
    double expected;
  } cases[] = {
      {"millimetres, metric", 2500.0, 5, 1, 2.5},  {"millimetres (second code)", 2500.0, 4, 1, 2.5},
      {"centimetres, metric", 250.0, 1, 1, 2.5},   {"metres, inch-based in feet", 0.3048, 2, 0, 1.0},
      {"inches, inch-based in feet", 24.0, 3, 0, 2.0}, {"unknown host unit", 2.5, 7, 1, 0.0},
      {"unknown unit system", 2.5, 2, 2, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    // The conversion factors are the templates' own, rounded as they store them.
    EXPECT_NEAR(StructuralMemberStock::ToMemberLength(c.length, c.hostUnit, c.unitSystem), c.expected, 1e-4);
  }

  // A template in neither unit system gives no length, and so no bars.
  StructuralMemberStock stock;
  stock.SetUnitSystem(5);
  stock.SetCutListBodyCount(4);
  stock.TakeCutListLength(true, 2.0, 2);
  StockInfo record;
  record.costMethod = 2;
  record.stockLength = 6.0;
  stock.SetStructuralData(record);
  EXPECT_EQ(stock.GetData().memberLength, 0.0);
  EXPECT_EQ(record.stockBarCount, 0);

  // A failed look-up zeroes the member but keeps the last cut-list length read.
  PlaceStructuralMember(stock, 3.0, 4);
  stock.TakeCutListLength(false, 9.0, 2);
  EXPECT_EQ(stock.GetData().memberLength, 0.0);
  EXPECT_EQ(stock.GetData().totalLength, 0.0);
  EXPECT_EQ(stock.GetCutListLength(), 3.0);
}

TEST(StructuralMemberStock, MatchingDecidesCostMethodAndStockLength) {
  struct Case {
    const char* shows;
    bool perLength;
    std::vector<double> bars;
    bool methodChosen;
    int32_t asked, method;
    const char16_t* stockText;
  } cases[] = {
      {"per-length rows force method 1 unless the user chose", true, {6.0, 12.0}, false, 2, 1, u""},
      {"the user's method stands", true, {6.0, 12.0}, true, 2, 2, u"6.00"},
      {"only bar rows give method 2 and the nearest bar", false, {6.0, 12.0}, false, 1, 2, u"6.00"},
      {"only per-length rows give method 1", true, {}, true, 2, 1, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    FakeStructuralCatalog catalog;
    catalog.perLength = c.perLength;
    catalog.bars = c.bars;
    StructuralMemberStock stock;
    PlaceStructuralMember(stock, 2.5, 5);
    StockInfo choice;
    choice.costMethod = c.asked;
    choice.costMethodChosen = c.methodChosen;
    stock.SetStructuralData(choice);

    StockInfo record;
    stock.MatchStructuralData(&catalog, 7, record);
    EXPECT_EQ(record.costMethod, c.method);
    EXPECT_EQ(record.perLength, c.perLength);
    EXPECT_EQ(record.stockLengthText, CString(c.stockText));
    EXPECT_EQ(stock.GetData().costMethod, c.method);
    EXPECT_EQ(stock.GetStockSizeText(), c.method == 1 ? CString(u"2.50") : CString(c.stockText));
  }
}

TEST(StructuralMemberStock, UserProfileIsNotReplacedByTheModel) {
  const auto keep = [](const CString& text) { return text; };
  for (const bool chosen : {true, false}) {
    SCOPED_TRACE(chosen ? "profile chosen by the user" : "profile not chosen");
    FakeStructuralCatalog catalog;
    StructuralMemberStock stock;
    PlaceStructuralMember(stock, 2.0, 1);
    stock.TakeModelProfile(u"iso", u"square tube", u"40 x 40 x 4", keep, true, true, false);
    StockInfo record;
    stock.MatchStructuralData(&catalog, 7, record);
    EXPECT_EQ(record.standard, CString(u"ISO"));
    EXPECT_EQ(record.type, CString(u"square tube"));

    record.type = u"Pipe";
    record.size = u"60 x 60 x 5";
    record.profileChosen = chosen;
    stock.SetStructuralData(record);
    // The same model profile read again, on a part that loaded no costing data of its own.
    stock.TakeModelProfile(u"iso", u"square tube", u"40 x 40 x 4", keep, true, true, false);
    EXPECT_EQ(stock.GetData().type, CString(chosen ? u"Pipe" : u"square tube"));

    // Matching prefers the model's type only while the user has not chosen.
    stock.SetStructuralData(record);
    StockInfo matched;
    stock.MatchStructuralData(&catalog, 7, matched);
    EXPECT_EQ(matched.type, CString(chosen ? u"Pipe" : u"square tube"));
  }
}

TEST(StructuralMemberStock, TranslatedModelProfileDoesNotReadAsChanged) {
  const auto german = [](const CString& text) { return text == CString(u"square tube") ? CString(u"Vierkantrohr") : text; };
  StructuralMemberStock stock;
  PlaceStructuralMember(stock, 2.0, 1);
  stock.TakeModelProfile(u"ISO", u"square tube", u"40 x 40 x 4", german, true, true, true);
  EXPECT_EQ(stock.GetData().type, CString(u"Vierkantrohr"));
  StockInfo record = stock.GetData();
  record.type = u"Pipe";
  record.profileChosen = true;
  stock.SetStructuralData(record);
  // The same host profile on the next refresh: the user's choice stays.
  stock.TakeModelProfile(u"ISO", u"square tube", u"40 x 40 x 4", german, true, true, true);
  EXPECT_EQ(stock.GetData().type, CString(u"Pipe"));
  // A profile the host really changed is followed.
  stock.TakeModelProfile(u"ISO", u"square tube", u"60 x 60 x 5", german, true, true, true);
  EXPECT_EQ(stock.GetData().size, CString(u"60 x 60 x 5"));
}

TEST(StructuralMemberStock, StockLengthUnderDecimalCommaKeepsItsValue) {
  CommaMetreUnits units;
  FakeStructuralCatalog catalog;
  catalog.bars = {6.5};
  StructuralMemberStock stock(&units);
  PlaceStructuralMember(stock, 3.25, 2);
  StockInfo record;
  record.costMethod = 2;
  stock.MatchStructuralData(&catalog, 7, record);
  EXPECT_EQ(record.stockLengthText, CString(u"6,50 m"));
  EXPECT_EQ(record.stockLength, 6.5);
  // Two members fit on one 6.5 m bar; read back from "6,50 m" the bar would be 6 m and need two.
  EXPECT_EQ(record.stockBarCount, 1);
  EXPECT_EQ(record.scrapText, CString(u"0.00 / 0.00%"));

  // Stored again (as a reopened record is), the number still stands.
  StockInfo again = record;
  stock.SetStructuralData(again);
  EXPECT_EQ(again.stockBarCount, 1);
  EXPECT_EQ(again.stockLength, 6.5);
}

// A typed stock length is read with either separator, whatever the process locale; a text without a finite
// number is no bar length, not an endless bar that holds every member.
TEST(StructuralMemberStock, TypedStockLengthTextsWithoutUnits) {
  const struct {
    const char16_t* text;
    double length;
    int32_t bars;
  } cases[] = {{u"6,5", 6.5, 1}, {u" 6.5", 6.5, 1}, {u"1e400", 0.0, 0}, {u"-inf", 0.0, 0}, {u"bar", 0.0, 0}};
  for (const auto& c : cases) {
    StructuralMemberStock stock;
    PlaceStructuralMember(stock, 2.0, 3);
    StockInfo record;
    record.costMethod = 2;
    record.stockLengthText = c.text;
    stock.SetStructuralData(record);
    EXPECT_EQ(record.stockLength, c.length) << CString(c.text).ToUtf8();
    EXPECT_EQ(record.stockBarCount, c.bars) << CString(c.text).ToUtf8();
  }
}

TEST(StructuralMemberStock, WeightAndMaterialCost) {
  double finished = 0.0;
  EXPECT_NEAR(StructuralMemberStock::GetWeight(0.002, 7850.0, 1, 0.0015, &finished), 15.7, 1e-9);
  EXPECT_NEAR(finished, 11.775, 1e-9);
  EXPECT_NEAR(StructuralMemberStock::GetWeight(0.002, 7850.0, 0, 0.0015, &finished), 34.612, 1e-3);
  EXPECT_NEAR(finished, 25.959, 1e-3);

  StructuralMemberStock stock;
  PlaceStructuralMember(stock, 2.5, 5);
  EXPECT_NEAR(stock.GetCutListItemWeight(15.7), 78.5, 1e-9);
  EXPECT_NEAR(stock.GetMaterialCost(4.0), 10.0, 1e-9);
  StockInfo record;
  record.costMethod = 2;
  record.stockLength = 6.0;
  stock.SetStructuralData(record);
  EXPECT_NEAR(stock.GetMaterialCost(10.0), 10.0 * 3 / 5, 1e-9);

  // An item without members: no share of a bar rather than 0 / 0.
  StructuralMemberStock empty;
  PlaceStructuralMember(empty, 2.5, 0);
  StockInfo bars;
  bars.costMethod = 2;
  bars.stockLength = 6.0;
  empty.SetStructuralData(bars);
  EXPECT_EQ(empty.GetMaterialCost(10.0), 0.0);
}

TEST(StructuralMemberStock, CostTextListsProfileAndLengths) {
  const auto lines = [](const CString& text) {
    std::vector<std::string> out;
    std::string all = text.ToUtf8();
    for (size_t at = 0;;) {
      const size_t end = all.find("\r\n", at);
      out.push_back(all.substr(at, end == std::string::npos ? end : end - at));
      if (end == std::string::npos) return out;
      at = end + 2;
    }
  };
  // Each line follows its label from the language resources.
  const auto endsWith = [](const std::string& line, const std::string& tail) {
    return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
  };
  StructuralMemberStock stock;
  PlaceStructuralMember(stock, 2.5, 5);
  EXPECT_EQ(lines(stock.GetTotalCostText(true, false, 10.0, nullptr)).size(), 2u) << "no profile yet";

  StockInfo record;
  record.standard = u"ISO";
  record.type = u"Pipe";
  record.size = u"60 x 60 x 5";
  record.costMethod = 2;
  record.stockLength = 6.0;
  stock.SetStructuralData(record);
  const std::vector<std::string> byBar = lines(stock.GetTotalCostText(true, false, 10.0, nullptr));
  ASSERT_EQ(byBar.size(), 8u);
  EXPECT_EQ(byBar[0].front(), '[');
  EXPECT_TRUE(endsWith(byBar[1], "ISO")) << byBar[1];
  EXPECT_TRUE(endsWith(byBar[3], "60 x 60 x 5")) << byBar[3];
  EXPECT_TRUE(endsWith(byBar[4], "2.50 ")) << byBar[4];
  EXPECT_TRUE(endsWith(byBar[5], "3")) << byBar[5];
  EXPECT_TRUE(endsWith(byBar[6], "6.00 ")) << byBar[6];
  EXPECT_TRUE(endsWith(byBar[7], "12.50 ")) << byBar[7];

  record.costMethod = 1;
  stock.SetStructuralData(record);
  EXPECT_EQ(lines(stock.GetTotalCostText(true, false, 10.0, nullptr)).size(), 6u);
  // Another body, or a total typed by the user, shows only the money.
  EXPECT_EQ(lines(stock.GetTotalCostText(true, true, 10.0, nullptr)).size(), 1u);
  EXPECT_EQ(lines(stock.GetTotalCostText(false, false, 10.0, nullptr)).size(), 1u);
}

}  // namespace
