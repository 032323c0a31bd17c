// The machining analysis over a machined body of the test's own that records what reaches its task-pane
// forwarders: stock type codes, lengths in metres both ways, refused puts, the array forms and their
// bounds, the shop rate, the custom stock, and neutral answers once the body is gone. What the real engine
// and pane make of the accepted values is in the engine tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AutomationFakes.h"
#include "MachiningSpecificBodyInterface.h"
#include "auCostInterfaces.h"
#include "auCostingPart.h"
#include "auMachiningCostAnalysis.h"

#include "com/LeakCheck.h"
#include "com/SmartPtr.h"
#include "com/Variant.h"

namespace machining_analysis_test {

using autotest::Call;
using autotest::FakePart;
using namespace Weldment;

// NaN compares false with everything, so a plain "less than zero" check lets it through. The tests
// put it as a margin, shop rate, plate thickness and custom cost, and expect the body's log to
// stay without it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A machined body keeping its stock in millimetres (or inches) and logging every forwarded value in
// template units.
class MachinedBody : public rowtest::NeutralMachiningBodyOf<MachiningSpecificBodyInterface> {
 public:
  // The id is built from the two characters of "m1"; the second argument is their count.
  MachinedBody() { id = mvuPersistentID("m1", 2); }
  const CString& GetName() override { return name; }
  int32_t GetClassKind() override { return 1; }
  int32_t GetBodyType() override { return 1; }
  const mvuPersistentID& GetPersistentId() override { return id; }
  int32_t GetStockType() override { return stock; }
  // The two length conversions are inverses, so a value keeps its meaning whichever way it
  // crosses. A stored 5 reads as 0.005 m in millimetres and as 0.127 m in inches.
  double TemplateLengthToMetres(double value) override { return inches ? value * 0.0254 : value / 1000.0; }
  double MetresToTemplateLength(double value) override { return inches ? value / 0.0254 : value * 1000.0; }
  // Fills three values for a cylinder (stock 3) and six for every other stock, plate and custom
  // stock included, so out must have room for six. As this never refuses, the empty margins
  // expected of a plate have to come from the analysis checking the stock type.
  bool GetMargins(double* out) override {
    std::copy(margins, margins + (stock == 3 ? 3 : 6), out);
    return true;
  }
  // Two values for a cylinder, otherwise three, and no refusal here either: the analysis itself
  // has to decide that a plate or custom stock has no blank size to show.
  bool GetBlankSize(double* out) override {
    std::copy(blank, blank + (stock == 3 ? 2 : 3), out);
    return true;
  }
  // As the engine: three values for block and plate, two for the rest.
  bool GetMinimumBlankSize(double* out) override {
    // Custom stock also falls in the two-value branch. A caller with room for fewer values than
    // the body fills must therefore be protected by the analysis, not by this copy.
    std::copy(minimum, minimum + (stock == 1 || stock == 2 ? 3 : 2), out);
    return true;
  }
  double GetPlateThicknessValue() override { return plateThickness; }
  bool IsBlockFixedSize() override { return blockFixed; }
  bool IsCylinderFixedLength() override { return cylinderFixed; }
  bool IsCurrentPreviewShown() override { return previewShown; }
  double GetShopRate() override { return shopRate; }
  bool IsShopRateApplied() override { return shopRateApplied; }
  // Leaves out as the caller prepared it unless hasCustomStock is set, so a test can tell the
  // caller's defaults from the body's record. The returned reference is the argument itself.
  CustomStockSettings& GetCustomStockSettings(CustomStockSettings& out) override {
    if (hasCustomStock) out = custom;
    return out;
  }
  // The Apply entries, SetShopRate and ResetShopRate record the call and return the field answer
  // without changing the body's state. A getter called after a put still reads the old field.
  bool ApplyStockType(int32_t type) override { return Note("StockType " + std::to_string(type)); }
  bool ApplyPlateThickness(double value) override { return Note("PlateThickness " + Number(value)); }
  bool ApplyMargins(double* values, int32_t count) override { return Note("Margins " + List(values, count)); }
  bool ApplyBlankSize(double* values, int32_t count) override { return Note("BlankSize " + List(values, count)); }
  // The log labels follow the script's property names rather than these method names, so an
  // expected "SpecificSize 1" means that ApplyGroupOption received 1.
  bool ApplyGroupOption(int32_t option) override { return Note("SpecificSize " + std::to_string(option)); }
  bool ApplyPreviewShown(bool shown) override { return Note(std::string("PreviewShown ") + (shown ? "1" : "0")); }
  bool ApplyOptionIndex(int32_t index) override { return Note("ImportType " + std::to_string(index)); }
  bool ApplyGeneralValue(int32_t value) override { return Note("CostInfoType " + std::to_string(value)); }
  bool ApplyGeneralDouble(double value) override { return Note("CustomCost " + Number(value)); }
  bool ApplyGeneralText(const CString& text) override { return Note("BodyName " + text.ToUtf8()); }
  bool SetShopRate(double rate) override { return Note("ShopRate " + Number(rate)); }
  bool ApplyShopRateApplied(bool on) override { return Note(std::string("ShopRateApplied ") + (on ? "1" : "0")); }
  bool ResetShopRate() override { return Note("ResetShopRate"); }

