// The inside of a word-processing document as the stand-in keeps it: the main text as one run of UTF-16
// units in reading order, with paragraph, cell and row marks among the characters (the way the word
// processor's own positions count them), the formats of runs, paragraphs, cells, rows and tables in pools,
// bookmarks as position ranges, pictures and numbered lists. Positions are what selections, ranges and
// bookmarks hold; every edit goes through the primitives here so that bookmarks follow the text. Text and
// formats are gap buffers and bookmark ends are kept in position order around the last edit, so an edit
// costs in proportion to itself and to the distance from the edit before it.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "base/CString.h"

#include "GapBuffer.h"

namespace mrv::office::detail {

constexpr char16_t kParagraphMark = u'\r';
constexpr char16_t kCellMark = 0x0007;
constexpr char16_t kRowMark = 0x0008;
constexpr char16_t kObjectMark = 0xFFFC;  // a picture or another inline object
constexpr char16_t kLineBreak = 0x000B;
constexpr char16_t kPageBreak = 0x000C;

// Per character: the table it belongs to (0 for the body), and by kind of character
//  - text and objects: `format` the run format, `extra` (objects) the object;
//  - paragraph and cell marks: `extra` the paragraph format; a cell mark's `format` the cell format;
//  - row marks: `format` the row format.
struct Attr {
  unsigned table = 0;
  unsigned format = 0;
  unsigned extra = 0;
};

// The formats of the characters, one small id a character into a pool of the distinct formats: an edit moves
// the characters between it and the edit before, and twelve bytes of format a character made a long
// document's moves spill out of the core's cache. An id takes one byte while the document has at most 256
// distinct formats, two up to 65,536, four beyond; the ids widen once as the pool passes each bound.
class AttrBuffer {
 public:
  size_t size() const {
    return OnIds(*this, [](const auto& ids) { return ids.size(); });
  }
  const Attr& operator[](size_t i) const { return m_pool[Id(i)]; }
  const Attr& back() const { return (*this)[size() - 1]; }
  void Set(size_t i, const Attr& attr) {
    const unsigned id = Intern(attr);
    OnIds(*this, [&](auto& ids) { ids[i] = static_cast<std::remove_reference_t<decltype(ids[i])>>(id); });
  }
  void push_back(const Attr& attr) {
    const unsigned id = Intern(attr);
    Insert(size(), &id, 1);
  }
  void insert(size_t position, const std::vector<Attr>& attrs) {
    m_scratch.resize(attrs.size());
    for (size_t i = 0; i < attrs.size(); ++i) m_scratch[i] = Intern(attrs[i]);
    Insert(position, m_scratch.data(), m_scratch.size());
  }
  void erase(size_t position, size_t count) {
    OnIds(*this, [&](auto& ids) { ids.erase(position, count); });
  }
  std::vector<Attr> Slice(size_t position, size_t count) const {
    std::vector<Attr> out;
    out.reserve(count);
    for (size_t i = position; i < position + count; ++i) out.push_back((*this)[i]);
    return out;
  }
  void clear() { erase(0, size()); }
  void assign(size_t count, const Attr& attr) {
    clear();
    const std::vector<unsigned> ids(count, Intern(attr));
    Insert(0, ids.data(), ids.size());
  }
  size_t IdBytes() const { return m_width; }  // for tests

