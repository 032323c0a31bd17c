// The multibody document on the real template store: its pages and tree, the open refusals, the
// references found by file name in the templates folder (never by changing the file), the checks of a
// candidate template, the save state with the documents it opened, and saves that fail.
#include <sys/stat.h>

#include "TemplateErrorException.h"
#include "WeldmentBlankTab.h"
#include "SheetMetalDocumentTestSupport.h"
#include "WeldmentTestSupport.h"
#include "machining/MachiningDocument.h"
#include "sheetmetal/SheetMetalDocument.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace WeldmentDocumentTestFile {

using Weldment::GeneralTab;
using Weldment::WeldmentDocument;

namespace {

// Settings that need no defaults on the general page: opening changes nothing.
const char* const kSettled = "currency_code = 'EUR', currency_name = 'Euro', assembly_operation_cost = 50, units = 0";

// The mask 07777 keeps the permission bits with setuid, setgid and sticky, and drops the file type
// from st_mode. A regular file made read-only with chmod 0444 therefore compares as plain 0444.
mode_t ModeOf(const CString& path) {
  struct stat info {};
  ::stat(path.ToUtf8().c_str(), &info);
  return info.st_mode & 07777;
}

// Changes the first occurrence only and returns the text as it came when the pattern is absent.
// That lets the tests pass every expected message through it, with or without a placeholder.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  if (const size_t at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

TEST(WeldmentDocument, MakesFivePagesInOrderAndATreeWithAnEmptyItemAboveAndBelow) {
  mtetest::WeldmentScope scope;
  WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->GetTemplateKind(), 3);
  std::string captions;
  // Each page adds its title, a colon and its dialog id, then "b " if it is a blank tab or a plain
  // space if not. One string thus checks order, count, ids and page class together.
  for (Weldment::mteTabBase* page : document->GetPages()) {
    captions += page->GetTitle().ToUtf8() + ":" + std::to_string(page->GetDialogId()) +
                (dynamic_cast<Weldment::WeldmentBlankTab*>(page) ? "b " : " ");
  }
  // No entry carries the "b" mark, so a page that falls back to a blank tab fails here even if its
  // title and id are right.
  EXPECT_EQ(captions, "#4319:4046 #4321:4048 #32959:4060 #4383:4067 #4395:4396 ");
  EXPECT_EQ(document->GetPages().front(), document->GetGeneralTab());
  Weldment::mteCommandTree& tree = document->GetCommandTree();
  // The walk starts at the root item and follows siblings only, so child items would not show up.
  // An item with empty text gives ":3 ", which is how the first and last entries of the expected
  // string come about.
  std::string items;
  for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
    items += tree.GetItemText(item).ToUtf8() + ":" + std::to_string(tree.GetKind(item)) + " ";
  EXPECT_EQ(items, ":3 #4319:0 #4321:0 #32959:0 #4383:0 #4395:0 :3 ");
  EXPECT_EQ(document->GetCurrentPage(), document->GetGeneralTab());
}

// Each case alters one column of an otherwise good file, so a refusal can only come from that
// column. The opening case at version 4 marks the upper edge of the accepted range.
TEST(WeldmentDocument, OpenRefusesOtherKindsVersionsOutsideZeroToFourAndProtectedCopiesLeavingTheFileAlone) {
  struct Case {
    const char* scenario;
    const char* assignments;
    bool opens;
    // An empty message means that no box is expected. The text "<path>" stands for the path of the
    // case's file, which is known only once the scope has made it.
    std::string message;
  };
  // The two bad versions differ in their message: 5 is above the range and names the file, while
  // -1 is below it and gives a fixed text.
  const Case cases[] = {
      {"doc type 2", "doc_type = 2", false, "Unable to open template."},
      {"version 5", "version = 5", false, "#32896 #32895 <path>"},
      {"version -1", "version = -1", false, "#4283"},
      {"protected copy", "protected_copy = 1", false, "#32927"},
      {"version 4", "version = 4", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    mtetest::WeldmentScope scope;
    // The case's assignment goes in front of the settled ones, giving for example "version = 5,
    // currency_code = 'EUR', ...".
    const CString path = scope.MakeWeldment("t.mrvctc", std::string(c.assignments) + ", " + kSettled);
    const std::string before = mtetest::FileBytesOf(path.ToUtf8());
    WeldmentDocument* document = scope.AddWeldmentDocument();
    std::vector<std::string> shown;
    // The answer has to be set up before OpenTemplate, because the box comes up inside that call.
    // None is set up for the case that should open silently.
    if (!c.message.empty()) mtetest::AnswerBoxes(shown, 1);
    EXPECT_EQ(document->OpenTemplate(path), c.opens);
    if (!c.message.empty()) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], Replace(c.message, "<path>", path.ToUtf8()));
    }
    // A refusal must leave the document without a template and with origin 0. An opened file gives
    // origin 2, and a new template gives 1 in the test further down.
    EXPECT_EQ(document->GetTemplate() != nullptr, c.opens);
    EXPECT_EQ(document->GetTemplateOrigin(), c.opens ? 2 : 0);
    // The documents are closed before the bytes are compared, so a write made while closing would
    // be caught as well as one made while opening.
    scope.tabs.CloseAllDocuments();
    EXPECT_EQ(mtetest::FileBytesOf(path.ToUtf8()), before);
  }
}

