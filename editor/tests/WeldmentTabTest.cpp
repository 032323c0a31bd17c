// The multibody page base: operation types to quantity kinds and rate units, the text tables both ways,
// the always-included flag text, and where the spreadsheet save dialog starts and what its filter holds.
#include "WeldmentTestSupport.h"

#include "process/ExcelSheetNamesDialog.h"
#include "ui/mfc/CFileDialog.h"
#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace WeldmentTabTestFile {

using Weldment::WeldmentTab;

// Each operation type is traced to a kind and on to the unit text made from it: type 5 has kind 10
// and so the unit "u7/u10". Type 8 sits inside the range but has no kind, and neither have -1 and
// 10 on its two edges. They answer -1, and the unit text still carries that number, as "u7/u-1".
TEST(WeldmentTab, OperationTypesMapToTheirQuantityKindAndRateUnit) {
  mtetest::WeldmentScope scope;
  Weldment::WeldmentDocument* document = scope.AddWeldmentDocument();
  WeldmentTab* page = document->GetGeneralTab();
  const std::pair<int, int> cases[] = {{0, 2},  {1, 1},  {2, 4},  {3, 0},  {4, 3},  {5, 10},
                                       {6, 16}, {7, 17}, {8, -1}, {9, 27}, {-1, -1}, {10, -1}};
  for (const auto& [type, kind] : cases) {
    SCOPED_TRACE(type);
    EXPECT_EQ(WeldmentTab::QuantityKindOfOperationType(type), kind);
    EXPECT_EQ(page->GetOperationTypeRateUnit(type).ToUtf8(), "u7/u" + std::to_string(kind));
  }
}

TEST(WeldmentTab, TextTablesAnswerBothWaysAndTheFlagTextIgnoresCase) {
  mtetest::WeldmentScope scope;
  WeldmentTab* page = scope.AddWeldmentDocument()->GetGeneralTab();
  // Unfilled tables answer nothing.
  EXPECT_EQ(page->LookupTextById(2), CString());
  EXPECT_EQ(page->LookupIdByText(u"#4081"), -1);
  // The four fills come after the unfilled lookups on purpose. Texts by id and ids by text have
  // separate fill calls, so a lookup in one direction needs its own fill first.
  page->FillOperationTypeTexts();
  page->FillOperationTypeIds();
  page->FillDistributionTexts();
  page->FillDistributionIds();
  // Id 8 is left out because it has no text. That is why ids up to 9 give nine entries, and why 8
  // is asked for separately below.
  const std::pair<int, const char16_t*> types[] = {{0, u"#4079"}, {1, u"#4080"}, {2, u"#4081"}, {3, u"#4082"}, {4, u"#4083"},
                                                   {5, u"#4170"}, {6, u"#4379"}, {7, u"#32939"}, {9, u"#33038"}};
  for (const auto& [id, text] : types) {
    EXPECT_EQ(page->LookupTextById(id), CString(text));
    EXPECT_EQ(page->LookupIdByText(text), id);
  }
  EXPECT_EQ(page->LookupTextById(8), CString());
  EXPECT_EQ(page->GetOperationTypeTexts().size(), 9u);
  // Distributions reuse the ids 0 to 2, so they have their own pair of lookups. Id 2 is "#4524"
  // here but "#4081" among the operation types.
  const std::pair<int, const char16_t*> distributions[] = {{0, u"#4031"}, {1, u"#4032"}, {2, u"#4524"}};
  for (const auto& [id, text] : distributions) {
    EXPECT_EQ(page->LookupTextById2(id), CString(text));
    EXPECT_EQ(page->LookupIdByText2(text), id);
  }
  EXPECT_EQ(page->GetCustomOperationFlag(u"#4076"), 1);
  // One trailing blank is enough to lose the match: the text is compared without trimming.
  EXPECT_EQ(page->GetCustomOperationFlag(u"#4076 "), 0);
  EXPECT_EQ(page->GetCustomOperationFlag(u"#4077"), 0);
  EXPECT_EQ(page->GetCustomOperationFlagText(1), CString(u"#4076"));
}

