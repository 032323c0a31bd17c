// Pictures of the rule dialogs in each of their layouts (one number, a choice, a material, a range; the
// block and cylinder allowances) at 96 and 144 DPI, checked for legibility and compared with the
// references (a run with MRV_WRITE_REFERENCES=1 rewrites them; look at them before checking them in).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CDPIHelper_c.h"
#include "base/CodePage.h"
#include "mteRuleTestSupport.h"
#include "rules/mteRuleInputBlockDlg.h"
#include "rules/mteRuleInputDlg.h"
#include "ui/WindowSystem.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"
#include "ui/mfc/ModalContext.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteRuleInputDlgPictureTestFile {

namespace fs = std::filesystem;

namespace mteRuleInputDlgPictureTestFile {

// Sets the DPI for one picture and goes back to 96 afterwards, so later tests are not affected.
// The helper instance is deleted after each change so that no scale from the former DPI stays in
// use. It has to be declared before the dialog, which then opens at the new DPI and is gone before
// the reset.
struct RulePictureDpi {
  explicit RulePictureDpi(int dpi) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();
  }
  ~RulePictureDpi() {
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
};

// Saves the dialog's picture, checks it for legibility and compares it with its reference.
void CheckRulePicture(mrv::mfc::ModalContext& ctx, const std::string& name) {
  // The references are looked up below MRV_SOURCE_DIR if it is set, otherwise next to this source
  // file.
  const char* root = std::getenv("MRV_SOURCE_DIR");
  const fs::path folder =
      root ? fs::path(root) / "editor/tests/reference" : fs::path(__FILE__).parent_path() / "reference";
  const fs::path actual = fs::temp_directory_path() / ("rule_" + std::to_string(::getpid()) + "_" + name + ".png");
  const fs::path reference = folder / (name + ".png");
  // A failed ASSERT leaves this function but not the calling script, which goes on to cancel the
  // dialog.
  ASSERT_TRUE(SaveWindowImage(ctx.Window(), mrv::Utf8ToUtf16(actual.string()).c_str()));
  RECT client{};
  // The items and the client area are read from the live window, so this must run while the dialog
  // is still open.
  const std::vector<mrv::ui::LegibilityItem> items = mrv::ui::ImageCompare::ItemsOf(ctx.Window(), &client);
  EXPECT_EQ(mrv::ui::ImageCompare::CheckLegibility(actual, client, items), "") << "picture kept at " << actual;
  // Just the value 1 rewrites the reference. In such a run the comparison below sets the picture
  // against its own copy, so it says nothing about the layout.
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  if (write && std::string(write) == "1") fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
  ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, 24), "") << "picture kept at " << actual;
  // HasFailure looks at the whole test, so once one case has failed, the pictures of the cases
  // after it are kept too.
  if (!::testing::Test::HasFailure()) fs::remove(actual);
}

// Keeps GDI+ started for as long as the object lives. The tests declare it first, so it is shut
// down after the dialogs and pictures are done.
struct GdiplusSession {
  GdiplusSession() { Gdiplus::GdiplusStartup(&token, &input, nullptr); }
  ~GdiplusSession() { Gdiplus::GdiplusShutdown(token); }
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
};

}  // namespace mteRuleInputDlgPictureTestFile

using namespace mteRuleInputDlgPictureTestFile;

TEST(mteRuleInputDlg, LayoutPicturesMatchTheirReferences) {
  GdiplusSession gdiplus;
  const struct {
    const char* name;
    int32_t mode;
    const char16_t* value;
    const char16_t* secondText;
    const char16_t* secondValue;
  } cases[] = {
      {"RuleInputNumber", 1, u"2.5", u"kg", u""},
      {"RuleInputChoice", 21, u"Reaming", u"", u""},
      {"RuleInputMaterial", 2, u"", u"", u""},
      {"RuleInputRange", 13, u"1", u"kg", u"2"},
  };
  // Four layouts at two DPI values make eight pictures. The DPI is part of the name, as in
  // RuleInputRange144, so each has its own reference.
  for (int dpi : {96, 144}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + std::to_string(dpi));
      RulePictureDpi scope(dpi);
      mteruletest::RuleEnvironment env;
      mrv::ui::TextMeasure::SetRealFonts();  // pictures show real text
      mteruletest::RulePage page;
      Weldment::mteRuleInputDlg dlg(&page, mteruletest::EditorTexts(), nullptr);
      dlg.SetMode(c.mode);
      dlg.SetValueText(c.value);
      dlg.SetSecondText(c.secondText);
      dlg.SetSecondValueText(c.secondValue);
      const std::string name = std::string(c.name) + std::to_string(dpi);
      // The script captures name by reference, which holds because DoModal returns before name
      // goes out of scope. It ends with Cancel, so taking a picture does not store anything.
      mrv::mfc::ModalRunner::Expect([&name](mrv::mfc::ModalContext& ctx) {
        CheckRulePicture(ctx, name);
        ctx.Cancel();
      });
      dlg.DoModal();
    }
  }
}

TEST(mteRuleInputBlockDlg, LayoutPicturesMatchTheirReferences) {
  GdiplusSession gdiplus;
  const struct {
    const char* name;
    int32_t mode;
    // The values are in the labelled link form, the form the dialog reads its edits from; a plain
    // stored list would first have to go through FormatBlockText.
    const char16_t* value;
  } cases[] = {
      {"RuleInputBlock", 9, u"-X: 1.00; +X: 2.00; -Y: 3.00; +Y: 4.00; -Z: 5.00; +Z: 6.00"},
      {"RuleInputCylinder", 10, u"+D: 10.00; -L: 1.00; +L: 2.00"},
  };
  for (int dpi : {96, 144}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + std::to_string(dpi));
      RulePictureDpi scope(dpi);
      mteruletest::RuleEnvironment env;
      mrv::ui::TextMeasure::SetRealFonts();  // pictures show real text
      // The allowances belong to a machining rule page, hence true here, while the other dialog is
      // pictured on a default page.
      mteruletest::RulePage page(true);
      Weldment::Machining::mteRuleInputBlockDlg dlg(&page, mteruletest::EditorTexts(), nullptr);
      dlg.SetMode(c.mode);
      dlg.SetValueText(c.value);
      dlg.SetUnitText(u"mm");
      const std::string name = std::string(c.name) + std::to_string(dpi);
      mrv::mfc::ModalRunner::Expect([&name](mrv::mfc::ModalContext& ctx) {
        CheckRulePicture(ctx, name);
        ctx.Cancel();
      });
      dlg.DoModal();
    }
  }
}

}  // namespace mteRuleInputDlgPictureTestFile
