// The base of the multibody template's pages: the template they edit (the document owns it), a copy of
// its general settings, the operation-type and setup-distribution text tables the grids' combos use, the
// rate unit of an operation type, and the save dialog of the spreadsheet exports.
#pragma once

#include <map>
#include <memory>

#include "WeldmentTemplateInterface.h"
#include "pages/mteTabBase.h"

class CFileDialog;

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

 protected:
  WeldmentTemplateInterface* m_pTemplate = nullptr;
  WeldmentTemplateInfo m_settings;
  std::map<int, CString> m_operationTypeTexts;
  std::map<CString, int> m_operationTypeIds;
  std::map<int, CString> m_distributionTexts;
  std::map<CString, int> m_distributionIds;
};

}  // namespace Weldment
