// The sheet-metal general page in its document, driven by keyboard and mouse input through the window
// layer: currency defaults and commits, markup texts in either separator, the settings record and its
// undo, and the unit system and pages following every settings change.
#include <gtest/gtest.h>

#include "GridTestKit.h"

#include "SheetMetalDocumentTestSupport.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace SheetMetalGeneralTabTestFile {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using mrv::ui::TestInput;
using Weldment::SheetMetal::SheetMetalGeneralTab;

namespace {

struct GeneralFixture : mtetest::SheetMetalScope {
  explicit GeneralFixture(int delimiter = 0, HINSTANCE module = mtetest::SheetMetalModule())
      : mtetest::SheetMetalScope(module) {
    const std::string path = Path("general.mrvcts");
    MakeTemplateFile(path);
    if (delimiter != 0) mtetest::SqliteQuery(path, "UPDATE Template SET delimiter = " + std::to_string(delimiter) + ";");
    EXPECT_TRUE(document->OpenTemplate(CString::FromUtf8(path)));
    EXPECT_EQ(document->GetCurrentPage(), General());
  }
  // Replaces the edit's text by typing, then ends with the key (Enter, or Tab to leave it).
  void TypeInto(CEdit& edit, const CString& text, UINT endKey = VK_RETURN) {
    edit.SetFocus();
    edit.SetSel(0, -1);
    TestInput::Key(VK_BACK);
    TestInput::TypeText(text.GetString());
    TestInput::Key(endKey);
    TestInput::Pump();
  }
  Weldment::mvcTemplateInfo Stored() {
    Weldment::mvcTemplateInfo info;
    Template()->GetTemplateInfo(info);
    return info;
  }
  static CString TextOf(CWnd& control) {
    CString text;
    control.GetWindowText(text);
    return text;
  }
};

}  // namespace

TEST(SheetMetalGeneralTab, CurrencyDefaultsAreShownAndWrittenOnlyWhenTheUserChangesThem) {
  GeneralFixture f;
  SheetMetalGeneralTab* page = f.General();
  // An empty currency shows the defaults and writes nothing, also when the user leaves the edits.
  EXPECT_EQ(GeneralFixture::TextOf(page->GetCurrencyCodeEdit()), u"#4026");
  EXPECT_EQ(GeneralFixture::TextOf(page->GetCurrencyNameEdit()), u"#4027");
  for (CEdit* edit : {&page->GetCurrencyCodeEdit(), &page->GetCurrencyNameEdit()}) {
    edit->SetFocus();
    TestInput::Key(VK_TAB);
    TestInput::Key(VK_RETURN);
    TestInput::Pump();
  }
  EXPECT_FALSE(f.Template()->IsModified());
  EXPECT_EQ(f.Template()->GetUndoCount(), 0);

  struct Step {
    const char* scenario;
    bool code;  // else the name
    const char16_t* typed;
    const char16_t* storedCode;
    const char16_t* storedName;
    int undoCount;
  };
  const Step steps[] = {
      {"a new code", true, u"usd", u"usd", u"", 1},
      {"the code in other letter case", true, u"USD", u"usd", u"", 1},
      {"an emptied code is put back", true, u"", u"usd", u"", 1},
      {"a new name", false, u"Dollar", u"usd", u"Dollar", 2},
      {"the name in other letter case", false, u"dollar", u"usd", u"dollar", 3},
      {"the name padded with blanks", false, u"  dollar ", u"usd", u"dollar", 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.scenario);
    CEdit& edit = s.code ? page->GetCurrencyCodeEdit() : page->GetCurrencyNameEdit();
    f.TypeInto(edit, s.typed);
    EXPECT_EQ(f.Stored().currency_code, s.storedCode);
    EXPECT_EQ(f.Stored().currency_name, s.storedName);
    EXPECT_EQ(f.Template()->GetUndoCount(), s.undoCount);
  }
  EXPECT_EQ(GeneralFixture::TextOf(page->GetCurrencyCodeEdit()), u"usd");
  EXPECT_EQ(f.units->currency, u"usd");
  // Escape puts the stored value back.
  page->GetCurrencyNameEdit().SetFocus();
  page->GetCurrencyNameEdit().SetWindowText(u"half typed");
  TestInput::Key(VK_ESCAPE);
  TestInput::Pump();
  EXPECT_EQ(GeneralFixture::TextOf(page->GetCurrencyNameEdit()), u"dollar");
}

