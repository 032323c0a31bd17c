// The report builders' only way into the word processor.
#include "mvuWordDocument.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/Path.h"
#include "com/SmartPtr.h"
#include "office/OfficeError.h"
#include "office/WordApplication.h"
#include "office/WordDocument.h"
#include "office/WordSelection.h"

using mrv::office::MissingArgument;
using mrv::office::OfficeError;
using mrv::office::WordSelection;

namespace {

// The fixed arguments of the calls, made once: the tag and table writers call the word processor
// thousands of times a report, and a VARIANT built and cleared for each argument of each call was a
// third of their own work.
const VARIANT& Missing() {
  // Built on the first call and then shared by every caller until the program ends; it is handed
  // out by const reference, so a call that writes to its argument cannot be given this one.
  static const CComVariant missing = MissingArgument();
  return missing;
}

// Each value gets its own instance of the function and so its own static: Fixed<1>() and
// Fixed<2>() return two different objects, and each stays valid after the call. The value must be
// known at compile time; one computed at run time needs a CComVariant of its own.
template <long kValue>
const VARIANT& Fixed() {
  static const CComVariant value(static_cast<int>(kValue), VT_INT);
  return value;
}

CComVariant Short(short value) { return CComVariant(value); }  // VT_I2: -1 true, 0 false

// "tag" and the index in decimal, as "%s%d" formats them (index >= 0), in one allocation and without
// the formatter's parse: every tag operation names its bookmarks this way, once per bookmark.
CString TagName(const CString& tag, int index) {
  // A 32-bit unsigned has at most ten decimal digits, so twelve places are enough for any index.
  char16_t digits[12];
  int count = 0;
  // The digits come out lowest first: 120 is stored as 0, 2, 1 and turned round by the reverse
  // copy below. The test count == 0 forces one pass for index 0, which would otherwise give a name
  // without a number.
  for (unsigned value = static_cast<unsigned>(index); count == 0 || value != 0; value /= 10)
    digits[count++] = static_cast<char16_t>(u'0' + value % 10);
  const std::u16string_view head(tag.GetString());  // up to a NUL, as "%s" reads it
  const int length = static_cast<int>(head.size()) + count;
  CString name;
  char16_t* out = std::copy(head.begin(), head.end(), name.GetBufferSetLength(length));
  // The number goes directly behind the copied tag, at the position std::copy returned. The length
  // is passed to ReleaseBuffer because the buffer was filled by hand and no terminator was written
  // here.
  std::reverse_copy(digits, digits + count, out);
  name.ReleaseBuffer(length);
  return name;
}

[[noreturn]] void ThrowNoObject(const char* what) { throw OfficeError(E_POINTER, std::string("no ") + what); }

// The leading decimal integer of a version text such as "16.0"; 0 when it has none.
long LeadingInteger(const CString& text) {
  const std::string utf8 = text.ToUtf8();
  // strtol stops at the first character that is no digit, so "16.0" gives 16. Comparing numbers
  // matters to the caller: as text, "9.0" would sort above "16.0".
  return std::strtol(utf8.c_str(), nullptr, 10);
}

}  // namespace

mvuWordDocument::mvuWordDocument() = default;

// Only the references are dropped. A document still open is not closed and an instance started
// here is not quit; callers do that first with CloseDocument or CloseWithoutSaving and
// QuitApplication.
mvuWordDocument::~mvuWordDocument() { Release(); }

// For operations that cannot go on without a document. The error thrown is an OfficeError, so
// methods that catch that type turn a missing document into false, while the others pass it to
// their caller.
mrv::office::WordDocument& mvuWordDocument::Doc() {
  if (m_document == nullptr) ThrowNoObject("document");
  return *m_document;
}

// The selection of this object's own document: writing never reaches another document that happens to
// be the active one (the user's, or the other document of a copy between two reports).
WordSelection& mvuWordDocument::Selection() {
  if (m_document != nullptr) {
    m_document->CheckOpen();
    return m_document->Selection();
  }
  // Before a document has been opened here, the application's own selection serves instead, but
  // only when some document is active for it to belong to.
  if (m_application == nullptr || m_application->ActiveDocument() == nullptr) ThrowNoObject("selection");
  return m_application->Selection();
}

