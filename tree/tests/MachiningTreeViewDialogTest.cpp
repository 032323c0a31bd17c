// The machining tree dialog over fake bodies: which folder each placement rule puts a feature in (and when
// the no-cost folder warns), which folders a body gets and keeps, the buttons by template and machining
// times, the natural order of setup groups as a strict weak ordering, typed values, and the menu for several
// selected rows with its value, set-to-zero and cut-by-path commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "BandDialogFixture.h"
#include "FaceRowFakes.h"
#include "GeneralBodyInterface.h"
#include "HoleFeatureItems.h"
#include "MachiningFolders.h"
#include "MachiningTreeViewDialog.h"
#include "NeutralGeneralBody.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "TurnRowFakes.h"
#include "ProcessFeatureInterface.h"
#include "mvmPatternedHoleInterface.h"
#include "mvmTemplateInfo.h"

#include "ui/ctl/PopupMenuScript.h"
#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"

using namespace rowtest;
using namespace Weldment;
using Weldment::Machining::MachiningTreeViewDialog;

namespace machiningdialogtest {

// A volume has no folder of its own. With a cost, its calculation type sends it to the mill folder
// (0), the hole folder (1) or the turn folder (2); without one it goes to the no-cost folder
// whatever the type.
class PlacedVolume : public FeatureBaseOf<VolumeFeatureInterface> {
 public:
  PlacedVolume() { name = u"Volume1"; }
  double GetPassVolume(int32_t, int32_t&) override { return 0; }
  int32_t GetToolCode() const override { return 0; }
  int32_t GetMachiningMethod() const override { return 0; }
  bool IsToolChanged() const override { return false; }
  int32_t GetTurningToolType() const override { return 0; }
  double GetFinishingOffset(int32_t) override { return 0; }
  double GetVolume() override { return 0; }
  int32_t GetCalculationType() const override { return calculationType; }
  bool HasWarning() override { return warning; }
  int32_t calculationType = 0;
  bool warning = false;
};

// A hole whose answers to the placement rules and to the cut-by-path command can be set field by
// field.
class PlacedHole : public FakeLinkedHole {
 public:
  PlacedHole() { name = u"Hole1", type = mvmFeatureTypeEnum::Hole; }
  bool IsCostingEnabled() const override { return enabled; }
  bool IsMissingCostData() const override { return missing; }
  CString GetCutPathName() const override { return cutPath; }
  bool IsCutWithPlate() const override { return cutWithPlate; }
  bool enabled = true, missing = false, cutWithPlate = false;
  CString cutPath;
};

class PlacedPattern : public mvmPatternedHoleInterface {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::PatternedHole; }
  double GetCost() const override { return cost; }
  double GetTime() const override { return 0; }
  MachiningBodyInterface* GetBody() const override { return body; }
  const CString& GetName() const override { return name; }
  void SetName(const CString&) override {}
  // A const method has to hand out non-const holes, hence the cast. The pattern owns its one
  // member, so the pointer is valid as long as the pattern is.
  void GetHoles(std::vector<mvmHoleInterface*>& out) const override { out = {const_cast<PlacedHole*>(&member)}; }
  void SelectInModel(bool) override {}
  std::vector<int32_t> GetMachineIds() override { return {}; }
  void SetMachine(int32_t) override {}
  MachiningBodyInterface* body = nullptr;
  CString name = u"Pattern1";
  double cost = 0.0;
  // The member has a body pointer of its own, which a case has to set along with the pattern's.
  PlacedHole member;
};

class PlacedFlange : public FakeBend {
 public:
  PlacedFlange() { name = u"Flange1", type = static_cast<mvmFeatureTypeEnum>(16); }
};

class DialogTemplate : public MillTemplate {
 public:
  // Builds the info anew on each call, so a change to showDetails takes effect the next time the
  // dialog asks, as it does when a body is attached.
  std::unique_ptr<mvmTemplateInfo> GetTemplateInfo() override {
    auto info = std::make_unique<mvmTemplateInfo>();
    info->show_detailed_costing_data = showDetails;
    return info;
  }
  bool showDetails = true;
};

// A machined body with minutes of its own (so the time button is offered) and lists the cases fill.
class MachiningDialogBody : public TurnBody {
 public:
  MachiningDialogBody() {
    // `details` is initialised before the constructor's body runs, so the base gets the very
    // template the tests later change through `details`.
    machining = details;
    name = u"Block";
  }
  const CString& GetName() override { return name; }
  double GetTime() override { return minutes; }
  CustomOperationList& GetCustomOperations() override { return customOperations; }
  // Just logs the path; neither the body nor the hole is changed.
  void SetCutPathUsed(const CString& path) override { Log("body.SetCutPathUsed(" + U8(path) + ")"); }
  // Leaves the three lists as they came, so the body adds no setup groups.
  void GetSetupGroupLists(std::list<mvmBaseSetupGroupInterface*>&, std::list<mvmBaseSetupGroupInterface*>&,
                          std::list<mvmCustomSetupGroupInterface*>&) override {}

  std::shared_ptr<DialogTemplate> details = std::make_shared<DialogTemplate>();
  CustomOperationList customOperations;
  CString name;
  // A body with 0 minutes gets no time display, which one of the tests relies on.
  double minutes = 12.0;
};

