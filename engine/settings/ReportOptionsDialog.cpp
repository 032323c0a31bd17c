// The report options dialog.
#include "ReportOptionsDialog.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>

#include "AssemblyDoc.h"
#include "CDPIHelper_c.h"
#include "CostingAppBridgeInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "PartDoc.h"
#include "ReportMailer.h"
#include "ReportPlaces.h"
#include "ResourceManagerInterface.h"
#include "WeldmentPrj.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"
#include "ui/WinUser.h"
#include "ui/draw/CClientDC.h"
#include "ui/draw/CImage.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/CFileDialog.h"
#include "ui/mfc/CFolderPickerDialog.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

namespace {

// Ids of texts that mvuLoadString reads from m_resources, so a new id needs its string in that
// same module.
constexpr UINT kWordText = 3250;
constexpr UINT kExcelText = 3251;
constexpr UINT kNoteText = 3252;
constexpr UINT kPublishLogoText = 3253;
constexpr UINT kCaption = 3254;
constexpr UINT kLargeLogo = 3255;
constexpr UINT kNoFolder = 3256;
constexpr UINT kMissingFolder = 3257;
constexpr UINT kReplaceReport = 3259;
constexpr UINT kNoFileName = 3260;
constexpr UINT kBadFileName = 3261;
constexpr UINT kNoLogo = 3262;
constexpr UINT kMissingLogo = 3263;
constexpr UINT kUnreadableLogo = 3274;
// These two texts are format patterns: OnOK passes the report's path as the sole argument, so a
// translated text must keep exactly one string placeholder.
constexpr UINT kWordReportOpen = 3510;
constexpr UINT kExcelReportOpen = 3511;

// Pairs of description and pattern parted by "|", with a double bar ending the list, as
// CFileDialog expects. The filter does not prove that the file is an image; OnBrowseLogo loads the
// file to find that out.
const char16_t* const kLogoFilter =
    u"JPEG (*.jpeg; *.jpg)|*.jpeg; *.jpg; *.JPEG; *.JPG|GIF (*.gif)|*.gif; *.GIF |PNG (*.png)|*.png; *.PNG |"
    u"TIFF (*.tiff; *.tif)|*.tiff; *.tif; *.TIFF; *.TIF||";

// Largest logo size in image pixels that passes without a warning. The test uses ">", so 300 by
// 150 passes and 301 by 150 warns.
constexpr int kMaxLogoWidth = 300;
constexpr int kMaxLogoHeight = 150;

// Turns a layout distance into the screen's scale, or returns it unchanged without a helper. The
// vertical scale also serves widths here, which keeps the expander pictures square.
int Scaled(int pixels) {
  CDPIHelper_c* dpi = CDPIHelper_c::get();
  return dpi ? dpi->scaleY(pixels) : pixels;
}

// GetWindowRect answers in screen coordinates, while MoveWindow on a child takes the parent's
// client coordinates, so the rectangle is converted before it is stored or reused.
RECT ChildRect(const CWnd& parent, HWND child) {
  RECT rect{};
  ::GetWindowRect(child, &rect);
  parent.ScreenToClient(&rect);
  return rect;
}

// Every link may be missing: no bridge, manager or resource, or a resource that is no image, gives
// a null picture. The dynamic_cast accepts a null pointer, so it needs no check of its own.
std::shared_ptr<Gdiplus::Bitmap> NamedImage(const char16_t* name) {
  CostingAppBridgeInterface* bridge = PeekCostingAppBridge();
  const std::shared_ptr<ResourceManagerInterface> manager = bridge ? bridge->GetResourceManager() : nullptr;
  const std::shared_ptr<ResourceInterface> resource = manager ? manager->GetResource(name) : nullptr;
  auto* image = dynamic_cast<ResourceImageInterface*>(resource.get());
  return image ? image->GetImage() : nullptr;
}

}  // namespace

// A collapsible block: its group box, its two pictures, the controls it hides when collapsed with their
// places relative to the box's top, the edit whose bottom ends it and its least expanded height.
struct ReportOptionsDialog::Section {
  int group;
  int collapsedPicture;
  int expandedPicture;
  // The control whose bottom edge sets the expanded height, so it has to be one of the ids in
  // controls; otherwise PlaceSection keeps the collapsed height.
  int lastEdit;
  // Unscaled; PlaceSection passes it through Scaled.
  int minimumHeight;
  std::vector<std::pair<int, RECT>> controls;  // relative to the group box's top
  // Client coordinates taken once in OnInitDialog, before anything moves. PlaceSection reads the
  // left edge and width from here and does not write back, so repeated layouts cannot drift.
  RECT groupRect{};
};

