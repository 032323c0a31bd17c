// The report builders' base: field registration where the first entry wins, the report name, the report
// message box, and the numbers, durations and quantity texts every report writes.

#include <gtest/gtest.h>

#include <memory>

#include "CostReportBase.h"
#include "EngineAccessors.h"
#include "ModelInterface.h"
#include "ReportFormat.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

#include "ui/mfc/ModalRunner.h"

#include "EngineTestSupport.h"
#include "RecordingUnitSystem.h"

using Weldment::CostReportBase;
using Weldment::FormatDurationHMS;
using Weldment::FormatReportNumber;
using Weldment::IsIntegerText;

// Compiled on its own (see engine/CMakeLists.txt): the helpers below keep their short names.
using namespace Weldment;

namespace {

// Just enough of a model to own a report: GetName supplies the path under test, and the other
// methods do nothing or return fixed values.
class NamedModel : public Weldment::ModelInterface {
 public:
  explicit NamedModel(const CString& name) : m_name(name) {}
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return false; }
  int32_t GetDocType() override { return 1; }
  CString& GetName(CString& name) override {
    name = m_name;
    return name;
  }

 private:
  CString m_name;
};

// The engine's unit system for the duration of a test.
class ScopedUnits {
 public:
  explicit ScopedUnits(const CString& separator) : m_units(std::make_shared<enginetest::RecordingUnitSystem>()) {
    // The separator is set before the unit system is installed, so no number can be formatted with
    // a half-prepared one.
    m_units->separator = separator;
    Weldment::SetProcessUnitSystem(m_units);
  }
  // The destructor clears the process-wide unit system and does not bring back an earlier one. Two
  // of these must therefore not overlap, or the first to end takes the other's units away.
  ~ScopedUnits() { Weldment::SetProcessUnitSystem(nullptr); }

 private:
  std::shared_ptr<enginetest::RecordingUnitSystem> m_units;
};

}  // namespace

TEST(CostReportBase, RegistrationKeepsTheFirstEntryOfEveryTable) {
  CostReportBase report;
  report.RegisterTagPair(14, u"<part_imgIsometric/>", u"part_imgIsometric", u"<base_imgIsometric/>", u"base_imgIsometric");
  report.RegisterTagPair(113, u"<assembly_imgIsometric/>", u"assembly_imgIsometric", u"<base_imgIsometric/>",
                         u"base_imgIsometric2");
  report.RegisterTagPair(7, u"<part_DateTime/>", u"part_DateTime", u"", u"");
  report.RegisterTagPair(8, u"<other_DateTime/>", u"other_DateTime", u"", u"");
  report.RegisterTag(1, u"<file_name/>", u"file_name");
  report.RegisterTag(1, u"<file_name2/>", u"file_name2");

  EXPECT_EQ(report.baseIdsByTag.at(u"<base_imgIsometric/>"), 14);  // the first id stays
  EXPECT_EQ(report.baseIds.at(14), u"base_imgIsometric");
  // First entry wins for each table's own key. Ids 14 and 113 share a baseline placeholder, so the
  // table by placeholder keeps 14, while the table by id holds both.
  EXPECT_EQ(report.baseIds.at(113), u"base_imgIsometric2");
  EXPECT_EQ(report.baseKeys.at(u"<base_imgIsometric/>"), u"base_imgIsometric");
  EXPECT_EQ(report.baseKeys.at(u""), u"");  // a pair without a baseline side
  // The empty baseline placeholder is a key like the others: ids 7 and 8 both registered it, and 7
  // came first.
  EXPECT_EQ(report.baseIdsByTag.at(u""), 7);
  EXPECT_EQ(report.currentIdsByTag.at(u"<part_DateTime/>"), 7);
  EXPECT_EQ(report.singleIds.at(1), u"file_name");
  // The second call for id 1 did not replace file_name in the table by id, but its placeholder was
  // new, so it was still added to the table by placeholder.
  EXPECT_EQ(report.currentIdsByTag.at(u"<file_name2/>"), 1);
  // The index operator is used on purpose, since at() would throw for an unknown id. It also
  // inserts an empty entry for 99.
  EXPECT_EQ(report.singleIds[99], u"");  // never registered: an empty key

  // The tables order by UTF-16 units: upper case before lower case, "<" before letters.
  std::vector<CString> order;
  for (const auto& [placeholder, key] : report.currentKeys) order.push_back(placeholder);
  // The two file_name placeholders are absent because RegisterTag does not fill this table. In the
  // two part_ entries "D" sorts before "i".
  EXPECT_EQ(order, (std::vector<CString>{u"<assembly_imgIsometric/>", u"<other_DateTime/>", u"<part_DateTime/>",
                                         u"<part_imgIsometric/>"}));
}

TEST(CostReportBase, GetReportName) {
  const struct {
    const char16_t* owner;
    const char16_t* name;
  } cases[] = {{u"C:\\work\\frame.rev2.asm", u"frame.rev2"},
               {u"/home/user/frame.rev2.mrvasm", u"frame.rev2"},
               {u"C:\\work.v2\\frame", u"frame"},
               {u"/srv/jobs.2026/bracket", u"bracket"},
               {u"frame.mrvprt", u"frame"},
               {u"plain", u"plain"}};
  for (const auto& c : cases) {
    // The report keeps a plain pointer to its owner, so the model is declared first and outlives
    // it.
    NamedModel model(c.owner);
    CostReportBase report;
    report.owner = &model;
    CString name;
    // Both kinds of slash end the folder part, and just the last dot of what follows is an
    // extension: frame.rev2.asm gives frame.rev2. The dot in C:\work.v2\frame belongs to the
    // folder and must not cut the name.
    EXPECT_EQ(report.GetReportName(name), c.name) << CString(c.owner);
  }
}

