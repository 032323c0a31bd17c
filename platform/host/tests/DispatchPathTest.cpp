// A macro's member path on a small shelf of items served through IDispatch: members asked in turn, arrays
// of objects walked element by element, arguments and out arguments, a property set, and the failures a
// script writer reads (unknown member, wrong argument types or count, null or non-object in the middle).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/CmdTarget.h"
#include "com/OleException.h"
#include "com/RefLedger.h"
#include "com/Variant.h"
#include "host/DispatchPath.h"

namespace {

// Gives the path evaluator a small object model to work on and compares the lines and problem
// texts it returns. Shelf is the root, and it hands out ShelfItem objects singly or in an array;
// both are reached through MFC dispatch maps, so names, argument types and conversions go through
// IDispatch as they would for a script. Evaluate bundles one call's result, and the fixture makes
// a new Shelf for each test, so values set in one test don't reach another. Within a test the
// shelf keeps its state, which several checks use to prove that a refused path changed nothing.
class ShelfItem : public CCmdTarget {
 public:
  ShelfItem(const char16_t* name, double size) : m_name(name), m_size(size) { EnableAutomation(); }
  BSTR GetName() { return SysAllocString(m_name.GetString()); }
  double GetSize() { return m_size; }
  DECLARE_DISPATCH_MAP()

 private:
  CString m_name;
  double m_size;
};

// Name has SetNotSupported as its setter, so an assignment finds the member but fails in the call;
// the read-only case below depends on this.
BEGIN_DISPATCH_MAP(ShelfItem, CCmdTarget)
  DISP_PROPERTY_EX_ID(ShelfItem, u"Name", 1, GetName, SetNotSupported, VT_BSTR)
  DISP_FUNCTION_ID(ShelfItem, u"GetSize", 2, GetSize, VT_R8, VTS_NONE)
END_DISPATCH_MAP()

class Shelf : public CCmdTarget {
 public:
  // Without EnableAutomation the object has no IDispatch to give, and GetIDispatch in SetUp would
  // have nothing to return.
  Shelf() { EnableAutomation(); }
  long Count() { return 2; }
  // Creates new items at each call, so nothing on the shelf owns them; the returned array does,
  // until the receiver clears it.
  VARIANT Items() {
    VARIANT items;
    VariantInit(&items);
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
    const std::pair<const char16_t*, double> made[] = {{u"Bolt", 0.5}, {u"Nut", 0.25}};
    for (LONG i = 0; i < 2; ++i) {
      IDispatch* item = (new ShelfItem(made[i].first, made[i].second))->GetIDispatch(FALSE);
      SafeArrayPutElement(array, &i, item);
      // The new object starts with one reference and GetIDispatch(FALSE) adds none.
      // SafeArrayPutElement takes its own, so this release leaves the array as the sole owner;
      // without it the leak check in TearDown would fail.
      item->Release();
    }
    items.vt = VT_ARRAY | VT_DISPATCH;
    items.parray = array;
    return items;
  }
  // An array with zero elements, which is a valid answer and differs from null: the path reports
  // "no elements" for it.
  VARIANT Nothing() {
    VARIANT none;
    VariantInit(&none);
    none.vt = VT_ARRAY | VT_BSTR;
    none.parray = SafeArrayCreateVector(VT_BSTR, 0, 0);
    return none;
  }
  // The out argument first: a trailing pointer would read as a dual method's return value.
  LPDISPATCH Pick(long* status, long index) {
    // Only index 1 is found. Any other index gives status 1 and a null object, which the cases use
    // for a null in the middle of a path.
    const bool found = index == 1;
    *status = found ? 0 : 1;
    return found ? (new ShelfItem(u"Nut", 0.25))->GetIDispatch(FALSE) : nullptr;
  }
  double Scale(long times, double by) { return times * by; }
  long GetValue() { return m_value; }
  void SetValue(long value) { m_value = value; }
  // E_ACCESSDENIED is 0x80070005, the number expected in the problem text for this member.
  void Break() { AfxThrowOleException(E_ACCESSDENIED); }
  // Takes an array of numbers as a whole and keeps their sum and count.
  VARIANT GetTotal() {
    VARIANT total;
    VariantInit(&total);
    total.vt = VT_R8;
    total.dblVal = m_total;
    return total;
  }
  // Type and dimension are checked before anything is stored, so a refused value leaves the former
  // total and count in place.
  void SetTotal(const VARIANT& given) {
    if (given.vt != (VT_ARRAY | VT_R8) || SafeArrayGetDim(given.parray) != 1) AfxThrowOleException(E_INVALIDARG);
    // An empty array has an upper bound one below its lower, so the loop doesn't run and the count
    // is 0. For {2, 0.003, -1.5} the bounds 0 and 2 give a count of 3 and a total of 0.503.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(given.parray, 1, &lower);
    SafeArrayGetUBound(given.parray, 1, &upper);
    m_total = 0.0;
    for (LONG i = lower; i <= upper; ++i) {
      double number = 0.0;
      SafeArrayGetElement(given.parray, &i, &number);
      m_total += number;
    }
    m_count = upper - lower + 1;
  }
  long GetCounted() { return m_count; }
  DECLARE_DISPATCH_MAP()