class PlacedProcess : public ProcessFeatureInterface {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  void Recalculate() override {}
  double GetCost() override { return 4.0; }
  double GetSetupCost() override { return 0; }
  double GetSetupCostForQuantity(int32_t) override { return 0; }
  double GetSetupMinutes() override { return 0; }
  int32_t GetMachineId() override { return 0; }
  void ResetFeature() override {}
  GeneralBodyInterface* GetOwnerBody() const override { return body; }
  CString GetProcessName() const override { return u"Process"; }
  CString GetCostFormulaText() const override { return u"formula"; }
  bool HasExtentWarning() override { return false; }
  bool IsCostOverridden() const override { return false; }
  void SetCostOverride(double) override {}
  double GetProcessMinutes() const override { return 1.5; }
  void SetMachineId(int32_t) override {}
  void UpdateProcessData(int32_t) override {}
  GeneralBodyInterface* body = nullptr;
};

// A molded, cast or printed body with its process feature (or none).
class PlacedProcessBody : public NeutralGeneralBodyOf<NeutralMachiningBodyOf<GeneralBodyInterface>> {
 public:
  // The process points back at the body that contains it. A copied or moved body would keep the
  // old address, so these bodies have to stay where they were made.
  PlacedProcessBody() { process.body = this; }
  // The kind and the type answer from the same field, so a case sets one number for both.
  int32_t GetBodyKind() override { return type; }
  const CString& GetDisplayName() override { return name; }
  std::vector<GeneralRuleRecord>& GetRuleRecords() override { return rules; }
  int32_t GetBodyType() override { return type; }
  // Null tells the dialog that there is no process, which is how a body loses its process folder.
  ProcessFeatureInterface* GetProcessFeature() override { return hasProcess ? &process : nullptr; }

  int32_t type = 4;
  bool hasProcess = true;
  PlacedProcess process;
  CString name = u"Cover";
  std::vector<GeneralRuleRecord> rules;
};

// A row answering only what the selection menus read.
class MenuRow : public KindRow {
 public:
  MenuRow(int kind, double value, bool overridden = false, bool editable = true)
      : KindRow(kind), value(value), overridden(overridden), editable(editable) {}
  double GetValue() override { return value; }
  bool IsValueOverridden() override { return overridden; }
  bool IsValueEditable() override { return editable; }
  // Logs under the row's label and leaves `value` alone, so the log shows which rows were written
  // and in what order, while the menus keep reading the values a test gave.
  void SetValue(double v) override { Log(label + ".SetValue(" + Num(v) + ")"); }
  // Children are plain pointers that the row does not own; the tests keep them as locals.
  void AddChild(TreeViewNode* child) override { rows.push_back(child); }
  void GetChildren(std::list<TreeViewNode*>& out) override { out.assign(rows.begin(), rows.end()); }
  int GetChildCount() override { return static_cast<int>(rows.size()); }
  double value;
  bool overridden;
  bool editable;
  std::string label = "row";
  std::vector<TreeViewNode*> rows;
};

// The dialog made as the part view makes it, its menus read with the value commands' texts.
class MachiningDialogFixture : public BandDialogFixture<MachiningTreeViewDialog> {
 public:
  MachiningDialogFixture() : BandDialogFixture({3058, 3059, 3060, 3079, 3181}) {}
};

std::string DialogCalls() { return JoinedCalls(); }

}  // namespace machiningdialogtest

using namespace machiningdialogtest;

TEST(MachiningTreeViewDialog, SplitTrailingNumberKeepsTheFirstCharacterAndAnyNumberOfDigits) {
  struct Case {
    const char16_t* name;
    const char* prefix;
    const char* digits;
  } cases[] = {
      {u"Setup12", "Setup", "12"},
      {u"12", "1", "2"},
      {u"7", "7", ""},
      {u"", "", ""},
      {u"Mill", "Mill", ""},
      {u"Setup007", "Setup", "7"},
      {u"Setup000", "Setup", ""},
      // Longer than any 64-bit number: kept as digits, compared by length then digit by digit.
      {u"Op123456789012345678901234567890", "Op", "123456789012345678901234567890"},
  };
  // At least one character stays in the prefix, so "12" splits into "1" and "2", and "7" has no
  // number. Leading zeros are dropped, so "Setup007" carries the number 7, while nothing is left
  // of the zeros in "Setup000", which reads like a name without a number.
  for (const Case& c : cases) {
    const auto parts = MachiningTreeViewDialog::SplitTrailingNumber(c.name);
    EXPECT_EQ(U8(parts.prefix), c.prefix) << U8(c.name);
    EXPECT_EQ(U8(parts.digits), c.digits) << U8(c.name);
  }
}

