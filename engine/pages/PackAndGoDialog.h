// Where a pack-and-go archive goes: the folder, the archive's file name and an optional extra file (the
// last report). The dialog only collects and checks the three texts; it writes nothing but the folder,
// which it creates when it did not exist, since the creation is the check that it can be written.
#pragma once

#include "base/CString.h"
#include "base/WinTypes.h"
#include "ui/ctl/CButton.h"
#include "ui/ctl/CEdit.h"
#include "ui/mfc/CDialog.h"

namespace Weldment {

class PackAndGoDialog : public CDialog {
 public:
  static constexpr UINT kTemplateId = 3139;
  static constexpr int kFolderEdit = 3231;
  static constexpr int kNameEdit = 234;
  static constexpr int kExtraFileEdit = 235;
  static constexpr int kFolderButton = 3232;
  static constexpr int kExtraFileCheck = 3233;
  static constexpr int kFileButton = 3234;
  static constexpr int kOkButton = 3015;
  static constexpr int kCancelButton = 3229;
  static constexpr int kIdleButton = 3017;

  // `nameSource`: the document whose file title proposes the archive name.
  PackAndGoDialog(HINSTANCE resources, const CString& documentPath, const CString& nameSource,
                  const CString& extraFile);

  // Runs the dialog with the engine's resources current; true when it ended with OK.
  bool Ask();

  const CString& GetFolder() const { return m_folder; }
  const CString& GetArchiveName() const { return m_archiveName; }
  const CString& GetExtraFile() const { return m_extraFile; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnAccept();
  void OnDismiss();
  void OnIdle() {}
  void OnPickFolder();
  void OnToggleExtraFile();
  void OnPickFile();

 private:
  bool CheckFolder();
  bool CheckArchiveName();
  bool CheckExtraFile();
  void Warn(UINT text, UINT caption);

  HINSTANCE m_resources;
  CEdit m_folderEdit;
  CEdit m_nameEdit;
  CEdit m_extraFileEdit;
  CString m_folder;
  CString m_archiveName;
  CString m_extraFile;
  CButton m_folderButton;
  CButton m_fileButton;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
