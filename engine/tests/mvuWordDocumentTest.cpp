// The report builders' Word wrapper over the Office stand-in, on small templates written per test:
// placeholders marked as numbered tags, texts and rows written at them, sections deleted and copied, lists,
// and which operations absorb a failure and which let it through.

#include <gtest/gtest.h>

#include "CostReportBase.h"
#include "mvuWordDocument.h"

#include "office/OfficeError.h"
#include "office/Package.h"
#include "office/WordApplication.h"
#include "office/WordDocument.h"

#include "OfficeTestSupport.h"

using mrv::office::OfficeError;
using mrv::office::WordApplication;
using officetest::TempFolder;

// Compiled on its own (see engine/CMakeLists.txt): the helpers below keep their short names.
using namespace Weldment;

namespace {

std::string P(const std::string& text) { return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>"; }

std::string Table(const std::vector<std::vector<std::string>>& rows) {
  std::string xml = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>";
  for (size_t i = 0; i < rows.front().size(); ++i) xml += "<w:gridCol w:w=\"2000\"/>";
  xml += "</w:tblGrid>";
  for (const auto& row : rows) {
    xml += "<w:tr>";
    for (const auto& cell : row) xml += "<w:tc>" + P(cell) + "</w:tc>";
    xml += "</w:tr>";
  }
  return xml + "</w:tbl>";
}

// The document's text with its paragraph, cell and row marks spelled out.
std::string Shown(const mvuWordDocument& word) {
  std::string out;
  const CString text = word.Document()->DebugText();
  for (char16_t ch : text.str()) {
    if (ch == u'\r') {
      out += "|";
    } else if (ch == u'\a') {
      out += "\\a";
    } else if (ch == u'\b') {
      out += "\\b";
    } else if (ch == 0xFFFC) {
      out += "[pic]";
    } else {
      out += CString(std::u16string(1, ch)).ToUtf8();
    }
  }
  return out;
}

void QuitRunning() {
  if (auto running = WordApplication::GetRunning()) running->Quit();
}

// Each test starts and ends without a running word processor.
class WordScope {
 public:
  WordScope() { QuitRunning(); }
  ~WordScope() { QuitRunning(); }
  WordScope(const WordScope&) = delete;
  WordScope& operator=(const WordScope&) = delete;

  // A template holding `body`, opened as a new document through the wrapper.
  void Open(mvuWordDocument& word, const std::string& body, const char* name = "report.dotx") {
    officetest::MakeDocument(body).Write(folder.Path(name));
    ASSERT_TRUE(word.Connect());
    ASSERT_TRUE(word.OpenDocument(folder.Path(name)));
  }

  TempFolder folder;
};

}  // namespace

TEST(mvuWordDocument, MarkTagsNumbersEveryOccurrenceAndMarksNothingForAMissingOrEmptyText) {
  WordScope scope;
  mvuWordDocument word;
  const std::string split = "<w:p><w:r><w:t xml:space=\"preserve\">Name: </w:t></w:r><w:r><w:rPr><w:b/></w:rPr>"
                            "<w:t>&lt;na</w:t></w:r><w:r><w:t>me/&gt;</w:t></w:r></w:p>";
  scope.Open(word, split + P("&lt;name/&gt; again") + Table({{"x", "&lt;name/&gt;"}}));
  EXPECT_TRUE(word.MarkTags(u"<name/>", u"name"));
  EXPECT_EQ(Shown(word), "Name: | again|x\\a\\a\\b|");
  for (const char16_t* tag : {u"name0", u"name1", u"name2"}) EXPECT_TRUE(word.Document()->Bookmarks().Exists(tag)) << CString(tag);
  EXPECT_FALSE(word.Document()->Bookmarks().Exists(u"name3"));
  EXPECT_TRUE(word.TagExists(u"name"));

  EXPECT_TRUE(word.MarkTags(u"<none/>", u"none"));
  EXPECT_TRUE(word.MarkTags(u"", u"empty"));
  EXPECT_EQ(word.Document()->Bookmarks().Count(), 3);

  // Every occurrence gets the text; the walk stops at the first missing number.
  EXPECT_TRUE(word.ReplaceAllTagText(u"name", u"Frame", 0));
  EXPECT_EQ(Shown(word), "Name: Frame|Frame again|x\\aFrame\\a\\b|");
  word.RemoveTag(u"name");
  EXPECT_FALSE(word.TagExists(u"name"));
  EXPECT_TRUE(word.ReplaceAllTagText(u"name", u"Other", 0));  // the walk ends at once: nothing changes
  EXPECT_EQ(Shown(word), "Name: Frame|Frame again|x\\aFrame\\a\\b|");
}

TEST(mvuWordDocument, TagNumbersPastNineAreTheDecimalIndex) {
  WordScope scope;
  mvuWordDocument word;
  std::string body;
  for (int i = 0; i < 12; ++i) body += P("&lt;n/&gt;");
  scope.Open(word, body);
  ASSERT_TRUE(word.MarkTags(u"<n/>", u"n"));
  for (const char16_t* tag : {u"n9", u"n10", u"n11"}) EXPECT_TRUE(word.Document()->Bookmarks().Exists(tag)) << CString(tag);
  for (const char16_t* tag : {u"n01", u"n12", u"n"}) EXPECT_FALSE(word.Document()->Bookmarks().Exists(tag)) << CString(tag);
  // The walk reaches every number: no placeholder is left without its text.
  EXPECT_TRUE(word.ReplaceAllTagText(u"n", u"x", 0));
  EXPECT_EQ(Shown(word), "x|x|x|x|x|x|x|x|x|x|x|x|");
}

TEST(mvuWordDocument, CellModeEmptiesTheCellAndATableFillsPastItsLastCell) {
  WordScope scope;
  mvuWordDocument word;
  scope.Open(word, P("Parts &lt;parts/&gt;") + Table({{"Name", "Cost"}}) + Table({{"&lt;total/&gt; old", "x"}}) + P("end"));
  ASSERT_TRUE(word.MarkTags(u"<parts/>", u"parts"));
  ASSERT_TRUE(word.MarkTags(u"<total/>", u"total"));
  EXPECT_TRUE(word.ReplaceAllTagText(u"total", u"42.00", 1));
  ASSERT_TRUE(word.GoToTag(u"parts"));
  // Typing past the last cell opens a new row: the template's one-row table grows with the rows.
  for (const char16_t* cell : {u"Plate", u"12.50", u"Bolt", u"0.30"}) EXPECT_TRUE(word.TypeText(cell, 1));
  EXPECT_EQ(Shown(word), "Parts |PlateName\\a12.50\\a\\bBolt\\a0.30\\a\\b\\a\\a\\b42.00\\ax\\a\\bend|");
}

TEST(mvuWordDocument, DeletesAtATag) {
  WordScope scope;
  mvuWordDocument word;
  scope.Open(word, P("&lt;row/&gt;") + Table({{"A", "&lt;col/&gt;B", "C"}, {"&lt;drop/&gt;1", "2", "3"}}) + P("&lt;table/&gt;") +
                 Table({{"t"}}) + P("keep &lt;cut/&gt; tail") + P("gone"));
  for (const char16_t* key : {u"row", u"col", u"drop", u"table", u"cut"}) {
    ASSERT_TRUE(word.MarkTags(CString(u"<") + key + u"/>", key)) << CString(key);
  }
  EXPECT_TRUE(word.DeleteTagRow(u"drop"));
  word.DeleteTagColumn(u"col");
  EXPECT_EQ(Shown(word), "|A\\aC\\a\\b|t\\a\\bkeep  tail|gone|");
  EXPECT_TRUE(word.DeleteTagTable(u"table"));
  EXPECT_TRUE(word.DeleteFromTagToEnd(u"cut"));
  EXPECT_EQ(Shown(word), "|A\\aC\\a\\bkeep |");
}

// The report templates put a table's tag into its first cell, the next table right below: the deleted
// table goes whole and the text after it keeps its first character.
TEST(mvuWordDocument, DeletesATableWhoseTagIsInItsFirstCellAndNothingAfterIt) {
  WordScope scope;
  mvuWordDocument word;
  scope.Open(word, Table({{"Welds&lt;welds/&gt;", "Cost"}, {"", ""}}) + Table({{"Setups&lt;setups/&gt;", "Cost"}}) +
                       P("Not costed"));
  for (const char16_t* key : {u"welds", u"setups"}) ASSERT_TRUE(word.MarkTags(CString(u"<") + key + u"/>", key));
  EXPECT_TRUE(word.DeleteTagTable(u"welds"));
  EXPECT_EQ(Shown(word), "Setups\\aCost\\a\\bNot costed|");
  EXPECT_TRUE(word.DeleteTagTable(u"setups"));
  EXPECT_EQ(Shown(word), "Not costed|");
}

TEST(mvuWordDocument, ATableCopiedToAnotherDocumentKeepsItsBookmarks) {
  WordScope scope;
  mvuWordDocument source, target;
  scope.Open(source, P("&lt;section/&gt;") + Table({{"Part", "&lt;cost/&gt;"}}) + P("end"), "source.dotx");
  scope.Open(target, P("Report") + P("&lt;here/&gt;") + P("tail"), "target.dotx");
  ASSERT_TRUE(source.MarkTags(u"<section/>", u"section"));
  ASSERT_TRUE(source.MarkTags(u"<cost/>", u"cost"));
  ASSERT_TRUE(target.MarkTags(u"<here/>", u"here"));
  EXPECT_EQ(target.GetDocumentCount(), 2);

  source.ActivateDocument();
  ASSERT_TRUE(source.SelectTagTable(u"section"));
  ASSERT_TRUE(source.CopySelection());
  target.ActivateDocument();
  ASSERT_TRUE(target.MoveToTag(u"here"));
  ASSERT_TRUE(target.PasteSelection());
  ASSERT_TRUE(target.TagExists(u"cost"));
  EXPECT_TRUE(target.ReplaceAllTagText(u"cost", u"99.00", 1));
  EXPECT_EQ(Shown(target), "Report||Part\\a99.00\\a\\b|tail|");

  // The report saved, read back whole.
  ASSERT_TRUE(target.SaveAs(scope.folder.Path("copied.docx")));
  const mrv::office::Package written = mrv::office::Package::Read(scope.folder.Path("copied.docx"));
  EXPECT_EQ(written.CheckStructure(), "");
  EXPECT_EQ(mrv::office::WordDocument::FromPackage(written, scope.folder.Path("copied.docx"))->DebugText(),
            target.Document()->DebugText());
}

TEST(mvuWordDocument, ListParagraphsInNumbersAndLettersAndTheListBelowATagDeleted) {
  WordScope scope;
  mvuWordDocument word;
  scope.Open(word, P("&lt;list/&gt;") + P("&lt;old/&gt;") + P("end"));
  ASSERT_TRUE(word.MarkTags(u"<list/>", u"list"));
  ASSERT_TRUE(word.MarkTags(u"<old/>", u"old"));
  ASSERT_TRUE(word.MoveToTag(u"list"));
  EXPECT_TRUE(word.AddListParagraph(u"Cutting", 0));
  EXPECT_TRUE(word.IndentList());
  EXPECT_TRUE(word.AddListParagraph(u"Laser", 1));
  EXPECT_TRUE(word.OutdentList());
  word.RemoveListNumbers();
  ASSERT_TRUE(word.SaveAs(scope.folder.Path("list.docx")));
  const std::string numbering = officetest::PartOf(scope.folder.SystemPath("list.docx"), "word/numbering.xml");
  EXPECT_NE(numbering.find("<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/>"), std::string::npos) << numbering;
  EXPECT_NE(numbering.find("<w:numFmt w:val=\"lowerLetter\"/>"), std::string::npos) << numbering;

  // A list under a tag of its own goes, line by line, up to the first line that is not numbered.
  ASSERT_TRUE(word.MoveToTag(u"old"));
  ASSERT_TRUE(word.TypeParagraph());
  EXPECT_TRUE(word.AddListParagraph(u"Gone", 0));
  word.RemoveListNumbers();
  EXPECT_TRUE(word.DeleteListBelowTag(u"old"));
  EXPECT_EQ(Shown(word).find("Gone"), std::string::npos) << Shown(word);
  EXPECT_NE(Shown(word).find("Laser"), std::string::npos) << Shown(word);
}

TEST(mvuWordDocument, AMissingTagChangesNothingAndOnlyTheWritersAbsorbFailures) {
  WordScope scope;
  mvuWordDocument word;
  scope.Open(word, P("text"));
  const std::string before = Shown(word);
  EXPECT_FALSE(word.MoveToTag(u"missing"));
  EXPECT_FALSE(word.GoToTag(u"missing"));
  EXPECT_FALSE(word.SelectTagTable(u"missing"));
  EXPECT_FALSE(word.DeleteTagTable(u"missing"));
  EXPECT_FALSE(word.DeleteTagRow(u"missing"));
  EXPECT_FALSE(word.DeleteFromTagToEnd(u"missing"));
  EXPECT_FALSE(word.DeleteListBelowTag(u"missing"));
  word.DeleteTagColumn(u"missing");
  word.RemoveTag(u"missing");
  EXPECT_TRUE(word.ReplaceAllTagText(u"missing", u"x", 0));
  EXPECT_TRUE(word.InsertTagPicture(u"missing", scope.folder.Path("none.png")));
  EXPECT_EQ(Shown(word), before);
  EXPECT_TRUE(word.AddTagAtSelection(u"added"));
  EXPECT_TRUE(word.TagExists(u"added"));
  // A picture that cannot be read is absorbed by the writer; a bad bookmark name is let through.
  EXPECT_FALSE(word.InsertTagPicture(u"added", scope.folder.Path("none.png")));
  EXPECT_THROW(word.AddTagAtSelection(u"1 bad"), OfficeError);

  // Without a document: the writers answer false, the others let the failure through.
  mvuWordDocument empty;
  EXPECT_FALSE(empty.SaveAs(scope.folder.Path("nothing.docx")));
  EXPECT_FALSE(empty.ReplaceAllTagText(u"k", u"x", 0));
  EXPECT_FALSE(empty.MarkTags(u"<k/>", u"k"));
  EXPECT_THROW(empty.TagExists(u"k"), OfficeError);
  EXPECT_THROW(empty.TypeText(u"x", 0), OfficeError);
  EXPECT_EQ(scope.folder.Files(), std::vector<std::string>{"report.dotx"});
}

TEST(mvuWordDocument, ABadTemplateFailsWithoutTouchingTheUsersDocuments) {
  WordScope scope;
  // The user's own word processor with a document of theirs.
  officetest::MakeDocument(P("mine")).Write(scope.folder.Path("mine.dotx"));
  auto running = WordApplication::Start();
  running->PutVisible(true);
  running->ChangeFileOpenDirectory(scope.folder.Path(""));
  auto mine = running->Documents().Add(CComVariant(u"mine.dotx"));
  officetest::WriteFile(scope.folder.SystemPath("binary.dot"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "old");
  {
    mrv::office::Package package = officetest::MakeDocument(P("macro"));
    package.Set("word/vbaProject.bin", "macros");
    package.SetOverride("/word/vbaProject.bin", "application/vnd.ms-office.vbaProject");
    officetest::WriteFile(scope.folder.SystemPath("macro.dotm"), package.WriteBytes());
  }
  {
    mrv::office::Package package = officetest::MakeDocument(P("no main part"));
    package.Remove("word/document.xml");
    officetest::WriteFile(scope.folder.SystemPath("partless.dotx"), package.WriteBytes());
  }
  const std::string binaryBefore = officetest::ReadFile(scope.folder.SystemPath("binary.dot"));
  for (const char* name : {"binary.dot", "macro.dotm", "partless.dotx", "missing.dotx"}) {
    mvuWordDocument word;
    ASSERT_TRUE(word.Connect());
    EXPECT_FALSE(word.OpenDocument(scope.folder.Path(name))) << name;
    EXPECT_FALSE(word.OpenDocument(u"no-scope.folder.dotx"));
  }
  EXPECT_EQ(WordApplication::GetRunning(), running);
  EXPECT_TRUE(running->Visible());
  EXPECT_TRUE(mine->IsOpen());
  EXPECT_EQ(running->Documents().Count(), 1);
  EXPECT_EQ(officetest::ReadFile(scope.folder.SystemPath("binary.dot")), binaryBefore);

  // A word processor the wrapper started itself is quit again when its template fails.
  QuitRunning();
  mvuWordDocument word;
  ASSERT_TRUE(word.Connect());
  EXPECT_FALSE(word.OpenDocument(scope.folder.Path("binary.dot")));
  EXPECT_EQ(WordApplication::GetRunning(), nullptr);
}

TEST(mvuWordDocument, VersionAndSaveCloseQuitOrder) {
  WordScope scope;
  WordApplication::SetVersionForTesting(u"10.0");
  {
    mvuWordDocument old;
    ASSERT_TRUE(old.Connect());
    EXPECT_FALSE(old.IsVersionAbove10());
    old.QuitApplication();
  }
  WordApplication::SetVersionForTesting(u"16.0");
  mvuWordDocument word;
  scope.Open(word, P("&lt;t/&gt;"));
  EXPECT_TRUE(word.IsVersionAbove10());
  ASSERT_TRUE(word.MarkTags(u"<t/>", u"t"));
  EXPECT_TRUE(word.ReplaceAllTagText(u"t", u"done", 0));
  word.GoToDocumentStart();
  word.SetVisible(0);
  ASSERT_TRUE(word.SaveAs(scope.folder.Path("out.docx")));
  word.AfterSave();
  word.CloseDocument();
  EXPECT_EQ(word.GetDocumentCount(), 0);
  word.QuitApplication();
  word.Release();
  EXPECT_EQ(WordApplication::GetRunning(), nullptr);
  EXPECT_EQ(officetest::PartOf(scope.folder.SystemPath("out.docx"), "word/document.xml").find("&lt;t/&gt;"), std::string::npos);
}
