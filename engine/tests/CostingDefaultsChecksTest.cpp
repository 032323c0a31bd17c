// The checks a costing default passes before it is stored: method and stock codes, whole quantities,
// template paths inside the template folders, and exact material lookups.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CostingDefaultsChecks.h"
#include "DefaultsMaterialFakes.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "WeldmentPrj.h"

namespace costing_defaults_checks_test {

using Weldment::CheckDefaultTemplatePath;
using Weldment::DefaultMaterialChoice;
using Weldment::DefaultMaterialId;
using Weldment::DefaultMethodKind;
using Weldment::DefaultStockKind;
using Weldment::IsDefaultMethodCode;
using Weldment::IsDefaultQuantity;
using Weldment::IsDefaultStockType;
using Weldment::LookupDefaultMaterial;
using Weldment::LookupDefaultMaterialClass;
using Weldment::ParseDefaultQuantity;
using Weldment::SetProcessBridge;
using Weldment::WeldmentPrj;

// Each row holds all the codes one kind of body accepts, and the probe from -3 to 9 runs past both
// ends of every row, so a code added to or dropped from a kind fails here. Code 0, for example, is
// accepted for sheet metal alone.
TEST(IsDefaultMethodCode, OffersTheCodesOfEachKindOfBody) {
  const struct {
    DefaultMethodKind kind;
    std::vector<int> accepted;
  } cases[] = {
      {DefaultMethodKind::General, {1, 4, 5, 6}},
      {DefaultMethodKind::SheetMetal, {0, 1}},
      {DefaultMethodKind::StructuralMember, {1, 3, 4, 5, 6}},
  };
  for (const auto& c : cases)
    for (int code = -3; code <= 9; ++code)
      EXPECT_EQ(IsDefaultMethodCode(c.kind, code), std::count(c.accepted.begin(), c.accepted.end(), code) == 1)
          << static_cast<int>(c.kind) << " code " << code;
}

// Validity depends on the kind and is no plain range: machining takes 3 and 5 but not the 4
// between them, and 2 is refused for a blank yet accepted for a structural member.
TEST(IsDefaultStockType, RefusesCodesNoStockHas) {
  EXPECT_TRUE(IsDefaultStockType(DefaultStockKind::Machining, 3));
  EXPECT_TRUE(IsDefaultStockType(DefaultStockKind::Machining, 5));
  EXPECT_FALSE(IsDefaultStockType(DefaultStockKind::Machining, 4));
  EXPECT_FALSE(IsDefaultStockType(DefaultStockKind::SheetMetalBlank, 2));
  EXPECT_FALSE(IsDefaultStockType(DefaultStockKind::StructuralMember, -3));
  EXPECT_TRUE(IsDefaultStockType(DefaultStockKind::StructuralMember, 2));
}

// Blanks around the number are allowed, any other character refuses the text. The last two rows
// mark the upper limit: 2147483647 is the largest 32-bit int, while 99999999999 does not fit and
// must be refused rather than wrapped or clamped.
TEST(ParseDefaultQuantity, TakesOnlyWholeNumbersOfAtLeastOne) {
  const struct {
    const char16_t* text;
    bool accepted;
    int value;
  } cases[] = {
      {u"25", true, 25},        {u" 7 ", true, 7},   {u"1", true, 1},          {u"0", false, 0},
      {u"-5", false, 0},        {u"25x", false, 0},  {u"", false, 0},          {u"2.5", false, 0},
      {u"99999999999", false, 0}, {u"2147483647", true, 2147483647},
  };
  for (const auto& c : cases) {
    // No row expects -99, so a refusal that still writes to the output is noticed.
    int value = -99;
    EXPECT_EQ(ParseDefaultQuantity(c.text, value), c.accepted) << CString(c.text).ToUtf8();
    EXPECT_EQ(value, c.accepted ? c.value : -99) << CString(c.text).ToUtf8();
  }
  EXPECT_FALSE(IsDefaultQuantity(0));
  EXPECT_TRUE(IsDefaultQuantity(1));
}

// Looser than ParseDefaultQuantity: trailing text is dropped, so "17abc" gives 17 where a quantity
// of "25x" is refused. Text without a leading digit gives 0.
TEST(DefaultMaterialId, TakesTheLeadingNumber) {
  EXPECT_EQ(DefaultMaterialId(u"42"), 42);
  EXPECT_EQ(DefaultMaterialId(u"17abc"), 17);
  EXPECT_EQ(DefaultMaterialId(u"abc"), 0);
  EXPECT_EQ(DefaultMaterialId(u""), 0);
}

TEST(CheckDefaultTemplatePath, TakesOnlyTemplatesOfTheKindInsideTheTemplateFolders) {
  namespace fs = std::filesystem;
  const std::string root = enginetest::MakeFolderRemovedAtExit("defaults-checks");
  // With an empty root the paths below would start at the top of the file system, so the test
  // stops here.
  ASSERT_FALSE(root.empty());
  fs::create_directories(root + "/templates/sub");
  fs::create_directories(root + "/elsewhere");
  fs::create_directories(root + "/listed");
  // Each temporary stream closes at the end of its statement, so the files exist on disk, one byte
  // long, before any path is checked.
  for (const char* file : {"/templates/a.mrvctm", "/templates/sub/B.MRVCTM", "/templates/c.mrvcts",
                           "/elsewhere/d.mrvctm", "/listed/e.mrvctm"})
    std::ofstream(root + file) << "t";
  // The name alone would pass as a template; the check has to see that it is a folder.
  fs::create_directories(root + "/templates/folder.mrvctm");
  // The link lies inside the template folder but its target does not, so comparing the path as
  // written would accept it.
  fs::create_symlink(root + "/elsewhere/d.mrvctm", root + "/templates/link.mrvctm");

  defaultstest::DefaultsBridge bridge;
  // Only "/templates" is a template folder. "/listed" is not, so e.mrvctm can be accepted only
  // through the list of files filled next.
  bridge.templateFolders.push_back(CString::FromUtf8(root + "/templates"));
  bridge.templateFiles.push_back(CString::FromUtf8(root + "/listed/e.mrvctm"));
  // The check receives neither bridge nor project as an argument, and this test makes no
  // SetProcessBridge call before it, so the project has to exist while the paths are checked.
  auto project = std::make_unique<WeldmentPrj>(&bridge, nullptr);
  const CString r = CString::FromUtf8(root);
  const struct {
    const char* what;
    CString path;
    const char16_t* extension;
    CString canonical;  // empty: refused
  } cases[] = {
      {"in the folder", r + u"/templates/a.mrvctm", u"mrvctm", r + u"/templates/a.mrvctm"},
      {"a subfolder, extension in capitals", r + u"/templates/sub/B.MRVCTM", u"mrvctm",
       r + u"/templates/sub/B.MRVCTM"},
      {"made canonical", r + u"/templates/sub/../a.mrvctm", u"mrvctm", r + u"/templates/a.mrvctm"},
      {"a Windows separator", r + u"/templates\\a.mrvctm", u"mrvctm", r + u"/templates/a.mrvctm"},
      {"on the project's list", r + u"/listed/e.mrvctm", u"mrvctm", r + u"/listed/e.mrvctm"},
      {"outside the folders", r + u"/elsewhere/d.mrvctm", u"mrvctm", u""},
      {"climbing out", r + u"/templates/../elsewhere/d.mrvctm", u"mrvctm", u""},
      {"a link pointing out", r + u"/templates/link.mrvctm", u"mrvctm", u""},
      {"another kind", r + u"/templates/c.mrvcts", u"mrvctm", u""},
      {"a folder", r + u"/templates/folder.mrvctm", u"mrvctm", u""},
      {"missing", r + u"/templates/none.mrvctm", u"mrvctm", u""},
      {"relative", u"a.mrvctm", u"mrvctm", u""},
      {"empty", u"", u"mrvctm", u""},
  };
  for (const auto& c : cases) {
    // The preset text shows whether a refused path leaves the caller's string untouched.
    CString canonical = u"kept";
    const bool accepted = CheckDefaultTemplatePath(c.path, c.extension, canonical);
    EXPECT_EQ(accepted, !c.canonical.IsEmpty()) << c.what;
    EXPECT_EQ(canonical, c.canonical.IsEmpty() ? CString(u"kept") : c.canonical) << c.what;
  }
  // The project was built on the local bridge, so it goes first; clearing the process bridge then
  // leaves no pointer to an object about to be destroyed.
  project.reset();
  SetProcessBridge(nullptr);
}

TEST(LookupDefaultMaterial, MatchesWholeNamesIgnoringCaseFirstInDatabaseOrder) {
  defaultstest::DefaultsBridge bridge;
  // Stands first and begins with "Steel", so a lookup by prefix would stop here instead of at the
  // class asked for.
  bridge.materials->AddClass(u"Steel 304", {{u"Plain", u"1"}});
  bridge.materials->AddClass(u"Steel", {{u"Plain Carbon Steel", u"11"}, {u"Alloy", u"12x"}});
  // Differs from the class before it only in case and id: a result of 11, not 21, shows that the
  // first match in database order wins.
  bridge.materials->AddClass(u"STEEL", {{u"Plain Carbon Steel", u"21"}});
  bridge.materials->AddClass(u"Empty", {});
  SetProcessBridge(&bridge);

  DefaultMaterialChoice choice;
  ASSERT_TRUE(LookupDefaultMaterial(u"steel", u"PLAIN CARBON STEEL", choice));
  // The choice carries the database's spelling, not the one passed in.
  EXPECT_EQ(choice.className, CString(u"Steel"));
  EXPECT_EQ(choice.materialName, CString(u"Plain Carbon Steel"));
  EXPECT_EQ(choice.id, 11);
  EXPECT_FALSE(LookupDefaultMaterial(u"Steel", u"Plain Carbon", choice));
  EXPECT_FALSE(LookupDefaultMaterial(u"Stee", u"Plain Carbon Steel", choice));
  // "Alloy" exists, but in another class; class and material have to match together.
  EXPECT_FALSE(LookupDefaultMaterial(u"Steel 304", u"Alloy", choice));

  // Given the class alone, the lookup takes its first material.
  ASSERT_TRUE(LookupDefaultMaterialClass(u"steel", choice));
  EXPECT_EQ(choice.materialName, CString(u"Plain Carbon Steel"));
  EXPECT_EQ(choice.id, 11);
  ASSERT_TRUE(LookupDefaultMaterialClass(u"Empty", choice));
  // The choice still held "Plain Carbon Steel" and 11 from the lookup before, so a class without
  // materials has to clear both the name and the id.
  EXPECT_EQ(choice.materialName, CString());
  EXPECT_EQ(choice.id, 0);
  EXPECT_FALSE(LookupDefaultMaterialClass(u"Brass", choice));
  SetProcessBridge(nullptr);
}

}  // namespace costing_defaults_checks_test
