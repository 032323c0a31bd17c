// The costing part, body and analysis objects over a part of the test's own: the automation conventions
// (dispatch identifiers, read-only properties, vtable order, references handed out), the part's body
// operations, the body and analysis members, and neutral answers once the engine objects are gone.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AutomationFakes.h"
#include "auAnalysisCreators.h"
#include "auCommonCostAnalysis.h"
#include "auCostInterfaces.h"
#include "auCostingPart.h"
#include "mvuTypedNumber.h"

#include "com/LeakCheck.h"
#include "com/SmartPtr.h"
#include "com/Variant.h"

namespace {

using autotest::Call;
using autotest::FakeBody;
using autotest::FakePart;

DISPID IdOf(IDispatch* target, const char16_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  // Stays DISPID_UNKNOWN when the name is not found, which is what the callers compare with, so
  // the result of the lookup itself is not needed.
  DISPID id = DISPID_UNKNOWN;
  target->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  return id;
}

CComVariant Text(const char16_t* text) { return CComVariant(text); }

class AutomationTest : public com::LeakCheckedTest {
 protected:
  // The objects of part one alone: the makers the library installs at its start come back afterwards.
  void SetUp() override {
    LeakCheckedTest::SetUp();
    installed = auGetAnalysisCreators();
    // The table is reached by reference and shared by the whole process, so an entry a test
    // installs would reach later tests if TearDown did not restore the saved copy.
    auGetAnalysisCreators() = auAnalysisCreators();
  }
  void TearDown() override {
    auGetAnalysisCreators() = installed;
    LeakCheckedTest::TearDown();
  }
  CComPtr<IDispatch> MakePart(FakePart* part) {
    CComPtr<IDispatch> made;
    // Attach takes over the reference the maker hands out; assigning the raw pointer would add a
    // second one and the object would never be destroyed.
    made.Attach(mrvCreateCostingPart(part));
    return made;
  }
  CComPtr<IDispatch> Object(const CComVariant& value) {
    // The returned pointer holds a reference of its own, so it outlives the variant it came from,
    // which is often a temporary. Anything but an object, also an empty answer, gives null.
    return value.vt == VT_DISPATCH ? CComPtr<IDispatch>(value.pdispVal) : CComPtr<IDispatch>();
  }
  auAnalysisCreators installed;
};

// ---- conventions ----

class auCostingPartTest : public AutomationTest {};

TEST_F(auCostingPartTest, DispatchIdentifiersFollowTheMapInAnyCase) {
  FakePart engine;
  engine.Add(u"Block", 1);
  CComPtr<IDispatch> part = MakePart(&engine);
  CComPtr<IDispatch> body = Object(Call(part, u"ActiveBody"));
  // Add makes no body active, so the first read gives an object without a body; the second one, on
  // Block, is needed to get an analysis.
  engine.configuration->active = engine.configuration->bodies.front();
  body = Object(Call(part, u"ActiveBody"));
  CComPtr<IDispatch> analysis = Object(Call(body, u"GetCostAnalysis"));
  ASSERT_TRUE(body && analysis);
  const struct {
    IDispatch* target;
    std::vector<const char16_t*> names;
  } classes[] = {
      {part, {u"createcostanalysis", u"GETCOSTANALYSIS", u"GetBodyCount", u"getbodies", u"ActivateBody",
              u"activebody", u"IncludeBody", u"SETCOSTINGMETHOD", u"GetCostingMethod", u"templateoverrides"}},
      {body, {u"getbodytype", u"GetName", u"GETMVBODY", u"GetCostAnalysis", u"createcostanalysis", u"BodyStatus",
              u"assigncustomcost", u"GetTotalTime"}},
      {analysis, {u"GetTotalCostToManufacture", u"getmanufacturingcost", u"GetSetupCost", u"GetTotalCostToCharge",
                  u"GetMaterialCost", u"totalquantity", u"LotSize", u"MarkUpType", u"MARKUPPERCENT",
                  u"GetSpecificAnalysis", u"CurrencyCode", u"CurrencyName", u"CurrencySeparator", u"UnitSystem",
                  u"LengthUnit", u"MassUnit", u"GetFirstCostFeature", u"CostingType", u"costingtemplatename"}},
  };
  for (const auto& each : classes) {
    // The lists are in identifier order: the name at index i must have i + 1, so getbodies, fourth
    // in the part's list, is 4. Moving an entry in the map changes what scripts bound to the
    // numbers would call.
    for (size_t i = 0; i < each.names.size(); ++i)
      EXPECT_EQ(IdOf(each.target, each.names[i]), static_cast<DISPID>(i + 1)) << i;
    EXPECT_EQ(IdOf(each.target, u"NoSuchMember"), DISPID_UNKNOWN);
  }
  // Read-only properties refuse a put and keep their value.
  const std::pair<IDispatch*, const char16_t*> readOnly[] = {
      {part, u"ActiveBody"},       {part, u"TemplateOverrides"}, {body, u"BodyStatus"},
      {analysis, u"CurrencyCode"}, {analysis, u"UnitSystem"},     {analysis, u"CostingType"},
      {analysis, u"CostingTemplateName"}};
  for (const auto& [target, name] : readOnly) {
    CComVariant value(3);
    EXPECT_TRUE(FAILED(com::DispatchInvoke(target, name, DISPATCH_PROPERTYPUT, &value, 1, nullptr)))
        << std::string(CString(name).ToUtf8());
  }
  // Still 2 and not the 3 that was put.
  EXPECT_EQ(Call(analysis, u"CostingType").lVal, 2);
  // An unknown member and an argument of the wrong type are refused and change nothing.
  DISPPARAMS none{};
  CComVariant ignored;
  // The part has ten identifiers, so 11 is the first one past its map.
  EXPECT_EQ(part->Invoke(11, IID_NULL, 0, DISPATCH_METHOD, &none, &ignored, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
  CComVariant object(static_cast<IDispatch*>(part.p));
  // An object stands where the body's name belongs; the second argument is valid, so only the
  // first can cause the refusal.
  const VARIANT wrong[2] = {object, CComVariant(false)};
  EXPECT_EQ(com::DispatchInvoke(part, u"IncludeBody", DISPATCH_METHOD, wrong, 2, &ignored), DISP_E_TYPEMISMATCH);
  EXPECT_FALSE(static_cast<FakeBody*>(engine.configuration->bodies.front())->excluded);
}

// The vtable slots after the seven of IUnknown and IDispatch, called by position.
template <class R, class I, class... A>
HRESULT Slot(I* object, int position, A... args) {
  using Fn = HRESULT (*)(I*, A...);
  // A COM object begins with the pointer to its method table, and each method takes the object as
  // its first argument, so a slot can be called as a plain function.
  void** table = *reinterpret_cast<void***>(object);
  // Positions count from 1 after the seven inherited slots: position 3 is index 7 + 3 - 1 = 9. The
  // cast accepts any argument list, so the caller has to match the method's own.
  return reinterpret_cast<Fn>(table[7 + position - 1])(object, args...);
}

TEST_F(auCostingPartTest, VtableMethodsSitInTheirOrder) {
  FakePart engine;
  FakeBody* block = engine.Add(u"Block", 1);
  engine.Add(u"Plate", 1);
  engine.configuration->active = block;
  CComPtr<IDispatch> part = MakePart(&engine);
  CComQIPtr<ICostPart> costPart(part);
  ASSERT_NE(costPart, nullptr);
  long count = -1;
  EXPECT_EQ((Slot<HRESULT>(costPart.p, 3, &count)), S_OK);
  EXPECT_EQ(count, 2);
  long method = -1;
  BSTR name = SysAllocString(u"plate");
  // Slots and dispatch identifiers are counted separately: the costing method has identifier 9 but
  // sits in slot 12. The lower case name still finds Plate.
  EXPECT_EQ((Slot<HRESULT>(costPart.p, 12, name, &method)), S_OK);
  SysFreeString(name);
  EXPECT_EQ(method, 1);
  // A start value that must not be followed. SetUp has cleared the makers, so no overrides object
  // can come back and only the return value is looked at.
  IDispatch* overrides = reinterpret_cast<IDispatch*>(0x1);
  EXPECT_EQ((Slot<HRESULT>(costPart.p, 13, &overrides)), S_FALSE);  // no overrides object made yet

  CComPtr<ICostBody> body;
  EXPECT_EQ(costPart->get_ActiveBody(&body), S_OK);
  long status = -1;
  EXPECT_EQ((Slot<HRESULT>(body.p, 6, &status)), S_OK);
  EXPECT_EQ(status, 1);
  CComPtr<ICostAnalysis> analysis;
  ASSERT_EQ(body->GetCostAnalysis(&analysis), S_OK);
  double cost = 0.0;
  EXPECT_EQ((Slot<HRESULT>(analysis.p, 5, &cost)), S_OK);
  EXPECT_EQ(cost, 30.0);  // material
  long type = 0;
  EXPECT_EQ((Slot<HRESULT>(analysis.p, 16, &type)), S_OK);
  EXPECT_EQ(type, 2);  // costing type
  long units = 0;
  EXPECT_EQ((Slot<HRESULT>(analysis.p, 20, &units)), S_FALSE);  // no template: -1
  EXPECT_EQ(units, -1);
}

TEST_F(auCostingPartTest, EveryObjectHandedOutCarriesOneReference) {
  FakePart engine;
  for (const char16_t* name : {u"A", u"B", u"C"}) engine.Add(name, 1);
  CComPtr<IDispatch> part = MakePart(&engine);
  CComVariant bodies = Call(part, u"GetBodies");
  ASSERT_EQ(bodies.vt, VT_ARRAY | VT_DISPATCH);
  LONG low = -1, high = -1;
  SafeArrayGetLBound(bodies.parray, 1, &low);
  SafeArrayGetUBound(bodies.parray, 1, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 2);
  IDispatch** elements = nullptr;
  ASSERT_EQ(SafeArrayAccessData(bodies.parray, reinterpret_cast<void**>(&elements)), S_OK);
  for (LONG i = 0; i <= high; ++i) {
    // AddRef answers the new count, so 2 means the array held exactly one reference; the Release
    // after it puts the count back.
    EXPECT_EQ(elements[i]->AddRef(), 2u);
    elements[i]->Release();
  }
  // An array cannot be destroyed while its data is locked, so the lock has to go before the
  // variant clears it.
  SafeArrayUnaccessData(bodies.parray);

  CComQIPtr<ICostPart> costPart(part);
  ICostBody* room[3] = {nullptr, nullptr, nullptr};
  // A short array takes only what fits; the answer says more bodies exist.
  EXPECT_EQ(costPart->GetBodiesArray(1, room), S_FALSE);
  ASSERT_NE(room[0], nullptr);
  EXPECT_EQ(room[1], nullptr);
  // A count of 0 shows that the caller had the only reference: the part keeps none to the objects
  // it hands out here.
  EXPECT_EQ(room[0]->Release(), 0u);
  EXPECT_EQ(costPart->GetBodiesArray(3, room), S_OK);
  for (ICostBody* body : room) {
    BSTR name = nullptr;
    body->GetName(&name);
    EXPECT_NE(name, nullptr);
    SysFreeString(name);
    EXPECT_EQ(body->Release(), 0u);
  }
  CComPtr<ICostAnalysis> analysis;
  ASSERT_EQ(costPart->GetCostAnalysis(&analysis), S_OK);
  EXPECT_EQ(analysis.p->AddRef(), 2u);
  analysis.p->Release();
  // Two reads give two objects.
  CComPtr<IDispatch> first = Object(Call(part, u"ActiveBody"));
  CComPtr<IDispatch> second = Object(Call(part, u"ActiveBody"));
  EXPECT_NE(first, second);
}

TEST_F(auCostingPartTest, AnswersNeutrallyWithoutAPartAndAfterTheDocumentClosed) {
  FakePart engine;
  engine.configuration->active = engine.Add(u"Block", 1);
  CComPtr<IDispatch> none = MakePart(nullptr);
  CComPtr<IDispatch> part = MakePart(&engine);
  CComPtr<IDispatch> body = Object(Call(part, u"ActiveBody"));
  CComPtr<IDispatch> analysis = Object(Call(body, u"GetCostAnalysis"));
  CComPtr<IDispatch> partAnalysis = Object(Call(part, u"GetCostAnalysis"));
  ASSERT_TRUE(body && analysis && partAnalysis);
  // The objects are made while the document is open and used after it closed, so each has to
  // notice that the part is gone before it reaches for the engine's objects, which Close has
  // destroyed.
  engine.Close();
  // A part object that never had an engine and one whose document closed must answer alike.
  for (IDispatch* target : {none.p, part.p}) {
    EXPECT_EQ(Call(target, u"GetBodyCount").lVal, 0);
    EXPECT_EQ(Call(target, u"GetBodies").vt, VT_EMPTY);
    EXPECT_EQ(Object(Call(target, u"GetCostAnalysis")), nullptr);
    EXPECT_EQ(Object(Call(target, u"CreateCostAnalysis", Text(u"a.mrvctc"))), nullptr);
    EXPECT_EQ(Object(Call(target, u"ActiveBody")), nullptr);
    EXPECT_EQ(Object(Call(target, u"SetCostingMethod", Text(u"Block"), CComVariant(1))), nullptr);
    EXPECT_EQ(Call(target, u"GetCostingMethod", Text(u"Block")).lVal, -1);
    // 1 is the answer for a refusal and 0 for a success.
    EXPECT_EQ(Call(target, u"IncludeBody", Text(u"Block"), CComVariant(true)).lVal, 1);
    EXPECT_EQ(Object(Call(target, u"TemplateOverrides")), nullptr);
    LONG status = 0;
    CComVariant byRef;
    byRef.vt = VT_I4 | VT_BYREF;
    byRef.plVal = &status;
    EXPECT_EQ(Object(Call(target, u"ActivateBody", Text(u"Block"), byRef)), nullptr);
    // status started at 0, so 1 shows that it was written through the reference.
    EXPECT_EQ(status, 1);
  }
  EXPECT_EQ(Call(body, u"GetBodyType").lVal, 4);
  // No name may come back either as an empty variant or as a null string; both count here.
  EXPECT_EQ(Call(body, u"GetName").vt == VT_BSTR ? Call(body, u"GetName").bstrVal : nullptr, nullptr);
  EXPECT_EQ(Call(body, u"BodyStatus").lVal, 0);
  EXPECT_EQ(Object(Call(body, u"GetCostAnalysis")), nullptr);
  // The part of one body reads as that body.
  for (IDispatch* kept : {analysis.p, partAnalysis.p}) {
    // Costs answer -1 when there is nothing to read, while the percent answers 0; -1 would be a
    // possible discount.
    EXPECT_EQ(Call(kept, u"GetTotalCostToManufacture").dblVal, -1.0);
    EXPECT_EQ(Call(kept, u"MarkUpPercent").dblVal, 0.0);
  }
  CComQIPtr<ICostPart> costPart(part);
  CComVariant codes;
  EXPECT_EQ(costPart->CostBodies(&codes), S_FALSE);
  EXPECT_EQ(codes.vt, VT_EMPTY);
  ICostBody* room[1] = {nullptr};
  EXPECT_EQ(costPart->GetBodiesArray(1, room), S_FALSE);
  EXPECT_EQ(room[0], nullptr);
}

TEST_F(auCostingPartTest, ActivatesOnlyAnExactName) {
  FakePart engine;
  FakeBody* block = engine.Add(u"Block", 1);
  FakeBody* plate = engine.Add(u"Plate", 1);
  engine.configuration->active = block;
  CComPtr<IDispatch> part = MakePart(&engine);
  CComQIPtr<ICostPart> costPart(part);
  const struct {
    const char16_t* name;
    long status;
    FakeBody* active;
  } cases[] = {{u"Plate", 0, plate}, {u"block", 1, plate}, {u"Nothing", 1, plate}, {u"", 1, plate}, {u"Block", 0, block}};
  // The rows run on one part, so the refused names must leave Plate active. Matching heeds case
  // here, unlike GetCostingMethod and SetCostingMethod, which take a name in any case.
  for (const auto& each : cases) {
    long status = -1;
    CComPtr<ICostBody> body;
    EXPECT_EQ(costPart->ActivateBody(CComBSTR(each.name), &status, &body), S_OK);
    EXPECT_EQ(status, each.status) << CString(each.name).ToUtf8();
    EXPECT_EQ(body != nullptr, each.status == 0);
    EXPECT_EQ(engine.configuration->active, each.active);
  }
}

// Two bodies may answer the same name (members of one cut list answer its name) and a body's name changes
// with the host's: after names were looked up once, every later lookup still finds the first body in order
// that has the name now, whatever changed since (a body tells its configuration's list of a new name).
TEST_F(auCostingPartTest, ActivatesTheFirstBodyThatHasTheNameNow) {
  const struct {
    const char* change;
    void (*apply)(FakePart& engine, FakeBody* a, FakeBody* b, FakeBody* c);
    const char16_t* name;
    int found;  // 0 to 2 for A to C, 3 for a body added, -1 for none
  } cases[] = {
      {"unchanged", [](FakePart&, FakeBody*, FakeBody*, FakeBody*) {}, u"B", 1},
      {"renamed to a new name", [](FakePart&, FakeBody*, FakeBody* b, FakeBody*) { b->name = u"D"; }, u"D", 1},
      {"the old name is gone", [](FakePart&, FakeBody*, FakeBody* b, FakeBody*) { b->name = u"D"; }, u"B", -1},
      {"an earlier body takes a later one's name",
       [](FakePart&, FakeBody* a, FakeBody*, FakeBody*) { a->name = u"C"; }, u"C", 0},
      {"a later body takes the name an earlier one left",
       [](FakePart&, FakeBody* a, FakeBody*, FakeBody* c) {
         a->name = u"X";
         c->name = u"A";
       },
       u"A", 2},
      {"a body of the same name added before",
       [](FakePart& engine, FakeBody*, FakeBody*, FakeBody*) {
         FakeBody* added = engine.Add(u"B", 1);
         // Add appends, so the new body is moved to the front, before the older body of that name,
         // which is then no longer the first.
         engine.configuration->bodies.remove(added);
         engine.configuration->bodies.push_front(added);
       },
       u"B", 3},
      {"a body of the same name added after", [](FakePart& engine, FakeBody*, FakeBody*, FakeBody*) { engine.Add(u"B", 1); },
       u"B", 1},
      {"removed", [](FakePart& engine, FakeBody*, FakeBody* b, FakeBody*) { engine.configuration->bodies.remove(b); },
       u"B", -1},
      {"two bodies of one name", [](FakePart&, FakeBody*, FakeBody* b, FakeBody* c) { b->name = c->name = u"Beam"; },
       u"Beam", 1},
  };
  for (const auto& each : cases) {
    FakePart engine;
    // The fourth place is for a body the change adds, so that found can name it by index 3.
    FakeBody* bodies[] = {engine.Add(u"A", 1), engine.Add(u"B", 1), engine.Add(u"C", 1), nullptr};
    CComPtr<IDispatch> part = MakePart(&engine);
    CComQIPtr<ICostPart> costPart(part);
    // Every name is looked up before the change, so whatever the part remembers about names is
    // filled in and would give a stale answer if it were not renewed.
    for (const char16_t* name : {u"A", u"B", u"C"}) {
      long status = -1;
      CComPtr<ICostBody> body;
      costPart->ActivateBody(CComBSTR(name), &status, &body);
    }
    // With no body active at the start, a failed lookup is seen as null and a found one as the
    // expected body.
    engine.configuration->active = nullptr;
    const size_t before = engine.configuration->owned.size();
    each.apply(engine, bodies[0], bodies[1], bodies[2]);
    // owned grows only when the change called Add, and the new body is then its last element.
    if (engine.configuration->owned.size() > before) bodies[3] = engine.configuration->owned.back().get();
    long status = -1;
    CComPtr<ICostBody> body;
    EXPECT_EQ(costPart->ActivateBody(CComBSTR(each.name), &status, &body), S_OK);
    EXPECT_EQ(status, each.found < 0 ? 1 : 0) << each.change;
    EXPECT_EQ(engine.configuration->active, each.found < 0 ? nullptr : bodies[each.found]) << each.change;
  }
}

TEST_F(auCostingPartTest, IncludeBodyLeavesTheActiveBodyAndExcludesAnother) {
  FakePart engine;
  FakeBody* block = engine.Add(u"Block", 1);
  FakeBody* plate = engine.Add(u"Plate", 1);
  engine.configuration->active = block;
  CComPtr<IDispatch> part = MakePart(&engine);
  // The active body cannot be excluded: the call answers 1 and the body stays included.
  EXPECT_EQ(Call(part, u"IncludeBody", Text(u"Block"), CComVariant(false)).lVal, 1);
  EXPECT_FALSE(block->excluded);
  // The name must match in case, as in ActivateBody.
  EXPECT_EQ(Call(part, u"IncludeBody", Text(u"plate"), CComVariant(false)).lVal, 1);
  EXPECT_EQ(Call(part, u"IncludeBody", Text(u"Plate"), CComVariant(false)).lVal, 0);
  EXPECT_TRUE(plate->excluded);
  // Only the body's recalculation: its announcement tells the pane.
  EXPECT_EQ(engine.log, (std::vector<std::string>{"Plate: Recalculate"}));
  // An excluded body counts as ready to cost, even without a template.
  plate->hasTemplate = false;
  CComQIPtr<ICostPart> costPart(part);
  CComVariant codes;
  EXPECT_EQ(costPart->CostBodies(&codes), S_OK);
  ASSERT_EQ(codes.vt, VT_ARRAY | VT_INT);
  int* values = nullptr;
  SafeArrayAccessData(codes.parray, reinterpret_cast<void**>(&values));
  // 0 means nothing stands in the way of costing: Block is ready and Plate is excluded.
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[1], 0);
  SafeArrayUnaccessData(codes.parray);
  EXPECT_EQ(engine.log.back(), "CostAll");
}

TEST_F(auCostingPartTest, CostBodiesCostsNothingWhileABodyIsNotReady) {
  FakePart engine;
  engine.Add(u"Block", 1)->hasTemplate = false;
  engine.Add(u"Plate", 1)->ready = false;
  engine.Add(u"Bar", 1)->customCost = true;
  CComPtr<IDispatch> part = MakePart(&engine);
  CComQIPtr<ICostPart> costPart(part);
  CComVariant codes;
  EXPECT_EQ(costPart->CostBodies(&codes), S_FALSE);
  int* values = nullptr;
  ASSERT_EQ(SafeArrayAccessData(codes.parray, reinterpret_cast<void**>(&values)), S_OK);
  // 1 stands for a body without a template and 2 for one that is not ready; the custom cost body,
  // which is ready here, gives 0. A single code other than 0 keeps the whole part from being
  // costed.
  EXPECT_EQ(std::vector<int>(values, values + 3), (std::vector<int>{1, 2, 0}));
  SafeArrayUnaccessData(codes.parray);
  // The filler shows which elements were written: a size of 2 must leave the last two alone.
  long room[4] = {-7, -7, -7, -7};
  EXPECT_EQ(costPart->CostBodiesArray(2, room), S_FALSE);
  EXPECT_EQ(std::vector<long>(room, room + 4), (std::vector<long>{1, 2, -7, -7}));
  EXPECT_TRUE(engine.log.empty());
  // Every body ready but the array too short: still nothing costed.
  for (Weldment::BodyInterface* body : engine.configuration->bodies) {
    static_cast<FakeBody*>(body)->hasTemplate = true;
    static_cast<FakeBody*>(body)->ready = true;
  }
  EXPECT_EQ(costPart->CostBodiesArray(2, room), S_FALSE);
  EXPECT_TRUE(engine.log.empty());
  EXPECT_EQ(costPart->CostBodiesArray(3, room), S_OK);
  EXPECT_EQ(engine.log, std::vector<std::string>{"CostAll"});
}

TEST_F(auCostingPartTest, ZeroBodiesGiveEmptyArraysAndCostAll) {
  FakePart engine;
  CComPtr<IDispatch> part = MakePart(&engine);
  EXPECT_EQ(Call(part, u"GetBodyCount").lVal, 0);
  CComVariant bodies = Call(part, u"GetBodies");
  ASSERT_EQ(bodies.vt, VT_ARRAY | VT_DISPATCH);
  LONG high = 0;
  SafeArrayGetUBound(bodies.parray, 1, &high);
  // With the lower bound 0, an upper bound of -1 is how a safe array states that it has no
  // elements. A closed part answers VT_EMPTY instead, so a script can tell the two apart.
  EXPECT_EQ(high, -1);
  CComQIPtr<ICostPart> costPart(part);
  CComVariant codes;
  // No body can be unready, so the call goes on to cost all.
  EXPECT_EQ(costPart->CostBodies(&codes), S_OK);
  EXPECT_EQ(codes.vt, VT_ARRAY | VT_INT);
  EXPECT_EQ(engine.log, std::vector<std::string>{"CostAll"});
}

TEST_F(auCostingPartTest, SetCostingMethodFollowsTheBodyCategory) {
  // Body category, method code, whether a new body comes back.
  const struct {
    int32_t category;
    long method;
    bool changed;
  } cases[] = {{0, 1, true},  {0, 0, true},  {0, 2, false}, {0, 3, false}, {2, 1, false}, {3, 2, true},
               {3, 0, false}, {3, 4, true},  {1, 2, false}, {1, 3, true},  {1, 4, true},  {1, 5, true},
               {1, 6, true},  {1, 0, false}, {1, 99, false}};
  // Of the codes tried, category 0 takes 0 and 1, category 1 takes 3 to 6, category 3 takes 2 and
  // 4, and category 2 takes none. The body starts as kind 1 in every row.
  for (const auto& each : cases) {
    FakePart engine;
    FakeBody* body = engine.Add(u"Body", 1, each.category);
    // A second body keeps the shortcut for parts of one body out of play, so the body has to be
    // found by its name, here in another case.
    engine.Add(u"Other", 1, each.category);
    engine.configuration->active = body;
    CComPtr<IDispatch> part = MakePart(&engine);
    CComPtr<IDispatch> before = Object(Call(part, u"ActiveBody"));
    CComPtr<IDispatch> changed = Object(Call(part, u"SetCostingMethod", Text(u"BODY"), CComVariant(static_cast<int>(each.method))));
    EXPECT_EQ(changed != nullptr, each.changed) << each.category << " " << each.method;
    if (!changed) {
      // After a refusal the body was not replaced, so the object made before still answers.
      EXPECT_EQ(Call(before, u"GetName").vt, VT_BSTR);
      continue;
    }
    // The code read back can differ from the one set: 6 becomes body type 1, and that reads as 1.
    EXPECT_EQ(Call(part, u"GetCostingMethod", Text(u"body")).lVal,
              auCommonCostAnalysis::GetMethodTypeFromBodyType(auCommonCostAnalysis::GetBodyTypeFromMethodType(each.method)));
    EXPECT_EQ(engine.log.back(), "RedrawTaskpane");
    // The object on the replaced body finds nothing and answers neutrally.
    EXPECT_EQ(Call(before, u"GetBodyType").lVal, 4);
    EXPECT_EQ(Call(before, u"BodyStatus").lVal, 0);
  }
}

TEST_F(auCostingPartTest, TheLenientLookupTakesTheActiveBodyOfAOneBodyPart) {
  FakePart engine;
  FakeBody* only = engine.Add(u"Only", 4);
  engine.configuration->active = only;
  CComPtr<IDispatch> part = MakePart(&engine);
  EXPECT_EQ(Call(part, u"GetCostingMethod", Text(u"no such body")).lVal, 3);
  EXPECT_EQ(Call(part, u"GetCostingMethod", Text(u"")).lVal, 3);
  // With a second body an unknown name finds nothing and answers -1, but an empty name still means
  // the active body, whose kind 4 reads as method 3.
  engine.Add(u"Second", 0, 0);
  EXPECT_EQ(Call(part, u"GetCostingMethod", Text(u"no such body")).lVal, -1);
  EXPECT_EQ(Call(part, u"GetCostingMethod", Text(u"second")).lVal, 0);
  EXPECT_EQ(Call(part, u"GetCostingMethod", Text(u"")).lVal, 3);
}

// A template overrides object that counts its references and records the bodies it is told of.
class Overrides : public CCmdTarget {
 public:
  Overrides() { EnableAutomation(); }
  // Static, because the makers installed below carry no state of their own and the object is
  // reached only through its interface.
  static int told;
};
int Overrides::told = 0;

TEST_F(auCostingPartTest, HoldsTheOverridesObjectItTellsOfReplacedBodies) {
  // A new CCmdTarget starts with one reference and GetIDispatch(FALSE) adds none, so that one
  // reference passes to the part.
  auGetAnalysisCreators().overrides = [](const auPartRef&) -> IDispatch* { return (new Overrides())->GetIDispatch(FALSE); };
  auGetAnalysisCreators().overridesNewBody = [](IDispatch* overrides, const auBodyRef& body) {
    // Reached only while alive: the part holds a reference.
    if (CCmdTarget::FromIDispatch(overrides) && body.Get()) ++Overrides::told;
  };
  Overrides::told = 0;
  FakePart engine;
  engine.configuration->active = engine.Add(u"Block", 1);
  CComPtr<IDispatch> part = MakePart(&engine);
  CComQIPtr<ICostPart> costPart(part);
  IDispatch* overrides = nullptr;
  ASSERT_EQ(costPart->get_TemplateOverrides(&overrides), S_OK);
  EXPECT_EQ(overrides->Release(), 1u);  // the script lets it go; the part keeps it
  CComPtr<IDispatch> changed = Object(Call(part, u"SetCostingMethod", Text(u"Block"), CComVariant(3)));
  ASSERT_NE(changed, nullptr);
  // Changing the method replaces the body once, so the overrides object is told once.
  EXPECT_EQ(Overrides::told, 1);
}

// ---- body ----

class auCostingBodyTest : public AutomationTest {};

TEST_F(auCostingBodyTest, BodyTypeAndStatus) {
  // Class kind to "GetBodyType": plastic, cast and additive read as machining.
  const std::pair<int32_t, long> types[] = {{0, 0}, {1, 1}, {3, 3}, {4, 1}, {5, 1}, {6, 1}};
  for (const auto& [kind, type] : types) {
    FakePart engine;
    engine.configuration->active = engine.Add(u"Body", kind);
    CComPtr<IDispatch> part = MakePart(&engine);
    EXPECT_EQ(Call(Object(Call(part, u"ActiveBody")), u"GetBodyType").lVal, type) << kind;
  }
  FakePart engine;
  FakeBody* body = engine.Add(u"Body", 1);
  engine.configuration->active = body;
  CComPtr<IDispatch> part = MakePart(&engine);
  CComPtr<IDispatch> object = Object(Call(part, u"ActiveBody"));
  EXPECT_EQ(Call(object, u"BodyStatus").lVal, 1);
  // The states are piled on each other to show which one wins: custom cost (3) before excluded (2)
  // before not ready (0), with 1 for a ready body.
  body->ready = false;
  EXPECT_EQ(Call(object, u"BodyStatus").lVal, 0);
  body->excluded = true;
  EXPECT_EQ(Call(object, u"BodyStatus").lVal, 2);
  body->customCost = true;
  EXPECT_EQ(Call(object, u"BodyStatus").lVal, 3);
  engine.configuration->active = nullptr;
  // Without an active body the part still hands out an object, and that object answers neutrally;
  // a part whose document closed answers null instead.
  CComPtr<IDispatch> nobody = Object(Call(part, u"ActiveBody"));
  ASSERT_NE(nobody, nullptr);
  EXPECT_EQ(Call(nobody, u"GetBodyType").lVal, 4);
  EXPECT_EQ(Object(Call(nobody, u"GetMVBody")), nullptr);
}

TEST_F(auCostingBodyTest, FindsItsBodyAtEveryPlaceInTheListUntilTheBodyLeavesIt) {
  // Lists of odd and even length: the search from both ends meets in the middle or between two bodies.
  for (int count = 1; count <= 5; ++count) {
    for (int leaving = 0; leaving < count; ++leaving) {
      FakePart engine;
      for (int i = 0; i < count; ++i) engine.Add(CString::FromUtf8("Body " + std::to_string(i)).GetString(), 1);
      CComPtr<IDispatch> part = MakePart(&engine);
      CComVariant bodies = Call(part, u"GetBodies");
      ASSERT_EQ(bodies.vt, VT_ARRAY | VT_DISPATCH);
      IDispatch** objects = nullptr;
      ASSERT_EQ(SafeArrayAccessData(bodies.parray, reinterpret_cast<void**>(&objects)), S_OK);
      Weldment::BodyList& list = engine.configuration->bodies;
      // The body only leaves the list; the configuration still owns it. The object must therefore
      // answer by the list and not by whether the body still exists.
      list.erase(std::next(list.begin(), leaving));
      for (int i = 0; i < count; ++i) {
        CComVariant name = Call(objects[i], u"GetName");
        const std::string where = std::to_string(i) + " of " + std::to_string(count);
        if (i == leaving) {
          EXPECT_EQ(name.vt == VT_BSTR ? name.bstrVal : nullptr, nullptr) << where;
        } else {
          ASSERT_EQ(name.vt, VT_BSTR) << where;
          EXPECT_EQ(CString(name.bstrVal).ToUtf8(), "Body " + std::to_string(i)) << where;
        }
      }
      SafeArrayUnaccessData(bodies.parray);
    }
  }
}

// A body object that answered once keeps where it found its body; every change to the list after that must
// send it looking again, and it must not answer for whatever lies at the kept place now.
TEST_F(auCostingBodyTest, ABodyObjectKeepsItsPlaceOnlyWhileTheListIsUnchanged) {
  using Change = void (*)(FakePart&, FakeBody* second);
  const struct {
    const char* what;
    Change change;
    bool answers;
  } cases[] = {
      {"nothing changed", [](FakePart&, FakeBody*) {}, true},
      {"another body removed", [](FakePart& e, FakeBody*) { e.configuration->bodies.pop_front(); }, true},
      {"its body moved to the end",
       [](FakePart& e, FakeBody* second) {
         e.configuration->bodies.remove(second);
         e.configuration->bodies.push_back(second);
       },
       true},
      {"the list assigned a copy of itself",
       [](FakePart& e, FakeBody*) {
         // The content is the same afterwards, yet the list was written to, so a kept place may no
         // longer hold.
         const Weldment::BodyList copy = e.configuration->bodies;
         e.configuration->bodies = copy;
       },
       true},
      {"the list moved through another",
       [](FakePart& e, FakeBody*) {
         // The bodies leave the list and come back in the same order; a place kept from before
         // could point into the other list.
         Weldment::BodyList held(std::move(e.configuration->bodies));
         e.configuration->bodies = std::move(held);
       },
       true},
      {"its body removed", [](FakePart& e, FakeBody* second) { e.configuration->bodies.remove(second); }, false},
      {"its place given to a namesake of the same id and kind",
       [](FakePart& e, FakeBody* second) {
         // Name, kind and id all match and only the address differs, so the object has to compare
         // the body's pointer as well.
         auto namesake = std::make_unique<FakeBody>(u"Body 1", second->kind, second->category, nullptr);
         namesake->id = second->id;
         Weldment::BodyList& bodies = e.configuration->bodies;
         bodies.Replace(std::next(bodies.begin()), namesake.get());
         e.configuration->owned.push_back(std::move(namesake));
       },
       false},
      {"its body made again at its address with another id",
       [](FakePart& e, FakeBody* second) {
         Weldment::BodyList& bodies = e.configuration->bodies;
         bodies.remove(second);
         // Destroyed and built again in the same storage: the address is the same, but the
         // constructor draws a new id from its counter. owned still holds the pointer and deletes
         // the new body at the end.
         second->~FakeBody();
         new (second) FakeBody(u"Body 1", 1, 1, nullptr);
         bodies.push_back(second);
       },
       false},
  };
  for (const auto& each : cases) {
    FakePart engine;
    for (int i = 0; i < 3; ++i) engine.Add(CString::FromUtf8("Body " + std::to_string(i)).GetString(), 1);
    FakeBody* second = engine.configuration->owned[1].get();
    CComPtr<IDispatch> part = MakePart(&engine);
    CComVariant bodies = Call(part, u"GetBodies");
    ASSERT_EQ(bodies.vt, VT_ARRAY | VT_DISPATCH);
    IDispatch** objects = nullptr;
    ASSERT_EQ(SafeArrayAccessData(bodies.parray, reinterpret_cast<void**>(&objects)), S_OK);
    // This first read makes the object find and keep its body's place; without it the changes
    // below would be tested on an object that had kept nothing.
    ASSERT_EQ(Call(objects[1], u"GetName").vt, VT_BSTR) << each.what;
    each.change(engine, second);
    CComVariant name = Call(objects[1], u"GetName");
    if (each.answers) {
      ASSERT_EQ(name.vt, VT_BSTR) << each.what;
      EXPECT_EQ(CString(name.bstrVal).ToUtf8(), "Body 1") << each.what;
    } else {
      EXPECT_EQ(name.vt == VT_BSTR ? name.bstrVal : nullptr, nullptr) << each.what;
    }
    SafeArrayUnaccessData(bodies.parray);
  }
}

// A body object tells its body from another at the same address by the whole of the persistent id it kept,
// of every length a host gives: a change of its first or last byte is another body, the id as it was the
// same body again.
TEST_F(auCostingBodyTest, ABodyObjectKnowsItsBodyByTheWholePersistentId) {
  for (const int length : {1, 31, 32, 33, 200}) {
    FakePart engine;
    engine.Add(u"Body 0", 1);
    FakeBody* body = engine.Add(u"Body 1", 1);
    std::string bytes;
    // Letters from a to z in turn, so the # put in below always differs from the byte it replaces.
    for (int i = 0; i < length; ++i) bytes += static_cast<char>('a' + i % 26);
    // Set before the object is made, because the object compares with the id it took from the
    // body.
    body->id = mvuPersistentID(bytes.data(), length);
    CComPtr<IDispatch> part = MakePart(&engine);
    CComVariant bodies = Call(part, u"GetBodies");
    ASSERT_EQ(bodies.vt, VT_ARRAY | VT_DISPATCH);
    IDispatch** objects = nullptr;
    ASSERT_EQ(SafeArrayAccessData(bodies.parray, reinterpret_cast<void**>(&objects)), S_OK);
    const struct {
      const char* what;
      std::string id;
      bool answers;
    } states[] = {{"as made", bytes, true},
                  {"first byte changed", "#" + bytes.substr(1), false},
                  {"last byte changed", bytes.substr(0, bytes.size() - 1) + "#", false},
                  {"as made again", bytes, true}};
    for (const auto& state : states) {
      // The list and the body's address stay as they are; only the id changes, so nothing but the
      // comparison of ids can make the object fall silent.
      body->id = mvuPersistentID(state.id.data(), length);
      CComVariant name = Call(objects[1], u"GetName");
      EXPECT_EQ(name.vt == VT_BSTR && name.bstrVal, state.answers) << length << " bytes, " << state.what;
    }
    SafeArrayUnaccessData(bodies.parray);
  }
}

TEST_F(auCostingBodyTest, TotalTimeIsTheBodysMinutes) {
  FakePart engine;
  FakeBody* body = engine.Add(u"Body", 1);
  engine.configuration->active = body;
  body->minutes = 9.75;
  CComPtr<IDispatch> part = MakePart(&engine);
  CComPtr<IDispatch> object = Object(Call(part, u"ActiveBody"));
  EXPECT_EQ(Call(object, u"GetTotalTime").dblVal, 9.75);
  body->minutes = 12.5;
  EXPECT_EQ(Call(object, u"GetTotalTime").dblVal, 12.5);
  CComQIPtr<ICostBody> dual(object);
  ASSERT_NE(dual, nullptr);
  double minutes = 0.0;
  // Slot 8 is GetTotalTime and has to give the same minutes as the call by name.
  EXPECT_EQ((Slot<HRESULT>(dual.p, 8, &minutes)), S_OK);
  EXPECT_EQ(minutes, 12.5);
  // Without an engine body the answer is neutral.
  engine.configuration->active = nullptr;
  CComQIPtr<ICostBody> nobody(Object(Call(part, u"ActiveBody")));
  ASSERT_NE(nobody, nullptr);
  EXPECT_EQ((Slot<HRESULT>(nobody.p, 8, &minutes)), S_FALSE);
  // minutes held 12.5, so -1 shows that the call writes its result even when it answers S_FALSE.
  EXPECT_EQ(minutes, -1.0);
}

TEST_F(auCostingBodyTest, AssignCustomCostRecostsAndIsRefusedWhereItCannotBeTakenBack) {
  FakePart engine;
  FakeBody* body = engine.Add(u"Body", 1);
  engine.configuration->active = body;
  CComPtr<IDispatch> part = MakePart(&engine);
  CComPtr<IDispatch> object = Object(Call(part, u"ActiveBody"));
  // Zero is a real custom cost, so the body becomes a custom cost body; the -1 further down is
  // what takes it back.
  Call(object, u"AssignCustomCost", CComVariant(0.0));
  EXPECT_EQ(Call(object, u"GetBodyType").lVal, 2);
  EXPECT_EQ(Call(object, u"BodyStatus").lVal, 3);
  EXPECT_EQ(body->customValue, 0.0);
  CComPtr<IDispatch> analysis = Object(Call(object, u"GetCostAnalysis"));
  EXPECT_EQ(Object(Call(analysis, u"GetSpecificAnalysis")), nullptr);
  EXPECT_EQ(Call(analysis, u"GetTotalCostToManufacture").dblVal, -1.0);
  Call(object, u"AssignCustomCost", CComVariant(-1.0));
  EXPECT_EQ(Call(object, u"GetBodyType").lVal, 1);
  EXPECT_EQ(body->customValue, -1.0);
  // One recalculation for the assignment and one for taking it back.
  EXPECT_EQ(engine.log, (std::vector<std::string>{"Body: Recalculate", "Body: Recalculate"}));
  // For kinds 3 to 6 the call leaves the flag alone and recosts nothing, so the log stays empty.
  for (int32_t kind : {3, 4, 5, 6}) {
    FakePart other;
    FakeBody* formed = other.Add(u"Formed", kind);
    other.configuration->active = formed;
    CComPtr<IDispatch> otherPart = MakePart(&other);
    Call(Object(Call(otherPart, u"ActiveBody")), u"AssignCustomCost", CComVariant(12.0));
    EXPECT_FALSE(formed->customCost) << kind;
    EXPECT_TRUE(other.log.empty()) << kind;
  }
}

// ---- analyses ----

class auCostingAnalysisTest : public AutomationTest {};

// A per-kind analysis that counts its references.
class KindAnalysis : public CCmdTarget, public auCostAnalysisInterface {
 public:
  KindAnalysis() { EnableAutomation(); }
  // The caller decides whether a reference is added, so the analysis can keep the first one and
  // hand out more.
  IDispatch* GetDispatch(long addReference) override { return GetIDispatch(addReference != 0); }
};

TEST_F(auCostingAnalysisTest, BodySetupByBodyType) {
  // The table is indexed by body type, so a machining body with a custom cost, which has type 2,
  // gets no specific analysis.
  auGetAnalysisCreators().specific[1] = [](const auBodyRef&) -> auCostAnalysisInterface* { return new KindAnalysis(); };
  // Class kind, custom cost, costing type, whether a common analysis answers, whether a specific one exists.
  const struct {
    int32_t kind;
    bool custom;
    long costingType;
    bool numbers;
    bool specific;
  } cases[] = {{0, false, 1, false, false}, {1, false, 2, true, true}, {1, true, 2, false, false},
               {3, false, 3, true, false},  {4, false, 2, true, false}};
  for (const auto& each : cases) {
    FakePart engine;
    FakeBody* body = engine.Add(u"Body", each.kind);
    body->customCost = each.custom;
    engine.configuration->active = body;
    CComPtr<IDispatch> part = MakePart(&engine);
    CComPtr<IDispatch> analysis = Object(Call(Object(Call(part, u"ActiveBody")), u"GetCostAnalysis"));
    EXPECT_EQ(Call(analysis, u"CostingType").lVal, each.costingType) << each.kind;
    // The total of 100 less the markup of 15 gives 85; -1 marks a body without common numbers,
    // here kind 0 and the custom cost.
    EXPECT_EQ(Call(analysis, u"GetTotalCostToManufacture").dblVal, each.numbers ? 100.0 - 15.0 : -1.0) << each.kind;
    EXPECT_EQ(Object(Call(analysis, u"GetSpecificAnalysis")) != nullptr, each.specific) << each.kind;
    // The part of one body reads as that body.
    EXPECT_EQ(Call(Object(Call(part, u"GetCostAnalysis")), u"CostingType").lVal, each.costingType == 2 ? 0 : each.costingType);
  }
}

// A body of a machined kind whose class is no machined body's.
class PlainBody : public rowtest::NeutralBody {
 public:
  explicit PlainBody(const char* key) : id(key, 1) {}
  const CString& GetName() override { return name; }
  int32_t GetClassKind() override { return 1; }
  int32_t GetBodyType() override { return 1; }
  const mvuPersistentID& GetPersistentId() override { return id; }
  // The body does have a total, so an answer of -1 shows that its class was checked and not merely
  // its kind or its costs.
  double GetTotalCost(bool, CString*) override { return 100.0; }

  CString name = u"Plain";
  mvuPersistentID id;
};

// Only a body of a machined body's class has the machined numbers, read again and again from bodies of the
// two classes in turn.
TEST_F(auCostingAnalysisTest, OnlyABodyOfAMachinedClassReadsTheMachinedNumbers) {
  FakePart engine;
  PlainBody plain[] = {PlainBody("p"), PlainBody("q")};
  for (PlainBody& each : plain) {
    engine.Add(u"Machined", 1);
    // The list now alternates, machined at even places and plain at odd ones, which the i % 2
    // below relies on. The list only borrows the plain bodies.
    engine.configuration->bodies.push_back(&each);
  }
  CComPtr<IDispatch> part = MakePart(&engine);
  // The second round reads each body again through new objects, so an answer remembered by body or
  // by class in the first round is tested too.
  for (int round = 0; round < 2; ++round) {
    CComVariant bodies = Call(part, u"GetBodies");
    ASSERT_EQ(bodies.vt, VT_ARRAY | VT_DISPATCH);
    IDispatch** objects = nullptr;
    ASSERT_EQ(SafeArrayAccessData(bodies.parray, reinterpret_cast<void**>(&objects)), S_OK);
    for (int i = 0; i < 4; ++i) {
      CComPtr<IDispatch> analysis = Object(Call(objects[i], u"GetCostAnalysis"));
      ASSERT_NE(analysis, nullptr) << i;
      EXPECT_EQ(Call(analysis, u"GetTotalCostToManufacture").dblVal, i % 2 == 0 ? 100.0 - 15.0 : -1.0) << i;
      EXPECT_EQ(Call(analysis, u"TotalQuantity").lVal, i % 2 == 0 ? 10 : -1) << i;
    }
    SafeArrayUnaccessData(bodies.parray);
  }
}

TEST_F(auCostingAnalysisTest, SpecificAnalysisIsTheSameObjectWithAReferencePerCall) {
  auGetAnalysisCreators().specific[1] = [](const auBodyRef&) -> auCostAnalysisInterface* { return new KindAnalysis(); };
  FakePart engine;
  engine.configuration->active = engine.Add(u"Body", 1);
  CComPtr<IDispatch> part = MakePart(&engine);
  CComPtr<IDispatch> analysis = Object(Call(Object(Call(part, u"ActiveBody")), u"GetCostAnalysis"));
  CComQIPtr<ICostAnalysis> vtable(analysis);
  // Raw pointers, so that each Release below is the test's own and its count can be compared.
  IDispatch* first = nullptr;
  IDispatch* second = nullptr;
  EXPECT_EQ(vtable->GetSpecificAnalysis(&first), S_OK);
  EXPECT_EQ(vtable->GetSpecificAnalysis(&second), S_OK);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->Release(), 2u);  // the analysis's own and the second call's
  EXPECT_EQ(second->Release(), 1u);
}

// The per-kind analysis is the one of the body's kind when the analysis was made, on that body, even when
// it is first asked for after the body changed its kind.
TEST_F(auCostingAnalysisTest, SpecificAnalysisIsOfTheKindTheBodyHadWhenTheAnalysisWasMade) {
  // Static, because a lambda without captures can reach it, and cleared first, because a static
  // keeps its value if the test is run again in the same process.
  static Weldment::BodyInterface* madeOn;
  madeOn = nullptr;
  auGetAnalysisCreators().specific[1] = [](const auBodyRef& body) -> auCostAnalysisInterface* {
    madeOn = body.Get();
    return new KindAnalysis();
  };
  FakePart engine;
  FakeBody* body = engine.Add(u"Body", 1);
  engine.configuration->active = body;
  CComPtr<IDispatch> part = MakePart(&engine);
  CComPtr<IDispatch> analysis = Object(Call(Object(Call(part, u"ActiveBody")), u"GetCostAnalysis"));
  // The body's type changes from 1 to 2 after the analysis was made but before the specific one
  // was asked for, so a lookup by the type now would find no maker.
  body->customCost = true;
  EXPECT_NE(Object(Call(analysis, u"GetSpecificAnalysis")), nullptr);
  EXPECT_EQ(madeOn, body);
  // A new analysis reads the body's kind now: a custom cost has none.
  EXPECT_EQ(Object(Call(Object(Call(Object(Call(part, u"ActiveBody")), u"GetCostAnalysis")), u"GetSpecificAnalysis")),
            nullptr);
}

TEST_F(auCostingAnalysisTest, MarkUpPercentReadsThePercentOfTheStoredFraction) {
  FakePart engine;
  FakeBody* body = engine.Add(u"Body", 1);
  engine.configuration->active = body;
  CComPtr<IDispatch> part = MakePart(&engine);
  CComPtr<IDispatch> analysis = Object(Call(Object(Call(part, u"ActiveBody")), u"GetCostAnalysis"));
  EXPECT_DOUBLE_EQ(Call(analysis, u"MarkUpPercent").dblVal, 15.0);
  CComVariant twenty(20.0);
  EXPECT_EQ(com::DispatchInvoke(analysis, u"MarkUpPercent", DISPATCH_PROPERTYPUT, &twenty, 1, nullptr), S_OK);
  // Reading multiplies the stored fraction by 100, but a put passes the percent on as it is: 20
  // and not 0.2.
  EXPECT_EQ(engine.log.back(), "Body: MarkUpPercent 20.000000");
  // No markup applies: the type reads 2 and a percent put changes nothing.
  body->markUpApplied = false;
  // Cleared so that the percent put without a markup would show as an entry.
  engine.log.clear();
  EXPECT_EQ(Call(analysis, u"MarkUpType").lVal, 2);
  com::DispatchInvoke(analysis, u"MarkUpPercent", DISPATCH_PROPERTYPUT, &twenty, 1, nullptr);
  EXPECT_TRUE(engine.log.empty());
  CComQIPtr<ICostAnalysis> vtable(analysis);
  long quantity = 0;
  EXPECT_EQ(vtable->get_TotalQuantity(&quantity), S_OK);
  EXPECT_EQ(quantity, 10);
  // The lot size does not depend on the markup, which is still off here.
  EXPECT_EQ(vtable->put_LotSize(3), S_OK);
  EXPECT_EQ(engine.log.back(), "Body: LotSize 3");
  // A count no user could type stores nothing (and raises nothing): none, below one, or one a 32-bit count
  // would wrap to 1.
  engine.log.clear();
  for (const long refused : {0L, -5L, 4294967297L}) {
    vtable->put_LotSize(refused);
    vtable->put_TotalQuantity(refused);
  }
  EXPECT_TRUE(engine.log.empty());
}

class auCommonCostAnalysisTest : public AutomationTest {};

TEST_F(auCommonCostAnalysisTest, DerivedCostsAndShopRate) {
  FakePart engine;
  FakeBody* body = engine.Add(u"Body", 1);
  // Used directly as a C++ object, without a dispatch call between, so the results are the
  // members' own.
  auCommonCostAnalysis common(auBodyRef(auPartRef(&engine), body));
  double setup = 0.0, final = 0.0;
  EXPECT_TRUE(common.GetSetupCost(setup));
  EXPECT_TRUE(common.GetFinalCost(final));
  // The engine's total of 100 holds the markup of 15: charged 100. The setup cost is the setups' share of
  // the manufacturing, whatever the markup.
  EXPECT_EQ(setup, 6.0);
  EXPECT_EQ(final, 100.0);
  body->markUpApplied = false;
  EXPECT_TRUE(common.GetSetupCost(setup));
  EXPECT_EQ(setup, 6.0);
  body->markUpApplied = true;
  // The template's shop rate: a new rate is dropped until the body uses its own.
  common.SetShopRate(75.0);
  common.ResetShopRate();
  EXPECT_TRUE(engine.log.empty());
  EXPECT_EQ(common.GetShopRateApplied(), 0);
  // Now the rate put after it goes through, with the value 75 that was dropped before.
  common.SetShopRateApplied(1);
  EXPECT_EQ(common.GetShopRateApplied(), 1);
  common.SetShopRate(75.0);
  EXPECT_EQ(engine.log, std::vector<std::string>{"Body: ShopRate 75.000000"});
  BSTR material = common.GetCurrentMaterial();
  EXPECT_EQ(CString(material), CString(u"Mild steel"));
  SysFreeString(material);
  // Without a template the template's answers are refused; without a body everything is neutral.
  long units = -1;
  EXPECT_FALSE(common.get_UnitSystem(units));
  EXPECT_EQ(common.GetMaterialClasses(4).vt, VT_EMPTY);
  EXPECT_FALSE(common.CanSetWeldmentProfile(u"ISO", u"Tube", u"20x2"));
  engine.Close();
  // common still holds a body reference made before Close; it must find the part's lifetime gone
  // and refuse instead of reading the deleted body.
  EXPECT_FALSE(common.GetSetupCost(setup));
  EXPECT_EQ(common.GetShopRate(), -1.0);
  EXPECT_EQ(common.GetCurrentMaterialClass(), nullptr);
}

// A script's numbers go through the same check as typed ones: NaN, infinities, a negative rate and values
// beyond the field's range are dropped; the largest and smallest allowed are taken.
TEST_F(auCommonCostAnalysisTest, DoublePutsTakeOnlyNumbersOfTheFieldsRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    bool rate;  // else the markup percent
    double value;
    bool taken;
  } cases[] = {
      {"rate", true, 75.0, true},          {"rate NaN", true, nan, false},
      {"rate infinite", true, inf, false}, {"rate negative", true, -5.0, false},
      {"rate largest", true, kMaxTypedAmount, true}, {"rate above", true, kMaxTypedAmount * 10, false},
      {"markup", false, 20.0, true},       {"markup NaN", false, nan, false},
      {"discount", false, -15.0, true},    {"markup smallest", false, -100.0, true},
      {"markup above 100", false, 100.5, false}, {"markup infinite", false, -inf, false},
  };
  for (const Case& c : cases) {
    FakePart engine;
    FakeBody* body = engine.Add(u"Body", 1);
    // Without this a rate would be dropped for another reason, and the refused rows would pass
    // without any check of the number.
    body->shopRateApplied = true;
    auCommonCostAnalysis common(auBodyRef(auPartRef(&engine), body));
    if (c.rate)
      common.SetShopRate(c.value);
    else
      common.put_MarkUpPercent(c.value);
    // A taken value leaves one entry and a dropped one none. For the markup -100 is still taken
    // and 100.5 refused, a negative one being a discount.
    EXPECT_EQ(engine.log.size(), c.taken ? 1u : 0u) << c.what;
  }
}

