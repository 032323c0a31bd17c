// The online template client against a loopback HTTPS server: listings, statuses and redirects, where the
// credentials go, certificates, safe file names, guarded downloads and the private settings file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "CMVFileDownloadInternetSession.h"
#include "LoopbackHttpsServer.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace cmv_file_download_internet_session_test {

namespace fs = std::filesystem;
using panetest::LoopbackHttpsServer;

namespace {

// The pieces are joined as raw text with no JSON escaping, so a caller must pass strings that are
// already valid inside a JSON string.
std::string ManufacturerEntry(const std::string& id, const std::string& name, const std::string& site) {
  return R"({"kind":"m","id":")" + id + R"(","name":")" + name + R"(","country":"x","webaddress":")" + site + R"("})";
}

// Nothing is escaped here either, and the tests use that: one passes a broken UTF-8 byte through,
// another passes backslashes that it has doubled for JSON itself.
std::string TemplateEntry(const std::string& name, const std::string& file, const std::string& url) {
  return R"({"kind":"t","name":")" + name + R"(","a":"1","b":"2","c":"3","file":")" + file + R"(","url":")" + url +
         R"("})";
}

// A private home with the settings file, the download folder's parent and the client wired to the server.
class SessionFixture : public ::testing::Test {
 protected:
  // The order matters: the settings file and XDG_CONFIG_HOME must be in place before
  // LoadServiceHeaders reads them, and the service host is set before the headers are loaded.
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/mrvsessionXXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    home = folder;
    fs::create_directories(home / "config/mrvcosting");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied at once, because the setenv call below may invalidate the pointer that
    // getenv returned.
    if (old) oldConfig = old;
    // Kept apart from the string, so that a variable that was set but empty is restored as empty
    // and not removed.
    hadConfig = old != nullptr;
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    // Mode 0600 is needed: with 0644 or 0640 the client takes no settings from the file, as
    // SettingsFileMustBePrivate checks, and the credential test would find no headers.
    WriteSettings("sign = dummy-sign\nclientId = dummy-client\n", 0600);
    session.SetDownloadFolderParent(CString::FromUtf8(home.string()));
    session.SetCertificateFile(CString::FromUtf8(server.CertificateFile()));
    CString error;
    session.SetServiceHost(CString::FromUtf8(server.Host()));
    session.LoadServiceHeaders(&error);
    EXPECT_TRUE(error.IsEmpty()) << error.ToUtf8();
  }
  // The environment belongs to the whole process, so it is put back for the tests that run after
  // this one.
  void TearDown() override {
    if (hadConfig)
      ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home);
  }
  // The old file is removed first, so each call makes a new file, and the chmod then sets exactly
  // the given mode whatever the umask is.
  void WriteSettings(const std::string& text, mode_t mode) {
    const fs::path path = home / "config/mrvcosting/online-service.conf";
    fs::remove(path);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the mode changes.
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
  }
  // Fetches with an empty target path and no progress object, and drops the body. The return value
  // is Request's own: an HTTP status, 0 for a redirect without a target, or -1 for a refusal.
  int Get(const std::string& url, int kind) {
    CString body;
    return session.Request(CString::FromUtf8(url), body, CString(), kind, nullptr);
  }
  fs::path Folder() { return fs::path(session.GetDownloadFolder().ToUtf8()); }
  // Returns bare file names in no fixed order, so callers should not rely on positions. The folder
  // must exist, or the iterator throws.
  std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder())) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path home;
  std::string oldConfig;
  bool hadConfig = false;
  // Declared before the session, so it is destroyed after it and the session never outlives the
  // server it talks to.
  LoopbackHttpsServer server;
  ::CMVFileDownloadInternetSession session;
};

// Keeps the percentages in the order they arrive. The lock guards the writes; the download test
// reads posts without it, and does so after Request has returned.
class RecordingProgress : public CMVDownloadProgress {
 public:
  void PostProgress(int percent) override {
    std::lock_guard<std::mutex> lock(mutex);
    posts.push_back(percent);
  }
  int GetStartPosition() const override { return 4; }
  std::mutex mutex;
  std::vector<int> posts;
};

using Reply = LoopbackHttpsServer::Reply;

}  // namespace

using CMVFileDownloadInternetSession_ = SessionFixture;