TEST(MachiningTreeViewDialog, NaturalOrderIsAStrictWeakOrderingThatSortsNumbersByValue) {
  // The list holds an exact duplicate, names equal but for case, leading zeros, the empty name and
  // numbers of different lengths. These are the inputs on which a comparison can easily contradict
  // itself.
  const std::vector<CString> names = {u"mill1",  u"Mill2",  u"MillA1",   u"mill1",     u"Setup2", u"setup3", u"Setup10",
                                      u"",       u"x",      u"12",       u"Setup007",  u"Setup7", u"SETUP7",
                                      u"Op99999999999999999999", u"Op100000000000000000000", u"Op9"};
  auto less = [](const CString& a, const CString& b) { return MachiningTreeViewDialog::CompareNamesNaturally(a, b); };
  // Two names are equivalent when neither comes first, as with "Setup7" and "SETUP7".
  auto equivalent = [&](const CString& a, const CString& b) { return !less(a, b) && !less(b, a); };
  // std::sort needs such an ordering, and its behaviour is undefined without one. The loops check
  // it in full: no name precedes itself, no two precede each other, and both "less" and
  // "equivalent" carry over from a to c by way of b. The 16 names make 4096 triples.
  for (const CString& a : names) {
    EXPECT_FALSE(less(a, a)) << U8(a);
    for (const CString& b : names) {
      EXPECT_FALSE(less(a, b) && less(b, a)) << U8(a) << " " << U8(b);
      for (const CString& c : names) {
        if (less(a, b) && less(b, c)) {
          EXPECT_TRUE(less(a, c)) << U8(a) << " " << U8(b) << " " << U8(c);
        }
        if (equivalent(a, b) && equivalent(b, c)) {
          EXPECT_TRUE(equivalent(a, c)) << U8(a) << " " << U8(b) << " " << U8(c);
        }
      }
    }
  }
  // The prefix decides first and case does not matter: "mill" comes before "MillA", and that
  // before "Setup". Within one prefix the number decides, so 10 follows 3, where a plain text
  // comparison would put it before 2.
  std::vector<CString> sorted = {u"Setup10", u"setup3", u"Setup2", u"MillA1", u"mill1", u"Mill2"};
  std::sort(sorted.begin(), sorted.end(), less);
  std::string order;
  for (const CString& name : sorted) order += U8(name) + " ";
  EXPECT_EQ(order, "mill1 Mill2 MillA1 Setup2 setup3 Setup10 ");
  // The second number has more digits and is therefore the larger one. Comparing digit by digit
  // from the left would get this wrong, as 9 is greater than 1.
  EXPECT_TRUE(less(u"Op99999999999999999999", u"Op100000000000000000000"));
}

// The order the names' keys are sorted in four units at a time is the comparison's, stable: prefixes that
// end inside and past four units, numbers of other lengths and leading zeros, names equal but for case,
// enough names that the runs go through the bucket passes as well as the small runs.
TEST(MachiningTreeViewDialog, NaturalOrderSortsAsTheComparisonStably) {
  std::vector<CString> names = {u"",        u"x",        u"12",      u"mill1",     u"Mill1",    u"mill01",  u"Mill2",
                                u"MillA1",  u"Setup10",  u"setup3",  u"Setup007",  u"Setup7",   u"SETUP7",  u"Setupx",
                                u"Op99999999999999999999",  u"Op100000000000000000000", u"Op9", u"abcdefgh1", u"ABCDEFGH",
                                u"\u00c9tape2", u"\u00e9tape10"};
  // 37 and 61 have no common factor, so the numbers 0 to 60 each come up once in every 61 names. A
  // number returns 61 places later, where i has changed between even and odd, so "setup0" at 0
  // meets "Setup0" at 61. Such pairs tie and show whether the sort is stable.
  for (int i = 0; i < 200; ++i)
    names.push_back(CString::FromUtf8(std::string(i % 2 ? "Setup" : "setup") + std::to_string((i * 37) % 61)));
  // The indices are sorted instead of the names. Equal names keep their places with stable_sort,
  // so there is exactly one right result to compare with.
  std::vector<size_t> expected(names.size());
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = i;
  std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) {
    return MachiningTreeViewDialog::CompareNamesNaturally(names[a], names[b]);
  });
  // NaturalOrder returns the places of the names in sorted order and leaves the list itself as it
  // was.
  EXPECT_EQ(MachiningTreeViewDialog::NaturalOrder(names), expected);
  EXPECT_TRUE(MachiningTreeViewDialog::NaturalOrder({}).empty());
}

