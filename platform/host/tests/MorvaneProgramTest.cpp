// The `morvane` program: what a user sees for good documents, odd ones and mistakes on the command line.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include <gtest/gtest.h>

#include "host/DocumentFile.h"
#include "HostModelTestSupport.h"

using namespace Morvhost;

namespace {

struct Outcome {
  int exit = -1;
  std::string out, err;
};

// Runs the program beside the test executable with `args`, its output and errors going to files of `folder`.
Outcome RunMorvane(const hosttest::ScratchFolder& folder, const std::vector<std::string>& args) {
  Outcome run;
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return run;
  std::string program(self, static_cast<size_t>(n));
  program = program.substr(0, program.rfind('/') + 1) + "morvane";
  std::string outFile = folder.File("stdout.txt"), errFile = folder.File("stderr.txt");
  std::fflush(nullptr);  // or the child flushes this program's pending output again
  pid_t child = ::fork();
  if (child == 0) {
    if (!std::freopen(outFile.c_str(), "w", stdout) || !std::freopen(errFile.c_str(), "w", stderr)) ::_exit(126);
    std::vector<std::string> copies = args;
    std::vector<char*> argv{program.data()};
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = hosttest::ReadBytes(outFile);
  run.err = hosttest::ReadBytes(errFile);
  return run;
}

void WriteDocument(const ModelDescription& d, const std::string& file) {
  std::string error;
  ASSERT_TRUE(DocumentFile::Write(d, CString::FromUtf8(file), error)) << error;
}

}  // namespace

TEST(Morvane, AnswersEachInputWithItsExitCodeAndMessage) {
  hosttest::ScratchFolder folder;
  ModelDescription part = hosttest::PartDescription();
  part.streams["WELDMENT_STORAGE"] = std::vector<uint8_t>(42, 7);
  host::GeomBody body;
  body.name = "Plate";
  body.kind = host::BodyKind::SheetMetal;
  body.volume = std::nextafter(0.0006, 1.0);  // a product's rounding noise in the last bit
  body.area = 0.02;
  body.boxMax = {0.1, 0.2, 0.03};
  body.density = 7850;
  part.configurations[0].geometry.bodies.push_back(body);
  WriteDocument(part, folder.File("part.mrvprt"));
  WriteDocument(part, folder.File("part.step"));

  ModelDescription assembly = hosttest::PartDescription();
  assembly.type = mrvDocASSEMBLY;
  assembly.configurations[0].components = {hosttest::Component(u"bracket-1", u"bracket.mrvprt", 0)};
  WriteDocument(assembly, folder.File("assembly-named-as-part.mrvprt"));

  hosttest::WritePackage(folder.File("notes.mrvprt"), {{"notes.txt", "not a document"}});
  hosttest::WritePackage(folder.File("short-stream.mrvprt"),
                         {{"model.xml", hosttest::MinimalModelXml(1, "", "<streams><stream name=\"S\" size=\"3\"/></streams>")},
                          {"streams/S", "ab"}});
  hosttest::WriteBytes(folder.File("garbage.mrvprt"), "garbage");

  enum Stream { Out, Err };
  struct Case {
    std::vector<std::string> args;
    int exit;
    Stream stream;
    std::string firstWords;  // where the message starts; "@" stands for the scratch folder
    std::vector<std::string> alsoPrinted = {};  // on stdout
  };
  const std::string good = "@/part.mrvprt";
  const std::vector<Case> cases = {
      {{"print", good}, 0, Out, "document @/part.mrvprt\ntype part\n",
       {"configuration \"Long\" id 7", "material \"S235\" from \"steels\"", "property \"Cost\" = \"12.5\"",
        "stream \"WELDMENT_STORAGE\" 42 bytes",
        "body \"Plate\" solid, sheet metal, volume 0.0006 m^3, area 0.02 m^2, box (0, 0, 0) to (0.1, 0.2, 0.03) m, "
        "density 7850 kg/m^3, mass 4.71 kg"}},
      {{"print", "@/assembly-named-as-part.mrvprt"}, 0, Err,
       "morvane: warning: @/assembly-named-as-part.mrvprt: the document is an assembly, but its extension \".mrvprt\" "
       "is that of a part\n",
       {"type assembly", "component \"bracket-1\" -> bracket.mrvprt, suppressed, at (0.1, 0, 0) m"}},
      {{"print", "@/part.step"}, 0, Err, "morvane: warning: @/part.step: unknown extension \".step\"", {"type part"}},
      {{"print", "@/notes.mrvprt"}, 1, Err, "morvane: @/notes.mrvprt: model.xml is missing"},
      {{"print", "@/short-stream.mrvprt"}, 1, Err,
       "morvane: @/short-stream.mrvprt: the file is damaged: storage stream \"S\" holds 2 bytes, model.xml lists 3"},
      {{"print", "@/garbage.mrvprt"}, 1, Err, "morvane: @/garbage.mrvprt: not a host document"},
      {{"print", "@/absent.mrvprt"}, 1, Err, "morvane: @/absent.mrvprt: the file does not exist"},
      {{"print", ""}, 2, Err, "morvane: no document given"},
      {{"print"}, 2, Err, "morvane: no document given"},
      {{"print", good, good}, 2, Err, "morvane: print takes one document"},
      {{}, 2, Err, "morvane: no command given"},
      {{"frobnicate"}, 2, Err, "morvane: unknown command \"frobnicate\""},
      {{"--help"}, 0, Out, "usage: morvane <command>", {"\n  print <document>  print a host document"}},
  };
  std::string root = folder.File("");
  root.pop_back();
  auto expand = [&](std::string text) {
    for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, root);
    return text;
  };
  for (const Case& c : cases) {
    std::vector<std::string> args;
    for (const auto& a : c.args) args.push_back(expand(a));
    std::string label = args.empty() ? "(no arguments)" : args[0] + (args.size() > 1 ? " " + args[1] : "");
    Outcome run = RunMorvane(folder, args);
    EXPECT_EQ(run.exit, c.exit) << label << "\n" << run.out << run.err;
    const std::string& message = c.stream == Out ? run.out : run.err;
    EXPECT_EQ(message.substr(0, expand(c.firstWords).size()), expand(c.firstWords)) << label;
    if (c.exit == 0 && c.stream == Out) {
      EXPECT_EQ(run.err, "") << label;
    }
    for (const auto& text : c.alsoPrinted)
      EXPECT_NE(run.out.find(text), std::string::npos) << label << ": " << text << "\n" << run.out;
  }
}
