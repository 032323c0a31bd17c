// Smart holders: every copy, move, assignment and hand-over leaves reference counts exact.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "com/LeakCheck.h"
#include "com/SmartPtr.h"

namespace {

// Drives the smart holders through construction, copies, moves, assignments and hand-overs, and
// compares the reference count of a real object with a worked-out number. TwoFaced is the probe:
// its count starts at 1 for the creator, so a test expects that 1 plus one for each holder alive
// at that moment. The pointer cases sit in a table whose loop gives each case two fresh objects
// and checks them again once the holders are gone. The later tests walk through querying, text and
// variant holders step by step, and end with the error type.
struct ITestA : IUnknown {
  MRV_INTERFACE_ID("6A3F0001-0000-4000-8000-00000000A001");
  virtual int A() = 0;
};
struct ITestB : IUnknown {
  MRV_INTERFACE_ID("6A3F0001-0000-4000-8000-00000000B002");
  virtual int B() = 0;
};

// Answers ITestA and ITestB; the count is visible.
class TwoFaced final : public ITestA, public ITestB {
 public:
  static TwoFaced* Create() { return new TwoFaced(); }
  // Both bases derive from IUnknown, so the object has two IUnknown addresses. A request for
  // IUnknown is answered with the ITestA face whichever face was asked, because COM compares
  // identity by that pointer.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IUnknown::kIID || riid == ITestA::kIID)
      *ppv = static_cast<ITestA*>(this);
    else if (riid == ITestB::kIID)
      *ppv = static_cast<ITestB*>(this);
    else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    // The new reference belongs to the caller. The refusal branch returns before this line, so a
    // failed query leaves the count as it was.
    ++m_ref;
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    // Kept in a local because m_ref no longer exists once the object has deleted itself.
    const ULONG left = --m_ref;
    if (left == 0) delete this;
    return left;
  }
  int A() override { return 1; }
  int B() override { return 2; }
  ULONG Count() const { return m_ref; }

 private:
  TwoFaced() = default;
  // Private, so a TwoFaced can't live on the stack or be deleted from outside; it ends only
  // through Release.
  ~TwoFaced() = default;
  // Starts at 1, not 0: Create hands out the creator's reference, which needs one matching Release
  // and no AddRef.
  ULONG m_ref = 1;
  com::RefLedger::Token m_token{"TwoFaced"};
};