// One feature a case, on a machined body (type 1, block stock) unless the case says otherwise. Folder kinds:
// 51 setup costs, 44 cut paths, 48 mill, 49 turn, 46 holes, 68 end cuts, 14 bends, 45 custom operations,
// 47 library features, 50 no cost assigned.
TEST(MachiningTreeViewDialog, EachPlacementRulePutsItsFeatureInItsFolder) {
  MachiningDialogFixture f;
  ASSERT_TRUE(f.created);
  struct Case {
    const char* rule;
    // Fills the case's new body with its feature, and sets the body's stock or type where the rule
    // depends on it.
    std::function<void(MachiningDialogBody&)> add;
    // The folders in tree order, each as its kind and its number of rows. "51:3 48:1 45:0 50:0" is
    // three setup cost rows, one mill row and two folders that stay although empty.
    const char* outline;
    // Whether the no-cost folder warns. Standing in it is not enough: the feature has to report
    // missing cost data, an unpriced pass or a warning.
    bool warning;
  };
  // Features live as long as the case's body; each case makes both.
  std::list<std::shared_ptr<void>> keep;
  // The body's lists take plain pointers, so the owners go into `keep`. A shared_ptr<void> still
  // destroys its feature as the type it was made with, which lets one list hold all of them. It is
  // declared outside the loop, so the features outlive the body that points at them.
  auto make = [&](auto feature) {
    keep.push_back(feature);
    return feature.get();
  };
  const Case cases[] = {
      {"1 costed cut path of a plate",
       [&](MachiningDialogBody& b) {
         // Kind 2 is plate stock, the kind both cut path cases use.
         b.costingKind = 2;
         auto* path = make(std::make_shared<FakePlateCutPath>());
         path->cost = 3;
         b.GetCutPathFeatures().push_back(path);
       },
       "51:3 44:1 45:0 50:0", false},
      {"2 costed mill feature",
       [&](MachiningDialogBody& b) {
         auto* mill = make(std::make_shared<FakeMillFeature>());
         mill->cost = 2;
         b.GetMillFeatures().push_back(mill);
       },
       "51:3 48:1 45:0 50:0", false},
      {"3 costed chamfer",
       [&](MachiningDialogBody& b) {
         auto* chamfer = make(std::make_shared<FakeChamfer>());
         chamfer->cost = 2;
         b.GetChamferFeatures().push_back(chamfer);
       },
       "51:3 48:1 45:0 50:0", false},
      {"4 costed face of block stock",
       [&](MachiningDialogBody& b) {
         auto* face = make(std::make_shared<FakeFace>());
         face->cost = 2;
         // The face is sorted by its body's stock, so it needs the body: the same costed face is a
         // mill row here and a turn row in case 9, where costingKind is 3.
         face->body = &b;
         b.GetFaceFeatures().push_back(face);
       },
       "51:3 48:1 45:0 50:0", false},
      {"5 costed milling volume",
       [&](MachiningDialogBody& b) {
         auto* volume = make(std::make_shared<PlacedVolume>());
         volume->cost = 2;
         b.GetVolumeFeatures().push_back(volume);
       },
       "51:3 48:1 45:0 50:0", false},
      {"7 costed groove",
       [&](MachiningDialogBody& b) {
         auto* groove = make(std::make_shared<FakeGroove>());
         groove->cost = 2;
         b.GetGrooveFeatures().push_back(groove);
       },
       "51:3 49:1 45:0 50:0", false},
      {"8 costed end profile",
       [&](MachiningDialogBody& b) {
         auto* profile = make(std::make_shared<FakeEndProfile>());
         profile->cost = 2;
         b.GetEndProfileFeatures().push_back(profile);
       },
       "51:3 49:1 45:0 50:0", false},
      {"9 costed face of turned stock",
       [&](MachiningDialogBody& b) {
         b.costingKind = 3;
         auto* face = make(std::make_shared<FakeFace>());
         face->cost = 2;
         face->body = &b;
         b.GetFaceFeatures().push_back(face);
       },
       "51:3 49:1 45:0 50:0", false},
      {"10 costed turning volume",
       [&](MachiningDialogBody& b) {
         auto* volume = make(std::make_shared<PlacedVolume>());
         volume->cost = 2;
         // Type 2 moves the volume of case 5 from the mill folder to the turn folder; nothing else
         // differs between the two cases.
         volume->calculationType = 2;
         b.GetVolumeFeatures().push_back(volume);
       },
       "51:3 49:1 45:0 50:0", false},
      {"11 costed hole",
       [&](MachiningDialogBody& b) {
         auto* hole = make(std::make_shared<PlacedHole>());
         hole->cost = 2;
         hole->body = &b;
         b.GetHoleFeatures().push_back(hole);
       },
       "51:3 46:1 45:0 50:0", false},
      {"12 costed pattern",
       [&](MachiningDialogBody& b) {
         auto* pattern = make(std::make_shared<PlacedPattern>());
         pattern->cost = 2;
         pattern->body = &b;
         pattern->member.body = &b;
         b.GetPatternedHoles().push_back(pattern);
       },
       "51:3 46:1 45:0 50:0", false},
      {"13 costed hole-making volume",
       [&](MachiningDialogBody& b) {
         auto* volume = make(std::make_shared<PlacedVolume>());
         volume->cost = 2;
         // Type 1 puts the volume beside the holes, in folder 46.
         volume->calculationType = 1;
         b.GetVolumeFeatures().push_back(volume);
       },
       "51:3 46:1 45:0 50:0", false},
      {"14 costed bend",
       [&](MachiningDialogBody& b) {
         auto* bend = make(std::make_shared<FakeBend>());
         bend->cost = 2;
         b.GetOtherFeatures().push_back(bend);
       },
       "51:3 14:1 45:0 50:0", false},
      {"14 a costed formed feature of another type is a bend row too",
       [&](MachiningDialogBody& b) {
         auto* flange = make(std::make_shared<PlacedFlange>());
         flange->cost = 2;
         b.GetOtherFeatures().push_back(flange);
       },
       "51:3 14:1 45:0 50:0", false},
      {"15 costed library feature",
       [&](MachiningDialogBody& b) {
         auto* library = make(std::make_shared<FakeLibraryFeature>());
         library->cost = 2;
         b.GetLibraryFeatures().push_back(library);
       },
       "51:3 45:0 47:1 50:0", false},
      {"16 costed end cut",
       [&](MachiningDialogBody& b) {
         auto* cut = make(std::make_shared<FakeEndCut>());
         cut->cost = 2;
         b.GetEndCutFeatures().push_back(cut);
       },
       "51:3 68:1 45:0 50:0", false},
      {"17 end cut without cost, its cost missing",
       [&](MachiningDialogBody& b) {
         auto* cut = make(std::make_shared<FakeEndCut>());
         // With its cost missing, the feature not only lands in folder 50 but also makes that
         // folder warn.
         cut->missing = true;
         b.GetEndCutFeatures().push_back(cut);
       },
       "51:3 45:0 50:1", true},
      {"17 not for a plastic body",
       [&](MachiningDialogBody& b) {
         // On this body type an end cut without cost gets no row at all, not even in folder 50.
         b.bodyType = 4;
         auto* cut = make(std::make_shared<FakeEndCut>());
         b.GetEndCutFeatures().push_back(cut);
       },
       "51:3 45:0 50:0", false},
      {"18 custom operation",
       [&](MachiningDialogBody& b) { b.customOperations.push_back(make(std::make_shared<FakeCustomOperation>(0, u"Deburr"))); },
       "51:3 45:1 50:0", false},
      {"19 costed fillet",
       [&](MachiningDialogBody& b) {
         // A costed fillet has no folder of its own and joins the custom operations in 45.
         auto* fillet = make(std::make_shared<FakeFillet>());
         fillet->cost = 2;
         b.GetFilletFeatures().push_back(fillet);
       },
       "51:3 45:1 50:0", false},
      {"20 library feature without cost, its cost missing",
       [&](MachiningDialogBody& b) {
         auto* library = make(std::make_shared<FakeLibraryFeature>());
         library->missing = true;
         b.GetLibraryFeatures().push_back(library);
       },
       "51:3 45:0 50:1", true},
      {"21 mill feature without cost",
       [&](MachiningDialogBody& b) {
         // A cost of 0 alone sends the feature to folder 50 without a warning; compare the missing
         // end cut of case 17.
         auto* mill = make(std::make_shared<FakeMillFeature>());
         mill->body = &b;
         b.GetMillFeatures().push_back(mill);
       },
       "51:3 45:0 50:1", false},
      {"22 groove without cost, no priced pass",
       [&](MachiningDialogBody& b) {
         auto* groove = make(std::make_shared<FakeGroove>());
         groove->unpriced = true;
         b.GetGrooveFeatures().push_back(groove);
       },
       "51:3 45:0 50:1", true},
      {"23 end profile without cost",
       [&](MachiningDialogBody& b) { b.GetEndProfileFeatures().push_back(make(std::make_shared<FakeEndProfile>())); },
       "51:3 45:0 50:1", false},
      {"24 hole without cost, its data missing",
       [&](MachiningDialogBody& b) {
         auto* hole = make(std::make_shared<PlacedHole>());
         hole->missing = true;
         hole->body = &b;
         b.GetHoleFeatures().push_back(hole);
       },
       "51:3 45:0 50:1", true},
      {"24 a hole left out of costing is shown nowhere",
       [&](MachiningDialogBody& b) {
         auto* hole = make(std::make_shared<PlacedHole>());
         // Being left out of costing is tested ahead of the cost: with a cost of 0 this hole would
         // otherwise be a row of folder 50.
         hole->enabled = false;
         b.GetHoleFeatures().push_back(hole);
       },
       "51:3 45:0 50:0", false},
      {"25 pattern without cost",
       [&](MachiningDialogBody& b) {
         auto* pattern = make(std::make_shared<PlacedPattern>());
         pattern->body = &b;
         pattern->member.body = &b;
         b.GetPatternedHoles().push_back(pattern);
       },
       "51:3 45:0 50:1", false},
      {"26 face without cost, its data missing",
       [&](MachiningDialogBody& b) {
         auto* face = make(std::make_shared<FakeFace>());
         face->missing = true;
         face->body = &b;
         b.GetFaceFeatures().push_back(face);
       },
       "51:3 45:0 50:1", true},
      {"27 chamfer without cost",
       [&](MachiningDialogBody& b) { b.GetChamferFeatures().push_back(make(std::make_shared<FakeChamfer>())); },
       "51:3 45:0 50:1", false},
      {"28 fillet without cost",
       [&](MachiningDialogBody& b) { b.GetFilletFeatures().push_back(make(std::make_shared<FakeFillet>())); },
       "51:3 45:0 50:1", false},
      {"29 cut path without cost, warned",
       [&](MachiningDialogBody& b) {
         b.costingKind = 2;
         auto* path = make(std::make_shared<FakePlateCutPath>());
         path->warning = true;
         b.GetCutPathFeatures().push_back(path);
       },
       "51:3 45:0 50:1", true},
      {"30 volume without cost, warned",
       [&](MachiningDialogBody& b) {
         auto* volume = make(std::make_shared<PlacedVolume>());
         volume->warning = true;
         // Without a cost the type no longer matters: this hole-making volume goes to folder 50
         // and not to 46.
         volume->calculationType = 1;
         b.GetVolumeFeatures().push_back(volume);
       },
       "51:3 45:0 50:1", true},
      {"31 bend without cost",
       [&](MachiningDialogBody& b) { b.GetOtherFeatures().push_back(make(std::make_shared<FakeBend>())); },
       "51:3 45:0 50:1", false},
  };
  // One dialog serves all the cases, so a folder or warning left over from one case would show up
  // in the next.
  for (const Case& c : cases) {
    auto body = std::make_unique<MachiningDialogBody>();
    c.add(*body);
    f.dialog.AttachBody(body.get());
    EXPECT_EQ(f.Outline(), c.outline) << c.rule;
    auto* noCost = f.Find<Machining::NCAFolder>(50);
    // Ends the test if the folder is missing, as the next check goes through the pointer.
    ASSERT_NE(noCost, nullptr) << c.rule;
    EXPECT_EQ(noCost->HasWarning(), c.warning) << c.rule;
    // The next case attaches another body; this one's rows go with its folders.
    f.dialog.AttachBody(nullptr);
    // Attaching no body keeps the tree, so it takes an empty body to replace the case's rows. The
    // temporary lives until the end of this statement, and the next one detaches it.
    f.dialog.AttachBody(std::make_unique<MachiningDialogBody>().get());
    f.dialog.AttachBody(nullptr);
  }
}

