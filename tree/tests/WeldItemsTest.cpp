// The weld rows: the choice submenu by weld kind with its check mark, the cost entries, the picked entries
// as ordered engine calls, the bead sizes of a cosmetic weld's method, the size warning, and a weld
// without owner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RowTestSupport.h"
#include "WeldFeatureInterface.h"
#include "WeldItems.h"
#include "WeldOperationInterface.h"

using namespace rowtest;
using namespace Weldment;

namespace welditemstest {

// The expected menus below name commands and submenus by these numbers, while bead types, methods
// and sizes appear by their captions.
const std::vector<unsigned> kWeldIds = {3010, 3021, 3022, 3202, 3203, 3204};

// One cursor over its own copy of the records, so a reader already handed out is unaffected when a
// test changes the template's lists. GetNext and ReadNext both advance m_next and can be mixed;
// Reset starts over.
template <class T>
class Rows : public TemplateReaderInterface<T> {
 public:
  explicit Rows(std::vector<T> records) : m_records(std::move(records)) {}
  void Reset() override { m_next = 0; }
  std::unique_ptr<T> GetNext() override { return m_next < m_records.size() ? std::make_unique<T>(m_records[m_next++]) : nullptr; }
  bool ReadNext(T& record) override {
    if (m_next >= m_records.size()) return false;
    record = m_records[m_next++];
    return true;
  }
  // Steps without looking at the end. The readers compare with >= or <, so a cursor beyond the
  // last record still reads as the end: null from GetNext, false from ReadNext.
  void Step() override { ++m_next; }

 private:
  std::vector<T> m_records;
  size_t m_next = 0;
};

// Answers from the public lists below, which the fixture fills and a test may change at any time,
// because each call builds a new reader from the current contents.
class WeldTemplate : public NeutralWeldmentTemplate {
 public:
  bool GetShowDetailedCostingData() override { return show; }
  WeldmentReader<WeldmentSetUpCostInfo> GetWeldmentSetUpCosts() override {
    return std::make_unique<Rows<WeldmentSetUpCostInfo>>(methods);
  }
  WeldmentReader<FilletBeadOperationInfo> GetFilletBeadCosts() override {
    return std::make_unique<Rows<FilletBeadOperationInfo>>(fillets);
  }
  std::unique_ptr<WeldmentSetUpCostInfo> GetWeldmentSetUpCost(int32_t id) override {
    for (const WeldmentSetUpCostInfo& method : methods)
      if (method.id == id) return std::make_unique<WeldmentSetUpCostInfo>(method);
    return nullptr;
  }
  CString GetWeldBeadCategoryOfType(const CString& type) override {
    // Logged, unlike the other lookups here: a category query would show up in the exact call
    // lists that the tests compare.
    Log("template.Category(" + U8(type) + ")");
    return u"Groove";
  }
  // A name other than TIG gives 0, which GetWeldBeads takes as no method filter.
  int32_t GetWeldMethodId(const CString& name) override { return name == CString(u"TIG") ? 12 : 0; }
  // Empty texts and method 0 do not filter, as in the store.
  WeldmentReader<WeldmentBeadInfo> GetWeldBeads(const CString& category, const CString& type, int32_t method) override {
    std::vector<WeldmentBeadInfo> rows;
    // All three conditions must hold. With the fixture's beads, no category, type Fillet and
    // method 12 leave 21 and 22: bead 23 is a Butt and bead 24 belongs to method 11.
    for (const WeldmentBeadInfo& bead : beads)
      if ((category.IsEmpty() || bead.weld_bead_category == category) &&
          (type.IsEmpty() || bead.weld_bead_type == type) && (method == 0 || bead.id_weld_method == method))
        rows.push_back(bead);
    return std::make_unique<Rows<WeldmentBeadInfo>>(rows);
  }

