// The cost feature over a real costing tree control: the walk across and down a tree of three levels, the
// sub-feature cursor, the row's members through dispatch and vtable, and neutral answers for rows the tree
// dropped, rebuilt or never had.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TreeTestSupport.h"
#include "auAnalysisCreators.h"
#include "auCostFeature.h"

#include "com/LeakCheck.h"
#include "com/SmartPtr.h"
#include "com/Variant.h"

namespace {

// A row of a given kind that counts the selections of its faces.
class KindNode : public treetest::CountingNode {
 public:
  KindNode(const CString& name, int kind, double value = 0.0) : CountingNode(name, value), kind(kind) {}
  int GetNodeKind() override { return kind; }
  void SelectInModel() override { ++faceSelections; }
  int kind;
  int faceSelections = 0;
};

template <class... V>
CComVariant Call(IDispatch* target, const char16_t* name, const V&... args) {
  CComVariant result;
  const VARIANT list[sizeof...(V) + 1] = {args..., VARIANT{}};
  com::DispatchInvoke(target, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, list, sizeof...(V), &result);
  return result;
}

HRESULT Put(IDispatch* target, const char16_t* name, const CComVariant& value) {
  return com::DispatchInvoke(target, name, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
}

CComPtr<IDispatch> Object(const CComVariant& value) {
  return value.vt == VT_DISPATCH ? CComPtr<IDispatch>(value.pdispVal) : CComPtr<IDispatch>();
}

std::string NameOf(IDispatch* feature) {
  if (!feature) return "(null)";
  const CComVariant name = Call(feature, u"Name");
  return name.vt == VT_BSTR && name.bstrVal ? CString(name.bstrVal).ToUtf8() : "(no name)";
}

// Three top rows (a body folder with three children, the second with a child of its own; a machined body;
// a parts folder) in a tree control of a frame.
class auCostFeatureTest : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    frame = std::make_unique<treetest::TreeFrame>(320, 240);
    folder = Add(u"Setups", 2, nullptr);  // the setup-cost bodies folder
    first = Add(u"Drilling", 40, folder, 4.0);  // a hole feature
    second = Add(u"Setup", 12, folder, 2.5);  // a setup cost item
    third = Add(u"Saw", 36, folder, 1.0);
    grandChild = Add(u"Machine setup", 63, second, 0.5);  // a machine setup cost item
    body = Add(u"Block", 8, nullptr, 9.13);
    parts = Add(u"Parts", 70, nullptr);
    frame->tree->ExpandNode(folder, true);
  }
  void TearDown() override {
    features.clear();
    frame.reset();
    LeakCheckedTest::TearDown();
  }

  KindNode* Add(const CString& name, int kind, KindNode* parent, double value = 0.0) {
    auto* node = new KindNode(name, kind, value);
    if (parent) {
      parent->AddChild(node);
      frame->tree->InsertNode(node, parent);
    } else {
      frame->tree->InsertRootNode(node);
    }
    return node;
  }

  // A feature on the node through the library's own maker, kept until the test ends.
  IDispatch* Feature(TreeViewNode* node) {
    const auAnalysisCreators& creators = auGetAnalysisCreators();
    if (!creators.feature) return nullptr;
    CComPtr<IDispatch> made;
    made.Attach(creators.feature(auPartRef(), node, frame->tree->GetSafeHwnd()));
    features.push_back(made);
    return made;
  }
  IDispatch* Keep(const CComVariant& value) {
    features.push_back(Object(value));
    return features.back();
  }

  std::unique_ptr<treetest::TreeFrame> frame;
  KindNode *folder = nullptr, *first = nullptr, *second = nullptr, *third = nullptr, *grandChild = nullptr;
  KindNode *body = nullptr, *parts = nullptr;
  std::vector<CComPtr<IDispatch>> features;
};

