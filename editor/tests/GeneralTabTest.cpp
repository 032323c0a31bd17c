// The multibody general page: leaving each field under both separators (refused, unchanged, stored with
// one undo step), the defaults written when a template lacks them, choosing a referenced template through
// the file dialog with every refusal, and the warnings beside a referenced template; each stored value read
// back from the saved file with the sqlite3 command line.
#include <fstream>

#include "WeldmentTestSupport.h"

#include "ui/TestInput.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace GeneralTabTestFile {

using Weldment::GeneralTab;
using mrv::ui::TestInput;

namespace {

// A multibody template with currency EUR / Euro, rate 50, metric units, the separator given, and the
// Template row's further assignments; opened in a document whose general page is shown.
struct GeneralPage {
  // `more` is pasted straight after the delimiter value, so it has to begin with a comma, as in ",
  // machining_template = 'm.mrvctm'". `prepare` runs before the template is made and opened, so
  // that files it refers to already exist by then. A failed open is only recorded with
  // EXPECT_TRUE, because the fatal ASSERT macros return from the function and cannot be used in a
  // constructor.
  explicit GeneralPage(int delimiter, const std::string& more = std::string(),
                       const std::function<void(mtetest::WeldmentScope&)>& prepare = nullptr) {
    if (prepare) prepare(scope);
    path = scope.MakeWeldment("g.mrvctc", "currency_code = 'EUR', currency_name = 'Euro', assembly_operation_cost = 50, "
                                          "units = 0, delimiter = " + std::to_string(delimiter) + more);
    document = scope.AddWeldmentDocument();
    EXPECT_TRUE(document->OpenTemplate(path));
    page = document->GetGeneralTab();
  }
  HWND Item(int id) const { return ::GetDlgItem(page->m_hWnd, id); }
  CString Text(int id) const {
    CString text;
    page->GetDlgItemText(id, text);
    return text;
  }
  bool Visible(int id) const { return ::IsWindowVisible(Item(id)) != FALSE; }
  bool Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
  // The user clicks into the field, the text becomes `typed`, and the user clicks into another field.
  void Leave(int id, const CString& typed) {
    // The first click gives the field the focus. The new text then replaces the whole content in
    // one go, without keystrokes, and the second click takes the focus away, which is what makes
    // the page look at the text.
    TestInput::Click(Item(id));
    ::SetWindowTextW(Item(id), typed.GetString());
    // The second click must land on a different field or the focus would not move: the name field
    // is left for the code field, any other field for the name field.
    TestInput::Click(Item(id == GeneralTab::kCurrencyNameEdit ? GeneralTab::kCurrencyCodeEdit
                                                                : GeneralTab::kCurrencyNameEdit));
  }
  // The fixture's template already has a currency and a rate, so opening it adds no step and the
  // cases can compare with plain 0 or 1.
  int Undos() const { return document->GetTemplate()->GetUndoCount(); }
  // Saved, then read back from the file.
  std::string Stored(const std::string& columns) {
    // This writes the document to disk first, so it is more than a read. The sqlite3 command line
    // separates columns with "|", which is why two columns come back as "USD|Euro", and it prints
    // the rate with a decimal, "50.0" for 50.
    EXPECT_TRUE(document->SaveInPlace());
    return mtetest::Sqlite(path.ToUtf8(), "SELECT " + columns + " FROM Template;");
  }

  mtetest::WeldmentScope scope;
  CString path;
  Weldment::WeldmentDocument* document = nullptr;
  GeneralTab* page = nullptr;
};

// Answers the next file dialog with the path (empty: cancel).
void AnswerFileDialog(const CString& path) {
  // The lambda runs later, when the dialog opens and this function has long returned, so it holds
  // its own copy of the path. Several calls in a row answer successive dialogs in the same order.
  mrv::mfc::ModalRunner::Expect([path](mrv::mfc::ModalContext& ctx) {
    if (path.IsEmpty()) ctx.Cancel();
    else ctx.AnswerPath(path);
  });
}

}  // namespace

