// The body list: where each body goes and in which folder order, the menu a selection of several rows
// gets and what its commands do, the values typed, the selection by host names and the narrowest width.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>

#include "PartViewFakes.h"
#include "RowTestSupport.h"
#include "TreeViewDataType.h"
#include "dialogs/WeldmentMultiBodyDialog.h"

#include "ui/ctl/PopupMenuScript.h"
#include "ui/mfc/ModalRunner.h"

namespace {

using namespace Weldment;
using namespace partviewtest;
using Dialog = WeldmentMultiBodyDialog;
using rowtest::FakeBody;
using mrv::mfc::ModalRunner;

// A body whose category, member kind and owning model a test sets directly; together with the cost
// state inherited from FakeBody they decide its folder.
class PlacedBody : public rowtest::FakeBody {
 public:
  using rowtest::FakeBody::FakeBody;
  int32_t GetBodyCategory() override { return category; }
  int32_t GetMemberKind() override { return member; }
  ModelInterface* GetModel() override { return model; }
  int32_t category = 1;
  int32_t member = 0;
  ModelInterface* model = nullptr;
};

// A row of any node kind that logs the no-cost commands. Its value and user-value flag live in
// CountingNode, so tests read the effect of the other commands there.
class KindNode : public treetest::CountingNode {
 public:
  KindNode(int kind, double value = 1.0, bool overridden = false) : CountingNode(u"row", value), kind(kind) {
    // The parameter hides the inherited field of the same name, hence this->.
    this->overridden = overridden;
  }
  int GetNodeKind() override { return kind; }
  void SetNoCost(bool noCost) override { rowtest::Log("SetNoCost(" + std::to_string(noCost) + ")"); }
  void SetConfigurationNoCost() override { rowtest::Log("SetConfigurationNoCost"); }
  int kind;
};

// The dialog is declared last and so destroyed first, while the part, configuration, frame and
// module it was built on still exist.
struct DialogFixture {
  rowtest::RowScope scope;
  treetest::TreeFrame frame{320, 400};
  TotalConfig configuration;
  ActivatingPart part{u"frame"};
  std::unique_ptr<Dialog> dialog;