bool mvuWordDocument::Connect() {
  std::shared_ptr<mrv::office::WordApplication> running = mrv::office::WordApplication::GetRunning();
  if (running != nullptr) {
    // Compared before m_application is overwritten. If this object started the instance and a
    // second Connect finds the same one, it still counts as started here; if a different one is
    // found, it belongs to the user and must be neither hidden nor quit.
    m_startedApplication = m_startedApplication && running == m_application;
    m_application = running;
  } else {
    m_application = mrv::office::WordApplication::Start();
    m_startedApplication = m_application != nullptr;
  }
  return m_application != nullptr;
}

bool mvuWordDocument::IsVersionAbove10() {
  if (m_application == nullptr) ThrowNoObject("application");
  // Version 10 itself answers false: "10.0" gives 10, "11.0" gives 11 and is the first to pass. A
  // text without a leading number counts as 0.
  return LeadingInteger(m_application->Version()) > 10;
}

bool mvuWordDocument::OpenDocument(const CString& templatePath) {
  // A word processor the user had running stays as the user left it: only an instance started here is
  // hidden while the report is built, and only that one is quit when opening fails.
  if (m_application != nullptr && m_startedApplication) m_application->PutVisible(false);
  // Cleared before the early returns, so that OpenFailure cannot repeat the reason of an earlier
  // attempt; those returns leave it empty and the caller gets the path.
  m_openFailure.Empty();
  const int separator = mrv::path::FindLastSeparator(templatePath);
  if (separator < 0 || m_application == nullptr) return false;
  try {
    // The folder is set first because Add receives the bare file name. For "C:\T\a.dotx" the last
    // separator is at 4: Left(5) is "C:\T\" and Mid(5) is "a.dotx".
    m_application->ChangeFileOpenDirectory(templatePath.Left(separator + 1));
    const CString fileName = templatePath.Mid(separator + 1);
    if (fileName.IsEmpty()) return false;
    // Add creates a new, unnamed document based on the template, so the report's changes do not go
    // into the template file.
    std::shared_ptr<mrv::office::WordDocument> document =
        m_application->Documents().Add(CComVariant(fileName), Missing(), Missing(), Missing());
    if (document == nullptr) return false;
    // Assigned only once the new document exists; a failed attempt leaves a document held from
    // before in place.
    m_document = document;
    return true;
  } catch (const OfficeError& e) {
    m_openFailure = e.Text();
    // An instance started here is quit only while no document is open in it, so another report
    // being built in the same instance survives this failure.
    if (m_startedApplication && m_application->IsRunning() && m_application->Documents().Count() == 0)
      m_application->Quit();
    // After an error the connection is given up, and Connect must be called before the next
    // attempt. The plain false returns above keep it.
    m_application.reset();
    m_startedApplication = false;
    return false;
  }
}

void mvuWordDocument::SetVisible(int flag) {
  // Only 1 shows the window; any other value hides it.
  if (m_application != nullptr) m_application->PutVisible(flag == 1);
}

void mvuWordDocument::ActivateDocument() {
  if (m_document != nullptr) m_document->Activate();
}

int mvuWordDocument::GetDocumentCount() {
  if (m_application == nullptr) return 0;
  // Counts what is open in the whole application, including the user's documents, not just the one
  // held here.
  return static_cast<int>(m_application->Documents().Count());
}

bool mvuWordDocument::SaveAs(const CString& fullPath) {
  // Without a document nothing is written, and saying so keeps a report from claiming a file it never made.
  if (m_document == nullptr) return false;
  try {
    m_document->SaveAs(CComVariant(fullPath), CComVariant(static_cast<int>(mrv::office::kWdFormatDocumentDefault)));
    return true;
  } catch (const OfficeError&) {
    return false;
  }
}

void mvuWordDocument::AfterSave() { Doc().AfterSave(); }

void mvuWordDocument::QueryDocuments() {
  if (m_application != nullptr) m_application->Documents();
}

void mvuWordDocument::ClearUndo() { Doc().UndoClear(); }

// With all arguments left out, the word processor's default decides about unsaved changes.
// m_document keeps its reference until Release or the next successful OpenDocument.
void mvuWordDocument::CloseDocument() { Doc().Close(Missing(), Missing(), Missing()); }