TEST_F(auCommonCostAnalysisTest, CodeTables) {
  const std::pair<int32_t, long> featureKinds[] = {{1, 1},   {9, 9},   {10, 68}, {11, 10}, {36, 35}, {37, 0},
                                                   {38, 36}, {69, 67}, {70, 0},  {78, 0},  {79, 69}, {80, 70},
                                                   {0, 0},   {81, 0}};
  // The rows sit at the edges of the runs: 10 jumps to 68, 11 and 36 shift down by one, 38 and 69
  // by two, and 79 and 80 by ten; 37, 70 and 78 have no feature and give 0.
  for (const auto& [row, feature] : featureKinds) EXPECT_EQ(auCommonCostAnalysis::GetCostFeatureType(row), feature) << row;
  const std::pair<long, int32_t> methods[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}, {7, -1}, {-1, -1}};
  // Code 6 gives the same type as code 1, and codes outside the table, here 7 and -1, give -1.
  for (const auto& [method, type] : methods) EXPECT_EQ(auCommonCostAnalysis::GetBodyTypeFromMethodType(method), type) << method;
  const std::pair<int32_t, long> types[] = {{0, 0}, {1, 1}, {2, 0}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {-1, 0}};
  // Type 2, the custom cost, has no method of its own and reads 0, the same as -1.
  for (const auto& [type, method] : types) EXPECT_EQ(auCommonCostAnalysis::GetMethodTypeFromBodyType(type), method) << type;
}

