// An add-in that answers every host question neutrally (no host, no documents, empty texts); the fakes and
// benchmark hosts of each layer override what they hand out.
#pragma once

#include <cstdint>
#include <vector>

#include "AddinInterface.h"

class NeutralAddin : public AddinInterface {
 public:
  // Null stands for no host, so code under test has to cope with it or the double has to override
  // this.
  Morvhost::IMorvApp* GetHostApp() override { return nullptr; }
  Morvhost::IModelDocument* GetActiveDoc() override { return nullptr; }
  int16_t GetHostMajorVersion() override { return 0; }
  int16_t GetHostMinorVersion() override { return 0; }
  CString GetHostLanguage() override { return CString(); }
  // Null for any document, matching the empty maps below.
  ModelDocInterface* FindModelDoc(Morvhost::IModelDocument*) override { return nullptr; }
  TaskpaneInterface* GetTaskpane() override { return nullptr; }
  PropertyPageInterface* CreatePropertyPage() override { return nullptr; }
  void DestroyPropertyPage() override {}
  void ClearDocumentMap() override {}
  IUnknown* GetHostObjectA() override { return nullptr; }
  IUnknown* GetHostObjectB() override { return nullptr; }
  bool ShouldQueueUpdates() override { return false; }
  // Every command reads as off, whatever its id.
  bool GetCommandState(int32_t) override { return false; }
  bool IsHostMode60015() override { return false; }
  void ShowHelpTopic(const CString&, uint32_t) override {}
  void ShowNotification(int32_t, int32_t, const CString&, const CString&, int32_t, int32_t, const CString&) override {}
  void RefreshHost() override {}
  void SendUsageText(const CString&) override {}
  CString GetHostInstallFolder() override { return CString(); }
  std::vector<CString> GetMaterialDatabaseFiles() override { return {}; }
  // Leaves the caller's vector as it is: entries already in it stay, whereas
  // GetMaterialDatabaseFiles returns a new empty one.
  void GetWeldmentProfileFolders(std::vector<CString>&) override {}
  CString GetReportFolder() override { return CString(); }
  void CloseTaskpane() override {}
  // Returns a reference, so the map has to be a member and is valid only as long as this object.
  const DocumentMap& GetPartDocs() override { return m_none; }
  const DocumentMap& GetAssemblyDocs() override { return m_none; }
  void ClearCommandStates() override {}
  // Agrees with the empty maps. A double that hands out documents has to override the maps and
  // these counts together.
  int32_t CountPartDocs() override { return 0; }
  int32_t CountAssemblyDocs() override { return 0; }
  void ScanOpenDocuments() override {}

 private:
  // Shared by both getters and private, so a derived double supplies its own map instead of
  // filling this one.
  DocumentMap m_none;
};