TEST(MachiningTreeViewDialog, FoldersComeAndGoWithTheirRowsAndTheProcessFolderIsNamedByBodyType) {
  MachiningDialogFixture f;
  ASSERT_TRUE(f.created);
  MachiningDialogBody body;
  FakeMillFeature mill;
  mill.cost = 2;
  body.GetMillFeatures().push_back(&mill);
  f.dialog.AttachBody(&body);
  EXPECT_EQ(f.Outline(), "51:3 48:1 45:0 50:0");
  // Empty folders go, the setup-cost, custom-operation and no-cost folders stay.
  body.GetMillFeatures().clear();
  PlacedHole hole;
  hole.cost = 1;
  hole.body = &body;
  body.GetHoleFeatures().push_back(&hole);
  // Attaching the same body again makes the dialog read its lists anew; a change to the lists does
  // not reach the tree by itself.
  f.dialog.AttachBody(&body);
  EXPECT_EQ(f.Outline(), "51:3 46:1 45:0 50:0");
  // Back again: the mill folder comes before the hole folder it now stands beside.
  body.GetMillFeatures().push_back(&mill);
  f.dialog.AttachBody(&body);
  // The folder goes to its fixed place and not to the end, so the order does not depend on which
  // feature came first.
  EXPECT_EQ(f.Outline(), "51:3 48:1 46:1 45:0 50:0");
  f.dialog.AttachBody(nullptr);
  EXPECT_EQ(f.Outline(), "51:3 48:1 46:1 45:0 50:0") << "no body keeps the tree";
  EXPECT_EQ(f.dialog.GetBody(), nullptr);

  // Plate stock: the cut-path folder right after the process folder or the setup costs.
  MachiningDialogBody plate;
  plate.costingKind = 2;
  FakePlateCutPath path;
  path.cost = 1;
  plate.GetCutPathFeatures().push_back(&path);
  // The mill feature is there to show the order: the cut paths come before the mill folder.
  plate.GetMillFeatures().push_back(&mill);
  f.dialog.AttachBody(&plate);
  EXPECT_EQ(f.Outline(), "51:3 44:1 48:1 45:0 50:0");

  // The process folder by body type; gone when the body has no process feature.
  struct Case {
    int32_t type;
    unsigned text;  // 0: no process folder
  } cases[] = {{4, 3201}, {5, 3201}, {6, 3190}, {1, 0}, {3, 0}};
  // The last two types have a process feature as well, since hasProcess starts as true, yet get no
  // folder: the body type has to allow it and the feature has to exist.
  for (const Case& c : cases) {
    auto general = std::make_unique<PlacedProcessBody>();
    general->type = c.type;
    f.dialog.AttachBody(general.get());
    if (c.text) {
      // The 0 is the folder's kind and not its position, as the setup costs stand first.
      EXPECT_EQ(f.RootName(0), mrv::tree::rows::LoadText(f.scope.Module(), c.text)) << c.type;
      // The ten characters cover the setup costs, the process folder with its one row, and the
      // first digit of the next folder's kind, so what follows is left open.
      EXPECT_EQ(f.Outline().substr(0, 10), "51:3 0:1 4") << c.type;
    } else {
      EXPECT_EQ(f.Find<TreeViewNode>(0), nullptr) << c.type;
    }
    // The same body without its process feature: the folder has to go on the next attach, and not
    // just stay away from a new tree.
    general->hasProcess = false;
    f.dialog.AttachBody(general.get());
    EXPECT_EQ(f.Find<TreeViewNode>(0), nullptr) << "without a process feature " << c.type;
    f.dialog.AttachBody(nullptr);
    // `general` is destroyed at the end of this pass. Detaching it keeps its rows in the tree, so
    // the machined body is attached to replace them before that.
    f.dialog.AttachBody(&body);
  }
}