TEST(SheetMetalGeneralTab, MarkupIsReadInTheTemplatesSeparatorAndEachChangeIsOneUndoStep) {
  struct Case {
    const char* scenario;
    int delimiter;
    const char16_t* typed;
    double stored;
    const char16_t* shown;
    int undoSteps;
    bool refused;
  };
  const Case cases[] = {
      {"comma under ','", 1, u"12,5", 12.5, u"12,50%", 1, false},
      {"point under ','", 1, u"12.5", 12.5, u"12,50%", 1, false},
      {"point under '.'", 0, u"12.5%", 12.5, u"12.50%", 1, false},
      {"a discount", 0, u"-3", -3.0, u"-3.00%", 1, false},
      {"the stored value again", 0, u"0", 0.0, u"0.00%", 0, false},
      {"two separators", 1, u"1,2,5", 0.0, u"0,00%", 0, true},
      {"a word", 0, u"ten", 0.0, u"0.00%", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    GeneralFixture f(c.delimiter);
    SheetMetalGeneralTab* page = f.General();
    EXPECT_EQ(GeneralFixture::TextOf(page->GetMarkupValueEdit()), c.delimiter == 1 ? u"0,00%" : u"0.00%");
    CString shown;
    if (c.refused)
      ModalRunner::Expect([&shown](ModalContext& ctx) {
        shown = mtetest::BoxBody(ctx);
        ctx.End(IDOK);
      });
    f.TypeInto(page->GetMarkupValueEdit(), c.typed);
    EXPECT_DOUBLE_EQ(f.Template()->GetMarkupDiscount(), c.stored);
    EXPECT_EQ(f.Template()->GetUndoCount(), c.undoSteps);
    EXPECT_EQ(GeneralFixture::TextOf(page->GetMarkupValueEdit()), c.shown);
    EXPECT_EQ(shown, c.refused ? u"#4099" : u"");
  }
}

TEST(SheetMetalGeneralTab, MarkupTypeAndShowFlagAreOneUndoStepEach) {
  GeneralFixture f;
  SheetMetalGeneralTab* page = f.General();
  page->GetMarkupTypeCombo().SetFocus();
  TestInput::Key(VK_DOWN);
  TestInput::Pump();
  EXPECT_EQ(f.Template()->GetMarkupDiscountType(), 1);
  EXPECT_EQ(f.Template()->GetUndoCount(), 1);
  TestInput::Click(page->GetShowMarkupCheck().m_hWnd);
  TestInput::Pump();
  EXPECT_EQ(f.Template()->GetMarkupDiscountShow(), 1);
  EXPECT_EQ(f.Template()->GetUndoCount(), 2);
}

TEST(SheetMetalGeneralTab, SettingsChangesReachTheUnitSystemAndEveryPageAndUndoReloadsThem) {
  GeneralFixture f;
  SheetMetalGeneralTab* page = f.General();
  const int callsBefore = f.units->calls;
  // The second unit entry, chosen with the keyboard.
  page->GetUnitsCombo().SetFocus();
  TestInput::Key(VK_DOWN);
  TestInput::Pump();
  EXPECT_EQ(f.Stored().units, 1);
  EXPECT_EQ(f.Template()->GetUndoCount(), 1);
  EXPECT_EQ(f.units->system, 1);
  // The decimal comma, clicked.
  TestInput::Click(::GetDlgItem(page->m_hWnd, SheetMetalGeneralTab::kCommaRadio));
  TestInput::Pump();
  EXPECT_EQ(f.Stored().delimiter, 1);
  EXPECT_EQ(f.Template()->GetUndoCount(), 2);
  EXPECT_EQ(f.units->separator, u",");
  EXPECT_GT(f.units->calls, callsBefore + 1);
  for (Weldment::mteTabBase* tab : f.document->GetPages()) {
    auto* costing = dynamic_cast<Weldment::mteCostingTab*>(tab);
    if (!costing) continue;  // the rule page reads its units from the template
    EXPECT_EQ(costing->GetGeneralSettings().units, 1) << tab->GetTitle().ToUtf8();
    EXPECT_EQ(costing->GetDecimalSeparator(), u",") << tab->GetTitle().ToUtf8();
  }
  // Ctrl+Z on the page (its accelerator, command 32883) undoes the comma and reloads the page.
  page->GetUnitsCombo().SetFocus();
  TestInput::KeyWith(VK_CONTROL, 'Z');
  TestInput::Pump();
  EXPECT_EQ(f.Stored().delimiter, 0);
  EXPECT_EQ(f.units->separator, u".");
  EXPECT_EQ(page->IsDlgButtonChecked(SheetMetalGeneralTab::kPointRadio), BST_CHECKED);
  EXPECT_EQ(page->GetUnitsCombo().GetCurSel(), 1);
  // The command with the last step undone as well, then with nothing left to undo.
  page->SendMessage(WM_COMMAND, SheetMetalGeneralTab::kUndoCommand, 0);
  EXPECT_EQ(page->GetUnitsCombo().GetCurSel(), 0);
  EXPECT_EQ(f.Template()->GetUndoCount(), 0);
  page->SendMessage(WM_COMMAND, SheetMetalGeneralTab::kUndoCommand, 0);
  EXPECT_EQ(f.Stored().units, 0);
}

TEST(SheetMetalGeneralTab, UnitsCloseOnceThicknessesExistAndInputMethodOnceCutsExist) {
  struct Case {
    int thicknesses, cuts;
    bool units, inputMethod;
  };
  const Case cases[] = {{0, 0, true, true}, {1, 0, false, true}, {0, 1, true, false}, {1, 1, false, false}};
  GeneralFixture f;
  for (const Case& c : cases) {
    f.document->GetThicknessTab()->SetHasRecords(c.thicknesses);
    f.document->GetCutTab()->SetHasRecords(c.cuts);
    f.document->UpdateModifiedState();
    EXPECT_EQ(f.General()->GetUnitsCombo().IsWindowEnabled() != FALSE, c.units);
    EXPECT_EQ(f.General()->GetInputMethodCombo().IsWindowEnabled() != FALSE, c.inputMethod);
  }
}

}  // namespace SheetMetalGeneralTabTestFile

