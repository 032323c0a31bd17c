// The rule page base: its heading strips and subscriptions, the layout, the row and structure-cell
// handlers, the sentence of each structure family, malformed sentence texts, the sentence layout under
// fixed text metrics, a page driven end to end over a real sheet-metal template, and its pictures.
#include <gtest/gtest.h>

#include <memory>

#include "RatebookStore.h"
#include "RulesTestSupport.h"
#include "mteRuleTestSupport.h"
#include "mteShellPictureSupport.h"
#include "ui/draw/CClientDC.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace RulesTabBaseTestFile {

using mrv::ui::TestInput;
using rulestest::PageHost;
using rulestest::Text;
using Weldment::RulesGrid;
using Weldment::RulesTabBase;

namespace {

// GetWindowRect answers in screen coordinates, so the result is moved into the page's client area.
// The rectangles expected by the layout tests are therefore relative to the page and don't depend
// on where the host window stands.
CRect RectInPage(RulesTabBase& page, CWnd& wnd) {
  CRect rect;
  wnd.GetWindowRect(&rect);
  page.ScreenToClient(&rect);
  return rect;
}

// Reads the text whether or not the label is visible, so a hidden label can still return text from
// an earlier sentence. Visibility needs its own check through LabelShown.
CString LabelText(RulesTabBase& page, UINT id) {
  CString text;
  page.GetSentenceLabel(id)->GetWindowText(text);
  return text;
}

// IsWindowVisible also looks at the parent windows. The answer is only meaningful while the page
// itself is shown, which PageHost does in its constructor.
bool LabelShown(RulesTabBase& page, UINT id) { return page.GetSentenceLabel(id)->IsWindowVisible() != FALSE; }

// The cast is unchecked, so pass only ids of sentence labels of this control type. A result of 0
// means no link: TestRulePage::Render sets the three link labels to 0 before a family renders and
// sets its own kinds.
int LinkKind(RulesTabBase& page, UINT id) {
  return static_cast<mvcStaticTextControl*>(page.GetSentenceLabel(id))->GetLinkId();
}

// The order is a contract with Shown::texts: entry i there is compared with the label at index i
// here. It isn't numeric, as 4439 comes after 4464 and 4465. Reordering it shifts the meaning of
// all the expected sentences below.
constexpr UINT kSentenceIds[] = {4434, 4435, 4436, 4437, 4438, 4464, 4465, 4439};

// One sentence as the eight labels show it: texts ("-" for a hidden label) and the three link kinds.
struct Shown {
  // "-" asks for a hidden label, while an empty string asks for a visible label without text. The
  // two are not interchangeable: a sentence with nothing after its condition value expects "" for
  // 4436, not "-".
  const char16_t* texts[8];
  int kinds[3];  // 4435, 4438, 4465
};

// Uses EXPECT checks only, so one mismatch doesn't hide the others of the same sentence. The
// `what` text names the table row in a failure message, since the tests call this in a loop.
void ExpectSentence(RulesTabBase& page, const Shown& expected, const char* what) {
  for (int i = 0; i < 8; ++i) {
    const UINT id = kSentenceIds[i];
    const CString want(expected.texts[i]);
    if (want == CString(u"-")) {
      EXPECT_FALSE(LabelShown(page, id)) << what << ": label " << id << " shows " << LabelText(page, id).ToUtf8();
      continue;
    }
    EXPECT_TRUE(LabelShown(page, id)) << what << ": label " << id;
    EXPECT_EQ(LabelText(page, id), want) << what << ": label " << id;
  }
  // Link kinds are compared even for hidden labels. A kind left over from the previous sentence
  // therefore fails here although nobody could click it, as with 4465, which must be back at 0
  // when its label is "-".
  const UINT links[] = {4435, 4438, 4465};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(LinkKind(page, links[i]), expected.kinds[i]) << what << ": link " << links[i];
}

}  // namespace