TEST(MachiningTreeViewDialog, ButtonsFollowTheTemplateAndTheMachiningTimes) {
  MachiningDialogFixture f;
  ASSERT_TRUE(f.created);
  using D = MachiningTreeViewDialog;
  MachiningDialogBody body;
  // The costed bend brings up folder 14, which the checks on time display and shown values look
  // for.
  FakeBend bend;
  bend.cost = 4;
  body.GetOtherFeatures().push_back(&bend);
  f.dialog.AttachBody(&body);
  EXPECT_TRUE(f.Enabled(D::kTimeButtonId));
  EXPECT_TRUE(f.Enabled(D::kCostButtonId));
  EXPECT_EQ(f.Checked(D::kCostButtonId), 1);
  // Time display reaches every folder, the bends too.
  f.Click(D::kTimeButtonId);
  // One click changes three things together: the tree's mode, the two check marks and the mode of
  // each folder.
  EXPECT_TRUE(f.Tree().GetTimeMode());
  EXPECT_EQ(f.Checked(D::kTimeButtonId), 1);
  EXPECT_EQ(f.Checked(D::kCostButtonId), 0);
  for (int kind : {51, 14, 45, 50}) EXPECT_TRUE(f.Find<TreeViewNode>(kind)->IsTimeMode()) << kind;
  f.Click(D::kCostButtonId);
  EXPECT_FALSE(f.Find<TreeViewNode>(14)->IsTimeMode());

  // No machining times: cost display forced, the time button disabled even after the user chose time.
  f.Click(D::kTimeButtonId);
  body.minutes = 0.0;
  f.dialog.AttachBody(&body);
  EXPECT_FALSE(f.Enabled(D::kTimeButtonId));
  EXPECT_TRUE(f.Enabled(D::kCostButtonId));
  EXPECT_FALSE(f.Tree().GetTimeMode());
  EXPECT_EQ(f.Checked(D::kCostButtonId), 1);

  // A template that hides detailed data: both disabled, cost display, no values on the folders.
  body.minutes = 5.0;
  // The body has minutes again, so it is the template alone that disables both buttons here.
  body.details->showDetails = false;
  f.dialog.AttachBody(&body);
  EXPECT_FALSE(f.Enabled(D::kTimeButtonId));
  EXPECT_FALSE(f.Enabled(D::kCostButtonId));
  EXPECT_FALSE(f.Find<TreeViewNode>(14)->GetShowValue());
  // Showing the details again has to bring back both the button and the values, so hiding them
  // leaves no lasting state.
  body.details->showDetails = true;
  f.dialog.AttachBody(&body);
  EXPECT_TRUE(f.Enabled(D::kTimeButtonId));
  EXPECT_TRUE(f.Find<TreeViewNode>(14)->GetShowValue());
}