TEST(WeldmentDocument, FindsReferencesByFileNameInTheTemplatesFolderAndAsksOnlyForOnesItCannotFind) {
  struct Case {
    const char* scenario;
    const char* reference;  // the machining reference as stored
    bool readOnlyFile;
    // Whether opening is expected to ask about the reference. It is not simply the opposite of
    // resolves: the empty reference neither asks nor resolves, as there is nothing to look for.
    bool asks;
    bool resolves;
  };
  // The file m.mrvctm exists in every case, so the refused forms test the rule and not a missing
  // file. Only a bare file name may resolve; a parent folder, an absolute path or a backslash
  // makes the reference count as not found.
  const Case cases[] = {
      {"bare name found", "m.mrvctm", false, false, true},
      {"bare name found, read-only file", "m.mrvctm", true, false, true},
      {"bare name missing", "gone.mrvctm", false, true, false},
      {"bare name missing, read-only file", "gone.mrvctm", true, true, false},
      {"parent folder", "../m.mrvctm", false, true, false},
      {"absolute path", "/etc/passwd", false, true, false},
      {"backslash", "a\\\\m.mrvctm", false, true, false},
      {"empty", "", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    mtetest::WeldmentScope scope;
    const CString machining = scope.MakeReferenced(1, "m.mrvctm");
    // A template one level up that a "../" reference would reach.
    scope.MakeTemplate(1, "m.mrvctm");
    const CString path = scope.MakeWeldment("t.mrvctc", std::string(kSettled) + ", machining_template = '" +
                                                            c.reference + "'");
    // The mode is changed before it is recorded below, so the later comparisons expect 0444 for
    // these cases. They would notice an open that makes the file writable, even for a moment that
    // outlasts the call.
    if (c.readOnlyFile) ::chmod(path.ToUtf8().c_str(), 0444);
    const mode_t mode = ModeOf(path);
    const std::string before = mtetest::FileBytesOf(path.ToUtf8());
    WeldmentDocument* document = scope.AddWeldmentDocument();
    std::vector<std::string> asked;
    // The last argument picks the answer. The locating test passes 0 for yes; the 1 here turns the
    // offer down, so no file dialog follows and the reference stays unresolved.
    if (c.asks) mtetest::AnswerBoxes(asked, 1, 1);
    EXPECT_TRUE(document->OpenTemplate(path));
    if (c.asks) {
      ASSERT_EQ(asked.size(), 1u);
      // The backslash case holds two backslashes in memory, and the question is expected to show
      // one: a\m.mrvctm. The inner Replace makes that change and leaves the other references as
      // they are.
      EXPECT_EQ(asked[0], Replace("#4366 <name>. #4367", "<name>", Replace(c.reference, "\\\\", "\\")));
    }
    CString shown;
    document->GetGeneralTab()->GetDlgItemText(GeneralTab::kMachiningPathEdit, shown);
    // The page shows the full path, not the stored name. weakly_canonical resolves symbolic links
    // in the expected path, so a temporary folder reached through a link still compares equal.
    if (c.resolves) {
      EXPECT_EQ(shown.ToUtf8(), std::filesystem::weakly_canonical(machining.ToUtf8()).string());
    } else {
      EXPECT_NE(shown, machining);
    }
    // Checked here and again after closing, since either step could touch the file.
    EXPECT_EQ(ModeOf(path), mode);
    scope.tabs.CloseAllDocuments();
    EXPECT_EQ(ModeOf(path), mode);
    EXPECT_EQ(mtetest::FileBytesOf(path.ToUtf8()), before);
    ::chmod(path.ToUtf8().c_str(), 0644);
  }
}

TEST(WeldmentDocument, AReferenceLocatedOnOpeningIsStoredByItsFileName) {
  mtetest::WeldmentScope scope;
  const CString located = scope.MakeReferenced(1, "found.mrvctm");
  // Units and currency are made equal to those in kSettled, so the located file gives no cause for
  // a question about a mismatch. The test accepts exactly one question, the one about the lost
  // file.
  mtetest::Sqlite(located.ToUtf8(), "UPDATE Template SET units = 0, currency_code = 'EUR';");
  const CString path = scope.MakeWeldment("t.mrvctc", std::string(kSettled) + ", machining_template = 'lost.mrvctm'");
  WeldmentDocument* document = scope.AddWeldmentDocument();
  std::vector<std::string> asked;
  mtetest::AnswerBoxes(asked, 1, 0);  // yes: locate it
  // The file dialog runs inside OpenTemplate, after the yes, so its answer must be queued before
  // the call.
  mrv::mfc::ModalRunner::Expect([located](mrv::mfc::ModalContext& ctx) { ctx.AnswerPath(located); });
  ASSERT_TRUE(document->OpenTemplate(path));
  EXPECT_EQ(asked, std::vector<std::string>{"#4366 lost.mrvctm. #4367"});
  // The located file is kept as a bare name, without its folder, and at this point only in the
  // open template. The queries below show the file still holding lost.mrvctm before SaveInPlace
  // and found.mrvctm after it.
  EXPECT_EQ(document->GetTemplate()->GetTemplateInfo()->machining_template, CString(u"found.mrvctm"));
  // The file itself changes only when the user saves.
  EXPECT_EQ(mtetest::Sqlite(path.ToUtf8(), "SELECT machining_template FROM Template;"), "lost.mrvctm");
  ASSERT_TRUE(document->SaveInPlace());
  EXPECT_EQ(mtetest::Sqlite(path.ToUtf8(), "SELECT machining_template FROM Template;"), "found.mrvctm");
}

TEST(WeldmentDocument, ChecksOfACandidateAnswerThroughTheGeneralPageFlags) {
  mtetest::WeldmentScope scope;
  const CString path = scope.MakeWeldment("t.mrvctc", kSettled);
  const CString sheetV6 = scope.MakeReferenced(0, "v6.mrvcts");
  // This file is the matching candidate: same units and currency as the open document, and the
  // highest sheet metal version the cases accept. The next one, at 7, is one step too new.
  mtetest::Sqlite(sheetV6.ToUtf8(), "UPDATE Template SET version = 6, units = 0, currency_code = 'EUR';");
  const CString sheetV7 = scope.MakeReferenced(0, "v7.mrvcts");
  mtetest::Sqlite(sheetV7.ToUtf8(), "UPDATE Template SET version = 7;");
  const CString sheetOther = scope.MakeReferenced(0, "other.mrvcts");
  // One file serves three cases by differing in units, currency and the read-only column. The code
  // 'eur' differs from 'EUR' in case alone, so the currency check must compare case exactly.
  mtetest::Sqlite(sheetOther.ToUtf8(), "UPDATE Template SET units = 1, currency_code = 'eur', read_only = 1;");
  const CString machining = scope.MakeReferenced(1, "m.mrvctm");
  mtetest::Sqlite(machining.ToUtf8(), "UPDATE Template SET units = 0, currency_code = 'EUR';");
  WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_TRUE(document->OpenTemplate(path));
  // A reference to the page's own flags, not a copy. The checks return nothing, so their results
  // can be read only through it.
  GeneralTab::CheckFlags& flags = document->GetGeneralTab()->Flags();

  struct Case {
    const char* scenario;
    // The check and the flag are both pointers to members, so one loop can run any check and look
    // at any flag. The same check can appear twice with different flags, as the version check does
    // for version 6.
    void (WeldmentDocument::*check)(const CString&);
    CString candidate;
    int GeneralTab::CheckFlags::*flag;
    int expected;
  };
  const Case cases[] = {
      {"sheet metal version 6 opens", &WeldmentDocument::CheckSheetMetalVersion, sheetV6,
       &GeneralTab::CheckFlags::sheetMetalOpened, 1},
      {"sheet metal version 6 is not too new", &WeldmentDocument::CheckSheetMetalVersion, sheetV6,
       &GeneralTab::CheckFlags::sheetMetalTooNew, 0},
      {"sheet metal version 7 is too new", &WeldmentDocument::CheckSheetMetalVersion, sheetV7,
       &GeneralTab::CheckFlags::sheetMetalTooNew, 1},
      {"machining file as sheet metal", &WeldmentDocument::CheckSheetMetalKind, machining,
       &GeneralTab::CheckFlags::sheetMetalKindOk, 0},
      {"sheet metal as sheet metal", &WeldmentDocument::CheckSheetMetalKind, sheetV6,
       &GeneralTab::CheckFlags::sheetMetalKindOk, 1},
      {"sheet metal file as machining", &WeldmentDocument::CheckMachiningKind, sheetV6,
       &GeneralTab::CheckFlags::machiningKindOk, 0},
      {"read-only record", &WeldmentDocument::CheckSheetMetalReadOnly, sheetOther,
       &GeneralTab::CheckFlags::sheetMetalReadOnly, 1},
      {"writable record", &WeldmentDocument::CheckSheetMetalReadOnly, sheetV6,
       &GeneralTab::CheckFlags::sheetMetalReadOnly, 0},
      {"same units", &WeldmentDocument::CheckSheetMetalUnits, sheetV6, &GeneralTab::CheckFlags::sheetMetalUnitsMatch, 1},
      {"other units", &WeldmentDocument::CheckSheetMetalUnits, sheetOther,
       &GeneralTab::CheckFlags::sheetMetalUnitsMatch, 0},
      {"same currency", &WeldmentDocument::CheckSheetMetalCurrency, sheetV6,
       &GeneralTab::CheckFlags::sheetMetalCurrencyMatches, 1},
      {"currency in other case", &WeldmentDocument::CheckSheetMetalCurrency, sheetOther,
       &GeneralTab::CheckFlags::sheetMetalCurrencyMatches, 0},
      {"machining units", &WeldmentDocument::CheckMachiningUnits, machining,
       &GeneralTab::CheckFlags::machiningUnitsMatch, 1},
      {"machining currency", &WeldmentDocument::CheckMachiningCurrency, machining,
       &GeneralTab::CheckFlags::machiningCurrencyMatches, 1},
      {"missing machining file", &WeldmentDocument::CheckMachiningVersion, scope.Path("none.mrvctm"),
       &GeneralTab::CheckFlags::machiningOpened, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    flags = GeneralTab::CheckFlags();
    // The flag is first set to the wrong value: 0 when 1 is expected, 1 when 0 is. A check that
    // writes nothing then fails instead of passing on a leftover or default value.
    flags.*c.flag = 1 - c.expected;
    (document->*c.check)(c.candidate);
    EXPECT_EQ(flags.*c.flag, c.expected);
  }
}

TEST(WeldmentDocument, SaveStateFollowsTheTemplateAndItsOpenChildDocumentsUntilTheTabStripClosesThem) {
  mtetest::WeldmentScope scope;
  const CString machining = scope.MakeReferenced(1, "m.mrvctm");
  const CString path = scope.MakeWeldment("t.mrvctc", std::string(kSettled) + ", machining_template = 'm.mrvctm'");
  WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_TRUE(document->OpenTemplate(path));
  // A save state of 1 means there is nothing to save; it turns to 0 once there are unsaved
  // changes.
  EXPECT_EQ(document->GetSaveState(), 1);
  const CString resolved = document->ResolveReference(u"m.mrvctm");

  document->EditMachiningTemplate(resolved);
  Weldment::Machining::MachiningDocument* child = document->GetMachiningDocument();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(scope.tabs.GetDocumentCount(), 2);
  // The same file in other letter case is the open document again, not a second one.
  CString otherCase = resolved;
  // The whole path is changed, folders included. On a file system that tells letter case apart no
  // such file exists, so the match must come from comparing paths, not from opening the file.
  otherCase.MakeUpper();
  document->EditMachiningTemplate(otherCase);
  EXPECT_EQ(document->GetMachiningDocument(), child);
  EXPECT_EQ(scope.tabs.GetDocumentCount(), 2);

  EXPECT_EQ(document->GetSaveState(), 1);
  // The caller owns the returned record, and the edited record is handed back through
  // SetTemplateInfo. The undo point follows, and the assertion below makes sure the child really
  // counts as unsaved before the parent is looked at.
  std::unique_ptr<Weldment::mvmTemplateInfo> info = child->GetTemplate()->GetTemplateInfo();
  info->currency_name = u"Changed";
  child->GetTemplate()->SetTemplateInfo(*info);
  child->GetTemplate()->PushUndoPoint();
  ASSERT_EQ(child->GetSaveState(), 0);
  // The parent reports 0 although its own template is unmodified, so the state can only come from
  // the open child.
  EXPECT_EQ(document->GetSaveState(), 0);
  EXPECT_FALSE(document->GetTemplate()->IsModified());

  // Another machining template opened in the editor replaces (and deletes) the child document.
  scope.tabs.AddDocument(std::make_unique<Weldment::Machining::MachiningDocument>(scope.module, nullptr));
  // From here on child points to a deleted document and must not be used. The parent has to drop
  // its own pointer too, and without the child its save state returns to 1.
  EXPECT_EQ(document->GetMachiningDocument(), nullptr);
  EXPECT_EQ(document->GetSaveState(), 1);
}

TEST(WeldmentDocument, AReferencedTemplateThatCannotBeOpenedIsReportedAndLeavesNoTab) {
  mtetest::WeldmentScope scope;
  const CString damaged = scope.MakeReferenced(1, "bad.mrvctm");
  { std::ofstream(damaged.ToUtf8(), std::ios::binary | std::ios::trunc) << "not a template at all, not sqlite"; }
  const CString newer = scope.MakeReferenced(1, "newer.mrvctm");
  // Version 6 is accepted for sheet metal in the candidate checks, but for machining it is
  // expected to be refused. The two kinds have separate limits.
  mtetest::Sqlite(newer.ToUtf8(), "UPDATE Template SET version = 6;");
  const CString path = scope.MakeWeldment("t.mrvctc", kSettled);
  WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_TRUE(document->OpenTemplate(path));
  for (const CString& reference : {damaged, newer}) {
    SCOPED_TRACE(reference.ToUtf8());
    std::vector<std::string> shown;
    mtetest::AnswerBoxes(shown, 1);
    document->EditMachiningTemplate(reference);
    ASSERT_FALSE(shown.empty());
    // The last box is searched for the message and the path, not compared whole, so further text
    // about the cause may stand around them.
    EXPECT_NE(shown.back().find("Unable to open template. " + reference.ToUtf8()), std::string::npos) << shown.back();
    // The one remaining document is the multibody one; the tab begun for the reference must be
    // gone after the failure.
    EXPECT_EQ(scope.tabs.GetDocumentCount(), 1);
    EXPECT_EQ(document->GetMachiningDocument(), nullptr);
  }
}

TEST(WeldmentDocument, SavingTheChildUnderANewNameMakesTheTemplateReferToIt) {
  mtetest::WeldmentScope scope;
  scope.MakeReferenced(1, "m.mrvctm");
  const CString path = scope.MakeWeldment("t.mrvctc", std::string(kSettled) + ", machining_template = 'm.mrvctm'");
  WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_TRUE(document->OpenTemplate(path));
  document->EditMachiningTemplate(document->ResolveReference(u"m.mrvctm"));
  Weldment::Machining::MachiningDocument* child = document->GetMachiningDocument();
  ASSERT_NE(child, nullptr);
  const CString renamed = CString::FromUtf8((scope.TemplatesFolder() / "m2.mrvctm").string());
  // Saving the child is enough to update the parent: nothing is called on the parent before its
  // reference and its page are checked. The new file lies in the templates folder, so its bare
  // name can be found again.
  ASSERT_TRUE(child->SaveTemplate(renamed, false, true));
  EXPECT_EQ(document->GetTemplate()->GetTemplateInfo()->machining_template, CString(u"m2.mrvctm"));
  CString shown;
  document->GetGeneralTab()->GetDlgItemText(GeneralTab::kMachiningPathEdit, shown);
  EXPECT_EQ(shown.ToUtf8(), std::filesystem::weakly_canonical(renamed.ToUtf8()).string());
  // The new reference reaches the parent's file only through the parent's own save.
  ASSERT_TRUE(document->SaveInPlace());
  EXPECT_EQ(mtetest::Sqlite(path.ToUtf8(), "SELECT machining_template FROM Template;"), "m2.mrvctm");
}

TEST(WeldmentDocument, AChildSavedAfterTheMultibodyDocumentClosedTouchesNothing) {
  mtetest::WeldmentScope scope;
  scope.MakeReferenced(1, "m.mrvctm");
  const CString path = scope.MakeWeldment("t.mrvctc", std::string(kSettled) + ", machining_template = 'm.mrvctm'");
  WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_TRUE(document->OpenTemplate(path));
  document->EditMachiningTemplate(document->ResolveReference(u"m.mrvctm"));
  Weldment::Machining::MachiningDocument* child = document->GetMachiningDocument();
  ASSERT_NE(child, nullptr);
  // Another multibody document replaces this one; the machining document stays in its tab.
  scope.AddWeldmentDocument();
  // The first multibody document has been replaced, so its pointer is not used again. Kind 2 is
  // the machining document, which must still be the same object for the save below to mean
  // anything.
  ASSERT_EQ(scope.tabs.GetDocumentOfKind(2), child);
  EXPECT_TRUE(child->SaveTemplate(CString::FromUtf8((scope.TemplatesFolder() / "m2.mrvctm").string()), false, true));
  // In the test above the same kind of save changed the parent's reference. Here the parent is
  // gone, and its file must keep the old name.
  EXPECT_EQ(mtetest::Sqlite(path.ToUtf8(), "SELECT machining_template FROM Template;"), "m.mrvctm");
}

TEST(WeldmentDocument, NewTemplateMakesAnEditableTemplateWithTheDefaults) {
  mtetest::WeldmentScope scope;
  WeldmentDocument* document = scope.AddWeldmentDocument();
  document->NewTemplate();
  ASSERT_NE(document->GetTemplate(), nullptr);
  EXPECT_EQ(document->GetTemplateOrigin(), 1);
  EXPECT_EQ(scope.tabs.GetMainKind(), 3);
  EXPECT_EQ(document->GetGeneralTab()->GetTemplate(), document->GetTemplate());
  CString code;
  document->GetGeneralTab()->GetDlgItemText(GeneralTab::kCurrencyCodeEdit, code);
  // The default code is checked on the page here and in the saved row below, so it must be in the
  // template itself and not just on display.
  EXPECT_EQ(code, CString(u"#4026"));
  const CString saved = scope.Path("new.mrvctc");
  EXPECT_TRUE(document->SaveTemplate(saved, false, true));
  // The query returns its columns joined by "|". The cost of 60.0 can't come from kSettled, which
  // uses 50, so it shows the default of a new template.
  EXPECT_EQ(mtetest::Sqlite(saved.ToUtf8(), "SELECT currency_code, assembly_operation_cost, doc_type FROM Template;"),
            "#4026|60.0|3");
}

TEST(WeldmentDocument, AFailedSaveIsReportedWithTheFileAndAnswersFalse) {
  mtetest::WeldmentScope scope;
  const CString path = scope.MakeWeldment("t.mrvctc", kSettled);
  WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_TRUE(document->OpenTemplate(path));
  // The folder in this path is never made, so no file can be created there and the save must fail.
  const CString target = scope.Path("no such folder/t2.mrvctc");
  std::vector<std::string> shown;
  mtetest::AnswerBoxes(shown, 1);
  EXPECT_FALSE(document->SaveTemplate(target, false, true));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("#33201 " + target.ToUtf8()), std::string::npos) << shown[0];
  // A failed save must not move the document to the target path. The next save, to a usable path,
  // shows that the document still works after the failure.
  EXPECT_EQ(document->GetTemplatePath(), path);
  // Saving as another file that is fine works and the document edits the new file.
  const CString copy = scope.Path("t3.mrvctc");
  EXPECT_TRUE(document->SaveTemplate(copy, false, true));
  EXPECT_EQ(document->GetTemplatePath(), copy);
  EXPECT_EQ(mtetest::Sqlite(copy.ToUtf8(), "SELECT currency_code, doc_type FROM Template;"), "EUR|3");
}

TEST(WeldmentDocument, ASaveInPlaceThatFailsIsReportedAndAnswersFalse) {
  class FailingSave : public Weldment::tests::ForwardingWeldmentTemplate {
   public:
    using ForwardingWeldmentTemplate::ForwardingWeldmentTemplate;
    // Only saving is replaced; the rest goes on to the wrapped template. Opening therefore works
    // as usual and the failure comes first at the save.
    void Save() override { throw TemplateErrorException("disk full"); }
  };
  mtetest::WeldmentScope scope;
  // The wrapper is installed before the document opens its template, so that the template it then
  // holds is the failing one.
  scope.weldmentManager->wrap = [](auto inner) { return std::make_shared<FailingSave>(inner); };
  const CString path = scope.MakeWeldment("t.mrvctc", kSettled);
  WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_TRUE(document->OpenTemplate(path));
  // Both ways of saving in place have to catch the exception, show one box and return false. The
  // second round also shows that the document can be used again after the first failure.
  for (bool refresh : {false, true}) {
    SCOPED_TRACE(refresh ? "save and refresh" : "save");
    std::vector<std::string> shown;
    mtetest::AnswerBoxes(shown, 1);
    EXPECT_FALSE(refresh ? document->SaveAndRefresh() : document->SaveInPlace());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "#33201 " + path.ToUtf8() + " (disk full)");
  }
}