TEST_F(auCostFeatureTest, TheLibraryInstallsItsMakerForOnlyTheRowsOfTheTree) {
  const auAnalysisCreators& creators = auGetAnalysisCreators();
  ASSERT_NE(creators.feature, nullptr);
  EXPECT_EQ(creators.featureInterface, __uuidof(ICostFeature));
  IDispatch* feature = Feature(folder);
  ASSERT_NE(feature, nullptr);
  CComQIPtr<ICostFeature> dual(feature);
  EXPECT_NE(dual, nullptr);
  dual.Release();
  // The caller's reference is the object's only one.
  feature->AddRef();
  EXPECT_EQ(feature->Release(), 1u);
  IDispatch* next = Keep(Call(feature, u"GetNextFeature"));
  next->AddRef();
  EXPECT_EQ(next->Release(), 1u);  // the answer's one reference, now the kept copy's
  // No row, no window, or a node the tree does not hold: nothing is made.
  KindNode stranger(u"Elsewhere", 8);
  EXPECT_EQ(Feature(&stranger), nullptr);
  EXPECT_EQ(creators.feature(auPartRef(), nullptr, frame->tree->GetSafeHwnd()), nullptr);
  EXPECT_EQ(creators.feature(auPartRef(), folder, nullptr), nullptr);
}

TEST_F(auCostFeatureTest, WalksAcrossAndDownThreeLevels) {
  IDispatch* top = Feature(folder);
  IDispatch* next = Keep(Call(top, u"GetNextFeature"));
  IDispatch* last = Keep(Call(next, u"GetNextFeature"));
  EXPECT_EQ(NameOf(next), "Block");
  EXPECT_EQ(NameOf(last), "Parts");
  EXPECT_EQ(Object(Call(last, u"GetNextFeature")), nullptr);

  // The children in tree order, then null on every further call.
  std::vector<std::string> children;
  children.push_back(NameOf(Keep(Call(top, u"GetFirstSubFeature"))));
  children.push_back(NameOf(Keep(Call(top, u"GetNextSubFeature"))));
  children.push_back(NameOf(Keep(Call(top, u"GetNextSubFeature"))));
  EXPECT_EQ(children, (std::vector<std::string>{"Drilling", "Setup", "Saw"}));
  EXPECT_EQ(Object(Call(top, u"GetNextSubFeature")), nullptr);
  EXPECT_EQ(Object(Call(top, u"GetNextSubFeature")), nullptr);
  // A second walk of the children starts at the first.
  EXPECT_EQ(NameOf(Keep(Call(top, u"GetFirstSubFeature"))), "Drilling");
  EXPECT_EQ(NameOf(Keep(Call(top, u"GetNextSubFeature"))), "Setup");

  // The third level, from the second child; a row without children has no sub-feature.
  IDispatch* setup = Keep(Call(Feature(second), u"GetNextFeature"));
  EXPECT_EQ(NameOf(setup), "Saw");
  IDispatch* middle = Feature(second);
  EXPECT_EQ(NameOf(Keep(Call(middle, u"GetNextSubFeature"))), "Machine setup");
  EXPECT_EQ(Object(Call(middle, u"GetNextSubFeature")), nullptr);
  EXPECT_EQ(Object(Call(Feature(first), u"GetFirstSubFeature")), nullptr);
}

