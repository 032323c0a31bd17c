// Pictures of the "Costing Options" sheet at 96 and 144 DPI: the defaults page on each of its five topics
// and the options page of a machined body, a plate-stock body, a sheet-metal body and a document, checked
// for legibility and compared with the references (a run with MRV_WRITE_REFERENCES=1 rewrites them; look
// at them before checking them in).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CDPIHelper_c.h"
#include "CostingOptionsDefaultsDlg.h"
#include "CostingOptionsDialog.h"
#include "CostingOptionsSheet.h"
#include "CostingOptionsTestSupport.h"
#include "FakeMachiningBody.h"
#include "NeutralBody.h"
#include "UnitSystem.h"
#include "mvuTextHelpers.h"

#include "base/CodePage.h"
#include "ui/WindowSystem.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"
#include "ui/draw/TextMeasure.h"
#include "ui/res/Resources.h"

namespace costing_options_sheet_picture_test {

namespace fs = std::filesystem;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

// Holds a DPI for the length of a scope and returns to 96 at its end, even when a test leaves
// early. The helper instance is deleted after both changes so that none made under the former DPI
// stays in use.
struct PictureDpi {
  explicit PictureDpi(int dpi) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();
  }
  ~PictureDpi() {
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
};

// Keeps GDI+ started while pictures are saved. The tests declare it first, so it is shut down
// last.
struct GdiplusSession {
  GdiplusSession() { Gdiplus::GdiplusStartup(&token, &input, nullptr); }
  ~GdiplusSession() { Gdiplus::GdiplusShutdown(token); }
  // Both members are initialized before the constructor body runs, so the startup call gets a
  // complete input structure, although they are declared below it.
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
};

// Saves the window, checks its legibility and compares it with the reference. The ASSERTs return
// from this function alone, so the caller still goes on to cancel the sheet.
void CheckPicture(ModalContext& modal, const std::string& name) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  // Without the environment variable the folder is found beside this source file, through the path
  // the compiler recorded.
  const fs::path folder =
      root ? fs::path(root) / "engine/tests/reference" : fs::path(__FILE__).parent_path() / "reference";
  // The process id keeps test runs that go on at the same time from overwriting each other's
  // pictures.
  const fs::path actual =
      fs::temp_directory_path() / ("options_" + std::to_string(::getpid()) + "_" + name + ".png");
  const fs::path reference = folder / (name + ".png");
  ASSERT_TRUE(SaveWindowImage(modal.Window(), mrv::Utf8ToUtf16(actual.string()).c_str()));
  RECT client{};
  const std::vector<mrv::ui::LegibilityItem> items = mrv::ui::ImageCompare::ItemsOf(modal.Window(), &client);
  EXPECT_EQ(mrv::ui::ImageCompare::CheckLegibility(actual, client, items), "") << "picture kept at " << actual;
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  // The value must be exactly 1. The comparison below still runs and then sees a fresh copy of the
  // same picture, so legibility is the check that counts in such a run.
  if (write && std::string(write) == "1") {
    fs::create_directories(folder);
    fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, 24), "") << "picture kept at " << actual;
  // HasFailure covers the whole test so far. After one failure the later pictures of that test are
  // kept too, even if they match.
  if (!::testing::Test::HasFailure()) fs::remove(actual);
}

class MachinedBody : public Weldment::machiningtest::FakeMachiningBody {
 public:
  int32_t GetBodyCategory() override { return 1; }
};

class SheetMetalBody : public NeutralBody {
 public:
  int32_t GetBodyCategory() override { return 0; }
  int32_t GetBodyType() override { return 0; }
};