void mvuWordDocument::CloseWithoutSaving() {
  // The 0 is the save argument and discards changes without asking. The window is shown afterwards
  // even when no document was held, which undoes the hiding done by OpenDocument.
  if (m_document != nullptr) m_document->Close(Short(0), Missing(), Missing());
  if (m_application != nullptr) m_application->PutVisible(true);
}

void mvuWordDocument::QuitApplication() {
  if (m_application == nullptr) ThrowNoObject("application");
  m_application->Quit();
}

// The document goes before the application it belongs to. The failure text is kept, so OpenFailure
// still answers after a Release.
void mvuWordDocument::Release() {
  m_document.reset();
  m_application.reset();
  m_startedApplication = false;
}

// Looks at tag0 only, as a complete series begins there.
bool mvuWordDocument::TagExists(const CString& tag) { return Doc().Bookmarks().Exists(TagName(tag, 0)); }

void mvuWordDocument::RemoveTag(const CString& tag) {
  // Removes tag0 alone; tag1 and later stay, but TagExists then answers false and loops that count
  // up from 0 no longer reach them. RemoveTags takes the whole series.
  if (TagExists(tag)) Doc().Bookmarks().Item(CComVariant(TagName(tag, 0))).Delete();
}

void mvuWordDocument::RemoveTags(const std::vector<CString>& tags) {
  mrv::office::WordBookmarks bookmarks = Doc().Bookmarks();
  for (const CString& tag : tags) {
    if (tag.IsEmpty()) continue;
    // Ends at the first missing number: with key0, key1 and key3 present, key3 stays. An empty tag
    // is skipped above because its names would be bare numbers.
    for (int index = 0; bookmarks.Exists(TagName(tag, index)); ++index)
      bookmarks.Item(CComVariant(TagName(tag, index))).Delete();
  }
}

bool mvuWordDocument::MarkTags(const CString& text, const CString& tag) {
  if (m_application == nullptr) return false;
  if (text.IsEmpty()) return true;  // a pair without a baseline side has no placeholder to look for
  try {
    mrv::office::WordBookmarks bookmarks = Doc().Bookmarks();
    WordSelection& selection = Selection();
    // Deleting each match is what ends the loop, since a wrapping search would find a remaining
    // one again. With the selection at the document's start and three matches, the last in the
    // text becomes key0 and the first key2. A failure midway leaves the bookmarks set so far.
    for (int counter = 0;; ++counter) {
      // Backward with wrap, as the templates were marked: the numbering follows that order.
      if (!selection.Find().Execute(text, false, 1)) return true;
      selection.Delete(Missing(), Missing());
      bookmarks.Add(TagName(tag, counter));
    }
  } catch (const OfficeError&) {
    return false;
  }
}

bool mvuWordDocument::AddTagAtSelection(const CString& tag) {
  if (m_application == nullptr || m_document == nullptr) return false;
  // Called for its check of the document; the bookmark is then added at the selection. An existing
  // tag0 is left where it stands and the answer is still true.
  Selection();
  mrv::office::WordBookmarks bookmarks = m_document->Bookmarks();
  if (!bookmarks.Exists(TagName(tag, 0))) bookmarks.Add(TagName(tag, 0));
  return true;
}

// Takes a full bookmark name such as key0, not a tag. Existence is tested before moving, so a
// missing bookmark answers false and leaves the selection where it was.
bool mvuWordDocument::GoToBookmark(const CString& name) {
  WordSelection& selection = Selection();
  if (!Doc().Bookmarks().Exists(name)) return false;
  selection.GoTo(Fixed<mrv::office::kWdGoToBookmark>(), Missing(), Missing(), CComVariant(name));
  return true;
}

bool mvuWordDocument::ReplaceAllTagText(const CString& tag, const CString& text, int inCell) {
  if (m_document == nullptr || m_application == nullptr) return false;
  try {
    WordSelection& selection = Selection();
    for (int index = 0;; ++index) {
      // Running out of bookmarks is the normal end, so true also comes back when the tag has none
      // at all.
      if (!GoToBookmark(TagName(tag, index))) return true;
      if (inCell == 1) {
        selection.SelectCell();
        selection.Delete(Missing(), Missing());
      } else {
        selection.MoveRight(Fixed<mrv::office::kWdWord>(), Missing(), Fixed<mrv::office::kWdExtend>());
        // The selection was extended over the next word. If that covers a single character, moving
        // left collapses it to its start, and the text is typed in front of that character instead
        // of over it.
        if (selection.CharactersCount() == 1) selection.MoveLeft(Missing(), Missing(), Missing());
      }
      selection.TypeText(text);
    }
  } catch (const OfficeError&) {
    return false;
  }
}