TEST(RulesTabBase, MakesBothHeadingStripsAndSubscribesBeforeTheGridsSetUp) {
  rulestest::Environment env;
  {
    // Constructed but never created as a window. The strips must still be null at this point,
    // which shows that they are made during window creation and not in the constructor.
    rulestest::TestRulePage unborn(nullptr);
    EXPECT_EQ(unborn.GetUpperHeading(), nullptr);
    EXPECT_EQ(unborn.GetLowerHeading(), nullptr);
    unborn.LayoutControls();  // no window, no strips: nothing happens
  }
  PageHost host;
  ASSERT_TRUE(host.created);
  EXPECT_EQ(host.page.GetDialogId(), 4406u);
  // One number serves twice for each strip: it is the id of the heading text the strip must show
  // and the dialog id of the placeholder control that must be hidden.
  const std::pair<Weldment::mteRuleHeadingDialog*, UINT> strips[] = {{host.page.GetUpperHeading(), 4412},
                                                                     {host.page.GetLowerHeading(), 4428}};
  for (const auto& [strip, text] : strips) {
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->IsWindowVisible());
    CString shown;
    strip->GetDlgItem(Weldment::mteRuleHeadingDialog::kHeadingId)->GetWindowText(shown);
    EXPECT_EQ(shown, Text(text));
    EXPECT_FALSE(host.page.GetDlgItem(text)->IsWindowVisible()) << "the placeholder " << text << " is hidden";
  }
  EXPECT_TRUE(host.page.IsSentenceHidden());
  // The structure combo keeps a copy of the structure-cell event taken in set-up: the base's handler is in
  // it, so leaving the entry row's structure cell gives the cell its combo look back.
  RulesGrid& g = host.page.GetRulesGrid();
  g.AddRuleRow(u"Deburr steel", Text(4417), Text(4418));
  g.CommitEntryRow();
  const ROWCOL entry = g.GetRowCount();
  // The event is raised on leaving the cell, so two moves are needed: first into column 3 of the
  // entry row, then out of it. CommitEntryRow has put the entry row last, which is why GetRowCount
  // gives its number.
  g.SetCurrentCell(entry, 3);
  g.SetCurrentCell(entry, 1);
  CGXStyle left;
  g.ComposeStyleRowCol(entry, 3, &left);
  EXPECT_EQ(left.GetControl(), 199);
  EXPECT_EQ(left.GetInterior(), Weldment::kGreyInterior);
  // A stored row's structure cell is static: leaving it changes nothing.
  host.page.log.clear();
  g.SetCurrentCell(1, 3);
  g.SetCurrentCell(1, 1);
  CGXStyle stored;
  g.ComposeStyleRowCol(1, 3, &stored);
  EXPECT_EQ(stored.GetControl(), Weldment::kCtrlStatic);
  // TestRulePage logs "structure left" when the grid raises StructureCellLeft. An empty log after
  // the clear above shows that the event isn't raised at all for a stored row, beyond the cell's
  // style being unchanged.
  EXPECT_TRUE(host.page.log.empty());
}

TEST(RulesTabBase, LaysOutTheGridAboveAFixedBottom) {
  struct Case {
    const char* what;
    int width, height;
  } cases[] = {{"first size", 560, 460}, {"wider", 800, 460}, {"taller", 560, 700}, {"wider and taller", 900, 800}};
  rulestest::Environment env;
  PageHost host;
  ASSERT_TRUE(host.created);
  RulesTabBase& page = host.page;
  page.GetRulesGrid().AddRuleRow(u"Deburr steel", Text(4417), Text(4418));
  page.GetRulesGrid().CommitEntryRow();
  int nameWidth = 0, categoryWidth = 0;
  for (const Case& c : cases) {
    page.MoveWindow(0, 0, c.width, c.height);
    CRect client;
    page.GetClientRect(&client);
    // Three pixels stay free on both sides: a client 560 wide gives a width of 554, so the grid
    // runs from 3 to 557.
    const int width = client.Width() - 6;
    const CRect grid = RectInPage(page, page.GetRulesGrid());
    // The vertical bounds are the same literals for all four sizes. Only the width follows the
    // page; a taller page leaves its extra height below the frame instead of giving it to the
    // grid.
    EXPECT_EQ(grid, CRect(3, 28, 3 + width, 350)) << c.what;
    EXPECT_EQ(RectInPage(page, *page.GetUpperHeading()), CRect(3, 0, 3 + width, 28)) << c.what;
    EXPECT_EQ(RectInPage(page, *page.GetLowerHeading()), CRect(3, 350, 3 + width, 380)) << c.what;
    // The frame begins at 375 while the lower heading ends at 380, so the two overlap by five
    // pixels on purpose of the expected layout. Moving either one alone breaks this pair of
    // numbers.
    EXPECT_EQ(RectInPage(page, *page.GetDlgItem(RulesTabBase::kFrameId)), CRect(3, 375, 3 + width, 455)) << c.what;
    // The name and category columns keep their fitted widths; the structure column takes the rest.
    RulesGrid& g = page.GetRulesGrid();
    CRect gridClient;
    g.GetClientRect(&gridClient);
    // The first size only records the widths, so its comparison below holds trivially. The later
    // sizes are what show that columns 1 and 2 don't grow with the page.
    if (nameWidth == 0) {
      nameWidth = g.GetColWidth(1);
      categoryWidth = g.GetColWidth(2);
    }
    EXPECT_EQ(g.GetColWidth(1), nameWidth) << c.what;
    EXPECT_EQ(g.GetColWidth(2), categoryWidth) << c.what;
    // The three columns together fill the grid's client width less 60. For a grid client 554 wide
    // the sum is 494, and a page 240 pixels wider must add all 240 to column 3.
    EXPECT_EQ(g.GetColWidth(1) + g.GetColWidth(2) + g.GetColWidth(3), gridClient.Width() - 60) << c.what;
  }
}