  // %g keeps six significant digits and drops trailing zeros, so 0.005 m converted to millimetres
  // is logged as "5" even if the multiplication left a rounding error in the last bits.
  static std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
  // Puts a space before each value but the first, giving "5 5 1 2 0 10" for six margins. The
  // number of values in the text thus also shows the count that was handed over.
  static std::string List(const double* values, int32_t count) {
    std::string text;
    for (int32_t i = 0; i < count; ++i) text += (i ? " " : "") + Number(values[i]);
    return text;
  }
  // Records before answering, so a call that the body refuses still appears in the log. That
  // separates "reached the body and was refused" from "stopped by the analysis".
  bool Note(const std::string& entry) {
    log.push_back(entry);
    return answer;
  }

  CString name = u"Block";
  mvuPersistentID id;
  // The engine's code, not the script's: the tests use 1 for a block, 2 for a plate, 3 for a
  // cylinder and 5 for custom stock, which a script sees as 4.
  int32_t stock = 1;
  // Changes the conversions alone. The stored numbers below stay as they are and are then taken as
  // inches.
  bool inches = false;
  // All six differ, so a swapped, repeated or dropped margin shows up in the comparison.
  double margins[6] = {5, 6, 7, 8, 9, 10};
  double blank[3] = {110, 60, 30};
  double minimum[3] = {100, 45, 11};
  double plateThickness = 12.0;
  // The block and cylinder flags differ on purpose of the flag test: reading the wrong one for a
  // stock type gives the wrong answer.
  bool blockFixed = true, cylinderFixed = false, previewShown = true;
  double shopRate = 55.0;
  bool shopRateApplied = false;
  bool hasCustomStock = false;
  CustomStockSettings custom;
  // What the forwarders return. Setting it to false plays a pane that refuses a value it was
  // handed.
  bool answer = true;
  std::vector<std::string> log;
};

// Holds the engine part, its one machined body and two views of the analysis over it. Tests call
// Open first, then change the body's fields directly and watch what the analysis reads or what
// lands in the body's log.
class auMachiningCostAnalysisTest : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    // The configuration gets the address of a fixture member, so the body is not handed over and
    // stays readable after the part is closed.
    engine.configuration->bodies.push_back(&body);
    engine.configuration->active = &body;
  }
  void TearDown() override {
    // Both references must go before the base TearDown. Left to the member destructors, they would
    // be released only after it had run.
    analysis.Release();
    vtable.Release();
    LeakCheckedTest::TearDown();
  }
  // The analysis as a script reaches it: the body's cost analysis hands it out.
  void Open() {
    // The part, costing and cost analysis are locals whose references end with this function, so
    // the specific analysis has to work without the caller holding the objects it came from. The
    // function returns void because the ASSERT macros require that.
    CComPtr<IDispatch> part;
    // Attach takes over the reference that the creating call returns; a plain assignment would add
    // a second one and leak the part.
    part.Attach(mrvCreateCostingPart(&engine));
    CComVariant costing = Call(part, u"ActiveBody");
    ASSERT_EQ(costing.vt, VT_DISPATCH);
    CComVariant costAnalysis = Call(costing.pdispVal, u"GetCostAnalysis");
    ASSERT_EQ(costAnalysis.vt, VT_DISPATCH);
    CComVariant specific = Call(costAnalysis.pdispVal, u"GetSpecificAnalysis");
    ASSERT_EQ(specific.vt, VT_DISPATCH);
    // The assignment adds a reference of its own, needed because the variant releases its
    // reference at the end of this function.
    analysis = specific.pdispVal;
    // Asks the same object for its early-bound interface. Tests use it where the HRESULT or a
    // caller-sized array matters, which Call and Put do not show.
    vtable = CComQIPtr<ICostAnalysisMachining>(analysis);
    ASSERT_NE(vtable, nullptr);
  }
  // Drops the HRESULT, so tests judge a put by the body's log: a refused value is one that leaves
  // no entry.
  void Put(const char16_t* name, const CComVariant& value) {
    com::DispatchInvoke(analysis, name, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
  }
  std::vector<double> Values(const CComVariant& list) {
    std::vector<double> values;
    // An empty variant and an array of another type both come back as an empty list. A test that
    // must know the property was really empty has to check vt itself.
    if (list.vt != (VT_ARRAY | VT_R8)) return values;
    double* data = nullptr;
    SafeArrayAccessData(list.parray, reinterpret_cast<void**>(&data));
    // The element count of the first dimension is the whole size here, since these lists are
    // vectors. The values are copied out before the array is unlocked.
    values.assign(data, data + list.parray->rgsabound[0].cElements);
    SafeArrayUnaccessData(list.parray);
    return values;
  }
  static CComVariant Doubles(std::vector<double> values, VARTYPE type = VT_R8) {
    CComVariant list;
    SAFEARRAY* array = SafeArrayCreateVector(type, 0, static_cast<ULONG>(values.size()));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
      float single = static_cast<float>(values[i]);
      // SafeArrayPutElement copies from the address it is given, reading the array's element type
      // there. For VT_R4 it must therefore point to the narrowed float, not to the double.
      SafeArrayPutElement(array, &i, type == VT_R8 ? static_cast<void*>(&values[i]) : &single);
    }
    // From here the variant owns the array and frees it when it is destroyed, so the array needs
    // no destroy call of its own.
    list.vt = VT_ARRAY | type;
    list.parray = array;
    return list;
  }

  FakePart engine;
  MachinedBody body;
  CComPtr<IDispatch> analysis;
  CComPtr<ICostAnalysisMachining> vtable;
};

