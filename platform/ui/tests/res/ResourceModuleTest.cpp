// Reading resource scripts: layouts as written, and errors that name file, line and expectation.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "base/LastError.h"
#include "ui/res/ResourceDefs.h"
#include "ui/res/ResourceModule.h"
#include "ui/res/ResourceScriptError.h"
#include "ui/res/Resources.h"
#include "ResTestData.h"

using mrv::res::DialogItem;
using mrv::res::DialogLayout;
using mrv::res::ResourceKey;
using mrv::res::ResourceModule;
using mrv::res::ResourceScriptError;

// The script is loaded from the data folder and compared with the values written there, field by
// field.
TEST(ResourceModule, DialogItemsKeepTemplateOrderClassesAndData) {
  const auto module = ResourceModule::Load(restest::DataPath("main.mrvres"));
  const DialogLayout* dialog = module->FindDialog(ResourceKey(200));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->extended);
  EXPECT_EQ(dialog->cx, 316);
  EXPECT_EQ(dialog->cy, 183);
  // The three bits add up to 0x42000040. Comparing the whole value also catches a bit that should
  // not be there.
  EXPECT_EQ(dialog->style, 0x40u | 0x40000000u | 0x02000000u);
  EXPECT_EQ(dialog->exStyle, 0x10000u);
  EXPECT_EQ(dialog->caption, u"Options");
  ASSERT_TRUE(dialog->HasFont());
  EXPECT_EQ(dialog->font.pointSize, 8);
  EXPECT_EQ(dialog->font.face, u"Segoe UI");
  EXPECT_EQ(dialog->font.weight, 400);
  EXPECT_EQ(dialog->font.charset, 1);

  // A predefined class has both an ordinal and a name, for example 0x81 and "Edit". Any other
  // class has ordinal 0 and is known by its name alone.
  struct Expected {
    DWORD id;
    WORD ordinal;
    const char16_t* className;
    const char16_t* title;
  };
  // The order matters, since items are compared by index. The fourth has id -1, which an extended
  // dialog keeps as 32 bits, 0xFFFFFFFF; its title is empty here because it is a resource number,
  // checked further down.
  const Expected expected[] = {
      {1001, 0x80, u"Button", u"Use &English"}, {1002, 0x81, u"Edit", u""},
      {1003, 0, u"SysTreeView32", u"Tree"},     {0xFFFFFFFF, 0x82, u"Static", u""},
      {1004, 0, u"GXWND", u"Grid"},
  };
  // This has to stop the test on a mismatch: the loop and the checks after it index the items
  // without looking at the size again.
  ASSERT_EQ(dialog->items.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const DialogItem& item = dialog->items[i];
    EXPECT_EQ(item.id, expected[i].id);
    EXPECT_EQ(item.classOrdinal, expected[i].ordinal);
    EXPECT_EQ(item.className, expected[i].className);
    EXPECT_EQ(item.title, expected[i].title);
  }
  // Together 0x50010003: the button's own type in the low bits, then the tab stop, child and
  // visible bits.
  EXPECT_EQ(dialog->items[0].style, 0x3u | 0x10000u | 0x40000000u | 0x10000000u);
  EXPECT_EQ(dialog->items[0].x, 7);
  EXPECT_EQ(dialog->items[0].cx, 100);
  EXPECT_EQ(dialog->items[1].exStyle, 0x200u);
  // A title given as a number is kept apart from the text: the flag says which of the two fields
  // counts, and the number here is 106.
  EXPECT_TRUE(dialog->items[3].titleIsOrdinal);
  EXPECT_EQ(dialog->items[3].titleOrdinal, 106);
  EXPECT_TRUE(dialog->items[3].creationData.empty());
  // The bytes keep their order and full range, 0xFF included. An item without such data has an
  // empty vector, as the line before checks.
  EXPECT_EQ(dialog->items[4].creationData, (std::vector<BYTE>{1, 2, 0xFF}));
}

