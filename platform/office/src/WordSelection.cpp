// The selection of a word-processing document and the handles reached from it: moves by character, word,
// line, cell and table; typing; tables, rows and columns; find; pictures; copy and paste.
#include "office/WordSelection.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "base/Path.h"
#include "com/MemoryStream.h"
#include "office/WordApplication.h"
#include "office/WordDocument.h"
#include "ui/draw/GdiplusImage.h"

#include "WordListData.h"
#include "WordStory.h"

namespace mrv::office {

namespace {

// Guards the pointer below, which all documents in the process share, so a fragment copied in one
// can be pasted into another.
std::mutex g_clipboardMutex;
std::shared_ptr<detail::Story::Fragment> g_clipboard;

// A missing argument gives the fallback, while one that is present but not convertible is an error
// rather than being silently defaulted.
long LongOr(const VARIANT& value, long fallback) {
  if (IsMissing(value)) return fallback;
  CComVariant number;
  if (FAILED(VariantChangeType(&number, &value, 0, VT_I4))) throw OfficeError(E_INVALIDARG, "a number was expected");
  return number.lVal;
}

bool BoolOr(const VARIANT& value, bool fallback) {
  if (IsMissing(value)) return fallback;
  CComVariant flag;
  if (FAILED(VariantChangeType(&flag, &value, 0, VT_BOOL))) throw OfficeError(E_INVALIDARG, "a truth value was expected");
  return flag.boolVal != VARIANT_FALSE;
}

// Code units from 0xC0 up count as word characters, which covers accented letters without a table.
// The object mark is excluded so that a picture does not join the word next to it.
bool IsWordChar(char16_t ch) {
  return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch == u'_' ||
         (ch >= 0xC0 && ch != detail::kObjectMark);
}

// Gives the start of the next word, with the spaces after the current one skipped, and stops at
// the last position. In "ab, cd" the steps from 0 are 2, then 4: the comma is a step of its own
// and takes its space along. Marks and objects are single steps.
int NextWordEnd(const detail::Story& story, int p) {
  const auto& text = story.Text();
  const int last = story.Length() - 1;
  if (p >= last) return last;
  const char16_t ch = text[static_cast<size_t>(p)];
  if (detail::Story::IsMark(ch) || ch == detail::kObjectMark) return p + 1;
  if (IsWordChar(ch)) {
    while (p < last && IsWordChar(text[static_cast<size_t>(p)])) ++p;
  } else if (ch != u' ') {
    ++p;
  }
  while (p < last && text[static_cast<size_t>(p)] == u' ') ++p;
  return p;
}

// Steps back over spaces first, then to the start of the word found there. In "ab cd" position 5
// gives 3, and 3 gives 0. Punctuation or a mark is a step of one character.
int PreviousWordStart(const detail::Story& story, int p) {
  const auto& text = story.Text();
  if (p <= 0) return 0;
  --p;
  while (p > 0 && text[static_cast<size_t>(p)] == u' ') --p;
  const char16_t ch = text[static_cast<size_t>(p)];
  if (IsWordChar(ch)) {
    while (p > 0 && IsWordChar(text[static_cast<size_t>(p - 1)])) --p;
  }
  return p;
}

// Reads a picture file into PNG or JPEG bytes with its size in pixels; a BMP is converted to PNG.
detail::Picture LoadPicture(const CString& fileName) {
  const std::string path = path::ToSystem(fileName);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw OfficeError(E_FAIL, fileName.ToUtf8() + ": cannot open the picture");
  constexpr std::streamsize kMaxPicture = 32 << 20;
  // Read in pieces up to one byte past the limit: a buffer of the whole limit for every picture costs more
  // than the picture.
  std::string bytes;
  char piece[64 << 10];
  // The final short read puts the stream in a failed state but still delivers bytes, so the loop
  // tests gcount() and not the stream. The read after it gives 0 and ends the loop.
  while (static_cast<std::streamsize>(bytes.size()) <= kMaxPicture && in.read(piece, sizeof piece).gcount() > 0)
    bytes.append(piece, static_cast<size_t>(in.gcount()));
  if (static_cast<std::streamsize>(bytes.size()) > kMaxPicture) {
    throw OfficeError(E_FAIL, fileName.ToUtf8() + ": picture larger than 32 MB");
  }
  detail::Picture picture;
  long long width = 0, height = 0;
  // Plain char may be signed, in which case 0xFF would read as -1 and spoil the shifts and
  // comparisons below.
  const auto byteAt = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // In a PNG the 8-byte signature is followed by the header chunk's length and type, which puts
  // the big-endian width at offset 16 and the height at 20; hence the minimum of 24 bytes. The
  // bytes 00 00 02 80 mean 640.
  if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    picture.extension = "png";
    width = (byteAt(16) << 24) | (byteAt(17) << 16) | (byteAt(18) << 8) | byteAt(19);
    height = (byteAt(20) << 24) | (byteAt(21) << 16) | (byteAt(22) << 8) | byteAt(23);
  } else if (bytes.size() >= 4 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) {
    picture.extension = "jpeg";
    // Skips the two-byte start marker and walks from segment to segment until a frame header gives
    // the size.
    size_t i = 2;
    // The bound keeps the furthest read, at i + 8, inside the data.
    while (i + 9 < bytes.size()) {
      // Every segment starts with 0xFF. Anything else ends the walk with the size still 0, which
      // the check at the end refuses.
      if (byteAt(i) != 0xFF) break;
      const unsigned marker = byteAt(i + 1);
      const size_t length = (byteAt(i + 2) << 8) | byteAt(i + 3);
      // Markers C0 to CF are frame headers except C4, C8 and CC, which are a Huffman table, a
      // reserved code and arithmetic conditioning. In a frame header the height comes before the
      // width.
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
        height = (byteAt(i + 5) << 8) | byteAt(i + 6);
        width = (byteAt(i + 7) << 8) | byteAt(i + 8);
        break;
      }
      // The length counts its own two bytes but not the marker's two. FF E0 00 10 at offset 2
      // gives a length of 16 and puts the next segment at 2 + 2 + 16 = 20.
      i += 2 + length;
    }
  } else if (bytes.size() >= 2 && bytes.compare(0, 2, "BM") == 0) {
    // A screenshot as BMP: converted to PNG by the drawing layer, as documents carry no BMP. In memory,
    // from the bytes just read: no second reading of the file, no temporary PNG written, synced and read.
    CComPtr<MemoryStream> source = MemoryStream::Create(bytes.data(), bytes.size());
    Gdiplus::Bitmap bitmap(source);
    // GDI+ constructors do not throw, so a failed decode shows up only in the status.
    if (bitmap.GetLastStatus() != Gdiplus::Ok || bitmap.GetWidth() == 0) {
      throw OfficeError(E_FAIL, fileName.ToUtf8() + ": unreadable BMP picture");
    }
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    // The size is in bytes and exceeds count times the structure size, because the strings the
    // entries point to lie in the same block.
    std::vector<unsigned char> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    // Points into buffer, which therefore has to live until Save() is done. It stays null if no
    // PNG encoder is listed.
    const CLSID* png = nullptr;
    for (UINT i = 0; i < count; ++i) {
      if (CString(codecs[i].MimeType) == CString(u"image/png")) png = &codecs[i].Clsid;
    }
    CComPtr<MemoryStream> converted = MemoryStream::Create();
    if (png == nullptr || bitmap.Save(converted, png) != Gdiplus::Ok) {
      throw OfficeError(E_FAIL, fileName.ToUtf8() + ": cannot convert the BMP picture");
    }
    bytes.assign(converted->Bytes().begin(), converted->Bytes().end());
    picture.extension = "png";
    width = bitmap.GetWidth();
    height = bitmap.GetHeight();
  } else {
    throw OfficeError(E_FAIL, fileName.ToUtf8() + ": not a PNG, JPEG or BMP picture");
  }
  // One check for all three formats; it also catches a JPEG whose frame header was not found, as
  // its size is still 0.
  if (width <= 0 || height <= 0 || width > 20000 || height > 20000) {
    throw OfficeError(E_FAIL, fileName.ToUtf8() + ": picture size unreadable or beyond 20000 pixels");
  }
  picture.bytes = std::move(bytes);
  // An inch is 914400 EMU, and 914400 / 96 = 9525. A picture 640 pixels wide comes to 6096000.
  picture.cx = width * 9525;  // EMU per pixel at 96 dpi
  picture.cy = height * 9525;
  return picture;
}

}  // namespace