// Suites take the names of the classes they test and check that nothing is left alive.
namespace smartptr {

// Inside this namespace the plain name means the fixture, so tests must write ::CComPtr to reach
// the holder itself.
struct CComPtr : com::LeakCheckedTest {};
struct CComQIPtr : com::LeakCheckedTest {};
struct CComVariant : com::LeakCheckedTest {};
struct _variant_t : com::LeakCheckedTest {};

struct HolderCase {
  const char* name;
  ULONG countInside;  // the object's count while the holders live (the creator's reference included)
  // Must write *seen before it returns, while its local holders still live. Their destructors run
  // on return, which lets the loop check that both counts are back at 1.
  std::function<void(TwoFaced* x, TwoFaced* y, ULONG* seen)> run;
};

TEST_F(CComPtr, CopyMoveAndAssignmentKeepCountsExact) {
  using Ptr = ::CComPtr<ITestA>;
  const std::vector<HolderCase> cases = {
      {"construct from pointer", 2, [](TwoFaced* x, TwoFaced*, ULONG* seen) { Ptr p(x); *seen = x->Count(); }},
      {"copy construct", 3, [](TwoFaced* x, TwoFaced*, ULONG* seen) { Ptr p(x); Ptr q(p); *seen = x->Count(); }},
      {"move construct", 2,
       [](TwoFaced* x, TwoFaced*, ULONG* seen) {
         Ptr p(x);
         // The reference changes hands without an AddRef: creator plus q makes 2, and p must end
         // up null or it would release the same reference again.
         Ptr q(std::move(p));
         EXPECT_EQ(nullptr, p.p);
         *seen = x->Count();
       }},
      {"copy assign over another object", 3,
       [](TwoFaced* x, TwoFaced* y, ULONG* seen) {
         Ptr p(x);
         Ptr q(y);
         // Before this line x and y both count 2. The assignment drops y to 1 and raises x to 3.
         q = p;
         EXPECT_EQ(1u, y->Count());
         *seen = x->Count();
       }},
      {"move assign over another object", 2,
       [](TwoFaced* x, TwoFaced* y, ULONG* seen) {
         Ptr p(x);
         Ptr q(y);
         q = std::move(p);
         // Checked while q is still alive, so y was released by the assignment and not by a
         // destructor.
         EXPECT_EQ(1u, y->Count());
         *seen = x->Count();
       }},
      {"self copy assign", 2,
       [](TwoFaced* x, TwoFaced*, ULONG* seen) {
         Ptr p(x);
         Ptr& alias = p;
         p = alias;
         *seen = x->Count();
       }},
      {"self move assign", 2,
       [](TwoFaced* x, TwoFaced*, ULONG* seen) {
         Ptr p(x);
         Ptr& alias = p;
         // A move that took the pointer and then cleared its source would leave p empty here, so
         // the pointer is checked as well as the count.
         p = std::move(alias);
         EXPECT_EQ(static_cast<ITestA*>(x), p.p);
         *seen = x->Count();
       }},
      {"assign own raw pointer", 2,
       [](TwoFaced* x, TwoFaced*, ULONG* seen) {
         Ptr p(x);
         // The raw pointer carries no reference of its own. The holder adds one and drops its old
         // one, so 2 stays 2.
         p = p.p;
         *seen = x->Count();
       }},
      {"assign null", 1,
       [](TwoFaced* x, TwoFaced*, ULONG* seen) {
         Ptr p(x);
         p = nullptr;
         *seen = x->Count();
       }},
      {"attach takes a reference", 2,
       [](TwoFaced* x, TwoFaced*, ULONG* seen) {
         // Attach adopts a reference without adding one, so this AddRef supplies the one that p
         // later releases.
         x->AddRef();
         Ptr p;
         p.Attach(x);
         *seen = x->Count();
       }},
      {"attach over another object", 2,
       [](TwoFaced* x, TwoFaced* y, ULONG* seen) {
         Ptr p(y);
         x->AddRef();
         p.Attach(x);
         EXPECT_EQ(1u, y->Count());
         *seen = x->Count();
       }},
      {"attach the held object again", 2,
       [](TwoFaced* x, TwoFaced*, ULONG* seen) {
         Ptr p(x);
         x->AddRef();
         // The count is 3 before this call: creator, p and the extra AddRef. Attach gives up the
         // reference p held and adopts the extra one, which leaves 2.
         p.Attach(x);
         *seen = x->Count();
       }},
      {"detach hands the reference out", 2,
       [](TwoFaced* x, TwoFaced*, ULONG* seen) {
         Ptr p(x);
         ITestA* raw = p.Detach();
         *seen = x->Count();
         // p is empty after Detach and releases nothing, so the reference must be returned by hand
         // or the loop would find 2 instead of 1.
         raw->Release();
       }},
      {"copy to adds one", 3,
       [](TwoFaced* x, TwoFaced*, ULONG* seen) {
         Ptr p(x);
         ITestA* out = nullptr;
         EXPECT_EQ(S_OK, p.CopyTo(&out));
         *seen = x->Count();
         // CopyTo gave out a reference of its own beside the creator's and p's, and the receiver
         // has to release it.
         out->Release();
       }},
      {"release empties", 1,
       [](TwoFaced* x, TwoFaced*, ULONG* seen) {
         Ptr p(x);
         p.Release();
         EXPECT_FALSE(p);
         *seen = x->Count();
       }},
      {"address-of releases first", 1,
       [](TwoFaced* x, TwoFaced*, ULONG* seen) {
         Ptr p(x);
         // The holder's address operator yields the inner pointer's slot, ready for an out
         // parameter. Had it kept the old pointer, a callee writing to the slot would lose that
         // reference.
         ITestA** slot = &p;
         EXPECT_EQ(nullptr, *slot);
         *seen = x->Count();
       }},
      {"held in a vector", 4,
       [](TwoFaced* x, TwoFaced*, ULONG* seen) {
         std::vector<Ptr> list;
         for (int i = 0; i < 3; ++i) list.emplace_back(x);
         // Creator plus three elements makes 4, and growing the storage must leave that unchanged.
         list.reserve(100);  // moves on reallocation
         *seen = x->Count();
       }},
  };
  for (const HolderCase& c : cases) {
    TwoFaced* x = TwoFaced::Create();
    TwoFaced* y = TwoFaced::Create();
    ULONG seen = 0;
    c.run(x, y, &seen);
    EXPECT_EQ(c.countInside, seen) << c.name;
    // The holders are gone by now. More than 1 would mean a leaked reference; the Release calls
    // below then delete both objects.
    EXPECT_EQ(1u, x->Count()) << c.name;
    EXPECT_EQ(1u, y->Count()) << c.name;
    x->Release();
    y->Release();
  }
}

TEST_F(CComPtr, QueriesAndComparesIdentity) {
  TwoFaced* x = TwoFaced::Create();
  {
    ::CComPtr<ITestA> a(x);
    ::CComPtr<ITestB> b;
    // The count goes from 2 to 3, since a successful query hands b its own reference.
    EXPECT_EQ(S_OK, a.QueryInterface(&b));
    EXPECT_EQ(2, b->B());
    EXPECT_EQ(3u, x->Count());
    // The two holders store different addresses, one for each base, so comparing the raw pointers
    // could not show that they hold one object.
    EXPECT_TRUE(a.IsEqualObject(b));
    ::CComPtr<IUnknown> unknown(a);  // derived to base
    EXPECT_EQ(4u, x->Count());
    ::CComPtr<ITestA> empty;
    ITestB* none = nullptr;
    // With no object to ask, the holder reports an error instead of calling through null.
    EXPECT_EQ(E_POINTER, empty.QueryInterface(&none));
  }
  EXPECT_EQ(1u, x->Count());
  x->Release();
}

TEST_F(CComQIPtr, QueriesOnConstructionAndAssignment) {
  TwoFaced* x = TwoFaced::Create();
  {
    // The cast names one base because a direct conversion to IUnknown would be ambiguous.
    IUnknown* unknown = static_cast<ITestA*>(x);
    ::CComQIPtr<ITestB> b(unknown);
    ASSERT_TRUE(b);
    EXPECT_EQ(2, b->B());
    EXPECT_EQ(2u, x->Count());
    ::CComQIPtr<ITestA> a(b);  // from another holder
    EXPECT_EQ(3u, x->Count());
    // b.p is an ITestB pointer, so a has to query for ITestA again. One reference is gained and
    // the old one dropped, so 3 stays 3.
    a = b.p;  // again the same object
    EXPECT_EQ(3u, x->Count());
    ::CComQIPtr<ITestA>& sameA = a;
    a = sameA;
    EXPECT_EQ(3u, x->Count());
  }
  EXPECT_EQ(1u, x->Count());

  // An object that does not answer the interface leaves the holder empty, with no reference taken.
  com::CountedObject* other = com::CountedObject::Create();
  {
    ::CComQIPtr<ITestB> b(static_cast<IUnknown*>(other));
    EXPECT_FALSE(b);
    EXPECT_EQ(1u, other->Count());
    b = static_cast<IUnknown*>(static_cast<ITestA*>(x));
    EXPECT_TRUE(b);
    b = static_cast<IUnknown*>(other);  // the old object goes, nothing new comes
    EXPECT_FALSE(b);
    EXPECT_EQ(1u, x->Count());
  }
  other->Release();
  x->Release();
}

TEST(CComBSTR, OwnsItsTextThroughCopiesAndHandOvers) {
  // The explicit length 3 carries the text past its embedded null; reading up to a terminator
  // would give length 1. Three UTF-16 units take 6 bytes.
  CComBSTR a(CString(std::u16string_view(u"a\0b", 3)));
  EXPECT_EQ(3u, a.Length());
  EXPECT_EQ(6u, a.ByteLength());
  CComBSTR b(a);
  EXPECT_NE(a.m_str, b.m_str);
  EXPECT_TRUE(a == b);
  b.Append(u"!");
  EXPECT_EQ(4u, b.Length());
  EXPECT_FALSE(a == b);
  // Source and target are the same buffer, so its 4 units must be read before the old text is
  // freed: 4 + 4 = 8.
  b += b;  // appending itself
  EXPECT_EQ(8u, b.Length());
  CComBSTR& sameA = a;
  a = sameA;
  EXPECT_EQ(3u, a.Length());

  CComBSTR c(u"text");
  BSTR* slot = &c;  // frees "text" first
  EXPECT_EQ(nullptr, *slot);
  *slot = SysAllocString(u"out");
  EXPECT_EQ(CString(u"out"), c.ToCString());

  BSTR raw = c.Detach();
  EXPECT_EQ(nullptr, c.m_str);
  c.Attach(raw);
  BSTR copy = nullptr;
  EXPECT_EQ(S_OK, c.CopyTo(&copy));
  EXPECT_EQ(std::u16string(u"out"), copy);
  // CopyTo allocated a separate text that the caller owns, while c still frees its own.
  SysFreeString(copy);

  CComBSTR empty;
  EXPECT_TRUE(!empty);
  EXPECT_TRUE(empty == CComBSTR(u""));  // null equals empty by text
  EXPECT_TRUE(empty == nullptr);
  EXPECT_TRUE(c == u"out");
  EXPECT_EQ(CString(), empty.ToCString());
}

TEST_F(CComVariant, HoldsEachTypeAndOwnsItsValue) {
  struct {
    ::CComVariant value;
    // The expected tag follows from the C++ argument type: 7 gives VT_I4 and short(3) gives VT_I2,
    // while VT_INT must be asked for explicitly.
    VARTYPE vt;
  } cases[] = {
      {::CComVariant(7), VT_I4},          {::CComVariant(7, VT_INT), VT_INT}, {::CComVariant(true), VT_BOOL},
      {::CComVariant(2.5), VT_R8},        {::CComVariant(2.5f), VT_R4},       {::CComVariant(short(3)), VT_I2},
      {::CComVariant(BYTE(200)), VT_UI1}, {::CComVariant(u"x"), VT_BSTR},    {::CComVariant(CString(u"y")), VT_BSTR},
      {::CComVariant(), VT_EMPTY},        {::CComVariant("utf-8"), VT_BSTR},
  };
  for (auto& c : cases) EXPECT_EQ(c.vt, c.value.vt);
  EXPECT_EQ(VARIANT_TRUE, ::CComVariant(true).boolVal);

  com::CountedObject* object = com::CountedObject::Create();
  {
    ::CComVariant v(static_cast<IUnknown*>(object));
    EXPECT_EQ(2u, object->Count());
    ::CComVariant copy(v);
    EXPECT_EQ(3u, object->Count());
    ::CComVariant moved(std::move(copy));
    EXPECT_EQ(VT_EMPTY, copy.vt);
    EXPECT_EQ(3u, object->Count());
    moved = 5;  // releases the object
    EXPECT_EQ(2u, object->Count());
    ::CComVariant& sameV = v;
    // Clearing the target before copying would release v's own reference here and lose the value.
    v = sameV;
    EXPECT_EQ(2u, object->Count());
    VARIANT out;
    VariantInit(&out);
    // The reference travels from v to out and back through Attach. No step adds or drops one, so
    // the count is still 2 and out needs no clearing.
    EXPECT_EQ(S_OK, v.Detach(&out));
    EXPECT_EQ(VT_EMPTY, v.vt);
    EXPECT_EQ(S_OK, v.Attach(&out));
    EXPECT_EQ(VT_EMPTY, out.vt);
    EXPECT_EQ(2u, object->Count());
  }
  EXPECT_EQ(1u, object->Count());
  object->Release();

  ::CComVariant number(12.5);
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, number.CopyTo(&text));
  EXPECT_EQ(std::u16string(u"12.5"), text);
  SysFreeString(text);
  EXPECT_EQ(S_OK, number.ChangeType(VT_I4));
  EXPECT_EQ(12, number.lVal);  // half to even
  EXPECT_TRUE(number == ::CComVariant(12));
  // Equal numbers with different type tags, VT_I4 and VT_INT, do not compare equal.
  EXPECT_FALSE(number == ::CComVariant(12, VT_INT));
  EXPECT_TRUE(::CComVariant(u"a") == ::CComVariant(CString(u"a")));
}