TEST(ShowReportMessage, ShowsTheMessageWithItsDetailInTheReportBox) {
  mrv::mfc::ModalRunner::Reset();
  Weldment::SetReportResourceModule(enginetest::EngineResources());
  std::vector<CString> body;
  CString caption;
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
    // If another kind of dialog appears, the cast gives null, the body stays empty and the text
    // checks below fail.
    if (auto* shown = dynamic_cast<mvcMessageBox*>(box.Dialog())) body = shown->GetBodyLines();
    caption = box.Record().caption;
    box.End(0);
  });
  Weldment::ShowReportMessage(3046, u" /tmp/report.docx");
  EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
  CString joined;
  // The lines are joined again before searching, because a long message may be split in the middle
  // of the path.
  for (const CString& line : body) joined += line;
  EXPECT_NE(joined.Find(u"/tmp/report.docx"), -1) << joined.ToUtf8();
  EXPECT_NE(joined.Find(mvuLoadString(enginetest::EngineResources(), 3046)), -1) << joined.ToUtf8();
  // The resource module is shared by the process, so it is cleared for the tests that follow.
  Weldment::SetReportResourceModule(nullptr);
  mrv::mfc::ModalRunner::Reset();
}

TEST(FormatReportNumber, FixedTwoDecimalsScientificBelowMinusOneHundredThousandAndTheUnitComma) {
  // The limit is strict and one-sided: -250000 turns scientific, while -100000 and the positive
  // 1234567.891 stay fixed. A tiny negative value loses its minus sign along with its digits.
  const struct {
    double value;
    const char16_t* point;
    const char16_t* comma;
  } cases[] = {{1234567.891, u"1234567.89", u"1234567,89"},
               {-250000.0, u"-2.50E+5", u"-2,50E+5"},
               {1e-9, u"0.00", u"0,00"},
               {-1e-9, u"0.00", u"0,00"},
               {12.5, u"12.50", u"12,50"},
               {-100000.0, u"-100000.00", u"-100000,00"}};
  for (const auto& c : cases) {
    {
      // The braces end this unit system before the comma one is installed; its destructor would
      // otherwise clear the second.
      const ScopedUnits units(u".");
      EXPECT_EQ(FormatReportNumber(c.value), c.point) << c.value;
    }
    const ScopedUnits units(u",");
    EXPECT_EQ(FormatReportNumber(c.value), c.comma) << c.value;
  }
  EXPECT_EQ(FormatReportNumber(3.0), u"3.00");  // no unit system: a point
}

TEST(FormatDurationHMS, TotalHoursMinutesAndSeconds) {
  // Hours do not wrap at 24: 1530 minutes are 25:30:00, and the field grows to three digits when
  // needed. A negative time puts one minus sign in front of the whole text.
  const struct {
    int64_t seconds;
    const char16_t* text;
  } cases[] = {{0, u"00:00:00"}, {59, u"00:00:59"}, {90 * 60 + 30, u"01:30:30"}, {1530 * 60, u"25:30:00"},
               {100 * 3600 + 61, u"100:01:01"}, {-90, u"-00:01:30"}};
  for (const auto& c : cases) EXPECT_EQ(FormatDurationHMS(c.seconds), c.text) << c.seconds;
}

// Every report prints a time kept in minutes through this one function: the seconds are cut, never rounded
// up, so no report shows a second more than another.
TEST(FormatMinutesHMS, WholeSecondsTruncated) {
  // 122.825 minutes are 7369.5 seconds, cut to 7369, which is 2 h 2 min 49 s. Likewise 0.999
  // minutes are 59.94 seconds and stay at 59.
  const struct {
    double minutes;
    const char16_t* text;
  } cases[] = {{122.825, u"02:02:49"}, {0.999, u"00:00:59"}, {90.5, u"01:30:30"}, {1530.0, u"25:30:00"},
               {0.0, u"00:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(Weldment::FormatMinutesHMS(c.minutes), c.text) << c.minutes;
}

TEST(IsIntegerText, AnIntegerAtTheStart) {
  // Leading blanks and a sign are allowed and text after the digits is ignored, so " 1e5" passes
  // on its 1. The number must fit 32 signed bits: 2147483647 passes and 2147483648 does not.
  const struct {
    const char16_t* text;
    bool integer;
  } cases[] = {{u"25 pcs", true}, {u"  -3", true}, {u"+7x", true}, {u"pcs", false}, {u"", false}, {u"-", false},
               {u"2147483647", true}, {u"2147483648", false}, {u"-2147483648", true}, {u"-2147483649", false},
               {u"99999999999999999999", false}, {u" 1e5", true}};
  for (const auto& c : cases) EXPECT_EQ(IsIntegerText(c.text), c.integer) << CString(c.text);
}
