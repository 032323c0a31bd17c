// The component, body, costing method, Partshelf parts and operation options boxes.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "PaneTestSupport.h"
#include "boxes/BodyTypeDialog.h"
#include "boxes/ComponentTypeDialog.h"
#include "boxes/CostingMethodDialog.h"
#include "boxes/OperationOptionsDialog.h"
#include "boxes/PartshelfPartTypeDialog.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/ListBoxControl.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace choice_boxes_test {

using mrv::ui::TestInput;
using panetest::EventLog;
using panetest::PaneEnvironment;
using namespace Weldment;

namespace {

// Identities the boxes hand back; never dereferenced.
char g_identities[16];
// Casts the address of one element of g_identities, so the same index gives the same non-null
// pointer every time and different indices give different ones. Expectations can therefore compare
// pointers: Model(3) equals the model stored by Component(3, ...). The index has to stay within 0
// to 15. Body draws on the same array, so Model(1) and Body(1) share an address and differ only in
// type.
ModelInterface* Model(int i) { return reinterpret_cast<ModelInterface*>(&g_identities[i]); }
BodyInterface* Body(int i) { return reinterpret_cast<BodyInterface*>(&g_identities[i]); }

// Sets only the four fields given here. The others, such as isPart and listMark, keep the defaults
// of ComponentItem, and the tests that need other values change them on the returned copy.
ComponentItem Component(int id, const char16_t* name, int mode = 0, bool excluded = false) {
  ComponentItem item;
  item.model = Model(id);
  item.name = name;
  item.costingMode = mode;
  item.excluded = excluded;
  return item;
}

// Reads the strings one by one from the list control, so a test sees what the box shows and not
// the items it was given.
std::vector<CString> ListTexts(TaskListBox& list) {
  std::vector<CString> texts;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString text;
    list.GetText(i, text);
    texts.push_back(text);
  }
  return texts;
}

// The values come in the order of the entries, so a position in the result is also a combo box
// index. ComboData(box, id)[combo->GetCurSel()] gives the value of the selected entry.
std::vector<int> ComboData(CWnd* box, int id) {
  auto* combo = static_cast<CComboBox*>(box->GetDlgItem(id));
  std::vector<int> data;
  for (int i = 0; i < combo->GetCount(); ++i) data.push_back(static_cast<int>(static_cast<INT_PTR>(combo->GetItemData(i))));
  return data;
}

// The id must be that of an existing control, since the result of GetDlgItem is used directly.
CString TextOf(CWnd* dialog, int id) {
  CString text;
  dialog->GetDlgItem(id)->GetWindowText(text);
  return text;
}

// Clicks the middle of the item's rectangle, in the client coordinates of the list, so the
// selection changes by mouse input and not through a call such as SetSel. The box must have been
// sized and shown before, as the fixtures do.
void ClickItem(TaskListBox& list, int index) {
  RECT r{};
  list.GetItemRect(index, &r);
  TestInput::Click(list.m_hWnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// A change of a combo box's selection as the user makes it.
void ChooseEntry(CWnd* box, int id, int index) {
  auto* combo = static_cast<CComboBox*>(box->GetDlgItem(id));
  combo->SetCurSel(index);
  // SetCurSel sends no notification to the parent, so without this message the box would not learn
  // of the new selection.
  box->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->m_hWnd));
}

// Records the events whose signatures the shared log does not know.
struct Taps {
  // Points at the entries of an EventLog where there is one. Events recorded here and by Watch
  // then land in one list, and the tests can check the order between them. The list must outlive
  // the handlers attached.
  std::vector<std::string>* entries;
  // Writes both flags out, so a user's click in a component list appears as
  // "SelectionChanged(true,true)".
  void Selection(bool host, bool clear) {
    entries->push_back(std::string("SelectionChanged(") + (host ? "true" : "false") + "," + (clear ? "true" : "false") + ")");
  }
  // The enumeration is recorded as its number: type 1 chosen by the user gives
  // "ComponentTypeChosen(1,true)".
  void Type(ComponentTypeEnum type, bool byUser) {
    entries->push_back("ComponentTypeChosen(" + std::to_string(static_cast<int>(type)) + (byUser ? ",true)" : ",false)"));
  }
  void BodyType(BodyTypeEnum type, bool byUser) {
    entries->push_back("BodyTypeChosen(" + std::to_string(static_cast<int>(type)) + (byUser ? ",true)" : ",false)"));
  }
  void Method(BodyTypeEnum type) { entries->push_back("MethodChosen(" + std::to_string(static_cast<int>(type)) + ")"); }
  void Option(OptionsDefaultToolEnum option) {
    entries->push_back("ListOptionChosen(" + std::to_string(static_cast<int>(option)) + ")");
  }
};

// Counts the host refreshes asked for through the pane's engine. A test must put it on the bridge
// itself, because the environment's own engine is used otherwise.
class RefreshCountingEngine : public panetest::RecordingEngine {
 public:
  int refreshes = 0;
  void RefreshHost() override { ++refreshes; }
};

