// The part document's costing options: the user's registry set saved for a body's kind and read back,
// the document's set reaching only the bodies whose own set differs, and the "Costing Options" sheet
// against a recording fake, its OK applied (and the recosting announced) and its cancel not; the engine's own sheet costing again only the
// body whose options changed.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigTestFixture.h"
#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "CostingOptionsSheetInterface.h"
#include "MachiningBodyServicesTestSupport.h"
#include "CostingOptionsDialog.h"

#include "ui/mfc/CPropertySheet.h"
#include "ui/mfc/ModalRunner.h"

namespace part_doc_costing_options_test {

using Weldment::CostingOptions;

// Shows the set it is given by its slot recognition value, and answers like the user did.
class RecordingOptionsSheet : public Weldment::CostingOptionsSheetInterface {
 public:
  // The log is held by reference because the part owns the sheet and may drop it after the run,
  // while the lines must stay readable in the fixture.
  RecordingOptionsSheet(std::vector<std::string>& log, bool ok, int typed) : m_log(log), m_ok(ok), m_typed(typed) {}
  bool Run(Weldment::CostingOptionsInterface& options) override {
    m_log.push_back("shows slots " + std::to_string(options.GetSlotFeatureRecognitionType()));
    // The typed value is written before the answer is given, on a cancel too. That way a cancelled
    // row shows that the part discards the edited set instead of relying on an untouched one.
    options.SetSlotFeatureRecognitionType(m_typed);
    return m_ok;
  }

 private:
  std::vector<std::string>& m_log;
  bool m_ok;
  int m_typed;
};

class PartDocCostingOptions : public machining_services_test::Fixture {
 protected:
  void TearDown() override {
    // The factory is static and its lambda captures this fixture, so it is taken away before the
    // fixture goes; otherwise a later test would call into a dead object.
    Weldment::PartDoc::SetCostingOptionsSheetFactory(nullptr);
    Fixture::TearDown();
  }

  // A costed part of three bodies "A", "B", "C".
  void OpenCostedPart() {
    // An ASSERT in here returns from this helper alone, not from the test that called it. The
    // calls are cleared last, so a test that starts with this sees just what its own steps asked
    // of the bodies.
    OpenPart(configtest::Blocks(3));
    for (int i = 0; i < 3; ++i) Body(i)->material = 10.0;
    Configuration()->Recalculate(false);
    ASSERT_GT(Configuration()->GetTotalCost(true, nullptr), 0.0);
    for (int i = 0; i < 3; ++i) Body(i)->calls.clear();  // what loading and costing asked
  }
  configtest::ConfigTestBody* Body(int n) { return configtest::NthBody(*Configuration(), n); }
  Weldment::CostingOptionsManager& Manager() { return *project->GetOptionsManager(); }
  // Two sets made here with different slot values differ in that one field, so the slot value is
  // enough to tell whose set was stored or shown.
  static CostingOptions WithSlots(int slots) {
    CostingOptions options;
    options.SetSlotFeatureRecognitionType(slots);
    return options;
  }
  void ShowSheetsAnswering(bool ok, int typed) {
    // Calling this again replaces the earlier factory, which lets a loop change the answer from
    // row to row. A null body is logged as "document", so the line tells whether the sheet was
    // opened for a body or for the whole part.
    Weldment::PartDoc::SetCostingOptionsSheetFactory(
        [this, ok, typed](const CString& caption, Weldment::BodyInterface* body, HMODULE resources) {
          sheetLog.push_back(caption.ToUtf8() + " for " + (body ? body->GetName().ToUtf8() : std::string("document")) +
                             (resources ? " with resources" : ""));
          return std::make_unique<RecordingOptionsSheet>(sheetLog, ok, typed);
        });
  }

  std::vector<std::string> sheetLog;
};

}  // namespace part_doc_costing_options_test

using part_doc_costing_options_test::CostingOptions;
using part_doc_costing_options_test::PartDocCostingOptions;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

