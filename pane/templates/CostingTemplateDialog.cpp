// The sheet-metal costing template box, local and online.
#include "templates/CostingTemplateDialog.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "CMVFileDownloadInternetSession.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "WeldmentPrjInterface.h"
#include "base/Process.h"
#include "http/HttpClient.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "online/dlgCheckMyMVUpdates_c.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"

namespace Weldment {

namespace {
constexpr int kTemplateList = 3007;
constexpr int kEditButton = 3127;
constexpr int kLocalRadio = 3408;
constexpr int kOnlineRadio = 3409;
constexpr int kManufacturerList = 3416;
constexpr int kSiteButton = 3418;
constexpr int kManufacturerCaption = 3419;
constexpr int kTemplateCaption = 3420;

const char16_t kManufacturerListing[] = u"/morvane/v1/mfgprofile?ctcategoryid=3";
const char16_t kTemplateListing[] = u"/morvane/v1/mfgct?mfgid=";
const char16_t kTemplateCategory[] = u"&ctcategoryid=3";

// The row test also takes in CB_ERR, so GetCurSel can be passed straight in with nothing selected
// and gives null. The text belongs to m_templateData or m_manufacturerData, so the pointer is good
// only until that list is next freed or refilled.
const CString* ItemText(const CComboBox& list, int index) {
  if (index < 0 || index >= list.GetCount()) return nullptr;
  return static_cast<const CString*>(list.GetItemDataPtr(index));
}

// A non-empty MRV_URL_HANDLER wins and is taken as it stands, while the fixed places are tried in
// order and must be executable. An empty result makes OpenWebAddress return false without starting
// anything.
CString UrlHandler() {
  if (const char* configured = std::getenv("MRV_URL_HANDLER"); configured != nullptr && *configured != '\0')
    return CString::FromUtf8(configured);
  for (const char* candidate : {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open", "/bin/xdg-open"})
    if (::access(candidate, X_OK) == 0) return CString::FromUtf8(candidate);
  return CString();
}

}  // namespace

bool OpenWebAddress(const CString& address) {
  // The address comes from the service's listing: only a web page on a named host is handed on, so that no
  // listing can make the desktop open a local file, a program or another scheme.
  mrv::http::Url url;
  if (!mrv::http::ParseUrl(address.ToUtf8(), url)) return false;
  if ((url.scheme != "https" && url.scheme != "http") || url.host.empty()) return false;
  const CString handler = UrlHandler();
  if (handler.IsEmpty()) return false;
  return mrv::StartProcess(handler, {address}, true).started;
}

IMPLEMENT_DYNAMIC(CostingTemplateDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(CostingTemplateDialog, mvcGroupBox)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CostingTemplateDialog::CostingTemplateDialog(HINSTANCE resources) : m_hResources(resources) {
  const std::shared_ptr<WeldmentPrjInterface> project = GetWeldmentPrj();
  PartInterface* part = project ? project->GetCurrentPart() : nullptr;
  // The mode starts from what the current part records; with no project or no part the box starts
  // local.
  m_bOnlineMode = part && part->UsesOnlineTemplate() ? 1 : 0;
  LoadServiceAddress();
  AddServiceHeaders();
}

// The session is fetched from the project and not owned here, so the headers this box had it load
// are cleared when the box goes.
CostingTemplateDialog::~CostingTemplateDialog() {
  if (CMVFileDownloadInternetSession* session = iSession()) session->ClearRequestHeaders();
}

// Null when there is no project, so callers test the result before using it.
CMVFileDownloadInternetSession* CostingTemplateDialog::iSession() const {
  const std::shared_ptr<WeldmentPrjInterface> project = GetWeldmentPrj();
  return project ? project->GetDownloadSession() : nullptr;
}

BOOL CostingTemplateDialog::CreateBox(CWnd* parent) {
  return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent);
}

void CostingTemplateDialog::LoadServiceAddress() {
  // The project keeps the one allowed service host; the address is always https to it.
  CMVFileDownloadInternetSession* session = iSession();
  const CString host = session ? session->GetServiceHost() : CString();
  m_serviceAddress = host.IsEmpty() ? CString() : CString(u"https://") + host;
}

void CostingTemplateDialog::AddServiceHeaders() {
  // The credentials come from the user's private settings file and go to the service host alone.
  if (CMVFileDownloadInternetSession* session = iSession()) session->LoadServiceHeaders(nullptr);
}

// Blocks in a modal dialog until the read ends, so by the time it returns true the callers can
// take the results from the session.
bool CostingTemplateDialog::iReadListing(const CString& address, int kind) {
  CMVFileDownloadInternetSession* session = iSession();
  if (!session) return false;
  // The credentials are read again for the user who asked for online templates: a settings file that is
  // missing or refused (not private, a link, a bad line) is told, as the requests go without them.
  CString refused;
  session->LoadServiceHeaders(&refused);
  if (!refused.IsEmpty())
    ShowPaneNotification(POINT{m_notificationAnchor.left, m_notificationAnchor.top}, refused, CString());
  // OnTemplateSelected leaves the session marked as cancelled after its own dialog, so the mark is
  // cleared before this read begins.
  session->SetCancelled(false);
  mvuResourceScope scope(m_hResources);
  dlgCheckMyMVUpdates_c dialog(this, session, m_hResources, kind, address);
  if (m_listingTimeLimitMs > 0) dialog.SetTimeLimit(m_listingTimeLimitMs);
  dialog.DoModal();
  // A cancel during the dialog must not carry over to the session's next request.
  session->SetCancelled(false);
  return dialog.Succeeded();
}

BOOL CostingTemplateDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  // The members have to be attached to the template's controls first: the texts, AddControl and
  // ShowWindow calls below all work through them.
  m_manufacturerCaption.SubclassDlgItem(kManufacturerCaption, this);
  m_templateCaption.SubclassDlgItem(kTemplateCaption, this);
  m_templates.SubclassDlgItem(kTemplateList, this);
  m_edit.SubclassDlgItem(kEditButton, this);
  m_local.SubclassDlgItem(kLocalRadio, this);
  m_online.SubclassDlgItem(kOnlineRadio, this);
  m_site.SubclassDlgItem(kSiteButton, this);
  m_manufacturers.SubclassDlgItem(kManufacturerList, this);
  SetWindowText(PaneText(m_hResources, 3002));
  m_edit.SetWindowText(PaneText(m_hResources, 3006));
  m_site.SetWindowText(PaneText(m_hResources, 3417));
  m_manufacturerCaption.SetWindowText(PaneText(m_hResources, 3421));
  m_templateCaption.SetWindowText(PaneText(m_hResources, 3422));
  // Both placeholders are kept as members because they become row 0 of their lists and are later
  // compared with row texts to recognise that row.
  m_templatePlaceholder = PaneText(m_hResources, 3438);
  m_manufacturerPlaceholder = PaneText(m_hResources, 3439);
  for (CWnd* control : std::initializer_list<CWnd*>{&m_templates, &m_edit, &m_manufacturers, &m_site,
                                                    &m_manufacturerCaption, &m_templateCaption})
    AddControl(control);
  // These controls start hidden whatever the mode. ArrangeControls shows the two radios when the
  // project's status byte allows them, and iSetOnlineControls shows the manufacturer controls on
  // SetOnlineMode or a radio choice.
  for (CWnd* control : std::initializer_list<CWnd*>{&m_local, &m_online, &m_manufacturers, &m_site,
                                                    &m_manufacturerCaption, &m_templateCaption})
    control->ShowWindow(SW_HIDE);
  m_local.SetWindowText(PaneText(m_hResources, 3410));
  m_online.SetWindowText(PaneText(m_hResources, 3411));
  AddControl(&m_local);
  AddControl(&m_online);
  ArrangeControls();
  FitToChildren();
  return TRUE;
}

BOOL CostingTemplateDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kEditButton && code == BN_CLICKED) {
    EditTemplateClicked();
    return TRUE;
  }
  if (id == kLocalRadio && code == BN_CLICKED) {
    OnLocalChosen();
    return TRUE;
  }
  if (id == kOnlineRadio && code == BN_CLICKED) {
    OnOnlineChosen();
    return TRUE;
  }
  if (id == kSiteButton && code == BN_CLICKED) {
    OnOpenManufacturerSite();
    return TRUE;
  }
  // Only a choice by the user sends CBN_SELCHANGE. The SetCurSel calls made while filling the
  // lists do not, so a refill cannot start a download from here.
  if (id == kTemplateList && code == CBN_SELCHANGE) {
    OnTemplateSelected();
    return TRUE;
  }
  // Taking the focus raises TemplateListNeeded with false, where a change of mode raises it with
  // true.
  if (id == kTemplateList && code == CBN_SETFOCUS) {
    TemplateListNeeded(false);
    return TRUE;
  }
  if (id == kManufacturerList && code == CBN_SELCHANGE) {
    OnManufacturerSelected();
    return TRUE;
  }
  return mvcGroupBox::OnCommand(wParam, lParam);
}

void CostingTemplateDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  // A size message can come before OnInitDialog has attached the controls; ArrangeControls then
  // returns at its first test.
  ArrangeControls();
}

void CostingTemplateDialog::OnDestroy() {
  // The lists are emptied before the base handler runs, while their windows still exist, so no row
  // is left pointing at a freed text.
  iFreeTemplateData();
  iFreeManufacturerData();
  mvcGroupBox::OnDestroy();
}

void CostingTemplateDialog::OnLButtonDown(UINT nFlags, CPoint point) {
  const std::shared_ptr<WeldmentPrjInterface> project = GetWeldmentPrj();
  // The click reaches the base class only while the project says updates should be queued;
  // otherwise, and with no project, it is swallowed.
  if (project && project->ShouldQueueUpdates()) mvcGroupBox::OnLButtonDown(nFlags, point);
}

// For "/tmp/steel.v2.xls" the last separator is at 4 and the last dot at 13, so Mid(5, 8) gives
// "steel.v2". A text with no separator, no dot, or its last dot in the folder part comes back
// whole.
CString CostingTemplateDialog::DisplayName(const CString& path) {
  // Stored templates may carry Windows paths: either separator ends the folder part.
  const int separator = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  const int dot = path.ReverseFind(u'.');
  if (dot < 0 || separator < 0 || dot < separator) return path;
  return path.Mid(separator + 1, dot - separator - 1);
}

