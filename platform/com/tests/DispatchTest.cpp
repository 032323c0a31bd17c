// Dispatch tables through a command target: name lookup, typed calls, conversions and the failures a
// caller can provoke.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ComTestSupport.h"
#include "com/CmdTarget.h"
#include "com/OleException.h"
#include "com/SmartPtr.h"

namespace {

// Calls automation objects through IDispatch as a late-bound client would, and checks DISPIDs,
// converted arguments, results and error reports. The classes under test publish their members in
// dispatch maps; the DispTable fixture holds one Calculator with its dispatch pointer, Id turns a
// name into a DISPID, and Call packs arguments and invokes. Entries without an explicit DISPID are
// numbered by their position in the map, and many tests call by that literal number, so reordering
// a map breaks them. Objects are made with new and ended with ExternalRelease, before the fixture
// compares the ledger.
class Calculator : public CCmdTarget {
 public:
  // Automation has to be switched on per object before GetIDispatch can hand out a pointer.
  Calculator() { EnableAutomation(); }

  long Add(long a, long b) { return a + b; }
  BSTR Describe(LPCTSTR name, long n, double x, BOOL flag) {
    CString text;
    // The cast matters because %d reads an int, while long can be wider than that.
    text.Format(u"%s:%d:%.1f:%d", name, static_cast<int>(n), x, flag);
    // The caller owns the returned string; in a dispatch call it ends up in the result VARIANT,
    // which frees it.
    return SysAllocString(text.GetString());
  }
  double GetScale() { return m_scale; }
  void SetScale(double v) { m_scale = v; }
  long GetCount() { return 7; }
  // Notes how its argument arrived, so a test can tell an omitted one from a real one, then
  // returns a two-string array that the caller owns.
  VARIANT Names(const VARIANT& optional) {
    m_lastOptional = optional.vt;
    m_lastOptionalCode = optional.vt == VT_ERROR ? optional.scode : 0;
    VARIANT result;
    VariantInit(&result);
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 2);
    const char16_t* names[] = {u"alpha", u"beta"};
    for (LONG i = 0; i < 2; ++i) {
      BSTR item = SysAllocString(names[i]);
      // The array stores its own copy of the string, so the local one is freed right after.
      SafeArrayPutElement(array, &i, item);
      SysFreeString(item);
    }
    // The type tag must match the array's element type, because clearing the VARIANT relies on it
    // to destroy the array and its strings.
    result.vt = VT_ARRAY | VT_BSTR;
    result.parray = array;
    return result;
  }
  // Changes the caller's variable through the pointer, so the map declares the parameter as
  // VTS_PI4 and no result.
  void Bump(long* value) { *value += 1; }
  CComVariant Echo(const VARIANT& value) { return CComVariant(value); }
  void About() { ++m_abouts; }
  // More arguments than a call keeps on the stack; their order shows in the digits.
  long Digits(long a, long b, long c, long d, long e, long f, long g, long h, long i) {
    // With 1 to 9 in call order the result is 123456789; any swapped pair changes it.
    return (((((((a * 10 + b) * 10 + c) * 10 + d) * 10 + e) * 10 + f) * 10 + g) * 10 + h) * 10 + i;
  }
  // TRUE adds a reference for the caller, which travels in the result VARIANT.
  LPDISPATCH Self() { return GetIDispatch(TRUE); }
  // The comma expression counts first and then yields the pointer; without an owner the result is
  // null.
  LPDISPATCH GetOwner() { return m_owner ? (m_owner->AddRef(), m_owner) : nullptr; }
  void SetOwner(LPDISPATCH owner) { m_owner = owner; }  // not counted, for the test only

  IDispatch* m_owner = nullptr;

  double m_scale = 1.5;
  VARTYPE m_lastOptional = VT_EMPTY;
  SCODE m_lastOptionalCode = 0;
  int m_abouts = 0;

  DECLARE_DISPATCH_MAP()
};