 private:
  struct Key {
    size_t operator()(const Attr& a) const {
      return std::hash<unsigned long long>()((static_cast<unsigned long long>(a.table) << 40) ^
                                             (static_cast<unsigned long long>(a.format) << 20) ^ a.extra);
    }
    bool operator()(const Attr& a, const Attr& b) const {
      return a.table == b.table && a.format == b.format && a.extra == b.extra;
    }
  };
  // `f` on the buffer of the ids in use, of this width.
  template <typename Self, typename F>
  static auto OnIds(Self& self, F&& f) -> decltype(f(self.m_wide)) {
    if (self.m_width == 1) return f(self.m_narrow);
    if (self.m_width == 2) return f(self.m_middle);
    return f(self.m_wide);
  }
  unsigned Id(size_t i) const {
    return OnIds(*this, [i](const auto& ids) { return static_cast<unsigned>(ids[i]); });
  }
  void Insert(size_t position, const unsigned* ids, size_t count) {
    OnIds(*this, [&](auto& buffer) { buffer.insert(position, ids, count); });
  }
  // Characters next to each other mostly share their format: the last one interned answers without a look-up.
  unsigned Intern(const Attr& attr) {
    if (Key()(attr, m_pool[m_last])) return m_last;
    const auto [found, added] = m_index.try_emplace(attr, static_cast<unsigned>(m_pool.size()));
    if (added) {
      m_pool.push_back(attr);
      if (m_width == 1 && m_pool.size() > 0x100) Widen(m_narrow, m_middle);
      if (m_width == 2 && m_pool.size() > 0x10000) Widen(m_middle, m_wide);
    }
    return m_last = found->second;
  }
  template <typename From, typename To>
  void Widen(GapBuffer<From>& from, GapBuffer<To>& to) {
    for (size_t i = 0; i < from.size(); ++i) to.push_back(from[i]);
    from = GapBuffer<From>();
    m_width = sizeof(To);
  }

  size_t m_width = 1;
  GapBuffer<unsigned char> m_narrow;
  GapBuffer<unsigned short> m_middle;
  GapBuffer<unsigned> m_wide;
  std::vector<Attr> m_pool{Attr()};  // never shrinks: ids stay valid for the document's life
  std::unordered_map<Attr, unsigned, Key, Key> m_index{{Attr(), 0}};
  unsigned m_last = 0;
  std::vector<unsigned> m_scratch;  // the ids of an insertion, kept for the next
};

struct ParagraphFormat {
  std::string pPr;  // the paragraph properties as read, without their numbering
  int numId = 0;
  int level = 0;
};

struct TableFormat {
  std::string tblPr;
  std::vector<int> grid;  // column widths (twentieths of a point)
  int preferredPercent = 0;  // set through PreferredWidth: the table's width in per cent
};

struct Picture {
  std::string bytes;      // PNG or JPEG
  std::string extension;  // "png" or "jpeg"
  long long cx = 0, cy = 0;  // EMU
  std::string relId;      // the relationship it was read with ("" for a new picture)
  std::string rawXml;     // an inline object that is not a picture, kept as read (not copied to others)
};

struct Bookmark {
  int start = 0;
  int end = 0;
};

// The document's bookmarks by name. Their ends are kept in position order on two stacks split at the last
// edit: ends before the split by their position, ends after it by their distance from the text's end, so
// that an edit at the split moves none of them and moving the split moves only the ends it passes.
class BookmarkIndex {
 public:
  bool Has(std::u16string_view name) const { return m_names->ids.find(name) != m_names->ids.end(); }
  bool Find(std::u16string_view name, int length, Bookmark& out) const;
  void Set(std::u16string_view name, Bookmark bookmark, int length);
  void Remove(std::u16string_view name);
  size_t Count() const { return m_names->ids.size(); }
  void Clear();
  // Before characters go in: ends at or after `from` follow them.
  void BeforeInsert(int from, int length);
  // Before [start, end) is erased: ends inside it go to its start, ends after it follow the text.
  void BeforeErase(int start, int end, int length);
  std::map<std::u16string, Bookmark> All(int length) const;

 private:
  struct End {
    int value = 0;       // the position, or after the split the distance from the text's end
    bool after = false;  // on the stack after the split
    bool live = true;
  };
  int Position(int id, int length) const {
    const End& end = m_ends[static_cast<size_t>(id)];
    return end.after ? length - end.value : end.value;
  }
  int Push(int position);  // a new end at the split, where `position` must lie
  // Moves the split to `position`: ends before it (and at it, with `atBefore`) stand before the split.
  void SplitAt(int position, bool atBefore, int length);
  void Kill(int id);