// Each case gets a client of its own, so the manufacturer maps start empty and a leftover entry
// cannot make a failed case look parsed.
TEST_F(CMVFileDownloadInternetSession_, ManufacturerListingAnswersByStatusAndRedirect) {
  const std::string listing = "[" + ManufacturerEntry("17", "Acme Sheet", "https://acme.example/") + "]";
  struct Case {
    const char* what;
    std::function<Reply(const std::string& path)> first;  // the answer to /list; /final answers the listing
    // The status of the last answer received; 0 when a redirect names no target, and -1 when the
    // client refuses to go on.
    int result;
    // Counts what reached the server, first request included. It tells a redirect refused before
    // it was followed (1) from one that was followed (2).
    size_t requests;
    bool parsed;
  };
  const std::string same = server.Url("/final");
  // The same server under its second host name, so a wrongly followed redirect would reach it and
  // show in the request count.
  const std::string other = "https://" + server.OtherHost() + "/final";
  const std::string plain = "http://" + server.Host() + "/final";
  const std::vector<Case> cases = {
      {"200 parses and answers 200", [&](const std::string&) { return Reply{200, {}, listing}; }, 200, 1, true},
      {"401 reaches the caller", [](const std::string&) { return Reply{401, {}, "no"}; }, 401, 1, false},
      {"404 reaches the caller", [](const std::string&) { return Reply{404, {}, "no"}; }, 404, 1, false},
      {"500 reaches the caller", [](const std::string&) { return Reply{500, {}, "no"}; }, 500, 1, false},
      {"301 on the same host is followed", [&](const std::string&) { return Reply{301, {"Location: " + same}}; }, 200,
       2, true},
      {"302 relative target", [&](const std::string&) { return Reply{302, {"Location: /final"}}; }, 200, 2, true},
      {"303 on the same host is followed", [&](const std::string&) { return Reply{303, {"Location: " + same}}; }, 200,
       2, true},
      {"302 without Location answers 0", [](const std::string&) { return Reply{302, {}}; }, 0, 1, false},
      {"cross-host redirect refused", [&](const std::string&) { return Reply{302, {"Location: " + other}}; }, -1, 1,
       false},
      {"http redirect refused", [&](const std::string&) { return Reply{301, {"Location: " + plain}}; }, -1, 1, false},
      {"a second redirect refused", [&](const std::string& path) {
         // The two paths point at each other: /list leads to /final, which is followed, and /final
         // leads back to /list, which is refused. That makes 2 requests and a result of -1.
         return path == "/final" ? Reply{302, {"Location: /list"}} : Reply{302, {"Location: /final"}};
       }, -1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::CMVFileDownloadInternetSession client;
    client.SetCertificateFile(CString::FromUtf8(server.CertificateFile()));
    client.SetServiceHost(CString::FromUtf8(server.Host()));
    client.LoadServiceHeaders(nullptr);
    // The case is recognised by the word "second" in its description. Without that word /final
    // would answer the listing, and the case would give 200 instead of -1.
    const bool twice = std::string(c.what).find("second") != std::string::npos;
    server.SetHandler([&](const LoopbackHttpsServer::Request& r) {
      return r.path == "/final" && !twice ? Reply{200, {}, listing} : c.first(r.path);
    });
    // The server's log keeps growing over the cases, so the test compares the difference and not
    // the total.
    const size_t before = server.Requests().size();
    CString body;
    EXPECT_EQ(client.Request(CString::FromUtf8(server.Url("/list")), body, CString(), 1, nullptr), c.result)
        << client.GetLastError().ToUtf8();
    EXPECT_EQ(server.Requests().size() - before, c.requests);
    // A status such as 401 must leave the map empty, even though an answer with a body did arrive.
    EXPECT_EQ(client.GetManufacturerIds().size(), c.parsed ? 1u : 0u);
    if (c.parsed) {
      EXPECT_EQ(client.GetManufacturerIds().at(u"Acme Sheet"), CString(u"17"));
      EXPECT_EQ(client.GetManufacturerSites().at(u"Acme Sheet"), CString(u"https://acme.example/"));
    }
  }
}

TEST_F(CMVFileDownloadInternetSession_, CredentialsGoToTheServiceHostAlone) {
  server.SetHandler([&](const LoopbackHttpsServer::Request& r) {
    if (r.path == "/hop") return Reply{302, {"Location: https://" + server.OtherHost() + "/list"}};
    return Reply{200, {}, "[]"};
  });
  EXPECT_EQ(Get(server.Url("/list"), 1), 200);
  // A request to another host is not refused in itself: it succeeds with 200 and merely travels
  // without the credentials.
  EXPECT_EQ(Get("https://" + server.OtherHost() + "/list", 1), 200);
  EXPECT_EQ(Get(server.Url("/hop"), 1), -1);
  const auto requests = server.Requests();
  // This must stop the test on failure, as the lines below index the list. A fourth request would
  // mean the cross-host redirect had been followed.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_TRUE(requests[0].HasHeader("sign: dummy-sign"));
  EXPECT_TRUE(requests[0].HasHeader("clientId: dummy-client"));
  // Only the header name is given, so the check fails for whatever value might have been sent.
  EXPECT_FALSE(requests[1].HasHeader("sign:"));
  EXPECT_FALSE(requests[1].HasHeader("clientId:"));
  // The refused cross-host redirect was never requested, so the credentials did not follow it.
  EXPECT_TRUE(requests[2].HasHeader("sign:"));
}

// The 60 entries come to some 4,800 bytes, so a reader that stops after a first block would lose
// the end of the JSON.
TEST_F(CMVFileDownloadInternetSession_, LongListingIsParsedWhole) {
  std::string listing = "[";
  for (int i = 0; i < 60; ++i)
    listing += (i ? "," : "") + ManufacturerEntry(std::to_string(i), "Maker " + std::to_string(i), "https://m/");
  listing += "]";
  // Guards the premise of the test: if the entries were shortened too far, it would stop here and
  // not pass on a small listing.
  ASSERT_GT(listing.size(), 1999u);
  server.SetHandler([&](const LoopbackHttpsServer::Request&) { return Reply{200, {}, listing}; });
  EXPECT_EQ(Get(server.Url("/list"), 1), 200);
  EXPECT_EQ(session.GetManufacturerIds().size(), 60u);
  // The last entry is looked up by name, which shows that the tail of the answer arrived
  // undamaged.
  EXPECT_EQ(session.GetManufacturerIds().at(u"Maker 59"), CString(u"59"));
}

TEST_F(CMVFileDownloadInternetSession_, UntrustedCertificateIsRefused) {
  LoopbackHttpsServer stranger;  // its certificate is not the one the client trusts
  stranger.SetHandler([](const LoopbackHttpsServer::Request&) { return Reply{200, {}, "[]"}; });
  // CheckConnection takes no address and goes by the service host, so the host must be switched
  // for it to meet the other server. The headers are loaded again after each switch.
  session.SetServiceHost(CString::FromUtf8(stranger.Host()));
    session.LoadServiceHeaders(nullptr);
  EXPECT_EQ(Get(stranger.Url("/list"), 1), -1);
  EXPECT_FALSE(session.GetLastError().IsEmpty());
  EXPECT_FALSE(session.CheckConnection());
  // Back on the first server the same session connects again, so a refused certificate leaves no
  // lasting failure behind.
  session.SetServiceHost(CString::FromUtf8(server.Host()));
    session.LoadServiceHeaders(nullptr);
  EXPECT_TRUE(session.CheckConnection());
}

TEST_F(CMVFileDownloadInternetSession_, ListingsSkipBadEntriesAndRefuseOtherShapes) {
  session.SetManufacturer(u"Acme");
  const std::string good = TemplateEntry("Steel 2mm", "steel.mrvcts", "https://h/steel");
  struct Case {
    const char* what;
    std::string text;
    // A bad entry costs just that entry and the listing still counts as accepted; text without a
    // list of entries is refused as a whole.
    bool accepted;
    std::vector<const char16_t*> names;  // file names listed, in order
  };
  // The local name comes from the "name" field with the space turned into an underscore, while
  // "file" decides by its extension, in either letter case: b.MRVCTS is listed, other.zip is not.
  // In the bad UTF-8 case the byte C3 opens a two-byte sequence that "(" cannot complete.
  const std::vector<Case> cases = {
      {"missing fields", "[" + good + R"(,{"kind":"t","name":"Short"}])", true, {u"Steel_2mm.mrvcts"}},
      {"wrong extension", "[" + TemplateEntry("Other", "other.zip", "https://h/o") + "," + good + "]", true,
       {u"Steel_2mm.mrvcts"}},
      {"duplicates keep both paths", "[" + good + "," + TemplateEntry("Steel 2mm", "b.MRVCTS", "https://h/b") + "]",
       true, {u"Steel_2mm.mrvcts", u"Steel_2mm.mrvcts"}},
      {"bad UTF-8", "[" + TemplateEntry("Bad\xC3(", "bad.mrvcts", "https://h/b") + "," + good + "]", true,
       {u"Steel_2mm.mrvcts"}},
      {"inside an object", R"({"data":[)" + good + "]}", true, {u"Steel_2mm.mrvcts"}},
      {"not JSON", "<html>maintenance</html>", false, {}},
      {"no list", R"({"error":"none"})", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::CMVFileDownloadInternetSession client;
    client.SetDownloadFolderParent(CString::FromUtf8(home.string()));
    client.SetManufacturer(u"Acme");
    // The text goes straight to the parser, so no server takes part in this test.
    EXPECT_EQ(client.ParseTemplates(CString::FromUtf8(c.text)), c.accepted);
    const auto files = client.GetTemplateFiles();
    if (!c.accepted) {
      EXPECT_TRUE(files.empty());
      // Find answers -1 when the text is absent, so this demands that the message says which
      // listing failed.
      EXPECT_NE(client.GetLastError().Find(u"template listing"), -1);
      continue;
    }
    // Checked before at() is called below, which would throw for a missing key.
    ASSERT_EQ(files.count(u"Acme"), 1u);
    std::vector<CString> names;
    for (const CString& path : files.at(u"Acme")) names.push_back(path.Mid(path.ReverseFind(u'/') + 1));
    ASSERT_EQ(names.size(), c.names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], CString(c.names[i]));
    EXPECT_EQ(client.GetTemplateUrls().begin()->second, CString(u"https://h/steel"));
  }
}

TEST_F(CMVFileDownloadInternetSession_, TemplateNamesStayInsideTheFolder) {
  session.SetManufacturer(u"Acme");
  // The four backslashes in the C++ literal are two in the JSON text and one in the decoded name,
  // so the parser sees ..\win\x.
  const std::string listing = "[" + TemplateEntry("../../evil", "a.mrvcts", "https://h/1") + "," +
                              TemplateEntry("/etc/passwd", "b.mrvcts", "https://h/2") + "," +
                              TemplateEntry("..\\\\win\\\\x", "c.mrvcts", "https://h/3") + "," +
                              TemplateEntry(".hidden", "d.mrvcts", "https://h/4") + "," +
                              TemplateEntry(std::string(300, 'n'), "e.mrvcts", "https://h/5") + "]";
  ASSERT_TRUE(session.ParseTemplates(CString::FromUtf8(listing))) << session.GetLastError().ToUtf8();
  const CString folder = session.GetDownloadFolder();
  // Separators become underscores, leading dots go and ".." inside a name shrinks to one dot:
  // "../../evil" ends as "_._evil". The 300 letters are cut to 100 before the extension is added.
  const std::vector<CString> expected = {u"_._evil.mrvcts", u"_etc_passwd.mrvcts", u"_win_x.mrvcts",
                                         u"hidden.mrvcts",
                                         CString(std::u16string(100, u'n').c_str()) + u".mrvcts"};
  const auto paths = session.GetTemplateFiles().at(u"Acme");
  ASSERT_EQ(paths.size(), expected.size());
  auto it = paths.begin();
  // Whole paths are compared in listing order. The folder text must therefore end with its
  // separator, since the name is appended directly.
  for (const CString& name : expected) EXPECT_EQ(*it++, folder + name);
  struct stat st {};
  // lstat does not follow links, so a link to a directory would fail the check below.
  ASSERT_EQ(::lstat(Folder().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A file may appear under its final name only after a complete transfer; each failing case must
// leave neither that file nor a partial one.
TEST_F(CMVFileDownloadInternetSession_, DownloadsWholeFilesOnly) {
  const std::string content(50000, 't');
  const CString path = session.GetDownloadFolder() + u"Steel.mrvcts";
  const fs::path outside = home / "outside.txt";
  std::ofstream(outside) << "keep";
  struct Case {
    const char* what;
    Reply reply;
    // Runs after the old file is removed and before the request, so a case can prepare what the
    // client finds at the target path.
    std::function<void()> before;
    int result;
    bool fileThere;
  };
  // The last number in a reply is the length the server states. The short transfer promises 80000
  // bytes and sends 50000; the one over the cap states 65 << 20 = 68157440 bytes with a body of
  // one.
  const std::vector<Case> cases = {
      {"whole file", Reply{200, {}, content}, [] {}, 200, true},
      {"short transfer", Reply{200, {}, content, 0, 80000}, [] {}, -1, false},
      {"stated length over the cap", Reply{200, {}, "x", 0, 65LL << 20}, [] {}, -1, false},
      {"not found", Reply{404, {}, "none"}, [] {}, 404, false},
      {"planted link", Reply{200, {}, content},
       [&] { fs::create_symlink(outside, fs::path(path.ToUtf8())); }, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code error;
    // Removes what the previous case left; a link would go without its target. The error argument
    // keeps a missing file from throwing.
    fs::remove(fs::path(path.ToUtf8()), error);
    c.before();
    server.SetHandler([&](const LoopbackHttpsServer::Request&) { return c.reply; });
    RecordingProgress progress;
    CString body;
    EXPECT_EQ(session.Request(CString::FromUtf8(server.Url("/t")), body, path, 3, &progress), c.result)
        << session.GetLastError().ToUtf8();
    const fs::path file(path.ToUtf8());
    // symlink_status looks at the entry itself. A plain status call would follow the planted link
    // to outside.txt and report a regular file.
    EXPECT_EQ(fs::is_regular_file(fs::symlink_status(file)), c.fileThere);
    if (c.fileThere) {
      std::ifstream in(file);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
      ASSERT_FALSE(progress.posts.empty());
      EXPECT_EQ(progress.posts.back(), 100);
      // Equal neighbours are allowed: the percentage may repeat but must not fall, and it must end
      // at 100.
      for (size_t i = 1; i < progress.posts.size(); ++i) EXPECT_LE(progress.posts[i - 1], progress.posts[i]);
    }
    // No partial file is ever left beside the templates.
    for (const std::string& name : FolderEntries()) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
  }
  // Writing through the planted link would have replaced this text.
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  CString body;
  // A target outside the session's download folder is refused, whatever the server would answer.
  EXPECT_EQ(session.Request(CString::FromUtf8(server.Url("/t")), body, u"/tmp/elsewhere.mrvcts", 3, nullptr), -1);
}

TEST_F(CMVFileDownloadInternetSession_, SettingsFileMustBePrivate) {
  struct Case {
    const char* what;
    std::string text;
    mode_t mode;
    // The number of settings the client should take; the checks below ask just whether it is zero.
    size_t lines;
  };
  const std::vector<Case> cases = {
      {"0600 accepted", "sign = secret-sign-value\nclientId = c1\n", 0600, 2},
      {"0644 refused", "sign = secret-sign-value\nclientId = c1\n", 0644, 0},
      {"0640 refused", "sign = secret-sign-value\n", 0640, 0},
      {"unknown setting refused", "password = x\n", 0600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file must be rewritten before the new client loads it, as each case reads the same path.
    WriteSettings(c.text, c.mode);
    CString error;
    ::CMVFileDownloadInternetSession client;
    client.SetServiceHost(CString::FromUtf8(server.Host()));
    client.LoadServiceHeaders(&error);
    client.SetCertificateFile(CString::FromUtf8(server.CertificateFile()));
    server.SetHandler([](const LoopbackHttpsServer::Request&) { return Reply{200, {}, "[]"}; });
    CString body;
    const size_t before = server.Requests().size();
    // The answer is 200 in the refused cases too: without usable settings the client still sends
    // the request, only without the credentials.
    EXPECT_EQ(client.Request(CString::FromUtf8(server.Url("/l")), body, CString(), 1, nullptr), 200);
    // The earlier count is the index of the new request, and at() throws if none was logged.
    const auto request = server.Requests().at(before);
    EXPECT_EQ(request.HasHeader("sign:"), c.lines > 0);
    // The unknown setting has no sign line at all, so there it is the error text, and not the
    // absent header, that shows the refusal.
    EXPECT_EQ(error.IsEmpty(), c.lines > 0);
    // The message names the file, never a value (a value long enough not to turn up in the random folder name).
    EXPECT_EQ(error.Find(u"secret-sign-value"), -1);
    if (c.lines == 0) {
      EXPECT_NE(error.Find(u"online-service.conf"), -1);
    }
  }
}

}  // namespace cmv_file_download_internet_session_test