// The list's items point into the held texts: the items go first, in one message, then the texts.
void CostingTemplateDialog::iFreeTemplateData() {
  if (m_templates.GetSafeHwnd()) m_templates.ResetContent();
  m_templateData.clear();
}

void CostingTemplateDialog::iFreeManufacturerData() {
  if (m_manufacturers.GetSafeHwnd()) m_manufacturers.ResetContent();
  m_manufacturerData.clear();
}

// Lays the rows out from the header down, with y as the top of the next free row. The rows follow
// m_bOnlineMode and the project's status byte, not what is visible, so the mode must be set before
// this is called.
void CostingTemplateDialog::ArrangeControls() {
  if (!m_templates.GetSafeHwnd() || !m_edit.GetSafeHwnd()) return;
  const int g = mvcScaleX(5);
  const int h = GetHeaderHeight();
  CRect client;
  GetClientRect(&client);
  // r is the right edge of the rows, not their width. With g at 5 and a client width of 300, r is
  // 290 and a full row starts at 5 and is r - g = 285 wide.
  const int r = client.Width() - 2 * g;
  int y = h + g;
  const std::shared_ptr<WeldmentPrjInterface> project = GetWeldmentPrj();
  if (project && project->GetStatusByte() != 0) {
    // The radio's height is added to its measured text width to leave room for the round mark
    // beside the text.
    const int radioHeight = ItemRect(this, kLocalRadio).Height();
    const int localWidth = MeasureWindowText(&m_local).cx + radioHeight;
    const int onlineWidth = MeasureWindowText(&m_online).cx + radioHeight;
    m_local.ShowWindow(SW_SHOW);
    m_online.ShowWindow(SW_SHOW);
    PlaceItem(this, kLocalRadio, g, y, localWidth, radioHeight);
    PlaceItem(this, kOnlineRadio, r - onlineWidth, y, onlineWidth, radioHeight);
    y += radioHeight + g;
    if (m_bOnlineMode && m_manufacturers.GetSafeHwnd()) {
      for (int id : {kManufacturerCaption, kManufacturerList, kTemplateCaption}) {
        const int rowHeight = ItemRect(this, id).Height();
        PlaceItem(this, id, g, y, r - g, rowHeight);
        y += rowHeight + g;
      }
    }
  }
  const int listHeight = ItemRect(this, kTemplateList).Height();
  PlaceItem(this, kTemplateList, g, y, r - g, listHeight);
  y += listHeight + g;
  // The notification points at the edit button where it stood before this layout, or at the list.
  CRect anchor;
  (m_bOnlineMode ? static_cast<CWnd&>(m_templates) : static_cast<CWnd&>(m_edit)).GetWindowRect(&anchor);
  if (m_bOnlineMode) {
    // The site button and the edit button take the same place below the list, and
    // iSetOnlineControls shows just one of them. Since y already includes one gap, the site button
    // stands 3 * g below the list, 15 when g is 5.
    PlaceItem(this, kSiteButton, g, y + 2 * g, r - g, listHeight);
  } else {
    PlaceItem(this, kEditButton, g, y, r - g, ItemRect(this, kEditButton).Height());
  }
  // Kept in screen coordinates, as GetWindowRect gives them; iReadListing puts its notification at
  // the top left corner.
  m_notificationAnchor = anchor;
}