  std::vector<WeldmentSetUpCostInfo> methods;
  std::vector<FilletBeadOperationInfo> fillets;
  std::vector<WeldmentBeadInfo> beads;
  bool show = true;
};

class WeldConfig : public FakeConfig {
 public:
  std::shared_ptr<TemplateInterface> GetTemplate() override { return weldTemplate; }
  // Held under its concrete type so that a test can reach the lists after the fixture is built, as
  // the case without methods does.
  std::shared_ptr<WeldTemplate> weldTemplate = std::make_shared<WeldTemplate>();
};

class FakeOperation : public WeldOperationInterface {
 public:
  // Shown under the priced name the engine gives it, which is not its bead type.
  explicit FakeOperation(CString type) : name(type), shown(u"TIG (" + type + u")") {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  double GetCost() const override { return 0.0; }
  double GetUserCost() const override { return -1.0; }
  void SetUserCost(double) override {}
  double GetQuantity() const override { return 0.0; }
  double GetWeldSize() const override { return 0.0; }
  const CString& GetName() const override { return shown; }
  const CString& GetBeadCategory() const override { return empty; }
  const CString& GetBeadType() const override { return name; }
  int32_t GetHostIndex() const override { return 0; }
  void Reset() override {}
  void Recalculate() override {}
  void Rebind() override {}
  const CString& GetCostText() const override { return empty; }
  WeldFeatureInterface* GetFeature() const override { return nullptr; }
  int32_t GetBeadId() const override { return 0; }
  void AddLength(double) override {}
  bool IsSizeMismatch() const override { return mismatch; }

  CString name, shown, empty;
  // The one answer of an operation that the tests change after construction; the rows turn it into
  // their size warning.
  bool mismatch = false;
};

class FakeWeld : public WeldFeatureInterface {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  int32_t GetKind() override { return kind; }
  // Zero counts as a user cost; a negative userCost means none, and the cost applies.
  double GetCost() override { return userCost >= 0.0 ? userCost : cost; }
  CostEntityInterface* GetOwner() override { return owner; }
  CString GetName() override { return u"Fillet Bead1"; }
  void SetUserCost(double value) override {
    Log("weld.SetUserCost(" + Num(value) + ")");
    // Any negative value is stored as -1, while the log keeps the number passed in.
    userCost = value < 0.0 ? -1.0 : value;
  }
  bool HasUserCost() override { return userCost >= 0.0; }
  CString GetCostText() override { return u"1.2 m x 0.05/mm"; }
  std::vector<WeldOperationInterface*> GetOperations() override {
    std::vector<WeldOperationInterface*> list;
    // Lends plain pointers; the weld keeps ownership, so they are valid only as long as its
    // operations are.
    for (auto& operation : operations) list.push_back(operation.get());
    return list;
  }
  int32_t GetRowId() override { return rowId; }
  // Only logs, as SetBeadId does. rowId and beadId keep their values, so a pick in one menu does
  // not move the check mark of the next; tests set the fields directly.
  void SetUserRowId(int32_t id) override { Log("weld.SetUserRowId(" + std::to_string(id) + ")"); }
  void SetBeadId(int32_t id, int32_t method) override {
    Log("weld.SetBeadId(" + std::to_string(id) + "," + std::to_string(method) + ")");
  }
  int32_t GetBeadId() override { return beadId; }

