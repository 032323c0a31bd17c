// The removal volume rows: operation rows by calculation type, the feature menu by family, cost method and
// link (no machines without a template), picked tool types, the drop matrix, the save of the removal volumes
// with its check box, the unlink after which no row reaches the destroyed volume, and the operation rows'
// captions, tooltips, images and menus, the added ones reached by their finish.
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MachiningFolders.h"
#include "MultiVolumeMenuManager.h"
#include "mvcEventMenu.h"
#include "TurnRowFakes.h"
#include "VolumeRows.h"

#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"

using namespace rowtest;
using namespace Weldment;
using Weldment::Machining::MillOperationsFolder;
using Weldment::Machining::MultiVolumeMenuManager;
using Weldment::Machining::NCAFolder;
using Weldment::Machining::VolumeAdditionalOperationItem;
using Weldment::Machining::VolumeFeatureItem;
using Weldment::Machining::VolumeOperationItem;
using Weldment::Machining::kHoleOperationsFolderKind;
using Weldment::Machining::kMillOperationsFolderKind;
using Weldment::Machining::kNCAFolderKind;
using Weldment::Machining::kTurnOperationsFolderKind;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

namespace volumerowstest {

// Command ids handed to ReadMenu. The expected menu strings below show these commands by number,
// while setups, machines and tool rows appear by caption. An id that a new expectation uses
// belongs in this list as well.
const std::vector<unsigned> kVolumeMenuIds = {3058, 3059, 3060, 3061, 3073, 3074, 3077, 3079, 3083, 3084, 3085,
                                              3122, 3124, 3135, 3137, 3142, 3145, 3147, 3148, 3149, 3150, 3151,
                                              3152, 3153, 3154, 3157, 3158, 3159, 3163, 3164, 3170, 3176, 3420,
                                              3421, 3422, 3460, 3461};

// Body fake that writes its engine calls to the shared log and takes its answers from public
// fields, so a test can compare the exact sequence of calls without a real model.
class VolumeBody : public TurnBody {
 public:
  void RevertVolumeFeature(VolumeFeatureInterface*) override { Log("body.RevertVolumeFeature"); }
  bool ExportShownVolumeBodies(const CString& path, bool open) override {
    Log("body.Export(" + U8(path) + "," + std::to_string(open) + ")");
    return exportWorks;
  }
  // Returning null here is how a test poses as a project without a template; the menu test uses it
  // to show that the machine submenu then disappears.
  std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() override {
    return withTemplate ? MillBody::GetMachiningTemplate() : nullptr;
  }
  // The caption test uses 1 for millimetres and 0 for inches; 1 is the default, so tests that
  // leave it alone run in millimetres.
  struct UnitOptions : UndeterminedSlotsOption {
    int GetUnitSystem() const override { return units; }
    int units = 1;
  };
  CostingOptionsInterface* GetCostingOptions() override { return &unitOptions; }
  bool withTemplate = true;
  bool exportWorks = true;
  UnitOptions unitOptions;
};

// State of one operation, held in FakeRemovalVolume::passes under its finish. A default pass has
// status 0, whereas a finish with no pass at all is reported with status 1, so creating an entry
// already changes what a row shows.
struct VolumePass {
  double cost = 0.0, time = 0.0;
  int32_t status = 0, row = 0, toolType = 7;
  bool costSet = false, timeSet = false, offset = false;
};

// Operations by finish; every call after `destroyed` is set is logged as a use of a destroyed volume.
class FakeRemovalVolume : public FeatureBaseOf<VolumeFeatureInterface> {
 public:
  FakeRemovalVolume() { name = u"Volume1", type = mvmFeatureTypeEnum::RemovalVolume; }
  // The getters written with the comma operator run this before they return their field, and the
  // per-operation getters reach it through Pass. The object stays alive when destroyed is set, so
  // a late access ends up in the log, where a test can see it, instead of reading freed memory.
  void Touch() const {
    if (destroyed) Log("USE OF A DESTROYED VOLUME");
  }
  double GetPassVolume(int32_t, int32_t&) override { return 0; }
  int32_t GetToolCode() const override { return 0; }
  int32_t GetMachiningMethod() const override { return 0; }
  bool IsToolChanged() const override { return false; }
  int32_t GetTurningToolType() const override { return 0; }
  double GetFinishingOffset(int32_t) override { return 0; }
  double GetVolume() override { return 0; }
  double GetCostPerVolume(int32_t) override { return perVolumeValue; }
  // Logs the volume's own name, unlike the other setters, which log a fixed prefix. The test with
  // three volumes needs it to tell which one was written.
  void SetCostPerVolume(int32_t kind, double value) override {
    Log(U8(name) + ".SetCostPerVolume(" + std::to_string(kind) + "," + Num(value) + ")");
  }
  void SetUseCostPerVolume(bool use) override { Log("volume.SetUseCostPerVolume(" + std::to_string(use) + ")"); }
  bool IsCostPerVolume() const override { return Touch(), perVolume; }
  int32_t GetCalculationType() const override { return Touch(), calculation; }
  int32_t GetToolType() const override { return Touch(), toolType; }
  bool UsesFeatureToolType() override { return usesToolType; }
  void SetToolType(int32_t t) override { Log("volume.SetToolType(" + std::to_string(t) + ")"); }
  int32_t GetOperationCount() const override { return count; }
  int32_t GetLinkKind() const override { return Touch(), link; }
  bool HasWarning() override { return Touch(), warning; }
  CString GetVolumeText() const override { return Touch(), CString(u"12 cm3"); }
  void ShowVolume() override { Log("volume.ShowVolume"); }
  void GetMachineIds(std::vector<int32_t>& ids) const override { ids = machineIds; }
  void GetAddableFinishes(std::list<int32_t>& out) override { out = addable; }
  void GetAdditionalOperations(std::vector<std::pair<int32_t, int32_t>>& out) const override { out = added; }
  void RemoveAdditionalOperation(int32_t f) override { Log("volume.RemoveAdditionalOperation(" + std::to_string(f) + ")"); }
  // Looks up with find rather than operator[], so that asking about an unknown finish does not
  // create a pass. The callers then fall back to their own defaults: cost and time 0, status 1,
  // tool row 0, tool type 7 and an empty formula.
  VolumePass* Pass(int32_t f) {
    Touch();
    auto it = passes.find(f);
    return it == passes.end() ? nullptr : &it->second;
  }
  static std::string F(int32_t f) { return "op(" + std::to_string(f) + ")"; }
  double GetOperationCost(int32_t f) override { return Pass(f) ? Pass(f)->cost : 0.0; }
  double GetOperationTime(int32_t f) override { return Pass(f) ? Pass(f)->time : 0.0; }
  void SetOperationCostOverride(int32_t f, double v) override { Log(F(f) + ".SetCost(" + Num(v) + ")"); }
  void SetOperationTimeOverride(int32_t f, double v) override { Log(F(f) + ".SetTime(" + Num(v) + ")"); }
  bool IsOperationCostOverridden(int32_t f) override { return Pass(f) && Pass(f)->costSet; }
  bool IsOperationTimeOverridden(int32_t f) override { return Pass(f) && Pass(f)->timeSet; }
  int32_t GetOperationStatus(int32_t f) override { return Pass(f) ? Pass(f)->status : 1; }
  CString GetOperationFormula(int32_t f) override { return Pass(f) ? CString(u"formula") : CString(); }
  int32_t GetOperationToolId(int32_t f) override { return Pass(f) ? Pass(f)->row : 0; }
  int32_t GetOperationToolType(int32_t f) override { return Pass(f) ? Pass(f)->toolType : 7; }
  void SetOperationTool(int32_t f, int32_t r) override { Log(F(f) + ".SetTool(" + std::to_string(r) + ")"); }
  bool HasCustomOffset(int32_t f) override { return Pass(f) && Pass(f)->offset; }
  void SetCustomOffset(int32_t f, double v) override { Log(F(f) + ".SetOffset(" + Num(v) + ")"); }