TEST(RulesTabBase, RowChangedCompletesOnlyRowsOfRealValues) {
  struct Case {
    const char* what;
    const char16_t* name;
    UINT category;  // a text id, or 0 for the text below
    UINT structure;
    bool complete;
  } cases[] = {
      {"all three chosen", u"Holes", 4417, 4419, true},
      {"name still the hint", nullptr, 4417, 4419, false},
      {"category still 4426", u"Holes", 4426, 4419, false},
      {"structure still 4415", u"Holes", 4417, 4415, false},
      {"blank name", u"   ", 4417, 4419, false},
  };
  rulestest::Environment env;
  for (const Case& c : cases) {
    // A fresh page for each case keeps the filled-column marks and the edited row of one case from
    // leaking into the next, where they could make an incomplete row look complete.
    PageHost host;
    RulesGrid& g = host.page.GetRulesGrid();
    g.AddRuleRow(u"Stored", Text(4417), Text(4418));
    g.CommitEntryRow();
    const ROWCOL entry = g.GetRowCount();
    g.SetCurrentCell(1, 1);
    // A null name stands for text 4097, the hint the name cell shows before anything is typed. The
    // handler must treat that text as no name, just like the blanks of the last case.
    g.SetValueRange(CGXRange(entry, 1), c.name ? CString(c.name) : Text(4097));
    g.SetValueRange(CGXRange(entry, 2), Text(c.category));
    g.SetValueRange(CGXRange(entry, 3), Text(c.structure));
    // The flag starts as complete, so the false cases prove that the handler clears it and doesn't
    // merely leave it untouched.
    g.SetRowCompleteFlag(1);
    host.page.OnRuleRowChanged(entry);
    EXPECT_EQ(g.GetRowCompleteFlag() != 0, c.complete) << c.what;
    // The marks are all or nothing. With only the name missing, category and structure hold real
    // values, yet none of the three columns may be marked as filled.
    for (size_t bit = 0; bit < 3; ++bit) EXPECT_EQ(g.IsColumnFilled(bit) != FALSE, c.complete) << c.what;
    EXPECT_EQ(g.GetEditedRow(), c.complete ? entry : 0u) << c.what;
  }
  // A stored row completes without marking the entry row's columns.
  PageHost host;
  RulesGrid& g = host.page.GetRulesGrid();
  g.AddRuleRow(u"Stored", Text(4417), Text(4418));
  g.CommitEntryRow();
  // Row 1 is the stored row. It sets the complete flag and becomes the edited row, but the column
  // marks belong to the entry row and must stay clear.
  host.page.OnRuleRowChanged(1);
  EXPECT_EQ(g.GetRowCompleteFlag(), 1);
  EXPECT_FALSE(g.IsColumnFilled(0));
  EXPECT_EQ(g.GetEditedRow(), 1u);
}

