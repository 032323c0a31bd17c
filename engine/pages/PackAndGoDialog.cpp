// The pack-and-go destination dialog.
#include "PackAndGoDialog.h"

#include <sys/stat.h>

#include "mvuTextHelpers.h"

#include "base/Path.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/CFileDialog.h"
#include "ui/mfc/CFolderPickerDialog.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

namespace {

// Collects three texts, the folder, the archive name and an optional extra file, and ends with OK
// only when all of them pass. The constructor proposes values, OnInitDialog shows them, and
// OnAccept copies the edit boxes back into the same members before checking them. A failed check
// warns and leaves the dialog open with the refused text still in the members. Callers should
// therefore read the getters only after Ask returned true.
constexpr UINT kPackCaption = 3613;
constexpr UINT kEmptyFolder = 3614;
// Shared by the folder check and the extra-file check; the caption passed with it tells the user
// which path is meant.
constexpr UINT kMissingPath = 3257;
constexpr UINT kEmptyArchiveName = 3260;
constexpr UINT kBadArchiveName = 3261;
constexpr UINT kExtraFileCaption = 3254;
constexpr UINT kEmptyExtraFile = 3617;

// Pairs of description and pattern separated by "|", with "||" closing the list.
const char16_t* const kExtraFileFilter =
    u"All Files (*.*)|*.*|Word Documents|*.doc; *.docx|Excel Files|*.xls; *.xlsx; *.xlsm; *.xlsb||";

// stat follows symbolic links, so a link to a directory passes; a path that cannot be read counts
// as no folder.
bool IsPackFolder(const CString& path) {
  struct stat info {};
  return ::stat(mrv::path::ToSystem(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsPackFile(const CString& path) {
  struct stat info {};
  return ::stat(mrv::path::ToSystem(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// One level is made, as the system's directory creation does; a missing parent fails the check.
bool MakePackFolder(const CString& path) {
  // The second test accepts a folder that something else created after the caller's own look, when
  // mkdir fails because the name exists.
  return ::mkdir(mrv::path::ToSystem(path).c_str(), 0777) == 0 || IsPackFolder(path);
}

}  // namespace

BEGIN_MESSAGE_MAP(PackAndGoDialog, CDialog)
ON_BN_CLICKED(PackAndGoDialog::kOkButton, &PackAndGoDialog::OnAccept)
ON_BN_CLICKED(PackAndGoDialog::kCancelButton, &PackAndGoDialog::OnDismiss)
ON_BN_CLICKED(PackAndGoDialog::kIdleButton, &PackAndGoDialog::OnIdle)
ON_BN_CLICKED(PackAndGoDialog::kFolderButton, &PackAndGoDialog::OnPickFolder)
ON_BN_CLICKED(PackAndGoDialog::kExtraFileCheck, &PackAndGoDialog::OnToggleExtraFile)
ON_BN_CLICKED(PackAndGoDialog::kFileButton, &PackAndGoDialog::OnPickFile)
END_MESSAGE_MAP()

PackAndGoDialog::PackAndGoDialog(HINSTANCE resources, const CString& documentPath, const CString& nameSource,
                                 const CString& extraFile)
    : CDialog(kTemplateId), m_resources(resources), m_extraFile(extraFile) {
  // The system drive's root of the original becomes the file system's root.
  const int separator = mrv::path::FindLastSeparator(documentPath);
  // Left(separator + 1) keeps the separator: "/jobs/frame.prt" has its last one at 5 and gives
  // "/jobs/".
  m_folder = separator <= 0 ? CString(u"/") : documentPath.Left(separator + 1);
  // The title alone: a folder or its drive letter in the proposal would fail the name check below.
  m_archiveName = mrv::path::GetFileTitle(nameSource) + u".zip";
}

// The scope has to live until DoModal returns, because the handlers run inside that call.
bool PackAndGoDialog::Ask() {
  mvuResourceScope scope(m_resources);
  return DoModal() == IDOK;
}

// Only the controls are bound here, not their texts, so OnInitDialog and OnAccept move the strings
// themselves.
void PackAndGoDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kFolderEdit, m_folderEdit);
  DDX_Control(pDX, kNameEdit, m_nameEdit);
  DDX_Control(pDX, kExtraFileEdit, m_extraFileEdit);
  DDX_Control(pDX, kFolderButton, m_folderButton);
  DDX_Control(pDX, kFileButton, m_fileButton);
}

BOOL PackAndGoDialog::OnInitDialog() {
  // The base call comes first: it runs the data exchange that attaches the edit members, and
  // SetWindowText needs them attached.
  CDialog::OnInitDialog();
  m_folderEdit.SetWindowText(m_folder);
  m_nameEdit.SetWindowText(m_archiveName);
  m_extraFileEdit.SetWindowText(m_extraFile);
  return TRUE;
}

// Both ids are plain UINTs, so swapped arguments would still compile: message first, caption
// second.
void PackAndGoDialog::Warn(UINT text, UINT caption) {
  MessageBox(mvuLoadString(m_resources, text), mvuLoadString(m_resources, caption), MB_OK | MB_ICONEXCLAMATION);
}

// Paths here are written with "/", so the original's refusal of "/" (it wanted "\") does not apply.
bool PackAndGoDialog::CheckFolder() {
  if (m_folder.IsEmpty()) {
    Warn(kEmptyFolder, kPackCaption);
    return false;
  }
  // A relative folder would be made wherever the host happens to run; a Windows path from a stored
  // document names no folder here.
  m_folder = mrv::path::ToPosix(m_folder);
  // The order matters: a relative path stops at the first test and never reaches mkdir. A folder
  // made here stays, even if a later check fails or the user cancels.
  if (mrv::path::IsAbsolute(m_folder) && (IsPackFolder(m_folder) || MakePackFolder(m_folder))) return true;
  Warn(kMissingPath, kPackCaption);
  return false;
}

bool PackAndGoDialog::CheckArchiveName() {
  if (m_archiveName.IsEmpty()) {
    Warn(kEmptyArchiveName, kPackCaption);
    return false;
  }
  // Refusing both separators keeps the name a single component, so the archive lands directly in
  // the chosen folder.
  if (m_archiveName.FindOneOf(u"/\\:*?<>|") >= 0) {
    Warn(kBadArchiveName, kPackCaption);
    return false;
  }
  return true;
}

bool PackAndGoDialog::CheckExtraFile() {
  if (!IsDlgButtonChecked(kExtraFileCheck)) {
    // An empty text is how GetExtraFile reports "no extra file"; the edit box keeps its text for a
    // later tick.
    m_extraFile.Empty();
    return true;
  }
  if (m_extraFile.IsEmpty()) {
    Warn(kEmptyExtraFile, kExtraFileCaption);
    return false;
  }
  if (IsPackFile(m_extraFile)) return true;
  Warn(kMissingPath, kExtraFileCaption);
  return false;
}

void PackAndGoDialog::OnAccept() {
  UpdateData(TRUE);
  m_folderEdit.GetWindowText(m_folder);
  m_nameEdit.GetWindowText(m_archiveName);
  m_extraFileEdit.GetWindowText(m_extraFile);
  // Evaluation stops at the first failure, so one click shows at most one warning.
  if (!CheckFolder() || !CheckArchiveName() || !CheckExtraFile()) return;
  EndDialog(IDOK);
}

void PackAndGoDialog::OnDismiss() { EndDialog(IDCANCEL); }

void PackAndGoDialog::OnPickFolder() {
  CString folder;
  m_folderEdit.GetWindowText(folder);
  CFolderPickerDialog picker(folder.GetString(), 0, nullptr);
  CString chosen;
  if (picker.DoModal() == IDOK) chosen = picker.GetPathName();
  // A cancelled picker leaves `chosen` empty, and the typed folder stays as it was.
  if (!chosen.IsEmpty()) {
    m_folderEdit.SetSel(-1, 0);
    m_folderEdit.SetWindowText(chosen);
  }
  m_folderButton.SetFocus();
}

// Changes only what can be edited; whether the file counts is decided from the tick in
// CheckExtraFile.
void PackAndGoDialog::OnToggleExtraFile() {
  const BOOL ticked = IsDlgButtonChecked(kExtraFileCheck) ? TRUE : FALSE;
  m_extraFileEdit.EnableWindow(ticked);
  m_fileButton.EnableWindow(ticked);
}

void PackAndGoDialog::OnPickFile() {
  CString current;
  m_extraFileEdit.GetWindowText(current);
  CFileDialog picker(TRUE, nullptr, current.GetString(), 0, kExtraFileFilter, this, 0, TRUE);
  if (picker.DoModal() == IDOK) m_extraFileEdit.SetWindowText(picker.GetPathName());
}

}  // namespace Weldment