  int32_t calculation = 0, toolType = 0, count = 1, link = 1;
  bool perVolume = false, usesToolType = true, warning = false, destroyed = false;
  double perVolumeValue = 0.0;
  std::list<int32_t> addable;
  // Pairs of operation key and finish: {0, 3} becomes the row written as 54:3/0 in the first test.
  // Keys may repeat, so the finish is what tells two such operations apart.
  std::vector<std::pair<int32_t, int32_t>> added;
  std::map<int32_t, VolumePass> passes;
};

// One removal volume in Setup 1 with a cost, a time and a pass for finish 1, together with the
// tree and body its rows need. Tests change the public fields before they call Build, because the
// operation rows are created from the calculation type, the count and the added operations.
struct VolumeFixture {
  explicit VolumeFixture(RowScope& scope) : scope(scope) {
    volume.body = &body;
    volume.cost = 5.0;
    volume.time = 2.0;
    volume.setups = {&setupA};
    body.groupOf = {{&setupA, u"Setup 1"}};
    // The bare operator[] is there for its side effect: it inserts a default pass, so finish 1
    // starts with status 0 instead of the fallback status 1.
    volume.passes[1];
  }
  // Puts the folder into the tree first and then hangs the volume row under it. Without an
  // argument the parent is a mill folder; the drop test passes a row of another kind, since the
  // parent's kind decides which drops are accepted.
  VolumeFeatureItem* Build(TreeViewNode* folder = nullptr) {
    if (!folder) folder = new MillOperationsFolder(u"Mill", scope.Module());
    frame.tree->InsertNode(folder, nullptr);
    return new VolumeFeatureItem(frame.tree, folder, &volume, scope.Module());
  }
  std::vector<TreeViewNode*> Children(TreeViewNode& row) {
    std::list<TreeViewNode*> children;
    row.GetChildren(children);
    return {children.begin(), children.end()};
  }
  // Arms the menu script, opens the row's context menu and returns what the script saw, choosing
  // the entry pick if one is given. A row that opens no menu leaves the script pending; it is
  // dropped here so that it cannot answer the next menu, and the result is then an empty string.
  std::string Menu(TreeViewNode& row, unsigned pick = 0) {
    std::string seen;
    ReadMenu(seen, scope.Module(), kVolumeMenuIds, pick);
    CPoint point(3, 3);
    row.ShowContextMenu(frame.tree, &point);
    if (mrv::ui::PopupMenuScript::Pending() > 0) mrv::ui::PopupMenuScript::Reset();
    return seen;
  }
  RowScope& scope;
  treetest::TreeFrame frame{200, 120};
  VolumeBody body;
  FakeRemovalVolume volume;
  FakeSetup setupA{7, u"a", 0};
};

}  // namespace volumerowstest

using namespace volumerowstest;

