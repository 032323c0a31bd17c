// The costing template box: display names and selection in local mode, the online choice only when
// offered, the online listing and download against the loopback server, and the manufacturer site check.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "CMVFileDownloadInternetSession.h"
#include "LoopbackHttpsServer.h"
#include "PaneTestSupport.h"
#include "PaneModelFakes.h"
#include "online/dlgCheckMyMVUpdates_c.h"
#include "templates/CostingTemplateDialog.h"
#include "ui/mfc/ModalRunner.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace costing_template_dialog_test {

namespace fs = std::filesystem;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using panetest::EventLog;
using panetest::LoopbackHttpsServer;
using panetest::PaneEnvironment;
using Reply = LoopbackHttpsServer::Reply;
using Weldment::CostingTemplateDialog;

namespace {

// Hands out whatever the fixture has put in its public fields. dataLoaded starts as true, so a
// test can tell that the box has set it to false.
class TemplateEngine : public panetest::RecordingEngine {
 public:
  CMVFileDownloadInternetSession* GetDownloadSession() override { return session; }
  uint8_t GetStatusByte() override { return status; }
  Weldment::PartInterface* GetCurrentPart() override { return part; }
  void SetDataLoaded(bool loaded) override { dataLoaded = loaded; }
  CMVFileDownloadInternetSession* session = nullptr;
  uint8_t status = 0;
  Weldment::PartInterface* part = nullptr;
  bool dataLoaded = true;
};

// Serves the window messages of the calling thread while it waits, which a dialog needs in order
// to act on what its worker reports. The condition is tested before the time limit, so one that
// already holds returns true at once. After the limit the result is false, and the caller has to
// check it.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    mrv::ui::TestInput::Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Returns the texts as displayed, which can differ from the paths behind them.
std::vector<CString> Entries(CWnd* box, int id) {
  auto* list = static_cast<CComboBox*>(box->GetDlgItem(id));
  std::vector<CString> texts;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString text;
    list->GetLBText(i, text);
    texts.push_back(text);
  }
  return texts;
}

// The notification has to be sent by hand, since SetCurSel changes the selection without telling
// the parent.
void Choose(CWnd* box, int id, int index) {
  auto* list = static_cast<CComboBox*>(box->GetDlgItem(id));
  list->SetCurSel(index);
  box->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
}

