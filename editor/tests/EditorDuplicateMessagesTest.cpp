// The two duplicate messages as the shipped English module words them: each page test shows that its page
// raises the id; here each page's duplicate is matched with the words the user reads for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "mvuTextHelpers.h"
#include "ui/res/Resources.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace EditorDuplicateMessagesTestFile {

HINSTANCE EnglishModule() {
  static HINSTANCE module = [] {
    const char* root = std::getenv("MRV_SOURCE_DIR");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(root ? root : "../..") + "/resources/lang/english/RatebookEditorResU.mrvres"),
        &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

std::string Lower(const CString& text) {
  std::string out = text.ToUtf8();
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

TEST(EnglishEditorTexts, EachDuplicateMessageSaysWhatTheUserDidOnEveryPageThatShowsIt) {
  struct Case {
    const char* page;
    UINT id;
    const char* did;  // the words of the message that fit what the user did there
  } cases[] = {
      {"drill costs: a hole size and material priced twice", 4284, "these values"},
      {"mill costs", 4284, "these values"},
      {"turn costs", 4284, "these values"},
      {"end cut costs", 4284, "these values"},
      {"cut plate costs", 4284, "these values"},
      {"sheet-metal cut costs", 4284, "these values"},
      {"bend costs", 4284, "these values"},
      {"thickness: a material cost of the same material, thickness and size", 4284, "these values"},
      {"weld beads: a bead of the same kind and size", 4284, "these values"},
      {"rules: a rule name taken", 4284, "this name"},
      {"punch tools: a tool name taken", 4313, "this name"},
      {"bend and cut methods: a method name taken", 4313, "this name"},
      {"custom operations: an operation name taken", 4313, "this name"},
      {"purchased components: a component name taken", 4313, "this name"},
      {"library features: a feature name taken", 4313, "this name"},
  };
  // Words that would name one kind of entry and so be false on the other pages.
  const char* kinds[] = {"rule", "machine", "tool", "method", "material", "component", "feature", "bead"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const std::string text = Lower(mvuLoadString(EnglishModule(), c.id));
    ASSERT_FALSE(text.empty()) << c.id;
    EXPECT_NE(text.find("already"), std::string::npos) << text;
    EXPECT_NE(text.find(c.did), std::string::npos) << text;
    for (const char* kind : kinds) EXPECT_EQ(text.find(kind), std::string::npos) << kind << " in: " << text;
  }
}

}  // namespace EditorDuplicateMessagesTestFile
