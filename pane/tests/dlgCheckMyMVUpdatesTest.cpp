// The template download dialog against the loopback server: a whole download closes it, each failure class
// shows its text and "Ok", and cancelling a stalled transfer closes it within the bound.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "CMVFileDownloadInternetSession.h"
#include "LoopbackHttpsServer.h"
#include "PaneTestSupport.h"
#include "online/dlgCheckMyMVUpdates_c.h"
#include "ui/mfc/ModalRunner.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace dlg_check_mymv_updates_test {

namespace fs = std::filesystem;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using panetest::LoopbackHttpsServer;
using panetest::PaneEnvironment;
using Reply = LoopbackHttpsServer::Reply;

namespace {

// Serves the modal's messages until `done` or the time is up; false when the time ran out.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    mrv::ui::TestInput::Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool Visible(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  return item && ::IsWindowVisible(item);
}

class DownloadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/mrvdownloadXXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    home = folder;
    session.SetDownloadFolderParent(CString::FromUtf8(home.string()));
    session.SetCertificateFile(CString::FromUtf8(server.CertificateFile()));
    session.SetServiceHost(CString::FromUtf8(server.Host()));
    session.LoadServiceHeaders(nullptr);
    session.SetManufacturer(u"Acme");
    const std::string listing = R"([{"k":"t","name":"Steel","a":1,"b":2,"c":3,"file":"s.mrvcts","url":")" +
                                server.Url("/steel") + R"("}])";
    ASSERT_TRUE(session.ParseTemplates(CString::FromUtf8(listing)));
    path = session.GetTemplateFiles().at(u"Acme").front();
    session.SetTemplatePath(path);
  }
  void TearDown() override { fs::remove_all(home); }

  fs::path home;
  LoopbackHttpsServer server;
  CMVFileDownloadInternetSession session;
  CString path;
};

}  // namespace

using dlgCheckMyMVUpdates_c_ = DownloadFixture;

TEST_F(dlgCheckMyMVUpdates_c_, WholeDownloadClosesItself) {
  PaneEnvironment env;
  const std::string content(200000, 'c');
  server.SetHandler([&](const LoopbackHttpsServer::Request&) { return Reply{200, {}, content}; });
  mvuResourceScope scope(env.module);
  ::dlgCheckMyMVUpdates_c dialog(&env.parent, &session, env.module);
  bool sawStart = false;
  ModalRunner::Expect([&](ModalContext& ctx) {
    // Before the first chunk the bar stands at 4 and the label reads "2 %".
    sawStart = dialog.GetProgressPosition() >= 4;
    EXPECT_TRUE(PumpUntil([&] { return !ctx.Dialog()->ContinueModal(); }, 10000));
    EXPECT_EQ(dialog.GetProgressPosition(), 100);
  });
  dialog.DoModal();
  EXPECT_TRUE(sawStart);
  EXPECT_TRUE(dialog.Succeeded());
  EXPECT_EQ(dialog.GetDownloadedPath(), path);
  EXPECT_EQ(fs::file_size(fs::path(path.ToUtf8())), content.size());
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

TEST_F(dlgCheckMyMVUpdates_c_, ShowsEachFailureClass) {
  struct Case {
    const char* what;
    Reply reply;
    UINT text;
  };
  const std::vector<Case> cases = {
      {"server error", Reply{500, {}, "down"}, 3441},
      {"not found", Reply{404, {}, "none"}, 3442},
      {"redirect elsewhere", Reply{302, {"Location: https://" + server.OtherHost() + "/x"}}, 3444},
      {"redirect without target", Reply{302, {}}, 3444},
      {"short transfer", Reply{200, {}, std::string(1000, 'x'), 0, 5000}, 3444},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaneEnvironment env;
    server.SetHandler([&](const LoopbackHttpsServer::Request&) { return c.reply; });
    mvuResourceScope scope(env.module);
    ::dlgCheckMyMVUpdates_c dialog(&env.parent, &session, env.module);
    CString shown;
    bool animating = true;
    ModalRunner::Expect([&](ModalContext& ctx) {
      EXPECT_TRUE(PumpUntil([&] { return Visible(ctx.Window(), 3436); }, 10000));
      dialog.GetAnimation()->GetDlgItemText(3437, shown);
      animating = dialog.GetAnimation()->IsAnimating();
      ctx.Click(3436);
    });
    dialog.DoModal();
    EXPECT_EQ(shown, env.Text(c.text));
    EXPECT_FALSE(animating);
    EXPECT_FALSE(dialog.Succeeded());
    EXPECT_FALSE(dialog.GetFailureDetail().IsEmpty());
    EXPECT_FALSE(fs::exists(fs::path(path.ToUtf8())));
    EXPECT_EQ(ModalRunner::Failures(), 0);
  }
}

TEST_F(dlgCheckMyMVUpdates_c_, CancelDuringAStalledTransfer) {
  PaneEnvironment env;
  server.SetHandler([&](const LoopbackHttpsServer::Request&) {
    Reply reply{200, {}, std::string(100000, 's')};
    reply.stall = true;
    return reply;
  });
  mvuResourceScope scope(env.module);
  ::dlgCheckMyMVUpdates_c dialog(&env.parent, &session, env.module);
  std::chrono::steady_clock::duration closing{};
  ModalRunner::Expect([&](ModalContext& ctx) {
    EXPECT_TRUE(PumpUntil([&] { return server.Requests().size() == 1; }, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The user's cancel (Esc or the close box) reaches OnCancel, which stops and joins the worker.
    const auto start = std::chrono::steady_clock::now();
    ::SendMessageW(ctx.Window(), WM_COMMAND, IDCANCEL, 0);
    closing = std::chrono::steady_clock::now() - start;
  });
  dialog.DoModal();
  EXPECT_TRUE(session.IsCancelled());
  EXPECT_FALSE(dialog.Succeeded());
  // The transfer sees the flag within a second; the dialog never waits the full five seconds.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(closing).count(), 4000);
  // The worker was joined before the dialog closed: no partial file is left.
  for (const auto& entry : fs::directory_iterator(fs::path(session.GetDownloadFolder().ToUtf8())))
    ADD_FAILURE() << entry.path();
}

}  // namespace dlg_check_mymv_updates_test