TEST(WeldmentDocument, CopyNamesAndAccessLevel) {
  mtetest::WeldmentScope scope;
  const CString path = scope.MakeWeldment("Shop Limited Access Copy.mrvctc", kSettled);
  WeldmentDocument* document = scope.AddWeldmentDocument();
  // Without a template there is no file to derive a name from, so the result is empty. Once the
  // file is open, the copy name is its file name without the extension.
  EXPECT_EQ(document->GetCopyFileName(true, true), CString());
  ASSERT_TRUE(document->OpenTemplate(path));
  EXPECT_EQ(document->GetFileName(), CString(u"Shop Limited Access Copy.mrvctc"));
  EXPECT_EQ(document->GetCopyFileName(true, true), CString(u"Shop Limited Access Copy"));
  EXPECT_EQ(document->GetAccessLevel(), 3);
}

namespace {

void CheckWeldmentDocumentPicture(int dpi, const std::string& name) {
  // The scale is set before the scope creates any window, so layout happens at the wanted DPI.
  // Destruction runs in reverse, so the windows go before the scale does.
  mtetest::DpiScope scale(dpi);
  mtetest::WeldmentScope scope(mtetest::EnglishModule());
  const CString path = scope.MakeWeldment("picture.mrvctc", kSettled);
  WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(document->OpenTemplate(path));
  // Sizes are given for 96 DPI and scaled: at 144 the frame is 1230 by 660 and the document 1200
  // by 630. Multiplying before dividing matters, as 144 / 96 alone would be cut to 1.
  scope.top.window.MoveWindow(10, 10, dpi * 820 / 96, dpi * 440 / 96);
  document->MoveWindow(0, 0, dpi * 800 / 96, dpi * 420 / 96);
  mtetest::CheckWindowPicture(document->m_hWnd, name);
}

}  // namespace

TEST(WeldmentDocument, PictureWithItsTreeMatchesItsReference) { CheckWeldmentDocumentPicture(96, "WeldmentDocument96"); }

TEST(WeldmentDocument, PictureAt144DpiMatchesItsReference) { CheckWeldmentDocumentPicture(144, "WeldmentDocument144"); }

}  // namespace WeldmentDocumentTestFile
