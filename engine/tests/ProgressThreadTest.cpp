// The progress thread and its window, driven as the document wrappers drive it: thread messages from the
// test thread, with every look at the window taken on the progress thread itself.
#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "ProgressThread.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/ctl/ProgressControl.h"
#include "ui/mfc/ModalRunner.h"

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using Weldment::ProgressThread;

namespace {

// A progress thread that also runs a test's look at its window, on its own thread, in message order.
class InspectableProgressThread : public ProgressThread {
 public:
  static constexpr UINT kInspect = WM_APP + 77;
  using ProgressThread::ProgressThread;

  BOOL PreTranslateMessage(MSG* message) override {
    if (!message->hwnd && message->message == kInspect) {
      auto* job = reinterpret_cast<std::packaged_task<void()>*>(message->lParam);
      (*job)();
      return TRUE;
    }
    return ProgressThread::PreTranslateMessage(message);
  }

  // Runs `look` on the progress thread after every message posted before it.
  void Inspect(std::function<void()> look) {
    std::packaged_task<void()> job(std::move(look));
    std::future<void> done = job.get_future();
    ASSERT_TRUE(PostThreadMessage(kInspect, 0, reinterpret_cast<LPARAM>(&job)));
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    done.get();
  }
};

// Starts a thread as an owner does: suspended, self-deletion off, resumed; counts its events.
struct Owner {
  explicit Owner(int kind) : thread(std::make_unique<InspectableProgressThread>(enginetest::EngineResources(), kind)) {
    thread->m_bAutoDelete = FALSE;
    EXPECT_TRUE(thread->CreateThread(CREATE_SUSPENDED));
    thread->ResumeThread();
    thread->CancelRequested += std::make_pair(this, &Owner::OnCancel);
    thread->Finished += std::make_pair(this, &Owner::OnFinished);
    thread->LinkClicked += std::make_pair(this, &Owner::OnLink);
  }
  // The thread ends first, so that no event is raised on it while its lists change.
  ~Owner() {
    thread->Quit();
    thread->CancelRequested -= std::make_pair(this, &Owner::OnCancel);
    thread->Finished -= std::make_pair(this, &Owner::OnFinished);
    thread->LinkClicked -= std::make_pair(this, &Owner::OnLink);
  }
  void OnCancel() { ++cancels; }
  void OnFinished() { ++finishes; }
  void OnLink() { ++links; }

  std::unique_ptr<InspectableProgressThread> thread;
  std::atomic<int> cancels{0}, finishes{0}, links{0};
};

CString ItemText(HWND dialog, int id) {
  char16_t buffer[256] = {};
  ::GetWindowTextW(::GetDlgItem(dialog, id), buffer, 256);
  return CString(buffer);
}

CString EngineText(UINT id) { return mvuLoadString(enginetest::EngineResources(), id); }

}  // namespace

TEST(ProgressThread, ScriptedRuns) {
  struct Check {
    CString counter;
    CString step;
    int position = -1;  // -1: not checked
  };
  struct Case {
    const char* what;
    std::vector<CString> steps;
    bool indeterminate;
    std::vector<Check> afterEachMessage;  // after the show, then after each step
  } cases[] = {
      {"three steps",
       {u"Reading", u"Costing", u"Reporting"},
       false,
       {{u"1 / 3", u"Reading", 0}, {u"2 / 3", u"Costing", 1}, {u"3 / 3", u"Reporting", 2}}},
      {"no steps", {}, false, {{u"", u"", 0}}},
      {"indeterminate", {}, true, {{EngineText(3580), u""}, {EngineText(3581), u""}, {u"", u""}}},
  };
  for (const Case& c : cases) {
    Owner owner(1);
    InspectableProgressThread& thread = *owner.thread;
    thread.SetStepTexts(c.steps);
    thread.Post(c.indeterminate ? ProgressThread::kShowIndeterminate : ProgressThread::kShow);
    for (size_t i = 0; i < c.afterEachMessage.size(); ++i) {
      if (i > 0) thread.Post(ProgressThread::kStep);
      const Check& check = c.afterEachMessage[i];
      thread.Inspect([&] {
        HWND dialog = thread.GetDialog()->m_hWnd;
        ASSERT_NE(dialog, nullptr) << c.what;
        EXPECT_TRUE(::IsWindowVisible(dialog)) << c.what;
        EXPECT_EQ(ItemText(dialog, 3017), check.counter) << c.what << " message " << i;
        EXPECT_EQ(ItemText(dialog, 3015), check.step) << c.what << " message " << i;
        if (check.position >= 0) {
          EXPECT_EQ(::SendMessageW(::GetDlgItem(dialog, 3013), PBM_GETPOS, 0, 0), check.position) << c.what;
        }
        if (c.indeterminate) {
          EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, 3016)));
        }
      });
    }
    thread.Post(ProgressThread::kFinish);
    thread.Inspect([&] {
      EXPECT_EQ(thread.GetDialog()->m_hWnd, nullptr) << c.what;
      EXPECT_FALSE(thread.GetDialog()->IsAlive());
    });
    EXPECT_EQ(owner.finishes.load(), 1);
    EXPECT_TRUE(thread.IsFinished());
    // Steps after the run are ignored, and the thread serves the next run.
    thread.Post(ProgressThread::kStep);
    thread.SetStepTexts({u"again"});
    thread.Post(ProgressThread::kShow);
    thread.Inspect([&] { EXPECT_EQ(ItemText(thread.GetDialog()->m_hWnd, 3015), CString(u"again")); });
  }
}