TEST_F(auMachiningCostAnalysisTest, StockTypeCodesMapBothWays) {
  Open();
  // Engine stock type -> what a script reads.
  const std::pair<int32_t, long> reads[] = {{-1, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 4}, {4, 4}, {7, 7}};
  for (const auto& [stock, code] : reads) {
    // The stock changes beneath an analysis that is already open, so the reads also prove that the
    // type is fetched from the body at each call and not kept.
    body.stock = stock;
    EXPECT_EQ(Call(analysis, u"CurrentStockType").lVal, code) << stock;
  }
  // What a script writes -> what reaches the pane; "no stock" cannot be chosen.
  const std::pair<long, const char*> writes[] = {{0, nullptr}, {1, "StockType 1"}, {3, "StockType 3"}, {4, "StockType 5"}};
  // The two tables are not mirror images: engine types 4 and 5 both read as code 4, but writing 4
  // sends 5. A null entry stands for a put that must leave the log empty.
  for (const auto& [code, forwarded] : writes) {
    body.log.clear();
    Put(u"CurrentStockType", CComVariant(static_cast<int>(code)));
    EXPECT_EQ(body.log, forwarded ? std::vector<std::string>{forwarded} : std::vector<std::string>{}) << code;
  }
  // The answer depends on the code passed in, not on the body, whose stock is still 7 from the
  // read loop. Codes outside 1 to 3 give 0.
  for (long code : {0L, 1L, 2L, 3L, 4L, -1L})
    EXPECT_EQ(Call(analysis, u"GetBlankDimensionCount", CComVariant(static_cast<int>(code))).lVal, code == 3 ? 2 : code == 1 || code == 2 ? 3 : 0);
}

