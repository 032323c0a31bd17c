// The fuzz entries of the Office stand-in's readers.
#include "office/OfficeFuzz.h"

#include <cstdio>
#include <cstdlib>

#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"
#include "office/WordDocument.h"

#include "WordStory.h"

namespace {

// Smaller caps than the applications use, so that a fuzzer spends its time on structure, not size.
mrv::office::PackageLimits FuzzLimits() {
  mrv::office::PackageLimits limits;
  // An entry may unpack to 4 MB and a package to 16 MB over at most 256 entries; ReadBytes answers
  // anything beyond with an OfficeError, which the entries below take as a normal end.
  limits.maxEntries = 256;
  limits.maxEntryBytes = size_t{4} << 20;
  limits.maxTotalBytes = size_t{16} << 20;
  return limits;
}

// Aborts instead of throwing, so that the fuzzer records the input as a crash. An OfficeError is
// the accepted way to turn down bad input; this is for results that the readers or writers should
// not have produced at all.
[[noreturn]] void Broken(const char* what, const std::string& problem) {
  std::fprintf(stderr, "office fuzz: %s: %s\n", what, problem.c_str());
  std::abort();
}

}  // namespace

extern "C" int OfficeFuzzPackage(const uint8_t* data, size_t size) {
  try {
    const mrv::office::Package package = mrv::office::Package::ReadBytes(data, size, u"fuzz", FuzzLimits());
    (void)package.CheckStructure();
    // What was read is written and goes through the same reader once more, so the writer's output
    // meets the same caps and checks as foreign bytes.
    const std::string bytes = package.WriteBytes();
    mrv::office::Package::ReadBytes(bytes.data(), bytes.size(), u"fuzz-again", FuzzLimits());
  } catch (const mrv::office::OfficeError&) {
  }
  return 0;
}

extern "C" int OfficeFuzzWorkbook(const uint8_t* data, size_t size) {
  try {
    auto workbook = mrv::office::ExcelWorkbook::FromPackage(
        mrv::office::Package::ReadBytes(data, size, u"fuzz.xlsx", FuzzLimits()), u"fuzz.xlsx", true);
    auto sheet = workbook->Sheet(1L);
    sheet->UsedRange();
    sheet->Range(u"A1").Text();
    // The row edits run on whatever cells the input described, before the package is built, so the
    // check below sees a changed sheet and not a mere copy of the input.
    sheet->Range(u"A2").EntireRow().Insert(CComVariant());
    sheet->Range(u"A1").EntireRow().Delete(CComVariant());
    const mrv::office::Package written = workbook->BuildPackage();
    const std::string problem = written.CheckStructure();
    if (!problem.empty()) Broken("workbook written unsound", problem);
  } catch (const mrv::office::OfficeError&) {
  }
  return 0;
}

extern "C" int OfficeFuzzDocument(const uint8_t* data, size_t size) {
  try {
    auto document = mrv::office::WordDocument::FromPackage(
        mrv::office::Package::ReadBytes(data, size, u"fuzz.docx", FuzzLimits()), u"fuzz.docx");
    // Check gives an empty text for a sound story. It runs before any edit, so a failure here
    // points at the reader and one after the paste points at the editing.
    std::string problem = document->Story().Check();
    if (!problem.empty()) Broken("document read unsound", problem);
    // Walk the selection through everything once, as the report writers do.
    mrv::office::WordSelection& selection = document->Selection();
    CComVariant missing;
    // Ends when MoveDown reports that it moved by nothing; a move that claimed progress without
    // making any would show up as a hang.
    while (selection.MoveDown(CComVariant(static_cast<int>(mrv::office::kWdLine)), missing, missing) > 0) {
    }
    selection.HomeKey(CComVariant(static_cast<int>(mrv::office::kWdStory)), missing);
    selection.MoveEnd(CComVariant(static_cast<int>(mrv::office::kWdTable)), missing);
    selection.Copy();
    selection.Paste();
    problem = document->Story().Check();
    if (!problem.empty()) Broken("document after paste unsound", problem);
    const mrv::office::Package written = document->BuildPackage();
    problem = written.CheckStructure();
    if (!problem.empty()) Broken("document written unsound", problem);
  } catch (const mrv::office::OfficeError&) {
  }
  return 0;
}
