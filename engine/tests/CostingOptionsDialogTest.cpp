// The options page and the sheet around it: which controls a body allows, options shown and read back,
// the question before a change that costs the bodies again, the registry copy by the body's kind, the
// sheet's pages and face name.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "CostingOptionsDefaultsDlg.h"
#include "CostingOptionsDialog.h"
#include "CostingOptionsSheet.h"
#include "CostingOptionsTestSupport.h"
#include "FakeMachiningBody.h"
#include "FakeSheetMetalBody.h"
#include "NeutralBody.h"
#include "SettingsRegistry.h"
#include "UnitSystem.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

#include "base/ProcessInfo.h"
#include "base/Registry.h"
#include "ui/draw/WinGdi.h"

namespace costing_options_dialog_test {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using Weldment::CostingOptions;
using Weldment::CostingOptionsDialog;

// A machined body of a chosen kind, category and stock.
class OptionsMachinedBody : public Weldment::machiningtest::FakeMachiningBody {
 public:
  // Category 1 with type 1 is the plain machined block of the first test's table, so a test that
  // sets nothing gets that body. Setting category to 0 turns it into machined sheet metal, which
  // also allows the bend and hem boxes.
  int category = 1;
  int type = 1;
  int32_t GetBodyCategory() override { return category; }
  int32_t GetBodyType() override { return type; }
};

// Any other body: sheet metal, cast, plastic...
class OptionsBody : public NeutralBody {
 public:
  // Category 0 with type 0 makes the untouched object a sheet-metal body. The table test
  // overwrites both values for its cast body and structural member.
  int category = 0;
  int type = 0;
  int32_t GetBodyCategory() override { return category; }
  int32_t GetBodyType() override { return type; }
};

// Opens the sheet with both pages for `body` (the document when null) on `options`, shows the options page
// and runs `script`; answers whether the sheet ended with OK.
bool WithOptionsPage(Weldment::BodyInterface* body, CostingOptions& options,
                     const std::function<void(CostingOptionsDialog&, ModalContext&)>& script) {
  // Declared before the sheet and the pages, so it is still in force while they are built, run and
  // destroyed.
  mvuResourceScope scope(enginetest::EngineResources());
  Weldment::CostingOptionsSheet sheet(u"Costing Options");
  Weldment::CostingOptionsDefaultsDlg defaults(body, enginetest::EngineResources());
  // The cast on the null pointer picks the constructor for a document; a bare nullptr would not
  // say which overload is meant. Both forms get the address of the caller's options, so what OK
  // writes is visible in the test afterwards.
  std::unique_ptr<CostingOptionsDialog> page =
      body ? std::make_unique<CostingOptionsDialog>(body, &options, enginetest::EngineResources())
           : std::make_unique<CostingOptionsDialog>(static_cast<Weldment::ModelInterface*>(nullptr), &options,
                                                    enginetest::EngineResources());
  // The order sets the page index: defaults is 0 and options is 1. The start page below relies on
  // it, since index 1 makes the options page the active one when the script begins.
  sheet.AddPage(&defaults);
  sheet.AddPage(page.get());
  sheet.m_psh.nStartPage = 1;
  // The script has to be queued before DoModal, which runs it while the sheet is up. Capturing by
  // reference is fine because the page and the script outlive that call.
  ModalRunner::Expect([&](ModalContext& modal) { script(*page, modal); });
  // A script that ends with Cancel gives false here. A script must end the sheet itself, by an OK
  // that the pages accept or by Cancel.
  return sheet.DoModal() == IDOK;
}

// True while the sheet is up: its OK ends it only when every page agreed.
bool SheetOpen(ModalContext& modal) { return modal.Dialog()->ContinueModal() != FALSE; }

// The id must exist on the page: the result of GetDlgItem is used without a null check.
bool Enabled(CostingOptionsDialog& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

// A set unlike the built-in defaults in every value the page shows.
CostingOptions Sample() {
  CostingOptions o;
  o.SetRemovedMaterialProcessingType(0);
  o.SetPocketFeatureRecognitionType(0);
  o.SetSlotFeatureRecognitionType(1);
  o.SetVolumeFeatureCalculationType(1);
  o.SetDefaultMachiningOperationTool(3);
  // The three costs differ from one another, so a mix-up between kinds 1, 2 and 3 shows in the
  // read-back test. 1234.5 also takes a value above a thousand through the text of the edit box
  // and back.
  o.SetCostPerVolume(2.5, 1);
  o.SetCostPerVolume(0.125, 2);
  o.SetCostPerVolume(1234.5, 3);
  o.SetDefaultFinishingOperation(2);
  o.SetUseOffsetBasedFinishing(1);
  o.SetFinishingOffset(0.5, 2);
  o.SetFinishingOffset(0.25, 3);
  o.SetUseCustomBendCost(1);
  o.SetCustomBendCost(2.5);
  // The hem cost is stored although its use is switched off, so comparing sets also covers a value
  // that is not in use.
  o.SetUseCustomHemCost(0);
  o.SetCustomHemCost(3.0);
  o.SetUseCustomLibraryFeatureCost(1);
  o.SetCustomLibraryFeatureCost(7.75);
  o.SetShowUndeterminedSlotsInNCAFolder(1);
  // The restore test needs this: a saved set counts as restorable when it has a unit system, and
  // there -1 stands for none.
  o.SetUnitSystem(1);
  return o;
}

// Each row opens the page once and compares a string of ten digits, one per control, with 1 for
// enabled. For the plate row "0000100111" the controls 207, 208, 211 and 213 are off, 216 is on,
// 3152 and 3155 are off, and 3158, 220 and 3 are on. Against the block row, simple costing
// switches off 208 alone.
TEST(CostingOptionsDialog, ControlsFollowTheBodysKindCategoryStockAndCosting) {
  optionstest::Environment env;
  env.Start();
  struct Case {
    const char* what;
    int bodyKind;  // 0 none (document), 1 machined, 2 other
    int category;
    int type;
    int stock;
    int simple;
    const char* enabled;  // per probe: 207 208 211 213 216 3152 3155 3158 220 3
  } cases[] = {
      {"document", 0, 0, 0, 1, 0, "1110111111"},
      {"machined block", 1, 1, 1, 1, 0, "1110100111"},
      {"machined plate: recognition locked", 1, 1, 1, 2, 0, "0000100111"},
      {"machined, simple costing", 1, 1, 1, 1, 1, "1010100111"},
      {"machined sheet metal", 1, 0, 1, 1, 0, "1110111111"},
      {"sheet-metal body", 2, 0, 0, 1, 0, "0000011111"},
      {"cast body", 2, 1, 5, 1, 0, "0000000000"},
      {"structural member", 2, 3, 3, 1, 0, "0000000000"},
  };
  // The order must match the digits in the table: position i of the string belongs to probes[i]. A
  // new control needs a digit in each row at the same place.
  const int probes[] = {207, 208, 211, 213, 216, 3152, 3155, 3158, 220, 3};
  for (const Case& c : cases) {
    OptionsMachinedBody machined;
    machined.category = c.category;
    machined.type = c.type;
    // Stock exists on the machined body alone, so the stock value in the other rows has no effect
    // on the page.
    machined.stockType = c.stock;
    OptionsBody other;
    other.category = c.category;
    other.type = c.type;
    // The two bodies are unrelated classes, so one branch is cast to the interface to give the
    // conditional a common type. Kind 0 leaves the pointer null, which opens the page for the
    // document.
    Weldment::BodyInterface* body = c.bodyKind == 1 ? static_cast<Weldment::BodyInterface*>(&machined)
                                    : c.bodyKind == 2 ? &other
                                                      : nullptr;
    CostingOptions options;
    // A value of 1 is simple costing, and it has to be set before the page opens because the
    // controls are probed without further input.
    options.SetRemovedMaterialProcessingType(c.simple);
    WithOptionsPage(body, options, [&](CostingOptionsDialog& page, ModalContext& modal) {
      std::string seen;
      for (int id : probes) seen += Enabled(page, id) ? '1' : '0';
      EXPECT_EQ(seen, c.enabled) << c.what;
      // Both conditions count: plate stock is value 2, and the lock is expected for a machined
      // body alone.
      EXPECT_EQ(page.IsRecognitionLocked(), c.stock == 2 && c.bodyKind == 1) << c.what;
      modal.Cancel();
    });
  }
}

// A sheet-metal body that may be marked quote-only.
class QuoteSheetMetalBody : public sheetmetaltest::FakeSheetMetalBody {
 public:
  // Off by default; the test sets it for each row before the page is opened.
  bool quoteOnly = false;
  int32_t GetBodyCategory() override { return 0; }
  int32_t GetBodyType() override { return 0; }
  bool IsQuoteOnly() override { return quoteOnly; }
};

// The page is read-only when the project's flag and the body's own mark are both set. The other
// two rows have one of them each and must stay editable.
TEST(CostingOptionsDialog, AQuoteOnlySheetMetalBodysPageIsReadOnlyWhileTheProjectsFlagIsSet) {
  struct Case {
    const char* what;
    bool statusFlag;
    bool quoteOnly;
    bool readOnly;
  } cases[] = {
      {"flag and quote-only body", true, true, true},
      {"quote-only body without the flag", false, true, false},
      {"flag, body costed fully", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    optionstest::Environment env;
    Weldment::WeldmentPrj& project = env.Start();
    // The flag lives in the registry below the project's root, so it can be written only once
    // Start has returned the project, and it must be there before the page is opened.
    Weldment::WriteSettingDword(project.GetRegistryRoot() + u"Costing Options", u"Online Templates",
                                c.statusFlag ? 1 : 0);
    QuoteSheetMetalBody body;
    body.quoteOnly = c.quoteOnly;
    CostingOptions options = Sample();
    // The body and the page share one set of options, so the body does not answer with values that
    // differ from those shown.
    body.options = &options;
    WithOptionsPage(&body, options, [&](CostingOptionsDialog& page, ModalContext& modal) {
      // The page window is tested as well as its controls. The five controls listed next are those
      // a sheet-metal body normally allows, so finding them disabled comes from the read-only
      // state and not from the body's kind.
      EXPECT_EQ(page.IsWindowEnabled() == FALSE, c.readOnly);
      for (int id : {220, 3, 3152, 3155, 3158}) EXPECT_EQ(Enabled(page, id), !c.readOnly) << id;
      modal.Cancel();
    });
  }
}

TEST(CostingOptionsDialog, AMachinedSheetMetalBodyShowsItsStoredCustomCosts) {
  optionstest::Environment env;
  env.Start();
  OptionsMachinedBody body;
  // With category 0 the machined body allows the bend and hem boxes, so their stored state can be
  // checked on enabled controls.
  body.category = 0;
  CostingOptions options;  // no custom cost in use
  // Just one of the three costs is in use, which shows that the boxes are filled one by one: 3155
  // is checked while 3152 and 3158 are not.
  options.SetUseCustomHemCost(1);
  const CostingOptions before = options;
  EXPECT_TRUE(WithOptionsPage(&body, options, [&](CostingOptionsDialog& page, ModalContext& modal) {
    EXPECT_EQ(page.IsDlgButtonChecked(3152), BST_UNCHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(3155), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(3158), BST_UNCHECKED);
    // A cost can be edited while its box is checked: 232 belongs to the bend box 3152 and is off,
    // 233 belongs to the hem box 3155 and is on.
    EXPECT_FALSE(Enabled(page, 232));
    EXPECT_TRUE(Enabled(page, 233));
    modal.Click(IDOK);
  }));
  // OK without an edit must write back the same set, including the costs that are not in use.
  EXPECT_TRUE(options.IsEqual(before));
}

TEST(CostingOptionsDialog, ShowsAndReadsBackTheSameOptionsWithADecimalComma) {
  for (const char16_t* separator : {u".", u","}) {
    optionstest::Environment env;
    auto units = std::make_shared<UnitSystem>(&env.bridge);
    // The separator is the one thing that differs between the two outer rounds. It governs both
    // how numbers are shown and how they are read, so a mismatch between the two would change the
    // values on the way back.
    units->SetUnitSystem(1, separator, u"EUR");
    env.bridge.unitSystem = units;
    env.Start();
    for (int stock : {1, 2}) {
      SCOPED_TRACE(CString(separator).ToUtf8() + " stock " + std::to_string(stock));
      // The environment serves two stock rounds, and the history is counted at the end of each.
      // Without the reset the second round would also count the sheet of the first.
      ModalRunner::Reset();
      OptionsMachinedBody body;
      body.stockType = stock;
      CostingOptions options = Sample();
      const CostingOptions before = options;
      EXPECT_TRUE(WithOptionsPage(&body, options, [&](CostingOptionsDialog& page, ModalContext& modal) {
        CString text;
        page.GetDlgItemText(232, text);
        // The stored 2.5 is shown with four decimals, as 2.5000 or 2,5000 depending on the
        // separator.
        EXPECT_EQ(text, CString(separator) == u"," ? CString(u"2,5000") : CString(u"2.5000"));
        // Reading into a fresh set means the values compared below come from the page's controls
        // and not from the set it was opened with.
        CostingOptions read;
        page.ReadOptions(read);
        for (int kind : {1, 2, 3}) EXPECT_DOUBLE_EQ(read.GetCostPerVolume(kind), before.GetCostPerVolume(kind));
        EXPECT_DOUBLE_EQ(read.GetFinishingOffset(3), 0.25);
        EXPECT_DOUBLE_EQ(read.GetCustomLibraryFeatureCost(), 7.75);
        EXPECT_EQ(read.GetDefaultMachiningOperationTool(), 3);
        EXPECT_EQ(read.GetDefaultFinishingOperation(), 2);
        modal.Click(IDOK);
      }));
      // Nothing changed: the set written back is the set shown, the locked recognition included.
      EXPECT_TRUE(options.IsEqual(before));
      // With stock 2 the recognition controls are locked. These two values differ from the
      // built-in defaults, so they show that OK keeps the stored choice instead of replacing it.
      EXPECT_EQ(options.GetSlotFeatureRecognitionType(), 1);
      EXPECT_EQ(options.GetPocketFeatureRecognitionType(), 0);
      // The one entry is the sheet itself; a message box would have added a second.
      EXPECT_EQ(ModalRunner::History().size(), 1u);  // no question
    }
  }
}

// A row says what is edited, whether a question is due, how it is answered and whether the options
// change. The bend cost goes through silently, the hem box needs a yes, and bad text in a cost is
// refused with a message.
TEST(CostingOptionsDialog, AsksBeforeAChangeThatCostsAgainAndANoWritesNothing) {
  struct Case {
    const char* what;
    std::function<void(CostingOptionsDialog&)> change;
    bool asked;
    bool yes;
    bool applied;
  } cases[] = {
      {"the bend cost alone", [](CostingOptionsDialog& p) { p.SetDlgItemText(232, u"4.5"); }, false, false, true},
      {"the hem box, no", [](CostingOptionsDialog& p) { p.CheckDlgButton(3155, BST_CHECKED); }, true, false, false},
      {"the hem box, yes", [](CostingOptionsDialog& p) { p.CheckDlgButton(3155, BST_CHECKED); }, true, true, true},
      {"a negative cost", [](CostingOptionsDialog& p) { p.SetDlgItemText(233, u"-2"); }, false, false, false},
      // Once read as 2: a number followed by letters is no number.
      {"letters after a cost", [](CostingOptionsDialog& p) { p.SetDlgItemText(233, u"2abc"); }, false, false, false},
  };
  for (const Case& c : cases) {
    optionstest::Environment env;
    env.Start();
    const CString machiningKey = env.project->GetRegistryRoot() + u"Costing Options\\Machining Options";
    const CString sheetMetalKey = env.project->GetRegistryRoot() + u"Costing Options\\SheetMetal Options";
    OptionsBody sheetMetal;
    CostingOptions options = Sample();
    // The hem box must start unchecked, otherwise checking it would be no change and no question
    // would come.
    options.SetUseCustomHemCost(0);
    const CostingOptions before = options;
    int boxes = 0;
    CString told;
    bool openAfterOk = false;
    const bool ok = WithOptionsPage(&sheetMetal, options, [&](CostingOptionsDialog& page, ModalContext& modal) {
      c.change(page);
      // Asking for the registry copy in each row lets the refused ones prove that nothing reaches
      // the registry either.
      page.CheckDlgButton(CostingOptionsDialog::kSaveAsDefaults, BST_CHECKED);
      // The answer must be queued before OK is clicked, because the box opens inside that click.
      // It is queued only where a box is due: a question, or the message about a bad number.
      if (c.asked || !c.applied)
        ModalRunner::Expect([&](ModalContext& box) {
          ++boxes;
          // The text is gathered for message boxes of this class; for another dialog it stays
          // empty and the check of the message below fails.
          if (auto* shown = dynamic_cast<mvcMessageBox*>(box.Dialog()))
            for (const CString& line : shown->GetBodyLines()) told += line + u" ";
          // A question is answered with yes or no as the row says, while the message about a bad
          // number has just an OK.
          box.End(c.asked && c.yes ? IDYES : c.asked ? IDNO : IDOK);
        });
      modal.Click(IDOK);
      // The state is kept before Cancel, since cancelling ends the sheet and would hide that OK
      // had left it open.
      openAfterOk = SheetOpen(modal);
      if (openAfterOk) modal.Cancel();
    });
    EXPECT_EQ(ok, c.applied) << c.what;
    EXPECT_EQ(openAfterOk, !c.applied) << c.what;
    // The condition matches the one that queued the answer: the bend row expects 0 boxes, the
    // other four expect 1.
    EXPECT_EQ(boxes, c.asked || !c.applied ? 1 : 0) << c.what;
    if (!c.asked && !c.applied) {
      // Both refused rows edit 233 while the hem box is unchecked, so a cost is checked even when
      // it is not in use.
      EXPECT_NE(told.Find(u"Custom cost per hem: please type a number"), -1) << c.what << ": [" << told.ToUtf8() << "]";
    }
    EXPECT_EQ(options.IsEqual(before), !c.applied) << c.what;
    // The registry copy of a sheet-metal body's options: its own section only, and only when applied.
    EXPECT_EQ(enginetest::ReadRaw(sheetMetalKey, u"Bend Cost Check").present, c.applied) << c.what;
    EXPECT_FALSE(enginetest::ReadRaw(machiningKey, u"Simple Costed").present) << c.what;
    if (c.applied) {
      // In the applied rows a question means the hem box was checked. The bend row therefore saves
      // 0 and the confirmed hem row saves 1.
      EXPECT_EQ(enginetest::ReadRaw(sheetMetalKey, u"Hem Cost Check").Dword(), c.asked ? 1 : 0) << c.what;
    }
  }
}

// With no body the page stands for the document, whose copy is not limited to one section as a
// sheet-metal body's is.
TEST(CostingOptionsDialog, TheDocumentsRegistryCopyHoldsBothSections) {
  optionstest::Environment env;
  env.Start();
  CostingOptions options = Sample();
  EXPECT_TRUE(WithOptionsPage(nullptr, options, [&](CostingOptionsDialog& page, ModalContext& modal) {
    page.CheckDlgButton(CostingOptionsDialog::kSaveAsDefaults, BST_CHECKED);
    modal.Click(IDOK);
  }));
  // This constructor loads a set from the registry, so the checks see what was stored and not the
  // options object the page wrote to.
  const CostingOptions saved(env.project->GetRegistryRoot());
  EXPECT_DOUBLE_EQ(saved.GetCostPerVolume(1), 2.5);
  EXPECT_EQ(saved.GetDefaultFinishingOperation(), 2);
  EXPECT_EQ(saved.GetUseCustomLibraryFeatureCost(), 1);
  EXPECT_DOUBLE_EQ(saved.GetCustomLibraryFeatureCost(), 7.75);
}

// The first OK goes to the number being edited: it rewrites 1.5 as 1.5000 and leaves the sheet up.
// A second OK ends it.
TEST(CostingOptionsDialog, OkWithTheCaretInANumberOnlyReformatsIt) {
  optionstest::Environment env;
  auto units = std::make_shared<UnitSystem>(&env.bridge);
  units->SetUnitSystem(1, u".", u"EUR");
  env.bridge.unitSystem = units;
  env.Start();
  OptionsMachinedBody body;
  CostingOptions options = Sample();
  EXPECT_TRUE(WithOptionsPage(&body, options, [&](CostingOptionsDialog& page, ModalContext& modal) {
    page.SetDlgItemText(213, u"1.5");
    // The focus is what makes the first press reformat, so it must be set after the text and
    // before the press.
    page.GetDlgItem(213)->SetFocus();
    dynamic_cast<CPropertySheet*>(modal.Dialog())->PressButton(IDOK);
    EXPECT_TRUE(SheetOpen(modal));
    CString text;
    page.GetDlgItemText(213, text);
    EXPECT_EQ(text, CString(u"1.5000"));
    modal.Click(IDOK);
  }));
  // 1.5 replaces the 2.5 of the sample set, so the typed number was stored.
  EXPECT_DOUBLE_EQ(options.GetCostPerVolume(1), 1.5);
}

TEST(CostingOptionsDialog, RestoreDefaultsTakesTheSavedSetUnlessItHasNoUnits) {
  optionstest::Environment env;
  env.Start();
  CostingOptions saved = Sample();
  saved.SaveToRegistry(-1, env.project->GetRegistryRoot());
  CostingOptions options;
  WithOptionsPage(nullptr, options, [&](CostingOptionsDialog& page, ModalContext& modal) {
    // SendMessage returns after the click has been handled, so the controls can be read on the
    // next line.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CostingOptionsDialog::kRestoreDefaults, BN_CLICKED), 0);
    CostingOptions read;
    page.ReadOptions(read);
    EXPECT_DOUBLE_EQ(read.GetCostPerVolume(1), 2.5);
    EXPECT_EQ(read.GetVolumeFeatureCalculationType(), 1);
    EXPECT_EQ(read.GetUseCustomBendCost(), 1);
    modal.Cancel();
  });
  // The button fills the page and nothing more. After Cancel the caller's options still equal the
  // built-in defaults.
  EXPECT_TRUE(options.IsEqual(CostingOptions()));
  // A saved set without units is no set to restore.
  enginetest::WriteRawDword(env.project->GetRegistryRoot() + u"Costing Options\\Unit System", u"Unit System", -1);
  WithOptionsPage(nullptr, options, [&](CostingOptionsDialog& page, ModalContext& modal) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CostingOptionsDialog::kRestoreDefaults, BN_CLICKED), 0);
    CostingOptions read;
    page.ReadOptions(read);
    // The saved set holds 1 for this value and for the bend box. Reading 0 for both shows that the
    // built-in defaults were used instead.
    EXPECT_EQ(read.GetVolumeFeatureCalculationType(), 0);
    EXPECT_EQ(read.GetUseCustomBendCost(), 0);
    modal.Cancel();
  });
}

