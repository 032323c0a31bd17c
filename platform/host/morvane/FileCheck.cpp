// `morvane run`'s "expect file" lines.
#include "FileCheck.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"
#include "office/OfficeError.h"
#include "office/Package.h"
#include "office/WordDocument.h"

namespace morvane {

namespace {

// The extension comes back with its dot, so "Plan.DOCX" gives ".docx". The cast to unsigned char
// is needed because std::tolower is undefined for negative char values.
std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return extension;
}

std::string DocumentText(const std::string& path) {
  const CString name = CString::FromUtf8(path);
  auto document = mrv::office::WordDocument::FromPackage(mrv::office::Package::Read(name), name);
  std::string text;
  // Paragraph ends and table rows become line ends, cell ends tabs.
  for (char ch : document->DebugText().ToUtf8()) text += ch == '\r' || ch == '\b' ? '\n' : ch == '\a' ? '\t' : ch;
  return text;
}

// A sheet named Parts with a used range of two columns reads as "[Parts]", then one line per row
// such as "Bolt", a tab and "4". Rows and columns before the used range leave no trace in the
// text.
std::string WorkbookText(const std::string& path) {
  const CString name = CString::FromUtf8(path);
  auto workbook = mrv::office::ExcelWorkbook::FromPackage(mrv::office::Package::Read(name), name, true);
  std::string text;
  for (long index = 1; index <= workbook->SheetCount(); ++index) {
    auto sheet = workbook->Sheet(index);
    text += "[" + sheet->Name().ToUtf8() + "]\n";
    const mrv::office::ExcelRange used = sheet->UsedRange();
    for (long row = used.Row(); row < used.Row() + used.RowCount(); ++row) {
      for (long column = used.Column(); column < used.Column() + used.ColumnCount(); ++column) {
        const CComVariant cell = sheet->Cells(row, column).Text();
        // The tab goes in before the cell is looked at, so an empty cell still holds its column's
        // place.
        if (column != used.Column()) text += '\t';
        if (cell.vt == VT_BSTR && cell.bstrVal) text += CString(cell.bstrVal).ToUtf8();
      }
      text += '\n';
    }
  }
  return text;
}

// A word of the line, in double quotes when it holds blanks; empty at the end.
std::string NextWord(std::istringstream& in) {
  std::string word;
  in >> std::ws;
  if (in.peek() == '"') {
    // Drops the opening quote; the word then runs to the next quote, or to the end of the line if
    // there is none. An empty pair of quotes gives the same empty word as the end of the line.
    in.get();
    std::getline(in, word, '"');
    return word;
  }
  in >> word;
  return word;
}

}  // namespace

// The extension alone picks the reader; other files are returned byte for byte, line ends
// included. Failures of the office readers are rethrown as std::runtime_error, which CheckFile
// turns into its problem text.
std::string ReadableText(const std::string& path) {
  const std::string extension = LowerExtension(path);
  try {
    if (extension == ".docx" || extension == ".doc") return DocumentText(path);
    if (extension == ".xlsx" || extension == ".xls") return WorkbookText(path);
  } catch (const mrv::office::OfficeError& error) {
    throw std::runtime_error(error.what());
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": the file cannot be read");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each false return sets `problem`; a true return leaves it untouched. Only a failed text
// comparison writes to `out`.
bool CheckFile(const std::string& argument, const std::string& folder, std::ostream& out, std::string& problem,
               bool absolute) {
  std::istringstream in(argument);
  const std::string given = NextWord(in);
  const std::string how = NextWord(in);
  std::string text = NextWord(in);
  // "\t" stands for the tab between two cells.
  for (size_t at; (at = text.find("\\t")) != std::string::npos;) text.replace(at, 2, "\t");
  in >> std::ws;
  // Leftover words are refused: in `a.txt contains red door` the text is just "red" and "door"
  // remains, so a text with blanks needs quotes.
  if (given.empty() || (!how.empty() && how != "contains" && how != "lacks") || (!how.empty() && text.empty()) ||
      !in.eof()) {
    problem = "a file check is \"expect file <path> [contains|lacks <text>]\"";
    return false;
  }
  const std::filesystem::path relative(given);
  if (relative.is_absolute() && !absolute) {
    problem = "\"" + given + "\" leaves the script's folder";
    return false;
  }
  // Compares whole path components, so "a..b.txt" passes while "sub/../a.txt" is refused even
  // though it would end up inside the folder.
  if (relative.is_relative())
    for (const auto& part : relative)
      if (part == "..") {
        problem = "\"" + given + "\" leaves the script's folder";
        return false;
      }
  const std::string path = relative.is_absolute() ? given : (std::filesystem::path(folder) / relative).string();
  // With an error code the lookup answers false instead of throwing, and a directory counts as no
  // file.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    problem = "no file " + path;
    return false;
  }
  if (how.empty()) return true;
  std::string read;
  try {
    read = ReadableText(path);
  } catch (const std::exception& failure) {
    problem = "cannot read " + path + ": " + failure.what();
    return false;
  }
  const bool found = read.find(text) != std::string::npos;
  // `how` is "contains" or "lacks" by now. For "lacks" with the text found, true is compared with
  // false, so the check fails and reports "shows".
  if (found == (how == "contains")) return true;
  problem = path + (found ? " shows \"" : " does not show \"") + text + "\"";
  out << "file " << path << " reads:\n" << read << (read.empty() || read.back() != '\n' ? "\n" : "");
  return false;
}

}  // namespace morvane
