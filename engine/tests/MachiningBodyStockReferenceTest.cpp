// The machined body's stock taken from another solid: the same reference again changes only its derived
// texts, a body of the part or of a part file becomes the stock with its saved cost and volume, the three
// refusals show their texts and answer false, a file that cannot be a part file or was not confirmed
// leaves the body as it was, and the saved cost decides the state and the currency flag.
#include <fstream>
#include <stdexcept>

#include "MachiningBodyServicesTestSupport.h"
#include "FakeMachiningBody.h"
#include "HostModelCalls.h"
#include "MachiningTexts.h"
#include "mvmTemplateInfo.h"

namespace machining_stock_reference_test {

using machining_services_test::ServicesBody;

// Kind 0 puts the name in bodyName, and any other kind puts it in filePath. StockReferenceOf(7,
// u"B") therefore carries a file path "B" and an empty body name.
Weldment::CustomStockSettings StockReferenceOf(int32_t kind, const char16_t* name) {
  Weldment::CustomStockSettings reference;
  reference.sourceKind = kind;
  (kind == 0 ? reference.bodyName : reference.filePath) = name;
  return reference;
}

// A held reference whose derived texts are told apart from a new record's.
void HoldStockReference(ServicesBody& body, Weldment::CustomStockSettings held) {
  // These four values differ from what a lookup would fill in, so a test can tell whether the
  // derived values were kept or worked out again.
  held.label1 = u"held cost";
  held.label2 = u"held volume";
  held.value2 = 5.0;
  held.count = 0;
  // Written straight through the accessor, so nothing is looked up and no message is shown. The
  // change flag also stays unset, which the tests that later expect ReferenceChanged() to be false
  // rely on.
  body.Reference() = held;
}

// Expected messages are loaded by id from the same engine texts, so the tests pin which text is
// shown and not its wording.
std::string StockReferenceText(uint32_t id) { return Weldment::LoadEngineText(id).ToUtf8(); }

class MachiningBodyStockReference : public machining_services_test::Fixture {};

}  // namespace machining_stock_reference_test

using machining_stock_reference_test::MachiningBodyStockReference;
using machining_stock_reference_test::ServicesBody;
using machining_stock_reference_test::StockReferenceOf;

TEST_F(MachiningBodyStockReference, TheSameReferenceWithoutForceTakesOnlyTheHeldDerivedTexts) {
  OpenPart(configtest::Blocks(2));
  ServicesBody body(Configuration(), IdOf(u"A"));
  machining_stock_reference_test::HoldStockReference(body, StockReferenceOf(0, u"B"));
  Weldment::CustomStockSettings again = StockReferenceOf(0, u"b");  // names compare without case
  // value1 is not one of the derived values, so the new 3.0 must win, while the new label1 must
  // give way to the held "held cost".
  again.value1 = 3.0;
  again.label1 = u"new cost";
  EXPECT_TRUE(body.SetStockReference(again, false));
  EXPECT_EQ(body.Reference().bodyName, CString(u"b"));
  EXPECT_DOUBLE_EQ(body.Reference().value1, 3.0);
  EXPECT_EQ(body.Reference().label1, CString(u"held cost"));
  EXPECT_EQ(body.Reference().label2, CString(u"held volume"));
  EXPECT_DOUBLE_EQ(body.Reference().value2, 5.0);
  EXPECT_EQ(body.Reference().count, 0);
  // No change flag and no stock object together show that the call ended before any lookup,
  // although it answered true.
  EXPECT_FALSE(body.ReferenceChanged());
  EXPECT_FALSE(body.StockHostObject());
  // A kind that is neither 0 nor 1 is taken the same way, even when forced.
  EXPECT_TRUE(body.SetStockReference(StockReferenceOf(7, u"B"), true));
  EXPECT_FALSE(body.ReferenceChanged());
  // Forced, the same reference is looked up again.
  AnswerCostTexts(u"12.50", u"EUR");
  // The cost texts have to be set before this call, because the forced lookup reads the saved cost
  // while it runs.
  EXPECT_TRUE(body.SetStockReference(StockReferenceOf(0, u"B"), true));
  EXPECT_TRUE(body.ReferenceChanged());
  EXPECT_TRUE(body.StockHostObject());
}