TEST_F(PartDocCostingOptions, TheRegistrySetSavedForABodyKeepsOnlyThatKindsValues) {
  OpenPart(configtest::Blocks(1));
  configtest::ConfigTestBody* body = configtest::NthBody(*Configuration(), 0);
  CostingOptions original;
  // Read before anything is saved, since the rows below overwrite the registry and this is what
  // the end of the test puts back.
  part->LoadCostingOptionsFromRegistry(original);

  // One value per group: slots for machining, bend cost for sheet metal, units for neither. A save
  // that writes the wrong group therefore shows up in exactly one of the checks.
  const auto withValues = [](int slots, double bendCost, int units) {
    CostingOptions options;
    options.SetSlotFeatureRecognitionType(slots);  // machining
    options.SetUseCustomBendCost(1);               // sheet metal
    options.SetCustomBendCost(bendCost);
    options.SetUnitSystem(units);
    return options;
  };
  const CostingOptions before = withValues(1, 3.0, 0);
  const CostingOptions changed = withValues(2, 8.0, 1);
  struct Case {
    const char* what;
    int category;  // -1: no body
    int slots;
    double bendCost;
  };
  const Case cases[] = {
      {"no body saves every value", -1, 2, 8.0},
      {"a sheet-metal body saves the sheet-metal values", 0, 1, 8.0},
      {"a machined body saves the machining values", 1, 2, 3.0},
  };
  for (const Case& c : cases) {
    // Each row starts from a full save of the first set, so nothing remains from the row before.
    // For the machined body the registry holds slots 1 and bend cost 3.0; saving the changed set
    // turns the slots into 2 and leaves 3.0, which is the row's expectation.
    part->SaveCostingOptionsForBody(before, nullptr);
    body->category = c.category;
    part->SaveCostingOptionsForBody(changed, c.category < 0 ? nullptr : body);
    CostingOptions loaded;
    part->LoadCostingOptionsFromRegistry(loaded);
    EXPECT_EQ(loaded.GetSlotFeatureRecognitionType(), c.slots) << c.what;
    EXPECT_DOUBLE_EQ(loaded.GetCustomBendCost(), c.bendCost) << c.what;
    // The unit system belongs to no kind: it goes from 0 to 1 in all three rows, whichever body
    // the set is saved for.
    EXPECT_EQ(loaded.GetUnitSystem(), 1) << c.what;
    if (c.category < 0) {
      EXPECT_TRUE(loaded.IsEqual(changed));
    }
  }

  // The registry is the whole test program's: put back what was read, the bend cost behind its switch too.
  CostingOptions bendWritten = original;
  // The order matters: the first save, with the switch on, restores the bend cost, and the second
  // restores the switch as it was read. The other way round would leave the switch on.
  bendWritten.SetUseCustomBendCost(1);
  part->SaveCostingOptionsForBody(bendWritten, nullptr);
  part->SaveCostingOptionsForBody(original, nullptr);
}

TEST_F(PartDocCostingOptions, TheDocumentsSetRecostsOnlyBodiesWhoseOwnSetDiffers) {
  OpenCostedPart();
  // Three situations in one part: a set equal to the one applied, a set that differs, and no set
  // at all.
  Manager().SetBodyOptions(Body(0), WithSlots(2));  // already what the document gets
  Manager().SetBodyOptions(Body(1), WithSlots(0));
  // Body "C" follows the document and has no set of its own.

  CostingOptions applied = WithSlots(2);
  part->ApplyDocumentOptions(&applied);

  EXPECT_TRUE(Body(0)->calls.empty());
  // The comparison is with the whole list, so a second "Update" or another recorded call would
  // fail as well.
  EXPECT_EQ(Body(1)->calls, std::vector<std::string>{"Update"});
  EXPECT_TRUE(Body(2)->calls.empty());
  EXPECT_EQ(Manager().GetBodyOptions(Body(1), -1)->GetSlotFeatureRecognitionType(), 2);
  // Applying the document's set must not give this body a set of its own, or it would stop
  // following the document.
  EXPECT_EQ(Manager().GetBodyOptions(Body(2), -1), nullptr);
  ASSERT_NE(part->GetDocumentOptions(), nullptr);
  EXPECT_EQ(part->GetDocumentOptions()->GetSlotFeatureRecognitionType(), 2);
  EXPECT_FALSE(part->GetDocumentOptions()->GetVolumeRecalcRequest());

  // The same set again changes nothing.
  Body(1)->calls.clear();
  // After the first call body "B" holds slots 2 as well, so no own set differs from the applied
  // one and no body is costed again.
  part->ApplyDocumentOptions(&applied);
  EXPECT_TRUE(Body(1)->calls.empty());
}

