// The neutral answers of the body interface: a body kind that overrides only the cost entity operations
// answers every other operation the same way, and the list getters hand out one empty list each.
#include <functional>

#include <gtest/gtest.h>

#include "BodyInterface.h"
#include "CustomOperationInterface.h"
#include "NeutralBody.h"

namespace bodyinterfacetest {

using Weldment::BodyInterface;
using Weldment::CustomOperationList;

namespace {

// Answers only the cost-entity slots: every body operation keeps its default.
class BareBody : public NeutralBody {};

// Each answer is widened to double so that costs, counts, indexes and flags can share one table.
// The values used are small whole numbers or 2.5, which a double holds exactly, so plain equality
// is enough.
struct NumberCase {
  const char* what;
  std::function<double(BodyInterface&)> ask;
  double expected;
};

}  // namespace

TEST(BodyInterface, NeutralAnswersOfOperationsAKindDoesNotSupport) {
  // Where a value can be absent, the expected answer is -1, which keeps "not set" apart from a
  // real cost of zero. Counts and factors expect 1, so multiplying by them changes nothing. Flags
  // and null checks become 0 or 1.
  const NumberCase cases[] = {
      {"custom cost not set", [](BodyInterface& b) { return b.GetCustomCost(); }, -1.0},
      {"imported cost not set", [](BodyInterface& b) { return b.GetImportedCost(); }, -1.0},
      {"custom density not set", [](BodyInterface& b) { return b.GetCustomDensity(); }, -1.0},
      {"imported cost index none", [](BodyInterface& b) { return b.GetImportedCostIndex(); }, -1},
      {"class kind unknown", [](BodyInterface& b) { return b.GetClassKind(); }, -1},
      {"costing kind unknown", [](BodyInterface& b) { return b.GetBodyType(); }, -1},
      {"solid category", [](BodyInterface& b) { return b.GetBodyCategory(); }, 1},
      {"one body per cut-list item", [](BodyInterface& b) { return b.GetBodyCount(); }, 1},
      {"quantity factor one", [](BodyInterface& b) { return b.GetQuantityFactor(); }, 1},
      {"material check without template", [](BodyInterface& b) { return b.CheckMaterial(nullptr); }, 1},
      {"operations cost", [](BodyInterface& b) { return b.GetOperationsCost(); }, 0.0},
      {"no custom operation of a name", [](BodyInterface& b) { return b.CountCustomOperationsNamed(u"Paint"); }, 0},
      {"length to metres unchanged", [](BodyInterface& b) { return b.TemplateLengthToMetres(2.5); }, 2.5},
      {"has custom cost", [](BodyInterface& b) { return double(b.HasCustomCost()); }, 0},
      {"has imported cost", [](BodyInterface& b) { return double(b.HasImportedCost()); }, 0},
      {"custom operations locked", [](BodyInterface& b) { return double(b.IsCustomOperationLocked()); }, 0},
      {"host body sound", [](BodyInterface& b) { return double(b.IsHostBodyValid()); }, 1},
      {"no baseline", [](BodyInterface& b) { return double(b.GetBaseline() == nullptr); }, 1},
      {"no host body", [](BodyInterface& b) { return double(!b.GetHostBody()); }, 1},
  };
  BareBody body;
  // A failed expectation does not stop the loop, so one run reports each wrong answer by its
  // label.
  for (const auto& c : cases) EXPECT_EQ(c.ask(body), c.expected) << c.what;
  // Strings and lists do not fit the table's double, so they are checked one by one here.
  EXPECT_TRUE(body.GetName().IsEmpty());
  EXPECT_TRUE(body.GetTemplatePath().IsEmpty());
  EXPECT_EQ(body.GetPersistentId().GetLength(), 0);
  EXPECT_TRUE(body.GetAvailableTemplates().empty());
}

TEST(BodyInterface, DefaultListGetterAnswersTheSameEmptyListEachCall) {
  // Two bodies are needed: with one alone, a list held as a member of each body would pass the
  // address checks as well.
  BareBody first, second;
  // The getter returns a reference that can be modified, and the default list is shared between
  // bodies. An entry added through one body would therefore appear in the other, so a kind that
  // keeps operations must override the getter with its own list.
  CustomOperationList& list = first.GetCustomOperations();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(&list, &first.GetCustomOperations());
  EXPECT_EQ(&list, &second.GetCustomOperations());
  // Comparing addresses, not text, shows that a single empty string stands behind both getters and
  // both bodies.
  EXPECT_EQ(&first.GetName(), &second.GetCutListItemName());
}

}  // namespace bodyinterfacetest