  std::vector<End> m_ends;
  std::vector<int> m_before;  // ascending by position: the top is the last end before the split
  std::vector<int> m_after;   // descending by position: the top is the first end after the split
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>()(name); }
  };
  // The start and end ids by name, looked up by a view of the name: the caller's text is never copied to
  // ask. Names past a string's own short buffer (a report's "value100" on) and the map's nodes come from
  // one arena rather than a heap block each: a block made at marking, another to ask at each go to and
  // all of them freed with the document made each placeholder dearer once a report passed a hundred.
  // Removed names keep their room until the dead ends are dropped, which builds the names anew.
  struct Names {
    std::pmr::monotonic_buffer_resource arena;
    std::pmr::unordered_map<std::pmr::u16string, std::pair<int, int>, NameHash, std::equal_to<>> ids{&arena};
  };
  std::unique_ptr<Names> m_names = std::make_unique<Names>();
  size_t m_dead = 0;
};

struct ListLevelFormat {
  int numberStyle = 0;  // 0 decimal, 4 lower-case letters, 2 lower-case roman, 1 upper roman, 3 upper letters
  std::string numberFormat = "%1.";
  double numberPosition = 0;  // points
  double textPosition = 18;
  double tabPosition = 18;
  int alignment = 0;
  int startAt = 1;
  int trailingCharacter = 0;
  double fontSize = 0;  // points; 0 leaves the paragraph's size
};

using ListDefinition = std::array<ListLevelFormat, 9>;

class Story {
 public:
  Story();

  // ---- reading and writing document.xml ----
  // Reads the body; `pictureBytes` gives the bytes of an image relationship id ("" when unknown).
  void Read(const pugi::xml_document& doc, const CString& file, const std::string& part,
            const std::map<std::string, std::string>& imageTargets,
            const std::function<const std::string*(const std::string&)>& partBytes);
  // Writes the body into `doc` (the document as read, whose body is replaced); pictures without a
  // relationship get one through `addImage` (bytes, extension) -> relationship id.
  void Write(pugi::xml_document& doc, const std::function<std::string(const Picture&)>& addImage) const;
  // Appends the list definitions made here to a numbering part (created when `numbering` is empty).
  void WriteNumbering(pugi::xml_document& numbering) const;
  bool HasOwnLists() const { return !m_lists.empty(); }
  void ReadNumberingIds(const pugi::xml_document& numbering);

  // ---- characters ----
  int Length() const { return static_cast<int>(m_text.size()); }
  const StoryText& Text() const { return m_text; }
  const Attr& At(int position) const { return m_attrs[static_cast<size_t>(position)]; }
  static bool IsMark(char16_t ch) { return ch == kParagraphMark || ch == kCellMark || ch == kRowMark; }
  bool InTable(int position) const { return position < Length() && At(position).table != 0; }

  // ---- structure around a position ----
  int ParagraphStart(int position) const;
  int ParagraphEnd(int position) const;  // the position of the paragraph's mark
  // Cell, row and table of a position in a table (false outside tables).
  bool CellAt(int position, int& start, int& mark) const;
  bool RowAt(int position, int& start, int& mark) const;
  bool TableAt(int position, int& start, int& end) const;  // end: after the last row mark
  int CellIndex(int position) const;  // 0-based column of the cell holding the position
  // The start and mark of cell `index` of the row starting at rowStart (false when the row is shorter).
  bool CellOfRow(int rowStart, int index, int& start, int& mark) const;
  std::vector<std::pair<int, int>> RowsOfTable(int tableStart) const;  // (start, mark)

  // ---- edits ----
  // Inserts text (paragraph marks, tabs and breaks among it) at a position, formatted as its neighbour.
  void InsertText(int position, const std::u16string& text);
  // Deletes [start, end): whole rows inside go with their table structure, text inside cells goes, cell and
  // row marks of partly covered rows stay, and a paragraph mark before a table or at the end stays.
  void Delete(int start, int end);
  bool CanDeleteAt(int position) const;  // one character, as Delete and Backspace remove it
  void InsertObject(int position, Picture picture);
  // A copy of the row at rowStart, emptied, inserted after it; answers the new row's start.
  int DuplicateRowAfter(int rowStart, int rowMark);
  void DeleteRows(int firstStart, int lastMark);
  void DeleteTable(int tableStart, int tableEnd);
  void DeleteColumn(int tableStart, int column);
  void SetTablePreferredPercent(int position, int percent);
  void SetFontSize(int start, int end, double points);
  double FontSize(int start) const;