// An omitted optional argument arrives either as an empty variant or as the error
// DISP_E_PARAMNOTFOUND. Any other error value counts as given and goes on to conversion.
bool IsMissing(const VARIANT& value) {
  return value.vt == VT_EMPTY || (value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND);
}

CComVariant MissingArgument() {
  CComVariant missing;
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  return missing;
}

// ---- list format ----

WordListFormat::WordListFormat(std::shared_ptr<WordDocument> document, long start, long end)
    : m_document(std::move(document)), m_start(start), m_end(end) {}

void WordListFormat::ApplyListTemplate(const WordListTemplate& listTemplate, const VARIANT& continuePrevious,
                                       const VARIANT& /*applyTo*/, const VARIANT& /*defaultListBehavior*/) {
  m_document->CheckOpen();
  detail::Story& story = m_document->Story();
  // Paragraphs are handled through the positions of their marks, since the format is stored at the
  // mark. The list must not be empty, as front() is used below.
  const std::vector<int> marks = story.ParagraphMarks(static_cast<int>(m_start), static_cast<int>(m_end));
  int numId = 0;
  if (BoolOr(continuePrevious, false)) {
    // Searches backwards from just before the first paragraph for the nearest one in a list of the
    // story's own kind. Paragraphs without numbers and those in other lists are passed over, so a
    // list can go on after plain text in between.
    for (int p = story.ParagraphStart(marks.front()) - 1; p >= 0 && numId == 0; --p) {
      const char16_t ch = story.Text()[static_cast<size_t>(p)];
      if (ch != detail::kParagraphMark && ch != detail::kCellMark) continue;
      const int id = story.ParagraphFormatOf(p).numId;
      if (id > 0 && story.IsOwnList(id)) numId = id;
    }
  }
  const detail::ListDefinition& levels = listTemplate.Definition().levels;
  // With nothing to continue, one new list serves all the paragraphs of the range, so they count
  // on together.
  if (numId == 0) numId = story.NewList(levels);
  for (int mark : marks) {
    detail::ParagraphFormat format = story.ParagraphFormatOf(mark);
    // A paragraph at a deeper level takes the template's first level for its own level, so that a
    // template set to letters and applied to an indented item letters that level.
    detail::ListDefinition definition = *story.List(numId);
    detail::ListLevelFormat& level = definition[static_cast<size_t>(format.level)];
    const detail::ListLevelFormat& first = levels[0];
    level.numberStyle = first.numberStyle;
    level.numberFormat = first.numberFormat;
    const size_t placeholder = level.numberFormat.find("%1");
    // The placeholder must name the paragraph's own level: "%1." applied at level 2, counted from
    // 0, becomes "%3.". Levels stop at 8, so a single digit is enough.
    if (placeholder != std::string::npos) level.numberFormat[placeholder + 1] = static_cast<char>('1' + format.level);
    level.fontSize = first.fontSize;
    level.trailingCharacter = first.trailingCharacter;
    level.startAt = first.startAt;
    // The top level also takes over positions and alignment. Deeper levels keep their own, which
    // preserves their indent.
    if (format.level == 0) level = first;
    // Stored under the list's number, which earlier paragraphs of a continued list carry as well.
    // The next turn of the loop reads the definition back with this change in it.
    story.UpdateList(numId, definition);
    format.numId = numId;
    story.SetParagraphFormat(mark, format);
  }
  m_document->MarkChanged();
}

