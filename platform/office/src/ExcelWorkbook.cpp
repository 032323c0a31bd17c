// Workbook packages: reading the workbook, sheets, shared strings and styles into the model with every
// count and index checked, and writing them back with the parts the model does not edit kept as read.
#include "office/ExcelWorkbook.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Path.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorksheet.h"

#include "SheetData.h"
#include "XmlParts.h"

namespace mrv::office {

namespace {

// Load accepts a main part of this type or of the template type below. BuildPackage writes this
// one in both cases, so a template that was read comes out as a workbook.
constexpr const char* kWorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr const char* kWorkbookTemplateType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
constexpr const char* kWorksheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* kSharedStringsType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr const char* kStylesType = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
constexpr const char* kSheetNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// The processing instruction a sheet's rows replace when it is written.
constexpr const char* kRowsMark = "mrv-sheet-rows";
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Used for new workbooks and for files that have no styles part. It holds one cell format, so
// style 0, which cells have by default, is valid from the start.
constexpr const char* kDefaultStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/>"
    "</fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// Compares names without their prefix, so "x:row" and "row" both match "row". When there is no
// such child the result is a null node, on which pugixml allows further calls, so callers can
// chain without a test.
pugi::xml_node Child(const pugi::xml_node& parent, const char* local) {
  for (pugi::xml_node node : parent.children()) {
    if (std::strcmp(LocalName(node), local) == 0) return node;
  }
  return pugi::xml_node();
}

// The element name with the same prefix as `parent` uses ("x:row" under "x:sheetData").
std::string Named(const pugi::xml_node& parent, const char* local) {
  const char* name = parent.name();
  const char* colon = std::strchr(name, ':');
  return colon == nullptr ? std::string(local) : std::string(name, colon + 1) + local;
}

// The fallback covers both a missing attribute and one that does not start with a number. Reading
// stops at the first character that is not a digit, so "12.5" gives 12.
int IntAttribute(const pugi::xml_node& node, const char* name, int fallback) {
  const pugi::xml_attribute a = node.attribute(name);
  if (!a) return fallback;
  int value = fallback;
  const char* text = a.value();
  const auto result = std::from_chars(text, text + std::strlen(text), value);
  return result.ec == std::errc() ? value : fallback;
}

// Only a prefixed name counts, whatever the prefix, so "r:id" matches while "sheetId" and a plain
// "id" do not. The empty result for none then fails the lookup in Load's targets.
const char* RelationshipIdOf(const pugi::xml_node& node) {
  for (pugi::xml_attribute a : node.attributes()) {
    const char* colon = std::strchr(a.name(), ':');
    if (colon != nullptr && std::strcmp(colon + 1, "id") == 0) return a.value();
  }
  return "";
}

// The text of a shared-string or inline-string item: its t, or the t of each of its runs (phonetic runs
// left out).
std::string ItemText(const pugi::xml_node& item) {
  std::string text;
  for (pugi::xml_node child : item.children()) {
    const char* local = LocalName(child);
    if (std::strcmp(local, "t") == 0) {
      text += child.text().get();
    } else if (std::strcmp(local, "r") == 0) {
      text += Child(child, "t").text().get();
    }
  }
  return text;
}

// A single cell is a range of one: "B3" gives row 3 and column 2 for both corners. "A1:C5" gives
// 1, 1, 5, 3, while "C5:A1" is refused because its corners are reversed. On false the outputs may
// be partly set and must not be used.
bool ParseRangeRef(const std::string& ref, int& r1, int& c1, int& r2, int& c2) {
  const size_t colon = ref.find(':');
  if (colon == std::string::npos) {
    if (!detail::ParseCellRef(ref.c_str(), r1, c1)) return false;
    r2 = r1;
    c2 = c1;
    return true;
  }
  return detail::ParseCellRef(ref.substr(0, colon).c_str(), r1, c1) &&
         detail::ParseCellRef(ref.substr(colon + 1).c_str(), r2, c2) && r1 <= r2 && c1 <= c2;
}

}  // namespace

// The workbook's styles part, parsed once, with the formats made by the wrappers' calls cached so that a
// thousand cells set alike share one format.
struct ExcelWorkbook::Styles {
  pugi::xml_document doc;
  std::string part;
  // Both caches map a request to an index in cellXfs. They stay right only while formats are
  // appended at the end; removing or reordering entries would make the cached indexes, and the
  // styles stored in cells, point at other formats.
  std::map<std::pair<int, int>, int> alignmentCache;
  std::map<std::string, int> fontCache;