TEST(RulesTabBase, RendersTheSentenceOfEachStructureFamily) {
  struct Case {
    const char* what;
    int32_t structure;
    // Values go in slot by slot. Material structures take class and material in slots 0 and 1,
    // ranges take their two bounds there, and slot 2 holds the operation or the number. Structure
    // 14 with "1.5", "2", "Deburr" reads "1.5 kg - 2 kg" and "Deburr"; if either bound is empty,
    // the whole range falls back to "[weight range]".
    std::vector<CString> values;
    bool comma;
    // In this table 0 shows weights in kg and 1 in lb. Length ranges show "u0" instead, the symbol
    // that the test unit system makes from the kind number.
    int weightUnit;
    Shown shown;
  } cases[] = {
      {"custom operation on a material", 1, {u"Steel", u"S235", u"Deburr"}, false, 0,
       {{u"If the material is ", u"Steel ; S235", u"", u"add the operation ", u"Deburr", u" once", u"-", u"-"},
        {2, 3, 0}}},
      {"an operation the template no longer has", 1, {u"Steel", u"S235", u"Gone"}, false, 0,
       {{u"If the material is ", u"Steel ; S235", u"", u"add the operation ", u"[operation]", u" once", u"-", u"-"},
        {2, 3, 0}}},
      {"no class, a material", 1, {u"", u"S235", u"Paint"}, false, 0,
       {{u"If the material is ", u" ; S235", u"", u"add the operation ", u"Paint", u" once", u"-", u"-"}, {2, 3, 0}}},
      {"no material yet", 1, {u"Steel", u"", u""}, false, 0,
       {{u"If the material is ", u"[material]", u"", u"add the operation ", u"[operation]", u" once", u"-", u"-"},
        {2, 3, 0}}},
      {"weight range in kg", 14, {u"1.5", u"2", u"Deburr"}, false, 0,
       {{u"If the weight is ", u"1.5 kg - 2 kg", u"", u"add the operation ", u"Deburr", u"", u"-", u"-"}, {13, 3, 0}}},
      {"weight range in lb with a decimal comma", 14, {u"1.5", u"2.25", u"Deburr"}, true, 1,
       {{u"If the weight is ", u"1,5 lb - 2,25 lb", u"", u"add the operation ", u"Deburr", u"", u"-", u"-"},
        {13, 3, 0}}},
      {"one bound missing", 14, {u"1.5", u"", u"Deburr"}, false, 0,
       {{u"If the weight is ", u"[weight range]", u"", u"add the operation ", u"Deburr", u"", u"-", u"-"}, {13, 3, 0}}},
      {"length range", 18, {u"10", u"20", u"Paint"}, false, 0,
       {{u"If the length is ", u"10 u0 - 20 u0", u"", u"add the operation ", u"Paint", u"", u"-", u"-"}, {14, 3, 0}}},
      {"cost value on a material", 2, {u"Steel", u"S235", u"12.5", u"Total cost"}, true, 0,
       {{u"If the material is ", u"Steel ; S235", u"", u"apply ", u"12,5%", u" to the ", u"Total cost", u" of the part"},
        {2, 6, 4}}},
      {"cost value not entered yet", 15, {u"1", u"2", u"", u""}, false, 0,
       {{u"If the weight is ", u"1 kg - 2 kg", u"", u"apply ", u"[value]", u" to the ", u"[cost base]", u""},
        {13, 6, 4}}},
      {"cost on a material", 12, {u"Steel", u"S235", u"7.25"}, false, 0,
       {{u"If the material is ", u"Steel ; S235", u"", u"add ", u"7.25", u" u7 per part", u"-", u"-"}, {2, 12, 0}}},
      {"cost on a length range", 20, {u"1", u"2", u"3.5"}, true, 0,
       {{u"If the length is ", u"1 u0 - 2 u0", u"", u"add ", u"3,5", u" u7 per part", u"-", u"-"}, {14, 12, 0}}},
      {"percentage on a material", 13, {u"Steel", u"S235", u"5", u"Material cost"}, false, 0,
       {{u"If the material is ", u"Steel ; S235", u"", u"add ", u"5%", u" of the ", u"Material cost", u""},
        {2, 18, 19}}},
      {"percentage on a weight range, nothing entered", 17, {u"", u"", u"", u""}, false, 0,
       {{u"If the weight is ", u"[weight range]", u"", u"add ", u"[value]", u" of the ", u"[cost kind]", u""},
        {13, 18, 19}}},
  };
  rulestest::Environment env;
  PageHost host;
  ASSERT_TRUE(host.created);
  for (const Case& c : cases) {
    // Separator and weight unit are read while the sentence is rendered, so both must be set
    // before ShowValues. They are set for each case because the page is shared and would otherwise
    // keep the lb and comma of an earlier row.
    env.units->comma = c.comma;
    host.page.SetWeightUnitChoice(c.weightUnit);
    host.page.ShowValues(c.structure, c.values);
    EXPECT_FALSE(host.page.IsSentenceHidden()) << c.what;
    ExpectSentence(host.page, c.shown, c.what);
    // The rule keeps what was entered: the comma is only shown.
    if (c.values.size() > 2) {
      // For structure 2 the label reads "12,5%" while slot 2 still holds "12.5". The same check
      // covers the operation "Gone": the label falls back to "[operation]", but the rule keeps the
      // name.
      EXPECT_EQ(host.page.GetCurrentRule().parameterValues[2], c.values[2]) << c.what;
    }
  }
  // A structure without a sentence shows nothing.
  host.page.ShowValues(3, {u"1", u"x"});
  EXPECT_TRUE(host.page.IsSentenceHidden());
  for (UINT id : kSentenceIds) EXPECT_FALSE(LabelShown(host.page, id)) << id;
}