TEST(VolumeFeatureItem, OperationRowsByCalculationTypeAndCount) {
  RowScope scope;
  // Rows are written as node kind, colon, finish, and for added operations a slash and the key.
  // With calculation 0 and count 2 this gives finishes 1 and 2 as kind 53, followed by the added
  // finishes 3 and 4 as kind 54. Calculation 2 yields no rows from its count of 5, just the added
  // ones.
  struct Case {
    int32_t calculation, count;
    const char* rows;
  } cases[] = {
      {1, 3, "53:1"},  // hole-making: one operation, no added ones
      {0, 2, "53:1 53:2 54:3/0 54:4/0"},
      {2, 5, "54:3/0 54:4/0"},
  };
  for (const Case& c : cases) {
    VolumeFixture f(scope);
    f.volume.calculation = c.calculation;
    f.volume.count = c.count;
    f.volume.added = {{0, 3}, {0, 4}};  // two added operations without a row: key 0 twice
    std::string rows;
    for (TreeViewNode* child : f.Children(*f.Build())) {
      auto* op = dynamic_cast<VolumeOperationItem*>(child);
      if (!rows.empty()) rows += " ";
      rows += std::to_string(child->GetNodeKind()) + ":" + std::to_string(op->Finish());
      if (auto* added = dynamic_cast<VolumeAdditionalOperationItem*>(child))
        rows += "/" + std::to_string(added->GetOperationKey());
    }
    EXPECT_EQ(rows, c.rows) << c.calculation << c.count;
  }
}

TEST(VolumeFeatureItem, MenuByFamilyCostMethodLinkAndTemplate) {
  RowScope scope;
  // In the menu strings square brackets hold a submenu, a star marks a checked entry and a dash is
  // a separator. The tool family that belongs to the calculation type sits inside 3148, and the
  // other two families follow as submenus of their own: for calculation 0 that is 3150 to 3152
  // inside, then 3158 and 3159.
  struct Case {
    const char* what;
    int32_t calculation, toolType, link;
    bool perVolume, usesToolType, withTemplate;
    const char* menu;
  } cases[] = {
      {"milled, tool type 1 in use", 0, 1, 1, false, true, true,
       "3074[Setup 1* Setup 2] 3137[Mill A* Mill B] - 3147[3148*[3150 3151* 3152] 3149] 3158[3153 3154] 3159[3460 3461 3142 3122 3124 3135] "
       "- 3145"},
      {"costed per volume", 0, 1, 1, true, true, true,
       "3074[Setup 1* Setup 2] 3137[Mill A* Mill B] - 3147[3148[3150 3151 3152] 3149*] 3158[3153 3154] 3159[3460 3461 3142 3122 3124 3135] "
       "- 3145"},
      {"passes on other tools: no tool checked", 2, 5, 1, false, false, true,
       "3074[Setup 1* Setup 2] 3137[Lathe A* Lathe B] - 3147[3148*[3460 3461 3142 3122 3124 3135] 3149] 3158[3153 3154] "
       "3157[3150 3151 3152] - 3145"},
      {"made from a slot", 1, 3, 2, false, true, true,
       "3074[Setup 1* Setup 2] - 3147[3148*[3153* 3154] 3149] 3159[3460 3461 3142 3122 3124 3135] 3157[3150 3151 3152] "
       "- 3145 - 3170"},
      // Without a template the machines are not asked for: no submenu.
      {"turned, no template", 2, 5, 1, false, true, false,
       "3074[Setup 1* Setup 2] - 3147[3148*[3460* 3461 3142 3122 3124 3135] 3149] 3158[3153 3154] 3157[3150 3151 3152] "
       "- 3145"},
  };
  for (const Case& c : cases) {
    VolumeFixture f(scope);
    f.volume.calculation = c.calculation;
    f.volume.toolType = c.toolType;
    f.volume.link = c.link;
    f.volume.perVolume = c.perVolume;
    // When this is false the volume's tool type must not be checked. Tool type 5 stars 3460 in the
    // last case, but in the third case, with the same tool type, no tool carries a star.
    f.volume.usesToolType = c.usesToolType;
    // Set in the case without a template too, which shows that the missing 3137 submenu comes from
    // the template and not from an empty list of machines.
    f.volume.machineIds = {1};
    f.body.withTemplate = c.withTemplate;
    EXPECT_EQ(f.Menu(*f.Build()), c.menu) << c.what;
  }
}

// One row serves all picks, because the setters of the fake just log and leave its state as it
// was. The expected order matters: the tool type is set first, then costing per volume is switched
// off, and a single recalculation comes last, when both changes are in.
TEST(VolumeFeatureItem, PickedEntriesCallTheEngineInOrder) {
  RowScope scope;
  VolumeFixture f(scope);
  f.volume.addable = {2};
  VolumeFeatureItem* row = f.Build();
  struct Case {
    unsigned pick;
    const char* calls;
  } cases[] = {
      {3152, "volume.SetToolType(2) volume.SetUseCostPerVolume(0) body.Recalculate(1)"},
      {3460, "volume.SetToolType(5) volume.SetUseCostPerVolume(0) body.Recalculate(1)"},
      {3421, "body.Recalculate(1)"},  // AddOperation is neutral in the fake
  };
  for (const Case& c : cases) {
    Calls().clear();
    f.Menu(*row, c.pick);
    EXPECT_EQ(Joined(), c.calls) << c.pick;
  }
}