bool mvuWordDocument::InsertTagPicture(const CString& tag, const CString& picturePath) {
  if (m_document == nullptr || m_application == nullptr) return false;
  try {
    WordSelection& selection = Selection();
    for (int index = 0;; ++index) {
      const CString name = TagName(tag, index);
      if (!m_document->Bookmarks().Exists(name)) return true;
      mrv::office::WordRange range =
          selection.GoTo(Fixed<mrv::office::kWdGoToBookmark>(), Missing(), Missing(), CComVariant(name));
      range.Select();
      selection.Delete(Missing(), Missing());
      // Not linked to the file (0) but saved within the document (-1), so the report does not
      // depend on the picture file later.
      selection.InlineShapes().AddPicture(picturePath, Short(0), Short(-1));
    }
  } catch (const OfficeError&) {
    return false;
  }
}

bool mvuWordDocument::MoveToTag(const CString& tag) {
  try {
    // False means either that the tag is missing or that the word processor failed; callers cannot
    // tell the two apart.
    return GoToBookmark(TagName(tag, 0));
  } catch (const OfficeError&) {
    return false;
  }
}

bool mvuWordDocument::SelectTag(const CString& tag) { return MoveToTag(tag); }

bool mvuWordDocument::GoToTag(const CString& tag) {
  try {
    if (!GoToBookmark(TagName(tag, 0))) return false;
    // Leaves the selection one line below tag0, where MoveToTag would stop at the tag itself.
    Selection().MoveDown(Fixed<mrv::office::kWdLine>(), Missing(), Missing());
    return true;
  } catch (const OfficeError&) {
    return false;
  }
}

bool mvuWordDocument::AddParagraphAfterTag(const CString& tag) {
  try {
    if (!GoToBookmark(TagName(tag, 0))) return false;
    // Without the extend argument the rest of the line is kept and the new paragraph starts after
    // it; StartListAtTag extends instead, so that its paragraph replaces the rest.
    Selection().EndKey(Fixed<mrv::office::kWdLine>(), Missing());
    Selection().TypeParagraph();
    return true;
  } catch (const OfficeError&) {
    return false;
  }
}

bool mvuWordDocument::SelectFromTagToEnd(const CString& tag) {
  try {
    if (!GoToBookmark(TagName(tag, 0))) return false;
    // Extending keeps the start at tag0 while the end moves to the end of the text, which leaves
    // the section ready for CopySelection.
    Selection().EndKey(Fixed<mrv::office::kWdStory>(), Fixed<mrv::office::kWdExtend>());
    return true;
  } catch (const OfficeError&) {
    return false;
  }
}

bool mvuWordDocument::DeleteFromTagToEnd(const CString& tag) {
  try {
    if (!GoToBookmark(TagName(tag, 0))) return false;
    Selection().EndKey(Fixed<mrv::office::kWdStory>(), Fixed<mrv::office::kWdExtend>());
    Selection().Delete(Missing(), Missing());
    return true;
  } catch (const OfficeError&) {
    return false;
  }
}

bool mvuWordDocument::SelectTagTable(const CString& tag) {
  try {
    if (!GoToBookmark(TagName(tag, 0))) return false;
    Selection().MoveEnd(Fixed<mrv::office::kWdTable>(), Missing());
    return true;
  } catch (const OfficeError&) {
    return false;
  }
}

bool mvuWordDocument::DeleteTagTable(const CString& tag) {
  try {
    if (!GoToBookmark(TagName(tag, 0))) return false;
    WordSelection& selection = Selection();
    selection.MoveEnd(Fixed<mrv::office::kWdTable>(), Missing());
    mrv::office::WordTables tables = selection.Tables();
    // True means that the tag was found, not that a table was deleted: with no table in the
    // selection nothing is removed.
    if (tables.Count() > 0) {
      tables.Item(1).Delete();
      // A tag inside the table leaves nothing selected once the table is gone: a delete then would take
      // the first character of whatever follows.
      if (selection.Start() < selection.End()) selection.Delete(Missing(), Missing());
    }
    return true;
  } catch (const OfficeError&) {
    return false;
  }
}

