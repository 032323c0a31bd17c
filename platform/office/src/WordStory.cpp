// The word-processing model's text, structure and edits, and its reading from and writing to the main
// document part.
#include "WordStory.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "base/CodePage.h"
#include "office/OfficeError.h"

#include "XmlParts.h"

namespace mrv::office::detail {

namespace {

// Both recursions below, run containers and block containers, throw on reaching this limit instead
// of dropping the content beneath it.
constexpr int kMaxDepth = 16;  // nesting of run containers (hyperlinks, content controls) that is read

// pugixml hands its output over in pieces, so write must append rather than assign.
struct XmlString : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// Raw output has no indentation or line breaks, so equal elements give equal strings. The format
// pools depend on that to recognise a format they already hold.
std::string NodeXml(const pugi::xml_node& node) {
  XmlString out;
  node.print(out, "", pugi::format_raw);
  return out.text;
}

// Returns a null node when nothing matches. pugixml lets a null node be queried, giving no
// children and empty attributes, so callers chain lookups without testing each step.
pugi::xml_node FirstChild(const pugi::xml_node& parent, const char* local) {
  for (pugi::xml_node node : parent.children()) {
    if (std::strcmp(LocalName(node), local) == 0) return node;
  }
  return pugi::xml_node();
}

bool Is(const pugi::xml_node& node, const char* local) { return std::strcmp(LocalName(node), local) == 0; }

// Appends the XML of a stored format (an element as text) under `parent`.
void AppendXml(pugi::xml_node parent, const std::string& xml) {
  // The fragment is parsed on its own, and pugixml does not resolve prefixes, so the w:, r: and
  // wp: prefixes in it rely on the declarations that Write puts on the root.
  if (!xml.empty()) parent.append_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
}

const char* NumberFormatName(int style) {
  switch (style) {
    case 1: return "upperRoman";
    case 2: return "lowerRoman";
    case 3: return "upperLetter";
    case 4: return "lowerLetter";
    default: return "decimal";
  }
}

}  // namespace

// The smallest valid story is one body paragraph mark. Table index 0 stands for the body, and
// Check requires every position's index to exist in its pool, so the pools need an entry 0 from
// the start.
Story::Story() {
  m_text.assign(1, kParagraphMark);
  m_attrs.assign(1, Attr());
}

// ---- pools ----

unsigned Story::InternRun(const std::string& rPr) {
  // Each distinct run format is stored once, and positions carry its index. Entries are never
  // removed or reordered here, because that would change the format of every position using a
  // later index.
  const auto found = m_runIndex.find(rPr);
  if (found != m_runIndex.end()) return found->second;
  m_runs.push_back(rPr);
  const unsigned index = static_cast<unsigned>(m_runs.size() - 1);
  m_runIndex.emplace(rPr, index);
  return index;
}

// A numbered paragraph differs from a plain one even with equal XML, because numbering is held in
// numId and level and not in pPr. All three must match before an entry is shared.
unsigned Story::InternParagraph(const ParagraphFormat& format) {
  for (size_t i = 0; i < m_paragraphs.size(); ++i) {
    const ParagraphFormat& p = m_paragraphs[i];
    if (p.pPr == format.pPr && p.numId == format.numId && p.level == format.level) return static_cast<unsigned>(i);
  }
  m_paragraphs.push_back(format);
  return static_cast<unsigned>(m_paragraphs.size() - 1);
}

unsigned Story::InternCell(const std::string& tcPr) {
  const auto found = std::find(m_cells.begin(), m_cells.end(), tcPr);
  if (found != m_cells.end()) return static_cast<unsigned>(found - m_cells.begin());
  m_cells.push_back(tcPr);
  return static_cast<unsigned>(m_cells.size() - 1);
}

unsigned Story::InternRow(const std::string& trPr) {
  const auto found = std::find(m_rows.begin(), m_rows.end(), trPr);
  if (found != m_rows.end()) return static_cast<unsigned>(found - m_rows.begin());
  m_rows.push_back(trPr);
  return static_cast<unsigned>(m_rows.size() - 1);
}

// Tables are deliberately not shared as the other formats are. The index is also the table's
// identity: TableAt and RowsOfTable find a table's extent by it, so two adjacent tables with equal
// formats must still get different numbers.
unsigned Story::NewTable(const TableFormat& format) {
  m_tables.push_back(format);
  return static_cast<unsigned>(m_tables.size() - 1);
}

// ---- reading ----

void Story::ReadBookmarkNode(const pugi::xml_node& node) {
  // Start and end elements are paired by id, and each takes the current text length, which is the
  // position of the next character to be read. An end whose start was unnamed or never seen is
  // ignored, and a name that occurs twice keeps the bookmark closed last.
  const std::string id = node.attribute("w:id").value();
  if (Is(node, "bookmarkStart")) {
    const std::u16string name = Utf8ToUtf16(node.attribute("w:name").value());
    if (!name.empty()) m_openBookmarks[id] = {name, Length()};
  } else {
    const auto open = m_openBookmarks.find(id);
    if (open == m_openBookmarks.end()) return;
    // Finished bookmarks wait in this map until the text is complete. The index stores some
    // positions as distances from the end of the text, and those would go wrong while text is
    // still being appended.
    m_readBookmarks[open->second.first] = Bookmark{open->second.second, Length()};
    m_openBookmarks.erase(open);
  }
}

void Story::ReadRunContent(const pugi::xml_node& node, unsigned run, int depth,
                           const std::function<const std::string*(const std::string&)>& partBytes) {
  // Text and formats are parallel sequences, so every character pushed to one needs an entry in
  // the other. This helper is for characters that carry no object index.
  const auto push = [this, run](char16_t ch) {
    m_text.push_back(ch);
    m_attrs.push_back(Attr{m_readTable, run, 0});
  };
  // The node is either a paragraph, a container or a run. Character content is given the run
  // format passed in, a nested run brings its own, and an element not named below adds nothing to
  // the text.
  for (pugi::xml_node child : node.children()) {
    const char* local = LocalName(child);
    if (std::strcmp(local, "t") == 0) {
      for (char16_t ch : Utf8ToUtf16(child.text().get())) {
        if (ch == u'\t') {
          push(ch);
        } else if (ch >= 0x20 && ch != kObjectMark) {
          // Characters below a space could be mistaken for the story's own marks, and an object
          // mark in plain text would point at an object that does not exist, so both are dropped.
          // Line ends inside the element become spaces.
          push(ch);
        } else if (ch == u'\n' || ch == u'\r') {
          push(u' ');
        }
      }
    } else if (std::strcmp(local, "tab") == 0) {
      push(u'\t');
    } else if (std::strcmp(local, "br") == 0) {
      // Only a page break keeps its kind; a break of any other type is read as a line break.
      push(std::strcmp(child.attribute("w:type").value(), "page") == 0 ? kPageBreak : kLineBreak);
    } else if (std::strcmp(local, "cr") == 0) {
      push(kLineBreak);
    } else if (std::strcmp(local, "noBreakHyphen") == 0) {
      push(u'\u2011');
    } else if (std::strcmp(local, "drawing") == 0 || std::strcmp(local, "pict") == 0 ||
               std::strcmp(local, "object") == 0) {
      Picture picture;
      // Only inline drawings are taken apart. Anything else, such as an anchored drawing or a pict
      // element, finds no inline child, so no image is looked up and its XML is kept whole.
      const pugi::xml_node inlineNode = FirstChild(child, "inline");
      const pugi::xpath_node blip = inlineNode ? inlineNode.select_node(".//*[local-name()='blip']") : pugi::xpath_node();
      const std::string relId = blip ? blip.node().attribute("r:embed").value() : "";
      const auto target = m_imageTargets.find(relId);
      const std::string* bytes = target != m_imageTargets.end() ? partBytes(target->second) : nullptr;
      // The type is decided by the first bytes of the image data, not by the part's name. Data
      // shorter than the signature compares unequal and so falls through to raw XML.
      const bool png = bytes != nullptr && bytes->compare(0, 4, "\x89PNG") == 0;
      const bool jpeg = bytes != nullptr && bytes->compare(0, 3, "\xFF\xD8\xFF") == 0;
      if (png || jpeg) {
        picture.bytes = *bytes;
        picture.extension = png ? "png" : "jpeg";
        picture.relId = relId;
        const pugi::xml_node extent = FirstChild(inlineNode, "extent");
        picture.cx = extent.attribute("cx").as_llong();
        picture.cy = extent.attribute("cy").as_llong();
      } else {
        // What cannot be rebuilt from bytes and size is stored as it was read, and Write puts it
        // back unchanged.
        picture.rawXml = NodeXml(child);
      }
      m_objects.push_back(std::move(picture));
      m_text.push_back(kObjectMark);
      // The object mark's extra field is its index in m_objects, so the object has to be added
      // before this line works out the index.
      m_attrs.push_back(Attr{m_readTable, run, static_cast<unsigned>(m_objects.size() - 1)});
    } else if (std::strcmp(local, "r") == 0) {
      const pugi::xml_node rPr = FirstChild(child, "rPr");
      // A run without properties is interned as the empty string, which Write recognises and then
      // leaves out the rPr element.
      const unsigned inner = InternRun(rPr ? NodeXml(rPr) : std::string());
      ReadRunContent(child, inner, depth + 1, partBytes);
    } else if (std::strcmp(local, "bookmarkStart") == 0 || std::strcmp(local, "bookmarkEnd") == 0) {
      // Bookmark elements lie between runs and take up no character, so they are recorded without
      // touching the text.
      ReadBookmarkNode(child);
    } else if (std::strcmp(local, "hyperlink") == 0 || std::strcmp(local, "smartTag") == 0 ||
               std::strcmp(local, "ins") == 0 || std::strcmp(local, "customXml") == 0 ||
               std::strcmp(local, "fldSimple") == 0 || std::strcmp(local, "sdt") == 0 ||
               std::strcmp(local, "sdtContent") == 0) {
      // The paragraph itself is depth 0, so sixteen nested containers are read and a seventeenth
      // fails. A content control uses up two levels, one for sdt and one for sdtContent.
      if (depth >= kMaxDepth) ThrowFailure(kBadFormat, m_file, m_part, "runs nested too deeply");
      // The container is read through: its text joins the paragraph under the surrounding run
      // format, and the container element is not recorded.
      ReadRunContent(child, run, depth + 1, partBytes);
    }
  }
}

void Story::ReadParagraph(const pugi::xml_node& p, unsigned table, bool cellEnd, unsigned cellFormat,
                          const std::function<const std::string*(const std::string&)>& partBytes) {
  // Everything known about a paragraph is stored on the mark that ends it, so the text is read
  // first and the mark pushed last.
  ParagraphFormat format;
  if (pugi::xml_node pPr = FirstChild(p, "pPr")) {
    // The properties are copied to a scratch document because the source is read-only and the
    // numbering has to be cut out. Write adds numbering back from numId and level, so leaving
    // numPr in the XML would write it twice.
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_copy(pPr);
    if (pugi::xml_node numPr = FirstChild(copy, "numPr")) {
      // Levels run from 0 to 8, matching the nine levels WriteNumbering writes. A missing numId
      // gives 0, which means no list.
      format.level = std::clamp(FirstChild(numPr, "ilvl").attribute("w:val").as_int(), 0, 8);
      format.numId = std::max(0, FirstChild(numPr, "numId").attribute("w:val").as_int());
      copy.remove_child(numPr);
    }
    format.pPr = NodeXml(copy);
  }
  // This must be set before the runs are read, because the characters take their table index from
  // it.
  m_readTable = table;
  ReadRunContent(p, 0, 0, partBytes);
  m_text.push_back(cellEnd ? kCellMark : kParagraphMark);
  // A cell mark does two jobs: format is the cell's index and extra the format of the cell's last
  // paragraph. A plain paragraph mark leaves format at 0.
  m_attrs.push_back(Attr{table, cellEnd ? cellFormat : 0, InternParagraph(format)});
}

void Story::Read(const pugi::xml_document& doc, const CString& file, const std::string& part,
                 const std::map<std::string, std::string>& imageTargets,
                 const std::function<const std::string*(const std::string&)>& partBytes) {
  m_file = file;
  m_part = part;
  m_imageTargets = imageTargets;
  m_text.clear();
  m_attrs.clear();
  m_bookmarks.Clear();
  m_readBookmarks.clear();
  const pugi::xml_node root = doc.document_element();
  // The exact prefix is required, not just the local name, because attributes are looked up
  // throughout by literal names such as w:val.
  if (!Is(root, "document") || std::strcmp(root.name(), "w:document") != 0) {
    ThrowFailure(kBadFormat, file, part, "not a word-processing document (root <w:document>)");
  }
  const pugi::xml_node body = FirstChild(root, "body");
  if (!body) ThrowFailure(kBadFormat, file, part, "no document body");

  // A std::function is used because the lambda calls itself for nested block containers, whose
  // paragraphs and tables join the same flat text.
  std::function<void(const pugi::xml_node&, int)> readBlocks = [&](const pugi::xml_node& parent, int depth) {
    for (pugi::xml_node block : parent.children()) {
      if (Is(block, "p")) {
        ReadParagraph(block, 0, false, 0, partBytes);
      } else if (Is(block, "tbl")) {
        TableFormat format;
        if (pugi::xml_node tblPr = FirstChild(block, "tblPr")) format.tblPr = NodeXml(tblPr);
        for (pugi::xml_node col : FirstChild(block, "tblGrid").children()) format.grid.push_back(col.attribute("w:w").as_int());
        const unsigned table = NewTable(format);
        for (pugi::xml_node tr : block.children()) {
          // A bookmark between rows takes the current length, so it falls on the first position of
          // the next row.
          if (Is(tr, "bookmarkStart") || Is(tr, "bookmarkEnd")) ReadBookmarkNode(tr);
          if (!Is(tr, "tr")) continue;
          const pugi::xml_node trPr = FirstChild(tr, "trPr");
          const unsigned row = InternRow(trPr ? NodeXml(trPr) : std::string());
          bool anyCell = false;
          for (pugi::xml_node tc : tr.children()) {
            if (Is(tc, "bookmarkStart") || Is(tc, "bookmarkEnd")) ReadBookmarkNode(tc);
            if (!Is(tc, "tc")) continue;
            anyCell = true;
            const pugi::xml_node tcPr = FirstChild(tc, "tcPr");
            const unsigned cell = InternCell(tcPr ? NodeXml(tcPr) : std::string());
            // The paragraphs are collected before any is read because the last one needs a cell
            // mark instead of a paragraph mark. A cell of three paragraphs yields two paragraph
            // marks and then a cell mark.
            std::vector<pugi::xml_node> paragraphs;
            for (pugi::xml_node inner : tc.children()) {
              if (Is(inner, "tbl")) ThrowFailure(kBadFormat, file, part, "tables inside table cells are not read");
              if (Is(inner, "p")) paragraphs.push_back(inner);
            }
            // A cell without paragraphs still needs its mark; otherwise the row would have one
            // cell too few.
            if (paragraphs.empty()) {
              m_text.push_back(kCellMark);
              m_attrs.push_back(Attr{table, cell, 0});
            }
            for (size_t i = 0; i < paragraphs.size(); ++i) {
              ReadParagraph(paragraphs[i], table, i + 1 == paragraphs.size(), cell, partBytes);
            }
          }
          // A row mark must directly follow a cell mark, as Check demands, so a row without cells
          // leaves nothing in the text.
          if (anyCell) {
            m_text.push_back(kRowMark);
            m_attrs.push_back(Attr{table, row, 0});
          }
        }
        // Two tables read back to back stay apart only through a paragraph between them.
      } else if (Is(block, "sectPr")) {
        m_sectPr = NodeXml(block);
      } else if (Is(block, "bookmarkStart") || Is(block, "bookmarkEnd")) {
        ReadBookmarkNode(block);
      } else if (Is(block, "sdt") || Is(block, "sdtContent") || Is(block, "customXml")) {
        if (depth >= kMaxDepth) ThrowFailure(kBadFormat, file, part, "blocks nested too deeply");
        readBlocks(block, depth + 1);
      }
    }
  };
  readBlocks(body, 0);
  // The text has to end with a body paragraph mark, so a document that ends in a table or has no
  // blocks gets an empty paragraph. Emptiness is tested first because back() is not allowed on
  // empty text.
  if (m_text.empty() || m_text.back() != kParagraphMark || m_attrs.back().table != 0) {
    m_text.push_back(kParagraphMark);
    m_attrs.push_back(Attr());
  }
  // Bookmarks that were started but never closed are dropped here.
  m_openBookmarks.clear();
  for (auto& [name, bookmark] : m_readBookmarks) {
    // The start is limited first, since std::clamp on the next line needs its lower bound not to
    // exceed the upper one.
    bookmark.start = std::min(bookmark.start, Length());
    bookmark.end = std::clamp(bookmark.end, bookmark.start, Length());
    m_bookmarks.Set(name, bookmark, Length());
  }
  m_readBookmarks.clear();
}

void Story::ReadNumberingIds(const pugi::xml_document& numbering) {
  // List ids made later serve both as num ids and as abstract ids, so the next one must lie above
  // both kinds. With num ids up to 4 and abstract ids up to 7, the next list gets 8. An already
  // higher counter is kept.
  int maxId = 0;
  for (pugi::xml_node node : numbering.document_element().children()) {
    if (Is(node, "num")) maxId = std::max(maxId, node.attribute("w:numId").as_int());
    if (Is(node, "abstractNum")) maxId = std::max(maxId, node.attribute("w:abstractNumId").as_int());
  }
  m_nextNumId = std::max(m_nextNumId, maxId + 1);
}

// ---- writing ----

void Story::Write(pugi::xml_document& doc, const std::function<std::string(const Picture&)>& addImage) const {
  // The root must already exist. Only the body is emptied and rebuilt, so the root's other
  // children and attributes stay, and a namespace is declared only if it is missing.
  pugi::xml_node root = doc.document_element();
  const auto ensureNs = [&root](const char* name, const char* uri) {
    if (!root.attribute(name)) root.append_attribute(name) = uri;
  };
  ensureNs("xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
  ensureNs("xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
  ensureNs("xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
  pugi::xml_node body = FirstChild(root, "body");
  if (!body) body = root.append_child("w:body");
  while (body.first_child()) body.remove_child(body.first_child());

  const int n = Length();
  // Where each bookmark's start and end are written: a row mark has no place of its own in the file, so a
  // position on one moves to what follows it.
  struct Event {
    int order;  // 0 end of a bookmark with content, 1 start, 2 end of an empty bookmark
    int id;
    const std::u16string* name;
  };
  std::multimap<int, Event> events;
  const auto place = [&](int position) {
    while (position < n && m_text[static_cast<size_t>(position)] == kRowMark) ++position;
    // A bookmark may stand at the very end of the text, but bookmarks are written only at
    // positions that exist. With ten characters, position 10 is therefore written at the last
    // mark, 9.
    return std::min(position, n - 1);
  };
  int nextId = 0;
  // This copy has to outlive the events, because each event points to a name stored in it.
  const std::map<std::u16string, Bookmark> bookmarks = Bookmarks();
  for (const auto& [name, bookmark] : bookmarks) {
    const int start = place(bookmark.start), end = place(bookmark.end);
    const int id = nextId++;
    events.emplace(start, Event{1, id, &name});
    // Whether a bookmark counts as empty is judged after both ends are placed, since two ends
    // around a row mark can land on the same position.
    events.emplace(end, Event{end == start ? 2 : 0, id, &name});
  }
  // With one bookmark over 3 to 7 and an empty one at 7, position 7 gets the first one's end, then
  // the second's start, then its end. An end written before its own start would be ignored when
  // read back.
  const auto emit = [&](pugi::xml_node p, int position) {
    const auto range = events.equal_range(position);
    for (int order = 0; order <= 2; ++order) {
      for (auto it = range.first; it != range.second; ++it) {
        if (it->second.order != order) continue;
        pugi::xml_node node = p.append_child(order == 1 ? "w:bookmarkStart" : "w:bookmarkEnd");
        node.append_attribute("w:id") = it->second.id;
        if (order == 1) node.append_attribute("w:name") = Utf16ToUtf8(*it->second.name).c_str();
      }
    }
  };

  // Each run format is parsed at most once per write and then copied into every run that uses it.
  // The cache has the same indexes as m_runs.
  std::vector<pugi::xml_document> runCache(m_runs.size());
  std::vector<bool> runParsed(m_runs.size(), false);
  int drawingId = 1;
  const auto writeParagraph = [&](pugi::xml_node parent, int position) {
    // The scan for the closing mark has no bound, so position must lie in a paragraph and not on a
    // row mark. The return value is the position just after the closing mark.
    int mark = position;
    while (m_text[static_cast<size_t>(mark)] != kParagraphMark && m_text[static_cast<size_t>(mark)] != kCellMark) ++mark;
    pugi::xml_node p = parent.append_child("w:p");
    const ParagraphFormat& format = m_paragraphs[At(mark).extra];
    AppendXml(p, format.pPr);
    if (format.numId > 0) {
      pugi::xml_node pPr = FirstChild(p, "pPr");
      // Paragraph properties must be the first child of the paragraph, hence prepend.
      if (!pPr) pPr = p.prepend_child("w:pPr");
      static const char* const kBeforeNumbering[] = {"pStyle", "keepNext", "keepLines", "pageBreakBefore",
                                                     "framePr", "widowControl"};
      pugi::xml_node after;
      // The schema fixes the order of these properties. The loop keeps the last child that must
      // precede the numbering: for pStyle followed by spacing, numPr goes in between; with no such
      // child it goes first.
      for (pugi::xml_node child : pPr.children()) {
        for (const char* name : kBeforeNumbering) {
          if (Is(child, name)) after = child;
        }
      }
      pugi::xml_node numPr = after ? pPr.insert_child_after("w:numPr", after) : pPr.prepend_child("w:numPr");
      numPr.append_child("w:ilvl").append_attribute("w:val") = format.level;
      numPr.append_child("w:numId").append_attribute("w:val") = format.numId;
    }
    int i = position;
    while (i < mark) {
      // Bookmark elements cannot stand inside a run, so they are written before the run that
      // begins at their position.
      emit(p, i);
      const unsigned run = At(i).format;
      pugi::xml_node r = p.append_child("w:r");
      if (!m_runs[run].empty()) {
        if (!runParsed[run]) {
          runCache[run].load_buffer(m_runs[run].data(), m_runs[run].size());
          runParsed[run] = true;
        }
        r.append_copy(runCache[run].first_child());
      }
      // One run holds the characters up to the next change of format, object or bookmark.
      std::u16string text;
      // Collected text has to be written out before any tab, break or object, or the run's
      // children would come out in the wrong order. Nothing collected means no empty text element.
      const auto flush = [&]() {
        if (text.empty()) return;
        pugi::xml_node t = r.append_child("w:t");
        // Without this attribute a reader may strip spaces at the start or end of the text.
        t.append_attribute("xml:space") = "preserve";
        t.text() = Utf16ToUtf8(text).c_str();
        text.clear();
      };
      // The test comes last so that at least one character is consumed. A bookmark at this run's
      // first position has already been written, and testing for it up front would never advance.
      // With a bookmark at 5, characters 3 to 7 of one format become two runs, 3 to 4 and 5 to 7.
      do {
        const char16_t ch = m_text[static_cast<size_t>(i)];
        if (ch == u'\t') {
          flush();
          r.append_child("w:tab");
        } else if (ch == kLineBreak || ch == kPageBreak) {
          flush();
          pugi::xml_node br = r.append_child("w:br");
          if (ch == kPageBreak) br.append_attribute("w:type") = "page";
        } else if (ch == kObjectMark) {
          flush();
          const Picture& picture = m_objects[At(i).extra];
          if (!picture.rawXml.empty()) {
            AppendXml(r, picture.rawXml);
          } else {
            // A picture read from this document keeps its relationship id, and one without an id
            // is handed to addImage to obtain it. The id is not stored, so a later write asks
            // again.
            const std::string relId = picture.relId.empty() ? addImage(picture) : picture.relId;
            const std::string xml =
                "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"" +
                std::to_string(picture.cx) + "\" cy=\"" + std::to_string(picture.cy) +
                "\"/><wp:docPr id=\"" + std::to_string(drawingId) + "\" name=\"Picture " + std::to_string(drawingId) +
                "\"/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData "
                "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
                "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr><pic:cNvPr id=\"" +
                std::to_string(drawingId) + "\" name=\"image" + std::to_string(drawingId) + "." + picture.extension +
                "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + relId +
                "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
                "<a:ext cx=\"" + std::to_string(picture.cx) + "\" cy=\"" + std::to_string(picture.cy) +
                "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>"
                "</a:graphic></wp:inline></w:drawing>";
            AppendXml(r, xml);
            ++drawingId;
          }
        } else {
          text.push_back(ch);
        }
        ++i;
      } while (i < mark && At(i).format == run && events.count(i) == 0);
      flush();
    }
    // Bookmarks at the end of the paragraph's text sit on its mark and follow the last run. In an
    // empty paragraph this is the only call.
    emit(p, mark);
    return mark + 1;
  };

  int position = 0;
  while (position < n) {
    // The table index of the first position decides the branch: a body paragraph is written
    // singly, while a table is written whole by consuming every position that shares its index.
    const unsigned table = At(position).table;
    if (table == 0) {
      position = writeParagraph(body, position);
      continue;
    }
    const TableFormat& format = m_tables[table];
    pugi::xml_node tbl = body.append_child("w:tbl");
    AppendXml(tbl, format.tblPr.empty() ? "<w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>" : format.tblPr);
    pugi::xml_node tblPr = FirstChild(tbl, "tblPr");
    if (format.preferredPercent > 0) {
      pugi::xml_node tblW = FirstChild(tblPr, "tblW");
      if (!tblW) tblW = tblPr.append_child("w:tblW");
      // Both attributes are removed first because appending does not replace an existing one and
      // would leave duplicates.
      tblW.remove_attribute("w:w");
      tblW.remove_attribute("w:type");
      // A width of type pct counts fiftieths of a percent, so 100 percent is written as 5000 and
      // 50 percent as 2500.
      tblW.append_attribute("w:w") = format.preferredPercent * 50;
      tblW.append_attribute("w:type") = "pct";
    }
    // The grid has a column for every cell of the widest row.
    int widest = 0;
    // Cell marks are counted up to each row mark. Rows of two and three cells give a grid of three
    // columns.
    for (int p = position, cells = 0; p < n && At(p).table == table; ++p) {
      if (m_text[static_cast<size_t>(p)] == kCellMark) ++cells;
      if (m_text[static_cast<size_t>(p)] == kRowMark) {
        widest = std::max(widest, cells);
        cells = 0;
      }
    }
    pugi::xml_node grid = tbl.append_child("w:tblGrid");
    for (int c = 0; c < widest; ++c) {
      // Columns beyond the stored grid, for example in a table read without one, get a fixed
      // width.
      const int width = c < static_cast<int>(format.grid.size()) ? format.grid[static_cast<size_t>(c)] : 2000;
      grid.append_child("w:gridCol").append_attribute("w:w") = width;
    }
    while (position < n && At(position).table == table) {
      pugi::xml_node tr = tbl.append_child("w:tr");
      // The row mark is found first because it holds the row's properties, which must come before
      // the cells.
      int rowMark = position;
      while (m_text[static_cast<size_t>(rowMark)] != kRowMark) ++rowMark;
      AppendXml(tr, m_rows[At(rowMark).format]);
      // Each pass writes one cell. Its mark is looked up ahead for the cell properties, then
      // paragraphs are written until the one that ends on that mark, which leaves position at the
      // next cell or at the row mark.
      while (position < rowMark) {
        int cellMark = position;
        while (m_text[static_cast<size_t>(cellMark)] != kCellMark) ++cellMark;
        pugi::xml_node tc = tr.append_child("w:tc");
        AppendXml(tc, m_cells[At(cellMark).format]);
        while (position <= cellMark) position = writeParagraph(tc, position);
      }
      // The row mark stands for the end of the row element and has no output of its own.
      position = rowMark + 1;
    }
  }
  // The section properties must be the last child of the body, so they wait until all text is
  // written.
  if (!m_sectPr.empty()) AppendXml(body, m_sectPr);
}

void Story::WriteNumbering(pugi::xml_document& numbering) const {
  // Adds the lists made in this story and leaves those already in the part alone. It does not look
  // for earlier output with the same ids, so call it once per numbering document.
  pugi::xml_node root = numbering.document_element();
  if (!root) {
    root = numbering.append_child("w:numbering");
    root.append_attribute("xmlns:w") = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
  }
  // The schema wants every abstract definition ahead of the first num element, so new ones go
  // before it. For the same reason the num elements are added in a second loop, after all the
  // definitions.
  pugi::xml_node firstNum;
  for (pugi::xml_node node : root.children()) {
    if (Is(node, "num")) {
      firstNum = node;
      break;
    }
  }
  for (const auto& [numId, definition] : m_lists) {
    // Abstract ids share the number space of the list ids made here, which start above every id read.
    pugi::xml_node abstract = firstNum ? root.insert_child_before("w:abstractNum", firstNum) : root.append_child("w:abstractNum");
    abstract.append_attribute("w:abstractNumId") = numId;
    abstract.append_child("w:multiLevelType").append_attribute("w:val") = "multilevel";
    for (int level = 0; level < 9; ++level) {
      const ListLevelFormat& f = definition[static_cast<size_t>(level)];
      pugi::xml_node lvl = abstract.append_child("w:lvl");
      lvl.append_attribute("w:ilvl") = level;
      lvl.append_child("w:start").append_attribute("w:val") = f.startAt;
      lvl.append_child("w:numFmt").append_attribute("w:val") = NumberFormatName(f.numberStyle);
      // A tab is the default after the number and needs no element; 1 means a space and any other
      // value means nothing.
      if (f.trailingCharacter != 0) {
        lvl.append_child("w:suff").append_attribute("w:val") = f.trailingCharacter == 1 ? "space" : "nothing";
      }
      lvl.append_child("w:lvlText").append_attribute("w:val") = f.numberFormat.c_str();
      lvl.append_child("w:lvlJc").append_attribute("w:val") = f.alignment == 1 ? "center" : f.alignment == 2 ? "right" : "left";
      pugi::xml_node ind = lvl.append_child("w:pPr").append_child("w:ind");
      // Positions are in points and the file counts twentieths. A text position of 36 and a number
      // position of 18 give a left indent of 720 and a hanging indent of 360.
      ind.append_attribute("w:left") = static_cast<int>(f.textPosition * 20);
      ind.append_attribute("w:hanging") = static_cast<int>((f.textPosition - f.numberPosition) * 20);
      if (f.fontSize > 0) {
        pugi::xml_node rPr = lvl.append_child("w:rPr");
        // Sizes are written in half points, so 12 becomes 24. A size of 0 leaves the number in the
        // paragraph's own size.
        rPr.append_child("w:sz").append_attribute("w:val") = static_cast<int>(f.fontSize * 2);
        rPr.append_child("w:szCs").append_attribute("w:val") = static_cast<int>(f.fontSize * 2);
      }
    }
  }
  for (const auto& [numId, definition] : m_lists) {
    pugi::xml_node num = root.append_child("w:num");
    num.append_attribute("w:numId") = numId;
    num.append_child("w:abstractNumId").append_attribute("w:val") = numId;
  }
}

// ---- structure ----

int Story::ParagraphStart(int position) const {
  // Only the characters before the position are examined, so a mark belongs to the paragraph it
  // ends. In two paragraphs of two letters each, position 2, the first mark, gives 0 and position
  // 3 gives 3.
  int p = std::min(position, Length());
  while (p > 0 && !IsMark(m_text[static_cast<size_t>(p - 1)])) --p;
  return p;
}

int Story::ParagraphEnd(int position) const {
  // Row marks do not stop the scan, so a position on one leads to the end of the paragraph after
  // it. The result never passes the final mark, even for a position beyond the text.
  int p = std::max(0, position);
  while (p < Length() && m_text[static_cast<size_t>(p)] != kParagraphMark && m_text[static_cast<size_t>(p)] != kCellMark) ++p;
  return std::min(p, Length() - 1);
}

bool Story::CellAt(int position, int& start, int& mark) const {
  // A row mark belongs to its row but to no cell. On failure the output values are left untouched.
  if (!InTable(position) || m_text[static_cast<size_t>(position)] == kRowMark) return false;
  const unsigned table = At(position).table;
  start = position;
  // The backward scan also stops where the table index changes, which is how the first cell of a
  // table is bounded. The forward scan needs no such limit because every cell ends in a cell mark.
  while (start > 0 && At(start - 1).table == table && m_text[static_cast<size_t>(start - 1)] != kCellMark &&
         m_text[static_cast<size_t>(start - 1)] != kRowMark) {
    --start;
  }
  mark = position;
  while (m_text[static_cast<size_t>(mark)] != kCellMark) ++mark;
  return true;
}

// Here mark is the position of the row mark itself, so the row covers start through mark
// inclusive. A position on the row mark counts as inside that row.
bool Story::RowAt(int position, int& start, int& mark) const {
  if (!InTable(position)) return false;
  const unsigned table = At(position).table;
  start = position;
  while (start > 0 && At(start - 1).table == table && m_text[static_cast<size_t>(start - 1)] != kRowMark) --start;
  mark = position;
  while (m_text[static_cast<size_t>(mark)] != kRowMark) ++mark;
  return true;
}

// Unlike the mark of a row or cell, end is exclusive: it is the first position after the table.
bool Story::TableAt(int position, int& start, int& end) const {
  if (!InTable(position)) return false;
  const unsigned table = At(position).table;
  start = position;
  while (start > 0 && At(start - 1).table == table) --start;
  end = position;
  while (end < Length() && At(end).table == table) ++end;
  return true;
}

// The index is the number of cell marks between the row's start and the position. On a cell mark
// it is that cell's own index, on the row mark it equals the number of cells, and outside a table
// it is -1.
int Story::CellIndex(int position) const {
  int rowStart = 0, rowMark = 0;
  if (!RowAt(position, rowStart, rowMark)) return -1;
  int index = 0;
  for (int p = rowStart; p < position; ++p) {
    if (m_text[static_cast<size_t>(p)] == kCellMark) ++index;
  }
  return index;
}

// rowStart must be the first position of a row, since cells are counted from there. Returns false
// when the row has too few cells, which happens where rows differ in length.
bool Story::CellOfRow(int rowStart, int index, int& start, int& mark) const {
  int p = rowStart;
  for (int i = 0;; ++i) {
    if (m_text[static_cast<size_t>(p)] == kRowMark) return false;
    int m = p;
    while (m_text[static_cast<size_t>(m)] != kCellMark) ++m;
    if (i == index) {
      start = p;
      mark = m;
      return true;
    }
    p = m + 1;
  }
}

// Each pair is a row's first position and its row mark. tableStart must be the table's first
// position, or the first pair would begin in the middle of a row.
std::vector<std::pair<int, int>> Story::RowsOfTable(int tableStart) const {
  std::vector<std::pair<int, int>> rows;
  const unsigned table = At(tableStart).table;
  int start = tableStart;
  for (int p = tableStart; p < Length() && At(p).table == table; ++p) {
    if (m_text[static_cast<size_t>(p)] == kRowMark) {
      rows.emplace_back(start, p);
      start = p + 1;
    }
  }
  return rows;
}

// The body runs before the range is tested, so an empty range still yields the paragraph it stands
// in. For two one-letter paragraphs and the range 0 to 3, the marks are 1 and 3. Row marks are
// stepped over because they carry no paragraph format.
std::vector<int> Story::ParagraphMarks(int start, int end) const {
  std::vector<int> marks;
  int p = start;
  while (p < Length() && m_text[static_cast<size_t>(p)] == kRowMark) ++p;
  do {
    const int mark = ParagraphEnd(p);
    marks.push_back(mark);
    p = mark + 1;
    while (p < Length() && m_text[static_cast<size_t>(p)] == kRowMark) ++p;
  } while (p < end && p < Length());
  return marks;
}

// ---- edits ----

void Story::InsertRaw(int position, const std::u16string& text, const std::vector<Attr>& attrs, bool shiftAtPosition) {
  // With shiftAtPosition false, a bookmark end or selection end exactly at the position stays put
  // and the new text follows it. When true it moves along: inserting three characters at 5 turns
  // an end at 5 into 8.
  const int length = static_cast<int>(text.size());
  const int from = shiftAtPosition ? position : position + 1;
  // This must run before the text grows, with the old length, because the index converts positions
  // using the length they were valid for.
  m_bookmarks.BeforeInsert(from, Length());
  m_text.insert(static_cast<size_t>(position), text.data(), text.size());
  m_attrs.insert(static_cast<size_t>(position), attrs);
  if (m_selection.start >= from) m_selection.start += length;
  if (m_selection.end >= from) m_selection.end += length;
}

void Story::EraseRaw(int start, int end) {
  // Removes the range without regard to structure, so callers must choose ranges that leave the
  // text valid by the rules in Check.
  if (end <= start) return;
  // As with inserting, the index is told first, while positions and length still describe the old
  // text.
  m_bookmarks.BeforeErase(start, end, Length());
  m_text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
  m_attrs.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
  const int length = end - start;
  // The selection follows the same rule as bookmarks. Erasing 4 up to 9 turns 12 into 7 and 6 into
  // 4, and leaves 3 alone.
  for (int* p : {&m_selection.start, &m_selection.end}) {
    if (*p >= end) {
      *p -= length;
    } else if (*p > start) {
      *p = start;
    }
  }
}

void Story::InsertText(int position, const std::u16string& text) {
  // The last position allowed is that of the final mark, so new text always goes before it.
  position = std::clamp(position, 0, Length() - 1);
  if (m_text[static_cast<size_t>(position)] == kRowMark) {
    throw OfficeError(E_INVALIDARG, "text cannot go between a row's last cell and its end");
  }
  const unsigned table = At(position).table;
  // New text takes the run format of the character before it in the same paragraph, or of the one
  // after it at a paragraph's start, or format 0 in an empty paragraph. Marks are excluded because
  // their format field is not a run index.
  unsigned run = 0;
  if (position > 0 && !IsMark(m_text[static_cast<size_t>(position - 1)])) {
    run = At(position - 1).format;
  } else if (!IsMark(m_text[static_cast<size_t>(position)])) {
    run = At(position).format;
  }
  // New paragraph marks copy the format of the paragraph being split, so both parts keep it.
  const unsigned paragraph = At(ParagraphEnd(position)).extra;
  std::u16string chars;
  std::vector<Attr> attrs;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t ch = text[i];
    // In a carriage return and line feed pair the first is skipped and the second makes the mark,
    // so the pair gives one paragraph and not two.
    if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    if (ch == u'\n') ch = u'\r';
    if (ch == u'\r') {
      chars.push_back(kParagraphMark);
      attrs.push_back(Attr{table, 0, paragraph});
      continue;
    }
    if ((ch < 0x20 && ch != u'\t' && ch != kLineBreak && ch != kPageBreak) || ch == kObjectMark) continue;
    chars.push_back(ch);
    attrs.push_back(Attr{table, run, 0});
  }
  InsertRaw(position, chars, attrs);
}

// Answers for a single position by the rules Delete applies: the final mark, cell marks and row
// marks stay, and a body paragraph mark may go only if no table follows it. Paragraph marks inside
// a cell can be deleted.
bool Story::CanDeleteAt(int position) const {
  if (position < 0 || position >= Length() - 1) return false;
  const char16_t ch = m_text[static_cast<size_t>(position)];
  if (ch == kCellMark || ch == kRowMark) return false;
  if (ch == kParagraphMark && At(position).table == 0) return At(position + 1).table == 0;
  return true;
}

void Story::Delete(int start, int end) {
  start = std::max(0, start);
  end = std::min(end, Length() - 1);  // the last paragraph mark always stays
  if (end <= start) return;
  // Positions are flagged first and erased at the end, since whether a mark can go depends on what
  // else is kept around it.
  std::vector<char> remove(static_cast<size_t>(end - start), 0);
  for (int p = start; p < end; ++p) {
    if (m_text[static_cast<size_t>(p)] != kRowMark) continue;
    int rowStart = 0, rowMark = 0;
    RowAt(p, rowStart, rowMark);
    // A row goes entirely only if both its start and its row mark lie in the range. If the range
    // begins in a row's second cell and runs through the next row, the first row loses text but
    // keeps its cell marks, while the next row disappears.
    if (rowStart >= start) std::fill(remove.begin() + (rowStart - start), remove.begin() + (p - start) + 1, 1);
  }
  for (int p = start; p < end; ++p) {
    const char16_t ch = m_text[static_cast<size_t>(p)];
    if (remove[static_cast<size_t>(p - start)] || ch == kCellMark || ch == kRowMark) continue;
    if (ch == kParagraphMark && At(p).table == 0) continue;  // decided below
    remove[static_cast<size_t>(p - start)] = 1;
  }
  // A body paragraph mark goes unless a table (or nothing) would follow the text before it.
  bool tableFollows = At(end).table != 0;
  // Walking backwards, tableFollows tells whether the next surviving character is in a table. For
  // a paragraph directly before a table, deleting all of it removes the letters but keeps its
  // mark; body paragraph marks further ahead can then go, since body text now follows them.
  for (int p = end - 1; p >= start; --p) {
    char& gone = remove[static_cast<size_t>(p - start)];
    if (m_text[static_cast<size_t>(p)] == kParagraphMark && At(p).table == 0 && !gone) gone = tableFollows ? 0 : 1;
    if (!gone) tableFollows = At(p).table != 0;
  }
  // Flagged stretches are erased from the back, so the flags and positions of earlier ones stay
  // valid.
  for (int p = end; p > start;) {
    if (!remove[static_cast<size_t>(p - 1 - start)]) {
      --p;
      continue;
    }
    int q = p;
    while (q > start && remove[static_cast<size_t>(q - 1 - start)]) --q;
    EraseRaw(q, p);
    p = q;
  }
}

void Story::InsertObject(int position, Picture picture) {
  position = std::clamp(position, 0, Length() - 1);
  if (m_text[static_cast<size_t>(position)] == kRowMark) throw OfficeError(E_INVALIDARG, "no picture between cells");
  unsigned run = 0;
  // The picture takes the run format of the text before it in the same paragraph, and format 0 at
  // a paragraph's start.
  if (position > 0 && !IsMark(m_text[static_cast<size_t>(position - 1)])) run = At(position - 1).format;
  m_objects.push_back(std::move(picture));
  InsertRaw(position, std::u16string(1, kObjectMark),
            {Attr{At(position).table, run, static_cast<unsigned>(m_objects.size() - 1)}});
}

int Story::DuplicateRowAfter(int rowStart, int rowMark) {
  // Only the cell and row marks are copied, so the new row has the same cells and formats, each
  // cell with a single empty paragraph. The result is the new row's first position.
  std::u16string chars;
  std::vector<Attr> attrs;
  for (int p = rowStart; p <= rowMark; ++p) {
    const char16_t ch = m_text[static_cast<size_t>(p)];
    if (ch == kCellMark || ch == kRowMark) {
      chars.push_back(ch);
      attrs.push_back(At(p));
    }
  }
  // Inserted after the row mark, so a bookmark on what follows the row keeps following it.
  const int at = rowMark + 1;
  InsertRaw(at, chars, attrs, true);
  return at;
}

void Story::DeleteRows(int firstStart, int lastMark) { EraseRaw(firstStart, lastMark + 1); }

void Story::DeleteTable(int tableStart, int tableEnd) { EraseRaw(tableStart, tableEnd); }

void Story::DeleteColumn(int tableStart, int column) {
  // The table index is taken now because the erasing below may remove the character at tableStart.
  const unsigned table = At(tableStart).table;
  std::vector<std::pair<int, int>> rows = RowsOfTable(tableStart);
  // Going from the last row to the first keeps the positions gathered for the remaining rows
  // valid. A row too short to have this column is skipped.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    int start = 0, mark = 0;
    if (!CellOfRow(row->first, column, start, mark)) continue;
    // When the row has no other cell, its row mark goes as well, since a row mark without a cell
    // before it breaks the structure.
    const bool onlyCell = start == row->first && m_text[static_cast<size_t>(mark + 1)] == kRowMark;
    EraseRaw(start, onlyCell ? mark + 2 : mark + 1);
  }
  std::vector<int>& grid = m_tables[table].grid;
  if (column < static_cast<int>(grid.size())) grid.erase(grid.begin() + column);
}

void Story::SetTablePreferredPercent(int position, int percent) {
  if (InTable(position)) m_tables[At(position).table].preferredPercent = percent;
}

void Story::SetFontSize(int start, int end, double points) {
  // Maps each old run format to its resized one, so a format used by many characters is parsed and
  // edited only once.
  std::map<unsigned, unsigned> changed;
  // Rounds to the nearest half point: 11.3 points becomes 23 half points, which is 11.5.
  const int halfPoints = static_cast<int>(points * 2 + 0.5);
  for (int p = std::max(0, start); p < std::min(end, Length()); ++p) {
    // On marks the format field is a cell or row index, so changing it as a run would damage the
    // table.
    if (IsMark(m_text[static_cast<size_t>(p)])) continue;
    const unsigned run = At(p).format;
    auto found = changed.find(run);
    if (found == changed.end()) {
      pugi::xml_document doc;
      if (m_runs[run].empty()) {
        doc.append_child("w:rPr");
      } else {
        doc.load_buffer(m_runs[run].data(), m_runs[run].size());
      }
      pugi::xml_node rPr = doc.first_child();
      for (const char* name : {"w:sz", "w:szCs"}) {
        pugi::xml_node node = rPr.child(name);
        if (!node) node = rPr.append_child(name);
        node.remove_attribute("w:val");
        node.append_attribute("w:val") = halfPoints;
      }
      found = changed.emplace(run, InternRun(NodeXml(rPr))).first;
    }
    m_attrs.Set(static_cast<size_t>(p), Attr{At(p).table, found->second, At(p).extra});
  }
}

double Story::FontSize(int start) const {
  // A result of 0 means that the run itself sets no size, or that the position is a mark or past
  // the text.
  if (start >= Length() || IsMark(m_text[static_cast<size_t>(start)])) return 0;
  const std::string& rPr = m_runs[At(start).format];
  pugi::xml_document doc;
  if (rPr.empty() || !doc.load_buffer(rPr.data(), rPr.size())) return 0;
  return doc.first_child().child("w:sz").attribute("w:val").as_double() / 2;
}

// mark must be a paragraph or cell mark, because only there is extra a paragraph format. The
// format field is passed on unchanged, as on a cell mark it holds the cell's properties.
void Story::SetParagraphFormat(int mark, const ParagraphFormat& format) {
  m_attrs.Set(static_cast<size_t>(mark), Attr{At(mark).table, At(mark).format, InternParagraph(format)});
}

int Story::NewList(const ListDefinition& definition) {
  // Ids are unique against lists already in the document only if ReadNumberingIds has run first.
  const int numId = m_nextNumId++;
  m_lists[numId] = definition;
  return numId;
}

void Story::UpdateList(int numId, const ListDefinition& definition) {
  // Lists that come from the document's own numbering part are not held here, so a request to
  // change one is ignored.
  if (IsOwnList(numId)) m_lists[numId] = definition;
}

const ListDefinition* Story::List(int numId) const {
  const auto found = m_lists.find(numId);
  return found == m_lists.end() ? nullptr : &found->second;
}

// ---- copy and paste ----

struct Story::Fragment {
  // Serves only to tell, by comparing addresses, whether a paste goes back into the same story;
  // the content is taken from the copies below. The pools are copied whole so that the indexes in
  // attrs remain valid whatever happens to the source.
  const Story* source = nullptr;
  std::u16string text;
  std::vector<Attr> attrs;
  std::vector<std::string> runs, cells, rows;
  std::vector<ParagraphFormat> paragraphs;
  std::vector<TableFormat> tables;
  std::vector<Picture> objects;
  std::map<int, ListDefinition> lists;
  std::map<std::u16string, Bookmark> bookmarks;  // relative to the fragment
  bool wholeRows = false;
};

std::shared_ptr<Story::Fragment> Story::Copy(int start, int end) const {
  start = std::clamp(start, 0, Length() - 1);
  // The final paragraph mark is never part of a copy.
  end = std::clamp(end, start, Length() - 1);
  int cellStart = 0, cellMark = 0;
  // The range may reach up to the cell mark but not include it, so a copy within one cell holds
  // only text and paragraph marks.
  const bool inOneCell = CellAt(start, cellStart, cellMark) && end <= cellMark;
  if (!inOneCell && end > start) {
    // A copy that leaves a cell takes whole rows, so that what is pasted is a well-formed table.
    int rowStart = 0, rowMark = 0;
    if (RowAt(start, rowStart, rowMark)) start = rowStart;
    if (RowAt(end - 1, rowStart, rowMark)) end = rowMark + 1;
  }
  auto fragment = std::make_shared<Fragment>();
  fragment->source = this;
  fragment->text = m_text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  fragment->attrs = m_attrs.Slice(static_cast<size_t>(start), static_cast<size_t>(end - start));
  if (inOneCell) {
    // Text from inside a cell is turned into body text, so pasting it elsewhere does not create a
    // piece of a table.
    for (Attr& a : fragment->attrs) a.table = 0;
  }
  fragment->runs = m_runs;
  fragment->cells = m_cells;
  fragment->rows = m_rows;
  fragment->paragraphs = m_paragraphs;
  fragment->tables = m_tables;
  fragment->objects = m_objects;
  fragment->lists = m_lists;
  for (const auto& [name, bookmark] : Bookmarks()) {
    // An empty bookmark at the copy's end marks what follows the copy, not what was copied: carried
    // along, it would stand at the end of every paste and a later edit at it would reach the wrong text.
    const bool emptyAtEnd = bookmark.start == bookmark.end && bookmark.start == end && end > start;
    if (bookmark.start >= start && bookmark.end <= end && bookmark.end >= bookmark.start && !emptyAtEnd) {
      fragment->bookmarks[name] = Bookmark{bookmark.start - start, bookmark.end - start};
    }
  }
  // True only when every position lies in a table and the last is a row mark. The emptiness test
  // comes first because front and back need a character.
  fragment->wholeRows = !fragment->text.empty() && fragment->attrs.front().table != 0 &&
                        fragment->text.back() == kRowMark &&
                        std::all_of(fragment->attrs.begin(), fragment->attrs.end(), [](const Attr& a) { return a.table != 0; });
  return fragment;
}

int Story::Paste(int start, int end, const Fragment& fragment, bool asRows) {
  // The replaced range goes first. Marks that Delete must keep stay behind, and the paste goes in
  // at the range's start.
  Delete(start, end);
  int position = std::clamp(start, 0, Length() - 1);
  const bool same = fragment.source == this;
  // Each copied table becomes a new table here, even within the same story, so that the pasted one
  // does not share an index with its original. Likewise each list from another story becomes one
  // new list, shared by all its pasted paragraphs.
  std::map<unsigned, unsigned> tableMap;
  std::map<int, int> listMap;
  const auto mapParagraph = [&](unsigned index) {
    ParagraphFormat format = fragment.paragraphs[index];
    if (format.numId > 0 && !same) {
      const auto list = fragment.lists.find(format.numId);
      if (list == fragment.lists.end()) {
        format.numId = 0;  // a list of the other document's own numbering part
      } else {
        auto mapped = listMap.find(format.numId);
        if (mapped == listMap.end()) mapped = listMap.emplace(format.numId, NewList(list->second)).first;
        format.numId = mapped->second;
      }
    }
    return InternParagraph(format);
  };

  int rowStart = 0, rowMark = 0;
  // Rows are added to the existing table only if the caller asks for it, the fragment is made of
  // whole rows, and the target is in a table. They then go after the row at the target.
  const bool intoRows = asRows && fragment.wholeRows && RowAt(position, rowStart, rowMark);
  const unsigned hostTable = position < Length() ? At(position).table : 0;
  if (intoRows) position = rowMark + 1;

  std::u16string chars;
  std::vector<Attr> attrs;
  for (size_t i = 0; i < fragment.text.size(); ++i) {
    char16_t ch = fragment.text[i];
    const Attr& from = fragment.attrs[i];
    Attr to;
    if (intoRows) {
      to.table = hostTable;
    } else if (hostTable != 0) {
      // Into a cell: the copied structure becomes plain text (no tables inside tables).
      to.table = hostTable;
      // A copied row with cells a and b becomes a, tab, b, tab and a paragraph mark.
      if (ch == kCellMark) {
        ch = u'\t';
      } else if (ch == kRowMark) {
        ch = kParagraphMark;
      }
    } else if (from.table != 0) {
      auto mapped = tableMap.find(from.table);
      if (mapped == tableMap.end()) mapped = tableMap.emplace(from.table, NewTable(fragment.tables[from.table])).first;
      to.table = mapped->second;
    }
    if (ch == kParagraphMark) {
      // The original character is checked because a converted row mark has no paragraph format to
      // map; it takes format 0.
      to.extra = fragment.text[i] == kRowMark ? 0 : mapParagraph(from.extra);
    } else if (ch == kCellMark) {
      to.format = InternCell(fragment.cells[from.format]);
      to.extra = mapParagraph(from.extra);
    } else if (ch == kRowMark) {
      to.format = InternRow(fragment.rows[from.format]);
    } else if (ch == kObjectMark) {
      Picture picture = fragment.objects[from.extra];
      if (!same) {
        if (!picture.rawXml.empty()) continue;  // only pictures travel between documents
        // A relationship id means something only in its own document. Clearing it makes Write ask
        // addImage for a new one.
        picture.relId.clear();
      }
      m_objects.push_back(std::move(picture));
      to.extra = static_cast<unsigned>(m_objects.size() - 1);
      to.format = InternRun(fragment.runs[from.format]);
    } else {
      // The original character is tested again: a cell mark turned into a tab still holds a cell
      // index in its format field, which must not be looked up as a run.
      to.format = IsMark(fragment.text[i]) ? 0 : InternRun(fragment.runs[from.format]);
    }
    chars.push_back(ch);
    attrs.push_back(to);
  }
  if (chars.empty()) return position;
  int lead = 0;
  if (!intoRows && hostTable == 0) {
    // Body text must end with a paragraph mark before a table starts, and after one ends.
    const unsigned paragraph = At(ParagraphEnd(position)).extra;
    // Pasting a table between ab and cd gives ab its own mark, with the format of the split
    // paragraph, and leaves cd after the table. lead then moves the pasted bookmarks past the
    // added mark.
    if (attrs.front().table != 0 && position > 0 && At(position - 1).table == 0 &&
        m_text[static_cast<size_t>(position - 1)] != kParagraphMark) {
      chars.insert(chars.begin(), kParagraphMark);
      attrs.insert(attrs.begin(), Attr{0, 0, paragraph});
      lead = 1;
    }
    if (attrs.back().table == 0 && chars.back() != kParagraphMark && At(position).table != 0) {
      chars.push_back(kParagraphMark);
      attrs.push_back(Attr{0, 0, paragraph});
    }
  }
  // For added rows, a bookmark on whatever follows the row has to move with it; otherwise a
  // bookmark at the position stays in front of the pasted text.
  InsertRaw(position, chars, attrs, intoRows);
  const int base = position + lead;
  for (const auto& [name, bookmark] : fragment.bookmarks) {
    // A name already in use here keeps its bookmark, and the pasted one is dropped. This comes
    // after the insertion because the positions and length must describe the new text.
    if (!m_bookmarks.Has(name)) m_bookmarks.Set(name, Bookmark{base + bookmark.start, base + bookmark.end}, Length());
  }
  return position + static_cast<int>(chars.size());
}

// ---- invariants ----

std::string Story::Check() const {
  // Returns the first broken rule, or an empty string. The other methods depend on these rules:
  // the unbounded searches for a cell or row mark end only because every table is closed properly.
  const int n = Length();
  if (n == 0 || m_attrs.size() != m_text.size()) return "text and formats differ in length";
  if (m_text.back() != kParagraphMark || m_attrs.back().table != 0) return "the text does not end with a body paragraph";
  for (int p = 0; p < n; ++p) {
    const char16_t ch = m_text[static_cast<size_t>(p)];
    const Attr& a = At(p);
    if (a.table >= m_tables.size()) return "table index out of range";
    if ((ch == kCellMark || ch == kRowMark) && a.table == 0) return "a cell or row mark outside a table";
    if (ch == kRowMark && (p == 0 || m_text[static_cast<size_t>(p - 1)] != kCellMark)) return "a row without a cell";
    if (a.table != 0 && (p + 1 == n || At(p + 1).table != a.table) && ch != kRowMark) return "a table not ending with a row";
    if (a.table == 0 && p + 1 < n && At(p + 1).table != 0 && ch != kParagraphMark) return "text runs into a table";
    if (ch == kParagraphMark && a.extra >= m_paragraphs.size()) return "paragraph format out of range";
    if (ch == kCellMark && (a.format >= m_cells.size() || a.extra >= m_paragraphs.size())) return "cell format out of range";
    if (ch == kRowMark && a.format >= m_rows.size()) return "row format out of range";
    // The format field is checked against a different pool for each kind of character: cells for a
    // cell mark, rows for a row mark, runs for everything that is not a mark.
    if (!IsMark(ch) && a.format >= m_runs.size()) return "run format out of range";
    if (ch == kObjectMark && a.extra >= m_objects.size()) return "object out of range";
  }
  for (const auto& [name, bookmark] : Bookmarks()) {
    if (bookmark.start < 0 || bookmark.start > bookmark.end || bookmark.end > n) return "bookmark out of range";
  }
  return std::string();
}

// ---- bookmark index ----

bool BookmarkIndex::Find(std::u16string_view name, int length, Bookmark& out) const {
  // Ends on one side of a moving split are stored as offsets from the text's start, those on the
  // other side as distances from its end. The caller passes the current length so that the second
  // kind can be turned into positions. With length 20, an end at 15 is held as 5, and after three
  // characters are inserted before it, it reads as 18.
  const auto found = m_names->ids.find(name);
  if (found == m_names->ids.end()) return false;
  out = Bookmark{Position(found->second.first, length), Position(found->second.second, length)};
  return true;
}

void BookmarkIndex::Set(std::u16string_view name, Bookmark bookmark, int length) {
  auto entry = m_names->ids.find(name);
  if (entry == m_names->ids.end()) {
    entry = m_names->ids.emplace(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple(-1, -1)).first;
  } else {
    // The old ends are only marked dead, since they may lie deep in a stack where removal would be
    // costly.
    Kill(entry->second.first);
    Kill(entry->second.second);
  }
  // Each end goes in at the split, moved to it first, so that both stacks stay in position order.
  SplitAt(bookmark.start, true, length);
  // The split leaves every end up to this position in m_before, so pushing on top keeps that stack
  // ascending. The second split does the same for the bookmark's end.
  const int start = Push(bookmark.start);
  SplitAt(bookmark.end, true, length);
  entry->second = {start, Push(bookmark.end)};
}

int BookmarkIndex::Push(int position) {
  // The id is the entry's index in m_ends and stays the same as the end moves between stacks. The
  // caller must have split at this position first.
  m_ends.push_back(End{position, false, true});
  const int id = static_cast<int>(m_ends.size() - 1);
  m_before.push_back(id);
  return id;
}

void BookmarkIndex::Kill(int id) {
  m_ends[static_cast<size_t>(id)].live = false;
  ++m_dead;
}

void BookmarkIndex::Remove(std::u16string_view name) {
  const auto found = m_names->ids.find(name);
  if (found == m_names->ids.end()) return;
  Kill(found->second.first);
  Kill(found->second.second);
  m_names->ids.erase(found);
  // Ends of removed bookmarks leave the stacks as the split passes them; a long-lived document that
  // sets and removes many drops them all at once instead, and its names' arena with them.
  if (m_dead > 64 && m_dead * 2 > m_ends.size()) {
    const auto dead = [this](int id) { return !m_ends[static_cast<size_t>(id)].live; };
    m_before.erase(std::remove_if(m_before.begin(), m_before.end(), dead), m_before.end());
    m_after.erase(std::remove_if(m_after.begin(), m_after.end(), dead), m_after.end());
    std::vector<End> ends;
    std::vector<int> renumbered(m_ends.size(), -1);
    // Every live end sits in exactly one stack, so walking both reaches all of them. The old id
    // must be used for both lookups before it is overwritten with the new one.
    for (std::vector<int>* stack : {&m_before, &m_after}) {
      for (int& id : *stack) {
        renumbered[static_cast<size_t>(id)] = static_cast<int>(ends.size());
        ends.push_back(m_ends[static_cast<size_t>(id)]);
        id = renumbered[static_cast<size_t>(id)];
      }
    }
    auto names = std::make_unique<Names>();
    for (const auto& [name, ids] : m_names->ids) {
      names->ids.emplace(name, std::pair(renumbered[static_cast<size_t>(ids.first)], renumbered[static_cast<size_t>(ids.second)]));
    }
    m_names = std::move(names);
    m_ends.swap(ends);
    m_dead = 0;
  }
}

void BookmarkIndex::Clear() {
  m_ends.clear();
  m_before.clear();
  m_after.clear();
  m_names = std::make_unique<Names>();
  m_dead = 0;
}

void BookmarkIndex::SplitAt(int position, bool atBefore, int length) {
  // Moves ends across until those in m_before lie below the position and those in m_after above
  // it; atBefore decides the side for ends exactly on it. The work depends on how many ends are
  // crossed, so edits close to each other cost little.
  while (!m_before.empty()) {
    const int id = m_before.back();
    const int at = Position(id, length);
    if (at < position || (atBefore && at == position)) break;
    m_before.pop_back();
    End& end = m_ends[static_cast<size_t>(id)];
    // A dead end is dropped when the split reaches it, instead of being carried across.
    if (!end.live) continue;
    // The position is measured anew from the other side of the text, so it follows later changes
    // in length without being touched.
    end = End{length - at, true, true};
    m_after.push_back(id);
  }
  while (!m_after.empty()) {
    const int id = m_after.back();
    const int at = Position(id, length);
    if (at > position || (!atBefore && at == position)) break;
    m_after.pop_back();
    End& end = m_ends[static_cast<size_t>(id)];
    if (!end.live) continue;
    end = End{at, false, true};
    m_before.push_back(id);
  }
}

// Ends at from itself go to the after side, so they move with the text when it grows.
void BookmarkIndex::BeforeInsert(int from, int length) { SplitAt(from, false, length); }

void BookmarkIndex::BeforeErase(int start, int end, int length) {
  // Ends up to start are unaffected, and the loop pulls those inside the erased range back to
  // start. Ends from end onward keep their distance from the text's end: with length 20 and 5 up
  // to 9 erased, an end at 12 is held as 8 and reads as 8 at the new length of 16.
  SplitAt(start, true, length);
  while (!m_after.empty()) {
    const int id = m_after.back();
    if (Position(id, length) >= end) break;
    m_after.pop_back();
    End& moved = m_ends[static_cast<size_t>(id)];
    if (!moved.live) continue;
    moved = End{start, false, true};
    m_before.push_back(id);
  }
}

std::map<std::u16string, Bookmark> BookmarkIndex::All(int length) const {
  // The names are copied into strings of their own, so the result stays usable when the index
  // changes. Ordering by name also makes the bookmark ids in Write repeatable.
  std::map<std::u16string, Bookmark> all;
  for (const auto& [name, ids] : m_names->ids) all.emplace(std::u16string(name), Bookmark{Position(ids.first, length), Position(ids.second, length)});
  return all;
}

}  // namespace mrv::office::detail