TEST_F(auCostFeatureTest, MembersFollowTheMapInAnyCaseAndReadOnlyOnesRefuseAPut) {
  IDispatch* feature = Feature(body);
  const char16_t* names[] = {u"getnextfeature", u"GetFirstSubFeature", u"GETNEXTSUBFEATURE", u"GetType",
                             u"combinedcost",   u"CombinedTime",       u"name",              u"IsSetup",
                             u"ISOVERRIDDEN",   u"Description",        u"selectfaces",       u"RemoveOverrideCostTime"};
  for (size_t i = 0; i < std::size(names); ++i) {
    LPOLESTR name[] = {const_cast<LPOLESTR>(names[i])};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(feature->GetIDsOfNames(IID_NULL, name, 1, 0, &id), S_OK) << i;
    EXPECT_EQ(id, static_cast<DISPID>(i + 1)) << i;
  }
  for (const char16_t* readOnly : {u"IsSetup", u"IsOverridden", u"Description"})
    EXPECT_TRUE(FAILED(Put(feature, readOnly, CComVariant(true))));
  DISPPARAMS none{};
  CComVariant ignored;
  EXPECT_EQ(feature->Invoke(13, IID_NULL, 0, DISPATCH_METHOD, &none, &ignored, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
  CComVariant object(feature);
  EXPECT_EQ(Put(feature, u"CombinedCost", object), DISP_E_TYPEMISMATCH);
  EXPECT_DOUBLE_EQ(body->value, 9.13);
}

TEST_F(auCostFeatureTest, TypeCodesAndSetupRows) {
  const struct {
    KindNode* node;
    long type;
    bool setup;
  } rows[] = {
      {body, 8, false},    // machined body
      {first, 38, false},  // hole feature
      {parts, 0, false},   // part folder
      {folder, 2, true},   // setup-cost bodies folder
      {second, 11, true},  // setup cost item
      {grandChild, 61, true},
  };
  for (const auto& row : rows) {
    IDispatch* feature = Feature(row.node);
    EXPECT_EQ(Call(feature, u"GetType").lVal, row.type) << row.node->kind;
    const CComVariant setup = Call(feature, u"IsSetup");
    EXPECT_EQ(setup.vt, VT_BOOL);
    EXPECT_EQ(setup.boolVal != VARIANT_FALSE, row.setup) << row.node->kind;
  }
}

TEST_F(auCostFeatureTest, CostTimeAndNameArePutOnlyWhereTheRowTakesThem) {
  first->valueEditable = false;
  IDispatch* hole = Feature(first);
  EXPECT_EQ(Put(hole, u"CombinedCost", CComVariant(7.5)), S_OK);
  EXPECT_DOUBLE_EQ(first->value, 4.0);
  IDispatch* row = Feature(second);
  EXPECT_EQ(Put(row, u"CombinedCost", CComVariant(7.5)), S_OK);
  EXPECT_DOUBLE_EQ(Call(row, u"CombinedCost").dblVal, 7.5);

  // Times are hours outside, minutes in the row; a row without time editing keeps its own.
  second->minutes = 90.0;
  EXPECT_DOUBLE_EQ(Call(row, u"CombinedTime").dblVal, 1.5);
  Put(row, u"CombinedTime", CComVariant(2.0));
  EXPECT_DOUBLE_EQ(second->minutes, 90.0);
  second->timeEditable = true;
  Put(row, u"CombinedTime", CComVariant(2.0));
  EXPECT_DOUBLE_EQ(second->minutes, 120.0);

  Put(row, u"Name", CComVariant(u"Fixture"));
  EXPECT_EQ(NameOf(row), "Fixture");
  second->renameable = false;
  Put(row, u"Name", CComVariant(u"Refused"));
  Put(hole, u"Name", CComVariant(u""));
  EXPECT_EQ(NameOf(row), "Fixture");
  EXPECT_EQ(NameOf(hole), "Drilling");
  EXPECT_EQ(CString(Call(row, u"Description").bstrVal), CString(u"part 2"));
}

TEST_F(auCostFeatureTest, OverridesAreTakenBackOnlyWhenThere) {
  IDispatch* feature = Feature(second);
  Call(feature, u"RemoveOverrideCostTime");
  EXPECT_DOUBLE_EQ(second->value, 2.5);
  EXPECT_EQ(Call(feature, u"IsOverridden").boolVal, VARIANT_FALSE);
  second->overridden = true;
  EXPECT_EQ(Call(feature, u"IsOverridden").boolVal, VARIANT_TRUE);
  Call(feature, u"RemoveOverrideCostTime");
  EXPECT_DOUBLE_EQ(second->value, -1.0);
}

TEST_F(auCostFeatureTest, SelectFacesSelectsInTheModelThenTheRow) {
  Call(Feature(third), u"SelectFaces");
  EXPECT_EQ(third->faceSelections, 1);
  EXPECT_EQ(frame->tree->GetSelectedItem(), frame->tree->GetNodeItem(third));
}

// The vtable slots after the seven of IUnknown and IDispatch, called by position.
template <class I, class... A>
HRESULT Slot(I* object, int position, A... args) {
  using Fn = HRESULT (*)(I*, A...);
  void** table = *reinterpret_cast<void***>(object);
  return reinterpret_cast<Fn>(table[7 + position - 1])(object, args...);
}

TEST_F(auCostFeatureTest, VtableMethodsSitInTheirOrderWithTheirResults) {
  CComQIPtr<ICostFeature> feature(Feature(parts));
  ASSERT_NE(feature, nullptr);
  ICostFeature* next = reinterpret_cast<ICostFeature*>(0x1);
  EXPECT_EQ(Slot(feature.p, 1, &next), S_FALSE);  // the last top row
  EXPECT_EQ(Slot(feature.p, 2, &next), S_FALSE);  // no child
  long type = -1;
  EXPECT_EQ(Slot(feature.p, 4, &type), S_OK);
  EXPECT_EQ(type, 0);
  double cost = 1.0;
  parts->value = -1.0;
  EXPECT_EQ(Slot(feature.p, 6, &cost), S_FALSE);  // no cost
  double hours = -1.0;
  EXPECT_EQ(Slot(feature.p, 8, &hours), S_OK);  // a row without time: 0
  EXPECT_EQ(hours, 0.0);
  BSTR name = nullptr;
  EXPECT_EQ(Slot(feature.p, 10, &name), S_OK);
  EXPECT_EQ(CString(name), CString(u"Parts"));
  SysFreeString(name);
  VARIANT_BOOL setup = VARIANT_TRUE;
  EXPECT_EQ(Slot(feature.p, 12, &setup), S_OK);
  EXPECT_EQ(setup, VARIANT_FALSE);
  EXPECT_EQ(Slot(feature.p, 14), S_OK);

  CComQIPtr<ICostFeature> top(Feature(folder));
  CComPtr<ICostFeature> child;
  EXPECT_EQ(Slot(top.p, 3, &child), S_OK);  // the cursor starts at the first child
  EXPECT_EQ(NameOf(child), "Drilling");
  EXPECT_EQ(Slot(top.p, 5), S_OK);
  EXPECT_EQ(folder->faceSelections, 1);
  EXPECT_EQ(Slot(top.p, 7, 3.0), S_OK);
  BSTR description = nullptr;
  EXPECT_EQ(Slot(top.p, 15, &description), S_OK);
  SysFreeString(description);
}

TEST_F(auCostFeatureTest, RowsOfAnEarlierBuildAnswerNeutrally) {
  IDispatch* top = Feature(folder);
  IDispatch* child = Keep(Call(top, u"GetFirstSubFeature"));
  IDispatch* block = Feature(body);
  // The tree is built again: the old nodes are freed, and new ones may take their addresses.
  frame->tree->DeleteChildNodes(folder);
  frame->tree->RemoveNode(body);
  body = nullptr;
  for (int i = 0; i < 8; ++i) Add(u"Rebuilt", 8, folder, 3.0);
  for (IDispatch* gone : {child, block}) {
    EXPECT_EQ(Call(gone, u"Name").bstrVal, nullptr);
    EXPECT_EQ(Call(gone, u"GetType").lVal, -1);
    EXPECT_DOUBLE_EQ(Call(gone, u"CombinedCost").dblVal, -1.0);
    EXPECT_DOUBLE_EQ(Call(gone, u"CombinedTime").dblVal, -1.0);
    EXPECT_EQ(Object(Call(gone, u"GetNextFeature")), nullptr);
    EXPECT_EQ(Object(Call(gone, u"GetFirstSubFeature")), nullptr);
    Put(gone, u"CombinedCost", CComVariant(1.0));
    Call(gone, u"SelectFaces");
  }
  // The old cursor is gone too: the walk of the rebuilt children starts again from the first.
  EXPECT_EQ(Object(Call(top, u"GetNextSubFeature")), nullptr);
  EXPECT_EQ(NameOf(Keep(Call(top, u"GetFirstSubFeature"))), "Rebuilt");
  EXPECT_EQ(frame->tree->GetSelectedItem(), nullptr);

  // Once the control's window is gone, every member answers neutrally.
  frame->tree->DestroyWindow();
  EXPECT_EQ(Object(Call(top, u"GetNextFeature")), nullptr);
  EXPECT_EQ(Call(top, u"GetType").lVal, -1);
  EXPECT_EQ(Call(top, u"IsOverridden").boolVal, VARIANT_FALSE);
}

}  // namespace