// Paragraphs without a number are left alone. Levels run from 0 to 8, and one already at 8 stays
// there.
void WordListFormat::ListIndent() {
  m_document->CheckOpen();
  detail::Story& story = m_document->Story();
  for (int mark : story.ParagraphMarks(static_cast<int>(m_start), static_cast<int>(m_end))) {
    detail::ParagraphFormat format = story.ParagraphFormatOf(mark);
    if (format.numId == 0) continue;
    format.level = std::min(8, format.level + 1);
    story.SetParagraphFormat(mark, format);
  }
  m_document->MarkChanged();
}

// A paragraph at level 0 stays there and keeps its number; RemoveNumbers() is what takes the
// number away.
void WordListFormat::ListOutdent() {
  m_document->CheckOpen();
  detail::Story& story = m_document->Story();
  for (int mark : story.ParagraphMarks(static_cast<int>(m_start), static_cast<int>(m_end))) {
    detail::ParagraphFormat format = story.ParagraphFormatOf(mark);
    if (format.numId == 0) continue;
    format.level = std::max(0, format.level - 1);
    story.SetParagraphFormat(mark, format);
  }
  m_document->MarkChanged();
}

void WordListFormat::RemoveNumbers(const VARIANT& /*numberType*/) {
  m_document->CheckOpen();
  detail::Story& story = m_document->Story();
  for (int mark : story.ParagraphMarks(static_cast<int>(m_start), static_cast<int>(m_end))) {
    detail::ParagraphFormat format = story.ParagraphFormatOf(mark);
    format.numId = 0;
    // Reset along with the number, because ApplyListTemplate() reads the level of a paragraph even
    // if it has no list and would otherwise number it at its old depth.
    format.level = 0;
    story.SetParagraphFormat(mark, format);
  }
  m_document->MarkChanged();
}

// Looks at the first paragraph of the range. The result is 1-based with 0 for no list, so the
// stored level 2 is returned as 3.
long WordListFormat::ListLevelNumber() const {
  m_document->CheckOpen();
  detail::Story& story = m_document->Story();
  const detail::ParagraphFormat& format = story.ParagraphFormatOf(story.ParagraphMarks(static_cast<int>(m_start),
                                                                                       static_cast<int>(m_end)).front());
  return format.numId == 0 ? 0 : format.level + 1;
}

// ---- range ----

WordRange::WordRange(std::shared_ptr<WordDocument> document, long start, long end)
    : m_document(std::move(document)), m_start(start), m_end(end) {
  // Both ends are forced into the story, the start first and then the end to no less than the
  // start: with a length of 10, (12, 5) becomes (10, 10). They are plain numbers, so edits made
  // elsewhere do not move them.
  const long length = m_document->Story().Length();
  m_start = std::clamp(m_start, 0L, length);
  m_end = std::clamp(m_end, m_start, length);
}

CString WordRange::Text() const {
  m_document->CheckOpen();
  return CString(m_document->Story().Text().substr(static_cast<size_t>(m_start), static_cast<size_t>(m_end - m_start)));
}

void WordRange::PutText(const CString& text) {
  m_document->CheckOpen();
  detail::Story& story = m_document->Story();
  story.Delete(static_cast<int>(m_start), static_cast<int>(m_end));
  // Measured after the delete, so the difference below is what the insertion alone added. From
  // start 5, three characters in the story put the end at 8.
  const int before = story.Length();
  story.InsertText(static_cast<int>(m_start), text.str());
  m_end = m_start + (story.Length() - before);
  m_document->MarkChanged();
}