TEST(_bstr_t, SharesTextUntilOneCopyChanges) {
  _bstr_t a(u"Gr\u00f6\u00dfe");
  _bstr_t b(a);
  EXPECT_EQ(static_cast<const char16_t*>(a), static_cast<const char16_t*>(b));  // shared
  // b needs a buffer of its own before it grows, or a would change with it.
  b += _bstr_t(u"n");
  EXPECT_EQ(CString(u"Gr\u00f6\u00dfe"), a.ToCString());
  EXPECT_EQ(CString(u"Gr\u00f6\u00dfen"), b.ToCString());
  // The literal is split because a hex escape takes as many hex digits as follow, and the final e
  // would be read as one.
  EXPECT_STREQ("Gr\xc3\xb6\xc3\x9f" "e", static_cast<const char*>(a));  // UTF-8
  EXPECT_EQ(5u, a.length());
  EXPECT_TRUE(a == u"Gr\u00f6\u00dfe");
  EXPECT_TRUE(_bstr_t() == _bstr_t(u""));
  EXPECT_TRUE(!_bstr_t());

  BSTR raw = a.copy();
  _bstr_t taken(raw, false);  // owns raw now
  EXPECT_TRUE(taken == a);
  BSTR out = taken.Detach();
  EXPECT_EQ(raw, out);
  // The text came from copy(), was adopted without copying and handed back by Detach, so it is
  // freed here exactly once.
  SysFreeString(out);

  _bstr_t filled;
  *filled.GetAddress() = SysAllocString(u"filled");
  EXPECT_EQ(CString(u"filled"), filled.ToCString());
  _bstr_t shared(filled);
  // The caller may free or replace the text through this reference, which would damage filled if
  // the two still shared it.
  BSTR& own = shared.GetBSTR();  // unshares before handing out
  EXPECT_NE(static_cast<const char16_t*>(filled), own);
}