// The environment every picture shares: the shipped materials, two templates of each kind, millimetres.
struct PictureEnvironment {
  optionstest::Environment env;
  PictureEnvironment() {
    auto& db = *env.bridge.materials;
    db.AddClass(u"Steel", {{u"Plain Carbon Steel", u"60"}, {u"Alloy Steel", u"61"}});
    db.AddClass(u"Plastics", {{u"ABS", u"30"}});
    db.AddClass(u"Cast Iron", {{u"0.6025 (EN-GJL-250)", u"40"}});
    env.bridge.templateFiles = {u"/t/Machining.mrvctm", u"/t/Sheet Metal.mrvcts", u"/t/Multibody.mrvctc"};
    // The texts are loaded once and shared by the later environments. Without MRV_SOURCE_DIR the
    // path is relative to the working directory, unlike the reference folder.
    static const HMODULE bridgeTexts = [] {
      const char* root = std::getenv("MRV_SOURCE_DIR");
      return mrv::res::LoadResourceModule(
          CString::FromUtf8(std::string(root ? root : ".") + "/resources/lang/english/StudioLinkResU.mrvres"));
    }();
    env.bridge.bridgeResources = bridgeTexts;
    auto units = std::make_shared<UnitSystem>(&env.bridge);
    // The separator and the currency are fixed, because both can appear in the pictures.
    units->SetUnitSystem(1, u".", u"EUR");
    env.bridge.unitSystem = units;
    // Start comes last, when the materials, templates, texts and units are in place.
    env.Start();
  }
};

TEST(CostingOptionsSheet, DefaultsTopicPicturesMatchTheirReferences) {
  GdiplusSession gdiplus;
  const char* topics[5] = {"Methods", "Templates", "Materials", "Stock", "Quantities"};
  for (int dpi : {96, 144}) {
    PictureDpi scope(dpi);
    PictureEnvironment pictures;
    mrv::ui::TextMeasure::SetRealFonts();
    for (int topic = 0; topic < 5; ++topic) {
      // The topic and the DPI form the file name, for example OptionsDefaultsStock144 for topic 3
      // at 144 DPI.
      const std::string name = std::string("OptionsDefaults") + topics[topic] + std::to_string(dpi);
      SCOPED_TRACE(name);
      Weldment::CostingOptions options;
      ModalRunner::Expect([&](ModalContext& modal) {
        auto* sheet = dynamic_cast<CPropertySheet*>(modal.Dialog());
        auto* page = dynamic_cast<Weldment::CostingOptionsDefaultsDlg*>(sheet->GetPage(0));
        HTREEITEM item = page->Tree().GetRootItem();
        // The topics are siblings at the top of the tree, in the order of the names above: topic 0
        // is the root item and topic 4 is four steps on. Reordering the tree would pair pictures
        // with the wrong names.
        for (int i = 0; i < topic; ++i) item = page->Tree().GetNextSiblingItem(item);
        page->Tree().SelectItem(item);
        CheckPicture(modal, name);
        modal.Cancel();
      });
      Weldment::MakeCostingOptionsSheet(u"Costing Options", nullptr, enginetest::EngineResources())->Run(options);
    }
  }
}

TEST(CostingOptionsSheet, OptionsPagePicturesMatchTheirReferences) {
  GdiplusSession gdiplus;
  for (int dpi : {96, 144}) {
    PictureDpi scope(dpi);
    PictureEnvironment pictures;
    mrv::ui::TextMeasure::SetRealFonts();
    // The bodies are declared outside the loop over the cases because the table holds their
    // addresses. The null entry stands for the document.
    MachinedBody block;
    MachinedBody plate;
    // Stock 2 is the one difference between the plate and the block, so their pictures differ by
    // what plate stock changes on the page.
    plate.stockType = 2;
    SheetMetalBody sheetMetal;
    const struct {
      const char* name;
      Weldment::BodyInterface* body;
    } cases[] = {{"OptionsMachined", &block}, {"OptionsPlateStock", &plate}, {"OptionsSheetMetal", &sheetMetal},
                 {"OptionsDocument", nullptr}};
    for (const auto& c : cases) {
      const std::string name = c.name + std::to_string(dpi);
      SCOPED_TRACE(name);
      Weldment::CostingOptions options;
      // The same values are set for the four cases, so differences between their pictures come
      // from the body and not from the options.
      options.SetUseCustomBendCost(1);
      options.SetCustomBendCost(2.5);
      options.SetUseOffsetBasedFinishing(1);
      options.SetFinishingOffset(0.2, 3);
      ModalRunner::Expect([&](ModalContext& modal) {
        // The sheet opens at the defaults page, so the options page must be made active before the
        // picture is taken.
        dynamic_cast<CPropertySheet*>(modal.Dialog())->SetActivePage(1);
        CheckPicture(modal, name);
        modal.Cancel();
      });
      Weldment::MakeCostingOptionsSheet(u"Costing Options", c.body, enginetest::EngineResources())->Run(options);
    }
  }
}

}  // namespace costing_options_sheet_picture_test