#include "mteShellPictureSupport.h"

namespace SheetMetalGeneralTabTestFile {

// The document with its tree and the general page, and the page alone, at 96 and 144 DPI (pixel layouts
// scaled through the DPI helper), in the shipped English module.
TEST(SheetMetalGeneralTab, PicturesOfTheDocumentAndThePageMatchTheirReferences) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    mtetest::GdiplusScope gdiplus;
    mtetest::DpiScope scope(dpi);
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    GeneralFixture f(0, mtetest::SheetMetalEnglishModule());
    // Wide enough for the whole layout of the English module.
    f.top.window.MoveWindow(10, 10, s(760), s(340));
    f.tabs.SetArea(RECT{0, 0, s(740), s(300)});
    f.TypeInto(f.General()->GetCurrencyCodeEdit(), u"EUR");
    f.TypeInto(f.General()->GetMarkupValueEdit(), u"12.5");
    TestInput::Pump();
    const std::string suffix = "_" + std::to_string(dpi);
    mtetest::ComparePicture(
        [&] {
          const auto path = mtetest::PicturePath("SheetMetalDocument" + suffix);
          EXPECT_TRUE(SaveWindowImage(f.document->m_hWnd, mrv::Utf8ToUtf16(path.string()).c_str()));
          gridtestkit::ExpectLegible(f.document->m_hWnd, path);
          return path;
        }(),
        "SheetMetalDocument" + suffix);
    mtetest::ComparePicture(
        [&] {
          const auto path = mtetest::PicturePath("SheetMetalGeneralTab" + suffix);
          EXPECT_TRUE(SaveWindowImage(f.General()->m_hWnd, mrv::Utf8ToUtf16(path.string()).c_str()));
          gridtestkit::ExpectLegible(f.General()->m_hWnd, path);
          return path;
        }(),
        "SheetMetalGeneralTab" + suffix);
  }
}

}  // namespace SheetMetalGeneralTabTestFile