// The closures hold the document and copies of the positions, not this range, so the font handle
// may outlive it. Reading gives the size at the range's start; setting applies to the whole range.
WordFont WordRange::Font() {
  m_document->CheckOpen();
  auto document = m_document;
  const long start = m_start, end = m_end;
  return WordFont([document, start]() { return document->Story().FontSize(static_cast<int>(start)); },
                  [document, start, end](double points) {
                    // Written as a negated range test so that NaN, which fails every comparison,
                    // is refused too.
                    if (!(points >= 1 && points <= 1638)) throw OfficeError(E_INVALIDARG, "font size out of range");
                    document->Story().SetFontSize(static_cast<int>(start), static_cast<int>(end), points);
                    document->MarkChanged();
                  });
}

long WordRange::ListParagraphsCount() const {
  m_document->CheckOpen();
  detail::Story& story = m_document->Story();
  long count = 0;
  for (int mark : story.ParagraphMarks(static_cast<int>(m_start), static_cast<int>(m_end))) {
    if (story.ParagraphFormatOf(mark).numId != 0) ++count;
  }
  return count;
}

// An empty range deletes the character after it, provided the story allows that. The range ends up
// empty at its start in either case.
void WordRange::Delete(const VARIANT& /*unit*/, const VARIANT& /*count*/) {
  m_document->CheckOpen();
  detail::Story& story = m_document->Story();
  if (m_end > m_start) {
    story.Delete(static_cast<int>(m_start), static_cast<int>(m_end));
  } else if (story.CanDeleteAt(static_cast<int>(m_start))) {
    story.Delete(static_cast<int>(m_start), static_cast<int>(m_start) + 1);
  }
  m_end = m_start;
  m_document->MarkChanged();
}

// The selection stops one short of the story's length, so selecting Content() of a story of 20
// characters gives 0 to 19.
void WordRange::Select() {
  m_document->CheckOpen();
  m_document->Selection().SetRange(m_start, m_end);
}

// ---- tables, rows, columns ----

void WordTable::Delete() {
  m_document->CheckOpen();
  int start = 0, end = 0;
  // The table is found again from its stored position at the time of the call, since it may have
  // been removed after the handle was made.
  if (!m_document->Story().TableAt(static_cast<int>(m_position), start, end)) throw OfficeError(kBadIndex, "the table is gone");
  m_document->Story().DeleteTable(start, end);
  m_document->MarkChanged();
}

void WordTable::PutPreferredWidth(float percent) {
  m_document->CheckOpen();
  if (!(percent > 0 && percent <= 600)) throw OfficeError(E_INVALIDARG, "preferred width out of range");
  // The fraction is dropped: 62.5 is stored as 62.
  m_document->Story().SetTablePreferredPercent(static_cast<int>(m_position), static_cast<int>(percent));
  m_document->MarkChanged();
}

long WordTable::RowCount() const {
  m_document->CheckOpen();
  int start = 0, end = 0;
  if (!m_document->Story().TableAt(static_cast<int>(m_position), start, end)) return 0;
  return static_cast<long>(m_document->Story().RowsOfTable(start).size());
}

// The starts date from when the collection was made, and removing a table shifts those after it.
// When deleting several, go from the last to the first.
WordTable WordTables::Item(long index) const {
  if (index < 1 || index > Count()) throw OfficeError(kBadIndex, "no table " + std::to_string(index));
  return WordTable(m_document, m_starts[static_cast<size_t>(index - 1)]);
}

void WordRows::Delete() {
  m_document->CheckOpen();
  // WordSelection::Rows() passes a count of 0 when the selection is outside a table.
  if (m_count == 0) throw OfficeError(E_FAIL, "the selection is not in a table");
  m_document->Story().DeleteRows(static_cast<int>(m_firstStart), static_cast<int>(m_lastMark));
  // The old selection may lie in the deleted text, so it is collapsed to where the first deleted
  // row began; SetRange() keeps that inside the story.
  m_document->Selection().SetRange(m_firstStart, m_firstStart);
  m_document->MarkChanged();
}

void WordColumn::Delete() {
  m_document->CheckOpen();
  m_document->Story().DeleteColumn(static_cast<int>(m_tableStart), static_cast<int>(m_index));
  m_document->Selection().SetRange(m_tableStart, m_tableStart);
  m_document->MarkChanged();
}

WordColumn WordColumns::Item(long index) const {
  // The index counts from the first selected column, not from the table's first. With m_first = 2,
  // Item(1) is the column with 0-based index 2. Outside a table the count is 0 and every index is
  // refused.
  if (index < 1 || index > m_count) throw OfficeError(kBadIndex, "no column " + std::to_string(index));
  return WordColumn(m_document, m_tableStart, m_first + index - 1);
}

// ---- find ----

bool WordFind::Execute(const CString& findText, bool forward, long wrap) {
  m_document->CheckOpen();
  if (findText.IsEmpty()) return false;
  WordSelection& selection = m_document->Selection();
  const auto& text = m_document->Story().Text();
  const std::u16string& wanted = findText.str();
  size_t found = std::u16string::npos;
  if (forward) {
    found = text.find(wanted, static_cast<size_t>(selection.End()));
    if (found == std::u16string::npos && wrap == 1) found = text.find(wanted);
  } else {
    // The match has to end at or before the selection's start. With three characters wanted and
    // the selection at 10, rfind() begins at 7. The test keeps the unsigned subtraction from
    // wrapping round near the start of the text.
    if (static_cast<size_t>(selection.Start()) >= wanted.size()) {
      found = text.rfind(wanted, static_cast<size_t>(selection.Start()) - wanted.size());
    }
    if (found == std::u16string::npos && wrap == 1) found = text.rfind(wanted);
  }
  if (found == std::u16string::npos) return false;
  selection.SetRange(static_cast<long>(found), static_cast<long>(found + wanted.size()));
  return true;
}