// Creates, sizes and shows the box before attaching any handler, so events raised while the window
// is built don't appear in the log. The handlers hold the addresses of log and taps, so the
// fixture has to stay where it was made.
struct ComponentFixture {
  explicit ComponentFixture(PaneEnvironment& env) : box(env.module) {
    EXPECT_EQ(box.CreateBox(&env.parent), 1);
    box.MoveWindow(0, 0, 300, 600);
    // IsWindowVisible is false for a child of a hidden window, so the visibility checks on the
    // controls would mean nothing without this.
    box.ShowWindow(SW_SHOW);
    box.SelectionChanged += std::make_pair(&taps, &Taps::Selection);
    box.ComponentTypeChosen += std::make_pair(&taps, &Taps::Type);
    log.Watch(box.ExclusionRequested, "ExclusionRequested");
    log.Watch(box.CostChanged, "CostChanged");
    log.Watch(box.CostReset, "CostReset");
    log.Watch(box.Clicked, "Clicked");
    log.Watch(box.Mode1Chosen, "Mode1Chosen");
    log.Watch(box.Mode2Chosen, "Mode2Chosen");
    log.Watch(box.Mode2OptionToggled, "Mode2OptionToggled");
  }
  // Runs before the members are destroyed, so an event raised while the window goes away still
  // finds log and taps alive.
  ~ComponentFixture() { box.DestroyWindow(); }
  ComponentTypeDialog box;
  EventLog log;
  // Has to be declared after log, whose entries it points to, since members are initialised in the
  // order of declaration.
  Taps taps{&log.entries};
  TaskListBox& made() { return box.GetList(ComponentTypeDialog::kManufacturedList); }
  TaskListBox& bought() { return box.GetList(ComponentTypeDialog::kPurchasedList); }
};

}  // namespace

TEST(ComponentTypeDialog, ItemKindsAndMarks) {
  // Each row gives an item, the list it is shown in, and the kind and text expected. An excluded
  // component has kind 4 in either list. Costing mode 1 has kind 7 in the purchased list but 6 in
  // the manufactured one, mode 2 has 6 in the purchased list, and an item that is no part has 6
  // there even with mode 1. The mark puts "*" before the name of a part only: "*Shaft", but plain
  // "Sub".
  const struct {
    ComponentItem item;
    bool purchasedList;
    int kind;
    const char16_t* text;
  } cases[] = {
      {Component(0, u"Frame", 0, true), false, 4, u"Frame"},
      {Component(0, u"Frame", 1, true), true, 4, u"Frame"},
      {Component(0, u"Bolt", 1), true, 7, u"Bolt"},
      {Component(0, u"Bolt", 1), false, 6, u"Bolt"},
      {Component(0, u"Washer", 2), true, 6, u"Washer"},
      {[] { auto c = Component(0, u"Gear box", 1); c.isPart = false; return c; }(), true, 6, u"Gear box"},
      {[] { auto c = Component(0, u"Shaft"); c.listMark = true; return c; }(), false, 6, u"*Shaft"},
      {[] { auto c = Component(0, u"Sub", 0); c.isPart = false; c.listMark = true; return c; }(), false, 6, u"Sub"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComponentKind(c.item, c.purchasedList), c.kind) << c.item.name.ToUtf8();
    EXPECT_EQ(ComponentText(c.item), CString(c.text));
  }
  // The box lists them so.
  PaneEnvironment env;
  ComponentFixture f(env);
  // Kept as a variable because the same component is passed again below with its mark removed.
  auto shaft = Component(1, u"Shaft");
  shaft.listMark = true;
  f.box.SetComponents({shaft, Component(2, u"Frame", 0, true)}, {Component(3, u"Bolt", 1)});
  EXPECT_EQ(ListTexts(f.made()), (std::vector<CString>{u"*Shaft", u"Frame"}));
  EXPECT_EQ(f.made().GetKind(1), 4);
  // The bolt has costing mode 1 and stands in the purchased list, which gives 7 as in the table
  // above.
  EXPECT_EQ(f.bought().GetKind(0), 7);
  EXPECT_EQ(f.made().GetItemHeight(0), TaskListBox::kItemHeight);
  // Refilled with the same names: a mark that went changes the text, a kind alone only the kind.
  shaft.listMark = false;
  f.box.SetComponents({shaft, Component(2, u"Frame", 0, true)}, {Component(3, u"Bolt", 1)});
  EXPECT_EQ(ListTexts(f.made()), (std::vector<CString>{u"Shaft", u"Frame"}));
  // Now only the exclusion of the frame goes: both texts stay the same while the kind at index 1
  // turns from 4 to 6. A refill that compared texts alone would miss this.
  f.box.SetComponents({shaft, Component(2, u"Frame")}, {Component(3, u"Bolt", 1)});
  EXPECT_EQ(ListTexts(f.made()), (std::vector<CString>{u"Shaft", u"Frame"}));
  EXPECT_EQ(f.made().GetKind(1), 6);
  EXPECT_EQ(f.made().GetTexts(), (std::vector<CString>{u"Shaft", u"Frame"}));
}

// A selected component has to stay selected when a refill moves it to another index or to the
// other list. Shaft goes from index 2 to 1 in the manufactured list, and Bracket from index 0
// there to index 0 of the purchased list.
TEST(ComponentTypeDialog, SelectionFollowsNamesAcrossLists) {
  PaneEnvironment env;
  ComponentFixture f(env);
  f.box.SetComponents({Component(1, u"Bracket"), Component(2, u"Plate"), Component(3, u"Shaft")},
                      {Component(4, u"Bolt", 1)});
  f.made().SetSel(0, TRUE);
  f.made().SetSel(2, TRUE);
  // The type change moved the bracket to the purchased list, spelt differently.
  f.box.SetComponents({Component(2, u"Plate"), Component(3, u"Shaft")},
                      {Component(1, u"BRACKET", 1), Component(4, u"Bolt", 1)});
  EXPECT_EQ(f.made().GetSelectedIndices(), std::vector<int>{1});
  EXPECT_EQ(f.bought().GetSelectedIndices(), std::vector<int>{0});
  // The result lists the manufactured selection before the purchased one, so the shaft comes first
  // although the bracket was selected first.
  EXPECT_EQ(f.box.GetSelectedComponents(), (std::vector<ModelInterface*>{Model(3), Model(1)}));
  // A plain refill keeps the indices.
  f.box.FillLists();
  EXPECT_EQ(f.box.GetSelectedComponents(), (std::vector<ModelInterface*>{Model(3), Model(1)}));
  EXPECT_TRUE(f.log.entries.empty()) << "refills raise nothing";
}