TEST(GeneralTab, LeavingTheRateStoresANumberInTheTemplatesFormatOnceAndShowsTheStoredRateOtherwise) {
  struct Case {
    int delimiter;
    const char16_t* typed;
    const char* stored;  // after leaving, read back from the file
    const char16_t* shown;
    bool message;        // "not a number"
    int undos;
  };
  // Every case starts from 50. "12,5" under delimiter 0 brings the box, the field returns to
  // 50.0000 and no undo step appears; under delimiter 1 the same text stores 12.5 and shows
  // 12,5000. A leading blank and a negative number are refused like letters, while an empty field
  // goes back silently. 50.000000001 is too close to 50 to count as a change: nothing is stored,
  // but the typed text stays.
  const Case cases[] = {
      {0, u"12.5", "12.5", u"12.5000", false, 1},
      {0, u"12,5", "50.0", u"50.0000", true, 0},
      {0, u" 12.5", "50.0", u"50.0000", true, 0},
      {0, u"abc", "50.0", u"50.0000", true, 0},
      {0, u"-1", "50.0", u"50.0000", true, 0},
      {0, u"", "50.0", u"50.0000", false, 0},
      {0, u"50.000000001", "50.0", u"50.000000001", false, 0},
      {1, u"12,5", "12.5", u"12,5000", false, 1},
      {1, u"12.5", "50.0", u"50,0000", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8() + " under delimiter " + std::to_string(c.delimiter));
    GeneralPage f(c.delimiter);
    std::vector<std::string> shown;
    // The answer has to be ready before the field is left, because the box opens and closes inside
    // Leave's second click.
    if (c.message) mtetest::AnswerBoxes(shown, 1);
    f.Leave(GeneralTab::kRateEdit, c.typed);
    EXPECT_EQ(f.Text(GeneralTab::kRateEdit), CString(c.shown));
    EXPECT_EQ(f.Undos(), c.undos);
    if (c.message) {
      // Texts appear in these tests as "#" and their id, so the check does not depend on any
      // wording.
      EXPECT_EQ(shown, std::vector<std::string>{"#4099"});
    }
    EXPECT_EQ(f.Stored("assembly_operation_cost"), c.stored);
  }
}

TEST(GeneralTab, LeavingTheCurrencyFieldsStoresAChangeOnceAndRefusesBlanksInACode) {
  struct Case {
    int field;
    const char16_t* typed;
    const char* stored;  // code|name read back
    const char16_t* shown;
    bool message;
    int undos;
  };
  // Blanks around a code are trimmed, so " USD " stores USD, but a blank inside it brings the box
  // and restores EUR. Empty text restores the old value silently in both fields. "EURO" differs
  // from "Euro" only in case, which counts as no change: the file keeps Euro and there is no undo
  // step, though the field goes on showing what was typed.
  const Case cases[] = {
      {GeneralTab::kCurrencyCodeEdit, u"USD", "USD|Euro", u"USD", false, 1},
      {GeneralTab::kCurrencyCodeEdit, u" USD ", "USD|Euro", u"USD", false, 1},
      {GeneralTab::kCurrencyCodeEdit, u"", "EUR|Euro", u"EUR", false, 0},
      {GeneralTab::kCurrencyCodeEdit, u"EUR", "EUR|Euro", u"EUR", false, 0},
      {GeneralTab::kCurrencyCodeEdit, u"U S", "EUR|Euro", u"EUR", true, 0},
      {GeneralTab::kCurrencyNameEdit, u"Dollar", "EUR|Dollar", u"Dollar", false, 1},
      {GeneralTab::kCurrencyNameEdit, u"EURO", "EUR|Euro", u"EURO", false, 0},
      {GeneralTab::kCurrencyNameEdit, u"", "EUR|Euro", u"Euro", false, 0},
  };
  for (int delimiter : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(CString(c.typed).ToUtf8() + " in " + std::to_string(c.field) + " under " + std::to_string(delimiter));
      GeneralPage f(delimiter);
      std::vector<std::string> shown;
      if (c.message) mtetest::AnswerBoxes(shown, 1);
      f.Leave(c.field, c.typed);
      EXPECT_EQ(f.Text(c.field), CString(c.shown));
      EXPECT_EQ(f.Undos(), c.undos);
      EXPECT_EQ(f.Stored("currency_code, currency_name"), c.stored);
      // The rate label follows the code. All codes here have three letters, so the first three
      // characters of "USD|Euro" give the expected "USD/hr"; after a refusal it must still read
      // "EUR/hr".
      if (c.field == GeneralTab::kCurrencyCodeEdit) {
        EXPECT_EQ(f.Text(GeneralTab::kRateLabel).ToUtf8(), std::string(c.stored).substr(0, 3) + "/hr");
      }
    }
  }
}

