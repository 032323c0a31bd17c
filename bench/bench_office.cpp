// The Office stand-in against the bare libraries under it, measured in the same run:
//  - a 10,000 x 10 sheet put cell by cell and saved as .xlsx, against writing the same sheet XML with
//    pugixml and zipping it with libzip directly (ratio_to_bare);
//  - 100, 300 and 1,000 placeholders of a long document marked as bookmarks by backward search and filled
//    the way the reports fill them, against one plain text replacement pass over the same document XML
//    (ratio_to_replace) and against the same naming and finding done directly on it (ratio_to_named_pass),
//    the passes' rounds alternating with the document's.
#include <algorithm>
#include <chrono>
#include <map>
#include <cstdio>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <unistd.h>
#include <zip.h>

#include "BenchRounds.h"
#include "base/TempFiles.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"
#include "office/WordDocument.h"

namespace {

using namespace mrv::office;
typedef std::chrono::steady_clock Clock;

constexpr int kRows = 10000;
constexpr int kColumns = 10;

std::string ColumnName(int column) { return std::string(1, static_cast<char>('A' + column - 1)); }

struct StringSink : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// The bare way: the sheet's XML built with pugixml, a minimal package zipped with libzip into a file.
void WriteBareSheet(const std::string& path) {
  pugi::xml_document sheet;
  pugi::xml_node root = sheet.append_child("worksheet");
  root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  pugi::xml_node data = root.append_child("sheetData");
  char ref[16];
  for (int r = 1; r <= kRows; ++r) {
    pugi::xml_node row = data.append_child("row");
    row.append_attribute("r") = r;
    for (int c = 1; c <= kColumns; ++c) {
      pugi::xml_node cell = row.append_child("c");
      std::snprintf(ref, sizeof ref, "%s%d", ColumnName(c).c_str(), r);
      cell.append_attribute("r") = ref;
      if (c == 1) {
        cell.append_attribute("t") = "inlineStr";
        cell.append_child("is").append_child("t").text() = ("Material " + std::to_string(r % 500)).c_str();
      } else {
        cell.append_child("v").text() = r * 0.25 + c;
      }
    }
  }
  StringSink xml;
  sheet.save(xml, "", pugi::format_raw);
  static const std::string kTypes =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/><Override "
      "PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>";
  static const std::string kRels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  static const std::string kWorkbook =
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"Sheet1\" "
      "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  static const std::string kWorkbookRels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  const std::pair<const char*, const std::string*> parts[] = {{"[Content_Types].xml", &kTypes},
                                                              {"_rels/.rels", &kRels},
                                                              {"xl/workbook.xml", &kWorkbook},
                                                              {"xl/_rels/workbook.xml.rels", &kWorkbookRels},
                                                              {"xl/worksheets/sheet1.xml", &xml.text}};
  for (const auto& [name, bytes] : parts) {
    zip_source_t* source = zip_source_buffer(archive, bytes->data(), bytes->size(), 0);
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
  }
  zip_close(archive);
}

void WriteStandInSheet(const CString& path) {
  auto workbook = ExcelWorkbook::CreateNew(u"Book1", 1);
  auto sheet = workbook->Sheet(1L);
  for (long r = 1; r <= kRows; ++r) {
    CString name;
    name.Format(u"Material %d", static_cast<int>(r % 500));
    sheet->Cells(r, 1).PutValue(CComVariant(name));
    for (long c = 2; c <= kColumns; ++c) sheet->Cells(r, c).PutValue(CComVariant(r * 0.25 + static_cast<double>(c)));
  }
  CComVariant missing;
  workbook->SaveAs(CComVariant(path), missing, missing);
}

void BM_OfficeSheetWriteAndSave(benchmark::State& state) {
  const CString path = mrv::CreateUniqueTempFile(u".xlsx", u"bch");
  const std::string barePath = path.ToUtf8() + ".bare.xlsx";
  double total = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    WriteStandInSheet(path);
    total += std::chrono::duration<double>(Clock::now() - start).count();
    ++rounds;
  }
  double bare = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = Clock::now();
    WriteBareSheet(barePath);
    bare = std::min(bare, std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["bare_ms"] = bare * 1e3;
  state.counters["ratio_to_bare"] = rounds ? (total / static_cast<double>(rounds)) / bare : 0;
  unlink(path.ToUtf8().c_str());
  unlink(barePath.c_str());
}

// A long document: a paragraph of text for each placeholder, split over two runs in every tenth paragraph
// as templates edited by hand split them.
Package LongDocument(int placeholders, std::string* documentXml) {
  std::string body;
  for (int i = 0; i < placeholders; ++i) {
    body += "<w:p><w:r><w:t xml:space=\"preserve\">Line " + std::to_string(i) +
            ": the cost of this operation is </w:t></w:r>";
    body += i % 10 == 0 ? "<w:r><w:t>&lt;val</w:t></w:r><w:r><w:t>ue/&gt;</w:t></w:r>" : "<w:r><w:t>&lt;value/&gt;</w:t></w:r>";
    body += "<w:r><w:t xml:space=\"preserve\"> per part, as computed from the template and the model.</w:t></w:r></w:p>";
  }
  *documentXml = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" + body +
                 "</w:body></w:document>";
  Package package;
  package.SetName(u"long.dotx");
  package.SetDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
  package.SetRelationships("", {{"rId1", rel::kOfficeDocument, "word/document.xml", false}});
  package.Set("word/document.xml", *documentXml);
  package.SetOverride("word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml");
  return package;
}

