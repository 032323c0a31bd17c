// The choice of one sheet of a workbook, when a material page imports a material list from a workbook
// with two or more sheets: a list of the sheet names, chosen with OK or by a double click on a name.
#pragma once

#include <vector>

#include "ui/ctl/CListBox.h"
#include "ui/mfc/CDialog.h"

namespace Weldment {

class ExcelSheetNamesDialog : public CDialog {
 public:
  static constexpr UINT kDialogId = 4069;
  static constexpr UINT kSheetList = 33015;

  // The page is only kept: the dialog is made without an explicit parent window.
  ExcelSheetNamesDialog(CWnd* page, const std::vector<CString>& sheetNames);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The selected sheet, 0-based.
  int GetSelectedSheet() const { return m_selected; }
  // What the spreadsheet import uses: sheet 1 without asking for fewer than two sheets, 0 when the user
  // cancelled or the picker could not be shown, else the chosen position + 1.
  static int ChooseSheet(CWnd* page, const std::vector<CString>& sheetNames);

 private:
  std::vector<CString> m_sheetNames;
  CListBox m_list;
  int m_selected = 0;
};

}  // namespace Weldment
