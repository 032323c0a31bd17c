// The process row of cast, plastic and printed bodies: machine entries by body kind with the one in use
// checked, cost entries by show flag and user cost, the picked machine's ordered engine calls, and the
// images and tooltips of the printing warnings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AdditiveMachineInfo.h"
#include "GeneralBodyInterface.h"
#include "MillRowFakes.h"
#include "MoldMachineInfo.h"
#include "NeutralGeneralBody.h"
#include "ProcessFeatureInterface.h"
#include "ProcessRows.h"

using namespace rowtest;
using namespace Weldment;
using Weldment::Machining::AdditiveFeatureItem;

namespace processrowstest {

// Plastic machines 1 "Press A", 2 "Press B"; casting machine 5 "Die C"; printers as `printers` says.
class ProcessTemplate : public MillTemplate {
 public:
  mvmReader<MoldMachineInfo> GetMoldMachines(bool plastic) override {
    // The vector gets its final size here because the next lines index into it directly. Plastic
    // gives two rows, casting one, and casting with castingRows off gives none, in which case
    // neither branch below touches an element.
    std::vector<MoldMachineInfo> rows(plastic ? 2 : (castingRows ? 1 : 0));
    if (plastic) rows[0].id = 1, rows[0].name = u"Press A", rows[1].id = 2, rows[1].name = u"Press B";
    else if (castingRows) rows[0].id = 5, rows[0].name = u"Die C";
    return std::make_unique<VectorReader<MoldMachineInfo>>(rows);
  }
  mvmReader<AdditiveMachineInfo> GetAdditiveMfgMachines() override {
    std::vector<AdditiveMachineInfo> rows(printers ? 1 : 0);
    if (printers) rows[0].id = 8, rows[0].name = u"Printer P";
    return std::make_unique<VectorReader<AdditiveMachineInfo>>(rows);
  }
  bool printers = true;
  bool castingRows = true;
};

// A body whose kind and template a test sets through public fields. One field, bodyType, answers
// both GetBodyKind and GetBodyType, so the two cannot disagree. In the tables below 4 is plastic,
// 5 casting and 6 printed.
class ProcessBody : public NeutralGeneralBodyOf<NeutralMachiningBodyOf<GeneralBodyInterface>> {
 public:
  int32_t GetBodyKind() override { return bodyType; }
  const CString& GetDisplayName() override { return name; }
  std::vector<GeneralRuleRecord>& GetRuleRecords() override { return rules; }

  int32_t GetBodyType() override { return bodyType; }
  // Both template getters return the same object, so resetting `costing` makes the body lose its
  // machining template and its general template together.
  std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() override { return costing; }
  std::shared_ptr<TemplateInterface> GetTemplate() override { return costing; }
  // std::to_string turns the bool into an integer, so a call with true is logged as
  // "body.Recalculate(1)".
  void Recalculate(bool flag) override { Log("body.Recalculate(" + std::to_string(flag) + ")"); }

  int32_t bodyType = 4;
  std::shared_ptr<ProcessTemplate> costing = std::make_shared<ProcessTemplate>();
  CString name = u"Cover";
  std::vector<GeneralRuleRecord> rules;
};

// A process that answers from its fields and logs the setters without applying them. After
// SetMachineId(1) the machine is still 2, and after SetCostOverride(4) costSet is unchanged, so a
// test sees the calls made and not their effect.
class FakeProcess : public ProcessFeatureInterface {
 public:
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  void Recalculate() override {}
  double GetCost() override { return cost; }
  double GetSetupCost() override { return 0; }
  double GetSetupCostForQuantity(int32_t) override { return 0; }
  double GetSetupMinutes() override { return 0; }
  int32_t GetMachineId() override { return machineId; }
  void ResetFeature() override {}
  GeneralBodyInterface* GetOwnerBody() const override { return body; }
  CString GetProcessName() const override { return u"Injection Moulding"; }
  CString GetCostFormulaText() const override { return u"formula"; }
  bool HasExtentWarning() override { return extent; }
  bool IsCostOverridden() const override { return costSet; }
  void SetCostOverride(double value) override { Log("process.SetCostOverride(" + Num(value) + ")"); }
  double GetProcessMinutes() const override { return 1.5; }
  void SetMachineId(int32_t id) override { Log("process.SetMachineId(" + std::to_string(id) + ")"); }
  void UpdateProcessData(int32_t quantity) override { Log("process.UpdateProcessData(" + std::to_string(quantity) + ")"); }

  // Not owned: each test points it at a local body declared before the process, which therefore
  // outlives it.
  GeneralBodyInterface* body = nullptr;
  double cost = 4.0;
  // Matches "Press B" among the plastic machines, hence the star after that name in the expected
  // menus. "Die C" has id 5 and "Printer P" id 8, so those stay unchecked.
  int32_t machineId = 2;
  bool extent = false, costSet = false;
};

const std::vector<unsigned> kProcessMenuIds = {3058, 3059, 3060};

}  // namespace processrowstest

using namespace processrowstest;