TEST_F(MachiningBodyStockReference, ABodyOfThePartBecomesTheStockWithItsSavedCostAndVolume) {
  OpenPart(configtest::Blocks(2));
  AnswerCostTexts(u"12.50", u"EUR");
  ServicesBody body(Configuration(), IdOf(u"A"));
  ASSERT_TRUE(body.SetCustomStock(StockReferenceOf(0, u"B")));
  ASSERT_TRUE(body.StockHostObject());
  CComBSTR name;
  body.StockHostObject()->GetName(&name);
  EXPECT_EQ(CString(name.m_str), CString(u"B"));
  const Weldment::CustomStockSettings& held = body.Reference();
  // The label keeps the saved text as it stands, "12.50" with a space after it, while value2 holds
  // the parsed number 12.5.
  EXPECT_EQ(held.label1.ToUtf8(), machining_stock_reference_test::StockReferenceText(3429) + ": 12.50 ");
  EXPECT_DOUBLE_EQ(held.value2, 12.5);
  EXPECT_EQ(held.secondValue, 0);
  // Without a template there is no currency to match.
  EXPECT_EQ(held.count, 0);
  // The volume is given in template units: without a template, as every conversion of the body, 0.
  EXPECT_EQ(held.label2.ToUtf8(), machining_stock_reference_test::StockReferenceText(3124) + ": 0 ");
  EXPECT_DOUBLE_EQ(body.GetReferenceCostValue(), 12.5);
  EXPECT_EQ(body.GetReferenceVolume(), 0.0);
  // Measured directly on the stock body, the volume is 0.1 * 0.06 * 0.02 = 0.00012. The 0 above
  // thus comes from the missing template and not from an empty body.
  EXPECT_NEAR(::GetBodyVolume(body.StockHostObject()), 0.1 * 0.06 * 0.02, 1e-12);
  EXPECT_TRUE(body.ReferenceChanged());
  // Finding the stock body must not leave any of these ids suppressed in the part.
  for (int id : {11, 50, 30}) EXPECT_FALSE(part->GetSuppressor().IsSuppressed(id)) << id;
  // An empty name lets the stock body go.
  EXPECT_TRUE(body.SetCustomStock(StockReferenceOf(0, u"")));
  EXPECT_FALSE(body.StockHostObject());
}

TEST_F(MachiningBodyStockReference, ARefusedReferenceShowsItsTextAnswersFalseAndKeepsTheStockBody) {
  host::TestModelBuilder two;
  two.Block("Blank", {-1, -1, -1}, {2, 2, 2});
  two.Block("Offcut", {5, 5, 5}, {6, 6, 6});
  const CString twoBodies = SavePart("two.mrvprt", two);
  // A configuration of a single body.
  OpenPart(configtest::Blocks(1));
  AnswerCostTexts(u"12.50", u"EUR");
  // Each row pairs a reference that must be refused with the id of the text the refusal shows.
  struct Case {
    const char* what;
    Weldment::CustomStockSettings reference;
    uint32_t text;
  } cases[] = {
      {"a body the part does not have", StockReferenceOf(0, u"Z"), 3432},
      {"a file of several bodies for a configuration of one", StockReferenceOf(1, twoBodies.GetString()), 3430},
  };
  for (Case& c : cases) {
    ServicesBody body(Configuration(), IdOf(u"A"));
    // Noting the file as picked keeps the confirmation question out of the way, so the file case
    // is refused for its number of bodies.
    body.NoteUserPickedStockFile(twoBodies);
    // The stock body is set by hand, so that the check at the end of the loop can see it survive
    // the refusal.
    body.StockHostObject() = Body(u"A");
    machining_stock_reference_test::HoldStockReference(body, StockReferenceOf(0, u"A"));
    bridge.messages.clear();
    // The body case also gets a file path, so the expectation of an empty filePath below proves
    // that a refusal clears it for both kinds.
    c.reference.filePath = c.reference.sourceKind == 1 ? c.reference.filePath : CString(u"stale.mrvprt");
    EXPECT_FALSE(body.SetStockReference(c.reference, false)) << c.what;
    ASSERT_EQ(bridge.messages.size(), 1u) << c.what;
    EXPECT_EQ(bridge.messages[0], machining_stock_reference_test::StockReferenceText(c.text)) << c.what;
    EXPECT_TRUE(body.Reference().filePath.IsEmpty()) << c.what;
    EXPECT_EQ(body.Reference().label1, CString(u"held cost")) << c.what;
    EXPECT_DOUBLE_EQ(body.Reference().value2, 5.0) << c.what;
    // A refusal is not a full rollback: the new kind is taken and the change flag is set, while
    // the cost text, the cost value and the stock body stay.
    EXPECT_EQ(body.Reference().sourceKind, c.reference.sourceKind) << c.what;
    CComBSTR name;
    ASSERT_TRUE(body.StockHostObject()) << c.what;
    body.StockHostObject()->GetName(&name);
    EXPECT_EQ(CString(name.m_str), CString(u"A")) << c.what;
    EXPECT_TRUE(body.ReferenceChanged()) << c.what;
  }
}

