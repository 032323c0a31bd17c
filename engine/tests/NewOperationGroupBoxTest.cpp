// The new-operation box on a page without host: kinds, typed values, the live summary, and what accepting
// the page adds or replaces (and leaves alone when it cannot).
#include <gtest/gtest.h>

#include "NewOperationGroupBox.h"
#include "PageTexts.h"

#include "CustomOperationPageTestSupport.h"

namespace {

using pagetest::FakeControl;
using pagetest::Text;
using Weldment::BodyInterface;
using Weldment::CustomOperationInterface;
using Weldment::NewOperationGroupBox;
namespace pagetext = Weldment::pagetext;
using Kind = FakeControl::Kind;

// Builds the box on a fake page the way a page would: the body gets its model first, then the page
// is created, then the box makes its controls and expands. Tests then act on the fake controls
// directly, raise events through the group box, and end with page.Close.
struct NewBoxFixture {
  explicit NewBoxFixture(bool timeAllowed = true, int32_t bodyType = 1) {
    body.model = &part;
    body.bodyType = bodyType;
    page.Create(u"Custom Operation", 8227);
    box = std::make_unique<NewOperationGroupBox<BodyInterface>>(&body, pagetest::Texts(), timeAllowed);
    box->CreateControls(&page);
    box->Expand(true);
    // The group box exists only once CreateControls has run; at(0) throws if none was made, so a
    // broken setup stops here instead of failing later through a null pointer.
    groupBox = page.boxes.at(0);
  }
  // The box goes first, while the page, body and part it was given are still alive.
  ~NewBoxFixture() { box.reset(); }

  // Controls are found by kind and creation order, not by id. Reordering the text boxes in
  // CreateControls shifts these indexes, and with them the field numbers 0, 1 and 2 in the
  // refused-input table.
  FakeControl* Description() { return groupBox->Nth(Kind::Text, 0); }
  FakeControl* SetupCost() { return groupBox->Nth(Kind::Text, 1); }
  FakeControl* Rate() { return groupBox->Nth(Kind::Text, 2); }
  FakeControl* CountBox() { return groupBox->Nth(Kind::Text, 3); }
  FakeControl* TimeBox() { return groupBox->Nth(Kind::Text, 4); }
  FakeControl* Distribution() { return groupBox->Nth(Kind::Combo, 0); }
  FakeControl* KindCombo() { return groupBox->Nth(Kind::Combo, 2); }
  // Relies on the summary label being the last control created; a control added after it would be
  // returned here instead.
  FakeControl* Summary() { return groupBox->controls.back().get(); }

  // Plays a user's keystroke: the text is set and TextChanged is raised, so the live handlers run.
  // Fill and the direct text assignments skip the event.
  void Type(FakeControl* box, const char16_t* text) {
    box->text = text;
    groupBox->events->TextChanged.Raise(box->id, box->text);
  }
  // Picks the item by its displayed text, because an item's index depends on which kinds the body
  // offers. If no item matches, the selection stays as it was and the event is still raised with
  // it.
  void ChooseKind(UINT itemId) {
    FakeControl* combo = KindCombo();
    const CString wanted = Text(itemId);
    for (size_t i = 0; i < combo->items.size(); ++i)
      if (combo->items[i] == wanted) combo->selected = static_cast<int16_t>(i);
    groupBox->events->ComboSelectionChanged.Raise(combo->id, combo->selected);
  }
  // Writes the three texts without raising TextChanged. Tests that use it depend on the box
  // reading its controls when the page closes, not on values gathered by the change handlers.
  void Fill(const char16_t* description, const char16_t* rate, const char16_t* setupCost) {
    Description()->text = description;
    Rate()->text = rate;
    SetupCost()->text = setupCost;
  }