// Each script holds one dialog with id 1 and one control, so a case can describe the header and
// the first item in a single row.
TEST(ResourceModule, DialogHeaderCases) {
  struct Case {
    const char* script;
    bool extended;
    DWORD style;
    bool hasFont;
    DWORD firstItemId;
    WORD firstOrdinal;
    const char16_t* firstClass;
  };
  // Class names are matched ignoring case, quoted or not: "button" gives ordinal 0x80 and the name
  // "Button". In the last case the visible bit is set and taken away again, which leaves
  // 0x40000000 | 0x4. DS_SHELLFONT already includes the font bit, so the FONT line adds nothing to
  // 0x48.
  const Case cases[] = {
      // No font: no DS_SETFONT, and a plain layout keeps 16-bit ids.
      {"1 DIALOG 0, 0, 10, 10 STYLE WS_POPUP BEGIN CONTROL \"\", -1, 0x80, 0, 0, 0, 1, 1 END", false, 0x80000000u,
       false, 0xFFFF, 0x80, u"Button"},
      // FONT alone sets DS_SETFONT, as the resource compiler does.
      {"1 DIALOGEX 0, 0, 10, 10 FONT 9, \"Tahoma\" BEGIN CONTROL \"t\", 5, \"button\", 0, 0, 0, 1, 1 END", true,
       0x40u, true, 5, 0x80, u"Button"},
      {"1 DIALOGEX 0, 0, 10, 10 STYLE DS_SHELLFONT FONT 8, \"MS Shell Dlg\" BEGIN "
       "CONTROL \"\", 6, SysTabControl32, TCS_MULTILINE, 0, 0, 1, 1 END",
       true, 0x48u, true, 6, 0, u"SysTabControl32"},
      // NOT takes bits away again; numbers and names mix.
      {"1 DIALOGEX 0, 0, 10, 10 STYLE WS_CHILD | WS_VISIBLE | NOT WS_VISIBLE | 0x4 BEGIN "
       "CONTROL \"\", 7, \"msctls_updown32\", UDS_ALIGNRIGHT | 0x2, 0, 0, 1, 1 END",
       true, 0x40000004u, false, 7, 0, u"msctls_updown32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The text is handed over directly. The path need not exist; it serves as the script's name.
    const auto module = ResourceModule::Parse(c.script, u"/virtual/test.mrvres");
    const DialogLayout* dialog = module->FindDialog(ResourceKey(1));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->extended, c.extended);
    EXPECT_EQ(dialog->style, c.style);
    EXPECT_EQ(dialog->HasFont(), c.hasFont);
    ASSERT_EQ(dialog->items.size(), 1u);
    EXPECT_EQ(dialog->items[0].id, c.firstItemId);
    EXPECT_EQ(dialog->items[0].classOrdinal, c.firstOrdinal);
    EXPECT_EQ(dialog->items[0].className, c.firstClass);
  }
}

// Menu entries form a tree: a popup holds its own items, and flags and ids belong to the entry
// they were written on.
TEST(ResourceModule, MenusAndAcceleratorsAsWritten) {
  const auto module = ResourceModule::Load(restest::DataPath("main.mrvres"));
  const auto* menu = module->FindMenu(ResourceKey(4012));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 2u);
  const auto& file = menu->items[0];
  EXPECT_TRUE(file.IsPopup());
  EXPECT_EQ(file.text, u"&File");
  ASSERT_EQ(file.items.size(), 3u);
  EXPECT_EQ(file.items[0].id, 32873u);
  EXPECT_EQ(file.items[0].flags, static_cast<UINT>(MF_CHECKED));
  // A separator takes a place in the list like any other entry, so the nested popup after it is at
  // index 2.
  EXPECT_TRUE(file.items[1].IsSeparator());
  ASSERT_EQ(file.items[2].items.size(), 1u);
  EXPECT_EQ(file.items[2].items[0].id, 32874u);
  EXPECT_EQ(file.items[2].items[0].flags, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(menu->items[1].id, 32917u);

  const auto* table = module->FindAccelerators(ResourceKey(4017));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->entries.size(), 3u);
  // Without FVIRTKEY the key is a character code; with it, a virtual-key code. Control turns "C"
  // (67) into 67 - 64 = 3, while the next entry keeps 'O' and carries Control as a flag.
  EXPECT_EQ(table->entries[0].fVirt, 0);
  EXPECT_EQ(table->entries[0].key, 3);  // Ctrl+C as a character
  // The command is an unsigned 16-bit number. Read as signed, 32917 would turn into -32619.
  EXPECT_EQ(table->entries[0].cmd, 32917);
  EXPECT_EQ(table->entries[1].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(table->entries[1].key, 'O');
  EXPECT_EQ(table->entries[2].fVirt, FVIRTKEY | FSHIFT | FNOINVERT);
  EXPECT_EQ(table->entries[2].key, 0x2E);
}

