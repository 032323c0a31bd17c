// The structural profile library on a folder tree: the first folder that has a standard decides it, sizes
// are file names without their last extension, names come translated, and a second scan only adds.
#include <filesystem>
#include <fstream>

#include "ProfileLibrary.h"
#include "mteTemplateEditorTestSupport.h"
#include "shell/mteTemplateEditor.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace ProfileLibraryTestFile {

using Weldment::ProfileLibrary;

namespace {

// Profile folders from a list; "ansi" is shown as "ANSI (inch)".
class ProfileBridge : public mtetest::FakeBridge {
 public:
  std::vector<CString> profileFolders;
  void GetWeldmentProfileFolders(std::vector<CString>& folders) override { folders = profileFolders; }
  void TranslateName(CString& name, bool direction) override {
    if (!direction && name == u"ansi") name = u"ANSI (inch)";
  }
};

struct ProfileTree {
  ProfileTree() { bridge.profileFolders = {Folder("one"), Folder("two")}; }
  CString Folder(const std::string& name) const { return CString::FromUtf8(shell.folder + "/" + name); }
  void File(const std::string& relative) {
    const std::filesystem::path path = shell.folder + "/" + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "p";
  }
  void MakeFolder(const std::string& relative) { std::filesystem::create_directories(shell.folder + "/" + relative); }

  static std::string Joined(const std::list<CString>& names) {
    std::string text;
    for (const CString& name : names) text += name.ToUtf8() + ";";
    return text;
  }
  std::string Standards() const {
    std::list<CString> names;
    library.GetStandards(names);
    return Joined(names);
  }
  std::string Types(const CString& standard) const {
    std::list<CString> names;
    library.GetTypes(standard, names);
    return Joined(names);
  }
  std::string Sizes(const CString& standard, const CString& type) const {
    std::list<CString> names;
    library.GetSizes(standard, type, names);
    return Joined(names);
  }

  mtetest::ShellScope shell;
  ProfileBridge bridge;
  Weldment::mteTemplateEditor editor{&bridge};
  ProfileLibrary library;
};

}  // namespace

TEST(ProfileLibrary, ScansStandardTypeAndSizeFoldersWithTheFirstFolderDecidingAStandard) {
  ProfileTree t;
  t.File("one/iso/pipe/21.3 x 2.mrvlfp");
  t.File("one/iso/pipe/10.mrvlfp");
  t.File("one/iso/pipe/notes.txt");
  t.File("one/iso/angle/a.b.mrvlfp");
  t.MakeFolder("one/iso/tube");
  t.File("one/ansi/c channel/C3 x 4.1.mrvlfp");
  // The same standard in the second folder adds nothing; a new one there does.
  t.File("two/iso/beam/IPE 80.mrvlfp");
  t.File("two/iso/pipe/99.mrvlfp");
  t.File("two/din/beam/HEA 100.mrvlfp");
  t.library.SetExtension(u"mrvlfp");
  t.library.Scan();

  EXPECT_EQ(t.Standards(), "ANSI (inch);din;iso;");
  EXPECT_EQ(t.Types(u"iso"), "angle;pipe;tube;");
  EXPECT_EQ(t.Sizes(u"iso", u"pipe"), "10;21.3 x 2;");
  EXPECT_EQ(t.Sizes(u"iso", u"angle"), "a.b;");
  EXPECT_EQ(t.Sizes(u"iso", u"tube"), "");
  EXPECT_EQ(t.Sizes(u"ANSI (inch)", u"c channel"), "C3 x 4.1;");
  EXPECT_EQ(t.Types(u"din"), "beam;");
  EXPECT_EQ(t.Types(u"unknown"), "");
  EXPECT_EQ(t.Types(u"ISO"), "");
  EXPECT_EQ(t.Sizes(u"iso", u"beam"), "");
  EXPECT_EQ(t.Sizes(u"unknown", u"pipe"), "");
}

TEST(ProfileLibrary, ASecondScanOnlyAddsAndAMissingFolderGivesNothing) {
  ProfileTree t;
  t.bridge.profileFolders.insert(t.bridge.profileFolders.begin(), t.Folder("missing"));
  t.File("one/iso/pipe/10.mrvlfp");
  t.library.SetExtension(u"mrvlfp");
  t.library.Scan();
  EXPECT_EQ(t.Standards(), "iso;");
  t.File("one/iso/pipe/12.mrvlfp");
  t.File("one/jis/pipe/5.mrvlfp");
  t.library.Scan();
  EXPECT_EQ(t.Standards(), "iso;jis;");
  EXPECT_EQ(t.Sizes(u"iso", u"pipe"), "10;");
}

}  // namespace ProfileLibraryTestFile