  DialogFixture() {
    part.configuration = &configuration;
    configuration.costing = std::make_shared<rowtest::FakeTemplate>();
    scope.Project().part = &part;
    dialog = std::make_unique<Dialog>(&frame.frame, nullptr, scope.Module());
    dialog->Create();
    // Needs the window made by Create. A width of 320 lies above the narrowest one, so the size is
    // kept.
    dialog->MoveWindow(0, 0, 320, 400);
  }
  mvcTreeView& Tree() { return dialog->GetTree(); }
  // Each top-level folder as its text id, with its rows as "name/children".
  std::string Describe() {
    // Serves only to turn captions back into ids; the order of the output comes from the tree. A
    // folder with another caption shows as "?".
    static const unsigned ids[] = {3015, 3016, 3011, 3012, 3017, 3018, 3230, 3231, 3019, 3118};
    std::string out;
    // Walks the top-level siblings in display order, so a folder inserted at the wrong place
    // changes the text.
    for (HTREEITEM item = Tree().GetNextItem(nullptr, TVGN_ROOT); item; item = Tree().GetNextItem(item, TVGN_NEXT)) {
      TreeViewNode* folder = Tree().GetItemNode(item);
      CString name;
      folder->GetName(name);
      std::string id = "?";
      for (unsigned candidate : ids)
        if (mrv::tree::rows::LoadText(scope.Module(), candidate) == name) id = std::to_string(candidate);
      out += (out.empty() ? "" : " ") + id + "[";
      std::list<TreeViewNode*> rows;
      folder->GetChildren(rows);
      bool first = true;
      for (TreeViewNode* row : rows) {
        CString text;
        row->GetName(text);
        out += (first ? "" : ",") + rowtest::U8(text) + "/" + std::to_string(row->GetChildCount());
        first = false;
      }
      out += "]";
    }
    return out;
  }
};

TEST(WeldmentMultiBodyDialog, PlacesEveryBodyByCostStateAndKindInTheFixedFolderOrder) {
  DialogFixture f;
  PlacedBody excluded(u"Excluded"), custom(u"Custom"), userCost(u"UserCost"), sheet(u"Sheet"), formed(u"Formed"),
      beam(u"Beam"), block(u"Block"), gusset(u"Gusset"), cap(u"Cap"), loose(u"Loose");
  excluded.excluded = true;
  custom.type = 2;
  // Not ready, but the custom cost keeps this body among the costed ones in 3012 instead of 3118.
  userCost.ready = false;
  userCost.customCost = 5.0;
  sheet.type = 0;
  formed.category = 0;
  beam.category = 3;  // no owning document: a structural member
  block.category = 3;
  // With an owning document that has no structural members, the same category 3 that sends Beam to
  // 3016 lands in 3012.
  block.model = &f.part;
  f.part.structuralMembers = false;
  gusset.member = 1;
  // Its member kind outweighs the missing calculation: Gusset still goes to 3230, while Loose,
  // without a member kind, falls to 3118.
  gusset.calculated = false;
  cap.member = 2;
  loose.calculated = false;
  // Rows keep this order within a folder, as UserCost before Block shows.
  for (PlacedBody* body : {&excluded, &custom, &userCost, &sheet, &formed, &beam, &block, &gusset, &cap, &loose})
    f.configuration.Add(*body);
  f.dialog->AttachModel(&f.part);
  EXPECT_EQ(f.Describe(),
            "3015[] 3016[Beam(1)/2] 3011[Sheet/2,Formed/2] 3012[UserCost/2,Block/2] 3017[Custom/1] 3230[Gusset/2] "
            "3231[Cap/2] 3019[] 3118[Excluded/0,Loose/0]");

  // A part of sheet-metal bodies only: the empty folders go, those of setup costs, operations and no cost stay.
  TotalConfig sheets;
  PlacedBody a(u"A"), b(u"B");
  a.type = b.type = 0;
  sheets.Add(a);
  sheets.Add(b);
  f.part.configuration = &sheets;
  // Attaches to the same dialog again, so folders left from the first configuration have to be
  // removed, not merely never created.
  f.dialog->AttachModel(&f.part);
  EXPECT_EQ(f.Describe(), "3015[] 3011[A/2,B/2] 3019[] 3118[]");
  // A folder made again goes back to its place.
  f.part.configuration = &f.configuration;
  f.dialog->AttachModel(&f.part);
  // The first 25 characters reach just into the third folder, enough to show 3016 directly behind
  // 3015 and not appended at the end.
  EXPECT_EQ(f.Describe().substr(0, 25), "3015[] 3016[Beam(1)/2] 30");

  f.dialog->SetTimeDisplay(true);
  EXPECT_TRUE(f.dialog->GetFolder(Dialog::kGussetsFolder)->IsTimeMode());
  EXPECT_TRUE(f.Tree().GetTimeMode());
}

TEST(WeldmentMultiBodyDialog, SelectionKindsDecideTheMenu) {
  struct Case {
    std::vector<int> kinds;
    Dialog::Selection expected;
  };
  using S = Dialog::Selection;
  // The rows that count must all belong to one group. Kinds 10 and 11 share a group, so they may
  // mix; 12 and 38 each have their own, so together they give None, as does an empty selection.
  const Case cases[] = {
      {{8, 8}, S::MachinedBodies},
      {{8, 66, 79, 80}, S::MachinedBodies},  // welds, gussets, end caps and their folders leave it alone
      {{8, 0}, S::None},
      {{8, 5}, S::None},
      {{8, 9}, S::None},
      {{9, 9}, S::SheetMetalBodies},
      {{10, 11}, S::StructuralOrCustomBodies},
      {{11}, S::StructuralOrCustomBodies},
      {{12, 12}, S::SetupCosts},
      {{12, 38}, S::None},
      {{38, 38}, S::CustomOperations},
      {{58, 58}, S::NoCostBodies},
      {{}, S::None},
  };
  for (const Case& c : cases) {
    // Owns the nodes, as the list holds plain pointers. Each node has its own allocation, so
    // growth of the vector does not move it.
    std::vector<std::unique_ptr<KindNode>> nodes;
    Dialog::NodeList list;
    for (int kind : c.kinds) {
      nodes.push_back(std::make_unique<KindNode>(kind));
      list.push_back(nodes.back().get());
    }
    EXPECT_EQ(Dialog::ClassifySelection(list), c.expected) << testing::PrintToString(c.kinds);
  }
}

TEST(WeldmentMultiBodyDialog, MenuCommandsFollowTheUserValuesAndTheShownValues) {
  struct Case {
    const char* name;
    int kind;
    std::vector<std::pair<double, bool>> rows;  // value, user value
    bool showValues;
    std::string menu;
  };
  // 3058 needs rows without user values, 3059 and 3060 need all of them set, and a mixed selection
  // gets none of the three. 3079 disappears as soon as one value is zero. Hidden values remove
  // these commands but leave 3014 and 3180.
  const Case cases[] = {
      {"machined, none set", 8, {{1, false}, {2, false}}, true, "3058 3014 3180"},
      {"machined, all set", 8, {{1, true}, {2, true}}, true, "3059 - 3060 3014 3180"},
      {"machined, mixed", 8, {{1, true}, {2, false}}, true, "3014 3180"},
      {"machined, values hidden", 8, {{1, false}, {2, false}}, false, "3014 3180"},
      {"no cost", 58, {{0, false}, {0, false}}, true, "3013"},
      {"setup, none set", 12, {{1, false}, {2, false}}, true, "3058 - 3079"},
      {"setup, one zero", 12, {{0, false}, {2, false}}, true, "3058"},
      {"operations, all set", 38, {{1, true}, {2, true}}, true, "3079 3059 - 3060"},
      {"setup, values hidden", 12, {{1, false}, {2, false}}, false, ""},
  };
  const std::vector<unsigned> ids = {3013, 3014, 3058, 3059, 3060, 3079, 3180};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogFixture f;
    f.Tree().SetShowValues(c.showValues);
    std::vector<std::unique_ptr<KindNode>> nodes;
    Dialog::NodeList list;
    for (auto [value, user] : c.rows) {
      nodes.push_back(std::make_unique<KindNode>(c.kind, value, user));
      list.push_back(nodes.back().get());
    }
    std::string seen;
    // Has to be armed before the menu opens; seen is filled while ShowSelectionMenu runs.
    rowtest::ReadMenu(seen, f.scope.Module(), ids);
    f.dialog->ShowSelectionMenu(list, &f.Tree(), CPoint(5, 5));
    EXPECT_EQ(seen, c.menu);
    // A case with an empty menu may leave its expectation unused, and that must not answer the
    // menu of the next case.
    mrv::ui::PopupMenuScript::Reset();
  }
}