// Parsing stops at the first error by throwing. Each script therefore holds one mistake, and the
// row gives the line to be reported with a part of the expectation's wording.
TEST(ResourceScriptError, NamesFileLineAndExpectation) {
  struct Case {
    const char* script;
    int line;
    const char* expected;
  };
  const Case cases[] = {
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n", 3, "a string id"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\\q\"\nEND\n", 3, "one of the escapes"},
      {"STRINGTABLE\nBEGIN\n  1 \"open\nEND\n", 3, "a closing quote"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n", 4, "a string id not in the table yet"},
      {"1 DIALOGEX 0, 0, 1, 1\nSTYLE DS_SETFONT\nBEGIN\nEND\n", 2, "a FONT line for a DS_SETFONT dialog"},
      {"1 DIALOGEX 0, 0, 1, 1\nSTYLE WS_CHILDD\nBEGIN\nEND\n", 2, "a style name or number"},
      {"1 DIALOG 0, 0, 1, 1\nFONT 8, \"x\", 700\nBEGIN\nEND\n", 2, "weight, italic and charset need DIALOGEX"},
      {"1 DIALOGEX 0, 0, 40000, 1\nBEGIN\nEND\n", 1, "from -32768 to 32767"},
      {"1 DIALOGEX 0, 0, 1, 1\nBEGIN\n  CONTROL \"\", 1, BUTTON, 0, 0, 0, 1\nEND\n", 4, "','"},
      {"\n\nIDD_MISSING DIALOG 0, 0, 1, 1\n", 3, "STRINGTABLE or a resource id"},
      {"#define A 1\n#define A 2\n", 2, "one value for A"},
      {"#include \"no-such-ids.h\"\n", 1, "a readable file for #include"},
      {"#if 1\n", 1, "#include, #define or #pragma"},
      {"7 TXT \"no-such-file.sql\"\n", 1, "a readable file"},
      {"1 ICON\nBEGIN\nEND\n", 2, "a quoted file name"},
      {"1 ACCELERATORS\nBEGIN\n  VK_F5, 2\nEND\n", 3, "VIRTKEY for the virtual-key name VK_F5"},
      {"1 MENU\nBEGIN\n  MENUITEM \"a\", 1, BOLD\nEND\n", 3, "a menu option"},
      {"1 MENU\nBEGIN\n  MENUITEM \"a\", 1\n", 3, "MENUITEM, POPUP or END"},
      {"/* open comment\n\n", 1, "the end of the comment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      ResourceModule::Parse(c.script, u"/virtual/test.mrvres");
      // Not fatal, so the remaining cases still run when one script is accepted by mistake.
      ADD_FAILURE() << "no error";
    } catch (const ResourceScriptError& e) {
      EXPECT_EQ(e.File(), u"/virtual/test.mrvres");
      EXPECT_EQ(e.Line(), c.line) << e.what();
      // Only a part is compared; the full expectation may say more.
      EXPECT_NE(e.Expected().find(c.expected), std::string::npos) << e.what();
      // The message starts as compilers write it, for example "/virtual/test.mrvres:3: expected ",
      // so the position can be picked out of it.
      EXPECT_NE(std::string(e.what()).find("/virtual/test.mrvres:" + std::to_string(c.line) + ": expected "),
                std::string::npos);
    }
  }
}

TEST(ResourceScriptError, ErrorInAnIncludedFileNamesThatFile) {
  const CString header = restest::DataPath("ids.h");
  try {
    ResourceModule::Parse("#include \"ids.h\"\n1 TXT BEGIN \"x\" END\n2 TXT BEGIN \"y\" END\n2 TXT BEGIN \"z\" END\n",
                          restest::DataPath("virtual.mrvres"));
    ADD_FAILURE() << "duplicate not reported";
  } catch (const ResourceScriptError& e) {
    EXPECT_EQ(e.Line(), 4);
    EXPECT_NE(e.Expected().find("a resource not defined before"), std::string::npos) << e.what();
  }
  try {
    ResourceModule::Parse("#include \"broken.mrvres\"\n", restest::DataPath("virtual.mrvres"));
    ADD_FAILURE() << "error in included file not reported";
  } catch (const ResourceScriptError& e) {
    EXPECT_EQ(e.File(), restest::DataPath("broken.mrvres"));
    EXPECT_EQ(e.Line(), 6);
  }
}

