// The modal dialog that downloads the chosen online template on a worker thread, with a wait animation, a
// progress bar and, at the end, "Download completed." (it then closes itself) or a failure text with an
// "Ok" button. The worker never touches a window: it posts progress, completion or its failure to the
// dialog, through state both share; the dialog joins it before it goes away, and the cancel flag (set by
// cancel, "Ok" and closing) stops the transfer within a second. The same dialog reads the service's
// manufacturer and template listings, so that no listing holds the interface thread: within a total time
// limit, a failure shown with its reason.
#pragma once

#include <memory>
#include <vector>

#include "online/dlgCheckMyMVDownloadAnimation_c.h"
#include "ui/ctl/CButton.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/CWinThread.h"

class CMVFileDownloadInternetSession;

class dlgCheckMyMVUpdates_c : public CDialog {
  DECLARE_DYNAMIC(dlgCheckMyMVUpdates_c)

 public:
  static constexpr UINT kTemplateId = 3429;
  static constexpr UINT kMsgDownloadCompleted = WM_USER + 100;  // 1124
  static constexpr UINT kMsgDownloadProgress = WM_USER + 101;   // 1125, wParam: percent
  static constexpr UINT kMsgDownloadFailed = WM_USER + 102;     // 1126, wParam: the result (status, 0 or -1)

  // A listing ends within this time in all, else it is cancelled and the dialog says so.
  static constexpr int kListingTimeLimitMs = 30000;

  // Downloads the session's selected template; `owner` (the box that asked for it) owns the window.
  dlgCheckMyMVUpdates_c(CWnd* owner, CMVFileDownloadInternetSession* session, HINSTANCE resources);
  // Reads the listing of `kind` (the session's manufacturer or template listing) at `address` into the
  // session; the connection is checked first, on the worker too.
  dlgCheckMyMVUpdates_c(CWnd* owner, CMVFileDownloadInternetSession* session, HINSTANCE resources, int kind,
                        const CString& address);
  // The total time a listing may take (tests shorten it).
  void SetTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }
  ~dlgCheckMyMVUpdates_c() override;

  static UINT DownloadThreadProc(LPVOID param);
  void ShowStatusMessage(int status);
  void ShowMessage(const CString& text);
  int GetProgressPosition() const;
  // Whether the file arrived whole, and which file.
  bool Succeeded() const { return m_bSucceeded; }
  CString GetDownloadedPath() const;
  dlgCheckMyMVDownloadAnimation_c* GetAnimation() const { return m_pAnimation.get(); }
  // Why the download failed, as the client said it ("" after a success).
  CString GetFailureDetail() const;

  struct Shared;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  LRESULT OnDownloadCompleted(WPARAM wParam, LPARAM lParam);
  LRESULT OnDownloadProgress(WPARAM wParam, LPARAM lParam);
  LRESULT OnDownloadFailed(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void OnOkClicked();
  void OnDestroy();

 private:
  void iStopWorker();
  bool iIsListing() const;
  void iShowFailure(const CString& text);

  CButton m_hidden;
  CButton m_ok;
  CWinThread* m_pThread = nullptr;
  std::vector<std::unique_ptr<Gdiplus::Bitmap>> m_frames;
  std::unique_ptr<dlgCheckMyMVDownloadAnimation_c> m_pAnimation;
  HINSTANCE m_hResources;
  std::shared_ptr<Shared> m_shared;
  bool m_bSucceeded = false;
  int m_timeLimitMs = kListingTimeLimitMs;

  DECLARE_MESSAGE_MAP()
};