class auPartCostAnalysisTest : public AutomationTest {};

TEST_F(auPartCostAnalysisTest, ReadsTheConfigurationAndHandsPutsToThePart) {
  FakePart engine;
  engine.Add(u"A", 1);
  // Two bodies are needed, as a part of one body reads as that body and not as its configuration.
  engine.Add(u"B", 1);
  CComPtr<IDispatch> part = MakePart(&engine);
  CComPtr<IDispatch> analysis = Object(Call(part, u"GetCostAnalysis"));
  EXPECT_EQ(Call(analysis, u"CostingType").lVal, 0);
  // The configuration's total of 250 holds the markup of 25.
  EXPECT_EQ(Call(analysis, u"GetTotalCostToCharge").dblVal, 250.0);
  EXPECT_EQ(Call(analysis, u"GetTotalCostToManufacture").dblVal, 250.0 - 25.0);
  // 225 less the 200 of material and manufacturing leaves 25; for a part the setup cost is a
  // difference, while a body reads its own share.
  EXPECT_EQ(Call(analysis, u"GetSetupCost").dblVal, (250.0 - 25.0) - (60.0 + 140.0));
  EXPECT_DOUBLE_EQ(Call(analysis, u"MarkUpPercent").dblVal, 10.0);
  for (const char16_t* units : {u"UnitSystem", u"LengthUnit", u"MassUnit"}) EXPECT_EQ(Call(analysis, units).lVal, -1);
  EXPECT_EQ(Object(Call(analysis, u"GetFirstCostFeature")), nullptr);
  CComVariant five(5);
  com::DispatchInvoke(analysis, u"TotalQuantity", DISPATCH_PROPERTYPUT, &five, 1, nullptr);
  EXPECT_EQ(engine.log, std::vector<std::string>{"part TotalQuantity 5"});
  engine.configuration->markUpApplied = false;
  com::DispatchInvoke(analysis, u"MarkUpPercent", DISPATCH_PROPERTYPUT, &five, 1, nullptr);
  // The count is still the one from the quantity, so the percent was dropped because no markup
  // applies.
  EXPECT_EQ(engine.log.size(), 1u);
  // The part's StartCosting takes only a path with .mrvctc in it, and a refused template gives no
  // analysis.
  EXPECT_EQ(Object(Call(part, u"CreateCostAnalysis", Text(u"frame.mrvctm"))), nullptr);
  EXPECT_NE(Object(Call(part, u"CreateCostAnalysis", Text(u"frame.mrvctc"))), nullptr);
}

}  // namespace