TEST_F(PartDocCostingOptions, WithoutOptionsTheUsersRegistrySetIsAppliedWithItsVolumeFeaturesReset) {
  OpenCostedPart();
  CostingOptions registry;
  part->LoadCostingOptionsFromRegistry(registry);
  // Picks a value that differs from the registry's whatever that holds: 2 gives 0, anything else
  // gives 2. Without a difference the body would not be updated and the check below would prove
  // nothing.
  const int other = registry.GetSlotFeatureRecognitionType() == 2 ? 0 : 2;
  Manager().SetBodyOptions(Body(0), WithSlots(other));
  part->ApplyDocumentOptions(nullptr);

  EXPECT_EQ(Body(0)->calls, std::vector<std::string>{"Update"});
  ASSERT_NE(part->GetDocumentOptions(), nullptr);
  EXPECT_EQ(part->GetDocumentOptions()->GetSlotFeatureRecognitionType(), registry.GetSlotFeatureRecognitionType());
  EXPECT_TRUE(part->GetDocumentOptions()->GetVolumeResetRequest());
}

TEST_F(PartDocCostingOptions, TheSheetShowsTheSetOfTheBodyOrDocumentAndAppliesOnlyItsOk) {
  struct Case {
    const char* what;
    bool onBody;
    bool ok;
    const char* shown;
    // The slots expected afterwards, from a start of 1 for the document and 0 for the body, with 2
    // typed. OK for the document carries the 2 on to the body, whose own set differs; OK for the
    // body leaves the document at 1.
    int documentSlots;
    int bodySlots;
    bool bodyUpdated;
  };
  const Case cases[] = {
      {"OK for the document", false, true, "Costing Options for document with resources", 2, 2, true},
      {"cancel for the document", false, false, "Costing Options for document with resources", 1, 0, false},
      {"OK for the active body", true, true, "Costing Options for B with resources", 1, 2, true},
      {"cancel for the active body", true, false, "Costing Options for B with resources", 1, 0, false},
  };
  OpenCostedPart();
  Body(1)->name = u"B";
  // The pane and the tree follow the part's recalculations: the sheet announces nothing itself (a body's
  // update ends in its configuration's recalculation, which announces; these bodies compute nothing).
  struct Announced {
    int count = 0;
    void Recalculated(Weldment::PartInterface*) { ++count; }
  } announced;
  // The handler points to a local object, so it has to be removed before the test returns. The
  // loop uses EXPECT and no ASSERT, which keeps the removal at the end within reach after a failed
  // row.
  part->CostsRecalculated += std::make_pair(&announced, &Announced::Recalculated);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sheetLog.clear();
    announced.count = 0;
    Body(1)->calls.clear();
    // Both sets are put back for each row, because an OK changes them. The values 1, 0 and 2 are
    // all different, so the result tells the document's, the body's and the typed set apart.
    Manager().SetDocumentOptions(part, WithSlots(1));
    Manager().SetBodyOptions(Body(1), WithSlots(0));
    Configuration()->SetActiveBody(c.onBody ? Body(1) : nullptr);
    ShowSheetsAnswering(c.ok, 2);

    EXPECT_EQ(part->ShowCostingOptionsSheet(), c.ok);
    // Exactly two lines: the factory is asked once, and the sheet is run once with the set that
    // belongs to the caption.
    EXPECT_EQ(sheetLog, (std::vector<std::string>{c.shown, c.onBody ? "shows slots 0" : "shows slots 1"}));
    EXPECT_EQ(part->GetDocumentOptions()->GetSlotFeatureRecognitionType(), c.documentSlots);
    EXPECT_EQ(Manager().GetBodyOptions(Body(1), -1)->GetSlotFeatureRecognitionType(), c.bodySlots);
    EXPECT_EQ(std::count(Body(1)->calls.begin(), Body(1)->calls.end(), "Update"), c.bodyUpdated ? 1 : 0);
    EXPECT_EQ(announced.count, 0);
    EXPECT_TRUE(Body(0)->calls.empty());
    Configuration()->SetActiveBody(nullptr);
  }
  part->CostsRecalculated -= std::make_pair(&announced, &Announced::Recalculated);
}

TEST_F(PartDocCostingOptions, WithoutAMakerNoSheetIsShown) {
  OpenCostedPart();
  Weldment::PartDoc::SetCostingOptionsSheetFactory(nullptr);
  EXPECT_FALSE(part->ShowCostingOptionsSheet());
  // Having no sheet to show is answered with false, and the document still has its set.
  ASSERT_NE(part->GetDocumentOptions(), nullptr);
}