TEST(WeldmentMultiBodyDialog, MenuCommandsChangeTheRowsAndRecalculateOnce) {
  DialogFixture f;
  const std::vector<unsigned> ids = {3013, 3014, 3058, 3059, 3060, 3079, 3180};
  KindNode editable(12, 4.0), fixed(12, 6.0);
  // The command still runs for the selection, but this row is passed over: 4 becomes 0 while 6
  // stays.
  fixed.valueEditable = false;
  std::string seen;
  rowtest::Calls().clear();
  rowtest::ReadMenu(seen, f.scope.Module(), ids, 3079);
  f.dialog->ShowSelectionMenu({&editable, &fixed}, &f.Tree(), CPoint(5, 5));
  EXPECT_EQ(editable.value, 0.0);
  EXPECT_EQ(fixed.value, 6.0);
  // One recalculation for the whole selection, not one for each row.
  EXPECT_EQ(rowtest::Joined(), "config.Recalculate(1)");

  // Both rows start with user values because 3060 is offered only then. It is picked first; 3014
  // and 3180 do not depend on user values and can follow.
  KindNode first(8, 1.0, true), second(8, 2.0, true);
  for (auto [pick, calls] : {std::pair<unsigned, std::string>{3060, "config.Recalculate(1)"},
                             {3014, "SetNoCost(1) SetNoCost(1) config.Recalculate(1)"},
                             {3180, "SetConfigurationNoCost config.Recalculate(1)"}}) {
    rowtest::Calls().clear();
    rowtest::ReadMenu(seen, f.scope.Module(), ids, pick);
    f.dialog->ShowSelectionMenu({&first, &second}, &f.Tree(), CPoint(5, 5));
    // 3014 acts on each row and so logs twice, 3180 acts on the configuration and logs once;
    // either way a single recalculation comes last.
    EXPECT_EQ(rowtest::Joined(), calls) << pick;
  }
  EXPECT_EQ(first.value, -1.0);  // 3060 took the user values away
}

TEST(WeldmentMultiBodyDialog, TypedValuesAreNumbersOrRefused) {
  DialogFixture f;
  KindNode row(8, 7.0), other(8, 8.0);
  f.scope.bridge.units = std::make_shared<treetest::TestUnits>(u",");
  // Hands over the bridge again after its units were replaced, so that the comma is in force
  // before anything is typed.
  mrv::tree::TakeServices(&f.scope.bridge);
  rowtest::Calls().clear();
  int told = 0;
  ModalRunner::Expect([&told](mrv::mfc::ModalContext& context) {
    ++told;
    context.Answer(IDOK);
  });
  f.Tree().ValueEdited(&row, u"twelve");
  // Refused input brings one message, keeps the old 7 and triggers no recalculation.
  EXPECT_EQ(told, 1);
  EXPECT_EQ(row.value, 7.0);
  EXPECT_TRUE(rowtest::Calls().empty());
  f.Tree().ValueEdited(&row, u"12,5");
  EXPECT_EQ(row.value, 12.5);
  f.Tree().MultiValueEdited({&row, &other}, u"3");
  EXPECT_EQ(row.value, 3.0);
  EXPECT_EQ(other.value, 3.0);
  // Two entries for three changed values: the edit of both rows together recalculates once.
  EXPECT_EQ(rowtest::Joined(), "config.Recalculate(1) config.Recalculate(1)");
}

