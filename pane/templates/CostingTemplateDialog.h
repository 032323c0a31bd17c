// The costing template box of the sheet-metal page: a local template file, or, where online templates are
// offered, a manufacturer's template from the online costing service, downloaded when it is chosen.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "costingDelegateDefine.h"
#include "mvcGroupBox.h"
#include "ui/ctl/CButton.h"
#include "ui/ctl/CComboBox.h"
#include "ui/ctl/CStatic.h"

class CMVFileDownloadInternetSession;

namespace Weldment {

class CostingTemplateDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(CostingTemplateDialog)

 public:
  costingDelegateDefine::delegate<void()> EditTemplateClicked;
  costingDelegateDefine::delegate<void()> TemplateChanged;
  costingDelegateDefine::delegate<void(bool)> TemplateListNeeded;

  static constexpr UINT kTemplateId = 3012;

  explicit CostingTemplateDialog(HINSTANCE resources);
  ~CostingTemplateDialog() override;

  BOOL CreateBox(CWnd* parent);

  void FillTemplateList(const std::list<CString>& paths, bool selectFirst);
  CString GetSelectedTemplate() const;
  void SelectTemplate(const CString& path);
  bool TrySelectTemplate(const CString& path);
  void SetOnlineMode(bool online);
  bool IsOnlineMode() const { return m_bOnlineMode != 0; }
  bool IsTemplateListOutdated();
  void GetOnlineTemplates(std::list<CString>& paths);
  const std::vector<CString>& GetDownloadedTemplates() const { return m_downloaded; }
  // The total time each listing may take (tests shorten it; 0 keeps the dialog's own).
  void SetListingTimeLimit(int milliseconds) { m_listingTimeLimitMs = milliseconds; }

  void LoadServiceAddress();
  void AddServiceHeaders();
  void FillManufacturers();
  void OnManufacturerSelected();
  void OnOpenManufacturerSite();
  void OnTemplateSelected();
  void OnLocalChosen();
  void OnOnlineChosen();
  void ArrangeControls();

  // The text a template path is shown by: between the last separator and the last ".".
  static CString DisplayName(const CString& path);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
  void OnLButtonDown(UINT nFlags, CPoint point);

 private:
  CMVFileDownloadInternetSession* iSession() const;
  void iFreeTemplateData();
  void iFreeManufacturerData();
  void iFitAndArrange();
  // Reads a listing on the download dialog's worker: off the interface thread, cancellable and within
  // its time limit, a failure shown there with its reason. True when the listing came.
  bool iReadListing(const CString& address, int kind);
  void iSetOnlineControls(bool online);

  CString m_templatePlaceholder;
  CString m_manufacturerPlaceholder;
  CStatic m_manufacturerCaption;
  CStatic m_templateCaption;
  CComboBox m_templates;
  CButton m_edit;
  CButton m_local;
  CButton m_online;
  CRect m_notificationAnchor;
  CButton m_site;
  CComboBox m_manufacturers;
  std::map<CString, std::list<CString>> m_manufacturerTemplates;
  unsigned char m_bOnlineMode = 0;
  std::vector<CString> m_downloaded;
  CString m_serviceAddress;
  int m_listingTimeLimitMs = 0;
  HINSTANCE m_hResources;
  // The texts the list entries point to; freed on every refill and with the box.
  std::vector<std::unique_ptr<CString>> m_templateData;
  std::vector<std::unique_ptr<CString>> m_manufacturerData;

  DECLARE_MESSAGE_MAP()
};

// Opens an http or https address that names a host in the desktop's browser ($MRV_URL_HANDLER, else
// xdg-open), started without a shell with the address as its one argument; false (nothing started) for
// any other text.
bool OpenWebAddress(const CString& address);

}  // namespace Weldment
