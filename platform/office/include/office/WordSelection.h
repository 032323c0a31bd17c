// The word processor's selection and the objects reached from it: ranges, fonts, list formats, tables,
// rows, columns, the find object and pictures. Each is a small handle on its document; positions count
// UTF-16 units of the document's text with one unit for every paragraph, cell and row mark, as the word
// processor counts them. There is no page layout, so a "line" is a paragraph (and, in a table, a row).
#pragma once

#include <functional>
#include <memory>

#include "base/CString.h"
#include "com/SmartPtr.h"

namespace mrv::office {

class WordDocument;
class WordListTemplate;

namespace detail {
struct Bookmark;
}

// Units and flags as the wrappers pass them.
constexpr long kWdCharacter = 1;
constexpr long kWdWord = 2;
constexpr long kWdLine = 5;
constexpr long kWdStory = 6;
constexpr long kWdColumn = 9;
constexpr long kWdCell = 12;
constexpr long kWdTable = 15;
constexpr long kWdExtend = 1;
constexpr long kWdGoToBookmark = -1;
constexpr long kWdFormatDocumentDefault = 16;

// A missing optional argument: VT_ERROR holding DISP_E_PARAMNOTFOUND (or VT_EMPTY).
PLATFORM_API bool IsMissing(const VARIANT& value);
PLATFORM_API CComVariant MissingArgument();

class PLATFORM_API WordFont {
 public:
  WordFont(std::function<double()> size, std::function<void(double)> putSize)
      : m_size(std::move(size)), m_putSize(std::move(putSize)) {}
  double Size() const { return m_size(); }
  void PutSize(double points) { m_putSize(points); }

 private:
  std::function<double()> m_size;
  std::function<void(double)> m_putSize;
};

class PLATFORM_API WordListFormat {
 public:
  WordListFormat(std::shared_ptr<WordDocument> document, long start, long end);
  // Numbers the paragraphs of the range with the template; with continuePrevious true they join the list
  // of the nearest numbered paragraph before them.
  void ApplyListTemplate(const WordListTemplate& listTemplate, const VARIANT& continuePrevious,
                         const VARIANT& applyTo, const VARIANT& defaultListBehavior);
  void ListIndent();
  void ListOutdent();
  void RemoveNumbers(const VARIANT& numberType);
  long ListLevelNumber() const;  // 1-based level of the first paragraph (0 when not numbered)

 private:
  std::shared_ptr<WordDocument> m_document;
  long m_start, m_end;
};

class PLATFORM_API WordRange {
 public:
  WordRange(std::shared_ptr<WordDocument> document, long start, long end);
  long Start() const { return m_start; }
  long End() const { return m_end; }
  CString Text() const;
  // Replaces the range's text; the range then spans the new text.
  void PutText(const CString& text);
  WordFont Font();
  WordListFormat ListFormat() const { return WordListFormat(m_document, m_start, m_end); }
  long ListParagraphsCount() const;  // numbered paragraphs touching the range
  long CharactersCount() const { return m_end - m_start; }
  void Delete(const VARIANT& unit, const VARIANT& count);
  void Select();

 private:
  std::shared_ptr<WordDocument> m_document;
  long m_start, m_end;
};

class PLATFORM_API WordTable {
 public:
  WordTable(std::shared_ptr<WordDocument> document, long position) : m_document(std::move(document)), m_position(position) {}
  void Delete();
  // The width as a share of the page: 100 fills the text width.
  void PutPreferredWidth(float percent);
  long RowCount() const;

 private:
  std::shared_ptr<WordDocument> m_document;
  long m_position;
};

class PLATFORM_API WordTables {
 public:
  WordTables(std::shared_ptr<WordDocument> document, std::vector<long> starts)
      : m_document(std::move(document)), m_starts(std::move(starts)) {}
  long Count() const { return static_cast<long>(m_starts.size()); }
  WordTable Item(long index) const;  // 1-based