TEST_F(MachiningBodyStockReference, AFileThatCannotBeAPartFileLeavesTheBodyAsItWas) {
  // A folder with the part file ending shows that neither the ending nor the existence of the path
  // is enough.
  std::filesystem::create_directory(folder + "/folder.mrvprt");
  std::ofstream(folder + "/notes.txt") << "text";
  OpenPart(configtest::Blocks(1));
  ServicesBody body(Configuration(), IdOf(u"A"));
  machining_stock_reference_test::HoldStockReference(body, StockReferenceOf(0, u"A"));
  // This must be a copy. Reference() gives access to the live record, so a reference to it would
  // follow every change and the comparisons below would prove nothing.
  const Weldment::CustomStockSettings before = body.Reference();
  for (const std::string& file : {folder + "/missing.mrvprt", folder + "/folder.mrvprt", folder + "/notes.txt"}) {
    bridge.messages.clear();
    const CString path = CString::FromUtf8(file);
    EXPECT_FALSE(body.SetStockReference(StockReferenceOf(1, path.GetString()), true)) << file;
    ASSERT_EQ(bridge.messages.size(), 1u) << file;
    // rfind with position 0 tests for a prefix: the message must begin with the text and the path,
    // and whatever follows is left open.
    EXPECT_EQ(bridge.messages[0].rfind(machining_stock_reference_test::StockReferenceText(3432) + " | " + file, 0), 0u)
        << bridge.messages[0];
    EXPECT_EQ(body.Reference().filePath, before.filePath) << file;
    EXPECT_EQ(body.Reference().sourceKind, before.sourceKind) << file;
    EXPECT_EQ(body.Reference().label1, before.label1) << file;
    EXPECT_FALSE(body.ReferenceChanged()) << file;
  }
  EXPECT_EQ(bridge.questions, 0);
  EXPECT_TRUE(app->SuspendCalls().empty()) << "nothing was opened";
}

TEST_F(MachiningBodyStockReference, AFileTheUserDidNotPickIsOpenedOnlyOnceConfirmed) {
  host::TestModelBuilder casting;
  // The block runs from -1 to 2 on each axis, so its volume is 3 * 3 * 3 = 27, the value expected
  // from the stock body below.
  casting.Block("Casting", {-1, -1, -1}, {2, 2, 2});
  const CString path = SavePart("casting.mrvprt", casting);
  OpenPart(configtest::Blocks(1));
  AnswerCostTexts(u"40.00", u"EUR");
  ServicesBody body(Configuration(), IdOf(u"A"));
  const Weldment::CustomStockSettings before = body.Reference();
  // Answer 2 declines the question and answer 1, used further down, accepts it.
  bridge.answers = {2};
  EXPECT_FALSE(body.SetCustomStock(StockReferenceOf(1, path.GetString())));
  EXPECT_EQ(bridge.questions, 1);
  EXPECT_TRUE(app->SuspendCalls().empty());
  EXPECT_EQ(body.Reference().filePath, before.filePath);
  EXPECT_FALSE(body.ReferenceChanged());

  bridge.answers = {1};
  EXPECT_TRUE(body.SetCustomStock(StockReferenceOf(1, path.GetString())));
  // The count rises from 1 to 2 because a declined file is not remembered: the same path is asked
  // about again.
  EXPECT_EQ(bridge.questions, 2);
  EXPECT_EQ(body.Reference().filePath, path);
  EXPECT_DOUBLE_EQ(body.Reference().value2, 40.0);
  ASSERT_TRUE(body.StockHostObject());
  EXPECT_NEAR(::GetBodyVolume(body.StockHostObject()), 27.0, 1e-9) << "the stock keeps the closed file's body";
  EXPECT_EQ(app->Documents().size(), 1u) << "the file is closed again";
  // The recognition's check keeps a part file's stock body: only a body of this part is looked up by name.
  bool usable = false;
  // usable starts as false, so the true expected below can only come from this call.
  body.CheckCustomStockBody(usable);
  EXPECT_TRUE(body.StockHostObject());
  EXPECT_TRUE(usable);
  // Once confirmed, and for a file the user picked, nothing is asked.
  EXPECT_TRUE(body.SetStockReference(StockReferenceOf(1, path.GetString()), true));
  EXPECT_EQ(bridge.questions, 2);
  ServicesBody other(Configuration(), IdOf(u"A"));
  // The note has to come before SetCustomStock, since the question is decided inside that call.
  other.NoteUserPickedStockFile(path);
  EXPECT_TRUE(other.SetCustomStock(StockReferenceOf(1, path.GetString())));
  EXPECT_EQ(bridge.questions, 2);
}