// ---- pictures ----

void WordInlineShapes::AddPicture(const CString& fileName, const VARIANT& linkToFile, const VARIANT& saveWithDocument,
                                  const WordRange* range) {
  m_document->CheckOpen();
  if (BoolOr(linkToFile, false) || !BoolOr(saveWithDocument, true)) {
    throw OfficeError(E_INVALIDARG, fileName.ToUtf8() + ": pictures are embedded, never linked");
  }
  // Loaded before anything is inserted, so an unreadable picture leaves the document as it was.
  detail::Picture picture = LoadPicture(fileName);
  const long at = range != nullptr ? range->Start() : m_document->Selection().Start();
  m_document->Story().InsertObject(static_cast<int>(at), std::move(picture));
  m_document->MarkChanged();
}

// ---- selection ----

std::shared_ptr<WordDocument> WordSelection::Document() const {
  m_document.CheckOpen();
  return m_document.shared_from_this();
}

// The selection lives in the story, and Start() and End() read it from there. Read them again
// after an edit instead of keeping earlier values.
detail::Bookmark& WordSelection::Sel() const { return m_document.Story().SelectionMark(); }

long WordSelection::Start() const { return Sel().start; }
long WordSelection::End() const { return Sel().end; }

void WordSelection::SetRange(long start, long end) {
  // The last position is before the story's final character, so that character cannot be selected.
  // With a length of 10, (8, 15) becomes 8 to 9. The story must not be empty, as clamp() needs its
  // bounds in order.
  const long last = m_document.Story().Length() - 1;
  start = std::clamp(start, 0L, last);
  end = std::clamp(end, start, last);
  // A selection never starts on a row's end: that place belongs to no cell.
  while (start < last && m_document.Story().Text()[static_cast<size_t>(start)] == detail::kRowMark) ++start;
  Sel().start = static_cast<int>(start);
  // Skipping row ends may have carried the start past the end, so the end is raised to match.
  Sel().end = static_cast<int>(std::max(end, start));
}

CString WordSelection::Text() const {
  m_document.CheckOpen();
  return CString(m_document.Story().Text().substr(static_cast<size_t>(Start()), static_cast<size_t>(End() - Start())));
}

// Replaces the selection through a range, whose end follows the inserted text, and then leaves
// that text selected.
void WordSelection::PutText(const CString& text) {
  WordRange range(Document(), Start(), End());
  range.PutText(text);
  SetRange(range.Start(), range.End());
}

// Unlike PutText() this leaves a caret behind the new text, so successive calls append.
void WordSelection::TypeText(const CString& text) {
  PutText(text);
  SetRange(End(), End());
}

void WordSelection::TypeParagraph() { TypeText(u"\r"); }

// Removes the selection, or the character before the caret if there is none. CanDeleteAt() is
// asked only for the single character, and a refusal leaves the text alone.
void WordSelection::TypeBackspace() {
  auto document = Document();
  detail::Story& story = document->Story();
  if (End() > Start()) {
    story.Delete(static_cast<int>(Start()), static_cast<int>(End()));
  } else if (Start() > 0 && story.CanDeleteAt(static_cast<int>(Start() - 1))) {
    story.Delete(static_cast<int>(Start() - 1), static_cast<int>(Start()));
  }
  // Start() is read again here, after the delete, and not taken from before it.
  SetRange(Start(), Start());
  document->MarkChanged();
}

// Deletes forwards where TypeBackspace() deletes backwards. Returns 1 if something was removed,
// however long the selection was, and 0 if the story refused.
long WordSelection::Delete(const VARIANT& /*unit*/, const VARIANT& /*count*/) {
  auto document = Document();
  detail::Story& story = document->Story();
  long deleted = 0;
  if (End() > Start()) {
    story.Delete(static_cast<int>(Start()), static_cast<int>(End()));
    deleted = 1;
  } else if (story.CanDeleteAt(static_cast<int>(Start()))) {
    story.Delete(static_cast<int>(Start()), static_cast<int>(Start()) + 1);
    deleted = 1;
  }
  SetRange(Start(), Start());
  document->MarkChanged();
  return deleted;
}

WordRange WordSelection::GoTo(const VARIANT& what, const VARIANT& /*which*/, const VARIANT& /*count*/,
                              const VARIANT& name) {
  auto document = Document();
  if (LongOr(what, 0) != kWdGoToBookmark || name.vt != VT_BSTR) {
    throw OfficeError(E_INVALIDARG, "only going to a bookmark is supported");
  }
  detail::Bookmark found;
  // A BSTR carries its own length, so the name is passed as a view without copying it.
  if (!document->Story().FindBookmark(std::u16string_view(name.bstrVal, SysStringLen(name.bstrVal)), found)) {
    throw OfficeError(kBadIndex, document->Name().ToUtf8() + ": no bookmark \"" + CString(name.bstrVal).ToUtf8() + "\"");
  }
  SetRange(found.start, found.end);
  // Built from the selection as SetRange() left it, so it shows any clamping.
  return WordRange(document, Start(), End());
}