TEST(ComponentTypeDialog, SelectByNameAndByIdentity) {
  PaneEnvironment env;
  ComponentFixture f(env);
  // Both names occur in both lists, one of them in another case, so the result shows which list is
  // searched first and that case is ignored.
  f.box.SetComponents({Component(1, u"Cover"), Component(2, u"Pin")}, {Component(3, u"cover", 1), Component(4, u"Pin", 2)});
  f.box.SelectByName(u"COVER");
  EXPECT_EQ(f.box.GetSelectedComponents(), std::vector<ModelInterface*>{Model(1)}) << "the manufactured list first";
  f.box.ClearSelection();
  // No component has this name. The two selections by name and the clearing between them raise one
  // event in all, with both flags false because no user input was involved.
  f.box.SelectByName(u"nothing");
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"SelectionChanged(false,false)"});

  // Each component is looked for in the list its costing mode puts it in.
  f.log.Clear();
  // Model(4) has mode 2 and is found at index 1 of the purchased list, Model(2) has mode 0 and is
  // found at index 1 of the manufactured list, and Model(9) belongs to no component and is passed
  // over.
  f.box.SelectComponents({Model(4), Model(2), Model(9)});
  EXPECT_EQ(f.made().GetSelectedIndices(), std::vector<int>{1});
  EXPECT_EQ(f.bought().GetSelectedIndices(), std::vector<int>{1});
  // A call with nothing but an unknown identity still replaces the old selection, leaving both
  // lists without one.
  f.box.SelectComponents({Model(9)});
  EXPECT_TRUE(f.box.GetSelectedComponents().empty());
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"SelectionChanged(false,false)"});
}

TEST(ComponentTypeDialog, ExclusionAndTypeByUserInput) {
  PaneEnvironment env;
  auto engine = std::make_shared<RefreshCountingEngine>();
  // The counting engine is put on the bridge, and the bridge handed to the pane, before the
  // fixture creates the box. The local pointer is kept to read the count later.
  env.bridge.engine = engine;
  SetPaneServices(&env.bridge);
  ComponentFixture f(env);
  f.box.SetComponents({Component(1, u"Cover"), Component(2, u"Pin")}, {Component(3, u"Bolt", 1)});
  HWND exclude = f.box.GetDlgItem(3331)->m_hWnd;
  TestInput::Click(exclude);
  TestInput::Click(f.box.GetDlgItem(3332)->m_hWnd);
  EXPECT_TRUE(f.log.entries.empty()) << "nothing selected, nothing to exclude";

  // A click by the user raises the selection event at once, which is why it stands before the
  // exclusion request in the log.
  ClickItem(f.made(), 1);
  EXPECT_EQ(f.box.GetSelectedComponents(), std::vector<ModelInterface*>{Model(2)});
  TestInput::Click(exclude);
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"SelectionChanged(true,true)", "ExclusionRequested(true)"}));

  // Focusing the other list leaves one list's selection.
  f.log.Clear();
  ClickItem(f.bought(), 0);
  // The pin selected in the manufactured list is gone from the result: a click in one list clears
  // the selection of the other.
  EXPECT_EQ(f.box.GetSelectedComponents(), std::vector<ModelInterface*>{Model(3)});

  auto* combo = static_cast<CComboBox*>(f.box.GetDlgItem(3333));
  // The test fills the type list itself: "Template" carries 0 and "Purchased" 1. AddString returns
  // the index at which the entry was put, so each value is attached to its own text even if the
  // list sorts.
  for (int type : {0, 1}) combo->SetItemData(combo->AddString(type ? u"Purchased" : u"Template"), type);
  f.log.Clear();
  ChooseEntry(&f.box, 3333, 1);
  EXPECT_EQ(engine->refreshes, 1) << "the host is refreshed before the event";
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"ComponentTypeChosen(1,true)"});
  // Types are looked up by the value attached to an entry, not by its position or text.
  f.box.SelectComponentType(0);
  EXPECT_EQ(combo->GetCurSel(), 0);
  f.box.SelectComponentType(7);
  EXPECT_EQ(combo->GetCurSel(), 0) << "no entry carries 7";
}

