// The purchased-component rows of a multibody template matched against an assembly component's name.
#include <gtest/gtest.h>

#include <vector>

#include "WeldmentTemplateInterface.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace find_template_purchased_cost_test {

using Weldment::PurchasedComponentInfo;

TEST(FindTemplatePurchasedCost, MatchesTheNamesAroundTheLastBracketIgnoringCase) {
  auto row = [](const char16_t* component, const char16_t* configuration, double cost) {
    PurchasedComponentInfo info;
    info.component_name = component;
    info.config_name = configuration;
    info.cost = cost;
    return info;
  };
  const std::vector<PurchasedComponentInfo> rows = {
      row(u"bracket", u"default", 4.5), row(u"Bracket", u"Default", 9.0),  // the first one wins
      row(u"Plate [A", u"B", 2.0),     row(u"", u"", 1.25),               // an unnamed row
  };
  struct Case {
    const char16_t* name;
    bool found;
    double cost;
  } cases[] = {
      {u"Bracket [Default]", true, 4.5},
      {u"BRACKET [DEFAULT]", true, 4.5},
      {u"Bracket [Default", true, 4.5},     // every "]" is removed anyway
      {u"Bracket[Default]", false, -1.0},   // the character before "[" is the separator, not the name's
      {u"Plate [A] [B]", true, 2.0},        // split at the last "[", the earlier "]" removed too
      {u"Washer", true, 1.25},              // no "[": only the unnamed row
      {u"Bracket [Long]", false, -1.0},
  };
  for (const Case& c : cases) {
    double cost = -1.0;
    EXPECT_EQ(Weldment::FindTemplatePurchasedCost(rows, c.name, cost), c.found) << CString(c.name).ToUtf8();
    EXPECT_DOUBLE_EQ(cost, c.cost) << CString(c.name).ToUtf8();
  }
  double untouched = 7.0;
  EXPECT_FALSE(Weldment::FindTemplatePurchasedCost({row(u"bracket", u"default", 4.5)}, u"Washer", untouched))
      << "a name without brackets does not match a named row";
  EXPECT_DOUBLE_EQ(untouched, 7.0);
}

}  // namespace find_template_purchased_cost_test
