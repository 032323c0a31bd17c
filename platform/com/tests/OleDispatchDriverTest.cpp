// The dispatch driver: creation by ProgID, calls by DISPID with C-style argument lists, results in the
// caller's types, failures as the class library's exceptions, and exact reference ownership.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "ComTestSupport.h"
#include "com/CmdTarget.h"
#include "com/OleDispatchDriver.h"
#include "com/SmartPtr.h"
#include "servers/calc/CalcServer.h"

namespace {

// Calls objects through COleDispatchDriver on two kinds of target: a calc server created by ProgID
// from a registered library, and this local CCmdTarget reached through GetIDispatch. A call gives
// a DISPID, a result type and a string of VTS_ codes, and the C-style arguments must match those
// codes one by one. The local object keeps its values and reference count in readable members, so
// the tests can see what arrived and who holds a reference.
class Sheet : public CCmdTarget {
 public:
  Sheet() { EnableAutomation(); }
  BSTR GetName() { return SysAllocString(u"Sheet1"); }
  long Count() { return 3; }
  void SetCell(const VARIANT& value) { VariantCopy(&m_cell, &value); }
  double GetWidth() { return m_width; }
  void SetWidth(double width) { m_width = width; }
  ~Sheet() override { VariantClear(&m_cell); }
  // Zeroed, which is VT_EMPTY, because VariantCopy clears its destination before copying. The
  // destructor frees the last copy.
  VARIANT m_cell{};
  double m_width = 0;
  DECLARE_DISPATCH_MAP()
};
// DISPIDs follow the order of the entries: Name is 1, Count 2, SetCell 3, Width 4. The tests use
// these numbers, so moving an entry changes what they call.
BEGIN_DISPATCH_MAP(Sheet, CCmdTarget)
  DISP_PROPERTY_EX(Sheet, u"Name", GetName, SetNotSupported, VT_BSTR)
  DISP_FUNCTION(Sheet, u"Count", Count, VT_I4, VTS_NONE)
  DISP_FUNCTION(Sheet, u"SetCell", SetCell, VT_EMPTY, VTS_VARIANT)
  DISP_PROPERTY_EX(Sheet, u"Width", GetWidth, SetWidth, VT_R8)
END_DISPATCH_MAP()

class COleDispatchDriverTest : public comtest::LeakCheck {
 protected:
  static void SetUpTestSuite() {
    // Must come before DllRegisterServer, so that its keys go to the private registry where
    // CreateDispatch then finds the ProgID.
    comtest::PrivateRegistry();
    const std::string path = comtest::BinFolder() + "/libcomtest_calc.so";
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr);
    auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(lib, "DllRegisterServer"));
    ASSERT_EQ(reg(), S_OK);
  }
};

TEST_F(COleDispatchDriverTest, CallsByDispidWithTypedArgumentsAndResults) {
  COleDispatchDriver calc;
  ASSERT_TRUE(calc.CreateDispatch(CALC_PROGID));
  LONG sum = 0;
  static const BYTE twoLongs[] = VTS_I4 VTS_I4;
  // Variadic arguments are not converted to the declared types, so the literals need their L
  // suffix to match VTS_I4.
  calc.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &sum, twoLongs, 40L, 2L);
  EXPECT_EQ(sum, 42);

  CString text;
  static const BYTE mixed[] = VTS_BSTR VTS_I4 VTS_R8 VTS_BOOL;
  calc.InvokeHelper(2, DISPATCH_METHOD, VT_BSTR, &text, mixed, u"bar", 7L, 1.25, TRUE);
  EXPECT_EQ(text, CString(u"bar|7|1.25|yes"));

  VARIANT parts;
  static const BYTE oneText[] = VTS_BSTR;
  calc.InvokeHelper(3, DISPATCH_METHOD, VT_VARIANT, &parts, oneText, u"a,b");
  EXPECT_EQ(parts.vt, VT_ARRAY | VT_BSTR);
  // The caller owns a VT_VARIANT result, here an array of texts, and has to clear it.
  VariantClear(&parts);

  // A wrong argument type: the server refuses it and the driver raises the OLE exception.
  try {
    calc.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &sum, reinterpret_cast<const BYTE*>(VTS_BSTR VTS_I4), u"x", 1L);
    ADD_FAILURE() << "no exception";
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
    // The exception is caught by pointer, and the handler frees it with Delete.
    e->Delete();
  }
}