TEST(CostingOptionsSheet, TwoPagesInOrderNoApplyButtonAndHelp) {
  optionstest::Environment env;
  env.Start();
  std::unique_ptr<Weldment::CostingOptionsSheetInterface> sheet =
      Weldment::MakeCostingOptionsSheet(u"Costing Options", nullptr, enginetest::EngineResources());
  CostingOptions options;
  ModalRunner::Expect([&](ModalContext& modal) {
    auto* shown = dynamic_cast<Weldment::CostingOptionsSheet*>(modal.Dialog());
    // An ASSERT leaves just this lambda, so on failure the Cancel at its end is not reached.
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(modal.Record().caption, CString(u"Costing Options"));
    ASSERT_EQ(shown->GetPageCount(), 2);
    EXPECT_NE(dynamic_cast<Weldment::CostingOptionsDefaultsDlg*>(shown->GetPage(0)), nullptr);
    EXPECT_NE(dynamic_cast<CostingOptionsDialog*>(shown->GetPage(1)), nullptr);
    // The sheet from the factory opens at the defaults page, unlike the helper above, which starts
    // at index 1.
    EXPECT_EQ(shown->GetActiveIndex(), 0);
    EXPECT_EQ(modal.Item(ID_APPLY_NOW), nullptr);
    ASSERT_NE(modal.Item(IDHELP), nullptr);
    modal.Click(IDHELP);
    modal.Cancel();
  });
  EXPECT_FALSE(sheet->Run(options));
  // One click on Help must reach the host once, with this topic number.
  EXPECT_EQ(env.bridge.helpTopics, std::vector<uint32_t>{153123});
}