TEST(ComponentTypeDialog, PurchaseCostCommitsAndLabels) {
  PaneEnvironment env;
  // The currency is emptied before the fixture creates the box, so the label has to fall back to
  // USD.
  env.bridge.units->currency = u"";
  ComponentFixture f(env);
  const CString usdLabel = u"USD/" + env.Text(3356);
  EXPECT_EQ(TextOf(&f.box, 3338), usdLabel);
  // The text at the start has one decimal; a cost shown through ShowPurchaseCost is written with
  // two, as 12.5 becomes "12.50" below.
  EXPECT_EQ(TextOf(&f.box, 3334), CString(u"0.0"));
  f.box.ShowPurchaseCost(12.5, false);
  EXPECT_EQ(TextOf(&f.box, 3334), CString(u"12.50"));
  EXPECT_EQ(TextOf(&f.box, 3338), usdLabel) << "no currency leaves the label";
  // With the second argument true the amount is ignored and "***" stands for costs that differ.
  f.box.ShowPurchaseCost(0, true);
  EXPECT_EQ(TextOf(&f.box, 3334), CString(u"***"));

  HWND edit = f.box.GetDlgItem(3334)->m_hWnd;
  // Puts a text into the field and sends the notification an edit control gives on losing the
  // focus, which is what makes the box read the field.
  auto commit = [&](const char16_t* text) {
    ::SetWindowTextW(edit, text);
    f.box.SendMessage(WM_COMMAND, MAKEWPARAM(3334, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
  };
  // "***" is what the field already shows, so it commits nothing. "1e3" is new, raises CostChanged
  // and is read as 1000. "1E3" differs from the last committed text only in case, so no second
  // event follows.
  commit(u"***");
  commit(u"1e3");
  commit(u"1E3");
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"CostChanged"}) << "the same text, in another case, commits nothing";
  EXPECT_DOUBLE_EQ(f.box.GetPurchaseCost(), 1000.0);

  // Typed and committed with Enter.
  f.log.Clear();
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  // The whole text was selected just before, so the typed characters replace "1E3" instead of
  // being added to it.
  TestInput::TypeText(u"42.5");
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"CostChanged"});
  EXPECT_DOUBLE_EQ(f.box.GetPurchaseCost(), 42.5);

  // Changed after the box was created: the labels below show EUR, so the currency is read again
  // when a cost is shown.
  env.bridge.units->currency = u"EUR";
  // The Partshelf cost can't be edited. The edit field is hidden, and control 3339 shows the
  // amount, two spaces and the currency label as one text.
  f.box.ShowPartshelfCost(3.25, false);
  EXPECT_FALSE(f.box.GetDlgItem(3334)->IsWindowVisible());
  EXPECT_EQ(TextOf(&f.box, 3339), u"3.25  EUR/" + env.Text(3356));
  f.box.ShowPartshelfCost(0, true);
  EXPECT_EQ(TextOf(&f.box, 3339), u"***  EUR/" + env.Text(3356));
  // Showing a purchase cost again undoes this: the static text is hidden and the label beside the
  // field takes the new currency.
  f.box.ShowPurchaseCost(4, false);
  EXPECT_EQ(TextOf(&f.box, 3338), u"EUR/" + env.Text(3356));
  EXPECT_FALSE(f.box.GetDlgItem(3339)->IsWindowVisible());

  // Without the cost row the box ends below the type list.
  CRect before, after, combo;
  f.box.GetWindowRect(&before);
  f.box.ShowCostRow(false);
  f.box.GetWindowRect(&after);
  f.box.GetDlgItem(3333)->GetWindowRect(&combo);
  EXPECT_FALSE(f.box.GetDlgItem(3334)->IsWindowVisible());
  EXPECT_LT(after.Height(), before.Height());
  // Both rectangles are in screen coordinates, so the bottoms can be compared directly. At most 9
  // pixels may remain below the type list.
  EXPECT_LE(after.bottom, combo.bottom + 9);
}

TEST(ComponentTypeDialog, AssemblyOptions) {
  PaneEnvironment env;
  ComponentFixture f(env);
  CWnd* option = f.box.GetDlgItem(3406);
  // The option belongs to the mode chosen with 3397 and is disabled until that mode is chosen.
  EXPECT_FALSE(option->IsWindowEnabled());
  // One click does two things in a fixed order: the option is checked and announced first, then
  // the mode. A handler of Mode2Chosen can thus rely on the option's event having come before.
  TestInput::Click(f.box.GetDlgItem(3397)->m_hWnd);
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"Mode2OptionToggled(true)", "Mode2Chosen"}));
  EXPECT_TRUE(option->IsWindowEnabled());
  EXPECT_EQ(static_cast<CButton*>(option)->GetCheck(), BST_CHECKED);
  f.log.Clear();
  TestInput::Click(option->m_hWnd);
  // The option was already cleared by the click before, so changing the mode raises only
  // Mode1Chosen and no second toggle.
  TestInput::Click(f.box.GetDlgItem(3398)->m_hWnd);
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"Mode2OptionToggled(false)", "Mode1Chosen"}));
  EXPECT_FALSE(option->IsWindowEnabled());
}

// ---- BodyTypeDialog ----

namespace {

// Leaves everything but identity and name at the defaults of BodyItem. With those a body counts as
// set up, which the selection test below relies on.
BodyItem MakeBody(int id, const char16_t* name) {
  BodyItem body;
  body.body = Body(id);
  body.name = name;
  return body;
}

// Built like ComponentFixture, with the handlers attached only after creation. The selection event
// has a single flag here, which the shared log can record, so only the type choice goes through
// taps.
struct BodyFixture {
  explicit BodyFixture(PaneEnvironment& env) : box(env.module) {
    EXPECT_EQ(box.CreateBox(&env.parent), 1);
    box.MoveWindow(0, 0, 300, 260);
    box.ShowWindow(SW_SHOW);
    log.Watch(box.SelectionChanged, "SelectionChanged");
    log.Watch(box.ExclusionRequested, "ExclusionRequested");
    box.BodyTypeChosen += std::make_pair(&taps, &Taps::BodyType);
  }
  ~BodyFixture() { box.DestroyWindow(); }
  BodyTypeDialog box;
  EventLog log;
  Taps taps{&log.entries};
};

}  // namespace