TEST(GeneralTab, ATemplateWithoutCurrencyOrRateGetsTheDefaultsInOneUndoStep) {
  mtetest::WeldmentScope scope;
  // Empty texts and a rate of -1 stand for missing values.
  const CString path = scope.MakeWeldment("d.mrvctc", "currency_code = '', currency_name = '', assembly_operation_cost = -1");
  Weldment::WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_TRUE(document->OpenTemplate(path));
  // Three fields are filled in while opening, yet they must share a single undo step. The count is
  // read before anything else touches the document.
  EXPECT_EQ(document->GetTemplate()->GetUndoCount(), 1);
  EXPECT_EQ(document->GetSaveState(), 0);
  ASSERT_TRUE(document->SaveInPlace());
  EXPECT_EQ(mtetest::Sqlite(path.ToUtf8(), "SELECT currency_code, currency_name, assembly_operation_cost FROM Template;"),
            "#4026|#4027|60.0");
}

TEST(GeneralTab, ChoosingASheetMetalTemplateRefusesWrongKindsNewerVersionsAndFilesThatDoNotOpen) {
  struct Step {
    const char* answer;              // file name in the templates folder; "" cancels
    std::vector<std::string> boxes;  // the boxes it brings, in order ("<newer>" the version text)
    int boxAnswer;
  };
  struct Case {
    const char* scenario;
    // A refused file brings the file dialog up again within the same click, so the refusing
    // scenarios end with a "" step that cancels it. Scenarios that end in a choice have one step
    // only.
    std::vector<Step> steps;  // each a run of the file dialog
    const char* stored;       // sheetmetal_template read back
    const char* warning;      // the warning text shown, "" hidden
  };
  // The usd file shares the page's units and differs in currency alone, so answering Yes stores it
  // and leaves warning 32894 showing, while No stores nothing. For the damaged file Yes is not
  // enough: it still fails to open, the column stays empty and 4375 is shown.
  const Case cases[] = {
      {"wrong kind, then cancel", {{"m.mrvctm", {"#32916"}, IDOK}, {"", {}, 0}}, "", ""},
      {"too new, then cancel", {{"v7.mrvcts", {"<newer>"}, IDOK}, {"", {}, 0}}, "", ""},
      {"other currency refused", {{"usd.mrvcts", {"#32892"}, IDNO}, {"", {}, 0}}, "", ""},
      {"other currency accepted", {{"usd.mrvcts", {"#32892"}, IDYES}}, "usd.mrvcts", "#32894"},
      // Without a record to compare, the currency question comes first.
      {"does not open", {{"bad.mrvcts", {"#32892"}, IDYES}}, "", "#4375"},
      {"accepted", {{"good.mrvcts", {}, 0}}, "good.mrvcts", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    GeneralPage g(0);
    // The first argument selects the kind: 1 makes a machining template, which the sheet metal
    // choice must refuse, and 0 a sheet metal one.
    g.scope.MakeReferenced(1, "m.mrvctm");
    const CString newer = g.scope.MakeReferenced(0, "v7.mrvcts");
    // Version 7 is refused as too new, while the good file below is accepted with version 6.
    mtetest::Sqlite(newer.ToUtf8(), "UPDATE Template SET version = 7;");
    const CString dollars = g.scope.MakeReferenced(0, "usd.mrvcts");
    mtetest::Sqlite(dollars.ToUtf8(), "UPDATE Template SET units = 0, currency_code = 'USD';");
    // The file is first made as a regular template and then overwritten with plain text, so it
    // exists under a valid name but is no database. The inner braces close the stream, so the text
    // is on disk before the page reads the file.
    const CString damaged = g.scope.MakeReferenced(0, "bad.mrvcts");
    { std::ofstream(damaged.ToUtf8(), std::ios::binary | std::ios::trunc) << "not a template"; }
    const CString good = g.scope.MakeReferenced(0, "good.mrvcts");
    mtetest::Sqlite(good.ToUtf8(), "UPDATE Template SET version = 6, units = 0, currency_code = 'EUR';");

    std::vector<std::string> shown, expected;
    // One click runs the whole scenario, so the answers for all its dialogs and boxes are lined up
    // beforehand, each file dialog ahead of the boxes it causes.
    for (const Step& step : c.steps) {
      const std::string name = step.answer;
      AnswerFileDialog(name.empty() ? CString() : CString::FromUtf8((g.scope.TemplatesFolder() / name).string()));
      mtetest::AnswerBoxes(shown, static_cast<int>(step.boxes.size()), step.boxAnswer);
      // The version message contains the file's full path, known only at run time, so the table
      // holds a marker that is replaced here.
      for (const std::string& box : step.boxes)
        expected.push_back(box == "<newer>" ? "#32896 #32895 " + newer.ToUtf8() : box);
    }
    TestInput::Click(g.Item(GeneralTab::kBrowseSheetMetalButton));
    EXPECT_EQ(shown, expected);
    // The dialog returns a full path, but for a file in the templates folder the column holds just
    // the file name.
    EXPECT_EQ(g.Stored("sheetmetal_template"), c.stored);
    // The std::string makes this a comparison of characters; two const char pointers would be
    // compared by address.
    EXPECT_EQ(g.Visible(GeneralTab::kSheetMetalWarningText), std::string(c.warning) != "");
    if (std::string(c.warning) != "") {
      EXPECT_EQ(g.Text(GeneralTab::kSheetMetalWarningText).ToUtf8(), c.warning);
    }
  }
}

TEST(GeneralTab, ChoosingTheSameTemplateAgainChangesNothing) {
  // The referenced file is made before the document opens and agrees with the page in units and
  // currency, so neither a question nor a warning gets in the way.
  GeneralPage f(0, ", machining_template = 'm.mrvctm'", [](mtetest::WeldmentScope& scope) {
    mtetest::Sqlite(scope.MakeReferenced(1, "m.mrvctm").ToUtf8(), "UPDATE Template SET units = 0, currency_code = 'EUR';");
  });
  const int undos = f.Undos();
  // The field shows the full path, which is what the dialog must return to pick the same file. An
  // empty text would turn the test into a different one, so it stops there.
  const CString same = f.Text(GeneralTab::kMachiningPathEdit);
  ASSERT_FALSE(same.IsEmpty());
  mrv::mfc::ModalRunner::Expect([same](mrv::mfc::ModalContext& ctx) { ctx.AnswerPath(same); });
  f.page->BrowseMachiningTemplate();
  EXPECT_EQ(f.Undos(), undos);
  EXPECT_EQ(f.Stored("machining_template"), "m.mrvctm");
}

TEST(GeneralTab, WarningsFollowUnitsAndCurrencyAndAProtectedCopyCannotBeEdited) {
  // The first argument says whether the units agree, the second whether the currency does. 0 means
  // there is nothing to warn about.
  EXPECT_EQ(GeneralTab::WarningTextId(false, false), 32893u);
  EXPECT_EQ(GeneralTab::WarningTextId(false, true), 4364u);
  EXPECT_EQ(GeneralTab::WarningTextId(true, false), 32894u);
  EXPECT_EQ(GeneralTab::WarningTextId(true, true), 0u);
  struct Case {
    const char* scenario;
    const char* assignments;  // of the referenced machining template
    const char* warning;      // "" hidden
    bool editable;
  };
  // The page has units 0 and EUR, so each row changes just what its name says. Differing units or
  // currency bring a warning but leave the edit button enabled; a protected copy does the reverse,
  // with no warning and a disabled button.
  const Case cases[] = {
      {"both agree", "units = 0, currency_code = 'EUR'", "", true},
      // The referenced template's record decides the button over the units.
      {"units differ", "units = 1, currency_code = 'EUR'", "#4364", true},
      {"currency differs", "units = 0, currency_code = 'USD'", "#32894", true},
      {"both differ", "units = 1, currency_code = 'USD'", "#32893", true},
      {"protected copy", "units = 0, currency_code = 'EUR', protected_copy = 1", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    mtetest::WeldmentScope scope;
    const CString machining = scope.MakeReferenced(1, "m.mrvctm");
    mtetest::Sqlite(machining.ToUtf8(), std::string("UPDATE Template SET ") + c.assignments + ";");
    const CString path = scope.MakeWeldment("w.mrvctc", "currency_code = 'EUR', currency_name = 'Euro', "
                                                        "assembly_operation_cost = 50, units = 0, machining_template = 'm.mrvctm'");
    Weldment::WeldmentDocument* document = scope.AddWeldmentDocument();
    ASSERT_TRUE(document->OpenTemplate(path));
    GeneralTab* page = document->GetGeneralTab();
    const HWND text = ::GetDlgItem(page->m_hWnd, GeneralTab::kMachiningWarningText);
    EXPECT_EQ(::IsWindowVisible(text) != FALSE, std::string(c.warning) != "");
    if (std::string(c.warning) != "") {
      CString shown;
      page->GetDlgItemText(GeneralTab::kMachiningWarningText, shown);
      EXPECT_EQ(shown.ToUtf8(), c.warning);
    }
    EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(page->m_hWnd, GeneralTab::kEditMachiningButton)) != FALSE, c.editable);
  }
}