TEST_F(PartDocCostingOptions, TheEnginesSheetCostsAgainOnlyTheActiveBodyWhoseOptionsChanged) {
  ModalRunner::Reset();
  // A dialog that does not go as expected becomes a failure of this test.
  ModalRunner::SetFailureHandler([](const CString& message) { ADD_FAILURE() << message.ToUtf8(); });
  OpenPart(configtest::Blocks(2));
  for (int i = 0; i < 2; ++i) Body(i)->material = 10.0;
  Configuration()->Recalculate(false);
  ASSERT_GT(Configuration()->GetTotalCost(true, nullptr), 0.0);
  Weldment::CostingOptionsManager& manager = Manager();
  manager.SetDocumentOptions(part, Weldment::CostingOptions());
  manager.SetBodyOptions(Body(1), Weldment::CostingOptions());
  Configuration()->SetActiveBody(Body(1));

  // The rows share one part and the options are not reset between them. The row that stores a new
  // value comes last, since the earlier ones expect 0.
  struct Case {
    const char* what;
    bool changePerVolume;
    bool ok;
    int updates;
    int perVolume;
  } cases[] = {
      {"OK without a change", false, true, 0, 0},
      {"a change, then cancel", true, false, 0, 0},
      {"a change and OK", true, true, 1, 1},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 2; ++i) Body(i)->calls.clear();
    int questions = 0;
    ModalRunner::Expect([&](ModalContext& modal) {
      auto* sheet = dynamic_cast<CPropertySheet*>(modal.Dialog());
      ASSERT_NE(sheet, nullptr);
      ASSERT_EQ(sheet->GetPageCount(), 2);
      // The page is made active before its controls are used; in MFC a property page gets its
      // window when it is first shown.
      sheet->SetActivePage(1);
      auto* page = dynamic_cast<Weldment::CostingOptionsDialog*>(sheet->GetPage(1));
      ASSERT_NE(page, nullptr);
      if (c.changePerVolume) {
        page->CheckRadioButton(210, 212, 212);
        // Confirming the change brings up a question, so its answer has to be expected before OK
        // is clicked. On a cancel no question may come, and none is expected.
        if (c.ok)
          ModalRunner::Expect([&](ModalContext& box) {
            ++questions;
            box.End(IDYES);
          });
      }
      if (c.ok)
        modal.Click(IDOK);
      else
        modal.Cancel();
    });
    EXPECT_EQ(part->ShowCostingOptionsSheet(), c.ok) << c.what;
    EXPECT_EQ(std::count(Body(1)->calls.begin(), Body(1)->calls.end(), "Update"), c.updates) << c.what;
    EXPECT_TRUE(Body(0)->calls.empty()) << c.what;
    EXPECT_EQ(manager.GetBodyOptions(Body(1), -1)->GetVolumeFeatureCalculationType(), c.perVolume) << c.what;
    EXPECT_EQ(questions, c.changePerVolume && c.ok ? 1 : 0) << c.what;
  }
  Configuration()->SetActiveBody(nullptr);
  // The handler is static and would outlive the test.
  ModalRunner::SetFailureHandler(nullptr);
}

// What the automation reaches through the part's interface: the document's set taken as a copy, read back,
// returned to the saved set, and saved as the defaults for a body's kind.
TEST_F(PartDocCostingOptions, ThePartInterfaceTakesReadsAndSavesTheDocumentsSet) {
  OpenCostedPart();
  Weldment::PartInterface& asPart = *part;
  std::unique_ptr<Weldment::CostingOptionsInterface> made(asPart.CreateCostingOptions());
  ASSERT_NE(made, nullptr);
  made->SetSlotFeatureRecognitionType(0);
  asPart.SetCostingOptions(made.get());
  // The caller still owns the object it created; changing it afterwards must not reach the
  // document, which keeps 0.
  made->SetSlotFeatureRecognitionType(2);  // a copy was taken
  Weldment::CostingOptionsInterface* document = asPart.GetCostingOptions();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->GetSlotFeatureRecognitionType(), 0);

  CostingOptions saved;
  saved.SetSlotFeatureRecognitionType(2);
  saved.SetUseCustomBendCost(1);
  saved.SetCustomBendCost(6.0);
  Body(0)->category = 1;
  asPart.SaveCostingOptionsAsDefaults(saved, Body(0));
  CostingOptions loaded;
  part->LoadCostingOptionsFromRegistry(loaded);
  EXPECT_EQ(loaded.GetSlotFeatureRecognitionType(), 2);
  EXPECT_NE(loaded.GetCustomBendCost(), 6.0) << "a machined body's defaults leave the sheet-metal values";

  // Null drops the document's own set and takes the registry's. The expected 2 is the slot value
  // just saved for the machined body, not the 0 set earlier.
  asPart.SetCostingOptions(nullptr);
  ASSERT_NE(asPart.GetCostingOptions(), nullptr);
  EXPECT_EQ(asPart.GetCostingOptions()->GetSlotFeatureRecognitionType(), 2) << "the saved set again";
}