// A drop is decided by three things: the calculation type, the kind of the folder the row lies in
// and the kind of the target. Moving between tool folders sets a tool type, 0 for mill, 3 for hole
// and 5 for turn. A refused drop must return false and leave the log empty, so nothing is half
// changed.
TEST(VolumeFeatureItem, DropMatrixByCalculationTypeParentAndTarget) {
  RowScope scope;
  constexpr int H = kHoleOperationsFolderKind, M = kMillOperationsFolderKind, T = kTurnOperationsFolderKind,
                N = kNCAFolderKind;
  // Dropping on the NCA folder sets the cost of the operations to 0, and dragging the row back out
  // writes -1, which clears that override. Finishes 1 to 3 are written in both directions, then
  // the added finish 4. Hole-making is the exception on the way back, where finish 1 alone is
  // reset.
  const char* zero = "op(1).SetCost(0) op(2).SetCost(0) op(3).SetCost(0) op(4).SetCost(0)";
  const char* reset = "op(1).SetCost(-1) op(2).SetCost(-1) op(3).SetCost(-1) op(4).SetCost(-1)";
  struct Case {
    int32_t calculation;
    int parent, target;
    bool answer;
    std::string calls;
  } cases[] = {
      {1, H, M, true, "volume.SetToolType(0)"},
      {1, H, T, true, "volume.SetToolType(5)"},
      {1, H, N, true, zero},
      {1, N, H, true, "op(1).SetCost(-1)"},
      {1, N, M, false, ""},
      {1, M, H, true, "volume.SetToolType(3)"},  // hole-making lying in the mill folder: the mill rules
      {0, M, H, true, "volume.SetToolType(3)"},
      {0, M, T, true, "volume.SetToolType(5)"},
      {0, M, N, true, zero},
      {0, N, M, true, reset},
      {0, N, T, false, ""},
      {0, T, M, true, "volume.SetToolType(0)"},  // milled lying in the turn folder: the turning rules
      {2, T, H, true, "volume.SetToolType(3)"},
      {2, T, M, true, "volume.SetToolType(0)"},
      {2, N, T, true, reset},
      {2, M, H, false, ""},
      {0, M, M, false, ""},
      {3, M, H, false, ""},
  };
  for (const Case& c : cases) {
    VolumeFixture f(scope);
    f.volume.calculation = c.calculation;
    // A count of 0 shows that finishes 1 to 3 are written whatever the count says; op(4) in the
    // expected calls comes from the added operation with key 7 and finish 4.
    f.volume.count = 0;
    f.volume.added = {{7, 4}};
    // A bare row that has nothing but its kind, as is the target below, so the outcome can depend
    // on the folder kinds alone.
    KindRow* parent = new KindRow(c.parent);
    VolumeFeatureItem* row = f.Build(parent);
    KindRow target(c.target);
    // Cleared after the rows are built, so that the comparison covers the drop and nothing the
    // construction may have logged.
    Calls().clear();
    EXPECT_EQ(row->DropOn(&target), c.answer) << c.calculation << " " << c.parent << "->" << c.target;
    EXPECT_EQ(Joined(), c.calls) << c.calculation << " " << c.parent << "->" << c.target;
  }
}

TEST(VolumeFeatureItem, SavesTheRemovalVolumesWithTheCheckBoxToThePathTheUserConfirmed) {
  RowScope scope;
  // Traced: Block.MRVPRT.MRVPRT loses its last extension and becomes Block.MRVPRT, then
  // _RemovalVolumes, _1 and the new extension .mrvprt are appended. The folder path ends up in
  // front with a slash.
  EXPECT_EQ(U8(Weldment::Machining::ProposedVolumesFileName(u"/work/parts", u"/work/parts/Block.MRVPRT.MRVPRT",
                                                              u"RemovalVolumes", u".mrvprt")),
            "/work/parts/Block.MRVPRT_RemovalVolumes_1.mrvprt")
      << "the file title without its last extension, not seven characters cut wherever the extension occurs";
  // The state of the check box arrives as the second argument of the export. A cancelled dialog
  // must not reach the export at all, and an export that returns false must lead to the message.
  struct Case {
    bool confirm, ticked, writes;
    const char* calls;
  } cases[] = {
      {true, true, true, "body.Export(/tmp/out/Saved.mrvprt,1)"},
      {true, false, true, "body.Export(/tmp/out/Saved.mrvprt,0)"},
      {false, false, true, ""},
      {true, false, false, "body.Export(/tmp/out/Saved.mrvprt,0)"},
  };
  for (const Case& c : cases) {
    VolumeFixture f(scope);
    f.body.exportWorks = c.writes;
    VolumeFeatureItem* row = f.Build();
    CString proposed;
    std::string message;
    // The first answer is for the file dialog, the second, queued for a failing export, for the
    // error message. The check box has to be set before AnswerPath or Cancel, since those answer
    // the dialog.
    ModalRunner::Expect([&](ModalContext& context) {
      proposed = context.Record().fileName;
      if (!c.confirm) return context.Cancel();
      context.SetCheckButton(3171, c.ticked ? TRUE : FALSE);
      context.AnswerPath(u"/tmp/out/Saved.mrvprt");
    });
    if (!c.writes)
      ModalRunner::Expect([&](ModalContext& context) {
        message = U8(context.Record().text);
        context.Answer(IDOK);
      });
    Calls().clear();
    row->SaveVolumes();
    EXPECT_EQ(Joined(), c.calls);
    EXPECT_EQ(U8(proposed), "_RemovalVolumes_1.mrvprt") << "the project has no document here";
    EXPECT_EQ(message, c.writes ? "" : "The removal volumes could not be saved to this file.");
    // Catches a window that never came up: if a failed export showed no message, its queued answer
    // would still be pending here.
    EXPECT_EQ(ModalRunner::Pending(), 0u);
  }
}