  // Creates the list and a first format when the part lacks them, so there is at least one entry.
  // Load's range checks and the fallback in Xf depend on that.
  pugi::xml_node CellXfs() {
    pugi::xml_node root = doc.document_element();
    pugi::xml_node xfs = Child(root, "cellXfs");
    if (!xfs) xfs = root.append_child(Named(root, "cellXfs").c_str());
    if (!xfs.first_child()) {
      pugi::xml_node xf = xfs.append_child(Named(root, "xf").c_str());
      xf.append_attribute("numFmtId") = 0;
      xf.append_attribute("fontId") = 0;
    }
    return xfs;
  }
  int XfCount() {
    int count = 0;
    for (pugi::xml_node xf : CellXfs().children()) {
      (void)xf;
      ++count;
    }
    return count;
  }
  // An index past the end gives the first format rather than a null node, so callers can copy the
  // result without testing it.
  pugi::xml_node Xf(int index) {
    int i = 0;
    for (pugi::xml_node xf : CellXfs().children()) {
      if (i++ == index) return xf;
    }
    return CellXfs().first_child();
  }
  // The new format goes last, so its index is the new count less one: with three formats present
  // it gets index 3 and count becomes 4. The count is taken from the elements, not from the
  // attribute the file came with.
  int AppendXf(const pugi::xml_node& xf) {
    pugi::xml_node xfs = CellXfs();
    xfs.append_copy(xf);
    const int count = XfCount();
    xfs.attribute("count") ? xfs.attribute("count").set_value(count) : xfs.append_attribute("count").set_value(count);
    return count - 1;
  }
  // Leaves at least one font in the list, so StyleWithFont has one to copy even when the file
  // defines none.
  pugi::xml_node Fonts() {
    pugi::xml_node root = doc.document_element();
    pugi::xml_node fonts = Child(root, "fonts");
    if (!fonts) fonts = root.prepend_child(Named(root, "fonts").c_str());
    if (!fonts.first_child()) fonts.append_child(Named(root, "font").c_str());
    return fonts;
  }
};

// Load throws on a package it cannot read, so a constructed workbook has its styles and at least
// one sheet.
ExcelWorkbook::ExcelWorkbook(ExcelApplication* application, Package package, const CString& path, bool readOnly)
    : m_application(application), m_package(std::move(package)), m_path(path), m_readOnly(readOnly) {
  m_name = path::GetFileName(path);
  Load();
}

ExcelWorkbook::~ExcelWorkbook() = default;

std::shared_ptr<ExcelWorkbook> ExcelWorkbook::FromPackage(Package package, const CString& path, bool readOnly) {
  // With no application there is no collection to leave, and Close skips that step.
  return std::make_shared<ExcelWorkbook>(nullptr, std::move(package), path, readOnly);
}

// Builds a package in memory and passes it through the same Load as a file, so new and opened
// workbooks share one path. sheetCount must be at least 1, since Load refuses a workbook without
// sheets.
std::shared_ptr<ExcelWorkbook> ExcelWorkbook::CreateNew(const CString& name, int sheetCount) {
  Package package;
  package.SetName(name);
  package.SetDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
  package.SetDefault("xml", "application/xml");
  package.SetRelationships("", {{"rId1", rel::kOfficeDocument, "xl/workbook.xml", false}});
  std::string sheets;
  std::vector<Relationship> relationships;
  for (int i = 1; i <= sheetCount; ++i) {
    const std::string n = std::to_string(i);
    sheets += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    relationships.push_back({"rId" + n, rel::kWorksheet, "worksheets/sheet" + n + ".xml", false});
    const std::string part = "xl/worksheets/sheet" + n + ".xml";
    package.Set(part, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><worksheet xmlns=\"") +
                          kSheetNs + "\"><sheetData/></worksheet>");
    package.SetOverride(part, kWorksheetType);
  }
  // The styles take the id after the last sheet: three sheets use rId1 to rId3, so this is rId4.
  relationships.push_back({"rId" + std::to_string(sheetCount + 1), rel::kStyles, "styles.xml", false});
  package.SetRelationships("xl/workbook.xml", relationships);
  package.Set("xl/workbook.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><workbook xmlns=\"") +
                                     kSheetNs + "\" xmlns:r=\"" + kRelNs + "\"><sheets>" + sheets + "</sheets></workbook>");
  package.SetOverride("xl/workbook.xml", kWorkbookType);
  package.Set("xl/styles.xml", kDefaultStyles);
  package.SetOverride("xl/styles.xml", kStylesType);
  auto workbook = std::make_shared<ExcelWorkbook>(nullptr, std::move(package), name, false);
  // Until SaveAs succeeds, FullName gives the bare name and Save refuses, because m_path holds
  // only a name and no file.
  workbook->m_everSaved = false;
  workbook->m_saved = true;
  return workbook;
}