// The ranges are split where other controls' ids lie between the switches: 3133 is the folder
// button, 3138 the logo button and 3214 a quantity edit. Widening a range over such a gap would
// send that control's notifications to OnSwitch.
BEGIN_MESSAGE_MAP(ReportOptionsDialog, CDialog)
ON_BN_CLICKED(ReportOptionsDialog::kDetailedCheck, &ReportOptionsDialog::OnDetailed)
ON_BN_CLICKED(ReportOptionsDialog::kQuoteCheck, &ReportOptionsDialog::OnQuote)
ON_CBN_SELCHANGE(ReportOptionsDialog::kFormatList, &ReportOptionsDialog::OnFormatChange)
ON_BN_CLICKED(ReportOptionsDialog::kFolderButton, &ReportOptionsDialog::OnBrowseFolder)
ON_BN_CLICKED(ReportOptionsDialog::kLogoButton, &ReportOptionsDialog::OnBrowseLogo)
ON_BN_CLICKED(ReportOptionsDialog::kHelpButton, &ReportOptionsDialog::OnHelp)
ON_CONTROL_RANGE(BN_CLICKED, ReportOptionsDialog::kCompanyCheck, ReportOptionsDialog::kCompanyCheck, &ReportOptionsDialog::OnSwitch)
ON_CONTROL_RANGE(BN_CLICKED, ReportOptionsDialog::kAddressCheck, ReportOptionsDialog::kLogoCheck, &ReportOptionsDialog::OnSwitch)
ON_CONTROL_RANGE(BN_CLICKED, ReportOptionsDialog::kNameCheck, ReportOptionsDialog::kNameCheck, &ReportOptionsDialog::OnSwitch)
ON_CONTROL_RANGE(BN_CLICKED, ReportOptionsDialog::kPhoneCheck, ReportOptionsDialog::kEmailCheck, &ReportOptionsDialog::OnSwitch)
ON_CONTROL_RANGE(BN_CLICKED, 3142, 3148, &ReportOptionsDialog::OnSwitch)
ON_CONTROL_RANGE(BN_CLICKED, 3213, 3213, &ReportOptionsDialog::OnSwitch)
ON_CONTROL_RANGE(BN_CLICKED, 3215, 3218, &ReportOptionsDialog::OnSwitch)
ON_CONTROL_RANGE(STN_CLICKED, ReportOptionsDialog::kCompanyExpanded, ReportOptionsDialog::kCompanyExpanded, &ReportOptionsDialog::OnExpander)
ON_CONTROL_RANGE(STN_CLICKED, ReportOptionsDialog::kQuoteCollapsed, ReportOptionsDialog::kQuoteExpanded, &ReportOptionsDialog::OnExpander)
ON_CONTROL_RANGE(STN_CLICKED, ReportOptionsDialog::kCompanyCollapsed, ReportOptionsDialog::kCompanyCollapsed, &ReportOptionsDialog::OnExpander)
ON_CONTROL_RANGE(STN_CLICKED, ReportOptionsDialog::kQuantityCollapsed, ReportOptionsDialog::kQuantityCollapsed, &ReportOptionsDialog::OnExpander)
ON_CONTROL_RANGE(STN_CLICKED, ReportOptionsDialog::kQuantityExpanded, ReportOptionsDialog::kQuantityExpanded, &ReportOptionsDialog::OnExpander)
END_MESSAGE_MAP()

ReportOptionsDialog::ReportOptionsDialog(ReportOptions& options, HINSTANCE resources)
    : CDialog(kTemplateId), m_record(options), m_work(options), m_resources(resources) {}

// Defined here because the vector of Section can be destroyed only where Section is a complete
// type, and the header merely declares it.
ReportOptionsDialog::~ReportOptionsDialog() = default;

// Must come before Run, which builds the proposed file name from this path through BaseName.
void ReportOptionsDialog::SetDocument(const CString& documentPath, const CString& outputName) {
  m_documentPath = documentPath;
  // The name shown is proposed again from the document's title, so that it names no file already there.
  static_cast<void>(outputName);
}

// The kind selects the templates FillTemplates lists; sheetMetal replaces it for reports that are
// not quotes.
void ReportOptionsDialog::SetDocumentKind(const CString& kind, bool sheetMetal) {
  m_kind = kind;
  m_sheetMetal = sheetMetal;
}

CString ReportOptionsDialog::UniqueReportName(const CString& folder, const CString& base, const CString& extension,
                                              mvuIDGenerator& generator) {
  // One listing of the folder instead of one existence check per number tried: a folder of a thousand
  // earlier reports is read once.
  std::vector<CString> names;
  // The listing wants the extension without its dot: ".xlsx" becomes "xlsx". With no folder the
  // list stays empty and the generator's first name is accepted.
  if (!folder.IsEmpty()) mvuListFilesWithExtension(folder, extension.Mid(extension.Find(u'.') + 1), names);
  std::unordered_set<std::u16string> taken;
  for (const CString& name : names) taken.insert(std::u16string(name.GetString(), name.GetLength()));
  // Restarting the count lets a gap be reused: with "Bracket_Report 1.docx" and "Bracket_Report
  // 3.docx" in the folder, the result is "Bracket_Report 2". Without it, the shared generator
  // would go on from the last proposal.
  generator.Remove(base);
  // Ends because the set of taken names is finite and the generator moves on to another number at
  // each call.
  for (;;) {
    const CString name = generator.NextName(base);
    const CString file = name + extension;
    if (!taken.count(std::u16string(file.GetString(), file.GetLength()))) return name;
  }
}

