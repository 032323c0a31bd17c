// The purchased-component record's default state, comparison by names and configuration name.
#include <gtest/gtest.h>

#include "WeldmentTemplateInterface.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace PurchasedComponentInfoTestFile {

namespace purchasedcomponenttest {

using Weldment::PurchasedComponentInfo;

TEST(PurchasedComponentInfo, DefaultRecordIsEmpty) {
  const PurchasedComponentInfo record;
  EXPECT_EQ(record.id, 0);
  EXPECT_TRUE(record.component_name.IsEmpty());
  EXPECT_TRUE(record.GetConfigName().IsEmpty());
  EXPECT_EQ(record.cost, 0.0);
}

TEST(PurchasedComponentInfo, IsSameComponentComparesBothNamesIgnoringCase) {
  const PurchasedComponentInfo base{4, u"Hinge-A", u"Default", 2.5};
  struct Case {
    const char* scenario;
    PurchasedComponentInfo other;
    bool same;
  } cases[] = {
      {"names differ only in case, other id and cost", {9, u"HINGE-a", u"DEFAULT", 7.0}, true},
      {"other configuration", {4, u"Hinge-A", u"Long", 2.5}, false},
      {"other component", {4, u"Hinge-B", u"Default", 2.5}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(base.IsSameComponent(c.other), c.same);
    EXPECT_EQ(c.other.IsSameComponent(base), c.same);
  }
  EXPECT_EQ(base.GetConfigName(), CString(u"Default"));
}

}  // namespace purchasedcomponenttest

}  // namespace PurchasedComponentInfoTestFile