TEST(BodyTypeDialog, ItemKindDecisions) {
  // The rows follow the order of the decisions. Exclusion gives 4 whatever else is set. A body
  // without valid setup, or not costable, gives 5 unless a cost override, a tool option or a rate
  // override is present. After that types 0, 2 and 3 give 0, 3 and 2 directly, and in the other
  // rows the category decides: 0 gives 0, 3 gives 2, and 1 or 2 gives 1.
  const struct {
    const char* what;
    bool excluded, costOverride, toolOption, rateOverride, setupValid, costable;
    int type, category, kind;
  } cases[] = {
      {"excluded before everything", true, true, false, false, true, true, 0, 0, 4},
      {"not set up", false, false, false, false, false, true, 1, 1, 5},
      {"set up but not costable", false, false, false, false, true, false, 1, 1, 5},
      {"a cost override sets it up", false, true, false, false, false, false, 1, 1, 1},
      {"a tool option sets it up", false, false, true, false, false, false, 1, 1, 1},
      {"a rate override sets it up", false, false, false, true, false, false, 1, 1, 1},
      {"sheet metal type", false, false, false, false, true, true, 0, 1, 0},
      {"custom cost type", false, false, false, false, true, true, 2, 1, 3},
      {"weldment type", false, false, false, false, true, true, 3, 1, 2},
      {"plastic by category 0", false, false, false, false, true, true, 4, 0, 0},
      {"casting by category 3", false, false, false, false, true, true, 5, 3, 2},
      {"machining by category 2", false, false, false, false, true, true, 1, 2, 1},
      {"no type, category 1", false, false, false, false, true, true, -1, 1, 1},
  };
  for (const auto& c : cases) {
    BodyItem body = MakeBody(0, u"B");
    body.excluded = c.excluded;
    body.hasCostOverride = c.costOverride;
    body.hasToolOption = c.toolOption;
    body.hasRateOverride = c.rateOverride;
    body.setupValid = c.setupValid;
    body.costable = c.costable;
    body.bodyType = c.type;
    body.category = c.category;
    EXPECT_EQ(BodyKind(body), c.kind) << c.what;
  }
  BodyItem frame = MakeBody(0, u"Frame");
  // The number of instances is added to the name only in category 3. With the same count of 4, the
  // text is "Frame(4)" here and "Frame" once the category is 1.
  frame.category = 3;
  frame.instanceCount = 4;
  EXPECT_EQ(BodyText(frame), CString(u"Frame(4)"));
  frame.category = 1;
  EXPECT_EQ(BodyText(frame), CString(u"Frame"));
}

TEST(BodyTypeDialog, ListTypesAndQueries) {
  PaneEnvironment env;
  BodyFixture f(env);
  std::vector<BodyItem> bodies = {MakeBody(1, u"Plate"), MakeBody(2, u"Tube"), MakeBody(3, u"Rib"), MakeBody(4, u"Cap")};
  bodies[0].bodyType = 0;
  bodies[0].templatePath = u"/t/sheet.mrvcts";
  bodies[1].bodyType = 1;
  bodies[1].templatePath = u"/t/mill.mrvctm";
  bodies[2].bodyType = 1;
  bodies[2].templatePath = u"/t/MILL.mrvctm";
  bodies[2].setupValid = false;  // not set up
  bodies[3].bodyType = 1;
  bodies[3].templatePath = u"/t/mill.mrvctm";
  f.box.SetBodies(bodies);
  // SetBodies itself selects a body. Plate and Tube come first but are set up, so the choice falls
  // on Rib.
  EXPECT_EQ(f.box.GetSelectedBodies(), std::vector<BodyInterface*>{Body(3)}) << "the first body not set up";
  EXPECT_TRUE(f.box.HasIncompleteBody());
  EXPECT_FALSE(f.box.HasCategoryThreeBody());

  EXPECT_EQ(f.box.GetStoredType(Body(2)), 1);
  // No body with this identity was given, and -1 is returned for it.
  EXPECT_EQ(f.box.GetStoredType(Body(9)), -1);
  // Both bodies have type 1. That Rib is not set up plays no part in the comparison.
  EXPECT_FALSE(f.box.HasMixedTypes({Body(2), Body(3)}));
  EXPECT_TRUE(f.box.HasMixedTypes({Body(2), Body(9)})) << "a body the box does not know counts as -1";
  EXPECT_FALSE(f.box.HasMixedTypes({}));
  f.box.SetStoredType(Body(3), 5);
  // Setting the type of an unknown body has no effect and adds no body: the query below still
  // returns -1.
  f.box.SetStoredType(Body(9), 5);
  EXPECT_TRUE(f.box.HasMixedTypes({Body(2), Body(3)}));
  EXPECT_EQ(f.box.GetStoredType(Body(9)), -1);

  // The list starts with the sheet metal path, so collecting it again must add nothing. The
  // machining paths are appended once each: Cap repeats Tube's path and is dropped, while "MILL"
  // differs in case and is kept as a path of its own. Rib's path is collected although its stored
  // type was set to 5 above.
  std::vector<CString> paths = {u"/t/sheet.mrvcts"};
  f.box.CollectSheetMetalTemplatePaths(paths);
  f.box.CollectMachiningTemplatePaths(paths);
  EXPECT_EQ(paths, (std::vector<CString>{u"/t/sheet.mrvcts", u"/t/mill.mrvctm", u"/t/MILL.mrvctm"}));

  // A refill keeps the selection; a body picked by name is reported as not by the user.
  f.box.SelectBodiesByName({u"plate", u"CAP", u"none"});
  // The names matched without regard to case, and "none", which no body has, was passed over. The
  // refill must bring back both indices, 0 and 3.
  f.box.RefreshList();
  EXPECT_EQ(f.box.GetSelectedBodies(), (std::vector<BodyInterface*>{Body(1), Body(4)}));
  // Names that match no body clear the selection instead of leaving the old one.
  f.box.SelectBodiesByName({u"none"});
  EXPECT_TRUE(f.box.GetSelectedBodies().empty());
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"SelectionChanged(false)"});
}