// Starts from the caller's current options, so edits left from an earlier cancelled run are
// dropped. DoModal then works on m_work alone, and the caller's record is assigned after IDOK.
bool ReportOptionsDialog::Run() {
  m_work = m_record;
  // What the caller proposed is checked against the folder before the dialog shows it.
  m_work.OutputFileName =
      UniqueReportName(m_work.OutputFolder, BaseName(), m_work.ReportFormat == 1 ? u".xlsx" : u".docx", m_names);
  // Has to stay alive across DoModal, since the dialog is created and its texts are loaded in
  // there.
  mvuResourceScope scope(m_resources);
  if (DoModal() != IDOK) return false;
  m_record = m_work;
  return true;
}

// The suffix is added before the clean-up so that the whole name goes through it. A document
// titled "Bracket" gives "Bracket_Report"; the number comes from UniqueReportName.
CString ReportOptionsDialog::BaseName() const {
  return SafeFileNameComponent(mrv::path::GetFileTitle(m_documentPath) + u"_Report");
}

// Only ties the member objects to their controls. The values are moved by hand, into the controls
// by LoadRecord and back by OnOK, so a new field needs a line in both.
void ReportOptionsDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kFormatList, m_formatList);
  DDX_Control(pDX, kTemplateList, m_templateList);
  DDX_Control(pDX, kNote, m_note);
  for (int i = 0; i < 5; ++i) DDX_Control(pDX, kQuantityEdits[i], m_quantityEdit[i]);
  // Collapsed and expanded pictures alternate, section by section; OnInitDialog relies on this
  // order when it gives even indexes the collapsed image and odd ones the expanded image.
  const int pictures[6] = {kCompanyCollapsed, kCompanyExpanded, kQuoteCollapsed,
                           kQuoteExpanded,    kQuantityCollapsed, kQuantityExpanded};
  for (int i = 0; i < 6; ++i) DDX_Control(pDX, pictures[i], m_pictures[i]);
}

// The order matters: the base call binds the controls, the logo caption is kept before LoadRecord
// can overwrite it, the section states are read from the boxes LoadRecord has set, and the control
// places are measured before the first Layout moves them.
BOOL ReportOptionsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_formatList.ResetContent();
  m_formatList.AddString(mvuLoadString(m_resources, kWordText));
  m_formatList.AddString(mvuLoadString(m_resources, kExcelText));
  // A first filling with document templates; LoadRecord replaces it for a workbook or a quote-only
  // part.
  FillTemplates(u"dot", m_work.quoteReport != 0);
  m_note.SetPointFont(7);
  m_note.SetText(mvuLoadString(m_resources, kNoteText));

  for (int id : {kCompanyEdit, kAddress1Edit, kAddress2Edit, kWebEdit, kLogoEdit, kNameEdit, kTitleEdit, kPhoneEdit,
                 kEmailEdit})
    GetDlgItem(id)->EnableWindow(FALSE);
  // The customer contact information (edit 245) may take 100 characters, the other quote texts 50.
  // EM_LIMITTEXT restricts typing, not text set by the program, so a longer stored text is still
  // shown whole.
  for (int i = 0; i < 7; ++i) {
    CWnd* edit = GetDlgItem(kQuoteEdits[i]);
    edit->EnableWindow(FALSE);
    edit->SendMessage(EM_LIMITTEXT, kQuoteEdits[i] == 245 ? 100 : 50, 0);
  }
  for (mvcBaseEdit& edit : m_quantityEdit) {
    edit.SetIntegerMode(true, true);
    edit.SetValidate(true);
  }
  // The layout's text of the logo switch is the document's; the workbook's comes from the texts.
  GetDlgItemText(kLogoCheck, m_logoForWordText);

  LoadRecord();

  const auto anyChecked = [this](std::initializer_list<int> ids) {
    return std::any_of(ids.begin(), ids.end(), [this](int id) { return Checked(id) != 0; });
  };
  // A section opens expanded when at least one of its switches is on. With a workbook the logo
  // switch has already been cleared, so a logo alone does not open the company section.
  m_quantityExpanded = anyChecked({3213, 3215, 3216, 3217, 3218});
  m_companyExpanded = anyChecked({kCompanyCheck, kAddressCheck, kWebCheck, kLogoCheck, kNameCheck, kTitleCheck,
                                  kEmailCheck, kPhoneCheck});
  m_quoteExpanded = anyChecked({3142, 3143, 3144, 3145, 3146, 3147, 3148});

  // Each section's controls keep their places relative to its box, as the layout gave them.
  m_sections = {
      {kCompanyGroup, kCompanyCollapsed, kCompanyExpanded, kPhoneEdit, 246, {}},
      {kQuoteGroup, kQuoteCollapsed, kQuoteExpanded, 249, 230, {}},
      {kQuantityGroup, kQuantityCollapsed, kQuantityExpanded, kQuantityEdits[0], 59, {}},
  };
  // Must run in the same order as m_sections, because the loop below pairs them by index. A
  // control left out would neither move nor hide with its section.
  const std::vector<std::vector<int>> members = {
      {kCompanyCheck, kCompanyEdit, kAddressCheck, kAddress1Edit, kAddress2Edit, kWebCheck, kWebEdit, kLogoCheck,
       kLogoEdit, kLogoButton, kNameCheck, kNameEdit, kTitleCheck, kTitleEdit, kEmailCheck, kEmailEdit, kPhoneCheck,
       kPhoneEdit},
      {3142, 243, 3143, 244, 3144, 246, 3145, 247, 3148, 245, 3146, 248, 3147, 249},
      {3213, 3214, 3215, 3219, 3216, 3220, 3217, 3221, 3218, 3222},
  };
  for (size_t s = 0; s < m_sections.size(); ++s) {
    Section& section = m_sections[s];
    section.groupRect = ChildRect(*this, GetDlgItem(section.group)->GetSafeHwnd());
    for (int id : members[s]) {
      // Only the vertical position becomes relative; left and right stay client coordinates. In a
      // box at top 100, a control at top 130 is kept with top 30.
      RECT rect = ChildRect(*this, GetDlgItem(id)->GetSafeHwnd());
      ::OffsetRect(&rect, 0, -section.groupRect.top);
      section.controls.emplace_back(id, rect);
    }
  }
  m_pictures[0].SetPicture(NamedImage(u"CollapsedPlus"));
  m_pictures[1].SetPicture(NamedImage(u"ExpandedPlus"));
  m_pictures[2].SetPicture(NamedImage(u"CollapsedPlus"));
  m_pictures[3].SetPicture(NamedImage(u"ExpandedPlus"));
  m_pictures[4].SetPicture(NamedImage(u"CollapsedPlus"));
  m_pictures[5].SetPicture(NamedImage(u"ExpandedPlus"));
  // The first pass gives the window its real height, which CenterWindow needs. The second pass
  // then checks the centred window against the work area.
  Layout(false);
  CenterWindow();
  Layout(true);
  return TRUE;
}