  // Members are destroyed in reverse order, so the environment and the kinds scope outlive the
  // part, body, page and box declared below them.
  pagetest::PageEnvironment environment;
  customoptest::CustomOperationScope kinds;
  pagetest::PageTestPart part;
  pagetest::PageTestBody body;
  pagetest::FakePage page;
  std::unique_ptr<NewOperationGroupBox<BodyInterface>> box;
  // Points into the page, which owns it; it is looked up after CreateControls and must not be used
  // past the page.
  pagetest::FakeGroupBox* groupBox = nullptr;
};

// The volume item sits at index 6 when time is offered and at index 5 when it is not, so code that
// maps a selected index to a kind has to use the list built for that body.
TEST(NewOperationGroupBox, KindItemsFollowTheOwner) {
  NewBoxFixture machined(true, 1);
  // The weight item shows the unit symbol, so the expected text is built from the same units
  // service the box uses. It serves for both fixtures.
  const CString weight = Text(pagetext::kKindWeight) + u" (" + machined.environment.units->GetUnitSymbol(1) + u")";
  EXPECT_EQ(machined.KindCombo()->items,
            (std::vector<CString>{Text(3023), Text(3025), Text(3024), weight, Text(3047), Text(3101), Text(3401)}));
  // A sheet-metal body has no time item; its volume item moves up.
  NewBoxFixture sheetMetal(false, 0);
  EXPECT_EQ(sheetMetal.KindCombo()->items,
            (std::vector<CString>{Text(3023), Text(3025), Text(3024), weight, Text(3047), Text(3401)}));
  // Leaving the time item out must also keep the time text box disabled.
  EXPECT_FALSE(sheetMetal.TimeBox()->enabled);
}

TEST(NewOperationGroupBox, AcceptingAddsANumberedUserOperationAndRecalculates) {
  NewBoxFixture f;
  f.Fill(u"Paint", u"12.5", u"30");
  // Reason 1 accepts the page. Close returns 0 when the page may close and 1 when the box holds it
  // open.
  EXPECT_EQ(f.page.Close(1), 0);
  ASSERT_EQ(f.body.operations.size(), 1u);
  CustomOperationInterface* added = f.body.operations.front();
  EXPECT_EQ(added->GetKind(), 0);
  // The number belongs to the operation's name only. The description stays plain, and it is the
  // key under which the definition is stored.
  EXPECT_EQ(added->GetName(), CString(u"Paint <1>"));
  EXPECT_EQ(added->GetDescription(), CString(u"Paint"));
  EXPECT_DOUBLE_EQ(added->GetRate(), 12.5);
  EXPECT_DOUBLE_EQ(added->GetSetupCostValue(), 30.0);
  EXPECT_TRUE(added->IsUserDefined());
  EXPECT_EQ(f.part.definitions.Definitions().count(u"Paint"), 1u);
  // One accept means one refresh and one recalculation, even though both a definition and an
  // operation were added.
  EXPECT_EQ(f.body.refreshes, 1);
  EXPECT_EQ(f.body.recalculations, 1);
}

TEST(NewOperationGroupBox, RefusedInputsKeepThePageOpenAndChangeNothing) {
  // Each row breaks one thing and leaves the other inputs acceptable, so the balloon can be tied
  // to one control. 1e400 is beyond the range of a double, about 1.8e308, so it stands for a
  // number that parses to infinity.
  struct Case {
    const char* what;
    const char16_t* description;
    const char16_t* rate;
    const char16_t* setupCost;
    // A value of 0 or more makes the part refuse that kind; -1 refuses nothing.
    int32_t refusedKind;
    UINT message;
    int field;  // 0 description, 2 rate, 1 setup cost, -1 kind combo
  } cases[] = {
      {"empty description", u"", u"1", u"0", -1, pagetext::kEmptyDescription, 0},
      {"letters as rate", u"Paint", u"abc", u"0", -1, pagetext::kNotANumber, 2},
      {"negative rate", u"Paint", u"-5", u"0", -1, pagetext::kNotANumber, 2},
      {"infinite setup cost", u"Paint", u"1", u"1e400", -1, pagetext::kNotANumber, 1},
      {"description taken", u"Taken", u"1", u"0", -1, pagetext::kDescriptionTaken, 0},
      {"kind refused by the document", u"Paint", u"1", u"0", 0, 3619, -1},
  };
  for (const Case& c : cases) {
    NewBoxFixture f;
    // One definition is present in each case. It provides the clash for the "description taken"
    // row, and it makes a count of 1 after closing mean that nothing was added.
    f.part.definitions.AddOperation(u"Taken", 1.0, 0, 0.0, 0, -1);
    if (c.refusedKind >= 0) f.part.refusedKinds.insert(c.refusedKind);
    f.Fill(c.description, c.rate, c.setupCost);
    EXPECT_EQ(f.page.Close(1), 1) << c.what;
    EXPECT_TRUE(f.body.operations.empty()) << c.what;
    EXPECT_EQ(f.part.definitions.Definitions().size(), 1u) << c.what;
    FakeControl* field = c.field < 0 ? f.KindCombo() : f.groupBox->Nth(Kind::Text, static_cast<size_t>(c.field));
    // Stops the test before back() is called on an empty list, which would be undefined behaviour.
    ASSERT_FALSE(field->balloons.empty()) << c.what;
    EXPECT_EQ(field->balloons.back(), Text(c.message)) << c.what;
    EXPECT_EQ(f.body.recalculations, 0) << c.what;
  }
}

TEST(NewOperationGroupBox, OnlyAcceptingReasonsAdd) {
  // Reasons 0, 2 and 3 close the page without adding, although the inputs are complete. Reason 6
  // adds the operation just as reason 1 does.
  for (int32_t reason : {0, 2, 3, 6}) {
    NewBoxFixture f;
    f.Fill(u"Paint", u"1", u"0");
    f.page.Close(reason);
    EXPECT_EQ(f.body.operations.size(), reason == 6 ? 1u : 0u) << reason;
  }
}

TEST(NewOperationGroupBox, TypedHoursBecomeMinutesAndNegativeTimesAreRefused) {
  NewBoxFixture f;
  // The kind is chosen first, since the time text is only read for a time operation.
  f.ChooseKind(pagetext::kKindTime);
  f.Fill(u"Polish", u"40", u"0");
  f.TimeBox()->text = u"-1";
  // The refused close leaves the box in use, so the same page can be corrected and accepted
  // afterwards; the single operation counted below shows the first attempt left nothing behind.
  EXPECT_EQ(f.page.Close(1), 1);
  EXPECT_EQ(f.TimeBox()->balloons.back(), Text(pagetext::kNotANumber));
  f.TimeBox()->text = u"1.5";
  EXPECT_EQ(f.page.Close(1), 0);
  ASSERT_EQ(f.body.operations.size(), 1u);
  auto* timed = dynamic_cast<Weldment::TimeCustomOperationInterface*>(f.body.operations.front());
  ASSERT_NE(timed, nullptr);
  // The box takes hours and the operation stores minutes: 1.5 x 60 = 90.
  EXPECT_DOUBLE_EQ(timed->GetTimeMinutes(), 90.0);
}

TEST(NewOperationGroupBox, StrokeCountsAreDigitsOnly) {
  NewBoxFixture f;
  f.ChooseKind(pagetext::kKindStroke);
  f.Fill(u"Punch", u"2", u"0");
  // A sign is refused even with digits after it, and so is a decimal point. The refusals run on
  // one fixture, so none of them may leave state that blocks the later accept.
  for (const char16_t* refused : {u"-", u"-9", u"1.5"}) {
    f.CountBox()->text = refused;
    EXPECT_EQ(f.page.Close(1), 1) << CString(refused).ToUtf8();
  }
  f.CountBox()->text = u"";
  EXPECT_EQ(f.page.Close(1), 0);
  // The count actually used is written back into the control, so the text and the stored stroke
  // count agree.
  EXPECT_EQ(f.CountBox()->text, CString(u"0"));
  auto* stroke = dynamic_cast<Weldment::StrokeCustomOperationInterface*>(f.body.operations.front());
  ASSERT_NE(stroke, nullptr);
  EXPECT_EQ(stroke->GetStrokeCount(), 0);
}

TEST(NewOperationGroupBox, TheSummaryFollowsTheTypedValues) {
  NewBoxFixture f;
  // With the distribution at 0 the setup cost is spread over the total quantity: 30 / 4 = 7.50 per
  // body. Adding the rate of 12.50 gives the total of 20.00.
  f.body.totalQuantity = 4;
  f.Distribution()->selected = 0;
  f.SetupCost()->text = u"30";
  // Only this change raises an event, so the handler has to read the setup cost from its control
  // as well as the rate that changed.
  f.Type(f.Rate(), u"12.5");
  EXPECT_EQ(f.Summary()->caption, Text(3009) + u"7.50 $\r\n\r\n" + Text(3022) + u"12.50 $\r\n\r\n" + Text(3035) +
                                      u"20.00 $");
  // A bare separator gets its zero; a comma is read as the point in use.
  f.Type(f.Rate(), u".");
  // The handler corrects the control's own text while the user types, which is why the test reads
  // the control back.
  EXPECT_EQ(f.Rate()->text, CString(u"0."));
  f.Type(f.Rate(), u"1,5");
  EXPECT_EQ(f.Rate()->text, CString(u"1.5"));
}

TEST(NewOperationGroupBox, OptionsSetTheirControlsAndFilters) {
  NewBoxFixture f;
  FakeControl* faceB = f.groupBox->Nth(Kind::Radio, 1);
  FakeControl* faceBox = f.groupBox->Nth(Kind::Selection, 0);
  FakeControl* edgeBox = f.groupBox->Nth(Kind::Selection, 1);
  FakeControl* strokeBox = f.groupBox->Nth(Kind::Selection, 2);
  FakeControl* bodyBox = f.groupBox->Nth(Kind::Selection, 3);
  // Every kind's controls start disabled, with nothing selectable.
  for (FakeControl* box : {faceBox, edgeBox, strokeBox, bodyBox}) {
    EXPECT_FALSE(box->enabled);
    // A filter of {0} is how a box that accepts no selection is marked here; an idle box must
    // return to it, not merely be disabled.
    EXPECT_EQ(box->filter, std::vector<int>{0});
  }
  const int clearsBefore = f.part.clears;
  f.ChooseKind(pagetext::kKindFace);
  EXPECT_TRUE(faceB->checked);
  EXPECT_TRUE(faceBox->enabled);
  EXPECT_EQ(faceBox->filter, std::vector<int>{2});
  // Changing the kind drops the current selection. The check asks for an increase only, so the
  // number of clears per change may vary.
  EXPECT_GT(f.part.clears, clearsBefore);
  f.ChooseKind(pagetext::kKindEdge);
  // Moving on to another kind must undo the previous one: the face box is disabled and gets its
  // empty filter back before the edge box is used.
  EXPECT_FALSE(faceBox->enabled);
  EXPECT_EQ(faceBox->filter, std::vector<int>{0});
  EXPECT_EQ(edgeBox->filter, std::vector<int>{1});
  f.ChooseKind(pagetext::kKindStroke);
  EXPECT_EQ(strokeBox->filter, (std::vector<int>{1, 2}));
  // Strokes start in typed-count mode: the selection box already has its filter but stays
  // disabled, while the count box takes input.
  EXPECT_FALSE(strokeBox->enabled);
  EXPECT_TRUE(f.CountBox()->enabled);
  f.ChooseKind(pagetext::kKindVolume);
  EXPECT_EQ(bodyBox->filter, std::vector<int>{76});
  EXPECT_TRUE(bodyBox->enabled);
}

TEST(NewOperationGroupBox, HelpOpensTheSheetMetalTopicOnlyForASheetMetalShapedActiveBody) {
  NewBoxFixture f;
  struct Case {
    bool activeBody;
    int32_t category;
    uint32_t topic;
  } cases[] = {{false, 1, 186109}, {true, 1, 186109}, {true, 0, 186108}};
  for (const Case& c : cases) {
    f.body.category = c.category;
    // The topic depends on the part's active body, so the pointer is set again for each case; a
    // null pointer gives the general topic.
    f.part.activeBody = c.activeBody ? &f.body : nullptr;
    f.environment.bridge.helpTopics.clear();
    bool handled = false;
    // The event passes the flag by reference, and the handler sets it to report that it opened the
    // help itself.
    f.groupBox->events->HelpRequested.Raise(handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(f.environment.bridge.helpTopics, std::vector<uint32_t>{c.topic}) << c.category;
  }
}

// Adds an existing user operation, with its matching definition, and loads it into the box, so
// that accepting replaces instead of adding.
struct LoadedFixture : NewBoxFixture {
  explicit LoadedFixture(bool timeAllowed = true, int32_t bodyType = 1) : NewBoxFixture(timeAllowed, bodyType) {
    part.definitions.AddOperation(u"Paint", 12.5, 0, 30.0, 0, -1);
    loaded = Weldment::CreateCustomOperation(0, &body);
    loaded->SetDescription(u"Paint");
    // The number 4 is deliberate: a first new operation would be named <1>, so a kept name can be
    // told from a newly numbered one.
    loaded->SetName(u"Paint <4>");
    loaded->SetRate(12.5);
    loaded->SetSetupCostValue(30.0);
    loaded->SetUserDefined();
    body.AddCustomOperation(loaded);
    // Loading comes last, because the box copies the operation's values into its controls and the
    // operation must already belong to the body.
    box->LoadOperation(loaded);
  }
  CustomOperationInterface* loaded = nullptr;
};

TEST(NewOperationGroupBox, ReplacingKeepsTheOldNameAndTheDefinition) {
  LoadedFixture f;
  EXPECT_EQ(f.groupBox->caption, Text(pagetext::kLoadedOperationCaption));
  EXPECT_EQ(f.Description()->text, CString(u"Paint"));
  // Only the rate changes. The description still matches an existing definition, which is allowed
  // here because it belongs to the loaded operation.
  f.Rate()->text = u"20";
  EXPECT_EQ(f.page.Close(1), 0);
  ASSERT_EQ(f.body.operations.size(), 1u);
  CustomOperationInterface* replacement = f.body.operations.front();
  EXPECT_NE(replacement, f.loaded);
  EXPECT_EQ(replacement->GetName(), CString(u"Paint <4>"));
  EXPECT_DOUBLE_EQ(replacement->GetRate(), 20.0);
  ASSERT_EQ(f.part.definitions.Definitions().count(u"Paint"), 1u);
  // The definition under the same description takes the new rate, going from 12.5 to 20.
  EXPECT_DOUBLE_EQ(f.part.definitions.Definitions().at(u"Paint").cost, 20.0);
  // After the replacement the box must let go of the old operation, or a further accept would act
  // on one the body no longer lists.
  EXPECT_EQ(f.box->GetLoadedOperation(), nullptr);
}

TEST(NewOperationGroupBox, ARefusedReplaceKeepsTheUsersOperation) {
  LoadedFixture f;
  // Kind 0 is the loaded operation's own kind, so creating the replacement fails. Nothing may be
  // removed or updated before that is known.
  f.part.refusedKinds.insert(0);
  f.Rate()->text = u"20";
  EXPECT_EQ(f.page.Close(1), 1);
  ASSERT_EQ(f.body.operations.size(), 1u);
  EXPECT_EQ(f.body.operations.front(), f.loaded);
  EXPECT_DOUBLE_EQ(f.loaded->GetRate(), 12.5);
  EXPECT_DOUBLE_EQ(f.part.definitions.Definitions().at(u"Paint").cost, 12.5);
  // The box still holds the operation, so the user can correct the input and accept again.
  EXPECT_EQ(f.box->GetLoadedOperation(), f.loaded);
}

TEST(NewOperationGroupBox, AVolumeOperationLoadsIntoTheVolumeItemOfAnyBody) {
  for (int32_t bodyType : {1, 0, -1}) {
    // Time is offered only for body type 1. The volume item therefore has a different index on the
    // other two, and the check below compares its text.
    NewBoxFixture f(bodyType != 0 && bodyType != -1, bodyType);
    CustomOperationInterface* volume = Weldment::CreateCustomOperation(7, &f.body);
    f.body.AddCustomOperation(volume);
    f.box->LoadOperation(volume);
    EXPECT_EQ(f.KindCombo()->GetSelectedText(), Text(pagetext::kKindVolume)) << bodyType;
  }
}

}  // namespace
