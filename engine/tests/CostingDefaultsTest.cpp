// Costing defaults: the constructed values, the registry key "Costing Defaults" with its stored value
// names and types, the group saves and the read rules of each kind of value.
#include <gtest/gtest.h>

#include "CostingDefaults.h"
#include "EngineTestSupport.h"
#include "SettingsRegistry.h"
#include "StubProject.h"

using namespace enginetest;
using Weldment::CostingDefaults;

namespace {

// Lists two templates of every kind, first "a", then "b".
class TemplateListProject : public StubProject {
 public:
  // The pattern is used as a bare extension: "mrvctm" yields "/t/a.mrvctm" and "/t/b.mrvctm". Two
  // files let a test see that the first one is taken.
  void GetTemplateFiles(const CString& pattern, std::list<CString>& files) override {
    files.push_back(u"/t/a." + pattern);
    files.push_back(u"/t/b." + pattern);
  }
};

// Collects the settings warnings while it lives.
struct WarningLog {
  std::vector<CString> texts;
  WarningLog() {
    // The sink keeps a pointer to this object, so a log must stay where it was constructed; a copy
    // or a move would not redirect it.
    Weldment::SetSettingsWarningSink([this](const CString& text) { texts.push_back(text); });
  }
  // The destructor body runs before the members are destroyed, so the sink is gone before the
  // vector it writes to.
  ~WarningLog() { Weldment::SetSettingsWarningSink(nullptr); }
};

// The root is joined without a separator, so it has to end in one already.
CString DefaultsKey(const CString& root) { return root + u"Costing Options\\Costing Defaults"; }

}  // namespace

// These values matter beyond a first start: a stored value of the wrong type leaves the
// constructed one in place, as the read rules test shows.
TEST(CostingDefaults, ConstructedValues) {
  TemplateListProject project;
  CostingDefaults defaults(&project, EngineResources());
  EXPECT_EQ(defaults.GetGeneralMethod(), 1);
  EXPECT_EQ(defaults.GetSheetMetalMethod(), 0);
  EXPECT_EQ(defaults.GetStructuralMemberMethod(), 3);
  EXPECT_EQ(defaults.GetMachiningStockBodyType(), 1);
  EXPECT_EQ(defaults.GetSheetmetalBlankSizeType(), 0);
  EXPECT_EQ(defaults.GetStructuralMemberStockType(), 1);
  for (int quantity : {defaults.GetTotalNumberOfPartsForSingleBody(), defaults.GetLotSizeForSingleBody(),
                       defaults.GetTotalNumberOfPartsForMultibody(), defaults.GetLotSizeForMultibody(),
                       defaults.GetTotalNumberOfAssemblies(), defaults.GetLotSizeForAssembly()})
    EXPECT_EQ(quantity, 100);
  // The project offers "a" and "b" for each extension, and the first one becomes the default.
  // Multi-body and assembly ask for the same extension, mrvctc, and so start with the same file.
  EXPECT_EQ(defaults.GetMachiningTemplate(), CString(u"/t/a.mrvctm"));
  EXPECT_EQ(defaults.GetSheetMetalTemplate(), CString(u"/t/a.mrvcts"));
  EXPECT_EQ(defaults.GetMultiBodyTemplate(), CString(u"/t/a.mrvctc"));
  EXPECT_EQ(defaults.GetAssemblyTemplate(), CString(u"/t/a.mrvctc"));
  // Materials from the engine's texts; ids are looked up later by the pages.
  EXPECT_EQ(defaults.GetMachiningMaterialClass(), CString(u"Steel"));
  EXPECT_EQ(defaults.GetStructuralMemberMaterialName(), CString(u"Plain Carbon Steel"));
  EXPECT_EQ(defaults.GetPlasticMaterialClass(), CString(u"Plastics"));
  EXPECT_EQ(defaults.GetAdditiveMaterialName(), CString(u"ABS"));
  EXPECT_EQ(defaults.GetCastingMaterialClass(), CString(u"Cast Iron"));
  EXPECT_EQ(defaults.GetCastingMaterialName(), CString(u"0.6025 (EN-GJL-250)"));
  // One sum stands for six checks: ids are not negative here, so it is 0 only if each of them is
  // 0.
  EXPECT_EQ(defaults.GetMachiningMaterialId() + defaults.GetSheetMetalMaterialId() +
                defaults.GetStructuralMemberMaterialId() + defaults.GetPlasticMaterialId() +
                defaults.GetCastingMaterialId() + defaults.GetAdditiveMaterialId(),
            0);
  // Without a project or resources everything else stays as constructed and the texts are empty.
  CostingDefaults bare(nullptr, nullptr);
  // No project means no template files to choose from, and no resources means no material texts;
  // numbers such as the method do not depend on either.
  EXPECT_TRUE(bare.GetMachiningTemplate().IsEmpty());
  EXPECT_TRUE(bare.GetMachiningMaterialClass().IsEmpty());
  EXPECT_EQ(bare.GetGeneralMethod(), 1);
}