// Each row lists the state and the whole expected menu as text: machine names, a star for the
// checked one, a dash before the command ids. With details shown, 3058 stands alone without a user
// cost and gives way to 3059 and 3060 with one.
TEST(AdditiveFeatureItem, MenuByBodyKindShowFlagAndUserCost) {
  RowScope scope;
  struct Case {
    const char* what;
    int32_t bodyType;
    bool showDetails, costSet, castingRows, withTemplate;
    const char* menu;
  } cases[] = {
      {"plastic: presses, the one in use checked", 4, true, false, true, true, "Press A Press B* - 3058"},
      {"casting", 5, true, true, true, true, "Die C - 3059 3060"},
      {"casting without casting machines", 5, true, false, false, true, "- 3058"},
      {"printed", 6, true, false, true, true, "Printer P - 3058"},
      {"hidden values, no user cost: machines only", 4, false, false, true, true, "Press A Press B*"},
      {"hidden values with a user cost: remove only", 4, false, true, true, true, "Press A Press B* - 3060"},
      {"no template: cost entries only", 4, true, false, true, false, "- 3058"},
      {"another body kind: no machines", 1, true, false, true, true, "- 3058"},
  };
  for (const Case& c : cases) {
    ProcessBody body;
    body.bodyType = c.bodyType;
    body.costing->showDetails = c.showDetails;
    body.costing->castingRows = c.castingRows;
    // The reset has to follow the two writes above, which go through `costing`. It also discards
    // the show flag just set, so this case covers a row with no template to ask.
    if (!c.withTemplate) body.costing.reset();
    FakeProcess process;
    process.body = &body;
    process.costSet = c.costSet;
    AdditiveFeatureItem row(nullptr, &process, scope.Module());
    EXPECT_EQ(ShowMenu(row, scope.Module(), kProcessMenuIds), c.menu) << c.what;
  }
}

TEST(AdditiveFeatureItem, PickedMachineAndCostCommandsCallTheEngineInOrder) {
  RowScope scope;
  ProcessBody body;
  FakeProcess process;
  process.body = &body;
  // Command 3060 is in the menu only while the process has a user cost, so the pick further down
  // needs this flag.
  process.costSet = true;
  AdditiveFeatureItem row(nullptr, &process, scope.Module());
  Calls().clear();
  // Opening the menu and picking nothing must leave the engine alone, so the log stays empty.
  ShowMenu(row, scope.Module(), kProcessMenuIds, 0);
  EXPECT_EQ(Joined(), "");
  row.ChooseMachine(1);
  // The joined log fixes the order as well as the calls: the machine is stored first, the process
  // data is updated next, and the body is recalculated last, from the new data.
  EXPECT_EQ(Joined(), "process.SetMachineId(1) process.UpdateProcessData(0) body.Recalculate(1)");
  Calls().clear();
  ShowMenu(row, scope.Module(), kProcessMenuIds, 3060);
  // Removing the user cost is passed on as an override of -1, followed by a recalculation of the
  // body.
  EXPECT_EQ(Joined(), "process.SetCostOverride(-1) body.Recalculate(1)");
  Calls().clear();
  row.SetValue(4.0);  // equal to the current cost: still the user's
  EXPECT_EQ(Joined(), "process.SetCostOverride(4)");
  EXPECT_FALSE(row.SetName(u"other"));
  CString name;
  row.GetName(name);
  EXPECT_EQ(U8(name), "Injection Moulding");
  // Starts at a value the process never returns, so a GetTime that left its argument unwritten
  // would fail the check.
  double minutes = -1.0;
  row.GetTime(minutes);
  EXPECT_DOUBLE_EQ(minutes, 1.5);
}

// For a printed body, kind 6, either a missing printer or an extent warning replaces the normal
// image with the warning image. Kinds 4 and 5 keep their own image, and kind 3 has none. Tooltip 1
// explains the image, while tooltip 2 is the cost formula whatever the kind.
TEST(AdditiveFeatureItem, ImagesAndTooltipsOfThePrintingWarnings) {
  RowScope scope;
  struct Case {
    int32_t bodyType;
    bool printers, extent;
    const char *image, *imageTip;
  } cases[] = {
      {4, true, false, "InjectionMoldingImage", ""},
      {5, true, false, "CastMoldingImage", ""},
      // The no-printer tip does not look at the body kind.
      {4, false, false, "InjectionMoldingImage", "The template lists no additive manufacturing machine."},
      {6, true, false, "AdditiveMfgImage", ""},
      {6, true, true, "WarningImage", "The body does not fit the build envelope of the machine."},
      {6, false, false, "WarningImage", "The template lists no additive manufacturing machine."},
      {3, true, false, "", ""},
  };
  for (const Case& c : cases) {
    ProcessBody body;
    body.bodyType = c.bodyType;
    body.costing->printers = c.printers;
    FakeProcess process;
    process.body = &body;
    process.extent = c.extent;
    AdditiveFeatureItem row(nullptr, &process, scope.Module());
    EXPECT_EQ(U8(row.GetImageName()), c.image) << c.bodyType;
    EXPECT_EQ(U8(row.GetToolTip(1)), c.imageTip) << c.bodyType;
    EXPECT_EQ(U8(row.GetToolTip(2)), "formula");
  }
  AdditiveFeatureItem empty(nullptr, nullptr, scope.Module());
  EXPECT_EQ(U8(empty.GetImageName()), "");
  EXPECT_EQ(empty.GetValue(), 0.0);
  ShowMenu(empty, scope.Module(), kProcessMenuIds);  // no feature: no menu
  // The scripted answer is still waiting, which proves that no popup opened to consume it. The
  // reset then drops it, so that it cannot answer a menu in a later test.
  EXPECT_EQ(mrv::ui::PopupMenuScript::Pending(), 1u);
  mrv::ui::PopupMenuScript::Reset();
}
