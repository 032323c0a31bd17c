// The caption rows: template file titles on both kinds of path, costing method names and their two-line
// tooltip, the material, and the cost basis of a custom-cost body.
#include <gtest/gtest.h>

#include "CaptionItems.h"
#include "RowTestSupport.h"

using namespace rowtest;
using namespace Weldment;

// The row gets a body and a null part, so path and title come from the body. The expected title
// starts after the last separator, backslash or slash, and a dot ends it only if it follows that
// separator: "C:\a.b\c" gives "c", not "a".
TEST(TemplateItem, FileTitleIsTheNameWithoutFolderAndExtension) {
  RowScope scope;
  const struct {
    const char16_t* path;
    const char* title;
  } cases[] = {
      {u"C:\\a\\b.x", "b"},
      {u"b", "b"},
      {u"C:\\a.b\\c", "c"},  // a dot in a folder is no extension
      {u"/a/b.x", "b"},
      {u"/a.b/c", "c"},
      {u"", ""},
  };
  for (const auto& c : cases) {
    FakeBody body;
    body.templatePath = c.path;
    TemplateItem row(&body, nullptr, scope.Module());
    CString title;
    row.GetName(title);
    EXPECT_EQ(U8(title), c.title) << U8(CString(c.path));
    // The tooltip keeps the path exactly as stored, folder and extension included; an empty path
    // gives an empty tooltip.
    EXPECT_EQ(U8(row.GetToolTip(2)), U8(CString(c.path)));
  }
}

// With one body the body's own template wins over the configuration's; from two bodies on, the
// configuration's template counts.
TEST(TemplateItem, PartRowTakesTheConfigurationsOrItsSingleBodysTemplate) {
  RowScope scope;
  FakeBody one(u"one"), two(u"two");
  one.templatePath = u"/t/single.mrvctm";
  FakeConfig configuration;
  configuration.templatePath = u"/t/multi.mrvctm";
  configuration.Add(one);
  FakePart part;
  part.configuration = &configuration;
  TemplateItem row(nullptr, &part, scope.Module());
  CString title;
  row.GetName(title);
  EXPECT_EQ(U8(title), "single");
  // The same row is asked again after the second body is added, so it has to read the
  // configuration on each call; a title kept from the first call would still say "single".
  configuration.Add(two);
  row.GetName(title);
  EXPECT_EQ(U8(title), "multi");
  EXPECT_EQ(U8(row.GetToolTip(2)), "/t/multi.mrvctm");
  // The exclusion text takes precedence although the configuration still has a template path.
  part.excluded = true;
  EXPECT_EQ(row.GetToolTip(2), mrv::tree::rows::LoadText(scope.Module(), 3121));
  part.configuration = nullptr;
  // The exclusion is cleared as well, so that the empty tooltip comes from the absent
  // configuration alone.
  part.excluded = false;
  EXPECT_EQ(U8(row.GetToolTip(2)), "");
}

TEST(CostingMethodItem, NamesTheMethodAndSplitsItsDetailIntoTwoTooltipLines) {
  RowScope scope;
  const HMODULE module = scope.Module();
  // Expected texts are loaded from the same module as the row's, so the checks hold whatever the
  // wording of the resources is.
  const auto text = [&](unsigned id) { return U8(mrv::tree::rows::LoadText(module, id)); };
  FakeBody body;
  CostingMethodItem bodyRow(&body, nullptr, module);
  const struct {
    int32_t type;
    unsigned id;
  } methods[] = {{0, 3193}, {1, 3194}, {2, 3179}, {3, 3195}, {4, 3196}, {5, 3197}, {6, 3198}};
  // The ids do not follow from the type by a fixed offset: type 1 is 3194, type 2 is 3179 and type
  // 3 is 3195.
  for (const auto& m : methods) {
    body.type = m.type;
    CString name;
    bodyRow.GetName(name);
    EXPECT_EQ(U8(name), text(m.id));
  }
  // A type without an entry in the table gives an empty name.
  body.type = 9;
  CString name;
  bodyRow.GetName(name);
  EXPECT_EQ(U8(name), "");
  body.type = 1;
  EXPECT_EQ(U8(bodyRow.GetToolTip(2)), text(3192) + ": " + text(3194));
  // State code 2 replaces the method in the tooltip, even though the type is still 1.
  body.stateCode = 2;
  EXPECT_EQ(U8(bodyRow.GetToolTip(2)), text(3129));
  EXPECT_EQ(U8(bodyRow.GetImageName()), "CostingMethodItem");

  // A part of one body: the method and its detail, split into two lines in the tooltip.
  FakeBody single;
  single.methodDetail = u"Block stock";
  FakeConfig configuration;
  configuration.Add(single);
  FakePart part;
  part.configuration = &configuration;
  // The type of this body is not set here, so text 3194 in the expectations below relies on the
  // type FakeBody starts with.
  part.singleBody = true;
  CostingMethodItem partRow(nullptr, &part, module);
  partRow.GetName(name);
  EXPECT_EQ(U8(name), text(3194) + " - Block stock");
  EXPECT_EQ(U8(partRow.GetToolTip(2)), text(3192) + ": " + text(3194) + "\n" + text(3225) + ": Block stock");
  // Two bodies: the multibody method, and the part type as tooltip.
  part.singleBody = false;
  // The configuration still holds one body; only the flag has changed, so the flag and not the
  // body count selects the multibody texts.
  partRow.GetName(name);
  EXPECT_EQ(U8(name), text(3217));
  EXPECT_EQ(U8(partRow.GetToolTip(2)), text(9503) + text(3217));
}

TEST(MaterialItem, NamesTheMaterialOfTheActiveOrFirstBody) {
  RowScope scope;
  FakeBody first(u"first"), second(u"second");
  first.material = u"Steel";
  second.material = u"Brass";
  FakeConfig configuration;
  configuration.Add(first);
  configuration.Add(second);
  FakePart part;
  part.configuration = &configuration;
  MaterialItem row(&part, scope.Module());
  CString name;
  row.GetName(name);
  EXPECT_EQ(U8(name), "Steel");
  // Until here no active body was set, and the first one added gave the name. The same row must
  // now follow the active body.
  configuration.activeBody = &second;
  row.GetName(name);
  EXPECT_EQ(U8(name), "Brass");
  EXPECT_EQ(U8(row.GetToolTip(2)), U8(mrv::tree::rows::LoadText(scope.Module(), 3224)) + ": Brass");
  // A row without a part answers with an empty tooltip.
  MaterialItem empty(nullptr, scope.Module());
  EXPECT_EQ(U8(empty.GetToolTip(2)), "");
}

TEST(CustomBodyFeatureItem, ShowsTheCostBasisOrTheCustomCostMethod) {
  RowScope scope;
  FakeBody body;
  CustomBodyFeatureItem row(&body, scope.Module());
  CString caption;
  row.GetDisplayName(caption);
  EXPECT_EQ(caption, mrv::tree::rows::LoadText(scope.Module(), 3179));
  EXPECT_EQ(U8(row.GetToolTip(2)), "10.0000");
  // A custom cost of 4 alone does not count as an override; with an imported cost of 2 beside it,
  // it does.
  body.customCost = 4.0;
  EXPECT_FALSE(row.IsValueOverridden());
  body.importedCost = 2.0;
  EXPECT_TRUE(row.IsValueOverridden());
}