TEST_F(auMachiningCostAnalysisTest, LengthsReadInMetresPerStockType) {
  Open();
  struct Case {
    const char* what;
    int32_t stock;
    bool inches;
    std::vector<double> margins, blank, minimum;
    // Checked apart from the list, because a plate and custom stock must answer a count of 0 as
    // well as an empty property.
    long marginCount;
    // A value of -1.0 marks a stock without a plate thickness; the same number is expected in the
    // out parameter.
    double plate;
  };
  const Case cases[] = {
      {"block in mm", 1, false, {0.005, 0.006, 0.007, 0.008, 0.009, 0.010}, {0.11, 0.06, 0.03}, {0.1, 0.045, 0.011}, 6, -1.0},
      {"block in inches", 1, true, {0.127, 0.1524, 0.1778, 0.2032, 0.2286, 0.254}, {2.794, 1.524, 0.762},
       {2.54, 1.143, 0.2794}, 6, -1.0},
      {"cylinder", 3, false, {0.005, 0.006, 0.007}, {0.11, 0.06}, {0.1, 0.045}, 3, -1.0},
      // A plate has a thickness but no margins or blank size, though its blank has three dimensions.
      {"plate", 2, false, {}, {}, {}, 0, 0.012},
      {"custom stock", 5, false, {}, {}, {}, 0, -1.0},
  };
  for (const Case& each : cases) {
    body.stock = each.stock;
    body.inches = each.inches;
    // The size is asserted first, since an ASSERT inside the lambda leaves it before the loop
    // could index past the end of a shorter result.
    const auto near = [&](const std::vector<double>& got, const std::vector<double>& want, const char* member) {
      ASSERT_EQ(got.size(), want.size()) << each.what << " " << member;
      for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << each.what << " " << member << i;
    };
    near(Values(Call(analysis, u"Margins")), each.margins, "Margins");
    near(Values(Call(analysis, u"BlankSize")), each.blank, "BlankSize");
    near(Values(Call(analysis, u"GetMinimumBlankSize")), each.minimum, "GetMinimumBlankSize");
    if (each.margins.empty()) {
      EXPECT_EQ(Call(analysis, u"Margins").vt, VT_EMPTY) << each.what;
    }
    EXPECT_EQ(Call(analysis, u"GetMarginDimensionCount").lVal, each.marginCount) << each.what;
    // Starts at 0.0 so that the expected -1.0 shows the call writes its neutral value even when it
    // answers S_FALSE.
    double thickness = 0.0;
    EXPECT_EQ(vtable->get_CurrentPlateThickness(&thickness), each.plate < 0 ? S_FALSE : S_OK) << each.what;
    EXPECT_NEAR(thickness, each.plate, 1e-12) << each.what;
  }
  // One inch is 0.0254 m (1 / 39.3701 to the template's precision).
  body.inches = true;
  body.stock = 1;
  body.margins[0] = 1.0;
  // 1 / 39.3701 is about 0.025399986, some 1.4e-8 below 0.0254, so this comparison needs a wider
  // tolerance than the 1e-12 used above.
  EXPECT_NEAR(Values(Call(analysis, u"Margins"))[0], 1.0 / 39.3701, 1e-6);
}