void ReportOptionsDialog::LoadRecord() {
  // A stored value other than 1 counts as a document, matching the extension choice in Run.
  const int format = m_work.ReportFormat == 1 ? 1 : 0;
  m_formatList.SetCurSel(format);
  if (format == 1) {
    // A quote is only written as a document.
    if (m_work.quoteReport)
      m_formatList.SetCurSel(0);
    else
      FillTemplates(u"xlt", false);
  }
  WeldmentPrj* project = PeekWeldmentPrj();
  PartInterface* part = project ? project->GetCurrentPart() : nullptr;
  if (part && part->IsQuoteOnly()) {
    // A quote-only part is only ever reported as a quote.
    GetDlgItem(kDetailedCheck)->EnableWindow(FALSE);
    // Checking a box from code sends no BN_CLICKED, so the work of the click handler is done by
    // calling OnQuote directly.
    CheckDlgButton(kDetailedCheck, BST_UNCHECKED);
    m_work.detailedReport = 0;
    m_work.quoteReport = 1;
    CheckDlgButton(kQuoteCheck, BST_CHECKED);
    OnQuote();
  } else {
    GetDlgItem(kDetailedCheck)->EnableWindow(TRUE);
    // When both flags are stored, the quote wins and the detailed box stays clear.
    CheckDlgButton(kDetailedCheck, m_work.detailedReport && !m_work.quoteReport ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kQuoteCheck, m_work.quoteReport ? BST_CHECKED : BST_UNCHECKED);
  }
  // A quote is tied to the document format, so the list is locked as OnQuote would lock it.
  m_formatList.EnableWindow(m_work.quoteReport ? FALSE : TRUE);

  SetDlgItemText(kFolderEdit, m_work.OutputFolder);
  SetDlgItemText(kFileNameEdit, m_work.OutputFileName);
  CheckDlgButton(kShowReportCheck, m_work.showReportOnPublish ? BST_CHECKED : BST_UNCHECKED);
  for (int i = 0; i < 5; ++i) {
    CheckDlgButton(kQuantityChecks[i], m_work.publishQuantity[i] ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(kQuantityEdits[i], m_work.quantity[i]);
    GetDlgItem(kQuantityEdits[i])->EnableWindow(m_work.publishQuantity[i] ? TRUE : FALSE);
  }
  // In each row the edits and texts match by position and must be equally many, because one
  // iterator over the texts advances with the loop over the edits. The logo is handled apart, as
  // its switch has two stored flags.
  const struct {
    int check;
    int flag;
    std::initializer_list<int> edits;
    std::initializer_list<const CString*> texts;
  } company[] = {
      {kCompanyCheck, m_work.publishCompany, {kCompanyEdit}, {&m_work.company}},
      {kAddressCheck, m_work.publishAddress, {kAddress1Edit, kAddress2Edit}, {&m_work.address1, &m_work.address2}},
      {kWebCheck, m_work.publishUrl, {kWebEdit}, {&m_work.webAddress}},
      {kNameCheck, m_work.publishName, {kNameEdit}, {&m_work.contactName}},
      {kTitleCheck, m_work.publishTitle, {kTitleEdit}, {&m_work.contactTitle}},
      {kPhoneCheck, m_work.publishPhone, {kPhoneEdit}, {&m_work.contactPhone}},
      {kEmailCheck, m_work.publishEmail, {kEmailEdit}, {&m_work.contactEmail}},
  };
  for (const auto& row : company) {
    // The box is set before EnableFor, which reads the box and not the record.
    CheckDlgButton(row.check, row.flag ? BST_CHECKED : BST_UNCHECKED);
    auto text = row.texts.begin();
    for (int edit : row.edits) SetDlgItemText(edit, **text++);
    EnableFor(row.check, row.edits);
  }
  for (int i = 0; i < 7; ++i) {
    CheckDlgButton(kQuoteChecks[i], m_work.publishQuote[i] ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(kQuoteEdits[i], m_work.quoteText[i]);
    EnableFor(kQuoteChecks[i], {kQuoteEdits[i]});
  }
  SetDlgItemText(kLogoEdit, m_work.logoFile);
  // Each format has its own logo flag. ShowLogoSwitch must follow, since it clears the box for a
  // workbook and sets the logo controls to match the final state.
  CheckDlgButton(kLogoCheck, (IsExcel() ? m_work.publishLogo : m_work.publishLogoForWord) ? BST_CHECKED : BST_UNCHECKED);
  ShowLogoSwitch();
}

// Asks the list, not m_work.ReportFormat, which OnOK alone updates. Index 1 is the second string
// added in OnInitDialog; no selection (-1) counts as a document.
bool ReportOptionsDialog::IsExcel() const { return m_formatList.GetCurSel() == 1; }

CString ReportOptionsDialog::Extension() const { return IsExcel() ? u".xlsx" : u".docx"; }

CString ReportOptionsDialog::Text(int id) const {
  CString text;
  GetDlgItemText(id, text);
  return text;
}

void ReportOptionsDialog::EnableFor(int check, std::initializer_list<int> edits) {
  const BOOL on = Checked(check) ? TRUE : FALSE;
  for (int edit : edits) GetDlgItem(edit)->EnableWindow(on);
}

// The logo goes only into documents: with a workbook its switch is cleared and locked.
void ReportOptionsDialog::ShowLogoSwitch() {
  SetDlgItemText(kLogoCheck, IsExcel() ? mvuLoadString(m_resources, kPublishLogoText) : m_logoForWordText);
  if (IsExcel()) {
    CheckDlgButton(kLogoCheck, BST_UNCHECKED);
    GetDlgItem(kLogoCheck)->EnableWindow(FALSE);
  } else {
    GetDlgItem(kLogoCheck)->EnableWindow(TRUE);
  }
  // Comes last so that it sees a box just cleared for a workbook and disables the path and its
  // button too.
  EnableFor(kLogoCheck, {kLogoEdit, kLogoButton});
}

void ReportOptionsDialog::FillTemplates(const CString& extension, bool quote) {
  CostingAppBridgeInterface* bridge = PeekCostingAppBridge();
  const CString folder = bridge ? bridge->GetReportFolder() : CString();
  CString kind = m_kind;
  // Sheet metal has its own kinds: "machining" for workbook templates and "sheetmetal" for
  // document templates. Quotes keep the kind given by SetDocumentKind.
  if (!quote && m_sheetMetal) kind = extension == u"xlt" ? u"machining" : u"sheetmetal";
  m_templateList.ResetContent();
  for (const CString& name : ListReportTemplates(folder, extension, kind, quote)) m_templateList.AddString(name);
  // On an empty list this selects nothing, and OnOK then stores an empty template name.
  m_templateList.SetCurSel(0);
}

// Uses the folder shown and keeps it in m_work. The fallback to m_work matters while LoadRecord
// runs: for a quote-only part OnQuote gets here before the folder edit has been filled.
void ReportOptionsDialog::ProposeFileName(const CString& base) {
  CString folder = Text(kFolderEdit);
  if (folder.IsEmpty())
    folder = m_work.OutputFolder;
  else
    m_work.OutputFolder = folder;
  m_work.OutputFileName = UniqueReportName(folder, base, Extension(), m_names);
  SetDlgItemText(kFileNameEdit, m_work.OutputFileName);
}

// The name is proposed again because free numbers depend on the extension: with "Bracket_Report
// 1.docx" present and no workbook, a document gets number 2 and a workbook number 1. This replaces
// a name the user typed.
void ReportOptionsDialog::OnFormatChange() {
  if (IsExcel()) {
    FillTemplates(u"xlt", false);
  } else {
    // ShowLogoSwitch clears the box for a workbook, so a return to documents takes the switch from
    // the working copy again. It must happen before ShowLogoSwitch enables the logo controls by
    // it.
    CheckDlgButton(kLogoCheck, m_work.publishLogoForWord ? BST_CHECKED : BST_UNCHECKED);
    FillTemplates(u"dot", false);
  }
  ShowLogoSwitch();
  ProposeFileName(BaseName());
}

// Unlocks the list that OnQuote locked, then refreshes by the current format; coming from a quote,
// that is the document.
void ReportOptionsDialog::OnDetailed() {
  m_formatList.EnableWindow(TRUE);
  OnFormatChange();
}

// The format is set first so that OnFormatChange takes the document branch; SetCurSel sends no
// change notice, hence the direct call. That call lists ordinary templates, so the quote templates
// have to be filled in after it.
void ReportOptionsDialog::OnQuote() {
  m_formatList.SetCurSel(0);
  OnFormatChange();
  FillTemplates(u"dot", true);
  m_formatList.EnableWindow(FALSE);
}

// Cancelling leaves the folder as it was. The file name is not proposed again here; OnOK asks
// before it lets an existing report be replaced.
void ReportOptionsDialog::OnBrowseFolder() {
  CFolderPickerDialog picker(Text(kFolderEdit).GetString(), 0, this);
  if (picker.DoModal() == IDOK && !picker.GetPathName().IsEmpty()) SetDlgItemText(kFolderEdit, picker.GetPathName());
  if (CWnd* ok = GetDlgItem(IDOK)) ok->SetFocus();
}

void ReportOptionsDialog::OnBrowseLogo() {
  const CString current = Text(kLogoEdit);
  CFileDialog picker(TRUE, nullptr, current.GetString(), OFN_FILEMUSTEXIST, kLogoFilter, this, 0, TRUE);
  if (picker.DoModal() != IDOK) return;
  const CString chosen = picker.GetPathName();
  // Loaded only to test readability and size; the dialog keeps the path, not the picture.
  CImage image;
  // Either warning only informs: the chosen path is taken in every case.
  if (FAILED(image.Load(chosen.GetString())) || image.IsNull())
    MessageBox(mvuLoadString(m_resources, kUnreadableLogo), mvuLoadString(m_resources, kCaption),
               MB_OK | MB_ICONEXCLAMATION);
  else if (image.GetWidth() > kMaxLogoWidth || image.GetHeight() > kMaxLogoHeight)
    MessageBox(mvuLoadString(m_resources, kLargeLogo), mvuLoadString(m_resources, kCaption),
               MB_OK | MB_ICONEXCLAMATION);
  SetDlgItemText(kLogoEdit, chosen);
}

void ReportOptionsDialog::OnHelp() {
  if (CostingAppBridgeInterface* bridge = PeekCostingAppBridge()) bridge->ShowHelp(kHelpTopic);
}

void ReportOptionsDialog::OnSwitch(UINT id) {
  const int check = static_cast<int>(id);
  // The address and logo switches govern two controls each, so they are handled before the
  // one-to-one pairs.
  if (check == kAddressCheck) return EnableFor(check, {kAddress1Edit, kAddress2Edit});
  if (check == kLogoCheck) return EnableFor(check, {kLogoEdit, kLogoButton});
  const std::pair<int, int> pairs[] = {{kCompanyCheck, kCompanyEdit}, {kWebCheck, kWebEdit},
                                       {kNameCheck, kNameEdit},       {kTitleCheck, kTitleEdit},
                                       {kPhoneCheck, kPhoneEdit},     {kEmailCheck, kEmailEdit}};
  for (const auto& [box, edit] : pairs)
    if (box == check) return EnableFor(box, {edit});
  // Switch and edit are matched by index, not by id order: switch 3148 is entry 4 and so governs
  // edit 245.
  for (int i = 0; i < 7; ++i)
    if (kQuoteChecks[i] == check) return EnableFor(check, {kQuoteEdits[i]});
  for (int i = 0; i < 5; ++i)
    if (kQuantityChecks[i] == check) return EnableFor(check, {kQuantityEdits[i]});
}

void ReportOptionsDialog::OnExpander(UINT id) {
  const int picture = static_cast<int>(id);
  // Same order as m_sections, since the index found there picks the flag.
  bool* flags[3] = {&m_companyExpanded, &m_quoteExpanded, &m_quantityExpanded};
  for (size_t s = 0; s < m_sections.size(); ++s) {
    if (picture == m_sections[s].collapsedPicture || picture == m_sections[s].expandedPicture) {
      *flags[s] = picture == m_sections[s].collapsedPicture;
      // Only expanding can push the window past the bottom of the work area, so collapsing leaves
      // its top where it is.
      Layout(*flags[s]);
      return;
    }
  }
}

// Places one section at the given top and returns its bottom, from which Layout derives the next
// section's top.
int ReportOptionsDialog::PlaceSection(Section& section, int top, bool expanded) {
  CWnd* group = GetDlgItem(section.group);
  const int left = section.groupRect.left;
  const int width = section.groupRect.right - section.groupRect.left;
  // Collapsed height: room for the caption and the picture.
  int height = Scaled(25);
  if (expanded) {
    // At scale 1, a company section whose last edit ends at 230 gets max(235, 246) = 246; one
    // ending at 250 gets 255.
    for (const auto& [id, rect] : section.controls)
      if (id == section.lastEdit) height = std::max(rect.bottom + Scaled(5), Scaled(section.minimumHeight));
  }
  group->MoveWindow(left, top, width, height);
  // Hidden controls are moved as well, so they are already in place when the section opens.
  for (const auto& [id, rect] : section.controls) {
    CWnd* control = GetDlgItem(id);
    control->MoveWindow(rect.left, top + rect.top, rect.right - rect.left, rect.bottom - rect.top);
    control->ShowWindow(expanded ? SW_SHOW : SW_HIDE);
  }
  // The picture sits right of the box's caption: clicking it swaps the section's state.
  CString caption;
  group->GetWindowText(caption);
  CClientDC dc(group);
  // A fresh device context holds the default font, which would measure the caption wrongly. The
  // old font goes back before the context is released.
  CFont* old = dc.SelectObject(group->GetFont());
  const int captionWidth = dc.GetTextExtent(caption).cx;
  dc.SelectObject(old);
  const int size = Scaled(9);
  for (int picture : {section.collapsedPicture, section.expandedPicture}) {
    CWnd* view = GetDlgItem(picture);
    view->MoveWindow(left + captionWidth + Scaled(15), top + Scaled(4), size, size);
    // Both pictures share one spot, and the comparison shows exactly one: the expanded picture
    // when expanded, the collapsed one otherwise.
    view->ShowWindow((picture == section.expandedPicture) == expanded ? SW_SHOW : SW_HIDE);
  }
  return top + height;
}

void ReportOptionsDialog::Layout(bool fitDesktop) {
  // The sections exist only once OnInitDialog has measured them; before that there is nothing to
  // place.
  if (m_sections.size() != 3) return;
  int bottom = PlaceSection(m_sections[0], m_sections[0].groupRect.top, m_companyExpanded);
  bottom = PlaceSection(m_sections[1], bottom + Scaled(8), m_quoteExpanded);
  bottom = PlaceSection(m_sections[2], bottom + Scaled(8), m_quantityExpanded);
  const int buttonTop = bottom + Scaled(11);
  int buttonBottom = buttonTop;
  for (int id : {IDOK, IDCANCEL, kHelpButton}) {
    CWnd* button = GetDlgItem(id);
    // Only the left edge and size are taken from the current place; the top comes from the
    // sections above. The last button's bottom decides the window's height.
    const RECT rect = ChildRect(*this, button->GetSafeHwnd());
    button->MoveWindow(rect.left, buttonTop, rect.right - rect.left, rect.bottom - rect.top);
    buttonBottom = buttonTop + (rect.bottom - rect.top);
  }
  RECT window{}, client{};
  GetWindowRect(&window);
  GetClientRect(&client);
  // MoveWindow takes the outer size, so title bar and borders are added. With a window 640 high, a
  // client area of 600 and buttons ending at 500, the new height at scale 1 is 500 + 20 + 40 =
  // 560.
  const int frame = (window.bottom - window.top) - (client.bottom - client.top);
  const int height = buttonBottom + Scaled(20) + frame;
  int top = window.top;
  if (fitDesktop) {
    RECT desktop{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
    // Recentres vertically when less than 50 scaled pixels would remain below. At scale 1 with a
    // work area from 0 to 1040, a window at 300 of height 800 would end at 1100, past 990, and
    // moves to 120.
    if (top + height > desktop.bottom - Scaled(50)) top = desktop.top + ((desktop.bottom - desktop.top) - height) / 2;
  }
  MoveWindow(window.left, top, window.right - window.left, height);
}

void ReportOptionsDialog::Refuse(UINT text) { Refuse(mvuLoadString(m_resources, text)); }

// Shows the warning and nothing more; the caller must return without EndDialog to keep the dialog
// open.
void ReportOptionsDialog::Refuse(const CString& text) {
  MessageBox(text, mvuLoadString(m_resources, kCaption), MB_OK | MB_ICONEXCLAMATION);
}

// Entries are checked before anything is saved. A refusal may leave m_work partly updated, but the
// caller's record is untouched and the next OK reads the controls again.
void ReportOptionsDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_work.detailedReport = Checked(kDetailedCheck);
  m_work.quoteReport = Checked(kQuoteCheck);
  m_work.ReportFormat = IsExcel() ? 1 : 0;
  const int selected = m_templateList.GetCurSel();
  CString templateName;
  if (selected >= 0) m_templateList.GetLBText(selected, templateName);
  m_work.TemplateName = templateName;

  // The name stays one file of the chosen folder.
  const CString fileName = Text(kFileNameEdit);
  if (fileName.IsEmpty()) {
    Refuse(kNoFileName);
    return;
  }
  // A separator or colon could make the name point into another folder or drive, and the others
  // cannot stand in a Windows file name.
  if (fileName.FindOneOf(u"/\\:*?<>|") >= 0) {
    Refuse(kBadFileName);
    return;
  }
  // Paths here are written with "/", so the refusal of "/" in the folder does not apply; a relative folder
  // would put the report wherever the host happens to run.
  const CString folder = Text(kFolderEdit);
  if (folder.IsEmpty()) {
    Refuse(kNoFolder);
    return;
  }
  if (!mrv::path::IsAbsolute(mrv::path::ToPosix(folder)) || !mvuDirectoryExists(folder)) {
    Refuse(kMissingFolder);
    return;
  }
  // The chosen format decides the extension, so a typed one is dropped: "Bracket_Report 2.docx"
  // with the workbook format is checked as "Bracket_Report 2.xlsx".
  const CString name = mvuRemoveExtension(fileName);
  if (name.IsEmpty()) {
    Refuse(kNoFileName);
    return;
  }
  const CString path = mrv::path::Combine(folder, name + (m_work.ReportFormat == 1 ? u".xlsx" : u".docx"));
  // Comes before the question about replacing, so the user is not asked to confirm replacing a
  // report that is still open.
  if (mvuIsFileOpenInOffice(m_work.ReportFormat, path)) {
    CString text;
    text.Format(mvuLoadString(m_resources, m_work.ReportFormat == 1 ? kExcelReportOpen : kWordReportOpen).GetString(),
                path.GetString());
    Refuse(text);
    return;
  }
  // An earlier report of the same name is replaced, so the user is asked first.
  if (mvuFileExists(path) && MessageBox(mvuLoadString(m_resources, kReplaceReport),
                                        mvuLoadString(m_resources, kCaption), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;

  m_work.OutputFolder = mrv::path::AddTrailingSeparator(folder);
  m_work.OutputFileName = fileName;
  for (int i = 0; i < 5; ++i) m_work.quantity[i] = Text(kQuantityEdits[i]);
  m_work.company = Text(kCompanyEdit);
  m_work.address1 = Text(kAddress1Edit);
  m_work.address2 = Text(kAddress2Edit);
  m_work.webAddress = Text(kWebEdit);
  m_work.logoFile = Text(kLogoEdit);
  // The path matters only when the logo is to be published. For a workbook the box is cleared, so
  // an old or missing path does not hold up the report.
  if (Checked(kLogoCheck)) {
    if (m_work.logoFile.IsEmpty()) {
    Refuse(kNoLogo);
    return;
  }
    if (!mvuFileExists(m_work.logoFile)) {
    Refuse(kMissingLogo);
    return;
  }
  }
  m_work.contactName = Text(kNameEdit);
  m_work.contactTitle = Text(kTitleEdit);
  m_work.contactPhone = Text(kPhoneEdit);
  m_work.contactEmail = Text(kEmailEdit);
  for (int i = 0; i < 7; ++i) {
    m_work.quoteText[i] = Text(kQuoteEdits[i]);
    m_work.publishQuote[i] = Checked(kQuoteChecks[i]);
  }
  for (int i = 0; i < 5; ++i) m_work.publishQuantity[i] = Checked(kQuantityChecks[i]);
  m_work.showReportOnPublish = Checked(kShowReportCheck);
  m_work.publishCompany = Checked(kCompanyCheck);
  m_work.publishAddress = Checked(kAddressCheck);
  m_work.publishUrl = Checked(kWebCheck);
  m_work.publishName = Checked(kNameCheck);
  m_work.publishTitle = Checked(kTitleCheck);
  m_work.publishPhone = Checked(kPhoneCheck);
  m_work.publishEmail = Checked(kEmailCheck);
  m_work.publishLogo = Checked(kLogoCheck);
  // The document flag is left alone for a workbook, whose cleared box would wipe it. With the flag
  // at 1, a workbook report stores publishLogo 0, and the logo choice returns with the next
  // document.
  if (m_work.ReportFormat == 0) m_work.publishLogoForWord = Checked(kLogoCheck);

  // The user's own name, phone and e-mail go to this user's settings only.
  if (WeldmentPrj* project = PeekWeldmentPrj()) m_work.SaveToRegistry(project->GetRegistryRoot());
  // Without a project nothing is saved to the registry, yet the dialog still ends with OK. Run
  // then copies m_work into the caller's record.
  EndDialog(IDOK);
}

bool RegisterReportOptionsDialog() {
  // The part receives the dialog itself and sets the document and kind before Run. The dialog
  // holds a reference to the options, so they must outlive it.
  PartDoc::SetReportOptionsDialogFactory([](ReportOptions& options, HMODULE resources) {
    return std::make_unique<ReportOptionsDialog>(options, resources);
  });
  AssemblyDoc::SetReportOptionsAsker(
      [](ReportOptions& options, const CString& fileName, const CString& documentPath, const CString& kind) {
        CostingAppBridgeInterface* bridge = PeekCostingAppBridge();
        // The assembly route builds, runs and destroys the dialog within one call. Without a
        // bridge it gets a null resource module.
        ReportOptionsDialog dialog(options, bridge ? bridge->GetEngineResourceModule() : nullptr);
        dialog.SetDocument(documentPath, fileName);
        dialog.SetDocumentKind(kind, false);
        return dialog.Run();
      });
  return true;
}

}  // namespace Weldment