TEST(CostingDefaults, StoredValueNamesAndTypesInOrder) {
  // These are the names under which values are found again, so each has to stay exactly as
  // spelled, "strutural" and the mix of "multi body" and "multibody" included. A tidied name would
  // no longer find what is already stored. The position counts as well, since ValueName is
  // compared by index.
  static const char16_t* const kNames[] = {u"General method",
                                           u"SheetMetal method",
                                           u"Structural member method",
                                           u"Machining template",
                                           u"SheetMetal template",
                                           u"MultiBody template",
                                           u"Assembly template",
                                           u"General material name for machining",
                                           u"Specific material id for machining",
                                           u"Specific material name for machining",
                                           u"General material name for sheetmetal",
                                           u"Specific material id for sheetmetal",
                                           u"Specific material name for sheetmetal",
                                           u"General material name for strutural member",
                                           u"Specific material id for strutural member",
                                           u"Specific material name for strutural member",
                                           u"General material name for plastics",
                                           u"Specific material id for plastics",
                                           u"Specific material name for plastics",
                                           u"General material name for casting",
                                           u"Specific material id for casting",
                                           u"Specific material name for casting",
                                           u"General material name for 3dprinting",
                                           u"Specific material id for 3dprinting",
                                           u"Specific material name for 3dprinting",
                                           u"Machining stock",
                                           u"SheetMetal stock",
                                           u"Structural member stock",
                                           u"Total no of parts for single body",
                                           u"Lot size for single body",
                                           u"Total no of parts for multi body",
                                           u"Lot size for multibody",
                                           u"Total no of assembly",
                                           u"Lot size for assembly"};
  // Stops the test on a different count, because the loops below use 34 as a fixed bound for both
  // tables.
  ASSERT_EQ(CostingDefaults::ValueCount(), 34);
  for (int i = 0; i < 34; ++i) EXPECT_EQ(CostingDefaults::ValueName(i), CString(kNames[i])) << i;

  const CString root = FreshRoot();
  TemplateListProject project;
  // The temporary is gone after this statement, so everything checked below comes from the
  // registry.
  CostingDefaults(&project, EngineResources()).SaveToRegistry(root);
  for (int i = 0; i < 34; ++i) {
    const RawValue raw = ReadRaw(DefaultsKey(root), kNames[i]);
    ASSERT_TRUE(raw.present) << i;
    const CString name(kNames[i]);
    // The expected type follows from the name: templates, material names and quantities are text,
    // while methods, stocks and material ids are numbers. "Specific material id for casting"
    // contains none of the four phrases and so expects REG_DWORD; its neighbour "Specific material
    // name for casting" expects REG_SZ.
    const bool text = name.Find(u"template") >= 0 || name.Find(u"material name") >= 0 || name.Find(u"Total no") >= 0 ||
                      name.Find(u"Lot size") >= 0;
    EXPECT_EQ(raw.type, text ? DWORD(REG_SZ) : DWORD(REG_DWORD)) << name.ToUtf8();
  }
  EXPECT_EQ(ReadRaw(DefaultsKey(root), u"Lot size for multibody").Text(), CString(u"100"));
}