TEST(VolumeFeatureItem, UnlinkLetsTheRowAndItsOperationRowsForgetTheDestroyedVolume) {
  RowScope scope;
  VolumeFixture f(scope);
  // Link 2 is the state in which the menu offers 3170. Count 2 and one added operation give the
  // row three children, which the loop below visits by index.
  f.volume.link = 2;
  f.volume.count = 2;
  f.volume.added = {{0, 3}};
  VolumeFeatureItem* row = f.Build();
  Calls().clear();
  f.Menu(*row, 3170);
  EXPECT_EQ(Joined(), "body.RevertVolumeFeature body.Recalculate(1)");
  // Set after the unlink has been checked, because the unlink itself still has to work with the
  // volume. From here on, a row that kept its pointer gives itself away in the log.
  f.volume.destroyed = true;
  Calls().clear();
  // Everything the tree asks while painting, hovering or opening a menu before the rebuild.
  for (TreeViewNode* node : std::vector<TreeViewNode*>{row, f.Children(*row)[0], f.Children(*row)[1], f.Children(*row)[2]}) {
    CString text;
    node->GetName(text);
    node->GetValueText(text);
    node->GetToolTip(1);
    node->GetToolTip(2);
    node->GetImageName();
    node->GetValue();
    node->SetValue(3.0);
    node->SelectInModel();
    f.Menu(*node);
    node->SetTimeMode(true);
    node->GetValueText(text);
    f.Menu(*node);
  }
  EXPECT_EQ(Joined(), "");
  EXPECT_EQ(U8(row->GetImageName()), "");
}

TEST(VolumeOperationItem, CaptionsFromTheRowOrTheCostPerVolume) {
  RowScope scope;
  // The cost per volume is stored per cubic metre and converted for display. A cubic metre has 1e6
  // cubic centimetres, so 2e6 reads 2.00 and 1e5 reads 0.10; it has about 61023.744 cubic inches,
  // so that value reads 1.00 under inches.
  struct Case {
    const char* what;
    int32_t calculation, row, toolType;
    bool perVolume;
    int unitSystem;
    double perVolumeValue;
    const char* caption;
  } cases[] = {
      {"turning row gives size and tool type", 2, 41, 5, false, 1, 0, "Outside Grooving Tool - Ø3.00 k0"},
      {"unknown row: the feature's tool", 2, 99, 6, false, 1, 0, "Boring Tool"},
      {"no row", 0, 0, 2, false, 1, 0, "Ball End Mill"},
      // Kind 14 is the currency per cm3 under a millimetre setting: the rate is shown per cm3.
      {"per volume, millimetres", 0, 0, 2, true, 1, 2e6, "Cost per Volume - 2.00 k14"},
      {"0.0001 a mm3 reads 0.10 a cm3, not 0.00", 0, 0, 2, true, 1, 1e5, "Cost per Volume - 0.10 k14"},
      {"per volume, inches", 0, 0, 2, true, 0, 61023.74409, "Cost per Volume - 1.00 k14"},
  };
  for (const Case& c : cases) {
    VolumeFixture f(scope);
    f.volume.calculation = c.calculation;
    f.volume.toolType = c.toolType;
    f.volume.perVolume = c.perVolume;
    f.volume.perVolumeValue = c.perVolumeValue;
    f.body.unitOptions.units = c.unitSystem;
    // Row 41 is found and gives the tool its size. Row 99 is not, so the caption falls back to the
    // tool type of the volume, 6, and not to that of the pass, which keeps its default of 7.
    f.volume.passes[1].row = c.row;
    VolumeOperationItem op(1, &f.volume, scope.Module());
    CString caption;
    op.GetName(caption);
    EXPECT_EQ(U8(caption), c.caption) << c.what;
  }
}

TEST(VolumeOperationItem, TooltipsAndImagesByStatusFinishAndCalculationType) {
  RowScope scope;
  // Status 0 gives the formula and the normal image of the finish; the other states explain
  // themselves in the tooltip and switch to the warning image. Hole-making keeps its
  // RoutingOperation image even with status 1, and for status 3 the wording follows the finish.
  struct Case {
    int32_t calculation, finish, status;
    const char *tip, *image;
  } cases[] = {
      {0, 2, 0, "formula", "SemifinishingOperation"},
      {0, 2, 2, "This operation removes no share of the volume.", "WarningImage"},
      {0, 2, 3, "The semi-finishing operation has neither volume nor finishing offset.", "WarningImage"},
      {2, 3, 3, "The finishing operation has neither volume nor finishing offset.", "WarningImage"},
      {0, 1, 1, "The template holds no cost data for this operation.", "WarningImage"},
      {1, 1, 1, "The template holds no cost data for this operation.", "RoutingOperation"},  // hole-making
  };
  for (const Case& c : cases) {
    VolumeFixture f(scope);
    f.volume.calculation = c.calculation;
    f.volume.passes[c.finish].status = c.status;
    VolumeOperationItem op(c.finish, &f.volume, scope.Module());
    EXPECT_EQ(U8(op.GetToolTip(2)), c.tip) << c.finish << c.status;
    EXPECT_EQ(U8(op.GetImageName()), c.image) << c.finish << c.status;
  }
  VolumeFixture f(scope);
  f.volume.passes[3].status = 0;
  f.volume.passes[3].time = 1500.0;
  // The pass for finish 3 has status 0, yet the added operation has key 0, which means no row, and
  // so its tooltip reports missing cost data.
  VolumeAdditionalOperationItem added(0, 3, &f.volume, scope.Module());
  EXPECT_EQ(U8(added.GetToolTip(0)), "The template holds no cost data for this operation.");
  // Time mode has to be on before the text is read, otherwise the row would give its cost. The
  // 1500 minutes are 25 hours and must not wrap to one hour after a full day.
  added.SetTimeMode(true);
  CString text;
  added.GetValueText(text);
  EXPECT_EQ(U8(text), "[25:00:00]") << "whole hours, days kept";
}

