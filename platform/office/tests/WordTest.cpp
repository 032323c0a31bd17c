// The word-processing stand-in driven the way the report wrappers drive it: placeholders marked as
// bookmarks by backward search, moves into tables, typing past the last cell, copying a table between two
// documents, pictures at bookmarks, numbered lists, saving and damaged input.
#include <fstream>

#include <gtest/gtest.h>

#include "office/WordApplication.h"
#include "office/WordDocument.h"
#include "ui/draw/GdiplusImage.h"

#include "OfficeTestSupport.h"
#include "WordStory.h"

using namespace mrv::office;
using officetest::TempFolder;

namespace {

// The text goes into the XML as it stands, so callers escape angle brackets themselves. Blanks at
// its ends survive through xml:space.
std::string P(const std::string& text) { return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>"; }

// The grid is taken from the first row, so there must be at least one row, and the other rows need
// as many cells to fit it. Each cell holds one paragraph, even an empty one, as a cell must.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
  std::string xml = "<w:tbl><w:tblPr><w:tblStyle w:val=\"Grid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>";
  for (size_t i = 0; i < rows.front().size(); ++i) xml += "<w:gridCol w:w=\"2000\"/>";
  xml += "</w:tblGrid>";
  for (const auto& row : rows) {
    xml += "<w:tr>";
    for (const auto& cell : row) xml += "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + P(cell) + "</w:tc>";
    xml += "</w:tr>";
  }
  return xml + "</w:tbl>";
}

CComVariant Missing() { return MissingArgument(); }

// The document's text with its marks spelled out, so that a failure shows where they are.
std::string Shown(const WordDocument& document) {
  std::string out;
  const CString text = document.DebugText();
  // Each mark is one character in the text, so positions can be counted off the shown form. A cell
  // ends with \a and a row with one \b more: x beside an empty cell shows as x\a\a\b.
  for (char16_t ch : text.str()) {
    if (ch == u'\r') {
      out += "\\r";
    } else if (ch == u'\a') {
      out += "\\a";
    } else if (ch == u'\b') {
      out += "\\b";
    } else if (ch == 0xFFFC) {
      out += "[obj]";
    } else {
      out += CString(std::u16string(1, ch)).ToUtf8();
    }
  }
  return out;
}
CComVariant Int(int n) { return CComVariant(n, VT_INT); }

// The report wrappers' way of turning every placeholder into numbered bookmarks.
bool MarkTags(WordDocument& document, const CString& text, const CString& tag) {
  WordSelection& selection = document.Selection();
  // The search runs backward and wraps, so the last placeholder in the text becomes number 0. The
  // only way out is a search without a hit, which needs the hit deleted each time round.
  for (int counter = 0;; ++counter) {
    if (!selection.Find().Execute(text, false, 1)) return true;
    selection.Delete(Missing(), Missing());
    CString name;
    name.Format(u"%s%d", tag.GetString(), counter);
    document.Bookmarks().Add(name);
  }
}

bool GoToTag(WordDocument& document, const CString& tag) {
  // Goes to bookmark number 0, then one line down, which from a tag line above a table ends in the
  // first row. A missing tag gives false before the selection moves.
  const CString name = tag + u"0";
  if (!document.Bookmarks().Exists(name)) return false;
  document.Selection().GoTo(Int(kWdGoToBookmark), Missing(), Missing(), CComVariant(name));
  document.Selection().MoveDown(Int(kWdLine), Missing(), Missing());
  return true;
}

// PutText replaces what is selected. A move to the next cell selects the contents of that cell, so
// the next text takes their place.
void TypeText(WordDocument& document, const CString& text, bool nextCell) {
  document.Selection().PutText(text);
  if (nextCell) document.Selection().MoveRight(Int(kWdCell), Missing(), Missing());
}

std::vector<std::pair<std::u16string, int>> BookmarkStarts(const WordDocument& document) {
  std::vector<std::pair<std::u16string, int>> result;
  for (const auto& [name, bookmark] : document.Story().Bookmarks()) result.emplace_back(name, bookmark.start);
  return result;
}

// Writes, checks the package and reads it back as a document.
std::shared_ptr<WordDocument> SaveAndReread(WordDocument& document, const TempFolder& folder, const char* name) {
  const CString path = folder.Path(name);
  // Goes through the file on disk, not through BuildPackage, so that the written zip, its
  // structure, its content type and the story read from it are all checked. The caller compares
  // what matters to it.
  document.SaveAs(CComVariant(path), CComVariant(static_cast<int>(kWdFormatDocumentDefault)));
  Package written = Package::Read(path);
  EXPECT_EQ(written.CheckStructure(), "");
  EXPECT_EQ(written.ContentType("word/document.xml"),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  auto reread = WordDocument::FromPackage(written, path);
  EXPECT_EQ(reread->Story().Check(), "");
  return reread;
}

// These documents belong to no application, so nothing has to be quit afterwards; copying between
// two of them works all the same.
std::shared_ptr<WordDocument> FromBody(const std::string& body) {
  return WordDocument::FromPackage(officetest::MakeDocument(body), u"fixture.dotx");
}

}  // namespace

TEST(WordFind, MarkingPlaceholdersGivesTheBackwardSearchOrder) {
  // "<k/>" three times: split over three runs in the first paragraph, alone in the second, in a cell.
  const std::string split =
      "<w:p><w:r><w:t xml:space=\"preserve\">Cost: </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>&lt;</w:t></w:r>"
      "<w:r><w:t>k/</w:t></w:r><w:r><w:t>&gt;</w:t></w:r><w:r><w:t xml:space=\"preserve\"> EUR</w:t></w:r></w:p>";
  auto document = FromBody(split + P("&lt;k/&gt;") + Table({{"x", "&lt;k/&gt;"}}));
  // The placeholder split over runs is found as one, since the search works on the text and not on
  // the runs.
  ASSERT_TRUE(MarkTags(*document, u"<k/>", u"k"));
  EXPECT_EQ(Shown(*document), "Cost:  EUR\\r\\rx\\a\\a\\b\\r");
  // Backward with wrap from the start: the last one first, then back towards the start.
  const std::vector<std::pair<std::u16string, int>> expected = {{u"k0", 14}, {u"k1", 11}, {u"k2", 6}};
  // Counted from 0: the first tag follows the six characters of "Cost: " and so stands at 6, the
  // empty second paragraph starts at 11, and the second cell, after x and its mark, at 14.
  EXPECT_EQ(BookmarkStarts(*document), expected);
  EXPECT_TRUE(document->Story().InTable(14));

  // An empty placeholder and one that does not occur find nothing and mark nothing.
  EXPECT_TRUE(MarkTags(*document, u"", u"e"));
  EXPECT_TRUE(MarkTags(*document, u"<none/>", u"n"));
  EXPECT_EQ(document->Bookmarks().Count(), 3);

  // Bookmarks survive writing and reading back, at the same places.
  TempFolder folder;
  auto reread = SaveAndReread(*document, folder, "marked.docx");
  EXPECT_EQ(BookmarkStarts(*reread), expected);
  EXPECT_EQ(reread->DebugText(), document->DebugText());
}

TEST(WordDocuments, TemplateByBareNameResolvesAgainstTheFileOpenFolder) {
  TempFolder folder;
  officetest::MakeDocument(P("&lt;title/&gt;")).Write(folder.Path("CostingReport_MultiBody.dot"));
  // Both files end in .dot; it is the content that decides, a package being opened and the binary
  // one refused.
  officetest::WriteFile(folder.SystemPath("Binary.dot"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "old");
  auto application = WordApplication::Start();
  EXPECT_EQ(WordApplication::GetRunning(), application);
  EXPECT_THROW(application->Documents().Add(CComVariant(u"CostingReport_MultiBody.dot")), OfficeError);  // no folder yet
  application->ChangeFileOpenDirectory(folder.Path(""));
  auto document = application->Documents().Add(CComVariant(u"CostingReport_MultiBody.dot"));
  // A document made from a template has a placeholder name until it is saved; the name then
  // becomes the full path.
  EXPECT_EQ(document->FullName(), CString(u"Document1"));
  EXPECT_EQ(application->ActiveDocument(), document);
  EXPECT_EQ(application->Documents().Count(), 1);
  EXPECT_EQ(Shown(*document), "<title/>\\r");
  try {
    // A plain throw check would not do, because the message has to name the file that failed.
    application->Documents().Add(CComVariant(u"Binary.dot"));
    ADD_FAILURE() << "a binary template opened";
  } catch (const OfficeError& e) {
    EXPECT_NE(std::string(e.what()).find("Binary.dot"), std::string::npos) << e.what();
  }
  // Saving a document made from a template never touches the template.
  const std::string before = officetest::ReadFile(folder.SystemPath("CostingReport_MultiBody.dot"));
  document->Selection().TypeText(u"Report ");
  document->SaveAs(CComVariant(folder.Path("Report.docx")), Int(16));
  EXPECT_EQ(document->FullName(), folder.Path("Report.docx"));
  EXPECT_EQ(officetest::ReadFile(folder.SystemPath("CostingReport_MultiBody.dot")), before);
  EXPECT_THROW(document->SaveAs(CComVariant(folder.Path("Report.doc")), Int(0)), OfficeError);
  application->Quit();
  // The shared pointer still keeps the object alive after Quit, but the document is closed.
  EXPECT_FALSE(document->IsOpen());
  EXPECT_EQ(WordApplication::GetRunning(), nullptr);
}

TEST(WordSelection, GoingToATagAndOneLineDownLandsInTheTableBelowAndTypingPastTheLastCellAddsARow) {
  auto document = FromBody(P("Parts &lt;parts/&gt;") + Table({{"Name", "Cost"}, {"", ""}}) + P("after"));
  ASSERT_TRUE(MarkTags(*document, u"<parts/>", u"parts"));
  ASSERT_TRUE(GoToTag(*document, u"parts"));
  EXPECT_EQ(document->Selection().Rows().Count(), 1);
  // The move down leaves an insertion point before Name, so the first text is put in front of it:
  // PlateName. Cost is selected by the cell move and gets replaced by 12.5.
  TypeText(*document, u"Plate", true);
  TypeText(*document, u"12.5", true);  // past the last cell of the first row: into the second row
  TypeText(*document, u"Bolt", true);
  TypeText(*document, u"0.3", true);   // past the last cell of the table: a new row opens
  TypeText(*document, u"Nut", false);
  EXPECT_EQ(Shown(*document), "Parts \\rPlateName\\a12.5\\a\\bBolt\\a0.3\\a\\bNut\\a\\a\\bafter\\r");
  EXPECT_EQ(document->Selection().Tables().Item(1).RowCount(), 3);

  // A missing tag changes nothing.
  const long start = document->Selection().Start();
  EXPECT_FALSE(GoToTag(*document, u"missing"));
  EXPECT_EQ(document->Selection().Start(), start);

  // Inserting a row below the selection opens an empty row under it, ready for typing.
  document->Selection().InsertRowsBelow(Int(1));
  // Typed without a move of its own, which shows that the selection has gone to the first cell of
  // the new row.
  TypeText(*document, u"Washer", false);
  EXPECT_EQ(Shown(*document), "Parts \\rPlateName\\a12.5\\a\\bBolt\\a0.3\\a\\bNut\\a\\a\\bWasher\\a\\a\\bafter\\r");
  TempFolder folder;
  auto reread = SaveAndReread(*document, folder, "typed.docx");
  EXPECT_EQ(reread->DebugText(), document->DebugText());
}

TEST(WordSelection, TableCopiedBetweenTwoDocumentsKeepsItsBookmarks) {
  auto source = FromBody(P("&lt;section/&gt;") + Table({{"Part", "&lt;cost/&gt;"}}) + P("end"));
  auto target = FromBody(P("Report") + P("&lt;here/&gt;") + P("tail"));
  ASSERT_TRUE(MarkTags(*source, u"<section/>", u"section"));
  ASSERT_TRUE(MarkTags(*source, u"<cost/>", u"cost"));
  ASSERT_TRUE(MarkTags(*target, u"<here/>", u"here"));

  // Select from the tag over the table that follows, copy, and paste at the tag of the other document.
  source->Selection().GoTo(Int(kWdGoToBookmark), Missing(), Missing(), CComVariant(u"section0"));
  // Extends the end from the empty tag line over the whole table, so both the line and the table
  // are copied.
  source->Selection().MoveEnd(Int(kWdTable), Missing());
  source->Selection().Copy();
  target->Selection().GoTo(Int(kWdGoToBookmark), Missing(), Missing(), CComVariant(u"here0"));
  target->Selection().Paste();

  // Pasted are the empty paragraph of section0 and the table. The paragraph mark after the table
  // is the one that stood at here0.
  EXPECT_EQ(Shown(*target), "Report\\r\\rPart\\a\\a\\b\\rtail\\r");
  ASSERT_TRUE(target->Bookmarks().Exists(u"cost0"));
  const WordRange cost = target->Bookmarks().Item(CComVariant(u"cost0")).Range();
  // The bookmark has to arrive inside the pasted cell, not just somewhere in the target; writing
  // through it below depends on that.
  EXPECT_TRUE(target->Story().InTable(static_cast<int>(cost.Start())));
  EXPECT_EQ(target->Story().Check(), "");

  // Writing into the pasted cell through its bookmark fills the table of the target only.
  target->Selection().GoTo(Int(kWdGoToBookmark), Missing(), Missing(), CComVariant(u"cost0"));
  target->Selection().TypeText(u"99.00");
  EXPECT_EQ(Shown(*target), "Report\\r\\rPart\\a99.00\\a\\b\\rtail\\r");
  EXPECT_EQ(Shown(*source), "\\rPart\\a\\a\\bend\\r");

  TempFolder folder;
  auto reread = SaveAndReread(*target, folder, "pasted.docx");
  EXPECT_TRUE(reread->Bookmarks().Exists(u"cost0"));
  EXPECT_TRUE(reread->Story().InTable(static_cast<int>(reread->Bookmarks().Item(CComVariant(u"cost0")).Range().Start())));
}

// A table copied from its tag to its end leaves the empty bookmark of the next section behind: carried
// along, it would stand at the end of the pasted table in the other document.
TEST(WordSelection, ACopyEndingAtAnEmptyBookmarkLeavesThatBookmarkOut) {
  auto source = FromBody(P("&lt;first/&gt;One") + Table({{"a"}}) + P("&lt;second/&gt;Two") + Table({{"b"}}));
  auto target = FromBody(P("Report") + P("&lt;here/&gt;") + P("tail"));
  ASSERT_TRUE(MarkTags(*source, u"<first/>", u"first"));
  ASSERT_TRUE(MarkTags(*source, u"<second/>", u"second"));
  ASSERT_TRUE(MarkTags(*target, u"<here/>", u"here"));
  source->Selection().GoTo(Int(kWdGoToBookmark), Missing(), Missing(), CComVariant(u"first0"));
  source->Selection().MoveEnd(Int(kWdTable), Missing());
  // Makes sure the case arises at all: One and its mark take 0 to 3, the table 4 to 6, so both the
  // selection end and second0 stand at 7. Apart, the test would prove nothing.
  ASSERT_EQ(source->Bookmarks().Item(CComVariant(u"second0")).Range().Start(), source->Selection().End());
  source->Selection().Copy();
  target->Selection().GoTo(Int(kWdGoToBookmark), Missing(), Missing(), CComVariant(u"here0"));
  target->Selection().Paste();
  EXPECT_EQ(Shown(*target), "Report\\rOne\\ra\\a\\b\\rtail\\r");
  // The copy keeps first0, which stands at its start, and drops second0 at its end.
  EXPECT_TRUE(target->Bookmarks().Exists(u"first0"));
  EXPECT_FALSE(target->Bookmarks().Exists(u"second0"));
}

TEST(WordSelection, TableOperationsAtATag) {
  auto document = FromBody(P("&lt;t/&gt;") + Table({{"A", "B", "C"}, {"1", "2", "3"}, {"4", "5", "6"}}) + P("end"));
  ASSERT_TRUE(MarkTags(*document, u"<t/>", u"t"));
  WordSelection& selection = document->Selection();
  // Text written into a whole cell replaces what the cell held.
  selection.SetRange(document->DebugText().Find(u'5'), document->DebugText().Find(u'5'));
  // SetRange puts an insertion point before the 5; SelectCell widens it to the cell, so the
  // deletion empties the cell but keeps the cell itself.
  selection.SelectCell();
  selection.Delete(Missing(), Missing());
  selection.TypeText(u"five");
  EXPECT_EQ(Shown(*document), "\\rA\\aB\\aC\\a\\b1\\a2\\a3\\a\\b4\\afive\\a6\\a\\bend\\r");
  // Delete the row holding the selection.
  ASSERT_TRUE(GoToTag(*document, u"t"));
  // GoToTag ends in the row A B C, so one more line down is the row 1 2 3.
  selection.MoveDown(Int(kWdLine), Missing(), Missing());
  selection.Rows().Delete();
  EXPECT_EQ(Shown(*document), "\\rA\\aB\\aC\\a\\b4\\afive\\a6\\a\\bend\\r");
  // Delete the middle column, then the table is made full width.
  selection.SetRange(document->DebugText().Find(u'B'), document->DebugText().Find(u'B'));
  // Extends over the column of B; the count of one makes sure just that column is deleted.
  selection.MoveEnd(Int(kWdColumn), Missing());
  ASSERT_EQ(selection.Columns().Count(), 1);
  selection.Columns().Item(1).Delete();
  selection.Tables().Item(1).PutPreferredWidth(100.0f);
  EXPECT_EQ(Shown(*document), "\\rA\\aC\\a\\b4\\a6\\a\\bend\\r");
  TempFolder folder;
  SaveAndReread(*document, folder, "columns.docx");
  const std::string xml = officetest::PartOf(folder.SystemPath("columns.docx"), "word/document.xml");
  // The width is written in fiftieths of a percent: 100 times 50 is 5000.
  EXPECT_NE(xml.find("<w:tblW w:w=\"5000\" w:type=\"pct\"/>"), std::string::npos) << xml;
  // Three columns in a row must not be found: the grid has to lose a column along with the cells.
  EXPECT_EQ(xml.find("<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/><w:gridCol"), std::string::npos) << xml;
  // Delete the table at the tag: the tag's empty line goes with it.
  selection.GoTo(Int(kWdGoToBookmark), Missing(), Missing(), CComVariant(u"t0"));
  selection.MoveEnd(Int(kWdTable), Missing());
  ASSERT_EQ(selection.Tables().Count(), 1);
  selection.Tables().Item(1).Delete();
  // The table is gone but the tag's empty paragraph remains at the selection; this second deletion
  // takes it.
  selection.Delete(Missing(), Missing());
  EXPECT_EQ(Shown(*document), "end\\r");
  // Deleting from a tag to the end keeps the last paragraph mark.
  auto tail = FromBody(P("keep &lt;cut/&gt; this") + Table({{"x"}}) + P("gone"));
  ASSERT_TRUE(MarkTags(*tail, u"<cut/>", u"cut"));
  tail->Selection().GoTo(Int(kWdGoToBookmark), Missing(), Missing(), CComVariant(u"cut0"));
  // Takes in the text behind the tag, the table and the last paragraph; the final paragraph mark
  // is kept by the deletion, which leaves the document its closing paragraph.
  tail->Selection().EndKey(Int(kWdStory), Int(kWdExtend));
  tail->Selection().Delete(Missing(), Missing());
  EXPECT_EQ(Shown(*tail), "keep \\r");
  EXPECT_EQ(tail->Story().Check(), "");
}

TEST(WordInlineShapes, PictureAtEveryBookmarkOfATagIsEmbedded) {
  TempFolder folder;
  {
    Gdiplus::Bitmap bitmap(4, 3);
    // One coloured row in an image of 4 by 3 pixels; the size matters, as the extent is checked
    // below.
    for (int x = 0; x < 4; ++x) bitmap.SetPixel(x, 1, Gdiplus::Color(255, 200, 30, 30));
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<unsigned char> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    // The same bitmap is saved as PNG and as BMP, each through the encoder that reports its type.
    for (UINT i = 0; i < count; ++i) {
      const CString mime(codecs[i].MimeType);
      if (mime == CString(u"image/png")) bitmap.Save(folder.Path("bars.png").GetString(), &codecs[i].Clsid);
      if (mime == CString(u"image/bmp")) bitmap.Save(folder.Path("shot.bmp").GetString(), &codecs[i].Clsid);
    }
  }
  auto document = FromBody(P("&lt;pic/&gt;") + Table({{"&lt;pic/&gt;"}}));
  ASSERT_TRUE(MarkTags(*document, u"<pic/>", u"pic"));
  // Ends at the first missing number. The search runs backward, so pic0 is the one in the cell and
  // gets the PNG, and pic1 in the first paragraph gets the BMP.
  for (int i = 0;; ++i) {
    CString name;
    name.Format(u"pic%d", i);
    if (!document->Bookmarks().Exists(name)) break;
    document->Selection().GoTo(Int(kWdGoToBookmark), Missing(), Missing(), CComVariant(name));
    document->Selection().InlineShapes().AddPicture(i == 0 ? folder.Path("bars.png") : folder.Path("shot.bmp"),
                                                    CComVariant(static_cast<short>(0), VT_I2),
                                                    CComVariant(static_cast<short>(-1), VT_I2));
  }
  EXPECT_EQ(Shown(*document), "[obj]\\r[obj]\\a\\b\\r");
  // Linked pictures and missing or foreign files are refused.
  EXPECT_THROW(document->Selection().InlineShapes().AddPicture(folder.Path("bars.png"), CComVariant(true), CComVariant(true)),
               OfficeError);
  EXPECT_THROW(document->Selection().InlineShapes().AddPicture(u" ", Missing(), Missing()), OfficeError);
  officetest::WriteFile(folder.SystemPath("note.txt"), "not a picture");
  EXPECT_THROW(document->Selection().InlineShapes().AddPicture(folder.Path("note.txt"), Missing(), Missing()), OfficeError);

  auto reread = SaveAndReread(*document, folder, "pictures.docx");
  EXPECT_EQ(reread->DebugText(), document->DebugText());
  const Package written = Package::Read(folder.Path("pictures.docx"));
  int images = 0;
  for (const std::string& part : written.PartNames()) {
    // rfind with position 0 can match at the start alone, which makes it a prefix test.
    if (part.rfind("word/media/", 0) == 0) {
      ++images;
      EXPECT_EQ(written.ContentType(part), "image/png") << part;  // the BMP went in as PNG
      EXPECT_EQ(written.Get(part).compare(0, 4, "\x89PNG"), 0) << part;
    }
  }
  // One part for each bookmark; the refused calls above must not leave a part behind.
  EXPECT_EQ(images, 2);
  const std::string xml = written.Get("word/document.xml");
  // One pixel at 96 dpi is 914400 / 96 = 9525 EMU, so 4 by 3 pixels are 38100 by 28575.
  EXPECT_NE(xml.find("<wp:extent cx=\"38100\" cy=\"28575\"/>"), std::string::npos);
}

TEST(WordListFormat, NumberedListWithLettersAtLevelTwo) {
  auto application = WordApplication::Start();
  TempFolder folder;
  officetest::MakeDocument(P("&lt;list/&gt;") + P("end")).Write(folder.Path("list.dotx"));
  application->ChangeFileOpenDirectory(folder.Path(""));
  auto document = application->Documents().Add(CComVariant(u"list.dotx"));
  ASSERT_TRUE(MarkTags(*document, u"<list/>", u"list"));
  document->Selection().GoTo(Int(kWdGoToBookmark), Missing(), Missing(), CComVariant(u"list0"));
  // The report wrappers' list paragraph: text, 12 pt, the first outline template set to numbers or letters.
  const auto addListParagraph = [&](const CString& text, int style) {
    WordRange range = application->Selection().Range();
    range.PutText(text);
    range.Font().PutSize(12.0);
    // Each call takes the same entry of the gallery and sets its first level anew, for numbers or
    // letters, just before applying it.
    WordListTemplate listTemplate = application->ListGalleries(2).ListTemplates(Int(1));
    listTemplate.PutName(u"");
    WordListLevel level = listTemplate.ListLevels(1);
    level.PutNumberStyle(style == 1 ? 4 : 0);
    level.PutNumberFormat(u"%1.");
    level.PutTrailingCharacter(0);
    level.PutStartAt(0 + 1);
    level.PutTabPosition(9999999.0f);
    level.PutTextPosition(application->InchesToPoints(0.25f));
    level.PutAlignment(1 - 1);
    level.Font().PutSize(12.0);
    range.ListFormat().ApplyListTemplate(listTemplate, CComVariant(static_cast<short>(-1), VT_I2), Int(1), Int(2));
    application->Selection().EndKey(Int(kWdLine), Missing());
    // The new paragraph takes over the numbering, so the indent and outdent below act on the
    // paragraph the next item will fill.
    application->Selection().TypeParagraph();
  };
  addListParagraph(u"Cutting", 0);
  application->Selection().Range().ListFormat().ListIndent();
  addListParagraph(u"Laser", 1);
  addListParagraph(u"Saw", 1);
  application->Selection().Range().ListFormat().ListOutdent();
  addListParagraph(u"Welding", 0);
  application->Selection().Range().ListFormat().RemoveNumbers(Missing());
  EXPECT_EQ(Shown(*document), "Cutting\\rLaser\\rSaw\\rWelding\\r\\rend\\r");
  // A copy of the list further down, below a tag of its own, is deleted the report wrappers' way: line by
  // line while the line below the tag is numbered.
  document->Selection().EndKey(Int(kWdStory), Missing());
  // Typed in front of the last paragraph mark, the tag ends up behind "end" in the same paragraph,
  // and the list starts on the line below.
  document->Selection().TypeText(u"<below/>\r");
  addListParagraph(u"Gone", 0);
  addListParagraph(u"Too", 0);
  document->Selection().Range().ListFormat().RemoveNumbers(Missing());
  document->Selection().TypeText(u"kept");
  ASSERT_TRUE(MarkTags(*document, u"<below/>", u"below"));
  ASSERT_TRUE(GoToTag(*document, u"below"));
  WordSelection& selection = document->Selection();
  // Each turn deletes the line together with its paragraph mark, so the next line moves up under
  // the selection: first Gone, then Too. The unnumbered line "kept" ends the loop.
  while (selection.Range().ListParagraphsCount() >= 1) {
    selection.Range().ListFormat().RemoveNumbers(Int(1));
    selection.HomeKey(Int(kWdLine), Missing());
    selection.EndKey(Int(kWdLine), Int(kWdExtend));
    selection.Range().Delete(Missing(), Missing());
  }
  EXPECT_EQ(Shown(*document), "Cutting\\rLaser\\rSaw\\rWelding\\r\\rend\\rkept\\r");
  EXPECT_EQ(document->Selection().Range().ListParagraphsCount(), 0);
  EXPECT_EQ(document->Content().ListParagraphsCount(), 4);

  auto reread = SaveAndReread(*document, folder, "list.docx");
  const std::string xml = officetest::PartOf(folder.SystemPath("list.docx"), "word/document.xml");
  const std::string numbering = officetest::PartOf(folder.SystemPath("list.docx"), "word/numbering.xml");
  std::vector<std::string> levels;
  // The searched text is 15 characters long, so at + 15 is the level digit.
  for (size_t at = xml.find("<w:ilvl w:val=\""); at != std::string::npos; at = xml.find("<w:ilvl w:val=\"", at + 1)) {
    levels.push_back(xml.substr(at + 15, 1));
  }
  EXPECT_EQ(levels, (std::vector<std::string>{"0", "1", "1", "0"}));  // the deleted copy left no numbering
  EXPECT_NE(numbering.find("<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/>"),
            std::string::npos) << numbering;
  // The letters were set on level 1 of the template with the format %1., but they are written for
  // the level the paragraph has: the second, with %2. The first level keeps its decimal numbers.
  EXPECT_NE(numbering.find("<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%2.\"/>"),
            std::string::npos) << numbering;
  // Font sizes are written in half points, so 12 pt is 24.
  EXPECT_NE(xml.find("<w:sz w:val=\"24\"/>"), std::string::npos);
  EXPECT_EQ(reread->Content().ListParagraphsCount(), 4);
  application->Quit();
}

TEST(WordDocument, DamagedOrActiveDocumentsAreRefusedNamingFileAndPart) {
  const auto build = [](const std::function<void(Package&)>& change) {
    // Starts from a sound one-paragraph document, so that each case differs from it by its one
    // change.
    Package package = officetest::MakeDocument(P("x"));
    change(package);
    return package.WriteBytes();
  };
  const struct {
    const char* what;
    std::string bytes;
    // Empty when no part can be named; the search for an empty string always succeeds, so just the
    // file name is checked then.
    const char* part;
  } cases[] = {
      {"not a zip", std::string("\xD0\xCF\x11\xE0 binary template", 20), ""},
      {"missing document part", build([](Package& p) { p.Remove("word/document.xml"); }), "word/document.xml"},
      {"malformed XML", build([](Package& p) { p.Set("word/document.xml", "<w:document><w:body><w:p>"); }),
       "word/document.xml"},
      {"nested table",
       build([](Package& p) {
         // Well-formed XML, refused for the table placed directly in the cell of another.
         p.Set("word/document.xml",
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:tbl><w:tr><w:tc>"
               "<w:tbl/><w:p/></w:tc></w:tr></w:tbl></w:body></w:document>");
       }),
       "word/document.xml"},
      {"macro part",
       build([](Package& p) {
         // The part and its content type go in together, as a document with macros has them.
         p.Set("word/vbaProject.bin", "macro");
         p.SetOverride("word/vbaProject.bin", "application/vnd.ms-office.vbaProject");
       }),
       "word/vbaProject.bin"},
      {"external template link",
       build([](Package& p) {
         p.Set("word/settings.xml", "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>");
         p.SetOverride("word/settings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
         // The flag true marks the target as external. The error has to name the relationships
         // part, where the link stands, not just the settings.
         p.SetRelationships("word/settings.xml",
                            {{"rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/attachedTemplate",
                              "file:///share/evil.dotm", true}});
       }),
       "word/_rels/settings.xml.rels"},
  };
  for (const auto& c : cases) {
    try {
      // Reading the zip or building the document may refuse the input, so both calls stand in the
      // try.
      Package package = Package::ReadBytes(c.bytes.data(), c.bytes.size(), u"report.dot");
      WordDocument::FromPackage(std::move(package), u"report.dot");
      ADD_FAILURE() << c.what << ": opened";
    } catch (const OfficeError& e) {
      EXPECT_NE(std::string(e.what()).find("report.dot"), std::string::npos) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.part), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(WordSelection, AnySequenceOfEditsKeepsTheDocumentWellFormed) {
  // Random selections and edits over paragraphs and tables: whatever the order, the text keeps its
  // structure (tables end with rows, body text ends with a paragraph mark before a table), bookmarks stay
  // inside it, and the result writes and reads back.
  int applied = 0;
  for (int seed = 1; seed <= 40; ++seed) {
    auto document = FromBody(P("Intro &lt;a/&gt; text") + Table({{"1", "2"}, {"3", "&lt;a/&gt;"}}) + P("middle") +
                             Table({{"x"}}) + P("end &lt;a/&gt;"));
    ASSERT_TRUE(MarkTags(*document, u"<a/>", u"a"));
    WordSelection& selection = document->Selection();
    unsigned state = static_cast<unsigned>(seed);
    const auto next = [&state](unsigned bound) {
      // The same seed gives the same edits, so a failure can be repeated from the seed and step in
      // its message. The shift drops the lowest bits, which repeat after short cycles in this kind
      // of generator.
      state = state * 1103515245u + 12345u;
      return (state >> 8) % bound;
    };
    for (int step = 0; step < 60; ++step) {
      const long length = document->Story().Length();
      const long a = static_cast<long>(next(static_cast<unsigned>(length)));
      // The end may lie up to 11 characters on, even past the text. SetRange is called outside the
      // try, so it has to accept that.
      const long b = a + static_cast<long>(next(12));
      selection.SetRange(a, b);
      try {
        switch (next(12)) {
          case 0: selection.TypeText(u"ab"); break;
          case 1: selection.TypeParagraph(); break;
          case 2: selection.TypeBackspace(); break;
          case 3: selection.Delete(Missing(), Missing()); break;
          case 4: selection.MoveRight(Int(kWdCell), Missing(), Missing()); selection.PutText(u"c"); break;
          case 5: selection.Copy(); break;
          case 6: selection.Paste(); break;
          case 7: selection.PasteAppendTable(); break;
          case 8: selection.EndKey(Int(kWdStory), Int(kWdExtend)); selection.Delete(Missing(), Missing()); break;
          // The extension may have met no table; the count keeps Item(1) from being asked of an
          // empty collection.
          case 9: selection.MoveEnd(Int(kWdTable), Missing()); if (selection.Tables().Count() > 0) selection.Tables().Item(1).Delete(); break;
          case 10: selection.InsertRowsBelow(Int(1)); break;
          default: selection.MoveEnd(Int(kWdColumn), Missing()); if (selection.Columns().Count() > 0) selection.Columns().Item(1).Delete(); break;
        }
        ++applied;
      } catch (const OfficeError&) {
        // An edit the model refuses (no table at the selection, nothing copied yet) changes nothing.
      }
      // Checked after refused edits too, so that one cannot leave the story half changed.
      ASSERT_EQ(document->Story().Check(), "") << "seed " << seed << " step " << step << ": " << Shown(*document);
    }
    const Package written = document->BuildPackage();
    ASSERT_EQ(written.CheckStructure(), "") << "seed " << seed;
    auto reread = WordDocument::FromPackage(written, u"edited.docx");
    EXPECT_EQ(Shown(*reread), Shown(*document)) << "seed " << seed;
  }
  // Of 40 seeds by 60 steps, 2400 in all, more than 1200 must have been applied; otherwise the
  // test could pass by refusing nearly everything.
  EXPECT_GT(applied, 40 * 60 / 2);  // most edits were made, not refused
}