TEST(BodyTypeDialog, TypeChoiceAndUserInput) {
  PaneEnvironment env;
  BodyFixture f(env);
  f.box.SetBodies({MakeBody(1, u"Plate"), MakeBody(2, u"Tube")});
  // The value beside each text is what SelectType looks for; the texts play no part in the
  // expectations.
  f.box.SetTypeChoices({{u"Sheet metal", 0}, {u"Machining", 1}, {u"Molded", 2}, {u"Weldment", 3}});
  auto* combo = static_cast<CComboBox*>(f.box.GetDlgItem(3185));
  const struct {
    // Several types share an entry: 4, 5 and 6 all select the one with value 2, while 0, 1 and 3
    // have entries of their own. The last row leaves the entry with value 0 selected, which the
    // check after the loop needs.
    int type, group, data;
  } cases[] = {{5, 2, 2}, {4, 2, 2}, {6, 2, 2}, {3, 2, 3}, {1, 2, 1}, {0, 2, 0}};
  for (const auto& c : cases) {
    f.box.SelectType(c.type, c.group);
    EXPECT_EQ(ComboData(&f.box, 3185)[combo->GetCurSel()], c.data) << c.type << "/" << c.group;
  }
  f.box.SelectType(8, 2);
  EXPECT_EQ(ComboData(&f.box, 3185)[combo->GetCurSel()], 0) << "a type with no entry keeps the selection";

  ChooseEntry(&f.box, 3185, 3);
  // Clearing the list from code raises no event, so the log holds only the type choice, where
  // index 3 carries the value 3. The click below then starts from an empty selection.
  f.box.GetList().SelectNone();
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"BodyTypeChosen(3,true)"});
  f.log.Clear();
  RECT r{};
  f.box.GetList().GetItemRect(1, &r);
  TestInput::Click(f.box.GetList().m_hWnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  TestInput::Click(f.box.GetDlgItem(3183)->m_hWnd);
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"SelectionChanged(true)", "ExclusionRequested(false)"}));
}

// ---- CostingMethodDialog ----

TEST(CostingMethodDialog, MethodsByCategory) {
  PaneEnvironment env;
  CostingMethodDialog box(false, env.module);
  ASSERT_EQ(box.CreateBox(&env.parent), 1);
  // Without any call to FillMethods the box offers the methods of categories 1 and 2.
  EXPECT_EQ(ComboData(&box, 3228), (std::vector<int>{1, 5, 4, 6})) << "the list at the start";
  const struct {
    int category;
    std::vector<int> data;
  } cases[] = {{0, {0, 1}}, {1, {1, 5, 4, 6}}, {2, {1, 5, 4, 6}}, {3, {1, 5, 4, 6, 3}}};
  for (const auto& c : cases) {
    box.FillMethods(c.category);
    EXPECT_EQ(ComboData(&box, 3228), c.data) << c.category;
  }
  CString text;
  static_cast<CComboBox*>(box.GetDlgItem(3228))->GetLBText(4, text);
  EXPECT_EQ(text, env.Text(3308));
  box.SelectMethod(3);
  EXPECT_EQ(box.GetSelectedMethod(), 3);
  // Method 0 exists only in category 0, while the list still holds category 3.
  box.SelectMethod(0);
  EXPECT_EQ(box.GetSelectedMethod(), -1) << "a method the category lacks clears the selection";
  box.DestroyWindow();
}

TEST(CostingMethodDialog, ChoiceRaisedOnceWhileHandled) {
  PaneEnvironment env;
  // The constructor flag decides which event a choice raises: MethodChosen with the method if
  // true, MethodChanged without arguments if false.
  for (bool withType : {true, false}) {
    CostingMethodDialog box(withType, env.module);
    ASSERT_EQ(box.CreateBox(&env.parent), 1);
    box.FillMethods(3);
    std::vector<std::string> entries;
    Taps taps{&entries};
    box.MethodChosen += std::make_pair(&taps, &Taps::Method);
    // The page's handler refills and selects again, which the list reports as another change.
    struct Page {
      CostingMethodDialog* box;
      std::vector<std::string>* entries;
      // Has to record the event itself, unlike Chosen below, whose event is already recorded by
      // taps.
      void Changed() {
        entries->push_back("MethodChanged");
        ChooseEntry(box, 3228, 0);
      }
      void Chosen(BodyTypeEnum) { ChooseEntry(box, 3228, 1); }
    } page{&box, &entries};
    box.MethodChanged += std::make_pair(&page, &Page::Changed);
    box.MethodChosen += std::make_pair(&page, &Page::Chosen);
    // Index 4 of category 3 is method 3. The handler then selects another entry from within the
    // event, and this nested change must raise nothing, or the handlers would call each other
    // without end.
    ChooseEntry(&box, 3228, 4);
    EXPECT_EQ(entries, std::vector<std::string>{withType ? "MethodChosen(3)" : "MethodChanged"});
    // Checks that the block on nested events is lifted after the first choice. Left in place, it
    // would keep the count at one.
    ChooseEntry(&box, 3228, 2);
    EXPECT_EQ(entries.size(), 2u) << "the box raises again once the last choice is handled";
    box.DestroyWindow();
  }
}

// ---- PartshelfPartTypeDialog ----