TEST(RulesTabBase, MalformedSentenceTextsShowNothingOrOnlyTheirWellFormedLine) {
  struct Case {
    const char* what;
    int32_t structure;
    std::vector<CString> values;
    bool hidden;
    // Left empty for the hidden cases, so its text pointers are null there. The loop below must
    // leave such a case before it reaches ExpectSentence.
    Shown shown;
  } cases[] = {
      {"no line feed", 1, {u"Steel", u"S235", u"Deburr"}, true, {}},
      {"an empty first line", 12, {u"Steel", u"S235", u"7"}, true, {}},
      {"the placeholder twice in line 1", 13, {u"Steel", u"S235", u"5", u"Material cost"}, false,
       {{u"", u"", u"", u"add ", u"5%", u" of the ", u"Material cost", u""}, {0, 18, 19}}},
      // Words after a value stay after it when a line begins with its placeholder.
      {"both lines begin with their placeholder", 14, {u"1", u"2", u"Paint"}, false,
       {{u"", u"1 kg - 2 kg", u" is the weight", u"", u"Paint", u" is added", u"-", u"-"}, {13, 3, 0}}},
      {"the cost kind placeholder twice", 17, {u"1", u"2", u"5", u"Total cost"}, false,
       {{u"If the weight is ", u"1 kg - 2 kg", u"", u"", u"5%", u" of ", u"Total cost", u", "}, {13, 18, 19}}},
      {"the value placeholder twice in a cost value line", 2, {u"Steel", u"S235", u"5", u"Total cost"}, false,
       {{u"If the material is ", u"Steel ; S235", u"", u"", u"", u"", u"-", u""}, {2, 0, 0}}},
  };
  rulestest::Environment env;
  // The page gets the odd module while the environment's services keep the normal one. Each of the
  // two sentence lines is judged by itself: structure 13 loses its first line, with link kind 0,
  // and still renders "add 5% of the Material cost".
  PageHost host(rulestest::OddTexts());
  ASSERT_TRUE(host.created);
  for (const Case& c : cases) {
    host.page.ShowValues(c.structure, c.values);
    EXPECT_EQ(host.page.IsSentenceHidden() != 0, c.hidden) << c.what;
    if (c.hidden) {
      // The hidden flag and the labels are checked separately, because the flag alone wouldn't
      // show that text from the previous case is gone.
      for (UINT id : kSentenceIds) EXPECT_FALSE(LabelShown(host.page, id)) << c.what << ": " << id;
      continue;
    }
    ExpectSentence(host.page, c.shown, c.what);
  }
}