void CostingTemplateDialog::iFitAndArrange() {
  ArrangeControls();
  FitToChildren();
}

// Changes only check marks and visibility. The callers set m_bOnlineMode themselves and then lay
// the box out again; the template list is left alone because both modes use it.
void CostingTemplateDialog::iSetOnlineControls(bool online) {
  m_local.SetCheck(online ? BST_UNCHECKED : BST_CHECKED);
  m_online.SetCheck(online ? BST_CHECKED : BST_UNCHECKED);
  m_manufacturers.ShowWindow(online ? SW_SHOW : SW_HIDE);
  m_site.ShowWindow(online ? SW_SHOW : SW_HIDE);
  m_edit.ShowWindow(online ? SW_HIDE : SW_SHOW);
  m_manufacturerCaption.ShowWindow(online ? SW_SHOW : SW_HIDE);
  m_templateCaption.ShowWindow(online ? SW_SHOW : SW_HIDE);
}

// Unlike the two radio handlers, this neither writes to the part nor raises an event, so it can
// bring the box in line with a mode decided elsewhere. Without a window the mode is just stored.
void CostingTemplateDialog::SetOnlineMode(bool online) {
  m_bOnlineMode = online ? 1 : 0;
  if (!GetSafeHwnd()) return;
  iSetOnlineControls(online);
  iFitAndArrange();
}

// The part, the project and m_bOnlineMode are changed before the events are raised, so the
// handlers already see local mode.
void CostingTemplateDialog::OnLocalChosen() {
  const std::shared_ptr<WeldmentPrjInterface> project = GetWeldmentPrj();
  if (project) project->SetDataLoaded(false);
  if (PartInterface* part = project ? project->GetCurrentPart() : nullptr) part->SetUsesOnlineTemplate(false);
  m_bOnlineMode = 0;
  // Online mode disables this list while no manufacturer is chosen, so it has to be enabled again
  // here.
  m_templates.EnableWindow(TRUE);
  iSetOnlineControls(false);
  iFitAndArrange();
  // The list is asked for before the change is announced, so a TemplateChanged handler can read a
  // selection from the new list.
  TemplateListNeeded(true);
  TemplateChanged();
}

void CostingTemplateDialog::OnOnlineChosen() {
  m_bOnlineMode = 1;
  const std::shared_ptr<WeldmentPrjInterface> project = GetWeldmentPrj();
  if (project) project->SetDataLoaded(false);
  if (PartInterface* part = project ? project->GetCurrentPart() : nullptr) part->SetUsesOnlineTemplate(true);
  FillManufacturers();
  // Drops the rows of the local mode, so that their paths are not taken for online templates.
  iFreeTemplateData();
  iSetOnlineControls(true);
  // Stays disabled until OnManufacturerSelected has a manufacturer with its templates listed.
  m_site.EnableWindow(FALSE);
  iFitAndArrange();
  TemplateListNeeded(true);
  TemplateChanged();
}

void CostingTemplateDialog::FillManufacturers() {
  CMVFileDownloadInternetSession* session = iSession();
  if (!session || !m_manufacturers.GetSafeHwnd()) return;
  const CString address = m_serviceAddress + kManufacturerListing;
  // Read off the interface thread, within its time limit; a failure was shown with its reason.
  if (session->GetManufacturerIds().empty())
    iReadListing(address, CMVFileDownloadInternetSession::kManufacturerListing);
  // Reached after a failed read too: the list then holds the placeholder alone, which
  // OnManufacturerSelected recognises by a count below 2.
  iFreeManufacturerData();
  m_manufacturerData.push_back(std::make_unique<CString>(m_manufacturerPlaceholder));
  m_manufacturers.InsertString(0, m_manufacturerPlaceholder.GetString());
  m_manufacturers.SetItemDataPtr(0, m_manufacturerData.back().get());
  for (const auto& entry : session->GetManufacturerIds()) {
    m_manufacturerData.push_back(std::make_unique<CString>(entry.first));
    // The text is attached at the index AddString returns, as a sorted list may not put the new
    // row last.
    const int index = m_manufacturers.AddString(entry.first.GetString());
    m_manufacturers.SetItemDataPtr(index, m_manufacturerData.back().get());
  }
  const CString current = session->GetManufacturer();
  // FindString starts after row 0 and comes back to it last. OnManufacturerSelected may have
  // stored the placeholder as the manufacturer; that is found at 0 and counts as no choice, hence
  // the test for more than 0.
  const int found = current.IsEmpty() ? CB_ERR : m_manufacturers.FindString(0, current.GetString());
  if (found > 0) {
    m_manufacturers.SelectString(0, current.GetString());
    m_templates.EnableWindow(TRUE);
  } else {
    m_manufacturers.SetCurSel(0);
    m_templates.EnableWindow(FALSE);
  }
}

