// The heading strip of the rule pages: the heading text by kind.
#include <gtest/gtest.h>

#include "RulesTestSupport.h"
#include "rules/mteRuleHeadingDialog.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteRuleHeadingDialogTestFile {

TEST(mteRuleHeadingDialog, ShowsTheHeadingTextOfItsKind) {
  rulestest::Environment env;
  mtetest::TopWindow top;
  Weldment::mteRuleHeadingDialog strip(&top.window, rulestest::Texts(), nullptr);
  ASSERT_TRUE(strip.CreateStrip());
  CWnd* heading = strip.GetDlgItem(Weldment::mteRuleHeadingDialog::kHeadingId);
  ASSERT_NE(heading, nullptr);
  EXPECT_TRUE(heading->GetStyle() & WS_VISIBLE) << "shown by the strip's initialisation";
  LOGFONTW font{};
  heading->GetFont()->GetLogFont(&font);
  EXPECT_EQ(font.lfWeight, FW_BOLD);
  const struct {
    int kind;
    const char16_t* text;  // the text after the call
  } steps[] = {{0, u"Rules of the template"}, {1, u"Selected rule"}, {2, u"Selected rule"}, {-1, u"Selected rule"},
               {0, u"Rules of the template"}};
  for (const auto& step : steps) {
    strip.SetHeadingKind(step.kind);
    CString shown;
    heading->GetWindowText(shown);
    EXPECT_EQ(shown, CString(step.text)) << step.kind;
  }
}

}  // namespace mteRuleHeadingDialogTestFile