TEST(RulesTabBase, LaysTheSentenceOutByMeasuredText) {
  rulestest::Environment env;  // 7 pixels a character
  PageHost host;
  ASSERT_TRUE(host.created);
  RulesTabBase& page = host.page;
  host.page.ShowValues(2, {u"Steel", u"S235", u"12.5", u"Total cost"});
  const CRect frame = RectInPage(page, *page.GetDlgItem(RulesTabBase::kFrameId));
  // The left edge is taken from the first label, so this test checks horizontal positions only
  // relative to it. The vertical ones are tied to the frame: line one starts 20 below its top and
  // line two 25 below that.
  const int left = RectInPage(page, *page.GetSentenceLabel(4434)).left;
  const int top = frame.top + 20;
  // Widths come from the text the labels really hold, at 7 pixels a character. The literal 19 at
  // the end of the test anchors this, since empty labels would otherwise agree with themselves.
  auto width = [&](UINT id) { return 7 * LabelText(page, id).GetLength(); };
  const int line2 = top + 25;
  // The second value starts 5 pixels after the words before it. Here "apply " is 42, "12.5%" 35
  // and " to the " 56 wide, so it starts at left + 138 and ends at left + 208; the last label
  // follows after another 5, at left + 213.
  const int value2 = left + width(4437) + width(4438) + width(4464) + 5;
  const struct {
    UINT id;
    CRect rect;
  } expected[] = {
      {4434, CRect(left, top, left + width(4434), top + 15)},
      {4435, CRect(left + width(4434), top, left + width(4434) + width(4435), top + 15)},
      {4437, CRect(left, line2, left + width(4437), line2 + 15)},
      {4438, CRect(left + width(4437), line2, left + width(4437) + width(4438), line2 + 15)},
      {4464, CRect(left + width(4437) + width(4438), line2, value2 - 5, line2 + 15)},
      {4465, CRect(value2, line2, value2 + width(4465), line2 + 15)},
      {4439, CRect(value2 + width(4465) + 5, line2, value2 + width(4465) + 5 + width(4439), line2 + 15)},
  };
  // Label 4436 isn't in the table because this sentence has no words after its condition value.
  for (const auto& e : expected) EXPECT_EQ(RectInPage(page, *page.GetSentenceLabel(e.id)), e.rect) << e.id;
  EXPECT_EQ(width(4434), 7 * 19);  // "If the material is "
}

TEST(RulesTabBase, FormatsNumbersWithTheUnitSystemsSeparator) {
  rulestest::Environment env;
  // No window is created: the conversion needs only the unit system from the environment. It works
  // on the text and doesn't parse a number, so "1.000.5" has both points replaced and "7" gains no
  // decimals.
  rulestest::TestRulePage page(nullptr);
  const struct {
    const char16_t* text;
    bool comma;
    const char16_t* shown;
  } cases[] = {{u"12.5", true, u"12,5"}, {u"12.5", false, u"12.5"}, {u"1.000.5", true, u"1,000,5"}, {u"7", true, u"7"}};
  for (const auto& c : cases) {
    env.units->comma = c.comma;
    EXPECT_EQ(page.FormatNumberText(c.text), CString(c.shown)) << mtetest::Utf8(c.text);
  }
}

namespace {

// A sheet-metal template holding a cost-value rule (structure 2), a custom-operation rule on a weight range
// (14) and a percentage rule whose stored values lost one piece ("Steel;;5" for four parameters).
std::unique_ptr<TemplateInterface> MakeRulesTemplate(std::shared_ptr<TemplateManagerInterface>& manager) {
  // The manager goes back to the caller through the reference, with its matching destroy function
  // as deleter. Callers declare it before the template, so it is destroyed after it; keep that
  // order.
  manager.reset(RatebookStore_Create(), RatebookStore_Destroy);
  std::unique_ptr<TemplateInterface> made = manager->CreateTemplate(0);
  auto* t = dynamic_cast<Weldment::SheetMetalTemplateInterface*>(made.get());
  // `number` is the parameter count stored with the rule and can differ from the pieces in
  // `values`. The third rule declares four parameters but stores only three pieces, one of them
  // empty.
  const struct {
    const char16_t* name;
    int32_t structure;
    int32_t number;
    const char16_t* names;
    int32_t type;
    const char16_t* values;
  } rules[] = {
      {u"Surcharge", 2, 4, u"Class Name;Material Name;Cost Value;Total Cost or Material Cost", 4424,
       u"Steel;S235;12.5;Total cost"},
      {u"Heavy parts", 14, 3, u"Weight1;Weight2;Custom Operation", 224, u"10;20;Deburr"},
      {u"Damaged", 13, 4, u"Class Name;Material Name;Percentage Value;Total Cost or Material or Manufacturing Cost",
       4424, u"Steel;;5"},
  };
  for (const auto& r : rules) {
    Weldment::mvcRuleStructureInfo rule;
    rule.name = r.name;
    rule.category = 2;
    rule.structure = r.structure;
    // The rule must be stored first: its parameters are attached through the id that GetRuleId
    // finds for it afterwards.
    t->SetRule(rule);
    Weldment::mvcRuleParametersInfo parameters;
    parameters.RuleID = t->GetRuleId(rule);
    parameters.ParameterNumber = r.number;
    parameters.ParameterNames = r.names;
    parameters.ParameterType = r.type;
    parameters.ParameterValues = r.values;
    t->SetRuleParameter(parameters);
  }
  return made;
}

// Paints a label so that it knows where its text is, then clicks the middle of that text.
void ClickLink(mvcStaticTextControl& link) {
  link.UpdateWindow();
  CRect rect;
  link.GetClientRect(&rect);
  // The layout makes a label as wide as its text, so the middle of the client area lies on the
  // text. The page's WindowProc then asks each visible link whether the cursor is over its text.
  TestInput::ClickAt(TestInput::ScreenPoint(link.m_hWnd, POINT{rect.Width() / 2, rect.Height() / 2}));
}

}  // namespace

