// CFileDialog and CFolderPickerDialog: what the caller passed is recorded, the script's answer becomes the
// path (default extension added), a cancel gives no path, a missing file is refused with FILEMUSTEXIST.
#include <gtest/gtest.h>

#include "MfcTestSupport.h"
#include "ui/mfc/CFileDialog.h"
#include "ui/mfc/CFolderPickerDialog.h"

using namespace mfctest;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

namespace {
using CFileDialogTest = MfcTest;
}

TEST_F(CFileDialogTest, SaveRecordsTheCallAndAddsTheDefaultExtension) {
  // FALSE makes this a save dialog. The extension is given without a dot, and the filter is pairs
  // of label and pattern closed by a double bar.
  CFileDialog dlg(FALSE, u"mrvctm", u"Template1", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  u"Costing templates (*.mrvctm)|*.mrvctm|All files (*.*)|*.*||");
  dlg.AddCheckButton(3171, u"Limited access", FALSE);
  ModalRunner::Expect([](ModalContext& ctx) {
    const auto& r = ctx.Record();
    EXPECT_EQ(r.kind, mrv::mfc::ModalKind::FileDialog);
    EXPECT_FALSE(r.openDialog);
    // 6 is OFN_OVERWRITEPROMPT (2) plus OFN_HIDEREADONLY (4). The mask leaves room for other flags
    // in the recorded style.
    EXPECT_EQ(r.style & 6u, 6u);
    EXPECT_EQ(r.filter, u"Costing templates (*.mrvctm)|*.mrvctm|All files (*.*)|*.*||");
    EXPECT_EQ(r.defaultExt, u"mrvctm");
    EXPECT_EQ(r.fileName, u"Template1");
    // The check button is set while the dialog is up and read back after DoModal, so its state has
    // to outlast the dialog.
    ctx.SetCheckButton(3171, TRUE);
    ctx.AnswerPath(u"/tmp/out/Plates");
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPathName(), u"/tmp/out/Plates.mrvctm");
  EXPECT_EQ(dlg.GetFileName(), u"Plates.mrvctm");
  EXPECT_EQ(dlg.GetFileTitle(), u"Plates");
  EXPECT_EQ(dlg.GetFileExt(), u"mrvctm");
  EXPECT_EQ(dlg.GetFolderPath(), u"/tmp/out");
  BOOL checked = FALSE;
  EXPECT_EQ(dlg.GetCheckButtonState(3171, checked), S_OK);
  EXPECT_TRUE(checked);
}

TEST_F(CFileDialogTest, CancelAndMissingFile) {
  // The default extension is written as a pattern here, yet the path below must end in plain
  // .xlsx.
  CFileDialog open(TRUE, u"*.xlsx", nullptr, OFN_FILEMUSTEXIST);
  ModalRunner::Expect([](ModalContext& ctx) { ctx.Cancel(); });
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  EXPECT_TRUE(open.GetPathName().IsEmpty());

  std::vector<CString> failures;
  ModalRunner::SetFailureHandler([&](const CString& m) { failures.push_back(m); });
  // The same dialog object is run again. The extension is added before the file is looked for, so
  // the failure names book.xlsx; the missing file ends as IDCANCEL.
  ModalRunner::Expect([](ModalContext& ctx) { ctx.AnswerPath(u"/no/such/folder/book"); });
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].Find(u"/no/such/folder/book.xlsx"), -1);
}

TEST(CFolderPickerDialog, AnswersTheChosenFolder) {
  // This test runs without the MfcTest fixture, so it clears the runner's shared state itself,
  // before and after.
  ModalRunner::Reset();
  CFolderPickerDialog picker(u"/home/user/templates");
  ModalRunner::Expect([](ModalContext& ctx) {
    EXPECT_EQ(ctx.Kind(), mrv::mfc::ModalKind::FolderPicker);
    EXPECT_EQ(ctx.Record().initialFolder, u"/home/user/templates");
    // The slash at the end is dropped from the path that the picker returns.
    ctx.AnswerPath(u"/home/user/out/");
  });
  ASSERT_EQ(picker.DoModal(), IDOK);
  EXPECT_EQ(picker.GetPathName(), u"/home/user/out");
  ModalRunner::Reset();
}
