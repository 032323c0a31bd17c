// `morvane run`: a sample part with the test add-in in a private registry store is connected, shows the
// add-in's menu item for parts, runs its command and saves what the add-in wrote; without the add-in
// nothing runs and the program says so; script mistakes name their line.
#include <gtest/gtest.h>

#include <filesystem>

#include "AddinTestSupport.h"
#include "host/DocumentFile.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"
#include "office/Package.h"

using namespace Morvhost;

namespace {

std::string CopySample(const hosttest::ScratchFolder& folder, const std::string& name) {
  std::string target = folder.File(name);
  std::filesystem::copy_file(std::filesystem::path(MRV_SOURCE_ROOT) / "resources/samples" / name, target);
  return target;
}

}  // namespace

TEST(Morvane, RunConnectsTheRegisteredAddinRunsItsCommandAndSavesItsStream) {
  hosttest::PrivateAddinRegistry();
  hosttest::ScratchFolder folder;
  std::string part = CopySample(folder, "turned-shaft.mrvprt");
  hosttest::WriteBytes(folder.File("script.txt"), "# the user costs the part and saves it\nmenu &Run test\nsave\n");

  hosttest::RegisterAddin(HOST_TEST_ADDIN_CLSID_TEXT, hosttest::TestAddinLibrary(), u"Good");
  hosttest::ProgramRun run = hosttest::RunHostProgram(folder, {"run", part, "--script", folder.File("script.txt")});
  hosttest::UnregisterAddin(HOST_TEST_ADDIN_CLSID_TEXT);
  EXPECT_EQ(run.exit, 0) << run.err;
  const std::string id = CString(HOST_TEST_ADDIN_CLSID_TEXT).ToUtf8();
  EXPECT_EQ(run.out, "application event 12\n"
                     "opened " + part + " (part)\n"
                     "add-ins: connected Good " + id + "\n"
                     "menu for parts: mrvTest/&Run test\n"
                     "menu for parts: mrvTest/&Note test\n"
                     "menu for parts: mrvTest/&Ask test\n"
                     "menu for parts: mrvTest/&Pane test\n"
                     "menu for assemblies: mrvTest/&Run test\n"
                     "menu for drawings: mrvTest/&Run test\n"
                     "application event 5\n"
                     "application event 20\n"
                     "add-in call: UpdateTest unknown\n"
                     "add-in call: RunTest called\n"
                     "notification: Test: costed\n"
                     "application event 20\n"
                     "part event 9\n"
                     "saved " + part + "\n"
                     "part event 50 (0)\n");
  ModelDescription saved;
  std::string error;
  ASSERT_TRUE(DocumentFile::Read(CString::FromUtf8(part), saved, error)) << error;
  ASSERT_EQ(saved.streams.count("ADDIN_STORAGE"), 1u);
  EXPECT_EQ(std::string(saved.streams["ADDIN_STORAGE"].begin(), saved.streams["ADDIN_STORAGE"].end()),
            HOST_TEST_ADDIN_STREAM_TEXT);

  // Unregistered: the command is not there, nothing runs, the document is untouched.
  std::string before = hosttest::ReadBytes(part);
  run = hosttest::RunHostProgram(folder, {"run", part, "--command", "&Run test"});
  EXPECT_EQ(run.exit, 3);
  EXPECT_NE(run.out.find("add-ins: no add-ins registered"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "morvane: no menu item \"&Run test\" for parts; nothing was run\n");
  EXPECT_EQ(hosttest::ReadBytes(part), before);
}

TEST(Morvane, RunAnswersTheAddinsPageFromTheScript) {
  hosttest::PrivateAddinRegistry();
  hosttest::ScratchFolder folder;
  std::string part = CopySample(folder, "turned-shaft.mrvprt");
  hosttest::WriteBytes(folder.File("script.txt"),
                       "menu &Note test\npage close ok\npage type 1 deburr all edges\npage close ok\nsave\n"
                       "page press 1\n");
  hosttest::RegisterAddin(HOST_TEST_ADDIN_CLSID_TEXT, hosttest::TestAddinLibrary(), u"Good");
  hosttest::ProgramRun run = hosttest::RunHostProgram(folder, {"run", part, "--script", folder.File("script.txt")});
  hosttest::UnregisterAddin(HOST_TEST_ADDIN_CLSID_TEXT);
  // The page refuses OK while empty, takes the text, closes (closing before closed) and the add-in's
  // stream is saved; the last line finds no page open.
  EXPECT_EQ(run.exit, 3);
  EXPECT_EQ(run.err, "morvane: " + folder.File("script.txt") + ":6: no page is open\n");
  const std::string page = "page \"Test note\" ";
  for (const std::string& line :
       {page + "callback 1(1)=1\n" + page + "stays open\n", page + "callback 9(1,\"deburr all edges\")=0\n",
        page + "callback 1(1)=0\n" + page + "callback 2()=0\n", std::string("saved ") + part + "\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
  ModelDescription saved;
  std::string error;
  ASSERT_TRUE(DocumentFile::Read(CString::FromUtf8(part), saved, error)) << error;
  EXPECT_EQ(std::string(saved.streams["ADDIN_STORAGE"].begin(), saved.streams["ADDIN_STORAGE"].end()),
            "deburr all edges");
}

// "answer" answers the next message box; a box with no answer, an unknown answer or an answer no box
// took fails with the script's line (or the script's name).
TEST(Morvane, RunAnswersMessageBoxesFromTheScript) {
  hosttest::PrivateAddinRegistry();
  hosttest::ScratchFolder folder;
  std::string part = CopySample(folder, "turned-shaft.mrvprt");
  hosttest::RegisterAddin(HOST_TEST_ADDIN_CLSID_TEXT, hosttest::TestAddinLibrary(), u"Good");
  const std::string script = folder.File("script.txt");
  struct Case {
    std::string script;
    int exit;
    std::string out;  // a line expected in the output
    std::string err;
  } cases[] = {
      {"answer no\nanswer yes\nmenu &Ask test\nmenu &Ask test\n", 0,
       "message box \"Test\": Cost the part now? -> no\nadd-in call: AskTest called\nnotification: Test: no\n"
       "application event 20\n"
       "message box \"Test\": Cost the part now? -> yes\nadd-in call: AskTest called\nnotification: Test: yes\n",
       ""},
      {"menu &Ask test\nidle\n", 3, "notification: Test: none\n",
       "morvane: " + script + ":1: nothing answered it (no script for the modal message box \"Test\": \"Cost the part now?\")\n"},
      {"answer maybe\n", 3, "", "morvane: " + script + ":1: \"maybe\" is no message-box answer\n"},
      {"answer ok\nidle\n", 3, "", "morvane: " + script + ": 1 message-box answer was not used\n"},
  };
  for (const Case& c : cases) {
    hosttest::WriteBytes(script, c.script);
    hosttest::ProgramRun run = hosttest::RunHostProgram(folder, {"run", part, "--script", script});
    EXPECT_EQ(run.exit, c.exit) << c.script << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << c.script << "\nin:\n" << run.out << "\nerr:\n" << run.err;
    EXPECT_EQ(run.err, c.err) << c.script;
  }
  hosttest::UnregisterAddin(HOST_TEST_ADDIN_CLSID_TEXT);
}

// The user's edits in a script raise what the host raises for them, in order: a component switched to
// another configuration 73 (name, old, new) then 65, suppressed 81 then 65, a rebuild 65; switching to
// the configuration it shows raises nothing.
TEST(Morvane, RunScriptEditsRaiseTheHostsNotifications) {
  hosttest::PrivateAddinRegistry();
  hosttest::ScratchFolder folder;
  ModelDescription part;
  std::string error;
  ASSERT_TRUE(DocumentFile::Read(CString::FromUtf8(std::string(MRV_SOURCE_ROOT) + "/resources/samples/turned-shaft.mrvprt"),
                                 part, error)) << error;
  ModelConfiguration longer = part.configurations.front();
  longer.name = u"Long";
  longer.id = 2;
  part.configurations.push_back(longer);
  ASSERT_TRUE(DocumentFile::Write(part, CString::FromUtf8(folder.File("shaft.mrvprt")), error)) << error;
  ModelDescription assembly;
  assembly.type = mrvDocASSEMBLY;
  assembly.activeConfiguration = u"Default";
  ModelConfiguration config;
  config.name = u"Default";
  config.id = 1;
  config.components.push_back({u"Shaft-1", u"shaft.mrvprt", u"", mrvComponentFullyResolved, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}});
  assembly.configurations.push_back(config);
  const std::string path = folder.File("drive.mrvasm");
  ASSERT_TRUE(DocumentFile::Write(assembly, CString::FromUtf8(path), error)) << error;

  hosttest::WriteBytes(folder.File("script.txt"),
                       "component Shaft-1 configuration Long\ncomponent Shaft-1 configuration Long\n"
                       "component Shaft-1 suppress\nrebuild\ncomponent Shaft-1 configuration Short\n");
  hosttest::ProgramRun run = hosttest::RunHostProgram(folder, {"run", path, "--script", folder.File("script.txt")});
  EXPECT_EQ(run.exit, 3);
  EXPECT_EQ(run.err, "morvane: " + folder.File("script.txt") +
                         ":5: no component \"Shaft-1\" with a configuration \"Short\" in " + path + "\n");
  const std::string events = "application event 20\n"
                             "assembly event 73 (\"Shaft-1\", \"Default\", \"Long\")\nassembly event 65\n"
                             "assembly event 25 (2, \"Shaft-1\", 2, 0)\n"
                             "assembly event 81 (object)\nassembly event 65\n"
                             "assembly event 65\n";
  EXPECT_NE(run.out.find(events), std::string::npos) << run.out;
}

TEST(Morvane, RunRefusesBadScriptsWithTheirLine) {
  hosttest::PrivateAddinRegistry();
  hosttest::ScratchFolder folder;
  std::string part = CopySample(folder, "turned-shaft.mrvprt");
  struct Case {
    std::string script;
    std::string error;
  } cases[] = {
      {"idle\nfrobnicate now\n", ":2: unknown action \"frobnicate\""},
      {"command twelve\n", ":1: \"twelve\" is no command number"},
      {"\n\nactivate nowhere.mrvprt\n", ":3: no open document \"nowhere.mrvprt\""},
      {"close\nsave\n", ":2: no document is open"},
      {"page press 3\n", ":1: no page is open"},
      {"component Shaft-1 suppress\n", ":1: " + part + " is no assembly"},
      {"configuration Missing\n", ":1: no configuration \"Missing\" in " + part},
      {"feature delete Nothing\n", ":1: cannot feature \"delete Nothing\" in " + part},
      {"feature squash Boss\n", ":1: unknown feature action \"squash Boss\""},
      {"eval addin\n", ":1: eval takes addin <ProgID> <member path>"},
      {"eval addin Nobody.Addin Count\n", ":1: no class is registered as \"Nobody.Addin\""},
  };
  for (const Case& c : cases) {
    hosttest::WriteBytes(folder.File("script.txt"), c.script);
    hosttest::ProgramRun run = hosttest::RunHostProgram(folder, {"run", part, "--script", folder.File("script.txt")});
    EXPECT_EQ(run.exit, 3) << c.script;
    EXPECT_EQ(run.err, "morvane: " + folder.File("script.txt") + c.error + "\n") << c.script;
  }
  hosttest::ProgramRun run = hosttest::RunHostProgram(folder, {"run", folder.File("missing.mrvprt")});
  EXPECT_EQ(run.exit, 1);
  EXPECT_NE(run.err.find("missing.mrvprt"), std::string::npos) << run.err;
  EXPECT_EQ(hosttest::RunHostProgram(folder, {"run"}).exit, 2);
}

TEST(Morvane, RunScriptDriverEditsPrintTheirNotificationsInOrder) {
  hosttest::PrivateAddinRegistry();
  hosttest::ScratchFolder folder;
  std::string part = CopySample(folder, "turned-shaft.mrvprt");
  hosttest::WriteBytes(folder.File("script.txt"),
                       "feature insert Fillet9 Fillet\nfeature rename Fillet9 Round9\nfeature delete Round9\n"
                       "deselect\nreload\nrebuild force\n");
  hosttest::ProgramRun run = hosttest::RunHostProgram(folder, {"run", part, "--script", folder.File("script.txt")});
  EXPECT_EQ(run.exit, 0) << run.err;
  const std::string events = "part event 16 (3, \"Fillet9\")\npart event 25 (object, null)\n"
                             "part event 30 (object)\npart event 34\npart event 58\npart event 65\n"
                             "part event 58\n"
                             "part event 18 (3, \"Round9\")\npart event 30 (object)\npart event 34\n"
                             "part event 58\npart event 65\n"
                             "part event 17\npart event 20\n"
                             "part event 42\npart event 58\npart event 65\n";
  EXPECT_NE(run.out.find(events), std::string::npos) << run.out;

  std::string assembly = CopySample(folder, "gearbox-assembly.mrvasm");
  hosttest::WriteBytes(folder.File("assembly.txt"), "components resolve\ncomponents reload\nrebuild force\n");
  run = hosttest::RunHostProgram(folder, {"run", assembly, "--script", folder.File("assembly.txt")});
  EXPECT_EQ(run.exit, 0) << run.err;
  const std::string assemblyEvents = "assembly event 36\nassembly event 42\nassembly event 65\n"
                                     "assembly event 35\nassembly event 42\nassembly event 65\n"
                                     "assembly event 63\nassembly event 42\nassembly event 74\nassembly event 65\n"
                                     "assembly event 29\n";
  EXPECT_NE(run.out.find(assemblyEvents), std::string::npos) << run.out;
}

TEST(Morvane, RunSavesTheActiveDocumentsMainWindow) {
  hosttest::PrivateAddinRegistry();
  hosttest::ScratchFolder folder;
  std::string part = CopySample(folder, "turned-shaft.mrvprt");
  const std::string picture = folder.File("window.png");
  hosttest::RegisterAddin(HOST_TEST_ADDIN_CLSID_TEXT, hosttest::TestAddinLibrary(), u"Good");
  hosttest::ProgramRun run = hosttest::RunHostProgram(folder, {"run", part, "--window", picture});
  // A script's window line that cannot be written fails with its line.
  hosttest::WriteBytes(folder.File("script.txt"), "window " + folder.File("missing/window.png") + "\n");
  hosttest::ProgramRun failed = hosttest::RunHostProgram(folder, {"run", part, "--script", folder.File("script.txt")});
  hosttest::UnregisterAddin(HOST_TEST_ADDIN_CLSID_TEXT);

  EXPECT_EQ(run.exit, 0) << run.err;
  const std::string expected = "window of turned-shaft.mrvprt saved to " + picture + "\n"
                               "window menu: &File/&Open...\n"
                               "window menu: &File/&Save\n"
                               "window menu: &File/&Close\n"
                               "window menu: &View/Zoom to &Fit\n"
                               "window menu: &View/&Isometric\n"
                               "window menu: &Tools/&Rebuild\n"
                               "window menu: mrvTest/&Run test\n"
                               "window menu: mrvTest/&Note test\n"
                               "window menu: mrvTest/&Ask test\n"
                               "window menu: mrvTest/&Pane test\n"
                               "window tree tab: Feature tree\n";
  EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
  EXPECT_EQ(hosttest::ReadBytes(picture).substr(0, 4), "\x89PNG");
  EXPECT_EQ(failed.exit, 3);
  // The message opens stderr; a leak checker's summary of the drawing libraries may follow it.
  const std::string message = "morvane: " + folder.File("script.txt") + ":1: the window picture cannot be written to " +
                              folder.File("missing/window.png") + "\n";
  EXPECT_EQ(failed.err.substr(0, message.size()), message);
}

// "pane" lines reach the controls of the shown task pane by id, label or text, through the boxes holding
// them, as the user's mouse and keys: what each control was given shows in what the add-in tells the user,
// the refusal notice is found at its field, and each mistake fails with its line.
TEST(Morvane, RunDrivesTheShownTaskPanesControls) {
  hosttest::PrivateAddinRegistry();
  hosttest::ScratchFolder folder;
  std::string part = CopySample(folder, "turned-shaft.mrvprt");
  hosttest::RegisterAddin(HOST_TEST_ADDIN_CLSID_TEXT, hosttest::TestAddinLibrary(), u"Good");
  const std::string script = folder.File("script.txt");
  struct Case {
    std::string lines;  // after the line showing the pane
    int exit;
    std::string out;    // in the output, in this order
    std::string error;  // after "<script>:"
  } cases[] = {
      {"pane \"Quantity/Total quantity\" type 25\npane \"Quantity/Total quantity\" expect 25\n"
       "pane Lot/11 expect 4\n",
       0, "notification: Pane: quantity 25\n", ""},
      {"pane \"Quantity/Total quantity\" type 0\npane \"Quantity/Total quantity\" noticed above 0\n"
       "pane \"Quantity/Total quantity\" expect 1\n",
       0, "notification: Pane: Please enter a quantity above 0\n", ""},
      {"pane Apply click\npane \"Quantity/Total quantity\" noticed above 0\n", 3, "notification: Pane: applied\n",
       ":3: no notice \"above 0\" at pane \"Quantity/Total quantity\" (shown: \"applied\")"},
      {"pane Preview check\npane Preview check\npane Preview expect checked\npane Preview uncheck\n", 0,
       "notification: Pane: preview on\nnotification: Pane: preview off\n", ""},
      {"pane 13 pick Copper\npane 13 expect Copper\npane 14 pick Two\npane 14 read\n", 0,
       "notification: Pane: picked Copper\nnotification: Pane: listed Two\npane \"14\": Two\n", ""},
      {"pane 13 pick Gold\n", 3, "", ":2: pane \"13\": no entry \"Gold\" (entries: \"Steel\", \"Aluminium\", \"Copper\")"},
      {"pane 11 type 5\n", 3, "", ":2: \"11\" names 2 controls in the pane; name the box first (\"box/control\")"},
      {"pane 11#2 expect 4\n", 0, "", ""},
      {"pane 11#3 read\n", 3, "", ":2: \"11#3\": \"11\" names 2 in the pane"},
      {"pane Nothing click\n", 3, "", ":2: no control \"Nothing\" in the pane"},
      {"pane Lot/Nothing click\n", 3, "", ":2: no control \"Nothing\" in \"Lot\" in the pane"},
      {"pane Locked click\n", 3, "", ":2: pane \"Locked\" is disabled"},
      {"pane Cost expect 13\n", 3, "", ":2: pane \"Cost\" reads \"12.50\", expected \"13\""},
      {"pane Preview type x\n", 3, "", ":2: pane \"Preview\" takes no typing"},
      {"pane Apply check\n", 3, "", ":2: pane \"Apply\" is no check box"},
      {"pane Apply jump\n", 3, "", ":2: unknown pane action \"jump\""},
      {"pane Apply\n", 3, "", ":2: a pane line is \"pane <control> <action> [text]\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    hosttest::WriteBytes(script, "menu &Pane test\n" + c.lines);
    hosttest::ProgramRun run = hosttest::RunHostProgram(folder, {"run", part, "--script", script});
    EXPECT_EQ(run.exit, c.exit) << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_EQ(run.err, c.error.empty() ? std::string() : "morvane: " + script + c.error + "\n");
  }
  // Without the pane shown there is nothing to reach.
  hosttest::WriteBytes(script, "pane Apply click\n");
  hosttest::ProgramRun run = hosttest::RunHostProgram(folder, {"run", part, "--script", script});
  hosttest::UnregisterAddin(HOST_TEST_ADDIN_CLSID_TEXT);
  EXPECT_EQ(run.exit, 3);
  EXPECT_EQ(run.err, "morvane: " + script + ":1: no task pane is shown\n");
}

// "expect file" reads what a session wrote as a user reads it: a document's text and a workbook's cells
// through the Office stand-in, any other file as it is; paths are the script's folder's unless absolute,
// and each failing check names its line, the file and the text.
TEST(Morvane, RunChecksTheFilesTheScriptNames) {
  hosttest::PrivateAddinRegistry();
  hosttest::ScratchFolder folder;
  std::string part = CopySample(folder, "turned-shaft.mrvprt");
  mrv::office::Package::FromFolder(CString::FromUtf8(MRV_SOURCE_ROOT "/platform/office/tests/data/ReportFixture.dot"))
      .Write(CString::FromUtf8(folder.File("report.docx")));
  {
    auto workbook = mrv::office::ExcelWorkbook::CreateNew(u"costs", 1);
    workbook->Sheet(1L)->Range(u"A2").PutValue(CComVariant(u"Total price"));
    workbook->Sheet(1L)->Range(u"B2").PutValue(CComVariant(123.5));
    workbook->SaveAs(CComVariant(CString::FromUtf8(folder.File("costs.xls")).GetString()), CComVariant(), CComVariant());
  }
  hosttest::WriteBytes(folder.File("note.txt"), "plain words\n");
  hosttest::WriteBytes(folder.File("broken.docx"), "no zip");
  const std::string script = folder.File("script.txt");
  struct Case {
    std::string line;
    std::string error;  // after "<script>:1: "; empty when the check holds
  } cases[] = {
      {"expect file report.docx", ""},
      {"expect file report.docx contains \"Material cost: <part_costMat/>\"", ""},
      {"expect file costs.xls contains \"Total price\t123.5\"", ""},
      {"expect file costs.xls contains \"Total price\\t123.5\"", ""},
      {"expect file " + folder.File("note.txt") + " contains words", ""},
      {"expect file costs.xls lacks \"<\"", ""},
      {"expect file costs.xls contains 124", folder.File("costs.xls") + " does not show \"124\""},
      {"expect file report.docx lacks \"<file_name/>\"", folder.File("report.docx") + " shows \"<file_name/>\""},
      {"expect file missing.docx", "no file " + folder.File("missing.docx")},
      {"expect file ../report.docx", "\"../report.docx\" leaves the script's folder"},
      {"expect file broken.docx contains x", "cannot read " + folder.File("broken.docx") + ": "},
      {"expect file report.docx sings x", "a file check is \"expect file <path> [contains|lacks <text>]\""},
      {"expect file report.docx contains", "a file check is \"expect file <path> [contains|lacks <text>]\""},
      {"expect nothing", "unknown expectation \"nothing\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    hosttest::WriteBytes(script, c.line + "\n");
    hosttest::ProgramRun run = hosttest::RunHostProgram(folder, {"run", part, "--script", script});
    EXPECT_EQ(run.exit, c.error.empty() ? 0 : 3) << run.err;
    const std::string message = c.error.empty() ? std::string() : "morvane: " + script + ":1: " + c.error;
    EXPECT_EQ(run.err.substr(0, message.size()), message);
  }
  // A failed check shows what the file reads.
  hosttest::WriteBytes(script, "expect file costs.xls contains 124\n");
  hosttest::ProgramRun run = hosttest::RunHostProgram(folder, {"run", part, "--script", script});
  EXPECT_NE(run.out.find("reads:\n[Sheet1]\n\t\nTotal price\t123.5\n"), std::string::npos) << run.out;
}