TEST(VolumeOperationItem, CostAndTimeMenusByStateAndTheAddedOperationsByFinish) {
  RowScope scope;
  // The flags decide which commands follow the tools. With a cost of 2 and details shown 3079
  // appears, and with a time other than 0 so does 3085. An overridden cost brings 3060, an
  // overridden time 3083 and 3084, and a custom offset 3164 and 3176. With status 1 in time mode
  // an ordinary row gets no editor, while an added one still offers 3061.
  struct Case {
    const char* what;
    bool added, timeMode, showDetails, perVolume;
    int32_t finish;
    bool costSet, timeSet, offset;
    double cost, time;
    int32_t status;
    const char* menu;
  } cases[] = {
      {"milled roughing", false, false, true, false, 1, false, false, false, 0, 0, 0,
       "Flat End Mill (Mill A)[Ø12.00 k0-carbide Ø6.00 k0] Bull Nose End Mill (Mill A)[Ø20.00 k0] - 3058"},
      {"hidden values: no separator, reset only", false, false, false, false, 1, true, false, false, 2, 0, 0,
       "Flat End Mill (Mill A)[Ø12.00 k0-carbide Ø6.00 k0] Bull Nose End Mill (Mill A)[Ø20.00 k0] 3060"},
      {"finishing with offset and cost", false, false, true, false, 3, false, false, true, 2, 0, 0,
       "Bull Nose End Mill (Mill A)[Ø20.00 k0] - 3058 - 3164 3176 3079"},
      {"per volume: only 3149 of the tools", false, false, true, true, 1, false, false, false, 2, 0, 0, "3149 3058 3079"},
      {"time, not costed: no editor", false, true, true, false, 2, false, false, false, 0, 0, 1,
       "Bull Nose End Mill (Mill A)[Ø20.00 k0] -"},
      {"time set", false, true, true, false, 2, false, true, false, 0, 3, 0,
       "Bull Nose End Mill (Mill A)[Ø20.00 k0] - 3083 3084 - 3085"},
      {"time per volume", false, true, true, true, 2, false, true, false, 0, 3, 0, "3149"},
      // The key is the row the added operation uses: row 21 and its submenu checked.
      {"added: ends with remove, separator even hidden", true, false, false, false, 2, false, false, false, 0, 0, 0,
       "Bull Nose End Mill (Mill A)*[Ø20.00 k0*] - - 3163 3073"},
      {"added per volume", true, false, true, true, 2, true, false, false, 2, 0, 0, "3149 - 3059 3060 3079 - 3163 3073"},
      {"added time", true, true, true, false, 3, false, false, false, 0, 1, 1, "3061 - 3085"},
  };
  for (const Case& c : cases) {
    VolumeFixture f(scope);
    f.body.turning->showDetails = c.showDetails;
    f.volume.perVolume = c.perVolume;
    VolumePass& pass = f.volume.passes[c.finish];
    pass.costSet = c.costSet, pass.timeSet = c.timeSet, pass.offset = c.offset;
    // An added operation is built with key 21, so its pass gets the same tool row; the other cases
    // use 0, for which no tool is checked.
    pass.cost = c.cost, pass.time = c.time, pass.status = c.status, pass.row = c.added ? 21 : 0;
    std::unique_ptr<VolumeOperationItem> op;
    if (c.added) op = std::make_unique<VolumeAdditionalOperationItem>(21, c.finish, &f.volume, scope.Module());
    else op = std::make_unique<VolumeOperationItem>(c.finish, &f.volume, scope.Module());
    op->SetTimeMode(c.timeMode);
    EXPECT_EQ(f.Menu(*op), c.menu) << c.what;
  }
  // Two added operations without a row (key 0) each reach their own finish.
  VolumeFixture f(scope);
  // Two operator[] calls joined by a comma, used just to insert default passes for finishes 2 and
  // 3.
  f.volume.passes[2], f.volume.passes[3];
  VolumeAdditionalOperationItem second(0, 2, &f.volume, scope.Module()), third(0, 3, &f.volume, scope.Module());
  Calls().clear();
  // Both rows have key 0, so a lookup by key would send both values to the same operation. Typing
  // a cost logs no recalculation at this level, whereas Remove and ChooseRow each end with one.
  second.SetValue(4.0);
  third.SetValue(5.0);
  third.Remove();
  second.ChooseRow(13);
  EXPECT_EQ(Joined(),
            "op(2).SetCost(4) op(3).SetCost(5) volume.RemoveAdditionalOperation(3) body.Recalculate(1) op(2).SetTool(13) "
            "body.Recalculate(1)");
}

