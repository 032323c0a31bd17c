// The dialog shown before a cost report is published: report kind and format, template, output folder and
// file name, the quote quantities, and the company and quote blocks, each text with its publish switch.
// It edits a copy of the document's report options; OK checks the entries, saves them in the registry
// and only then hands them back, so a cancelled dialog leaves the document's options as they were.
#pragma once

#include <vector>

#include "ReportOptions.h"
#include "ReportOptionsDialogInterface.h"
#include "mvcBaseEdit.h"
#include "mvcPictureView.h"
#include "mvcStatic.h"
#include "mvuIDGenerator.h"

#include "base/CString.h"
#include "base/WinTypes.h"
#include "ui/ctl/CComboBox.h"
#include "ui/mfc/CDialog.h"

namespace Weldment {

class ReportOptionsDialog : public CDialog, public ReportOptionsDialogInterface {
 public:
  static constexpr UINT kTemplateId = 3131;
  // Report kind, format, template, place.
  static constexpr int kDetailedCheck = 3223;
  static constexpr int kQuoteCheck = 3224;
  static constexpr int kFormatList = 3149;
  static constexpr int kTemplateList = 3212;
  static constexpr int kFolderEdit = 3150;
  static constexpr int kFolderButton = 3133;
  static constexpr int kFileNameEdit = 233;
  static constexpr int kShowReportCheck = 3131;
  static constexpr int kNote = 3151;
  // Company block: group box, expander pictures, texts and their switches.
  static constexpr int kCompanyGroup = 3152;
  static constexpr int kCompanyCollapsed = 3156;
  static constexpr int kCompanyExpanded = 3153;
  static constexpr int kCompanyEdit = 234;
  static constexpr int kAddress1Edit = 235;
  static constexpr int kAddress2Edit = 236;
  static constexpr int kWebEdit = 237;
  static constexpr int kLogoEdit = 238;
  static constexpr int kLogoButton = 3138;
  static constexpr int kNameEdit = 239;
  static constexpr int kTitleEdit = 241;
  static constexpr int kPhoneEdit = 242;
  static constexpr int kEmailEdit = 240;
  static constexpr int kCompanyCheck = 3132;
  static constexpr int kAddressCheck = 3134;
  static constexpr int kWebCheck = 3135;
  static constexpr int kLogoCheck = 3136;
  static constexpr int kNameCheck = 3137;
  static constexpr int kTitleCheck = 3140;
  static constexpr int kPhoneCheck = 3139;
  static constexpr int kEmailCheck = 3141;
  // Quote block: quote number, RFQ, customer company, contact name, contact information, quoted by, date.
  static constexpr int kQuoteGroup = 3157;
  static constexpr int kQuoteCollapsed = 3154;
  static constexpr int kQuoteExpanded = 3155;
  static constexpr int kQuoteEdits[7] = {243, 244, 246, 247, 245, 248, 249};
  static constexpr int kQuoteChecks[7] = {3142, 3143, 3144, 3145, 3148, 3146, 3147};
  // Quantities.
  static constexpr int kQuantityGroup = 3227;
  static constexpr int kQuantityCollapsed = 3225;
  static constexpr int kQuantityExpanded = 3228;
  static constexpr int kQuantityEdits[5] = {3214, 3219, 3220, 3221, 3222};
  static constexpr int kQuantityChecks[5] = {3213, 3215, 3216, 3217, 3218};
  static constexpr int kHelpButton = 3;
  static constexpr UINT kHelpTopic = 153122;

  // `options` stays the caller's: it changes only when the dialog ends with OK.
  ReportOptionsDialog(ReportOptions& options, HINSTANCE resources);
  ~ReportOptionsDialog() override;

  void SetDocument(const CString& documentPath, const CString& outputName) override;
  void SetDocumentKind(const CString& kind, bool sheetMetal) override;
  // Proposes the first unused report name, then runs the dialog with the engine's texts current.
  bool Run() override;

  // The first "<base> <n>" (n = 1, 2, ...) for which `folder` holds no entry named it + `extension`; the
  // generator's count of `base` starts again. The folder is listed once.
  static CString UniqueReportName(const CString& folder, const CString& base, const CString& extension,
                                  mvuIDGenerator& generator);

  // The three sections' state, for the caller's and the tests' reading.
  bool IsCompanyExpanded() const { return m_companyExpanded; }
  bool IsQuoteExpanded() const { return m_quoteExpanded; }
  bool IsQuantityExpanded() const { return m_quantityExpanded; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  struct Section;

  void OnDetailed();
  void OnQuote();
  void OnFormatChange();
  void OnBrowseFolder();
  void OnBrowseLogo();
  void OnHelp();
  void OnSwitch(UINT id);
  void OnExpander(UINT id);

  void LoadRecord();
  bool IsExcel() const;
  CString Extension() const;
  CString BaseName() const;
  void ProposeFileName(const CString& base);
  void FillTemplates(const CString& extension, bool quote);
  void ShowLogoSwitch();
  void EnableFor(int check, std::initializer_list<int> edits);
  void Layout(bool fitDesktop);
  int PlaceSection(Section& section, int top, bool expanded);
  void Refuse(UINT text);
  void Refuse(const CString& text);
  CString Text(int id) const;
  int Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; }

  ReportOptions& m_record;  // the caller's, written on OK only
  ReportOptions m_work;     // what the dialog edits
  HINSTANCE m_resources;
  CString m_documentPath;
  CString m_kind;
  CString m_logoForWordText;
  bool m_sheetMetal = false;
  mvuIDGenerator m_names{true};
  bool m_companyExpanded = false;
  bool m_quoteExpanded = false;
  bool m_quantityExpanded = false;
  std::vector<Section> m_sections;

  CComboBox m_formatList;
  CComboBox m_templateList;
  mvcStatic m_note;
  mvcBaseEdit m_quantityEdit[5];
  mvcPictureView m_pictures[6];

  DECLARE_MESSAGE_MAP()
};

// Installs the dialog behind the part's and the assembly's report commands; true, so that the engine can
// run it as a static initialiser.
bool RegisterReportOptionsDialog();

}  // namespace Weldment