// The box in a pane whose project offers online templates from the loopback server.
struct OnlineFixture {
  // Builds everything the box will ask for but not the box itself. A status of 1 makes the box
  // offer online templates, and 0 leaves it with the local ones.
  explicit OnlineFixture(uint8_t status = 1) {
    char folder[] = "/tmp/mrvtemplatesXXXXXX";
    // mkdtemp writes the final name over the X characters, which is why folder is a writable array
    // and is copied to home only afterwards.
    EXPECT_NE(::mkdtemp(folder), nullptr);
    home = folder;
    // Downloads go below the private folder, and the session trusts the certificate of the
    // loopback server and takes it as the service, so no request leaves the machine.
    session.SetDownloadFolderParent(CString::FromUtf8(home.string()));
    session.SetCertificateFile(CString::FromUtf8(server.CertificateFile()));
    session.SetServiceHost(CString::FromUtf8(server.Host()));
    // The user's credentials in a private settings file of the test's own.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv is called, since that may invalidate the pointer getenv returned. The
    // flag beside it tells a variable that was unset from one that was empty.
    if (config) oldConfig = config;
    hadConfig = config != nullptr;
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    WriteSettings("sign = dummy-sign\nclientId = dummy-client\n", 0600);
    engine->session = &session;
    engine->status = status;
    engine->part = &part;
    env.bridge.engine = engine;
    Weldment::SetPaneServices(&env.bridge);
    server.SetHandler([this](const LoopbackHttpsServer::Request& r) { return Answer(r); });
  }
  ~OnlineFixture() {
    // The window and the box go first, while the session, the server and the engine still exist.
    // The environment variable is put back and the folder removed only after that.
    if (box && box->GetSafeHwnd()) box->DestroyWindow();
    box.reset();
    if (hadConfig)
      ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home);
  }
  void WriteSettings(const std::string& text, mode_t mode) {
    const fs::path file = home / "config" / "mrvcosting" / "online-service.conf";
    fs::create_directories(file.parent_path());
    // Removing the old file first makes the text and the mode those of this call alone.
    fs::remove(file);
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the mode is set.
    std::ofstream(file) << text;
    ::chmod(file.c_str(), mode);
  }
  // Answers the listing dialog the box opens: it closes itself once the listing is read.
  void ExpectListingRead() {
    // Only queues the answer. It must be called before the action that opens the dialog, because
    // that action returns only when the dialog has ended.
    ModalRunner::Expect([](ModalContext& ctx) {
      EXPECT_TRUE(PumpUntil([&] { return !ctx.Dialog()->ContinueModal(); }, 10000));
    });
  }
  // Answers a listing dialog that fails: what it shows once its "Ok" appears, then "Ok".
  void ExpectListingFailure(CString& shown) {
    // Keeps a reference to shown, so the caller's string has to live until the dialog has run. The
    // text is read before the click, which closes the dialog.
    ModalRunner::Expect([&shown](ModalContext& ctx) {
      EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(::GetDlgItem(ctx.Window(), 3436)) != FALSE; }, 10000));
      auto* dialog = static_cast<::dlgCheckMyMVUpdates_c*>(ctx.Dialog());
      dialog->GetAnimation()->GetDlgItemText(3437, shown);
      ctx.Click(3436);
    });
  }
  // Kept apart from the constructor so that a test can first change the service host or the
  // settings file.
  void MakeBox() {
    box = std::make_unique<CostingTemplateDialog>(env.module);
    EXPECT_EQ(box->CreateBox(&env.parent), 1);
    box->MoveWindow(0, 0, 300, 200);
    box->ShowWindow(SW_SHOW);
    log.Watch(box->TemplateChanged, "TemplateChanged");
    log.Watch(box->TemplateListNeeded, "TemplateListNeeded");
    log.Watch(box->EditTemplateClicked, "EditTemplateClicked");
  }
  Reply Answer(const LoopbackHttpsServer::Request& r) {
    if (r.path.rfind("/morvane/v1/mfgprofile", 0) == 0)
      return Reply{200, {}, R"([{"k":1,"id":"7","name":"Acme","c":"x","site":"https://acme.example/"},)"
                            R"({"k":1,"id":"9","name":"Bolt","c":"x","site":"file:///etc/passwd"}])"};
    // Compares the whole address including the query, so only manufacturer 7 with category 3 gets
    // a listing. The second template points at a file for which the last line answers 404.
    if (r.path == "/morvane/v1/mfgct?mfgid=7&ctcategoryid=3")
      return Reply{200, {}, "[" + Template("Steel 2mm", "/files/steel") + "," + Template("Alu", "/files/missing") +
                                "]"};
    // 3000 bytes, the size the download test expects of the finished file.
    if (r.path == "/files/steel") return Reply{200, {}, std::string(3000, 's')};
    return Reply{404, {}, "none"};
  }
  // The address has to be a full one on the loopback server, whose host is known only at run time.
  std::string Template(const std::string& name, const std::string& path) {
    return R"({"k":2,"name":")" + name + R"(","a":1,"b":2,"c":3,"file":"t.mrvcts","url":")" + server.Url(path) +
           R"("})";
  }

  PaneEnvironment env;
  fs::path home;
  LoopbackHttpsServer server;
  CMVFileDownloadInternetSession session;
  std::shared_ptr<TemplateEngine> engine = std::make_shared<TemplateEngine>();
  panetest::OnlinePart part;
  std::unique_ptr<CostingTemplateDialog> box;
  EventLog log;
  std::string oldConfig;
  bool hadConfig = false;
};

}  // namespace

