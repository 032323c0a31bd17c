// The sheet choice through the scripted modal runner: the caller's mapping of every way out, the double
// click beside the names, and a picture at 96 and 144 DPI.
#include <gtest/gtest.h>

#include "ProcessGridFixture.h"
#include "process/ExcelSheetNamesDialog.h"
#include "mvuTextHelpers.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/res/ModuleState.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace ExcelSheetNamesDialogTestFile {

// Everything of this file lives in its own namespace: the editor's tests compile in unity batches.
namespace sheetnamesdialogtest {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using mrv::ui::TestInput;
using Weldment::ExcelSheetNamesDialog;
using namespace processgridtest;

// A point inside item `index` of the list, in the list's client coordinates.
POINT ItemPoint(HWND list, int index) {
  RECT rect{};
  ::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
  return POINT{rect.left + 5, (rect.top + rect.bottom) / 2};
}

TEST(ExcelSheetNamesDialog, MapsEveryWayOutToTheSheetTheImportUses) {
  struct Case {
    const char* scenario;
    size_t sheets;
    int way;  // 0 click the second + OK, 1 double click the third, 2 Cancel, 3 double click beside, then Cancel
    int sheet;
    bool shown;
  } cases[] = {
      {"second sheet and OK", 3, 0, 2, true},
      {"double click on the third", 3, 1, 3, true},
      {"cancel", 3, 2, 0, true},
      {"double click beside the names does not close", 3, 3, 0, true},
      {"one sheet is not asked for", 1, 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    mvuResourceScope scope(Texts());
    std::vector<CString> names{u"Steel", u"Aluminium", u"Plastics"};
    names.resize(c.sheets);
    std::vector<CString> listed;
    if (c.shown) {
      ModalRunner::Expect([&](ModalContext& ctx) {
        HWND list = ctx.Item(ExcelSheetNamesDialog::kSheetList);
        for (int i = 0; i < ::SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
          WCHAR text[64] = {};
          ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
          listed.push_back(CString(text));
        }
        switch (c.way) {
          case 0:
            TestInput::Click(list, ItemPoint(list, 1));
            ctx.Click(IDOK);
            break;
          case 1:
            TestInput::DoubleClick(list, ItemPoint(list, 2));
            break;
          case 2:
            ctx.Click(IDCANCEL);
            break;
          default: {
            RECT client{};
            ::GetClientRect(list, &client);
            TestInput::DoubleClick(list, POINT{10, client.bottom - 4});
            EXPECT_FALSE(ctx.Ended());
            ctx.Click(IDCANCEL);
          }
        }
      });
    }
    EXPECT_EQ(ExcelSheetNamesDialog::ChooseSheet(nullptr, names), c.sheet);
    EXPECT_EQ(ModalRunner::Pending(), 0u);
    if (c.shown) {
      EXPECT_EQ(listed, names);
    }
  }
}

TEST(ExcelSheetNamesDialog, PicturesMatchTheirReferences) {
  AtBothDpis("ExcelSheetNamesDialog", [](const std::string& name, auto) {
    Environment environment;
    mrv::ui::TextMeasure::SetRealFonts();
    mvuResourceScope scope(Texts());
    ModalRunner::Expect([&](ModalContext& ctx) {
      CheckPicture(ctx.Window(), name);
      ctx.Click(IDCANCEL);
    });
    ExcelSheetNamesDialog::ChooseSheet(nullptr, {u"Steel", u"Aluminium", u"Plastics"});
  });
}

}  // namespace sheetnamesdialogtest

}  // namespace ExcelSheetNamesDialogTestFile
