// The base of the multibody template's pages: the template they edit (the document owns it), a copy of
// its general settings, the operation-type and setup-distribution text tables the grids' combos use, the
// rate unit of an operation type, and the save dialog of the spreadsheet exports.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "TemplateErrorException.h"
#include "WeldmentTemplateInterface.h"
#include "pages/mteTabBase.h"

class CFileDialog;
class mvuExcelWorkbook;

namespace Weldment {

class WeldmentTab : public mteTabBase {
  DECLARE_DYNAMIC(WeldmentTab)

 public:
  // The template pointer is not kept: the document hands the template over with SetTemplate.
  WeldmentTab(CWnd* pParent, const CString& title, WeldmentTemplateInterface* pTemplate,
              HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~WeldmentTab() override;

  void SetTemplate(WeldmentTemplateInterface* pTemplate) { m_pTemplate = pTemplate; }
  WeldmentTemplateInterface* GetTemplate() const { return m_pTemplate; }
  // Keeps the record and hands its number format to every grid of the page.
  void ApplyGeneralSettings(const WeldmentTemplateInfo& info);
  const WeldmentTemplateInfo& GetGeneralSettings() const { return m_settings; }
  // "," when the settings' delimiter is 1, else ".".
  CString GetDecimalSeparator() const;

  // --- Text tables ---
  void FillOperationTypeTexts();
  void FillOperationTypeIds();
  void FillDistributionTexts();
  void FillDistributionIds();
  CString LookupTextById(int id) const;
  int LookupIdByText(const CString& text) const;
  CString LookupTextById2(int id) const;
  int LookupIdByText2(const CString& text) const;
  const std::map<int, CString>& GetOperationTypeTexts() const { return m_operationTypeTexts; }
  const std::map<int, CString>& GetDistributionTexts() const { return m_distributionTexts; }

  // The unit-system quantity kind an operation type is priced by; -1 for Component (8) and codes outside
  // the table.
  static int QuantityKindOfOperationType(int operationType);
  // Currency per the type's quantity unit.
  CString GetOperationTypeRateUnit(int operationType) const;
  // 1 for text 4076 in any letter case, else 0.
  int GetCustomOperationFlag(const CString& text) const;
  CString GetCustomOperationFlagText(int flag) const { return LoadText(flag == 1 ? 4076 : 4077); }

  // The ".xlsx" save dialog, its folder and default name chosen (the caller runs and frees it).
  std::unique_ptr<CFileDialog> CreateSpreadsheetSaveDialog() const;
  // The folder the save dialog starts in: the remembered spreadsheet folder when it exists, else the
  // template's folder.
  static CString ChooseSpreadsheetFolder(const CString& rememberedPath, const CString& templatePath);
  // The dialog's filter: its two entries joined with NUL characters, so no character of a translated
  // text can split an entry.
  static std::u16string BuildSpreadsheetFilter(const CString& workbooksText, const CString& allFilesText);

  // --- What the pages' workbook exchanges share ---
  // Runs the save dialog; on OK remembers the chosen folder for the next dialog and gives the path.
  bool AskExportPath(CString& path);
  // Runs the open dialog of workbooks (the file must exist); on OK gives the path.
  bool AskImportPath(CString& path);
  // The sheet to read: 1 for fewer than two sheets, else what `choose` answers (1-based, 0 cancelled).
  using SheetChooser = std::function<int(const std::vector<CString>&)>;
  static int ChooseWorkbookSheet(mvuExcelWorkbook& book, const SheetChooser& choose);
  // Opens a new export workbook; numbers travel with the point whatever the template's separator, as the
  // update reads them. False, with the book's message, when it cannot be opened.
  static bool OpenExportWorkbook(mvuExcelWorkbook& book, CString& message);
  // Shows and saves a filled export, then leaves it to the user; false, with the book's message, when it was
  // not saved.
  static bool FinishExportWorkbook(mvuExcelWorkbook& book, CString& message);
  // Opens an update workbook and chooses its sheet; 0 when it cannot be opened (a warning while the page is
  // active) or no sheet was chosen (the book closed).
  int OpenImportWorkbook(mvuExcelWorkbook& book, const SheetChooser& choose);
  // Selects the chosen sheet; false, the book closed, when it cannot be.
  static bool SelectImportSheet(mvuExcelWorkbook& book, int sheet);
  // The default mark (column 1) of a row just stored: a new row that is the grid's only stored one becomes
  // the default (`makeDefault` stores that); a changed row shows the mark when it is the default.
  static void MarkStoredDefault(mteGridBase& grid, ROWCOL row, bool isNew, bool isDefault,
                                const std::function<void()>& makeDefault);
  // The dialog that offers the sheet names (the chooser the page's import button uses).
  SheetChooser SheetDialogChooser();
  // What reading an update sheet wrote: the rows changed and added, and the sheet rows refused.
  struct ImportCounts {
    size_t updated = 0;
    size_t added = 0;
    std::vector<int> rejected;
  };
  // The frame of an update: the workbook opened read-only (the user's file is never written) on the sheet
  // the user chooses; `clearMarks` drops the last update's marks, `read` reads the sheet and writes its rows,
  // and after the page is refilled `markRows` marks what was written. The summary; empty without a sheet.
  CString UpdateFromSheet(const CString& path, const SheetChooser& chooseSheet, const std::function<void()>& clearMarks,
                          const std::function<ImportCounts(mvuExcelWorkbook& book)>& read,
                          const std::function<void()>& markRows);
  // The record a grid row stands for, found by the id the row carries (column 0, `attribute`); null when
  // none is. Ids, not row numbers, so that a sorted grid still finds the right record.
  template <class Grid, class Record>
  static const Record* RecordOfRowId(const Grid& grid, ROWCOL row, const std::vector<Record>& records, WORD attribute) {
    int id = 0;
    if (row < 1 || !grid.GetCellDBId(row, 0, id, attribute)) return nullptr;
    for (const Record& record : records)
      if (record.id == id) return &record;
    return nullptr;
  }
  // The data row that carries the id; 0 when none does.
  template <class Grid>
  static ROWCOL RowOfRecordId(const Grid& grid, int32_t id, WORD attribute) {
    for (ROWCOL row = 1; row < grid.GetRowCount(); ++row) {
      int rowId = 0;
      if (grid.GetCellDBId(row, 0, rowId, attribute) && rowId == id) return row;
    }
    return 0;
  }
  // A row the user deletes (`byUser` 1): the record of the id it carries leaves the template through
  // `remove` and then `records`; a template error is reported and the record stays.
  template <class Grid, class Record, class Remove>
  void DeleteRowRecord(const Grid& grid, ROWCOL row, BOOL byUser, WORD attribute, std::vector<Record>& records,
                       Remove remove) {
    int id = 0;
    if (byUser != 1 || !m_pTemplate || !grid.GetCellDBId(row, 0, id, attribute)) return;
    try {
      remove(id);
    } catch (const TemplateErrorException& error) {
      ReportTemplateError(CString::FromUtf8(error.what()));
      return;
    }
    records.erase(std::remove_if(records.begin(), records.end(), [id](const Record& r) { return r.id == id; }),
                  records.end());
  }
  // Writes imported records one at a time, each its own undo step, counting them in `written`: `write`
  // stores a copy (which takes its id) and notes it. A template error goes to the caller, which stops there.
  template <class Record, class Write>
  void WriteImportedRecords(const std::vector<Record>& records, size_t& written, Write write) {
    for (const Record& record : records) {
      Record copy = record;
      write(copy);
      m_pTemplate->PushUndoPoint();
      ++written;
    }
  }
  // "<updated> 33017\n<added> 33016", then the refused sheet rows when there are some.
  CString ImportSummaryText(size_t updated, size_t added, const std::vector<int>& rejected) const;
  void ShowImportSummary(const CString& text);
  // An export button: asks the path and runs `write`; a failure that has a message is shown as a warning.
  void RunExport(const std::function<bool(const CString& path, CString& message)>& write);
  // An import button: asks the path and runs `read` with the sheet dialog; its summary, if any, is shown.
  void RunImport(const std::function<CString(const CString& path, const SheetChooser& choose)>& read);
  // Writes a bold header cell of an export.
  void WriteHeaderCell(mvuExcelWorkbook& book, int column, const CString& text) const;
  // The name of a stored row as an export writes it, and back: an imported name that is the shown name
  // of one of `stored` becomes that stored name, so a workbook written in another language reads back.
  static CString ShownClassName(const CString& name);
  static CString ShownMaterialName(const CString& name);
  static CString StoredNameOf(const CString& imported, const std::vector<CString>& stored,
                              const std::function<CString(const CString&)>& shown);

  // A template error met while storing: the user learns which template refused what.
  void ReportTemplateError(const CString& what);
  // An undo button: the template's last step undone, a failure reported. False when there is no template or
  // nothing to undo (the page stays as it is); after true the page reads its rows again.
  bool UndoLastStep();

 protected:
  // What a page of grids gives the shared message handling: its grids' events let go, its layout, and its
  // grids emptied.
  struct GridPageHooks {
    std::function<void()> unsubscribe;
    std::function<void()> layOut;
    std::function<void()> emptyGrids;
  };
  // The messages of a page that holds no rows while hidden: WM_DESTROY lets go of the grids' events
  // before the window goes, WM_SIZE lays the page out, a shown page reloads its rows (RebuildFilterLists)
  // and a hidden one empties its grids.
  LRESULT GridPageWindowProc(UINT message, WPARAM wParam, LPARAM lParam, const GridPageHooks& page);

  WeldmentTemplateInterface* m_pTemplate = nullptr;
  WeldmentTemplateInfo m_settings;
  std::map<int, CString> m_operationTypeTexts;
  std::map<CString, int> m_operationTypeIds;
  std::map<int, CString> m_distributionTexts;
  std::map<CString, int> m_distributionIds;
};

}  // namespace Weldment