TEST(CostingTemplateDialog, DisplayNames) {
  // Folder and extension are removed only if the path has both, with the dot after the last
  // separator. "bare.mrvcts" has no folder, and in "/a.folder/file" the dot belongs to the folder,
  // so both are shown unchanged.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"/templates/Steel.mrvcts", u"Steel"},
      {u"C:\\templates\\Alu 5052.mrvcts", u"Alu 5052"},
      {u"/templates/noextension", u"/templates/noextension"},
      {u"bare.mrvcts", u"bare.mrvcts"},
      {u"/a.folder/file", u"/a.folder/file"},
  };
  for (const auto& [path, shown] : cases) EXPECT_EQ(CostingTemplateDialog::DisplayName(path), CString(shown)) << CString(path).ToUtf8();
}

TEST(CostingTemplateDialog, LocalListKeepsSelectionAndSelectsByName) {
  OnlineFixture f(0);
  f.MakeBox();
  // Online templates are not offered: the radio buttons stay hidden.
  EXPECT_FALSE(f.box->GetDlgItem(3408)->IsWindowVisible());
  EXPECT_FALSE(f.box->GetDlgItem(3409)->IsWindowVisible());
  // With true as the second argument the first template is selected. "/t/Plain" has no extension
  // and therefore appears with its whole path.
  f.box->FillTemplateList({u"/t/Steel.mrvcts", u"/t/Alu.mrvcts", u"/t/Plain"}, true);
  EXPECT_EQ(Entries(f.box.get(), 3007), (std::vector<CString>{u"Steel", u"Alu", u"/t/Plain"}));
  EXPECT_EQ(f.box->GetSelectedTemplate(), CString(u"/t/Steel.mrvcts"));
  // The folder differs as well as the case, so the match is made on the displayed name, and the
  // path returned is that of the listed template.
  f.box->SelectTemplate(u"/other/ALU.mrvcts");
  EXPECT_EQ(f.box->GetSelectedTemplate(), CString(u"/t/Alu.mrvcts"));
  // A refill keeps the chosen path, compared ignoring case.
  f.box->FillTemplateList({u"/t/Copper.mrvcts", u"/T/alu.MRVCTS"}, false);
  EXPECT_EQ(f.box->GetSelectedTemplate(), CString(u"/T/alu.MRVCTS"));
  // An empty path is turned down. An unlisted one below returns true and yet leaves the selection
  // as it was, so the result doesn't tell whether the template is in the list.
  EXPECT_FALSE(f.box->TrySelectTemplate(u""));
  EXPECT_TRUE(f.box->TrySelectTemplate(u"/t/Unlisted.mrvcts"));
  EXPECT_EQ(f.box->GetSelectedTemplate(), CString(u"/T/alu.MRVCTS"));
  f.box->SendMessage(WM_COMMAND, MAKEWPARAM(3127, BN_CLICKED), 0);
  // The fills and selections above left no entry: changes made from code are not announced.
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"EditTemplateClicked"}));
}