TEST_F(MachiningBodyStockReference, AFailureWhileOpeningKeepsTheReferenceAndAnswersFalse) {
  host::TestModelBuilder casting;
  casting.Block("Casting", {-1, -1, -1}, {2, 2, 2});
  const CString path = SavePart("casting.mrvprt", casting);
  OpenPart(configtest::Blocks(1));
  // The cost source throws once the file is being read, so the failure strikes after the host was
  // already switched for opening.
  Weldment::ReferencedPartCostReader::SetCostTextSource(
      [](Morvhost::IModelDocument*, long, const CString&, int32_t) -> CString {
        throw std::runtime_error("the costing data cannot be read");
      });
  ServicesBody body(Configuration(), IdOf(u"A"));
  body.NoteUserPickedStockFile(path);
  machining_stock_reference_test::HoldStockReference(body, StockReferenceOf(0, u"A"));
  const Weldment::CustomStockSettings before = body.Reference();
  EXPECT_FALSE(body.SetCustomStock(StockReferenceOf(1, path.GetString())));
  ASSERT_EQ(bridge.messages.size(), 1u);
  EXPECT_EQ(bridge.messages[0], machining_stock_reference_test::StockReferenceText(3432));
  EXPECT_EQ(body.Reference().sourceKind, before.sourceKind);
  EXPECT_EQ(body.Reference().bodyName, before.bodyName);
  EXPECT_TRUE(body.Reference().filePath.IsEmpty());
  EXPECT_FALSE(body.StockHostObject());
  // The change flag is set although the reference fields are kept, unlike a path rejected before
  // opening, which leaves the flag alone.
  EXPECT_TRUE(body.ReferenceChanged());
  // The host's switch is back on although the read failed.
  ASSERT_EQ(app->SuspendCalls().size(), 2u);
  EXPECT_EQ(app->SuspendCalls()[1].value, -1);
}

TEST_F(MachiningBodyStockReference, TheSavedCostDecidesTheStateAndTheCurrencyFlag) {
  OpenPart(configtest::Blocks(2));
  Weldment::machiningtest::TemplateFixture fixture;
  std::unique_ptr<Weldment::mvmTemplateInfo> info = fixture.Get()->GetTemplateInfo();
  info->currency_code = u"EUR";
  fixture.Get()->SetTemplateInfo(*info);
  // The template currency is EUR in all rows. A cost of 0.0005 turns state 0 into 1 but leaves 2
  // alone, while 0.001 already counts as a cost and resets 2 to 0. With a real cost "usd" fails to
  // match and "eur" matches, case ignored. "NA", "0.00" and an empty cost give state 1 and count
  // as matching even with USD.
  struct Case {
    const char16_t* saved;
    const char16_t* currency;
    int32_t stateBefore;
    int32_t state;
    int32_t matches;
  } cases[] = {
      {u"0.0005", u"EUR", 0, 1, 1}, {u"0.0005", u"EUR", 2, 2, 1}, {u"0.001", u"EUR", 2, 0, 1},
      {u"12.00", u"usd", 0, 0, 0},  {u"12.00", u"eur", 0, 0, 1},  {u"NA", u"USD", 0, 1, 1},
      {u"0.00", u"USD", 0, 1, 1},   {u"", u"USD", 1, 1, 1},
  };
  ServicesBody body(Configuration(), IdOf(u"A"));
  // Without a template the currency flag is 0 whatever the currency, so the matching rows need
  // this call.
  body.UseTemplate(fixture.Get());
  for (const Case& c : cases) {
    Weldment::CustomStockSettings reference = StockReferenceOf(0, u"B");
    reference.secondValue = c.stateBefore;
    // Called directly on a local record, so each row starts from its own state and no lookup or
    // message takes part.
    body.FillStockReference(Body(u"B"), {c.saved, c.currency}, reference);
    const std::string what = CString(c.saved).ToUtf8() + " " + CString(c.currency).ToUtf8();
    EXPECT_EQ(reference.secondValue, c.state) << what;
    EXPECT_EQ(reference.count, c.matches) << what;
  }
}

TEST_F(MachiningBodyStockReference, EachErrorCodeShowsItsText) {
  OpenPart(configtest::Blocks(1));
  ServicesBody body(Configuration(), IdOf(u"A"));
  // Code 4 has no text of its own: it still shows one message, but an empty one.
  const std::pair<int32_t, uint32_t> codes[] = {{1, 3430}, {2, 3431}, {3, 3432}, {5, 3433}, {6, 3440}, {4, 0}};
  for (const auto& [code, text] : codes) {
    bridge.messages.clear();
    body.ShowStockReferenceError(code);
    ASSERT_EQ(bridge.messages.size(), 1u);
    EXPECT_EQ(bridge.messages[0], text ? machining_stock_reference_test::StockReferenceText(text) : std::string())
        << code;
    // If a text failed to load, both sides of the comparison above would be empty and equal, so
    // known codes must also show something.
    if (text) {
      EXPECT_FALSE(bridge.messages[0].empty()) << code;
    }
  }
}