  // ---- paragraphs and lists ----
  std::vector<int> ParagraphMarks(int start, int end) const;  // the marks of paragraphs touching [start, end)
  ParagraphFormat& ParagraphFormatOf(int mark) { return m_paragraphs[At(mark).extra]; }
  void SetParagraphFormat(int mark, const ParagraphFormat& format);
  int NewList(const ListDefinition& definition);
  void UpdateList(int numId, const ListDefinition& definition);
  bool IsOwnList(int numId) const { return m_lists.count(numId) != 0; }
  const ListDefinition* List(int numId) const;

  // ---- bookmarks ----
  bool HasBookmark(std::u16string_view name) const { return m_bookmarks.Has(name); }
  bool FindBookmark(std::u16string_view name, Bookmark& out) const { return m_bookmarks.Find(name, Length(), out); }
  void SetBookmark(std::u16string_view name, Bookmark bookmark) { m_bookmarks.Set(name, bookmark, Length()); }
  void RemoveBookmark(std::u16string_view name) { m_bookmarks.Remove(name); }
  size_t BookmarkCount() const { return m_bookmarks.Count(); }
  // Every bookmark by name, as the positions stand now.
  std::map<std::u16string, Bookmark> Bookmarks() const { return m_bookmarks.All(Length()); }

  // The document's selection, kept here so that it follows every edit as bookmarks do.
  Bookmark& SelectionMark() { return m_selection; }

  // ---- copy and paste ----
  struct Fragment;
  std::shared_ptr<Fragment> Copy(int start, int end) const;
  // Pastes at [start, end) (deleted first); `asRows` pastes copied table rows into the table at the
  // position. Answers the position after the pasted content.
  int Paste(int start, int end, const Fragment& fragment, bool asRows);

  // Checks the invariants (marks, tables, positions); "" when sound. For tests and the fuzz entry.
  std::string Check() const;

 private:
  unsigned InternRun(const std::string& rPr);
  unsigned InternParagraph(const ParagraphFormat& format);
  unsigned InternCell(const std::string& tcPr);
  unsigned InternRow(const std::string& trPr);
  unsigned NewTable(const TableFormat& format);
  void InsertRaw(int position, const std::u16string& text, const std::vector<Attr>& attrs,
                 bool shiftAtPosition = false);
  void EraseRaw(int start, int end);
  void ReadParagraph(const pugi::xml_node& p, unsigned table, bool cellEnd, unsigned cellFormat,
                     const std::function<const std::string*(const std::string&)>& partBytes);
  void ReadRunContent(const pugi::xml_node& node, unsigned run, int depth,
                      const std::function<const std::string*(const std::string&)>& partBytes);
  void ReadBookmarkNode(const pugi::xml_node& node);

  StoryText m_text;
  AttrBuffer m_attrs;
  std::vector<std::string> m_runs{std::string()};
  std::map<std::string, unsigned> m_runIndex{{std::string(), 0}};
  std::vector<ParagraphFormat> m_paragraphs{ParagraphFormat()};
  std::vector<std::string> m_cells{std::string()};
  std::vector<std::string> m_rows{std::string()};
  std::vector<TableFormat> m_tables{TableFormat()};
  std::vector<Picture> m_objects;
  BookmarkIndex m_bookmarks;
  Bookmark m_selection;
  std::map<int, ListDefinition> m_lists;  // numId -> definition made here
  int m_nextNumId = 1;
  std::string m_sectPr;  // the body's last section properties, as read
  // Reading state.
  CString m_file;
  std::string m_part;
  std::map<std::string, std::string> m_imageTargets;
  std::map<std::string, std::pair<std::u16string, int>> m_openBookmarks;  // w:id -> (name, start)
  std::map<std::u16string, Bookmark> m_readBookmarks;  // set once the text is whole
  unsigned m_readTable = 0;  // the table of the paragraph being read (0 for the body)
};

}  // namespace mrv::office::detail