// A line is taken to be a paragraph, as the model has no layout. Inside a table the move goes to
// the same column of the next row. Returns the moves made, which may be fewer than asked for.
long WordSelection::MoveDown(const VARIANT& unit, const VARIANT& count, const VARIANT& extend) {
  auto document = Document();
  const detail::Story& story = document->Story();
  if (LongOr(unit, kWdLine) != kWdLine) throw OfficeError(E_INVALIDARG, "moves down go by line");
  const long times = LongOr(count, 1);
  long position = End(), moved = 0;
  for (long i = 0; i < times; ++i) {
    int target = -1;
    int rowStart = 0, rowMark = 0;
    if (story.RowAt(static_cast<int>(position), rowStart, rowMark)) {
      const int column = story.CellIndex(static_cast<int>(position));
      // The position after the row's mark is either the next row of the same table or the first
      // place after the table. It is kept as the target if the next row has no cell in that
      // column.
      target = rowMark + 1;
      int cellStart = 0, cellMark = 0;
      if (target < story.Length() && story.At(target).table == story.At(rowMark).table &&
          story.CellOfRow(target, column, cellStart, cellMark)) {
        target = cellStart;
      }
    } else {
      const int mark = story.ParagraphEnd(static_cast<int>(position));
      // In the last paragraph the target stays -1, which ends the loop.
      if (mark + 1 < story.Length()) target = mark + 1;
    }
    if (target < 0) break;
    position = target;
    ++moved;
  }
  if (LongOr(extend, 0) == kWdExtend) {
    // Extending moves the end only; the start stays put.
    SetRange(Start(), position);
  } else {
    SetRange(position, position);
  }
  return moved;
}

long WordSelection::MoveRight(const VARIANT& unit, const VARIANT& count, const VARIANT& extend) {
  auto document = Document();
  detail::Story& story = document->Story();
  const long by = LongOr(unit, kWdCharacter);
  const long times = LongOr(count, 1);
  const bool extending = LongOr(extend, 0) == kWdExtend;
  long moved = 0;
  if (by == kWdCell) {
    // SetRange() selects a cell's content up to its mark, so End() lies on that mark and the next
    // turn starts from the same cell. The extend argument has no effect on cell moves.
    for (long i = 0; i < times; ++i) {
      int cellStart = 0, cellMark = 0;
      if (!story.CellAt(static_cast<int>(End()), cellStart, cellMark)) break;
      int next = cellMark + 1;
      // After the last cell of a row comes the row's mark. Beyond it lies the next row, if the
      // table number is still the same.
      if (story.Text()[static_cast<size_t>(next)] == detail::kRowMark) {
        const int rowMark = next;
        ++next;
        if (next >= story.Length() || story.At(next).table != story.At(rowMark).table) {
          // Past the last cell of a table a new row opens, as the Tab key does.
          int rowStart = 0, mark = 0;
          story.RowAt(rowMark, rowStart, mark);
          // Returns where the new row starts, so in the last cell of a two-column table one move
          // adds a row and selects its first cell.
          next = story.DuplicateRowAfter(rowStart, rowMark);
          document->MarkChanged();
        }
      }
      int nextStart = 0, nextMark = 0;
      story.CellAt(next, nextStart, nextMark);
      SetRange(nextStart, nextMark);
      ++moved;
    }
    return moved;
  }
  long position = End();
  long i = 0;
  // Traced for a selection from 3 to 7: a count of 1 leaves the caret at 7, and a count of 2 goes
  // on to 8 in plain text.
  if (!extending && End() > Start()) {
    i = 1;  // collapsing the selection counts as the first move
    moved = 1;
  }
  for (; i < times; ++i) {
    long next = position;
    if (by == kWdWord) {
      next = NextWordEnd(story, static_cast<int>(position));
    } else if (by == kWdCharacter) {
      // Row marks are stepped over as part of the same move, since SetRange() would not leave a
      // selection starting on one.
      next = std::min<long>(position + 1, story.Length() - 1);
      while (next < story.Length() - 1 && story.Text()[static_cast<size_t>(next)] == detail::kRowMark) ++next;
    } else {
      throw OfficeError(E_INVALIDARG, "moves right go by character, word or cell");
    }
    // No progress means the end of the story; the loop stops and the result shows how far it got.
    if (next == position) break;
    position = next;
    ++moved;
  }
  if (extending) {
    SetRange(Start(), position);
  } else {
    SetRange(position, position);
  }
  return moved;
}