TEST_F(auMachiningCostAnalysisTest, ArrayPutsTakeExactlyTheStocksValues) {
  Open();
  struct Case {
    const char* what;
    int32_t stock;
    const char16_t* member;
    CComVariant value;
    const char* forwarded;  // null: nothing reaches the pane
  };
  const Case cases[] = {
      {"block margins", 1, u"Margins", Doubles({0.005, 0.005, 0.001, 0.002, 0, 0.01}), "Margins 5 5 1 2 0 10"},
      {"cylinder margins", 3, u"Margins", Doubles({0.004, 0.001, 0.002}), "Margins 4 1 2"},
      {"block blank", 1, u"BlankSize", Doubles({0.2, 0.1, 0.05}), "BlankSize 200 100 50"},
      {"cylinder blank", 3, u"BlankSize", Doubles({0.02, 0.1}), "BlankSize 20 100"},
      {"six margins on a cylinder", 3, u"Margins", Doubles({0, 0, 0, 0, 0, 0}), nullptr},
      {"a negative margin", 1, u"Margins", Doubles({0.005, 0.005, -0.001, 0.002, 0, 0.01}), nullptr},
      {"a margin not a number", 3, u"Margins", Doubles({0.004, kNaN, 0.002}), nullptr},
      {"singles, not doubles", 3, u"Margins", Doubles({0.004, 0.001, 0.002}, VT_R4), nullptr},
      {"a plain number", 1, u"BlankSize", CComVariant(0.2), nullptr},
      {"margins on a plate", 2, u"Margins", Doubles({0, 0, 0, 0, 0, 0}), nullptr},
      {"blank size on custom stock", 5, u"BlankSize", Doubles({0.2, 0.1, 0.05}), nullptr},
  };
  for (const Case& each : cases) {
    // Only the stock and the log are reset per case. In the cases with six zeros the values
    // themselves are acceptable, so the refusal can be due to nothing but the count or the stock
    // type.
    body.stock = each.stock;
    body.log.clear();
    Put(each.member, each.value);
    EXPECT_EQ(body.log, each.forwarded ? std::vector<std::string>{each.forwarded} : std::vector<std::string>{})
        << each.what;
  }
}