  int32_t kind = 1;
  double cost = 60.0;
  double userCost = -1.0;
  int32_t rowId = 0;
  int32_t beadId = 0;
  CostEntityInterface* owner = nullptr;
  std::vector<std::unique_ptr<FakeOperation>> operations;
};

// A weld of a part whose configuration's weldment template prices it.
struct WeldFixture {
  // Links project, part, configuration and weld by plain pointers into this object, so a fixture
  // must not be copied or moved and has to outlive the rows made on it. The scope's project is
  // shared: each new fixture points it at its own part.
  explicit WeldFixture(RowScope& scope) {
    part.configuration = &configuration;
    configuration.model = &part;
    scope.Project().part = &part;
    weld.owner = &configuration;
    // The operations' bead types match the types of the beads below, and their order is the order
    // of the size submenus: Fillet first, Butt second.
    weld.operations.push_back(std::make_unique<FakeOperation>(u"Fillet"));
    weld.operations.push_back(std::make_unique<FakeOperation>(u"Butt"));
    WeldTemplate& t = *configuration.weldTemplate;
    t.fillets = {{1, false, u"Fillet 3", 0.1}, {2, false, u"Fillet 5", 0.2}, {3, false, u"Fillet 8", 0.3}};
    t.methods = {{11, u"MIG"}, {12, u"TIG"}};
    // Bead 24 has type Fillet but method 11, so it must stay out of the sizes offered for method
    // 12.
    t.beads = {{21, u"Groove", u"Fillet", 12, 3.0, 0.05}, {22, u"Groove", u"Fillet", 12, 5.0, 0.07},
               {23, u"Groove", u"Butt", 12, 4.0, 0.06}, {24, u"Groove", u"Fillet", 11, 9.0, 0.09}};
  }
  FakeWeld weld;
  WeldConfig configuration;
  FakePart part;
};

}  // namespace welditemstest

using namespace welditemstest;

TEST(WeldFeatureItem, ChoiceSubmenuFollowsTheWeldKindWithTheCurrentRowChecked) {
  RowScope scope;
  // In the menu text brackets hold a submenu and * marks the checked entry. The cases show that
  // 3010 goes with a weld without user cost, 3022 with one that has it, and 3021 needs shown
  // values as well.
  struct Case {
    const char* what;
    int32_t kind;
    // Counts in a different list for each kind: with kind 1 the 2 is the bead type Fillet 5, with
    // kind 0 the 12 is the method TIG.
    int32_t rowId;
    bool withMethods, userCost, shown;
    const char* menu;
  } cases[] = {
      {"fillet weld: fillet bead types", 1, 2, true, false, true, "3204[Fillet 3 Fillet 5* Fillet 8] 3010"},
      {"cosmetic weld: weld methods", 0, 12, true, true, true, "3202[MIG TIG*] 3021 3022"},
      {"cosmetic weld without methods: no choice", 0, 0, false, false, true, "3010"},
      {"hidden values with a user cost", 1, 1, true, true, false, "3204[Fillet 3* Fillet 5 Fillet 8] 3022"},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps cleared methods and a user cost from reaching the next
    // one.
    WeldFixture f(scope);
    f.weld.kind = c.kind;
    f.weld.rowId = c.rowId;
    if (!c.withMethods) f.configuration.weldTemplate->methods.clear();
    if (c.userCost) f.weld.userCost = 5.0;
    WeldFeatureItem row(nullptr, nullptr, &f.weld, scope.Module());
    row.SetShowValue(c.shown);
    EXPECT_EQ(ShowMenu(row, scope.Module(), kWeldIds), c.menu) << c.what;
  }
}

TEST(WeldFeatureItem, PickedEntriesClearTheUserCostBeforeTheChoiceThenRecalculate) {
  RowScope scope;
  WeldFixture f(scope);
  f.weld.userCost = 5.0;
  WeldFeatureItem row(nullptr, nullptr, &f.weld, scope.Module());
  // The second fillet bead type, picked by its caption.
  mrv::ui::PopupMenuScript::Expect([](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
    // Submenu 0 is the choice and its entry 1 is Fillet 5, whose id 2 appears in the calls
    // expected below. Taking the command id from the menu itself leaves the test free of the
    // numbering.
    return ::GetMenuItemID(::GetSubMenu(menu, 0), 1);
  });
  treetest::TreeFrame owner(120, 60);
  CPoint point(3, 3);
  row.ShowContextMenu(owner.tree, &point);
  EXPECT_EQ(Joined(), "weld.SetUserCost(-1) weld.SetBeadId(0,2) weld.SetUserRowId(2) config.Recalculate(0)");
  Calls().clear();
  // The first pick cleared the user cost, and 3022 is offered only while there is one. Setting the
  // field directly adds nothing to the log.
  f.weld.userCost = 5.0;
  ShowMenu(row, scope.Module(), kWeldIds, 3022);
  EXPECT_EQ(Joined(), "weld.SetUserCost(-1) config.Recalculate(0)");
  Calls().clear();
  row.SetValue(7.5);
  // Typing a value on the row sets the user cost and nothing more; no recalculation comes from
  // SetValue itself.
  EXPECT_EQ(Joined(), "weld.SetUserCost(7.5)");
  EXPECT_EQ(U8(row.GetToolTip(0)), "1.2 m x 0.05/mm");
}

TEST(WeldFeatureItem, AWeldWithoutOwnerOrCostAnswersNeutrallyAndWarns) {
  RowScope scope;
  WeldFixture f(scope);
  f.weld.owner = nullptr;
  f.weld.cost = 0.0;
  treetest::TreeFrame frame;
  auto* row = new WeldFeatureItem(frame.tree, nullptr, &f.weld, scope.Module());
  EXPECT_EQ(row->GetChildCount(), 2);
  EXPECT_EQ(U8(row->GetImageName()), "WarningImage");
  row->ResetCost();
  // Id 3 exists among the fillet bead types, so the empty log comes from the missing owner and not
  // from an unknown id. Not even the weld's own setters are called.
  row->ApplyWeldChoice(3);
  EXPECT_EQ(Joined(), "");
  EXPECT_EQ(ShowMenu(*row, scope.Module(), kWeldIds), "3010");
  std::list<TreeViewNode*> children;
  row->GetChildren(children);
  auto* operation = static_cast<WeldOperationItem*>(children.front());
  // The operation row warns although neither operation reports a size mismatch.
  EXPECT_EQ(U8(operation->GetImageName()), "WarningImage");
  // No owner: no menu at all.
  const size_t shown = mrv::ui::PopupMenuScript::History().size();
  CPoint point(3, 3);
  operation->ShowContextMenu(frame.tree, &point);
  // The history grows with each menu shown, so an equal size proves that none was opened.
  EXPECT_EQ(mrv::ui::PopupMenuScript::History().size(), shown);
  operation->ApplyBeadSize(21);
  EXPECT_EQ(Joined(), "");
}

TEST(WeldOperationItem, CosmeticWeldWithAMethodOffersEachOperationsBeadSizes) {
  RowScope scope;
  WeldFixture f(scope);
  f.weld.kind = 0;
  f.weld.rowId = 12;
  // Bead 22 is the Fillet bead of size 5.00, the entry expected with the check mark.
  f.weld.beadId = 22;
  treetest::TreeFrame frame;
  auto* row = new WeldFeatureItem(frame.tree, nullptr, &f.weld, scope.Module());
  std::list<TreeViewNode*> children;
  row->GetChildren(children);
  // The last child is the Butt row, yet the menu starts with the Fillet sizes.
  auto* operation = static_cast<WeldOperationItem*>(children.back());
  // Both operations' sizes, whichever row was clicked; the current bead checked.
  EXPECT_EQ(ShowMenu(*operation, scope.Module(), kWeldIds, 0), "3203[3.00 k0 5.00 k0*] 3203[4.00 k0]");
  Calls().clear();
  mrv::ui::PopupMenuScript::Expect([](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
    // Submenu 1 belongs to the Butt operation and its only entry is bead 23. The pick passes
    // method 0 and leaves the row id alone, unlike the choice on the weld's own row.
    return ::GetMenuItemID(::GetSubMenu(menu, 1), 0);
  });
  CPoint point(3, 3);
  operation->ShowContextMenu(frame.tree, &point);
  EXPECT_EQ(Joined(), "weld.SetUserCost(-1) weld.SetBeadId(23,0) config.Recalculate(0)");
  // A fillet weld, or a cosmetic weld without method: an empty menu.
  f.weld.rowId = 0;
  EXPECT_EQ(ShowMenu(*operation, scope.Module(), kWeldIds), "");
  f.weld.kind = 1;
  // Even a valid fillet bead type brings no sizes here.
  f.weld.rowId = 2;
  EXPECT_EQ(ShowMenu(*operation, scope.Module(), kWeldIds), "");
  // What is typed on an operation row opens no editor; the row shows no value.
  EXPECT_FALSE(operation->IsValueEditable());
  CString text;
  operation->GetValueText(text);
  EXPECT_EQ(U8(text), "");
}

TEST(WeldOperationItem, TheSizeWarningRepeatsOncePerMismatchingOperation) {
  RowScope scope;
  WeldFixture f(scope);
  f.weld.operations[0]->mismatch = true;
  f.weld.operations[1]->mismatch = true;
  WeldOperationItem row(&f.weld, u"Fillet", scope.Module());
  const std::string warning = U8(mrv::tree::rows::LoadText(scope.Module(), 3208));
  // The Butt operation's mismatch counts too, although the row is named Fillet: the text is added
  // once for each mismatching operation of the weld.
  EXPECT_EQ(U8(row.GetToolTip(0)), warning + warning);
  EXPECT_EQ(U8(row.GetImageName()), "WarningImage");
  f.weld.operations[0]->mismatch = false;
  f.weld.operations[1]->mismatch = false;
  // The same row object changes its image, so the flags are read on each query and not kept from
  // construction.
  EXPECT_EQ(U8(row.GetImageName()), "WeldBeadImage");
  CString name;
  row.GetName(name);
  EXPECT_EQ(U8(name), "Fillet");
}