long WordSelection::MoveLeft(const VARIANT& unit, const VARIANT& count, const VARIANT& extend) {
  auto document = Document();
  const detail::Story& story = document->Story();
  const long by = LongOr(unit, kWdCharacter);
  const long times = LongOr(count, 1);
  const bool extending = LongOr(extend, 0) == kWdExtend;
  long moved = 0;
  long position = Start();
  long i = 0;
  if (!extending && End() > Start()) {
    i = 1;
    moved = 1;
  }
  for (; i < times; ++i) {
    long next = position;
    if (by == kWdWord) {
      next = PreviousWordStart(story, static_cast<int>(position));
    } else if (by == kWdCharacter) {
      // Row marks are passed in the same step, here backwards, so crossing from one row to the
      // previous counts as one character.
      next = std::max(0L, position - 1);
      while (next > 0 && story.Text()[static_cast<size_t>(next)] == detail::kRowMark) --next;
    } else if (by == kWdCell) {
      int cellStart = 0, cellMark = 0;
      // There is no previous cell outside a table, at the very start of the story, or when the
      // character before belongs to a different table or to none.
      if (!story.CellAt(static_cast<int>(position), cellStart, cellMark) || cellStart == 0 ||
          story.At(cellStart - 1).table != story.At(cellStart).table) {
        break;
      }
      int previous = cellStart - 1;
      // From the first cell of a row the character before is the previous row's mark; one more
      // step back reaches the mark of that row's last cell.
      if (story.Text()[static_cast<size_t>(previous)] == detail::kRowMark) --previous;
      int start = 0, mark = 0;
      story.CellAt(previous, start, mark);
      SetRange(start, mark);
      ++moved;
      continue;
    } else {
      throw OfficeError(E_INVALIDARG, "moves left go by character, word or cell");
    }
    if (next == position) break;
    position = next;
    ++moved;
  }
  if (by == kWdCell) return moved;
  if (extending) {
    SetRange(position, End());
  } else {
    SetRange(position, position);
  }
  return moved;
}

// Any unit but the story goes to the start of the paragraph. Returns 1 if that differs from the
// current start, else 0.
long WordSelection::HomeKey(const VARIANT& unit, const VARIANT& extend) {
  auto document = Document();
  const long by = LongOr(unit, kWdLine);
  const long target = by == kWdStory ? 0 : document->Story().ParagraphStart(static_cast<int>(Start()));
  const long moved = target != Start() ? 1 : 0;
  if (LongOr(extend, 0) == kWdExtend) {
    SetRange(target, End());
  } else {
    SetRange(target, target);
  }
  return moved;
}

long WordSelection::EndKey(const VARIANT& unit, const VARIANT& extend) {
  auto document = Document();
  const long by = LongOr(unit, kWdLine);
  const detail::Story& story = document->Story();
  const long target = by == kWdStory ? story.Length() - 1 : story.ParagraphEnd(static_cast<int>(End()));
  const long moved = target != End() ? 1 : 0;
  if (LongOr(extend, 0) == kWdExtend) {
    // Extending to the end of a line takes the paragraph mark of a body paragraph along, so that deleting
    // the selection removes the whole line; a cell's end mark is never selected.
    const bool bodyMark = by != kWdStory && story.Text()[static_cast<size_t>(target)] == detail::kParagraphMark &&
                          story.At(static_cast<int>(target)).table == 0;
    // For a body paragraph whose mark is at 19 the end becomes 20, in a cell it stays 19. For the
    // story's last paragraph SetRange() cuts it back, so the final mark stays out.
    SetRange(Start(), bodyMark ? target + 1 : target);
  } else {
    SetRange(target, target);
  }
  return moved;
}

long WordSelection::MoveEnd(const VARIANT& unit, const VARIANT& count) {
  auto document = Document();
  const detail::Story& story = document->Story();
  const long by = LongOr(unit, kWdCharacter);
  const long times = LongOr(count, 1);
  if (by == kWdTable) {
    // The end goes to the end of the table it is in, or of the next table after it.
    long p = End();
    while (p < story.Length() && !story.InTable(static_cast<int>(p))) ++p;
    int start = 0, end = 0;
    // Without a table at or after the end there is nothing to move to, and the selection is left
    // as it was.
    if (!story.TableAt(static_cast<int>(p), start, end)) return 0;
    SetRange(Start(), std::min<long>(end, story.Length() - 1));
    return 1;
  }
  // Extends down to the cell of the same column in the table's last row. If that row has no such
  // cell, nothing moves and 0 is returned.
  if (by == kWdColumn) {
    int start = 0, end = 0;
    if (!story.TableAt(static_cast<int>(Start()), start, end)) return 0;
    const std::vector<std::pair<int, int>> rows = story.RowsOfTable(start);
    int cellStart = 0, cellMark = 0;
    if (!story.CellOfRow(rows.back().first, story.CellIndex(static_cast<int>(Start())), cellStart, cellMark)) return 0;
    // The larger of the two, so an end that already lies further on is not pulled back.
    SetRange(Start(), std::max<long>(End(), cellMark));
    return 1;
  }
  if (by == kWdCharacter) {
    // A negative count shrinks the selection: 5 to 9 with -1 becomes 5 to 8. SetRange() keeps the
    // end from passing the start.
    SetRange(Start(), std::min<long>(End() + times, story.Length() - 1));
    return times;
  }
  throw OfficeError(E_INVALIDARG, "the end moves by character, column or table");
}

void WordSelection::SelectCell() {
  auto document = Document();
  int start = 0, mark = 0;
  if (!document->Story().CellAt(static_cast<int>(Start()), start, mark)) {
    throw OfficeError(E_FAIL, "the selection is not in a table");
  }
  // Covers the content and leaves out the cell's mark, so typing over the selection keeps the
  // cell.
  SetRange(start, mark);
}