// Tahoma needs a Japanese user language and a host setting of 0. A setting of 1, a missing key or
// another language gives Segoe UI.
TEST(CostingOptionsSheet, FaceFollowsTheLanguageAndTheHostsEnglishSetting) {
  optionstest::Environment env;
  env.Start();
  const CString key = u"Software\\Morvane\\MORVANE 2018\\General";
  struct Case {
    const char* what;
    LANGID language;
    int hostEnglish;  // -1: no key
    const char16_t* face;
  } cases[] = {
      {"Japanese, host in Japanese", MAKELANGID(LANG_JAPANESE, 1), 0, u"Tahoma"},
      {"Japanese, host in English", MAKELANGID(LANG_JAPANESE, 1), 1, u"Segoe UI"},
      {"Japanese, no host key", MAKELANGID(LANG_JAPANESE, 1), -1, u"Segoe UI"},
      {"German", MAKELANGID(LANG_GERMAN, 1), 0, u"Segoe UI"},
  };
  for (const Case& c : cases) {
    // A setting that was found is remembered, so without this call a row would get the answer of
    // the row before it. The key is deleted as well, which leaves the row with -1 without one.
    Weldment::CostingOptionsSheet::ForgetHostLanguage();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key);
    if (c.hostEnglish >= 0) enginetest::WriteRawDword(key, u"Use English language", c.hostEnglish);
    mrv::SetUserDefaultLangIDOverride(c.language);
    EXPECT_EQ(Weldment::CostingOptionsSheet::FontFace(), CString(c.face)) << c.what;
    // The face reaches the sheet and its pages.
    CString sheetFace, pageFace, topicFace;
    CostingOptions options;
    ModalRunner::Expect([&](ModalContext& modal) {
      // WM_GETFONT returns the font a window really uses, and GetObjectW fills in its face name.
      // This checks the windows themselves, not what FontFace answers.
      LOGFONTW font{};
      ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(modal.Window(), WM_GETFONT, 0, 0)), sizeof(font), &font);
      sheetFace = CString(font.lfFaceName);
      auto* shown = dynamic_cast<CPropertySheet*>(modal.Dialog());
      ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(shown->GetPage(0)->GetSafeHwnd(), WM_GETFONT, 0, 0)),
                   sizeof(font), &font);
      pageFace = CString(font.lfFaceName);
      // The material page is a window nested in the defaults page, so it shows that the face is
      // passed down one level further.
      auto* defaults = dynamic_cast<Weldment::CostingOptionsDefaultsDlg*>(shown->GetPage(0));
      ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(defaults->MaterialPage().GetSafeHwnd(), WM_GETFONT, 0, 0)),
                   sizeof(font), &font);
      topicFace = CString(font.lfFaceName);
      modal.Cancel();
    });
    Weldment::MakeCostingOptionsSheet(u"Costing Options", nullptr, enginetest::EngineResources())->Run(options);
    EXPECT_EQ(sheetFace, CString(c.face)) << c.what;
    EXPECT_EQ(pageFace, CString(c.face)) << c.what;
    EXPECT_EQ(topicFace, CString(c.face)) << c.what;
  }
  // A key that appears later is read at the next sheet: the missing key was not remembered.
  Weldment::CostingOptionsSheet::ForgetHostLanguage();
  ::RegDeleteTreeW(HKEY_CURRENT_USER, key);
  mrv::SetUserDefaultLangIDOverride(MAKELANGID(LANG_JAPANESE, 1));
  EXPECT_EQ(Weldment::CostingOptionsSheet::FontFace(), CString(u"Segoe UI"));
  enginetest::WriteRawDword(key, u"Use English language", 0);
  // There is no ForgetHostLanguage between the two reads, so the change to Tahoma must come from
  // reading the key again.
  EXPECT_EQ(Weldment::CostingOptionsSheet::FontFace(), CString(u"Tahoma"));
  // The override, the key and the remembered answer belong to the process or the user, so they are
  // reset for the tests that follow.
  mrv::SetUserDefaultLangIDOverride(0);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, key);
  Weldment::CostingOptionsSheet::ForgetHostLanguage();
}

}  // namespace costing_options_dialog_test