TEST(PartshelfPartTypeDialog, HeaderCheckSwitchesProcessing) {
  PaneEnvironment env;
  PartshelfPartTypeDialog box(env.module);
  ASSERT_EQ(box.CreateBox(&env.parent), 1);
  // The check box in the header is added by its owner and is not part of CreateBox.
  // SetExpandNeedsCheck below ties opening the box to it.
  box.AddHeaderCheckBox(PartshelfPartTypeDialog::kHeaderCheck);
  box.MoveWindow(0, 0, 300, 260);
  box.ShowWindow(SW_SHOW);
  box.SetExpanded(false);
  box.SetExpandNeedsCheck();
  EventLog log;
  log.Watch(box.ProcessingToggled, "ProcessingToggled");
  log.Watch(box.ExclusionRequested, "ExclusionRequested");
  EXPECT_FALSE(box.GetDlgItem(3399)->IsWindowVisible());
  EXPECT_FALSE(box.GetDlgItem(3185)->IsWindowVisible());

  const POINT header{150, 4};  // above the list: the tests load no header pictures
  TestInput::Click(box.m_hWnd, header);
  EXPECT_FALSE(box.IsExpanded()) << "a clear header check keeps the box shut";
  ::SendMessageW(box.m_hWnd, WM_COMMAND, MAKEWPARAM(PartshelfPartTypeDialog::kHeaderCheck, BN_CLICKED), 0);
  // The notification alone turned the check on, opened the box, and enabled the part list and the
  // cost field.
  EXPECT_TRUE(box.IsChecked());
  EXPECT_TRUE(box.IsExpanded());
  EXPECT_TRUE(box.GetList().IsWindowEnabled());
  EXPECT_TRUE(box.GetDlgItem(3326)->IsWindowEnabled());
  TestInput::Reset();  // not a double click
  TestInput::Click(box.m_hWnd, header);
  EXPECT_FALSE(box.IsExpanded()) << "a header click shuts an open box";
  ::SendMessageW(box.m_hWnd, WM_COMMAND, MAKEWPARAM(PartshelfPartTypeDialog::kHeaderCheck, BN_CLICKED), 0);
  // The second notification clears the check and disables the controls. The box was already shut
  // by the header click and stays so.
  EXPECT_FALSE(box.GetList().IsWindowEnabled());
  EXPECT_FALSE(box.GetDlgItem(3326)->IsWindowEnabled());
  EXPECT_FALSE(box.IsExpanded());
  // The two header clicks left no entry: opening or shutting the box doesn't count as switching
  // the processing.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"ProcessingToggled(true)", "ProcessingToggled(false)"}));
  box.DestroyWindow();
}

TEST(PartshelfPartTypeDialog, PartsSelectionAndCost) {
  PaneEnvironment env;
  PartshelfPartTypeDialog box(env.module);
  ASSERT_EQ(box.CreateBox(&env.parent), 1);
  box.MoveWindow(0, 0, 300, 260);
  box.ShowWindow(SW_SHOW);
  EventLog log;
  Taps taps{&log.entries};
  box.SelectionChanged += std::make_pair(&taps, &Taps::Selection);
  log.Watch(box.ExclusionRequested, "ExclusionRequested");
  log.Watch(box.CostChanged, "CostChanged");
  box.SetParts({Component(1, u"Nut M8"), Component(2, u"Screw M8", 2, true)});
  // A part in this list has kind 9 even with costing mode 0; an excluded one has kind 4 as in the
  // component lists.
  EXPECT_EQ(box.GetList().GetKind(0), 9);
  EXPECT_EQ(box.GetList().GetKind(1), 4);
  // With nothing selected an exclusion button raises no event.
  TestInput::Click(box.GetDlgItem(3182)->m_hWnd);
  EXPECT_TRUE(log.entries.empty());
  box.SelectByName(u"screw m8");
  // Replaces the selection by name, so only the nut remains. Each of the two calls raises its own
  // event, which accounts for the first two entries checked below.
  box.SelectParts({Model(1)});
  EXPECT_EQ(box.GetSelectedParts(), std::vector<ModelInterface*>{Model(1)});
  TestInput::Click(box.GetDlgItem(3183)->m_hWnd);
  box.ShowCost(7.5, false);
  EXPECT_EQ(TextOf(&box, 3326), CString(u"7.50"));
  EXPECT_EQ(TextOf(&box, 3187), u"EUR/" + env.Text(3356));
  HWND edit = box.GetDlgItem(3326)->m_hWnd;
  ::SetWindowTextW(edit, u"7.50");
  // This message, with the window of the field as its last argument, commits the text. "7.50" is
  // what ShowCost has put there, so nothing is raised; "8" below is a change and raises
  // CostChanged once.
  box.SendMessage(WM_USER + 100, 0, reinterpret_cast<LPARAM>(edit));
  ::SetWindowTextW(edit, u"8");
  box.SendMessage(WM_USER + 100, 0, reinterpret_cast<LPARAM>(edit));
  EXPECT_DOUBLE_EQ(box.GetCost(), 8.0);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"SelectionChanged(false,false)", "SelectionChanged(false,false)",
                                                   "ExclusionRequested(false)", "CostChanged"}));
  // Empties the selection and also disables the exclusion button.
  box.ClearSelectionAndDisable();
  EXPECT_TRUE(box.GetSelectedParts().empty());
  EXPECT_FALSE(box.GetDlgItem(3182)->IsWindowEnabled());
  box.DestroyWindow();
}

// ---- OperationOptionsDialog ----