TEST(CostingTemplateDialog, OnlineTemplateIsDownloadedOnceAndOnlyThenApplied) {
  OnlineFixture f;
  f.MakeBox();
  EXPECT_TRUE(f.box->GetDlgItem(3408)->IsWindowVisible());
  f.ExpectListingRead();
  f.box->SendMessage(WM_COMMAND, MAKEWPARAM(3409, BN_CLICKED), 0);
  // Choosing online templates marks the part and resets the engine's loaded flag. Then the box
  // asks for the list and announces the change, in that order.
  EXPECT_TRUE(f.part.online);
  EXPECT_FALSE(f.engine->dataLoaded);
  EXPECT_EQ(Entries(f.box.get(), 3416), (std::vector<CString>{f.env.Text(3439), u"Acme", u"Bolt"}));
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"TemplateListNeeded(true)", "TemplateChanged"}));
  f.log.Clear();

  f.ExpectListingRead();
  // Index 0 is the prompt, so 1 is Acme with id 7, the manufacturer for which the server has
  // templates.
  Choose(f.box.get(), 3416, 1);
  // The space in "Steel 2mm" is shown as an underscore, and the list again starts with a prompt.
  EXPECT_EQ(Entries(f.box.get(), 3007), (std::vector<CString>{f.env.Text(3438), u"Steel_2mm", u"Alu"}));
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"TemplateChanged"}));
  EXPECT_FALSE(f.box->IsTemplateListOutdated());
  f.log.Clear();

  // A failed download changes nothing: no template change is announced and no file is left.
  ModalRunner::Expect([&](ModalContext& ctx) {
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(::GetDlgItem(ctx.Window(), 3436)) != FALSE; }, 10000));
    ctx.Click(3436);
  });
  // Index 2 is "Alu", whose address the server answers with 404, so the dialog stays open until
  // its button is clicked.
  Choose(f.box.get(), 3007, 2);
  EXPECT_TRUE(f.log.entries.empty());
  EXPECT_TRUE(f.box->GetDownloadedTemplates().empty());

  // A whole download is announced; choosing it again downloads nothing more.
  ModalRunner::Expect([&](ModalContext& ctx) {
    // The dialog closes itself once the file is whole.
    EXPECT_TRUE(PumpUntil([&] { return !ctx.Dialog()->ContinueModal(); }, 10000));
  });
  // Counted just before the choice, so that the listing requests and the failed download don't
  // matter.
  const size_t before = f.server.Requests().size();
  Choose(f.box.get(), 3007, 1);
  ASSERT_EQ(f.box->GetDownloadedTemplates().size(), 1u);
  const CString path = f.box->GetDownloadedTemplates().front();
  EXPECT_EQ(fs::file_size(fs::path(path.ToUtf8())), 3000u);
  EXPECT_EQ(f.session.GetTemplatePath(), path);
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"TemplateChanged"}));
  Choose(f.box.get(), 3007, 1);
  // One request for two choices: the second one uses the file already downloaded. It is still
  // announced as a template change, as the two log entries below show.
  EXPECT_EQ(f.server.Requests().size(), before + 1);
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"TemplateChanged", "TemplateChanged"}));
  EXPECT_EQ(ModalRunner::Failures(), 0);

  // Back to local templates.
  f.box->SendMessage(WM_COMMAND, MAKEWPARAM(3408, BN_CLICKED), 0);
  // Returning to local templates takes the mark off the part, shows the edit button again and
  // hides the list of manufacturers.
  EXPECT_FALSE(f.part.online);
  EXPECT_TRUE(f.box->GetDlgItem(3127)->IsWindowVisible());
  EXPECT_FALSE(f.box->GetDlgItem(3416)->IsWindowVisible());
}