TEST(RulesTabBase, DrivesATestPageOverARealTemplate) {
  rulestest::Environment env;
  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made = MakeRulesTemplate(manager);
  auto* t = dynamic_cast<Weldment::SheetMetalTemplateInterface*>(made.get());
  ASSERT_NE(t, nullptr);
  PageHost host;
  ASSERT_TRUE(host.created);
  host.page.FillFrom(*t);
  RulesGrid& g = host.page.GetRulesGrid();
  // Three rules from the template plus the entry row that FillFrom adds last.
  ASSERT_EQ(g.GetRowCount(), 4u);
  EXPECT_EQ(g.GetValueRowCol(1, 1), CString(u"Surcharge"));
  EXPECT_EQ(g.GetValueRowCol(1, 3), Text(4419));
  // A listed structure-2 rule blocks 15 and 19 in the offered list.
  std::vector<int32_t> offered;
  for (const auto& entry : host.page.GetOfferedStructures()) offered.push_back(entry.structure);
  // The catalogue has 13 entries, entry 0 and twelve shared structures. Losing 15 and 19 leaves
  // these 11; structure 2 itself stays on offer, and the listed rules of structures 13 and 14
  // remove nothing here.
  EXPECT_EQ(offered, (std::vector<int32_t>{0, 1, 2, 12, 13, 14, 16, 17, 18, 20, 21}));

  host.page.ShowRule(1);
  ExpectSentence(host.page,
                 {{u"If the material is ", u"Steel ; S235", u"", u"apply ", u"12.5%", u" to the ", u"Total cost",
                   u" of the part"},
                  {2, 6, 4}},
                 "stored cost-value rule");
  // Clicks on the value links reach the page as message 1133; the label under the cursor gives the kind.
  ClickLink(host.page.GetActionValueLabel());
  ClickLink(host.page.GetSecondActionValueLabel());
  ClickLink(host.page.GetConditionValueLabel());
  // The kinds appear in click order: value, cost base, material. No dialog opens, because
  // dialogTexts is still null and the page only records the click.
  EXPECT_EQ(host.page.clickedLinks, (std::vector<int>{6, 4, 2}));

  // A stored rule with a value missing opens (the pieces after the gap move forward, the missing slots
  // at the end are empty) and is not written back.
  host.page.ShowRule(3);
  ExpectSentence(host.page,
                 {{u"If the material is ", u"Steel ; 5", u"", u"add ", u"[value]", u" of the ", u"[cost kind]", u""},
                  {2, 18, 19}},
                 "damaged rule");
  // The count stays at four although only two values were found, so the empty slots can still be
  // filled in.
  EXPECT_EQ(host.page.GetCurrentRule().parameterCount, 4);
  auto stored = t->GetRuleParameters(host.page.ruleIds[2]);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->ParameterValues, CString(u"Steel;;5"));

  // Surplus stored values beyond the count are not shown and not written back either.
  Weldment::mvcRuleParametersInfo surplus = *t->GetRuleParameters(host.page.ruleIds[0]);
  // Six pieces for a rule of four parameters. The row is a local copy, so nothing changes in the
  // template until SetRuleParameter stores it.
  surplus.ParameterValues = u"Steel;S235;12.5;Total cost;left over;and more";
  t->SetRuleParameter(surplus);
  host.page.ShowRule(1);
  ExpectSentence(host.page,
                 {{u"If the material is ", u"Steel ; S235", u"", u"apply ", u"12.5%", u" to the ", u"Total cost",
                   u" of the part"},
                  {2, 6, 4}},
                 "rule with surplus values");
  EXPECT_EQ(t->GetRuleParameters(host.page.ruleIds[0])->ParameterValues, surplus.ParameterValues);
}