namespace {

// The sheet-metal template's units differ and its currency too; the machining template's file is gone.
void CheckGeneralPagePicture(int dpi, const std::string& name) {
  // The scale is set before any window is created and, being declared first, is undone only after
  // the scope below has been destroyed.
  mtetest::DpiScope scale(dpi);
  // The picture needs readable texts, so the English module is loaded here in place of the "#"
  // ids.
  mtetest::WeldmentScope scope(mtetest::EnglishModule());
  mtetest::Sqlite(scope.MakeReferenced(0, "frames.mrvcts").ToUtf8(), "UPDATE Template SET units = 1, currency_code = 'USD';");
  const CString path = scope.MakeWeldment("picture.mrvctc", "currency_code = 'EUR', currency_name = 'Euro', "
                                                            "assembly_operation_cost = 45.5, units = 0, delimiter = 1, "
                                                            "sheetmetal_template = 'frames.mrvcts', "
                                                            "machining_template = 'gone.mrvctm'");
  Weldment::WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_NE(document, nullptr);
  std::vector<std::string> asked;
  // The machining file named above is never created, so opening asks about it once. The answer
  // must be waiting before OpenTemplate runs.
  mtetest::AnswerBoxes(asked, 1, 1);  // not located now
  ASSERT_TRUE(document->OpenTemplate(path));
  // Sizes are given for 96 dpi and scaled: 820 becomes 1230 at 144. The multiplication comes first
  // because 144 / 96 alone would be cut to 1 in integers.
  scope.top.window.MoveWindow(10, 10, dpi * 820 / 96, dpi * 460 / 96);
  document->MoveWindow(0, 0, dpi * 800 / 96, dpi * 440 / 96);
  // The temporary folder's name changes from run to run: the path fields show fixed ones.
  document->GetGeneralTab()->SetDlgItemText(GeneralTab::kSheetMetalPathEdit, u"/data/Costing templates/frames.mrvcts");
  document->GetGeneralTab()->SetDlgItemText(GeneralTab::kMachiningPathEdit, u"/data/Costing templates/gone.mrvctm");
  mtetest::CheckWindowPicture(document->GetGeneralTab()->m_hWnd, name);
}

}  // namespace

TEST(GeneralTab, PictureWithBothWarningsMatchesItsReference) { CheckGeneralPagePicture(96, "WeldmentGeneralTab96"); }

TEST(GeneralTab, PictureAt144DpiMatchesItsReference) { CheckGeneralPagePicture(144, "WeldmentGeneralTab144"); }

}  // namespace GeneralTabTestFile