TEST(MachiningTreeViewDialog, BackAndAddOperationRespectTheSuspendedTreeAndTheDialogKeepsItsWidth) {
  MachiningDialogFixture f;
  ASSERT_TRUE(f.created);
  int back = 0, locked = 0;
  // The events take an object and a method as a pair, so each event gets its own counter object.
  struct Counter {
    int* count;
    void Count() { ++*count; }
  } backCounter{&back}, lockedCounter{&locked};
  f.dialog.BackRequested += std::make_pair(&backCounter, &Counter::Count);
  f.dialog.LockedClick += std::make_pair(&lockedCounter, &Counter::Count);
  f.Click(MachiningTreeViewDialog::kBackButtonId);
  // No body has been attached, and the command still reaches the project page.
  f.Click(MachiningTreeViewDialog::kAddOperationButtonId);
  EXPECT_EQ(back, 1);
  EXPECT_EQ(locked, 0);
  EXPECT_EQ(DialogCalls(), "project.ShowCustomOperationPage(0)");
  Calls().clear();
  // While updates are suspended, neither button does its work. Each click raises LockedClick
  // instead, hence a count of 2 with the back count still at 1.
  f.dialog.SetUpdatesSuspended(true);
  f.Click(MachiningTreeViewDialog::kBackButtonId);
  f.Click(MachiningTreeViewDialog::kAddOperationButtonId);
  EXPECT_EQ(back, 1);
  EXPECT_EQ(locked, 2);
  EXPECT_EQ(DialogCalls(), "");
  // The counters are declared after the fixture and destroyed before it, so they are taken off the
  // events while the dialog still exists.
  f.dialog.BackRequested -= std::make_pair(&backCounter, &Counter::Count);
  f.dialog.LockedClick -= std::make_pair(&lockedCounter, &Counter::Count);

  // 150 is below the minimum width, so the dialog has to correct the size it is given.
  f.dialog.MoveWindow(0, 0, 150, 300);
  CRect window;
  f.dialog.GetWindowRect(&window);
  EXPECT_EQ(window.Width(), MachiningTreeViewDialog::kMinimumWidth);
  f.dialog.ShowBackButton(false);
  EXPECT_FALSE(f.dialog.IsBackButtonShown());
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(f.dialog.GetSafeHwnd(), MachiningTreeViewDialog::kBackButtonId)));
}

TEST(MachiningTreeViewDialog, TypedValuesAreNumbersOrRefusedAndRecalculateOnce) {
  MachiningDialogFixture f;
  ASSERT_TRUE(f.created);
  MachiningDialogBody body;
  f.dialog.AttachBody(&body);
  // Neither row is put into the tree; the edit events carry the rows they concern.
  MenuRow row(31, 5.0), other(31, 6.0);
  other.label = "other";
  Calls().clear();
  // A comma is read as the decimal point, giving 12.5. The value is stored before the one
  // recalculation, which has to see it.
  f.Tree().ValueEdited(&row, u"12,5");
  EXPECT_EQ(DialogCalls(), "row.SetValue(12.5) body.Recalculate(1)");

  Calls().clear();
  CString message;
  // The answer is queued before the edit, because the message box is modal and would otherwise
  // have nothing to close it. The text is copied out here so that it can be checked once the box
  // is gone.
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    message = ctx.Record().text;
    ctx.Answer(IDOK);
  });
  // The text starts with a number but does not end with it. It is refused whole: 12 is not stored,
  // and nothing is recalculated.
  f.Tree().ValueEdited(&row, u"12abc");
  EXPECT_EQ(DialogCalls(), "") << "a text that is no number keeps the row's value";
  EXPECT_NE(message.Find(u"please type a number, for example 12.50"), -1) << message.ToUtf8();

  Calls().clear();
  // Both rows are written before the body is recalculated, so the cost of a recalculation does not
  // grow with the selection.
  f.Tree().MultiValueEdited({&row, &other}, u"3");
  EXPECT_EQ(DialogCalls(), "row.SetValue(3) other.SetValue(3) body.Recalculate(1)");

  // A double-click changes nothing: the dialog does not listen to it.
  Calls().clear();
  f.Tree().NodeDoubleClicked(&row);
  EXPECT_EQ(DialogCalls(), "");
}

