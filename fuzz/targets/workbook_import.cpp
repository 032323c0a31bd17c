// A spreadsheet file imported on the editor's material pages: opened for import (read-only), its sheets
// listed and the first cells of each read, then closed. The first input byte picks the file's extension
// (.xlsx, .xlsm, .xls, .csv); the rest is the file. Contracts: a refused file is named in the message, the
// file is never changed, and no allocation outgrows what the package can unpack to (deflate packs at most
// about 1032:1; text doubles in UTF-16; buffers double).
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "mvuExcelWorkbook.h"

#include "base/CString.h"
#include "office/ExcelApplication.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const fuzz::AllocationWatch watch(size, 4 * 1032, 16u << 20);
  static const char* const kExtensions[] = {".xlsx", ".xlsm", ".xls", ".csv"};
  const std::string folder = fuzz::FreshFolder("workbook");
  const std::string file = fuzz::WriteFile(folder + "/Materials" + kExtensions[data[0] % 4], data + 1, size - 1);
  const CString path = CString::FromUtf8(file);
  {
    mvuExcelWorkbook workbook(path, 0);
    if (workbook.ConnectAndOpen()) {
      std::vector<CString> names;
      workbook.GetSheetNames(names);
      for (int sheet = 1; sheet <= static_cast<int>(names.size()) && sheet <= 4; ++sheet) {
        if (!workbook.SelectSheet(sheet)) continue;
        for (int row = 1; row <= 8; ++row) {
          for (int column = 1; column <= 6; ++column) workbook.GetCellText(row, column);
        }
      }
      fuzz::Require(!workbook.Save(), "a workbook opened for import is never written");
      workbook.CloseWorkbook();
    } else {
      fuzz::Require(workbook.GetLastMessage().Find(path) != -1, "a refused workbook is named in its message");
    }
    workbook.Quit();
  }
  if (auto running = mrv::office::ExcelApplication::GetRunning()) running->Quit();
  fuzz::Require(fuzz::ReadFile(file) == std::string(reinterpret_cast<const char*>(data + 1), size - 1),
                "the workbook file is unchanged");
  fuzz::Require(fuzz::ListFolder(folder).size() == 1, "nothing is written beside the workbook");
  return 0;
}