// Runs on the user's choice and also from GetOnlineTemplates when no templates are held yet. It
// stores the name in the session, gets the manufacturer's templates if the session lacks them,
// then refills the template list.
void CostingTemplateDialog::OnManufacturerSelected() {
  CMVFileDownloadInternetSession* session = iSession();
  if (!session || m_manufacturers.GetCount() < 2) return;
  const std::shared_ptr<WeldmentPrjInterface> project = GetWeldmentPrj();
  if (project) project->SetDataLoaded(false);
  const int selected = m_manufacturers.GetCurSel();
  const CString* data = ItemText(m_manufacturers, selected);
  const CString name = data ? *data : m_manufacturerPlaceholder;
  session->SetManufacturer(name);
  // Covers both the placeholder at row 0 and CB_ERR.
  if (selected <= 0) {
    iFreeTemplateData();
    m_templates.EnableWindow(FALSE);
    m_site.EnableWindow(FALSE);
    return;
  }
  // A held copy, so that find and end() below refer to the same map.
  const auto ids = session->GetManufacturerIds();
  const auto id = ids.find(name);
  // For a manufacturer with id "42" the address ends in "mfgct?mfgid=42&ctcategoryid=3".
  const CString address =
      m_serviceAddress + kTemplateListing + (id == ids.end() ? CString() : id->second) + kTemplateCategory;
  // The count is tested first, so a manufacturer whose templates the session already holds costs
  // no request.
  if (!session->GetTemplateFiles().count(name) &&
      !iReadListing(address, CMVFileDownloadInternetSession::kTemplateListing))
    return;
  const auto files = session->GetTemplateFiles();
  const auto listed = files.find(name);
  const std::list<CString> paths = listed == files.end() ? std::list<CString>() : listed->second;
  // Must come before FillTemplateList, which in online mode calls GetOnlineTemplates. That calls
  // back into this method while the map is empty, so storing even an empty list here is what ends
  // the loop.
  m_manufacturerTemplates[name] = paths;
  FillTemplateList(paths, true);
  m_templates.EnableWindow(TRUE);
  m_site.EnableWindow(TRUE);
  TemplateChanged();
}

// Does nothing when the session's manufacturer has no site listed or an empty one.
void CostingTemplateDialog::OnOpenManufacturerSite() {
  CMVFileDownloadInternetSession* session = iSession();
  if (!session) return;
  const auto sites = session->GetManufacturerSites();
  const auto site = sites.find(session->GetManufacturer());
  if (site != sites.end() && !site->second.IsEmpty()) OpenWebAddress(site->second);
}

void CostingTemplateDialog::OnTemplateSelected() {
  if (m_bOnlineMode) {
    CMVFileDownloadInternetSession* session = iSession();
    const int selected = m_templates.GetCurSel();
    const CString* data = m_templates.GetCount() > 0 ? ItemText(m_templates, selected) : nullptr;
    const CString path = data ? *data : CString();
    // Set before the dialog is made, as the dialog is given the session but no path.
    if (session) session->SetTemplatePath(path);
    const bool downloaded = std::find(m_downloaded.begin(), m_downloaded.end(), path) != m_downloaded.end();
    // Row 0 is the placeholder, so only rows after it can start a download.
    if (session && selected > 0 && !downloaded) {
      mvuResourceScope scope(m_hResources);
      dlgCheckMyMVUpdates_c dialog(this, session, m_hResources);
      dialog.DoModal();
      session->SetCancelled(true);
      // A failed or cancelled download leaves no file and changes nothing: the page keeps its template.
      if (!dialog.Succeeded()) return;
      m_downloaded.push_back(dialog.GetDownloadedPath());
    }
  }
  TemplateChanged();
}

