// The workbook transfer of a material page that exports and updates its list itself: the save dialog
// (default name, remembered folder, NUL-joined filter), the open dialog, the sheet choice and the summary.
// The page gives ExportMaterials, ImportMaterials, PageText and its export folder.
#pragma once

#include <vector>

#include "CastingMaterialExchange.h"
#include "ExcelSheetNamesDialog.h"
#include "base/Path.h"
#include "controls/mteEditorServices.h"
#include "mteMaterialListTransfer.h"
#include "mteTemplateEditor.h"
#include "mvcMessageBox.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"
#include "ui/mfc/CFileDialog.h"

namespace Weldment::Machining {

struct mteWorkbookTexts {
  static constexpr UINT kFiles = 32905, kAll = 4053, kSummaryCaption = 33035;
};

template <class Page>
class mteMaterialWorkbookTransfer : public mteMaterialListTransfer {
 public:
  void Export(mteTabBase& base) override {
    auto* page = dynamic_cast<Page*>(&base);
    if (!page) return;
    CString templatePath;
    if (page->GetTemplate()) page->RunGuarded(0, [&] { templatePath = page->GetTemplate()->GetTemplatePath(); });
    CString folder = GetMaterialXlsPath();
    if (folder.IsEmpty() || !mvuDirectoryExists(folder)) folder = page->GetExportFolder();
    if (folder.IsEmpty() || !mvuDirectoryExists(folder)) folder = mrv::path::GetFolder(templatePath);
    // The filter's parts are joined with NUL: a translated text may hold any character.
    const CString filter =
        CastingExportFileFilter(page->PageText(mteWorkbookTexts::kFiles), page->PageText(mteWorkbookTexts::kAll));
    const CString name = CastingExportFileName(templatePath);
    CFileDialog dialog(FALSE, u"*.xlsx", name.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, page);
    dialog.m_ofn.lpstrFilter = reinterpret_cast<LPCWSTR>(filter.GetString());
    dialog.m_ofn.lpstrInitialDir = reinterpret_cast<LPCWSTR>(folder.GetString());
    if (dialog.DoModal() != IDOK) return;
    const CString path = dialog.GetPathName();
    page->SetExportFolder(mrv::path::GetFolder(path));
    SetMaterialXlsPath(page->GetExportFolder());
    CString message;
    if (!page->ExportMaterials(path, message) && !message.IsEmpty())
      mvcShowWarning(GetBridgeResourceHandle(), message, page, false);
  }

  void Update(mteTabBase& base) override {
    auto* page = dynamic_cast<Page*>(&base);
    CString path;
    if (!page || !ChooseWorkbook(*page, path)) return;
    ShowSummary(*page, page->ImportMaterials(path, SheetChooser(*page)));
  }

 protected:
  // The open dialog; false when the user cancels.
  static bool ChooseWorkbook(Page& page, CString& path) {
    CFileDialog dialog(TRUE, u"*.xlsx, *.xls", nullptr, OFN_FILEMUSTEXIST,
                       u"Material Files|*.xlsx;*.xls|All Files|*.*||", &page);
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetPathName();
    return true;
  }

  // The sheet picker of a workbook with several sheets.
  static auto SheetChooser(Page& page) {
    return [&page](const std::vector<CString>& names) {
      // The picker's layout is among the page's language resources.
      mvuResourceScope scope(page.GetLanguageResources());
      return ExcelSheetNamesDialog::ChooseSheet(&page, names);
    };
  }

  static void ShowSummary(Page& page, const CString& summary) {
    if (!summary.IsEmpty())
      mvcShowInformation(GetBridgeResourceHandle(), summary, &page, page.PageText(mteWorkbookTexts::kSummaryCaption));
  }
};

}  // namespace Weldment::Machining