bool mvuWordDocument::DeleteTagRow(const CString& tag) {
  try {
    if (!GoToBookmark(TagName(tag, 0))) return false;
    Selection().Rows().Delete();
    return true;
  } catch (const OfficeError&) {
    return false;
  }
}

void mvuWordDocument::DeleteTagColumn(const CString& tag) {
  try {
    if (!GoToBookmark(TagName(tag, 0))) return;
    WordSelection& selection = Selection();
    selection.MoveEnd(Fixed<mrv::office::kWdColumn>(), Missing());
    mrv::office::WordColumns columns = selection.Columns();
    // Nothing is answered, so a missing tag, a selection without columns and a failure all look
    // alike to the caller. Collections of the word processor count from 1.
    if (columns.Count() > 0) {
      columns.Item(1).Delete();
      selection.Tables().Item(1).PutPreferredWidth(100.0f);
    }
  } catch (const OfficeError&) {
  }
}

bool mvuWordDocument::DeleteListBelowTag(const CString& tag) {
  try {
    if (!GoToBookmark(TagName(tag, 0))) return false;
    WordSelection& selection = Selection();
    selection.MoveDown(Fixed<mrv::office::kWdLine>(), Fixed<1>(), Missing());
    // Starts on the line below the tag, so the tag's own line stays. The condition is read again
    // after each deletion: the loop goes on while a list paragraph stands at the selection, and
    // does nothing if there was none.
    while (selection.Range().ListParagraphsCount() >= 1) {
      selection.Range().ListFormat().RemoveNumbers(Fixed<1>());
      selection.HomeKey(Fixed<mrv::office::kWdLine>(), Missing());
      selection.EndKey(Fixed<mrv::office::kWdLine>(), Fixed<mrv::office::kWdExtend>());
      selection.Range().Delete(Missing(), Missing());
    }
    return true;
  } catch (const OfficeError&) {
    return false;
  }
}

bool mvuWordDocument::StartListAtTag(const CString& tag) {
  try {
    if (!GoToBookmark(TagName(tag, 0))) return false;
    WordSelection& selection = Selection();
    selection.EndKey(Fixed<mrv::office::kWdLine>(), Fixed<mrv::office::kWdExtend>());
    selection.TypeParagraph();
    return true;
  } catch (const OfficeError&) {
    return false;
  }
}

bool mvuWordDocument::TypeText(const CString& text, int nextCell) {
  WordSelection& selection = Selection();
  selection.PutText(text);
  // Moving on by cell lets a caller fill a table row with one call per column, passing 1 each
  // time.
  if (nextCell == 1) selection.MoveRight(Fixed<mrv::office::kWdCell>(), Missing(), Missing());
  return true;
}

bool mvuWordDocument::InsertRowBelow() {
  Selection().InsertRowsBelow(Missing());
  return true;
}

bool mvuWordDocument::DeleteSelectedRow() {
  Selection().Rows().Delete();
  return true;
}

bool mvuWordDocument::CopySelection() {
  try {
    // The copy travels over the clipboard, which is how a section of one report reaches another
    // object's document; anything copied in between replaces it.
    Selection().Copy();
    return true;
  } catch (const OfficeError&) {
    return false;
  }
}

bool mvuWordDocument::PasteSelection() {
  Selection().Paste();
  return true;
}

bool mvuWordDocument::PasteTable() {
  try {
    // Adds the copied rows to the table at the selection instead of overwriting its cells, as a
    // plain paste could.
    Selection().PasteAppendTable();
    return true;
  } catch (const OfficeError&) {
    return false;
  }
}