constexpr std::string_view kPlaceholderXml = "&lt;value/&gt;";

// One plain replacement pass over the document XML (only the unsplit placeholders are even found).
std::string ReplacePass(const std::string& documentXml) {
  std::string out;
  out.reserve(documentXml.size());
  size_t from = 0;
  for (size_t at; (at = documentXml.find(kPlaceholderXml, from)) != std::string::npos; from = at + kPlaceholderXml.size()) {
    out.append(documentXml, from, at - from);
    out += "42.00";
  }
  out.append(documentXml, from, std::string::npos);
  return out;
}

// The same naming and finding done directly: each placeholder found in the XML and its place kept under
// its numbered name, then each name looked up and the value written there in one pass (the document's
// own edits, runs and selection are skipped).
std::string NamedPass(const std::string& documentXml) {
  std::map<std::string, size_t> places;
  char name[32];
  int count = 0;
  for (size_t at = 0; (at = documentXml.find(kPlaceholderXml, at)) != std::string::npos; at += kPlaceholderXml.size()) {
    std::snprintf(name, sizeof name, "value%d", count++);
    places.emplace(name, at);
  }
  std::string out;
  out.reserve(documentXml.size());
  size_t from = 0;
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "value%d", i);
    const size_t at = places.find(name)->second;
    out.append(documentXml, from, at - from);
    out += "42.00";
    from = at + kPlaceholderXml.size();
  }
  out.append(documentXml, from, std::string::npos);
  return out;
}

template <class F>
double SecondsOf(F&& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The placeholders of a long document marked as numbered bookmarks and filled at them, as the report
// writers do, at 100, 300 and 1,000 placeholders (the growth must be linear: each edit costs in proportion
// to itself, not to the document). Each round of the document's edits has a round of each pass beside it,
// before it and after it in turn, so that both sides meet the same neighbours; the ratios are mean against
// mean.
void BM_OfficeMarkAndFillPlaceholders(benchmark::State& state) {
  const int placeholders = static_cast<int>(state.range(0));
  std::string documentXml;
  const Package package = LongDocument(placeholders, &documentXml);
  CComVariant missing;
  double total = 0, replace = 0, named = 0;
  int64_t rounds = 0;
  const auto passes = [&] {
    replace += SecondsOf([&] { benchmark::DoNotOptimize(ReplacePass(documentXml).data()); });
    named += SecondsOf([&] { benchmark::DoNotOptimize(NamedPass(documentXml).data()); });
  };
  for (auto _ : state) {
    const bool passesFirst = rounds % 2 == 1;
    state.PauseTiming();
    auto document = WordDocument::FromPackage(package, u"long.dotx");
    if (passesFirst) passes();
    state.ResumeTiming();
    const auto start = Clock::now();
    WordSelection& selection = document->Selection();
    int marked = 0;
    while (selection.Find().Execute(u"<value/>", false, 1)) {
      selection.Delete(missing, missing);
      CString name;
      name.Format(u"value%d", marked++);
      document->Bookmarks().Add(name);
    }
    for (int i = 0; i < marked; ++i) {
      CString name;
      name.Format(u"value%d", i);
      selection.GoTo(CComVariant(static_cast<int>(kWdGoToBookmark)), missing, missing, CComVariant(name));
      selection.MoveRight(CComVariant(static_cast<int>(kWdWord)), missing, CComVariant(static_cast<int>(kWdExtend)));
      if (selection.CharactersCount() == 1) selection.MoveLeft(missing, missing, missing);
      selection.TypeText(u"42.00");
    }
    total += std::chrono::duration<double>(Clock::now() - start).count();
    ++rounds;
    if (marked != placeholders) state.SkipWithError("not every placeholder was marked");
    if (!passesFirst) {
      state.PauseTiming();
      passes();
      state.ResumeTiming();
    }
  }
  if (rounds == 0) return;
  state.counters["replace_us"] = replace / static_cast<double>(rounds) * 1e6;
  state.counters["named_pass_us"] = named / static_cast<double>(rounds) * 1e6;
  state.counters["ratio_to_replace"] = total / replace;
  state.counters["ratio_to_named_pass"] = total / named;
}

}  // namespace

BENCHMARK(BM_OfficeSheetWriteAndSave)->Unit(benchmark::kMillisecond)->MinTime(mrvbench::Seconds(2.0));
// Fifteen runs of 0.15 s of each size in random order, the median read, in about the time one run of 2 s a
// size took: run in turn, a slow spell on the largest size alone read n^1.18 once (n^0.94-1.07 in the tables
// before); this machine's slow spells of a second or two slow the passes beside the edits alike.
BENCHMARK(BM_OfficeMarkAndFillPlaceholders)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(mrvbench::Seconds(0.15))
    ->Repetitions(mrvbench::Rounds(15));

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
