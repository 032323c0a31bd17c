// The machining general page: leaving each edit (what is refused, what is the same, what is stored), one
// undo step and one settings event per accepted change, the markup under both separators, a store failure
// reported once, each read back from the saved file with the sqlite3 command line; and its pictures.
#include "MachiningDocumentTestSupport.h"
#include "MachiningGeneralTab.h"

#include "TemplateErrorException.h"
#include "ui/TestInput.h"
#include "ui/ctl/ComboBoxControl.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace MachiningGeneralTabTestFile {

using Weldment::Machining::MachiningDocument;
using Weldment::Machining::MachiningGeneralTab;
using Weldment::tests::ForwardingMachiningTemplate;
using mrv::ui::TestInput;

namespace {

// Counts the page's settings events.
struct EventCounter {
  int count = 0;
  void OnChanged() { ++count; }
};

// Counts markup writes.
class MarkupSpy : public ForwardingMachiningTemplate {
 public:
  using ForwardingMachiningTemplate::ForwardingMachiningTemplate;
  // The count goes up before the value is forwarded, so a write that throws further down is still
  // counted.
  void SetMarkupDiscount(double value) override {
    ++writes;
    m_inner->SetMarkupDiscount(value);
  }
  int writes = 0;
};

// A store that refuses the settings row.
class RefusingTemplate : public ForwardingMachiningTemplate {
 public:
  using ForwardingMachiningTemplate::ForwardingMachiningTemplate;
  // The throw comes before anything reaches the wrapped template, so the old settings row
  // survives. Calls not overridden here are left to the forwarding base, which lets the page read
  // the old values back after the failure.
  void SetTemplateInfo(const Weldment::mvmTemplateInfo&) override { throw TemplateErrorException("locked"); }
};

// A machining template file with currency EUR / Euro, shop rate 12.5 overridden, the separator given, the
// markup given; opened in a document whose general page is shown.
struct GeneralPage {
  // The file is prepared on disk before the document opens it, so these values are the loaded
  // state and not edits. A `delimiter` of 0 means the point, 1 the comma.
  explicit GeneralPage(int delimiter, double markup = 0.0) {
    path = scope.MakeTemplate(1, "general.mrvctm");
    mtetest::Sqlite(path.ToUtf8(), "UPDATE Template SET currency_code='EUR', currency_name='Euro', shop_rate=12.5, "
                                   "override_shop_rate=1, delimiter=" + std::to_string(delimiter) +
                                       ", markup_discount=" + std::to_string(markup) + ";");
    // Must be set before OpenTemplate, since the manager applies `wrap` while opening. The lambda
    // captures `this` and keeps a second reference to the spy, so tests can read its count while
    // the document works through it.
    scope.manager->wrap = [this](auto inner) {
      spy = std::make_shared<MarkupSpy>(inner);
      return spy;
    };
    document = scope.NewDocument();
    EXPECT_TRUE(document && document->OpenTemplate(path));
    page = document->GetGeneralPage();
    // Connected only after the template is open, so `events` counts what the test does and nothing
    // from loading.
    page->SettingsChanged += std::make_pair(&events, &EventCounter::OnChanged);
  }
  // `events` is declared after `scope` and so is destroyed before it, while the page lives until
  // the scope closes its documents. Without this removal the page would keep a pointer to a dead
  // counter.
  ~GeneralPage() {
    if (page) page->SettingsChanged -= std::make_pair(&events, &EventCounter::OnChanged);
  }
  HWND Item(int id) const { return ::GetDlgItem(page->m_hWnd, id); }
  CString Text(int id) const {
    CString text;
    page->GetDlgItemText(id, text);
    return text;
  }
  // The user clicks into the edit, the text becomes `typed`, and the user clicks into another edit.
  void Leave(int id, const CString& typed) {
    TestInput::Click(Item(id));
    ::SetWindowTextW(Item(id), typed.GetString());
    // The second click must land on a different edit, or the focus would not leave. The name edit
    // serves as the target except when it is the one under test; then the code edit does.
    TestInput::Click(Item(id == MachiningGeneralTab::kCurrencyNameEdit ? MachiningGeneralTab::kCurrencyCodeEdit
                                                                      : MachiningGeneralTab::kCurrencyNameEdit));
  }
  int Undos() const { return document->GetTemplate()->GetUndoCount(); }
  // Saved, then read back from the file.
  std::string Stored(const std::string& columns) {
    // Edits live in the open template until saved, so the file has to be written before sqlite3
    // can see them.
    EXPECT_TRUE(document->SaveInPlace());
    return mtetest::Sqlite(path.ToUtf8(), "SELECT " + columns + " FROM Template;");
  }