TEST(WeldmentMultiBodyDialog, SelectsBodiesByHostNamesInAnyCaseAndMembersWithoutTheirCount) {
  DialogFixture f;
  PlacedBody plate(u"Plate"), plate2(u"PLATE"), beam(u"Beam"), other(u"Other");
  beam.category = 3;
  // The count becomes part of the row's name, "Beam(2)", yet the host asks for "beam".
  beam.count = 2;
  for (PlacedBody* body : {&plate, &plate2, &beam, &other}) f.configuration.Add(*body);
  f.dialog->AttachModel(&f.part);
  // "plate" has to find both Plate and PLATE, and the name without a body is passed over without
  // disturbing the others.
  f.dialog->SelectByNames({u"plate", u"beam", u"nothing"});
  std::vector<std::string> names;
  for (TreeViewNode* node : f.Tree().GetSelectedNodes()) {
    CString name;
    node->GetName(name);
    names.push_back(rowtest::U8(name));
  }
  // The order of selection is not part of the check. Capitals sort before small letters, which
  // puts "PLATE" ahead of "Plate".
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Beam(2)", "PLATE", "Plate"}));
}

// More names than the lookup's first table holds, each asked twice in other case, among rows whose names
// differ by a unit: exactly the named rows are selected, each once.
TEST(WeldmentMultiBodyDialog, SelectsEveryNamedBodyOnceAmongManyNamesAskedTwice) {
  DialogFixture f;
  // A list keeps its elements in place as it grows, so the bodies already added to the
  // configuration stay valid.
  std::list<PlacedBody> bodies;
  for (int i = 0; i < 60; ++i) f.configuration.Add(bodies.emplace_back(CString::FromUtf8("Body" + std::to_string(i))));
  f.dialog->AttachModel(&f.part);
  std::vector<CString> names;
  std::vector<std::string> expected;
  // Every third body from 0 to 57 is named: 20 bodies, 40 requests. Body1 and Body2, between the
  // named Body0 and Body3, must stay unselected.
  for (int i = 0; i < 60; i += 3) {
    names.push_back(CString::FromUtf8("BODY" + std::to_string(i)));
    names.push_back(CString::FromUtf8("body" + std::to_string(i)));
    expected.push_back("Body" + std::to_string(i));
  }
  // One name is the common beginning of all rows, the other extends the existing Body6; neither
  // may select anything, since only whole names match.
  names.push_back(u"Body");
  names.push_back(u"Body600");
  f.dialog->SelectByNames(names);
  std::vector<std::string> selected;
  for (TreeViewNode* node : f.Tree().GetSelectedNodes()) {
    CString name;
    node->GetName(name);
    selected.push_back(rowtest::U8(name));
  }
  std::sort(selected.begin(), selected.end());
  // Sorted as text, where Body12 comes before Body3, so the expected names need the same sorting
  // as the selected ones.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(selected, expected);
}

TEST(WeldmentMultiBodyDialog, SnapsBackToTheNarrowestWidth) {
  DialogFixture f;
  f.dialog->MoveWindow(0, 0, 150, 300);
  CRect window;
  f.dialog->GetWindowRect(&window);
  // The asked width of 150 is raised to 200, while the height stays as requested.
  EXPECT_EQ(window.Width(), 200);
  EXPECT_EQ(window.Height(), 300);
}

TEST(WeldmentMultiBodyDialog, AddOperationWaitsWhileLocked) {
  DialogFixture f;
  int locked = 0;
  struct Counter {
    void On() { ++*count; }
    int* count;
  } counter{&locked};
  f.dialog->LockedClick += std::make_pair(&counter, &Counter::On);
  rowtest::Calls().clear();
  f.dialog->SetUpdatesSuspended(true);
  // SendMessage returns after the click has been handled, so the counter and the log can be
  // checked at once. While locked, the click raises LockedClick instead of opening the page.
  f.dialog->SendMessage(WM_COMMAND, MAKEWPARAM(3091, BN_CLICKED), 0);
  EXPECT_EQ(locked, 1);
  EXPECT_TRUE(rowtest::Calls().empty());
  f.dialog->SetUpdatesSuspended(false);
  f.dialog->SendMessage(WM_COMMAND, MAKEWPARAM(3091, BN_CLICKED), 0);
  EXPECT_EQ(rowtest::Joined(), "project.ShowCustomOperationPage(0)");
  // The counter is local and goes before the dialog does, so it is taken off the event with the
  // same pair that added it.
  f.dialog->LockedClick -= std::make_pair(&counter, &Counter::On);
}

}  // namespace