// The order matters. Relationships come first to locate the parts, then shared strings and styles,
// and the sheets last, because each cell's string and style index is checked as it is read.
// Problems are thrown with the file and part named.
void ExcelWorkbook::Load() {
  const CString& file = m_package.Name().IsEmpty() ? m_path : m_package.Name();
  m_workbookPart = m_package.MainPart();
  if (m_workbookPart.empty()) ThrowFailure(kBadFormat, file, "_rels/.rels", "no workbook relationship");
  const std::string type = m_package.ContentType(m_workbookPart);
  if (type == kWorkbookTemplateType) {
    m_template = true;
  } else if (type != kWorkbookType) {
    ThrowFailure(kBadFormat, file, m_workbookPart, "not a workbook (content type \"" + type + "\")");
  }
  pugi::xml_document workbookXml;
  ParseXmlPart(workbookXml, m_package.Get(m_workbookPart), file, m_workbookPart);

  std::map<std::string, std::string> targets;
  std::string sharedStringsPart, stylesPart;
  for (const Relationship& r : m_package.Relationships(m_workbookPart)) {
    // An external target lies outside the package. A sheet that refers to one is not in the map
    // and is refused below as having no part.
    if (r.external) continue;
    const std::string target = Package::ResolveTarget(m_workbookPart, r.target);
    targets[r.id] = target;
    if (r.type == rel::kSharedStrings) sharedStringsPart = target;
    if (r.type == rel::kStyles) stylesPart = target;
  }

  std::vector<std::string> strings;
  if (!sharedStringsPart.empty()) {
    pugi::xml_document sst;
    ParseXmlPart(sst, m_package.Get(sharedStringsPart), file, sharedStringsPart);
    for (pugi::xml_node si : sst.document_element().children()) {
      // Cells refer to strings by position, so an item with no text is still added; leaving it out
      // would shift the index of each later one.
      if (std::strcmp(LocalName(si), "si") == 0) strings.push_back(ItemText(si));
    }
  }

  m_styles = std::make_unique<Styles>();
  if (!stylesPart.empty()) {
    m_styles->part = stylesPart;
    ParseXmlPart(m_styles->doc, m_package.Get(stylesPart), file, stylesPart);
  } else {
    // The file has no relationship to this part yet; BuildPackage adds it when the workbook is
    // saved.
    m_styles->part = "xl/styles.xml";
    m_styles->doc.load_string(kDefaultStyles);
  }
  const int xfCount = m_styles->XfCount();

  // Without a sheets element this is a null node and the loop does not run, which ends in the
  // error after it.
  const pugi::xml_node sheetsNode = Child(workbookXml.document_element(), "sheets");
  for (pugi::xml_node sheetNode : sheetsNode.children()) {
    if (std::strcmp(LocalName(sheetNode), "sheet") != 0) continue;
    auto data = std::make_unique<detail::SheetData>();
    data->name = sheetNode.attribute("name").value();
    data->relId = RelationshipIdOf(sheetNode);
    const auto target = targets.find(data->relId);
    if (target == targets.end()) {
      ThrowFailure(kBadFormat, file, m_workbookPart, "sheet \"" + data->name + "\" has no part");
    }
    data->part = target->second;
    const std::string& part = data->part;
    ParseXmlPart(data->xml, m_package.Get(part), file, part);
    const pugi::xml_node root = data->xml.document_element();
    if (std::strcmp(LocalName(root), "worksheet") != 0) {
      ThrowFailure(kBadFormat, file, part, "not a worksheet (charts and dialog sheets are not read)");
    }
    const auto fail = [&](const std::string& problem) { ThrowFailure(kBadFormat, file, part, problem); };
    // The dimension is checked but not kept, so a sheet that declares itself too large is refused
    // before its rows are read. WriteSheet works out a new one from the cells.
    if (pugi::xml_node dimension = Child(root, "dimension")) {
      int r1, c1, r2, c2;
      if (!ParseRangeRef(dimension.attribute("ref").value(), r1, c1, r2, c2)) {
        fail(std::string("sheet dimension \"") + dimension.attribute("ref").value() + "\" beyond the cap of " +
             std::to_string(detail::kMaxRows) + " rows and column ZZ");
      }
    }
    if (pugi::xml_node cols = Child(root, "cols")) {
      for (pugi::xml_node col : cols.children()) {
        const int min = IntAttribute(col, "min", 0);
        // Definitions often run to the last column the format allows, so the end is cut to the cap
        // instead of refused; without this the loop would index past data->columns. A missing max
        // reads as 0 and defines nothing.
        const int max = std::min(IntAttribute(col, "max", 0), detail::kMaxColumns);
        if (min < 1) fail("column definition without a first column");
        for (int c = min; c <= max; ++c) {
          detail::ColumnData& column = data->columns[static_cast<size_t>(c)];
          column.width = col.attribute("width").as_double();
          // -1 means that the column has no style of its own, which differs from style 0;
          // WriteSheet writes the attribute only from 0 up.
          column.style = col.attribute("style") ? IntAttribute(col, "style", 0) : -1;
          column.hidden = col.attribute("hidden").as_bool();
          column.bestFit = col.attribute("bestFit").as_bool();
          column.customWidth = col.attribute("customWidth").as_bool();
          if (column.style >= xfCount) fail("column style " + std::to_string(column.style) + " out of range");
        }
      }
    }
    // The rows in order of their numbers: as the file gives them, unless it gives them out of order
    // (which would otherwise move the rows read so far for each one), and then sorted once; a row given
    // twice reads as one, its later parts over its earlier ones.
    std::vector<std::pair<int, pugi::xml_node>> rowNodes;
    // A row without a number follows the one before it: rows given as 5, none, 9 are read as 5, 6
    // and 9.
    int nextRow = 1;
    bool inOrder = true;
    for (pugi::xml_node rowNode : Child(root, "sheetData").children()) {
      if (std::strcmp(LocalName(rowNode), "row") != 0) continue;
      const int r = IntAttribute(rowNode, "r", nextRow);
      // Equal neighbours count as in order, so a repeated row alone does not cause a sort.
      inOrder = inOrder && (rowNodes.empty() || rowNodes.back().first <= r);
      rowNodes.emplace_back(r, rowNode);
      nextRow = r + 1;
    }
    if (!inOrder) {
      // The sort has to be stable: rows with the same number must keep their file order, or the
      // earlier one could be applied last and win.
      std::stable_sort(rowNodes.begin(), rowNodes.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (const auto& [r, rowNode] : rowNodes) {
      if (r < 1 || r > detail::kMaxRows) fail("row number " + std::to_string(r) + " out of range");
      // Since the numbers ascend, a repeat can only equal the last row: 4, 4, 7 makes two rows,
      // the second 4 being read into the first.
      if (data->rows.empty() || data->rows.back().number != r) data->rows.Append(detail::RowData(r));
      detail::RowData& row = data->rows.back();
      // The style counts only when customFormat is set. For a repeated row without it the earlier
      // style stays, while height and hidden below are overwritten.
      if (rowNode.attribute("customFormat").as_bool()) row.style = IntAttribute(rowNode, "s", -1);
      if (row.style >= xfCount) fail("row style out of range");
      row.customHeight = rowNode.attribute("customHeight").as_bool();
      row.height = rowNode.attribute("ht").as_double();
      row.hidden = rowNode.attribute("hidden").as_bool();
      int nextColumn = 1;
      for (pugi::xml_node c : rowNode.children()) {
        if (std::strcmp(LocalName(c), "c") != 0) continue;
        // A cell without a reference takes the column after the previous cell, so one that follows
        // C4 is read as D4. A reference that names another row than the one it stands in is
        // refused.
        int cellRow = r, cellColumn = nextColumn;
        if (c.attribute("r") && (!detail::ParseCellRef(c.attribute("r").value(), cellRow, cellColumn) || cellRow != r)) {
          fail(std::string("cell reference \"") + c.attribute("r").value() + "\" out of range (columns end at ZZ)");
        }
        // Catches cells placed by counting, whose column did not come from a parsed reference.
        if (cellColumn > detail::kMaxColumns) fail("cell beyond column ZZ");
        nextColumn = cellColumn + 1;
        detail::Cell cell(cellColumn);
        cell.style = IntAttribute(c, "s", 0);
        // Checked here once, so a cell read from the file cannot refer to a format that does not
        // exist.
        if (cell.style < 0 || cell.style >= xfCount) fail("cell style " + std::to_string(cell.style) + " out of range");
        const std::string t = c.attribute("t").value();
        const pugi::xml_node v = Child(c, "v");
        if (pugi::xml_node f = Child(c, "f")) cell.SetFormula(f.text().get());
        // The t attribute decides how v is read. A shared string or boolean without v leaves the
        // cell without a value but still with its style and formula.
        if (t == "s") {
          if (v) {
            const long long index = v.text().as_llong(-1);
            // An empty v reads as -1 and is refused. The sign is tested before the cast, which
            // would turn a negative index into a huge one.
            if (index < 0 || static_cast<unsigned long long>(index) >= strings.size()) {
              ThrowFailure(kBadFormat, file, sharedStringsPart.empty() ? part : sharedStringsPart,
                           "shared-string index " + std::string(v.text().get()) + " out of range in " + part);
            }
            cell.SetText(detail::Cell::Text, strings[static_cast<size_t>(index)]);
          }
        } else if (t == "inlineStr") {
          cell.SetText(detail::Cell::Text, ItemText(Child(c, "is")));
        } else if (t == "str") {
          cell.SetText(detail::Cell::Text, v.text().get());
        } else if (t == "b") {
          if (v) {
            cell.SetNumber(detail::Cell::Boolean, v.text().as_int() != 0 ? 1 : 0);
          }
        } else if (t == "e") {
          cell.SetText(detail::Cell::Error, v.text().get());
        } else if (v) {
          const char* text = v.text().get();
          double number = 0;
          // std::from_chars ignores the locale, so "1.5" reads the same where a comma is the
          // decimal sign.
          const auto result = std::from_chars(text, text + std::strlen(text), number);
          if (result.ec != std::errc()) fail(std::string("number \"") + text + "\" unreadable");
          cell.SetNumber(detail::Cell::Number, number);
        }
        row.cells.Put(std::move(cell));
      }
    }
    if (pugi::xml_node merges = Child(root, "mergeCells")) {
      for (pugi::xml_node merge : merges.children()) {
        detail::MergedRange m{};
        if (!ParseRangeRef(merge.attribute("ref").value(), m.row1, m.col1, m.row2, m.col2)) {
          fail(std::string("merged range \"") + merge.attribute("ref").value() + "\" out of range");
        }
        data->merges.push_back(m);
      }
    }
    m_sheets.push_back(std::make_shared<ExcelWorksheet>(*this, std::move(data)));
  }
  if (m_sheets.empty()) ThrowFailure(kBadFormat, file, m_workbookPart, "a workbook without sheets");
}

CString ExcelWorkbook::Name() const { return m_name; }
// A new workbook goes by its name alone, such as "Book1", until it has been saved to a path.
CString ExcelWorkbook::FullName() const { return m_everSaved ? m_path : m_name; }

// Callers can keep a shared pointer to a workbook after it is closed, so the public calls check
// this first.
void ExcelWorkbook::CheckOpen() const {
  if (!m_open) throw OfficeError(kDisconnected, m_name.ToUtf8() + ": the workbook is closed");
}

long ExcelWorkbook::SheetCount() const {
  CheckOpen();
  return static_cast<long>(m_sheets.size());
}

std::shared_ptr<ExcelWorksheet> ExcelWorkbook::Sheet(long index) const {
  CheckOpen();
  if (index < 1 || index > static_cast<long>(m_sheets.size())) {
    throw OfficeError(kBadIndex, m_name.ToUtf8() + ": no sheet " + std::to_string(index));
  }
  return m_sheets[static_cast<size_t>(index - 1)];
}

// Text is looked up as a sheet name without regard to case; anything else is converted to a
// number, and its range is checked by the overload above.
std::shared_ptr<ExcelWorksheet> ExcelWorkbook::Sheet(const VARIANT& index) const {
  CheckOpen();
  if (index.vt == VT_BSTR) {
    const CString name(index.bstrVal);
    for (const auto& sheet : m_sheets) {
      if (sheet->Name().CompareNoCase(name) == 0) return sheet;
    }
    throw OfficeError(kBadIndex, m_name.ToUtf8() + ": no sheet \"" + name.ToUtf8() + "\"");
  }
  CComVariant number;
  if (FAILED(VariantChangeType(&number, &index, 0, VT_I4))) {
    throw OfficeError(E_INVALIDARG, m_name.ToUtf8() + ": sheet index is not a number");
  }
  return Sheet(static_cast<long>(number.lVal));
}

// Leaving out one sheet lets it be given its own name again, or the same name in other case,
// without clashing with itself.
bool ExcelWorkbook::IsNameOfOtherSheet(const std::string& name, const ExcelWorksheet* except) const {
  const CString wanted = CString::FromUtf8(name);
  for (const auto& sheet : m_sheets) {
    if (sheet.get() != except && sheet->Name().CompareNoCase(wanted) == 0) return true;
  }
  return false;
}

void ExcelWorkbook::CallByName(const CString& member) {
  CheckOpen();
  if (member.CompareNoCase(u"RefreshAll") == 0) return;  // no data connections are ever kept
  throw OfficeError(kDispUnknownName, m_name.ToUtf8() + ": no member \"" + member.ToUtf8() + "\"");
}

// ---- styles ----

int ExcelWorkbook::StyleAlignment(int style) const {
  pugi::xml_node xf = m_styles->Xf(style);
  // A format without an alignment element gives empty text here and so ends at 1, as do values
  // that have no case below, such as "justify".
  const std::string horizontal = Child(xf, "alignment").attribute("horizontal").value();
  if (horizontal == "left") return -4131;
  if (horizontal == "center") return -4108;
  if (horizontal == "right") return -4152;
  return 1;
}

// Makes a new format instead of changing the given one, which other cells may share. Centring
// style 0 when it is the only format appends index 1, and asking again returns 1 from the cache.
int ExcelWorkbook::StyleWithAlignment(int style, int horizontal) {
  const auto key = std::make_pair(style, horizontal);
  const auto found = m_styles->alignmentCache.find(key);
  if (found != m_styles->alignmentCache.end()) return found->second;
  // The copy is finished in a document of its own and enters cellXfs only through AppendXf.
  pugi::xml_document scratch;
  pugi::xml_node xf = scratch.append_copy(m_styles->Xf(style));
  pugi::xml_node alignment = Child(xf, "alignment");
  // The file format wants alignment ahead of an xf's other children, such as protection, hence the
  // prepend.
  if (!alignment) alignment = xf.prepend_child(Named(xf, "alignment").c_str());
  const char* value = horizontal == -4131 ? "left" : horizontal == -4108 ? "center" : horizontal == -4152 ? "right" : "general";
  // Removing and adding again leaves exactly one such attribute, whether or not there was one
  // before; the element's other settings, such as wrapping, stay.
  alignment.remove_attribute("horizontal");
  alignment.prepend_attribute("horizontal") = value;
  xf.remove_attribute("applyAlignment");
  xf.append_attribute("applyAlignment") = 1;
  const int index = m_styles->AppendXf(xf);
  m_styles->alignmentCache[key] = index;
  return index;
}

// A null pointer means that the property is left as the style has it. The result is a new font,
// and a new format that differs from the given one only in using it, so alignment set earlier is
// kept.
int ExcelWorkbook::StyleWithFont(int style, const CString* name, const double* size, const bool* bold,
                                 const bool* italic) {
  // "~" stands for a property not asked for, which keeps it apart from a given value: style 0 with
  // only bold set on has the key "0|~|~|1|~".
  std::string key = std::to_string(style) + "|" + (name ? name->ToUtf8() : "~") + "|" +
                    (size ? std::to_string(*size) : "~") + "|" + (bold ? (*bold ? "1" : "0") : "~") + "|" +
                    (italic ? (*italic ? "1" : "0") : "~");
  const auto found = m_styles->fontCache.find(key);
  if (found != m_styles->fontCache.end()) return found->second;
  pugi::xml_node fonts = m_styles->Fonts();
  const int fontId = IntAttribute(m_styles->Xf(style), "fontId", 0);
  pugi::xml_node base;
  int i = 0;
  for (pugi::xml_node font : fonts.children()) {
    if (i++ == fontId) base = font;
  }
  // A fontId beyond the list falls back to the first font, which Fonts() guarantees to exist.
  if (!base) base = fonts.first_child();
  pugi::xml_node font = fonts.append_copy(base);
  const auto setFlag = [&](const char* local, bool on) {
    pugi::xml_node flag = Child(font, local);
    if (on && !flag) font.prepend_child(Named(font, local).c_str());
    if (!on && flag) font.remove_child(flag);
  };
  if (bold) setFlag("b", *bold);
  if (italic) setFlag("i", *italic);
  if (size) {
    pugi::xml_node sz = Child(font, "sz");
    if (!sz) sz = font.append_child(Named(font, "sz").c_str());
    sz.remove_attribute("val");
    sz.append_attribute("val") = *size;
  }
  if (name) {
    pugi::xml_node n = Child(font, "name");
    if (!n) n = font.append_child(Named(font, "name").c_str());
    n.remove_attribute("val");
    n.append_attribute("val") = name->ToUtf8().c_str();
  }
  // Counted from the elements, since the count attribute may be missing or wrong. The new font is
  // the last one, so with one font before, the count is 2 and the new fontId 1.
  int fontCount = 0;
  for (pugi::xml_node f : fonts.children()) {
    (void)f;
    ++fontCount;
  }
  fonts.remove_attribute("count");
  fonts.prepend_attribute("count") = fontCount;
  pugi::xml_document scratch;
  pugi::xml_node xf = scratch.append_copy(m_styles->Xf(style));
  xf.remove_attribute("fontId");
  xf.append_attribute("fontId") = fontCount - 1;
  xf.remove_attribute("applyFont");
  xf.append_attribute("applyFont") = 1;
  const int index = m_styles->AppendXf(xf);
  m_styles->fontCache[key] = index;
  return index;
}

// ---- writing ----

namespace {

// Character data as the XML writer escapes it: markup characters as entities, control characters other
// than tab, line feed and carriage return as numeric references.
void AppendEscaped(std::string& out, std::string_view text) {
  for (const char ch : text) {
    // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would pass the test
    // for less than 32; the cast keeps them out of that branch, so they are copied unchanged.
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '&') {
      out += "&amp;";
    } else if (ch == '<') {
      out += "&lt;";
    } else if (ch == '>') {
      out += "&gt;";
    } else if (byte < 32 && ch != '\t' && ch != '\n' && ch != '\r') {
      out += "&#";
      // Two digits are enough for 0 to 31: byte 7 gives "07" and byte 27 gives "27".
      out += static_cast<char>('0' + byte / 10);
      out += static_cast<char>('0' + byte % 10);
      out += ';';
    } else {
      out += ch;
    }
  }
}

// The text goes in as it is, so callers must escape it first.
void AppendElement(std::string& out, const std::string& name, const char* text) {
  out += '<';
  out += name;
  out += '>';
  out += text;
  out += "</";
  out += name;
  out += '>';
}

// Nothing is escaped here either; the values passed are numbers, cell references and fixed words.
void AppendAttribute(std::string& out, const char* name, const char* value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += value;
  out += '"';
}

void AppendAttribute(std::string& out, const char* name, long long value) {
  AppendAttribute(out, name, std::to_string(value).c_str());
}

// The sheet's rows and cells as the markup of its sheetData element, written straight into `rows`: a sheet of
// thousands of cells made as document nodes first cost a node, attribute and text per value on the heap.
// Shared strings are numbered in the order first met. The rest of the sheet (dimension, columns, merges)
// is set on its document.
void WriteSheet(detail::SheetData& data, std::map<std::string, int, std::less<>>& stringIndex,
                std::vector<const std::string*>& strings, std::string& rows) {
  // The rows in the model are what counts, so the element's old children are dropped. They are not
  // put back in this document; the caller joins the markup in `rows` to the saved text.
  pugi::xml_node root = data.xml.document_element();
  pugi::xml_node sheetData = Child(root, "sheetData");
  if (!sheetData) sheetData = root.append_child(Named(root, "sheetData").c_str());
  while (sheetData.first_child()) sheetData.remove_child(sheetData.first_child());
  const std::string rowName = Named(root, "row"), cName = Named(root, "c"), vName = Named(root, "v"),
                    fName = Named(root, "f");
  // Starting from 1 gives a sheet without rows the extent "A1:A1".
  int maxRow = 1, maxColumn = 1;
  std::string ref, value;
  char height[32];
  for (const detail::RowData& row : data.rows) {
    const int r = row.number;
    // An empty row is worth writing only for its own format. One without cells or format is left
    // out, and since rows carry their numbers the gap does no harm.
    const bool rowFormatted = row.style >= 0 || row.customHeight || row.hidden;
    if (row.cells.empty() && !rowFormatted) continue;
    rows += '<';
    rows += rowName;
    AppendAttribute(rows, "r", r);
    if (row.style >= 0) {
      AppendAttribute(rows, "s", row.style);
      AppendAttribute(rows, "customFormat", 1);
    }
    if (row.customHeight && row.height > 0) {
      // As the document writer gives a double: 17 significant digits.
      std::snprintf(height, sizeof height, "%.17g", row.height);
      AppendAttribute(rows, "ht", height);
      AppendAttribute(rows, "customHeight", 1);
    }
    if (row.hidden) AppendAttribute(rows, "hidden", 1);
    // Rows kept only for their format also extend the dimension.
    maxRow = std::max(maxRow, r);
    if (row.cells.empty()) {
      rows += "/>";
      continue;
    }
    rows += '>';
    for (const detail::Cell& cell : row.cells) {
      const int c = cell.Key();
      rows += '<';
      rows += cName;
      ref = detail::ColumnLetters(c);
      ref += std::to_string(r);
      AppendAttribute(rows, "r", ref.c_str());
      maxColumn = std::max(maxColumn, c);
      // Style 0 is left out, because a missing s attribute means the same to Load.
      if (cell.style != 0) AppendAttribute(rows, "s", cell.style);
      value.clear();
      bool hasValue = true;
      switch (cell.ValueKind()) {
        case detail::Cell::Empty: hasValue = false; break;
        case detail::Cell::Number: {
          char buffer[32];
          // Gives the shortest text that reads back as the same double, whatever the locale, so
          // 0.1 is written as "0.1". No terminator is added, hence the assignment up to
          // result.ptr.
          const auto result = std::to_chars(buffer, buffer + sizeof buffer, cell.NumberValue());
          value.assign(buffer, result.ptr);
          break;
        }
        case detail::Cell::Text: {
          // Text in a formula cell is the formula's result and is written in the cell itself, so
          // it takes no place in the shared table.
          if (cell.HasFormula()) {
            AppendAttribute(rows, "t", "str");
            AppendEscaped(value, XmlSafe(std::string(cell.TextValue())));
            break;
          }
          auto found = stringIndex.find(cell.TextValue());
          if (found == stringIndex.end()) {
            found = stringIndex.emplace(std::string(cell.TextValue()), static_cast<int>(strings.size())).first;
            // std::map does not move its keys when others are inserted, so these pointers stay
            // valid; another container might break that. The texts "a", "b", "a" get the numbers
            // 0, 1, 0.
            strings.push_back(&found->first);
          }
          AppendAttribute(rows, "t", "s");
          value = std::to_string(found->second);
          break;
        }
        case detail::Cell::Boolean:
          AppendAttribute(rows, "t", "b");
          value = cell.NumberValue() != 0 ? "1" : "0";
          break;
        case detail::Cell::Error:
          AppendAttribute(rows, "t", "e");
          AppendEscaped(value, cell.TextValue());
          break;
      }
      // A cell with neither value nor formula is still written, as it may be there for its style.
      if (!cell.HasFormula() && !hasValue) {
        rows += "/>";
        continue;
      }
      rows += '>';
      // The file format requires the formula ahead of the value.
      if (cell.HasFormula()) {
        std::string formula;
        AppendEscaped(formula, XmlSafe(std::string(cell.Formula())));
        AppendElement(rows, fName, formula.c_str());
      }
      if (hasValue) AppendElement(rows, vName, value.c_str());
      rows += "</";
      rows += cName;
      rows += '>';
    }
    rows += "</";
    rows += rowName;
    rows += '>';
  }
  if (pugi::xml_node dimension = Child(root, "dimension")) {
    dimension.remove_attribute("ref");
    // The extent starts at A1 even when the cells do not: cells in C3:D9 give "A1:D9".
    const std::string extent = "A1:" + detail::ColumnLetters(maxColumn) + std::to_string(maxRow);
    dimension.append_attribute("ref") = extent.c_str();
  }
  // Columns: runs of equal definitions.
  if (pugi::xml_node cols = Child(root, "cols")) root.remove_child(cols);
  pugi::xml_node cols;
  // Each pass takes the longest run of equal columns and continues after it. If only columns 2 to
  // 4 share a width, the runs are 1, 2 to 4 and the rest, and just the middle one is written, with
  // min 2 and max 4.
  for (int c = 1; c <= detail::kMaxColumns;) {
    const detail::ColumnData& column = data.columns[static_cast<size_t>(c)];
    int end = c;
    while (end < detail::kMaxColumns) {
      const detail::ColumnData& next = data.columns[static_cast<size_t>(end + 1)];
      if (next.width != column.width || next.style != column.style || next.hidden != column.hidden ||
          next.bestFit != column.bestFit || next.customWidth != column.customWidth) {
        break;
      }
      ++end;
    }
    if (column.width > 0 || column.style >= 0 || column.hidden) {
      // Created on first need, since the format does not allow an empty cols element, and placed
      // ahead of sheetData, where the format wants it.
      if (!cols) cols = root.insert_child_before(Named(root, "cols").c_str(), sheetData);
      pugi::xml_node col = cols.append_child(Named(root, "col").c_str());
      col.append_attribute("min") = c;
      col.append_attribute("max") = end;
      // A column known only by its style or by being hidden has no width of its own, so it gets
      // this one.
      col.append_attribute("width") = column.width > 0 ? column.width : 9.140625;
      if (column.style >= 0) col.append_attribute("style") = column.style;
      if (column.hidden) col.append_attribute("hidden") = 1;
      if (column.bestFit) col.append_attribute("bestFit") = 1;
      if (column.customWidth) col.append_attribute("customWidth") = 1;
    }
    c = end + 1;
  }
  // Removed even when no merges are left; otherwise ranges since unmerged would come back on
  // saving.
  if (pugi::xml_node merges = Child(root, "mergeCells")) root.remove_child(merges);
  if (!data.merges.empty()) {
    static const char* const kBefore[] = {"sheetData", "sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios",
                                          "autoFilter", "sortState", "dataConsolidate", "customSheetViews"};
    pugi::xml_node after = sheetData;
    // The format fixes the order of a worksheet's children, so the merges go after the last one
    // present from the list. With sheetData, autoFilter and pageMargins they land between the last
    // two.
    for (pugi::xml_node node : root.children()) {
      for (const char* name : kBefore) {
        if (std::strcmp(LocalName(node), name) == 0) after = node;
      }
    }
    pugi::xml_node merges = root.insert_child_after(Named(root, "mergeCells").c_str(), after);
    merges.append_attribute("count") = static_cast<unsigned>(data.merges.size());
    for (const detail::MergedRange& m : data.merges) {
      const std::string mergeRef = detail::ColumnLetters(m.col1) + std::to_string(m.row1) + ":" +
                                   detail::ColumnLetters(m.col2) + std::to_string(m.row2);
      merges.append_child(Named(root, "mergeCell").c_str()).append_attribute("ref") = mergeRef.c_str();
    }
  }
}

}  // namespace

// Works on a copy, so m_package stays as it was read and each save starts from it again. Parts not
// replaced here are carried over unchanged.
Package ExcelWorkbook::BuildPackage() const {
  CheckOpen();
  Package package = m_package;
  // Saved as a workbook whatever it was read as, so office suites open it as a document.
  package.SetOverride(m_workbookPart, kWorkbookType);
  // The calculation chain lists formula cells by address; rows moved, so the suite rebuilds it.
  std::vector<Relationship> relationships = package.Relationships(m_workbookPart);
  std::vector<Relationship> kept;
  bool haveSharedStrings = false, haveStyles = false;
  std::string sharedStringsPart = "xl/sharedStrings.xml";
  for (const Relationship& r : relationships) {
    const std::string target = Package::ResolveTarget(m_workbookPart, r.target);
    // Only the end of the type is compared, so the namespace before it does not matter. The size
    // test keeps size() - 9 from wrapping round. Part and relationship go together, or the
    // relationship would point at nothing.
    if (r.type.size() >= 9 && r.type.compare(r.type.size() - 9, 9, "calcChain") == 0) {
      package.Remove(target);
      continue;
    }
    if (r.type == rel::kSharedStrings) {
      // An existing table keeps its part name, so the new one replaces it instead of standing
      // beside it.
      haveSharedStrings = true;
      sharedStringsPart = target;
    }
    if (r.type == rel::kStyles) haveStyles = true;
    kept.push_back(r);
  }
  // Gives the lowest free id: with rId1, rId2 and rId4 taken it returns rId3. It sees `kept` by
  // reference, so the id given to the shared strings is already taken when the styles ask.
  const auto newId = [&kept]() {
    for (int n = 1;; ++n) {
      const std::string id = "rId" + std::to_string(n);
      bool used = false;
      for (const Relationship& r : kept) used = used || r.id == id;
      if (!used) return id;
    }
  };
  if (!haveSharedStrings) kept.push_back({newId(), rel::kSharedStrings, "sharedStrings.xml", false});
  if (!haveStyles) kept.push_back({newId(), rel::kStyles, "styles.xml", false});
  package.SetRelationships(m_workbookPart, kept);

  pugi::xml_document workbookXml;
  ParseXmlPart(workbookXml, m_package.Get(m_workbookPart), m_package.Name(), m_workbookPart);
  pugi::xml_node sheetsNode = Child(workbookXml.document_element(), "sheets");
  size_t i = 0;
  for (pugi::xml_node sheetNode : sheetsNode.children()) {
    if (std::strcmp(LocalName(sheetNode), "sheet") != 0 || i >= m_sheets.size()) continue;
    // Names are matched by position, which holds because Load filled m_sheets in the order of
    // these elements.
    sheetNode.attribute("name").set_value(m_sheets[i++]->Data().name.c_str());
  }
  // Formula results are written as stored and not calculated here, so the program that opens the
  // file is asked to recalculate.
  if (pugi::xml_node calcPr = Child(workbookXml.document_element(), "calcPr")) {
    calcPr.remove_attribute("fullCalcOnLoad");
    calcPr.append_attribute("fullCalcOnLoad") = 1;
  }
  package.Set(m_workbookPart, SaveXml(workbookXml));

  // Shared by all sheets, so a text used on two of them is stored once. The map must outlive
  // `strings`, which points at its keys, and the table can be written only after the last sheet.
  std::map<std::string, int, std::less<>> stringIndex;
  std::vector<const std::string*> strings;
  for (const auto& sheet : m_sheets) {
    // WriteSheet changes the sheet's XML document but not its cells, rows, columns or merges, so
    // this const function may be called again and start from the same data.
    detail::SheetData& data = const_cast<detail::SheetData&>(sheet->Data());
    std::string rows;
    WriteSheet(data, stringIndex, strings, rows);
    if (rows.empty()) {
      package.Set(data.part, SaveXml(data.xml));
      continue;
    }
    // The rows take the place of a mark left in the empty sheetData element.
    pugi::xml_node sheetData = Child(data.xml.document_element(), "sheetData");
    // Markup added as text would be escaped by the XML writer. A processing instruction comes out
    // unchanged, which makes its place easy to find in the saved text.
    pugi::xml_node mark = sheetData.append_child(pugi::node_pi);
    mark.set_name(kRowsMark);
    const std::string xml = SaveXml(data.xml);
    // Taken out before anything below can throw, so no mark stays behind in the sheet's document
    // for the next save.
    sheetData.remove_child(mark);
    const std::string placed = std::string("<?") + kRowsMark + "?>";
    const size_t at = xml.find(placed);
    if (at == std::string::npos) ThrowFailure(E_FAIL, m_name, data.part, "the sheet's rows have no place");
    std::string written;
    written.reserve(xml.size() + rows.size());
    // What stands before the mark, then the rows, then what stands after it: the mark itself is
    // dropped.
    written.append(xml, 0, at).append(rows).append(xml, at + placed.size(), std::string::npos);
    package.Set(data.part, std::move(written));
  }
  pugi::xml_document sst;
  pugi::xml_node decl = sst.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  pugi::xml_node sstRoot = sst.append_child("sst");
  sstRoot.append_attribute("xmlns") = kSheetNs;
  sstRoot.append_attribute("count") = static_cast<unsigned>(strings.size());
  sstRoot.append_attribute("uniqueCount") = static_cast<unsigned>(strings.size());
  // The position in this list is the number the cells already carry, so the order must not change.
  // Each item is written as one plain text.
  for (const std::string* text : strings) {
    pugi::xml_node t = sstRoot.append_child("si").append_child("t");
    t.text() = XmlSafe(*text).c_str();
    // Without this attribute a reader may drop the outer spaces. The test for empty comes first
    // because front() and back() need at least one character.
    if (!text->empty() && (text->front() == ' ' || text->back() == ' ' || text->find('\n') != std::string::npos)) {
      t.append_attribute("xml:space") = "preserve";
    }
  }
  package.Set(sharedStringsPart, SaveXml(sst));
  package.SetOverride(sharedStringsPart, kSharedStringsType);
  package.Set(m_styles->part, SaveXml(m_styles->doc));
  package.SetOverride(m_styles->part, kStylesType);
  return package;
}

// The whole package is built before the path is touched, so an error while building leaves an
// existing file as it was.
void ExcelWorkbook::WriteTo(const CString& path) {
  Package package = BuildPackage();
  package.SetName(path);
  package.Write(path);
}

void ExcelWorkbook::Save() {
  CheckOpen();
  if (!m_everSaved) throw OfficeError(kFileFailure, m_name.ToUtf8() + ": never saved, so there is no file to save to");
  if (m_template) ThrowFailure(kAccessDenied, m_path, m_workbookPart, "a template is not saved over");
  if (m_readOnly) ThrowFailure(kAccessDenied, m_path, "", "opened read-only, not saved over");
  WriteTo(m_path);
  // Set only after the write, so a failed save still counts as unsaved.
  m_saved = true;
}

void ExcelWorkbook::SaveAs(const VARIANT& fileName, const VARIANT& fileFormat, const VARIANT& /*accessMode*/) {
  CheckOpen();
  if (fileName.vt != VT_BSTR || SysStringLen(fileName.bstrVal) == 0) {
    throw OfficeError(E_INVALIDARG, m_name.ToUtf8() + ": save as without a file name");
  }
  // COM passes an argument the caller left out as VT_ERROR with DISP_E_PARAMNOTFOUND; that and an
  // empty variant both mean that no format was asked for.
  const bool missing = fileFormat.vt == VT_EMPTY || (fileFormat.vt == VT_ERROR && fileFormat.scode == DISP_E_PARAMNOTFOUND);
  if (!missing) {
    CComVariant format;
    if (FAILED(VariantChangeType(&format, &fileFormat, 0, VT_I4)) || (format.lVal != 51 && format.lVal != 56)) {
      throw OfficeError(E_INVALIDARG, m_name.ToUtf8() + ": only workbook formats 51 and 56 are written (as .xlsx)");
    }
  }
  const CString path(fileName.bstrVal);
  // Only the workbook's own file is protected; saving a template or read-only workbook under
  // another path is allowed.
  if ((m_template || m_readOnly) && path::IsSamePath(path, m_path) && m_everSaved) {
    ThrowFailure(kAccessDenied, m_path, m_workbookPart, "a template or read-only workbook is not saved over");
  }
  WriteTo(path);
  // The workbook takes on its new identity only after the write succeeded; a failure above leaves
  // name, path and flags as they were. The new file is an ordinary workbook, so Save works on it
  // from here on.
  m_path = path;
  m_name = path::GetFileName(path);
  m_package.SetName(path);
  m_template = false;
  m_readOnly = false;
  m_everSaved = true;
  m_saved = true;
}

void ExcelWorkbook::Close(const VARIANT& saveChanges, const VARIANT& fileName, const VARIANT& /*routeWorkbook*/) {
  CheckOpen();
  // Erasing the entry in the application's list may drop the last other reference; this one keeps
  // the object alive until the function returns.
  const std::shared_ptr<ExcelWorkbook> keepAlive = shared_from_this();
  CComVariant save;
  // An argument that is missing, empty or not convertible to a boolean means closing without
  // saving.
  const bool wantSave = saveChanges.vt != VT_ERROR && saveChanges.vt != VT_EMPTY &&
                        SUCCEEDED(VariantChangeType(&save, &saveChanges, 0, VT_BOOL)) && save.boolVal != VARIANT_FALSE;
  std::string refused;
  // A workbook unchanged since its last save is already in its file.
  if (wantSave && !(m_everSaved && m_saved)) {
    try {
      // The file name is used only for a workbook never saved before. Without one, Save refuses
      // such a workbook and the refusal is reported at the end.
      if (!m_everSaved && fileName.vt == VT_BSTR) {
        SaveAs(fileName, CComVariant(), CComVariant());
      } else {
        Save();
      }
    } catch (const OfficeError& e) {
      // The error is held back so that the workbook still closes and leaves the list; it is thrown
      // as the last step.
      refused = e.what();
    }
  }
  m_open = false;
  if (m_application != nullptr) {
    // Workbooks() throws once the application has quit, which is why Quit closes the workbooks
    // while it still counts as running.
    auto& open = m_application->Workbooks().m_open;
    for (auto it = open.begin(); it != open.end(); ++it) {
      if (it->get() == this) {
        open.erase(it);
        // The erase invalidates the iterator, so the loop has to end here.
        break;
      }
    }
  }
  if (!refused.empty()) throw OfficeError(kAccessDenied, "closed without saving: " + refused);
}

}  // namespace mrv::office