std::vector<CString> mvuWordDocument::TakeEmptyTagsAtSelection(const std::vector<CString>& tags) {
  std::vector<CString> taken;
  if (m_document == nullptr) return taken;
  try {
    // Read once: removing a bookmark changes no text, so the position holds for the whole loop.
    const long at = Selection().Start();
    mrv::office::WordBookmarks bookmarks = m_document->Bookmarks();
    for (const CString& tag : tags) {
      if (tag.IsEmpty()) continue;
      for (int index = 0;; ++index) {
        const CString name = TagName(tag, index);
        if (!bookmarks.Exists(name)) break;
        mrv::office::WordBookmark bookmark = bookmarks.Item(CComVariant(name));
        const mrv::office::WordRange range = bookmark.Range();
        // Skips to the next number rather than stopping. With the selection at 120, an empty key0
        // at 120 is taken, key1 at 300 stays and an empty key2 at 120 is taken. Until
        // PutTagsAtSelection sets key0 again, loops that start at 0 find nothing of this tag.
        if (range.Start() != at || range.End() != at) continue;
        bookmark.Delete();
        // Recorded only after the deletion succeeded, so if a later step fails the names returned
        // are still those that need putting back.
        taken.push_back(name);
      }
    }
  } catch (const OfficeError&) {
  }
  return taken;
}

void mvuWordDocument::PutTagsAtSelection(const std::vector<CString>& names) {
  if (m_document == nullptr) return;
  try {
    Selection();
    mrv::office::WordBookmarks bookmarks = m_document->Bookmarks();
    // The names already carry their numbers, as TakeEmptyTagsAtSelection returned them. One that
    // exists again by now, for instance brought in by pasted text, keeps its place.
    for (const CString& name : names)
      if (!bookmarks.Exists(name)) bookmarks.Add(name);
  } catch (const OfficeError&) {
  }
}

bool mvuWordDocument::TypeParagraph() {
  Selection().TypeParagraph();
  return true;
}

bool mvuWordDocument::TypeBackspace() {
  Selection().TypeBackspace();
  return true;
}

// The story is the part of the document that holds the selection, so from within a header this
// goes to the start of the header.
void mvuWordDocument::GoToDocumentStart() { Selection().HomeKey(Fixed<mrv::office::kWdStory>(), Missing()); }

void mvuWordDocument::GoToDocumentEnd() { Selection().EndKey(Fixed<mrv::office::kWdStory>(), Missing()); }

bool mvuWordDocument::AddListParagraph(const CString& text, int style) {
  try {
    if (m_application == nullptr) return false;
    WordSelection& selection = Selection();
    mrv::office::WordRange range = selection.Range();
    range.PutText(text);
    range.Font().PutSize(12.0);
    // This template belongs to the application's gallery and keeps its settings between calls.
    // Each call therefore sets the number style again; otherwise a list of numbers after one of
    // letters would keep the letters.
    mrv::office::WordListTemplate listTemplate = m_application->ListGalleries(2).ListTemplates(Fixed<1>());
    listTemplate.PutName(CString());
    mrv::office::WordListLevel level = listTemplate.ListLevels(1);
    level.PutNumberStyle(style == 1 ? 4 : 0);
    // %1 stands for the paragraph's own number at level 1: the third paragraph shows "c." in style
    // 1 and "3." in any other.
    level.PutNumberFormat(u"%1.");
    level.PutTrailingCharacter(0);
    level.PutStartAt(1);
    level.PutTabPosition(9999999.0f);
    // A quarter of an inch is 18 points.
    level.PutTextPosition(m_application->InchesToPoints(0.25f));
    level.PutAlignment(0);
    level.Font().PutSize(12.0);
    // The -1 continues the previous list, so successive calls count 1., 2., 3. although the level
    // starts at 1.
    range.ListFormat().ApplyListTemplate(listTemplate, Short(-1), Fixed<1>(), Fixed<2>());
    selection.EndKey(Fixed<mrv::office::kWdLine>(), Missing());
    // Opens the paragraph the next call writes into. It inherits the list format, so after the
    // last entry RemoveListNumbers is needed to return to plain text.
    selection.TypeParagraph();
    return true;
  } catch (const OfficeError&) {
    return false;
  }
}

bool mvuWordDocument::IndentList() {
  Selection().Range().ListFormat().ListIndent();
  return true;
}

bool mvuWordDocument::OutdentList() {
  Selection().Range().ListFormat().ListOutdent();
  return true;
}

void mvuWordDocument::RemoveListNumbers() { Selection().Range().ListFormat().RemoveNumbers(Fixed<1>()); }
