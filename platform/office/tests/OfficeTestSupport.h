// Helpers shared by the Office stand-in tests: a private folder per test and small packages built in code.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/CString.h"
#include "office/Package.h"

namespace officetest {

// A fresh folder under the private temp folder, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  CString Path(const char* name) const;
  std::string SystemPath(const char* name) const;
  std::vector<std::string> Files() const;

 private:
  std::string m_folder;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// A workbook package: one sheet with `sheetXml` (the inside of <worksheet>), the shared strings given and
// styles with a plain and a bold cell format. `templateType` marks the workbook as a template.
mrv::office::Package MakeWorkbook(const std::string& sheetXml, const std::vector<std::string>& strings = {},
                                  bool templateType = false);

// A word-processing package whose body is `bodyXml` (the inside of <w:body>), with a styles part.
mrv::office::Package MakeDocument(const std::string& bodyXml, bool templateType = true);

// The XML of a part of the package written at `path`.
std::string PartOf(const std::string& path, const std::string& part);

}  // namespace officetest
