// The template download dialog and its worker.
#include "online/dlgCheckMyMVUpdates_c.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "CMVFileDownloadInternetSession.h"
#include "PaneControls.h"
#include "mvuPathHelpers.h"
#include "ui/draw/Gdiplus.h"

namespace {
// Runs a template download or a service listing on a worker thread and shows its progress and
// outcome in a modal dialog. The constructors fill a block of state shared with the worker, and
// initialisation builds the animation panel, publishes the window handle and starts the thread.
// The worker makes the request and posts progress, completion or failure, which the message
// handlers turn into changes on screen. Closing sets the session's cancel flag first and then
// joins the thread, an order that keeps the wait short.
constexpr int kHiddenButton = 3431;
constexpr int kOkButton = 3436;
constexpr int kFailedText = 3444;
constexpr int kWorkerJoinMs = 5000;
// A timer id; the text resource of the same number below belongs to a separate set of ids.
constexpr UINT_PTR kTimeLimitTimer = 3473;
constexpr UINT kUnreachableText = 3440;
constexpr UINT kListingText = 3472;
constexpr UINT kTimedOutText = 3473;
constexpr UINT kListingFailedText = 3474;
// What the worker posts when the service host cannot be reached at all.
constexpr int kUnreachable = -2;
}  // namespace

// What the dialog and its worker share: the worker posts to the dialog through it, never touching a window,
// and the dialog forgets its window here before the window goes.
struct dlgCheckMyMVUpdates_c::Shared : public CMVDownloadProgress {
  // The session is borrowed and used from the worker, so it must live until the dialog has joined
  // the thread.
  CMVFileDownloadInternetSession* session = nullptr;
  int kind = CMVFileDownloadInternetSession::kFileDownload;
  CString url;
  CString path;
  // Atomic, because the worker's transfer may read it through GetStartPosition.
  std::atomic<int> start{4};
  // Guards the window handle and the failure detail. The kind, address and path are filled in
  // before the thread starts.
  std::mutex mutex;
  HWND dialog = nullptr;
  CString detail;

  // The lock covers both the test and the post, so OnDestroy cannot clear the handle between them.
  // Posting does not wait for the handler, so the lock is held only briefly.
  void Post(UINT message, WPARAM wParam) {
    std::lock_guard<std::mutex> lock(mutex);
    if (dialog) ::PostMessageW(dialog, message, wParam, 0);
  }
  void PostProgress(int percent) override { Post(kMsgDownloadProgress, static_cast<WPARAM>(std::clamp(percent, 0, 100))); }
  int GetStartPosition() const override { return start.load(); }
  // A missing session counts as cancelled, which makes the worker leave before it would use the
  // pointer.
  bool Cancelled() const { return !session || session->IsCancelled(); }
};

IMPLEMENT_DYNAMIC(dlgCheckMyMVUpdates_c, CDialog)

BEGIN_MESSAGE_MAP(dlgCheckMyMVUpdates_c, CDialog)
ON_BN_CLICKED(kOkButton, &dlgCheckMyMVUpdates_c::OnOkClicked)
ON_WM_DESTROY()
ON_MESSAGE(kMsgDownloadCompleted, &dlgCheckMyMVUpdates_c::OnDownloadCompleted)
ON_MESSAGE(kMsgDownloadProgress, &dlgCheckMyMVUpdates_c::OnDownloadProgress)
ON_MESSAGE(kMsgDownloadFailed, &dlgCheckMyMVUpdates_c::OnDownloadFailed)
ON_WM_TIMER()
END_MESSAGE_MAP()

dlgCheckMyMVUpdates_c::dlgCheckMyMVUpdates_c(CWnd* owner, CMVFileDownloadInternetSession* session, HINSTANCE resources)
    : CDialog(kTemplateId, owner), m_hResources(resources), m_shared(std::make_shared<Shared>()) {
  m_shared->session = session;
  const CString folder = mvuGetModuleFolder(u"EstimatorPlugin.dll");
  // The list gets eight entries whether or not the images load, so one loop lasts about 0.8
  // seconds at 100 ms a frame. GDI+ must be started before the dialog is constructed.
  for (int i = 1; i <= 8; ++i) {
    CString path;
    path.Format(u"%s/resources/mvgreen/graphics/waitanimation/wait%d.png", folder.GetString(), i);
    // A frame that does not load keeps its place in the loop and shows nothing.
    std::unique_ptr<Gdiplus::Bitmap> frame;
    if (!folder.IsEmpty() && mvuFileExists(path)) frame.reset(Gdiplus::Bitmap::FromFile(path.GetString()));
    m_frames.push_back(std::move(frame));
  }
}