TEST(WeldmentTab, SpreadsheetDialogStartsInTheRememberedFolderElseTheTemplatesAndItsFilterKeepsEveryCharacter) {
  mtetest::WeldmentScope scope;
  const std::string existing = scope.folder.string();
  struct Case {
    const char* scenario;
    std::string remembered;
    const char16_t* templatePath;
    std::string folder;
  };
  // The first folder that applies wins. A remembered one counts only while it exists on disk;
  // otherwise the template path loses its file name, so "/t/a/b.mrvctc" gives "/t/a". With
  // neither, the answer is empty.
  const Case cases[] = {
      {"remembered folder exists", existing, u"/t/a/b.mrvctc", existing},
      {"remembered folder gone", existing + "/gone", u"/t/a/b.mrvctc", "/t/a"},
      {"nothing remembered", "", u"/t/a/b.mrvctc", "/t/a"},
      {"no template", "", u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(WeldmentTab::ChooseSpreadsheetFolder(CString::FromUtf8(c.remembered), c.templatePath).ToUtf8(), c.folder);
  }
  const std::u16string filter = WeldmentTab::BuildSpreadsheetFilter(u"Workbooks 97", u"All 9 files");
  // The filter holds NULs between its parts, so the expected string is built with an explicit
  // length; from the pointer alone it would end at the first NUL. Subtracting 1 drops just the
  // literal's implicit terminator and keeps the two written NULs at the end.
  static constexpr char16_t kExpected[] = u"Workbooks 97(*.xlsx)\0*.xlsx\0All 9 files\0*.*\0\0";
  EXPECT_EQ(filter, std::u16string(kExpected, std::size(kExpected) - 1));

  // The dialog of an opened template offers "<title>_material_01.xlsx" in the template's folder.
  const CString path = scope.MakeWeldment("Frames.mrvctc", "currency_code = 'EUR', currency_name = 'Euro', "
                                                           "assembly_operation_cost = 50");
  Weldment::WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_TRUE(document->OpenTemplate(path));
  std::unique_ptr<CFileDialog> dialog = document->GetGeneralTab()->CreateSpreadsheetSaveDialog();
  CString offered;
  // The handler has to be registered before DoModal, which returns only once the dialog is closed.
  // It notes the offered name and then cancels.
  mrv::mfc::ModalRunner::Expect([&offered](mrv::mfc::ModalContext& ctx) {
    offered = ctx.Record().fileName;
    ctx.Cancel();
  });
  dialog->DoModal();
  EXPECT_EQ(offered.ToUtf8(), existing + "/Frames_material_01.xlsx");
}

// The import's sheet picker is the page's dialog whatever resource module is current when it is asked.
TEST(WeldmentTab, TheSheetPickerComesFromThePagesLanguageModule) {
  mtetest::WeldmentScope scope;
  const CString path = scope.MakeWeldment("Frames.mrvctc", "currency_code = 'EUR', currency_name = 'Euro', "
                                                           "assembly_operation_cost = 50");
  Weldment::WeldmentDocument* document = scope.AddWeldmentDocument();
  ASSERT_TRUE(document->OpenTemplate(path));
  // The chooser is taken while the normal resource module is current and called only after the
  // switch below, so it must find the dialog without relying on the current module.
  WeldmentTab::SheetChooser choose = document->GetGeneralTab()->SheetDialogChooser();
  mvuResourceScope elsewhere(nullptr);
  UINT shown = 0;
  mrv::mfc::ModalRunner::Expect([&shown](mrv::mfc::ModalContext& ctx) {
    shown = ctx.Record().templateId;
    // LB_SETCURSEL does not make a list box notify its parent, so the selection change is sent by
    // hand before OK. Otherwise the dialog would not hear of the new choice.
    const HWND list = ctx.Item(Weldment::ExcelSheetNamesDialog::kSheetList);
    ::SendMessageW(list, LB_SETCURSEL, 1, 0);
    ::SendMessageW(ctx.Window(), WM_COMMAND, MAKEWPARAM(Weldment::ExcelSheetNamesDialog::kSheetList, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
    ctx.Click(IDOK);
  });
  // The handler picks list index 1, "Aluminium", and the chooser returns 2: its answer counts
  // sheets from one.
  EXPECT_EQ(choose({u"Steel", u"Aluminium"}), 2);
  EXPECT_EQ(shown, Weldment::ExcelSheetNamesDialog::kDialogId);
  EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
}

}  // namespace WeldmentTabTestFile
