// The host as the stand-alone editor program sees it: starts the host application by activation and
// answers what the bridge and the editor need outside the host (revision, install folder, language,
// material database files, weldment profile folders, help). Everything about open host documents, the
// task pane, property pages and menus answers empty; none of the events is ever raised.
#pragma once

#include "AddinInterface.h"

#include "base/CString.h"

class MvAddin : public AddinInterface {
 public:
  // The host's program id, looked up among the classes offered for local-server activation.
  static constexpr const char16_t* kHostProgId = u"Morvane.Application";

  MvAddin();
  ~MvAddin() override;

  // False when no host application could be started; GetStartProblem says why.
  bool HasHost() const { return m_host != nullptr; }
  const CString& GetStartProblem() const { return m_startProblem; }

  Morvhost::IMorvApp* GetHostApp() override;
  Morvhost::IModelDocument* GetActiveDoc() override { return nullptr; }
  int16_t GetHostMajorVersion() override { return static_cast<int16_t>(m_majorVersion); }
  int16_t GetHostMinorVersion() override { return static_cast<int16_t>(m_minorVersion); }
  CString GetHostLanguage() override;
  ModelDocInterface* FindModelDoc(Morvhost::IModelDocument*) override { return nullptr; }
  TaskpaneInterface* GetTaskpane() override { return nullptr; }
  PropertyPageInterface* CreatePropertyPage() override { return nullptr; }
  void DestroyPropertyPage() override {}
  void ClearDocumentMap() override {}
  IUnknown* GetHostObjectA() override { return nullptr; }
  IUnknown* GetHostObjectB() override { return nullptr; }
  bool ShouldQueueUpdates() override { return false; }
  bool GetCommandState(int32_t) override { return false; }
  bool IsHostMode60015() override { return false; }
  void ShowHelpTopic(const CString& helpFile, uint32_t topic) override;
  void ShowNotification(int32_t, int32_t, const CString&, const CString&, int32_t, int32_t, const CString&) override {}
  void RefreshHost() override {}
  void SendUsageText(const CString&) override {}
  CString GetHostInstallFolder() override { return m_installFolder; }
  // Empty without host, and when the host's list is not an array of texts or its count runs past it.
  std::vector<CString> GetMaterialDatabaseFiles() override;
  void GetWeldmentProfileFolders(std::vector<CString>& folders) override;
  CString GetReportFolder() override { return CString(); }
  void CloseTaskpane() override {}
  const DocumentMap& GetPartDocs() override;
  const DocumentMap& GetAssemblyDocs() override;
  void ClearCommandStates() override {}
  int32_t CountPartDocs() override { return 0; }
  int32_t CountAssemblyDocs() override { return 0; }
  void ScanOpenDocuments() override {}

 private:
  Morvhost::IMorvApp* m_host = nullptr;
  uint16_t m_majorVersion = 0;
  uint16_t m_minorVersion = 0;
  CString m_installFolder;
  CString m_startProblem;
};