TEST(LoadResourceModule, ScriptWithAnErrorLoadsNothing) {
  const CString path = restest::DataPath("broken.mrvres");
  CString error;
  // Cleared first, so that the code checked below can only come from this load.
  SetLastError(0);
  EXPECT_EQ(mrv::res::LoadResourceModule(path, &error), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT));
  // The caller gets the whole message, including the word found in place of the expected one.
  EXPECT_EQ(error, path + u":6: expected a quoted text, found 'DIALOG'");
  // A failed load must not leave a half-read module behind that a later search by path would find.
  EXPECT_EQ(mrv::res::FindResourceModule(path), nullptr);
}

// A script reads only regular files of its module's own folder tree, each under a cap, and menus nest
// only so deep: naming a device once hung the load, and deep popups overflowed the stack. Each refusal
// names the script's file and line, and nothing is loaded.
TEST(ResourceScriptError, FilesOutsideTheModuleDevicesAndDeepMenusAreRefused) {
  // An array and not a constant: mkdtemp writes the folder's real name over the X characters.
  char pattern[] = "/tmp/mrv-res-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  std::filesystem::create_directory(folder / "sub");
  std::ofstream(folder / "sub" / "ids.h") << "#define IDS_ONE 1\n";
  // The link's name lies inside the folder but leads to a device. The check of the name lets it
  // pass, so the check of the file's type has to refuse it.
  std::filesystem::create_symlink("/dev/zero", folder / "zero");
  // An ordinary open of a pipe for reading waits until somebody writes, so a loader that opened it
  // that way would hang here.
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  std::ofstream(folder / "big.bin").close();
  // One byte over the cap: 16 * 1024 * 1024 + 1 = 16777217. Resizing gives the file its length
  // without writing the content.
  std::filesystem::resize_file(folder / "big.bin", 16 * 1024 * 1024 + 1);
  std::string deepMenu = "1 MENU\n";
  for (int i = 0; i < 5000; ++i) deepMenu += "BEGIN POPUP \"\"\n";
  // The refusals come in stages. An absolute name or one that climbs out is refused by its name
  // alone: "sub/../../etc/passwd" goes into sub, back, and then above the folder. A backslash
  // separates folders too; the script's doubled one is an escape for a single one. Names that stay
  // inside are then judged by file type and size.
  struct Case {
    std::string script;
    int line;
    const char* expected;
  } cases[] = {
      {"\n1 RCDATA \"/dev/zero\"\n", 2, "a file name inside the module's folder"},
      {"#include \"/dev/zero\"\n", 1, "a file name inside the module's folder"},
      {"#include \"sub/../../etc/passwd\"\n", 1, "a file name inside the module's folder"},
      {"1 RCDATA \"..\\\\x\"\n", 1, "a file name inside the module's folder"},
      {"1 RCDATA \"zero\"\n", 1, "a regular file"},
      {"#include \"pipe\"\n", 1, "a regular file"},
      {"#include \"sub\"\n", 1, "a regular file"},
      {"1 RCDATA \"big.bin\"\n", 1, "a file of at most 16 MiB"},
      {deepMenu, 66, "popup menus nested at most 64 levels deep"},
  };
  for (const Case& c : cases) {
    // Cut short because the deep menu is about 75000 characters long.
    SCOPED_TRACE(c.script.substr(0, 40));
    try {
      // The folder part of this path sets the boundary for the names in the script; module.mrvres
      // itself is never created.
      ResourceModule::Parse(c.script, CString::FromUtf8((folder / "module.mrvres").string()));
      ADD_FAILURE() << "no error";
    } catch (const ResourceScriptError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
      EXPECT_NE(e.Expected().find(c.expected), std::string::npos) << e.what();
    }
  }
  // Files of the module's tree still read.
  const auto module = ResourceModule::Parse("#include \"sub/ids.h\"\n", CString::FromUtf8((folder / "m.mrvres").string()));
  // The include in a subfolder shows that the rule is about the folder tree and not only about
  // files directly beside the module.
  EXPECT_NE(module, nullptr);
  // Removes the link itself and does not follow it to the device.
  std::filesystem::remove_all(folder);
}