TEST(CostingTemplateDialog, UnreachableServiceIsToldAndChangesNothing) {
  OnlineFixture f;
  // Replaces the loopback address set by the fixture before the box exists. This is also why the
  // fixture's server must have received no request at the end.
  f.session.SetServiceHost(u"localhost:1");
  f.MakeBox();
  CString shown;
  f.ExpectListingFailure(shown);
  f.box->SendMessage(WM_COMMAND, MAKEWPARAM(3409, BN_CLICKED), 0);
  EXPECT_EQ(shown, f.env.Text(3440));
  // Only the prompt remains in the list of manufacturers.
  EXPECT_EQ(Entries(f.box.get(), 3416), (std::vector<CString>{f.env.Text(3439)}));
  EXPECT_TRUE(f.session.GetManufacturerIds().empty());
  EXPECT_TRUE(f.server.Requests().empty());
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

// A listing the service refuses, one that is no listing, and one that never ends: each is told with its
// reason, the lists stay empty, and the slow one is cancelled at the time limit while the interface thread
// keeps serving messages (the listing runs on the dialog's worker).
TEST(CostingTemplateDialog, ListingFailuresAreToldWithTheirReasonAndASlowListingEndsAtTheLimit) {
  struct Case {
    const char* what;
    Reply reply;
    const char16_t* reason;
  };
  Reply slow{200, {}, std::string(100000, '[')};
  slow.stall = true;
  const Case cases[] = {
      {"refused", Reply{401, {}, "no"}, u"401"},
      {"not a listing", Reply{200, {}, "<html>maintenance</html>"}, u"not JSON"},
      {"never ends", slow, u"did not answer within"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OnlineFixture f;
    // Replaces the fixture's own answers, so every request gets the reply of this row. The row is
    // held by reference and outlives the fixture, which is made anew in each turn.
    f.server.SetHandler([&](const LoopbackHttpsServer::Request&) { return c.reply; });
    f.MakeBox();
    // 1500 ms is well under the 8000 ms allowed below and the 10000 ms the helper waits, so it is
    // this limit that has to end the slow listing.
    f.box->SetListingTimeLimit(1500);
    CString shown;
    const auto start = std::chrono::steady_clock::now();
    f.ExpectListingFailure(shown);
    f.box->SendMessage(WM_COMMAND, MAKEWPARAM(3409, BN_CLICKED), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    // Find returns -1 when the text doesn't occur. Only a part of the message is compared, such as
    // the status "401".
    EXPECT_NE(shown.Find(c.reason), -1) << shown.ToUtf8();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 8000);
    EXPECT_EQ(Entries(f.box.get(), 3416), (std::vector<CString>{f.env.Text(3439)}));
    EXPECT_TRUE(f.session.GetManufacturerIds().empty());
    EXPECT_EQ(ModalRunner::Failures(), 0);
  }
}

TEST(CostingTemplateDialog, ARefusedCredentialsFileIsTold) {
  OnlineFixture f;
  // Replaces the fixture's settings with a file that others can read and that has no clientId,
  // before the box is made.
  f.WriteSettings("sign = dummy-sign\n", 0644);
  f.MakeBox();
  // The listing dialog is still expected to end by itself; the complaint about the file comes as a
  // notification of the engine.
  f.ExpectListingRead();
  f.box->SendMessage(WM_COMMAND, MAKEWPARAM(3409, BN_CLICKED), 0);
  ASSERT_EQ(f.engine->notifications.size(), 1u);
  EXPECT_NE(f.engine->notifications[0].text.Find(u"online-service.conf"), -1)
      << f.engine->notifications[0].text.ToUtf8();
  EXPECT_EQ(f.engine->notifications[0].text.Find(u"dummy-sign"), -1) << "no value of the file is shown";
}

TEST(CostingTemplateDialog, ManufacturerSiteOpensOnlyWebAddresses) {
  char folder[] = "/tmp/mrvopenXXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const fs::path script = fs::path(folder) / "open.sh";
  const fs::path record = fs::path(folder) / "args";
  // The script writes the number of its arguments and then each one, every item followed by "|". A
  // single argument a gives "1|a|", while an address split or altered on the way would give
  // something else.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << record.string() << "'\n";
  ::chmod(script.c_str(), 0700);
  ::setenv("MRV_URL_HANDLER", script.c_str(), 1);
  const std::pair<const char16_t*, bool> cases[] = {
      {u"https://acme.example/about?x=1;y&z='q'", true},
      {u"http://acme.example", true},
      {u"file:///etc/passwd", false},
      {u"javascript:alert(1)", false},
      {u"ftp://acme.example/", false},
      {u"/usr/bin/xterm", false},
      {u"https://", false},
  };
  for (const auto& [address, opened] : cases) {
    SCOPED_TRACE(CString(address).ToUtf8());
    // Without this the record of the address before would satisfy the wait below.
    fs::remove(record);
    EXPECT_EQ(Weldment::OpenWebAddress(address), opened);
    if (opened) {
      // The script runs in a process of its own, so its record has to be waited for. The shell
      // creates the file before printf writes to it, hence the test for a size above 0.
      EXPECT_TRUE(PumpUntil([&] { return fs::exists(record) && fs::file_size(record) > 0; }, 5000));
      std::ifstream in(record);
      // One argument, exactly the address.
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1|" + CString(address).ToUtf8() + "|");
    }
  }
  ::unsetenv("MRV_URL_HANDLER");
  fs::remove_all(folder);
}

}  // namespace costing_template_dialog_test