TEST_F(COleDispatchDriverTest, FailuresRaiseTheClassLibraryExceptions) {
  COleDispatchDriver missing;
  COleException error;
  // With an exception object passed in, the failure comes back as FALSE and a code in that object.
  EXPECT_FALSE(missing.CreateDispatch(u"No.Such.Thing", &error));
  EXPECT_EQ(error.m_sc, CO_E_CLASSSTRING);

  auto* sheet = new Sheet;
  // GetIDispatch(FALSE) adds no reference and the second FALSE keeps the driver from releasing
  // one, so the driver only borrows the object.
  COleDispatchDriver driver(sheet->GetIDispatch(FALSE), FALSE);
  CString name;
  driver.GetProperty(1, VT_BSTR, &name);
  EXPECT_EQ(name, CString(u"Sheet1"));
  try {
    driver.SetProperty(1, VT_BSTR, u"Other");
    ADD_FAILURE() << "no exception";
  } catch (COleDispatchException* e) {
    EXPECT_EQ(e->m_scError, CTL_E_SETNOTSUPPORTED);
    e->Delete();
  }
  try {
    driver.InvokeHelper(99, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_MEMBERNOTFOUND);
    e->Delete();
  }
  CComVariant value(u"12.5");
  static const BYTE oneVariant[] = VTS_VARIANT;
  // The cast gives the variadic call the plain VARIANT pointer that VTS_VARIANT stands for. The
  // text must arrive as VT_BSTR, not turned into a number.
  driver.InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, oneVariant, static_cast<const VARIANT*>(&value));
  EXPECT_EQ(sheet->m_cell.vt, VT_BSTR);
  // Lets go of the borrowed pointer before the object's own reference is dropped.
  driver.DetachDispatch();
  sheet->ExternalRelease();
}

TEST_F(COleDispatchDriverTest, SetPropertyPassesTheValueAfterItsType) {
  auto* sheet = new Sheet;
  COleDispatchDriver driver(sheet->GetIDispatch(FALSE), FALSE);
  driver.SetProperty(4, VT_R8, 2.5);
  EXPECT_EQ(sheet->m_width, 2.5);
  double width = 0;
  driver.GetProperty(4, VT_R8, &width);
  EXPECT_EQ(width, 2.5);
  driver.DetachDispatch();
  sheet->ExternalRelease();
}

TEST_F(COleDispatchDriverTest, DriversOwnExactlyOneReferenceEach) {
  auto* sheet = new Sheet;
  {
    // Creation holds one reference and GetIDispatch(TRUE) adds one for the driver, giving 2. The
    // copy makes it 3, and the assignments, even to itself, leave it at 3.
    COleDispatchDriver a(sheet->GetIDispatch(TRUE));
    EXPECT_EQ(sheet->m_dwRef, 2);
    COleDispatchDriver b(a);
    EXPECT_EQ(sheet->m_dwRef, 3);
    b = a;
    COleDispatchDriver& same = b;
    b = same;
    EXPECT_EQ(sheet->m_dwRef, 3);
    LONG count = 0;
    b.InvokeHelper(2, DISPATCH_METHOD | DISPATCH_PROPERTYGET, VT_I4, &count, nullptr);
    EXPECT_EQ(count, 3);
    b.ReleaseDispatch();
    EXPECT_EQ(sheet->m_dwRef, 2);
  }
  // Leaving the scope released the first driver's reference; the second had already given up its
  // own.
  EXPECT_EQ(sheet->m_dwRef, 1);
  sheet->ExternalRelease();
}

}  // namespace
