// A host side for the bridge's tests: answers the add-in calls from settable values, holds a simulated
// host application and records what the bridge forwarded.
#pragma once

#include <memory>
#include <vector>

#include "AddinInterface.h"
#include "PropertyPageInterface.h"

#include "com/SmartPtr.h"
#include "host/HostApplication.h"

// Stands in for the add-in in tests: a test sets public fields that the getters hand back, runs
// bridge code against the object, then reads the lists and counters that the forwarding calls
// filled. Apart from the page calls, a method with no setting or record behind it does nothing or
// returns a fixed null, zero, false or empty value. Property pages are real wrappers that take the
// host at creation, so assign host before calling CreatePropertyPage.
class PropertyPageHandler;
template <class Base>
class CComObject;

class FakeAddin : public AddinInterface {
 public:
  FakeAddin();
  // Defined in the source file because PropertyPageHandler is only forward declared here, and the
  // smart pointer needs the full type to release it.
  ~FakeAddin() override;

  // ---- settings ----
  CComPtr<Morvhost::HostApplication> host;  // null: no host application
  CString language = u"english";
  CString installFolder;
  int16_t majorVersion = 34;
  std::vector<CString> materialFiles;
  DocumentMap partDocs;
  DocumentMap assemblyDocs;

  // ---- records ----
  std::vector<CString> usageTexts;
  struct HelpRequest {
    CString file;
    uint32_t topic;
  };
  std::vector<HelpRequest> helpRequests;
  int closeTaskpaneCalls = 0;
  int clearCommandStatesCalls = 0;
  // Holds the ids in call order, repeats included, whatever the answer was.
  std::vector<int32_t> commandStateQueries;

 private:
  // Deleted once the page callback under way has returned, when there is one.
  void DropPropertyPage();
  std::unique_ptr<PropertyPageInterface> page;
  // Created with the first page and shared by later ones until DestroyPropertyPage.
  // DropPropertyPage asks it whether a callback is running.
  CComPtr<CComObject<PropertyPageHandler>> pageHandler;

 public:

  Morvhost::IMorvApp* GetHostApp() override;
  Morvhost::IModelDocument* GetActiveDoc() override { return nullptr; }
  int16_t GetHostMajorVersion() override { return majorVersion; }
  int16_t GetHostMinorVersion() override { return 0; }
  CString GetHostLanguage() override { return language; }
  ModelDocInterface* FindModelDoc(Morvhost::IModelDocument*) override { return nullptr; }
  TaskpaneInterface* GetTaskpane() override { return nullptr; }
  // The add-in's page wrapper on `host` (no host page without one) and its page handler.
  PropertyPageInterface* CreatePropertyPage() override;
  void DestroyPropertyPage() override;
  // The pointer is borrowed. It is null before the first page and after DestroyPropertyPage, even
  // while the old page still waits for its deletion.
  PropertyPageInterface* CurrentPropertyPage() const { return page.get(); }
  void ClearDocumentMap() override {}
  IUnknown* GetHostObjectA() override { return nullptr; }
  IUnknown* GetHostObjectB() override { return nullptr; }
  bool ShouldQueueUpdates() override { return false; }
  // Logs the query first, then answers true for id 868 only.
  bool GetCommandState(int32_t commandId) override;
  bool IsHostMode60015() override { return false; }
  void ShowHelpTopic(const CString& helpFile, uint32_t topic) override { helpRequests.push_back({helpFile, topic}); }
  void ShowNotification(int32_t, int32_t, const CString&, const CString&, int32_t, int32_t, const CString&) override {}
  void RefreshHost() override {}
  void SendUsageText(const CString& text) override { usageTexts.push_back(text); }
  CString GetHostInstallFolder() override { return installFolder; }
  std::vector<CString> GetMaterialDatabaseFiles() override { return materialFiles; }
  void GetWeldmentProfileFolders(std::vector<CString>&) override {}
  CString GetReportFolder() override { return CString(); }
  void CloseTaskpane() override { ++closeTaskpaneCalls; }
  const DocumentMap& GetPartDocs() override { return partDocs; }
  const DocumentMap& GetAssemblyDocs() override { return assemblyDocs; }
  void ClearCommandStates() override { ++clearCommandStatesCalls; }
  int32_t CountPartDocs() override { return static_cast<int32_t>(partDocs.size()); }
  int32_t CountAssemblyDocs() override { return static_cast<int32_t>(assemblyDocs.size()); }
  void ScanOpenDocuments() override {}
};