void WordSelection::InsertRowsBelow(const VARIANT& numRows) {
  auto document = Document();
  detail::Story& story = document->Story();
  int rowStart = 0, rowMark = 0;
  if (!story.RowAt(static_cast<int>(End()), rowStart, rowMark)) throw OfficeError(E_FAIL, "the selection is not in a table");
  const long count = LongOr(numRows, 1);
  int first = -1;
  for (long i = 0; i < count; ++i) {
    // Each new row is copied from the row before it, whose bounds the RowAt() call below moves on,
    // so the rows follow one another. The caret then goes to the first of them.
    const int start = story.DuplicateRowAfter(rowStart, rowMark);
    if (first < 0) first = start;
    story.RowAt(start, rowStart, rowMark);
  }
  SetRange(first, first);
  document->MarkChanged();
}

WordTables WordSelection::Tables() {
  auto document = Document();
  const detail::Story& story = document->Story();
  std::vector<long> starts;
  int start = 0, end = 0;
  if (story.TableAt(static_cast<int>(Start()), start, end)) starts.push_back(start);
  // Continues after the table the selection starts in, so that one is not listed twice. A caret
  // inside a table yields just that table.
  for (long p = std::max<long>(Start(), end); p < End(); ++p) {
    if (story.TableAt(static_cast<int>(p), start, end)) {
      starts.push_back(start);
      // The loop's increment then lands on the first position after the table.
      p = end - 1;
    }
  }
  return WordTables(document, starts);
}

WordRows WordSelection::Rows() {
  auto document = Document();
  const detail::Story& story = document->Story();
  int firstStart = 0, firstMark = 0, lastStart = 0, lastMark = 0;
  if (!story.RowAt(static_cast<int>(Start()), firstStart, firstMark)) return WordRows(document, 0, 0, 0);
  // The end is exclusive: a selection that stops exactly where row 3 begins covers rows 1 and 2.
  // For a caret the start is used.
  const long last = std::max(Start(), End() - 1);
  if (!story.RowAt(static_cast<int>(last), lastStart, lastMark) || story.At(lastMark).table != story.At(firstMark).table) {
    // A selection that ends outside the table or in another one is reduced to its first row.
    lastStart = firstStart;
    lastMark = firstMark;
  }
  long count = 0;
  for (int p = firstStart; p <= lastMark; ++p) {
    // Each row has exactly one mark at its end, so counting marks from the first row's start to
    // the last row's mark counts the rows.
    if (story.Text()[static_cast<size_t>(p)] == detail::kRowMark) ++count;
  }
  return WordRows(document, firstStart, lastMark, count);
}

WordColumns WordSelection::Columns() {
  auto document = Document();
  const detail::Story& story = document->Story();
  int start = 0, end = 0;
  if (!story.TableAt(static_cast<int>(Start()), start, end)) return WordColumns(document, 0, 0, 0);
  const int first = story.CellIndex(static_cast<int>(Start()));
  int last = first;
  int rowStart = 0, rowMark = 0, endRowStart = 0, endRowMark = 0;
  story.RowAt(static_cast<int>(Start()), rowStart, rowMark);
  // Several columns are reported only if the selection begins and ends in the same row: from
  // column 1 to column 3 gives first 1 and count 3. Across rows the start's column alone is taken.
  if (End() > Start() && story.RowAt(static_cast<int>(End() - 1), endRowStart, endRowMark) && endRowStart == rowStart) {
    last = std::max(first, story.CellIndex(static_cast<int>(End() - 1)));
  }
  return WordColumns(document, start, first, last - first + 1);
}

WordRange WordSelection::Range() { return WordRange(Document(), Start(), End()); }
WordFind WordSelection::Find() { return WordFind(Document()); }
WordInlineShapes WordSelection::InlineShapes() { return WordInlineShapes(Document()); }

// The fragment is built before locking, so the mutex is held just for the swap. It goes to the
// process's own clipboard, not the system's.
void WordSelection::Copy() {
  auto document = Document();
  auto fragment = document->Story().Copy(static_cast<int>(Start()), static_cast<int>(End()));
  std::lock_guard<std::mutex> lock(g_clipboardMutex);
  g_clipboard = std::move(fragment);
}

void WordSelection::Paste() {
  auto document = Document();
  std::shared_ptr<detail::Story::Fragment> fragment;
  {
    std::lock_guard<std::mutex> lock(g_clipboardMutex);
    // Copying the pointer keeps the fragment alive if another thread copies something new
    // meanwhile, and lets the paste run without the lock.
    fragment = g_clipboard;
  }
  if (!fragment) throw OfficeError(E_FAIL, "the clipboard is empty");
  const int after = document->Story().Paste(static_cast<int>(Start()), static_cast<int>(End()), *fragment, false);
  // Paste() returns the position to go on from, and the caret is put there.
  SetRange(after, after);
  document->MarkChanged();
}

// The same sequence as Paste(), with the story's last argument set to true.
void WordSelection::PasteAppendTable() {
  auto document = Document();
  std::shared_ptr<detail::Story::Fragment> fragment;
  {
    std::lock_guard<std::mutex> lock(g_clipboardMutex);
    fragment = g_clipboard;
  }
  if (!fragment) throw OfficeError(E_FAIL, "the clipboard is empty");
  const int after = document->Story().Paste(static_cast<int>(Start()), static_cast<int>(End()), *fragment, true);
  SetRange(after, after);
  document->MarkChanged();
}

}  // namespace mrv::office
