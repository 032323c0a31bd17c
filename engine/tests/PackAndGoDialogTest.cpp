// The pack-and-go destination dialog: what it proposes, which texts it refuses with which message, and
// what it hands back after OK.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EngineTestSupport.h"
#include "PackAndGoDialog.h"
#include "mvuTextHelpers.h"

#include "ui/mfc/ModalRunner.h"

namespace {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalKind;
using mrv::mfc::ModalRunner;
using Weldment::PackAndGoDialog;

// Runs the pack-and-go dialog without a user. A test queues a handler with ModalRunner::Expect,
// then calls Ask(), and the handler works on the dialog's controls while Ask() is still waiting.
// The handler has to end with a click on OK or Cancel, since that is what lets Ask() return. What
// it sees goes into captured locals that are checked afterwards. A message box or picker opened
// from inside the dialog needs a handler of its own, queued before the click that opens it.
TEST(PackAndGoDialog, ProposesTheDocumentFolderAndItsTitleAsArchiveName) {
  struct Case {
    const char* what;
    const char16_t* documentPath;
    // Only the file name counts here, less its last extension: shaft.v2.mrvprt becomes
    // shaft.v2.zip, and gearbox, which has no extension, becomes gearbox.zip.
    const char16_t* nameSource;
    // Keeps the closing separator of the document's path, in whichever style the path uses.
    const char16_t* folder;
    const char16_t* archiveName;
  } cases[] = {
      {"the document's folder", u"/work/parts/block.mrvprt", u"/work/parts/block.mrvprt", u"/work/parts/",
       u"block.zip"},
      {"no folder at all proposes the root", u"block.mrvprt", u"block.mrvprt", u"/", u"block.zip"},
      {"a Windows path from a stored document", u"C:\\Parts\\shaft.mrvprt", u"C:\\Parts\\shaft.v2.mrvprt",
       u"C:\\Parts\\", u"shaft.v2.zip"},
      {"a name without extension", u"/a/b.mrvasm", u"gearbox", u"/a/", u"gearbox.zip"},
  };
  for (const Case& c : cases) {
    ModalRunner::Reset();
    CString shownFolder, shownName, shownExtra;
    ModalRunner::Expect([&](ModalContext& modal) {
      shownFolder = modal.ItemText(PackAndGoDialog::kFolderEdit);
      shownName = modal.ItemText(PackAndGoDialog::kNameEdit);
      shownExtra = modal.ItemText(PackAndGoDialog::kExtraFileEdit);
      modal.Click(PackAndGoDialog::kCancelButton);
    });
    // The report path shows up in the extra file edit exactly as passed in, although this handler
    // never touches the box beside it.
    PackAndGoDialog dialog(enginetest::EngineResources(), c.documentPath, c.nameSource, u"/r/report.docx");
    EXPECT_FALSE(dialog.Ask()) << c.what;
    EXPECT_EQ(shownFolder, CString(c.folder)) << c.what;
    EXPECT_EQ(shownName, CString(c.archiveName)) << c.what;
    EXPECT_EQ(shownExtra, CString(u"/r/report.docx")) << c.what;
    EXPECT_EQ(ModalRunner::Failures(), 0) << c.what;
  }
}

// Types each row's texts and presses OK once. An accepted row closes the dialog and is read back
// through the getters. A refused row first brings up a message box and then has to be left by
// Cancel.
TEST(PackAndGoDialog, RefusesWhatCannotBeWrittenAndKeepsTheDialogOpen) {
  const std::string root = enginetest::MakeFolderRemovedAtExit("pack-dialog");
  ASSERT_FALSE(root.empty());
  const std::string report = root + "/report.docx";
  // The temporary stream closes at the end of this statement, so the report is on disk before the
  // first row needs it.
  std::ofstream(report) << "report";
  const CString existing = CString::FromUtf8(root.c_str());
  const CString reportPath = CString::FromUtf8(report.c_str());

  struct Case {
    const char* what;
    CString folder;
    CString name;
    bool tick;
    CString extra;
    UINT message;  // 0: accepted
    // Tells which field was refused. Message 3257 serves both a bad folder and a bad extra file;
    // caption 3613 goes with the folder and name rows, 3254 with the extra file rows.
    UINT caption;
    // What GetExtraFile() has to return. The first two rows type the same report path, and only
    // the ticked one gets it back.
    CString extraBack;
  } cases[] = {
      {"all valid, box unticked: the edit's path is not taken", existing, u"a.zip", false, reportPath, 0, 0, u""},
      {"the extra file ticked", existing, u"a.zip", true, reportPath, 0, 0, reportPath},
      {"a folder that can be made", existing + u"/new", u"a.zip", false, u"", 0, 0, u""},
      {"empty folder", u"", u"a.zip", false, u"", 3614, 3613, u""},
      {"a relative folder", u"out", u"a.zip", false, u"", 3257, 3613, u""},
      {"a Windows folder", u"C:\\Parts\\", u"a.zip", false, u"", 3257, 3613, u""},
      {"a folder whose parent is missing", existing + u"/none/deeper", u"a.zip", false, u"", 3257, 3613, u""},
      {"empty name", existing, u"", false, u"", 3260, 3613, u""},
      {"a name with a folder", existing, u"C:\\x\\a.zip", false, u"", 3261, 3613, u""},
      {"a name with a slash", existing, u"x/a.zip", false, u"", 3261, 3613, u""},
      {"a name with a star", existing, u"a*.zip", false, u"", 3261, 3613, u""},
      {"ticked but empty", existing, u"a.zip", true, u"", 3617, 3254, u""},
      {"ticked, missing file", existing, u"a.zip", true, existing + u"/gone.docx", 3257, 3254, u""},
      {"ticked, a folder", existing, u"a.zip", true, existing, 3257, 3254, u""},
  };
  for (const Case& c : cases) {
    ModalRunner::Reset();
    CString boxText, boxCaption;
    UINT boxStyle = 0;
    ModalRunner::Expect([&](ModalContext& modal) {
      modal.SetItemText(PackAndGoDialog::kFolderEdit, c.folder);
      modal.SetItemText(PackAndGoDialog::kNameEdit, c.name);
      if (c.tick) modal.Click(PackAndGoDialog::kExtraFileCheck);
      // Set for unticked rows too, so that it is the box and not an empty edit that keeps the path
      // out of the result.
      modal.SetItemText(PackAndGoDialog::kExtraFileEdit, c.extra);
      // The box comes up during the click on OK below, so its handler has to be waiting by then.
      if (c.message != 0)
        ModalRunner::Expect([&](ModalContext& box) {
          boxText = box.Record().text;
          boxCaption = box.Record().caption;
          boxStyle = box.Record().style;
          box.Answer(IDOK);
        });
      modal.Click(PackAndGoDialog::kOkButton);
      // A refusal leaves the dialog up with the texts as typed.
      if (c.message != 0) {
        EXPECT_EQ(modal.ItemText(PackAndGoDialog::kNameEdit), c.name) << c.what;
        // The dialog is still open after the refusal. Cancel ends it and makes Ask() return false,
        // as a refused row expects.
        modal.Click(PackAndGoDialog::kCancelButton);
      }
    });
    PackAndGoDialog dialog(enginetest::EngineResources(), u"/p/part.mrvprt", u"part", u"");
    const bool accepted = dialog.Ask();
    EXPECT_EQ(accepted, c.message == 0) << c.what;
    if (c.message != 0) {
      EXPECT_EQ(boxText, mvuLoadString(enginetest::EngineResources(), c.message)) << c.what;
      EXPECT_EQ(boxCaption, mvuLoadString(enginetest::EngineResources(), c.caption)) << c.what;
      EXPECT_TRUE(boxStyle & MB_ICONEXCLAMATION) << c.what;
    } else {
      // The folder comes back as typed, with no separator added at its end.
      EXPECT_EQ(dialog.GetFolder(), c.folder) << c.what;
      EXPECT_EQ(dialog.GetArchiveName(), c.name) << c.what;
      EXPECT_EQ(dialog.GetExtraFile(), c.extraBack) << c.what;
    }
    EXPECT_EQ(ModalRunner::Failures(), 0) << c.what;
  }
  // Traces on disk: the accepted row made its missing last folder, while the refused rows made
  // neither the deeper path nor a relative folder in the working directory.
  EXPECT_TRUE(std::filesystem::is_directory(root + "/new"));
  EXPECT_FALSE(std::filesystem::exists(root + "/none"));
  EXPECT_FALSE(std::filesystem::exists("out"));
}

// Goes through the pickers in one dialog session, because the later steps build on the edits that
// the earlier ones filled.
TEST(PackAndGoDialog, PickersFillTheirEditsAndTheBoxEnablesTheFileChoice) {
  ModalRunner::Reset();
  CString folderSeen, fileSeen, filter;
  // Each starts as the opposite of what is expected, so a handler that never ran would fail both
  // checks.
  bool editEnabledBefore = true, editEnabledAfter = false;
  ModalRunner::Expect([&](ModalContext& modal) {
    editEnabledBefore = IsWindowEnabled(modal.Item(PackAndGoDialog::kExtraFileEdit));
    modal.Click(PackAndGoDialog::kExtraFileCheck);
    editEnabledAfter = IsWindowEnabled(modal.Item(PackAndGoDialog::kExtraFileEdit));
    ModalRunner::Expect([&](ModalContext& picker) {
      EXPECT_EQ(picker.Kind(), ModalKind::FolderPicker);
      picker.AnswerPath(u"/chosen/folder");
    });
    modal.Click(PackAndGoDialog::kFolderButton);
    folderSeen = modal.ItemText(PackAndGoDialog::kFolderEdit);
    ModalRunner::Expect([&](ModalContext& picker) {
      EXPECT_EQ(picker.Kind(), ModalKind::FileDialog);
      // The file picker opens on the path already in the edit, which came from the dialog's last
      // constructor argument.
      EXPECT_EQ(picker.Record().fileName, CString(u"/r/last.docx"));
      filter = picker.Record().filter;
      picker.AnswerPath(u"/r/other.xlsx");
    });
    modal.Click(PackAndGoDialog::kFileButton);
    fileSeen = modal.ItemText(PackAndGoDialog::kExtraFileEdit);
    // A cancelled folder choice keeps the folder.
    ModalRunner::Expect([](ModalContext& picker) { picker.Cancel(); });
    modal.Click(PackAndGoDialog::kFolderButton);
    EXPECT_EQ(modal.ItemText(PackAndGoDialog::kFolderEdit), CString(u"/chosen/folder"));
    modal.Click(PackAndGoDialog::kCancelButton);
  });
  PackAndGoDialog dialog(enginetest::EngineResources(), u"/p/part.mrvprt", u"part", u"/r/last.docx");
  EXPECT_FALSE(dialog.Ask());
  EXPECT_FALSE(editEnabledBefore);
  EXPECT_TRUE(editEnabledAfter);
  EXPECT_EQ(folderSeen, CString(u"/chosen/folder"));
  EXPECT_EQ(fileSeen, CString(u"/r/other.xlsx"));
  // The MFC filter form: label and patterns in turn, parted by bars, with two bars at the end.
  EXPECT_EQ(filter, CString(u"All Files (*.*)|*.*|Word Documents|*.doc; *.docx|Excel Files|*.xls; *.xlsx; "
                            u"*.xlsm; *.xlsb||"));
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

}  // namespace