TEST_F(_variant_t, ConvertsOrThrows) {
  ::_variant_t n(42);
  EXPECT_EQ(VT_I4, n.vt);
  EXPECT_EQ(42.0, static_cast<double>(n));
  EXPECT_EQ(CString(u"42"), n.ToCString());
  _bstr_t text(n);
  EXPECT_TRUE(text == u"42");
  ::_variant_t t(u"3.5");
  EXPECT_EQ(3.5, static_cast<double>(t));
  // Halves go to the even neighbour, so 3.5 becomes 4.
  EXPECT_EQ(4, static_cast<int>(t));
  ::_variant_t word(u"abc");
  try {
    (void)static_cast<int>(word);
    // Reached only if the conversion returned normally; without it a missing exception would pass
    // unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (const _com_error& e) {
    EXPECT_EQ(DISP_E_TYPEMISMATCH, e.Error());
  }
  try {
    ::_variant_t tooBig(5000000000L);
    ADD_FAILURE() << "no exception";
  } catch (const _com_error& e) {
    EXPECT_EQ(DISP_E_OVERFLOW, e.Error());
  }
  ::_variant_t b(true);
  EXPECT_EQ(VARIANT_TRUE, b.boolVal);
  EXPECT_TRUE(static_cast<bool>(b));

  com::CountedObject* object = com::CountedObject::Create();
  {
    ::_variant_t held(static_cast<IUnknown*>(object));
    EXPECT_EQ(2u, object->Count());
    ::_variant_t taken(static_cast<IUnknown*>(object), false);  // takes the creator's reference
    ::_variant_t copy = held;
    EXPECT_EQ(3u, object->Count());
    VARIANT out = copy.Detach();
    EXPECT_EQ(VT_EMPTY, copy.vt);
    // Detach returned a plain VARIANT with no destructor, so its reference must be cleared by
    // hand, taking the count from 3 to 2.
    VariantClear(&out);
    // The remaining two references belong to held and taken. The object dies with them at the end
    // of the scope, so no Release follows and object must not be used afterwards.
    EXPECT_EQ(2u, object->Count());
  }
}

TEST(_com_error, CarriesTheCodeAndTheInterface) {
  try {
    _com_issue_errorex(E_FAIL, nullptr, IUnknown::kIID);
  } catch (const _com_error& e) {
    EXPECT_EQ(E_FAIL, e.Error());
    EXPECT_EQ(IUnknown::kIID, e.Iid());
    // E_FAIL is 0x80004005, and the message must show that code; Find gives -1 when the text is
    // absent.
    EXPECT_NE(-1, e.ErrorMessage().Find(u"0x80004005"));
  }
  EXPECT_EQ(GUID_NULL, _com_error(E_POINTER).Iid());
}

}  // namespace smartptr
}  // namespace