dlgCheckMyMVUpdates_c::dlgCheckMyMVUpdates_c(CWnd* owner, CMVFileDownloadInternetSession* session,
                                             HINSTANCE resources, int kind, const CString& address)
    : dlgCheckMyMVUpdates_c(owner, session, resources) {
  m_shared->kind = kind;
  m_shared->url = address;
}

bool dlgCheckMyMVUpdates_c::iIsListing() const {
  return m_shared->kind != CMVFileDownloadInternetSession::kFileDownload;
}

dlgCheckMyMVUpdates_c::~dlgCheckMyMVUpdates_c() {
  // Without the flag the join below would last as long as the transfer. After a normal close the
  // thread is already gone and the join returns at once.
  if (m_shared->session) m_shared->session->SetCancelled(true);
  iStopWorker();
}

BOOL dlgCheckMyMVUpdates_c::OnInitDialog() {
  CDialog::OnInitDialog();
  m_hidden.SubclassDlgItem(kHiddenButton, this);
  m_ok.SubclassDlgItem(kOkButton, this);
  m_pAnimation = std::make_unique<dlgCheckMyMVDownloadAnimation_c>(this);
  m_pAnimation->Create(dlgCheckMyMVDownloadAnimation_c::kTemplateId, this);
  // The panel keeps a pointer to this list. The list is declared before the panel in the class, so
  // it is destroyed after it.
  m_pAnimation->SetFrames(&m_frames);
  CRect client;
  GetClientRect(&client);
  m_pAnimation->SetWindowPos(&CWnd::wndTop, client.left + 10, client.top + 10, client.Width() - 20,
                             client.Height() - 50, 0);
  m_pAnimation->StartAnimation();
  m_pAnimation->ShowWindow(SW_HIDE);
  // A previous dialog leaves the flag set on the session when it closes. It has to be cleared
  // before the worker starts, as the worker tests it first.
  if (m_shared->session) m_shared->session->SetCancelled(false);
  m_hidden.ShowWindow(SW_HIDE);
  m_ok.ShowWindow(SW_HIDE);
  m_ok.SetWindowText(u"Ok");
  m_pAnimation->SetDlgItemText(3432, iIsListing() ? Weldment::PaneText(m_hResources, kListingText)
                                                  : CString(u"Downloading...."));
  if (CWnd* label = m_pAnimation->GetDlgItem(3432)) label->ShowWindow(SW_SHOW);
  m_pAnimation->StartAnimation();
  m_pAnimation->ShowWindow(SW_SHOW);
  m_pAnimation->m_progress.ShowWindow(SW_SHOW);
  if (CWnd* percent = m_pAnimation->GetDlgItem(3435)) percent->ShowWindow(SW_SHOW);
  m_pAnimation->m_progress.SetPos(4);
  m_pAnimation->SetDlgItemText(3435, u"2 %");

  {
    // The handle is published before the thread exists, so that its first post has a target.
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->dialog = GetSafeHwnd();
  }
  m_shared->start = GetProgressPosition();
  // The time limit applies to listings; a template download runs without one. SetTimeLimit
  // therefore has to be called before the dialog opens.
  if (iIsListing()) {
    SetTimer(kTimeLimitTimer, static_cast<UINT>(m_timeLimitMs), nullptr);
  } else if (CMVFileDownloadInternetSession* session = m_shared->session) {
    m_shared->path = session->GetTemplatePath();
    const auto urls = session->GetTemplateUrls();
    // The template path is the key to its address; without an entry the address stays empty.
    const auto found = urls.find(m_shared->path);
    m_shared->url = found == urls.end() ? CString() : found->second;
  }
  // The worker holds the shared state itself, so nothing it reaches goes away under it.
  auto* param = new std::shared_ptr<Shared>(m_shared);
  // The thread is created suspended so that automatic deletion can be turned off before it runs.
  // Otherwise a quick worker could delete the thread object that iStopWorker still waits on.
  m_pThread = AfxBeginThread(&DownloadThreadProc, param, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (!m_pThread) {
    // The worker normally frees this holder; as it never started, it is freed here.
    delete param;
    ShowMessage(u"Unable to connect to server.");
    m_ok.ShowWindow(SW_SHOW);
    return TRUE;
  }
  m_pThread->m_bAutoDelete = FALSE;
  m_pThread->ResumeThread();
  return TRUE;
}

UINT dlgCheckMyMVUpdates_c::DownloadThreadProc(LPVOID param) {
  if (!param) return static_cast<UINT>(-1);
  const std::shared_ptr<Shared> shared = *static_cast<std::shared_ptr<Shared>*>(param);
  // The local copy now keeps the shared state alive, so the heap holder can go before any of the
  // returns below.
  delete static_cast<std::shared_ptr<Shared>*>(param);
  if (shared->Cancelled()) return static_cast<UINT>(-1);
  const bool listing = shared->kind != CMVFileDownloadInternetSession::kFileDownload;
  if (listing && !shared->session->CheckConnection()) {
    // The cast through LPARAM extends the sign, so that OnDownloadFailed gets -2 back rather than
    // a large positive number.
    if (!shared->Cancelled()) shared->Post(kMsgDownloadFailed, static_cast<WPARAM>(static_cast<LPARAM>(kUnreachable)));
    return 0;
  }
  CString scratch;
  // A listing passes no progress target, so its bar does not move during the transfer.
  const int result = shared->session->Request(shared->url, scratch, shared->path, shared->kind,
                                              listing ? nullptr : shared.get());
  // After a cancel nothing is posted: the dialog is closing or has already shown the time-out.
  if (shared->Cancelled()) return static_cast<UINT>(-1);
  if (result == 200) {
    shared->Post(kMsgDownloadProgress, 100);
    shared->Post(kMsgDownloadCompleted, 0);
    return 0;
  }
  {
    // The reason is stored before the failure is posted, so the handler finds it in place.
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->detail = shared->session->GetLastError();
  }
  shared->Post(kMsgDownloadFailed, static_cast<WPARAM>(static_cast<LPARAM>(result)));
  return 0;
}

void dlgCheckMyMVUpdates_c::ShowStatusMessage(int status) {
  UINT text = kFailedText;
  // The highest range is tested first: 503 gives text 3441, 404 gives 3442, 302 gives 3443, and 0
  // or -1 keeps the general failure text.
  if (status >= 500)
    text = 3441;
  else if (status >= 400)
    text = 3442;
  else if (status >= 300)
    text = 3443;
  // Every failure is told, also a broken connection or a refused answer (-1) and a redirect without a
  // target (0), so that the animation never runs on after the download has ended.
  ShowMessage(Weldment::PaneText(m_hResources, text));
}

void dlgCheckMyMVUpdates_c::ShowMessage(const CString& text) {
  if (m_pAnimation && m_pAnimation->GetSafeHwnd()) m_pAnimation->ShowResult(text);
  UpdateWindow();
}

int dlgCheckMyMVUpdates_c::GetProgressPosition() const {
  return m_pAnimation && m_pAnimation->GetSafeHwnd() ? m_pAnimation->GetProgress() : 0;
}

CString dlgCheckMyMVUpdates_c::GetDownloadedPath() const { return m_bSucceeded ? m_shared->path : CString(); }

CString dlgCheckMyMVUpdates_c::GetFailureDetail() const {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->detail;
}

LRESULT dlgCheckMyMVUpdates_c::OnDownloadProgress(WPARAM wParam, LPARAM) {
  const int percent = std::clamp(static_cast<int>(wParam), 0, 100);
  if (!m_pAnimation || !m_pAnimation->GetSafeHwnd()) return 1;
  m_pAnimation->SetProgress(percent);
  CRect client;
  GetClientRect(&client);
  const CRect band(client.left + 100, client.top + 191, client.right - 100, client.bottom - 30);
  InvalidateRect(&band, FALSE);
  if (percent >= 100) {
    // The failure handlers enable the button again when they show it.
    m_ok.EnableWindow(FALSE);
    m_ok.Invalidate();
  }
  return 1;
}

LRESULT dlgCheckMyMVUpdates_c::OnDownloadCompleted(WPARAM, LPARAM) {
  // A completion still in the queue when the user cancels is dropped, so a cancelled run does not
  // count as a success.
  if (!m_shared->session || m_shared->session->IsCancelled()) return 0;
  KillTimer(kTimeLimitTimer);
  m_bSucceeded = true;
  ShowMessage(u"Download completed.");
  Invalidate();
  m_ok.ShowWindow(SW_HIDE);
  // Success closes through OnCancel too, so callers learn the outcome from Succeeded(), not from
  // how the dialog ended.
  OnCancel();
  return 0;
}

LRESULT dlgCheckMyMVUpdates_c::OnDownloadFailed(WPARAM wParam, LPARAM) {
  // This also drops a failure that arrives after the time-out, whose text then stays on screen.
  if (!m_shared->session || m_shared->session->IsCancelled()) return 0;
  KillTimer(kTimeLimitTimer);
  const int result = static_cast<int>(static_cast<LPARAM>(wParam));
  if (result == kUnreachable) {
    iShowFailure(Weldment::PaneText(m_hResources, kUnreachableText));
  } else if (iIsListing()) {
    // The reason the client gave: a status, an answer that is no listing, refused credentials...
    iShowFailure(Weldment::PaneText(m_hResources, kListingFailedText) + u" " + GetFailureDetail());
  } else {
    ShowStatusMessage(result);
    m_ok.EnableWindow(TRUE);
    m_ok.ShowWindow(SW_SHOW);
  }
  return 0;
}

// The listing's total time ran out: it is cancelled (the transfer sees the flag within a second) and told.
void dlgCheckMyMVUpdates_c::OnTimer(UINT_PTR id) {
  if (id != kTimeLimitTimer) {
    CDialog::OnTimer(id);
    return;
  }
  KillTimer(kTimeLimitTimer);
  if (m_bSucceeded || !m_shared->session || m_shared->session->IsCancelled()) return;
  // The flag keeps the worker from replacing the time-out text with its own failure. The thread is
  // joined later, when the dialog closes.
  m_shared->session->SetCancelled(true);
  CString text;
  // The limit is shown in whole seconds: 30000 ms gives 30.
  text.Format(Weldment::PaneText(m_hResources, kTimedOutText), m_timeLimitMs / 1000);
  iShowFailure(text);
}

void dlgCheckMyMVUpdates_c::iShowFailure(const CString& text) {
  ShowMessage(text);
  m_ok.EnableWindow(TRUE);
  m_ok.ShowWindow(SW_SHOW);
}

void dlgCheckMyMVUpdates_c::OnOkClicked() { OnCancel(); }

void dlgCheckMyMVUpdates_c::OnCancel() {
  if (m_shared->session) m_shared->session->SetCancelled(true);
  // The worker posts its messages and does not send them, so it can finish while this thread is
  // blocked in the join.
  iStopWorker();
  CDialog::OnCancel();
}

void dlgCheckMyMVUpdates_c::OnDestroy() {
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    // From here on the worker's posts are dropped, before the window they were meant for is gone.
    m_shared->dialog = nullptr;
  }
  if (m_shared->session) m_shared->session->SetCancelled(true);
  if (m_pAnimation) {
    if (m_pAnimation->GetSafeHwnd()) m_pAnimation->DestroyWindow();
    m_pAnimation.reset();
  }
  CDialog::OnDestroy();
}

void dlgCheckMyMVUpdates_c::iStopWorker() {
  if (!m_pThread) return;
  // The transfer tests the cancel flag at least once a second, so the worker ends well within the wait;
  // should a system call still hold it, the dialog waits on rather than free what the thread object uses.
  if (::WaitForSingleObject(m_pThread->m_hThread, kWorkerJoinMs) != WAIT_OBJECT_0)
    ::WaitForSingleObject(m_pThread->m_hThread, INFINITE);
  // With automatic deletion off, the thread object belongs to the dialog. Clearing the pointer
  // makes the second call, from the destructor, do nothing.
  delete m_pThread;
  m_pThread = nullptr;
}