namespace volumerowstest {

// Builds the menu for a selection of volume rows by calling the manager's append methods in turn,
// then tracks it and returns what the script saw. The separator in front of 3170 is not added
// here; it comes with AppendUnlinkCommand, which adds nothing unless the selected volumes can all
// be unlinked.
std::string FeatureSelectionMenu(VolumeFixture& f, MultiVolumeMenuManager& manager,
                                 const std::vector<TreeViewNode*>& selection) {
  std::string seen;
  ReadMenu(seen, f.scope.Module(), kVolumeMenuIds);
  mvcEventMenu menu;
  // The dialog's order for volume rows.
  manager.AppendSetupMenu(menu, selection);
  manager.AppendMachineMenu(menu, selection);
  menu.AppendSeparator();
  manager.AppendCostMethodMenu(menu, selection);
  manager.AppendMillToolTypeMenu(menu, selection);
  manager.AppendDrillToolTypeMenu(menu, selection);
  manager.AppendTurnToolTypeMenu(menu, selection);
  menu.AppendSeparator();
  manager.AppendSaveVolumesCommand(menu);
  manager.AppendUnlinkCommand(menu, selection);
  menu.Track(f.frame.tree, CPoint(3, 3));
  if (mrv::ui::PopupMenuScript::Pending() > 0) mrv::ui::PopupMenuScript::Reset();
  return seen;
}

}  // namespace volumerowstest

TEST(MultiVolumeMenuManager, FeatureEntriesByCommonCalculationCostMethodToolTypeAndLink) {
  RowScope scope;
  // With several volumes the three families are listed in full every time, mill first, even when
  // the mill tools also appear inside 3148. A single row's menu leaves out the family it already
  // shows there.
  const std::string families = "3157[3150 3151 3152] 3158[3153 3154] 3159[3460 3461 3142 3122 3124 3135] - 3145";
  // The first volume stays milled with link 2 while the second one varies. An entry is checked
  // when both volumes agree: tool types 1 and 2 leave 3148 checked but no tool, and one volume
  // costed per volume beside one that is not leaves both methods unchecked.
  struct Case {
    const char* what;
    int32_t secondCalculation, firstTool, secondTool;
    bool firstPerVolume, secondPerVolume;
    int32_t secondLink;
    std::string menu;
  } cases[] = {
      {"milling and turning: no machines, no cost method", 2, 1, 1, false, false, 1, "3074[Setup 1* Setup 2] - " + families},
      {"both per volume", 0, 1, 1, true, true, 1,
       "3074[Setup 1* Setup 2] 3137[Mill A* Mill B] - 3147[3148[3150 3151 3152] 3149*] " + families},
      {"both on tool type 1", 0, 1, 1, false, false, 1,
       "3074[Setup 1* Setup 2] 3137[Mill A* Mill B] - 3147[3148*[3150 3151* 3152] 3149] " + families},
      {"tool types 1 and 2", 0, 1, 2, false, false, 1,
       "3074[Setup 1* Setup 2] 3137[Mill A* Mill B] - 3147[3148*[3150 3151 3152] 3149] " + families},
      {"one per volume, one not", 0, 1, 1, true, false, 1,
       "3074[Setup 1* Setup 2] 3137[Mill A* Mill B] - 3147[3148[3150 3151 3152] 3149] " + families},
      {"both from slots", 0, 1, 1, false, false, 2,
       "3074[Setup 1* Setup 2] 3137[Mill A* Mill B] - 3147[3148*[3150 3151* 3152] 3149] " + families + " - 3170"},
  };
  for (const Case& c : cases) {
    VolumeFixture f(scope);
    FakeRemovalVolume second;
    second.body = &f.body;
    second.setups = {&f.setupA};
    f.volume.machineIds = second.machineIds = {1};
    second.calculation = c.secondCalculation;
    f.volume.toolType = c.firstTool, second.toolType = c.secondTool;
    f.volume.perVolume = c.firstPerVolume, second.perVolume = c.secondPerVolume;
    // The first volume can be unlinked in every case, so the missing 3170 in the first five shows
    // that a single volume with link 1 is enough to withhold the command.
    f.volume.link = 2, second.link = c.secondLink;
    VolumeFeatureItem* a = f.Build();
    auto* b = new VolumeFeatureItem(f.frame.tree, a->GetParent(), &second, scope.Module());
    MultiVolumeMenuManager manager(nullptr, scope.Module());
    manager.SetBody(&f.body);
    EXPECT_EQ(FeatureSelectionMenu(f, manager, {a, b}), c.menu) << c.what;
  }
}

// The handlers work through the rows first and recalculate once at the end. For a tool type each
// volume gets the type and then the switch away from cost per volume before the next volume is
// touched.
TEST(MultiVolumeMenuManager, HandlersActOnEveryVolumeAndRecalculateOnce) {
  RowScope scope;
  VolumeFixture f(scope);
  FakeRemovalVolume second;
  second.body = &f.body;
  second.name = u"Volume2";
  f.volume.link = second.link = 2;
  // One operation gives the row a first child, which the last check below reads without testing
  // for an empty list.
  f.volume.count = 1;
  VolumeFeatureItem* a = f.Build();
  auto* b = new VolumeFeatureItem(f.frame.tree, a->GetParent(), &second, scope.Module());
  MultiVolumeMenuManager manager(nullptr, scope.Module());
  manager.SetBody(&f.body);
  Calls().clear();
  manager.OnSetToolType(9, {a, b});
  EXPECT_EQ(Joined(),
            "volume.SetToolType(9) volume.SetUseCostPerVolume(0) volume.SetToolType(9) volume.SetUseCostPerVolume(0) "
            "body.Recalculate(1)");
  Calls().clear();
  manager.OnUnlinkVolumes({a, b});
  EXPECT_EQ(Joined(), "body.RevertVolumeFeature body.RevertVolumeFeature body.Recalculate(1)");
  EXPECT_EQ(a->GetFeature(), nullptr);
  std::list<TreeViewNode*> children;
  a->GetChildren(children);
  EXPECT_EQ(static_cast<VolumeOperationItem*>(children.front())->GetFeature(), nullptr)
      << "the operation rows let go of the destroyed volume too";
}