TEST(MachiningTreeViewDialog, SelectionMenusComposeValueCommandsByFoldAndZeroTest) {
  MachiningDialogFixture f;
  ASSERT_TRUE(f.created);
  MachiningDialogBody body;
  f.dialog.AttachBody(&body);
  struct Case {
    const char* what;
    // The rows decide the value commands together. 3058 needs a selection without user values, and
    // 3059 with 3060 needs user values on all rows; a mixed selection gets neither. 3079 needs
    // every value to be other than 0, so one row at 0 removes it. Some kinds have no menu for
    // several rows, and a folder in the selection suppresses the menu altogether.
    std::vector<std::tuple<int, double, bool>> rows;  // kind, value, user value
    const char* menu;
  } cases[] = {
      {"library features without user values", {{55, 5, false}, {55, 6, false}}, "3058 - 3079"},
      {"library features with user values", {{55, 5, true}, {55, 6, true}}, "3079 3059 - 3060"},
      {"setup operations, some with user values", {{36, 5, true}, {37, 6, false}}, "3079"},
      {"mixed user values and a zero", {{36, 0, true}, {37, 6, false}}, ""},
      {"no user values, a zero", {{53, 0, false}, {53, 6, false}}, "3058"},
      {"drill and tap operations: value commands only", {{41, 5, false}, {43, 6, false}}, "3058 - 3079"},
      {"chamfers have no menu", {{23, 5, false}, {23, 6, false}}, ""},
      {"a folder among them: no menu", {{55, 5, false}, {47, 6, false}, {55, 6, false}}, ""},
      {"a machine setup row is no folder", {{55, 5, false}, {63, 6, false}}, "3058 - 3079"},
      {"custom operations have no menu", {{38, 5, false}, {38, 6, false}}, ""},
  };
  for (const Case& c : cases) {
    // The selection keeps the address of each row while more are added. A list never moves its
    // elements, whereas a growing vector would leave those pointers dangling.
    std::list<MenuRow> rows;
    std::vector<TreeViewNode*> selection;
    for (const auto& [kind, value, user] : c.rows) selection.push_back(&rows.emplace_back(kind, value, user));
    EXPECT_EQ(f.MenuFor(selection), c.menu) << c.what;
  }
  // A template that hides detailed data offers no value command.
  body.details->showDetails = false;
  f.dialog.AttachBody(&body);
  // Two rows like those of the first case, which got "3058 - 3079"; the template alone makes the
  // difference.
  MenuRow a(55, 5), b(55, 6);
  EXPECT_EQ(f.MenuFor({&a, &b}), "");
}

TEST(MachiningTreeViewDialog, SetToZeroResetAndCutByPathActOnTheSelectionAndRecalculateOnce) {
  MachiningDialogFixture f;
  ASSERT_TRUE(f.created);
  MachiningDialogBody body;
  f.dialog.AttachBody(&body);
  // Set to zero: editable rows and their direct children, not the grandchildren.
  MenuRow parent(31, 5), second(31, 6), child(31, 1), locked(31, 2, false, false), grandchild(31, 3);
  parent.label = "parent";
  second.label = "second";
  child.label = "child";
  locked.label = "locked";
  grandchild.label = "grandchild";
  parent.rows = {&child, &locked};
  child.rows = {&grandchild};
  Calls().clear();
  // The child is not selected itself and is reached through its parent, before the next selected
  // row. The locked row is skipped, and the walk stops one level down, so the grandchild keeps its
  // 3. One recalculation follows at the end.
  f.MenuFor({&parent, &second}, 3079);
  EXPECT_EQ(DialogCalls(), "parent.SetValue(0) child.SetValue(0) second.SetValue(0) body.Recalculate(1)");

  // Both rows need a user value, or 3060 would not be offered. The command writes -1 to each,
  // which takes the user value back instead of setting a cost.
  MenuRow userA(55, 5, true), userB(55, 6, true);
  userB.label = "rowB";
  Calls().clear();
  f.MenuFor({&userA, &userB}, 3060);
  EXPECT_EQ(DialogCalls(), "row.SetValue(-1) rowB.SetValue(-1) body.Recalculate(1)");

  // Holes that all have a cut path and are not cut by it yet: only 3181, which cuts them and costs once.
  PlacedHole first, next, cut;
  // The three holes are alike in path, body and cost. The flag set on `cut` below is thus the sole
  // reason why its selection gets another menu.
  for (PlacedHole* hole : {&first, &next, &cut}) {
    hole->cutPath = u"Cut1";
    hole->body = &body;
    hole->cost = 1;
  }
  cut.cutWithPlate = true;
  Machining::HoleFeatureItem firstRow(nullptr, nullptr, &first, f.scope.Module());
  Machining::HoleFeatureItem nextRow(nullptr, nullptr, &next, f.scope.Module());
  Machining::HoleFeatureItem cutRow(nullptr, nullptr, &cut, f.scope.Module());
  // The holes have a cost, and still the value commands are not offered beside 3181.
  EXPECT_EQ(f.MenuFor({&firstRow, &nextRow}), "3181");
  Calls().clear();
  f.MenuFor({&firstRow, &nextRow}, 3181);
  // For each hole, forced drilling is switched off before its path is marked as used. Both holes
  // share "Cut1", so the path is marked twice, while the body is recalculated once after the last
  // hole.
  EXPECT_EQ(DialogCalls(), "hole.SetForceDrilling(0) body.SetCutPathUsed(Cut1) hole.SetForceDrilling(0) "
                      "body.SetCutPathUsed(Cut1) body.Recalculate(1)");
  // One already cut: the hole manager's menu instead (empty here: the fake template has no machines).
  EXPECT_NE(f.MenuFor({&firstRow, &cutRow}).find("3181"), 0u);
}