 private:
  long m_value = 3;
  double m_total = 0.0;
  long m_count = 0;
};

// The VTS lists must match the C++ signatures in order and type, since MFC builds the call from
// them unchecked. Total is declared as VT_VARIANT so that an array reaches SetTotal whole.
BEGIN_DISPATCH_MAP(Shelf, CCmdTarget)
  DISP_FUNCTION_ID(Shelf, u"Count", 1, Count, VT_I4, VTS_NONE)
  DISP_FUNCTION_ID(Shelf, u"Items", 2, Items, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION_ID(Shelf, u"Nothing", 3, Nothing, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION_ID(Shelf, u"Pick", 4, Pick, VT_DISPATCH, VTS_PI4 VTS_I4)
  DISP_FUNCTION_ID(Shelf, u"Scale", 5, Scale, VT_R8, VTS_I4 VTS_R8)
  DISP_PROPERTY_EX_ID(Shelf, u"Value", 6, GetValue, SetValue, VT_I4)
  DISP_FUNCTION_ID(Shelf, u"Break", 7, Break, VT_EMPTY, VTS_NONE)
  DISP_PROPERTY_EX_ID(Shelf, u"Total", 8, GetTotal, SetTotal, VT_VARIANT)
  DISP_FUNCTION_ID(Shelf, u"Counted", 9, GetCounted, VT_I4, VTS_NONE)
END_DISPATCH_MAP()

struct Evaluated {
  bool done = false;
  std::vector<std::string> lines;
  std::string problem;
};

// The root is called "shelf" here, which is why the expected lines and problems start with that
// name.
Evaluated Evaluate(IDispatch* shelf, const std::string& path) {
  Evaluated result;
  result.done = Morvhost::EvaluateDispatchPath(shelf, "shelf", path, result.lines, result.problem);
  return result;
}

// The leak mark is a member initialiser and so is taken before SetUp creates the shelf. TearDown
// releases the shelf first and compares afterwards; in the other order the shelf itself would
// count as a leak.
class EvaluateDispatchPath : public ::testing::Test {
 protected:
  void SetUp() override { shelf = (new Shelf)->GetIDispatch(FALSE); }
  void TearDown() override {
    shelf->Release();
    EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
  }
  com::RefLedger::Mark mark = com::RefLedger::Snapshot();
  IDispatch* shelf = nullptr;
};

TEST_F(EvaluateDispatchPath, AsksEachMemberInTurnAndWalksArraysOfObjects) {
  struct Case {
    const char* path;
    std::vector<std::string> lines;
  };
  // Member names match in any case and are echoed as the path spells them. An out argument gets
  // its own line before the answer. "Nothing.Name" succeeds with no lines, as there is no element
  // to ask, and the text "4" is converted to a number: 4 * 2 = 8.
  const Case cases[] = {
      {"Count", {"shelf.Count = 2"}},
      {"items.name", {"shelf.items[0].name = \"Bolt\"", "shelf.items[1].name = \"Nut\""}},
      {"Items.GetSize", {"shelf.Items[0].GetSize = 0.5", "shelf.Items[1].GetSize = 0.25"}},
      {"Items", {"shelf.Items[0] = object", "shelf.Items[1] = object"}},
      {"Nothing", {"shelf.Nothing = no elements"}},
      {"Nothing.Name", {}},
      {"Scale(3, 0.5)", {"shelf.Scale(3, 0.5) = 1.5"}},
      {"Scale(\"4\", 2)", {"shelf.Scale(\"4\", 2) = 8"}},
      {"Pick(out long, 1).GetSize", {"shelf.Pick(out long, 1) out: 0", "shelf.Pick(out long, 1).GetSize = 0.25"}},
      {"Pick(out long, 0)", {"shelf.Pick(out long, 0) out: 1", "shelf.Pick(out long, 0) = null"}},
      // A "?" lets a null answer end the path, as a macro testing for an object does.
      {"Pick(out long, 0)?.GetSize", {"shelf.Pick(out long, 0) out: 1", "shelf.Pick(out long, 0) = null"}},
      {"Pick(out long, 1)?.GetSize", {"shelf.Pick(out long, 1) out: 0", "shelf.Pick(out long, 1).GetSize = 0.25"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Evaluated got = Evaluate(shelf, c.path);
    EXPECT_TRUE(got.done) << got.problem;
    EXPECT_EQ(got.lines, c.lines);
  }
}

TEST_F(EvaluateDispatchPath, SetsTheLastMemberAsAProperty) {
  Evaluated set = Evaluate(shelf, "Value = 7");
  ASSERT_TRUE(set.done) << set.problem;
  EXPECT_EQ(set.lines, std::vector<std::string>{"shelf.Value = 7 (set)"});
  EXPECT_EQ(Evaluate(shelf, "Value").lines, std::vector<std::string>{"shelf.Value = 7"});
  // The array is walked in a set as well, so the failure is reported for element 0. Comparing
  // rfind from position 0 with 0 tests only the start of the text and leaves the rest of the
  // message open.
  Evaluated readOnly = Evaluate(shelf, "Items.Name = \"Screw\"");
  EXPECT_FALSE(readOnly.done);
  EXPECT_EQ(readOnly.problem.rfind("shelf.Items[0].Name: it failed", 0), 0u) << readOnly.problem;
}

TEST_F(EvaluateDispatchPath, HandsBracedNumbersOverAsOneArray) {
  struct Case {
    const char* path;
    double total;
    long count;
  };
  const Case cases[] = {{"Total = {2, 0.003, -1.5}", 0.503, 3}, {"Total = {}", 0.0, 0}, {"Total = { 4 }", 4.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Evaluated set = Evaluate(shelf, c.path);
    ASSERT_TRUE(set.done) << set.problem;
    std::vector<std::string> read = Evaluate(shelf, "Total").lines;
    ASSERT_EQ(read.size(), 1u);
    // The total comes back as text, so the number after "= " is parsed and compared with a
    // tolerance.
    EXPECT_NEAR(std::stod(read[0].substr(read[0].find("= ") + 2)), c.total, 1e-12);
    EXPECT_EQ(Evaluate(shelf, "Counted").lines, std::vector<std::string>{"shelf.Counted = " + std::to_string(c.count)});
  }
  const std::pair<const char*, const char*> refused[] = {
      {"Total = {1, \"two\"}", "\"two\" in an array: its elements are numbers"},
      {"Total = {1, 2", "an array without its closing brace: {1, 2"},
      {"Total = {1 2}", "an array without its closing brace: {1 2}"},
  };
  for (const auto& [path, problem] : refused) {
    SCOPED_TRACE(path);
    Evaluated got = Evaluate(shelf, path);
    EXPECT_FALSE(got.done);
    EXPECT_EQ(got.problem, problem);
  }
  // The last accepted array was { 4 } with one element, so a count of 1 shows that none of the
  // refused arrays reached SetTotal.
  EXPECT_EQ(Evaluate(shelf, "Counted").lines, std::vector<std::string>{"shelf.Counted = 1"});
}

TEST_F(EvaluateDispatchPath, NamesWhatFailedAndWhereAndChangesNothing) {
  struct Case {
    const char* path;
    std::string problem;
  };
  // The cases cover three stages: text that cannot be parsed, a call that IDispatch or the member
  // refuses, and an answer that the next member cannot be asked of. The problem names the path up
  // to the point of failure, with the element index where an array was walked.
  const Case cases[] = {
      {"Items.Colour", "no member \"Colour\" on shelf.Items[0]"},
      {"Colour", "no member \"Colour\" on shelf"},
      {"Scale(\"three\", 1)", "shelf.Scale(\"three\", 1): wrong argument type (DISP_E_TYPEMISMATCH, argument 1 \"three\")"},
      {"Value = \"many\"", "shelf.Value: wrong argument type (DISP_E_TYPEMISMATCH, argument 1 \"many\")"},
      {"Scale(1)", "shelf.Scale(1): wrong number of arguments (DISP_E_BADPARAMCOUNT)"},
      {"Pick(1, 1)", "shelf.Pick(1, 1): wrong argument type (DISP_E_TYPEMISMATCH, argument 1 1)"},
      {"Pick(out long, 0).GetSize", "shelf.Pick(out long, 0) answered null, so \"GetSize\" cannot be asked of it"},
      {"Count.Name", "shelf.Count answered 2, so \"Name\" cannot be asked of it"},
      {"Break", "shelf.Break: it failed (0x80070005)"},
      {"", "no member path given"},
      {"Scale(1,", "\"\" is no value"},
      {"Scale(\"Nut", "a text without its closing quote: \"Nut"},
      {"Count Items", "unexpected \"I\" in \"Count Items\""},
      {"Pick(out short, 1)", "\"out short\": an out argument is long, double, string or bool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Evaluated got = Evaluate(shelf, c.path);
    EXPECT_FALSE(got.done);
    EXPECT_EQ(got.problem, c.problem);
  }
  // 3 is the value a new Shelf starts with, so the refused "many" was not stored.
  EXPECT_EQ(Evaluate(shelf, "Value").lines, std::vector<std::string>{"shelf.Value = 3"});
  std::vector<std::string> lines;
  std::string problem;
  // A null root is reported under the name passed in, before any member is asked for.
  EXPECT_FALSE(Morvhost::EvaluateDispatchPath(nullptr, "addin", "Count", lines, problem));
  EXPECT_EQ(problem, "addin is no object");
}

}  // namespace
