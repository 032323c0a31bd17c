/*
 * Gives tests a scratch folder on disk and builds minimal Office packages in memory, so no binary
 * fixtures are needed. The two builders put the caller's XML into a fixed frame of content types,
 * relationships and styles, and return the package without writing it. A test can then save or
 * serialize it, and read the result back through the file helpers or part by part. Files placed in
 * the scratch folder last only as long as the object that made it.
 */
#include "OfficeTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/TempFiles.h"

namespace officetest {

// mkdtemp replaces the six X characters in place and creates the folder, so the pattern needs a
// writable buffer and holds the real name afterwards.
TempFolder::TempFolder() {
  std::string pattern = mrv::GetPrivateTempFolder().ToUtf8();
  // The empty check comes first because back() on an empty string is undefined; a slash is added
  // only when the base path lacks one.
  if (!pattern.empty() && pattern.back() != '/') pattern += '/';
  pattern += "office-XXXXXX";
  char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  m_folder = pattern;
}

// Uses the error_code overload because an exception leaving a destructor would end the whole test
// run; a failed removal is ignored.
TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

CString TempFolder::Path(const char* name) const { return CString::FromUtf8(SystemPath(name)); }
std::string TempFolder::SystemPath(const char* name) const { return m_folder + "/" + name; }

// Lists direct entries only, as bare names and without descending into subfolders. The sort is
// needed because directory iteration has no defined order, and it lets tests compare against a
// fixed list.
std::vector<std::string> TempFolder::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Binary mode keeps zip bytes unchanged. A file that can't be opened gives an empty string, the
// same result as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces any existing content; the stream closes on return, so the bytes can be read back
// straight afterwards.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Cells reach the fixed parts by zero-based index: t="s" with value 0 shows the first of
// `strings`, and s="1" picks the second cell format, whose fontId 1 is the bold font. Relationship
// targets are relative to the xl folder, and the sheet's r:id must match the rId1 entry.
mrv::office::Package MakeWorkbook(const std::string& sheetXml, const std::vector<std::string>& strings,
                                  bool templateType) {
  using mrv::office::Relationship;
  namespace rel = mrv::office::rel;
  mrv::office::Package package;
  package.SetName(u"fixture.xlsx");
  package.SetDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
  package.SetDefault("xml", "application/xml");
  package.SetRelationships("", {{"rId1", rel::kOfficeDocument, "xl/workbook.xml", false}});
  package.Set("xl/workbook.xml",
              "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<sheets><sheet name=\"Costs\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  package.SetOverride("xl/workbook.xml",
                      templateType ? "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"
                                   : "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
  package.SetRelationships("xl/workbook.xml", {{"rId1", rel::kWorksheet, "worksheets/sheet1.xml", false},
                                               {"rId2", rel::kStyles, "styles.xml", false},
                                               {"rId3", rel::kSharedStrings, "sharedStrings.xml", false}});
  package.Set("xl/worksheets/sheet1.xml",
              "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + sheetXml +
                  "</worksheet>");
  package.SetOverride("xl/worksheets/sheet1.xml",
                      "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
  package.Set("xl/styles.xml",
              "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
              "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
              "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
              "<borders count=\"1\"><border/></borders>"
              "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\" applyFont=\"1\"/></cellXfs>"
              "</styleSheet>");
  package.SetOverride("xl/styles.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
  std::string sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  // Strings go in unescaped and in order, duplicates included, so position equals index; a literal
  // & or < must arrive already escaped.
  for (const std::string& s : strings) sst += "<si><t>" + s + "</t></si>";
  package.Set("xl/sharedStrings.xml", sst + "</sst>");
  package.SetOverride("xl/sharedStrings.xml",
                      "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
  return package;
}

// The section properties are appended after `bodyXml`, since they must be the last child of the
// body. The table style is marked as default, so tables that name no style get its borders.
mrv::office::Package MakeDocument(const std::string& bodyXml, bool templateType) {
  namespace rel = mrv::office::rel;
  mrv::office::Package package;
  package.SetName(u"fixture.dotx");
  package.SetDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
  package.SetDefault("xml", "application/xml");
  package.SetRelationships("", {{"rId1", rel::kOfficeDocument, "word/document.xml", false}});
  package.Set("word/document.xml",
              "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>" +
                  bodyXml + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>");
  package.SetOverride("word/document.xml",
                      templateType ? "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"
                                   : "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  package.SetRelationships("word/document.xml", {{"rId1", rel::kStyles, "styles.xml", false}});
  package.Set("word/styles.xml",
              "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
              "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"Grid\"><w:name w:val=\"Grid\"/><w:tblPr><w:tblBorders>"
              "<w:top w:val=\"single\" w:sz=\"4\"/><w:bottom w:val=\"single\" w:sz=\"4\"/><w:insideH w:val=\"single\" w:sz=\"4\"/>"
              "<w:insideV w:val=\"single\" w:sz=\"4\"/></w:tblBorders></w:tblPr></w:style></w:styles>");
  package.SetOverride("word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
  return package;
}

// Reads the package from disk again on each call, so it shows what was really saved rather than a
// package still held in memory.
std::string PartOf(const std::string& path, const std::string& part) {
  return mrv::office::Package::Read(CString::FromUtf8(path)).Get(part);
}

}  // namespace officetest
