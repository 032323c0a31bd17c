// The weld operation row's bead sizes over a real weldment template: each operation's list holds what the
// store answers for that operation asked on its own (the beads of the category of its type, of its type and
// of the weld's method found by name), in the weld's order, also where the template's rows disagree with
// each other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RatebookStore.h"
#include "RowNeutralEngine.h"
#include "SheetMetalNeutralEngine.h"
#include "WeldFeatureInterface.h"
#include "WeldItems.h"
#include "WeldOperationInterface.h"
#include "WeldmentTemplateInterface.h"

namespace weldrowstest {

class Operation : public rowtest::NeutralWeldOperationBase {
 public:
  explicit Operation(CString type) : type(std::move(type)) {}
  const CString& GetBeadType() const override { return type; }
  CString type;
};

class Owner : public rowtest::NeutralBody {
 public:
  std::shared_ptr<TemplateInterface> GetTemplate() override { return costing; }
  std::shared_ptr<TemplateInterface> costing;
};

class Weld : public rowtest::NeutralWeldBase {
 public:
  int32_t GetKind() override { return 0; }  // cosmetic
  Weldment::CostEntityInterface* GetOwner() override { return owner; }
  int32_t GetRowId() override { return methodId; }
  std::vector<Weldment::WeldOperationInterface*> GetOperations() override {
    std::vector<Weldment::WeldOperationInterface*> list;
    for (auto& operation : operations) list.push_back(operation.get());
    return list;
  }
  Owner* owner = nullptr;
  int32_t methodId = 0;
  std::vector<std::unique_ptr<Operation>> operations;
};

// The bead ids of each list, "1 2|5".
std::string Ids(const std::vector<std::vector<Weldment::WeldmentBeadInfo>>& lists) {
  std::string text;
  for (const auto& list : lists) {
    if (!text.empty()) text += "|";
    for (size_t i = 0; i < list.size(); ++i) text += (i ? " " : "") + std::to_string(list[i].id);
  }
  return text;
}

}  // namespace weldrowstest

using namespace weldrowstest;

TEST(WeldOperationItem, EachOperationsSizesAreWhatTheStoreAnswersForItAlone) {
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), RatebookStore_Destroy);
  ASSERT_TRUE(manager);
  std::shared_ptr<TemplateInterface> costing = manager->CreateTemplate(2);
  auto* weldment = dynamic_cast<Weldment::WeldmentTemplateInterface*>(costing.get());
  ASSERT_TRUE(weldment);
  Weldment::WeldmentTemplateInterface& store = *weldment;
  std::vector<int32_t> methods;
  // Two methods share a name (found by name, the first one), one has none (no method filters nothing).
  for (const char16_t* name : {u"MIG", u"TIG", u"TIG", u""}) {
    Weldment::WeldmentSetUpCostInfo method;
    method.weld_method = name;
    store.SetWeldmentSetUpCost(method);
    methods.push_back(method.id);
  }
  const int32_t mig = methods[0], tig = methods[1], secondTig = methods[2], unnamed = methods[3];
  struct Row {
    const char16_t *category, *type;
    int32_t method;
  } rows[] = {
      {u"Groove", u"Fillet", tig},     {u"Groove", u"Fillet", mig},    {u"Groove", u"Fillet", secondTig},
      // The type's first row gives its category: the later Groove row of the type is not offered.
      {u"Square", u"Butt", mig},       {u"Groove", u"Butt", tig},      {u"Square", u"Butt", tig},
      // A first row without category: the type's rows of every category.
      {u"", u"Lap", mig},              {u"Groove", u"Lap", tig},       {u"Edge", u"Lap", tig},
      // A row without type: an operation without type is offered its category's rows of every type.
      {u"Seam", u"", tig},             {u"Seam", u"Spot", tig},        {u"Groove", u"Fillet", tig},
  };
  std::vector<int32_t> ids;
  for (const Row& row : rows) {
    Weldment::WeldmentBeadInfo bead;
    bead.weld_bead_category = row.category;
    bead.weld_bead_type = row.type;
    bead.id_weld_method = row.method;
    bead.weld_bead_size = 3.0 + static_cast<double>(ids.size());
    store.SetWeldBead(bead);
    ids.push_back(bead.id);
  }
  // The rows' ids in the order above.
  auto id = [&](size_t row) { return std::to_string(ids[row]); };

  Owner owner;
  owner.costing = costing;
  Weld weld;
  weld.owner = &owner;
  // An operation type twice, a type without rows (no list) and an operation without type.
  for (const char16_t* type : {u"Fillet", u"Butt", u"Plug", u"Lap", u"", u"Fillet"})
    weld.operations.push_back(std::make_unique<Operation>(type));
  Weldment::WeldOperationItem item(&weld, u"Fillet", nullptr);

  struct Case {
    const char* what;
    int32_t method;
    std::string lists;
  } cases[] = {
      {"the second TIG: the first one's rows", secondTig,
       id(0) + " " + id(11) + "|" + id(5) + "|" + id(7) + " " + id(8) + "|" + id(9) + " " + id(10) + "|" + id(0) + " " +
           id(11)},
      {"MIG", mig, id(1) + "|" + id(3) + "|" + id(6) + "|" + id(1)},
      {"a method without name: every method's rows", unnamed,
       id(0) + " " + id(1) + " " + id(2) + " " + id(11) + "|" + id(3) + " " + id(5) + "|" + id(6) + " " + id(7) + " " +
           id(8) + "|" + id(9) + " " + id(10) + "|" + id(0) + " " + id(1) + " " + id(2) + " " + id(11)},
  };
  for (const Case& c : cases) {
    weld.methodId = c.method;
    const auto sizes = item.CollectBeadSizes();
    EXPECT_EQ(Ids(sizes), c.lists) << c.what;
    // The same as asking the store operation by operation.
    std::vector<std::vector<Weldment::WeldmentBeadInfo>> asked;
    const int32_t byName = store.GetWeldMethodId(store.GetWeldmentSetUpCost(c.method)->weld_method);
    for (const auto& operation : weld.operations) {
      std::vector<Weldment::WeldmentBeadInfo> beads;
      auto reader = store.GetWeldBeads(store.GetWeldBeadCategoryOfType(operation->type), operation->type, byName);
      for (Weldment::WeldmentBeadInfo bead; reader->ReadNext(bead);) beads.push_back(bead);
      if (!beads.empty()) asked.push_back(beads);
    }
    EXPECT_EQ(Ids(sizes), Ids(asked)) << c.what;
    ASSERT_EQ(sizes.size(), asked.size()) << c.what;
    for (size_t i = 0; i < sizes.size(); ++i)
      for (size_t j = 0; j < sizes[i].size(); ++j) {
        EXPECT_EQ(sizes[i][j].weld_bead_size, asked[i][j].weld_bead_size) << c.what;
        EXPECT_EQ(sizes[i][j].weld_bead_category, asked[i][j].weld_bead_category) << c.what;
      }
  }
}