  // Declared first so that it is destroyed last: the destructor body and the members below still
  // have a live document and manager.
  mtetest::MachiningScope scope;
  CString path;
  std::shared_ptr<MarkupSpy> spy;
  MachiningDocument* document = nullptr;
  MachiningGeneralTab* page = nullptr;
  EventCounter events;
};

}  // namespace

TEST(MachiningGeneralTab, LeavingAnEditStoresOnlyAcceptedChanges) {
  struct Case {
    const char* what;
    int delimiter;
    int edit;
    const char16_t* typed;
    bool stored;
    const char16_t* shown;  // the edit afterwards
    const char* file;       // currency_code|currency_name|shop_rate as read back
  };
  constexpr int code = MachiningGeneralTab::kCurrencyCodeEdit;
  constexpr int name = MachiningGeneralTab::kCurrencyNameEdit;
  constexpr int rate = MachiningGeneralTab::kShopRateEdit;
  // Three outcomes are covered. A refused text is replaced by the stored value; a text equal to
  // the stored value stays as typed but is not written; an accepted one is stored. Accepted rates
  // are shown again with four decimals (13.25 becomes "13.2500"), while " GBP " keeps its blanks
  // in the edit although the file gets "GBP". The rate 12.500000001 differs from 12.5 by 1e-9,
  // inside the tolerance, so it counts as unchanged.
  const Case cases[] = {
      {"empty code restores", 0, code, u"", false, u"EUR", "EUR|Euro|12.5"},
      {"same code in other case", 0, code, u"eur", false, u"eur", "EUR|Euro|12.5"},
      {"new code, blanks cut", 0, code, u" GBP ", true, u" GBP ", "GBP|Euro|12.5"},
      {"empty name restores", 0, name, u"", false, u"Euro", "EUR|Euro|12.5"},
      {"same name in other case", 0, name, u"EURO", false, u"EURO", "EUR|Euro|12.5"},
      {"new name", 0, name, u"Pound", true, u"Pound", "EUR|Pound|12.5"},
      {"same rate", 0, rate, u"12.5", false, u"12.5", "EUR|Euro|12.5"},
      {"rate within 1e-8", 0, rate, u"12.500000001", false, u"12.500000001", "EUR|Euro|12.5"},
      {"12.5 under '.'", 0, rate, u"13.25", true, u"13.2500", "EUR|Euro|13.25"},
      {"12,5 under '.'", 0, rate, u"13,25", false, u"12.5000", "EUR|Euro|12.5"},
      {"12,5 under ','", 1, rate, u"13,25", true, u"13,2500", "EUR|Euro|13.25"},
      {"12.5 under ','", 1, rate, u"13.25", false, u"12,5000", "EUR|Euro|12.5"},
      {"leading blank", 0, rate, u" 13.25", false, u"12.5000", "EUR|Euro|12.5"},
      {"not a number", 0, rate, u"abc", false, u"12.5000", "EUR|Euro|12.5"},
      {"negative", 0, rate, u"-1", false, u"12.5000", "EUR|Euro|12.5"},
      {"two separators", 1, rate, u"1,2,3", false, u"12,5000", "EUR|Euro|12.5"},
      {"empty rate", 0, rate, u"", false, u"12.5000", "EUR|Euro|12.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new page and file for each case, so no stored value or undo step carries over to the next.
    GeneralPage g(c.delimiter);
    ASSERT_NE(g.page, nullptr);
    // Steps are compared with this baseline, so the check doesn't depend on the count being zero
    // after opening.
    const int undos = g.Undos();
    g.Leave(c.edit, c.typed);
    EXPECT_EQ(g.Undos() - undos, c.stored ? 1 : 0);
    EXPECT_EQ(g.events.count, c.stored ? 1 : 0);
    EXPECT_EQ(g.Text(c.edit), CString(c.shown));
    EXPECT_EQ(g.Stored("currency_code, currency_name, shop_rate"), c.file);
  }
}

TEST(MachiningGeneralTab, ChoicesAreOneUndoStepAndOneSettingsEventEach) {
  GeneralPage g(0);
  ASSERT_NE(g.page, nullptr);
  int undos = g.Undos();
  // Moves the baseline forward after each check, so every call measures just the step since the
  // previous one.
  auto expectOneStep = [&](const char* what) {
    EXPECT_EQ(g.Undos() - undos, 1) << what;
    undos = g.Undos();
  };
  TestInput::Click(g.Item(MachiningGeneralTab::kCommaRadio));
  expectOneStep("separator");
  ASSERT_FALSE(g.scope.units->calls.empty());
  // The new separator must also reach the unit system, which formats the numbers the page shows.
  EXPECT_EQ(g.scope.units->calls.back().separator, CString(u","));

  // The file starts with override_shop_rate=1, so this click clears the box and the rate edit
  // becomes disabled.
  TestInput::Click(g.Item(MachiningGeneralTab::kOverrideCheck));
  expectOneStep("override");
  EXPECT_FALSE(::IsWindowEnabled(g.Item(MachiningGeneralTab::kShopRateEdit)));

  // The units combo: the second entry chosen.
  HWND units = g.Item(MachiningGeneralTab::kUnitsCombo);
  ::SendMessageW(units, CB_SETCURSEL, 1, 0);
  ::SendMessageW(g.page->m_hWnd, WM_COMMAND, MAKEWPARAM(MachiningGeneralTab::kUnitsCombo, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(units));
  // CB_SETCURSEL sends no selection notification to the parent, which is why CBN_SELCHANGE was
  // sent by hand; without it the page would not learn of the choice.
  expectOneStep("units");
  EXPECT_EQ(g.events.count, 3);
  EXPECT_EQ(mtetest::Sqlite(g.path.ToUtf8(), "SELECT delimiter FROM Template;"), "0") << "nothing saved yet";

  // Undo takes the units step back; the two steps before it stay.
  ::SendMessageW(g.page->m_hWnd, WM_COMMAND, MachiningGeneralTab::kUndoCommand, 0);
  // `undos` already includes the units step, so one undo must land exactly one below it.
  EXPECT_EQ(g.Undos(), undos - 1);
  // `units = 1` is an SQL comparison that prints 1 or 0; the final 0 shows that the undone choice
  // was not saved. The rate stays 12.5 even with the override off.
  EXPECT_EQ(g.Stored("delimiter, override_shop_rate, shop_rate, units = 1"), "1|0|12.5|0");
}

TEST(MachiningGeneralTab, MarkupRoundTripsUnderBothSeparators) {
  struct Case {
    int delimiter;
    const char16_t* typed;
    int writes;
    const char16_t* shown;
    const char* file;
  };
  // A percent sign is optional when typing and added when shown: "7,25" is stored as 7.25 and
  // shown as "7,25%".
  const Case cases[] = {
      {1, u"12,50%", 1, u"12,50%", "12.5"},
      {0, u"12.50%", 1, u"12.50%", "12.5"},
      {1, u"7,25", 1, u"7,25%", "7.25"},
      {0, u"abc", 0, u"0.00%", "0.0"},  // no number reads 0, which is stored already
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    GeneralPage g(c.delimiter);
    ASSERT_NE(g.page, nullptr);
    const int undos = g.Undos();
    g.Leave(MachiningGeneralTab::kMarkupEdit, c.typed);
    // Counting writes at the template is needed because a markup change leaves no trace in the
    // undo count or the events.
    EXPECT_EQ(g.spy->writes, c.writes);
    EXPECT_EQ(g.Text(MachiningGeneralTab::kMarkupEdit), CString(c.shown));
    EXPECT_EQ(g.Undos(), undos) << "the markup makes no undo step";
    EXPECT_EQ(g.events.count, 0);
    // Leaving the edit again with what it shows writes nothing.
    g.Leave(MachiningGeneralTab::kMarkupEdit, g.Text(MachiningGeneralTab::kMarkupEdit));
    // The shown text must parse back to the stored value under the same separator, otherwise
    // merely passing through the edit would write again.
    EXPECT_EQ(g.spy->writes, c.writes);
    EXPECT_EQ(g.Stored("markup_discount"), c.file);
  }
  // A stored markup is shown with the template's separator and reads back the same.
  GeneralPage g(1, 12.5);
  // Opened with 12.5 already stored, so the text comes from loading and not from an earlier edit.
  EXPECT_EQ(g.Text(MachiningGeneralTab::kMarkupEdit), CString(u"12,50%"));
  g.Leave(MachiningGeneralTab::kMarkupEdit, g.Text(MachiningGeneralTab::kMarkupEdit));
  EXPECT_EQ(g.spy->writes, 0);
}

TEST(MachiningGeneralTab, AStoreFailureIsReportedOnceAndThePageReloaded) {
  mtetest::MachiningScope scope;
  const CString path = scope.MakeTemplate(1, "refusing.mrvctm");
  mtetest::Sqlite(path.ToUtf8(), "UPDATE Template SET currency_code='EUR', currency_name='Euro';");
  // Set after the file is prepared and before it is opened, so the document gets a template whose
  // settings row can't be written.
  scope.manager->wrap = [](auto inner) { return std::make_shared<RefusingTemplate>(inner); };
  MachiningDocument* document = scope.NewDocument();
  ASSERT_TRUE(document->OpenTemplate(path));
  MachiningGeneralTab* page = document->GetGeneralPage();
  HWND code = ::GetDlgItem(page->m_hWnd, MachiningGeneralTab::kCurrencyCodeEdit);
  std::vector<std::string> texts;
  // The answer has to be queued before the edit is left, because the box appears during the second
  // click. If no box came, the unused answer would fail the check in ModalScope's destructor.
  mtetest::AnswerBoxes(texts, 1);
  TestInput::Click(code);
  ::SetWindowTextW(code, u"GBP");
  TestInput::Click(::GetDlgItem(page->m_hWnd, MachiningGeneralTab::kCurrencyNameEdit));
  // The texts are numbered placeholders, so the expected string shows message 33202 filled with
  // the file's path and text 33203. Comparing the whole vector also proves there was just one box.
  EXPECT_EQ(texts, std::vector<std::string>{"#33202 " + path.ToUtf8() + " / #33203"});
  CString shown;
  page->GetDlgItemText(MachiningGeneralTab::kCurrencyCodeEdit, shown);
  EXPECT_EQ(shown, CString(u"EUR")) << "the page shows what the template holds";
  // Checks the page's settings as well as the edit, so "GBP" can't linger in one of them.
  EXPECT_EQ(page->GetGeneralSettings().currency_code, CString(u"EUR"));
}

namespace {

void CheckPagePicture(int dpi, const std::string& name) {
  // The scale must be in force before any window is created, so that the page is laid out for it.
  mtetest::DpiScope scale(dpi);
  mtetest::MachiningScope scope(mtetest::EnglishModule());
  const CString path = scope.MakeTemplate(1, "picture.mrvctm");
  mtetest::Sqlite(path.ToUtf8(), "UPDATE Template SET currency_code='EUR', currency_name='Euro', shop_rate=85.5, "
                                 "override_shop_rate=1, delimiter=1, markup_discount=12.5, markup_discount_show=1;");
  MachiningDocument* document = scope.NewDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(document->OpenTemplate(path));
  // Sizes are given for 96 dpi and scaled, multiplying first to keep the integer division exact:
  // at 144, 900 by 440 becomes 1350 by 660. The document is scaled the same way and stays slightly
  // smaller than its window.
  scope.top.window.MoveWindow(10, 10, dpi * 900 / 96, dpi * 440 / 96);
  document->MoveWindow(0, 0, dpi * 880 / 96, dpi * 420 / 96);
  mtetest::CheckWindowPicture(document->GetGeneralPage()->m_hWnd, name);
}

}  // namespace

TEST(MachiningGeneralTab, PictureMatchesItsReference) { CheckPagePicture(96, "MachiningGeneralTab96"); }

// 144 is one and a half times 96, which exercises scaled layout against a reference picture of its
// own.
TEST(MachiningGeneralTab, PictureAt144DpiMatchesItsReference) { CheckPagePicture(144, "MachiningGeneralTab144"); }

}  // namespace MachiningGeneralTabTestFile