 private:
  std::shared_ptr<WordDocument> m_document;
  std::vector<long> m_starts;
};

class PLATFORM_API WordRows {
 public:
  WordRows(std::shared_ptr<WordDocument> document, long firstStart, long lastMark, long count)
      : m_document(std::move(document)), m_firstStart(firstStart), m_lastMark(lastMark), m_count(count) {}
  long Count() const { return m_count; }
  void Delete();

 private:
  std::shared_ptr<WordDocument> m_document;
  long m_firstStart, m_lastMark, m_count;
};

class PLATFORM_API WordColumn {
 public:
  WordColumn(std::shared_ptr<WordDocument> document, long tableStart, long index)
      : m_document(std::move(document)), m_tableStart(tableStart), m_index(index) {}
  void Delete();

 private:
  std::shared_ptr<WordDocument> m_document;
  long m_tableStart, m_index;
};

class PLATFORM_API WordColumns {
 public:
  WordColumns(std::shared_ptr<WordDocument> document, long tableStart, long first, long count)
      : m_document(std::move(document)), m_tableStart(tableStart), m_first(first), m_count(count) {}
  long Count() const { return m_count; }
  WordColumn Item(long index) const;  // 1-based

 private:
  std::shared_ptr<WordDocument> m_document;
  long m_tableStart, m_first, m_count;
};

class PLATFORM_API WordFind {
 public:
  explicit WordFind(std::shared_ptr<WordDocument> document) : m_document(std::move(document)) {}
  // Finds the text (case as written, across runs) from the selection, backward unless `forward`; with wrap
  // 1 the search goes on from the other end. The found text becomes the selection. An empty text finds
  // nothing.
  bool Execute(const CString& findText, bool forward, long wrap);

 private:
  std::shared_ptr<WordDocument> m_document;
};

class PLATFORM_API WordInlineShapes {
 public:
  explicit WordInlineShapes(std::shared_ptr<WordDocument> document) : m_document(std::move(document)) {}
  // Embeds the picture file (PNG or JPEG as it is; BMP converted to PNG) at the selection, or at `range`
  // when one is given. Linking to the file is refused: the document never depends on outside files.
  void AddPicture(const CString& fileName, const VARIANT& linkToFile, const VARIANT& saveWithDocument,
                  const WordRange* range = nullptr);

 private:
  std::shared_ptr<WordDocument> m_document;
};

class PLATFORM_API WordSelection {
 public:
  explicit WordSelection(WordDocument& document) : m_document(document) {}

  long Start() const;
  long End() const;
  void SetRange(long start, long end);
  CString Text() const;
  // Replaces the selected text; the selection then spans the new text.
  void PutText(const CString& text);
  // Replaces the selection by the text and leaves the insertion point after it.
  void TypeText(const CString& text);
  void TypeParagraph();
  void TypeBackspace();
  long Delete(const VARIANT& unit, const VARIANT& count);
  WordRange GoTo(const VARIANT& what, const VARIANT& which, const VARIANT& count, const VARIANT& name);
  long MoveDown(const VARIANT& unit, const VARIANT& count, const VARIANT& extend);
  long MoveRight(const VARIANT& unit, const VARIANT& count, const VARIANT& extend);
  long MoveLeft(const VARIANT& unit, const VARIANT& count, const VARIANT& extend);
  long HomeKey(const VARIANT& unit, const VARIANT& extend);
  long EndKey(const VARIANT& unit, const VARIANT& extend);
  long MoveEnd(const VARIANT& unit, const VARIANT& count);
  void SelectCell();
  void InsertRowsBelow(const VARIANT& numRows);
  WordTables Tables();
  WordRows Rows();
  WordColumns Columns();
  long CharactersCount() const { return End() - Start(); }
  WordRange Range();
  WordFind Find();
  WordInlineShapes InlineShapes();
  // Copy and paste go through one clipboard shared by every document of the process; bookmarks inside
  // what was copied come along when their names are free in the target.
  void Copy();
  void Paste();
  // Pastes copied table rows into the table at the selection, below its row; otherwise as Paste.
  void PasteAppendTable();

 private:
  std::shared_ptr<WordDocument> Document() const;
  detail::Bookmark& Sel() const;
  WordDocument& m_document;
};

}  // namespace mrv::office