// Values are stored per cubic metre and edited per cubic millimetre here. A cubic metre has 1e9
// cubic millimetres, so the stored 2e9 is shown as 2.0000 and the typed 1 is written back as
// 1e+09.
TEST(MultiVolumeMenuManager, OperationsCostedPerVolumeTypeOneCostForThreeVolumesThroughTheDialog) {
  RowScope scope;
  VolumeFixture f(scope);
  f.body.unitOptions.units = 1;
  FakeRemovalVolume second, third;
  second.name = u"Volume2", third.name = u"Volume3";
  for (FakeRemovalVolume* volume : {&f.volume, &second, &third}) {
    volume->body = &f.body;
    volume->perVolume = true;
    volume->perVolumeValue = 2e9;
  }
  // Two of the four rows belong to the first volume, which makes it possible to see whether a
  // volume is written once or once for each selected row.
  VolumeOperationItem a(1, &f.volume, scope.Module()), a2(2, &f.volume, scope.Module());
  VolumeOperationItem b(1, &second, scope.Module()), c(1, &third, scope.Module());
  MultiVolumeMenuManager manager(nullptr, scope.Module());
  manager.SetBody(&f.body);
  std::string seen;
  ReadMenu(seen, scope.Module(), kVolumeMenuIds, 3149);
  CString shown;
  // Queued before the menu is tracked, because picking 3149 opens the dialog straight from there.
  // The three fields stand for the three cost kinds, and all get a new value.
  ModalRunner::Expect([&](ModalContext& context) {
    shown = context.ItemText(3036);
    context.SetItemText(3036, u"1");
    context.SetItemText(3037, u"1");
    context.SetItemText(3038, u"1");
    context.Click(3026);
  });
  Calls().clear();
  mvcEventMenu menu;
  manager.AppendOperationEntries(menu, {&a, &a2, &b, &c});
  menu.Track(f.frame.tree, CPoint(3, 3));
  EXPECT_EQ(seen, "3149");
  // The remembered selection holds the four rows as selected, not the three volumes they boil down
  // to.
  EXPECT_EQ(manager.GetRememberedSelection().size(), 4u);
  EXPECT_EQ(U8(shown), "2.0000") << "the first volume's value, per cubic millimetre";
  // Each volume once, whichever of its operations were selected; one recalculation after the last row.
  std::string expected;
  // The expected order is by kind first and by volume second, and each write of a value is
  // followed by the switch to cost per volume. That makes nine pairs of calls before the one
  // recalculation.
  for (int kind = 1; kind <= 3; ++kind)
    for (const char* name : {"Volume1", "Volume2", "Volume3"})
      expected += std::string(name) + ".SetCostPerVolume(" + std::to_string(kind) + ",1e+09) volume.SetUseCostPerVolume(1) ";
  EXPECT_EQ(Joined(), expected + "body.Recalculate(1)");
}

TEST(MultiVolumeMenuManager, OperationToolRowsNeedOneFinishAndKeepUserCosts) {
  RowScope scope;
  VolumeFixture f(scope);
  f.volume.passes[1].row = 12;
  f.volume.passes[2].row = 12;
  VolumeOperationItem rough(1, &f.volume, scope.Module()), semi(2, &f.volume, scope.Module());
  VolumeOperationItem roughAgain(1, &f.volume, scope.Module());
  MultiVolumeMenuManager manager(nullptr, scope.Module());
  manager.SetBody(&f.body);
  // Returns an empty string when the manager adds no entries and no menu opens; the unused script
  // is then dropped before the next selection is tried.
  auto menuOf = [&](std::vector<TreeViewNode*> selection) {
    std::string seen;
    ReadMenu(seen, scope.Module(), kVolumeMenuIds);
    mvcEventMenu menu;
    manager.AppendOperationEntries(menu, selection);
    menu.Track(f.frame.tree, CPoint(3, 3));
    if (mrv::ui::PopupMenuScript::Pending() > 0) mrv::ui::PopupMenuScript::Reset();
    return seen;
  };
  // Rows with finishes 1 and 2 share tool row 12, but the mixed finishes rule out a common tool
  // list. Two rows of finish 1 get the list, with their tool row checked.
  EXPECT_EQ(menuOf({&rough, &semi}), "");
  EXPECT_EQ(menuOf({&rough, &roughAgain}),
            "Flat End Mill (Mill A)*[Ø12.00 k0-carbide* Ø6.00 k0] Bull Nose End Mill (Mill A)[Ø20.00 k0] -");
  Calls().clear();
  // Called directly, since the menu would not offer tools for this mixed selection. The log holds
  // no SetCost call, so a cost the user typed survives the change of tool.
  manager.OnSetOperationTool(13, {&rough, &semi});
  EXPECT_EQ(Joined(), "op(1).SetTool(13) op(2).SetTool(13) body.Recalculate(1)");
}