TEST(CostingDefaults, SectionNamesMatchIgnoringCaseOnly) {
  // Without a project the template paths are empty, yet the "Template" row expects its value to be
  // present: an empty text is written, not skipped.
  CostingDefaults defaults(nullptr, EngineResources());
  struct Case {
    const char16_t* section;
    const char16_t* value;  // a value of the group that must be written, or null for none
  } cases[] = {
      {u"method", u"General method"},
      {u"MATERIAL", u"General material name for casting"},
      {u"Stock", u"Structural member stock"},
      {u"quantity", u"Lot size for assembly"},
      {u"Template", u"Assembly template"},
      {u"Materials", nullptr},
      {u"", nullptr},
      {u"Method ", nullptr},
  };
  for (const Case& c : cases) {
    // A new root for each row, otherwise values written by earlier rows would be counted again.
    const CString root = FreshRoot();
    // The name has to match as a whole apart from case: "Materials" and "Method " with its
    // trailing blank are no groups, and saving them writes nothing.
    defaults.SaveSection(c.section, root);
    int written = 0;
    for (int i = 0; i < CostingDefaults::ValueCount(); ++i)
      written += ReadRaw(DefaultsKey(root), CostingDefaults::ValueName(i)).present ? 1 : 0;
    if (c.value) {
      EXPECT_TRUE(ReadRaw(DefaultsKey(root), c.value).present) << CString(c.section).ToUtf8();
      // Fewer than all 34 values, so a section save that wrote every group would fail.
      EXPECT_LT(written, 34);
    } else {
      EXPECT_EQ(written, 0) << CString(c.section).ToUtf8();
    }
  }
}

// A complete set is saved first and single values are then overwritten with raw text, so each rule
// is tested against an otherwise valid key. The order matters: saving afterwards would replace the
// prepared texts.
TEST(CostingDefaults, ReadRulesOfEachKindOfValue) {
  const CString root = FreshRoot();
  const CString key = DefaultsKey(root);
  TemplateListProject project;
  CostingDefaults saved(&project, nullptr);
  saved.SetTotalNumberOfPartsForSingleBody(0);
  saved.SetGeneralMethod(6);
  saved.SaveToRegistry(root);
  // A quantity of 0 is written as empty text, and the load below reads that text back as 0.
  EXPECT_EQ(ReadRaw(key, u"Total no of parts for single body").Text(), CString(u""));
  WriteRawText(key, u"Lot size for single body", u"12ab");
  WriteRawText(key, u"Total no of assembly", u"ab");
  WriteRawText(key, u"Machining template", u"");
  // Text where a number is expected, and longer than the four bytes of a DWORD, so the read has to
  // go by the stored type and size.
  WriteRawText(key, u"SheetMetal method", u"wrong type, much longer than four bytes");

  // Starts after the save, so only warnings from the load are counted.
  WarningLog log;
  CostingDefaults loaded(&project, nullptr);
  CostingDefaults::LoadFromRegistry(&loaded, root);
  // The constructed value is 100, so the 0 can only come from the empty text in the registry.
  EXPECT_EQ(loaded.GetTotalNumberOfPartsForSingleBody(), 0);
  // The leading digits of "12ab" are used; "ab" has none and gives 0 below, not the constructed
  // 100.
  EXPECT_EQ(loaded.GetLotSizeForSingleBody(), 12);
  EXPECT_EQ(loaded.GetTotalNumberOfAssemblies(), 0);
  EXPECT_EQ(loaded.GetGeneralMethod(), 6);
  // An empty stored template replaces the found one.
  EXPECT_TRUE(loaded.GetMachiningTemplate().IsEmpty());
  // Its stored text was not overwritten, so the path comes back as it was saved.
  EXPECT_EQ(loaded.GetSheetMetalTemplate(), CString(u"/t/a.mrvcts"));
  // A value of the wrong type keeps the constructed one, and says which value it was.
  EXPECT_EQ(loaded.GetSheetMetalMethod(), 0);
  int mentions = 0;
  // The quotes are part of the search, so the warning has to give the full value name and not just
  // contain it in a longer one.
  for (const CString& text : log.texts) mentions += text.Find(u"\"SheetMetal method\"") >= 0 ? 1 : 0;
  EXPECT_EQ(mentions, 1);
  // Exactly three: the empty quantity and the empty template are ordinary stored values and cause
  // no warning.
  EXPECT_EQ(log.texts.size(), 3u);  // the method, "12ab" and "ab"

  CostingDefaults::LoadFromRegistry(nullptr, root);  // nothing to load into: nothing happens
}