void CostingTemplateDialog::FillTemplateList(const std::list<CString>& pathsIn, bool selectFirst) {
  if (!m_templates.GetSafeHwnd()) return;
  CString remembered;
  // Copied by value, because iFreeTemplateData below frees the text the row points to.
  if (m_templates.GetCount() > 0)
    if (const CString* data = ItemText(m_templates, m_templates.GetCurSel())) remembered = *data;
  iFreeTemplateData();
  std::list<CString> paths = pathsIn;
  if (m_bOnlineMode) {
    // Replaces the caller's paths when the session's manufacturer has a stored list; otherwise the
    // paths passed in are used.
    GetOnlineTemplates(paths);
    // With no paths the placeholder is left out too, so an empty list has no rows at all.
    if (!paths.empty()) {
      m_templateData.push_back(std::make_unique<CString>(m_templatePlaceholder));
      m_templates.InsertString(0, m_templatePlaceholder.GetString());
      m_templates.SetItemDataPtr(0, m_templateData.back().get());
    }
  }
  const bool rememberedPlaceholder = !selectFirst && remembered.CompareNoCase(m_templatePlaceholder) == 0;
  for (const CString& path : paths) {
    m_templateData.push_back(std::make_unique<CString>(path));
    const int index = m_templates.AddString(DisplayName(path).GetString());
    m_templates.SetItemDataPtr(index, m_templateData.back().get());
    if (!selectFirst) {
      if (rememberedPlaceholder) m_templates.SetCurSel(0);
      // When no path matches the remembered one, nothing is selected and GetSelectedTemplate
      // returns an empty text.
      if (path.CompareNoCase(remembered) == 0) m_templates.SetCurSel(index);
    }
  }
  if (selectFirst) m_templates.SetCurSel(0);
}

// Returns the full path behind the row, not the name shown. With the placeholder row selected the
// result is the placeholder's text, not an empty one.
CString CostingTemplateDialog::GetSelectedTemplate() const {
  if (!m_templates.GetSafeHwnd()) return CString();
  const CString* data = ItemText(m_templates, m_templates.GetCurSel());
  return data ? *data : CString();
}

void CostingTemplateDialog::SelectTemplate(const CString& path) {
  if (!m_templates.GetSafeHwnd()) return;
  if (path.IsEmpty()) {
    m_templates.SetCurSel(0);
    return;
  }
  // Rows are matched by display name, so folder and extension play no part. A name that is not
  // listed leaves the selection as it was.
  const int index = m_templates.FindStringExact(-1, DisplayName(path).GetString());
  if (index >= 0) m_templates.SetCurSel(index);
}

bool CostingTemplateDialog::TrySelectTemplate(const CString& path) {
  if (path.IsEmpty() || !m_templates.GetSafeHwnd()) return false;
  const int index = m_templates.FindStringExact(-1, DisplayName(path).GetString());
  if (index < 0) return true;
  return m_templates.SetCurSel(index) != CB_ERR;
}

// More than a getter: on first use it may fill the manufacturer list and run
// OnManufacturerSelected, either of which can open the modal listing dialog. When the manufacturer
// has no stored list, paths is left unchanged.
void CostingTemplateDialog::GetOnlineTemplates(std::list<CString>& paths) {
  CMVFileDownloadInternetSession* session = iSession();
  if (!session) return;
  const CString name = session->GetManufacturer();
  if (m_manufacturers.GetSafeHwnd() && m_manufacturers.GetCount() == 0) FillManufacturers();
  if (m_manufacturerTemplates.empty()) OnManufacturerSelected();
  const auto found = m_manufacturerTemplates.find(name);
  if (found != m_manufacturerTemplates.end()) paths = found->second;
}

bool CostingTemplateDialog::IsTemplateListOutdated() {
  std::list<CString> listed;
  GetOnlineTemplates(listed);
  // The extra one is the placeholder row: three listed templates must show as four rows.
  if (!m_templates.GetSafeHwnd() || m_templates.GetCount() != static_cast<int>(listed.size()) + 1) return true;
  for (int i = 0; i < m_templates.GetCount(); ++i) {
    const CString* data = ItemText(m_templates, i);
    if (!data) return true;
    // Once the counts agree, each row must be the placeholder or a listed path, ignoring case. The
    // order of the rows is not compared.
    const bool known = data->CompareNoCase(m_templatePlaceholder) == 0 ||
                       std::any_of(listed.begin(), listed.end(),
                                   [&](const CString& path) { return path.CompareNoCase(*data) == 0; });
    if (!known) return true;
  }
  return false;
}

}  // namespace Weldment