// By position Add is 1, Describe 2, Scale 3, Count 4, Names 5 and Bump 6, the numbers the tests
// use. AboutBox has an explicit DISPID instead. SetNotSupported in the put slot makes Count
// read-only.
BEGIN_DISPATCH_MAP(Calculator, CCmdTarget)
  DISP_FUNCTION(Calculator, u"Add", Add, VT_I4, VTS_I4 VTS_I4)
  DISP_FUNCTION(Calculator, u"Describe", Describe, VT_BSTR, VTS_BSTR VTS_I4 VTS_R8 VTS_BOOL)
  DISP_PROPERTY_EX(Calculator, u"Scale", GetScale, SetScale, VT_R8)
  DISP_PROPERTY_EX(Calculator, u"Count", GetCount, SetNotSupported, VT_I4)
  DISP_FUNCTION(Calculator, u"Names", Names, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(Calculator, u"Bump", Bump, VT_EMPTY, VTS_PI4)
  DISP_FUNCTION_ID(Calculator, u"AboutBox", DISPID_ABOUTBOX, About, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(Calculator, u"Self", Self, VT_DISPATCH, VTS_NONE)
  DISP_FUNCTION(Calculator, u"Echo", Echo, VT_VARIANT, VTS_VARIANT)
  DISP_PROPERTY_EX(Calculator, u"Owner", GetOwner, SetOwner, VT_DISPATCH)
  DISP_FUNCTION(Calculator, u"Digits", Digits, VT_I4, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4)
END_DISPATCH_MAP()

// Over Calculator: its own "Scale" hides the base's, and one name is beyond ASCII.
class UnitCalculator : public Calculator {
 public:
  // Differs from the base's 1.5, so the value shows which of the two Scale entries answered.
  double GetUnitScale() { return 2.5; }
  long Area() { return 12; }

  DECLARE_DISPATCH_MAP()
};

// Entries of the base stay reachable from here, numbered MAKELONG(position, 1): Add, first in its
// own map, becomes 0x10001.
BEGIN_DISPATCH_MAP(UnitCalculator, Calculator)
  DISP_PROPERTY_EX(UnitCalculator, u"Scale", GetUnitScale, SetNotSupported, VT_R8)
  DISP_FUNCTION(UnitCalculator, u"Ärea", Area, VT_I4, VTS_NONE)
END_DISPATCH_MAP()

class DispTable : public comtest::LeakCheck {
 protected:
  void SetUp() override {
    comtest::LeakCheck::SetUp();
    m_calc = new Calculator;
    // FALSE adds no reference, so this pointer is valid only as long as m_calc and must not be
    // released.
    m_disp = m_calc->GetIDispatch(FALSE);
  }
  void TearDown() override {
    // Gives up the reference the object has had since new; if a call leaked another, the object
    // stays and the ledger check fails.
    m_calc->ExternalRelease();
    comtest::LeakCheck::TearDown();
  }

  // Looks up one name and expects success. The odd starting value makes an ID that was never
  // written easy to spot.
  DISPID Id(const char16_t* name) {
    DISPID id = 12345;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(m_disp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id), S_OK) << CString(name).ToUtf8();
    return id;
  }

  // Arguments in call order; they are reversed into DISPPARAMS as a real caller does.
  HRESULT Call(DISPID id, WORD flags, std::vector<CComVariant> args, VARIANT* result, UINT* argErr = nullptr,
               EXCEPINFO* excep = nullptr) {
    // For Add(2, "40") slot 0 holds "40" and slot 1 holds 2. These are plain bit copies that share
    // strings and objects with args, so they must not be cleared; args outlives the call and frees
    // them.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = flags & DISPATCH_PROPERTYPUT;
    // A property put has to name its new value with DISPID_PROPERTYPUT, hence the one named
    // argument; other calls have none.
    DISPPARAMS dp = {reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    // Starts at a value no argument index here can have, so an index left unset does not pass for
    // slot 0.
    UINT err = 999;
    HRESULT hr = m_disp->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &dp, result, excep, &err);
    if (argErr) *argErr = err;
    return hr;
  }

  Calculator* m_calc = nullptr;
  IDispatch* m_disp = nullptr;
};

TEST_F(DispTable, NamesAreFoundInAnyCaseAndNumberedByPosition) {
  EXPECT_EQ(Id(u"add"), 1);
  EXPECT_EQ(Id(u"DESCRIBE"), 2);
  EXPECT_EQ(Id(u"sCaLe"), 3);
  EXPECT_EQ(Id(u"count"), 4);
  EXPECT_EQ(Id(u"aboutbox"), DISPID_ABOUTBOX);

  // A name matches whole: its beginning alone, or with more after it, is no name.
  for (const char16_t* name : {u"Subtract", u"Ad", u"Adds", u"", u"Counter", u"Coun"}) {
    // Starts at 0 so that the DISPID_UNKNOWN checked below must have been written by the lookup.
    DISPID id = 0;
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(m_disp->GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_SYSTEM_DEFAULT, &id), DISP_E_UNKNOWNNAME)
        << CString(name).ToUtf8();
    EXPECT_EQ(id, DISPID_UNKNOWN);
  }
  UINT count = 9;
  EXPECT_EQ(m_disp->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(m_disp->GetTypeInfo(0, 0, nullptr), E_NOTIMPL);
}

TEST_F(DispTable, ADerivedMapHidesItsBasesNamesAndNumbersTheBasesByLevel) {
  auto* units = new UnitCalculator;
  IDispatch* dispatch = units->GetIDispatch(FALSE);
  // The low word is the position and the high word the level above the object's class. "scale"
  // gives 1, the derived entry, and not the base's 3. The two spellings of "ärea" check that case
  // is ignored beyond ASCII too.
  const std::pair<const char16_t*, DISPID> names[] = {
      {u"scale", 1}, {u"ärea", 2}, {u"ÄREA", 2}, {u"Add", MAKELONG(1, 1)}, {u"COUNT", MAKELONG(4, 1)},
      {u"AboutBox", DISPID_ABOUTBOX}, {u"area", DISPID_UNKNOWN}, {u"Ärea2", DISPID_UNKNOWN}};
  for (const auto& [name, expected] : names) {
    DISPID id = 12345;
    LPOLESTR list[] = {const_cast<LPOLESTR>(name)};
    // The return value is not checked, because the table mixes known and unknown names and the ID
    // tells them apart.
    dispatch->GetIDsOfNames(IID_NULL, list, 1, LOCALE_SYSTEM_DEFAULT, &id);
    EXPECT_EQ(id, expected) << CString(name).ToUtf8();
  }
  CComVariant scale;
  EXPECT_EQ(DispatchCall(dispatch, u"SCALE", &scale), S_OK);
  EXPECT_EQ(scale.dblVal, 2.5);
  CComVariant sum;
  EXPECT_EQ(DispatchCall(dispatch, u"add", &sum, CComVariant(2), CComVariant(3)), S_OK);
  EXPECT_EQ(sum.lVal, 5);
  units->ExternalRelease();
}

TEST_F(DispTable, MixedArgumentTypesAreConvertedToTheDeclaredOnes) {
  CComVariant result;
  // The text "40" becomes a long before Add runs, so the sum is 42.
  ASSERT_EQ(Call(1, DISPATCH_METHOD, {CComVariant(2), CComVariant(u"40")}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 42);

  // Emptied first, so the type check below sees what this call wrote.
  result.Clear();
  ASSERT_EQ(Call(2, DISPATCH_METHOD, {CComVariant(u"box"), CComVariant(3.0), CComVariant(u"2.25"), CComVariant(true)},
                 &result),
            S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  // 2.25 lies exactly between 2.2 and 2.3, and the formatting rounds such a tie to the even digit.
  // The boolean true reaches the BOOL parameter as 1, not as -1.
  EXPECT_EQ(CString(result.bstrVal), CString(u"box:3:2.2:1"));

  ASSERT_EQ(Call(DISPID_ABOUTBOX, DISPATCH_METHOD, {}, nullptr), S_OK);
  EXPECT_EQ(m_calc->m_abouts, 1);
}

TEST_F(DispTable, WrongTypesAndCountsAreRefused) {
  CComVariant result;
  UINT argErr = 0;
  // "abc" for the second parameter: DISPPARAMS slot 0, since the last argument comes first.
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {CComVariant(1), CComVariant(u"abc")}, &result, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {CComVariant(m_disp), CComVariant(1)}, &result, &argErr), DISP_E_TYPEMISMATCH);
  // The object is the first of two arguments, so it sits in slot 1 of the reversed array.
  EXPECT_EQ(argErr, 1u);
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {CComVariant(1)}, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {CComVariant(1), CComVariant(2), CComVariant(3)}, &result), DISP_E_BADPARAMCOUNT);
  // No entry has this number, which is a different error from a wrong argument.
  EXPECT_EQ(Call(77, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
  // A by-reference parameter takes only a reference.
  EXPECT_EQ(Call(6, DISPATCH_METHOD, {CComVariant(5)}, &result, &argErr), DISP_E_TYPEMISMATCH);
  // Never cleared in this test, so it also shows that none of the refused calls above wrote a
  // result.
  EXPECT_EQ(result.vt, VT_EMPTY);
}

TEST_F(DispTable, PropertiesGetAndPutButReadOnlyOnesRefuseThePut) {
  CComVariant result;
  ASSERT_EQ(Call(3, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  EXPECT_DOUBLE_EQ(result.dblVal, 1.5);
  // A put converts its value like a method argument: the text "2.5" is stored as the double 2.5.
  ASSERT_EQ(Call(3, DISPATCH_PROPERTYPUT, {CComVariant(u"2.5")}, nullptr), S_OK);
  EXPECT_DOUBLE_EQ(m_calc->m_scale, 2.5);

  EXCEPINFO excep{};
  EXPECT_EQ(Call(4, DISPATCH_PROPERTYPUT, {CComVariant(9)}, nullptr, nullptr, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.scode, CTL_E_SETNOTSUPPORTED);
  // The description belongs to the caller once Invoke returns, so it is freed here.
  SysFreeString(excep.bstrDescription);
  result.Clear();
  // Clients whose syntax cannot tell a property read from a call without arguments send both
  // flags, and the getter must still answer.
  ASSERT_EQ(Call(4, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 7);
  // A method is not a property to put.
  EXPECT_EQ(Call(1, DISPATCH_PROPERTYPUT, {CComVariant(1)}, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispTable, MissingOptionalArgumentArrivesAsParamNotFound) {
  CComVariant result;
  // Names declares one VARIANT parameter, and leaving it out is allowed; Add with an argument
  // missing is refused with DISP_E_BADPARAMCOUNT instead.
  ASSERT_EQ(Call(5, DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(m_calc->m_lastOptional, VT_ERROR);
  EXPECT_EQ(m_calc->m_lastOptionalCode, DISP_E_PARAMNOTFOUND);
  ASSERT_EQ(result.vt, VT_ARRAY | VT_BSTR);
  LONG upper = -1;
  SafeArrayGetUBound(result.parray, 1, &upper);
  // The array starts at 0 and has two elements, so its upper bound is 1.
  EXPECT_EQ(upper, 1);
}

TEST_F(DispTable, ByReferenceArgumentsAreWrittenBack) {
  LONG value = 41;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &value;
  CComVariant result;
  // Copying a by-reference VARIANT copies the pointer, so Bump still works on value and 41 becomes
  // 42.
  ASSERT_EQ(Call(6, DISPATCH_METHOD, {CComVariant(ref)}, &result), S_OK);
  EXPECT_EQ(value, 42);
}

TEST_F(DispTable, ObjectResultsCarryTheirReference) {
  const LONG before = m_calc->m_dwRef;
  CComVariant result;
  ASSERT_EQ(Call(Id(u"self"), DISPATCH_METHOD, {}, &result), S_OK);
  ASSERT_EQ(result.vt, VT_DISPATCH);
  EXPECT_EQ(result.pdispVal, m_disp);
  // The one extra reference is held by the result and goes when it is cleared.
  EXPECT_EQ(m_calc->m_dwRef, before + 1);
  result.Clear();
  EXPECT_EQ(m_calc->m_dwRef, before);

  // An object property: the put member gets the pointer, the get hands out a reference.
  ASSERT_EQ(Call(Id(u"owner"), DISPATCH_PROPERTYPUT, {CComVariant(m_disp)}, nullptr), S_OK);
  // The calculator is now its own owner, but SetOwner takes no count, so no cycle keeps it alive.
  EXPECT_EQ(m_calc->m_owner, m_disp);
  // The reference in this result is dropped when the variable ends, before TearDown checks the
  // ledger.
  ASSERT_EQ(Call(Id(u"owner"), DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_DISPATCH);
  EXPECT_EQ(result.pdispVal, m_disp);
}

TEST_F(DispTable, CallByNameOnTheClientSide) {
  CComVariant result;
  ASSERT_EQ(DispatchCall(m_disp, u"echo", &result, CComVariant(u"text")), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(CString(result.bstrVal), CString(u"text"));
  ASSERT_EQ(DispatchCall(m_disp, u"ADD", &result, CComVariant(20), CComVariant(22)), S_OK);
  EXPECT_EQ(result.lVal, 42);
  EXPECT_EQ(DispatchCall(m_disp, u"Nope", &result), DISP_E_UNKNOWNNAME);
  // Nine arguments, two of them given as text, check order and conversion together in a long call.
  ASSERT_EQ(DispatchCall(m_disp, u"digits", &result, CComVariant(1), CComVariant(2), CComVariant(u"3"), CComVariant(4),
                         CComVariant(5), CComVariant(6), CComVariant(7), CComVariant(8), CComVariant(u"9")),
            S_OK);
  EXPECT_EQ(result.lVal, 123456789);
}

// Over Calculator, entries whose DISPIDs others have too: its own first entry's position, and the
// position the base's first entry has at the base's level.
class Shadowing : public Calculator {
 public:
  // Each member returns a number of its own, so the result tells which entry was reached.
  long First() { return 1; }
  long Second() { return 2; }
  long Third() { return 3; }

  DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(Shadowing, Calculator)
  DISP_FUNCTION(Shadowing, u"First", First, VT_I4, VTS_NONE)
  DISP_FUNCTION_ID(Shadowing, u"Second", 1, Second, VT_I4, VTS_NONE)
  DISP_FUNCTION_ID(Shadowing, u"Third", MAKELONG(1, 1), Third, VT_I4, VTS_NONE)
END_DISPATCH_MAP()

// A call by a DISPID two entries have reaches the one the walk down the chain meets first: the earlier of a
// class's own, a derived class's before its base's.
TEST_F(DispTable, ACallByASharedDispidReachesTheFirstEntryOfTheChain) {
  auto* shadowing = new Shadowing;
  IDispatch* dispatch = shadowing->GetIDispatch(FALSE);
  // DISPID 1 fits First by position and Second by its explicit number, and First comes earlier.
  // MAKELONG(1, 1) fits Third and the base's Add, and the derived map is searched first.
  // MAKELONG(4, 1) is the base's Count, which returns 7.
  const std::pair<DISPID, long> calls[] = {{1, 1}, {MAKELONG(1, 1), 3}, {MAKELONG(4, 1), 7}};
  for (const auto& [id, expected] : calls) {
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    CComVariant result;
    ASSERT_EQ(dispatch->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none,
                               &result, nullptr, nullptr),
              S_OK)
        << id;
    EXPECT_EQ(result.lVal, expected) << id;
  }
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  CComVariant result;
  // Shadowing has three entries, and the base's fourth answers only at its own level, so a plain 4
  // finds nothing.
  EXPECT_EQ(dispatch->Invoke(4, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  shadowing->ExternalRelease();
}

}  // namespace

namespace {

// Members that fail the ways the class library's code does.
class Thrower : public CCmdTarget {
 public:
  Thrower() { EnableAutomation(); }
  void Refuse() { AfxThrowOleDispatchException(1001, u"Not now"); }
  void OutOfMemory() { AfxThrowMemoryException(); }
  void OleFailure() { AfxThrowOleException(E_ACCESSDENIED); }
  DECLARE_DISPATCH_MAP()
};
// The order gives Refuse 1, OutOfMemory 2 and OleFailure 3, the DISPIDs used in the cases below.
BEGIN_DISPATCH_MAP(Thrower, CCmdTarget)
  DISP_FUNCTION(Thrower, u"Refuse", Refuse, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(Thrower, u"OutOfMemory", OutOfMemory, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(Thrower, u"OleFailure", OleFailure, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

TEST_F(DispTable, MemberExceptionsBecomeExcepInfo) {
  auto* thrower = new Thrower;
  IDispatch* disp = thrower->GetIDispatch(FALSE);
  // An exception reports either through wCode or through scode, and the other stays 0: the
  // dispatch exception brings its own 1001, the other two an error code.
  struct Case {
    DISPID id;
    WORD wCode;
    SCODE scode;
    const char16_t* description;
  } cases[] = {{1, 1001, 0, u"Not now"}, {2, 0, E_OUTOFMEMORY, nullptr}, {3, 0, E_ACCESSDENIED, nullptr}};
  for (const Case& c : cases) {
    EXCEPINFO excep{};
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(disp->Invoke(c.id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, &excep, nullptr), DISP_E_EXCEPTION);
    EXPECT_EQ(excep.wCode, c.wCode) << c.id;
    EXPECT_EQ(excep.scode, c.scode) << c.id;
    if (c.description) {
      EXPECT_EQ(CString(excep.bstrDescription), CString(c.description));
    }
    // Freeing a null string does nothing, so cases without a description need no branch.
    SysFreeString(excep.bstrDescription);
  }
  thrower->ExternalRelease();
}

}  // namespace