TEST(ProgressThread, AnimationPhasesAndCancelOfAPart) {
  Owner owner(1);
  InspectableProgressThread& thread = *owner.thread;
  thread.Post(ProgressThread::kShow);
  const CString base = EngineText(3512);
  thread.Inspect([&] {
    Weldment::ProgressDialog& dialog = *thread.GetDialog();
    EXPECT_EQ(dialog.GetBarText(), base + u"...");
    const CString frames[] = {base, base + u" .", base + u" ..", base + u" ...", base};
    for (const CString& frame : frames) {
      dialog.NextFrame();
      EXPECT_EQ(dialog.GetBarText(), frame);
    }
    // A part's cancel needs no confirmation.
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(3014, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, 3014)));
    EXPECT_TRUE(dialog.IsCancelling());
    dialog.NextFrame();
    EXPECT_EQ(dialog.GetBarText(), EngineText(3513) + u" .   " + EngineText(3514));
  });
  EXPECT_EQ(owner.cancels.load(), 1);
  EXPECT_TRUE(thread.IsCancelRequested());
  thread.Post(ProgressThread::kFinish);
  thread.Inspect([&] { EXPECT_EQ(thread.GetDialog()->m_hWnd, nullptr); });
}

TEST(ProgressThread, AssemblyCancelAsksFirst) {
  ModalRunner::Reset();
  Owner owner(2);
  InspectableProgressThread& thread = *owner.thread;
  thread.Post(ProgressThread::kShow);
  auto clickCancel = [&] {
    HWND dialog = thread.GetDialog()->m_hWnd;
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(3014, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, 3014)));
  };
  // Answer 2: nothing changes.
  CString asked;
  ModalRunner::Expect([&](ModalContext& box) {
    asked = box.Record().caption + u"|" + box.Record().text;
    box.Answer(2);
  });
  thread.Inspect(clickCancel);
  thread.Inspect([&] { EXPECT_FALSE(thread.GetDialog()->IsCancelling()); });
  EXPECT_EQ(owner.cancels.load(), 0);
  EXPECT_EQ(asked, CString(u"MORVANE|")) << asked.ToUtf8();
  // The link switches the animation to the other text.
  thread.Inspect([&] {
    ::SendMessageW(thread.GetDialog()->m_hWnd, Weldment::ProgressDialog::kLinkMessage, 0, 0);
    thread.GetDialog()->NextFrame();
    EXPECT_EQ(thread.GetDialog()->GetBarText(), EngineText(3582));
  });
  EXPECT_EQ(owner.links.load(), 1);
  // Answer 1: the owner hears it and Cancel is disabled.
  ModalRunner::Expect([](ModalContext& box) { box.Answer(1); });
  thread.Inspect(clickCancel);
  thread.Inspect([&] {
    EXPECT_TRUE(thread.GetDialog()->IsCancelling());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(thread.GetDialog()->m_hWnd, 3014)));
  });
  EXPECT_EQ(owner.cancels.load(), 1);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

TEST(ProgressThread, FinishEndsAnOpenConfirmation) {
  ModalRunner::Reset();
  Owner owner(2);
  InspectableProgressThread& thread = *owner.thread;
  thread.Post(ProgressThread::kShow);
  // The box is left open; the finish that arrives meanwhile answers it 2 and closes the window.
  ModalRunner::Expect([&](ModalContext&) { thread.Post(ProgressThread::kFinish); });
  thread.Inspect([&] {
    HWND dialog = thread.GetDialog()->m_hWnd;
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(3014, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, 3014)));
    EXPECT_EQ(thread.GetDialog()->m_hWnd, nullptr);
    EXPECT_FALSE(thread.GetDialog()->IsCancelling());
  });
  EXPECT_EQ(owner.cancels.load(), 0);
  EXPECT_EQ(owner.finishes.load(), 1);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

TEST(ProgressThread, QuitEndsTheThreadAndLaterMessagesAreDropped) {
  auto owner = std::make_unique<Owner>(1);
  ProgressThread& thread = *owner->thread;
  thread.Post(ProgressThread::kShow);  // right after the start: not lost
  owner->thread->Inspect([&] { EXPECT_NE(thread.GetDialog()->m_hWnd, nullptr); });
  thread.Quit();
  EXPECT_FALSE(thread.Post(ProgressThread::kStep));
}