TEST_F(auMachiningCostAnalysisTest, ArrayFormsKeepToTheCallersCount) {
  Open();
  // A marker that none of the converted sizes equals, so a slot still holding it was not written.
  constexpr double kUntouched = 42.0;
  // Margins: the stock's own count only.
  body.stock = 1;
  double six[6] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
  EXPECT_EQ(vtable->GetMarginsArray(3, six), S_FALSE);
  EXPECT_EQ(six[0], kUntouched);
  EXPECT_EQ(vtable->GetMarginsArray(6, six), S_OK);
  EXPECT_NEAR(six[5], 0.010, 1e-12);
  // The caller's values are converted in place and handed on; the pane's answer is the result.
  double values[6] = {0.001, 0.002, 0.003, 0.004, 0.005, 0.006};
  EXPECT_EQ(vtable->SetMarginsArray(6, values), S_OK);
  EXPECT_DOUBLE_EQ(values[0], 1.0);
  EXPECT_EQ(body.log.back(), "Margins 1 2 3 4 5 6");
  body.answer = false;
  // A fresh array is needed because the accepted call scaled its input: passing values again would
  // turn 0.001, by now 1, into 1000.
  double refused[6] = {0.001, 0.002, 0.003, 0.004, 0.005, 0.006};
  EXPECT_EQ(vtable->SetMarginsArray(6, refused), S_FALSE) << "the pane did not take it";
  body.answer = true;
  double withNaN[6] = {0.001, kNaN, 0.003, 0.004, 0.005, 0.006};
  body.log.clear();
  EXPECT_EQ(vtable->SetMarginsArray(6, withNaN), S_FALSE);
  EXPECT_TRUE(body.log.empty());
  // Blank size: three for a block, two for a cylinder.
  double three[3] = {kUntouched, kUntouched, kUntouched};
  EXPECT_EQ(vtable->GetBlankSizeArray(2, three), S_FALSE);
  EXPECT_EQ(vtable->GetBlankSizeArray(3, three), S_OK);
  EXPECT_NEAR(three[0], 0.11, 1e-12);
  double blank[2] = {0.02, 0.1};
  EXPECT_EQ(vtable->SetBlankSizeArray(2, blank), S_FALSE) << "two values for a block";
  body.stock = 3;
  EXPECT_EQ(vtable->SetBlankSizeArray(2, blank), S_OK);

  // The minimum blank size answers S_FALSE even when it filled the array, and never writes past the
  // caller's count: a plate's body fills three values, a count of 1 receives one.
  struct Case {
    int32_t stock;
    long count;
    int written;
  };
  // Block and cylinder demand their exact count, so 2 for a block writes nothing. Plate and custom
  // stock instead fill as many values as the caller has room for, down to none for a count of 0.
  const Case cases[] = {{1, 3, 3}, {1, 2, 0}, {3, 2, 2}, {3, 3, 0}, {2, 1, 1}, {2, 3, 3}, {5, 1, 1}, {2, 0, 0}};
  for (const Case& each : cases) {
    body.stock = each.stock;
    // One slot more than the body's largest answer of three, so a write past the end lands where
    // the loop below can see it.
    double out[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    EXPECT_EQ(vtable->GetMinimumBlankSizeArray(each.count, out), S_FALSE) << each.stock << "/" << each.count;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(out[i] != kUntouched, i < each.written) << each.stock << "/" << each.count << " at " << i;
  }
  body.stock = 1;
  double minimum[3] = {};
  vtable->GetMinimumBlankSizeArray(3, minimum);
  EXPECT_NEAR(minimum[1], 0.045, 1e-12);
}

TEST_F(auMachiningCostAnalysisTest, ShopRatePlateThicknessAndFlags) {
  Open();
  // The rate is taken only while the custom rate is on.
  Put(u"ShopRate", CComVariant(70.0));
  EXPECT_EQ(vtable->ResetShopRate(), S_FALSE);
  EXPECT_TRUE(body.log.empty());
  body.shopRateApplied = true;
  // The custom rate is on by now, so this put can be stopped by nothing but the NaN check; the
  // expected log has no entry for it.
  Put(u"ShopRate", CComVariant(kNaN));
  Put(u"ShopRate", CComVariant(70.0));
  EXPECT_EQ(vtable->ResetShopRate(), S_OK);
  // The refused reset still reaches the body, which is why the expected log holds ResetShopRate
  // twice.
  body.answer = false;
  EXPECT_EQ(vtable->ResetShopRate(), S_FALSE) << "the body did not reset";
  body.answer = true;
  EXPECT_EQ(body.log, (std::vector<std::string>{"ShopRate 70", "ResetShopRate", "ResetShopRate"}));
  // Still 55 after a put of 70, because the test's body records the rate without storing it.
  EXPECT_EQ(Call(analysis, u"ShopRate").dblVal, 55.0);
  EXPECT_EQ(Call(analysis, u"ShopRateApplied").boolVal, VARIANT_TRUE);

  // The plate thickness goes on for a plate only, in template units.
  body.log.clear();
  // The stock is still a block here, so this valid thickness is dropped. The same 0.01 m on a
  // plate arrives as 10 mm.
  Put(u"CurrentPlateThickness", CComVariant(0.01));
  body.stock = 2;
  Put(u"CurrentPlateThickness", CComVariant(kNaN));
  Put(u"CurrentPlateThickness", CComVariant(0.01));
  EXPECT_EQ(body.log, (std::vector<std::string>{"PlateThickness 10"}));

  // The specific size flag is the block's or the cylinder's; any other stock has none.
  const std::pair<int32_t, VARIANT_BOOL> flags[] = {{1, VARIANT_TRUE}, {3, VARIANT_FALSE}, {2, VARIANT_FALSE}};
  for (const auto& [stock, flag] : flags) {
    body.stock = stock;
    EXPECT_EQ(Call(analysis, u"SpecificSizeEnabled").boolVal, flag) << stock;
  }
  body.log.clear();
  // The stock is a plate after the loop, so this put is not tied to the block or cylinder as the
  // read is. The 2 arrives as 1, since any nonzero number counts as on.
  Put(u"SpecificSizeEnabled", CComVariant(2));
  Put(u"PreviewShown", CComVariant(false));
  Put(u"ShopRateApplied", CComVariant(true));
  EXPECT_EQ(body.log, (std::vector<std::string>{"SpecificSize 1", "PreviewShown 0", "ShopRateApplied 1"}));
}

TEST_F(auMachiningCostAnalysisTest, CustomStockIsReadAlwaysAndChangedOnlyOnCustomStock) {
  Open();
  // A body that keeps no record answers the prepared one.
  EXPECT_EQ(Call(analysis, u"CustomStockImportType").lVal, 0);
  EXPECT_EQ(Call(analysis, u"CustomStockCostInfoType").lVal, 0);
  // Up to this point the body left the settings untouched, and the zeros read above were the
  // analysis's own defaults.
  body.hasCustomStock = true;
  // Selects which text CustomStockBodyName returns: 1 gives the file path, 0 the body name. Both
  // are filled in with different texts so that a wrong choice shows.
  body.custom.sourceKind = 1;
  body.custom.secondValue = 2;
  body.custom.bodyName = u"Raw bar";
  body.custom.filePath = u"/stock/bar.mrvprt";
  body.custom.value1 = 12.5;
  EXPECT_EQ(Call(analysis, u"CustomStockImportType").lVal, 1);
  EXPECT_EQ(Call(analysis, u"CustomStockCostInfoType").lVal, 2);
  EXPECT_EQ(Call(analysis, u"CustomStockCustomCost").dblVal, 12.5);
  EXPECT_EQ(CString(Call(analysis, u"CustomStockBodyName").bstrVal), CString(u"/stock/bar.mrvprt"));
  body.custom.sourceKind = 0;
  EXPECT_EQ(CString(Call(analysis, u"CustomStockBodyName").bstrVal), CString(u"Raw bar"));

  // Five puts, of which four can be logged: the NaN cost comes just before the valid 9 and must
  // leave no entry even on custom stock.
  const auto putAll = [&] {
    Put(u"CustomStockImportType", CComVariant(1));
    Put(u"CustomStockCostInfoType", CComVariant(2));
    Put(u"CustomStockCustomCost", CComVariant(kNaN));
    Put(u"CustomStockCustomCost", CComVariant(9.0));
    Put(u"CustomStockBodyName", CComVariant(u"Other"));
  };
  putAll();
  EXPECT_TRUE(body.log.empty()) << "a block takes no custom stock settings";
  body.stock = 5;
  putAll();
  EXPECT_EQ(body.log, (std::vector<std::string>{"ImportType 1", "CostInfoType 2", "CustomCost 9", "BodyName Other"}));
}

TEST_F(auMachiningCostAnalysisTest, AnswersNeutrallyOnceTheBodyIsGone) {
  Open();
  // Turned on beforehand so that the refused ResetShopRate below is due to the missing body and
  // not to the custom rate being off.
  body.shopRateApplied = true;
  // Closes the part while the test still holds the analysis. The body object itself lives on in
  // the fixture, so its log can be checked at the end.
  engine.Close();
  EXPECT_EQ(Call(analysis, u"CurrentStockType").lVal, -1);
  EXPECT_EQ(Call(analysis, u"Margins").vt, VT_EMPTY);
  EXPECT_EQ(Call(analysis, u"CurrentPlateThickness").dblVal, -1.0);
  EXPECT_EQ(Call(analysis, u"ShopRate").dblVal, -1.0);
  EXPECT_EQ(Call(analysis, u"CustomStockImportType").lVal, -1);
  EXPECT_EQ(Call(analysis, u"CustomStockCustomCost").dblVal, -1.0);
  EXPECT_EQ(Call(analysis, u"CurrentMaterialClass").vt, VT_BSTR);
  EXPECT_EQ(Call(analysis, u"GetMaterialClassesCount").lVal, 0);
  EXPECT_EQ(Call(analysis, u"GetMaterialClasses").vt, VT_EMPTY);
  double values[6] = {};
  EXPECT_EQ(vtable->GetMarginsArray(6, values), S_FALSE);
  EXPECT_EQ(vtable->SetBlankSizeArray(3, values), S_FALSE);
  EXPECT_EQ(vtable->ResetShopRate(), S_FALSE);
  BSTR names[2] = {};
  EXPECT_EQ(vtable->GetMaterialClassesArray(2, names), S_FALSE);
  // Both puts would be accepted by a reachable block, so an empty log shows that neither was sent
  // on.
  Put(u"CurrentStockType", CComVariant(2));
  Put(u"Margins", Doubles({0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(body.log.empty());
}

}  // namespace machining_analysis_test
