// The workbook steps the material pages' export and update take alike: saving the export, opening the update
// book on its sheet, and the summary of an update.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"

class mvuExcelWorkbook;

namespace Weldment {
class mteTabBase;
}

namespace Weldment::Machining {

using mteSheetChooser = std::function<int(const std::vector<CString>&)>;

// Saves the filled export and leaves it to the user; false, with the book's message, when it was not saved.
bool SaveMaterialExport(mvuExcelWorkbook& book, CString& message);
// Opens the update book on its sheet: the only one, or the one `chooseSheet` answers when there are more.
// False when the book cannot be opened (a warning while `page` is active) or no sheet was chosen (the book
// closed).
bool OpenMaterialUpdateSheet(mvuExcelWorkbook& book, mteTabBase& page, const mteSheetChooser& chooseSheet);
// The updated and new row counts, then the rejected sheet rows as runs when there are any.
CString MaterialUpdateSummary(HINSTANCE language, size_t updated, size_t added, const std::vector<int>& rejected);

}  // namespace Weldment::Machining