TEST(RulesTabBase, StoresAValueEnteredThroughTheLinksDialog) {
  rulestest::Environment env;
  env.units->comma = true;
  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made = MakeRulesTemplate(manager);
  auto* t = dynamic_cast<Weldment::SheetMetalTemplateInterface*>(made.get());
  PageHost host;
  ASSERT_TRUE(host.created);
  host.page.FillFrom(*t);
  // With a module set here, a click on a link opens the value dialog instead of only being
  // recorded.
  host.page.dialogTexts = mteruletest::EditorTexts();
  host.page.ShowRule(1);
  EXPECT_EQ(LabelText(host.page, 4438), CString(u"12,5%"));
  CString prefilled;
  // The script has to be registered before the click, because the dialog runs modally inside
  // ClickLink. The prefilled text is copied out during the script, while the dialog still exists.
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    prefilled = ctx.ItemText(Weldment::mteRuleInputDlg::kFirstEdit);
    ctx.SetItemText(Weldment::mteRuleInputDlg::kFirstEdit, u"15,5");
    ctx.Click(IDOK);
  });
  ClickLink(host.page.GetActionValueLabel());
  // The dialog shows two decimals, "12,50", where the label shows the stored text with just its
  // separator changed, "12,5%".
  EXPECT_EQ(prefilled, CString(u"12,50"));
  // FillFrom cleared the log, so these are the only two events: the dialog hands over kind 6,
  // which goes to slot 2, and then saves. SaveCurrentRule encodes the whole rule and renders it
  // again, which is why the label below is already up to date.
  EXPECT_EQ(host.page.log, (std::vector<std::string>{"store 6 [15.50]", "save"}));
  auto stored = t->GetRuleParameters(host.page.ruleIds[0]);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->ParameterValues, CString(u"Steel;S235;15.50;Total cost")) << "stored with a point";
  EXPECT_EQ(stored->ParameterType, 4424);
  EXPECT_EQ(LabelText(host.page, 4438), CString(u"15,50%")) << "shown with the comma";
}

TEST(RulesTabBase, TheEnglishModuleHoldsThePageAndASentenceForEachSharedStructure) {
  rulestest::Environment env;
  PageHost host(mteruletest::EditorTexts());
  ASSERT_TRUE(host.created);
  EXPECT_NE(host.page.GetUpperHeading(), nullptr);
  for (int32_t structure : {1, 2, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}) {
    // The values are fillers, four for any structure; ShowValues ignores those beyond the rule's
    // slots. The checks ask only for links and leading words, so the module's wording may change
    // without breaking them.
    host.page.ShowValues(structure, {u"1", u"2", u"3", u"4"});
    EXPECT_FALSE(host.page.IsSentenceHidden()) << structure;
    // Every value of the structure has its link: two lines, each placeholder once.
    EXPECT_NE(LinkKind(host.page, 4435), 0) << structure;
    EXPECT_NE(LinkKind(host.page, 4438), 0) << structure;
    EXPECT_FALSE(LabelText(host.page, 4434).IsEmpty()) << structure;
    EXPECT_FALSE(LabelText(host.page, 4437).IsEmpty()) << structure;
  }
}

TEST(RulesTabBase, PictureOfARulePageWithASelectedRule) {
  for (int dpi : {96, 144}) {
    // The scale must be in force before the page is built, since PageHost sizes its windows
    // through mvcScaleX.
    mtetest::DpiScope scope(dpi);
    mtetest::GdiplusScope gdiplus;
    rulestest::Environment env;
    // Must follow the Environment, whose constructor switches text measuring to 7 pixels a
    // character. Set earlier, it would be overwritten and the labels would be laid out with the
    // wrong widths.
    mrv::ui::TextMeasure::SetRealFonts();
    std::shared_ptr<TemplateManagerInterface> manager;
    std::unique_ptr<TemplateInterface> made = MakeRulesTemplate(manager);
    auto* t = dynamic_cast<Weldment::SheetMetalTemplateInterface*>(made.get());
    PageHost host;
    ASSERT_TRUE(host.created);
    host.page.FillFrom(*t);
    // Selecting the cell and rendering the sentence are separate steps here; the picture needs
    // both to show a chosen row together with its sentence.
    host.page.GetRulesGrid().SetCurrentCell(1, 1);
    host.page.ShowRule(1);
    host.page.RedrawWindow();
    // The scale is part of the picture's name, RulesTabBase96 or RulesTabBase144, so the two runs
    // don't share one reference.
    mtetest::CheckWindowPicture(host.page.m_hWnd, "RulesTabBase" + std::to_string(dpi));
  }
}

}  // namespace RulesTabBaseTestFile