TEST(OperationOptionsDialog, RadiosRaiseValueThenMode) {
  PaneEnvironment env;
  OperationOptionsDialog box(env.module);
  ASSERT_EQ(box.CreateBox(&env.parent), 1);
  box.MoveWindow(0, 0, 300, 200);
  box.ShowWindow(SW_SHOW);
  EventLog log;
  Taps taps{&log.entries};
  log.Watch(box.CostOptionChanged, "CostOptionChanged");
  log.Watch(box.RateOptionChanged, "RateOptionChanged");
  box.ListOptionChosen += std::make_pair(&taps, &Taps::Option);
  log.Watch(box.ListModeToggled, "ListModeToggled");
  // Called after the handlers are attached, so that the empty log below proves that a reset raises
  // nothing.
  box.ResetOptions();
  EXPECT_EQ(TextOf(&box, 3205), CString(u"0.00"));
  EXPECT_EQ(TextOf(&box, 3206), CString(u"0.00"));
  EXPECT_EQ(TextOf(&box, 3227), CString(u"EUR"));
  EXPECT_EQ(TextOf(&box, 3229), CString(u"EUR/"));
  EXPECT_EQ(static_cast<CComboBox*>(box.GetDlgItem(3226))->GetCount(), 7);
  EXPECT_TRUE(log.entries.empty());

  // For each radio button: the events in order, the value's before the mode's, and the one field
  // it enables. Only the button for the tool list reports the list mode as true.
  const struct {
    int radio;
    std::vector<std::string> events;
    bool costEnabled, rateEnabled, listEnabled;
  } cases[] = {
      {3223, {"CostOptionChanged", "ListModeToggled(false)"}, true, false, false},
      {3228, {"RateOptionChanged", "ListModeToggled(false)"}, false, true, false},
      {3225, {"ListOptionChosen(0)", "ListModeToggled(true)"}, false, false, true},
  };
  for (const auto& c : cases) {
    log.Clear();
    TestInput::Click(box.GetDlgItem(c.radio)->m_hWnd);
    EXPECT_EQ(log.entries, c.events) << c.radio;
    // IsWindowEnabled returns an integer, and the comparison with 0 turns it into the bool the
    // table holds.
    EXPECT_EQ(box.GetDlgItem(3205)->IsWindowEnabled() != 0, c.costEnabled);
    EXPECT_EQ(box.GetDlgItem(3206)->IsWindowEnabled() != 0, c.rateEnabled);
    EXPECT_EQ(box.GetDlgItem(3226)->IsWindowEnabled() != 0, c.listEnabled);
  }
  log.Clear();
  // The list mode is already on, so only the option is raised, without another ListModeToggled.
  ChooseEntry(&box, 3226, 5);
  EXPECT_EQ(log.entries, std::vector<std::string>{"ListOptionChosen(5)"});

  // Setting a value also checks its radio button. Rates are written with seven decimals and costs
  // with two, so 0.25 appears as "0.2500000" and 3.5 as "3.50".
  box.SetRateValue(0.25);
  EXPECT_EQ(TextOf(&box, 3206), CString(u"0.2500000"));
  EXPECT_EQ(static_cast<CButton*>(box.GetDlgItem(3228))->GetCheck(), BST_CHECKED);
  box.SetCostValue(3.5);
  EXPECT_EQ(TextOf(&box, 3205), CString(u"3.50"));
  EXPECT_EQ(static_cast<CButton*>(box.GetDlgItem(3228))->GetCheck(), BST_UNCHECKED);
  EXPECT_DOUBLE_EQ(box.GetCostValue(), 3.5);
  // The rate keeps its value although the cost is now the checked option.
  EXPECT_DOUBLE_EQ(box.GetRateValue(), 0.25);
  box.DestroyWindow();
}

// What the page shows for the selected bodies: one option chosen with only its field enabled, "***" or no
// tool where the bodies differ; the rate and the tools can be withheld.
TEST(OperationOptionsDialog, AShownOptionIsTheCheckedOneAndOnlyItsFieldIsEnabled) {
  PaneEnvironment env;
  OperationOptionsDialog box(env.module);
  ASSERT_EQ(box.CreateBox(&env.parent), 1);
  box.ResetOptions();
  // The rows run one after another on the same box, so each also checks that the option shown
  // before is undone. A null text means the row is judged by the tool choice, where -1 stands for
  // bodies with different tools.
  const struct {
    const char* what;
    std::function<void()> show;
    int radio, enabledField;
    const char16_t* text;
    int tool;
  } cases[] = {
      {"a cost", [&] { box.SetCostValue(2.0); }, 3223, 3205, u"2.00", 0},
      {"mixed costs", [&] { box.ShowMixedCost(); }, 3223, 3205, u"***", 0},
      {"mixed rates", [&] { box.ShowMixedRate(); }, 3228, 3206, u"***", 0},
      {"a tool", [&] { box.ShowToolChoice(4); }, 3225, 3226, nullptr, 4},
      {"mixed tools", [&] { box.ShowToolChoice(-1); }, 3225, 3226, nullptr, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.show();
    // Goes through all three buttons and all three fields, so a second one left checked or enabled
    // fails the row too.
    for (int radio : {3223, 3228, 3225})
      EXPECT_EQ(static_cast<CButton*>(box.GetDlgItem(radio))->GetCheck(), radio == c.radio ? BST_CHECKED : BST_UNCHECKED);
    for (int field : {3205, 3206, 3226}) EXPECT_EQ(box.GetDlgItem(field)->IsWindowEnabled() != 0, field == c.enabledField);
    if (c.text) {
      EXPECT_EQ(TextOf(&box, c.enabledField), CString(c.text));
    } else {
      EXPECT_EQ(box.GetToolChoice(), c.tool);
    }
  }
  // The last row left the tool option checked. Withholding disables the rate and tool buttons
  // whatever is checked, while the cost button can still be used.
  box.EnableRateAndTools(false);
  EXPECT_TRUE(box.GetDlgItem(3223)->IsWindowEnabled());
  EXPECT_FALSE(box.GetDlgItem(3228)->IsWindowEnabled());
  EXPECT_FALSE(box.GetDlgItem(3225)->IsWindowEnabled());
  box.EnableRateAndTools(true);
  EXPECT_TRUE(box.GetDlgItem(3228)->IsWindowEnabled());
  box.DestroyWindow();
}

}  // namespace choice_boxes_test
